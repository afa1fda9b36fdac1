// Search, count, copy, delete, concatenate and insert: the edge cases as
// tables, then every routine against a std::string model over random input.
#include <gtest/gtest.h>

#include <functional>

#include "support.h"

using namespace lstest;

// Checks long-string routines by wrapping std::string texts in Rec records, calling the routine
// and reading the result back as a std::string. Three kinds of call share the same expectations:
// those that write into a destination and cut at its capacity, the F forms that return a temporary
// or null, and the Str forms that take a ShortString for the second text. Positions count from 1,
// with 0 for not found. Many cases pass one record as both source and destination, since a routine
// must not overwrite text it has yet to read. The random tests work out each expected value with
// std::string operations or the model functions, then compare.
TEST(Search, PositionTable) {
    const std::string text = "It was when the When and WHEN met: A and \x83 and a.";
    Rec a(text);
    // The rows rest on fixed places in the text: "when" is at 8, "When" at 17, "WHEN" at 26 and
    // the lone "A" at 36. The uc rows also fold accented letters, so "\x85" matches the plain "a"
    // at 5, and "\x83 AND" matches "A and" at 36 before it reaches its own byte at 42.
    struct Case {
        std::string pat;
        bool uc;
        std::uint16_t want;
    } cases[] = {
        {"", false, 0},       {"", true, 0},        {text + "!", false, 0}, {"A", false, 36},
        {"WHEN", false, 26},  {"WHEN", true, 8},    {"When", false, 17},    {"\x83", false, 42},
        {"\x85", true, 5},    {"\x83 AND", true, 36}, {"zz", false, 0},     {text, false, 1},
        {"a.", false, 48},    {"\x83 AND", false, 0},
    };
    for (auto& c : cases) {
        Rec p(c.pat);
        EXPECT_EQ(c.uc ? lsPosUC(p, a) : lsPos(p, a), c.want) << c.pat;
        EXPECT_EQ(c.uc ? lsPosStrUC(ShortString(c.pat), a) : lsPosStr(ShortString(c.pat), a),
                  c.pat.size() <= 255 ? c.want : 0) << c.pat;
    }
}

TEST(Search, CountTable) {
    // Matches do not overlap: the search goes on after the end of a match, so "aaaa" holds "aa"
    // twice, not three times. An empty pattern counts as 0.
    struct Case {
        std::string text, pat;
        std::uint16_t want, wantUC;
    } cases[] = {
        {"aaaa", "aa", 2, 2}, {"aaa", "aa", 1, 1}, {"anything", "", 0, 0},
        {"aAaA", "a", 2, 4},  {"\x84\x8E", "\x8E", 1, 2}, {"abc", "abcd", 0, 0},
    };
    for (auto& c : cases) {
        Rec a(c.text), p(c.pat);
        EXPECT_EQ(lsCount(a, p), c.want) << c.text;
        // The ShortString form is case-sensitive, so it shares the want column with lsCount.
        EXPECT_EQ(lsCountStr(a, ShortString(c.pat)), c.want) << c.text;
        EXPECT_EQ(lsCountUC(a, p), c.wantUC) << c.text;
    }
}

TEST(Search, PositionAndCountAtFullLength) {
    // 65517 is the greatest length a long string can have. The "y" at index 65516 makes the last
    // position the answer, so a 16-bit index that stops early or wraps would show here. Only the
    // folding search stops sooner, at the "Y" in position 40001.
    std::string text(65517, 'x');
    text[65516] = 'y';
    text[40000] = 'Y';
    Rec a(text), y("y"), yy("xy");
    EXPECT_EQ(lsPos(y, a), 65517);
    EXPECT_EQ(lsPosUC(y, a), 40001);
    EXPECT_EQ(lsPos(yy, a), 65516);
    EXPECT_EQ(lsCountUC(a, y), 2);
}

