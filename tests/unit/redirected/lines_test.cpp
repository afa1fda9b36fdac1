// The console's reader of redirected input, as a program meets it: standard
// input a file, no terminal. Each case runs in a child process that has no
// controlling terminal, so the console takes standard input as its stream.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <textmodes/platform/terminal/console.h>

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
