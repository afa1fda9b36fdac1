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
#include "unit/terminal/screen/vt_model.h"
#include "unit/scroll/entries.h"
#include "unit/scroll/scenes.h"

namespace {

using pf::internal::Renderer;
using pf::internal::TextCell;
using namespace scenes;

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
        {"vt100", "list", 1.0},             // classic blanks, no bce: nothing to erase, nothing moved (shorter moves)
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
        if (std::string_view(c.term) == "dumb") {
            EXPECT_EQ(with, without);
        }
    }
}

// A list that scrolls by a row a frame, with and without its scroll
// indicator: the frames with it take at most the bytes of those without it
// and of drawing three cells anew (a cursor position, a style change and a
// character each: the thumb's old and new cells, and the indicator's cell
// on the row that came in), the band of rows scrolled whole although two
// of its rows differ from where they came from in the indicator's cell.
TEST(RendererRows, AListsIndicatorCostsOnlyItsCellsWhenTheRowsScroll) {
    for (const char* term : {"xterm-256color", "linux", "vt100"}) {
        std::vector<long> bytes[2];
        for (bool indicator : {false, true}) {
            Screen s(80, 24);
            Terminal t(term, 80, 24);
            std::string failure;
            for (int n = 0; n < 60; ++n) {
                scrolledList(s, n, indicator);
                const long sent = t.frame(s, &failure);
                ASSERT_GE(sent, 0) << failure;
                bytes[indicator].push_back(sent);
            }
        }
        for (int n = 24; n < 60; ++n) {
            SCOPED_TRACE(std::string(term) + ", frame " + std::to_string(n));
            EXPECT_LE(bytes[1][n], bytes[0][n] + 3 * (8 + 12 + 1));
        }
    }
}

}  // namespace
