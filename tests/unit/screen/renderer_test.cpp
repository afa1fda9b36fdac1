// The renderer's bytes read back through a model of a terminal: after every
// drawing the model shows exactly the screen's cells, whatever changed, in
// 16 and in 8 colours, on a terminal of the screen's size or a smaller one.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include <textmodes/platform/terminal/private/renderer.h>
#include <textmodes/platform/text/cp437.h>
#include "unit/screen/vt_model.h"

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
    // Bytes the model could not read are reported before any cell, so they fail the check even
    // when all the cells match.
    std::string difference = vt::firstDifference(m, s.cells, s.columns, s.rows);
    if (!difference.empty()) return ::testing::AssertionFailure() << difference;
    return ::testing::AssertionSuccess();
}

// Sends one drawing to the model, then lowers the row flags, so that the next drawing is told only
// of rows set after this one.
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
    // The letters b to g get attributes 0x11, 0x21 and so on up to 0x61: one foreground on six
    // backgrounds, so a cell written in its neighbour's attribute is noticed.
    for (int x = 1; x <= 6; ++x) s.set(x, 1, Cell{static_cast<std::uint8_t>('a' + x), static_cast<std::uint8_t>(0x10 * x + 1)});
    draw(r, s, m);
    ASSERT_TRUE(showsScreen(m, s));
    s.set(2, 1, Cell{'X', 0x4E});   // the cells 3 to 5 in between stay, each in its own attribute
    s.set(6, 1, Cell{'Y', 0x4E});
    // The start bytes are dropped so that they are neither searched nor fed twice. renderCells is
    // called directly because the test needs the bytes themselves, which draw() keeps to itself.
    out.clear();
    pf::internal::renderCells(r, s.cells, s.dirty, 1, 1, false, out);
    m.feed(out);
    EXPECT_EQ(out.find("\x1b[1;6H"), std::string::npos) << "the gap is written over, not moved across";
    EXPECT_TRUE(showsScreen(m, s));
}

// Tries every new attribute after every old one, in both colour modes, with -1 for an old state
// that is not known. What sgrChange gives from -1 is the full form, and its length is the limit
// for every change.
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
                // To the model this made-up state is attribute 0xC5: foreground 5, background 4
                // and blink. A full form that left any of these standing would fail for a target
                // such as 0x07.
                m.feed(from < 0 ? "\x1b[0;35;41;5m" : start);   // an unknown state: anything was set
                // An attribute can be read back only from a cell written after it, hence the
                // letter.
                m.feed(change + "x");
                ASSERT_EQ(m.at(1, 1).attr, to) << (sixteen ? "16" : "8") << " colours, " << from << " to " << to
                                               << ": " << change.substr(1);
                ASSERT_EQ(m.errors, 0);
            }
        }
    std::string s;
    // 0x17 and 0x1F share background 1 and differ only in the foreground, 7 against 15. 0x97 below
    // differs from 0x17 in bit 7 alone.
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
    // Not checked itself. It lowers every row flag, so in the loop the whole screen comes back
    // only if renderForget makes the renderer send rows that nothing has flagged.
    draw(r, s, first);
    for (auto [cols, rows] : {std::pair{60, 20}, {80, 25}, {26, 18}, {100, 40}}) {
        SCOPED_TRACE(std::to_string(cols) + "x" + std::to_string(rows));
        vt::Model m(cols, rows);
        for (int y = 1; y <= rows; ++y)   // what the terminal shows at its new size: anything
            m.feed("\x1b[" + std::to_string(y) + ";1HStopped junk");
        pf::internal::renderForget(r, cols, rows);
        draw(r, s, m, 70, 22, true);   // the cursor lies outside a 60 by 20 terminal there
        EXPECT_TRUE(showsScreen(m, s));
        // The cursor therefore shows at 80 by 25 and 100 by 40, and is hidden at 60 by 20 and 26
        // by 18.
        EXPECT_EQ(m.cursorVisible(), cols >= 70 && rows >= 22);
        // Has rows to look at only on the 100 by 40 terminal. firstDifference stops at the
        // screen's last row, so the junk in rows 26 to 40 has to be looked for here.
        for (int y = 26; y <= rows; ++y)
            for (int x = 1; x <= cols; ++x) ASSERT_EQ(m.at(x, y).ch, U' ') << "nothing drawn below the screen";
        s.set(60, 20, Cell{'#', 0x4F});   // the last cell a 60 by 20 terminal shows: no wrap, no scroll
        // On 60 by 20 this cell must not be sent: after column 60 the model waits to wrap, and one
        // more glyph would scroll it. On 26 by 18 neither cell shows, on the two larger sizes both
        // do.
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
    // One model reads both strings, and it keeps its modes in between, so whatever resumeBytes
    // turned on giveBackBytes has to turn off again.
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

}  // namespace
