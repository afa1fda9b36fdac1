// Reading a 100 MB text file line by line, against std::getline on an
// ifstream of the same file, measured in turn in one run (bench/interleave.h)
// after a check that both read the same lines. Lines of 10, 80, 300 and 70000
// characters; the file is made in a temporary folder and removed after.
// - lsReadLn into a record of the largest capacity (65517);
// - ReadStr then ReadLn: the first 255 characters of each line;
// - the console's line reader on redirected input (in a child process with no
//   terminal, standard input the file): the first 255 characters of each line.
// Goal for each: at most 1.5x getline.
// And writing: lsWriteLn of lines of 80, 300 and 65517 characters to a file,
// 20 MB in all, against an ofstream writing the same lines. lsWriteLn flushes
// the file after every 255 characters and after the line end, as documented:
// the figure shows what that costs (no goal).
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include <textmodes/modules/longstring/longstring.h>
#include <textmodes/platform/files/textfile.h>
#include <textmodes/platform/runtime/runtime.h>
#include <textmodes/platform/terminal/console.h>

#include "interleave.h"

namespace {

constexpr std::size_t kFileBytes = 100u << 20;

// What a reader saw: lines, and characters kept (each line cut at `cut`).
struct Seen {
    long long lines = 0, chars = 0;
    bool operator==(const Seen&) const = default;
};

// A file of lines of `length` characters, about 100 MB, made once per length.
class Sample {
  public:
    explicit Sample(std::size_t length) {
        char tmpl[] = "/tmp/textmodes-bench-XXXXXX";
        if (mkdtemp(tmpl) == nullptr) return;
        folder = tmpl;
        path = folder + "/lines.txt";
        if (length == 0) return;  // the folder alone
        std::string line;
        for (std::size_t i = 0; i < length; ++i) line += static_cast<char>('!' + i * 7 % 90);
        line += '\n';
        std::string block;
        while (block.size() < (1u << 20)) block += line;
        std::FILE* f = std::fopen(path.c_str(), "wb");
        if (f == nullptr) return;
        for (std::size_t n = 0; n < kFileBytes; n += block.size()) std::fwrite(block.data(), 1, block.size(), f);
        std::fclose(f);
    }
    ~Sample() {
        std::remove(path.c_str());
        ::rmdir(folder.c_str());
    }
    std::string folder, path;
};

Seen byGetline(const std::string& path, std::size_t cut) {
    std::ifstream in(path, std::ios::binary);
    std::string line;
    Seen s;
    while (std::getline(in, line)) {
        ++s.lines;
        s.chars += static_cast<long long>(std::min(line.size(), cut));
    }
    return s;
}

Seen byLsReadLn(const std::string& path) {
    pf::TextFile f;
    pf::Assign(f, path);
    pf::Reset(f);
    LongString a = nullptr;
    lsInit(a, lsMaxLength);
    Seen s;
    while (!pf::Eof(f)) {
        lsReadLn(f, a);
        ++s.lines;
        s.chars += a->length;
    }
    lsDispose(a);
    pf::Close(f);
    return s;
}

Seen byReadStr(const std::string& path) {
    pf::TextFile f;
    pf::Assign(f, path);
    pf::Reset(f);
    Seen s;
    while (!pf::Eof(f)) {
        ShortString piece = pf::ReadStr(f);
        pf::ReadLn(f);
        ++s.lines;
        s.chars += piece.len;
    }
    pf::Close(f);
    return s;
}

// The console's reader in a child with the file as standard input and no
// terminal; it ends at the end of input, and its exit step sends what it saw.
Seen seenInChild;
int reportTo = -1;
void sendSeen() {
    ssize_t ignored = ::write(reportTo, &seenInChild, sizeof seenInChild);
    (void)ignored;
}

Seen byConsole(const std::string& path) {
    int pipeFds[2];
    if (::pipe(pipeFds) != 0) return {};
    pid_t child = ::fork();
    if (child == 0) {
        ::setsid();
        int fd = ::open(path.c_str(), O_RDONLY);
        ::dup2(fd, 0);
        ::close(pipeFds[0]);
        reportTo = pipeFds[1];
        pf::onExit(sendSeen);
        for (;;) {
            ShortString line = pf::conReadLine();  // the end of input ends the program
            ++seenInChild.lines;
            seenInChild.chars += line.len;
        }
    }
    ::close(pipeFds[1]);
    Seen s;
    if (::read(pipeFds[0], &s, sizeof s) != sizeof s) s = {};
    ::close(pipeFds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    return s;
}

template <class Reader>
void compare(benchmark::State& state, std::size_t cut, Reader reader, const char* what) {
    const auto length = static_cast<std::size_t>(state.range(0));
    Sample sample(length);
    Seen project, reference;
    auto projectRound = [&] {
        project = reader(sample.path);
        return project.lines;
    };
    auto referenceRound = [&] {
        reference = byGetline(sample.path, cut);
        return reference.lines;
    };
    for (auto _ : state) projectRound();
    bench::Figures f = bench::interleaved(projectRound, referenceRound, 3);
    if (!(project == reference) || project.lines == 0) state.SkipWithError("the two did not read the same lines");
    state.counters["MB_per_s"] = static_cast<double>(kFileBytes) / (f.project * static_cast<double>(project.lines)) * 1e3;
    bench::report(state, f, 1.5, what);
}

void BM_LsReadLn(benchmark::State& state) { compare(state, lsMaxLength, byLsReadLn, "getline"); }
void BM_ReadStrReadLn(benchmark::State& state) { compare(state, 255, byReadStr, "getline"); }
void BM_ConsoleLine(benchmark::State& state) { compare(state, 255, byConsole, "getline"); }

BENCHMARK(BM_LsReadLn)->Arg(10)->Arg(80)->Arg(300)->Arg(70000)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadStrReadLn)->Arg(10)->Arg(80)->Arg(300)->Arg(70000)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ConsoleLine)->Arg(10)->Arg(80)->Arg(300)->Arg(70000)->Iterations(1)->Unit(benchmark::kMillisecond);

