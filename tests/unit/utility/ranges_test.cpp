// The range tests against plain signed and unsigned comparison.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include <textmodes/modules/utility/utility.h>

namespace {

// Works out all 81 entries from the rule. L is the pair code of the low words and H that of the
// high words, each taken over lower, middle and upper in that order.
TEST(RangeTable, IsTheRuleOfTwoWordComparison) {
    // Pair code p = 3 x c1 + c2 - 3 for comparisons c (1 <, 2 =, 3 >).
    auto first = [](int p) { return (p - 1) / 3 + 1; };   // lower vs middle
    // Code 6 unpacks to 2 and 3, and 3 x 2 + 3 - 3 gives 6 again.
    auto second = [](int p) { return (p - 1) % 3 + 1; };  // middle vs upper
    for (int L = 1; L <= 9; ++L)
        for (int H = 1; H <= 9; ++H) {
            // The high words decide unless they are equal; then the low words must be smaller or
            // equal. With L=3 and H=2 the lower bound holds, but middle and upper tie in the high
            // word and middle's low word is greater, so the entry is 0.
            bool loOk = first(H) == 1 || (first(H) == 2 && first(L) <= 2);
            bool hiOk = second(H) == 1 || (second(H) == 2 && second(L) <= 2);
            EXPECT_EQ(RangeTable[9 * (L - 1) + (H - 1)], loOk && hiOk ? 1 : 0) << "L=" << L << " H=" << H;
        }
}

TEST(RangeTable, RowsAsStored) {
    const char* rows[9] = {"110110000", "110110000", "100100000", "110110000", "110110000",
                           "100100000", "110000000", "110000000", "100000000"};
    // Codes count from 0 here, one less than in the test above.
    for (int L = 0; L < 9; ++L)
        for (int H = 0; H < 9; ++H) EXPECT_EQ(RangeTable[9 * L + H], rows[L][H] - '0');
}

TEST(CompareWordsU, ThreeWay) {
    EXPECT_EQ(CompareWordsU(1, 2), 1);
    EXPECT_EQ(CompareWordsU(0xFFFF, 0xFFFF), 2);
    // Read as signed words these would be -1 and 32767, and the answer would be 1.
    EXPECT_EQ(CompareWordsU(0xFFFF, 0x7FFF), 3);  // unsigned words
}

TEST(InRange, EdgeCases) {
    // u is the answer expected of InRangeU, s that of InRangeS on the same bits.
    struct Case {
        std::uint32_t lo, x, hi;
        bool u, s;
    } cases[] = {
        {5, 5, 5, true, true},
        {0x7777DDDD, 0x8888EEEE, 0x9999FFFF, true, false},
        {0x7777DDDD, 0x7777DDDD, 0x7777CCCC, false, false},
        {0x0777DDDD, 0x0888CCCC, 0x0999BBBB, true, true},
        {0, 0xFFFFFFFF, 0xFFFFFFFF, true, false},
        {10, 7, 3, false, false},
        {0x80000000, 0xFFFFFFFF, 0x7FFFFFFF, false, true},
    };
    for (auto& c : cases) {
        EXPECT_EQ(InRangeU(c.lo, c.x, c.hi), c.u) << std::hex << c.lo << " " << c.x << " " << c.hi;
        EXPECT_EQ(InRangeS(static_cast<std::int32_t>(c.lo), static_cast<std::int32_t>(c.x),
                           static_cast<std::int32_t>(c.hi)),
                  c.s);
    }
}

TEST(InRange, AgreesWithPlainComparison) {
    // Random triples, and triples built from boundary words so that every
    // combination of equal, smaller and larger words occurs.
    std::vector<std::uint32_t> words = {0, 1, 0x7FFF, 0x8000, 0xFFFE, 0xFFFF};
    std::vector<std::uint32_t> values;
    // Gives 36 values, among them 0x7FFFFFFF and 0x80000000, the two sides of the sign change.
    for (auto h : words)
        for (auto l : words) values.push_back(h << 16 | l);
    // A failed ASSERT leaves only this lambda, so the loops go on to the next triple.
    auto check = [](std::uint32_t lo, std::uint32_t x, std::uint32_t hi) {
        ASSERT_EQ(InRangeU(lo, x, hi), lo <= x && x <= hi);
        auto s = [](std::uint32_t v) { return static_cast<std::int32_t>(v); };
        ASSERT_EQ(InRangeS(s(lo), s(x), s(hi)), s(lo) <= s(x) && s(x) <= s(hi));
    };
    // All 46656 triples, including those with lo above hi, which hold no value.
    for (auto lo : values)
        for (auto x : values)
            for (auto hi : values) check(lo, x, hi);
    std::mt19937 rng(1);
    for (int i = 0; i < 200000; ++i) {
        std::uint32_t a = rng(), b = rng(), c = rng();
        // Random high words agree about once in 65536 pairs, so ties are forced. When i is a
        // multiple of 15 both kinds occur in one triple.
        if (i % 3 == 0) b = (a & 0xFFFF0000) | (b & 0xFFFF);  // equal high words
        if (i % 5 == 0) c = (c & 0xFFFF0000) | (b & 0xFFFF);  // equal low words
        check(a, b, c);
    }
}

}  // namespace
