// Random sequences of every operation on both list kinds, compared step by
// step with a reference model (a vector of items and the index of the current
// one), with every invariant and the heap figure checked after each step.
// Some insertions run with the heap made to refuse one of their requests.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include <textmodes/modules/lists/lists.h>
#include <textmodes/platform/runtime/heap.h>
#include <textmodes/platform/private/testing.h>
#include "unit/lists/shape.h"

namespace {

using liststest::Ops;
using liststest::wellFormed;

constexpr std::uint16_t kSize = 5;  // an odd size: nothing may assume words
using Bytes = std::array<unsigned char, kSize>;

// Byte 0 is the sort key (few values, so equal keys are common); the rest
// tells the items apart.
Bytes makeItem(unsigned key, unsigned serial) {
    return {static_cast<unsigned char>(key), static_cast<unsigned char>(serial),
            static_cast<unsigned char>(serial >> 8), 0xA5, static_cast<unsigned char>(serial ^ 0x5A)};
}

int comparisons = 0;
bool keyOrder(const void* A, const void* B) {
    ++comparisons;
    return *static_cast<const unsigned char*>(A) <= *static_cast<const unsigned char*>(B);
}

// The lists as the operations describe them, on a vector.
struct Model {
    std::vector<Bytes> items;
    long cur = -1;  // -1: no current node

