# Makes covariance files that the ranking's averaging must not take at face
# value, from the fit3.cov that the covariance case saved (in DIR):
#   DIR/hostile/nan/       fit3.alg + a copy "fit3b.alg"; fit3b.cov holds "NaN"
#                          as the grid-1 standard error of parameter 11
#   DIR/hostile/overflow/  the same pair; fit3b.cov holds 9.393581E+200 as that
#                          standard error, and the two files hold 1E+308 and
#                          -1E+308 as the value of parameter 16
#   DIR/hostile/shifted/   fit3b.cov's standard-error line of parameter 11 a
#                          character short
#   DIR/hostile/negative/  -5 as that standard error
#   DIR/hostile/missing/   that standard-error line deleted
#   cmake -DDIR=<dir> -P hostile_cov.cmake
file(READ ${DIR}/fit3.cov _cov)
set(_se11 " 11                      2.5820744E-01")
set(_val16 " 016)  9.0130469E-01")
foreach(_needle IN ITEMS "${_se11}" "${_val16}")
  string(FIND "${_cov}" "${_needle}" _at)
  if(_at LESS 0)
    message(FATAL_ERROR "fit3.cov does not hold \"${_needle}\"")
  endif()
endforeach()
foreach(_case nan overflow shifted negative missing)
  file(REMOVE_RECURSE ${DIR}/hostile/${_case})
  file(MAKE_DIRECTORY ${DIR}/hostile/${_case})
  file(COPY_FILE ${DIR}/fit3.alg ${DIR}/hostile/${_case}/fit3.alg)
  file(COPY_FILE ${DIR}/fit3.alg ${DIR}/hostile/${_case}/fit3b.alg)
endforeach()
string(REPLACE "${_se11}" " 11                                NaN" _nan "${_cov}")
file(WRITE ${DIR}/hostile/nan/fit3.cov "${_cov}")
file(WRITE ${DIR}/hostile/nan/fit3b.cov "${_nan}")
string(REPLACE "${_val16}" " 016) 1.0000000E+308" _first "${_cov}")
string(REPLACE "${_se11}" " 11                     9.3935810E+200" _second "${_cov}")
string(REPLACE "${_val16}" " 016) -1.000000E+308" _second "${_second}")
file(WRITE ${DIR}/hostile/overflow/fit3.cov "${_first}")
file(WRITE ${DIR}/hostile/overflow/fit3b.cov "${_second}")
string(REPLACE "${_se11}" " 11                     2.5820744E-01" _shifted "${_cov}")
file(WRITE ${DIR}/hostile/shifted/fit3.cov "${_cov}")
file(WRITE ${DIR}/hostile/shifted/fit3b.cov "${_shifted}")
string(REPLACE "${_se11}" " 11                     -5.0000000E+00" _negative "${_cov}")
file(WRITE ${DIR}/hostile/negative/fit3.cov "${_cov}")
file(WRITE ${DIR}/hostile/negative/fit3b.cov "${_negative}")
string(FIND "${_cov}" "${_se11}" _at)
string(SUBSTRING "${_cov}" ${_at} -1 _rest)
string(FIND "${_rest}" "\n" _end)
math(EXPR _after "${_at} + ${_end} + 1")
string(SUBSTRING "${_cov}" 0 ${_at} _head)
string(SUBSTRING "${_cov}" ${_after} -1 _tail)
file(WRITE ${DIR}/hostile/missing/fit3.cov "${_cov}")
file(WRITE ${DIR}/hostile/missing/fit3b.cov "${_head}${_tail}")
