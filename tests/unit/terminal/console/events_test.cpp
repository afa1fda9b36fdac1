// The event reads on a real terminal (pty_child.h): keys with a time
// limit, the key-pressed test, resize and mouse events, the screen that
// follows the terminal's size, and Ctrl-C as a key.
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/syscall.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <textmodes/platform/private/links.h>
#include <textmodes/platform/runtime/runtime.h>
#include <textmodes/platform/terminal/console.h>
#include <textmodes/platform/terminal/events.h>
#include <textmodes/platform/terminal/screen.h>
#include <textmodes/platform/text/numtext.h>
#include "unit/terminal/console/pty_child.h"
#include "unit/terminal/screen/vt_model.h"

namespace {

using console_test::modelUntil;
using console_test::Terminal;
using Clock = std::chrono::steady_clock;

// The brackets show where an answer begins and ends, so a search for [0000] cannot match part of
// "[0000 waited]". On a terminal the line ends in CR LF, in the pipe test below in LF alone, and
// the expected texts differ accordingly.
void say(std::string_view text) { pf::conWriteLn(ShortString("[") + ShortString(text) + "]"); }

// The high byte is the scan code, the low byte the character: "a" gives 1E61, and the Up key,
// which has no character, gives 4800. 0000 stands for no key.
std::string hex(std::uint16_t k) { return pf::hexStr(k, 4).str(); }

// Fields of /proc/PID/stat after the command name (state is [0]).
std::vector<std::string> statOf(pid_t pid) {
    std::ifstream f("/proc/" + std::to_string(pid) + "/stat");
    std::string all((std::istreambuf_iterator<char>(f)), {});
    // The command name stands in parentheses and may itself hold spaces or parentheses, so the
    // split starts after the last ')' and the space behind it. "12 (a b) S 1" gives "S" as field
    // 0.
    std::istringstream rest(all.substr(all.rfind(')') + 2));
    std::vector<std::string> fields;
    for (std::string w; rest >> w;) fields.push_back(w);
    return fields;
}

// The system call the process sleeps in and its arguments (/proc/PID/syscall).
std::vector<std::string> syscallOf(pid_t pid) {
    std::ifstream f("/proc/" + std::to_string(pid) + "/syscall");
    std::vector<std::string> fields;
    for (std::string w; f >> w;) fields.push_back(w);
    return fields;
}

// The child makes five reads in a fixed order, and the parent sends each key only after seeing the
// answer before it. The first two reads therefore run with no input at all.
TEST(Events, ATimedReadGivesNoneWhenTheLimitPassesAndTheKeyWhenOneComes) {
    Terminal t(80, 25, "xterm-256color", [] {
        say(hex(pf::conReadKeyFor(0)));
        auto before = Clock::now();
        std::uint16_t k = pf::conReadKeyFor(120);
        // The cast cuts off fractions, so a wait of 119.9 ms counts as 119 and is reported as too
        // soon.
        long ms = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - before).count();
        say(hex(k) + (ms >= 120 ? " waited" : " too soon"));
        say(hex(pf::conReadKeyFor(20000)));   // a key before the limit ends the wait
        // A limit of -1 waits until a key comes, whereas 0 only looks at what is already there.
        say(hex(pf::conReadKeyFor(-1)));
        say(hex(pf::conReadKeyFor(0)));       // the second key of one write waits already
    });
    ASSERT_TRUE(t.readUntil("[0000 waited]"));
    EXPECT_NE(t.output.find("[0000]\r\n[0000 waited]"), std::string::npos) << t.output;
    t.send("a");
    ASSERT_TRUE(t.readUntil("[1E61]"));
    // Both keys go in one write: ESC [ A answers the read without a limit, and "b" must then be
    // found by the read with limit 0, which would give 0000 if it came later.
    t.send("\x1b[Ab");
    EXPECT_EQ(t.exitCode(), 0);
    EXPECT_NE(t.output.find("[1E61]\r\n[4800]\r\n[3062]"), std::string::npos) << t.output;
}

