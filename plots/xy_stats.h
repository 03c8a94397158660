#pragma once
// Statistics of the points one drawing pass of the XY plot drew: the
// correlation r of X and Y with its companion s, the mean, SD and variance
// of Y, and the mean, SD and variance of X weighted by Y (a distribution
// drawn with drop lines). Every division is guarded.
#include <optional>
#include <string>

namespace ostrivel::plots {

struct XYStats {
  double n = 0, Sx = 0, Sxx = 0, Sy = 0, Syy = 0, Sxy = 0, Sxxy = 0;

  void Reset() { *this = XYStats(); }
  void Add(double x, double y) {
    n += 1;
    Sx += x;
    Sxx += x * x;
    Sy += y;
    Syy += y * y;
    Sxy += x * y;
    Sxxy += x * x * y;
  }

  // r (0 when either corrected sum of squares is 0) and s.
  double R() const;
  double S() const;
};

// After a row-mode line pass: "r  = ..." and "s° = ..." when more than two
// points were drawn.
std::optional<std::string> LineText(const XYStats& st);

// After a point-and-drop-line pass: the scatter text (Scatter ticked, n > 2),
// the distribution text (Drop ticked, n <= 2, Sy not 0) or both (Drop
// ticked, n > 2, Sy not 0), the last that applies. `rowMode` shows the
// distribution-only mean with up to five decimals. A distribution whose
// weighted variance is not positive shows its three values as 0.0000.
std::optional<std::string> PointPassText(const XYStats& st, bool scatter, bool drop,
                                         bool rowMode);

}  // namespace ostrivel::plots
