#pragma once
// An application with a toy objective behind MODEL (the minimisers' fixture),
// the maximum-likelihood evaluation installed with its kept values at hand,
// a stand-in editor that applies the test's edits and closes at once, and
// helpers that script the evaluation's dialogue.
#include <memory>
#include <string>
#include <vector>

#include "../minimisers/fixture.h"
#include "evaluation/frmMaxLike.h"
#include "evaluation/frmParEvals.h"
#include "evaluation/ml_evaluation.h"

namespace ostrivel::testing {

inline constexpr const char* kML = "ML parameter estimate evaluation";

class MLFixture : public MinimiserFixture {
 protected:
  MLFixture() {
    ml = std::make_shared<MLEvaluation>();
    ml->ShowDistPlot = [this] { ++plots; };
    Install_MLEvaluation(app, ml);
    Hook<EditorHook>(app).on.Show_AlgoEditor = [this] {
      ++editorShows;
      if (edits) edits();
      Setup_Fuses(app);
      Pack_Adjustable(app);
      app.fw.WaitFormClosed = true;
    };
    app.fw.ModelCovConstant = 0.5f;
    app.fw.NResiduals = 0;
    app.fw.CovResultsOn = "off";
    app.fw.LastEvalKind = "";
    app.fw.CovSteps.ReDim(0, 0);
  }

  // The dialogue up to the parameter: explanation, Yes to go on, the
  // covariance constant 0.5 (CovConstant 2).
  void Opening(bool replayOffered = false, int replayAnswer = rt::vbYes) {
    ports.Msg(kML, rt::vbOK).Msg(kML, rt::vbYes);
    if (replayOffered) ports.Msg(kML, replayAnswer);
    if (!replayOffered || replayAnswer == rt::vbYes) ports.Input("Enter constant", "0.5");
  }
  // The whole dialogue of a profile of parameter p with n points.
  void Dialogue(const std::string& p, const std::string& n, bool simplex = true) {
    Opening();
    ports.Input(kML, p).Input(kML, n).Msg(kML, simplex ? rt::vbYes : rt::vbNo);
  }
  void Reminder() { ports.Msg("A friendly reminder", "Your algorithm file may have been automatically edited", rt::vbOK); }

  void Evaluate() { Evaluate_ML(app, *ml); }

  std::vector<double> Xs() {
    std::vector<double> v;
    for (long k = 1; k <= app.fw.NProfilePoints; ++k) v.push_back(app.fw.ProfileParValues(k));
    return v;
  }
  std::vector<double> Ls() {
    std::vector<double> v;
    for (long k = 1; k <= app.fw.NProfilePoints; ++k) v.push_back(app.fw.ProfileLikelihood(k));
    return v;
  }
  std::string Panel4(int i) { return app.Form<frmMain>().stbMain4.Props().panels[i - 1]; }
  bool TableShown() { return app.IsLoaded<frmMaxLike>(); }

  std::shared_ptr<MLEvaluation> ml;
  int plots = 0, editorShows = 0;
  std::function<void()> edits;
};

}  // namespace ostrivel::testing
