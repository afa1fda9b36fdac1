// The editing line on a real terminal (pty_child.h): a table of typed
// keys and what they leave, the field's picture as it scrolls, the history,
// the refresh while no key comes, and the ways the line ends.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include <textmodes/platform/terminal/editline.h>
#include <textmodes/platform/terminal/events.h>
#include <textmodes/platform/terminal/screen.h>
#include <textmodes/platform/private/testing.h>
#include "unit/terminal/console/pty_child.h"
#include "unit/terminal/screen/vt_model.h"

namespace {

using console_test::modelUntil;
using console_test::Terminal;

using namespace console_test::key_bytes;

// Joins key sequences and plain text into the one string that is sent, so that a case reads as the
// keys in the order they are typed.
std::string keys(std::initializer_list<std::string_view> parts) {
    std::string s;
    for (auto p : parts) s += p;
    return s;
}

// Used on both sides of the comparison, by the child for what it got and by the test for what it
// expects. Without a default, a compiler that warns about unhandled enumerators points here when
// an end is added.
const char* endName(pf::EditEnd e) {
    switch (e) {
        case pf::EditEnd::Enter: return "Enter";
        case pf::EditEnd::Esc: return "Esc";
        case pf::EditEnd::EndOfInput: return "EndOfInput";
        case pf::EditEnd::CtrlC: return "CtrlC";
    }
    return "?";
}

// A history of three lines, newest last.
const std::vector<std::string> kHistory = {"first", "second", "third"};
// back counts from 0, the newest: 0 gives index 3 - 1 - 0 = 2, "third", and 2 gives "first". From
// 3 on it returns false and leaves text alone, which is how the line learns that there is nothing
// older.
bool historyLine(void*, int back, ShortString& text) {
    if (back >= static_cast<int>(kHistory.size())) return false;
    text = ShortString(kHistory[kHistory.size() - 1 - static_cast<std::size_t>(back)]);
    return true;
}
// historyLine ignores its pointer argument, so null will do.
const pf::EditHistory kHistoryOfThree{historyLine, nullptr};

// One row of the table below. The last two members have defaults, so a row names them only where
// it needs a shorter limit or the history.
struct Case {
    const char* name;
    const char* initial;
    std::string typed;     // sent once the line waits for keys
    const char* text;      // the text afterwards
    pf::EditEnd end;
    // Goes into the field as a std::uint8_t, so 255 is the largest value a case can ask for.
    int maxLength = 255;
    bool history = false;
};

// Runs the editing line in a child on a terminal; what it left comes back
// through a pipe as "<end>|<text>".
std::string edit(const Case& c, bool ctrlCKey = true) {
    // Made before the terminal, so that the child inherits both ends. The text needs a way of its
    // own because the terminal's output is the drawn screen.
    int pipeFds[2];
    if (::pipe(pipeFds) != 0) return "no pipe";
    Terminal t(80, 25, "xterm-256color", [&] {
        ::close(pipeFds[0]);
        // With true a typed Ctrl-C ends the line as EditEnd::CtrlC; with false it ends the
        // program, and nothing after conEditLine runs.
        pf::conCtrlCKey(ctrlCKey);
        pf::EditField f;
        f.row = 5;
        f.col = 3;
        f.width = 20;
        f.attr = 0x1E;
        f.maxLength = static_cast<std::uint8_t>(c.maxLength);
        f.history = c.history ? &kHistoryOfThree : nullptr;
        ShortString text(c.initial);
        pf::EditEnd e = pf::conEditLine(text, f);
        // The end goes along with the text, since cases such as Esc and Enter could leave the same
        // text.
        std::string out = std::string(endName(e)) + "|" + text.str();
        if (::write(pipeFds[1], out.data(), out.size()) < 0) pf::halt(2);
    });
    ::close(pipeFds[1]);
    // Keys sent before the terminal is raw would go through its line handling: CR could turn into
    // LF, and \x03 would be a signal and not a byte.
    if (!t.waitRaw()) return "never raw";
    t.send(c.typed);
    // The child can end before its result is read, because the few hundred bytes at most fit into
    // the pipe.
    int code = t.exitCode();
    std::string got;
    char buf[512];
    // Ends when read gives 0, which happens only once every writing end is closed. That is why the
    // parent closes its own copy after starting the child; otherwise this would wait for ever.
    for (ssize_t n; (n = ::read(pipeFds[0], buf, sizeof buf)) > 0;) got.append(buf, static_cast<std::size_t>(n));
    ::close(pipeFds[0]);
    // Added only for a failure, so a child that wrote the right text but ended badly does not
    // match its case.
    if (code != 0) got += " exit " + std::to_string(code);
    return got;
}

using pf::EditEnd;

// Where a letter after an escape is a hex digit the literal is split: "\x04" "b" is two bytes,
// "\x04b" would be one. The word moves can be followed in "one two  three": Ctrl-Left goes to the
// start of "three" and X is typed; the next one only goes back before that X, so it takes another
// to reach "two", where Y is typed. In the history row with "mys", what was typed is kept while
// older lines show, and a second Down changes nothing more.
const Case kCases[] = {
    {"typing", "", "abc\r", "abc", EditEnd::Enter},
    {"an initial text to add to", "to", "do\r", "todo", EditEnd::Enter},
    {"a LF ends it too", "x", "y\n", "xy", EditEnd::Enter},
    {"left and insert", "ac", keys({kLeft, "b\r"}), "abc", EditEnd::Enter},
    {"left at the start stays", "ab", keys({kHome, kLeft, kLeft, "x\r"}), "xab", EditEnd::Enter},
    {"right at the end stays", "ab", keys({kRight, "c\r"}), "abc", EditEnd::Enter},
    {"home and end", "bc", keys({kHome, "a", kEnd, "d\r"}), "abcd", EditEnd::Enter},
    {"backspace", "abc", "\x7f\x7f" "X\r", "aX", EditEnd::Enter},
    {"backspace at the start", "abc", keys({kHome, "\x7f\r"}), "abc", EditEnd::Enter},
    {"delete under the cursor", "abc", keys({kHome, kDel, "\r"}), "bc", EditEnd::Enter},
    {"delete at the end", "abc", keys({kDel, "\r"}), "abc", EditEnd::Enter},
    {"ctrl-left by words", "one two  three", keys({kCtrlLeft, "X", kCtrlLeft, kCtrlLeft, "Y\r"}), "one Ytwo  Xthree",
     EditEnd::Enter},
    {"ctrl-right by words", "one two  three", keys({kHome, kCtrlRight, "X", kCtrlRight, "Y", kCtrlRight, "Z\r"}),
     "one Xtwo  Ythree" "Z", EditEnd::Enter},
    {"ctrl-u takes what is before the cursor", "hello world", keys({kCtrlLeft, "\x15\r"}), "world", EditEnd::Enter},
    {"ctrl-k takes the rest", "hello world", keys({kCtrlLeft, "\x0b\r"}), "hello ", EditEnd::Enter},
    {"insert toggles overwrite", "abcd", keys({kHome, kIns, "XY", kIns, "Z\r"}), "XYZcd", EditEnd::Enter},
    {"overwrite at the end appends", "ab", keys({kIns, "cd\r"}), "abcd", EditEnd::Enter},
    {"the maximum length", "", "abcdefg\r", "abcde", EditEnd::Enter, 5},
    {"an initial text cut at the maximum", "abcdefg", "\r", "abc", EditEnd::Enter, 3},
    {"overwrite within the maximum", "abc", keys({kHome, kIns, "XYZW\r"}), "XYZ", EditEnd::Enter, 3},
    {"code page 437 characters typed in UTF-8; one it lacks is ?", "", "caf\xC3\xA9 \xE2\x82\xAC\r", "caf\x82 ?", EditEnd::Enter},
    {"esc gives the text back", "keep", "xyz\x1b", "keep", EditEnd::Esc},
    {"ctrl-c", "half", " typed\x03", "half typed", EditEnd::CtrlC},
    {"ctrl-d on an empty line", "", "\x04", "", EditEnd::EndOfInput},
    {"ctrl-d with text is no key", "a", "\x04" "b\r", "ab", EditEnd::Enter},
    {"up takes the newest", "", keys({kUp, "\r"}), "third", EditEnd::Enter, 255, true},
    {"up past the oldest stays", "", keys({kUp, kUp, kUp, kUp, kUp, "\r"}), "first", EditEnd::Enter, 255, true},
    {"down comes back to what was typed", "my", keys({"s", kUp, kUp, kDown, kDown, "!\r"}), "mys!", EditEnd::Enter, 255,
     true},
    {"a history line edited", "", keys({kUp, kUp, kHome, "2", "\r"}), "2second", EditEnd::Enter, 255, true},
    {"no history: up does nothing", "x", keys({kUp, "\r"}), "x", EditEnd::Enter},
};

// Each case has its own child and terminal, so insert mode, history position and unread keys
// cannot pass from one row to the next.
TEST(EditLine, EachCaseOfTheTableLeavesItsTextAndEnd) {
    for (const Case& c : kCases) {
        std::string expected = std::string(endName(c.end)) + "|" + c.text;
        EXPECT_EQ(edit(c), expected) << c.name;
    }
}

TEST(EditLine, TheEndOfInputEndsTheLineWithWhatWasTyped) {
    // A test's keys (conScriptKeys) end as redirected input ends; a terminal
    // that hangs up ends the program instead (exit code 129), as every read does.
    Terminal t(80, 25, "xterm-256color", [] {
        // Called in the child before the line starts; after the last of these three characters the
        // line finds the end of its input, with no Enter.
        pf::testing::conScriptKeys("far");
        ShortString text("so");
        pf::EditEnd e = pf::conEditLine(text, pf::EditField{});
        // The exit code carries the result, so no pipe is needed: 0 only if the end is right and
        // the initial text was kept with the typed text behind it.
        pf::halt(e == pf::EditEnd::EndOfInput && text.view() == "sofar" ? 0 : 1);
    });
    EXPECT_EQ(t.exitCode(), 0);
}

TEST(EditLine, AHangUpEndsTheProgramAsInEveryRead) {
    Terminal t(80, 25, "xterm-256color", [] {
        ShortString text("so");
        pf::conEditLine(text, pf::EditField{});
        // Reached only if the line returns to its caller, and then the code is 1 and not the
        // expected 129.
        pf::halt(1);
    });
    ASSERT_TRUE(t.waitRaw());
    t.send("far");
    vt::Model m(80, 25);
    // "so" and "far" fill columns 1 to 5, so an 'r' in column 5 shows that the typed keys were
    // taken in and the line waits for more when the terminal hangs up.
    ASSERT_TRUE(modelUntil(t, m, [](const vt::Model& v) { return v.at(5, 1).ch == U'r'; }));
    t.hangUp();
    // 128 plus 1, the number of SIGHUP.
    EXPECT_EQ(t.exitCode(), 129);
}

TEST(EditLine, OneLineEndOfCrLfEndsOneLineAndTheNextLineGoesOnAfterIt) {
    int pipeFds[2];
    ASSERT_EQ(::pipe(pipeFds), 0);
    Terminal t(80, 25, "xterm-256color", [&] {
        ::close(pipeFds[0]);
        std::string out;
        // All the keys arrive in one burst, so what one call leaves unread must still be there for
        // the next. The LF after the first CR must not count as an empty line, and after three
        // lines "ef" remains unread.
        for (int i = 0; i < 3; ++i) {
            ShortString text;
            pf::conEditLine(text, pf::EditField{});
            out += "[" + text.str() + "]";
        }
        if (::write(pipeFds[1], out.data(), out.size()) < 0) pf::halt(2);
    });
    ::close(pipeFds[1]);
    ASSERT_TRUE(t.waitRaw());
    t.send("ab\r\ncd\n\nef\r");   // CR LF one line end; a LF alone too, so LF LF gives an empty line
    EXPECT_EQ(t.exitCode(), 0);
    char buf[64];
    // One read is enough: the child wrote its short result with a single write and has ended.
    ssize_t n = ::read(pipeFds[0], buf, sizeof buf);
    ::close(pipeFds[0]);
    EXPECT_EQ(std::string(buf, n > 0 ? static_cast<std::size_t>(n) : 0), "[ab][cd][]");
}

TEST(EditLine, APasteIsTextItsLineEndsEndOneLineEachAndItsControlCodesAreNoCommands) {
    int pipeFds[2];
    ASSERT_EQ(::pipe(pipeFds), 0);
    Terminal t(80, 25, "xterm-256color", [&] {
        ::close(pipeFds[0]);
        // A Ctrl-C taken as a command would now show as "CtrlC" in the result and end that line
        // early, so the expected "Enter two" proves that the pasted one was not.
        pf::conCtrlCKey(true);
        std::string out;
        // The paste gives the first two lines and the typed keys the third. The CR that closes the
        // paste ends "two" and must leave nothing behind that would end the third line at once.
        for (int i = 0; i < 3; ++i) {
            ShortString text;
            pf::EditEnd e = pf::conEditLine(text, pf::EditField{});
            out += std::string("[") + endName(e) + " " + text.str() + "]";
        }
        if (::write(pipeFds[1], out.data(), out.size()) < 0) pf::halt(2);
    });
    ::close(pipeFds[1]);
    // Waiting for this sequence also makes sure that the paste arrives while the line is already
    // being edited.
    ASSERT_TRUE(t.readUntil("\x1b[?2004h")) << "bracketed paste on while the line is edited";
    // A terminal turns a pasted LF into CR: CR CR is one line end inside a paste.
    // Ctrl-U, Esc and Ctrl-C pasted are text's control codes: no commands.
    t.send("\x1b[200~one\r\rtw\x15o\x03\r\x1b[201~");
    // Ctrl-U takes the x away, so only the y is left; in the paste the same byte was dropped and
    // "tw" stayed.
    t.send("x\x15y\r");   // typed: Ctrl-U is a command again
    EXPECT_EQ(t.exitCode(), 0);
    char buf[128];
    ssize_t n = ::read(pipeFds[0], buf, sizeof buf);
    ::close(pipeFds[0]);
    EXPECT_EQ(std::string(buf, n > 0 ? static_cast<std::size_t>(n) : 0), "[Enter one][Enter two][Enter y]");
}

TEST(EditLine, CtrlCBreaksTheProgramOffUnlessTheProgramMadeItAKey) {
    // Only the initial text and the typed keys matter here; edit does not look at the expected
    // text and end.
    Case c{"ctrl-c", "half", " typed\x03", "", EditEnd::CtrlC};
    // 128 plus 2, the number of SIGINT. Nothing stands before it because the program ended before
    // it could write to the pipe.
    EXPECT_EQ(edit(c, false), " exit 130");
}

TEST(EditLine, TheFieldShowsWhatFitsScrollsToKeepTheCursorInViewAndIsCutAtTheWindowsEdge) {
    Terminal t(40, 10, "xterm-256color", [] {
        pf::WindowRec* w = pf::MakeWindow(5, 2, 24, 6, false, true, false, 0x07, 0x07, 0x07, "");
        pf::DisplayWindow(w);
        pf::EditField f;
        // Row and column count inside the window: 5 + 3 - 1 is screen column 7 and 2 + 2 - 1 is
        // screen row 3, which is where the checks below look.
        f.row = 2;
        f.col = 3;
        f.width = 8;
        f.attr = 0x1E;
        ShortString text("abcdefghijkl");
        pf::conEditLine(text, f);
        f.width = 0;   // to the window's right edge: columns 7 to 24
        text = "x";
        pf::conEditLine(text, f);
    });
    vt::Model m(40, 10);
    // Reads row 3 of whatever the model holds at the time of the call, so the same function serves
    // as the condition and as the failure message.
    auto row = [&](int from, int to) {
        std::string s;
        for (int x = from; x <= to; ++x) s += static_cast<char>(m.at(x, 3).ch);
        return s;
    };
    // The cursor after the last of 12 characters in a field of 8: the last 7 shown, then the cursor's cell.
    ASSERT_TRUE(modelUntil(t, m, [&](const vt::Model&) { return row(7, 14) == "fghijkl "; })) << row(1, 40);
    EXPECT_EQ(m.at(7, 3).attr, 0x1E);
    EXPECT_EQ(m.at(15, 3).ch, U' ');
    EXPECT_EQ(m.at(15, 3).attr, 0x07) << "nothing drawn past the field";
    // Seven characters from column 7 put the cursor in column 14, the field's last cell.
    EXPECT_EQ(m.x(), 14);
    ASSERT_TRUE(t.waitRaw());
    t.send(kHome);
    ASSERT_TRUE(modelUntil(t, m, [&](const vt::Model&) { return row(7, 14) == "abcdefgh"; })) << row(1, 40);
    EXPECT_EQ(m.x(), 7);
    t.send(keys({kCtrlRight, kCtrlRight}));   // one word: to its end, past the field's right edge
    ASSERT_TRUE(modelUntil(t, m, [&](const vt::Model&) { return row(7, 14) == "fghijkl "; })) << row(1, 40);
    t.send("\r");
    // The first field had a 'g' in column 8, so a blank there with the cursor on it means that the
    // second line is up, and the digits will go to that one.
    ASSERT_TRUE(modelUntil(t, m, [&](const vt::Model& v) { return v.at(8, 3).ch == U' ' && v.x() == 8; }));
    t.send("123456789012345678901");
    // With the "x" the text has 22 characters. The field has 18 cells, 7 to 24, and the cursor
    // needs one, so the last 17 are shown, from the first 5 on.
    ASSERT_TRUE(modelUntil(t, m, [&](const vt::Model&) { return row(7, 24) == "56789012345678901 "; })) << row(1, 40);
    EXPECT_EQ(m.at(25, 3).attr, 0x07) << "cut at the window's right edge";
    EXPECT_EQ(m.x(), 24);
    t.send("\r");
    EXPECT_EQ(t.exitCode(), 0);
}

TEST(EditLine, AShrinkingTextScrollsBackSoTheFieldNeverShowsBlanksWhereTextIs) {
    Terminal t(40, 10, "xterm-256color", [] {
        pf::EditField f;
        f.row = 2;
        f.col = 1;
        f.width = 2;
        f.attr = 0x1E;
        // Two characters and the cursor's cell need three cells and the field has two, so it
        // starts scrolled by one and shows the second A.
        ShortString text("AA");
        pf::conEditLine(text, f);
        f.width = 4;
        text = "abcdefgh";
        pf::conEditLine(text, f);
    });
    vt::Model m(40, 10);
    auto field = [&](int width) {
        std::string s;
        for (int x = 1; x <= width; ++x) s += static_cast<char>(m.at(x, 2).ch);
        return s;
    };
    ASSERT_TRUE(modelUntil(t, m, [&](const vt::Model&) { return field(2) == "A " && m.x() == 2; })) << field(2);
    ASSERT_TRUE(t.waitRaw());
    t.send("\x7f");   // the text is "A": all of it in view, the cursor after it
    // This is the same picture as before the key, since "AA" scrolled by one and "A" unscrolled
    // look alike. The next Backspace tells them apart: it must leave an empty field with the
    // cursor in column 1.
    ASSERT_TRUE(modelUntil(t, m, [&](const vt::Model& v) { return field(2) == "A " && v.x() == 2 && v.at(1, 2).ch == U'A'; }))
        << field(2);
    t.send("\x7f");
    ASSERT_TRUE(modelUntil(t, m, [&](const vt::Model& v) { return field(2) == "  " && v.x() == 1; })) << field(2);
    t.send("\r");
    // Of "abcdefgh" the last three characters and the cursor's cell fill the four cells.
    ASSERT_TRUE(modelUntil(t, m, [&](const vt::Model& v) { return field(4) == "fgh " && v.x() == 4; })) << field(4);
    t.send("\x7f\x7f\x7f");   // "abcde": its last three and the cursor's cell
    ASSERT_TRUE(modelUntil(t, m, [&](const vt::Model& v) { return field(4) == "cde " && v.x() == 4; })) << field(4);
    t.send(keys({kHome, kDel, kDel, kDel, kEnd}));   // "de": all of it from the field's start
    // The two characters and the cursor's cell need only three of the four cells, so the view must
    // begin at the start of the text and the spare cell is blank at the right.
    ASSERT_TRUE(modelUntil(t, m, [&](const vt::Model& v) { return field(4) == "de  " && v.x() == 3; })) << field(4);
    t.send("\r");
    EXPECT_EQ(t.exitCode(), 0);
}

TEST(EditLine, AfterAResizeTheFieldGoesWhereTheProgramMovesItWithItsTextAndCursor) {
    Terminal t(40, 10, "xterm-256color", [] {
        // Lets the screen take the terminal's new size, which the callback below reads from
        // screenHeight.
        pf::screenFollows(true);
        pf::writeAt("Add:", 10, 1, 0x07);
        pf::EditField f;
        f.row = 10;   // the bottom row
        f.col = 6;
        f.width = 20;
        f.attr = 0x1E;
        // The field comes by reference, so what is set here is where the line is drawn next. A
        // call without a resize changes nothing.
        f.refreshField = [](void*, pf::EditField& field, bool resized) {
            if (!resized) return;
            // The old label and field are wiped first, since the new label is longer and the field
            // starts in another column.
            pf::clrScr();
            field.row = pf::screenHeight();   // the bottom row of the new size
            field.col = 8;
            pf::writeAt("Added:", field.row, 1, 0x07);
        };
        ShortString text;
        pf::EditEnd end = pf::conEditLine(text, f);
        pf::halt(end == pf::EditEnd::Enter && text.view() == "milk and eggs" ? 0 : 1);
    });
    vt::Model m(40, 10);
    // The field's colour in column 6 of the bottom row shows that the line is drawn before any key
    // is sent.
    ASSERT_TRUE(modelUntil(t, m, [](const vt::Model& v) { return v.at(6, 10).attr == 0x1E; }));
    ASSERT_TRUE(t.waitRaw());
    t.send("milk");
    ASSERT_TRUE(modelUntil(t, m, [](const vt::Model& v) { return v.at(9, 10).ch == U'k' && v.x() == 10; }));
    // What was sent up to here was drawn for 40 by 10 and would put text in the wrong places of
    // the smaller model, which is therefore fed from this point on.
    std::size_t mark = t.output.size();
    t.resize(40, 6);
    vt::Model small(40, 6);
    std::size_t fed = mark;
    // The condition gets the whole output each time; fed remembers how far the model has read, so
    // no byte is applied twice.
    ASSERT_TRUE(t.readUntil([&](const std::string& out) {
        small.feed(std::string_view(out).substr(fed));
        fed = out.size();
        // "milk" now fills columns 8 to 11 and the cursor stands behind it in 12, on row 6, the
        // new bottom row.
        return small.at(8, 6).ch == U'm' && small.at(11, 6).ch == U'k' && small.x() == 12 && small.y() == 6;
    })) << "the field, its text and the cursor on the new bottom row";
    EXPECT_EQ(small.at(1, 6).ch, U'A');
    EXPECT_EQ(small.at(8, 6).attr, 0x1E);
    // Typed after the move and checked by the child as "milk and eggs": the text and the cursor
    // have to survive the resize.
    t.send(" and eggs\r");
    EXPECT_EQ(t.exitCode(), 0);
}

TEST(EditLine, TheRefreshRunsWhileNoKeyComesAndTheLineGoesOnAfterIt) {
    Terminal t(80, 25, "xterm-256color", [] {
        // Static, so that the callback, which captures nothing, and the check after the line can
        // both reach it.
        static int ticks = 0;
        pf::EditField f;
        f.row = 3;
        f.refreshMs = 20;
        f.refresh = [](void*, bool) {
            ++ticks;
            // Drawn in row 1, away from the field in row 3, so that the line's own drawing and the
            // callback's do not overlap.
            pf::writeAt((ShortString("tick ") + std::to_string(ticks)).view(), 1, 60, 0x70);
        };
        ShortString text;
        pf::conEditLine(text, f);
        // The exit code is 0 only if the refresh ran at least three times and the typed text came
        // through whole between its calls.
        pf::halt(text.view() == "ok" && ticks >= 3 ? 0 : 1);
    });
    vt::Model m(80, 25);
    // "tick " takes columns 60 to 64, so the count stands in 65. No key is sent before the third
    // tick, which shows that the refresh does not depend on input.
    ASSERT_TRUE(modelUntil(t, m, [](const vt::Model& v) { return v.at(65, 1).ch == U'3'; }));
    t.send("ok\r");
    EXPECT_EQ(t.exitCode(), 0);
}

}  // namespace
