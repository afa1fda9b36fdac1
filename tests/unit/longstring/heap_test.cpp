// What each routine takes from the heap, and the fatal errors when it cannot.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include <textmodes/platform/files/textfile.h>
#include <textmodes/platform/private/testing.h>
#include "support.h"

using namespace lstest;

namespace {

struct Use {
    const char* name;
    std::function<void()> call;
    int requests;                      // heap requests: scratch records and temporaries
    std::vector<std::uint32_t> temps;  // capacities of the ring temporaries taken
};

}  // namespace

// The heap requests are counted exactly: with the heap set to refuse every
// request after the expected number, the call completes (one more request
// would end the program) and the very next request is refused (one fewer would
// leave it granted). The free-memory figure then shows that every scratch
// record went back and that each temporary has the size its routine names.
TEST(Heap, EachRoutineAllocatesWhatItNames) {
    Rec a("  Hello, world  "), p("o"), n("00"), none("#"), b(64), words("one two three");
    CharSet cs = CharSet::of(" ,H");
    const std::uint32_t L = 16;
    std::vector<Use> uses = {
        {"lsTransfer", [&] { lsTransfer(a, b); }, 0, {}},
        {"lsComp", [&] { lsComp(a, b); }, 0, {}},
        {"lsLongString2Str", [&] { lsLongString2Str(a); }, 0, {}},
        {"lsStr2LongString", [&] { lsStr2LongString("abc", b); }, 0, {}},
        {"lsStr2LongStringF", [&] { lsStr2LongStringF("abc"); }, 1, {3}},
        {"lsPos", [&] { lsPos(p, a); }, 0, {}},
        {"lsPosStr", [&] { lsPosStr("wor", a); }, 1, {}},
        {"lsPosStrUC", [&] { lsPosStrUC("WOR", a); }, 1, {}},
        {"lsCountUC", [&] { lsCountUC(a, p); }, 0, {}},
        {"lsCountStr", [&] { lsCountStr(a, "l"); }, 1, {}},
        {"lsCopy", [&] { lsCopy(a, 3, 5, b); }, 0, {}},
        {"lsCopyF", [&] { lsCopyF(a, 3, 40); }, 1, {40}},
        {"lsDelete", [&] { lsDelete(a, 3, 5, b); }, 0, {}},
        {"lsDeleteF", [&] { lsDeleteF(a, 3, 5); }, 1, {L - 5}},
        {"lsConcat", [&] { lsConcat(a, n, b); }, 0, {}},
        {"lsConcatF", [&] { lsConcatF(a, n); }, 1, {L + 2}},
        {"lsConcatStr", [&] { lsConcatStr(a, "xyz", b); }, 1, {}},
        {"lsConcatStrF", [&] { lsConcatStrF(a, "xyz"); }, 2, {L + 3}},
        {"lsInsert", [&] { lsInsert(a, n, 4, b); }, 0, {}},
        {"lsInsertF", [&] { lsInsertF(a, n, 4); }, 1, {L + 2}},
        {"lsInsertStr", [&] { lsInsertStr(a, "xyz", 4, b); }, 1, {}},
        {"lsInsertStrF", [&] { lsInsertStrF(a, "xyz", 4); }, 2, {L + 3}},
        {"lsRepAll", [&] { lsRepAll(a, p, n, b); }, 2, {}},
        {"lsRepAll, no occurrence", [&] { lsRepAll(a, none, n, b); }, 1, {}},
        {"lsRepAllF", [&] { lsRepAllF(a, p, n); }, 3, {L + 2}},
        {"lsRepAllUC", [&] { lsRepAllUC(a, p, n, b); }, 2, {}},
        {"lsRepAllUCF", [&] { lsRepAllUCF(a, p, n); }, 3, {L + 2}},
        {"lsRepAllStr", [&] { lsRepAllStr(a, "l", "LLL", b); }, 4, {}},
        {"lsRepAllStrF", [&] { lsRepAllStrF(a, "l", "LLL"); }, 5, {L + 6}},
        {"lsRepAllStrUC", [&] { lsRepAllStrUC(a, "L", "", b); }, 4, {}},
        {"lsRepAllStrUCF", [&] { lsRepAllStrUCF(a, "L", ""); }, 5, {L - 3}},
        {"lsDelAll", [&] { lsDelAll(a, p, b); }, 2, {}},
        {"lsDelAllF", [&] { lsDelAllF(a, p); }, 3, {L - 2}},
        {"lsDelAllStr", [&] { lsDelAllStr(a, "l", b); }, 3, {}},
        {"lsDelAllStrF", [&] { lsDelAllStrF(a, "l"); }, 4, {L - 3}},
        {"lsCharStr", [&] { lsCharStr('-', 30, b); }, 0, {}},
        {"lsCharStrF", [&] { lsCharStrF('-', 30); }, 1, {30}},
        {"lsPadCh", [&] { lsPadCh(a, '.', 30, b); }, 0, {}},
        {"lsLeftPad", [&] { lsLeftPad(a, 30, b); }, 1, {30}},
        {"lsLeftPadF", [&] { lsLeftPadF(a, 30); }, 2, {30, 30}},
        {"lsCenter", [&] { lsCenter(a, 30, b); }, 1, {23}},
        {"lsCenterChF", [&] { lsCenterChF(a, '*', 30); }, 2, {30, 23}},
        {"lsTrimLead", [&] { lsTrimLead(a, b); }, 0, {}},
        {"lsTrimTrailF", [&] { lsTrimTrailF(a); }, 1, {L}},
        {"lsTrim", [&] { lsTrim(a, b); }, 2, {L}},
        {"lsTrimF", [&] { lsTrimF(a); }, 3, {L, L}},
        {"lsTrimSet", [&] { lsTrimSet(a, cs, b); }, 2, {L}},
        {"lsTrimSetF", [&] { lsTrimSetF(a, cs); }, 3, {L, L}},
        {"lsTrimLeadSetF", [&] { lsTrimLeadSetF(a, cs); }, 1, {L}},
        {"lsUpcase", [&] { lsUpcase(a, b); }, 0, {}},
        {"lsLocaseF", [&] { lsLocaseF(a); }, 1, {L}},
        {"lsGetNext", [&] { lsGetNext(words); }, 1, {}},
    };
    for (auto& u : uses) {
        refillRing();
        std::uint32_t before = pf::heapMemAvail();
        u.call();
        std::uint32_t taken = 0;
        for (auto cap : u.temps) taken += blockBytes(cap + 4) - blockBytes(4);
        EXPECT_EQ(before - pf::heapMemAvail(), taken) << u.name;
        EXPECT_EXIT(
            {
                pf::testing::heapFailAfter(u.requests);
                u.call();
                void* more = pf::heapAlloc(1);
                std::exit(more == nullptr ? 0 : 1);
            },
            ::testing::ExitedWithCode(0), "")
            << u.name;
        pf::testing::heapUnlimit();
    }
}

