// Loaded into a program with LD_PRELOAD by the signal tests: a switch of a
// terminal mode sleeps for a second before the real call and a second after
// it, so that a test can send a signal while the program is about to switch
// the mode, or has just switched it. The switches held back: a write whose
// bytes start with ESC and the text of SLOW_WRITE (for example "[?1049h"),
// and, with SLOW_RAW set, a tcsetattr that turns line editing off. Every
// other call goes on to the real one unchanged.
#include <dlfcn.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

namespace {

template <class Call>
auto heldBack(Call call) {
    timespec second{1, 0};
    nanosleep(&second, nullptr);  // a signal let through cuts it short
    auto result = call();
    nanosleep(&second, nullptr);
    return result;
}

}  // namespace

extern "C" ssize_t write(int fd, const void* bytes, size_t count) {
    using Write = ssize_t (*)(int, const void*, size_t);
    static const Write real = reinterpret_cast<Write>(dlsym(RTLD_NEXT, "write"));
    static const char* const slow = std::getenv("SLOW_WRITE");
    const char* text = static_cast<const char*>(bytes);
    if (slow == nullptr || count <= std::strlen(slow) || text[0] != '\x1b' ||
        std::memcmp(text + 1, slow, std::strlen(slow)) != 0)
        return real(fd, bytes, count);
    return heldBack([&] { return real(fd, bytes, count); });
}

extern "C" int tcsetattr(int fd, int when, const termios* modes) {
    using SetAttr = int (*)(int, int, const termios*);
    static const SetAttr real = reinterpret_cast<SetAttr>(dlsym(RTLD_NEXT, "tcsetattr"));
    static const bool slow = std::getenv("SLOW_RAW") != nullptr;
    if (!slow || (modes->c_lflag & ICANON) != 0) return real(fd, when, modes);
    return heldBack([&] { return real(fd, when, modes); });
}
