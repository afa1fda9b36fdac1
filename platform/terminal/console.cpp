// The console device: where its bytes come from and go to, raw mode and the
// wait for the rest of an Esc sequence, key and event reads, and the output.
#include <textmodes/platform/terminal/console.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/select.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include <textmodes/platform/private/links.h>
#include <textmodes/platform/private/testing.h>
#include <textmodes/platform/runtime/cleanup.h>
#include <textmodes/platform/runtime/runtime.h>
#include <textmodes/platform/terminal/keys.h>
#include <textmodes/platform/text/cp437.h>
#include "private/charset.h"
#include "private/console_state.h"
#include "private/console_input.h"
#include "private/surface.h"
#include "private/terminfo.h"

namespace pf {

namespace console {
Console con;
}  // namespace console

using console::con;
using console::Source;

namespace {

constexpr int kEscWaitMs = 50;        // how long a lone ESC waits for the rest of a sequence
constexpr std::size_t kBlock = 16384;  // bytes asked for by one read
constexpr std::size_t kLineTextMax = 1024;   // of the last line's text kept for showing it again

constexpr std::string_view kPasteOn = "\x1b[?2004h", kPasteOff = "\x1b[?2004l";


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

// The part of the keypad's transmit mode (terminfo's smkx and rmkx) that the
// console takes: the cursor keys' application mode (ESC [ ? 1 h), but not
// the numeric keypad's (ESC =, ESC >), so that the keypad sends what its
// NumLock says: digits with it on, the cursor and editing keys with it off
// (in the application keypad mode urxvt, st and mlterm send ESC O p .. y
// for those whatever NumLock says).
std::string cursorKeysPart(std::string mode) {
    for (std::string_view keypad : {"\x1b=", "\x1b>"})
        for (std::size_t at; (at = mode.find(keypad)) != std::string::npos;) mode.erase(at, keypad.size());
    return mode;
}
const std::string& cursorKeysOn() {
    static const std::string on = cursorKeysPart(internal::consoleTermStrings().keypadOn);
    return on;
}
const std::string& cursorKeysOff() {
    static const std::string off = cursorKeysPart(internal::consoleTermStrings().keypadOff);
    return off;
}

// The bytes that give the key modes back (the cursor keys', bracketed paste)
// and those that enter them again.
std::string keyModesOff() { return cursorKeysOff() + std::string(con.pasteMode ? kPasteOff : ""); }
std::string keyModesOn() { return cursorKeysOn() + std::string(con.pasteMode ? kPasteOn : ""); }

void restoreTerminal() {
    if (con.keyModes >= 0) {
        writeAll(con.out, keyModesOff());
        cleanupForget(con.keyModes);
        con.keyModes = -1;
        con.pasteMode = false;
    }
    if (con.raw) {
        tcsetattr(con.in, TCSANOW, &con.saved);
        con.raw = false;
        cleanupForget(con.modes);
        con.modes = -1;
    }
}

// Every way out: the screen given back, the modes put back, and a fresh line
// for the shell when the last one was left open.
void onWayOut() {
    internal::surfaceGiveBack();
    restoreTerminal();
    if (con.terminal && con.lineOpen) writeAll(con.out, "\n");  // the terminal adds the CR
    cleanupForget(con.freshLine);
    con.freshLine = -1;
    con.lineOpen = false;
}

void adopt(int fd, bool terminal) {
    con.ready = true;
    con.terminal = terminal;
    con.source = terminal ? Source::Terminal : Source::Stream;
    if (terminal) con.in = con.out = fd;
    if (terminal) {
        const internal::Charset& cs = internal::terminalCharset();
        if (!cs.utf8) setKeySingleByteSet(cs.typed);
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
    internal::requireStartUp("the console's raw mode (a key or line read on a terminal)");
    if (tcgetattr(con.in, &con.saved) != 0) return;
    termios t = con.saved;
    t.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | ISIG | IEXTEN);
    t.c_iflag &= ~static_cast<tcflag_t>(ICRNL | IXON);
    t.c_cc[VMIN] = 1;
    t.c_cc[VTIME] = 0;
    con.modes = internal::enterTerminalModes(con.in, con.saved, t);  // the way back recorded first
    con.raw = con.modes >= 0;
    // The cursor keys' part of the keypad's transmit mode, where the
    // terminal has one, so that they send what its terminfo entry says (st's
    // Insert and Delete, outside the keypad's mode, send ESC [ 4 h and
    // ESC [ P, which the decoder reads under TERM st): the way back
    // recorded first.
    const std::string& on = cursorKeysOn();
    if (con.raw && con.keyModes < 0 && !on.empty()) {
        internal::SignalsHeld held;
        con.keyModes = cleanupTerminalBytes(con.out, keyModesOff(), keyModesOn());
        writeAll(con.out, on);
    }
}

// The last line as the terminal shows it, for showing it again after a
// stop: its text since the last line end, Backspace taking one back.
void noteLineText(std::string_view cp437) {
    for (char ch : cp437) {
        auto c = static_cast<unsigned char>(ch);
        if (c == '\n' || c == '\r') con.lineText.clear();
        else if (c == '\b' && !con.lineText.empty()) con.lineText.pop_back();
        else if (c >= 0x20 && c != 0x7F && con.lineText.size() < kLineTextMax) con.lineText += ch;
    }
}

// Text for a terminal in the locale's character set.
std::string forTerminal(std::string_view cp437) {
    const internal::Charset& cs = internal::terminalCharset();
    if (cs.utf8) return toUtf8(cp437);
    std::string out;
    bool lineDrawing = false;
    internal::appendText(out, cs, cp437, false, lineDrawing);
    internal::lineDrawingOff(out, cs, lineDrawing);
    return out;
}

// The console's text: for its terminal in the locale's character set, and
// UTF-8 where it is redirected.
std::string encoded(std::string_view cp437) { return con.terminal ? forTerminal(cp437) : toUtf8(cp437); }

// Continued after a stop while the terminal shows lines (not the screen):
// the shell has written its own lines since, so the last line, a prompt and
// what was typed after it, is written again on the line the cursor is on,
// as a shell's line editor does.
void showLineAgain() {
    if (con.lineText.empty()) return;
    std::string line = "\r";
    line += encoded(con.lineText);
    writeAll(con.out, line);
}

// Before a wait for input: the screen shown where the kit owns it (all of it
// again after a stop), else, after a stop, the last line. The flag of a
// continue is taken once: SIGCONT may come in between (it is held only
// during a wait), and a second look would take its flag and draw nothing.
void show() {
    const bool owned = internal::surfaceOwned();
    const bool continued = cleanupContinued();
    if (continued && !owned) showLineAgain();
    internal::surfaceShow(continued && owned);
}

enum class Waited { Bytes, TimedOut, Signal, End };

// How a wait for bytes may end besides bytes coming: after timeoutMs
// (negative: never), at a signal when `signals`, and at once when a resize
// came after the count `resizes` (negative: not looked at).
// One wait for `fd` to become readable, with the signal mask `mask` in force
// only during the wait: ppoll where the system has it, else pselect (macOS),
// which does the same for one descriptor.
int waitReadable(int fd, const timespec* limit, const sigset_t* mask) {
#if defined(__APPLE__)
    fd_set readable;
    FD_ZERO(&readable);
    FD_SET(fd, &readable);
    return ::pselect(fd + 1, &readable, nullptr, nullptr, limit, mask);
#else
    pollfd p{fd, POLLIN, 0};
    return ::ppoll(&p, 1, limit, mask);
#endif
}

struct Wait {
    int timeoutMs = -1;
    bool signals = false;
    int resizes = -1;
};

// Waits until the terminal has bytes to read (or reports an error): Bytes,
// or TimedOut, or Signal where w lets a signal end the wait. SIGCONT and
// SIGWINCH are held while the screen is shown and let through only during
// the wait, so that one arriving just before it still wakes it up to draw
// again (or ends it).
Waited waitForBytes(const Wait& w) {
    sigset_t held, old;
    sigemptyset(&held);
    sigaddset(&held, SIGCONT);
    sigaddset(&held, SIGWINCH);
    sigprocmask(SIG_BLOCK, &held, &old);
    timespec limit{w.timeoutMs / 1000, (w.timeoutMs % 1000) * 1000000L};
    Waited result = Waited::Bytes;
    for (;;) {
        if (w.resizes >= 0 && internal::resizeCount() != w.resizes) {
            result = Waited::Signal;
            break;
        }
        if (w.timeoutMs < 0 || w.signals) show();
        int r = waitReadable(con.in, w.timeoutMs < 0 ? nullptr : &limit, &old);
        if (r == 0) result = Waited::TimedOut;
        if (r >= 0 || errno != EINTR) break;
        if (w.signals) {
            result = Waited::Signal;
            break;
        }
    }
    sigprocmask(SIG_SETMASK, &old, nullptr);
    return result;
}

// Reads more bytes into pending, waiting as w says on the terminal; a
// redirected stream waits only for a caller's own time limit (streamLimit),
// else it reads as long as it takes. A read that fails (EIO from a terminal
// whose other end is gone, a failing disk under redirected input) is not
// the end of input, and neither is a read of nothing from a terminal in raw
// mode, which only a hang-up gives: the program ends as at a hang-up,
// through the exit steps, with exit code 129 (128 + SIGHUP).
Waited readBytes(const Wait& w, bool streamLimit) {
    if (con.endOfInput) return Waited::End;
    console::settle();
    if (con.source == Source::Script) {  // a test's bytes were all there at once
        con.endOfInput = true;
        return Waited::End;
    }
    if (con.source == Source::Terminal || (streamLimit && w.timeoutMs >= 0)) {
        Waited waited = waitForBytes(w);
        if (waited != Waited::Bytes) return waited;
    }
    char buf[kBlock];
    for (;;) {
        ssize_t n = ::read(con.in, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {  // input left non-blocking by another program
            pollfd p{con.in, POLLIN, 0};
            ::poll(&p, 1, -1);
            continue;
        }
        if (n < 0 || (n == 0 && con.raw)) halt(128 + SIGHUP);
        if (n == 0) {
            con.endOfInput = true;
            return Waited::End;
        }
        con.pending.append(buf, static_cast<std::size_t>(n));
        return Waited::Bytes;
    }
}

}  // namespace

namespace console {

void settle() {
    if (con.taken == 0) return;
    con.pending.erase(0, con.taken);
    con.taken = 0;
}

// Reads more bytes into pending; waits at most timeoutMs (-1: until some
// come). False when nothing came (time out or end of input). While it waits
// on the terminal, a stop and continue or a resize redraws the screen; see
// readBytes for a read that fails.
bool readMore(int timeoutMs) { return readBytes(Wait{timeoutMs}, false) == Waited::Bytes; }

// The end of input: Ctrl-Break once, then the end of the program.
std::uint16_t atEnd() {
    if (!con.breakGiven) {
        con.breakGiven = true;
        return 0x0003;
    }
    halt(0);
}

void beforeRead() {
    internal::requireStartThread("a console read");
    open();
    enterRaw();
    internal::flushTextFiles();
    show();
}

// Drops the LF of a CR LF whose CR ended a line; false when it looked at
// a byte, so the caller looks again.
bool lineEndDone() {
    if (!con.afterCr || con.pending.empty()) return true;
    char next = con.pending.front();
    if (next == '\n' || (next == '\r' && con.afterPastedCr && con.pasting)) con.pending.erase(0, 1);
    con.afterCr = con.afterPastedCr = false;
    return false;
}

// The next input as `w` asks: a key; a mouse report, given only to a caller
// that asks for them and dropped otherwise; nothing when the time limit
// passed or a signal ended the wait; the end of input, told or given as the
// classic reads give it (atEnd). The clock is read only when a wait is due.
internal::InputGot nextInput(const internal::InputWait& w) {
    using Kind = internal::InputGot::Kind;
    beforeRead();
    settle();
    internal::Deadline deadline(w.timeoutMs);
    for (;;) {
        if (!lineEndDone()) continue;
        auto* bytes = reinterpret_cast<const std::uint8_t*>(con.pending.data());
        KeyDecode d = decodeKey({bytes, con.pending.size()}, true);
        if (d.status == KeyDecode::Status::NeedMore) {
            if (readMore(kEscWaitMs)) continue;
            d = decodeKey({bytes, con.pending.size()}, false);
        }
        if (w.text && d.status == KeyDecode::Status::Key && !con.pasting) {
            internal::TypedKey typed = internal::typedKey({con.pending.data(), con.pending.size()}, d);
            con.pending.erase(0, typed.consumed);
            con.keyPasted = false;
            return {Kind::Key, typed.code, {}, std::move(typed.text)};
        }
        if (w.pastes && con.pasting && d.status == KeyDecode::Status::Key) {
            internal::addPasted(con.pasteText, con.pasteAfterCr, {con.pending.data(), d.consumed}, d.code);
            con.pending.erase(0, d.consumed);
            continue;
        }
        if (d.consumed) con.pending.erase(0, d.consumed);
        if (d.status == KeyDecode::Status::PasteStart || d.status == KeyDecode::Status::PasteEnd) {
            con.pasting = d.status == KeyDecode::Status::PasteStart;
            if (!w.pastes) continue;
            con.pasteAfterCr = false;
            if (con.pasting || con.pasteText.empty()) continue;
            std::string text;
            text.swap(con.pasteText);
            return {Kind::Paste, 0, {}, std::move(text)};
        }
        if (d.status == KeyDecode::Status::Key) {
            con.keyPasted = con.pasting;
            return {Kind::Key, d.code, {}, {}};
        }
        if (d.status == KeyDecode::Status::Mouse && w.mouse && !(w.pastes && con.pasting))
            return {Kind::Mouse, 0, d.mouse, {}};
        if (d.status != KeyDecode::Status::NeedMore && d.consumed) continue;
        bool limited = w.timeoutMs >= 0;
        Waited waited = readBytes(Wait{deadline.left(), w.signals || limited, w.signals ? w.resizes : -1}, limited);
        if (waited == Waited::Bytes) continue;
        if (waited == Waited::TimedOut) return {Kind::None, 0, {}, {}};
        if (waited == Waited::Signal) {
            if (w.signals) return {Kind::Signal, 0, {}, {}};
            show();   // a limited wait goes on after a stop or a resize, drawn again
            continue;
        }
        if (w.end) return {Kind::End, 0, {}, {}};
        return {Kind::Key, atEnd(), {}, {}};
    }
}

// The next key; a mouse report is given (true, in *mouse) only to a caller
// that asks for them, and dropped otherwise.
std::uint16_t nextKey(MouseReport* mouse, bool* isMouse) {
    internal::InputWait w;
    w.mouse = mouse != nullptr;
    internal::InputGot got = nextInput(w);
    if (got.kind == internal::InputGot::Kind::Mouse) *isMouse = true, *mouse = got.mouse;
    return got.key;
}

void enterPasteMode() {
    if (con.pasteMode || con.source != Source::Terminal || !con.raw) return;
    internal::SignalsHeld held;   // the way back recorded first, then the mode entered
    con.pasteMode = true;
    if (con.keyModes < 0) con.keyModes = cleanupTerminalBytes(con.out, keyModesOff(), keyModesOn());
    else cleanupSetTerminalBytes(con.keyModes, keyModesOff(), keyModesOn());
    writeAll(con.out, kPasteOn);
}

[[noreturn]] void breakOff() {
    conWriteLn("^C");
    halt(130);
}

}  // namespace console

using console::nextKey;
using console::breakOff;
using console::beforeRead;

// ---- Output ----

void internal::consoleMarkLineStart() {
    setLineOpen(false);
    con.lineText.clear();
}

void internal::consoleNoteHandle1(bool atLineStart) {
    if (!con.terminal || !con.sharesHandle1) return;
    setLineOpen(!atLineStart);
    if (atLineStart) con.lineText.clear();
}


void conWrite(std::string_view cp437) {
    if (internal::surfaceOwned()) {
        internal::surfaceWrite(cp437);
        return;
    }
    open();
    internal::flushTextFiles();  // what the program wrote before comes first
    std::string bytes = encoded(cp437);
    if (con.terminal) noteLineText(cp437);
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
    if (conReadKeyWord() == 0x2E03 && !con.ctrlCIsKey) breakOff();
}

// ---- For the event reads and the editing line (private/console_input.h) ----

internal::InputGot internal::consoleInput(const InputWait& wait) {
    con.extended = -1;
    return console::nextInput(wait);
}

bool internal::consoleKeyWaiting(bool pastes) {
    if (con.extended >= 0) return true;
    beforeRead();
    console::settle();
    for (;;) {
        if (!console::lineEndDone()) continue;
        if (pastes && con.pasting) return true;   // a paste begun: a read takes the rest of it
        auto* bytes = reinterpret_cast<const std::uint8_t*>(con.pending.data());
        KeyDecode d = decodeKey({bytes, con.pending.size()}, true);
        if (pastes && d.status == KeyDecode::Status::PasteStart) return true;
        bool marker = d.status == KeyDecode::Status::PasteStart || d.status == KeyDecode::Status::PasteEnd;
        if (d.status != KeyDecode::Status::Ignored && !marker) return true;   // a key, a report, or the start of one
        if (marker) con.pasting = d.status == KeyDecode::Status::PasteStart;
        if (d.consumed) {
            con.pending.erase(0, d.consumed);   // no key: dropped (or a paste's marker taken) as a read does
            continue;
        }
        Waited waited = readBytes(Wait{0}, true);
        if (waited == Waited::TimedOut) return false;
        if (waited == Waited::End) return true;   // a read now gives Ctrl-Break at once
    }
}

void internal::consoleLineEnded(std::uint8_t c) {
    con.afterCr = c == 13;
    con.afterPastedCr = c == 13 && con.keyPasted;
}

bool internal::consoleCtrlCIsKey() { return con.ctrlCIsKey; }

void internal::consoleSetCtrlCIsKey(bool on) {
    con.ctrlCIsKey = on;
    if (!on) return;
    open();
    enterRaw();   // from now on a Ctrl-C typed between reads waits as a key too
}

// ---- The device ----

std::string internal::terminalText(std::string_view cp437) { return forTerminal(cp437); }

int internal::consoleOutput() {
    open();
    return con.out;
}

bool isConsole(int handle) { return ::isatty(handle) == 1; }

bool conIsTerminal() {
    open();
    return con.terminal;
}

bool internal::conSize(int& columns, int& rows) {
    open();
    winsize ws{};
    if (!con.terminal || ioctl(con.out, TIOCGWINSZ, &ws) != 0 || ws.ws_col == 0 || ws.ws_row == 0) return false;
    columns = ws.ws_col;
    rows = ws.ws_row;
    return true;
}

void internal::conWriteRaw(std::string_view bytes) {
    open();
    writeAll(con.out, bytes);
}

bool conOutputLost() {
    bool lost = con.lost;
    con.lost = false;
    return lost;
}

// ---- Test hooks (private/testing.h) ----

namespace {

// The input starts afresh from `source`: nothing pending, not at its end.
void freshInput(Source source) {
    open();
    con.source = source;
    con.pending.clear();
    con.taken = 0;
    con.endOfInput = false;
    con.breakGiven = false;
    con.extended = -1;
    con.afterCr = con.afterPastedCr = con.pasting = false;
    con.pasteText.clear();
    con.pasteAfterCr = false;
}

}  // namespace

void testing::conScriptKeys(std::string_view bytes) {
    freshInput(Source::Script);
    con.pending.assign(bytes);
}

void testing::conUseRedirectedInput(int fd) {
    freshInput(Source::Stream);
    con.in = fd;
}

void testing::conUseTerminal(int fd) {
    if (con.ready) return;
    adopt(fd, true);
}

}  // namespace pf