TEST(Edit, CopyTable) {
    Rec a("abcdefgh"), alpha("ABCDEFGHIJKLMNOPQRSTUVWXYZ");
    // Start and Count can add up to more than 16 bits hold: 5 + 65535 wraps to 4, yet the row
    // expects all of "efgh". The last row has room for only two of its four characters and gets
    // "cd".
    struct Case {
        std::uint16_t start, count, cap;
        std::string want;
    } cases[] = {
        {8, 1, 20, "h"},    {9, 3, 20, ""},      {3, 100, 20, "cdefgh"}, {1, 8, 20, "abcdefgh"},
        {2, 0, 20, ""},     {0, 3, 20, "abc"},   // Start 0 counts as 1
        {65535, 65535, 20, ""}, {5, 65535, 20, "efgh"}, {3, 4, 2, "cd"},
    };
    for (auto& c : cases) {
        Rec b("junk", c.cap);
        lsCopy(a, c.start, c.count, b);
        EXPECT_EQ(b.str(), c.want) << c.start << "," << c.count;
    }
    Rec five(5);
    lsCopy(alpha, 1, 26, five);
    EXPECT_EQ(five.str(), "ABCDE");
    lsCopy(alpha, 1, 3, nullptr);  // a null destination is ignored
    Rec b("junk", 10);
    lsCopy(nullptr, 1, 3, b);  // a null source gives the empty string
    EXPECT_EQ(b.str(), "");
    // The text moves down within its own buffer, so the copy has to cope with overlapping ranges.
    lsCopy(a, 3, 4, a);  // into itself
    EXPECT_EQ(a.str(), "cdef");

    Rec eight("abcdefgh");
    LongString t = lsCopyF(eight, 5, 10);
    // The temporary's capacity is the count asked for, 10, although only four characters were
    // there to copy. That is why a count of 65518 gives null below even though the source has just
    // eight characters.
    EXPECT_EQ(t->capacity, 10);
    EXPECT_EQ(str(t), "efgh");
    EXPECT_EQ(lsCopyF(eight, 1, 65518), nullptr);
    ASSERT_NE(lsCopyF(eight, 1, 65517), nullptr);
}

TEST(Edit, DeleteTable) {
    Rec a("abcdefgh");
    // The destination's capacity cuts A before the deletion, not after. With room for 5,
    // "abcdefgh" becomes "abcde" and losing 2 from position 2 leaves "ade", not "adefg"; with
    // start 6 nothing is left to delete, so "abcde" stays.
    struct Case {
        std::uint16_t start, count, cap;
        std::string want;
    } cases[] = {
        {9, 1, 20, "abcdefgh"}, {1, 3, 20, "defgh"}, {6, 100, 20, "abcde"}, {8, 1, 20, "abcdefg"},
        {3, 0, 20, "abcdefgh"}, {0, 2, 20, "cdefgh"}, {2, 2, 5, "ade"}, {6, 2, 5, "abcde"},
        {1, 65535, 20, ""},
    };
    for (auto& c : cases) {
        Rec b("junk", c.cap);
        lsDelete(a, c.start, c.count, b);
        EXPECT_EQ(b.str(), c.want) << c.start << "," << c.count;
        LongString t = lsDeleteF(a, c.start, c.count);
        // The two forms differ for a start beyond the end: lsDelete copies A unchanged, while
        // lsDeleteF returns null. Deleting everything is not such a case and gives an empty
        // temporary of capacity 0.
        if (c.start > 8) {
            EXPECT_EQ(t, nullptr);
        } else {
            ASSERT_NE(t, nullptr);
            std::string whole = "abcdefgh";
            std::uint16_t s = c.start ? c.start : 1;
            whole.erase(s - 1, c.count);
            EXPECT_EQ(str(t), whole);
            EXPECT_EQ(t->capacity, whole.size());
        }
    }
    Rec c("xyzABCDEFGHIJKLMNOPQRSTUVWXYZtail");
    // lsPosStr finds "A" at 4, so the 26 letters go and "xyz" joins "tail".
    EXPECT_EQ(str(lsDeleteF(c, lsPosStr("A", c), 26)), "xyztail");
    lsDelete(c, 2, 2, c);
    EXPECT_EQ(c.str(), "xABCDEFGHIJKLMNOPQRSTUVWXYZtail");
    // With length 0 even start 1 lies beyond the end, hence null.
    Rec empty(0);
    EXPECT_EQ(lsDeleteF(empty, 1, 1), nullptr);
}

