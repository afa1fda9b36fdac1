/*
 * Holds one error number for the whole process and decides what a failure does. ioFailOpen refines
 * an open error and passes it to ioFailErrno, which turns errno into a program error number for
 * ioFail, where it stays pending or goes to runError. The state is plain statics without a lock.
 */
#include <textmodes/platform/files/ioresult.h>

#include <sys/stat.h>

#include <cerrno>
#include <string>

#include <textmodes/platform/runtime/runtime.h>

namespace pf {
namespace {
int pending = 0;
bool checking = true;
}  // namespace

int ioResult() {
    int r = pending;
    pending = 0;
    return r;
}
bool ioPending() { return pending != 0; }
void ioCheckOn() { checking = true; }
void ioCheckOff() { checking = false; }
bool ioChecking() { return checking; }

// The earlier setting is saved, not assumed on, so nested objects unwind correctly.
IoCheckOff::IoCheckOff() : was_(checking) { checking = false; }
IoCheckOff::~IoCheckOff() { checking = was_; }

void ioFail(int code, pf::CallSite where) {
    pending = code;
    if (checking) {
        // Cleared first, so that a file operation run during runError is not held back by it.
        pending = 0;
        runError(code, where);
    }
}

void ioFailErrno(int err, bool forWrite, pf::CallSite where) {
    int code;
    switch (err) {
        case ENOENT: code = 2; break;
        case ENOTDIR: case ENAMETOOLONG: case ELOOP: code = 3; break;
        case EMFILE: case ENFILE: code = 4; break;
        case EACCES: case EPERM: case EROFS: case EISDIR: case ETXTBSY: case EEXIST: code = 5; break;
        case EBADF: code = 6; break;
        case ENOSPC: case EDQUOT: case EFBIG: case EPIPE: code = 101; break;
        default: code = forWrite ? 101 : 100; break;
    }
    ioFail(code, where);
}

}  // namespace pf

namespace pf {

void ioFailOpen(int err, const char* path, bool forWrite, pf::CallSite where) {
    if (err == ENOENT) {
        std::string folder(path);
        auto slash = folder.find_last_of('/');
        // "a/b.txt" checks "a", "/b.txt" checks "/", and "b.txt" checks ".".
        folder = slash == std::string::npos ? "." : slash == 0 ? "/" : folder.substr(0, slash);
        struct stat st;
        if (::stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) err = ENOTDIR;
    }
    ioFailErrno(err, forWrite, where);
}

}  // namespace pf
