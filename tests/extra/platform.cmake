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
