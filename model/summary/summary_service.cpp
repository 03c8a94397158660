// The single-model results summary (MODEL task -1 outside simulation mode):
// the order of its steps and every question it asks.
#include <cmath>
#include <memory>
#include <optional>

#include "framework/frmMain.h"
#include "model/layout.h"
#include "model/likelihood/likelihood.h"
#include "model/modTALIV.h"
#include "model/simulation/simulate.h"
#include "model/summary/frmSummary.h"
#include "model/summary/install.h"
#include "model/summary/summary.h"
#include "model/summary/summary_core.h"
#include "platform/runtime/convert.h"
#include "platform/runtime/errors.h"
#include "platform/runtime/ports.h"

namespace ostrivel {

// Wraps one RepeatedCountDraws in a shared_ptr that the returned lambda captures by value, so
// every copy of the CountDraw (the GofRun keeps one) uses the same draw object, and that object
// lives as long as any copy does.
CountDraw Summary_CountDraw(App& app) {
  // One test's draws share their distributions: the best-so-far copies stay
  // as they are while the randomisations run.
  auto draws = std::make_shared<RepeatedCountDraws>(SimulationState{
      {app.tal, Likelihood_Options(app.fw), app.ports, app.ModelMsg()}, app.random});
  // Each call passes all of its arguments straight to Pick_ChiSq. That call adds to pearson and
  // deviance and writes drawn through the references it is given.
  return [draws](int16_t b, int16_t v, int16_t y, int16_t N, double predRandom, double predCorr,
                 double& pearson, double& deviance, int16_t& drawn, double hatchedRandom,
                 double hatchedCorr, double A, double B, double C, double D) {
    draws->Pick_ChiSq(b, v, y, N, predRandom, predCorr, pearson, deviance, drawn, hatchedRandom,
                      hatchedCorr, A, B, C, D);
  };
}

// Reads the answer with Val, rounds half to even, then keeps it only if it fits an int16_t. For
// example, "2.5" gives 2, "3.5" gives 4, and "40000" gives nullopt. Negative values that fit come
// back unchanged, so the caller checks the lower bound itself.
std::optional<int16_t> Count_Answer(const std::string& text) {
  const double v = rt::RoundHalfEven(rt::Val(text));
  if (!std::isfinite(v) || v > 32767 || v < -32768) return std::nullopt;
  return static_cast<int16_t>(v);
}

namespace {

constexpr const char* kViewPlots = "View plots?";

// The summary's steps over the options and callbacks.
class SummaryCore {
 public:
  // Keeps references only: the App and the callbacks must outlive the core. Summary_Run meets this
  // by building a temporary core for a single call.
  SummaryCore(App& app, const SummaryCallbacks& cb) : app_(app), cb_(cb) {}
  SummaryOutcome Run(const ModelTask& t, const SummaryOptions& o);

 private:
  // Each wrapper skips its callback when it is unset, so a caller such as the evaluation tool can
  // leave any callback empty.
  void Status(const std::string& s, int panel = 1) {
    if (cb_.status) cb_.status(panel, s);
  }
  void Yield() {
    if (cb_.yield) cb_.yield();
  }
  void Show(const std::string& text) {
    if (cb_.show) cb_.show(text);
  }
  void ShowAbort() {
    if (cb_.showAbort) cb_.showAbort("Abort randomizations?");
  }
  void CloseAbort() {
    if (cb_.closeAbort) cb_.closeAbort();
  }
  void Randomization_Test();
  bool Listing(ListingForm form);  // false when aborted

