#include <textmodes/platform/runtime/heap.h>

#include <sys/mman.h>

#include <algorithm>
#include <bit>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include <textmodes/platform/private/links.h>
#include <textmodes/platform/private/testing.h>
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

// Under AddressSanitizer every block is a block of the system allocator of its
// own, so that the sanitizer sees each one: a block never released, a block
// used after its release.
#if defined(__SANITIZE_ADDRESS__)
#define TEXTMODES_HEAP_BLOCKS_OWN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TEXTMODES_HEAP_BLOCKS_OWN 1
#endif
#endif

// How the heap works.
//
// The notional heap is a row of 8-byte granules. Two bit maps cover it: the
// granules in use, and the first granule of every block. Over the map of
// granules in use stands a tree of summaries: a leaf for each 64 granules
// (one word of the map), and each node above it for the eight below. A
// summary holds the free granules at the start of its span, at its end, and
// the longest free run inside it, so that the lowest run of k free granules
// is found from the top in one walk down, and the largest free block is read
// at the top. Every allocation and release changes one run of the bit map and
// the summaries above it: time logarithmic in the heap's size, whatever the
// number of blocks or free fragments. The summaries are brought up to date in
// rounds, just before the tree is read, and the small requests (up to 128
// bytes) mostly do without it: the lowest fit of each of their lengths is
// kept as blocks come and go (Space::fits).
//
// The tree only reaches as high as the highest granule ever used needs: all
// above is free and needs no summary. Summaries are kept as what is missing
// from their span (span minus free), so that memory never written, which the
// system gives as zeros, reads as all free: the maps and the tree are
// reserved once, as large as the heap's size asks, and cost memory only where
// blocks have been.
//
// The blocks themselves are carved from one reserved range: the block at
// granule g lies at 16 g bytes from its start, so that every block is aligned
// for any type (16 bytes, as the system allocator gives) and blocks never
// overlap. Pages never written cost nothing. Where the range cannot be
// reserved, and in the builds with AddressSanitizer, each block is a block of
// the system allocator instead, found again through a table.

namespace pf {
namespace {

constexpr std::uint32_t kGranule = 8;
constexpr std::uint32_t kBuiltSize = static_cast<std::uint32_t>(kHeapSizeSetting);
static_assert(kBuiltSize >= kHeapSizeMin && kBuiltSize <= kHeapSizeMax);
constexpr int kLeafShift = 6;  // 64 granules to a leaf, one word of the bit maps
constexpr int kFanShift = 3;   // 8 nodes under each node
constexpr std::uint32_t kFan = 1u << kFanShift;
constexpr int kMaxLevels = 10;  // enough for 2^28 granules

// The first granule of node j of level h.
constexpr std::uint64_t firstGranule(int h, std::uint32_t j) { return std::uint64_t{j} << (kLeafShift + kFanShift * h); }

// A summary as stored: what its span lacks of being free at its start, at
// its end and in its longest run. Zero is a span all free.
struct Missing {
    std::uint32_t start, end, longest;
};

// A summary as read: free granules at the start, at the end, the longest free
// run, and the span's length (clipped at the heap's end).
struct Runs {
    std::uint32_t start, end, longest, span;
};

void* reserve(std::size_t bytes) {
    void* p = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    return p == MAP_FAILED ? nullptr : p;
}

// The bit maps and the tree of the notional heap.
struct Space {
    std::uint32_t granules = 0;  // whole granules of the heap
    std::uint64_t* used = nullptr;
    std::uint64_t* starts = nullptr;
    Missing* level[kMaxLevels] = {};
    int levels = 0;  // levels of the full tree
    int top = 0;     // the level of the node that summarises every granule ever used
    void* memory = nullptr;
    std::size_t bytes = 0;

    // Every node of a level spans 64 << 3h granules, but for the last, which
    // the heap's end cuts, and those past it, which span none.
    std::uint32_t lastNode[kMaxLevels] = {}, lastSpan[kMaxLevels] = {};

    std::uint32_t spanOf(int h, std::uint32_t j) const {
        if (j < lastNode[h]) return std::uint32_t{64} << (kFanShift * h);
        return j == lastNode[h] ? lastSpan[h] : 0;
    }

