// The C library's converter for a character set, which a test of that set
// needs. A cross sysroot run under an emulator may have none (no gconv
// modules): there NEEDS_CONVERTER skips the test with a reason that the test
// entry accepts only when an emulator runs it (tests/harness/gtest_entry.sh);
// anywhere else a missing converter fails the test.
#pragma once

#include <gtest/gtest.h>

#include <iconv.h>

#include <cstdlib>

#define NEEDS_CONVERTER(codeset)                                                                          \
    do {                                                                                                  \
        iconv_t cd = ::iconv_open(codeset, "WCHAR_T");                                                    \
        if (cd == reinterpret_cast<iconv_t>(-1)) {                                                        \
            if (std::getenv("TEXTMODES_EMULATOR") != nullptr)                                             \
                GTEST_SKIP() << "the emulator lacks the C library's converter for " << (codeset);         \
            FAIL() << "no converter for " << (codeset);                                                   \
        }                                                                                                 \
        ::iconv_close(cd);                                                                                \
    } while (0)
