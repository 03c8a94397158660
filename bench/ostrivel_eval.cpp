// ostrivel-eval: one evaluation of the nest survival model without the
// desktop, and optionally a fit. Reads a brood survival data file through the
// initialisation window's Continue (task 0), loads an algorithm data file,
// applies its fuse groups and evaluates the model once.
//
//   ostrivel-eval DATA ALG [--years FIRST-LAST] [--covariates N] [--format O|A]
//                 [--worksheet NAME] [--censor eggs|juveniles] [--task 2|1]
//                 [--fit simplex|marquardt]
//                 [--seed N] [--covariance FILE] [--repeat N] [--threads N]
//                 [--ml-profile N [--points K] [--minimiser simplex|marquardt]
//                                 [--steps-grid G]]
//                 [--bayes N [--points K] [--grid G]]
//                 [--priors FILE] [--simulate FILE]
//
// Defaults: the years found in the data file, no covariates, format "O", no
// censoring, task code 2 (a minimiser's ordinary call), no fit. Prints
//   objective=...  penalty=...  nobs=...
// with 17 significant digits; nobs is the number of individuals at risk of
// this evaluation (what the model returns as NObs when it stores a best).
//
// --fit simplex then runs the main menu's Simplex command on the parameter
// set the evaluation leaves (its fuse groups and adjustable list, its options
// from the algorithm data) and prints, after a line "fit=simplex":
//   objective=...            the minimum found (prior penalty included)
//   estimate.<n>=...         one line per adjustable parameter n, ascending
//   iterations=... calls=... restarts=...
// The function-call limit question is answered No, so a fit ends at the
// limit (reported on standard error) instead of running on.
//
// --seed N fixes the seed of every re-seed of the random generator (simulated
// data, randomisations, bootstraps, temporary file names), so a run repeats
// exactly; it prints "seed=N" first. Without it the generator is re-seeded
// from the clock.
//
// --fit marquardt runs the main menu's Marquardt command the same way, with
// numerical derivatives and no pause, and prints after "fit=marquardt" the
// objective, the estimates, iterations= and calls=.
//
// --covariance FILE then runs "Single model covariances" on the parameter
// set as it stands (after the fit, when there is one) as a user taking the
// defaults would: numerical covariances, the editor finished at once, the
// default grid factors, the constant 0.5 (so CovConstant is 2), not
// optimistic. It writes the report to FILE exactly as "Save covariance
// results as..." does and prints, after a line "covariance=FILE":
//   se.<n>.<g>=...           the standard error of each free parameter n on
//                            grid g = 1, 2, 3 (-1 where the grid failed)
//
// --summary FILE [--randomizations R] then builds the results summary (R
// randomisations of the goodness-of-fit test, 1 by default; listing form A,
// no plots, no bootstrap) and writes it to FILE as "Save results summary
// as..." does; see bench/eval_summary.h.
//
// --repeat N times the evaluation: N more with task code 2 after the first;
// see bench/eval_repeat.h.
//
// --threads N sets how many threads a minimiser's call shares its classes of
// visit intervals among: 1 for the calling thread alone, up to 8; 0 (as
// without the option) for the program's own choice. Results do not depend
// on it.
//
// --ml-profile N runs the maximum-likelihood evaluation of parameter N (after
// a fit and a covariance run when they are asked for; --steps-grid G then
// takes the steps from covariance grid G); see bench/ml_profile_eval.h.
//
// --bayes N runs the Bayesian evaluation of parameter N (after a fit or a
// profile when asked for), every other parameter with a step integrated;
// see bench/bayes_eval.h.
//
// --rank A.alg B.alg ... [--mms FILE] opens the ranking window with A.alg and
// adds each further file as a model (after what was asked before it), ranks
// by AICc and prints aicc.<m>=, weight.<m>=, k.<m>= and n.<m>= per model;
// --mms writes the multi-model statistics file; see bench/eval_rank.h.
//
// --priors FILE reads a Bayesian priors file after the algorithm data, with
// the covariance constant 2: the objective (and the fit's) then includes the
// prior penalty, printed as prior_penalty=...; a file that cannot be used
// (malformed, another parameter count) ends the tool with status 2.
//
// --simulate FILE writes a data set simulated from the evaluated parameters
// to FILE; see bench/eval_simulate.h.
//
// A workbook (a DATA name ending in xls) is read as the desktop reads it:
// the worksheet chooser is answered with its only entry (a worksheet whose
// used range holds more than one cell), or with the worksheet named by
// --worksheet NAME when it lists several; without one the tool names them
// and ends with status 2. The text copy goes to a folder of the tool's own,
// removed when it ends; see bench/eval_workbook.h.
//
// Before anything runs, the files are checked (bench/eval_files.h): an input
// (DATA, ALG, --priors, the --rank files and the covariance files beside
// them) or an existing output (--covariance, --summary, --simulate, --mms)
// that is not a regular file, and an output that is one of the inputs, end
// the tool with status 2, naming the file; /dev/null as an output discards it.
//
// Every whole-number value (counts, parameter numbers, years, threads) is
// decimal digits only (bench/whole_number.h). An option that goes with
// another (--randomizations with --summary, --mms with --rank, --folder with
// --bootstrap, --minimiser with --ml-profile or --bootstrap) is refused
// without it, and a file name may not be empty. An explicit --folder that
// cannot be used ends the tool with status 2 before anything runs, naming
// the folder and why.
//
// Every other message box is answered with its default and reported on
// standard error. Exit status: 0 done, 1 bad command line, 2 a file could
// not be used, 3 the evaluation or the fit failed, 4 nothing to fit (every
// step is 0).
#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/application.h"
#include "app/wiring.h"
#include "bench/console_ports.h"
#include "bench/eval_covariance.h"
#include "bench/eval_rank.h"
#include "bench/eval_bootstrap.h"
#include "bench/eval_files.h"
#include "bench/eval_workbook.h"
#include "bench/eval_summary.h"
#include "bench/whole_number.h"
#include "bench/eval_marquardt.h"
#include "minimisers/marquardt.h"
#include "bench/eval_priors.h"
#include "bench/eval_repeat.h"
#include "bench/eval_simulate.h"
#include "bench/ml_profile_eval.h"
#include "bench/bayes_eval.h"
#include "framework/alg_file.h"
#include "framework/evaluation.h"
#include "framework/frmMain.h"
#include "framework/fuses.h"
#include "framework/frmMenu.h"
#include "framework/model_entry.h"
#include "minimisers/install.h"
#include "minimisers/simplex.h"
#include "minimisers/state.h"
#include "model/data/model_data.h"
#include "multimodel/model_table.h"
#include "platform/runtime/convert.h"
#include "platform/runtime/errors.h"
#include "platform/runtime/textfile.h"

