// Fuzz target: the Bayesian priors file reader (Load_Priors) for a model of
// 34 parameters. A refused file is an allowed outcome; a crash or a
// sanitizer report fails, and so does an accepted file whose prior penalty
// is not a number at any of a range of parameter values.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "framework/parameter_set.h"
#include "fuzz/fuzz_support.h"
#include "priors/prior_file.h"
#include "priors/prior_penalty.h"
#include "platform/runtime/errors.h"

namespace {

ostrivel::fuzz::FuzzApp& Sized() {
  static ostrivel::fuzz::FuzzApp* f = [] {
    auto* p = new ostrivel::fuzz::FuzzApp;
    p->app.fw.NPar = 34;
    ostrivel::Size_ParameterSet(p->app);
    return p;
  }();
  return *f;
}

// Parameter values from the far ends of the range of numbers to the values
// a fit meets, on both sides of 0 and at the edges of (0, 1).
constexpr double kValues[] = {-1.7E+308, -1E+300, -1E+150, -1E+20, -1000, -1, -1E-6, -1E-300,
                              0, 5E-324, 1E-300, 1E-100, 1E-8, 1E-6, 0.001, 0.3, 0.5, 0.999999,
                              1, 1.5, 2, 7, 100, 1E+6, 1E+20, 1E+150, 1E+300, 1.7E+308};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  ostrivel::App& app = Sized().app;
  auto& fw = app.fw;
  for (long i = 1; i <= fw.NPar; ++i) ostrivel::Store_Prior(app, i, ostrivel::PriorTerms{});
  fw.PriorsFileName = ostrivel::fuzz::WriteInput(data, size, "pri");
  ostrivel::PriorsLoad outcome;
  try {
    outcome = ostrivel::Load_Priors(app);
  } catch (const rt::RuntimeError&) {
    return 0;
  }
  if (outcome != ostrivel::PriorsLoad::Loaded) return 0;
  for (long i = 1; i <= fw.NPar; ++i)
    for (const double x : kValues) {
      const double term = ostrivel::Prior_Term(fw.PriorType(i), x, fw.Prior1(i), fw.Prior2(i),
                                               fw.Prior3(i), fw.Prior4(i));
      if (!std::isfinite(term)) std::abort();
    }
  return 0;
}
