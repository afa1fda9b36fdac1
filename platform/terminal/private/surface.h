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
#include <string_view>
#include <vector>

#include <textmodes/platform/terminal/screen.h>

namespace pf::internal {

struct Rect {
    int x1, y1, x2, y2;
    bool contains(int x, int y) const { return x >= x1 && x <= x2 && y >= y1 && y <= y2; }
};

struct Surface {
    bool owned = false;                // the kit draws on the terminal (or, headless, on the cells)
    int width = 80, height = 25;       // the terminal's size at the first use (and after, when the
                                       // screen follows it: surfaceResize)
    std::vector<Cell> cells;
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
// the changes shown on the terminal, all of it again after a stop or resize.
bool surfaceOwned();
void surfaceWrite(std::string_view cp437);
void surfaceShow();

}  // namespace pf::internal