    Runs read(int h, std::uint32_t j) const {
        Missing m = level[h][j];
        std::uint32_t n = spanOf(h, j);
        return {n - m.start, n - m.end, n - m.longest, n};
    }

    bool write(int h, std::uint32_t j, Runs r) {
        Missing m{r.span - r.start, r.span - r.end, r.span - r.longest};
        Missing& at = level[h][j];
        bool changed = ((at.start ^ m.start) | (at.end ^ m.end) | (at.longest ^ m.longest)) != 0;
        at = m;
        return changed;
    }

    // Node j of level h from the nodes under it.
    Runs joined(int h, std::uint32_t j) const {
        Runs r = read(h - 1, kFan * j);
        for (std::uint32_t i = 1; i < kFan; ++i) {
            Runs b = read(h - 1, kFan * j + i);
            r.longest = std::max({r.longest, b.longest, r.end + b.start});
            if (r.start == r.span) r.start += b.start;
            r.end = b.end == b.span ? b.span + r.end : b.end;
            r.span += b.span;
        }
        return r;
    }

    // The free granules of leaf j, one bit each.
    std::uint64_t freeBits(std::uint32_t j) const {
        std::uint32_t n = spanOf(0, j);
        std::uint64_t valid = n >= 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << n) - 1;
        return ~used[j] & valid;
    }

    Runs leaf(std::uint32_t j) const {
        std::uint32_t n = spanOf(0, j);
        std::uint64_t f = freeBits(j);
        Runs r{static_cast<std::uint32_t>(std::countr_one(f)), 0, 0, n};
        if (n) r.end = static_cast<std::uint32_t>(std::countl_one(f << (64 - n)));
        for (std::uint64_t x = f; x != 0;) {
            x >>= std::countr_zero(x);
            int run = std::countr_one(x);
            r.longest = std::max(r.longest, static_cast<std::uint32_t>(run));
            if (run == 64) break;
            x >>= run;
        }
        return r;
    }

    bool setUp(std::uint32_t g) {
        granules = g;
        std::size_t words = (std::size_t{g} + 63) / 64;
        levels = 1;
        while (firstGranule(levels - 1, 1) < g) ++levels;
        std::size_t total = 2 * words * sizeof(std::uint64_t);
        std::size_t counts[kMaxLevels];
        for (int h = 0; h < levels; ++h) {
            std::size_t under = std::size_t{1} << (kFanShift * h);
            counts[h] = (words + under - 1) / under + kFan;  // and room for the nodes past the end under the last
            total += counts[h] * (sizeof(Missing) + sizeof(std::uint32_t));
            lastNode[h] = static_cast<std::uint32_t>((g - 1) >> (kLeafShift + kFanShift * h));
            lastSpan[h] = static_cast<std::uint32_t>(g - firstGranule(h, lastNode[h]));
        }
        memory = reserve(total);
        if (memory == nullptr) return false;
        bytes = total;
        auto* at = static_cast<unsigned char*>(memory);
        used = reinterpret_cast<std::uint64_t*>(at);
        starts = used + words;
        at += 2 * words * sizeof(std::uint64_t);
        for (int h = 0; h < levels; ++h) {
            level[h] = reinterpret_cast<Missing*>(at);
            at += counts[h] * sizeof(Missing);
        }
        for (int h = 0; h < levels; ++h) {
            round[h] = reinterpret_cast<std::uint32_t*>(at);
            roundBytes[h] = counts[h] * sizeof(std::uint32_t);
            at += roundBytes[h];
        }
        top = 0;
        return true;
    }

    void tearDown() {
        if (memory) ::munmap(memory, bytes);
        *this = Space{};
    }

    std::uint32_t covered() const { return spanOf(top, 0); }

