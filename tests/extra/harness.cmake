# The harness itself: a program test that cannot run (tmux off PATH, no built
# programs) fails instead of passing as skipped.
add_test(NAME harness.cannot_run COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_LIST_DIR}/cannot_run.py)
set_tests_properties(harness.cannot_run PROPERTIES ENVIRONMENT
  "TEXTMODES_BIN=${CMAKE_BINARY_DIR}/bin;TEXTMODES_SOURCE=${PROJECT_SOURCE_DIR};PYTHONPATH=${CMAKE_CURRENT_LIST_DIR}/../harness;TEXTMODES_SANITIZE=$<BOOL:${TEXTMODES_SANITIZE}>")
