#pragma once
// Shared numeric routines of the framework.
#include <string>
#include <variant>

#include "numerics/special.h"  // LnGamma, NormalCDF

namespace ostrivel {

// The text of a value right-justified in a field of `width` characters
// (width rounded half to even); a longer text keeps its leftmost characters.
std::string RJust(const std::string& text, double width);
std::string RJust(double value, double width);

// Two-tailed p-value of a t statistic with 999 degrees of freedom:
// a double rounded to four decimals, or the text "<0.0001". The integration
// runs in double precision from the single-precision t.
using PValue = std::variant<double, std::string>;
PValue TwoTailPValue(float t);

}  // namespace ostrivel
