// The C++ layer against the classic API on the same work, measured interleaved
// in one run (batches of each in turn, the best batch of each kept), after a
// check that both did the same work. The counter "ratio" is layer / classic;
// the goal is at most 1.05.
// - replace-all over 65517 characters: tmx::repAllF against lsRepAllF
//   on the same records (20000 occurrences);
// - 10000 sorted insertions of random keys: DList::insertSorted with a
//   capturing lambda against dlInsertSorted with a function and a global;
// - iteration over 10000 items: range-for against the dlGetFirst/dlGetNext loop.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include <textmodes/modules/lists/layer.h>
#include <textmodes/modules/longstring/layer.h>

namespace {

using Clock = std::chrono::steady_clock;

struct Figures {
    double classic, layer;
};

// Microseconds per call of each, batch by batch in turn; the best batch of each.
Figures interleaved(const std::function<void()>& classic, const std::function<void()>& layer, int reps, int batches = 7) {
    Figures best{1e30, 1e30};
    auto time = [reps](const std::function<void()>& fn) {
        auto t0 = Clock::now();
        for (int i = 0; i < reps; ++i) fn();
        return std::chrono::duration<double, std::micro>(Clock::now() - t0).count() / reps;
    };
    for (int b = 0; b < batches; ++b) {  // each goes first in every other batch
        if (b % 2) best.layer = std::min(best.layer, time(layer));
        best.classic = std::min(best.classic, time(classic));
        if (b % 2 == 0) best.layer = std::min(best.layer, time(layer));
    }
    return best;
}

void report(benchmark::State& state, Figures f) {
    state.counters["classic_us"] = f.classic;
    state.counters["layer_us"] = f.layer;
    state.counters["ratio"] = f.layer / f.classic;
    state.SetLabel("goal: ratio <= 1.05");
}

void refillRing() {
    for (int i = 0; i < RingSize; ++i) lsStr2LongStringF("");
}

// ---- Replace-all ----

void BM_RepAll(benchmark::State& state) {
    constexpr std::size_t kLength = 65517;
    std::string text(kLength, ' ');
    for (std::size_t i = 0; i < kLength; ++i) text[i] = "zqwj"[i % 4];
    for (std::size_t k = 0; k < 20000; ++k) text.replace(k * (kLength - 3) / 19999, 3, "abc");
    // The same records for both, so that both search the same memory: owners,
    // whose handles the classic calls take as they stand.
    const tmx::LongStr la{std::string_view(text)}, lp("abc"), ln("###");
    const LongString a = la, p = lp, n = ln;

    refillRing();
    const std::string classicResult(lsRepAllF(a, p, n)->view());
    refillRing();
    const std::string layerResult(tmx::repAllF(la, lp, ln).view());
    refillRing();
    if (classicResult != layerResult || lsCount(a, p) != 20000) state.SkipWithError("the two did not do the same work");

    auto classic = [&] {
        benchmark::DoNotOptimize(lsRepAllF(a, p, n));
        refillRing();
    };
    auto layer = [&] {
        benchmark::DoNotOptimize(tmx::repAllF(la, lp, ln).get());
        refillRing();
    };
    for (auto _ : state) layer();
    report(state, interleaved(classic, layer, 20, 9));
}
BENCHMARK(BM_RepAll)->Unit(benchmark::kMicrosecond);

// ---- Sorted insertion ----

constexpr int kItems = 10000;

std::vector<std::int32_t> keys(int n = kItems) {
    std::mt19937 gen(4711);
    std::vector<std::int32_t> k(static_cast<std::size_t>(n));
    for (auto& x : k) x = std::uniform_int_distribution<std::int32_t>(0, 1 << 20)(gen);
    return k;
}

std::int32_t gBias = 0;  // the classic ordering function's context is a global
bool classicPrecedes(const void* a, const void* b) {
    return *static_cast<const std::int32_t*>(a) + gBias <= *static_cast<const std::int32_t*>(b) + gBias;
}

template <class Header>
std::vector<std::int32_t> contents(const Header& l) {
    std::vector<std::int32_t> v;
    for (auto* node = l.Head; node; node = node->Next) v.push_back(*static_cast<const std::int32_t*>(node->Data));
    return v;
}

void BM_InsertSorted(benchmark::State& state) {
    const std::vector<std::int32_t> k = keys();
    std::int32_t bias = 0;  // the layer's ordering function captures it
    auto precedes = [&bias](std::int32_t a, std::int32_t b) { return a + bias <= b + bias; };

    std::vector<std::int32_t> classicOrder, layerOrder;
    auto classic = [&](bool keep) {
        dlList l;
        dlInit(l, sizeof(std::int32_t));
        for (std::int32_t x : k) dlInsertSorted(l, &x, classicPrecedes);
        if (keep) classicOrder = contents(l);
        dlFree(l);
    };
    auto layer = [&](bool keep) {
        tmx::DList<std::int32_t> l;
        for (std::int32_t x : k) l.insertSorted(x, precedes);
        if (keep) layerOrder = contents(l.header());
    };
    classic(true);
    layer(true);
    std::vector<std::int32_t> sorted = k;
    std::sort(sorted.begin(), sorted.end());
    if (classicOrder != sorted || layerOrder != sorted) state.SkipWithError("the two did not do the same work");

    for (auto _ : state) layer(false);
    report(state, interleaved([&] { classic(false); }, [&] { layer(false); }, 1, 9));
}
BENCHMARK(BM_InsertSorted)->Unit(benchmark::kMillisecond)->Iterations(3);

// ---- Iteration ----

void BM_Iteration(benchmark::State& state) {
    const std::vector<std::int32_t> k = keys();
    dlList classicList;
    dlInit(classicList, sizeof(std::int32_t));
    tmx::DList<std::int32_t> typed;
    for (std::int32_t x : k) dlAppend(classicList, &x), typed.append(x);

    long long classicSum = 0, layerSum = 0;
    auto classic = [&] {
        long long sum = 0;
        std::int32_t x;
        for (bool ok = dlGetFirst(classicList, &x); ok; ok = dlGetNext(classicList, &x)) sum += x;
        classicSum = sum;
    };
    auto layer = [&] {
        long long sum = 0;
        for (std::int32_t x : typed) sum += x;
        layerSum = sum;
    };
    classic();
    layer();
    long long want = 0;
    for (std::int32_t x : k) want += x;
    if (classicSum != want || layerSum != want) state.SkipWithError("the two did not do the same work");

    for (auto _ : state) {
        layer();
        benchmark::DoNotOptimize(layerSum);
    }
    report(state, interleaved(classic, layer, 200, 15));
    dlFree(classicList);
}
BENCHMARK(BM_Iteration)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
