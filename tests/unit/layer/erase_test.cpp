// erase at an iterator, and removeCurrent and replaceCurrent, on the typed
// lists: random passes that erase some items and step over the rest, against
// std::list doing the same, with the current node, the figures and the heap
// checked after each pass.
#include <gtest/gtest.h>

#include <iterator>
#include <list>
#include <random>
#include <vector>

#include <textmodes/modules/lists/layer.h>
#include <textmodes/platform/runtime/heap.h>

namespace {

// Takes the list by non-const reference because iterating moves the list's own current node. After
// the full walk here, the list has no current node.
template <class List>
std::vector<int> itemsOf(List& l) {
    std::vector<int> v;
    for (int x : l) v.push_back(x);
    return v;
}

// Runs 40 rounds of appending and erasing on one list and on a std::list model. It returns void
// because the ASSERT macros leave the function with a plain return.
template <class List>
void erasePasses(unsigned seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 rng(seed);
    const auto heapBefore = pf::heapMemAvail();
    {
        // The list lives in an inner block so that its destructor has run before the heap figure
        // is compared with heapBefore.
        List l;
        std::list<int> model;
        for (int pass = 0; pass < 40; ++pass) {
            // Adds 0 to 5 items, so the first passes may meet an empty list. Survivors stay from
            // pass to pass, and later rounds therefore work on longer lists.
            for (int i = 0, n = static_cast<int>(rng() % 6); i < n; ++i) {
                int v = static_cast<int>(rng() % 100);
                ASSERT_TRUE(l.append(v));
                model.push_back(v);
            }
            // The divisor is 2, 3 or 4. With 3, for example, the values 0, 3, 6 and so on are
            // dropped, so neighbouring items, the head and the tail can all go in one pass.
            const unsigned divisor = 2 + rng() % 3;
            auto drop = [&](int v) { return v % static_cast<int>(divisor) == 0; };
            std::vector<int> seen;
            for (auto it = l.begin(); it != l.end();) {
                seen.push_back(*it);
                // erase already returns the following item, so only the branch that keeps the item
                // advances. Advancing after an erase as well would skip an item.
                it = drop(*it) ? l.erase(it) : ++it;
            }
            // The model is copied before erase_if runs, because seen also holds the items that
            // were dropped during the pass.
            std::vector<int> all(model.begin(), model.end());
            ASSERT_EQ(seen, all) << "every item read once, in order";
            std::erase_if(model, drop);
            ASSERT_EQ(itemsOf(l), std::vector<int>(model.begin(), model.end()));
            ASSERT_EQ(l.count(), static_cast<std::int32_t>(model.size()));
            int current;
            ASSERT_FALSE(l.getCurrent(current)) << "after a whole pass the current node is none";
        }
    }
    ASSERT_EQ(pf::heapMemAvail(), heapBefore);
}

TEST(LayerErase, APassThatErasesSomeItemsReadsEachOnceAndLeavesTheRest) {
    for (unsigned seed = 1; seed <= 20; ++seed) {
        erasePasses<tmx::DList<int>>(seed);
        erasePasses<tmx::SList<int>>(seed);
    }
}

template <class List>
void eraseSteps() {
    List l;
    for (int v : {1, 2, 3, 4}) l.append(v);
    auto it = l.begin();
    ++it;                   // on 2
    it = l.erase(it);       // 2 out: on 3, which is current
    ASSERT_FALSE(it == l.end());
    EXPECT_EQ(*it, 3);
    int current = 0;
    EXPECT_TRUE(l.getCurrent(current));
    EXPECT_EQ(current, 3);
    ++it;
    it = l.erase(it);       // 4, the tail, out: the end, and no current node
    EXPECT_TRUE(it == l.end());
    EXPECT_FALSE(l.getCurrent(current));
    EXPECT_TRUE(l.erase(it) == l.end()) << "erase at the end does nothing";
    EXPECT_EQ(itemsOf(l), (std::vector<int>{1, 3}));
    EXPECT_EQ(l.count(), 2);
    // With a 4-byte int, two items come to 2 * (4 + 12) = 32 for the double list and 2 * (4 + 8) =
    // 24 for the single one.
    EXPECT_EQ(l.spaceUsed(), 2 * (static_cast<std::int32_t>(sizeof(int)) + (std::is_same_v<List, tmx::DList<int>> ? 12 : 8)));

    EXPECT_FALSE(l.removeCurrent()) << "no current node";
    EXPECT_FALSE(l.replaceCurrent(9));
    // Makes the head current again, which the next calls need. The list goes from 1, 3 to 7, 3,
    // and removing the 7 leaves 3 as the current node.
    l.getFirst(current);
    EXPECT_TRUE(l.replaceCurrent(7));
    EXPECT_TRUE(l.getCurrent(current));
    EXPECT_EQ(current, 7) << "the current node stays";
    EXPECT_TRUE(l.removeCurrent());
    EXPECT_TRUE(l.getCurrent(current));
    EXPECT_EQ(current, 3);
    EXPECT_TRUE(l.removeCurrent());
    EXPECT_FALSE(l.removeCurrent()) << "empty";
    EXPECT_EQ(l.count(), 0);
    EXPECT_TRUE(l.append(5)) << "an empty list takes items again";
    EXPECT_EQ(itemsOf(l), (std::vector<int>{5}));
}

TEST(LayerErase, EraseReturnsTheNextNodeAsCurrentAndTheEndAfterTheTail) {
    eraseSteps<tmx::DList<int>>();
    eraseSteps<tmx::SList<int>>();
}

// erase takes out the node its iterator stands on, whatever node another
// iterator made current since: erase(begin) with a second iterator moved on
// to the third node takes out the first, and the iterator it gives back
// reads the second.
template <class List>
void eraseBeginWithAnotherIteratorAhead() {
    List l;
    for (int v : {1, 2, 3, 4}) ASSERT_TRUE(l.append(v));
    auto first = l.begin();
    auto other = l.begin();
    ++other;
    ++other;
    ASSERT_EQ(*other, 3);
    auto next = l.erase(first);
    ASSERT_NE(next, l.end());
    EXPECT_EQ(*next, 2);
    EXPECT_EQ(itemsOf(l), (std::vector<int>{2, 3, 4}));
    EXPECT_EQ(l.count(), 3);
}

TEST(LayerErase, BeginWhileASecondIteratorMadeTheThirdNodeCurrent) {
    eraseBeginWithAnotherIteratorAhead<tmx::DList<int>>();
    eraseBeginWithAnotherIteratorAhead<tmx::SList<int>>();
}

}  // namespace
