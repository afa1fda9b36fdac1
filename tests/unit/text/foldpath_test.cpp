// Every code path of the case-insensitive search that this processor runs,
// against a plain byte-by-byte scan: every letter class of code page 437 at
// every offset of texts longer than the widest step, and the long partial
// matches that send the search to its two-way part.
#include <textmodes/platform/text/memblock.h>

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <string>
#include <vector>

#include <textmodes/platform/text/cp437.h>
#include <textmodes/platform/text/private/foldpath.h>

namespace pf::internal::foldpath {
void PrintTo(Path p, std::ostream* os) { *os << name(p); }
}  // namespace pf::internal::foldpath

namespace {

using pf::internal::foldpath::Path;

std::ptrdiff_t naiveFind(const std::string& buf, const std::string& pat) {
    if (pat.empty() || pat.size() > buf.size()) return pf::kNotFound;
    for (std::size_t i = 0; i + pat.size() <= buf.size(); ++i) {
        std::size_t k = 0;
        while (k < pat.size() && pf::upCase(buf[i + k]) == pf::upCase(pat[k])) ++k;
        if (k == pat.size()) return static_cast<std::ptrdiff_t>(i);
    }
    return pf::kNotFound;
}

std::ptrdiff_t search(const std::string& buf, const std::string& pat) {
    return pf::memSearchUC(buf.data(), buf.size(), pat.data(), pat.size());
}

// The codes that fold together, by the folded value: the letter classes
// (a and A, e and E and their accented capitals, y and Y and ...).
std::vector<std::string> letterClasses() {
    std::map<std::uint8_t, std::string> byFold;
    for (int b = 0; b < 256; ++b) byFold[pf::upCase(static_cast<char>(b))] += static_cast<char>(b);
    std::vector<std::string> classes;
    for (auto& [f, members] : byFold)
        if (members.size() > 1) classes.push_back(members);
    return classes;
}

// The paths this processor runs: each is tested; the rest are named by
// FoldPathChoice.TheWidestAvailablePathIsTakenAndAnUnavailableOneRefused.
std::vector<Path> availablePaths() {
    std::vector<Path> paths;
    for (Path p : pf::internal::foldpath::kAll)
        if (pf::internal::foldpath::available(p)) paths.push_back(p);
    return paths;
}

class FoldPath : public ::testing::TestWithParam<Path> {
protected:
    void SetUp() override {
        before_ = pf::internal::foldpath::chosen();
        ASSERT_TRUE(pf::internal::foldpath::choose(GetParam()));
    }
    void TearDown() override { pf::internal::foldpath::choose(before_); }
    Path before_ = Path::Portable;
};

std::string pathName(const ::testing::TestParamInfo<Path>& info) { return pf::internal::foldpath::name(info.param); }

TEST(FoldPathChoice, TheWidestAvailablePathIsTakenAndAnUnavailableOneRefused) {
    Path widest = Path::Portable;
    for (Path p : pf::internal::foldpath::kAll)
        if (pf::internal::foldpath::available(p)) widest = p;
        else std::cout << "this processor lacks " << pf::internal::foldpath::name(p) << ": its path is not tested\n";
    EXPECT_EQ(pf::internal::foldpath::chosen(), widest);
    EXPECT_TRUE(pf::internal::foldpath::available(Path::Portable));
#if defined(__x86_64__)
    EXPECT_TRUE(pf::internal::foldpath::available(Path::Sse2));
#endif
    for (Path p : pf::internal::foldpath::kAll)
        if (!pf::internal::foldpath::available(p)) {
            EXPECT_FALSE(pf::internal::foldpath::choose(p));
            EXPECT_EQ(pf::internal::foldpath::chosen(), widest);
        }
}

TEST_P(FoldPath, EveryLetterClassAtEveryOffset) {
    constexpr std::size_t kLength = 600;  // more than two of the widest steps (256 bytes)
    const std::string filler = "0123456789.,;:-+";  // folds to itself, in no letter class
    for (const std::string& members : letterClasses()) {
        std::string text(kLength, ' ');
        for (std::size_t i = 0; i < kLength; ++i) text[i] = filler[i % filler.size()];
        for (char member : members) {
            for (char asked : members) {
                const std::string one(1, asked), two = std::string(1, asked) + "!";
                for (std::size_t at = 0; at < kLength; ++at) {
                    std::string t = text;
                    t[at] = member;
                    ASSERT_EQ(search(t, one), naiveFind(t, one))
                        << "code " << int(static_cast<unsigned char>(member)) << " at " << at << ", asked "
                        << int(static_cast<unsigned char>(asked));
                    if (at + 1 < kLength) t[at + 1] = '!';
                    ASSERT_EQ(search(t, two), naiveFind(t, two))
                        << "code " << int(static_cast<unsigned char>(member)) << " then ! at " << at;
                }
            }
        }
    }
}

TEST_P(FoldPath, LongPartialMatchesAndTheTwoWayPart) {
    struct Case { std::string text, pattern; } cases[] = {
        {std::string(175, 'b') + "abaabbbabbbbbaba", "bbabb"},
        {std::string(175, 'B') + "abaabbbabbbbbaba", "bbaBb"},
        {std::string(500, 'a') + "b", std::string(40, 'a') + "b"},
        {std::string(500, 'a') + "b", std::string(40, 'A') + "B"},
        {std::string(300, 'a') + "ab" + std::string(300, 'a'), "aab"},
        {std::string(1000, '\x84'), std::string(30, '\x8E') + "x"},  // a-umlaut against its capital
    };
    for (const Case& c : cases) EXPECT_EQ(search(c.text, c.pattern), naiveFind(c.text, c.pattern)) << c.pattern;
}

TEST_P(FoldPath, RandomTextsOfFewLetters) {
    std::mt19937 rng(20261221);
    const std::string alphabet = "aAbB\x84\x8E\x98yY";  // a, b, a-umlaut and y with their capitals
    for (int round = 0; round < 3000; ++round) {
        std::string text(rng() % 700, ' '), pat(1 + rng() % 8, ' ');
        for (char& ch : text) ch = alphabet[rng() % alphabet.size()];
        for (char& ch : pat) ch = alphabet[rng() % alphabet.size()];
        ASSERT_EQ(search(text, pat), naiveFind(text, pat)) << "round " << round;
    }
}

INSTANTIATE_TEST_SUITE_P(Paths, FoldPath, ::testing::ValuesIn(availablePaths()), pathName);

}  // namespace
