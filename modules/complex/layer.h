// The C++ layer over the complex module, for new code (namespace tmx):
// conversion of a rectangular Complex to and from std::complex<Extended>, and
// a ring result kept as a value of the caller's before its ring moves on.
// Nothing here keeps state or acts on its own.
#pragma once

#include <complex>

#include <textmodes/modules/complex/complex.h>

namespace tmx {

// The classic names, whether or not they are global too.
using namespace textmodes;

inline std::complex<Extended> toStd(const Complex& z) { return {z.Re, z.Im}; }
inline std::complex<Extended> toStd(const Complex* z) { return toStd(*z); }
inline Complex fromStd(const std::complex<Extended>& z) { return Complex{z.real(), z.imag()}; }

// A copy of a result record, which its ring overwrites cxRingSize calls later.
inline Complex keep(const Complex* ringResult) { return *ringResult; }

}  // namespace tmx
