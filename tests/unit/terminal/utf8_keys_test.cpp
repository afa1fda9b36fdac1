// UTF-8 in the key decoder against the system's converter: every lead byte
// with every next byte. Overlong forms, surrogates and codes past U+10FFFF
// are invalid sequences, read as a character the code page lacks is read
// (the euro sign, say), never as the control character they would spell; so
// does each stray byte and each sequence broken off (one broken piece each).
#include <gtest/gtest.h>

#include <cstdlib>

#include <cstdint>
#include <string>
#include <vector>

#include <textmodes/platform/terminal/keys.h>
#include <textmodes/platform/text/cp437.h>
#include "unit/text/utf8_reference.h"

namespace {

using Status = pf::KeyDecode::Status;

pf::KeyDecode decode(const std::string& s, bool more) {
    return pf::decodeKey({reinterpret_cast<const std::uint8_t*>(s.data()), s.size()}, more);
}

using utf8ref::Converter;
using utf8ref::Reference;

// How a character the code page lacks reads: the euro sign's key, as the
// decoder gives it, is the rule for every such character and for every
// sequence that spells a code no character has.
bool readsAsALackingCharacter(const pf::KeyDecode& d) {
    pf::KeyDecode euro = decode("\xe2\x82\xac", false);
    return d.status == euro.status && d.code == euro.code;
}

TEST(Utf8, EveryLeadAndNextByteReadsAsTheSystemsConverterReadsThem) {
    Converter conv;
    if (!conv.ok() && std::getenv("TEXTMODES_EMULATOR") != nullptr)
        GTEST_SKIP() << "the emulator lacks the C library's UTF-8 converter (no gconv modules in its sysroot)";
    ASSERT_TRUE(conv.ok()) << "no UTF-8 converter";
    for (int b0 = 0x80; b0 < 0x100; ++b0)
        for (int b1 = 0; b1 < 0x100; ++b1)
            for (const char* tail : {"\x80\x80\x80\x80", "\xbf\xbf\xbf\xbf", "A"}) {
                std::string s{static_cast<char>(b0), static_cast<char>(b1)};
                s += tail;
                SCOPED_TRACE(::testing::Message() << std::hex << b0 << " " << b1 << " " << unsigned(tail[0] & 0xFF));
                Reference want = conv.first(s);
                pf::KeyDecode got = decode(s, false);
                ASSERT_NE(want.kind, Reference::CutOff);
                if (want.kind == Reference::Valid) {
                    int code = pf::fromUnicode(want.value);
                    ASSERT_EQ(got.consumed, want.length);
                    if (code < 0) {
                        ASSERT_TRUE(readsAsALackingCharacter(got));
                    } else {
                        ASSERT_EQ(got.status, Status::Key);
                        ASSERT_EQ(got.code, code) << "a character of the code page has no scan code";
                    }
                } else {
                    ASSERT_GE(got.consumed, 1u);
                    ASSERT_TRUE(readsAsALackingCharacter(got));   // a stray byte, a code no character has, a break
                }
                // Cut after its second byte: the decoder waits only where the
                // converter sees a character cut off.
                std::string two = s.substr(0, 2);
                const bool waits = decode(two, true).status == Status::NeedMore;
                if (waits) {
                    ASSERT_EQ(conv.first(two).kind, Reference::CutOff);
                }
                if (want.kind == Reference::Valid && want.length > 2) {
                    ASSERT_TRUE(waits);
                }
            }
}

// The forms that once read as control keys: each reads as one character the
// code page lacks, the whole form one piece, and the key after it stays.
TEST(Utf8, InvalidFormsReadAsACharacterTheCodePageLacks) {
    EXPECT_EQ(decode("\xe2\x82\xac", false).consumed, 3u);
    for (const char* bad : {"\xc0\x83", "\xc0\x8d", "\xc0\x9b", "\xc1\xbf", "\xe0\x80\x8a", "\xe0\x80\x83",
                            "\xe0\x9f\xbf", "\xf0\x80\x80\x8a", "\xf0\x8f\xbf\xbf", "\xed\xa0\x80", "\xed\xbf\xbf",
                            "\xf4\x90\x80\x80", "\xf7\xbf\xbf\xbf", "\xf8\x88\x80\x80\x80", "\xfc\x84\x80\x80\x80\x80",
                            "\xfe", "\xff"}) {
        SCOPED_TRACE(::testing::PrintToString(bad));
        const std::string s = std::string(bad) + "x";
        std::size_t at = 0;
        while (at < s.size() - 1) {
            pf::KeyDecode d = decode(s.substr(at), false);
            ASSERT_GE(d.consumed, 1u);
            ASSERT_LE(d.consumed, s.size() - 1 - at) << "the x is no part of it";
            EXPECT_EQ(at, 0u) << "one piece";
            EXPECT_TRUE(readsAsALackingCharacter(d)) << "key " << d.code;
            at += d.consumed;
        }
        EXPECT_EQ(decode(s.substr(at), false).code, 0x2D78);
    }
}

}  // namespace
