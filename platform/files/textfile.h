// Text files with the reference run time's semantics.
//
// A file is bound to a name with Assign, then opened with Reset (reading) or
// Rewrite (create or replace). Every operation reports failure through the
// pending I/O result (ioresult.h); while a result is pending it does nothing.
// Lines end with LF; when reading, a CR just before the LF belongs to the line
// end, so files written with CR LF read the same.
//
// Files opened by name are read and written byte for byte. The empty name
// stands for standard output (Rewrite) or standard input (Reset); text written
// there, and to the printer when it is a terminal, is code page 437 turned into
// UTF-8 on the way out.
#pragma once

#include <cstddef>
#include <cstdint>
#include <textmodes/platform/runtime/callsite.h>
#include <string>
#include <string_view>

#include <textmodes/platform/text/types.h>
#include <textmodes/platform/runtime/export.h>

namespace pf {

struct TEXTMODES_API TextFile {
    enum class Mode : unsigned char { Closed, Input, Output };

    TextFile();
    ~TextFile();  // flushes and closes an open file
    TextFile(const TextFile&) = delete;
    TextFile& operator=(const TextFile&) = delete;

    Mode mode = Mode::Closed;
    int fd = -1;
    bool utf8 = false;       // translate code page 437 to UTF-8 when writing (to a terminal: its locale's set)
    bool standard = false;   // bound to standard input or output
    bool flushEachWrite = false;  // a terminal sees every write at once
    std::string name;

    static constexpr std::size_t kBufSize = 16384;
    char buf[kBufSize];
    std::size_t pos = 0;  // input: next byte; output: bytes buffered
    std::size_t end = 0;  // input: bytes in the buffer
    bool eofSeen = false;
    int deferredError = 0;  // a write error met while flushing for someone else, reported at the next use
    int cleanupSlot = -1;   // the removal of a file the program made (platform/runtime/cleanup.h), or -1
    std::uint64_t madeDevice = 0;  // the file the program made (device and inode, 0 when none): its
    std::uint64_t madeInode = 0;   // name is removed only while it still leads to that file
    bool printer = false;   // bound to the printer device
    bool printerGiven = false;  // the printer's path is the user's own setting, used as it stands
    bool replacePending = false;  // the printer's old contents go when the first text goes out

    TextFile* prev = nullptr;  // every TextFile, for the flush at exit
    TextFile* next = nullptr;
};

TEXTMODES_API void Assign(TextFile& f, std::string_view name);
TEXTMODES_API void AssignStdOut(TextFile& f);   // standard output, handle 1

// The report output of a demonstration program: standard output bound and
// opened for writing. When it cannot be opened, "Can't open console device."
// goes to the console and the program ends with exit code 1.
TEXTMODES_API void openReportOutput(TextFile& f);
// The printer device "LPT1" (see os.h). Rewrite opens it (and reports its
// errors) at once, but an existing file there keeps its contents until the
// first text goes out to it; a file that Rewrite made is removed on every way
// out until then. A path the user gave in LPT1 is used as it stands (a device,
// or a link the user chose); at the default name, a link is refused (error
// 5), never followed. A plain file with no write bit for anyone is read-only
// for every user, root included (error 5).
TEXTMODES_API void AssignPrinter(TextFile& f);

// Opens for reading; a folder is error 5, at the open.
TEXTMODES_API void Reset(TextFile& f, CallSite where = CallSite::current());
TEXTMODES_API void Rewrite(TextFile& f, CallSite where = CallSite::current());
// Creates a new file for writing, private to the user (0600), that must not
// exist yet in any form: whatever stands at the name (a file, a folder, a
// link, even a dangling one) is error 5 and is left alone. The file is
// removed on every way out until Erase removes it or KeepFile keeps it.
// Erase removes it only while its name still leads to it: nothing is removed
// (and that is no error) when another program has put a file of its own
// there, or taken it away.
TEXTMODES_API void RewriteNew(TextFile& f, CallSite where = CallSite::current());
// A file made by RewriteNew stays after the program ends.
TEXTMODES_API void KeepFile(TextFile& f);
TEXTMODES_API void Close(TextFile& f, CallSite where = CallSite::current());
TEXTMODES_API void Erase(TextFile& f, CallSite where = CallSite::current());  // the file must be closed
TEXTMODES_API void Flush(TextFile& f, CallSite where = CallSite::current());

// Up to 255 characters of the current line, stopping before its end.
TEXTMODES_API ShortString ReadStr(TextFile& f, CallSite where = CallSite::current());
// The same for up to `most` characters into `to`: how many were read. As
// many ReadStr calls in a row read, but in one step.
TEXTMODES_API std::size_t ReadChars(TextFile& f, char* to, std::size_t most, CallSite where = CallSite::current());
// Skips the rest of the current line and its end.
TEXTMODES_API void ReadLn(TextFile& f, CallSite where = CallSite::current());
// At the end of a line (the end of the file counts as one).
TEXTMODES_API bool Eoln(TextFile& f, CallSite where = CallSite::current());
TEXTMODES_API bool Eof(TextFile& f, CallSite where = CallSite::current());

TEXTMODES_API void Write(TextFile& f, std::string_view text, CallSite where = CallSite::current());
TEXTMODES_API void WriteLn(TextFile& f, std::string_view text = {}, CallSite where = CallSite::current());
template <std::size_t N>
void Write(TextFile& f, const PString<N>& text, CallSite where = CallSite::current()) { Write(f, text.view(), where); }
template <std::size_t N>
void WriteLn(TextFile& f, const PString<N>& text, CallSite where = CallSite::current()) { WriteLn(f, text.view(), where); }

}  // namespace pf