TEST(Heap, TextIoScratchRecords) {
    char tmpl[] = "/tmp/lsheap-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    std::string name = std::string(tmpl) + "/t.txt";
    pf::TextFile out;
    pf::Assign(out, name);
    pf::Rewrite(out);
    Rec line(std::string(600, 'x'));
    std::uint32_t before = pf::heapMemAvail();
    EXPECT_EXIT(
        {
            pf::testing::heapFailAfter(1);  // the scratch copy only
            lsWriteLn(out, line);
            std::exit(pf::heapAlloc(1) == nullptr ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
    pf::testing::heapUnlimit();
    lsWriteLn(out, line);
    pf::Close(out);
    EXPECT_EQ(pf::heapMemAvail(), before);
    pf::TextFile in;
    pf::Assign(in, name);
    pf::Reset(in);
    Rec got(1000);
    EXPECT_EXIT(
        {
            pf::testing::heapFailAfter(0);  // the line goes straight into the record: no scratch record at all
            lsReadLn(in, got);
            std::exit(lsLength(got) == 600 && str(got) == std::string(600, 'x') ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
    pf::testing::heapUnlimit();
    pf::Close(in);
    std::remove(name.c_str());
    rmdir(tmpl);
}

TEST(Heap, ExhaustionIsFatal) {
    Rec a("abcabc");
    auto died = [](int code, const char* file) {
        return std::string("^Runtime error ") + std::to_string(code) + " at " + file + ":[0-9]+\\.\n$";
    };
    // a caller's record: lsAllocError, 250, reported at the caller's line
    EXPECT_EXIT(
        {
            reportToStderr();
            pf::testing::heapLimit(0);
            LongString h = nullptr;
            lsInit(h, 10);
            std::exit(0);
        },
        ::testing::ExitedWithCode(250), died(250, "heap_test.cpp"));
    // a temporary: 251
    EXPECT_EXIT(
        {
            reportToStderr();
            pf::testing::heapFailAfter(0);
            lsCopyF(a, 1, 3);
            std::exit(0);
        },
        ::testing::ExitedWithCode(251), died(251, "heap_test.cpp"));
    // the scratch records of a function form: 250 again, before its temporary
    EXPECT_EXIT(
        {
            reportToStderr();
            pf::testing::heapFailAfter(1);
            lsRepAllStrF(a, "b", "x");
            std::exit(0);
        },
        ::testing::ExitedWithCode(250), died(250, "heap_test.cpp"));
    EXPECT_EXIT(
        {
            reportToStderr();
            pf::testing::heapFailAfter(2);  // both scratch records made, then the temporary fails
            lsRepAllStrF(a, "b", "x");
            std::exit(0);
        },
        ::testing::ExitedWithCode(251), died(251, "heap_test.cpp"));
    EXPECT_EXIT(
        {
            reportToStderr();
            pf::testing::heapFailAfter(3);  // the work copy is made, the piece fails
            lsRepAllStrF(a, "b", "x");
            std::exit(0);
        },
        ::testing::ExitedWithCode(250), died(250, "heap_test.cpp"));
    EXPECT_EXIT(
        {
            reportToStderr();
            Rec b(10);
            pf::testing::heapFailAfter(1);  // the temporary of lsTrim, after its scratch copy
            lsTrim(a, b);
            std::exit(0);
        },
        ::testing::ExitedWithCode(251), died(251, "heap_test.cpp"));
    EXPECT_EQ(lsAllocError, 250);
}

// Every error raised inside a routine names the caller's line: the scratch
// copy of lsWriteLn, the temporaries of the function
// forms and their Str scratch records, a double release.
TEST(Heap, FatalErrorsNameTheCallersLine) {
    auto died = [](int code) {
        return std::string("^Runtime error ") + std::to_string(code) + " at heap_test\\.cpp:[0-9]+\\.\n$";
    };
    char tmpl[] = "/tmp/lsline-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    const std::string name = std::string(tmpl) + "/t.txt";
    Rec a("abc"), line(std::string(600, 'x'));
    struct Case {
        const char* name;
        long grant;  // heap requests granted before the failing one (-1: the call sets it)
        int code;
        std::function<void()> call;
    };
    const std::vector<Case> cases = {
        {"lsWriteLn", -1, 250, [&] {
             pf::TextFile out;
             pf::Assign(out, name);
             pf::Rewrite(out);
             pf::testing::heapFailAfter(0);
             lsWriteLn(out, line);
         }},
        {"lsStr2LongStringF", 0, 251, [] { lsStr2LongStringF("x"); }},
        {"lsConcatStrF", 1, 251, [&] { lsConcatStrF(a, "x"); }},
        {"lsPosStrUC", 0, 250, [&] { lsPosStrUC("b", a); }},
        {"lsCenterF", 1, 251, [&] { lsCenterF(a, 9); }},
        {"lsTrimSetF", 2, 251, [&] { lsTrimSetF(a, CharSet::of("a")); }},
        {"lsGetNext", 0, 250, [&] { lsGetNext(a); }},
        {"lsDelAllStrF", 1, 251, [&] { lsDelAllStrF(a, "b"); }},
        {"lsDispose twice", -1, 204, [] {
             LongString h = nullptr;
             lsInit(h, 4);
             LongString copy = h;
             lsDispose(h);
             lsDispose(copy);
         }},
    };
    for (const Case& c : cases) {
        EXPECT_EXIT(
            {
                reportToStderr();
                if (c.grant >= 0) pf::testing::heapFailAfter(c.grant);
                c.call();
                std::exit(0);
            },
            ::testing::ExitedWithCode(c.code), died(c.code))
            << c.name;
    }
    std::remove(name.c_str());
    rmdir(tmpl);
}
