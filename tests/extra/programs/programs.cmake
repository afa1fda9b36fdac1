# chains with a capped heap: the program's sources with a main that sets the cap.
add_executable(chains_capped ${CMAKE_CURRENT_SOURCE_DIR}/probe/chains_capped.cpp
               ${PROJECT_SOURCE_DIR}/programs/chains/chains.cpp)
target_link_libraries(chains_capped PRIVATE ${TEXTMODES_WHITE_BOX})
# The heap cap is a test hook (platform/private/testing.h), of the library's own build.
target_compile_definitions(chains_capped PRIVATE TEXTMODES_BUILDING_LIBRARY)

# keycodes: a helper for the program tests that shows every key it reads as
# its 16-bit code, through the console's decoder, until the key q.
add_executable(keycodes ${CMAKE_CURRENT_SOURCE_DIR}/extra/programs/keycodes.cpp)
target_link_libraries(keycodes PRIVATE textmodes)

# The platform probe: a small program driven by tests/programs/test_platform.py.
add_executable(platform_probe ${CMAKE_CURRENT_SOURCE_DIR}/probe/platform_probe.cpp)
target_link_libraries(platform_probe PRIVATE textmodes_platform)

# Switches of terminal modes that wait before and after, loaded into the
# programs by tests/programs/test_signals.py (LD_PRELOAD), beside them.
add_library(slow_switch MODULE ${CMAKE_CURRENT_SOURCE_DIR}/probe/slow_switch.cpp)
target_link_libraries(slow_switch PRIVATE ${CMAKE_DL_LIBS})
set_target_properties(slow_switch PROPERTIES PREFIX "" LIBRARY_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/bin)

# The screen probe: the new routines' text on a real terminal, driven by
# tests/programs/test_canvas.py.
add_executable(canvas_probe ${CMAKE_CURRENT_SOURCE_DIR}/probe/canvas_probe.cpp)
target_link_libraries(canvas_probe PRIVATE textmodes_platform)

# Every allocation of a weaver and a sigil run refused in turn (an allocator
# loaded with LD_PRELOAD that refuses the Nth request). Not in the builds with
# AddressSanitizer, whose own allocator stands in the way of any other.
if(NOT TEXTMODES_SANITIZE)
  add_library(failalloc SHARED ${CMAKE_CURRENT_LIST_DIR}/failalloc.cpp)
  set_target_properties(failalloc PROPERTIES LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/test-lib)
  add_test(NAME extra.failalloc COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_LIST_DIR}/failalloc.py)
  set_tests_properties(extra.failalloc PROPERTIES ENVIRONMENT
    "TEXTMODES_BIN=${CMAKE_BINARY_DIR}/bin;TEXTMODES_SOURCE=${PROJECT_SOURCE_DIR};PYTHONPATH=${CMAKE_CURRENT_LIST_DIR}/../../harness;TEXTMODES_FAILALLOC_LIB=$<TARGET_FILE:failalloc>"
    LABELS programs)
endif()

# events_probe: a helper for the real-terminal tests that shows every event
# the new programs' read gives (keys with their text, pastes, resizes, the
# mouse) until the key q.
add_executable(events_probe ${CMAKE_CURRENT_SOURCE_DIR}/probe/events_probe.cpp)
target_link_libraries(events_probe PRIVATE textmodes)

# swatches: a helper for the real-terminal tests that draws cells in an RGB
# colour, one of the 256, reverse and bold with the new screen routines.
add_executable(swatches ${CMAKE_CURRENT_SOURCE_DIR}/extra/programs/swatches.cpp)
target_link_libraries(swatches PRIVATE textmodes)

# todo under a memory limit (tests/extra/programs/todo_memory.py): not in the builds
# with AddressSanitizer, whose allocator ends a program at its first refusal.
if(NOT TEXTMODES_SANITIZE)
  add_test(NAME extra.todo_memory COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_LIST_DIR}/todo_memory.py)
  set_tests_properties(extra.todo_memory PROPERTIES ENVIRONMENT
    "TEXTMODES_BIN=${CMAKE_BINARY_DIR}/bin;TEXTMODES_SOURCE=${PROJECT_SOURCE_DIR};PYTHONPATH=${CMAKE_CURRENT_LIST_DIR}/../../harness"
    LABELS programs)
endif()
