#pragma once
// The prior terms: for a parameter with a prior, the negative logarithm of
// the prior density at its value relative to the density at the prior's mode.
#include <string>

namespace ostrivel {

// The unscaled prior term of value x under the prior of family `type` with
// terms P1, P2 and (bounded uniform only) the right foot P3 and its SD P4,
// given as numbers or numeric text. "U" and unknown letters give 0.
double Prior_Term(const std::string& type, double x, double P1, double P2, const std::string& P3,
                  const std::string& P4);

// A term or a sum of terms held within +-1E+300, far above any objective, so
// that a prior penalty is always a number.
double Held_PriorTerm(double term);

}  // namespace ostrivel
