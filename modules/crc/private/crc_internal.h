// Inside the CRC module: the transfer buffer, the block update and its code
// paths, and the handling of an open source file shared by CrcCalc and CrcCopy.
// Tests and the benchmark reach every code path through this header.
#pragma once

// Private to the textmodes library: its own build defines TEXTMODES_BUILDING_LIBRARY.
#ifndef TEXTMODES_BUILDING_LIBRARY
#error "modules/crc/private/crc_internal.h is private to the textmodes library; include the public headers instead"
#endif

#include <array>
#include <cstddef>
#include <cstdint>
#include <textmodes/platform/runtime/callsite.h>

#include <textmodes/modules/crc/crc.h>
#include <textmodes/platform/files/bytefile.h>

namespace textmodes {

// The module's own names live in namespace crci (and the code paths in
// crcpath), never among a program's global names.
namespace crci {

// ---- The transfer buffer and the block update (crc.cpp) ----

inline constexpr std::size_t kCrcBufferSize = 16384;
// The one transfer buffer of CrcCalc and CrcCopy, for the whole run.
alignas(64) extern std::array<std::uint8_t, kCrcBufferSize> CrcBuffer;

// The running CRC after Count bytes of Block, one table lookup per byte in
// effect. With the module's own CrcTable it runs the fastest code path this
// processor offers; with any other table, the plain loop over that table.
std::uint16_t CrcUpdate(const CrcTableType& Table, const std::uint8_t* Block, std::uint16_t Crc,
                        std::uint16_t Count);

}  // namespace crci

// ---- Code paths of the update with CrcTable (crc.cpp, crc_clmul.cpp) ----

namespace crcpath {

enum class Path {
    Table,    // one table lookup per byte
    Slice16,  // 16 bytes per step through 16 tables derived from CrcTable (portable)
    Clmul,    // carry-less multiply folding of 16-byte lanes (PCLMULQDQ, SSE4.1)
    Clmul512, // the same on 64-byte registers (VPCLMULQDQ, AVX-512)
};
inline constexpr Path kAll[] = {Path::Table, Path::Slice16, Path::Clmul, Path::Clmul512};

const char* name(Path p);
bool available(Path p);  // whether this processor runs it
Path fastest();          // the path CrcUpdate takes with CrcTable, chosen once

// The running CRC after n bytes at p through path `path` (which must be available).
std::uint16_t update(Path path, std::uint16_t crc, const std::uint8_t* p, std::size_t n);

// The paths themselves; the folding ones leave short runs and tails to slice16.
std::uint16_t updateTable(std::uint16_t crc, const std::uint8_t* p, std::size_t n);
std::uint16_t updateSlice16(std::uint16_t crc, const std::uint8_t* p, std::size_t n);
bool clmulAvailable();
std::uint16_t updateClmul(std::uint16_t crc, const std::uint8_t* p, std::size_t n);
bool clmul512Available();
std::uint16_t updateClmul512(std::uint16_t crc, const std::uint8_t* p, std::size_t n);

// x to the power `bits` modulo the polynomial, for a multiple of 8 from 16 up:
// the CRC of the byte 1 followed by (bits - 16) / 8 zero bytes, so every
// folding constant is derived from CrcTable itself.
constexpr std::uint16_t xPowMod(unsigned bits) {
    std::uint16_t crc = CrcTable[1];
    for (unsigned i = 16; i < bits; i += 8) crc = static_cast<std::uint16_t>((crc << 8) ^ CrcTable[crc >> 8]);
    return crc;
}

}  // namespace crcpath

namespace crci {

// ---- The source file while it is open (source.cpp) ----

// A source opened for reading with its attribute set saved and cleared. While
// one is open, every way out of the program puts its attributes back: the
// fatal errors and aborts of the module through the attribute routines, every
// other way (a signal included) through the exit path's fixed table
// (platform/runtime/cleanup.h), which holds the permission bits clearing changed.
struct CrcSource {
    pf::ByteFile file;
    std::uint8_t savedAttr = 0;
    bool cleared = false;  // clearing the attributes changed the file's permission bits
};

// Binds, saves and clears the attributes, opens for reading; a failed open is fatal.
// Each takes the public routine's caller (no default), so that a fatal error
// names the program's line.
void crcOpenSource(CrcSource& src, const ShortString& name, pf::CallSite where);
// Reads the next block into CrcBuffer; a read failure is fatal. The count read.
std::uint16_t crcReadBlock(CrcSource& src, pf::CallSite where);
// Closes the source (a failure is fatal) and puts its attributes back.
void crcCloseSource(CrcSource& src, pf::CallSite where);
// The pending I/O result, if any, as the fatal run-time error, with the open
// source's attributes put back first.
void crcCheckIo(pf::CallSite where);

}  // namespace crci

}  // namespace textmodes
