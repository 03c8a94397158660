#include "priors/prior_file.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "framework/frmMain.h"
#include "framework/numeric.h"
#include "platform/runtime/convert.h"
#include "platform/runtime/errors.h"
#include "platform/runtime/format.h"
#include "platform/runtime/safe_file.h"
#include "platform/runtime/textfile.h"

namespace ostrivel {

namespace {

constexpr const char* kBeta = "\xC3\x9F";  // the letter used for the beta distribution

std::string WithoutBlanks(const std::string& s) {
  std::string out;
  for (char c : s)
    if (c != ' ') out += c;
  return out;
}

}  // namespace

int Prior_FamilyIndex(const std::string& letter) {
  for (int k = 1; k <= 9; ++k)
    if (letter == PriorLetters[static_cast<std::size_t>(k)]) return k;
  return 0;
}

PriorTerms Prior_Of(const App& app, long i) {
  const auto& fw = app.fw;
  return {fw.PriorType(i), fw.Prior1(i), fw.Prior2(i), fw.Prior3(i), fw.Prior4(i)};
}

void Store_Prior(App& app, long i, const PriorTerms& t) {
  auto& fw = app.fw;
  fw.PriorType(i) = t.type;
  fw.Prior1(i) = t.p1;
  fw.Prior2(i) = t.p2;
  fw.Prior3(i) = t.p3;
  fw.Prior4(i) = t.p4;
}

void Beta_Shapes(double m, double s, double& a, double& b) {
  const double v = m * (1 - m) - s * s;
  a = m * v / (s * s);
  b = (1 - m) * v / (s * s);
}

std::string Check_Prior(const PriorTerms& t) {
  const double m = t.p1, s = t.p2;
  switch (Prior_FamilyIndex(t.type)) {
    case 0:
      return "The family letter must be one of U, T, N, E, G, B, S, D and L";
    case 1:  // U
      return "";
    case 2:  // T
      if (!rt::IsNumeric(t.p3) || !rt::IsNumeric(t.p4))
        return "The right foot of a uniform-bounded prior and its SD must be numbers";
      if (s < 0 || rt::CDbl(t.p4) < 0)
        return "The SDs at the feet of a uniform-bounded prior must not be negative";
      if (!(m < rt::CDbl(t.p3)))
        return "The left foot of a uniform-bounded prior must lie below its right foot";
      return "";
    case 3:  // N
      return s == 0 ? "The SD of a Gaussian (normal) prior must not be 0" : "";
    case 4:  // E
      return m == 0 ? "The mean of an exponential prior must not be 0" : "";
    case 5:  // G
      if (!(m > 0)) return "The mean of a gamma prior must be greater than 0";
      if (!(s > 0 && s < m))
        return "The SD of a gamma prior must be greater than 0 and less than its mean";
      // Beyond these the shape (mean / SD)^2 or the scale SD^2 / mean is no
      // number, and no penalty can be formed.
      if (!(m / s <= 1E+150))
        return "The mean of a gamma prior must not exceed 1E+150 times its SD";
      if (!(s * (s / m) > 0))
        return "The scale of a gamma prior (its SD squared divided by its mean) is too small to be "
               "held as a number";
      return "";
    case 6: {  // B
      if (!(m > 0 && m < 1)) return "The mean of a beta prior must lie between 0 and 1";
      if (s == 0) return "The SD of a beta prior must not be 0";
      double a = 0, b = 0;
      Beta_Shapes(m, std::fabs(s), a, b);
      // An SD so small that a or b leaves the range of numbers: no penalty
      // can be formed.
      if (std::isnan(a) || std::isnan(b) || a > 1E+300 || b > 1E+300)
        return std::string("The SD of a beta prior is too small: 'a' and 'b' of ") + kBeta +
               " (a,b) must not exceed 1E+300";
      if (!(a > 0))
        return std::string("An unacceptable (< 0) value for 'a' of ") + kBeta +
               " (a,b) is: " + rt::Format(a, "####0.0000");
      if (!(b > 0))
        return std::string("An unacceptable (< 0) value for 'b' of ") + kBeta +
               " (a,b) is: " + rt::Format(b, "####0.0000");
      return "";
    }
    case 7:  // S
    case 8:  // D
      return s < 0 ? "The SD at the foot of a cliff must not be negative" : "";
    case 9:  // L
      if (!(m > 0 && s > 0)) return "The mean and the SD of a ln-normal prior must be greater than 0";
      // Below this the curve is too narrow for any penalty to be formed away
      // from its mode; above it the ratio is no number.
      if (!(s / m >= 1E-150 && s / m <= 1E+300))
        return "The SD of a ln-normal prior must lie between 1E-150 and 1E+300 times its mean";
      return "";
  }
  return "";
}

std::string Prior_FileTerm(double value) { return RJust(rt::Format(value, " 0.000E+000"), 11); }

std::string Prior_FileTerm(const std::string& text) {
  if (rt::IsNumeric(text)) return Prior_FileTerm(rt::CDbl(text));
  return RJust(text, 11);
}

namespace {

std::string PriorLine(const App& app, long i) {
  const auto& fw = app.fw;
  const std::string letter = rt::UCase(fw.PriorType(i));
  const int k = Prior_FamilyIndex(letter);
  return RJust(rt::Str(static_cast<double>(i)), 3) + "   " + letter +
         Prior_FileTerm(fw.Prior1(i)) + Prior_FileTerm(fw.Prior2(i)) +
         Prior_FileTerm(fw.Prior3(i)) + Prior_FileTerm(fw.Prior4(i)) + "   " +
         PriorDistNames[static_cast<std::size_t>(k)];
}

// The terms of a parameter line (columns 7 to 51), or the rule it breaks.
struct LineRead {
  PriorTerms terms;
  std::string fault;
};

LineRead ReadPriorLine(const std::string& line) {
  LineRead r;
  if (rt::Len(line) < 7) {
    r.fault = "The line ends before the family letter in column 7";
    return r;
  }
  auto field = [&](long start) {
    return rt::Len(line) >= start ? rt::Mid(line, start, 11) : std::string();
  };
  r.terms.type = rt::UCase(rt::Mid(line, 7, 1));
  const int k = Prior_FamilyIndex(r.terms.type);
  if (k == 0) {
    r.fault = Check_Prior(r.terms);
    return r;
  }
  if (k == 1) return r;  // no prior: its terms mean nothing and are not kept
  const std::string f1 = WithoutBlanks(field(8)), f2 = WithoutBlanks(field(19));
  if (!rt::IsNumeric(f1) || !rt::IsNumeric(f2)) {
    r.fault = "The first and second terms (columns 8 to 29) must be numbers";
    return r;
  }
  r.terms.p1 = rt::CDbl(f1);
  r.terms.p2 = rt::CDbl(f2);
  r.terms.p3 = rt::Trim(field(30));
  r.terms.p4 = rt::Trim(field(41));
  r.fault = Check_Prior(r.terms);
  return r;
}

}  // namespace

std::string Priors_FileText(const App& app) {
  const auto& fw = app.fw;
  std::string text = rt::Format(fw.NPar, "#0") + rt::vbCrLf;
  for (long i = 1; i <= fw.NPar; ++i) text += PriorLine(app, i) + rt::vbCrLf;
  return text;
}

void Set_PriorsBaseName(App& app) {
  auto& fw = app.fw;
  const auto sep = fw.PriorsFileName.find_last_of("/\\");
  if (sep == std::string::npos) return;
  std::string name = fw.PriorsFileName.substr(sep + 1);
  if (rt::UCase(rt::Right(name, 4)) == ".PRI") name.resize(name.size() - 4);
  fw.PriorsBaseName = name;
}

bool Save_Priors(App& app) { return Save_PriorsFile(app) == PriorsSave::Saved; }

PriorsSave Save_PriorsFile(App& app) {
  auto& fw = app.fw;
  // A prior is written with four significant digits; one that its family
  // could no longer use once rounded so is not saved (it would not load).
  for (long i = 1; i <= fw.NPar; ++i) {
    if (Prior_FamilyIndex(fw.PriorType(i)) <= 1) continue;
    const LineRead back = ReadPriorLine(PriorLine(app, i));
    if (!back.fault.empty()) {
      app.ports.MsgBox("The Bayesian priors cannot be saved: the prior of parameter " +
                           rt::NumText(i) +
                           ", rounded to the four significant digits of a priors file, "
                           "breaks a rule of its family:" +
                           rt::vbCrLf + rt::vbCrLf + back.fault + rt::vbCrLf + rt::vbCrLf +
                           "Please set this prior again with terms further inside its range.",
                       rt::vbExclamation, "Save Bayesian priors");
      return PriorsSave::Failed;
    }
  }

  rt::FileDialogRequest rq;
  rq.save = true;
  rq.overwritePrompt = true;
  rq.title = "Save Bayesian priors file in...";
  rq.filter = std::string("All files (*.*)|*.*|") + "Bayesian prior files (*.pri)|*.pri";
  rq.filterIndex = 2;
  if (fw.PriorsFileName.empty()) fw.PriorsFileName = rt::DateTimeName(app.ports.Now());
  rq.fileName = fw.PriorsFileName;
  if (rt::Right(fw.PriorsFileName, 4) != ".pri") rq.fileName += ".pri";
  try {
    fw.PriorsFileName = rt::ShowSave(app.ports, rq);
  } catch (const rt::CancelError&) {
    return PriorsSave::Cancelled;  // nothing written
  }
  fw.NumFormat = " 0.000E+000";
  try {
    rt::SaveWholeFile(fw.PriorsFileName, Priors_FileText(app));
  } catch (const rt::RuntimeError& e) {
    rt::RethrowProgrammingError(e);
    app.ports.MsgBox("The Bayesian priors could not be saved in " + fw.PriorsFileName +
                         rt::vbCrLf + rt::vbCrLf + e.what(),
                     rt::vbExclamation, "Save Bayesian priors");
    return PriorsSave::Failed;
  }
  Set_PriorsBaseName(app);
  app.Form<frmMain>().stbMain1.SetPanel(2, "Bayesian priors file: " + fw.PriorsBaseName);
  return PriorsSave::Saved;
}

PriorsLoad Load_Priors(App& app) {
  auto& fw = app.fw;
  fw.InputFailed = 0;
  const std::string& path = fw.PriorsFileName;
  auto refuse = [&](long line, const std::string& rule) {
    fw.InputFailed = 1;
    std::string text = "Bayesian priors file " + path + " is malformed at line " +
                       rt::NumText(static_cast<double>(line));
    if (!rule.empty()) text += std::string(rt::vbCrLf) + rt::vbCrLf + rule;
    text += std::string(rt::vbCrLf) + rt::vbCrLf + "The priors held have been kept.";
    app.ports.MsgBox(text, rt::vbExclamation, "Bayes information");
    return PriorsLoad::Refused;
  };

  std::vector<std::string> lines;
  {
    rt::TextFile file;  // closed on every path
    try {
      file.OpenInput(path);
      while (!file.AtEOF()) lines.push_back(file.LineInput());
      file.Close();
    } catch (const rt::RuntimeError& e) {
      fw.InputFailed = 1;
      app.ports.MsgBox("Bayesian priors file " + path + " could not be read" + rt::vbCrLf +
                           rt::vbCrLf + e.what() + rt::vbCrLf + rt::vbCrLf +
                           "The priors held have been kept.",
                       rt::vbExclamation, "Bayes information");
      return PriorsLoad::Refused;
    }
  }

  const std::string first = lines.empty() ? std::string() : rt::Trim(lines[0]);
  if (!rt::IsNumeric(first) || rt::CDbl(first) != std::floor(rt::CDbl(first)) ||
      std::fabs(rt::CDbl(first)) > 32767)
    return refuse(1, "The first line must hold the number of parameters");
  const long count = static_cast<long>(rt::CDbl(first));

  if (count != fw.NPar) {
    app.ports.MsgBox("Bayesian priors file  " + path + "  has " + rt::NumText(count) +
                         " parameters, but your model specifies " + rt::NumText(fw.NPar) + "." +
                         rt::vbCrLf +
                         "Therefore default (uniform-unbounded) priors have been loaded instead.",
                     80, "Bayes information");
    for (long i = 1; i <= fw.NPar; ++i) Store_Prior(app, i, PriorTerms{});
    fw.BayesPriorsOn = "off";
    fw.InputFailed = 1;
    return PriorsLoad::CountMismatch;
  }

  std::vector<PriorTerms> read(static_cast<std::size_t>(count) + 1);
  for (long i = 1; i <= count; ++i) {
    if (static_cast<std::size_t>(i) >= lines.size())
      return refuse(i + 1, "The file ends before the line of parameter " + rt::NumText(i));
    LineRead r = ReadPriorLine(lines[static_cast<std::size_t>(i)]);
    if (!r.fault.empty()) return refuse(i + 1, "Parameter " + rt::NumText(i) + ": " + r.fault);
    read[static_cast<std::size_t>(i)] = std::move(r.terms);
  }
  for (std::size_t n = static_cast<std::size_t>(count) + 1; n < lines.size(); ++n)
    if (!rt::Trim(lines[n]).empty())
      return refuse(static_cast<long>(n) + 1,
                    "Nothing may follow the line of the last parameter");

  // A file read whole and without fault replaces every prior at once.
  for (long i = 1; i <= count; ++i) Store_Prior(app, i, read[static_cast<std::size_t>(i)]);
  app.Menus().HideOpenMenu();
  app.ports.MsgBox("Bayesian Priors file " + path + " has been loaded", rt::vbInformation,
                   "Bayes information");
  return PriorsLoad::Loaded;
}

}  // namespace ostrivel
