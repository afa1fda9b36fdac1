// Broken UTF-8: every routine that reads UTF-8 cuts it into the same pieces
// and gives one replacement per broken piece. Oracles: a table of the forms,
// and a model of the rule built on the C library's converter (mbrtoc32) for
// what is a character, over random bytes.
#include <gtest/gtest.h>
#include <uchar.h>

#include <bit>
#include <clocale>
#include <cstdint>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include <textmodes/platform/terminal/keys.h>
#include <textmodes/platform/text/cp437.h>
#include <textmodes/platform/text/unicode.h>
#include <textmodes/platform/text/utf8.h>

namespace {

#define NEEDS_UTF8_LOCALE()                                                                          \
    do {                                                                                             \
        if (std::setlocale(LC_CTYPE, "C.UTF-8") == nullptr) {                                        \
            if (std::getenv("TEXTMODES_EMULATOR") != nullptr)                                        \
                GTEST_SKIP() << "the emulator lacks the C library's C.UTF-8 locale for this target"; \
            FAIL() << "no C.UTF-8 locale";                                                           \
        }                                                                                            \
    } while (0)

struct Piece {
    std::size_t length;
    bool valid;
};

// The model: a lead byte announces its form by its leading one bits (two to
// six), and takes the continuation bytes after it up to that length; the
// C library's converter says whether a whole form is a character (it takes
// values past U+10FFFF, which UTF-8 no longer has).
std::vector<Piece> modelPieces(std::string_view s) {
    std::vector<Piece> pieces;
    for (std::size_t i = 0; i < s.size();) {
        const auto b0 = static_cast<std::uint8_t>(s[i]);
        const int ones = std::countl_one(b0);
        std::size_t form = ones >= 2 && ones <= 6 ? static_cast<std::size_t>(ones) : 1;
        std::size_t k = 1;
        if (ones >= 2 && ones <= 6)
            while (k < form && i + k < s.size() && std::countl_one(static_cast<std::uint8_t>(s[i + k])) == 1) ++k;
        bool valid = ones == 0;
        if (k == form && form > 1 && form <= 4) {
            char32_t c = 0;
            std::mbstate_t st{};
            valid = mbrtoc32(&c, s.data() + i, k, &st) == k && c <= 0x10FFFF;
        }
        pieces.push_back({k, valid});
        i += k;
    }
    return pieces;
}

std::size_t brokenCount(const std::vector<Piece>& pieces) {
    std::size_t n = 0;
    for (const Piece& p : pieces) n += p.valid ? 0 : 1;
    return n;
}

// How many keys the key decoder reads from the bytes (nothing more coming),
// and how many of them are '?'.
std::pair<std::size_t, std::size_t> keyCount(std::string_view s) {
    std::size_t keys = 0, questions = 0;
    for (std::size_t i = 0; i < s.size();) {
        const pf::KeyDecode d = pf::decodeKey({reinterpret_cast<const std::uint8_t*>(s.data()) + i, s.size() - i}, false);
        EXPECT_GE(d.consumed, 1u);
        i += d.consumed;
        if (d.status == pf::KeyDecode::Status::Key) {
            ++keys;
            if ((d.code & 0xFF) == '?') ++questions;
        }
    }
    return {keys, questions};
}

// Checks every routine against the expected pieces of a text with no
// control bytes and no '?'.
void checkEveryRoutine(std::string_view s, const std::vector<Piece>& want) {
    SCOPED_TRACE(testing::PrintToString(std::string(s)));
    std::vector<Piece> got;
    for (std::size_t i = 0; i < s.size();) {
        const tmx::Decoded d = tmx::decodeUtf8(s.substr(i));
        ASSERT_GE(d.length, 1u);
        const int ones = std::countl_one(static_cast<std::uint8_t>(s[i]));
        const std::size_t form = ones >= 2 && ones <= 6 ? static_cast<std::size_t>(ones) : 1;
        ASSERT_EQ(d.cutOff, i + d.length == s.size() && d.length < form);
        if (!d.valid) {
            ASSERT_EQ(d.cp, tmx::kReplacementChar);
        }
        const pf::Utf8Char c = pf::decodeUtf8(s.substr(i));
        ASSERT_EQ(c.length, d.cutOff ? 0u : d.length);
        got.push_back({d.length, d.valid});
        i += d.length;
    }
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t k = 0; k < got.size(); ++k) {
        EXPECT_EQ(got[k].length, want[k].length) << "piece " << k;
        EXPECT_EQ(got[k].valid, want[k].valid) << "piece " << k;
    }
    const std::size_t broken = brokenCount(want);
    std::size_t replaced = 99;
    const std::string valid = tmx::validUtf8(s, &replaced);
    EXPECT_EQ(replaced, broken);
    EXPECT_EQ(tmx::validUtf8(valid, &replaced), valid) << "valid text stays as it is";
    EXPECT_EQ(replaced, 0u);
    std::size_t cpReplaced = 99;
    const std::string cp437 = pf::utf8ToCp437(s, &cpReplaced);
    EXPECT_EQ(pf::utf8Length(s), want.size());
    EXPECT_EQ(cp437.size(), want.size());
    std::size_t lacking = 0;   // characters the code page lacks
    for (std::size_t i = 0, k = 0; i < s.size(); i += want[k++].length) {
        const char32_t cp = tmx::decodeUtf8(s.substr(i)).cp;
        if (want[k].valid && cp >= 0x80 && pf::fromUnicode(cp) < 0x80) ++lacking;
    }
    EXPECT_EQ(cpReplaced, broken + lacking);
    std::size_t columns = 0;
    for (std::size_t i = 0, k = 0; i < s.size(); i += want[k++].length) {
        if (!want[k].valid) ++columns;
        else columns += static_cast<std::size_t>(pf::charColumns(tmx::decodeUtf8(s.substr(i)).cp));
    }
    EXPECT_EQ(pf::displayColumns(s), columns);
    const auto [keys, questions] = keyCount(s);
    EXPECT_EQ(keys, want.size()) << "one key per character and per broken piece";
    EXPECT_GE(questions, broken);
}

