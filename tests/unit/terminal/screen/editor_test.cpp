// The console's line editor with a test's keys, its echo on the headless
// screen: what it shows is exactly what the line holds.
#include <gtest/gtest.h>

#include <string>

#include <textmodes/platform/terminal/console.h>
#include <textmodes/platform/terminal/screen.h>
#include <textmodes/platform/private/testing.h>
#include "unit/terminal/screen/headless.h"

namespace {

std::string textAt(int x, int y, int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += static_cast<char>(pf::screenCell(x + i, y).ch);
    return s;
}

// The characters the screen shows from its top-left corner on, row by row,
// up to the first blank.
std::string echoed() {
    std::string s;
    for (int y = 1; y <= pf::screenHeight(); ++y)
        for (int x = 1; x <= pf::screenWidth(); ++x) {
            char c = static_cast<char>(pf::screenCell(x, y).ch);
            if (c == ' ') return s;
            s += c;
        }
    return s;
}

class Editor : public ::testing::Test {
protected:
    void SetUp() override {
        REQUIRE_HEADLESS();
        pf::clrScr();
    }
};

TEST_F(Editor, ALineStopsAt255CharactersOnTheScreenToo) {
    pf::testing::conScriptKeys(std::string(300, 'x') + "\r");
    EXPECT_EQ(pf::conReadLine().str(), std::string(255, 'x'));
    EXPECT_EQ(echoed(), std::string(255, 'x')) << "the screen shows no character the line does not hold";
}

TEST_F(Editor, ALoneCrEndsTheLine) {
    pf::testing::conScriptKeys("first\rsecond\r");
    EXPECT_EQ(pf::conReadLine().str(), "first");
    EXPECT_EQ(pf::conReadLine().str(), "second");
}

TEST_F(Editor, CtrlDInsideALineIsNoCharacterAndEndsNothing) {
    pf::testing::conScriptKeys("ab\x04" "cd\r" "next\r");
    EXPECT_EQ(pf::conReadLine().str(), "abcd");
    EXPECT_EQ(pf::conReadLine().str(), "next") << "the program reads on";
    EXPECT_EQ(textAt(1, 1, 5), "abcd ");
}

TEST_F(Editor, CtrlDOnAnEmptyLineIsTheEndOfInput) {
    EXPECT_EXIT(
        {
            pf::testing::conScriptKeys("\x04" "after\r");
            pf::conReadLine();
            std::_Exit(9);
        },
        ::testing::ExitedWithCode(0), "");
}

}  // namespace
