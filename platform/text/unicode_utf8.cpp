// UTF-8 one piece at a time: decoding, encoding, and a text made valid.
#include <textmodes/platform/text/unicode.h>

namespace tmx {

// Cuts bytes into pieces and builds them back. Decoding non-empty input consumes at least one
// byte, even when broken, so a loop advancing by the length ends; empty input gives length 0.
// validUtf8 walks its input this way, copying valid pieces unchanged and encoding one replacement
// character per broken piece.
Decoded decodeUtf8(std::string_view utf8) {
    if (utf8.empty()) return {kReplacementChar, 0, false};
    const auto b0 = static_cast<unsigned char>(utf8[0]);
    if (b0 < 0x80) return {b0, 1, true};
    // The form's length by the lead byte's high bits: 2 for 110xxxxx up to 6
    // for 1111110x; a continuation byte, FE and FF start no form.
    const std::size_t form = b0 < 0xC0 ? 1 : b0 < 0xE0 ? 2 : b0 < 0xF0 ? 3 : b0 < 0xF8 ? 4 : b0 < 0xFC ? 5 : b0 < 0xFE ? 6 : 1;
    if (form == 1) return {kReplacementChar, 1, false};
    // Keeps the lead byte's payload bits: E2 82 AC has form 3, mask 0x0F, and grows 0x2, 0x82,
    // 0x20AC.
    char32_t value = b0 & (0x7Fu >> form);
    std::size_t k = 1;
    for (; k < form && k < utf8.size(); ++k) {
        const auto b = static_cast<unsigned char>(utf8[k]);
        // The offending byte stays unconsumed and starts the next piece: E2 41 gives a one-byte
        // broken piece, then 'A'.
        if ((b & 0xC0) != 0x80) break;
        value = value << 6 | (b & 0x3F);
    }
    const auto length = static_cast<std::uint8_t>(k);
    // The last field separates a form cut off by the end of input from one stopped by a wrong
    // byte.
    if (k < form) return {kReplacementChar, length, false, k == utf8.size()};
    constexpr char32_t kShortest[] = {0, 0, 0x80, 0x800, 0x10000};
    // Testing form > 4 first keeps the index inside kShortest. C0 80 decodes to 0, below 0x80, so
    // both bytes are rejected as one piece.
    if (form > 4 || value < kShortest[form] || (value >= 0xD800 && value <= 0xDFFF) || value > 0x10FFFF)
        return {kReplacementChar, length, false};
    return {value, length, true};
}

void appendUtf8(std::string& out, char32_t cp) {
    if ((cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) cp = kReplacementChar;
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | cp >> 6);
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | cp >> 12);
        out += static_cast<char>(0x80 | (cp >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | cp >> 18);
        out += static_cast<char>(0x80 | (cp >> 12 & 0x3F));
        out += static_cast<char>(0x80 | (cp >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

std::string validUtf8(std::string_view bytes, std::size_t* replaced) {
    std::string out;
    // Only a first estimate: a one-byte broken piece can grow when replaced.
    out.reserve(bytes.size());
    std::size_t count = 0;
    for (std::size_t i = 0; i < bytes.size();) {
        const Decoded d = decodeUtf8(bytes.substr(i));
        if (d.valid) {
            out.append(bytes.substr(i, d.length));
        } else {
            appendUtf8(out, kReplacementChar);
            ++count;
        }
        i += d.length;
    }
    if (replaced != nullptr) *replaced = count;
    return out;
}

}  // namespace tmx
