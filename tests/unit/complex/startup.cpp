// The module's rings come from the start-up step, so the whole group runs after
// pf::startUp, as a program does. Also the start-up step itself.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include <unistd.h>

#include <textmodes/modules/complex/complex.h>
#include <textmodes/platform/runtime/heap.h>
#include <textmodes/platform/private/testing.h>

namespace {

struct StartedUp : ::testing::Environment {
    void SetUp() override {
        static char name[] = "test_complex";
        static char* argv[] = {name, nullptr};
        pf::startUp(1, argv);
    }
};
[[maybe_unused]] const auto* const kStartedUp = ::testing::AddGlobalTestEnvironment(new StartedUp);

// Inside a death test the step runs a second time and takes the ring tables
// over; the records of the first run are kept here (a plain table, which no
// destructor clears before the leak check at exit) so that they do not count
// as lost memory when the child ends.
ComplexPtr firstRecords[9 * cxRingSize];
void keepFirstRecords() {
    static const Complex z{1, 1};
    using Call = ComplexPtr (*)();
    const Call calls[] = {
        [] { return cxConj(&z); },        [] { return cxAdd(&z, &z); },      [] { return cxSub(&z, &z); },
        [] { return cxScale(2, &z); },    [] { return cxMul(&z, &z); },      [] { return cxDiv(&z, &z); },
        [] { return cxRect2PolarF(&z); }, [] { return cxPolar2RectF(&z); }, [] { return cxPow(&z, 2); },
    };
    int n = 0;
    for (Call call : calls)  // four in a row go once round the routine's own ring
        for (int i = 0; i < cxRingSize; ++i) firstRecords[n++] = call();
}

constexpr std::uint32_t kRecordBytes = 9 * cxRingSize * sizeof(Complex);  // 36 records

TEST(StartUp, AllocatesTheRingRecordsFromTheHeap) {
    EXPECT_EQ(sizeof(Complex), 2 * sizeof(Extended)) << "a record is its two numbers";
    // Exactly enough room: the step succeeds and uses all of it.
    EXPECT_EXIT(
        {
            keepFirstRecords();
            pf::testing::heapLimit(kRecordBytes);
            cxStartUp();
            std::exit(pf::heapMaxAvail() == 0 ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
    // One record short: the heap-overflow error at start-up.
    EXPECT_EXIT(
        {
            keepFirstRecords();
            pf::testing::heapLimit(kRecordBytes - sizeof(Complex));
            cxStartUp();
        },
        ::testing::ExitedWithCode(203), "");
    EXPECT_EXIT(
        {
            keepFirstRecords();
            pf::testing::heapFailAfter(0);
            cxStartUp();
        },
        ::testing::ExitedWithCode(203), "");
}

// The heap-overflow error names the line of the program's call: of cxStartUp
// itself, or of pf::startUp for the registered step.
TEST(StartUp, HeapOverflowNamesTheCallersLine) {
    static char name[] = "test_complex";
    static char* argv[] = {name, nullptr};
    struct Case {
        const char* what;
        int line;  // the line of the call that raises the error
        void (*run)();
    };
    const Case cases[] = {
        {"cxStartUp", __LINE__, [] { keepFirstRecords(); pf::testing::heapFailAfter(0); cxStartUp(); }},
        {"pf::startUp", __LINE__, [] { keepFirstRecords(); pf::testing::heapFailAfter(0); pf::startUp(1, argv); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EXIT(
            {
                dup2(2, 1);
                c.run();
                std::exit(0);
            },
            ::testing::ExitedWithCode(203), "^Runtime error 203 at startup\\.cpp:" + std::to_string(c.line) + "\\.\n$");
    }
}

TEST(StartUp, OperationsAllocateNothing) {
    const auto before = pf::heapMemAvail();
    Complex a{3, 4}, b{-1, 2}, p{2, 1};
    for (int i = 0; i < 50; ++i) {
        cxSub(cxDiv(&a, &b), cxMul(cxConj(&a), cxScale(2, &b)));
        cxPolar2RectF(cxPow(cxRect2PolarF(cxAdd(&a, &b)), 0.5));
        cxPolar2Rect(&p, &a);
        cxRect2Polar(&b, &p);
        cxRect2Str(&a, 8, 3);
        cxPolarDeg2Str(&p, 0, 2);
    }
    EXPECT_EQ(pf::heapMemAvail(), before);
}

}  // namespace
