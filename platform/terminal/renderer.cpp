// The renderer: the screen's cells turned into the bytes that make a
// terminal show them, into a string; it writes nowhere itself.
#include "private/renderer.h"

#include <textmodes/platform/text/cp437.h>

namespace pf::internal {
namespace {

// PC colour numbers (black, blue, green, cyan, red, magenta, brown, grey) to
// the terminal's (black, red, green, yellow, blue, magenta, cyan, white).
constexpr int kAnsiColour[8] = {0, 4, 2, 6, 1, 5, 3, 7};

// A cursor move costs at least six bytes (ESC [ y ; x H), so a gap this short is usually cheaper
// to fill.
constexpr int kShortGap = 4;   // unchanged cells written over rather than skipped

constexpr Cell kBlank{' ', 7};

bool startsWith(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

// Expects n of zero or more. The digits come lowest first and are copied out backwards; the do
// loop runs once even for 0, which gives "0".
void appendNumber(std::string& out, int n) {
    char digits[12];
    int len = 0;
    do digits[len++] = static_cast<char>('0' + n % 10); while ((n /= 10) > 0);
    while (len > 0) out += digits[--len];
}

// Places count from 1, and the sequence takes the row before the column. The record follows, so
// later drawing can tell when no move is needed.
void moveTo(Renderer& r, std::string& out, int x, int y) {
    out += "\x1b[";
    appendNumber(out, y);
    out += ';';
    appendNumber(out, x);
    out += 'H';
    r.x = x;
    r.y = y;
}

void setAttr(Renderer& r, std::string& out, std::uint8_t attr) {
    if (r.attr == attr) return;
    sgrChange(out, r.attr, attr, r.sixteenColours);
    r.attr = attr;
}

// The attribute goes out before the erase, because many terminals fill erased cells with the
// current background; only then does the record of blanks in attribute 7 hold. The visibility
// becomes unknown, so the next renderCells sends it again.
void clearAll(Renderer& r, std::string& out) {
    sgrChange(out, -1, 7, r.sixteenColours);
    r.attr = 7;
    out += "\x1b[2J";
    r.shown.assign(static_cast<std::size_t>(r.columns) * r.rows, kBlank);
    moveTo(r, out, 1, 1);
    r.visible = -1;
    r.clearFirst = false;
}

void glyph(Renderer& r, std::string& out, std::uint8_t ch) {
    if (r.charset == nullptr || r.charset->utf8) {
        appendGlyphUtf8(out, ch);
        return;
    }
    char one = static_cast<char>(ch);
    appendText(out, *r.charset, std::string_view(&one, 1), true, r.lineDrawing);
}

// Only the visible part shrinks with the terminal; r.columns stays the row length for indexing the
// cells.
void fit(Renderer& r, int termColumns, int termRows) {
    r.visibleColumns = termColumns < r.columns ? termColumns : r.columns;
    r.visibleRows = termRows < r.rows ? termRows : r.rows;
}

}  // namespace

// A mark counts anywhere in the name, a family only at its start: "screen-256color" is true, plain
// "screen" false.
bool sixteenColoursFor(const char* term) {
    if (term == nullptr) return false;
    std::string_view name(term);
    for (std::string_view mark : {"256color", "16color", "direct"})
        if (name.find(mark) != std::string_view::npos) return true;
    for (std::string_view family : {"xterm", "tmux", "rxvt", "alacritty", "kitty", "foot"})
        if (startsWith(name, family)) return true;
    return false;
}

bool alternateScreenFor(const char* term) {
    if (term == nullptr) return false;
    std::string_view name(term);
    // The digit is required, so a name such as "vte" is not taken for one of the vt family.
    if (name.size() > 2 && startsWith(name, "vt") && name[2] >= '0' && name[2] <= '9') return false;  // vt52 .. vt525
    for (std::string_view family : {"linux", "con", "ansi", "sun", "dumb"})
        if (startsWith(name, family)) return false;
    return true;
}

// Builds the full form and the changes alone, and sends the shorter. From 0x07 to 0x1F with
// sixteen colours the change is ESC[97;44m, 8 bytes against 10 for ESC[0;97;44m.
void sgrChange(std::string& out, int from, std::uint8_t to, bool sixteenColours) {
    const int fg = to & 0x0F, bg = (to >> 4) & 0x07;
    const bool bright = fg >= 8, blink = (to & 0x80) != 0;
    std::string full = "\x1b[0;";
    if (!sixteenColours && bright) full += "1;";
    appendNumber(full, (sixteenColours && bright ? 90 : 30) + kAnsiColour[fg & 7]);
    full += ';';
    appendNumber(full, 40 + kAnsiColour[bg]);
    if (blink) full += ";5";
    full += 'm';
    if (from < 0) {
        out += full;
        return;
    }
    const int oldFg = from & 0x0F, oldBg = (from >> 4) & 0x07;
    const bool oldBright = oldFg >= 8, oldBlink = (from & 0x80) != 0;
    std::string part = "\x1b[";
    auto param = [&](int n) {
        if (part.size() > 2) part += ';';
        appendNumber(part, n);
    };
    if (sixteenColours) {
        if (fg != oldFg) param((bright ? 90 : 30) + kAnsiColour[fg & 7]);
    } else {
        // Here brightness is bold, a parameter apart from the colour: 22 ends it and leaves the
        // colour as it was.
        if (bright != oldBright) param(bright ? 1 : 22);
        if ((fg & 7) != (oldFg & 7)) param(30 + kAnsiColour[fg & 7]);
    }
    if (bg != oldBg) param(40 + kAnsiColour[bg]);
    if (blink != oldBlink) param(blink ? 5 : 25);
    if (part.size() == 2) return;   // nothing changed
    part += 'm';
    // The full form wins when much is switched off: from 0x8F to 0x10 with bold, ESC[22;30;44;25m
    // is 14 bytes, ESC[0;30;44m only 10.
    out += part.size() <= full.size() ? part : full;
}

std::string giveBackBytes(bool alternateScreen, bool mouse) {
    std::string out = mouse ? std::string(kMouseOff) : std::string();
    out += alternateScreen ? "\x1b[0m\x1b[?1049l\x1b[?25h" : "\x1b[0m\x1b[2J\x1b[H\x1b[?25h";
    return out;
}

std::string resumeBytes(bool alternateScreen, bool mouse) {
    std::string out = alternateScreen ? "\x1b[?1049h\x1b[?25l" : "\x1b[?25l";
    if (mouse) out += kMouseOn;
    return out;
}

void renderStart(Renderer& r, int columns, int rows, int termColumns, int termRows, std::string& out) {
    r.columns = columns;
    r.rows = rows;
    fit(r, termColumns, termRows);
    // Switched before the clearing, so that the main screen keeps its picture.
    if (r.alternateScreen) out += "\x1b[?1049h";
    clearAll(r, out);
}

// Sends nothing itself; the unknown (-1) values keep the next drawing from relying on an old
// place, attribute or visibility.
void renderForget(Renderer& r, int termColumns, int termRows) {
    fit(r, termColumns, termRows);
    r.clearFirst = true;
    r.x = r.y = r.attr = r.visible = -1;
}

void renderCells(Renderer& r, std::span<const Cell> cells, std::span<const std::uint8_t> dirty, int x, int y,
                 bool visible, std::string& out) {
    // Read before clearAll, which resets the flag. After the clearing, cells that are blank in
    // attribute 7 already match the record and are not sent.
    const bool all = r.clearFirst;
    if (all) clearAll(r, out);
    const int columns = r.columns;
    for (int row = 0; row < r.visibleRows; ++row) {
        if (!all && (static_cast<std::size_t>(row) >= dirty.size() || !dirty[row])) continue;
        const int cy = row + 1;
        for (int col = 0; col < r.visibleColumns; ++col) {
            const std::size_t i = static_cast<std::size_t>(row) * columns + col;
            if (cells[i] == r.shown[i]) continue;
            // With the cursor at column 3 and the next change at column 6 (col 5), the gap is 3,
            // so columns 3 to 5 are written again. An unknown place (-1) fails the test and leads
            // to a move.
            if (r.y == cy && r.x >= 1 && r.x <= col && col + 1 - r.x <= kShortGap) {
                // A few unchanged cells are cheaper to write again than to move over.
                for (int k = r.x - 1; k < col; ++k) {
                    const Cell& same = cells[static_cast<std::size_t>(row) * columns + k];
                    setAttr(r, out, same.attr);
                    glyph(r, out, same.ch);
                }
                r.x = col + 1;
            }
            if (r.x != col + 1 || r.y != cy) moveTo(r, out, col + 1, cy);
            setAttr(r, out, cells[i].attr);
            glyph(r, out, cells[i].ch);
            // The rewritten gap cells need no such update: they already equalled the record.
            r.shown[i] = cells[i];
            // After the terminal's last column it waits to wrap: its place is not known.
            r.x = col + 1 < r.visibleColumns ? col + 2 : -1;
        }
    }
    if (r.charset != nullptr) lineDrawingOff(out, *r.charset, r.lineDrawing);
    // A cursor outside the part the terminal shows is hidden; a hidden
    // cursor's place does not show: it is set once it is shown again.
    if (x > r.visibleColumns || y > r.visibleRows) visible = false;
    if (visible && (r.x != x || r.y != y)) moveTo(r, out, x, y);
    // An unknown visibility (-1) equals neither 0 nor 1, so it is always sent.
    if (r.visible != static_cast<int>(visible)) {
        out += visible ? "\x1b[?25h" : "\x1b[?25l";
        r.visible = visible;
    }
}

}  // namespace pf::internal
