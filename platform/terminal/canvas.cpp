// The screen for new programs: UTF-8 text in styles on the console's cells.
#include <textmodes/platform/terminal/canvas.h>

#include <algorithm>
#include <string>

#include <textmodes/platform/text/unicode.h>
#include "private/cell.h"
#include "private/surface.h"
#include "private/takeover.h"

namespace tmx {
namespace {

using pf::internal::Surface;
using pf::internal::TextCell;
using pf::internal::blankCell;

constexpr char32_t kReplacement = kReplacementChar;

// What a code point of a text shows as on the screen: itself, a control
// character as its picture (U+2400 to U+2421), a C1 control and one with no
// agreed width as U+FFFD; and its width (0: attached to the character
// before it).
struct Glyph {
    char32_t cp;
    int width;
};

Glyph glyphOf(char32_t cp) {
    if (cp < 0x20) return {0x2400 + cp, 1};
    if (cp < 0x7F) return {cp, 1};
    if (cp == 0x7F) return {0x2421, 1};
    if (cp < 0xA0) return {kReplacement, 1};
    const int width = codePointWidth(cp);
    if (width < 0) return {kReplacement, 1};
    return {cp, width};
}

// The screen of the new routines: the terminal's size, whatever it is.
Surface& canvas() {
    pf::internal::surfaceUnlimited();
    return pf::internal::surface();
}

// Text drawn along one row from column x0 to `right`, starting `skip`
// columns into it: each character in its cell, the zero-width code points
// after it attached to it.
class RowWriter {
public:
    RowWriter(Surface& s, int y, int x0, int right, int skip, const Style& style)
        : s_(s), y_(y), x0_(x0), right_(right), skip_(skip), style_(style), drawnTo_(x0 - 1) {}

    bool full() const { return full_; }

    void add(char32_t cp, int width) {
        if (width == 0) {
            if (last_ > 0 && marks_.size() < pf::internal::kMaxMarksPerCell) marks_ += cp;
            return;
        }
        attach();
        const int start = column_;
        column_ += width;
        if (column_ <= skip_) return;   // scrolled off at the left
        if (start < skip_) {            // a wide character cut at the left: its visible half
            set(x0_, blankCell(style_));
            return;
        }
        const int x = x0_ + (start - skip_);
        if (x + width - 1 > right_) {   // no room for it: a wide character cut at the right
            if (x <= right_) set(x, blankCell(style_));
            full_ = true;
            return;
        }
        set(x, TextCell{cp, 0, static_cast<std::uint8_t>(width), style_});
        last_ = x;
    }

    // A run of printable ASCII, one column each.
    void addAscii(std::string_view run) {
        attach();
        const int start = column_, n = static_cast<int>(run.size());
        column_ += n;
        if (column_ <= skip_) return;
        const int from = std::max(0, skip_ - start);   // the characters scrolled off at the left
        const int x = x0_ + start + from - skip_;
        int count = n - from;
        if (x + count - 1 > right_) {
            count = right_ - x + 1;
            full_ = true;
        }
        if (count <= 0) return;
        pf::internal::surfaceSetAscii(s_, x, y_, run.substr(static_cast<std::size_t>(from), static_cast<std::size_t>(count)),
                                      style_);
        drawnTo_ = x + count - 1;
        last_ = drawnTo_;
    }

    // The columns drawn (and attaches what waits).
    int finish() {
        attach();
        return drawnTo_ - x0_ + 1;
    }

private:
    void set(int x, const TextCell& cell) {
        pf::internal::surfaceSet(s_, x, y_, cell);
        drawnTo_ = x + (cell.width == pf::internal::kWide ? 1 : 0);
        last_ = 0;
    }

    void attach() {
        if (last_ > 0 && !marks_.empty()) pf::internal::surfaceAt(s_, last_, y_).marks = pf::internal::markIndex(marks_);
        marks_.clear();
        last_ = 0;
    }

