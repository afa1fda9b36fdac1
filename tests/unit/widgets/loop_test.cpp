// The event loop on the real input: events put back with pushEvent are read
// first, and a wait with no event times out, so the loop's rounds, its
// timers, the program's first look at each event, Ctrl-C, resizes and loops
// run inside loops are seen without a terminal.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "cells.h"

namespace {

using namespace widgets_test;
using tmx::Answer;

// The input is a pipe that stays open and never brings a byte, set up before
// any read: a wait with a time limit ends with nothing, as at a terminal
// nobody types at (standard input at its end, as under ctest, would end the
// program: the end of its input).
const bool quietInput = [] {
    int fds[2];
    return pipe(fds) == 0 && dup2(fds[0], 0) == 0;
}();

// A widget that records what reaches it and what it was laid out to.
struct Probe : tmx::Widget {
    std::vector<std::uint16_t> keys;
    int layouts = 0, draws = 0;
    std::uint16_t doneOn = pf::kKeyEnter;
    void layout(const tmx::Rect& area) override {
        Widget::layout(area);
        ++layouts;
    }
    void draw() override { ++draws; }
    Answer handle(const tmx::Event& e) override {
        if (e.kind != tmx::EventKind::Key) return Answer::Ignored;
        if (e.key == pf::kKeyCtrlC) return Answer::Ignored;
        keys.push_back(e.key);
        return e.key == doneOn ? Answer::Done : Answer::Handled;
    }
};

void push(std::uint16_t key) { tmx::pushEvent(tmx::keyEvent(key)); }

// A loop that cannot hang the suite: past 10 seconds of rounds it fails the test and stops.
struct GuardedLoop : tmx::Loop {
    GuardedLoop() {
        every(10000, [this] {
            ADD_FAILURE() << "the loop ran 10 seconds without its result";
            stop();
        });
    }
};

TEST(Loop, RunsAListToItsResultWithTheProgramsKeysFirst) {
    ASSERT_TRUE(quietInput);
    tmx::ScrollList list([] { return std::size_t{50}; }, [](std::size_t i) { return tmx::ListItem{std::to_string(i), {}}; });
    GuardedLoop loop;
    std::vector<std::uint16_t> seen;
    loop.onEvent = [&](const tmx::Event& e) {
        seen.push_back(e.key);
        return e.key == pf::kKeyEnd;   // the program takes End for itself
    };
    // Put back in reverse: the last one put back is read first.
    push(pf::kKeyEnter);
    push(pf::kKeyEnd);
    push(pf::kKeyDown);
    push(pf::kKeyDown);
    EXPECT_TRUE(loop.run(list));
    EXPECT_EQ(list.selected(), 2u) << "End went to the program, not the list";
    EXPECT_EQ(seen, (std::vector<std::uint16_t>{pf::kKeyDown, pf::kKeyDown, pf::kKeyEnd, pf::kKeyEnter}));
    tmx::Size s = tmx::screenSize();
    EXPECT_EQ(list.area(), (tmx::Rect{1, 1, s.rows, s.columns})) << "run lays the widget out on the whole screen";
    EXPECT_EQ(rowText(3, 1, 2), "2 ") << "and draws it";
}

TEST(Loop, CtrlCThatNobodyTakesEndsTheRunAndOneTheProgramTakesDoesNot) {
    Probe probe;
    GuardedLoop loop;
    push(pf::kKeyCtrlC);
    EXPECT_FALSE(loop.run(probe));
    int taken = 0;
    loop.onEvent = [&](const tmx::Event& e) { return e.key == pf::kKeyCtrlC && ++taken; };
    push(pf::kKeyEnter);
    push(pf::kKeyCtrlC);
    EXPECT_TRUE(loop.run(probe));
    EXPECT_EQ(taken, 1);
}

TEST(Loop, TimersTickWhileNoEventComesAndStopEndsTheRun) {
    Probe probe;
    GuardedLoop loop;
    int fast = 0, slow = 0;
    loop.every(1, [&] {
        if (++fast == 6) loop.stop();
    });
    int id = loop.every(3, [&] { ++slow; });
    EXPECT_FALSE(loop.run(probe));
    EXPECT_EQ(fast, 6);
    EXPECT_GE(slow, 1);
    EXPECT_LE(slow, 3);
    EXPECT_GE(probe.draws, 6) << "a round, and a draw, for each time the wait ran out";
    loop.cancel(id);
    slow = fast = 0;
    EXPECT_FALSE(loop.run(probe));
    EXPECT_EQ(slow, 0) << "a cancelled timer stays quiet";
}

TEST(Loop, AResizeLaysOutEveryWidgetRunningAndTimersTickInLoopsRunInside) {
    Probe outer, inner;
    inner.doneOn = 'x';
    GuardedLoop outerLoop, innerLoop;
    int ticks = 0, ticksInside = 0, resized = 0;
    bool inside = false;
    outerLoop.every(1, [&] {
        ++ticks;
        if (!inside) return;
        if (++ticksInside == 3) {
            tmx::Event r;
            r.kind = tmx::EventKind::Resize;
            r.size = tmx::screenSize();
            tmx::pushEvent(r);
        }
    });
    innerLoop.onResize = [&] {
        ++resized;
        push('x');
    };
    outerLoop.onEvent = [&](const tmx::Event& e) {
        if (e.key != 'i') return false;
        inside = true;
        EXPECT_TRUE(innerLoop.run(inner));
        inside = false;
        push(pf::kKeyEnter);
        return true;
    };
    push('i');
    EXPECT_TRUE(outerLoop.run(outer));
    // A round fires the timers that are due after its event too: on a slow
    // machine the clock may tick again before the resize and the x are read.
    EXPECT_GE(ticksInside, 3) << "the outer loop's clock ticked while the inner loop ran";
    EXPECT_EQ(resized, 1);
    EXPECT_EQ(outer.layouts, 3) << "at its run, at the resize inside, and when the inner loop ended";
    EXPECT_EQ(inner.layouts, 2);
    EXPECT_GE(outer.draws, inner.draws) << "the outer widget is drawn under the inner one each round";
}

}  // namespace

