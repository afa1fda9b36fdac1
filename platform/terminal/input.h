// Input for new programs (namespace tmx): one read for keys with their
// typed text, pastes, mouse reports and changes of the terminal's size.
//
// A key carries the typed text as UTF-8 (a whole character, or a whole
// cluster where the terminal sends one in one read) beside the classic code
// as conReadKeyWord gives it ('?' for a character code page 437 lacks). A
// paste (bracketed paste) is one event with its whole text, its line ends
// as LF, never keys. The classic reads (console.h, events.h) keep their rules.
#pragma once

#include <cstdint>
#include <string>

#include <textmodes/platform/runtime/export.h>
#include <textmodes/platform/terminal/canvas.h>

namespace tmx {

enum class EventKind : std::uint8_t { None, Key, Paste, Mouse, Resize };

struct Mouse {
    enum class Button : std::uint8_t { Left, Middle, Right, WheelUp, WheelDown, None };
    Button button = Button::None;
    int row = 0, col = 0;          // from 1
    bool press = true;             // false: released
    bool shift = false, alt = false, ctrl = false;
    bool motion = false;
    bool doubleClick = false;      // a second press of the same button on the same cell soon after the first
};

struct Event {
    EventKind kind = EventKind::None;
    std::uint16_t key = 0;         // Key: the classic code (keys.h)
    std::string text;              // Key: the typed text, UTF-8 (empty for a key with none); Paste: the pasted text
    Mouse mouse;                   // Mouse
    Size size;                     // Resize: the terminal's new size
};

// The next event, waiting at most timeoutMs (negative: until one comes);
// kind None when the limit passed first. Mouse reports come while they are
// on (mouseEvents). A resize is told once per new size; the screen has taken
// that size already.
TEXTMODES_API Event readEvent(int timeoutMs = -1);

// Whether an event waits, without taking it.
TEXTMODES_API bool eventWaiting();

// Mouse reports on or off (off again on every way out).
TEXTMODES_API void mouseEvents(bool on);

// Puts an event back to be read first (a pending paste, say).
TEXTMODES_API void pushEvent(const Event& event);

}  // namespace tmx
