// A node whose item the heap does not hold is refused before anything is read
// through it: the run-time error 204 comes with the caller's buffer as it was,
// so no byte of memory that is not the list's reaches the program.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <unistd.h>

#include <textmodes/modules/lists/lists.h>
#include <textmodes/platform/runtime/heap.h>

#include "shape.h"

namespace {

char item[4] = "abc";
char programsOwn[4] = "XYZ";   // not a block of the heap
char buffer[4] = "---";        // the caller's buffer
const void* kept;              // the list's own item, still reachable for the leak check at exit

// At the end of the process (after the error's report): what the buffer holds.
void showBuffer() { std::fprintf(stderr, "buffer: %s\n", buffer); }

template <class List>
void popForeign(void (*init)(List&, std::uint16_t), bool (*append)(List&, const void*),
                bool (*pop)(List&, void*, pf::CallSite)) {
    std::atexit(showBuffer);
    List L;
    init(L, sizeof item);
    append(L, item);
    kept = L.Head->Data;
    L.Head->Data = programsOwn;
    pop(L, buffer, pf::CallSite::current());
}

TEST(ForeignItem, PopRefusesItBeforeCopyingIt) {
    EXPECT_EXIT(popForeign<slList>(slInit, slAppend, slPop), ::testing::ExitedWithCode(204),
                "buffer: ---\n");
    EXPECT_EXIT(popForeign<dlList>(dlInit, dlAppend, dlPop), ::testing::ExitedWithCode(204),
                "buffer: ---\n");
}

// A current node that belongs to another list is nothing to take out: the
// answer is false and both lists are as they were (their nodes, counts,
// current nodes and the heap's figures). The other list's head, a middle node
// and its tail are each tried; a doubly linked list knows its own ends, so
// the other's head and tail are refused there too.
template <class List>
List numbers(void (*init)(List&, std::uint16_t), bool (*append)(List&, const void*), std::initializer_list<int> values) {
    List L;
    init(L, sizeof(int));
    for (int v : values) append(L, &v);
    return L;
}

template <class List>
std::vector<int> valuesOf(const List& L) {
    std::vector<int> out;
    for (auto* n : liststest::nodesOf(L)) out.push_back(*static_cast<const int*>(n->Data));
    return out;
}

template <class List>
void removeForeign(void (*init)(List&, std::uint16_t), bool (*append)(List&, const void*),
                   bool (*remove)(List&, pf::CallSite), void (*release)(List&, pf::CallSite), int which) {
    List a = numbers(init, append, {1, 2, 3}), b = numbers(init, append, {10, 11, 12});
    auto* foreign = b.Head;
    for (int i = 0; i < which; ++i) foreign = foreign->Next;
    a.Current = foreign;
    const auto mem = pf::heapMemAvail();
    EXPECT_FALSE(remove(a, pf::CallSite::current()));
    EXPECT_EQ(valuesOf(a), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(valuesOf(b), (std::vector<int>{10, 11, 12}));
    EXPECT_EQ(a.Count, 3);
    EXPECT_EQ(b.Count, 3);
    EXPECT_TRUE(liststest::wellFormed(b));
    EXPECT_EQ(pf::heapMemAvail(), mem) << "nothing released";
    EXPECT_TRUE(pf::heapHolds(foreign));
    a.Current = nullptr;
    release(a, pf::CallSite::current());
    release(b, pf::CallSite::current());
}

TEST(ForeignNode, RemoveCurrentOfAnotherListsNodeAnswersFalseAndChangesNothing) {
    for (int which : {0, 1, 2}) {
        SCOPED_TRACE(which);
        removeForeign<slList>(slInit, slAppend, slRemoveCurrent, slFree, which);
    }
    for (int which : {0, 2}) {
        SCOPED_TRACE(which);
        removeForeign<dlList>(dlInit, dlAppend, dlRemoveCurrent, dlFree, which);
    }
}

}  // namespace
