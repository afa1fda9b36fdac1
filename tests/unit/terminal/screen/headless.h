// The screen kit under test runs headless, on its cells alone: the test
// process leaves its controlling terminal (if it has one) before any console
// use, and a test that still finds a terminal fails rather than drawing on
// it.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include <textmodes/platform/runtime/heap.h>
#include <textmodes/platform/terminal/console.h>
#include <textmodes/platform/terminal/screen.h>

namespace headless {

inline const bool leftTerminal = [] { return setsid() >= 0; }();

// Every cell of the screen, row by row.
inline std::vector<pf::Cell> snapshot() {
    std::vector<pf::Cell> cells;
    for (int y = 1; y <= pf::screenHeight(); ++y)
        for (int x = 1; x <= pf::screenWidth(); ++x) cells.push_back(pf::screenCell(x, y));
    return cells;
}

// A model of the cells `cells` (w by h) at another size: what fits kept,
// new cells blank in `attr`.
inline std::vector<pf::Cell> resized(const std::vector<pf::Cell>& cells, int w, int h, int nw, int nh,
                                     std::uint8_t attr) {
    std::vector<pf::Cell> out(static_cast<std::size_t>(nw) * nh, pf::Cell{' ', attr});
    for (int y = 0; y < std::min(h, nh); ++y)
        for (int x = 0; x < std::min(w, nw); ++x) out[y * nw + x] = cells[y * w + x];
    return out;
}

// Fills the screen with small letters in every attribute: no frame
// character, bracket or X of a drawing is among them.
inline void fillPattern(unsigned seed) {
    std::uint32_t r = seed * 2654435761u + 1;
    for (int y = 1; y <= pf::screenHeight(); ++y)
        for (int x = 1; x <= pf::screenWidth(); ++x) {
            r = r * 1103515245u + 12345u;
            char ch = static_cast<char>('a' + (r >> 16) % 26);
            pf::writeAt(std::string_view(&ch, 1), y, x, static_cast<std::uint8_t>(r >> 8));
        }
}

struct HeapFigures {
    std::uint32_t total = pf::heapMemAvail(), largest = pf::heapMaxAvail();
    friend bool operator==(const HeapFigures&, const HeapFigures&) = default;
};

}  // namespace headless

#define REQUIRE_HEADLESS()                                                                     \
    do {                                                                                       \
        if (pf::conIsTerminal()) GTEST_FAIL() << "cannot run: it runs headless only, and a terminal is attached"; \
    } while (0)
