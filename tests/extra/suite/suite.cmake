# The harness itself: a program test that cannot run (tmux off PATH, no built
# programs) fails instead of passing as skipped.
add_test(NAME harness.cannot_run COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_LIST_DIR}/cannot_run.py)
set_tests_properties(harness.cannot_run PROPERTIES ENVIRONMENT
  "TEXTMODES_BIN=${CMAKE_BINARY_DIR}/bin;TEXTMODES_SOURCE=${PROJECT_SOURCE_DIR};PYTHONPATH=${CMAKE_CURRENT_LIST_DIR}/../../harness;TEXTMODES_SANITIZE=$<BOOL:${TEXTMODES_SANITIZE}>")

# ./check installs what the suite needs first, from .ci/packages (as root), or
# prints the command that would and stops.
add_test(NAME harness.check_setup COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_LIST_DIR}/check_setup.py)
set_tests_properties(harness.check_setup PROPERTIES ENVIRONMENT "TEXTMODES_SOURCE=${PROJECT_SOURCE_DIR}")
