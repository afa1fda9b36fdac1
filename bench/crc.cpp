// CrcCalc of a 256 MiB file in the page cache, beside its two references: the
// classic one-table byte loop over the same bytes (read the same way), and the
// plain reading of the file in 16384-byte blocks, the limit set by the I/O.
// Two files of the same random bytes: one written in 1 MiB pieces (the way
// this bench always made it) and one written by a single write, since the
// page cache holds and reads the two at different speeds.
//
// Every round times each contender once, in turn: plain reading, the classic
// loop, CrcCalc and every code path this processor has; the figures are the
// best round of each, so references and figures meet the same machine. Every
// contender must give the same CRC, or the benchmark stops with an error.
//
// Counters: GB/s of each; x_classic (how many times the classic loop's speed;
// goal: CrcCalc 10 or more, the portable slice16 path 4 or more) and
// x_read_time (CrcCalc's time over the plain reading time; goal 1.2 or less).
//
// Small files (4 KiB, 64 KiB, 1 MiB), where opening and closing weigh most:
// CrcCalc of the file against the plain loop that opens it, reads it in the
// same 16384-byte blocks to the empty read at its end and closes it, each
// called in batches, the two batches taking turns to go first, round after
// round; the figures are the best batch of each. Counter x_read_loop is
// CrcCalc's time over the loop's (goal 1.5 or less). CrcCalc must give the
// file's CRC and the loop must have read the whole file, or the benchmark
// stops with an error.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include <textmodes/modules/crc/crc.h>
#include <textmodes/modules/crc/private/crc_internal.h>

