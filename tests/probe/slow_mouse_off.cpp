// Loaded into a program with LD_PRELOAD by the signal tests: the write that
// turns the mouse reports off first sleeps for a second, so that a test can
// send a signal while the program is about to leave that mode. Every other
// write, and this one after the sleep, goes on to the real one unchanged.
#include <dlfcn.h>
#include <time.h>
#include <unistd.h>

#include <cstring>

extern "C" ssize_t write(int fd, const void* bytes, size_t count) {
    using Write = ssize_t (*)(int, const void*, size_t);
    static const Write real = reinterpret_cast<Write>(dlsym(RTLD_NEXT, "write"));
    static const char mouseOff[] = "\x1b[?1000l";
    if (count >= sizeof mouseOff - 1 && std::memcmp(bytes, mouseOff, sizeof mouseOff - 1) == 0) {
        timespec second{1, 0};
        nanosleep(&second, nullptr);  // a signal let through cuts it short
    }
    return real(fd, bytes, count);
}
