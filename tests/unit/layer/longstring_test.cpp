// The long-string layer against the classic calls it wraps: owners against
// lsInit/lsDispose, keep against lsInit + lsTransfer, and every function form
// against its classic form (text, capacity, null, ring slots taken, heap used,
// and the fatal run-time error with the line it names).
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include <textmodes/modules/longstring/layer.h>
#include <textmodes/platform/runtime/heap.h>
#include <textmodes/platform/private/testing.h>
#include "support.h"

using namespace layertest;

namespace {

LongString classicRecord(const std::string& text) {
    LongString h = nullptr;
    lsInit(h, static_cast<std::uint16_t>(text.size()));
    text.copy(h->chars(), text.size());
    h->length = static_cast<std::uint16_t>(text.size());
    return h;
}

// Every slot of the ring holds a record of capacity 0, so that each further
// temporary replaces one 8-byte block.
void refillRing() {
    for (int i = 0; i < RingSize; ++i) lsStr2LongStringF("");
}

TEST(LayerLongStr, OwnerIsLsInitAndLsDispose) {
    for (std::uint16_t cap : {0, 1, 7, 512, 65517}) {
        const auto before = pf::heapMemAvail();
        LongString h = nullptr;
        ASSERT_TRUE(lsInit(h, cap));
        const auto classicUse = before - pf::heapMemAvail();
        lsDispose(h);
        {
            tmx::LongStr s(cap);
            ASSERT_NE(s.get(), nullptr);
            EXPECT_EQ(before - pf::heapMemAvail(), classicUse) << cap;
            EXPECT_EQ(s.capacity(), cap);
            EXPECT_EQ(lsLength(s), 0);
            EXPECT_TRUE(s.view().empty());
        }
        EXPECT_EQ(pf::heapMemAvail(), before) << cap;
    }
    // a capacity lsInit refuses: a null owner, nothing taken from the heap
    const auto before = pf::heapMemAvail();
    LongString h = nullptr;
    EXPECT_FALSE(lsInit(h, 65518));
    tmx::LongStr refused(static_cast<std::uint16_t>(65518));
    EXPECT_EQ(refused.get(), nullptr);
    EXPECT_FALSE(refused);
    EXPECT_EQ(pf::heapMemAvail(), before);
}

TEST(LayerLongStr, FromTextHoldsItCutAt65517) {
    const auto before = pf::heapMemAvail();
    for (std::size_t n : {0, 1, 255, 256, 40000, 65517, 65518, 70000}) {
        std::string text(n, ' ');
        for (std::size_t i = 0; i < n; ++i) text[i] = static_cast<char>(i * 31 % 256);
        tmx::LongStr s{std::string_view(text)};
        const std::size_t kept = std::min<std::size_t>(n, 65517);
        EXPECT_EQ(s.capacity(), kept);
        EXPECT_EQ(lsLength(s), kept);
        EXPECT_EQ(s.view(), std::string_view(text).substr(0, kept));
        std::string_view v = s;  // converts as it stands
        EXPECT_EQ(v.size(), kept);
    }
    EXPECT_EQ(pf::heapMemAvail(), before);
}

TEST(LayerLongStr, MovesReleaseOnceAndHandlesPassOn) {
    const auto before = pf::heapMemAvail();
    {
        tmx::LongStr a("first"), b("second one");
        LongString raw = a;
        tmx::LongStr c(std::move(a));
        EXPECT_EQ(a.get(), nullptr);
        EXPECT_EQ(c.get(), raw);
        c = std::move(b);  // c's record goes back to the heap now
        EXPECT_EQ(c.view(), "second one");
        EXPECT_EQ(b.get(), nullptr);
        // an owner goes wherever a classic routine wants a LongString
        tmx::LongStr d(20);
        lsConcatStr(c, "!", d);
        EXPECT_EQ(lsComp(d, tmx::LongStr("second one!")), lsEqual);
        // release hands the record over; adopt takes one back
        LongString given = d.release();
        EXPECT_EQ(d.get(), nullptr);
        tmx::LongStr e = tmx::LongStr::adopt(given);
        EXPECT_EQ(given, nullptr);
        EXPECT_EQ(e.view(), "second one!");
        e.reset();
        EXPECT_EQ(e.get(), nullptr);
    }
    EXPECT_EQ(pf::heapMemAvail(), before);
}

TEST(LayerLongStr, KeepCopiesATemporaryIntoAnOwner) {
    tmx::LongStr a("abcdefgh");
    refillRing();
    tmx::Temp t = tmx::copyF(a, 5, 10);  // capacity 10, holding "efgh"
    {
        const auto mark = pf::heapMemAvail();
        tmx::LongStr k = tmx::keep(t);
        const auto keepUse = mark - pf::heapMemAvail();
        EXPECT_EQ(k.capacity(), 10);
        EXPECT_EQ(k.view(), "efgh");
        EXPECT_NE(k.get(), t.get());
        LongString h = nullptr;  // the classic way: lsInit with the capacity, then lsTransfer
        lsInit(h, t.get()->capacity);
        lsTransfer(t, h);
        EXPECT_EQ(mark - keepUse - pf::heapMemAvail(), keepUse);
        EXPECT_EQ(lsComp(k, h), lsEqual);
        lsDispose(h);
        // the kept copy outlives the temporary's slot
        for (int i = 0; i < RingSize; ++i) tmx::str2LongStringF("x");
        EXPECT_EQ(k.view(), "efgh");
    }
    EXPECT_EQ(tmx::keep(tmx::copyF(a, 1, 65535)).get(), nullptr);  // a null temporary keeps as a null owner
    refillRing();
}

TEST(LayerLongStr, TemporariesReadAndPassOnAsHandles) {
    tmx::LongStr a("  Quillet  ");
    tmx::Temp t = tmx::trimF(a);
    std::string_view v = t;
    EXPECT_EQ(v, "Quillet");
    EXPECT_EQ(lsComp(t, lsTrimF(a)), lsEqual);  // a Temp goes where a LongString is wanted
    EXPECT_TRUE(tmx::Temp().view().empty());   // null reads as empty
    EXPECT_EQ(tmx::deleteF(a, 40, 1).get(), nullptr);
}

// ---- Every function form against its classic form ----

struct Args {
    LongString A, B, P, N, Big;
    ShortString S, S1, S2;
    CharSet CS;
};

struct Form {
    const char* name;
    std::function<LongString(Args&)> classic;
    std::function<LongString(Args&)> layer;
};

// Both calls on one line, so that a report naming the caller names that line for both.
#define FORM(classicName, layerName, args) \
    Form { #classicName, []([[maybe_unused]] Args& a) -> LongString { return classicName args; }, \
             []([[maybe_unused]] Args& a) -> LongString { return layerName args; } }

std::vector<Form> forms() {
    return {
        FORM(lsStr2LongStringF, tmx::str2LongStringF, (a.S)),
        FORM(lsCopyF, tmx::copyF, (a.A, 3, 9)),
        FORM(lsCopyF, tmx::copyF, (a.A, 1, 65535)),
        FORM(lsDeleteF, tmx::deleteF, (a.A, 2, 4)),
        FORM(lsDeleteF, tmx::deleteF, (a.A, 200, 4)),
        FORM(lsConcatF, tmx::concatF, (a.A, a.B)),
        FORM(lsConcatF, tmx::concatF, (a.Big, a.Big)),
        FORM(lsConcatStrF, tmx::concatStrF, (a.A, a.S)),
        FORM(lsConcatStrF, tmx::concatStrF, (a.Big, a.S)),
        FORM(lsInsertF, tmx::insertF, (a.A, a.B, 3)),
        FORM(lsInsertStrF, tmx::insertStrF, (a.A, a.S, 1)),
        FORM(lsRepAllF, tmx::repAllF, (a.A, a.P, a.N)),
        FORM(lsRepAllStrF, tmx::repAllStrF, (a.A, a.S1, a.S2)),
        FORM(lsRepAllUCF, tmx::repAllUCF, (a.A, a.P, a.N)),
        FORM(lsRepAllStrUCF, tmx::repAllStrUCF, (a.A, a.S1, a.S2)),
        FORM(lsRepAllStrUCF, tmx::repAllStrUCF, (a.Big, "a", "aaaa")),
        FORM(lsDelAllF, tmx::delAllF, (a.A, a.P)),
        FORM(lsDelAllStrF, tmx::delAllStrF, (a.A, a.S1)),
        FORM(lsCharStrF, tmx::charStrF, ('\xCD', 75)),
        FORM(lsCharStrF, tmx::charStrF, ('x', 65518)),
        FORM(lsLeftPadChF, tmx::leftPadChF, (a.A, '*', 40)),
        FORM(lsLeftPadF, tmx::leftPadF, (a.A, 40)),
        FORM(lsCenterChF, tmx::centerChF, (a.A, '.', 41)),
        FORM(lsCenterF, tmx::centerF, (a.A, 560)),
        FORM(lsTrimLeadF, tmx::trimLeadF, (a.A)),
        FORM(lsTrimTrailF, tmx::trimTrailF, (a.A)),
        FORM(lsTrimF, tmx::trimF, (a.A)),
        FORM(lsTrimLeadSetF, tmx::trimLeadSetF, (a.A, a.CS)),
        FORM(lsTrimTrailSetF, tmx::trimTrailSetF, (a.A, a.CS)),
        FORM(lsTrimSetF, tmx::trimSetF, (a.A, a.CS)),
        FORM(lsUpcaseF, tmx::upcaseF, (a.A)),
        FORM(lsLocaseF, tmx::locaseF, (a.A)),
    };
}

struct Fixture {
    Args args;
    Fixture() {
        args.A = classicRecord(" +\tabc ABC a\x83\x42" "c x\x84\x8E abcabc + ");
        args.B = classicRecord("<inserted>");
        args.P = classicRecord("abc");
        args.N = classicRecord("12345");
        args.Big = classicRecord(std::string(40000, 'a'));
        args.S = "short string";
        args.S1 = "aBc";
        args.S2 = "#";
        args.CS = CharSet::range(0, 32) + CharSet::of("+abc");
    }
    ~Fixture() {
        for (LongString* h : {&args.A, &args.B, &args.P, &args.N, &args.Big}) lsDispose(*h);
    }
};

// What a call did: its result, the ring slots it took, the heap it used.
struct Effect {
    bool null;
    std::string text;
    int capacity;
    int slots;
    long heapUsed;
    bool operator==(const Effect&) const = default;
};

Effect effectOf(const std::function<LongString(Args&)>& call, Args& args) {
    refillRing();
    const int position = lsRingPosition();
    const long before = pf::heapMemAvail();
    LongString r = call(args);
    Effect e{r == nullptr, r ? std::string(r->view()) : "", r ? r->capacity : -1,
             ((lsRingPosition() - position) % RingSize + RingSize) % RingSize, before - static_cast<long>(pf::heapMemAvail())};
    refillRing();
    return e;
}

TEST(LayerFunctionForms, SameResultRingAndHeapAsTheClassicForm) {
    Fixture f;
    for (const Form& form : forms()) {
        Effect classic = effectOf(form.classic, f.args);
        Effect layer = effectOf(form.layer, f.args);
        EXPECT_EQ(layer, classic) << form.name;
        if (!classic.null) {
            EXPECT_GE(classic.slots, 1) << form.name;
        }
    }
}

// Under a heap that refuses the n-th request, both forms end the same way: the
// same code and the same report, which names the caller's line.
TEST(LayerFunctionForms, SameFatalErrorsAsTheClassicForm) {
    Fixture f;
    int fatal = 0;
    for (const Form& form : forms()) {
        for (long failAfter : {0, 1, 2, 3}) {
            auto run = [&](const std::function<LongString(Args&)>& call) {
                return endingOf([&] {
                    refillRing();
                    pf::testing::heapFailAfter(failAfter);
                    call(f.args);
                });
            };
            Ending classic = run(form.classic), layer = run(form.layer);
            EXPECT_EQ(layer, classic) << form.name << " failing after " << failAfter;
            EXPECT_EQ(layer.output.find("layer.h"), std::string::npos) << layer.output;
            if (classic.code != 0) {
                ++fatal;
                EXPECT_NE(layer.output.find(" at longstring_test.cpp:"), std::string::npos)
                    << form.name << ": " << layer.output;
            }
        }
    }
    EXPECT_GT(fatal, 40) << "cases that reach a fatal error";
}

TEST(LayerFatalErrors, OwnersReportAtTheCallersLine) {
    Ending e = endingOf([] {
        pf::testing::heapLimit(0);
        tmx::LongStr s(10);
    });
    EXPECT_EQ(e, (Ending{250, reportAt(250, "longstring_test.cpp", __LINE__ - 2)}));
    e = endingOf([] {
        pf::testing::heapLimit(0);
        tmx::LongStr s("some text");
    });
    EXPECT_EQ(e, (Ending{250, reportAt(250, "longstring_test.cpp", __LINE__ - 2)}));
    tmx::LongStr a("to keep");
    e = endingOf([&] {
        pf::testing::heapLimit(0);
        tmx::LongStr s = tmx::keep(a);
    });
    EXPECT_EQ(e, (Ending{250, reportAt(250, "longstring_test.cpp", __LINE__ - 2)}));
    // the classic call reports the same
    e = endingOf([] {
        pf::testing::heapLimit(0);
        LongString h = nullptr;
        lsInit(h, 10);
    });
    EXPECT_EQ(e, (Ending{250, reportAt(250, "longstring_test.cpp", __LINE__ - 2)}));
}

}  // namespace

