/*
 * Totals each parameter's prior term at X into fw.ParPenalty and sets fw.PriorPenalty from that
 * sum through Held_PriorTerm, scaled by fw.CovConstant.
 */
#include "priors/prior_penalty.h"

namespace ostrivel {

void Calc_PriorPenalty(App& app, const rt::Array<double>& X) {
  auto& fw = app.fw;
  double sum = 0;
  for (long i = 1; i <= fw.NPar; ++i) {
    fw.ParPenalty(i) = Prior_Term(fw.PriorType(i), X(i), fw.Prior1(i), fw.Prior2(i),
                                  fw.Prior3(i), fw.Prior4(i));
    sum = sum + fw.ParPenalty(i);
  }
  fw.PriorPenalty = Held_PriorTerm(Held_PriorTerm(sum) * fw.CovConstant);
}

}  // namespace ostrivel
