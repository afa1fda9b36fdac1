// Files the program makes: created new without following a link, or made
// beside a name and given it when finished; the printer kept until printing.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <fstream>
#include <string>
#include <vector>

#include <textmodes/platform/files/bytefile.h>
#include <textmodes/platform/files/ioresult.h>
#include <textmodes/platform/files/textfile.h>
#include <textmodes/platform/runtime/runtime.h>
#include "unit/syscall_fault.h"

namespace fs = std::filesystem;

// The C library's renameat2, with a step run just before the first call
// after it is set: another program acting in the very moment between the
// check of a name and the rename that takes it aside. The call itself goes
// to the kernel as it would.
std::function<void()> beforeRename;

extern "C" int renameat2(int fromFolder, const char* from, int toFolder, const char* to, unsigned flags) noexcept {
    if (beforeRename) {
        auto step = std::move(beforeRename);
        beforeRename = nullptr;
        step();
    }
    return static_cast<int>(::syscall(SYS_renameat2, fromFolder, from, toFolder, to, flags));
}

namespace {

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
    std::vector<std::string> listing() const {
        std::vector<std::string> names;
        for (auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    mode_t modeOf(const std::string& name) const {
        struct stat st;
        return ::lstat(path(name).c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
    }
    bool isLink(const std::string& name) const { return fs::is_symlink(fs::symlink_status(path(name))); }

    // What stands at `name` before the program writes there: nothing, a file,
    // a hard link or a link to the user's notes, or a link to a place outside.
    void prepare(const std::string& kind, const std::string& name) {
        put("notes", "the user's notes\n");
        if (kind == "file") put(name, "an old file of that name\n");
        if (kind == "hard link") fs::create_hard_link(path("notes"), path(name));
        if (kind == "link") fs::create_symlink("notes", path(name));
        if (kind == "dangling link") fs::create_symlink(path("outside/made"), path(name));
        if (kind == "folder") fs::create_directory(path(name));
    }
};

const std::vector<std::string> kKinds = {"nothing", "file", "hard link", "link", "dangling link", "folder"};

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
            EXPECT_EQ(modeOf("new.txt"), 0600);
            pf::Erase(f);
            EXPECT_EQ(pf::ioResult(), 0);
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
        EXPECT_EQ(get("notes"), "the user's notes\n");
        EXPECT_TRUE(fs::is_empty(path("outside")));
        fs::remove_all(path("new.txt"));
    }
}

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
            EXPECT_EQ(listing().size(), kind == "nothing" ? 2u : 3u) << "nameless while it is written";
            EXPECT_TRUE(f.tempName.empty());
            struct stat open;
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
        EXPECT_EQ(listing(), (std::vector<std::string>{"copy.bin", "notes", "outside"}));
        EXPECT_EQ(get("notes"), "the user's notes\n");
        EXPECT_TRUE(fs::is_empty(path("outside")));
        fs::remove_all(path("copy.bin"));
    }
}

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

TEST_F(MadeFiles, ReadWriteOpenRefusesALink) {
    prepare("link", "copy.bin");
    pf::ByteFile f;
    pf::Assign(f, path("copy.bin"));
    pf::ResetReadWrite(f);
    EXPECT_EQ(pf::ioResult(), 5);
    EXPECT_EQ(get("notes"), "the user's notes\n");
}

TEST_F(MadeFiles, TextFileOnAFolderIsErrorFiveAtTheOpen) {
    fs::create_directory(path("folder"));
    pf::TextFile f;
    pf::Assign(f, path("folder"));
    pf::Reset(f);
    EXPECT_EQ(pf::ioResult(), 5);
    EXPECT_EQ(f.mode, pf::TextFile::Mode::Closed);
}

