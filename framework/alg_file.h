#pragma once
// The parameter set's file: the algorithm data file reader and writers.
#include <cstdint>
#include <string>
#include <string_view>

#include "framework/app.h"
#include "platform/runtime/rarray.h"

namespace ostrivel {

// Which window's writer: the main menu's, or the ranking window's (its own labels).
enum class AlgWriter { Menu, Rank };

// The six minimiser options as the file holds them.
struct AlgOptions {
  double convergenceTC = 0;
  int32_t maxIterations = 0;
  int16_t terminalFreq = 0;
  int16_t fileFreq = 0;
  std::string logFileName;
  double stepReductionFraction = 0;
};
// The options of the parameter set in memory.
AlgOptions Alg_Options(const modOstrivel& fw);

// The text of an algorithm data file: the count, the parameter lines of fw's
// values, steps, fuse codes and definitions, and the option lines of
// `options` (the log file name shortened to its 14 columns), as `writer`
// labels them. Every line ends with CR LF.
std::string Alg_Text(const modOstrivel& fw, AlgWriter writer, const AlgOptions& options);

// What reading the text of an algorithm data file for a model of nPar
// parameters gives: the set it holds, or why it cannot be taken (the
// reader's message, naming `path`).
struct AlgRead {
  enum class Outcome { Read, CountDiffers, Failed };
  Outcome outcome = Outcome::Failed;
  std::string message;  // CountDiffers and Failed
  rt::Array<double> value, step;
  rt::Array<std::string> fuse;
  AlgOptions options;  // as read: file output is turned off only when stored
};
AlgRead Read_AlgText(std::string_view text, int16_t nPar, const std::string& path);

// A set read whole into the parameter set. No minimisation log is open
// right after a load, so file output stays off (FileFreq 0) until the user
// opens a log in the editor.
void Store_AlgRead(modOstrivel& fw, AlgRead&& read);

// Reads the algorithm data file at fw.AlgFileName (the caller has set it).
// Result in fw.InputFailed.
void Load_Alg(App& app);

// Asks for a file name and writes the algorithm data file; true when it was
// written. A cancelled dialog ends it quietly and a file that cannot be
// written is reported to the user: both give false, so a caller about to
// discard the data can stop.
bool Save_Alg(App& app, AlgWriter writer);

}  // namespace ostrivel
