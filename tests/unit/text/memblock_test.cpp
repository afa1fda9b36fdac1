// Block move, fill and search, against plain references.
#include <textmodes/platform/text/memblock.h>

#include <gtest/gtest.h>

#include <random>
#include <string>

#include <textmodes/platform/text/cp437.h>

namespace {

// Reference for both searches: it tries each start in ascending order, so the offset returned is
// that of the first match. With fold set, both sides go through upCase, which makes the comparison
// symmetric.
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
    // Source comes first, destination second. Here the destination lies two bytes above the
    // source, so a plain ascending copy would overwrite bytes 2 to 5 before reading them; the
    // second move overlaps the other way.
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
    // An empty pattern counts as not found, not as a match at 0; naiveFind keeps the same rule.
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
    // Lengths start at 0, so empty texts, empty patterns and patterns longer than the text all
    // turn up. The modulus 7 leaves out the array's terminating NUL.
    for (int round = 0; round < 3000; ++round) {
        std::string buf(rng() % 40, ' '), pat(rng() % 5, ' ');
        for (char& c : buf) c = alphabet[rng() % 7];
        for (char& c : pat) c = alphabet[rng() % 7];
        ASSERT_EQ(pf::memSearch(buf.data(), buf.size(), pat.data(), pat.size()), naiveFind(buf, pat, false));
        ASSERT_EQ(pf::memSearchUC(buf.data(), buf.size(), pat.data(), pat.size()), naiveFind(buf, pat, true));
    }
}

// Patterns up to 64 characters over two or three letters (periodic patterns,
// near-periodic ones, runs), also planted in the text so that matches occur,
// and the worst shapes for a scan that restarts at each position.
TEST(MemBlock, FoldedSearchOfPeriodicPatternsAgreesWithNaiveScan) {
    std::mt19937 rng(16);
    const char* alphabets[] = {"aA", "abAB", "aAb"};
    for (int round = 0; round < 20000; ++round) {
        const char* alphabet = alphabets[round % 3];
        const std::size_t letters = std::char_traits<char>::length(alphabet);
        std::string pat(rng() % 64 + 1, ' ');
        const std::size_t period = rng() % 6 + 1;
        for (std::size_t i = 0; i < pat.size(); ++i)
            pat[i] = i < period ? alphabet[rng() % letters] : pat[i - period];
        if (rng() % 2) pat[rng() % pat.size()] = alphabet[rng() % letters];  // one change breaks the period
        // Swaps the case of about a third of the letters: 'A' | 0x20 gives 'a', and 'a' goes
        // through upCase. The folded pattern, and so its period, is unchanged.
        for (char& c : pat)
            if (rng() % 3 == 0) c = static_cast<char>(pf::upCase(c) == c ? c | 0x20 : pf::upCase(c));
        std::string buf(rng() % 300, ' ');
        for (std::size_t i = 0; i < buf.size(); ++i) buf[i] = i < period ? alphabet[rng() % letters] : buf[i - period];
        // The size check must come first, since the unsigned subtraction would wrap for a longer
        // pattern. The + 1 admits the last position: a text of 10 and a pattern of 4 give offsets
        // 0 to 6.
        if (buf.size() >= pat.size() && rng() % 2) buf.replace(rng() % (buf.size() - pat.size() + 1), pat.size(), pat);
        ASSERT_EQ(pf::memSearchUC(buf.data(), buf.size(), pat.data(), pat.size()), naiveFind(buf, pat, true))
            << "pattern " << pat << " in " << buf;
    }
    // Worst shapes: a^k b in a^n, b a^k in a^n, and a match only at the end.
    for (std::size_t k : {1u, 2u, 7u, 255u, 1000u}) {
        std::string text(20000, 'a');
        for (const std::string& pat : {std::string(k, 'A') + "b", "b" + std::string(k, 'A'), std::string(k, 'A')}) {
            ASSERT_EQ(pf::memSearchUC(text.data(), text.size(), pat.data(), pat.size()), naiveFind(text, pat, true));
            // The text alone has no b, so the first two shapes are not found there; once the
            // pattern is appended they match at 20000. The run of A alone matches at 0 both times.
            std::string ends = text + pat;
            ASSERT_EQ(pf::memSearchUC(ends.data(), ends.size(), pat.data(), pat.size()), naiveFind(ends, pat, true));
        }
    }
}

}  // namespace
