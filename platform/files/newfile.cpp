// Files the program makes: created new, never opened through a link at their
// name, registered for removal on every way out, and removed only while their
// name still leads to them. A file that is to replace a name is written
// nameless where the file system allows it, so that not even SIGKILL or a
// power cut can leave it behind, and takes a name only when it is complete.
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#if defined(__linux__)
#include <sys/random.h>
#endif
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <cstdio>
#include <ctime>

#include <textmodes/platform/private/links.h>
#include <textmodes/platform/private/testing.h>
#include <textmodes/platform/runtime/cleanup.h>

namespace pf::internal {
namespace {

bool flushCopies = true;

// Every signal waits while a name and its removal slot change together.
class AllSignalsHeld {
public:
    AllSignalsHeld() {
        sigset_t all;
        sigfillset(&all);
        ::sigprocmask(SIG_BLOCK, &all, &old_);
    }
    ~AllSignalsHeld() { ::sigprocmask(SIG_SETMASK, &old_, nullptr); }
    AllSignalsHeld(const AllSignalsHeld&) = delete;
    AllSignalsHeld& operator=(const AllSignalsHeld&) = delete;

private:
    sigset_t old_;
};

// Notes which file `fd` is, so that its name is removed only while it leads there.
void identify(int fd, MadeAt made) {
    struct stat st;
    if (::fstat(fd, &st) == 0) {
        made.device = static_cast<std::uint64_t>(st.st_dev);
        made.inode = static_cast<std::uint64_t>(st.st_ino);
    }
}

// Runs `make` with signals held and registers the removal of what it made at `path`.
template <class Make>
int madeAndRemoved(const char* path, MadeAt made, Make make) {
    AllSignalsHeld held;
    int fd = make();
    made.slot = -1;
    if (fd >= 0) {
        int err = errno;
        identify(fd, made);
        made.slot = cleanupRemoveMadeFile(path, fd);
        errno = err;
    }
    return fd;
}

// The folder part of `name` with its slash ("" for a name in the current folder).
std::string folderPrefix(const std::string& name) {
    auto slash = name.find_last_of('/');
    return slash == std::string::npos ? std::string() : name.substr(0, slash + 1);
}

// Six letters and digits no other run is likely to pick at the same moment.
std::string randomSuffix() {
    static const char digits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    unsigned char bytes[6];
#if defined(__linux__)
    const bool got = ::getrandom(bytes, sizeof bytes, GRND_NONBLOCK) == static_cast<ssize_t>(sizeof bytes);
#else
    ::arc4random_buf(bytes, sizeof bytes);  // the BSDs and macOS
    const bool got = true;
#endif
    if (!got) {
        timespec now{};
        ::clock_gettime(CLOCK_MONOTONIC, &now);
        unsigned long long mix = static_cast<unsigned long long>(now.tv_nsec) * 2654435761u ^
                                 static_cast<unsigned long long>(::getpid()) << 20;
        for (unsigned char& b : bytes) {
            b = static_cast<unsigned char>(mix);
            mix = mix >> 8 | mix << 56;
        }
    }
    std::string s;
    for (unsigned char b : bytes) s += digits[b % (sizeof digits - 1)];
    return s;
}

// ---- Private names ----
//
// A private name beside a file is ".textmodes-P-S-XXXXXX": P the maker's
// process ID, S its start time (clock ticks since the system started, from
// /proc; 0 without it), XXXXXX six random letters and digits. Only these
// routines make such names, so a name of that form whose maker has ended is
// one a SIGKILL (or a power cut) left behind: the next replacement in the
// folder, by any program of the library, removes it.

constexpr char kPrivatePrefix[] = ".textmodes-";

// This process's start time, as /proc/PID/stat's field 22 tells it; 0 when
// it cannot be read.
unsigned long long startTimeOf(long pid) {
    char path[48];
    std::snprintf(path, sizeof path, "/proc/%ld/stat", pid);
    int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return 0;
    char text[1024];
    ssize_t n = ::read(fd, text, sizeof text - 1);
    ::close(fd);
    if (n <= 0) return 0;
    text[n] = '\0';
    const char* at = std::strrchr(text, ')');  // the name may hold spaces and parentheses
    if (at == nullptr) return 0;
    for (int field = 2; field < 22 && at != nullptr; ++field) at = std::strchr(at + 1, ' ');
    return at == nullptr ? 0 : std::strtoull(at + 1, nullptr, 10);
}

// The stem of this process's private names: ".textmodes-P-S-" (made again
// in a child of a fork, whose ID is another).
std::string privateStem() {
    static long madeFor = 0;
    static char stem[64];
    const long pid = static_cast<long>(::getpid());
    if (madeFor != pid) {
        std::snprintf(stem, sizeof stem, "%s%ld-%llu-", kPrivatePrefix, pid, startTimeOf(pid));
        madeFor = pid;
    }
    return stem;
}

// The maker of a private name (its process ID and start time), or false
// when `name` is not of the form only this file makes.
bool privateMaker(const char* name, long& pid, unsigned long long& start) {
    if (std::strncmp(name, kPrivatePrefix, sizeof kPrivatePrefix - 1) != 0) return false;
    const char* at = name + sizeof kPrivatePrefix - 1;
    char* end = nullptr;
    if (*at < '1' || *at > '9') return false;
    pid = std::strtol(at, &end, 10);
    if (*end != '-' || end[1] < '0' || end[1] > '9') return false;
    start = std::strtoull(end + 1, &end, 10);
    if (*end != '-') return false;
    int letters = 0;
    for (const char* c = end + 1; *c != '\0'; ++c, ++letters)
        if (!std::isalnum(static_cast<unsigned char>(*c))) return false;
    return letters == 6;
}

// Whether the process that made a private name has ended: no process has its
// ID, or the one that has it started at another time (the ID taken again).
bool makerEnded(long pid, unsigned long long start) {
    if (::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH) return true;
    const unsigned long long now = startTimeOf(pid);
    return start != 0 && now != 0 && now != start;
}

// Removes from `folder` the private names whose makers have ended: plain
// files of this user only, never a name of another form.
void sweepStaleNames(const std::string& folder) {
    DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
    if (dir == nullptr) return;
    const int at = ::dirfd(dir);
    while (const dirent* e = ::readdir(dir)) {
        long pid = 0;
        unsigned long long start = 0;
        if (!privateMaker(e->d_name, pid, start) || !makerEnded(pid, start)) continue;
        struct stat st;
        if (::fstatat(at, e->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid())
            continue;
        ::unlinkat(at, e->d_name, 0);
    }
    ::closedir(dir);
}

// A private name beside `name`: its folder, this process's stem, six random characters.
std::string privateName(const std::string& name) { return folderPrefix(name) + privateStem() + randomSuffix(); }

// Links the nameless file `fd` at `path`: through /proc/self/fd, or, where
// /proc is missing, by the descriptor itself (which needs the privilege to do
// so). Fails with EEXIST when something stands at `path`.
bool linkAt(int fd, const std::string& path) {
    char proc[40];
    std::snprintf(proc, sizeof proc, "/proc/self/fd/%d", fd);
    if (::linkat(AT_FDCWD, proc, AT_FDCWD, path.c_str(), AT_SYMLINK_FOLLOW) == 0) return true;
#if defined(AT_EMPTY_PATH)
    return errno == ENOENT && ::linkat(fd, "", AT_FDCWD, path.c_str(), AT_EMPTY_PATH) == 0;
#else
    return false;
#endif
}

// Gives the nameless file `fd` a private name beside `name`, registered for removal.
bool linkBeside(int fd, const std::string& name, std::string& tempName, MadeAt made) {
    for (int tries = 0; tries < 100; ++tries) {
        tempName = privateName(name);
        if (linkAt(fd, tempName)) {
            made.slot = cleanupRemoveMadeFile(tempName, fd);
            return true;
        }
        if (errno != EEXIST) break;
    }
    tempName.clear();
    return false;
}

// Renames `from` to `to` only where nothing stands at `to` (EEXIST then):
// renameat2 on Linux, renamex_np on macOS, and elsewhere a second name made
// with link, which fails the same way, then the first one removed.
int renameNoReplace(const char* from, const char* to) {
#if defined(__linux__)
    return ::renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE);
#elif defined(__APPLE__)
    return ::renamex_np(from, to, RENAME_EXCL);
#else
    if (::link(from, to) != 0) return -1;
    return ::unlink(from);
#endif
}

// Whether `path` itself is the file `made` (device and inode).
bool isMade(const char* path, MadeAt made) {
    struct stat st;
    return ::lstat(path, &st) == 0 && static_cast<std::uint64_t>(st.st_dev) == made.device &&
           static_cast<std::uint64_t>(st.st_ino) == made.inode;
}

}  // namespace

int createNew(const char* path, int access, MadeAt made) {
    return madeAndRemoved(path, made, [&] { return ::open(path, access | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600); });
}

int createBeside(const std::string& name, std::string& tempName, MadeAt made) {
    tempName.clear();
    made.slot = -1;
    const std::string folder = folderPrefix(name);
    sweepStaleNames(folder);
#if defined(O_TMPFILE)
    int fd = ::open(folder.empty() ? "." : folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
#else
    int fd = -1;  // a system without nameless files
    errno = EOPNOTSUPP;
#endif
    if (fd >= 0) {
        identify(fd, made);
        return fd;
    }
    // A file system without nameless files: a named private file instead.
    if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) return -1;
    tempName = folder + privateStem() + "XXXXXX";
    // mkostemp makes the file 0600 with O_EXCL: never through a link.
    fd = madeAndRemoved(tempName.c_str(), made, [&] { return ::mkostemp(tempName.data(), O_CLOEXEC); });
    if (fd < 0) tempName.clear();
    return fd;
}

int openOrCreate(const char* path, bool followLink, MadeAt made) {
    int fd = madeAndRemoved(path, made, [&] { return ::open(path, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666); });
    if (fd >= 0 || errno != EEXIST) return fd;
    made.device = made.inode = 0;  // the user's own file, opened as it stands
    fd = ::open(path, O_WRONLY | O_CLOEXEC | (followLink ? 0 : O_NOFOLLOW));
    if (fd < 0) {
        if (refusedAsLink(errno) && !followLink) errno = EACCES;  // a link at the name is refused, never followed
        return -1;
    }
    // A plain file that no one may write is read-only for every user, root included.
    struct stat st;
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && (st.st_mode & 0222) == 0) {
        ::close(fd);
        errno = EACCES;
        return -1;
    }
    return fd;
}

