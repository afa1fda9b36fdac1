#include "platform/console.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <string>

#include "platform/cleanup.h"
#include "platform/cp437.h"
#include "platform/keys.h"
#include "platform/private/internal.h"
#include "platform/private/surface.h"
#include "platform/runtime.h"

namespace pf {
namespace {

constexpr int kEscWaitMs = 50;        // how long a lone ESC waits for the rest of a sequence
constexpr std::size_t kBlock = 4096;  // bytes asked for by one read

// Where the console's bytes come from: the terminal (raw mode, waits with
// poll), a redirected stream (read in blocks; lines end at LF), or a test's
// bytes, which take the terminal's path through the decoder and the line
// editor without a terminal's modes.
enum class Source { Terminal, Stream, Script };

struct Console {
    bool ready = false;
    bool terminal = false;      // the console is a terminal: in and out are its descriptor
    Source source = Source::Stream;
    int in = 0;
    int out = 1;
    bool raw = false;
    termios saved{};
    CleanupSlot modes = -1;     // the saved modes in the cleanup table while raw
    std::string pending;        // bytes read but not yet decoded
    bool endOfInput = false;
    bool breakGiven = false;    // the one Ctrl-Break given at the end of input
    int extended = -1;          // scan code waiting for the next conReadKey
    bool afterCr = false;       // a line read ended with CR: a LF right after it is part of that line end
    bool lost = false;          // a write failed since conOutputLost last asked
    bool lineOpen = false;      // the terminal's last line has text without a line end
    bool sharesHandle1 = false; // handle 1 writes on the same terminal
    CleanupSlot freshLine = -1; // the line end written on a signal's way out while a line is open
};

Console con;

void writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {  // nowhere to write: the text is lost, not the program
            con.lost = true;
            return;
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
}

// Whether the terminal's last line is open, kept in the cleanup table too so
// that a signal's way out ends it as well.
void setLineOpen(bool open) {
    if (open == con.lineOpen) return;
    con.lineOpen = open;
    cleanupSetTerminalBytes(con.freshLine, open ? "\n" : "", "");
}

void restoreTerminal() {
    if (con.raw) {
        tcsetattr(con.in, TCSANOW, &con.saved);
        con.raw = false;
        cleanupDone(con.modes);
        con.modes = -1;
    }
}

// Every way out: the screen given back, the modes put back, and a fresh line
// for the shell when the last one was left open.
void onWayOut() {
    internal::surfaceGiveBack();
    restoreTerminal();
    if (con.terminal && con.lineOpen) writeAll(con.out, "\n");  // the terminal adds the CR
    cleanupDone(con.freshLine);
    con.freshLine = -1;
    con.lineOpen = false;
}

void adopt(int fd, bool terminal) {
    con.ready = true;
    con.terminal = terminal;
    con.source = terminal ? Source::Terminal : Source::Stream;
    if (terminal) con.in = con.out = fd;
    if (terminal) {
        con.freshLine = cleanupTerminalBytes(con.out, "", "");
        struct stat mine {}, one {};
        con.sharesHandle1 = ::fstat(fd, &mine) == 0 && ::fstat(1, &one) == 0 && S_ISCHR(mine.st_mode) &&
                            S_ISCHR(one.st_mode) && mine.st_rdev == one.st_rdev;
    }
    onExit(onWayOut);
}

void open() {
    if (con.ready) return;
    int tty = ::open("/dev/tty", O_RDWR | O_CLOEXEC | O_NOCTTY);
    if (tty < 0 && (internal::standardOutputClosed() || ::fcntl(1, F_GETFD) < 0))
        con.out = 2;  // no terminal, no standard output: the last place left
    adopt(tty, tty >= 0);
}

void enterRaw() {
    if (con.raw || con.source != Source::Terminal) return;
    if (tcgetattr(con.in, &con.saved) != 0) return;
    termios t = con.saved;
    t.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | ISIG | IEXTEN);
    t.c_iflag &= ~static_cast<tcflag_t>(ICRNL | IXON);
    t.c_cc[VMIN] = 1;
    t.c_cc[VTIME] = 0;
    if (tcsetattr(con.in, TCSANOW, &t) == 0) {
        con.raw = true;
        con.modes = cleanupTerminalModes(con.in, con.saved, t);
    }
}

// Waits until the terminal has bytes to read (or reports an error), at most
// timeoutMs (-1: for ever); false when the time ran out. SIGCONT and SIGWINCH
// are held while the screen is shown and let through only during the wait,
// so that one arriving just before it still wakes it up to draw again.
bool waitForBytes(int timeoutMs) {
    sigset_t held, old;
    sigemptyset(&held);
    sigaddset(&held, SIGCONT);
    sigaddset(&held, SIGWINCH);
    sigprocmask(SIG_BLOCK, &held, &old);
    timespec limit{timeoutMs / 1000, (timeoutMs % 1000) * 1000000L};
    int r;
    for (;;) {
        if (timeoutMs < 0) internal::surfaceShow();
        pollfd p{con.in, POLLIN, 0};
        r = ppoll(&p, 1, timeoutMs < 0 ? nullptr : &limit, &old);
        if (r >= 0 || errno != EINTR) break;
    }
    sigprocmask(SIG_SETMASK, &old, nullptr);
    return r != 0;
}

// Reads more bytes into pending; waits at most timeoutMs (-1: until some
// come). False when nothing came (time out or end of input). While it waits
// on the terminal, a stop and continue or a resize redraws the screen.
bool readMore(int timeoutMs) {
    if (con.endOfInput) return false;
    if (con.source == Source::Script) {  // a test's bytes were all there at once
        con.endOfInput = true;
        return false;
    }
    if (con.source == Source::Terminal && !waitForBytes(timeoutMs)) return false;
    char buf[kBlock];
    for (;;) {
        ssize_t n = ::read(con.in, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            con.endOfInput = true;
            return false;
        }
        con.pending.append(buf, static_cast<std::size_t>(n));
        return true;
    }
}

// The end of input: Ctrl-Break once, then the end of the program.
std::uint16_t atEnd() {
    if (!con.breakGiven) {
        con.breakGiven = true;
        return 0x0003;
    }
    halt(0);
}

void beforeRead() {
    open();
    enterRaw();
    internal::flushTextFiles();
    internal::surfaceShow();
}

// The next key; a mouse report is given (true, in *mouse) only to a caller
// that asks for them, and dropped otherwise.
std::uint16_t nextKey(MouseReport* mouse = nullptr, bool* isMouse = nullptr) {
    beforeRead();
    for (;;) {
        if (con.afterCr && !con.pending.empty()) {
            if (con.pending.front() == '\n') con.pending.erase(0, 1);
            con.afterCr = false;
            continue;
        }
        auto* bytes = reinterpret_cast<const std::uint8_t*>(con.pending.data());
        KeyDecode d = decodeKey({bytes, con.pending.size()}, true);
        if (d.status == KeyDecode::Status::NeedMore) {
            if (readMore(kEscWaitMs)) continue;
            d = decodeKey({bytes, con.pending.size()}, false);
        }
        if (d.consumed) con.pending.erase(0, d.consumed);
        if (d.status == KeyDecode::Status::Key) return d.code;
        if (d.status == KeyDecode::Status::Mouse && mouse != nullptr) {
            *mouse = d.mouse;
            *isMouse = true;
            return 0;
        }
        if (d.status != KeyDecode::Status::NeedMore && d.consumed) continue;
        if (!readMore(-1)) return atEnd();
    }
}

[[noreturn]] void breakOff() {
    conWriteLn("^C");
    halt(130);
}

// The line editor: keys echoed as they are typed, Backspace taking the last
// one back, Enter (CR or LF) ending the line; at most 255 characters kept.
ShortString editLine() {
    ShortString line;
    for (;;) {
        if (con.endOfInput && con.pending.empty()) halt(0);
        std::uint16_t k = nextKey();
        if (con.endOfInput && k == 0x0003 && con.pending.empty()) halt(0);
        std::uint8_t c = k & 0xFF;
        if (c == 13 || c == 10) {
            con.afterCr = c == 13;
            conWrite("\r\n");
            return line;
        }
        if (c == 3) breakOff();
        if (c == 4 && line.empty()) halt(0);  // Ctrl-D on an empty line: the end of input
        if (c == 8) {
            if (!line.empty()) {
                --line.len;
                conWrite("\b \b");
            }
            continue;
        }
        if (c >= 32 && line.size() < 255) {
            line += static_cast<char>(c);
            conWrite(std::string_view(reinterpret_cast<const char*>(&c), 1));
        }
    }
}

// A redirected line: the bytes up to the next LF (a CR right before it
// dropped), UTF-8 turned into code page 437. Only the first 255 characters
// are kept; the rest of a longer line is read and dropped as it comes, so a
// line of any length takes no more memory than one block.
ShortString streamLine() {
    ShortString line;
    bool any = false;     // the line has begun: bytes of it were seen
    bool heldCr = false;  // a CR that ends the line if a LF follows
    auto keep = [&](std::uint8_t c) {
        if (line.size() < 255) line += static_cast<char>(c);
    };
    for (;;) {
        std::size_t lf = con.pending.find('\n');
        std::size_t end = lf == std::string::npos ? con.pending.size() : lf;
        auto* bytes = reinterpret_cast<const std::uint8_t*>(con.pending.data());
        std::span<const std::uint8_t> rest(bytes, end);
        std::size_t used = 0;
        bool more = lf == std::string::npos && !con.endOfInput;
        while (used < end) {
            KeyDecode d = decodeKey(rest.subspan(used), more);
            if (d.status == KeyDecode::Status::NeedMore) break;
            std::size_t n = d.consumed ? d.consumed : 1;
            used += n;
            any = true;
            if (d.status != KeyDecode::Status::Key || (d.code & 0xFF) == 0) continue;
            if (heldCr) keep('\r');
            heldCr = (d.code & 0xFF) == '\r';
            if (!heldCr) keep(static_cast<std::uint8_t>(d.code & 0xFF));
        }
        if (lf != std::string::npos && used == end) {
            con.pending.erase(0, lf + 1);
            return line;
        }
        con.pending.erase(0, used);
        if (!readMore(-1) && con.pending.empty()) {
            if (!any) halt(0);
            return line;
        }
    }
}

}  // namespace

