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
#include <textmodes/platform/runtime/export.h>

namespace pf {

TEXTMODES_API int ioResult();       // the pending result (0: none), which is then cleared
TEXTMODES_API bool ioPending();     // whether a result is pending, without clearing it
TEXTMODES_API void ioCheckOn();
TEXTMODES_API void ioCheckOff();
TEXTMODES_API bool ioChecking();

// Checking off for the lifetime of the object, then back as it was.
class TEXTMODES_API IoCheckOff {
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
TEXTMODES_API void ioFail(int code, pf::CallSite where);
TEXTMODES_API void ioFailErrno(int err, bool forWrite, pf::CallSite where);
// A failed open of `path`: a missing folder on the way is 3, a missing file 2.
TEXTMODES_API void ioFailOpen(int err, const char* path, bool forWrite, pf::CallSite where);

}  // namespace pf
