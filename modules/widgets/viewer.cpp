/*
 * Shows lines fetched through two callbacks, scrolls them and searches them, keeping only
 * positions and never the lines themselves. Position changes end in scrollTo(), which holds top_
 * and left_ in range, while find() records a match and showMatch() brings it into view. A search
 * spans several calls: `/` sets searching_, editing() then offers editing_ for input, and the next
 * event to reach handle() closes the line. Enter turns editing_ into search_, which findNext()
 * uses from then on. The geometry helpers depend on searching_, gutter and indicator, so the
 * position is clamped again when the layout or the search line changes.
 */
#include <algorithm>

#include <textmodes/modules/widgets/private/parts.h>
#include <textmodes/modules/widgets/theme.h>
#include <textmodes/modules/widgets/viewer.h>
#include <textmodes/platform/text/unicode.h>

namespace tmx {

namespace {
constexpr int kSideStep = 4, kWheelLines = 3;

int digits(std::size_t n) {
    int d = 1;
    while (n >= 10) { n /= 10; ++d; }
    return d;
}
}  // namespace

TextViewer::TextViewer(std::function<std::size_t()> countOf, std::function<std::string(std::size_t)> lineAt)
    : lineCount(std::move(countOf)), line(std::move(lineAt)) {}

std::size_t TextViewer::count() const { return lineCount ? lineCount() : 0; }
// One column more than the highest line number needs, for the blank between number and text: 250
// lines take 4 columns.
int TextViewer::gutterColumns() const { return gutter ? digits(count()) + 1 : 0; }
int TextViewer::textColumns() const { return std::max(0, area_.columns - gutterColumns() - (indicator ? 1 : 0)); }
// At least 1 even in an empty area, so a page step always moves and the arithmetic on rows never
// starts from 0.
int TextViewer::textRows() const { return std::max(1, area_.rows - (searching_ ? 1 : 0)); }

void TextViewer::layout(const Rect& area) {
    Widget::layout(area);
    scrollTo(top_, left_);
}

// Callers may pass a top that is too large: with 100 lines and 20 rows, End asks for 100 and gets
// 80. The comparison comes before the subtraction because n - rows would wrap when the lines fit
// the view. left has no upper limit here.
void TextViewer::scrollTo(std::size_t top, int left) {
    std::size_t n = count(), rows = static_cast<std::size_t>(textRows());
    top_ = std::min(top, n > rows ? n - rows : 0);
    left_ = std::max(0, left);
}

bool TextViewer::find(std::size_t at, std::size_t from, bool forward) {
    std::size_t n = count();
    if (n == 0 || search_.empty()) return matched_ = false;
    // k runs up to n inclusive, so the starting line is visited twice: first for the part beyond
    // `from`, last for the whole line after wrapping round. A text that occurs just once is
    // therefore found again by findNext().
    for (std::size_t k = 0; k <= n; ++k) {
        std::size_t i = forward ? (at + k) % n : (at + n - k % n) % n;
        std::string text = line(i);
        std::size_t pos = wid::kNone;
        if (forward) {
            pos = wid::findFolded(text, search_, k == 0 ? from : 0);
        } else {
            // The last match that starts before `from` on the first line, anywhere on the others.
            std::size_t limit = k == 0 ? from : text.size() + 1;
            // Going on from p + 1 also meets overlapping matches: "aa" in "aaa" is found at 0 and
            // 1, and with `from` 1 the one at 0 is kept.
            for (std::size_t p = wid::findFolded(text, search_); p != wid::kNone && p < limit;
                 p = wid::findFolded(text, search_, p + 1))
                pos = p;
        }
        if (pos == wid::kNone) continue;
        matchLine_ = i;
        matchByte_ = pos;
        // The byte offset refers to the raw line, the column to the expanded one: for "abc" after
        // a leading tab they are 1 and 8.
        matchColumn_ = textWidth(wid::expandTabs(std::string_view(text).substr(0, pos)));
        matchWidth_ = textWidth(std::string_view(text).substr(pos, search_.size()));
        matched_ = true;
        showMatch();
        return true;
    }
    return matched_ = false;
}

bool TextViewer::findNext(bool forward) {
    // With no match shown, the search starts at the top line. Backwards, `from` 0 rules that line
    // out at first, so the lines before it are tried and the top line comes last.
    if (!matched_) return find(top_, 0, forward);
    return forward ? find(matchLine_, matchByte_ + 1, true) : find(matchLine_, matchByte_, false);
}

void TextViewer::showMatch() {
    std::size_t rows = static_cast<std::size_t>(textRows());
    if (matchLine_ < top_ || matchLine_ >= top_ + rows) top_ = matchLine_ > rows / 2 ? matchLine_ - rows / 2 : 0;
    int columns = textColumns();
    int left = left_;
    // Scrolls back to column 0 if the match fits there, else puts its start near the middle:
    // column 100 in 80 columns gives left 60.
    if (matchColumn_ < left_ || matchColumn_ + matchWidth_ > left_ + columns)
        left = matchColumn_ + matchWidth_ <= columns ? 0 : std::max(0, matchColumn_ - columns / 2);
    scrollTo(top_, left);
}

Answer TextViewer::handle(const Event& event) {
    // Taken before the search line closes, so a click that ends the search is judged by the rows
    // then shown, and one on the search line's row doesn't reach the indicator.
    std::size_t rows = static_cast<std::size_t>(textRows());
    if (searching_) {
        searching_ = false;
        scrollTo(top_, left_);
        if (event.kind == EventKind::Key && event.key == pf::kKeyEnter) {
            search_ = editing_;
            matched_ = false;
            find(top_, 0, true);
            return Answer::Handled;
        }
        // Esc closes only the search line here and leaves the former search and match alone. Other
        // events drop the typed text and go on to be handled as usual.
        if (event.kind == EventKind::Key && event.key == pf::kKeyEsc) return Answer::Handled;
    }
    if (event.kind == EventKind::Key) {
        switch (event.key) {
        case pf::kKeyUp: scrollTo(top_ ? top_ - 1 : 0, left_); return Answer::Handled;
        case pf::kKeyDown: scrollTo(top_ + 1, left_); return Answer::Handled;
        case pf::kKeyPgUp: scrollTo(top_ > rows ? top_ - rows : 0, left_); return Answer::Handled;
        case pf::kKeyPgDn: scrollTo(top_ + rows, left_); return Answer::Handled;
        case pf::kKeyHome: case pf::kKeyCtrlHome: scrollTo(0, 0); return Answer::Handled;
        case pf::kKeyEnd: case pf::kKeyCtrlEnd: scrollTo(count(), 0); return Answer::Handled;
        case pf::kKeyLeft: scrollTo(top_, left_ - kSideStep); return Answer::Handled;
        case pf::kKeyRight: {
            // Only the lines in view are measured, which spares asking for the whole text. If the
            // widest has 90 columns and 80 fit, left_ goes 4, 8, 10 and stops; the inner max keeps
            // Right from moving the view back to the left.
            int widest = 0;
            for (std::size_t i = top_; i < count() && i < top_ + rows; ++i)
                widest = std::max(widest, textWidth(wid::expandTabs(line(i))));
            scrollTo(top_, std::min(left_ + kSideStep, std::max(left_, widest - textColumns())));
            return Answer::Handled;
        }
        case pf::kKeyEsc: return Answer::Done;
        case pf::kKeyF3: findNext(true); return Answer::Handled;
        case pf::kKeyShiftF3: findNext(false); return Answer::Handled;
        default: break;
        }
        std::string_view typed = wid::typedText(event);
        if (typed == "q") return Answer::Done;
        if (typed == "n" || typed == "N") {
            findNext(typed == "n");
            return Answer::Handled;
        }
        if (typed == "/") {
            searching_ = true;
            editing_.clear();
            scrollTo(top_, left_);
            return Answer::Handled;
        }
        return Answer::Ignored;
    }
    if (event.kind != EventKind::Mouse || !contains(area_, event.mouse.row, event.mouse.col)) return Answer::Ignored;
    if (int steps = wid::wheelSteps(event)) {
        if (event.mouse.shift)
            scrollTo(top_, left_ + steps * kSideStep);
        else
            scrollTo(steps < 0 ? (top_ > kWheelLines ? top_ - kWheelLines : 0) : top_ + kWheelLines, left_);
        return Answer::Handled;
    }
    int indicatorCol = area_.col + gutterColumns() + textColumns();
    if (wid::isPress(event) && indicator && event.mouse.col == indicatorCol && event.mouse.row - area_.row < static_cast<int>(rows))
        scrollTo(wid::indicatorTarget(event.mouse.row - area_.row, count(), static_cast<int>(rows)), left_);
    return Answer::Handled;
}

bool TextViewer::editing(EditRequest& request) {
    if (!searching_) return false;
    wid::searchLineRequest(area_, editing_, request);
    return true;
}

void TextViewer::draw() {
    if (area_.rows <= 0 || area_.columns <= 0) return;
    const Theme& th = theme();
    std::size_t n = count();
    int rows = textRows(), g = gutterColumns(), columns = textColumns(), col = area_.col + g;
    for (int r = 0; r < rows; ++r) {
        std::size_t i = top_ + static_cast<std::size_t>(r);
        int row = area_.row + r;
        if (i >= n) {
            fill(Rect{row, area_.col, rows - r, g + columns}, th.viewer);
            break;
        }
        if (g > 0) {
            std::string number = std::to_string(i + 1);
            putPadded(row, area_.col, std::string(static_cast<std::size_t>(g - 1) - number.size(), ' ') + number, th.gutter, g);
        }
        std::string text = line(i);
        // Tabs are expanded before left_ columns are skipped, so the tab stops stay put when the
        // text scrolls sideways.
        putPadded(row, col, wid::expandTabs(text), th.viewer, columns, left_);
        if (matched_ && i == matchLine_) {
            // start is negative when the match begins left of the view. A match at column 10, 5
            // wide, with left_ 12 gives start -2: it is drawn from column 0, 3 columns wide, with
            // its first 2 skipped.
            int start = matchColumn_ - left_;
            std::string_view match = std::string_view(text).substr(matchByte_, search_.size());
            int at = std::max(0, start);
            if (at < columns) put(row, col + at, match, th.match, std::min(columns - at, matchWidth_ - (at - start)), at - start);
        }
    }
    if (indicator) wid::drawIndicator(area_.row, col + columns, rows, top_, n, th.scrollIndicator);
    if (searching_) wid::drawSearchLabel(area_);
}

}  // namespace tmx
