# todo under a memory limit (tests/extra/todo_memory.py): not in the builds
# with AddressSanitizer, whose allocator ends a program at its first refusal.
if(NOT TEXTMODES_SANITIZE)
  add_test(NAME extra.todo_memory COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_LIST_DIR}/todo_memory.py)
  set_tests_properties(extra.todo_memory PROPERTIES ENVIRONMENT
    "TEXTMODES_BIN=${CMAKE_BINARY_DIR}/bin;TEXTMODES_SOURCE=${PROJECT_SOURCE_DIR};PYTHONPATH=${CMAKE_CURRENT_LIST_DIR}/../harness"
    LABELS programs)
endif()
