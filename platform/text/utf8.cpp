#include <textmodes/platform/text/utf8.h>

#include <cstdint>

#include <textmodes/platform/text/cp437.h>
#include <textmodes/platform/text/unicode.h>

namespace pf {
namespace {

// One character at the front of a text: its bytes, and its value, or
// kBroken for a piece that is no valid UTF-8 (the pieces of unicode.h).
constexpr char32_t kBroken = 0xFFFFFFFF;

struct Decoded {
    std::size_t length;
    char32_t value;
};

Decoded next(std::string_view s) {
    const tmx::Decoded d = tmx::decodeUtf8(s);
    return {d.length, d.valid ? d.cp : kBroken};
}

// The code page 437 code of a character in a text, or -1 where the text
// rule has none (the glyphs of the control codes included).
int textCode(char32_t u) {
    if (u < 0x80) return static_cast<int>(u);
    if (u == kBroken) return -1;
    int c = fromUnicode(u);
    return c >= 0x80 ? c : -1;   // below 0x80 only the glyphs of 1 to 31 and 127 match
}

// Converts while `room` allows, counting replacements.
template <class Put>
void convert(std::string_view utf8, std::size_t room, std::size_t* replaced, Put put) {
    std::size_t count = 0;
    for (std::size_t i = 0, n = 0; i < utf8.size() && n < room; ++n) {
        Decoded d = next(utf8.substr(i));
        i += d.length;
        int c = textCode(d.value);
        if (c < 0) {
            ++count;
            put(kCp437Replacement);
        } else {
            put(static_cast<char>(c));
        }
    }
    if (replaced != nullptr) *replaced = count;
}

}  // namespace

std::string utf8ToCp437(std::string_view utf8, std::size_t* replaced) {
    std::string out;
    out.reserve(utf8.size());
    convert(utf8, utf8.size(), replaced, [&](char c) { out += c; });
    return out;
}

ShortString utf8ToShortString(std::string_view utf8, std::size_t* replaced) {
    ShortString out;
    convert(utf8, ShortString::Capacity, replaced, [&](char c) { out += c; });
    return out;
}

std::size_t utf8ToCp437(std::string_view utf8, char* out, std::size_t room, std::size_t* replaced) {
    std::size_t n = 0;
    convert(utf8, room, replaced, [&](char c) { out[n++] = c; });
    return n;
}

std::size_t utf8Length(std::string_view utf8) {
    std::size_t n = 0;
    for (std::size_t i = 0; i < utf8.size(); ++n) i += next(utf8.substr(i)).length;
    return n;
}

int charColumns(char32_t u) {
    if (u < 0x20 || (u >= 0x7F && u < 0xA0)) return 0;
    const int w = tmx::codePointWidth(u);
    return w < 0 ? 1 : w;   // no agreed width: a replacement glyph
}

std::size_t displayColumns(std::string_view utf8) {
    std::size_t columns = 0;
    for (std::size_t i = 0; i < utf8.size();) {
        Decoded d = next(utf8.substr(i));
        i += d.length;
        columns += d.value == kBroken ? 1 : static_cast<std::size_t>(charColumns(d.value));
    }
    return columns;
}

}  // namespace pf
