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
  string(APPEND all "#include \"${header}\"\n")
endforeach()
file(WRITE ${WORK_DIR}/all_headers.cpp "${all}")
run_step("compiling the installed headers" ${CXX} -std=c++20 -fsyntax-only -Wall -Wextra -Werror -I${include_dir}
         ${WORK_DIR}/all_headers.cpp)
file(GLOB libraries RELATIVE ${prefix}/lib ${prefix}/lib/libtextmodes*)
list(SORT libraries)
if(SHARED)
  set(expected libtextmodes.so libtextmodes.so.${VERSION_MAJOR} libtextmodes.so.${VERSION}
      libtextmodes_platform.so libtextmodes_platform.so.${VERSION_MAJOR} libtextmodes_platform.so.${VERSION})
else()
  set(expected libtextmodes.a libtextmodes_platform.a)
endif()
list(SORT expected)
if(NOT libraries STREQUAL expected)
  message(FATAL_ERROR "installed libraries: ${libraries}\nexpected: ${expected}")
endif()

# find_package: the program and the plugin.
run_step("configuring the outside project" ${CMAKE_COMMAND} -S ${SOURCE_DIR}/consumer -B ${WORK_DIR}/build
         -DCMAKE_PREFIX_PATH=${prefix} -DCMAKE_CXX_COMPILER=${CXX} "-DCMAKE_CXX_FLAGS=${consumer_flags}")
run_step("building the outside project" ${CMAKE_COMMAND} --build ${WORK_DIR}/build -j ${build_jobs})
expect_output("the outside program" "${consumer_output}" ${WORK_DIR}/build/consumer)
expect_output("the plugin" "╔═╗ TRUE $0000FFFF\n" ${WORK_DIR}/build/plugin_host ${WORK_DIR}/build/libplugin.so)

# pkg-config: the flags it gives are all a build needs.
find_program(PKG_CONFIG pkg-config REQUIRED)
set(ENV{PKG_CONFIG_PATH} ${prefix}/lib/pkgconfig)
expect_output("pkg-config --modversion" "${VERSION}\n" ${PKG_CONFIG} --modversion textmodes)
run_step("pkg-config --cflags --libs" ${PKG_CONFIG} --cflags --libs textmodes)
separate_arguments(pc_flags UNIX_COMMAND "${step_output}")
run_step("building with pkg-config's flags" ${CXX} -std=c++20 -Wall -Wextra -Werror
         ${SOURCE_DIR}/consumer/main.cpp ${pc_flags} -Wl,-rpath,${prefix}/lib -o ${WORK_DIR}/pc_consumer)
expect_output("the program built with pkg-config" "${consumer_output}" ${WORK_DIR}/pc_consumer)
