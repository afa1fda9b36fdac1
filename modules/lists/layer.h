// The C++ layer over the lists module, for new code (namespace tmx): typed
// lists of trivially copyable items over a dlList (tmx::DList) or an slList
// (tmx::SList).
//
// A typed list owns its header: it is set up with the item's size, released
// (dlFree, slFree) when it goes, and move-only, so two headers never share
// nodes. Items are checked at compile time: trivially copyable (the list keeps
// a copy of their bytes) and within one heap block of 65521 bytes.
//
// Nothing here keeps state or acts on its own: each call is the module's
// routine underneath, with its results (false for no memory or no node to
// read), its current node and its heap figures. The calls that release nodes
// (pop, free, insertSorted) take the caller's place and pass it on, so that a
// fatal error names the caller's line; the destructor and the move assignment,
// which cannot take one, name the line where the list was made (a move hands
// the nodes and that line on).
// - A range-for reads with getFirst and then getNext until one gives false,
//   as the classic loop does: after a whole pass the current node is none;
//   after a break it is the node last read.
// - erase(it) takes the node an iterator stands on out of the list and
//   returns the iterator at the node after it (the end after the tail), so
//   a loop that erases some items and steps over the rest reads each once:
//   `for (auto it = l.begin(); it != l.end();) it = drop(*it) ? l.erase(it) : ++it;`
// - insertSorted takes any callable precedes(a, b) -> bool, a capturing lambda
//   included: it travels with the new item to the module's ordering function,
//   which gets the caller's item as its second argument. An exception from it
//   leaves the list exactly as before the call (its nodes, count and current
//   node) with no block taken, and then goes on to the caller.
#pragma once

#include <cstddef>
#include <cstring>
#include <cstdint>
#include <exception>
#include <iterator>
#include <new>
#include <type_traits>
#include <utility>

#include <textmodes/modules/lists/lists.h>
#include <textmodes/platform/runtime/callsite.h>
#include <textmodes/platform/runtime/heap.h>
#include <textmodes/platform/text/types.h>

namespace tmx {

namespace detail {

// The checks every item type of a typed list passes.
template <class T>
struct ListItem {
    static_assert(std::is_trivially_copyable_v<T>,
                  "a list item must be trivially copyable: the list keeps a copy of its bytes");
    static_assert(sizeof(T) <= pf::kMaxBlock, "a list item must fit in one heap block of 65521 bytes");
    static_assert(alignof(T) <= alignof(std::max_align_t), "a list item must not need more alignment than a heap block has");
    static constexpr std::uint16_t size = static_cast<std::uint16_t>(sizeof(T));
};

// Reads a list forward: First on the way in, Next on every step, until a read gives false.
template <class T, class Header, bool (*First)(Header&, void*), bool (*Next)(Header&, void*)>
class ReadIterator {
public:
    using value_type = T;
    using difference_type = std::ptrdiff_t;

    using Node = std::remove_pointer_t<decltype(Header::Current)>;

    explicit ReadIterator(Header& l) : l_(&l) {
        ok_ = First(*l_, buf_);
        node_ = l_->Current;
    }
    // At the list's current node (the end when there is none), read as getCurrent reads it.
    static ReadIterator atCurrent(Header& l) { return ReadIterator(l, l.Current); }
    const T& operator*() const { return *std::launder(reinterpret_cast<const T*>(buf_)); }
    const T* operator->() const { return &**this; }
    ReadIterator& operator++() {
        ok_ = Next(*l_, buf_);
        node_ = l_->Current;
        return *this;
    }
    friend bool operator==(const ReadIterator& i, std::default_sentinel_t) { return !i.ok_; }
    // The node the iterator stands on (none at the end), for erase.
    Node* node() const { return ok_ ? node_ : nullptr; }

private:
    ReadIterator(Header& l, Node* n) : l_(&l), ok_(n != nullptr), node_(n) {
        if (ok_ && sizeof(T) != 0) std::memcpy(buf_, n->Data, sizeof(T));
    }

