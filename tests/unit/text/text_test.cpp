// Number texts, string helpers and the code page.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <random>
#include <string>

#include <textmodes/platform/text/cp437.h>
#include <textmodes/platform/text/numtext.h>

namespace {

TEST(NumText, ExponentForm) {
    struct Case {
        Extended value;
        const char* text;
    } cases[] = {
        {1000.0L, " 1.00000000000000E+0003"},
        {1.0L / 3, " 3.33333333333333E-0001"},
        {-2.5L, "-2.50000000000000E+0000"},
        {0.0L, " 0.00000000000000E+0000"},
        {1e-4000L, " 1.00000000000000E-4000"},
        {-1.18973149535723176502e+4932L, "-1.18973149535723E+4932"},
        {9.999999999999999L, " 1.00000000000000E+0001"},  // rounding carries into the exponent
    };
    for (auto& c : cases) {
        EXPECT_EQ(pf::realStr(c.value).view(), c.text);
        EXPECT_EQ(pf::realStr(c.value).size(), 23u);
    }
    EXPECT_EQ(pf::realStr(1000.0L, 25).view(), "   1.00000000000000E+0003");
}

// Rounding to nearest with an exact tie away from zero, in both forms. The
// oracle: the value's exact decimal expansion (every long double has one of
// at most 64 - e places after the point), rounded by hand on its digits, and
// the C library's rounding wherever the value is not a tie.
TEST(NumText, ExactTiesGoAwayFromZeroEverythingElseToNearest) {
    struct Case {
        Extended value;
        int decimals;
        const char* text;
    } fixed[] = {
        {0.125L, 2, "0.13"},     {-0.125L, 2, "-0.13"},   {2.5L, 0, "3"},         {-2.5L, 0, "-3"},
        {0.0625L, 3, "0.063"},   {0.5L, 0, "1"},          {1.5L, 0, "2"},         {0.375L, 2, "0.38"},
        {9.5L, 0, "10"},         {1.005L, 2, "1.00"},     {1.015625L, 5, "1.01563"},
        {0.99999L, 2, "1.00"},   {-0.004L, 2, "-0.00"},   {12345.5L, 0, "12346"},
        {1e-20L, 3, "0.000"},    {2.5L, 3, "2.500"},
    };
    for (auto& c : fixed) EXPECT_EQ(pf::realFixStr(c.value, 0, c.decimals).view(), c.text) << c.text;
    // Past the digits a number holds, the exact value of its binary form, as
    // the C library prints it; it depends on the target's long double.
    char exact[64];
    std::snprintf(exact, sizeof exact, "%.30Lf", 0.1L);
    EXPECT_EQ(pf::realFixStr(0.1L, 0, 30).view(), exact);
    struct ECase {
        Extended value;
        const char* text;
    } exponent[] = {
        {1.25L, " 1.25000000000000E+0000"},
        {1.5L * (1ULL << 52) * 2, " 1.35107988821115E+0016"},  // 13510798882111488: a tie at 15 digits, away
        {-1.5L * (1ULL << 52) * 2, "-1.35107988821115E+0016"},
        {9999999999999995.0L, " 1.00000000000000E+0016"},   // a tie that carries into the exponent
        {999999999999999.5L, " 1.00000000000000E+0015"},
    };
    for (auto& c : exponent) EXPECT_EQ(pf::realStr(c.value).view(), c.text) << c.text;
    // Dyadic values m / 2^k, whose expansions end k places after the point, to
    // every number of decimals around k: the oracle is integer arithmetic on
    // m x 10^d / 2^k, rounded up when twice the remainder reaches 2^k.
    std::mt19937 rng(16);
    for (int i = 0; i < 2000; ++i) {
        const unsigned k = rng() % 12, d = rng() % 14;
        const std::uint64_t m = rng() % (1u << 20);
        const bool negative = rng() & 1;
        std::uint64_t scaled = m;
        for (unsigned j = 0; j < d; ++j) scaled *= 10;
        std::uint64_t q = scaled >> k, r = scaled - (q << k);
        if (2 * r >= (1ull << k)) ++q;
        std::string digits = std::to_string(q);
        if (digits.size() <= d) digits.insert(0, d + 1 - digits.size(), '0');
        std::string want = digits.substr(0, digits.size() - d) + (d ? "." + digits.substr(digits.size() - d) : "");
        if (negative && m != 0) want.insert(0, "-");
        const Extended v = (negative ? -1.0L : 1.0L) * static_cast<Extended>(m) / static_cast<Extended>(1ull << k);
        ASSERT_EQ(pf::realFixStr(v, 0, static_cast<int>(d)).view(), want) << m << "/2^" << k << " to " << d;
    }
    // Away from the ties the result is the C library's correctly rounded text.
    for (Extended v : {0.1L, 1.0L / 3, 2.0L / 3, 123.456L, -7.0L / 9, 1e10L / 7}) {
        char want[64];
        std::snprintf(want, sizeof want, "%.6Lf", v);
        EXPECT_EQ(pf::realFixStr(v, 0, 6).view(), want) << want;
    }
}

TEST(NumText, FixedIntegersBooleansHex) {
    EXPECT_EQ(pf::realFixStr(3.14159L, 8, 2).view(), "    3.14");
    EXPECT_EQ(pf::realFixStr(-0.5L, 0, 0).view(), "-1");  // a tie goes away from zero
    EXPECT_EQ(pf::intStr(-42, 6).view(), "   -42");
    EXPECT_EQ(pf::intStr(123456, 3).view(), "123456");
    EXPECT_EQ(pf::intStr(-2147483648LL, 0).view(), "-2147483648");
    EXPECT_EQ(pf::boolStr(true, 6).view(), "  TRUE");
    EXPECT_EQ(pf::boolStr(false).view(), "FALSE");
    EXPECT_EQ(pf::hexStr(0x1234ABCD, 8).view(), "1234ABCD");
    EXPECT_EQ(pf::hexStr(0x1234ABCD, 4).view(), "ABCD");
    EXPECT_EQ(pf::hexStr(0x0F, 2).view(), "0F");
}

// More digits than a 32-bit value has: zeros in front, never a shift past its bits.
TEST(NumText, HexTextOfMoreThanEightDigits) {
    EXPECT_EQ(pf::hexStr(0x1234ABCD, 12).view(), "00001234ABCD");
    EXPECT_EQ(pf::hexStr(0xFFFFFFFF, 9).view(), "0FFFFFFFF");
    EXPECT_EQ(pf::hexStr(0x5, 0).view(), "");
    EXPECT_EQ(pf::hexStr(0x5, 255).view(), std::string(254, '0') + "5");
    EXPECT_EQ(pf::hexStr(0x5, 300).view(), std::string(255, '0')) << "the first 255 digits";
}

TEST(NumText, CenterAndTrim) {
    EXPECT_EQ(pf::center("ab", 7).view(), "  ab   ");
    EXPECT_EQ(pf::center("abcdef", 4).view(), "abcdef");
    EXPECT_EQ(pf::center("", 3).view(), "   ");
    EXPECT_EQ(pf::trimTrail(std::string_view("ab \t\r\n \0", 8)).view(), "ab");
    EXPECT_EQ(pf::trimTrail("  ").view(), "");
    EXPECT_EQ(pf::padLeft("x", 3).view(), "  x");
}

TEST(CodePage, Utf8OfEveryCode) {
    EXPECT_EQ(pf::toUtf8("\xAF \xCD\xF8"), "» ═°");
    EXPECT_EQ(pf::toUtf8("a\x07\x0c\n"), "a\x07\x0c\n");  // control codes pass as themselves
    for (int c = 0x80; c < 256; ++c) {
        std::string one(1, static_cast<char>(c));
        std::string u = pf::toUtf8(one);
        // Decode the UTF-8 back and map it to the code page again.
        char32_t cp = 0;
        auto b0 = static_cast<unsigned char>(u[0]);
        if (u.size() == 2) cp = (b0 & 0x1F) << 6 | (u[1] & 0x3F);
        if (u.size() == 3) cp = (b0 & 0x0F) << 12 | (u[1] & 0x3F) << 6 | (u[2] & 0x3F);
        EXPECT_EQ(pf::fromUnicode(cp), c) << "code " << c;
    }
}

TEST(CodePage, CaseMaps) {
    for (int c = 'a'; c <= 'z'; ++c) {
        EXPECT_EQ(pf::upCase(static_cast<std::uint8_t>(c)), c - 32);
        EXPECT_EQ(pf::loCase(static_cast<std::uint8_t>(c - 32)), c);
    }
    EXPECT_EQ(pf::upCase(std::uint8_t{0x81}), 0x9A);
    EXPECT_EQ(pf::upCase(std::uint8_t{0x83}), 'A');
    EXPECT_EQ(pf::loCase(pf::upCase(std::uint8_t{0x83})), 'a');  // not the inverse
    EXPECT_EQ(pf::upCase(std::uint8_t{0xA8}), 0xA8);
    EXPECT_EQ(pf::loCase(std::uint8_t{0x9A}), 0x81);
    int changedUp = 0, changedLo = 0;
    for (int c = 0; c < 256; ++c) {
        changedUp += pf::upCase(static_cast<std::uint8_t>(c)) != c;
        changedLo += pf::loCase(static_cast<std::uint8_t>(c)) != c;
    }
    EXPECT_EQ(changedUp, 26 + 27);
    EXPECT_EQ(changedLo, 26 + 8);
}

}  // namespace
