// The removals of the files a program makes, as the exit table keeps them:
// every slot taken is given back when the file takes its name or is erased,
// so that neither a long run of copies nor a later file at the same name
// meets a removal left behind.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <textmodes/platform/files/bytefile.h>
#include <textmodes/platform/files/ioresult.h>
#include <textmodes/platform/runtime/cleanup.h>
#include <textmodes/platform/runtime/runtime.h>

namespace fs = std::filesystem;

namespace {

struct Removals : ::testing::Test {
    fs::path dir;
    void SetUp() override {
        dir = fs::temp_directory_path() / ("textmodes-removals-" + std::to_string(getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    std::string path(const std::string& name) const { return (dir / name).string(); }
};

void startUp() {
    static char name[] = "removals";
    static char* argv[] = {name, nullptr};
    pf::startUp(1, argv);
}

// A file made beside its name and given it, as a copy is.
void makeCopy(pf::ByteFile& f, const std::string& name, const std::string& text, bool removeOnExit) {
    pf::Assign(f, name);
    pf::RewriteReplacing(f, 0600);
    pf::BlockWrite(f, text.data(), text.size());
    f.removeOnExit = removeOnExit;
    pf::Close(f);
}

TEST_F(Removals, ManyMoreReplacedFilesThanTheTableHasSlots) {
    EXPECT_EXIT(
        {
            startUp();
            for (int i = 0; i < 4 * pf::kCleanupSlots; ++i) {
                pf::ByteFile f;
                makeCopy(f, path("copy" + std::to_string(i % 5)), "copy " + std::to_string(i) + "\n", false);
            }
            pf::halt(0);
        },
        ::testing::ExitedWithCode(0), "^$");
    for (int i = 0; i < 5; ++i) EXPECT_TRUE(fs::exists(path("copy" + std::to_string(i)))) << i;
}

TEST_F(Removals, AnErasedFilesRemovalIsGoneWithIt) {
    const std::string name = path("scratch");
    EXPECT_EXIT(
        {
            startUp();
            // The program's own scratch file, removed on every way out, erased early.
            pf::ByteFile f;
            makeCopy(f, name, "scratch\n", true);
            pf::Erase(f);
            // Later, the user's own file at that name.
            std::ofstream(name) << "the user's file\n";
            pf::halt(0);
        },
        ::testing::ExitedWithCode(0), "^$");
    ASSERT_TRUE(fs::exists(name)) << "the exit removed a file the program did not make";
    std::ifstream in(name);
    std::string line;
    std::getline(in, line);
    EXPECT_EQ(line, "the user's file");
}

}  // namespace
