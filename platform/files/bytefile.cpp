/*
 * Opens, reads, writes, stamps and removes byte files through POSIX descriptors kept in a ByteFile
 * record. Assign gives the record its name, an opening call fills in the descriptor, and Close
 * gives it back. Calls that can raise an I/O error first check for one still pending, and then
 * leave the file alone. Rewrite empties the named file in place, while RewriteReplacing normally
 * fills a private file beside it; that file gets the name only in Close or Complete, so a failure
 * before then leaves the old contents under the name.
 */
#include <textmodes/platform/files/bytefile.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>
#include <map>

#include <textmodes/platform/files/ioresult.h>
#include <textmodes/platform/private/links.h>
#include <textmodes/platform/runtime/cleanup.h>

namespace pf {
namespace {

// Write bits this program removed when it set read-only, by file name.
std::map<std::string, mode_t>& removedWriteBits() {
    // Lives as long as the process, so a later run knows nothing of the bits taken away in this
    // one.
    static std::map<std::string, mode_t> bits;
    return bits;
}

// The pending error is looked at first, so that a call on a closed file does not raise 103 over an
// error that came before it.
bool checkOpen(ByteFile& f, CallSite where) {
    if (ioPending()) return false;
    if (f.fd < 0) {
        ioFail(103, where);
        return false;
    }
    return true;
}

// False (errno set) when the file system refuses the stamp.
bool applyStamp(ByteFile& f) {
    // Unpacks the stamp as local time: 0x00216DAF gives year 0 (tm_year 80, so 1980), month 1
    // (tm_mon 0), day 1, 13:45 and 15 two-second steps, so 13:45:30. With tm_isdst at -1, mktime
    // itself works out whether summer time held on that day.
    std::uint32_t s = f.stamp;
    std::tm t{};
    t.tm_year = static_cast<int>((s >> 25) & 0x7F) + 80;
    t.tm_mon = static_cast<int>((s >> 21) & 0x0F) - 1;
    t.tm_mday = static_cast<int>((s >> 16) & 0x1F);
    t.tm_hour = static_cast<int>((s >> 11) & 0x1F);
    t.tm_min = static_cast<int>((s >> 5) & 0x3F);
    t.tm_sec = static_cast<int>(s & 0x1F) * 2;
    t.tm_isdst = -1;
    timespec times[2];
    times[0].tv_sec = times[1].tv_sec = std::mktime(&t);
    times[0].tv_nsec = times[1].tv_nsec = 0;
    return ::futimens(f.fd, times) == 0;
}

// A file the record still has open is closed first, so opening again does not leak a descriptor.
// On failure fd stays -1, which checkOpen reads as not open.
void openAs(ByteFile& f, int flags, bool forWrite, CallSite where) {
    if (ioPending()) return;
    if (f.fd >= 0) {
        ::close(f.fd);
        f.fd = -1;
    }
    f.fd = ::open(f.name.c_str(), flags | O_CLOEXEC, 0666);
    if (f.fd < 0) {
        if (internal::refusedAsLink(errno) && (flags & O_NOFOLLOW)) ioFail(5, where);  // a link in the way
        else ioFailOpen(errno, f.name.c_str(), forWrite, where);
        return;
    }
    struct stat st;
    f.openMode = fstat(f.fd, &st) == 0 ? static_cast<unsigned>(st.st_mode) : 0;
    // Opening a directory for reading succeeds on POSIX systems, so it has to be turned away here,
    // after the open.
    if (S_ISDIR(f.openMode)) {
        ::close(f.fd);
        f.fd = -1;
        ioFail(5, where);
        return;
    }
    f.writable = forWrite;
    f.stampPending = false;
}

internal::MadeAt madeAt(ByteFile& f) { return {f.cleanupSlot, f.madeDevice, f.madeInode}; }

// Hidden comes from the last part of the path alone: "a/.rc" with mode 0444 gives read-only,
// hidden and archive, while ".d/rc" with mode 0644 gives just archive. One write bit, whoever it
// is for, is enough to make the file not read-only.
std::uint8_t attributesOf(mode_t mode, const std::string& name) {
    std::uint8_t attr = 0;
    if ((mode & 0222) == 0) attr |= faReadOnly;
    auto slash = name.find_last_of('/');
    std::string_view base = slash == std::string::npos ? std::string_view(name) : std::string_view(name).substr(slash + 1);
    if (!base.empty() && base[0] == '.' && base != "." && base != "..") attr |= faHidden;
    if (S_ISDIR(mode)) attr |= faDirectory;
    else if (S_ISREG(mode)) attr |= faArchive;
    return attr;
}

// A private file that is not to take its name: closed, and a named one removed.
void dropPrivate(ByteFile& f) {
    if (f.fd >= 0) ::close(f.fd);
    f.fd = -1;
    f.replacing = false;
    if (!f.tempName.empty()) internal::removeMade(f.tempName.c_str(), madeAt(f));
    f.tempName.clear();
}

// Close's steps for a file made by RewriteReplacing, the descriptor kept open:
// the stamp, the final permission bits, the data flushed, the name, the folder
// flushed. A failure is reported and the private file dropped, so the name
// keeps what it held.
bool giveFinishedName(ByteFile& f, CallSite where) {
    // The order matters: stamp, permissions and data are all in place before the name is given, so
    // nobody opening the name meets a half-made file. Each step runs only if the one before it
    // worked, which also keeps errno that of the first failure.
    bool ok = !f.stampPending || applyStamp(f);
    if (ok) ok = ::fchmod(f.fd, static_cast<mode_t>(f.finalMode)) == 0;
    if (ok && internal::copiesFlushed()) ok = ::fsync(f.fd) == 0;
    if (ok) ok = internal::giveName(f.fd, f.tempName, f.name, madeAt(f), f.removeOnExit);
    if (!ok) {
        // Saved before dropPrivate, whose close and removal may change errno.
        int err = errno;
        dropPrivate(f);
        ioFailErrno(err, true, where);
        return false;
    }
    f.replacing = false;
    f.stampPending = false;  // on for good: what the owner writes after Complete is a change of its own
    // By now the file has its name, so a failure here drops nothing: fd stays open and the caller
    // must still close it.
    if (internal::copiesFlushed() && !internal::flushFolderOf(f.name)) {
        ioFailErrno(errno, true, where);
        return false;
    }
    return true;
}

}  // namespace

// A file still being made when its record goes away is left unnamed; the
// removal registered for it takes it away on the way out.
ByteFile::~ByteFile() {
    if (fd >= 0) ::close(fd);
}

// Forgets how an earlier file was made as well; otherwise Erase would check the new name against
// the old file's identity.
void Assign(ByteFile& f, std::string_view name) {
    if (f.fd >= 0) ::close(f.fd);
    f.fd = -1;
    f.name.assign(name);
    f.tempName.clear();
    f.replacing = false;
    f.openMode = 0;
    f.cleanupSlot = -1;
    f.madeDevice = f.madeInode = 0;
    f.removeOnExit = false;
}

void Reset(ByteFile& f, CallSite where) { openAs(f, O_RDONLY, false, where); }

void Rewrite(ByteFile& f, CallSite where) { openAs(f, O_RDWR | O_CREAT | O_TRUNC, true, where); }

// Unlike Reset and Rewrite, this refuses a symbolic link as the last part of the name, with error
// 5.
void ResetReadWrite(ByteFile& f, CallSite where) { openAs(f, O_RDWR | O_NOFOLLOW, true, where); }

void RewriteReplacing(ByteFile& f, unsigned mode, CallSite where) {
    if (ioPending()) return;
    if (f.fd >= 0) {
        ::close(f.fd);
        f.fd = -1;
    }
    struct stat st;
    // lstat looks at the name itself, not at what a link points to. If nothing has the name, the
    // checks are skipped and a new file is made.
    if (::lstat(f.name.c_str(), &st) == 0) {
        // Read-only is the file's own permission bits, the same answer for every user.
        if (S_ISDIR(st.st_mode) || (S_ISREG(st.st_mode) && (st.st_mode & 0222) == 0)) {
            ioFail(5, where);
            return;
        }
        if (S_ISFIFO(st.st_mode)) {
            // A pipe is written as it stands when something reads it; with no
            // reader the open would wait for one for ever: error 5 instead.
            f.fd = ::open(f.name.c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
            if (f.fd < 0) {
                if (errno == ENXIO) ioFail(5, where);
                else ioFailOpen(errno, f.name.c_str(), true, where);
                return;
            }
            ::fcntl(f.fd, F_SETFL, ::fcntl(f.fd, F_GETFL) & ~O_NONBLOCK);
            f.openMode = static_cast<unsigned>(st.st_mode);
            f.writable = true;
            f.stampPending = false;
            return;
        }
        if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode) || S_ISSOCK(st.st_mode)) {
            openAs(f, O_WRONLY | O_NOFOLLOW, true, where);  // a device is written as it stands
            return;
        }
    }
    f.fd = internal::createBeside(f.name, f.tempName, madeAt(f));
    if (f.fd < 0) {
        ioFailOpen(errno, f.name.c_str(), true, where);
        return;
    }
    // The mask can be read only by setting it, so it is put back at once. Mode 0666 under mask 022
    // gives 0644; giveFinishedName sets these bits just before the name is given.
    mode_t mask = ::umask(0);
    ::umask(mask);
    f.finalMode = static_cast<unsigned>(static_cast<mode_t>(mode) & 0777 & ~mask);
    f.replacing = true;
    f.writable = true;
    f.stampPending = false;
}

