// Memory blocks: move, fill and search bytes as they stand.
#include <textmodes/platform/text/memblock.h>

#include <algorithm>
#include <cstring>

namespace pf {

void memMove(const void* src, void* dst, std::size_t n) {
    if (n) std::memmove(dst, src, n);
}

void memFill(void* dst, std::size_t n, std::uint8_t value) {
    if (n) std::memset(dst, value, n);
}

// Short patterns: the first byte is looked for with a plain loop over a few
// bytes, then with memchr, and the rest compared where it is found. Texts with
// many candidates close together (a one-character pattern every other byte)
// thus cost no library call per candidate, and long stretches without one
// still go at memchr's speed. Longer patterns keep memmem, whose time stays
// linear whatever the text.
std::ptrdiff_t memSearch(const void* buf, std::size_t bufLen, const void* pat, std::size_t patLen) {
    if (patLen == 0 || patLen > bufLen) return kNotFound;
    const auto* b = static_cast<const unsigned char*>(buf);
    const auto* p = static_cast<const unsigned char*>(pat);
    if (patLen <= 4) {
        constexpr std::size_t kNear = 16;
        const unsigned char first = p[0];
        const unsigned char* end = b + (bufLen - patLen) + 1;  // candidates start before end
        const unsigned char* at = b;
        while (at < end) {
            const unsigned char* near = at + std::min<std::size_t>(kNear, static_cast<std::size_t>(end - at));
            while (at < near && *at != first) ++at;
            if (at == near) {
                if (at == end) return kNotFound;
                at = static_cast<const unsigned char*>(std::memchr(at, first, static_cast<std::size_t>(end - at)));
                if (at == nullptr) return kNotFound;
            }
            std::size_t k = 1;
            while (k < patLen && at[k] == p[k]) ++k;
            if (k == patLen) return at - b;
            ++at;
        }
        return kNotFound;
    }
    const void* hit = memmem(buf, bufLen, pat, patLen);
    return hit ? static_cast<const unsigned char*>(hit) - b : kNotFound;
}

}  // namespace pf
