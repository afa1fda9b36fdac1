// CrcCalc: the CRC of a file's whole contents.
#include <textmodes/platform/files/ioresult.h>
#include "private/crc_internal.h"

namespace textmodes {

using namespace crci;

std::uint16_t CrcCalc(ShortString Name, pf::CallSite where) {
    CrcSource src;
    crcOpenSource(src, Name, where);
    std::uint16_t crc = 0x0000;
    std::uint16_t n;
    // Ends with a read that returns nothing, also after a last full block.
    do {
        n = crcReadBlock(src, where);
        crc = CrcUpdate(CrcTable, CrcBuffer.data(), crc, n);
    } while (n > 0);
    crcCloseSource(src, where);
    return crc;
}

std::uint16_t CrcCalc(pf::ByteFile& File, pf::CallSite where) {
    crcCheckIo(where);
    pf::IoCheckOff off;
    pf::Seek(File, 0);
    crcCheckIo(where);
    std::uint16_t crc = 0x0000;
    std::size_t n;
    do {
        n = 0;
        pf::BlockRead(File, CrcBuffer.data(), CrcBuffer.size(), &n);
        crcCheckIo(where);
        crc = CrcUpdate(CrcTable, CrcBuffer.data(), crc, static_cast<std::uint16_t>(n));
    } while (n > 0);
    return crc;
}

}  // namespace textmodes
