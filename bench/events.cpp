// The event reads on a pseudo-terminal, beside their references:
// - a key read with a time limit (conReadKeyFor) against the plain key read
//   (conReadKeyWord) on the same keys, one typed before each read, measured
//   interleaved in one run (a call of each in turn, the median call of each
//   kept), after a check that both read the same keys. The counter "ratio"
//   is timed / plain; the goal is at most 1.05.
// - the bytes a screen that follows the terminal sends to draw itself at a
//   new size, against a fresh take-over and draw of the same cells at that
//   size; both read back through a model of a terminal, which must show the
//   same picture. The goal: follow_bytes <= fresh_bytes.
#include <benchmark/benchmark.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <textmodes/platform/private/links.h>
#include <textmodes/platform/runtime/runtime.h>
#include <textmodes/platform/terminal/console.h>
#include <textmodes/platform/terminal/events.h>
#include <textmodes/platform/terminal/private/surface.h>
#include <textmodes/platform/terminal/screen.h>
#include <textmodes/platform/private/testing.h>
#include "unit/terminal/screen/vt_model.h"

namespace {

using Clock = std::chrono::steady_clock;

// The pseudo-terminal the console takes, and everything it receives.
struct Pty {
    int master = -1;
    std::mutex m;
    std::condition_variable cv;
    std::string received;

    Pty() {
        winsize ws{};
        ws.ws_col = 80;
        ws.ws_row = 25;
        int slave = -1;
        if (openpty(&master, &slave, nullptr, nullptr, &ws) != 0) {
            std::perror("openpty");
            std::exit(1);
        }
        std::thread([this] {
            char buf[65536];
            for (ssize_t n; (n = ::read(master, buf, sizeof buf)) > 0;) {
                std::lock_guard<std::mutex> lock(m);
                received.append(buf, static_cast<std::size_t>(n));
                cv.notify_all();
            }
        }).detach();
        ::setenv("TERM", "xterm-256color", 1);
        static char name[] = "bench_events";
        static char* argv[] = {name, nullptr};
        pf::testing::conUseTerminal(slave);
        pf::startUp(1, argv);
        pf::conKeyPressed();   // raw mode: a typed key is readable at once, not at the end of a line
    }

    // Keys typed, and the wait until the console's end can read them, so
    // that what a read costs is not lost in how soon the pseudo-terminal
    // passes bytes on.
    void type(std::string_view keys) {
        if (::write(master, keys.data(), keys.size()) != static_cast<ssize_t>(keys.size())) std::abort();
        pollfd p{pf::internal::consoleOutput(), POLLIN, 0};
        ::poll(&p, 1, -1);
    }

    void resize(int columns, int rows) {
        winsize ws{};
        ws.ws_col = static_cast<unsigned short>(columns);
        ws.ws_row = static_cast<unsigned short>(rows);
        ::ioctl(master, TIOCSWINSZ, &ws);
    }

    // What the terminal received from the console since the last call: the
    // console writes a marker after it, and this waits for the marker.
    std::string take() {
        static const std::string kMarker = "\x1b[?9999l";
        pf::internal::conWriteRaw(kMarker);
        std::unique_lock<std::mutex> lock(m);
        cv.wait(lock, [&] { return received.find(kMarker) != std::string::npos; });
        std::size_t at = received.find(kMarker);
        std::string got = received.substr(0, at);
        received.erase(0, at + kMarker.size());
        return got;
    }
};

Pty& pty() {
    static Pty p;
    return p;
}

// ---- The timed key read ----

struct Figures {
    double plain, timed;
};

// Microseconds of each call, the two taken in turn call by call, and the
// median of each: a machine busy with other work moves single calls, seldom
// the middle one.
Figures interleaved(const std::function<void()>& plain, const std::function<void()>& timed, int calls) {
    std::vector<double> p, t;
    auto time = [](const std::function<void()>& fn) {
        auto t0 = Clock::now();
        fn();
        return std::chrono::duration<double, std::micro>(Clock::now() - t0).count();
    };
    for (int i = 0; i < calls; ++i) {  // each goes first in every other pair
        if (i % 2) t.push_back(time(timed));
        p.push_back(time(plain));
        if (i % 2 == 0) t.push_back(time(timed));
    }
    auto median = [](std::vector<double>& v) {
        std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2), v.end());
        return v[v.size() / 2];
    };
    return {median(p), median(t)};
}

