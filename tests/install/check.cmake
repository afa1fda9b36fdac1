# The libraries of the main build (static archives unless BUILD_SHARED_LIBS),
# installed into a scratch prefix:
#  - the installed headers are exactly the public ones, each compiling alone;
#  - an outside project finds the package with find_package and builds a
#    program and a plugin (a shared object linking the libraries);
#  - a program built with pkg-config's flags alone.
include(${CMAKE_CURRENT_LIST_DIR}/steps.cmake)
file(REMOVE_RECURSE ${WORK_DIR})
set(prefix ${WORK_DIR}/prefix)
run_step("installing" ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${prefix})

# The installed headers are exactly the public list, no private header among
# them, and together they compile from the installed tree alone (each one
# alone is the public_header tests' job).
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
expect_installed_libraries(${prefix} "${SHARED}")

# find_package: the program and the plugin; the versions it answers.
build_with_find_package(${prefix})
expect_version_answers(${prefix})

# pkg-config: the flags it gives are all a build needs.
build_with_pkg_config(${prefix})