namespace {

// A routine that takes the caller's place, as the module's routines that can
// raise a fatal error do, and one that does not.
unsigned placeTaken(int, pf::CallSite where = pf::CallSite::current()) { return where.line(); }
unsigned placeNotTaken(int) { return 0; }

template <class Routine>
unsigned throughTheLayer(Routine routine, pf::CallSite where = pf::CallSite::current()) {
    return tmx::detail::withCaller(where, routine, 7);
}

TEST(LayerFatalErrors, WrappersPassTheCallersPlaceWhereTheRoutineTakesIt) {
    auto taken = [](auto&&... a) -> decltype(placeTaken(a...)) { return placeTaken(a...); };
    auto notTaken = [](auto&&... a) -> decltype(placeNotTaken(a...)) { return placeNotTaken(a...); };
    EXPECT_EQ(throughTheLayer(taken), static_cast<unsigned>(__LINE__));
    EXPECT_EQ(throughTheLayer(notTaken), 0u);
}

}  // namespace

namespace {

// A record released behind its owner's back and then by reset ends as a second
// lsDispose of the same record does (both on one line, so that a report
// naming the caller names the same line).
TEST(LayerFatalErrors, ResetEndsAsASecondLsDispose) {
    // clang-format off
    Ending classic = endingOf([] { LongString h = nullptr; lsInit(h, 5); LongString copy = h; lsDispose(copy); lsDispose(h); }), layer = endingOf([] { tmx::LongStr s(5); LongString copy = s; lsDispose(copy); s.reset(); });
    // clang-format on
    EXPECT_EQ(layer, classic);
    EXPECT_EQ(layer, (Ending{204, reportAt(204, "longstring_test.cpp", __LINE__ - 3)}));  // a second release
}

}  // namespace
