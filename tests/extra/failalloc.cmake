# Every allocation of a weaver and a sigil run refused in turn (an allocator
# loaded with LD_PRELOAD that refuses the Nth request). Not in the builds with
# AddressSanitizer, whose own allocator stands in the way of any other.
if(NOT TEXTMODES_SANITIZE)
  add_library(failalloc SHARED ${CMAKE_CURRENT_LIST_DIR}/failalloc.cpp)
  set_target_properties(failalloc PROPERTIES LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/test-lib)
  add_test(NAME extra.failalloc COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_LIST_DIR}/failalloc.py)
  set_tests_properties(extra.failalloc PROPERTIES ENVIRONMENT
    "TEXTMODES_BIN=${CMAKE_BINARY_DIR}/bin;TEXTMODES_SOURCE=${PROJECT_SOURCE_DIR};PYTHONPATH=${CMAKE_CURRENT_LIST_DIR}/../harness;TEXTMODES_FAILALLOC_LIB=$<TARGET_FILE:failalloc>"
    LABELS programs)
endif()
