// chains: builds three singly and five doubly linked lists from the same seven
// items, each with another insertion, and reports on standard output every
// state and every read: insertion orders, the wrap of the steps at the ends,
// the end links, popping, releasing and the free heap before and after.
#include "chains.h"

#include <array>
#include <cstdint>
#include <initializer_list>
#include <utility>
#include <string_view>

#include <textmodes/modules/lists/lists.h>
#include <textmodes/platform/files/textfile.h>
#include <textmodes/platform/runtime/heap.h>
#include <textmodes/platform/runtime/runtime.h>
#include <textmodes/platform/terminal/console.h>
#include <textmodes/platform/text/numtext.h>

namespace {

using Item = PString<6>;  // the length byte and six characters
constexpr std::uint16_t kItemSize = sizeof(Item);
static_assert(kItemSize == 7);

constexpr std::array<std::string_view, 7> kDataStrings = {"abcd-1", "bcda-2", "dcba-3", "adcb-4",
                                                          "cdab-5", "badc-6", "dabc-7"};

pf::TextFile out;
Item buffer;  // the item buffer every insertion copies from and every read into

void line(std::string_view text = {}) { pf::WriteLn(out, text); }
void text(std::string_view s) { pf::Write(out, s); }
template <std::size_t N>
void text(const PString<N>& s) { pf::Write(out, s); }

void freeMemoryLine() { line(pf::intStr(pf::heapMemAvail()).view()); }

// Only when standard output is the console. Ctrl-Break (Ctrl-C gives the same
// key) breaks the program off here, as the introduction offers.
void pause() {
    if (!pf::isConsole(1)) return;
    pf::conWrite("Any key to continue...");
    pf::conWaitKey();
    pf::conWriteLn();
}

void pauseAndBlank() {
    pause();
    line();
}

// A failure of the singly linked suite ends the run; it is reported as one.
[[noreturn]] void slBombOut() {
    line(" slBomb out");
    pf::Close(out);
    pf::halt(1);
}

void dlBombOut() { line(" dlBomb out"); }

// What the report lines need of either kind.
std::int32_t countOf(const slList& L) { return slCount(L); }
std::int32_t countOf(const dlList& L) { return dlCount(L); }
std::int32_t spaceOf(const slList& L) { return slSpaceUsed(L); }
std::int32_t spaceOf(const dlList& L) { return dlSpaceUsed(L); }

// The number of the last step of a traversal: the low 8 bits of 2 x Count.
template <class List>
int lastStep(const List& L) {
    return (2 * countOf(L)) & 0xFF;
}

// The label, the item buffer, the count and the space figure.
template <class List>
void reportLine(std::string_view label, const List& L) {
    text(label);
    text(pf::padLeft(buffer.view(), 6));
    text(pf::intStr(countOf(L), 4));
    line(pf::intStr(spaceOf(L), 5).view());
}

// The label, the count and the space figure of a list that should be empty.
template <class List>
void emptyLine(std::string_view label, const List& L) {
    text(label);
    text(pf::intStr(countOf(L), 3));
    line(pf::intStr(spaceOf(L), 3).view());
}

// The first read, then the steps up to lastStep, each with its result and the buffer.
template <class List>
void traverse(List& L, bool (*first)(List&, void*), bool (*next)(List&, void*)) {
    for (int j = 1; j == 1 || j <= lastStep(L); ++j) {
        bool got = j == 1 ? first(L, &buffer) : next(L, &buffer);
        text(pf::boolStr(got, 6));
        line(pf::padLeft(buffer.view(), 7).view());
    }
}

// Whether the tail has no following node (vacuously so for an empty list).
template <class List>
bool tailEnds(const List& L) {
    return L.Tail == nullptr || L.Tail->Next == nullptr;
}

bool headStarts(const dlList& L) { return L.Head == nullptr || L.Head->Prev == nullptr; }

// "name, TRUE     name, TRUE ..." for the lists given.
template <class List, class Check>
void checkLine(std::initializer_list<std::pair<std::string_view, const List*>> lists, Check check) {
    bool firstOne = true;
    for (auto [name, L] : lists) {
        if (!firstOne) text("     ");
        firstOne = false;
        text(name);
        text(", ");
        text(pf::boolStr(check(*L)));
    }
    line();
}

template <class List>
void firstLastCheck(std::string_view heading, List& L, bool (*read)(List&, void*), void (*bomb)()) {
    line(heading);
    buffer = Item();
    if (!read(L, &buffer)) bomb();
    line(pf::padLeft(buffer.view(), 8).view());
    line();
}

// Pops every item, each on a line, then shows the list empty.
template <class List>
void popTest(std::string_view heading, std::string_view label, List& L, bool (*pop)(List&, void*)) {
    line(heading);
    while (pop(L, &buffer)) line(buffer.view());
    emptyLine(label, L);
    pauseAndBlank();
}

void slSuite() {
    line();
    line("BEGINNING THE slList TEST SUITE");
    freeMemoryLine();
    line();

    slList sL1, sL2, sL3;
    slInit(sL1, kItemSize);
    slInit(sL2, kItemSize);
    slInit(sL3, kItemSize);

    for (int i = 1; i <= 7; ++i) {
        buffer = kDataStrings[i - 1];
        auto load = [](std::string_view label, slList& L, bool (*insert)(slList&, const void*)) {
            reportLine(label, L);
            if (!insert(L, &buffer)) slBombOut();
            reportLine(label, L);
        };
        load("sL1 ", sL1, slPush);
        load("sL2 ", sL2, slAppend);
        load("sL3 ", sL3, i == 2 ? slPush : slInsertAfter);
        line("Data string " + pf::intStr(i).str() + " loaded.");
        line();
    }
    line();

    firstLastCheck("GetFirst check, using sL1", sL1, slGetFirst, slBombOut);
    firstLastCheck("GetLast check, using sL1", sL1, slGetLast, slBombOut);

    auto tailCheck = [&] {
        line("Tail Check on sL1, sL2, sL3.");
        checkLine<slList>({{"sL1", &sL1}, {"sL2", &sL2}, {"sL3", &sL3}}, tailEnds<slList>);
        pauseAndBlank();
    };
    tailCheck();

    for (auto [heading, L] : {std::pair{"GetNext check, using sL1. 7..1", &sL1},
                              std::pair{"GetNext check, using sL2. 1..7", &sL2},
                              std::pair{"GetNext check, using sL3. 2..7, 1", &sL3}}) {
        line(heading);
        traverse(*L, slGetFirst, slGetNext);
        pauseAndBlank();
    }
    tailCheck();

    popTest("Pop test, using sL1. 7..1", "sL1 ", sL1, +[](slList& L, void* Item) { return slPop(L, Item); });

    line("Free test, using sL2, sL3.");
    slFree(sL2);
    slFree(sL3);
    emptyLine("sL2 ", sL2);
    emptyLine("sL3 ", sL3);
    freeMemoryLine();
    pauseAndBlank();
}

void dlSuite() {
    line("BEGINNING THE dlList TEST SUITE");
    freeMemoryLine();
    line();

    dlList dL0, dL1, dL2, dL3, dL4;
    for (dlList* L : {&dL0, &dL1, &dL2, &dL3, &dL4}) dlInit(*L, kItemSize);

    // True when the short string A is less than or equal to B, by character codes.
    dlPrecedesFunc inOrder = [](const void* A, const void* B) {
        return static_cast<const Item*>(A)->view() <= static_cast<const Item*>(B)->view();
    };

    for (int i = 1; i <= 7; ++i) {
        buffer = kDataStrings[i - 1];
        auto load = [](std::string_view label, dlList& L, bool stored) {
            if (!stored) dlBombOut();
            reportLine(label, L);
        };
        load("dL0 ", dL0, i <= 2 ? dlInsertAfter(dL0, &buffer) : dlInsertBefore(dL0, &buffer));
        load("dL1 ", dL1, dlPush(dL1, &buffer));
        load("dL2 ", dL2, dlAppend(dL2, &buffer));
        load("dL3 ", dL3, i == 2 ? dlPush(dL3, &buffer) : dlInsertAfter(dL3, &buffer));
        load("dL4 ", dL4, dlInsertSorted(dL4, &buffer, inOrder));
        line("Data string " + pf::intStr(i).str() + " loaded.");
        line();
    }
    line();

    firstLastCheck("GetFirst check, using dL1.", dL1, dlGetFirst, dlBombOut);
    firstLastCheck("GetLast check, using dL1.", dL1, dlGetLast, dlBombOut);

    line("Tail Check on dL1, dL2, dL3.");
    checkLine<dlList>({{"dL1", &dL1}, {"dL2", &dL2}, {"dL3", &dL3}}, tailEnds<dlList>);
    pauseAndBlank();

    for (auto [heading, L] : {std::pair{"GetNext check, using dL0. 1, 7..2", &dL0},
                              std::pair{"GetNext check, using dL1. 7..1", &dL1},
                              std::pair{"GetNext check, using dL1. 7..1", &dL1},
                              std::pair{"GetNext check, using dL2. 1..7", &dL2},
                              std::pair{"GetNext check, using dL3. 2..7, 1", &dL3},
                              std::pair{"GetNext check, using dL4. 1, 4, 6, 2, 5, 7, 3", &dL4}}) {
        line(heading);
        traverse(*L, dlGetFirst, dlGetNext);
        pauseAndBlank();
    }

    const std::initializer_list<std::pair<std::string_view, const dlList*>> four = {
        {"dL0", &dL0}, {"dL1", &dL1}, {"dL2", &dL2}, {"dL3", &dL3}};
    line("Tail Check on dL0, dL1, dL2, dL3.");
    checkLine<dlList>(four, tailEnds<dlList>);
    pauseAndBlank();
    line("Head Check on dL0, dL1, dL2, dL3.");
    checkLine<dlList>(four, headStarts);
    pauseAndBlank();

    line("Read reverse using dL0, dL1, dL2, dL3.");
    line("   Read from tail to head, 'Bomb Out', Read from tail.");
    for (int j = 1; j == 1 || j <= lastStep(dL0); ++j) {
        for (dlList* L : {&dL0, &dL1, &dL2, &dL3}) {
            if (!(j == 1 ? dlGetLast(*L, &buffer) : dlGetPrev(*L, &buffer))) {
                dlBombOut();
                continue;
            }
            text(pf::padLeft(buffer.view(), 7));
            if (L == &dL3) line();
        }
    }
    pauseAndBlank();

    popTest("Pop test, using dL1.", "dL1 ", dL1, +[](dlList& L, void* Item) { return dlPop(L, Item); });
    popTest("Pop test, using dL4.", "dL4 ", dL4, +[](dlList& L, void* Item) { return dlPop(L, Item); });

    line("Free test, using dL0, dL2, dL3, dL4.");
    for (dlList* L : {&dL0, &dL2, &dL3, &dL4}) dlFree(*L);
    emptyLine("dL0 ", dL0);
    emptyLine("dL2 ", dL2);
    emptyLine("dL3 ", dL3);
    emptyLine("dL4 ", dL4);
    freeMemoryLine();
}

}  // namespace

int chains() {
    pf::openReportOutput(out);
    if (pf::isConsole(1)) {
        line("This program produces extensive output, which you may wish");
        line("to study in detail. For this reason, console output can be");
        line("redirected to a file or to the printer. If you wish to");
        line("use this option, <Ctrl><Break> out at the following pause,");
        line("and re-invoke the program with the desired redirection.");
        line();
        pause();
    }
    slSuite();
    dlSuite();
    pf::Close(out);
    return 0;
}
