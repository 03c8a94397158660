/*
 * Times repeated evaluations of the objective at the current parameter values, and counts the
 * visit intervals each evaluation covers. The N evaluations run in five batches timed with the
 * steady clock. The median of the per-evaluation batch times is printed, so one disturbed batch
 * does not move the result.
 */
#include "bench/eval_repeat.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <vector>

#include "bench/whole_number.h"
#include "framework/evaluation.h"
#include "model/likelihood/likelihood.h"
#include "model/modTALIV.h"
#include "model/layout.h"

namespace ostrivel::bench {

bool Parse_Repeat(const char* text, long& n) {
  // The whole number must lie from 5 to 100000000; the lower bound gives each of the five batches
  // at least one evaluation.
  return WholeNumber(text, 5L, 100000000L, n);
}

namespace {

// Intervals with a prediction that start from at least one individual and
// end at a count: those whose deviance the objective adds.
long Evaluated_Intervals(const modTALIV& m) {
  long n = 0;
  for (long y = m.FirstYear; y <= m.LastYear; ++y)
    for (long b = 1; b <= m.NBroodsInYear(y); ++b)
      for (long v = 2; v <= m.MaxVisits; ++v)
        if (m.VisitPred(b, v, y) != kMissing && m.ObsCount(b, v - 1, y) >= 1 &&
            m.ObsCount(b, v, y) != kMissing)
          ++n;
  return n;
}

}  // namespace

int Run_Repeat(App& app, long n) {
  constexpr long kBatches = 5;
  std::vector<double> perEvaluation;
  // One EvaluationSequence serves every batch, so each timed call is a plain Model call with task
  // code 2.
  EvaluationSequence eval(app);
  for (long k = 0; k < kBatches; ++k) {
    // The remainder is spread over the first batches: N=12 gives batch sizes 3, 3, 2, 2, 2. The
    // minimum N of 5 keeps every size at least 1, so the division below never divides by zero.
    const long size = n / kBatches + (k < n % kBatches ? 1 : 0);
    const auto t0 = std::chrono::steady_clock::now();
    for (long i = 0; i < size; ++i) eval.Model(app.fw.ParValue, 2);
    const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    perEvaluation.push_back(s / static_cast<double>(size));
  }
  // With five sorted batch times, index 5/2 = 2 is the median.
  std::sort(perEvaluation.begin(), perEvaluation.end());
  Form_LikelihoodSeries(app);  // the predictions the count reads
  std::printf("seconds.per.evaluation=%.17g\nintervals=%ld\n", perEvaluation[kBatches / 2],
              Evaluated_Intervals(app.tal));
  return 0;
}

}  // namespace ostrivel::bench