  App& app_;
  const SummaryCallbacks& cb_;
};

// Order matters here. The best series are formed first, then the abort flag is cleared before the
// window opens, so a request left over from an earlier step cannot stop the test at once. The
// aborted lambda reads the same flag after each visit slot.
void SummaryCore::Randomization_Test() {
  auto& m = app_.tal;
  Form_BestSeries(app_);  // the best-so-far series they read
  m.AbortRequested = false;
  ShowAbort();
  const CountDraw draw = Summary_CountDraw(app_);
  GofRun run{draw, [this](const std::string& s) { Status(s); }, [this] { Yield(); },
             [&m] { return m.AbortRequested; }};
  const auto result = Run_GOF_Randomization(m, app_.random, m.NRandomizations, run);
  CloseAbort();
  // On an abort nothing is appended and GofRan stays false, because Run cleared it before this
  // test started.
  if (!result) return;
  app_.fw.ReportText += GOF_Report(result->pearson, result->deviance);
  m.GofRan = true;
  m.GofPearsonP = result->pearson.p;
  m.GofDevianceP = result->deviance.p;
  // When c-hat could not be calculated, for example when the simulated deviances do not vary, NaN
  // is stored.
  m.GofCHat = result->deviance.chat.value_or(std::nan(""));
}

// Form B simulates the data between the introduction and the header. RecordCount is a running
// number across all years and broods, and only visit slots that hold a visit count towards it.
bool SummaryCore::Listing(ListingForm form) {
  auto& m = app_.tal;
  Form_BestSeries(app_);  // the best-so-far series they read
  std::string& text = app_.fw.ReportText;
  Status("One moment please...");
  text += Listing_Introduction(m, form);
  if (form == ListingForm::B) {
    m.AbortRequested = false;
    ShowAbort();
    app_.services.simulation->Simulate_Data();
    CloseAbort();
  }
  text += Listing_Header(m, form);
  m.RecordCount = 0;
  bool written = false;
  m.AbortRequested = false;
  ShowAbort();
  for (long y = m.FirstYear; y <= m.LastYear; ++y) {
    // The written flag puts a single blank line between years, and between broods, only after at
    // least one line has been written. Empty broods therefore add no extra blank lines.
    if (y != m.FirstYear && written) {
      text += rt::vbCrLf;
      written = false;
    }
    for (long b = 1; b <= m.NBroodsInYear(y); ++b) {
      if (b != 1 && written) {
        text += rt::vbCrLf;
        written = false;
      }
      for (long v = 1; v <= m.MaxVisits; ++v) {
        // An empty visit slot still yields, so the window stays responsive through long runs of
        // empty slots.
        if (m.VisitYear(b, v, y) == kMissing) {
          Yield();
          continue;
        }
        ++m.RecordCount;
        Status("Virtually writing the summary record for visit " + std::to_string(v) +
               " of brood " + std::to_string(b) + " in year " + std::to_string(y));
        Yield();
        // The abort is read after the yield and before the line is appended. Lines already written
        // stay in ReportText. The abort window is left open here, and Run's CloseAbort closes it.
        if (m.AbortRequested) return false;
        text += Listing_Line(m, form, b, v, y, m.RecordCount);
        written = true;
        Yield();
      }
    }
  }
  return true;
}

// Order matters here. K must be set before the AICc uses it, and the effective sample sizes must
// be set before the text prints them. An explicit count below 1 throws; otherwise the count is
// asked for, or defaults to 1. The text is shown once after the summary and again after the GOF
// report is appended.
SummaryOutcome SummaryCore::Run(const ModelTask& t, const SummaryOptions& o) {
  auto& m = app_.tal;
  Form_BestSeries(app_);  // the best-so-far series they read
  auto& fw = app_.fw;
  Calc_FreeParameters(m, t.ParStep, t.NPar);
  m.GofRan = false;
  if (o.randomizations) {
    if (*o.randomizations < 1)
      throw rt::PreconditionError("Summary_Run, randomizations " +
                                  std::to_string(*o.randomizations));
    m.NRandomizations = *o.randomizations;
  } else {
    m.NRandomizations = cb_.askRandomizations ? cb_.askRandomizations() : int16_t{1};
  }
  Calc_SummaryAICc(m, t.NObs);
  Calc_EffectiveSampleSizes(m);
  std::string& text = fw.ReportText;
  text = Results_Summary_Text(m, {fw.DataFileName, fw.AlgFileName, fw.PriorsFileName}, t.NPar,
                              t.ParDescription);
  Show(text);
  // With no parameters the run stops here: there is no test, no survival, no listing, no plots and
  // no offer, only the completion callback.
  if (m.ParamsPresent == 0) {
    if (cb_.complete) cb_.complete();
    return SummaryOutcome::NoParameters;
  }
  // The two evaluated counts are summed as long. The randomisation test runs only when at least
  // one prediction was evaluated.
  if (static_cast<long>(m.EvalEggs) + m.EvalJuveniles != 0) Randomization_Test();
  Show(text);

  if (m.FledgeAge > 0) {
    Status("Please be patient while survival probabilities are calculated, it can take a "
           "while...");
    Yield();
    // The likelihood state is built from the current likelihood options, and both survival
    // procedures share it. Their progress goes to status panel 2, while the other messages use
    // panel 1.
    const LikelihoodState s{m, Likelihood_Options(fw), app_.ports, app_.ModelMsg()};
    const ProgressText panel2 = [this](const std::string& p) { Status(p, 2); };
    Calc_PSurvive1Day(s, panel2);
    Calc_PFledge(s, m.FledgeAge, panel2);
    Status("One moment please while output is consolidated...");
    Yield();
  }

  // An explicit option wins. Without one, the callback is asked, and with no callback there is no
  // listing.
  const SummaryListing listing =
      o.listing ? *o.listing : cb_.askListing ? cb_.askListing() : SummaryListing::None;
  SummaryOutcome outcome = SummaryOutcome::Done;
  if (listing != SummaryListing::None) {
    if (Listing(listing == SummaryListing::Partition ? ListingForm::A : ListingForm::B))
      Show(text);
    else
      outcome = SummaryOutcome::ListingAborted;
  }

  // This closes the abort window that Listing leaves open when it returns early. Running it when
  // the window is already closed goes through the same close call.
  CloseAbort();
  Status("");
  if (o.plots && cb_.plots) cb_.plots();
  if (cb_.offer) cb_.offer();
  if (cb_.complete) cb_.complete();
  return outcome;
}

class Summary final : public SummaryService {
 public:
  explicit Summary(App& app) : app_(app) {}
  // Empty options, so the user is asked both for the number of randomisations and for the listing.
  void Build_Results_Summary(const ModelTask& t) override { Run(t, SummaryOptions{}); }
  void Show_SimulatedData() override {
    Show_SummaryText(app_, app_.fw.ReportText);
    app_.Form<frmSummary>().cmdSaveSummary.SetCaption("Save simulated data as...");
  }
  void Run(const ModelTask& t, const SummaryOptions& o);

