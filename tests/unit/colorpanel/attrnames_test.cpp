// Attr2Str for every byte, against names composed here from the colour names.
#include <gtest/gtest.h>

#include <string>

#include <textmodes/modules/colorpanel/colorpanel.h>

namespace {

// The position is the colour's number in an attribute, so the order must not change.
const char* const kColour[16] = {"Black",  "Blue",   "Green",   "Cyan",  "Red",     "Magenta",
                                 "Brown",  "LtGray", "DkGray",  "LtBlue", "LtGreen", "LtCyan",
                                 "LtRed",  "LtMagenta", "Yellow", "White"};

TEST(Attr2Str, EveryAttributeAgainstComposedNames) {
    for (int attr = 0; attr < 256; ++attr) {
        // The low four bits name the foreground, the next three the background: 0x1E has 14 and 1,
        // "YellowOnBlue". From 128 on the empty name is expected, and kColour is not read.
        std::string want = attr < 128 ? std::string(kColour[attr % 16]) + "On" + kColour[attr / 16] : "";
        EXPECT_EQ(Attr2Str(static_cast<std::uint8_t>(attr)).str(), want) << attr;
    }
}

// Spelled out in full, so a slip in kColour or in the composing rule can't hide.
TEST(Attr2Str, NamedCases) {
    struct Case { std::uint8_t attr; const char* name; } cases[] = {
        {0x00, "BlackOnBlack"}, {0x1E, "YellowOnBlue"}, {0x70, "BlackOnLtGray"}, {0x7F, "WhiteOnLtGray"},
        {0x07, "LtGrayOnBlack"}, {0x08, "DkGrayOnBlack"}, {0x8F, ""}, {0xFF, ""}};
    for (auto& k : cases) EXPECT_EQ(Attr2Str(k.attr).str(), k.name);
}

}  // namespace
