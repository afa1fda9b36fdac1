// What every way out of the program undoes, set up in advance.
//
// Each action is a record in a fixed table holding plain bytes (a path, a
// mode, bytes to write, a terminal's saved modes), so that a signal handler
// carries it out with async-signal-safe calls only: unlink, chmod, write and
// tcsetattr. The actions run newest first, by the order they were registered
// in (not by their place in the table), on every way out: the normal end,
// halt, the fatal run-time error, an exception that leaves main
// (std::terminate), and every signal whose default action ends the program
// (SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGUSR1, SIGSEGV, SIGABRT and the rest,
// the real-time signals included), after which the signal's own default
// action ends it. The terminal actions also run when the program is stopped
// (SIGTSTP), and their "resume" side, oldest first, when it continues.
//
// Changing the table blocks those signals for the moment it takes, so a
// handler never sees half a record. A full table is a loud failure: a message
// on standard error and an abnormal end, never a silently forgotten action.
#pragma once

#include <string_view>

#include <textmodes/platform/runtime/export.h>

struct termios;

namespace pf {

using CleanupSlot = int;  // a record of the table; -1 is none

inline constexpr int kCleanupSlots = 32;
inline constexpr int kCleanupPathMax = 4096;  // bytes of a path, its terminating zero included
inline constexpr int kCleanupBytesMax = 256;  // bytes written by one terminal action

// A file the program made: removed on every way out until cleanupForget.
TEXTMODES_API CleanupSlot cleanupRemoveFile(std::string_view path);

// A file the program made and has open on `fd`: removed on every way out
// until cleanupForget, but only while `path` still leads to that very file
// (the same device and inode), so that a file another program has put at the
// name since is left alone.
TEXTMODES_API CleanupSlot cleanupRemoveMadeFile(std::string_view path, int fd);

// A file's permission bits, put back on every way out until cleanupForget.
TEXTMODES_API CleanupSlot cleanupRestoreMode(std::string_view path, unsigned mode);

// Bytes that give a terminal back (written to fd on every way out and when
// the program stops), and the bytes that take it over again when it
// continues after a stop. Either may be empty.
TEXTMODES_API CleanupSlot cleanupTerminalBytes(int fd, std::string_view giveBack, std::string_view resume);
TEXTMODES_API void cleanupSetTerminalBytes(CleanupSlot slot, std::string_view giveBack, std::string_view resume);

// A terminal's modes: `saved` put back on every way out and when the program
// stops, `active` set again when it continues.
TEXTMODES_API CleanupSlot cleanupTerminalModes(int fd, const termios& saved, const termios& active);

// Forgets an action without carrying it out (the file is kept, the mode was
// put back, the terminal was given back by the normal path).
TEXTMODES_API void cleanupForget(CleanupSlot slot);
[[deprecated("use pf::cleanupForget")]] inline void cleanupDone(CleanupSlot slot) { cleanupForget(slot); }

// Carries out one action now and forgets it.
TEXTMODES_API void cleanupRunNow(CleanupSlot slot);

// Whether the program was continued after a stop since the last call (the
// call clears it): whoever owns the screen then draws it again.
TEXTMODES_API bool cleanupContinued();

}  // namespace pf
