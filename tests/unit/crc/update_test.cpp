// The table, the block update and every code path of it, against a bitwise CRC.
#include <gtest/gtest.h>
#include <iostream>

#include <random>
#include <vector>

#include <textmodes/modules/crc/private/crc_internal.h>
#include "reference.h"

using crcpath::Path;
using crctest::bitwiseCrc;

namespace textmodes::crcpath {
// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of Path;
// failure messages then show the path's name.
void PrintTo(Path p, std::ostream* os) { *os << name(p); }
}  // namespace textmodes::crcpath

namespace {

// A given seed yields the same bytes on each run, because the standard fixes the output of
// mt19937, so a failing case can be repeated. The cast keeps the low 8 bits of each draw.
std::vector<std::uint8_t> randomBytes(std::size_t n, unsigned seed) {
    std::mt19937 gen(seed);
    std::vector<std::uint8_t> v(n);
    for (auto& b : v) b = static_cast<std::uint8_t>(gen());
    return v;
}

std::uint16_t crcOf(Path path, std::string_view text, std::uint16_t crc = 0) {
    return crcpath::update(path, crc, reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
}

class EveryPath : public ::testing::TestWithParam<Path> {};

// The paths this processor runs: each is tested; the rest are named by
// CrcUpdateRoutine.NamesThePathsThisProcessorLacks.
std::vector<Path> availablePaths() {
    std::vector<Path> paths;
    for (Path p : crcpath::kAll)
        if (crcpath::available(p)) paths.push_back(p);
    return paths;
}

}  // namespace

// The literals at the end pin the table without relying on bitwiseCrc. For byte 1, seven zero bits
// leave the CRC at 0 and the last bit brings in the polynomial, 0x1021; byte 2 has one more shift
// after that, hence 0x2042.
TEST(CrcTableData, IsTheBitwiseCrcOfEachByte) {
    for (unsigned i = 0; i < 256; ++i) {
        std::uint8_t b = static_cast<std::uint8_t>(i);
        EXPECT_EQ(CrcTable[i], bitwiseCrc({&b, 1})) << "entry " << i;
    }
    EXPECT_EQ(CrcTable[0], 0x0000);
    EXPECT_EQ(CrcTable[1], 0x1021);
    EXPECT_EQ(CrcTable[2], 0x2042);
    EXPECT_EQ(CrcTable[3], 0x3063);
    EXPECT_EQ(CrcTable[4], 0x4084);
    EXPECT_EQ(CrcTable[255], 0x1EF0);
}

TEST(CrcFoldConstants, AreThePowersOfX) {
    // x^n mod P by shifting one bit at a time, against the constants derived from the table.
    std::uint32_t r = 1;
    for (unsigned n = 1; n <= 2200; ++n) {
        r <<= 1;
        // r stays below 0x10000 between steps: the 17-bit polynomial clears bit 16 as soon as the
        // shift sets it. At n = 16, 0x10000 becomes 0x1021, the first value compared.
        if (r & 0x10000) r ^= 0x11021;
        if (n >= 16 && n % 8 == 0) {
            ASSERT_EQ(crcpath::xPowMod(n), r) << "x^" << n;
        }
    }
}

TEST(CrcUpdateRoutine, UsesTheTableItIsGiven) {
    // A table of another polynomial gives that polynomial's CRC, not XMODEM's.
    CrcTableType other{};
    for (unsigned i = 0; i < 256; ++i) {
        std::uint8_t b = static_cast<std::uint8_t>(i);
        other[i] = bitwiseCrc({&b, 1}, 0, 0x8005);
    }
    // Both calls share the data, the start value and the length, so only the table differs. A
    // routine with constants wired in for 0x1021 would pass the second check and fail the first.
    auto data = randomBytes(5000, 7);
    EXPECT_EQ(crci::CrcUpdate(other, data.data(), 0x1234, 5000), bitwiseCrc(data, 0x1234, 0x8005));
    EXPECT_EQ(crci::CrcUpdate(CrcTable, data.data(), 0x1234, 5000), bitwiseCrc(data, 0x1234));
}

TEST(CrcUpdateRoutine, CountZeroKeepsTheRunningCrc) {
    std::uint8_t byte = 0xAA;
    EXPECT_EQ(crci::CrcUpdate(CrcTable, &byte, 0xBEEF, 0), 0xBEEF);
    // With count 0 the pointer may be null, so the routine must not read through it.
    EXPECT_EQ(crci::CrcUpdate(CrcTable, nullptr, 0x0000, 0), 0x0000);
}

TEST(CrcUpdateRoutine, NamesThePathsThisProcessorLacks) {
    // These two paths are required on whatever processor runs the tests; a lack of the others is
    // printed and fails nothing.
    EXPECT_TRUE(crcpath::available(Path::Table));
    EXPECT_TRUE(crcpath::available(Path::Slice16));
    for (Path p : crcpath::kAll)
        if (!crcpath::available(p)) std::cout << "this processor lacks " << crcpath::name(p) << ": its path is not tested\n";
}

TEST(CrcUpdateRoutine, TakesAnAvailableFastPath) {
    EXPECT_TRUE(crcpath::available(crcpath::fastest()));
    EXPECT_NE(crcpath::fastest(), Path::Table);
}

TEST_P(EveryPath, StandardCheckValues) {
    EXPECT_EQ(crcOf(GetParam(), ""), 0x0000);
    // 0x31C3 is the published check value of CRC-16/XMODEM. That variant starts at 0 and has no
    // final inversion, which is why the empty text gives back the start value.
    EXPECT_EQ(crcOf(GetParam(), "123456789"), 0x31C3);
    EXPECT_EQ(crcOf(GetParam(), "abc"), 0x9DD6);
    EXPECT_EQ(crcOf(GetParam(), "", 0x5A5A), 0x5A5A);
}

TEST_P(EveryPath, RandomLengthsAndOffsets) {
    // Every length around the folding paths' thresholds and step sizes, at
    // every alignment, from a non-zero running CRC.
    auto data = randomBytes(20000, 11);
    std::mt19937 gen(3);
    std::vector<std::size_t> lengths;
    for (std::size_t n = 0; n <= 1300; ++n) lengths.push_back(n);
    for (std::size_t n : {2047u, 2048u, 2049u, 4095u, 4096u, 4097u, 16383u, 16384u, 16385u, 19936u})
        lengths.push_back(n);
    for (std::size_t n : lengths) {
        // The offset is at most 63, so the longest block, 19936 bytes, ends at 19999 and stays
        // inside the 20000 bytes of data.
        std::size_t offset = gen() % 64;
        std::uint16_t start = static_cast<std::uint16_t>(gen());
        std::span<const std::uint8_t> block(data.data() + offset, n);
        ASSERT_EQ(crcpath::update(GetParam(), start, block.data(), n), bitwiseCrc(block, start))
            << "length " << n << ", offset " << offset << ", start " << start;
    }
}

TEST_P(EveryPath, SplitsIntoBlocksChainTheRunningCrc) {
    auto data = randomBytes(3 * 16384 + 777, 5);
    const std::uint16_t whole = bitwiseCrc(data);
    std::mt19937 gen(9);
    for (int trial = 0; trial < 40; ++trial) {
        std::uint16_t crc = 0;
        std::size_t at = 0;
        while (at < data.size()) {
            // Mostly short pieces, now and then a long one.
            std::size_t piece = gen() % 4 == 0 ? gen() % 9000 : gen() % 300;
            // The clamp makes the last piece end exactly at the end of the data. A piece can also
            // be 0 bytes long, which has to leave the CRC as it was; the loop simply draws again.
            piece = std::min(piece, data.size() - at);
            crc = crcpath::update(GetParam(), crc, data.data() + at, piece);
            at += piece;
        }
        ASSERT_EQ(crc, whole) << "trial " << trial;
    }
}

TEST_P(EveryPath, ExtremeBytePatterns) {
    // All zeros keep the CRC at 0 from 0; all ones and a lone set bit test every fold.
    for (std::size_t n : {255u, 256u, 1024u, 1040u, 16384u}) {
        for (std::uint8_t fill : {0x00, 0xFF, 0x80}) {
            std::vector<std::uint8_t> v(n, fill);
            ASSERT_EQ(crcpath::update(GetParam(), 0, v.data(), n), bitwiseCrc(v)) << n << " x " << int(fill);
        }
        std::vector<std::uint8_t> v(n, 0);
        // The lone bit is the first, one just past the middle, and the last. Bits count from the
        // top of each byte, as in bitwiseCrc: for n = 256 the middle one is bit 1027, which is
        // mask 0x10 in byte 128.
        for (std::size_t bit : {std::size_t{0}, n * 8 / 2 + 3, n * 8 - 1}) {
            v.assign(n, 0);
            v[bit / 8] = static_cast<std::uint8_t>(0x80 >> (bit % 8));
            ASSERT_EQ(crcpath::update(GetParam(), 0xFFFF, v.data(), n), bitwiseCrc(v, 0xFFFF)) << n << " bit " << bit;
        }
    }
}

// GoogleTest builds test names from these suffixes, so crcpath::name must give each path a
// distinct name of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Paths, EveryPath, ::testing::ValuesIn(availablePaths()),
                         [](const auto& info) { return std::string(crcpath::name(info.param)); });