bool giveName(int fd, std::string& tempName, const std::string& name, MadeAt made, bool keepRemoval) {
    AllSignalsHeld held;
    int old = made.slot;
    if (tempName.empty()) {
        // Where nothing stands at the name, the nameless file is linked there
        // at once, and no moment has a second name to leave behind.
        if (linkAt(fd, name)) {
            made.slot = keepRemoval ? cleanupRemoveMadeFile(name, fd) : -1;
            return true;
        }
        if (errno != EEXIST || !linkBeside(fd, name, tempName, made)) return false;
        old = made.slot;
    }
    if (::rename(tempName.c_str(), name.c_str()) != 0) return false;
    tempName.clear();
    made.slot = keepRemoval ? cleanupRemoveMadeFile(name, fd) : -1;
    cleanupForget(old);
    return true;
}

bool removeMade(const char* path, MadeAt made) {
    AllSignalsHeld held;
    const bool known = made.device != 0 || made.inode != 0;
    if (!known) {
        if (::unlink(path) != 0) return false;
    } else if (isMade(path, made)) {
        // Taken aside under a private name of its own and checked again
        // there, so that what is removed is the very file that was checked,
        // even if another program put its own at the name in between; that
        // one goes back where it was (or, should yet another have taken the
        // name meanwhile, stays aside rather than take that one's place).
        // Where the file system cannot rename without replacing, the name is
        // removed as it was checked.
        const std::string name(path);
        std::string aside;
        int taken = -1;
        for (int tries = 0; taken != 0 && tries < 100; ++tries) {
            aside = privateName(name);
            taken = renameNoReplace(path, aside.c_str());
            if (taken != 0 && errno != EEXIST) break;
        }
        if (taken == 0 && !isMade(aside.c_str(), made)) {
            renameNoReplace(aside.c_str(), path);
        } else if (taken == 0 ? ::unlink(aside.c_str()) != 0
                              : errno != ENOENT && ::unlink(path) != 0 && errno != ENOENT) {
            return false;
        }
    }
    // Otherwise the name leads elsewhere now, or nowhere: the file made there
    // is gone already, and whatever stands there is not the program's to remove.
    cleanupForget(made.slot);
    made.slot = -1;
    return true;
}

bool flushFolderOf(const std::string& name) {
    const std::string folder = folderPrefix(name);
    int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    int flushed = ::fsync(fd);
    int err = errno;
    ::close(fd);
    errno = err;
    return flushed == 0;
}

bool copiesFlushed() { return flushCopies; }

}  // namespace pf::internal

void pf::testing::setCopiesFlushed(bool on) { pf::internal::flushCopies = on; }
