/*
 * Puts the minimiser service on the app: a private class implements MinimisersService by passing
 * each call on to the free Simplex and Marquardt functions, handing them the app and a
 * MinimiserState it shares ownership of. One overload of Install_Minimisers makes a fresh state,
 * the other takes the caller's, so the caller can look into it after a run. The Marquardt paths
 * size the Marquardt arrays before each run.
 */
#include "minimisers/install.h"

#include "minimisers/frmMarquardt.h"
#include "minimisers/frmOneFunction.h"
#include "minimisers/frmSimplex.h"
#include "minimisers/marquardt.h"
#include "minimisers/simplex.h"

namespace ostrivel {

namespace {
class Minimisers final : public MinimisersService {
 public:
  Minimisers(App& app, std::shared_ptr<MinimiserState> state)
      : app_(app), state_(std::move(state)) {}
  void Do_OneFunctionCall() override { ostrivel::Do_OneFunctionCall(app_); }
  SearchOutcome Run_Simplex() override { return ostrivel::Run_Simplex(app_, *state_); }
  void Store_BestSoFar() override { Store_SimplexBest(app_, *state_); }
  DerivativeChoice Choose_Derivatives() override {
    return ostrivel::Choose_Derivatives(app_, state_->DerivativeAnswer);
  }
  SearchOutcome Run_Marquardt() override {
    Size_MarquardtArrays(app_.fw);
    return ostrivel::Run_Marquardt(app_, state_->mq);
  }
  PointSearch Run_PointSearch(bool simplex) override {
    SearchResult r;
    if (simplex) {
      r = Simplex_InWindow(app_, *state_);
    } else {
      Size_MarquardtArrays(app_.fw);
      r = Marquardt_InWindow(app_, state_->mq);
    }
    // Only the outcome and endsProcedure reach the caller; the result's iterations, best point and
    // objective are dropped here.
    return {r.outcome, r.endsProcedure};
  }
  void Size_SearchArrays(bool simplex) override {
    auto& fw = app_.fw;
    if (simplex) {
      Size_SimplexArrays(fw);
      // The Marquardt-only arrays are cut to bounds 0..1 in each dimension while the Simplex runs,
      // as the Simplex array is below for a Marquardt run.
      fw.InverseWork.ReDim(0, 1, 0, 1);
      fw.HessianMatrix.ReDim(0, 1, 0, 1);
      fw.ModelHessian.ReDim(0, 1, 0, 1);
      fw.GridValues.ReDim(0, 1, 0, 1, 0, 1);
      fw.CovResults.ReDim(0, 1, 0, 1, 0, 1);
      fw.Gradient.ReDim(0, 1);
      fw.ModelGradient.ReDim(0, 1);
    } else {
      fw.SimplexP.ReDim(0, 1, 0, 1);
      Size_MarquardtArrays(fw);
    }
  }
  void UnloadSearchWindow(bool simplex) override {
    if (simplex)
      app_.UnloadForm<frmSimplex>();
    else
      app_.UnloadForm<frmMarquardt>();
  }
  void UnloadMinimiserWindows() override {
    app_.UnloadForm<frmOneFunction>();
    app_.UnloadForm<frmSimplex>();
    app_.UnloadForm<frmMarquardt>();
  }

 private:
  App& app_;
  std::shared_ptr<MinimiserState> state_;
};
}  // namespace

void Install_Minimisers(App& app) { Install_Minimisers(app, std::make_shared<MinimiserState>()); }

void Install_Minimisers(App& app, std::shared_ptr<MinimiserState> state) {
  // Replaces any minimiser service installed before; the service keeps a reference to app, which
  // owns it.
  app.services.minimisers = std::make_unique<Minimisers>(app, std::move(state));
}

}  // namespace ostrivel
