// Input for new programs (namespace tmx): one read for keys with their
// typed text, pastes, mouse reports and changes of the terminal's size.
//
// A key carries the typed text as UTF-8 (a whole character, or a whole
// cluster where the terminal sends one in one read: e with a combining
// accent, a flag, an emoji with its skin tone or a ZWJ sequence) beside the
// classic code as conReadKeyWord gives it (keys.h; '?' for a character code
// page 437 lacks, the code of the cluster's first character). A key that
// types nothing (the arrows, the F-keys, Enter, Tab, Backspace, Esc, the
// Ctrl and Alt keys) has an empty text; the keypad's keys in its
// application mode type their character. ESC with a letter, a digit, '-' or
// '=' right after it in the same read is that key with Alt (kKeyAltA ...,
// the PC's codes, keys.h). A broken piece of UTF-8 (a stray byte, an
// overlong form, a surrogate: the pieces of unicode.h) is the key '?' with
// the text U+FFFD.
//
// A paste (bracketed paste, which the first read turns on for the rest of
// the run) is one event with its whole text, never keys: its line ends as LF
// (CR LF, CR CR, a CR or a LF alone each one line end, as terminals send a
// pasted LF as CR), its tabs kept, its other control codes and any key
// sequence inside it dropped, so nothing in a paste is a command. An empty
// paste gives no event. The classic reads (console.h, events.h) keep their
// rules: a classic key read takes a paste's characters as keys.
//
// Mouse reports come while they are on (mouseEvents) and the screen is the
// kit's. A resize is told once for each size the terminal takes that differs
// from the last one told (at first the screen's), whatever its size; the
// screen has taken that size already.
//
// At the end of input the read gives what the classic key read gives:
// Ctrl-Break (key 3) once, then the program ends with exit code 0.
#pragma once

#include <cstdint>
#include <string>

#include <textmodes/platform/runtime/export.h>
#include <textmodes/platform/terminal/canvas.h>

namespace tmx {

enum class EventKind : std::uint8_t { None, Key, Paste, Mouse, Resize };

struct Mouse {
    // The wheel turned up or down is a press of its own button (no release follows).
    enum class Button : std::uint8_t { Left, Middle, Right, WheelUp, WheelDown, None };
    Button button = Button::None;  // None: a move with no button held
    int row = 0, col = 0;          // from 1
    bool press = true;             // false: released
    bool shift = false, alt = false, ctrl = false;
    bool motion = false;           // a move with the button held (where the terminal reports moves)
    bool doubleClick = false;      // a second press of the same button on the same cell within half a
                                   // second of the first (a third press starts again)
};

struct Event {
    EventKind kind = EventKind::None;
    std::uint16_t key = 0;         // Key: the classic code (keys.h)
    std::string text;              // Key: the typed text, UTF-8 (empty for a key with none); Paste: the pasted text
    Mouse mouse;                   // Mouse
    Size size;                     // Resize: the terminal's new size
};

// The next event, waiting at most timeoutMs (negative: until one comes);
// kind None when the limit passed first. A paste that has begun when the
// limit passes is kept and given whole by a later read. A stop and continue
// during the wait draws the screen again and the wait goes on.
TEXTMODES_API Event readEvent(int timeoutMs = -1);

// Whether an event waits (an event put back, a new size, a key, a mouse
// report or a paste, or the start of one), without taking it and without
// waiting; true at the end of input, where a read gives Ctrl-Break at once.
TEXTMODES_API bool eventWaiting();

// Mouse reports on or off (off again on every way out), from the time the
// screen is the kit's (the first drawing on it).
TEXTMODES_API void mouseEvents(bool on);

// Puts an event back to be read first (a pending paste, say); of several
// put back, the last one comes first.
TEXTMODES_API void pushEvent(const Event& event);

}  // namespace tmx
