// The C++ layer over the Quillet module, for new code (namespace tmx).
//
// Two types tell a caller's record from a ring temporary:
// - tmx::LongStr owns a record: made by lsInit (with a capacity, or from a
//   std::string_view), released by lsDispose in its destructor, move-only;
// - tmx::Temp is the handle of a ring temporary, which the ring releases
//   RingSize temporaries later; it can be read and passed on, and kept by
//   copying it into an owner (tmx::keep), but releasing it does not compile.
// Both convert to LongString, so they go wherever a classic routine asks for
// one, and to std::string_view. The function forms below return a Temp.
//
// Nothing here keeps state or acts on its own: each call is the module's
// routine underneath, with the same results, heap figures, ring and fatal
// errors. Routines that can raise a fatal error take the caller's place and
// pass it on, so the report names the caller's line, not this header's.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include <textmodes/modules/longstring/longstring.h>
#include <textmodes/platform/runtime/callsite.h>
#include <textmodes/platform/text/utf8.h>

namespace tmx {

namespace detail {

// Calls a routine with the caller's place added where the routine takes one.
template <class Routine, class... Args>
decltype(auto) withCaller(pf::CallSite where, Routine routine, Args&&... args) {
    if constexpr (std::is_invocable_v<Routine, Args..., pf::CallSite>)
        return routine(std::forward<Args>(args)..., where);
    else
        return routine(std::forward<Args>(args)...);
}

inline std::string_view viewOf(textmodes::LongString h) { return h == nullptr ? std::string_view() : h->view(); }

}  // namespace detail

// A classic routine as a callable for detail::withCaller, and the caller's
// place as a defaulted last parameter (undefined again at the end).
#define TMX_ROUTINE(name) \
    [](auto&&... a) -> decltype(::textmodes::name(std::forward<decltype(a)>(a)...)) { return ::textmodes::name(std::forward<decltype(a)>(a)...); }
#define TMX_TEMP(name, ...) Temp(detail::withCaller(where, TMX_ROUTINE(name), __VA_ARGS__))
#define TMX_HERE pf::CallSite where = pf::CallSite::current()

// The handle of a ring temporary. Copying it copies the handle, never the text.
class Temp {
public:
    constexpr Temp() = default;  // null
    constexpr explicit Temp(textmodes::LongString h) : h_(h) {}

    operator textmodes::LongString() const { return h_; }
    operator std::string_view() const { return view(); }
    textmodes::LongString get() const { return h_; }
    std::string_view view() const { return detail::viewOf(h_); }  // empty for null

private:
    textmodes::LongString h_ = nullptr;
};

// A record of the caller's own, released when the owner goes.
//
// An owner can be null: made by default, moved from, released by reset() or
// release(), or refused (a capacity above 65517). A null owner is safe to ask:
// get() is null, view() empty, capacity() and length() 0, and it converts to
// the null LongString (for the classic routines, which say what null does).
//
// The release in the destructor and in the move assignment cannot take the
// caller's place; a release the heap refuses there (the record given back
// already through a copy of its handle) is the fatal run-time error 204 at
// the line where the record's owner was made: the constructor, adopt or keep
// that first took it (a move hands the record and its line on).
class LongStr {
public:
    LongStr(pf::CallSite made = pf::CallSite::current()) : made_(made) {}  // null
    // lsInit with this capacity; above 65517 it refuses and the owner stays null.
    explicit LongStr(std::uint16_t capacity, pf::CallSite where = pf::CallSite::current()) : made_(where) {
        textmodes::lsInit(h_, capacity, where);
    }
    // A record holding text: capacity and length the text's length, cut at 65517.
    explicit LongStr(std::string_view text, pf::CallSite where = pf::CallSite::current())
        : LongStr(static_cast<std::uint16_t>(text.size() < textmodes::lsMaxLength ? text.size() : textmodes::lsMaxLength), where) {
        if (h_ == nullptr) return;
        if (h_->capacity != 0) std::memcpy(h_->chars(), text.data(), h_->capacity);
        h_->length = h_->capacity;
    }
    // Takes over a record made by lsInit; the handle variable becomes null.
    static LongStr adopt(textmodes::LongString& h, pf::CallSite made = pf::CallSite::current()) {
        LongStr s(made);
        s.h_ = std::exchange(h, nullptr);
        return s;
    }

