// The console's state and the key reading that its line readers build on;
// shared by the sources of the terminal part only.
#pragma once

// Private to the textmodes library: its own build defines TEXTMODES_BUILDING_LIBRARY.
#ifndef TEXTMODES_BUILDING_LIBRARY
#error "platform/terminal/private/console_state.h is private to the textmodes library; include the public headers instead"
#endif

#include <termios.h>

#include <cstdint>
#include <string>

#include <textmodes/platform/runtime/cleanup.h>
#include <textmodes/platform/terminal/keys.h>

namespace pf::console {

// Where the console's bytes come from: the terminal (raw mode, waits with
// poll), a redirected stream (read in blocks; lines end at LF), or a test's
// bytes, which take the terminal's path through the decoder and the line
// editor without a terminal's modes.
enum class Source { Terminal, Stream, Script };

struct Console {
    bool ready = false;
    bool terminal = false;      // the console is a terminal: in and out are its descriptor
    Source source = Source::Stream;
    int in = 0;
    int out = 1;
    bool raw = false;
    termios saved{};
    CleanupSlot modes = -1;     // the saved modes in the cleanup table while raw
    std::string pending;        // bytes read but not yet decoded
    std::size_t taken = 0;      // bytes at pending's front the line reader took, not yet cut off
    bool endOfInput = false;
    bool breakGiven = false;    // the one Ctrl-Break given at the end of input
    int extended = -1;          // scan code waiting for the next conReadKey
    bool afterCr = false;       // a line read ended with CR: a LF right after it is part of that line end
    bool afterPastedCr = false; // that CR lay in a paste: a CR right after it, still in the paste, is part of it too
    bool pasting = false;       // between the paste markers (bracketed paste)
    bool keyPasted = false;     // the last key nextKey gave lay in a paste
    bool pasteMode = false;     // bracketed paste is on (from the first line read on)
    std::string pasteText;      // the text of the paste being read as one (UTF-8, line ends as LF)
    bool pasteAfterCr = false;  // its last byte was a CR: a CR or LF right after it is the same line end
    CleanupSlot keyModes = -1;  // the keypad's transmit mode and bracketed paste, given back on every way out
    std::string lineText;       // what the terminal's last line shows as the console wrote it (code page 437)
    bool lost = false;          // a write failed since conOutputLost last asked
    bool lineOpen = false;      // the terminal's last line has text without a line end
    bool sharesHandle1 = false; // handle 1 writes on the same terminal
    CleanupSlot freshLine = -1; // the line end written on a signal's way out while a line is open
    bool ctrlCIsKey = false;    // Ctrl-C is a key in line reads and pauses too (events.h)
};

extern Console con;

// Reads more bytes into con.pending; waits at most timeoutMs (-1: until some
// come). False when nothing came (time out or end of input).
bool readMore(int timeoutMs);

// Cuts off the bytes the redirected line reader has taken (con.taken), which
// it leaves in place from one line to the next: one cut per block read, not
// one per line.
void settle();

// What every read does first: the console opened, raw mode entered where it
// is a terminal, output files flushed, the screen shown.
void beforeRead();

// The next key; a mouse report is given (true, in *mouse) only to a caller
// that asks for them, and dropped otherwise. At the end of input: Ctrl-Break
// once, then the end of the program.
std::uint16_t nextKey(MouseReport* mouse = nullptr, bool* isMouse = nullptr);

// Bracketed paste on for the rest of the run (a line read asks for it).
void enterPasteMode();

// Ctrl-C during a line read: "^C" echoed, the program ended with code 130.
[[noreturn]] void breakOff();

}  // namespace pf::console
