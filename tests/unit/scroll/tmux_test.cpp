// The renderer's scrolls, erases and repeats on a real terminal: tmux. This
// test runs itself in a tmux pane (TEXTMODES_SCROLL_PANE names the scene)
// with TERM tmux-256color (scroll regions, index, scrolling, lines, erase
// to the end of the line, no bce) and xterm-256color (also bce, erase
// characters and repeat, which tmux does too); after each frame the pane
// names the frame in its title and waits for a key, and the test reads the
// pane's screen with its colours (capture-pane -e) back through the model
// terminal, which must show the frame's cells.
#include <gtest/gtest.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <textmodes/platform/terminal/private/renderer.h>
#include <textmodes/platform/terminal/private/terminfo.h>
#include "unit/terminal/screen/vt_model.h"
#include "unit/scroll/entries.h"
#include "unit/scroll/scenes.h"

namespace {

using pf::internal::TextCell;

constexpr int kColumns = 80, kRows = 24, kFrames = 24;

const scenes::Scene* sceneNamed(std::string_view name) {
    for (const scenes::Scene& s : scenes::kScenes)
        if (name == s.name) return &s;
    return nullptr;
}

void writeAll(std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(1, bytes.data(), bytes.size());
        if (n <= 0) std::_Exit(3);
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
}

// The pane's side: the scene's frames drawn on the terminal of TERM.
[[noreturn]] void runPane(const char* name) {
    const scenes::Scene* scene = sceneNamed(name);
    if (scene == nullptr) std::_Exit(2);
    termios raw{};
    tcgetattr(0, &raw);
    cfmakeraw(&raw);
    tcsetattr(0, TCSANOW, &raw);
    pf::internal::Renderer r;
    pf::internal::TermStrings entry;
    const char* term = std::getenv("TERM");
    pf::internal::readTermStrings(term != nullptr ? term : "", entry);
    r.rowCaps = pf::internal::rowCapsFrom(entry);
    std::string out;
    pf::internal::renderStart(r, kColumns, kRows, kColumns, kRows, out);
    std::mt19937 rng(5);
    scenes::Screen s(kColumns, kRows);
    for (int n = 0; n < kFrames; ++n) {
        scene->frame(s, n, rng);
        pf::internal::renderCells(r, s.cells, s.dirty, 1, 1, false, out);
        std::fill(s.dirty.begin(), s.dirty.end(), 0);
        out += "\x1b]2;frame " + std::to_string(n) + "\x07";
        writeAll(out);
        out.clear();
        char key;
        ssize_t got;
        while ((got = ::read(0, &key, 1)) < 0 && errno == EINTR) {}   // tmux's SIGWINCH at the start
        if (got != 1) std::_Exit(4);
    }
    std::_Exit(0);
}

const bool kPane = [] {
    if (const char* scene = std::getenv("TEXTMODES_SCROLL_PANE")) runPane(scene);
    return false;
}();

// A tmux server of the test's own (its own socket), ended with the test.
class Tmux {
public:
    // A socket of its own for each server: the one before may still be on its
    // way out of the last name, and a session started there dies with it.
    Tmux() : socket_("textmodes-scroll-" + std::to_string(::getpid()) + "-" + std::to_string(++made_)) {}
    ~Tmux() { run("kill-server"); }
    std::string run(const std::string& args, int* status = nullptr) const {
        return entries::run("tmux -L " + socket_ + " -f /dev/null " + args + " 2>&1", status);
    }

private:
    static inline int made_ = 0;
    std::string socket_;
};

// Where the pane's captured screen differs from the cells: a character, a
// background, and a foreground where it shows (not on a blank, unless in
// reverse). The capture leaves out the cells past a row's last character
// (erased or never written), whatever their colours: there the cells must
// be blanks.
std::string shownDifference(const vt::Model& m, const std::vector<int>& captured, const std::vector<TextCell>& cells) {
    using Kind = tmx::Color::Kind;
    for (int y = 1; y <= kRows; ++y)
        for (int x = 1; x <= kColumns; ++x) {
            const TextCell& c = cells[static_cast<std::size_t>((y - 1) * kColumns + x - 1)];
            const vt::Glyph g = m.at(x, y);
            const bool blank = (c.cp == U' ' || c.cp == 0) && c.marks == 0;
            const bool reverse = (c.style.flags & tmx::kReverse) != 0;
            const std::string where = "cell " + std::to_string(x) + "," + std::to_string(y) + ": ";
            if (x > captured[static_cast<std::size_t>(y - 1)]) {
                if (!blank || reverse) return where + "not in the capture, yet not a blank";
                continue;
            }
            if (g.ch != (blank ? U' ' : c.cp)) return where + "another character";
            std::uint8_t attr = 0;
            if (tmx::isClassic(c.style, &attr)) {
                if (g.style.bg.kind != Kind::Classic || (g.attr >> 4 & 7) != (attr >> 4 & 7)) return where + "another background";
                if (!blank && (g.attr & 15) != (attr & 15)) return where + "another foreground";
            } else {
                if (!(g.style.bg == c.style.bg) || g.style.flags != c.style.flags) return where + "another background or style";
                if ((!blank || reverse) && !(g.style.fg == c.style.fg)) return where + "another foreground";
            }
        }
    return {};
}

std::string quoted(const std::string& s) { return "'" + s + "'"; }

// What runs this program again in the pane: itself, or under the emulator
// that runs it (qemu-user, with the target's sysroot) in a cross build.
std::string runner() {
    const char* emulator = std::getenv("TEXTMODES_EMULATOR");
    if (emulator == nullptr) return {};
    const std::string name(emulator);
    if (name.rfind("qemu-", 0) != 0) return {};   // a native run (the i686 target on its x86-64 kernel)
    const std::string arch = name.substr(5, name.find("-static") - 5);
    return name + " -L /usr/" + arch + "-linux-gnu ";
}

TEST(RendererRowsOnTmux, EveryFrameShowsTheCellsInTheRealTerminal) {
    int status = 0;
    entries::run("tmux -V", &status);
    ASSERT_EQ(status, 0) << "tmux is needed (package tmux)";
    char self[4096];
    const ssize_t len = ::readlink("/proc/self/exe", self, sizeof self - 1);
    ASSERT_GT(len, 0);
    self[len] = 0;
    int shown = 0;
    for (const char* term : {"tmux-256color", "xterm-256color"})
        for (const char* name : {"viewer", "log", "list", "runs", "random"}) {
            SCOPED_TRACE(std::string(term) + ", " + name);
            Tmux tmux;
            const std::string command = "env TERM=" + std::string(term) + " TEXTMODES_SCROLL_PANE=" + name + " " +
                                        runner() + quoted(self);
            std::string said = tmux.run("new-session -d -x " + std::to_string(kColumns) + " -y " +
                                            std::to_string(kRows) + " -s t " + quoted(command),
                                        &status);
            ASSERT_EQ(status, 0) << said;
            std::mt19937 rng(5);
            scenes::Screen s(kColumns, kRows);
            const scenes::Scene* scene = sceneNamed(name);
            for (int n = 0; n < kFrames; ++n) {
                scene->frame(s, n, rng);
                // Wait for the pane to name the frame: its bytes are all in.
                const std::string title = "frame " + std::to_string(n);
                const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
                std::string now;
                while ((now = tmux.run("display-message -p -t t '#{pane_title}'")) != title + "\n")
                    ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "the pane shows " << now;
                const std::string screen = tmux.run("capture-pane -p -e -N -t t", &status);
                ASSERT_EQ(status, 0) << screen;
                vt::Model m(kColumns, kRows);
                std::vector<int> captured;   // of each row, the columns the capture holds
                std::size_t at = 0;
                for (int y = 1; y <= kRows; ++y) {
                    std::size_t end = std::min(screen.find('\n', at), screen.size());
                    m.feed("\x1b[" + std::to_string(y) + ";1H" + screen.substr(std::min(at, end), end - std::min(at, end)));
                    at = end + 1;
                    captured.push_back(m.x() == kColumns ? kColumns : m.x() - 1);
                }
                const std::string difference = shownDifference(m, captured, s.cells);
                ASSERT_EQ(difference, "") << "frame " << n;
                ++shown;
                tmux.run("send-keys -t t x");
            }
        }
    EXPECT_EQ(shown, 2 * 5 * kFrames);
}

}  // namespace
