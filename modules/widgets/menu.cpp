/*
 * Draws and drives two widgets: a menu bar with nested drop-down boxes, and a status line of key
 * hints. The bar's state is open_, the open menu or -1, and path_, with the selected item's index
 * for each open level; the boxes, the drawing and the hit tests are all worked out from these two.
 * An open menu makes the bar modal and sends its events to handleOpen(), where keys and clicks
 * change the path and choose() opens a submenu or runs an action.
 */
#include <algorithm>

#include <textmodes/modules/widgets/menu.h>
#include <textmodes/modules/widgets/private/parts.h>
#include <textmodes/modules/widgets/theme.h>
#include <textmodes/platform/text/unicode.h>

namespace tmx {

namespace {
bool isSeparator(const MenuItem& item) { return item.label.empty(); }

int labelWidth(std::string_view label) { return textWidth(wid::hotLabel(label).text); }

// The widest item, counting two columns of gap before a hint and two for a submenu's arrow. A
// label of 4 columns with a hint of 2 needs 8, which box() makes 12.
int contentWidth(const std::vector<MenuItem>& items) {
    int widest = 0;
    for (const MenuItem& it : items) {
        int w = labelWidth(it.label);
        if (!it.hint.empty()) w += 2 + textWidth(it.hint);
        if (!it.submenu.empty()) w += 2;
        widest = std::max(widest, w);
    }
    return widest;
}

// Gives 0 for an empty list or one of separators only, so choose() checks the index and the item
// again before using them.
std::size_t firstItem(const std::vector<MenuItem>& items) {
    for (std::size_t i = 0; i < items.size(); ++i)
        if (!isSeparator(items[i])) return i;
    return 0;
}
}  // namespace

MenuBar::MenuBar(std::vector<Menu> all) : menus(std::move(all)) {}

bool MenuBar::modal() const { return open_ >= 0; }

// Follows the path down from the open menu: level 0 is the menu's own list, level 1 the submenu of
// its item path_[0]. A menu must be open and `level` below path_.size(), as nothing is checked
// here.
const std::vector<MenuItem>& MenuBar::items(std::size_t level) const {
    const std::vector<MenuItem>* list = &menus[static_cast<std::size_t>(open_)].items;
    for (std::size_t l = 0; l < level; ++l) list = &(*list)[path_[l]].submenu;
    return *list;
}

// An index out of range closes the bar. Otherwise any open submenus are dropped and the path
// starts again at the menu's first item that can be selected.
void MenuBar::open(int menu) {
    if (menu < 0 || static_cast<std::size_t>(menu) >= menus.size()) return close();
    open_ = menu;
    path_.assign(1, firstItem(menus[static_cast<std::size_t>(menu)].items));
}

void MenuBar::close() {
    open_ = -1;
    path_.clear();
}

// Each title takes its width plus a blank on either side, starting one column in: titles of 4
// columns on a bar at column 1 stand at 2 and 8, each 6 wide. An index past the end gives a width
// of 0, which no click can hit.
Rect MenuBar::titleArea(std::size_t index) const {
    int col = area_.col + 1;
    for (std::size_t i = 0; i < index && i < menus.size(); ++i) col += labelWidth(menus[i].title) + 2;
    int w = index < menus.size() ? labelWidth(menus[index].title) + 2 : 0;
    return Rect{area_.row, col, 1, w};
}

Rect MenuBar::box(std::size_t level) const {
    if (open_ < 0 || level >= path_.size()) return Rect{};
    Size screen = screenSize();
    const std::vector<MenuItem>& list = items(level);
    Rect b;
    // Two columns for the frame and a blank on either side of the content.
    b.columns = contentWidth(list) + 4;
    b.rows = static_cast<int>(list.size()) + 2;
    if (level == 0) {
        b.row = area_.row + 1;
        b.col = titleArea(static_cast<std::size_t>(open_)).col;
    } else {
        Rect parent = box(level - 1);
        // A submenu's top edge is level with the item it belongs to, and its left edge lies on the
        // parent's right border. The parent's place is worked out first, so a parent shifted to
        // fit the screen takes its submenus along.
        b.row = parent.row + 1 + static_cast<int>(path_[level - 1]);
        b.col = parent.col + parent.columns - 1;
    }
    // Shifted left to fit: a box 20 wide wanted at column 70 of 80 goes to 61. The max comes last,
    // so a box larger than the screen still shows its left and top edges.
    b.col = std::max(1, std::min(b.col, screen.columns - b.columns + 1));
    b.row = std::max(1, std::min(b.row, screen.rows - b.rows + 1));
    return b;
}

// Moves to the next item that is not a separator, wrapping at the ends; disabled items are stopped
// at too. In a list of separators only, the n steps end where they began.
void MenuBar::step(int direction) {
    const std::vector<MenuItem>& list = items(path_.size() - 1);
    if (list.empty()) return;
    std::size_t n = list.size(), at = path_.back();
    for (std::size_t k = 0; k < n; ++k) {
        // A direction of -1 becomes a huge unsigned number, but the sum wraps back to the right
        // value: from 0 in a list of 5 it gives (0 + 5 - 1) % 5 = 4.
        at = (at + n + static_cast<std::size_t>(direction)) % n;
        if (!isSeparator(list[at])) break;
    }
    path_.back() = at;
}

void MenuBar::choose() {
    const std::vector<MenuItem>& list = items(path_.size() - 1);
    if (path_.back() >= list.size()) return;
    const MenuItem& it = list[path_.back()];
    if (!it.enabled || isSeparator(it)) return;
    if (!it.submenu.empty()) {
        path_.push_back(firstItem(it.submenu));
        return;
    }
    std::function<void()> action = it.action;   // the action may change the menus
    // Closed before the action runs, so that a loop run by the action finds the bar no longer
    // modal and draws no open boxes.
    close();
    if (action) action();
}

Answer MenuBar::handle(const Event& event) {
    if (open_ >= 0) return handleOpen(event);
    if (event.kind == EventKind::Key) {
        if (event.key == pf::kKeyF10 && !menus.empty()) {
            open(0);
            return Answer::Handled;
        }
        if (char letter = altLetter(event.key)) {
            for (std::size_t i = 0; i < menus.size(); ++i)
                if (wid::hotLabel(menus[i].title).hot == letter) {
                    open(static_cast<int>(i));
                    return Answer::Handled;
                }
        }
        return Answer::Ignored;
    }
    if (wid::isPress(event) && event.mouse.row == area_.row) {
        for (std::size_t i = 0; i < menus.size(); ++i)
            if (contains(titleArea(i), event.mouse.row, event.mouse.col)) {
                open(static_cast<int>(i));
                return Answer::Handled;
            }
        // The rest of the bar's row takes the click too, so it does not count as ignored.
        return Answer::Handled;
    }
    return Answer::Ignored;
}

// Answers Handled to every event, so that in a group nothing reaches the other widgets while a
// menu is open.
Answer MenuBar::handleOpen(const Event& event) {
    int n = static_cast<int>(menus.size());
    if (event.kind == EventKind::Key) {
        const std::vector<MenuItem>& list = items(path_.size() - 1);
        switch (event.key) {
        case pf::kKeyEsc: if (path_.size() > 1) path_.pop_back(); else close(); return Answer::Handled;
        case pf::kKeyF10: close(); return Answer::Handled;
        case pf::kKeyUp: step(-1); return Answer::Handled;
        case pf::kKeyDown: step(1); return Answer::Handled;
        // Starts on the last item and steps forward, which wraps to the first one that is not a
        // separator. End does the same the other way round.
        case pf::kKeyHome: path_.back() = list.size() - 1; step(1); return Answer::Handled;
        case pf::kKeyEnd: path_.back() = 0; step(-1); return Answer::Handled;
        case pf::kKeyEnter: choose(); return Answer::Handled;
        case pf::kKeyLeft:
            // In a submenu this goes back one level; at the top level it opens the previous menu,
            // wrapping from the first to the last: with 3 menus, 0 gives 2.
            if (path_.size() > 1) path_.pop_back(); else open((open_ + n - 1) % n);
            return Answer::Handled;
        case pf::kKeyRight: {
            const MenuItem& it = list[path_.back()];
            if (!it.submenu.empty() && it.enabled) choose(); else open((open_ + 1) % n);
            return Answer::Handled;
        }
        default: break;
        }
        char letter = altLetter(event.key);
        if (letter) {
            for (std::size_t i = 0; i < menus.size(); ++i)
                if (wid::hotLabel(menus[i].title).hot == letter) open(static_cast<int>(i));
            return Answer::Handled;
        }
        std::string_view typed = wid::typedText(event);
        if (typed.size() == 1) {
            char c = typed[0];
            // Capitals are folded to lower case before the comparison, so a hot letter works with
            // Shift too.
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
            for (std::size_t i = 0; i < list.size(); ++i)
                if (!isSeparator(list[i]) && wid::hotLabel(list[i].label).hot == c) {
                    path_.back() = i;
                    choose();
                    break;
                }
        }
        return Answer::Handled;
    }
    if (!wid::isPress(event)) return Answer::Handled;
    int row = event.mouse.row, col = event.mouse.col;
    if (row == area_.row) {
        for (std::size_t i = 0; i < menus.size(); ++i)
            if (contains(titleArea(i), row, col)) {
                // Clicking the title of the open menu closes it, and another title switches to
                // that menu.
                if (static_cast<int>(i) == open_) close(); else open(static_cast<int>(i));
                return Answer::Handled;
            }
    }
    // The innermost box is tried first, because submenus are drawn over their parents.
    for (std::size_t level = path_.size(); level-- > 0;) {
        Rect b = box(level);
        if (!contains(b, row, col)) continue;
        int index = row - b.row - 1;
        const std::vector<MenuItem>& list = items(level);
        // The frame's rows and columns are left out, so a click on the border or on a separator is
        // taken without choosing anything.
        if (index >= 0 && index < static_cast<int>(list.size()) && col > b.col && col < b.col + b.columns - 1 &&
            !isSeparator(list[static_cast<std::size_t>(index)])) {
            // Cutting the path to the clicked level closes the submenus deeper than it.
            path_.resize(level + 1);
            path_.back() = static_cast<std::size_t>(index);
            choose();
        }
        return Answer::Handled;
    }
    // A click outside every box only closes the menu; it is not passed on to what lies under it.
    close();
    return Answer::Handled;
}

void MenuBar::draw() {
    const Theme& th = theme();
    if (area_.rows <= 0 || area_.columns <= 0) return;
    fill(Rect{area_.row, area_.col, 1, area_.columns}, th.menuBar);
    for (std::size_t i = 0; i < menus.size(); ++i) {
        Rect t = titleArea(i);
        // A title that does not fit whole is left out, together with all those after it.
        if (t.col + t.columns > area_.col + area_.columns) break;
        bool on = static_cast<int>(i) == open_;
        wid::drawHotLabel(t.row, t.col, wid::hotLabel(" " + menus[i].title + " "), on ? th.menuSelected : th.menuBar,
                            on ? th.menuSelectedHot : th.menuHot, t.columns);
    }
    // Outer levels are drawn first so that submenus cover them. With the bar closed the path is
    // empty and no box is drawn.
    for (std::size_t level = 0; level < path_.size(); ++level) {
        Rect b = box(level);
        wid::drawFrame(b, th.menuFrame);
        const std::vector<MenuItem>& list = items(level);
        int inner = b.columns - 2;
        for (std::size_t i = 0; i < list.size(); ++i) {
            int row = b.row + 1 + static_cast<int>(i);
            const MenuItem& it = list[i];
            if (isSeparator(it)) {
                fill(Rect{row, b.col + 1, 1, inner}, th.menuFrame, U'─');
                // Tees replace the frame's side characters, joining the separator's line to the
                // border.
                put(row, b.col, "├", th.menuFrame, 1);
                put(row, b.col + b.columns - 1, "┤", th.menuFrame, 1);
                continue;
            }
            // True at every open level, so the items leading to the innermost submenu stay
            // highlighted.
            bool on = i == path_[level];
            Style style = !it.enabled ? th.menuDisabled : on ? th.menuSelected : th.menuBar;
            Style hot = !it.enabled ? th.menuDisabled : on ? th.menuSelectedHot : th.menuHot;
            wid::drawHotLabel(row, b.col + 1, wid::hotLabel(" " + it.label), style, hot, inner);
            // An item with a submenu shows the arrow in place of its hint.
            std::string right = !it.submenu.empty() ? "►" : it.hint;
            if (!right.empty()) {
                int w = textWidth(right);
                // Leaves one blank before the frame: in a box 12 wide at column 1, a hint of 2
                // columns stands at 9 and 10.
                put(row, b.col + b.columns - 2 - w, right, style, w);
            }
        }
    }
}

StatusLine::StatusLine(std::vector<KeyHint> all) : hints(std::move(all)) {}

// A hint is its key, a blank and its label, with two blanks before the next. A key of 2 and a
// label of 4 take 7 columns, and the next hint starts 9 further on.
Rect StatusLine::hintArea(std::size_t index) const {
    int col = area_.col + 1;
    for (std::size_t i = 0; i < index && i < hints.size(); ++i)
        col += textWidth(hints[i].key) + 1 + textWidth(hints[i].label) + 2;
    int w = index < hints.size() ? textWidth(hints[index].key) + 1 + textWidth(hints[index].label) : 0;
    return Rect{area_.row, col, 1, w};
}

Answer StatusLine::handle(const Event& event) {
    for (std::size_t i = 0; i < hints.size(); ++i) {
        // A code of 0 means that the hint has no key and answers to clicks only. The first hint
        // that fits takes the event, even when it has no action.
        bool hit = (event.kind == EventKind::Key && hints[i].code != 0 && event.key == hints[i].code) ||
                   (wid::isPress(event) && contains(hintArea(i), event.mouse.row, event.mouse.col));
        if (hit) {
            if (hints[i].action) hints[i].action();
            return Answer::Handled;
        }
    }
    return Answer::Ignored;
}

void StatusLine::draw() {
    const Theme& th = theme();
    if (area_.rows <= 0 || area_.columns <= 0) return;
    fill(Rect{area_.row, area_.col, 1, area_.columns}, th.status);
    int end = area_.col + area_.columns;
    int rightWidth = textWidth(right);
    for (std::size_t i = 0; i < hints.size(); ++i) {
        Rect h = hintArea(i);
        // The text at the right has priority: hints stop at the first one that would run into its
        // columns.
        if (h.col + h.columns > end - rightWidth) break;
        int k = put(h.row, h.col, hints[i].key, th.statusKey);
        put(h.row, h.col + k + 1, hints[i].label, th.status);
    }
    if (rightWidth > 0 && rightWidth < area_.columns) put(area_.row, end - rightWidth - 1, right, th.status, rightWidth);
}

}  // namespace tmx
