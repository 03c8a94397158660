#pragma once
// What the searches' moves evaluate: the objective of a packed point
// (x[j - 1] is adjustable parameter j). The searches pass the evaluation
// sequence's counted step; a test may pass any function.
#include <functional>

namespace ostrivel {

using PackedObjective = std::function<double(const double*)>;

}  // namespace ostrivel
