// A console on a real terminal for the tests: a pseudo-terminal made by the
// test, whose slave end the console takes as its terminal in a child
// process, so that raw mode, the decoder, the line editors, the event reads
// and the renderer run exactly as they do for a user. The test types into
// the master end and reads back what the terminal receives.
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
#include <cstdlib>
#include <functional>
#include <string>

#include <textmodes/platform/runtime/runtime.h>
#include <textmodes/platform/terminal/console.h>
#include "unit/screen/vt_model.h"

namespace consoletest {

using Clock = std::chrono::steady_clock;

class Terminal {
public:
    // Runs `body` in a child whose console is a new pseudo-terminal of the given size.
    Terminal(int columns, int rows, const char* term, const std::function<void()>& body) {
        winsize ws{};
        ws.ws_col = static_cast<unsigned short>(columns);
        ws.ws_row = static_cast<unsigned short>(rows);
        int slave = -1;
        if (openpty(&master_, &slave, nullptr, nullptr, &ws) != 0) {
            ADD_FAILURE() << "no pseudo-terminal";
            return;
        }
        pid_ = fork();
        if (pid_ == 0) {
            ::close(master_);
            ::setenv("TERM", term, 1);
            pf::conUseTerminal(slave);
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

    // The terminal takes a new size, and the program hears of it (SIGWINCH)
    // as it would from its terminal.
    void resize(int columns, int rows) {
        winsize ws{};
        ws.ws_col = static_cast<unsigned short>(columns);
        ws.ws_row = static_cast<unsigned short>(rows);
        ASSERT_EQ(::ioctl(master_, TIOCSWINSZ, &ws), 0);
        ::kill(pid_, SIGWINCH);
    }
    pid_t pid() const { return pid_; }
    // The master end closed: the program reads the end of its input.
    void hangUp() {
        ::close(master_);
        master_ = -1;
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

inline void say(std::string_view text) { pf::conWriteLn(ShortString("[") + ShortString(text) + "]"); }

// Reads the terminal's output into a model until `done` holds for it.
inline bool modelUntil(Terminal& t, vt::Model& m, const std::function<bool(const vt::Model&)>& done) {
    std::size_t fed = 0;
    return t.readUntil([&](const std::string& out) {
        m.feed(std::string_view(out).substr(fed));
        fed = out.size();
        return done(m);
    });
}

}  // namespace consoletest
