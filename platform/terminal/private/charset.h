// How text reaches the console's terminal in the user's locale; private to
// the platform, not for modules or programs.
//
// In a UTF-8 locale every code page 437 glyph is sent as UTF-8. In a locale
// of one byte per character (Latin-1, KOI8-R, plain ASCII under LANG=C) each
// glyph is sent as the locale's byte for it where the set has one, as the
// terminal's own line-drawing character (terminfo's smacs, rmacs and acsc)
// for the frames, shades and the few symbols that set has, and otherwise as
// an ASCII stand-in ('+', '-', '|' for frames, 'e' for e acute, '?' where
// nothing fits). No byte from 0x80 to 0x9F is ever sent: an 8-bit terminal
// obeys those as control codes. Keys typed there come in as the locale's
// bytes, read back to code page 437. Other multi-byte locales get plain ASCII.
#pragma once

// Private to the textmodes library: its own build defines TEXTMODES_BUILDING_LIBRARY.
#ifndef TEXTMODES_BUILDING_LIBRARY
#error "platform/terminal/private/charset.h is private to the textmodes library; include the public headers instead"
#endif

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "terminfo.h"

namespace pf::internal {

struct Charset {
    bool utf8 = true;                              // UTF-8: the rest is unused
    std::array<std::uint8_t, 256> byte{};          // each code's byte (in the line-drawing set where lineDrawing)
    std::array<bool, 256> lineDrawing{};           // the code is sent in the terminal's line-drawing set
    std::string acsOn, acsOff, acsEnable;          // smacs, rmacs, enacs
    std::array<char32_t, 128> typed{};             // the characters of the typed bytes 0x80..0xFF (0: none)
};

// The character set of the user's locale (nl_langinfo(CODESET) of LC_CTYPE
// as the environment sets it), and whether it has one byte per character.
// Where the locale cannot be taken up (it is not installed), the set its
// name gives (codesetOfName). The program's own locale is left as it was.
std::string localeCodeset(bool& singleByte);

// The set a locale's name gives after its dot (en_US.ISO-8859-1,
// ru_RU.KOI8-R, de_DE.utf8, sr_RS.UTF-8@latin), and whether it has one byte
// per character: UTF-8 for any spelling of it, the set itself where iconv
// knows it, and plain ASCII where the name has no set (C, POSIX, en_US) or
// one iconv does not know. Never UTF-8 by guess.
std::string codesetOfName(std::string_view locale, bool& singleByte);

// The set for a locale's character set and a terminal's strings.
Charset makeCharset(std::string_view codeset, bool singleByte, const TermStrings& terminal);

// The console terminal's set: from the locale and TERM, made at the first call.
const Charset& terminalCharset();

// Appends code page 437 text for the terminal: every code as its glyph when
// `glyphs` (the cells of the screen: 0 a blank), else the control codes 0 to
// 31 and 127 as themselves. `inLineDrawing` is the terminal's state, kept
// across calls; lineDrawingOff ends it.
void appendText(std::string& out, const Charset& cs, std::string_view cp437, bool glyphs, bool& inLineDrawing);
void lineDrawingOff(std::string& out, const Charset& cs, bool& inLineDrawing);

}  // namespace pf::internal
