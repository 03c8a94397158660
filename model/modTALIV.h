#pragma once
// The nest survival model's shared variables (the model module). One instance
// lives in the application object; the model's procedures reach it there.
//
// Nest-visit data
// ---------------
// Per-year arrays are indexed (year); per-brood arrays (brood, year); per-visit
// arrays (brood, visit, year), brood first in every call, as everywhere in the
// model. The per-brood arrays are BroodArray<T> and the per-visit arrays
// VisitArray<T> (model/nest_arrays.h): they take their indices in that order
// but store only the broods and visits of the data (years with broods, each
// year's broods, each brood's visits), one brood's visits next to each other,
// because every pass of the likelihood, the simulator and the summary walks
// one brood's visits in order. Visits(brood, year) gives that run as a plain
// pointer for hot loops; element [v - VisitLo()] is visit v, up to
// VisitHi(brood, year). A slot the data do not fill reads as its empty value.
//
// Type conventions: Integer = int16_t, Long = int32_t, Double = double,
// Boolean elements of arrays = uint8_t (0 False, 1 True). The sentinel -999
// marks a missing count, age, visit day or covariate value, and a slot that
// holds no visit. VisitAge is a number (the empty state reads 0).
//
// DataFileName and DataBaseName live in the framework module (app.fw), as does
// InBootstrap and ModelCovConstant.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>

#include "framework/model_vars.h"
#include "model/likelihood/likelihood_vars.h"
#include "model/nest_arrays.h"
#include "model/setup_settings.h"
#include "model/summary/summary_vars.h"
#include "platform/runtime/rarray.h"

namespace ostrivel {

struct DataSetInMemory;

// The run mode (SimulateMode, ReadOriginalData, ReadBootData, AbortRequested)
// and the message variables are the part the framework sees: ModelFrameworkVars.
struct modTALIV : LikelihoodVars, ModelFrameworkVars, SummaryVars {
  // ---------------------------------------------------------------- run mode
  std::string BootDataFile;
  // The bootstrap data set's text, held by the bootstrap while task 0 reads
  // it (and null otherwise): see DataSetInMemory (model/data/model_data.h).
  DataSetInMemory* BootDataInMemory = nullptr;

  // Simulation flags.
  bool SimHatchSizeMissing = false, SimHatchDayMissing = false;

  std::string ModelInputText;

  // ---------------------------------------------------------------- settings
  int16_t FirstYear = 0, LastYear = 0;   // bounds of every year dimension
  int16_t NCov = 0;                      // brood covariate series (0..50)
  std::string CovFormat;                 // "O" as read, "A" standardised anomalies
  bool CensorEggs = false, CensorJuveniles = false;
  int16_t NMainPar = 0;                  // 30 + 4 x NCov

  // File names of the reader (DataFileName and DataBaseName: app.fw).
  std::string DataFileExt;   // last three characters of DataFileName
  std::string TextDataFile;  // the text file read when not reading bootstrap data
  std::string SheetName;     // the converted worksheet
  bool DataReadOK = false;
  // Why the last read failed, when the reader can name it ("" otherwise).
  std::string DataReadProblem;
  std::string InputLine, RecordCode;

  // What the next set-up (task 0) is given. SettingsFromCaller while a
  // caller without windows has given them (Initialize_Model); otherwise the
  // data subsystem takes them from the initialisation window as task 0 runs.
  SetupSettings Settings;
  bool SettingsFromCaller = false;

  // Simulation settings (from the initialisation window).
  int16_t SimMinInitSize = 0, SimMaxInitSize = 0;
  int16_t SimInitAge = 0, SimFinalAge = 0;
  int16_t SimMinInterval = 0, SimMaxInterval = 0;
  int16_t SimMinHatchDay = 0, SimMaxHatchDay = 0;
  int16_t SimInitSize = 0;  // the first count drawn last by the design

  // ---------------------------------------------------------------- sizes and counters
  int16_t MaxBroods = 0, MaxVisits = 0;          // brood and visit dimensions
  int16_t MaxBroodsSeen = 0, MaxVisitsSeen = 0;  // largest met in the current read
  bool ClutchAgesAvailable = true, BroodAgesAvailable = true;
  bool SkipNoticeShown = false;
  // Records and codes. Long rather than the historic Integer: a file of more
  // than 32767 records is an ordinary data set.
  int32_t RecordCount = 0, NRecords = 0;
  int32_t NCodesCounted = 0, NUniqueCodes = 0;
  int32_t TotalEggs = 0, TotalJuveniles = 0;
  // Plot ranges.
  // Long: the rounded range of the largest day or count (32766, 32767) lies
  // beyond the 16-bit range of the values themselves.
  int32_t MinVisitDay = 366, MaxVisitDay = 0;  // rounded outwards to multiples of 5
  int32_t MaxCount = 0;                        // rounded up to an even number
  int32_t MinVisitAge = 0;                     // even, 0 or below

  // The data set's change number: every writer of the nest-visit data (the
  // years and broods a year, counts, ages, stages, visit days, age flags,
  // hatch days, covariates) calls Data_Changed when it has written them, so
  // that what is formed once per data set (the likelihood's interval plan)
  // sees it is out of date. Never the same for two data sets in one run.
  std::uint64_t DataGeneration = 0;