TEST(Edit, ConcatTable) {
    // Room for 12 less the 5 characters of "head:" leaves 7 for the second text.
    Rec c("head:", 12), a("abcdefghij");
    lsConcat(c, a, c);
    EXPECT_EQ(c.str(), "head:abcdefg");
    struct Case {
        std::string a, b;
        std::uint16_t cap;
        std::string want;
    } cases[] = {
        {"abcdef", "XYZ", 4, "abcd"}, {"abc", "XYZ", 4, "abcX"}, {"abc", "XYZ", 6, "abcXYZ"},
        {"", "", 3, ""}, {"", "XYZ", 2, "XY"},
    };
    for (auto& k : cases) {
        Rec x(k.a), y(k.b), out("junk", k.cap);
        lsConcat(x, y, out);
        EXPECT_EQ(out.str(), k.want);
        lsConcatStr(x, ShortString(k.b), out);
        EXPECT_EQ(out.str(), k.want);
        EXPECT_EQ(str(lsConcatF(x, y)), k.a + k.b);
        EXPECT_EQ(str(lsConcatStrF(x, ShortString(k.b))), k.a + k.b);
    }
    Rec self("abc", 10);
    // The source lengths must be taken before the destination's length changes, or the second copy
    // would be of the wrong size.
    lsConcat(self, self, self);  // all three the same record
    EXPECT_EQ(self.str(), "abcabc");
    Rec second("xy"), into("12345", 9);
    // B's text has to move up two places before A is written; writing "xy" first would destroy the
    // "12" still to be copied.
    lsConcat(second, into, into);  // destination is the second source
    EXPECT_EQ(into.str(), "xy12345");
}

TEST(Edit, ConcatAtTheLimit) {
    Rec a(std::string(40000, 'a')), b(std::string(40000, 'b'));
    // Two long strings that exceed the limit together are cut, not refused: 40000 + 40000 keeps
    // all of A and 65517 - 40000 = 25517 characters of B.
    LongString t = lsConcatF(a, b);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->capacity, 65517);
    EXPECT_EQ(str(t), std::string(40000, 'a') + std::string(25517, 'b'));

    Rec big(std::string(65400, 'x')), dest("unchanged", 65517);
    ShortString s200(std::string(200, 's'));
    // The ShortString forms refuse instead of cutting: 65400 + 200 = 65600 exceeds 65517, so the
    // destination keeps its old text and the function form returns null.
    lsConcatStr(big, s200, dest);
    EXPECT_EQ(dest.str(), "unchanged");
    int pos = lsRingPosition();
    EXPECT_EQ(lsConcatStrF(big, s200), nullptr);
    EXPECT_EQ(lsRingPosition(), pos);  // no temporary taken
    ShortString s117(std::string(117, 's'));
    LongString full = lsConcatStrF(big, s117);  // exactly 65517
    ASSERT_NE(full, nullptr);
    EXPECT_EQ(lsLength(full), 65517);
}

