#!/usr/bin/env python3
"""The calls the libraries make into the C library and the OS, read from the
built archives with nm:

- the modules make none but pure string and arithmetic routines (no system
  call outside platform/);
- the platform's calls are exactly the list in docs/platform.md, so the page
  that tells a porter what the platform needs cannot go stale.

  oscalls.py PLATFORM_ARCHIVE MODULES_ARCHIVE DOCS_PAGE [--update]

--update writes the platform's list into the page as the archive has it.
"""
import re
import subprocess
import sys

# The C++ runtime, the compiler's helpers and the linker's own names.
RUNTIME = re.compile(r"^(_Z|__cxa_|__gxx_|_Unwind_|__cpu_|_GLOBAL_OFFSET_TABLE_|__dso_handle|__stack_chk_|__asan_|__ubsan_|__lsan_|__sanitizer_|"
                     r"__tls_get_addr|_ITM_|__gmon_start__|__udivdi3|__umoddi3|__divdi3|__moddi3)")
# What the modules may call: bytes and strings in memory, and arithmetic.
PURE = re.compile(r"^(mem(chr|cmp|cpy|move|set)|str(len|cmp|ncmp|chr|tol|told|tod)|"
                  r"(a?sin|a?cos|a?tan|atan2|exp|log|log10|sqrt|pow|fabs|floor|ceil|frexp|ldexp|sincos|fmod|modf)l?)$")
MARKER = re.compile(r"<!-- os calls -->\n(.*?)<!-- os calls end -->", re.S)


def symbols(archive, which):
    out = subprocess.run(["nm", which, "--format=just-symbols", archive], capture_output=True, text=True,
                         check=True).stdout
    return {s for s in out.split() if s and not s.endswith(":")}


def external_calls(archive):
    """The names an archive uses and does not define itself, by the names a
    programmer writes (open, not open64; sscanf, not __isoc99_sscanf)."""
    undefined = symbols(archive, "-u") - symbols(archive, "--defined-only")
    names = set()
    for s in undefined:
        if RUNTIME.match(s):
            continue
        s = re.sub(r"^__isoc99_", "", s)
        s = {"__errno_location": "errno", "__libc_current_sigrtmin": "SIGRTMIN",
             "__libc_current_sigrtmax": "SIGRTMAX", "__ctype_get_mb_cur_max": "MB_CUR_MAX"}.get(s, s)
        s = re.sub(r"^(open|lseek|fstat|lstat|stat|ftruncate|fcntl|mkostemp|mkstemp|pread|pwrite|fstatat|openat)64$",
                   r"\1", s)
        names.add(s)
    return names


def main(argv):
    platform, modules, page = argv[1:4]
    faults = []
    impure = sorted(n for n in external_calls(modules) if not PURE.match(n))
    if impure:
        faults.append("the modules call into the C library or the OS beyond strings and arithmetic: "
                      + ", ".join(impure) + " (such calls belong in platform/)")
    calls = external_calls(platform)
    with open(page, encoding="utf-8") as f:
        text = f.read()
    if "--update" in argv:
        listed = " · ".join(f"`{c}`" for c in sorted(calls, key=str.lower))
        text = MARKER.sub(lambda _: f"<!-- os calls -->\n{listed}\n<!-- os calls end -->", text)
        with open(page, "w", encoding="utf-8") as f:
            f.write(text)
    m = MARKER.search(text)
    if not m:
        faults.append(f"{page} has no <!-- os calls --> list")
    else:
        listed = set(re.findall(r"`([A-Za-z_][A-Za-z0-9_]*)`", m.group(1)))
        if listed != calls:
            faults.append(f"{page}: the list of the platform's OS calls differs from what the library calls"
                      " (oscalls.py ... --update writes it)\n"
                          f"  called but not listed: {', '.join(sorted(calls - listed)) or '-'}\n"
                          f"  listed but not called: {', '.join(sorted(listed - calls)) or '-'}")
    for f in faults:
        print(f)
    print(f"{len(calls)} calls of the platform read from {platform}")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
