// A node whose item the heap does not hold is refused before anything is read
// through it: the run-time error 204 comes with the caller's buffer as it was,
// so no byte of memory that is not the list's reaches the program.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <unistd.h>

#include <textmodes/modules/lists/lists.h>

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

}  // namespace