TEST(Events, ALongTimedWaitSleepsInThePollWithItsLimitAndUsesNoProcessorTime) {
    Terminal t(80, 25, "xterm-256color", [] {
        say("waiting");
        say(hex(pf::conReadKeyFor(30000)));
    });
    ASSERT_TRUE(t.readUntil("[waiting]"));
    // The process sleeps in ppoll with a time limit given: the target's own
    // number for it (ppoll_time64 on a 32-bit target with 64-bit times), or
    // under an emulator the x86-64 host's (271).
    std::vector<std::string> ppolls = {std::to_string(SYS_ppoll)};
#if defined(SYS_ppoll_time64)
    ppolls.push_back(std::to_string(SYS_ppoll_time64));
#endif
    if (std::getenv("TEXTMODES_EMULATOR") != nullptr) ppolls.push_back("271");
    // Field 0 of the syscall text is the call's number and the arguments follow, so call[3] is
    // ppoll's third argument, the pointer to the time limit. A null pointer there, 0x0, would mean
    // a wait without a limit. A process that is running shows a single word instead, which the
    // size test turns away before the fields are used.
    auto sleeping = [&] {
        auto call = syscallOf(t.pid());
        auto stat = statOf(t.pid());
        return !stat.empty() && stat[0] == "S" && call.size() > 4 &&
               std::find(ppolls.begin(), ppolls.end(), call[0]) != ppolls.end() && call[3] != "0x0";
    };
    ASSERT_TRUE(t.readUntil([&](const std::string&) { return sleeping(); })) << "not asleep in a limited ppoll";
    auto cpu = [&] {
        auto stat = statOf(t.pid());
        // In the full stat line the state is field 3 and utime and stime are fields 14 and 15;
        // counted from the state as 0, they are 11 and 12.
        return std::stol(stat[11]) + std::stol(stat[12]);   // utime + stime, in clock ticks
    };
    long first = cpu();
    auto window = Clock::now() + std::chrono::seconds(1);   // a measuring window, not a wait for a state
    ASSERT_TRUE(t.readUntil([&](const std::string&) { return Clock::now() > window; }));
    // At the usual 100 ticks a second, a loop that spins would add about 100 in this window. Two
    // ticks leave room for rounding and a stray wakeup.
    EXPECT_LE(cpu() - first, 2) << "processor time used during a wait: a busy loop";
    // Asked again after the window, so that the time measured is that of a wait still going on.
    EXPECT_TRUE(sleeping());
    t.send("z");
    EXPECT_EQ(t.exitCode(), 0);
    EXPECT_NE(t.output.find("[2C7A]"), std::string::npos) << t.output;
}

TEST(Events, TheKeyPressedTestNeitherWaitsNorTakesTheKeyAndDropsWhatIsNoKey) {
    Terminal t(80, 25, "xterm-256color", [] {
        say(pf::conKeyPressed() ? "yes" : "no");
        // Round one gets a sequence that is no key, round two a real one. Each "send" tells the
        // parent that the child is ready for the next bytes.
        for (int i = 0; i < 2; ++i) {
            say("send");
            pollfd p{0, POLLIN, 0};
            // The terminal's descriptor is polled directly, so the key test is asked only once the
            // bytes have arrived; a "no" then cannot simply mean that it was asked too early.
            p.fd = pf::internal::consoleOutput();
            ::poll(&p, 1, 10000);   // the bytes are at the terminal, not read yet
            say(pf::conKeyPressed() ? "yes" : "no");
            say(pf::conKeyPressed() ? "yes" : "no");   // nothing was taken
        }
        // Gives 5000, the Down key of round two: asking twice left it in place, and nothing of the
        // first sequence comes before it.
        say(hex(pf::conReadKeyWord()));
    });
    ASSERT_TRUE(t.readUntil("[no]\r\n[send]"));
    t.send("\x1b[99~");   // a complete sequence that names no key
    ASSERT_TRUE(t.readUntil("[send]\r\n[no]\r\n[no]\r\n[send]"));
    t.send("\x1b[B");
    EXPECT_EQ(t.exitCode(), 0);
    EXPECT_NE(t.output.find("[send]\r\n[yes]\r\n[yes]\r\n[5000]"), std::string::npos) << t.output;
}

