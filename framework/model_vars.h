#pragma once
// The part of the model module the framework reads and writes: the run mode
// the main menu and MODEL go by, and the message variables of the model's
// procedures that still fill them before App::ShowModelMsg. The model module
// (model/modTALIV.h) holds these as its own variables; the framework sees
// only this part of it.
#include <string>

namespace ostrivel {

struct ModelFrameworkVars {
  // ---------------------------------------------------------------- run mode
  bool SimulateMode = false;
  bool ReadOriginalData = false, ReadBootData = false;
  // Set by the simulation's abort window.
  bool AbortRequested = false;

  // The model's message variables (new code calls App::ModelMsg() instead).
  std::string ModelMsgPrompt, ModelMsgTitle;
  double ModelMsgStyle = 0, ModelMsgAnswer = 0;
};

}  // namespace ostrivel
