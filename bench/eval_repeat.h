#pragma once
// ostrivel-eval --repeat N: the objective's speed on the data and vector
// given. After the first evaluation, N more with task code 2 (a minimiser's
// ordinary call) in five batches of as equal sizes as N allows; prints
//   seconds.per.evaluation=<the median batch's time / its evaluations>
//   intervals=<visit intervals each evaluation evaluated>
// with 17 significant digits.
#include "framework/app.h"

namespace ostrivel::bench {

// Reads N from the option's value; false when it is no whole number 5 to 100000000.
bool Parse_Repeat(const char* text, long& n);

// The N evaluations and the two lines. Returns 0.
int Run_Repeat(App& app, long n);

}  // namespace ostrivel::bench
