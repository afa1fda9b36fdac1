// The theme's defaults are classic attributes, so a program of classic
// colours and one of widgets look of one family on any terminal.
#include <gtest/gtest.h>

#include <cstdint>
#include <iterator>

#include "cells.h"

namespace {

TEST(Theme, EveryDefaultIsAClassicAttributeAndTheTableIsTheOneDrawnWith) {
    const tmx::Theme t = tmx::classicTheme();
    const tmx::Style styles[] = {t.list, t.listBar, t.listBarUnfocused, t.scrollIndicator, t.viewer, t.gutter, t.match,
                                 t.menuBar, t.menuHot, t.menuSelected, t.menuSelectedHot, t.menuDisabled, t.menuFrame,
                                 t.status, t.statusKey, t.dialog, t.dialogTitle, t.button, t.buttonFocused, t.buttonHot,
                                 t.field, t.fieldFocused, t.error, t.prompt};
    static_assert(sizeof(styles) == sizeof(tmx::Theme), "every style of the theme is in the list");
    for (std::size_t i = 0; i < std::size(styles); ++i) {
        std::uint8_t attr = 0;
        EXPECT_TRUE(tmx::isClassic(styles[i], &attr)) << "style " << i;
        EXPECT_LT(attr, 0x80) << "style " << i << " blinks";
    }
    EXPECT_EQ(tmx::theme(), tmx::classicTheme());
    EXPECT_EQ(t.listBar, tmx::classicStyle(0x30));
    EXPECT_NE(t.listBar, t.list);
    EXPECT_NE(t.menuSelected, t.menuBar);
}

}  // namespace
