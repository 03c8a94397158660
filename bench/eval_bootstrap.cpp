#include "bench/eval_bootstrap.h"

#include <cmath>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include <iostream>

#include "bench/alg_writer.h"
#include "bench/whole_number.h"
#include "framework/evaluation.h"
#include "framework/fuses.h"
#include "model/bootstrap/boot_report.h"
#include "model/bootstrap/driver.h"
#include "model/modTALIV.h"
#include "platform/runtime/convert.h"
#include "platform/runtime/errors.h"
#include "platform/runtime/rarray.h"

namespace ostrivel::bench {

bool Parse_BootstrapOption(int argc, char** argv, int& i, BootstrapOptions& o) {
  const std::string a = argv[i];
  if (a != "--bootstrap" && a != "--folder") return false;
  if (i + 1 >= argc) {
    std::cerr << "ostrivel-eval: missing value after " << a << "\n";
    std::exit(1);
  }
  const std::string v = argv[++i];
  if (a == "--folder") {
    if (v.empty()) {
      std::cerr << "ostrivel-eval: --folder wants a folder name\n";
      std::exit(1);
    }
    o.folder = v;
    return true;
  }
  if (!WholeNumber(v, 1, 32767, o.nBoot)) {
    std::cerr << "ostrivel-eval: --bootstrap wants a whole number from 1 to 32767\n";
    std::exit(1);
  }
  return true;
}

namespace {

// The parameter set and minimiser options that reading `text` (an algorithm
// data file's text) gives, field for field as the algorithm data reader reads
// its columns, put into the framework module; false when a field cannot be read.
bool Read_AlgText(modOstrivel& fw, const std::string& text) {
  std::vector<std::string> lines;
  for (std::size_t at = 0; at < text.size();) {
    std::size_t end = text.find("\r\n", at);
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(at, end - at));
    at = end + 2;
  }
  if (lines.size() < static_cast<std::size_t>(fw.NPar) + 7) return false;
  rt::Array<double> value, step;
  rt::Array<std::string> fuse;
  value.ReDim(0, fw.NPar);
  step.ReDim(0, fw.NPar);
  fuse.ReDim(0, fw.NPar);
  auto number = [](const std::string& line, long start) { return rt::CDbl(rt::Mid(line, start, 14)); };
  try {
    if (rt::CInt(rt::Mid(lines[0], 1, 14)) != fw.NPar) return false;
    for (long i = 1; i <= fw.NPar; ++i) {
      const std::string& line = lines[static_cast<std::size_t>(i)];
      value(i) = number(line, 1);
      step(i) = number(line, 17);
      std::string code = rt::UCase(rt::Trim(rt::Mid(line, 33, 2)));
      if (code.empty()) return false;
      auto letter = [](char c) { return c >= 'A' && c <= 'Z'; };
      if (!letter(code.front()) || !letter(code.back())) code = "~~";
      fuse(i) = code;
    }
    const std::size_t n = static_cast<std::size_t>(fw.NPar);
    const double tolerance = number(lines[n + 1], 1);
    const int32_t calls = rt::CLng(rt::Mid(lines[n + 2], 1, 14));
    const int16_t terminal = rt::CInt(rt::Mid(lines[n + 3], 1, 14));
    rt::CInt(rt::Mid(lines[n + 4], 1, 14));  // the log's frequency: off after a read
    const std::string log = rt::Mid(lines[n + 5], 1, 14);
    const double reduction = number(lines[n + 6], 1);
    fw.ParValue = std::move(value);
    fw.ParStep = std::move(step);
    fw.ParFuse = std::move(fuse);
    fw.ConvergenceTC = tolerance;
    fw.MaxIterations = calls;
    fw.TerminalFreq = terminal;
    fw.FileFreq = 0;
    fw.LogFileName = log;
    fw.StepReductionFraction = reduction;
  } catch (const rt::RuntimeError& e) {
    rt::RethrowProgrammingError(e);
    return false;
  }
  return true;
}

}  // namespace

int Run_Bootstrap(App& app, const BootstrapOptions& o) {
  auto& fw = app.fw;
  BootstrapState st;
  st.NBoot = static_cast<int16_t>(o.nBoot);
  st.BootFledgeAge = app.tal.FledgeAge;
  // The original deviance at the parameter set in memory (a first
  // evaluation: the best-so-far copies describe it).
  Setup_Fuses(app);
  st.OrigDeviance = EvaluationSequence(app).In_Place(fw.ParValue, 1);
  // Every bootstrap starts from the stored parameter set: here the one in
  // memory (after --fit, the estimates) as an algorithm data file of them
  // would hold it (eight digits), as a user saves the estimates before the
  // results summary. It is kept in memory: no file is written for it.
  const std::string stored = Alg_Text(fw);
  BootstrapHooks hooks;
  hooks.StoredSet = [&stored](App& a) { return Read_AlgText(a.fw, stored); };
  hooks.ChooseMarquardt = [&o](App&) { return o.marquardt; };
  hooks.Folder = o.folder;
  double objective = 0;
  int32_t nf = -1;
  ModelTask t{objective, fw.ParValue, fw.ParStep, fw.ParDescription, fw.ParFuse,
              fw.NPar,   nf,          fw.NResiduals, fw.NObs};
  const BootEnding ending = Run_Bootstraps(app, st, hooks, t);
  if (ending == BootEnding::Refused) return 2;

  std::printf("bootstrap.folder=%s\n", st.Folder.c_str());
  std::printf("accepted=%d\nrejected.penalty=%ld\nrejected.inversion=%ld\n", st.NBoot,
              static_cast<long>(st.PenaltyRejects), static_cast<long>(st.InversionRejects));
  std::printf("rejected.simulation=%ld\nrejected.search=%ld\n",
              static_cast<long>(st.SimulationRejects), static_cast<long>(st.SearchRejects));
  if (st.NBoot > 0) {
    const BootReportFigures f = BootReport_Figures(st.acc, st.NBoot);
    if (f.CHatDefined)
      std::printf("chat=%.17g\n", f.CHat);
    else
      std::printf("chat=Undefined\n");
    if (st.NBoot > 1)
      std::printf("deviance.p=%.17g\n", f.P);
    else
      std::printf("deviance.p=Undefined\n");
    std::printf("deviance.mean=%.17g\ndeviance.sd=%.17g\n", f.DevMean, f.DevSD);
    for (int k = 1; k <= st.acc.NAdj(); ++k) {
      const double mean = st.acc.BootParamSum(k) / st.NBoot;
      const double sd =
          std::sqrt(std::max(0.0, st.acc.BootParamSumSq(k) / st.NBoot - mean * mean));
      std::printf("mean.%d=%.17g\nsd.%d=%.17g\n", fw.AdjMap(k), mean, fw.AdjMap(k), sd);
    }
  }
  std::fflush(stdout);
  return ending == BootEnding::Stopped ? 3 : 0;
}

}  // namespace ostrivel::bench
