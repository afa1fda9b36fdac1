// UTF-8 text to code page 437 and back, and display columns. Oracles: the
// code page's own table read backwards for the characters, the C library's
// UTF-8 encoder (c32rtomb) for the bytes, and its wcwidth for the columns of
// every character it knows.
#include <gtest/gtest.h>
#include <uchar.h>

#include <clocale>
#include <cstdlib>
#include <climits>
#include <cwchar>
#include <map>
#include <random>
#include <string>

#include <textmodes/platform/text/cp437.h>
#include <textmodes/platform/text/utf8.h>

namespace {

// The C library's UTF-8 locale, the oracle of these tests. Under an
// emulator whose sysroot has no locale data of its own, the host's compiled
// locales may not fit the target (another byte order): that only is no fault.
#define NEEDS_UTF8_LOCALE()                                                                               \
    do {                                                                                                  \
        if (std::setlocale(LC_CTYPE, "C.UTF-8") == nullptr) {                                             \
            if (std::getenv("TEXTMODES_EMULATOR") != nullptr)                                             \
                GTEST_SKIP() << "the emulator lacks the C library's C.UTF-8 locale for this target";      \
            FAIL() << "no C.UTF-8 locale";                                                                \
        }                                                                                                 \
    } while (0)

std::string encode(char32_t u) {
    std::setlocale(LC_CTYPE, "C.UTF-8");
    char buf[MB_LEN_MAX];
    std::mbstate_t st{};
    std::size_t n = c32rtomb(buf, u, &st);
    return n == static_cast<std::size_t>(-1) ? std::string() : std::string(buf, n);
}

// The code each character has in a text: the printable glyphs of the code
// page read backwards; control codes as themselves.
const std::map<char32_t, char>& textCodes() {
    static const std::map<char32_t, char> codes = [] {
        std::map<char32_t, char> m;
        for (int c = 0; c < 0x80; ++c) m[static_cast<char32_t>(c)] = static_cast<char>(c);
        for (int c = 0x80; c < 256; ++c) m[pf::kCp437ToUnicode[c]] = static_cast<char>(c);
        return m;
    }();
    return codes;
}

TEST(Utf8, EveryCodeOfTheCodePageComesBackFromItsUtf8AndTheControlGlyphsAreReplaced) {
    for (int c = 0; c < 256; ++c) {
        std::string one(1, static_cast<char>(c));
        std::size_t replaced = 99;
        EXPECT_EQ(pf::utf8ToCp437(pf::toUtf8(one), &replaced), one) << c;
        EXPECT_EQ(replaced, 0u);
        if ((c >= 1 && c < 32) || c == 127) {
            std::string glyph;
            pf::appendGlyphUtf8(glyph, static_cast<std::uint8_t>(c));
            EXPECT_EQ(pf::utf8ToCp437(glyph, &replaced), "?") << "the screen glyph of control code " << c;
            EXPECT_EQ(replaced, 1u);
        }
    }
}

TEST(Utf8, RandomTextsConvertCharacterByCharacterAndCountTheirReplacements) {
    NEEDS_UTF8_LOCALE();
    std::mt19937 rng(24);
    std::vector<char32_t> pool;
    for (auto& [u, c] : textCodes()) pool.push_back(u);
    for (char32_t u : {U'\u20AC', U'\u00F8', U'\u65E5', U'\U0001F600', U'\u263A', U'\u0301', U'\uFFFD'}) pool.push_back(u);
    for (int round = 0; round < 500; ++round) {
        std::string utf8, expected;
        std::size_t replacements = 0;
        for (int i = 0, n = static_cast<int>(rng() % 40); i < n; ++i) {
            char32_t u = pool[rng() % pool.size()];
            utf8 += encode(u);
            auto it = textCodes().find(u);
            if (it == textCodes().end()) {
                expected += '?';
                ++replacements;
            } else {
                expected += it->second;
            }
        }
        std::size_t replaced = 0;
        ASSERT_EQ(pf::utf8ToCp437(utf8, &replaced), expected) << utf8;
        ASSERT_EQ(replaced, replacements);
        ASSERT_EQ(pf::utf8Length(utf8), expected.size());
        if (replacements == 0) {
            ASSERT_EQ(pf::toUtf8(expected), utf8) << "the way back gives the same bytes";
        }
        ShortString s = pf::utf8ToShortString(utf8, &replaced);
        ASSERT_EQ(s.view(), std::string_view(expected).substr(0, 255));
    }
}

struct Broken {
    const char* bytes;
    const char* expected;
    std::size_t replaced;
    bool libcAgrees = true;   // the GNU C library takes values past U+10FFFF, which UTF-8 has not had since 2003
};

TEST(Utf8, EachBrokenPieceIsOneReplacement) {
    NEEDS_UTF8_LOCALE();
    const Broken cases[] = {
        {"a\x80" "b", "a?b", 1},             // a stray continuation byte
        {"\xC3", "?", 1},                    // cut off at the end
        {"\xC3(", "?(", 1},                  // broken by a byte that continues nothing
        {"\xE2\x82x", "?x", 1},              // a three-byte form broken after two
        {"\xC0\xAF", "?", 1},                // an overlong two-byte form: one piece
        {"\xC0\x80", "?", 1},
        {"\xE0\x80\x80", "?", 1},
        {"\xF5\x80\x80\x80", "?", 1, false},  // past U+10FFFF by its lead byte
        {"\xE0\x80\x80\x80", "??", 2},        // the form holds three bytes; the fourth is stray
        {"\xE0\x80\xAF", "?", 1},            // an overlong three-byte form
        {"\xF0\x8F\xBF\xBF", "?", 1},        // an overlong four-byte form
        {"\xED\xA0\x80", "?", 1},            // a surrogate
        {"\xF4\x90\x80\x80", "?", 1, false}, // past U+10FFFF
        {"\xF5\x80", "?", 1},                // F5's form, cut off at the end: one piece
        {"\xFF\xFE", "??", 2},
        {"caf\xC3\xA9", "caf\x82", 0},
    };
    for (const Broken& c : cases) {
        std::size_t replaced = 99;
        EXPECT_EQ(pf::utf8ToCp437(c.bytes, &replaced), c.expected) << c.bytes;
        EXPECT_EQ(replaced, c.replaced) << c.bytes;
        // The C library agrees that the text is valid exactly when nothing was replaced.
        std::mbstate_t st{};
        const char* p = c.bytes;
        std::setlocale(LC_CTYPE, "C.UTF-8");
        std::size_t n = std::mbsrtowcs(nullptr, &p, 0, &st);
        if (c.libcAgrees) {
            EXPECT_EQ(n == static_cast<std::size_t>(-1), c.replaced != 0) << c.bytes;
        }
    }
}

TEST(Utf8, AShortStringKeepsTheFirst255AndCountsOnlyTheirReplacements) {
    std::string text(254, 'a');
    text += "\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC";   // three euro signs: one kept, replaced
    std::size_t replaced = 0;
    ShortString s = pf::utf8ToShortString(text, &replaced);
    EXPECT_EQ(s.size(), 255u);
    EXPECT_EQ(s.at(254), '?');
    EXPECT_EQ(replaced, 1u);
    char buf[3];
    EXPECT_EQ(pf::utf8ToCp437("\xC3\xA9\xE2\x82\xAC\xC3\xA9" "x", buf, sizeof buf, &replaced), 3u);
    EXPECT_EQ(std::string(buf, 3), "\x82?\x82");
    EXPECT_EQ(replaced, 1u);
}

TEST(Utf8, TheColumnsOfEveryCharacterAreWhatTheCLibraryCounts) {
    NEEDS_UTF8_LOCALE();
    std::setlocale(LC_CTYPE, "C.UTF-8");
    int compared = 0;
    for (char32_t u = 0; u <= 0x10FFFF; ++u) {
        if (u >= 0xD800 && u <= 0xDFFF) continue;
        int expected = ::wcwidth(static_cast<wchar_t>(u));
        if (expected < 0) continue;   // unassigned or a control: the C library has no width
        ASSERT_EQ(pf::charColumns(u), expected) << std::hex << static_cast<unsigned>(u);
        ++compared;
    }
    EXPECT_GT(compared, 250000);
}

TEST(Utf8, TheColumnsOfATextAddUp) {
    struct Text {
        const char* utf8;
        std::size_t columns;
    } cases[] = {
        {"", 0}, {"abc", 3}, {"caf\xC3\xA9", 4}, {"cafe\xCC\x81", 4}, {"\xE6\x97\xA5\xE6\x9C\xAC", 4},
        {"\xF0\x9F\x98\x80!", 3}, {"a\tb", 2}, {"\x80\xC3", 2}, {"\xE2\x80\x8B", 0},
    };
    for (const Text& t : cases) EXPECT_EQ(pf::displayColumns(t.utf8), t.columns) << t.utf8;
}

}  // namespace
