#pragma once
// The parameter set in memory as an algorithm data file, for the headless
// programs (the benchmarks, ostrivel-eval, their tests): the framework's
// writer, with the options of a headless refit set before it writes: the
// tolerance, the call limit and the step reduction fraction as they stand,
// no terminal output (32000), no file output, the log log.txt.
#include <string>

#include "framework/alg_file.h"
#include "framework/modOstrivel.h"
#include "platform/runtime/safe_file.h"

namespace ostrivel::bench {

// The parameter set and the refit's options as the text of an algorithm
// data file.
inline std::string Alg_Text(const modOstrivel& fw) {
  AlgOptions options = Alg_Options(fw);
  options.terminalFreq = 32000;
  options.fileFreq = 0;
  options.logFileName = "log.txt";
  return ostrivel::Alg_Text(fw, AlgWriter::Menu, options);
}

// The same written to path, through the safe writer.
inline void Write_AlgFile(const modOstrivel& fw, const std::string& path) {
  rt::SaveWholeFile(path, Alg_Text(fw));
}

}  // namespace ostrivel::bench
