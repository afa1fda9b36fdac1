#include <textmodes/platform/text/numtext.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>

namespace pf {

ShortString padLeft(std::string_view text, int width) {
    ShortString s;
    for (int i = static_cast<int>(text.size()); i < width && i < 255; ++i) s += ' ';
    s += text;
    return s;
}

ShortString intStr(long long value, int width) { return padLeft(std::to_string(value), width); }

ShortString boolStr(bool value, int width) { return padLeft(value ? "TRUE" : "FALSE", width); }

namespace {

// The exact decimal expansion of a finite value's magnitude: every digit, with
// the number of them before the point (at least one, a leading 0 for a value
// below 1). A long double is M x 2^e with a 64-bit M, so 64 - e digits after
// the point always hold it exactly, and the C library writes them exactly.
struct Decimal {
    std::string digits;
    int whole = 1;
};

Decimal exactDecimal(Extended value) {
    int exponent = 0;
    std::frexp(std::fabs(value), &exponent);
    const int places = std::max(0, std::numeric_limits<Extended>::digits - exponent);
    const int wholeAtMost = exponent > 0 ? exponent * 30103 / 100000 + 2 : 1;  // log10(2) = 0.30103
    std::string text(static_cast<std::size_t>(wholeAtMost + places + 2), '\0');
    const int size = std::snprintf(text.data(), text.size(), "%.*Lf", places, std::fabs(value));
    text.resize(static_cast<std::size_t>(std::clamp(size, 0, static_cast<int>(text.size()) - 1)));
    Decimal d;
    const auto point = text.find('.');
    d.whole = static_cast<int>(point == std::string::npos ? text.size() : point);
    if (point != std::string::npos) text.erase(point, 1);
    d.digits = std::move(text);
    return d;
}

// Keeps the first `keep` digits (adding zeros when there are fewer), rounded
// to nearest with an exact tie going away from zero: the first digit dropped
// decides alone, since 5 followed by anything is at least half a unit. A carry
// out of the first digit adds a digit before the point.
void roundAt(Decimal& d, std::size_t keep) {
    if (d.digits.size() <= keep) {
        d.digits.append(keep - d.digits.size(), '0');
        return;
    }
    const bool up = d.digits[keep] >= '5';
    d.digits.resize(keep);
    if (!up) return;
    std::size_t i = keep;
    while (i > 0 && d.digits[i - 1] == '9') d.digits[--i] = '0';
    if (i > 0) {
        ++d.digits[i - 1];
    } else {
        d.digits.insert(d.digits.begin(), '1');
        ++d.whole;
    }
}

}  // namespace

ShortString realStr(Extended value, int width) {
    if (std::isnan(value)) return padLeft(" NAN", width);
    if (std::isinf(value)) return padLeft(value < 0 ? "-INF" : " INF", width);
    std::string text = std::signbit(value) ? "-" : " ";
    if (value == 0) return padLeft(text + "0.00000000000000E+0000", width);
    // Fifteen significant digits, rounded as in fixed point.
    Decimal d = exactDecimal(value);
    const std::size_t first = d.digits.find_first_not_of('0');
    roundAt(d, first + 15);
    const std::size_t lead = d.digits.find_first_not_of('0');
    const int exponent = d.whole - static_cast<int>(lead) - 1;
    text += d.digits[lead];
    text += '.';
    text.append(d.digits, lead + 1, 14);
    char tail[16];
    std::snprintf(tail, sizeof tail, "E%c%04d", exponent < 0 ? '-' : '+', std::abs(exponent));
    return padLeft(text + tail, width);
}

ShortString realFixStr(Extended value, int width, int decimals) {
    if (std::isnan(value)) return padLeft("NAN", width);
    if (std::isinf(value)) return padLeft(value < 0 ? "-INF" : "INF", width);
    const std::size_t places = decimals > 0 ? static_cast<std::size_t>(decimals) : 0;
    // Rounded to nearest, an exact tie away from zero (0.125 to 2 decimals is
    // 0.13, -2.5 to none is -3), from the value's exact decimal expansion.
    // Past the digits the expansion has every digit is a 0, which rounding
    // leaves as it is: the rounding place is at most the expansion's last.
    Decimal d = exactDecimal(value);
    const std::size_t exactPlaces = d.digits.size() - static_cast<std::size_t>(d.whole);
    const std::size_t rounded = std::min(places, exactPlaces);
    roundAt(d, static_cast<std::size_t>(d.whole) + rounded);
    // A zero is written without a sign: a negative zero (from negating or
    // scaling a zero) would otherwise come out as "-0.00". A negative value
    // that rounds to zero keeps its sign.
    std::string text = std::signbit(value) && value != 0 ? "-" : "";
    text.append(d.digits, 0, static_cast<std::size_t>(d.whole));
    if (places > 0) {
        text += '.';
        text.append(d.digits, static_cast<std::size_t>(d.whole), std::string::npos);
        // The zeros after the expansion, only as many as the result can hold.
        const std::size_t room = ShortString::Capacity - std::min(text.size(), ShortString::Capacity);
        text.append(std::min(places - rounded, room), '0');
    }
    return padLeft(text, width);
}

ShortString hexStr(std::uint32_t value, int digits) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    ShortString s;
    // Digits past the eighth are zeros: the value has no more bits.
    for (int i = digits - 1; i >= 0; --i) s += i < 8 ? kDigits[(value >> (4 * i)) & 0xF] : '0';
    return s;
}

ShortString center(std::string_view text, int width) {
    if (static_cast<int>(text.size()) >= width) return ShortString(text);
    ShortString s;
    int lead = (width - static_cast<int>(text.size())) / 2;
    for (int i = 0; i < lead; ++i) s += ' ';
    s += text;
    while (static_cast<int>(s.size()) < width && s.size() < 255) s += ' ';
    return s;
}

ShortString trimTrail(std::string_view text) {
    while (!text.empty() && static_cast<unsigned char>(text.back()) <= 32) text.remove_suffix(1);
    return ShortString(text);
}

}  // namespace pf
