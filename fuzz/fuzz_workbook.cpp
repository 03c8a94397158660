// Fuzz target: the spreadsheet conversion of a legacy Excel workbook into a
// brood survival data file (FreeXL underneath), with the chooser answered by
// its first worksheet; a text copy that was written is then read back by the
// data reader. A refused workbook is an allowed outcome; a crash or a
// sanitizer report in this process fails. (The library itself runs in a child
// process whose crash only refuses the workbook; see QuietChild.)
#include <pthread.h>
#include <sanitizer/common_interface_defs.h>

#include <csignal>
#include <cstdint>
#include <filesystem>
#include <string>

#include "fuzz/fuzz_support.h"
#include "model/data/excel_convert.h"
#include "model/data/frmXLSworksheets.h"
#include "model/data/model_data.h"
#include "platform/runtime/errors.h"

namespace {

// The workbook library runs in a forked child, where a crash on a damaged
// workbook is an expected outcome: the parent refuses the workbook. Such a
// child must die as it would without the fuzzer, not report to the fuzzer
// (whose handlers it inherits) as if the target had crashed.
void QuietChild() {
  __sanitizer_set_death_callback(nullptr);
  for (int s : {SIGSEGV, SIGBUS, SIGABRT, SIGILL, SIGFPE}) std::signal(s, SIG_DFL);
}
const int kQuietChildren = pthread_atfork(nullptr, nullptr, QuietChild);

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  (void)kQuietChildren;
  const std::string path = ostrivel::fuzz::WriteInput(data, size, "xls");
  ostrivel::fuzz::FuzzApp f;
  ostrivel::App& app = f.app;
  f.host.onModal = [](rt::Form& form) {
    auto& chooser = dynamic_cast<ostrivel::frmXLSworksheets&>(form);
    if (chooser.lstWorksheets.ListCount() > 0) chooser.lstWorksheets.SetListIndex(0);
    chooser.cmdOK_Click();
    if (form.IsLoaded()) chooser.cmdCancel_Click();
  };
  bool converted = false;
  try {
    converted = ostrivel::Convert_ExcelData(app, path);
  } catch (const rt::RuntimeError&) {
    return 0;
  }
  if (!converted) return 0;
  // The text copy reads as any data file of the years 1900 to 2100.
  auto& m = app.tal;
  m.FirstYear = 1900;
  m.LastYear = 2100;
  m.NCov = 0;
  m.ReadOriginalData = false;
  m.ReadBootData = false;
  bool ok = false;
  try {
    ostrivel::Read_Data_File(app, ok, {});
  } catch (const ostrivel::bench::ConsoleEnded&) {
  } catch (const ostrivel::DataReadFatal&) {
    // A fatal data error: the reader has shown its message; the set-up that
    // calls it turns this into a failed read.
  }
  std::error_code ec;
  std::filesystem::remove(m.TextDataFile, ec);
  return 0;
}
