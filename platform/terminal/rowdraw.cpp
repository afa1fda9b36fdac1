// The renderer's byte savings: rows that moved scrolled into place, runs of
// blanks erased, runs of one character repeated.
#include "private/rowdraw.h"

#include <algorithm>
#include <cstring>
#include <type_traits>

#include "private/rowmoves.h"

namespace pf::internal {
namespace {

constexpr int kShortGap = 4;   // unchanged cells the renderer writes over rather than moving

constexpr tmx::Style kDefaultColours{tmx::defaultColor(), tmx::defaultColor(), 0};

// Cells hold no padding, so that cells and rows compare and hash as their bytes.
static_assert(std::has_unique_object_representations_v<TextCell>);

bool same(const TextCell& a, const TextCell& b) { return std::memcmp(&a, &b, sizeof(TextCell)) == 0; }

int utf8Bytes(char32_t cp) { return cp < 0x80 ? 1 : cp < 0x800 ? 2 : cp < 0x10000 ? 3 : 4; }

// The bytes a cell's text takes, near enough for choosing.
int textBytes(const TextCell& c) { return c.width == kContinuation ? 0 : utf8Bytes(c.cp) + (c.marks ? 3 : 0); }

int positionBytes(int x, int y) { return 4 + decimalDigits(x) + decimalDigits(y); }

// What drawing `want` over `have` costs, near enough for choosing: a cursor
// position for each run of changed cells, the unchanged cells between two
// of them when few, the text, and a style change wherever the style moves.
int rowCost(const TextCell* want, const TextCell* have, const TextCell* fill, int columns, int y) {
    int bytes = 0, gap = -1, gapBytes = 0;
    const tmx::Style* style = nullptr;
    for (int x = 0; x < columns; ++x) {
        const TextCell& h = fill != nullptr ? *fill : have[x];
        if (same(want[x], h)) {
            if (gap >= 0) ++gap, gapBytes += textBytes(want[x]);
            continue;
        }
        bytes += gap >= 0 && gap <= kShortGap ? gapBytes : positionBytes(x + 1, y);
        gap = 0, gapBytes = 0;
        if (style == nullptr || !(*style == want[x].style)) bytes += 6, style = &want[x].style;
        bytes += textBytes(want[x]);
    }
    return bytes;
}

// A blank the terminal makes by erasing: in its current colours where it
// has bce, else in its default ones; a style's flags (reverse, underline)
// never come with it.
bool erasable(const TextCell& c, const RowCaps& caps) {
    if (c.cp != U' ' || c.marks != 0 || c.width != kNarrow || c.style.flags != 0) return false;
    return caps.bce || c.style == kDefaultColours;
}

}  // namespace

bool shortMove(const Renderer& r, std::string& out, int x, int y) {
    const RowCaps& caps = r.rowCaps;
    if (!caps.cursor || r.y < 1) return false;   // the row it is on is not known
    const int position = positionBytes(x, y);
    if (x == 1 && y == r.y) {
        out += '\r';
        return true;
    }
    if (x == 1 && y == r.y + 1) {   // the next row: never from the last, where a line feed would scroll
        out += "\r\n";
        return true;
    }
    if (y == r.y && caps.column && 3 + decimalDigits(x) < position) {
        out += "\x1b[";
        out += std::to_string(x);
        out += 'G';
        return true;
    }
    return false;
}

bool writingOverPays(const Renderer& r, std::span<const TextCell> cells, int from, int col, int cy) {
    if (!r.rowCaps.cursor) return true;
    std::string scratch;
    const auto styleBytes = [&](const tmx::Style* a, const tmx::Style& b) {
        if (a != nullptr && *a == b) return 0;
        scratch.clear();
        appendStyleChange(scratch, a, b, r.caps);
        return static_cast<int>(scratch.size());
    };
    const tmx::Style* now = r.styleKnown ? &r.style : nullptr;
    const TextCell& target = cells[static_cast<std::size_t>(col)];
    int write = 0;
    const tmx::Style* style = now;
    for (int k = from; k < col; ++k) {
        const TextCell& c = cells[static_cast<std::size_t>(k)];
        if (c.width == kContinuation) continue;
        write += styleBytes(style, c.style) + textBytes(c);
        style = &c.style;
    }
    write += styleBytes(style, target.style);
    scratch.clear();
    const int move = (shortMove(r, scratch, col + 1, cy) ? static_cast<int>(scratch.size()) : positionBytes(col + 1, cy)) +
                     styleBytes(now, target.style);
    return write <= move;
}

std::uint64_t rowHash(std::span<const TextCell> row) {
    // Two lanes of 8 bytes, then the rest.
    const auto* bytes = reinterpret_cast<const unsigned char*>(row.data());
    const std::size_t size = row.size_bytes();
    std::uint64_t a = 0x51ED270B9A3C5E1Dull ^ size, b = 0x2545F4914F6CDD1Dull;
    std::size_t i = 0;
    for (; i + 16 <= size; i += 16) {
        std::uint64_t u, v;
        std::memcpy(&u, bytes + i, 8);
        std::memcpy(&v, bytes + i + 8, 8);
        a = (a ^ u) * 0x9E3779B97F4A7C15ull;
        b = (b ^ v) * 0xC2B2AE3D27D4EB4Full;
        a ^= a >> 29;
        b ^= b >> 31;
    }
    for (; i < size; ++i) a = (a ^ bytes[i]) * 0x100000001B3ull;
    return a ^ (b * 0x165667B19E3779F9ull);
}

bool sameRow(std::span<const TextCell> a, const TextCell* b) {
    return std::memcmp(a.data(), b, a.size_bytes()) == 0;
}

void scrollMovedRows(Renderer& r, std::span<const TextCell> cells, std::span<const std::uint8_t> dirty,
                     std::vector<std::uint8_t>& draw, std::string& out) {
    draw.clear();
    const RowCaps& caps = r.rowCaps;
    const int rows = r.visibleRows, columns = r.visibleColumns;
    if (!caps.scrolls() || rows < 2) {
        r.rowHashes.clear();
        return;
    }
    const auto width = static_cast<std::size_t>(r.columns);
    const auto rowOf = [&](std::span<const TextCell> all, int y) {
        return all.subspan(static_cast<std::size_t>(y) * width, static_cast<std::size_t>(columns));
    };
    // After every drawing the terminal shows each row the cells hold (where
    // it shows them): the hashes of what it shows are those of the last
    // drawing's rows, and a row not marked dirty is the same now.
    const auto rowsCount = static_cast<std::size_t>(rows);
    std::vector<std::uint64_t> shown = std::move(r.rowHashes);
    const bool known = shown.size() == rowsCount + 1 && shown.back() == static_cast<std::uint64_t>(columns);
    if (!known || dirty.empty()) {   // every row drawn (or the hashes from before another size)
        r.rowHashes.resize(rowsCount + 1);
        for (int y = 0; y < rows; ++y) r.rowHashes[static_cast<std::size_t>(y)] = rowHash(rowOf(cells, y));
        r.rowHashes.back() = static_cast<std::uint64_t>(columns);
        if (dirty.empty() || !known) return;
    }
    std::vector<std::uint64_t> wanted(shown.begin(), shown.end());
    draw.assign(rowsCount, 0);
    bool changed = false;
    for (int y = 0; y < rows; ++y) {
        const auto i = static_cast<std::size_t>(y);
        if (i >= dirty.size() || !dirty[i]) continue;
        const auto now = rowOf(cells, y), before = rowOf(r.shown, y);
        if (sameRow(now, before.data())) continue;
        wanted[i] = rowHash(now);
        draw[i] = 1;
        changed = true;
    }
    r.rowHashes = wanted;   // what the terminal shows once this drawing is done
    if (!changed) return;
    shown.pop_back(), wanted.pop_back();
    // The rows that come in are blank in the fill: where the terminal has
    // bce, the style most of the new rows end in (a blank one), else the
    // default colours.
    tmx::Style fillStyle = kDefaultColours;
    if (caps.bce) {
        struct Count {
            tmx::Style style;
            int n;
        };
        std::vector<Count> ends;   // the few styles rows end in
        for (int y = 0; y < rows; ++y) {
            const TextCell& end = cells[static_cast<std::size_t>(y) * width + static_cast<std::size_t>(columns - 1)];
            if (!erasable(end, caps)) continue;
            auto it = std::find_if(ends.begin(), ends.end(), [&](const Count& c) { return c.style == end.style; });
            if (it != ends.end()) ++it->n;
            else if (ends.size() < 8) ends.push_back({end.style, 1});
        }
        int best = 0;
        for (const Count& c : ends)
            if (c.n > best) best = c.n, fillStyle = c.style;
    }
    const TextCell fill = blankCell(fillStyle);
    const std::vector<TextCell> blankRow(static_cast<std::size_t>(columns), fill);
    const std::vector<RowShift> plan = planRowShifts(
        shown, wanted, rowHash(blankRow),
        [&](int row, int source) {
            return rowCost(rowOf(cells, row).data(), source < 0 ? nullptr : rowOf(r.shown, source).data(),
                           source < 0 ? &fill : nullptr, columns, row + 1);
        },
        caps, r.terminalRows);
    for (const RowShift& move : plan) {
        int x = -1, y = -1;
        const std::string bytes = rowShiftBytes(move, caps, r.terminalRows, &x, &y);
        if (caps.bce) renderStyle(r, out, fillStyle);   // the rows that come in take the current colours
        out += bytes;
        r.x = x, r.y = y;
        applyRowShift(r.shown, width, move, fill);
        for (int y = move.top; y <= move.bottom; ++y)
            draw[static_cast<std::size_t>(y)] = !sameRow(rowOf(cells, y), rowOf(r.shown, y).data());
    }
}

int drawRun(Renderer& r, std::span<const TextCell> cells, TextCell* shown, int col, int cy, std::string& out) {
    const RowCaps& caps = r.rowCaps;
    const TextCell& c = cells[static_cast<std::size_t>(col)];
    if (c.width != kNarrow || c.marks != 0) return 0;
    const int last = r.visibleColumns;
    int end = col + 1;
    while (end < last && same(cells[static_cast<std::size_t>(end)], c)) ++end;
    const int n = end - col;
    if (n < 4) return 0;   // erasing takes 3 bytes at least, a repeat 5: never fewer than writing 3 cells
    // A wide character the run would cut in half is left to the cell by
    // cell drawing, which knows what the terminal makes of that.
    if (shown[col].width == kContinuation || (end < r.columns && shown[end].width == kContinuation)) return 0;
    // Writing: the cells of the run that differ, the unchanged ones between
    // two of them when few (else a cursor position).
    const int text = textBytes(c);
    int write = 0, gap = -1;
    for (int k = col; k < end; ++k) {
        if (same(cells[static_cast<std::size_t>(k)], shown[k])) {
            if (gap >= 0) ++gap;
            continue;
        }
        write += (gap < 0 ? 0 : gap <= kShortGap ? gap * text : positionBytes(k + 1, cy)) + text;
        gap = 0;
    }
    bool later = false;   // a change after the run on the row, to which the cursor must go
    for (int k = end; k < last && !later; ++k) later = !same(cells[static_cast<std::size_t>(k)], shown[k]);
    enum { None, EraseLine, EraseChars, Repeat } how = None;
    int best = write;
    if (erasable(c, caps)) {
        if (caps.eraseLine && end == last && 3 < best) how = EraseLine, best = 3;
        const int chars = 3 + decimalDigits(n) + (later ? positionBytes(end + 1, cy) : 0);
        if (caps.eraseChars && chars < best) how = EraseChars, best = chars;
    }
    // Repeats of ASCII characters only: tmux, for one, repeats no other.
    if (caps.repeat && n > 1 && c.cp >= 0x20 && c.cp < 0x7F) {
        const int repeat = text + 3 + decimalDigits(n - 1);
        if (repeat < best) how = Repeat, best = repeat;
    }
    if (how == None) return 0;
    renderStyle(r, out, c.style);
    if (how == Repeat) {
        renderGlyph(r, out, c);
        appendRepeat(out, n - 1);
        r.x = end < last ? end + 1 : -1;   // after the last column the terminal waits to wrap
    } else if (how == EraseLine) {
        out += kEraseToEnd;
    } else {
        appendEraseChars(out, n);
    }
    std::fill(shown + col, shown + end, c);
    return end;
}

}  // namespace pf::internal
