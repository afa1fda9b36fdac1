// Trim, pad, centre, fill and case.
#include <gtest/gtest.h>

#include "support.h"

using namespace lstest;
using namespace std::string_literals;

namespace {

// Checks trimming, padding, centring, filling and case mapping of LongString records in two ways:
// against tables of written-out results, and against std::string models fed with random text. The
// plain routines write into a destination record whose capacity limits the result, while the F
// forms return a temporary. Several tests pass one record as both source and destination, so a
// routine must not overwrite text it still has to read.
std::uint16_t u16(std::size_t n) { return static_cast<std::uint16_t>(n); }

// The cast matters where char is signed: \xFF would be -1 there and pass as a blank, while the
// routines keep code 255.
bool blank(char c) { return static_cast<unsigned char>(c) <= 32; }

std::string modelTrimTrail(std::string s, bool (*gone)(char)) {
    while (!s.empty() && gone(s.back())) s.pop_back();
    return s;
}
std::string modelTrimLead(std::string s, bool (*gone)(char)) {
    std::size_t i = 0;
    while (i < s.size() && gone(s[i])) ++i;
    return i == s.size() ? s : s.substr(i);  // nothing to keep: left as it was
}
std::string modelCenter(const std::string& a, char ch, std::size_t len) {
    // Needs len >= a.size(), or the unsigned subtraction wraps. An odd fill puts the extra
    // character on the left: "abc" to 6 has fill 3, so 2 go before and 1 after.
    std::size_t fill = len - a.size();
    return std::string(fill - fill / 2, ch) + a + std::string(fill / 2, ch);
}

}  // namespace

TEST(Trim, Table) {
    const std::string forty = "       +/ +/ +/ +/ +/ + /+ABCDEFG= = = =";
    ASSERT_EQ(forty.size(), 40u);
    // A text of blanks alone is left whole by the lead trim but emptied by the trail trim, so
    // trimming both ends gives an empty text. The s suffix keeps the embedded \0 characters, which
    // count as blanks.
    struct Case {
        std::string text, lead, trail, both;
    } cases[] = {
        {"     ", "     ", "", ""},
        {"", "", "", ""},
        {"\t\0 x \0\t"s, "x \0\t"s, "\t\0 x"s, "x"},
        {"\xFF abc \xFF", "\xFF abc \xFF", "\xFF abc \xFF", "\xFF abc \xFF"},  // 255 is not a blank
        {forty, forty.substr(7), forty, forty.substr(7)},
    };
    for (auto& c : cases) {
        Rec a(c.text), out(64);
        lsTrimLead(a, out);
        EXPECT_EQ(out.str(), c.lead);
        lsTrimTrail(a, out);
        EXPECT_EQ(out.str(), c.trail);
        lsTrim(a, out);
        EXPECT_EQ(out.str(), c.both);
        EXPECT_EQ(str(lsTrimLeadF(a)), c.lead);
        EXPECT_EQ(str(lsTrimTrailF(a)), c.trail);
        EXPECT_EQ(str(lsTrimF(a)), c.both);
        // The temporary is sized for the source, not for what is left after the trim.
        EXPECT_EQ(lsTrimF(a)->capacity, c.text.size());
    }
    CharSet set = lsDelimSet + CharSet::of("+/=");
    Rec a(forty), out(40);
    lsTrimSet(a, set, out);
    EXPECT_EQ(out.str(), "ABCDEFG");
    EXPECT_EQ(str(lsTrimSetF(a, set)), "ABCDEFG");
    EXPECT_EQ(str(lsTrimLeadSetF(a, set)), "ABCDEFG= = = =");
    EXPECT_EQ(str(lsTrimTrailSetF(a, set)), forty.substr(0, 33));
    Rec members("+/=+");
    lsTrimLeadSet(members, set, out);
    EXPECT_EQ(out.str(), "+/=+");
    lsTrimTrailSet(members, set, out);
    EXPECT_EQ(out.str(), "");
    lsTrimSet(members, set, members);  // into itself
    EXPECT_EQ(members.str(), "");
}

TEST(Pad, Table) {
    Rec abc("abc"), out(10);
    // A width below the length keeps the first characters. Width 12 against capacity 10 shows a
    // difference: both pads work to 10, but centring leaves the text unpadded.
    struct Case {
        std::uint16_t len;
        std::string pad, left, center;
    } cases[] = {
        {5, "abc  ", "  abc", " abc "}, {2, "ab", "ab", "ab"},       {3, "abc", "abc", "abc"},
        {6, "abc   ", "   abc", "  abc "}, {7, "abc    ", "    abc", "  abc  "}, {0, "", "", ""},
        {12, "abc       ", "       abc", "abc"},  // wider than the destination's 10
    };
    for (auto& c : cases) {
        lsPad(abc, c.len, out);
        EXPECT_EQ(out.str(), c.pad) << c.len;
        lsLeftPad(abc, c.len, out);
        EXPECT_EQ(out.str(), c.left) << c.len;
        lsCenter(abc, c.len, out);
        EXPECT_EQ(out.str(), c.center) << c.len;
        if (c.len <= 10) {
            EXPECT_EQ(str(lsLeftPadF(abc, c.len)), c.left);
            EXPECT_EQ(str(lsCenterF(abc, c.len)), c.center);
        }
    }
    lsPadCh(abc, '.', 6, out);
    EXPECT_EQ(out.str(), "abc...");
    lsLeftPadCh(abc, '.', 6, out);
    EXPECT_EQ(out.str(), "...abc");
    EXPECT_EQ(str(lsLeftPadChF(abc, '-', 4)), "-abc");
    EXPECT_EQ(str(lsCenterChF(abc, '*', 8)), "***abc**");
    Rec self("abc", 9);
    lsLeftPad(self, 6, self);
    EXPECT_EQ(self.str(), "   abc");
    // The 3 blanks from the step before count as text: 6 characters to 9 leave a fill of 3, 2 left
    // and 1 right.
    lsCenterCh(self, '=', 9, self);
    EXPECT_EQ(self.str(), "==   abc=");
    EXPECT_EQ(lsCenterF(abc, 65518), nullptr);
    EXPECT_EQ(lsLeftPadChF(abc, ' ', 65518), nullptr);
}

