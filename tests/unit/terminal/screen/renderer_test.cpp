// The renderer's bytes read back through a model of a terminal: after every
// drawing the model shows exactly the screen's cells, whatever changed, in
// 16 and in 8 colours, on a terminal of the screen's size or a smaller one;
// wide characters, attached code points and styles of every kind; rows that
// line up on a terminal that draws some characters at other widths.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include <textmodes/platform/terminal/canvas.h>
#include <textmodes/platform/terminal/private/renderer.h>
#include <textmodes/platform/terminal/private/surface.h>
#include <textmodes/platform/text/cp437.h>
#include "unit/converter.h"
#include "unit/terminal/screen/headless.h"
#include "unit/terminal/screen/vt_model.h"

namespace {

using pf::Cell;
using pf::internal::Renderer;

using pf::internal::TextCell;

// A screen of cells as the console keeps them; classic cells are set as the
// classic routines write them.
struct Screen {
    int columns, rows;
    std::vector<TextCell> cells;
    std::vector<std::uint8_t> dirty;
    Screen(int c, int r) : columns(c), rows(r), cells(static_cast<std::size_t>(c) * r), dirty(r, 0) {}
    void set(int x, int y, Cell c) { set(x, y, pf::internal::classicCell(c.ch, c.attr)); }
    void set(int x, int y, const TextCell& c) {
        cells[static_cast<std::size_t>(y - 1) * columns + (x - 1)] = c;
        dirty[y - 1] = 1;
    }
};

// Every cell the terminal shows against the screen's cell there.
::testing::AssertionResult showsScreen(const vt::Model& m, const Screen& s) {
    std::string difference = vt::firstDifference(m, s.cells, s.columns, s.rows);
    if (!difference.empty()) return ::testing::AssertionFailure() << difference;
    return ::testing::AssertionSuccess();
}

void draw(Renderer& r, Screen& s, vt::Model& m, int cx = 1, int cy = 1, bool visible = false) {
    std::string out;
    pf::internal::renderCells(r, s.cells, s.dirty, cx, cy, visible, out);
    std::fill(s.dirty.begin(), s.dirty.end(), 0);
    m.feed(out);
}

TEST(Renderer, EveryRunOfChangesShowsExactlyTheCells) {
    for (bool sixteen : {true, false}) {
        SCOPED_TRACE(sixteen ? "16 colours" : "8 colours");
        std::mt19937 rng(sixteen ? 11 : 12);
        Screen s(80, 25);
        vt::Model m(80, 25);
        Renderer r;
        r.caps.sixteenColours = sixteen;
        std::string out;
        pf::internal::renderStart(r, 80, 25, 80, 25, out);
        m.feed(out);
        ASSERT_TRUE(m.mode(1049)) << "the alternate screen";
        for (int round = 0; round < 300; ++round) {
            // A few clusters of changes per round: short gaps, long gaps, the last column.
            int clusters = 1 + rng() % 6;
            for (int k = 0; k < clusters; ++k) {
                int y = 1 + rng() % 25, x = 1 + rng() % 80, n = 1 + rng() % 12;
                for (int i = 0; i < n && x <= 80; ++i, x += 1 + rng() % 3)
                    s.set(x, y, Cell{static_cast<std::uint8_t>(rng() % 256), static_cast<std::uint8_t>(rng() % 256)});
            }
            int cx = 1 + rng() % 80, cy = 1 + rng() % 25;
            bool visible = rng() % 2;
            draw(r, s, m, cx, cy, visible);
            ASSERT_TRUE(showsScreen(m, s)) << "round " << round;
            EXPECT_EQ(m.cursorVisible(), visible);
            if (visible) {
                EXPECT_EQ(m.x() * 100 + m.y(), cx * 100 + cy) << "round " << round;
            }
        }
    }
}

// Unchanged cells between two changes on the same row are written over in
// their own attributes, not in the one last set.
TEST(Renderer, CellsWrittenOverInAShortGapKeepTheirAttributes) {
    Screen s(20, 2);
    vt::Model m(20, 2);
    Renderer r;
    std::string out;
    pf::internal::renderStart(r, 20, 2, 20, 2, out);
    m.feed(out);
    for (int x = 1; x <= 6; ++x) s.set(x, 1, Cell{static_cast<std::uint8_t>('a' + x), static_cast<std::uint8_t>(0x10 * x + 1)});
    draw(r, s, m);
    ASSERT_TRUE(showsScreen(m, s));
    s.set(2, 1, Cell{'X', 0x4E});   // the cells 3 to 5 in between stay, each in its own attribute
    s.set(6, 1, Cell{'Y', 0x4E});
    out.clear();
    pf::internal::renderCells(r, s.cells, s.dirty, 1, 1, false, out);
    m.feed(out);
    EXPECT_EQ(out.find("\x1b[1;6H"), std::string::npos) << "the gap is written over, not moved across";
    EXPECT_TRUE(showsScreen(m, s));
}

TEST(Renderer, AnAttributeChangeSendsOnlyWhatChangedAndNeverMoreThanTheFullForm) {
    for (bool sixteen : {true, false})
        for (int from = -1; from < 256; ++from) {
            std::string start;
            pf::internal::sgrChange(start, -1, static_cast<std::uint8_t>(from < 0 ? 0 : from), sixteen);
            for (int to = 0; to < 256; ++to) {
                std::string full, change;
                pf::internal::sgrChange(full, -1, static_cast<std::uint8_t>(to), sixteen);
                pf::internal::sgrChange(change, from, static_cast<std::uint8_t>(to), sixteen);
                ASSERT_LE(change.size(), full.size()) << from << " to " << to;
                if (from == to) {
                    ASSERT_EQ(change, "") << to;
                }
                vt::Model m(2, 1);
                m.feed(from < 0 ? "\x1b[0;35;41;5m" : start);   // an unknown state: anything was set
                m.feed(change + "x");
                ASSERT_EQ(m.at(1, 1).attr, to) << (sixteen ? "16" : "8") << " colours, " << from << " to " << to
                                               << ": " << change.substr(1);
                ASSERT_EQ(m.errors, 0);
            }
        }
    std::string s;
    pf::internal::sgrChange(s, 0x17, 0x1F, true);
    EXPECT_EQ(s, "\x1b[97m") << "a foreground alone";
    s.clear();
    pf::internal::sgrChange(s, 0x17, 0x97, true);
    EXPECT_EQ(s, "\x1b[5m") << "blink alone";
}

TEST(Renderer, OnASmallerTerminalOnlyTheTopLeftPartIsDrawnAndGrowingBackShowsAll) {
    Screen s(80, 25);
    std::mt19937 rng(5);
    for (int y = 1; y <= 25; ++y)
        for (int x = 1; x <= 80; ++x)
            s.set(x, y, Cell{static_cast<std::uint8_t>('A' + rng() % 26), static_cast<std::uint8_t>(rng() % 128)});
    Renderer r;
    std::string out;
    pf::internal::renderStart(r, 80, 25, 80, 25, out);
    vt::Model first(80, 25);
    draw(r, s, first);
    for (auto [cols, rows] : {std::pair{60, 20}, {80, 25}, {26, 18}, {100, 40}}) {
        SCOPED_TRACE(std::to_string(cols) + "x" + std::to_string(rows));
        vt::Model m(cols, rows);
        for (int y = 1; y <= rows; ++y)   // what the terminal shows at its new size: anything
            m.feed("\x1b[" + std::to_string(y) + ";1HStopped junk");
        pf::internal::renderForget(r, cols, rows);
        draw(r, s, m, 70, 22, true);   // the cursor lies outside a 60 by 20 terminal there
        EXPECT_TRUE(showsScreen(m, s));
        EXPECT_EQ(m.cursorVisible(), cols >= 70 && rows >= 22);
        for (int y = 26; y <= rows; ++y)
            for (int x = 1; x <= cols; ++x) ASSERT_EQ(m.at(x, y).ch, U' ') << "nothing drawn below the screen";
        s.set(60, 20, Cell{'#', 0x4F});   // the last cell a 60 by 20 terminal shows: no wrap, no scroll
        s.set(61, 20, Cell{'#', 0x4F});
        draw(r, s, m);
        EXPECT_TRUE(showsScreen(m, s));
    }
}

TEST(Renderer, TerminalsWithoutAnAlternateScreenAreClearedInstead) {
    for (const char* name : {"linux", "linux-16color", "vt100", "vt102", "vt220", "vt52", "ansi", "con80x25", "cons25"})
        EXPECT_FALSE(pf::internal::alternateScreenFor(name)) << name;
    for (const char* name : {"xterm-256color", "tmux-256color", "screen", "rxvt-unicode-256color", "vte-256color",
                             "st-256color", "putty", "konsole", "foot", "alacritty"})
        EXPECT_TRUE(pf::internal::alternateScreenFor(name)) << name;
    Renderer r;
    r.alternateScreen = false;
    std::string out;
    pf::internal::renderStart(r, 80, 25, 80, 25, out);
    EXPECT_EQ(out.find("1049"), std::string::npos);
    std::string back = pf::internal::giveBackBytes(false, true);
    EXPECT_EQ(back.find("1049"), std::string::npos);
    EXPECT_NE(back.find("\x1b[2J\x1b[H"), std::string::npos) << "a clean screen, the cursor home";
    EXPECT_EQ(pf::internal::resumeBytes(false, false).find("1049"), std::string::npos);
    for (bool alt : {true, false}) {
        vt::Model m(10, 2);
        m.feed(pf::internal::resumeBytes(alt, true));
        EXPECT_TRUE(m.mode(1000) && m.mode(1006));
        EXPECT_EQ(m.mode(1049), alt);
        m.feed(pf::internal::giveBackBytes(alt, true));
        EXPECT_FALSE(m.mode(1000) || m.mode(1006) || m.mode(1049));
        EXPECT_TRUE(m.cursorVisible());
        EXPECT_EQ(m.errors, 0);
    }
}

// The headless screen's cells, written by the new routines, drawn again and
// again: the terminal shows them all, wide characters whole.
TEST(RendererText, WideAndCombinedCharactersInAnyStyleShowExactlyTheCells) {
    REQUIRE_HEADLESS();
    const char* pieces[] = {"ab", "\u65e5\u672c\u8a9e", "e\u0301", "\U0001F642", "\U0001F44D\U0001F3FD", "\uff21",
                            "\u2764\ufe0f", "\U0001F468\u200d\U0001F469", "\x1b[31m", "\xff", "\u2552\u2550"};
    for (int columns : {40, 41}) {
        SCOPED_TRACE(columns);
        pf::internal::surfaceUnlimited();
        pf::internal::surfaceResize(columns, 8);
        pf::internal::Surface& s = pf::internal::surface();
        std::mt19937 rng(static_cast<unsigned>(columns));
        for (int terminal : {columns, columns - 1, columns - 2, -columns}) {   // a wide character in the last column it shows
            const bool kitty = terminal < 0;   // keeps a wide character whose second half is written over
            terminal = kitty ? columns : terminal;
            SCOPED_TRACE(kitty ? "a terminal that keeps half-written wide characters" : std::to_string(terminal));
            Renderer r;
            r.caps.colors = 256;   // a terminal that shows every style as it is
            r.caps.rgb = true;
            r.caps.flags = 0x7F;
            vt::Model m(terminal, 8);
            m.keepsFirstHalf = kitty;
            std::string out;
            pf::internal::renderStart(r, columns, 8, terminal, 8, out);
            m.feed(out);
            std::fill(s.dirty.begin(), s.dirty.end(), 1);   // what the last terminal was shown
            for (int round = 0; round < 200; ++round) {
                for (int k = 1 + static_cast<int>(rng() % 5); k > 0; --k) {
                    std::string text;
                    for (int n = 1 + static_cast<int>(rng() % 4); n > 0; --n) text += pieces[rng() % std::size(pieces)];
                    tmx::Style style = rng() % 2 ? tmx::classicStyle(static_cast<std::uint8_t>(rng()))
                                                 : tmx::Style{tmx::indexedColor(static_cast<std::uint8_t>(rng())),
                                                              tmx::rgbColor(1, 2, 3), static_cast<std::uint8_t>(rng() & 0x7F)};
                    const int row = 1 + static_cast<int>(rng() % 8), col = 1 + static_cast<int>(rng() % columns);
                    if (rng() % 4) tmx::put(row, col, text, style);
                    else pf::writeAt(text, row, col, static_cast<std::uint8_t>(rng()));
                }
                out.clear();
                pf::internal::renderCells(r, s.cells, s.dirty, 1, 1, false, out);
                std::fill(s.dirty.begin(), s.dirty.end(), 0);
                m.feed(out);
                ASSERT_EQ(vt::firstDifference(m, s.cells, columns, 8), "") << "round " << round;
            }
        }
    }
    pf::internal::surfaceResize(80, 25);
}

// A terminal that draws an emoji (or a character with a selector after it)
// at another width than most: the renderer puts the cursor where the next
// cell goes, so the rest of the row lines up with the rows above it. Wide
// characters all terminals agree on need no move.
TEST(RendererText, RowsLineUpOnATerminalThatMeasuresAnEmojiOtherwise) {
    REQUIRE_HEADLESS();
    pf::internal::surfaceUnlimited();
    pf::internal::surfaceResize(20, 4);
    pf::internal::Surface& s = pf::internal::surface();
    const tmx::Style plain = tmx::classicStyle(7);
    tmx::fill({1, 1, 4, 20}, plain);
    tmx::put(1, 1, "abcdefghijkl", plain);
    tmx::put(2, 1, "\U0001F642cd\u2764\ufe0fghijkl", plain);
    tmx::put(3, 1, "\u65e5\u672c\u8a9e\u65e5\u672c\u8a9e", plain);
    tmx::put(4, 1, "e\u0301bcdefghijkl", plain);
    for (int emojiWidth : {1, 2, 3}) {
        SCOPED_TRACE(emojiWidth);
        vt::Model m(20, 4);
        const auto standard = m.width;
        m.width = [&](char32_t cp) {   // 🙂 at another width, and VS16 widening what it follows (as kitty)
            if (cp == U'\U0001F642') return emojiWidth;
            if (cp == U'\ufe0f') return 1;
            return standard(cp);
        };
        Renderer r;
        std::string out;
        pf::internal::renderStart(r, 20, 4, 20, 4, out);
        std::fill(s.dirty.begin(), s.dirty.end(), 1);
        pf::internal::renderCells(r, s.cells, s.dirty, 1, 1, false, out);
        m.feed(out);
        // Past the odd ones, every character in its column.
        for (int y : {2, 4})
            for (int x = y == 2 ? 3 : 2; x <= 12; ++x) {
                if (y == 2 && x == 5) continue;   // the heart with its selector, however wide it is drawn
                EXPECT_EQ(m.at(x, y).ch, s.cells[static_cast<std::size_t>(y - 1) * 20 + (x - 1)].cp) << x << "," << y;
            }
        // The CJK row: one move to its start, none inside it.
        const std::size_t start = out.find("\x1b[3;1H");
        ASSERT_NE(start, std::string::npos);
        EXPECT_EQ(out.find("\x1b[3;", start + 1), std::string::npos) << out.substr(start);
        EXPECT_EQ(m.at(11, 3).ch, U'\u8a9e');
    }
    pf::internal::surfaceResize(80, 25);
}

// A terminal in a locale of one byte per character: what the set has in
// its bytes, frames in the line-drawing set, the rest as '?' (one column
// each, a wide character as '?' and a blank).
TEST(RendererText, ALatin1TerminalGetsItsBytesAndQuestionMarksForTheRest) {
    REQUIRE_HEADLESS();
    NEEDS_CONVERTER("ISO-8859-1");
    pf::internal::TermStrings t;
    ASSERT_TRUE(pf::internal::readTermStrings("xterm-256color", t));
    pf::internal::Charset cs = pf::internal::makeCharset("ISO-8859-1", true, t);
    pf::internal::surfaceResize(20, 2);
    pf::internal::Surface& s = pf::internal::surface();
    tmx::fill({1, 1, 2, 20}, tmx::classicStyle(7));
    tmx::put(1, 1, "\u00c3\u00e9\u65e5x\u2550e\u0301\U0001F642|", tmx::classicStyle(0x1F));
    Renderer r;
    r.charset = &cs;
    std::string out;
    pf::internal::renderStart(r, 20, 2, 20, 2, out);
    std::fill(s.dirty.begin(), s.dirty.end(), 1);
    pf::internal::renderCells(r, s.cells, s.dirty, 1, 1, false, out);
    vt::Model m(20, 2);
    m.latin1 = true;
    m.feed(out);
    EXPECT_EQ(m.errors, 0);
    std::u32string row;
    for (int x = 1; x <= 10; ++x) row += m.at(x, 1).ch;
    EXPECT_EQ(row, U"\u00c3\u00e9? x\u2500e? |") << "the double line as the set's line";
    for (unsigned char b : out) EXPECT_FALSE(b >= 0x80 && b < 0xA0) << "no C1 control";
    pf::internal::surfaceResize(80, 25);
}

}  // namespace
