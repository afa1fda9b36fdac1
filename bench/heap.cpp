// The heap against the system allocator on the same work, measured in turn in
// one run (bench/interleave.h), after a check that both did the same work:
// - fill and release: N blocks of 16 bytes, then all released in random
//   order; per allocation and release (goal: at most 3x malloc/free);
// - replace: N live blocks of 1 to 64 bytes; a random one is released and a
//   block of a random size takes its place (goal: at most 3x);
// - holes: N free 8-byte holes below every block, then 24-byte requests,
//   which fit none of them, each released again (goal: at most 5x);
// - memory: resident bytes per live 8-byte block (goal: bookkeeping, what
//   a block costs beyond its 8 bytes, at most 16 bytes).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <algorithm>
#include <random>
#include <vector>

#include <textmodes/platform/runtime/heap.h>
#include <textmodes/platform/private/testing.h>

#include "interleave.h"

namespace {

std::size_t rounded(std::uint32_t n) { return (std::max<std::uint32_t>(n, 1) + 7) / 8 * 8; }

long residentBytes() {
    long pages = 0, resident = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(f);
    }
    return resident * 4096;
}

// ---- Memory (first, while the pages are fresh) ----

void BM_HeapMemoryPerBlock(benchmark::State& state) {
    const auto n = static_cast<std::size_t>(state.range(0));
    std::vector<void*> heapBlocks(n), mallocBlocks(n);
    double heapBytes = 0, mallocBytes = 0;
    for (auto _ : state) {
        long r0 = residentBytes();
        for (auto& b : heapBlocks) b = pf::heapAlloc(8), std::memset(b, 1, 8);
        long r1 = residentBytes();
        for (auto& b : mallocBlocks) b = std::malloc(8), std::memset(b, 1, 8);
        long r2 = residentBytes();
        heapBytes = static_cast<double>(r1 - r0) / static_cast<double>(n);
        mallocBytes = static_cast<double>(r2 - r1) / static_cast<double>(n);
        bool same = pf::heapSize() - pf::heapMemAvail() == 8 * n;
        for (void* b : heapBlocks) same = same && b != nullptr;
        for (void* b : mallocBlocks) same = same && b != nullptr;
        if (!same) state.SkipWithError("the two did not do the same work");
        for (auto& b : heapBlocks) pf::heapFree(b);
        for (void* b : mallocBlocks) std::free(b);
    }
    state.counters["heap_bytes"] = heapBytes;
    state.counters["malloc_bytes"] = mallocBytes;
    state.counters["bookkeeping"] = heapBytes - 8;
    state.SetLabel("resident bytes per live 8-byte block; goal: bookkeeping <= 16");
}
BENCHMARK(BM_HeapMemoryPerBlock)->Arg(1000000)->Iterations(1)->Unit(benchmark::kMillisecond);

// ---- Filling and releasing in random order ----

void BM_HeapFillRelease(benchmark::State& state) {
    const auto n = static_cast<std::size_t>(state.range(0));
    std::mt19937 rng(7);
    std::vector<std::size_t> order(n);
    for (std::size_t i = 0; i < n; ++i) order[i] = i;
    std::shuffle(order.begin(), order.end(), rng);
    std::vector<void*> blocks(n);
    bool same = true;
    auto heapBatch = [&] {
        for (auto& b : blocks) b = pf::heapAlloc(16);
        same = same && pf::heapSize() - pf::heapMemAvail() == 16 * n;
        for (std::size_t i : order) pf::heapFree(blocks[i]);
        return n;
    };
    auto mallocBatch = [&] {
        for (auto& b : blocks) b = std::malloc(16);
        for (void* b : blocks) same = same && b != nullptr;
        for (std::size_t i : order) std::free(blocks[i]);
        return n;
    };
    for (auto _ : state) heapBatch();
    bench::Figures f = bench::interleaved(heapBatch, mallocBatch);
    if (!same || pf::heapMemAvail() != pf::heapSize()) state.SkipWithError("the two did not do the same work");
    bench::report(state, f, 3, "malloc/free");
}
BENCHMARK(BM_HeapFillRelease)->RangeMultiplier(10)->Range(1000, 1000000)->Unit(benchmark::kMillisecond);

// ---- Replacing blocks of random sizes ----

