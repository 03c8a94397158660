# ostrivel-eval --bootstrap keeps the estimates it starts from in memory: a
# symbolic link planted in TMPDIR at the name of the process's own estimates
# (the tool is started by exec from the shell that planted it, so the pid is
# the same) is left alone, its target unchanged, and nothing else is written
# there.
#   cmake -DTOOL=<ostrivel-eval> -DARGS=<arguments separated by |> -DWORK=<folder> -P boot_tmpdir.cmake
string(REPLACE "|" ";" _args "${ARGS}")
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}/tmp")
file(WRITE "${WORK}/target.txt" "the link's target\n")
execute_process(
  COMMAND env "TMPDIR=${WORK}/tmp" sh -c
          "ln -s \"$1\" \"$TMPDIR/ostrivel_eval_estimates_$$.alg\" && shift && exec \"$@\""
          sh "${WORK}/target.txt" "${TOOL}" ${_args}
  RESULT_VARIABLE _status
  OUTPUT_VARIABLE _out
  ERROR_VARIABLE _err)
set(_report "standard output:\n${_out}\nstandard error:\n${_err}")
if(NOT _status EQUAL 0)
  message(FATAL_ERROR "exit status ${_status}\n${_report}")
endif()
if(NOT _out MATCHES "accepted=2")
  message(FATAL_ERROR "no bootstrap ran\n${_report}")
endif()
file(READ "${WORK}/target.txt" _target)
if(NOT _target STREQUAL "the link's target\n")
  message(FATAL_ERROR "the link's target was written: ${_target}")
endif()
file(GLOB _left RELATIVE "${WORK}/tmp" "${WORK}/tmp/*")
list(LENGTH _left _n)
if(NOT _n EQUAL 1 OR NOT IS_SYMLINK "${WORK}/tmp/${_left}")
  message(FATAL_ERROR "TMPDIR holds: ${_left}")
endif()
file(REMOVE_RECURSE "${WORK}")
