// The screen at a new size (what a screen that follows the terminal does at
// an event read), headless: every routine of the kit at a size smaller than
// its windows, then larger again. A model (the cells as a plain grid, cut
// and grown by hand) says what each cell holds; under AddressSanitizer no
// routine may touch a cell outside the screen.
#include <gtest/gtest.h>

#include <vector>

#include <textmodes/platform/terminal/console.h>
#include <textmodes/platform/terminal/private/surface.h>
#include <textmodes/platform/terminal/screen.h>
#include "unit/terminal/screen/headless.h"

namespace {

using pf::Cell;

using headless::resized;

TEST(ScreenFollows, EveryRoutineOfTheKitStaysOnTheCellsOfASmallerScreenAndALargerOneTakesWhatFits) {
    ASSERT_TRUE(headless::leftTerminal || !pf::conIsTerminal());
    pf::internal::surfaceResize(80, 25);
    pf::textAttr = 0x07;
    pf::clrScr();
    headless::fillPattern(7);
    const std::vector<Cell> pattern = headless::snapshot();
    pf::WindowRec* w = pf::MakeWindow(41, 11, 80, 25, true, true, false, 0x1F, 0x1E, 0x1E, " Box ");
    ASSERT_TRUE(pf::DisplayWindow(w));
    pf::conWrite("inside the box");
    std::vector<Cell> before = headless::snapshot();

    pf::internal::surfaceResize(50, 15);   // the window reaches past the right and the bottom
    EXPECT_EQ(pf::screenWidth(), 50);
    EXPECT_EQ(pf::screenHeight(), 15);
    EXPECT_EQ(headless::snapshot(), resized(before, 80, 25, 50, 15, 0x1F));
    int x, y;
    pf::whereXYAbs(x, y);
    EXPECT_EQ(x, 50) << "the cursor kept on the screen";
    EXPECT_EQ(y, 12);

    // Everything at once where the window lies off the screen.
    for (int i = 0; i < 30; ++i) pf::conWriteLn("a line of console text that wraps in the window, then scrolls it");
    pf::writeAtWindow("at the window's row 14", 14, 1, 0x4F);
    pf::clrScr();
    pf::gotoXY(30, 13);
    EXPECT_EQ(pf::attrAtCursor(), 0x1F);
    pf::WindowRec* off = pf::MakeWindow(45, 2, 50, 20, true, true, false, 0x20, 0x20, 0x20, "");
    EXPECT_EQ(off, nullptr) << "a window made now must lie on the screen";
    EXPECT_EQ(pf::saveRect(40, 10, 60, 20), nullptr);
    ASSERT_EQ(pf::eraseTopWindow(), w);   // what it covered comes back, cut at the screen's edges
    std::vector<Cell> small = headless::snapshot();
    EXPECT_EQ(small, resized(pattern, 80, 25, 50, 15, 0)) << "all that was drawn since lay in the window";
    EXPECT_FALSE(pf::DisplayWindow(w)) << "no longer wholly on the screen";

    pf::textAttr = 0x30;
    pf::internal::surfaceResize(90, 30);   // larger than at the start
    EXPECT_EQ(headless::snapshot(), resized(small, 50, 15, 90, 30, 0x30));
    ASSERT_TRUE(pf::DisplayWindow(w)) << "on the screen again";
    pf::eraseTopWindow();
    pf::disposeWindow(w);
    pf::internal::surfaceResize(80, 25);
}

}  // namespace
