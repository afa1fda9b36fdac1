// The owners of the layer on the edges: an exception out of the ordering
// callable of insertSorted leaves the list as it was and no block taken; a
// null LongStr answers every accessor; a release that the destructor or the
// move assignment of an owner cannot carry out names the line where the owner
// was made.
#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include <textmodes/modules/lists/layer.h>
#include <textmodes/modules/longstring/layer.h>
#include <textmodes/platform/runtime/heap.h>
#include "support.h"

using namespace layertest;

namespace {

struct Item {
    std::int32_t key;
    bool operator==(const Item&) const = default;
};

// Everything a list is: its items in order, both ways, its count and its current node.
struct Shape {
    std::vector<std::int32_t> forward, backward;
    std::int32_t count;
    const dlNode* current;
    bool operator==(const Shape&) const = default;
};

Shape shapeOf(const dlList& l) {
    Shape s{{}, {}, l.Count, l.Current};
    for (const dlNode* n = l.Head; n; n = n->Next) s.forward.push_back(static_cast<const Item*>(n->Data)->key);
    for (const dlNode* n = l.Tail; n; n = n->Prev) s.backward.push_back(static_cast<const Item*>(n->Data)->key);
    return s;
}

struct Thrown {
    int call;
};

// The list 10, 20, 30, 40 with its current node at index `start` (-1: none).
void fourItems(tmx::DList<Item>& l, int start) {
    for (std::int32_t k : {10, 20, 30, 40}) l.append(Item{k});
    Item probe;
    l.getFirst(probe);
    for (int i = 0; i < start; ++i) l.getNext(probe);
    if (start < 0) l.header().Current = nullptr;
}

// Every place the search can start from (the current node: none, the head,
// one inside, the tail), every new key (before, among and after the items),
// and a throw at every call of the ordering callable that the search makes.
TEST(LayerSortedUnderExceptions, ListAndHeapAsBeforeAndTheExceptionPassesOn) {
    int cases = 0;
    for (int start = -1; start < 4; ++start)
        for (std::int32_t key : {5, 10, 25, 40, 45}) {
            // How many calls the search makes without a throw.
            int calls = 0;
            {
                tmx::DList<Item> l;
                fourItems(l, start);
                ASSERT_TRUE(l.insertSorted(Item{key}, [&](const Item& a, const Item& b) {
                    ++calls;
                    return a.key <= b.key;
                }));
            }
            ASSERT_GT(calls, 0);
            for (int throwAt = 1; throwAt <= calls; ++throwAt) {
                SCOPED_TRACE("start " + std::to_string(start) + ", key " + std::to_string(key) + ", throw at call " +
                             std::to_string(throwAt));
                tmx::DList<Item> l;
                fourItems(l, start);
                const Shape before = shapeOf(l.header());
                const std::uint32_t heapBefore = pf::heapMemAvail();
                int call = 0;
                try {
                    l.insertSorted(Item{key}, [&](const Item& a, const Item& b) {
                        if (++call == throwAt) throw Thrown{call};
                        return a.key <= b.key;
                    });
                    ADD_FAILURE() << "the exception did not reach the caller";
                } catch (const Thrown& t) {
                    EXPECT_EQ(t.call, throwAt);
                }
                EXPECT_EQ(call, throwAt);  // not called again after the throw
                EXPECT_EQ(shapeOf(l.header()), before);
                EXPECT_EQ(pf::heapMemAvail(), heapBefore);
                ++cases;
            }
        }
    EXPECT_GT(cases, 25);
}

// After an exception the list goes on as any list: the same insertion again
// succeeds where it belongs.
TEST(LayerSortedUnderExceptions, TheListWorksOnAfterwards) {
    tmx::DList<Item> l;
    for (std::int32_t k : {10, 20, 30}) l.append(Item{k});
    EXPECT_THROW(l.insertSorted(Item{25}, [](const Item&, const Item&) -> bool { throw std::runtime_error("no"); }),
                 std::runtime_error);
    EXPECT_TRUE(l.insertSorted(Item{25}, [](const Item& a, const Item& b) { return a.key <= b.key; }));
    EXPECT_EQ(shapeOf(l.header()).forward, (std::vector<std::int32_t>{10, 20, 25, 30}));
    EXPECT_EQ(l.count(), 4);
}

// A null owner, however it became null, answers as an empty one.
TEST(LayerNullOwner, EveryAccessorIsDefined) {
    tmx::LongStr byDefault;
    tmx::LongStr from("text");
    tmx::LongStr to = std::move(from);
    tmx::LongStr refused(std::uint16_t{65530});
    tmx::LongStr reset(std::uint16_t{8});
    reset.reset();
    tmx::LongStr released(std::uint16_t{8});
    LongString mine = released.release();
    const tmx::LongStr* const owners[] = {&byDefault, &from, &refused, &reset, &released};
    for (const tmx::LongStr* s : owners) {
        EXPECT_EQ(s->get(), nullptr);
        EXPECT_TRUE(s->view().empty());
        EXPECT_EQ(static_cast<std::string_view>(*s), std::string_view());
        EXPECT_EQ(s->capacity(), 0u);
        EXPECT_EQ(s->length(), 0u);
        EXPECT_EQ(static_cast<LongString>(*s), nullptr);
    }
    EXPECT_EQ(to.capacity(), 4u);
    EXPECT_EQ(to.length(), 4u);
    EXPECT_EQ(to.view(), "text");
    lsDispose(mine);
}

// A record given back behind its owner's back, then released by the owner's
// destructor or move assignment: error 204 at the line where the owner was
// made (each case makes its owner on its own line).
struct OwnerCase {
    const char* what;
    int line;
    void (*run)();
};

const OwnerCase kOwnerCases[] = {
    {"LongStr destructor", __LINE__, [] { tmx::LongStr s(std::uint16_t{10}); LongString copy = s; lsDispose(copy); }},
    {"LongStr move assignment", __LINE__, [] { tmx::LongStr s(std::uint16_t{10}); LongString copy = s; lsDispose(copy); s = tmx::LongStr(); }},
    {"LongStr moved, destructor", __LINE__, [] { tmx::LongStr s("abc"); LongString copy = s; lsDispose(copy); tmx::LongStr t = std::move(s); }},
    {"LongStr adopted", __LINE__, [] { LongString h = nullptr; lsInit(h, 3); LongString copy = h; tmx::LongStr s = tmx::LongStr::adopt(h); lsDispose(copy); }},
    {"LongStr kept", __LINE__, [] { tmx::LongStr a("abc"); tmx::LongStr s = tmx::keep(a); LongString copy = s; lsDispose(copy); }},
    {"DList destructor", __LINE__, [] { tmx::DList<Item> l; l.append(Item{1}); dlList copy = l.header(); dlFree(copy); }},
    {"DList move assignment", __LINE__, [] { tmx::DList<Item> l; l.append(Item{1}); dlList copy = l.header(); dlFree(copy); l = tmx::DList<Item>(); }},
    {"SList destructor", __LINE__, [] { tmx::SList<Item> l; l.append(Item{1}); slList copy = l.header(); slFree(copy); }},
    {"SList move assignment", __LINE__, [] { tmx::SList<Item> l; l.append(Item{1}); slList copy = l.header(); slFree(copy); l = tmx::SList<Item>(); }},
};

TEST(LayerOwnerRelease, FailedReleaseNamesTheLineWhereTheOwnerWasMade) {
    for (const OwnerCase& c : kOwnerCases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(endingOf(c.run), (Ending{204, reportAt(204, "owners_test.cpp", c.line)}));
    }
}

}  // namespace