 private:
  // Every answer is also stored in ModelMsgAnswer, the last answer given.
  int Ask(const std::string& prompt, int style, const std::string& title) {
    const int a = app_.ModelMsg().Show(prompt, style, title);
    app_.model.ModelMsgAnswer = a;
    return a;
  }
  SummaryListing AskListing();
  void Plots();

  App& app_;
};

// Asks until the answer is a count of at least 1. An empty answer counts as "1", and each raw
// answer is kept in ModelInputText. For example, "0" is asked again without a message, while
// "50000" first shows the at-most-32767 message and is then asked again.
int16_t Ask_Randomizations(App& app) {
  const std::string title = "More simulations improve the goodness-of-fit (GOF) estimate";
  for (;;) {
    std::string answer = app.ports.InputBox(
        "Choose at least one (1) randomization for the Pearson-deviates and Deviance GOF "
        "calculation:",
        title, "1");
    if (answer.empty()) answer = "1";
    app.tal.ModelInputText = answer;
    // An answer that cannot be held as a count is asked again; one above the
    // largest count is told so first.
    const auto n = Count_Answer(answer);
    if (n && *n >= 1) return *n;
    if (!(rt::RoundHalfEven(rt::Val(answer)) <= 32767))
      app.ports.MsgBox(
          "Choose at most 32767 randomizations for the Pearson-deviates and Deviance GOF "
          "calculation.",
          rt::vbInformation, title);
  }
}

// Runs in two phases, annual summary plots and then per-brood plots, and each phase starts with
// its own question. PlotWindowOpen holds what Show_XYPlot returns, and a false value ends the
// current phase's loop.
void Summary::Plots() {
  auto& m = app_.tal;
  Form_BestSeries(app_);  // the best-so-far series they read
  auto& plots = *app_.services.plots;
  auto show = [&](PlotPage& p) {
    double xLowScale = p.xLow, xHighScale = p.xHigh;
    m.PlotWindowOpen = plots.Show_XYPlot(p.table, p.lower, p.upper, p.title, p.names, xLowScale,
                                         xHighScale, p.NPlotVars, p.pageText, p.xLow, p.xHigh);
  };
  // A refused page only tells the user why and returns. PlotWindowOpen is still true, so the year
  // loop goes on to the next year.
  auto showYear = [&](long year) {
    m.PlotWindowOpen = true;
    auto page = Summary_Series(m, year);
    if (!page) {
      Ask("This page would have more than 32767 rows (visit slots); choose the plots of single "
          "years or broods instead.",
          rt::vbInformation, kViewPlots);
      return;
    }
    show(*page);
  };
  // Years with no broods, or data with no visit slots, are skipped without asking.
  auto hasPlots = [&](long y) { return m.NBroodsInYear(y) != 0 && m.MaxVisits != 0; };
  auto yearQuestion = [&](long y) {
    return Ask("Do you want to see plots for year " + std::to_string(y) + "?", 35, kViewPlots);
  };

  if (Ask("Do you want to see annual summary plots for all broods?", 36, kViewPlots) ==
      rt::vbYes) {
    m.PlotWindowOpen = true;
    if (Ask("Do you want to see plots for all years combined?", 35, kViewPlots) == rt::vbYes) {
      // Year 0 builds one page from every year together.
      showYear(0);
      m.PlotWindowOpen = true;
    }
    for (long y = m.FirstYear; y <= m.LastYear; ++y) {
      if (!hasPlots(y)) continue;
      // CurrentYear is set before the question, so it matches the year being asked about.
      m.CurrentYear = static_cast<int16_t>(y);
      const int a = yearQuestion(y);
      if (a == rt::vbCancel) break;
      if (a != rt::vbYes) continue;
      showYear(y);
      if (!m.PlotWindowOpen) break;
    }
  }
  // The detailed phase is offered whatever the answer to the annual question was.
  if (Ask("Do you want to see detailed data plots for each brood?", 36, kViewPlots) != rt::vbYes)
    return;
  m.PlotWindowOpen = true;
  for (long y = m.FirstYear; y <= m.LastYear; ++y) {
    if (!hasPlots(y)) continue;
    m.CurrentYear = static_cast<int16_t>(y);
    const int a = yearQuestion(y);
    // Cancel on a year question ends the whole detailed phase. Cancel on a mother question only
    // leaves that year and goes on to the next one.
    if (a == rt::vbCancel) return;
    if (a != rt::vbYes) continue;
    for (long b = 1; b <= m.NBroodsInYear(y); ++b) {
      m.CurrentBrood = static_cast<int16_t>(b);
      const int ab =
          Ask("Do you want to see plots for mother " + m.BroodCode(b, y) + "?", 35, kViewPlots);
      if (ab == rt::vbCancel) break;
      if (ab != rt::vbYes) continue;
      PlotPage page = Record_Series(m, b, y);
      show(page);
      if (!m.PlotWindowOpen) return;
    }
  }
}

// Yes maps to Partition and Cancel maps to None. Any other answer gives Simulated.
SummaryListing Summary::AskListing() {
  const int option = Ask(
      std::string("Choose 'Yes' to view partitioning of random and correlated mortality "
                  "predictions (no brood covariate output)") +
          rt::vbCrLf + rt::vbCrLf +
          "Choose 'No' to simulate data, report brood covariates, and give survival summary "
          "statistics" +
          rt::vbCrLf + rt::vbCrLf +
          "Choose 'Cancel' to invoke the plot routines without a results summary or data "
          "simulation",
      35, "Choose among output options");
  if (option == rt::vbCancel) return SummaryListing::None;
  return option == rt::vbYes ? SummaryListing::Partition : SummaryListing::Simulated;
}

// The Running guard clears SummaryRunning in its destructor, so the flag is reset even when
// Summary_Run throws. The menu is restored there only if the summary window is no longer loaded.
void Summary::Run(const ModelTask& t, const SummaryOptions& o) {
  // The menu stays away until the summary ends, also when its window is
  // closed on the way: a minimisation started from the menu would change the
  // best-so-far copies under the running steps.
  app_.tal.SummaryRunning = true;
  struct Running {
    App& app;
    ~Running() {
      app.tal.SummaryRunning = false;
      if (!app.IsLoaded<frmSummary>()) Restore_MenuAfterSummary(app);
    }
  } running{app_};

  // The callbacks capture sim and t by reference. They stay valid because cb is used only during
  // the Summary_Run call below.
  auto& sim = *app_.services.simulation;
  SummaryCallbacks cb;
  cb.status = [this](int panel, const std::string& s) {
    app_.Form<frmMain>().stbMain5.SetPanel(panel, s);
  };
  cb.yield = [this] { app_.ports.DoEvents(); };
  cb.show = [this](const std::string& text) { Show_SummaryText(app_, text); };
  cb.showAbort = [&sim](const std::string& caption) { sim.ShowAbortWindow(caption); };
  cb.closeAbort = [&sim] { sim.CloseAbortWindow(); };
  cb.askRandomizations = [this] { return Ask_Randomizations(app_); };
  cb.askListing = [this] { return AskListing(); };
  cb.plots = [this] { Plots(); };
  cb.offer = [this, &t] {
    if (app_.services.bootstrap) app_.services.bootstrap->Bootstrap_Dialogue(t);
  };
  cb.complete = [this] { Ask("Summary complete", rt::vbInformation, "Results Summary"); };
  Summary_Run(app_, t, o, cb);
}

}  // namespace

// A fresh core is built for each call, so no state carries over between summaries apart from what
// lives in App.
SummaryOutcome Summary_Run(App& app, const ModelTask& t, const SummaryOptions& o,
                           const SummaryCallbacks& cb) {
  return SummaryCore(app, cb).Run(t, o);
}

// Builds a temporary window-bound service, so the dialogue and plot questions are asked even
// without an installed summary service.
void Summary_InWindow(App& app, const ModelTask& t, const SummaryOptions& o) {
  Summary(app).Run(t, o);
}

void Install_Summary(App& app) {
  app.services.summary = std::make_unique<Summary>(app);
}

}  // namespace ostrivel
