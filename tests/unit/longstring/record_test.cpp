// Records, conversions, comparison, and the ring of temporaries.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "support.h"

using namespace lstest;

// A capacity of 65517 is granted, while 65518 and 65535 are refused by returning false. A refusal
// must leave the handle alone, and disposal sets it to null, so the same variable can go back to
// lsInit.
TEST(Record, InitLimitsAndDispose) {
    LongString h = nullptr;
    ASSERT_TRUE(lsInit(h, 65517));
    EXPECT_EQ(h->capacity, 65517);
    EXPECT_EQ(lsLength(h), 0);
    // A second pointer to the record: if a refused lsInit wrote to h, the comparison would show
    // it, and the record could no longer be released through h.
    LongString kept = h;
    EXPECT_FALSE(lsInit(h, 65518));
    EXPECT_EQ(h, kept);  // refused: the handle is unchanged
    EXPECT_FALSE(lsInit(h, 65535));
    EXPECT_EQ(h, kept);
    lsDispose(h);
    EXPECT_EQ(h, nullptr);
    lsDispose(h);  // a null handle: nothing happens
    EXPECT_EQ(h, nullptr);
    ASSERT_TRUE(lsInit(h, 3));  // the handle may be used again
    lsDispose(h);
}

// The characters start right behind a four-byte header, so capacity 255 is charged as a block for
// 259 bytes and capacity 65517 as one for 65521. Disposal has to bring the free figure back to
// exactly where it was.
TEST(Record, BlockIsCapacityPlusFourBytes) {
    for (std::uint16_t cap : {0, 1, 4, 5, 255, 65517}) {
        // Read anew for each capacity, so that the difference after lsInit is the cost of that one
        // record.
        std::uint32_t before = pf::heapMemAvail();
        LongString h = nullptr;
        ASSERT_TRUE(lsInit(h, cap));
        EXPECT_EQ(before - pf::heapMemAvail(), blockBytes(cap + 4u)) << cap;
        EXPECT_EQ(reinterpret_cast<char*>(h) + 4, h->chars());
        lsDispose(h);
        EXPECT_EQ(pf::heapMemAvail(), before);
    }
}

// Each call has characters to store (3, 3, 10 and 6), and with no room all of them are cut away
// without an error.
TEST(Record, CapacityZeroHoldsOnlyTheEmptyString) {
    Rec z(0), src("abc");
    lsTransfer(src, z);
    lsStr2LongString("xyz", z);
    lsCharStr('q', 10, z);
    lsConcat(src, src, z);
    EXPECT_EQ(lsLength(z), 0);
}

TEST(Record, TransferCutsAtCapacity) {
    Rec a("abcdefghij"), b(4), big(20);
    lsTransfer(a, b);
    EXPECT_EQ(b.str(), "abcd");
    lsTransfer(a, big);
    EXPECT_EQ(big.str(), "abcdefghij");
    // Source and destination are one record here; copying it onto itself must leave the text
    // whole.
    lsTransfer(a, a);
    EXPECT_EQ(a.str(), "abcdefghij");
}

TEST(Record, ShortStringConversions) {
    std::string s49(49, 'x');
    // The letters cycle with period 26, so text copied from a wrong offset would not match. The
    // cut at 40 ends on index 39, which is 'N' (39 % 26 = 13).
    for (int i = 0; i < 49; ++i) s49[i] = static_cast<char>('A' + i % 26);
    Rec r(40);
    lsStr2LongString(ShortString(s49), r);
    EXPECT_EQ(r.str(), s49.substr(0, 40));
    lsStr2LongString(ShortString(s49), nullptr);  // a null destination is ignored

    std::string s300(300, 'y');
    // Index 254 holds the last character that fits into 255 and index 255 the first that does not:
    // the result must end in '!' and never reach '?'.
    s300[254] = '!';
    s300[255] = '?';
    Rec long300(s300);
    ShortString got = lsLongString2Str(long300);
    EXPECT_EQ(got.str(), s300.substr(0, 255));
    Rec empty(10);
    EXPECT_TRUE(lsLongString2Str(empty).empty());

    LongString t = lsStr2LongStringF(ShortString(s49));
    EXPECT_EQ(t->capacity, 49);
    EXPECT_EQ(str(t), s49);
    // An empty string still yields a record, of capacity 0, and not a null pointer.
    LongString e = lsStr2LongStringF("");
    EXPECT_EQ(e->capacity, 0);
    EXPECT_EQ(e->length, 0);
}

