// What an open byte file is: whether a name reaches the same file, the
// permissions a copy of it may have, and whether it is a plain file (not a
// device, a pipe or a socket); whether a name is in use; and a stamp of what
// stands at a name.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include <textmodes/platform/files/bytefile.h>
#include <textmodes/platform/runtime/export.h>

namespace pf {

// True when `name` names the very file that `open` has open: the same name, or
// another name for it (a link, a different path). False when `name` names no
// existing file or `open` is not open.
TEXTMODES_API bool sameFile(const ByteFile& open, std::string_view name);

// Whether something other than a folder stands at `name`: a file of any kind,
// or a link that does not lead to a folder, a dangling one included. Such a
// name cannot be made new, and making it anew would touch what is there.
TEXTMODES_API bool nameTakenByFile(std::string_view name);

// Whether `name` itself is a symbolic link (dangling or not).
TEXTMODES_API bool isLink(std::string_view name);

// The permission bits for a copy of the open file `source`: the owner may
// read and write it; group and others get at most the read and write bits the
// source gives them (0600 when the source's bits cannot be read).
TEXTMODES_API unsigned modeForCopy(const ByteFile& source);

// The names these had in 1.0.0.
[[deprecated("use pf::nameTakenByFile")]] inline bool nameInUse(std::string_view name) { return nameTakenByFile(name); }
[[deprecated("use pf::modeForCopy")]] inline unsigned copyMode(const ByteFile& source) { return modeForCopy(source); }

// A name that reaches the very file `open` has open, whatever stands at its
// own name by now (another program may have put a file of its own there):
// the descriptor's entry under /proc/self/fd, or, without /proc, the file's
// own name.
TEXTMODES_API std::string nameOfOpen(const ByteFile& open);

// True when `open` is open on a plain file.
TEXTMODES_API bool isPlainFile(const ByteFile& open);

// What stands at a name (a link counts as what it leads to), for a program
// that must notice another one changing a file it read: which file it is,
// its size and the time of its last change, to the nanosecond. Two stamps are
// equal when nothing stood at the name both times, or the very same file
// stood there unchanged (a file put in its place by a rename is another).
struct FileStamp {
    bool exists = false;   // something stands at the name
    bool plain = false;    // and it is a plain file (not a folder, a device, a pipe or a socket)
    std::uint64_t device = 0, inode = 0;
    std::uint64_t size = 0;
    std::int64_t changedNs = 0;   // the last change of its data, in nanoseconds since 1970
    friend bool operator==(const FileStamp&, const FileStamp&) = default;
};
TEXTMODES_API FileStamp fileStamp(std::string_view name);

}  // namespace pf
