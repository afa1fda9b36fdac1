// The scrolling list: items given by the program one at a time (a count and
// an item by its index), so a list of a million items costs nothing until
// it is drawn, and then only the rows shown.
//
// Keys: Up, Down, PgUp, PgDn, Home, End move the selection bar (PgUp and
// PgDn by a page); Left and Right scroll sideways by 4 columns, for items
// wider than the list (cut by columns, a wide character at either edge shown
// as a blank); Enter chooses the bar's item (Done). Typed text goes to the
// next item starting with it (case aside for ASCII letters): letters typed
// within typeAheadMs of each other make one prefix, the same letter again
// steps through the items that start with it. `/` opens a search line at
// the list's bottom row (searchable): Enter goes to the next item holding
// the text, F3 and Shift-F3 to the next and the previous one after.
// Mouse: a click selects the item under it, a double click chooses it, the
// wheel scrolls by 3 rows (the bar stays on a row shown), a click on the
// scroll indicator (the last column, while the items do not fit) scrolls
// there.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>

#include <textmodes/modules/widgets/widget.h>

namespace tmx {

// An item as the program gives it.
struct ListItem {
    std::string text;              // UTF-8
    std::optional<Style> style;    // none: the theme's list style
};

// The list: count() items, item(i) asked for the rows drawn only.
class TEXTMODES_API ScrollList : public Widget {
public:
    ScrollList() = default;
    ScrollList(std::function<std::size_t()> count, std::function<ListItem(std::size_t)> item);

    std::function<std::size_t()> count;
    std::function<ListItem(std::size_t)> item;
    bool indicator = true;         // a scroll indicator in the last column
    bool searchable = true;        // `/` opens the search line
    int typeAheadMs = 1000;

    void layout(const Rect& area) override;
    void draw() override;
    Answer handle(const Event& event) override;
    bool editing(EditRequest& request) override;

    std::size_t selected() const { return selected_; }
    std::size_t top() const { return top_; }     // the item on the first row
    int skip() const { return skip_; }            // columns cut at the left
    // Puts the bar on item `index` (the last one past the end), scrolled into view.
    void select(std::size_t index);
    // Keeps the bar and the rows where they are while the items change
    // (clamped to the new count): call after the program's items changed.
    void refresh();
    // The text of the last search, and whether it found an item.
    const std::string& searchText() const { return search_; }
    bool searchFound() const { return found_; }

private:
    int textColumns() const;
    std::size_t itemCount() const;
    void scrollTo(std::size_t top);
    void typeAhead(const std::string& text);
    bool findFrom(std::size_t start, bool forward, const std::string& what, bool prefix);

    std::size_t selected_ = 0, top_ = 0;
    int skip_ = 0;
    std::string prefix_;
    long long lastTyped_ = 0;
    bool searching_ = false, found_ = true;
    std::string search_, editing_;
};

}  // namespace tmx
