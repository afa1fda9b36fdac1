// The switch list: the record layout, reading in order, popping, release,
// appending parses, and running out of memory while storing.
#include <cstddef>
#include <cstring>

#include <textmodes/platform/runtime/heap.h>
#include <textmodes/platform/private/testing.h>
#include "support.h"

namespace {

using namespace cltest;

struct SwitchListTest : ::testing::Test {
    std::uint32_t memBefore = pf::heapMemAvail();
    std::uint32_t maxBefore = pf::heapMaxAvail();
    void TearDown() override {
        pf::testing::heapUnlimit();
        clFree();
        EXPECT_EQ(pf::heapMemAvail(), memBefore) << "every block given back";
        EXPECT_EQ(pf::heapMaxAvail(), maxBefore);
    }
    std::int16_t add(std::string_view tail) {
        ShortString text(tail);
        std::int16_t error = -1;
        clParse(&text, false, CharSet::of("-/"), CharSet::of("=:"), error);
        return error;
    }
    std::string names() {  // every name in list order, without moving the reader
        std::string s;
        for (dlNode* n = SwitchList.Head; n != nullptr; n = n->Next) {
            SwitchRec r;
            std::memcpy(&r, n->Data, sizeof r);
            s += r.Name.str() + " ";
        }
        return s;
    }
};

TEST(SwitchRecord, LaidOutWithoutGaps) {
    EXPECT_EQ(sizeof(SwitchRec), 513u);
    EXPECT_EQ(offsetof(SwitchRec, Name), 0u);
    EXPECT_EQ(offsetof(SwitchRec, ValueType), 256u);
    EXPECT_EQ(offsetof(SwitchRec, StrValue), 257u);
    EXPECT_EQ(offsetof(SwitchRec, RealValue), 257u);
    EXPECT_EQ(offsetof(SwitchRec, IntValue), 257u);
    clInit();
    EXPECT_EQ(SwitchList.ItemSize, 513u);
    EXPECT_EQ(dlCount(SwitchList), 0);
}

TEST(SwitchRecord, StoredWholeAndCopiedBackWhole) {
    Parsed p = parse(" a=2.5 -b='text' -c=$7FFF");
    ASSERT_EQ(p.switches.size(), 3u);
    // The value fields read back exactly as written, at their unaligned place
    // (copied out: a reference to a field of a packed record would be misaligned).
    Extended real = p.switches[0].RealValue;
    std::int16_t integer = p.switches[2].IntValue;
    EXPECT_EQ(real, 2.5L);
    EXPECT_EQ(p.switches[1].StrValue.view(), "text");
    EXPECT_EQ(integer, 32767);
    // Bytes past the value are cleared, so equal switches are equal records.
    Parsed q = parse(" a=2.5 -b='text' -c=$7FFF");
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_EQ(std::memcmp(&p.switches[i], &q.switches[i], sizeof(SwitchRec)), 0) << i;
}

TEST(ClSwitchChar, IsTheSlash) { EXPECT_EQ(clSwitchChar(), '/'); }

TEST_F(SwitchListTest, GetNextReadsInOrderThenFalseOnceThenAgain) {
    clInit();
    ASSERT_EQ(add(" a=1 -b=2 -c=3"), 0);
    SwitchRec r;
    std::string seen;
    for (int i = 0; i < 7; ++i) seen += clGetNext(r) ? r.Name.str() : std::string("|");
    EXPECT_EQ(seen, "abc|abc");
    EXPECT_EQ(dlCount(SwitchList), 3) << "reading removes nothing";
}

TEST_F(SwitchListTest, GetNextOnAnEmptyListStillUsesUpFirstRead) {
    clInit();
    SwitchRec r;
    r.Name = "untouched";
    EXPECT_FALSE(clGetNext(r));
    EXPECT_FALSE(FirstRead);
    EXPECT_EQ(r.Name.view(), "untouched");
    ASSERT_EQ(add(" a=1 -b=2"), 0);
    // The reader is past the end of nothing: the next read starts at the head anyway.
    EXPECT_TRUE(clGetNext(r));
    EXPECT_EQ(r.Name.view(), "a");
}

TEST_F(SwitchListTest, PopTakesTheSwitchesInOrderAndGivesTheMemoryBack) {
    clInit();
    ASSERT_EQ(add(" a=1 -b=x -c=2.5"), 0);
    std::uint32_t mem = pf::heapMemAvail();
    EXPECT_LT(mem, memBefore);
    SwitchRec r;
    std::string seen;
    while (clPop(r)) {
        seen += r.Name.str();
        EXPECT_GT(pf::heapMemAvail(), mem) << "each pop gives memory back";
        mem = pf::heapMemAvail();
    }
    EXPECT_EQ(seen, "abc");
    EXPECT_EQ(pf::heapMemAvail(), memBefore);
    EXPECT_FALSE(clPop(r));
}

TEST_F(SwitchListTest, FreeReleasesAndLeavesFirstReadAlone) {
    clInit();
    ASSERT_EQ(add(" a=1 -b=2"), 0);
    SwitchRec r;
    ASSERT_TRUE(clGetNext(r));
    clFree();
    EXPECT_EQ(dlCount(SwitchList), 0);
    EXPECT_EQ(pf::heapMemAvail(), memBefore);
    EXPECT_FALSE(FirstRead);
    clInit();
    EXPECT_TRUE(FirstRead);
}

TEST_F(SwitchListTest, LaterParsesAppendAtTheEnd) {
    clInit();
    ASSERT_EQ(add(" a=1"), 0);
    ASSERT_EQ(add(" b=2 -c=3"), 0);
    EXPECT_EQ(names(), "a b c ");
    // After reading part of the list the new switches still go at the end,
    // and the reading goes on where it stood, into the new switches.
    SwitchRec r;
    ASSERT_TRUE(clGetNext(r));
    ASSERT_EQ(r.Name.view(), "a");
    ASSERT_EQ(add(" d=4 -e=5"), 0);
    EXPECT_EQ(names(), "a b c d e ");
    std::string seen;
    while (clGetNext(r)) seen += r.Name.str();
    EXPECT_EQ(seen, "bcde");
    // After reading past the end, too.
    while (clGetNext(r)) {
    }
    ASSERT_EQ(add(" f=6"), 0);
    EXPECT_EQ(names(), "a b c d e f ");
    seen.clear();
    while (clGetNext(r)) seen += r.Name.str();
    EXPECT_EQ(seen, "abcdef");
    // A parse that fails on a quote adds nothing to what is there.
    EXPECT_EQ(add(" g='7"), 1);
    EXPECT_EQ(add(" g=\"7"), 2);
    EXPECT_EQ(names(), "a b c d e f ");
    EXPECT_EQ(SwitchList.Tail->Next, nullptr);
}

// Every switch takes two blocks, the node and the item copy. Failing at each
// request in turn keeps exactly the switches stored before the failure.
TEST_F(SwitchListTest, NoMemoryKeepsTheSwitchesBefore) {
    const char* tail = " a=1 -b=x -c=2.5 -d";
    for (long requests = 0; requests <= 8; ++requests) {
        clInit();
        ASSERT_EQ(add(" first=0"), 0);
        pf::testing::heapFailAfter(requests);
        std::int16_t error = add(tail);
        pf::testing::heapUnlimit();
        long stored = requests / 2;
        EXPECT_EQ(error, stored < 4 ? 3 : 0) << requests;
        EXPECT_EQ(dlCount(SwitchList), 1 + std::min(stored, 4L)) << requests;
        EXPECT_EQ(names(), std::string("first a b c d ").substr(0, 6 + 2 * std::min(stored, 4L))) << requests;
        clFree();
        EXPECT_EQ(pf::heapMemAvail(), memBefore) << "a half-made node is given back, " << requests;
    }
}

TEST_F(SwitchListTest, NoMemoryUnderAByteCap) {
    clInit();
    ASSERT_EQ(add(" a=1"), 0);
    std::uint32_t perSwitch = memBefore - pf::heapMemAvail();
    pf::testing::heapLimit(2 * perSwitch + perSwitch / 2);  // room for two more and a half
    EXPECT_EQ(add(" b=2 -c=3 -d=4 -e=5"), 3);
    pf::testing::heapUnlimit();
    EXPECT_EQ(names(), "a b c ");
    SwitchRec r;
    ASSERT_TRUE(clGetNext(r));
    EXPECT_TRUE(same(r, Int("a", 1)));
    ASSERT_TRUE(clGetNext(r));
    EXPECT_TRUE(same(r, Int("b", 2)));
    ASSERT_TRUE(clGetNext(r));
    EXPECT_TRUE(same(r, Int("c", 3)));
    EXPECT_FALSE(clGetNext(r));
}

TEST_F(SwitchListTest, ClInitForgetsWithoutReleasing) {
    clInit();
    ASSERT_EQ(add(" a=1 -b=2"), 0);
    dlList kept = SwitchList;
    clInit();
    EXPECT_EQ(dlCount(SwitchList), 0);
    EXPECT_LT(pf::heapMemAvail(), memBefore) << "the old nodes are still held";
    dlFree(kept);  // released here so the figures come back
}

}  // namespace
