#include <textmodes/platform/runtime/runtime.h>

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <textmodes/platform/private/links.h>

namespace pf {
namespace {

struct Registered {
    int order;
    void (*step)();                 // one of the two
    void (*placedStep)(pf::CallSite);
};

// A plain table as well: steps register themselves while the program's
// statics are built, when no allocation may fail through an exception.
void writeStandardError(const char* text);

constexpr int kMaxStartupSteps = 32;
Registered startupSteps[kMaxStartupSteps];
int startupStepCount = 0;

void registerStartup(Registered r) {
    if (startupStepCount == kMaxStartupSteps) {
        writeStandardError("textmodes: too many start-up steps registered (at most 32)\n");
        std::abort();
    }
    startupSteps[startupStepCount++] = r;
}

// A plain table, so that it outlives every static destructor run at exit.
constexpr int kMaxExitSteps = 32;
void (*exitSteps[kMaxExitSteps])() = {};
int exitStepCount = 0;

bool exiting = false;

// Flushes every text file, runs the exit steps newest first, then the
// actions of the cleanup table that are still due. Runs once.
void runExitSteps() {
    if (exiting) return;
    exiting = true;
    internal::flushTextFiles();
    for (int i = exitStepCount - 1; i >= 0; --i) exitSteps[i]();
    internal::cleanupRunAll();
}

void writeStandardError(const char* text) {
    std::size_t n = std::strlen(text);
    while (n > 0) {
        ssize_t w = ::write(2, text, n);
        if (w <= 0) return;
        text += w;
        n -= static_cast<std::size_t>(w);
    }
}

// A signal that ends the program. Only the cleanup table's actions run here
// (async-signal-safe by construction); files are not flushed and no exit step
// runs, since neither is safe in a handler.
void onSignal(int sig) {
    internal::cleanupRunAll();
    ::signal(sig, SIG_DFL);
    ::_exit(128 + sig);
}

void install(int sig, void (*handler)(int)) {
    struct sigaction sa {};
    sa.sa_handler = handler;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    ::sigaction(sig, &sa, nullptr);
}

// A stop (SIGTSTP): the terminals given back, then stopped for real; when the
// program continues, SIGCONT's handler takes them over again.
void onStop(int) {
    int savedErrno = errno;
    internal::cleanupStop();
    ::signal(SIGTSTP, SIG_DFL);
    sigset_t stop;
    sigemptyset(&stop);
    sigaddset(&stop, SIGTSTP);
    ::sigprocmask(SIG_UNBLOCK, &stop, nullptr);
    ::raise(SIGTSTP);
    install(SIGTSTP, onStop);
    errno = savedErrno;
}

volatile sig_atomic_t resized = 0;

// A change of the terminal's size: only noted; the console draws the screen
// again before it next waits for a key.
void onResize(int) { resized = 1; }

void onContinue(int) {
    int savedErrno = errno;
    internal::cleanupResume();
    errno = savedErrno;
}

}  // namespace

namespace {
bool atLineStart = true;
bool outputClosed = false;

// Handles 0, 1 and 2 closed at start-up are held on /dev/null, so that the
// first file the program opens cannot take one of them (and have the fatal
// error report or console text written into it).
void holdStandardHandles() {
    for (int fd = 0; fd <= 2; ++fd) {
        if (::fcntl(fd, F_GETFD) >= 0 || errno != EBADF) continue;
        if (fd == 1) outputClosed = true;
        int held = ::open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
        if (held >= 0 && held != fd) {
            ::dup2(held, fd);
            ::close(held);
        }
    }
}
}  // namespace

bool internal::standardOutputClosed() { return outputClosed; }

void internal::noteHandle1Write(std::string_view bytes) {
    if (bytes.empty()) return;
    atLineStart = bytes.back() == '\n';
    internal::consoleNoteHandle1(atLineStart);
}

bool internal::handle1AtLineStart() { return atLineStart; }

bool internal::takeResized() {
    bool was = resized != 0;
    resized = 0;
    return was;
}

StartupStep::StartupStep(int order, void (*step)()) { registerStartup({order, step, nullptr}); }
StartupStep::StartupStep(int order, void (*step)(pf::CallSite)) { registerStartup({order, nullptr, step}); }

void onExit(void (*step)()) {
    if (exitStepCount == kMaxExitSteps) {
        writeStandardError("textmodes: too many exit steps registered (at most 32)\n");
        std::abort();
    }
    exitSteps[exitStepCount++] = step;
}

void startUp(int argc, char** argv, pf::CallSite where) {
    holdStandardHandles();
    internal::setArguments(argc, argv);
    std::atexit(runExitSteps);
    for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) install(sig, onSignal);
    install(SIGTSTP, onStop);
    install(SIGCONT, onContinue);
    install(SIGWINCH, onResize);
    ::signal(SIGPIPE, SIG_IGN);  // a closed pipe shows up as a write error instead
    ::signal(SIGXFSZ, SIG_IGN);  // so does a file-size limit: error 101, not the end of the program
    Registered steps[kMaxStartupSteps];  // in order, those of one order as they registered
    int n = 0;
    for (int i = 0; i < startupStepCount; ++i) {
        int at = n++;
        for (; at > 0 && steps[at - 1].order > startupSteps[i].order; --at) steps[at] = steps[at - 1];
        steps[at] = startupSteps[i];
    }
    for (int i = 0; i < n; ++i) steps[i].step ? steps[i].step() : steps[i].placedStep(where);
}

void halt(int code) {
    runExitSteps();
    std::exit(code);
}

void misuseError(std::string_view message) {
    runExitSteps();
    std::string line = "textmodes: ";
    line.append(message);
    line += '\n';
    writeStandardError(line.c_str());
    std::exit(1);
}

void runError(int code, pf::CallSite where) {
    runExitSteps();
    // No allocation here: the error may be the end of memory itself.
    const char* file = where.file_name();
    if (const char* slash = std::strrchr(file, '/')) file = slash + 1;
    char line[320];
    const char* fresh = internal::handle1AtLineStart() ? "" : "\n";
    int n = std::snprintf(line, sizeof line, "%sRuntime error %03d at %s:%u.\n", fresh, code, file,
                          static_cast<unsigned>(where.line()));
    if (n > 0) {
        ssize_t ignored = write(1, line, static_cast<std::size_t>(std::min<int>(n, sizeof line - 1)));
        (void)ignored;
    }
    std::exit(code);
}

}  // namespace pf
