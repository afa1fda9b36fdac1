// Unique file names with long prefixes: the digits and the extension always
// stay, the prefix is cut to make room, and a taken name moves on to the next.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <textmodes/modules/utility/utility.h>
#include <textmodes/platform/runtime/clock.h>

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

TEST_F(LongPrefix, AnythingButAFolderMakesANameTaken) {
    fs::create_directory("a-folder");
    fs::create_symlink("missing-target", "07590D2E.$$$");  // dangling
    ASSERT_EQ(mkfifo("07590D2F.$$$", 0600), 0);
    fs::create_symlink("a-folder", "07590D30.$$$");  // a link to a folder is a folder
    EXPECT_EQ(UniqueFileName("", true).view(), "07590D30.$$$");
    fs::remove("07590D30.$$$");
    fs::create_symlink("07590D2F.$$$", "07590D30.$$$");  // a link to a file is a file
    EXPECT_EQ(UniqueFileName("", true).view(), "07590D31.$$$");
}

}  // namespace
