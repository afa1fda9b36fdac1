// Loaded into a program with LD_PRELOAD by the signal tests: a write whose
// bytes start with ESC and the text of SLOW_WRITE (for example "[?1049h")
// first sleeps for a second, so that a test can send a signal while the
// program is about to enter or leave that terminal mode. Every other write,
// and this one after the sleep, goes on to the real one unchanged.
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
    if (slow != nullptr && count > std::strlen(slow) && text[0] == '\x1b' &&
        std::memcmp(text + 1, slow, std::strlen(slow)) == 0) {
        timespec second{1, 0};
        nanosleep(&second, nullptr);  // a signal let through cuts it short
    }
    return real(fd, bytes, count);
}
