# Files that ostrivel-eval must refuse before it computes anything, each
# named in its message with status 2, every input left byte for byte as it
# was: an output that is one of the inputs (by its own name or through a
# link), and an input or an existing output that is not a regular file (a
# pipe without a reader, /dev/zero, a folder). A case that waits or reads
# without end fails at the time limit.
#   cmake -DTOOL=<ostrivel-eval> -DWORK=<folder> -DBROODS=<data> -DALG=<alg>
#         -DPRIORS=<priors> -P refused_files.cmake
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")
set(_d ${WORK}/d.dat)
set(_a ${WORK}/a.alg)
set(_p ${WORK}/p.pri)
set(_b ${WORK}/b.alg)
file(COPY_FILE "${BROODS}" ${_d})
file(COPY_FILE "${ALG}" ${_a})
file(COPY_FILE "${PRIORS}" ${_p})
file(COPY_FILE "${ALG}" ${_b})
file(WRITE ${WORK}/b.cov "a covariance file\n")
file(CREATE_LINK ${_d} ${WORK}/link_to_data.dat SYMBOLIC)
execute_process(COMMAND mkfifo ${WORK}/pipe ${WORK}/pipe.alg RESULT_VARIABLE _made)
if(NOT _made EQUAL 0)
  message(FATAL_ERROR "mkfifo failed")
endif()
set(_inputs ${_d} ${_a} ${_p} ${_b} ${WORK}/b.cov)
set(_before "")
foreach(_f IN LISTS _inputs)
  file(SHA256 ${_f} _sum)
  list(APPEND _before ${_sum})
endforeach()

# the arguments (| between them) @@ what standard error says
set(_cases
  "${_d}|${_a}|--simulate|${_d}@@the --simulate file [^\n]*d\\.dat is the data file [^\n]*d\\.dat: writing it would replace that input, so nothing is run"
  "${_d}|${_a}|--covariance|${_a}@@the --covariance file [^\n]*a\\.alg is the algorithm data file "
  "${_d}|${_a}|--summary|${WORK}/link_to_data.dat@@the --summary file [^\n]*link_to_data\\.dat is the data file [^\n]*d\\.dat:"
  "${_d}|${_a}|--priors|${_p}|--summary|${_p}@@the --summary file [^\n]*p\\.pri is the priors file "
  "${_d}|${_a}|--rank|${_b}|--mms|${_b}@@the --mms file [^\n]*b\\.alg is the ranked algorithm data file "
  "${_d}|${_a}|--rank|${_b}|--mms|${WORK}/b.cov@@the --mms file [^\n]*b\\.cov is the covariance file "
  "${_d}|${_a}|--covariance|${WORK}/pipe@@the --covariance file [^\n]*pipe is a pipe, not a regular file, so it cannot be written"
  "${_d}|${_a}|--summary|${WORK}@@the --summary file [^\n]* is a folder, not a regular file, so it cannot be written"
  "/dev/zero|${_a}@@the data file /dev/zero is a character device, not a regular file, so it cannot be read"
  "${_d}|/dev/zero@@the algorithm data file /dev/zero is a character device"
  "${_d}|${_a}|--priors|/dev/zero@@the priors file /dev/zero is a character device"
  "${_d}|${_a}|--rank|${WORK}/pipe.alg@@the ranked algorithm data file [^\n]*pipe\\.alg is a pipe, not a regular file, so it cannot be read")
foreach(_case IN LISTS _cases)
  string(REGEX REPLACE "@@.*" "" _args "${_case}")
  string(REGEX REPLACE "^.*@@" "" _says "${_case}")
  string(REPLACE "|" ";" _args "${_args}")
  execute_process(COMMAND "${TOOL}" ${_args} TIMEOUT 20
    RESULT_VARIABLE _status OUTPUT_VARIABLE _out ERROR_VARIABLE _err)
  set(_report "arguments: ${_args}\nexit status ${_status}\nstandard output:\n${_out}\nstandard error:\n${_err}")
  if(NOT _status STREQUAL "2")
    message(FATAL_ERROR "expected exit status 2\n${_report}")
  endif()
  if(NOT _err MATCHES "^ostrivel-eval: ${_says}")
    message(FATAL_ERROR "standard error does not match \"${_says}\"\n${_report}")
  endif()
  if(NOT _out STREQUAL "")
    message(FATAL_ERROR "something ran before the refusal\n${_report}")
  endif()
  set(_after "")
  foreach(_f IN LISTS _inputs)
    file(SHA256 ${_f} _sum)
    list(APPEND _after ${_sum})
  endforeach()
  if(NOT _after STREQUAL _before)
    message(FATAL_ERROR "an input was changed\n${_report}")
  endif()
endforeach()
file(REMOVE_RECURSE "${WORK}")
