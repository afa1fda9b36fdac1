// The menu bar and the status line: opening by F10, Alt letters and the
// mouse, moving over separators, disabled items, submenus, hot letters,
// what each draws, and hints run by key and by click.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cells.h"

namespace {

using namespace widgets_test;
using tmx::Answer;
using tmx::MenuBar;


// Actions made by item() hold a pointer to the fixture and append to ran, so a fixture must not be
// copied or moved once its menus are built.
struct Fixture {
    std::vector<std::string> ran;
    MenuBar bar;
    // The label is needed twice, by the item and by its action, so it is copied; the hint is used
    // once and can be moved.
    tmx::MenuItem item(std::string label, std::string hint = {}) {
        tmx::MenuItem it;
        it.label = label;
        it.hint = std::move(hint);
        it.action = [this, label] { ran.push_back(label); };
        return it;
    }
    Fixture() {
        tmx::MenuItem save = item("&Save", "F2");
        // The disabled item keeps its action, so running it by mistake would show up in ran.
        save.enabled = false;
        tmx::MenuItem recent;
        recent.label = "&Recent";
        recent.submenu = {item("&one.txt"), item("&two.txt")};
        // An empty {} is a separator and still takes an index: in the first menu Open is 0, Save
        // 1, Recent 3 and Exit 5.
        bar.menus = {
            {"&File", {item("&Open", "F3"), save, {}, recent, {}, item("E&xit", "Alt-X")}},
            {"&Edit", {item("&Copy"), item("&Paste")}},
        };
        bar.layout({1, 1, 1, 80});
    }
    // The path holds one index for each open level: all but the last lead into submenus, and the
    // last is the selected item. With the first menu open, {3, 1} goes through Recent to
    // "&two.txt". A menu must be open, since openMenu() is -1 otherwise and is used here as an
    // index.
    std::string selectedLabel() const {
        const std::vector<tmx::MenuItem>* list = &bar.menus[static_cast<std::size_t>(bar.openMenu())].items;
        for (std::size_t l = 0; l + 1 < bar.path().size(); ++l) list = &(*list)[bar.path()[l]].submenu;
        return (*list)[bar.path().back()].label;
    }
};

TEST(MenuBar, OpensByF10AltLetterAndClickAndOnlyThenTakesEveryKey) {
    Fixture f;
    EXPECT_EQ(f.bar.handle(tmx::keyEvent(pf::kKeyDown)), Answer::Ignored) << "closed, the bar leaves keys alone";
    EXPECT_FALSE(f.bar.modal());
    EXPECT_EQ(f.bar.handle(tmx::keyEvent(pf::kKeyF10)), Answer::Handled);
    EXPECT_EQ(f.bar.openMenu(), 0);
    EXPECT_TRUE(f.bar.modal());
    // No item of the open menu has z as its hot letter, yet the key does not pass on to other
    // widgets.
    EXPECT_EQ(f.bar.handle(typed("z")), Answer::Handled) << "open, it takes every key";
    f.bar.handle(tmx::keyEvent(pf::kKeyF10));
    EXPECT_EQ(f.bar.openMenu(), -1);
    f.bar.handle(tmx::keyEvent(pf::kKeyAltE));
    EXPECT_EQ(f.bar.openMenu(), 1);
    f.bar.handle(tmx::keyEvent(pf::kKeyAltF));
    EXPECT_EQ(f.bar.openMenu(), 0) << "Alt and another title's letter goes there";
    f.bar.handle(tmx::keyEvent(pf::kKeyEsc));
    EXPECT_EQ(f.bar.openMenu(), -1);
    EXPECT_EQ(f.bar.handle(tmx::keyEvent(pf::kKeyAltX)), Answer::Ignored) << "no title has x";
    // " File " stands at columns 2-7, " Edit " at 8-13.
    EXPECT_EQ(f.bar.titleArea(1), (tmx::Rect{1, 8, 1, 6}));
    f.bar.handle(click(1, 10));
    EXPECT_EQ(f.bar.openMenu(), 1);
    f.bar.handle(click(1, 10));
    EXPECT_EQ(f.bar.openMenu(), -1) << "a click on the open title closes it";
    // The first click opens File again, so that the second, far from bar and drop-down, has
    // something to close.
    f.bar.handle(click(1, 3));
    f.bar.handle(click(20, 60));
    EXPECT_EQ(f.bar.openMenu(), -1) << "a click elsewhere closes";
    // Opening, switching and closing menus must run no item's action.
    EXPECT_TRUE(f.ran.empty());
}

TEST(MenuBar, MovesOverSeparatorsRunsEnabledItemsAndOpensSubmenus) {
    Fixture f;
    f.bar.open(0);
    // The menu and the label are what must be open and selected after the event. The steps form
    // one walk, each starting where the one before it ended.
    struct Step { tmx::Event event; int menu; std::string selected; };
    const Step steps[] = {
        {tmx::keyEvent(pf::kKeyDown), 0, "&Save"},      // disabled items can be stood on
        {tmx::keyEvent(pf::kKeyDown), 0, "&Recent"},    // the separator is passed by
        {tmx::keyEvent(pf::kKeyDown), 0, "E&xit"},
        {tmx::keyEvent(pf::kKeyDown), 0, "&Open"},      // around the end
        {tmx::keyEvent(pf::kKeyUp), 0, "E&xit"},
        {tmx::keyEvent(pf::kKeyHome), 0, "&Open"},
        {tmx::keyEvent(pf::kKeyEnd), 0, "E&xit"},
        {tmx::keyEvent(pf::kKeyRight), 1, "&Copy"},     // no submenu here: the next menu
        {tmx::keyEvent(pf::kKeyRight), 0, "&Open"},
        {tmx::keyEvent(pf::kKeyLeft), 1, "&Copy"},
        {tmx::keyEvent(pf::kKeyLeft), 0, "&Open"},
        {typed("r"), 0, "&one.txt"},                     // a hot letter opens the submenu
        {tmx::keyEvent(pf::kKeyDown), 0, "&two.txt"},
        {tmx::keyEvent(pf::kKeyLeft), 0, "&Recent"},     // Left closes the submenu first
        {tmx::keyEvent(pf::kKeyRight), 0, "&one.txt"},
        {tmx::keyEvent(pf::kKeyEsc), 0, "&Recent"},      // so does Esc
    };
    for (const Step& s : steps) {
        EXPECT_EQ(f.bar.handle(s.event), Answer::Handled);
        // This is an ASSERT because selectedLabel() indexes the menus by openMenu(); going on with
        // -1 would read outside them.
        ASSERT_EQ(f.bar.openMenu(), s.menu);
        EXPECT_EQ(f.selectedLabel(), s.selected);
    }
    // The walk ended on Recent with its submenu closed. Up passes the separator to Save, which is
    // then tried both by Enter and by its letter.
    f.bar.handle(tmx::keyEvent(pf::kKeyUp));
    f.bar.handle(tmx::keyEvent(pf::kKeyEnter));
    f.bar.handle(typed("s"));
    EXPECT_EQ(f.bar.openMenu(), 0) << "a disabled item does nothing";
    EXPECT_TRUE(f.ran.empty());
    // Down returns to Recent, Enter opens its submenu, and the capital T finds the hot letter of
    // "&two.txt" in either case.
    f.bar.handle(tmx::keyEvent(pf::kKeyDown));
    f.bar.handle(tmx::keyEvent(pf::kKeyEnter));
    f.bar.handle(typed("T"));
    EXPECT_EQ(f.bar.openMenu(), -1) << "an item run closes the menus";
    EXPECT_EQ(f.ran, std::vector<std::string>{"&two.txt"});
}

TEST(MenuBar, DrawsTheDropDownAndTheMouseChoosesInIt) {
    Fixture f;
    f.bar.handle(tmx::keyEvent(pf::kKeyAltF));
    f.bar.draw();
    const tmx::Theme& th = tmx::theme();
    EXPECT_EQ(rowText(1, 1, 14), "  File  Edit  ");
    EXPECT_EQ(styleAt(1, 3), th.menuSelectedHot) << "the open title's hot letter";
    EXPECT_EQ(styleAt(1, 9), th.menuHot);
    // Items: the widest is "Exit" with "  Alt-X" (11 columns), framed with a blank either side.
    tmx::Rect box = f.bar.box(0);
    // The box hangs right under the bar, at the column where the File title starts. Its 8 rows are
    // 6 entries and 2 borders; its 15 columns are 11 of text, 2 blanks and 2 borders.
    EXPECT_EQ(box, (tmx::Rect{2, 2, 8, 15}));
    const char* rows[] = {"┌─────────────┐", "│ Open     F3 │", "│ Save     F2 │", "├─────────────┤",
                          "│ Recent    ► │", "├─────────────┤", "│ Exit  Alt-X │", "└─────────────┘"};
    for (int r = 0; r < 8; ++r) EXPECT_EQ(rowText(2 + r, 2, 15), rows[r]);
    // The border is at column 2 and the blank at 3, so labels start at column 4. The & is not
    // drawn, which puts the x of Exit at column 5.
    EXPECT_EQ(styleAt(3, 4), th.menuSelectedHot);
    EXPECT_EQ(styleAt(3, 5), th.menuSelected);
    EXPECT_EQ(styleAt(4, 4), th.menuDisabled);
    EXPECT_EQ(styleAt(8, 5), th.menuHot) << "the x of Exit";
    // Separators take a row of their own: Open is on row 3, Save on 4, a line on 5 and Recent on
    // 6.
    f.bar.handle(click(6, 5));
    f.bar.draw();
    // The ASSERT stops the test here if no submenu opened, before the box of a second level is
    // asked for.
    ASSERT_EQ(f.bar.path().size(), 2u) << "a click on Recent opens its submenu";
    tmx::Rect sub = f.bar.box(1);
    // The submenu starts on Recent's own row and on the last column of the first box, 2 + 15 - 1 =
    // 16. Its width is 7 columns of text and 4 of blanks and borders.
    EXPECT_EQ(sub, (tmx::Rect{6, 16, 4, 11}));
    EXPECT_EQ(rowText(7, 16, 11), "│ one.txt │");
    f.bar.handle(click(8, 18));
    EXPECT_EQ(f.ran, std::vector<std::string>{"&two.txt"});
    // A drop-down near the right edge stays on the screen.
    f.bar.menus[1].items.push_back(f.item("&Wide" + std::string(70, '.')));
    f.bar.open(1);
    // The new label is 74 columns wide, 78 with its frame. Opened at the Edit title's column 8 it
    // would reach column 85, so it has to move left until it ends at 80.
    EXPECT_EQ(f.bar.box(0).col + f.bar.box(0).columns - 1, 80);
}

TEST(StatusLine, HintsRunByTheirKeyAndByAClickAndTheRightTextShows) {
    std::vector<std::string> ran;
    // The actions append to ran by reference, so the order of its entries shows which hint ran at
    // each event.
    tmx::StatusLine status({{"F1", "Help", pf::kKeyF1, [&] { ran.push_back("help"); }},
                            {"Alt-X", "Exit", pf::kKeyAltX, [&] { ran.push_back("exit"); }},
                            {"Esc", "Back", 0, [&] { ran.push_back("back"); }}});
    status.right = "12:34:56";
    status.layout({25, 1, 1, 80});
    status.draw();
    EXPECT_EQ(rowText(25, 1, 30), " F1 Help  Alt-X Exit  Esc Back");
    // The right text ends one column before the edge: 8 characters at 72 to 79 and a blank at 80.
    EXPECT_EQ(rowText(25, 72, 9), "12:34:56 ");
    EXPECT_EQ(styleAt(25, 2), tmx::theme().statusKey);
    EXPECT_EQ(styleAt(25, 5), tmx::theme().status);
    EXPECT_EQ(status.handle(tmx::keyEvent(pf::kKeyAltX)), Answer::Handled);
    EXPECT_EQ(status.handle(tmx::keyEvent(pf::kKeyEsc)), Answer::Ignored) << "a hint without a key runs by click only";
    // Column 4 is the blank between F1 and Help: a hint takes clicks over its whole width, from
    // key to label.
    EXPECT_EQ(status.handle(click(25, 4)), Answer::Handled);
    EXPECT_EQ(status.handle(click(25, 28)), Answer::Handled);
    EXPECT_EQ(status.handle(click(25, 9)), Answer::Ignored) << "between hints";
    EXPECT_EQ(ran, (std::vector<std::string>{"exit", "help", "back"}));
    // On a narrow line the hints that would run into the right text are left out, whole.
    status.layout({25, 1, 1, 30});
    status.draw();
    // Esc Back would take columns 23 to 30, but the right text now starts at 22. Exit ends at 20,
    // so it still fits with a blank between.
    EXPECT_EQ(rowText(25, 1, 30), " F1 Help  Alt-X Exit 12:34:56 ");
}

}  // namespace
