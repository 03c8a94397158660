#pragma once
// The minimiser fixture with the Marquardt search's work arrays sized as the
// main menu's Marquardt command sizes them.
#include "fixture.h"
#include "minimisers/frmMarquardt.h"
#include "minimisers/marquardt.h"

namespace ostrivel::testing {

// F = a + b.x + 1/2 x'Cx over three parameters: the known quadratic.
struct Quadratic {
  double a = 7;
  double b[3] = {1, -2, 0.5};
  double C[3][3] = {{4, 1, 0.5}, {1, 3, -0.25}, {0.5, -0.25, 2}};
  double operator()(const rt::Array<double>& P) const {
    double f = a;
    for (int i = 0; i < 3; ++i) {
      f += b[i] * P(i + 1);
      for (int j = 0; j < 3; ++j) f += 0.5 * C[i][j] * P(i + 1) * P(j + 1);
    }
    return f;
  }
};

class MarquardtFixture : public MinimiserFixture {
 protected:
  // The parameter set, then the arrays the Marquardt command sizes for the
  // derivative kind; DerivMode and MarquardtPause as the start dialogue leaves them.
  void Marquardt(const std::vector<double>& values, const std::vector<double>& steps,
                 const std::string& mode = "N", const std::string& pause = "no") {
    Parameters(values, steps);
    auto& fw = app.fw;
    const long n = fw.NPar;
    for (auto* a : {&fw.StencilParams, &fw.MarquardtTrial, &fw.Gradient}) a->ReDim(0, n);
    fw.MarquardtRHS.ReDim(0, n, 0, 1);
    fw.HessianMatrix.ReDim(0, n, 0, n);
    fw.InverseWork.ReDim(0, n, 0, n);
    fw.DerivMode = mode;
    fw.MarquardtPause = pause;
    if (mode == "N") fw.GridValues.ReDim(0, n, 0, n, 0, 2);
    if (mode == "A") {
      fw.ModelHessian.ReDim(0, n, 0, n);
      fw.ModelGradient.ReDim(0, n);
    }
    fw.MLModeOn = "off";
    fw.InBootstrap = false;
  }

  void RunMarquardt() {
    app.fw.MarquardtRunning = true;
    Run_Marquardt(app, mq());
    app.fw.MarquardtRunning = false;
  }

  MarquardtState& mq() { return state->mq; }
  frmMarquardt& window() { return app.Form<frmMarquardt>(); }
  // What the search is evaluating, told by its status texts: a trial point,
  // an axial probe, a stencil point.
  bool IsTrial() {
    return Panel(3).rfind("Working to improve estimates.", 0) == 0 && !IsProbe();
  }
  bool IsProbe() { return Panel(1) == "Verifying convergence by performing an axial search"; }
  bool IsStencil() { return Panel(3) == "Calculating derivatives, one moment please..."; }
};

}  // namespace ostrivel::testing
