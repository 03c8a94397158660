#include "bench/eval_bootstrap.h"

#include <cmath>
#include <cstdio>
#include <string>
#include <utility>

#include <iostream>

#include "bench/alg_writer.h"
#include "bench/whole_number.h"
#include "framework/alg_file.h"
#include "framework/evaluation.h"
#include "framework/fuses.h"
#include "model/bootstrap/boot_report.h"
#include "model/bootstrap/driver.h"
#include "model/modTALIV.h"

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
  hooks.StoredSet = [&stored](App& a) {
    AlgRead read = Read_AlgText(stored, a.fw.NPar, "the estimates in memory");
    if (read.outcome != AlgRead::Outcome::Read) return false;
    Store_AlgRead(a.fw, std::move(read));
    return true;
  };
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
