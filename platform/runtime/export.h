// The mark of the library's public routines and data. The shared libraries
// are built with hidden visibility: only what a public header declares with
// TEXTMODES_API is exported from them, so the library's own helpers and
// state can never meet a user's names, in a shared build or a static one.
//
// A new public routine, variable or class with routines of its own out of
// line is declared with it, and named in tests/install/exports.txt:
//
//   TEXTMODES_API bool dlRemove(dlList& L, pf::CallSite where = pf::CallSite::current());
//   extern TEXTMODES_API std::int16_t cxError;
//   struct TEXTMODES_API TextFile { ... };
//
// Inline routines, templates and constants need no mark; nor does anything
// under a private/ folder, which stays inside the library.
#pragma once

#define TEXTMODES_API __attribute__((visibility("default")))
