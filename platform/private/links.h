// Links between the platform's own parts; not for modules or programs.
#pragma once

// Private to the textmodes library: its own build defines TEXTMODES_BUILDING_LIBRARY.
#ifndef TEXTMODES_BUILDING_LIBRARY
#error "platform/private/links.h is private to the textmodes library; include the public headers instead"
#endif

#include <signal.h>

#include <cstdint>
#include <cerrno>
#include <string>
#include <string_view>

#include <textmodes/platform/runtime/callsite.h>

struct termios;

namespace pf::internal {

// Whether an open with O_NOFOLLOW failed because the name is a symbolic link:
// ELOOP on Linux and macOS, EMLINK on FreeBSD.
inline bool refusedAsLink(int error) {
#if defined(__FreeBSD__) || defined(__DragonFly__)
    return error == ELOOP || error == EMLINK;
#else
    return error == ELOOP;
#endif
}

// runtime.cpp: the library is single-threaded. Once pf::startUp has run, a
// call from any other thread than the one that ran it is a misuse: the
// program ends with the message "textmodes: <what> was called from a thread
// other than the one that called pf::startUp ..." (pf::misuseError). The test
// is two loads of flags, cheap enough for the heap's every request (bench/threads.cpp).
extern bool startedUp;
extern thread_local bool onStartThread;  // set on the thread that ran pf::startUp
[[noreturn]] void wrongThread(const char* what);
inline void requireStartThread(const char* what) {
    if (startedUp && !onStartThread) [[unlikely]]
        wrongThread(what);
}
// runtime.cpp: what needs the handlers pf::startUp installs (the terminal
// given back on every way out) ends the program with "textmodes: <what> was
// used before pf::startUp; call pf::startUp(argc, argv) first in main"
// when it has not run.
void requireStartUp(const char* what);

// heap.cpp: the heap's requests as pf::heapAlloc and pf::heapFreeRaw make
// them, after the thread test (and here without it, for the benchmark that
// measures the test's cost).
void* heapTake(std::uint32_t size);
void heapGive(void* block, pf::CallSite where);

void flushTextFiles();                 // textfile.cpp: every open output file
void setArguments(int argc, char** argv);  // os.cpp: the program's arguments

// Whether the last byte written to handle 1 ended a line (textfile.cpp and
// console.cpp keep it), so that the fatal error report starts a line of its own.
void noteHandle1Write(std::string_view bytes);
bool handle1AtLineStart();

// cleanup.cpp: the table's actions on the ways out, for the run time's
// handlers; all three are async-signal-safe.
void cleanupRunAll();   // every way out: all actions, the table emptied
void cleanupStop();     // a stop: the terminals given back, the records kept
void cleanupResume();   // continued: the terminals taken over again

// cleanup.cpp: the signals that run the exit table held for the lifetime of
// one (nested ones are fine). A state that the table undoes (raw mode, the
// alternate screen, mouse reports, a hidden cursor, any terminal mode) is
// recorded and entered inside one: its undoing goes in the table first, then
// the state is entered, then the signals are let through, so that no way out
// finds the state entered but not recorded. SIGTTIN and SIGTTOU stay
// deliverable: a program in the background stops before it changes its
// terminal.
class SignalsHeld {
public:
    SignalsHeld();
    ~SignalsHeld();
    SignalsHeld(const SignalsHeld&) = delete;
    SignalsHeld& operator=(const SignalsHeld&) = delete;

private:
    sigset_t old_;
};

// cleanup.cpp: terminal modes recorded then entered, as above: `saved` in the
// table to be put back, then `active` set on fd. The record's slot, or -1
// (nothing recorded, nothing changed) when the terminal refused the modes.
int enterTerminalModes(int fd, const termios& saved, const termios& active);

// runtime.cpp: whether the terminal's size changed (SIGWINCH) since the last
// call; the call clears it.
bool takeResized();
// runtime.cpp: how many changes of the terminal's size (SIGWINCH) came so far,
// for a wait that must end at the next one.
int resizeCount();

// console.cpp: the terminal's own screen was cleared, so its last line is no
// longer open.
void consoleMarkLineStart();

// console.cpp: handle 1 ended a write at a line start or not; where handle 1
// is the console's terminal too, that is the state of the terminal's last line.
void consoleNoteHandle1(bool atLineStart);

// runtime.cpp: whether standard output was closed when the program started
// (handles 0 to 2 are then held open on /dev/null, so that no file of the
// program's own takes them; a closed standard output still cannot be opened).
bool standardOutputClosed();

// console.cpp: code page 437 text as a terminal is sent it in the user's
// locale (UTF-8, or the locale's own bytes with the terminal's line drawing),
// for a text file that is written to a terminal.
std::string terminalText(std::string_view cp437);

// console.cpp: the descriptor the console writes to.
int consoleOutput();
// For the screen kit and its renderer: the console terminal's size (false
// without a terminal, or when it tells none), and bytes written to it
// unchanged (escape sequences).
bool conSize(int& columns, int& rows);
void conWriteRaw(std::string_view bytes);

}  // namespace pf::internal

