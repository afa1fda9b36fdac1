// Makes one allocation of a process fail, for the tests of the ways out when
// memory runs short. Loaded with LD_PRELOAD; it counts every request to the
// system allocator (malloc, calloc, realloc and the aligned forms, which
// operator new and the C library use) and refuses one:
//   TEXTMODES_FAIL_ALLOC=N        the Nth request (from 1) gets no memory (ENOMEM)
//   TEXTMODES_FAIL_ALLOC_ON=1     and so does every request after it
//   TEXTMODES_FAIL_ALLOC_ONLY=P   only in a process whose name is P (not in its children)
//   TEXTMODES_FAIL_ALLOC_MARK=F   the file F is made when the request is refused
//   TEXTMODES_FAIL_ALLOC_COUNT=F  the number of requests is written to F at the end
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

extern "C" {
void* __libc_malloc(std::size_t);
void* __libc_calloc(std::size_t, std::size_t);
void* __libc_realloc(void*, std::size_t);
void* __libc_memalign(std::size_t, std::size_t);
extern char* program_invocation_short_name;
}

namespace {

unsigned long requests = 0;
long failAt = -2;  // -2: not read yet; -1: none
bool failOn = false;

long target() {
    if (failAt == -2) {
        const char* n = std::getenv("TEXTMODES_FAIL_ALLOC");
        const char* only = std::getenv("TEXTMODES_FAIL_ALLOC_ONLY");
        bool here = only == nullptr || std::strcmp(only, program_invocation_short_name) == 0;
        failAt = n && here ? std::strtol(n, nullptr, 10) : -1;
        failOn = std::getenv("TEXTMODES_FAIL_ALLOC_ON") != nullptr;
    }
    return failAt;
}

// True when this request is the one to refuse.
bool refuse() {
    ++requests;
    const long at = target();
    if (static_cast<long>(requests) != at && !(failOn && at > 0 && static_cast<long>(requests) > at)) return false;
    if (const char* mark = std::getenv("TEXTMODES_FAIL_ALLOC_MARK")) {
        int fd = ::open(mark, O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
        if (fd >= 0) ::close(fd);
    }
    errno = ENOMEM;
    return true;
}

__attribute__((destructor)) void writeCount() {
    const char* path = std::getenv("TEXTMODES_FAIL_ALLOC_COUNT");
    if (path == nullptr) return;
    char text[32];
    int n = std::snprintf(text, sizeof text, "%lu\n", requests);
    int fd = ::open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) return;
    ssize_t ignored = ::write(fd, text, static_cast<std::size_t>(n));
    (void)ignored;
    ::close(fd);
}

}  // namespace

extern "C" {

void* malloc(std::size_t n) { return refuse() ? nullptr : __libc_malloc(n); }
void* calloc(std::size_t n, std::size_t size) { return refuse() ? nullptr : __libc_calloc(n, size); }
void* realloc(void* p, std::size_t n) { return refuse() ? nullptr : __libc_realloc(p, n); }
void* memalign(std::size_t align, std::size_t n) { return refuse() ? nullptr : __libc_memalign(align, n); }
void* aligned_alloc(std::size_t align, std::size_t n) { return refuse() ? nullptr : __libc_memalign(align, n); }
int posix_memalign(void** out, std::size_t align, std::size_t n) {
    if (refuse()) return ENOMEM;
    void* p = __libc_memalign(align, n);
    if (p == nullptr) return ENOMEM;
    *out = p;
    return 0;
}

}  // extern "C"
