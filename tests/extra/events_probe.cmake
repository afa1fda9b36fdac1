# events_probe: a helper for the real-terminal tests that shows every event
# the new programs' read gives (keys with their text, pastes, resizes, the
# mouse) until the key q.
add_executable(events_probe ${CMAKE_CURRENT_SOURCE_DIR}/probe/events_probe.cpp)
target_link_libraries(events_probe PRIVATE textmodes)
