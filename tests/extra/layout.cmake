# The tree's include rules: the library's headers named from <textmodes/...>,
# each private header included only by the part or module it belongs to.
add_test(NAME layout.includes COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_LIST_DIR}/layout.py)
set_tests_properties(layout.includes PROPERTIES ENVIRONMENT "TEXTMODES_SOURCE=${PROJECT_SOURCE_DIR}")
