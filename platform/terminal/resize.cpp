// The screen of cells taking a new size, for a screen that follows the
// terminal (events.h).
#include <algorithm>

#include <textmodes/platform/terminal/screen.h>
#include "private/surface.h"
#include "private/takeover.h"

namespace pf::internal {

void surfaceResize(int columns, int rows) {
    Surface& s = surface();
    // An unchanged size leaves the cells, the dirty marks and the terminal alone.
    if (columns == s.width && rows == s.height) return;
    std::vector<Cell> cells(static_cast<std::size_t>(columns) * rows, Cell{' ', textAttr});
    const int keepColumns = std::min(columns, s.width), keepRows = std::min(rows, s.height);
    // Copied row by row, since the row length changes: from 80 to 100 columns, the second row
    // moves from index 80 to 100. The old width must stay in place until this is done.
    for (int y = 0; y < keepRows; ++y) {
        auto from = s.cells.begin() + static_cast<std::ptrdiff_t>(y) * s.width;
        std::copy(from, from + keepColumns, cells.begin() + static_cast<std::ptrdiff_t>(y) * columns);
    }
    s.cells.swap(cells);
    s.width = columns;
    s.height = rows;
    s.dirty.assign(static_cast<std::size_t>(rows), 1);
    // Needs a size of at least 1 by 1.
    s.x = std::clamp(s.x, 1, columns);
    s.y = std::clamp(s.y, 1, rows);
    if (s.owned) termResize(columns, rows);
}

}  // namespace pf::internal
