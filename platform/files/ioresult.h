// The pending I/O result shared by every file operation.
//
// A failing file operation leaves its error number pending. While checking is on
// (the default) that is at once a fatal run-time error; while it is off the
// program fetches it with ioResult(). While a result is pending, every further
// file operation does nothing.
//
// Error numbers: 2 file not found, 3 path not found, 4 too many open files,
// 5 access denied, 6 invalid handle, 100 read past the end of a file,
// 101 disk full or write error, 103 file not open, 104 file not open for input,
// 105 file not open for output, 106 invalid number.
#pragma once

#include <textmodes/platform/runtime/callsite.h>

namespace pf {

int ioResult();       // the pending result (0: none), which is then cleared
bool ioPending();     // whether a result is pending, without clearing it
void ioCheckOn();
void ioCheckOff();
bool ioChecking();

// Checking off for the lifetime of the object, then back as it was.
class IoCheckOff {
public:
    IoCheckOff();
    ~IoCheckOff();
    IoCheckOff(const IoCheckOff&) = delete;
    IoCheckOff& operator=(const IoCheckOff&) = delete;

private:
    bool was_;
};

// For the file operations: records a failure (and stops the program when
// checking is on). ioFailErrno maps an OS error number; forWrite picks 101
// rather than 100 for a device error.
void ioFail(int code, pf::CallSite where);
void ioFailErrno(int err, bool forWrite, pf::CallSite where);
// A failed open of `path`: a missing folder on the way is 3, a missing file 2.
void ioFailOpen(int err, const char* path, bool forWrite, pf::CallSite where);

}  // namespace pf
