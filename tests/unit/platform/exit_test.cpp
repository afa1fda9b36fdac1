// The ways out: the fixed table of exit actions (each action carried out for
// real on files, pipes and a pseudo-terminal), and the loud failure of a full
// table or a full registry of exit steps. Every way out that ends the program
// runs in a death test's child.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <signal.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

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

// On the ways out that end the program every action still due is carried out.
TEST_F(Exit, EveryWayOutCarriesOutTheTable) {
    struct Way {
        const char* name;
        int code;
        void (*end)();
    };
    const Way ways[] = {
        {"halt", 3, [] { pf::halt(3); }},
        {"fatal error", 204, [] { pf::runError(204); }},
        {"return from main", 0, [] { std::exit(0); }},
        {"SIGTERM", 128 + SIGTERM, [] { raise(SIGTERM); }},
        {"SIGINT", 128 + SIGINT, [] { raise(SIGINT); }},
        {"SIGHUP", 128 + SIGHUP, [] { raise(SIGHUP); }},
    };
    for (const Way& way : ways) {
        std::string made = file("made"), mode = file("mode", 0600);
        EXPECT_EXIT(
            {
                startUp();
                close(1);  // the fatal error's report goes nowhere
                pf::cleanupRemoveFile(made);
                pf::cleanupRestoreMode(mode, 0444);
                way.end();
                std::exit(99);
            },
            ::testing::ExitedWithCode(way.code), "")
            << way.name;
        EXPECT_FALSE(fs::exists(made)) << way.name;
        EXPECT_EQ(modeOf(mode), 0444u) << way.name;
        fs::remove(mode);
    }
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
// with the signal's code at once and never hangs in a handler (an alarm ends a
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
            ::testing::ExitedWithCode(128 + SIGTERM), "")
            << "round " << round;
    }
}

}  // namespace
