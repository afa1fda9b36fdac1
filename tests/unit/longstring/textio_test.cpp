// Line I/O on the platform's text files, the latched result, and words.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <textmodes/platform/files/textfile.h>
#include "support.h"

using namespace lstest;

namespace {

// Runs lsReadLn and lsWriteLn on real files in a temporary directory that SetUp makes for each
// test and TearDown removes. With checking off, a failure is latched until lsIoResult fetches it;
// with checking on, it ends the program, which is tried in a child process. The Words tests need
// no files: they take words off the front of a record until it is empty.
class TextIo : public ::testing::Test {
protected:
    std::string dir;
    void SetUp() override {
        // mkdtemp writes the chosen name over the X's, so this has to be a writable array.
        char tmpl[] = "/tmp/lstextio-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir = tmpl;
    }
    void TearDown() override {
        lsIoCheckOn();
        // Fetching the result clears it; one left latched would stop the first I/O call of the
        // next test.
        lsIoResult();
        std::error_code ignored;
        std::filesystem::remove_all(dir, ignored);
    }
    std::string path(const std::string& name) const { return dir + "/" + name; }
    void writeFile(const std::string& name, const std::string& bytes) const {
        std::ofstream(path(name), std::ios::binary) << bytes;
    }
    std::string readFile(const std::string& name) const {
        std::ifstream in(path(name), std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    void openIn(pf::TextFile& f, const std::string& name) const {
        pf::Assign(f, path(name));
        pf::Reset(f);
    }
    void openOut(pf::TextFile& f, const std::string& name) const {
        pf::Assign(f, path(name));
        pf::Rewrite(f);
    }
};

std::string pattern(std::size_t n, unsigned seed = 0) {
    std::string s(n, ' ');
    // Codes 33 to 122, so neither blanks nor line breaks occur. As 7 and 90 share no factor, the
    // text repeats only after 90 characters.
    for (std::size_t i = 0; i < n; ++i) s[i] = static_cast<char>('!' + (i * 7 + seed) % 90);
    return s;
}

// A read whose report must name this line.
void readHere(pf::TextFile& f, LongString a) {
    // The report names the line of this call, and kReadHereLine is computed as two lines above its
    // own, so add no line between the two.
    lsReadLn(f, a);
}
constexpr int kReadHereLine = __LINE__ - 2;

std::string reportAt(int code, int line) {
    return "^Runtime error " + std::to_string(code) + " at textio_test.cpp:" + std::to_string(line) + "\\.\n$";
}

}  // namespace

TEST_F(TextIo, LongLineIntoSmallerRecordSkipsTheRest) {
    std::string line600 = pattern(600);
    // One file with a CRLF ending, an LF ending, an empty line and a last line without an ending.
    // Of the 600 characters, 88 do not fit and must not show up in the next read.
    writeFile("in.txt", line600 + "\r\nsecond\n\nlast");
    pf::TextFile f;
    openIn(f, "in.txt");
    Rec a(512), zero(0);
    lsReadLn(f, a);
    EXPECT_EQ(a.str(), line600.substr(0, 512));
    lsReadLn(f, a);
    EXPECT_EQ(a.str(), "second");
    lsReadLn(f, a);
    EXPECT_EQ(a.str(), "");  // an empty line
    lsReadLn(f, zero);       // capacity 0: nothing read, the line skipped
    EXPECT_EQ(zero.str(), "");
    EXPECT_TRUE(pf::Eof(f));
    EXPECT_EQ(lsIoStatus, 0);
    pf::Close(f);
}

TEST_F(TextIo, CapacityZeroSkipsAWholeLine) {
    writeFile("in.txt", pattern(700) + "\nnext\n");
    pf::TextFile f;
    openIn(f, "in.txt");
    Rec zero(0), a(10);
    lsReadLn(f, zero);
    lsReadLn(f, a);
    EXPECT_EQ(a.str(), "next");
}

TEST_F(TextIo, LineBeyondTheLargestRecordFillsItWithItsStart) {
    // 70000 is above the 16-bit range as well as above the largest record, so a 16-bit count would
    // wrap to 4464.
    std::string huge = pattern(70000, 3);
    writeFile("in.txt", huge + "\ntail\n");
    pf::TextFile f;
    openIn(f, "in.txt");
    Rec a(65517);
    lsReadLn(f, a);
    EXPECT_EQ(a.str(), huge.substr(0, 65517));
    lsReadLn(f, a);
    EXPECT_EQ(a.str(), "tail");
}

TEST_F(TextIo, WriteLnChunks) {
    // Sizes on both sides of 255 and 510 show that no character is lost and no line break added
    // where a write in pieces would split the text.
    for (std::size_t n : {0, 1, 254, 255, 256, 510, 511, 65517}) {
        pf::TextFile f;
        openOut(f, "out.txt");
        Rec a(pattern(n, 5));
        lsWriteLn(f, a);
        EXPECT_EQ(lsIoStatus, 0);
        pf::Close(f);
        EXPECT_EQ(readFile("out.txt"), pattern(n, 5) + "\n") << n;  // one line of n characters
    }
}

TEST_F(TextIo, RoundTripOfManyLines) {
    Random rnd;
    std::vector<std::string> lines;
    for (int i = 0; i < 60; ++i) lines.push_back(pattern(static_cast<std::size_t>(rnd.below(1200)), i));
    pf::TextFile out;
    openOut(out, "lines.txt");
    for (auto& l : lines) {
        Rec a(l);
        lsWriteLn(out, a);
    }
    pf::Close(out);
    pf::TextFile in;
    openIn(in, "lines.txt");
    Rec a(2000);
    for (auto& l : lines) {
        lsReadLn(in, a);
        ASSERT_EQ(a.str(), l);
    }
}

TEST_F(TextIo, LatchedResultWithCheckingOff) {
    pf::TextFile foo;
    pf::Assign(foo, path("FOO.BAZ"));  // named, never opened
    Rec a("old contents", 20);
    lsIoCheckOff();
    EXPECT_FALSE(lsIoChecking);
    lsReadLn(foo, a);
    EXPECT_EQ(a.str(), "");
    // Reading lsIoStatus leaves the result latched; lsIoResult returns it and sets it back to 0.
    EXPECT_EQ(lsIoStatus, 104);
    EXPECT_EQ(lsIoResult(), 104);
    EXPECT_EQ(lsIoResult(), 0);
    // the platform's own result was taken over: the next step runs normally
    pf::TextFile good;
    openOut(good, "good.txt");
    lsWriteLn(good, a);
    EXPECT_EQ(lsIoResult(), 0);
}

TEST_F(TextIo, FailedWriteIsNotWipedByTheFlushAfterIt) {
    writeFile("in.txt", "x\n");
    pf::TextFile f;
    openIn(f, "in.txt");  // open for input: writing fails, flushing an input file does nothing
    Rec a(pattern(300));
    lsIoCheckOff();
    lsWriteLn(f, a);
    EXPECT_EQ(lsIoResult(), 105);
}

TEST_F(TextIo, UnfetchedResultStopsTheNextCall) {
    pf::TextFile foo;
    pf::Assign(foo, path("FOO.BAZ"));
    Rec a(20);
    // The first read latches 104 and goes on; the second must end the program, reported at its own
    // line. Exit code 1 means a wrong status, 2 that nothing stopped. The latch is set in the
    // child only, so the next child has to set it again.
    EXPECT_EXIT(
        {
            reportToStderr();
            lsIoCheckOff();
            lsReadLn(foo, a);
            if (lsIoStatus != 104) std::exit(1);
            readHere(foo, a);
            std::exit(2);
        },
        ::testing::ExitedWithCode(104), reportAt(104, kReadHereLine));
    pf::TextFile out;
    openOut(out, "out.txt");
    EXPECT_EXIT(
        {
            reportToStderr();
            lsIoCheckOff();
            lsReadLn(foo, a);
            lsWriteLn(out, a);  // a write stops as well, before writing anything
            std::exit(2);
        },
        ::testing::ExitedWithCode(104), "Runtime error 104 at textio_test.cpp:[0-9]+\\.");
    EXPECT_EQ(readFile("out.txt"), "");
}

TEST_F(TextIo, CheckingOnStopsAtTheFirstFailure) {
    pf::TextFile foo;
    pf::Assign(foo, path("FOO.BAZ"));
    Rec a(20);
    EXPECT_TRUE(lsIoChecking);
    EXPECT_EXIT(
        {
            reportToStderr();
            readHere(foo, a);
            std::exit(2);
        },
        ::testing::ExitedWithCode(104), reportAt(104, kReadHereLine));
}

TEST(Words, GetNext) {
    Rec a("  The  quick, fox ");
    // Leading delimiters and the word go, the delimiters after the word stay: taking "  The" off
    // leaves two spaces before quick.
    EXPECT_EQ(lsGetNext(a).str(), "The");
    EXPECT_EQ(a.str(), "  quick, fox ");
    EXPECT_EQ(lsGetNext(a).str(), "quick,");  // a comma is not a delimiter
    EXPECT_EQ(lsGetNext(a).str(), "fox");
    EXPECT_EQ(a.str(), " ");
    EXPECT_EQ(lsGetNext(a).str(), "");
    EXPECT_EQ(lsLength(a), 0);
    EXPECT_EQ(lsGetNext(a).str(), "");

    Rec blanks("   \t\r\n ");
    EXPECT_EQ(lsGetNext(blanks).str(), "");
    EXPECT_EQ(lsLength(blanks), 0);

    std::string longWord = pattern(300);
    for (char& c : longWord) if (c == ' ') c = '_';
    Rec w(" " + longWord + " next");
    EXPECT_EQ(lsGetNext(w).str(), longWord.substr(0, 255));  // removed whole, returned cut
    EXPECT_EQ(lsGetNext(w).str(), "next");
}

TEST(Words, AgainstASplit) {
    Random rnd;
    for (int i = 0; i < 500; ++i) {
        std::string text = rnd.text(60, "ab \t\x01,.");
        std::vector<std::string> want;
        std::string cur;
        for (char c : text) {
            if (static_cast<unsigned char>(c) <= 32) {
                if (!cur.empty()) want.push_back(cur);
                cur.clear();
            } else {
                cur += c;
            }
        }
        if (!cur.empty()) want.push_back(cur);
        Rec a(text);
        std::vector<std::string> got;
        // The loop ends because each call on a non-empty record removes at least one character.
        // Blanks left at the end give one empty word, which the split does not have.
        while (lsLength(a) > 0) {
            std::string word = lsGetNext(a).str();
            if (!word.empty()) got.push_back(word);
        }
        ASSERT_EQ(got, want) << text;
    }
}
