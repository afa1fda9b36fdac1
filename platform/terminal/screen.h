// The screen kit: a text screen of cells (a code page 437 character and an
// attribute), windows stacked on it, and the cursor. All coordinates count
// from 1. The order of a place's two numbers is each routine's classic one,
// and the two orders both occur:
// - column first (x, y): screenCell, gotoXY, gotoXYAbs, whereXYAbs,
//   saveRect (x1, y1, x2, y2) and MakeWindow (left, top, right, bottom);
// - row first (row, col): writeAt, writeAtWindow and yesOrNo, and the
//   colour panel's ColorPanel(Row, Col, ...).
// whereX is the column and whereY the row. The parameter names say which
// order a routine takes; nothing converts one into the other.
//
// The screen is the size of the terminal (at most 255 by 255), or 80 by 25
// where there is no terminal. Nothing is shown until a routine changes the
// screen: from then on the kit owns the terminal, draws on its alternate
// screen (renderer.cpp) and takes over the console's text output, which it
// writes at the cursor in the text attribute. Changes reach the terminal
// whenever the program waits for a key or a line, as the difference between
// what the terminal shows and what the screen holds then. Restoring a whole-screen save
// taken before that moment gives the terminal back, showing what it showed
// before. The terminal is also given back on every way out of the program.
// Without a terminal the same code runs on the cells alone (readable with
// screenCell). On a terminal the kit needs pf::startUp first, and the
// library is single-threaded (runtime.h): both are checked when the kit takes
// the terminal over.
//
// Window records and screen saves come from the platform heap (heap.h), so a
// capped heap makes them fail for real; the cells themselves are the screen's
// own memory and not part of the heap.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include <textmodes/platform/runtime/callsite.h>
#include <textmodes/platform/text/types.h>
#include <textmodes/platform/runtime/export.h>

namespace pf {

struct Cell {
    std::uint8_t ch;
    std::uint8_t attr;
    friend constexpr bool operator==(const Cell&, const Cell&) = default;
};

// ---- The screen ----

TEXTMODES_API std::uint8_t screenWidth();
TEXTMODES_API std::uint8_t screenHeight();
TEXTMODES_API Cell screenCell(int x, int y);   // a blank in attribute 7 outside the screen

// ---- Frame characters ----

// Upper-left, lower-left, upper-right, lower-right, horizontal, vertical.
using FrameChars = std::array<std::uint8_t, 6>;
inline constexpr FrameChars kDoubleLineFrame = {0xD5, 0xD4, 0xB8, 0xBE, 0xCD, 0xB3};
extern TEXTMODES_API FrameChars frameChars;    // the current set, used by MakeWindow

// ---- Windows ----

// A window record. Made by MakeWindow, shown by DisplayWindow, taken off the
// screen by eraseTopWindow and released by disposeWindow.
struct WindowRec;

// A record for the frame rectangle (left, top) to (right, bottom), framed or
// not, with the frame characters current now. clearWhenShown clears the
// interior in winAttr when shown; keepContents keeps a copy of the interior
// when erased and shows it again next time. The header is centred in the top
// frame line, cut to the interior's width. nullptr, with nothing allocated,
// when memory is short or the rectangle does not lie on the screen with an
// interior of at least one cell.
TEXTMODES_API WindowRec* MakeWindow(int left, int top, int right, int bottom, bool framed, bool clearWhenShown,
                      bool keepContents, std::uint8_t winAttr, std::uint8_t frameAttr, std::uint8_t headerAttr,
                      const ShortString& header);

// Shows a window on top of the others: saves the screen under it, draws its
// frame and header, makes its interior the current window with the cursor at
// its top-left. False, with nothing drawn, when memory is short (or the record
// is null or already shown).
TEXTMODES_API bool DisplayWindow(WindowRec* w);

// Takes the top window off the screen: what it covered comes back, and the
// window below becomes current with the cursor place and shape and the text
// attribute saved when the top one was shown. Returns its record (nullptr when
// no window is shown).
TEXTMODES_API WindowRec* eraseTopWindow();

// Releases a record and all it holds; a shown window is erased first, with
// any window above it. Sets the reference to null; null does nothing. A record
// released already (through a copy of the reference) is the fatal run-time
// error 204 at the caller's line.
TEXTMODES_API void disposeWindow(WindowRec*& w, CallSite where = CallSite::current());

// ---- Saving and restoring rectangles ----

struct ScreenSave;

// A copy of the rectangle (x1, y1) to (x2, y2) of the screen in a new buffer,
// or nullptr when memory is short or the rectangle is not on the screen.
TEXTMODES_API ScreenSave* saveRect(int x1, int y1, int x2, int y2);

// Puts a saved rectangle back where it came from and releases the buffer
// (the reference becomes null; null does nothing). A save released already
// (through a copy of the reference) is the fatal run-time error 204 at the
// caller's line.
TEXTMODES_API void restoreRect(ScreenSave*& save, CallSite where = CallSite::current());

// ---- The current window, the cursor and the text attribute ----

extern TEXTMODES_API std::uint8_t textAttr;    // attribute of console text and of clearing (7 at first)

TEXTMODES_API void clrScr();                   // the current window blanked in textAttr, cursor to its top-left

TEXTMODES_API void gotoXYAbs(int x, int y);    // the cursor to a screen position (ignored off the screen)
TEXTMODES_API void whereXYAbs(int& x, int& y);
TEXTMODES_API void gotoXY(int x, int y);       // within the current window (ignored outside it)
TEXTMODES_API int whereX();                    // the cursor's column within the current window
TEXTMODES_API int whereY();

// Writes text at a position (row first, then column) without moving the
// cursor; cut at the screen's (or the window's) right edge. Positions off the screen (window) are ignored.
TEXTMODES_API void writeAt(std::string_view text, int row, int col, std::uint8_t attr);
TEXTMODES_API void writeAtWindow(std::string_view text, int row, int col, std::uint8_t attr);

TEXTMODES_API std::uint8_t attrAtCursor();     // attribute of the cell under the cursor

TEXTMODES_API void hideCursor();
TEXTMODES_API void normalCursor();             // visible, the normal underline shape
TEXTMODES_API bool cursorVisible();

// Mouse reports (conReadEvent, console.h) on or off while the kit owns the
// screen; they are off again on every way out, and while the program is stopped.
TEXTMODES_API void mouseReports(bool on);

// ---- The yes-or-no question ----

// Shows prompt and "[Y]" or "[N]" (the default) at a row and column in attr,
// then waits for Y, N (either case) or Enter, which takes the default. The
// answer is not echoed; other keys are ignored. True for yes.
TEXTMODES_API bool yesOrNo(std::string_view prompt, int row, int col, std::uint8_t attr, bool defaultYes);

}  // namespace pf
