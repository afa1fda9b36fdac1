// The heap: soft failure, the figures, and the test caps.
#include <textmodes/platform/runtime/heap.h>

#include <gtest/gtest.h>

#include <unistd.h>

#include <random>
#include <string>
#include <vector>

namespace {

struct HeapTest : ::testing::Test {
    void TearDown() override { pf::heapUnlimit(); }
};

TEST_F(HeapTest, FiguresComeBackEqualAfterRelease) {
    const auto mem = pf::heapMemAvail(), max = pf::heapMaxAvail();
    std::vector<void*> blocks;
    std::mt19937 rng(7);
    for (int i = 0; i < 200; ++i) blocks.push_back(pf::heapAlloc(rng() % 3000 + 1));
    EXPECT_LT(pf::heapMemAvail(), mem);
    std::shuffle(blocks.begin(), blocks.end(), rng);  // release in another order: neighbours must merge
    for (void*& b : blocks) pf::heapFree(b);
    EXPECT_EQ(pf::heapMemAvail(), mem);
    EXPECT_EQ(pf::heapMaxAvail(), max);
}

TEST_F(HeapTest, BlocksCountIn8ByteGranules) {
    const auto mem = pf::heapMemAvail();
    void* a = pf::heapAlloc(1);
    EXPECT_EQ(mem - pf::heapMemAvail(), 8u);
    void* b = pf::heapAlloc(9);
    EXPECT_EQ(mem - pf::heapMemAvail(), 24u);
    pf::heapFree(a);
    pf::heapFree(b);
}

TEST_F(HeapTest, LargestBlockShowsFragmentation) {
    const auto max = pf::heapMaxAvail();
    void* a = pf::heapAlloc(1000);
    void* b = pf::heapAlloc(1000);
    pf::heapFree(a);  // a hole before b
    EXPECT_LT(pf::heapMaxAvail(), max - 1000);
    EXPECT_EQ(pf::heapMemAvail(), pf::heapMaxAvail() + 1000);
    pf::heapFree(b);
    EXPECT_EQ(pf::heapMaxAvail(), max);
}

TEST_F(HeapTest, RequestLimits) {
    void* big = pf::heapAlloc(pf::kMaxBlock);
    EXPECT_NE(big, nullptr);
    static_cast<char*>(big)[pf::kMaxBlock - 1] = 1;  // the whole block is usable
    EXPECT_EQ(pf::heapAlloc(pf::kMaxBlock + 1), nullptr);
    pf::heapFree(big);
    EXPECT_EQ(big, nullptr);  // the reference is set to null
    pf::heapFree(big);        // and releasing null does nothing
}

TEST_F(HeapTest, ExhaustionGivesNoBlock) {
    std::vector<void*> blocks;
    while (void* b = pf::heapAlloc(60000)) blocks.push_back(b);
    EXPECT_GT(blocks.size(), 5u);
    EXPECT_LT(pf::heapMaxAvail(), 60000u);
    for (void*& b : blocks) pf::heapFree(b);
}

TEST_F(HeapTest, LimitCapsWhatCanBeHad) {
    const auto mem = pf::heapMemAvail();
    pf::heapLimit(100);
    EXPECT_EQ(pf::heapMemAvail(), 100u);
    void* a = pf::heapAlloc(96);
    EXPECT_NE(a, nullptr);
    EXPECT_EQ(pf::heapAlloc(8), nullptr);
    pf::heapFree(a);
    pf::heapUnlimit();
    EXPECT_EQ(pf::heapMemAvail(), mem);
}

TEST_F(HeapTest, FailAfterCountsRequests) {
    pf::heapFailAfter(2);
    void* a = pf::heapAlloc(10);
    void* b = pf::heapAlloc(10);
    EXPECT_NE(a, nullptr);
    EXPECT_NE(b, nullptr);
    EXPECT_EQ(pf::heapAlloc(10), nullptr);
    pf::heapUnlimit();
    void* c = pf::heapAlloc(10);
    EXPECT_NE(c, nullptr);
    pf::heapFree(a);
    pf::heapFree(b);
    pf::heapFree(c);
}

// heapHolds answers for the start of a block the heap gave and still holds,
// and for nothing else.
TEST_F(HeapTest, HoldsOnlyTheBlocksItGaveAndHasNotTakenBack) {
    static char foreign[16];
    char* a = static_cast<char*>(pf::heapAlloc(16));
    void* empty = pf::heapAlloc(0);
    ASSERT_NE(a, nullptr);
    EXPECT_TRUE(pf::heapHolds(a));
    EXPECT_TRUE(pf::heapHolds(empty));
    EXPECT_FALSE(pf::heapHolds(a + 8));
    EXPECT_FALSE(pf::heapHolds(foreign));
    EXPECT_FALSE(pf::heapHolds(nullptr));
    const void* was = a;
    pf::heapFree(a);
    EXPECT_FALSE(pf::heapHolds(was));
    pf::heapFree(empty);
}

// A block released twice, or one the heap never gave, is the fatal run-time
// error 204 at the caller's line, in every build, and the heap is unchanged.
TEST_F(HeapTest, DoubleOrForeignReleaseIsError204) {
    const std::string died = "^Runtime error 204 at heap_test\\.cpp:[0-9]+\\.\n$";
    EXPECT_EXIT(
        {
            dup2(2, 1);
            void* a = pf::heapAlloc(16);
            void* copy = a;
            pf::heapFree(a);
            pf::heapFree(copy);
            std::exit(0);
        },
        ::testing::ExitedWithCode(204), died);
    static char foreign[16];
    EXPECT_EXIT(
        {
            dup2(2, 1);
            pf::heapFreeRaw(foreign);
            std::exit(0);
        },
        ::testing::ExitedWithCode(204), died);
    EXPECT_EXIT(
        {
            dup2(2, 1);
            char* a = static_cast<char*>(pf::heapAlloc(16));
            pf::heapFreeRaw(a + 8);  // inside a block, not its start
            std::exit(0);
        },
        ::testing::ExitedWithCode(204), died);
    // In the test process itself nothing changed.
    const auto mem = pf::heapMemAvail();
    void* b = pf::heapAlloc(16);
    pf::heapFree(b);
    EXPECT_EQ(pf::heapMemAvail(), mem);
}

}  // namespace
