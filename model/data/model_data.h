#pragma once
// The model's data and parameter set: the nest-visit data arrays, the brood
// survival data file reader, the model set-up (task 0) and the parameter
// definitions.
#include <cstdint>
#include <memory>
#include <string>

#include "framework/app.h"
#include "model/modTALIV.h"

namespace ostrivel {

// The largest number of visit slots (stored visits, with one slot per brood
// for the visit 0 of Stage) the per-visit arrays may hold; a larger design
// cannot be kept in memory.
inline constexpr long kMaxVisitSlots = 8000000;

// Sizes every per-brood, per-visit and per-covariate array and NBroodsInYear
// afresh from MaxBroods, MaxVisits, FirstYear, LastYear and NCov, dense
// (every year, MaxBroods broods of MaxVisits visits: a simulation design),
// then sets both age-availability flags True. Raises rt::RuntimeError (7, out
// of memory) when the design exceeds kMaxVisitSlots, and run-time error 9
// (subscript out of range) when a dimension is empty.
void Dim_DataArrays(App& app);
// The same for the broods and visits of a layout (the data reader's), whose
// bounds must be FirstYear..LastYear, MaxBroods and MaxVisits.
void Dim_DataArrays(App& app, std::shared_ptr<const NestLayout> layout);

// What a full read of a data set held in memory keeps (DataSetInMemory):
// the text it read, where each stored record's count lies in it and which
// visit slot it went to, and everything else the read stored. Opaque outside
// the reader.
struct DataSetMemo;

// A data set whose text the caller holds, exactly as it has written it to the
// file the read names: the bootstrap's data sets, which all write one design
// and differ only in their counts. A read of such a text whose bytes are
// those of the memo's full read except within the count fields of the
// records it stored (a whole number in each), under the same years,
// covariates and censoring, and whose file is there with the text's size,
// reads those counts from the text and takes everything else from the memo:
// the data are those a full read of the file gives. Any other text is read
// from the file in full, and the memo kept anew from that read.
struct DataSetInMemory {
  DataSetInMemory();
  ~DataSetInMemory();
  DataSetInMemory(const DataSetInMemory&) = delete;
  DataSetInMemory& operator=(const DataSetInMemory&) = delete;

  // Forgets the text, the memo and the counts of reads.
  void Clear();

  std::string Text;
  std::unique_ptr<DataSetMemo> Memo;  // none until a full read has kept one
  long FullReads = 0, MemoryReads = 0;  // how the reads went
};

// How a read runs, filled by its caller. Bootstrap: the read of a bootstrap
// data set, which rereads the text file of the last initialisation (or the
// bootstrap file) and passes sequence errors and unknown ages without a word.
// InMemory (a bootstrap read only): the data set's text, held by the caller.
struct DataReadOptions {
  bool Bootstrap = false;
  DataSetInMemory* InMemory = nullptr;
};

// Reads the brood survival data file into the nest-visit arrays. ok is False
// when the read failed; after a fatal data error's message it throws
// DataReadFatal (the data read so far are unusable).
void Read_Data_File(App& app, bool& ok, const DataReadOptions& options);

// The model's task 0: takes its settings (modTALIV::Settings), fixes NPar,
// sizes the parameter arrays, reads the data or makes the simulation design,
// writes the parameter descriptions and standardises the covariates when
// asked. (The data subsystem's interface fills the settings from the
// initialisation window first, unless a caller has given them.)
void Setup_Data(App& app, double& Objective, rt::Array<double>& P, rt::Array<double>& ParStep,
                rt::Array<std::string>& ParDescription, rt::Array<std::string>& ParFuse,
                int16_t& NPar, int32_t& NF, int32_t& NResiduals, int32_t& NObs);

// The model initialised from settings, as the initialisation window's
// Continue does it without the window: the fuse groups applied, task 0 run
// with these settings, and after a good read (or in simulate mode) the
// priors, the covariance results and the held simplex forgotten and the
// parameter set sized afresh. False when the data could not be read (the
// reason has been shown).
bool Initialize_Model(App& app, const SetupSettings& settings);

// Writes ParDescription(1..NPar) for the current NCov and covariate names,
// with the DO NOT ESTIMATE texts where the data lack clutch or brood ages.
void Define_Parameters(App& app, rt::Array<std::string>& ParDescription, int16_t& NPar);

// Turns covariate k into standardised anomalies (population standard
// deviation). Returns false, leaving the values as read, when the covariate
// has no value or no variation.
bool Standardise_Covariate(App& app, int k);

// While a message of the data set-up is on screen the main menu and the
// initialisation window are hidden (App::Menus: HideDataWindows, then
// ShowDataWindows). Only windows that are open are touched: a closed window
// is not created again (the bootstrap reads with both closed).
// A model message (title, prompt, style) with both windows hidden meanwhile
// and shown again afterwards; returns the answer.
int Show_DataMsg(App& app, const std::string& title, const std::string& prompt, int style);

// Thrown by the reader once a fatal data error has been shown.
struct DataReadFatal {};

}  // namespace ostrivel
