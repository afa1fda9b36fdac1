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
expect_output("the outside program with names of its own" "${own_names_output}" ${WORK_DIR}/own_names)

# Only the outside project's own tests; no test, benchmark or program target of the library's.
run_step("listing the tests" ${CMAKE_CTEST_COMMAND} --test-dir ${WORK_DIR} -N)
if(NOT step_output MATCHES "Test +#1: consumer\n" OR NOT step_output MATCHES "Test +#2: own_names\n"
   OR NOT step_output MATCHES "Total Tests: 2\n")
  message(FATAL_ERROR "the outside project's tests are not its own two:\n${step_output}")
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