#include <unistd.h>

namespace {

using ostrivel::App;
using ostrivel::Application;
using ostrivel::Application;

constexpr const char* kUsage =
    "usage: ostrivel-eval DATA ALG [--years FIRST-LAST] [--covariates N] [--format O|A]\n"
    "                     [--worksheet NAME]\n"
    "                     [--censor eggs|juveniles] [--task 2|1] [--fit simplex|marquardt]\n"
    "                     [--seed N] [--priors FILE] [--covariance FILE] [--repeat N]\n"
    "                     [--threads N]\n"
    "                     [--summary FILE [--randomizations R]]\n"
    "                     [--ml-profile N [--points K] [--minimiser simplex|marquardt]\n"
    "                                     [--steps-grid G]]\n"
    "                     [--bayes N [--points K] [--grid G]] [--simulate FILE]\n"
    "                     [--rank A.alg B.alg ... [--mms FILE]]\n"
    "                     [--bootstrap NB [--minimiser simplex|marquardt] [--folder DIR]]\n";

struct Options {
  std::string data, alg;
  std::optional<int> first, last;
  int covariates = 0;
  std::string format = "O";
  bool censorEggs = false, censorJuveniles = false;
  int task = 2;
  bool fitSimplex = false;
  std::optional<uint64_t> seed;
  bool fitMarquardt = false;
  std::string covarianceFile;
  ostrivel::bench::RankOptions rank;
  std::string priors;
  ostrivel::bench::MLProfileOptions profile;
  ostrivel::bench::BayesOptions bayes;
  long repeat = 0;
  int threads = 0;
  ostrivel::bench::BootstrapOptions bootstrap;
  std::string summaryFile;
  int randomizations = 1;
  bool randomizationsGiven = false;
  bool minimiserGiven = false;
  std::string simulate;
  std::string worksheet;
};

[[noreturn]] void Fail(int status, const std::string& message) {
  std::cerr << "ostrivel-eval: " << message << "\n";
  std::exit(status);
}

using ostrivel::bench::WholeNumber;

// An explicit folder for the bootstrap's data sets that cannot be used: why
// (empty when it can). A missing folder is made, as the bootstrap would make
// it; that a file can be made in it is tried with a file of a unique name,
// removed at once.
std::string FolderProblem(const std::string& dir) {
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::path p(dir);
  if (!fs::exists(p, ec)) {
    fs::create_directories(p, ec);
    if (ec) return "it does not exist and cannot be made (" + ec.message() + ")";
  }
  if (!fs::is_directory(p, ec)) return "it is not a folder";
  std::string probe = (p / ".ostrivel_probe_XXXXXX").string();
  const int fd = ::mkstemp(probe.data());
  if (fd < 0) return std::string("no file can be made in it (") + std::strerror(errno) + ")";
  ::close(fd);
  ::unlink(probe.c_str());
  return "";
}

// The files the run reads, and the files it writes under the names given.
std::vector<ostrivel::bench::GivenFile> Inputs(const Options& o) {
  std::vector<ostrivel::bench::GivenFile> in = {{"the data file", o.data},
                                                {"the algorithm data file", o.alg}};
  if (!o.priors.empty()) in.push_back({"the priors file", o.priors});
  for (const std::string& alg : o.rank.algs) {
    in.push_back({"the ranked algorithm data file", alg});
    in.push_back({"the covariance file", ostrivel::CovNameFor(alg)});
  }
  return in;
}
std::vector<ostrivel::bench::GivenFile> Outputs(const Options& o) {
  std::vector<ostrivel::bench::GivenFile> out;
  for (const auto& [option, file] : {std::pair{"--covariance", &o.covarianceFile},
                                     std::pair{"--summary", &o.summaryFile},
                                     std::pair{"--simulate", &o.simulate},
                                     std::pair{"--mms", &o.rank.mms}})
    if (!file->empty()) out.push_back({std::string("the ") + option + " file", *file});
  return out;
}

Options Parse(int argc, char** argv) {
  Options o;
  int positional = 0;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--minimiser") o.minimiserGiven = true;
    auto value = [&]() -> std::string {
      if (i + 1 >= argc) Fail(1, "missing value after " + a + "\n" + kUsage);
      return argv[++i];
    };
    if (a == "--years") {
      const std::string v = value();
      const auto dash = v.find('-', 1);
      int first = 0, last = 0;
      if (dash == std::string::npos || !WholeNumber(v.substr(0, dash), -32768, 32767, first) ||
          !WholeNumber(v.substr(dash + 1), -32768, 32767, last) || last < first)
        Fail(1, "--years wants FIRST-LAST, e.g. 1995-1999");
      o.first = first;
      o.last = last;
    } else if (a == "--covariates") {
      if (!WholeNumber(value(), 0, 50, o.covariates)) Fail(1, "--covariates wants 0 to 50");
    } else if (a == "--format") {
      o.format = value();
      if (o.format != "O" && o.format != "A") Fail(1, "--format wants O or A");
    } else if (a == "--censor") {
      const std::string v = value();
      if (v == "eggs")
        o.censorEggs = true;
      else if (v == "juveniles")
        o.censorJuveniles = true;
      else
        Fail(1, "--censor wants eggs or juveniles");
      if (o.censorEggs && o.censorJuveniles) Fail(1, "censor eggs or juveniles, not both");
    } else if (a == "--task") {
      const std::string v = value();
      if (v != "1" && v != "2") Fail(1, "--task wants 2 or 1");
      o.task = v == "1" ? 1 : 2;
    } else if (a == "--seed") {
      const std::string v = value();
      uint64_t seed = 0;
      const auto [end, err] = std::from_chars(v.data(), v.data() + v.size(), seed);
      if (v.empty() || err != std::errc() || end != v.data() + v.size())
        Fail(1, "--seed wants a whole number from 0 to 18446744073709551615");
      o.seed = seed;
    } else if (a == "--fit") {
      const std::string method = value();
      if (method != "simplex" && method != "marquardt") Fail(1, "--fit wants simplex or marquardt");
      o.fitSimplex = method == "simplex";
      o.fitMarquardt = method == "marquardt";
    } else if (a == "--covariance") {
      o.covarianceFile = value();
      if (o.covarianceFile.empty()) Fail(1, "--covariance wants a file name");
    } else if (a == "--summary") {
      o.summaryFile = value();
      if (o.summaryFile.empty()) Fail(1, "--summary wants a file name");
    } else if (a == "--randomizations") {
      if (!WholeNumber(value(), 1, 32767, o.randomizations))
        Fail(1, "--randomizations wants a whole number from 1 to 32767");
      o.randomizationsGiven = true;
    } else if (a == "--priors") {
      o.priors = value();
      if (o.priors.empty()) Fail(1, "--priors wants a file name");
    } else if (a == "--worksheet") {
      o.worksheet = value();
      if (o.worksheet.empty()) Fail(1, "--worksheet wants a worksheet name");
    } else if (a == "--simulate") {
      o.simulate = value();
      if (o.simulate.empty()) Fail(1, "--simulate wants a file name");
    } else if (a == "--repeat") {
      if (!ostrivel::bench::Parse_Repeat(value().c_str(), o.repeat))
        Fail(1, "--repeat wants a whole number from 5 to 100000000");
    } else if (a == "--threads") {
      if (!WholeNumber(value(), 0, 8, o.threads)) Fail(1, "--threads wants a whole number from 0 to 8");
    } else if (ostrivel::bench::Parse_MLProfileOption(argc, argv, i, o.profile)) {
    } else if (ostrivel::bench::Parse_BayesOption(argc, argv, i, o.bayes)) {
    } else if (ostrivel::bench::Parse_RankOption(argc, argv, i, o.rank)) {
    } else if (ostrivel::bench::Parse_BootstrapOption(argc, argv, i, o.bootstrap)) {
    } else if (a == "-h" || a == "--help") {
      std::cout << kUsage;
      std::exit(0);
    } else if (!a.empty() && a[0] == '-') {
      Fail(1, "unknown option " + a + "\n" + kUsage);
    } else if (positional == 0) {
      o.data = a;
      ++positional;
    } else if (positional == 1) {
      o.alg = a;
      ++positional;
    } else {
      Fail(1, std::string("too many arguments\n") + kUsage);
    }
  }
  if (positional < 2) Fail(1, std::string("DATA and ALG are needed\n") + kUsage);
  // Without a profile, --minimiser chooses the bootstrap's search.
  if (o.bootstrap.nBoot > 0 && o.profile.parameter == 0) {
    o.bootstrap.marquardt = o.profile.marquardt;
    o.profile.marquardt = false;
  }
  if (o.bootstrap.nBoot == 0 && !o.bootstrap.folder.empty()) Fail(1, "--folder goes with --bootstrap");
  if (o.minimiserGiven && o.profile.parameter == 0 && o.bootstrap.nBoot == 0)
    Fail(1, "--minimiser goes with --ml-profile or --bootstrap");
  if (!o.worksheet.empty() && !ostrivel::bench::Is_Workbook(o.data))
    Fail(1, "--worksheet goes with a workbook (.xls) data file");
  if (o.randomizationsGiven && o.summaryFile.empty()) Fail(1, "--randomizations goes with --summary");
  if (!o.rank.mms.empty() && o.rank.algs.empty()) Fail(1, "--mms goes with --rank");
  if (o.profile.parameter == 0 && o.profile.stepsFrom != "N")
    Fail(1, "--steps-grid goes with --ml-profile");
  if (o.profile.parameter == 0 && o.bayes.parameter == 0 && o.profile.points != 25)
    Fail(1, "--points goes with --ml-profile or --bayes");
  if (o.bayes.parameter == 0 && o.bayes.grid != 25) Fail(1, "--grid goes with --bayes");
  if (const auto why = ostrivel::bench::File_Problem(Inputs(o), Outputs(o))) Fail(2, *why);
  if (!o.bootstrap.folder.empty()) {
    if (const std::string why = FolderProblem(o.bootstrap.folder); !why.empty())
      Fail(2, "the folder " + o.bootstrap.folder +
                  " given with --folder cannot be used for the bootstrap data sets: " + why);
  }
  return o;
}

