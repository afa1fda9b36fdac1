#!/bin/sh
# Runs one GoogleTest entry for ctest. The entry passes only when the test
# program ends with status 0 and has printed GoogleTest's summary of the test
# as passed: code under test that ends the process early (a halt(0) in the
# middle of a test) leaves no summary and fails the entry, and so does a
# crash or a sanitizer's report after it. Listing the tests passes straight
# through. Any further words before the program (an emulator) run it.
case " $* " in
  *" --gtest_list_tests "*) exec "$@" ;;
esac
# A test under an emulator is told so, for what the emulator cannot do.
case "$(basename "$1")" in
  qemu-*|sysroot-run) TEXTMODES_EMULATOR=$(basename "$1"); export TEXTMODES_EMULATOR ;;
esac
out=$("$@" 2>&1)
status=$?
printf '%s\n' "$out"
if [ "$status" -ne 0 ]; then
  exit "$status"
fi
case "$out" in
  *"[  PASSED  ] 1 test."*) exit 0 ;;
esac
# A fault the kernel makes through seccomp cannot be made under a user-mode
# emulator, which has no seccomp filters: such a skip passes only when an
# emulator (qemu-user) runs the test, and fails on a real kernel.
case "$(basename "$1")" in
  qemu-*|sysroot-run)
    case "$out" in
      *"[  SKIPPED ] 1 test"*"the emulator lacks "*|*"the emulator lacks "*"[  SKIPPED ] 1 test"*) exit 0 ;;
    esac ;;
esac
echo "gtest_entry: the test program ended with status 0 but without the summary of a passed test: it stopped early" >&2
exit 1