  // ---------------------------------------------------------------- per year (FirstYear To LastYear)
  rt::Array<int16_t> NBroodsInYear, NClutchesInYear, NBroodStageInYear;

  // ---------------------------------------------------------------- per brood (brood, year)
  BroodArray<std::string> BroodCode;     // brood 0 To MaxBroods; 8 characters as read
  BroodArray<int16_t> BroodHatchDay;     // brood 0 To MaxBroods; 0 = unknown
  BroodArray<uint8_t> ClutchAgeKnown, BroodAgeKnown;  // brood 1 To MaxBroods
  BroodArray<double> CovValue;           // (brood 1.., year, covariate 0 To NCov); -999 missing
  // Likelihood series per brood (sized by Dim_DataArrays, filled by the likelihood).
  BroodArray<double> PredHatchedRandom, PredHatchedCorr, PredHatched;              // 0 To MaxBroods
  BroodArray<double> BestPredHatchedRandom, BestPredHatchedCorr, BestPredHatched;  // 0 To MaxBroods
  BroodArray<double> BroodCorrWeight, BestBroodCorrWeight;                         // 1 To MaxBroods
  BroodArray<double> HatchSpanTermA, HatchSpanTermB, HatchSpanTermC, HatchSpanTermD;  // 0 To
  BroodArray<double> BestHatchSpanTermA, BestHatchSpanTermB, BestHatchSpanTermC,
      BestHatchSpanTermD;                                                           // MaxBroods

  // ---------------------------------------------------------------- per visit (brood, visit, year)
  // Brood 1 To MaxBroods, visit 1 To MaxVisits (Stage: 0 To MaxVisits), year.
  VisitArray<int16_t> VisitYear;  // -999 = no visit
  VisitArray<int16_t> VisitDay;   // -999 = no visit
  VisitArray<double> VisitAge;    // days from hatch; -999 = unknown or no visit
  VisitArray<int16_t> Stage;      // -1 egg, +1 juvenile, 0 no visit; visit 0 stays 0
  VisitArray<int16_t> ObsCount;   // -999 = missing
  VisitArray<int16_t> SimCount;
  // Working and best-so-far series of the likelihood; element of visit j holds
  // the interval from visit j - 1 to visit j.
  VisitArray<double> VisitPredRandom, VisitPredCorr, VisitPred;
  VisitArray<double> VisitVarRandom, VisitVarCorr, VisitDeviance;
  VisitArray<double> VisitCorrWeight, VisitCorrWeight2;
  VisitArray<double> BestVisitPredRandom, BestVisitPredCorr, BestVisitPred;
  VisitArray<double> BestVisitVarRandom, BestVisitVarCorr, BestVisitVar, BestVisitDeviance;
  VisitArray<double> BestVisitCorrWeight, BestVisitCorrWeight2;
  // Survival series of the results summary.
  VisitArray<double> PFledgeAD, PFledgeADR, PFledgeADC, PFledge0D, PFledge0DR, PFledge0DC;
  VisitArray<double> PLive1Day, PLive1DayR, PLive1DayC;
  VisitArray<double> PLiveNextVisit, PLiveNextVisitR, PLiveNextVisitC;

  // ---------------------------------------------------------------- per covariate
  rt::Array<std::string> CovName;  // 0 To NCov; element k = name of covariate k
  // Coefficients, 0 To NCov + 2: 1 E[brood size@hatch], 2 hatch date, k + 2 covariate k.
  rt::Array<double> ZetaBR, GammaBR, ZetaBC, GammaBC;
  rt::Array<double> BestZetaBR, BestGammaBR, BestZetaBC, BestGammaBC;
  // Interaction coefficients, (0 To NCov + 2, 0 To NCov + 2).
  rt::Array2<double> ZetaBRx, GammaBRx, ZetaBCx, GammaBCx;
  rt::Array2<double> BestZetaBRx, BestGammaBRx, BestZetaBCx, BestGammaBCx;

  // Best-so-far parameter vector (0 To NPar), sized by the model set-up.
  rt::Array<double> BestParams;

  // Covariate standardisation (model set-up). CovN is a Long: it counts broods
  // over all years.
  int32_t CovN = 0;
  double CovSum = 0, CovSumSq = 0, CovMean = 0, CovSD = 0;

  // Loop counters the likelihood and the hypothesis rules still write and
  // nothing reads; every other procedure counts in locals.
  int16_t CurrentYear = 0, CurrentBrood = 0, CurrentVisit = 0, CovIndex = 0;
  int16_t ParIndex = 0;

  // Spreadsheet conversion: the entry picked in the worksheet chooser
  // (0 = the first entry), -1 after Cancel.
  int16_t SelectedSheet = 0;
};

// A new change number for the data set in m (see modTALIV::DataGeneration).
inline void Data_Changed(modTALIV& m) {
  static std::atomic<std::uint64_t> last{0};
  m.DataGeneration = ++last;
}

}  // namespace ostrivel
