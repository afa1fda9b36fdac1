// Whole-process cost of a demonstration program's redirected run, against a
// dynamically linked C++ hello world. Each run is a fresh process started with
// posix_spawn in a scratch folder, standard output to /dev/null, no standard
// input; the counter "x hello" is the ratio to the reference (goal: at most 2).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>

extern char** environ;

namespace {

namespace fs = std::filesystem;

double runOnce(const std::string& exe, const fs::path& folder) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSID);  // no controlling terminal, as when redirected in a batch
    char* argv[] = {const_cast<char*>(exe.c_str()), nullptr};
    auto start = std::chrono::steady_clock::now();
    pid_t pid;
    if (posix_spawn(&pid, exe.c_str(), &actions, &attr, argv, environ) != 0) return -1;
    int status;
    waitpid(pid, &status, 0);
    auto end = std::chrono::steady_clock::now();
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attr);
    return std::chrono::duration<double>(end - start).count();
}

double median(std::string exe, const fs::path& folder, int runs) {
    std::vector<double> t;
    for (int i = 0; i < runs; ++i) t.push_back(runOnce(exe, folder));
    std::sort(t.begin(), t.end());
    return t[t.size() / 2];
}

void BM_Process(benchmark::State& state, std::string name) {
    std::string exe = name == "hello" ? std::string(TEXTMODES_HELLO) : std::string(TEXTMODES_BIN) + "/" + name;
    if (!fs::exists(exe)) {
        state.SkipWithError("not built");
        return;
    }
    fs::path folder = fs::temp_directory_path() / ("textmodes-startup-" + name);
    fs::create_directories(folder);
    static double hello = median(TEXTMODES_HELLO, folder, 101);
    double total = 0;
    for (auto _ : state) {
        double t = runOnce(exe, folder);
        state.SetIterationTime(t);
        total += t;
    }
    double mean = total / static_cast<double>(state.iterations());
    state.counters["ms per run"] = mean * 1e3;
    state.counters["hello ms"] = hello * 1e3;
    state.counters["x hello"] = mean / hello;
    fs::remove_all(folder);
}

}  // namespace

BENCHMARK_CAPTURE(BM_Process, hello, std::string("hello"))->UseManualTime()->Iterations(300);
BENCHMARK_CAPTURE(BM_Process, chains, std::string("chains"))->UseManualTime()->Iterations(300);
BENCHMARK_CAPTURE(BM_Process, phasor, std::string("phasor"))->UseManualTime()->Iterations(300);
BENCHMARK_CAPTURE(BM_Process, switches, std::string("switches"))->UseManualTime()->Iterations(300);
BENCHMARK_CAPTURE(BM_Process, ranker, std::string("ranker"))->UseManualTime()->Iterations(300);

BENCHMARK_MAIN();
