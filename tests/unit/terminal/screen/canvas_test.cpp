// The screen routines for new programs on the headless screen, against the
// model of cells (cell_model.h). Every write routine,
// wide characters at every edge, halves written over, the classic routines
// in between; and the classic reading of what the new routines wrote.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include <textmodes/platform/terminal/canvas.h>
#include <textmodes/platform/terminal/private/surface.h>
#include <textmodes/platform/terminal/screen.h>
#include <textmodes/platform/text/cp437.h>
#include <textmodes/platform/text/unicode.h>
#include "unit/terminal/screen/cell_model.h"
#include "unit/terminal/screen/headless.h"

namespace {

using cells::CellModel;
using cells::firstDifference;

class Canvas : public ::testing::Test {
protected:
    void SetUp() override {
        REQUIRE_HEADLESS();
        pf::internal::surfaceUnlimited();
        pf::internal::surfaceResize(kColumns, kRows);
        tmx::fill({1, 1, kRows, kColumns}, tmx::classicStyle(7));
    }
    void TearDown() override { pf::internal::surfaceResize(80, 25); }
    static constexpr int kColumns = 30, kRows = 6;
};

// Pieces of text: ASCII, accents precomposed and combining, CJK, Hangul,
// emoji with and without modifiers and joiners, variation selectors,
// control characters, broken UTF-8 (a stray continuation byte, a lead byte
// cut short, an overlong form, a surrogate, a value past U+10FFFF).
const std::vector<std::string> kPieces = {
    "a", "Zq", " ", "caf\u00e9", "e\u0301", "\u65e5\u672c\u8a9e", "\ud55c", "\u1112\u1161\u11ab", "\uff21",
    "\U0001F642", "\u2764\ufe0f", "\U0001F44D\U0001F3FD", "\U0001F468\u200d\U0001F469\u200d\U0001F467",
    "\U0001F1EB\U0001F1F7", "\u200b", "\u00ad", "\u2460", "\u2500", "\ue000", "\ufffd", "\x01", "\x1b[2J", "\x7f",
    "\xc2\x85", "\x80", "\xe6\x97", "\xc0\xaf", "\xed\xa0\x80", "\xf4\x90\x80\x80", "\xff", "\u0301\u0302",
    "a\u0300\u0301\u0302\u0303\u0304\u0305\u0306\u0307\u0308\u0309\u030a\u030b\u030c\u030d\u030e\u030f\u0310\u0311",
};

std::string someText(std::mt19937& rng) {
    std::string s;
    for (int n = rng() % 6; n > 0; --n) s += kPieces[rng() % kPieces.size()];
    return s;
}

tmx::Style someStyle(std::mt19937& rng) {
    switch (rng() % 4) {
    case 0: return tmx::classicStyle(static_cast<std::uint8_t>(rng()));
    case 1: return tmx::Style{tmx::indexedColor(static_cast<std::uint8_t>(rng())), tmx::defaultColor(), tmx::kBold};
    case 2: return tmx::Style{tmx::rgbColor(1, 2, static_cast<std::uint8_t>(rng())), tmx::rgbColor(9, 8, 7),
                              static_cast<std::uint8_t>(rng() & 0x7F)};
    default: return tmx::Style{};
    }
}

// A column near an edge most of the time: the first ones, the last ones.
int someColumn(std::mt19937& rng, int columns) {
    switch (rng() % 3) {
    case 0: return 1 + static_cast<int>(rng() % 3);
    case 1: return columns - static_cast<int>(rng() % 3);
    default: return 1 + static_cast<int>(rng() % columns);
    }
}

TEST_F(Canvas, EveryWriteRoutineGivesTheModelsCells) {
    std::mt19937 rng(30);
    CellModel m(kColumns, kRows);
    ASSERT_EQ(firstDifference(m), "");
    for (int step = 0; step < 4000; ++step) {
        const int row = 1 + static_cast<int>(rng() % kRows), col = someColumn(rng, kColumns);
        const tmx::Style style = someStyle(rng);
        const std::string text = someText(rng);
        const int width = static_cast<int>(rng() % 12) - 2, skip = rng() % 3 ? 0 : static_cast<int>(rng() % 5);
        std::string what;
        switch (rng() % 7) {
        case 0:
        case 1: {
            what = "put";
            const int drawn = tmx::put(row, col, text, style, width, skip);
            ASSERT_EQ(drawn, m.put(row, col, text, style, width, skip)) << step << " \"" << text << "\"";
            if (skip == 0 && col + tmx::textWidth(text) - 1 <= std::min(kColumns, width < 0 ? kColumns : col + width - 1)) {
                ASSERT_EQ(drawn, tmx::textWidth(text)) << "what fits takes the columns textWidth says: \"" << text << "\"";
            }
            break;
        }
        case 2:
            what = "putPadded";
            tmx::putPadded(row, col, text, style, width, skip);
            m.putPadded(row, col, text, style, width, skip);
            break;
        case 3: {
            what = "fill";
            const char32_t chars[] = {U' ', U'x', U'\u65e5', U'\U0001F642', U'\u0301', U'\x07', U'\u2592'};
            const char32_t ch = chars[rng() % std::size(chars)];
            const tmx::Rect area{row, col - static_cast<int>(rng() % 3), 1 + static_cast<int>(rng() % 3),
                                 static_cast<int>(rng() % 8)};
            tmx::fill(area, style, ch);
            m.fill(area, style, ch);
            break;
        }
        case 4:
            what = "clearToEndOfLine";
            tmx::clearToEndOfLine(row, col, style);
            m.blanks(row, col, kColumns, style);
            break;
        case 5:
            what = "writeAt";
        {
            const auto attr = static_cast<std::uint8_t>(rng());
            pf::writeAt(text, row, col, attr);   // classic bytes over anything
            m.writeAt(text, row, col, attr);
        }
            break;
        default:
            what = "clearToEnd";
            if (rng() % 8 != 0) continue;
            tmx::clearToEnd(row, col, style);
            m.blanks(row, col, kColumns, style);
            for (int y = row + 1; y <= kRows; ++y) m.blanks(y, 1, kColumns, style);
        }
        ASSERT_EQ(firstDifference(m), "") << "step " << step << ", " << what << " at " << row << "," << col
                                          << " width " << width << " skip " << skip << ": \"" << text << "\"";
    }
}

// The strings whose widths nine real terminals were measured drawing: the
// columns of the majority.
TEST_F(Canvas, TheMeasuredStringsTakeTheColumnsMostTerminalsDraw) {
    const struct {
        const char* text;
        int columns;
        int cells;   // the cells holding a character (the rest are second halves)
        const char* shown = nullptr;   // what the cells hold, where it is not the text
    } cases[] = {
        {"ab", 2, 2}, {"\u00e9", 1, 1}, {"e\u0301", 1, 1}, {"\u65e5", 2, 1}, {"\ud55c", 2, 1},
        {"\u1112\u1161\u11ab", 2, 1}, {"\uff21", 2, 1}, {"\U0001F642", 2, 1}, {"\u2764", 1, 1},
        {"\u2764\ufe0f", 1, 1}, {"\u263a", 1, 1}, {"\u263a\ufe0f", 1, 1}, {"\U0001F44D\U0001F3FD", 4, 2},
        {"\U0001F468\u200d\U0001F469\u200d\U0001F467", 6, 3}, {"\U0001F1EB\U0001F1F7", 2, 2}, {"\u200b", 0, 0},
        {"\u00ad", 1, 1}, {"\u2460", 1, 1}, {"\u03b1", 1, 1}, {"\u2500", 1, 1}, {"\ue000", 1, 1}, {"\ufffd", 1, 1},
        {"\U0001FAE8", 1, 1, "\ufffd"},   // no majority: shown as U+FFFD
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        tmx::fill({1, 1, 1, kColumns}, tmx::classicStyle(7), U'.');
        EXPECT_EQ(tmx::put(1, 2, std::string("A") + c.text + "B", tmx::classicStyle(7)), c.columns + 2);
        EXPECT_EQ(tmx::cellAt(1, 3 + c.columns).text, "B");
        int characters = 0;
        std::string text;
        for (int x = 3; x < 3 + c.columns; ++x) {
            tmx::CellText got = tmx::cellAt(1, x);
            characters += got.width != 0;
            text += got.text;
        }
        EXPECT_EQ(characters, c.cells);
        if (c.columns > 0) {
            EXPECT_EQ(text, c.shown ? c.shown : c.text) << "every code point kept, in order";
        }
        EXPECT_EQ(tmx::cellAt(1, 4 + c.columns).text, ".") << "nothing after the text touched";
    }
}

TEST_F(Canvas, WideCharactersAtTheEdgesOfTheAreaAndTheScreen) {
    const tmx::Style s = tmx::classicStyle(0x1E);
    tmx::fill({1, 1, kRows, kColumns}, tmx::classicStyle(7), U'.');
    // At the screen's last column: a blank there, nothing past it.
    EXPECT_EQ(tmx::put(1, kColumns - 2, "ab\u65e5", s), 3);
    EXPECT_EQ(tmx::cellAt(1, kColumns).text, " ");
    EXPECT_EQ(tmx::cellAt(1, kColumns).style, s);
    // At the last column of a width: the same.
    EXPECT_EQ(tmx::put(2, 1, "\u65e5\u672cx", s, 3), 3);
    EXPECT_EQ(tmx::cellAt(2, 1).text, "\u65e5");
    EXPECT_EQ(tmx::cellAt(2, 2).width, 0);
    EXPECT_EQ(tmx::cellAt(2, 3).text, " ");
    EXPECT_EQ(tmx::cellAt(2, 4).text, ".") << "not past the width";
    // Cut at the start by the scroll: its visible half a blank.
    EXPECT_EQ(tmx::put(3, 5, "\u65e5\u672c\u8a9e", s, -1, 1), 5);
    EXPECT_EQ(tmx::cellAt(3, 5).text, " ");
    EXPECT_EQ(tmx::cellAt(3, 6).text, "\u672c");
    EXPECT_EQ(tmx::cellAt(3, 8).text, "\u8a9e");
    EXPECT_EQ(tmx::cellAt(3, 10).text, ".");
    // Scrolled past entirely, and a skip that lands on a character boundary.
    EXPECT_EQ(tmx::put(4, 1, "\u65e5\u672c", s, -1, 4), 0);
    EXPECT_EQ(tmx::put(4, 1, "\u65e5\u672c", s, -1, 2), 2);
    EXPECT_EQ(tmx::cellAt(4, 1).text, "\u672c");
    // Left of the screen: cut as a scroll.
    EXPECT_EQ(tmx::put(5, 0, "\u65e5ab", s), 3);
    EXPECT_EQ(tmx::cellAt(5, 1).text, " ");
    EXPECT_EQ(tmx::cellAt(5, 2).text, "a");
}

TEST_F(Canvas, WritingOverEitherHalfOfAWideCharacterBlanksTheOther) {
    const tmx::Style wide = tmx::Style{tmx::indexedColor(200), tmx::defaultColor(), tmx::kUnderline};
    for (bool classic : {false, true})
        for (int half : {0, 1}) {
            SCOPED_TRACE(std::string(classic ? "classic" : "new") + (half ? ", second half" : ", first half"));
            tmx::put(1, 1, "\u65e5\u672c\u8a9e|", wide);
            if (classic) pf::writeAt("x", 1, 3 + half, 0x4F);
            else tmx::put(1, 3 + half, "x", tmx::classicStyle(0x4F));
            EXPECT_EQ(tmx::cellAt(1, 1).text, "\u65e5") << "the one before untouched";
            EXPECT_EQ(tmx::cellAt(1, 3 + half).text, "x");
            const tmx::CellText other = tmx::cellAt(1, half ? 3 : 4);
            EXPECT_EQ(other.text, " ");
            EXPECT_EQ(other.width, 1);
            EXPECT_EQ(other.style, wide) << "blanked in its own style";
            EXPECT_EQ(tmx::cellAt(1, 5).text, "\u8a9e") << "the one after untouched";
        }
    // A wide character over two halves of two others blanks both outer halves.
    tmx::put(2, 1, "\u65e5\u672c", wide);
    tmx::put(2, 2, "\U0001F642", tmx::classicStyle(7));
    EXPECT_EQ(tmx::cellAt(2, 1).text, " ");
    EXPECT_EQ(tmx::cellAt(2, 2).text, "\U0001F642");
    EXPECT_EQ(tmx::cellAt(2, 4).text, " ");
}

// Nothing of a text reaches the cells as a control character or as broken
// UTF-8: controls show as their pictures, broken pieces as U+FFFD.
TEST_F(Canvas, ControlCharactersAndBrokenTextShowAsVisibleSymbols) {
    EXPECT_EQ(tmx::put(1, 1, "\x1b[2J\a\r\n\t\x7f", tmx::classicStyle(7)), 9);
    EXPECT_EQ(tmx::cellAt(1, 1).text, "\u241b");
    EXPECT_EQ(tmx::cellAt(1, 2).text, "[");
    EXPECT_EQ(tmx::cellAt(1, 5).text, "\u2407");
    EXPECT_EQ(tmx::cellAt(1, 6).text, "\u240d");
    EXPECT_EQ(tmx::cellAt(1, 7).text, "\u240a");
    EXPECT_EQ(tmx::cellAt(1, 8).text, "\u2409");
    EXPECT_EQ(tmx::cellAt(1, 9).text, "\u2421");
    // A stray continuation, a C1 control, an overlong slash, a surrogate, a value past U+10FFFF, a lead byte cut off.
    // Each broken piece is one U+FFFD.
    EXPECT_EQ(tmx::put(2, 1, "\x80|\xc2\x9b|\xc0\xaf|\xed\xa0\x80|\xf4\x90\x80\x80|\xe6\x97", tmx::classicStyle(7)), 11);
    std::string row;
    for (int x = 1; x <= 12; ++x) row += tmx::cellAt(2, x).text;
    EXPECT_EQ(row, "\ufffd|\ufffd|\ufffd|\ufffd|\ufffd|\ufffd ");
    tmx::fill({3, 1, 1, 3}, tmx::classicStyle(7), U'\x1b');
    EXPECT_EQ(tmx::cellAt(3, 3).text, "\u241b");
}

// Classic bytes are stored as their glyphs and read back as themselves;
// text the code page lacks reads back as '?'.
TEST_F(Canvas, TheClassicReadingOfEveryCell) {
    for (int b = 0; b < 256; ++b) {
        const char ch = static_cast<char>(b);
        pf::writeAt(std::string_view(&ch, 1), 1, 1, static_cast<std::uint8_t>(b));
        ASSERT_EQ(pf::screenCell(1, 1), (pf::Cell{static_cast<std::uint8_t>(b), static_cast<std::uint8_t>(b)})) << b;
        if (b == 0) continue;
        // The same glyph written by the new routines reads back as the same code.
        std::string glyph;
        pf::appendGlyphUtf8(glyph, static_cast<std::uint8_t>(b));
        if (b >= 0x20) {
            tmx::put(1, 2, glyph, tmx::classicStyle(0x17));
            ASSERT_EQ(pf::screenCell(2, 1), (pf::Cell{static_cast<std::uint8_t>(b), 0x17})) << b;
        }
    }
    tmx::put(2, 1, "\u65e5\u20ace\u0301\x01", tmx::classicStyle(0x1F));
    for (int x = 1; x <= 5; ++x) EXPECT_EQ(pf::screenCell(x, 2), (pf::Cell{'?', 0x1F})) << x;
    // Styles that are no classic byte: the 16 colours keep their numbers, the rest are 7 on 0.
    const struct {
        tmx::Style style;
        std::uint8_t attr;
    } styles[] = {
        {tmx::classicStyle(0xCE), 0xCE},
        {{tmx::classicColor(14), tmx::classicColor(1), tmx::kBold}, 0x1E},
        {{tmx::indexedColor(1), tmx::indexedColor(12), 0}, 0x14},   // the terminal's red and bright blue
        {{tmx::indexedColor(9), tmx::classicColor(11), tmx::kBlink | tmx::kItalic}, 0xBC},
        {{tmx::rgbColor(255, 0, 0), tmx::indexedColor(100), 0}, 0x07},
        {{tmx::defaultColor(), tmx::defaultColor(), tmx::kReverse}, 0x07},
    };
    for (const auto& s : styles) {
        tmx::put(3, 1, "A", s.style);
        EXPECT_EQ(pf::screenCell(1, 3), (pf::Cell{'A', s.attr})) << static_cast<int>(s.attr);
    }
}

std::string rowText(int row, int from, int to) {
    std::string s;
    for (int x = from; x <= to; ++x) s += tmx::cellAt(row, x).width == 0 ? "_" : tmx::cellAt(row, x).text;
    return s;
}

// Windows, saves and a smaller screen over wide characters: a half whose
// other half is written over or cut off becomes a blank; a save put back
// untouched changes nothing.
TEST_F(Canvas, WindowsSavesAndResizesCutWideCharactersAtTheirEdgesOnly) {
    const tmx::Style s = tmx::classicStyle(0x1E);
    tmx::put(5, 1, "\u65e5\u672c\u8a9e\u65e5\u672c\u8a9e|", s);
    const std::string row = rowText(5, 1, 13);
    ASSERT_EQ(row, "\u65e5_\u672c_\u8a9e_\u65e5_\u672c_\u8a9e_|");
    pf::ScreenSave* save = pf::saveRect(4, 4, 9, 6);   // from the second half of one to the first half of another
    ASSERT_NE(save, nullptr);
    pf::restoreRect(save);
    EXPECT_EQ(rowText(5, 1, 13), row) << "put back untouched: nothing changes";

    pf::WindowRec* w = pf::MakeWindow(4, 3, 9, 6, true, false, false, 0x70, 0x70, 0x70, "");
    ASSERT_TRUE(pf::DisplayWindow(w));
    EXPECT_EQ(rowText(5, 1, 11), "\u65e5_ \u2502\u8a9e_\u65e5_\u2502 \u8a9e") << "the frame blanks the halves outside it";
    ASSERT_EQ(pf::eraseTopWindow(), w);
    pf::disposeWindow(w);
    EXPECT_EQ(rowText(5, 1, 13), "\u65e5_  \u8a9e_\u65e5_  \u8a9e_|") << "inside comes back; the cut halves stay blank";

    pf::internal::surfaceResize(12, kRows);   // the last wide character fits exactly
    EXPECT_EQ(rowText(5, 11, 12), "\u8a9e_");
    pf::internal::surfaceResize(11, kRows);   // now cut: a blank in its style
    EXPECT_EQ(tmx::cellAt(5, 11).text, " ");
    EXPECT_EQ(tmx::cellAt(5, 11).style, s);
    EXPECT_EQ(tmx::cellAt(5, 11).width, 1);
}

TEST(CanvasSize, TheNewRoutinesTakeAScreenOfAThousandColumnsTheClassicOnesTellAtMost255) {
    REQUIRE_HEADLESS();
    pf::internal::surfaceUnlimited();
    pf::internal::surfaceResize(1000, 300);
    EXPECT_EQ(tmx::screenSize(), (tmx::Size{1000, 300}));
    EXPECT_EQ(pf::screenWidth(), 255);
    EXPECT_EQ(pf::screenHeight(), 255);
    EXPECT_EQ(tmx::put(300, 998, "\u65e5\u672c", tmx::classicStyle(7)), 3);
    EXPECT_EQ(tmx::cellAt(300, 998).text, "\u65e5");
    EXPECT_EQ(tmx::cellAt(300, 1000).text, " ");
    pf::writeAt("classic", 300, 990, 0x1F);
    EXPECT_EQ(pf::screenCell(990, 300).ch, 'c');
    pf::ScreenSave* whole = pf::saveRect(1, 1, 1000, 300);
    ASSERT_NE(whole, nullptr) << "a save of the whole screen fits the heap's blocks";
    tmx::fill({1, 1, 300, 1000}, tmx::classicStyle(0x70), U'#');
    pf::restoreRect(whole);
    EXPECT_EQ(tmx::cellAt(300, 998).text, "\u65e5");
    pf::internal::surfaceResize(80, 25);
}

}  // namespace
