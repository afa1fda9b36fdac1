// The heap: soft-failing allocation and the free-memory figures.
//
// Every block is placed in a notional heap of fixed size (first fit: the
// lowest free range that holds it, in 8-byte granules, neighbours merged on
// release), and the figures describe that notional heap. They are therefore
// the same from run to run, and equal again once everything is released.
// Placing a block and releasing it take time logarithmic in the heap's size,
// however many blocks and free ranges there are. Blocks are aligned for any
// type (16 bytes); they are carved from one reserved range of memory, or, in
// the builds with AddressSanitizer and where that range cannot be reserved,
// are each a block of the system allocator, so that the sanitizer sees every
// one.
//
// Memory the system refuses to a container anywhere in the program (a text, a
// table) ends the program with the fatal run-time error 203 after the exit
// table, as heap exhaustion does where no softer way exists: no exception
// leaves a routine for it (a program that sets a new-handler of its own keeps
// it).
//
// The size of the notional heap is the build setting TEXTMODES_HEAP_SIZE
// (default 1 GiB), or what heapSetSize sets before the first allocation. The
// figures are 32-bit and fit a signed variable: the size is at most 2 GiB - 1.
#pragma once

#include <cstdint>

#include <textmodes/platform/runtime/callsite.h>
#include <textmodes/platform/runtime/export.h>

namespace pf {

inline constexpr std::uint32_t kMaxBlock = 65521;             // largest block one request may ask for
inline constexpr std::uint32_t kHeapSizeDefault = 1u << 30;   // the build setting's default, 1 GiB
inline constexpr std::uint32_t kHeapSizeMin = 65536;          // room for the largest block
inline constexpr std::uint32_t kHeapSizeMax = 2147483647;     // 2 GiB - 1, the largest signed 32-bit figure

// The size of the notional heap in force, in bytes.
TEXTMODES_API std::uint32_t heapSize();

// Sets the size of the notional heap. Only before the first allocation, which
// means before pf::startUp (whose start-up steps allocate). A size outside
// kHeapSizeMin to kHeapSizeMax, or a call after the first allocation, is
// refused: the program ends with a one-line message on standard error naming
// the call, and exit code 1. The size is never changed silently.
TEXTMODES_API void heapSetSize(std::int64_t bytes);

// A block of `size` bytes (1 to 65521), or nullptr when the heap cannot supply it.
// A request of 0 bytes gives a valid block that holds nothing.
TEXTMODES_API void* heapAlloc(std::uint32_t size);

// Releases a block obtained from heapAlloc. Null does nothing. A block the
// heap never gave, or gave and has taken back already (a double release), is
// the fatal run-time error 204 (invalid pointer operation) at `where`, in
// every build: nothing is released.
TEXTMODES_API void heapFreeRaw(void* block, pf::CallSite where = pf::CallSite::current());

// Releases the block a reference holds and sets the reference to null.
template <class T>
void heapFree(T*& block, pf::CallSite where = pf::CallSite::current()) {
    heapFreeRaw(block, where);
    block = nullptr;
}

// Whether `block` is the start of a block the heap gave and still holds, so
// that a routine releasing a linked record can tell a record already given
// back before it reads its links.
TEXTMODES_API bool heapHolds(const void* block);


// The figures say what can be had: the total free bytes, and the largest
// free block (a request of that many bytes, up to kMaxBlock, is given one).
// Both are 0 when the heap cannot reserve its bookkeeping (an address-space
// limit too small for it), since then no request gives a block. A heap whose
// size is no multiple of 8 ends in a short granule: a block may end there
// when its bytes fit, and it counts as the bytes it holds.
TEXTMODES_API std::uint32_t heapMemAvail();  // total free bytes
TEXTMODES_API std::uint32_t heapMaxAvail();  // largest free block

}  // namespace pf
