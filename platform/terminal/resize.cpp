// The screen of cells taking a new size, for a screen that follows the
// terminal (events.h, canvas.h).
#include <algorithm>

#include <textmodes/platform/terminal/screen.h>
#include "private/surface.h"
#include "private/takeover.h"

namespace pf::internal {

void surfaceResize(int columns, int rows) {
    Surface& s = surface();
    if (columns == s.width && rows == s.height) return;
    std::vector<TextCell> old(static_cast<std::size_t>(columns) * rows, classicCell(' ', textAttr));
    old.swap(s.cells);
    const int oldWidth = s.width, keepRows = std::min(rows, s.height);
    s.width = columns;
    s.height = rows;
    s.dirty.assign(static_cast<std::size_t>(rows), 1);
    // What fits is kept; a wide character cut at the new right edge leaves a blank.
    const auto keep = static_cast<std::size_t>(std::min(columns, oldWidth));
    for (int y = 0; y < keepRows; ++y)
        surfacePlaceRun(s, 1, y + 1, std::span<const TextCell>(old.data() + static_cast<std::size_t>(y) * oldWidth, keep));
    s.x = std::clamp(s.x, 1, columns);
    s.y = std::clamp(s.y, 1, rows);
    if (s.owned) termResize(columns, rows);
}

}  // namespace pf::internal
