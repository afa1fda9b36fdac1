// The console's screen of cells, for the screen kit (screen.cpp); private to
// the platform, not for modules or programs.
//
// The console owns the cells, the cursor and the current window, as a
// terminal owns its picture: the screen kit changes them, the console writes
// its text on them while the kit owns the screen and has its renderer show
// them before each wait for a key or a line (surface.cpp, a part of the
// console beside its decoder, line editor and renderer). Calls go one way: the
// screen kit calls the console, never the other way round.
#pragma once

// Private to the textmodes library: its own build defines TEXTMODES_BUILDING_LIBRARY.
#ifndef TEXTMODES_BUILDING_LIBRARY
#error "platform/terminal/private/surface.h is private to the textmodes library; include the public headers instead"
#endif

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include <textmodes/platform/terminal/screen.h>
#include "cell.h"

namespace pf::internal {

struct Rect {
    int x1, y1, x2, y2;
    bool contains(int x, int y) const { return x >= x1 && x <= x2 && y >= y1 && y <= y2; }
};

struct Surface {
    bool owned = false;                // the kit draws on the terminal (or, headless, on the cells)
    int width = 80, height = 25;       // the terminal's size at the first use (and after, when the
                                       // screen follows it: surfaceResize)
    bool unlimited = false;            // the screen takes the terminal's size whatever it is (the
                                       // new routines are in use), not at most 255 by 255
    std::vector<TextCell> cells;
    std::vector<std::uint8_t> dirty;   // rows changed since they were last shown
    Rect window{1, 1, 80, 25};         // the current window
    int x = 1, y = 1;                  // the cursor, absolute: always a cell of the screen
    bool wrapDue = false;              // text filled the window's last column at the cursor:
                                       // the next character starts the next line
    bool hidden = false;
};

// The cells, made at the first call (blanks in attribute 7, the size of the
// terminal, at most 255 by 255; 80 by 25 without a terminal).
Surface& surface();

// The largest number of columns and of rows the screen takes: 255, or no
// limit once surfaceUnlimited was called.
int surfaceLimit();

// The screen takes the terminal's size from now on, whatever it is (the new
// routines, canvas.h), and follows it when it changes: at once and at every
// showing.
void surfaceUnlimited();

// Whether (x, y) is a cell of the screen.
inline bool surfaceHas(const Surface& s, int x, int y) { return x >= 1 && y >= 1 && x <= s.width && y <= s.height; }

// The cell at (x, y) of the screen, which must be on it.
inline TextCell& surfaceAt(Surface& s, int x, int y) {
    return s.cells[static_cast<std::size_t>(y - 1) * s.width + (x - 1)];
}

// Writes a cell at (x, y) (nothing off the screen): a narrow one, or a wide
// character's first half with its continuation after it (which must lie on
// the screen). A wide character partly written over has its other half
// blanked, in its own style.
void surfaceSet(Surface& s, int x, int y, const TextCell& cell);

// Writes printable ASCII text (0x20 to 0x7E) in one style from (x, y) on,
// every cell of it on the screen: as surfaceSet does one cell at a time.
void surfaceSetAscii(Surface& s, int x, int y, std::string_view ascii, const tmx::Style& style);

// Writes a row of saved cells from (x, y) on, cut at the screen's edge: a
// continuation at the run's start and a wide character's first half at its
// end (their other halves outside the run) become blanks in their style.
void surfacePlaceRun(Surface& s, int x, int y, std::span<const TextCell> run);

// The kit takes the screen over (the renderer takes the terminal, console
// text goes on the cells from then on) and gives it back (the terminal shows
// what it showed before). Both blank the cells.
void surfaceTakeOver();
void surfaceGiveBack();

// The cells at a new size: what fits kept, new cells blank in the text
// attribute, the cursor kept on the screen; windows keep their coordinates
// (every cell access is cut at the screen's edges). The terminal is drawn
// afresh at the next showing. (resize.cpp)
void surfaceResize(int columns, int rows);

// Mouse reports on or off while the kit owns the screen (off again on every way out).
void surfaceMouse(bool on);

// For the console: whether the kit owns the screen; console text written on
// the cells at the cursor (wrapping and scrolling in the current window);
// the changes shown on the terminal, all of it again after a stop or resize
// (`continued`: the caller took cleanupContinued's flag itself; without it,
// surfaceShow takes it).
bool surfaceOwned();
void surfaceWrite(std::string_view cp437);
void surfaceShow();
void surfaceShow(bool continued);

}  // namespace pf::internal
