# The library inside an outside project, from its source tree (WAY is
# add_subdirectory or FetchContent), configured with GoogleTest, Google
# Benchmark and python3 out of reach: it builds the libraries and the outside
# program, gives textmodes::textmodes, and brings no tests, benchmarks or
# programs of its own.
include(${CMAKE_CURRENT_LIST_DIR}/steps.cmake)
file(REMOVE_RECURSE ${WORK_DIR})
run_step("configuring the outside project" ${CMAKE_COMMAND} -S ${SOURCE_DIR}/subproject -B ${WORK_DIR}
         -DTEXTMODES_SOURCE=${TEXTMODES_SOURCE} -DTEXTMODES_WAY=${WAY}
         -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON -DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON
         -DCMAKE_DISABLE_FIND_PACKAGE_Python3=ON -DCMAKE_CXX_COMPILER=${CXX} "-DCMAKE_CXX_FLAGS=${consumer_flags}")
run_step("building the outside project" ${CMAKE_COMMAND} --build ${WORK_DIR} -j ${build_jobs})
expect_output("the outside program" "${consumer_output}" ${WORK_DIR}/consumer)
foreach(name ${outside_programs})
  expect_output("the outside program ${name}" "${${name}_output}" ${WORK_DIR}/${name})
endforeach()

# Only the outside project's own tests; no test, benchmark or program target of the library's.
run_step("listing the tests" ${CMAKE_CTEST_COMMAND} --test-dir ${WORK_DIR} -N)
if(NOT step_output MATCHES "Test +#1: consumer\n" OR NOT step_output MATCHES "Test +#2: own_names\n"
   OR NOT step_output MATCHES "Test +#3: no_global_names\n" OR NOT step_output MATCHES "Total Tests: 3\n")
  message(FATAL_ERROR "the outside project's tests are not its own three:\n${step_output}")
endif()
# Nothing of the library's tests, benchmarks or programs was configured or built.
file(GLOB_RECURSE built LIST_DIRECTORIES true RELATIVE ${WORK_DIR} ${WORK_DIR}/*)
foreach(path ${built})
  if(path MATCHES "^(textmodes|_deps/textmodes-build)/(.*/)?(tests|bench|programs|bin|test_[a-z]+|bench_[a-z]+|chains|weaver)(/|$)")
    message(FATAL_ERROR "the library brought ${path} into the outside project")
  endif()
endforeach()
file(GLOB_RECURSE archives ${WORK_DIR}/libtextmodes.a ${WORK_DIR}/libtextmodes_platform.a)
list(LENGTH archives count)
if(NOT count EQUAL 2)
  message(FATAL_ERROR "the library's archives were not built: ${archives}")
endif()

# The outside project's install tree holds its own files alone; with
# TEXTMODES_INSTALL on, the library's package as well.
function(installed_files out prefix)
  file(GLOB_RECURSE files RELATIVE ${prefix} ${prefix}/*)
  list(SORT files)
  set(${out} "${files}" PARENT_SCOPE)
endfunction()
run_step("installing the outside project" ${CMAKE_COMMAND} --install ${WORK_DIR} --prefix ${WORK_DIR}/own_prefix)
installed_files(files ${WORK_DIR}/own_prefix)
if(NOT files STREQUAL "bin/consumer")
  message(FATAL_ERROR "the outside project's install holds more than its own program:\n${files}")
endif()
run_step("asking for the library's package" ${CMAKE_COMMAND} -DTEXTMODES_INSTALL=ON ${WORK_DIR})
run_step("installing the outside project and the library" ${CMAKE_COMMAND} --install ${WORK_DIR}
         --prefix ${WORK_DIR}/full_prefix)
installed_files(files ${WORK_DIR}/full_prefix)
foreach(expected bin/consumer lib/libtextmodes.a lib/libtextmodes_platform.a include/textmodes/modules/crc/crc.h
                 lib/cmake/textmodes/textmodesConfig.cmake lib/pkgconfig/textmodes.pc share/doc/textmodes/README.md)
  if(NOT expected IN_LIST files)
    message(FATAL_ERROR "with TEXTMODES_INSTALL on, ${expected} is not installed:\n${files}")
  endif()
endforeach()
