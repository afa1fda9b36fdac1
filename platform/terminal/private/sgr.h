// Styles turned into the terminal's SGR sequences, in the shortest form the
// terminal takes, with what it lacks converted or left out; private to the
// platform, not for modules or programs.
//
// What a style becomes on a terminal (the rule, in this order):
// - no colours at all where the terminal has none (fewer than 8 in its
//   entry), or where the program follows NO_COLOR and it is set: the
//   terminal's default colours;
// - a 24-bit colour as it is where the terminal takes them (its entry's RGB
//   or Tc, or COLORTERM truecolor or 24bit), else the nearest of the cube
//   and the grey ramp (16-255) where it has 256 colours, else the nearest
//   of the 16 (palette.h: the distance, the values);
// - one of the 256 (the classic colours among them) as it is where the
//   terminal's palette has it, else its value (palette.h) where the terminal
//   takes 24-bit colours, else the nearest of the 16; a terminal whose
//   setaf takes 24-bit values (colors 2^24) has the palette its setaf
//   names (8 for most);
// - where it has 8, a bright foreground is its dark colour in bold, a bright
//   background its dark colour (as the classic attributes are drawn there);
// - a style flag the terminal lacks (no bold, dim, sitm, smul, blink, rev
//   or smxx in its entry) is left out; a flag its entry's ncv says does not
//   go with colours is left out where the style shows a colour, but for
//   reverse, which swaps the two colours where both are set, and else keeps
//   the reverse and drops the colours.
// A classic attribute byte (isClassic) is drawn as the classic renderer
// draws it, bright foregrounds as 90-97 or as bold by the terminal's name,
// whatever its entry says.
#pragma once

// Private to the textmodes library: its own build defines TEXTMODES_BUILDING_LIBRARY.
#ifndef TEXTMODES_BUILDING_LIBRARY
#error "platform/terminal/private/sgr.h is private to the textmodes library; include the public headers instead"
#endif

#include <cstdint>
#include <string>
#include <string_view>

#include <textmodes/platform/terminal/style.h>
#include "terminfo.h"

namespace pf::internal {

// How a terminal takes a 24-bit colour: 38;2;R;G;B, 38:2:R:G:B, or
// 38:2::R:G:B (with the empty colour space of ITU T.416), as its setaf says.
enum class RgbForm : std::uint8_t { Semicolons, Colons, ColonsWithSpace };

// What a terminal can show of colours and styles.
struct ColorCaps {
    bool sixteenColours = true;   // the classic attributes' bright foregrounds as 90-97 (else as bold)
    int colors = 8;               // the palette's size: 0 (no colours), 8, 16 or 256
    bool rgb = false;             // 24-bit colours
    RgbForm rgbForm = RgbForm::Semicolons;
    std::uint8_t flags = tmx::kBold | tmx::kUnderline | tmx::kBlink | tmx::kReverse;   // the style flags it shows
    std::uint8_t notWithColour = 0;   // the style flags it cannot show with a colour (ncv)
    bool partialOff = true;       // it turns one style off by 22-29 (else: everything off, and the rest again)
    bool noColor = false;         // the program follows NO_COLOR and it is set: no colours
};

// The caps of a terminal named `term` with the terminfo entry `entry` (null:
// none was found) under the environment's COLORTERM (null: not set).
ColorCaps colorCapsFor(std::string_view term, const TermStrings* entry, const char* colorterm);

// The caps of the console's terminal (TERM's terminfo entry and COLORTERM),
// with NO_COLOR where the program follows it.
const ColorCaps& consoleColorCaps();

// Appends the sequence that changes the terminal's style from *from (null:
// not known) to `to`: one SGR holding only what the terminal shows
// differently, or everything off and `to` in full where that is shorter;
// nothing where the two look the same on this terminal. (Two 24-bit colours
// in the colon form with the colour space go in two SGRs: xterm reads the
// second of one SGR a field off.) Between two classic
// attribute styles the bytes are those of sgrChange (renderer.h).
void appendStyleChange(std::string& out, const tmx::Style* from, const tmx::Style& to, const ColorCaps& caps);

}  // namespace pf::internal
