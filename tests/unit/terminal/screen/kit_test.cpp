// The screen kit on the headless screen: rectangles, windows, the cursor,
// text at positions, console text and the yes-or-no question.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include <textmodes/platform/runtime/heap.h>
#include <textmodes/platform/terminal/console.h>
#include <textmodes/platform/terminal/screen.h>
#include <textmodes/platform/private/testing.h>
#include "unit/terminal/screen/headless.h"

namespace {

using headless::HeapFigures;
using headless::snapshot;

// Reads n cells rightwards from column x of row y and keeps the character codes alone, dropping
// the attributes. Codes above 0x7F go in as single bytes, which lets a frame be compared with a
// literal such as "\xD5\xCD". Callers keep x + n - 1 within the row, since nothing here stops at
// the right edge.
std::string textAt(int x, int y, int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += static_cast<char>(pf::screenCell(x + i, y).ch);
    return s;
}

// Gives the tests a common start: no window shown, a known pattern on the cells, the cursor at
// 1,1, attribute 7 and the default frame set. The screen, the window stack and the heap limit are
// global, so a test that stops at a failed ASSERT would otherwise leave its state to the next one.
class Kit : public ::testing::Test {
protected:
    void SetUp() override {
        REQUIRE_HEADLESS();
        // The limit goes first, before the kit is used again. Leftover windows are then erased
        // before the pattern is drawn, because erasing puts covered cells back and would overwrite
        // part of a fresh pattern.
        pf::testing::heapUnlimit();
        while (pf::WindowRec* w = pf::eraseTopWindow()) pf::disposeWindow(w);
        headless::fillPattern(3);
        pf::gotoXYAbs(1, 1);
        pf::textAttr = 7;
        pf::frameChars = pf::kDoubleLineFrame;
    }
    // Runs after a failed ASSERT too, so a limit set by heapFailAfter does not outlive its test.
    void TearDown() override { pf::testing::heapUnlimit(); }
};

TEST_F(Kit, ScreenIsEightyByTwentyFiveWithoutATerminal) {
    EXPECT_EQ(pf::screenWidth(), 80);
    EXPECT_EQ(pf::screenHeight(), 25);
    // The set runs top left, bottom left, top right, bottom right, horizontal, vertical; the
    // window stacking test finds these codes at those places.
    EXPECT_EQ(pf::frameChars, (pf::FrameChars{0xD5, 0xD4, 0xB8, 0xBE, 0xCD, 0xB3}));
}

TEST_F(Kit, SavedRectangleComesBackAndItsBufferIsReleased) {
    auto before = snapshot();
    HeapFigures heap;
    pf::ScreenSave* s = pf::saveRect(5, 3, 80, 25);
    ASSERT_NE(s, nullptr);
    EXPECT_NE(HeapFigures{}, heap) << "the buffer comes from the heap";
    // Another seed changes the screen under the save, so a restore that did nothing would show up
    // in the comparison below.
    headless::fillPattern(4);
    pf::restoreRect(s);
    EXPECT_EQ(s, nullptr);
    EXPECT_EQ(HeapFigures{}, heap);
    auto after = snapshot();
    // The same seed draws the same cells, which gives the expected content outside the rectangle:
    // columns 1 to 4 and rows 1 to 2 must still hold pattern 4, the rest what was saved.
    headless::fillPattern(4);
    auto other = snapshot();
    for (int y = 1; y <= 25; ++y)
        for (int x = 1; x <= 80; ++x) {
            // Snapshots run row by row from zero while positions count from one: column 5 of row 3
            // is entry 2 * 80 + 4 = 164.
            std::size_t i = (y - 1) * 80 + (x - 1);
            ASSERT_EQ(after[i], (x >= 5 && y >= 3) ? before[i] : other[i]) << x << "," << y;
        }
}

TEST_F(Kit, RectanglesOffTheScreenAndShortMemoryGiveNoSave) {
    HeapFigures heap;
    // One fault in each: left 0, top 0, right 81, bottom 26, and a left edge beyond the right one.
    for (auto [x1, y1, x2, y2] : {std::array{0, 1, 5, 5}, {1, 0, 5, 5}, {1, 1, 81, 5}, {1, 1, 5, 26}, {6, 1, 5, 5}})
        EXPECT_EQ(pf::saveRect(x1, y1, x2, y2), nullptr);
    for (long n = 0; n <= 10; ++n) {   // one record, then one block per row
        pf::testing::heapFailAfter(n);
        pf::ScreenSave* s = pf::saveRect(1, 1, 80, 10);
        pf::testing::heapUnlimit();
        EXPECT_EQ(s != nullptr, n == 11) << n;
        // A failed save leaves s null, so this also requires restoreRect to take a null save
        // without touching the heap figures.
        pf::restoreRect(s);
        EXPECT_EQ(HeapFigures{}, heap) << n;
    }
    pf::ScreenSave* whole = pf::saveRect(1, 1, 80, 25);
    EXPECT_NE(whole, nullptr);
    pf::restoreRect(whole);
}

TEST_F(Kit, WindowsStackAndEachErasePutsBackWhatItCovered) {
    auto before = snapshot();
    HeapFigures heap;
    // A distinctive position and a hidden cursor, set before the first window is shown, are what
    // erasing the last window has to bring back.
    pf::gotoXYAbs(70, 20);
    pf::hideCursor();
    pf::WindowRec* outer = pf::MakeWindow(2, 2, 40, 12, true, true, false, 0x1F, 0x1E, 0x4F, " Outer ");
    pf::WindowRec* inner = pf::MakeWindow(10, 5, 60, 20, true, true, false, 0x2A, 0x2B, 0x2C, "Inner");
    ASSERT_TRUE(outer && inner);
    ASSERT_TRUE(pf::DisplayWindow(outer));
    // Changes the cursor between the two windows, so the states to return to differ: erasing the
    // inner window must give a visible cursor, erasing the outer one a hidden cursor.
    pf::normalCursor();
    EXPECT_FALSE(pf::DisplayWindow(outer)) << "a shown window cannot be shown twice";
    EXPECT_EQ(pf::whereX(), 1);
    EXPECT_EQ(pf::whereY(), 1);
    EXPECT_EQ(pf::textAttr, 0x1F);
    EXPECT_EQ(textAt(2, 2, 14), "\xD5\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD");
    // The interior is columns 3 to 39. The header takes 7 of the 37, leaving 15 on either side,
    // and so begins at 3 + 15 = 18.
    EXPECT_EQ(textAt(18, 2, 7), " Outer ");   // centred in the 37 interior columns
    EXPECT_EQ(pf::screenCell(18, 2).attr, 0x4F);
    EXPECT_EQ(pf::screenCell(2, 12), (pf::Cell{0xD4, 0x1E}));
    EXPECT_EQ(pf::screenCell(40, 2), (pf::Cell{0xB8, 0x1E}));
    EXPECT_EQ(pf::screenCell(40, 12), (pf::Cell{0xBE, 0x1E}));
    EXPECT_EQ(pf::screenCell(2, 7), (pf::Cell{0xB3, 0x1E}));
    EXPECT_EQ(pf::screenCell(3, 3), (pf::Cell{' ', 0x1F})) << "cleared when shown";
    // Window column 36 is screen column 38, so "a" and "b" take columns 38 and 39, and "c" would
    // fall on the frame at column 40.
    pf::writeAtWindow("abc", 1, 36, 0x70);   // cut at the window's right edge
    EXPECT_EQ(textAt(38, 3, 3), "ab\xB3");
    auto withOuter = snapshot();

    pf::frameChars = {'1', '2', '3', '4', '5', '6'};   // the record keeps the set current when it was made
    ASSERT_TRUE(pf::DisplayWindow(inner));
    EXPECT_EQ(pf::screenCell(10, 5).ch, 0xD5);
    // The interior starts at screen column 11, row 6, so position 3,2 in the window is 13,7 on the
    // screen.
    pf::gotoXY(3, 2);
    int x, y;
    pf::whereXYAbs(x, y);
    EXPECT_EQ(x, 13);
    EXPECT_EQ(y, 7);
    // The interior spans columns 11 to 59, 49 in all, so 50 is the first column outside.
    pf::gotoXY(50, 2);   // outside the window: ignored
    EXPECT_EQ(pf::whereX(), 3);
    pf::clrScr();
    EXPECT_EQ(pf::screenCell(11, 6), (pf::Cell{' ', 0x2A}));
    EXPECT_EQ(pf::screenCell(61, 6), before[5 * 80 + 60]) << "clearing stays in the window";

    EXPECT_EQ(pf::eraseTopWindow(), inner);
    EXPECT_EQ(snapshot(), withOuter);
    EXPECT_EQ(pf::textAttr, 0x1F);
    EXPECT_TRUE(pf::cursorVisible());
    EXPECT_EQ(pf::eraseTopWindow(), outer);
    EXPECT_EQ(snapshot(), before);
    pf::whereXYAbs(x, y);
    EXPECT_EQ(x, 70);
    EXPECT_EQ(y, 20);
    EXPECT_FALSE(pf::cursorVisible()) << "the shape from before the window came back";
    EXPECT_EQ(pf::textAttr, 7);
    EXPECT_EQ(pf::eraseTopWindow(), nullptr);
    pf::disposeWindow(outer);
    pf::disposeWindow(inner);
    EXPECT_EQ(outer, nullptr);
    EXPECT_EQ(HeapFigures{}, heap);
    pf::normalCursor();
}

TEST_F(Kit, UnusableRectanglesAndShortMemoryGiveNoWindow) {
    HeapFigures heap;
    // The framed flag matters to the result: a frame takes a column or row on both sides, so two
    // columns leave nothing inside, while a single cell is enough without one.
    struct Case { int l, t, r, b; bool framed; } cases[] = {
        {0, 1, 10, 10, true}, {1, 0, 10, 10, true}, {1, 1, 81, 10, true}, {1, 1, 10, 26, true},
        {5, 5, 6, 10, true},  // no interior column
        {5, 5, 10, 6, true},  // no interior row
        {5, 5, 4, 10, false}};
    for (auto& k : cases) EXPECT_EQ(pf::MakeWindow(k.l, k.t, k.r, k.b, k.framed, true, false, 7, 7, 7, ""), nullptr);
    pf::WindowRec* tiny = pf::MakeWindow(5, 5, 5, 5, false, true, false, 7, 7, 7, "");
    EXPECT_NE(tiny, nullptr) << "one cell without a frame";
    pf::disposeWindow(tiny);
    pf::testing::heapFailAfter(0);
    EXPECT_EQ(pf::MakeWindow(1, 1, 10, 10, true, true, false, 7, 7, 7, ""), nullptr);
    pf::testing::heapUnlimit();
    pf::WindowRec* w = pf::MakeWindow(1, 1, 10, 10, true, true, false, 7, 7, 7, "");
    auto before = snapshot();
    // Making the record succeeded, but showing it needs memory of its own, so the refusal has to
    // come before the first cell is drawn.
    pf::testing::heapFailAfter(0);
    EXPECT_FALSE(pf::DisplayWindow(w));
    pf::testing::heapUnlimit();
    EXPECT_EQ(snapshot(), before) << "nothing drawn";
    pf::disposeWindow(w);
    EXPECT_EQ(HeapFigures{}, heap);
}

TEST_F(Kit, HeaderIsCutToTheInteriorAndAKeptInteriorComesBack) {
    HeapFigures heap;
    // Columns 1 to 6 with a frame leave four interior columns, hence "Long". The third flag asks
    // for the interior to be kept across an erase.
    pf::WindowRec* w = pf::MakeWindow(1, 1, 6, 4, true, true, true, 0x07, 0x07, 0x07, "LongHeader");
    ASSERT_TRUE(pf::DisplayWindow(w));
    EXPECT_EQ(textAt(1, 1, 6), "\xD5Long\xB8");
    // Written after the window was shown, in an attribute other than the window's own, so finding
    // it again proves that characters and attributes were both kept rather than the interior
    // cleared.
    pf::writeAtWindow("kept", 2, 1, 0x31);
    pf::eraseTopWindow();
    ASSERT_TRUE(pf::DisplayWindow(w));
    EXPECT_EQ(textAt(2, 3, 4), "kept");
    EXPECT_EQ(pf::screenCell(2, 3).attr, 0x31);
    auto before = snapshot();
    pf::disposeWindow(w);   // shown: erased first
    EXPECT_NE(snapshot(), before);
    EXPECT_EQ(pf::eraseTopWindow(), nullptr);
    EXPECT_EQ(HeapFigures{}, heap);
}

TEST_F(Kit, WritingAtAPositionNeitherMovesTheCursorNorLeavesTheScreen) {
    pf::gotoXYAbs(9, 9);
    // Row comes before column here, unlike gotoXYAbs. Starting at column 78 only three of the four
    // letters fit, and the "e" must not wrap or scroll the last row.
    pf::writeAt("edge", 25, 78, 0x4E);
    EXPECT_EQ(textAt(78, 25, 3), "edg");
    EXPECT_EQ(pf::screenCell(79, 25).attr, 0x4E);
    auto before = snapshot();
    pf::writeAt("x", 26, 1, 7);
    pf::writeAt("x", 1, 81, 7);
    pf::writeAt("x", 0, 1, 7);
    EXPECT_EQ(snapshot(), before);
    int x, y;
    pf::whereXYAbs(x, y);
    EXPECT_EQ(x, 9);
    EXPECT_EQ(y, 9);
    // Writes under the resting cursor, which shows that attrAtCursor reads the cell on the screen
    // and not textAttr, still 7 here.
    pf::writeAt("q", 9, 9, 0x5D);
    EXPECT_EQ(pf::attrAtCursor(), 0x5D);
    pf::gotoXYAbs(0, 3);   // off the screen: ignored
    pf::whereXYAbs(x, y);
    EXPECT_EQ(x, 9);
}

TEST_F(Kit, ConsoleTextGoesOnTheScreenAtTheCursorWrappingAndScrollingInTheWindow) {
    pf::clrScr();   // the kit owns the screen from its first change
    pf::WindowRec* w = pf::MakeWindow(10, 10, 15, 13, true, true, false, 0x1E, 7, 7, "");
    ASSERT_TRUE(pf::DisplayWindow(w));   // interior 4 columns by 2 rows
    // "abcd" fills the first interior row and "ef" goes on the second.
    pf::conWrite("abcdef");
    EXPECT_EQ(textAt(11, 11, 4), "abcd");
    EXPECT_EQ(textAt(11, 12, 2), "ef");
    EXPECT_EQ(pf::screenCell(11, 12).attr, 0x1E);
    // "g" completes "efg" on the bottom row, and the line end there scrolls it up. In the next
    // write the backspace steps back onto the "i", which "!" replaces.
    pf::conWriteLn("g");
    pf::conWrite("hi\b!");
    EXPECT_EQ(textAt(11, 11, 4), "efg ") << "scrolled up one line";
    EXPECT_EQ(textAt(11, 12, 4), "h!  ");
    EXPECT_EQ(pf::screenCell(10, 11).ch, 0xB3) << "the frame is not touched";
    pf::textAttr = 0x4A;   // the line a scroll brings in is blank in the text attribute
    pf::conWriteLn();
    EXPECT_EQ(textAt(11, 11, 4), "h!  ");
    for (int x = 11; x <= 14; ++x) EXPECT_EQ(pf::screenCell(x, 12), (pf::Cell{' ', 0x4A})) << x;
    pf::eraseTopWindow();
    pf::disposeWindow(w);
}

TEST_F(Kit, ScriptedKeysGoThroughTheLineEditorAndItsEchoGoesOnTheScreen) {
    pf::clrScr();
    // The literal is split after \x7f because a hex escape would take the following "c" as another
    // digit. Line ends are CR LF, then LF, then CR, then CR, which makes four lines: "ac", "12",
    // an empty one and "x".
    pf::testing::conScriptKeys("ab\x7f" "c\r\n12\n\r\x1b[Ax\r");
    EXPECT_EQ(pf::conReadLine().str(), "ac") << "Backspace takes the b back";
    EXPECT_EQ(pf::conReadLine().str(), "12") << "the LF of CR LF is part of the first line end";
    EXPECT_EQ(pf::conReadLine().str(), "") << "a CR after a LF is a line end of its own";
    EXPECT_EQ(pf::conReadLine().str(), "x") << "an arrow is no character of a line";
    // Four lines were read from the top of a cleared screen, so the empty third one still takes a
    // row and "x" is echoed on row 4.
    EXPECT_EQ(textAt(1, 1, 4), "ac  ");
    EXPECT_EQ(textAt(1, 2, 3), "12 ");
    EXPECT_EQ(textAt(1, 4, 2), "x ");
}

TEST_F(Kit, YesOrNoQuestion) {
    // For the letter keys the default is the opposite of the expected answer, so falling back on
    // the default would fail. Enter is tried with both defaults.
    struct Case { const char* keys; bool defaultYes, expect; } cases[] = {
        {"y", false, true}, {"Y", false, true}, {"n", true, false}, {"N", true, false},
        {"\r", true, true}, {"\r", false, false},
        {"x\x1b[A 7q\x1b" "y", false, true},   // other keys, Esc included, are ignored
    };
    for (auto& k : cases) {
        pf::gotoXYAbs(4, 4);
        pf::testing::conScriptKeys(k.keys);
        EXPECT_EQ(pf::yesOrNo("Again? ", 20, 30, 0x70, k.defaultYes), k.expect) << k.keys;
        // The brackets show the default and not the answer: "n" with a default of yes still leaves
        // [Y]. Seven characters of text from column 30 put the brackets at columns 37 to 39.
        EXPECT_EQ(textAt(30, 20, 10), k.defaultYes ? "Again? [Y]" : "Again? [N]");
        EXPECT_EQ(pf::screenCell(39, 20).attr, 0x70);
        int x, y;
        pf::whereXYAbs(x, y);
        EXPECT_EQ(x * 100 + y, 404) << "the cursor is put back";
    }
}

// A window record or a save released already (through a copy of the
// reference) is the fatal run-time error 204, and the report names the line of
// the program's call, not a line of the kit.
// Console text that fills the last column of a window leaves the cursor on
// that column, the wrap waiting for the next character: every reader of the
// cursor sees that cell, in a window at the screen's right edge or not, on its
// last row or not. The next character starts the next line (scrolling at the
// bottom); CR, BS and a move take the waiting wrap back.
TEST_F(Kit, TextFillingTheLastColumnLeavesTheCursorOnItUntilTheNextCharacter) {
    struct Case {
        const char* what;
        int left, top, right, bottom;   // the window (no frame)
        int row;                        // the row of the window that is filled
    } cases[] = {
        {"the whole screen, its last row", 1, 1, 80, 25, 25},
        {"the whole screen, a middle row", 1, 1, 80, 25, 7},
        {"a window inside the screen, its last row", 10, 5, 30, 12, 8},
        {"a window inside the screen, its first row", 10, 5, 30, 12, 1},
        {"a window at the right edge, its last row", 60, 20, 80, 25, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        pf::textAttr = 7;
        pf::clrScr();
        pf::WindowRec* w = pf::MakeWindow(c.left, c.top, c.right, c.bottom, false, true, false, 0x17, 7, 7, "");
        ASSERT_TRUE(pf::DisplayWindow(w));
        const int width = c.right - c.left + 1, height = c.bottom - c.top + 1;
        const pf::Cell outside = pf::screenCell(c.right + 1, c.top + c.row - 1);
        pf::gotoXY(1, c.row);
        pf::textAttr = 0x1E;
        // One short of the width, so the "z" after it lands exactly on the last column and leaves
        // the wrap waiting.
        pf::conWrite(std::string(static_cast<std::size_t>(width - 1), 'a'));
        pf::textAttr = 0x4F;
        pf::conWrite("z");   // the last column, in its own attribute
        EXPECT_EQ(pf::whereX(), width);
        EXPECT_EQ(pf::whereY(), c.row);
        int x = 0, y = 0;
        pf::whereXYAbs(x, y);
        EXPECT_EQ(x, c.right);
        EXPECT_EQ(y, c.top + c.row - 1);
        EXPECT_EQ(pf::attrAtCursor(), 0x4F) << "the cell under the cursor is the last one written";
        EXPECT_EQ(pf::screenCell(c.right + 1, c.top + c.row - 1), outside) << "nothing right of the window";

        // With a wrap waiting, BS only cancels it and moves no column. "q" therefore replaces "z"
        // in place and sets the wrap waiting again for the CR that follows.
        pf::conWrite("\b");   // back onto the last column, the wrap no longer waiting
        EXPECT_EQ(pf::whereX(), width);
        pf::conWrite("q");
        EXPECT_EQ(pf::screenCell(c.right, c.top + c.row - 1).ch, 'q');
        EXPECT_EQ(pf::whereX(), width);
        pf::conWrite("\r");
        EXPECT_EQ(pf::whereX(), 1);
        EXPECT_EQ(pf::screenCell(c.left, c.top + c.row - 1).ch, 'a') << "CR took the wrap back";
        pf::gotoXY(width, c.row);
        pf::conWrite("z");
        // The move goes to the column the cursor is already on, so it must count as a move even
        // though the position does not change.
        pf::gotoXY(width, c.row);
        pf::conWrite("y");
        EXPECT_EQ(pf::screenCell(c.right, c.top + c.row - 1).ch, 'y') << "a move took the wrap back";

        pf::conWrite("n");   // the wrap: the next line, scrolled up at the bottom
        // On the last row the wrap scrolls the filled row up by one. For the window at rows 5 to
        // 12 with row 8 filled, lastRow is 7: "y" is then on screen row 11 and "n" on row 12. With
        // row 1 filled nothing scrolls, and they are on rows 5 and 6.
        const int lastRow = c.row < height ? c.row : c.row - 1;   // where the filled row stands now
        EXPECT_EQ(pf::whereX(), 2);
        EXPECT_EQ(pf::whereY(), lastRow + 1);
        EXPECT_EQ(pf::screenCell(c.left, c.top + lastRow).ch, 'n');
        EXPECT_EQ(pf::screenCell(c.right, c.top + lastRow - 1).ch, 'y');
        pf::eraseTopWindow();
        pf::disposeWindow(w);
    }
}

// A window shown over a waiting wrap and erased again gives the wrap back.
TEST_F(Kit, AWaitingWrapComesBackWhenTheWindowOverItIsErased) {
    pf::clrScr();
    pf::gotoXYAbs(71, 3);
    // Ten digits from column 71 end exactly at column 80, which leaves the wrap waiting there.
    pf::conWrite("0123456789");
    EXPECT_EQ(pf::whereX(), 80);
    pf::WindowRec* w = pf::MakeWindow(5, 5, 30, 12, true, true, false, 7, 7, 7, "W");
    ASSERT_TRUE(pf::DisplayWindow(w));
    pf::conWrite("inside");
    pf::eraseTopWindow();
    pf::disposeWindow(w);
    EXPECT_EQ(pf::whereX(), 80);
    EXPECT_EQ(pf::whereY(), 3);
    // The position alone cannot tell a waiting wrap from a cursor simply placed on column 80. The
    // next character can: it must start row 4 and leave the "9" in place.
    pf::conWrite("x");
    EXPECT_EQ(pf::screenCell(1, 4).ch, 'x');
    EXPECT_EQ(pf::screenCell(80, 3).ch, '9');
}

pf::WindowRec* aWindow(bool keepContents) {
    return pf::MakeWindow(5, 5, 30, 12, true, true, keepContents, 7, 7, 7, "W");
}

// The functions are plain pointers, so the lambdas in the table can capture nothing and make their
// own window or save.
struct ReleaseCase {
    const char* what;
    int line;  // the line of the call that raises the error
    void (*run)();
};

// Each entry has to stay on a single source line, because __LINE__ must equal the line of the
// release call inside its lambda. Releasing through copy clears copy alone; the other pointer
// still holds the released address and raises the error.
const ReleaseCase kReleaseCases[] = {
    {"restoreRect, a save restored twice", __LINE__, [] { pf::ScreenSave* s = pf::saveRect(1, 1, 9, 9), *copy = s; pf::restoreRect(copy); pf::restoreRect(s); }},
    {"disposeWindow, a record disposed twice", __LINE__, [] { pf::WindowRec* w = aWindow(false), *copy = w; pf::disposeWindow(copy); pf::disposeWindow(w); }},
    {"disposeWindow, a shown record disposed twice", __LINE__, [] { pf::WindowRec* w = aWindow(true), *copy = w; pf::DisplayWindow(w); pf::disposeWindow(copy); pf::disposeWindow(w); }},
};

TEST_F(Kit, FailedReleaseNamesTheCallersLine) {
    for (const ReleaseCase& c : kReleaseCases) {
        SCOPED_TRACE(c.what);
        // The release runs in a child process, since the error ends it. The child sends standard
        // output to standard error, the stream the pattern is matched against. If no error is
        // raised it exits with 0 and the check for 204 fails. The closing $ lets nothing follow
        // the report.
        EXPECT_EXIT(
            {
                dup2(2, 1);
                c.run();
                std::exit(0);
            },
            ::testing::ExitedWithCode(204), "Runtime error 204 at kit_test\\.cpp:" + std::to_string(c.line) + "\\.\n$");
    }
}

}  // namespace
