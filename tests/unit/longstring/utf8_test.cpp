// LongString text from and to UTF-8: the platform's conversion (tested with
// its oracles in the platform tests) into a record's capacity, in a ring
// temporary, and through the C++ layer.
#include <gtest/gtest.h>

#include <string>

#include <textmodes/modules/longstring/layer.h>
#include <textmodes/modules/longstring/longstring.h>
#include <textmodes/platform/runtime/heap.h>
#include <textmodes/platform/text/utf8.h>
#include "unit/longstring/support.h"

namespace {

using lstest::Rec;

// Converts UTF-8 to code page 437 records and back, and compares with the platform's own
// conversion. The text goes into a caller's record, a ring temporary, and a tmx::LongStr that
// frees its memory itself. kText has 19 bytes but 15 characters; the euro sign has no place in
// code page 437 and becomes ?, the one replacement counted.
const std::string kText = "caf\xC3\xA9 \xE2\x82\xAC 5, na\xC3\xAFve";   // café € 5, naïve

TEST(LongStringUtf8, IntoARecordCutAtItsCapacityCountingOnlyWhatIsKept) {
    // Starts at a value that no call here returns, so a count left unset shows.
    std::size_t replaced = 99;
    Rec whole(100);
    lsUtf82LongString(kText, whole, &replaced);
    EXPECT_EQ(whole.str(), pf::utf8ToCp437(kText));
    EXPECT_EQ(whole.str(), "caf\x82 ? 5, na\x8Bve");
    EXPECT_EQ(replaced, 1u);
    Rec cut(5);
    lsUtf82LongString(kText, cut, &replaced);
    EXPECT_EQ(cut.str(), "caf\x82 ");
    EXPECT_EQ(replaced, 0u) << "the euro sign was cut off, not replaced";
    lsUtf82LongString(kText, nullptr, &replaced);
    EXPECT_EQ(replaced, 0u);
    // The way back cannot restore the euro sign: the record holds a plain ?.
    EXPECT_EQ(lsLongString2Utf8(whole), "caf\xC3\xA9 ? 5, na\xC3\xAFve");
    EXPECT_EQ(lsLongString2Utf8(nullptr), "");
}

TEST(LongStringUtf8, ATemporaryHoldsTheWholeTextUpTo65517Characters) {
    std::size_t replaced = 99;
    LongString t = lsUtf82LongStringF(kText, &replaced);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->capacity, 15);
    EXPECT_EQ(lstest::str(t), pf::utf8ToCp437(kText));
    EXPECT_EQ(replaced, 1u);
    std::string longest;
    // Two bytes each, 131034 in all, so the limit is shown to count converted characters and not
    // bytes.
    for (int i = 0; i < lsMaxLength; ++i) longest += "\xC3\xA9";
    t = lsUtf82LongStringF(longest, &replaced);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->length, lsMaxLength);
    EXPECT_EQ(lsUtf82LongStringF(longest + "e", &replaced), nullptr) << "more than a record holds";
    EXPECT_EQ(replaced, 0u);
}

TEST(LongStringUtf8, TheLayerOwnsTheRecordItMakes) {
    const auto before = pf::heapMemAvail();
    {
        std::size_t replaced = 0;
        tmx::LongStr s = tmx::fromUtf8(kText, &replaced);
        EXPECT_EQ(s.capacity(), 15);
        EXPECT_EQ(s.view(), pf::utf8ToCp437(kText));
        EXPECT_EQ(replaced, 1u);
        EXPECT_EQ(tmx::toUtf8(s), lsLongString2Utf8(s));
    }
    // The inner scope has ended, so s has given back its block.
    EXPECT_EQ(pf::heapMemAvail(), before);
}

}  // namespace
