// The steps both list kinds share: making and releasing a node, linking the
// first node of an empty list, the reads that follow Next, popping and
// releasing. Private to the lists module.
#pragma once

// Private to the textmodes library: its own build defines TEXTMODES_BUILDING_LIBRARY.
#ifndef TEXTMODES_BUILDING_LIBRARY
#error "modules/lists/private/nodes.h is private to the textmodes library; include the public headers instead"
#endif

#include <cstdint>
#include <cstring>
#include <new>

#include <textmodes/modules/lists/lists.h>
#include <textmodes/platform/runtime/callsite.h>
#include <textmodes/platform/runtime/heap.h>
#include <textmodes/platform/runtime/runtime.h>

namespace textmodes {

namespace lists {

// A node block, then an item block holding a copy of ItemSize bytes of Item;
// nullptr (and nothing held) when either block cannot be had.
template <class Node, class List>
Node* newNode(const List& L, const void* Item) {
    void* block = pf::heapAlloc(sizeof(Node));
    if (block == nullptr) return nullptr;
    void* data = pf::heapAlloc(L.ItemSize);
    if (data == nullptr) {
        pf::heapFreeRaw(block);  // just given: its release cannot fail
        return nullptr;
    }
    if (L.ItemSize != 0) std::memcpy(data, Item, L.ItemSize);
    Node* N = new (block) Node{};  // every link none
    N->Data = data;
    return N;
}

// A node the heap does not hold (given back already, through a copy of the
// header for instance, or never the heap's) is the fatal run-time error 204 at
// the caller's place, raised before any of its fields is read.
template <class Node>
Node* held(Node* N, pf::CallSite where) {
    if (!pf::heapHolds(N)) pf::runError(204, where);
    return N;
}

// The item block, then the node; a block the heap does not hold is error 204 at `where`.
template <class Node>
void releaseNode(Node*& N, pf::CallSite where) {
    pf::heapFree(N->Data, where);
    pf::heapFree(N, where);
}

// Makes Node current in every case. On an empty list it also makes Node the
// whole list and answers true; otherwise it changes nothing more and answers
// false, leaving the linking to the caller. Count is not touched.
template <class List, class Node>
bool linkFirst(List& L, Node* N) {
    L.Current = N;
    if (L.Count != 0) return false;
    N->Next = nullptr;
    L.Head = L.Tail = N;
    return true;
}

}  // namespace lists

// The named steps of each kind.
inline slNode* slNewNode(const slList& L, const void* Item) { return lists::newNode<slNode>(L, Item); }
inline dlNode* dlNewNode(const dlList& L, const void* Item) { return lists::newNode<dlNode>(L, Item); }
inline bool slLinkFirst(slList& L, slNode* N) { return lists::linkFirst(L, N); }
inline bool dlLinkFirst(dlList& L, dlNode* N) {
    if (!lists::linkFirst(L, N)) return false;
    N->Prev = nullptr;
    return true;
}

namespace lists {

// The insertion every operation runs: a new node (NewNode), made the whole
// list when the list was empty (LinkFirst), else linked by `link`, given the
// node and the node that was current when the call began; then counted.
// Nothing changes when memory is short.
template <auto NewNode, auto LinkFirst, class List, class Link>
bool insert(List& L, const void* Item, Link link) {
    auto* before = L.Current;
    auto* N = NewNode(L, Item);
    if (N == nullptr) return false;
    if (!LinkFirst(L, N)) link(N, before);
    ++L.Count;
    return true;
}

template <class List>
void init(List& L, std::uint16_t ItemSize) {
    L.ItemSize = ItemSize;
    L.Count = 0;
    L.Head = L.Tail = L.Current = nullptr;
}

template <class List>
bool getCurrent(const List& L, void* Item) {
    if (L.Current == nullptr) return false;
    if (L.ItemSize != 0) std::memcpy(Item, L.Current->Data, L.ItemSize);
    return true;
}

template <class List>
bool getFirst(List& L, void* Item) {
    L.Current = L.Head;
    return getCurrent(L, Item);
}

template <class List>
bool getLast(List& L, void* Item) {
    L.Current = L.Tail;
    return getCurrent(L, Item);
}

// From no current node the step starts at the head; from the tail it leaves
// no current node (and answers false).
template <class List>
bool getNext(List& L, void* Item) {
    if (L.Count != 0) L.Current = L.Current == nullptr ? L.Head : L.Current->Next;
    return getCurrent(L, Item);
}

// Copies out and unlinks the head, whose successor becomes head and current.
// The caller still has to clear a back link of the new head.
// A head or item block the heap does not hold is error 204 at `where`, before
// anything is copied out.
template <class List>
bool pop(List& L, void* Item, pf::CallSite where) {
    if (L.Head != nullptr && !pf::heapHolds(held(L.Head, where)->Data)) pf::runError(204, where);
    if (!getFirst(L, Item)) return false;
    auto* N = L.Head;
    L.Head = N->Next;
    L.Current = L.Head;
    releaseNode(N, where);
    if (--L.Count == 0) L.Tail = nullptr;
    return true;
}

template <class List>
void freeAll(List& L, pf::CallSite where) {
    while (L.Head != nullptr) {
        auto* N = held(L.Head, where);
        L.Head = N->Next;
        releaseNode(N, where);
    }
    init(L, L.ItemSize);
}

// Count x (ItemSize + perNode) in 32-bit arithmetic.
template <class List>
std::int32_t spaceUsed(const List& L, std::uint32_t perNode) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(L.Count) * (L.ItemSize + perNode));
}

}  // namespace lists

}  // namespace textmodes
