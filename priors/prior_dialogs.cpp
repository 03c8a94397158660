// The family commands of the prior-setting window: each asks for its
// family's terms, checks them and sets the prior of the current row's
// parameter.
#include <cmath>

#include "platform/runtime/convert.h"
#include "platform/runtime/errors.h"
#include "platform/runtime/format.h"
#include "priors/frmSetPriors.h"
#include "priors/prior_file.h"

namespace ostrivel {

namespace {
constexpr long kBoxLeft = 2000, kBoxTop = 5000;
constexpr int kFamilyT = 2, kFamilyN = 3, kFamilyE = 4, kFamilyG = 5, kFamilyB = 6, kFamilyS = 7,
              kFamilyD = 8, kFamilyL = 9;
constexpr const char* kBeta = "\xC3\x9F";
}  // namespace

bool frmSetPriors::Ask_Terms(const std::string& title, const std::vector<std::string>& prompts,
                             std::vector<std::string>& answers, std::vector<double>& values) {
  answers.clear();
  values.clear();
  for (const std::string& prompt : prompts) {
    std::string a = app_.ports.InputBoxAt(prompt, title, "", kBoxLeft, kBoxTop);
    if (a.empty()) return false;
    answers.push_back(std::move(a));
  }
  for (const std::string& a : answers) {
    if (!rt::IsNumeric(a)) {
      app_.ports.MsgBox("The answer \"" + a + "\" is not a number: every term of a prior must be "
                        "a number. Nothing has been changed.",
                        rt::vbExclamation, title);
      return false;
    }
    values.push_back(rt::CDbl(a));
  }
  return true;
}

bool frmSetPriors::Store_Checked(long p, const std::string& title, const PriorTerms& t) {
  const std::string rule = Check_Prior(t);
  if (!rule.empty()) {
    app_.ports.MsgBox("Parameter #" + rt::NumText(static_cast<double>(p)) + ": " + rule +
                          ". Nothing has been changed.",
                      rt::vbExclamation, title);
    return false;
  }
  Store_Prior(app_, p, t);
  return true;
}

namespace {
std::string Numbered(const std::string& prompt, long p) {
  return prompt + rt::NumText(static_cast<double>(p));
}
}  // namespace

void frmSetPriors::mnuN_Click() {
  app_.fw.NumFormat = "0.000E+000";
  const long p = CurrentParameter();
  const std::string title = "Gaussian (i.e., Normal)";
  std::vector<std::string> a;
  std::vector<double> v;
  if (!Ask_Terms(title,
                 {Numbered("Choose mean of parameter #", p), Numbered("Choose SD of parameter #", p)},
                 a, v))
    return;
  if (!Store_Checked(p, title, {"N", v[0], std::fabs(v[1]), "Unused", "Unused"})) return;
  Show_ChangedRow(p, kFamilyN, false);
  RowHighlighted = 0;
}

void frmSetPriors::mnuG_Click() {
  app_.fw.NumFormat = "0.000E+000";
  const long p = CurrentParameter();
  const std::string title = "Gamma";
  std::vector<std::string> a;
  std::vector<double> v;
  if (!Ask_Terms(title,
                 {Numbered("Choose mean (> 0) of parameter #", p),
                  Numbered("Choose SD (0 < SD < Mean) of parameter #", p)},
                 a, v))
    return;
  if (!Store_Checked(p, title, {"G", std::fabs(v[0]), std::fabs(v[1]), "Unused", "Unused"}))
    return;
  Show_ChangedRow(p, kFamilyG, false);
  RowHighlighted = 0;
}

void frmSetPriors::mnuE_Click() {
  app_.fw.NumFormat = "0.000E+000";
  const long p = CurrentParameter();
  const std::string title = "Exponential";
  std::vector<std::string> a;
  std::vector<double> v;
  const std::string prompt =
      std::string("For the exponential distribution the instantaneous decay rate ") +
      "is equal to the reciprocal of both the mean and the SD" + rt::vbCrLf + rt::vbCrLf +
      Numbered("Choose the mean (and thus SD) of parameter #", p);
  if (!Ask_Terms(title, {prompt}, a, v)) return;
  const double m = std::fabs(v[0]);
  if (!Store_Checked(p, title, {"E", m, m, "Unused", "Unused"})) return;
  Show_ChangedRow(p, kFamilyE, false);
  RowHighlighted = 0;
}

void frmSetPriors::mnuL_Click() {
  app_.fw.NumFormat = "0.000E+000";
  const long p = CurrentParameter();
  const std::string title = "Ln-normal";
  std::vector<std::string> a;
  std::vector<double> v;
  if (!Ask_Terms(title,
                 {Numbered("Choose mean (> 0) of parameter #", p),
                  Numbered("Choose SD (> 0) of parameter #", p)},
                 a, v))
    return;
  if (!Store_Checked(p, title, {"L", std::fabs(v[0]), std::fabs(v[1]), "Unused", "Unused"}))
    return;
  Show_ChangedRow(p, kFamilyL, false);
  RowHighlighted = 0;
}

void frmSetPriors::mnuB_Click() {
  auto& fw = app_.fw;
  fw.NumFormat = "0.000E+000";
  const long p = CurrentParameter();
  const std::string title = "Beta";
  std::vector<std::string> a;
  std::vector<double> v;
  if (!Ask_Terms(title,
                 {Numbered("Choose mean (0 < mean < 1) of parameter #", p),
                  Numbered("Choose SD (> 0) of parameter #", p)},
                 a, v))
    return;
  const double m = v[0], s = std::fabs(v[1]);
  const PriorTerms t{"B", m, s, "Unused", "Unused"};
  const std::string rule = Check_Prior(t);
  if (m > 0 && m < 1 && s != 0) {
    // The mean and SD are usable: the user learns a and b, or why they cannot be.
    double alpha = 0, beta = 0;
    Beta_Shapes(m, s, alpha, beta);
    fw.MsgTitle = "Beta";
    fw.MsgStyle = 64;
    fw.MsgText = rule.empty()
                     ? std::string("The corresponding values for 'a' & 'b' of ") + kBeta +
                           " (a,b) are: " + rt::Format(alpha, "####0.0000") + " & " +
                           rt::Format(beta, "####0.0000")
                     : "Parameter #" + rt::NumText(static_cast<double>(p)) + ": " + rule;
    app_.ShowMsg();
    if (!rule.empty()) return;
    Store_Prior(app_, p, t);
  } else if (!Store_Checked(p, title, t)) {
    return;
  }
  Show_ChangedRow(p, kFamilyB, false);
  RowHighlighted = 0;
}

void frmSetPriors::MnuS_Click() {
  app_.fw.NumFormat = "0.000E+000";
  const long p = CurrentParameter();
  const std::string title = "Left-side cliff";
  std::vector<std::string> a;
  std::vector<double> v;
  if (!Ask_Terms(title,
                 {Numbered("Choose left foot of parameter #", p),
                  Numbered("Choose SD @ the left foot of parameter #", p)},
                 a, v))
    return;
  if (!Store_Checked(p, title, {"S", v[0], std::fabs(v[1]), "Unused", "Unused"})) return;
  Show_ChangedRow(p, kFamilyS, false);
  RowHighlighted = 0;
}

void frmSetPriors::mnuR_Click() {
  app_.fw.NumFormat = "0.000E+000";
  const long p = CurrentParameter();
  const std::string title = "Right-side cliff";
  std::vector<std::string> a;
  std::vector<double> v;
  if (!Ask_Terms(title,
                 {Numbered("Choose right foot of parameter #", p),
                  Numbered("Choose SD @ the right foot of parameter #", p)},
                 a, v))
    return;
  if (!Store_Checked(p, title, {"D", v[0], std::fabs(v[1]), "Unused", "Unused"})) return;
  Show_ChangedRow(p, kFamilyD, false);
  RowHighlighted = 0;
}

void frmSetPriors::mnuT_Click() {
  const std::string title = "Uniform-bounded";
  std::vector<std::string> a;
  std::vector<double> v;
  long p = 0;
  do {
    app_.fw.NumFormat = "0.000E+000";
    p = CurrentParameter();
    if (!Ask_Terms(title,
                   {Numbered("Choose left foot of parameter #", p),
                    Numbered("Choose SD @ the left foot of parameter #", p),
                    Numbered("Choose right foot of parameter #", p) + ", it must exceed left foot.",
                    Numbered("Choose SD @ the right foot of parameter #", p)},
                   a, v))
      return;
  } while (!(v[0] < v[2]));
  if (!Store_Checked(p, title,
                     {"T", v[0], std::fabs(v[1]), a[2], rt::NumText(std::fabs(v[3]))}))
    return;
  Show_ChangedRow(p, kFamilyT, true);
  RowHighlighted = 0;
}

void frmSetPriors::mnuU_Click() {
  app_.fw.NumFormat = "0.000E+000";
  const long p = CurrentParameter();
  Store_Prior(app_, p, PriorTerms{});
  Show_ChangedRow(p, 1, false);
  RowHighlighted = 0;
}

}  // namespace ostrivel
