#!/bin/sh
# The cross-target stage of ./check: the libraries, the unit tests and the
# programs built for aarch64 and s390x (run under qemu-user) and for i686 (run
# by the x86-64 kernel as they are), warnings as errors; the unit tests run
# there, and the programs' redirected output is compared with the host
# build's (tests/cross/compare_programs.py, which lists what a target prints
# otherwise and why).
#
#   tests/cross/targets.sh HOST_BIN [TARGET ...]    (default: aarch64 s390x i686)
set -e
cd "$(dirname "$0")/../.."
host_bin=$1
shift
targets=${*:-aarch64 s390x i686}
jobs=$(nproc 2>/dev/null || echo 2)
for target in $targets; do
  triple=$target-linux-gnu
  for tool in "$triple-g++"; do
    command -v "$tool" >/dev/null || { echo "cross stage: $tool is missing (apt-get install g++-$triple)" >&2; exit 1; }
  done
  case $target in
    aarch64|s390x) emulator="qemu-$target-static -L /usr/$triple"
      command -v "qemu-$target-static" >/dev/null ||
        { echo "cross stage: qemu-$target-static is missing (apt-get install qemu-user-static)" >&2; exit 1; } ;;
    *) emulator="" ;;
  esac
  [ -f /usr/src/googletest/CMakeLists.txt ] ||
    { echo "cross stage: GoogleTest's sources are missing in /usr/src/googletest (apt-get install googletest)" >&2; exit 1; }
  build=build/cross-$target
  # Optimised as the host build is (-O2), without its debug information.
  cmake -S . -B "$build" --toolchain "cmake/toolchains/$triple.cmake" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O2 -DNDEBUG" \
        -DTEXTMODES_BENCH=OFF -DTEXTMODES_GTEST_SOURCE=/usr/src/googletest -DTEXTMODES_WERROR=ON >/dev/null
  cmake --build "$build" -j "$jobs"
  ctest --test-dir "$build" -j "$jobs" --output-on-failure
  # shellcheck disable=SC2086
  python3 tests/cross/compare_programs.py "$target" "$host_bin" "$build/bin" $emulator
done