// What an event read gives, as one text.
std::string describe(const pf::Event& e) {
    switch (e.kind) {
        case pf::EventKind::None: return "none";
        case pf::EventKind::Key: return "key " + hex(e.key);
        case pf::EventKind::Mouse:
            return "mouse " + std::to_string(e.mouse.button) + " " + std::to_string(e.mouse.column) + "," +
                   std::to_string(e.mouse.row) + (e.mouse.press ? " down" : " up");
        case pf::EventKind::Resize: return "resize " + std::to_string(e.columns) + "x" + std::to_string(e.rows);
    }
    return "?";
}

TEST(Events, AnEventReadTellsResizesOnceEachAndKeysAndMouseReportsAndNoneAfterItsLimit) {
    Terminal t(80, 25, "xterm-256color", [] {
        say(describe(pf::conReadEventFor(0)));
        // Exactly four events are expected: 100x30, the key q, 255x40 and 60x20. A size told twice
        // would use up one of the four reads and shift all later answers.
        for (int i = 0; i < 4; ++i) say(describe(pf::conReadEventFor(-1)));
        pf::clrScr();            // the kit owns the screen: mouse reports can be had
        pf::mouseReports(true);
        pf::Event e = pf::conReadEventFor(-1);
        pf::mouseReports(false);
        pf::gotoXYAbs(1, 1);
        // The exit code carries the result: 7 for a press at column 7, row 3, otherwise 1.
        pf::halt(e.kind == pf::EventKind::Mouse && e.mouse.column == 7 && e.mouse.row == 3 && e.mouse.press ? 7 : 1);
    });
    ASSERT_TRUE(t.readUntil("[none]"));
    ASSERT_TRUE(t.waitRaw());
    t.resize(100, 30);
    ASSERT_TRUE(t.readUntil("[resize 100x30]"));
    t.resize(100, 30);   // the same size again: nothing to tell
    t.send("q");
    ASSERT_TRUE(t.readUntil("[key 1071]"));
    // The width is cut to 255 while the 40 rows pass unchanged.
    t.resize(300, 40);   // beyond what a screen takes
    ASSERT_TRUE(t.readUntil("[resize 255x40]"));
    t.resize(60, 20);
    ASSERT_TRUE(t.readUntil("[resize 60x20]"));
    // The mouse report is sent only after the child has switched reports on, which also shows that
    // its four earlier reads are done.
    ASSERT_TRUE(t.readUntil("\x1b[?1000h"));
    // An SGR mouse report: button 0, column 7, row 3, with a final M for a press.
    t.send("\x1b[<0;7;3M");
    EXPECT_EQ(t.exitCode(), 7);
    EXPECT_EQ(t.output.find("[resize 100x30]\r\n[resize"), std::string::npos) << "a size told twice:\n" << t.output;
}

