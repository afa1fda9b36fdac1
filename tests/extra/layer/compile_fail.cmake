# Compiles one translation unit with -DCOMPILE_FAIL and passes when the compiler
# refuses it with a message matching EXPECT. Without COMPILE_FAIL the same unit
# must compile cleanly (MODE=control), so that the refusal is the one intended.
# cmake -DCOMPILER=... -DSOURCE=... -DINCLUDE=... -DMODE=fail|control [-DEXPECT=regex] -P compile_fail.cmake
set(args -std=c++20 -fsyntax-only -Wall -Wextra -Werror -I${INCLUDE} ${SOURCE})
if(MODE STREQUAL "fail")
  list(PREPEND args -DCOMPILE_FAIL)
endif()
execute_process(COMMAND ${COMPILER} ${args} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(MODE STREQUAL "control")
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${SOURCE} does not compile without COMPILE_FAIL:\n${out}")
  endif()
elseif(rc EQUAL 0)
  message(FATAL_ERROR "${SOURCE} compiled with COMPILE_FAIL")
elseif(NOT out MATCHES "${EXPECT}")
  message(FATAL_ERROR "${SOURCE} was refused for another reason than /${EXPECT}/:\n${out}")
endif()
