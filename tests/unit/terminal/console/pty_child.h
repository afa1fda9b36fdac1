// A child process whose console is a pseudo-terminal made by the test: the
// test types into the master end and reads back what the terminal receives.
#pragma once

#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

#include <textmodes/platform/runtime/runtime.h>
#include <textmodes/platform/terminal/console.h>
#include <textmodes/platform/private/testing.h>
#include "unit/terminal/screen/vt_model.h"

namespace console_test {

using Clock = std::chrono::steady_clock;

// Key bytes as a terminal sends them (xterm's forms, which the decoder reads under every TERM).
namespace key_bytes {
inline constexpr const char* kLeft = "\x1b[D";
inline constexpr const char* kRight = "\x1b[C";
inline constexpr const char* kHome = "\x1b[1~";
inline constexpr const char* kEnd = "\x1b[4~";
inline constexpr const char* kDel = "\x1b[3~";
inline constexpr const char* kIns = "\x1b[2~";
inline constexpr const char* kCtrlLeft = "\x1b[1;5D";
inline constexpr const char* kCtrlRight = "\x1b[1;5C";
inline constexpr const char* kUp = "\x1b[A";
inline constexpr const char* kDown = "\x1b[B";
}  // namespace key_bytes

class Terminal {
public:
    // Runs `body` in a child whose console is a new pseudo-terminal of the given size.
    // LC_ALL is `locale` in the child from the start (C.UTF-8 without one).
    Terminal(int columns, int rows, const char* term, const std::function<void()>& body, const char* locale = nullptr) {
        winsize ws{};
        ws.ws_col = static_cast<unsigned short>(columns);
        ws.ws_row = static_cast<unsigned short>(rows);
        int slave = -1;
        if (openpty(&master_, &slave, nullptr, nullptr, &ws) != 0) {
            ADD_FAILURE() << "no pseudo-terminal";
            return;
        }
        std::fflush(nullptr);  // the child's exit must not write the parent's buffered output again
        pid_ = fork();
        if (pid_ == 0) {
            ::setpgid(0, 0);   // a job of its own, which a stop stops (an orphaned one it would not)
            ::close(master_);
            ::setenv("TERM", term, 1);
            ::setenv("LC_ALL", locale != nullptr ? locale : "C.UTF-8", 1);   // the suite's locale, whatever the caller's
            pf::testing::conUseTerminal(slave);
            // As a program starts: the run time's handlers, and the terminal
            // given back on every way out.
            static char name[] = "test_console";
            static char* argv[] = {name, nullptr};
            pf::startUp(1, argv);
            body();
            pf::halt(0);
        }
        ::close(slave);
    }
    ~Terminal() {
        if (pid_ > 0 && !ended_) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
        if (master_ >= 0) ::close(master_);
    }

    void send(std::string_view bytes) { ASSERT_EQ(::write(master_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size())); }

    // Reads what comes until `done` holds for the output so far; false after 10 s.
    bool readUntil(const std::function<bool(const std::string&)>& done) {
        auto deadline = Clock::now() + std::chrono::seconds(10);
        while (!done(output)) {
            if (Clock::now() > deadline || !readSome(50)) return done(output);
        }
        return true;
    }
    bool readUntil(std::string_view text) {
        return readUntil([&](const std::string& out) { return out.find(text) != std::string::npos; });
    }

    // Whether the terminal is in raw mode now (the master end reads the slave's modes).
    bool raw() {
        termios t{};
        return ::tcgetattr(master_, &t) == 0 && !(t.c_lflag & (ICANON | ECHO | ISIG)) && !(t.c_iflag & ICRNL);
    }
    bool waitRaw() {
        auto deadline = Clock::now() + std::chrono::seconds(10);
        while (!raw()) {
            if (Clock::now() > deadline) return false;
            readSome(10);
        }
        return true;
    }

    // The child's exit code (-1 when it did not end within 10 s), the rest of its output read.
    int exitCode() {
        auto deadline = Clock::now() + std::chrono::seconds(10);
        int status = 0;
        while (::waitpid(pid_, &status, WNOHANG) == 0) {
            if (Clock::now() > deadline) return -1;
            readSome(20);
        }
        ended_ = true;
        while (readSome(50) && hadData_) {}
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }

    pid_t pid() const { return pid_; }

    // The terminal takes a new size, and the program hears of it (SIGWINCH)
    // as it would from its terminal.
    void resize(int columns, int rows) {
        winsize ws{};
        ws.ws_col = static_cast<unsigned short>(columns);
        ws.ws_row = static_cast<unsigned short>(rows);
        ASSERT_EQ(::ioctl(master_, TIOCSWINSZ, &ws), 0);
        ::kill(pid_, SIGWINCH);
    }

    // The master end closed: the terminal hangs up.
    void hangUp() {
        ::close(master_);
        master_ = -1;
    }

    // The child's state letter (R, S, T for stopped) from /proc.
    char state() const {
        std::FILE* f = std::fopen(("/proc/" + std::to_string(pid_) + "/stat").c_str(), "r");
        if (f == nullptr) return '?';
        char buf[512] = {};
        std::size_t n = std::fread(buf, 1, sizeof buf - 1, f);
        std::fclose(f);
        std::string stat(buf, n);
        std::size_t paren = stat.rfind(')');
        return paren == std::string::npos || paren + 2 >= stat.size() ? '?' : stat[paren + 2];
    }
    // Whether the child waits for input now: asleep in a poll, select or read
    // (the kernel's wait channel in /proc), not on its way to one.
    bool reading() const {
        if (state() != 'S') return false;
        std::FILE* f = std::fopen(("/proc/" + std::to_string(pid_) + "/wchan").c_str(), "r");
        if (f == nullptr) return false;
        char buf[128] = {};
        std::size_t n = std::fread(buf, 1, sizeof buf - 1, f);
        std::fclose(f);
        std::string where(buf, n);
        for (const char* wait : {"poll", "select", "wait_woken"})
            if (where.find(wait) != std::string::npos) return true;
        return false;
    }
    bool waitReading() {
        auto deadline = Clock::now() + std::chrono::seconds(10);
        while (!reading()) {
            if (Clock::now() > deadline) return false;
            readSome(10);
        }
        return true;
    }
    // Until the child's state is `letter` (reading what comes meanwhile); false after 10 s.
    bool waitState(char letter) {
        auto deadline = Clock::now() + std::chrono::seconds(10);
        while (state() != letter) {
            if (Clock::now() > deadline) return false;
            readSome(10);
        }
        return true;
    }

    std::string output;

private:
    // Reads what the terminal has within `ms`; false at its end (every slave end closed).
    bool readSome(int ms) {
        hadData_ = false;
        pollfd p{master_, POLLIN, 0};
        int r = ::poll(&p, 1, ms);
        if (r == 0) return true;
        if (r < 0) return errno == EINTR;
        char buf[4096];
        ssize_t n = ::read(master_, buf, sizeof buf);
        if (n <= 0) return false;
        output.append(buf, static_cast<std::size_t>(n));
        hadData_ = true;
        return true;
    }

    bool hadData_ = false;
    int master_ = -1;
    pid_t pid_ = -1;
    bool ended_ = false;
};

// Reads the terminal's output into a model until `done` holds for it.
inline bool modelUntil(Terminal& t, vt::Model& m, const std::function<bool(const vt::Model&)>& done) {
    std::size_t fed = 0;
    return t.readUntil([&](const std::string& out) {
        m.feed(std::string_view(out).substr(fed));
        fed = out.size();
        return done(m);
    });
}

}  // namespace console_test
