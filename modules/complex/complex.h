// The complex module: complex numbers as pairs of extended reals, arithmetic
// in rectangular form, conversion to and from polar form (modulus and angle in
// radians), a real power in polar form, and text forms of both.
//
// Every routine that returns a ComplexPtr writes its result into a ring of
// cxRingSize records of its own and returns the record it wrote. A result stays
// intact until the same routine has been called cxRingSize more times; results
// of different routines never overwrite each other, so calls nest in one
// expression without the caller allocating anything. The records belong to the
// module; a caller that needs a result for longer copies the record.
//
// Operands are only read, and a routine reads all of them before it writes its
// result, so any operand may also be the destination or a ring record.
#pragma once

#include <cstdint>

#include <textmodes/platform/runtime/runtime.h>
#include <textmodes/platform/text/types.h>
#include <textmodes/platform/runtime/export.h>

namespace textmodes {

// ---- Record and status (rings.cpp) ----

// A rectangular number (Re, Im) or a polar one (Re the modulus, Im the angle in
// radians, counter-clockwise from the positive real axis); only the caller knows which.
struct Complex {
    Extended Re;
    Extended Im;
};
using ComplexPtr = Complex*;

// Records in the result ring of each routine.
inline constexpr std::uint8_t cxRingSize = 4;

// 0 after a successful operation, -1 after a division by zero in cxDiv, -2 after
// cxPow got a modulus that is not positive. Every arithmetic and conversion
// routine clears it first (the text forms leave it alone), so it tells of the
// last routine called, including the ones called from inside another.
extern TEXTMODES_API std::int16_t cxError;
inline constexpr std::int16_t cxDivByZero = -1;
inline constexpr std::int16_t cxBadModulus = -2;

// The angles of the module, made from a 15-digit pi (slightly below the true
// values), and the degrees in a radian (slightly above). The angle arithmetic
// uses these values and no others.
inline constexpr Extended cxPi = 3.14159265358979L;
inline constexpr Extended cxHalfPi = cxPi / 2;
inline constexpr Extended cxTwoPi = cxPi * 2;
inline constexpr Extended cxDegPerRad = 180 / cxPi;

// ---- Rectangular arithmetic (arith.cpp) ----

TEXTMODES_API ComplexPtr cxConj(const Complex* Z);                      // (Z.Re, -Z.Im)
TEXTMODES_API Extended cxAbs(const Complex* Z);                         // the modulus of Z; no ring
TEXTMODES_API ComplexPtr cxAdd(const Complex* A, const Complex* B);     // A + B
TEXTMODES_API ComplexPtr cxSub(const Complex* A, const Complex* B);     // A + (-1 x B), through cxScale and cxAdd
TEXTMODES_API ComplexPtr cxScale(Extended X, const Complex* Z);         // X times Z
TEXTMODES_API ComplexPtr cxMul(const Complex* A, const Complex* B);     // A times B
TEXTMODES_API ComplexPtr cxDiv(const Complex* A, const Complex* B);     // A / B; (0, 0) and cxError -1 when B is 0

// ---- Polar form (polar.cpp) ----

// The polar form of Z into *P: the modulus and an angle in [0, 2 x cxPi).
TEXTMODES_API void cxRect2Polar(const Complex* Z, ComplexPtr P);
TEXTMODES_API ComplexPtr cxRect2PolarF(const Complex* Z);
// The rectangular form of the polar number P into *Z.
TEXTMODES_API void cxPolar2Rect(const Complex* P, ComplexPtr Z);
TEXTMODES_API ComplexPtr cxPolar2RectF(const Complex* P);

// ---- Power (power.cpp) ----

// The polar number P to the real power X, in polar form; the angle is X times
// P's angle, not reduced. (0, 0) and cxError -2 when P's modulus is not positive.
TEXTMODES_API ComplexPtr cxPow(const Complex* P, Extended X);

// ---- Text forms (text.cpp) ----
// Each number has exactly D digits after the point, right-aligned in W
// characters (0: no padding).

TEXTMODES_API ShortString cxRect2Str(const Complex* Z, std::uint8_t W, std::uint8_t D);      // "(re + im i)" / "(re - |im|i)"
TEXTMODES_API ShortString cxPolar2Str(const Complex* P, std::uint8_t W, std::uint8_t D);     // "(mod at angle rad)"
TEXTMODES_API ShortString cxPolarDeg2Str(const Complex* P, std::uint8_t W, std::uint8_t D);  // "(mod at degrees°)"

// ---- Start-up (rings.cpp) ----

// Allocates the 36 ring records from the heap; a heap that cannot supply them
// is the fatal run-time error 203 at the caller's line (for the registered
// step, the line of the pf::startUp call). Registered by every program that
// includes this header.
TEXTMODES_API void cxStartUp(pf::CallSite where = pf::CallSite::current());
// (Not from the library's own sources, which define TEXTMODES_LIBRARY_SOURCE:
// a shared library then runs only the steps of the modules a program uses.)
#ifndef TEXTMODES_LIBRARY_SOURCE
inline const pf::StartupStep complexStartup{pf::kStartModule, cxStartUp};
#endif

}  // namespace textmodes

// The classic names, global as well unless the program defines
// TEXTMODES_NO_GLOBAL_NAMES before its includes (then they are textmodes::).
#ifndef TEXTMODES_NO_GLOBAL_NAMES
using namespace textmodes;
#endif
