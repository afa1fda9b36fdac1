// The renderer with each terminal's scrolls, erases and repeats: after every
// frame of every scene the model terminal (with the entry's bce) shows
// exactly the cells, each scroll, erase and repeat sequence is one the entry
// names, and the scenes that can save bytes do.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include <textmodes/platform/terminal/private/renderer.h>
#include <textmodes/platform/terminal/private/rowmoves.h>
#include <textmodes/platform/terminal/private/terminfo.h>
#include "unit/screen/vt_model.h"
#include "unit/scroll/entries.h"

namespace {

using pf::internal::Renderer;
using pf::internal::TextCell;

constexpr tmx::Style kDefaultColours{tmx::defaultColor(), tmx::defaultColor(), 0};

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
};

// A terminal and the renderer on it, every frame checked.
struct Terminal {
    std::string term;
    Renderer r;
    vt::Model model;
    std::string all;   // every byte sent
    Terminal(const std::string& name, int columns, int rows, bool withCaps = true) : term(name), model(columns, rows) {
        pf::internal::TermStrings e;
        EXPECT_TRUE(pf::internal::readTermStrings(name, e)) << name << ": no entry (package ncurses-term)";
        if (withCaps) r.rowCaps = pf::internal::rowCapsFrom(e);
        model.bce = r.rowCaps.bce;
        std::string out;
        pf::internal::renderStart(r, columns, rows, columns, rows, out);
        model.feed(out);
    }
    // One frame; the bytes it took, or -1 where the terminal does not show the cells.
    long frame(Screen& s, std::string* failure) {
        std::string out;
        pf::internal::renderCells(r, s.cells, s.dirty, 1, 1, false, out);
        std::fill(s.dirty.begin(), s.dirty.end(), 0);
        model.feed(out);
        all += out;
        *failure = vt::firstDifference(model, s.cells, s.columns, s.rows);
        return failure->empty() ? static_cast<long>(out.size()) : -1;
    }
};

// The scroll, erase and repeat sequences of `bytes` that the entry does not
// name in the form sent (empty: none).
std::string foreign(const std::string& term, const std::string& bytes) {
    const auto e = entries::entry(term);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        std::string cap;
        if (bytes[i] == '\n') cap = "ind";
        if (bytes[i] == '\x1b' && i + 1 < bytes.size() && (bytes[i + 1] == 'M' || bytes[i + 1] == 'D'))
            cap = bytes[i + 1] == 'M' ? "ri" : "ind";
        if (bytes[i] == '\x1b' && i + 1 < bytes.size() && bytes[i + 1] == '[') {
            std::size_t end = i + 2;
            while (end < bytes.size() && !(bytes[end] >= 0x40 && bytes[end] <= 0x7e)) ++end;
            const std::string params = bytes.substr(i + 2, end - i - 2);
            switch (end < bytes.size() ? bytes[end] : '?') {
                case 'r': cap = "csr"; break;
                case 'S': cap = "indn"; break;
                case 'T': cap = "rin"; break;
                case 'L': cap = params.empty() ? "il1" : "il"; break;
                case 'M': cap = params.empty() ? "dl1" : "dl"; break;
                case 'K': cap = "el"; break;
                case 'X': cap = "ech"; break;
                case 'b': cap = "rep"; break;
                default: break;
            }
            if (cap.empty()) i = end;
        }
        if (!cap.empty() && !e.count(cap)) return cap + " at byte " + std::to_string(i);
    }
    return {};
}

std::string line(int n) {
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

const tmx::Style kText = tmx::classicStyle(0x07), kBlue = tmx::classicStyle(0x17), kBar = tmx::classicStyle(0x70);

void viewerAt(Screen& s, int first) {
    s.text(0, 0, " file.txt", kBar, s.columns);
    for (int y = 1; y < s.rows - 1; ++y) s.text(0, y, line(first + y), kText, s.columns);
    s.text(0, s.rows - 1, " line " + std::to_string(first), tmx::classicStyle(0x30), s.columns);
}

const Scene kScenes[] = {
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
             s.text(0, y, std::string(static_cast<std::size_t>(split), "=- x"[rng() % 4]), style, s.columns);
             if (rng() % 3 == 0) s.text(split, y, "", tmx::Style{tmx::defaultColor(), tmx::defaultColor(), tmx::kReverse}, s.columns);
         }
     }},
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

const char* const kEntries[] = {"xterm-256color", "tmux-256color", "screen", "linux", "vt100", "vt220",
                                "rxvt-unicode-256color", "st-256color", "kitty", "ansi", "putty", "dumb"};

TEST(RendererRows, EveryFrameOfEverySceneOnEveryEntryShowsTheCells) {
    for (const char* term : kEntries)
        for (const Scene& scene : kScenes)
            for (auto [columns, rows] : {std::pair{40, 12}, std::pair{80, 24}}) {
                SCOPED_TRACE(std::string(term) + ", " + scene.name + ", " + std::to_string(columns) + "x" + std::to_string(rows));
                std::mt19937 rng(7);
                Screen s(columns, rows);
                Terminal t(term, columns, rows);
                std::string failure;
                for (int n = 0; n < 40; ++n) {
                    scene.frame(s, n, rng);
                    ASSERT_GE(t.frame(s, &failure), 0) << "frame " << n << ": " << failure;
                }
                ASSERT_EQ(foreign(term, t.all), "");
            }
}

// Against the same renderer without the terminal's caps: the scenes that
// scroll, erase or repeat take fewer bytes where the entry has what they
// need, and the same bytes where it has none of it.
TEST(RendererRows, TheScenesTakeFewerBytesWhereTheEntryHasTheMeans) {
    struct Case {
        const char* term;
        const char* scene;
        double atMost;   // of the bytes without the caps
    };
    const Case cases[] = {
        {"xterm-256color", "viewer", 0.5},   // scrolls; the text's blanks erased
        {"vt100", "viewer", 0.7},           // a region and index, no bce: the rows that come in drawn whole
        {"tmux-256color", "log", 0.5},      // no bce: the default colours' blanks erased
        {"xterm-256color", "runs", 0.8},    // repeats and erases
        {"linux", "list", 0.9},             // blue rows' blanks erased (bce)
        {"dumb", "viewer", 1.0},            // none of it
        {"vt100", "list", 1.0},             // classic blanks, no bce: nothing to erase, nothing moved
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.term) + ", " + c.scene);
        const Scene* scene = nullptr;
        for (const Scene& s : kScenes)
            if (std::string_view(s.name) == c.scene) scene = &s;
        ASSERT_NE(scene, nullptr);
        long with = 0, without = 0;
        for (bool caps : {true, false}) {
            std::mt19937 rng(9);
            Screen s(80, 24);
            Terminal t(c.term, 80, 24, caps);
            std::string failure;
            for (int n = 0; n < 30; ++n) {
                scene->frame(s, n, rng);
                const long bytes = t.frame(s, &failure);
                ASSERT_GE(bytes, 0) << failure;
                (caps ? with : without) += bytes;
            }
        }
        EXPECT_LE(static_cast<double>(with), c.atMost * static_cast<double>(without)) << with << " against " << without;
        if (c.atMost == 1.0) {
            EXPECT_EQ(with, without);
        }
    }
}

}  // namespace
