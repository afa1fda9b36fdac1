// CrcCopy: a file copied while its CRC is taken.
#include <string>
#include <string_view>

#include <textmodes/platform/files/fileid.h>
#include <textmodes/platform/files/ioresult.h>
#include <textmodes/platform/runtime/runtime.h>
#include <textmodes/platform/terminal/console.h>
#include "private/crc_internal.h"

namespace textmodes {

using namespace crci;

namespace {

// The end of a copy that cannot go on: an empty line and the message on the
// console, the partial copy (if any) closed and deleted, the source closed and
// its attributes put back, exit code 1. Failing to close or delete is fatal.
// The partial copy never had the destination's name, so whatever stood there
// stays; a device named as the destination (a printer, a full disk's test
// device) is closed and left where it is.
[[noreturn]] void abortCopy(CrcSource& src, pf::ByteFile* partial, std::string_view message, pf::CallSite where) {
    pf::conWriteLn();
    pf::conWriteLn(message);
    if (partial) {
        pf::IoCheckOff off;
        pf::Discard(*partial);
        crcCheckIo(where);
    }
    crcCloseSource(src, where);
    pf::halt(1);
}

// Makes the file that is to replace the destination; false when that cannot
// be done. A name that reaches the open source itself counts as one that
// cannot be created: the user who named it means the source.
bool createDestination(pf::ByteFile& dest, const CrcSource& src, std::string_view name, bool removeOnExit) {
    pf::IoCheckOff off;
    pf::Assign(dest, name);
    if (pf::sameFile(src.file, name)) return false;
    dest.removeOnExit = removeOnExit;
    pf::RewriteReplacing(dest, pf::modeForCopy(src.file));
    return pf::ioResult() == 0;
}

// Writes n bytes of CrcBuffer; the I/O error code, 101 for a short write (a full disk).
int writeBlock(pf::ByteFile& dest, std::uint16_t n) {
    pf::IoCheckOff off;
    std::size_t written = 0;
    pf::BlockWrite(dest, CrcBuffer.data(), n, &written);
    int code = pf::ioResult();
    return code == 0 && written < n ? 101 : code;
}

// The copy is made in `dest`; with `keepOpen` it stays open in it once named.
std::uint16_t copyWithCrc(const ShortString& Source, const ShortString& Dest, pf::ByteFile& dest, bool removeOnExit,
                          bool keepOpen, pf::CallSite where) {
    CrcSource src;
    crcOpenSource(src, Source, where);  // before anything is done to the destination
    const bool copying = !Dest.empty();
    if (copying && !createDestination(dest, src, Dest.view(), removeOnExit))
        abortCopy(src, nullptr, "Can't open file " + Dest.str() + "  Aborting...", where);

    std::uint16_t crc = 0x0000;
    std::uint16_t n;
    do {
        n = crcReadBlock(src, where);
        crc = CrcUpdate(CrcTable, CrcBuffer.data(), crc, n);
        if (!copying || n == 0) continue;
        if (int code = writeBlock(dest, n))
            abortCopy(src, &dest, "I/O error " + std::to_string(code) + " writing file. Aborting...", where);
    } while (n > 0);

    std::uint32_t stamp;
    {
        pf::IoCheckOff off;
        stamp = pf::GetFTime(src.file);
        crcCheckIo(where);
    }
    crcCloseSource(src, where);
    if (copying) {
        // Stamped while open; naming it keeps the stamp on the finished copy.
        pf::IoCheckOff off;
        pf::SetFTime(dest, stamp);
        crcCheckIo(where);
        if (keepOpen) pf::Complete(dest);
        else pf::Close(dest);
        crcCheckIo(where);
    }
    return crc;
}

}  // namespace

std::uint16_t CrcCopy(ShortString Source, ShortString Dest, pf::CallSite where) {
    pf::ByteFile dest;
    return copyWithCrc(Source, Dest, dest, false, false, where);
}

std::uint16_t CrcCopy(ShortString Source, ShortString Dest, pf::CleanupSlot& RemoveOnExit, pf::CallSite where) {
    RemoveOnExit = -1;
    pf::ByteFile dest;
    std::uint16_t crc = copyWithCrc(Source, Dest, dest, true, false, where);
    RemoveOnExit = dest.cleanupSlot;
    return crc;
}

std::uint16_t CrcCopy(ShortString Source, ShortString Dest, pf::ByteFile& Copy, pf::CallSite where) {
    pf::Assign(Copy, "");
    return copyWithCrc(Source, Dest, Copy, true, true, where);
}

}  // namespace textmodes
