# Misuse the library names instead of leaving it silent
# (tests/probe/misuse_probe.cpp, tests/extra/misuse.py): the terminal used
# before pf::startUp, the library called from a second thread.
find_package(Threads REQUIRED)
add_executable(misuse_probe ${CMAKE_CURRENT_SOURCE_DIR}/probe/misuse_probe.cpp)
target_link_libraries(misuse_probe PRIVATE textmodes Threads::Threads)
add_test(NAME library.misuse COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_LIST_DIR}/misuse.py)
set_tests_properties(library.misuse PROPERTIES ENVIRONMENT
  "TEXTMODES_BIN=${CMAKE_BINARY_DIR}/bin;PYTHONPATH=${CMAKE_CURRENT_LIST_DIR}/../harness;TEXTMODES_SANITIZE=$<BOOL:${TEXTMODES_SANITIZE}>")
