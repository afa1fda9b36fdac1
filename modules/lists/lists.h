// The lists module: singly and doubly linked lists whose items are private
// copies, of a size fixed per list, of the caller's data.
//
// A list is a header the caller declares and sets up with slInit or dlInit.
// Every insertion stores a copy of ItemSize bytes of the caller's buffer in a
// heap block of the list's own; every read copies ItemSize bytes back into a
// buffer of the caller's. Each list has a current node: every insertion makes
// the new node current, the reads move it, and it is none after set-up, after
// a release and after a step past either end.
//
// Results: every insertion and read returns true when it stored or copied an
// item. False means there was no memory for a node or an item copy (the list
// is then exactly as before the call, current node included), or no node to
// read (the caller's buffer is then untouched). Nothing stops the program.
//
// Insertion next to a current node that is none, on a list that has nodes
// (after a step past either end): an insertion after it goes at the tail, an
// insertion before it at the head, as if the missing node stood just off the
// end of the list the step left by. An empty list takes the item as its only
// node either way.
//
// Releases: the routines that give nodes back (slPop, slFree, dlPop, dlFree,
// and dlInsertSorted its scratch copy) take the caller's place as a last,
// defaulted argument. A node or item block the heap does not hold (given back
// already through a copy of the header, or a block of the program's own put
// in a node) is the fatal run-time error 204 at the caller's line, raised
// before the block's fields are read.
//
// Space figures count each node as ItemSize + 8 bytes (slList) or ItemSize + 12
// bytes (dlList): the item block plus two or three 4-byte references.
#pragma once

#include <cstdint>

#include <textmodes/platform/runtime/callsite.h>
#include <textmodes/platform/runtime/export.h>

namespace textmodes {

// ---- Records (the fields are open to callers, who may check the links) ----

struct slNode {
    void* Data;    // the node's own block of ItemSize bytes
    slNode* Next;  // none for the last node
};

struct dlNode {
    void* Data;
    dlNode* Next;  // none for the last node
    dlNode* Prev;  // none for the first node
};

struct slList {
    std::uint16_t ItemSize = 0;
    std::int32_t Count = 0;
    slNode* Head = nullptr;
    slNode* Tail = nullptr;
    slNode* Current = nullptr;
};

struct dlList {
    std::uint16_t ItemSize = 0;
    std::int32_t Count = 0;
    dlNode* Head = nullptr;
    dlNode* Tail = nullptr;
    dlNode* Current = nullptr;
};

// True when the item A may stand before the item B. dlInsertSorted passes a
// copy of an item of the list as A and the new item as B.
using dlPrecedesFunc = bool (*)(const void* A, const void* B);

// ---- Singly linked lists (sllist.cpp) ----

// Set-up: empty, with this item size. Nodes the list still held are forgotten, not released.
TEXTMODES_API void slInit(slList& L, std::uint16_t ItemSize);
TEXTMODES_API bool slPush(slList& L, const void* Item);         // before the head
TEXTMODES_API bool slAppend(slList& L, const void* Item);       // after the tail
TEXTMODES_API bool slInsertAfter(slList& L, const void* Item);  // after the current node
TEXTMODES_API bool slGetCurrent(const slList& L, void* Item);
TEXTMODES_API bool slGetFirst(slList& L, void* Item);  // the head becomes current
TEXTMODES_API bool slGetLast(slList& L, void* Item);   // the tail becomes current
// One step forward; past the tail it gives false once, then starts again at the head.
TEXTMODES_API bool slGetNext(slList& L, void* Item);
// Copies out and removes the head; the new head is current.
TEXTMODES_API bool slPop(slList& L, void* Item, pf::CallSite where = pf::CallSite::current());
// Releases every node; empty again, same item size.
TEXTMODES_API void slFree(slList& L, pf::CallSite where = pf::CallSite::current());
TEXTMODES_API std::int32_t slCount(const slList& L);
TEXTMODES_API std::int32_t slSpaceUsed(const slList& L);  // Count x (ItemSize + 8)

// ---- Doubly linked lists (dllist.cpp, dlsorted.cpp) ----

TEXTMODES_API void dlInit(dlList& L, std::uint16_t ItemSize);
TEXTMODES_API bool dlPush(dlList& L, const void* Item);
TEXTMODES_API bool dlAppend(dlList& L, const void* Item);
TEXTMODES_API bool dlInsertAfter(dlList& L, const void* Item);
TEXTMODES_API bool dlInsertBefore(dlList& L, const void* Item);  // before the current node
// At the item's place in the order Precedes defines, searching from the current
// node: after every item that may stand before it, before the first that may not.
TEXTMODES_API bool dlInsertSorted(dlList& L, const void* Item, dlPrecedesFunc Precedes,
                    pf::CallSite where = pf::CallSite::current());
TEXTMODES_API bool dlGetCurrent(const dlList& L, void* Item);
TEXTMODES_API bool dlGetFirst(dlList& L, void* Item);
TEXTMODES_API bool dlGetLast(dlList& L, void* Item);
TEXTMODES_API bool dlGetNext(dlList& L, void* Item);
// One step backward; before the head it gives false once, then starts again at the tail.
TEXTMODES_API bool dlGetPrev(dlList& L, void* Item);
TEXTMODES_API bool dlPop(dlList& L, void* Item, pf::CallSite where = pf::CallSite::current());
TEXTMODES_API void dlFree(dlList& L, pf::CallSite where = pf::CallSite::current());
TEXTMODES_API std::int32_t dlCount(const dlList& L);
TEXTMODES_API std::int32_t dlSpaceUsed(const dlList& L);  // Count x (ItemSize + 12)

// ---- Taking out and replacing the current node (remove.cpp) ----
//
// RemoveCurrent releases the current node and its item block: the node after
// it becomes current (none when it was the tail, as after a step past the
// end), Count falls by one and the space figure with it, and the heap's
// figures are as they were before the node was inserted. A singly linked list
// finds the node before it by walking from the head. ReplaceCurrent copies
// ItemSize bytes of Item over the current node's item; nothing is allocated,
// so no figure changes and the current node stays.
// Both answer false, the list untouched, on an empty list or with no current
// node; RemoveCurrent also when the current node is not one of the list's
// own (a node of another list: both lists stay as they are). A singly linked
// list knows this from its walk; a doubly linked list, which takes the node
// out without a walk, from its ends: a node with no node before it must be its
// head, one with none after it its tail. A current node, item block or neighbour the heap does not hold is the
// fatal run-time error 204 at the caller's line, raised before the block's
// fields are read.
TEXTMODES_API bool slRemoveCurrent(slList& L, pf::CallSite where = pf::CallSite::current());
TEXTMODES_API bool dlRemoveCurrent(dlList& L, pf::CallSite where = pf::CallSite::current());
TEXTMODES_API bool slReplaceCurrent(slList& L, const void* Item, pf::CallSite where = pf::CallSite::current());
TEXTMODES_API bool dlReplaceCurrent(dlList& L, const void* Item, pf::CallSite where = pf::CallSite::current());
}  // namespace textmodes

// The classic names, global as well unless the program defines
// TEXTMODES_NO_GLOBAL_NAMES before its includes (then they are textmodes::).
#ifndef TEXTMODES_NO_GLOBAL_NAMES
using namespace textmodes;
#endif
