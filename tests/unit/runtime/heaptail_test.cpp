// A heap whose size is no multiple of 8 ends in a short granule: a block may
// end there when its bytes fit, and the figures name what can be had. Each
// case runs in a fresh process (the size can only be set before the heap's
// first block), whose report is its exit status and its standard error.
#include <textmodes/platform/private/testing.h>
#include <textmodes/platform/runtime/heap.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <vector>

namespace {

constexpr std::uint32_t kSize = 65541;   // 8192 whole granules and one of 5 bytes

int faults = 0;

void fault(const char* what, long long got, long long wanted) {
    std::fprintf(stderr, "%s: %lld, wanted %lld\n", what, got, wanted);
    ++faults;
}

struct Held {
    void* block;
    std::uint32_t size;
};
std::vector<Held> held;

void* take(std::uint32_t n) {
    void* b = pf::heapAlloc(n);
    if (b != nullptr) held.push_back({b, n});
    return b;
}

void give(void* b) {
    for (auto it = held.begin(); it != held.end(); ++it)
        if (it->block == b) {
            held.erase(it);
            break;
        }
    pf::heapFreeRaw(b);
}

// Pins the figures at this point: MemAvail is the size less the bytes held
// (whole granules, but for the short last one), MaxAvail is `largest`, a
// request of MaxAvail bytes is given a block that lies inside the heap and a
// request of one byte more is refused, and neither changes the figures.
void pinned(const char* where, std::uint32_t memAvail, std::uint32_t largest) {
    std::fprintf(stderr, "at %s\n", where);
    if (pf::heapMemAvail() != memAvail) fault("MemAvail", pf::heapMemAvail(), memAvail);
    if (pf::heapMaxAvail() != largest) fault("MaxAvail", pf::heapMaxAvail(), largest);
    if (largest > 0 && largest <= pf::kMaxBlock) {
        void* b = pf::heapAlloc(largest);
        if (b == nullptr) {
            fault("a request of MaxAvail bytes given", 0, 1);
        } else {
            const long long end = pf::testing::heapOffset(b) + largest;
            if (end > kSize) fault("the block's end", end, kSize);
            pf::heapFreeRaw(b);
        }
    }
    if (largest < pf::kMaxBlock) {
        void* more = pf::heapAlloc(largest + 1);
        if (more != nullptr) {
            fault("a request of MaxAvail + 1 bytes refused, but was placed at", pf::testing::heapOffset(more), -1);
            pf::heapFreeRaw(more);
        }
    }
    if (pf::heapMemAvail() != memAvail || pf::heapMaxAvail() != largest) fault("figures after the probes", 0, 1);
}

[[noreturn]] void report() { std::_Exit(faults == 0 ? 0 : 1); }

TEST(HeapTail, TheShortLastGranuleTakesWhatFitsAndTheFiguresSayIt) {
    // Each case in a fresh process, whose heap has given nothing yet: the
    // test program run again. A user-mode emulator cannot run it again (the
    // kernel takes no binary of the target), so there each case is forked
    // from the test's own process, which gives no block of this heap (and
    // a child's heapSetSize would end it as refused if it had).
    const char* emulator = std::getenv("TEXTMODES_EMULATOR");
    if (emulator != nullptr && std::string_view(emulator).rfind("qemu-", 0) == 0)
        std::printf("the emulator lacks a run of the target's binary again: each case is forked\n");
    else
        GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            pf::heapSetSize(kSize);
            pinned("the empty heap", kSize, kSize);
            void* big = take(65520);
            pinned("after a 65520-byte block", 21, 21);
            void* end = take(21);
            if (end == nullptr || pf::testing::heapOffset(end) != 65520) fault("the 21-byte block at", pf::testing::heapOffset(end), 65520);
            pinned("full", 0, 0);
            give(end);
            pinned("its last block given and freed", 21, 21);
            give(big);
            pinned("empty again", kSize, kSize);
            report();
        },
        ::testing::ExitedWithCode(0), "");
    EXPECT_EXIT(
        {
            // Full but for its first and last blocks: a run of 3 whole
            // granules at the start and one of 3 granules at the end, the
            // last one short.
            pf::heapSetSize(kSize);
            void* first = take(24);
            void* middle = take(65496);
            void* last = take(21);
            if (pf::testing::heapOffset(last) != 65520) fault("the last block at", pf::testing::heapOffset(last), 65520);
            pinned("full", 0, 0);
            give(first);
            give(last);
            pinned("free at both ends, as long in granules", 45, 24);
            void* low = take(24);
            if (pf::testing::heapOffset(low) != 0) fault("24 bytes at", pf::testing::heapOffset(low), 0);
            pinned("the first run taken again", 21, 21);
            give(low);
            give(middle);
            pinned("empty again", kSize, kSize);
            first = take(16);
            middle = take(65504);
            pinned("a shorter run at the start", 21, 21);
            void* tail = take(17);
            if (pf::testing::heapOffset(tail) != 65520) fault("17 bytes at", pf::testing::heapOffset(tail), 65520);
            pinned("full again", 0, 0);
            give(first);
            pinned("only the first block free", 16, 16);
            report();
        },
        ::testing::ExitedWithCode(0), "");
}

}  // namespace