TEST(Events, AResizeDuringATimedKeyReadDrawsTheScreenAgainAndTheWaitGoesOn) {
    Terminal t(40, 10, "xterm-256color", [] {
        // writeAt takes the row first, while the model's at() takes the column first. Six letters
        // from column 35 end exactly in column 40, the last cell of the last row.
        pf::writeAt("corner", 10, 35, 0x1E);
        std::uint16_t k = pf::conReadKeyFor(20000);
        pf::halt(k == 0x1E61 ? 0 : 1);
    });
    vt::Model m(40, 10);
    ASSERT_TRUE(modelUntil(t, m, [](const vt::Model& v) { return v.at(35, 10).ch == U'c'; }));
    // The text was already drawn once, so both searches below start here and can only find the new
    // drawing.
    std::size_t mark = t.output.size();
    t.resize(40, 10);   // SIGWINCH: drawn afresh at the same size
    ASSERT_TRUE(t.readUntil([&](const std::string& out) { return out.find("\x1b[2J", mark) != std::string::npos; }));
    ASSERT_TRUE(t.readUntil([&](const std::string& out) { return out.find("corner", mark) != std::string::npos; }));
    // The key is sent after the redraw. Had the resize ended the read, it would have given
    // something other than 1E61 and the child would exit with 1.
    t.send("a");
    EXPECT_EQ(t.exitCode(), 0);
}

// The screen's picture as the terminal shows it, from a model fed with what
// came after `mark`.
vt::Model pictureAfter(Terminal& t, std::size_t mark, int columns, int rows,
                       const std::function<bool(const vt::Model&)>& done) {
    vt::Model m(columns, rows);
    // Counts the bytes already given to the model, since the predicate gets the whole output each
    // time and every byte may be fed only once.
    std::size_t fed = mark;
    // The result is not passed on: if the picture never gets complete, the model comes back as far
    // as it got and the caller's checks on its cells show the difference.
    t.readUntil([&](const std::string& out) {
        m.feed(std::string_view(out).substr(fed));
        fed = out.size();
        return done(m);
    });
    return m;
}

