#include "framework/cov_constant.h"

#include <cmath>

#include "framework/frmMain.h"
#include "platform/runtime/convert.h"
#include "platform/runtime/errors.h"
#include "platform/runtime/format.h"

namespace ostrivel {

namespace {
constexpr long kBoxLeft = 5000, kBoxTop = 2000;
}

void Warn_InsufficientDF(App& app) {
  auto& fw = app.fw;
  fw.MsgText = "Cannot accept a negative or zero constant; perhaps the degrees of freedom are zero "
               "or fewer";
  fw.MsgTitle = "Insufficient degrees of freedom";
  fw.MsgStyle = 48;
  app.ShowMsg();
}

std::optional<double> CovConstant_Answer(const std::string& answer) {
  double c = 0;
  try {
    c = rt::Val(answer);
  } catch (const rt::RuntimeError&) {
    return std::nullopt;  // too large for a number
  }
  if (!(c > 0) || !std::isfinite(1 / c)) return std::nullopt;
  return c;
}

std::string SumOfSquares_Suggestion(int32_t NResiduals, int32_t NCovPar, double ObjValue) {
  if (ObjValue == 0) return std::string();
  const double s = (static_cast<double>(NResiduals) - NCovPar) / (2 * ObjValue);
  if (!std::isfinite(s)) return std::string();
  return rt::Format(s, "0.0000000E+00");
}

bool Enter_CovConstant(App& app) {
  auto& fw = app.fw;
  auto& main = app.Form<frmMain>();
  for (;;) {
    std::string suggestion;
    if (fw.NResiduals > 0)
      suggestion = SumOfSquares_Suggestion(fw.NResiduals, fw.NCovPar, fw.ObjValue);
    main.stbMain5.SetPanel(1, "");
    app.ports.DoEvents();
    fw.MsgTitle = "Enter constant";
    fw.MsgText = std::string("Enter the constant WHICH WILL MAKE the objective function the "
                             "-ln[likelihood]") +
                 rt::vbCrLf;
    std::string defaultText;
    if (fw.ModelCovConstant > 0) {
      fw.MsgText += std::string(rt::vbCrLf) + "Your model suggests you use this constant: ";
      defaultText = rt::Format(static_cast<double>(fw.ModelCovConstant), "0.000");
    } else if (fw.NResiduals > 0) {
      fw.MsgText += std::string(rt::vbCrLf) +
                    "If your objective function is the sum of squares, then use this constant: ";
      defaultText = suggestion;
    }
    const std::string answer =
        app.ports.InputBoxAt(fw.MsgText, fw.MsgTitle, defaultText, kBoxLeft, kBoxTop);
    if (answer.empty()) return false;
    if (!rt::IsNumeric(answer)) {
      fw.MsgText = "\"" + answer + "\" is not a number; please enter the constant as a number";
      fw.MsgTitle = "Enter constant";
      fw.MsgStyle = 48;
      app.ShowMsg();
      continue;
    }
    const std::optional<double> c = CovConstant_Answer(answer);
    if (!c) {
      Warn_InsufficientDF(app);
      continue;
    }
    fw.CovConstant = 1 / *c;
    return true;
  }
}

}  // namespace ostrivel