// newfile.cpp: files the program makes, never through a link at their name.
// Each registers the new file's removal on every way out (platform/runtime/cleanup.h)
// in `slot`, with signals held so that no way out misses it, and returns a
// descriptor, or -1 with errno set. The removal, on a way out or by
// removeMade, takes the name only while it still leads to the file made.
namespace pf::internal {

// What the program made at a name: the removal registered for it (-1: none)
// and which file it is (device and inode; both 0 when it made none), as the
// fields of a ByteFile or TextFile.
struct MadeAt {
    int& slot;
    std::uint64_t& device;
    std::uint64_t& inode;
};

// A new file of permission bits 0600 that must not exist yet in any form (a
// dangling link counts as existing), opened with `access` (O_WRONLY or O_RDWR).
int createNew(const char* path, int access, MadeAt made);

// A new private file (0600) in the folder of `name`, open for reading and
// writing, for a file that is to take `name` when it is finished. Nameless
// (O_TMPFILE), so nothing is left of it on any way out, SIGKILL included, and
// no removal is registered; where the file system makes no nameless files, a
// named one whose name is stored in `tempName` and registered for removal.
int createBeside(const std::string& name, std::string& tempName, MadeAt made);

// An existing file opened for writing as it stands (slot -1), or, when
// nothing is there, a new one made with the usual permission bits. Unless
// `followLink`, a symbolic link at the name is refused (EACCES); a plain file
// with no write bit for anyone is refused (EACCES) for every user, root too.
int openOrCreate(const char* path, bool followLink, MadeAt made);

// Gives the finished file `fd` made by createBeside the name `name`,
// replacing whatever stood there as a name (a link is replaced, never
// followed): a nameless file is linked at `name` itself where nothing stands
// there, else first under a private name beside it (registered for removal)
// and that name renamed over `name`. The removal
// moves with it to `name` when `keepRemoval`, and is released otherwise;
// signals wait for the moment it takes, so no way out leaves either name
// behind. False (errno set) when it failed; a private name made by then stays
// in `tempName`, registered for removal.
bool giveName(int fd, std::string& tempName, const std::string& name, MadeAt made, bool keepRemoval);

// Removes a file the program made at `path` and releases its removal slot,
// with signals held so no handler sees one without the other. When the name
// no longer leads to that file (another program put its own there, or took
// it away), nothing is removed. False (errno set) when the removal failed.
bool removeMade(const char* path, MadeAt made);

// Flushes the folder of `name` to the disk, so that a name just given lasts.
bool flushFolderOf(const std::string& name);

// Whether a finished copy and its folder are flushed to the disk when it
// takes its name (on; testing::setCopiesFlushed turns it off).
bool copiesFlushed();

}  // namespace pf::internal
