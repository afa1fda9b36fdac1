// Memory blocks: move, fill and search bytes.
#pragma once

#include <cstddef>
#include <cstdint>

#include <textmodes/platform/runtime/export.h>

namespace pf {

inline constexpr std::ptrdiff_t kNotFound = -1;

// Copies n bytes; correct when the two ranges overlap.
TEXTMODES_API void memMove(const void* src, void* dst, std::size_t n);

// Sets n bytes to one value.
TEXTMODES_API void memFill(void* dst, std::size_t n, std::uint8_t value);

// The 0-based offset of the first occurrence of pat in buf, or kNotFound when it
// is absent, when pat is empty or when it is longer than buf.
TEXTMODES_API std::ptrdiff_t memSearch(const void* buf, std::size_t bufLen, const void* pat, std::size_t patLen);

// The same, comparing both sides through the code page 437 upper-case mapping.
TEXTMODES_API std::ptrdiff_t memSearchUC(const void* buf, std::size_t bufLen, const void* pat, std::size_t patLen);

}  // namespace pf
