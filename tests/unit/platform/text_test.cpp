// Number texts, string helpers and the code page.
#include <gtest/gtest.h>

#include <cstdio>

#include "platform/cp437.h"
#include "platform/numtext.h"

namespace {

// At the default width each text has 23 characters: a sign or space, one digit, the point, 14
// decimals, the E, its sign and four exponent digits.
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
    // A width above 23 only adds spaces in front, here two.
    EXPECT_EQ(pf::realStr(1000.0L, 25).view(), "   1.00000000000000E+0003");
}

TEST(NumText, FixedIntegersBooleansHex) {
    EXPECT_EQ(pf::realFixStr(3.14159L, 8, 2).view(), "    3.14");
    // The half rounds to the even digit 0, and the minus sign stays.
    EXPECT_EQ(pf::realFixStr(-0.5L, 0, 0).view(), "-0");
    EXPECT_EQ(pf::intStr(-42, 6).view(), "   -42");
    // The width is a minimum, so a longer number is not cut. hexStr below differs: its count is
    // exact and keeps the low digits, 0x1234ABCD at 4 giving "ABCD".
    EXPECT_EQ(pf::intStr(123456, 3).view(), "123456");
    EXPECT_EQ(pf::intStr(-2147483648LL, 0).view(), "-2147483648");
    EXPECT_EQ(pf::boolStr(true, 6).view(), "  TRUE");
    EXPECT_EQ(pf::boolStr(false).view(), "FALSE");
    EXPECT_EQ(pf::hexStr(0x1234ABCD, 8).view(), "1234ABCD");
    EXPECT_EQ(pf::hexStr(0x1234ABCD, 4).view(), "ABCD");
    EXPECT_EQ(pf::hexStr(0x0F, 2).view(), "0F");
}

TEST(NumText, CenterAndTrim) {
    EXPECT_EQ(pf::center("ab", 7).view(), "  ab   ");
    // Of the five spare spaces two go left and three right: the odd one goes to the right.
    EXPECT_EQ(pf::center("abcdef", 4).view(), "abcdef");
    EXPECT_EQ(pf::center("", 3).view(), "   ");
    // The explicit length of 8 makes the zero byte part of the text; from the bare literal the
    // view would end before it.
    EXPECT_EQ(pf::trimTrail(std::string_view("ab \t\r\n \0", 8)).view(), "ab");
    EXPECT_EQ(pf::trimTrail("  ").view(), "");
    EXPECT_EQ(pf::padLeft("x", 3).view(), "  x");
}

TEST(CodePage, Utf8OfEveryCode) {
    EXPECT_EQ(pf::toUtf8("\xAF \xCD\xF8"), "» ═°");
    EXPECT_EQ(pf::toUtf8("a\x07\x0c\n"), "a\x07\x0c\n");  // control codes pass as themselves
    // A round trip through both maps, which also shows that no two codes from 0x80 up share a
    // character.
    for (int c = 0x80; c < 256; ++c) {
        std::string one(1, static_cast<char>(c));
        std::string u = pf::toUtf8(one);
        // Decode the UTF-8 back and map it to the code page again.
        char32_t cp = 0;
        auto b0 = static_cast<unsigned char>(u[0]);
        // The masks strip the UTF-8 marker bits and any sign extension of char. Code 0x94 becomes
        // C3 B6, which gives 3 << 6 | 0x36 = 0xF6.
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
    // Besides the 26 letters, 27 codes have a capital but only 8 have a small form, so at least 19
    // do not survive upCase followed by loCase.
    EXPECT_EQ(changedUp, 26 + 27);
    EXPECT_EQ(changedLo, 26 + 8);
}

}  // namespace
