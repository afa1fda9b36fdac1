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
// x_read_time (CrcCalc's time over the plain reading time; goal 2 or less).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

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

std::vector<std::uint8_t> randomBytes() {
    std::vector<std::uint8_t> bytes(kFileSize);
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

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    makeFiles();
    benchmark::RegisterBenchmark("CrcCalc/written_in_1MiB_pieces", FileCrc, &kPieces)
        ->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(7);
    benchmark::RegisterBenchmark("CrcCalc/written_in_one_piece", FileCrc, &kWhole)
        ->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(7);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::remove(kPieces.c_str());
    std::remove(kWhole.c_str());
    return 0;
}
