#pragma once
// The pieces every minimiser listing is built from: the parameter line of the
// progress windows and reports, the value lines of the minimisation log, the
// spread figure shown beside a tolerance, and the number patterns they use.
#include <cstdint>
#include <string>

#include "framework/modOstrivel.h"

namespace ostrivel {

// Objective values in reports and the log, and the same with four blanks after.
inline constexpr const char* kObjectivePattern = "####0.000000";
inline constexpr const char* kObjectivePattern4 = "####0.000000    ";
// Parameter values, the parameter-number column and the spread figure.
inline constexpr const char* kValuePattern = "0.0000000E+00";
inline constexpr const char* kNumberPattern = "    000) ";
inline constexpr const char* kSpreadPattern = "0.0000E+00";

// What a relative figure shows when its divisor is exactly 0.
inline constexpr const char* kUndefinedFigure = "undefined";

// The fuse column: the code right-justified in three characters ("~~" shows as " ~~").
std::string Fuse_Column(const std::string& code);

// One parameter line: number, value in 14 characters, fuse code, description,
// then CR LF. p is the parameter number, v the value shown.
std::string Parameter_Line(const modOstrivel& fw, long p, double v);

// One entry of the log's value lines: number and value, 23 characters.
std::string Value_Entry(long p, double v);

// The log's value lines for the adjustable parameters 1..NAdj, with value
// v[j - 1] for adjustable index j: four entries to a line, the rest on a last
// line that is not ended, then two line ends.
std::string Value_Lines(const modOstrivel& fw, const double* v);

// |(a - b) / b| when relative, else |a - b|, formatted; the fixed text
// kUndefinedFigure when a relative figure's divisor b is exactly 0.
std::string Spread_Figure(double a, double b, bool relative);

// |(a - b) / b|: the relative change from b to a. With b exactly 0 it is 0
// when a is 0 too and infinite otherwise, so a relative tolerance test
// passes only when nothing changed.
double Relative_Change(double a, double b);

// "<i> iterations, <c> function calls, and <r> restarts" (plain numbers).
std::string Simplex_Counts(int32_t Iterations, int32_t FunctionCalls, int32_t Restarts);

// " Rel TC> " or " Abs TC> " (by the sign of ConvergenceTC) and the figure of a and b.
std::string Tolerance_Figure(double a, double b, double ConvergenceTC);

}  // namespace ostrivel
