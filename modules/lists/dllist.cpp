// Doubly linked lists: the singly linked operations with back links kept,
// insertion before the current node, and the backward step.
#include <textmodes/modules/lists/lists.h>
#include "private/nodes.h"

namespace textmodes {

namespace {

void linkBeforeHead(dlList& L, dlNode* N) {
    N->Next = L.Head;
    L.Head->Prev = N;
    L.Head = N;
    N->Prev = nullptr;
}

void linkAfterTail(dlList& L, dlNode* N) {
    L.Tail->Next = N;
    N->Prev = L.Tail;
    L.Tail = N;
    N->Next = nullptr;
}

template <class Link>
bool insert(dlList& L, const void* Item, Link link) {
    return lists::insert<dlNewNode, dlLinkFirst>(L, Item, link);
}

}  // namespace

void dlInit(dlList& L, std::uint16_t ItemSize) { lists::init(L, ItemSize); }

bool dlPush(dlList& L, const void* Item) {
    return insert(L, Item, [&](dlNode* N, dlNode*) { linkBeforeHead(L, N); });
}

bool dlAppend(dlList& L, const void* Item) {
    return insert(L, Item, [&](dlNode* N, dlNode*) { linkAfterTail(L, N); });
}

// With no current node the item goes at the tail (see lists.h).
bool dlInsertAfter(dlList& L, const void* Item) {
    return insert(L, Item, [&](dlNode* N, dlNode* C) {
        if (C == nullptr) return linkAfterTail(L, N);
        N->Next = C->Next;
        C->Next = N;
        N->Prev = C;
        if (N->Next != nullptr) N->Next->Prev = N;
        else L.Tail = N;
    });
}

// With no current node the item goes at the head (see lists.h).
bool dlInsertBefore(dlList& L, const void* Item) {
    return insert(L, Item, [&](dlNode* N, dlNode* C) {
        if (C == nullptr) return linkBeforeHead(L, N);
        N->Prev = C->Prev;
        C->Prev = N;
        N->Next = C;
        if (N->Prev != nullptr) N->Prev->Next = N;
        else L.Head = N;
    });
}

bool dlGetCurrent(const dlList& L, void* Item) { return lists::getCurrent(L, Item); }
bool dlGetFirst(dlList& L, void* Item) { return lists::getFirst(L, Item); }
bool dlGetLast(dlList& L, void* Item) { return lists::getLast(L, Item); }
bool dlGetNext(dlList& L, void* Item) { return lists::getNext(L, Item); }

// From no current node the step starts at the tail; from the head it leaves
// no current node (and answers false).
bool dlGetPrev(dlList& L, void* Item) {
    if (L.Count != 0) L.Current = L.Current == nullptr ? L.Tail : L.Current->Prev;
    return lists::getCurrent(L, Item);
}

bool dlPop(dlList& L, void* Item, pf::CallSite where) {
    if (!lists::pop(L, Item, where)) return false;
    if (L.Head != nullptr) L.Head->Prev = nullptr;
    return true;
}

void dlFree(dlList& L, pf::CallSite where) { lists::freeAll(L, where); }
std::int32_t dlCount(const dlList& L) { return L.Count; }
std::int32_t dlSpaceUsed(const dlList& L) { return lists::spaceUsed(L, 12); }

}  // namespace textmodes
