// The code paths of the case-insensitive search (memSearchUC): the widest
// vectors this processor has look through long stretches for the bytes of
// one letter class; each path gives the same results. Private to the text
// part; the tests take every path the processor runs through choose().
#pragma once

// Private to the textmodes library: its own build defines TEXTMODES_BUILDING_LIBRARY.
#ifndef TEXTMODES_BUILDING_LIBRARY
#error "platform/text/private/foldpath.h is private to the textmodes library; include the public headers instead"
#endif

namespace pf::internal::foldpath {

enum class Path {
    Portable,  // byte by byte, memchr for a class of one code
    Sse2,      // 16-byte registers (every x86-64 processor)
    Avx2,      // 32-byte registers
    Avx512,    // 64-byte registers, for the classes of two codes one bit apart
};
inline constexpr Path kAll[] = {Path::Portable, Path::Sse2, Path::Avx2, Path::Avx512};

const char* name(Path p);
bool available(Path p);  // whether this processor runs it (and this build has it)
Path chosen();           // the path memSearchUC takes: the widest available, unless choose() said otherwise

// Every later search takes path p, which must be available (an unavailable
// one is refused: false, nothing changed).
bool choose(Path p);

}  // namespace pf::internal::foldpath
