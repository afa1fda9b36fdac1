// The message box and the form: buttons by keys, hot letters and the
// mouse; the form's focus order, check box, radio group, and validation
// that keeps it open with its message; and a group routing events.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cells.h"

namespace {

using namespace widgets_test;
using tmx::Answer;


// A button's index in the constructor's list is the result its choice gives: 0 for Yes, 1 for No,
// 2 for Cancel. Every case runs against a new box, so the focus starts on button 0 each time.
TEST(MessageBox, ButtonsAnswerByKeysHotLettersAndClicks) {
    struct Case { std::vector<tmx::Event> events; int result; };
    const tmx::Rect screen{1, 1, 25, 80};
    // Laid out just to learn where "No" lands. The boxes in the loop get the same title, text,
    // buttons and screen, so the click built from this area hits their "No" as well.
    tmx::MessageBox probe("Quit", "Save the changes?", {"&Yes", "&No", "&Cancel"});
    probe.layout(screen);
    tmx::Rect no = probe.buttonArea(1);
    // The focus wraps both ways: three Tabs go 0, 1, 2, 0, so the blank picks Yes, and Left from 0
    // lands on 2. The unknown letter "z" and the click at (1, 1), outside the box, must leave it
    // open for the click that follows.
    const Case cases[] = {
        {{tmx::keyEvent(pf::kKeyEnter)}, 0},
        {{tmx::keyEvent(pf::kKeyRight), tmx::keyEvent(pf::kKeyEnter)}, 1},
        {{tmx::keyEvent(pf::kKeyTab), tmx::keyEvent(pf::kKeyTab), tmx::keyEvent(pf::kKeyTab), typed(" ")}, 0},
        {{tmx::keyEvent(pf::kKeyLeft), tmx::keyEvent(pf::kKeyEnter)}, 2},
        {{typed("n")}, 1}, {{typed("C")}, 2}, {{tmx::keyEvent(pf::kKeyAltN)}, 1},
        {{typed("z"), click(1, 1), click(no.row, no.col + 1)}, 1},
        {{tmx::keyEvent(pf::kKeyEsc)}, 2},
    };
    for (const Case& c : cases) {
        tmx::MessageBox box("Quit", "Save the changes?", {"&Yes", "&No", "&Cancel"});
        // Esc answers with this button's index, which is why the last case expects 2.
        box.escape = 2;
        box.layout(screen);
        Answer last = Answer::Ignored;
        for (std::size_t i = 0; i < c.events.size(); ++i) {
            last = box.handle(c.events[i]);
            // Done before the last event would mean that an earlier key or click had already
            // closed the box, and the final result could then be right by accident.
            if (i + 1 < c.events.size()) {
                ASSERT_NE(last, Answer::Done) << "event " << i;
            }
        }
        EXPECT_EQ(last, Answer::Done);
        EXPECT_EQ(box.result(), c.result);
    }
    tmx::MessageBox plain("Note", "Done.");
    plain.layout(screen);
    EXPECT_EQ(plain.handle(tmx::keyEvent(pf::kKeyEsc)), Answer::Done);
    EXPECT_EQ(plain.result(), -1) << "Esc without an escape button";
}

// The 22 by 7 box on a screen of 25 rows and 80 columns leaves 58 columns and 18 rows over. Half
// of each goes before it, so it starts at row 10, column 30.
TEST(MessageBox, IsCentredFramedAndShowsItsLinesAndButtons) {
    tmx::MessageBox box("Quit", "Save the changes\nto 日本語.txt?", {"&Yes", "&No"});
    box.layout({1, 1, 25, 80});
    box.draw();
    // 16 columns of text (the widest line), 3 blanks either side inside the frame: 22 wide, 7 high.
    EXPECT_EQ(rowText(10, 30, 22), "┌─────── Quit ───────┐");
    EXPECT_EQ(rowText(11, 30, 22), "│                    │");
    EXPECT_EQ(rowText(12, 30, 22), "│  Save the changes  │");
    // The three ideographs take two cells each, so this line is 3 + 6 + 5 = 14 columns wide, and
    // 22 cells read back as 19 characters.
    EXPECT_EQ(rowText(13, 30, 22), "│  to 日本語.txt?    │");
    EXPECT_EQ(rowText(15, 30, 22), "│     Yes    No      │");
    EXPECT_EQ(rowText(16, 30, 22), "└────────────────────┘");
    const tmx::Theme& th = tmx::theme();
    // With the frame at column 30, "Yes" starts at 36 and "No" at 43. The blank at 35 already
    // belongs to the focused button, and the hot letter keeps its own style even there.
    EXPECT_EQ(styleAt(15, 36), th.buttonHot);
    EXPECT_EQ(styleAt(15, 35), th.buttonFocused);
    EXPECT_EQ(styleAt(15, 37), th.buttonFocused);
    EXPECT_EQ(styleAt(15, 43), th.buttonHot);
    EXPECT_EQ(styleAt(15, 44), th.button);
}

TEST(Form, FocusMovesThroughFieldsThenButtonsAndControlsAnswer) {
    tmx::Form form("Find");
    // The add calls return the field's place in the focus order, which is also its index in
    // `fields`. Buttons come after the fields: with three fields, OK is 3 and Cancel 4.
    int what = form.addLine("&Text", "abc", 12);
    int words = form.addCheck("Whole &words");
    int scope = form.addRadio("&Scope", {"Names", "Contents", "Both"}, 0);
    form.layout({1, 1, 25, 80});
    EXPECT_EQ(form.focus(), what);
    tmx::EditRequest request;
    ASSERT_TRUE(form.editing(request)) << "an editing line is edited while it has the focus";
    // The request points at the form's own string, so an edit made through it changes the field
    // directly.
    EXPECT_EQ(request.text, &form.fields[0].text);
    EXPECT_EQ(request.width, 12);
    form.handle(tmx::keyEvent(pf::kKeyTab));
    EXPECT_EQ(form.focus(), words);
    EXPECT_FALSE(form.editing(request));
    form.handle(typed(" "));
    EXPECT_TRUE(form.fields[1].checked);
    // On a check box Down moves the focus on, while inside the radio group it changes the choice.
    form.handle(tmx::keyEvent(pf::kKeyDown));
    EXPECT_EQ(form.focus(), scope);
    form.handle(tmx::keyEvent(pf::kKeyDown));
    form.handle(tmx::keyEvent(pf::kKeyDown));
    // The third Down has nowhere to go: the choice went 0, 1, 2 and stays. That Up then gives 1
    // shows the focus did not leave the group either.
    form.handle(tmx::keyEvent(pf::kKeyDown));
    EXPECT_EQ(form.fields[2].choice, 2) << "Down picks in the radio group, to its last";
    form.handle(tmx::keyEvent(pf::kKeyUp));
    EXPECT_EQ(form.fields[2].choice, 1);
    form.handle(tmx::keyEvent(pf::kKeyTab));
    EXPECT_EQ(form.focus(), 3) << "then the OK button";
    form.handle(tmx::keyEvent(pf::kKeyTab));
    form.handle(tmx::keyEvent(pf::kKeyTab));
    EXPECT_EQ(form.focus(), what) << "and around";
    form.handle(tmx::keyEvent(pf::kKeyShiftTab));
    EXPECT_EQ(form.focus(), 4);
    form.handle(tmx::keyEvent(pf::kKeyAltS));
    EXPECT_EQ(form.focus(), scope) << "Alt and a label's letter";
    // For a check box the Alt letter also toggles it, here from checked to unchecked. The click
    // further down turns it on again.
    form.handle(tmx::keyEvent(pf::kKeyAltW));
    EXPECT_FALSE(form.fields[1].checked);
    // The mouse: a click on the check box toggles it, on a radio choice picks it.
    tmx::Rect check = form.fieldArea(1), radio = form.fieldArea(2);
    form.handle(click(check.row, check.col));
    EXPECT_TRUE(form.fields[1].checked);
    form.handle(click(radio.row, radio.col + 2));
    EXPECT_EQ(form.fields[2].choice, 0);
    EXPECT_EQ(form.focus(), scope);
    form.draw();
    EXPECT_EQ(rowText(check.row, check.col, 3), "[x]");
    EXPECT_EQ(rowText(radio.row, radio.col, 9), "(•) Names");
    EXPECT_EQ(rowText(radio.row + 1, radio.col, 12), "( ) Contents");
    // Button areas and results count from the first button, unlike the focus: Cancel is 1 here and
    // 4 in the focus order.
    tmx::Rect cancel = form.buttonArea(1);
    EXPECT_EQ(form.handle(click(cancel.row, cancel.col)), Answer::Done);
    EXPECT_EQ(form.result(), 1);
}

TEST(Form, ValidationKeepsTheFormOpenWithItsMessageAndFocus) {
    tmx::Form form("New file");
    form.addLine("&Name", "", 16);
    form.addCheck("&Executable");
    int calls = 0;
    // A verdict holds a message and the field to focus, with -1 for none. An empty message accepts
    // the form. The counter is captured by reference, so copies of this callback add to the same
    // `calls`.
    form.validate = [&](const tmx::Form& f) {
        ++calls;
        if (f.fields[0].text.empty()) return tmx::Verdict{"A name is needed", 0};
        if (f.fields[0].text.find('/') != std::string::npos) return tmx::Verdict{"No / in a name", -1};
        return tmx::Verdict{};
    };
    form.layout({1, 1, 25, 80});
    EXPECT_EQ(form.handle(tmx::keyEvent(pf::kKeyEnter)), Answer::Handled) << "Enter in a field is OK, refused";
    EXPECT_EQ(form.message(), "A name is needed");
    form.draw();
    tmx::Rect ok = form.buttonArea(0);
    // The message is drawn on the row just above the buttons.
    EXPECT_NE(rowText(ok.row - 1, 1, 80).find("A name is needed"), std::string::npos);
    form.fields[0].text = "a/b";
    // Two Tabs pass the check box and reach OK, index 2 after two fields.
    form.handle(tmx::keyEvent(pf::kKeyTab));
    form.handle(tmx::keyEvent(pf::kKeyTab));
    EXPECT_EQ(form.focus(), 2);
    EXPECT_EQ(form.handle(tmx::keyEvent(pf::kKeyEnter)), Answer::Handled);
    EXPECT_EQ(form.message(), "No / in a name");
    EXPECT_EQ(form.focus(), 2) << "a verdict without a field leaves the focus";
    form.fields[0].text = "新しい.txt";
    EXPECT_EQ(form.handle(click(ok.row, ok.col + 1)), Answer::Done);
    EXPECT_EQ(form.result(), 0);
    // Accepting the form also clears the message of the refusal before it.
    EXPECT_EQ(form.message(), "");
    EXPECT_EQ(calls, 3);
    tmx::Form other;
    other.addLine("&Name");
    other.validate = form.validate;
    other.layout({1, 1, 25, 80});
    EXPECT_EQ(other.handle(tmx::keyEvent(pf::kKeyEsc)), Answer::Done);
    EXPECT_EQ(other.result(), -1);
    EXPECT_EQ(calls, 3) << "Esc and Cancel are never validated";
}

// Covers the order in which a group offers an event to its widgets, and what changes while a menu
// is open.
TEST(Group, RoutesKeysToTheFocusedWidgetClicksToTheOneUnderThemAndAnOpenMenuFirst) {
    std::vector<std::string> ran;
    tmx::ScrollList left([] { return std::size_t{30}; }, [](std::size_t i) { return tmx::ListItem{"L" + std::to_string(i), {}}; });
    tmx::ScrollList right([] { return std::size_t{30}; }, [](std::size_t i) { return tmx::ListItem{"R" + std::to_string(i), {}}; });
    tmx::MenuBar bar({{"&File", {{"&Quit", "", [&] { ran.push_back("quit"); }, true, {}}}}});
    tmx::StatusLine status({{"F2", "Swap", pf::kKeyF2, [&] { ran.push_back("swap"); }}});
    // Counts the events it is offered and ignores them, so a stray offer shows up in `asked`. Its
    // empty area keeps clicks away from it.
    struct Recorder : tmx::Widget {
        int asked = 0;
        void draw() override {}
        Answer handle(const tmx::Event&) override { return ++asked, Answer::Ignored; }
    } third;
    tmx::Group screen;
    // The last argument, false, keeps a widget out of the focus order. The bar is added first, yet
    // the initial focus goes to the left list.
    screen.add(bar, [](const tmx::Rect& a) { return tmx::Rect{a.row, a.col, 1, a.columns}; }, false);
    screen.add(left, [](const tmx::Rect& a) { return tmx::Rect{a.row + 1, a.col, a.rows - 2, a.columns / 2}; });
    screen.add(right, [](const tmx::Rect& a) { return tmx::Rect{a.row + 1, a.col + a.columns / 2, a.rows - 2, a.columns / 2}; });
    screen.add(status, [](const tmx::Rect& a) { return tmx::Rect{a.row + a.rows - 1, a.col, 1, a.columns}; }, false);
    screen.add(third, [](const tmx::Rect&) { return tmx::Rect{}; });
    screen.layout({1, 1, 25, 80});
    EXPECT_EQ(right.area(), (tmx::Rect{2, 41, 23, 40}));
    EXPECT_EQ(screen.focusedWidget(), &left);
    EXPECT_TRUE(left.focused);
    EXPECT_FALSE(right.focused);
    screen.handle(tmx::keyEvent(pf::kKeyDown));
    EXPECT_EQ(left.selected(), 1u);
    EXPECT_EQ(right.selected(), 0u);
    // The right list starts at row 2, so row 6 is its fifth item, index 4. The click moves the
    // focus and selects at once.
    screen.handle(click(6, 50));
    EXPECT_EQ(screen.focusedWidget(), &right);
    EXPECT_EQ(right.selected(), 4u);
    screen.handle(tmx::keyEvent(pf::kKeyF2));
    EXPECT_EQ(ran, std::vector<std::string>{"swap"}) << "a key the list ignores reaches the status line";
    screen.focus(left);
    EXPECT_EQ(screen.handle(typed("/")), Answer::Handled);
    tmx::EditRequest request;
    EXPECT_TRUE(screen.editing(request)) << "the focused list's search line is the group's";
    EXPECT_EQ(request.col, 9);
    // The first Esc ends the search; the next finds nothing to close and comes back Ignored.
    screen.handle(tmx::keyEvent(pf::kKeyEsc));
    EXPECT_EQ(screen.handle(tmx::keyEvent(pf::kKeyEsc)), Answer::Ignored) << "Esc: the list's and the bar's to ignore";
    EXPECT_EQ(screen.handle(tmx::keyEvent(pf::kKeyDown)), Answer::Handled);
    EXPECT_EQ(left.selected(), 2u);
    EXPECT_EQ(right.selected(), 4u);
    EXPECT_EQ(third.asked, 0) << "a widget that takes focus is asked only while it has it";
    screen.focus(right);
    // Row 25 is the status line's, 1 + 25 - 1.
    screen.handle(click(25, 3));
    EXPECT_EQ(screen.focusedWidget(), &right) << "the status line takes no focus";
    EXPECT_EQ(ran, (std::vector<std::string>{"swap", "swap"})) << "a click on the hint runs it too";
    screen.handle(tmx::keyEvent(pf::kKeyAltF));
    EXPECT_TRUE(screen.modal());
    screen.handle(tmx::keyEvent(pf::kKeyDown));
    EXPECT_EQ(right.selected(), 4u) << "the open menu takes the keys";
    screen.draw();
    // The bar is on row 1 and the menu's top frame on row 2, so its first item is on row 3, over
    // the left list's cells.
    EXPECT_EQ(rowText(3, 2, 8), "│ Quit │") << "drawn over the list";
    EXPECT_EQ(screen.handle(typed("q")), Answer::Handled);
    EXPECT_EQ(ran, (std::vector<std::string>{"swap", "swap", "quit"}));
    // The menu closed when "q" ran its item, so Enter reaches the right list again. Its Done
    // becomes the group's, and answered() tells which widget gave it.
    EXPECT_EQ(screen.handle(tmx::keyEvent(pf::kKeyEnter)), Answer::Done);
    EXPECT_EQ(screen.answered(), &right);
}

}  // namespace
