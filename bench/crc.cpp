// CrcCalc of a 256 MiB file in the page cache, beside its two references: the
// classic one-table byte loop over the same bytes (read the same way), and the
// plain reading of the file in 16384-byte blocks, the limit set by the I/O.
//
// Counters: GB/s for every run; for CrcCalc and each code path, x_classic (how
// many times the classic loop's speed; goal: fast path 10 or more, portable
// fallback 4 or more) and x_read_time (its time over the plain reading time;
// goal: CrcCalc 2 or less).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "modules/crc/crc.h"
#include "modules/crc/private/crc_internal.h"

namespace {

constexpr std::size_t kFileSize = std::size_t{256} << 20;
const std::string kPath = "/tmp/textmodes-crc-bench-" + std::to_string(getpid()) + ".bin";

// The file read in 16384-byte blocks, each handed to `use`.
template <class Use>
void readFile(Use use) {
    static std::uint8_t block[kCrcBufferSize];
    int fd = open(kPath.c_str(), O_RDONLY);
    ssize_t n;
    while ((n = read(fd, block, sizeof block)) > 0) use(block, static_cast<std::size_t>(n));
    close(fd);
}

double seconds(auto&& run) {
    auto t0 = std::chrono::steady_clock::now();
    run();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// The best of a few timings of a reference, measured once per run.
double bestOf(auto&& run) {
    double best = 1e9;
    for (int i = 0; i < 5; ++i) best = std::min(best, seconds(run));
    return best;
}

double plainReadSeconds() {
    static const double s = bestOf([] { readFile([](const std::uint8_t* p, std::size_t) { benchmark::DoNotOptimize(p[0]); }); });
    return s;
}

double classicSeconds() {
    static const double s = bestOf([] {
        std::uint16_t crc = 0;
        readFile([&](const std::uint8_t* p, std::size_t n) { crc = crcpath::updateTable(crc, p, n); });
        benchmark::DoNotOptimize(crc);
    });
    return s;
}

enum class Against { Nothing, PlainRead, Both };

// Runs `once` per iteration, timing it, and sets the counters against the references.
void measure(benchmark::State& state, auto&& once, Against against) {
    double total = 0;
    for (auto _ : state) total += seconds(once);
    double perRun = total / static_cast<double>(state.iterations());
    state.counters["GB/s"] = static_cast<double>(kFileSize) / perRun / 1e9;
    if (against != Against::Nothing) state.counters["x_read_time"] = perRun / plainReadSeconds();
    if (against == Against::Both) state.counters["x_classic"] = classicSeconds() / perRun;
}

void PlainRead16K(benchmark::State& state) {
    measure(state, [] { readFile([](const std::uint8_t* p, std::size_t) { benchmark::DoNotOptimize(p[0]); }); },
            Against::Nothing);
}

void ClassicLoop(benchmark::State& state) {
    measure(
        state,
        [] {
            std::uint16_t crc = 0;
            readFile([&](const std::uint8_t* p, std::size_t n) { crc = crcpath::updateTable(crc, p, n); });
            benchmark::DoNotOptimize(crc);
        },
        Against::PlainRead);
}

void CrcCalcFile(benchmark::State& state) {
    state.SetLabel(std::string("path ") + crcpath::name(crcpath::fastest()) +
                   "; goal x_classic >= 10, x_read_time <= 2");
    measure(state, [] { benchmark::DoNotOptimize(CrcCalc(ShortString(kPath))); }, Against::Both);
}

// One code path over the same blocks, read the same way.
void CodePath(benchmark::State& state) {
    auto path = static_cast<crcpath::Path>(state.range(0));
    if (!crcpath::available(path)) {
        state.SkipWithError("not available on this processor");
        return;
    }
    state.SetLabel(path == crcpath::Path::Slice16 ? "slice16, the portable fallback; goal x_classic >= 4"
                                                  : crcpath::name(path));
    measure(
        state,
        [path] {
            std::uint16_t crc = 0;
            readFile([&](const std::uint8_t* p, std::size_t n) { crc = crcpath::update(path, crc, p, n); });
            benchmark::DoNotOptimize(crc);
        },
        Against::Both);
}

void makeFile() {
    std::vector<std::uint8_t> chunk(1 << 20);
    std::mt19937_64 gen(1);
    FILE* f = std::fopen(kPath.c_str(), "wb");
    for (std::size_t done = 0; done < kFileSize; done += chunk.size()) {
        for (auto& b : chunk) b = static_cast<std::uint8_t>(gen());
        std::fwrite(chunk.data(), 1, chunk.size(), f);
    }
    std::fclose(f);
    plainReadSeconds();  // also brings the file into the page cache
}

}  // namespace

BENCHMARK(PlainRead16K)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(ClassicLoop)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(CrcCalcFile)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(CodePath)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->DenseRange(static_cast<int>(crcpath::Path::Slice16), static_cast<int>(crcpath::Path::Clmul512));

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    makeFile();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::remove(kPath.c_str());
    return 0;
}
