// The ways out: the fixed table of exit actions (each action carried out for
// real on files, pipes and a pseudo-terminal), and the loud failure of a full
// table or a full registry of exit steps. Every way out that ends the program
// runs in a death test's child.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <iostream>
#include <pty.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include <textmodes/platform/runtime/cleanup.h>
#include <textmodes/platform/runtime/runtime.h>

namespace fs = std::filesystem;

namespace {

struct Exit : ::testing::Test {
    fs::path dir;
    void SetUp() override {
        dir = fs::temp_directory_path() / ("textmodes-exit-" + std::to_string(getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    std::string file(const char* name, mode_t mode = 0644) {
        std::string p = (dir / name).string();
        std::ofstream(p) << "x";
        chmod(p.c_str(), mode);
        return p;
    }
    static mode_t modeOf(const std::string& p) {
        struct stat st;
        return stat(p.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
    }
};

void startUp() {
    static char name[] = "test_platform";
    static char* argv[] = {name, nullptr};
    pf::startUp(1, argv);
}

void noStep() {}

TEST_F(Exit, EachActionIsCarriedOutOnceAndForgottenWhenDone) {
    // Remove a file, or keep it when done.
    std::string gone = file("gone"), kept = file("kept");
    pf::CleanupSlot a = pf::cleanupRemoveFile(gone), b = pf::cleanupRemoveFile(kept);
    ASSERT_GE(a, 0);
    pf::cleanupRunNow(a);
    pf::cleanupForget(b);
    EXPECT_FALSE(fs::exists(gone));
    EXPECT_TRUE(fs::exists(kept));
    pf::cleanupRunNow(a);  // forgotten: nothing happens twice
    std::ofstream(gone) << "again";
    pf::cleanupRunNow(a);
    EXPECT_TRUE(fs::exists(gone));

    // Put a mode back.
    std::string m = file("mode", 0600);
    pf::CleanupSlot c = pf::cleanupRestoreMode(m, 0440);
    EXPECT_EQ(modeOf(m), 0600u);
    pf::cleanupRunNow(c);
    EXPECT_EQ(modeOf(m), 0440u);

    // A path that cannot be held is refused, not cut short.
    EXPECT_EQ(pf::cleanupRemoveFile(""), -1);
    EXPECT_EQ(pf::cleanupRemoveFile(std::string(pf::kCleanupPathMax, 'x')), -1);
    EXPECT_EQ(pf::cleanupRestoreMode(std::string("a\0b", 3), 0644), -1);

    // Give-back bytes, written to their descriptor.
    int pipeFds[2];
    ASSERT_EQ(pipe(pipeFds), 0);
    pf::CleanupSlot d = pf::cleanupTerminalBytes(pipeFds[1], "\x1b[?1049l", "\x1b[?1049h");
    pf::cleanupSetTerminalBytes(d, "given back", "taken");
    pf::cleanupRunNow(d);
    char got[32] = {};
    EXPECT_EQ(read(pipeFds[0], got, sizeof got), 10);
    EXPECT_STREQ(got, "given back");
    close(pipeFds[0]);
    close(pipeFds[1]);

    // Saved terminal modes, set again on a real pseudo-terminal.
    int master, slave;
    ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
    termios saved, raw;
    ASSERT_EQ(tcgetattr(slave, &saved), 0);
    raw = saved;
    cfmakeraw(&raw);
    ASSERT_EQ(tcsetattr(slave, TCSANOW, &raw), 0);
    pf::CleanupSlot e = pf::cleanupTerminalModes(slave, saved, raw);
    pf::cleanupRunNow(e);
    termios now;
    ASSERT_EQ(tcgetattr(slave, &now), 0);
    EXPECT_EQ(now.c_lflag, saved.c_lflag);
    EXPECT_EQ(now.c_iflag, saved.c_iflag);
    close(slave);
    close(master);
}

// A fault of the processor's own, not a signal sent: a write to a page that
// may not be written, an undefined instruction, a read past the end of a
// mapped file.
void writeToAProtectedPage() {
    void* page = mmap(nullptr, 4096, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    *static_cast<volatile char*>(page) = 1;
}
void runAnUndefinedInstruction() {
#if defined(__aarch64__)
    asm volatile("udf #0");  // the compiler's trap is a breakpoint (SIGTRAP) there
#else
    __builtin_trap();
#endif
}
void readPastAMappedFile() {
    FILE* empty = tmpfile();
    void* page = mmap(nullptr, 4096, PROT_READ, MAP_PRIVATE, fileno(empty), 0);
    (void)*static_cast<volatile char*>(page);
}

// Calls itself deeper and deeper until the stack is full (the depth asked
// for is never reached).
int deeper(const volatile char* above, long long depth) {
    volatile char frame[4096];
    frame[0] = above[0];
    frame[sizeof frame - 1] = 1;
    if (depth == 0) return frame[0];
    return deeper(frame, depth - 1) + frame[sizeof frame - 1];
}
void overflowTheStack() {
    static const volatile char start = 0;
    rlimit small{8 << 20, 8 << 20};  // a known, finite stack
    setrlimit(RLIMIT_STACK, &small);
    (void)deeper(&start, 1LL << 40);
}

[[noreturn]] void throwOut() { throw std::runtime_error("left main"); }
void terminateThroughAnException() noexcept { throwOut(); }

// What a way out must end with: an exit code, or (below 0) death by a signal.
bool endedAs(int status, int code) {
    if (code >= 0) return WIFEXITED(status) && WEXITSTATUS(status) == code;
    return WIFSIGNALED(status) && WTERMSIG(status) == -code;
}

// The signals whose default action ends a program: on each the table runs,
// then the signal's own default action, so the program dies by that signal.
const int kEndingSignals[] = {SIGHUP,  SIGINT,    SIGQUIT, SIGILL,  SIGTRAP, SIGABRT,   SIGBUS,
                              SIGFPE,  SIGUSR1,   SIGSEGV, SIGUSR2, SIGALRM, SIGTERM,   SIGSTKFLT,
                              SIGXCPU, SIGVTALRM, SIGPROF, SIGIO,   SIGPWR,  SIGSYS};

// The signals a sanitizer catches for a report of its own; each child here
// gives them back their default action first, so that the platform's
// handling is what is seen.
void withoutSanitizerHandlers() {
    for (int sig : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT}) signal(sig, SIG_DFL);
    rlimit none{0, 0};
    setrlimit(RLIMIT_CORE, &none);  // a core dump would land in the test's folder
}

// On the ways out that end the program every action still due is carried out.
TEST_F(Exit, EveryWayOutCarriesOutTheTable) {
    struct Way {
        std::string name;
        int code;  // the exit code, or minus the signal the program dies by
        std::function<void()> end;
    };
    std::vector<Way> ways = {
        {"halt", 3, [] { pf::halt(3); }},
        {"fatal error", 204, [] { pf::runError(204); }},
        {"return from main", 0, [] { std::exit(0); }},
        {"std::abort", -SIGABRT, [] { std::abort(); }},
        {"an exception to std::terminate", -SIGABRT, [] { terminateThroughAnException(); }},
        {"a write to a protected page", -SIGSEGV, writeToAProtectedPage},
        {"an undefined instruction", -SIGILL, runAnUndefinedInstruction},
        {"a read past a mapped file", -SIGBUS, readPastAMappedFile},
        {"a stack overflow", -SIGSEGV, overflowTheStack},
    };
    // A user-mode emulator keeps some signals for itself: SIGTRAP, and the
    // highest real-time signal, which the program it runs cannot be sent.
    const bool emulated = std::getenv("TEXTMODES_EMULATOR") != nullptr;
    auto emulatorKeeps = [&](int sig) {
        if (emulated && (sig == SIGTRAP || sig == SIGRTMAX)) {
            std::cout << "the emulator lacks " << strsignal(sig) << " for the program it runs: not sent\n";
            return true;
        }
        return false;
    };
    for (int sig : kEndingSignals)
        if (!emulatorKeeps(sig)) ways.push_back({strsignal(sig), -sig, [sig] { kill(getpid(), sig); }});
    for (int sig : {SIGRTMIN, SIGRTMIN + 5, SIGRTMAX})
        if (!emulatorKeeps(sig))
            ways.push_back({"real-time signal " + std::to_string(sig), -sig, [sig] { kill(getpid(), sig); }});
    for (const Way& way : ways) {
        std::string made = file("made"), mode = file("mode", 0600);
        EXPECT_EXIT(
            {
                withoutSanitizerHandlers();
                startUp();
                close(1);  // the fatal error's report goes nowhere
                pf::cleanupRemoveFile(made);
                pf::cleanupRestoreMode(mode, 0444);
                way.end();
                std::exit(99);
            },
            [&](int status) { return endedAs(status, way.code); }, "")
            << way.name;
        EXPECT_FALSE(fs::exists(made)) << way.name;
        EXPECT_EQ(modeOf(mode), 0444u) << way.name;
        fs::remove(mode);
    }
}

// The table runs newest first, also when a record takes a slot that an older
// one freed (the ways out write each record's byte to one file).
TEST_F(Exit, TheNewestRecordRunsFirstWhateverItsSlot) {
    std::string order = (dir / "order").string();
    EXPECT_EXIT(
        {
            int fd = open(order.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
            pf::CleanupSlot first = pf::cleanupTerminalBytes(fd, "1", "");
            pf::cleanupTerminalBytes(fd, "2", "");
            pf::cleanupTerminalBytes(fd, "3", "");
            pf::cleanupForget(first);
            pf::cleanupTerminalBytes(fd, "4", "");  // in the first one's slot
            pf::CleanupSlot fifth = pf::cleanupTerminalBytes(fd, "5", "");
            pf::cleanupSetTerminalBytes(fifth, "5", "");  // changed, not made again
            pf::halt(0);
        },
        ::testing::ExitedWithCode(0), "");
    std::ifstream in(order);
    std::string got((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(got, "5432");
}

// A program's own handlers: one installed before startUp runs after the
// table and the program still ends by the signal; one installed after, which
// calls the handler that sigaction handed back last (as the README asks),
// runs first and the table then runs all the same. A signal ignored when the
// program started stays ignored.
std::string handlerReport;  // the file the handlers below write to
std::string handlerWatched;
int handledBy = 0;

void reportIn(const char* what) {
    int fd = open(handlerReport.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    std::string line = std::string(what) + (access(handlerWatched.c_str(), F_OK) == 0 ? " file there\n" : " file gone\n");
    ssize_t ignored = write(fd, line.data(), line.size());
    (void)ignored;
    close(fd);
}

struct sigaction handedBack;

TEST_F(Exit, AProgramsOwnHandlersStillRun) {
    handlerReport = (dir / "report").string();
    struct Case {
        const char* name;
        bool before;  // installed before startUp, else after it
        bool withInfo;  // an SA_SIGINFO handler
        const char* report;
    };
    const Case cases[] = {
        {"plain, before", true, false, "before file gone\n"},
        {"with siginfo, before", true, true, "before file gone\n"},
        {"plain, after", false, false, "after file there\n"},
        {"with siginfo, after", false, true, "after file there\n"},
    };
    for (const Case& c : cases) {
        handlerWatched = file("made");
        fs::remove(handlerReport);
        EXPECT_EXIT(
            {
                auto install = [&] {
                    struct sigaction sa {};
                    if (c.withInfo) {
                        sa.sa_flags = SA_SIGINFO;
                        sa.sa_sigaction = [](int, siginfo_t* info, void*) {
                            reportIn(info != nullptr && info->si_signo == SIGUSR1
                                         ? (handledBy == 0 ? "before" : "after")
                                         : "no siginfo");
                            if (handledBy == 1) handedBack.sa_sigaction(SIGUSR1, info, nullptr);
                        };
                    } else {
                        sa.sa_handler = [](int sig) {
                            reportIn(handledBy == 0 ? "before" : "after");
                            if (handledBy == 1) {
                                if (handedBack.sa_flags & SA_SIGINFO) {
                                    siginfo_t info{};
                                    info.si_signo = sig;
                                    handedBack.sa_sigaction(sig, &info, nullptr);
                                } else {
                                    handedBack.sa_handler(sig);
                                }
                            }
                        };
                    }
                    sigemptyset(&sa.sa_mask);
                    sigaction(SIGUSR1, &sa, &handedBack);
                };
                handledBy = c.before ? 0 : 1;
                if (c.before) install();
                startUp();
                if (!c.before) install();
                pf::cleanupRemoveFile(handlerWatched);
                kill(getpid(), SIGUSR1);
                std::exit(99);
            },
            ::testing::KilledBySignal(SIGUSR1), "")
            << c.name;
        std::ifstream in(handlerReport);
        std::string got((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_EQ(got, c.report) << c.name;
        EXPECT_FALSE(fs::exists(handlerWatched)) << c.name;
    }

    // Ignored when the program started (nohup): still ignored after startUp.
    EXPECT_EXIT(
        {
            signal(SIGHUP, SIG_IGN);
            startUp();
            kill(getpid(), SIGHUP);
            std::exit(7);
        },
        ::testing::ExitedWithCode(7), "");
}

// An exception that leaves main: the table, then the report of std::terminate
// as it was before startUp, then the end by SIGABRT. The report comes after
// the terminal's give-back bytes (here written to standard error), so that it
// shows on the terminal's own screen.
TEST_F(Exit, AnExceptionOutOfMainCarriesOutTheTable) {
    std::string made = file("made");
    EXPECT_EXIT(
        {
            withoutSanitizerHandlers();
            startUp();
            startUp();  // a second start-up keeps the first one's record of what was there before
            pf::cleanupRemoveFile(made);
            pf::cleanupTerminalBytes(2, "GIVEN-BACK\n", "");
            terminateThroughAnException();
        },
        ::testing::KilledBySignal(SIGABRT), "GIVEN-BACK\nterminate called after throwing an instance of 'std::runtime_error'");
    EXPECT_FALSE(fs::exists(made));
}

// A full registry of exit steps and a full table of exit actions are loud
// failures: a message on standard error and an abnormal end.
TEST(ExitDeathTest, FullRegistryOfExitStepsAborts) {
    EXPECT_DEATH(
        {
            for (int i = 0; i < 100; ++i) pf::onExit(noStep);
        },
        "too many exit steps registered \\(at most 32\\)");
}

TEST(ExitDeathTest, FullTableOfExitActionsAborts) {
    EXPECT_DEATH(
        {
            for (int i = 0; i < 100; ++i) pf::cleanupRemoveFile("/nonexistent/textmodes");
        },
        "the table of exit actions is full");
    // A table with room again after cleanupForget takes new actions.
    EXPECT_EXIT(
        {
            for (int i = 0; i < 1000; ++i) pf::cleanupForget(pf::cleanupRemoveFile("/nonexistent/textmodes"));
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

// Signals that come while the table changes over and over: the program ends
// by that signal at once and never hangs in a handler (an alarm ends a
// program that hangs, which fails the expectation).
TEST_F(Exit, SignalsWhileTheTableChangesNeverHang) {
    for (int round = 0; round < 5; ++round) {
        std::string made = file("churn");
        EXPECT_EXIT(
            {
                startUp();
                alarm(10);
                const pid_t self = getpid();
                if (fork() == 0) {
                    usleep(static_cast<useconds_t>(2000 + 3000 * round));
                    kill(self, SIGTERM);
                    _exit(0);
                }
                for (;;) {
                    pf::CleanupSlot s = pf::cleanupRemoveFile(made);
                    pf::CleanupSlot t = pf::cleanupRestoreMode(made, 0600);
                    pf::cleanupForget(t);
                    pf::cleanupForget(s);
                }
            },
            ::testing::KilledBySignal(SIGTERM), "")
            << "round " << round;
    }
}

}  // namespace
