// Reading text files line by line against a model of the rule, byte by byte:
// a line ends at LF, or at CR LF; a lone CR is text; the end of the file ends
// a line. Every reading routine, in any mix, on contents whose line ends fall
// on and around the borders of the file's blocks.
#include <gtest/gtest.h>

#include <unistd.h>

#include <fstream>
#include <random>
#include <string>

#include <textmodes/platform/files/ioresult.h>
#include <textmodes/platform/files/textfile.h>
#include "support.h"

using namespace lstest;

namespace {

// The rule, one byte at a time.
struct LineModel {
    std::string data;
    std::size_t at = 0;

    bool eoln() const {
        return at == data.size() || data[at] == '\n' ||
               (data[at] == '\r' && at + 1 < data.size() && data[at + 1] == '\n');
    }
    bool eof() const { return at == data.size(); }
    std::string readChars(std::size_t most) {
        std::string s;
        while (s.size() < most && !eof() && !eoln()) s += data[at++];
        return s;
    }
    void readLn() {
        while (!eof())
            if (data[at++] == '\n') return;
    }
    // A line into a record of capacity cap, in pieces of 255, cut at the capacity.
    std::string readLine(std::size_t cap) {
        std::string a;
        while (!eoln() && a.size() < cap) a += readChars(255).substr(0, cap - a.size());
        readLn();
        return a;
    }
};

// Lines of text, CR and LF in every mix, with some of them placed just
// around multiples of the block size.
std::string contents(std::mt19937& rng) {
    std::string s;
    std::size_t size = rng() % 40000;
    const char* alphabet = "ab\r\n\xc3\xa9 ";
    while (s.size() < size) {
        std::size_t r = rng() % 100;
        if (r < 3) s.append(rng() % 3000, 'x');
        else s += alphabet[rng() % 6];
    }
    for (std::size_t block = 4096; block + 2 < s.size(); block += 4096) {
        std::size_t at = block - 1 + rng() % 3;
        const char* ends[] = {"\r\n", "\r", "\n", "\r\r\n"};
        const char* e = ends[rng() % 4];
        s.replace(at, std::strlen(e), e);
    }
    return s;
}

class ReadLines : public ::testing::Test {
  protected:
    std::string dir;
    void SetUp() override {
        char tmpl[] = "/tmp/readlines-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir = tmpl;
    }
    void TearDown() override {
        ::unlink((dir + "/t").c_str());
        ::rmdir(dir.c_str());
    }
};

TEST_F(ReadLines, EveryRoutineInAnyMixReadsAsTheModel) {
    std::mt19937 rng(2024);
    const std::uint16_t caps[] = {0, 1, 254, 255, 256, 511, 600, 5000, lsMaxLength};
    for (int file = 0; file < 60; ++file) {
        LineModel model{contents(rng)};
        std::ofstream(dir + "/t", std::ios::binary) << model.data;
        pf::TextFile f;
        pf::Assign(f, dir + "/t");
        pf::Reset(f);
        ASSERT_EQ(pf::ioResult(), 0);
        for (int step = 0; !model.eof() || step < 5; ++step) {
            SCOPED_TRACE(testing::Message() << "file " << file << ", step " << step << ", at byte " << model.at);
            switch (rng() % 6) {
                case 0: ASSERT_EQ(pf::ReadStr(f).str(), model.readChars(255)); break;
                case 1: {
                    std::size_t most = rng() % 9000;
                    std::string got(most, '\0');
                    got.resize(pf::ReadChars(f, got.data(), most));
                    ASSERT_EQ(got, model.readChars(most));
                    break;
                }
                case 2: ASSERT_EQ(pf::Eoln(f), model.eoln()); break;
                case 3: ASSERT_EQ(pf::Eof(f), model.eof()); break;
                case 4: pf::ReadLn(f), model.readLn(); break;
                case 5: {
                    std::uint16_t cap = caps[rng() % std::size(caps)];
                    Rec a(cap);
                    lsReadLn(f, a);
                    ASSERT_EQ(a.str(), model.readLine(cap)) << "capacity " << cap;
                    break;
                }
            }
            ASSERT_EQ(pf::ioResult(), 0);
        }
        pf::Close(f);
    }
}

}  // namespace
