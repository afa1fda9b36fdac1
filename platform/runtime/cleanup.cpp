#include <textmodes/platform/runtime/cleanup.h>

#include <signal.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include <textmodes/platform/private/links.h>

namespace pf {
namespace {

enum class Kind : unsigned char { Free, Remove, Mode, Bytes, Modes };

struct Action {
    Kind kind = Kind::Free;
    unsigned long made = 0;  // the registration's number: the ways out run the newest first
    int fd = -1;
    unsigned mode = 0;
    bool identified = false;  // Remove: only while the path leads to the file below
    dev_t device = 0;
    ino_t inode = 0;
    int giveBackLength = 0;
    int resumeLength = 0;
    char path[kCleanupPathMax] = {};
    char giveBack[kCleanupBytesMax] = {};
    char resume[kCleanupBytesMax] = {};
    termios saved{};
    termios active{};
};

Action table[kCleanupSlots];
unsigned long registrations = 0;
volatile sig_atomic_t continued = 0;

using internal::SignalsHeld;

void writeAll(int fd, const char* bytes, int length) {
    while (length > 0) {
        ssize_t n = ::write(fd, bytes, static_cast<std::size_t>(length));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        bytes += n;
        length -= static_cast<int>(n);
    }
}

[[noreturn]] void tableFull() {
    static const char message[] = "textmodes: the table of exit actions is full (at most 32 files, modes and terminals)\n";
    writeAll(2, message, sizeof message - 1);
    std::abort();
}

CleanupSlot take(Kind kind) {
    for (int i = 0; i < kCleanupSlots; ++i) {
        if (table[i].kind == Kind::Free) {
            table[i] = Action{};
            table[i].kind = kind;
            table[i].made = ++registrations;
            return i;
        }
    }
    tableFull();
}

bool copyPath(char (&to)[kCleanupPathMax], std::string_view path) {
    if (path.empty() || path.size() >= sizeof to || path.find('\0') != std::string_view::npos) return false;
    std::memcpy(to, path.data(), path.size());
    to[path.size()] = '\0';
    return true;
}

int copyBytes(char (&to)[kCleanupBytesMax], std::string_view bytes) {
    std::size_t n = bytes.size() < sizeof to ? bytes.size() : sizeof to;
    std::memcpy(to, bytes.data(), n);
    return static_cast<int>(n);
}

// Async-signal-safe: only system calls on the record's own bytes.
void carryOut(Action& a) {
    switch (a.kind) {
    case Kind::Remove: {
        struct stat st;
        if (!a.identified || (::lstat(a.path, &st) == 0 && st.st_dev == a.device && st.st_ino == a.inode))
            ::unlink(a.path);
        break;
    }
    case Kind::Mode: ::chmod(a.path, static_cast<mode_t>(a.mode)); break;
    case Kind::Bytes: writeAll(a.fd, a.giveBack, a.giveBackLength); break;
    case Kind::Modes: ::tcsetattr(a.fd, TCSANOW, &a.saved); break;
    case Kind::Free: break;
    }
}

// The records in use, oldest first, into `slots`; their count. A slot taken
// again after it was freed holds the newest record, whatever its place in the
// table. Async-signal-safe.
int byAge(CleanupSlot (&slots)[kCleanupSlots]) {
    int n = 0;
    for (int i = 0; i < kCleanupSlots; ++i) {
        if (table[i].kind == Kind::Free) continue;
        int j = n++;
        for (; j > 0 && table[slots[j - 1]].made > table[i].made; --j) slots[j] = slots[j - 1];
        slots[j] = i;
    }
    return n;
}

bool valid(CleanupSlot slot) { return slot >= 0 && slot < kCleanupSlots && table[slot].kind != Kind::Free; }

}  // namespace

CleanupSlot cleanupRemoveFile(std::string_view path) {
    SignalsHeld held;
    CleanupSlot slot = take(Kind::Remove);
    if (!copyPath(table[slot].path, path)) {
        table[slot].kind = Kind::Free;
        return -1;
    }
    return slot;
}

CleanupSlot cleanupRemoveMadeFile(std::string_view path, int fd) {
    struct stat st;
    if (::fstat(fd, &st) != 0) return cleanupRemoveFile(path);
    SignalsHeld held;
    CleanupSlot slot = cleanupRemoveFile(path);
    if (slot >= 0) {
        table[slot].identified = true;
        table[slot].device = st.st_dev;
        table[slot].inode = st.st_ino;
    }
    return slot;
}

CleanupSlot cleanupRestoreMode(std::string_view path, unsigned mode) {
    SignalsHeld held;
    CleanupSlot slot = take(Kind::Mode);
    if (!copyPath(table[slot].path, path)) {
        table[slot].kind = Kind::Free;
        return -1;
    }
    table[slot].mode = mode;
    return slot;
}

CleanupSlot cleanupTerminalBytes(int fd, std::string_view giveBack, std::string_view resume) {
    SignalsHeld held;
    CleanupSlot slot = take(Kind::Bytes);
    table[slot].fd = fd;
    table[slot].giveBackLength = copyBytes(table[slot].giveBack, giveBack);
    table[slot].resumeLength = copyBytes(table[slot].resume, resume);
    return slot;
}

void cleanupSetTerminalBytes(CleanupSlot slot, std::string_view giveBack, std::string_view resume) {
    SignalsHeld held;
    if (!valid(slot) || table[slot].kind != Kind::Bytes) return;
    table[slot].giveBackLength = copyBytes(table[slot].giveBack, giveBack);
    table[slot].resumeLength = copyBytes(table[slot].resume, resume);
}

CleanupSlot cleanupTerminalModes(int fd, const termios& saved, const termios& active) {
    SignalsHeld held;
    CleanupSlot slot = take(Kind::Modes);
    table[slot].fd = fd;
    table[slot].saved = saved;
    table[slot].active = active;
    return slot;
}

void cleanupForget(CleanupSlot slot) {
    // No slot (-1) is the common case of a file that needed none: it costs no
    // change of the signal mask.
    if (slot < 0 || slot >= kCleanupSlots) return;
    SignalsHeld held;
    if (valid(slot)) table[slot].kind = Kind::Free;
}

void cleanupRunNow(CleanupSlot slot) {
    SignalsHeld held;
    if (!valid(slot)) return;
    carryOut(table[slot]);
    table[slot].kind = Kind::Free;
}

bool cleanupContinued() {
    bool was = continued != 0;
    continued = 0;
    return was;
}

// Every way out: all actions, newest first. Async-signal-safe.
void internal::cleanupRunAll() {
    CleanupSlot slots[kCleanupSlots];
    for (int k = byAge(slots) - 1; k >= 0; --k) {
        carryOut(table[slots[k]]);
        table[slots[k]].kind = Kind::Free;
    }
}

// A stop: the terminals given back, newest first, the records kept. Async-signal-safe.
void internal::cleanupStop() {
    CleanupSlot slots[kCleanupSlots];
    for (int k = byAge(slots) - 1; k >= 0; --k) {
        Action& a = table[slots[k]];
        if (a.kind == Kind::Bytes || a.kind == Kind::Modes) carryOut(a);
    }
}

// Continued after a stop: the terminals taken over again, oldest first. Async-signal-safe.
void internal::cleanupResume() {
    CleanupSlot slots[kCleanupSlots];
    const int n = byAge(slots);
    for (int k = 0; k < n; ++k) {
        Action& a = table[slots[k]];
        if (a.kind == Kind::Modes) ::tcsetattr(a.fd, TCSANOW, &a.active);
        if (a.kind == Kind::Bytes) writeAll(a.fd, a.resume, a.resumeLength);
    }
    continued = 1;
}

// Signals held: every signal but the two that stop a program in the
// background at its terminal (SIGTTIN, SIGTTOU), so that a program not in
// the foreground still stops before it changes the terminal's modes.
internal::SignalsHeld::SignalsHeld() {
    sigset_t held;
    sigfillset(&held);
    sigdelset(&held, SIGTTIN);
    sigdelset(&held, SIGTTOU);
    ::sigprocmask(SIG_BLOCK, &held, &old_);
}

internal::SignalsHeld::~SignalsHeld() { ::sigprocmask(SIG_SETMASK, &old_, nullptr); }

CleanupSlot internal::enterTerminalModes(int fd, const termios& saved, const termios& active) {
    SignalsHeld held;
    CleanupSlot slot = cleanupTerminalModes(fd, saved, active);
    if (::tcsetattr(fd, TCSANOW, &active) == 0) return slot;
    cleanupForget(slot);
    return -1;
}

}  // namespace pf
