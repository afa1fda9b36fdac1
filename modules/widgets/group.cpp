/*
 * Passes layout, drawing and events on to child widgets held by pointer, and keeps one of them
 * focused. Modal children are offered an event first; then a mouse event goes to the child under
 * the pointer, and other events to the focused child and after it to those that take no focus.
 * Events reach the children through from(), which notes the one that answered Done.
 */
#include <textmodes/modules/widgets/group.h>

namespace tmx {

void Group::add(Widget& widget, std::function<Rect(const Rect& area)> place, bool takesFocus) {
    children_.push_back(Child{&widget, std::move(place), takesFocus});
    if (takesFocus && focus_ == nullptr) focus(widget);
    else widget.focused = false;
}

void Group::focus(Widget& widget) {
    focus_ = &widget;
    for (Child& c : children_) c.widget->focused = c.widget == focus_;
}

void Group::layout(const Rect& area) {
    Widget::layout(area);
    for (Child& c : children_) c.widget->layout(c.place ? c.place(area) : area);
}

void Group::draw() {
    for (Child& c : children_) c.widget->draw();
    // Modal children are drawn a second time, so that what they have open lies over siblings added
    // after them.
    for (Child& c : children_)
        if (c.widget->modal()) c.widget->draw();
}

bool Group::modal() const {
    for (const Child& c : children_)
        if (c.widget->modal()) return true;
    return false;
}

Answer Group::from(Widget& widget, const Event& event) {
    Answer a = widget.handle(event);
    if (a == Answer::Done) answered_ = &widget;
    return a;
}

Answer Group::handle(const Event& event) {
    for (Child& c : children_)
        if (c.widget->modal()) {
            Answer a = from(*c.widget, event);
            if (a != Answer::Ignored) return a;
        }
    if (event.kind == EventKind::Mouse) {
        // Searched from the last one added, which is drawn on top, so that where areas overlap the
        // event goes to the widget seen there.
        for (auto it = children_.rbegin(); it != children_.rend(); ++it) {
            if (!contains(it->widget->area(), event.mouse.row, event.mouse.col)) continue;
            if (it->takesFocus && event.mouse.press && focus_ != it->widget) focus(*it->widget);
            return from(*it->widget, event);
        }
        return Answer::Ignored;
    }
    if (focus_) {
        Answer a = from(*focus_, event);
        if (a != Answer::Ignored) return a;
    }
    for (Child& c : children_) {
        if (c.widget == focus_ || c.takesFocus) continue;
        Answer a = from(*c.widget, event);
        if (a != Answer::Ignored) return a;
    }
    return Answer::Ignored;
}

bool Group::editing(EditRequest& request) { return focus_ != nullptr && focus_->editing(request); }

}  // namespace tmx
