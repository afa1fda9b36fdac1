// Files of single bytes, file attributes, time stamps, and whether a file exists.
//
// Failures go through the pending I/O result (ioresult.h), like text files.
//
// Attributes on this platform: read-only is the lack of write permission.
// Setting it removes every write bit; clearing it gives back only the write bits
// that this program itself removed, so a file's permissions are never widened
// (opening for reading needs none). Hidden is reported for names that begin
// with a dot, directory for directories and archive for every plain file;
// system and volume label are never reported. Setting hidden, system or
// archive changes nothing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <textmodes/platform/runtime/callsite.h>
#include <string>
#include <string_view>

#include <textmodes/platform/runtime/export.h>

namespace pf {

inline constexpr std::uint8_t faReadOnly = 0x01;
inline constexpr std::uint8_t faHidden = 0x02;
inline constexpr std::uint8_t faSysFile = 0x04;
inline constexpr std::uint8_t faVolumeID = 0x08;
inline constexpr std::uint8_t faDirectory = 0x10;
inline constexpr std::uint8_t faArchive = 0x20;

struct TEXTMODES_API ByteFile {
    ByteFile() = default;
    ~ByteFile();  // closes an open file
    ByteFile(const ByteFile&) = delete;
    ByteFile& operator=(const ByteFile&) = delete;

    int fd = -1;
    bool writable = false;
    std::string name;
    bool stampPending = false;  // a time stamp to put on at Close
    std::uint32_t stamp = 0;
    unsigned openMode = 0;  // st_mode when opened by name (its kind and permission bits), 0 when unknown
    bool replacing = false;  // RewriteReplacing: a private file that takes the name at Close
    unsigned finalMode = 0600;  // RewriteReplacing: its permission bits once complete
    std::string tempName;   // RewriteReplacing: the private file's own name, empty while it is nameless
    int cleanupSlot = -1;   // the removal of a file the program made (platform/runtime/cleanup.h), or -1
    std::uint64_t madeDevice = 0;  // the file the program made (device and inode, 0 when none): its
    std::uint64_t madeInode = 0;   // name is removed only while it still leads to that file
    bool removeOnExit = false;  // RewriteReplacing: the finished file too is removed on every way out
};

TEXTMODES_API void Assign(ByteFile& f, std::string_view name);
TEXTMODES_API void Reset(ByteFile& f, CallSite where = CallSite::current());    // open an existing file for reading
TEXTMODES_API void Rewrite(ByteFile& f, CallSite where = CallSite::current());  // create or replace, for writing
// Opens an existing file for reading and writing; a symbolic link at the name
// is refused (error 5), never written through.
TEXTMODES_API void ResetReadWrite(ByteFile& f, CallSite where = CallSite::current());
// Makes the file that is to replace the assigned name, for writing: a private
// new file in the same folder, made without following any link. It is
// nameless while it is written where the file system allows it (so no way
// out, SIGKILL and a power cut included, leaves anything of it behind), else
// a named file removed on every way out. The one moment it has a private name
// (".textmodes-P-S-XXXXXX": the maker's process ID and start time) where
// nameless files are made is at Close when a file stands at the name: linked
// there, then renamed over it, signals held between; a SIGKILL or a power cut
// between the two leaves that name, and the next RewriteReplacing in the
// folder (by any program of the library) removes every such name whose maker
// has ended. Its permission bits stay 0600 until
// Close, which flushes its data to the disk, gives it the permission bits
// `mode` (within the umask), gives it the name, replacing whatever stood there
// as a name (a link is replaced, never followed), and flushes the folder: after
// a crash the name holds either what it held before or the whole new file.
// With removeOnExit set before Close, the finished file keeps a removal slot
// (cleanupSlot) that its owner releases. A folder at the name, or a plain file
// there with no write bit for anyone (read-only, for every user, root
// included), is error 5. A name that is a device (a printer, a terminal) is
// opened as it stands, for writing; so is a pipe (FIFO) that something
// reads, and one that nothing reads is error 5 at once (never a wait for a
// reader).
TEXTMODES_API void RewriteReplacing(ByteFile& f, unsigned mode, CallSite where = CallSite::current());
// Closes a file made by RewriteReplacing without giving it its name, and
// removes it (a device opened as it stands is only closed).
TEXTMODES_API void Discard(ByteFile& f, CallSite where = CallSite::current());
TEXTMODES_API void Close(ByteFile& f, CallSite where = CallSite::current());
// Gives a file made by RewriteReplacing its name as Close does, and keeps it
// open for reading and writing where it was: its owner goes on working on
// the very file it made, whatever later comes to stand at its name. Any other
// open file is left as it is.
TEXTMODES_API void Complete(ByteFile& f, CallSite where = CallSite::current());
// The file must be closed. A file the program made is removed only while its
// name still leads to it (nothing is removed, and that is no error, when
// another program has put a file of its own there or taken it away), and it is
// released from its removal on the ways out.
TEXTMODES_API void Erase(ByteFile& f, CallSite where = CallSite::current());

// Reads up to `count` bytes. With `got`, a short read at the end of the file is
// no error and `got` tells how many came; without it, a short read is error 100.
TEXTMODES_API void BlockRead(ByteFile& f, void* buf, std::size_t count, std::size_t* got = nullptr,
               CallSite where = CallSite::current());
// Writes `count` bytes. With `written`, a short write (a full disk) is no error
// and `written` tells how many went out; without it, it is error 101.
TEXTMODES_API void BlockWrite(ByteFile& f, const void* buf, std::size_t count, std::size_t* written = nullptr,
                CallSite where = CallSite::current());
TEXTMODES_API void Seek(ByteFile& f, std::uint32_t position, CallSite where = CallSite::current());
TEXTMODES_API std::uint32_t FileSize(ByteFile& f, CallSite where = CallSite::current());
TEXTMODES_API std::uint32_t FilePos(ByteFile& f, CallSite where = CallSite::current());

// Attributes of an assigned (normally closed) file, by its name.
TEXTMODES_API std::uint8_t GetFAttr(const ByteFile& f, CallSite where = CallSite::current());
// The attributes a file opened by name had when it was opened, with no
// system call; 0 when it is not open.
TEXTMODES_API std::uint8_t OpenFAttr(const ByteFile& f);
// Whether SetFAttr(f, 0) can change the file's permission bits: only when
// this program removed write bits from it by setting read-only.
TEXTMODES_API bool ClearingFAttrChangesMode(const ByteFile& f);
TEXTMODES_API void SetFAttr(const ByteFile& f, std::uint8_t attr, CallSite where = CallSite::current());
// The permission bits (mode & 07777) of an assigned file, by its name, for
// code that must put them back from a signal handler (cleanup.h); false when
// the file cannot be examined. Touches no pending I/O result.
TEXTMODES_API bool fileModeBits(const ByteFile& f, unsigned& mode);

// The date-and-time stamp of an open file, packed as the reference system did:
// date in the high word ((year-1980)<<9 | month<<5 | day), time in the low
// word (hour<<11 | minute<<5 | second/2), local time.
TEXTMODES_API std::uint32_t GetFTime(ByteFile& f, CallSite where = CallSite::current());
// Stamps an open file; the stamp is put on again at Close, after the last
// write. A stamp the file system refuses is an I/O error, here or at Close.
TEXTMODES_API void SetFTime(ByteFile& f, std::uint32_t stamp, CallSite where = CallSite::current());

// Whether a plain file of this name exists: a directory, a device, a pipe or
// a socket does not count (a link counts as what it leads to).
TEXTMODES_API bool fileExists(std::string_view name);

}  // namespace pf
