# The library inside the user's project from its source tree (WAY is
# add_subdirectory or FetchContent), as the README's blocks built it
# (PROJECT_DIR and its build folder PROJECT_BUILD, by tests/docs/blocks.py):
# it looked for none of the tests' tools (GoogleTest, Google Benchmark,
# python3), built the libraries and brought no tests, benchmarks or programs
# of its own; the same build then takes the outside programs beside myprog
# (headers and names of their own, the library's global names turned off),
# and the project's install holds its own files alone, the library's package
# too only when asked.
include(${CMAKE_CURRENT_LIST_DIR}/steps.cmake)
if(WAY STREQUAL "FetchContent")
  set(library_build _deps/textmodes-build)
else()
  set(library_build external/textmodes)
endif()

# Nothing of the library's tests, benchmarks or programs was configured or built.
file(GLOB_RECURSE built LIST_DIRECTORIES true RELATIVE ${PROJECT_BUILD} ${PROJECT_BUILD}/*)
foreach(path ${built})
  if(path MATCHES "^${library_build}/(.*/)?(tests|bench|programs|bin|test_[a-z]+|bench_[a-z]+|chains|weaver)(/|$)")
    message(FATAL_ERROR "the library brought ${path} into the outside project")
  endif()
endforeach()
file(GLOB_RECURSE archives ${PROJECT_BUILD}/libtextmodes.a ${PROJECT_BUILD}/libtextmodes_platform.a)
list(LENGTH archives count)
if(NOT count EQUAL 2)
  message(FATAL_ERROR "the library's archives were not built: ${archives}")
endif()
# The tests' tools were not looked for, and the project has no tests of the library's.
file(STRINGS ${PROJECT_BUILD}/CMakeCache.txt looked_for REGEX "^(GTest_DIR|benchmark_DIR|Python3_EXECUTABLE|BUILD_TESTING)[:=]")
if(looked_for)
  message(FATAL_ERROR "the library looked for the tests' tools in the outside project: ${looked_for}")
endif()
run_step("listing the tests" ${CMAKE_CTEST_COMMAND} --test-dir ${PROJECT_BUILD} -N)
if(NOT step_output MATCHES "Total Tests: 0\n")
  message(FATAL_ERROR "the library brought tests into the outside project:\n${step_output}")
endif()

# The outside programs in the same build, under the warnings the outside builds
# treat as errors (their own targets' flags: the library is not built again).
set(consumer ${SOURCE_DIR}/consumer)
separate_arguments(flags UNIX_COMMAND "${consumer_flags}")
list(JOIN flags " " flags)
file(APPEND ${PROJECT_DIR}/CMakeLists.txt "
# Added by the install test: the outside programs beside myprog.
add_executable(consumer ${consumer}/main.cpp)
target_link_libraries(consumer PRIVATE textmodes::textmodes)
target_compile_options(consumer PRIVATE ${flags})
foreach(name ${outside_programs})
  add_executable(\${name} ${consumer}/\${name}.cpp)
  target_include_directories(\${name} BEFORE PRIVATE ${consumer}/own)
  target_link_libraries(\${name} PRIVATE textmodes::textmodes)
  target_compile_options(\${name} PRIVATE ${flags})
endforeach()
install(TARGETS consumer)
")
run_step("configuring the outside programs" ${CMAKE_COMMAND} ${PROJECT_BUILD})
run_step("building the outside programs" ${CMAKE_COMMAND} --build ${PROJECT_BUILD} -j ${build_jobs})
expect_output("the outside program" "${consumer_output}" ${PROJECT_BUILD}/consumer)
foreach(name ${outside_programs})
  expect_output("the outside program ${name}" "${${name}_output}" ${PROJECT_BUILD}/${name})
endforeach()

# The outside project's install tree holds its own files alone; with
# TEXTMODES_INSTALL on, the library's package as well.
function(installed_files out prefix)
  file(GLOB_RECURSE files RELATIVE ${prefix} ${prefix}/*)
  list(SORT files)
  set(${out} "${files}" PARENT_SCOPE)
endfunction()
run_step("installing the outside project" ${CMAKE_COMMAND} --install ${PROJECT_BUILD} --prefix ${WORK_DIR}/own_prefix)
installed_files(files ${WORK_DIR}/own_prefix)
if(NOT files STREQUAL "bin/consumer")
  message(FATAL_ERROR "the outside project's install holds more than its own program:\n${files}")
endif()
run_step("asking for the library's package" ${CMAKE_COMMAND} -DTEXTMODES_INSTALL=ON ${PROJECT_BUILD})
run_step("installing the outside project and the library" ${CMAKE_COMMAND} --install ${PROJECT_BUILD}
         --prefix ${WORK_DIR}/full_prefix)
installed_files(files ${WORK_DIR}/full_prefix)
foreach(expected bin/consumer lib/libtextmodes.a lib/libtextmodes_platform.a include/textmodes/modules/crc/crc.h
                 lib/cmake/textmodes/textmodesConfig.cmake lib/cmake/textmodes/textmodesConfigVersion.cmake
                 lib/pkgconfig/textmodes.pc share/doc/textmodes/README.md)
  if(NOT expected IN_LIST files)
    message(FATAL_ERROR "with TEXTMODES_INSTALL on, ${expected} is not installed:\n${files}")
  endif()
endforeach()
