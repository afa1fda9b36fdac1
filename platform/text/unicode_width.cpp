// The columns of code points and texts, from the library's one table.
#include <textmodes/platform/text/unicode.h>

#include "private/unicode_tables.h"

namespace tmx {

int codePointWidth(char32_t cp) {
    if (cp < 0x7F) return cp >= 0x20 ? 1 : cp == 0 ? 0 : -1;
    if (cp > 0x10FFFF) return -1;
    return internal::lookup(internal::widthRanges, cp, std::int8_t{1}, &internal::WidthRange::width);
}

int textWidth(std::string_view utf8) {
    int columns = 0;
    for (std::size_t i = 0; i < utf8.size();) {
        const Decoded d = decodeUtf8(utf8.substr(i));
        i += d.length;
        if (!d.valid || d.cp < 0x20 || (d.cp >= 0x7F && d.cp < 0xA0)) {
            ++columns;   // a broken piece as U+FFFD, a control character as its picture
        } else {
            const int w = codePointWidth(d.cp);
            columns += w < 0 ? 1 : w;
        }
    }
    return columns;
}

}  // namespace tmx
