# keycodes: a helper for the program tests that shows every key it reads as
# its 16-bit code, through the console's decoder, until the key q.
add_executable(keycodes ${CMAKE_CURRENT_SOURCE_DIR}/extra/keycodes.cpp)
target_link_libraries(keycodes PRIVATE textmodes)
