// The steps shared by the date and time texts (not part of the module's interface).
#pragma once

// Private to the textmodes library: its own build defines TEXTMODES_BUILDING_LIBRARY.
#ifndef TEXTMODES_BUILDING_LIBRARY
#error "modules/dates/private/texts.h is private to the textmodes library; include the public headers instead"
#endif

#include <string_view>

#include <textmodes/modules/utility/utility.h>
#include <textmodes/platform/text/types.h>

namespace textmodes {

namespace dates_detail {

// The first character of Delim, or the character with code 0 when it is empty.
inline char delimiterOf(const ShortString& Delim) { return Delim.empty() ? '\0' : Delim.ch[0]; }

// Every code-0 character deleted (the empty delimiter), then every blank turned
// into '0': padding becomes leading zeros, and so does a blank delimiter.
inline ShortString zeroFilled(const ShortString& s) {
    return RepAllF(DelAllF(s, ShortString(std::string_view("\0", 1))), " ", "0");
}

// The first `width` characters of a text.
inline std::string_view cut(const ShortString& s, std::size_t width) { return s.view().substr(0, width); }

}  // namespace dates_detail

}  // namespace textmodes
