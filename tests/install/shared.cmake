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
file(GLOB libraries RELATIVE ${prefix}/lib ${prefix}/lib/libtextmodes*)
list(SORT libraries)
set(expected libtextmodes.so libtextmodes.so.${VERSION_MAJOR} libtextmodes.so.${VERSION}
    libtextmodes_platform.so libtextmodes_platform.so.${VERSION_MAJOR} libtextmodes_platform.so.${VERSION})
list(SORT expected)
if(NOT libraries STREQUAL expected)
  message(FATAL_ERROR "installed libraries: ${libraries}\nexpected: ${expected}")
endif()

run_step("configuring the outside project" ${CMAKE_COMMAND} -S ${SOURCE_DIR}/consumer -B ${WORK_DIR}/build
         -DCMAKE_PREFIX_PATH=${prefix} -DCMAKE_CXX_COMPILER=${CXX} "-DCMAKE_CXX_FLAGS=${consumer_flags}")
run_step("building the outside project" ${CMAKE_COMMAND} --build ${WORK_DIR}/build -j ${build_jobs})
expect_output("the outside program" "${consumer_output}" ${WORK_DIR}/build/consumer)
expect_output("the plugin" "╔═╗ TRUE $0000FFFF\n" ${WORK_DIR}/build/plugin_host ${WORK_DIR}/build/libplugin.so)
run_step("listing the program's libraries" ldd ${WORK_DIR}/build/consumer)
if(NOT step_output MATCHES "libtextmodes\\.so\\.${VERSION_MAJOR} => ${prefix}/lib/")
  message(FATAL_ERROR "the outside program does not use the installed shared library:\n${step_output}")
endif()

find_program(PKG_CONFIG pkg-config REQUIRED)
set(ENV{PKG_CONFIG_PATH} ${prefix}/lib/pkgconfig)
run_step("pkg-config --cflags --libs" ${PKG_CONFIG} --cflags --libs textmodes)
separate_arguments(pc_flags UNIX_COMMAND "${step_output}")
run_step("building with pkg-config's flags" ${CXX} -std=c++20 -Wall -Wextra -Werror
         ${SOURCE_DIR}/consumer/main.cpp ${pc_flags} -Wl,-rpath,${prefix}/lib -o ${WORK_DIR}/pc_consumer)
expect_output("the program built with pkg-config" "${consumer_output}" ${WORK_DIR}/pc_consumer)
run_step("listing the program's libraries" ldd ${WORK_DIR}/pc_consumer)
if(NOT step_output MATCHES "libtextmodes_platform\\.so\\.${VERSION_MAJOR} => ${prefix}/lib/")
  message(FATAL_ERROR "the program built with pkg-config does not use the shared library:\n${step_output}")
endif()
