// Test hooks: what the library's own tests, fuzz targets and benchmarks use
// to drive paths that a program meets only under faults or on a terminal.
// Not the library's API: never installed, not exported from a shared build,
// free to change in any release. They live in namespace pf::testing, which
// the exports test keeps apart from the API's names.
#pragma once

// Private to the textmodes library: its own build defines TEXTMODES_BUILDING_LIBRARY.
#ifndef TEXTMODES_BUILDING_LIBRARY
#error "platform/private/testing.h is private to the textmodes library; include the public headers instead"
#endif

#include <cstdint>
#include <string_view>

namespace pf::testing {

// The heap (runtime/heap.cpp), its exhaustion paths driven for real.
// heapLimit(n): from now on at most n more bytes (in 8-byte granules) can be had.
// heapFailAfter(n): n more requests succeed, then every request is refused.
// heapUnlimit(): both lifted.
void heapLimit(std::uint32_t bytesLeft);
void heapFailAfter(long requests);
void heapUnlimit();
// Where a block the heap holds begins in the notional heap, in bytes from its
// start; -1 for anything else. For tests that follow the placement.
std::int64_t heapOffset(const void* block);

// The console (terminal/console.cpp).
// Keys come from this text (in the terminal's bytes) instead of the console
// input, through the decoder and the line editor as a terminal's keys do,
// then the end of input follows.
void conScriptKeys(std::string_view bytes);
// The console is this terminal (a pseudo-terminal's slave end, say) instead
// of the controlling one; called before any other console routine.
void conUseTerminal(int fd);
// The console's input is this descriptor from now on, read as redirected
// input is (in blocks, a line ending at LF), from a fresh start: nothing
// pending, not at its end. Console output stays where it was.
void conUseRedirectedInput(int fd);

// Whether a finished copy and its folder are flushed to the disk when it
// takes its name (files/newfile.cpp; on, and the benchmark of what the
// flushes cost turns it off).
void setCopiesFlushed(bool on);

}  // namespace pf::testing
