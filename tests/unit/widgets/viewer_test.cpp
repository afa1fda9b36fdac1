// The text viewer: scrolling both ways by keys and the wheel, the indicator,
// the gutter, tabs, and search (next, previous, the match shown) against
// the C++ library's own find.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "cells.h"

namespace {

using namespace widgets_test;
using tmx::Answer;
using tmx::TextViewer;

struct Text {
    std::vector<std::string> lines;
    // Both callbacks capture this, so the Text must outlive the viewer and stay at its address.
    // Lines added after attaching are still seen, since the size is read on each call.
    void attach(TextViewer& v) {
        v.lineCount = [this] { return lines.size(); };
        v.line = [this](std::size_t i) { return lines[i]; };
    }
};

std::string lower(std::string s) {
    // The lambda takes unsigned char because std::tolower is undefined for negative values, which
    // a plain char can hold for UTF-8 bytes.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

// Goes through the viewer's own prompt: "/" opens it, editing hands out a pointer to its text, and
// Enter runs the search. A failed ASSERT leaves only this helper, not the calling test.
void search(TextViewer& v, const std::string& what) {
    v.handle(typed("/"));
    tmx::EditRequest request;
    ASSERT_TRUE(v.editing(request));
    *request.text = what;
    v.handle(tmx::keyEvent(pf::kKeyEnter));
}

TEST(TextViewer, ScrollsBothWaysByKeysAndWheelWithinTheText) {
    Text text;
    // Line i ends in i signs, so the widest line shown, and with it the limit for left, depends on
    // top.
    for (int i = 0; i < 50; ++i) text.lines.push_back("line " + std::to_string(i) + std::string(static_cast<std::size_t>(i), '#'));
    TextViewer v;
    text.attach(v);
    const tmx::Rect area{1, 1, 10, 21};   // 20 text columns and the indicator
    v.layout(area);
    struct Step { tmx::Event event; std::size_t top; int left; };
    // Each step starts from the state the previous one left. With 50 lines in 10 rows, top stops
    // at 50 - 10 = 40; the wheel moves 3 lines, and a sideways move is 4 columns.
    const Step steps[] = {
        {tmx::keyEvent(pf::kKeyUp), 0, 0},          {tmx::keyEvent(pf::kKeyDown), 1, 0},
        {tmx::keyEvent(pf::kKeyPgDn), 11, 0},       {tmx::keyEvent(pf::kKeyEnd), 40, 0},
        {tmx::keyEvent(pf::kKeyDown), 40, 0},       {tmx::keyEvent(pf::kKeyPgUp), 30, 0},
        {wheel(5, 5, true), 33, 0},                 {wheel(5, 5, false), 30, 0},
        {tmx::keyEvent(pf::kKeyRight), 30, 4},      {wheel(5, 5, true, true), 30, 8},
        {tmx::keyEvent(pf::kKeyLeft), 30, 4},       {tmx::keyEvent(pf::kKeyHome), 0, 0},
        {click(10, 21), 40, 0},                     {click(1, 21), 0, 0},
    };
    for (const Step& s : steps) {
        // Keys that can't move the view, such as Up at the first line, must still count as
        // handled.
        EXPECT_EQ(v.handle(s.event), Answer::Handled);
        EXPECT_EQ(v.top(), s.top);
        EXPECT_EQ(v.left(), s.left);
    }
    // Right stops where the widest line shown ends: "line 9#########" is 15 columns in 20.
    for (int i = 0; i < 5; ++i) v.handle(tmx::keyEvent(pf::kKeyRight));
    EXPECT_EQ(v.left(), 0);
    v.scrollTo(40);
    // Nine moves of 4 reach column 36; the other eleven must not go past it.
    for (int i = 0; i < 20; ++i) v.handle(tmx::keyEvent(pf::kKeyRight));
    EXPECT_EQ(v.left(), 7 + 49 - 20) << "\"line 49\" and 49 signs in 20 columns";
    v.draw();
    EXPECT_EQ(rowText(10, 1, 20), std::string(20, '#'));
    EXPECT_EQ(v.handle(typed("q")), Answer::Done);
    EXPECT_EQ(v.handle(tmx::keyEvent(pf::kKeyEsc)), Answer::Done);
}

TEST(TextViewer, ShowsTabsAtEightColumnsAndTheGutterOnRequest) {
    Text text{{"a\tb", "日本\tx", "\t\tz"}};
    // Fills up to 120 lines, so the widest number has three digits.
    for (int i = 3; i < 120; ++i) text.lines.push_back("l" + std::to_string(i));
    TextViewer v;
    text.attach(v);
    v.layout({1, 1, 5, 31});
    v.draw();
    EXPECT_EQ(rowText(1, 1, 10), "a       b ");
    EXPECT_EQ(rowText(2, 1, 9), "日本    x");
    EXPECT_EQ(rowText(3, 1, 17), "                z");
    v.gutter = true;
    // Index 95 is numbered 96, as the gutter counts from 1. The last of the five rows then shows
    // number 100, beside "l99".
    v.scrollTo(95);
    v.draw();
    EXPECT_EQ(rowText(1, 1, 8), " 96 l95 ") << "numbers right-aligned to the widest, 120";
    EXPECT_EQ(styleAt(1, 1), tmx::theme().gutter);
    // Three digits and a space fill columns 1 to 4, so text starts at column 5.
    EXPECT_EQ(styleAt(1, 5), tmx::theme().viewer);
    EXPECT_EQ(rowText(5, 1, 8), "100 l99 ");
}

TEST(TextViewer, SearchFindsEveryMatchInOrderBothWaysAsStdFindDoes) {
    Text text;
    // Rows 38, 115 and 192 meet both conditions and hold three matches each. The tab makes bytes
    // and columns differ: in row 5 the first match is at byte 11 but column 12.
    for (int i = 0; i < 200; ++i) {
        std::string l = "row " + std::to_string(i) + ":";
        if (i % 7 == 3) l += " Needle here";
        if (i % 11 == 5) l += "\tand NEEDLE again, needle";
        text.lines.push_back(l);
    }
    // Every match in the order next must give them, by std::string::find.
    std::vector<std::pair<std::size_t, std::size_t>> matches;
    for (std::size_t i = 0; i < text.lines.size(); ++i)
        for (std::size_t p = lower(text.lines[i]).find("needle"); p != std::string::npos; p = lower(text.lines[i]).find("needle", p + 1))
            matches.emplace_back(i, p);
    TextViewer v;
    text.attach(v);
    const tmx::Rect area{1, 1, 12, 30};
    v.layout(area);
    search(v, "nEEdle");
    // Three steps beyond the last match check that next wraps around to the first ones.
    for (std::size_t k = 0; k < matches.size() + 3; ++k) {
        auto [line, byte] = matches[k % matches.size()];
        ASSERT_TRUE(v.hasMatch());
        ASSERT_EQ(v.matchLine(), line) << "match " << k;
        std::string before = text.lines[line].substr(0, byte);
        int column = 0;   // ASCII text: a column a byte, a tab to the next multiple of 8
        for (char c : before) column = c == '\t' ? (column / 8 + 1) * 8 : column + 1;
        ASSERT_EQ(v.matchColumn(), column) << "match " << k;
        // The match is on a row shown, within the columns shown, in the match style.
        ASSERT_TRUE(line >= v.top() && line < v.top() + 12);
        // 6 is the length of "needle", and 29 the text columns left beside the indicator.
        ASSERT_TRUE(column >= v.left() && column + 6 <= v.left() + 29);
        v.draw();
        int row = area.row + static_cast<int>(line - v.top()), col = area.col + column - v.left();
        ASSERT_EQ(lower(rowText(row, col, 6)), "needle");
        ASSERT_EQ(styleAt(row, col), tmx::theme().match);
        ASSERT_EQ(styleAt(row, col + 6), tmx::theme().viewer);
        // Odd steps go on by "n", even ones by F3, so each pass moves exactly one match.
        v.handle(typed(k % 2 ? "n" : ""));   // nothing: an empty key changes nothing
        if (k % 2 == 0) v.handle(tmx::keyEvent(pf::kKeyF3));
    }
    // And back: N from the first match goes around to the last.
    v.scrollTo(0);
    // The loop above ended on the fourth match, in row 10; from the top, a new search must land in
    // row 3 again.
    search(v, "needle");
    ASSERT_EQ(v.matchLine(), matches[0].first);
    for (std::size_t k = 0; k < matches.size(); ++k) {
        v.handle(k % 2 ? typed("N") : tmx::keyEvent(pf::kKeyShiftF3));
        auto [line, byte] = matches[(matches.size() - 1 - k) % matches.size()];
        ASSERT_EQ(v.matchLine(), line) << "back " << k;
    }
    // A search without a result must also drop the match held before.
    search(v, "absent");
    EXPECT_FALSE(v.hasMatch());
}

}  // namespace
