// The number texts on any value, width and count of decimals: the real texts
// against the exact decimal expansion worked out here with integers alone
// (exact_decimal.h), rounded to nearest with a tie away from zero; where the
// C library's printf has no tie to break (it breaks ties to even) its digits
// must agree as well. The integer, hex, padding, centring and trimming texts
// against their rules written with std::string.
#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include <textmodes/platform/text/numtext.h>
#include "common.h"
#include "exact_decimal.h"

namespace {

// A text right-aligned in `width` blanks, as a short string holds it.
std::string padded(std::string text, int width) {
    const std::size_t field = static_cast<std::size_t>(std::clamp(width, 0, 255));
    if (field > text.size()) text.insert(0, field - text.size(), ' ');
    return text.substr(0, 255);
}

// The digits kept to `keep` places from the front, rounded (a carry out of
// the first digit adds one before the point); zeros past the expansion.
void roundDigits(fuzzref::Exact& e, std::size_t keep) {
    if (e.digits.size() <= keep) {
        e.digits.append(keep - e.digits.size(), '0');
        return;
    }
    bool up = e.digits[keep] >= '5';
    e.digits.resize(keep);
    for (std::size_t i = keep; up;) {
        if (i == 0) {
            e.digits.insert(0, "1");
            ++e.whole;
            break;
        }
        --i;
        if (e.digits[i] == '9') {
            e.digits[i] = '0';
        } else {
            ++e.digits[i];
            up = false;
        }
    }
}

// Whether rounding at `keep` places meets an exact tie (a 5 and nothing after it).
bool tie(const fuzzref::Exact& e, std::size_t keep) {
    return e.digits.size() == keep + 1 && e.digits[keep] == '5';
}

std::string fixedReference(long double v, fuzzref::Exact e, int decimals) {
    std::size_t places = decimals > 0 ? static_cast<std::size_t>(decimals) : 0;
    std::size_t exactPlaces = e.digits.size() - static_cast<std::size_t>(e.whole);
    roundDigits(e, static_cast<std::size_t>(e.whole) + std::min(places, exactPlaces));
    std::string text = std::signbit(v) && v != 0 ? "-" : "";
    text += e.digits.substr(0, static_cast<std::size_t>(e.whole));
    if (places > 0) {
        text += '.' + e.digits.substr(static_cast<std::size_t>(e.whole));
        if (text.size() < 255) text.append(std::min(places - std::min(places, exactPlaces), 255 - text.size()), '0');
    }
    return text.substr(0, 255);
}

std::string exponentReference(long double v, const fuzzref::Exact& e) {
    std::string text = std::signbit(v) ? "-" : " ";
    if (v == 0) return text + "0.00000000000000E+0000";
    std::size_t first = e.digits.find_first_not_of('0');
    int exponent = e.whole - static_cast<int>(first) - 1;
    fuzzref::Exact significant{e.digits.substr(first), 1};
    roundDigits(significant, 15);
    exponent += significant.whole - 1;
    char tail[16];
    std::snprintf(tail, sizeof tail, "E%c%04d", exponent < 0 ? '-' : '+', std::abs(exponent));
    return text + significant.digits.substr(0, 1) + "." + significant.digits.substr(1, 14) + tail;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider in(data, size);
    // Any value the 80-bit format holds: a sign, an exponent and a mantissa
    // whose explicit leading bit is set exactly for the normal values (and
    // for infinities and NaNs).
    const bool negative = in.ConsumeBool();
    // Mostly values within some hundred powers of two of 1, whose expansions are short.
    const auto exponent = in.ConsumeIntegralInRange(0, 7) == 0 ? in.ConsumeIntegralInRange<std::uint16_t>(0, 0x7FFF)
                                           : in.ConsumeIntegralInRange<std::uint16_t>(0x3FFF - 300, 0x3FFF + 300);
    std::uint64_t mantissa = in.ConsumeIntegral<std::uint64_t>();
    if (exponent != 0) mantissa |= std::uint64_t{1} << 63;
    else mantissa &= ~(std::uint64_t{1} << 63);
    std::uint8_t raw[16] = {};
    std::memcpy(raw, &mantissa, 8);
    const std::uint16_t top = static_cast<std::uint16_t>(exponent | (negative ? 0x8000 : 0));
    std::memcpy(raw + 8, &top, 2);
    long double v = 0;
    std::memcpy(&v, raw, 10);
    const int width = in.ConsumeIntegralInRange(-5, 300);
    const int decimals = in.ConsumeBool() ? in.ConsumeIntegral<int>() : in.ConsumeIntegralInRange(-3, 400);
    char shownValue[64];
    std::snprintf(shownValue, sizeof shownValue, "%La", v);
    const std::string context = std::string("value ") + shownValue +
                                " width " + std::to_string(width) + " decimals " + std::to_string(decimals);

    if (std::isfinite(v)) {
        const fuzzref::Exact e = fuzzref::exact(v);
        std::string got = pf::realFixStr(v, width, decimals).str(), want = padded(fixedReference(v, e, decimals), width);
        FUZZ_CHECK(got == want, context + "\nrealFixStr " + got + "\nreference  " + want);
        if (decimals >= 0 && decimals <= 400 && std::fabs(v) < 1e60L) {
            if (!tie(e, static_cast<std::size_t>(e.whole + decimals))) {
                char text[600];
                std::snprintf(text, sizeof text, "%.*Lf", decimals, v);
                std::string c = text;
                if (v == 0 && c[0] == '-') c.erase(0, 1);   // a zero has no sign
                FUZZ_CHECK(pf::realFixStr(v, 0, decimals).str() == c.substr(0, 255), context + "\nprintf " + c);
            }
        }
        std::string exp = pf::realStr(v, width).str(), expWant = padded(exponentReference(v, e), width);
        FUZZ_CHECK(exp == expWant, context + "\nrealStr   " + exp + "\nreference " + expWant);
    } else {
        std::string fixed = std::isnan(v) ? "NAN" : v < 0 ? "-INF" : "INF";
        std::string exp = std::isnan(v) ? " NAN" : v < 0 ? "-INF" : " INF";
        FUZZ_CHECK(pf::realFixStr(v, width, decimals).str() == padded(fixed, width), context);
        FUZZ_CHECK(pf::realStr(v, width).str() == padded(exp, width), context);
    }

    const long long n = in.ConsumeIntegral<long long>();
    FUZZ_CHECK(pf::intStr(n, width).str() == padded(std::to_string(n), width), context);
    const std::uint32_t h = in.ConsumeIntegral<std::uint32_t>();
    const int digits = in.ConsumeIntegralInRange(0, 300);
    std::string hex;
    for (int i = digits - 1; i >= 0; --i) hex += "0123456789ABCDEF"[i < 8 ? (h >> (4 * i)) & 0xF : 0];
    FUZZ_CHECK(pf::hexStr(h, digits).str() == hex.substr(0, 255), context + " hex digits " + std::to_string(digits));

    const std::string text = in.ConsumeRandomLengthString(255);   // what a short string holds
    FUZZ_CHECK(pf::padLeft(text, width).str() == padded(text, width), context + " padLeft " + fuzz::shown(text));
    std::string centred = text;
    if (static_cast<int>(text.size()) < width) {
        centred = std::string(static_cast<std::size_t>(width - static_cast<int>(text.size())) / 2, ' ') + text;
        centred.resize(std::max(centred.size(), static_cast<std::size_t>(width)), ' ');
        centred = centred.substr(0, 255);
    }
    FUZZ_CHECK(pf::center(text, width).str() == centred, context + " center " + fuzz::shown(text));
    std::string trimmed = text;
    while (!trimmed.empty() && static_cast<unsigned char>(trimmed.back()) <= 32) trimmed.pop_back();
    FUZZ_CHECK(pf::trimTrail(text).str() == trimmed, context + " trimTrail " + fuzz::shown(text));
    return 0;
}
