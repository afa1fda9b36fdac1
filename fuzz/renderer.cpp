// The renderer against a model of a terminal (tests/unit/terminal/screen/vt_model.h):
// a screen of any size up to 255 by 255, in 16 or 8 colours, with or without
// an alternate screen, on a terminal of its size, a smaller or a larger one,
// any cells changed between drawings (classic bytes, wide characters over
// anything, characters with code points attached, styles of every kind),
// the terminal forgotten (a stop, a resize) at any point. After every drawing
// the terminal shows exactly the screen's cells where it shows them (a wide
// character its last column cuts as a blank), understands every byte, and
// shows the cursor where it was asked to, when it lies on the terminal. The
// terminal has any set of the means to scroll, erase and repeat, with or
// without bce, and the frames move bands of rows and write runs of one cell.
#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <textmodes/platform/terminal/private/renderer.h>
#include "common.h"
#include "unit/terminal/screen/vt_model.h"

namespace {

using pf::internal::TextCell;

// A cell written as the screen writes one: the other half of a wide
// character written over becomes a blank.
void set(std::vector<TextCell>& cells, int columns, int x, int y, const TextCell& c) {
    TextCell* row = cells.data() + static_cast<std::size_t>(y - 1) * columns;
    if (c.width == pf::internal::kWide && x == columns) return set(cells, columns, x, y, pf::internal::blankCell(c.style));
    const int last = c.width == pf::internal::kWide ? x + 1 : x;
    if (row[x - 1].width == pf::internal::kContinuation && x > 1) row[x - 2] = pf::internal::blankCell(row[x - 2].style);
    if (last < columns && row[last].width == pf::internal::kContinuation) row[last] = pf::internal::blankCell(row[last].style);
    row[x - 1] = c;
    if (c.width == pf::internal::kWide) row[x] = pf::internal::continuationCell(c.style);
}

TextCell someCell(FuzzedDataProvider& in) {
    static const char32_t kWide[] = {U'\u65e5', U'\ud55c', U'\uff21', U'\U0001F642', U'\U0001F468'};
    static const char32_t kNarrow[] = {U'a', U'\u00e9', U'\u2500', U'\u2764', U'\ufffd', U'\u241b'};
    static const std::u32string kMarks[] = {U"\u0301", U"\ufe0f", U"\u200d", U"\u0301\u0302"};
    switch (in.ConsumeIntegralInRange(0, 3)) {
    case 0: return pf::internal::classicCell(in.ConsumeIntegral<std::uint8_t>(), in.ConsumeIntegral<std::uint8_t>());
    case 1: {
        TextCell c{kWide[in.ConsumeIntegralInRange<std::size_t>(0, std::size(kWide) - 1)], 0, pf::internal::kWide,
                   tmx::classicStyle(in.ConsumeIntegral<std::uint8_t>())};
        if (in.ConsumeBool()) c.marks = pf::internal::markIndex(kMarks[in.ConsumeIntegralInRange<std::size_t>(0, 3)]);
        return c;
    }
    default: {
        TextCell c{kNarrow[in.ConsumeIntegralInRange<std::size_t>(0, std::size(kNarrow) - 1)], 0, pf::internal::kNarrow,
                   tmx::Style{tmx::indexedColor(in.ConsumeIntegral<std::uint8_t>()), tmx::defaultColor(),
                              static_cast<std::uint8_t>(in.ConsumeIntegral<std::uint8_t>() & 0x7F)}};
        if (in.ConsumeBool()) c.marks = pf::internal::markIndex(kMarks[in.ConsumeIntegralInRange<std::size_t>(0, 3)]);
        return c;
    }
    }
}


// Any of the ways to scroll, erase and repeat, as an entry may have them.
pf::internal::RowCaps rowCapsOf(FuzzedDataProvider& in) {
    pf::internal::RowCaps c;
    const auto bits = in.ConsumeIntegral<std::uint16_t>();
    const auto on = [&](int bit) { return (bits >> bit & 1) != 0; };
    c.cursor = !on(15);
    c.bce = on(0), c.eraseLine = on(1), c.eraseChars = on(2), c.region = on(3);
    c.index = on(4) ? (on(5) ? "\x1b" "D" : "\n") : "";
    c.reverseIndex = on(6) ? "\x1bM" : "";
    c.scrollUp = on(7), c.scrollDown = on(8), c.insertLine = on(9), c.deleteLine = on(10);
    c.insertLines = on(11), c.deleteLines = on(12), c.repeat = on(13);
    return c;
}

// A band of rows moved up or down (as a viewer or a log scrolls), or a run
// of one cell (blanks in a colour or the default ones, or one character).
void moveOrRun(FuzzedDataProvider& in, std::vector<pf::internal::TextCell>& cells, std::vector<std::uint8_t>& dirty,
               int columns, int rows) {
    if (in.ConsumeBool()) {
        const int top = in.ConsumeIntegralInRange(0, rows - 1), bottom = in.ConsumeIntegralInRange(top, rows - 1);
        const int size = bottom - top + 1;
        pf::internal::applyRowShift(cells, static_cast<std::size_t>(columns),
                                    pf::internal::RowShift{top, bottom, in.ConsumeIntegralInRange(-size, size)},
                                    pf::internal::classicCell(in.ConsumeIntegral<std::uint8_t>(), 0x17));
        std::fill(dirty.begin() + top, dirty.begin() + bottom + 1, 1);
        return;
    }
    const int y = in.ConsumeIntegralInRange(0, rows - 1), x = in.ConsumeIntegralInRange(0, columns - 1);
    const int n = in.ConsumeIntegralInRange(1, columns - x);
    pf::internal::TextCell c = pf::internal::classicCell(in.ConsumeBool() ? ' ' : in.ConsumeIntegral<std::uint8_t>(),
                                                         in.ConsumeIntegral<std::uint8_t>());
    if (in.ConsumeBool())   // the default colours, with the flags every terminal here shows
        c.style = tmx::Style{tmx::defaultColor(), tmx::defaultColor(),
                             static_cast<std::uint8_t>(in.ConsumeIntegral<std::uint8_t>() &
                                                       (tmx::kBold | tmx::kUnderline | tmx::kBlink | tmx::kReverse))};
    for (int i = 0; i < n; ++i) set(cells, columns, x + 1 + i, y + 1, c);
    dirty[static_cast<std::size_t>(y)] = 1;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider in(data, size);
    const int columns = in.ConsumeIntegralInRange(1, 255), rows = in.ConsumeIntegralInRange(1, 255);
    int termColumns = in.ConsumeBool() ? columns : in.ConsumeIntegralInRange(1, 300);
    int termRows = in.ConsumeBool() ? rows : in.ConsumeIntegralInRange(1, 300);
    pf::internal::Renderer r;
    r.caps.sixteenColours = in.ConsumeBool();
    r.caps.colors = 256;   // every style shown as it is
    r.caps.rgb = true;
    r.caps.flags = 0x7F;
    r.alternateScreen = in.ConsumeBool();
    r.rowCaps = rowCapsOf(in);
    std::vector<pf::internal::TextCell> cells(static_cast<std::size_t>(columns) * rows, pf::internal::kBlankCell);
    std::vector<std::uint8_t> dirty(static_cast<std::size_t>(rows), 0);
    auto model = std::make_unique<vt::Model>(termColumns, termRows);
    model->bce = r.rowCaps.bce;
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
            model->bce = r.rowCaps.bce;
            model->feed("\x1b[1;1Hjunk\x1b[7;40Hmore junk\x1b[31;44m");
            pf::internal::renderForget(r, termColumns, termRows);
        }
        for (int n = in.ConsumeIntegralInRange(0, 40); n > 0; --n) {
            // Runs of changes on one row, with gaps of any length.
            int x = in.ConsumeIntegralInRange(1, columns), y = in.ConsumeIntegralInRange(1, rows);
            for (int k = in.ConsumeIntegralInRange(1, 8); k > 0 && x <= columns; --k, x += in.ConsumeIntegralInRange(1, 6)) {
                set(cells, columns, x, y, someCell(in));
                dirty[static_cast<std::size_t>(y - 1)] = 1;
            }
        }
        for (int n = in.ConsumeIntegralInRange(0, 3); n > 0; --n) moveOrRun(in, cells, dirty, columns, rows);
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