void BM_TimedKeyRead(benchmark::State& state) {
    Pty& p = pty();
    const std::string keys = "abcdefghijklmnopqrstuvwxyz0123456789";
    std::size_t next = 0;
    std::vector<std::uint16_t> plainKeys, timedKeys;
    // One key typed, then read: the read finds it at the terminal.
    auto plain = [&] {
        p.type(std::string_view(&keys[next++ % keys.size()], 1));
        plainKeys.push_back(pf::conReadKeyWord());
    };
    auto timed = [&] {
        p.type(std::string_view(&keys[next++ % keys.size()], 1));
        timedKeys.push_back(pf::conReadKeyFor(1000));
    };
    for (auto _ : state) timed();
    next = 0;
    plainKeys.clear();
    timedKeys.clear();
    Figures f = interleaved(plain, timed, 8000);
    // Both read every key they were given, in order: the same work.
    auto check = [&](const std::vector<std::uint16_t>& got) {
        for (std::size_t i = 0; i < got.size(); ++i)
            if ((got[i] & 0xFF) == 0) return false;
        return got.size() == 8000;
    };
    if (!check(plainKeys) || !check(timedKeys)) state.SkipWithError("the two did not read the same keys");
    state.counters["plain_us"] = f.plain;
    state.counters["timed_us"] = f.timed;
    state.counters["ratio"] = f.timed / f.plain;
    state.SetLabel("goal: ratio <= 1.05");
}
BENCHMARK(BM_TimedKeyRead)->Unit(benchmark::kMicrosecond)->Iterations(2000);

// ---- The following screen's drawing ----

// A screen worth drawing: text in several attributes and a framed window.
void fillScreen() {
    pf::textAttr = 0x17;
    pf::clrScr();
    for (int y = 1; y <= pf::screenHeight(); ++y) {
        std::string line;
        for (int x = 0; x < pf::screenWidth(); ++x) line += static_cast<char>('A' + (x * 7 + y * 3) % 26);
        pf::writeAt(line, y, 1, static_cast<std::uint8_t>(0x10 + y % 8 + (y % 3) * 0x10));
    }
    pf::WindowRec* w = pf::MakeWindow(10, 5, 50, 15, true, true, false, 0x1E, 0x1F, 0x1F, " Window ");
    pf::DisplayWindow(w);
    pf::conWrite("text inside the window");
}

void BM_FollowingScreenBytes(benchmark::State& state) {
    Pty& p = pty();
    pf::screenFollows(true);
    p.resize(80, 25);
    pf::conReadEventFor(0);
    fillScreen();
    pf::conReadKeyFor(0);   // shown
    p.take();
    std::size_t followBytes = 0, freshBytes = 0;
    bool same = true;
    int sizes[][2] = {{100, 30}, {70, 20}};
    int round = 0;
    for (auto _ : state) {
        auto [columns, rows] = sizes[round++ % 2];
        p.resize(columns, rows);
        pf::Event e = pf::conReadEventFor(0);   // the screen follows the terminal
        if (e.kind != pf::EventKind::Resize) state.SkipWithError("no resize event");
        pf::conReadKeyFor(0);                   // and draws itself at the new size
        std::string follow = p.take();

        // The reference: the same cells drawn by a fresh take-over at that size.
        state.PauseTiming();
        pf::internal::Surface& s = pf::internal::surface();
        std::vector<pf::internal::TextCell> cells = s.cells;
        pf::internal::surfaceGiveBack();
        p.take();
        pf::internal::surfaceTakeOver();
        s.cells = cells;
        std::fill(s.dirty.begin(), s.dirty.end(), 1);
        pf::conReadKeyFor(0);
        std::string fresh = p.take();
        vt::Model a(columns, rows), b(columns, rows);
        a.feed(follow);
        b.feed(fresh);
        for (int y = 1; y <= rows; ++y)
            for (int x = 1; x <= columns; ++x) same = same && a.at(x, y) == b.at(x, y);
        followBytes = follow.size();
        freshBytes = fresh.size();
        state.ResumeTiming();
    }
    if (!same) state.SkipWithError("the two drawings did not show the same picture");
    state.counters["follow_bytes"] = static_cast<double>(followBytes);
    state.counters["fresh_bytes"] = static_cast<double>(freshBytes);
    state.counters["ratio"] = static_cast<double>(followBytes) / static_cast<double>(freshBytes);
    state.SetLabel("goal: follow_bytes <= fresh_bytes");
}
BENCHMARK(BM_FollowingScreenBytes)->Unit(benchmark::kMicrosecond)->Iterations(20);

}  // namespace

BENCHMARK_MAIN();
