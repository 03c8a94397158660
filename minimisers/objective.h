#pragma once
// What the searches' moves evaluate: the objective of a packed point
// (x[j - 1] is adjustable parameter j). The searches pass the evaluation
// sequence's counted step; a test may pass any function.
#include <functional>
#include <string>

namespace ostrivel {

using PackedObjective = std::function<double(const double*)>;

// A search's progress: text for status panel i of its progress bar.
using ProgressPanel = std::function<void(int i, const std::string& text)>;

}  // namespace ostrivel
