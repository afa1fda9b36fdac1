// The console as terminals in the field use it: pasted text, a stop in the
// middle of an answer, the keypad's transmit mode, and a locale that is not
// UTF-8, each on a real pseudo-terminal.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <textmodes/platform/files/textfile.h>
#include <textmodes/platform/private/links.h>
#include <textmodes/platform/runtime/runtime.h>
#include <textmodes/platform/terminal/console.h>
#include <textmodes/platform/text/numtext.h>
#include "unit/terminal/console/pty_child.h"

namespace {

using console_test::Terminal;

void say(std::string_view text) { pf::conWriteLn(ShortString("[") + ShortString(text) + "]"); }

void linesForEver() {
    for (;;) {
        pf::conWrite("? ");
        say(pf::conReadLine().view());
    }
}

void keysUntilQ() {
    pf::conWriteLn("ready");
    for (;;) {
        std::uint16_t k = pf::conReadKeyWord();
        say(pf::hexStr(k, 4).view());
        if ((k & 0xFF) == 'q') return;
    }
}

std::size_t count(const std::string& s, std::string_view what) {
    std::size_t n = 0;
    for (std::size_t at = s.find(what); at != std::string::npos; at = s.find(what, at + 1)) ++n;
    return n;
}

// The answers the child reported, in order: the texts in brackets at line starts.
std::vector<std::string> answers(const std::string& out) {
    std::vector<std::string> got;
    for (std::size_t at = out.find("\n["); at != std::string::npos; at = out.find("\n[", at + 1)) {
        std::size_t end = out.find("]\r", at);
        if (end == std::string::npos) break;
        got.push_back(out.substr(at + 2, end - at - 2));
    }
    return got;
}

constexpr const char* kStart = "\x1b[200~";
constexpr const char* kEnd = "\x1b[201~";

TEST(Field, APasteAnswersOneLineForEachOfItsLineEnds) {
    Terminal t(80, 25, "xterm-256color", linesForEver);
    ASSERT_TRUE(t.readUntil("\x1b[?2004h")) << "bracketed paste on while a line is read";
    // xterm and st turn a pasted LF into CR: CR LF arrives as CR CR. CR CR,
    // CR LF, LF and a CR alone are one line end each inside a paste.
    t.send(std::string(kStart) + "2024\r\r3\r\n15\n\n7\r" + kEnd);
    ASSERT_TRUE(t.readUntil("[7]"));
    t.send("\r\r");   // typed: two empty lines
    ASSERT_TRUE(t.readUntil([](const std::string& out) { return count(out, "[]\r\n") == 3; }));
    EXPECT_EQ(answers(t.output), (std::vector<std::string>{"2024", "3", "15", "", "7", "", ""})) << t.output;
    // Split across reads, the second CR of a pair still belongs to the first.
    t.send(std::string(kStart) + "12\r");
    ASSERT_TRUE(t.readUntil("[12]\r\n"));
    t.send("\r34\r");
    t.send(kEnd);
    ASSERT_TRUE(t.readUntil("[34]\r\n"));
    EXPECT_EQ(answers(t.output), (std::vector<std::string>{"2024", "3", "15", "", "7", "", "", "12", "34"}));
    // Control codes in a paste are neither commands nor kept: no break, no end, no erasing.
    t.send(std::string(kStart) + "\x04" "a\x03" "b\x7f" "c\td\r" + kEnd);
    ASSERT_TRUE(t.readUntil("[abcd]")) << t.output;
    t.send("\x04");
    EXPECT_EQ(t.exitCode(), 0);
    EXPECT_EQ(t.output.find("200~"), std::string::npos) << "the markers are never echoed";
    EXPECT_EQ(count(t.output, "\x1b[?2004h"), 1u);
    EXPECT_NE(t.output.rfind("\x1b[?2004l"), std::string::npos) << "given back at the end";
}

TEST(Field, AKeyReadTakesAPasteAsItsCharactersAndNeverTurnsPastesOn) {
    Terminal t(80, 25, "xterm-256color", keysUntilQ);
    ASSERT_TRUE(t.readUntil("ready"));
    ASSERT_TRUE(t.waitRaw());
    t.send(std::string(kStart) + "a\r\rb" + kEnd + "q");
    EXPECT_EQ(t.exitCode(), 0);
    EXPECT_NE(t.output.find("[1E61]\r\n[1C0D]\r\n[1C0D]\r\n[3062]\r\n[1071]"), std::string::npos) << t.output;
    EXPECT_EQ(t.output.find("2004"), std::string::npos) << "a program that reads only keys leaves pastes as they were";
    EXPECT_NE(t.output.find("\x1b[?1h"), std::string::npos) << "the cursor keys' part of xterm's smkx";
    EXPECT_GT(t.output.rfind("\x1b[?1l"), t.output.find("[1071]")) << "and of its rmkx at the end";
    EXPECT_EQ(t.output.find("\x1b="), std::string::npos) << "the numeric keypad left as its NumLock says";
}

// The cursor keys' part of the keypad's transmit mode (smkx without ESC =,
// rmkx without ESC >): the numeric keypad stays in its numeric mode, where it
// sends what its NumLock says.
TEST(Field, TheKeypadsTransmitModeIsTheTerminfoEntrysCursorKeysPart) {
    struct Entry {
        const char* term;
        const char* on;    // smkx without ESC =, "" where nothing is left
        const char* off;
    } entries[] = {{"st-256color", "\x1b[?1h", "\x1b[?1l"}, {"xterm-256color", "\x1b[?1h", "\x1b[?1l"},
                   {"rxvt-unicode-256color", "", ""}, {"kitty", "\x1b[?1h", "\x1b[?1l"}, {"linux", "", ""},
                   {"no-such-terminal", "", ""}};
    for (auto& e : entries) {
        Terminal t(80, 25, e.term, keysUntilQ);
        ASSERT_TRUE(t.readUntil("ready")) << e.term;
        ASSERT_TRUE(t.waitRaw()) << e.term;
        // st, once in the transmit mode, sends Insert and Delete as ESC [ 2 ~
        // and ESC [ 3 ~; before, as ESC [ 4 h and ESC [ P: both read right.
        t.send("\x1b[2~\x1b[3~q");
        EXPECT_EQ(t.exitCode(), 0) << e.term;
        EXPECT_NE(t.output.find("[5200]\r\n[5300]\r\n[1071]"), std::string::npos) << e.term << t.output;
        if (*e.on) {
            EXPECT_EQ(count(t.output, e.on), 1u) << e.term;
            EXPECT_GT(t.output.rfind(e.off), t.output.find("[1071]")) << e.term;
        } else {
            EXPECT_EQ(t.output.find("\x1b[?1h"), std::string::npos) << e.term;
        }
        EXPECT_EQ(t.output.find("\x1b="), std::string::npos) << e.term << ": the keypad's application mode";
        EXPECT_EQ(t.output.find("\x1b>"), std::string::npos) << e.term;
    }
}

// Stopped in the middle of an answer and continued, the prompt and what was
// typed after it come back on the cursor's line, as a shell's line editor shows them.
TEST(Field, AStopInTheMiddleOfAnAnswerShowsTheAnswerAgain) {
    Terminal t(80, 25, "xterm-256color", [] {
        pf::conWrite("Year? \xAF ");
        say(pf::conReadLine().view());
        pf::conWrite("Erase panel? ");
        say(pf::hexStr(pf::conReadKeyWord(), 4).view());
    });
    ASSERT_TRUE(t.readUntil("\x1b[?2004h"));
    t.send("20");
    ASSERT_TRUE(t.readUntil("Year? \xC2\xBB \x1b[?1h\x1b[?2004h" "20"));
    for (int stop = 0; stop < 2; ++stop) {
        std::size_t before = t.output.size();
        ::kill(t.pid(), SIGTSTP);
        ASSERT_TRUE(t.waitState('T'));
        EXPECT_FALSE(t.raw()) << "the terminal given back while stopped";
        ASSERT_TRUE(t.readUntil([&](const std::string& out) {
            return out.find("\x1b[?1l\x1b[?2004l", before) != std::string::npos;
        })) << "the keypad's mode and bracketed paste given back while stopped";
        before = t.output.size();
        ::kill(t.pid(), SIGCONT);
        ASSERT_TRUE(t.waitRaw());
        ASSERT_TRUE(t.readUntil([&](const std::string& out) {
            return out.find("\rYear? \xC2\xBB 20", before) != std::string::npos;
        })) << t.output.substr(before);
        EXPECT_NE(t.output.find("\x1b[?1h\x1b[?2004h", before), std::string::npos) << "the modes taken again";
    }
    t.send("2\x7f" "24\r");
    ASSERT_TRUE(t.readUntil("[2024]")) << t.output;
    ASSERT_TRUE(t.readUntil("Erase panel? "));
    ASSERT_TRUE(t.waitReading()) << "the key read begun before the stop";
    std::size_t before = t.output.size();
    ::kill(t.pid(), SIGTSTP);
    ASSERT_TRUE(t.waitState('T'));
    ::kill(t.pid(), SIGCONT);
    ASSERT_TRUE(t.waitRaw());
    ASSERT_TRUE(t.readUntil([&](const std::string& out) {
        return out.find("\rErase panel? ", before) != std::string::npos;
    })) << "a question answered by a key comes back too: " << t.output.substr(before);
    t.send("t");
    EXPECT_EQ(t.exitCode(), 0);
    EXPECT_NE(t.output.find("[1474]"), std::string::npos);
}

// Under LANG=C the terminal gets ASCII: frames through its line-drawing set
// where terminfo names one, ASCII stand-ins where not. Bytes above 0x7F are
// no characters of that set: what a UTF-8 terminal sends for them is read as UTF-8.
TEST(Field, InAnAsciiLocaleTheTerminalGetsAscii) {
    struct Entry {
        const char* term;
        const char* frame;   // what "═══" becomes
    } entries[] = {{"xterm-256color", "\x1b(0qqq\x1b(B"}, {"linux", "\x1b)0\x0eqqq\x0f"}, {"dumb", "---"}};
    for (auto& e : entries) {
        Terminal t(80, 25, e.term, [] {
            pf::conWrite("Say \xAF \xCD\xCD\xCD \x82t\x82 ");
            say(pf::conReadLine().view());
        }, "C");
        ASSERT_TRUE(t.readUntil("Say ")) << e.term;
        ASSERT_TRUE(t.waitRaw());
        t.send("\xc3\xa9" "a\r");
        EXPECT_EQ(t.exitCode(), 0) << e.term;
        EXPECT_NE(t.output.find(std::string("Say > ") + e.frame + " ete "), std::string::npos) << e.term << ": " << t.output;
        EXPECT_NE(t.output.find("[ea]"), std::string::npos) << e.term << ": " << t.output;
        for (unsigned char c : t.output) EXPECT_LT(c, 0x80) << e.term;
    }
}

// Standard output on the same terminal follows the locale too: a report
// written there reads as the console's text does.
TEST(Field, AReportWrittenToTheTerminalFollowsTheLocale) {
    Terminal t(80, 25, "xterm-256color", [] {
        ::dup2(pf::internal::consoleOutput(), 1);
        pf::TextFile out;
        pf::openReportOutput(out);
        pf::WriteLn(out, "Report \xAF \xCD\x82");
        pf::Close(out);
        pf::conWriteLn("done");
    }, "C");
    EXPECT_EQ(t.exitCode(), 0);
    EXPECT_NE(t.output.find("Report > \x1b(0q\x1b(Be"), std::string::npos) << t.output;
}

}  // namespace
