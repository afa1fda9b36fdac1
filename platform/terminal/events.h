// Events: a key with a time limit, whether a key waits, and one read for
// keys, mouse reports and changes of the terminal's size; a screen that can
// follow the terminal's size; and Ctrl-C as a key for programs that handle it.
//
// These stand beside the classic reads (console.h), which keep their rules.
// A time limit is in milliseconds: 0 only takes what is waiting, a negative
// limit waits as long as it takes (as the classic reads do). The wait is the
// console's own poll of the terminal: no thread, no busy loop. A stop and
// continue or a resize during it draws the screen again and the wait goes
// on to its limit; a signal that ends the program ends it as it does any
// read. At the end of input these reads give what the classic key read
// gives: Ctrl-Break (3) once, then the program ends with exit code 0.
#pragma once

#include <cstdint>

#include <textmodes/platform/runtime/export.h>
#include <textmodes/platform/terminal/keys.h>

namespace pf {

// No key: the time limit passed. No key has the code 0.
inline constexpr std::uint16_t kKeyNone = 0;

// Whether a key or a mouse report waits (or the start of one: a lone Esc, a
// part of a UTF-8 character), without taking it and without waiting for one;
// bytes that make no key are dropped as a read would drop them. True at the
// end of input, where a read gives Ctrl-Break at once.
TEXTMODES_API bool conKeyPressed();

// A key as conReadKeyWord gives it, waiting at most timeoutMs; kKeyNone when
// the limit passed first.
TEXTMODES_API std::uint16_t conReadKeyFor(int timeoutMs);

enum class EventKind : std::uint8_t { None, Key, Mouse, Resize };

struct Event {
    EventKind kind;
    std::uint16_t key;    // Key: as conReadKeyWord gives it
    MouseReport mouse;    // Mouse: while the screen kit has mouse reports on (screen.h)
    int columns, rows;    // Resize: the terminal's new size, at most 255 by 255
};

// The next key, mouse report or change of the terminal's size, waiting at
// most timeoutMs; kind None when the limit passed first. A resize is told
// once for each size the terminal takes that differs from the last one told
// (the first read compares with the screen's size, screen.h); the screen
// draws itself again at once, following the terminal when screenFollows is on.
TEXTMODES_API Event conReadEventFor(int timeoutMs);

// Off by default: the screen keeps the size it started with, shown cut or
// with a margin on a terminal of another size. On: at every event read the
// screen takes the terminal's size (at most 255 by 255). Cells inside the old
// size keep what they hold; new ones start blank in the text attribute (the
// current window's). Windows keep their coordinates and are cut at the
// screen's edges; nothing is drawn or read outside the cells; the cursor
// is kept on the screen. A program redraws what it wants on a Resize event.
TEXTMODES_API void screenFollows(bool on);

// Off by default: Ctrl-C typed in a line read breaks the program off (exit
// code 130) and it ends a pause (conWaitKey) that way too. On: Ctrl-C is the
// key 3 (0x2E03) there as well, as it is in every key read: the classic line
// read takes no character for it, a pause ends as for any key, the editing
// line (editline.h) ends with EditEnd::CtrlC. Turning it on puts the terminal
// in raw mode at once, so a Ctrl-C typed before the next read waits as a key.
TEXTMODES_API void conCtrlCKey(bool on);

}  // namespace pf
