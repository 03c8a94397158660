// The one function call: one timed evaluation at the current parameter values.
#include <vector>

#include "framework/evaluation.h"
#include "minimisers/common.h"
#include "minimisers/frmOneFunction.h"
#include "minimisers/listing.h"
#include "platform/runtime/convert.h"
#include "platform/runtime/format.h"

namespace ostrivel {

namespace {
constexpr double kSecondsPerDay = 86400;
}

void Do_OneFunctionCall(App& app) {
  auto& fw = app.fw;
  frmOneFunction& win = app.Form<frmOneFunction>();
  win.Show();
  Set_ProgressPanel(app, 1, "One moment please...");
  app.ports.DoEvents();

  // The model works on ParValue itself; should it fail, the values it had
  // before the call are put back.
  const std::vector<double> before = fw.ParValue.vec();
  // The time the user spends answering the model's messages is not the
  // evaluation's.
  const double prompts0 = app.ports.PromptSeconds();
  const double t0 = app.ports.Timer();
  double f = 0;
  try {
    f = EvaluationSequence(app).In_Place(fw.ParValue, 1);
  } catch (const rt::RuntimeError& e) {
    // A run-time error of the model: there is no result to show. The user
    // is told why, then the window closes, which brings the main menu back.
    fw.ParValue.vec() = before;
    Set_ProgressPanel(app, 1, "");
    fw.MsgText = Evaluation_ErrorText(e, "the one function call");
    fw.MsgTitle = "One function call error";
    fw.MsgStyle = 48;
    app.ShowMsg();
    win.Unload();
    return;
  }
  const double t1 = app.ports.Timer();
  // The timer counts seconds since midnight: a call across midnight wraps.
  double dt = t1 - t0;
  if (dt < 0) dt += kSecondsPerDay;
  dt -= app.ports.PromptSeconds() - prompts0;
  if (dt < 0) dt = 0;
  const double seconds = rt::Int(dt * 100 + 0.5) / 100;
  app.ports.DoEvents();

  fw.NumFormat = kValuePattern;
  std::string text = rt::vbCrLf;
  text += "Current minimum of " + rt::Format(f, kObjectivePattern) +
          " found at the following parameter values: " + rt::vbCrLf;
  text += rt::vbCrLf;
  for (long i = 1; i <= fw.NPar; ++i) text += Parameter_Line(fw, i, fw.ParValue(i));
  text += rt::vbCrLf;
  text += "Note: One function call requires about " + rt::Format(seconds, "0.00") + " seconds" +
          rt::vbCrLf;
  win.rtbOneFunction.SetText(text);

  if (fw.BayesPriorsOn == "on") app.services.priors->Review_PriorLikelihoods();
  Set_ProgressPanel(app, 1, "");
}

}  // namespace ostrivel