    long size() const { return static_cast<long>(items.size()); }
    void insertAt(long i, const Bytes& b) {
        items.insert(items.begin() + i, b);
        cur = i;
    }
    // After the current node; at the tail when there is none.
    void after(const Bytes& b) { insertAt(cur < 0 ? size() : cur + 1, b); }
    // Before the current node; at the head when there is none.
    void before(const Bytes& b) { insertAt(cur < 0 ? 0 : cur, b); }
    bool read(Bytes& out) const {
        if (cur < 0) return false;
        out = items[cur];
        return true;
    }
    bool next(Bytes& out) {
        if (size() != 0) cur = cur < 0 ? 0 : (cur + 1 < size() ? cur + 1 : -1);
        return read(out);
    }
    bool prev(Bytes& out) {
        if (size() != 0) cur = cur < 0 ? size() - 1 : cur - 1;
        return read(out);
    }
    bool pop(Bytes& out) {
        if (size() == 0) return false;
        out = items[0];
        items.erase(items.begin());
        cur = size() != 0 ? 0 : -1;
        return true;
    }
    // The current node out, the one after it current (none after the tail).
    bool remove() {
        if (cur < 0) return false;
        items.erase(items.begin() + cur);
        if (cur == size()) cur = -1;
        return true;
    }
    bool replace(const Bytes& b) {
        if (cur < 0) return false;
        items[cur] = b;
        return true;
    }
    // The place the search from the current node finds, and the comparisons it costs.
    void sorted(const Bytes& b, int& cost) {
        cost = 0;
        if (size() == 0) return insertAt(0, b);
        auto may = [&](long i) {
            ++cost;
            return items[i][0] <= b[0];
        };
        long c = cur;
        if (c < 0) {
            if (may(size() - 1)) return insertAt(size(), b);
            if (!may(0)) return insertAt(0, b);
            c = 0;
        } else if (!may(c)) {
            while (c > 0 && !may(c - 1)) --c;
            return insertAt(c, b);  // after the nearest that may stand before it, or at the head
        }
        while (c + 1 < size() && may(c + 1)) ++c;
        insertAt(c + 1, b);  // before the first that may not, or at the tail
    }
};

// Heap use of a list of n nodes: the node block and the item block, in 8-byte granules.
template <class Node>
std::uint32_t heapUse(long n) {
    auto granules = [](std::uint32_t b) { return (b + 7) / 8 * 8; };
    return static_cast<std::uint32_t>(n) * (granules(sizeof(Node)) + granules(kSize));
}

template <class List>
void compare(const List& L, const Model& m, std::uint32_t heapBase) {
    using Node = std::remove_pointer_t<decltype(L.Head)>;
    ASSERT_TRUE(wellFormed(L));
    ASSERT_EQ(L.ItemSize, kSize);
    ASSERT_EQ(Ops<List>::count(L), m.size());
    ASSERT_EQ(Ops<List>::space(L), m.size() * (kSize + Ops<List>::kPerNode));
    auto items = liststest::itemsOf(L);
    for (long i = 0; i < m.size(); ++i)
        ASSERT_EQ(std::memcmp(items[i].data(), m.items[i].data(), kSize), 0) << "item " << i;
    ASSERT_EQ(liststest::currentIndex(L), m.cur);
    ASSERT_EQ(pf::heapMemAvail(), heapBase - heapUse<Node>(m.size())) << "a block leaked or went missing";
}

enum Step { Push, Append, After, Before, Sorted, Current, First, Last, Next, Prev, Pop, Free, Remove, Replace, kSteps };

template <class List>
void run(unsigned seed, int steps) {
    using O = Ops<List>;
    constexpr bool dl = std::is_same_v<List, dlList>;
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 rng(seed);
    const std::uint32_t heapBase = pf::heapMemAvail();
    List L;
    O::init(L, kSize);
    Model m;
    unsigned serial = 0;
    for (int s = 0; s < steps; ++s) {
        int step = static_cast<int>(rng() % kSteps);
        if (!dl && (step == Before || step == Sorted || step == Prev)) continue;
        if (step == Free && rng() % 8 != 0) continue;  // let the lists grow
        SCOPED_TRACE("step " + std::to_string(s) + " kind " + std::to_string(step));

        if (step <= Sorted) {
            Bytes item = makeItem(rng() % 6, ++serial);
            // Node, item copy, and for an ordered insertion into a non-empty list the scratch buffer.
            const long requests = step == Sorted && m.size() != 0 ? 3 : 2;
            const bool failing = rng() % 5 == 0;
            if (failing) pf::testing::heapFailAfter(static_cast<long>(rng() % requests));
            Bytes mine = item;
            comparisons = 0;
            bool stored = false;
            switch (step) {
                case Push: stored = O::push(L, &mine); break;
                case Append: stored = O::append(L, &mine); break;
                case After: stored = O::insertAfter(L, &mine); break;
                case Before: stored = O::insertBefore(L, &mine); break;
                case Sorted:
                    if constexpr (dl) stored = dlInsertSorted(L, &mine, keyOrder);
                    break;
            }
            pf::testing::heapUnlimit();
            mine.fill(0xEE);  // the list keeps its own copy
            ASSERT_EQ(stored, !failing);
            if (!failing) {
                int cost = 0;
                switch (step) {
                    case Push: m.insertAt(0, item); break;
                    case Append: m.insertAt(m.size(), item); break;
                    case After: m.after(item); break;
                    case Before: m.before(item); break;
                    case Sorted:
                        m.sorted(item, cost);
                        ASSERT_EQ(comparisons, cost) << "one comparison per node passed";
                        break;
                }
            }
        } else if (step == Free) {
            O::free(L);
            m.items.clear();
            m.cur = -1;
            ASSERT_EQ(pf::heapMemAvail(), heapBase);
        } else {
            const Bytes untouched = makeItem(0xFF, 0xFFFF);
            Bytes got = untouched, want = untouched;
            bool r = false, e = false;
            switch (step) {
                case Current: r = O::current(L, &got), e = m.read(want); break;
                case First: r = O::first(L, &got), m.cur = m.size() ? 0 : -1, e = m.read(want); break;
                case Last: r = O::last(L, &got), m.cur = m.size() - 1, e = m.read(want); break;
                case Next: r = O::next(L, &got), e = m.next(want); break;
                case Prev: r = O::prev(L, &got), e = m.prev(want); break;
                case Pop: r = O::pop(L, &got), e = m.pop(want); break;
                case Remove: r = O::remove(L), e = m.remove(); break;
                case Replace: {
                    // Nothing is asked of the heap: a refusing heap changes nothing.
                    Bytes item = makeItem(rng() % 6, ++serial), mine = item;
                    pf::testing::heapFailAfter(0);
                    r = O::replace(L, &mine);
                    pf::testing::heapUnlimit();
                    mine.fill(0xEE);
                    e = m.replace(item);
                    break;
                }
            }
            ASSERT_EQ(r, e);
            ASSERT_EQ(got, want) << (r ? "wrong item read" : "a false read wrote the buffer");
        }
        compare(L, m, heapBase);
        if (::testing::Test::HasFatalFailure()) return;
    }
    O::free(L);
    ASSERT_EQ(pf::heapMemAvail(), heapBase);
}

struct ListModel : ::testing::TestWithParam<unsigned> {
    void TearDown() override { pf::testing::heapUnlimit(); }
};

TEST_P(ListModel, SinglyLinked) { run<slList>(GetParam(), 600); }
TEST_P(ListModel, DoublyLinked) { run<dlList>(GetParam(), 600); }

INSTANTIATE_TEST_SUITE_P(Seeds, ListModel, ::testing::Range(1u, 13u));

}  // namespace
