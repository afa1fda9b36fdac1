// The editing line's model on any keys and texts. After every edit: the text
// is valid UTF-8 with no control characters and holds no more clusters than
// the limit; the cursor stands between clusters; Left then Right comes back;
// typing at the end adds the typed text (no limit, insert mode); Backspace
// and Delete take at least one cluster; Home and End reach the ends; and the
// field's view keeps the cursor's cell in it, scrolled no further than the
// text needs.
#include <algorithm>
#include <cstdint>
#include <string>

#include <textmodes/platform/terminal/private/line_model.h>
#include <textmodes/platform/text/unicode.h>
#include "common.h"

namespace {

using tmx::internal::LineModel;

// Besides the range below 0x20 this takes DEL and the C1 controls: U+009F counts as a control,
// U+00A0 does not.
bool isControl(char32_t cp) { return cp < 0x20 || (cp >= 0x7F && cp < 0xA0); }

// Runs on the start text and again after every operation; a `max` of 0 means no limit.
void checkLine(const LineModel& line, std::size_t max, const std::string& context) {
    const std::string& t = line.text();
    FUZZ_CHECK(tmx::validUtf8(t) == t, "text not valid UTF-8: " + context);
    for (std::size_t i = 0; i < t.size();) {
        const tmx::Decoded d = tmx::decodeUtf8(std::string_view(t).substr(i));
        FUZZ_CHECK(!isControl(d.cp), "a control character kept: " + context);
        i += d.length;
    }
    FUZZ_CHECK(max == 0 || tmx::clusterCount(t) <= max, "more clusters than the limit: " + context);
    const std::size_t c = line.cursor();
    // Tested first, since the next check uses the cursor as an offset into the text.
    FUZZ_CHECK(c <= t.size(), "cursor past the end: " + context);
    // One cluster back and one forward must return to the cursor. With e and a combining acute (3
    // bytes) and the cursor at 1, back gives 0 and forward gives 3, so the check fails. At 0 there
    // is nothing to step back over.
    FUZZ_CHECK(c == 0 || tmx::nextCluster(t, tmx::previousCluster(t, c)) == c, "cursor inside a cluster: " + context);
}

}  // namespace

// The input picks the limit and the start text, then one operation after another; `context`
// gathers them, so a failed check prints the whole sequence.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider in(data, size);
    const std::size_t max = in.ConsumeIntegralInRange<std::size_t>(0, 12);
    // The start text may be any bytes, so the first check covers what the constructor makes of
    // broken UTF-8, controls and text over the limit.
    LineModel line(in.ConsumeRandomLengthString(64), max);
    std::string context = "limit " + std::to_string(max) + ", start " + fuzz::shown(line.text());
    checkLine(line, max, context);
    // Each pass takes at least a byte for its operation number, so the loop ends.
    while (in.remaining_bytes() > 0) {
        const int op = in.ConsumeIntegralInRange(0, 13);
        const std::string before = line.text();
        const std::size_t cursor = line.cursor();
        context += " | op " + std::to_string(op);
        switch (op) {
            case 0: {
                const std::string typed = in.ConsumeRandomLengthString(16);
                context += " " + fuzz::shown(typed);
                line.insert(typed);
                if (max == 0 && !line.overwrite() && cursor == before.size()) {
                    // The typed bytes go through a line of their own, so that whatever a line does
                    // not keep is missing from both sides.
                    LineModel alone(typed);
                    FUZZ_CHECK(line.text() == before + alone.text(), "typing at the end: " + context);
                }
                break;
            }
            case 1:
                line.left();
                FUZZ_CHECK(line.cursor() < cursor || cursor == 0, "Left did not move: " + context);
                if (cursor > 0) {
                    line.right();
                    FUZZ_CHECK(line.cursor() == cursor, "Left then Right: " + context);
                    // Left again, so that the operation as a whole is a Left.
                    line.left();
                }
                break;
            case 2: line.right(); FUZZ_CHECK(line.cursor() > cursor || cursor == before.size(), context); break;
            case 3: line.home(); FUZZ_CHECK(line.cursor() == 0, context); break;
            case 4: line.end(); FUZZ_CHECK(line.cursor() == before.size(), context); break;
            case 5: line.wordLeft(); FUZZ_CHECK(line.cursor() <= cursor, "Ctrl-Left went right: " + context); break;
            case 6: line.wordRight(); FUZZ_CHECK(line.cursor() >= cursor, "Ctrl-Right went left: " + context); break;
            case 7:
            case 8: {
                const std::size_t clusters = tmx::clusterCount(before);
                const bool moves = op == 7 ? cursor > 0 : cursor < before.size();
                if (op == 7) line.backspace();
                else line.del();
                // Fewer, not exactly one fewer: taking out a cluster can let its neighbours join.
                // By Unicode's rules U+1100, x, U+1161 are three clusters, but one without the x.
                if (moves) {
                    FUZZ_CHECK(tmx::clusterCount(line.text()) < clusters, "nothing removed: " + context);
                } else {
                    FUZZ_CHECK(line.text() == before, "removed at the edge: " + context);
                }
                break;
            }
            case 9: line.cutBefore(); FUZZ_CHECK(line.cursor() == 0, context); break;
            case 10: line.cutAfter(); FUZZ_CHECK(line.text() == before.substr(0, cursor), context); break;
            case 11: line.toggleOverwrite(); break;
            case 12: {
                const std::string earlier = in.ConsumeRandomLengthString(32);
                const int step = in.ConsumeBool() ? 1 : -1;
                // Plays a history that ends after entry 2: with `earlier` as ab, entry 1 is ab1
                // and entry 3 does not exist.
                line.recall(step, [&](int back) -> std::optional<std::string> {
                    if (back > 2) return std::nullopt;
                    return earlier + std::to_string(back);
                });
                break;
            }
            case 13: {
                const int width = in.ConsumeIntegralInRange(1, 40);
                const LineModel::View v = line.view(width);
                const int column = tmx::textWidth(std::string_view(line.text()).substr(0, line.cursor()));
                const int total = tmx::textWidth(line.text());
                FUZZ_CHECK(v.skip >= 0 && v.cursorColumn == column - v.skip, "view: " + context);
                FUZZ_CHECK(v.cursorColumn >= 0 && v.cursorColumn < width, "cursor out of the field: " + context);
                // The 1 is the cell of a cursor after the last character. A text of 12 cells in a
                // field of 10 may scroll by 3, which puts that cursor at 12 - 3 = 9, the last
                // cell; a text of 9 cells may not scroll.
                FUZZ_CHECK(v.skip <= std::max(0, total + 1 - width), "scrolled past the text: " + context);
                break;
            }
        }
        checkLine(line, max, context);
    }
    return 0;
}
