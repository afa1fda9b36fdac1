// The block update and its portable code paths, and the choice of the fastest
// path at run time.
#include <array>

#include "private/crc_internal.h"

namespace textmodes {

alignas(64) std::array<std::uint8_t, crci::kCrcBufferSize> crci::CrcBuffer;

namespace crcpath {
namespace {

// kSlice[j][b]: the CRC of the byte b followed by j zero bytes. kSlice[0] is
// CrcTable; each further table moves the previous one past one zero byte.
using SliceTables = std::array<CrcTableType, 16>;
constexpr SliceTables kSlice = [] {
    SliceTables t{};
    t[0] = CrcTable;
    for (std::size_t j = 1; j < t.size(); ++j)
        for (std::size_t b = 0; b < 256; ++b) {
            std::uint16_t c = t[j - 1][b];
            t[j][b] = static_cast<std::uint16_t>((c << 8) ^ CrcTable[c >> 8]);
        }
    return t;
}();

std::uint16_t tableLoop(const CrcTableType& table, std::uint16_t crc, const std::uint8_t* p, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i)
        crc = static_cast<std::uint16_t>((crc << 8) ^ table[(crc >> 8) ^ p[i]]);
    return crc;
}

Path choose() {
    if (clmul512Available()) return Path::Clmul512;
    if (clmulAvailable()) return Path::Clmul;
    return Path::Slice16;
}

}  // namespace

std::uint16_t updateTable(std::uint16_t crc, const std::uint8_t* p, std::size_t n) {
    return tableLoop(CrcTable, crc, p, n);
}

// Sixteen bytes per step: the running CRC goes into the first two bytes, and
// each byte's share of the result is looked up in the table for its distance
// from the end of the step.
// Written out in four independent chains of lookups, so that they overlap.
std::uint16_t updateSlice16(std::uint16_t crc, const std::uint8_t* p, std::size_t n) {
    const auto& t = kSlice;
    for (; n >= 16; n -= 16, p += 16) {
        unsigned a = t[15][p[0] ^ (crc >> 8)] ^ t[14][p[1] ^ (crc & 0xFF)] ^ t[13][p[2]] ^ t[12][p[3]];
        unsigned b = t[11][p[4]] ^ t[10][p[5]] ^ t[9][p[6]] ^ t[8][p[7]];
        unsigned c = t[7][p[8]] ^ t[6][p[9]] ^ t[5][p[10]] ^ t[4][p[11]];
        unsigned d = t[3][p[12]] ^ t[2][p[13]] ^ t[1][p[14]] ^ t[0][p[15]];
        crc = static_cast<std::uint16_t>(a ^ b ^ c ^ d);
    }
    return tableLoop(CrcTable, crc, p, n);
}

const char* name(Path p) {
    switch (p) {
        case Path::Table: return "table";
        case Path::Slice16: return "slice16";
        case Path::Clmul: return "clmul";
        case Path::Clmul512: return "clmul512";
    }
    return "?";
}

bool available(Path p) {
    switch (p) {
        case Path::Table:
        case Path::Slice16: return true;
        case Path::Clmul: return clmulAvailable();
        case Path::Clmul512: return clmul512Available();
    }
    return false;
}

Path fastest() {
    static const Path chosen = choose();
    return chosen;
}

std::uint16_t update(Path path, std::uint16_t crc, const std::uint8_t* p, std::size_t n) {
    switch (path) {
        case Path::Table: return updateTable(crc, p, n);
        case Path::Slice16: return updateSlice16(crc, p, n);
        case Path::Clmul: return updateClmul(crc, p, n);
        case Path::Clmul512: return updateClmul512(crc, p, n);
    }
    return crc;
}

}  // namespace crcpath

std::uint16_t crci::CrcUpdate(const CrcTableType& Table, const std::uint8_t* Block, std::uint16_t Crc,
                              std::uint16_t Count) {
    if (&Table != &CrcTable) return crcpath::tableLoop(Table, Crc, Block, Count);
    return crcpath::update(crcpath::fastest(), Crc, Block, Count);
}

}  // namespace textmodes