TEST(Edit, InsertTable) {
    struct Case {
        std::string a, s;
        std::uint16_t pos, cap;
        std::string want;
    } cases[] = {
        {"world", "hello ", 1, 20, "hello world"}, {"hello", " world", 6, 20, "hello world"},
        {"abcdef", "XY", 3, 20, "abXYcdef"},
        {"abcdef", "XY", 3, 6, "abXYcd"},  // the tail of A goes first
        {"abcdef", "XYZW", 3, 4, "abXY"},  // then the end of S
        {"abcdef", "XY", 3, 1, "a"},       {"abcdef", "XY", 0, 20, "XYabcdef"},  // Pos 0 counts as 1
        {"abc", "XY", 9, 20, "abcXY"},     // a Pos beyond the end appends
        {"", "XY", 1, 20, "XY"},            {"abc", "", 2, 20, "abc"},
    };
    for (auto& c : cases) {
        Rec a(c.a), s(c.s), out("junk", c.cap);
        lsInsert(a, s, c.pos, out);
        EXPECT_EQ(out.str(), c.want) << c.a << "+" << c.s << "@" << c.pos;
        lsInsertStr(a, ShortString(c.s), c.pos, out);
        EXPECT_EQ(out.str(), c.want);
        std::string whole = c.a;
        // Brings Pos into 1 to size + 1, as the routine is expected to do, because
        // std::string::insert throws beyond the end. For "abc" and Pos 9 this gives min(9, 4) - 1
        // = 3, an append.
        whole.insert(std::min<std::size_t>(std::max<std::uint16_t>(c.pos, 1), c.a.size() + 1) - 1, c.s);
        LongString t = lsInsertF(a, s, c.pos);
        EXPECT_EQ(t->capacity, whole.size());
        EXPECT_EQ(str(t), whole);
        // Takes another temporary while t is still being read, so the two must not share storage.
        EXPECT_EQ(str(lsInsertStrF(a, ShortString(c.s), c.pos)), str(t));
    }
    Rec self("abcd", 8);
    // "ab" + "abcd" + "cd" fills the capacity of 8 exactly, with the source text read while its
    // own buffer is rewritten.
    lsInsert(self, self, 3, self);  // A, B and C the same record
    EXPECT_EQ(self.str(), "ababcdcd");
    // 65500 + 18 is one character over the limit and is refused; 17 fit exactly.
    Rec big(std::string(65500, 'x')), more(std::string(18, 'y'));
    EXPECT_EQ(lsInsertF(big, more, 1), nullptr);
    EXPECT_EQ(lsInsertStrF(big, ShortString(std::string(18, 'y')), 1), nullptr);
    ASSERT_NE(lsInsertStrF(big, ShortString(std::string(17, 'y')), 1), nullptr);
}

// ---- Random cases against the models ----

namespace {

std::uint16_t u16(std::size_t n) { return static_cast<std::uint16_t>(n); }

}  // namespace

TEST(Model, SearchAndCount) {
    Random rnd;
    for (int i = 0; i < 3000; ++i) {
        std::string a = rnd.text(40), p = rnd.text(3);
        Rec ra(a), rp(p);
        ASSERT_EQ(lsPos(rp, ra), modelPos(p, a)) << a << "|" << p;
        ASSERT_EQ(lsPosUC(rp, ra), modelPos(p, a, true)) << a << "|" << p;
        ASSERT_EQ(lsCount(ra, rp), modelCount(a, p)) << a << "|" << p;
        ASSERT_EQ(lsCountUC(ra, rp), modelCount(a, p, true)) << a << "|" << p;
        // A text is found in itself at 1, except the empty one, since an empty pattern is never
        // found.
        ASSERT_EQ(lsPos(ra, ra), a.empty() ? 0 : 1);
    }
}

// Longer texts in which the pattern's first character is rare or frequent,
// and patterns of every length the block search treats differently.
TEST(Model, SearchInLongerTexts) {
    Random rnd;
    for (int i = 0; i < 600; ++i) {
        const char* alphabet = i % 2 ? "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaab" : "ab";
        std::string a = rnd.text(400, alphabet), p = rnd.text(9, "ab");
        if (p.empty()) p = "b";
        // Plants the pattern at the last place it can start, where a search that ends one step too
        // soon would miss it.
        if (i % 3 == 0 && a.size() > p.size()) a.replace(a.size() - p.size(), p.size(), p);  // at the very end
        Rec ra(a), rp(p);
        ASSERT_EQ(lsPos(rp, ra), modelPos(p, a)) << a << "|" << p;
        ASSERT_EQ(lsPosUC(rp, ra), modelPos(p, a, true));
        ASSERT_EQ(lsCount(ra, rp), modelCount(a, p));
    }
}

