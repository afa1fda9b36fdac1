/*
 * Matches text with ASCII case aside, parses button labels, expands tabs, sorts events and
 * computes places for buttons and the scroll indicator; nothing here draws or keeps state between
 * calls. Button widths and button keys both come from hotLabel(), so the layout and the key
 * handling agree on one reading of a label. thumbRow() and indicatorTarget() form a pair: one
 * turns a scroll position into a row, the other a clicked row into a position.
 */
#include <algorithm>
#include <chrono>

#include <textmodes/modules/widgets/private/parts.h>
#include <textmodes/platform/text/unicode.h>

namespace tmx::internal::widgets {

namespace {
char fold(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }
}  // namespace

std::size_t findFolded(std::string_view hay, std::string_view needle, std::size_t from) {
    // An empty needle is found nowhere, which also makes startsFolded() false for an empty prefix.
    if (needle.empty() || needle.size() > hay.size()) return kNone;
    for (std::size_t i = from; i + needle.size() <= hay.size(); ++i) {
        std::size_t k = 0;
        while (k < needle.size() && fold(hay[i + k]) == fold(needle[k])) ++k;
        if (k == needle.size()) return i;
    }
    return kNone;
}

bool startsFolded(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() && findFolded(text.substr(0, prefix.size()), prefix) == 0;
}

std::string_view typedText(const Event& event) {
    if (event.kind != EventKind::Key || event.text.empty()) return {};
    // Unsigned, because where char is signed the lead byte of a multi-byte UTF-8 character would
    // be negative and be dropped as a control character.
    auto c = static_cast<unsigned char>(event.text[0]);
    if (c < 0x20 || c == 0x7F) return {};
    return event.text;
}

HotLabel hotLabel(std::string_view label) {
    HotLabel out;
    for (std::size_t i = 0; i < label.size(); ++i) {
        // The first marked letter wins, and a '&' at the very end stays as text. "Save &As" gives
        // the text "Save As", hot 'a', at 5.
        if (label[i] == '&' && i + 1 < label.size()) {
            ++i;
            if (label[i] != '&' && out.hot == 0) {
                out.hot = fold(label[i]);
                out.at = out.text.size();
            }
        }
        out.text += label[i];
    }
    return out;
}

std::string expandTabs(std::string_view line) {
    std::string out;
    int column = 0;
    for (std::size_t i = 0; i < line.size();) {
        if (line[i] == '\t') {
            // Runs at least once, so a tab that starts on a tab stop still moves 8 columns; after
            // "ab" it adds 6 blanks.
            do { out += ' '; ++column; } while (column % 8 != 0);
            ++i;
            continue;
        }
        Decoded d = decodeUtf8(line.substr(i));
        int w = codePointWidth(d.cp);
        column += w < 0 ? 1 : w;
        out.append(line.substr(i, d.length));
        i += d.length;
    }
    return out;
}

long long nowMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

bool isPress(const Event& event) {
    return event.kind == EventKind::Mouse && event.mouse.press && !event.mouse.motion &&
           event.mouse.button == Mouse::Button::Left;
}

int wheelSteps(const Event& event) {
    if (event.kind != EventKind::Mouse || !event.mouse.press) return 0;
    if (event.mouse.button == Mouse::Button::WheelUp) return -1;
    if (event.mouse.button == Mouse::Button::WheelDown) return 1;
    return 0;
}

int thumbRow(std::size_t top, std::size_t count, int rows) {
    if (rows <= 1 || count <= static_cast<std::size_t>(rows)) return 0;
    std::size_t last = count - static_cast<std::size_t>(rows);
    if (top >= last) return rows - 1;
    return static_cast<int>(top * static_cast<std::size_t>(rows - 1) / last);
}

std::size_t indicatorTarget(int at, std::size_t count, int rows) {
    if (rows <= 1 || count <= static_cast<std::size_t>(rows) || at <= 0) return 0;
    std::size_t last = count - static_cast<std::size_t>(rows);
    if (at >= rows - 1) return last;
    // Rounded up, against the rounding down in thumbRow(): with 105 items in 10 rows, row 4 gives
    // 380 / 9, so 43, which thumbRow() puts on row 4 again; 42 would fall on row 3.
    return (static_cast<std::size_t>(at) * last + static_cast<std::size_t>(rows - 2)) / static_cast<std::size_t>(rows - 1);
}

}  // namespace tmx::internal::widgets

namespace tmx::internal::widgets {

int buttonRowWidth(const std::vector<std::string>& labels) {
    int w = 0;
    for (const std::string& l : labels) w += textWidth(hotLabel(l).text) + 2;
    // Without labels, size() - 1 would wrap, hence the separate 0.
    return labels.empty() ? 0 : w + 2 * static_cast<int>(labels.size() - 1);
}

std::vector<Rect> buttonRow(const std::vector<std::string>& labels, int row, int col, int width) {
    std::vector<Rect> out;
    int at = col + std::max(0, (width - buttonRowWidth(labels)) / 2);
    for (const std::string& l : labels) {
        int w = textWidth(hotLabel(l).text) + 2;
        out.push_back(Rect{row, at, 1, w});
        at += w + 2;
    }
    return out;
}

int buttonForKey(const std::vector<std::string>& labels, const Event& event, bool plain) {
    if (event.kind != EventKind::Key) return -1;
    char letter = altLetter(event.key);
    std::string_view typed = typedText(event);
    // Hot letters are stored lower-cased, so the typed byte is folded before the comparison.
    if (!letter && plain && typed.size() == 1) letter = fold(typed[0]);
    if (!letter) return -1;
    for (std::size_t i = 0; i < labels.size(); ++i)
        if (hotLabel(labels[i]).hot == letter) return static_cast<int>(i);
    return -1;
}

}  // namespace tmx::internal::widgets