    Surface& s_;
    const int y_, x0_, right_, skip_;
    const Style style_;
    int column_ = 0;      // the text's columns so far
    int drawnTo_;         // the last column written
    int last_ = 0;        // the cell the next zero-width code points attach to (0: none)
    bool full_ = false;
    std::u32string marks_;
};

// Draws text from (row, col) over at most `width` columns (negative: to the
// screen's edge); the columns drawn.
int draw(int row, int col, std::string_view utf8, const Style& style, int width, int skip) {
    Surface& s = canvas();
    if (row < 1 || row > s.height || width == 0) return 0;
    skip = std::max(skip, 0);
    if (col < 1) {   // the part left of the screen is cut off
        if (width > 0) width = std::max(0, width - (1 - col));
        skip += 1 - col;
        col = 1;
        if (width == 0) return 0;
    }
    if (col > s.width) return 0;
    const int right = width < 0 ? s.width : std::min(s.width, col + width - 1);
    pf::internal::surfaceTakeOver();
    RowWriter w(s, row, col, right, skip, style);
    for (std::size_t i = 0; i < utf8.size() && !w.full();) {
        std::size_t j = i;   // a run of printable ASCII: each byte its own cell
        while (j < utf8.size() && static_cast<unsigned char>(utf8[j]) >= 0x20 && static_cast<unsigned char>(utf8[j]) < 0x7F) ++j;
        if (j > i) {
            w.addAscii(utf8.substr(i, j - i));
            i = j;
            continue;
        }
        const Decoded p = decodeUtf8(utf8.substr(i));
        i += p.length;
        const Glyph g = p.valid ? glyphOf(p.cp) : Glyph{kReplacement, 1};
        w.add(g.cp, g.width);
    }
    return w.finish();
}

// Blanks in a style from column x1 to x2 of a row of the screen.
void blanks(Surface& s, int y, int x1, int x2, const Style& style) {
    const TextCell blank = blankCell(style);
    for (int x = std::max(x1, 1); x <= std::min(x2, s.width); ++x) pf::internal::surfaceSet(s, x, y, blank);
}

}  // namespace

Size screenSize() {
    Surface& s = canvas();
    int columns, rows;
    if (pf::internal::termSize(columns, rows) && (columns != s.width || rows != s.height))
        pf::internal::surfaceResize(std::max(columns, 1), std::max(rows, 1));
    return Size{s.width, s.height};
}

int put(int row, int col, std::string_view utf8, const Style& style, int width, int skip) {
    return draw(row, col, utf8, style, width, skip);
}

void putPadded(int row, int col, std::string_view utf8, const Style& style, int width, int skip) {
    const int drawn = draw(row, col, utf8, style, width, skip);
    Surface& s = canvas();
    if (row < 1 || row > s.height || width == 0) return;
    const int end = width < 0 ? s.width : col + width - 1;
    pf::internal::surfaceTakeOver();
    blanks(s, row, std::max(col, 1) + drawn, end, style);
}

void fill(const Rect& area, const Style& style, char32_t ch) {
    Surface& s = canvas();
    if (area.rows <= 0 || area.columns <= 0) return;
    Glyph g = glyphOf(ch);
    if (g.width == 0) g = {kReplacement, 1};   // nothing to attach it to
    pf::internal::surfaceTakeOver();
    const int right = area.col + area.columns - 1;
    for (int y = std::max(area.row, 1); y <= std::min(area.row + area.rows - 1, s.height); ++y)
        for (int x = area.col; x <= right && x <= s.width; x += g.width) {
            if (x < 1) {
                if (x + g.width - 1 >= 1) blanks(s, y, 1, x + g.width - 1, style);   // cut at the left edge
                continue;
            }
            if (x + g.width - 1 > right || x + g.width - 1 > s.width) {
                blanks(s, y, x, right, style);
                break;
            }
            pf::internal::surfaceSet(s, x, y, TextCell{g.cp, 0, static_cast<std::uint8_t>(g.width), style});
        }
}

void clearToEndOfLine(int row, int col, const Style& style) {
    Surface& s = canvas();
    if (row < 1 || row > s.height) return;
    pf::internal::surfaceTakeOver();
    blanks(s, row, col, s.width, style);
}

void clearToEnd(int row, int col, const Style& style) {
    Surface& s = canvas();
    if (row > s.height) return;
    pf::internal::surfaceTakeOver();
    if (row >= 1) blanks(s, row, col, s.width, style);
    for (int y = std::max(row + 1, 1); y <= s.height; ++y) blanks(s, y, 1, s.width, style);
}

void showCursorAt(int row, int col) {
    Surface& s = canvas();
    if (!pf::internal::surfaceHas(s, col, row)) return;
    s.x = col;
    s.y = row;
    s.wrapDue = false;
    s.hidden = false;
}

void hideCursorNow() { canvas().hidden = true; }

void flush() {
    canvas();
    pf::internal::surfaceShow();
}

CellText cellAt(int row, int col) {
    Surface& s = canvas();
    CellText got;
    const TextCell& c = pf::internal::surfaceHas(s, col, row) ? pf::internal::surfaceAt(s, col, row) : pf::internal::kBlankCell;
    pf::internal::appendCellUtf8(got.text, c);
    got.style = c.style;
    got.width = c.width;
    return got;
}

}  // namespace tmx
