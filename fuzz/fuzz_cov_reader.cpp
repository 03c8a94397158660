// Fuzz target: the covariance file reader of the model averaging, through
// the file (cov_file::Load) as the averaging reads it. The number of
// parameters is taken from the input's own parameter lines (lines that begin
// " NNN) "), as the model that saved it had, and tried once more one above.
// A refused file is an allowed outcome; a crash or a sanitizer report fails.
// A file that reads must give NPar values and standard errors of parameters
// 1 to NPar only, every number finite.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "framework/cov_file.h"
#include "fuzz/fuzz_support.h"
#include "platform/runtime/errors.h"

namespace {

long ParameterLines(const uint8_t* data, std::size_t size) {
  long n = 0;
  bool lineStart = true;
  for (std::size_t i = 0; i < size; ++i) {
    if (lineStart && i + 5 < size && data[i] == ' ' && data[i + 4] == ')' && data[i + 5] == ' ')
      ++n;
    lineStart = data[i] == '\n' || data[i] == '\r';
  }
  return n;
}

void Check(const std::string& path, long npar) {
  ostrivel::cov_file::Estimates e;
  try {
    e = ostrivel::cov_file::Load(path, npar);
  } catch (const ostrivel::cov_file::FormatError&) {
    return;
  } catch (const rt::RuntimeError&) {
    return;
  }
  if (e.value.size() != static_cast<std::size_t>(npar) + 1) std::abort();
  for (double v : e.value)
    if (!std::isfinite(v)) std::abort();
  for (const auto& [par, se] : e.se) {
    if (par < 1 || par > npar) std::abort();
    for (double s : se)
      if (!std::isfinite(s)) std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const std::string path = ostrivel::fuzz::WriteInput(data, size, "cov");
  const long npar = ParameterLines(data, size);
  Check(path, npar);
  Check(path, npar + 1);
  return 0;
}