TEST(Pieces, EachFormIsTheNumberOfPiecesTheTableSays) {
    const struct {
        std::string_view bytes;
        std::vector<Piece> pieces;
    } cases[] = {
        {"a\x80" "b", {{1, true}, {1, false}, {1, true}}},    // a stray continuation byte
        {"\x80\x80", {{1, false}, {1, false}}},               // each stray byte a piece
        {"\xC3", {{1, false}}},                               // cut off at the end
        {"\xC3(", {{1, false}, {1, true}}},                   // broken by a byte that continues nothing
        {"\xE2\x82x", {{2, false}, {1, true}}},               // a three-byte form broken after two
        {"\xC0\x80", {{2, false}}},                           // overlong two-byte forms: one piece
        {"\xC1\xBF", {{2, false}}},
        {"\xE0\x80\x80", {{3, false}}},                       // overlong three-byte form
        {"\xF0\x8F\xBF\xBF", {{4, false}}},                   // overlong four-byte form
        {"\xED\xA0\x80", {{3, false}}},                       // a surrogate
        {"\xF4\x90\x80\x80", {{4, false}}},                   // past U+10FFFF
        {"\xF5\x80\x80\x80", {{4, false}}},
        {"\xF7\xBF\xBF\xBF\xBF", {{4, false}, {1, false}}},   // the form ends; the byte after it is stray
        {"\xF8\x88\x80\x80\x80", {{5, false}}},               // the old five- and six-byte forms
        {"\xFC\x84\x80\x80\x80\x80", {{6, false}}},
        {"\xFE\xFF", {{1, false}, {1, false}}},               // no form at all
        {"\xE0\x80\x80\x80", {{3, false}, {1, false}}},
        {"caf\xC3\xA9", {{1, true}, {1, true}, {1, true}, {2, true}}},
        {"\xF0\x9F\x99\x82\xF4\x8F\xBF\xBF", {{4, true}, {4, true}}},
    };
    for (const auto& c : cases) checkEveryRoutine(c.bytes, c.pieces);
}

TEST(Pieces, RandomBytesCutAsTheModelCutsThem) {
    NEEDS_UTF8_LOCALE();
    std::mt19937 rng(30);
    // Bytes that make forms of every kind: leads, continuations, letters.
    const std::uint8_t pool[] = {0x61, 0x62, 0x80, 0x8F, 0x90, 0x9F, 0xA0, 0xBF, 0xC0, 0xC1, 0xC2, 0xC3, 0xDF,
                                 0xE0, 0xE2, 0xED, 0xEF, 0xF0, 0xF4, 0xF5, 0xF7, 0xF8, 0xFB, 0xFC, 0xFD, 0xFE, 0xFF};
    for (int round = 0; round < 20000; ++round) {
        std::string s;
        for (int n = static_cast<int>(rng() % 12); n > 0; --n) s += static_cast<char>(pool[rng() % std::size(pool)]);
        checkEveryRoutine(s, modelPieces(s));
        if (testing::Test::HasFailure()) break;
    }
}

TEST(Pieces, AKeyReadWaitsForTheRestOfAPieceAndReadsItWhole) {
    // Each form given a byte at a time: the decoder waits until the piece's
    // form is whole or broken off, then reads one key for all of it.
    for (std::string_view form : {"\xE2\x82\xAC", "\xE0\x80\x80", "\xF5\x80\x80\x80", "\xC0\x80", "\xF8\x88\x80\x80\x80"}) {
        SCOPED_TRACE(testing::PrintToString(std::string(form)));
        for (std::size_t n = 1; n < form.size(); ++n) {
            const pf::KeyDecode d = pf::decodeKey({reinterpret_cast<const std::uint8_t*>(form.data()), n}, true);
            EXPECT_EQ(d.status, pf::KeyDecode::Status::NeedMore) << n;
        }
        const pf::KeyDecode d = pf::decodeKey({reinterpret_cast<const std::uint8_t*>(form.data()), form.size()}, true);
        EXPECT_EQ(d.status, pf::KeyDecode::Status::Key);
        EXPECT_EQ(d.consumed, form.size());
        EXPECT_EQ(d.code & 0xFF, '?');
    }
}

TEST(Pieces, EveryCodePointGoesToUtf8AndBack) {
    NEEDS_UTF8_LOCALE();
    for (char32_t u = 0; u <= 0x110000; ++u) {
        std::string s;
        tmx::appendUtf8(s, u);
        const bool real = u <= 0x10FFFF && (u < 0xD800 || u > 0xDFFF);
        const tmx::Decoded d = tmx::decodeUtf8(s);
        ASSERT_TRUE(d.valid);
        ASSERT_EQ(d.length, s.size());
        ASSERT_EQ(d.cp, real ? u : tmx::kReplacementChar) << std::hex << static_cast<unsigned>(u);
        if (real) {
            char buf[8];
            std::mbstate_t st{};
            const std::size_t n = c32rtomb(buf, u, &st);
            ASSERT_EQ(s, std::string(buf, n)) << std::hex << static_cast<unsigned>(u);
        }
    }
    EXPECT_EQ(tmx::decodeUtf8("").length, 0u);
}

}  // namespace
