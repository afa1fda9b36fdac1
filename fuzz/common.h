// What the fuzz targets share: a check that ends the run with a report (the
// fuzzer keeps the input that made it fail), the bytes of an input taken as
// text, and a process without a controlling terminal for the targets that use
// the console.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include <fuzzer/FuzzedDataProvider.h>

namespace fuzz {

// Bytes shown as C escapes, for a report.
inline std::string shown(std::string_view bytes) {
    std::string s;
    for (unsigned char c : bytes) {
        if (c >= 0x20 && c < 0x7F && c != '\\') {
            s += static_cast<char>(c);
        } else {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", c);
            s += hex;
        }
    }
    return s;
}

[[noreturn]] inline void fail(const char* what, const char* file, int line, const std::string& context) {
    std::fprintf(stderr, "\n%s:%d: check failed: %s\n%s\n", file, line, what, context.c_str());
    std::abort();
}

}  // namespace fuzz

// Ends the run when `condition` is false, with `context` (a std::string) in the report.
#define FUZZ_CHECK(condition, context)                                              \
    do {                                                                            \
        if (!(condition)) fuzz::fail(#condition, __FILE__, __LINE__, (context));    \
    } while (0)

namespace fuzz {

inline pid_t child = -1;

// Leaves the controlling terminal, so that the console and the screen kit run
// on their cells alone and draw nothing on the terminal the fuzzer was started
// from. A process that leads its group (started from a shell) cannot leave it
// itself: it then fuzzes in a child of its own, passing signals on to it and
// ending as the child ends.
inline void leaveTerminal() {
    if (::setsid() >= 0) return;
    child = ::fork();
    if (child < 0) {
        std::perror("fork");
        std::abort();
    }
    if (child == 0) {
        if (::setsid() < 0) std::abort();
        return;
    }
    for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT})
        ::signal(sig, [](int s) { ::kill(child, s); });
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {}
    ::_exit(WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status));
}

// Console text (echo, for one) goes nowhere: standard output on /dev/null.
inline void quietOutput() {
    int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (null < 0 || ::dup2(null, 1) < 0) std::abort();
    ::close(null);
}

// For the targets that run the screen kit on its cells alone: no terminal,
// console text dropped. Ends the run where the console still finds a terminal.
inline void headlessScreen(bool consoleIsTerminal()) {
    leaveTerminal();
    quietOutput();
    if (consoleIsTerminal()) fail("no terminal", __FILE__, __LINE__, "the console found a terminal");
}

}  // namespace fuzz
