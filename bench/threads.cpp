// The cost of the single-thread test (whether this is the thread that ran
// pf::startUp) on the heap's every request: pf::heapAlloc and pf::heapFreeRaw,
// which make it, against the same requests without it, measured interleaved
// in one run (101 short batches of each in turn, the best batch of each kept,
// which leaves the machine's noise out), after a check that both did the same
// work. The counter "ratio" is tested / untested;
// the goal is at most 1.05, which keeps the test in every build.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>

#include <textmodes/platform/private/links.h>
#include <textmodes/platform/runtime/heap.h>
#include <textmodes/platform/runtime/runtime.h>

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kBlocks = 64;

// kBlocks requests of 1 to 64 bytes, then their release; the blocks obtained.
template <class Take, class Give>
int requests(Take take, Give give) {
    std::array<void*, kBlocks> blocks{};
    int got = 0;
    for (int i = 0; i < kBlocks; ++i) got += (blocks[static_cast<std::size_t>(i)] = take(static_cast<std::uint32_t>(i + 1))) != nullptr;
    for (void* b : blocks) give(b);
    return got;
}

int tested() {
    return requests([](std::uint32_t n) { return pf::heapAlloc(n); }, [](void* b) { pf::heapFreeRaw(b); });
}
int untested() {
    return requests([](std::uint32_t n) { return pf::internal::heapTake(n); },
                    [](void* b) { pf::internal::heapGive(b, pf::CallSite::current()); });
}

void BM_HeapRequests(benchmark::State& state) {
    static char name[] = "bench_threads";
    static char* argv[] = {name, nullptr};
    pf::startUp(1, argv);  // the test is made only after start-up
    const std::uint32_t before = pf::heapMemAvail();
    if (tested() != kBlocks || untested() != kBlocks || pf::heapMemAvail() != before)
        state.SkipWithError("the two did not do the same work");
    constexpr int kReps = 200;
    double best[2] = {1e30, 1e30};  // ns per request and release: tested, untested
    auto time = [](int (*run)()) {
        auto t0 = Clock::now();
        for (int r = 0; r < kReps; ++r) benchmark::DoNotOptimize(run());
        return std::chrono::duration<double, std::nano>(Clock::now() - t0).count() / (kReps * kBlocks);
    };
    for (auto _ : state) {
        for (int b = 0; b < 101; ++b) {  // each goes first in every other batch
            if (b % 2) best[1] = std::min(best[1], time(untested));
            best[0] = std::min(best[0], time(tested));
            if (b % 2 == 0) best[1] = std::min(best[1], time(untested));
        }
    }
    if (pf::heapMemAvail() != before) state.SkipWithError("a block was left taken");
    state.counters["tested_ns"] = best[0];
    state.counters["untested_ns"] = best[1];
    state.counters["ratio"] = best[0] / best[1];
    state.SetLabel("goal: ratio <= 1.05");
}
BENCHMARK(BM_HeapRequests)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
