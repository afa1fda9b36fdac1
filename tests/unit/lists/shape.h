// Reading a list's links back for the tests: its nodes in order, and every
// invariant a set-up list must keep.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <type_traits>
#include <vector>

#include <textmodes/modules/lists/lists.h>

namespace liststest {

constexpr bool isDl(const slList&) { return false; }
constexpr bool isDl(const dlList&) { return true; }

// The nodes reachable from Head through Next, at most `limit` of them (a ring
// made by a fault stops there).
template <class List>
auto nodesOf(const List& L, std::size_t limit = 100000) {
    std::vector<std::remove_pointer_t<decltype(L.Head)>*> nodes;
    for (auto* n = L.Head; n != nullptr && nodes.size() < limit; n = n->Next) nodes.push_back(n);
    return nodes;
}

// Count, Head, Tail, the end links, the back links and Current.
template <class List>
::testing::AssertionResult wellFormed(const List& L) {
    auto nodes = nodesOf(L, static_cast<std::size_t>(L.Count) + 1);
    if (nodes.size() != static_cast<std::size_t>(L.Count))
        return ::testing::AssertionFailure() << "Count " << L.Count << " but " << nodes.size() << " nodes reachable";
    if ((L.Head == nullptr) != (L.Count == 0) || (L.Tail == nullptr) != (L.Count == 0))
        return ::testing::AssertionFailure() << "Head/Tail none not exactly when empty";
    if (L.Count != 0 && L.Tail != nodes.back()) return ::testing::AssertionFailure() << "Tail is not the last node";
    if (L.Tail != nullptr && L.Tail->Next != nullptr) return ::testing::AssertionFailure() << "Tail has a Next";
    if constexpr (std::is_same_v<List, dlList>) {
        for (std::size_t i = 0; i < nodes.size(); ++i)
            if (nodes[i]->Prev != (i == 0 ? nullptr : nodes[i - 1]))
                return ::testing::AssertionFailure() << "Prev of node " << i << " is wrong";
    }
    if (L.Current != nullptr) {
        bool found = false;
        for (auto* n : nodes) found = found || n == L.Current;
        if (!found) return ::testing::AssertionFailure() << "Current is not a node of the list";
    }
    return ::testing::AssertionSuccess();
}

// The items in forward order, each as ItemSize bytes.
template <class List>
std::vector<std::string> itemsOf(const List& L) {
    std::vector<std::string> items;
    for (auto* n : nodesOf(L)) items.emplace_back(static_cast<const char*>(n->Data), L.ItemSize);
    return items;
}

// Position of Current among the nodes, -1 for none.
template <class List>
long currentIndex(const List& L) {
    auto nodes = nodesOf(L);
    for (std::size_t i = 0; i < nodes.size(); ++i)
        if (nodes[i] == L.Current) return static_cast<long>(i);
    return -1;
}

// The operations of each kind under one set of names; the singly linked kind
// has no backward step, no insertion before and no ordered insertion.
template <class List>
struct Ops;

template <>
struct Ops<slList> {
    using Insert = bool (*)(slList&, const void*);
    using Read = bool (*)(slList&, void*);
    static constexpr std::uint32_t kPerNode = 8;
    static constexpr auto init = slInit;
    static constexpr Insert push = slPush, append = slAppend, insertAfter = slInsertAfter, insertBefore = nullptr;
    static constexpr Read first = slGetFirst, last = slGetLast, next = slGetNext, prev = nullptr,
                           pop = [](slList& L, void* Item) { return slPop(L, Item); };
    static constexpr auto current = slGetCurrent;
    static constexpr auto free = [](slList& L) { slFree(L); };
    static constexpr auto count = slCount;
    static constexpr auto space = slSpaceUsed;
};

template <>
struct Ops<dlList> {
    using Insert = bool (*)(dlList&, const void*);
    using Read = bool (*)(dlList&, void*);
    static constexpr std::uint32_t kPerNode = 12;
    static constexpr auto init = dlInit;
    static constexpr Insert push = dlPush, append = dlAppend, insertAfter = dlInsertAfter,
                            insertBefore = dlInsertBefore;
    static constexpr Read first = dlGetFirst, last = dlGetLast, next = dlGetNext, prev = dlGetPrev,
                           pop = [](dlList& L, void* Item) { return dlPop(L, Item); };
    static constexpr auto current = dlGetCurrent;
    static constexpr auto free = [](dlList& L) { dlFree(L); };
    static constexpr auto count = dlCount;
    static constexpr auto space = dlSpaceUsed;
};

}  // namespace liststest
