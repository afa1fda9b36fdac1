/*
 * Hands out blocks from malloc while keeping a ledger of a pretend address space of kHeapSize
 * bytes. A request takes the first free range, by offset, that is large enough, so it can fail
 * from fragmentation although enough bytes are free in total. The offsets exist only in the ledger
 * and say nothing about a block's real address. Freeing looks the block up by pointer and returns
 * its range.
 */
#include "platform/heap.h"

#include <cstdlib>
#include <iterator>
#include <map>
#include <unordered_map>

#include "platform/runtime.h"

namespace pf {
namespace {

constexpr std::uint32_t kGranule = 8;

struct Heap {
    std::map<std::uint32_t, std::uint32_t> free{{0, kHeapSize}};  // offset -> size
    std::unordered_map<void*, std::pair<std::uint32_t, std::uint32_t>> used;  // block -> (offset, size)
    long failAfter = -1;
    std::uint32_t withheld = 0;  // test cap: bytes that no request may use
    std::uint32_t inUse = 0;
};

Heap& heap() {
    static Heap h;  // built on first use, so any start-up order works
    return h;
}

std::uint32_t granules(std::uint32_t size) {
    return (size + kGranule - 1) / kGranule * kGranule;
}

}  // namespace

void* heapAlloc(std::uint32_t size) {
    Heap& h = heap();
    if (size > kMaxBlock) return nullptr;
    if (h.failAfter == 0) return nullptr;
    // A request for 0 bytes is counted as 1, so it takes 8 bytes and has a range of its own.
    std::uint32_t need = granules(size == 0 ? 1 : size);
    if (h.inUse + need + h.withheld > kHeapSize) return nullptr;
    for (auto it = h.free.begin(); it != h.free.end(); ++it) {
        if (it->second < need) continue;
        void* block = std::malloc(need);
        if (block == nullptr) return nullptr;
        std::uint32_t offset = it->first;
        std::uint32_t rest = it->second - need;
        h.free.erase(it);
        if (rest) h.free.emplace(offset + need, rest);
        h.used.emplace(block, std::make_pair(offset, need));
        h.inUse += need;
        // Only granted requests count down: after heapFailAfter(2) two succeed and later ones
        // return null.
        if (h.failAfter > 0) --h.failAfter;
        return block;
    }
    return nullptr;
}

void heapFreeRaw(void* block, pf::CallSite where) {
    if (block == nullptr) return;
    Heap& h = heap();
    auto u = h.used.find(block);
    if (u == h.used.end()) runError(204, where);  // never given, or given back already
    auto [offset, size] = u->second;
    h.used.erase(u);
    h.inUse -= size;
    std::free(block);
    // Joining both neighbours keeps free ranges from touching, so the largest entry is the largest
    // possible fit. Freeing offset 16, size 8, between free ranges 0 to 16 and 24 to 40 leaves one
    // range of 40.
    auto next = h.free.lower_bound(offset);
    if (next != h.free.end() && offset + size == next->first) {
        size += next->second;
        next = h.free.erase(next);
    }
    if (next != h.free.begin()) {
        auto prev = std::prev(next);
        if (prev->first + prev->second == offset) {
            prev->second += size;
            return;
        }
    }
    h.free.emplace(offset, size);
}

std::uint32_t heapMemAvail() {
    const Heap& h = heap();
    std::uint32_t total = kHeapSize - h.inUse;
    return total > h.withheld ? total - h.withheld : 0;
}

std::uint32_t heapMaxAvail() {
    std::uint32_t best = 0;
    for (auto& [offset, size] : heap().free) best = std::max(best, size);
    return std::min(best, heapMemAvail());
}

void heapLimit(std::uint32_t bytesLeft) {
    Heap& h = heap();
    std::uint32_t total = kHeapSize - h.inUse;
    // With 1000 bytes free and a limit of 300, 700 are withheld. That amount stays fixed, so
    // blocks freed later add to what is available.
    h.withheld = total > bytesLeft ? total - bytesLeft : 0;
}

void heapUnlimit() {
    heap().withheld = 0;
    heap().failAfter = -1;
}

void heapFailAfter(long requests) { heap().failAfter = requests; }

}  // namespace pf
