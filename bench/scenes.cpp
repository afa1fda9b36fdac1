// The bytes and the processor time of each frame of a file browser's scenes,
// the renderer beside ncurses in the same run, both writing to a
// pseudo-terminal of their own (TERM xterm-256color): the first draw, the
// selection one line down, the viewer one line down and one page down, the
// colour panel's selection moved, a redraw after a resize and the idle clock,
// at 80 x 24 and 200 x 60.
//
// Each frame the program writes every cell of its screen (as programs do),
// and the renderer and ncurses send what changed. The frames alternate
// between the two, each going first in every other frame; processor time is
// the thread's own (the readers of the pseudo-terminals run in threads of
// their own). Every frame the renderer sends is read back through the tests'
// model of a terminal, which must show the frame's cells.
//
// Counters, per frame: bytes and ncurses_bytes (what reached the
// pseudo-terminal), minimal_bytes (the changed cells' characters, one cursor
// position per run of them and the shortest attribute change between them),
// cpu_us and ncurses_cpu_us, and bytes_ratio, cpu_ratio (ours to ncurses');
// cells_us, of cpu_us the time of writing the cells (the rest is the
// renderer's and the write to the terminal).
#include <benchmark/benchmark.h>
#include <pty.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include <textmodes/platform/terminal/private/renderer.h>
#include <textmodes/platform/terminal/private/rowmoves.h>
#include <textmodes/platform/terminal/private/terminfo.h>
#include <textmodes/platform/text/cp437.h>
#include "unit/terminal/screen/vt_model.h"

#include <curses.h>   // last: its macros (move, scroll, ...) would rename what the others declare

namespace {

constexpr const char* kTerm = "xterm-256color";
constexpr std::string_view kMarker = "\x1bP+end of frame\x1b\\";   // sent by neither

// A pseudo-terminal whose output a thread reads and counts, up to markers.
class Pty {
public:
    Pty(int columns, int rows) {
        winsize ws{};
        ws.ws_col = static_cast<unsigned short>(columns);
        ws.ws_row = static_cast<unsigned short>(rows);
        if (openpty(&master_, &slave_, nullptr, nullptr, &ws) != 0) {
            std::perror("openpty");
            std::exit(1);
        }
        reader_ = std::thread([this] { read(); });
    }
    ~Pty() {
        ::close(slave_);
        reader_.join();
        ::close(master_);
    }
    int slave() const { return slave_; }

    void write(std::string_view bytes) const {
        while (!bytes.empty()) {
            ssize_t n = ::write(slave_, bytes.data(), bytes.size());
            if (n <= 0) std::exit(2);
            bytes.remove_prefix(static_cast<std::size_t>(n));
        }
    }

    // The bytes that reached the terminal since the last call.
    long long take() {
        write(kMarker);
        std::unique_lock<std::mutex> lock(m_);
        seen_.wait(lock, [&] { return markers_ > taken_; });
        ++taken_;
        const long long n = counted_;
        counted_ = 0;
        return n;
    }

private:
    void read() {
        std::string tail;   // a marker cut between two reads
        char buf[65536];
        for (;;) {
            ssize_t n = ::read(master_, buf, sizeof buf);
            if (n <= 0) return;
            std::lock_guard<std::mutex> lock(m_);
            tail.append(buf, static_cast<std::size_t>(n));
            for (std::size_t at; (at = tail.find(kMarker)) != std::string::npos;) {
                counted_ += static_cast<long long>(at);
                tail.erase(0, at + kMarker.size());
                ++markers_;
                seen_.notify_all();
            }
            const std::size_t keep = std::min(tail.size(), kMarker.size() - 1);
            counted_ += static_cast<long long>(tail.size() - keep);
            tail.erase(0, tail.size() - keep);
        }
    }

    int master_ = -1, slave_ = -1;
    std::thread reader_;
    std::mutex m_;
    std::condition_variable seen_;
    long long counted_ = 0;
    int markers_ = 0, taken_ = 0;
};

double threadMicros() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e6 + static_cast<double>(t.tv_nsec) / 1e3;
}

// A screen of code page 437 characters in PC attributes.
struct Picture {
    int columns = 0, rows = 0;
    std::vector<std::uint8_t> ch, attr;
    Picture(int c, int r) : columns(c), rows(r), ch(static_cast<std::size_t>(c) * r, ' '), attr(ch.size(), 7) {}
    // Text at x, y (from 0) padded with blanks to `width` cells (cut there).
    void text(int x, int y, std::string_view s, std::uint8_t a, int width = -1) {
        if (width < 0) width = static_cast<int>(s.size());
        for (int i = 0; i < width && x + i < columns; ++i) {
            const std::size_t at = static_cast<std::size_t>(y) * columns + x + i;
            ch[at] = i < static_cast<int>(s.size()) ? static_cast<std::uint8_t>(s[i]) : ' ';
            attr[at] = a;
        }
    }
};

