// The editing line on a real terminal (a pseudo-terminal, pty_child.h), keys
// sent as a terminal sends them when a user types: é, 日, 🙂, a ZWJ family, a
// flag, e with a combining accent, edited by whole clusters; the words, the
// limit, overwrite, history, Esc and Ctrl-C; a paste of several lines; the
// tick; and a resize where the program moves the field.
#include <gtest/gtest.h>
#include <unistd.h>

#include <optional>
#include <string>
#include <vector>

#include <textmodes/platform/terminal/canvas.h>
#include <textmodes/platform/terminal/input.h>
#include <textmodes/platform/terminal/lineedit.h>
#include <textmodes/platform/runtime/runtime.h>
#include "unit/terminal/console/pty_child.h"

namespace {

using console_test::Terminal;
using tmx::EditResult;

using namespace console_test::key_bytes;
constexpr const char* kBackspace = "\x7f";

constexpr const char* kE = "\xC3\xA9";                                   // é
constexpr const char* kSun = "\xE6\x97\xA5";                             // 日
constexpr const char* kBook = "\xE6\x9C\xAC";                            // 本
constexpr const char* kSmile = "\xF0\x9F\x99\x82";                       // 🙂
constexpr const char* kFamily = "\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x91\xA7";
constexpr const char* kFlag = "\xF0\x9F\x87\xAB\xF0\x9F\x87\xB7";         // 🇫🇷
constexpr const char* kAcute = "\xCC\x81";                               // a combining acute

std::string cat(std::initializer_list<std::string_view> parts) {
    std::string s;
    for (auto p : parts) s += p;
    return s;
}

// The characters of `n` cells of a row of the model terminal, from column x.
std::u32string text(const vt::Model& m, int y, int x, int n) {
    std::u32string s;
    for (int i = 0; i < n; ++i) s += m.at(x + i, y).ch;
    return s;
}

const char* resultName(EditResult r) {
    switch (r) {
        case EditResult::Enter: return "Enter";
        case EditResult::Esc: return "Esc";
        case EditResult::CtrlC: return "CtrlC";
        case EditResult::EndOfInput: return "EndOfInput";
    }
    return "?";
}

struct Case {
    const char* name;
    std::string initial;
    std::string typed;
    std::string text;   // afterwards
    EditResult result;
    std::size_t maxClusters = 0;
    bool history = false;
};

// What the child hands back through a pipe: "<result>|<text>", and after it
// "|paste:<text>" for a paste event left for the next read.
std::string runChild(const std::function<std::string()>& body, const std::function<void(Terminal&)>& drive) {
    int fds[2];
    if (::pipe(fds) != 0) return "no pipe";
    Terminal t(80, 25, "xterm-256color", [&] {
        ::close(fds[0]);
        const std::string out = body();
        if (::write(fds[1], out.data(), out.size()) < 0) pf::halt(2);
    });
    ::close(fds[1]);
    if (!t.waitRaw()) return "never raw";
    drive(t);
    const int code = t.exitCode();
    if (code < 0) {   // still running: the pipe would never end (the terminal ends the child)
        ::close(fds[0]);
        return "the line did not end";
    }
    std::string got;
    char buf[512];
    for (ssize_t n; (n = ::read(fds[0], buf, sizeof buf)) > 0;) got.append(buf, static_cast<std::size_t>(n));
    ::close(fds[0]);
    if (code != 0) got += " exit " + std::to_string(code);
    return got;
}

std::string edit(const Case& c) {
    return runChild(
        [&] {
            tmx::LineField f;
            f.row = 5;
            f.col = 3;
            f.width = 12;
            f.maxClusters = c.maxClusters;
            if (c.history) {
                f.history = [](int back) -> std::optional<std::string> {
                    const std::vector<std::string> lines = {cat({kSun, kBook}), "second", "first"};
                    if (back >= static_cast<int>(lines.size())) return std::nullopt;
                    return lines[static_cast<std::size_t>(back)];
                };
            }
            std::string text = c.initial;
            const EditResult r = tmx::editLine(text, f);
            return std::string(resultName(r)) + "|" + text;
        },
        [&](Terminal& t) { t.send(c.typed); });
}

const Case kCases[] = {
    {"typed text of every width", "", cat({"caf", kE, " ", kSun, kSmile, "\r"}), cat({"caf", kE, " ", kSun, kSmile}),
     EditResult::Enter},
    {"backspace takes a whole ZWJ family", "", cat({"ab", kFamily, kBackspace, "\r"}), "ab", EditResult::Enter},
    {"backspace takes a whole flag", "", cat({"x", kFlag, "y", kLeft, kBackspace, "\r"}), "xy", EditResult::Enter},
    {"delete takes e with its accent", cat({"e", kAcute, "z"}), cat({kHome, kDel, "\r"}), "z", EditResult::Enter},
    {"left steps over a family and a flag", cat({"a", kFamily, kFlag}), cat({kLeft, kLeft, "|\r"}),
     cat({"a|", kFamily, kFlag}), EditResult::Enter},
    {"an accent typed alone joins the letter", "", cat({"e", kAcute, kLeft, "[\r"}), cat({"[e", kAcute}),
     EditResult::Enter},
    {"ctrl-left stops at each ideograph and word", cat({kSun, kBook, " word"}), cat({kCtrlLeft, kCtrlLeft, "X\r"}),
     cat({kSun, "X", kBook, " word"}), EditResult::Enter},
    {"ctrl-right in Cyrillic", "\xD0\xB4\xD0\xB0 \xD0\xBD\xD0\xB5\xD1\x82", cat({kHome, kCtrlRight, "|\r"}),
     "\xD0\xB4\xD0\xB0 |\xD0\xBD\xD0\xB5\xD1\x82", EditResult::Enter},
    {"the limit counts clusters", "", cat({"ab", kFamily, "cd\r"}), cat({"ab", kFamily}), EditResult::Enter, 3},
    {"an initial text cut at the limit", cat({kFlag, kFlag, kFlag}), "\r", cat({kFlag, kFlag}), EditResult::Enter, 2},
    {"overwrite replaces a cluster", "abc", cat({kHome, kIns, kSun, kFlag, "\r"}), cat({kSun, kFlag, "c"}),
     EditResult::Enter},
    {"home, end, right", "bc", cat({kHome, "a", kEnd, "d", kRight, "\r"}), "abcd", EditResult::Enter},
    {"ctrl-u and ctrl-k", cat({"one ", kSun, " two"}), cat({kCtrlLeft, kCtrlLeft, "\x0b", kHome, kRight, "\x15", "\r"}),
     "ne ", EditResult::Enter},
    {"up and down through the history", "my", cat({kUp, kUp, kDown, kDown, "!\r"}), "my!", EditResult::Enter, 0, true},
    {"a history line edited", "", cat({kUp, kBackspace, "\r"}), kSun, EditResult::Enter, 0, true},
    {"esc gives the text back", "keep", cat({kSmile, "\x1b"}), "keep", EditResult::Esc},
    {"ctrl-c ends it with the text", "half", cat({kSmile, "\x03"}), cat({"half", kSmile}), EditResult::CtrlC},
    {"ctrl-d on an empty line", "", "\x04", "", EditResult::EndOfInput},
    {"control characters are no part of it", "", "a\tb\x01" "c\r", "abc", EditResult::Enter},
};

TEST(WiredLine, EachCaseOfTheTableLeavesItsTextAndResult) {
    for (const Case& c : kCases) EXPECT_EQ(edit(c), std::string(resultName(c.result)) + "|" + c.text) << c.name;
}

// A paste of several lines: the line ends at the first line end, the rest is
// the program's next event, a paste with the rest of the text.
TEST(WiredLine, APasteOfSeveralLinesEndsTheLineAndLeavesTheRest) {
    const std::string got = runChild(
        [] {
            tmx::LineField f;
            f.row = 3;
            std::string text = "to ";
            const EditResult r = tmx::editLine(text, f);
            const tmx::Event next = tmx::readEvent(0);
            return std::string(resultName(r)) + "|" + text + "|" +
                   (next.kind == tmx::EventKind::Paste ? "paste:" + next.text : "none");
        },
        [](Terminal& t) { t.send(cat({"\x1b[200~milk ", kSmile, "\reggs\r", kSun, "\r\x1b[201~"})); });
    EXPECT_EQ(got, cat({"Enter|to milk ", kSmile, "|paste:eggs\n", kSun, "\n"}));
}

// The tick comes while no key does: the program's clock goes on, and the
// line with it.
TEST(WiredLine, TheTickComesWhileTheLineWaits) {
    const std::string got = runChild(
        [] {
            tmx::LineField f;
            f.row = 2;
            f.col = 1;
            f.width = 20;
            f.tickMs = 20;
            int ticks = 0;
            f.onTick = [&](tmx::LineField&, bool resized) {
                if (!resized) tmx::put(1, 1, "tick " + std::to_string(++ticks), tmx::Style{});
            };
            std::string text;
            const EditResult r = tmx::editLine(text, f);
            return std::string(resultName(r)) + "|" + text + (ticks >= 3 ? "|ticked" : "|no ticks");
        },
        [](Terminal& t) {
            vt::Model m(80, 25);
            ASSERT_TRUE(console_test::modelUntil(t, m, [](const vt::Model& v) { return text(v, 1, 1, 6) == U"tick 3"; }));
            t.send("ok\r");
        });
    EXPECT_EQ(got, "Enter|ok|ticked");
}

// The terminal shrinks while the line is edited: the program moves the field
// in its callback, and the line is drawn there with its text and cursor.
TEST(WiredLine, AResizeMovesTheFieldWhereTheProgramSays) {
    const std::string got = runChild(
        [] {
            tmx::LineField f;
            f.row = 20;
            f.col = 5;
            f.width = 10;
            f.onTick = [](tmx::LineField& field, bool resized) {
                if (!resized) return;
                field.row = tmx::screenSize().rows;   // the bottom row of the new size
                field.col = 2;
                tmx::put(1, 1, "moved", tmx::Style{});
            };
            std::string text = "abc";
            const EditResult r = tmx::editLine(text, f);
            return std::string(resultName(r)) + "|" + text;
        },
        [](Terminal& t) {
            vt::Model m(80, 25);
            auto row = [&](int y, int x, int n) { return text(m, y, x, n); };
            t.send("d");
            ASSERT_TRUE(console_test::modelUntil(t, m, [&](const vt::Model&) { return row(20, 5, 4) == U"abcd"; }));
            t.resize(40, 8);
            ASSERT_TRUE(console_test::modelUntil(t, m, [&](const vt::Model&) {
                return row(1, 1, 5) == U"moved" && row(8, 2, 4) == U"abcd";
            }));
            t.send("e");   // typed where the cursor now is: after the text, on the new row
            ASSERT_TRUE(console_test::modelUntil(t, m, [&](const vt::Model&) { return row(8, 2, 5) == U"abcde"; }));
            t.send("\r");
        });
    EXPECT_EQ(got, "Enter|abcde");
}

}  // namespace

