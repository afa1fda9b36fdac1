// Rows that moved and runs that repeat: the renderer's byte savings, private
// to the platform, not for modules or programs.
//
// The planner compares what the terminal shows with the new screen row by
// row, through one hash per row, and finds the bands of rows that moved up
// or down (a viewer's line or page, a list that scrolls, a log). A row that
// moved with a band but differs in a few cells (a scroll indicator's thumb
// that stepped, a mark) goes with the band where that costs fewer bytes,
// its cells drawn over afterwards. It chooses the scrolls that make the
// terminal move them at fewer bytes than drawing them again; the renderer
// then draws only the rows that came in and the cells that still differ.
// It knows nothing of cells: the renderer gives it the hashes and the cost
// of drawing a row over what a row shows.
//
// The sequences are those of ECMA-48 (CSI ... r, S, T, L, M, K, X, b, and
// the index and reverse index the entry gives), each used only where the
// terminal's terminfo entry names it in that form.
#pragma once

// Private to the textmodes library: its own build defines TEXTMODES_BUILDING_LIBRARY.
#ifndef TEXTMODES_BUILDING_LIBRARY
#error "platform/terminal/private/rowmoves.h is private to the textmodes library; include the public headers instead"
#endif

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "terminfo.h"

namespace pf::internal {

// What a terminal can do to whole rows and to runs of cells.
struct RowCaps {
    bool cursor = false;           // cup: CSI y;x H (without it, none of the rest is used)
    bool column = false;           // hpa: CSI x G, the column alone
    bool bce = false;              // bce: erasing and scrolling fill in the current background, else the default
    bool eraseLine = false;        // el: CSI K, erase to the end of the line
    bool eraseChars = false;       // ech: CSI n X, erase n characters from the cursor
    bool region = false;           // csr: CSI t;b r, the scroll region (the cursor goes home)
    std::string index;             // ind: scrolls the region up at its bottom row ("\n" or ESC D; empty: none)
    std::string reverseIndex;      // ri: scrolls it down at its top row (ESC M; empty: none)
    bool scrollUp = false;         // indn: CSI n S
    bool scrollDown = false;       // rin: CSI n T
    bool insertLine = false;       // il1: CSI L
    bool deleteLine = false;       // dl1: CSI M
    bool insertLines = false;      // il: CSI n L
    bool deleteLines = false;      // dl: CSI n M
    bool repeat = false;           // rep: the last character, then CSI n b for n more

    bool scrolls() const {
        return cursor &&
               (!index.empty() || !reverseIndex.empty() || scrollUp || scrollDown || insertLine || insertLines);
    }
};

// The caps of an entry, from its strings by terminfo name (bce given apart,
// as a boolean): a capability counts only in the form the renderer sends.
// `lookup` returns the string of a name, empty where the entry has none.
RowCaps rowCapsFrom(bool bce, const std::function<std::string_view(std::string_view name)>& lookup);
RowCaps rowCapsFrom(const TermStrings& entry);

// The caps of the console's terminal: TERM's entry, read once.
const RowCaps& consoleRowCaps();

// The rows top..bottom (0-based, inclusive) of the terminal scrolled by
// `shift` rows: up (row top + shift comes to row top) when positive, down
// when negative. The rows that come in are blank, in the fill the
// terminal uses (the current background where it has bce).
struct RowShift {
    int top = 0, bottom = 0, shift = 0;
    friend bool operator==(const RowShift&, const RowShift&) = default;
};

// The cost in bytes of drawing the new screen's row `row` over a row of the
// terminal: the row `source` of what it showed before, or a blank row in the
// fill when `source` is -1. Zero where they are the same.
using RowCost = std::function<int(int row, int source)>;

// The scrolls, in the order to send them, that bring the rows of `shown`
// (one hash per row of what the terminal shows) to where `wanted` has them,
// each one only where it saves more bytes than it costs (its sequences
// included), on a terminal of `terminalRows` rows of which the two spans
// are the top. `blank` is the hash of a blank row in the fill.
std::vector<RowShift> planRowShifts(std::span<const std::uint64_t> shown, std::span<const std::uint64_t> wanted,
                                    std::uint64_t blank, const RowCost& cost, const RowCaps& caps,
                                    int terminalRows);

// The fewest bytes of the terminal's sequences for one scroll (empty where
// it has none that does it). Afterwards the cursor is at *x, *y (1-based),
// or -1 there where its place is not known; the scroll region is the whole
// terminal again.
std::string rowShiftBytes(const RowShift& move, const RowCaps& caps, int terminalRows, int* x = nullptr,
                          int* y = nullptr);

// The same scroll done to a record of rows (`width` items a row), the rows
// that come in set to `blank`: what the renderer does to what it knows the
// terminal shows.
template <class T>
void applyRowShift(std::vector<T>& rows, std::size_t width, const RowShift& move, const T& blank) {
    const auto at = [&](int row) { return rows.begin() + static_cast<std::ptrdiff_t>(row * width); };
    const int n = move.shift > 0 ? move.shift : -move.shift;
    if (n == 0 || move.top > move.bottom) return;
    if (n > move.bottom - move.top) {
        std::fill(at(move.top), at(move.bottom + 1), blank);
    } else if (move.shift > 0) {
        std::move(at(move.top + n), at(move.bottom + 1), at(move.top));
        std::fill(at(move.bottom + 1 - n), at(move.bottom + 1), blank);
    } else {
        std::move_backward(at(move.top), at(move.bottom + 1 - n), at(move.bottom + 1));
        std::fill(at(move.top), at(move.top + n), blank);
    }
}

// Erasing and repeating within a row. The cursor stays where it is after
// an erase; after a repeat it is past the last copy, as after writing them.
inline constexpr std::string_view kEraseToEnd = "\x1b[K";
void appendEraseChars(std::string& out, int count);    // CSI n X
void appendRepeat(std::string& out, int more);         // CSI n b: n more copies of the last character

// The digits of a number, for the cost of a sequence that holds it.
int decimalDigits(int n);

}  // namespace pf::internal