// The scenes' pictures: frame n of each.
std::string clock(int second) {
    char t[16];
    std::snprintf(t, sizeof t, "12:%02d:%02d", (34 + second / 60) % 60, second % 60);
    return t;
}

std::string fileName(int i) {
    static const char* const kStems[] = {"notes", "report-2026", "main", "build.log", "photo_0142", "README",
                                         "archive.tar", "config", "x", "a-rather-long-name-of-a-document"};
    static const char* const kExt[] = {".txt", ".md", ".cpp", "", ".jpg", ".gz", ".json"};
    return std::string(kStems[i % 10]) + "-" + std::to_string(i) + kExt[i % 7];
}

void statusLine(Picture& p, std::string_view left, int second) {
    p.text(0, p.rows - 1, left, 0x30, p.columns);
    const std::string c = clock(second);
    p.text(p.columns - static_cast<int>(c.size()) - 1, p.rows - 1, c, 0x30);
}

// The browser: a title, the folder's names in a list with a selection bar,
// the status line with the clock.
void browser(Picture& p, int selected, int second) {
    p.text(0, 0, " /home/user/projects", 0x70, p.columns);
    for (int y = 1; y < p.rows - 1; ++y) {
        const int i = y - 1;
        const std::uint8_t a = i == selected ? 0x70 : 0x17;
        const std::string name = " " + fileName(i);
        const std::string size = std::to_string((i * 7919) % 100000) + " ";
        p.text(0, y, name, a, p.columns);
        p.text(p.columns - 12, y, size, a == 0x70 ? 0x70 : 0x1E, 12);
    }
    statusLine(p, " " + std::to_string(p.rows - 2) + " names", second);
}

std::string fileLine(int n, int columns) {
    static const char* const kWords[] = {"the", "renderer", "sends", "only", "what", "changed", "on", "a",
                                         "terminal", "of", "any", "size", "and", "colour"};
    std::string s;
    const int words = (n * 37) % 17;   // some lines short, some empty
    for (int w = 0; w < words; ++w) s += std::string(kWords[(n + w * 5) % 14]) + " ";
    if (static_cast<int>(s.size()) > columns) s.resize(static_cast<std::size_t>(columns));
    return s;
}

// The viewer: a file's lines from `first`, its name above, the status below.
void viewer(Picture& p, int first, int second) {
    p.text(0, 0, " notes-0.txt", 0x70, p.columns);
    for (int y = 1; y < p.rows - 1; ++y) p.text(0, y, fileLine(first + y, p.columns), 0x07, p.columns);
    statusLine(p, " line " + std::to_string(first + 1), second);
}

// The colour panel: the 128 attributes in a grid of 16 by 8 samples, the
// chosen one in brackets.
void panel(Picture& p, int chosen) {
    p.text(0, 0, " Colour panel", 0x70, p.columns);
    const int left = (p.columns - 16 * 4) / 2, top = (p.rows - 8) / 2;
    for (int a = 0; a < 128; ++a) {
        const int x = left + (a % 16) * 4, y = top + a / 16;
        p.text(x, y, a == chosen ? "[X]" : " X ", static_cast<std::uint8_t>(a));
        p.text(x + 3, y, " ", 0x07);
    }
    statusLine(p, " arrows: choose", 0);
}

// A scene: the picture of frame n, and whether the terminal is to be taken
// as showing nothing before it (a first draw, a redraw after a resize).
struct Scene {
    const char* name;
    void (*draw)(Picture&, int frame);
    bool afresh;
};

const Scene kScenes[] = {
    {"first_draw", [](Picture& p, int) { browser(p, 0, 0); }, true},
    {"selection_down", [](Picture& p, int n) { browser(p, n % (p.rows - 2), 0); }, false},
    {"viewer_line_down", [](Picture& p, int n) { viewer(p, n, 0); }, false},
    {"viewer_page_down", [](Picture& p, int n) { viewer(p, n * (p.rows - 2), 0); }, false},
    {"colour_panel", [](Picture& p, int n) { panel(p, n % 128); }, false},
    {"resize_redraw", [](Picture& p, int n) { viewer(p, n % 50, 0); }, true},
    {"idle_clock", [](Picture& p, int n) { browser(p, 3, n); }, false},
};

