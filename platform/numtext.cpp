/*
 * Turns numbers and truth values into text, mostly right-aligned through padLeft. A width is a
 * minimum: longer text is not cut to it.
 */
#include "platform/numtext.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace pf {

ShortString padLeft(std::string_view text, int width) {
    ShortString s;
    // Counting starts at the text's own length, so 3 characters in width 5 get two spaces.
    for (int i = static_cast<int>(text.size()); i < width && i < 255; ++i) s += ' ';
    s += text;
    return s;
}

ShortString intStr(long long value, int width) { return padLeft(std::to_string(value), width); }

ShortString boolStr(bool value, int width) { return padLeft(value ? "TRUE" : "FALSE", width); }

ShortString realStr(Extended value, int width) {
    if (std::isnan(value)) return padLeft(" NAN", width);
    if (std::isinf(value)) return padLeft(value < 0 ? "-INF" : " INF", width);
    char digits[64];
    // One digit before the point and 14 after it; the exponent is then rewritten with at least
    // four digits, so 1.5 becomes 1.50000000000000E+0000 after a leading space.
    std::snprintf(digits, sizeof digits, "%.14Le", value);  // -d.ddddddddddddddde+XX
    std::string s = digits;
    auto e = s.find('e');
    int exponent = std::atoi(s.c_str() + e + 1);
    char text[64];
    // The position of the e is also the length of the mantissa, minus sign included; a space fills
    // the sign's place otherwise.
    std::snprintf(text, sizeof text, "%s%.*sE%c%04d", digits[0] == '-' ? "" : " ", static_cast<int>(e), digits,
                  exponent < 0 ? '-' : '+', std::abs(exponent));
    return padLeft(text, width);
}

ShortString realFixStr(Extended value, int width, int decimals) {
    if (std::isnan(value)) return padLeft("NAN", width);
    if (std::isinf(value)) return padLeft(value < 0 ? "-INF" : "INF", width);
    // A zero is written without a sign: a negative zero (from negating or
    // scaling a zero) would otherwise come out as "-0.00".
    if (value == 0) value = 0;
    char text[400];
    std::snprintf(text, sizeof text, "%.*Lf", decimals < 0 ? 0 : decimals, value);
    return padLeft(text, width);
}

ShortString hexStr(std::uint32_t value, int digits) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    ShortString s;
    // Takes four bits at a time from the highest wanted digit down: 0x1F with 4 digits gives 001F,
    // with 1 digit just F.
    for (int i = digits - 1; i >= 0; --i) s += kDigits[(value >> (4 * i)) & 0xF];
    return s;
}

ShortString center(std::string_view text, int width) {
    if (static_cast<int>(text.size()) >= width) return ShortString(text);
    ShortString s;
    // An odd space goes to the right: 3 characters in width 8 get 2 before and 3 after.
    int lead = (width - static_cast<int>(text.size())) / 2;
    for (int i = 0; i < lead; ++i) s += ' ';
    s += text;
    while (static_cast<int>(s.size()) < width && s.size() < 255) s += ' ';
    return s;
}

// Control characters go as well as spaces; the unsigned cast keeps codes from 128 up from counting
// as negative and being trimmed.
ShortString trimTrail(std::string_view text) {
    while (!text.empty() && static_cast<unsigned char>(text.back()) <= 32) text.remove_suffix(1);
    return ShortString(text);
}

}  // namespace pf
