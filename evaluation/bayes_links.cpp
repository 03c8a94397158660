// What the Bayesian evaluation takes from its neighbours, in one place.
#include <chrono>

#include "evaluation/bayes_evaluation.h"
#include "framework/cov_constant.h"
#include "evaluation/eval_tables.h"
#include "framework/profile.h"

namespace ostrivel {

// The computing neighbours the core cannot do without, where not set.
void Install_BayesComputingLinks(App& app, BayesEvaluation& be) {
  if (!be.IntegrateProfile)
    be.IntegrateProfile = [&app](double& mean, double& diff, double& se, int16_t mode,
                                 double step) {
      Integrate_Profile(app.fw, mean, diff, se, mode, step);
    };
  if (!be.Clock)
    be.Clock = [] {
      using namespace std::chrono;
      return duration<double>(steady_clock::now().time_since_epoch()).count();
    };
  if (!be.SizeBivariate)
    be.SizeBivariate = [](BayesEvaluation& b, long n, long g) {
      b.BivarDensity.ReDim(0, n, 0, g);
      b.BivarX.ReDim(0, n);
      b.BivarY.ReDim(0, g);
    };
}

void Install_BayesLinks(App& app, BayesEvaluation& be) {
  if (!be.EnterCovConstant) be.EnterCovConstant = [&app] { return Enter_CovConstant(app); };
  if (!be.ShowPosteriorTable)
    be.ShowPosteriorTable = [&app](double& mean, double& estimate, double& diff, double& se) {
      Show_PosteriorTable(app, mean, estimate, diff, se);
    };
  // The grid file names the parameter the grid was integrated over, which
  // the adjustable list holds first unless it was packed again since.
  if (!be.SaveGridFile)
    be.SaveGridFile = [&app, &be] {
      auto& fw = app.fw;
      const bool known = be.Integrated.size() == 2 && fw.AdjMap.UBound() >= 1;
      const int16_t listed = known ? fw.AdjMap(1) : int16_t{0};
      if (known) fw.AdjMap(1) = be.Integrated[1];
      try {
        Save_GridFile(app, be.BivarX, be.BivarY, be.BivarDensity);
      } catch (...) {
        if (known) fw.AdjMap(1) = listed;
        throw;
      }
      if (known) fw.AdjMap(1) = listed;
    };
  Install_BayesComputingLinks(app, be);
}

}  // namespace ostrivel
