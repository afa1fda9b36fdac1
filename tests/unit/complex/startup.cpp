// The module's rings come from the start-up step, so the whole group runs after
// pf::startUp, as a program does. Also the start-up step itself.
#include <gtest/gtest.h>

#include "modules/complex/complex.h"
#include "platform/heap.h"

namespace {

struct StartedUp : ::testing::Environment {
    void SetUp() override {
        static char name[] = "test_complex";
        static char* argv[] = {name, nullptr};
        pf::startUp(1, argv);
    }
};
[[maybe_unused]] const auto* const kStartedUp = ::testing::AddGlobalTestEnvironment(new StartedUp);

constexpr std::uint32_t kRecordBytes = 9 * cxRingSize * sizeof(Complex);  // 36 records of 32 bytes

TEST(StartUp, AllocatesTheRingRecordsFromTheHeap) {
    EXPECT_EQ(sizeof(Complex), 32u);
    // Exactly enough room: the step succeeds and uses all of it.
    EXPECT_EXIT(
        {
            pf::heapLimit(kRecordBytes);
            cxStartUp();
            std::exit(pf::heapMaxAvail() == 0 ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
    // One record short: the heap-overflow error at start-up.
    EXPECT_EXIT(
        {
            pf::heapLimit(kRecordBytes - sizeof(Complex));
            cxStartUp();
        },
        ::testing::ExitedWithCode(203), "");
    EXPECT_EXIT(
        {
            pf::heapFailAfter(0);
            cxStartUp();
        },
        ::testing::ExitedWithCode(203), "");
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
