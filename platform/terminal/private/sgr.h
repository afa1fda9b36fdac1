// Styles turned into the terminal's SGR sequences, in the shortest form the
// terminal takes, with what it lacks converted or left out; private to the
// platform, not for modules or programs.
#pragma once

// Private to the textmodes library: its own build defines TEXTMODES_BUILDING_LIBRARY.
#ifndef TEXTMODES_BUILDING_LIBRARY
#error "platform/terminal/private/sgr.h is private to the textmodes library; include the public headers instead"
#endif

#include <string>

#include <textmodes/platform/terminal/style.h>

namespace pf::internal {

// What a terminal can show of colours and styles.
struct ColorCaps {
    bool sixteenColours = true;   // the classic attributes' bright foregrounds as 90-97 (else as bold)
    int colors = 8;               // 8, 16, 256 (terminfo's colors); 0 or 2: no colours
    bool rgb = false;             // 24-bit colour
    bool colonForm = false;       // 38:2::R:G:B rather than 38;2;R;G;B
    bool bold = true, dim = false, italic = false, underline = true, blink = true, reverse = true, strike = false;
    bool noColor = false;         // the program follows NO_COLOR and it is set: no colours
};

// The caps of the console's terminal (TERM's terminfo entry and COLORTERM).
const ColorCaps& consoleColorCaps();

// Appends the sequence that changes the terminal's style from *from (null:
// not known) to `to`. Between two classic attribute styles the bytes are
// those of the classic renderer's attribute change.
void appendStyleChange(std::string& out, const tmx::Style* from, const tmx::Style& to, const ColorCaps& caps);

}  // namespace pf::internal
