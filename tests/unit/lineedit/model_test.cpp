// The editing line's model against a model of its own: texts made of whole
// clusters that never join their neighbours (letters, e with a combining
// accent, an ideograph, an emoji, a ZWJ family, a flag, blanks and
// punctuation), edited by random keys; the line's text and cursor must be
// the reference's after every key, and the field's view must keep the
// cursor in sight without blank columns while text is scrolled away.
#include <gtest/gtest.h>

#include <map>
#include <random>
#include <string>
#include <vector>

#include <textmodes/platform/text/unicode.h>
#include <textmodes/platform/terminal/private/line_model.h>

namespace {

using tmx::internal::LineModel;

enum class Kind { Letter, Ideograph, Other };
struct Atom {
    const char* utf8;
    int columns;
    Kind kind;
};
const Atom kAtoms[] = {
    {"a", 1, Kind::Letter},
    {"Z", 1, Kind::Letter},
    {"e\xCC\x81", 1, Kind::Letter},                  // e + combining acute
    {"\xC3\xB1", 1, Kind::Letter},                   // ñ
    {"\xD0\x96", 1, Kind::Letter},                   // Ж
    {"7", 1, Kind::Letter},
    {"\xE6\x97\xA5", 2, Kind::Ideograph},            // 日
    {"\xE8\xAA\x9E", 2, Kind::Ideograph},            // 語
    {"\xF0\x9F\x99\x82", 2, Kind::Other},            // 🙂
    {"\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x91\xA7", 6, Kind::Other},   // family
    {"\xF0\x9F\x87\xAB\xF0\x9F\x87\xB7", 2, Kind::Other},   // 🇫🇷
    {" ", 1, Kind::Other},
    {",", 1, Kind::Other},
};

// The reference: the atoms in order and the cursor as an index among them.
struct Reference {
    std::vector<int> atoms;
    std::size_t cursor = 0;
    std::size_t max = 0;
    bool overwrite = false;