TEST(Pad, FourWaysToCentre) {
    Rec a("A string to centre in a wide field"), viaCenter(600), viaPad(600);
    lsCenter(a, 560, viaCenter);
    // Width of the text with its left fill only. For 34 characters the fill is 526 and half of it
    // 263, so left is 297, and padding that to 560 adds the other 263. Subtracting the
    // rounded-down half would put an odd character on the left, as the model does.
    std::uint16_t left = u16(560 - (560 - lsLength(a)) / 2);
    lsPad(lsLeftPadF(a, left), 560, viaPad);
    std::string want = modelCenter(a.str(), ' ', 560);
    EXPECT_EQ(viaCenter.str(), want);
    EXPECT_EQ(str(lsCenterF(a, 560)), want);
    EXPECT_EQ(str(lsCenterChF(a, ' ', 560)), want);
    EXPECT_EQ(viaPad.str(), want);
}

TEST(Pad, CharStr) {
    LongString t = lsCharStrF('\xCD', 75);
    EXPECT_EQ(str(t), std::string(75, '\xCD'));
    EXPECT_EQ(lsCharStrF('x', 65518), nullptr);
    ASSERT_NE(lsCharStrF('x', 65517), nullptr);
    Rec a(5);
    lsCharStr('z', 9, a);
    EXPECT_EQ(a.str(), "zzzzz");
}

TEST(Case, AgainstTheCodePage) {
    std::string all(256, '\0');
    for (int i = 0; i < 256; ++i) all[i] = static_cast<char>(i);
    Rec a(all), out(256);
    lsUpcase(a, out);
    EXPECT_EQ(out.str(), folded(all));
    std::string low = all;
    for (char& c : low) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
    }
    // accented capitals back to their small letters
    const char* pairs[] = {"\x80\x87", "\x8E\x84", "\x8F\x86", "\x90\x82", "\x92\x91", "\x99\x94", "\x9A\x81", "\xA5\xA4"};
    // Without the unsigned cast, a signed char above 0x7F would turn into a huge index.
    for (const char* p : pairs) low[static_cast<std::uint8_t>(p[0])] = p[1];
    lsLocase(a, out);
    EXPECT_EQ(out.str(), low);
    EXPECT_EQ(str(lsUpcaseF(a)), folded(all));
    EXPECT_EQ(str(lsLocaseF(a)), low);

    Rec word("\x84\x82\x83z\xA8\xE1");
    lsUpcase(word, word);
    EXPECT_EQ(word.str(), "\x8E\x90" "AZ\xA8\xE1");  // ä É â z; codes above 0xA7 pass
    lsLocase(word, word);
    EXPECT_EQ(word.str(), "\x84\x82" "az\xA8\xE1");  // â came back as a plain a
}

TEST(Model, TrimPadCentre) {
    Random rnd;
    CharSet set = CharSet::of("ab");
    auto inSet = [](char c) { return c == 'a' || c == 'b'; };
    for (int i = 0; i < 2000; ++i) {
        std::string a = rnd.text(20, "ab \t\x01xyZ");
        std::uint16_t cap = u16(rnd.below(30)), len = u16(rnd.below(30));
        for (bool self : {false, true}) {
            Rec src(a, self ? cap : u16(a.size())), other("junk", cap);
            std::string s = cut(a, src.h->capacity);
            LongString d = self ? src.h : other.h;
            // In place, the last call has overwritten the source, so each check starts from a
            // fresh copy.
            auto again = [&] { src.set(a); };
            lsTrim(src, d);
            // the tail is trimmed in a copy, which the destination receives cut before its lead is trimmed
            EXPECT_EQ(str(d), modelTrimLead(cut(modelTrimTrail(s, blank), cap), blank));
            again();
            lsTrimLead(src, d);
            // Cut first, then trimmed: two spaces, a tab and x at capacity 3 become three blanks,
            // which stay, and not x.
            EXPECT_EQ(str(d), modelTrimLead(cut(s, cap), blank));
            again();
            lsTrimTrailSet(src, set, d);
            EXPECT_EQ(str(d), modelTrimTrail(cut(s, cap), inSet));
            again();
            lsPadCh(src, '.', len, d);
            // A width beyond the capacity is lowered to it: 5 characters, len 12 and cap 8 give w
            // = 8 and 3 dots.
            std::size_t w = std::min(len, cap);
            EXPECT_EQ(str(d), cut(s, w) + std::string(w - cut(s, w).size(), '.'));
            again();
            lsLeftPadCh(src, '.', len, d);
            EXPECT_EQ(str(d), std::string(w - cut(s, w).size(), '.') + cut(s, w));
            again();
            lsCenterCh(src, '.', len, d);
            std::string held = cut(s, cap);
            // The order of the tests also keeps modelCenter's subtraction from wrapping, as len is
            // at least held.size() by then.
            EXPECT_EQ(str(d), len > cap ? held : len < held.size() ? held.substr(0, len) : modelCenter(held, '.', len));
        }
    }
}
