#include <textmodes/platform/runtime/heap.h>

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <map>
#include <unordered_map>

#include <textmodes/platform/private/links.h>
#include <textmodes/platform/runtime/runtime.h>

// The build setting of the size: -DTEXTMODES_HEAP_SIZE=N (bytes).
#ifdef TEXTMODES_HEAP_SIZE
constexpr long long kHeapSizeSetting = TEXTMODES_HEAP_SIZE;
#else
constexpr long long kHeapSizeSetting = pf::kHeapSizeDefault;
#endif
static_assert(kHeapSizeSetting >= 65536, "TEXTMODES_HEAP_SIZE must be at least 65536 (64 KiB, room for the largest block)");
static_assert(kHeapSizeSetting <= 2147483647,
              "TEXTMODES_HEAP_SIZE must be at most 2147483647 (2 GiB - 1): the free-memory figures are signed 32-bit");

namespace pf {
namespace {

constexpr std::uint32_t kGranule = 8;
constexpr std::uint32_t kBuiltSize = static_cast<std::uint32_t>(kHeapSizeSetting);
static_assert(kBuiltSize >= kHeapSizeMin && kBuiltSize <= kHeapSizeMax);

struct Heap {
    std::uint32_t size = kBuiltSize;
    bool allocated = false;  // whether a block was given out yet: the size is fixed from then on
    std::map<std::uint32_t, std::uint32_t> free{{0, kBuiltSize}};  // offset -> size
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

std::uint32_t heapSize() { return heap().size; }

void heapSetSize(std::int64_t bytes) {
    Heap& h = heap();
    char line[200];
    if (bytes < kHeapSizeMin || bytes > kHeapSizeMax)
        std::snprintf(line, sizeof line,
                      "pf::heapSetSize(%" PRId64 ") refused: the heap size must be from %" PRIu32 " to %" PRIu32
                      " bytes (64 KiB to 2 GiB - 1)",
                      bytes, kHeapSizeMin, kHeapSizeMax);
    else if (h.allocated)
        std::snprintf(line, sizeof line,
                      "pf::heapSetSize(%" PRId64 ") refused: blocks were already allocated; call it before pf::startUp",
                      bytes);
    else {
        h.size = static_cast<std::uint32_t>(bytes);
        h.free = {{0, h.size}};
        return;
    }
    misuseError(line);
}

void* heapAlloc(std::uint32_t size) {
    internal::requireStartThread("pf::heapAlloc");
    return internal::heapTake(size);
}

void heapFreeRaw(void* block, pf::CallSite where) {
    internal::requireStartThread("pf::heapFree");
    internal::heapGive(block, where);
}

void* internal::heapTake(std::uint32_t size) {
    Heap& h = heap();
    if (size > kMaxBlock) return nullptr;
    if (h.failAfter == 0) return nullptr;
    std::uint32_t need = granules(size == 0 ? 1 : size);
    if (h.inUse + need + h.withheld > h.size) return nullptr;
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
        h.allocated = true;
        if (h.failAfter > 0) --h.failAfter;
        return block;
    }
    return nullptr;
}

void internal::heapGive(void* block, pf::CallSite where) {
    if (block == nullptr) return;
    Heap& h = heap();
    auto u = h.used.find(block);
    if (u == h.used.end()) runError(204, where);  // never given, or given back already
    auto [offset, size] = u->second;
    h.used.erase(u);
    h.inUse -= size;
    std::free(block);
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

bool heapHolds(const void* block) {
    return block != nullptr && heap().used.count(const_cast<void*>(block)) != 0;
}

std::uint32_t heapMemAvail() {
    const Heap& h = heap();
    std::uint32_t total = h.size - h.inUse;
    return total > h.withheld ? total - h.withheld : 0;
}

std::uint32_t heapMaxAvail() {
    std::uint32_t best = 0;
    for (auto& [offset, size] : heap().free) best = std::max(best, size);
    return std::min(best, heapMemAvail());
}

void heapLimit(std::uint32_t bytesLeft) {
    Heap& h = heap();
    std::uint32_t total = h.size - h.inUse;
    h.withheld = total > bytesLeft ? total - bytesLeft : 0;
}

void heapUnlimit() {
    heap().withheld = 0;
    heap().failAfter = -1;
}

void heapFailAfter(long requests) { heap().failAfter = requests; }

}  // namespace pf
