# The README and the docs/ pages: their links and anchors, a docs-test marker
# on every block, and the routine lists made from the public headers.
add_test(NAME docs.pages COMMAND ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/tests/docs/pages.py)

# The ways in of the README run as printed (tests/docs/blocks.py), each in a
# scratch folder of its own against a copy of the source tree; the optimised
# build only. The library preset builds with its own job count.
if(NOT TEXTMODES_SANITIZE)
  foreach(scenario find_package shared add_subdirectory FetchContent_SOURCE_DIR FetchContent_GIT_REPOSITORY
                   FetchContent_URL)
    add_test(NAME docs.blocks.${scenario}
      COMMAND ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/tests/docs/blocks.py ${scenario}
              ${CMAKE_BINARY_DIR}/outside/docs/${scenario})
    if(scenario MATCHES "^(find_package|shared)$")
      set(cores 8)
    else()
      set(cores 4)
    endif()
    set_tests_properties(docs.blocks.${scenario} PROPERTIES LABELS outside PROCESSORS ${cores} TIMEOUT 1200
                         ENVIRONMENT "CMAKE_BUILD_PARALLEL_LEVEL=4")
  endforeach()
endif()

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
