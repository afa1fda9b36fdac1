// The heap: soft failure, the figures, and the test caps.
#include <textmodes/platform/runtime/heap.h>
#include <textmodes/platform/private/testing.h>

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace {

struct HeapTest : ::testing::Test {
    void TearDown() override { pf::testing::heapUnlimit(); }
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
    pf::testing::heapLimit(100);
    EXPECT_EQ(pf::heapMemAvail(), 100u);
    void* a = pf::heapAlloc(96);
    EXPECT_NE(a, nullptr);
    EXPECT_EQ(pf::heapAlloc(8), nullptr);
    pf::heapFree(a);
    pf::testing::heapUnlimit();
    EXPECT_EQ(pf::heapMemAvail(), mem);
}

TEST_F(HeapTest, FailAfterCountsRequests) {
    pf::testing::heapFailAfter(2);
    void* a = pf::heapAlloc(10);
    void* b = pf::heapAlloc(10);
    EXPECT_NE(a, nullptr);
    EXPECT_NE(b, nullptr);
    EXPECT_EQ(pf::heapAlloc(10), nullptr);
    pf::testing::heapUnlimit();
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

// ---- The placement against a model of first fit ----

// The rule the heap's placement follows, kept as simply as it can be said: a
// map of the free ranges by offset, merged on release, and a request takes the
// start of the lowest range that holds it.
struct FirstFit {
    std::uint32_t size;
    std::map<std::uint32_t, std::uint32_t> free{{0, size}};
    std::uint32_t inUse = 0, withheld = 0;

    static std::uint32_t need(std::uint32_t n) { return (std::max<std::uint32_t>(n, 1) + 7) / 8 * 8; }

    std::int64_t alloc(std::uint32_t n) {
        std::uint32_t k = need(n);
        if (n > pf::kMaxBlock || inUse + k + withheld > size) return -1;
        for (auto it = free.begin(); it != free.end(); ++it) {
            if (it->second < k) continue;
            auto [at, length] = *it;
            free.erase(it);
            if (length > k) free.emplace(at + k, length - k);
            inUse += k;
            return at;
        }
        return -1;
    }

    void release(std::uint32_t at, std::uint32_t n) {
        std::uint32_t k = need(n);
        inUse -= k;
        auto next = free.lower_bound(at);
        if (next != free.end() && at + k == next->first) {
            k += next->second;
            next = free.erase(next);
        }
        if (next != free.begin() && std::prev(next)->first + std::prev(next)->second == at) {
            std::prev(next)->second += k;
            return;
        }
        free.emplace(at, k);
    }

    std::uint32_t memAvail() const { return size - inUse > withheld ? size - inUse - withheld : 0; }
    std::uint32_t maxAvail() const {
        std::uint32_t best = 0;
        for (auto& range : free) best = std::max(best, range.second);
        return std::min(best, memAvail());
    }
};

struct Live {
    void* block;
    std::uint32_t at, size;
    unsigned char mark;
};

// Runs a sequence of requests and releases on the heap and on the model side
// by side: the offset of every block, the refusals and both figures agree at
// every step, and each block keeps what was written into it.
class ModelRun {
  public:
    // The figures are compared every `every` steps (the offsets at every step).
    explicit ModelRun(std::uint32_t seed, int every = 1) : rng(seed), model{pf::heapSize()}, every(every) {}
    ~ModelRun() {
        while (!live.empty()) release(live.size() - 1);
    }

    void request(std::uint32_t n) {
        std::int64_t expected = model.alloc(n);
        void* block = pf::heapAlloc(n);
        ASSERT_EQ(block != nullptr, expected >= 0) << "request of " << n << " at step " << steps;
        if (block) {
            ASSERT_EQ(pf::testing::heapOffset(block), expected) << "request of " << n << " at step " << steps;
            ASSERT_EQ(reinterpret_cast<std::uintptr_t>(block) % 16, 0u);
            auto mark = static_cast<unsigned char>(rng());
            std::memset(block, mark, n);
            live.push_back({block, static_cast<std::uint32_t>(expected), n, mark});
        }
        compare();
    }

    void release(std::size_t i) {
        Live b = live[i];
        live[i] = live.back();
        live.pop_back();
        auto* bytes = static_cast<unsigned char*>(b.block);
        ASSERT_TRUE(pf::heapHolds(b.block));
        ASSERT_TRUE(std::all_of(bytes, bytes + b.size, [&](unsigned char c) { return c == b.mark; }))
            << "block at " << b.at << " was overwritten";
        pf::heapFree(b.block);
        model.release(b.at, b.size);
        compare();
    }

    // Releases every block of this size, in the order they were given.
    void releaseEvery(std::uint32_t size) {
        std::vector<Live> keep, drop;
        for (const Live& b : live) (b.size == size ? drop : keep).push_back(b);
        live = keep;
        for (const Live& b : drop) {
            live.push_back(b);
            release(live.size() - 1);
        }
    }

    void releaseAny() {
        if (!live.empty()) release(rng() % live.size());
    }

    void limit(std::uint32_t bytesLeft) {
        pf::testing::heapLimit(bytesLeft);
        std::uint32_t total = model.size - model.inUse;
        model.withheld = total > bytesLeft ? total - bytesLeft : 0;
        compare();
    }

    void unlimit() {
        pf::testing::heapUnlimit();
        model.withheld = 0;
    }

    std::uint32_t draw(std::uint32_t most) { return static_cast<std::uint32_t>(rng() % (most + 1)); }
    std::size_t count() const { return live.size(); }

  private:
    void compare() {
        if (++steps % every != 0) return;
        ASSERT_EQ(pf::heapMemAvail(), model.memAvail()) << "step " << steps;
        ASSERT_EQ(pf::heapMaxAvail(), model.maxAvail()) << "step " << steps;
    }

    std::mt19937 rng;
    FirstFit model;
    std::vector<Live> live;
    int every;
    long steps = 0;
};

// The model starts from an empty heap: every test here gives back what it took.
void expectEmptyHeap() {
    ASSERT_EQ(pf::heapMemAvail(), pf::heapSize());
    ASSERT_EQ(pf::heapMaxAvail(), pf::heapSize());
}

TEST_F(HeapTest, PlacementFollowsFirstFitInEveryMixOfSizes) {
    expectEmptyHeap();
    struct Mix {
        std::uint32_t most;  // the largest request
        int releaseOneIn;    // a release after about one request in this many
        int every;           // the figures compared every this many steps
    };
    for (Mix mix : {Mix{24, 2, 1}, Mix{300, 2, 1}, Mix{4096, 3, 1}, Mix{pf::kMaxBlock, 2, 1}, Mix{70, 1, 1},
                    Mix{130, 2, 97}, Mix{24, 1, 1000}, Mix{pf::kMaxBlock, 2, 61}}) {
        SCOPED_TRACE(mix.most);
        SCOPED_TRACE(mix.every);
        ModelRun run(mix.most, mix.every);
        for (int i = 0; i < 6000 && !testing::Test::HasFatalFailure(); ++i) {
            if (run.draw(mix.releaseOneIn) == 0) run.releaseAny();
            else run.request(run.draw(mix.most));
        }
    }
}

// Many small holes below every request: 8-byte gaps between 24-byte blocks,
// requests that fit none of them, requests that fill them lowest first, then
// a cap that makes requests fail on the way.
TEST_F(HeapTest, PlacementFollowsFirstFitAcrossManyHoles) {
    expectEmptyHeap();
    for (int every : {1, 1000}) {
    ModelRun run(11, every);
    for (int i = 0; i < 3000; ++i) {
        run.request(8);
        run.request(24);
    }
    run.releaseEvery(8);
    for (int i = 0; i < 1000; ++i) run.request(24);
    for (int i = 0; i < 1500; ++i) run.request(1);
    for (int i = 0; i < 2000; ++i) run.request(run.draw(16));
    run.limit(20000);
    for (int i = 0; i < 3000; ++i) {
        if (run.draw(3) == 0) run.releaseAny();
        else run.request(run.draw(200));
    }
    run.unlimit();
    }
}

}  // namespace
