// The menu bar with drop-down menus, and the status line of key hints.
//
// The bar shows the menus' titles; F10 opens the first menu, Alt and a
// title's hot letter opens that one, a click on a title opens it (a click
// on the open one closes it). In an open menu Up and Down move over the
// items (separators are passed by), Home and End go to the first and the
// last, Enter or an item's hot letter chooses it: a disabled item does
// nothing, an item with a submenu opens it (Right does too), any other item
// closes the menus and runs its action. Left and Right go to the menu
// beside (Left closes a submenu first), Esc closes one level, F10 all; a
// click chooses the item under it and a click elsewhere closes the menus.
// While a menu is open the bar takes every event (modal) and draws over
// the rest.
//
// The status line shows hints such as "F2 Save"; the hint's key or a click
// on the hint runs its action. Its right end shows a text of the program's
// (a clock).
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <textmodes/modules/widgets/widget.h>

namespace tmx {

// An item of a menu: a command, a separator or a submenu.
struct MenuItem {
    std::string label;                 // "&Open": '&' before the hot letter ("&&" shows '&'); empty: a separator
    std::string hint;                  // shown at the right ("Ctrl-O")
    std::function<void()> action;
    bool enabled = true;
    std::vector<MenuItem> submenu;     // not empty: choosing the item opens it
};

// A menu: its title on the bar and its items.
struct Menu {
    std::string title;                 // "&File"
    std::vector<MenuItem> items;
};

// The bar of menus, on one row; its drop-downs below it.
class TEXTMODES_API MenuBar : public Widget {
public:
    MenuBar() = default;
    explicit MenuBar(std::vector<Menu> menus);

    std::vector<Menu> menus;

    void draw() override;
    Answer handle(const Event& event) override;
    bool modal() const override;

    // The open menu (-1: none) and the item chosen at each open level
    // (path()[0] in the menu, path()[1] in its submenu, ...).
    int openMenu() const { return open_; }
    const std::vector<std::size_t>& path() const { return path_; }
    void open(int menu);
    void close();
    // The frame of the drop-down at `level` (0: the menu's own).
    Rect box(std::size_t level) const;
    // Where the title of menu `index` stands on the bar (the blank before and after included).
    Rect titleArea(std::size_t index) const;

private:
    const std::vector<MenuItem>& items(std::size_t level) const;
    void step(int direction);
    void choose();
    Answer handleOpen(const Event& event);

    int open_ = -1;
    std::vector<std::size_t> path_;
};

// A hint of the status line: a key, what it does, and the action.
struct KeyHint {
    std::string key;                   // "F2"
    std::string label;                 // "Save"
    std::uint16_t code = 0;            // the key's classic code (0: only the click)
    std::function<void()> action;
};

// The status line: hints at the left, the program's text at the right.
class TEXTMODES_API StatusLine : public Widget {
public:
    StatusLine() = default;
    explicit StatusLine(std::vector<KeyHint> hints);

    std::vector<KeyHint> hints;
    std::string right;                 // shown at the right end

    void draw() override;
    Answer handle(const Event& event) override;
    // Where hint `index` stands.
    Rect hintArea(std::size_t index) const;
};

}  // namespace tmx