    // The lowest granule of a free run of k, or -1.
    std::int64_t lowestFit(std::uint32_t k) const {
        Runs t = read(top, 0);
        if (t.longest < k) {
            std::uint32_t tail = t.end + (granules - t.span);  // the free run reaching the heap's end
            return tail >= k ? std::int64_t{t.span - t.end} : -1;
        }
        std::uint32_t j = 0;
        for (int h = top; h > 0; --h) {
            // The first node under j with a run of k, unless a run of k
            // across the border of two of them comes first.
            std::uint32_t run = 0;  // free granules just before node i
            std::uint32_t i = kFan * j;
            for (;; ++i) {
                Runs r = read(h - 1, i);
                if (run + r.start >= k) return static_cast<std::int64_t>(firstGranule(h - 1, i)) - run;
                if (r.longest >= k) break;
                run = r.start == r.span ? run + r.span : r.end;
            }
            j = i;
        }
        // In one word: bit i of y tells that granules i to i + n - 1 are free.
        std::uint64_t y = freeBits(j);
        for (std::uint32_t n = 1; n < k;) {
            std::uint32_t step = std::min(n, k - n);
            y &= y >> step;
            n += step;
        }
        return (std::int64_t{j} << kLeafShift) + std::countr_zero(y);
    }

    // Leaves whose summaries wait to be brought up to date, with the nodes
    // above them: before the tree is next read, all at once, so that nodes
    // shared by several of them are computed once.
    static constexpr int kWaiting = 256;  // more than the 129 leaves of the largest block
    std::uint32_t waiting[kWaiting] = {};
    int waitingCount = 0;
    // Each node's note of the last round of refresh that took it in, so
    // that each is taken once.
    std::uint32_t* round[kMaxLevels] = {};
    std::size_t roundBytes[kMaxLevels] = {};
    std::uint32_t thisRound = 1;

    bool firstThisRound(int h, std::uint32_t j) {
        if (round[h][j] == thisRound) return false;
        round[h][j] = thisRound;
        return true;
    }

    void await(std::uint32_t a, std::uint32_t b) {
        std::uint32_t lo = a >> kLeafShift, hi = (b - 1) >> kLeafShift;
        if (waitingCount + static_cast<int>(hi - lo + 1) > kWaiting) refresh();
        for (std::uint32_t j = lo; j <= hi; ++j)
            if ((waitingCount == 0 || waiting[waitingCount - 1] != j) && firstThisRound(0, j))
                waiting[waitingCount++] = j;
    }

    // The waiting leaves and every node above them, level by level, as far
    // as anything changes.
    void refresh() {
        if (waitingCount == 0) return;
        // The nodes of each level that changed take the place of those below
        // them in `waiting`, which is read ahead of where it is written.
        int n = 0;
        for (int i = 0; i < waitingCount; ++i)
            if (write(0, waiting[i], leaf(waiting[i]))) waiting[n++] = waiting[i];
        for (int h = 1; h <= top && n > 0; ++h) {
            int m = 0;
            for (int i = 0; i < n; ++i) {
                std::uint32_t j = waiting[i] >> kFanShift;
                if (firstThisRound(h, j) && write(h, j, joined(h, j))) waiting[m++] = j;
            }
            n = m;
        }
        waitingCount = 0;
        if (++thisRound == 0) {  // after 2^32 rounds: every note cleared, and round 1 again
            for (int h = 0; h < levels; ++h) std::memset(round[h], 0, roundBytes[h]);
            thisRound = 1;
        }
    }

    static void mark(std::uint64_t* bits, std::uint32_t a, std::uint32_t b, bool on) {
        if ((a >> 6) == ((b - 1) >> 6)) {  // within one word
            std::uint64_t m = (b - a == 64 ? ~std::uint64_t{0} : ((std::uint64_t{1} << (b - a)) - 1)) << (a & 63);
            bits[a >> 6] = on ? bits[a >> 6] | m : bits[a >> 6] & ~m;
            return;
        }
        while (a < b) {
            std::uint32_t w = a >> 6, from = a & 63, to = std::min<std::uint32_t>(64, from + (b - a));
            std::uint64_t m = (to == 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << to) - 1) & ~((std::uint64_t{1} << from) - 1);
            bits[w] = on ? bits[w] | m : bits[w] & ~m;
            a += to - from;
        }
    }

    bool isStart(std::uint32_t g) const { return g < granules && (starts[g >> 6] >> (g & 63) & 1) != 0; }

