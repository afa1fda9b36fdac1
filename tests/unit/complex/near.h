// Closeness in long double (gtest's EXPECT_NEAR compares in double, which
// would hide every difference below 1e-16).
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <iomanip>

inline ::testing::AssertionResult Near(long double got, long double want, long double tolerance) {
    long double gap = std::fabs(got - want);
    if (gap <= tolerance) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << std::setprecision(21) << got << " is " << gap << " away from " << want
                                         << " (allowed " << tolerance << ")";
}
