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
#include <textmodes/platform/terminal/style.h>
#include "unit/terminal/console/pty_child.h"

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

// A program that reads only keys: the screen takes the new size at the
// next showing, a key read's.
TEST(CanvasTerminal, AProgramThatReadsOnlyKeysGetsTheNewSizeToo) {
    Terminal t(80, 25, "xterm-256color", [] {
        const tmx::Style plain = tmx::classicStyle(0x07);
        tmx::put(1, 1, "start", plain);
        for (;;) {
            pf::conReadKey();   // no question asked of the size: the screen has taken it
            tmx::put(40, 275, "corner", plain);
        }
    });
    ASSERT_TRUE(t.readUntil("start"));
    ASSERT_TRUE(t.waitRaw());
    const std::size_t mark = t.output.size();
    t.resize(280, 40);   // drawn afresh at the key read's next wait: then the key
    ASSERT_TRUE(t.readUntil([&](const std::string& out) { return out.find("\x1b[2J", mark) != std::string::npos; }));
    t.send("a");
    vt::Model m(280, 40);
    std::size_t fed = mark;
    ASSERT_TRUE(t.readUntil([&](const std::string& out) {
        m.feed(std::string_view(out).substr(fed));
        fed = out.size();
        return m.at(280, 40).ch == U'r';
    })) << t.output.substr(mark, 300);
    EXPECT_EQ(rowText(m, 40, 275, 6), "corner");
    EXPECT_EQ(rowText(m, 1, 1, 5), "start");
}

// A program that follows NO_COLOR from some point on: what is on the screen
// is drawn again in the terminal's default colours, its flags kept.
TEST(CanvasTerminal, FollowingNoColorAfterTheFirstDrawingDrawsTheScreenAgainWithoutColours) {
    Terminal t(40, 5, "xterm-256color", [] {
        ::setenv("NO_COLOR", "1", 1);
        const tmx::Style style{tmx::rgbColor(250, 10, 10), tmx::indexedColor(22), tmx::kUnderline};
        tmx::put(1, 1, "coloured", style);
        tmx::flush();
        pf::conReadKey();
        tmx::followNoColor(true);
        tmx::put(2, 1, "plain", style);
        tmx::flush();
        for (;;) ::pause();
    });
    vt::Model m(40, 5);
    ASSERT_TRUE(modelUntil(t, m, [](const vt::Model& v) { return v.at(8, 1).ch == U'd'; }));
    EXPECT_NE(m.at(1, 1).style.fg, tmx::defaultColor());
    ASSERT_TRUE(t.waitRaw());
    const std::size_t mark = t.output.size();
    t.send("a");
    ASSERT_TRUE(modelUntil(t, m, [](const vt::Model& v) { return v.at(5, 2).ch == U'n'; })) << t.output.substr(mark);
    for (auto [x, y] : {std::pair{1, 1}, {8, 1}, {1, 2}}) {
        const vt::Glyph g = m.at(x, y);
        EXPECT_EQ(g.style.fg, tmx::defaultColor()) << x << "," << y;
        EXPECT_EQ(g.style.bg, tmx::defaultColor()) << x << "," << y;
        EXPECT_EQ(g.style.flags, tmx::kUnderline) << x << "," << y;
    }
}

}  // namespace
