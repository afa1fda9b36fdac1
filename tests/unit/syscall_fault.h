// A fault made by the kernel itself: from the call on, in this process and
// what it starts, one system call fails with a given error, or ends the
// process (a seccomp filter, which cannot be taken back, so it belongs in a
// death test's child). With a flag, only the calls whose argument `arg` has
// that bit set (or, with whenSet false, has it clear) are hit.
//
// A user-mode emulator (qemu-user, which runs the cross builds' tests) has no
// seccomp filters: there FAULTS_NEED_SECCOMP() skips the test with a reason
// that the test entry accepts only when an emulator runs it
// (tests/harness/gtest_entry.sh); on a real kernel it must run.
#pragma once

#include <gtest/gtest.h>

#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>

namespace faults {

#if defined(__x86_64__)
inline constexpr std::uint32_t kArch = AUDIT_ARCH_X86_64;
#elif defined(__i386__)
inline constexpr std::uint32_t kArch = AUDIT_ARCH_I386;
#elif defined(__aarch64__)
inline constexpr std::uint32_t kArch = AUDIT_ARCH_AARCH64;
#elif defined(__s390x__)
inline constexpr std::uint32_t kArch = AUDIT_ARCH_S390X;
#else
#error "syscall_fault.h knows no seccomp architecture for this machine"
#endif

// False when the filter could not be installed. `fail` is the seccomp action.
inline bool filterSystemCall(long nr, std::uint32_t fail, int arg = -1, std::uint32_t flag = 0, bool whenSet = true) {
    const auto call = static_cast<std::uint32_t>(nr);
    // The low 32 bits of the 64-bit argument: its first half on a little-endian
    // machine, its second on a big-endian one.
    constexpr unsigned lowHalf = __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__ ? 4 : 0;
    const auto argument =
        static_cast<std::uint32_t>(offsetof(seccomp_data, args) + 8 * static_cast<unsigned>(arg < 0 ? 0 : arg) + lowHalf);
    sock_filter any[] = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, arch)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, kArch, 0, 3),
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, call, 0, 1),
        BPF_STMT(BPF_RET | BPF_K, fail),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
    };
    // From the test of the flag: to the failure (0 ahead) or past it (1 ahead).
    const std::uint8_t onSet = whenSet ? 0 : 1, onClear = whenSet ? 1 : 0;
    sock_filter flagged[] = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, arch)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, kArch, 0, 5),
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, call, 0, 3),
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, argument),
        BPF_JUMP(BPF_JMP | BPF_JSET | BPF_K, flag, onSet, onClear),
        BPF_STMT(BPF_RET | BPF_K, fail),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
    };
    sock_fprog program{};
    if (arg < 0) {
        program.len = static_cast<unsigned short>(sizeof any / sizeof any[0]);
        program.filter = any;
    } else {
        program.len = static_cast<unsigned short>(sizeof flagged / sizeof flagged[0]);
        program.filter = flagged;
    }
    return ::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 &&
           ::syscall(SYS_seccomp, SECCOMP_SET_MODE_FILTER, 0, &program) == 0;
}

inline bool failSystemCall(long nr, int err, int arg = -1, std::uint32_t flag = 0) {
    return filterSystemCall(nr, SECCOMP_RET_ERRNO | (static_cast<std::uint32_t>(err) & SECCOMP_RET_DATA), arg, flag);
}

// Whether this system takes seccomp filters.
inline bool seccompAvailable() { return ::prctl(PR_GET_SECCOMP, 0, 0, 0, 0) >= 0; }

}  // namespace faults

#define FAULTS_NEED_SECCOMP()                                                                        \
    do {                                                                                             \
        if (!faults::seccompAvailable())                                                             \
            GTEST_SKIP() << "the emulator lacks seccomp filters, so the kernel cannot make this fault"; \
    } while (0)
