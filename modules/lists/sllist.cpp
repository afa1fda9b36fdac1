// Singly linked lists: insertion at either end and after the current node,
// reads forward, popping the head, releasing everything.
#include <textmodes/modules/lists/lists.h>
#include "private/nodes.h"

namespace textmodes {

namespace {

void linkBeforeHead(slList& L, slNode* N) {
    N->Next = L.Head;
    L.Head = N;
}

void linkAfterTail(slList& L, slNode* N) {
    L.Tail->Next = N;
    L.Tail = N;
    N->Next = nullptr;
}

template <class Link>
bool insert(slList& L, const void* Item, Link link) {
    return lists::insert<slNewNode, slLinkFirst>(L, Item, link);
}

}  // namespace

void slInit(slList& L, std::uint16_t ItemSize) { lists::init(L, ItemSize); }

bool slPush(slList& L, const void* Item) {
    return insert(L, Item, [&](slNode* N, slNode*) { linkBeforeHead(L, N); });
}

bool slAppend(slList& L, const void* Item) {
    return insert(L, Item, [&](slNode* N, slNode*) { linkAfterTail(L, N); });
}

// With no current node the item goes at the tail (see lists.h).
bool slInsertAfter(slList& L, const void* Item) {
    return insert(L, Item, [&](slNode* N, slNode* C) {
        if (C == nullptr) return linkAfterTail(L, N);
        N->Next = C->Next;
        C->Next = N;
        if (N->Next == nullptr) L.Tail = N;
    });
}

bool slGetCurrent(const slList& L, void* Item) { return lists::getCurrent(L, Item); }
bool slGetFirst(slList& L, void* Item) { return lists::getFirst(L, Item); }
bool slGetLast(slList& L, void* Item) { return lists::getLast(L, Item); }
bool slGetNext(slList& L, void* Item) { return lists::getNext(L, Item); }
bool slPop(slList& L, void* Item, pf::CallSite where) { return lists::pop(L, Item, where); }
void slFree(slList& L, pf::CallSite where) { lists::freeAll(L, where); }
std::int32_t slCount(const slList& L) { return L.Count; }
std::int32_t slSpaceUsed(const slList& L) { return lists::spaceUsed(L, 8); }

}  // namespace textmodes
