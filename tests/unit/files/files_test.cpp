// Text and byte files: the reference run time's results, on real files in a scratch folder.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include <textmodes/platform/files/bytefile.h>
#include <textmodes/platform/files/ioresult.h>
#include <textmodes/platform/files/textfile.h>
#include <textmodes/platform/terminal/console.h>

namespace fs = std::filesystem;

namespace {

// Each test works in its own scratch folder, named after the process and the test, so parallel
// runs don't collide. Run-time checking is off while a test runs: a failing call leaves a number
// that the test fetches with ioResult, and fetching clears it. The put and get helpers go through
// the standard library, so the bytes pf writes or reads are checked independently of pf.
struct Files : ::testing::Test {
    fs::path dir;
    void SetUp() override {
        dir = fs::temp_directory_path() / ("textmodes-files-" + std::to_string(getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
        pf::ioCheckOff();
        // A number left pending would make the test's first Reset do nothing, so it is dropped
        // here.
        pf::ioResult();
    }
    void TearDown() override {
        pf::ioResult();
        pf::ioCheckOn();
        // Deleting entries needs write and search permission on the folder, not on the files, so a
        // 0444 file left by a test is no obstacle.
        fs::permissions(dir, fs::perms::owner_all, fs::perm_options::add);
        fs::remove_all(dir);
    }
    std::string path(const char* name) { return (dir / name).string(); }
    // The temporary stream is closed at the end of the statement, so the bytes are in the file
    // when put returns.
    void put(const char* name, const std::string& bytes) { std::ofstream(path(name), std::ios::binary) << bytes; }
    // A missing file gives an empty string too, so get alone does not prove that a file exists.
    std::string get(const char* name) {
        std::ifstream in(path(name), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
};

// Reads from the current position to the end. ReadStr gives at most 255 characters and never
// passes a line end, so pieces are joined until Eoln, and only ReadLn moves to the next line;
// without it the outer loop would not end.
std::vector<std::string> readLines(pf::TextFile& f) {
    std::vector<std::string> lines;
    while (!pf::Eof(f)) {
        std::string line;
        while (!pf::Eoln(f)) line += pf::ReadStr(f).str();
        pf::ReadLn(f);
        lines.push_back(line);
    }
    return lines;
}

TEST_F(Files, LinesEndWithLfOrCrLf) {
    // A CR is dropped only directly before an LF: the two after "three" stay in the text. The
    // double LF gives an empty line, and "last" counts although no line end follows it.
    put("a.txt", "one\r\ntwo\nthree\r\rx\n\nlast");
    pf::TextFile f;
    pf::Assign(f, path("a.txt"));
    pf::Reset(f);
    EXPECT_EQ(readLines(f), (std::vector<std::string>{"one", "two", "three\r\rx", "", "last"}));
    EXPECT_EQ(pf::ioResult(), 0);
    pf::Close(f);
}

TEST_F(Files, ReadStrStopsAt255AndAtTheLineEnd) {
    std::string longLine(600, 'x');
    // Indexes count from 0, so 'a' is the 255th character and 'b' the 256th, one on each side of
    // the first cut. The reads then give 255, 255 and 90 characters.
    longLine[254] = 'a';
    longLine[255] = 'b';
    put("long.txt", longLine + "\nnext\n");
    pf::TextFile f;
    pf::Assign(f, path("long.txt"));
    pf::Reset(f);
    ShortString s = pf::ReadStr(f);
    EXPECT_EQ(s.size(), 255u);
    EXPECT_EQ(s.at(254), 'a');
    EXPECT_EQ(pf::ReadStr(f).at(0), 'b');
    EXPECT_EQ(pf::ReadStr(f).size(), 600u - 510u);
    EXPECT_TRUE(pf::Eoln(f));
    EXPECT_EQ(pf::ReadStr(f).size(), 0u);  // at the line end nothing more is read
    pf::ReadLn(f);
    EXPECT_EQ(pf::ReadStr(f).view(), "next");
    pf::ReadLn(f);
    EXPECT_TRUE(pf::Eof(f));
    EXPECT_TRUE(pf::Eoln(f));  // the end of the file counts as a line end
}

TEST_F(Files, CrLfSplitAcrossTheBuffer) {
    // The CR lands at offset kBufSize - 1 and the LF at kBufSize, so a reader filling whole
    // buffers sees the CR before it can know what follows.
    std::string text(pf::TextFile::kBufSize - 1, 'y');
    put("edge.txt", text + "\r\nz\n");
    pf::TextFile f;
    pf::Assign(f, path("edge.txt"));
    pf::Reset(f);
    auto lines = readLines(f);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], text);
    EXPECT_EQ(lines[1], "z");
}

TEST_F(Files, WrittenBytesAreExact) {
    pf::TextFile f;
    pf::Assign(f, path("out.txt"));
    pf::Rewrite(f);
    pf::Write(f, "caf\x82 ");
    pf::WriteLn(f, std::string(5000, '-'));
    pf::WriteLn(f);
    pf::Close(f);
    EXPECT_EQ(pf::ioResult(), 0);
    EXPECT_EQ(get("out.txt"), "caf\x82 " + std::string(5000, '-') + "\n\n");  // no translation by name
}

TEST_F(Files, NamedButNeverOpened) {
    pf::TextFile f;
    pf::Assign(f, path("FOO.BAZ"));
    // Reading an unopened file gives 104, writing or closing it 103. Each number is fetched before
    // the next call, since a pending one would block it.
    pf::ReadStr(f);
    EXPECT_EQ(pf::ioResult(), 104);
    EXPECT_FALSE(pf::Eoln(f));
    EXPECT_EQ(pf::ioResult(), 104);
    pf::Write(f, "x");
    EXPECT_EQ(pf::ioResult(), 103);
    pf::Close(f);
    EXPECT_EQ(pf::ioResult(), 103);
    EXPECT_EQ(pf::ioResult(), 0);  // fetching clears
}

TEST_F(Files, PendingResultBlocksUntilFetched) {
    put("here.txt", "data\n");
    // The pending result is shared by all files: the failure on one stops the Reset of the other.
    pf::TextFile missing, here;
    pf::Assign(missing, path("missing.txt"));
    pf::Reset(missing);
    EXPECT_TRUE(pf::ioPending());
    pf::Assign(here, path("here.txt"));
    pf::Reset(here);  // does nothing while the 2 is pending
    EXPECT_EQ(here.mode, pf::TextFile::Mode::Closed);
    EXPECT_EQ(pf::ioResult(), 2);
    pf::Reset(here);
    EXPECT_EQ(pf::ioResult(), 0);
    EXPECT_EQ(pf::ReadStr(here).view(), "data");
}

TEST_F(Files, OpenErrorNumbers) {
    struct Case {
        std::string name;
        bool write;
        int code;
    } cases[] = {
        {path("none.txt"), false, 2},
        {path("nodir/none.txt"), false, 3},
        {path("nodir/new.txt"), true, 3},
        {dir.string(), false, 5},  // a folder is no text file
    };
    for (auto& c : cases) {
        pf::TextFile f;
        pf::Assign(f, c.name);
        if (c.write) pf::Rewrite(f);
        else {
            pf::Reset(f);
            // The folder's error may come from the open or from the first read; either way it must
            // be 5.
            if (!pf::ioPending()) pf::ReadStr(f);
        }
        EXPECT_EQ(pf::ioResult(), c.code) << c.name;
    }
    if (geteuid() != 0) {  // root may write anywhere
        put("ro.txt", "x");
        chmod(path("ro.txt").c_str(), 0444);
        pf::TextFile f;
        pf::Assign(f, path("ro.txt"));
        pf::Rewrite(f);
        EXPECT_EQ(pf::ioResult(), 5);
    }
}

TEST_F(Files, FullDiskOnWrite) {
    pf::TextFile f;
    // On Linux this device opens normally but fails each write with "no space left".
    pf::Assign(f, "/dev/full");
    pf::Rewrite(f);
    ASSERT_EQ(pf::ioResult(), 0);
    pf::WriteLn(f, "a line");
    // The line may still sit in the buffer after WriteLn; the flush forces the write that fails.
    pf::Flush(f);
    EXPECT_EQ(pf::ioResult(), 101);
    pf::Close(f);
    pf::ioResult();
}

TEST_F(Files, EraseNeedsAClosedFile) {
    pf::TextFile f;
    pf::Assign(f, path("gone.txt"));
    pf::Rewrite(f);
    pf::Erase(f);
    EXPECT_EQ(pf::ioResult(), 5);
    pf::Close(f);
    pf::Erase(f);
    EXPECT_EQ(pf::ioResult(), 0);
    EXPECT_FALSE(fs::exists(path("gone.txt")));
    pf::Erase(f);
    EXPECT_EQ(pf::ioResult(), 2);
}

TEST_F(Files, ByteFileBlocks) {
    pf::ByteFile f;
    pf::Assign(f, path("b.bin"));
    pf::Rewrite(f);
    std::string data(70000, '\0');
    // The pattern repeats only every 256 bytes, so blocks shifted by less than that would show in
    // the comparison.
    for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<char>(i * 7);
    pf::BlockWrite(f, data.data(), data.size());
    EXPECT_EQ(pf::FileSize(f), 70000u);
    pf::Seek(f, 69990);
    char buf[32];
    // The starting value 99 shows that BlockRead really stores the count: 70000 - 69990 = 10.
    std::size_t got = 99;
    pf::BlockRead(f, buf, sizeof buf, &got);
    EXPECT_EQ(got, 10u);
    EXPECT_EQ(std::string(buf, 10), data.substr(69990));
    pf::BlockRead(f, buf, 1);  // without a count, a short read is an error
    EXPECT_EQ(pf::ioResult(), 100);
    pf::Close(f);
    EXPECT_EQ(get("b.bin"), data);
    // A count excuses a short read, not a file that is closed.
    pf::BlockRead(f, buf, 1, &got);
    EXPECT_EQ(pf::ioResult(), 103);
}

TEST_F(Files, ByteFileShortWriteOnAFullDisk) {
    pf::ByteFile f;
    pf::Assign(f, "/dev/full");
    pf::Rewrite(f);
    ASSERT_EQ(pf::ioResult(), 0);
    std::size_t written = 99;
    pf::BlockWrite(f, "abc", 3, &written);
    EXPECT_EQ(written, 0u);
    EXPECT_EQ(pf::ioResult(), 0);  // with a count the caller judges
    pf::BlockWrite(f, "abc", 3);
    EXPECT_EQ(pf::ioResult(), 101);
    pf::Close(f);
}

TEST_F(Files, ReadOnlyNeverWidensPermissions) {
    put("p.txt", "x");
    chmod(path("p.txt").c_str(), 0640);
    pf::ByteFile f;
    pf::Assign(f, path("p.txt"));
    EXPECT_EQ(pf::GetFAttr(f), pf::faArchive);
    pf::SetFAttr(f, pf::faReadOnly);
    struct stat st;
    stat(path("p.txt").c_str(), &st);
    // The mask removes the file type from st_mode. 0640 loses only its write bit and becomes 0440;
    // others still get nothing.
    EXPECT_EQ(st.st_mode & 07777, 0440u);
    EXPECT_EQ(pf::GetFAttr(f), pf::faReadOnly | pf::faArchive);
    pf::SetFAttr(f, 0);  // gives back what was taken
    stat(path("p.txt").c_str(), &st);
    EXPECT_EQ(st.st_mode & 07777, 0640u);

    chmod(path("p.txt").c_str(), 0400);  // read-only from elsewhere: clearing changes nothing
    pf::SetFAttr(f, 0);
    stat(path("p.txt").c_str(), &st);
    EXPECT_EQ(st.st_mode & 07777, 0400u);
    pf::Reset(f);  // and reading needs no write permission
    EXPECT_EQ(pf::ioResult(), 0);
    pf::Close(f);

    pf::ByteFile d, hidden;
    pf::Assign(d, dir.string());
    EXPECT_TRUE(pf::GetFAttr(d) & pf::faDirectory);
    put(".dot", "");
    pf::Assign(hidden, path(".dot"));
    EXPECT_TRUE(pf::GetFAttr(hidden) & pf::faHidden);
    pf::ByteFile none;
    pf::Assign(none, path("none"));
    pf::GetFAttr(none);
    EXPECT_EQ(pf::ioResult(), 2);
}

TEST_F(Files, TimeStampsRoundTripAndSurviveClose) {
    // Packed DOS time for 3 February 2001, 13:45:08: date 0x2A43 in the upper half, time 0x6DA4 in
    // the lower. Seconds are stored halved, so an odd second could not round-trip.
    const std::uint32_t stamp = (std::uint32_t((2001 - 1980) << 9 | 2 << 5 | 3) << 16) | (13 << 11 | 45 << 5 | 8 / 2);
    pf::ByteFile f;
    pf::Assign(f, path("t.bin"));
    pf::Rewrite(f);
    pf::SetFTime(f, stamp);
    // Writing after SetFTime would normally move the file's time to now, yet the stamp must hold
    // after Close.
    pf::BlockWrite(f, "late write", 10);
    pf::Close(f);
    pf::Reset(f);
    EXPECT_EQ(pf::GetFTime(f), stamp);
    pf::Close(f);
}

TEST_F(Files, ExistsMeansAPlainFile) {
    put("plain", "");
    fs::create_directory(dir / "folder");
    ASSERT_EQ(mkfifo(path("fifo").c_str(), 0600), 0);
    fs::create_symlink("/dev/null", dir / "device");
    fs::create_symlink(dir / "plain", dir / "to-plain");
    fs::create_symlink(dir / "folder", dir / "to-folder");
    fs::create_symlink(dir / "nowhere", dir / "dangling");
    struct Case {
        const char* name;
        bool exists;
    };
    // Links are judged by what they lead to, so "to-plain" exists and "dangling" does not.
    for (Case c : {Case{"plain", true}, Case{"folder", false}, Case{"fifo", false}, Case{"device", false},
                   Case{"to-plain", true}, Case{"to-folder", false}, Case{"dangling", false}, Case{"missing", false}})
        EXPECT_EQ(pf::fileExists(path(c.name)), c.exists) << c.name;
    EXPECT_FALSE(pf::fileExists(""));
}

TEST_F(Files, ModeBitsAreThoseOfTheNamedFile) {
    put("f", "");
    // The leading 4 is the set-user-ID bit, which must be reported along with the ordinary 0751.
    ASSERT_EQ(chmod(path("f").c_str(), 04751), 0);
    pf::ByteFile f;
    pf::Assign(f, path("f"));
    unsigned mode = 0;
    ASSERT_TRUE(pf::fileModeBits(f, mode));
    EXPECT_EQ(mode, 04751u);
    pf::Assign(f, path("missing"));
    EXPECT_FALSE(pf::fileModeBits(f, mode));
    EXPECT_EQ(pf::ioResult(), 0);  // no pending result either way
}

}  // namespace

namespace {

TEST_F(Files, WriteErrorMetWhileFlushingForTheConsoleIsNotLost) {
    pf::TextFile f;
    pf::Assign(f, "/dev/full");
    pf::Rewrite(f);
    pf::Write(f, "buffered");
    pf::conWrite("");  // the console flushes every text file first
    // The failure happened inside conWrite, which was not given this file; 101 must still be there
    // after the next Write, and Close must not report it again.
    pf::Write(f, "more");
    EXPECT_EQ(pf::ioResult(), 101);
    pf::Close(f);
    EXPECT_EQ(pf::ioResult(), 0);
}

}  // namespace
