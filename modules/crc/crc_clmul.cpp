// The carry-less multiply code paths (x86-64 only; elsewhere they are never available).
//
// The data is read as one long polynomial over GF(2), first byte highest. A
// 128-bit lane A = Ah * x^64 + Al standing for the bytes so far, moved D bits
// further on, is congruent to Ah * (x^(D+64) mod P) + Al * (x^D mod P): two
// 64 x 16-bit carry-less products, well inside 128 bits. So lanes are folded
// forward over the data, the next bytes added in by exclusive-or, and the CRC
// of what is left (16 bytes) is taken by the table. The running CRC enters as an
// exclusive-or into the first two bytes.
#include "private/crc_internal.h"

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace textmodes {

#if defined(__x86_64__)

#define CRC_TARGET_128 __attribute__((target("pclmul,sse4.1")))
#define CRC_TARGET_512 __attribute__((target("pclmul,sse4.1,avx512f,avx512bw,vpclmulqdq")))

namespace crcpath {
namespace {

constexpr std::size_t kMin128 = 256;  // shorter runs go to slice16 whole
constexpr std::size_t kMin512 = 1024;

// Fold constants for a distance of `bits`: high quadword x^(bits+64), low x^bits.
struct FoldConstants {
    long long hi, lo;
};
constexpr FoldConstants foldBy(unsigned bits) { return {xPowMod(bits + 64), xPowMod(bits)}; }
constexpr FoldConstants kBy128 = foldBy(128);
constexpr FoldConstants kBy256 = foldBy(256);
constexpr FoldConstants kBy384 = foldBy(384);
constexpr FoldConstants kBy512 = foldBy(512);    // one 64-byte register
constexpr FoldConstants kBy1024 = foldBy(1024);  // eight 16-byte lanes
constexpr FoldConstants kBy2048 = foldBy(2048);  // four 64-byte registers

CRC_TARGET_128 inline __m128i constants(FoldConstants k) {
    return _mm_set_epi64x(k.hi, k.lo);
}

CRC_TARGET_128 inline __m128i byteReverse(__m128i v) {
    return _mm_shuffle_epi8(v, _mm_set_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15));
}

// 16 bytes in reading order as a polynomial: the first byte in the top bits.
CRC_TARGET_128 inline __m128i load128(const std::uint8_t* p) {
    return byteReverse(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)));
}

CRC_TARGET_128 inline __m128i fold128(__m128i a, __m128i k) {
    return _mm_xor_si128(_mm_clmulepi64_si128(a, k, 0x11), _mm_clmulepi64_si128(a, k, 0x00));
}

// The CRC after the 16 bytes that lane `a` stands for, then the tail bytes.
CRC_TARGET_128 std::uint16_t finish(__m128i a, const std::uint8_t* tail, std::size_t n) {
    alignas(16) std::uint8_t bytes[16];
    _mm_store_si128(reinterpret_cast<__m128i*>(bytes), byteReverse(a));
    return updateSlice16(updateSlice16(0, bytes, 16), tail, n);
}

// Folds `a` over the whole 16-byte blocks from p on, then finishes with the tail.
CRC_TARGET_128 std::uint16_t foldRest(__m128i a, const std::uint8_t* p, std::size_t n) {
    const __m128i k1 = constants(kBy128);
    for (; n >= 16; n -= 16, p += 16) a = _mm_xor_si128(fold128(a, k1), load128(p));
    return finish(a, p, n);
}

CRC_TARGET_128 __m128i crcInto(std::uint16_t crc) {
    return _mm_set_epi64x(static_cast<long long>(static_cast<std::uint64_t>(crc) << 48), 0);
}

// Four 16-byte lanes at once, each as load128 reads it.
CRC_TARGET_512 inline __m512i load512(const std::uint8_t* p) {
    constexpr long long hi = 0x0001020304050607, lo = 0x08090A0B0C0D0E0F;  // byte i from byte 15 - i
    const __m512i reverse = _mm512_set_epi64(hi, lo, hi, lo, hi, lo, hi, lo);
    return _mm512_shuffle_epi8(_mm512_loadu_si512(p), reverse);
}

CRC_TARGET_512 inline __m512i fold512(__m512i a, __m512i k) {
    return _mm512_xor_si512(_mm512_clmulepi64_epi128(a, k, 0x11), _mm512_clmulepi64_epi128(a, k, 0x00));
}

