// The new screen routines on a real pseudo-terminal, read back through the
// model terminal: a screen as big as the terminal (1000 by 300, where the
// classic routines still tell 255), a flush that shows the text at once
// with no wait for a key, and a screen that follows the terminal's size
// past 255 columns. An executable of its own: the children it starts must
// find the screen as a program finds it at its start, never made before.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include <textmodes/platform/terminal/canvas.h>
#include <textmodes/platform/terminal/events.h>
#include <textmodes/platform/terminal/screen.h>
#include "unit/console/pty_child.h"

namespace {

using console_test::Terminal;
using console_test::modelUntil;

std::string rowText(const vt::Model& m, int y, int x, int n) {
    std::string s;
    for (int i = 0; i < n; ++i) pf::internal::appendCodePoint(s, m.at(x + i, y).ch);
    return s;
}

// The text drawn, then flush, then a wait that reads nothing: only the
// flush can have sent it.
TEST(CanvasTerminal, AThousandByThreeHundredTerminalIsTheScreenAndFlushShowsItAtOnce) {
    Terminal t(1000, 300, "xterm-256color", [] {
        const tmx::Size size = tmx::screenSize();
        const tmx::Style plain = tmx::classicStyle(0x07);
        tmx::put(1, 1, std::to_string(size.columns) + "x" + std::to_string(size.rows) + " classic " +
                           std::to_string(pf::screenWidth()) + "x" + std::to_string(pf::screenHeight()), plain);
        tmx::put(300, 994, "end\u65e5\u672c", plain);
        tmx::flush();
        for (;;) ::pause();
    });
    vt::Model m(1000, 300);
    ASSERT_TRUE(modelUntil(t, m, [](const vt::Model& v) { return v.at(999, 300).ch == U'\u672c'; }))
        << t.output.substr(0, 200);
    EXPECT_EQ(rowText(m, 1, 1, 24), "1000x300 classic 255x255");
    EXPECT_EQ(rowText(m, 300, 994, 3), "end");
    EXPECT_EQ(m.at(997, 300).ch, U'\u65e5');
    EXPECT_EQ(m.at(998, 300).width, 0);
    EXPECT_EQ(m.errors, 0);
}

TEST(CanvasTerminal, TheScreenFollowsTheTerminalPast255Columns) {
    Terminal t(80, 25, "xterm-256color", [] {
        const tmx::Style plain = tmx::classicStyle(0x07);
        tmx::put(1, 1, "start", plain);
        for (;;) {
            pf::Event e = pf::conReadEventFor(-1);
            if (e.kind != pf::EventKind::Resize) continue;
            const tmx::Size size = tmx::screenSize();
            tmx::put(1, 1, "now " + std::to_string(size.columns) + "x" + std::to_string(size.rows) + " told " +
                               std::to_string(e.columns), plain);
            tmx::put(size.rows, size.columns - 5, "corner", plain);
            tmx::flush();
        }
    });
    ASSERT_TRUE(t.readUntil("start"));
    const std::size_t mark = t.output.size();
    t.resize(300, 60);
    vt::Model m(300, 60);
    std::size_t fed = mark;
    ASSERT_TRUE(t.readUntil([&](const std::string& out) {
        m.feed(std::string_view(out).substr(fed));
        fed = out.size();
        return m.at(300, 60).ch == U'r';
    })) << t.output.substr(mark, 300);
    EXPECT_EQ(rowText(m, 1, 1, 19), "now 300x60 told 300");
    EXPECT_EQ(rowText(m, 60, 295, 6), "corner");
}

}  // namespace
