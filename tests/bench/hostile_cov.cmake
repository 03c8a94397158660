# Makes covariance files that the ranking's averaging must not take at face
# value, from the fit3.cov that the covariance case saved (in DIR):
#   DIR/hostile/nan/       fit3.alg + a copy "fit3b.alg"; fit3b.cov holds "NaN"
#                          as the grid-1 standard error of parameter 11
#   DIR/hostile/overflow/  the same pair; fit3b.cov holds 9.393581E+200 as that
#                          standard error, and the two files hold 1E+308 and
#                          -1E+308 as the value of parameter 16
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
foreach(_case nan overflow)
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
