/*
 * Leads the user through the bootstrap. It asks for the number of replicates and for the brood age
 * D', records the original deviance, runs the bootstraps and appends their report. It then offers
 * both saves again and again until the user confirms. Counts are parsed by Boot_Count. Each save
 * asks for a path with Ask_SavePath and writes through Save_Text, so a Cancel or a failed write
 * becomes a false return.
 */
#include "model/bootstrap/dialogue.h"

#include <cmath>

#include "model/bootstrap/boot_files.h"
#include "model/bootstrap/boot_report.h"
#include "model/modTALIV.h"
#include "platform/runtime/convert.h"
#include "platform/runtime/errors.h"
#include "platform/runtime/safe_file.h"

namespace ostrivel {

std::optional<int16_t> Boot_Count(const std::string& answer) {
  double x = 0;
  try {
    x = rt::Val(answer);
  } catch (const rt::RuntimeError& e) {
    // A programming error is rethrown; any other conversion error rejects the answer.
    rt::RethrowProgrammingError(e);
    return std::nullopt;  // a number too large for any field
  }
  const double n = rt::RoundHalfEven(x);
  // The negated test also rejects NaN. Rounding is half to even: "2.5" gives 2, "3.5" gives 4,
  // "-1" and "40000" give nullopt.
  if (!(n >= 0) || n > 32767) return std::nullopt;
  return static_cast<int16_t>(n);
}

namespace {

int16_t Ask_Count(App& app, const std::string& prompt, const std::string& title,
                  const std::string& proposal) {
  for (;;) {
    const std::string answer = app.ports.InputBox(prompt, title, proposal);
    // An empty answer returns 0, which the dialogue takes as "no bootstrap". An answer Boot_Count
    // rejects asks again with the same proposal.
    if (answer.empty()) return 0;
    if (const auto n = Boot_Count(answer)) return *n;
  }
}

// Asks where to save; "" on Cancel.
std::string Ask_SavePath(App& app, const std::string& title, const std::string& kind,
                         const std::string& ext) {
  auto& fw = app.fw;
  rt::FileDialogRequest rq;
  rq.save = true;
  rq.overwritePrompt = true;
  rq.title = title;
  // Three filters are offered: all files, the kind's extension, and files named like the algorithm
  // file. filterIndex 2 preselects the kind's filter.
  fw.FileFilter = std::string("All files (*.*)|*.*|") + kind + " (*" + ext + ")|*" + ext + "|" +
                  "Named for algorithm file (" + fw.AlgBaseName + ".*)|" + fw.AlgBaseName + ".*|";
  rq.filter = fw.FileFilter;
  rq.filterIndex = 2;
  try {
    // A chosen name without the extension gets it appended, so "run1" becomes "run1.bpv".
    return With_Extension(rt::ShowSave(app.ports, rq), ext);
  } catch (const rt::CancelError&) {
    return "";
  }
}

bool Save_Text(App& app, const std::string& path, const std::string& text,
               const std::string& title) {
  try {
    rt::SaveWholeFile(path, text);
    return true;
  } catch (const rt::RuntimeError& e) {
    rt::RethrowProgrammingError(e);
    // Any non-programming write error is shown with the path and its reason, and the save reports
    // false so the caller can carry on.
    app.ports.MsgBox("The file could not be saved in " + path + rt::vbCrLf + rt::vbCrLf +
                         e.what(),
                     rt::vbExclamation, title);
    return false;
  }
}

}  // namespace

bool Save_BootParams(App& app, const BootstrapState& st) {
  const std::string path = Ask_SavePath(app, "Save bootstrapped parameter values (*.bpv) in...",
                                        "Bootstrapped parameter value files", ".bpv");
  if (path.empty()) return false;
  return Save_Text(app, path, BootParams_Text(st.acc, st.NBoot, app.fw.AdjMap),
                   "Save bootstrapped values");
}

bool Save_BootSurvival(App& app, const BootstrapState& st) {
  const std::string path =
      Ask_SavePath(app, "Save bootstrapped survival estimates (*.bse) in...",
                   "Bootstrapped parameter value files", ".bse");
  if (path.empty()) return false;
  return Save_Text(app, path, BootSurvival_Text(app.tal, st.acc, st.BootFledgeAge),
                   "Save bootstrapped survival estimates");
}

void Report_BootGOF(App& app, const BootstrapState& st, const BootstrapPresenter& presenter) {
  BootReportInput in;
  in.NBoot = st.NBoot;
  in.InversionRejects = st.InversionRejects;
  in.PenaltyRejects = st.PenaltyRejects;
  in.SimulationRejects = st.SimulationRejects;
  in.SearchRejects = st.SearchRejects;
  in.BootPenaltySum = st.BootPenaltySum;
  in.BootUsesMarquardt = st.BootUsesMarquardt;
  // The refits' tolerance (the algorithm data file's), not the one in memory.
  in.ConvergenceTC = st.HasRun ? st.RefitTolerance : app.fw.ConvergenceTC;
  app.fw.ReportText += BootGOF_Text(st.acc, in, app.fw.AdjMap, app.fw.ParDescription);
  if (presenter.ShowReport) presenter.ShowReport(app);
}

void Bootstrap_Dialogue(App& app, BootstrapState& st, const BootstrapHooks& hooks,
                        const BootstrapPresenter& presenter, const ModelTask& t) {
  st.NBoot = Ask_Count(app,
                       std::string("Perform the following number of parametric bootstraps to "
                                   "calculate GOF, parameter SEs, survival uncertainties, and "
                                   "C-hat.  A minimum of 100 is recommended.") +
                           rt::vbCrLf +
                           "(Note that the algorithm file for this analysis must have been saved)",
                       "Parametric Bootstraps for GOF etc.", "0");
  // Zero, from an empty answer or a typed 0, ends the dialogue before anything runs.
  if (st.NBoot == 0) return;
  const int16_t fledge = app.tal.FledgeAge;
  st.BootFledgeAge = Ask_Count(
      app,
      std::string("To what brood age (D') do you want the pFledge[0,D'] calculated and reported "
                  "in the corresponding *.bse output file produced by this procedure.") +
          rt::vbCrLf + "(The fledge age from your algorithm file is " + std::to_string(fledge) +
          " and this age will still be used to calculate the model likelihood)",
      "Choose a brood age for calculating survival", std::to_string(fledge));
  // The deviance of the fit in memory is taken before the run; the run hands it to the
  // accumulators as the original deviance.
  st.OrigDeviance = app.tal.BestObjective;

  // A refused run has already told the user why; there is nothing to report or save.
  if (Run_Bootstraps(app, st, hooks, t) == BootEnding::Refused) return;
  // The run sets NBoot to the number of accepted replicates, so a run that accepted none gets no
  // report.
  if (st.NBoot > 0) Report_BootGOF(app, st, presenter);

  // The save offers repeat until the user confirms, so a declined or failed save can be tried
  // again.
  for (;;) {
    if (app.ModelMsg().Show("Save the bootstrapped parameter values in a text file?", 36,
                            "Save bootstrapped values?") == rt::vbYes)
      Save_BootParams(app, st);
    if (app.ModelMsg().Show(
            "Save the bootstrapped survival estimates and statistics in a text file?", 36,
            "Save bootstrapped survival estimates etc.?") == rt::vbYes)
      Save_BootSurvival(app, st);
    if (app.ModelMsg().Show(
            "Are you certain you have successfully saved your hard-won bootstrapped estimates?",
            36, "Confirmation request") == rt::vbYes)
      break;
  }
}

}  // namespace ostrivel
