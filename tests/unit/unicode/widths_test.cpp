// The widths of code points and texts. Oracles: the C library's wcwidth in
// C.UTF-8 for every code point it gives a width, and the widths nine real
// terminals were measured to draw (the majority's, code point by code point).
#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <cwchar>
#include <string>

#include <textmodes/platform/text/unicode.h>
#include <textmodes/platform/text/utf8.h>

namespace {

// The C library's C.UTF-8 locale, the oracle. Under an emulator whose
// sysroot has no locale data of its own that only is no fault.
#define NEEDS_UTF8_LOCALE()                                                                          \
    do {                                                                                             \
        if (std::setlocale(LC_CTYPE, "C.UTF-8") == nullptr) {                                        \
            if (std::getenv("TEXTMODES_EMULATOR") != nullptr)                                        \
                GTEST_SKIP() << "the emulator lacks the C library's C.UTF-8 locale for this target"; \
            FAIL() << "no C.UTF-8 locale";                                                           \
        }                                                                                            \
    } while (0)

std::string utf8(std::u32string_view cps) {
    std::string out;
    for (char32_t cp : cps) tmx::appendUtf8(out, cp);
    return out;
}

TEST(Widths, EveryCodePointIsWhatTheCLibraryGivesAndNoneWhereItGivesNone) {
    NEEDS_UTF8_LOCALE();
    int defined = 0;
    for (char32_t u = 0; u <= 0x10FFFF; ++u) {
        if (u >= 0xD800 && u <= 0xDFFF) {
            ASSERT_EQ(tmx::codePointWidth(u), -1);
            continue;
        }
        const int libc = ::wcwidth(static_cast<wchar_t>(u));
        ASSERT_EQ(tmx::codePointWidth(u), libc) << std::hex << "U+" << static_cast<unsigned>(u);
        // The classic columns are the same table's: a control takes none,
        // a code point of no agreed width one (a replacement glyph).
        const bool control = u < 0x20 || (u >= 0x7F && u < 0xA0);
        ASSERT_EQ(pf::charColumns(u), control ? 0 : libc < 0 ? 1 : libc) << std::hex << static_cast<unsigned>(u);
        if (libc >= 0) ++defined;
    }
    EXPECT_GT(defined, 280000);
    EXPECT_EQ(tmx::codePointWidth(0x110000), -1);
    EXPECT_EQ(tmx::codePointWidth(0xFFFFFFFF), -1);
}

// The strings of the terminal measurements and the width the majority of
// the terminals drew for each.
TEST(Widths, TheMeasuredStringsTakeTheColumnsMostTerminalsDraw) {
    const struct {
        std::u32string_view text;
        int columns;
    } measured[] = {
        {U"ab", 2},
        {U"\u00E9", 1},
        {U"e\u0301", 1},
        {U"\u65E5", 2},
        {U"\uD55C", 2},
        {U"\u1112\u1161\u11AB", 2},
        {U"\uFF21", 2},
        {U"\U0001F642", 2},
        {U"\u2764", 1},
        {U"\u2764\uFE0F", 1},   // VS16 does not widen
        {U"\u263A", 1},
        {U"\u263A\uFE0F", 1},
        {U"\U0001F44D\U0001F3FD", 4},
        {U"\U0001F468\u200D\U0001F469\u200D\U0001F467", 6},
        {U"\U0001F1EB\U0001F1F7", 2},
        {U"\u200B", 0},   // zero-width space
        {U"\u00AD", 1},   // soft hyphen
        {U"\u2460", 1},
        {U"\u03B1", 1},
        {U"\u2500", 1},
        {U"\uE000", 1},
        {U"\uFFFD", 1},
    };
    for (const auto& m : measured) {
        int sum = 0;
        for (char32_t cp : m.text) sum += tmx::codePointWidth(cp);
        EXPECT_EQ(sum, m.columns) << utf8(m.text);
        EXPECT_EQ(tmx::textWidth(utf8(m.text)), m.columns) << utf8(m.text);
        EXPECT_EQ(pf::displayColumns(utf8(m.text)), static_cast<std::size_t>(m.columns)) << utf8(m.text);
    }
    // Newer than the terminals agree on: no width, drawn as U+FFFD.
    EXPECT_EQ(tmx::codePointWidth(0x1FAE8), -1);
    EXPECT_EQ(tmx::textWidth(utf8(U"A\U0001FAE8B")), 3);
}

TEST(Widths, ControlsAndBrokenPiecesTakeOneColumnEachInTheNewRoutines) {
    const struct {
        std::string_view text;
        int columns;
    } cases[] = {
        {"", 0},
        {"a\tb", 3},                 // the tab as its picture
        {std::string_view("\0x", 2), 2},
        {"\x1b[31m", 5},             // no escape reaches the terminal: ESC is a picture
        {"\xC2\x85", 1},             // a C1 control
        {"\x80\xC3", 2},             // a stray byte, a lead cut off: a U+FFFD each
        {"\xE0\x80\x80z", 2},        // one overlong piece
        {"\xE2\x80\xA8", 1},         // the line separator: no width, a U+FFFD
        {"\xE6\x97\xA5\xCC\x81", 2}, // 日 with an accent
    };
    for (const auto& c : cases) EXPECT_EQ(tmx::textWidth(c.text), c.columns) << testing::PrintToString(c.text);
}

}  // namespace
