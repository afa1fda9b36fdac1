// The bytes the renderer sends for the colour panel: its first draw on a
// cleared 80 by 25 screen and one arrow move, beside the cells that changed
// and beside the reference, the same drawing with every attribute change
// sent in the full form ESC[0;FG;BGm. Both are read back through a model of
// a terminal, which must show the same cells for both.
//
// Counters: bytes (the renderer's), full_form_bytes (the reference's),
// cells_changed, sgr_bytes (of them, the attribute changes), and the time of
// one drawing.
//
// The new routines' text beside the classic routine's, interleaved
// (interleave.h): a 200-column row of ASCII through tmx::put against the same
// row through writeAt (goal at most 1.2 times its time), a row of 100 CJK
// characters (200 columns) through tmx::put against the ASCII row through
// writeAt (goal at most 2 times); and the bytes of a full drawing of a screen
// of CJK text against the text's own UTF-8 bytes and one cursor position per
// row (goal at most 1.05 times).
#include <benchmark/benchmark.h>
#include <pty.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include <textmodes/modules/colorpanel/colorpanel.h>
#include <textmodes/platform/runtime/runtime.h>
#include <textmodes/platform/terminal/canvas.h>
#include <textmodes/platform/terminal/console.h>
#include <textmodes/platform/terminal/screen.h>
#include <textmodes/platform/terminal/private/renderer.h>
#include <textmodes/platform/terminal/private/surface.h>
#include <textmodes/platform/private/testing.h>
#include "interleave.h"
#include "unit/terminal/screen/vt_model.h"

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
        static char name[] = "bench_renderer";
        static char* argv[] = {name, nullptr};
        pf::startUp(1, argv);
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

// A screen of 200 columns for the rows below (the console's terminal, if
// any, is 80 wide: the new routines' screen is made wider by hand).
void wideScreen() {
    pictures();
    pf::internal::surfaceUnlimited();
    pf::internal::surfaceResize(200, 30);
}

std::string asciiRow() {
    std::string row;
    for (int i = 0; i < 200; ++i) row += static_cast<char>('a' + i % 26);
    return row;
}

std::string cjkRow() {
    std::string row;
    const char* chars[] = {"\u65e5", "\u672c", "\u8a9e", "\u6587", "\u5b57"};
    for (int i = 0; i < 100; ++i) row += chars[i % 5];
    return row;
}

// Rows written over the whole screen, row after row: each call one row.
int putRows(const std::string& text, int rowsPerBatch) {
    const tmx::Style style = tmx::classicStyle(0x1E);
    int drawn = 0;
    for (int i = 0; i < rowsPerBatch; ++i) drawn += tmx::put(1 + i % 30, 1, text, style);
    benchmark::DoNotOptimize(drawn);
    return rowsPerBatch;
}

int writeAtRows(const std::string& text, int rowsPerBatch) {
    for (int i = 0; i < rowsPerBatch; ++i) pf::writeAt(text, 1 + i % 30, 1, 0x1E);
    return rowsPerBatch;
}

void RowOfAsciiPutAgainstWriteAt(benchmark::State& state) {
    wideScreen();
    const std::string ascii = asciiRow();
    bench::Figures f;
    for (auto _ : state)
        f = bench::interleaved([&] { return putRows(ascii, 3000); }, [&] { return writeAtRows(ascii, 3000); });
    bench::report(state, f, 1.2, "writeAt of the same row");
}

void RowOfCjkPutAgainstAsciiWriteAt(benchmark::State& state) {
    wideScreen();
    const std::string ascii = asciiRow(), cjk = cjkRow();
    if (tmx::put(1, 1, cjk, tmx::classicStyle(7)) != 200) state.SkipWithError("the CJK row is not 200 columns");
    bench::Figures f;
    for (auto _ : state)
        f = bench::interleaved([&] { return putRows(cjk, 3000); }, [&] { return writeAtRows(ascii, 3000); });
    bench::report(state, f, 2.0, "writeAt of an ASCII row of 200 columns");
}

// A whole screen of CJK text (every row a different run of it) drawn on a
// cleared terminal: its bytes against the text's UTF-8 and one cursor
// position per row, and read back through the model terminal.
void FullDrawingOfCjkText(benchmark::State& state) {
    const int columns = static_cast<int>(state.range(0)), rows = static_cast<int>(state.range(1));
    std::vector<Cell> cells(static_cast<std::size_t>(columns) * rows);
    std::size_t minimal = 0;
    const char32_t base[] = {U'\u65e5', U'\u672c', U'\u8a9e', U'\ud55c', U'\u6587'};
    for (int y = 0; y < rows; ++y) {
        std::string text;
        for (int x = 0; x + 1 < columns; x += 2) {
            const char32_t cp = base[(x / 2 + y) % 5];
            cells[static_cast<std::size_t>(y) * columns + x] = Cell{cp, 0, pf::internal::kWide, tmx::classicStyle(7)};
            cells[static_cast<std::size_t>(y) * columns + x + 1] = pf::internal::continuationCell(tmx::classicStyle(7));
            pf::internal::appendCodePoint(text, cp);
        }
        minimal += text.size() + ("\x1b[" + std::to_string(y + 1) + ";1H").size();
    }
    std::vector<std::uint8_t> dirty(static_cast<std::size_t>(rows), 1);
    std::string out;
    for (auto _ : state) {
        pf::internal::Renderer r;
        std::string start;
        pf::internal::renderStart(r, columns, rows, columns, rows, start);
        out.clear();
        pf::internal::renderCells(r, cells, dirty, 1, 1, false, out);
        benchmark::DoNotOptimize(out.data());
    }
    vt::Model m(columns, rows);
    m.feed(out);
    if (!vt::firstDifference(m, cells, columns, rows).empty()) state.SkipWithError("the terminal shows other cells");
    state.counters["bytes"] = static_cast<double>(out.size());
    state.counters["minimal_bytes"] = static_cast<double>(minimal);
    state.counters["ratio"] = static_cast<double>(out.size()) / static_cast<double>(minimal);
    state.SetLabel("ratio to the text's UTF-8 and one cursor position per row, goal <= 1.05");
}

BENCHMARK(FirstPanelDraw);
BENCHMARK(OneArrowMove);
BENCHMARK(RowOfAsciiPutAgainstWriteAt)->Iterations(1);
BENCHMARK(RowOfCjkPutAgainstAsciiWriteAt)->Iterations(1);
BENCHMARK(FullDrawingOfCjkText)->Args({80, 25})->Args({200, 60})->Args({1000, 300});

}  // namespace

BENCHMARK_MAIN();
