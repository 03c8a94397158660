#include "minimisers/min_log.h"

#include "minimisers/listing.h"
#include "minimisers/simplex.h"
#include "platform/runtime/errors.h"
#include "platform/runtime/format.h"

namespace ostrivel {

namespace {
const std::string kEol = rt::vbCrLf;

std::string Obj(double v) { return rt::Format(v, kObjectivePattern); }
std::string Obj4(double v) { return rt::Format(v, kObjectivePattern4); }
}  // namespace

std::string SimplexInitial_Block(App& app, const MinimiserState& st) {
  auto& fw = app.fw;
  std::string b = kEol + kEol;
  b += "Initial parameter values:" + kEol;
  b += kEol;
  b += Value_Lines(fw, Vertex(app, 1));
  b += "Initial Simplex: Starting function value> " + Obj(fw.SimplexY(1)) + " Max> " +
       Obj(fw.SimplexY(st.IHi)) + " Min> " + Obj(fw.SimplexY(st.ILo)) + kEol;
  return b;
}

std::string SimplexProgress_Block(App& app, const MinimiserState& st, double Min, double Max) {
  auto& fw = app.fw;
  std::string b = kEol;
  b += "Note: " + Simplex_Counts(st.Iterations, fw.FunctionCalls, st.Restarts) + kEol;
  if (fw.FileFreq == 1)
    b += "Number of function values (parameter vectors) improved: " +
         rt::Format(st.ImprovedCount, "#0") + "; Action accepted: " + st.LastAction + kEol;
  b += kEol;
  b += "Current minimum found at these " + std::to_string(fw.NAdj) +
       " adjusted parameter values: " + kEol;
  b += kEol;
  b += Value_Lines(fw, Vertex(app, st.ILo));
  b += "Current: Min> " + Obj4(Min) + " Max> " + Obj4(Max) +
       Tolerance_Figure(Max, Min, fw.ConvergenceTC) + kEol;
  b += kEol;
  return b;
}

std::string SimplexResult_Block(App& app, const MinimiserState& st) {
  auto& fw = app.fw;
  std::string b = kEol + kEol;
  b += "Minimum of " + Obj(fw.SimplexY(st.ILo)) + " found at these " + std::to_string(fw.NAdj) +
       " adjusted parameter values:" + kEol;
  b += kEol;
  b += Value_Lines(fw, Vertex(app, st.ILo));
  b += "This result required " + Simplex_Counts(st.Iterations, fw.FunctionCalls, st.Restarts) + kEol;
  b += kEol;
  return b;
}

std::string MarquardtIteration_Block(App& app, int32_t Iterations, double Current, double Last) {
  auto& fw = app.fw;
  std::string b = kEol;
  b += "Note: " + std::to_string(Iterations) + " iterations and " +
       std::to_string(fw.FunctionCalls) + " function calls" + kEol;
  b += kEol;
  b += "Current minimum found at these " + std::to_string(fw.NAdj) +
       " adjusted parameter values: " + kEol;
  b += kEol;
  b += Value_Lines(fw, &fw.AdjValues(0) + 1);
  b += "Current Min> " + Obj4(Current) + " Last Min> " + Obj4(Last) +
       Tolerance_Figure(Current, Last, fw.ConvergenceTC) + kEol;
  b += kEol;
  return b;
}

std::string MarquardtResult_Block(App& app, int32_t Iterations, double Minimum) {
  auto& fw = app.fw;
  std::string b = "Minimum of " + Obj(Minimum) + " found at these " + std::to_string(fw.NAdj) +
                  " adjusted parameter values:" + kEol;
  b += kEol;
  b += Value_Lines(fw, &fw.AdjValues(0) + 1);
  b += "after " + std::to_string(Iterations) + " iterations and " +
       std::to_string(fw.FunctionCalls) + " function calls" + kEol;
  b += kEol;
  return b;
}

void Write_LogBlock(App& app, const std::string& block) {
  auto& fw = app.fw;
  // The editor keeps FileFreq at 0 while the log is closed; a block that is
  // due all the same has nowhere to go.
  if (!app.LogFile.IsOpen()) return;
  try {
    app.LogFile.Write(block);
    // Each block reaches the disk as it is written, so the log can be
    // followed while a search runs.
    app.LogFile.Flush();
  } catch (const rt::RuntimeError& e) {
    // A log that cannot be written (a full disk) is closed, as its close
    // button would, and the search goes on without it.
    try {
      app.LogFile.Close();
    } catch (const rt::RuntimeError&) {
    }
    fw.LogFileOpen = false;
    fw.FileFreq = 0;
    app.ports.MsgBox(std::string("The minimization log could not be written and has been closed.") +
                         rt::vbCrLf + e.what(),
                     48, "Minimization log");
  }
}

void Log_SimplexProgress(App& app, const MinimiserState& st, double Min, double Max) {
  if (app.fw.FileFreq != 0) Write_LogBlock(app, SimplexProgress_Block(app, st, Min, Max));
}

void Log_MarquardtIteration(App& app, int32_t Iterations, double Current, double Last) {
  Write_LogBlock(app, MarquardtIteration_Block(app, Iterations, Current, Last));
}

void Log_MarquardtResult(App& app, int32_t Iterations, double Minimum) {
  Write_LogBlock(app, MarquardtResult_Block(app, Iterations, Minimum));
}

}  // namespace ostrivel