// The year of a record line of a brood survival data file (its columns
// 1-8), taken into the span first-last; blank lines are no records.
void TakeYear(const std::string& line, const std::string& path, int& first, int& last,
              bool& any) {
  if (line.find_first_not_of(" \t") == std::string::npos) return;
  double year = 0;
  try {
    year = rt::RoundHalfEven(rt::Val(rt::Mid(line, 1, 8)));
  } catch (const rt::RuntimeError&) {
    Fail(2, "the data file " + path + " has a year that is not a number: " + line);
  }
  if (year < -32768 || year > 32767)
    Fail(2, "the data file " + path + " has a year out of range: " + line);
  const int y = static_cast<int>(year);
  if (!any || y < first) first = y;
  if (!any || y > last) last = y;
  any = true;
}

// The years of the records of a brood survival data file (every non-blank
// line after the header), read with the reader's own text file, so that
// every line end it accepts (CR LF, LF, CR) is accepted here.
void YearsInFile(const std::string& path, int& first, int& last) {
  rt::TextFile in;
  try {
    in.OpenInput(path);
  } catch (const rt::RuntimeError&) {
    Fail(2, "cannot open the data file " + path);
  }
  if (in.AtEOF()) Fail(2, "the data file " + path + " is empty");
  bool any = false;
  try {
    in.LineInput();
    while (!in.AtEOF()) TakeYear(in.LineInput(), path, first, last, any);
  } catch (const rt::LineTooLongError& e) {
    Fail(2, "the data file " + path + " cannot be read: " + e.what());
  }
  if (!any) Fail(2, "the data file " + path + " holds no records");
}

