// Links between the platform's own parts; not for modules or programs.
#pragma once

#include <string_view>

namespace pf::internal {

void flushTextFiles();                 // textfile.cpp: every open output file
void setArguments(int argc, char** argv);  // os.cpp: the program's arguments

}  // namespace pf::internal