// ---- Writing ----

std::string fileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void BM_LsWriteLn(benchmark::State& state) {
    const auto length = static_cast<std::size_t>(state.range(0));
    const std::size_t lines = (20u << 20) / (length + 1);
    Sample folder(0);  // an empty file in a folder of its own
    const std::string mine = folder.folder + "/mine.txt", theirs = folder.folder + "/theirs.txt";
    std::string text;
    for (std::size_t i = 0; i < length; ++i) text += static_cast<char>('a' + i % 26);
    LongString a = nullptr;
    lsInit(a, static_cast<std::uint16_t>(length));
    lsStr2LongString(ShortString(), a);
    std::memcpy(a->chars(), text.data(), length);
    a->length = static_cast<std::uint16_t>(length);
    auto project = [&] {
        pf::TextFile f;
        pf::Assign(f, mine);
        pf::Rewrite(f);
        for (std::size_t i = 0; i < lines; ++i) lsWriteLn(f, a);
        pf::Close(f);
        return lines;
    };
    auto reference = [&] {
        std::ofstream out(theirs, std::ios::binary);
        for (std::size_t i = 0; i < lines; ++i) out << text << '\n';
        return lines;
    };
    for (auto _ : state) project();
    bench::Figures f = bench::interleaved(project, reference, 3);
    if (fileBytes(mine) != fileBytes(theirs)) state.SkipWithError("the two did not write the same file");
    std::remove(mine.c_str());
    std::remove(theirs.c_str());
    lsDispose(a);
    state.counters["flushes_per_line"] = static_cast<double>(length / 255 + 1);
    bench::report(state, f, 99, "ofstream");
    state.SetLabel("ratio to ofstream: the cost of the flush after each 255 characters");
}
BENCHMARK(BM_LsWriteLn)->Arg(80)->Arg(300)->Arg(65517)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
