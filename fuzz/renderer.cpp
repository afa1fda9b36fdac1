// The renderer against a model of a terminal (tests/unit/screen/vt_model.h):
// a screen of any size up to 255 by 255, in 16 or 8 colours, with or without
// an alternate screen, on a terminal of its size, a smaller or a larger one,
// any cells changed between drawings, the terminal forgotten (a stop, a
// resize) at any point. After every drawing the terminal shows exactly the
// screen's cells where it shows them, understands every byte, and shows the
// cursor where it was asked to, when it lies on the terminal.
#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <textmodes/platform/terminal/private/renderer.h>
#include "common.h"
#include "unit/screen/vt_model.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider in(data, size);
    const int columns = in.ConsumeIntegralInRange(1, 255), rows = in.ConsumeIntegralInRange(1, 255);
    int termColumns = in.ConsumeBool() ? columns : in.ConsumeIntegralInRange(1, 300);
    int termRows = in.ConsumeBool() ? rows : in.ConsumeIntegralInRange(1, 300);
    pf::internal::Renderer r;
    r.caps.sixteenColours = in.ConsumeBool();
    r.alternateScreen = in.ConsumeBool();
    std::vector<pf::internal::TextCell> cells(static_cast<std::size_t>(columns) * rows, pf::internal::kBlankCell);
    std::vector<std::uint8_t> dirty(static_cast<std::size_t>(rows), 0);
    auto model = std::make_unique<vt::Model>(termColumns, termRows);
    std::string out;
    pf::internal::renderStart(r, columns, rows, termColumns, termRows, out);
    model->feed(out);
    std::string context = std::to_string(columns) + "x" + std::to_string(rows) + " on " + std::to_string(termColumns) +
                          "x" + std::to_string(termRows) + (r.caps.sixteenColours ? ", 16 colours" : ", 8 colours");
    for (int frame = 0; in.remaining_bytes() > 0 && frame < 64; ++frame) {
        if (in.ConsumeIntegralInRange(0, 15) == 0) {   // stopped, or resized: the terminal shows anything now
            if (in.ConsumeBool()) {
                termColumns = in.ConsumeIntegralInRange(1, 300);
                termRows = in.ConsumeIntegralInRange(1, 300);
                context += ", now " + std::to_string(termColumns) + "x" + std::to_string(termRows);
            }
            model = std::make_unique<vt::Model>(termColumns, termRows);
            model->feed("\x1b[1;1Hjunk\x1b[7;40Hmore junk\x1b[31;44m");
            pf::internal::renderForget(r, termColumns, termRows);
        }
        for (int n = in.ConsumeIntegralInRange(0, 40); n > 0; --n) {
            // Runs of changes on one row, with gaps of any length.
            int x = in.ConsumeIntegralInRange(1, columns), y = in.ConsumeIntegralInRange(1, rows);
            for (int k = in.ConsumeIntegralInRange(1, 8); k > 0 && x <= columns; --k, x += in.ConsumeIntegralInRange(1, 6)) {
                cells[static_cast<std::size_t>(y - 1) * columns + (x - 1)] =
                    pf::internal::classicCell(in.ConsumeIntegral<std::uint8_t>(), in.ConsumeIntegral<std::uint8_t>());
                dirty[static_cast<std::size_t>(y - 1)] = 1;
            }
        }
        const int cx = in.ConsumeIntegralInRange(1, columns), cy = in.ConsumeIntegralInRange(1, rows);
        const bool visible = in.ConsumeBool();
        out.clear();
        pf::internal::renderCells(r, cells, dirty, cx, cy, visible, out);
        std::fill(dirty.begin(), dirty.end(), 0);
        model->feed(out);
        const std::string where = context + ", frame " + std::to_string(frame);
        const std::string difference = vt::firstDifference(*model, cells, columns, rows);
        FUZZ_CHECK(difference.empty(), where + ": " + difference);
        const bool onTerminal = cx <= termColumns && cy <= termRows;
        FUZZ_CHECK(model->cursorVisible() == (visible && onTerminal), where + ": cursor visibility");
        if (visible && onTerminal)
            FUZZ_CHECK(model->x() == cx && model->y() == cy, where + ": the cursor at " + std::to_string(model->x()) +
                                                                 "," + std::to_string(model->y()));
    }
    return 0;
}
