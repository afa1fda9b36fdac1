// The case-insensitive search of memory blocks (memSearchUC): bytes compared
// through the code page 437 upper-case mapping, long stretches looked through
// with the widest vectors this processor has.
#include <textmodes/platform/text/memblock.h>

#include <algorithm>
#include <array>
#include <cstring>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include <textmodes/platform/text/cp437.h>
#include "private/foldpath.h"

namespace pf {

namespace {

// Bytes compared through the code page 437 upper-case mapping.
inline std::uint8_t fold(const std::uint8_t* x, std::ptrdiff_t i) { return upCase(x[i]); }

// For each folded value, the codes that fold to it (fixed data, made when the
// program is built): members[start[f] .. start[f + 1]).
struct FoldClasses {
    std::array<std::uint16_t, 257> start{};
    std::array<std::uint8_t, 256> members{};
};
constexpr FoldClasses kFoldClasses = [] {
    FoldClasses c{};
    int k = 0;
    for (int f = 0; f < 256; ++f) {
        c.start[f] = static_cast<std::uint16_t>(k);
        for (int b = 0; b < 256; ++b)
            if (kUpcaseMap[b] == f) c.members[k++] = static_cast<std::uint8_t>(b);
    }
    c.start[256] = static_cast<std::uint16_t>(k);
    return c;
}();

#if defined(__x86_64__)
// 128 bytes a step against up to four codes (the rest repeat the first); the
// first step at or after `at` that holds one of them, or the last whole step.
__attribute__((target("avx2"))) std::ptrdiff_t skipAvx2(const std::uint8_t* y, std::ptrdiff_t at,
                                                        std::ptrdiff_t end, const std::uint8_t* code, int count) {
    const __m256i c0 = _mm256_set1_epi8(static_cast<char>(code[0])), c1 = _mm256_set1_epi8(static_cast<char>(code[1]));
    const __m256i c2 = _mm256_set1_epi8(static_cast<char>(code[count > 2 ? 2 : 0]));
    const __m256i c3 = _mm256_set1_epi8(static_cast<char>(code[count > 3 ? 3 : 0]));
    const auto* p = reinterpret_cast<const __m256i*>(y + at);
    const unsigned differ = code[0] ^ code[1];
    if (count == 2 && (differ & (differ - 1)) == 0) {
        // Two codes one bit apart (a letter and its capital): that bit set on
        // every byte, then one comparison, as cheap as looking for one code.
        const __m256i bit = _mm256_set1_epi8(static_cast<char>(differ));
        const __m256i c = _mm256_or_si256(c0, bit);
        for (; at + 128 <= end; at += 128, p += 4) {
            const __m256i h0 = _mm256_cmpeq_epi8(_mm256_or_si256(_mm256_loadu_si256(p), bit), c);
            const __m256i h1 = _mm256_cmpeq_epi8(_mm256_or_si256(_mm256_loadu_si256(p + 1), bit), c);
            const __m256i h2 = _mm256_cmpeq_epi8(_mm256_or_si256(_mm256_loadu_si256(p + 2), bit), c);
            const __m256i h3 = _mm256_cmpeq_epi8(_mm256_or_si256(_mm256_loadu_si256(p + 3), bit), c);
            const __m256i h = _mm256_or_si256(_mm256_or_si256(h0, h1), _mm256_or_si256(h2, h3));
            if (!_mm256_testz_si256(h, h)) break;
        }
        return at;
    }
    if (count == 2) {
        for (; at + 128 <= end; at += 128, p += 4) {
            const __m256i d0 = _mm256_loadu_si256(p), d1 = _mm256_loadu_si256(p + 1);
            const __m256i d2 = _mm256_loadu_si256(p + 2), d3 = _mm256_loadu_si256(p + 3);
            const __m256i h0 = _mm256_or_si256(_mm256_cmpeq_epi8(d0, c0), _mm256_cmpeq_epi8(d0, c1));
            const __m256i h1 = _mm256_or_si256(_mm256_cmpeq_epi8(d1, c0), _mm256_cmpeq_epi8(d1, c1));
            const __m256i h2 = _mm256_or_si256(_mm256_cmpeq_epi8(d2, c0), _mm256_cmpeq_epi8(d2, c1));
            const __m256i h3 = _mm256_or_si256(_mm256_cmpeq_epi8(d3, c0), _mm256_cmpeq_epi8(d3, c1));
            const __m256i h = _mm256_or_si256(_mm256_or_si256(h0, h1), _mm256_or_si256(h2, h3));
            if (!_mm256_testz_si256(h, h)) break;
        }
        return at;
    }
    for (; at + 64 <= end; at += 64, p += 2) {
        const __m256i d0 = _mm256_loadu_si256(p), d1 = _mm256_loadu_si256(p + 1);
        const __m256i h0 = _mm256_or_si256(_mm256_or_si256(_mm256_cmpeq_epi8(d0, c0), _mm256_cmpeq_epi8(d0, c1)),
                                           _mm256_or_si256(_mm256_cmpeq_epi8(d0, c2), _mm256_cmpeq_epi8(d0, c3)));
        const __m256i h1 = _mm256_or_si256(_mm256_or_si256(_mm256_cmpeq_epi8(d1, c0), _mm256_cmpeq_epi8(d1, c1)),
                                           _mm256_or_si256(_mm256_cmpeq_epi8(d1, c2), _mm256_cmpeq_epi8(d1, c3)));
        const __m256i h = _mm256_or_si256(h0, h1);
        if (!_mm256_testz_si256(h, h)) break;
    }
    return at;
}

// The same on 64-byte registers, 256 bytes a step, for the codes one bit apart.
__attribute__((target("avx512f,avx512bw"))) std::ptrdiff_t skipAvx512(const std::uint8_t* y, std::ptrdiff_t at,
                                                                      std::ptrdiff_t end, std::uint8_t c,
                                                                      std::uint8_t differ) {
    const __m512i bit = _mm512_set1_epi8(static_cast<char>(differ));
    const __m512i want = _mm512_set1_epi8(static_cast<char>(c | differ));
    const auto* p = reinterpret_cast<const __m512i*>(y + at);
    for (; at + 256 <= end; at += 256, p += 4) {
        const __mmask64 h0 = _mm512_cmpeq_epi8_mask(_mm512_or_si512(_mm512_loadu_si512(p), bit), want);
        const __mmask64 h1 = _mm512_cmpeq_epi8_mask(_mm512_or_si512(_mm512_loadu_si512(p + 1), bit), want);
        const __mmask64 h2 = _mm512_cmpeq_epi8_mask(_mm512_or_si512(_mm512_loadu_si512(p + 2), bit), want);
        const __mmask64 h3 = _mm512_cmpeq_epi8_mask(_mm512_or_si512(_mm512_loadu_si512(p + 3), bit), want);
        if ((h0 | h1 | h2 | h3) != 0) break;
    }
    return at;
}

std::ptrdiff_t skipSse2(const std::uint8_t* y, std::ptrdiff_t at, std::ptrdiff_t end, const std::uint8_t* code,
                        int count) {
    const __m128i c0 = _mm_set1_epi8(static_cast<char>(code[0])), c1 = _mm_set1_epi8(static_cast<char>(code[1]));
    const __m128i c2 = _mm_set1_epi8(static_cast<char>(code[count > 2 ? 2 : 0]));
    const __m128i c3 = _mm_set1_epi8(static_cast<char>(code[count > 3 ? 3 : 0]));
    for (; at + 64 <= end; at += 64) {
        __m128i h = _mm_setzero_si128();
        for (int k = 0; k < 64; k += 16) {
            const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(y + at + k));
            h = _mm_or_si128(h, _mm_or_si128(_mm_cmpeq_epi8(d, c0), _mm_cmpeq_epi8(d, c1)));
            if (count > 2) h = _mm_or_si128(h, _mm_or_si128(_mm_cmpeq_epi8(d, c2), _mm_cmpeq_epi8(d, c3)));
        }
        if (_mm_movemask_epi8(h) != 0) break;
    }
    return at;
}

bool haveAvx2() {
    static const bool have = (__builtin_cpu_init(), __builtin_cpu_supports("avx2"));
    return have;
}
bool haveAvx512() {
    static const bool have =
        (__builtin_cpu_init(), __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw"));
    return have;
}
#endif

internal::foldpath::Path widest() {
#if defined(__x86_64__)
    if (haveAvx512()) return internal::foldpath::Path::Avx512;
    if (haveAvx2()) return internal::foldpath::Path::Avx2;
    return internal::foldpath::Path::Sse2;
#else
    return internal::foldpath::Path::Portable;
#endif
}

internal::foldpath::Path current = widest();

// The first position from `at` on, before `end`, whose byte folds to f; end
// when there is none. Long stretches are looked through many bytes at a time
// against every code of f's class (on this processor's widest vectors), so a
// rare byte is found at about the speed of memchr.
std::ptrdiff_t nextFolded(const std::uint8_t* y, std::ptrdiff_t at, std::ptrdiff_t end, std::uint8_t f) {
    for (std::ptrdiff_t stop = std::min<std::ptrdiff_t>(end, at + 16); at < stop; ++at)
        if (upCase(y[at]) == f) return at;
#if defined(__x86_64__)
    const std::uint8_t* code = kFoldClasses.members.data() + kFoldClasses.start[f];
    const int count = kFoldClasses.start[f + 1] - kFoldClasses.start[f];
    if (count == 1) {
        const void* hit = std::memchr(y + at, code[0], static_cast<std::size_t>(end - at));
        return hit ? static_cast<const std::uint8_t*>(hit) - y : end;
    }
    const unsigned differ = code[0] ^ code[1];
    using internal::foldpath::Path;
    if (count == 2 && (differ & (differ - 1)) == 0 && current == Path::Avx512)
        at = skipAvx512(y, at, end, code[0], static_cast<std::uint8_t>(differ));
    if (count <= 4 && current != Path::Portable)
        at = current >= Path::Avx2 ? skipAvx2(y, at, end, code, count) : skipSse2(y, at, end, code, count);
#endif
    for (; at < end; ++at)
        if (upCase(y[at]) == f) return at;
    return end;
}

// The maximal suffix of the folded pattern x[0..m) under the byte order (or
// its reverse), by the Crochemore-Perrin scan: its start minus one, and its
// period through `period`. Linear, no memory.
std::ptrdiff_t maximalSuffix(const std::uint8_t* x, std::ptrdiff_t m, bool reverse, std::ptrdiff_t& period) {
    std::ptrdiff_t ms = -1, j = 0, k = 1;
    period = 1;
    while (j + k < m) {
        const bool same = x[j + k] == x[ms + k];  // most often, in the patterns that cost the most
        const std::uint8_t a = same ? 0 : fold(x, j + k), b = same ? 0 : fold(x, ms + k);
        if (reverse ? a > b : a < b) {
            j += k;
            k = 1;
            period = j - ms;
        } else if (a == b) {
            if (k != period) {
                ++k;
            } else {
                j += period;
                k = 1;
            }
        } else {
            ms = j;
            j = ms + 1;
            k = period = 1;
        }
    }
    return ms;
}

}  // namespace

namespace {

// The two-way search of Crochemore and Perrin over folded bytes: the pattern
// is cut at a critical factorisation (the longer of its two maximal
// suffixes); the right part is compared left to right, then the left part
// right to left. At most about 2 x n comparisons whatever the text and
// the pattern, and no memory beyond a few counters, so no table of the folded
// pattern is built: each byte is folded as it is compared.
std::ptrdiff_t twoWay(const std::uint8_t* y, std::ptrdiff_t n, const std::uint8_t* x, std::ptrdiff_t m) {
    if (n < m) return kNotFound;
    std::ptrdiff_t p, q;
    const std::ptrdiff_t i1 = maximalSuffix(x, m, false, p), i2 = maximalSuffix(x, m, true, q);
    const std::ptrdiff_t ell = i1 > i2 ? i1 : i2;  // the left part is x[0..ell]
    std::ptrdiff_t per = i1 > i2 ? p : q;
    bool periodic = ell + 1 + per <= m;
    for (std::ptrdiff_t i = 0; periodic && i <= ell; ++i)
        periodic = x[i] == x[i + per] || fold(x, i) == fold(x, i + per);
    // Where the comparison of x[ell + 1] fails, the window moves on by one:
    // the next window worth comparing is found by looking for that byte.
    const std::uint8_t critical = fold(x, ell + 1);
    auto skip = [&](std::ptrdiff_t j) {
        return nextFolded(y, j + ell + 1, n - m + ell + 2, critical) - (ell + 1);
    };
    if (periodic) {
        // The left part repeats at the period: after a match or a shift by the
        // period, the prefix already known to match (up to `memory`) is not compared again.
        std::ptrdiff_t j = 0, memory = -1;
        while (j <= n - m) {
            if (memory < 0 && (j = skip(j)) > n - m) break;
            std::ptrdiff_t i = (ell > memory ? ell : memory) + 1;
            while (i < m && fold(x, i) == fold(y, i + j)) ++i;
            if (i < m) {
                j += i - ell;
                memory = -1;
                continue;
            }
            i = ell;
            while (i > memory && fold(x, i) == fold(y, i + j)) --i;
            if (i <= memory) return j;
            j += per;
            memory = m - per - 1;
        }
    } else {
        per = (ell + 1 > m - ell - 1 ? ell + 1 : m - ell - 1) + 1;
        std::ptrdiff_t j = 0;
        while (j <= n - m) {
            if ((j = skip(j)) > n - m) break;
            std::ptrdiff_t i = ell + 1;
            while (i < m && fold(x, i) == fold(y, i + j)) ++i;
            if (i < m) {
                j += i - ell;
                continue;
            }
            i = ell;
            while (i >= 0 && fold(x, i) == fold(y, i + j)) --i;
            if (i < 0) return j;
            j += per;
        }
    }
    return kNotFound;
}

}  // namespace

// A direct scan first: the next place of the pattern's first byte (found
// many bytes at a time), then the rest compared there. It is the quickest
// for the usual texts and patterns, but a text that matches long starts of
// the pattern again and again (a...ab in a...a) would cost text length times
// pattern length. Once the bytes compared at the places tried exceed half the
// stretch of text passed (dense candidates or long partial matches), the rest
// of the text goes to the two-way search, so the whole stays linear.
std::ptrdiff_t memSearchUC(const void* buf, std::size_t bufLen, const void* pat, std::size_t patLen) {
    if (patLen == 0 || patLen > bufLen) return kNotFound;
    const auto* y = static_cast<const std::uint8_t*>(buf);
    const auto* x = static_cast<const std::uint8_t*>(pat);
    const auto n = static_cast<std::ptrdiff_t>(bufLen), m = static_cast<std::ptrdiff_t>(patLen);
    const std::uint8_t first = upCase(x[0]);
    std::ptrdiff_t spent = 0;
    for (std::ptrdiff_t i = 0;; ++i) {
        i = nextFolded(y, i, n - m + 1, first);
        if (i > n - m) return kNotFound;
        std::ptrdiff_t k = 1;
        while (k < m && upCase(y[i + k]) == upCase(x[k])) ++k;
        if (k == m) return i;
        spent += k;
        if (2 * spent > i + 128) {
            const std::ptrdiff_t at = twoWay(y + i + 1, n - i - 1, x, m);
            return at == kNotFound ? kNotFound : at + i + 1;
        }
    }
}

namespace internal::foldpath {

const char* name(Path p) {
    switch (p) {
        case Path::Portable: return "portable";
        case Path::Sse2: return "sse2";
        case Path::Avx2: return "avx2";
        case Path::Avx512: return "avx512";
    }
    return "?";
}

bool available(Path p) { return p <= widest(); }

Path chosen() { return current; }

bool choose(Path p) {
    if (!available(p)) return false;
    current = p;
    return true;
}

}  // namespace internal::foldpath

}  // namespace pf
