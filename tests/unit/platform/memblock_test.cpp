// Block move, fill and search, against plain references.
#include "platform/memblock.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "platform/cp437.h"

namespace {

// The slow reference the searches are checked against. It gives the lowest index at which the
// pattern fits, and kNotFound for an empty pattern or one longer than the buffer. With fold set,
// both sides go through upCase, so the pattern need not be in capitals.
std::ptrdiff_t naiveFind(const std::string& buf, const std::string& pat, bool fold) {
    if (pat.empty() || pat.size() > buf.size()) return pf::kNotFound;
    auto eq = [&](char a, char b) { return fold ? pf::upCase(a) == pf::upCase(b) : a == b; };
    for (std::size_t i = 0; i + pat.size() <= buf.size(); ++i) {
        std::size_t k = 0;
        while (k < pat.size() && eq(buf[i + k], pat[k])) ++k;
        if (k == pat.size()) return static_cast<std::ptrdiff_t>(i);
    }
    return pf::kNotFound;
}

TEST(MemBlock, MoveOverlapsBothWays) {
    std::string s = "0123456789";
    // The source comes first and the destination second, the reverse of memmove: "012345" lands at
    // index 2 and gives "01" + "012345" + "89". A plain forward byte copy would read bytes it had
    // already overwritten.
    pf::memMove(s.data(), s.data() + 2, 6);
    EXPECT_EQ(s, "0101234589");
    s = "0123456789";
    pf::memMove(s.data() + 2, s.data(), 6);
    EXPECT_EQ(s, "2345676789");
    pf::memFill(s.data() + 1, 3, 'x');
    EXPECT_EQ(s, "2xxx676789");
}

TEST(MemBlock, SearchEdges) {
    std::string b = "abcabc";
    EXPECT_EQ(pf::memSearch(b.data(), b.size(), "", 0), pf::kNotFound);
    EXPECT_EQ(pf::memSearch(b.data(), b.size(), "abcabcd", 7), pf::kNotFound);
    EXPECT_EQ(pf::memSearch(b.data(), b.size(), "abcabc", 6), 0);
    EXPECT_EQ(pf::memSearch(b.data(), b.size(), "ca", 2), 2);
    EXPECT_EQ(pf::memSearchUC(b.data(), b.size(), "CAB", 3), 2);
    std::string accented = "x\x84y";  // small a with diaeresis matches its capital 0x8E
    EXPECT_EQ(pf::memSearchUC(accented.data(), accented.size(), "\x8E", 1), 1);
    EXPECT_EQ(pf::memSearch(accented.data(), accented.size(), "\x8E", 1), pf::kNotFound);
}

TEST(MemBlock, SearchAgreesWithNaiveScan) {
    std::mt19937 rng(42);
    const char alphabet[] = "aAbB\x84\x8E\x83";
    for (int round = 0; round < 3000; ++round) {
        // Lengths of 0 to 39 and 0 to 4 bring in empty patterns and patterns longer than the
        // buffer; the small alphabet makes matches and near misses frequent.
        std::string buf(rng() % 40, ' '), pat(rng() % 5, ' ');
        for (char& c : buf) c = alphabet[rng() % 7];
        for (char& c : pat) c = alphabet[rng() % 7];
        ASSERT_EQ(pf::memSearch(buf.data(), buf.size(), pat.data(), pat.size()), naiveFind(buf, pat, false));
        ASSERT_EQ(pf::memSearchUC(buf.data(), buf.size(), pat.data(), pat.size()), naiveFind(buf, pat, true));
    }
}

}  // namespace
