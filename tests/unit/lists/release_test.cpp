// A release the heap cannot carry out (a node given back already through a
// copy of the header, a block of the program's own put in a node) is the fatal
// run-time error 204, and the report names the line of the program's call,
// not a line of the lists module.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include <unistd.h>

#include <textmodes/modules/lists/lists.h>
#include <textmodes/platform/runtime/heap.h>
#include <textmodes/platform/private/testing.h>

namespace {

char item[4] = "abc";
char buffer[4];
char programsOwn[4];
const void* kept;  // what a case takes out of a list, still reachable for the leak check at exit

template <class List, class Append>
List listOf(void (*init)(List&, std::uint16_t), Append append) {
    List L;
    init(L, sizeof item);
    for (int i = 0; i < 3; ++i) append(L, item);
    return L;
}
dlList dl() { return listOf<dlList>(dlInit, dlAppend); }
slList sl() { return listOf<slList>(slInit, slAppend); }

// Gives its A (the routine's scratch copy) back to the heap, and has the heap
// refuse from then on, so that no new block takes the address over.
bool givesItsABack(const void* A, const void*) {
    pf::heapFreeRaw(const_cast<void*>(A));
    pf::testing::heapFailAfter(0);
    return true;
}

struct Case {
    const char* what;
    int line;  // the line of the call that raises the error
    void (*run)();
};

// Each case's call stands on the line its __LINE__ names.
const Case kCases[] = {
    {"dlFree, a copied header freed twice", __LINE__, [] { dlList L = dl(), copy = L; dlFree(copy); dlFree(L); }},
    {"slFree, a copied header freed twice", __LINE__, [] { slList L = sl(), copy = L; slFree(copy); slFree(L); }},
    {"dlPop after the copy was freed", __LINE__, [] { dlList L = dl(), copy = L; dlFree(copy); dlPop(L, buffer); }},
    {"slPop, the same head popped twice", __LINE__, [] { slList L = sl(), copy = L; slPop(copy, buffer); slPop(L, buffer); }},
    {"dlPop, the program's own block as an item", __LINE__, [] { dlList L = dl(); kept = L.Head->Data; L.Head->Data = programsOwn; dlPop(L, buffer); }},
    {"slPop, the program's own block as an item", __LINE__, [] { slList L = sl(); kept = L.Head->Data; L.Head->Data = programsOwn; slPop(L, buffer); }},
    {"dlFree, a node of the program's own", __LINE__, [] { static dlNode own{programsOwn, nullptr, nullptr}; dlList L = dl(); L.Tail->Next = &own; dlFree(L); }},
    {"slFree, a node of the program's own", __LINE__, [] { static slNode own{programsOwn, nullptr}; slList L = sl(); kept = L.Head; L.Head = &own; slFree(L); }},
    {"dlInsertSorted, its scratch copy given back by Precedes", __LINE__, [] { dlList L; dlInit(L, sizeof item); dlAppend(L, item); dlInsertSorted(L, item, givesItsABack); }},
    {"dlRemoveCurrent, a node freed through a copy", __LINE__, [] { dlList L = dl(), copy = L; dlFree(copy); dlRemoveCurrent(L); }},
    {"slRemoveCurrent, a node freed through a copy", __LINE__, [] { slList L = sl(), copy = L; slFree(copy); slRemoveCurrent(L); }},
    {"dlRemoveCurrent, the program's own block as an item", __LINE__, [] { dlList L = dl(); kept = L.Tail->Data; L.Tail->Data = programsOwn; dlRemoveCurrent(L); }},
    {"slRemoveCurrent, a node before it of the program's own", __LINE__, [] { static slNode own{programsOwn, nullptr}; slList L = sl(); kept = L.Head; own.Next = L.Head->Next; L.Head = &own; slRemoveCurrent(L); }},
    {"dlRemoveCurrent, a neighbour freed", __LINE__, [] { dlList L = dl(); dlGetFirst(L, buffer); dlNode* second = L.Head->Next; dlRemoveCurrent(L); L.Current = second; dlNode* third = second->Next; kept = third; pf::heapFreeRaw(third->Data); pf::heapFreeRaw(third); dlRemoveCurrent(L); }},
    {"dlReplaceCurrent, a node freed through a copy", __LINE__, [] { dlList L = dl(), copy = L; dlFree(copy); dlReplaceCurrent(L, item); }},
    {"slReplaceCurrent, the program's own block as an item", __LINE__, [] { slList L = sl(); kept = L.Tail->Data; L.Tail->Data = programsOwn; slReplaceCurrent(L, item); }},
};

TEST(ListRelease, FailedReleaseNamesTheCallersLine) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        EXPECT_EXIT(
            {
                dup2(2, 1);
                c.run();
                std::exit(0);
            },
            ::testing::ExitedWithCode(204), "^Runtime error 204 at release_test\\.cpp:" + std::to_string(c.line) + "\\.\n$");
    }
}

// The check costs a valid program nothing: the same calls on lists of their
// own give every block back.
TEST(ListRelease, ValidReleasesGiveEveryBlockBack) {
    const auto before = pf::heapMemAvail();
    dlList d = dl();
    slList s = sl();
    EXPECT_TRUE(dlPop(d, buffer));
    EXPECT_TRUE(slPop(s, buffer));
    EXPECT_TRUE(dlInsertSorted(d, item, [](const void*, const void*) { return true; }));
    EXPECT_TRUE(dlRemoveCurrent(d));
    EXPECT_TRUE(slRemoveCurrent(s));
    EXPECT_TRUE(dlGetFirst(d, buffer) && dlReplaceCurrent(d, item));
    EXPECT_TRUE(slGetFirst(s, buffer) && slReplaceCurrent(s, item));
    dlFree(d);
    slFree(s);
    EXPECT_EQ(pf::heapMemAvail(), before);
    EXPECT_EQ(d.Count, 0);
    EXPECT_EQ(s.Head, nullptr);
}

}  // namespace