namespace {

// The field as the terminal shows it: one character a cell ('.' for the
// second half of a wide character, ' ' for a blank).
std::u32string shown(const vt::Model& m, int y, int x, int n) {
    std::u32string s;
    for (int i = 0; i < n; ++i) {
        const vt::Glyph g = m.at(x + i, y);
        s += g.width == 0 ? U'.' : g.ch == U'\0' ? U' ' : g.ch;
    }
    return s;
}

// The field scrolls by columns: a wide character cut at its left edge shows
// as a blank, and a text that shrinks scrolls back into the field.
TEST(WiredLine, TheFieldScrollsByColumnsOnTheScreen) {
    const std::string got = runChild(
        [] {
            tmx::LineField f;
            f.row = 3;
            f.col = 2;
            f.width = 4;
            std::string text;
            tmx::editLine(text, f);
            tmx::LineField two;
            two.row = 5;
            two.col = 2;
            two.width = 2;
            std::string ab = "AB";
            tmx::editLine(ab, two);
            return text + "|" + ab;
        },
        [](Terminal& t) {
            vt::Model m(80, 25);
            auto until = [&](int y, std::u32string want) {
                return console_test::modelUntil(t, m, [&](const vt::Model& v) { return shown(v, y, 2, 4) == want; });
            };
            t.send(cat({kSun, kBook, "\xE8\xAA\x9E"}));   // 日本語: 6 columns in 4, the cursor after them
            EXPECT_TRUE(until(3, U" \u8a9e. ")) << "half of \u672c cut off at the left";
            t.send(kHome);
            EXPECT_TRUE(until(3, U"\u65e5.\u672c."));
            t.send(cat({kEnd, kBackspace, kBackspace}));   // 日 left: back into the field
            EXPECT_TRUE(until(3, U"\u65e5.  "));
            t.send("\r");
            EXPECT_TRUE(console_test::modelUntil(t, m, [&](const vt::Model& v) { return shown(v, 5, 2, 2) == U"B "; }))
                << "a 2-cell field with AB shows B and the cursor";
            t.send(kBackspace);   // "A": the text scrolls back into view, never two blanks
            EXPECT_TRUE(console_test::modelUntil(t, m, [&](const vt::Model& v) { return shown(v, 5, 2, 2) == U"A "; }));
            t.send("\r");
        });
    EXPECT_EQ(got, cat({kSun, "|A"}));
}

}  // namespace

