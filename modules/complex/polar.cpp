#include <cmath>

#include "private/rings.h"

namespace textmodes {

using cx::Ring;

namespace {

// The polar form of Z, its angle in [0, cxTwoPi).
Complex toPolar(const Complex& Z) {
    // Zero has no angle of its own (the base angle below would be 0 / 0); it is
    // given angle 0, the angle of the positive real axis.
    if (Z.Re == 0 && Z.Im == 0) return {0, 0};
    Extended re = std::fabs(Z.Re), im = std::fabs(Z.Im);
    // The base angle in [0, cxHalfPi], from the arc tangent of the smaller part
    // over the larger one.
    Extended a = im < re ? std::atan(im / re) : cxHalfPi - std::atan(re / im);
    Extended angle;
    if (Z.Im > 0) angle = Z.Re >= 0 ? a : cxPi - a;
    else angle = Z.Re > 0 ? cxTwoPi - a : cxPi + a;
    if (angle == cxTwoPi) angle = 0;
    return {cxAbs(&Z), angle};
}

Complex toRect(const Complex& P) { return {P.Re * std::cos(P.Im), P.Re * std::sin(P.Im)}; }

}  // namespace

void cxRect2Polar(const Complex* Z, ComplexPtr P) {
    cxError = 0;
    *P = toPolar(*Z);
}

ComplexPtr cxRect2PolarF(const Complex* Z) {
    cxError = 0;
    return cx::put(Ring::Rect2Polar, toPolar(*Z));
}

void cxPolar2Rect(const Complex* P, ComplexPtr Z) {
    cxError = 0;
    *Z = toRect(*P);
}

ComplexPtr cxPolar2RectF(const Complex* P) {
    cxError = 0;
    return cx::put(Ring::Polar2Rect, toRect(*P));
}

}  // namespace textmodes