// The first differing byte decides, so "b" is greater than the longer "abc"; length counts only
// when one text is the beginning of the other. Bytes compare unsigned and by code, not by letter:
// 0xC8 (200) is above 'd' (100), and 'a' (97) is above 'B' (66).
TEST(Record, CompareTable) {
    struct Case {
        std::string a, b;
        lsCompResult want;
    } cases[] = {
        {"abc", "abd", lsLess},  {"abc", "ab", lsGreater}, {"ab", "abc", lsLess},  {"", "", lsEqual},
        {"", "a", lsLess},       {"a", "B", lsGreater},    {"\xC8", "d", lsGreater}, {"d", "\xC8", lsLess},
        {"same", "same", lsEqual}, {"b", "abc", lsGreater},
    };
    for (auto& c : cases) {
        Rec a(c.a), b(c.b);
        EXPECT_EQ(lsComp(a, b), c.want) << c.a << " / " << c.b;
    }
}

TEST(Record, CompareAgainstStdString) {
    // Four characters make shared beginnings frequent, and 0x01 beside 0xFF exposes a signed
    // comparison, which would take 0xFF for -1 and put it first.
    Random rnd;
    for (int i = 0; i < 2000; ++i) {
        std::string x = rnd.text(6, "ab\x01\xFF"), y = rnd.text(6, "ab\x01\xFF");
        Rec a(x), b(y);
        // std::string compares char_traits<char>, which orders as unsigned char
        int c = x.compare(y);
        // Only the sign of the std::string result has a meaning, so it is mapped to the three
        // outcomes and not compared as a number.
        EXPECT_EQ(lsComp(a, b), c < 0 ? lsLess : c == 0 ? lsEqual : lsGreater);
    }
}

// ---- The ring ----

TEST(Ring, StartUpClearsAndFirstTemporaryIsSlotZero) {
    EXPECT_EQ(RingSize, 25);
    // The position names the slot filled last. Starting at -1 makes the first step forward land on
    // slot 0.
    lsStartUp();
    EXPECT_EQ(lsRingPosition(), -1);
    for (int i = 0; i < MaxRingSize; ++i) EXPECT_EQ(lsRingSlot(i), nullptr);
    LongString first = lsStr2LongStringF("first");
    EXPECT_EQ(lsRingPosition(), 0);
    EXPECT_EQ(lsRingSlot(0), first);
    // Temporaries 2 to 25 fill slots 1 to 24. None of them comes back to slot 0, so the first one
    // must survive.
    for (int k = 2; k <= 25; ++k) lsStr2LongStringF("x");
    EXPECT_EQ(lsRingPosition(), 24);
    EXPECT_EQ(lsRingSlot(0), first);
    EXPECT_EQ(str(first), "first");  // readable after 24 further temporaries
    std::uint32_t before = pf::heapMemAvail();
    // This call releases the record that first points to, so first must not be read from here on.
    LongString twentySixth = lsStr2LongStringF("");
    EXPECT_EQ(lsRingPosition(), 0);  // the 26th goes into slot 0 again
    EXPECT_EQ(lsRingSlot(0), twentySixth);
    // the first one's record went back to the heap: 5 + 4 bytes out, 0 + 4 in
    EXPECT_EQ(pf::heapMemAvail(), before + blockBytes(9) - blockBytes(4));
    for (int i = 25; i < MaxRingSize; ++i) EXPECT_EQ(lsRingSlot(i), nullptr);  // beyond RingSize - 1
}

