# The README and the docs/ pages: their links and anchors, a docs-test marker
# on every block, and the routine lists made from the public headers.
add_test(NAME docs.pages COMMAND ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/tests/docs/pages.py)

# The README's ways in run as printed: the install.* tests (tests/CMakeLists.txt),
# which check what they build further.

# The screen pictures of docs/pictures/, made afresh from the programs' real
# screens in tmux (tests/docs/pictures.py) and compared with the committed ones.
add_test(NAME docs.pictures COMMAND ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/tests/docs/pictures.py)
set_tests_properties(docs.pictures PROPERTIES ENVIRONMENT
  "TEXTMODES_BIN=${CMAKE_BINARY_DIR}/bin;PYTHONPATH=${PROJECT_SOURCE_DIR}/tests/harness;TEXTMODES_SANITIZE=$<BOOL:${TEXTMODES_SANITIZE}>")

# tools/bench2svg.py against made-up JSON of each shape and a real benchmark's
# (tests/docs/plots.py); where the benchmarks are built.
if(TEXTMODES_BENCH)
  add_test(NAME docs.plots COMMAND ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/tests/docs/plots.py)
  set_tests_properties(docs.plots PROPERTIES ENVIRONMENT "TEXTMODES_BIN=${CMAKE_BINARY_DIR}/bin")
endif()