namespace {

// Events to be read in this order (each put back before the ones after it).
void script(std::vector<tmx::Event> events) {
    for (auto it = events.rbegin(); it != events.rend(); ++it) tmx::pushEvent(*it);
}

tmx::Event text(const char* t) { return tmx::keyEvent(static_cast<std::uint8_t>(t[0]), t); }

TEST(Loop, EditsAFormsLinesWithTheEditingLineAndTabMovesOnWithTheTextKept) {
    tmx::Form form("Person");
    form.addLine("&Name", "", 16);
    form.addLine("&City", "", 16);
    form.addCheck("&Member");
    int asked = 0;
    form.validate = [&](const tmx::Form& f) {
        ++asked;
        return f.fields[1].text.empty() ? tmx::Verdict{"A city is needed", 1} : tmx::Verdict{};
    };
    GuardedLoop loop;
    script({text("J"), text("\u00f6"), tmx::keyEvent(pf::kKeyBackspace), text("o"),   // Jo
            tmx::keyEvent(pf::kKeyEnter),                                        // OK: refused, to City
            text("\u65e5"), text("\u672c"), tmx::keyEvent(pf::kKeyTab),          // 日本, then the check box
            text(" "), tmx::keyEvent(pf::kKeyShiftTab), tmx::keyEvent(pf::kKeyShiftTab),   // ticked; back to Name
            text("e"), tmx::keyEvent(pf::kKeyEnter)});                            // Joe, OK
    EXPECT_TRUE(loop.run(form));
    EXPECT_EQ(form.result(), 0);
    EXPECT_EQ(form.fields[0].text, "Joe");
    EXPECT_EQ(form.fields[1].text, "\u65e5\u672c");
    EXPECT_TRUE(form.fields[2].checked);
    EXPECT_EQ(asked, 2);
    // Esc in a line: the form's answer -1, the line's text as it came.
    script({text("x"), tmx::keyEvent(pf::kKeyEsc)});
    form.setFocus(0);
    EXPECT_TRUE(loop.run(form));
    EXPECT_EQ(form.result(), -1);
    EXPECT_EQ(form.fields[0].text, "Joe");
    // Ctrl-C in a line, and on a button: the run ends, no button pressed.
    script({text("x"), tmx::keyEvent(pf::kKeyCtrlC)});
    EXPECT_FALSE(loop.run(form));
    form.setFocus(3);
    script({tmx::keyEvent(pf::kKeyCtrlC)});
    EXPECT_FALSE(loop.run(form));
    tmx::MessageBox box("Sure?", "Really?", {"&Yes", "&No"});
    script({tmx::keyEvent(pf::kKeyCtrlC)});
    EXPECT_FALSE(loop.run(box));
}

TEST(Loop, TheListsSearchLineIsEditedAndACtrlCThereEndsTheRun) {
    tmx::ScrollList list([] { return std::size_t{5}; }, [](std::size_t i) {
        static const char* names[] = {"alpha", "beta", "gamma", "delta", "epsilon"};
        return tmx::ListItem{names[i], {}};
    });
    GuardedLoop loop;
    script({text("/"), text("L"), text("T"), tmx::keyEvent(pf::kKeyEnter), tmx::keyEvent(pf::kKeyEnter)});
    EXPECT_TRUE(loop.run(list));
    EXPECT_EQ(list.selected(), 3u) << "delta holds lt";
    script({text("/"), text("a"), tmx::keyEvent(pf::kKeyCtrlC)});
    EXPECT_FALSE(loop.run(list));
    tmx::EditRequest request;
    EXPECT_FALSE(list.editing(request)) << "the search line closed";
    EXPECT_EQ(list.searchText(), "LT") << "a search ended by Ctrl-C is no search";
    // A timer's stop ends the run while the search line waits for keys.
    int ticks = 0;
    loop.every(1, [&] {
        if (++ticks == 3) loop.stop();
    });
    script({text("/"), text("z")});
    EXPECT_FALSE(loop.run(list));
    EXPECT_EQ(ticks, 3);
    EXPECT_FALSE(list.editing(request));
}

}  // namespace
