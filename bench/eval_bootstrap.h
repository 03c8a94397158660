#pragma once
// ostrivel-eval --bootstrap NB [--minimiser simplex|marquardt] [--folder DIR]:
// a parametric bootstrap of NB replicates, headless, from the parameter set
// of the algorithm data file (which holds the estimates, as a bootstrap's
// algorithm data file must).
#include <string>

#include "framework/app.h"

namespace ostrivel::bench {

struct BootstrapOptions {
  int nBoot = 0;           // 0: no bootstrap
  bool marquardt = false;  // the refits' search
  std::string folder;      // the data sets' folder ("" beside the data file)
};

// Takes --bootstrap N and --folder DIR at argv[i] (advancing i); false when
// argv[i] is neither. Exits with status 1 on a bad value.
bool Parse_BootstrapOption(int argc, char** argv, int& i, BootstrapOptions& o);

// Runs the bootstrap on the data and parameter set in memory (the objective
// of the original data already evaluated) and prints
//   bootstrap.folder=, accepted=, rejected.penalty=, rejected.inversion=,
//   rejected.simulation=, rejected.search=, chat=, deviance.p=, and
//   mean.<n>= and sd.<n>= per adjustable parameter (divisor NB, as the report),
// numbers with 17 significant digits. Returns the exit status: 0 done,
// 2 refused (algorithm data or folder), 3 stopped by a problem.
int Run_Bootstrap(App& app, const BootstrapOptions& o);

}  // namespace ostrivel::bench
