/*
 * Replaces or deletes every occurrence of a short string, building the result apart from the
 * source.
 */
#include <textmodes/modules/utility/utility.h>

#include <textmodes/platform/text/memblock.h>

namespace textmodes {

// The arguments are copies, so Dest may be the variable passed as S, Find or Repl.
void RepAll(ShortString S, ShortString Find, ShortString Repl, ShortString& Dest) {
    ShortString result;
    std::string_view w = S.view();
    // An empty Find skips the loop, as a match of no length would never move w forward; Dest then
    // gets S.
    if (!Find.empty()) {
        for (;;) {
            auto p = pf::memSearch(w.data(), w.size(), Find.ch, Find.size());
            if (p == pf::kNotFound) break;
            result += w.substr(0, static_cast<std::size_t>(p));
            result += Repl;
            // Only the rest of S is searched, never inserted text: replacing "X" by "YX" in "aX"
            // ends with "aYX".
            w.remove_prefix(static_cast<std::size_t>(p) + Find.size());
        }
    }
    result += w;
    Dest = result;
}

ShortString RepAllF(ShortString S, ShortString Find, ShortString Repl) {
    ShortString d;
    RepAll(S, Find, Repl, d);
    return d;
}

void DelAll(ShortString S, ShortString Find, ShortString& Dest) { RepAll(S, Find, ShortString(), Dest); }

ShortString DelAllF(ShortString S, ShortString Find) { return RepAllF(S, Find, ShortString()); }

}  // namespace textmodes
