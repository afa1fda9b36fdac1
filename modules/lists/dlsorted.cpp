// Ordered insertion into a doubly linked list, searching from the current node.
#include <textmodes/modules/lists/lists.h>
#include <textmodes/platform/runtime/heap.h>

namespace textmodes {

namespace {

enum class Place { AtTail, AtHead, BeforeCurrent, AfterCurrent };

// Walks from the current node (from the ends when there is none) to the place
// of Item, reading the items it passes into the scratch buffer S, and leaves
// the node to insert next to as the current one. Precedes is called once per
// item read.
Place findPlace(dlList& L, const void* Item, dlPrecedesFunc Precedes, void* S) {
    bool precedes;
    if (dlGetCurrent(L, S)) {
        precedes = Precedes(S, Item);
    } else {
        dlGetLast(L, S);
        if (Precedes(S, Item)) return Place::AtTail;
        dlGetFirst(L, S);
        if (!Precedes(S, Item)) return Place::AtHead;
        precedes = true;  // the head may stand before it: search on from there
    }
    if (precedes) {
        // Forward to the first item that may not stand before the new one;
        // past the tail, precedes keeps the answer for the tail's item.
        while (dlGetNext(L, S) && (precedes = Precedes(S, Item))) {}
        return precedes ? Place::AtTail : Place::BeforeCurrent;
    }
    // Backward to the nearest item that may stand before it; past the head,
    // precedes keeps the answer for the head's item.
    while (dlGetPrev(L, S) && !(precedes = Precedes(S, Item))) {}
    return precedes ? Place::AfterCurrent : Place::AtHead;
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
