# The platform probe: a small program driven by tests/programs/test_platform.py.
add_executable(platform_probe ${CMAKE_CURRENT_SOURCE_DIR}/probe/platform_probe.cpp)
target_link_libraries(platform_probe PRIVATE textmodes_platform)
