// Fuzz target: the brood survival data file through the initialisation
// window's Continue (the reader, the model set-up and the parameter
// definitions), then, after a good read, one evaluation of the model at a
// fixed parameter vector. The first byte chooses the settings (covariates,
// format, censoring); the rest is the file. The years are those of the file,
// as ostrivel-eval finds them.
//
// Allowed outcomes: a refused file, a fatal data error (the program would
// end), a run-time error of the evaluation. A crash, a sanitizer report or an
// objective that is not a number fails.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "bench/generated_broods.h"
#include "framework/frmMain.h"
#include "framework/model_entry.h"
#include "fuzz/fuzz_support.h"
#include "model/data/frmInitialize.h"
#include "platform/runtime/convert.h"
#include "platform/runtime/errors.h"
#include "platform/runtime/textfile.h"

namespace {

// The smallest and largest year of the records (1995 when none reads).
void Years(const std::string& path, int& first, int& last) {
  first = 32767;
  last = -32768;
  try {
    rt::TextFile in;
    in.OpenInput(path);
    if (!in.AtEOF()) in.LineInput();
    while (!in.AtEOF()) {
      const std::string line = in.LineInput();
      if (line.find_first_not_of(' ') == std::string::npos) continue;
      const double y = rt::RoundHalfEven(rt::Val(rt::Mid(line, 1, 8)));
      if (y < -32768 || y > 32767) continue;
      first = std::min(first, static_cast<int>(y));
      last = std::max(last, static_cast<int>(y));
    }
  } catch (const rt::RuntimeError&) {
  }
  if (first > last) first = last = 1995;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const uint8_t settings = data[0];
  const std::string path = ostrivel::fuzz::WriteInput(data + 1, size - 1, "dat");
  int first = 0, last = 0;
  Years(path, first, last);

  ostrivel::fuzz::FuzzApp f;
  ostrivel::App& app = f.app;
  auto& fw = app.fw;
  auto& m = app.tal;
  try {
    app.Form<ostrivel::frmMain>().Load();
    fw.InBootstrap = false;
    m.ReadOriginalData = true;
    m.ReadBootData = false;
    auto& w = app.Form<ostrivel::frmInitialize>();
    w.Load();
    w.optRead.SetValue(1);
    w.txtDataInput.SetText(path);
    w.cboStartYear.SetText(std::to_string(first));
    w.cboEndYear.SetText(std::to_string(last));
    w.cboBroodCovs.SetText(std::to_string(settings & 3));
    w.cboFormat.SetText(settings & 4 ? "A" : "O");
    w.chkCensorEggs.SetValue(settings & 8 ? 1 : 0);
    w.chkCensorJuvs.SetValue(settings & 16 ? 1 : 0);
    w.cmdDone_Click();
  } catch (const ostrivel::bench::ConsoleEnded&) {
    return 0;  // a fatal data error ends the program
  }
  if (!m.DataReadOK || fw.NPar < 1) return 0;

  // One evaluation at the benchmarks' vector (binomial errors, random and
  // correlated mortality); every covariate term 0.
  ostrivel::bench::Set_BenchParameters(app, false, true);
  double objective = 0;
  try {
    ostrivel::MODEL_On(app, objective, fw.ParValue, 2);
  } catch (const rt::RuntimeError&) {
    return 0;  // the documented error exits of the model
  } catch (const ostrivel::bench::ConsoleEnded&) {
    return 0;
  }
  if (std::isnan(objective)) std::abort();
  return 0;
}
