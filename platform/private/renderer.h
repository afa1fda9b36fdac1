// The terminal renderer behind the screen kit (screen.h); not for modules or
// programs. Without a terminal every routine does nothing.
#pragma once

// Private to the textmodes library: its own build defines TEXTMODES_BUILDING_LIBRARY.
#ifndef TEXTMODES_BUILDING_LIBRARY
#error "platform/private/renderer.h is private to the textmodes library; include the public headers instead"
#endif

#include <cstdint>
#include <span>
#include <string_view>

#include "platform/screen.h"

namespace pf::internal {

// Whether the console is a terminal, and its size when it can be had.
bool termSize(int& columns, int& rows);

// Takes the terminal over: pending output flushed, the alternate screen,
// cleared to blanks in attribute 7. The terminal is given back (main screen,
// cursor visible, colours reset) by termRelease and on every way out.
void termTakeOver(int columns, int rows);
void termRelease();

// Draws the cells of the rows marked in `dirty` that differ from what the
// terminal shows, then puts the terminal's cursor at (x, y) and shows or hides it.
void termPresent(std::span<const Cell> cells, int columns, std::span<const std::uint8_t> dirty, int x, int y,
                 bool visible);

// The escape sequence that sets an attribute: colours in the PC order mapped
// to the terminal's, bright foregrounds as the bright colours (or as bold
// where the terminal has 8 colours only), the blink bit as blink.
std::string_view sgrFor(std::uint8_t attr, bool sixteenColours, char (&buf)[32]);

}  // namespace pf::internal
