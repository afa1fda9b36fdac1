// The screen's size as a terminal gives it: each case runs in a child whose
// console is a new pseudo-terminal of that size, so the screen is made there
// from the terminal's own figures.
#include <gtest/gtest.h>
#include <pty.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include <textmodes/platform/terminal/console.h>
#include <textmodes/platform/terminal/screen.h>
#include <textmodes/platform/private/testing.h>

namespace {

// The screen's width and height in a child whose terminal is columns x rows.
std::pair<int, int> screenSizeOn(int columns, int rows) {
    winsize ws{};
    ws.ws_col = static_cast<unsigned short>(columns);
    ws.ws_row = static_cast<unsigned short>(rows);
    int master = -1, slave = -1;
    if (::openpty(&master, &slave, nullptr, nullptr, &ws) != 0) {
        ADD_FAILURE() << "no pseudo-terminal";
        return {0, 0};
    }
    int out[2];
    EXPECT_EQ(::pipe(out), 0);
    std::fflush(nullptr);
    pid_t pid = ::fork();
    if (pid == 0) {
        ::close(master);
        ::close(out[0]);
        pf::testing::conUseTerminal(slave);
        int size[2] = {pf::screenWidth(), pf::screenHeight()};
        std::_Exit(::write(out[1], size, sizeof size) == sizeof size ? 0 : 3);
    }
    ::close(slave);
    ::close(out[1]);
    int size[2] = {0, 0};
    EXPECT_EQ(::read(out[0], size, sizeof size), static_cast<ssize_t>(sizeof size));
    ::close(out[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    ::close(master);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    return {size[0], size[1]};
}

TEST(ScreenSize, TheTerminalsSizeCappedAt255By255) {
    struct Case { int columns, rows, width, height; } cases[] = {
        {80, 25, 80, 25}, {132, 50, 132, 50}, {1, 1, 1, 1}, {255, 255, 255, 255},
        {256, 256, 255, 255}, {300, 300, 255, 255}, {300, 40, 255, 40}, {40, 300, 40, 255}, {80, 300, 80, 255},
        {1000, 1000, 255, 255},
    };
    for (const Case& c : cases) {
        auto [w, h] = screenSizeOn(c.columns, c.rows);
        EXPECT_EQ(w, c.width) << c.columns << " x " << c.rows;
        EXPECT_EQ(h, c.height) << c.columns << " x " << c.rows;
    }
}

}  // namespace
