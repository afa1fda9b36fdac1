// The orders each insertion builds from seven short-string items, the wrap of
// the steps at both ends, popping, the space figures and the edge cases of
// empty lists and of a current node that is none.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <random>
#include <vector>
#include <string>
#include <string_view>

#include <textmodes/modules/lists/lists.h>
#include <textmodes/platform/runtime/heap.h>
#include <textmodes/platform/text/types.h>
#include "unit/lists/shape.h"

namespace {

using liststest::Ops;
using liststest::wellFormed;
using Item = PString<6>;  // 7 bytes: the length byte and six characters

constexpr std::array<std::string_view, 7> kData = {"abcd-1", "bcda-2", "dcba-3", "adcb-4",
                                                   "cdab-5", "badc-6", "dabc-7"};

bool lessOrEqual(const void* A, const void* B) {
    return static_cast<const Item*>(A)->view() <= static_cast<const Item*>(B)->view();
}

// Item numbers as the reads give them: the digit of each item, F for a false read
// (whose buffer must still hold the item read before it).
template <class List>
std::string readAll(List& L, bool (*first)(List&, void*), bool (*step)(List&, void*), int reads) {
    std::string seen;
    Item buf = "xxxxxx";
    for (int j = 1; j <= reads; ++j) {
        Item before = buf;
        if ((j == 1 ? first : step)(L, &buf)) {
            seen += buf.ch[5];
        } else {
            EXPECT_EQ(buf, before) << "a false read wrote the buffer";
            seen += 'F';
        }
        EXPECT_TRUE(wellFormed(L));
    }
    return seen;
}

enum class How { Push, Append, After, Before, Sorted };

struct Build {
    const char* name;
    bool doubly;
    How (*how)(int i);  // the insertion for item i (1 to 7)
    const char* forward;   // GetFirst, then 13 GetNext
    const char* backward;  // GetLast, then 13 GetPrev (doubly linked lists)
};

constexpr Build kBuilds[] = {
    {"sL1 push", false, [](int) { return How::Push; }, "7654321F765432", ""},
    {"sL2 append", false, [](int) { return How::Append; }, "1234567F123456", ""},
    {"sL3 push 2, after the rest", false, [](int i) { return i == 2 ? How::Push : How::After; },
     "2345671F234567", ""},
    {"dL0 after 1 and 2, before the rest", true, [](int i) { return i <= 2 ? How::After : How::Before; },
     "1765432F176543", "2345671F234567"},
    {"dL1 push", true, [](int) { return How::Push; }, "7654321F765432", "1234567F123456"},
    {"dL2 append", true, [](int) { return How::Append; }, "1234567F123456", "7654321F765432"},
    {"dL3 push 2, after the rest", true, [](int i) { return i == 2 ? How::Push : How::After; },
     "2345671F234567", "1765432F176543"},
    {"dL4 sorted", true, [](int) { return How::Sorted; }, "1462573F146257", "3752641F375264"},
};

template <class List>
void insertAs(List& L, How how, const Item& item) {
    using O = Ops<List>;
    bool stored = false;
    switch (how) {
        case How::Push: stored = O::push(L, &item); break;
        case How::Append: stored = O::append(L, &item); break;
        case How::After: stored = O::insertAfter(L, &item); break;
        case How::Before: stored = O::insertBefore(L, &item); break;
        case How::Sorted:
            if constexpr (std::is_same_v<List, dlList>) stored = dlInsertSorted(L, &item, lessOrEqual);
            break;
    }
    ASSERT_TRUE(stored);
    Item back;
    ASSERT_TRUE(O::current(L, &back));  // the new node is current
    EXPECT_EQ(back, item);
}

template <class List>
void checkBuild(const Build& b) {
    using O = Ops<List>;
    SCOPED_TRACE(b.name);
    const auto heapBefore = pf::heapMemAvail();
    List L;
    O::init(L, sizeof(Item));
    for (int i = 1; i <= 7; ++i) {
        Item item = kData[i - 1];
        insertAs(L, b.how(i), item);
        item = "gone";  // the list holds a copy of its own
        ASSERT_TRUE(wellFormed(L));
        EXPECT_EQ(O::count(L), i);
        EXPECT_EQ(O::space(L), i * (7 + static_cast<int>(O::kPerNode)));
    }
    EXPECT_EQ(O::space(L), liststest::isDl(L) ? 133 : 105);
    const int reads = (2 * O::count(L)) & 0xFF;
    EXPECT_EQ(readAll(L, O::first, O::next, reads), b.forward);
    if constexpr (std::is_same_v<List, dlList>) {
        EXPECT_EQ(readAll(L, O::last, O::prev, reads), b.backward);
    }

    // Popping gives the items head first and leaves the list empty and reusable.
    std::string popped;
    Item buf;
    while (O::pop(L, &buf)) {
        popped += buf.ch[5];
        ASSERT_TRUE(wellFormed(L));
        if (L.Count != 0) {
            EXPECT_EQ(L.Current, L.Head);
        }
    }
    EXPECT_EQ(popped, std::string(b.forward, 7));
    EXPECT_EQ(L.Head, nullptr);
    EXPECT_EQ(L.Tail, nullptr);
    EXPECT_EQ(L.Current, nullptr);
    EXPECT_EQ(O::space(L), 0);
    EXPECT_EQ(pf::heapMemAvail(), heapBefore);
}

TEST(ListOrders, EachInsertionBuildsItsOrderAndStepsWrapAtTheEnds) {
    for (const Build& b : kBuilds) {
        if (b.doubly) checkBuild<dlList>(b);
        else checkBuild<slList>(b);
    }
}

template <class List>
void checkEmpty() {
    using O = Ops<List>;
    List L;
    O::init(L, sizeof(Item));
    Item buf = "keep";
    for (auto read : {O::first, O::last, O::next, O::prev, O::pop}) {
        if (read == nullptr) continue;
        EXPECT_FALSE(read(L, &buf));
        EXPECT_EQ(buf, Item("keep"));
    }
    EXPECT_FALSE(O::current(L, &buf));
    EXPECT_EQ(buf, Item("keep"));
    EXPECT_EQ(O::count(L), 0);
    EXPECT_EQ(O::space(L), 0);
    const auto heapBefore = pf::heapMemAvail();
    O::free(L);  // only sets the header up again
    EXPECT_EQ(L.ItemSize, sizeof(Item));
    EXPECT_TRUE(wellFormed(L));
    EXPECT_EQ(pf::heapMemAvail(), heapBefore);

    // Any insertion makes the item the only node, head, tail and current at once.
    for (auto insert : {O::push, O::append, O::insertAfter, O::insertBefore}) {
        if (insert == nullptr) continue;
        Item one = "one";
        ASSERT_TRUE(insert(L, &one));
        EXPECT_TRUE(wellFormed(L));
        EXPECT_EQ(O::count(L), 1);
        EXPECT_TRUE(L.Head == L.Tail && L.Tail == L.Current && L.Head != nullptr);
        ASSERT_TRUE(O::pop(L, &buf));
        EXPECT_EQ(buf, one);
        EXPECT_TRUE(L.Head == nullptr && L.Tail == nullptr && L.Current == nullptr);
    }
    EXPECT_EQ(pf::heapMemAvail(), heapBefore);
}

TEST(ListOrders, EmptyListsReadNothingAndTakeAnyInsertion) {
    checkEmpty<slList>();
    checkEmpty<dlList>();
}

// After a step past the tail (or, backward, past the head) there is no current
// node: an insertion after it goes at the tail, one before it at the head.
template <class List>
void checkNoCurrent() {
    using O = Ops<List>;
    List L;
    O::init(L, sizeof(Item));
    for (std::string_view s : {"b", "c"}) {
        Item it = s;
        ASSERT_TRUE(O::append(L, &it));
    }
    Item buf;
    ASSERT_TRUE(O::last(L, &buf));
    ASSERT_FALSE(O::next(L, &buf));
    ASSERT_EQ(L.Current, nullptr);
    Item d = "d";
    ASSERT_TRUE(O::insertAfter(L, &d));
    EXPECT_EQ(L.Current, L.Tail);
    if constexpr (std::is_same_v<List, dlList>) {
        ASSERT_TRUE(O::first(L, &buf));
        ASSERT_FALSE(O::prev(L, &buf));
        Item a = "a";
        ASSERT_TRUE(O::insertBefore(L, &a));
        EXPECT_EQ(L.Current, L.Head);
        ASSERT_FALSE(O::prev(L, &buf));  // and from the head the step leaves again
        Item e = "e";
        ASSERT_TRUE(dlInsertAfter(L, &e));
        ASSERT_FALSE(O::next(L, &buf));
        Item z = "z";
        ASSERT_TRUE(dlInsertBefore(L, &z));
        EXPECT_EQ(L.Current, L.Head);
    }
    EXPECT_TRUE(wellFormed(L));
    std::string order;
    for (auto& s : liststest::itemsOf(L)) order += s[1];
    EXPECT_EQ(order, liststest::isDl(L) ? "zabcde" : "bcd");
    O::free(L);
}

TEST(ListOrders, InsertionWithNoCurrentNodeGoesAtTheEnds) {
    checkNoCurrent<slList>();
    checkNoCurrent<dlList>();
}

// The three ways dlInsertSorted starts when no node is current.
TEST(ListOrders, SortedInsertionWithNoCurrentNode) {
    struct Case {
        const char* item;
        const char* order;
    } cases[] = {{"e", "bcde"}, {"d", "bcdd"}, {"a", "abcd"}, {"b", "bbcd"}, {"c", "bccd"}};
    for (auto [text, order] : cases) {
        dlList L;
        dlInit(L, sizeof(Item));
        for (std::string_view s : {"b", "c", "d"}) {
            Item it = s;
            ASSERT_TRUE(dlAppend(L, &it));
        }
        Item buf;
        dlGetLast(L, &buf);
        dlGetNext(L, &buf);
        ASSERT_EQ(L.Current, nullptr);
        Item item = text;
        ASSERT_TRUE(dlInsertSorted(L, &item, lessOrEqual));
        std::string got;
        for (auto& s : liststest::itemsOf(L)) got += s[1];
        EXPECT_EQ(got, order) << "inserting " << text;
        ASSERT_TRUE(dlGetCurrent(L, &buf));
        EXPECT_EQ(buf, item);
        EXPECT_TRUE(wellFormed(L));
        dlFree(L);
    }
}

// Items that arrive in order, or in reverse order, cost one comparison each,
// since the search starts at the node the last insertion left current.
TEST(ListOrders, SortedInsertionSearchesFromTheCurrentNode) {
    static int calls;
    auto counting = [](const void* A, const void* B) {
        ++calls;
        return lessOrEqual(A, B);
    };
    for (bool ascending : {true, false}) {
        dlList L;
        dlInit(L, sizeof(Item));
        for (int i = 0; i < 50; ++i) {
            int key = ascending ? i : 99 - i;
            Item item = std::string(1, char('0' + key / 10)) + char('0' + key % 10);
            calls = 0;
            ASSERT_TRUE(dlInsertSorted(L, &item, counting));
            EXPECT_EQ(calls, i == 0 ? 0 : 1) << "item " << i;
        }
        Item buf;
        std::string previous;
        for (bool got = dlGetFirst(L, &buf); got; got = dlGetNext(L, &buf)) {
            EXPECT_LE(previous, buf.str());
            previous = buf.str();
        }
        dlFree(L);
    }
}

}  // namespace

