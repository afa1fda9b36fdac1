// Exit steps with a context: each gets its own context back, on every way
// out that runs exit steps (a return from main, halt, the fatal run-time
// error), newest first and interleaved with the plain steps in the order of
// registration.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include <textmodes/platform/runtime/runtime.h>

namespace {

// Each step writes its mark to standard error, where the death test reads it.
void mark(const char* text) {
    if (::write(2, text, std::char_traits<char>::length(text)) < 0) std::abort();
}

void plainStep() { mark("[plain]"); }

struct Counter {
    const char* name;
    int runs = 0;
};

void contextStep(void* context) {
    auto* c = static_cast<Counter*>(context);
    ++c->runs;
    mark(c->name);
    if (c->runs != 1) mark("(twice)");
}

void startUp() {
    static char name[] = "test_platform";
    static char* argv[] = {name, nullptr};
    pf::startUp(1, argv);
}

void registerSteps() {
    static Counter first{"[first]"}, second{"[second]"};
    pf::onExit(contextStep, &first);
    pf::onExit(plainStep);
    pf::onExit(contextStep, &second);
}

TEST(ExitSteps, StepsWithAContextRunNewestFirstOnHalt) {
    EXPECT_EXIT(
        {
            startUp();
            registerSteps();
            pf::halt(3);
        },
        ::testing::ExitedWithCode(3), "^\\[second\\]\\[plain\\]\\[first\\]$");
}

TEST(ExitSteps, StepsWithAContextRunOnANormalEndAndOnTheFatalError) {
    EXPECT_EXIT(
        {
            startUp();
            registerSteps();
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "^\\[second\\]\\[plain\\]\\[first\\]$");
    EXPECT_EXIT(
        {
            startUp();
            registerSteps();
            pf::runError(106);
        },
        ::testing::ExitedWithCode(106), "^\\[second\\]\\[plain\\]\\[first\\]$");
}

}  // namespace
