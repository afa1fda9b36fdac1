/*
 * Drawing helpers shared by the widgets: labels with a highlighted letter, frames, a scroll
 * indicator, button rows and the search line. They keep no state; callers pass positions, and
 * colours come from the arguments or from theme().
 */
#include <algorithm>

#include <textmodes/modules/widgets/private/parts.h>
#include <textmodes/modules/widgets/theme.h>
#include <textmodes/platform/text/unicode.h>

namespace tmx::internal::widgets {

void drawHotLabel(int row, int col, const HotLabel& label, const Style& style, const Style& hot, int width) {
    if (width <= 0) return;
    std::string_view text = label.text;
    if (label.at == std::string::npos) {
        putPadded(row, col, text, style, width);
        return;
    }
    // The hot letter is a whole cluster, so a base character and its combining marks are coloured
    // together. Each piece starts where the columns returned by the previous put end, and the last
    // one pads the label to width.
    std::size_t end = nextCluster(text, label.at);
    int before = put(row, col, text.substr(0, label.at), style, width);
    int letter = put(row, col + before, text.substr(label.at, end - label.at), hot, width - before);
    putPadded(row, col + before + letter, text.substr(end), style, width - before - letter);
}

void drawFrame(const Rect& area, const Style& style, std::string_view title, const Style* titleStyle) {
    if (area.rows < 2 || area.columns < 2) return;
    fill(area, style);
    int right = area.col + area.columns - 1, bottom = area.row + area.rows - 1;
    // The edges leave out the corners, which are put afterwards; with exactly two rows or columns
    // the edges between them have length 0.
    fill(Rect{area.row, area.col + 1, 1, area.columns - 2}, style, U'─');
    fill(Rect{bottom, area.col + 1, 1, area.columns - 2}, style, U'─');
    fill(Rect{area.row + 1, area.col, area.rows - 2, 1}, style, U'│');
    fill(Rect{area.row + 1, right, area.rows - 2, 1}, style, U'│');
    put(area.row, area.col, "┌", style, 1);
    put(area.row, right, "┐", style, 1);
    put(bottom, area.col, "└", style, 1);
    put(bottom, right, "┘", style, 1);
    if (!title.empty() && area.columns > 4) {
        std::string shown = " " + std::string(title) + " ";
        int w = textWidth(shown);
        // The title is centred between the corners and cut to that room: in 20 columns, "Hello"
        // with its blanks takes 7 of 18 and starts 5 columns after the corner.
        int room = area.columns - 2;
        if (w > room) w = room;
        put(area.row, area.col + 1 + (room - w) / 2, shown, titleStyle ? *titleStyle : style, w);
    }
}

void drawIndicator(int row, int col, int rows, std::size_t top, std::size_t count, const Style& style) {
    if (rows <= 0) return;
    // When everything fits there is nothing to scroll and the column is blanked. The cast is sound
    // because rows is above 0 here.
    if (count <= static_cast<std::size_t>(rows)) {
        fill(Rect{row, col, rows, 1}, style);
        return;
    }
    fill(Rect{row, col, rows, 1}, style, U'░');
    put(row + thumbRow(top, count, rows), col, "█", style, 1);
}

}  // namespace tmx::internal::widgets

namespace tmx::internal::widgets {

void drawButtons(const std::vector<std::string>& labels, const std::vector<Rect>& places, int focus) {
    const Theme& th = theme();
    // Labels without a place are not drawn, and a negative focus matches no button, so none is
    // highlighted.
    for (std::size_t i = 0; i < labels.size() && i < places.size(); ++i) {
        bool on = static_cast<int>(i) == focus;
        drawHotLabel(places[i].row, places[i].col, hotLabel(" " + labels[i] + " "), on ? th.buttonFocused : th.button,
                     th.buttonHot, places[i].columns);
    }
}

void drawSearchLabel(const Rect& area) {
    putPadded(area.row + area.rows - 1, area.col, kSearchLabel, theme().prompt, area.columns);
}

// Puts the edit line on the row of drawSearchLabel, right after the label; an area no wider than
// the label leaves width 0. The request keeps a pointer to text, which must outlive it.
void searchLineRequest(const Rect& area, std::string& text, EditRequest& request) {
    int label = std::min(area.columns, static_cast<int>(kSearchLabel.size()));
    request.text = &text;
    request.row = area.row + area.rows - 1;
    request.col = area.col + label;
    request.width = area.columns - label;
    request.style = theme().prompt;
}

}  // namespace tmx::internal::widgets
