/*
 * Builds the fixed-width text table of an evaluated profile and shows it in the maximum-likelihood
 * or Bayesian window. It also writes the two-parameter grid file and saves a table window's text.
 * Build_EvalTable reads six profile arrays at points 1..NProfilePoints through Field, which
 * formats with whatever NumFormat holds, so it sets NumFormat first. Both saves set up the dialog
 * the same way: a default name from the current time, an overwrite prompt and the second filter
 * selected. An rt::RuntimeError while writing becomes a message box rather than leaving the
 * function.
 */
#include "evaluation/eval_tables.h"

#include "evaluation/frmBayesian.h"
#include "evaluation/frmMaxLike.h"
#include "framework/numeric.h"
#include "platform/runtime/errors.h"
#include "platform/runtime/format.h"
#include "platform/runtime/safe_file.h"

namespace ostrivel {

namespace {

constexpr const char* kCrLf = "\r\n";

// Formats with fw.NumFormat and right-justifies to 15 characters, so the values line up in columns
// under the header.
std::string Field(modOstrivel& fw, double value) {
  return RJust(rt::Format(value, fw.NumFormat), 15);
}

// The default file name for a save: MMDDhhmm and the extension.
std::string DefaultName(App& app, const std::string& extension) {
  return rt::DateTimeName(app.ports.Now()) + extension;
}

void Report_SaveFailure(App& app, const std::string& what, const std::string& path,
                        const std::string& reason, const std::string& title) {
  app.ports.MsgBox("The " + what + " could not be saved in " + path + kCrLf + kCrLf + reason,
                   rt::vbExclamation, title);
}

}  // namespace

std::string Build_EvalTable(modOstrivel& fw, const std::string& title, double ExpectedValue,
                            double ProfiledEstimate, double EstimateDiff, double EstimatedSE) {
  fw.NumFormat = "0.0000E+000   ";
  std::string t;
  // Reserves about 101 characters a line for the points plus 12 lines of headings and summary; 50
  // points reserve (50 + 12) * 101 = 6262.
  t.reserve(static_cast<std::size_t>(fw.NProfilePoints + 12) * 101);
  t += title + kCrLf;
  t += kCrLf;
  t += "  Point       Value         -ln[L]           PDF        CI on mode     CI on mean     "
       "Normal PDF";
  t += kCrLf;
  for (long k = 1; k <= fw.NProfilePoints; ++k) {
    // The point number is right-justified to 5 and followed by four spaces, so the first value
    // starts at column 10.
    t += RJust(rt::Format(static_cast<double>(k), "##0"), 5) + "    ";
    // The arrays are read in the order of the header's six value columns, each at the same point
    // k.
    for (const rt::Array<double>* a :
         {&fw.ProfileParValues, &fw.ProfileLikelihood, &fw.ProfileDistribution,
          &fw.ProfileModeRegion, &fw.ProfileMeanRegion, &fw.ProfileGaussian})
      t += Field(fw, (*a)(k));
    t += kCrLf;
  }
  t += kCrLf;
  t += "Max Likelihood: " + Field(fw, ProfiledEstimate) + kCrLf;
  t += "Expected Value: " + Field(fw, ExpectedValue) + kCrLf;
  t += "Estimated Diff: " + Field(fw, EstimateDiff) + kCrLf;
  // No percentage of an expected value of 0.
  t += "Percent Diff:   " +
       (ExpectedValue == 0 ? RJust("undefined", 15)
                           : Field(fw, EstimateDiff * 100 / ExpectedValue)) +
       kCrLf;
  t += "Estimated SE:   " + Field(fw, EstimatedSE) + kCrLf;
  return t;
}

void Show_MLConfidenceTable(App& app, double& ExpectedValue, double& ProfiledEstimate,
                            double& EstimateDiff, double& EstimatedSE) {
  auto& fw = app.fw;
  // The four values are taken by reference but only read, and the table is kept in ReportText as
  // well as shown.
  fw.ReportText = Build_EvalTable(fw, kMLTableTitle, ExpectedValue, ProfiledEstimate,
                                  EstimateDiff, EstimatedSE);
  auto& w = app.Form<frmMaxLike>();
  w.Show();
  w.rtbMaxLike.SetText(fw.ReportText);
}

void Show_PosteriorTable(App& app, double& ExpectedValue, double& ProfiledEstimate,
                         double& EstimateDiff, double& EstimatedSE) {
  auto& fw = app.fw;
  fw.ReportText = Build_EvalTable(fw, kPosteriorTableTitle, ExpectedValue, ProfiledEstimate,
                                  EstimateDiff, EstimatedSE);
  auto& w = app.Form<frmBayesian>();
  w.Show();
  w.rtbBayesian.SetText(fw.ReportText);
}

void Write_GridFile(const std::string& path, int16_t EvaluatedPar, int16_t IntegratedPar,
                    const rt::Array<double>& XCoords, const rt::Array<double>& YCoords,
                    const rt::Array2<double>& ProbDensity, long nProfile, long nGrid) {
  rt::SafeFile f(path);
  f.Print("Bivariate plot data for parameters " + std::to_string(EvaluatedPar) + " and " +
          std::to_string(IntegratedPar) + " ");
  f.Print("        X_Coord,        Y_Coord,  Prob_Density");
  std::string line;
  for (long i = 1; i <= nProfile; ++i)
    for (long j = 1; j <= nGrid; ++j) {
      line = rt::Format(XCoords(i), "    0.0000E+000");
      line += rt::Format(YCoords(j), "     0.0000E+000");
      line += rt::Format(ProbDensity(i, j), "    0.0000E+000");
      f.Print(line);
    }
  f.Commit();
}

void Save_GridFile(App& app, rt::Array<double>& XCoords, rt::Array<double>& YCoords,
                   rt::Array2<double>& ProbDensity) {
  auto& fw = app.fw;
  fw.FileFilter = std::string("All files (*.*)|*.*|") + "Grid files (*.grd)|*.grd";
  rt::FileDialogRequest r;
  r.save = true;
  r.title = "Save grid values in...";
  r.filter = fw.FileFilter;
  r.filterIndex = 2;
  r.fileName = DefaultName(app, ".grd");
  r.overwritePrompt = true;
  const auto path = app.ports.ChooseFile(r);
  if (!path) return;
  try {
    // When AdjMap has no element 1, the second parameter is written as 0.
    Write_GridFile(*path, fw.ProfiledPar, fw.AdjMap.UBound() >= 1 ? fw.AdjMap(1) : int16_t{0},
                   XCoords, YCoords, ProbDensity, fw.NProfilePoints, fw.NGridPoints);
  } catch (const rt::RuntimeError& e) {
    Report_SaveFailure(app, "grid values", *path, e.what(), "Save grid values");
  }
}

void Save_TableText(App& app, rt::Control& pane, const TableSave& how) {
  auto& fw = app.fw;
  fw.FileFilter = "All files (*.*)|*.*|" + how.filterName;
  rt::FileDialogRequest r;
  r.save = true;
  r.title = how.dialogTitle;
  r.filter = fw.FileFilter;
  r.filterIndex = 2;
  r.fileName = DefaultName(app, how.extension);
  r.overwritePrompt = true;
  const auto path = app.ports.ChooseFile(r);
  if (!path) return;  // Cancel: nothing written, nothing said
  // The pane names the file only once the file holds it.
  const std::string saved =
      "Originally saved with the file name: " + *path + kCrLf + kCrLf + pane.Text();
  try {
    rt::SaveWholeFile(*path, saved);
    pane.SetText(saved);
  } catch (const rt::RuntimeError& e) {
    Report_SaveFailure(app, how.what, *path, e.what(), how.failTitle);
  }
}

}  // namespace ostrivel
