/*
 * Shows a window of rows onto items fetched by index, with a selection bar, type-ahead and a
 * search line. selected_ is the bar's item and top_ the first row's; movements go through select()
 * and scrollTo(), which keep both within the item count and the bar in view. While searching_ is
 * set, editing() hands the bottom row out for text entry, and the next event that reaches handle()
 * closes that line before anything else is done.
 */
#include <algorithm>

#include <textmodes/modules/widgets/list.h>
#include <textmodes/modules/widgets/private/parts.h>
#include <textmodes/modules/widgets/theme.h>
#include <textmodes/platform/text/unicode.h>

namespace tmx {

namespace {
constexpr int kSideStep = 4, kWheelRows = 3;

// The bar over an item of its own style keeps the item's foreground and adds the bar's flags.
Style barOver(const ListItem& it, const Style& bar) {
    if (!it.style) return bar;
    return Style{it.style->fg, bar.bg, static_cast<std::uint8_t>(it.style->flags | bar.flags)};
}
}  // namespace

ScrollList::ScrollList(std::function<std::size_t()> countOf, std::function<ListItem(std::size_t)> itemAt)
    : count(std::move(countOf)), item(std::move(itemAt)) {}

std::size_t ScrollList::itemCount() const { return count ? count() : 0; }

int ScrollList::textColumns() const { return std::max(0, area_.columns - (indicator ? 1 : 0)); }

// Never below 1, even with an empty area: select() subtracts the row count, and the clamps to top_
// + rows - 1 need an upper bound no lower than top_.
static int shownRows(const Rect& area, bool searching) { return std::max(1, area.rows - (searching ? 1 : 0)); }

void ScrollList::layout(const Rect& area) {
    Widget::layout(area);
    // The height may have changed, so selecting the same item again scrolls the bar back into
    // view.
    select(selected_);
}

void ScrollList::scrollTo(std::size_t top) {
    std::size_t n = itemCount(), rows = static_cast<std::size_t>(shownRows(area_, searching_));
    // The highest top that still fills the list: 100 items in 20 rows give 80, and items that all
    // fit give 0.
    std::size_t last = n > rows ? n - rows : 0;
    top_ = std::min(top, last);
}

void ScrollList::select(std::size_t index) {
    std::size_t n = itemCount(), rows = static_cast<std::size_t>(shownRows(area_, searching_));
    selected_ = n == 0 ? 0 : std::min(index, n - 1);
    if (selected_ < top_) top_ = selected_;
    // Scrolls just far enough to put the bar on the last row: item 25 with 20 rows gives top 6,
    // showing 6 to 25.
    if (selected_ >= top_ + rows) top_ = selected_ - rows + 1;
    scrollTo(top_);
}

void ScrollList::refresh() {
    scrollTo(top_);
    select(selected_);
}

// Tries each item at most once, beginning with `start` itself and wrapping at the ends, and
// selects the first match. An empty text matches nothing.
bool ScrollList::findFrom(std::size_t start, bool forward, const std::string& what, bool prefix) {
    std::size_t n = itemCount();
    if (n == 0 || what.empty() || !item) return false;
    for (std::size_t k = 0; k < n; ++k) {
        // Adding n before subtracting keeps the unsigned value from going below zero: with 5 items
        // and start 1, going backward visits 1, 0, 4, 3, 2. A start past the end wraps as well.
        std::size_t i = forward ? (start + k) % n : (start + n - k % n) % n;
        std::string text = item(i).text;
        if (prefix ? wid::startsFolded(text, what) : wid::findFolded(text, what) != wid::kNone) {
            select(i);
            return true;
        }
    }
    return false;
}

void ScrollList::typeAhead(const std::string& text) {
    long long now = wid::nowMs();
    // With typeAheadMs at 0 or less the prefix does not expire with time.
    if (typeAheadMs > 0 && now - lastTyped_ > typeAheadMs) prefix_.clear();
    lastTyped_ = now;
    prefix_ += text;
    // A growing prefix is tried from the bar's own item, so the bar stays put while that item
    // still matches; a first letter skips this and looks from the next item on.
    if (prefix_.size() > text.size() && findFrom(selected_, true, prefix_, true)) return;
    // The same letter again steps to the next item starting with it.
    if (prefix_.find_first_not_of(text) == std::string::npos) {
        findFrom(selected_ + 1, true, text, true);
        return;
    }
    // The longer prefix matched nothing, so the text just typed starts a new one.
    prefix_ = text;
    findFrom(selected_ + 1, true, text, true);
}

Answer ScrollList::handle(const Event& event) {
    std::size_t n = itemCount();
    std::size_t rows = static_cast<std::size_t>(shownRows(area_, searching_));
    if (searching_) {
        // Whatever the event, the search line closes here and gives its row back. Enter searches
        // and Esc only closes; other events go on to their usual handling below.
        searching_ = false;
        select(selected_);
        if (event.kind == EventKind::Key && event.key == pf::kKeyEnter) {
            search_ = editing_;
            found_ = findFrom(selected_ + 1, true, search_, false);
            return Answer::Handled;
        }
        if (event.kind == EventKind::Key && event.key == pf::kKeyEsc) return Answer::Handled;
    }
    if (event.kind == EventKind::Key) {
        switch (event.key) {
        case pf::kKeyUp: if (selected_ > 0) select(selected_ - 1); return Answer::Handled;
        case pf::kKeyDown: select(selected_ + 1); return Answer::Handled;
        case pf::kKeyPgUp:
            // The top and the bar move by the same page, so the bar keeps its row on the screen:
            // with 20 rows, top 40 and bar 45 become 20 and 25.
            top_ = top_ > rows ? top_ - rows : 0;
            select(selected_ > rows ? selected_ - rows : 0);
            return Answer::Handled;
        case pf::kKeyPgDn:
            scrollTo(top_ + rows);
            select(selected_ + rows);
            return Answer::Handled;
        case pf::kKeyHome: case pf::kKeyCtrlHome: select(0); return Answer::Handled;
        case pf::kKeyEnd: case pf::kKeyCtrlEnd: select(n ? n - 1 : 0); return Answer::Handled;
        case pf::kKeyLeft: skip_ = std::max(0, skip_ - kSideStep); return Answer::Handled;
        case pf::kKeyRight: {
            int widest = 0;
            for (std::size_t i = top_; i < n && i < top_ + rows; ++i) widest = std::max(widest, textWidth(item(i).text));
            // Stops where the widest row shown ends at the right edge: 50 columns in 40 go 0, 4,
            // 8, 10. The inner max keeps the view from jumping back left when the rows now shown
            // are narrower.
            skip_ = std::min(skip_ + kSideStep, std::max(skip_, widest - textColumns()));
            return Answer::Handled;
        }
        case pf::kKeyEnter: return n ? Answer::Done : Answer::Handled;
        case pf::kKeyF3: case pf::kKeyShiftF3:
            // Adding n - 1 steps one back without going below zero. With no items the start is not
            // used, as findFrom returns first.
            found_ = findFrom(event.key == pf::kKeyF3 ? selected_ + 1 : selected_ + n - 1, event.key == pf::kKeyF3, search_, false);
            return Answer::Handled;
        default: break;
        }
        std::string_view typed = wid::typedText(event);
        if (typed.empty()) return Answer::Ignored;
        if (typed == "/" && searchable) {
            searching_ = true;
            editing_.clear();
            // The search line takes the bottom row, so a bar standing there has to scroll up.
            select(selected_);
            return Answer::Handled;
        }
        typeAhead(std::string(typed));
        return Answer::Handled;
    }
    if (event.kind != EventKind::Mouse || !contains(area_, event.mouse.row, event.mouse.col)) return Answer::Ignored;
    if (int steps = wid::wheelSteps(event)) {
        scrollTo(steps < 0 ? (top_ > kWheelRows ? top_ - kWheelRows : 0) : top_ + kWheelRows);
        // The bar is dragged along to the nearest row shown; otherwise select() would scroll back
        // to it and undo the wheel.
        select(std::clamp(selected_, top_, top_ + rows - 1));
        return Answer::Handled;
    }
    if (!wid::isPress(event)) return Answer::Handled;
    int row = event.mouse.row - area_.row;
    if (indicator && event.mouse.col == area_.col + textColumns() && n > rows) {
        scrollTo(wid::indicatorTarget(row, n, static_cast<int>(rows)));
        select(std::clamp(selected_, top_, top_ + rows - 1));
        return Answer::Handled;
    }
    std::size_t index = top_ + static_cast<std::size_t>(row);
    // A click below the last item or on the search row is taken but changes nothing.
    if (index >= n || row >= static_cast<int>(rows)) return Answer::Handled;
    select(index);
    return event.mouse.doubleClick ? Answer::Done : Answer::Handled;
}

bool ScrollList::editing(EditRequest& request) {
    // The text being typed is kept in editing_ apart from search_, so leaving with Esc keeps the
    // previous search for F3.
    if (!searching_) return false;
    wid::searchLineRequest(area_, editing_, request);
    return true;
}

void ScrollList::draw() {
    const Theme& th = theme();
    std::size_t n = itemCount();
    int rows = shownRows(area_, searching_), columns = textColumns();
    if (area_.rows <= 0 || area_.columns <= 0) return;
    for (int r = 0; r < rows; ++r) {
        std::size_t i = top_ + static_cast<std::size_t>(r);
        if (i >= n) {
            // Past the last item, one fill clears all the remaining rows.
            fill(Rect{area_.row + r, area_.col, rows - r, columns}, th.list);
            break;
        }
        ListItem it = item(i);
        Style style = it.style.value_or(th.list);
        if (i == selected_) style = barOver(it, focused ? th.listBar : th.listBarUnfocused);
        putPadded(area_.row + r, area_.col, it.text, style, columns, skip_);
    }
    if (indicator) wid::drawIndicator(area_.row, area_.col + columns, rows, top_, n, th.scrollIndicator);
    if (searching_) wid::drawSearchLabel(area_);
}

}  // namespace tmx
