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

constexpr Cell kBlank{' ', 7};

Surface cells;
bool made = false;

// Cells outside the screen (a window that reaches past a smaller screen)
// are neither written nor read.
bool inside(const Surface& s, int x, int y) { return x >= 1 && y >= 1 && x <= s.width && y <= s.height; }

void put(Surface& s, int x, int y, Cell c) {
    if (!inside(s, x, y)) return;
    s.cells[static_cast<std::size_t>(y - 1) * s.width + (x - 1)] = c;
    s.dirty[y - 1] = 1;
}

Cell at(const Surface& s, int x, int y) {
    if (!inside(s, x, y)) return kBlank;
    return s.cells[static_cast<std::size_t>(y - 1) * s.width + (x - 1)];
}

// The cursor to the next line of the current window, scrolling it up one
// line at its bottom; the new line is blank in the text attribute.
void newLine(Surface& s) {
    const Rect& w = s.window;
    s.x = w.x1;
    s.wrapDue = false;
    if (s.y < w.y2) {
        ++s.y;
        return;
    }
    for (int y = w.y1; y < w.y2; ++y)
        for (int x = w.x1; x <= w.x2; ++x) put(s, x, y, at(s, x, y + 1));
    for (int x = w.x1; x <= w.x2; ++x) put(s, x, w.y2, Cell{' ', textAttr});
}

}  // namespace

Surface& surface() {
    if (!made) {
        made = true;
        int w = 80, h = 25;
        if (termSize(w, h)) {
            w = std::clamp(w, 1, 255);
            h = std::clamp(h, 1, 255);
        }
        cells.width = w;
        cells.height = h;
        cells.cells.assign(static_cast<std::size_t>(w) * h, kBlank);
        cells.dirty.assign(static_cast<std::size_t>(h), 0);
        cells.window = {1, 1, w, h};
    }
    return cells;
}

bool surfaceOwned() { return cells.owned; }

void surfaceTakeOver() {
    Surface& s = surface();
    if (s.owned) return;
    internal::requireStartThread("the screen kit");
    if (conIsTerminal()) internal::requireStartUp("the screen kit");
    s.owned = true;
    std::fill(s.cells.begin(), s.cells.end(), kBlank);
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
    std::fill(s.cells.begin(), s.cells.end(), kBlank);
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
                put(s, s.x, s.y, Cell{static_cast<std::uint8_t>(ch), textAttr});
                if (s.x < w.x2) ++s.x;
                else s.wrapDue = true;
        }
    }
}

// After a stop and continue, or a change of the terminal's size, the whole
// screen is drawn afresh; otherwise only what changed.
void surfaceShow() {
    bool again = cleanupContinued();
    again = takeResized() || again;
    Surface& s = cells;
    if (!s.owned) return;
    if (again) termForget();
    termPresent(s.cells, s.width, s.dirty, s.x, s.y, !s.hidden);
    std::fill(s.dirty.begin(), s.dirty.end(), 0);
}

}  // namespace pf::internal
