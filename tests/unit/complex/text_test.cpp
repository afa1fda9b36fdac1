// The text forms and the module's constants.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include <textmodes/modules/complex/complex.h>

namespace {

std::string sci(Extended v, int digits) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*Le", digits - 1, v);
    return buf;
}

TEST(Constants, MadeFromTheFifteenDigitPi) {
    // Long double literals: a double anywhere on the way would round them differently.
    EXPECT_EQ(cxPi, 3.14159265358979L);
    EXPECT_EQ(cxHalfPi, 1.570796326794895L);
    EXPECT_EQ(cxTwoPi, 6.28318530717958L);
    EXPECT_NE(cxPi, static_cast<long double>(3.14159265358979));
    EXPECT_EQ(sci(cxDegPerRad, 16), "5.729577951308238e+01");
    EXPECT_EQ(cxRingSize, 4);
}

TEST(Text, Forms) {
    const Complex a{5, 12}, neg{-1.5, -2.25}, negZeros{-0.0L, -0.0L}, tinyIm{2, -1e-9L};
    const Complex pole{1, cxPi}, quarter{2.5, cxHalfPi};
    struct Case {
        ShortString got;
        const char* want;
    } cases[] = {
        {cxRect2Str(&a, 0, 2), "(5.00 + 12.00i)"},
        {cxRect2Str(cxConj(&a), 0, 2), "(5.00 - 12.00i)"},
        {cxRect2Str(&neg, 0, 3), "(-1.500 - 2.250i)"},
        {cxRect2Str(&neg, 8, 2), "(   -1.50 -     2.25i)"},  // right-aligned in W
        {cxRect2Str(&a, 3, 2), "(5.00 + 12.00i)"},            // W too small: no padding
        {cxRect2Str(&a, 0, 0), "(5 + 12i)"},
        {cxRect2Str(&negZeros, 0, 1), "(0.0 + 0.0i)"},        // zeros carry no sign
        {cxRect2Str(&tinyIm, 0, 4), "(2.0000 - 0.0000i)"},     // the sign of im decides the joint
        {cxPolar2Str(&a, 0, 1), "(5.0 at 12.0 rad)"},
        {cxPolar2Str(&quarter, 6, 3), "( 2.500 at  1.571 rad)"},
        {cxPolarDeg2Str(&pole, 0, 2), "(1.00 at 180.00\xF8)"},
        {cxPolarDeg2Str(&quarter, 7, 1), "(    2.5 at    90.0\xF8)"},
    };
    for (auto& c : cases) EXPECT_EQ(c.got.view(), c.want);
}

}  // namespace
