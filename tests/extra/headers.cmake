# Every public header compiles alone, warning-free, as an outside source sees
# it; every private header, included by a source outside the library's own
# build, stops the compiler with the message that names it as private.
foreach(header ${TEXTMODES_PUBLIC_HEADERS})
  add_test(NAME public_header.${header}
    COMMAND ${CMAKE_CXX_COMPILER} -std=c++20 -fsyntax-only -Wall -Wextra -Werror -x c++ -I${TEXTMODES_INCLUDE_ROOT}
            -include textmodes/${header} /dev/null)
  set_tests_properties(public_header.${header} PROPERTIES LABELS headers)
endforeach()

file(GLOB_RECURSE PRIVATE_HEADERS RELATIVE ${PROJECT_SOURCE_DIR} CONFIGURE_DEPENDS
     ${PROJECT_SOURCE_DIR}/platform/private/*.h ${PROJECT_SOURCE_DIR}/platform/*/private/*.h
     ${PROJECT_SOURCE_DIR}/modules/*/private/*.h)
foreach(header ${PRIVATE_HEADERS})
  add_test(NAME private_header.${header}
    COMMAND ${CMAKE_CXX_COMPILER} -std=c++20 -fsyntax-only -x c++ -I${TEXTMODES_INCLUDE_ROOT} -include textmodes/${header} /dev/null)
  set_tests_properties(private_header.${header} PROPERTIES LABELS headers
    PASS_REGULAR_EXPRESSION "${header} is private to the textmodes library")
endforeach()