    Header* l_;
    bool ok_;
    Node* node_;
    alignas(T) unsigned char buf_[sizeof(T)];  // the read buffer: a copy of the item
};

// erase for both kinds: the iterator's node taken out by Remove, the
// iterator at the node after it returned.
template <class Iterator, class Header, bool (*Remove)(Header&, pf::CallSite)>
Iterator eraseAt(Header& l, const Iterator& at, pf::CallSite where) {
    if (at.node() == nullptr) return at;   // the end: nothing to take out
    l.Current = at.node();
    Remove(l, where);
    return Iterator::atCurrent(l);
}

// Takes the current node out of the list and releases it; the current node is
// then none. For an insertion to be undone: every insertion makes its new node
// current.
inline void dropCurrent(textmodes::dlList& l, pf::CallSite where) {
    textmodes::dlNode* n = l.Current;
    (n->Prev != nullptr ? n->Prev->Next : l.Head) = n->Next;
    (n->Next != nullptr ? n->Next->Prev : l.Tail) = n->Prev;
    --l.Count;
    l.Current = nullptr;
    pf::heapFree(n->Data, where);
    pf::heapFree(n, where);
}

}  // namespace detail

// A doubly linked list of T items.
template <class T>
class DList {
    using Item = detail::ListItem<T>;
    static_assert(sizeof(Item) != 0);  // runs the item checks with the class

public:
    DList(pf::CallSite made = pf::CallSite::current()) : made_(made) { dlInit(l_, Item::size); }
    DList(DList&& o) noexcept : l_(o.l_), made_(o.made_) { dlInit(o.l_, Item::size); }
    DList& operator=(DList&& o) noexcept {
        if (this != &o) {
            dlFree(l_, made_);
            l_ = o.l_;
            made_ = o.made_;
            dlInit(o.l_, Item::size);
        }
        return *this;
    }
    DList(const DList&) = delete;
    DList& operator=(const DList&) = delete;
    ~DList() { dlFree(l_, made_); }

    bool push(const T& item) { return dlPush(l_, &item); }
    bool append(const T& item) { return dlAppend(l_, &item); }
    bool insertAfter(const T& item) { return dlInsertAfter(l_, &item); }
    bool insertBefore(const T& item) { return dlInsertBefore(l_, &item); }
    // dlInsertSorted with precedes(a, b): true when a may stand before b.
    template <class Precedes>
    bool insertSorted(const T& item, Precedes&& precedes, pf::CallSite where = pf::CallSite::current()) {
        using Fn = std::remove_reference_t<Precedes>;
        static_assert(std::is_invocable_r_v<bool, Fn&, const T&, const T&>,
                      "insertSorted needs a callable precedes(const T&, const T&) -> bool");
        // The module copies sizeof(T) bytes from the front of the carrier and
        // hands the carrier itself to the ordering function as its B.
        struct Failure {
#if defined(__cpp_exceptions)
            std::exception_ptr thrown;  // what precedes threw; from then on it is not called again
#endif
        };
        struct Carrier {
            T item;
            Fn* precedes;
            Failure* failure;
        };
        Failure failure;
        Carrier c{item, &precedes, &failure};
        [[maybe_unused]] textmodes::dlNode* const start = l_.Current;
        const bool stored = dlInsertSorted(l_, &c, [](const void* A, const void* B) -> bool {
            const Carrier* carrier = static_cast<const Carrier*>(B);
#if defined(__cpp_exceptions)
            Failure& failed = *carrier->failure;
            if (failed.thrown) return true;  // any answer ends the search: it is undone below
            try {
                return (*carrier->precedes)(*static_cast<const T*>(A), carrier->item);
            } catch (...) {
                failed.thrown = std::current_exception();
                return true;
            }
#else
            return (*carrier->precedes)(*static_cast<const T*>(A), carrier->item);
#endif
        }, where);
#if defined(__cpp_exceptions)
        if (failure.thrown) {
            // The module finished the insertion and gave its scratch copy
            // back; the new node goes again and the current node comes back.
            if (stored) detail::dropCurrent(l_, where);
            l_.Current = start;
            std::rethrow_exception(failure.thrown);
        }
#endif
        return stored;
    }
    bool getCurrent(T& item) const { return dlGetCurrent(l_, &item); }
    bool getFirst(T& item) { return textmodes::dlGetFirst(l_, &item); }
    bool getLast(T& item) { return dlGetLast(l_, &item); }
    bool getNext(T& item) { return textmodes::dlGetNext(l_, &item); }
    bool getPrev(T& item) { return dlGetPrev(l_, &item); }
    bool pop(T& item, pf::CallSite where = pf::CallSite::current()) { return dlPop(l_, &item, where); }
    // dlRemoveCurrent and dlReplaceCurrent (lists.h).
    bool removeCurrent(pf::CallSite where = pf::CallSite::current()) { return textmodes::dlRemoveCurrent(l_, where); }
    bool replaceCurrent(const T& item, pf::CallSite where = pf::CallSite::current()) {
        return dlReplaceCurrent(l_, &item, where);
    }
    void free(pf::CallSite where = pf::CallSite::current()) { dlFree(l_, where); }
    std::int32_t count() const { return dlCount(l_); }
    std::int32_t spaceUsed() const { return dlSpaceUsed(l_); }