    // The granules of the block starting at g: up to the next block's start,
    // a free granule or the heap's end.
    std::uint32_t lengthAt(std::uint32_t g) const {
        std::uint32_t q = g + 1;
        while (q < granules) {
            std::uint32_t w = q >> 6;
            std::uint64_t edge = (starts[w] | ~used[w]) >> (q & 63);
            if (edge) {
                q += static_cast<std::uint32_t>(std::countr_zero(edge));
                break;
            }
            q = (w + 1) << 6;
        }
        return std::min(q, granules) - g;
    }

    // Free granules from granule `from` up, counting at most `most`.
    std::uint32_t freeUp(std::uint32_t from, std::uint32_t most) const {
        std::uint32_t n = 0;
        while (n < most && from + n < granules) {
            std::uint32_t q = from + n;
            std::uint64_t f = ~used[q >> 6] >> (q & 63);
            std::uint32_t run = static_cast<std::uint32_t>(std::countr_one(f));
            n += std::min(run, 64 - (q & 63));
            if (run < 64 - (q & 63)) break;
        }
        return std::min({n, most, granules - from});
    }

    // Free granules just below granule `below`, counting at most `most`.
    std::uint32_t freeDown(std::uint32_t below, std::uint32_t most) const {
        std::uint32_t n = 0;
        while (n < most && below > n) {
            std::uint32_t q = below - n - 1;  // the highest granule not yet counted
            std::uint64_t f = ~used[q >> 6] << (63 - (q & 63));
            std::uint32_t run = static_cast<std::uint32_t>(std::countl_one(f));
            n += std::min(run, (q & 63) + 1);
            if (run < (q & 63) + 1) break;
        }
        return std::min(n, most);
    }

    // The lowest fit of the small requests, kept up to date as blocks come
    // and go, so that most requests need no walk down the tree: for k
    // granules (1 to kKept), either the start of the lowest free run of k or
    // more (known), or, with kGuess set, a granule below which no such run
    // starts.
    // Four lengths to a vector, so that a change reaches all of them in a few
    // steps: length 4v + i + 1 in lane i of fits[v].
    static constexpr std::uint32_t kKept = 16;
    static constexpr std::uint32_t kGuess = 1u << 31;
    using Lanes = std::uint32_t __attribute__((vector_size(16)));
    static constexpr Lanes kLane = {1, 2, 3, 4};
    Lanes fits[kKept / 4] = {{kGuess, kGuess, kGuess, kGuess}, {kGuess, kGuess, kGuess, kGuess},
                             {kGuess, kGuess, kGuess, kGuess}, {kGuess, kGuess, kGuess, kGuess}};
    std::uint32_t fitOf(std::uint32_t k) const { return fits[(k - 1) / 4][(k - 1) % 4]; }
    void setFit(std::uint32_t k, std::uint32_t at) { fits[(k - 1) / 4][(k - 1) % 4] = at; }

    // The lowest run of k free granules starting at `from` or later, looked
    // for among the next few words of the map only; -1 when there is none
    // there, and then `from` is moved on to where the search stopped (no
    // run of k starts below it).
    std::int64_t nearFit(std::uint32_t& from, std::uint32_t k) const {
        std::uint32_t q = from, limit = std::min(granules, from + 4 * 64);
        while (q < limit) {
            std::uint64_t f = ~used[q >> 6] >> (q & 63);
            if (f == 0) {
                q = ((q >> 6) + 1) << 6;
                continue;
            }
            q += static_cast<std::uint32_t>(std::countr_zero(f));
            if (q >= limit) break;
            std::uint32_t run = freeUp(q, k);
            if (run >= k) return q;
            q += run;  // too short: the granule after it is used
        }
        from = std::min(q, limit);
        return -1;
    }

    // Where a request of k granules goes, or -1.
    std::int64_t place(std::uint32_t k) {
        if (k <= kKept) {
            if (fitOf(k) < kGuess) return fitOf(k);
            std::uint32_t from = fitOf(k) & ~kGuess;
            std::int64_t g = nearFit(from, k);
            setFit(k, g >= 0 ? static_cast<std::uint32_t>(g) : from | kGuess);
            if (g >= 0) return g;
        }
        refresh();
        std::int64_t g = lowestFit(k);
        if (g >= 0 && k <= kKept) setFit(k, static_cast<std::uint32_t>(g));
        return g;
    }

