// The C++ layer over the complex module, for new code (namespace tmx):
// conversion of a rectangular Complex to and from std::complex<Extended>, and
// a ring result kept as a value of the caller's before its ring moves on.
// Nothing here keeps state or acts on its own.
#pragma once

#include <complex>

#include <textmodes/modules/complex/complex.h>

namespace tmx {

inline std::complex<textmodes::Extended> toStd(const textmodes::Complex& z) { return {z.Re, z.Im}; }
inline std::complex<textmodes::Extended> toStd(const textmodes::Complex* z) { return toStd(*z); }
inline textmodes::Complex fromStd(const std::complex<textmodes::Extended>& z) { return textmodes::Complex{z.real(), z.imag()}; }

// A copy of a result record, which its ring overwrites cxRingSize calls later.
inline textmodes::Complex keep(const textmodes::Complex* ringResult) { return *ringResult; }

}  // namespace tmx
