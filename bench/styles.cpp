// The bytes of styled screens, drawn whole by the renderer on a cleared
// terminal (the pure part: cells in, bytes out), read back through the
// tests' model of a terminal, which must show every cell.
//
// - A screen of 80 by 25 and one of 255 by 255 in which every cell has a
//   24-bit foreground of its own, on a terminal that takes them
//   (xterm-256color with COLORTERM=truecolor), beside the minimal count: the
//   shortest SGR for each change (ESC [ 38;2;R;G;B m, only the foreground
//   changes), one cursor position per row and the glyphs. Goal: at most
//   1.05 times the minimal. The same on a terminal of 256 colours, where
//   each is converted to the nearest of the 256: the time of a drawing.
// - A screen of 80 by 25 in the classic attributes (all 128 with blink
//   among them), beside the same bytes with each SGR made again by the
//   classic attribute change from the attribute before (what the renderer
//   sent before styles). Goal: exactly the same bytes.
//
// Counters: bytes, minimal_bytes or classic_bytes, ratio, and the time of
// one drawing.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include <textmodes/platform/terminal/private/renderer.h>
#include <textmodes/platform/terminal/private/sgr.h>
#include <textmodes/platform/terminal/private/terminfo.h>
#include "unit/terminal/screen/vt_model.h"

namespace {

using pf::internal::TextCell;

pf::internal::ColorCaps capsOf(const char* colorterm) {
    pf::internal::TermStrings entry;
    pf::internal::readTermStrings("xterm-256color", entry);
    return pf::internal::colorCapsFor("xterm-256color", &entry, colorterm);
}
pf::internal::ColorCaps trueColourCaps() { return capsOf("truecolor"); }

int digits(int n) { return n >= 100 ? 3 : n >= 10 ? 2 : 1; }

// A letter in a foreground of its own for every cell (each (r, g) pair once
// on a screen up to 256 by 256), on the classic black.
std::vector<TextCell> rgbScreen(int columns, int rows) {
    std::vector<TextCell> cells;
    for (int y = 0; y < rows; ++y)
        for (int x = 0; x < columns; ++x)
            cells.push_back(TextCell{static_cast<char32_t>('a' + (x + y) % 26), 0, pf::internal::kNarrow,
                                     tmx::Style{tmx::rgbColor(static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y),
                                                              static_cast<std::uint8_t>(x * 7 + y * 3)),
                                                tmx::classicColor(0), 0}});
    return cells;
}

// The fewest bytes that draw it: each cell's foreground (ESC [ 38;2;R;G;B m)
// and its glyph, and one cursor position (ESC [ row ; 1 H) per row.
std::size_t minimalBytes(const std::vector<TextCell>& cells, int columns, int rows) {
    std::size_t n = 0;
    for (int y = 1; y <= rows; ++y) {
        n += 2 + static_cast<std::size_t>(digits(y)) + 3;
        for (int x = 0; x < columns; ++x) {
            const tmx::Color& c = cells[static_cast<std::size_t>(y - 1) * columns + x].style.fg;
            n += 7 + static_cast<std::size_t>(digits(c.r) + 1 + digits(c.g) + 1 + digits(c.b)) + 1 + 1;
        }
    }
    return n;
}

struct Drawing {
    std::string bytes;
    std::string fault;   // where the model terminal shows other cells
};

Drawing draw(const std::vector<TextCell>& cells, int columns, int rows, const pf::internal::ColorCaps& caps) {
    pf::internal::Renderer r;
    r.caps = caps;
    std::string start;
    pf::internal::renderStart(r, columns, rows, columns, rows, start);
    std::vector<std::uint8_t> dirty(static_cast<std::size_t>(rows), 1);
    Drawing d;
    pf::internal::renderCells(r, cells, dirty, 1, 1, false, d.bytes);
    return d;
}

