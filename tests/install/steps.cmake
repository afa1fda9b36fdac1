# Shared by the scripts that build outside projects. Nothing is skipped: a
# missing tool or a failing step fails the test.

# run_step(WHAT command...): runs one command; the test ends with its output
# when it fails. The standard output is left in step_output.
function(run_step what)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${what} failed (${rc}):\n${out}\n${err}")
  endif()
  set(step_output "${out}" PARENT_SCOPE)
endfunction()

# expect_output(WHAT EXPECTED command...): runs a program and compares what it printed.
function(expect_output what expected)
  run_step("running ${what}" ${ARGN})
  if(NOT step_output STREQUAL expected)
    message(FATAL_ERROR "${what} printed '${step_output}', not '${expected}'")
  endif()
endfunction()

# What the outside program (consumer/main.cpp) prints.
set(consumer_output "TRUE FALSE $0000FFFF TRUE\n")
# The warnings the outside builds treat as errors.
set(consumer_flags "-Wall -Wextra -Werror")
# Nested builds share the machine with the rest of the suite.
set(build_jobs 4)
