#pragma once
// The files ostrivel-eval is given, checked before anything runs: an input
// (the data, the algorithm data, the priors, the ranked algorithm data and
// the covariance files beside them) that is not a regular file would be read
// without end (/dev/zero) or wait for a writer (a pipe); an output that is
// not a regular file would wait for a reader after the whole computation;
// an output that is one of the inputs would replace it. /dev/null as an
// output discards it, as users expect.
#include <optional>
#include <string>
#include <vector>

namespace ostrivel::bench {

// A file named on the command line: what it is ("the data file", "the file
// given with --simulate") and its path.
struct GivenFile {
  std::string role;
  std::string path;
};

// The first reason the files cannot be used, naming the file, or nullopt.
// An input that does not exist is left to the reader that opens it.
std::optional<std::string> File_Problem(const std::vector<GivenFile>& inputs,
                                        const std::vector<GivenFile>& outputs);

}  // namespace ostrivel::bench