// ---- Output ----

void internal::consoleAtLineStart() { setLineOpen(false); }

void internal::consoleNoteHandle1(bool atLineStart) {
    if (con.terminal && con.sharesHandle1) setLineOpen(!atLineStart);
}


void conWrite(std::string_view cp437) {
    if (internal::surfaceOwned()) {
        internal::surfaceWrite(cp437);
        return;
    }
    open();
    internal::flushTextFiles();  // what the program wrote before comes first
    std::string bytes = toUtf8(cp437);
    writeAll(con.out, bytes);
    if (con.out == 1) internal::noteHandle1Write(bytes);
    if (con.terminal && !bytes.empty()) setLineOpen(bytes.back() != '\n');
}

void conWriteLn(std::string_view cp437) {
    conWrite(cp437);
    conWrite("\n");
}

// ---- Input ----

char conReadKey() {
    if (con.extended >= 0) {
        char c = static_cast<char>(con.extended);
        con.extended = -1;
        return c;
    }
    std::uint16_t k = nextKey();
    char c = static_cast<char>(k & 0xFF);
    if (c == 0) con.extended = k >> 8;
    return c;
}

std::uint16_t conReadKeyWord() {
    con.extended = -1;
    return nextKey();
}

bool conReadEvent(std::uint16_t& key, MouseReport& mouse) {
    con.extended = -1;
    bool isMouse = false;
    key = nextKey(&mouse, &isMouse);
    return !isMouse;
}

