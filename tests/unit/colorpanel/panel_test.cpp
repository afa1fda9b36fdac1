// ColorPanel on the headless screen, keys scripted as a terminal sends them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <textmodes/modules/colorpanel/colorpanel.h>
#include <textmodes/platform/runtime/heap.h>
#include <textmodes/platform/terminal/console.h>
#include <textmodes/platform/terminal/screen.h>
#include <textmodes/platform/private/testing.h>
#include "unit/terminal/screen/headless.h"

namespace {

using headless::HeapFigures;
using headless::snapshot;

// These are the byte sequences a terminal sends for the arrow keys, so the key decoding is
// exercised together with the panel.
constexpr const char* kUp = "\x1b[A";
constexpr const char* kDown = "\x1b[B";
constexpr const char* kRight = "\x1b[C";
constexpr const char* kLeft = "\x1b[D";
constexpr const char* kEnter = "\r";

// The order is upper left, lower left, upper right, lower right, horizontal, vertical. The fixture
// makes this the caller's frame setting and the calls pass a different frame, so a setting the
// panel failed to put back would show.
constexpr pf::FrameChars kSingleLine = {0xDA, 0xC0, 0xBF, 0xD9, 0xC4, 0xB3};
// Four distinct corner characters let a test tell which corner it has found, which the placement
// test relies on.
constexpr pf::FrameChars kAscii = {'+', '`', '.', '\'', '-', '|'};

// Row and col 0 ask for centring. Tests name just the fields they vary, in declaration order, as
// designated initializers require.
struct Call {
    std::uint8_t row = 0, col = 0, attr = 0, orientation = 0;
    bool erasePanel = true, eraseCursor = false, wrap = false;
    pf::FrameChars frame = pf::kDoubleLineFrame;
};

// The geometry as the panel's description gives it, computed here on its own.
struct Model {
    // width and height are offsets from the upper-left frame character to the lower-right one, not
    // sizes. Orientation 0 gives 3 * 8 + 1 = 25 and 16 + 1 = 17, so the frame covers 26 columns by
    // 18 rows. The declaration order matters, because width is computed from cols and height from
    // rows.
    int rows, cols, width, height;
    explicit Model(int orientation)
        : rows(orientation ? 8 : 16), cols(orientation ? 16 : 8), width(3 * cols + 1), height(rows + 1) {}
    // The row i and column j count from 0. Attribute 0x1E is row 14, column 1 in orientation 0 (16
    // * 1 + 14) and row 1, column 14 in orientation 1 (16 * 1 + 14).
    int attrOf(int i, int j, int orientation) const { return orientation ? 16 * i + j : 16 * j + i; }
};

class Panel : public ::testing::Test {
protected:
    void SetUp() override {
        REQUIRE_HEADLESS();
        pf::testing::heapUnlimit();
        // From here on a known state is set up: the cursor position, its visibility and the frame
        // characters are the values expectCallerStateBack compares with.
        headless::fillPattern(7);
        pf::gotoXYAbs(11, 13);
        pf::normalCursor();
        pf::frameChars = kSingleLine;
    }
    // Runs even when a fatal assertion ends a test early, so a heap limit cannot reach the next
    // test.
    void TearDown() override { pf::testing::heapUnlimit(); }

    std::uint8_t run(const Call& c, const std::string& keys) {
        // The keys must be queued before the call, which reads them while it runs. Each script in
        // these tests ends with a key that leaves the panel.
        pf::testing::conScriptKeys(keys);
        return ColorPanel(c.row, c.col, c.attr, c.frame, c.orientation, c.erasePanel, c.eraseCursor, c.wrap,
                          " Color Panel ");
    }

