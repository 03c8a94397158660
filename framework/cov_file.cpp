#include "framework/cov_file.h"

#include <cmath>
#include <string_view>

#include "framework/numeric.h"
#include "framework/report_save.h"
#include "platform/runtime/convert.h"
#include "platform/runtime/errors.h"
#include "platform/runtime/format.h"
#include "platform/runtime/textfile.h"

namespace ostrivel::cov_file {

namespace {

std::string Number(double x, int width) { return RJust(rt::Format(x, kNumberFormat), width); }

// The lines of a text; CR LF, LF and a lone CR each end a line.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::string line;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\r' || c == '\n') {
      lines.push_back(line);
      line.clear();
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else {
      line += c;
    }
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

// A field that holds one number and nothing else: blanks around it, an
// optional sign, digits with at most one decimal point and an optional
// exponent (E or D). What the report's writer puts there always is one.
bool DecimalNumber(const std::string& field) {
  std::size_t i = 0;
  const std::size_t n = field.size();
  auto Digits = [&] {
    const std::size_t from = i;
    while (i < n && field[i] >= '0' && field[i] <= '9') ++i;
    return i - from;
  };
  while (i < n && field[i] == ' ') ++i;
  if (i < n && (field[i] == '+' || field[i] == '-')) ++i;
  std::size_t digits = Digits();
  if (i < n && field[i] == '.') {
    ++i;
    digits += Digits();
  }
  if (digits == 0) return false;
  if (i < n && (field[i] == 'E' || field[i] == 'e' || field[i] == 'D' || field[i] == 'd')) {
    ++i;
    if (i < n && (field[i] == '+' || field[i] == '-')) ++i;
    if (Digits() == 0) return false;
  }
  while (i < n && field[i] == ' ') ++i;
  return i == n;
}

// The number in characters [column, column + width) of a line, read as Val
// reads it. A field that does not hold a number (blanks, letters, "NaN", a
// line that ends before it) makes the file unreadable, and so does a value
// beyond a double's range: nothing is read as 0 that the file does not say.
double Field(const std::string& source, const std::string& line, int column, int width,
             long lineNumber, const std::string& what) {
  const std::string field = rt::Mid(line, column, width);
  auto Where = [&] {
    return (source.empty() ? std::string() : source + ", ") + "line " +
           std::to_string(lineNumber) + ", " + what + " (characters " + std::to_string(column) +
           " to " + std::to_string(column + width - 1) + ")";
  };
  if (!DecimalNumber(field))
    throw FormatError(Where() + " holds \"" + field + "\", which is not a number");
  double v = 0;
  try {
    v = rt::Val(field);
  } catch (const rt::RuntimeError&) {
    throw FormatError(Where() + " holds a number out of range: \"" + field + "\"");
  }
  if (!std::isfinite(v))
    throw FormatError(Where() + " holds a number out of range: \"" + field + "\"");
  return v;
}

// "source, line n" (the file left out when it has no name).
std::string LineText(const std::string& source, long n) {
  return (source.empty() ? std::string() : source + ", ") + "line " + std::to_string(n);
}

// A standard-error line as the writer lays it out: 74 characters, each
// field's number ending at the field's last character with only blanks
// before it. A line a character short or long would shift a number (its
// sign) out of the characters read.
void CheckStandardErrorColumns(const std::string& source, const std::string& line, long n,
                               long par) {
  constexpr std::size_t kLength = kSEParWidth + kSEFieldWidth[0] + kSEFieldWidth[1] +
                                  kSEFieldWidth[2];
  static_assert(kLength == 74);
  const std::string rule = ": a standard-error line must be " + std::to_string(kLength) +
                           " characters, each number ending at character 3, 38, 56 or 74 with "
                           "only blanks before it";
  if (line.size() != kLength)
    throw FormatError(LineText(source, n) + ", the standard-error line of parameter " +
                      std::to_string(par) + ", is " + std::to_string(line.size()) +
                      " characters long" + rule);
  std::size_t from = 0;
  for (int f = 0; f < 4; ++f) {
    const std::size_t width = static_cast<std::size_t>(
        f == 0 ? kSEParWidth : kSEFieldWidth[static_cast<std::size_t>(f - 1)]);
    const std::string_view field(line.data() + from, width);
    const std::size_t last = field.find_last_of(' ');
    // The number is the run after the last blank; the field's last
    // character must belong to it, and no blank may stand inside it.
    const std::size_t start = last == std::string_view::npos ? 0 : last + 1;
    const bool placed = start < width && field.substr(0, start).find_first_not_of(' ') ==
                                             std::string_view::npos;
    if (!placed)
      throw FormatError(LineText(source, n) + ", the standard-error line of parameter " +
                        std::to_string(par) + ", has " +
                        (f == 0 ? std::string("its parameter number")
                                : "the number of grid " + std::to_string(f)) +
                        " out of place (characters " + std::to_string(from + 1) + " to " +
                        std::to_string(from + width) + ": \"" + std::string(field) + "\")" + rule);
    from += width;
  }
}

bool StartsWith(const std::string& s, const std::string& start) {
  return s.compare(0, start.size(), start) == 0;
}

}  // namespace

std::string ParameterLineStart(long par, double value) {
  return rt::Format(static_cast<double>(par), kParNumberFormat) + Number(value, kValueWidth);
}

std::string StandardErrorLine(long par, double se1, double se2, double se3) {
  return RJust(static_cast<double>(par), kSEParWidth) + Number(se1, kSEFieldWidth[0]) +
         Number(se2, kSEFieldWidth[1]) + Number(se3, kSEFieldWidth[2]);
}

Estimates Read(const std::string& text, long npar, const std::string& source, long k) {
  const std::vector<std::string> lines = Lines(text);
  std::size_t at = 0;  // the next line to read, 0-based
  auto Next = [&](const char* what) -> const std::string& {
    if (at >= lines.size())
      throw FormatError("the file ends before " + std::string(what) + " (line " +
                        std::to_string(at + 1) + ")");
    return lines[at++];
  };
  // Save header pairs: one when saved once, more when a report was saved again.
  while (at + 1 < lines.size() && StartsWith(lines[at], kSaveHeader) && lines[at + 1].empty())
    at += 2;
  if (!StartsWith(Next("its title"), kTitleStart))
    throw FormatError("line " + std::to_string(at) + " is not the title of a covariance report");
  Next("the parameter lines");

  Estimates e;
  e.value.assign(static_cast<std::size_t>(npar < 0 ? 0 : npar) + 1, 0.0);
  for (long j = 1; j <= npar; ++j) {
    const std::string& line = Next("the parameter lines end");
    const long n = static_cast<long>(at);
    if (line.compare(0, 6, rt::Format(static_cast<double>(j), kParNumberFormat)) != 0)
      throw FormatError("line " + std::to_string(n) + " is not the line of parameter " +
                        std::to_string(j) + " (the file may be of another model)");
    e.value[static_cast<std::size_t>(j)] =
        Field(source, line, kValueColumn, kValueWidth, n, "the value of parameter " + std::to_string(j));
  }
  for (int i = 1; i < kLinesToStandardErrors; ++i) Next("the standard errors");
  if (Next("the standard errors") != kSEHeader)
    throw FormatError("line " + std::to_string(at) +
                      " is not the header of the standard errors (the file may be of another "
                      "model)");
  while (at < lines.size() && !lines[at].empty()) {
    const std::string& line = lines[at++];
    const long n = static_cast<long>(at);
    const double p = Field(source, line, 1, kSEParWidth, n, "the parameter number");
    if (p != std::floor(p) || p < 1 || p > static_cast<double>(npar))
      throw FormatError("line " + std::to_string(n) + " names parameter " + rt::NumText(p) +
                        ", outside 1 to " + std::to_string(npar));
    const long par = static_cast<long>(p);
    if (e.se.count(par))
      throw FormatError("line " + std::to_string(n) + " names parameter " + std::to_string(par) +
                        " a second time");
    std::array<double, 3> se{};
    for (int g = 1; g <= 3; ++g)
      se[static_cast<std::size_t>(g - 1)] =
          Field(source, line, SEColumn(g), kValueWidth, n,
                "the standard error of parameter " + std::to_string(par) + " on grid " +
                    std::to_string(g));
    CheckStandardErrorColumns(source, line, n, par);
    for (int g = 1; g <= 3; ++g) {
      const double x = se[static_cast<std::size_t>(g - 1)];
      if (x < 0 && x != kMissingSE)
        throw FormatError(LineText(source, n) + ", the standard error of parameter " +
                          std::to_string(par) + " on grid " + std::to_string(g) + " is " +
                          rt::NumText(x) + ": a standard error is 0 or more, or -1 for a grid "
                          "without results");
    }
    e.se.emplace(par, se);
  }
  if (at >= lines.size())
    throw FormatError("the file ends inside the standard errors (line " +
                      std::to_string(at + 1) + ")");
  if (k >= 0 && static_cast<long>(e.se.size()) != k)
    throw FormatError(LineText(source, static_cast<long>(at) + 1) +
                      ": the standard errors end after " + std::to_string(e.se.size()) +
                      " lines, but the model estimates " + std::to_string(k) +
                      " parameters (K), each with one line: lines were deleted or added, or the "
                      "file was saved for other algorithm data");
  return e;
}

Estimates Load(const std::string& path, long npar, long k) {
  rt::TextFile file;
  file.OpenInput(path);
  std::string text;
  while (!file.AtEOF()) text += file.LineInput() + "\n";
  file.Close();
  return Read(text, npar, path, k);
}

// The writer, beside the reader above.

std::string File_Text(const std::string& report, const std::string& path) {
  return Put_SaveHeader(report, path);
}

void Write(const std::string& path, const std::string& report) {
  Save_PlainText(path, File_Text(report, path));
}

}  // namespace ostrivel::cov_file
