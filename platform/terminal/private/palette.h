// The terminal's palette and the nearest colour in it, for a terminal that
// shows fewer colours than a style asks for; private to the platform, not
// for modules or programs.
//
// Colours are compared in OKLab, by Euclidean distance: sRGB components
// made linear (the sRGB transfer function), then OKLab's two matrices with a
// cube root between them. Numbers are the terminal's (ANSI order: 0 black,
// 1 red, 2 green, 3 yellow, 4 blue, 5 magenta, 6 cyan, 7 white, 8-15 the
// bright ones), their values xterm's defaults: the 16 as xterm sets them,
// 16-231 the 6x6x6 cube (levels 0, 95, 135, 175, 215, 255), 232-255 the grey
// ramp (8, 18, ..., 238).
#pragma once

// Private to the textmodes library: its own build defines TEXTMODES_BUILDING_LIBRARY.
#ifndef TEXTMODES_BUILDING_LIBRARY
#error "platform/terminal/private/palette.h is private to the textmodes library; include the public headers instead"
#endif

#include <cstdint>

namespace pf::internal {

struct Rgb {
    std::uint8_t r = 0, g = 0, b = 0;
    friend constexpr bool operator==(const Rgb&, const Rgb&) = default;
};

// The value of palette colour n (0-255).
Rgb paletteRgb(int n);

// The palette colour nearest to `c`: of the cube and the grey ramp (16-255;
// the first 16 are left out, as each terminal's user sets them), or of the
// 16. Ties go to the lower number.
int nearest256(Rgb c);
int nearest16(Rgb c);

}  // namespace pf::internal