    // A move hands the record over with the line where its owner was made.
    LongStr(LongStr&& o) noexcept : h_(std::exchange(o.h_, nullptr)), made_(o.made_) {}
    LongStr& operator=(LongStr&& o) noexcept {
        if (this != &o) {
            ::textmodes::lsDispose(h_, made_);
            h_ = std::exchange(o.h_, nullptr);
            made_ = o.made_;
        }
        return *this;
    }
    LongStr(const LongStr&) = delete;
    LongStr& operator=(const LongStr&) = delete;
    ~LongStr() { ::textmodes::lsDispose(h_, made_); }

    operator textmodes::LongString() const { return h_; }
    operator std::string_view() const { return view(); }
    textmodes::LongString get() const { return h_; }
    std::string_view view() const { return detail::viewOf(h_); }  // empty for null
    std::uint16_t capacity() const { return h_ == nullptr ? 0 : h_->capacity; }
    std::uint16_t length() const { return h_ == nullptr ? 0 : h_->length; }

    // Releases the record now; the owner is null.
    void reset(TMX_HERE) { detail::withCaller(where, TMX_ROUTINE(lsDispose), h_); }
    // Gives the record up to the caller, who releases it with lsDispose.
    [[nodiscard]] textmodes::LongString release() { return std::exchange(h_, nullptr); }

private:
    textmodes::LongString h_ = nullptr;
    pf::CallSite made_;  // named by a release the destructor or the move assignment cannot carry out
};

// A ring temporary belongs to the ring, and an owner releases its own record.
void lsDispose(const Temp&) = delete;
void lsDispose(const LongStr&) = delete;

// A copy of a record (a temporary, usually) in a record of the caller's: the
// same capacity and text. Null gives a null owner.
inline LongStr keep(textmodes::LongString t, pf::CallSite where = pf::CallSite::current()) {
    if (t == nullptr) return LongStr(where);
    LongStr r(t->capacity, where);
    lsTransfer(t, r);
    return r;
}

// UTF-8 text in a record of the caller's (lsUtf82LongString): its capacity
// and length the text's number of characters, cut at 65517.
inline LongStr fromUtf8(std::string_view utf8, std::size_t* replaced = nullptr, TMX_HERE) {
    LongStr r(static_cast<std::uint16_t>(std::min<std::size_t>(pf::utf8Length(utf8), textmodes::lsMaxLength)), where);
    textmodes::lsUtf82LongString(utf8, r, replaced);
    return r;
}
// A record's text in UTF-8 (lsLongString2Utf8); empty for null.
inline std::string toUtf8(textmodes::LongString a) { return lsLongString2Utf8(a); }

// ---- The function forms, each returning the classic form's temporary ----
// Named as the classic routines without the `ls` prefix.


inline Temp str2LongStringF(const textmodes::ShortString& S, TMX_HERE) { return TMX_TEMP(lsStr2LongStringF, S); }
inline Temp copyF(textmodes::LongString A, std::uint16_t Start, std::uint16_t Count, TMX_HERE) {
    return TMX_TEMP(lsCopyF, A, Start, Count);
}
inline Temp deleteF(textmodes::LongString A, std::uint16_t Start, std::uint16_t Count, TMX_HERE) {
    return TMX_TEMP(lsDeleteF, A, Start, Count);
}
inline Temp concatF(textmodes::LongString A, textmodes::LongString B, TMX_HERE) { return TMX_TEMP(lsConcatF, A, B); }
inline Temp concatStrF(textmodes::LongString A, const textmodes::ShortString& S, TMX_HERE) { return TMX_TEMP(lsConcatStrF, A, S); }
inline Temp insertF(textmodes::LongString A, textmodes::LongString B, std::uint16_t Pos, TMX_HERE) { return TMX_TEMP(lsInsertF, A, B, Pos); }
inline Temp insertStrF(textmodes::LongString A, const textmodes::ShortString& S, std::uint16_t Pos, TMX_HERE) {
    return TMX_TEMP(lsInsertStrF, A, S, Pos);
}
inline Temp repAllF(textmodes::LongString A, textmodes::LongString P, textmodes::LongString N, TMX_HERE) { return TMX_TEMP(lsRepAllF, A, P, N); }
inline Temp repAllStrF(textmodes::LongString A, const textmodes::ShortString& S1, const textmodes::ShortString& S2, TMX_HERE) {
    return TMX_TEMP(lsRepAllStrF, A, S1, S2);
}
inline Temp repAllUCF(textmodes::LongString A, textmodes::LongString P, textmodes::LongString N, TMX_HERE) { return TMX_TEMP(lsRepAllUCF, A, P, N); }
inline Temp repAllStrUCF(textmodes::LongString A, const textmodes::ShortString& S1, const textmodes::ShortString& S2, TMX_HERE) {
    return TMX_TEMP(lsRepAllStrUCF, A, S1, S2);
}
inline Temp delAllF(textmodes::LongString A, textmodes::LongString P, TMX_HERE) { return TMX_TEMP(lsDelAllF, A, P); }
inline Temp delAllStrF(textmodes::LongString A, const textmodes::ShortString& S, TMX_HERE) { return TMX_TEMP(lsDelAllStrF, A, S); }
inline Temp charStrF(char Ch, std::uint16_t Len, TMX_HERE) { return TMX_TEMP(lsCharStrF, Ch, Len); }
inline Temp leftPadChF(textmodes::LongString A, char Ch, std::uint16_t Len, TMX_HERE) {
    return TMX_TEMP(lsLeftPadChF, A, Ch, Len);
}
inline Temp leftPadF(textmodes::LongString A, std::uint16_t Len, TMX_HERE) { return TMX_TEMP(lsLeftPadF, A, Len); }
inline Temp centerChF(textmodes::LongString A, char Ch, std::uint16_t Len, TMX_HERE) { return TMX_TEMP(lsCenterChF, A, Ch, Len); }
inline Temp centerF(textmodes::LongString A, std::uint16_t Len, TMX_HERE) { return TMX_TEMP(lsCenterF, A, Len); }
inline Temp trimLeadF(textmodes::LongString A, TMX_HERE) { return TMX_TEMP(lsTrimLeadF, A); }
inline Temp trimTrailF(textmodes::LongString A, TMX_HERE) { return TMX_TEMP(lsTrimTrailF, A); }
inline Temp trimF(textmodes::LongString A, TMX_HERE) { return TMX_TEMP(lsTrimF, A); }
inline Temp trimLeadSetF(textmodes::LongString A, const textmodes::CharSet& CS, TMX_HERE) { return TMX_TEMP(lsTrimLeadSetF, A, CS); }
inline Temp trimTrailSetF(textmodes::LongString A, const textmodes::CharSet& CS, TMX_HERE) { return TMX_TEMP(lsTrimTrailSetF, A, CS); }
inline Temp trimSetF(textmodes::LongString A, const textmodes::CharSet& CS, TMX_HERE) { return TMX_TEMP(lsTrimSetF, A, CS); }
inline Temp upcaseF(textmodes::LongString A, TMX_HERE) { return TMX_TEMP(lsUpcaseF, A); }
inline Temp locaseF(textmodes::LongString A, TMX_HERE) { return TMX_TEMP(lsLocaseF, A); }

#undef TMX_HERE
#undef TMX_TEMP
#undef TMX_ROUTINE

}  // namespace tmx
