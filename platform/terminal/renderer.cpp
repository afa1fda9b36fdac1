// The renderer: the screen's cells turned into the bytes that make a
// terminal show them, into a string; it writes nowhere itself.
#include "private/renderer.h"

#include <textmodes/platform/text/cp437.h>
#include "private/cell.h"
#include "private/rowdraw.h"

namespace pf::internal {
namespace {

// PC colour numbers (black, blue, green, cyan, red, magenta, brown, grey) to
// the terminal's (black, red, green, yellow, blue, magenta, cyan, white).
constexpr int kAnsiColour[8] = {0, 4, 2, 6, 1, 5, 3, 7};

// A cursor move costs at least six bytes (ESC [ y ; x H), so a gap this short is usually cheaper
// to fill.
constexpr int kShortGap = 4;   // unchanged cells written over rather than skipped

bool startsWith(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

// Expects n of zero or more. The digits come lowest first and are copied out backwards; the do
// loop runs once even for 0, which gives "0".
void appendNumber(std::string& out, int n) {
    char digits[12];
    int len = 0;
    do digits[len++] = static_cast<char>('0' + n % 10); while ((n /= 10) > 0);
    while (len > 0) out += digits[--len];
}

void moveTo(Renderer& r, std::string& out, int x, int y) {
    if (shortMove(r, out, x, y)) {
        r.x = x;
        r.y = y;
        return;
    }
    out += "\x1b[";
    appendNumber(out, y);
    out += ';';
    appendNumber(out, x);
    out += 'H';
    r.x = x;
    r.y = y;
}

void setStyle(Renderer& r, std::string& out, const tmx::Style& style) {
    if (r.styleKnown && r.style == style) return;
    appendStyleChange(out, r.styleKnown ? &r.style : nullptr, style, r.caps);
    r.style = style;
    r.styleKnown = true;
}

void clearAll(Renderer& r, std::string& out) {
    r.styleKnown = false;
    setStyle(r, out, tmx::classicStyle(7));
    out += "\x1b[2J";
    r.shown.assign(static_cast<std::size_t>(r.columns) * r.rows, kBlankCell);
    moveTo(r, out, 1, 1);
    r.visible = -1;
    r.clearFirst = false;
}

// The locale's byte for a character code page 437 lacks, or 0.
char localeByte(const Charset& cs, char32_t cp) {
    for (std::size_t i = 0x20; i < cs.typed.size(); ++i)   // never a byte 0x80 to 0x9F
        if (cs.typed[i] == cp) return static_cast<char>(0x80 + i);
    return 0;
}

// A cell's text (a narrow cell or a wide character's first half) in the
// terminal's character set.
void glyph(Renderer& r, std::string& out, const TextCell& c) {
    if (r.charset == nullptr || r.charset->utf8) {
        if (c.cp >= 0x20 && c.cp < 0x7F && c.marks == 0) out += static_cast<char>(c.cp);
        else appendCellUtf8(out, c);
        return;
    }
    const int code = c.cp == 0 ? 0 : classicCode(TextCell{c.cp, 0, kNarrow, c.style});
    if (code >= 0) {
        char one = static_cast<char>(code);
        appendText(out, *r.charset, std::string_view(&one, 1), true, r.lineDrawing);
    } else {
        lineDrawingOff(out, *r.charset, r.lineDrawing);
        const char b = localeByte(*r.charset, c.cp);
        out += b != 0 ? b : '?';
    }
    if (c.width == kWide) out += ' ';   // one column of the two for a character the set has not
}

void fit(Renderer& r, int termColumns, int termRows) {
    r.terminalRows = termRows;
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

void renderForget(Renderer& r, int termColumns, int termRows) {
    fit(r, termColumns, termRows);
    r.clearFirst = true;
    r.x = r.y = r.visible = -1;
    r.styleKnown = false;
}

void renderStyle(Renderer& r, std::string& out, const tmx::Style& style) { setStyle(r, out, style); }

void renderGlyph(Renderer& r, std::string& out, const TextCell& c) { glyph(r, out, c); }

bool surelyWide(char32_t cp) {
    return (cp >= 0x1100 && cp <= 0x115F) || (cp >= 0x2E80 && cp <= 0x303E) || (cp >= 0x3041 && cp <= 0x33FF) ||
           (cp >= 0x3400 && cp <= 0x4DBF) || (cp >= 0x4E00 && cp <= 0x9FFF) || (cp >= 0xA000 && cp <= 0xA4CF) ||
           (cp >= 0xAC00 && cp <= 0xD7A3) || (cp >= 0xF900 && cp <= 0xFAFF) || (cp >= 0xFE30 && cp <= 0xFE4F) ||
           (cp >= 0xFF00 && cp <= 0xFF60) || (cp >= 0xFFE0 && cp <= 0xFFE6) || (cp >= 0x20000 && cp <= 0x3FFFD);
}

// Whether the unchanged cells from..to-1 of a row can be written again in
// place of a move: whole characters, each of a width terminals agree on.
bool steadyGap(std::span<const TextCell> cells, int from, int to) {
    if (cells[from].width == kContinuation) return false;
    for (int k = from; k < to; ++k)
        if (cells[k].marks != 0 || (cells[k].width == kWide && !surelyWide(cells[k].cp))) return false;
    return true;
}

void renderRow(Renderer& r, std::span<const TextCell> cells, int cy, std::string& out) {
    TextCell* shown = r.shown.data() + static_cast<std::size_t>(cy - 1) * r.columns;
    const int last = r.visibleColumns;   // the columns the terminal shows, 1 to last
    for (int col = 0; col < last; ++col) {
        if (cells[col] == shown[col]) continue;
        // Both halves of a wide character are drawn from its first.
        if (cells[col].width == kContinuation && col > 0 && cells[col - 1].width == kWide) --col;
        if (r.y == cy && r.x >= 1 && r.x <= col && col + 1 - r.x <= kShortGap && steadyGap(cells, r.x - 1, col) &&
            writingOverPays(r, cells, r.x - 1, col, cy)) {
            // A few unchanged cells are cheaper to write again than to move over.
            for (int k = r.x - 1; k < col; ++k) {
                const TextCell& same = cells[k];
                if (same.width == kContinuation) continue;
                setStyle(r, out, same.style);
                glyph(r, out, same);
            }
            r.x = col + 1;
        }
        if (r.x != col + 1 || r.y != cy) moveTo(r, out, col + 1, cy);
        if (const int end = drawRun(r, cells, shown, col, cy, out); end > 0) {   // erased or repeated
            col = end - 1;
            continue;
        }
        const TextCell& c = cells[col];
        setStyle(r, out, c.style);
        int next = col + 1;   // the column after the cell, counted from 0
        if (c.width == kWide && col + 1 < last) {
            glyph(r, out, c);
            shown[col] = c;
            shown[col + 1] = cells[col + 1];
            next = col + 2;
        } else if (c.width != kNarrow) {
            // A wide character the terminal shows one column of (or a
            // continuation without its first half): a blank.
            if (r.charset != nullptr) lineDrawingOff(out, *r.charset, r.lineDrawing);
            out += ' ';
            shown[col] = c;
        } else {
            glyph(r, out, c);
            shown[col] = c;
        }
        // After the terminal's last column it waits to wrap, and after a
        // character terminals may draw at another width its place is not
        // known either.
        const bool sure = c.marks == 0 && (c.width != kWide || next == col + 1 || surelyWide(c.cp));
        r.x = next < last && sure ? next + 1 : -1;
        col = next - 1;
    }
}

void renderCells(Renderer& r, std::span<const TextCell> cells, std::span<const std::uint8_t> dirty, int x, int y,
                 bool visible, std::string& out) {
    const bool all = r.clearFirst;
    if (all) clearAll(r, out);
    const auto columns = static_cast<std::size_t>(r.columns);
    std::vector<std::uint8_t> draw;   // the rows that differ from what the terminal shows (empty: not known)
    scrollMovedRows(r, cells, all ? std::span<const std::uint8_t>() : dirty, draw, out);
    for (int row = 0; row < r.visibleRows; ++row) {
        const auto cellsRow = cells.subspan(static_cast<std::size_t>(row) * columns, columns);
        if (!all && !draw.empty() && !draw[static_cast<std::size_t>(row)]) continue;
        if (!all && draw.empty() &&
            (static_cast<std::size_t>(row) >= dirty.size() || !dirty[row] ||
             sameRow(cellsRow.first(static_cast<std::size_t>(r.visibleColumns)), &r.shown[row * columns])))
            continue;   // not written, or written again as it was
        renderRow(r, cellsRow, row + 1, out);
    }
    if (r.charset != nullptr) lineDrawingOff(out, *r.charset, r.lineDrawing);
    // A cursor outside the part the terminal shows is hidden; a hidden
    // cursor's place does not show: it is set once it is shown again.
    if (x > r.visibleColumns || y > r.visibleRows) visible = false;
    if (visible && (r.x != x || r.y != y)) moveTo(r, out, x, y);
    if (r.visible != static_cast<int>(visible)) {
        out += visible ? "\x1b[?25h" : "\x1b[?25l";
        r.visible = visible;
    }
}

}  // namespace pf::internal
