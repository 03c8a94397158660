#include "framework/frmAbout.h"

#include <algorithm>

#include "framework/controls.h"
#include "framework/frmMain.h"

namespace ostrivel {

using namespace design;

namespace {
rt::ControlProps MultiLine(long l, long t, long w, long h) {
  auto p = Box(l, t, w, h);
  p.multiLine = true;
  p.locked = true;
  return p;
}
const std::string kCrLf = rt::vbCrLf;
const std::string kPara = kCrLf + kCrLf;
}  // namespace

AboutForm::AboutForm(App& app, const std::string& name, const std::string& caption,
                     const std::string& textName)
    : rt::Form(app.host, name, Kind::TopLevel, caption, 2000, 1500, 9000, 6600),
      txt(*this, textName, rt::CtlKind::TextBox, MultiLine(120, 120, 8640, 5280)),
      cmdOK(*this, "cmdOK", rt::CtlKind::CommandButton, Button("OK", 3840, 5520, 1215, 495)),
      app_(app) {
  cmdOK.Click = [this] { cmdOK_Click(); };
}

void AboutForm::cmdOK_Click() {
  Unload();
  app_.Form<frmMain>().SetEnabled(true);
}

void AboutForm::Form_Unload(int&) {
  // However the window is closed, the main window must not stay disabled.
  app_.Form<frmMain>().SetEnabled(true);
}

frmDefaults::frmDefaults(App& app)
    : AboutForm(app, "frmDefaults", "Default names and values etc.", "txtDefaultNames") {}

void frmDefaults::Form_Load() {
  txtDefaultNames.SetText(
      std::string("Ostrivel is most user-friendly when used at a resolution of 1280 X 1024 "
                  "pixels (small or large fonts).  ") +
      "It's not too bad at 1152 X 864 pixels (small fonts) or 1024 X 768 pixels (small fonts).  "
      "Lower resolutions or large fonts tend to be less satisfactory." +
      kPara +
      "An unnamed file to which data are to be saved will be given a default, but changable, "
      "8-digit time-date based name. " +
      " For example: 'mmddhhmm.alg' for an algorithm file." + kPara +
      "A value of -1 for standard errors and associated outputs in the covariance " +
      "routine indicates that no reliable values for those outputs could be generated, i.e., the "
      "Hessian matrix was not positive-definite.  You might try the Bayesian or "
      "maximum-likelihood routines." +
      kPara +
      "Occasionally, and depending on the particular model, a value that you know should be "
      "positive (or negative) will appear as negative (or positive) during minimization." +
      " Don't worry, Ostrivel knows what's going on and retains and reports the proper sign for "
      "that value." +
      kPara +
      "Occasionally, a value you fixed at zero (0) might appear as a very small number (e.g., "
      "0.00001) in the output summary." +
      " This means that Ostrivel avoided 'divide by zero' or 'Log[0]' errors by safely choosing "
      "that small number inconsequentially different from zero.");
}

frmWisdom::frmWisdom(App& app)
    : AboutForm(app, "frmWisdom", "Patience and wisdom lead to satisfying results", "txtWisdom") {}

void frmWisdom::Form_Load() {
  std::string t;
  auto line = [&t](const std::string& s, int breaks = 1) {
    t += s;
    for (int i = 0; i < breaks; ++i) t += kCrLf;
  };
  line("By far the single most common cause of a frustrating program crash is an unwise choice "
       "of initial model parameters to begin a minimization.");
  line("For example, poor parameter estimates can lead to untrapped overflows, logarithms or "
       "square roots of zero or negative numbers, or divisions by zero.");
  line("When possible (often it's not), use a spreadsheet and its graphics to judge how well "
       "particular parameter values suit a data set to be analyzed.");
  line("When the objective function of a particular model seems sensitive to parameter values, "
       "choose small initial step sizes when beginning a minimization.");
  line("Poor or unsatisfactory model performance can be due to incompatibility between the model "
       "and the data.  Be sure you've chosen the appropriate model.",
       2);
  line("Extremely large values for the objective function are likely due to a penalty value that "
       "keeps parameter values within acceptable limits, e.g., 0<=p<=1.");
  line("When model-building, try to use parameterizations that are biologically meaningful, "
       "rather than, say, polynomial coefficients which are difficult to guess.");
  line("Of course, the appropriate use of link functions can be helpful, but you'll then need to "
       "back-transform the SEs of the transformed parameters.",
       2);
  line("YOU ARE THUS WELL ADVISED TO GIVE CONSIDERABLE THOUGHT TO YOUR CHOICE OF INITIAL "
       "PARAMETER VALUES AND STEP SIZES!",
       2);
  line("A very useful technical reference is:", 2);
  line("A published manual on fitting model parameters by the downhill Simplex method.", 2);
  line("The model selection, ranking and inference philosophies and routines used in this "
       "modelling package are based on the excellent reference book:",
       2);
  line("A published book on model selection and multimodel inference with the information-"
       "theoretic (AIC) approach.",
       0);
  txtWisdom.SetText(t);
}

frmCredits::frmCredits(App& app) : AboutForm(app, "frmCredits", "", "txtCredits") {}

void frmCredits::Form_Load() {
  SetCaption("Thanks everyone!");
  txtCredits.SetText("");
  const std::string t =
      "Acknowledgements: " + kPara +
      "This model was developed by its author together with students and colleagues at two "
      "research institutions." +
      kPara + "A university department of biology." + kPara + "and" + kPara +
      "A wildlife research institute." + kPara +
      "Many thanks also to those contributing to my knowledge and skills that helped bring this "
      "model to life, especially..." +
      kPara + "the field crews who visited the nests," + kCrLf +
      "and everyone who tested the early versions." + kPara +
      "Contact: through the project's issue tracker.";
  txtCredits.SetText(t);
}

frmHelp::frmHelp(App& app)
    : rt::Form(app.host, "frmHelp", Kind::TopLevel, "Help", 1000, 1000, 10000, 7500),
      rtbHelp(*this, "rtbHelp", rt::CtlKind::RichText,
              [] {
                auto p = Box(0, 0, 9880, 7380);
                p.rightMargin = 28000;  // longer lines scroll sideways
                return p;
              }()),
      app_(app) {}

void frmHelp::Form_Load() {
  Move(1000, 1000, 10000, 7500);
  Form_Resize();
}

void frmHelp::Form_Resize() {
  const long w = WidthState() - 120, h = HeightState() - 120;
  rtbHelp.Move(0, 0, w > 0 ? w : 0, h > 0 ? h : 0);
}

void frmHelp::Form_Unload(int&) { rtbHelp.SetText(""); }

void Show_Help(App& app) {
  frmHelp& f = app.Form<frmHelp>();
  f.Show();
  f.rtbHelp.SetText(app.fw.ReportText);
  // The window takes the size of its text (never less than its own, never
  // more than a 1280 x 1024 screen holds), so no line is cut on the right.
  constexpr long kPaneChrome = 600, kMostWidth = 17400, kMostHeight = 13000;
  long w = 0, h = 0;
  rt::TextBlockExtent(f.Host(), f.rtbHelp, app.fw.ReportText, w, h);
  const long width = std::clamp(w + kPaneChrome + 120, 10000L, kMostWidth);
  const long height = std::clamp(h + kPaneChrome + 120, 7500L, kMostHeight);
  if (width != f.Width() || height != f.Height()) f.Move(f.Left(), f.Top(), width, height);
}

}  // namespace ostrivel
