/*
 * Answers questions about files with stat, lstat and fstat, keeping no state and leaving the
 * pending I/O result alone. Questions about an open file go to its descriptor, so they still hold
 * when its name has been taken by another file; questions about a name look it up afresh at each
 * call.
 */
#include <textmodes/platform/files/fileid.h>

#include <sys/stat.h>
#include <unistd.h>

#include <string>

namespace pf {

bool sameFile(const ByteFile& open, std::string_view name) {
    struct stat a, b;
    if (open.fd < 0 || fstat(open.fd, &a) != 0) return false;
    if (::stat(std::string(name).c_str(), &b) != 0) return false;
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

bool nameTakenByFile(std::string_view name) {
    if (name.empty()) return false;
    const std::string path(name);
    struct stat st;
    if (::lstat(path.c_str(), &st) != 0) return false;
    if (!S_ISLNK(st.st_mode)) return !S_ISDIR(st.st_mode);
    // A link alone gets this far. When stat fails, the link dangles or cannot be followed, and the
    // name counts as taken.
    return ::stat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode);
}

bool isLink(std::string_view name) {
    struct stat st;
    return !name.empty() && ::lstat(std::string(name).c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

unsigned modeForCopy(const ByteFile& source) {
    struct stat st;
    if (source.fd < 0 || fstat(source.fd, &st) != 0) return 0600;
    // The mask 0066 drops execute and the special bits: a source of 0755 gives 0600 | 0044 = 0644.
    return 0600 | (static_cast<unsigned>(st.st_mode) & 0066);
}

std::string nameOfOpen(const ByteFile& open) {
    if (open.fd < 0) return open.name;
    std::string path = "/proc/self/fd/" + std::to_string(open.fd);
    return ::access(path.c_str(), F_OK) == 0 ? path : open.name;
}

FileStamp fileStamp(std::string_view name) {
    FileStamp s;
    struct stat st;
    if (name.empty() || ::stat(std::string(name).c_str(), &st) != 0) return s;
    s.exists = true;
    s.plain = S_ISREG(st.st_mode);
    s.device = static_cast<std::uint64_t>(st.st_dev);
    s.inode = static_cast<std::uint64_t>(st.st_ino);
    s.size = static_cast<std::uint64_t>(st.st_size);
#if defined(__APPLE__)
    const timespec& changed = st.st_mtimespec;
#else
    const timespec& changed = st.st_mtim;
#endif
    // 2 s and 5 ns give 2000000005.
    s.changedNs = static_cast<std::int64_t>(changed.tv_sec) * 1000000000 + changed.tv_nsec;
    return s;
}

bool isPlainFile(const ByteFile& open) {
    struct stat st;
    return open.fd >= 0 && fstat(open.fd, &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace pf
