// Files the program makes: created new, never opened through a link at their
// name, and registered for removal on every way out.
#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/cleanup.h"
#include "platform/private/internal.h"

namespace pf::internal {
namespace {

// Every signal waits while a name and its removal slot change together.
class AllSignalsHeld {
public:
    AllSignalsHeld() {
        sigset_t all;
        sigfillset(&all);
        ::sigprocmask(SIG_BLOCK, &all, &old_);
    }
    ~AllSignalsHeld() { ::sigprocmask(SIG_SETMASK, &old_, nullptr); }
    AllSignalsHeld(const AllSignalsHeld&) = delete;
    AllSignalsHeld& operator=(const AllSignalsHeld&) = delete;

private:
    sigset_t old_;
};

}  // namespace

int createNew(const char* path, int access) {
    return ::open(path, access | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
}

int createBeside(const std::string& name, std::string& tempName) {
    auto slash = name.find_last_of('/');
    tempName = slash == std::string::npos ? std::string() : name.substr(0, slash + 1);
    tempName += ".textmodes-XXXXXX";
    return ::mkostemp(tempName.data(), O_CLOEXEC);  // 0600, O_EXCL: never through a link
}

bool giveName(const std::string& tempName, const std::string& name, int& slot, bool keepRemoval) {
    AllSignalsHeld held;
    if (::rename(tempName.c_str(), name.c_str()) != 0) return false;
    int old = slot;
    slot = keepRemoval ? cleanupRemoveFile(name) : -1;
    cleanupDone(old);
    return true;
}

bool removeMade(const char* path, int& slot) {
    AllSignalsHeld held;
    if (::unlink(path) != 0) return false;
    cleanupDone(slot);
    slot = -1;
    return true;
}

}  // namespace pf::internal