namespace {

// On a list kept in order, where the search starts does not matter: with reads
// moving the current node anywhere (none included) between insertions, the
// list always equals a stable sort of what went in, equal keys in arrival order.
TEST(ListOrders, SortedInsertionMatchesAStableSort) {
    std::mt19937 rng(11);
    for (int round = 0; round < 20; ++round) {
        dlList L;
        dlInit(L, sizeof(Item));
        std::vector<std::string> arrived;
        for (int i = 0; i < 40; ++i) {
            Item buf;
            for (unsigned moves = rng() % 4; moves > 0; --moves) {
                switch (rng() % 4) {
                    case 0: dlGetNext(L, &buf); break;
                    case 1: dlGetPrev(L, &buf); break;
                    case 2: dlGetFirst(L, &buf); break;
                    case 3: dlGetLast(L, &buf); break;
                }
            }
            // Key letter, then the arrival number: equal keys compare by the letter only.
            std::string text = std::string(1, char('a' + rng() % 5)) + std::to_string(i);
            Item item = text;
            ASSERT_TRUE(dlInsertSorted(L, &item, [](const void* A, const void* B) {
                return static_cast<const Item*>(A)->ch[0] <= static_cast<const Item*>(B)->ch[0];
            }));
            arrived.push_back(text);
            std::vector<std::string> expected = arrived;
            std::stable_sort(expected.begin(), expected.end(),
                             [](const std::string& a, const std::string& b) { return a[0] < b[0]; });
            std::vector<std::string> got;
            for (auto& bytes : liststest::itemsOf(L)) got.push_back(reinterpret_cast<const Item*>(bytes.data())->str());
            ASSERT_EQ(got, expected);
        }
        // Popping yields them in order.
        Item buf;
        std::vector<std::string> popped;
        while (dlPop(L, &buf)) popped.push_back(buf.str());
        std::vector<std::string> expected = arrived;
        std::stable_sort(expected.begin(), expected.end(),
                         [](const std::string& a, const std::string& b) { return a[0] < b[0]; });
        EXPECT_EQ(popped, expected);
    }
}

}  // namespace