TEST(Events, AFollowingScreenTakesEachNewSizeKeepsItsCellsClipsWindowsAndBlanksNewCellsInTheWindowsAttribute) {
    Terminal t(40, 12, "xterm-256color", [] {
        pf::screenFollows(true);
        // The window fills the lower right corner of the 40x12 screen, so any smaller size cuts
        // it. Its inside has attribute 0x1F, frame and header 0x1E.
        pf::WindowRec* w = pf::MakeWindow(21, 3, 40, 12, true, true, false, 0x1F, 0x1E, 0x1E, " Box ");
        if (!pf::DisplayWindow(w)) pf::halt(3);
        // Fills columns 22 to 27 of row 4, which leaves the cursor at column 28; the two "+" below
        // land in columns 28 and 29.
        pf::conWrite("inside");
        for (int i = 0; i < 2; ++i) {
            pf::Event e = pf::conReadEventFor(-1);
            if (e.kind != pf::EventKind::Resize) pf::halt(4);
            ShortString size = pf::intStr(pf::screenWidth()) + "x" + pf::intStr(pf::screenHeight());
            // Row 1 lies outside the window, so the size is placed by screen position and leaves
            // the console's cursor alone. "30x8" puts "8" in column 4, "50x14" puts "1" there.
            pf::writeAt(size.view(), 1, 1, 0x70);
            pf::conWrite("+");   // console text goes on at the cursor, in the window
        }
        // Holds the window on the screen until the parent has checked both sizes and sends "n".
        pf::conReadKeyWord();
        pf::eraseTopWindow();    // what the window covered comes back, cut at the screen's edges
        pf::disposeWindow(w);
        pf::writeAt("gone", 2, 1, 0x70);
        pf::conReadKeyWord();
    });
    vt::Model first(40, 12);
    ASSERT_TRUE(modelUntil(t, first, [](const vt::Model& v) { return v.at(22, 4).ch == U'i'; }));
    EXPECT_EQ(first.at(21, 3).ch, U'\u2552');
    ASSERT_TRUE(t.waitRaw());

    std::size_t mark = t.output.size();
    t.resize(30, 8);   // smaller: the window reaches past the right and the bottom
    vt::Model small = pictureAfter(t, mark, 30, 8, [](const vt::Model& v) { return v.at(30, 8).attr == 0x1F; });
    EXPECT_EQ(small.at(1, 1), (vt::Glyph{U'3', 0x70}));
    EXPECT_EQ(small.at(4, 1).ch, U'8');
    EXPECT_EQ(small.at(21, 3), (vt::Glyph{U'\u2552', 0x1E})) << "the window keeps its place";
    EXPECT_EQ(small.at(27, 3), (vt::Glyph{U'\u2550', 0x1E}));
    // The five characters of " Box " are centred in the 20 columns from 21 to 40, so they start at
    // column 28: "B" is in 29, "o" in 30, and "x" falls off the edge.
    EXPECT_EQ(small.at(30, 3), (vt::Glyph{U'o', 0x1E})) << "its frame and header cut at the right edge";
    EXPECT_EQ(small.at(22, 4), (vt::Glyph{U'i', 0x1F}));
    EXPECT_EQ(small.at(28, 4), (vt::Glyph{U'+', 0x1F})) << "console text goes on after 'inside'";
    EXPECT_EQ(small.errors, 0);

    mark = t.output.size();
    t.resize(50, 14);   // larger than at the start: the new cells blank in the window's attribute
    vt::Model large = pictureAfter(t, mark, 50, 14, [](const vt::Model& v) { return v.at(50, 14).attr == 0x1F; });
    EXPECT_EQ(large.at(1, 1).ch, U'5');
    EXPECT_EQ(large.at(4, 1).ch, U'1');
    EXPECT_EQ(large.at(45, 13), (vt::Glyph{U' ', 0x1F})) << "a new cell";
    EXPECT_EQ(large.at(31, 3), (vt::Glyph{U' ', 0x1F})) << "the frame's part cut off before comes back blank";
    EXPECT_EQ(large.at(21, 12), (vt::Glyph{U' ', 0x1F})) << "and so does its bottom";
    // Row 8 was the last row of the small screen, so this piece of the left side was never cut.
    EXPECT_EQ(large.at(21, 8), (vt::Glyph{U'\u2502', 0x1E})) << "what stayed on the screen is kept";
    EXPECT_EQ(large.at(29, 4), (vt::Glyph{U'+', 0x1F}));
    EXPECT_EQ(large.at(40, 5), (vt::Glyph{U' ', 0x1F}));

    mark = t.output.size();
    t.send("n");
    ASSERT_TRUE(t.readUntil([&](const std::string& out) { return out.find("gone", mark) != std::string::npos; }));
    vt::Model after(50, 14);
    // Starts at the last clearing of the screen, so the fresh model needs nothing that was drawn
    // earlier.
    after.feed(t.output.substr(t.output.rfind("\x1b[2J")));
    EXPECT_EQ(after.at(21, 3).ch, U' ') << "the window's place shows what it covered";
    EXPECT_EQ(after.at(45, 13), (vt::Glyph{U' ', 0x1F})) << "cells outside what the window covered stay";
    t.send("x");
    EXPECT_EQ(t.exitCode(), 0);
}

TEST(Events, WithCtrlCAKeyALineReadAndAPauseGoOnAndKeysReadItAs0x2E03) {
    Terminal t(80, 25, "xterm-256color", [] {
        pf::conCtrlCKey(true);
        say("raw");
        say(pf::conReadLine().view());
        pf::conWaitKey();
        say(hex(pf::conReadKeyWord()));
    });
    ASSERT_TRUE(t.readUntil("[raw]"));
    EXPECT_TRUE(t.raw()) << "raw before the first read";
    // The line read passes over the first 0x03 and ends at CR with "abc", the pause takes the
    // second, and the key read gets the third. The literal is split because "\x03c" would be read
    // as the single character 0x3C.
    t.send("ab\x03" "c\r\x03\x03");
    EXPECT_EQ(t.exitCode(), 0);
    EXPECT_NE(t.output.find("[abc]\r\n[2E03]"), std::string::npos) << t.output;
}