void Discard(ByteFile& f, CallSite where) {
    if (!checkOpen(f, where)) return;
    // The record is marked closed before anything can fail, so it never keeps a descriptor already
    // handed to close.
    int fd = f.fd;
    f.fd = -1;
    f.replacing = false;
    std::string temp = std::move(f.tempName);
    f.tempName.clear();
    if (::close(fd) != 0) {
        ioFailErrno(errno, true, where);
        return;
    }
    if (!temp.empty() && !internal::removeMade(temp.c_str(), madeAt(f))) ioFailErrno(errno, true, where);
}

void Close(ByteFile& f, CallSite where) {
    if (!checkOpen(f, where)) return;
    if (f.replacing && !giveFinishedName(f, where)) {
        if (f.fd >= 0) ::close(f.fd);  // named already: only the folder's flush failed
        f.fd = -1;
        return;
    }
    // The stamp is set again here because writes made after SetFTime moved the file's time on. For
    // a replacing file giveFinishedName has already done this and cleared the flag.
    if (f.stampPending && !applyStamp(f)) {
        int err = errno;
        ::close(f.fd);
        f.fd = -1;
        ioFailErrno(err, f.writable, where);
        return;
    }
    int fd = f.fd;
    f.fd = -1;
    if (::close(fd) != 0) ioFailErrno(errno, f.writable, where);
}

