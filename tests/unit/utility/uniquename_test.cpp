// Unique file names with long prefixes: the digits and the extension always
// stay, the prefix is cut to make room, and a taken name moves on to the next.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "modules/utility/utility.h"
#include "platform/clock.h"

namespace fs = std::filesystem;

namespace {

struct LongPrefix : ::testing::Test {
    fs::path dir, old;
    void SetUp() override {
        old = fs::current_path();
        dir = fs::temp_directory_path() / ("textmodes-longprefix-" + std::to_string(getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        fs::current_path(dir);
        pf::clockFix({2024, 5, 6, 0}, {13, 45, 7, 89});  // the counter starts at 07590D2D
    }
    void TearDown() override {
        pf::clockRelease();
        fs::current_path(old);
        fs::remove_all(dir);
    }
};

TEST_F(LongPrefix, DigitsAndExtensionStayAndTakenNamesAreSkipped) {
    for (std::size_t length = 240; length <= 255; ++length) {
        for (bool addExt : {true, false}) {
            SCOPED_TRACE(std::to_string(length) + (addExt ? " with the extension" : " without"));
            const std::string prefix(length, 'p');
            const std::string ext = addExt ? ".$$$" : "";
            const std::string kept = prefix.substr(0, 255 - 8 - ext.size());
            const std::string first = kept + "07590D2E" + ext;
            ASSERT_EQ(UniqueFileName(prefix, addExt).str(), first);
            std::ofstream(first).put('x');
            ASSERT_TRUE(fs::exists(first));
            EXPECT_EQ(UniqueFileName(prefix, addExt).str(), kept + "07590D2F" + ext);
            fs::remove(first);
        }
    }
}

TEST_F(LongPrefix, ShortPrefixIsKeptWhole) {
    const std::string prefix(243, 'q');  // 243 + 8 + 4 = 255: nothing to cut
    EXPECT_EQ(UniqueFileName(prefix, true).str(), prefix + "07590D2E.$$$");
    EXPECT_EQ(UniqueFileName(std::string(247, 'q'), false).str(), std::string(247, 'q') + "07590D2E");
}

}  // namespace
