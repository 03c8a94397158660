/*
 * Builds the caption texts for the XY plot from the running sums of one drawing pass. Add
 * accumulates count and sums, R and S are derived from them on demand, and LineText and
 * PointPassText assemble the captions. Each caption is absent (nullopt) when its case does not
 * apply, so the caller keeps whatever caption it already shows.
 */
#include "plots/xy_stats.h"

#include <cmath>

#include "platform/runtime/format.h"

namespace ostrivel::plots {

namespace {

const char* const kCrLf = "\r\n";
const char* const kDegree = "\xC2\xB0";  // the degree sign

// Every statistic is shown with four decimals, for example 0.5 as "0.5000".
std::string F(double v) { return rt::Format(v, "#0.0000"); }

std::string TextA(double r, double s) {
  return "r  = " + F(r) + kCrLf + "s" + kDegree + " = " + F(s);
}

struct Weighted {
  double mean = 0, sd = 0, var = 0;
};

// X weighted by Y (Sy is not 0). A variance that is not positive leaves the
// three values at 0.
Weighted WeightedMoments(const XYStats& st) {
  Weighted w;
  // This is the Y-weighted variance of X. For example, the points (1,1) and (3,1) give Sy 2, Sxy 4
  // and Sxxy 10, so vw is 10/2 - 2*2 = 1, with mean 2 and SD 1.
  const double vw = st.Sxxy / st.Sy - (st.Sxy / st.Sy) * (st.Sxy / st.Sy);
  if (vw > 0) {
    w.mean = st.Sxy / st.Sy;
    w.sd = std::sqrt(vw);
    w.var = w.sd * w.sd;
  }
  return w;
}

std::string Distribution(const Weighted& w, const char* meanPattern) {
  return std::string("Distribution of X:") + kCrLf + "      Mean = " +
         rt::Format(w.mean, meanPattern) + kCrLf + "      SD = " + F(w.sd) + kCrLf +
         "      Var = " + F(w.var);
}

}  // namespace

double XYStats::R() const {
  if (n <= 0) return 0;
  // These are the corrected sums of squares of X and of Y. If their product is not positive
  // (either sum is 0 or rounding makes one negative), r stays 0.
  const double cxx = Sxx - Sx * Sx / n, cyy = Syy - Sy * Sy / n;
  if (cxx * cyy > 0) return (Sxy - Sx * Sy / n) / std::sqrt(cxx * cyy);
  return 0;
}

double XYStats::S() const {
  const double r = R();
  // s is sqrt(1 - r^2) divided by n - 2, so it needs at least three points and |r| below 1.
  // Otherwise it is 0.
  if (n > 2 && 1 - r * r > 0) return std::sqrt(1 - r * r) / (n - 2);
  return 0;
}

std::optional<std::string> LineText(const XYStats& st) {
  if (st.n > 2) return TextA(st.R(), st.S());
  return std::nullopt;
}

std::optional<std::string> PointPassText(const XYStats& st, bool scatter, bool drop,
                                         bool rowMode) {
  std::optional<std::string> text;
  if (scatter && st.n > 2) {
    const double mean = st.Sy / st.n;
    // This is the sample variance of Y with the n - 1 divisor. For example, Y values 1, 2, 3 give
    // mean 2, Syy/n of 14/3, 14/3 - 4 = 2/3, and 2/3 times 3/2 = 1.
    const double v = (st.Syy / st.n - mean * mean) * st.n / (st.n - 1);
    const double sd = v > 0 ? std::sqrt(v) : 0;
    text = TextA(st.R(), st.S()) + kCrLf + kCrLf + "Scatter of Y:" + kCrLf +
           "      Mean = " + F(mean) + kCrLf + "      SD = " + F(sd) + kCrLf +
           "      Var = " + F(sd * sd);
  }
  // The assignments run in order and the last one that applies wins. With Drop ticked, more than
  // two points and Sy not 0, the r/s-plus-distribution text replaces the scatter text.
  if (drop && st.n <= 2 && st.Sy != 0)
    text = Distribution(WeightedMoments(st), rowMode ? "#0.0000#" : "#0.0000");
  if (drop && st.n > 2 && st.Sy != 0)
    text = TextA(st.R(), st.S()) + kCrLf + kCrLf + Distribution(WeightedMoments(st), "#0.0000");
  return text;
}

}  // namespace ostrivel::plots
