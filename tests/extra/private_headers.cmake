# Every private header, included by a source outside the library's own build,
# stops the compiler with the message that names it as private.
file(GLOB_RECURSE PRIVATE_HEADERS RELATIVE ${PROJECT_SOURCE_DIR} CONFIGURE_DEPENDS
     ${PROJECT_SOURCE_DIR}/platform/private/*.h ${PROJECT_SOURCE_DIR}/modules/*/private/*.h)
foreach(header ${PRIVATE_HEADERS})
  add_test(NAME private_header.${header}
    COMMAND ${CMAKE_CXX_COMPILER} -std=c++20 -fsyntax-only -x c++ -I${PROJECT_SOURCE_DIR}
            ${PROJECT_SOURCE_DIR}/${header})
  set_tests_properties(private_header.${header} PROPERTIES
    PASS_REGULAR_EXPRESSION "${header} is private to the textmodes library")
endforeach()
