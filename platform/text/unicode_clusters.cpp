// Grapheme cluster boundaries by the extended grapheme cluster rules, and the
// word starts that Ctrl-Left and Ctrl-Right move to.
#include <textmodes/platform/text/unicode.h>

#include "private/unicode_tables.h"

namespace tmx {
namespace internal {

GraphemeProperty graphemeProperty(char32_t cp) {
    if (cp >= 0x20 && cp < 0x7F) return GraphemeProperty::Other;
    return lookup(graphemeRanges, cp, GraphemeProperty::Other, &GraphemeRange::property);
}

WordClass wordClass(char32_t cp) {
    if (cp < 0x80) {
        const bool alnum = (cp >= '0' && cp <= '9') || (cp >= 'A' && cp <= 'Z') || (cp >= 'a' && cp <= 'z');
        return alnum ? WordClass::Letter : WordClass::None;
    }
    return lookup(wordRanges, cp, WordClass::None, &WordRange::word);
}

}  // namespace internal

namespace {

using G = internal::GraphemeProperty;

// One code point of a text for the cluster rules: its bytes and property. A
// broken piece stands alone, as a control character does.
struct Unit {
    std::size_t length;
    G property;
};

Unit unitAt(std::string_view utf8, std::size_t at) {
    const Decoded d = decodeUtf8(utf8.substr(at));
    return {d.length, d.valid ? internal::graphemeProperty(d.cp) : G::Control};
}

// What the rules need to know of the text before a possible boundary.
class Breaker {
public:
    explicit Breaker(G first) { take(first); }

    // Whether a cluster boundary comes before a code point of property
    // `next`; the code point then joins what is behind.
    bool breaksBefore(G next) {
        const bool cut = decide(next);
        take(next);
        return cut;
    }

private:
    bool decide(G next) const {
        if (prev_ == G::CR && next == G::LF) return false;
        if (prev_ == G::Control || prev_ == G::CR || prev_ == G::LF) return true;
        if (next == G::Control || next == G::CR || next == G::LF) return true;
        if (prev_ == G::L && (next == G::L || next == G::V || next == G::LV || next == G::LVT)) return false;
        if ((prev_ == G::LV || prev_ == G::V) && (next == G::V || next == G::T)) return false;
        if ((prev_ == G::LVT || prev_ == G::T) && next == G::T) return false;
        if (next == G::Extend || next == G::ZWJ || next == G::SpacingMark) return false;
        if (prev_ == G::Prepend) return false;
        if (zwjAfterPictograph_ && next == G::ExtendedPictographic) return false;   // emoji ZWJ sequences
        if (prev_ == G::RegionalIndicator && next == G::RegionalIndicator && regionalRun_ % 2 == 1) return false;
        return true;
    }

    void take(G next) {
        zwjAfterPictograph_ = next == G::ZWJ && pictograph_;
        pictograph_ = next == G::ExtendedPictographic || (next == G::Extend && pictograph_);
        regionalRun_ = next == G::RegionalIndicator ? regionalRun_ + 1 : 0;
        prev_ = next;
    }

    G prev_ = G::Other;
    bool pictograph_ = false;           // a pictograph, then Extend only
    bool zwjAfterPictograph_ = false;   // that, then a ZWJ
    std::size_t regionalRun_ = 0;       // regional indicators in a row, up to here
};

std::size_t clampedTo(std::string_view utf8, std::size_t at) { return at < utf8.size() ? at : utf8.size(); }

// Whether the rules need nothing from before the code point at `at` (a piece
// start) for the boundaries after it: what they know after a code point is
// that code point's own, but after an Extend (a pictograph before it?), a
// ZWJ (the same) and a regional indicator (how many in a row?).
bool anchorsAt(std::string_view utf8, std::size_t at) {
    const G p = unitAt(utf8, at).property;
    return p != G::Extend && p != G::ZWJ && p != G::RegionalIndicator;
}

bool continuationByte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

}  // namespace

std::size_t nextCluster(std::string_view utf8, std::size_t at) {
    at = clampedTo(utf8, at);
    if (at == utf8.size()) return at;
    Unit u = unitAt(utf8, at);
    Breaker rules(u.property);
    for (at += u.length; at < utf8.size(); at += u.length) {
        u = unitAt(utf8, at);
        if (rules.breaksBefore(u.property)) break;
    }
    return at;
}

std::size_t previousCluster(std::string_view utf8, std::size_t at) {
    at = clampedTo(utf8, at);
    // Every byte that is no continuation byte starts a piece. From an anchor
    // the boundaries after it come out right when the walk starts there;
    // the anchor itself may be no boundary (an LF after a CR, a character
    // after a prepended mark): then an earlier anchor is taken.
    std::size_t anchor = at;
    while (anchor > 0) {
        do --anchor;
        while (anchor > 0 && (continuationByte(utf8[anchor]) || !anchorsAt(utf8, anchor)));
        std::size_t best = 0;
        bool found = false;
        for (std::size_t b = nextCluster(utf8, anchor); b < at; b = nextCluster(utf8, b)) {
            best = b;
            found = true;
        }
        if (found) return best;
    }
    return 0;
}

std::size_t clusterCount(std::string_view utf8) {
    std::size_t n = 0;
    for (std::size_t at = 0; at < utf8.size(); at = nextCluster(utf8, at)) ++n;
    return n;
}

namespace {

using internal::WordClass;

// The word class of the cluster at `at`: its first code point's.
WordClass classAt(std::string_view utf8, std::size_t at) {
    const Decoded d = decodeUtf8(utf8.substr(at));
    return d.valid ? internal::wordClass(d.cp) : WordClass::None;
}

}  // namespace

// A word is a run of clusters that start with a letter, a mark or a digit of
// any script, or one ideograph by itself (a text in Chinese or Japanese has
// no spaces between its words; each ideograph is a stop).
std::size_t nextWord(std::string_view utf8, std::size_t at) {
    at = clampedTo(utf8, at);
    if (at == utf8.size()) return at;
    const WordClass here = classAt(utf8, at);
    if (here == WordClass::Ideograph) {
        at = nextCluster(utf8, at);
    } else if (here == WordClass::Letter) {
        while (at < utf8.size() && classAt(utf8, at) == WordClass::Letter) at = nextCluster(utf8, at);
    }
    while (at < utf8.size() && classAt(utf8, at) == WordClass::None) at = nextCluster(utf8, at);
    return at;
}

std::size_t previousWord(std::string_view utf8, std::size_t at) {
    at = clampedTo(utf8, at);
    while (at > 0) {
        const std::size_t before = previousCluster(utf8, at);
        const WordClass c = classAt(utf8, before);
        at = before;
        if (c == WordClass::Ideograph) return at;
        if (c == WordClass::Letter) {
            while (at > 0) {
                const std::size_t earlier = previousCluster(utf8, at);
                if (classAt(utf8, earlier) != WordClass::Letter) break;
                at = earlier;
            }
            return at;
        }
    }
    return 0;
}

}  // namespace tmx
