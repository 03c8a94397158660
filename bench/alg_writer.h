#pragma once
// The parameter set in memory as an algorithm data file, for the headless
// programs (the benchmarks, ostrivel-eval, their tests): the values and steps
// with the eight digits the file's columns hold, the fuse codes, the
// tolerance, the call limit and the step reduction fraction; no terminal
// output, no log.
#include <sstream>
#include <string>

#include "framework/modOstrivel.h"
#include "platform/runtime/format.h"
#include "platform/runtime/safe_file.h"

namespace ostrivel::bench {

// The parameter set and the minimiser options as the text of an algorithm
// data file.
inline std::string Alg_Text(const modOstrivel& fw) {
  auto field = [](const std::string& s, std::size_t w) {
    return s.size() >= w ? s : std::string(w - s.size(), ' ') + s;
  };
  std::ostringstream out;
  out << field(std::to_string(fw.NPar), 14) << "  Number of parameters\r\n";
  for (long i = 1; i <= fw.NPar; ++i)
    out << field(rt::Format(fw.ParValue(i), "0.0000000E+00"), 14)
        << field(rt::Format(fw.ParStep(i), "0.0000000E+00"), 16) << "  "
        << (fw.ParFuse(i).size() == 2 ? fw.ParFuse(i) : std::string("~~")) << "  Value\r\n";
  out << field(rt::Format(fw.ConvergenceTC, "0.0000000E+00"), 14) << "  tolerance\r\n"
      << field(std::to_string(fw.MaxIterations), 14) << "  calls\r\n"
      << field("32000", 14) << "  terminal\r\n"
      << field("0", 14) << "  file\r\n"
      << field("log.txt", 14) << "  log\r\n"
      << field(rt::Format(fw.StepReductionFraction, "0.0000000E+00"), 14) << "  reduction\r\n";
  return out.str();
}

// The same written to path, through the safe writer.
inline void Write_AlgFile(const modOstrivel& fw, const std::string& path) {
  rt::SaveWholeFile(path, Alg_Text(fw));
}

}  // namespace ostrivel::bench
