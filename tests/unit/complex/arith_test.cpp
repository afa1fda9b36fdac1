// Rectangular arithmetic against std::complex<long double>, the status
// variable, and operands that are also the destination.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <functional>
#include <random>

#include <textmodes/modules/complex/complex.h>
#include "unit/complex/near.h"

namespace {

using Std = std::complex<long double>;
Std toStd(const Complex* z) { return {z->Re, z->Im}; }

// Random numbers with parts of mixed signs and magnitudes from 1e-3 to 1e3.
struct Random {
    std::mt19937_64 rng{20260101};
    Complex next() {
        std::uniform_real_distribution<long double> mant(-1, 1), expo(-3, 3);
        return {mant(rng) * std::pow(10.0L, expo(rng)), mant(rng) * std::pow(10.0L, expo(rng))};
    }
};

// |got - want| within `rel` of `scale`.
void expectNear(const Complex* got, Std want, long double scale, long double rel, int i) {
    EXPECT_LE(std::abs(toStd(got) - want), rel * scale) << "case " << i << ": got (" << got->Re << ", " << got->Im
                                                       << "), want " << want;
}

TEST(Arith, TheWorkedValues) {
    const Complex a{5, 12}, b{7.5, 6.25};
    EXPECT_EQ(cxAbs(&a), 13);
    struct Case {
        ComplexPtr got;
        Extended re, im;
    } cases[] = {
        {cxConj(&a), 5, -12},
        {cxAdd(&a, &b), 12.5L, 18.25L},
        {cxSub(&a, &b), -2.5L, 5.75L},
        {cxScale(-2, &b), -15, -12.5L},
        {cxMul(&a, &b), -37.5L, 121.25L},
        {cxMul(&a, cxConj(&a)), 169, 0},
    };
    for (auto& c : cases) {
        EXPECT_EQ(c.got->Re, c.re);
        EXPECT_EQ(c.got->Im, c.im);
    }
    // 112.5 / 95.3125 and 58.75 / 95.3125, as the division's scale computes them.
    ComplexPtr q = cxDiv(&a, &b);
    EXPECT_TRUE(Near(q->Re, 112.5L / 95.3125L, 1e-18L));
    EXPECT_TRUE(Near(q->Im, 58.75L / 95.3125L, 1e-18L));
    const Complex c{5, 2}, d{3, -4};
    q = cxDiv(&c, &d);
    EXPECT_TRUE(Near(q->Re, 0.28L, 1e-18L));
    EXPECT_TRUE(Near(q->Im, 1.04L, 1e-18L));
}

TEST(Arith, DivisionByZeroAndTheStatus) {
    const Complex a{5, 12}, zero{0, 0}, negZero{-0.0L, -0.0L};
    for (const Complex* z : {&zero, &negZero}) {
        ComplexPtr q = cxDiv(&a, z);
        EXPECT_EQ(cxError, cxDivByZero);
        EXPECT_EQ(q->Re, 0);
        EXPECT_EQ(q->Im, 0);
        EXPECT_EQ(cxDiv(&a, &a)->Re, 1);  // a following successful call clears it
        EXPECT_EQ(cxError, 0);
    }
    // Every arithmetic and conversion routine clears it; the text forms leave it.
    Complex p{1, 1}, out{};
    const std::function<void()> clearing[] = {
        [&] { cxConj(&a); },           [&] { cxAbs(&a); },           [&] { cxAdd(&a, &a); },
        [&] { cxSub(&a, &a); },        [&] { cxScale(2, &a); },      [&] { cxMul(&a, &a); },
        [&] { cxDiv(&a, &a); },        [&] { cxRect2Polar(&a, &out); }, [&] { cxRect2PolarF(&a); },
        [&] { cxPolar2Rect(&p, &out); }, [&] { cxPolar2RectF(&p); }, [&] { cxPow(&p, 2); },
    };
    for (auto& call : clearing) {
        cxDiv(&a, &zero);
        call();
        EXPECT_EQ(cxError, 0);
    }
    cxDiv(&a, &zero);
    cxRect2Str(&a, 0, 2);
    cxPolar2Str(&p, 0, 2);
    cxPolarDeg2Str(&p, 0, 2);
    EXPECT_EQ(cxError, cxDivByZero);
}

TEST(Arith, AgreesWithTheStandardLibrary) {
    Random r;
    for (int i = 0; i < 3000; ++i) {
        Complex a = r.next(), b = r.next();
        Std sa = toStd(&a), sb = toStd(&b);
        // The products and sums are the textbook formulas, rounded once per
        // operation; the quotient goes through 1/|b|^2, a few roundings more.
        expectNear(cxMul(&a, &b), sa * sb, std::abs(sa) * std::abs(sb), 1e-18L, i);
        expectNear(cxDiv(&a, &b), sa / sb, std::abs(sa) / std::abs(sb), 1e-18L, i);
        expectNear(cxAdd(&a, &b), sa + sb, std::abs(sa) + std::abs(sb), 1e-19L, i);
        expectNear(cxSub(&a, &b), sa - sb, std::abs(sa) + std::abs(sb), 1e-19L, i);
        expectNear(cxConj(&a), std::conj(sa), std::abs(sa), 0, i);
        EXPECT_TRUE(Near(cxAbs(&a), std::abs(sa), 1e-18L * std::abs(sa))) << i;
    }
}

TEST(Arith, AnOperandMayBeTheRecordTheResultGoesTo) {
    // After three more multiplications the ring's next record is `m` itself.
    const Complex b{7.5, 6.25};
    Complex a{5, 12};
    ComplexPtr m = cxMul(&a, &b);
    const Std want = toStd(m) * toStd(m);
    for (int i = 0; i < cxRingSize - 1; ++i) cxMul(&a, &b);
    ComplexPtr sq = cxMul(m, m);
    ASSERT_EQ(sq, m);
    EXPECT_EQ(sq->Re, want.real());
    EXPECT_EQ(sq->Im, want.imag());
}

}  // namespace
