// Fuzz target: the brood survival data file through the initialisation
// window's Continue (the reader, the model set-up and the parameter
// definitions), then, after a good read, one evaluation of the model at a
// fixed parameter vector. The first byte chooses the settings (covariates,
// format, censoring); the rest is the file. The years are those of the file,
// as ostrivel-eval finds them.
//
// Allowed outcomes: a refused file, a fatal data error (the program would
// end), a run-time error of the evaluation. A crash, a sanitizer report or an
// objective that is not a number fails; so does an accepted file in which a
// record continues a brood after a record of another year (the file walked
// again, independently of the reader, with its skip rules), or whose stored
// visits of a brood run backwards where a count is missing or an age unknown
// (by age where both are known, else by day).
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <regex>
#include <string>
#include <vector>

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

bool Blank(const std::string& s) { return s.find_first_not_of(' ') == std::string::npos; }

// A field that holds -999 as a number and nothing else (blanks around it).
bool MissingMark(const std::string& field) {
  static const std::regex number(" *[+-]?([0-9]+\\.?[0-9]*|\\.[0-9]+)([EeDd][+-]?[0-9]+)? *");
  if (!std::regex_match(field, number)) return false;
  try {
    return rt::Val(field) == -999;
  } catch (const rt::RuntimeError&) {
    return false;
  }
}

// An accepted file: no record that passes the skip rules continues its
// year's last brood when the record before it was of another year.
void CheckBroodsTogether(const uint8_t* data, std::size_t size, const ostrivel::modTALIV& m) {
  const std::vector<std::string> lines = ostrivel::fuzz::Lines(data, size);
  std::map<int, std::string> lastCode;  // by year
  int previousYear = 0;  // of the last record stored
  for (std::size_t i = 1; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    if (Blank(line)) continue;
    const std::string code = rt::Mid(line, 10, 8);
    bool skipped = false;
    if (!Blank(code))
      for (int k = 1; k <= m.NCov && !skipped; ++k) {
        const std::string cov = rt::Mid(line, 55 + 13 * (k - 1), 12);
        skipped = Blank(cov) || MissingMark(cov);
      }
    if (skipped) continue;
    double age = 0, year = 0;
    try {
      age = rt::Val(rt::Mid(line, 37, 8));
      year = rt::RoundHalfEven(rt::Val(rt::Mid(line, 1, 8)));
    } catch (const rt::RuntimeError&) {
      continue;  // not stored: a number the reader refuses would have failed the read
    }
    if ((m.CensorEggs && age < 0) || (m.CensorJuveniles && age > 0)) continue;
    if (year < m.FirstYear || year > m.LastYear) continue;
    const int y = static_cast<int>(year);
    const auto last = lastCode.find(y);
    if (last != lastCode.end() && last->second == code && previousYear != y) std::abort();
    lastCode[y] = code;
    previousYear = y;
  }
}

// An accepted file: the stored visits of a brood whose counts or ages the
// sequence check does not compare run forwards.
void CheckVisitOrder(const ostrivel::modTALIV& m) {
  for (long y = m.FirstYear; y <= m.LastYear; ++y)
    for (long b = 1; b <= m.NBroodsInYear(y); ++b)
      for (long v = 2; v <= m.ObsCount.VisitHi(b, y); ++v) {
        const bool counts = m.ObsCount(b, v - 1, y) != -999 && m.ObsCount(b, v, y) != -999;
        const bool ages = m.VisitAge(b, v - 1, y) != -999 && m.VisitAge(b, v, y) != -999;
        if (counts && ages) continue;
        if (ages ? m.VisitAge(b, v, y) < m.VisitAge(b, v - 1, y)
                 : m.VisitDay(b, v, y) < m.VisitDay(b, v - 1, y))
          std::abort();
      }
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
  CheckBroodsTogether(data + 1, size - 1, m);
  CheckVisitOrder(m);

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
