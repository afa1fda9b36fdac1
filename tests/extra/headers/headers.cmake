# Every public header compiles alone, free of the warnings a strict user
# turns on, as an outside source sees it (-I, not -isystem); every private
# header, included by a source outside the library's own build, stops the
# compiler with the message that names it as private.
include(${CMAKE_CURRENT_LIST_DIR}/strict_flags.cmake)
foreach(header ${TEXTMODES_PUBLIC_HEADERS})
  add_test(NAME public_header.${header}
    COMMAND ${CMAKE_CXX_COMPILER} -std=c++20 -fsyntax-only ${TEXTMODES_STRICT_FLAGS} -x c++ -I${TEXTMODES_INCLUDE_ROOT}
            -include textmodes/${header} /dev/null)
  set_tests_properties(public_header.${header} PROPERTIES LABELS headers)
endforeach()

# The same, each header alone and all together, with both compilers, in C++20
# and C++23, without exceptions and run-time type information, and with the
# library's global names turned off (headers/strict.cmake). These name their
# compilers themselves, so they run in one stage of ./check: the optimised
# g++ build (not again under the sanitizers or in the clang build).
string(REPLACE ";" "|" public_headers "${TEXTMODES_PUBLIC_HEADERS}")
set(header_compilers g++ clang++)
if(TEXTMODES_SANITIZE OR NOT CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  set(header_compilers "")
endif()
foreach(cxx ${header_compilers})
  foreach(std c++20 c++2b)
    foreach(mode plain noexcept noglobal)
      set(name public_headers.${cxx}.${std}.${mode})
      add_test(NAME ${name}
        COMMAND ${CMAKE_COMMAND} -DCXX=${cxx} -DSTD=${std} -DMODE=${mode} -DINCLUDE=${TEXTMODES_INCLUDE_ROOT}
                "-DHEADERS=${public_headers}" -DWORK_DIR=${CMAKE_CURRENT_BINARY_DIR}/headers/${cxx}.${std}.${mode}
                -P ${CMAKE_CURRENT_LIST_DIR}/strict.cmake)
      set_tests_properties(${name} PROPERTIES LABELS headers)
    endforeach()
  endforeach()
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
