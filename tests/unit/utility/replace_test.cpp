// Replace-all and delete-all in short strings, and unique file names.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include <textmodes/modules/utility/utility.h>
#include <textmodes/platform/runtime/clock.h>

namespace fs = std::filesystem;

namespace {

// The same replacement on std::string, cut to 255 characters at the end.
std::string reference(const std::string& s, const std::string& find, const std::string& repl) {
    // An empty find matches at every position without moving from forward, so the loop below would
    // never end.
    if (find.empty()) return s;
    std::string out;
    std::size_t from = 0;
    // The search resumes behind each match in s, so matches never overlap and inserted text is not
    // searched again: "aaa" with "aa" to "b" matches at 0, goes on from 2 and gives "ba".
    for (std::size_t at; (at = s.find(find, from)) != std::string::npos; from = at + find.size())
        out += s.substr(from, at - from) + repl;
    out += s.substr(from);
    return out.substr(0, 255);
}

TEST(RepAll, Cases) {
    struct Case {
        const char *s, *find, *repl, *result;
    } cases[] = {
        {"aXbXc", "X", "--", "a--b--c"}, {"aaa", "aa", "b", "ba"}, {"abc", "b", "bb", "abbc"},
        {"abc", "", "x", "abc"},         {"", "a", "b", ""},       {"abc", "abcd", "x", "abc"},
        {"aBc", "b", "x", "aBc"},        {"abab", "ab", "", ""},
    };
    for (auto& c : cases) EXPECT_EQ(RepAllF(c.s, c.find, c.repl).view(), c.result) << c.s << "/" << c.find;
    EXPECT_EQ(DelAllF("aXbXc", "X").view(), "abc");
    EXPECT_EQ(DelAllF("abc", "").view(), "abc");
}

TEST(RepAll, LongResultIsCutAt255) {
    std::string s;
    for (int i = 0; i < 100; ++i) s += "ab";  // 200 characters, 100 a's
    // Each "ab" grows to "aab", so the full result would be 300 characters and the cut falls after
    // 85 whole groups.
    ShortString r = RepAllF(s, "a", "aa");
    EXPECT_EQ(r.str(), reference(s, "a", "aa"));
    EXPECT_EQ(r.size(), 255u);
}

TEST(RepAll, DestinationMayBeAnArgument) {
    ShortString s = "banana";
    RepAll(s, "a", "o", s);
    EXPECT_EQ(s.view(), "bonono");
    ShortString find = "n";
    // The search text is also the destination here, so writing the result must not disturb the
    // matching still to come.
    RepAll("ananas", find, "NN", find);
    EXPECT_EQ(find.view(), "aNNaNNas");
    ShortString repl = "x";
    DelAll("xyx", repl, repl);
    EXPECT_EQ(repl.view(), "y");
}

TEST(RepAll, AgreesWithReference) {
    // The fixed seed repeats the same inputs on every run, so a failure can be reproduced.
    std::mt19937 rng(3);
    for (int i = 0; i < 20000; ++i) {
        auto text = [&](int max) {
            std::string t(rng() % (max + 1), ' ');
            // With only three letters, matches are frequent, and "A" beside "a" also checks that
            // case matters.
            for (char& c : t) c = "abA"[rng() % 3];
            return t;
        };
        std::string s = text(255), find = text(3), repl = text(4);
        ASSERT_EQ(RepAllF(s, find, repl).str(), reference(s, find, repl)) << s << "/" << find << "/" << repl;
    }
}

struct UniqueName : ::testing::Test {
    fs::path dir, old;
    void SetUp() override {
        old = fs::current_path();
        dir = fs::temp_directory_path() / ("textmodes-unique-" + std::to_string(getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        fs::current_path(dir);
        // In hex, 7, 89, 13 and 45 are 07, 59, 0D and 2D; the counter starts at 07590D2D and the
        // first candidate is one higher.
        pf::clockFix({2024, 5, 6, 0}, {13, 45, 7, 89});
    }
    void TearDown() override {
        pf::clockRelease();
        // Step out of the folder before deleting it, so the next test does not start in a missing
        // directory.
        fs::current_path(old);
        fs::remove_all(dir);
    }
};

TEST_F(UniqueName, FirstCandidateIsTheClockPlusOne) {
    EXPECT_EQ(UniqueFileName("", true).view(), "07590D2E.$$$");
    EXPECT_EQ(UniqueFileName("", false).view(), "07590D2E");
    EXPECT_EQ(UniqueFileName("tmp/x", true).view(), "tmp/x07590D2E.$$$");  // the prefix is used unchanged
    EXPECT_FALSE(fs::exists("07590D2E.$$$"));  // it creates nothing
}

TEST_F(UniqueName, ExistingFilesAreSkippedFoldersAreNot) {
    // The temporary stream creates an empty file and closes it at once.
    std::ofstream("07590D2E.$$$");
    std::ofstream("07590D2F.$$$");
    fs::create_directory("07590D30.$$$");
    EXPECT_EQ(UniqueFileName("", true).view(), "07590D30.$$$");
}

TEST_F(UniqueName, CounterWrapsAround) {
    // Four FF bytes give FFFFFFFF, and adding one leaves eight zero digits.
    pf::clockFix({2024, 5, 6, 0}, {0xFF, 0xFF, 0xFF, 0xFF});  // not a real time: shows the wrap
    EXPECT_EQ(UniqueFileName("", false).view(), "00000000");
}

}  // namespace