    // Granules g to g + k - 1 given out; g is where place(k) put them.
    void take(std::uint32_t g, std::uint32_t k) {
        if (covered() < g + k) {  // the first use of granules above all used so far
            refresh();
            while (covered() < g + k) {
                ++top;
                write(top, 0, joined(top, 0));
            }
        }
        // Only the run that started at g changed: it now starts at g + k,
        // and below that no run of any length starts where none did.
        std::uint32_t rest = freeUp(g + k, kKept);
        for (std::uint32_t v = 0; v < kKept / 4; ++v) {
            Lanes length = kLane + 4 * v;
            Lanes same = reinterpret_cast<Lanes>(fits[v] == g);
            Lanes moved = (g + k) | (reinterpret_cast<Lanes>(length > rest) & kGuess);
            fits[v] = (same & moved) | (~same & fits[v]);
        }
        mark(used, g, g + k, true);
        mark(starts, g, g + 1, true);
        await(g, g + k);
    }

    void give(std::uint32_t g, std::uint32_t k) {
        mark(used, g, g + k, false);
        mark(starts, g, g + 1, false);
        await(g, g + k);
        // The run the block joins: from g - left on. A run of kKept or more
        // just below held every small request already, and still starts
        // where it did. For the lengths the run holds, it is the lowest fit
        // when it starts below the one known, or below the granule known to
        // have none under it.
        std::uint32_t left = freeDown(g, kKept);
        if (left >= kKept) return;
        std::uint32_t from = g - left, length = std::min(left + k + freeUp(g + k, kKept), kKept);
        for (std::uint32_t v = 0; v < kKept / 4; ++v) {
            Lanes lengths = kLane + 4 * v;
            Lanes lower = reinterpret_cast<Lanes>(lengths <= length) & reinterpret_cast<Lanes>(from < (fits[v] & ~kGuess));
            fits[v] = (lower & from) | (~lower & fits[v]);
        }
    }

    // The largest free run in bytes, where the heap's last granule holds
    // `lacking` bytes fewer than a whole one (a heap whose size is no
    // multiple of 8): the run that reaches the heap's end is that much
    // shorter, and is the largest only where no other run is as long in
    // granules.
    std::uint32_t largest(std::uint32_t lacking) {
        refresh();
        Runs t = read(top, 0);
        const std::uint32_t last = t.end + (granules - t.span);  // the free run reaching the heap's end
        const std::uint32_t longest = std::max(t.longest, last);
        if (lacking == 0 || last == 0 || last < longest) return longest * kGranule;
        const bool another = last == t.longest && lowestFit(last) < std::int64_t{granules - last};
        return another ? last * kGranule : last * kGranule - lacking;
    }
};

// Where each block of the system allocator stands in the notional heap, by its
// address. The addresses are kept disguised, so that a leak checker does not
// take the table for a reference to the blocks.
struct Table {
    struct Entry {
        std::uintptr_t key;  // 0: empty
        std::uint32_t granule;
    };
    Entry* slots = nullptr;
    std::size_t mask = 0;  // capacity - 1
    std::size_t count = 0;

    static constexpr std::uintptr_t kDisguise = ~std::uintptr_t{0} ^ 0x5a5a5a5a;
    static std::uintptr_t keyOf(const void* p) { return reinterpret_cast<std::uintptr_t>(p) ^ kDisguise; }
    std::size_t home(std::uintptr_t key) const {
        return static_cast<std::size_t>(((key >> 4) * 0x9E3779B97F4A7C15ull) >> 20) & mask;
    }

    Entry* find(const void* p) const {
        if (slots == nullptr) return nullptr;
        std::uintptr_t key = keyOf(p);
        for (std::size_t i = home(key);; i = (i + 1) & mask) {
            if (slots[i].key == key) return &slots[i];
            if (slots[i].key == 0) return nullptr;
        }
    }

    void place(std::uintptr_t key, std::uint32_t granule) {
        std::size_t i = home(key);
        while (slots[i].key != 0) i = (i + 1) & mask;
        slots[i] = {key, granule};
    }

