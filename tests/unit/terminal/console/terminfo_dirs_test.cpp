// Where an entry is looked for: a folder named by the first letter's two hex
// digits (as on a file system that folds case), and TERMINFO_DIRS with an
// empty member, which stands for the usual places. Each case runs on an
// entry of the system's own, copied where the case needs it, and is checked
// against that file read directly.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <textmodes/platform/terminal/private/terminfo.h>

namespace {

namespace fs = std::filesystem;

// The system's compiled entry for xterm-256color (ncurses-term's folders).
std::string systemEntry(fs::path& where) {
    for (const char* dir : {"/etc/terminfo", "/lib/terminfo", "/usr/share/terminfo"}) {
        where = fs::path(dir) / "x" / "xterm-256color";
        std::ifstream in(where, std::ios::binary);
        if (in) return std::string(std::istreambuf_iterator<char>(in), {});
    }
    return {};
}

// The variables a lookup reads, set for one case and put back after it.
class Environment {
public:
    Environment() {
        for (const char* name : {"TERMINFO", "TERMINFO_DIRS", "HOME"}) {
            const char* v = std::getenv(name);
            saved_.push_back({name, v ? std::optional<std::string>(v) : std::nullopt});
            ::unsetenv(name);
        }
    }
    ~Environment() {
        for (auto& [name, value] : saved_) value ? ::setenv(name, value->c_str(), 1) : ::unsetenv(name);
    }
    Environment(const Environment&) = delete;
    Environment& operator=(const Environment&) = delete;

private:
    std::vector<std::pair<const char*, std::optional<std::string>>> saved_;
};

class TerminfoDirs : public ::testing::Test {
protected:
    void SetUp() override {
        entry = systemEntry(source);
        ASSERT_FALSE(entry.empty()) << "no compiled xterm-256color entry (ncurses-term, ncurses-base)";
        ASSERT_TRUE(pf::internal::parseTermStrings(entry, direct));
        ASSERT_FALSE(direct.keypadOn.empty());
        dir = fs::temp_directory_path() / ("textmodes-terminfo-" + std::to_string(::getpid()));
        fs::create_directories(dir / "home");
    }
    void TearDown() override { fs::remove_all(dir); }

    fs::path source, dir;
    std::string entry;
    pf::internal::TermStrings direct;
};

TEST_F(TerminfoDirs, AnEntryOnlyInTheHexNamedFolderIsFound) {
    Environment env;
    ::setenv("HOME", (dir / "home").c_str(), 1);
    fs::create_directories(dir / "db" / "78");   // 'x' is 0x78
    fs::copy_file(source, dir / "db" / "78" / "xhexonly");
    ::setenv("TERMINFO", (dir / "db").c_str(), 1);
    ::setenv("TERMINFO_DIRS", (dir / "none").c_str(), 1);   // nowhere else to find it
    pf::internal::TermStrings got;
    ASSERT_TRUE(pf::internal::readTermStrings("xhexonly", got));
    EXPECT_EQ(got.keypadOn, direct.keypadOn);
    EXPECT_EQ(got.acsChars, direct.acsChars);
    EXPECT_EQ(got.cup, direct.cup);
    EXPECT_FALSE(pf::internal::readTermStrings("xmissing", got));
}

TEST_F(TerminfoDirs, AnEmptyMemberOfTerminfoDirsStandsForTheUsualPlaces) {
    Environment env;
    ::setenv("HOME", (dir / "home").c_str(), 1);
    pf::internal::TermStrings got;
    for (const char* dirs : {":", "/nowhere::/nowhere-else", "/nowhere:", ":/nowhere"}) {
        SCOPED_TRACE(dirs);
        ::setenv("TERMINFO_DIRS", dirs, 1);
        ASSERT_TRUE(pf::internal::readTermStrings("xterm-256color", got));
        EXPECT_EQ(got.keypadOn, direct.keypadOn);
    }
    // Without an empty member the list is all there is: the usual places are not looked at.
    ::setenv("TERMINFO_DIRS", "/nowhere:/nowhere-else", 1);
    EXPECT_FALSE(pf::internal::readTermStrings("xterm-256color", got));
}

}  // namespace
