#pragma once
// The covariance file (".cov"): the covariance report saved with its save
// header. The report's writer (evaluation/cov_report) and the model
// averaging's reader take the places of what is read back from this one
// description, so that the two cannot drift apart:
//
//   line 1        save header "Originally saved with the file name: " + path
//   line 2        empty
//   line 3        the title ("Parameter values, step sizes, ... covariances:")
//   line 4        empty
//   lines 5 ..    one line per parameter 1..NPar: " 000) " (characters 1-6),
//                 the value right-justified in characters 7-20
//   15 lines      from the empty line after the parameters to the header of
//                 the standard errors (kSEHeader) inclusive
//   then          one line per parameter of the covariance run: its number
//                 right-justified in characters 1-3, the standard errors of
//                 grids 1, 2 and 3 ending at characters 38, 56 and 74 (each
//                 14 characters wide, "0.0000000E+00"; -1 for a grid that
//                 gave no results); an empty line ends the block.
#include <array>
#include <cstdint>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace ostrivel::cov_file {

inline constexpr const char* kTitleStart =
    "Parameter values, step sizes, link codes, and definitions for ";
inline constexpr const char* kNumberFormat = "0.0000000E+00";
// The parameter line: its number in characters 1 to 6, the value in 7 to 20.
inline constexpr const char* kParNumberFormat = " 000) ";
inline constexpr int kValueColumn = 7;
inline constexpr int kValueWidth = 14;
// Lines from the first after the parameter lines to the standard errors'
// header, that header included.
inline constexpr int kLinesToStandardErrors = 15;
inline constexpr const char* kSEHeader =
    "Par#                               Standard errors of the estimates";
// The standard-error line: the parameter's number right-justified in
// kSEParWidth characters, then grid g's value right-justified in
// kSEFieldWidth[g - 1] characters.
inline constexpr int kSEParWidth = 3;
inline constexpr std::array<int, 3> kSEFieldWidth = {35, 18, 18};
// Where grid g's number (kValueWidth characters) starts, 1-based.
constexpr int SEColumn(int g) {
  int end = kSEParWidth;
  for (int i = 0; i < g; ++i) end += kSEFieldWidth[static_cast<std::size_t>(i)];
  return end - kValueWidth + 1;
}
static_assert(SEColumn(1) == 25 && SEColumn(2) == 43 && SEColumn(3) == 61);
// The standard error of a grid whose covariances were not computed.
inline constexpr double kMissingSE = -1;

// The start of a parameter line: its number and value (characters 1 to 20).
std::string ParameterLineStart(long par, double value);
// A whole standard-error line.
std::string StandardErrorLine(long par, double se1, double se2, double se3);

// What the model averaging reads back from a covariance file.
struct Estimates {
  std::vector<double> value;                    // index 1..NPar (0 unused)
  std::map<long, std::array<double, 3>> se;     // by parameter number, grids 1..3
};

// A file that cannot be read as a covariance file of NPar parameters.
struct FormatError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Reads the text of a covariance file of npar parameters. Any number of save
// header pairs may stand at the top (a file saved more than once). Every
// field read must hold one decimal number (blanks around it allowed), read
// as Val reads it. Throws FormatError naming what is wrong (source, when
// given, names the file in the message): the text ends early, the title or
// the standard errors' header is not where the layout puts it, a parameter
// line names another parameter, a standard-error line names a parameter
// outside 1..npar or twice, or a field holds no number (the line, the field
// and the text found are named) or one out of range. A standard-error line
// must be laid out as the writer lays it out (74 characters, each number
// ending at its field's last character with only blanks before it), and
// hold no standard error below 0 but kMissingSE. k, when 0 or more, is the
// model's number of estimated parameters: the file must hold that many
// standard-error lines.
Estimates Read(const std::string& text, long npar, const std::string& source = "", long k = -1);

// Reads the file at path for a model of k estimated parameters
// (rt::FileError when it cannot be opened).
Estimates Load(const std::string& path, long npar, long k);

// The writer. The file's text: the covariance report (evaluation/cov_report)
// with one save header pair naming path in front.
std::string File_Text(const std::string& report, const std::string& path);
// Writes File_Text(report, path) to path as plain text through the safe
// writer (rt::RuntimeError when it cannot be written; a file saved before
// stays as it was).
void Write(const std::string& path, const std::string& report);

}  // namespace ostrivel::cov_file
