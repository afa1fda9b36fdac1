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
#include <exception>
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
struct ExitStep {
    void (*plain)();               // one of the two
    void (*withContext)(void*);
    void* context;
};
ExitStep exitSteps[kMaxExitSteps] = {};
int exitStepCount = 0;

bool exiting = false;

// Runs one step of the way out; an exception from it (memory refused
// again while the program ends for want of it) ends that step only, never
// the way out: the next steps and the cleanup table still run.
template <class Step>
void unfailing(Step step) noexcept {
    try {
        step();
    } catch (...) {
    }
}

// Flushes every text file, runs the exit steps newest first, then the
// actions of the cleanup table that are still due. Runs once.
void runExitSteps() {
    if (exiting) return;
    exiting = true;
    unfailing([] { internal::flushTextFiles(); });
    for (int i = exitStepCount - 1; i >= 0; --i) {
        const ExitStep& s = exitSteps[i];
        unfailing([&s] { s.plain ? s.plain() : s.withContext(s.context); });
    }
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

// The signals whose default action ends the program (SIGPIPE and SIGXFSZ
// aside, which the program ignores: they show up as write errors). The
// real-time signals are added at start-up.
constexpr int kEndingSignals[] = {
    SIGHUP,  SIGINT,    SIGQUIT, SIGILL, SIGTRAP, SIGABRT, SIGBUS,  SIGFPE, SIGUSR1, SIGSEGV, SIGUSR2,
    SIGALRM, SIGTERM,   SIGXCPU, SIGVTALRM, SIGPROF, SIGIO, SIGSYS,
#ifdef SIGSTKFLT
    SIGSTKFLT,
#endif
#ifdef SIGPWR
    SIGPWR,
#endif
};

// What each of them had before startUp: the default action, or a handler of
// the program's own (or of a tool such as a sanitizer).
struct sigaction before[NSIG];

// A signal that ends the program. The exit table's actions run here
// (async-signal-safe by construction; files are not flushed and no exit step
// runs, since neither is safe in a handler), then the handler that was there
// before startUp, if any, then the signal's own default action: it is sent
// again with that action in place, held until this handler returns, so that
// the exit status, a core dump and a debugger see what they would have seen
// without the handler (a fault's core shows the faulting instruction's state).
void onEndingSignal(int sig, siginfo_t* info, void* context) {
    internal::cleanupRunAll();
    const struct sigaction& was = before[sig];
    if (was.sa_flags & SA_SIGINFO) {
        if (was.sa_sigaction != nullptr) was.sa_sigaction(sig, info, context);
    } else if (was.sa_handler != SIG_DFL && was.sa_handler != SIG_IGN) {
        was.sa_handler(sig);
    }
    struct sigaction fallback {};
    fallback.sa_handler = SIG_DFL;
    sigemptyset(&fallback.sa_mask);
    ::sigaction(sig, &fallback, nullptr);
    ::raise(sig);  // held while the handler runs: delivered as it returns
}

// The handlers' own stack, so that a stack overflow (SIGSEGV on a full
// stack) still runs the exit table. One already in place (a sanitizer sets
// one up) is kept. It serves the thread that calls startUp.
alignas(16) char alternateStack[64 * 1024];

void useAlternateStack() {
    stack_t now{};
    if (::sigaltstack(nullptr, &now) == 0 && !(now.ss_flags & SS_DISABLE)) return;
    stack_t ours{};
    ours.ss_sp = alternateStack;
    ours.ss_size = sizeof alternateStack;
    ::sigaltstack(&ours, nullptr);
}

// Takes a signal that ends the program over: one ignored when the program
// started (nohup, a background job of a shell without job control) stays
// ignored, and a second startUp keeps the first one's record of what was
// there before.
void takeOver(int sig) {
    struct sigaction now {};
    if (::sigaction(sig, nullptr, &now) != 0) return;
    if (!(now.sa_flags & SA_SIGINFO) && now.sa_handler == SIG_IGN) return;
    if ((now.sa_flags & SA_SIGINFO) && now.sa_sigaction == onEndingSignal) return;
    before[sig] = now;
    struct sigaction sa {};
    sa.sa_sigaction = onEndingSignal;
    sigfillset(&sa.sa_mask);  // no other handler runs in between
    sa.sa_flags = SA_SIGINFO | SA_RESTART | SA_ONSTACK;
    ::sigaction(sig, &sa, nullptr);
}

std::terminate_handler terminateBefore = nullptr;

// An exception that leaves main, or any other call of std::terminate: the
// exit table's actions, then what std::terminate did before (the report of
// the exception on standard error, then the abnormal end by SIGABRT).
[[noreturn]] void onTerminate() {
    internal::cleanupRunAll();
    if (terminateBefore != nullptr) terminateBefore();
    std::abort();
}

void install(int sig, void (*handler)(int)) {
    struct sigaction sa {};
    sa.sa_handler = handler;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    ::sigaction(sig, &sa, nullptr);
}

// The stop and continue handlers mask each other (and themselves), so that
// one runs whole before the other starts: a give-back for a stop never comes
// after the take-over for a later continue, however long a stalled terminal
// keeps either in its write.
void installJobControl(int sig, void (*handler)(int)) {
    struct sigaction sa {};
    sa.sa_handler = handler;
    sigemptyset(&sa.sa_mask);
    sigaddset(&sa.sa_mask, SIGTSTP);
    sigaddset(&sa.sa_mask, SIGCONT);
    sa.sa_flags = SA_RESTART;
    ::sigaction(sig, &sa, nullptr);
}

bool continuePending() {
    sigset_t pending;
    return ::sigpending(&pending) == 0 && sigismember(&pending, SIGCONT) == 1;
}

// A stop (SIGTSTP): the terminals given back, then stopped for real; when the
// program continues, SIGCONT's handler (held until this one returns) takes
// them over again. A continue that came while the terminals were being given
// back ends this stop before it begins: the program is not stopped, and the
// handler of that continue takes them over. A stop that the system discards
// (a process group that no shell of the session watches over is not stopped
// by SIGTSTP) takes them over here, since no SIGCONT comes. SIGTSTP is let
// through only for the stop itself: a second one that comes before the
// handler is in place again waits for it.
void onStop(int) {
    int savedErrno = errno;
    internal::cleanupStop();
    if (!continuePending()) {
        ::signal(SIGTSTP, SIG_DFL);
        sigset_t stop;
        sigemptyset(&stop);
        sigaddset(&stop, SIGTSTP);
        ::sigprocmask(SIG_UNBLOCK, &stop, nullptr);
        ::raise(SIGTSTP);
        ::sigprocmask(SIG_BLOCK, &stop, nullptr);
        installJobControl(SIGTSTP, onStop);
    }
    if (!continuePending()) internal::cleanupResume();
    errno = savedErrno;
}

volatile sig_atomic_t resized = 0;
volatile sig_atomic_t resizes = 0;   // counted, for readers that wait for the next one

// A change of the terminal's size: only noted; the console draws the screen
// again before it next waits for a key.
void onResize(int) {
    resized = 1;
    resizes = resizes + 1;
}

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

int internal::resizeCount() { return resizes; }

bool internal::takeResized() {
    bool was = resized != 0;
    resized = 0;
    return was;
}

StartupStep::StartupStep(int order, void (*step)()) { registerStartup({order, step, nullptr}); }
StartupStep::StartupStep(int order, void (*step)(pf::CallSite)) { registerStartup({order, nullptr, step}); }

namespace {
void addExitStep(const ExitStep& step) {
    if (exitStepCount == kMaxExitSteps) {
        writeStandardError("textmodes: too many exit steps registered (at most 32)\n");
        std::abort();
    }
    exitSteps[exitStepCount++] = step;
}
}  // namespace

void onExit(void (*step)()) { addExitStep({step, nullptr, nullptr}); }
void onExit(void (*step)(void*), void* context) { addExitStep({nullptr, step, context}); }

bool internal::startedUp = false;
thread_local bool internal::onStartThread = false;

void internal::wrongThread(const char* what) {
    misuseError(std::string(what) +
                " was called from a thread other than the one that called pf::startUp; the library is "
                "single-threaded: call it from that thread only");
}

void internal::requireStartUp(const char* what) {
    if (!startedUp)
        misuseError(std::string(what) + " was used before pf::startUp; call pf::startUp(argc, argv) first in main");
}

void startUp(int argc, char** argv, pf::CallSite where) {
    internal::onStartThread = true;
    internal::startedUp = true;
    holdStandardHandles();
    internal::setArguments(argc, argv);
    std::atexit(runExitSteps);
    useAlternateStack();
    for (int sig : kEndingSignals) takeOver(sig);
    for (int sig = SIGRTMIN; sig <= SIGRTMAX; ++sig) takeOver(sig);
    if (std::get_terminate() != onTerminate) terminateBefore = std::set_terminate(onTerminate);
    installJobControl(SIGTSTP, onStop);
    installJobControl(SIGCONT, onContinue);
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
