// The colour panel module: a framed panel of the 128 text attributes (16
// foregrounds on 8 backgrounds) from which the user picks one with the arrow
// keys, and the names of those attributes. No start-up step.
#pragma once

#include <cstdint>

#include <textmodes/platform/terminal/screen.h>
#include <textmodes/platform/text/types.h>
#include <textmodes/platform/runtime/export.h>

namespace textmodes {

// ---- The panel (panel.cpp) ----

// Results besides the attributes 0 to 127 picked with Enter.
inline constexpr std::uint8_t cpMakeWindowFailed = 240;
inline constexpr std::uint8_t cpDisplayWindowFailed = 241;
inline constexpr std::uint8_t cpHelp = 253;      // F1, alone or with Shift, Ctrl or Alt
inline constexpr std::uint8_t cpEscape = 254;
inline constexpr std::uint8_t cpInsert = 255;

// Orientation 0: 16 rows (foregrounds) by 8 columns (backgrounds), 26 by 18
// screen cells with the frame; 1: 8 rows (backgrounds) by 16 columns
// (foregrounds), 50 by 10. Row and Col place the frame's top-left corner
// (0 centres, too large a value puts the panel against the bottom or right
// edge). The cursor starts on the cell of Attr (the top-left cell for 128 to
// 255). ErasePanel removes the panel on return; otherwise it stays as plain
// screen content, with its cursor brackets unless EraseCursor. WrapCursor
// makes moves wrap at the grid's edges. While the panel runs, mouse reports
// are on: a left click on a cell moves the brackets there, a click on the
// cell under them is Enter, clicks off the cells do nothing. Header is centred in the top frame
// line. The frame-character set and the cursor shape are put back on every
// way out; the window and cursor place from before the call come back.
TEXTMODES_API std::uint8_t ColorPanel(std::uint8_t Row, std::uint8_t Col, std::uint8_t Attr, pf::FrameChars Frame,
                        std::uint8_t Orientation, bool ErasePanel, bool EraseCursor, bool WrapCursor,
                        ShortString Header);

// ---- Attribute names (attrnames.cpp) ----

// "YellowOnBlue" for 0x1E: the foreground's name, "On", the background's name;
// empty for 128 to 255 (blinking attributes have no name).
TEXTMODES_API ShortString Attr2Str(std::uint8_t Attr);

}  // namespace textmodes

// The classic names, global as well unless the program defines
// TEXTMODES_NO_GLOBAL_NAMES before its includes (then they are textmodes::).
#ifndef TEXTMODES_NO_GLOBAL_NAMES
using namespace textmodes;
#endif
