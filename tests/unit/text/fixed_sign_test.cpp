// The fixed-point text of a zero has no sign; a negative value that rounds to
// zero keeps its minus sign.
#include <gtest/gtest.h>

#include <textmodes/platform/text/numtext.h>

namespace {

TEST(NumText, FixedPointZeroHasNoSign) {
    struct Case {
        Extended value;
        int width, decimals;
        const char* text;
    } cases[] = {
        {-0.0L, 0, 2, "0.00"},
        {-0.0L, 6, 0, "     0"},
        {0.0L, 0, 4, "0.0000"},
        {-1e-9L, 0, 4, "-0.0000"},
        {-2.5L, 0, 1, "-2.5"},
    };
    for (auto& c : cases) EXPECT_EQ(pf::realFixStr(c.value, c.width, c.decimals).view(), c.text) << c.value;
}

}  // namespace
