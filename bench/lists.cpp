// The lists against the standard library's lists on the same work, measured
// in turn in one run (bench/interleave.h), after a check that both did the
// same work. Items are 32-bit integers; figures are per item.
// - slPush then slPop of N items, against std::forward_list (goal: at most 3x);
// - dlAppend then dlPop of N items, against std::list (goal: at most 3x);
// - dlAppend of N items then dlFree, against std::list and clear (goal: at most 3x);
// - the same with 100000 free 8-byte holes in the heap below every node: the
//   heap's history does not show (goal: at most 3x);
// - dlInsertSorted of N random keys, against a std::list walked the same way
//   from the last insertion, with the same calls of the same ordering
//   function (goal: at most 1.5x).
#include <benchmark/benchmark.h>

#include <forward_list>
#include <list>
#include <random>
#include <vector>

#include <textmodes/modules/lists/lists.h>
#include <textmodes/platform/runtime/heap.h>

#include "interleave.h"

namespace {

std::vector<std::int32_t> keys(std::size_t n) {
    std::mt19937 gen(4711);
    std::vector<std::int32_t> k(n);
    for (auto& x : k) x = std::uniform_int_distribution<std::int32_t>(0, 1 << 30)(gen);
    return k;
}

// 100000 free 8-byte holes below everything allocated after, kept for the run.
class Holes {
  public:
    Holes() {
        for (int i = 0; i < 100000; ++i) holes.push_back(pf::heapAlloc(8)), kept.push_back(pf::heapAlloc(24));
        for (void*& h : holes) pf::heapFree(h);
    }
    ~Holes() {
        for (void*& k : kept) pf::heapFree(k);
    }

  private:
    std::vector<void*> holes, kept;
};

template <class Project, class Reference>
void run(benchmark::State& state, Project project, Reference reference, bool withHoles, double goal,
         const char* against) {
    const auto n = static_cast<std::size_t>(state.range(0));
    const std::vector<std::int32_t> k = keys(n);
    Holes* holes = withHoles ? new Holes : nullptr;
    long long projectSum = 0, referenceSum = 0;
    auto p = [&] { return projectSum = project(k), k.size(); };
    auto r = [&] { return referenceSum = reference(k), k.size(); };
    for (auto _ : state) p();
    bench::Figures f = bench::interleaved(p, r);
    if (projectSum != referenceSum) state.SkipWithError("the two did not do the same work");
    delete holes;
    bench::report(state, f, goal, against);
}

long long slPushPop(const std::vector<std::int32_t>& k) {
    slList l;
    slInit(l, sizeof(std::int32_t));
    for (std::int32_t x : k) slPush(l, &x);
    long long sum = 0;
    for (std::int32_t x; slPop(l, &x);) sum = sum * 31 + x;
    return sum;
}

long long forwardPushPop(const std::vector<std::int32_t>& k) {
    std::forward_list<std::int32_t> l;
    for (std::int32_t x : k) l.push_front(x);
    long long sum = 0;
    while (!l.empty()) sum = sum * 31 + l.front(), l.pop_front();
    return sum;
}

long long dlAppendPop(const std::vector<std::int32_t>& k) {
    dlList l;
    dlInit(l, sizeof(std::int32_t));
    for (std::int32_t x : k) dlAppend(l, &x);
    long long sum = 0;
    for (std::int32_t x; dlPop(l, &x);) sum = sum * 31 + x;
    return sum;
}

long long listAppendPop(const std::vector<std::int32_t>& k) {
    std::list<std::int32_t> l;
    for (std::int32_t x : k) l.push_back(x);
    long long sum = 0;
    while (!l.empty()) sum = sum * 31 + l.front(), l.pop_front();
    return sum;
}

long long dlAppendFree(const std::vector<std::int32_t>& k) {
    dlList l;
    dlInit(l, sizeof(std::int32_t));
    for (std::int32_t x : k) dlAppend(l, &x);
    long long count = dlCount(l) + *static_cast<std::int32_t*>(l.Tail->Data);
    dlFree(l);
    return count;
}

long long listAppendClear(const std::vector<std::int32_t>& k) {
    std::list<std::int32_t> l;
    for (std::int32_t x : k) l.push_back(x);
    long long count = static_cast<long long>(l.size()) + l.back();
    l.clear();
    return count;
}

void BM_SlPushPop(benchmark::State& s) { run(s, slPushPop, forwardPushPop, false, 3, "std::forward_list"); }
void BM_DlAppendPop(benchmark::State& s) { run(s, dlAppendPop, listAppendPop, false, 3, "std::list"); }
void BM_DlAppendFree(benchmark::State& s) { run(s, dlAppendFree, listAppendClear, false, 3, "std::list"); }
void BM_SlPushPopWithHoles(benchmark::State& s) { run(s, slPushPop, forwardPushPop, true, 3, "std::forward_list"); }
void BM_DlAppendFreeWithHoles(benchmark::State& s) { run(s, dlAppendFree, listAppendClear, true, 3, "std::list"); }

BENCHMARK(BM_SlPushPop)->RangeMultiplier(10)->Range(1000, 1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DlAppendPop)->RangeMultiplier(10)->Range(1000, 1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DlAppendFree)->RangeMultiplier(10)->Range(1000, 1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SlPushPopWithHoles)->RangeMultiplier(10)->Range(1000, 1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DlAppendFreeWithHoles)->RangeMultiplier(10)->Range(1000, 1000000)->Unit(benchmark::kMillisecond);

// ---- Sorted insertion: the module's walk against the same walk on std::list ----

bool precedes(const void* a, const void* b) {
    return *static_cast<const std::int32_t*>(a) <= *static_cast<const std::int32_t*>(b);
}

long long dlSorted(const std::vector<std::int32_t>& k) {
    dlList l;
    dlInit(l, sizeof(std::int32_t));
    for (std::int32_t x : k) dlInsertSorted(l, &x, precedes);
    long long sum = 0;
    for (dlNode* n = l.Head; n; n = n->Next) sum = sum * 31 + *static_cast<std::int32_t*>(n->Data);
    dlFree(l);
    return sum;
}

// dlInsertSorted's walk: from the last insertion forward past every item that
// may stand before the new one, or backward to the nearest that may; from
// the ends when there is none. Each item read is copied out first, as the
// module copies it into its scratch buffer.
long long listSorted(const std::vector<std::int32_t>& k) {
    using List = std::list<std::int32_t>;
    bool (*const before)(const void*, const void*) = precedes;
    List l;
    List::iterator current = l.end();
    for (std::int32_t x : k) {
        if (l.empty()) {
            current = l.insert(l.end(), x);
            continue;
        }
        std::int32_t s = *current;
        List::iterator at;
        if (before(&s, &x)) {
            at = std::next(current);
            while (at != l.end() && (s = *at, before(&s, &x))) ++at;
        } else {
            at = current;
            while (at != l.begin() && (s = *std::prev(at), !before(&s, &x))) --at;
        }
        current = l.insert(at, x);
    }
    long long sum = 0;
    for (std::int32_t x : l) sum = sum * 31 + x;
    return sum;
}

void BM_DlInsertSorted(benchmark::State& s) { run(s, dlSorted, listSorted, false, 1.5, "std::list, same walk"); }
BENCHMARK(BM_DlInsertSorted)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
