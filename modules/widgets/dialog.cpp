/*
 * Sizes, draws and drives a box of text lines above one row of buttons. layout must run first: it
 * centres place_ in the area, and drawing and hit-testing both take their positions from it. Both
 * also go through buttonArea, so a click lands on the button that is seen there. handle moves
 * focus, or stores result_ and returns Done.
 */
#include <algorithm>

#include <textmodes/modules/widgets/dialog.h>
#include <textmodes/modules/widgets/private/parts.h>
#include <textmodes/modules/widgets/theme.h>
#include <textmodes/platform/text/unicode.h>

namespace tmx {

MessageBox::MessageBox(std::string t, std::string body, std::vector<std::string> labels)
    : title(std::move(t)), text(std::move(body)), buttons(std::move(labels)) {}

// A closing LF gives a final empty line and an empty text gives one empty line, so there is at
// least one row.
std::vector<std::string> MessageBox::lines() const {
    std::vector<std::string> out;
    std::size_t at = 0;
    for (;;) {
        std::size_t end = text.find('\n', at);
        out.push_back(text.substr(at, end == std::string::npos ? std::string::npos : end - at));
        if (end == std::string::npos) return out;
        at = end + 1;
    }
}

void MessageBox::layout(const Rect& area) {
    Widget::layout(area);
    std::vector<std::string> all = lines();
    int w = std::max(wid::buttonRowWidth(buttons), textWidth(title) + 2);
    for (const std::string& l : all) w = std::max(w, textWidth(l));
    // Six columns are the frame and two blanks on each side; five rows are the frame, a blank
    // above and below the text, and the button row. Two lines make 7 rows, placed 9 rows down in
    // an area of 25.
    place_.columns = std::min(area.columns, w + 6);
    place_.rows = std::min(area.rows, static_cast<int>(all.size()) + 5);
    place_.row = area.row + (area.rows - place_.rows) / 2;
    place_.col = area.col + (area.columns - place_.columns) / 2;
}

Rect MessageBox::buttonArea(std::size_t index) const {
    std::vector<Rect> row = wid::buttonRow(buttons, place_.row + place_.rows - 2, place_.col + 1, place_.columns - 2);
    return index < row.size() ? row[index] : Rect{};
}

Answer MessageBox::handle(const Event& event) {
    int n = static_cast<int>(buttons.size());
    if (n == 0) return Answer::Ignored;
    int pressed = wid::buttonForKey(buttons, event, true);
    if (event.kind == EventKind::Key && pressed < 0 && wid::typedText(event) == " ") pressed = std::clamp(focus, 0, n - 1);
    if (event.kind == EventKind::Key && pressed < 0) {
        switch (event.key) {
        // Adding n keeps the remainder from going negative: with 3 buttons, Left from 0 gives (0 +
        // 3 - 1) % 3 = 2.
        case pf::kKeyLeft: case pf::kKeyShiftTab: focus = (focus + n - 1) % n; return Answer::Handled;
        case pf::kKeyRight: case pf::kKeyTab: focus = (focus + 1) % n; return Answer::Handled;
        case pf::kKeyEnter: pressed = std::clamp(focus, 0, n - 1); break;
        case pf::kKeyEsc: result_ = escape; return Answer::Done;
        default: return Answer::Ignored;   // the program's (Ctrl-C among them)
        }
    }
    if (wid::isPress(event))
        for (int i = 0; i < n; ++i)
            if (contains(buttonArea(static_cast<std::size_t>(i)), event.mouse.row, event.mouse.col)) pressed = i;
    if (pressed < 0) return event.kind == EventKind::Mouse && !contains(place_, event.mouse.row, event.mouse.col)
                                ? Answer::Ignored : Answer::Handled;
    result_ = focus = pressed;
    return Answer::Done;
}

void MessageBox::draw() {
    const Theme& th = theme();
    if (place_.rows < 3 || place_.columns < 3) return;
    wid::drawFrame(place_, th.dialog, title, &th.dialogTitle);
    std::vector<std::string> all = lines();
    // In a box cut short by its area the last lines are dropped, so the button row stays free: 8
    // rows show three lines.
    for (std::size_t i = 0; i < all.size() && static_cast<int>(i) + 5 < place_.rows; ++i)
        put(place_.row + 2 + static_cast<int>(i), place_.col + 3, all[i], th.dialog, place_.columns - 6);
    std::vector<Rect> places;
    for (std::size_t i = 0; i < buttons.size(); ++i) places.push_back(buttonArea(i));
    wid::drawButtons(buttons, places, focus);
}

}  // namespace tmx
