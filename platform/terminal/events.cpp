// Keys with a time limit, the key-pressed test and the event read, on the
// console's own read (console.cpp); the screen that follows the terminal.
#include <textmodes/platform/terminal/events.h>

#include <algorithm>

#include <textmodes/platform/private/links.h>
#include <textmodes/platform/terminal/console.h>
#include "private/console_input.h"
#include "private/surface.h"

namespace pf {
namespace {

using Kind = internal::InputGot::Kind;

struct Events {
    bool follow = false;
    bool started = false;     // the size below is known
    int columns = 0, rows = 0;  // the size last told (at first the screen's)
};

Events events;

// The terminal's size as a screen takes it, at most 255 by 255 (unless the
// new routines took it whole); false without a terminal.
bool terminalSize(int& columns, int& rows) {
    if (!conIsTerminal() || !internal::conSize(columns, rows)) return false;
    columns = std::clamp(columns, 1, internal::surfaceLimit());
    rows = std::clamp(rows, 1, internal::surfaceLimit());
    return true;
}

// A change of the terminal's size since the last one told, after the screen
// followed it where asked.
bool resized(Event& e) {
    internal::Surface& s = internal::surface();
    if (!events.started) {
        events.started = true;
        events.columns = s.width;
        events.rows = s.height;
    }
    int columns, rows;
    if (!terminalSize(columns, rows)) return false;
    if (events.follow) internal::surfaceResize(columns, rows);
    if (columns == events.columns && rows == events.rows) return false;
    events.columns = columns;
    events.rows = rows;
    e = Event{EventKind::Resize, 0, {}, columns, rows};
    return true;
}

}  // namespace

namespace internal {

// The event read, also for the editing line: with `end`, the end of input is
// told (true in atEnd, kind None) instead of given as Ctrl-Break.
Event nextEvent(int timeoutMs, bool end, bool& atEnd) {
    Deadline deadline(timeoutMs);
    atEnd = false;
    for (;;) {
        int seen = resizeCount();
        Event e{};
        if (resized(e)) return e;
        InputWait w;
        w.timeoutMs = deadline.left();
        w.mouse = true;
        w.signals = true;
        w.resizes = seen;
        w.end = end;
        InputGot got = consoleInput(w);
        switch (got.kind) {
            case Kind::Key: return Event{EventKind::Key, got.key, {}, 0, 0};
            case Kind::Mouse: return Event{EventKind::Mouse, 0, got.mouse, 0, 0};
            case Kind::None: return Event{EventKind::None, 0, {}, 0, 0};
            case Kind::End: atEnd = true; return Event{EventKind::None, 0, {}, 0, 0};
            case Kind::Signal:
            case Kind::Paste: break;   // a resize, or a stop and continue: look at the size again
        }
    }
}

}  // namespace internal

bool conKeyPressed() { return internal::consoleKeyWaiting(); }

std::uint16_t conReadKeyFor(int timeoutMs) {
    internal::InputWait w;
    w.timeoutMs = timeoutMs;
    return internal::consoleInput(w).key;
}

Event conReadEventFor(int timeoutMs) {
    bool atEnd;
    return internal::nextEvent(timeoutMs, false, atEnd);
}

void screenFollows(bool on) { events.follow = on; }

void conCtrlCKey(bool on) { internal::consoleSetCtrlCIsKey(on); }

}  // namespace pf
