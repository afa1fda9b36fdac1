# The shared libraries as docs/building.md built and installed them (PREFIX,
# by tests/docs/blocks.py, which ran those blocks first, with only a compiler
# and CMake): found by find_package (a program and a plugin) and by
# pkg-config, and the programs use the installed shared libraries.
include(${CMAKE_CURRENT_LIST_DIR}/steps.cmake)
set(prefix ${PREFIX})
expect_installed_libraries(${prefix} ON)

build_with_find_package(${prefix})
run_step("listing the program's libraries" ldd ${WORK_DIR}/build/consumer)
if(NOT step_output MATCHES "libtextmodes\\.so\\.${VERSION_MAJOR} => ${prefix}/lib/")
  message(FATAL_ERROR "the outside program does not use the installed shared library:\n${step_output}")
endif()

build_with_pkg_config(${prefix})
run_step("listing the program's libraries" ldd ${WORK_DIR}/pc_consumer)
if(NOT step_output MATCHES "libtextmodes_platform\\.so\\.${VERSION_MAJOR} => ${prefix}/lib/")
  message(FATAL_ERROR "the program built with pkg-config does not use the shared library:\n${step_output}")
endif()
