# The LongString module built again with other ring sizes, for its start-up
# check: 101 is lowered to 100 with two console lines, 100 is taken silently,
# and a size below 2 does not build.
file(GLOB LONGSTRING_SOURCES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/modules/longstring/*.cpp)
foreach(size 100 101)
  add_executable(longstring_ring${size} ${CMAKE_CURRENT_LIST_DIR}/longstring_ring.cpp ${LONGSTRING_SOURCES})
  target_link_libraries(longstring_ring${size} PRIVATE textmodes_platform)
  target_compile_definitions(longstring_ring${size} PRIVATE TEXTMODES_RING_SIZE=${size} TEXTMODES_BUILDING_LIBRARY)
endforeach()
add_test(NAME longstring.ring_size COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_LIST_DIR}/longstring_ring.py)
set_tests_properties(longstring.ring_size PROPERTIES ENVIRONMENT
  "TEXTMODES_BIN=${CMAKE_BINARY_DIR}/bin;PYTHONPATH=${CMAKE_CURRENT_LIST_DIR}/../../harness")

add_test(NAME longstring.ring_size_below_two
  COMMAND ${CMAKE_CXX_COMPILER} -std=c++20 -fsyntax-only -I${TEXTMODES_INCLUDE_ROOT} -DTEXTMODES_RING_SIZE=1
          -DTEXTMODES_BUILDING_LIBRARY
          ${PROJECT_SOURCE_DIR}/modules/longstring/ring.cpp)
set_tests_properties(longstring.ring_size_below_two PROPERTIES
  PASS_REGULAR_EXPRESSION "TEXTMODES_RING_SIZE must be at least 2")
