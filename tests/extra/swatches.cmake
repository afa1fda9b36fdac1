# swatches: a helper for the real-terminal tests that draws cells in an RGB
# colour, one of the 256, reverse and bold with the new screen routines.
add_executable(swatches ${CMAKE_CURRENT_SOURCE_DIR}/extra/swatches.cpp)
target_link_libraries(swatches PRIVATE textmodes)
