// The old names that the CHANGELOG keeps as deprecated aliases still compile
// and are the new names: the same value, type or routine.
#include <gtest/gtest.h>

#include <type_traits>

#include <textmodes/platform/files/bytefile.h>
#include <textmodes/platform/files/fileid.h>
#include <textmodes/platform/runtime/callsite.h>
#include <textmodes/platform/runtime/cleanup.h>
#include <textmodes/platform/terminal/keys.h>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"

namespace {

using Status = pf::KeyDecode::Status;
static_assert(Status::Nothing == Status::Ignored);
static_assert(std::is_same_v<pf::Here, pf::CallSite>);
static_assert(std::is_same_v<decltype(&pf::cleanupDone), decltype(&pf::cleanupForget)>);
static_assert(std::is_same_v<decltype(&pf::copyMode), decltype(&pf::modeForCopy)>);
static_assert(std::is_same_v<decltype(&pf::nameInUse), decltype(&pf::nameTakenByFile)>);

TEST(DeprecatedNames, DecodeUnderTheOldStatusName) {
    const unsigned char bytes[] = {0x1b, '[', '9', '9', 'z'};  // a sequence that is no key
    const pf::KeyDecode d = pf::decodeKey(bytes, true);
    EXPECT_EQ(d.status, Status::Nothing);
    EXPECT_EQ(d.consumed, sizeof bytes);
}

TEST(DeprecatedNames, OldFileNamesAnswerAsTheNewOnes) {
    EXPECT_EQ(pf::nameInUse("/"), pf::nameTakenByFile("/"));
    EXPECT_EQ(pf::nameInUse("/no/such/name/here"), pf::nameTakenByFile("/no/such/name/here"));
}

}  // namespace

#pragma GCC diagnostic pop
