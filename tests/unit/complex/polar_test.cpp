// Polar conversion and the power: the angle rules on the axes and in each
// quadrant, and agreement with std::complex<long double>.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstdio>
#include <limits>
#include <string>
#include <random>

#include <textmodes/modules/complex/complex.h>
#include "unit/complex/near.h"

namespace {

using Std = std::complex<long double>;
// Pi to more digits than any long double holds: the nearest value in every
// format and with every standard library.
constexpr long double kTruePi = 3.14159265358979323846264338327950288419716939937510L;

// The module's pi is short of the true one by about 3.2e-15, so angles built
// from it (pi - a, pi + a, 2 pi - a) are off by up to twice that.
constexpr long double kAngleTolerance = 1e-14L;

// The angle difference taken round the circle, in (-pi, pi].
long double angleGap(long double a, long double b) { return std::remainder(a - b, 2 * kTruePi); }

TEST(Polar, TheTruePiHoldsAllTheDigitsOfTheFormat) {
    // Printed to the digits the format keeps, it gives pi's own digits
    // (a constant of double precision would go wrong after the 16th).
    constexpr int digits = std::numeric_limits<long double>::max_digits10;
    char text[64];
    std::snprintf(text, sizeof text, "%.*Lf", digits - 1, kTruePi);
    const std::string pi = "3.14159265358979323846264338327950288419716939937510";
    EXPECT_EQ(std::string(text, static_cast<std::size_t>(digits - 2)), pi.substr(0, static_cast<std::size_t>(digits - 2)));
    if (std::numeric_limits<long double>::digits > std::numeric_limits<double>::digits) {
        EXPECT_NE(kTruePi, static_cast<long double>(3.141592653589793));
    }
}

TEST(Polar, TheAxesAndTheExactTwoPiRule) {
    struct Case {
        Complex z;
        Extended angle;
    } cases[] = {
        {{1, 0}, 0},                       // 2 pi - 0 is the module's 2 pi exactly: 0, never 2 pi
        {{1, -0.0L}, 0},
        {{169, 0}, 0},
        {{0, 1}, cxHalfPi},
        {{-0.0L, 1}, cxHalfPi},            // a negative zero counts as zero
        {{-1, 0}, cxPi},
        {{-1, -0.0L}, cxPi},
        {{0, -1}, cxPi + cxHalfPi},        // 3 pi / 2
        {{-0.0L, -1}, cxPi + cxHalfPi},
        {{2, 2}, cxHalfPi - std::atan(1.0L)},  // on the diagonal the second branch is taken
        {{-2, 2}, cxPi - (cxHalfPi - std::atan(1.0L))},
        {{0, 0}, 0},                       // zero: modulus 0, angle 0 by choice
    };
    for (auto& c : cases) {
        Complex p{};
        cxRect2Polar(&c.z, &p);
        EXPECT_EQ(p.Im, c.angle) << "(" << c.z.Re << ", " << c.z.Im << ")";
        EXPECT_FALSE(std::signbit(p.Im));
        EXPECT_EQ(p.Re, std::hypot(c.z.Re, c.z.Im));
        ComplexPtr f = cxRect2PolarF(&c.z);
        EXPECT_EQ(f->Re, p.Re);
        EXPECT_EQ(f->Im, p.Im);
    }
}

TEST(Polar, QuadrantsAgreeWithTheStandardLibrary) {
    std::mt19937_64 rng(4242);
    std::uniform_real_distribution<long double> part(0.001L, 100);
    for (int i = 0; i < 4000; ++i) {
        int quadrant = i % 4;
        Complex z{(quadrant == 1 || quadrant == 2) ? -part(rng) : part(rng), quadrant >= 2 ? -part(rng) : part(rng)};
        Std s{z.Re, z.Im};
        ComplexPtr p = cxRect2PolarF(&z);
        EXPECT_GE(p->Im, quadrant * cxHalfPi) << i;
        EXPECT_LT(p->Im, (quadrant + 1) * cxHalfPi) << i;
        EXPECT_TRUE(Near(angleGap(p->Im, std::arg(s)), 0, kAngleTolerance)) << i;
        EXPECT_TRUE(Near(p->Re, std::abs(s), 1e-18L * std::abs(s))) << i;

        // And back: the rectangular form of a polar number is std::polar's.
        Std back = std::polar(p->Re, p->Im);
        ComplexPtr r = cxPolar2RectF(p);
        EXPECT_TRUE(Near(r->Re, back.real(), 1e-18L * p->Re)) << i;
        EXPECT_TRUE(Near(r->Im, back.imag(), 1e-18L * p->Re)) << i;
        EXPECT_TRUE(Near(std::abs(Std(r->Re, r->Im) - s), 0, kAngleTolerance * std::abs(s))) << i;
    }
}

TEST(Polar, AnOperandMayBeTheDestination) {
    const Complex z{-3, -4};
    Complex p{}, same = z;
    cxRect2Polar(&z, &p);
    cxRect2Polar(&same, &same);
    EXPECT_EQ(same.Re, p.Re);
    EXPECT_EQ(same.Im, p.Im);
    Complex r{};
    cxPolar2Rect(&p, &r);
    cxPolar2Rect(&same, &same);
    EXPECT_EQ(same.Re, r.Re);
    EXPECT_EQ(same.Im, r.Im);
}

TEST(Power, CubeRootsOfEightAndTheUnreducedAngle) {
    const Extended third = 1.0L / 3;
    struct Case {
        Complex p;
        Extended angle;
    } cases[] = {
        {{8, 0}, 0},
        {{8, cxTwoPi}, third * cxTwoPi},          // 2 pi / 3
        {{8, 2 * cxTwoPi}, third * 2 * cxTwoPi},  // 4 pi / 3: not brought back below 2 pi / 3
    };
    for (auto& c : cases) {
        ComplexPtr r = cxPow(&c.p, third);
        EXPECT_EQ(cxError, 0);
        EXPECT_TRUE(Near(r->Re, 2, 1e-18L));
        EXPECT_EQ(r->Im, c.angle);
    }
    const Complex big{8, 7 * cxTwoPi};
    EXPECT_GT(cxPow(&big, 1)->Im, cxTwoPi);  // the angle is X times the given one, whatever its size
}

TEST(Power, ModulusNotPositive) {
    const Complex cases[] = {{0, 1}, {-8, 0}, {-0.0L, 0}, {-1e-30L, 3}};
    for (const Complex& p : cases) {
        ComplexPtr r = cxPow(&p, 0.5);
        EXPECT_EQ(cxError, cxBadModulus);
        EXPECT_EQ(r->Re, 0);
        EXPECT_EQ(r->Im, 0);
    }
    const Complex ok{4, 0};
    EXPECT_EQ(cxPow(&ok, 0.5)->Re, 2);
    EXPECT_EQ(cxError, 0);
}

TEST(Power, AgreesWithTheStandardLibrary) {
    std::mt19937_64 rng(77);
    std::uniform_real_distribution<long double> part(-10, 10), exponent(-3, 3);
    for (int i = 0; i < 3000; ++i) {
        Complex z{part(rng), part(rng)};
        Extended x = i % 3 == 0 ? std::round(exponent(rng)) : exponent(rng);
        Std s{z.Re, z.Im};
        ComplexPtr r = cxPolar2RectF(cxPow(cxRect2PolarF(&z), x));
        // The module measures angles in [0, 2 pi), the standard library in
        // (-pi, pi]: below the real axis its principal power is short of a turn
        // of x times 2 pi. For a whole exponent the two agree.
        Std want = std::pow(s, x);
        if (z.Im < 0) want *= std::polar(1.0L, x * 2 * kTruePi);
        long double scale = std::pow(std::abs(s), x);
        EXPECT_TRUE(Near(std::abs(Std(r->Re, r->Im) - want), 0, (std::fabs(x) * kAngleTolerance + 1e-17L) * scale))
            << "case " << i << ": (" << z.Re << ", " << z.Im << ") ^ " << x;
    }
}

}  // namespace
