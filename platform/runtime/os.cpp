#include <textmodes/platform/runtime/os.h>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>
#include <vector>

#include <textmodes/platform/private/links.h>
#include <textmodes/platform/text/cp437.h>

#if defined(__APPLE__)
#include <crt_externs.h>
#else
extern char** environ;
#endif

namespace pf {
namespace {

// The process's environment. A shared library on macOS cannot reach the
// environ of the program it is loaded into; it asks for it instead.
char** environment() {
#if defined(__APPLE__)
    return *_NSGetEnviron();
#else
    return environ;
#endif
}

// A copy of the arguments made at start-up, so that a program editing argv
// afterwards (an argument parser removing the options it took) changes nothing.
std::vector<std::string>& arguments() {
    static std::vector<std::string> args;
    return args;
}
}  // namespace

void internal::setArguments(int argc, char** argv) {
    auto& args = arguments();
    args.clear();
    for (int i = 0; i < argc && argv != nullptr && argv[i] != nullptr; ++i) args.emplace_back(argv[i]);
}

namespace {

// An argument as the program sees it: UTF-8 characters of code page 437 become
// their codes, like typed keys; any other byte stays as it is.
std::string fromUtf8(std::string_view arg) {
    std::string out;
    while (!arg.empty()) {
        Utf8Char u = decodeUtf8(arg);
        int code = u.valid && u.length > 1 ? fromUnicode(u.value) : -1;
        if (code >= 0x80) {
            out += static_cast<char>(code);
            arg.remove_prefix(u.length);
        } else {
            out += arg.front();
            arg.remove_prefix(1);
        }
    }
    return out;
}

}  // namespace

ShortString commandTail() {
    std::string tail;
    const auto& args = arguments();
    for (std::size_t i = 1; i < args.size() && tail.size() < 127; ++i) {
        tail += ' ';
        tail += fromUtf8(args[i]);
    }
    if (tail.size() > 127) tail.resize(127);
    return ShortString(tail);
}

char switchChar() { return '/'; }

int runBatch(std::string_view batchFile) {
    std::string file(batchFile);
    char sh[] = "/bin/sh";
    char* argv[] = {sh, file.data(), nullptr};
    pid_t pid;
    if (posix_spawn(&pid, "/bin/sh", nullptr, nullptr, argv, environment()) != 0) return -1;
    int status = 0;
    while (waitpid(pid, &status, 0) < 0)
        if (errno != EINTR) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool printerPathGiven() {
    const char* configured = std::getenv("LPT1");
    return configured != nullptr && *configured != '\0';
}

std::string printerPath() { return printerPathGiven() ? std::getenv("LPT1") : "LPT1"; }

}  // namespace pf
