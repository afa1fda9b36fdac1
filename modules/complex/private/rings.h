// The result rings, shared by the module's sources.
#pragma once

// Private to the textmodes library: its own build defines TEXTMODES_BUILDING_LIBRARY.
#ifndef TEXTMODES_BUILDING_LIBRARY
#error "modules/complex/private/rings.h is private to the textmodes library; include the public headers instead"
#endif

#include <textmodes/modules/complex/complex.h>

namespace textmodes {

namespace cx {

// One ring per routine that returns a ComplexPtr.
enum class Ring : std::uint8_t { Conj, Add, Sub, Scale, Mul, Div, Rect2Polar, Polar2Rect, Pow, Count };

// Writes (re, im) into the ring's current record, moves the ring on and
// returns the record written.
ComplexPtr put(Ring ring, Extended re, Extended im);
inline ComplexPtr put(Ring ring, const Complex& z) { return put(ring, z.Re, z.Im); }

}  // namespace cx

}  // namespace textmodes
