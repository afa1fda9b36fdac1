// The CRC module: the CRC-16/XMODEM of a file's whole contents, and a file copy
// that returns the CRC of the bytes it copied.
//
// CRC-16/XMODEM: polynomial 0x1021 taken most significant bit first, starting
// from 0x0000, no reflection, no final exclusive-or. "123456789" gives 0x31C3.
//
// Both routines read in blocks of 16384 bytes through the one module buffer, so
// they must not run inside each other. They report failure by ending the
// program: an I/O failure of the source, or of closing or deleting the
// destination, is the fatal run-time error with its I/O error number; a
// destination that cannot be created or written is a message on the console
// and exit code 1. On every way out the source's attribute set is put back as
// it was before the call.
//
// Attributes on this platform (platform/files/bytefile.h): read-only is the lack of
// write permission, and clearing it only gives back write bits that this
// program itself removed. So clearing a source's attributes for the time it is
// open never widens its permissions: a read-only source is read as it stands
// (reading needs no write permission) and keeps exactly its mode.
#pragma once

#include <array>
#include <cstdint>

#include <textmodes/platform/files/bytefile.h>
#include <textmodes/platform/runtime/callsite.h>
#include <textmodes/platform/runtime/cleanup.h>
#include <textmodes/platform/text/types.h>
#include <textmodes/platform/runtime/export.h>

namespace textmodes {

// ---- The table (fixed when the program is built) ----

// Entry i: the CRC of the single byte i, i.e. i shifted left by 8, then eight
// steps of shift left by one, exclusive-or 0x1021 whenever a 1 was shifted out.
using CrcTableType = std::array<std::uint16_t, 256>;
inline constexpr CrcTableType CrcTable = [] {
    CrcTableType t{};
    for (unsigned i = 0; i < 256; ++i) {
        unsigned crc = i << 8;
        for (int bit = 0; bit < 8; ++bit) crc = (crc & 0x8000) ? (crc << 1) ^ 0x1021 : crc << 1;
        t[i] = static_cast<std::uint16_t>(crc);
    }
    return t;
}();
static_assert(CrcTable[1] == 0x1021 && CrcTable[4] == 0x4084 && CrcTable[255] == 0x1EF0);

// ---- File CRC and copy with CRC ----

// The CRC of the whole contents of the file Name (calc.cpp). A fatal error
// names `where`, the line of the call.
TEXTMODES_API std::uint16_t CrcCalc(ShortString Name, pf::CallSite where = pf::CallSite::current());

// The CRC of the whole contents of a file the caller has open for reading
// (a copy kept open by CrcCopy below, for one): read from its start to its
// end, which leaves it open there. A failure is the fatal I/O error.
TEXTMODES_API std::uint16_t CrcCalc(pf::ByteFile& File, pf::CallSite where = pf::CallSite::current());

// Copies Source to Dest (created or replaced), the copy carrying the source's
// date and time, and returns the CRC of what was read from Source. With an
// empty Dest nothing is written and the result is that of CrcCalc (copy.cpp).
//
// The copy is made as a private file beside Dest, nameless while it is written
// where the file system allows it (so not even SIGKILL leaves part of it),
// flushed to the disk, and takes the name only when it is complete (the
// folder flushed too), replacing whatever stood there as a name: after a
// crash the name holds the old file or the whole copy; a link at Dest is
// replaced, never written through, and a failed copy leaves Dest as it was.
// A Dest that reaches the source by any name (the same name, a hard or
// symbolic link, another path) is one that cannot be created. The copy may be
// read by no one the source keeps out: its group and other permission bits
// are at most the source's, within the umask; the owner may read and write it.
TEXTMODES_API std::uint16_t CrcCopy(ShortString Source, ShortString Dest, pf::CallSite where = pf::CallSite::current());

// The same, for a caller that wants the copy removed on every way out of the
// program (signals included) until it releases the removal with
// pf::cleanupForget: the copy takes its name with the removal already in place,
// so no moment leaves it behind. RemoveOnExit receives the slot, -1 when
// nothing was copied (an empty Dest).
TEXTMODES_API std::uint16_t CrcCopy(ShortString Source, ShortString Dest, pf::CleanupSlot& RemoveOnExit,
                      pf::CallSite where = pf::CallSite::current());

// The same, with the finished copy kept open in Copy for reading and writing
// (at its end), its removal on every way out registered in Copy.cleanupSlot,
// for a caller that goes on working on the very file it made, by its
// descriptor, whatever later comes to stand at its name (another run in the
// same folder making a copy of its own there, for one). pf::Close(Copy) closes
// it; pf::Erase(Copy) then removes it only while its name still leads to it,
// and pf::cleanupForget(Copy.cleanupSlot) keeps it. With an empty Dest Copy
// stays closed.
TEXTMODES_API std::uint16_t CrcCopy(ShortString Source, ShortString Dest, pf::ByteFile& Copy,
                      pf::CallSite where = pf::CallSite::current());

}  // namespace textmodes

// The classic names, global as well unless the program defines
// TEXTMODES_NO_GLOBAL_NAMES before its includes (then they are textmodes::).
#ifndef TEXTMODES_NO_GLOBAL_NAMES
using namespace textmodes;
#endif
