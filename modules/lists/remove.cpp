// Taking the current node out of a list, and putting a new item in its place.
#include <textmodes/modules/lists/lists.h>
#include "private/nodes.h"

namespace textmodes {

namespace {

// The current node, its item block and the nodes linked to it are checked
// before anything is read or changed: one the heap does not hold is error
// 204 at `where`. Null when there is no current node.
template <class Node>
Node* checkedCurrent(Node* N, pf::CallSite where) {
    if (N == nullptr) return nullptr;
    if (!pf::heapHolds(lists::held(N, where)->Data)) pf::runError(204, where);
    return N;
}

// Whether N is a node of the singly linked list L, and the node before it
// (none for the head), found from the head; every node passed is checked as
// it is read.
bool findBefore(const slList& L, const slNode* N, slNode*& before, pf::CallSite where) {
    before = nullptr;
    for (slNode* p = L.Head; p != nullptr; p = lists::held(p, where)->Next) {
        if (p == N) return true;
        before = p;
    }
    return false;
}

}  // namespace

bool slRemoveCurrent(slList& L, pf::CallSite where) {
    slNode* N = checkedCurrent(L.Current, where);
    if (N == nullptr) return false;
    slNode* before = nullptr;
    if (!findBefore(L, N, before, where)) return false;   // not a node of this list: nothing to take out
    if (before != nullptr) before->Next = N->Next;
    else L.Head = N->Next;
    if (L.Tail == N) L.Tail = before;
    L.Current = N->Next;
    lists::releaseNode(N, where);
    --L.Count;
    return true;
}

bool dlRemoveCurrent(dlList& L, pf::CallSite where) {
    dlNode* N = checkedCurrent(L.Current, where);
    if (N == nullptr) return false;
    if (N->Prev != nullptr) lists::held(N->Prev, where);
    if (N->Next != nullptr) lists::held(N->Next, where);
    // A node that is not where this list's ends say (the head or tail of
    // another list) is not this list's: nothing to take out.
    if ((N->Prev == nullptr) != (L.Head == N) || (N->Next == nullptr) != (L.Tail == N)) return false;
    if (N->Prev != nullptr) N->Prev->Next = N->Next;
    else L.Head = N->Next;
    if (N->Next != nullptr) N->Next->Prev = N->Prev;
    else L.Tail = N->Prev;
    L.Current = N->Next;
    lists::releaseNode(N, where);
    --L.Count;
    return true;
}

namespace {

template <class List>
bool replaceCurrent(List& L, const void* Item, pf::CallSite where) {
    auto* N = checkedCurrent(L.Current, where);
    if (N == nullptr) return false;
    if (L.ItemSize != 0) std::memcpy(N->Data, Item, L.ItemSize);
    return true;
}

}  // namespace

bool slReplaceCurrent(slList& L, const void* Item, pf::CallSite where) { return replaceCurrent(L, Item, where); }
bool dlReplaceCurrent(dlList& L, const void* Item, pf::CallSite where) { return replaceCurrent(L, Item, where); }

}  // namespace textmodes
