// Operating-system services: the command tail, the command interpreter, the printer.
#pragma once

#include <string>
#include <string_view>

#include <textmodes/platform/text/types.h>
#include <textmodes/platform/runtime/export.h>

namespace pf {

// The command tail as the reference system gave it: every argument preceded by
// one blank, at most 127 characters. Quotes the shell removed are not put back.
// Characters typed in UTF-8 come in as their code page 437 codes, as keys do.
TEXTMODES_API ShortString commandTail();

// The switch character the system is configured with: '/'.
TEXTMODES_API char switchChar();

// Runs a batch file through the command interpreter (/bin/sh) and waits for it.
// The result is its exit status, or -1 when it could not be started.
TEXTMODES_API int runBatch(std::string_view batchFile);

// The printer device "LPT1": the path in the environment setting LPT1 when it
// is set and not empty, else a file named LPT1 in the current folder.
TEXTMODES_API std::string printerPath();
// Whether printerPath() is the user's own setting (LPT1 set and not empty).
TEXTMODES_API bool printerPathGiven();

}  // namespace pf
