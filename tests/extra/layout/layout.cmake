# The tree's include rules: the library's headers named from <textmodes/...>,
# each private header included only by the part or module it belongs to.
add_test(NAME layout.includes COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_LIST_DIR}/layout.py)
set_tests_properties(layout.includes PROPERTIES ENVIRONMENT "TEXTMODES_SOURCE=${PROJECT_SOURCE_DIR}")

# The libraries' calls into the C library and the OS, read from the built
# archives (static builds only): none from the modules but pure ones, and the
# platform's exactly those docs/platform.md lists.
if(NOT BUILD_SHARED_LIBS)
  add_test(NAME layout.os_calls
    COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_LIST_DIR}/oscalls.py $<TARGET_FILE:textmodes_platform>
            $<TARGET_FILE:textmodes> ${PROJECT_SOURCE_DIR}/docs/platform.md)
endif()