    // The caller's state comes back after every call, whatever the result.
    void expectCallerStateBack(const HeapFigures& heap) {
        // The caller constructs its HeapFigures just before the run; the one constructed here
        // holds the figures of this moment, so equality means that nothing stayed allocated.
        EXPECT_EQ(HeapFigures{}, heap) << "the panel kept heap memory";
        EXPECT_EQ(pf::frameChars, kSingleLine);
        int x, y;
        pf::whereXYAbs(x, y);
        EXPECT_EQ(x, 11);
        EXPECT_EQ(y, 13);
        // whereX counts from the current window's left edge and whereXYAbs from the screen's, so
        // the two agree on 11 only if the window starts in column 1.
        EXPECT_EQ(pf::whereX(), 11) << "the whole screen is the current window again";
        EXPECT_TRUE(pf::cursorVisible());
    }
};

// Where the panel's frame lies after a call with ErasePanel false: the upper-left frame character.
std::pair<int, int> findCorner(std::uint8_t corner) {
    // The scan goes row by row and returns the topmost match, so the background above the panel
    // must not contain the corner character.
    for (int y = 1; y <= pf::screenHeight(); ++y)
        for (int x = 1; x <= pf::screenWidth(); ++x)
            if (pf::screenCell(x, y).ch == corner) return {x, y};
    // Coordinates start at 1, so 0, 0 cannot be mistaken for a cell.
    return {0, 0};
}

TEST_F(Panel, PictureLeftOnScreenHasTheGeometryAndColoursOfEachOrientation) {
    for (int orientation : {0, 1}) {
        SCOPED_TRACE(orientation);
        headless::fillPattern(orientation);
        const Model m(orientation);
        const int left = 3, top = 5;
        // 0x3A is row 3, column 10 in orientation 1; 0x5C is row 12, column 5 in orientation 0.
        // Neither lies on an edge of its grid.
        const int lastAttr = orientation ? 0x3A : 0x5C;   // the cell the cursor is left on
        Call c{.row = top, .col = left, .attr = static_cast<std::uint8_t>(lastAttr), .orientation = static_cast<std::uint8_t>(orientation),
               .erasePanel = false, .eraseCursor = false, .frame = kAscii};
        // Taken after the fill and before the call, as the expected content of the cells outside
        // the frame.
        auto before = snapshot();
        HeapFigures heap;
        ASSERT_EQ(run(c, kEnter), lastAttr);
        expectCallerStateBack(heap);

        const std::string header = " Color Panel ";
        // An odd remainder leaves the extra column on the right. In orientation 0 the 13
        // characters stand in 24 columns: (24 - 13) / 2 = 5, so the header starts at column 3 + 1
        // + 5 = 9.
        const int headerAt = left + 1 + (3 * m.cols - static_cast<int>(header.size())) / 2;
        for (int y = 1; y <= pf::screenHeight(); ++y)
            for (int x = 1; x <= pf::screenWidth(); ++x) {
                pf::Cell got = pf::screenCell(x, y);
                int dx = x - left, dy = y - top;
                pf::Cell want = before[(y - 1) * pf::screenWidth() + (x - 1)];
                if (dx < 0 || dy < 0 || dx > m.width || dy > m.height) {
                    // outside the frame: untouched
                } else if (dx == 0 || dy == 0 || dx == m.width || dy == m.height) {
                    std::uint8_t ch = dy == 0 ? (dx == 0 ? '+' : dx == m.width ? '.' : '-')
                                    : dy == m.height ? (dx == 0 ? '`' : dx == m.width ? '\'' : '-')
                                                     : '|';
                    // The header replaces part of the top line and takes the same attribute 7 as
                    // the frame.
                    if (dy == 0 && x >= headerAt && x < headerAt + static_cast<int>(header.size()))
                        ch = static_cast<std::uint8_t>(header[x - headerAt]);
                    want = {ch, 7};
                } else {
                    // Three characters make a cell, with k the place within it. For dx = 17 and dy
                    // = 13, i = 12, j = 5 and k = 1: in orientation 0 that is the X of attribute
                    // 0x5C, with its brackets at dx 16 and 18.
                    int i = dy - 1, j = (dx - 1) / 3, k = (dx - 1) % 3;
                    int attr = m.attrOf(i, j, orientation);
                    std::uint8_t ch = k == 1 ? 'X' : ' ';
                    if (attr == lastAttr && k != 1) ch = k == 0 ? '[' : ']';
                    want = {ch, static_cast<std::uint8_t>(attr)};
                }
                // Fatal, so a misplaced panel reports one cell instead of hundreds.
                ASSERT_EQ(got, want) << "cell at column " << x << ", row " << y;
            }
    }
}

TEST_F(Panel, YellowOnBlueCellLiesWhereEachOrientationPutsIt) {
    // The row is i + 1 and the first column 3 * j + 1: 14 + 1 = 15 and 3 * 1 + 1 = 4 for
    // orientation 0, 1 + 1 = 2 and 3 * 14 + 1 = 43 for orientation 1.
    struct Case { std::uint8_t orientation; int row, firstCol; } cases[] = {{0, 15, 4}, {1, 2, 43}};
    for (auto& k : cases) {
        Call c{.row = 2, .col = 2, .attr = 0, .orientation = k.orientation, .erasePanel = false, .eraseCursor = true};
        ASSERT_EQ(run(c, kEnter), 0);
        // Interior positions count from the cell after the frame line.
        for (int dx = 0; dx < 3; ++dx) {
            pf::Cell cell = pf::screenCell(2 + k.firstCol + dx, 2 + k.row);
            EXPECT_EQ(cell.attr, 0x1E) << "orientation " << int(k.orientation) << " column " << k.firstCol + dx;
            EXPECT_EQ(cell.ch, dx == 1 ? 'X' : ' ');
        }
    }
}

TEST_F(Panel, PlacementOnAnEightyByTwentyFiveScreen) {
    // The positions in the table hold for this screen size only. Centring gives (80 - 25) / 2 = 27
    // and (25 - 17) / 2 = 4; the largest fitting values are 80 - 25 = 55 and 25 - 17 = 8.
    ASSERT_EQ(pf::screenWidth(), 80);
    ASSERT_EQ(pf::screenHeight(), 25);
    struct Case { std::uint8_t row, col, orientation; int left, top; } cases[] = {
        {0, 0, 0, 27, 4},      // centred
        {255, 255, 0, 55, 8},  // against the bottom and right edges
        {8, 55, 0, 55, 8},     // the largest fitting values
        {9, 56, 0, 55, 8},     // one more: pulled back
        {1, 1, 0, 1, 1},
        {3, 5, 0, 5, 3},
        {0, 0, 1, 15, 8},
        {255, 255, 1, 31, 16},
        {0, 7, 1, 7, 8},
    };
    for (auto& k : cases) {
        headless::fillPattern(k.row);
        Call c{.row = k.row, .col = k.col, .orientation = k.orientation, .erasePanel = false, .frame = kAscii};
        HeapFigures heap;
        ASSERT_EQ(run(c, kEnter), 0);
        expectCallerStateBack(heap);
        EXPECT_EQ(findCorner('+'), std::make_pair(k.left, k.top)) << int(k.row) << "," << int(k.col) << " orientation "
                                                                  << int(k.orientation);
        Model m(k.orientation);
        // The opposite corner confirms the size as well as the position.
        EXPECT_EQ(pf::screenCell(k.left + m.width, k.top + m.height).ch, '\'');
    }
}

TEST_F(Panel, EnterAtOnceGivesTheStartingAttributeOrZeroWhenItHasTheBlinkBit) {
    for (std::uint8_t orientation : {0, 1})
        for (int attr = 0; attr < 256; ++attr) {
            Call c{.attr = static_cast<std::uint8_t>(attr), .orientation = orientation};
            // A start with the high bit set is replaced by 0, not masked: 200 gives 0, not 200 -
            // 128 = 72.
            ASSERT_EQ(run(c, kEnter), attr < 128 ? attr : 0) << "orientation " << int(orientation);
        }
    HeapFigures heap;
    Call c{.attr = 200};
    run(c, kEnter);
    expectCallerStateBack(heap);
}

// Moves checked against a model of the grid, at every edge, with and without wrapping.
TEST_F(Panel, ArrowMovesMatchAModelOfTheGridWithAndWithoutWrapping) {
    const char* arrows[] = {kUp, kDown, kLeft, kRight};
    // A fixed seed makes the walks the same on each run. The values are taken from the higher
    // bits, since the low bits of such a generator repeat after short periods.
    std::uint32_t r = 99;
    for (std::uint8_t orientation : {0, 1})
        for (bool wrap : {false, true}) {
            Model m(orientation);
            for (int trial = 0; trial < 60; ++trial) {
                headless::fillPattern(trial);
                r = r * 1103515245u + 12345u;
                int i = (r >> 8) % m.rows, j = (r >> 16) % m.cols;
                Call c{.attr = static_cast<std::uint8_t>(m.attrOf(i, j, orientation)), .orientation = orientation,
                       .erasePanel = false, .eraseCursor = false, .wrap = wrap};
                std::string keys;
                for (int n = (r >> 24) % 40; n > 0; --n) {
                    r = r * 1103515245u + 12345u;
                    int d = (r >> 12) % 4;
                    keys += arrows[d];
                    // The decoding of d must follow the order of the arrows array: up, down, left,
                    // right.
                    int ni = i + (d == 0 ? -1 : d == 1 ? 1 : 0), nj = j + (d == 2 ? -1 : d == 3 ? 1 : 0);
                    if (wrap) {
                        // Adding the row count first keeps the operand from being negative: -1
                        // becomes (-1 + 16) % 16 = 15, where -1 % 16 would be -1.
                        i = (ni + m.rows) % m.rows;
                        j = (nj + m.cols) % m.cols;
                    } else if (ni >= 0 && ni < m.rows && nj >= 0 && nj < m.cols) {
                        i = ni, j = nj;
                    }
                }
                HeapFigures heap;
                ASSERT_EQ(run(c, keys + kEnter), m.attrOf(i, j, orientation))
                    << "orientation " << int(orientation) << (wrap ? " wrapping" : "");
                expectCallerStateBack(heap);
                // One pair of brackets only, on the model's cell.
                auto [left, top] = findCorner(pf::kDoubleLineFrame[0]);
                // The centred corner is 27, 4 in orientation 0 and 15, 8 in orientation 1, as in
                // the placement test.
                ASSERT_EQ(std::make_pair(left, top), std::make_pair(27 - 12 * orientation, 4 + 4 * orientation));
                int brackets = 0;
                for (int y = top + 1; y < top + m.height; ++y)
                    for (int x = left + 1; x < left + m.width; ++x) brackets += pf::screenCell(x, y).ch == '[';
                // A second bracket would mean that a move left the marks on the cell it came from.
                EXPECT_EQ(brackets, 1);
                EXPECT_EQ(pf::screenCell(left + 3 * j + 1, top + i + 1).ch, '[');
                EXPECT_EQ(pf::screenCell(left + 3 * j + 3, top + i + 1).ch, ']');
            }
        }
}

// The last two cases combine moves. From 0x7F with wrapping, down gives 0x70 and right gives 0x00.
// From 0x00 without wrapping, up and left are refused and not remembered, so down and right end on
// 0x11.
TEST_F(Panel, MovesAtTheEdges) {
    // orientation 0: attribute 16j + i at row i, column j
    struct Case { std::uint8_t attr; bool wrap; std::string keys; int expect; } cases[] = {
        {0x00, true, kUp, 0x0F},      // top row, up: bottom row of the same column
        {0x00, false, kUp, 0x00},
        {0x0F, true, kDown, 0x00},    // bottom row, down: top row
        {0x0F, false, kDown, 0x0F},
        {0x75, true, kRight, 0x05},   // last column, right: first column of the same row
        {0x75, false, kRight, 0x75},
        {0x05, true, kLeft, 0x75},    // first column, left: last column
        {0x05, false, kLeft, 0x05},
        {0x7F, true, std::string(kDown) + kRight, 0x00},
        {0x00, false, std::string(kUp) + kLeft + kDown + kRight, 0x11},
    };
    for (auto& k : cases) {
        Call c{.attr = k.attr, .wrap = k.wrap};
        EXPECT_EQ(run(c, k.keys + kEnter), k.expect) << "from " << int(k.attr) << (k.wrap ? " wrapping" : "");
    }
}

TEST_F(Panel, LeavingKeysGiveTheirResultsAndOtherKeysAreIgnored) {
    // These go ahead of each leaving key: a letter, Tab, Home, Delete, F2, a blank and Page Up. If
    // one of them moved the cursor or left the panel, the result would differ.
    const std::string ignored = std::string("a") + "\t" + "\x1b[H" + "\x1b[3~" + "\x1bOQ" + " " + "\x1b[5~";
    struct Case { const char* keys; int expect; } cases[] = {
        {"\x1b", 254},        // Esc alone
        {"\x1b[2~", 255},     // Ins
        {"\x1bOP", 253},      // F1
        {"\x1b[1;2P", 253},   // Shift-F1
        {"\x1b[1;5P", 253},   // Ctrl-F1
        {"\x1b[1;3P", 253},   // Alt-F1
        {"\x1b[11~", 253},    // F1 in its other form
        {"\r", 0x42},
    };
    for (std::uint8_t orientation : {0, 1})
        for (auto& k : cases)
            for (int attr : {0x00, 0x42, 0x7F, 0xC3}) {
                Call c{.attr = static_cast<std::uint8_t>(attr), .orientation = orientation, .wrap = true};
                HeapFigures heap;
                // 0x42 in the table stands for "the starting attribute", which is 0 for 0xC3. The
                // other results lie above 127, so they cannot be confused with an attribute.
                int want = k.expect == 0x42 ? (attr < 128 ? attr : 0) : k.expect;
                // The case number is a pointer difference, which works only because k is a
                // reference into the array.
                EXPECT_EQ(run(c, ignored + k.keys), want) << "case " << (&k - cases) << " from " << attr;
                expectCallerStateBack(heap);
            }
}

TEST_F(Panel, ErasedPanelLeavesEveryCellAsItWas) {
    for (bool eraseCursor : {false, true})
        for (std::uint8_t orientation : {0, 1})
            for (const char* key : {kEnter, "\x1b", "\x1b[2~", "\x1bOP"}) {
                auto before = snapshot();
                HeapFigures heap;
                Call c{.row = 255, .col = 3, .attr = 0x1E, .orientation = orientation, .erasePanel = true,
                       .eraseCursor = eraseCursor, .wrap = true};
                // The moves make the panel redraw brackets on several cells before it closes, so
                // the restored screen has to be free of those too.
                run(c, std::string(kDown) + kRight + kUp + key);
                EXPECT_EQ(snapshot(), before);
                expectCallerStateBack(heap);
            }
}

TEST_F(Panel, EraseCursorDecidesWhetherThePictureKeepsItsBrackets) {
    for (bool eraseCursor : {false, true}) {
        Call c{.row = 1, .col = 1, .attr = 0x21, .erasePanel = false, .eraseCursor = eraseCursor};
        ASSERT_EQ(run(c, kEnter), 0x21);
        // Cell 0x21: row 1, column 2 of the grid, interior columns 7 to 9 and row 2.
        std::string shown;
        // With the frame in column 1 and row 1, interior columns 7 to 9 are screen columns 8 to
        // 10, and interior row 2 is screen row 3.
        for (int x = 8; x <= 10; ++x) shown += static_cast<char>(pf::screenCell(x, 3).ch);
        EXPECT_EQ(shown, eraseCursor ? " X " : "[X]");
        EXPECT_EQ(pf::screenCell(9, 3).attr, 0x21);
    }
}

// Every heap request of a call made to fail in turn: 240 while the window
// record cannot be made, 241 while it cannot be shown, then the attribute,
// with the picture left only when its save could be had; never a leak, never
// a cell drawn on a failed call.
TEST_F(Panel, EveryHeapFailureInTurn) {
    auto before = snapshot();
    Call c{.row = 2, .col = 40, .attr = 0x33, .erasePanel = false, .eraseCursor = false};
    pf::testing::heapUnlimit();
    ASSERT_EQ(run(c, kEnter), 0x33);
    auto picture = snapshot();
    bool sawPicture = false, sawErased = false;
    int lastResult = -1;
    // Each pass lets the failure come one request later, until the full picture appears. The bound
    // only ends the loop if that never happens, and sawPicture then fails the test.
    for (long n = 0; n < 200 && !sawPicture; ++n) {
        // The previous pass may have left a picture or moved nothing back, so the starting screen
        // and cursor are set again.
        headless::fillPattern(7);
        pf::gotoXYAbs(11, 13);
        ASSERT_EQ(snapshot(), before);
        HeapFigures heap;
        pf::testing::heapFailAfter(n);
        int result = run(c, kEnter);
        // Lifted before the checks, so that the failure affects the panel's requests alone.
        pf::testing::heapUnlimit();
        expectCallerStateBack(heap);
        if (n == 0) {
            EXPECT_EQ(result, 240);
        }
        if (result == 240) {
            // lastResult is -1 in the first pass only, so 240 is accepted for n = 0 and at no
            // later count.
            EXPECT_EQ(lastResult, -1) << "240 only while the record cannot be made";
            EXPECT_EQ(snapshot(), before) << "nothing drawn";
        } else if (result == 241) {
            EXPECT_TRUE(lastResult == 240 || lastResult == 241);
            EXPECT_EQ(snapshot(), before) << "nothing drawn";
        } else {
            ASSERT_EQ(result, 0x33);
            // Together with the check for 241, this fixes the sequence 240, then at least one 241,
            // then the attribute.
            EXPECT_NE(lastResult, 240) << "the record is shown before the panel can run";
            if (snapshot() == picture) sawPicture = true;
            else if (snapshot() == before) sawErased = true;   // the picture's save failed: erased
            else ADD_FAILURE() << "neither the picture nor the screen from before, after " << n << " requests";
        }
        lastResult = result;
    }
    EXPECT_TRUE(sawPicture);
    // The erased outcome has to turn up in an earlier pass, because the loop stops at the first
    // complete picture.
    EXPECT_TRUE(sawErased);
}

TEST_F(Panel, HeapWithNoRoomLeftGivesAWindowFailure) {
    auto before = snapshot();
    HeapFigures heap;
    // A limit on the heap's room, in contrast to the request count above, must lead to the same
    // result as a failing first request.
    pf::testing::heapLimit(0);
    EXPECT_EQ(run(Call{}, kEnter), 240);
    pf::testing::heapUnlimit();
    EXPECT_EQ(snapshot(), before);
    expectCallerStateBack(heap);
}

}  // namespace
