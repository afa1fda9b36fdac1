// What the sources of the LongString module share and programs do not see.
#pragma once

#include <cstddef>
#include <cstdint>

#include "modules/longstring/longstring.h"

namespace lsi {

// The next ring temporary, of capacity L and length 0; null (the ring still
// moving on) when L exceeds 65517. A heap that cannot supply it is error 251.
LongString takeTemp(std::uint32_t L);

// A scratch record of capacity Cap holding A's text (cut at Cap), made with lsInit.
LongString scratchCopy(LongString A, std::uint16_t Cap);
// A scratch record holding S, of capacity Cap (at least S's length).
LongString scratchStr(ShortString S, std::uint16_t Cap);
inline LongString scratchStr(ShortString S) { return scratchStr(S, static_cast<std::uint16_t>(S.size())); }

// Appends up to n characters at src to A, cut at A's capacity.
void append(LongString A, const char* src, std::size_t n);

// The 0-based offset of P in A's characters from offset `from` on, or -1.
std::ptrdiff_t find(LongString P, LongString A, std::size_t from, bool ignoreCase);

inline std::uint16_t u16(std::size_t n) { return static_cast<std::uint16_t>(n); }

}  // namespace lsi
