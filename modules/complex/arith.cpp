#include <cmath>

#include "private/rings.h"

namespace textmodes {

using cx::Ring;

// (Z.Re, -Z.Im) in the conjugate ring.
ComplexPtr cxConj(const Complex* Z) {
    cxError = 0;
    return cx::put(Ring::Conj, Z->Re, -Z->Im);
}

// The square root of Re^2 + Im^2, computed directly (no scaling against overflow).
Extended cxAbs(const Complex* Z) {
    cxError = 0;
    return std::sqrt(Z->Re * Z->Re + Z->Im * Z->Im);
}

ComplexPtr cxAdd(const Complex* A, const Complex* B) {
    cxError = 0;
    return cx::put(Ring::Add, A->Re + B->Re, A->Im + B->Im);
}

ComplexPtr cxScale(Extended X, const Complex* Z) {
    cxError = 0;
    return cx::put(Ring::Scale, X * Z->Re, X * Z->Im);
}

// A + (-1 x B): takes one record of the scale ring and one of the add ring,
// then copies the sum into the subtraction ring. Both operands are copied
// first, since either may be the scale or add record about to be reused.
ComplexPtr cxSub(const Complex* A, const Complex* B) {
    cxError = 0;
    const Complex a = *A, b = *B;
    return cx::put(Ring::Sub, *cxAdd(&a, cxScale(-1, &b)));
}

ComplexPtr cxMul(const Complex* A, const Complex* B) {
    cxError = 0;
    return cx::put(Ring::Mul, A->Re * B->Re - A->Im * B->Im, A->Im * B->Re + A->Re * B->Im);
}

// A x conj(B) / |B|^2, through the conjugate, multiply and scale rings, copied
// into the division ring. A zero B gives (0, 0) and cxError -1. Both operands
// are copied first, since either may be a record of those rings.
ComplexPtr cxDiv(const Complex* A, const Complex* B) {
    cxError = 0;
    const Complex a = *A, b = *B;
    Extended s = b.Re * b.Re + b.Im * b.Im;
    if (s == 0) {
        ComplexPtr z = cx::put(Ring::Div, 0, 0);
        cxError = cxDivByZero;
        return z;
    }
    return cx::put(Ring::Div, *cxScale(1 / s, cxMul(&a, cxConj(&b))));
}

}  // namespace textmodes