TEST_F(MadeFiles, PrinterKeepsItsContentsUntilTheFirstTextGoesOut) {
    put("printer", "an old printout, longer than the new one\n");
    ::setenv("LPT1", path("printer").c_str(), 1);
    pf::TextFile lst;
    pf::AssignPrinter(lst);
    pf::Rewrite(lst);
    ASSERT_EQ(pf::ioResult(), 0);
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

// Where the file system makes no nameless files (the kernel refuses O_TMPFILE
// with one of the errors it gives for that), the copy is a named private file
// beside the name, 0600, that takes the name when complete; any other refusal
// is the error it is.
TEST_F(MadeFiles, NamedPrivateFileWhereNoNamelessFilesAreMade) {
    FAULTS_NEED_SECCOMP();
    put("notes", "the user's notes\n");
    for (auto [err, code] : {std::pair{EOPNOTSUPP, 0}, {EISDIR, 0}, {EINVAL, 0}, {EACCES, 5}}) {
        SCOPED_TRACE(err);
        auto copyWithoutNamelessFiles = [&, err = err] {
            if (!faults::failSystemCall(SYS_openat, err, 2, O_TMPFILE & ~O_DIRECTORY)) _exit(90);
            umask(022);
            pf::ByteFile f;
            pf::Assign(f, path("copy.bin"));
            pf::RewriteReplacing(f, 0644);
            if (int r = pf::ioResult()) _exit(r);
            struct stat st;
            if (f.tempName.empty() || ::stat(f.tempName.c_str(), &st) != 0) _exit(91);  // named while written
            if ((st.st_mode & 0777) != 0600) _exit(92);                                 // and private
            pf::BlockWrite(f, "new", 3);
            pf::Close(f);
            _exit(pf::ioResult());
        };
        EXPECT_EXIT(copyWithoutNamelessFiles(), ::testing::ExitedWithCode(code), "");
        const std::vector<std::string> left = code == 0 ? std::vector<std::string>{"copy.bin", "notes", "outside"}
                                                        : std::vector<std::string>{"notes", "outside"};
        EXPECT_EQ(listing(), left);
        if (code == 0) {
            EXPECT_EQ(get("copy.bin"), "new");
            EXPECT_EQ(modeOf("copy.bin"), 0644);
        }
        fs::remove_all(path("copy.bin"));
    }
}

// Read-only is the file's own permission bits: no write bit for anyone. So
// the answer is the same for every user: root, for whom every write is
// allowed, is refused a 0444 file too, and an owner without the write bit
// replaces a file that its group may write.
TEST_F(MadeFiles, ReadOnlyIsTheFilesOwnBitsForEveryUser) {
    for (auto [mode, refused] : {std::pair{0444u, true}, {0400u, true}, {0555u, true}, {0000u, true},
                                 {0020u, false}, {0644u, false}, {0200u, false}}) {
        SCOPED_TRACE(mode);
        put("copy.bin", "the user's file");
        chmod(path("copy.bin").c_str(), mode);
        pf::ByteFile f;
        pf::Assign(f, path("copy.bin"));
        pf::RewriteReplacing(f, 0644);
        if (refused) {
            EXPECT_EQ(pf::ioResult(), 5);
            EXPECT_EQ(modeOf("copy.bin"), mode);
            chmod(path("copy.bin").c_str(), 0600);
            EXPECT_EQ(get("copy.bin"), "the user's file");
        } else {
            ASSERT_EQ(pf::ioResult(), 0);
            pf::BlockWrite(f, "new", 3);
            pf::Close(f);
            EXPECT_EQ(pf::ioResult(), 0);
            EXPECT_EQ(get("copy.bin"), "new");
        }
        EXPECT_EQ(listing(), (std::vector<std::string>{"copy.bin", "outside"}));
        fs::remove(path("copy.bin"));
    }
}

// The printer at its default name, LPT1 in the working folder: a link there
// is refused as access denied (error 5), never followed, and a plain file no
// one may write is read-only for root too. A path given in the setting LPT1
// is used as it stands, a link the user chose included.
TEST_F(MadeFiles, PrinterLinksAreRefusedAtTheDefaultNameOnly) {
    const fs::path before = fs::current_path();
    fs::current_path(dir);
    struct Case {
        const char* what;
        const char* setting;  // LPT1, or none
        int code;
    };
    for (const Case& c : {Case{"link", nullptr, 5}, Case{"dangling link", nullptr, 5}, Case{"read-only", nullptr, 5},
                          Case{"link", "LPT1", 0}, Case{"read-only", "LPT1", 5}, Case{"file", nullptr, 0}}) {
        SCOPED_TRACE(std::string(c.what) + (c.setting ? " given in LPT1" : " at the default name"));
        put("notes", "the user's notes\n");
        if (std::string(c.what) == "link") fs::create_symlink("notes", path("LPT1"));
        if (std::string(c.what) == "dangling link") fs::create_symlink(path("outside/made"), path("LPT1"));
        if (std::string(c.what) == "read-only" || std::string(c.what) == "file") put("LPT1", "an old printout\n");
        if (std::string(c.what) == "read-only") chmod(path("LPT1").c_str(), 0444);
        if (c.setting) ::setenv("LPT1", c.setting, 1);
        else ::unsetenv("LPT1");
        pf::TextFile lst;
        pf::AssignPrinter(lst);
        pf::Rewrite(lst);
        EXPECT_EQ(pf::ioResult(), c.code);
        if (c.code == 0) {
            pf::Write(lst, "printed");
            pf::Close(lst);
            EXPECT_EQ(pf::ioResult(), 0);
            EXPECT_EQ(get(std::string(c.what) == "link" ? "notes" : "LPT1"), "printed");
        } else {
            EXPECT_EQ(get("notes"), "the user's notes\n");
            if (std::string(c.what) == "read-only") EXPECT_EQ(get("LPT1"), "an old printout\n");
            else EXPECT_TRUE(isLink("LPT1"));
        }
        EXPECT_TRUE(fs::is_empty(path("outside")));
        fs::remove(path("LPT1"));
    }
    ::unsetenv("LPT1");
    fs::current_path(before);
}

// A file the program made is removed only while its name still leads to it:
// once another program has put its own file there (or taken it away), Erase
// and every way out leave the name alone, and that is no error.
TEST_F(MadeFiles, RemovedOnlyWhileTheNameLeadsToTheFileMade) {
    auto replaceBehindItsBack = [&](const std::string& name) {
        put("other", "another program's file\n");
        fs::rename(path("other"), path(name));
    };
    pf::TextFile t;
    pf::Assign(t, path("scratch.$$$"));
    pf::RewriteNew(t);
    pf::Close(t);
    replaceBehindItsBack("scratch.$$$");
    pf::Erase(t);
    EXPECT_EQ(pf::ioResult(), 0);
    EXPECT_EQ(get("scratch.$$$"), "another program's file\n");

    pf::ByteFile b;
    pf::Assign(b, path("copy.bin"));
    b.removeOnExit = true;
    pf::RewriteReplacing(b, 0600);
    pf::Close(b);
    ASSERT_GE(b.cleanupSlot, 0);
    fs::remove(path("copy.bin"));  // taken away: nothing to remove, no error
    pf::Erase(b);
    EXPECT_EQ(pf::ioResult(), 0);
    EXPECT_EQ(b.cleanupSlot, -1);

    // The ways out: a name still leading to the file made goes, one that
    // another program took over stays.
    auto endWithTwoMadeFiles = [&] {
        static char name[] = "test_platform";
        static char* argv[] = {name, nullptr};
        pf::startUp(1, argv);
        pf::TextFile mine, taken;
        pf::Assign(mine, path("mine.$$$"));
        pf::RewriteNew(mine);
        pf::Assign(taken, path("taken.$$$"));
        pf::RewriteNew(taken);
        replaceBehindItsBack("taken.$$$");
        pf::halt(3);
    };
    EXPECT_EXIT(endWithTwoMadeFiles(), ::testing::ExitedWithCode(3), "");
    EXPECT_FALSE(fs::exists(path("mine.$$$")));
    EXPECT_EQ(get("taken.$$$"), "another program's file\n");
}

// Erase where the kernel refuses renameat2 (a file system without it: EINVAL,
// an old kernel: ENOSYS): the name, checked to lead to the file made, is
// removed as it was checked, and nothing private is left.
TEST_F(MadeFiles, EraseWhereRenameat2IsRefused) {
    FAULTS_NEED_SECCOMP();
    put("notes", "the user's notes\n");
    for (int err : {EINVAL, ENOSYS}) {
        SCOPED_TRACE(err);
        auto eraseWithoutRenameat2 = [&, err] {
            pf::TextFile t;
            pf::Assign(t, path("scratch.$$$"));
            pf::RewriteNew(t);
            pf::Close(t);
            if (!faults::failSystemCall(SYS_renameat2, err)) _exit(90);
            pf::Erase(t);
            _exit(pf::ioResult());
        };
        EXPECT_EXIT(eraseWithoutRenameat2(), ::testing::ExitedWithCode(0), "");
        EXPECT_EQ(listing(), (std::vector<std::string>{"notes", "outside"}));
    }
}

// Another program's file put at the name in the moment between Erase's check
// of the name and its rename aside: what is taken aside is checked again,
// found to be the other's, and put back; the other's file stays, whole.
TEST_F(MadeFiles, EraseLeavesAFileThatLandedAtTheNameInItsWindow) {
    pf::TextFile t;
    pf::Assign(t, path("scratch.$$$"));
    pf::RewriteNew(t);
    pf::Close(t);
    beforeRename = [&] {
        put("other", "another program's file\n");
        fs::rename(path("other"), path("scratch.$$$"));
    };
    pf::Erase(t);
    EXPECT_FALSE(beforeRename) << "the rename aside was made";
    EXPECT_EQ(pf::ioResult(), 0);
    EXPECT_EQ(get("scratch.$$$"), "another program's file\n");
    EXPECT_EQ(listing(), (std::vector<std::string>{"outside", "scratch.$$$"}));
}

}  // namespace
