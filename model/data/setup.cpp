// The model set-up (task 0): the settings of the initialisation window, the
// parameter count, the data or the simulation design, the parameter
// descriptions and the covariate anomalies.
#include <cmath>
#include <string>

#include "framework/frmMenu.h"
#include "model/data/frmInitialize.h"
#include "model/data/model_data.h"
#include "model/layout.h"
#include "model/simulation/design.h"
#include "platform/runtime/convert.h"
#include "platform/runtime/format.h"

namespace ostrivel {

namespace {

// The number a box shows, as a 16-bit setting (the window's checks keep it in range).
int16_t Setting(const rt::Control& box) { return rt::CInt(rt::Val(box.Text())); }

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

void Read_Window(App& app) {
  auto& m = app.tal;
  frmInitialize& w = app.Form<frmInitialize>();
  app.fw.DataFileName = w.txtDataInput.Text();
  m.CensorEggs = w.chkCensorEggs.Value() == 1;
  m.CensorJuveniles = w.chkCensorJuvs.Value() == 1;
  Split_DataFileName(app);
  m.SimulateMode = w.optSimulate.Value() != 0;
  m.NCov = Setting(w.cboBroodCovs);
  m.CovFormat = w.cboFormat.Text();
}

void Read_SimulationSettings(App& app) {
  auto& m = app.tal;
  frmInitialize& w = app.Form<frmInitialize>();
  m.SimMinInitSize = Setting(w.cboMinInitBroodSize);
  m.SimMaxInitSize = Setting(w.cboMaxInitBroodSize);
  m.SimInitAge = Setting(w.cboInitBroodAge);
  m.SimFinalAge = Setting(w.cboFinalBroodAge);
  m.SimMinInterval = Setting(w.cboSampFreq1);
  m.SimMaxInterval = Setting(w.cboSampFreq2);
  m.SimMinHatchDay = Setting(w.cboMinHatchDay);
  m.SimMaxHatchDay = Setting(w.cboMaxHatchDay);
  m.MaxVisits = rt::CInt(static_cast<double>(m.SimFinalAge) - m.SimInitAge + 1);
  m.MaxBroods = Setting(w.cboNClutchesBroods);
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
    Read_Window(app);
    newNPar = static_cast<int16_t>(par::Count(m.NCov));
    app.fw.ModelCovConstant = 0.5f;
    m.NMainPar = static_cast<int16_t>(par::MainCount(m.NCov));
    m.BestParams.ReDim(0, newNPar);
    if (m.SimulateMode) Read_SimulationSettings(app);
    frmInitialize& w = app.Form<frmInitialize>();
    m.FirstYear = Setting(w.cboStartYear);
    m.LastYear = Setting(w.cboEndYear);
  }

  if (!m.SimulateMode) {
    try {
      Read_Data_File(app, m.DataReadOK, DataReadOptions{.Bootstrap = bootstrap});
    } catch (const DataReadFatal&) {
      // Its message has been shown. The parameter set stays as it was; the
      // initialisation window comes back for another choice.
      m.DataReadOK = false;
      Show_DataWindows(app, false, true);
      return;
    }
    if (m.DataReadOK) {
      if (!bootstrap) {
        Hide_DataWindows(app);
        app.ModelMsg().Show("Data read successfully - analysis can continue",
                            rt::vbInformation, "Analysis update");
        Show_DataWindows(app, true, false);
      }
    } else {
      // A spreadsheet that could not be converted has been reported already;
      // a reason the reader names is told in place of the likely one.
      if (!m.DataReadProblem.empty())
        Show_DataMsg(app, "Problem finding data file or reading data", m.DataReadProblem, 16);
      else if (rt::LCase(m.DataFileExt) != "xls")
        Show_DataMsg(app, "Problem finding data file or reading data",
                     "Most likely the file doesn't exist or is incorrectly formatted", 16);
      Show_DataWindows(app);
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
        Hide_DataWindows(app);
        app.ModelMsg().Show("Brood covariate " + rt::Format(static_cast<double>(k), "00") +
                                " (" + m.CovName(k) +
                                ") has no values or no variation, so it cannot be turned "
                                "into anomalies; its values are used as read.",
                            rt::vbInformation, "Covariate not standardised");
        Show_DataWindows(app, true, false);
      }
    }
  }
}

}  // namespace ostrivel