// The descriptor stays open for further use. With replacing now false, a later Close does not give
// the name a second time.
void Complete(ByteFile& f, CallSite where) {
    if (!checkOpen(f, where)) return;
    if (f.replacing) giveFinishedName(f, where);
}

void Erase(ByteFile& f, CallSite where) {
    if (ioPending()) return;
    if (f.fd >= 0) {
        ioFail(5, where);
        return;
    }
    // A file this record made is removed through removeMade, which gets the identity noted when it
    // was made; another file is simply unlinked by name.
    bool removed = f.cleanupSlot >= 0 || f.madeInode != 0 ? internal::removeMade(f.name.c_str(), madeAt(f))
                                                         : ::unlink(f.name.c_str()) == 0;
    if (!removed) ioFailErrno(errno, true, where);
}

void BlockRead(ByteFile& f, void* buf, std::size_t count, std::size_t* got, CallSite where) {
    if (got) *got = 0;
    if (!checkOpen(f, where)) return;
    std::size_t done = 0;
    while (done < count) {
        ssize_t n = ::read(f.fd, static_cast<char*>(buf) + done, count - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            ioFailErrno(errno, false, where);
            return;
        }
        if (n == 0) break;
        done += static_cast<std::size_t>(n);
    }
    // With 10 bytes left and 16 asked for, a caller passing got receives 10 and no error; one
    // passing null gets error 100, having no other way to learn of the short read.
    if (got) *got = done;
    else if (done < count) ioFail(100, where);
}

void BlockWrite(ByteFile& f, const void* buf, std::size_t count, std::size_t* written, CallSite where) {
    if (written) *written = 0;
    if (!checkOpen(f, where)) return;
    std::size_t done = 0;
    while (done < count) {
        ssize_t n = ::write(f.fd, static_cast<const char*>(buf) + done, count - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // A full disk, size limit or quota is no error to a caller that passed written: if
            // 4096 of 10000 bytes fit, it gets 4096 and must compare. Other failures are raised,
            // with the count still filled in. A write of 0 bytes counts as a full disk.
            if (written == nullptr || (n < 0 && errno != ENOSPC && errno != EFBIG && errno != EDQUOT)) {
                if (written) *written = done;
                ioFailErrno(n < 0 ? errno : ENOSPC, true, where);
                return;
            }
            break;
        }
        done += static_cast<std::size_t>(n);
    }
    if (written) *written = done;
}