// The main menu's Simplex command on the parameter set as it stands: it
// rebuilds the fuse groups and the adjustable list, sizes the simplex arrays
// and runs the search; then the minimum and the search's counts are printed.
void Fit_Simplex(App& app, ostrivel::MinimiserState& st, bool& limitReached) {
  auto& fw = app.fw;
  app.Form<ostrivel::frmMenu>().cmdSimplex_Click();
  if (fw.NAdj == 0) Fail(4, "every step is 0 in " + fw.AlgFileName + ": there is nothing to fit");
  if (st.EvaluationFailed) Fail(3, "the fit failed (see the message above)");
  if (limitReached)
    std::cerr << "ostrivel-eval: the fit reached the function-call limit (" << fw.MaxIterations
              << ") before a verified minimum\n";
  std::printf("fit=simplex\nobjective=%.17g\n", fw.SimplexY(st.ILo));
  for (long j = 1; j <= fw.NAdj; ++j)
    std::printf("estimate.%d=%.17g\n", fw.AdjMap(j), fw.ParValue(fw.AdjMap(j)));
  std::printf("iterations=%ld\ncalls=%ld\nrestarts=%ld\n", static_cast<long>(st.Iterations),
              static_cast<long>(fw.FunctionCalls), static_cast<long>(st.Restarts));
}

