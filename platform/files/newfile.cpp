// Files the program makes: created new, never opened through a link at their
// name, and registered for removal on every way out.
#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include <textmodes/platform/private/links.h>
#include <textmodes/platform/runtime/cleanup.h>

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

// Runs `make` with signals held and registers the removal of what it made at `path`.
template <class Make>
int madeAndRemoved(const char* path, int& slot, Make make) {
    AllSignalsHeld held;
    int fd = make();
    slot = -1;
    if (fd >= 0) {
        int err = errno;
        slot = cleanupRemoveFile(path);
        errno = err;
    }
    return fd;
}

}  // namespace

int createNew(const char* path, int access, int& slot) {
    return madeAndRemoved(path, slot, [&] { return ::open(path, access | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600); });
}

int createBeside(const std::string& name, std::string& tempName, int& slot) {
    auto slash = name.find_last_of('/');
    tempName = slash == std::string::npos ? std::string() : name.substr(0, slash + 1);
    tempName += ".textmodes-XXXXXX";
    // mkostemp makes the file 0600 with O_EXCL: never through a link.
    return madeAndRemoved(tempName.c_str(), slot, [&] { return ::mkostemp(tempName.data(), O_CLOEXEC); });
}

int openOrCreate(const char* path, int& slot) {
    int fd = madeAndRemoved(path, slot, [&] { return ::open(path, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666); });
    if (fd < 0 && errno == EEXIST) fd = ::open(path, O_WRONLY | O_CLOEXEC);
    return fd;
}

bool giveName(const std::string& tempName, const std::string& name, int& slot, bool keepRemoval) {
    AllSignalsHeld held;
    if (::rename(tempName.c_str(), name.c_str()) != 0) return false;
    int old = slot;
    slot = keepRemoval ? cleanupRemoveFile(name) : -1;
    cleanupForget(old);
    return true;
}

bool removeMade(const char* path, int& slot) {
    AllSignalsHeld held;
    if (::unlink(path) != 0) return false;
    cleanupForget(slot);
    slot = -1;
    return true;
}

}  // namespace pf::internal
