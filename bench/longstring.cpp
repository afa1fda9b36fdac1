// LongString figures, each beside its reference, measured in the same run:
// - replace-all and delete-all on a 65517-character text with many occurrences,
//   against one left-to-right replace pass over a std::string (a case-folding
//   pass for the UC forms): the column "ratio" should stay below 2;
// - lsPos against memmem, lsPosUC against a case-folding scan that maps on the fly;
// - the worst case of a search, a pattern a...ab (any length up to 65517) in a
//   text of 65517 a's, for lsPosUC (pattern in capitals) beside lsPos (the
//   case-sensitive search): the column "ratio" should stay below 2 at every length.
// Each figure and its reference are timed in alternating batches in the same run.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <functional>
#include <string>

#include <textmodes/modules/longstring/longstring.h>
#include <textmodes/platform/text/cp437.h>

namespace {

constexpr std::size_t kLength = 65517;

// A text of kLength characters holding `pat` exactly `times` times, spread
// evenly, with filler that never forms the pattern.
std::string textWith(const std::string& pat, std::size_t times, bool mixedCase) {
    std::string s(kLength, 'z');
    for (std::size_t i = 0; i < kLength; ++i) s[i] = "zqwj"[i % 4];
    for (std::size_t k = 0; k < times; ++k) {
        std::size_t at = k * (kLength - pat.size()) / (times - 1);
        for (std::size_t j = 0; j < pat.size(); ++j)
            s[at + j] = mixedCase && (k + j) % 2 ? static_cast<char>(pat[j] - 'a' + 'A') : pat[j];
    }
    return s;
}

LongString record(const std::string& s) {
    LongString h = nullptr;
    lsInit(h, static_cast<std::uint16_t>(s.size()));
    std::memcpy(h->chars(), s.data(), s.size());
    h->length = static_cast<std::uint16_t>(s.size());
    return h;
}

// Lets the ring give back its large temporaries, so the heap stays small even when its size is set low.
void refillRing() {
    for (int i = 0; i < RingSize; ++i) lsStr2LongStringF("");
}

// Microseconds per call of a figure and of its reference: batches of each in
// turn, the best batch of each, so that both meet the same machine.
struct Pair {
    double ours, ref;
};
Pair microsPerCall(const std::function<void()>& ours, const std::function<void()>& ref, int reps = 20) {
    auto batch = [reps](const std::function<void()>& fn) {
        auto t0 = std::chrono::steady_clock::now();
        for (int i = 0; i < reps; ++i) fn();
        auto t1 = std::chrono::steady_clock::now();
        return std::chrono::duration<double, std::micro>(t1 - t0).count() / reps;
    };
    Pair best{1e30, 1e30};
    for (int round = 0; round < 7; ++round) {
        best.ours = std::min(best.ours, batch(ours));
        best.ref = std::min(best.ref, batch(ref));
    }
    return best;
}

void report(benchmark::State& state, Pair t) {
    state.counters["us"] = t.ours;
    state.counters["ref_us"] = t.ref;
    state.counters["ratio"] = t.ours / t.ref;
}

bool sameFolded(char a, char b) { return pf::upCase(a) == pf::upCase(b); }

// The reference: one left-to-right replace pass over a std::string.
std::string referenceReplace(const std::string& s, const std::string& p, const std::string& n, bool fold) {
    std::string out;
    out.reserve(s.size());
    std::size_t from = 0;
    for (;;) {
        std::size_t at;
        if (fold) {
            auto it = std::search(s.begin() + static_cast<std::ptrdiff_t>(from), s.end(), p.begin(), p.end(), sameFolded);
            at = it == s.end() ? std::string::npos : static_cast<std::size_t>(it - s.begin());
        } else {
            at = s.find(p, from);
        }
        if (at == std::string::npos) break;
        out.append(s, from, at - from);
        out += n;
        from = at + p.size();
    }
    out.append(s, from, std::string::npos);
    return out;
}

struct Replace {
    const char* name;
    bool fold, remove, function;
};

void replaceBench(benchmark::State& state, Replace r, std::string pat, std::size_t times) {
    std::string text = textWith(pat, times, r.fold);
    std::string by = r.remove ? "" : std::string(pat.size(), '#');  // same size: the result stays within 65517
    LongString a = record(text), p = record(pat), n = record(by), d = nullptr;
    lsInit(d, lsMaxLength);
    std::string want = referenceReplace(text, pat, by, r.fold);
    auto call = [&] {
        if (r.function) return r.remove ? lsDelAllF(a, p) : r.fold ? lsRepAllUCF(a, p, n) : lsRepAllF(a, p, n);
        if (r.remove) lsDelAll(a, p, d);
        else r.fold ? lsRepAllUC(a, p, n, d) : lsRepAll(a, p, n, d);
        return d;
    };
    auto run = [&] {
        benchmark::DoNotOptimize(call());
        if (r.function) refillRing();
    };
    if (call()->view() != want) state.SkipWithError("result differs from the reference");
    refillRing();
    for (auto _ : state) run();
    report(state, microsPerCall(run, [&] { benchmark::DoNotOptimize(referenceReplace(text, pat, by, r.fold)); }));
    state.SetLabel(std::to_string(times) + " x '" + pat + "' in " + std::to_string(kLength));
    lsDispose(a), lsDispose(p), lsDispose(n), lsDispose(d);
}

// A scan over the text, matching through the upper-case mapping on the fly:
// the pattern's first character folded once, each text character folded as it
// is passed, the rest compared folded where the first one matches.
std::ptrdiff_t referenceFoldedSearch(const std::string& s, const std::string& p) {
    const char first = pf::upCase(p[0]);
    for (std::size_t i = 0; i + p.size() <= s.size(); ++i) {
        if (pf::upCase(s[i]) != first) continue;
        std::size_t k = 1;
        while (k < p.size() && sameFolded(s[i + k], p[k])) ++k;
        if (k == p.size()) return static_cast<std::ptrdiff_t>(i);
    }
    return -1;
}

void posBench(benchmark::State& state, bool fold) {
    // mixed letters, the pattern's first letter frequent, the pattern itself only at the end
    std::string text(kLength, 'a');
    for (std::size_t i = 0; i < kLength; ++i) text[i] = "quilQUILtxyz"[(i * 7 + i / 13) % 12];
    std::string pat = "quillet";
    text.replace(kLength - pat.size(), pat.size(), fold ? "QuIlLeT" : "quillet");
    LongString a = record(text), p = record(pat);
    auto run = [&] { benchmark::DoNotOptimize(fold ? lsPosUC(p, a) : lsPos(p, a)); };
    if ((fold ? lsPosUC(p, a) : lsPos(p, a)) != kLength - pat.size() + 1) state.SkipWithError("wrong position");
    for (auto _ : state) run();
    std::function<void()> ref = [&] { benchmark::DoNotOptimize(referenceFoldedSearch(text, pat)); };
    if (!fold) ref = [&] { benchmark::DoNotOptimize(memmem(text.data(), text.size(), pat.data(), pat.size())); };
    report(state, microsPerCall(run, ref, 50));
    state.SetLabel(fold ? "reference: case-folding scan" : "reference: memmem");
    lsDispose(a), lsDispose(p);
}

// The worst case of a search that restarts at every position: a...ab in a
// text of a's, found nowhere. lsPosUC with the pattern in capitals beside
// lsPos with the same pattern as it stands; both must say "not found".
void worstCaseBench(benchmark::State& state, std::size_t length) {
    const std::string text(kLength, 'a');
    std::string pat(length - 1, 'a');
    pat += 'b';
    std::string capitals = pat;
    for (char& c : capitals) c = pf::upCase(c);
    LongString a = record(text), p = record(pat), P = record(capitals);
    if (lsPosUC(P, a) != 0 || lsPos(p, a) != 0) state.SkipWithError("a match where there is none");
    auto ours = [&] { benchmark::DoNotOptimize(lsPosUC(P, a)); };
    auto ref = [&] { benchmark::DoNotOptimize(lsPos(p, a)); };
    for (auto _ : state) ours();
    report(state, microsPerCall(ours, ref, 10));
    state.SetLabel("reference: lsPos on the same shape");
    lsDispose(a), lsDispose(p), lsDispose(P);
}

const Replace kReplaces[] = {
    {"lsRepAll", false, false, false},  {"lsRepAllF", false, false, true}, {"lsRepAllUC", true, false, false},
    {"lsRepAllUCF", true, false, true}, {"lsDelAll", false, true, false},  {"lsDelAllF", false, true, true},
};

int registerAll() {
    for (const Replace& r : kReplaces) {
        benchmark::RegisterBenchmark((std::string(r.name) + "/1char").c_str(), replaceBench, r, std::string("x"), 30000)
            ->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark((std::string(r.name) + "/3char").c_str(), replaceBench, r, std::string("abc"), 20000)
            ->Unit(benchmark::kMicrosecond);
    }
    benchmark::RegisterBenchmark("lsPos", posBench, false)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("lsPosUC", posBench, true)->Unit(benchmark::kMicrosecond);
    for (std::size_t length : {1u, 2u, 3u, 4u, 5u, 16u, 255u, 256u, 257u, 1024u, 4096u, 32768u, 65000u, 65517u})
        benchmark::RegisterBenchmark(("lsPosUC/worst/" + std::to_string(length)).c_str(), worstCaseBench, length)
            ->Unit(benchmark::kMicrosecond);
    return 0;
}
const int registered = registerAll();

}  // namespace

BENCHMARK_MAIN();
