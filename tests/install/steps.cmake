cmake_policy(VERSION 3.25)

# Shared by the scripts that build outside projects. Nothing is skipped: a
# missing tool or a failing step fails the test.

# run_step(WHAT command...): runs one command; the test ends with its output
# when it fails. The standard output is left in step_output.
function(run_step what)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${what} failed (${rc}):\n${out}\n${err}")
  endif()
  set(step_output "${out}" PARENT_SCOPE)
endfunction()

# expect_output(WHAT EXPECTED command...): runs a program and compares what it printed.
function(expect_output what expected)
  run_step("running ${what}" ${ARGN})
  if(NOT step_output STREQUAL expected)
    message(FATAL_ERROR "${what} printed '${step_output}', not '${expected}'")
  endif()
endfunction()

# What the outside program (consumer/main.cpp) prints.
set(consumer_output "TRUE FALSE $0000FFFF TRUE\n")
# The other outside programs (consumer/<name>.cpp), built with consumer/own on
# their include path, and what each prints.
set(outside_programs own_names no_global_names)
set(own_names_output "own headers 7, CrcCalc TRUE, own names untouched TRUE\n")
set(no_global_names_output "(4.0 + 6.0i) aXcaXc JDN 2451545 TRUE 4; own 4 31 3\n")
# The warnings the outside builds treat as errors.
set(consumer_flags "-Wall -Wextra -Werror")
# Nested builds share the machine with the rest of the suite.
set(build_jobs 4)

# expect_installed_libraries(PREFIX SHARED): the library files under PREFIX/lib
# are those of the build kind (shared objects with their version links, or
# static archives).
function(expect_installed_libraries prefix shared)
  file(GLOB libraries RELATIVE ${prefix}/lib ${prefix}/lib/libtextmodes*)
  list(SORT libraries)
  if(shared)
    set(expected libtextmodes.so libtextmodes.so.${VERSION_MAJOR} libtextmodes.so.${VERSION}
        libtextmodes_platform.so libtextmodes_platform.so.${VERSION_MAJOR} libtextmodes_platform.so.${VERSION})
  else()
    set(expected libtextmodes.a libtextmodes_platform.a)
  endif()
  list(SORT expected)
  if(NOT libraries STREQUAL expected)
    message(FATAL_ERROR "installed libraries: ${libraries}\nexpected: ${expected}")
  endif()
endfunction()

# build_with_find_package(PREFIX): the outside project (consumer/) finds the
# package installed under PREFIX and builds a program and a plugin, which run.
function(build_with_find_package prefix)
  run_step("configuring the outside project" ${CMAKE_COMMAND} -S ${SOURCE_DIR}/consumer -B ${WORK_DIR}/build
           -DCMAKE_PREFIX_PATH=${prefix} -DCMAKE_CXX_COMPILER=${CXX} "-DCMAKE_CXX_FLAGS=${consumer_flags}")
  run_step("building the outside project" ${CMAKE_COMMAND} --build ${WORK_DIR}/build -j ${build_jobs})
  expect_output("the outside program" "${consumer_output}" ${WORK_DIR}/build/consumer)
  foreach(name ${outside_programs})
    expect_output("the outside program ${name}" "${${name}_output}" ${WORK_DIR}/build/${name})
  endforeach()
  expect_output("the plugin" "╔═╗ TRUE $0000FFFF\n" ${WORK_DIR}/build/plugin_host ${WORK_DIR}/build/libplugin.so)
endfunction()

# build_with_pkg_config(PREFIX): pkg-config knows the package under PREFIX by
# its version, and the outside program built with the flags it gives, and
# nothing else, runs (WORK_DIR/pc_consumer).
function(build_with_pkg_config prefix)
  find_program(PKG_CONFIG pkg-config REQUIRED)
  set(ENV{PKG_CONFIG_PATH} ${prefix}/lib/pkgconfig)
  expect_output("pkg-config --modversion" "${VERSION}\n" ${PKG_CONFIG} --modversion textmodes)
  run_step("pkg-config --cflags --libs" ${PKG_CONFIG} --cflags --libs textmodes)
  separate_arguments(pc_flags UNIX_COMMAND "${step_output}")
  run_step("building with pkg-config's flags" ${CXX} -std=c++20 -Wall -Wextra -Werror
           ${SOURCE_DIR}/consumer/main.cpp ${pc_flags} -Wl,-rpath,${prefix}/lib -o ${WORK_DIR}/pc_consumer)
  expect_output("the program built with pkg-config" "${consumer_output}" ${WORK_DIR}/pc_consumer)
  foreach(name ${outside_programs})
    run_step("building ${name} with pkg-config's flags" ${CXX} -std=c++20 -Wall -Wextra -Werror
             -I${SOURCE_DIR}/consumer/own ${SOURCE_DIR}/consumer/${name}.cpp ${pc_flags} -Wl,-rpath,${prefix}/lib
             -o ${WORK_DIR}/pc_${name})
    expect_output("${name} built with pkg-config" "${${name}_output}" ${WORK_DIR}/pc_${name})
  endforeach()
endfunction()

# expect_version_answers(PREFIX): the package under PREFIX answers a request
# for its own major version (and for none), and refuses one for an older
# major version, an older major's range included, with a message that says
# why and where the migration table is.
function(expect_version_answers prefix)
  set(project_dir ${WORK_DIR}/version_requests)
  math(EXPR older "${VERSION_MAJOR} - 1")
  foreach(request "${VERSION_MAJOR}.0" "" "${older}.0" "${older}.0...${VERSION_MAJOR}.0")
    string(MAKE_C_IDENTIFIER "asked_${request}" folder)
    file(REMOVE_RECURSE ${project_dir}/${folder})
    file(WRITE ${project_dir}/${folder}/CMakeLists.txt
         "cmake_minimum_required(VERSION 3.25)\nproject(request NONE)\nfind_package(textmodes ${request} REQUIRED)\n"
         "message(STATUS \"found textmodes \${textmodes_VERSION}\")\n")
    execute_process(COMMAND ${CMAKE_COMMAND} -S ${project_dir}/${folder} -B ${project_dir}/${folder}/build
                            -DCMAKE_PREFIX_PATH=${prefix}
                    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
    if(request STREQUAL "" OR request STREQUAL "${VERSION_MAJOR}.0")
      if(NOT rc EQUAL 0 OR NOT out MATCHES "found textmodes ${VERSION}")
        message(FATAL_ERROR "find_package(textmodes ${request}) did not find ${VERSION}:\n${out}\n${err}")
      endif()
    else()
      string(REPLACE "\n" " " err_line "${err}")
      string(REGEX REPLACE " +" " " err_line "${err_line}")
      if(rc EQUAL 0 OR NOT err_line MATCHES "does not answer the request for version ${request}"
         OR NOT err_line MATCHES "changed every include path" OR NOT err_line MATCHES "Breaking changes"
         OR NOT err_line MATCHES "CHANGELOG.md")
        message(FATAL_ERROR "find_package(textmodes ${request}) with ${VERSION} installed should fail and say why "
                            "(exit code ${rc}):\n${out}\n${err}")
      endif()
    endif()
  endforeach()
endfunction()