    using iterator = detail::ReadIterator<T, textmodes::dlList, &textmodes::dlGetFirst, &textmodes::dlGetNext>;
    iterator begin() { return iterator(l_); }
    std::default_sentinel_t end() { return {}; }
    // Takes the iterator's node out (dlRemoveCurrent) and returns the iterator
    // at the node after it, which is now current; at the end it does nothing.
    iterator erase(const iterator& at, pf::CallSite where = pf::CallSite::current()) {
        return detail::eraseAt<iterator, textmodes::dlList, &textmodes::dlRemoveCurrent>(l_, at, where);
    }

    // The classic header, for the classic routines and the open links.
    textmodes::dlList& header() { return l_; }
    const textmodes::dlList& header() const { return l_; }

private:
    textmodes::dlList l_;
    pf::CallSite made_;  // named by a release the destructor or the move assignment cannot carry out
};

// A singly linked list of T items.
template <class T>
class SList {
    using Item = detail::ListItem<T>;
    static_assert(sizeof(Item) != 0);  // runs the item checks with the class

public:
    SList(pf::CallSite made = pf::CallSite::current()) : made_(made) { slInit(l_, Item::size); }
    SList(SList&& o) noexcept : l_(o.l_), made_(o.made_) { slInit(o.l_, Item::size); }
    SList& operator=(SList&& o) noexcept {
        if (this != &o) {
            slFree(l_, made_);
            l_ = o.l_;
            made_ = o.made_;
            slInit(o.l_, Item::size);
        }
        return *this;
    }
    SList(const SList&) = delete;
    SList& operator=(const SList&) = delete;
    ~SList() { slFree(l_, made_); }

    bool push(const T& item) { return slPush(l_, &item); }
    bool append(const T& item) { return slAppend(l_, &item); }
    bool insertAfter(const T& item) { return slInsertAfter(l_, &item); }
    bool getCurrent(T& item) const { return slGetCurrent(l_, &item); }
    bool getFirst(T& item) { return textmodes::slGetFirst(l_, &item); }
    bool getLast(T& item) { return slGetLast(l_, &item); }
    bool getNext(T& item) { return textmodes::slGetNext(l_, &item); }
    bool pop(T& item, pf::CallSite where = pf::CallSite::current()) { return slPop(l_, &item, where); }
    bool removeCurrent(pf::CallSite where = pf::CallSite::current()) { return textmodes::slRemoveCurrent(l_, where); }
    bool replaceCurrent(const T& item, pf::CallSite where = pf::CallSite::current()) {
        return slReplaceCurrent(l_, &item, where);
    }
    void free(pf::CallSite where = pf::CallSite::current()) { slFree(l_, where); }
    std::int32_t count() const { return slCount(l_); }
    std::int32_t spaceUsed() const { return slSpaceUsed(l_); }

    using iterator = detail::ReadIterator<T, textmodes::slList, &textmodes::slGetFirst, &textmodes::slGetNext>;
    iterator begin() { return iterator(l_); }
    std::default_sentinel_t end() { return {}; }
    // As DList::erase; the node before it is found from the head.
    iterator erase(const iterator& at, pf::CallSite where = pf::CallSite::current()) {
        return detail::eraseAt<iterator, textmodes::slList, &textmodes::slRemoveCurrent>(l_, at, where);
    }

    textmodes::slList& header() { return l_; }
    const textmodes::slList& header() const { return l_; }

private:
    textmodes::slList l_;
    pf::CallSite made_;
};

}  // namespace tmx