TEST(Model, CopyDeleteConcatInsert) {
    Random rnd;
    for (int i = 0; i < 3000; ++i) {
        std::string a = rnd.text(30), b = rnd.text(10);
        std::uint16_t cap = u16(rnd.below(45));
        std::uint16_t start = u16(1 + rnd.below(35)), count = u16(rnd.below(40));
        // Pos stays within 1 to size + 1, so that the std::string insert for the model cannot
        // throw. Start may lie beyond the end, which is why the substr and erase models test it
        // first.
        std::uint16_t pos = u16(1 + rnd.below(static_cast<int>(a.size()) + 1));
        std::string piece = start <= a.size() ? a.substr(start - 1, count) : "";
        std::string deleted = start <= a.size() ? std::string(a).erase(start - 1, count) : a;
        std::string joined = a + b;
        std::string inserted = std::string(a).insert(pos - 1, b);
        // into a record of its own, and into the first source itself where allowed
        for (bool self : {false, true}) {
            // When the source is also the destination, its capacity is the random cap, which may
            // be too small for a. The expected values are therefore built from src, what the
            // record really holds, and not from a.
            Rec ra(a, self ? cap : u16(a.size())), rb(b), out("junk", cap);
            if (self && cap < a.size()) ra.set(a);  // the source itself holds only what fits
            std::string src = cut(a, ra.h->capacity);
            LongString d = self ? ra.h : out.h;
            // Puts the source text back after each call, because in the self round the call has
            // just overwritten it.
            auto again = [&] { ra.set(a); };

            lsCopy(ra, start, count, d);
            EXPECT_EQ(str(d), cut(start <= src.size() ? src.substr(start - 1, count) : "", cap));
            again();
            lsDelete(ra, start, count, d);
            std::string kept = cut(src, cap);  // the destination holds A first, then loses the piece
            if (start <= kept.size()) kept.erase(start - 1, count);
            EXPECT_EQ(str(d), kept);
            again();
            lsConcat(ra, rb, d);
            EXPECT_EQ(str(d), cut(src + b, cap));
            again();
            // pos was drawn for the whole of a; a source cut short needs it limited to its own
            // end.
            std::uint16_t p = std::min<std::uint16_t>(pos, u16(src.size() + 1));
            lsInsert(ra, rb, p, d);
            EXPECT_EQ(str(d), cut(std::string(src).insert(p - 1, b), cap)) << src << "+" << b << "@" << p;
        }
        Rec ra(a), rb(b);
        LongString t = lsCopyF(ra, start, count);
        EXPECT_EQ(str(t), piece);
        EXPECT_EQ(t->capacity, count);
        t = lsDeleteF(ra, start, count);
        if (start > a.size()) EXPECT_EQ(t, nullptr);
        else EXPECT_EQ(str(t), deleted);
        EXPECT_EQ(str(lsConcatF(ra, rb)), joined);
        EXPECT_EQ(str(lsInsertF(ra, rb, pos)), inserted);
    }
}

// The ShortString forms writing into their first source, with room and cut.
TEST(Edit, ShortStringFormsIntoTheirSource) {
    // Each call gets the same record as source and destination. The replacement grows the text in
    // place from 6 to 8 characters while it is still being scanned, and the deletion shrinks it to
    // 4.
    struct Case {
        const char* name;
        std::function<void(LongString)> call;
        std::uint16_t cap;
        std::string want;
    } cases[] = {
        {"lsConcatStr", [](LongString a) { lsConcatStr(a, "++", a); }, 10, "abcdef++"},
        {"lsConcatStr cut", [](LongString a) { lsConcatStr(a, "++", a); }, 7, "abcdef+"},
        {"lsInsertStr", [](LongString a) { lsInsertStr(a, "XY", 3, a); }, 10, "abXYcdef"},
        {"lsInsertStr cut", [](LongString a) { lsInsertStr(a, "XY", 3, a); }, 7, "abXYcde"},
        {"lsRepAllStrUC", [](LongString a) { lsRepAllStrUC(a, "CD", "[cd]", a); }, 10, "ab[cd]ef"},
        {"lsDelAllStr", [](LongString a) { lsDelAllStr(a, "cd", a); }, 10, "abef"},
        {"lsStr2LongString", [](LongString a) { lsStr2LongString("xyz", a); }, 10, "xyz"},
    };
    for (auto& c : cases) {
        Rec a("abcdef", c.cap);
        c.call(a);
        EXPECT_EQ(a.str(), c.want) << c.name;
    }
}
