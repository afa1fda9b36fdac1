// The new screen routines, headless, under any sequence of text (any bytes:
// broken UTF-8, control characters, marks without a character), widths,
// scrolls, fills, clearing and classic writes in between, on a screen of any
// size up to 60 by 8: after every step the cells are the model's
// (tests/unit/terminal/screen/cell_model.h), and drawn by the renderer the model
// terminal shows them, wide characters whole, every byte understood.
#include <algorithm>
#include <cstdint>
#include <string>

#include <textmodes/platform/terminal/canvas.h>
#include <textmodes/platform/terminal/console.h>
#include <textmodes/platform/terminal/private/renderer.h>
#include <textmodes/platform/terminal/private/surface.h>
#include <textmodes/platform/terminal/screen.h>
#include "common.h"
#include "unit/terminal/screen/cell_model.h"

namespace {

// Text from the input: its bytes as they are, or pieces the fuzzer would
// take long to find (wide characters, marks, emoji sequences).
std::string someText(FuzzedDataProvider& in) {
    static const char* const kPieces[] = {"\u65e5\u672c", "e\u0301", "\U0001F44D\U0001F3FD", "\u2764\ufe0f",
                                          "\U0001F468\u200d\U0001F469", "\uff21", "\x1b[2J", "\xe6\x97", "\u200b"};
    std::string text;
    // Up to four parts are joined with nothing between them, so a mark or a broken sequence can
    // land right behind bytes it then has to be read with. Zero parts give the empty text.
    for (int n = in.ConsumeIntegralInRange(0, 4); n > 0; --n) {
        if (in.ConsumeBool()) text += in.ConsumeRandomLengthString(24);
        else text += kPieces[in.ConsumeIntegralInRange<std::size_t>(0, std::size(kPieces) - 1)];
    }
    return text;
}

tmx::Color someColor(FuzzedDataProvider& in) {
    // Each kind of colour is drawn about equally often. Blue is fixed in the RGB case, so only red
    // and green vary there.
    switch (in.ConsumeIntegralInRange(0, 3)) {
    case 0: return tmx::classicColor(in.ConsumeIntegralInRange<std::uint8_t>(0, 15));
    case 1: return tmx::indexedColor(in.ConsumeIntegral<std::uint8_t>());
    case 2: return tmx::rgbColor(in.ConsumeIntegral<std::uint8_t>(), in.ConsumeIntegral<std::uint8_t>(), 7);
    default: return tmx::defaultColor();
    }
}

tmx::Style someStyle(FuzzedDataProvider& in) {
    if (in.ConsumeBool()) return tmx::classicStyle(in.ConsumeIntegral<std::uint8_t>());
    tmx::Style s;
    s.fg = someColor(in);
    s.bg = someColor(in);
    // The mask keeps the low seven bits, the same set the renderer's caps are given below, so no
    // flag made here is one the terminal is said to lack.
    s.flags = in.ConsumeIntegral<std::uint8_t>() & 0x7F;
    return s;
}

}  // namespace

// libFuzzer calls this once, before the first input. The headless screen is therefore shared by
// all runs, and each run has to bring the surface back to a known state itself.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::headlessScreen(pf::conIsTerminal);
    return 0;
}

