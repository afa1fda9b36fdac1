# Every public header as a user's include (-I, not -isystem) under a user's
# strict warnings, all of them errors: each header alone, then all of them in
# one source. Run with -P:
#   CXX       the compiler (a name looked up on the PATH, or a path)
#   STD       the language standard (c++20, c++2b)
#   MODE      plain, noexcept for -fno-exceptions -fno-rtti, or noglobal for
#             TEXTMODES_NO_GLOBAL_NAMES defined before the includes
#   INCLUDE   the folder that holds textmodes/
#   HEADERS   the public headers, relative to textmodes/, separated by |
#   WORK_DIR  a scratch folder
# A compiler that is not there fails the test.
include(${CMAKE_CURRENT_LIST_DIR}/strict_flags.cmake)
find_program(compiler ${CXX})
if(NOT compiler)
  message(FATAL_ERROR "${CXX} was not found: the header test needs it (install it, or put it on the PATH)")
endif()
set(flags -std=${STD} ${TEXTMODES_STRICT_FLAGS})
if(MODE STREQUAL "noexcept")
  list(APPEND flags -fno-exceptions -fno-rtti)
elseif(MODE STREQUAL "noglobal")
  list(APPEND flags -DTEXTMODES_NO_GLOBAL_NAMES)
elseif(NOT MODE STREQUAL "plain")
  message(FATAL_ERROR "MODE=${MODE}: plain, noexcept or noglobal")
endif()

file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR})
set(failed "")

# try_source(WHAT SOURCE TEXT): compiles TEXT; a failure is kept in `failed`.
function(try_source what source text)
  file(WRITE ${WORK_DIR}/${source} "${text}")
  execute_process(COMMAND ${compiler} ${flags} -fsyntax-only -I${INCLUDE} ${WORK_DIR}/${source}
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(NOT rc EQUAL 0)
    set(failed "${failed}\n---- ${what}:\n${out}" PARENT_SCOPE)
  endif()
endfunction()

string(REPLACE "|" ";" headers "${HEADERS}")
set(all "")
foreach(header ${headers})
  try_source("${header} alone" alone.cpp "#include <textmodes/${header}>\n")
  string(APPEND all "#include <textmodes/${header}>\n")
endforeach()
try_source("all headers together" all.cpp "${all}")
if(failed)
  string(REPLACE ";" " " shown "${flags}")
  message(FATAL_ERROR "public headers that do not compile with ${CXX} ${shown} -I:${failed}")
endif()