TEST(Ring, RefusedSizeStillAdvancesAndReleases) {
    refillRing();
    Rec a("abcdefgh");
    int pos = lsRingPosition();
    // The slot that the next temporary will take over, worked out beforehand; the remainder leads
    // from slot 24 back to slot 0.
    LongString old = lsRingSlot((pos + 1) % RingSize);
    // The slot has to be occupied to begin with, or finding it null afterwards would prove nothing
    // about the release.
    ASSERT_NE(old, nullptr);
    // The size asked for is what counts, not the 8 characters present: 65535 is above the limit of
    // 65517, so the result is null although the text would fit.
    EXPECT_EQ(lsCopyF(a, 1, 65535), nullptr);
    EXPECT_EQ(lsRingPosition(), (pos + 1) % RingSize);
    EXPECT_EQ(lsRingSlot(lsRingPosition()), nullptr);
    // The code must be back at 250 after a refused temporary too, since a caller's own lsInit
    // reports its failure with it.
    EXPECT_EQ(lsAllocError, 250);
    lsStr2LongStringF("x");
    EXPECT_EQ(lsAllocError, 250);  // put back after every temporary
}

// The number of temporaries each routine takes.
TEST(Ring, TemporariesPerRoutine) {
    // The edge cases below depend on these sizes. The text in a has 16 characters and b holds 64:
    // deleting at 17 starts past the end, centring to 16 is exactly full width, 65 is wider than
    // b, and 3 is narrower than a.
    Rec a("  Hello, world  "), p("o"), n("0"), b(64), wide(600);
    CharSet cs = CharSet::range(0, 32) + CharSet::of(",");
    struct Case {
        const char* name;
        std::function<void()> call;
        // Counts ring steps, not records obtained: a size refused by the ring still counts as 1.
        // The value is 0 where a routine gives up earlier, as lsConcatStrF does when 65400 + 200
        // characters exceed the limit.
        int temps;
    } cases[] = {
        {"lsStr2LongStringF", [&] { lsStr2LongStringF("x"); }, 1},
        {"lsCopyF", [&] { lsCopyF(a, 2, 3); }, 1},
        {"lsConcatF", [&] { lsConcatF(a, p); }, 1},
        {"lsConcatStrF", [&] { lsConcatStrF(a, "s"); }, 1},
        {"lsInsertF", [&] { lsInsertF(a, p, 2); }, 1},
        {"lsInsertStrF", [&] { lsInsertStrF(a, "s", 2); }, 1},
        {"lsUpcaseF", [&] { lsUpcaseF(a); }, 1},
        {"lsLocaseF", [&] { lsLocaseF(a); }, 1},
        {"lsDelAllF", [&] { lsDelAllF(a, p); }, 1},
        {"lsDelAllStrF", [&] { lsDelAllStrF(a, "l"); }, 1},
        {"lsRepAllF", [&] { lsRepAllF(a, p, n); }, 1},
        {"lsRepAllStrF", [&] { lsRepAllStrF(a, "l", "L"); }, 1},
        {"lsRepAllUCF", [&] { lsRepAllUCF(a, p, n); }, 1},
        {"lsRepAllStrUCF", [&] { lsRepAllStrUCF(a, "L", "x"); }, 1},
        {"lsCharStrF", [&] { lsCharStrF('=', 5); }, 1},
        {"lsTrimLeadF", [&] { lsTrimLeadF(a); }, 1},
        {"lsTrimTrailF", [&] { lsTrimTrailF(a); }, 1},
        {"lsTrimLeadSetF", [&] { lsTrimLeadSetF(a, cs); }, 1},
        {"lsTrimTrailSetF", [&] { lsTrimTrailSetF(a, cs); }, 1},
        {"lsDeleteF", [&] { lsDeleteF(a, 2, 3); }, 1},
        {"lsDeleteF beyond the length", [&] { EXPECT_EQ(lsDeleteF(a, 17, 1), nullptr); }, 0},
        {"lsLeftPadCh", [&] { lsLeftPadCh(a, '*', 20, b); }, 1},
        {"lsLeftPad", [&] { lsLeftPad(a, 20, b); }, 1},
        {"lsLeftPadChF", [&] { lsLeftPadChF(a, '*', 20); }, 2},
        {"lsLeftPadF", [&] { lsLeftPadF(a, 20); }, 2},
        {"lsTrim", [&] { lsTrim(a, b); }, 1},
        {"lsTrimF", [&] { lsTrimF(a); }, 2},
        {"lsTrimSet", [&] { lsTrimSet(a, cs, b); }, 1},
        {"lsTrimSetF", [&] { lsTrimSetF(a, cs); }, 2},
        {"lsCenterCh", [&] { lsCenterCh(a, '*', 30, b); }, 1},
        {"lsCenter", [&] { lsCenter(a, 30, b); }, 1},
        {"lsCenter at full width", [&] { lsCenter(a, 16, b); }, 1},
        {"lsCenter wider than B", [&] { lsCenter(a, 65, b); }, 0},
        {"lsCenter narrower than A", [&] { lsCenter(a, 3, b); }, 0},
        {"lsCenterChF", [&] { lsCenterChF(a, '*', 30); }, 2},
        {"lsCenterF", [&] { lsCenterF(a, 560); }, 2},
        {"lsCopyF refused", [&] { lsCopyF(a, 1, 65535); }, 1},
        {"lsCharStrF refused", [&] { lsCharStrF('x', 65518); }, 1},
        {"lsLeftPadF refused", [&] { lsLeftPadF(a, 65518); }, 1},
        {"lsConcatStrF too long", [&] { Rec big(65400); big.h->length = 65400; lsConcatStrF(big, ShortString(std::string(200, 's'))); }, 0},
        // procedure forms and the rest take none
        {"lsCopy", [&] { lsCopy(a, 1, 3, b); }, 0},
        {"lsDelete", [&] { lsDelete(a, 1, 3, b); }, 0},
        {"lsConcat", [&] { lsConcat(a, p, b); }, 0},
        {"lsConcatStr", [&] { lsConcatStr(a, "s", b); }, 0},
        {"lsInsertStr", [&] { lsInsertStr(a, "s", 3, b); }, 0},
        {"lsRepAllStr", [&] { lsRepAllStr(a, "l", "LL", b); }, 0},
        {"lsRepAllStrUC", [&] { lsRepAllStrUC(a, "L", "", b); }, 0},
        {"lsDelAllStr", [&] { lsDelAllStr(a, "l", b); }, 0},
        {"lsPosStr", [&] { lsPosStr("wor", a); }, 0},
        {"lsCountStr", [&] { lsCountStr(a, "l"); }, 0},
        {"lsPad", [&] { lsPad(a, 30, b); }, 0},
        {"lsCharStr", [&] { lsCharStr('-', 30, b); }, 0},
        {"lsTrimLead", [&] { lsTrimLead(a, b); }, 0},
        {"lsTrimTrailSet", [&] { lsTrimTrailSet(a, cs, b); }, 0},
        {"lsUpcase", [&] { lsUpcase(a, b); }, 0},
        {"lsGetNext", [&] { Rec w("one two"); lsGetNext(w); }, 0},
    };
    // The calls overwrite b one after another, which does not matter because only the ring is
    // counted. No call uses a as its destination, so each one finds the same 16 characters.
    for (auto& c : cases) EXPECT_EQ(temporariesTaken(c.call), c.temps) << c.name;
}

