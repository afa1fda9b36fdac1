# chains with a capped heap: the program's sources with a main that sets the cap.
add_executable(chains_capped ${CMAKE_CURRENT_SOURCE_DIR}/probe/chains_capped.cpp
               ${PROJECT_SOURCE_DIR}/programs/chains/chains.cpp)
target_link_libraries(chains_capped PRIVATE ${TEXTMODES_WHITE_BOX})
# The heap cap is a test hook (platform/private/testing.h), of the library's own build.
target_compile_definitions(chains_capped PRIVATE TEXTMODES_BUILDING_LIBRARY)
