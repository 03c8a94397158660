// The texts of the Marquardt progress window: the accepted step (with the
// pause), the derivative listing and the final report.
#include "framework/numeric.h"
#include "minimisers/common.h"
#include "minimisers/frmMarquardt.h"
#include "minimisers/listing.h"
#include "minimisers/marquardt.h"
#include "platform/runtime/format.h"
#include "platform/runtime/ports.h"

namespace ostrivel {

namespace {

const std::string kEol = rt::vbCrLf;
constexpr const char* kDerivativePattern = "0.00000E+00";
constexpr const char* kCollating = "Please be patient while derivative output is collated";

std::string Parameter_Lines(const modOstrivel& fw) {
  std::string out;
  for (long k = 1; k <= fw.NAdj; ++k) out += Parameter_Line(fw, fw.AdjMap(k), fw.AdjValues(k));
  return out;
}

std::string Derivative(double v) { return RJust(rt::Format(v, kDerivativePattern), 13); }

// Pausing and listing happen only outside the maximum-likelihood evaluation
// and while no interrupt is pending.
bool Listing_Due(const modOstrivel& fw) {
  return fw.MarquardtPause == "yes" && fw.MLModeOn != "on" && !fw.InterruptMarquardt;
}

}  // namespace

std::string Marquardt_DerivativeListing(App& app, const MarquardtState& mq) {
  auto& fw = app.fw;
  std::string t = kEol;
  t += "1st & 2nd partial derivatives of the objective function wrt to the previous parameter "
       "estimates:" + kEol + kEol;
  std::string kind;
  if (fw.DerivMode == "N") kind = "Numerical";
  if (fw.DerivMode == "A") kind = "Analytical";
  if (kind.empty()) return t;
  for (long k = 1; k <= fw.NAdj; ++k) {
    const double p = fw.AdjMap(k);
    t += kind + " 1st derivative wrt Parameter      " + rt::Format(p, "000)") +
         Derivative(mq.SavedGradient(k)) + kEol;
    for (long m = k; m <= fw.NAdj; ++m) {
      t += kind + " 2nd derivative wrt Parameters " + rt::Format(p, "000") + "," +
           rt::Format(static_cast<double>(fw.AdjMap(m)), "000)") +
           Derivative(mq.SavedHessian(k, m)) + kEol;
      app.ports.DoEvents();
    }
  }
  return t;
}

void Show_MarquardtIteration(App& app, MarquardtState& mq, double& Fn, double& Fp) {
  auto& fw = app.fw;
  Set_ProgressPanel(app, 1, "");
  Set_ProgressPanel(app, 3, "");
  std::string t = kEol + "Note: " + std::to_string(mq.Iterations) + " iterations and " +
                  std::to_string(fw.FunctionCalls) + " function calls" + kEol + kEol;
  fw.NumFormat = kObjectivePattern4;
  t += "Current Min> " + rt::Format(Fn, fw.NumFormat) + " Last Min> " +
       rt::Format(Fp, fw.NumFormat) + Tolerance_Figure(Fn, Fp, fw.ConvergenceTC) + kEol + kEol;
  t += "Current minimum found at these " + std::to_string(fw.NAdj) +
       " adjusted parameter values: " + kEol + kEol;
  fw.NumFormat = kValuePattern;
  t += Parameter_Lines(fw);
  t += kEol;

  if (Listing_Due(fw)) {
    Set_ProgressPanel(app, 1, kCollating);
    fw.MarquardtProceed = 0;
    app.Form<frmMarquardt>().Show_PauseButtons(true);
    t += Marquardt_DerivativeListing(app, mq);
    app.Form<frmMarquardt>().rtbMarquardt.SetText(t);
    Set_ProgressPanel(app, 1, "");
    app.ports.WaitUntil([&fw] { return fw.MarquardtProceed != 0; });
  } else {
    app.Form<frmMarquardt>().Show_PauseButtons(false);
    app.Form<frmMarquardt>().rtbMarquardt.SetText(t);
  }

  if (fw.MLModeOn == "on") {
    std::string panel = "Calculating profile point " +
                        rt::Format(static_cast<double>(fw.ProfilePoint), "##0") + " of " +
                        rt::Format(static_cast<double>(fw.NProfilePoints), "##0") + ",";
    panel += " Value of parameter # " + std::to_string(fw.ProfiledPar) +
             " which is being profiled is: " +
             rt::Format(fw.ParValue(fw.ProfiledPar), "0.0000E+00");
    Set_ProgressPanel(app, 1, panel);
    app.ports.DoEvents();
  }
}

void Show_MarquardtResult(App& app, MarquardtState& mq, double& F) {
  auto& fw = app.fw;
  Set_ProgressPanel(app, 1, "");
  Set_ProgressPanel(app, 3, "");
  std::string t = kEol + "Minimum of " + rt::Format(F, kObjectivePattern) + " found at these " +
                  std::to_string(fw.NAdj) + " adjusted parameter values:" + kEol + kEol;
  fw.NumFormat = kValuePattern;
  t += Parameter_Lines(fw);
  t += kEol + "This result required " + std::to_string(mq.Iterations) + " iterations and " +
       std::to_string(fw.FunctionCalls) + " function calls" + kEol;
  if (Listing_Due(fw)) {
    Set_ProgressPanel(app, 1, kCollating);
    t += Marquardt_DerivativeListing(app, mq);
  }
  frmMarquardt& win = app.Form<frmMarquardt>();
  win.rtbMarquardt.SetText(t);
  Set_ProgressPanel(app, 1, "");
  fw.MarquardtProceed = 1;
  fw.MarquardtPause = "no";
  win.Show_PauseButtons(false);
  if (!fw.InBootstrap) {
    fw.MsgText = "Minimum found using Marquardt!";
    fw.MsgTitle = "Marquardt minimum";
    fw.MsgStyle = 64;
    app.ShowMsg();
  }
  fw.InterruptMarquardt = false;
  Set_ProgressPanel(app, 2, "");
  if (fw.BayesPriorsOn == "on") app.services.priors->Review_PriorLikelihoods();
}

}  // namespace ostrivel
