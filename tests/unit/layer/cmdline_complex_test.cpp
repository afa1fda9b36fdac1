// The command-line and complex layers against the classic calls: range-for
// over the switches reads as the classic clGetNext loop does, the accessors
// copy the value of the switch's own type out of the packed record; complex
// values convert to and from std::complex, and a kept ring result outlives
// its ring record.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <string>
#include <vector>

#include <textmodes/modules/cmdline/layer.h>
#include <textmodes/modules/complex/layer.h>
#include <textmodes/platform/runtime/heap.h>
#include <textmodes/platform/private/testing.h>

namespace {

const CharSet kSwitchChars = CharSet::of("-/");
const CharSet kSeparators = CharSet::of("=:");

std::string show(const tmx::Switch& s) {
    std::string r = s.name().str() + " ";
    if (auto t = s.text()) return r + "text " + t->str();
    if (auto x = s.real()) return r + "real " + std::to_string(static_cast<double>(*x));
    if (auto i = s.integer()) return r + "integer " + std::to_string(*i);
    return r + "none";
}

std::string showClassic(const SwitchRec& s) {
    std::string r = s.Name.str() + " ";
    switch (s.ValueType) {
        case svString: return r + "text " + s.StrValue.str();
        case svReal: return r + "real " + std::to_string(static_cast<double>(s.RealValue));
        case svInteger: return r + "integer " + std::to_string(s.IntValue);
    }
    return r + "none";
}

TEST(LayerSwitches, RangeForReadsAsTheClassicLoop) {
    const char* tail = " -a=5 /b:xyz -c='two words' -r=1.5e3 -big=40000 -hex=$1F -q=\"7\" -e";
    const auto start = pf::heapMemAvail();
    clInit();
    std::int16_t classicError = -1;
    ShortString text(tail);
    clParse(&text, false, kSwitchChars, kSeparators, classicError);
    const auto classicUse = start - pf::heapMemAvail();
    // two whole passes of the classic loop, and one stopped after two switches
    std::vector<std::string> classic;
    SwitchRec r;
    while (clGetNext(r)) classic.push_back(showClassic(r));
    while (clGetNext(r)) classic.push_back(showClassic(r));
    for (int i = 0; i < 2 && clGetNext(r); ++i) classic.push_back(showClassic(r));
    while (clGetNext(r)) classic.push_back(showClassic(r));  // on from where it stopped
    const auto current = SwitchList.Current;
    clFree();

    EXPECT_EQ(pf::heapMemAvail(), start);
    clInit();
    EXPECT_EQ(tmx::parse(tail, false, kSwitchChars, kSeparators), classicError);
    EXPECT_EQ(start - pf::heapMemAvail(), classicUse);
    std::vector<std::string> typed;
    for (const tmx::Switch& s : tmx::switches()) typed.push_back(show(s));
    for (const tmx::Switch& s : tmx::switches()) typed.push_back(show(s));
    int n = 0;
    for (const tmx::Switch& s : tmx::switches()) {
        typed.push_back(show(s));
        if (++n == 2) break;
    }
    for (const tmx::Switch& s : tmx::switches()) typed.push_back(show(s));
    EXPECT_EQ(typed, classic);
    EXPECT_EQ(SwitchList.Current == nullptr, current == nullptr);
    clFree();

    // what the values are, from the module's own rules
    ASSERT_GE(typed.size(), 8u);
    EXPECT_EQ(std::vector<std::string>(typed.begin(), typed.begin() + 8),
              (std::vector<std::string>{"-a integer 5", "b text xyz", "c text two words", "r real 1500.000000",
                                        "big integer -25536", "hex integer 31", "q text 7", "e text "}));
}

TEST(LayerSwitches, EachAccessorOnlyForItsOwnType) {
    clInit();
    ASSERT_EQ(tmx::parse("-i=-3 -x=2.5 -s=word", false, kSwitchChars, kSeparators), clOk);
    std::vector<tmx::Switch> got;
    for (const tmx::Switch& s : tmx::switches()) got.push_back(s);
    clFree();
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(got[0].type(), svInteger);
    EXPECT_EQ(got[0].integer(), std::int16_t{-3});
    EXPECT_FALSE(got[0].real() || got[0].text());
    EXPECT_EQ(got[1].real(), Extended{2.5L});
    EXPECT_FALSE(got[1].integer() || got[1].text());
    EXPECT_EQ(got[2].text()->str(), "word");
    EXPECT_FALSE(got[2].integer() || got[2].real());
    // the classic errors come back as they are
    clInit();
    EXPECT_EQ(tmx::parse("-a='open", false, kSwitchChars, kSeparators), clOpenApostrophe);
    EXPECT_EQ(tmx::parse("-a=\"open", false, kSwitchChars, kSeparators), clOpenQuote);
    EXPECT_EQ(SwitchList.Count, 0);
    const auto before = pf::heapMemAvail();
    pf::testing::heapFailAfter(2);  // the first switch's node and item copy, then no more
    EXPECT_EQ(tmx::parse("-a=1 -b=2", false, kSwitchChars, kSeparators), clNoMemory);
    pf::testing::heapUnlimit();
    EXPECT_EQ(SwitchList.Count, 1);
    clFree();
    EXPECT_EQ(pf::heapMemAvail(), before + 0u);
    EXPECT_EQ(tmx::parse("-x=5", true, kSwitchChars, kSeparators), clOk);  // AllStrings
    for (const tmx::Switch& s : tmx::switches()) EXPECT_EQ(s.text()->str(), "5");
    clFree();
}

TEST(LayerSwitches, TheCommandTailParsesAsClParseOfNone) {
    // this test program runs with no arguments: an empty tail, no switch
    clInit();
    std::int16_t classicError = -1;
    clParse(nullptr, false, kSwitchChars, kSeparators, classicError);
    const std::int32_t classicCount = SwitchList.Count;
    clFree();
    clInit();
    EXPECT_EQ(tmx::parseCommandTail(false, kSwitchChars, kSeparators), classicError);
    EXPECT_EQ(SwitchList.Count, classicCount);
    int n = 0;
    for ([[maybe_unused]] const tmx::Switch& s : tmx::switches()) ++n;
    EXPECT_EQ(n, classicCount);
    clFree();
}

TEST(LayerComplex, ConvertsBothWaysAndAgreesWithStdComplex) {
    const Complex a{5, 12}, b{-1.5L, 0.25L};
    const std::complex<Extended> sa = tmx::toStd(a), sb = tmx::toStd(&b);
    EXPECT_EQ(sa, std::complex<Extended>(5, 12));
    const Complex back = tmx::fromStd(sb);
    EXPECT_EQ(back.Re, b.Re);
    EXPECT_EQ(back.Im, b.Im);
    auto near = [](std::complex<Extended> x, std::complex<Extended> y) { return std::abs(x - y) < 1e-15L * (1 + std::abs(y)); };
    EXPECT_TRUE(near(tmx::toStd(cxMul(&a, &b)), sa * sb));
    EXPECT_TRUE(near(tmx::toStd(cxDiv(&a, &b)), sa / sb));
    EXPECT_TRUE(near(tmx::toStd(cxAdd(&a, &b)), sa + sb));
    EXPECT_TRUE(near(tmx::toStd(cxConj(&a)), std::conj(sa)));
    EXPECT_EQ(std::abs(sa), cxAbs(&a));
}

TEST(LayerComplex, AKeptResultOutlivesItsRingRecord) {
    const Complex a{1, 2}, b{3, 4};
    ComplexPtr first = cxAdd(&a, &b);
    const Complex kept = tmx::keep(first);
    for (int i = 0; i < cxRingSize; ++i) cxAdd(&b, &b);  // the ring comes round to the first record
    EXPECT_EQ(first->Re, 6);  // overwritten: 3 + 3
    EXPECT_EQ(kept.Re, 4);
    EXPECT_EQ(kept.Im, 6);
}

}  // namespace
