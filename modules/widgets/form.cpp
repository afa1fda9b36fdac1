/*
 * Lays out and runs a dialog of text lines, check boxes and radio groups above a message row and a
 * row of buttons. One index, focus_, runs through the fields first and then the buttons, so focus_
 * minus the number of fields is the button. layout must set box_ before drawing, clicks or
 * editing, since their positions are derived from it. handle changes the fields in place and ends
 * through press, which may refuse, or through Esc.
 */
#include <algorithm>

#include <textmodes/modules/widgets/form.h>
#include <textmodes/modules/widgets/private/parts.h>
#include <textmodes/modules/widgets/theme.h>
#include <textmodes/platform/text/unicode.h>

namespace tmx {

namespace {
using Kind = FormField::Kind;

// A radio group takes one row for each choice, and one row even without choices, so every field
// has a row to focus and click.
int rowsOf(const FormField& f) { return f.kind == Kind::Radio ? std::max(1, static_cast<int>(f.choices.size())) : 1; }

int controlColumns(const FormField& f) {
    if (f.kind == Kind::Line) return std::max(1, f.width);
    if (f.kind == Kind::Check) return 3;
    int w = 0;
    for (const std::string& c : f.choices) w = std::max(w, textWidth(c));
    // The 4 columns are the mark "( ) " before the choice: "Red" and "Green" need 4 + 5 = 9.
    return 4 + w;
}
}  // namespace

Form::Form(std::string t) : title(std::move(t)) {}

int Form::addLine(std::string label, std::string text, int width) {
    FormField f;
    f.label = std::move(label);
    f.text = std::move(text);
    f.width = width;
    fields.push_back(std::move(f));
    return static_cast<int>(fields.size()) - 1;
}

int Form::addCheck(std::string label, bool checked) {
    FormField f;
    f.kind = Kind::Check;
    f.label = std::move(label);
    f.checked = checked;
    fields.push_back(std::move(f));
    return static_cast<int>(fields.size()) - 1;
}

int Form::addRadio(std::string label, std::vector<std::string> choices, int choice) {
    FormField f;
    f.kind = Kind::Radio;
    f.label = std::move(label);
    f.choices = std::move(choices);
    f.choice = choice;
    fields.push_back(std::move(f));
    return static_cast<int>(fields.size()) - 1;
}

// Measures the text hotLabel returns, not the raw label, so the marker of the hot letter takes no
// column. All controls start to the right of the widest label.
int Form::labelColumns() const {
    int w = 0;
    for (const FormField& f : fields) w = std::max(w, textWidth(wid::hotLabel(f.label).text));
    return w;
}

void Form::layout(const Rect& area) {
    Widget::layout(area);
    int control = 0, rows = 0;
    for (const FormField& f : fields) {
        control = std::max(control, controlColumns(f));
        rows += rowsOf(f);
    }
    // The 2 after the labels is the gap before the controls, the same one fieldArea adds; the 2
    // after the title is for the blanks drawFrame puts around it.
    int inner = std::max({labelColumns() + 2 + control, wid::buttonRowWidth(buttons), textWidth(title) + 2});
    box_.columns = std::min(area.columns, inner + 6);
    // Six rows are the frame, a blank above and below the fields, the message row and the button
    // row. A text line and a group of three choices make 4 + 6 = 10 rows.
    box_.rows = std::min(area.rows, rows + 6);
    box_.row = area.row + (area.rows - box_.rows) / 2;
    box_.col = area.col + (area.columns - box_.columns) / 2;
}

int Form::fieldRow(std::size_t index) const {
    int row = box_.row + 2;
    for (std::size_t i = 0; i < index && i < fields.size(); ++i) row += rowsOf(fields[i]);
    return row;
}

Rect Form::fieldArea(std::size_t index) const {
    if (index >= fields.size()) return Rect{};
    int col = box_.col + 3 + labelColumns() + 2;
    // Room ends two blanks before the right frame. In a narrow box it can be negative, and the
    // width then becomes 0, which makes editing refuse the field.
    int room = box_.col + box_.columns - 3 - col;
    return Rect{fieldRow(index), col, rowsOf(fields[index]), std::max(0, std::min(controlColumns(fields[index]), room))};
}

Rect Form::buttonArea(std::size_t index) const {
    std::vector<Rect> row = wid::buttonRow(buttons, box_.row + box_.rows - 2, box_.col + 1, box_.columns - 2);
    return index < row.size() ? row[index] : Rect{};
}

// Takes the common index of fields and buttons and clamps it: with 3 fields and 2 buttons, 3 is
// the first button and 9 becomes 4.
void Form::setFocus(int index) {
    int n = static_cast<int>(fields.size() + buttons.size());
    focus_ = n == 0 ? 0 : std::clamp(index, 0, n - 1);
}

void Form::moveFocus(int direction) {
    int n = static_cast<int>(fields.size() + buttons.size());
    // n is added so that a step back from 0 wraps to the last button instead of giving a negative
    // remainder.
    if (n > 0) focus_ = (focus_ + n + direction) % n;
}

// Only button 0 is validated; the others close the form whatever the fields hold. A non-empty
// message refuses the press: the form stays open with the message shown, and focus goes to the
// field at fault if the verdict names one.
Answer Form::press(int button) {
    if (button == 0 && validate) {
        Verdict v = validate(*this);
        if (!v.message.empty()) {
            message_ = v.message;
            if (v.field >= 0) setFocus(v.field);
            return Answer::Handled;
        }
    }
    message_.clear();
    result_ = button;
    return Answer::Done;
}

Answer Form::handle(const Event& event) {
    int nf = static_cast<int>(fields.size());
    FormField* f = focus_ < nf ? &fields[static_cast<std::size_t>(focus_)] : nullptr;
    if (event.kind == EventKind::Key) {
        // Field letters are tried before the buttons, so a field wins a letter both use, and the
        // first field wins among equals. A check box is toggled as well as focused.
        if (char letter = altLetter(event.key)) {
            for (int i = 0; i < nf; ++i)
                if (wid::hotLabel(fields[static_cast<std::size_t>(i)].label).hot == letter) {
                    focus_ = i;
                    if (fields[static_cast<std::size_t>(i)].kind == Kind::Check)
                        fields[static_cast<std::size_t>(i)].checked = !fields[static_cast<std::size_t>(i)].checked;
                    return Answer::Handled;
                }
        }
        // Plain hot letters press a button only while no text line has the focus; there they
        // belong to the text.
        int button = wid::buttonForKey(buttons, event, !f || f->kind != Kind::Line);
        if (button >= 0) return press(button);
        bool radio = f && f->kind == Kind::Radio;
        // Space presses the focused button or toggles the check box. In a radio group it is taken
        // without effect, as the arrows do the choosing.
        if (wid::typedText(event) == " " && (!f || f->kind != Kind::Line)) {
            if (!f) return press(focus_ - nf);
            if (f->kind == Kind::Check) f->checked = !f->checked;
            return Answer::Handled;
        }
        switch (event.key) {
        case pf::kKeyTab: moveFocus(1); return Answer::Handled;
        case pf::kKeyShiftTab: moveFocus(-1); return Answer::Handled;
        // In a radio group the arrows move the choice and stop at its ends, so Tab is the way out.
        // Elsewhere Up and Down move the focus, while Left and Right do so only among the buttons.
        case pf::kKeyDown: case pf::kKeyRight:
            if (radio) f->choice = std::min(f->choice + 1, static_cast<int>(f->choices.size()) - 1);
            else if (event.key == pf::kKeyDown || !f) moveFocus(1);
            return Answer::Handled;
        case pf::kKeyUp: case pf::kKeyLeft:
            if (radio) f->choice = std::max(f->choice - 1, 0);
            else if (event.key == pf::kKeyUp || !f) moveFocus(-1);
            return Answer::Handled;
        // Enter in a field acts as button 0 and so goes through validation; Esc below skips it.
        case pf::kKeyEnter: return press(f ? 0 : focus_ - nf);
        case pf::kKeyEsc: result_ = -1; return Answer::Done;
        default: return Answer::Ignored;   // the program's (Ctrl-C among them)
        }
    }
    if (!wid::isPress(event)) return event.kind == EventKind::Mouse ? Answer::Handled : Answer::Ignored;
    int row = event.mouse.row, col = event.mouse.col;
    // Buttons are tested before fields because field rows are not cut to the box: in a short one
    // they can run into the button row.
    for (std::size_t i = 0; i < buttons.size(); ++i)
        if (contains(buttonArea(i), row, col)) return press(static_cast<int>(i));
    for (int i = 0; i < nf; ++i) {
        FormField& g = fields[static_cast<std::size_t>(i)];
        Rect a = fieldArea(static_cast<std::size_t>(i));
        // The whole inner row takes the focus, label included, but only a click on the control
        // itself changes a value.
        Rect line{a.row, box_.col + 1, a.rows, box_.columns - 2};
        if (!contains(line, row, col)) continue;
        focus_ = i;
        if (g.kind == Kind::Check && contains(a, row, col)) g.checked = !g.checked;
        // Choices stand one to a row, so a click two rows below the top of the group picks choice
        // 2, the third.
        if (g.kind == Kind::Radio && contains(a, row, col)) g.choice = row - a.row;
        return Answer::Handled;
    }
    return Answer::Handled;
}

// The request points straight at the field's own text, so edits need no copying back. The pointer
// holds only until fields grows or is rebuilt.
bool Form::editing(EditRequest& request) {
    if (focus_ >= static_cast<int>(fields.size())) return false;
    FormField& f = fields[static_cast<std::size_t>(focus_)];
    if (f.kind != Kind::Line) return false;
    Rect a = fieldArea(static_cast<std::size_t>(focus_));
    request.text = &f.text;
    request.row = a.row;
    request.col = a.col;
    request.width = a.columns;
    request.style = theme().fieldFocused;
    request.maxClusters = f.maxClusters;
    return a.columns > 0;
}

void Form::draw() {
    const Theme& th = theme();
    if (box_.rows < 3 || box_.columns < 3) return;
    wid::drawFrame(box_, th.dialog, title, &th.dialogTitle);
    int labelCol = box_.col + 3, labels = labelColumns();
    for (std::size_t i = 0; i < fields.size(); ++i) {
        const FormField& f = fields[i];
        Rect a = fieldArea(i);
        // Stops at the first field that would reach the message row, three rows above the box's
        // end; later fields lie lower still. A radio group is drawn whole or not at all.
        if (a.row + a.rows > box_.row + box_.rows - 3) break;
        bool on = static_cast<int>(i) == focus_;
        wid::drawHotLabel(a.row, labelCol, wid::hotLabel(f.label), on ? th.dialogTitle : th.dialog, th.error, labels);
        if (f.kind == Kind::Line) {
            putPadded(a.row, a.col, f.text, on ? th.fieldFocused : th.field, a.columns);
        } else if (f.kind == Kind::Check) {
            putPadded(a.row, a.col, f.checked ? "[x]" : "[ ]", on ? th.fieldFocused : th.dialog, a.columns);
        } else {
            for (std::size_t c = 0; c < f.choices.size(); ++c) {
                bool picked = static_cast<int>(c) == f.choice;
                putPadded(a.row + static_cast<int>(c), a.col, (picked ? "(•) " : "( ) ") + f.choices[c],
                          on && picked ? th.fieldFocused : th.dialog, a.columns);
            }
        }
    }
    putPadded(box_.row + box_.rows - 3, box_.col + 3, message_, th.error, box_.columns - 6);
    std::vector<Rect> places;
    for (std::size_t i = 0; i < buttons.size(); ++i) places.push_back(buttonArea(i));
    // With 3 fields, focus_ 4 highlights button 1, and focus_ 1 gives -2, which highlights none.
    wid::drawButtons(buttons, places, focus_ - static_cast<int>(fields.size()));
}

}  // namespace tmx
