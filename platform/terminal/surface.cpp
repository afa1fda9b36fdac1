// The console's screen of cells: console text written on it while the kit
// owns the screen, and shown on the terminal by the renderer.
#include "private/surface.h"

#include <algorithm>

#include <textmodes/platform/private/links.h>
#include <textmodes/platform/runtime/cleanup.h>
#include <textmodes/platform/terminal/console.h>
#include "private/renderer.h"
#include "private/takeover.h"

namespace pf::internal {
namespace {

Surface cells;
bool made = false;

// The cursor to the next line of the current window, scrolling it up one
// line at its bottom; the new line is blank in the text attribute. Cells
// outside the screen (a window that reaches past a smaller screen) are
// neither written nor read.
void newLine(Surface& s) {
    const Rect& w = s.window;
    s.x = w.x1;
    s.wrapDue = false;
    if (s.y < w.y2) {
        ++s.y;
        return;
    }
    const int x1 = std::max(w.x1, 1), x2 = std::min(w.x2, s.width);
    if (x1 > x2) return;
    const auto count = static_cast<std::size_t>(x2 - x1 + 1);
    for (int y = std::max(w.y1, 1); y < w.y2 && y <= s.height; ++y) {
        if (y < s.height) {
            surfacePlaceRun(s, x1, y, std::span<const TextCell>(&surfaceAt(s, x1, y + 1), count));
        } else {
            for (int x = x1; x <= x2; ++x) surfaceSet(s, x, y, kBlankCell);   // the row below is off the screen
        }
    }
    const TextCell blank = classicCell(' ', textAttr);
    if (w.y2 <= s.height)
        for (int x = x1; x <= x2; ++x) surfaceSet(s, x, w.y2, blank);
}

}  // namespace

void surfaceSet(Surface& s, int x, int y, const TextCell& cell) {
    if (!surfaceHas(s, x, y)) return;
    if (cell.width == kWide && x == s.width) return surfaceSet(s, x, y, blankCell(cell.style));
    TextCell* row = &surfaceAt(s, 1, y);
    const int last = cell.width == kWide ? x + 1 : x;   // the cells written, from x to last
    // The halves of wide characters the cells written leave alone.
    if (row[x - 1].width == kContinuation && x > 1) row[x - 2] = blankCell(row[x - 2].style);
    if (last < s.width && row[last].width == kContinuation) row[last] = blankCell(row[last].style);
    row[x - 1] = cell;
    if (cell.width == kWide) row[x] = continuationCell(cell.style);
    s.dirty[y - 1] = 1;
}

void surfaceSetAscii(Surface& s, int x, int y, std::string_view ascii, const tmx::Style& style) {
    if (ascii.empty()) return;
    TextCell* row = &surfaceAt(s, 1, y);
    const int last = x + static_cast<int>(ascii.size()) - 1;
    if (row[x - 1].width == kContinuation && x > 1) row[x - 2] = blankCell(row[x - 2].style);
    if (last < s.width && row[last].width == kContinuation) row[last] = blankCell(row[last].style);
    TextCell* cell = row + (x - 1);
    for (char c : ascii) *cell++ = TextCell{static_cast<unsigned char>(c), 0, kNarrow, style};
    s.dirty[y - 1] = 1;
}

void surfacePlaceRun(Surface& s, int x, int y, std::span<const TextCell> run) {
    if (y < 1 || y > s.height) return;
    for (std::size_t i = 0; i < run.size(); ++i) {
        const int at = x + static_cast<int>(i);
        if (at > s.width) break;
        const TextCell& c = run[i];
        // A half whose other half lies outside the run stays where the
        // screen still holds the whole character; otherwise it is a blank.
        if (c.width == kContinuation) {
            if (i == 0 && !(at > 1 && surfaceAt(s, at, y) == c && surfaceAt(s, at - 1, y).width == kWide))
                surfaceSet(s, at, y, blankCell(c.style));
            continue;   // else written with its first half
        }
        if (c.width == kWide && (i + 1 == run.size() || at == s.width)) {
            if (!(at < s.width && surfaceAt(s, at, y) == c)) surfaceSet(s, at, y, blankCell(c.style));
            continue;
        }
        surfaceSet(s, at, y, c);
    }
}

Surface& surface() {
    if (!made) {
        made = true;
        int w = 80, h = 25;
        if (termSize(w, h)) {
            w = std::clamp(w, 1, surfaceLimit());
            h = std::clamp(h, 1, surfaceLimit());
        }
        cells.width = w;
        cells.height = h;
        cells.cells.assign(static_cast<std::size_t>(w) * h, kBlankCell);
        cells.dirty.assign(static_cast<std::size_t>(h), 0);
        cells.window = {1, 1, w, h};
    }
    return cells;
}

int surfaceLimit() { return cells.unlimited ? 1 << 20 : 255; }

void surfaceUnlimited() {
    Surface& s = surface();
    int w, h;
    if (!s.unlimited) {
        s.unlimited = true;
        if (termSize(w, h)) surfaceResize(std::max(w, 1), std::max(h, 1));
    }
}

bool surfaceOwned() { return cells.owned; }

void surfaceTakeOver() {
    Surface& s = surface();
    if (s.owned) return;
    internal::requireStartThread("the screen kit");
    if (conIsTerminal()) internal::requireStartUp("the screen kit");
    s.owned = true;
    std::fill(s.cells.begin(), s.cells.end(), kBlankCell);
    std::fill(s.dirty.begin(), s.dirty.end(), 0);
    if (conIsTerminal()) {
        termTakeOver(s.width, s.height);
        if (!termHasAlternateScreen()) consoleMarkLineStart();   // the terminal's own screen is cleared
    }
}

void surfaceGiveBack() {
    Surface& s = cells;
    if (!s.owned) return;
    s.owned = false;
    termRelease();
    std::fill(s.cells.begin(), s.cells.end(), kBlankCell);
    std::fill(s.dirty.begin(), s.dirty.end(), 0);
}

void surfaceMouse(bool on) { termMouse(on); }

void surfaceWrite(std::string_view text) {
    Surface& s = cells;
    const Rect& w = s.window;
    for (char ch : text) {
        switch (ch) {
            case '\a': internal::conWriteRaw("\a"); break;
            case '\r':
                s.x = w.x1;
                s.wrapDue = false;
                break;
            case '\n': newLine(s); break;
            case '\b':   // after a filled last column: back onto that column
                if (s.wrapDue) s.wrapDue = false;
                else if (s.x > w.x1) --s.x;
                break;
            default:
                // The cursor stays on the last column it filled; the wrap
                // waits for the next character, as on a terminal.
                if (s.wrapDue || s.x > w.x2) newLine(s);
                surfaceSet(s, s.x, s.y, classicCell(static_cast<std::uint8_t>(ch), textAttr));
                if (s.x < w.x2) ++s.x;
                else s.wrapDue = true;
        }
    }
}

// After a stop and continue, or a change of the terminal's size, the whole
// screen is drawn afresh; otherwise only what changed.
void surfaceShow() { surfaceShow(cleanupContinued()); }

void surfaceShow(bool continued) {
    bool again = takeResized() || continued;
    Surface& s = cells;
    if (again && s.unlimited) {   // the screen follows the terminal
        int w, h;
        if (termSize(w, h)) surfaceResize(std::max(w, 1), std::max(h, 1));
    }
    if (!s.owned) return;
    if (again) termForget();
    termPresent(s.cells, s.width, s.dirty, s.x, s.y, !s.hidden);
    std::fill(s.dirty.begin(), s.dirty.end(), 0);
}

}  // namespace pf::internal
