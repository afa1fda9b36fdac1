#include "platform/console.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <string>

#include "platform/cleanup.h"
#include "platform/cp437.h"
#include "platform/private/internal.h"
#include "platform/keys.h"
#include "platform/runtime.h"

namespace pf {
namespace {

constexpr int kEscWaitMs = 50;  // how long a lone ESC waits for the rest of a sequence

struct Console {
    bool ready = false;
    bool terminal = false;
    int in = 0;
    int out = 1;
    bool raw = false;
    termios saved{};
    std::string pending;        // bytes read but not yet decoded
    bool endOfInput = false;
    bool breakGiven = false;    // the one Ctrl-Break given at the end of input
    int extended = -1;          // scan code waiting for the next conReadKey
    void (*sink)(std::string_view) = nullptr;
    void (*beforeRead)() = nullptr;
    bool scripted = false;
    bool lost = false;          // a write failed since conOutputLost last asked
    CleanupSlot modes = -1;     // the saved modes in the cleanup table while raw
};

Console con;

void restoreTerminal() {
    if (con.raw) {
        tcsetattr(con.in, TCSANOW, &con.saved);
        con.raw = false;
        cleanupDone(con.modes);
        con.modes = -1;
    }
}

void open() {
    if (con.ready) return;
    con.ready = true;
    int tty = ::open("/dev/tty", O_RDWR | O_CLOEXEC | O_NOCTTY);
    if (tty >= 0) {
        con.terminal = true;
        con.in = con.out = tty;
    } else if (internal::standardOutputClosed() || ::fcntl(1, F_GETFD) < 0) {
        con.out = 2;  // no terminal and no standard output: the last place a message can go
    }
}

void enterRaw() {
    if (con.raw || !con.terminal || con.scripted) return;
    if (tcgetattr(con.in, &con.saved) != 0) return;
    termios t = con.saved;
    t.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | ISIG | IEXTEN);
    t.c_iflag &= ~static_cast<tcflag_t>(ICRNL | IXON);
    t.c_cc[VMIN] = 1;
    t.c_cc[VTIME] = 0;
    static bool registered = false;
    if (!registered) {
        onExit(restoreTerminal);
        registered = true;
    }
    if (tcsetattr(con.in, TCSANOW, &t) == 0) {
        con.raw = true;
        con.modes = cleanupTerminalModes(con.in, con.saved, t);
    }
}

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

// Reads more bytes into pending; waits at most timeoutMs (-1: for ever).
// False when nothing came (time out or end of input).
bool readMore(int timeoutMs) {
    if (con.scripted || con.endOfInput) {
        if (con.scripted) con.endOfInput = true;
        return false;
    }
    if (timeoutMs >= 0) {
        pollfd p{con.in, POLLIN, 0};
        int r;
        while ((r = poll(&p, 1, timeoutMs)) < 0 && errno == EINTR) {}
        if (r <= 0) return false;
    }
    char buf[256];
    for (;;) {
        ssize_t n = ::read(con.in, buf, con.terminal ? sizeof buf : 1);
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

std::uint16_t nextKey() {
    open();
    enterRaw();
    internal::flushTextFiles();
    if (con.beforeRead) con.beforeRead();
    for (;;) {
        auto* bytes = reinterpret_cast<const std::uint8_t*>(con.pending.data());
        KeyDecode d = decodeKey({bytes, con.pending.size()}, true);
        if (d.status == KeyDecode::Status::NeedMore) {
            if (readMore(kEscWaitMs)) continue;
            d = decodeKey({bytes, con.pending.size()}, false);
        }
        if (d.consumed) con.pending.erase(0, d.consumed);
        if (d.status == KeyDecode::Status::Key) return d.code;
        if (d.consumed) continue;  // no key (an ignored sequence, a mouse report): the next one
        if (!readMore(-1)) return atEnd();
    }
}

[[noreturn]] void breakOff() {
    conWriteLn("^C");
    halt(130);
}

}  // namespace

void conWrite(std::string_view cp437) {
    if (con.sink) {
        con.sink(cp437);
        return;
    }
    open();
    internal::flushTextFiles();  // what the program wrote before comes first
    std::string bytes = toUtf8(cp437);
    writeAll(con.out, bytes);
    if (con.out == 1) internal::noteHandle1Write(bytes);
}

void conWriteLn(std::string_view cp437) {
    conWrite(cp437);
    conWrite("\n");
}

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

void conWaitKey() {
    if (conReadKeyWord() == 0x2E03) breakOff();
}

ShortString conReadLine() {
    open();
    enterRaw();
    internal::flushTextFiles();
    if (con.beforeRead) con.beforeRead();
    ShortString line;
    if (!con.terminal || con.scripted) {
        // Not a terminal: the bytes up to the line feed, UTF-8 turned into code page 437.
        std::string bytes;
        for (;;) {
            std::size_t lf = con.pending.find('\n');
            if (lf != std::string::npos) {
                bytes = con.pending.substr(0, lf);
                con.pending.erase(0, lf + 1);
                break;
            }
            if (!readMore(-1)) {
                if (con.pending.empty()) halt(0);
                bytes.swap(con.pending);
                break;
            }
        }
        if (!bytes.empty() && bytes.back() == '\r') bytes.pop_back();
        std::span<const std::uint8_t> rest(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
        while (!rest.empty()) {
            KeyDecode d = decodeKey(rest, false);
            if (d.status == KeyDecode::Status::Key && (d.code & 0xFF) != 0) line += static_cast<char>(d.code & 0xFF);
            rest = rest.subspan(d.consumed ? d.consumed : 1);
        }
        return line;
    }
    for (;;) {
        std::uint16_t k;
        if (con.endOfInput && con.pending.empty()) halt(0);
        k = nextKey();
        if (con.endOfInput && k == 0x0003 && con.pending.empty()) halt(0);
        std::uint8_t c = k & 0xFF;
        if (c == 13 || c == 10) {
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

void conSetSink(void (*sink)(std::string_view)) { con.sink = sink; }

void conSetBeforeRead(void (*hook)()) { con.beforeRead = hook; }

bool conOutputLost() {
    bool lost = con.lost;
    con.lost = false;
    return lost;
}

void conScriptKeys(std::string_view bytes) {
    open();
    con.scripted = true;
    con.pending.assign(bytes);
    con.endOfInput = false;
    con.breakGiven = false;
    con.extended = -1;
}

}  // namespace pf
