// What an open byte file is: whether a name reaches the same file, and whether
// it is a plain file (not a device, a pipe or a socket).
#pragma once

#include <string_view>

#include "platform/bytefile.h"

namespace pf {

// True when `name` names the very file that `open` has open: the same name, or
// another name for it (a link, a different path). False when `name` names no
// existing file or `open` is not open.
bool sameFile(const ByteFile& open, std::string_view name);

// True when `open` is open on a plain file.
bool isPlainFile(const ByteFile& open);

}  // namespace pf
