/*
 * Buffers text between callers and file descriptors, with one buffer in each TextFile whose mode
 * tells whether it holds input or output. For input, the bytes from pos up to end are still unread
 * and fill brings in more; for output, the bytes before pos wait for drain. Opening, closing,
 * reading and writing do nothing while an I/O result is pending, and leave their own failures
 * there. Every TextFile is on one linked list from construction to destruction, so that
 * flushTextFiles can reach the output still buffered.
 */
#include <textmodes/platform/files/textfile.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include <textmodes/platform/files/ioresult.h>
#include <textmodes/platform/private/links.h>
#include <textmodes/platform/runtime/cleanup.h>
#include <textmodes/platform/runtime/os.h>
#include <textmodes/platform/runtime/runtime.h>
#include <textmodes/platform/terminal/console.h>
#include <textmodes/platform/text/cp437.h>

namespace pf {
namespace {

TextFile* allFiles = nullptr;

void link(TextFile& f) {
    f.next = allFiles;
    if (allFiles) allFiles->prev = &f;
    allFiles = &f;
}

// The head moves only when f is the head, so a file that is not on the list changes nothing.
void unlink(TextFile& f) {
    if (f.prev) f.prev->next = f.next;
    else if (allFiles == &f) allFiles = f.next;
    if (f.next) f.next->prev = f.prev;
    f.prev = f.next = nullptr;
}

internal::MadeAt madeAt(TextFile& f) { return {f.cleanupSlot, f.madeDevice, f.madeInode}; }

// The printer's old contents go when the first text goes out to it.
void replaceNow(TextFile& f) {
    // Cleared first, so that the file is emptied once and later text is added to it.
    f.replacePending = false;
    struct stat st;
    if (::fstat(f.fd, &st) == 0 && S_ISREG(st.st_mode)) {
        int ignored = ::ftruncate(f.fd, 0);  // a failure shows in the writes that follow
        (void)ignored;
    }
    // With text on its way, a file made for the printer is to stay, so its removal on the ways out
    // is dropped.
    cleanupForget(f.cleanupSlot);
    f.cleanupSlot = -1;
}

// Writes the buffered output; true when all of it went out.
bool drain(TextFile& f, int& err) {
    // The test for pos > 0 leaves a printer file's old contents alone when it is opened and closed
    // without any text.
    if (f.replacePending && f.pos > 0) replaceNow(f);
    std::size_t done = 0;
    while (done < f.pos) {
        ssize_t n = ::write(f.fd, f.buf + done, f.pos - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // A write that takes no bytes would repeat this loop for ever, so it counts as a full
            // disk.
            err = n < 0 ? errno : ENOSPC;
            // The rest is dropped, so a later drain does not send it again: of 100 bytes with 60
            // written before the failure, 40 are lost.
            f.pos = 0;
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    // Must come before pos is reset, since the view covers the bytes just written.
    if (f.fd == 1) internal::noteHandle1Write({f.buf, f.pos});
    f.pos = 0;
    return true;
}

// drain only hands back its error, for callers that cannot raise one; this form makes it the
// pending I/O result.
bool drainOrFail(TextFile& f, CallSite where) {
    int err = 0;
    if (drain(f, err)) return true;
    ioFailErrno(err, true, where);
    return false;
}

// Input: makes sure at least one byte is buffered; false at the end of the file.
bool fill(TextFile& f, CallSite where) {
    if (f.pos < f.end) return true;
    // Once a read has given nothing, no further read is tried until the file is opened again, so a
    // terminal is not asked for more input after its end.
    if (f.eofSeen) return false;
    for (;;) {
        ssize_t n = ::read(f.fd, f.buf, TextFile::kBufSize);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            // False thus means either the end of the file or an error; callers tell them apart
            // with ioPending().
            ioFailErrno(errno, false, where);
            return false;
        }
        f.pos = 0;
        f.end = static_cast<std::size_t>(n);
        if (n == 0) f.eofSeen = true;
        return n > 0;
    }
}

// The byte after the buffered one at the read position, filling as needed.
// Keeps the current byte when the buffer must be refilled.
int peekSecond(TextFile& f, CallSite where) {
    // Needs a byte at pos, so fill must have returned true before.
    if (f.pos + 1 < f.end) return static_cast<unsigned char>(f.buf[f.pos + 1]);
    if (f.eofSeen) return -1;
    // With pos 9 and end 10, the byte at 9 moves to 0, and a read of 4 bytes leaves pos 0 and end
    // 5. Pointers into the buffer taken before this call no longer fit.
    char first = f.buf[f.pos];
    f.buf[0] = first;
    f.pos = 0;
    f.end = 1;
    for (;;) {
        ssize_t n = ::read(f.fd, f.buf + 1, TextFile::kBufSize - 1);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            ioFailErrno(errno, false, where);
            return -1;
        }
        if (n == 0) {
            // The byte kept at buf[0] can still be read, because fill looks at pos and end before
            // eofSeen.
            f.eofSeen = true;
            return -1;
        }
        f.end = 1 + static_cast<std::size_t>(n);
        return static_cast<unsigned char>(f.buf[1]);
    }
}

// At a line end: LF, or CR followed by LF.
bool atLineEnd(TextFile& f, CallSite where) {
    char c = f.buf[f.pos];
    if (c == '\n') return true;
    // A CR that is the last byte of the file is text, since peekSecond then gives -1.
    if (c == '\r') return peekSecond(f, where) == '\n';
    return false;
}

bool checkInput(TextFile& f, CallSite where) {
    if (ioPending()) return false;
    if (f.mode != TextFile::Mode::Input) {
        ioFail(104, where);
        return false;
    }
    return true;
}

bool checkOutput(TextFile& f, CallSite where) {
    if (ioPending()) return false;
    if (f.mode != TextFile::Mode::Output) {
        ioFail(f.mode == TextFile::Mode::Closed ? 103 : 105, where);
        return false;
    }
    // An error that flushTextFiles met is told here, once, and the operation that meets it is not
    // carried out.
    if (f.deferredError) {
        int err = f.deferredError;
        f.deferredError = 0;
        ioFailErrno(err, true, where);
        return false;
    }
    return true;
}

// Output still buffered is dropped here, so a caller that wants it written drains first. Handles 0
// and 1 belong to the whole process and stay open.
void closeFd(TextFile& f) {
    if (f.fd >= 0 && !f.standard) ::close(f.fd);
    f.fd = -1;
    f.replacePending = false;
    f.mode = TextFile::Mode::Closed;
    f.pos = f.end = 0;
    f.eofSeen = false;
    f.deferredError = 0;
}

}  // namespace

TextFile::TextFile() { link(*this); }

TextFile::~TextFile() {
    if (mode == Mode::Output) {
        // A write error at this point is not reported.
        int err = 0;
        drain(*this, err);
    }
    closeFd(*this);
    unlink(*this);
}

void internal::flushTextFiles() {
    for (TextFile* f = allFiles; f; f = f->next)
        if (f->mode == TextFile::Mode::Output && f->pos > 0) {
            int err = 0;
            // drain empties the buffer even when it fails, so a second pass skips this file, and
            // the first error stays until checkOutput or Close tells it.
            if (!drain(*f, err)) f->deferredError = err;
        }
}

void Assign(TextFile& f, std::string_view name) {
    if (f.mode != TextFile::Mode::Closed) closeFd(f);
    f.name.assign(name);
    // An empty name stands for standard input after Reset and standard output after Rewrite.
    f.standard = name.empty();
    f.utf8 = false;
    f.printer = false;
    f.printerGiven = false;
    f.cleanupSlot = -1;
    f.madeDevice = f.madeInode = 0;
}

void AssignStdOut(TextFile& f) { Assign(f, ""); }

void openReportOutput(TextFile& f) {
    AssignStdOut(f);
    // With checking off, a failed Rewrite leaves its error for ioResult() instead of stopping the
    // program before the message. A result pending from earlier ends up here too, as Rewrite then
    // does nothing.
    IoCheckOff unchecked;
    Rewrite(f);
    if (ioResult() != 0) {
        conWriteLn("Can't open console device.");
        halt(1);
    }
}

void AssignPrinter(TextFile& f) {
    Assign(f, printerPath());
    // Set after Assign, which clears these flags.
    f.printer = true;
    f.printerGiven = printerPathGiven();
}

void Reset(TextFile& f, CallSite where) {
    if (ioPending()) return;
    if (f.mode != TextFile::Mode::Closed) closeFd(f);
    if (f.standard) {
        f.fd = 0;
    } else {
        f.fd = ::open(f.name.c_str(), O_RDONLY | O_CLOEXEC);
        if (f.fd < 0) {
            ioFailOpen(errno, f.name.c_str(), false, where);
            return;
        }
        struct stat st;
        // Opening a folder for reading succeeds, and only the first read would fail, so it is
        // refused here.
        if (::fstat(f.fd, &st) == 0 && S_ISDIR(st.st_mode)) {
            ::close(f.fd);
            f.fd = -1;
            ioFail(5, where);  // a folder is no text file
            return;
        }
    }
    f.mode = TextFile::Mode::Input;
    f.pos = f.end = 0;
    f.eofSeen = false;
}

void Rewrite(TextFile& f, CallSite where) {
    if (ioPending()) return;
    if (f.mode != TextFile::Mode::Closed) {
        if (f.mode == TextFile::Mode::Output) {
            int err = 0;
            drain(f, err);
        }
        closeFd(f);
    }
    if (f.standard) {
        // F_GETFD fails when handle 1 is not open, which gives error 6 now rather than at the
        // first write.
        if (internal::standardOutputClosed() || ::fcntl(1, F_GETFD) < 0) {
            ioFail(6, where);
            return;
        }
        f.fd = 1;
    } else if (f.printer) {
        // Made when missing (and then removed on the ways out until printing
        // begins); an existing file is emptied only when the first text goes out.
        f.fd = internal::openOrCreate(f.name.c_str(), f.printerGiven, madeAt(f));
        if (f.fd < 0) {
            ioFailOpen(errno, f.name.c_str(), true, where);
            return;
        }
        // Set for a file just made as well: emptying it does nothing, but replaceNow must still
        // release its removal.
        f.replacePending = true;
    } else {
        f.fd = ::open(f.name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
        if (f.fd < 0) {
            ioFailOpen(errno, f.name.c_str(), true, where);
            return;
        }
    }
    // On a terminal each Write is drained at once, so that a prompt without a line end shows.
    f.flushEachWrite = ::isatty(f.fd) == 1;
    // Standard output gets UTF-8 even when it is redirected to a file; a named file that is no
    // terminal gets the bytes as they are.
    f.utf8 = f.standard || f.flushEachWrite;
    f.mode = TextFile::Mode::Output;
    f.pos = 0;
}

void RewriteNew(TextFile& f, CallSite where) {
    if (ioPending()) return;
    if (f.mode != TextFile::Mode::Closed) closeFd(f);
    if (f.standard) {
        Rewrite(f, where);
        return;
    }
    // Fails when anything stands at the name, a link included. The new file is removed on the ways
    // out unless KeepFile is called.
    f.fd = internal::createNew(f.name.c_str(), O_WRONLY, madeAt(f));
    if (f.fd < 0) {
        ioFailOpen(errno, f.name.c_str(), true, where);
        return;
    }
    f.flushEachWrite = false;
    f.utf8 = false;
    f.mode = TextFile::Mode::Output;
    f.pos = 0;
}

void KeepFile(TextFile& f) {
    // The device and inode stay noted, so a later Erase still removes only the file that was made.
    cleanupForget(f.cleanupSlot);
    f.cleanupSlot = -1;
}

void Close(TextFile& f, CallSite where) {
    if (ioPending()) return;
    if (f.mode == TextFile::Mode::Closed) {
        ioFail(103, where);
        return;
    }
    bool ok = true;
    if (f.mode == TextFile::Mode::Output) {
        // Nothing is buffered in this case: the failed drain emptied the buffer, and checkOutput
        // lets no text in before the error is told.
        if (f.deferredError) {
            ioFailErrno(f.deferredError, true, where);
            ok = false;
        } else {
            ok = drainOrFail(f, where);
        }
    }
    int fd = f.fd;
    bool standard = f.standard;
    f.fd = -1;
    closeFd(f);
    if (ok && fd >= 0 && !standard && ::close(fd) != 0) ioFailErrno(errno, true, where);
}

void Erase(TextFile& f, CallSite where) {
    if (ioPending()) return;
    if (f.mode != TextFile::Mode::Closed) {
        ioFail(5, where);  // an open file cannot be erased
        return;
    }
    // A file the program made goes through removeMade, which compares device and inode first and
    // releases the slot; any other is removed by its name alone.
    bool removed = f.cleanupSlot >= 0 || f.madeInode != 0 ? internal::removeMade(f.name.c_str(), madeAt(f))
                                                         : ::unlink(f.name.c_str()) == 0;
    if (!removed) ioFailErrno(errno, true, where);
}

void Flush(TextFile& f, CallSite where) {
    if (ioPending()) return;
    if (f.mode == TextFile::Mode::Input) return;
    if (!checkOutput(f, where)) return;
    drainOrFail(f, where);
}

std::size_t ReadChars(TextFile& f, char* to, std::size_t most, CallSite where) {
    if (!checkInput(f, where)) return 0;
    std::size_t n = 0;
    // Block by block: the bytes up to a LF, or up to a CR that may end the
    // line, go in one copy; such a CR is then looked at alone.
    while (n < most && fill(f, where)) {
        const char* at = f.buf + f.pos;
        // At least 1, since fill left a byte and n < most, so at[take - 1] below is valid.
        std::size_t take = std::min(f.end - f.pos, most - n);
        if (const char* lf = static_cast<const char*>(std::memchr(at, '\n', take))) {
            std::size_t length = static_cast<std::size_t>(lf - at);
            // For "abc" CR LF the length goes from 4 to 3, and pos stops at the CR: the line end
            // stays unread for ReadLn.
            if (length > 0 && at[length - 1] == '\r') --length;  // CR LF: the line end as well
            std::memcpy(to + n, at, length);
            f.pos += length;
            return n + length;
        }
        std::size_t plain = at[take - 1] == '\r' ? take - 1 : take;  // a CR last may begin the line end
        std::memcpy(to + n, at, plain);
        f.pos += plain;
        n += plain;
        if (plain == take) continue;
        // peekSecond may have moved the CR to the start of the buffer, so the next line reads it
        // through pos and not through at.
        if (atLineEnd(f, where) || ioPending()) break;
        to[n++] = f.buf[f.pos++];  // a CR that is text
    }
    return n;
}

ShortString ReadStr(TextFile& f, CallSite where) {
    ShortString s;
    // 255 is the most that the one-byte length can tell. The rest of a longer line stays for the
    // next read, and at a line end the result is empty until ReadLn moves on.
    s.len = static_cast<std::uint8_t>(ReadChars(f, s.ch, 255, where));
    return s;
}

void ReadLn(TextFile& f, CallSite where) {
    if (!checkInput(f, where)) return;
    while (fill(f, where)) {
        const char* at = f.buf + f.pos;
        const void* lf = std::memchr(at, '\n', f.end - f.pos);
        if (lf) {
            f.pos += static_cast<std::size_t>(static_cast<const char*>(lf) - at) + 1;
            return;
        }
        // No LF in this block, so all of it is skipped; a last line without one ends with the
        // file.
        f.pos = f.end;
    }
}

bool Eoln(TextFile& f, CallSite where) {
    if (!checkInput(f, where)) return false;
    // The end of the file counts as a line end, a read error does not.
    if (!fill(f, where)) return !ioPending();
    return atLineEnd(f, where);
}

bool Eof(TextFile& f, CallSite where) {
    if (ioPending()) return false;
    if (f.mode != TextFile::Mode::Input) {
        ioFail(104, where);
        return false;
    }
    return !fill(f, where) && !ioPending();
}

void Write(TextFile& f, std::string_view text, CallSite where) {
    if (!checkOutput(f, where)) return;
    std::string converted;
    if (f.utf8) {
        if (f.flushEachWrite) converted = internal::terminalText(text);   // a terminal: in the user's locale
        else appendUtf8(converted, text);
        // The view now points into converted, which must live until the loop is done.
        text = converted;
    }
    while (!text.empty()) {
        // A full buffer is drained only when more text comes: with 3 bytes free, a text of 5 puts
        // in 3, drains, then puts in 2. When draining fails, the rest of the text is dropped.
        if (f.pos == TextFile::kBufSize && !drainOrFail(f, where)) return;
        std::size_t n = std::min(text.size(), TextFile::kBufSize - f.pos);
        std::memcpy(f.buf + f.pos, text.data(), n);
        f.pos += n;
        text.remove_prefix(n);
    }
    if (f.flushEachWrite) drainOrFail(f, where);
}

void WriteLn(TextFile& f, std::string_view text, CallSite where) {
    if (!checkOutput(f, where)) return;
    Write(f, text, where);
    // When the text failed, its error is pending and this call does nothing.
    Write(f, "\n", where);
}

}  // namespace pf