void Run(App& app, const Options& o, ostrivel::MinimiserState& st, bool& limitReached) {
  auto& fw = app.fw;
  auto& m = app.tal;
  app.Form<ostrivel::frmMain>().Load();
  m.Caches.threads = o.threads;
  if (o.seed) {
    app.random.FixSeed(*o.seed);
    std::printf("seed=%llu\n", static_cast<unsigned long long>(*o.seed));
  }

  // Task 0 from settings, as the initialisation window's Continue runs it.
  int first = 0, last = 0;
  if (o.first) {
    first = *o.first;
    last = *o.last;
  }
  if (ostrivel::bench::Is_Workbook(o.data)) {
    // The worksheet the chooser will be answered with, and the years of its copy.
    std::string problem;
    const auto choice = ostrivel::bench::Choose_Worksheet(o.data, o.worksheet, problem);
    if (!choice) Fail(2, problem);
    ostrivel::bench::Answer_Chooser(static_cast<rt::HeadlessHost&>(app.host), choice->entry);
    if (!o.first) {
      bool any = false;
      for (const std::string& field : choice->yearFields) TakeYear(field, o.data, first, last, any);
      if (!any) Fail(2, "the data file " + o.data + " holds no records");
    }
  } else if (!o.first) {
    YearsInFile(o.data, first, last);
  }
  // As the main menu's "Initialize model" leaves it: the original data are read.
  fw.InBootstrap = false;
  m.ReadOriginalData = true;
  m.ReadBootData = false;
  ostrivel::SetupSettings settings;
  settings.DataFile = o.data;
  settings.FirstYear = static_cast<int16_t>(first);
  settings.LastYear = static_cast<int16_t>(last);
  settings.Covariates = static_cast<int16_t>(o.covariates);
  settings.CovFormat = o.format;
  settings.CensorEggs = o.censorEggs;
  settings.CensorJuveniles = o.censorJuveniles;
  if (!ostrivel::Initialize_Model(app, settings) || !m.DataReadOK || fw.NPar < 1)
    Fail(2, "the data file " + o.data + " could not be read");

  // The algorithm data file.
  fw.AlgFileName = o.alg;
  try {
    ostrivel::Load_Alg(app);
  } catch (const rt::RuntimeError& e) {
    Fail(2, "cannot open the algorithm data file " + o.alg + ": " + e.what());
  }
  if (fw.InputFailed != 0) Fail(2, "the algorithm data file " + o.alg + " could not be read");

  if (!o.priors.empty() && !ostrivel::bench::Load_PriorsFile(app, o.priors))
    Fail(2, "the priors file " + o.priors + " could not be used (see the message above)");

  // One evaluation of the vector as its fuse groups make it (with the prior
  // penalty while priors are on).
  ostrivel::Setup_Fuses(app);
  const double objective = ostrivel::EvaluationSequence(app).In_Place(fw.ParValue, o.task);
  std::printf("objective=%.17g\npenalty=%.17g\nnobs=%ld\n", objective, m.Penalty,
              static_cast<long>(m.EvalEggs) + m.EvalJuveniles);
  if (!o.priors.empty()) std::printf("prior_penalty=%.17g\n", fw.PriorPenalty);
  if (o.repeat > 0) ostrivel::bench::Run_Repeat(app, o.repeat);
  if (!o.simulate.empty()) {
    std::fflush(stdout);
    const int status = ostrivel::bench::Run_Simulate(app, o.simulate);
    std::fflush(stdout);
    if (status != 0) std::exit(status);
  }
  if (o.fitSimplex) {
    std::fflush(stdout);
    Fit_Simplex(app, st, limitReached);
  }
  if (o.fitMarquardt) {
    std::fflush(stdout);
    const int status = ostrivel::bench::Fit_Marquardt(app, st);
    if (status != 0) std::exit(status);
  }
  if (!o.covarianceFile.empty()) {
    std::fflush(stdout);
    if (const auto failure = ostrivel::bench::Run_Covariance(app, o.covarianceFile))
      Fail(failure->status, failure->message);
  }
  if (!o.summaryFile.empty()) {
    std::fflush(stdout);
    if (const auto failure =
            ostrivel::bench::Run_Summary(app, o.summaryFile, o.randomizations))
      Fail(failure->status, failure->message);
  }
  if (o.profile.parameter > 0) {
    std::fflush(stdout);
    const int status = ostrivel::bench::Run_MLProfile(
        app, static_cast<ostrivel::bench::ConsolePorts&>(app.ports), o.profile);
    std::fflush(stdout);
    if (status != 0) std::exit(status);
  }
  if (!o.rank.algs.empty()) {
    std::fflush(stdout);
    const int status = ostrivel::bench::Run_Rank(
        app, static_cast<ostrivel::bench::ConsolePorts&>(app.ports), o.rank);
    std::fflush(stdout);
    if (status != 0) std::exit(status);
  }
  if (o.bayes.parameter > 0) {
    std::fflush(stdout);
    const int status = ostrivel::bench::Run_Bayes(
        app, static_cast<ostrivel::bench::ConsolePorts&>(app.ports), o.bayes, o.profile.points);
    std::fflush(stdout);
    if (status != 0) std::exit(status);
  }
  if (o.bootstrap.nBoot > 0) {
    std::fflush(stdout);
    if (const int status = ostrivel::bench::Run_Bootstrap(app, o.bootstrap)) std::exit(status);
  }
}

}  // namespace

