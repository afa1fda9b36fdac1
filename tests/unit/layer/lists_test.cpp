// The typed lists against the classic calls they wrap: the same random run of
// operations on a classic list and a typed one gives the same results, buffers,
// current node, figures and heap use, under a heap that refuses requests too;
// iteration leaves the current node as the classic loop does; moves hand the
// nodes over once.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include <textmodes/modules/lists/layer.h>
#include <textmodes/platform/runtime/heap.h>
#include <textmodes/platform/text/types.h>
#include <textmodes/platform/private/testing.h>
#include "unit/layer/support.h"

namespace {

// Items of equal key stay apart by their serial, so a comparison of contents also shows the order
// in which equal keys were placed.
struct Item {
    std::int32_t key;
    std::int32_t serial;
    bool operator==(const Item&) const = default;
};

// The classic call takes a plain function, which can capture nothing, so its count has to live at
// namespace scope. The random run sets it to zero before each step.
int classicCompares = 0;
// Equal keys count as preceding, as in the typed run's lambda. The two must give the same answer
// for every pair, or the lists would part at the first tie.
bool classicPrecedes(const void* a, const void* b) {
    ++classicCompares;
    return static_cast<const Item*>(a)->key <= static_cast<const Item*>(b)->key;
}

// The current node as an index from the head, -1 for none.
template <class Header>
int currentIndex(const Header& l) {
    // A position is compared because the two lists hold their nodes at different addresses. A
    // current node that cannot be reached from the head would also give -1, as none does.
    int i = 0;
    for (auto* n = l.Head; n; n = n->Next, ++i)
        if (n == l.Current) return i;
    return -1;
}

// Walks the nodes directly instead of calling the get functions, which move the current node: a
// check between two steps must not alter the state that the next step starts from.
template <class Header>
std::vector<Item> contents(const Header& l) {
    std::vector<Item> v;
    for (auto* n = l.Head; n; n = n->Next) v.push_back(*static_cast<const Item*>(n->Data));
    return v;
}

// One observed step: the result, the buffer after it, and the heap it used.
struct Step {
    bool result;
    Item buffer;
    long heapUsed;
    bool operator==(const Step&) const = default;
};

// Runs one call under an optional heap limit and records all it did. A negative failAfter sets no
// limit; otherwise it is the number of requests granted before the heap refuses. A call that
// releases memory gives a negative heapUsed.
template <class Fn>
Step observe(long failAfter, Fn fn) {
    // The keys put in the lists by the random runs are never negative, so a buffer still at -7
    // shows that the call left it alone.
    Item buffer{-7, -7};
    const long before = pf::heapMemAvail();
    if (failAfter >= 0) pf::testing::heapFailAfter(failAfter);
    bool result = fn(buffer);
    // Lifted at once, so that a limit not used up by this call cannot refuse a request of the next
    // one.
    pf::testing::heapUnlimit();
    return {result, buffer, before - static_cast<long>(pf::heapMemAvail())};
}

// Each step draws one operation, one item and one heap limit, then gives them to both lists,
// classic first. After it the results, the comparison counts, the figures, the current position
// and the contents must agree.
TEST(LayerDList, RandomRunMatchesTheClassicList) {
    const auto start = pf::heapMemAvail();
    {
        dlList classic;
        dlInit(classic, sizeof(Item));
        tmx::DList<Item> typed;
        // The fixed seed repeats the same run with a given standard library. The distributions are
        // not specified to the last number, so another library may draw other steps.
        std::mt19937 gen(1712);
        for (int step = 0; step < 3000; ++step) {
            const int op = std::uniform_int_distribution<int>(0, 12)(gen);
            // With 41 possible keys in 3000 steps, ties are common, while the step number keeps
            // each item unique.
            const Item item{std::uniform_int_distribution<int>(0, 40)(gen), step};
            // About one step in ten runs short of memory, after 0, 1 or 2 granted requests. The
            // draw is made once, before the switch, so both lists meet the same refusal; the
            // reading and releasing operations ignore it.
            const long failAfter = std::uniform_int_distribution<int>(0, 9)(gen) == 0
                                       ? std::uniform_int_distribution<int>(0, 2)(gen) : -1;
            int typedCompares = 0;
            auto precedes = [&typedCompares](const Item& a, const Item& b) {
                ++typedCompares;
                return a.key <= b.key;
            };
            classicCompares = 0;
            // Both start out equal, so operation 12 on a step not divisible by 7 passes the
            // comparison below without having done anything.
            Step c{}, t{};
            switch (op) {
                case 0: c = observe(failAfter, [&](Item&) { return dlPush(classic, &item); });
                        t = observe(failAfter, [&](Item&) { return typed.push(item); }); break;
                case 1: c = observe(failAfter, [&](Item&) { return dlAppend(classic, &item); });
                        t = observe(failAfter, [&](Item&) { return typed.append(item); }); break;
                case 2: c = observe(failAfter, [&](Item&) { return dlInsertAfter(classic, &item); });
                        t = observe(failAfter, [&](Item&) { return typed.insertAfter(item); }); break;
                case 3: c = observe(failAfter, [&](Item&) { return dlInsertBefore(classic, &item); });
                        t = observe(failAfter, [&](Item&) { return typed.insertBefore(item); }); break;
                case 4:
                // The other insertions put items anywhere, so the list is usually not in key order
                // here. Both sides must still stop at the same place after the same number of
                // comparisons. Two case labels make this twice as likely as another operation.
                case 5: c = observe(failAfter, [&](Item&) { return dlInsertSorted(classic, &item, classicPrecedes); });
                        t = observe(failAfter, [&](Item&) { return typed.insertSorted(item, precedes); }); break;
                case 6: c = observe(-1, [&](Item& b) { return dlGetCurrent(classic, &b); });
                        t = observe(-1, [&](Item& b) { return typed.getCurrent(b); }); break;
                case 7: c = observe(-1, [&](Item& b) { return dlGetFirst(classic, &b); });
                        t = observe(-1, [&](Item& b) { return typed.getFirst(b); }); break;
                case 8: c = observe(-1, [&](Item& b) { return dlGetLast(classic, &b); });
                        t = observe(-1, [&](Item& b) { return typed.getLast(b); }); break;
                case 9: c = observe(-1, [&](Item& b) { return dlGetNext(classic, &b); });
                        t = observe(-1, [&](Item& b) { return typed.getNext(b); }); break;
                case 10: c = observe(-1, [&](Item& b) { return dlGetPrev(classic, &b); });
                         t = observe(-1, [&](Item& b) { return typed.getPrev(b); }); break;
                case 11: c = observe(-1, [&](Item& b) { return dlPop(classic, &b); });
                         t = observe(-1, [&](Item& b) { return typed.pop(b); }); break;
                case 12:
                    // Operation 12 comes once in 13 steps and passes this test once in 7, so a
                    // list is emptied about once in 91 steps and has time to grow between.
                    if (step % 7 == 0) {  // now and then everything goes
                        c = observe(-1, [&](Item&) { dlFree(classic); return true; });
                        t = observe(-1, [&](Item&) { typed.free(); return true; });
                    }
                    break;
            }
            // Stops at the first difference, since every later step would start from unequal lists
            // and only repeat the failure.
            ASSERT_EQ(t, c) << "step " << step << " operation " << op;
            ASSERT_EQ(typedCompares, classicCompares) << "step " << step;
            ASSERT_EQ(typed.count(), dlCount(classic));
            ASSERT_EQ(typed.spaceUsed(), dlSpaceUsed(classic));
            ASSERT_EQ(currentIndex(typed.header()), currentIndex(classic)) << "step " << step;
            ASSERT_EQ(contents(typed.header()), contents(classic)) << "step " << step;
        }
        // The classic list has no destructor to do this. The typed one releases its nodes at the
        // end of the block, which is why the heap is compared only after it.
        dlFree(classic);
    }
    EXPECT_EQ(pf::heapMemAvail(), start);  // the typed list released everything it held
}

TEST(LayerSList, RandomRunMatchesTheClassicList) {
    const auto start = pf::heapMemAvail();
    {
        slList classic;
        slInit(classic, sizeof(Item));
        tmx::SList<Item> typed;
        std::mt19937 gen(2111);
        for (int step = 0; step < 2000; ++step) {
            const int op = std::uniform_int_distribution<int>(0, 8)(gen);
            // Nothing here orders by key, so the key merely cycles through 0 to 12.
            const Item item{step % 13, step};
            // Every eleventh step is short of memory, by turns after no request and after one:
            // step 11 grants 1, step 22 grants 0.
            const long failAfter = step % 11 == 0 ? step % 2 : -1;
            Step c{}, t{};
            switch (op) {
                case 0: c = observe(failAfter, [&](Item&) { return slPush(classic, &item); });
                        t = observe(failAfter, [&](Item&) { return typed.push(item); }); break;
                case 1: c = observe(failAfter, [&](Item&) { return slAppend(classic, &item); });
                        t = observe(failAfter, [&](Item&) { return typed.append(item); }); break;
                case 2: c = observe(failAfter, [&](Item&) { return slInsertAfter(classic, &item); });
                        t = observe(failAfter, [&](Item&) { return typed.insertAfter(item); }); break;
                case 3: c = observe(-1, [&](Item& b) { return slGetCurrent(classic, &b); });
                        t = observe(-1, [&](Item& b) { return typed.getCurrent(b); }); break;
                case 4: c = observe(-1, [&](Item& b) { return slGetFirst(classic, &b); });
                        t = observe(-1, [&](Item& b) { return typed.getFirst(b); }); break;
                case 5: c = observe(-1, [&](Item& b) { return slGetLast(classic, &b); });
                        t = observe(-1, [&](Item& b) { return typed.getLast(b); }); break;
                case 6: c = observe(-1, [&](Item& b) { return slGetNext(classic, &b); });
                        t = observe(-1, [&](Item& b) { return typed.getNext(b); }); break;
                case 7: c = observe(-1, [&](Item& b) { return slPop(classic, &b); });
                        t = observe(-1, [&](Item& b) { return typed.pop(b); }); break;
                case 8:
                    if (step % 5 == 0) {
                        c = observe(-1, [&](Item&) { slFree(classic); return true; });
                        t = observe(-1, [&](Item&) { typed.free(); return true; });
                    }
                    break;
            }
            ASSERT_EQ(t, c) << "step " << step << " operation " << op;
            ASSERT_EQ(typed.count(), slCount(classic));
            ASSERT_EQ(typed.spaceUsed(), slSpaceUsed(classic));
            ASSERT_EQ(currentIndex(typed.header()), currentIndex(classic)) << "step " << step;
            ASSERT_EQ(contents(typed.header()), contents(classic)) << "step " << step;
        }
        slFree(classic);
    }
    EXPECT_EQ(pf::heapMemAvail(), start);
}

// The classic reading loop, stopped after `limit` items.
template <class Header, class First, class Next>
std::vector<Item> classicRead(Header& l, First first, Next next, std::size_t limit) {
    std::vector<Item> v;
    Item buffer;
    for (bool ok = first(l, &buffer); ok; ok = next(l, &buffer)) {
        v.push_back(buffer);
        if (v.size() == limit) break;
    }
    return v;
}

template <class Typed>
std::vector<Item> typedRead(Typed& l, std::size_t limit) {
    std::vector<Item> v;
    // The break comes before the iterator is advanced, which is what makes an early stop
    // comparable with the classic loop.
    for (const Item& x : l) {
        v.push_back(x);
        if (v.size() == limit) break;
    }
    return v;
}

TEST(LayerIteration, RangeForLeavesTheCurrentNodeAsTheClassicLoop) {
    tmx::DList<Item> d;
    tmx::SList<Item> s;
    dlList cd;
    slList cs;
    dlInit(cd, sizeof(Item));
    slInit(cs, sizeof(Item));
    // With 7 items, limit 7 stops on the tail and leaves position 6 current, while limit 8 makes
    // one more step and leaves none.
    for (std::size_t limit : {0, 1, 3, 7, 8, 100}) {  // 0 and above the count: whole passes
        for (std::size_t n = 0; n <= 7; ++n) {
            // The same four lists serve every round, so each round also shows that a freed list
            // takes items again.
            d.free(), s.free(), dlFree(cd), slFree(cs);
            for (std::int32_t i = 0; i < static_cast<std::int32_t>(n); ++i) {
                Item it{i * 3, i};
                d.append(it), s.append(it), dlAppend(cd, &it), slAppend(cs, &it);
            }
            auto wantD = classicRead(cd, dlGetFirst, dlGetNext, limit);
            auto wantS = classicRead(cs, slGetFirst, slGetNext, limit);
            EXPECT_EQ(typedRead(d, limit), wantD);
            EXPECT_EQ(typedRead(s, limit), wantS);
            EXPECT_EQ(currentIndex(d.header()), currentIndex(cd)) << n << " items, " << limit;
            EXPECT_EQ(currentIndex(s.header()), currentIndex(cs)) << n << " items, " << limit;
            // A limit equal to the count is left out, because that pass breaks on the tail without
            // stepping off it.
            if (limit == 0 || limit > n) {
                EXPECT_EQ(d.header().Current, nullptr);  // a whole pass steps off the tail
            }
        }
    }
    dlFree(cd);
    slFree(cs);
}

TEST(LayerMoves, NodesChangeHandsOnce) {
    const auto start = pf::heapMemAvail();
    {
        tmx::DList<Item> a;
        for (std::int32_t i = 0; i < 5; ++i) a.append(Item{i, i});
        // Taken before the move: finding the same address in b shows that the nodes were handed
        // over and not copied.
        dlNode* head = a.header().Head;
        tmx::DList<Item> b(std::move(a));
        EXPECT_EQ(b.header().Head, head);
        EXPECT_EQ(b.count(), 5);
        EXPECT_EQ(a.count(), 0);
        EXPECT_EQ(a.header().Head, nullptr);
        // The emptied list must keep its item size, or the push below could not work as on a fresh
        // list.
        EXPECT_EQ(a.header().ItemSize, sizeof(Item));
        EXPECT_TRUE(a.push(Item{9, 9}));  // the moved-from list is a fresh one
        const auto beforeAssign = pf::heapMemAvail();
        // The node that a held passes to b without a new request, so the heap grows by exactly the
        // five old nodes. The rounding below takes a size up to the next multiple of 8, as 20 to
        // 24.
        b = std::move(a);  // b's five nodes are released
        // Each an 8-byte item and a node, in the heap's 8-byte granules.
        EXPECT_EQ(pf::heapMemAvail() - beforeAssign, 5u * (8 + (sizeof(dlNode) + 7) / 8 * 8));
        EXPECT_EQ(b.count(), 1);
        tmx::SList<Item> s;
        s.push(Item{1, 1});
        tmx::SList<Item> t(std::move(s));
        EXPECT_EQ(t.count(), 1);
        EXPECT_EQ(s.count(), 0);
    }
    EXPECT_EQ(pf::heapMemAvail(), start);
}

TEST(LayerSorted, CapturingLambdaOrdersTheSevenItems) {
    using Tag = PString<6>;
    // The letters differ in every item, so there are no ties and the descending order is the exact
    // reverse of the ascending one: abcd-1, adcb-4, badc-6, bcda-2, cdab-5, dabc-7, dcba-3.
    const char* const data[] = {"abcd-1", "bcda-2", "dcba-3", "adcb-4", "cdab-5", "badc-6", "dabc-7"};
    for (bool descending : {false, true}) {
        tmx::DList<Tag> l;
        for (const char* d : data)
            EXPECT_TRUE(l.insertSorted(Tag(d), [descending](const Tag& a, const Tag& b) {
                return descending ? a.view() >= b.view() : a.view() <= b.view();
            }));
        std::vector<std::string> got;
        for (const Tag& t : l) got.push_back(t.str());
        std::vector<std::string> want(std::begin(data), std::end(data));
        std::sort(want.begin(), want.end());
        if (descending) std::reverse(want.begin(), want.end());
        EXPECT_EQ(got, want);
    }
}

bool keyPrecedes(const Item& a, const Item& b) { return a.key <= b.key; }

TEST(LayerSorted, PlainFunctionsAndFunctionObjectsToo) {
    struct ByKey {
        int calls = 0;
        // Not const, since it counts its calls. The count checked after the loop stays at zero if
        // the layer works on a copy of the object.
        bool operator()(const Item& a, const Item& b) { return ++calls, a.key <= b.key; }
    };
    tmx::DList<Item> byFunction, byPointer, byObject;
    ByKey counter;
    bool (*pointer)(const Item&, const Item&) = keyPrecedes;
    const std::int32_t keys[] = {5, 1, 4, 1, 5, 9, 2, 6};
    for (std::int32_t i = 0; i < 8; ++i) {
        const Item it{keys[i], i};
        EXPECT_TRUE(byFunction.insertSorted(it, keyPrecedes));
        EXPECT_TRUE(byPointer.insertSorted(it, pointer));
        EXPECT_TRUE(byObject.insertSorted(it, counter));  // the caller's object, its state kept
    }
    EXPECT_GT(counter.calls, 0);
    // Equal keys stand in the order of insertion, because the ordering accepts ties: key 5 with
    // serial 0 comes before key 5 with serial 4.
    const auto want = std::vector<Item>{{1, 1}, {1, 3}, {2, 6}, {4, 2}, {5, 0}, {5, 4}, {6, 7}, {9, 5}};
    EXPECT_EQ(contents(byFunction.header()), want);
    EXPECT_EQ(contents(byPointer.header()), want);
    EXPECT_EQ(contents(byObject.header()), want);
}

TEST(LayerSorted, NoMemoryIsFalseAndTheListUnchanged) {
    tmx::DList<Item> l;
    for (std::int32_t i = 0; i < 4; ++i) l.append(Item{i * 10, i});
    Item probe;
    // Makes the head current, so that the loop can check for position 0 after each refused
    // insertion.
    l.getFirst(probe);
    const auto before = contents(l.header());
    for (long failAfter : {0, 1, 2}) {  // the scratch buffer, the node, the item copy
        pf::testing::heapFailAfter(failAfter);
        // Key 15 would belong between 10 and 20, so a node linked in before the refusal would show
        // in the contents.
        EXPECT_FALSE(l.insertSorted(Item{15, 99}, [](const Item& a, const Item& b) { return a.key <= b.key; }));
        pf::testing::heapUnlimit();
        EXPECT_EQ(contents(l.header()), before);
        EXPECT_EQ(currentIndex(l.header()), 0);
    }
    Item buffer{-1, -1};
    tmx::DList<Item> empty;
    EXPECT_FALSE(empty.pop(buffer));
    EXPECT_EQ(buffer, (Item{-1, -1}));  // untouched
}

// The calls that release nodes pass the caller's place on: a release the heap
// cannot carry out (the nodes given back already through a copy of the header)
// is error 204 at the line of the call on the typed list.
template <class List>
List threeItems() {
    List l;
    for (std::int32_t k = 1; k <= 3; ++k) l.append(Item{k, k});
    return l;
}

// The function is a plain pointer, so the lambdas in the table can capture nothing and each builds
// its own list.
struct ReleaseCase {
    const char* what;
    int line;  // the line of the call on the typed list
    void (*run)();
};

// Keep each case on a single line: __LINE__ is taken beside the name, and the report must give the
// line of the call inside the lambda. Splitting an entry would make the two differ.
const ReleaseCase kReleaseCases[] = {
    {"DList::free", __LINE__, [] { auto l = threeItems<tmx::DList<Item>>(); dlList copy = l.header(); dlFree(copy); l.free(); }},
    {"DList::pop", __LINE__, [] { auto l = threeItems<tmx::DList<Item>>(); dlList copy = l.header(); dlFree(copy); Item i; l.pop(i); }},
    {"SList::free", __LINE__, [] { auto l = threeItems<tmx::SList<Item>>(); slList copy = l.header(); slFree(copy); l.free(); }},
    {"SList::pop", __LINE__, [] { auto l = threeItems<tmx::SList<Item>>(); slList copy = l.header(); slFree(copy); Item i; l.pop(i); }},
    // The ordering function gives its first item (the module's scratch copy)
    // back, and the heap refuses from then on so that no block takes its address.
    {"DList::insertSorted", __LINE__, [] { tmx::DList<Item> l; l.append(Item{1, 1}); l.insertSorted(Item{2, 2}, [](const Item& a, const Item&) { pf::heapFreeRaw(const_cast<Item*>(&a)); pf::testing::heapFailAfter(0); return true; }); }},
};

TEST(LayerRelease, FailedReleaseNamesTheCallersLine) {
    for (const ReleaseCase& c : kReleaseCases) {
        // All cases share one expectation, so the trace is what tells which of them failed.
        SCOPED_TRACE(c.what);
        EXPECT_EQ(layertest::endingOf(c.run), (layertest::Ending{204, layertest::reportAt(204, "lists_test.cpp", c.line)}));
    }
}

}  // namespace
