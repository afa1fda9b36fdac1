// A new size that changes one dimension only (the rows alone, then the
// columns alone) is a new size all the same: the screen takes it, keeps what
// fits and blanks what is new, against a model of the cells.
#include <gtest/gtest.h>

#include <vector>

#include <textmodes/platform/terminal/console.h>
#include <textmodes/platform/terminal/private/surface.h>
#include <textmodes/platform/terminal/screen.h>
#include "unit/terminal/screen/headless.h"

namespace {

using pf::Cell;

TEST(ScreenFollows, AResizeOfOneDimensionOnlyIsTaken) {
    ASSERT_TRUE(headless::leftTerminal || !pf::conIsTerminal());
    pf::internal::surfaceResize(80, 25);
    pf::textAttr = 0x07;
    pf::clrScr();
    headless::fillPattern(3);
    std::vector<Cell> cells = headless::snapshot();
    struct Step { int columns, rows; } steps[] = {{80, 15}, {50, 15}, {50, 30}, {90, 30}};
    int w = 80, h = 25;
    for (Step s : steps) {
        SCOPED_TRACE(std::to_string(s.columns) + " x " + std::to_string(s.rows));
        pf::textAttr = 0x30;
        pf::internal::surfaceResize(s.columns, s.rows);
        EXPECT_EQ(pf::screenWidth(), s.columns);
        EXPECT_EQ(pf::screenHeight(), s.rows);
        cells = headless::resized(cells, w, h, s.columns, s.rows, 0x30);
        EXPECT_EQ(headless::snapshot(), cells);
        w = s.columns;
        h = s.rows;
    }
    pf::textAttr = 0x07;
    pf::internal::surfaceResize(80, 25);
}

}  // namespace
