// The console's terminal while the screen owns it: the renderer's drawing
// written there. Private to the terminal part.
#pragma once

// Private to the textmodes library: its own build defines TEXTMODES_BUILDING_LIBRARY.
#ifndef TEXTMODES_BUILDING_LIBRARY
#error "platform/terminal/private/takeover.h is private to the textmodes library; include the public headers instead"
#endif

#include <cstdint>
#include <span>

#include "renderer.h"

namespace pf::internal {

// Whether the console is a terminal, and its size when it can be had.
bool termSize(int& columns, int& rows);
bool termHasAlternateScreen();

// Takes the terminal over (pending output flushed first) and gives it back;
// it is also given back on every way out and while the program is stopped.
// The way back allocates nothing and cannot fail: its bytes are built when
// the terminal is taken over.
void termTakeOver(int columns, int rows);
void termRelease() noexcept;

// renderForget at the terminal's size now, and renderCells on the terminal.
void termForget();
void termPresent(std::span<const TextCell> cells, int columns, std::span<const std::uint8_t> dirty, int x, int y,
                 bool visible);

// The screen's new size: the next drawing clears the terminal and draws all.
void termResize(int columns, int rows);

// SGR mouse reports (clicks as ESC [ < b ; x ; y M and m) on or off.
void termMouse(bool on);

}  // namespace pf::internal
