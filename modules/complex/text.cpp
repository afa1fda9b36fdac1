/*
 * Builds the text forms by joining fixed-point numbers with literal signs and words; cxError and
 * the operand stay untouched.
 */
#include <textmodes/modules/complex/complex.h>

#include <cmath>

#include <textmodes/platform/text/numtext.h>

namespace textmodes {

namespace {

constexpr char kDegreeSign = '\xF8';  // code page 437

ShortString num(Extended value, std::uint8_t W, std::uint8_t D) { return pf::realFixStr(value, W, D); }

}  // namespace

ShortString cxRect2Str(const Complex* Z, std::uint8_t W, std::uint8_t D) {
    ShortString s = ShortString("(") + num(Z->Re, W, D);
    // The sign is written apart from the digits, hence the fabs below: (1, -2) with W 0 and D 1
    // gives "(1.0 - 2.0i)".
    s += Z->Im >= 0 ? " + " : " - ";
    return s + num(std::fabs(Z->Im), W, D) + "i)";
}

ShortString cxPolar2Str(const Complex* P, std::uint8_t W, std::uint8_t D) {
    return ShortString("(") + num(P->Re, W, D) + " at " + num(P->Im, W, D) + " rad)";
}

ShortString cxPolarDeg2Str(const Complex* P, std::uint8_t W, std::uint8_t D) {
    ShortString s = ShortString("(") + num(P->Re, W, D) + " at " + num(P->Im * cxDegPerRad, W, D);
    s += kDegreeSign;
    return s + ")";
}

}  // namespace textmodes
