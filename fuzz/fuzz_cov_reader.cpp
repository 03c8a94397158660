// Fuzz target: the covariance file reader of the model averaging, through
// the file (cov_file::Load) as the averaging reads it. The number of
// parameters is taken from the input's own parameter lines (lines that begin
// " NNN) "), as the model that saved it had, and tried once more one above.
// A refused file is an allowed outcome; a crash or a sanitizer report fails.
// A file that reads must give NPar values and standard errors of parameters
// 1 to NPar only, every number finite, and every field it was read from
// must hold a number: the input is searched again, independently of the
// reader, for the value fields of the parameter lines and the three fields
// of each standard-error line, and an accepted file with a field that holds
// anything else (blanks, letters, "NaN") fails.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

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

std::vector<std::string> Lines(const uint8_t* data, std::size_t size) {
  std::vector<std::string> lines;
  std::string line;
  for (std::size_t i = 0; i < size; ++i) {
    const char c = static_cast<char>(data[i]);
    if (c == '\r' || c == '\n') {
      lines.push_back(line);
      line.clear();
      if (c == '\r' && i + 1 < size && data[i + 1] == '\n') ++i;
    } else {
      line += c;
    }
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

// Characters [column, column + width) (1-based) hold one decimal number with
// blanks around it: sign, digits, at most one point, an exponent E or D.
bool HoldsNumber(const std::string& line, std::size_t column, std::size_t width) {
  if (line.size() < column - 1 + width) return false;
  const std::string f = line.substr(column - 1, width);
  std::size_t i = 0, digits = 0;
  while (i < f.size() && f[i] == ' ') ++i;
  if (i < f.size() && (f[i] == '+' || f[i] == '-')) ++i;
  while (i < f.size() && f[i] >= '0' && f[i] <= '9') ++i, ++digits;
  if (i < f.size() && f[i] == '.') {
    ++i;
    while (i < f.size() && f[i] >= '0' && f[i] <= '9') ++i, ++digits;
  }
  if (digits == 0) return false;
  if (i < f.size() && (f[i] == 'E' || f[i] == 'e' || f[i] == 'D' || f[i] == 'd')) {
    ++i;
    if (i < f.size() && (f[i] == '+' || f[i] == '-')) ++i;
    std::size_t e = 0;
    while (i < f.size() && f[i] >= '0' && f[i] <= '9') ++i, ++e;
    if (e == 0) return false;
  }
  while (i < f.size() && f[i] == ' ') ++i;
  return i == f.size();
}

// An accepted file: the parameter lines (after the title and its empty
// line) and the standard-error lines (after the header, up to the empty line)
// hold numbers in every field the reader takes.
void CheckFields(const std::vector<std::string>& lines, long npar) {
  using namespace ostrivel::cov_file;
  std::size_t at = 0;
  while (at < lines.size() && lines[at].rfind(kTitleStart, 0) != 0) ++at;
  if (at >= lines.size()) std::abort();  // accepted without a title
  at += 2;
  for (long j = 1; j <= npar; ++j, ++at)
    if (at >= lines.size() || !HoldsNumber(lines[at], kValueColumn, kValueWidth)) std::abort();
  at += kLinesToStandardErrors;
  for (; at < lines.size() && !lines[at].empty(); ++at) {
    if (!HoldsNumber(lines[at], 1, kSEParWidth)) std::abort();
    for (int g = 1; g <= 3; ++g)
      if (!HoldsNumber(lines[at], static_cast<std::size_t>(SEColumn(g)), kValueWidth)) std::abort();
  }
}

void Check(const std::string& path, const std::vector<std::string>& lines, long npar) {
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
  CheckFields(lines, npar);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const std::string path = ostrivel::fuzz::WriteInput(data, size, "cov");
  const long npar = ParameterLines(data, size);
  const std::vector<std::string> lines = Lines(data, size);
  Check(path, lines, npar);
  Check(path, lines, npar + 1);
  return 0;
}