namespace {

constexpr std::size_t kFileSize = std::size_t{256} << 20;
constexpr std::size_t kSmallSizes[] = {4096, 65536, 1 << 20};
const std::string kPieces = "/tmp/textmodes-crc-bench-" + std::to_string(getpid()) + "-pieces.bin";
const std::string kWhole = "/tmp/textmodes-crc-bench-" + std::to_string(getpid()) + "-whole.bin";

// The file read in 16384-byte blocks, each handed to `use`.
template <class Use>
void readFile(const std::string& path, Use use) {
    static std::uint8_t block[crci::kCrcBufferSize];
    int fd = open(path.c_str(), O_RDONLY);
    ssize_t n;
    while ((n = read(fd, block, sizeof block)) > 0) use(block, static_cast<std::size_t>(n));
    close(fd);
}

struct Contender {
    std::string name;
    std::function<std::uint16_t(const std::string&)> run;  // the CRC it found (plain reading: none)
    bool givesCrc = true;
    double best = 1e30;
};

std::vector<Contender> contenders() {
    std::vector<Contender> all;
    all.push_back({"read", [](const std::string& path) {
                       readFile(path, [](const std::uint8_t* p, std::size_t) { benchmark::DoNotOptimize(p[0]); });
                       return std::uint16_t{0};
                   },
                   false});
    all.push_back({"classic", [](const std::string& path) {
                       std::uint16_t crc = 0;
                       readFile(path, [&](const std::uint8_t* p, std::size_t n) {
                           crc = crcpath::updateTable(crc, p, n);
                       });
                       return crc;
                   }});
    all.push_back({"CrcCalc", [](const std::string& path) { return CrcCalc(ShortString(path)); }});
    for (crcpath::Path path : crcpath::kAll) {
        if (path == crcpath::Path::Table || !crcpath::available(path)) continue;
        all.push_back({crcpath::name(path), [path](const std::string& file) {
                           std::uint16_t crc = 0;
                           readFile(file, [&](const std::uint8_t* p, std::size_t n) {
                               crc = crcpath::update(path, crc, p, n);
                           });
                           return crc;
                       }});
    }
    return all;
}

void FileCrc(benchmark::State& state, const std::string* path) {
    std::vector<Contender> all = contenders();
    for (auto _ : state) {
        double round = 0;
        std::uint16_t expected = 0;
        bool first = true;
        for (Contender& c : all) {
            auto t0 = std::chrono::steady_clock::now();
            std::uint16_t crc = c.run(*path);
            double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
            c.best = std::min(c.best, s);
            if (c.name == "CrcCalc") round = s;
            if (!c.givesCrc) continue;
            if (!first && crc != expected) {
                state.SkipWithError((c.name + " gives another CRC").c_str());
                return;
            }
            expected = crc;
            first = false;
        }
        state.SetIterationTime(round);
    }
    auto best = [&](const std::string& name) {
        for (const Contender& c : all)
            if (c.name == name) return c.best;
        return 0.0;
    };
    for (const Contender& c : all) state.counters[c.name + " GB/s"] = static_cast<double>(kFileSize) / c.best / 1e9;
    state.counters["CrcCalc x_classic"] = best("classic") / best("CrcCalc");
    state.counters["slice16 x_classic"] = best("classic") / best(crcpath::name(crcpath::Path::Slice16));
    state.counters["CrcCalc x_read_time"] = best("CrcCalc") / best("read");
    state.SetLabel(std::string("CrcCalc takes ") + crcpath::name(crcpath::fastest()));
}

std::vector<std::uint8_t> randomBytes(std::size_t size = kFileSize) {
    std::vector<std::uint8_t> bytes(size);
    std::mt19937_64 gen(1);
    for (auto& b : bytes) b = static_cast<std::uint8_t>(gen());
    return bytes;
}

void makeFiles() {
    const std::vector<std::uint8_t> bytes = randomBytes();
    FILE* f = std::fopen(kPieces.c_str(), "wb");
    for (std::size_t done = 0; done < kFileSize; done += 1 << 20) std::fwrite(bytes.data() + done, 1, 1 << 20, f);
    std::fclose(f);
    int fd = open(kWhole.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    for (std::size_t done = 0; done < kFileSize;) {  // one write, unless the system cuts it short
        ssize_t n = write(fd, bytes.data() + done, kFileSize - done);
        if (n <= 0) break;
        done += static_cast<std::size_t>(n);
    }
    close(fd);
    for (const std::string* p : {&kPieces, &kWhole})  // into the page cache
        readFile(*p, [](const std::uint8_t* b, std::size_t) { benchmark::DoNotOptimize(b[0]); });
}

std::string smallName(std::size_t size) {
    return "/tmp/textmodes-crc-bench-" + std::to_string(getpid()) + "-" + std::to_string(size) + ".bin";
}

void makeSmallFiles() {
    for (std::size_t size : kSmallSizes) {
        const std::vector<std::uint8_t> bytes = randomBytes(size);
        FILE* f = std::fopen(smallName(size).c_str(), "wb");
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }
}

// The plain loop: open, 16384-byte reads to the empty one at the end, close.
// The bytes it read.
std::size_t readLoop(const std::string& path) {
    static std::uint8_t block[crci::kCrcBufferSize];
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    std::size_t total = 0;
    ssize_t n;
    while ((n = read(fd, block, sizeof block)) > 0) total += static_cast<std::size_t>(n);
    close(fd);
    benchmark::DoNotOptimize(block[0]);
    return total;
}

void SmallFileCrc(benchmark::State& state) {
    const std::size_t size = static_cast<std::size_t>(state.range(0));
    const std::string path = smallName(size);
    const ShortString name(path);
    std::uint16_t expected = 0;
    readFile(path, [&](const std::uint8_t* p, std::size_t n) { expected = crcpath::updateTable(expected, p, n); });
    const int batch = static_cast<int>(std::max<std::size_t>(20, (std::size_t{64} << 20) / size / 8));
    double bestCalc = 1e30, bestLoop = 1e30;
    bool calcFirst = true;
    for (auto _ : state) {
        double calcTime = 0, loopTime = 0;
        for (int turn = 0; turn < 2; ++turn) {
            const bool calcNow = (turn == 0) == calcFirst;
            auto t0 = std::chrono::steady_clock::now();
            bool same = true;
            for (int i = 0; i < batch; ++i) {
                if (calcNow) same &= CrcCalc(name) == expected;
                else same &= readLoop(path) == size;
            }
            double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count() / batch;
            if (!same) {
                state.SkipWithError(calcNow ? "CrcCalc gives another CRC" : "the loop read another size");
                return;
            }
            (calcNow ? calcTime : loopTime) = s;
        }
        calcFirst = !calcFirst;
        bestCalc = std::min(bestCalc, calcTime);
        bestLoop = std::min(bestLoop, loopTime);
        state.SetIterationTime(calcTime);
    }
    state.counters["CrcCalc us"] = bestCalc * 1e6;
    state.counters["read_loop us"] = bestLoop * 1e6;
    state.counters["x_read_loop"] = bestCalc / bestLoop;
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    makeSmallFiles();
    for (std::size_t size : kSmallSizes)
        benchmark::RegisterBenchmark(("CrcCalc/small_file/" + std::to_string(size)).c_str(), SmallFileCrc)
            ->Arg(static_cast<std::int64_t>(size))->Unit(benchmark::kMicrosecond)->UseManualTime()->Iterations(15);
    makeFiles();
    benchmark::RegisterBenchmark("CrcCalc/written_in_1MiB_pieces", FileCrc, &kPieces)
        ->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(7);
    benchmark::RegisterBenchmark("CrcCalc/written_in_one_piece", FileCrc, &kWhole)
        ->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(7);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::remove(kPieces.c_str());
    std::remove(kWhole.c_str());
    for (std::size_t size : kSmallSizes) std::remove(smallName(size).c_str());
    return 0;
}
