// Replace-all and delete-all: the edge cases, then all twelve routines against
// a std::string model.
#include <gtest/gtest.h>

#include "support.h"

using namespace lstest;

// Each row runs through four routines: record and Str arguments, each as procedure and as
// function. The uc column chooses the group that ignores case or the exact one, so a row about
// case needs an entry for each.
TEST(Replace, Table) {
    struct Case {
        std::string text, pat, by;
        bool uc;
        std::string want;
    } cases[] = {
        {"xabcabcx", "abc", "12345", false, "x1234512345x"},
        {"aaaa", "aa", "a", false, "aa"},
        {"aaa", "a", "aa", false, "aaaaaa"},  // inserted text is not searched again
        {"aaa", "aa", "x", false, "xa"},      // leftmost first, no overlap
        {"ababa", "aba", "<aba>", false, "<aba>ba"},
        {"ABC abc aBc", "abc", "x", true, "x x x"},
        {"ABC abc aBc", "abc", "x", false, "ABC x aBc"},
        {"\x83\x85" "a" "A", "a", "-", true, "----"},   // all map to 'A'
        {"\x84\x99\x8E\x94", "\x8E\x94", "~", true, "~~"},
        {"The End", "e", "E", true, "ThE End"},        // replacement inserted unchanged
        {"nothing", "xyz", "!", false, "nothing"},
        {"text", "", "!", false, "text"},                // an empty pattern finds nothing
        {"", "a", "b", false, ""},
        {"abc", "abc", "", false, ""},
    };
    for (auto& c : cases) {
        // At 200 characters the destination is longer than any wanted text, so nothing is cut here
        // and both forms can be held against the same string.
        Rec a(c.text), p(c.pat), n(c.by), out(200);
        ShortString s1(c.pat), s2(c.by);
        if (c.uc) {
            lsRepAllUC(a, p, n, out);
            EXPECT_EQ(out.str(), c.want) << c.text;
            EXPECT_EQ(str(lsRepAllUCF(a, p, n)), c.want);
            lsRepAllStrUC(a, s1, s2, out);
            EXPECT_EQ(out.str(), c.want);
            EXPECT_EQ(str(lsRepAllStrUCF(a, s1, s2)), c.want);
        } else {
            lsRepAll(a, p, n, out);
            EXPECT_EQ(out.str(), c.want) << c.text;
            EXPECT_EQ(str(lsRepAllF(a, p, n)), c.want);
            lsRepAllStr(a, s1, s2, out);
            EXPECT_EQ(out.str(), c.want);
            LongString t = lsRepAllStrF(a, s1, s2);
            EXPECT_EQ(str(t), c.want);
            // In the first row that is 8 characters plus two matches that each grow by 2, giving
            // 12.
            EXPECT_EQ(t->capacity, c.want.size());  // the temporary has the exact size
        }
    }
}

// Matches are taken from the left without overlap: "aaaaa" loses two pairs and keeps one letter.
// An empty pattern, or one longer than the text, leaves a plain copy.
TEST(Replace, DeleteTable) {
    struct Case {
        std::string text, pat, want;
    } cases[] = {
        {"abcabc", "abc", ""}, {"xabcx", "abc", "xx"}, {"aaaaa", "aa", "a"}, {"abab", "", "abab"},
        {"ab", "abc", "ab"},
    };
    for (auto& c : cases) {
        // The destination starts with other text, so a routine that failed to write it would be
        // noticed, even where the wanted result is empty.
        Rec a(c.text), p(c.pat), out("junk", 50);
        lsDelAll(a, p, out);
        EXPECT_EQ(out.str(), c.want);
        lsDelAllStr(a, ShortString(c.pat), out);
        EXPECT_EQ(out.str(), c.want);
        LongString t = lsDelAllF(a, p);
        EXPECT_EQ(str(t), c.want);
        EXPECT_EQ(t->capacity, c.want.size());
        EXPECT_EQ(str(lsDelAllStrF(a, ShortString(c.pat))), c.want);
    }
}

