// The scenes of the renderer's row tests: a screen of cells, and frames
// that scroll a viewer both ways, move a list's bar, run a log in the
// default colours, write runs of one cell and move bands of rows at random.
#pragma once

#include <algorithm>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include <textmodes/platform/terminal/private/cell.h>
#include <textmodes/platform/terminal/private/rowmoves.h>
#include <textmodes/platform/terminal/style.h>

namespace scenes {

using pf::internal::TextCell;

inline constexpr tmx::Style kDefaultColours{tmx::defaultColor(), tmx::defaultColor(), 0};

struct Screen {
    int columns, rows;
    std::vector<TextCell> cells;
    std::vector<std::uint8_t> dirty;
    Screen(int c, int r) : columns(c), rows(r), cells(static_cast<std::size_t>(c) * r), dirty(r, 0) {}
    TextCell& at(int x, int y) { return cells[static_cast<std::size_t>(y) * columns + x]; }   // from 0
    void text(int x, int y, std::string_view s, const tmx::Style& style, int width) {
        for (int i = 0; i < width && x + i < columns; ++i)
            at(x + i, y) = TextCell{i < static_cast<int>(s.size()) ? static_cast<char32_t>(s[i]) : U' ', 0,
                                    pf::internal::kNarrow, style};
        dirty[static_cast<std::size_t>(y)] = 1;
    }
    void fill(int x, int y, int n, char32_t ch, const tmx::Style& style) {
        for (int i = 0; i < n && x + i < columns; ++i) at(x + i, y) = TextCell{ch, 0, pf::internal::kNarrow, style};
        dirty[static_cast<std::size_t>(y)] = 1;
    }
};

inline std::string line(int n) {
    static const char* const kWords[] = {"alpha", "beta", "gamma", "delta", "epsilon", "zeta", "eta", "theta"};
    std::string s;
    for (int w = 0; w < (n * 7) % 9; ++w) s += std::string(kWords[(n + w) % 8]) + " ";
    return s;
}

// The scenes: a viewer scrolling both ways, a list whose bar moves, a log,
// panes of blanks in colours and in the default colours, runs of one
// character, and random changes with bands moved.
struct Scene {
    const char* name;
    void (*frame)(Screen&, int n, std::mt19937& rng);
};

inline const tmx::Style kText = tmx::classicStyle(0x07), kBlue = tmx::classicStyle(0x17), kBar = tmx::classicStyle(0x70);

inline void viewerAt(Screen& s, int first) {
    s.text(0, 0, " file.txt", kBar, s.columns);
    for (int y = 1; y < s.rows - 1; ++y) s.text(0, y, line(first + y), kText, s.columns);
    s.text(0, s.rows - 1, " line " + std::to_string(first), tmx::classicStyle(0x30), s.columns);
}

// A list of 100 items whose bar goes down one item a frame, the rows
// scrolling once it reaches the last; with a scroll indicator in the last
// column, its thumb stepping a row down now and then as the rows scroll.
inline void scrolledList(Screen& s, int n, bool indicator) {
    constexpr int kItems = 100;
    const int top = std::max(0, n - (s.rows - 1)), width = indicator ? s.columns - 1 : s.columns;
    const int thumb = top * (s.rows - 1) / (kItems - s.rows);
    for (int y = 0; y < s.rows; ++y) {
        s.text(0, y, " item " + std::to_string(top + y), top + y == n ? kBar : kBlue, width);
        if (indicator) s.fill(width, y, 1, y == thumb ? U'#' : U'|', kBlue);
    }
}

inline const Scene kScenes[] = {
    {"viewer", [](Screen& s, int n, std::mt19937&) { viewerAt(s, n < 20 ? n : n < 30 ? 40 - n : (n * 5) % 60); }},
    {"list", [](Screen& s, int n, std::mt19937&) {
         for (int y = 0; y < s.rows; ++y) s.text(0, y, " name " + std::to_string(y), y == n % s.rows ? kBar : kBlue, s.columns);
     }},
    {"log", [](Screen& s, int n, std::mt19937&) {   // a log in the default colours, a title above it
         s.text(0, 0, "log", kBar, s.columns);
         for (int y = 1; y < s.rows; ++y) s.text(0, y, line(n + y), kDefaultColours, s.columns);
     }},
    {"runs", [](Screen& s, int n, std::mt19937& rng) {
         for (int y = 0; y < s.rows; ++y) {
             const tmx::Style style = (y + n) % 3 == 0 ? kDefaultColours : tmx::classicStyle(static_cast<std::uint8_t>(rng() % 128));
             const int split = static_cast<int>(rng() % s.columns);
             const std::size_t pick = rng() % 5;   // a character to repeat; the last not ASCII
             if (pick < 4) s.text(0, y, std::string(static_cast<std::size_t>(split), "=- x"[pick]), style, s.columns);
             else s.text(0, y, "", style, s.columns), s.fill(0, y, split, U'\u2550', style);
             if (rng() % 3 == 0) s.text(split, y, "", tmx::Style{tmx::defaultColor(), tmx::defaultColor(), tmx::kReverse}, s.columns);
         }
     }},
    {"scrolled list", [](Screen& s, int n, std::mt19937&) { scrolledList(s, n, false); }},
    {"scrolled list, indicator", [](Screen& s, int n, std::mt19937&) { scrolledList(s, n, true); }},
    {"random", [](Screen& s, int, std::mt19937& rng) {
         const int top = static_cast<int>(rng() % s.rows), bottom = top + static_cast<int>(rng() % (s.rows - top));
         const int size = bottom - top + 1, shift = static_cast<int>(rng() % (2 * size + 1)) - size;
         pf::internal::applyRowShift(s.cells, static_cast<std::size_t>(s.columns), pf::internal::RowShift{top, bottom, shift},
                                     TextCell{U'#', 0, pf::internal::kNarrow, kBlue});
         std::fill(s.dirty.begin(), s.dirty.end(), 1);
         for (int k = static_cast<int>(rng() % 5); k > 0; --k) {
             const int y = static_cast<int>(rng() % s.rows), x = static_cast<int>(rng() % s.columns);
             s.text(x, y, std::string(rng() % 12, "ab "[rng() % 3]),
                    rng() % 2 ? kDefaultColours : tmx::classicStyle(static_cast<std::uint8_t>(rng())), static_cast<int>(rng() % 20));
         }
     }},
};


}  // namespace scenes