    std::string text() const {
        std::string s;
        for (int a : atoms) s += kAtoms[a].utf8;
        return s;
    }
    std::size_t byteCursor() const {
        std::size_t n = 0;
        for (std::size_t i = 0; i < cursor; ++i) n += std::string_view(kAtoms[atoms[i]].utf8).size();
        return n;
    }
    int columnsTo(std::size_t index) const {
        int c = 0;
        for (std::size_t i = 0; i < index; ++i) c += kAtoms[atoms[i]].columns;
        return c;
    }
    void insert(int a) {
        if (overwrite && cursor < atoms.size()) {
            atoms[cursor++] = a;
        } else if (max == 0 || atoms.size() < max) {
            atoms.insert(atoms.begin() + static_cast<long>(cursor++), a);
        }
    }
    Kind kindAt(std::size_t i) const { return kAtoms[atoms[i]].kind; }
    void wordRight() {
        if (cursor >= atoms.size()) return;
        if (kindAt(cursor) == Kind::Ideograph) ++cursor;
        else while (cursor < atoms.size() && kindAt(cursor) == Kind::Letter) ++cursor;
        while (cursor < atoms.size() && kindAt(cursor) == Kind::Other) ++cursor;
    }
    void wordLeft() {
        while (cursor > 0 && kindAt(cursor - 1) == Kind::Other) --cursor;
        if (cursor == 0) return;
        if (kindAt(cursor - 1) == Kind::Ideograph) {
            --cursor;
            return;
        }
        while (cursor > 0 && kindAt(cursor - 1) == Kind::Letter) --cursor;
    }
};

TEST(LineModel, RandomKeysEditAsTheReferenceDoes) {
    std::mt19937 rng(34);
    for (int round = 0; round < 400; ++round) {
        Reference ref;
        ref.max = rng() % 3 == 0 ? 1 + rng() % 8 : 0;
        for (int n = static_cast<int>(rng() % 6); n > 0; --n) ref.atoms.push_back(static_cast<int>(rng() % std::size(kAtoms)));
        if (ref.max != 0 && ref.atoms.size() > ref.max) ref.atoms.resize(ref.max);
        LineModel line(ref.text(), ref.max);
        ref.cursor = ref.atoms.size();
        std::string trail;
        for (int step = 0; step < 60; ++step) {
            const int op = static_cast<int>(rng() % 13);
            trail += std::to_string(op) + " ";
            switch (op) {
                case 0: case 1: case 2: {
                    const int a = static_cast<int>(rng() % std::size(kAtoms));
                    line.insert(kAtoms[a].utf8);
                    ref.insert(a);
                    break;
                }
                case 3: line.left(); if (ref.cursor > 0) --ref.cursor; break;
                case 4: line.right(); if (ref.cursor < ref.atoms.size()) ++ref.cursor; break;
                case 5: line.home(); ref.cursor = 0; break;
                case 6: line.end(); ref.cursor = ref.atoms.size(); break;
                case 7:
                    line.backspace();
                    if (ref.cursor > 0) ref.atoms.erase(ref.atoms.begin() + static_cast<long>(--ref.cursor));
                    break;
                case 8:
                    line.del();
                    if (ref.cursor < ref.atoms.size()) ref.atoms.erase(ref.atoms.begin() + static_cast<long>(ref.cursor));
                    break;
                case 9: line.wordLeft(); ref.wordLeft(); break;
                case 10: line.wordRight(); ref.wordRight(); break;
                case 11: line.toggleOverwrite(); ref.overwrite = !ref.overwrite; break;
                case 12:
                    if (rng() % 2 == 0) {
                        line.cutBefore();
                        ref.atoms.erase(ref.atoms.begin(), ref.atoms.begin() + static_cast<long>(ref.cursor));
                        ref.cursor = 0;
                    } else {
                        line.cutAfter();
                        ref.atoms.resize(ref.cursor);
                    }
                    break;
            }
            ASSERT_EQ(line.text(), ref.text()) << "keys " << trail;
            ASSERT_EQ(line.cursor(), ref.byteCursor()) << "keys " << trail;
            ASSERT_EQ(tmx::clusterCount(line.text()), ref.atoms.size());
            // The view of a field of random width.
            const int width = 1 + static_cast<int>(rng() % 12);
            const LineModel::View v = line.view(width);
            const int column = ref.columnsTo(ref.cursor);
            const int total = ref.columnsTo(ref.atoms.size());
            const int cell = ref.cursor < ref.atoms.size() ? std::min({kAtoms[ref.atoms[ref.cursor]].columns, 2, width}) : 1;
            ASSERT_EQ(v.cursorColumn, column - v.skip) << "keys " << trail;
            ASSERT_GE(v.skip, 0);
            ASSERT_GE(v.cursorColumn, 0) << "keys " << trail << " width " << width;
            ASSERT_LE(v.cursorColumn + cell, width) << "keys " << trail << " width " << width;
            ASSERT_LE(v.skip, std::max(0, total + 1 - width)) << "blank columns while scrolled";
        }
    }
}

// The view moves only as far as the cursor needs: a table of keys and the
// columns skipped after each.
TEST(LineModel, TheFieldScrollsByColumnsAndBackWhenTheTextShrinks) {
    {
        LineModel line("AA");   // a 2-cell field: "A_"; one Backspace: "A_" again, never two blanks
        EXPECT_EQ(line.view(2).skip, 1);
        line.backspace();
        EXPECT_EQ(line.text(), "A");
        EXPECT_EQ(line.view(2).skip, 0);
        EXPECT_EQ(line.view(2).cursorColumn, 1);
    }
    {
        LineModel line("abcdefghij");   // 10 columns in a field of 4
        EXPECT_EQ(line.view(4).skip, 7);
        line.home();
        EXPECT_EQ(line.view(4).skip, 0);
        for (int i = 0; i < 3; ++i) line.right();
        EXPECT_EQ(line.view(4).skip, 0) << "the cursor still in view: no scroll";
        line.right();
        EXPECT_EQ(line.view(4).skip, 1);
    }
    {
        LineModel line("\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E");   // 日本語: 6 columns in a field of 3
        EXPECT_EQ(line.view(3).skip, 4);
        line.left();   // under 語: both its columns in view
        LineModel::View v = line.view(3);
        EXPECT_EQ(v.skip, 4);
        EXPECT_EQ(v.cursorColumn, 0);
        line.left();
        v = line.view(3);
        EXPECT_EQ(v.skip, 2);
        EXPECT_EQ(v.cursorColumn, 0);
    }
}

TEST(LineModel, MarksJoinTheirClusterAndTheLimitCountsClusters) {
    LineModel line("", 3);
    line.insert("e");
    line.insert("\xCC\x81");   // the accent typed by itself joins the e
    EXPECT_EQ(line.text(), "e\xCC\x81");
    EXPECT_EQ(line.cursor(), line.text().size());
    line.insert("\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x91\xA7xyz");
    EXPECT_EQ(line.text(), "e\xCC\x81\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x91\xA7x")
        << "three clusters: the family is one";
    line.insert("\xCC\x88");   // at the limit a mark still joins the x
    EXPECT_EQ(tmx::clusterCount(line.text()), 3u);
    EXPECT_EQ(line.text().substr(line.text().size() - 3), "x\xCC\x88");
    line.home();
    line.toggleOverwrite();
    line.insert("\xCC\x83");   // a lone mark at the start is a cluster of its own: it overwrites
    EXPECT_EQ(tmx::clusterCount(line.text()), 3u);
    // A mark in overwrite mode joins the cluster before, and keeps the one after.
    LineModel over("ab");
    over.home();
    over.right();
    over.toggleOverwrite();
    over.insert("\xCC\x81");
    EXPECT_EQ(over.text(), "a\xCC\x81" "b");
    EXPECT_EQ(over.cursor(), 3u);
    // A base typed before a lone mark takes it: the cursor goes after both.
    LineModel base("\xCC\x81");
    base.home();
    base.insert("e");
    EXPECT_EQ(base.text(), "e\xCC\x81");
    EXPECT_EQ(base.cursor(), 3u);
    // Backspace over a base leaves its mark, which then joins what is before.
    LineModel join("ae\xCC\x81");
    join.left();
    join.backspace();   // removes "a"
    EXPECT_EQ(join.text(), "e\xCC\x81");
    EXPECT_EQ(join.cursor(), 0u);
    LineModel split("ab\xCC\x81");
    split.left();
    split.right();
    split.home();
    split.right();
    split.del();   // removes b with its accent
    EXPECT_EQ(split.text(), "a");
}

TEST(LineModel, ControlsAreDroppedBrokenUtf8ShownAndTheHistoryStepped) {
    LineModel line("a\tb\x1b[31m\xC0\x80" "c");
    EXPECT_EQ(line.text(), "ab[31m\xEF\xBF\xBD" "c");
    const std::map<int, std::string> earlier{{0, "newest"}, {1, "older"}};
    auto history = [&](int back) -> std::optional<std::string> {
        auto it = earlier.find(back);
        if (it == earlier.end()) return std::nullopt;
        return it->second;
    };
    LineModel h("typing");
    h.recall(+1, history);
    EXPECT_EQ(h.text(), "newest");
    h.recall(+1, history);
    EXPECT_EQ(h.text(), "older");
    h.recall(+1, history);
    EXPECT_EQ(h.text(), "older") << "no older line: it stays";
    h.recall(-1, history);
    h.recall(-1, history);
    EXPECT_EQ(h.text(), "typing") << "the line as it was being typed";
    EXPECT_EQ(h.cursor(), h.text().size());
    h.recall(-1, history);
    EXPECT_EQ(h.text(), "typing");
    LineModel cut("", 2);
    cut.recall(+1, history);
    EXPECT_EQ(cut.text(), "ne") << "cut to the limit";
}

}  // namespace
