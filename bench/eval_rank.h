#pragma once
// ostrivel-eval --rank A.alg B.alg ... [--mms FILE]: the ranking window run
// headless on the loaded data.
#include <string>
#include <vector>

#include "bench/console_ports.h"
#include "framework/app.h"

namespace ostrivel::bench {

struct RankOptions {
  std::vector<std::string> algs;  // empty: not asked for
  std::string mms;
};

// Parses --rank (with the algorithm files that follow it, up to the next
// option) or --mms FILE at argv[i]; false when argv[i] is neither. A missing
// value ends the program with status 1.
bool Parse_RankOption(int argc, char** argv, int& i, RankOptions& o);

// Opens the ranking window from the main menu with the first file as the
// open algorithm data, then adds each further file as a model, as "Load
// Algorithm Data" would (each model's covariance file beside its algorithm
// file, when there is one); the constant answered 0.5, C-hat 1. Ranks by
// AICc and prints per model, by its number (its place in the list):
//   aicc.<m>=  weight.<m>=  k.<m>=  n.<m>=
// (AICc and weight "undefined" for a model whose n - K - 1 is not positive).
// With an .mms file it averages when every ranked model has a covariance
// file, then writes the file as the save would. Returns the exit status:
// 0 done, 2 an algorithm file or a covariance file could not be used, no
// model has a criterion (so none has a weight; nothing is averaged or
// written), or the .mms file could not be written.
int Run_Rank(App& app, ConsolePorts& ports, const RankOptions& o);

}  // namespace ostrivel::bench
