// A screen of widgets: each placed by a rule of the program's from the
// group's place (so every one lays itself out again at a resize), drawn in
// the order added, an open menu over them.
//
// Events go first to a modal widget (an open menu), then a click or the
// wheel to the widget under it (which takes the focus if it takes focus at
// all), a key to the focused widget and, when that one ignores it, to the
// widgets that take no focus, in order (the menu bar's Alt keys, the status
// line's hints). A
// widget's Done is the group's: answered() tells which.
#pragma once

#include <functional>
#include <vector>

#include <textmodes/modules/widgets/widget.h>

namespace tmx {

// A screen of widgets, each placed by the program's rule.
class TEXTMODES_API Group : public Widget {
public:
    // Adds `widget` (kept by reference: it must outlive the group), placed
    // at every layout by `place` from the group's area. The first widget
    // added that takes the focus has it.
    void add(Widget& widget, std::function<Rect(const Rect& area)> place, bool takesFocus = true);
    void focus(Widget& widget);
    Widget* focusedWidget() const { return focus_; }
    Widget* answered() const { return answered_; }

    void layout(const Rect& area) override;
    void draw() override;
    Answer handle(const Event& event) override;
    bool editing(EditRequest& request) override;
    bool modal() const override;

private:
    struct Child {
        Widget* widget;
        std::function<Rect(const Rect&)> place;
        bool takesFocus;
    };
    Answer from(Widget& widget, const Event& event);
    std::vector<Child> children_;
    Widget* focus_ = nullptr;
    Widget* answered_ = nullptr;
};

}  // namespace tmx
