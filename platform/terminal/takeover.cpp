// The console's terminal owned by the screen: taken over, drawn on, given
// back (also on every way out and while the program is stopped).
#include "private/takeover.h"

#include <cstdlib>

#include <textmodes/platform/private/links.h>
#include <textmodes/platform/runtime/cleanup.h>
#include <textmodes/platform/terminal/console.h>
#include <textmodes/platform/terminal/keys.h>
#include "private/charset.h"

namespace pf::internal {

namespace {

struct Terminal {
    bool owned = false;
    bool mouse = false;
    Renderer r;
    CleanupSlot giveBack = -1;   // the give-back bytes in the cleanup table while owned
};

Terminal term;

void currentSize(int& columns, int& rows) {
    if (!internal::conSize(columns, rows)) columns = term.r.columns, rows = term.r.rows;
}

void registerBytes() {
    // A way out in the middle of a drawing may leave the terminal in its line-drawing set.
    std::string back = (term.r.charset ? term.r.charset->acsOff : std::string()) +
                       giveBackBytes(term.r.alternateScreen, term.mouse);
    std::string resume = resumeBytes(term.r.alternateScreen, term.mouse);
    if (term.giveBack < 0)
        term.giveBack = cleanupTerminalBytes(consoleOutput(), back, resume);
    else
        cleanupSetTerminalBytes(term.giveBack, back, resume);
}

}  // namespace

bool termSize(int& columns, int& rows) {
    if (!conIsTerminal()) return false;
    if (!internal::conSize(columns, rows)) columns = 80, rows = 25;
    return true;
}

bool termHasAlternateScreen() { return alternateScreenFor(std::getenv("TERM")); }

void termTakeOver(int columns, int rows) {
    if (term.owned || !conIsTerminal()) return;
    term.r = Renderer{};
    term.r.caps = consoleColorCaps();
    term.r.alternateScreen = termHasAlternateScreen();
    term.r.charset = &terminalCharset();
    term.mouse = false;
    flushTextFiles();
    term.r.columns = columns;
    term.r.rows = rows;
    int tc, tr;
    currentSize(tc, tr);
    std::string out;
    renderStart(term.r, columns, rows, tc, tr, out);
    SignalsHeld held;  // the way back recorded before the alternate screen is entered
    term.owned = true;
    registerBytes();
    internal::conWriteRaw(out);
}

void termRelease() {
    if (!term.owned) return;
    term.owned = false;
    internal::conWriteRaw(giveBackBytes(term.r.alternateScreen, term.mouse));
    term.mouse = false;
    setKeyMouseReports(false);
    cleanupForget(term.giveBack);
    term.giveBack = -1;
}

void termForget() {
    if (!term.owned) return;
    int tc, tr;
    currentSize(tc, tr);
    renderForget(term.r, tc, tr);
}

void termResize(int columns, int rows) {
    if (!term.owned) return;
    term.r.columns = columns;
    term.r.rows = rows;
    termForget();
}

void termPresent(std::span<const TextCell> cells, int columns, std::span<const std::uint8_t> dirty, int x, int y,
                 bool visible) {
    if (!term.owned || columns != term.r.columns) return;
    std::string out;
    renderCells(term.r, cells, dirty, x, y, visible, out);
    if (!out.empty()) internal::conWriteRaw(out);
}

void termMouse(bool on) {
    if (!term.owned || term.mouse == on) return;
    SignalsHeld held;  // the table's bytes and the terminal's mode change as one
    term.mouse = on;
    registerBytes();
    internal::conWriteRaw(on ? kMouseOn : kMouseOff);
    setKeyMouseReports(on);
}

}  // namespace pf::internal
