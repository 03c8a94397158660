// The model set-up (task 0): its settings (SetupSettings), the
// parameter count, the data or the simulation design, the parameter
// descriptions and the covariate anomalies.
#include <cmath>
#include <string>

#include "framework/fuses.h"
#include "framework/model_entry.h"
#include "framework/parameter_set.h"
#include "model/data/model_data.h"
#include "model/layout.h"
#include "model/data/design.h"
#include "platform/runtime/convert.h"
#include "platform/runtime/format.h"

namespace ostrivel {

namespace {

// DataFileExt and DataBaseName from the chosen path: the extension is the
// last three characters; the base name is what follows the last "/" or "\",
// less its last four characters. A name without a slash keeps the base name.
void Split_DataFileName(App& app) {
  const std::string& name = app.fw.DataFileName;
  if (name.empty()) return;
  app.tal.DataFileExt = rt::Right(name, 3);
  const auto slash = name.find_last_of("/\\");
  if (slash == std::string::npos) return;
  const long rest = static_cast<long>(name.size() - slash - 1) - 4;
  app.fw.DataBaseName = rest > 0 ? name.substr(slash + 1, static_cast<std::size_t>(rest)) : "";
}

void Apply_Settings(App& app, const SetupSettings& s) {
  auto& m = app.tal;
  app.fw.DataFileName = s.DataFile;
  m.CensorEggs = s.CensorEggs;
  m.CensorJuveniles = s.CensorJuveniles;
  Split_DataFileName(app);
  m.SimulateMode = s.Simulate;
  m.NCov = s.Covariates;
  m.CovFormat = s.CovFormat;
}

void Apply_Design(modTALIV& m, const SimulationDesign& d) {
  m.SimMinInitSize = d.MinInitSize;
  m.SimMaxInitSize = d.MaxInitSize;
  m.SimInitAge = d.InitAge;
  m.SimFinalAge = d.FinalAge;
  m.SimMinInterval = d.MinInterval;
  m.SimMaxInterval = d.MaxInterval;
  m.SimMinHatchDay = d.MinHatchDay;
  m.SimMaxHatchDay = d.MaxHatchDay;
  m.MaxVisits = rt::CInt(static_cast<double>(m.SimFinalAge) - m.SimInitAge + 1);
  m.MaxBroods = d.Broods;
  m.NCov = 0;
}

}  // namespace

bool Standardise_Covariate(App& app, int k) {
  auto& m = app.tal;
  m.CovN = 0;
  m.CovSum = 0;
  m.CovSumSq = 0;
  double lo = 0, hi = 0;
  for (long y = m.FirstYear; y <= m.LastYear; ++y) {
    for (long b = 1, nb = m.CovValue.BroodHi(y); b <= nb; ++b) {
      const double x = m.CovValue(b, y, k);
      if (x == kMissing) continue;
      if (m.CovN == 0 || x < lo) lo = x;
      if (m.CovN == 0 || x > hi) hi = x;
      ++m.CovN;
      m.CovSum += x;
      m.CovSumSq += x * x;
    }
  }
  // No value, or no variation: there is no anomaly to form.
  if (m.CovN == 0 || lo == hi) return false;
  m.CovMean = m.CovSum / m.CovN;
  m.CovSD = std::sqrt(m.CovSumSq / m.CovN - m.CovMean * m.CovMean);
  if (!std::isfinite(m.CovSD) || !(m.CovSD > 0)) return false;
  for (long y = m.FirstYear; y <= m.LastYear; ++y) {
    for (long b = 1, nb = m.CovValue.BroodHi(y); b <= nb; ++b) {
      double& x = m.CovValue(b, y, k);
      if (x != kMissing) x = (x - m.CovMean) / m.CovSD;
    }
  }
  Data_Changed(m);
  return true;
}

void Setup_Data(App& app, double& Objective, rt::Array<double>& P, rt::Array<double>& ParStep,
                rt::Array<std::string>& ParDescription, rt::Array<std::string>& ParFuse,
                int16_t& NPar, int32_t& NF, int32_t& NResiduals, int32_t& NObs) {
  (void)Objective;
  (void)ParFuse;
  (void)NF;
  (void)NResiduals;
  (void)NObs;
  auto& m = app.tal;
  const bool bootstrap = app.fw.InBootstrap;

  int16_t newNPar = NPar;
  if (!bootstrap) {
    Apply_Settings(app, m.Settings);
    newNPar = static_cast<int16_t>(par::Count(m.NCov));
    app.fw.ModelCovConstant = 0.5f;
    m.NMainPar = static_cast<int16_t>(par::MainCount(m.NCov));
    m.BestParams.ReDim(0, newNPar);
    if (m.SimulateMode) Apply_Design(m, m.Settings.Design);
    m.FirstYear = m.Settings.FirstYear;
    m.LastYear = m.Settings.LastYear;
  }

  if (!m.SimulateMode) {
    try {
      Read_Data_File(app, m.DataReadOK,
                     DataReadOptions{.Bootstrap = bootstrap,
                                     .InMemory = bootstrap ? m.BootDataInMemory : nullptr});
    } catch (const DataReadFatal&) {
      // Its message has been shown. The parameter set stays as it was; the
      // initialisation window comes back for another choice.
      m.DataReadOK = false;
      app.Menus().ShowDataWindows(false, true);
      return;
    }
    if (m.DataReadOK) {
      if (!bootstrap) {
        app.Menus().HideDataWindows();
        std::string notice = "Data read successfully - analysis can continue";
        // A workbook was read through its text copy: the notice says where
        // that copy was written.
        if (rt::LCase(m.DataFileExt) == "xls")
          notice += std::string(rt::vbCrLf) + rt::vbCrLf + "The worksheet " + m.SheetName +
                    " was copied to the text data file " + m.TextDataFile;
        app.ModelMsg().Show(notice, rt::vbInformation, "Analysis update");
        app.Menus().ShowDataWindows(true, false);
      }
    } else {
      // A spreadsheet that could not be converted has been reported already;
      // a reason the reader names is told in place of the likely one.
      if (!m.DataReadProblem.empty())
        Show_DataMsg(app, "Problem finding data file or reading data", m.DataReadProblem, 16);
      else if (rt::LCase(m.DataFileExt) != "xls")
        Show_DataMsg(app, "Problem finding data file or reading data",
                     "Most likely the file doesn't exist or is incorrectly formatted", 16);
      app.Menus().ShowDataWindows(true, true);
      return;
    }
  } else {
    Dim_DataArrays(app);
    Make_Simulation_Design(m, app.random);
  }

  // The parameter set takes the new model's size only once its data are in:
  // a failed read leaves the user's values, steps and descriptions alone.
  if (!bootstrap) {
    NPar = newNPar;
    P.ReDim(0, NPar);
    ParDescription.ReDim(0, NPar);
    ParStep.ReDim(0, NPar);
  }
  Define_Parameters(app, ParDescription, NPar);

  if (m.CovFormat == "A") {
    for (int k = 1; k <= m.NCov; ++k) {
      if (!Standardise_Covariate(app, k) && !bootstrap) {
        // As after the data were read, the initialisation window stays hidden.
        app.Menus().HideDataWindows();
        app.ModelMsg().Show("Brood covariate " + rt::Format(static_cast<double>(k), "00") +
                                " (" + m.CovName(k) +
                                ") has no values or no variation, so it cannot be turned "
                                "into anomalies; its values are used as read.",
                            rt::vbInformation, "Covariate not standardised");
        app.Menus().ShowDataWindows(true, false);
      }
    }
  }
}

bool Initialize_Model(App& app, const SetupSettings& settings) {
  auto& fw = app.fw;
  auto& m = app.tal;
  m.Settings = settings;
  struct Given {
    modTALIV& m;
    explicit Given(modTALIV& t) : m(t) { m.SettingsFromCaller = true; }
    ~Given() { m.SettingsFromCaller = false; }
  } given(m);
  Apply_Fuses(fw, fw.ParValue, Fuse_Options(fw));
  MODEL_On(app, fw.ScratchObjective, fw.ParValue, 0);
  if (!m.SimulateMode && !m.DataReadOK) return false;
  fw.PriorsFileName.clear();
  fw.BayesPriorsOn = "off";
  fw.CovResultsOn = "off";
  fw.OptimisticSEs = false;
  fw.MinArraysReady = 0;
  Size_ParameterSet(app);
  return true;
}

}  // namespace ostrivel
