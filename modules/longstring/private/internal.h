// What the sources of the LongString module share and programs do not see.
#pragma once

// Private to the textmodes library: its own build defines TEXTMODES_BUILDING_LIBRARY.
#ifndef TEXTMODES_BUILDING_LIBRARY
#error "modules/longstring/private/internal.h is private to the textmodes library; include the public headers instead"
#endif

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include <textmodes/modules/longstring/longstring.h>
#include <textmodes/platform/text/memblock.h>

namespace textmodes {

namespace lsi {

// The next ring temporary, of capacity L and length 0; null (the ring still
// moving on) when L exceeds 65517. A heap that cannot supply it is error 251
// at `where`, the caller's line. Every routine here takes the public routine's
// `where` and has no default, so no error can name a line of the module.
LongString takeTemp(std::uint32_t L, pf::CallSite where);

// A function form's result: a temporary of capacity L filled by fill(t), or
// null (nothing filled) when L exceeds 65517.
template <class Fill>
LongString intoTemp(std::uint32_t L, pf::CallSite where, Fill fill) {
    LongString t = takeTemp(L, where);
    if (t) fill(t);
    return t;
}

// A scratch record of capacity Cap holding A's text (cut at Cap), made with lsInit.
LongString scratchCopy(LongString A, std::uint16_t Cap, pf::CallSite where);
// A scratch record holding S, of capacity Cap (at least S's length).
LongString scratchStr(ShortString S, std::uint16_t Cap, pf::CallSite where);
inline LongString scratchStr(ShortString S, pf::CallSite where) {
    return scratchStr(S, static_cast<std::uint16_t>(S.size()), where);
}

// Appends up to n characters at src to A, cut at A's capacity. Inline, as the
// replace loop calls it for every occurrence.
// Short pieces are copied byte by byte (cheaper than a library call); src
// never lies in A's unused part, so a forward copy is safe.
inline void append(LongString A, const char* src, std::size_t n) {
    n = std::min<std::size_t>(n, A->capacity - A->length);
    char* dst = A->chars() + A->length;
    if (n <= 16) {
        for (std::size_t i = 0; i < n; ++i) dst[i] = src[i];
    } else {
        std::memmove(dst, src, n);
    }
    A->length = static_cast<std::uint16_t>(A->length + n);
}

// The 0-based offset of P in A's characters from offset `from` on, or -1.
inline std::ptrdiff_t find(LongString P, LongString A, std::size_t from, bool ignoreCase) {
    const char* text = A->chars() + from;
    std::size_t n = A->length - from;
    std::ptrdiff_t at = ignoreCase ? pf::memSearchUC(text, n, P->chars(), P->length)
                                   : pf::memSearch(text, n, P->chars(), P->length);
    return at == pf::kNotFound ? -1 : at + static_cast<std::ptrdiff_t>(from);
}

inline std::uint16_t u16(std::size_t n) { return static_cast<std::uint16_t>(n); }

}  // namespace lsi

}  // namespace textmodes
