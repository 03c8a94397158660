/*
 * Formats the fixed-width pieces of minimiser listings: parameter lines and log value lines built
 * from rt::Format patterns and right-justified columns, and the relative or absolute spread figure
 * shown beside a convergence tolerance.
 */
#include "minimisers/listing.h"

#include <cmath>

#include "framework/numeric.h"
#include "platform/runtime/format.h"
#include "platform/runtime/ports.h"

namespace ostrivel {

std::string Fuse_Column(const std::string& code) { return RJust(code, 3); }

std::string Parameter_Line(const modOstrivel& fw, long p, double v) {
  std::string line = rt::Format(static_cast<double>(p), kNumberPattern);
  line += RJust(rt::Format(v, kValuePattern), 14);
  line += ' ';
  line += Fuse_Column(fw.ParFuse(p));
  line += "  ";
  line += fw.ParDescription(p);
  line += rt::vbCrLf;
  return line;
}

std::string Value_Entry(long p, double v) {
  return rt::Format(static_cast<double>(p), kNumberPattern) +
         RJust(rt::Format(v, kValuePattern), 14);
}

std::string Value_Lines(const modOstrivel& fw, const double* v) {
  const long n = fw.NAdj;
  // The largest multiple of 4 not above n: with n = 6 it is 4, so a line end follows entry 4, and
  // entries 5 and 6 share a last line closed only by the two line ends below.
  const long full = 4 * (n / 4);
  std::string out;
  for (long j = 1; j <= n; ++j) {
    out += Value_Entry(fw.AdjMap(j), v[j - 1]);
    if (j <= full && j % 4 == 0) out += rt::vbCrLf;
  }
  out += rt::vbCrLf;
  out += rt::vbCrLf;
  return out;
}

double Relative_Change(double a, double b) {
  if (b == 0) return a == b ? 0 : HUGE_VAL;
  return std::fabs((a - b) / b);
}

std::string Spread_Figure(double a, double b, bool relative) {
  if (relative) {
    // Checked before Relative_Change, so a zero divisor shows the text even when a is 0 too, where
    // Relative_Change would give 0.
    if (b == 0) return kUndefinedFigure;
    return rt::Format(Relative_Change(a, b), kSpreadPattern);
  }
  return rt::Format(std::fabs(a - b), kSpreadPattern);
}

std::string Simplex_Counts(int32_t Iterations, int32_t FunctionCalls, int32_t Restarts) {
  return std::to_string(Iterations) + " iterations, " + std::to_string(FunctionCalls) +
         " function calls, and " + std::to_string(Restarts) + " restarts";
}

std::string Tolerance_Figure(double a, double b, double ConvergenceTC) {
  const bool relative = ConvergenceTC < 0;
  return std::string(relative ? " Rel TC> " : " Abs TC> ") + Spread_Figure(a, b, relative);
}

}  // namespace ostrivel
