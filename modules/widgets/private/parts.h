// The widgets' shared pieces: text matching, hot letters, tabs, frames and
// the scroll indicator.
#pragma once

#ifndef TEXTMODES_BUILDING_LIBRARY
#error "textmodes/modules/widgets/private/parts.h is private to the textmodes library"
#endif

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include <textmodes/modules/widgets/widget.h>

namespace tmx::internal::widgets {

inline constexpr std::size_t kNone = static_cast<std::size_t>(-1);

// Where `needle` first occurs in `hay` at or after `from`, ASCII letters
// matching either case; kNone when nowhere.
std::size_t findFolded(std::string_view hay, std::string_view needle, std::size_t from = 0);
bool startsFolded(std::string_view text, std::string_view prefix);

// Typed text of a key that inserts it (no control characters), else empty.
std::string_view typedText(const Event& event);

// A label with '&' before its hot letter ("&Open"; "&&" is an '&'): the
// text shown, the hot letter lower-cased (0 for none) and its byte offset
// in the text shown.
struct HotLabel {
    std::string text;
    char hot = 0;
    std::size_t at = std::string::npos;
};
HotLabel hotLabel(std::string_view label);

// Tabs as blanks to the next multiple of 8 columns.
std::string expandTabs(std::string_view line);

// Milliseconds of a clock that only goes forward.
long long nowMs();

// A left-button press (not a motion) and a wheel turn.
bool isPress(const Event& event);
int wheelSteps(const Event& event);   // -1 up, +1 down, 0 none

// A row of buttons ("&OK" ...), centred in `width` columns from `col`:
// each button's place (its label with a blank either side), 2 columns apart.
std::vector<Rect> buttonRow(const std::vector<std::string>& labels, int row, int col, int width);
int buttonRowWidth(const std::vector<std::string>& labels);
// The button a key presses: its hot letter alone (when `plain`) or with Alt; -1 for none.
int buttonForKey(const std::vector<std::string>& labels, const Event& event, bool plain);

// ---- drawing (draw.cpp) ----

void drawButtons(const std::vector<std::string>& labels, const std::vector<Rect>& places, int focus);

// The label at (row, col) in `style`, its hot letter in `hot`, padded to `width` columns.
void drawHotLabel(int row, int col, const HotLabel& label, const Style& style, const Style& hot, int width);
// A single-line frame around `area`, filled inside, with a title centred on its top line.
void drawFrame(const Rect& area, const Style& style, std::string_view title = {}, const Style* titleStyle = nullptr);
// The scroll indicator's thumb row (0-based) for `top` of `count` items in `rows` rows.
int thumbRow(std::size_t top, std::size_t count, int rows);
// The indicator in column `col` from `row`, `rows` high.
void drawIndicator(int row, int col, int rows, std::size_t top, std::size_t count, const Style& style);
// The item a click on the indicator's row `at` (0-based) scrolls to.
std::size_t indicatorTarget(int at, std::size_t count, int rows);

// The search line of a list or a viewer on its area's last row: its label
// drawn, and the editing line that `text` is typed into, beside the label.
inline constexpr std::string_view kSearchLabel = "Search: ";
void drawSearchLabel(const Rect& area);
void searchLineRequest(const Rect& area, std::string& text, EditRequest& request);

}  // namespace tmx::internal::widgets

namespace tmx {
namespace wid = internal::widgets;
}  // namespace tmx
