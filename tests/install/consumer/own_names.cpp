// An outside program with names of its own that the library also has inside:
// headers of the same paths on its include path, and global variables and
// routines named as the CRC module's internals. Its headers stay its own, the
// library's stay the library's, and CrcCalc leaves the program's CrcBuffer and
// its neighbours alone, whether the library is linked static or shared.
#include <array>
#include <cstdint>
#include <cstdio>

#include "modules/lists/lists.h"
#include "platform/types.h"
#include "types.h"

#include <textmodes/modules/crc/crc.h>
#include <textmodes/modules/lists/lists.h>
#include <textmodes/platform/runtime/runtime.h>
#include <textmodes/platform/text/types.h>

std::array<std::uint8_t, 64> before;
std::array<std::uint8_t, 16384> CrcBuffer;
std::array<std::uint8_t, 64> after;

// Routines of the program's with the names and shapes of the module's own.
std::uint16_t CrcUpdate(const CrcTableType&, const std::uint8_t*, std::uint16_t, std::uint16_t) { return 0xDEAD; }
struct CrcSource {
    int own;
};
void crcOpenSource(CrcSource& src, const ShortString&, pf::CallSite) { src.own = 1; }
std::uint16_t crcReadBlock(CrcSource&, pf::CallSite) { return 0; }
void crcCloseSource(CrcSource&, pf::CallSite) {}
void crcCheckIo(pf::CallSite) {}

// CRC-16/XMODEM bit by bit, as the oracle for CrcCalc.
std::uint16_t bitwiseCrc(const char* path) {
    std::FILE* f = std::fopen(path, "rb");
    if (f == nullptr) return 0;
    std::uint16_t crc = 0;
    for (int c; (c = std::fgetc(f)) != EOF;) {
        crc = static_cast<std::uint16_t>(crc ^ (c << 8));
        for (int bit = 0; bit < 8; ++bit)
            crc = static_cast<std::uint16_t>((crc & 0x8000) ? (crc << 1) ^ 0x1021 : crc << 1);
    }
    std::fclose(f);
    return crc;
}

template <std::size_t N>
bool all(const std::array<std::uint8_t, N>& a, std::uint8_t value) {
    for (std::uint8_t b : a)
        if (b != value) return false;
    return true;
}

int main(int argc, char** argv) {
    pf::startUp(argc, argv);
    before.fill(0xA5);
    CrcBuffer.fill(0x5A);
    after.fill(0xA5);
    dlList list;  // the library's lists.h, beside the program's own
    const bool crcRight = CrcCalc(ShortString(argv[0])) == bitwiseCrc(argv[0]);
    const bool untouched = all(before, 0xA5) && all(CrcBuffer, 0x5A) && all(after, 0xA5);
    CrcSource own{};
    crcOpenSource(own, ShortString("x"), pf::CallSite::current());
    std::printf("own headers %d, CrcCalc %s, own names untouched %s\n",
                ownPlatformTypes + ownListsHeader + ownTypes + static_cast<int>(list.Count), crcRight ? "TRUE" : "FALSE",
                untouched && own.own == 1 && crcReadBlock(own, {}) == 0 ? "TRUE" : "FALSE");
    return 0;
}
