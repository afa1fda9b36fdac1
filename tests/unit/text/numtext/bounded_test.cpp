// The fixed-point text of a real builds no more than its result can hold,
// whatever number of decimals is asked for: this test program counts the
// largest block asked of operator new while the text is made.
#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>

#include <textmodes/platform/text/numtext.h>

namespace {
std::size_t largestRequest = 0;
}  // namespace

void* operator new(std::size_t n) {
    if (n > largestRequest) largestRequest = n;
    if (void* p = std::malloc(n != 0 ? n : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

// The C library's fixed-point text, cut to what a short string holds.
std::string reference(long double value, int decimals) {
    std::string text(static_cast<std::size_t>(decimals) + 6000, '\0');
    int n = std::snprintf(text.data(), text.size(), "%.*Lf", decimals, value);
    text.resize(static_cast<std::size_t>(n));
    return text.substr(0, 255);
}

TEST(FixedPoint, ManyDecimalsTakeNoMoreMemoryThanTheResultNeeds) {
    constexpr std::size_t kBound = 64 * 1024;   // the exact expansion of the smallest value is 16.5 KB
    struct Case {
        long double value;
        int decimals;
    } cases[] = {
        {1.5L, 200000000}, {1.5L, INT_MAX}, {-0.1L, INT_MAX - 1}, {0.1L, 1000000}, {LDBL_MAX, INT_MAX},
        {LDBL_TRUE_MIN, INT_MAX}, {-LDBL_TRUE_MIN, 16000}, {2.0L / 3, 70000}, {123456.789L, INT_MAX - 300},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << static_cast<double>(c.value) << " to " << c.decimals << " decimals");
        largestRequest = 0;
        ShortString s = pf::realFixStr(c.value, 10, c.decimals);
        EXPECT_LE(largestRequest, kBound);
        EXPECT_EQ(s.size(), 255u);
        EXPECT_EQ(s.view(), reference(c.value, std::min(c.decimals, 17000)));
    }
}

TEST(FixedPoint, TextsLongerThanTheResultAreItsFirstCharacters) {
    for (long double v : {0.1L, -2.0L / 3, 1e300L, 3.0L, 1e-30L})
        for (int decimals : {200, 252, 253, 254, 255, 300, 5000}) {
            SCOPED_TRACE(::testing::Message() << static_cast<double>(v) << " to " << decimals << " decimals");
            EXPECT_EQ(pf::realFixStr(v, 0, decimals).view(), reference(v, decimals));
        }
}

}  // namespace
