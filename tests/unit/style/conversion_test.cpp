// The colour conversion rule against an independent computation: the
// palette's values worked out here from their definition, and OKLab
// distances computed here in long double, the nearest found by trying every
// candidate.
#include <gtest/gtest.h>

#include <string>

#include <textmodes/platform/terminal/private/palette.h>
#include <textmodes/platform/terminal/private/sgr.h>
#include "unit/style/reference.h"

namespace {

using pf::internal::Rgb;

using ref::Lab;
using ref::distance;
using ref::oklab;
using ref::paletteLab;
using ref::xtermColour;

// Checks that `chosen` is a nearest of the candidates first..last-1 to the
// colour (within the rounding of the library's single precision).
void expectNearest(int r, int g, int b, int chosen, int first, int last) {
    Lab q = oklab(r, g, b);
    long double best = INFINITY;
    for (int i = first; i < last; ++i) best = std::min(best, distance(q, paletteLab(i)));
    ASSERT_GE(chosen, first);
    ASSERT_LT(chosen, last);
    long double mine = distance(q, paletteLab(chosen));
    EXPECT_LE(mine, best + 1e-5L) << r << "," << g << "," << b << " -> " << chosen;
}

TEST(Conversion, ThePaletteIsXtermsDefault) {
    for (int n = 0; n < 256; ++n) {
        auto want = xtermColour(n);
        Rgb got = pf::internal::paletteRgb(n);
        EXPECT_EQ((std::array<int, 3>{got.r, got.g, got.b}), want) << n;
    }
}

TEST(Conversion, EveryOneOfThe256ToTheNearestOfThe16) {
    for (int n = 0; n < 256; ++n) {
        auto c = xtermColour(n);
        int got = pf::internal::nearest16(Rgb{static_cast<std::uint8_t>(c[0]), static_cast<std::uint8_t>(c[1]),
                                              static_cast<std::uint8_t>(c[2])});
        expectNearest(c[0], c[1], c[2], got, 0, 16);
        if (n < 16) {
            EXPECT_EQ(got, n) << "one of the 16 is itself";
        }
    }
}

TEST(Conversion, AGridOfRgbToTheNearestOfTheCubeAndGreys) {
    for (int r = 0; r < 256; r += 15)
        for (int g = 0; g < 256; g += 15)
            for (int b = 0; b < 256; b += 15) {
                Rgb v{static_cast<std::uint8_t>(r), static_cast<std::uint8_t>(g), static_cast<std::uint8_t>(b)};
                expectNearest(r, g, b, pf::internal::nearest256(v), 16, 256);
                expectNearest(r, g, b, pf::internal::nearest16(v), 0, 16);
            }
    for (int n = 16; n < 256; ++n) {   // a colour of the cube or the ramp is itself
        auto c = xtermColour(n);
        Rgb v{static_cast<std::uint8_t>(c[0]), static_cast<std::uint8_t>(c[1]), static_cast<std::uint8_t>(c[2])};
        EXPECT_EQ(pf::internal::nearest256(v), n);
    }
}

// The same rule as the terminal receives it: an RGB style on a terminal with
// 256 colours, and one of the 256 on a terminal with 16.
TEST(Conversion, TheRendererSendsTheNearest) {
    pf::internal::ColorCaps c256;
    c256.colors = 256;
    pf::internal::ColorCaps c16;
    c16.colors = 16;
    for (int r = 0; r < 256; r += 51)
        for (int g = 7; g < 256; g += 62)
            for (int b = 3; b < 256; b += 84) {
                tmx::Style s{tmx::rgbColor(static_cast<std::uint8_t>(r), static_cast<std::uint8_t>(g),
                                           static_cast<std::uint8_t>(b)), tmx::defaultColor(), 0};
                std::string out;
                pf::internal::appendStyleChange(out, nullptr, s, c256);
                ASSERT_EQ(out.substr(0, 9), "\x1b[0;38;5;") << out.substr(1);
                expectNearest(r, g, b, std::stoi(out.substr(9)), 16, 256);
            }
    for (int n = 16; n < 256; ++n) {
        std::string out;
        pf::internal::appendStyleChange(out, nullptr, tmx::Style{tmx::defaultColor(), tmx::indexedColor(static_cast<std::uint8_t>(n)), 0}, c16);
        ASSERT_EQ(out.substr(0, 4), "\x1b[0;") << out.substr(1);
        int code = std::stoi(out.substr(4));
        ASSERT_TRUE((code >= 40 && code <= 47) || (code >= 100 && code <= 107)) << code;
        auto c = xtermColour(n);
        expectNearest(c[0], c[1], c[2], code >= 100 ? code - 100 + 8 : code - 40, 0, 16);
    }
}

}  // namespace
