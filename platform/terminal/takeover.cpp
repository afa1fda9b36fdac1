// The console's terminal owned by the screen: taken over, drawn on, given
// back (also on every way out and while the program is stopped).
#include "private/takeover.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include <textmodes/platform/private/links.h>
#include <textmodes/platform/runtime/cleanup.h>
#include <textmodes/platform/terminal/console.h>
#include <textmodes/platform/terminal/keys.h>
#include "private/charset.h"

namespace pf::internal {

namespace {

// Bytes of a terminal's state, built when the state is entered, so that the
// way out only copies or writes them: it allocates nothing and cannot fail.
struct Bytes {
    char data[kCleanupBytesMax] = {};
    std::size_t length = 0;
    std::string_view view() const { return {data, length}; }
    void set(std::string_view from) {
        length = from.size() < sizeof data ? from.size() : sizeof data;
        std::memcpy(data, from.data(), length);
    }
};

struct Terminal {
    bool owned = false;
    bool mouse = false;
    Renderer r;
    CleanupSlot giveBack = -1;   // the give-back bytes in the cleanup table while owned
    // The give-back and resume bytes with the mouse reports off [0] and on [1].
    Bytes back[2], resume[2];
};

Terminal term;

void currentSize(int& columns, int& rows) {
    if (!internal::conSize(columns, rows)) columns = term.r.columns, rows = term.r.rows;
}

// Both states' bytes, made before the terminal is taken over (this may
// allocate; nothing is entered yet).
void buildBytes() {
    // A way out in the middle of a drawing may leave the terminal in its line-drawing set,
    // or with a scroll region set (the whole terminal again: CSI r).
    const std::string acsOff = (term.r.charset ? term.r.charset->acsOff : std::string()) +
                               (term.r.rowCaps.region ? "\x1b[r" : "");
    for (int mouse = 0; mouse < 2; ++mouse) {
        term.back[mouse].set(acsOff + giveBackBytes(term.r.alternateScreen, mouse != 0));
        term.resume[mouse].set(resumeBytes(term.r.alternateScreen, mouse != 0));
    }
}

// The cleanup table's record of the state with the mouse reports `mouse`;
// copies fixed bytes only.
void registerBytes(bool mouse) {
    const int m = mouse ? 1 : 0;
    if (term.giveBack < 0)
        term.giveBack = cleanupTerminalBytes(consoleOutput(), term.back[m].view(), term.resume[m].view());
    else
        cleanupSetTerminalBytes(term.giveBack, term.back[m].view(), term.resume[m].view());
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
    term.r.rowCaps = consoleRowCaps();   // scrolls, erases and repeats where its entry names them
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
    buildBytes();
    SignalsHeld held;  // the way back recorded before the alternate screen is entered
    registerBytes(false);
    term.owned = true;
    internal::conWriteRaw(out);
}

// The way back: the bytes built at the take-over, written as they are; no
// allocation, nothing that can throw or fail on the way.
void termRelease() noexcept {
    if (!term.owned) return;
    SignalsHeld held;  // the table's record goes with the state it undoes
    internal::conWriteRaw(term.back[term.mouse ? 1 : 0].view());
    term.owned = false;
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
    if (consoleColorCaps().noColor != term.r.caps.noColor) {   // NO_COLOR followed (or no longer) since
        term.r.caps = consoleColorCaps();
        termForget();   // every cell drawn again in its new colours
    }
    std::string out;
    renderCells(term.r, cells, dirty, x, y, visible, out);
    if (!out.empty()) internal::conWriteRaw(out);
}

void termMouse(bool on) {
    if (!term.owned || term.mouse == on) return;
    SignalsHeld held;  // the table's bytes and the terminal's mode change as one
    registerBytes(on);   // recorded before the reports are switched
    internal::conWriteRaw(on ? kMouseOn : kMouseOff);
    term.mouse = on;
    setKeyMouseReports(on);
}

}  // namespace pf::internal
