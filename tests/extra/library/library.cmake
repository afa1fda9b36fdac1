# The library as a host program meets it (tests/probe/library_probe.cpp): the
# heap size setting and call, the arguments after start-up, a module used
# before start-up; and the heap size build setting's limits.
add_executable(library_probe ${CMAKE_CURRENT_SOURCE_DIR}/probe/library_probe.cpp)
target_link_libraries(library_probe PRIVATE textmodes)
add_test(NAME library.host COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_LIST_DIR}/library.py)
set_tests_properties(library.host PROPERTIES ENVIRONMENT
  "TEXTMODES_BIN=${CMAKE_BINARY_DIR}/bin;PYTHONPATH=${CMAKE_CURRENT_LIST_DIR}/../../harness;TEXTMODES_SANITIZE=$<BOOL:${TEXTMODES_SANITIZE}>")

foreach(size 0 65535 2147483648)
  add_test(NAME library.heap_size_${size}_does_not_build
    COMMAND ${CMAKE_CXX_COMPILER} -std=c++20 -fsyntax-only -I${TEXTMODES_INCLUDE_ROOT} -DTEXTMODES_HEAP_SIZE=${size}
            ${PROJECT_SOURCE_DIR}/platform/runtime/heap.cpp)
  set_tests_properties(library.heap_size_${size}_does_not_build PROPERTIES
    PASS_REGULAR_EXPRESSION "TEXTMODES_HEAP_SIZE must be at (least 65536|most 2147483647)")
endforeach()
add_test(NAME library.heap_size_setting_refused_at_configure
  COMMAND ${CMAKE_COMMAND} -S ${PROJECT_SOURCE_DIR} -B ${CMAKE_BINARY_DIR}/outside/heap-size-0 -DTEXTMODES_HEAP_SIZE=0
          -DBUILD_TESTING=OFF -DTEXTMODES_BENCH=OFF -DCMAKE_CXX_COMPILER=${CMAKE_CXX_COMPILER})
set_tests_properties(library.heap_size_setting_refused_at_configure PROPERTIES
  PASS_REGULAR_EXPRESSION "TEXTMODES_HEAP_SIZE=0 refused: the heap size must be a number of bytes")

# The heap under an address-space limit (tests/extra/library/heaplimit.py): not in the
# builds with AddressSanitizer, whose own reservations need more than the limit.
if(NOT TEXTMODES_SANITIZE)
  add_test(NAME library.heap_limit COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_LIST_DIR}/heaplimit.py)
  set_tests_properties(library.heap_limit PROPERTIES ENVIRONMENT
    "TEXTMODES_BIN=${CMAKE_BINARY_DIR}/bin;PYTHONPATH=${CMAKE_CURRENT_LIST_DIR}/../../harness")
endif()

# Misuse the library names instead of leaving it silent
# (tests/probe/misuse_probe.cpp, tests/extra/library/misuse.py): the terminal used
# before pf::startUp, the library called from a second thread.
find_package(Threads REQUIRED)
add_executable(misuse_probe ${CMAKE_CURRENT_SOURCE_DIR}/probe/misuse_probe.cpp)
target_link_libraries(misuse_probe PRIVATE textmodes Threads::Threads)
add_test(NAME library.misuse COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_LIST_DIR}/misuse.py)
set_tests_properties(library.misuse PROPERTIES ENVIRONMENT
  "TEXTMODES_BIN=${CMAKE_BINARY_DIR}/bin;PYTHONPATH=${CMAKE_CURRENT_LIST_DIR}/../../harness;TEXTMODES_SANITIZE=$<BOOL:${TEXTMODES_SANITIZE}>")