void Seek(ByteFile& f, std::uint32_t position, CallSite where) {
    if (!checkOpen(f, where)) return;
    if (::lseek(f.fd, static_cast<off_t>(position), SEEK_SET) < 0) ioFailErrno(errno, false, where);
}

std::uint32_t FileSize(ByteFile& f, CallSite where) {
    if (!checkOpen(f, where)) return 0;
    struct stat st;
    if (fstat(f.fd, &st) != 0) {
        ioFailErrno(errno, false, where);
        return 0;
    }
    return static_cast<std::uint32_t>(st.st_size);
}

std::uint32_t FilePos(ByteFile& f, CallSite where) {
    if (!checkOpen(f, where)) return 0;
    // A pipe has no position, so lseek fails and the answer is 0 with no error raised.
    off_t p = ::lseek(f.fd, 0, SEEK_CUR);
    return p < 0 ? 0 : static_cast<std::uint32_t>(p);
}

std::uint8_t GetFAttr(const ByteFile& f, CallSite where) {
    if (ioPending()) return 0;
    struct stat st;
    if (::stat(f.name.c_str(), &st) != 0) {
        ioFailErrno(errno, false, where);
        return 0;
    }
    return attributesOf(st.st_mode, f.name);
}

std::uint8_t OpenFAttr(const ByteFile& f) {
    // Answers from the mode noted when the file was opened, so a later change of permissions does
    // not show.
    return f.fd >= 0 && f.openMode != 0 ? attributesOf(static_cast<mode_t>(f.openMode), f.name) : 0;
}

bool ClearingFAttrChangesMode(const ByteFile& f) { return removedWriteBits().count(f.name) != 0; }

void SetFAttr(const ByteFile& f, std::uint8_t attr, CallSite where) {
    if (ioPending()) return;
    struct stat st;
    if (::stat(f.name.c_str(), &st) != 0) {
        ioFailErrno(errno, true, where);
        return;
    }
    mode_t mode = st.st_mode & 07777;
    mode_t wanted = mode;
    auto& removed = removedWriteBits();
    // Setting read-only on a 0644 file stores 0200 and leaves 0444; clearing it adds 0200 back.
    // Setting it twice keeps the stored bits, as the second call finds none to take. A file that
    // was read-only before this program touched it has no entry, so clearing leaves its mode
    // alone.
    if (attr & faReadOnly) {
        if (mode & 0222) removed[f.name] |= mode & 0222;
        wanted = mode & ~static_cast<mode_t>(0222);
    } else if (auto it = removed.find(f.name); it != removed.end()) {
        wanted = mode | it->second;
        removed.erase(it);
    }
    if (wanted != mode && ::chmod(f.name.c_str(), wanted) != 0) ioFailErrno(errno, true, where);
}

std::uint32_t GetFTime(ByteFile& f, CallSite where) {
    if (!checkOpen(f, where)) return 0;
    struct stat st;
    if (fstat(f.fd, &st) != 0) {
        ioFailErrno(errno, false, where);
        return 0;
    }
    std::tm t{};
    time_t secs = st.st_mtime;
    localtime_r(&secs, &t);
    int year = t.tm_year + 1900;
    if (year < 1980) return (1u << 21) | (1u << 16);  // before the packed form's epoch: 1 January 1980
    // The reverse of applyStamp, in local time. Seconds are halved, so 13:45:31 packs as 15 and
    // reads back as 13:45:30.
    std::uint32_t date = static_cast<std::uint32_t>(((year - 1980) & 0x7F) << 9 | (t.tm_mon + 1) << 5 | t.tm_mday);
    std::uint32_t time = static_cast<std::uint32_t>(t.tm_hour << 11 | t.tm_min << 5 | t.tm_sec / 2);
    return date << 16 | time;
}

void SetFTime(ByteFile& f, std::uint32_t stamp, CallSite where) {
    if (!checkOpen(f, where)) return;
    f.stamp = stamp;
    f.stampPending = true;
    // Applied at once so that GetFTime sees it, and kept pending for Close to apply again after
    // later writes.
    if (!applyStamp(f)) ioFailErrno(errno, true, where);
}

bool fileModeBits(const ByteFile& f, unsigned& mode) {
    struct stat st;
    if (::stat(f.name.c_str(), &st) != 0) return false;
    mode = static_cast<unsigned>(st.st_mode & 07777);
    return true;
}

bool fileExists(std::string_view name) {
    if (name.empty()) return false;
    struct stat st;
    // Follows links, so a link to a plain file counts; a folder or device does not. No I/O error
    // is raised.
    return ::stat(std::string(name).c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace pf
