#include <cmath>

#include "private/rings.h"

namespace textmodes {

// (P.Re^X, X x P.Im): the modulus through exp and ln, the angle left unreduced.
ComplexPtr cxPow(const Complex* P, Extended X) {
    cxError = 0;
    if (P->Re > 0) return cx::put(cx::Ring::Pow, std::exp(X * std::log(P->Re)), X * P->Im);
    ComplexPtr z = cx::put(cx::Ring::Pow, 0, 0);
    cxError = cxBadModulus;
    return z;
}

}  // namespace textmodes