// The renderer's side: its record, the screen's cells, its terminal.
struct Ours {
    pf::internal::Renderer r;
    std::vector<pf::internal::TextCell> cells;
    std::vector<std::uint8_t> dirty;
    Pty pty;
    vt::Model model;
    bool checking = true;
    Ours(int columns, int rows)
        : cells(static_cast<std::size_t>(columns) * rows, pf::internal::kBlankCell), dirty(static_cast<std::size_t>(rows), 1),
          pty(columns, rows), model(columns, rows) {
        r.caps.sixteenColours = true;
        r.caps.colors = 256;
        pf::internal::TermStrings entry;
        pf::internal::readTermStrings(kTerm, entry);
        r.rowCaps = pf::internal::rowCapsFrom(entry);
        std::string out;
        pf::internal::renderStart(r, columns, rows, columns, rows, out);
        model.feed(out);
        pty.write(out);
        pty.take();
    }
    // Frame: the program writes every cell, the renderer sends the changes.
    double cellsMicros = 0;   // of the processor time, writing the cells
    std::string frame(const Picture& p, bool afresh) {
        const double t0 = threadMicros();
        for (std::size_t i = 0; i < cells.size(); ++i) cells[i] = pf::internal::classicCell(p.ch[i], p.attr[i]);
        cellsMicros += threadMicros() - t0;
        std::fill(dirty.begin(), dirty.end(), 1);
        if (afresh) pf::internal::renderForget(r, p.columns, p.rows);
        std::string out;
        pf::internal::renderCells(r, cells, dirty, 1, 1, false, out);
        pty.write(out);
        return out;
    }
    bool shows() const { return vt::firstDifference(model, cells, r.columns, r.rows).empty(); }
};

// ncurses' side: a screen of its own on its own terminal, the PC attributes
// as colour pairs (the 16 colours as xterm-256color numbers them).
struct Theirs {
    Pty pty;
    std::FILE* out = nullptr;
    std::FILE* in = nullptr;
    SCREEN* screen = nullptr;
    Theirs(int columns, int rows) : pty(columns, rows) {
        out = fdopen(dup(pty.slave()), "w");
        in = fdopen(dup(pty.slave()), "r");
        screen = newterm(kTerm, out, in);
        set_term(screen);
        start_color();
        cbreak();
        noecho();
        curs_set(0);
        leaveok(stdscr, TRUE);
        idlok(stdscr, TRUE);   // every optimisation it has: insert and delete lines too
        static constexpr int kAnsi[8] = {0, 4, 2, 6, 1, 5, 3, 7};
        for (int a = 0; a < 128; ++a)
            init_pair(static_cast<short>(a + 1), static_cast<short>(kAnsi[a & 7] + (a & 8)),
                      static_cast<short>(kAnsi[(a >> 4) & 7]));
        refresh();
        pty.take();
    }
    ~Theirs() {
        set_term(screen);
        endwin();
        delscreen(screen);
        std::fclose(out);
        std::fclose(in);
    }
    void frame(const Picture& p, bool afresh) {
        set_term(screen);
        for (int y = 0; y < p.rows; ++y) {
            move(y, 0);
            for (int x = 0; x < p.columns;) {
                const std::size_t at = static_cast<std::size_t>(y) * p.columns + x;
                const std::uint8_t a = p.attr[at];
                int end = x;
                while (end < p.columns && p.attr[static_cast<std::size_t>(y) * p.columns + end] == a) ++end;
                attrset(COLOR_PAIR((a & 0x7F) + 1) | ((a & 0x80) ? A_BLINK : 0));
                addnstr(reinterpret_cast<const char*>(&p.ch[at]), end - x);
                x = end;
            }
        }
        if (afresh) clearok(curscr, TRUE);
        refresh();
    }
};

