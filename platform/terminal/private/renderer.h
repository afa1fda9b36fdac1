// The console's renderer: the screen's cells turned into the bytes that make
// a terminal show them; private to the platform, not for modules or programs.
//
// The record keeps what the terminal shows, so that each drawing sends only
// the cells that differ, and of a style only what changed. Drawing goes
// into a string (the routines render*), which the term* routines write to the
// console's terminal; without a terminal those do nothing.
//
// Wide characters: both halves are drawn from the first, and a wide
// character the terminal cannot show whole (its second half past the part
// the terminal shows) is drawn as a blank. Where terminals may draw a cell
// wider or narrower than its cells (any wide character but the East Asian
// scripts' and full-width forms, any cell with code points attached), the
// next cell drawn starts with a cursor position, so that the rest of the row
// lines up whatever the terminal made of it.
#pragma once

// Private to the textmodes library: its own build defines TEXTMODES_BUILDING_LIBRARY.
#ifndef TEXTMODES_BUILDING_LIBRARY
#error "platform/terminal/private/renderer.h is private to the textmodes library; include the public headers instead"
#endif

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <textmodes/platform/terminal/screen.h>
#include <textmodes/platform/terminal/style.h>
#include "cell.h"
#include "charset.h"
#include "rowmoves.h"
#include "sgr.h"

namespace pf::internal {

// SGR mouse reports (clicks as ESC [ < b ; x ; y M and m) on and off.
inline constexpr std::string_view kMouseOn = "\x1b[?1000h\x1b[?1006h";
inline constexpr std::string_view kMouseOff = "\x1b[?1000l\x1b[?1006l";

struct Renderer {
    ColorCaps caps;                // what the terminal shows of colours and styles
    bool alternateScreen = true;   // the terminal has a screen of its own for full-screen programs
    int columns = 0, rows = 0;     // the screen's size, fixed at the take-over
    int visibleColumns = 0, visibleRows = 0;   // its top-left part that the terminal shows
    std::vector<TextCell> shown;   // what the terminal shows
    int x = -1, y = -1;            // where the terminal's cursor is (-1: not known)
    tmx::Style style;              // the style set on the terminal, where styleKnown
    bool styleKnown = false;
    int visible = -1;              // cursor visibility on the terminal (-1: not known)
    bool clearFirst = false;       // the terminal shows something unknown: clear and draw all
    const Charset* charset = nullptr;   // the locale's character set (none: UTF-8)
    bool lineDrawing = false;      // the terminal is in its line-drawing set (only inside a drawing)
    RowCaps rowCaps;               // what it can scroll, erase and repeat (none: it draws every cell)
    int terminalRows = 0;          // the terminal's own height, which its scrolls reach
    std::vector<std::uint64_t> rowHashes;   // of the rows the terminal shows, for finding moved ones (empty: not known)
};

// What a terminal named TERM has: the bright colours (names with 256color,
// 16color or direct, and the xterm, tmux, rxvt, alacritty, kitty and foot
// families) and an alternate screen (all but the Linux console, the vt
// family, ansi and their kin, as their terminfo entries say).
bool sixteenColoursFor(const char* term);
bool alternateScreenFor(const char* term);

// Takes a terminal of the given size over: the alternate screen where there
// is one, cleared to blanks in attribute 7, the cursor home.
void renderStart(Renderer& r, int columns, int rows, int termColumns, int termRows, std::string& out);

// The terminal shows something unknown now (after a stop, or at a new size):
// the next drawing clears it and draws every cell that fits.
void renderForget(Renderer& r, int termColumns, int termRows);

// Draws the cells of the rows marked in `dirty` that differ from what the
// terminal shows (every row after renderForget), only where the terminal
// shows them, then puts its cursor at (x, y) and shows or hides it. Glyphs
// go in UTF-8, or in the record's charset (a character it lacks as '?'); a
// drawing that used the terminal's line-drawing set leaves it before it ends.
void renderCells(Renderer& r, std::span<const TextCell> cells, std::span<const std::uint8_t> dirty, int x, int y,
                 bool visible, std::string& out);

// Draws the cells of one row (1 to visibleRows; `cells` the whole row) that
// differ from what the terminal shows, and records them as shown.
void renderRow(Renderer& r, std::span<const TextCell> cells, int y, std::string& out);

// For the renderer's helpers (rowdraw.cpp): the style set on the terminal,
// and a cell's text sent.
void renderStyle(Renderer& r, std::string& out, const tmx::Style& style);
void renderGlyph(Renderer& r, std::string& out, const TextCell& c);

// Whether terminals agree on a wide character's two columns (the East Asian
// scripts' wide characters and the full-width forms): after any other, the
// renderer does not count on where the terminal's cursor went.
bool surelyWide(char32_t cp);

// The escape sequence that changes the terminal's attribute from `from`
// (-1: not known) to `to`: only the parts that changed (foreground,
// background, bright, blink), never longer than the full form "ESC[0;FG;BGm".
void sgrChange(std::string& out, int from, std::uint8_t to, bool sixteenColours);

// The bytes that give a terminal back (main screen or a clean one, colours
// reset, cursor shown, mouse reports off) and those that take it over again
// after a stop.
std::string giveBackBytes(bool alternateScreen, bool mouse);
std::string resumeBytes(bool alternateScreen, bool mouse);

}  // namespace pf::internal
