// The console on a real terminal: a pseudo-terminal made by the test, whose
// slave end the console takes as its terminal in a child process, so that
// raw mode, the line editor, Ctrl-C, the Esc wait, the renderer and the mouse
// run exactly as they do for a user. The test types into the master end and
// reads back what the terminal receives.
#include <gtest/gtest.h>

#include <string>

#include <textmodes/modules/colorpanel/colorpanel.h>
#include <textmodes/platform/runtime/runtime.h>
#include <textmodes/platform/terminal/console.h>
#include <textmodes/platform/terminal/screen.h>
#include <textmodes/platform/text/numtext.h>
#include "unit/terminal/console/pty_child.h"
#include "unit/terminal/screen/vt_model.h"

namespace {

using console_test::Terminal;
using console_test::modelUntil;

void say(std::string_view text) { pf::conWriteLn(ShortString("[") + ShortString(text) + "]"); }

TEST(Console, TheLineEditorEchoesTakesBackspaceAndEndsALineOnceAtCrLf) {
    Terminal t(80, 25, "xterm-256color", [] {
        for (;;) {
            pf::conWrite("Say \xAF ");
            say(pf::conReadLine().view());
        }
    });
    ASSERT_TRUE(t.readUntil("Say "));
    ASSERT_TRUE(t.waitRaw()) << "raw mode while the line is read";
    t.send("ab\x7f" "c\r\n12\r");
    t.send("\n3\n\r\n");   // the LF of a CR LF cut off into the next read; a LF alone ends a line too
    ASSERT_TRUE(t.readUntil("[]"));
    t.send("\x04");   // Ctrl-D on an empty line: the end
    EXPECT_EQ(t.exitCode(), 0);
    EXPECT_EQ(t.output,
              "Say \xC2\xBB \x1b[?1h\x1b[?2004hab\b \bc\r\r\n[ac]\r\nSay \xC2\xBB 12\r\r\n[12]\r\n"
              "Say \xC2\xBB 3\r\r\n[3]\r\nSay \xC2\xBB \r\r\n[]\r\nSay \xC2\xBB \x1b[?1l\x1b[?2004l\r\n")
        << "the keypad's transmit mode with raw mode, bracketed paste from the first line read on, both given back; "
           "one empty line for the CR LF alone; the last open line ended at exit";
}

TEST(Console, CtrlCInALineBreaksTheProgramOffAndGivesTheModesBack) {
    Terminal t(80, 25, "xterm-256color", [] { pf::conReadLine(); });
    ASSERT_TRUE(t.waitRaw());
    t.send("12\x03");
    EXPECT_EQ(t.exitCode(), 130);
    EXPECT_NE(t.output.find("12^C\r\n"), std::string::npos) << t.output;
}

TEST(Console, ALoneEscWaitsThenCountsAndSequencesSplitAcrossReadsAreOneKey) {
    Terminal t(80, 25, "xterm-256color", [] {
        pf::conWriteLn("ready");
        for (;;) {
            std::uint16_t k = pf::conReadKeyWord();
            say(pf::hexStr(k, 4).view());
            if ((k & 0xFF) == 'q') return;
        }
    });
    ASSERT_TRUE(t.readUntil("ready"));
    ASSERT_TRUE(t.waitRaw());
    t.send("\x1b");
    ASSERT_TRUE(t.readUntil("[011B]")) << "Esc alone, after the wait";
    t.send("\x1b");
    t.send("OP");   // F1 in two writes
    t.send("\x1b[A\x1b" "a");
    t.send("q");
    EXPECT_EQ(t.exitCode(), 0);
    EXPECT_NE(t.output.find("[011B]\r\n[3B00]\r\n[4800]\r\n[011B]\r\n[1E61]\r\n[1071]"), std::string::npos) << t.output;
}

TEST(Console, APanelCentredOnAScreenJustLargeEnoughLiesAtTheFirstRowAndColumn) {
    Terminal t(26, 18, "xterm-256color", [] {
        std::uint8_t r = ColorPanel(0, 0, 0x23, pf::kDoubleLineFrame, 0, false, false, false, " Color Panel ");
        pf::conReadKeyWord();   // the picture is shown while the program waits
        pf::halt(r);
    });
    vt::Model m(26, 18);
    EXPECT_TRUE(modelUntil(t, m, [](const vt::Model& v) { return v.at(26, 18).ch == U'\u255b'; }));
    ASSERT_TRUE(t.waitRaw());
    t.send("\r");
    EXPECT_TRUE(modelUntil(t, m, [](const vt::Model& v) { return v.at(8, 5).ch == U'['; }));
    EXPECT_EQ(m.at(1, 1).ch, U'\u2552');
    EXPECT_EQ(m.at(9, 5), (vt::Glyph{U'X', 0x23})) << "attribute 0x23: row 3, column 2 of the grid";
    t.send("q");
    EXPECT_EQ(t.exitCode(), 0x23);
}

TEST(Console, MouseClicksInThePanelMoveThenPickAndReportsAreOnOnlyWhileItRuns) {
    Terminal t(80, 25, "xterm-256color", [] {
        std::uint16_t k = pf::conReadKeyWord();   // a report before the panel runs is dropped
        pf::conWriteLn(pf::hexStr(k, 4));
        std::uint8_t r = ColorPanel(0, 0, 0, pf::kDoubleLineFrame, 0, true, false, false, " Color Panel ");
        pf::halt(r);
    });
    ASSERT_TRUE(t.waitRaw());
    t.send("\x1b[<0;30;6M\x1b[<0;30;6mk");
    ASSERT_TRUE(t.readUntil("256B"));
    EXPECT_GT(t.output.find("\x1b[?1000h"), t.output.find("256B")) << "no reports before the panel";
    vt::Model m(80, 25);
    ASSERT_TRUE(modelUntil(t, m, [](const vt::Model& v) { return v.at(52, 21).ch == U'\u255b'; }));   // frame at 27,4
    EXPECT_TRUE(m.mode(1000) && m.mode(1006)) << "reports on while the panel runs";
    // Off the cells (the frame, the screen's corner), other buttons, wheel and
    // releases do nothing; a left press on cell (1, 1) moves the brackets there.
    t.send("\x1b[<0;27;5M\x1b[<0;1;1M\x1b[<2;31;6M\x1b[<64;31;6M\x1b[<0;31;6m\x1b[<0;200;90M");
    t.send("\x1b[<0;31;6M");
    EXPECT_TRUE(modelUntil(t, m, [](const vt::Model& v) { return v.at(31, 6).ch == U'['; }));
    EXPECT_EQ(m.at(31, 6).attr, 0x11);
    EXPECT_EQ(m.at(28, 5).ch, U' ') << "the brackets left the first cell";
    t.send("\x1b[<0;33;6m\x1b[<0;33;6M");   // a click on the bracketed cell: Enter
    EXPECT_EQ(t.exitCode(), 0x11);
    vt::Model after(80, 25);
    after.feed(t.output);
    EXPECT_FALSE(after.mode(1000) || after.mode(1006)) << "reports off again";
}

}  // namespace
