// Reading the screen's cells back, for the widget tests: a row's text and
// the style of a cell, against which each test states what must be shown.
#pragma once

#include <string>

#include <textmodes/modules/widgets/widgets.h>
#include "unit/terminal/screen/headless.h"   // the tests run on the cells alone, off any terminal

namespace widgets_test {

// Every test draws on the cells alone: one that finds a terminal still attached fails.
struct HeadlessOnly : ::testing::Environment {
    void SetUp() override {
        static_cast<void>(headless::leftTerminal);
        ASSERT_FALSE(pf::conIsTerminal()) << "cannot run: it runs headless only, and a terminal is attached";
    }
};
inline ::testing::Environment* const headlessOnly = ::testing::AddGlobalTestEnvironment(new HeadlessOnly);

// The text of `columns` cells from (row, col): each cell's own text (the
// second half of a wide character adds nothing).
inline std::string rowText(int row, int col, int columns) {
    std::string out;
    for (int c = col; c < col + columns; ++c) out += tmx::cellAt(row, c).text;
    return out;
}

inline tmx::Style styleAt(int row, int col) { return tmx::cellAt(row, col).style; }

// `text` padded with blanks to `columns` (ASCII only).
inline std::string padded(std::string text, int columns) {
    text.resize(static_cast<std::size_t>(columns), ' ');
    return text;
}

inline tmx::Event click(int row, int col, bool twice = false, tmx::Mouse::Button button = tmx::Mouse::Button::Left) {
    tmx::Event e;
    e.kind = tmx::EventKind::Mouse;
    e.mouse.button = button;
    e.mouse.row = row;
    e.mouse.col = col;
    e.mouse.doubleClick = twice;
    return e;
}

inline tmx::Event wheel(int row, int col, bool down, bool shift = false) {
    tmx::Event e = click(row, col, false, down ? tmx::Mouse::Button::WheelDown : tmx::Mouse::Button::WheelUp);
    e.mouse.shift = shift;
    return e;
}

inline tmx::Event typed(std::string text) {
    std::uint16_t code = text.size() == 1 ? static_cast<std::uint8_t>(text[0]) : 0;
    return tmx::keyEvent(code, std::move(text));
}

}  // namespace widgets_test
