// Ordered insertion into a doubly linked list, searching from the current node.
#include <textmodes/modules/lists/lists.h>

#include <cstring>

#include <textmodes/platform/runtime/heap.h>

namespace textmodes {

namespace {

enum class Place { AtTail, AtHead, BeforeCurrent, AfterCurrent };

// A copy of a node's item into the scratch buffer; the common sizes as one move.
void copyItem(void* S, const dlNode* N, std::uint16_t size) {
    switch (size) {
        case 0: return;
        case 4: std::memcpy(S, N->Data, 4); return;
        case 8: std::memcpy(S, N->Data, 8); return;
        default: std::memcpy(S, N->Data, size);
    }
}

// Walks from the current node (from the ends when there is none) to the place
// of Item, reading the items it passes into the scratch buffer S, and leaves
// the node to insert next to as the current one. Precedes is called once per
// item read.
Place findPlace(dlList& L, const void* Item, dlPrecedesFunc Precedes, void* S) {
    const std::uint16_t size = L.ItemSize;
    auto precedes = [&](const dlNode* N) {
        copyItem(S, N, size);
        return Precedes(S, Item);
    };
    dlNode* at = L.Current;
    bool before;
    if (at != nullptr) {
        before = precedes(at);
    } else {
        if (precedes(L.Tail)) {
            L.Current = L.Tail;
            return Place::AtTail;
        }
        if (!precedes(L.Head)) {
            L.Current = L.Head;
            return Place::AtHead;
        }
        at = L.Head;
        before = true;  // the head may stand before it: search on from there
    }
    if (before) {
        // Forward to the first item that may not stand before the new one;
        // past the tail, the answer for the tail's item stands.
        for (at = at->Next; at != nullptr; at = at->Next)
            if (!precedes(at)) {
                L.Current = at;
                return Place::BeforeCurrent;
            }
        L.Current = nullptr;
        return Place::AtTail;
    }
    // Backward to the nearest item that may stand before it; past the head,
    // the answer for the head's item stands.
    for (at = at->Prev; at != nullptr; at = at->Prev)
        if (precedes(at)) {
            L.Current = at;
            return Place::AfterCurrent;
        }
    L.Current = nullptr;
    return Place::AtHead;
}

}  // namespace

// On failure (no scratch buffer, or no memory for the node) the current node is
// put back where it was, so that false leaves the list exactly as it was.
bool dlInsertSorted(dlList& L, const void* Item, dlPrecedesFunc Precedes, pf::CallSite where) {
    if (L.Count == 0) return dlInsertAfter(L, Item);
    void* S = pf::heapAlloc(L.ItemSize);
    if (S == nullptr) return false;
    dlNode* const start = L.Current;
    bool stored = false;
    switch (findPlace(L, Item, Precedes, S)) {
        case Place::AtTail: stored = dlAppend(L, Item); break;
        case Place::AtHead: stored = dlPush(L, Item); break;
        case Place::BeforeCurrent: stored = dlInsertBefore(L, Item); break;
        case Place::AfterCurrent: stored = dlInsertAfter(L, Item); break;
    }
    if (!stored) L.Current = start;
    pf::heapFree(S, where);  // error 204 at `where` if Precedes gave its A back
    return stored;
}

}  // namespace textmodes
