// The console device: the controlling terminal where there is one (so what is
// written there is not redirected with standard output), else standard input
// and output.
//
// Text is code page 437 and reaches the terminal as UTF-8; control codes pass
// as themselves (7 rings the bell). Keys typed in UTF-8 come in as their code
// page 437 codes. The first key or line read puts the terminal in raw mode for
// the rest of the run; it is put back on every way out (normal end, halt, fatal
// error, Ctrl-C, SIGTERM, SIGHUP), and given back while the program is
// stopped (SIGTSTP). Raw mode needs pf::startUp first, and every read comes
// from the thread that called it (runtime.h): both are checked. A line read on a terminal ends at CR or LF, a LF right
// after a CR being part of the same line end; a redirected line ends at LF.
// When the terminal's last line is left open at a way out, a line end is
// written first, so the shell's prompt starts a line of its own.
//
// End of input: a key read gives Ctrl-Break (3) once; the read after that, and
// a line read at the end of input, end the program cleanly with exit code 0.
// Ctrl-C typed during a line read breaks the program off: "^C" is echoed and
// the program ends with exit code 130. During a key read it is the key 3.
#pragma once

#include <cstdint>
#include <textmodes/platform/runtime/callsite.h>
#include <string_view>

#include <textmodes/platform/terminal/keys.h>
#include <textmodes/platform/text/types.h>
#include <textmodes/platform/runtime/export.h>

namespace pf {

TEXTMODES_API void conWrite(std::string_view cp437);
TEXTMODES_API void conWriteLn(std::string_view cp437 = {});
template <std::size_t N>
void conWrite(const PString<N>& s) { conWrite(s.view()); }
template <std::size_t N>
void conWriteLn(const PString<N>& s) { conWriteLn(s.view()); }

// A key as the reference run time's ReadKey gave it: a character, or for a key
// without one, 0 and then its scan code at the next call.
TEXTMODES_API char conReadKey();

// A key as a 16-bit code, scan code high and character low (keys.h).
TEXTMODES_API std::uint16_t conReadKeyWord();

// A key (true, in key) or a mouse report (false, in mouse); reports come only
// while the screen kit has them on (screen.h), and other reads drop them.
TEXTMODES_API bool conReadEvent(std::uint16_t& key, MouseReport& mouse);

// Waits for one key and discards it, as the programs' pauses do; Ctrl-C (the
// PC's Ctrl-Break) breaks the program off as in a line read.
TEXTMODES_API void conWaitKey();

// A line typed by the user, echoed, with Backspace editing; at most 255 characters.
TEXTMODES_API ShortString conReadLine();

// Reads a line and takes one decimal integer from it (blanks around it allowed).
// Anything else, or a number outside 32 bits, is the fatal run-time error 106.
TEXTMODES_API std::int32_t conReadInt(pf::CallSite where = pf::CallSite::current());

// Whether a handle (0, 1, 2 or any open descriptor) is a terminal.
TEXTMODES_API bool isConsole(int handle);

// Whether the console is a terminal (the controlling one, where there is one):
// the screen kit draws only there, and a program may choose its output by it.
TEXTMODES_API bool conIsTerminal();

// Whether console text has been lost since the last call (a write that failed:
// the console is a full file or a hung-up terminal); the call clears it. A
// console write never stops the program by itself; a program that must treat
// lost text as an I/O error asks here.
TEXTMODES_API bool conOutputLost();

}  // namespace pf
