// The screen kit, headless, under any sequence of windows shown and erased,
// console text (control characters included), lines typed into the line
// editor, cursor moves, text at positions, clearing and short memory. After
// every step the cursor is a cell of the screen and the attribute under it is
// that cell's; console text that starts inside the current window leaves the
// cursor inside it; erasing a window that nothing drew around gives back the
// screen as it was before the window came; at the end the heap is as it was.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include <textmodes/platform/runtime/heap.h>
#include <textmodes/platform/terminal/console.h>
#include <textmodes/platform/terminal/screen.h>
#include <textmodes/platform/private/testing.h>
#include "common.h"

namespace {

// Corners are inclusive. A framed window from 5 to 6 has an interior from 6 to 5, which contains
// no point, so no cursor counts as inside it.
struct Rect {
    int x1, y1, x2, y2;
    bool contains(int x, int y) const { return x >= x1 && x <= x2 && y >= y1 && y <= y2; }
};

// One entry of the stack of shown windows, the last being the current one. The record stays this
// harness's to dispose of after it is erased.
struct Shown {
    pf::WindowRec* record;
    Rect interior;
    std::vector<pf::Cell> before;   // the screen before it was shown
    bool drawnAround = false;       // something was drawn outside it since
};

// Row by row from the top left, so two snapshots compare equal only if every cell does.
std::vector<pf::Cell> snapshot() {
    std::vector<pf::Cell> cells;
    for (int y = 1; y <= pf::screenHeight(); ++y)
        for (int x = 1; x <= pf::screenWidth(); ++x) cells.push_back(pf::screenCell(x, y));
    return cells;
}

std::string someText(FuzzedDataProvider& in) {
    std::string s = in.ConsumeRandomLengthString(200);
    for (char& c : s) {   // mostly letters, with the control characters console text knows
        // Through unsigned char, since with a signed char the bytes from 0x80 up would be negative
        // and count as control characters. Byte 0x1B becomes 'b' (27 % 26 = 1).
        auto b = static_cast<unsigned char>(c);
        if (b < 0x20 && b != '\r' && b != '\n' && b != '\b' && b != '\a') c = static_cast<char>('a' + b % 26);
    }
    return s;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::headlessScreen(pf::conIsTerminal);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider in(data, size);
    const std::uint32_t heapBefore = pf::heapMemAvail();
    // The attribute and the screen outlive a call, so both are set afresh for each input.
    pf::textAttr = 7;
    pf::clrScr();
    std::vector<Shown> shown;
    const Rect whole{1, 1, pf::screenWidth(), pf::screenHeight()};
    std::string log;
    for (int step = 0; in.remaining_bytes() > 0 && step < 200; ++step) {
        // A copy taken before the step, as showing or erasing a window changes the stack it comes
        // from.
        const Rect window = shown.empty() ? whole : shown.back().interior;
        int op = in.ConsumeIntegralInRange(0, 10);
        log += " " + std::to_string(op);
        // Marks the whole stack, as a cell outside the current window may lie outside those
        // beneath it too. A mark only drops the comparison when that window is erased.
        auto drawnAround = [&] {
            for (Shown& s : shown) s.drawnAround = true;
        };
        switch (op) {
            case 0: {   // a window
                int left = in.ConsumeIntegralInRange(0, 82), top = in.ConsumeIntegralInRange(0, 27);
                int right = in.ConsumeIntegralInRange(left, 82), bottom = in.ConsumeIntegralInRange(top, 27);
                bool framed = in.ConsumeBool();
                bool shortMemory = in.ConsumeIntegralInRange(0, 7) == 0;
                auto attr = in.ConsumeIntegral<std::uint8_t>();
                std::vector<pf::Cell> before = snapshot();
                // The count lets the shortage begin at different allocations, in making the window
                // or in displaying it. It is lifted before anything else runs.
                if (shortMemory) pf::testing::heapFailAfter(in.ConsumeIntegralInRange(0, 30));
                pf::WindowRec* w = pf::MakeWindow(left, top, right, bottom, framed, in.ConsumeBool(), in.ConsumeBool(),
                                                  attr, attr, attr, ShortString(in.ConsumeRandomLengthString(20)));
                // False both when no record was made and when a record could not be displayed, so
                // disposeWindow below may be given null.
                bool ok = w != nullptr && pf::DisplayWindow(w);
                pf::testing::heapUnlimit();
                if (ok) {
                    // A frame takes one cell on each side: columns 10 to 20 leave 11 to 19 for
                    // text.
                    Rect interior = framed ? Rect{left + 1, top + 1, right - 1, bottom - 1} : Rect{left, top, right, bottom};
                    shown.push_back({w, interior, std::move(before)});
                } else {
                    pf::disposeWindow(w);
                    FUZZ_CHECK(snapshot() == before, "a window that failed drew on the screen:" + log);
                }
                break;
            }
            case 1:
                if (!shown.empty()) {
                    // Moved out before pop_back destroys the entry, because its record and
                    // snapshot are still needed.
                    Shown top = std::move(shown.back());
                    shown.pop_back();
                    FUZZ_CHECK(pf::eraseTopWindow() == top.record, "not the top window:" + log);
                    pf::disposeWindow(top.record);
                    if (!top.drawnAround) FUZZ_CHECK(snapshot() == top.before, "the screen did not come back:" + log);
                    else drawnAround();
                }
                break;
            case 2: {   // console text
                int x = 0, y = 0;
                pf::whereXYAbs(x, y);
                // Taken before the write, since only text that starts inside has to stay inside.
                const bool inside = window.contains(x, y);
                if (!inside) drawnAround();
                pf::conWrite(someText(in));
                pf::whereXYAbs(x, y);
                if (inside) FUZZ_CHECK(window.contains(x, y), "console text took the cursor out of the window:" + log);
                break;
            }
            case 3: {   // a line typed into the line editor, echoed at the cursor
                int x = 0, y = 0;
                pf::whereXYAbs(x, y);
                if (!window.contains(x, y)) drawnAround();
                std::string keys = in.ConsumeRandomLengthString(80);
                // Only the CR appended below may end the line, so bytes that could end it sooner
                // become 'k'. Keys left unread would otherwise reach a later read.
                for (char& c : keys)
                    if (c == '\r' || c == '\n' || c == 3 || c == 4 || c == 0x1b) c = 'k';
                pf::testing::conScriptKeys(keys + "\r");
                pf::conReadLine();
                break;
            }
            // Marks nothing: should the cursor land outside the window, the steps that write at it
            // test for that first.
            case 4: pf::gotoXY(in.ConsumeIntegralInRange(-1, 82), in.ConsumeIntegralInRange(-1, 27)); break;
            case 5:
                pf::gotoXYAbs(in.ConsumeIntegralInRange(-1, 82), in.ConsumeIntegralInRange(-1, 27));
                drawnAround();   // console text may now go anywhere
                break;
            case 6: {
                std::string text = in.ConsumeRandomLengthString(90);
                // The row comes before the column here, the reverse of gotoXY.
                pf::writeAt(text, in.ConsumeIntegralInRange(-1, 27), in.ConsumeIntegralInRange(-1, 82),
                            in.ConsumeIntegral<std::uint8_t>());
                drawnAround();
                break;
            }
            case 7: {
                std::string text = in.ConsumeRandomLengthString(90);
                // No mark, so the comparison on erasing also checks that this text stayed within
                // the current window.
                pf::writeAtWindow(text, in.ConsumeIntegralInRange(-1, 27), in.ConsumeIntegralInRange(-1, 82),
                                  in.ConsumeIntegral<std::uint8_t>());
                break;
            }
            // Also unmarked: clearing has to stay within the current window.
            case 8: pf::clrScr(); break;
            case 9: pf::textAttr = in.ConsumeIntegral<std::uint8_t>(); break;
            case 10: {
                int x = 0, y = 0;
                pf::whereXYAbs(x, y);
                // The corners are drawn independently, so the rectangle may be reversed or reach
                // past the screen. Nothing else here releases the save, so the heap check at the
                // end relies on restoreRect doing it.
                pf::ScreenSave* save = pf::saveRect(in.ConsumeIntegralInRange(0, 82), in.ConsumeIntegralInRange(0, 27),
                                                    in.ConsumeIntegralInRange(0, 82), in.ConsumeIntegralInRange(0, 27));
                std::vector<pf::Cell> before = snapshot();
                pf::restoreRect(save);
                FUZZ_CHECK(snapshot() == before, "a rectangle saved and restored at once changed the screen:" + log);
                break;
            }
        }
        int x = 0, y = 0;
        pf::whereXYAbs(x, y);
        FUZZ_CHECK(whole.contains(x, y), "the cursor at " + std::to_string(x) + "," + std::to_string(y) + ":" + log);
        FUZZ_CHECK(pf::attrAtCursor() == pf::screenCell(x, y).attr, "the attribute under the cursor:" + log);
        // Looked up again, as the step may have shown or erased a window. With an interior
        // starting at column 11, a cursor at column 15 must give whereX 5.
        const Rect now = shown.empty() ? whole : shown.back().interior;
        if (now.contains(x, y))
            FUZZ_CHECK(pf::whereX() == x - now.x1 + 1 && pf::whereY() == y - now.y1 + 1, "whereX, whereY:" + log);
    }
    // Windows still shown hold heap memory, so they go, top first, before the heap is compared.
    while (!shown.empty()) {
        FUZZ_CHECK(pf::eraseTopWindow() == shown.back().record, "not the top window:" + log);
        pf::disposeWindow(shown.back().record);
        shown.pop_back();
    }
    FUZZ_CHECK(pf::heapMemAvail() == heapBefore, "the heap is not as it was:" + log);
    return 0;
}
