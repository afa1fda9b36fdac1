// The widgets' figures, each beside its reference in the same run:
//
// - BarMove: the bytes that reach the terminal when a list's bar moves one
//   line down, the scrolling list beside ncurses' menu library doing the same
//   move on the same 100 items, 80 x 24, TERM xterm-256color, in two widths:
//   /19/1, the menu's own (its items' names and the blank after them: the
//   list 19 text columns wide, its scroll indicator beside them), and /79/1,
//   the whole row (the list as programs place it, the menu's names padded to
//   78 columns so its bar is as wide); /79/0 the same without the list's
//   scroll indicator, which the menu does not have. Each side runs
//   in a child process on a pseudo-terminal of its own (this executable run
//   again with --list-child or --menu-child), draws, and then moves its bar
//   once per command it reads from a pipe; the parent counts the bytes of
//   each move up to a marker the child sends after its flush. Counters:
//   bytes and ncurses_bytes, the most of any move within the rows shown, and
//   bytes_ratio (goal <= 1); scroll_bytes, ncurses_scroll_bytes and
//   scroll_ratio the same for the moves past the last row, which scroll the
//   rows by one.
// - Open: opening a list (its callbacks, its layout, its first draw into the
//   cells) of 10^6 items against one of 10, interleaved (goal <= 1.1), both
//   10 rows high, so both draw the same rows and only the count differs.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include <textmodes/modules/widgets/widgets.h>
#include <textmodes/platform/runtime/runtime.h>
#include "interleave.h"

#include <menu.h>   // last: its macros would rename what the others declare

namespace {

constexpr std::string_view kMarker = "\x1bP+end of frame\x1b\\";   // sent by neither side
constexpr int kItems = 100, kMoves = 40, kColumns = 80, kRows = 24;

std::string itemText(int i) { return "item " + std::to_string(i) + " of the list"; }

void sendMarker() {
    if (::write(1, kMarker.data(), kMarker.size()) != static_cast<ssize_t>(kMarker.size())) std::_Exit(3);
}

// Waits for one command byte on `fd`; false at its end.
bool command(int fd) {
    char c;
    return ::read(fd, &c, 1) == 1;
}

int listChild(int argc, char** argv, int commands, int width, bool indicator) {
    pf::startUp(argc, argv);
    tmx::ScrollList list([] { return std::size_t{kItems}; },
                         [](std::size_t i) { return tmx::ListItem{itemText(static_cast<int>(i)), std::nullopt}; });
    list.indicator = indicator;
    tmx::Size size = tmx::screenSize();
    list.layout({1, 1, size.rows, width + (indicator ? 1 : 0)});
    list.draw();
    tmx::flush();
    sendMarker();
    while (command(commands)) {
        list.handle(tmx::keyEvent(pf::kKeyDown));
        list.draw();
        tmx::flush();
        sendMarker();
    }
    return 0;
}

int menuChild(int commands, int width) {
    initscr();
    cbreak();
    noecho();
    curs_set(0);
    start_color();
    init_pair(1, COLOR_WHITE, COLOR_BLUE);
    init_pair(2, COLOR_BLACK, COLOR_CYAN);
    std::string texts[kItems];
    ITEM* items[kItems + 1];
    for (int i = 0; i < kItems; ++i) {
        texts[i] = itemText(i);
        texts[i].resize(static_cast<std::size_t>(std::max(width - 1, static_cast<int>(texts[i].size()))), ' ');
        items[i] = new_item(texts[i].c_str(), "");
    }
    items[kItems] = nullptr;
    MENU* menu = new_menu(items);
    set_menu_mark(menu, "");
    set_menu_format(menu, LINES, 1);
    set_menu_fore(menu, COLOR_PAIR(2));
    set_menu_back(menu, COLOR_PAIR(1) | A_BOLD);
    set_menu_win(menu, stdscr);
    post_menu(menu);
    refresh();
    sendMarker();
    while (command(commands)) {
        menu_driver(menu, REQ_DOWN_ITEM);
        refresh();
        sendMarker();
    }
    unpost_menu(menu);
    free_menu(menu);
    for (int i = 0; i < kItems; ++i) free_item(items[i]);
    endwin();
    return 0;
}

// A child on a pseudo-terminal of its own; the bytes of each of its frames.
struct Child {
    pid_t pid = -1;
    int master = -1, commands = -1;
    std::string pending;

