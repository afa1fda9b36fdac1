// The console's reader of redirected input. In this process, fed through a
// pipe as a shell's redirection feeds it (the console told to read it): its
// lines against the text files' reader on the same bytes (one rule for a CR:
// part of the line end only right before a LF), and UTF-8 that is no valid
// character read as a character the code page lacks, never as a control
// character. And as a program meets it: standard input a file, no terminal,
// each case in a child process that has no controlling terminal, so the
// console takes standard input as its stream by itself.
#include <gtest/gtest.h>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include <textmodes/platform/files/ioresult.h>
#include <textmodes/platform/files/textfile.h>
#include <textmodes/platform/private/testing.h>
#include <textmodes/platform/terminal/console.h>

namespace {

std::size_t lineCount(const std::string& bytes) {
    std::size_t n = 0;
    for (char c : bytes) n += c == '\n';
    return n + (!bytes.empty() && bytes.back() != '\n');
}

// Every line of `bytes` as conReadLine reads them from redirected input.
std::vector<std::string> consoleLines(const std::string& bytes) {
    int p[2];
    if (::pipe(p) != 0) {
        ADD_FAILURE() << "no pipe";
        return {};
    }
    EXPECT_EQ(::write(p[1], bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    ::close(p[1]);
    pf::testing::conUseRedirectedInput(p[0]);
    std::vector<std::string> lines;
    for (std::size_t i = lineCount(bytes); i > 0; --i) lines.push_back(pf::conReadLine().str());
    ::close(p[0]);
    return lines;
}

// Every line of a file holding `bytes`, as ReadStr and ReadLn read them.
std::vector<std::string> fileLines(const std::string& bytes) {
    char name[] = "/tmp/textmodes-lines-XXXXXX";
    int fd = ::mkstemp(name);
    if (fd < 0) {
        ADD_FAILURE() << "no scratch file";
        return {};
    }
    EXPECT_EQ(::write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    ::close(fd);
    std::vector<std::string> lines;
    {
        pf::TextFile f;
        pf::Assign(f, name);
        pf::Reset(f);
        while (!pf::Eof(f)) {
            lines.push_back(pf::ReadStr(f).str());
            pf::ReadLn(f);
        }
        pf::Close(f);
    }
    EXPECT_EQ(pf::ioResult(), 0);
    ::unlink(name);
    return lines;
}

TEST(RedirectedLines, ACarriageReturnEndsALineOnlyRightBeforeALineFeedAsInATextFile) {
    const std::string block(4095, 'x');   // the reader's blocks are 4096 bytes: the next byte starts the second
    for (const std::string& bytes :
         {std::string("abc\r"), std::string("abc\r\n"), std::string("a\rb\n"), std::string("a\r\r\nb"),
          std::string("\r"), std::string("\r\r"), std::string("x\r\n\r"), std::string("\r\n\r\n"),
          std::string("one\ntwo\r"), block + "\r\ny\n", block + "\rz\n", block + "\r", "ab" + block + "\r\r"}) {
        SCOPED_TRACE(::testing::PrintToString(bytes.size() > 40 ? bytes.substr(bytes.size() - 8) : bytes));
        EXPECT_EQ(consoleLines(bytes), fileLines(bytes));
    }
}

// What a character the code page lacks (the euro sign) leaves in a line:
// nothing, or the character it is read as.
std::string lackingCharacter() {
    std::string line = consoleLines("<\xe2\x82\xac>\n").at(0);
    return line.substr(1, line.size() - 2);
}

TEST(RedirectedLines, ACarriageReturnBeforeSomethingElseThanALineFeedStaysInTheLine) {
    const std::string lacking = lackingCharacter();
    struct Case {
        std::string bytes;
        std::vector<std::string> lines;
    } cases[] = {
        {"a\r\x1b[A\n", {"a\r"}},              // an arrow between: the CR is not right before the LF
        {"a\r\xe2\x82\xac\n", {"a\r" + lacking}},   // nor before a character the code page lacks
        {"a\r\xc3\xa9\r\n", {"a\r\x82"}},
    };
    for (const Case& c : cases) EXPECT_EQ(consoleLines(c.bytes), c.lines) << ::testing::PrintToString(c.bytes);
}

// Each overlong form, surrogate and code past U+10FFFF leaves in a line what
// one character the code page lacks leaves (its bytes after the first that
// cannot belong are strays, dropped), and never a control character.
TEST(RedirectedLines, InvalidUtf8ReadsAsACharacterTheCodePageLacksNeverAsAControlCharacter) {
    const std::string lacking = lackingCharacter();
    for (const char* bad : {"\xc0\x8a", "\xe0\x80\x8a", "\xc0\x83", "\xc0\x8d", "\xc0\x9b", "\xed\xa0\x80",
                            "\xf4\x90\x80\x80", "\xff"}) {
        SCOPED_TRACE(::testing::PrintToString(bad));
        std::vector<std::string> lines = consoleLines("<" + std::string(bad) + ">\n");
        ASSERT_EQ(lines.size(), 1u);
        const std::string& line = lines[0];
        ASSERT_GE(line.size(), 2u);
        EXPECT_EQ(line.front(), '<');
        EXPECT_EQ(line.back(), '>');
        EXPECT_EQ(line.substr(1, line.size() - 2), lacking) << "one character the code page lacks";
    }
    EXPECT_EQ(consoleLines("\xc3\xa9\xe2\x95\x90\n"), std::vector<std::string>{"\x82\xcd"});
}

}  // namespace

namespace {

// The lines the console's line reader gives for `input` on standard input,
// `count` reads in all, and how the child ended (its exit status, or -1).
struct Reading {
    std::vector<std::string> lines;
    int status = -1;
};

Reading readLines(const std::string& input, int count) {
    char path[] = "/tmp/textmodes-redirected-XXXXXX";
    int file = ::mkstemp(path);
    EXPECT_GE(file, 0);
    EXPECT_EQ(::write(file, input.data(), input.size()), static_cast<ssize_t>(input.size()));
    ::unlink(path);
    ::lseek(file, 0, SEEK_SET);
    int out[2];
    EXPECT_EQ(::pipe(out), 0);
    std::fflush(nullptr);
    pid_t pid = ::fork();
    if (pid == 0) {
        ::close(out[0]);
        ::setsid();  // no controlling terminal: the console reads standard input
        ::dup2(file, 0);
        ::close(file);
        for (int i = 0; i < count; ++i) {
            ShortString line = pf::conReadLine();
            std::string record = std::to_string(line.size()) + ":" + line.str();
            if (::write(out[1], record.data(), record.size()) < 0) std::_Exit(3);
        }
        std::_Exit(0);
    }
    ::close(file);
    ::close(out[1]);
    std::string all;
    char buf[4096];
    for (ssize_t n; (n = ::read(out[0], buf, sizeof buf)) > 0;) all.append(buf, static_cast<std::size_t>(n));
    ::close(out[0]);
    Reading r;
    int status = 0;
    ::waitpid(pid, &status, 0);
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    for (std::size_t at = 0; at < all.size();) {
        std::size_t colon = all.find(':', at);
        std::size_t len = std::stoul(all.substr(at, colon - at));
        r.lines.push_back(all.substr(colon + 1, len));
        at = colon + 1 + len;
    }
    return r;
}

TEST(RedirectedLines, WhatALineKeeps) {
    struct Case {
        const char* name;
        std::string input;
        std::vector<std::string> lines;
    } cases[] = {
        {"a line of 300 characters keeps its first 255", std::string(300, 'a') + "\nz\n",
         {std::string(255, 'a'), "z"}},
        {"a line of exactly 255 characters is whole", std::string(254, 'b') + "c\nz\n",
         {std::string(254, 'b') + "c", "z"}},
        {"a line of 70000 characters keeps 255, the next line is whole", std::string(70000, 'd') + "\nz\n",
         {std::string(255, 'd'), "z"}},
        {"a lone CR inside a line is a character of it", "a\rb\nz\n", {"a\rb", "z"}},
        {"two CRs before the LF: the last one is part of the line end", "a\r\r\nz\n", {"a\r", "z"}},
        {"CR LF ends a line", "a\r\nz\n", {"a", "z"}},
    };
    for (const Case& c : cases) {
        Reading r = readLines(c.input, static_cast<int>(c.lines.size()));
        EXPECT_EQ(r.status, 0) << c.name;
        EXPECT_EQ(r.lines, c.lines) << c.name;
    }
}

TEST(RedirectedLines, TheEndOfInputEndsTheProgramCleanlyAtALineRead) {
    Reading r = readLines("only\n", 3);
    EXPECT_EQ(r.lines, std::vector<std::string>{"only"});
    EXPECT_EQ(r.status, 0) << "a line read at the end of input ends the program with code 0";
}

}  // namespace
