// What every widget is: a rectangle of the screen that lays itself out,
// draws itself and answers events (keys by their names in keys.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include <textmodes/platform/runtime/export.h>
#include <textmodes/platform/terminal/canvas.h>
#include <textmodes/platform/terminal/input.h>
#include <textmodes/platform/terminal/keys.h>
#include <textmodes/platform/terminal/style.h>

namespace tmx {

// A key event of `code`.
inline Event keyEvent(std::uint16_t code, std::string text = {}) {
    Event e;
    e.kind = EventKind::Key;
    e.key = code;
    e.text = std::move(text);
    return e;
}

// The letter ('a'..'z') of an Alt-letter key, or 0.
TEXTMODES_API char altLetter(std::uint16_t key);

// What a widget does with an event: not its business (Ignored), taken
// (Handled), or taken and the widget has given its result (Done: a list's
// item chosen, a dialog's button pressed, a viewer closed).
enum class Answer : std::uint8_t { Ignored, Handled, Done };

// A line the widget wants edited now with the editing line (lineedit.h):
// a search, a form's field. The event loop edits *text there, keeping the
// program's timers and resizes going, and gives the widget the key that
// ended the line (Enter, Esc) or the one that moved away (Tab, a click).
struct EditRequest {
    std::string* text = nullptr;
    int row = 1, col = 1, width = 0;
    Style style;
    std::size_t maxClusters = 0;
};

// The base of every widget: its place, its drawing, its answers.
class TEXTMODES_API Widget {
public:
    virtual ~Widget();

    // Takes `area` as its place on the screen (at the start and at every resize).
    virtual void layout(const Rect& area);
    // Draws the whole widget in its place.
    virtual void draw() = 0;
    // Answers one event.
    virtual Answer handle(const Event& event) = 0;
    // Whether a line is to be edited now, and which (into request).
    virtual bool editing(EditRequest& request);
    // Whether it takes every event before the others and draws over them (an open menu).
    virtual bool modal() const;

    const Rect& area() const { return area_; }
    // Whether the keys come to it (it draws its bar or field that way).
    bool focused = true;

protected:
    Rect area_;
};

// Whether (row, col) lies in `area`.
constexpr bool contains(const Rect& area, int row, int col) {
    return row >= area.row && row < area.row + area.rows && col >= area.col && col < area.col + area.columns;
}

}  // namespace tmx
