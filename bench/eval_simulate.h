#pragma once
// ostrivel-eval --simulate FILE: after the evaluation, one data set simulated
// from the parameter set as it stands (an evaluation with task code 1 first,
// so that the best-so-far copies are those parameters), with the design of
// the loaded data, written to FILE as the bootstrap writes its data sets (the
// brood survival data file layout, which `ostrivel-eval FILE ALG` reads back):
// codes as stored, a count missing in the data stays missing (-999), a visit
// after the brood died out is written 0. Visits past the age at fledging are
// drawn like the others (simulation mode), so a 0 always means a death.
// Prints, with --seed N making it repeatable:
//   simulated=FILE
//   broods=<broods written>  visits=<visit lines>  individuals=<sum of their counts>
#include <string>

#include "framework/app.h"

namespace ostrivel::bench {

// Returns the exit status: 0 written, 2 FILE could not be written, 3 the
// simulation failed (nothing written).
int Run_Simulate(App& app, const std::string& file);

}  // namespace ostrivel::bench
