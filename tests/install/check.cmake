# The static libraries as the README's way 1 built and installed them (PREFIX,
# by tests/docs/blocks.py, which ran the README's blocks first):
#  - the installed headers are exactly the public ones, and compile together;
#  - an outside project finds the package with find_package and builds a
#    program and a plugin (a shared object linking the libraries);
#  - the package answers a request for its major version and refuses an
#    older one's, saying why;
#  - a program built with pkg-config's flags alone.
include(${CMAKE_CURRENT_LIST_DIR}/steps.cmake)
set(prefix ${PREFIX})

# The installed headers are exactly the public list, no private header among
# them (the test hooks' header included), and together they compile from the
# installed tree alone (each one alone is the public_header tests' job).
set(include_dir ${prefix}/include/textmodes)
file(GLOB_RECURSE installed RELATIVE ${include_dir} ${include_dir}/*)
list(SORT installed)
string(REPLACE "|" ";" expected "${PUBLIC_HEADERS}")
list(SORT expected)
if(NOT installed STREQUAL expected)
  message(FATAL_ERROR "installed headers: ${installed}\nthe public ones: ${expected}")
endif()
set(all "")
foreach(header ${installed})
  if(header MATCHES "private")
    message(FATAL_ERROR "private header installed: ${header}")
  endif()
  string(APPEND all "#include <textmodes/${header}>\n")
endforeach()
file(WRITE ${WORK_DIR}/all_headers.cpp "${all}")
include(${TEXTMODES_SOURCE}/tests/extra/headers/strict_flags.cmake)
run_step("compiling the installed headers" ${CXX} -std=c++20 -fsyntax-only ${TEXTMODES_STRICT_FLAGS} -I${prefix}/include
         ${WORK_DIR}/all_headers.cpp)
expect_installed_libraries(${prefix} OFF)

# find_package: the program and the plugin; the versions it answers.
build_with_find_package(${prefix})
expect_version_answers(${prefix})

# pkg-config: the flags it gives are all a build needs.
build_with_pkg_config(${prefix})
