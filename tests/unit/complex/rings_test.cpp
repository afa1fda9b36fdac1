// The result rings: four records per routine, reused in turn, never shared.
#include <gtest/gtest.h>

#include <complex>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include <textmodes/modules/complex/complex.h>

namespace {

const Complex kA{5, 12}, kB{7.5, 6.25}, kP{8, 1};

// Each ring-returning routine, called on fixed operands, and the other
// routines whose rings it also draws on.
struct Op {
    const char* name;
    std::function<ComplexPtr()> call;
    std::set<std::string> alsoUses;
};
const std::vector<Op>& ops() {
    static const std::vector<Op> all = {
        {"cxConj", [] { return cxConj(&kA); }, {}},
        {"cxAdd", [] { return cxAdd(&kA, &kB); }, {}},
        {"cxSub", [] { return cxSub(&kA, &kB); }, {"cxAdd", "cxScale"}},
        {"cxScale", [] { return cxScale(3, &kA); }, {}},
        {"cxMul", [] { return cxMul(&kA, &kB); }, {}},
        {"cxDiv", [] { return cxDiv(&kA, &kB); }, {"cxConj", "cxMul", "cxScale"}},
        {"cxRect2PolarF", [] { return cxRect2PolarF(&kA); }, {}},
        {"cxPolar2RectF", [] { return cxPolar2RectF(&kP); }, {}},
        {"cxPow", [] { return cxPow(&kP, 0.5); }, {}},
    };
    return all;
}

TEST(Rings, EachRoutineCyclesThroughFourRecords) {
    for (const Op& op : ops()) {
        std::vector<ComplexPtr> got;
        for (int i = 0; i < 2 * cxRingSize + 1; ++i) got.push_back(op.call());
        std::set<ComplexPtr> distinct(got.begin(), got.begin() + cxRingSize);
        EXPECT_EQ(distinct.size(), cxRingSize) << op.name;
        for (int i = cxRingSize; i < 2 * cxRingSize + 1; ++i) EXPECT_EQ(got[i], got[i - cxRingSize]) << op.name;
    }
}

TEST(Rings, TheFifthAdditionOverwritesTheFirst) {
    Complex z[5] = {{1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}};
    const Complex zero{0, 0};
    ComplexPtr r[5];
    for (int i = 0; i < 5; ++i) r[i] = cxAdd(&z[i], &zero);
    EXPECT_EQ(r[4], r[0]);
    EXPECT_EQ(r[0]->Re, 5);  // the first result is gone
    for (int i = 1; i < 4; ++i) EXPECT_EQ(r[i]->Re, i + 1) << "result " << i + 1 << " is intact";
}

TEST(Rings, FourNestedAdditionsStayRight) {
    Complex a{5, 12}, b{7.5, 6.25}, c{5, 2}, d{3, -4}, e{-0.5, 0.25};
    // Three nested additions, then four: every inner result is still in the ring
    // when the outer call reads it, wherever the ring stood before.
    for (int start = 0; start < cxRingSize; ++start) {
        for (int i = 0; i < start; ++i) cxAdd(&a, &a);
        ComplexPtr s3 = cxAdd(&a, cxAdd(&b, cxAdd(&c, &d)));
        EXPECT_EQ(s3->Re, 20.5L);
        EXPECT_EQ(s3->Im, 16.25L);
        ComplexPtr s4 = cxAdd(&e, cxAdd(&a, cxAdd(&b, cxAdd(&c, &d))));
        EXPECT_EQ(s4->Re, 20);
        EXPECT_EQ(s4->Im, 16.5L);
    }
}

TEST(Rings, DifferentRoutinesNeverOverwriteEachOther) {
    for (const Op& mine : ops()) {
        ComplexPtr first = mine.call();
        const Complex kept = *first;
        // Every other routine that does not draw on this ring, called more
        // often than a ring is long.
        for (const Op& other : ops())
            if (&other != &mine && !other.alsoUses.contains(mine.name))
                for (int k = 0; k < 2 * cxRingSize; ++k) other.call();
        EXPECT_EQ(first->Re, kept.Re) << mine.name;
        EXPECT_EQ(first->Im, kept.Im) << mine.name;
    }
}

TEST(Rings, SubtractionAndDivisionTakeRecordsOfTheRingsTheyCall) {
    const Complex zero{0, 0};
    // cxSub takes one record each of the scale and add rings ...
    ComplexPtr add = cxAdd(&kA, &kB), scale = cxScale(2, &kA);
    for (int i = 0; i < cxRingSize - 1; ++i) cxSub(&kA, &kB);
    EXPECT_EQ(cxAdd(&kA, &kB), add);
    EXPECT_EQ(cxScale(2, &kA), scale);
    // ... but its result lives in a ring of its own.
    ComplexPtr diff = cxSub(&kA, &kB);
    Complex kept = *diff;
    for (int i = 0; i < 2 * cxRingSize; ++i) cxAdd(&kA, &kA), cxScale(5, &kB);
    EXPECT_EQ(diff->Re, kept.Re);
    EXPECT_EQ(diff->Im, kept.Im);

    // cxDiv takes one record each of the conjugate, multiply and scale rings.
    ComplexPtr conj = cxConj(&kA), mul = cxMul(&kA, &kB);
    scale = cxScale(2, &kA);
    for (int i = 0; i < cxRingSize - 1; ++i) cxDiv(&kA, &kB);
    EXPECT_EQ(cxConj(&kA), conj);
    EXPECT_EQ(cxMul(&kA, &kB), mul);
    EXPECT_EQ(cxScale(2, &kA), scale);
    // A division by zero takes none of them: had these three taken a record
    // each, the next one would be the record returned above again.
    for (int i = 0; i < cxRingSize - 1; ++i) cxDiv(&kA, &zero);
    EXPECT_NE(cxConj(&kA), conj);
}

// An operand may be a ring record still valid by the ring rule, even the one
// that the routine's own inner calls reuse next: every operand is read before
// anything is written. The oracle is std::complex on copies of the operands.
TEST(Rings, AnOperandThatIsTheNextRecordOfAnInnerRingIsReadFirst) {
    const Complex a{1, 0}, b{0, 1}, c{3, -4}, d{1.5, 2};
    using C = std::complex<Extended>;
    for (int start = 0; start < cxRingSize; ++start) {
        for (int i = 0; i < start; ++i) cxScale(1, &a), cxConj(&a);
        // s is the scale record that cxSub's own cxScale(-1, B) takes next.
        ComplexPtr s = cxScale(2, &a);
        for (int i = 0; i < cxRingSize - 1; ++i) cxScale(3, &c);
        const C sWant = C(s->Re, s->Im) - C(b.Re, b.Im);
        ComplexPtr diff = cxSub(s, &b);
        EXPECT_EQ(diff->Re, sWant.real()) << start;
        EXPECT_EQ(diff->Im, sWant.imag()) << start;
        ComplexPtr diff2 = cxSub(&b, cxScale(2, &a));  // the same as the second operand
        for (int i = 0; i < cxRingSize - 1; ++i) cxScale(3, &c);
        EXPECT_EQ(diff2->Re, -2);
        EXPECT_EQ(diff2->Im, 1);

        // q is the conjugate record that cxDiv's own cxConj(B) takes next.
        ComplexPtr q = cxConj(&c);
        for (int i = 0; i < cxRingSize - 1; ++i) cxConj(&a);
        const C qWant = C(q->Re, q->Im) / C(d.Re, d.Im);
        ComplexPtr quot = cxDiv(q, &d);
        EXPECT_NEAR(static_cast<double>(quot->Re), static_cast<double>(qWant.real()), 1e-15) << start;
        EXPECT_NEAR(static_cast<double>(quot->Im), static_cast<double>(qWant.imag()), 1e-15) << start;
        // The divisor as the conjugate record about to be reused.
        ComplexPtr r = cxConj(&d);
        for (int i = 0; i < cxRingSize - 1; ++i) cxConj(&a);
        const C rWant = C(c.Re, c.Im) / C(r->Re, r->Im);
        ComplexPtr quot2 = cxDiv(&c, r);
        EXPECT_NEAR(static_cast<double>(quot2->Re), static_cast<double>(rWant.real()), 1e-15) << start;
        EXPECT_NEAR(static_cast<double>(quot2->Im), static_cast<double>(rWant.imag()), 1e-15) << start;
    }
}

}  // namespace
