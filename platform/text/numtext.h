// Number and Boolean texts, and the small string helpers of the screen kit.
#pragma once

#include <cstdint>
#include <string_view>

#include <textmodes/platform/text/types.h>
#include <textmodes/platform/runtime/export.h>

namespace pf {

// A text right-aligned in a field of `width` blanks (a longer text is unchanged).
TEXTMODES_API ShortString padLeft(std::string_view text, int width);

// An integer in decimal, right-aligned in `width` (0: no padding).
TEXTMODES_API ShortString intStr(long long value, int width = 0);

// "TRUE" or "FALSE", right-aligned in `width`.
TEXTMODES_API ShortString boolStr(bool value, int width = 0);

// An extended real in the 23-character exponent form: a blank or a minus sign,
// one digit, the point, 14 digits, "E", the exponent's sign and four digits
// (1000 gives " 1.00000000000000E+0003"), right-aligned in `width`.
TEXTMODES_API ShortString realStr(Extended value, int width = 23);

// An extended real in fixed point with `decimals` digits after the point
// (none for a negative count), right-aligned in `width`. A text longer than
// 255 characters is cut to its first 255, and no more than those is built, so
// any count of decimals takes the same small memory.
TEXTMODES_API ShortString realFixStr(Extended value, int width, int decimals);

// The low 8, 16 or 32 bits of a value as 2, 4 or 8 upper-case hex digits
// (any count: past 8 the digits in front are zeros).
TEXTMODES_API ShortString hexStr(std::uint32_t value, int digits);

// A text centred in a field of blanks: a text as long as the field or longer is
// returned unchanged; otherwise (width - length) div 2 blanks, the text, and
// blanks to the full width.
TEXTMODES_API ShortString center(std::string_view text, int width);

// The text without its trailing blanks and control characters (codes 0 to 32).
TEXTMODES_API ShortString trimTrail(std::string_view text);

}  // namespace pf