    // Room for one more; false when the system allocator has none.
    bool reserveOne() {
        if (slots != nullptr && 2 * (count + 1) <= mask + 1) return true;
        std::size_t capacity = slots == nullptr ? 1024 : 2 * (mask + 1);
        auto* fresh = static_cast<Entry*>(std::calloc(capacity, sizeof(Entry)));
        if (fresh == nullptr) return false;
        Entry* old = slots;
        std::size_t oldCapacity = slots == nullptr ? 0 : mask + 1;
        slots = fresh;
        mask = capacity - 1;
        for (std::size_t i = 0; i < oldCapacity; ++i)
            if (old[i].key != 0) place(old[i].key, old[i].granule);
        std::free(old);
        return true;
    }

    void add(const void* p, std::uint32_t granule) {
        place(keyOf(p), granule);
        ++count;
    }

    // Removes an entry, moving back the entries after it that belong before the gap.
    void remove(Entry* e) {
        std::size_t gap = static_cast<std::size_t>(e - slots);
        for (std::size_t i = (gap + 1) & mask; slots[i].key != 0; i = (i + 1) & mask) {
            std::size_t h = home(slots[i].key);
            if (((i - h) & mask) >= ((i - gap) & mask)) {
                slots[gap] = slots[i];
                gap = i;
            }
        }
        slots[gap].key = 0;
        --count;
    }
};

enum class Carrier : unsigned char { None, Region, OwnBlocks };

struct Heap {
    std::uint32_t size = kBuiltSize;
    // A size that is no multiple of 8 ends in a short granule: a block may
    // end there when its bytes fit (the figures say what can be had).
    bool allocated = false;  // whether a block was given out yet: the size is fixed from then on
    bool failed = false;     // the bookkeeping could not be reserved: no block can be had
    Carrier carrier = Carrier::None;
    Space space;
    unsigned char* region = nullptr;
    std::size_t regionBytes = 0;
    Table table;
    long failAfter = -1;
    std::uint32_t withheld = 0;  // test cap: bytes that no request may use
    std::uint32_t inUse = 0;
};

// Built at compile time, so that any start-up order finds it ready; never
// taken down.
constinit Heap theHeap;

Heap& heap() { return theHeap; }

std::uint32_t granules(std::uint32_t size) {
    return (size + kGranule - 1) / kGranule * kGranule;
}

// The bytes the heap's last granule lacks of a whole one.
std::uint32_t lacking(const Heap& h) { return (kGranule - h.size % kGranule) % kGranule; }

// The bytes of the notional heap k granules from granule g take: whole
// granules, but for the short one at the heap's end.
std::uint32_t bytesAt(const Heap& h, std::uint32_t g, std::uint32_t k) {
    return k * kGranule - (g + k == h.space.granules ? lacking(h) : 0);
}

// The bookkeeping and the range of blocks, reserved at the first request.
bool ready(Heap& h) {
    if (h.carrier != Carrier::None) return true;
    if (h.failed) return false;
    if (!h.space.setUp((h.size + kGranule - 1) / kGranule)) {
        h.failed = true;
        return false;
    }
    h.carrier = Carrier::OwnBlocks;
#ifndef TEXTMODES_HEAP_BLOCKS_OWN
    h.regionBytes = std::size_t{h.space.granules} * 2 * kGranule;
    h.region = static_cast<unsigned char*>(reserve(h.regionBytes));
    if (h.region != nullptr) h.carrier = Carrier::Region;
#endif
    return true;
}

// The granule of the block that starts at `block`, or -1 when the heap does
// not hold such a block.
std::int64_t granuleOf(const Heap& h, const void* block) {
    if (block == nullptr) return -1;
    if (h.carrier == Carrier::Region) {
        auto at = reinterpret_cast<std::uintptr_t>(block), base = reinterpret_cast<std::uintptr_t>(h.region);
        if (at < base || at - base >= h.regionBytes || (at - base) % (2 * kGranule) != 0) return -1;
        auto g = static_cast<std::uint32_t>((at - base) / (2 * kGranule));
        return h.space.isStart(g) ? std::int64_t{g} : -1;
    }
    if (h.carrier == Carrier::OwnBlocks) {
        const Table::Entry* e = h.table.find(block);
        return e ? std::int64_t{e->granule} : -1;
    }
    return -1;
}

