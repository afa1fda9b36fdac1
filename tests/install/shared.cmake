# The library built from its source tree as shared libraries
# (BUILD_SHARED_LIBS=ON), with only a compiler and CMake: GoogleTest, Google
# Benchmark and python3 are out of reach. Installed into a scratch prefix, it
# is found by find_package (a program and a plugin) and by pkg-config.
include(${CMAKE_CURRENT_LIST_DIR}/steps.cmake)
file(REMOVE_RECURSE ${WORK_DIR})
set(prefix ${WORK_DIR}/prefix)
# The README's commands: the library preset, here with shared libraries.
run_step("configuring the shared build" ${CMAKE_COMMAND} -S ${TEXTMODES_SOURCE} --preset library -B ${WORK_DIR}/lib
         -DBUILD_SHARED_LIBS=ON -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON -DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON
         -DCMAKE_DISABLE_FIND_PACKAGE_Python3=ON -DCMAKE_CXX_COMPILER=${CXX} -DTEXTMODES_WERROR=${WERROR})
run_step("building the shared libraries" ${CMAKE_COMMAND} --build ${WORK_DIR}/lib -j ${build_jobs})
run_step("installing" ${CMAKE_COMMAND} --install ${WORK_DIR}/lib --prefix ${prefix})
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
