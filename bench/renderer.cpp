// The bytes the renderer sends for the colour panel: its first draw on a
// cleared 80 by 25 screen and one arrow move, beside the cells that changed
// and beside the reference, the same drawing with every attribute change
// sent in the full form ESC[0;FG;BGm. Both are read back through a model of
// a terminal, which must show the same cells for both.
//
// Counters: bytes (the renderer's), full_form_bytes (the reference's),
// cells_changed, sgr_bytes (of them, the attribute changes), and the time of
// one drawing.
#include <benchmark/benchmark.h>
#include <pty.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include <textmodes/modules/colorpanel/colorpanel.h>
#include <textmodes/platform/terminal/console.h>
#include <textmodes/platform/terminal/private/renderer.h>
#include <textmodes/platform/terminal/private/surface.h>
#include <textmodes/platform/private/testing.h>
#include "unit/screen/vt_model.h"

namespace {

using Cell = pf::internal::TextCell;

struct Pictures {
    std::vector<Cell> panel;   // the panel just shown, brackets on the first cell
    std::vector<Cell> moved;   // after Down: brackets on the cell below
};

// The panel's two pictures, drawn by the panel itself on the console. The
// console is a pseudo-terminal of 80 by 25 whose output is drained and dropped.
const Pictures& pictures() {
    static const Pictures p = [] {
        winsize ws{};
        ws.ws_col = 80;
        ws.ws_row = 25;
        int master = -1, slave = -1;
        if (openpty(&master, &slave, nullptr, nullptr, &ws) != 0) {
            std::perror("openpty");
            std::exit(1);
        }
        std::thread([master] {
            char buf[4096];
            while (::read(master, buf, sizeof buf) > 0) {}
        }).detach();
        ::setenv("TERM", "xterm-256color", 1);
        pf::testing::conUseTerminal(slave);
        Pictures got;
        for (const char* keys : {"\r", "\x1b[B\r"}) {
            pf::internal::Surface& s = pf::internal::surface();
            pf::clrScr();
            pf::testing::conScriptKeys(keys);
            ColorPanel(0, 0, 0, pf::kDoubleLineFrame, 0, false, false, true, " Color Panel ");
            (got.panel.empty() ? got.panel : got.moved) = s.cells;
        }
        return got;
    }();
    return p;
}

// The same bytes with every attribute change in the full form.
std::string fullForm(std::string_view bytes, bool sixteen) {
    std::string out;
    vt::Model m(1, 1);
    for (std::size_t i = 0; i < bytes.size();) {
        std::size_t end = bytes.find_first_of("ABCDEFGHJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz", i + 1);
        bool sgr = bytes[i] == '\x1b' && i + 1 < bytes.size() && bytes[i + 1] == '[' && end != std::string_view::npos &&
                   bytes[end] == 'm';
        if (!sgr) {
            out += bytes[i++];
            continue;
        }
        m.feed(bytes.substr(i, end + 1 - i));
        m.feed("\r ");   // the attribute now set, read off a written cell
        pf::internal::sgrChange(out, -1, m.at(1, 1).attr, sixteen);
        i = end + 1;
    }
    return out;
}

struct Drawing {
    std::string bytes;
    int cellsChanged = 0;
};

// The first draw of the panel (after the take-over), or the move after it.
Drawing draw(bool move) {
    const Pictures& p = pictures();
    pf::internal::Renderer r;
    std::string start;
    pf::internal::renderStart(r, 80, 25, 80, 25, start);
    std::vector<std::uint8_t> dirty(25, 1);
    Drawing d;
    pf::internal::renderCells(r, p.panel, dirty, 1, 1, false, d.bytes);
    const std::vector<Cell> blank(p.panel.size(), pf::internal::kBlankCell);
    const std::vector<Cell>& before = move ? p.panel : blank;
    const std::vector<Cell>& after = move ? p.moved : p.panel;
    if (move) {
        d.bytes.clear();
        pf::internal::renderCells(r, p.moved, dirty, 1, 1, false, d.bytes);
    }
    for (std::size_t i = 0; i < after.size(); ++i) d.cellsChanged += before[i] != after[i];
    return d;
}

void Drawn(benchmark::State& state, bool move) {
    for (auto _ : state) benchmark::DoNotOptimize(draw(move));
    Drawing d = draw(move);
    std::string reference = fullForm(d.bytes, true);
    // The same work: both leave a terminal showing the same cells.
    vt::Model mine(80, 25), theirs(80, 25);
    if (move) {
        Drawing first = draw(false);
        mine.feed(first.bytes);
        theirs.feed(fullForm(first.bytes, true));
    }
    mine.feed(d.bytes);
    theirs.feed(reference);
    for (int y = 1; y <= 25; ++y)
        for (int x = 1; x <= 80; ++x)
            if (mine.at(x, y) != theirs.at(x, y) || mine.errors || theirs.errors) {
                state.SkipWithError("the reference shows other cells");
                return;
            }
    state.counters["bytes"] = static_cast<double>(d.bytes.size());
    state.counters["full_form_bytes"] = static_cast<double>(reference.size());
    state.counters["cells_changed"] = d.cellsChanged;
    vt::Model counted(80, 25);
    counted.feed(d.bytes);
    state.counters["sgr_bytes"] = counted.sgrBytes;
}

void FirstPanelDraw(benchmark::State& state) { Drawn(state, false); }
void OneArrowMove(benchmark::State& state) { Drawn(state, true); }

BENCHMARK(FirstPanelDraw);
BENCHMARK(OneArrowMove);

}  // namespace

BENCHMARK_MAIN();
