// What it costs that a copy survives a power cut: CrcCopy as the library makes
// it (the copy's data flushed to the disk before it takes its name, and its
// folder flushed after) beside the very same CrcCopy with the two flushes left
// out, on the file sigil copies (its own source, twice a run) and on 1 MiB and
// 16 MiB files, into a folder beside the build (the disk the programs' run
// folders are on).
//
// Each round times a batch of each, the two batches taking turns to go first;
// the figures are the median batch of each. Both must return the source's
// CRC and leave a copy of the same bytes, or the benchmark stops with an error.
// Counters: ms per copy of each, and flush_cost_ms, what the flushes add to
// one copy (sigil makes two such copies a run; weaver makes none, its scratch
// file is never put in the place of another).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include <textmodes/modules/crc/crc.h>
#include <textmodes/modules/crc/private/crc_internal.h>
#include <textmodes/platform/private/links.h>
#include <textmodes/platform/private/testing.h>

namespace fs = std::filesystem;

namespace {

const fs::path kFolder = fs::path(TEXTMODES_BIN).parent_path() / ("bench-copy-" + std::to_string(getpid()));

std::vector<char> bytesOf(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

std::uint16_t crcOf(const std::vector<char>& bytes) {
    return crcpath::updateTable(0, reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

void Copy(benchmark::State& state, const fs::path* source) {
    const std::vector<char> bytes = bytesOf(*source);
    const std::uint16_t expected = crcOf(bytes);
    const ShortString from(source->string());
    const ShortString to((kFolder / "COPY.BIN").string());
    const int batch = bytes.size() > (1u << 22) ? 2 : 8;
    std::vector<double> flushed, unflushed;
    bool flushedFirst = true;
    for (auto _ : state) {
        double flushedTime = 0;
        for (int turn = 0; turn < 2; ++turn) {
            const bool flushing = (turn == 0) == flushedFirst;
            pf::testing::setCopiesFlushed(flushing);
            auto t0 = std::chrono::steady_clock::now();
            bool same = true;
            for (int i = 0; i < batch; ++i) same &= CrcCopy(from, to) == expected;
            double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count() / batch;
            pf::testing::setCopiesFlushed(true);
            if (!same || bytesOf(kFolder / "COPY.BIN") != bytes) {
                state.SkipWithError("a copy gives another CRC or other bytes");
                return;
            }
            (flushing ? flushed : unflushed).push_back(s);
            if (flushing) flushedTime = s;
        }
        flushedFirst = !flushedFirst;
        state.SetIterationTime(flushedTime);
    }
    const double with = median(flushed), without = median(unflushed);
    state.counters["flushed ms"] = with * 1e3;
    state.counters["unflushed ms"] = without * 1e3;
    state.counters["flush_cost_ms"] = (with - without) * 1e3;
    state.counters["x_unflushed"] = with / without;
}

fs::path makeFile(const std::string& name, std::size_t size) {
    std::vector<char> bytes(size);
    std::mt19937 gen(7);
    for (char& b : bytes) b = static_cast<char>(gen());
    fs::path p = kFolder / name;
    std::ofstream(p, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return p;
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    fs::create_directories(kFolder);
    static const fs::path sigilSource = kFolder / "sigil.cpp";
    fs::copy_file(fs::path(TEXTMODES_SOURCE) / "programs" / "sigil" / "sigil.cpp", sigilSource);
    static const fs::path oneMiB = makeFile("one.bin", std::size_t{1} << 20);
    static const fs::path sixteenMiB = makeFile("sixteen.bin", std::size_t{16} << 20);
    benchmark::RegisterBenchmark("CrcCopy/sigil_source", Copy, &sigilSource)
        ->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(9);
    benchmark::RegisterBenchmark("CrcCopy/1MiB", Copy, &oneMiB)
        ->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(9);
    benchmark::RegisterBenchmark("CrcCopy/16MiB", Copy, &sixteenMiB)
        ->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    fs::remove_all(kFolder);
    return 0;
}