struct Step {
    std::uint32_t victim, size;
};

void BM_HeapReplace(benchmark::State& state) {
    const auto n = static_cast<std::uint32_t>(state.range(0));
    std::mt19937 rng(42);
    std::vector<std::uint32_t> sizes(n);
    for (auto& s : sizes) s = rng() % 64 + 1;
    std::vector<Step> steps(200000);
    for (auto& s : steps) s = {static_cast<std::uint32_t>(rng() % n), static_cast<std::uint32_t>(rng() % 64 + 1)};

    std::vector<void*> heapLive(n), mallocLive(n);
    std::vector<std::uint32_t> heapSizes = sizes, mallocSizes = sizes;
    for (std::uint32_t i = 0; i < n; ++i) heapLive[i] = pf::heapAlloc(sizes[i]), mallocLive[i] = std::malloc(sizes[i]);
    long heapFailed = 0, mallocFailed = 0;

    auto heapBatch = [&] {
        for (const Step& s : steps) {
            pf::heapFree(heapLive[s.victim]);
            heapLive[s.victim] = pf::heapAlloc(s.size);
            heapSizes[s.victim] = s.size;
            heapFailed += heapLive[s.victim] == nullptr;
        }
        return steps.size();
    };
    auto mallocBatch = [&] {
        for (const Step& s : steps) {
            std::free(mallocLive[s.victim]);
            mallocLive[s.victim] = std::malloc(s.size);
            mallocSizes[s.victim] = s.size;
            mallocFailed += mallocLive[s.victim] == nullptr;
        }
        return steps.size();
    };
    for (auto _ : state) heapBatch();
    bench::Figures f = bench::interleaved(heapBatch, mallocBatch);

    std::size_t held = 0;
    for (std::uint32_t s : heapSizes) held += rounded(s);
    if (heapFailed || mallocFailed || heapSizes != mallocSizes || pf::heapSize() - pf::heapMemAvail() != held)
        state.SkipWithError("the two did not do the same work");
    for (auto& b : heapLive) pf::heapFree(b);
    for (void* b : mallocLive) std::free(b);
    bench::report(state, f, 3, "malloc/free");
}
BENCHMARK(BM_HeapReplace)->RangeMultiplier(10)->Range(1000, 1000000)->Unit(benchmark::kMillisecond);

// ---- Holes ----

void BM_HeapHoles(benchmark::State& state) {
    const auto n = static_cast<std::size_t>(state.range(0));
    std::vector<void*> heapKept(n), mallocKept(n), heapHoles(n), mallocHoles(n);
    for (std::size_t i = 0; i < n; ++i) {  // hole, block, hole, block, ...
        heapHoles[i] = pf::heapAlloc(8);
        heapKept[i] = pf::heapAlloc(24);
        mallocHoles[i] = std::malloc(8);
        mallocKept[i] = std::malloc(24);
    }
    for (auto& b : heapHoles) pf::heapFree(b);
    for (void* b : mallocHoles) std::free(b);
    constexpr std::size_t kRun = 1000;
    std::vector<void*> run(kRun);
    std::int64_t lowest = -1;
    auto heapBatch = [&] {
        for (auto& b : run) b = pf::heapAlloc(24);
        lowest = pf::testing::heapOffset(run[0]);
        for (auto& b : run) pf::heapFree(b);
        return kRun;
    };
    auto mallocBatch = [&] {
        for (auto& b : run) b = std::malloc(24);
        bool all = true;
        for (void* b : run) all = all && b != nullptr;
        for (void* b : run) std::free(b);
        return all ? kRun : 0;
    };
    for (auto _ : state) heapBatch();
    bench::Figures f = bench::interleaved(heapBatch, mallocBatch);
    // Both gave every block; the heap's went above all the holes.
    if (lowest < static_cast<std::int64_t>(32 * n) || pf::heapMaxAvail() > pf::heapMemAvail())
        state.SkipWithError("the two did not do the same work");
    for (auto& b : heapKept) pf::heapFree(b);
    for (void* b : mallocKept) std::free(b);
    bench::report(state, f, 5, "malloc/free");
}
BENCHMARK(BM_HeapHoles)->RangeMultiplier(10)->Range(1000, 1000000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
