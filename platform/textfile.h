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
#include "platform/callsite.h"
#include <string>
#include <string_view>

#include "platform/types.h"

namespace pf {

struct TextFile {
    enum class Mode : unsigned char { Closed, Input, Output };

    TextFile();
    ~TextFile();  // flushes and closes an open file
    TextFile(const TextFile&) = delete;
    TextFile& operator=(const TextFile&) = delete;

    Mode mode = Mode::Closed;
    int fd = -1;
    bool utf8 = false;       // translate code page 437 to UTF-8 when writing
    bool standard = false;   // bound to standard input or output
    bool flushEachWrite = false;  // a terminal sees every write at once
    std::string name;

    static constexpr std::size_t kBufSize = 4096;
    char buf[kBufSize];
    std::size_t pos = 0;  // input: next byte; output: bytes buffered
    std::size_t end = 0;  // input: bytes in the buffer
    bool eofSeen = false;
    int deferredError = 0;  // a write error met while flushing for someone else, reported at the next use

    TextFile* prev = nullptr;  // every TextFile, for the flush at exit
    TextFile* next = nullptr;
};

using Here = pf::CallSite;

void Assign(TextFile& f, std::string_view name);
void AssignStdOut(TextFile& f);   // standard output, handle 1

// The report output of a demonstration program: standard output bound and
// opened for writing. When it cannot be opened, "Can't open console device."
// goes to the console and the program ends with exit code 1.
void openReportOutput(TextFile& f);
void AssignPrinter(TextFile& f);  // the printer device "LPT1" (see os.h)

void Reset(TextFile& f, Here where = Here::current());
void Rewrite(TextFile& f, Here where = Here::current());
void Close(TextFile& f, Here where = Here::current());
void Erase(TextFile& f, Here where = Here::current());  // the file must be closed
void Flush(TextFile& f, Here where = Here::current());

// Up to 255 characters of the current line, stopping before its end.
ShortString ReadStr(TextFile& f, Here where = Here::current());
// Skips the rest of the current line and its end.
void ReadLn(TextFile& f, Here where = Here::current());
// At the end of a line (the end of the file counts as one).
bool Eoln(TextFile& f, Here where = Here::current());
bool Eof(TextFile& f, Here where = Here::current());

void Write(TextFile& f, std::string_view text, Here where = Here::current());
void WriteLn(TextFile& f, std::string_view text = {}, Here where = Here::current());
template <std::size_t N>
void Write(TextFile& f, const PString<N>& text, Here where = Here::current()) { Write(f, text.view(), where); }
template <std::size_t N>
void WriteLn(TextFile& f, const PString<N>& text, Here where = Here::current()) { WriteLn(f, text.view(), where); }

}  // namespace pf