// Memory the system allocator refuses to a container of the library or of the
// program (a text, a table) ends the program as heap exhaustion does where no
// softer way exists: the fatal run-time error 203, after the exit table (the
// terminal given back, the files the program made removed). No exception
// leaves a routine for it. A program that sets a handler of its own keeps it.
void outOfMemory() {
    static bool once = false;
    if (once) {  // the way out itself found no memory: the standard failure, as a last resort
        std::set_new_handler(nullptr);
        return;
    }
    once = true;
    runError(203);
}

// Set before any other static object of the program is built (the first
// priority the compiler leaves to programs), so that a refusal in another
// part's static set-up is the fatal error too, never an exception out of it.
struct HandlerSet {
    HandlerSet() {
        if (std::get_new_handler() == nullptr) std::set_new_handler(outOfMemory);
    }
};
#if defined(__GNUC__)
[[maybe_unused]] HandlerSet kHandlerSet __attribute__((init_priority(101)));
#else
[[maybe_unused]] HandlerSet kHandlerSet;
#endif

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
        // Nothing was given yet: whatever was reserved for the old size goes.
        h.space.tearDown();
        if (h.region) ::munmap(h.region, h.regionBytes);
        h.region = nullptr;
        h.regionBytes = 0;
        h.carrier = Carrier::None;
        h.failed = false;
        h.size = static_cast<std::uint32_t>(bytes);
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
    const std::uint32_t asked = size == 0 ? 1 : size;
    std::uint32_t need = granules(asked);
    if (h.inUse + need - lacking(h) + h.withheld > h.size) return nullptr;
    if (!ready(h)) return nullptr;
    std::uint32_t k = need / kGranule;
    std::int64_t at = h.space.place(k);
    if (at < 0) return nullptr;
    auto g = static_cast<std::uint32_t>(at);
    // The lowest run of k granules: where it ends in the heap's short last
    // granule, it is the only one, and holds the request or nothing does.
    need = bytesAt(h, g, k);
    if (need < asked || h.inUse + need + h.withheld > h.size) return nullptr;
    void* block;
    if (h.carrier == Carrier::Region) {
        block = h.region + std::size_t{g} * 2 * kGranule;
    } else {
        if (!h.table.reserveOne()) return nullptr;
        block = std::malloc(need);
        if (block == nullptr) return nullptr;
        h.table.add(block, g);
    }
    h.space.take(g, k);
    h.inUse += need;
    h.allocated = true;
    if (h.failAfter > 0) --h.failAfter;
    return block;
}

void internal::heapGive(void* block, pf::CallSite where) {
    if (block == nullptr) return;
    Heap& h = heap();
    std::int64_t at = granuleOf(h, block);
    if (at < 0) runError(204, where);  // never given, or given back already
    auto g = static_cast<std::uint32_t>(at);
    std::uint32_t k = h.space.lengthAt(g);
    if (h.carrier == Carrier::OwnBlocks) {
        h.table.remove(h.table.find(block));
        std::free(block);
    }
    h.space.give(g, k);
    h.inUse -= bytesAt(h, g, k);
}

bool heapHolds(const void* block) { return granuleOf(heap(), block) >= 0; }

// What can be had: nothing when the heap cannot reserve its bookkeeping
// (an address-space limit too small for it), since every request then gives
// no block.
std::uint32_t heapMemAvail() {
    Heap& h = heap();
    if (!ready(h)) return 0;
    std::uint32_t total = h.size - h.inUse;
    return total > h.withheld ? total - h.withheld : 0;
}

std::uint32_t heapMaxAvail() {
    Heap& h = heap();
    if (!ready(h)) return 0;
    return std::min(h.space.largest(lacking(h)), heapMemAvail());
}

// ---- Test hooks (private/testing.h) ----

std::int64_t testing::heapOffset(const void* block) {
    std::int64_t g = granuleOf(heap(), block);
    return g < 0 ? -1 : g * kGranule;
}

void testing::heapLimit(std::uint32_t bytesLeft) {
    Heap& h = heap();
    std::uint32_t total = h.size - h.inUse;
    h.withheld = total > bytesLeft ? total - bytesLeft : 0;
}

void testing::heapUnlimit() {
    heap().withheld = 0;
    heap().failAfter = -1;
}

void testing::heapFailAfter(long requests) { heap().failAfter = requests; }

}  // namespace pf
