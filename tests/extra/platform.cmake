# The platform probe: a small program driven by tests/programs/test_platform.py.
add_executable(platform_probe ${CMAKE_CURRENT_SOURCE_DIR}/probe/platform_probe.cpp)
target_link_libraries(platform_probe PRIVATE textmodes_platform)

# A write that waits before it enters or leaves a terminal mode, loaded into
# palette by tests/programs/test_signals.py (LD_PRELOAD), beside the programs.
add_library(slow_write MODULE ${CMAKE_CURRENT_SOURCE_DIR}/probe/slow_write.cpp)
target_link_libraries(slow_write PRIVATE ${CMAKE_DL_LIBS})
set_target_properties(slow_write PROPERTIES PREFIX "" LIBRARY_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/bin)
