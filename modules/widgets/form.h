// The form: a dialog of labelled fields (editing lines, check boxes, radio
// groups) over a row of buttons, centred in its place.
//
// Tab and Shift-Tab (and Down and Up outside a radio group) move the focus
// through the fields and then the buttons. The focused editing line is
// edited with the editing line (lineedit.h) while the event loop runs the
// form. Space toggles a check box; Up and Down (or Left and Right) pick in a
// radio group; Alt and a label's hot letter goes to its field (and toggles a
// check box); a click focuses a field, toggles a check box, picks a radio
// choice or presses a button. Enter presses the focused button, or the
// first one (OK) from a field; Esc gives -1. Pressing the first button asks
// `validate`: a verdict with a message keeps the form open, shows the
// message and moves the focus to its field; any other button closes the
// form at once. The result is the button pressed (Done). Keys it does not
// use are left to the program (Ignored).
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <textmodes/modules/widgets/widget.h>

namespace tmx {

// A field of a form: an editing line, a check box or a radio group.
struct FormField {
    enum class Kind : std::uint8_t { Line, Check, Radio };
    Kind kind = Kind::Line;
    std::string label;                 // "&Name": '&' before the hot letter
    std::string text;                  // Line: its text (UTF-8)
    int width = 20;                    // Line: its columns
    std::size_t maxClusters = 0;       // Line: the most characters (0: no limit)
    bool checked = false;              // Check
    std::vector<std::string> choices;  // Radio: one row each
    int choice = 0;                    // Radio: the one picked
};

// What validation says: an empty message accepts the form; a message keeps
// it open, shown above the buttons, the focus moved to `field` (when 0 or more).
struct Verdict {
    std::string message;
    int field = -1;
};

// The form: its fields over its buttons, framed and centred.
class TEXTMODES_API Form : public Widget {
public:
    explicit Form(std::string title = {});

    std::string title;
    std::vector<FormField> fields;
    std::vector<std::string> buttons = {"&OK", "&Cancel"};
    std::function<Verdict(const Form&)> validate;

    // Adds a field; gives its index.
    int addLine(std::string label, std::string text = {}, int width = 20);
    int addCheck(std::string label, bool checked = false);
    int addRadio(std::string label, std::vector<std::string> choices, int choice = 0);

    void layout(const Rect& area) override;
    void draw() override;
    Answer handle(const Event& event) override;
    bool editing(EditRequest& request) override;

    // The focus: 0 to fields.size() - 1 a field, then the buttons.
    int focus() const { return focus_; }
    void setFocus(int index);
    int result() const { return result_; }
    const std::string& message() const { return message_; }
    // Where field `index` is edited or shown (its first row), and button `index`.
    Rect fieldArea(std::size_t index) const;
    Rect buttonArea(std::size_t index) const;

private:
    int labelColumns() const;
    int fieldRow(std::size_t index) const;
    Answer press(int button);
    void moveFocus(int direction);

    Rect box_;
    int focus_ = 0, result_ = -1;
    std::string message_;
};

}  // namespace tmx