namespace {

// The end of input ends the line with what was typed.
TEST(WiredLine, TheEndOfInputEndsTheLineWithWhatWasTyped) {
    Terminal t(80, 25, "xterm-256color", [] {
        pf::testing::conScriptKeys("far \xE6\x97\xA5");
        std::string text = "so";
        tmx::LineField f;
        const EditResult r = tmx::editLine(text, f);
        pf::halt(r == EditResult::EndOfInput && text == "sofar \xE6\x97\xA5" ? 0 : 1);
    });
    EXPECT_EQ(t.exitCode(), 0);
}

}  // namespace

namespace {

// The program's own keys come first: a key it takes is no edit.
TEST(WiredLine, TheProgramsOwnKeysComeFirst) {
    const std::string got = runChild(
        [] {
            tmx::LineField f;
            int taken = 0;
            f.onEvent = [&](const tmx::Event& ev) {
                if (ev.kind == tmx::EventKind::Key && ev.text == "\xE6\x97\xA5") return ++taken, true;
                return false;
            };
            std::string text;
            const EditResult r = tmx::editLine(text, f);
            return std::string(resultName(r)) + "|" + text + "|" + std::to_string(taken);
        },
        [](Terminal& t) { t.send(cat({"a", kSun, "b", kSun, "\r"})); });
    EXPECT_EQ(got, "Enter|ab|2");
}

}  // namespace
