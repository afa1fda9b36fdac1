// Helpers of the layer tests: the start-up a program runs, the heap figure,
// and a call run in a child process whose fatal run-time error report is read
// back whole, so that a layer call and the classic call it wraps can be
// compared report against report.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include <textmodes/platform/runtime/heap.h>
#include <textmodes/platform/runtime/runtime.h>

namespace layertest {

// How a call ended: its exit code and what it wrote to standard output.
struct Ending {
    int code = -1;
    std::string output;
    bool operator==(const Ending&) const = default;
};

template <class Fn>
Ending endingOf(Fn fn) {
    int pipeFd[2];
    if (pipe(pipeFd) != 0) return {};
    std::fflush(nullptr);  // the child's exit must not write the parent's buffered output again
    pid_t pid = fork();
    if (pid == 0) {
        close(pipeFd[0]);
        dup2(pipeFd[1], 1);
        fn();
        std::_Exit(0);
    }
    close(pipeFd[1]);
    Ending e;
    char buf[256];
    for (ssize_t n; (n = read(pipeFd[0], buf, sizeof buf)) > 0;) e.output.append(buf, static_cast<std::size_t>(n));
    close(pipeFd[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    e.code = WIFEXITED(status) ? WEXITSTATUS(status) : 1000 + WTERMSIG(status);
    return e;
}

inline std::string reportAt(int code, const std::string& file, int line) {
    char digits[4];
    std::snprintf(digits, sizeof digits, "%03d", code);
    return std::string("Runtime error ") + digits + " at " + file + ":" + std::to_string(line) + ".\n";
}

}  // namespace layertest
