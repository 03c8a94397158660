# Runs a command-line tool and checks what it did:
#   cmake -DTOOL=<program> -DARGS=<arguments separated by |> -DSTATUS=<exit status>
#         [-DEXPECT=<file>] [-DSTDERR_REGEX=<regex>]
#         [-DOUTPUT_FILE=<file> -DOUTPUT_REGEX=<regex>] -P run_tool.cmake
# EXPECT names a file of line patterns: standard output must have exactly as
# many lines, and line i must match pattern i as a whole (CMake regular
# expressions: escape the dots of numbers). OUTPUT_FILE names a file the
# tool writes: it is removed first and its whole contents must match
# OUTPUT_REGEX. An argument "<empty>" is passed as the empty text.
if(DEFINED OUTPUT_FILE)
  file(REMOVE "${OUTPUT_FILE}")
endif()
string(REPLACE "|" ";" _args "${ARGS}")
if("${ARGS}" MATCHES "<empty>")
  # An argument "<empty>" is passed as an empty argument, which a CMake list
  # cannot carry: the command goes through the shell, each argument quoted.
  set(_line "'${TOOL}'")
  foreach(_a IN LISTS _args)
    if(_a STREQUAL "<empty>")
      set(_a "")
    endif()
    string(REPLACE "'" "'\\''" _a "${_a}")
    string(APPEND _line " '${_a}'")
  endforeach()
  execute_process(
    COMMAND sh -c "${_line}"
    RESULT_VARIABLE _status
    OUTPUT_VARIABLE _out
    ERROR_VARIABLE _err)
else()
  execute_process(
    COMMAND "${TOOL}" ${_args}
    RESULT_VARIABLE _status
    OUTPUT_VARIABLE _out
    ERROR_VARIABLE _err)
endif()

set(_report "standard output:\n${_out}\nstandard error:\n${_err}")
if(NOT "${_status}" STREQUAL "${STATUS}")
  message(FATAL_ERROR "exit status ${_status}, expected ${STATUS}\n${_report}")
endif()

if(DEFINED EXPECT)
  file(STRINGS "${EXPECT}" _patterns)
  string(REGEX REPLACE "\n$" "" _out_trimmed "${_out}")
  string(REPLACE "\n" ";" _lines "${_out_trimmed}")
  list(LENGTH _patterns _np)
  list(LENGTH _lines _nl)
  if(NOT _np EQUAL _nl)
    message(FATAL_ERROR "${_nl} lines of output, expected ${_np}\n${_report}")
  endif()
  math(EXPR _last "${_np} - 1")
  foreach(_i RANGE ${_last})
    list(GET _patterns ${_i} _p)
    list(GET _lines ${_i} _l)
    if(NOT _l MATCHES "^${_p}$")
      math(EXPR _n "${_i} + 1")
      message(FATAL_ERROR "line ${_n} is \"${_l}\", expected \"${_p}\"\n${_report}")
    endif()
  endforeach()
endif()

if(DEFINED STDERR_REGEX AND NOT _err MATCHES "${STDERR_REGEX}")
  message(FATAL_ERROR "standard error does not match \"${STDERR_REGEX}\"\n${_report}")
endif()

if(DEFINED OUTPUT_FILE)
  if(NOT EXISTS "${OUTPUT_FILE}")
    message(FATAL_ERROR "${OUTPUT_FILE} was not written\n${_report}")
  endif()
  file(READ "${OUTPUT_FILE}" _written)
  if(NOT _written MATCHES "${OUTPUT_REGEX}")
    message(FATAL_ERROR "${OUTPUT_FILE} does not match \"${OUTPUT_REGEX}\"\n${_written}")
  endif()
endif()
