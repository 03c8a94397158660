#pragma once
// ostrivel-eval --bayes N [--points K] [--grid G]: the Bayesian evaluation of
// parameter N, run headless.
#include <string>

#include "bench/console_ports.h"
#include "framework/app.h"

namespace ostrivel::bench {

struct BayesOptions {
  int parameter = 0;  // 0: not asked for
  int grid = 25;
};

// Parses the option at argv[i] (and its value) when it is --bayes or
// --grid; returns false otherwise. A bad value ends the program with status 1.
bool Parse_BayesOption(int argc, char** argv, int& i, BayesOptions& o);

// Runs the Bayesian core (Bayes_Posterior) on the parameter set as loaded
// with the options a user would give the dialogue (the constant 0.5 where
// the dialogue asks for one, parameter N, K profile points, G grid points,
// the steps of the algorithm data; the bivariate plot not offered), so every
// other parameter with a step is integrated.
// Then prints
//   bayes=N
//   point.<k>=<parameter value> <-ln posterior, relative to the mode>
//   mean=  se=  mode=
//   value.<i>=  (every parameter, as it was before the evaluation)
// with 17 significant digits. Returns the exit status: 0 done, 3 the
// evaluation gave no posterior, 4 the parameter has a step of 0.
int Run_Bayes(App& app, ConsolePorts& ports, const BayesOptions& o, int points);

}  // namespace ostrivel::bench