// The fewest bytes a frame could take without scrolling, erasing or
// repeating: the changed cells' characters, the shortest attribute change
// wherever a changed cell's attribute is not the one set, and between two
// changed cells of a row the cheaper of moving (the column alone) and writing
// the unchanged cells between (with the attribute changes they need); the
// first changed cell of a row takes a cursor position, or a carriage return
// and line feed where the row above ended the cursor's way there.
// `attr` is the attribute the last frame left set (-1: not known).
long long minimalBytes(const Picture& before, const Picture& after, bool afresh, int& attr) {
    long long n = afresh ? 4 + 12 : 0;   // the clear, and its attribute
    if (afresh) attr = 7;
    const auto glyphBytes = [](std::uint8_t ch) {
        std::string g;
        pf::appendGlyphUtf8(g, ch);
        return static_cast<long long>(g.size());
    };
    const auto sgrBytes = [](int from, int to) {
        if (from == to) return 0LL;
        std::string sgr;
        pf::internal::sgrChange(sgr, from, static_cast<std::uint8_t>(to), true);
        return static_cast<long long>(sgr.size());
    };
    int lastRow = -2;   // the last row with a change
    for (int y = 0; y < after.rows; ++y) {
        bool seen = false;       // a changed cell on this row yet
        long long gap = 0;       // writing the unchanged cells since the last changed one
        int gapAttr = attr;      // the attribute set after writing them
        for (int x = 0; x < after.columns; ++x) {
            const std::size_t at = static_cast<std::size_t>(y) * after.columns + x;
            const int a = after.attr[at];
            const bool same = afresh ? after.ch[at] == ' ' && a == 7
                                     : before.ch[at] == after.ch[at] && before.attr[at] == after.attr[at];
            if (same) {
                if (seen) gap += sgrBytes(gapAttr, a) + glyphBytes(after.ch[at]), gapAttr = a;
                continue;
            }
            if (!seen) {
                const long long position = 4 + pf::internal::decimalDigits(y + 1) + pf::internal::decimalDigits(x + 1);
                n += (x == 0 && lastRow == y - 1 ? 2 : position) + sgrBytes(attr, a);
            } else {
                const long long move = 3 + pf::internal::decimalDigits(x + 1) + sgrBytes(attr, a);
                n += std::min(move, gap + sgrBytes(gapAttr, a));
            }
            attr = a;
            n += glyphBytes(after.ch[at]);
            seen = true, gap = 0, gapAttr = a;
        }
        if (seen) lastRow = y;
    }
    return n;
}

void Frames(benchmark::State& state, const Scene& scene, int columns, int rows) {
    ::setenv("TERM", kTerm, 1);
    auto ours = std::make_unique<Ours>(columns, rows);
    auto theirs = std::make_unique<Theirs>(columns, rows);
    Picture before(columns, rows), after(columns, rows);
    double cpu = 0, theirCpu = 0;
    long long minimal = 0;
    int minimalAttr = -1;
    int frame = 0;
    // The scene's first picture shown on both before the frames counted.
    scene.draw(after, frame++);
    ours->model.feed(ours->frame(after, false));
    theirs->frame(after, false);
    ours->pty.take();
    theirs->pty.take();
    for (auto _ : state) {
        before = after;
        Picture p(columns, rows);
        scene.draw(p, frame);
        after = p;
        for (int side = 0; side < 2; ++side) {
            const bool mineNow = (side == 0) == (frame % 2 == 0);
            const double t0 = threadMicros();
            if (mineNow) {
                std::string bytes = ours->frame(after, scene.afresh);
                cpu += threadMicros() - t0;
                if (ours->checking) {
                    if (scene.afresh) {
                        ours->model = vt::Model(columns, rows);   // the terminal shows anything now
                        ours->model.feed("\x1b[3;3Hjunk\x1b[31;44m");
                    }
                    ours->model.feed(bytes);
                    if (!ours->shows()) {
                        state.SkipWithError("the terminal does not show the frame's cells");
                        return;
                    }
                }
            } else {
                theirs->frame(after, scene.afresh);
                theirCpu += threadMicros() - t0;
            }
        }
        minimal += minimalBytes(before, after, scene.afresh, minimalAttr);
        if (++frame > 200) ours->checking = false;   // the model checks the first 200 frames
    }
    const double frames = static_cast<double>(state.iterations());
    const double bytes = static_cast<double>(ours->pty.take()), theirBytes = static_cast<double>(theirs->pty.take());
    state.counters["bytes"] = bytes / frames;
    state.counters["ncurses_bytes"] = theirBytes / frames;
    state.counters["minimal_bytes"] = static_cast<double>(minimal) / frames;
    state.counters["bytes_ratio"] = bytes / theirBytes;
    state.counters["cpu_us"] = cpu / frames;
    state.counters["ncurses_cpu_us"] = theirCpu / frames;
    state.counters["cpu_ratio"] = cpu / theirCpu;
    state.counters["cells_us"] = ours->cellsMicros / frames;
}

const bool registered = [] {
    for (const Scene& scene : kScenes)
        for (auto [c, r] : {std::pair{80, 24}, std::pair{200, 60}})
            benchmark::RegisterBenchmark((std::string(scene.name) + "/" + std::to_string(c) + "x" + std::to_string(r)).c_str(),
                                         [&scene, c = c, r = r](benchmark::State& s) { Frames(s, scene, c, r); })
                ->Unit(benchmark::kMicrosecond);
    return true;
}();

}  // namespace

BENCHMARK_MAIN();