// Each step is judged twice: the surface's cells against the cell model, then the terminal model,
// fed the renderer's bytes, against those cells.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider in(data, size);
    const int columns = in.ConsumeIntegralInRange(1, 60), rows = in.ConsumeIntegralInRange(1, 8);
    pf::internal::surfaceUnlimited();
    // The surface outlives a run. Resizing and filling it first keeps a failure reproducible from
    // its own input, whatever ran before.
    pf::internal::surfaceResize(columns, rows);
    tmx::fill({1, 1, rows, columns}, tmx::classicStyle(7));
    // The table of mark sequences also lasts from run to run. It is emptied only here, after the
    // fill, since cells still referring to its entries would lose their marks.
    if (pf::internal::markSequences() > 4096) pf::internal::forgetMarks();   // no cell holds marks now
    pf::internal::Surface& s = pf::internal::surface();
    cells::CellModel model(columns, rows);
    pf::internal::Renderer r;
    r.caps.colors = 256;   // a terminal that shows every style as it is
    r.caps.rgb = true;
    r.caps.flags = 0x7F;
    // Half the inputs get a terminal as wide as the surface. The others may be narrower or wider,
    // such as 40 columns shown on 25.
    const int terminal = in.ConsumeBool() ? columns : in.ConsumeIntegralInRange(1, 60);
    vt::Model shown(terminal, rows);
    std::string out;
    pf::internal::renderStart(r, columns, rows, terminal, rows, out);
    shown.feed(out);
    // Marking every cell makes the first rendering a full one; later steps send what the drawing
    // calls marked. A routine that changes a cell without marking it shows up as a terminal
    // difference.
    std::fill(s.dirty.begin(), s.dirty.end(), 1);
    std::string log = std::to_string(columns) + "x" + std::to_string(rows) + " on " + std::to_string(terminal);
    for (int step = 0; in.remaining_bytes() > 0 && step < 100; ++step) {
        // Positions reach just outside the screen: with 8 rows, row runs from 0 to 9, and with 60
        // columns, col runs from 1 to 61.
        const int row = in.ConsumeIntegralInRange(0, rows + 1), col = in.ConsumeIntegralInRange(1, columns + 1);
        const int op = in.ConsumeIntegralInRange(0, 5);
        const tmx::Style style = someStyle(in);
        switch (op) {
        case 0: {
            const std::string text = someText(in);
            const int width = in.ConsumeIntegralInRange(-1, columns + 1), skip = in.ConsumeIntegralInRange(0, 8);
            log += "; put " + std::to_string(row) + "," + std::to_string(col) + " w" + std::to_string(width) + " s" +
                   std::to_string(skip) + " \"" + fuzz::shown(text) + "\"";
            const int drawn = tmx::put(row, col, text, style, width, skip);
            // The returned count is compared as well, because equal cells would not reveal a wrong
            // one.
            FUZZ_CHECK(drawn == model.put(row, col, text, style, width, skip), "the columns drawn:" + log);
            break;
        }
        case 1: {
            const std::string text = someText(in);
            const int width = in.ConsumeIntegralInRange(-1, columns + 1), skip = in.ConsumeIntegralInRange(0, 8);
            log += "; putPadded " + std::to_string(row) + "," + std::to_string(col) + " w" + std::to_string(width) +
                   " s" + std::to_string(skip) + " \"" + fuzz::shown(text) + "\"";
            tmx::putPadded(row, col, text, style, width, skip);
            model.putPadded(row, col, text, style, width, skip);
            break;
        }
        case 2: {
            // Taking off up to 2 lets the area start left of the screen: col 1 can become -1. Zero
            // rows or columns give an empty area. The braces fix the order in which the input is
            // consumed.
            const tmx::Rect area{row, col - in.ConsumeIntegralInRange(0, 2), in.ConsumeIntegralInRange(0, 3),
                                 in.ConsumeIntegralInRange(0, 12)};
            // The range ends two past the last code point and includes the surrogates, so invalid
            // characters are tried too.
            char32_t ch = in.ConsumeIntegralInRange<char32_t>(0, 0x10FFFF + 2);
            if (in.ConsumeBool()) ch = in.ConsumeBool() ? U'\u65e5' : U'#';
            log += "; fill " + std::to_string(area.row) + "," + std::to_string(area.col) + " " +
                   std::to_string(area.rows) + "x" + std::to_string(area.columns) + " U+" + std::to_string(ch);
            tmx::fill(area, style, ch);
            model.fill(area, style, ch);
            break;
        }
        case 3:
            log += "; clearToEndOfLine " + std::to_string(row) + "," + std::to_string(col);
            tmx::clearToEndOfLine(row, col, style);
            // The count may exceed what is left of the row: from column 5 of 10 it still asks for
            // 10, and the model has to stop at the edge.
            model.blanks(row, col, columns, style);
            break;
        case 4:
            log += "; clearToEnd " + std::to_string(row) + "," + std::to_string(col);
            tmx::clearToEnd(row, col, style);
            model.blanks(row, col, columns, style);
            // From row 0 this blanks every row; from the last row or below it the loop does not
            // run.
            for (int y = std::max(row + 1, 1); y <= rows; ++y) model.blanks(y, 1, columns, style);
            break;
        default: {
            const std::string text = in.ConsumeRandomLengthString(20);
            const auto attr = in.ConsumeIntegral<std::uint8_t>();
            log += "; writeAt " + std::to_string(row) + "," + std::to_string(col) + " \"" + fuzz::shown(text) + "\"";
            pf::writeAt(text, row, col, attr);
            model.writeAt(text, row, col, attr);
        }
        }
        // Cells are checked before rendering, so a drawing error is reported as such and not as
        // the renderer's.
        const std::string difference = cells::firstDifference(model);
        FUZZ_CHECK(difference.empty(), difference + ":" + log);
        out.clear();
        pf::internal::renderCells(r, s.cells, s.dirty, 1, 1, false, out);
        // The marks are cleared only once rendered; clearing them earlier would leave the renderer
        // nothing to send.
        std::fill(s.dirty.begin(), s.dirty.end(), 0);
        shown.feed(out);
        const std::string drawn = vt::firstDifference(shown, s.cells, columns, rows);
        FUZZ_CHECK(drawn.empty(), "the terminal: " + drawn + ":" + log);
    }
    return 0;
}
