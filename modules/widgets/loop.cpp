/*
 * Runs a root widget in rounds: draw, then either wait for an event or edit a line for the widget,
 * until dispatch() reports Done or the run is stopped. The running roots and loops are kept in two
 * lists shared by all Loop objects, so a run nested in a callback still draws the outer widgets
 * and fires the outer timers.
 */
#include <algorithm>

#include <textmodes/modules/widgets/loop.h>
#include <textmodes/modules/widgets/private/parts.h>
#include <textmodes/platform/terminal/lineedit.h>

namespace tmx {

namespace {
// What is being run now, outermost first.
std::vector<Widget*> roots;
std::vector<Loop*> loops;

Rect wholeScreen() {
    Size s = screenSize();
    return Rect{1, 1, s.rows, s.columns};
}

void layoutAll() {
    for (Widget* w : roots) w->layout(wholeScreen());
}

void drawAll() {
    for (Widget* w : roots) w->draw();
}

bool isFunctionKey(std::uint16_t key) {
    // The high byte of a key is its scan code, and the low byte its character, which has to be
    // zero here.
    auto scan = key >> 8;
    return (key & 0xFF) == 0 && ((scan >= 0x3B && scan <= 0x44) || (scan >= 0x54 && scan <= 0x71) ||
                                 (scan >= 0x85 && scan <= 0x8C));
}

// The events that leave an editing line for its widget.
bool leavesLine(const Event& e, const LineField& field) {
    // The caret keys Up and Down and the paging keys mean nothing to a single line, so the widget
    // gets them; Left, Right, Home and End stay with the line.
    if (e.kind == EventKind::Key)
        return e.key == pf::kKeyTab || e.key == pf::kKeyShiftTab || e.key == pf::kKeyUp || e.key == pf::kKeyDown ||
               e.key == pf::kKeyPgUp || e.key == pf::kKeyPgDn || isFunctionKey(e.key) || altLetter(e.key) != 0;
    if (e.kind != EventKind::Mouse) return false;
    if (wid::wheelSteps(e) != 0) return true;
    return wid::isPress(e) && !contains(Rect{field.row, field.col, 1, field.width}, e.mouse.row, e.mouse.col);
}
}  // namespace

// waitMs() and fireDue() walk the shared list, so a destroyed loop must not stay in it.
Loop::~Loop() { std::erase(loops, this); }

int Loop::every(int ms, std::function<void()> tick) {
    int id = nextId_++;
    ms = std::max(ms, 1);
    timers_.push_back(Timer{id, ms, wid::nowMs() + ms, std::move(tick)});
    return id;
}

void Loop::cancel(int id) {
    std::erase_if(timers_, [id](const Timer& t) { return t.id == id; });
}

// Milliseconds to the earliest timer of any running loop: 0 when it is overdue, -1 when there is
// none. Timers due at 1200 and 1500 give 200 at time 1000.
int Loop::waitMs() const {
    long long now = wid::nowMs(), soonest = -1;
    for (const Loop* l : loops)
        for (const Timer& t : l->timers_) soonest = soonest < 0 ? t.due : std::min(soonest, t.due);
    if (soonest < 0) return -1;
    return static_cast<int>(std::max(0LL, soonest - now));
}

void Loop::fireDue() {
    long long now = wid::nowMs();
    // Walked as a copy, because a tick may run a nested loop, which adds to and removes from the
    // shared list.
    std::vector<Loop*> all = loops;
    for (Loop* l : all) {
        // By index, with the size read anew each time, since a tick that adds a timer may move the
        // vector's storage.
        for (std::size_t i = 0; i < l->timers_.size(); ++i) {
            Timer& t = l->timers_[i];
            if (t.due > now) continue;
            // Set before the tick runs, so a loop nested in the tick does not find the timer still
            // due. Missed periods are dropped: with 100 ms, due at 1000 and fired at 1350, it is
            // next due at 1450.
            t.due = now + t.ms;
            std::function<void()> tick = t.tick;   // the tick may add or cancel timers
            if (tick) tick();
        }
    }
}

// Returns whether the run is done. `askProgram` is false for events that onEvent has seen already
// during line editing.
bool Loop::dispatch(Widget& root, const Event& event, bool askProgram) {
    if (event.kind == EventKind::Resize) {
        layoutAll();
        if (onResize) onResize();
        return false;
    }
    if (askProgram && onEvent && onEvent(event)) return false;
    Answer a = root.handle(event);
    if (a == Answer::Done) return true;
    if (a == Answer::Ignored && event.kind == EventKind::Key && event.key == pf::kKeyCtrlC) stopped_ = true;
    return false;
}

// Edits the line the widget asks for; false when the run is to end.
bool Loop::editOnce(Widget& root, EditRequest& request) {
    LineField field;
    field.row = request.row;
    field.col = request.col;
    field.width = request.width;
    field.style = request.style;
    field.maxClusters = request.maxClusters;
    Event pending;
    // An event that leaves the line is kept in `pending` while a pushed Enter ends the editor; the
    // widget gets the event once editLine has returned. `passing` marks that the next event seen
    // is the pushed key, which must not go to the program.
    bool leave = false, passing = false;
    // Ends the line with `key`, which the line then takes as its own.
    auto endLine = [&](std::uint16_t key) {
        passing = true;
        pushEvent(keyEvent(key, key == pf::kKeyEnter ? "\r" : ""));
    };
    field.onEvent = [&](const Event& e) {
        if (passing) {   // the key that ends the line for a leaving event or a stop
            passing = false;
            return false;
        }
        if (onEvent && onEvent(e)) {
            if (stopped_) endLine(pf::kKeyEsc);
            return true;
        }
        if (!leavesLine(e, field)) return false;
        pending = e;
        leave = true;
        endLine(pf::kKeyEnter);
        return true;
    };
    // The editor ticks at the shortest period of all the timers; fireDue() then checks which of
    // them are really due.
    int tick = -1;
    for (const Loop* l : loops)
        for (const Timer& t : l->timers_) tick = tick < 0 ? t.ms : std::min(tick, t.ms);
    field.tickMs = tick;
    field.onTick = [&](LineField& f, bool resized) {
        if (resized) {
            layoutAll();
            if (onResize) onResize();
        }
        fireDue();
        if (stopped_ && !passing) endLine(pf::kKeyEsc);   // a timer stopped the run
        drawAll();
        EditRequest again;
        // A resize or a timer may have moved the widget, so its place is asked for again. Only the
        // place is copied; the text being edited goes on as it is.
        if (root.editing(again)) {
            f.row = again.row;
            f.col = again.col;
            f.width = again.width;
        }
    };
    EditResult r = editLine(*request.text, field);
    if (stopped_) {   // the widget's line closes as with Esc
        root.handle(keyEvent(pf::kKeyEsc));
        return false;
    }
    if (leave) {
        done_ = dispatch(root, pending, false);
        return true;
    }
    switch (r) {
    case EditResult::Enter: done_ = dispatch(root, keyEvent(pf::kKeyEnter, "\r"), false); return true;
    case EditResult::Esc: done_ = dispatch(root, keyEvent(pf::kKeyEsc), false); return true;
    case EditResult::CtrlC: done_ = dispatch(root, keyEvent(pf::kKeyCtrlC), true); return true;
    // done_ is still false here, so run() breaks off and returns false.
    case EditResult::EndOfInput: return false;
    }
    return true;
}

bool Loop::run(Widget& root) {
    // Cleared at the start so that the same loop can be run again.
    stopped_ = done_ = false;
    // Only the outermost run switches mouse reports on, and off again at its end; a nested run
    // leaves them on for the outer one.
    if (roots.empty()) mouseEvents(true);
    roots.push_back(&root);
    loops.push_back(this);
    root.layout(wholeScreen());
    while (!stopped_ && !done_) {
        drawAll();
        EditRequest request;
        if (root.editing(request) && request.text != nullptr) {
            if (!editOnce(root, request)) break;
            continue;
        }
        hideCursorNow();
        Event e = readEvent(waitMs());
        fireDue();
        if (e.kind != EventKind::None) done_ = dispatch(root, e, true);
    }
    roots.pop_back();
    std::erase(loops, this);
    if (roots.empty()) mouseEvents(false);
    else layoutAll();
    return done_;
}

}  // namespace tmx