TEST(Replace, InPlaceAndCut) {
    Rec roomy("xabcabcx", 20);
    // The text grows from 8 to 12 characters inside its own record, so writing the result must not
    // destroy source characters still to be read.
    lsRepAllStr(roomy, "abc", "12345", roomy);
    EXPECT_EQ(roomy.str(), "x1234512345x");
    Rec tight("xabcabcx");  // capacity 8
    // The full result would again have 12 characters; only the first 8 fit, and the cut falls
    // inside the second replacement.
    lsRepAllStr(tight, "abc", "12345", tight);
    EXPECT_EQ(tight.str(), "x1234512");
    Rec small(3);
    Rec a("xabcabcx");
    lsRepAllStr(a, "zzz", "1", small);  // no occurrence: a plain copy, cut
    EXPECT_EQ(small.str(), "xab");
    lsDelAllStr(a, "abc", a);
    EXPECT_EQ(a.str(), "xx");
}

// A function form cannot cut its result to fit, so a result above 65517 characters returns null,
// while one of exactly 65517 must succeed.
TEST(Replace, FunctionFormsAtTheLimit) {
    Rec a(std::string(65517, 'a')), one("a"), two("aa"), b("b");
    // Held in 16 bits, this length would wrap to 65498 and seem acceptable; the null result shows
    // that the true size is judged.
    EXPECT_EQ(lsRepAllF(a, one, two), nullptr);  // 131034 characters
    EXPECT_EQ(lsRepAllStrUCF(a, "A", "bb"), nullptr);
    LongString t = lsRepAllF(a, one, b);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(str(t), std::string(65517, 'b'));
    // The length is odd: 32758 pairs go, which is 65516 characters, and one letter stays.
    t = lsDelAllF(a, two);
    EXPECT_EQ(str(t), "a");
    // This text already has 65517 characters, so a single extra one is too many. The next text is
    // one shorter and ends exactly on the limit.
    Rec full(std::string(65516, 'a') + "x");
    EXPECT_EQ(lsRepAllStrF(full, "x", "xy"), nullptr);  // 65518
    Rec justFits(std::string(65515, 'a') + "x");
    t = lsRepAllStrF(justFits, "x", "xy");
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(str(t), std::string(65515, 'a') + "xy");
}

TEST(Model, ReplaceAndDeleteAll) {
    Random rnd;
    for (int i = 0; i < 2000; ++i) {
        std::string a = rnd.text(40), p = rnd.text(3), n = rnd.text(4);
        std::uint16_t cap = static_cast<std::uint16_t>(rnd.below(70));
        for (bool uc : {false, true}) {
            // Both expectations are uncut. Procedure forms are compared after cutting to cap,
            // function forms with the whole text and its exact length. Deleting is modelled as
            // replacing with nothing.
            std::string want = modelRepAll(a, p, n, uc), gone = modelRepAll(a, p, "", uc);
            Rec ra(a), rp(p), rn(n), out("junk", cap);
            uc ? lsRepAllUC(ra, rp, rn, out) : lsRepAll(ra, rp, rn, out);
            ASSERT_EQ(out.str(), cut(want, cap)) << a << "|" << p << "|" << n << "|" << uc;
            LongString t = uc ? lsRepAllUCF(ra, rp, rn) : lsRepAllF(ra, rp, rn);
            ASSERT_EQ(str(t), want);
            ASSERT_EQ(t->capacity, want.size());
            t = uc ? lsRepAllStrUCF(ra, ShortString(p), ShortString(n)) : lsRepAllStrF(ra, ShortString(p), ShortString(n));
            ASSERT_EQ(str(t), want);
            // destination = source
            Rec self(a, cap);
            // The record holds only the first cap characters of a, so the model has to start from
            // that cut text. With "xabc" and capacity 3 it holds "xab", and the pattern "abc" is
            // no longer found. The result is then cut once more.
            std::string src = cut(a, cap);
            uc ? lsRepAllStrUC(self, ShortString(p), ShortString(n), self) : lsRepAllStr(self, ShortString(p), ShortString(n), self);
            ASSERT_EQ(self.str(), cut(modelRepAll(src, p, n, uc), cap));
            // The delete routines are called only in the exact pass, where gone was computed with
            // case respected.
            if (!uc) {
                lsDelAll(ra, rp, out);
                ASSERT_EQ(out.str(), cut(gone, cap));
                ASSERT_EQ(str(lsDelAllF(ra, rp)), gone);
            }
        }
    }
}
