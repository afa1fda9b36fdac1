// The console's input for the event reads and the editing line (events.cpp,
// editline.cpp); private to the platform's terminal part.
//
// One read of the console with the choices the classic reads make fixed:
// how long it waits, whether mouse reports are given, whether a signal
// during the wait ends it (so the caller can look at the terminal's size),
// and whether the end of input is told instead of given as Ctrl-Break.
#pragma once

// Private to the textmodes library: its own build defines TEXTMODES_BUILDING_LIBRARY.
#ifndef TEXTMODES_BUILDING_LIBRARY
#error "platform/terminal/private/console_input.h is private to the textmodes library; include the public headers instead"
#endif

#include <time.h>

#include <cstdint>
#include <string>
#include <string_view>

#include <textmodes/platform/terminal/events.h>
#include <textmodes/platform/terminal/keys.h>

namespace pf::internal {

struct InputWait {
    int timeoutMs = -1;      // at most this long for the next key; negative: until one comes
    bool mouse = false;      // mouse reports are given, not dropped
    bool signals = false;    // a signal during the wait ends it (Got::Signal)
    int resizes = 0;         // with signals: the resize count (links.h) the caller has seen; a
                             // wait that starts after a later one ends at once
    bool end = false;        // the end of input is told (Got::End), not given as Ctrl-Break
    bool pastes = false;     // a paste is one Got::Paste with its text, never keys
    bool text = false;       // a key carries its typed text (UTF-8), and ESC with a letter or
                             // digit read together is that key with Alt
};

struct InputGot {
    enum class Kind { Key, Mouse, None, Signal, End, Paste } kind;
    std::uint16_t key;
    MouseReport mouse;
    std::string text;        // with InputWait::text a key's typed text; a paste's text
};

InputGot consoleInput(const InputWait& wait);

// A key read with its typed text (input.cpp): the key `d` decoded from the
// front of `pending`, its text as UTF-8 (empty for a key that types none),
// with the zero-width code points and joined characters after it that came
// in the same read (a whole cluster), and ESC with a letter or digit after it
// as that key with Alt. `consumed` bytes are taken from pending.
struct TypedKey {
    std::uint16_t code;
    std::string text;
    std::size_t consumed;
};
TypedKey typedKey(std::string_view pending, const KeyDecode& d);

// Adds a pasted key to a paste's text: a character as UTF-8, Tab, and a line
// end as one LF (CR LF, CR CR and a CR or LF alone each one line end;
// `afterCr` carries the CR across calls); other control codes and keys
// without a character are dropped.
void addPasted(std::string& text, bool& afterCr, std::string_view bytes, std::uint16_t code);

// The UTF-8 text of a character typed as `bytes` (one character: the
// locale's byte in a single-byte set, else UTF-8; U+FFFD for a broken piece).
std::string typedCharacter(std::string_view bytes);

// The event read (events.cpp), also for the editing line: with `end`, the
// end of input is told (atEnd true, kind None) instead of given as Ctrl-Break.
Event nextEvent(int timeoutMs, bool end, bool& atEnd);

// Whether a key or a mouse report (or the start of one) waits, or the end of
// input has come: a read now would not wait.
// With `pastes`, the start of a paste counts as waiting and is left in place.
bool consoleKeyWaiting(bool pastes = false);

// A line read ended at this key (CR or LF): a LF right after a CR is part of
// that line end, as in the classic line read (and inside a paste a CR too).
void consoleLineEnded(std::uint8_t c);

// Whether the program made Ctrl-C a key (events.h).
bool consoleCtrlCIsKey();
void consoleSetCtrlCIsKey(bool on);

// A time limit counted from its first use: the milliseconds left (rounded
// up, never below 0), or -1 for none. Nothing is asked of the clock until
// something must wait.
class Deadline {
public:
    explicit Deadline(int limitMs) : limit_(limitMs) {}
    int left() {
        if (limit_ < 0) return -1;
        timespec now;
        clock_gettime(CLOCK_MONOTONIC, &now);
        long long nowNs = now.tv_sec * 1000000000LL + now.tv_nsec;
        if (!started_) {
            started_ = true;
            endNs_ = nowNs + limit_ * 1000000LL;
        }
        long long left = endNs_ - nowNs;
        return left <= 0 ? 0 : static_cast<int>((left + 999999) / 1000000);
    }

private:
    int limit_;
    bool started_ = false;
    long long endNs_ = 0;
};

}  // namespace pf::internal
