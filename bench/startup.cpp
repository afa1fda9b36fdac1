// Whole-process cost of each demonstration program's redirected run, beside a
// dynamically linked C++ hello world. Every run is a fresh process started
// with posix_spawn in a scratch folder holding the program's data files,
// standard output to /dev/null, standard input /dev/null, no controlling
// terminal. The program's runs and hello's are paired: each iteration runs
// both, in alternating order, and the counters give the median of each and
// "x hello", the ratio of the two medians (goal: at most 2). Every run's exit
// code is checked (weaver ends a complete run with 104, the others with 0); a
// run that ends otherwise stops the benchmark with an error.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

struct Run {
    double seconds;
    int exitCode;  // -1 when the process did not end by itself
};

Run runOnce(const std::string& exe, const fs::path& folder) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSID);  // no controlling terminal, as when redirected in a batch
    char* argv[] = {const_cast<char*>(exe.c_str()), nullptr};
    auto start = std::chrono::steady_clock::now();
    pid_t pid;
    Run run{-1, -1};
    if (posix_spawn(&pid, exe.c_str(), &actions, &attr, argv, environ) == 0) {
        int status;
        waitpid(pid, &status, 0);
        run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attr);
    return run;
}

double median(std::vector<double> t) {
    std::sort(t.begin(), t.end());
    return t.size() % 2 ? t[t.size() / 2] : (t[t.size() / 2 - 1] + t[t.size() / 2]) / 2;
}

struct Program {
    const char* name;
    int exitCode;
};

void BM_Process(benchmark::State& state, Program program) {
    const std::string hello = TEXTMODES_HELLO;
    const std::string exe = std::string(TEXTMODES_BIN) + "/" + program.name;
    if (!fs::exists(exe) || !fs::exists(hello)) {
        state.SkipWithError("not built");
        return;
    }
    const fs::path folder = fs::temp_directory_path() / ("textmodes-startup-" + std::string(program.name) + "-" +
                                                         std::to_string(getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder);
    // The data files of weaver and sigil (the others use none, or make their own).
    const fs::path source = TEXTMODES_SOURCE;
    fs::copy_file(source / "programs" / "weaver" / "WEAVER.DAT", folder / "WEAVER.DAT");
    fs::copy_file(source / "programs" / "sigil" / "sigil.cpp", folder / "sigil.cpp");

    std::vector<double> ours, reference;
    std::string failure;
    bool helloFirst = true;
    for (auto _ : state) {
        Run h{}, p{};
        if (helloFirst) h = runOnce(hello, folder);
        p = runOnce(exe, folder);
        if (!helloFirst) h = runOnce(hello, folder);
        helloFirst = !helloFirst;
        if (p.exitCode != program.exitCode)
            failure = std::string(program.name) + " ended with " + std::to_string(p.exitCode) + ", not " +
                      std::to_string(program.exitCode);
        if (h.exitCode != 0) failure = "hello ended with " + std::to_string(h.exitCode);
        if (!failure.empty()) {
            state.SkipWithError(failure.c_str());
            break;
        }
        state.SetIterationTime(p.seconds);
        ours.push_back(p.seconds);
        reference.push_back(h.seconds);
    }
    fs::remove_all(folder);
    if (!failure.empty() || ours.empty()) return;
    const double mine = median(ours), hellos = median(reference);
    state.counters["ms per run"] = mine * 1e3;
    state.counters["hello ms"] = hellos * 1e3;
    state.counters["x hello"] = mine / hellos;
    state.SetLabel("medians of paired runs");
}

const Program kPrograms[] = {{"weaver", 104}, {"chains", 0},  {"switches", 0}, {"phasor", 0},
                             {"almanac", 0},  {"ranker", 0},  {"sigil", 0},    {"palette", 0}};

const int registered = [] {
    for (const Program& p : kPrograms)
        benchmark::RegisterBenchmark(p.name, BM_Process, p)
            ->UseManualTime()
            ->Iterations(200)
            ->Unit(benchmark::kMillisecond);
    return 0;
}();

}  // namespace

BENCHMARK_MAIN();
