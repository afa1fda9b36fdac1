// The event loop: runs a widget (or a group of them) until it gives its
// result, with the program's timers and keys, and lays everything out again
// when the terminal's size changes.
//
// Each round draws every widget being run (a loop run inside another's
// callback draws over the outer one's widget), then waits for an event or
// the next timer. A resize lays every running widget out again on the whole
// screen. The program's onEvent sees each event first (true: taken).
// Ctrl-C that nobody takes ends the run. When the widget wants a line edited
// (a search, a form's field) the loop edits it with the editing line, the
// timers ticking and resizes laying out meanwhile (the line keeps its text
// and moves with its widget); Tab, Shift-Tab, Up, Down, PgUp, PgDn, the
// F-keys, Alt letters and a click or the wheel off the line leave it, and
// go to the widget as any event does. Mouse reports are on while a loop runs.
//
// The timers of every loop running tick in the loops run inside it too (a
// clock keeps going under a message box).
#pragma once

#include <functional>
#include <vector>

#include <textmodes/modules/widgets/widget.h>

namespace tmx {

// The loop: run() a widget until its result, with timers and the program's events.
class TEXTMODES_API Loop {
public:
    Loop() = default;
    Loop(const Loop&) = delete;
    Loop& operator=(const Loop&) = delete;
    ~Loop();

    // The program's own events first: true takes the event.
    std::function<bool(const Event&)> onEvent;
    // After a resize laid every widget out again.
    std::function<void()> onResize;

    // Calls `tick` every `ms` milliseconds (at least 1) while the loop runs;
    // gives the timer's id.
    int every(int ms, std::function<void()> tick);
    void cancel(int id);

    // Runs `root` on the whole screen until it answers Done (true), or until
    // stop() or an unclaimed Ctrl-C (false).
    bool run(Widget& root);
    // Ends run() after the event being answered (a line being edited ends
    // as with Esc).
    void stop() { stopped_ = true; }

private:
    struct Timer {
        int id;
        int ms;
        long long due;
        std::function<void()> tick;
    };
    int waitMs() const;
    void fireDue();
    bool dispatch(Widget& root, const Event& event, bool askProgram);
    bool editOnce(Widget& root, EditRequest& request);

    std::vector<Timer> timers_;
    int nextId_ = 1;
    bool stopped_ = false, done_ = false;
};

}  // namespace tmx
