#include <textmodes/modules/colorpanel/colorpanel.h>

#include <array>
#include <string_view>

namespace textmodes {

namespace {

// The name of every attribute without the blink bit, by attribute: the
// foreground's colour, "On", the background's colour.
constexpr std::array<std::string_view, 128> kAttrNames = {
    // on Black (background 0), foregrounds 0 to 15
    "BlackOnBlack", "BlueOnBlack", "GreenOnBlack", "CyanOnBlack",
    "RedOnBlack", "MagentaOnBlack", "BrownOnBlack", "LtGrayOnBlack",
    "DkGrayOnBlack", "LtBlueOnBlack", "LtGreenOnBlack", "LtCyanOnBlack",
    "LtRedOnBlack", "LtMagentaOnBlack", "YellowOnBlack", "WhiteOnBlack",
    // on Blue (background 1), foregrounds 0 to 15
    "BlackOnBlue", "BlueOnBlue", "GreenOnBlue", "CyanOnBlue",
    "RedOnBlue", "MagentaOnBlue", "BrownOnBlue", "LtGrayOnBlue",
    "DkGrayOnBlue", "LtBlueOnBlue", "LtGreenOnBlue", "LtCyanOnBlue",
    "LtRedOnBlue", "LtMagentaOnBlue", "YellowOnBlue", "WhiteOnBlue",
    // on Green (background 2), foregrounds 0 to 15
    "BlackOnGreen", "BlueOnGreen", "GreenOnGreen", "CyanOnGreen",
    "RedOnGreen", "MagentaOnGreen", "BrownOnGreen", "LtGrayOnGreen",
    "DkGrayOnGreen", "LtBlueOnGreen", "LtGreenOnGreen", "LtCyanOnGreen",
    "LtRedOnGreen", "LtMagentaOnGreen", "YellowOnGreen", "WhiteOnGreen",
    // on Cyan (background 3), foregrounds 0 to 15
    "BlackOnCyan", "BlueOnCyan", "GreenOnCyan", "CyanOnCyan",
    "RedOnCyan", "MagentaOnCyan", "BrownOnCyan", "LtGrayOnCyan",
    "DkGrayOnCyan", "LtBlueOnCyan", "LtGreenOnCyan", "LtCyanOnCyan",
    "LtRedOnCyan", "LtMagentaOnCyan", "YellowOnCyan", "WhiteOnCyan",
    // on Red (background 4), foregrounds 0 to 15
    "BlackOnRed", "BlueOnRed", "GreenOnRed", "CyanOnRed",
    "RedOnRed", "MagentaOnRed", "BrownOnRed", "LtGrayOnRed",
    "DkGrayOnRed", "LtBlueOnRed", "LtGreenOnRed", "LtCyanOnRed",
    "LtRedOnRed", "LtMagentaOnRed", "YellowOnRed", "WhiteOnRed",
    // on Magenta (background 5), foregrounds 0 to 15
    "BlackOnMagenta", "BlueOnMagenta", "GreenOnMagenta", "CyanOnMagenta",
    "RedOnMagenta", "MagentaOnMagenta", "BrownOnMagenta", "LtGrayOnMagenta",
    "DkGrayOnMagenta", "LtBlueOnMagenta", "LtGreenOnMagenta", "LtCyanOnMagenta",
    "LtRedOnMagenta", "LtMagentaOnMagenta", "YellowOnMagenta", "WhiteOnMagenta",
    // on Brown (background 6), foregrounds 0 to 15
    "BlackOnBrown", "BlueOnBrown", "GreenOnBrown", "CyanOnBrown",
    "RedOnBrown", "MagentaOnBrown", "BrownOnBrown", "LtGrayOnBrown",
    "DkGrayOnBrown", "LtBlueOnBrown", "LtGreenOnBrown", "LtCyanOnBrown",
    "LtRedOnBrown", "LtMagentaOnBrown", "YellowOnBrown", "WhiteOnBrown",
    // on LtGray (background 7), foregrounds 0 to 15
    "BlackOnLtGray", "BlueOnLtGray", "GreenOnLtGray", "CyanOnLtGray",
    "RedOnLtGray", "MagentaOnLtGray", "BrownOnLtGray", "LtGrayOnLtGray",
    "DkGrayOnLtGray", "LtBlueOnLtGray", "LtGreenOnLtGray", "LtCyanOnLtGray",
    "LtRedOnLtGray", "LtMagentaOnLtGray", "YellowOnLtGray", "WhiteOnLtGray",
};

}  // namespace

ShortString Attr2Str(std::uint8_t Attr) {
    if (Attr >= kAttrNames.size()) return {};   // the blink bit set: no name
    return ShortString(kAttrNames[Attr]);
}

}  // namespace textmodes