void checked(benchmark::State& state, Drawing& d, const std::vector<TextCell>& cells, int columns, int rows,
             const pf::internal::ColorCaps& caps) {
    pf::internal::Renderer r;
    r.caps = caps;
    std::string start;
    pf::internal::renderStart(r, columns, rows, columns, rows, start);
    vt::Model model(columns, rows);
    model.feed(start);
    model.feed(d.bytes);
    d.fault = vt::firstDifference(model, cells, columns, rows);
    if (!d.fault.empty()) state.SkipWithError(("the terminal shows other cells: " + d.fault).c_str());
}

void EveryCellItsOwnRgb(benchmark::State& state) {
    const int columns = static_cast<int>(state.range(0)), rows = static_cast<int>(state.range(1));
    const auto caps = trueColourCaps();
    const std::vector<TextCell> cells = rgbScreen(columns, rows);
    for (auto _ : state) benchmark::DoNotOptimize(draw(cells, columns, rows, caps));
    Drawing d = draw(cells, columns, rows, caps);
    checked(state, d, cells, columns, rows, caps);
    const std::size_t minimal = minimalBytes(cells, columns, rows);
    state.counters["bytes"] = static_cast<double>(d.bytes.size());
    state.counters["minimal_bytes"] = static_cast<double>(minimal);
    state.counters["ratio"] = static_cast<double>(d.bytes.size()) / static_cast<double>(minimal);
}

// The same screens on a terminal of 256 colours: each colour converted to
// the nearest of the cube and the grey ramp (the time is the figure here).
void EveryCellItsOwnRgbIn256(benchmark::State& state) {
    const int columns = static_cast<int>(state.range(0)), rows = static_cast<int>(state.range(1));
    const auto caps = capsOf(nullptr);
    const std::vector<TextCell> cells = rgbScreen(columns, rows);
    for (auto _ : state) benchmark::DoNotOptimize(draw(cells, columns, rows, caps));
    state.counters["bytes"] = static_cast<double>(draw(cells, columns, rows, caps).bytes.size());
}

// The bytes again with every SGR made by the classic attribute change, from
// the attribute the terminal holds before it to the one after (read off the
// model terminal).
std::string classicBytes(std::string_view bytes, bool sixteen) {
    std::string out;
    vt::Model m(1, 1);
    int attr = -1;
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
        const std::uint8_t now = m.at(1, 1).attr;
        pf::internal::sgrChange(out, attr, now, sixteen);
        attr = now;
        i = end + 1;
    }
    return out;
}

void ClassicAttributes(benchmark::State& state) {
    const int columns = 80, rows = 25;
    const auto caps = trueColourCaps();
    std::vector<TextCell> cells;
    for (int y = 0; y < rows; ++y)
        for (int x = 0; x < columns; ++x) {
            const int attr = (x / 3 + y * 5) % 128 | ((x / 7 + y) % 5 == 0 ? 0x80 : 0);
            cells.push_back(pf::internal::classicCell(static_cast<std::uint8_t>('A' + (x * y) % 26),
                                                      static_cast<std::uint8_t>(attr)));
        }
    for (auto _ : state) benchmark::DoNotOptimize(draw(cells, columns, rows, caps));
    Drawing d = draw(cells, columns, rows, caps);
    checked(state, d, cells, columns, rows, caps);
    // The take-over leaves attribute 7 set: the drawing's first change starts from it.
    std::string reference = classicBytes("\x1b[0;37;40m" + d.bytes, caps.sixteenColours).substr(10);
    if (reference != d.bytes) state.SkipWithError("the classic attributes' bytes are not the classic change's");
    state.counters["bytes"] = static_cast<double>(d.bytes.size());
    state.counters["classic_bytes"] = static_cast<double>(reference.size());
    state.counters["ratio"] = static_cast<double>(d.bytes.size()) / static_cast<double>(reference.size());
}

}  // namespace

BENCHMARK(EveryCellItsOwnRgb)->Args({80, 25})->Args({255, 255})->Unit(benchmark::kMicrosecond);
BENCHMARK(EveryCellItsOwnRgbIn256)->Args({80, 25})->Args({255, 255})->Unit(benchmark::kMicrosecond);
BENCHMARK(ClassicAttributes)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
