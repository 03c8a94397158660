// Fuzz target: the algorithm data file reader (Load_Alg) for the model that
// the example data initialise (34 parameters). A refused file is an allowed
// outcome; a crash or a sanitizer report fails. A file that reads must leave
// a parameter set of the model's size.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "framework/alg_file.h"
#include "framework/frmMain.h"
#include "fuzz/fuzz_support.h"
#include "model/data/frmInitialize.h"
#include "platform/runtime/errors.h"

namespace {

ostrivel::fuzz::FuzzApp& Initialised() {
  static ostrivel::fuzz::FuzzApp* f = [] {
    auto* p = new ostrivel::fuzz::FuzzApp;
    ostrivel::App& app = p->app;
    app.Form<ostrivel::frmMain>().Load();
    app.tal.ReadOriginalData = true;
    auto& w = app.Form<ostrivel::frmInitialize>();
    w.Load();
    w.optRead.SetValue(1);
    w.txtDataInput.SetText(OSTRIVEL_EXAMPLES "/broods.dat");
    w.cboStartYear.SetText("1995");
    w.cboEndYear.SetText("1997");
    w.cmdDone_Click();
    if (!app.tal.DataReadOK || app.fw.NPar != 34) std::abort();
    return p;
  }();
  return *f;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  ostrivel::App& app = Initialised().app;
  app.fw.AlgFileName = ostrivel::fuzz::WriteInput(data, size, "alg");
  try {
    ostrivel::Load_Alg(app);
  } catch (const rt::RuntimeError&) {
    return 0;
  }
  if (app.fw.InputFailed == 0 && app.fw.ParValue.UBound() < app.fw.NPar) std::abort();
  return 0;
}