void conWaitKey() {
    if (conReadKeyWord() == 0x2E03) breakOff();
}

ShortString conReadLine() {
    beforeRead();
    return con.source == Source::Stream ? streamLine() : editLine();
}

std::int32_t conReadInt(pf::CallSite where) {
    ShortString line = conReadLine();
    std::string_view s = line.view();
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    std::string_view digits = s;
    if (!digits.empty() && (digits.front() == '+')) digits.remove_prefix(1);
    std::int32_t value = 0;
    auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (digits.empty() || ec != std::errc() || end != digits.data() + digits.size() ||
        (s.front() == '+' && digits.front() == '-'))
        runError(106, where);
    return value;
}

// ---- The device ----

int internal::consoleOutput() {
    open();
    return con.out;
}

bool isConsole(int handle) { return ::isatty(handle) == 1; }

bool conIsTerminal() {
    open();
    return con.terminal;
}

bool conSize(int& columns, int& rows) {
    open();
    winsize ws{};
    if (!con.terminal || ioctl(con.out, TIOCGWINSZ, &ws) != 0 || ws.ws_col == 0 || ws.ws_row == 0) return false;
    columns = ws.ws_col;
    rows = ws.ws_row;
    return true;
}

void conWriteRaw(std::string_view bytes) {
    open();
    writeAll(con.out, bytes);
}

bool conOutputLost() {
    bool lost = con.lost;
    con.lost = false;
    return lost;
}

// ---- Test hooks ----

void conScriptKeys(std::string_view bytes) {
    open();
    con.source = Source::Script;
    con.pending.assign(bytes);
    con.endOfInput = false;
    con.breakGiven = false;
    con.extended = -1;
    con.afterCr = false;
}

void conUseTerminal(int fd) {
    if (con.ready) return;
    adopt(fd, true);
}

}  // namespace pf
