// The scrolling list against a model of its bar and its rows: every key,
// the mouse and the wheel, type-ahead, search, Unicode items cut by columns
// and a list of a million items.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "cells.h"

namespace {

using namespace widgets_test;
using tmx::Answer;
using tmx::ScrollList;

// Both callbacks keep a pointer to this object and read texts at each call, so it must stay in
// place and outlive the list's use of them. The tests that use it declare it before the list.
struct Items {
    std::vector<std::string> texts;
    mutable std::size_t asked = 0;   // item() calls
    void attach(ScrollList& list) {
        list.count = [this] { return texts.size(); };
        list.item = [this](std::size_t i) { ++asked; return tmx::ListItem{texts[i], std::nullopt}; };
    }
};

std::vector<std::string> numbered(std::size_t n) {
    std::vector<std::string> out;
    for (std::size_t i = 0; i < n; ++i) out.push_back("item " + std::to_string(i));
    return out;
}

// What the list must show: items from top on its rows, the bar on the
// selected one, the indicator's thumb where the top stands.
void expectShown(const ScrollList& list, const std::vector<std::string>& texts, const tmx::Rect& a) {
    const tmx::Theme& th = tmx::theme();
    // The last column belongs to the indicator, so an area of 30 columns leaves 29 for the text.
    int columns = a.columns - 1;
    for (int r = 0; r < a.rows; ++r) {
        std::size_t i = list.top() + static_cast<std::size_t>(r);
        // Rows past the last item must be blank; in an empty list that is all of them.
        std::string want = i < texts.size() ? texts[i] : "";
        ASSERT_EQ(rowText(a.row + r, a.col, columns), padded(want, columns)) << "row " << r;
        // In an empty list selected() is 0 and the first row would match it; the size check
        // expects no bar where no item stands.
        tmx::Style want_style = i == list.selected() && i < texts.size() ? th.listBar : th.list;
        ASSERT_EQ(styleAt(a.row + r, a.col), want_style) << "row " << r;
    }
    // When all items fit on the page the indicator is left unchecked. Inside this branch last is
    // at least 1, so the division below is never by zero.
    if (texts.size() > static_cast<std::size_t>(a.rows)) {
        std::size_t last = texts.size() - static_cast<std::size_t>(a.rows);
        // For 100 items on 10 rows last is 90: a top of 45 gives 45 * 9 / 90 = 4, and a top of 9
        // still rounds down to row 0. Only a top at last puts the thumb on the bottom row.
        int thumb = list.top() >= last ? a.rows - 1 : static_cast<int>(list.top() * static_cast<std::size_t>(a.rows - 1) / last);
        for (int r = 0; r < a.rows; ++r)
            ASSERT_EQ(rowText(a.row + r, a.col + columns, 1), r == thumb ? "█" : "░") << "indicator row " << r;
    }
}

TEST(ScrollList, KeysMoveTheBarAsTheModelSaysAndTheRowsFollow) {
    const tmx::Rect area{3, 5, 7, 30};
    // The sizes stand around the page of 7 rows: empty, one item, less than a page, exactly a
    // page, one more, and several pages.
    for (std::size_t n : {0u, 1u, 5u, 7u, 8u, 40u}) {
        Items items{numbered(n)};
        ScrollList list;
        items.attach(list);
        list.layout(area);
        // Seeding by the size gives the same keys on each run, so the n and step of a failure are
        // enough to reach it again.
        std::mt19937 rng(static_cast<unsigned>(n));
        const std::uint16_t keys[] = {pf::kKeyUp, pf::kKeyDown, pf::kKeyPgUp, pf::kKeyPgDn, pf::kKeyHome, pf::kKeyEnd};
        // The sizes are unsigned: for 5 items n - rows would wrap to a huge number, so last is 0
        // unless the list is longer than the page.
        std::size_t sel = 0, top = 0, rows = 7, last = n > rows ? n - rows : 0;
        for (int step = 0; step < 300; ++step) {
            std::uint16_t key = keys[rng() % 6];
            // With 40 items, 39 steps bring the bar to item 39 and the 40th leaves it there, with
            // top at 33.
            if (step < 40) key = pf::kKeyDown;   // walk off the first page a line at a time
            ASSERT_EQ(list.handle(tmx::keyEvent(key)), Answer::Handled);
            // The model: where the bar goes, and the rows scrolled no more than needed to show it.
            switch (key) {
            case pf::kKeyUp: sel = sel ? sel - 1 : 0; break;
            case pf::kKeyDown: sel = n ? std::min(sel + 1, n - 1) : 0; break;
            // Bar and rows both go back a page, each stopping at 0: from bar 10 and top 8 to 3 and
            // 1.
            case pf::kKeyPgUp: sel = sel > rows ? sel - rows : 0; top = top > rows ? top - rows : 0; break;
            // The bar stops at n - 1 and the rows at last, each by its own limit: with 40 items,
            // bar 36 and top 33 become 39 and 33.
            case pf::kKeyPgDn: sel = n ? std::min(sel + rows, n - 1) : 0; top = std::min(top + rows, last); break;
            case pf::kKeyHome: sel = 0; break;
            case pf::kKeyEnd: sel = n ? n - 1 : 0; break;
            }
            // The line keys, Home and End change only the bar above; these two checks bring the
            // rows after it. End in 40 items sets the bar to 39, so top becomes 39 - 7 + 1 = 33.
            if (sel < top) top = sel;
            if (sel >= top + rows) top = sel - rows + 1;
            // Both positions are compared before draw, so handle alone must have brought them up
            // to date.
            ASSERT_EQ(list.selected(), sel) << "n " << n << " step " << step;
            ASSERT_EQ(list.top(), top) << "n " << n << " step " << step;
            list.draw();
            expectShown(list, items.texts, area);
        }
        // Enter chooses the item under the bar; an empty list has none, so the key is taken but
        // ends nothing.
        EXPECT_EQ(list.handle(tmx::keyEvent(pf::kKeyEnter)), n ? Answer::Done : Answer::Handled);
        EXPECT_EQ(list.handle(tmx::keyEvent(pf::kKeyEsc)), Answer::Ignored) << "Esc is the program's";
    }
}

TEST(ScrollList, ClickSelectsDoubleClickChoosesWheelScrollsIndicatorJumps) {
    const tmx::Rect area{2, 1, 10, 40};
    Items items{numbered(100)};
    ScrollList list;
    items.attach(list);
    list.layout(area);
    // The area starts at row 2, so a click on row 5 is on the fourth row shown, item 3.
    EXPECT_EQ(list.handle(click(5, 10)), Answer::Handled);
    EXPECT_EQ(list.selected(), 3u);
    EXPECT_EQ(list.handle(click(7, 10, true)), Answer::Done);
    EXPECT_EQ(list.selected(), 5u);
    EXPECT_EQ(list.handle(click(30, 10)), Answer::Ignored) << "a click off the list";
    // The wheel scrolls by 3 and drags the bar onto a row shown.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(list.handle(wheel(4, 4, true)), Answer::Handled);
    // The bar stood on 5: a top of 3 leaves it in view, 6 pushes it to 6 and 9 to 9. Scrolled back
    // to 6, the list shows items 6 to 15, so the bar stays on 9.
    EXPECT_EQ(list.top(), 9u);
    EXPECT_EQ(list.selected(), 9u);
    EXPECT_EQ(list.handle(wheel(4, 4, false)), Answer::Handled);
    EXPECT_EQ(list.top(), 6u);
    EXPECT_EQ(list.selected(), 9u);
    // The indicator: its last row is the end, its first the start, the thumb follows.
    list.handle(click(area.row + area.rows - 1, area.columns));
    EXPECT_EQ(list.top(), 90u);
    list.draw();
    expectShown(list, items.texts, area);
    // Turning a row into a top and that top back into a thumb row must agree in spite of rounding.
    // For row 4 the top has to land between 40 and 49.
    for (int r = 0; r < area.rows; ++r) {
        list.handle(click(area.row + r, area.columns));
        list.draw();
        EXPECT_EQ(rowText(area.row + r, area.columns, 1), "█") << "a click on indicator row " << r << " puts the thumb there";
    }
    list.handle(click(area.row, area.columns));
    EXPECT_EQ(list.top(), 0u);
}

TEST(ScrollList, TypeAheadGoesToTheNextItemStartingWithWhatWasTyped) {
    Items items{{"apple", "Banana", "blueberry", "cherry", "bilberry", "Äpfel", "日本語", "date"}};
    ScrollList list;
    items.attach(list);
    list.layout({1, 1, 5, 20});
    list.typeAheadMs = 0;   // letters make one prefix however slowly they come
    // Each case starts from the bar and the prefix left by the one before it, so the order of the
    // table matters.
    struct Case { const char* typed; std::size_t expected; };
    const Case cases[] = {
        {"b", 1}, {"l", 2},        // "bl": blueberry
        {"x", 2},                  // no item: the bar stays, "x" starts afresh
        {"c", 3}, {"c", 3},        // "cc": none, so the same letter steps on: only cherry
        {"b", 4}, {"b", 1}, {"b", 2}, {"b", 4},   // b again and again: every b item in turn, around the end
        {"Ä", 5}, {"日", 6}, {"D", 7},   // non-ASCII by its bytes; ASCII either case
    };
    for (const Case& c : cases) {
        EXPECT_EQ(list.handle(typed(c.typed)), Answer::Handled);
        EXPECT_EQ(list.selected(), c.expected) << "after typing " << c.typed;
    }
}

TEST(ScrollList, SearchFindsTheNextItemHoldingTheTextAndStepsBothWays) {
    Items items{{"notes.txt", "photo.jpg", "README.md", "readme.txt", "src", "notes.md"}};
    ScrollList list;
    items.attach(list);
    const tmx::Rect area{1, 1, 6, 30};
    list.layout(area);
    // editing() fills the request with the row and a pointer to the text being edited. The test
    // writes through that pointer in place of typing, and Enter then starts the search.
    tmx::EditRequest request;
    EXPECT_FALSE(list.editing(request));
    list.handle(typed("/"));
    ASSERT_TRUE(list.editing(request));
    EXPECT_EQ(request.row, 6) << "the search line is the list's bottom row";
    list.draw();
    EXPECT_EQ(rowText(6, 1, 8), "Search: ");
    *request.text = "ME";
    list.handle(tmx::keyEvent(pf::kKeyEnter));
    EXPECT_FALSE(list.editing(request));
    // Case is ignored: items 2 and 3 hold the text and no other does, so F3 and Shift-F3 have just
    // these two to step between.
    EXPECT_EQ(list.selected(), 2u);
    EXPECT_TRUE(list.searchFound());
    list.handle(tmx::keyEvent(pf::kKeyF3));
    EXPECT_EQ(list.selected(), 3u);
    list.handle(tmx::keyEvent(pf::kKeyF3));
    EXPECT_EQ(list.selected(), 2u) << "around the end";
    list.handle(tmx::keyEvent(pf::kKeyShiftF3));
    EXPECT_EQ(list.selected(), 3u) << "back around the start";
    list.handle(typed("/"));
    // The request is filled again so that its text pointer is the one for the search line just
    // opened.
    list.editing(request);
    *request.text = "zzz";
    list.handle(tmx::keyEvent(pf::kKeyEnter));
    EXPECT_FALSE(list.searchFound());
    EXPECT_EQ(list.selected(), 3u);
    list.handle(typed("/"));
    list.handle(tmx::keyEvent(pf::kKeyEsc));
    EXPECT_FALSE(list.editing(request)) << "Esc closes the search line";
    // Leaving the line by Esc keeps the text of the last search entered, even one that found
    // nothing.
    EXPECT_EQ(list.searchText(), "zzz");
}

TEST(ScrollList, WideItemsAreCutByColumnsAndScrollSideways) {
    // "x日本語のファイル名.txt" is 23 columns: x, then two columns for each CJK character.
    Items items{{"x日本語のファイル名.txt", "café", "e\xCC\x81t\xC3\xA9", "plain"}};
    ScrollList list;
    items.attach(list);
    list.layout({1, 1, 4, 9});   // 8 text columns and the indicator
    list.draw();
    EXPECT_EQ(rowText(1, 1, 8), "x日本語 ") << "語 does not fit in the last column: a blank";
    EXPECT_EQ(rowText(3, 1, 8), "e\xCC\x81t\xC3\xA9     ") << "a combining accent stays with its letter";
    list.handle(tmx::keyEvent(pf::kKeyRight));
    EXPECT_EQ(list.skip(), 4);
    list.draw();
    // Counting the item's columns from 0, the window covers 4 to 11. 本 takes 3-4 and ァ 11-12, so
    // only half of each is inside; 語, の and フ fill 5 to 10.
    EXPECT_EQ(rowText(1, 1, 8), " 語のフ ") << "本 cut at the left and ァ at the right show as blanks";
    // This item has 4 columns, and all of them are skipped.
    EXPECT_EQ(rowText(2, 1, 8), "        ");
    for (int i = 0; i < 5; ++i) list.handle(tmx::keyEvent(pf::kKeyRight));
    // At 4 columns a key the skip would reach 4 + 5 * 4 = 24; the limit is 23 - 8 = 15.
    EXPECT_EQ(list.skip(), 15) << "no further than the widest item shown needs (23 columns in 8)";
    list.draw();
    EXPECT_EQ(rowText(1, 1, 8), "ル名.txt") << "the last columns of the widest item, to its end";
    list.handle(tmx::keyEvent(pf::kKeyLeft));
    EXPECT_EQ(list.skip(), 11);
    // The skip goes 7, 3, 0 and then stays: the third step is cut short at the start of the text.
    for (int i = 0; i < 5; ++i) list.handle(tmx::keyEvent(pf::kKeyLeft));
    EXPECT_EQ(list.skip(), 0);
}

TEST(ScrollList, AMillionItemsCostOnlyTheRowsShown) {
    std::size_t asked = 0;
    ScrollList list([] { return std::size_t{1000000}; },
                    [&asked](std::size_t i) { ++asked; return tmx::ListItem{"row " + std::to_string(i), std::nullopt}; });
    list.layout({1, 1, 20, 40});
    list.draw();
    EXPECT_EQ(asked, 20u);
    // End puts the bar on 999999 and top on 999980, PgUp takes 20 from both, and Up moves only the
    // bar, to 999978.
    list.handle(tmx::keyEvent(pf::kKeyEnd));
    list.handle(tmx::keyEvent(pf::kKeyPgUp));
    list.handle(tmx::keyEvent(pf::kKeyUp));
    EXPECT_EQ(asked, 20u) << "moving the bar asks no item";
    list.draw();
    EXPECT_EQ(asked, 40u);
    EXPECT_EQ(list.selected(), 999978u);
    EXPECT_EQ(list.top(), 999960u);
    EXPECT_EQ(rowText(1, 1, 10), "row 999960");
    EXPECT_EQ(rowText(20, 1, 10), "row 999979");
}

TEST(ScrollList, AnItemOfItsOwnStyleKeepsItsColourUnderTheBar) {
    const tmx::Style folder{tmx::indexedColor(75), tmx::defaultColor(), tmx::kBold};
    ScrollList list([] { return std::size_t{2}; }, [&](std::size_t i) {
        return i == 0 ? tmx::ListItem{"src/", folder} : tmx::ListItem{"a.txt", std::nullopt};
    });
    list.layout({1, 1, 3, 20});
    // The theme is shared by the whole test program, so it is put back at the end. The checks
    // between are EXPECT, which go on after a failure; a failing ASSERT would return before the
    // restore.
    tmx::Theme saved = tmx::theme();
    tmx::theme().listBar = tmx::Style{tmx::defaultColor(), tmx::rgbColor(40, 40, 90), tmx::kUnderline};
    list.draw();
    // The item's foreground is kept, the background comes from the bar, and the attributes of both
    // are joined.
    EXPECT_EQ(styleAt(1, 1), (tmx::Style{folder.fg, tmx::rgbColor(40, 40, 90), tmx::kBold | tmx::kUnderline}));
    list.handle(tmx::keyEvent(pf::kKeyDown));
    list.draw();
    EXPECT_EQ(styleAt(1, 1), folder);
    EXPECT_EQ(styleAt(2, 1), tmx::theme().listBar);
    list.focused = false;
    list.draw();
    EXPECT_EQ(styleAt(2, 1), tmx::theme().listBarUnfocused);
    tmx::theme() = saved;
}

}  // namespace