TEST(Events, OnRedirectedInputATimedReadKeepsItsLimitAndTheEndOfInputIsCtrlBreak) {
    // Each side closes the ends it does not use: a pipe reports its end only when no process holds
    // its writing end any more, so a copy left open in the child would keep its own input from
    // ending.
    int toChild[2], fromChild[2], closed[2];   // closed: ends once the child's input has ended
    ASSERT_EQ(::pipe(toChild), 0);
    ASSERT_EQ(::pipe(fromChild), 0);
    ASSERT_EQ(::pipe(closed), 0);
    pid_t pid = ::fork();
    if (pid == 0) {
        ::setsid();   // no controlling terminal: the console is standard input and output
        ::dup2(toChild[0], 0);
        ::dup2(fromChild[1], 1);
        ::close(toChild[1]);
        ::close(fromChild[0]);
        ::close(closed[1]);
        say(hex(pf::conReadKeyFor(30)));
        say(hex(pf::conReadKeyFor(20000)));
        char none;
        // The parent closes the input pipe before this one, so a read of 0 here proves that the
        // input has ended before the key test is asked.
        if (::read(closed[0], &none, 1) != 0) pf::halt(3);
        say(pf::conKeyPressed() ? "yes" : "no");
        say(hex(pf::conReadKeyFor(20000)));
        pf::halt(0);
    }
    ::close(toChild[0]);
    ::close(fromChild[1]);
    ::close(closed[0]);
    std::string out;
    bool stuck = false;
    auto readUntil = [&](std::string_view text) {
        char buf[256];
        while (out.find(text) == std::string::npos) {
            pollfd p{fromChild[0], POLLIN, 0};
            // The assignment in the return records the timeout for the cleanup below and yields
            // false at the same time.
            if (::poll(&p, 1, 10000) <= 0) return !(stuck = true);   // nothing for 10 s: the child is stuck
            ssize_t n = ::read(fromChild[0], buf, sizeof buf);
            if (n <= 0) return false;
            out.append(buf, static_cast<std::size_t>(n));
        }
        return true;
    };
    ASSERT_TRUE(readUntil("[0000]\n")) << "the limit passed on an empty pipe";
    ASSERT_EQ(::write(toChild[1], "a", 1), 1);
    ::close(toChild[1]);   // then the end of input
    ::close(closed[1]);
    // This text never comes, so the call collects output until the child closes its end or falls
    // silent for 10 s.
    readUntil("never");
    int status = 0;
    // Without this, waitpid would hang on a child that is stuck.
    if (stuck) ::kill(pid, SIGKILL);
    ::waitpid(pid, &status, 0);
    EXPECT_EQ(out, "[0000]\n[1E61]\n[yes]\n[0003]\n") << "at the end: a read gives Ctrl-Break at once";
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    ::close(fromChild[0]);
}

TEST(Events, ASignalThatEndsTheProgramEndsATimedWaitAsItEndsAnyReadAndGivesTheTerminalBack) {
    Terminal t(80, 25, "xterm-256color", [] {
        pf::writeAt("drawn", 1, 1, 0x1E);
        pf::conReadKeyFor(30000);
        pf::halt(1);
    });
    vt::Model m(80, 25);
    ASSERT_TRUE(modelUntil(t, m, [](const vt::Model& v) { return v.at(1, 1).ch == U'd'; }));
    ASSERT_TRUE(t.waitRaw());
    ::kill(t.pid(), SIGTERM);
    // SIGTERM is 15, so 143 is expected; a wait that merely returned early would reach the halt
    // with 1.
    EXPECT_EQ(t.exitCode(), 128 + SIGTERM);
    EXPECT_FALSE(t.raw()) << "the modes put back";
    // ESC [ ? 1049 l leaves the alternate screen that the drawing had switched to.
    EXPECT_NE(t.output.rfind("\x1b[?1049l"), std::string::npos) << "the main screen back";
}

}  // namespace