CRC_TARGET_512 inline __m512i broadcast(FoldConstants k) {
    return _mm512_set_epi64(k.hi, k.lo, k.hi, k.lo, k.hi, k.lo, k.hi, k.lo);
}

}  // namespace

bool clmulAvailable() { return __builtin_cpu_supports("pclmul") && __builtin_cpu_supports("sse4.1"); }

bool clmul512Available() {
    return clmulAvailable() && __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
           __builtin_cpu_supports("vpclmulqdq");
}

// Eight 16-byte lanes side by side, 128 bytes a step, so that the multiplies overlap.
CRC_TARGET_128 std::uint16_t updateClmul(std::uint16_t crc, const std::uint8_t* p,
                                                                   std::size_t n) {
    if (n < kMin128) return updateSlice16(crc, p, n);
    constexpr int kLanes = 8;  // kBy1024 is 8 x 128 bits
    __m128i x[kLanes];
    for (int i = 0; i < kLanes; ++i) x[i] = load128(p + 16 * i);
    x[0] = _mm_xor_si128(x[0], crcInto(crc));
    p += 16 * kLanes;
    n -= 16 * kLanes;
    const __m128i k8 = constants(kBy1024);
    for (; n >= 16 * kLanes; n -= 16 * kLanes, p += 16 * kLanes)
        for (int i = 0; i < kLanes; ++i) x[i] = _mm_xor_si128(fold128(x[i], k8), load128(p + 16 * i));
    const __m128i k1 = constants(kBy128);
    __m128i a = x[0];
    for (int i = 1; i < kLanes; ++i) a = _mm_xor_si128(fold128(a, k1), x[i]);
    return foldRest(a, p, n);
}

// Four 64-byte registers of four lanes each, 256 bytes a step, each register
// named on its own so that all four stay in registers through the loop.
CRC_TARGET_512 std::uint16_t updateClmul512(
    std::uint16_t crc, const std::uint8_t* p, std::size_t n) {
    if (n < kMin512) return updateSlice16(crc, p, n);
    __m512i x0 = _mm512_xor_si512(load512(p), _mm512_set_epi64(0, 0, 0, 0, 0, 0,
                                                               static_cast<long long>(std::uint64_t{crc} << 48), 0));
    __m512i x1 = load512(p + 64), x2 = load512(p + 128), x3 = load512(p + 192);
    p += 256;
    n -= 256;
    const __m512i k16 = broadcast(kBy2048);  // four registers on
    for (; n >= 256; n -= 256, p += 256) {
        x0 = _mm512_xor_si512(fold512(x0, k16), load512(p));
        x1 = _mm512_xor_si512(fold512(x1, k16), load512(p + 64));
        x2 = _mm512_xor_si512(fold512(x2, k16), load512(p + 128));
        x3 = _mm512_xor_si512(fold512(x3, k16), load512(p + 192));
    }
    // The four registers into one (each one register on), then its four
    // lanes into one, each moved on by the lanes after it.
    const __m512i k4 = broadcast(kBy512);
    __m512i a = _mm512_xor_si512(fold512(x0, k4), x1);
    a = _mm512_xor_si512(fold512(a, k4), x2);
    a = _mm512_xor_si512(fold512(a, k4), x3);
    const __m512i kLanes = _mm512_set_epi64(0, 0, kBy128.hi, kBy128.lo, kBy256.hi, kBy256.lo, kBy384.hi, kBy384.lo);
    alignas(64) __m128i lanes[4], moved[4];  // lanes 0, 1, 2 moved on by 3, 2, 1 lanes; lane 3 as it is
    _mm512_store_si512(lanes, a);
    _mm512_store_si512(moved, fold512(a, kLanes));
    const __m128i sum = _mm_xor_si128(_mm_xor_si128(moved[0], moved[1]), _mm_xor_si128(moved[2], lanes[3]));
    return foldRest(sum, p, n);
}

}  // namespace crcpath

#else

namespace crcpath {
bool clmulAvailable() { return false; }
bool clmul512Available() { return false; }
std::uint16_t updateClmul(std::uint16_t crc, const std::uint8_t* p, std::size_t n) { return updateSlice16(crc, p, n); }
std::uint16_t updateClmul512(std::uint16_t crc, const std::uint8_t* p, std::size_t n) {
    return updateSlice16(crc, p, n);
}
}  // namespace crcpath

#endif

}  // namespace textmodes