    Child(const char* role, int width, bool indicator = true) {
        int pipe_fds[2];
        if (pipe(pipe_fds) != 0) std::exit(1);
        winsize ws{};
        ws.ws_col = kColumns;
        ws.ws_row = kRows;
        pid = forkpty(&master, nullptr, nullptr, &ws);
        if (pid < 0) std::exit(1);
        if (pid == 0) {
            ::close(pipe_fds[1]);
            std::string fd = std::to_string(pipe_fds[0]), columns = std::to_string(width), bar = indicator ? "1" : "0";
            setenv("TERM", "xterm-256color", 1);
            setenv("LANG", "C.UTF-8", 1);
            execl("/proc/self/exe", "bench_widgets", role, fd.c_str(), columns.c_str(), bar.c_str(),
                  static_cast<char*>(nullptr));
            std::_Exit(127);
        }
        ::close(pipe_fds[0]);
        commands = pipe_fds[1];
    }
    ~Child() {
        ::close(commands);
        for (std::size_t n = 1; n > 0;) n = frame() >= 0 ? 1 : 0;   // drain until the child ends
        int status = 0;
        waitpid(pid, &status, 0);
        ::close(master);
    }
    // The bytes up to the next marker (-1 at the end of the child's output).
    long long frame() {
        for (;;) {
            std::size_t at = pending.find(kMarker);
            if (at != std::string::npos) {
                pending.erase(0, at + kMarker.size());
                return static_cast<long long>(at);
            }
            char buf[65536];
            ssize_t n = ::read(master, buf, sizeof buf);
            if (n <= 0) return -1;
            pending.append(buf, static_cast<std::size_t>(n));
        }
    }
    long long move() {
        if (::write(commands, "d", 1) != 1) std::exit(1);
        return frame();
    }
};

void BarMove(benchmark::State& state) {
    // The most bytes of a move of the bar within the rows shown, and of one
    // that scrolls the rows by one (the bar on the last row going on).
    long long ours = 0, theirs = 0, oursScrolling = 0, theirsScrolling = 0;
    for (auto _ : state) {
        const int width = static_cast<int>(state.range(0));
        Child list("--list-child", width, state.range(1) != 0), menu("--menu-child", width);
        if (list.frame() < 0 || menu.frame() < 0) {
            state.SkipWithError("a child did not draw");
            return;
        }
        for (int i = 1; i <= kMoves; ++i) {
            long long a = list.move(), b = menu.move();
            bool scrolls = i >= kRows;
            (scrolls ? oursScrolling : ours) = std::max(scrolls ? oursScrolling : ours, a);
            (scrolls ? theirsScrolling : theirs) = std::max(scrolls ? theirsScrolling : theirs, b);
        }
    }
    state.counters["bytes"] = static_cast<double>(ours);
    state.counters["ncurses_bytes"] = static_cast<double>(theirs);
    state.counters["bytes_ratio"] = static_cast<double>(ours) / static_cast<double>(theirs);
    state.counters["scroll_bytes"] = static_cast<double>(oursScrolling);
    state.counters["ncurses_scroll_bytes"] = static_cast<double>(theirsScrolling);
    state.counters["scroll_ratio"] = static_cast<double>(oursScrolling) / static_cast<double>(theirsScrolling);
    state.SetLabel("bytes of one move of the bar, goal bytes_ratio <= 1");
}
BENCHMARK(BarMove)->Args({19, 1})->Args({79, 1})->Args({79, 0})->Iterations(1)->Unit(benchmark::kMillisecond);

std::size_t opened(std::size_t count) {
    std::size_t asked = 0;
    tmx::ScrollList list([count] { return count; }, [&asked](std::size_t i) {
        ++asked;
        return tmx::ListItem{"entry " + std::to_string(i), std::nullopt};
    });
    list.layout({1, 1, 10, 80});
    list.draw();
    return asked;
}

void Open(benchmark::State& state) {
    bench::Figures f;
    for (auto _ : state) {
        f = bench::interleaved([] { for (int i = 0; i < 200; ++i) benchmark::DoNotOptimize(opened(1000000)); return 200; },
                               [] { for (int i = 0; i < 200; ++i) benchmark::DoNotOptimize(opened(10)); return 200; }, 9);
    }
    bench::report(state, f, 1.1, "a list of 10");
}
BENCHMARK(Open)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    if (argc == 5 && std::strcmp(argv[1], "--list-child") == 0)
        return listChild(1, argv, std::atoi(argv[2]), std::atoi(argv[3]), std::atoi(argv[4]) != 0);
    if (argc == 5 && std::strcmp(argv[1], "--menu-child") == 0) return menuChild(std::atoi(argv[2]), std::atoi(argv[3]));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
