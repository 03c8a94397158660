#pragma once
// The parameter set's file: the algorithm data file reader and writers.
#include "framework/app.h"

namespace ostrivel {

// Which window's writer: the main menu's, or the ranking window's (its own labels).
enum class AlgWriter { Menu, Rank };

// Reads the algorithm data file at fw.AlgFileName (the caller has set it).
// Result in fw.InputFailed.
void Load_Alg(App& app);

// Asks for a file name and writes the algorithm data file; true when it was
// written. A cancelled dialog ends it quietly and a file that cannot be
// written is reported to the user: both give false, so a caller about to
// discard the data can stop.
bool Save_Alg(App& app, AlgWriter writer);

}  // namespace ostrivel
