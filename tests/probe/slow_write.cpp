// Loaded into a program with LD_PRELOAD by the signal tests: a write whose
// bytes start with ESC and the text of SLOW_WRITE (for example "[?1049h")
// sleeps for a second before the real write and a second after it, so that
// a test can send a signal while the program is about to switch that
// terminal mode, or has just switched it. Every other write goes on to the
// real one unchanged.
#include <dlfcn.h>
#include <time.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

extern "C" ssize_t write(int fd, const void* bytes, size_t count) {
    using Write = ssize_t (*)(int, const void*, size_t);
    static const Write real = reinterpret_cast<Write>(dlsym(RTLD_NEXT, "write"));
    static const char* const slow = std::getenv("SLOW_WRITE");
    const char* text = static_cast<const char*>(bytes);
    if (slow == nullptr || count <= std::strlen(slow) || text[0] != '\x1b' ||
        std::memcmp(text + 1, slow, std::strlen(slow)) != 0)
        return real(fd, bytes, count);
    timespec second{1, 0};
    nanosleep(&second, nullptr);  // a signal let through cuts it short
    ssize_t written = real(fd, bytes, count);
    nanosleep(&second, nullptr);
    return written;
}
