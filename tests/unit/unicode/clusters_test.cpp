// Grapheme clusters against every line of Unicode's own test file of the
// extended grapheme cluster rules, read at test time (a missing file fails),
// and the words of Ctrl-Left and Ctrl-Right in several scripts.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <textmodes/platform/text/unicode.h>

namespace {

constexpr const char* kBreakTest = "/usr/share/unicode/auxiliary/GraphemeBreakTest.txt";

struct Case {
    std::string text;
    std::vector<std::size_t> boundaries;   // byte offsets, 0 and the size included
    std::string line;
};

// "÷ 0020 × 0308 ÷ 0020 ÷" -> the text and where it breaks.
std::vector<Case> breakTestCases() {
    std::vector<Case> cases;
    std::ifstream in(kBreakTest);
    std::string line;
    while (std::getline(in, line)) {
        const std::string body = line.substr(0, line.find('#'));
        if (body.find_first_not_of(" \t") == std::string::npos) continue;
        Case c;
        c.line = line;
        std::istringstream words(body);
        std::string w;
        while (words >> w) {
            if (w == "\u00F7") c.boundaries.push_back(c.text.size());
            else if (w != "\u00D7") tmx::appendUtf8(c.text, static_cast<char32_t>(std::stoul(w, nullptr, 16)));
        }
        cases.push_back(c);
    }
    return cases;
}

TEST(Clusters, EveryLineOfUnicodesBreakTestBreaksWhereItSays) {
    const std::vector<Case> cases = breakTestCases();
    ASSERT_GT(cases.size(), 600u) << kBreakTest << " is missing or short (Debian's package unicode-data)";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        std::vector<std::size_t> forward{0};
        for (std::size_t at = 0; at < c.text.size();) forward.push_back(at = tmx::nextCluster(c.text, at));
        EXPECT_EQ(forward, c.boundaries);
        std::vector<std::size_t> backward{c.text.size()};
        for (std::size_t at = c.text.size(); at > 0;) backward.insert(backward.begin(), at = tmx::previousCluster(c.text, at));
        EXPECT_EQ(backward, c.boundaries);
        EXPECT_EQ(tmx::clusterCount(c.text), c.boundaries.size() - 1);
    }
}

// The same texts behind ASCII and non-ASCII text: the walk back starts from
// an ASCII byte, and must not take it for a boundary it is not.
TEST(Clusters, TheWalkBackIsRightWhateverComesBefore) {
    for (const std::string prefix : {"x", "\r", "\xD8\x80" /* a prepended mark */, "\xE6\x97\xA5", "\xF0\x9F\x87\xAB",
                                     "\xD8\x80\xE6\x97\xA5" /* prepended to an ideograph */, "\xE2\x80\x8D",
                                     "\xF0\x9F\x91\xA8\xE2\x80\x8D" /* man, ZWJ */, "\x80"}) {
        for (const Case& c : breakTestCases()) {
            const std::string text = prefix + c.text;
            std::vector<std::size_t> all{0};
            for (std::size_t at = 0; at < text.size();) all.push_back(at = tmx::nextCluster(text, at));
            std::vector<std::size_t> back{text.size()};
            for (std::size_t at = text.size(); at > 0;) back.insert(back.begin(), at = tmx::previousCluster(text, at));
            ASSERT_EQ(back, all) << testing::PrintToString(text);
        }
    }
}

TEST(Clusters, TheClustersAUserEditsAreWhole) {
    const struct {
        std::string_view text;
        std::size_t clusters;
    } cases[] = {
        {"", 0},
        {"abc", 3},
        {"e\xCC\x81", 1},                                                         // e and its accent
        {"\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x91\xA7", 1},  // a ZWJ family
        {"\xF0\x9F\x87\xAB\xF0\x9F\x87\xB7\xF0\x9F\x87\xA9", 2},                  // a flag and a lone indicator
        {"\xF0\x9F\x91\x8D\xF0\x9F\x8F\xBD", 1},                                  // a skin tone
        {"\r\n", 1},
        {"\xE1\x84\x92\xE1\x85\xA1\xE1\x86\xAB", 1},                              // conjoining jamo
        {"\x80\xCC\x81", 2},                                                      // a broken piece stands alone
        {"a\xC3", 2},
    };
    for (const auto& c : cases) EXPECT_EQ(tmx::clusterCount(c.text), c.clusters) << testing::PrintToString(c.text);
}

// Word starts: `|` marks each place Ctrl-Right stops, from the start to the end.
TEST(Words, CtrlRightAndCtrlLeftStopAtTheStartOfEachWordInAnyScript) {
    const char* cases[] = {
        "|hello, |world",
        "|caf\xC3\xA9 |na\xC3\xAFve",                         // precomposed letters
        "|cafe\xCC\x81 |ok",                                   // a combining accent inside the word
        "|\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82 |\xD0\xBC\xD0\xB8\xD1\x80",   // Привет мир
        "|\xD9\x85\xD8\xB1\xD8\xAD\xD8\xA8\xD8\xA7 |\xD8\xA8\xD9\x83",                   // Arabic
        "|\xE0\xA4\xA8\xE0\xA4\xAE\xE0\xA4\xB8\xE0\xA5\x8D\xE0\xA4\xA4\xE0\xA5\x87 |x",  // Devanagari with its signs
        "|\xE6\x97\xA5|\xE6\x9C\xAC|\xE8\xAA\x9E",             // 日本語: an ideograph is a word by itself
        "|\xE3\x81\xB2\xE3\x82\x89\xE3\x81\x8C\xE3\x81\xAA|\xE6\xBC\xA2",   // kana run, then an ideograph
        "|a1 |\xD9\xA3\xD9\xA4 |x",                            // digits of any script
        "  \xF0\x9F\x99\x82 |emoji \xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9 |end",   // emoji separate words
        "|x_|y.|z",
        " ...",
        "",
    };
    for (std::string_view marked : cases) {
        std::string text;
        std::vector<std::size_t> stops;
        for (char ch : marked) {
            if (ch == '|') stops.push_back(text.size());
            else text += ch;
        }
        SCOPED_TRACE(std::string(marked));
        std::vector<std::size_t> right;
        for (std::size_t at = 0;;) {
            at = tmx::nextWord(text, at);
            if (at == text.size()) break;
            right.push_back(at);
        }
        std::vector<std::size_t> wantRight(stops.begin(), stops.end());
        if (!wantRight.empty() && wantRight.front() == 0) wantRight.erase(wantRight.begin());
        EXPECT_EQ(right, wantRight) << "Ctrl-Right";
        std::vector<std::size_t> left;
        for (std::size_t at = text.size(); at > 0;) left.insert(left.begin(), at = tmx::previousWord(text, at));
        std::vector<std::size_t> wantLeft = stops;
        if (!text.empty() && (wantLeft.empty() || wantLeft.front() != 0)) wantLeft.insert(wantLeft.begin(), 0);
        EXPECT_EQ(left, wantLeft) << "Ctrl-Left";
    }
}

}  // namespace
