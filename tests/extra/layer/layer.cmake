# The C++ layer refuses at compile time what would go wrong at run time: each
# translation unit in layer/ is refused with the expected message when built
# with COMPILE_FAIL, and compiles cleanly without it. (A dot in these patterns
# also matches a line end: g++ and clang++ word and place their messages apart.)
set(LAYER_COMPILE_CHECKS
  "dispose_temporary|deleted function.*lsDispose\\(const (tmx::)?Temp&\\)"
  "dispose_owner|deleted function.*lsDispose\\(const (tmx::)?LongStr&\\)"
  "copy_dlist|deleted (function .*tmx::DList<T>::DList\\(const tmx::DList<T>&\\)|constructor of 'tmx::DList<int>')"
  "assign_slist|deleted (function .*tmx::SList<T>::operator=\\(const tmx::SList<T>&\\)|operator '=')"
  "item_not_trivially_copyable|a list item must be trivially copyable"
  "item_too_large|a list item must fit in one heap block of 65521 bytes"
  "classic_name_through_tmx|lsInit[^ ]* is not a member of [^ ]*tmx|no member named [^ ]*lsInit[^ ]* in namespace [^ ]*tmx")
foreach(check ${LAYER_COMPILE_CHECKS})
  string(REPLACE "|" ";" parts "${check}")
  list(POP_FRONT parts name)
  list(JOIN parts "|" expect)
  foreach(mode fail control)
    add_test(NAME layer.compile_${mode}.${name}
      COMMAND ${CMAKE_COMMAND} -DCOMPILER=${CMAKE_CXX_COMPILER} -DSOURCE=${CMAKE_CURRENT_LIST_DIR}/${name}.cpp
              -DINCLUDE=${TEXTMODES_INCLUDE_ROOT} -DMODE=${mode} "-DEXPECT=${expect}"
              -P ${CMAKE_CURRENT_LIST_DIR}/compile_fail.cmake)
  endforeach()
endforeach()

# The layer in a program built without exceptions and RTTI, under a strict
# user's warnings.
include(${CMAKE_CURRENT_LIST_DIR}/../headers/strict_flags.cmake)
add_executable(layer_no_exceptions ${CMAKE_CURRENT_LIST_DIR}/no_exceptions.cpp)
target_compile_options(layer_no_exceptions PRIVATE -fno-exceptions -fno-rtti ${TEXTMODES_STRICT_FLAGS})
target_link_libraries(layer_no_exceptions PRIVATE textmodes)
add_test(NAME layer.no_exceptions COMMAND layer_no_exceptions)
set_tests_properties(layer.no_exceptions PROPERTIES PASS_REGULAR_EXPRESSION "^10 20 25 30 0 3\n$")
