// The utility module: range tests on 32-bit values read as signed or unsigned,
// replace-all and delete-all in short strings, unique scratch-file names, and
// the screen state recorded at start-up.
#pragma once

#include <array>
#include <cstdint>

#include <textmodes/platform/runtime/runtime.h>
#include <textmodes/platform/text/types.h>
#include <textmodes/platform/runtime/export.h>

namespace textmodes {

// ---- Range tests (ranges.cpp) ----

// Lo <= X <= Hi as signed 32-bit numbers.
TEXTMODES_API bool InRangeS(std::int32_t Lo, std::int32_t X, std::int32_t Hi);
// Lo <= X <= Hi as unsigned 32-bit numbers, decided word by word through RangeTable.
TEXTMODES_API bool InRangeU(std::uint32_t Lo, std::uint32_t X, std::uint32_t Hi);

// Three-way unsigned word comparison: 1 when A < B, 2 when equal, 3 when A > B.
TEXTMODES_API std::uint8_t CompareWordsU(std::uint16_t A, std::uint16_t B);

// The verdicts of InRangeU, indexed [L, H] by the pair codes 1..9 of the low and
// high words, element [L, H] at 9 x (L - 1) + (H - 1).
extern TEXTMODES_API const std::array<std::uint8_t, 81> RangeTable;

// ---- Replace-all and delete-all (replace.cpp) ----

TEXTMODES_API void RepAll(ShortString S, ShortString Find, ShortString Repl, ShortString& Dest);
TEXTMODES_API ShortString RepAllF(ShortString S, ShortString Find, ShortString Repl);
TEXTMODES_API void DelAll(ShortString S, ShortString Find, ShortString& Dest);
TEXTMODES_API ShortString DelAllF(ShortString S, ShortString Find);

// ---- Unique file names (uniquename.cpp) ----

// Prefix, then 8 upper-case hex digits counted from the clock, then ".$$$" when
// AddExt: the first such name that names no existing file (nothing but
// perhaps a folder stands there; a link, even a dangling one, counts as a
// file). Creates nothing.
// The digits and the extension are always there: a prefix too long to leave
// room for them within 255 characters is cut to fit. It always ends: after
// every one of the 2^32 names has been found taken, the last is returned.
TEXTMODES_API ShortString UniqueFileName(ShortString Prefix, bool AddExt);

// ---- Start-up screen capture (startscreen.cpp) ----

// Recorded once at start-up. On a terminal the video mode is 3 (80-column colour
// text) and the attribute 7 (light grey on black), since a terminal cannot
// report the colours under its cursor; without one, mode 7 (monochrome text)
// and attribute 7.
extern TEXTMODES_API std::uint8_t StartVideoMode;
extern TEXTMODES_API std::uint8_t StartAttr;

// The module's start-up step, registered by every program that includes this header.
TEXTMODES_API void captureStartScreen();
// (Not from the library's own sources, which define TEXTMODES_LIBRARY_SOURCE:
// a shared library then runs only the steps of the modules a program uses.)
#ifndef TEXTMODES_LIBRARY_SOURCE
inline const pf::StartupStep utilityStartup{pf::kStartUtility, captureStartScreen};
#endif

}  // namespace textmodes

// The classic names, global as well unless the program defines
// TEXTMODES_NO_GLOBAL_NAMES before its includes (then they are textmodes::).
#ifndef TEXTMODES_NO_GLOBAL_NAMES
using namespace textmodes;
#endif
