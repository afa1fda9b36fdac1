// UTF-8 text to code page 437 and back, whole strings at a time, and the
// number of columns a UTF-8 text takes on a terminal.
//
// The rule for characters code page 437 lacks: each becomes the replacement
// character '?' (code 63), and so does each piece of bytes that is no valid
// UTF-8 character (a stray continuation byte, a lead byte and the
// continuation bytes after it up to a break or the end of its form, an
// overlong form, a surrogate, a value past U+10FFFF: C0 80, E0 80 80 and
// F5 80 80 80 are one piece each, cut as tmx::decodeUtf8 in unicode.h cuts
// them); the conversions count the replacements for a caller that asks.
// Control codes (0 to 31 and 127) pass as themselves both ways, so the
// glyphs the PC screen shows for them (smiling faces, card suits, arrows)
// are among the characters replaced. Together with toUtf8 (cp437.h), the way
// back, a text with no replacement comes back byte for byte.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include <textmodes/platform/runtime/export.h>
#include <textmodes/platform/text/types.h>

namespace pf {

inline constexpr char kCp437Replacement = '?';

// The code page 437 text of a UTF-8 text, one code per character; the
// number of characters replaced goes to *replaced when it is given.
TEXTMODES_API std::string utf8ToCp437(std::string_view utf8, std::size_t* replaced = nullptr);

// The same into a short string: the first 255 characters, the rest cut off
// (and not counted as replaced).
TEXTMODES_API ShortString utf8ToShortString(std::string_view utf8, std::size_t* replaced = nullptr);

// The same into a buffer: at most `room` codes go to `out` (the rest cut off
// and not counted as replaced); the number written.
TEXTMODES_API std::size_t utf8ToCp437(std::string_view utf8, char* out, std::size_t room, std::size_t* replaced = nullptr);

// How many codes the conversion of a UTF-8 text gives: one per character and
// per broken piece.
TEXTMODES_API std::size_t utf8Length(std::string_view utf8);

// Columns a UTF-8 text takes on a terminal: 2 for a wide character (East
// Asian wide and full-width forms, most emoji), 0 for a combining mark, a
// format character or a control code, 1 for the rest, each broken piece and
// each code point of no agreed width included (a terminal shows a
// replacement glyph for it); the widths are tmx::codePointWidth's table. A code
// page 437 text takes one column per code (the screen shows every code as a
// glyph): its size.
TEXTMODES_API std::size_t displayColumns(std::string_view utf8);

// The columns of one character (a code point), by the same rule.
TEXTMODES_API int charColumns(char32_t u);

}  // namespace pf
