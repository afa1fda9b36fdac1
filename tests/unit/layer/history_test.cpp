// The editing line's history read from a list the program keeps: the typed
// list of the layer and the classic header give the same lines, newest
// first, as a plain vector of the same lines does, and reading them leaves
// the list's current node where it was.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <textmodes/modules/lists/layer.h>
#include <textmodes/platform/terminal/editline.h>
#include <textmodes/platform/text/types.h>

namespace {

std::vector<std::string> readAll(const pf::EditHistory& h, int upTo) {
    std::vector<std::string> out;
    ShortString text;
    for (int back = -1; back <= upTo; ++back) {
        if (h.line(h.context, back, text)) out.push_back(std::string(text.view()));
        else out.push_back("<none>");
    }
    return out;
}

TEST(EditHistory, ReadsTheListNewestFirstWithoutMovingItsCurrentNode) {
    const std::vector<std::string> lines = {"first", "second", "third"};
    for (std::size_t count = 0; count <= lines.size(); ++count) {
        tmx::DList<ShortString> list;
        for (std::size_t i = 0; i < count; ++i) ASSERT_TRUE(list.append(ShortString(lines[i])));
        ShortString seen;
        if (count > 1) {
            ASSERT_TRUE(list.getFirst(seen));  // the current node at the head
        }
        const dlNode* current = list.header().Current;

        // What the history must give: back 0 the newest, then older, then none; no line at -1.
        std::vector<std::string> expected = {"<none>"};
        for (int back = 0; back <= 4; ++back)
            expected.push_back(back < static_cast<int>(count) ? lines[count - 1 - back] : "<none>");

        EXPECT_EQ(readAll(pf::editHistory(list), 4), expected) << count << " lines, typed list";
        EXPECT_EQ(readAll(pf::editHistory(list.header()), 4), expected) << count << " lines, classic header";
        EXPECT_EQ(list.header().Current, current);
    }
}

}  // namespace
