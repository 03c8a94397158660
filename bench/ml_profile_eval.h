#pragma once
// ostrivel-eval --ml-profile N [--points K] [--minimiser simplex|marquardt]:
// the maximum-likelihood evaluation of parameter N, run headless.
#include <string>

#include "bench/console_ports.h"
#include "framework/app.h"

namespace ostrivel::bench {

struct MLProfileOptions {
  int parameter = 0;  // 0: not asked for
  int points = 25;
  bool marquardt = false;
  // The answer to the step-source question, asked when covariance results
  // exist: "N" keeps the steps of the algorithm data, "1" to "3" take them
  // from that covariance grid (--steps-grid G).
  std::string stepsFrom = "N";
};

// Parses the option at argv[i] (and its value) when it is one of the four
// (--ml-profile, --points, --minimiser, --steps-grid);
// returns false when argv[i] is none of them. A bad value ends the program
// with status 1.
bool Parse_MLProfileOption(int argc, char** argv, int& i, MLProfileOptions& o);

// Runs the profile core (ML_Profile) on the parameter set as loaded with
// the options a user would give the dialogue (the constant 0.5 where the
// dialogue asks for one, parameter N, K points, the minimiser chosen, the
// steps of the algorithm data or of covariance grid G when there are
// covariance results; the parameters packed as the closed editor leaves
// them), then prints
//   profile=N
//   point.<k>=<parameter value> <-ln L rebased to the lowest point>
//   minimum=<lowest -ln L>  mean=  se=  mode=
//   value.<i>=<value of parameter i after the evaluation>, i = 1 to NPar
// with 17 significant digits (the evaluation gives every value back). Returns the exit status: 0 done, 3 the profile
// gave no distribution, 4 the parameter has a step of 0.
int Run_MLProfile(App& app, ConsolePorts& ports, const MLProfileOptions& o);

// Prints value.<i>=<ParValue(i)> for every parameter, 17 significant digits.
void Print_ParameterValues(const App& app);

}  // namespace ostrivel::bench
