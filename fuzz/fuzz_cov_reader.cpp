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
// anything else (blanks, letters, "NaN") fails. So does an accepted file
// with a standard-error line that is not laid out as the writer lays it out
// (74 characters, each number ending at character 3, 38, 56 or 74 with only
// blanks before it), a standard error below 0 other than -1, or a number of
// standard-error lines other than the model's K: each file is read for K as
// many lines as it appears to hold, and for one more.
#include <algorithm>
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

// Characters [from, from + width) (0-based) end in a number with only
// blanks before it: after the first character that is not a blank no blank
// follows, and the last character is not one.
bool EndsInPlace(const std::string& line, std::size_t from, std::size_t width) {
  const std::string f = line.substr(from, width);
  const std::size_t first = f.find_first_not_of(' ');
  return first != std::string::npos && f.find(' ', first) == std::string::npos;
}

// Where the standard-error lines of npar parameters begin (0-based), as
// CheckFields finds them; lines.size() without a title.
std::size_t FirstStandardError(const std::vector<std::string>& lines, long npar) {
  std::size_t at = 0;
  while (at < lines.size() && lines[at].rfind(ostrivel::cov_file::kTitleStart, 0) != 0) ++at;
  if (at >= lines.size()) return at;
  return std::min(lines.size(), at + 2 + static_cast<std::size_t>(npar) +
                                    ostrivel::cov_file::kLinesToStandardErrors);
}

// An accepted file: the parameter lines (after the title and its empty
// line) and the standard-error lines (after the header, up to the empty line)
// hold numbers in every field the reader takes; the standard-error lines are
// k, each of 74 characters with its numbers in place.
void CheckFields(const std::vector<std::string>& lines, long npar, long k) {
  using namespace ostrivel::cov_file;
  std::size_t at = 0;
  while (at < lines.size() && lines[at].rfind(kTitleStart, 0) != 0) ++at;
  if (at >= lines.size()) std::abort();  // accepted without a title
  at += 2;
  for (long j = 1; j <= npar; ++j, ++at)
    if (at >= lines.size() || !HoldsNumber(lines[at], kValueColumn, kValueWidth)) std::abort();
  at += kLinesToStandardErrors;
  long seLines = 0;
  for (; at < lines.size() && !lines[at].empty(); ++at, ++seLines) {
    const std::string& line = lines[at];
    if (!HoldsNumber(line, 1, kSEParWidth)) std::abort();
    for (int g = 1; g <= 3; ++g)
      if (!HoldsNumber(line, static_cast<std::size_t>(SEColumn(g)), kValueWidth)) std::abort();
    if (line.size() != 74) std::abort();
    if (!EndsInPlace(line, 0, 3) || !EndsInPlace(line, 3, 35) || !EndsInPlace(line, 38, 18) ||
        !EndsInPlace(line, 56, 18))
      std::abort();
  }
  if (seLines != k) std::abort();
}

void Check(const std::string& path, const std::vector<std::string>& lines, long npar, long k) {
  ostrivel::cov_file::Estimates e;
  try {
    e = ostrivel::cov_file::Load(path, npar, k);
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
      if (!std::isfinite(s) || (s < 0 && s != ostrivel::cov_file::kMissingSE)) std::abort();
  }
  CheckFields(lines, npar, k);
}

// The standard-error lines the file appears to hold for npar parameters.
long StandardErrorLines(const std::vector<std::string>& lines, long npar) {
  long n = 0;
  for (std::size_t at = FirstStandardError(lines, npar); at < lines.size() && !lines[at].empty();
       ++at)
    ++n;
  return n;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const std::string path = ostrivel::fuzz::WriteInput(data, size, "cov");
  const long npar = ParameterLines(data, size);
  const std::vector<std::string> lines = ostrivel::fuzz::Lines(data, size);
  for (long n : {npar, npar + 1}) {
    const long k = StandardErrorLines(lines, n);
    Check(path, lines, n, k);
    Check(path, lines, n, k + 1);
  }
  return 0;
}