int main(int argc, char** argv) {
  const Options options = Parse(argc, argv);
  ostrivel::bench::ConsolePorts ports;
  rt::HeadlessHost host;
  Application app{ports, host};
  ostrivel::Wire(app);
  // No windows to hide or show around the readers' messages.
  app.SetMenuWindows(nullptr);
  app.SetStatusTexts(nullptr);
  // The minimisers' state where the fit can read its counts.
  auto state = std::make_shared<ostrivel::MinimiserState>();
  ostrivel::Install_Minimisers(app, state);
  // At the function-call limit the fit ends (reported as the window's
  // question answered No).
  bool limitReached = false;
  state->CallLimitAnswer = [&] {
    limitReached = true;
    ports.Report(ostrivel::kCallLimitQuestion, ostrivel::kCallLimitStyle,
                 ostrivel::kCallLimitTitle, rt::vbNo);
    return false;
  };
  // The Marquardt's derivative questions: numerical derivatives, not shown
  // at each iteration (reported as the questions answered No).
  state->DerivativeAnswer = [&](int, const std::string& text, int style) {
    ports.Report(text, style, ostrivel::kMarquardtTitle, rt::vbNo);
    return rt::vbNo;
  };
  try {
    Run(app, options, *state, limitReached);
  } catch (const ostrivel::bench::ConsoleEnded&) {
    Fail(2, "the data stopped the program (see the message above)");
  } catch (const rt::RuntimeError& e) {
    Fail(3, std::string("the evaluation failed: ") + e.what());
  } catch (const std::exception& e) {
    Fail(3, std::string("the evaluation failed: ") + e.what());
  }
  return 0;
}
