#include "framework/algo_editor.h"

#include <cmath>

#include "framework/frmAlgo.h"
#include "platform/runtime/convert.h"
#include "platform/runtime/errors.h"
#include "platform/runtime/format.h"

namespace ostrivel {

namespace {
class Editor final : public EditorService {
 public:
  explicit Editor(App& app) : app_(app) {}
  void Show_AlgoEditor() override { ostrivel::Show_AlgoEditor(app_); }

 private:
  App& app_;
};
}  // namespace

void Install_Editor(App& app) { app.services.editor = std::make_unique<Editor>(app); }

void Show_AlgoEditor(App& app) {
  frmAlgo& editor = app.Form<frmAlgo>();
  editor.Show();
  if (editor.IsLoaded()) editor.cmdFinish.SetFocus();
}

std::string GridNumber(double value) {
  return value != 0 ? rt::Format(value, kGridNumberPattern) : std::string(kZeroPattern);
}

double DerivedStep(double proportion, double value) {
  return value != 0 ? std::fabs(proportion * value) : std::fabs(proportion);
}

bool IsFuseCode(const std::string& code) {
  if (code == "~~") return true;
  if (code.empty() || code.size() > 2) return false;
  for (char ch : code)
    if (ch < 'A' || ch > 'Z') return false;
  return true;
}

std::string LogNameFor(const std::string& chosen) {
  if (chosen.size() >= 4 && chosen.compare(chosen.size() - 4, 4, ".vlg") == 0) return chosen;
  return chosen + ".vlg";
}

std::string ToleranceCaption(double tc) {
  return tc >= 0 ? "Absolute tolerance for convergence (TC):"
                 : "Relative tolerance for convergence (TC):";
}

std::string ToleranceText(double tc) { return rt::Format(std::fabs(tc), "0.000E+00"); }

void Run_ToleranceDialogue(App& app) {
  auto& fw = app.fw;
  fw.MsgTitle = "Change the tolerance for convergence";
  fw.MsgStyle = 36;
  const bool relative = fw.ConvergenceTC < 0;
  fw.MsgText = relative ? std::string("Current tolerance type is RELATIVE.") + rt::vbCrLf +
                              rt::vbCrLf + "Do you want to change to ABSOLUTE?"
                        : std::string("Current tolerance type is ABSOLUTE.") + rt::vbCrLf +
                              rt::vbCrLf + "Do you want to change to RELATIVE?";
  const bool change = app.ShowMsg() == rt::vbYes;
  const bool chooseRelative = change ? !relative : relative;

  const double size = std::fabs(fw.ConvergenceTC);
  const std::string answer = app.ports.InputBox(
      "Current tolerance is " + rt::Format(size, "0.0E+00") + "  (Minimum allowed is 1E-06)",
      fw.MsgTitle, rt::NumText(size));
  if (answer.empty()) return;
  double typed = 0;
  try {
    typed = std::fabs(rt::Val(answer));
  } catch (const rt::RuntimeError&) {
    return;  // a number beyond any tolerance: nothing is changed
  }
  if (typed < 1e-06) typed = 1e-06;
  fw.ConvergenceTC = chooseRelative ? -typed : typed;
}

BoxVerdict JudgeWhole(const std::string& text, double most, int32_t& out) {
  if (!rt::IsNumeric(text)) return BoxVerdict::NotNumber;
  const double v = rt::CDbl(text);
  if (v < 0) return BoxVerdict::Negative;
  const double whole = rt::RoundHalfEven(v);
  if (whole > most) return BoxVerdict::TooLarge;
  out = static_cast<int32_t>(whole);
  return BoxVerdict::Accepted;
}

BoxVerdict JudgeFraction(const std::string& text, double& out) {
  if (!rt::IsNumeric(text)) return BoxVerdict::NotNumber;
  const double v = rt::CDbl(text);
  if (v < 0) return BoxVerdict::Negative;
  out = v;
  return BoxVerdict::Accepted;
}

WalkAnswer Ask_WalkNumber(App& app, const std::string& title, const std::string& prompt,
                          double current, double& number) {
  for (;;) {
    const std::string answer =
        app.ports.InputBoxAt(prompt, title, rt::NumText(current), kWalkBoxLeft, kWalkBoxTop);
    if (answer.empty()) return WalkAnswer::Cancelled;
    double leading = 0;
    bool readable = true;
    try {
      leading = rt::Val(answer);
    } catch (const rt::RuntimeError&) {
      readable = false;  // too large for a number: asked again below
    }
    if (readable && std::fabs(leading - current) < 1e-10) return WalkAnswer::Unchanged;
    if (!readable || !rt::IsNumeric(answer)) continue;
    number = leading;
    return WalkAnswer::Number;
  }
}

bool Ask_StepProportion(App& app) {
  auto& fw = app.fw;
  fw.MsgTitle = "Change proportionality constant";
  fw.MsgText = std::string("Enter step size as a fraction of parameter values.") + rt::vbCrLf +
               "A proportion of 0 will default to 0.1";
  for (;;) {
    const std::string answer =
        app.ports.InputBoxAt(fw.MsgText, fw.MsgTitle, rt::NumText(fw.StepProportion),
                             kWalkBoxLeft, kWalkBoxTop);
    if (answer.empty()) return false;
    if (!rt::IsNumeric(answer)) continue;
    const double v = rt::CDbl(answer);
    fw.StepProportion = v == 0 ? 0.1 : v;
    return true;
  }
}

void Reset_ForEdit(App& app) {
  app.fw.MinArraysReady = 0;
  app.fw.CovResultsOn = "off";
  app.fw.OptimisticSEs = false;
}

bool Open_MinimisationLog(App& app, const std::string& name) {
  auto& fw = app.fw;
  try {
    app.LogFile.OpenOutput(name);
  } catch (const rt::RuntimeError&) {
    return false;
  }
  fw.LogFileName = name;
  fw.LogFileOpen = true;
  fw.FileFreq = 10;
  return true;
}

void Close_MinimisationLog(App& app) {
  auto& fw = app.fw;
  try {
    app.LogFile.Close();
  } catch (const rt::RuntimeError&) {
    // The file is closed all the same; what the minimisers wrote is in it.
  }
  fw.LogFileOpen = false;
  fw.FileFreq = 0;
}

}  // namespace ostrivel