// The result's temporary is taken before the working one, so the ring ends on the working one and
// the returned record sits one slot behind.
TEST(Ring, TwoTemporaryFormsReturnTheFirstOne) {
    Rec a("  abc  ");
    LongString t = lsLeftPadF(a, 9);
    int pos = lsRingPosition();
    // Adding RingSize before the remainder keeps the index in range when pos is 0: 0 - 1 + 25
    // gives slot 24.
    EXPECT_EQ(lsRingSlot((pos - 1 + RingSize) % RingSize), t);
    // The text has 7 characters, so width 9 adds two blanks in front of the two already there.
    EXPECT_EQ(str(t), "    abc  ");
    t = lsTrimF(a);
    pos = lsRingPosition();
    EXPECT_EQ(lsRingSlot((pos - 1 + RingSize) % RingSize), t);
    EXPECT_EQ(str(t), "abc");
}

// The inner results must stay readable while the outer calls run. The expression takes three
// temporaries, one for lsUpcaseF and two for lsLeftPadF, far fewer than the 25 slots. "ABC" grows
// to width 6 on the left, then to 9 on the right.
TEST(Ring, NestedFunctionFormsInOneExpression) {
    Rec a("abc"), b(12);
    lsPad(lsLeftPadF(lsUpcaseF(a), 6), 9, b);
    EXPECT_EQ(b.str(), "   ABC   ");
}
