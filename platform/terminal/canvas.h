// The screen for new programs (namespace tmx): UTF-8 text in styles on the
// screen kit's cells, as big as the terminal.
//
// Places are (row, column), both from 1, on the whole screen; every routine
// cuts what it draws at the screen's edges (or at the rectangle it is
// given). A cell holds one code point of non-zero width with the zero-width
// code points after it (combining marks, variation selectors, ZWJ; at most
// 16), and a style; a wide character takes two cells, the second its
// continuation. Writing over either half of a wide character blanks the
// other half (in that character's style). A wide character that would start
// in the last column of the area drawn leaves a blank there, and one cut at
// either end of the area by scrolling shows its visible half as a blank.
// Zero-width code points at the start of a text, with no character to
// attach to, are left out. Control characters (U+0000 to U+001F, U+007F)
// show as their pictures (U+2400 to U+2421); broken UTF-8, the C1 controls
// (U+0080 to U+009F) and code points with no agreed width as U+FFFD: no
// byte of the text reaches the terminal as a command.
//
// These share the screen with the classic routines (screen.h): a classic
// write of a byte is that code page 437 character, and a cell written here
// reads back through screenCell as its code page 437 code, or '?' where it
// has none (a character the code page lacks, one with code points attached,
// either half of a wide character). Its attribute there is a classic
// style's own byte; of another style, each colour that is one of the 16
// (classic, or the first 16 of the 256) keeps its number (a bright
// background loses its bright bit) and the others read as light grey on
// black; blink comes from the blink flag, the other flags are not read.
// From the first call of these routines the screen takes the terminal's
// size, whatever it is (1000 by 300 too), and follows it when it changes;
// the classic routines keep their limit of 255 by 255 for what they report.
//
// Nothing reaches the terminal until the program waits for input or calls
// flush().
#pragma once

#include <string>
#include <string_view>

#include <textmodes/platform/runtime/export.h>
#include <textmodes/platform/terminal/style.h>

namespace tmx {

struct Size {
    int columns = 0, rows = 0;
    friend constexpr bool operator==(const Size&, const Size&) = default;
};

struct Rect {
    int row = 1, col = 1;          // the top-left cell
    int rows = 0, columns = 0;     // its size; nothing where either is 0 or less
    friend constexpr bool operator==(const Rect&, const Rect&) = default;
};

// The screen's size: the terminal's (80 by 25 without one).
TEXTMODES_API Size screenSize();

// Draws `utf8` at (row, col) in `style`, at most `width` columns (negative:
// to the screen's right edge), starting `skip` columns into the text (for
// scrolling sideways). A wide character cut at either end shows as blanks.
// Returns the columns drawn; the cells after them are not touched.
TEXTMODES_API int put(int row, int col, std::string_view utf8, const Style& style, int width = -1, int skip = 0);

// The same padded with blanks in `style` to exactly `width` columns
// (negative: to the screen's right edge).
TEXTMODES_API void putPadded(int row, int col, std::string_view utf8, const Style& style, int width, int skip = 0);

// A rectangle filled with one character (a blank by default) in `style`; a
// wide character that does not fit at the rectangle's right edge leaves
// blanks there, and a zero-width one fills as U+FFFD.
TEXTMODES_API void fill(const Rect& area, const Style& style, char32_t ch = U' ');

// Blanks in `style` from (row, col) to the end of its line, and to the end
// of the screen.
TEXTMODES_API void clearToEndOfLine(int row, int col, const Style& style);
TEXTMODES_API void clearToEnd(int row, int col, const Style& style);

// The terminal's cursor at (row, col), shown (a place off the screen is
// ignored); or hidden. Both take effect at the next showing.
TEXTMODES_API void showCursorAt(int row, int col);
TEXTMODES_API void hideCursorNow();

// Sends what is pending to the terminal now (a "Loading..." before a long job).
TEXTMODES_API void flush();

// What a cell holds: its text (UTF-8: one code point and the zero-width ones
// attached; empty for the second half of a wide character; a blank for the
// classic byte 0), its style, and its width (2 for a wide character's first
// half, 0 for its second, else 1). Off the screen: a blank in classicStyle(7).
struct CellText {
    std::string text;
    Style style;
    int width = 1;
};
TEXTMODES_API CellText cellAt(int row, int col);

}  // namespace tmx
