// Every insertion with the heap refusing each of its requests in turn, and
// with too few bytes left for each of its blocks in turn: false, the list
// exactly as before (links, Count, Current), and no block kept.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <textmodes/modules/lists/lists.h>
#include <textmodes/platform/runtime/heap.h>
#include <textmodes/platform/text/types.h>
#include <textmodes/platform/private/testing.h>
#include "unit/lists/shape.h"

namespace {

using liststest::Ops;
using Item = PString<6>;

struct ShortHeap : ::testing::Test {
    void TearDown() override { pf::testing::heapUnlimit(); }
};

template <class List>
struct Snapshot {
    std::vector<const void*> nodes;
    std::vector<std::string> items;
    const void *head, *tail, *current;
    std::int32_t count;
    std::uint32_t memAvail, maxAvail;

    explicit Snapshot(const List& L)
        : items(liststest::itemsOf(L)), head(L.Head), tail(L.Tail), current(L.Current), count(L.Count),
          memAvail(pf::heapMemAvail()), maxAvail(pf::heapMaxAvail()) {
        for (auto* n : liststest::nodesOf(L)) nodes.push_back(n);
    }
    bool operator==(const Snapshot&) const = default;
};

bool lessOrEqual(const void* A, const void* B) {
    return static_cast<const Item*>(A)->view() <= static_cast<const Item*>(B)->view();
}

// The lists to insert into: empty, and b d f with the current node none, at
// the head, in the middle and at the tail.
template <class List>
void setUpState(List& L, int state) {
    using O = Ops<List>;
    O::init(L, sizeof(Item));
    if (state == 0) return;
    for (const char* s : {"b", "d", "f"}) {
        Item it = s;
        ASSERT_TRUE(O::append(L, &it));
    }
    Item buf;
    O::first(L, &buf);
    for (int i = 1; i < state; ++i) O::next(L, &buf);  // state 1 head ... 3 tail, 4 none
}

// Runs `insert` on every state under every refusal, then once with room enough.
template <class List, class Insert>
void underEveryShortage(const char* name, Insert insert, long requests, std::uint32_t bytes) {
    for (int state = 0; state <= 4; ++state) {
        SCOPED_TRACE(std::string(name) + ", state " + std::to_string(state));
        const auto heapBase = pf::heapMemAvail();
        List L;
        setUpState(L, state);
        const long need = state == 0 && requests == 3 ? 2 : requests;  // no scratch buffer when empty
        const std::uint32_t needBytes = state == 0 && requests == 3 ? bytes - 8 : bytes;
        const Snapshot<List> before(L);
        auto refused = [&](auto cap) {
            cap();
            bool stored = insert(L);
            pf::testing::heapUnlimit();
            EXPECT_FALSE(stored);
            EXPECT_TRUE(Snapshot<List>(L) == before);
            EXPECT_TRUE(liststest::wellFormed(L));
        };
        for (long k = 0; k < need; ++k) refused([&] { pf::testing::heapFailAfter(k); });
        for (std::uint32_t b = 0; b < needBytes; ++b) refused([&] { pf::testing::heapLimit(b); });

        pf::testing::heapLimit(needBytes);  // exactly enough
        EXPECT_TRUE(insert(L));
        pf::testing::heapUnlimit();
        EXPECT_EQ(L.Count, before.count + 1);
        EXPECT_TRUE(liststest::wellFormed(L));
        Ops<List>::free(L);
        EXPECT_EQ(pf::heapMemAvail(), heapBase);
    }
}

// Blocks: the node (its size in the heap's 8-byte granules: 16 or 24 bytes
// with 64-bit pointers, 8 or 16 with 32-bit ones) and the item copy (8), and
// for an ordered insertion the scratch buffer (8) before them.
template <class List>
void everyInsertion() {
    using O = Ops<List>;
    constexpr std::uint32_t node = (sizeof(*List().Head) + 7) / 8 * 8;
    Item x = "x";
    underEveryShortage<List>("push", [&](List& L) { return O::push(L, &x); }, 2, node + 8);
    underEveryShortage<List>("append", [&](List& L) { return O::append(L, &x); }, 2, node + 8);
    underEveryShortage<List>("after", [&](List& L) { return O::insertAfter(L, &x); }, 2, node + 8);
    if constexpr (std::is_same_v<List, dlList>) {
        underEveryShortage<List>("before", [&](List& L) { return dlInsertBefore(L, &x); }, 2, node + 8);
        for (const char* s : {"a", "c", "e", "g"}) {
            Item it = s;
            underEveryShortage<List>(s, [&](List& L) { return dlInsertSorted(L, &it, lessOrEqual); }, 3, 8 + node + 8);
        }
    }
}

TEST_F(ShortHeap, SinglyLinkedInsertions) { everyInsertion<slList>(); }
TEST_F(ShortHeap, DoublyLinkedInsertions) { everyInsertion<dlList>(); }

}  // namespace
