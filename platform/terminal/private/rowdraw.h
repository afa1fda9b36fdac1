// The renderer's byte savings on its record and its cells: rows that moved
// scrolled into place, runs of blanks erased and runs of one character
// repeated; private to the platform, not for modules or programs.
//
// Each is used only where the terminal's entry names what it sends (the
// record's rowCaps) and where it is fewer bytes than drawing the cells; the
// record then holds what the terminal shows, as after drawing them.
#pragma once

// Private to the textmodes library: its own build defines TEXTMODES_BUILDING_LIBRARY.
#ifndef TEXTMODES_BUILDING_LIBRARY
#error "platform/terminal/private/rowdraw.h is private to the textmodes library; include the public headers instead"
#endif

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "cell.h"
#include "renderer.h"

namespace pf::internal {

// Scrolls the bands of rows the terminal shows that `cells` holds elsewhere
// (found by the rows' hashes) to where it holds them, when a row is marked
// in `dirty`; then `draw` holds a flag for each visible row: whether it
// differs from what the terminal shows now, scrolls done (left empty where
// that is not known: the rows marked dirty are to be compared). Called
// before every drawing, with no `dirty` for one that draws every row: the
// record keeps the rows' hashes from one drawing to the next.
void scrollMovedRows(Renderer& r, std::span<const TextCell> cells, std::span<const std::uint8_t> dirty,
                     std::vector<std::uint8_t>& draw, std::string& out);

// At a changed cell `col` of row `cy` (1-based; `cells` and `shown` the
// row's), the terminal's cursor on it: the run of that same cell erased
// (to the end of the line or for a count) or the character repeated, where
// that is fewer bytes than writing the run's cells that differ. Returns the
// column after the run (from 0), or 0 where it sent nothing.
int drawRun(Renderer& r, std::span<const TextCell> cells, TextCell* shown, int col, int cy, std::string& out);

// A move of the terminal's cursor to (x, y) in fewer bytes than a cursor
// position, where there is one: a carriage return, with a line feed to the
// next row, or the column alone. False where there is none (nothing sent).
bool shortMove(const Renderer& r, std::string& out, int x, int y);

// Whether writing the unchanged cells from..col-1 of row cy again, in their
// own styles, to reach the changed cell `col` is no more bytes than moving
// there; always, where the record has no terminal's caps.
bool writingOverPays(const Renderer& r, std::span<const TextCell> cells, int from, int col, int cy);

// A row's hash, and whether a row holds the same cells as another.
std::uint64_t rowHash(std::span<const TextCell> row);
bool sameRow(std::span<const TextCell> row, const TextCell* other);

}  // namespace pf::internal
