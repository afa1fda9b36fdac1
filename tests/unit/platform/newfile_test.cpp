// Files the program makes: created new without following a link, or made
// beside a name and given it when finished; the printer kept until printing.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <textmodes/platform/files/bytefile.h>
#include <textmodes/platform/files/ioresult.h>
#include <textmodes/platform/files/textfile.h>

namespace fs = std::filesystem;

namespace {

// Gives each test a folder of its own, named after the process and the test, with an empty folder
// "outside" in it that a wrongly followed link would write into.
struct MadeFiles : ::testing::Test {
    fs::path dir;
    mode_t oldMask = 0;
    void SetUp() override {
        dir = fs::temp_directory_path() / ("textmodes-made-" + std::to_string(getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir / "outside");
        pf::ioCheckOff();
        pf::ioResult();
        // Files get their permissions through the process's umask, so it is fixed here for the
        // mode checks to hold in any environment. TearDown puts the old one back, since later
        // tests in the same process share it.
        oldMask = umask(022);
    }
    void TearDown() override {
        umask(oldMask);
        pf::ioResult();
        pf::ioCheckOn();
        fs::remove_all(dir);
    }
    std::string path(const std::string& name) const { return (dir / name).string(); }
    void put(const std::string& name, const std::string& bytes) { std::ofstream(path(name), std::ios::binary) << bytes; }
    std::string get(const std::string& name) const {
        std::ifstream in(path(name), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // Sorted, because a directory iterator gives no fixed order and the tests compare whole
    // listings.
    std::vector<std::string> listing() const {
        std::vector<std::string> names;
        for (auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    // lstat looks at the name itself, so a link is not followed to its target's mode. A missing
    // name gives 0.
    mode_t modeOf(const std::string& name) const {
        struct stat st;
        return ::lstat(path(name).c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
    }
    // symlink_status does not follow the link, so one that leads nowhere still counts as a link.
    bool isLink(const std::string& name) const { return fs::is_symlink(fs::symlink_status(path(name))); }

    // What stands at `name` before the program writes there: nothing, a file,
    // a hard link or a link to the user's notes, or a link to a place outside.
    void prepare(const std::string& kind, const std::string& name) {
        // The notes are written afresh for every kind, before a link to them can be made. The kind
        // "nothing" matches none of the branches below and leaves the name free.
        put("notes", "the user's notes\n");
        if (kind == "file") put(name, "an old file of that name\n");
        if (kind == "hard link") fs::create_hard_link(path("notes"), path(name));
        if (kind == "link") fs::create_symlink("notes", path(name));
        // The target does not exist, but its folder does: an open that followed the link and
        // created the file would succeed, and the file would show up in "outside".
        if (kind == "dangling link") fs::create_symlink(path("outside/made"), path(name));
        if (kind == "folder") fs::create_directory(path(name));
    }
};

const std::vector<std::string> kKinds = {"nothing", "file", "hard link", "link", "dangling link", "folder"};

// Goes through every kind of thing that can stand at the name. Only a free name may be opened;
// each of the others must give error 5 and leave the folder's listing as it was.
TEST_F(MadeFiles, RewriteNewMakesOnlyWhatIsNotThereYet) {
    for (const std::string& kind : kKinds) {
        SCOPED_TRACE(kind);
        prepare(kind, "new.txt");
        const auto before = listing();
        const std::string old = kind == "file" ? get("new.txt") : "";
        pf::TextFile f;
        pf::Assign(f, path("new.txt"));
        pf::RewriteNew(f);
        if (kind == "nothing") {
            ASSERT_EQ(pf::ioResult(), 0);
            pf::WriteLn(f, "scratch");
            pf::Close(f);
            EXPECT_EQ(get("new.txt"), "scratch\n");
            // Under the umask 022 a file asked for with 0666 would come out as 0644, so 0600 shows
            // that the narrower mode was asked for at creation.
            EXPECT_EQ(modeOf("new.txt"), 0600);
            pf::Erase(f);
            EXPECT_EQ(pf::ioResult(), 0);
            // fs::exists on the path alone would follow links; the status of the name itself shows
            // that nothing at all is left there.
            EXPECT_FALSE(fs::exists(fs::symlink_status(path("new.txt"))));
        } else {
            EXPECT_EQ(pf::ioResult(), 5);
            EXPECT_EQ(listing(), before);
            if (kind == "file") {
                EXPECT_EQ(get("new.txt"), old);
            }
            if (kind == "link" || kind == "dangling link") {
                EXPECT_TRUE(isLink("new.txt"));
            }
        }
        // For the hard link and the link, writing through "new.txt" would have changed this very
        // file.
        EXPECT_EQ(get("notes"), "the user's notes\n");
        EXPECT_TRUE(fs::is_empty(path("outside")));
        // Frees the name for the next kind. A link is removed without touching what it points to,
        // and a name already gone is no error.
        fs::remove_all(path("new.txt"));
    }
}

// The new file takes over the directory entry, so a link or hard link at the name is cut off from
// the notes and not written through. Only a folder is refused.
TEST_F(MadeFiles, RewriteReplacingReplacesTheNameNeverWhatItReaches) {
    for (const std::string& kind : kKinds) {
        SCOPED_TRACE(kind);
        prepare(kind, "copy.bin");
        pf::ByteFile f;
        pf::Assign(f, path("copy.bin"));
        pf::RewriteReplacing(f, 0644);
        if (kind == "folder") {
            EXPECT_EQ(pf::ioResult(), 5);
            EXPECT_TRUE(fs::is_directory(path("copy.bin")));
        } else {
            ASSERT_EQ(pf::ioResult(), 0);
            // "notes" and "outside" make two entries, and whatever stood at copy.bin makes the
            // third. A temporary file with a visible name would raise the count.
            EXPECT_EQ(listing().size(), kind == "nothing" ? 2u : 3u) << "nameless while it is written";
            EXPECT_TRUE(f.tempName.empty());
            struct stat open;
            // The file has no name yet, so it can only be examined through its descriptor. The
            // mode 0644 asked for above must not show before Close.
            ASSERT_EQ(fstat(f.fd, &open), 0);
            EXPECT_EQ(open.st_mode & 0777, 0600u) << "private until complete";
            EXPECT_EQ(open.st_nlink, 0u) << "no name at all";
            pf::BlockWrite(f, "new", 3);
            pf::Close(f);
            ASSERT_EQ(pf::ioResult(), 0);
            EXPECT_FALSE(isLink("copy.bin"));
            EXPECT_EQ(get("copy.bin"), "new");
            EXPECT_EQ(modeOf("copy.bin"), 0644);
        }
        // Holds for both branches: one entry at the name, and no temporary file left beside it.
        EXPECT_EQ(listing(), (std::vector<std::string>{"copy.bin", "notes", "outside"}));
        EXPECT_EQ(get("notes"), "the user's notes\n");
        EXPECT_TRUE(fs::is_empty(path("outside")));
        fs::remove_all(path("copy.bin"));
    }
}

// The expected mode is the one asked for without the bits of the mask: 0666 under 022 gives 0644,
// under 077 it gives 0600. The name is not removed between rounds, so from the second one on a
// file with another mode is being replaced, and that mode must not carry over.
TEST_F(MadeFiles, ModeIsWithinTheUmask) {
    for (auto [mode, mask, expected] : {std::tuple{0640u, 022u, 0640u}, {0666u, 022u, 0644u}, {0666u, 077u, 0600u},
                                        {0604u, 0u, 0604u}}) {
        umask(static_cast<mode_t>(mask));
        pf::ByteFile f;
        pf::Assign(f, path("copy.bin"));
        pf::RewriteReplacing(f, mode);
        pf::Close(f);
        ASSERT_EQ(pf::ioResult(), 0);
        EXPECT_EQ(modeOf("copy.bin"), expected) << std::oct << mode << " " << mask;
    }
}

// Bytes are written before Discard, so there is something to throw away. For the link, get reads
// through it, so the comparison covers the notes as well.
TEST_F(MadeFiles, DiscardLeavesTheNameAsItWas) {
    for (const std::string kind : {"nothing", "file", "link"}) {
        SCOPED_TRACE(kind);
        prepare(kind, "copy.bin");
        const auto before = listing();
        const std::string old = get("copy.bin");
        pf::ByteFile f;
        pf::Assign(f, path("copy.bin"));
        pf::RewriteReplacing(f, 0600);
        pf::BlockWrite(f, "partial", 7);
        pf::Discard(f);
        ASSERT_EQ(pf::ioResult(), 0);
        EXPECT_EQ(listing(), before);
        EXPECT_EQ(get("copy.bin"), old);
        fs::remove_all(path("copy.bin"));
    }
}

// The link leads to an ordinary file that could be opened, so error 5 comes from the link itself.
TEST_F(MadeFiles, ReadWriteOpenRefusesALink) {
    prepare("link", "copy.bin");
    pf::ByteFile f;
    pf::Assign(f, path("copy.bin"));
    pf::ResetReadWrite(f);
    EXPECT_EQ(pf::ioResult(), 5);
    EXPECT_EQ(get("notes"), "the user's notes\n");
}

// POSIX lets a folder be opened for reading and fails only at the first read, so Reset has to find
// this out itself and leave the file closed.
TEST_F(MadeFiles, TextFileOnAFolderIsErrorFiveAtTheOpen) {
    fs::create_directory(path("folder"));
    pf::TextFile f;
    pf::Assign(f, path("folder"));
    pf::Reset(f);
    EXPECT_EQ(pf::ioResult(), 5);
    EXPECT_EQ(f.mode, pf::TextFile::Mode::Closed);
}

TEST_F(MadeFiles, PrinterKeepsItsContentsUntilTheFirstTextGoesOut) {
    // The old text is longer on purpose: if the file were overwritten without being emptied, its
    // tail would remain after "new" at the end.
    put("printer", "an old printout, longer than the new one\n");
    ::setenv("LPT1", path("printer").c_str(), 1);
    pf::TextFile lst;
    pf::AssignPrinter(lst);
    pf::Rewrite(lst);
    ASSERT_EQ(pf::ioResult(), 0);
    // Rewrite has opened the printer but not emptied it, so a program that prints nothing leaves
    // the old printout alone.
    EXPECT_EQ(get("printer"), "an old printout, longer than the new one\n");
    pf::Write(lst, "new");
    EXPECT_EQ(get("printer"), "an old printout, longer than the new one\n") << "still in the buffer";
    pf::Close(lst);
    EXPECT_EQ(get("printer"), "new");

    fs::remove(path("printer"));
    pf::AssignPrinter(lst);
    pf::Rewrite(lst);  // a missing printer file is made at once, so its errors show here
    ASSERT_EQ(pf::ioResult(), 0);
    EXPECT_TRUE(fs::exists(path("printer")));
    pf::WriteLn(lst, "x");
    pf::Close(lst);
    EXPECT_EQ(get("printer"), "x\n");
    ::unsetenv("LPT1");
}

}  // namespace
