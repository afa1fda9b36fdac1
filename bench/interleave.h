// Measuring the project's routine and its reference in turn, in one run.
//
// Each side is a callable that does one batch of work and answers how many
// operations it did. The batches alternate, each side going first in every
// other round, and the best batch of each side is kept: nanoseconds per
// operation, side by side, and their ratio.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>

namespace bench {

struct Figures {
    double project = 1e300, reference = 1e300;  // nanoseconds per operation
};

template <class Batch>
double timed(Batch& batch) {
    auto t0 = std::chrono::steady_clock::now();
    double ops = static_cast<double>(batch());
    return std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - t0).count() / ops;
}

template <class Project, class Reference>
Figures interleaved(Project project, Reference reference, int rounds = 7) {
    Figures best;
    for (int r = 0; r < rounds; ++r) {
        if (r % 2) best.reference = std::min(best.reference, timed(reference));
        best.project = std::min(best.project, timed(project));
        if (r % 2 == 0) best.reference = std::min(best.reference, timed(reference));
    }
    return best;
}

// The figures as counters, the goal as the label.
inline void report(benchmark::State& state, Figures f, double goal, const char* reference) {
    state.counters["project_ns"] = f.project;
    state.counters["reference_ns"] = f.reference;
    state.counters["ratio"] = f.project / f.reference;
    state.SetLabel(std::string("ratio to ") + reference + ", goal <= " + std::to_string(goal).substr(0, 4));
}

}  // namespace bench
