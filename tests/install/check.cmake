# Installs the built library into a scratch prefix, then builds and runs a small
# outside project that finds it with find_package(textmodes).
file(REMOVE_RECURSE ${WORK_DIR})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${WORK_DIR}/prefix
                RESULT_VARIABLE rc OUTPUT_QUIET)
if(rc)
  message(FATAL_ERROR "install failed")
endif()

# The installed headers are exactly the public list: no private header, none
# missing, and each one compiles alone from the installed tree.
set(include_dir ${WORK_DIR}/prefix/include/textmodes)
file(GLOB_RECURSE installed RELATIVE ${include_dir} ${include_dir}/*)
list(SORT installed)
string(REPLACE "|" ";" expected "${PUBLIC_HEADERS}")
list(SORT expected)
if(NOT installed STREQUAL expected)
  message(FATAL_ERROR "installed headers: ${installed}\nthe public ones: ${expected}")
endif()
foreach(header ${installed})
  if(header MATCHES "/private/")
    message(FATAL_ERROR "private header installed: ${header}")
  endif()
  file(WRITE ${WORK_DIR}/alone.cpp "#include \"${header}\"\n")
  execute_process(COMMAND ${CXX} -std=c++20 -fsyntax-only -Wall -Wextra -Werror -I${include_dir}
                  ${WORK_DIR}/alone.cpp RESULT_VARIABLE rc ERROR_VARIABLE err)
  if(rc)
    message(FATAL_ERROR "${header} does not compile alone from the installed tree:\n${err}")
  endif()
endforeach()

execute_process(COMMAND ${CMAKE_COMMAND} -S ${SOURCE_DIR}/consumer -B ${WORK_DIR}/build
                -DCMAKE_PREFIX_PATH=${WORK_DIR}/prefix RESULT_VARIABLE rc)
if(rc)
  message(FATAL_ERROR "configuring the outside project failed")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} --build ${WORK_DIR}/build RESULT_VARIABLE rc)
if(rc)
  message(FATAL_ERROR "building the outside project failed")
endif()
execute_process(COMMAND ${WORK_DIR}/build/consumer RESULT_VARIABLE rc OUTPUT_VARIABLE out)
if(rc OR NOT out STREQUAL "TRUE FALSE $0000FFFF\n")
  message(FATAL_ERROR "the outside program printed '${out}' (exit ${rc})")
endif()
