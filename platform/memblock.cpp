/*
 * Moves, fills and searches raw byte blocks; both searches return the offset of the first match,
 * or kNotFound.
 */
#include "platform/memblock.h"

#include <cstring>

#include "platform/cp437.h"

namespace pf {

void memMove(const void* src, void* dst, std::size_t n) {
    // The C library wants valid pointers even for a length of 0, so an empty move skips the call.
    if (n) std::memmove(dst, src, n);
}

void memFill(void* dst, std::size_t n, std::uint8_t value) {
    if (n) std::memset(dst, value, n);
}

std::ptrdiff_t memSearch(const void* buf, std::size_t bufLen, const void* pat, std::size_t patLen) {
    // An empty pattern is never found, whereas memmem itself would match it at offset 0.
    if (patLen == 0 || patLen > bufLen) return kNotFound;
    const void* hit = memmem(buf, bufLen, pat, patLen);
    return hit ? static_cast<const unsigned char*>(hit) - static_cast<const unsigned char*>(buf) : kNotFound;
}

std::ptrdiff_t memSearchUC(const void* buf, std::size_t bufLen, const void* pat, std::size_t patLen) {
    if (patLen == 0 || patLen > bufLen) return kNotFound;
    const auto* b = static_cast<const std::uint8_t*>(buf);
    const auto* p = static_cast<const std::uint8_t*>(pat);
    // Fold the pattern once; the text is folded on the fly.
    std::uint8_t first = upCase(p[0]);
    // The length test above keeps this from wrapping; 10 bytes and a pattern of 3 give 7, the last
    // start that fits.
    std::size_t last = bufLen - patLen;
    for (std::size_t i = 0; i <= last; ++i) {
        if (upCase(b[i]) != first) continue;
        std::size_t k = 1;
        while (k < patLen && upCase(b[i + k]) == upCase(p[k])) ++k;
        if (k == patLen) return static_cast<std::ptrdiff_t>(i);
    }
    return kNotFound;
}

}  // namespace pf
