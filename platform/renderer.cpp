#include "platform/private/renderer.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/cleanup.h"
#include "platform/console.h"
#include "platform/cp437.h"
#include "platform/private/internal.h"
#include "platform/runtime.h"

namespace pf::internal {
namespace {

// PC colour numbers (black, blue, green, cyan, red, magenta, brown, grey) to
// the terminal's (black, red, green, yellow, blue, magenta, cyan, white).
constexpr int kAnsiColour[8] = {0, 4, 2, 6, 1, 5, 3, 7};

constexpr int kShortGap = 4;   // unchanged cells written over rather than skipped

// Given back on every way out; kept as one literal so a signal handler can write it.
constexpr std::string_view kGiveBack = "\x1b[0m\x1b[?1049l\x1b[?25h";
// Taken over again when the program continues after a stop; the owner then draws the screen afresh.
constexpr std::string_view kResume = "\x1b[?1049h\x1b[?25l";

struct Terminal {
    bool owned = false;
    bool sixteenColours = true;
    int columns = 0, rows = 0;
    std::vector<Cell> shown;   // what the terminal shows now
    int x = -1, y = -1;        // where the terminal's cursor is (-1: not known)
    int attr = -1;             // the attribute set on the terminal (-1: not known)
    int visible = -1;          // cursor visibility on the terminal (-1: not known)
    CleanupSlot giveBack = -1; // the give-back bytes in the cleanup table while owned
};

Terminal term;

// Terminals that name 256 or 16 colours, or that are known to have them, take
// the bright colours 90-97; the others (screen, linux, vt100, ...) get bold.
bool hasSixteenColours() {
    const char* t = std::getenv("TERM");
    if (t == nullptr) return false;
    std::string_view name(t);
    for (std::string_view mark : {"256color", "16color", "direct"})
        if (name.find(mark) != std::string_view::npos) return true;
    for (std::string_view family : {"xterm", "tmux", "rxvt", "alacritty", "kitty", "foot"})
        if (name.substr(0, family.size()) == family) return true;
    return false;
}

void giveBack() {
    if (!term.owned) return;
    term.owned = false;
    conWriteRaw(kGiveBack);
    cleanupDone(term.giveBack);
    term.giveBack = -1;
}

void appendNumber(std::string& out, int n) {
    char digits[12];
    int len = 0;
    do digits[len++] = static_cast<char>('0' + n % 10); while ((n /= 10) > 0);
    while (len > 0) out += digits[--len];
}

void moveTo(std::string& out, int x, int y) {
    out += "\x1b[";
    appendNumber(out, y);
    out += ';';
    appendNumber(out, x);
    out += 'H';
    term.x = x;
    term.y = y;
}

}  // namespace

std::string_view sgrFor(std::uint8_t attr, bool sixteenColours, char (&buf)[32]) {
    int fg = attr & 0x0F, bg = (attr >> 4) & 0x07;
    bool bright = fg >= 8, blink = (attr & 0x80) != 0;
    int n;
    if (sixteenColours)
        n = std::snprintf(buf, sizeof buf, "\x1b[0;%d;%d%sm", (bright ? 90 : 30) + kAnsiColour[fg & 7],
                          40 + kAnsiColour[bg], blink ? ";5" : "");
    else
        n = std::snprintf(buf, sizeof buf, "\x1b[0;%s%d;%d%sm", bright ? "1;" : "", 30 + kAnsiColour[fg & 7],
                          40 + kAnsiColour[bg], blink ? ";5" : "");
    return {buf, static_cast<std::size_t>(n)};
}

bool termSize(int& columns, int& rows) {
    if (!conIsTerminal()) return false;
    if (!conSize(columns, rows)) columns = 80, rows = 25;
    return true;
}

void termTakeOver(int columns, int rows) {
    if (term.owned || !conIsTerminal()) return;
    static bool registered = false;
    if (!registered) {
        onExit(giveBack);
        registered = true;
    }
    term.sixteenColours = hasSixteenColours();
    flushTextFiles();
    term.owned = true;
    term.giveBack = cleanupTerminalBytes(consoleOutput(), kGiveBack, kResume);
    term.columns = columns;
    term.rows = rows;
    term.shown.assign(static_cast<std::size_t>(columns) * rows, Cell{' ', 7});
    char sgr[32];
    std::string out = "\x1b[?1049h";
    out += sgrFor(7, term.sixteenColours, sgr);
    out += "\x1b[2J";
    term.attr = 7;
    moveTo(out, 1, 1);
    term.visible = -1;
    conWriteRaw(out);
}

void termRelease() { giveBack(); }

void termPresent(std::span<const Cell> cells, int columns, std::span<const std::uint8_t> dirty, int x, int y,
                 bool visible) {
    if (!term.owned || columns != term.columns) return;
    std::string out;
    char sgr[32];
    for (std::size_t row = 0; row < dirty.size() && row < static_cast<std::size_t>(term.rows); ++row) {
        if (!dirty[row]) continue;
        for (int col = 0; col < columns; ++col) {
            std::size_t i = row * columns + col;
            if (cells[i] == term.shown[i]) continue;
            const int y = static_cast<int>(row) + 1;
            if (term.y == y && term.x >= 1 && term.x <= col && col + 1 - term.x <= kShortGap) {
                // A few unchanged cells are cheaper to write again than to move over.
                for (int k = term.x - 1; k < col; ++k) {
                    const Cell& same = cells[row * columns + k];
                    if (term.attr != same.attr) {
                        out += sgrFor(same.attr, term.sixteenColours, sgr);
                        term.attr = same.attr;
                    }
                    appendGlyphUtf8(out, same.ch);
                }
                term.x = col + 1;
            }
            if (term.x != col + 1 || term.y != y) moveTo(out, col + 1, y);
            if (term.attr != cells[i].attr) {
                out += sgrFor(cells[i].attr, term.sixteenColours, sgr);
                term.attr = cells[i].attr;
            }
            appendGlyphUtf8(out, cells[i].ch);
            term.shown[i] = cells[i];
            // After the last column the terminal waits to wrap: its place is not known.
            term.x = col + 1 < columns ? col + 2 : -1;
        }
    }
    // A hidden cursor's place does not show: it is set once it is shown again.
    if (visible && (term.x != x || term.y != y)) moveTo(out, x, y);
    if (term.visible != static_cast<int>(visible)) {
        out += visible ? "\x1b[?25h" : "\x1b[?25l";
        term.visible = visible;
    }
    if (!out.empty()) conWriteRaw(out);
}

}  // namespace pf::internal
