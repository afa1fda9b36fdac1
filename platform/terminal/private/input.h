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
#error "platform/terminal/private/input.h is private to the textmodes library; include the public headers instead"
#endif

#include <time.h>

#include <cstdint>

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
};

struct InputGot {
    enum class Kind { Key, Mouse, None, Signal, End } kind;
    std::uint16_t key;
    MouseReport mouse;
};

InputGot consoleInput(const InputWait& wait);

// The event read (events.cpp), also for the editing line: with `end`, the
// end of input is told (atEnd true, kind None) instead of given as Ctrl-Break.
Event nextEvent(int timeoutMs, bool end, bool& atEnd);

// Whether a key or a mouse report (or the start of one) waits, or the end of
// input has come: a read now would not wait.
bool consoleKeyWaiting();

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
