#include "priors/frmSetPriors.h"

#include "framework/controls.h"
#include "framework/frmAbout.h"
#include "framework/frmMain.h"
#include "platform/runtime/convert.h"
#include "platform/runtime/format.h"
#include "platform/runtime/palette.h"
#include "priors/frmLoadPriors.h"

namespace ostrivel {

using namespace design;

namespace {

constexpr int kBlack = 0, kBlue = 1, kGreen = 2;

rt::GridDesign PriorGrid() {
  rt::GridDesign g;
  g.rows = 2;
  g.cols = 7;
  g.fixedRows = 2;
  g.fixedCols = 1;
  g.colWidth = 1000;
  return g;
}

// A term 3 or 4 that holds the number 1E-100 (an unset term).
bool UnsetTerm(const std::string& term) {
  return rt::IsNumeric(term) && rt::CDbl(term) == 1E-100;
}

}  // namespace

frmSetPriors::frmSetPriors(App& app)
    : rt::Form(app.host, "frmSetPriors", Kind::MdiChild, "Set prior distributions", 1500, 2000,
               12200, 5900),
      mnuApplication(*this, "mnuApplication", rt::CtlKind::Menu, MenuItem("&Application")),
      mnuMenu(*this, "mnuMenu", rt::CtlKind::Menu,
              MenuItem("Main &menu", "mnuApplication", "Ctrl+M")),
      mnuSep1(*this, "mnuSep1", rt::CtlKind::Menu, MenuItem("-", "mnuApplication")),
      mnuExit(*this, "mnuExit", rt::CtlKind::Menu, MenuItem("E&xit", "mnuApplication", "Ctrl+X")),
      mnuDistribution(*this, "mnuDistribution", rt::CtlKind::Menu,
                      MenuItem("&Edit prior distributions")),
      mnuMeanSd(*this, "mnuMeanSd", rt::CtlKind::Menu, MenuItem("&Mean and SD", "mnuDistribution")),
      mnuN(*this, "mnuN", rt::CtlKind::Menu, MenuItem("Gaussian (i.e., &Normal)", "mnuMeanSd")),
      mnuG(*this, "mnuG", rt::CtlKind::Menu, MenuItem("&Gamma", "mnuMeanSd")),
      mnuE(*this, "mnuE", rt::CtlKind::Menu, MenuItem("&Exponential", "mnuMeanSd")),
      mnuL(*this, "mnuL", rt::CtlKind::Menu, MenuItem("&Ln-normal", "mnuMeanSd")),
      mnuB(*this, "mnuB", rt::CtlKind::Menu, MenuItem("&Beta", "mnuMeanSd")),
      mnuFoot(*this, "mnuFoot", rt::CtlKind::Menu, MenuItem("F&oot (mean) of a", "mnuDistribution")),
      MnuS(*this, "MnuS", rt::CtlKind::Menu, MenuItem("Left-&side cliff", "mnuFoot")),
      mnuR(*this, "mnuR", rt::CtlKind::Menu, MenuItem("Right-si&de cliff", "mnuFoot")),
      mnuT(*this, "mnuT", rt::CtlKind::Menu,
           MenuItem("Feet of a uniform-b&ounded", "mnuDistribution")),
      mnuSep2(*this, "mnuSep2", rt::CtlKind::Menu, MenuItem("-", "mnuDistribution")),
      mnuU(*this, "mnuU", rt::CtlKind::Menu,
           MenuItem("Default (&Uniform-unbounded)", "mnuDistribution", "Ctrl+U")),
      mnuProfile(*this, "mnuProfile", rt::CtlKind::Menu, MenuItem("&Profile prior distributions")),
      mnuSavePrior(*this, "mnuSavePrior", rt::CtlKind::Menu,
                   MenuItem("&Save prior distributions")),
      mnuWindow(*this, "mnuWindow", rt::CtlKind::Menu,
                [] {
                  auto p = MenuItem("&Window");
                  p.windowList = true;
                  return p;
                }()),
      mnuCascade(*this, "mnuCascade", rt::CtlKind::Menu,
                 MenuItem("&Cascade", "mnuWindow", "Shift+F5")),
      mnuTileHorizontal(*this, "mnuTileHorizontal", rt::CtlKind::Menu,
                        MenuItem("Tile &Horizontal", "mnuWindow", "Shift+F4")),
      mnuTileVertical(*this, "mnuTileVertical", rt::CtlKind::Menu,
                      MenuItem("Tile &Vertical", "mnuWindow", "Shift+F3")),
      mnuArrangeIcons(*this, "mnuArrangeIcons", rt::CtlKind::Menu,
                      MenuItem("&Arrange Icons", "mnuWindow")),
      mnuHelpSetting(*this, "mnuHelpSetting", rt::CtlKind::Menu,
                     MenuItem("&Help with prior distributions")),
      mnuFinish(*this, "mnuFinish", rt::CtlKind::Menu, MenuItem("&Finished")),
      grdSetPriors(*this, "grdSetPriors", Box(120, 120, 11900, 4335), PriorGrid()),
      Lbl1(*this, "Lbl1", rt::CtlKind::Label,
           Text("Select a parameter then choose an action from the menu bar", 240, 4560, 6795,
                375)),
      app_(app) {
  mnuExit.Click = [this] { mnuExit_Click(); };
  mnuN.Click = [this] { mnuN_Click(); };
  mnuG.Click = [this] { mnuG_Click(); };
  mnuE.Click = [this] { mnuE_Click(); };
  mnuL.Click = [this] { mnuL_Click(); };
  mnuB.Click = [this] { mnuB_Click(); };
  MnuS.Click = [this] { MnuS_Click(); };
  mnuR.Click = [this] { mnuR_Click(); };
  mnuT.Click = [this] { mnuT_Click(); };
  mnuU.Click = [this] { mnuU_Click(); };
  mnuProfile.Click = [this] { mnuProfile_Click(); };
  mnuSavePrior.Click = [this] { mnuSavePrior_Click(); };
  mnuCascade.Click = [this] { mnuCascade_Click(); };
  mnuTileHorizontal.Click = [this] { mnuTileHorizontal_Click(); };
  mnuTileVertical.Click = [this] { mnuTileVertical_Click(); };
  mnuArrangeIcons.Click = [this] { mnuArrangeIcons_Click(); };
  mnuHelpSetting.Click = [this] { mnuHelpSetting_Click(); };
  mnuFinish.Click = [this] { mnuFinish_Click(); };
  grdSetPriors.Click = [this] { Highlight_PriorRow(); };
  // The distribution plot, modal: it returns when the user has closed it.
  PlotProfile = [this](double ExpectedValue, double EstimateDiff, double EstimatedSE) {
    auto& fw = app_.fw;
    if (!app_.services.plots) return;
    auto text = [](const Switch& s) { return std::string(s.IsOn() ? "on" : "off"); };
    app_.services.plots->Setup_DistPlot(
        fw.ProfileLikelihood, ExpectedValue, EstimateDiff, fw.ProfiledEstimate, EstimatedSE,
        fw.NProfilePoints, fw.ProfileDistribution, fw.ProfileModeRegion, fw.ProfileMeanRegion,
        fw.ProfileCumulative, fw.ProfileGaussian, fw.ProfileParValues, text(fw.PriorPlotOn),
        text(fw.BayesModeOn), text(fw.MLModeOn));
  };
}

void frmSetPriors::SetCell(int row, int col, const std::string& text, long color) {
  auto& g = grdSetPriors;
  g.SetRow(row);
  g.SetCol(col);
  g.SetText(text);
  g.SetCellAlignment(col == 6 ? rt::flexAlignLeftCenter : rt::flexAlignCenterCenter);
  if (color != -2) g.SetCellForeColor(color);
}

void frmSetPriors::Form_Load() {
  auto& fw = app_.fw;
  auto& g = grdSetPriors;
  mnuMenu.SetEnabled(false);
  RowHighlighted = 0;
  app_.Form<frmMain>().stbMain5.SetPanel(
      1, "Note: Unset parameters in your Bayesian Priors file have the value '*'");
  app_.ports.DoEvents();
  // 600 twips taller than the layout was drawn for: the menu bar takes its
  // height from the window, and the instruction below the grid stays in view.
  Move(1500, 2000, 12200, 5300 + 600);

  g.SetRows(fw.NPar + 2);
  g.SetWidth(11900);
  for (int c = 0; c <= 5; ++c) g.SetColWidth(c, 1000);
  g.SetColWidth(1, 1600);
  g.SetColWidth(6, 6000);

  SetCell(1, 0, "Parameter");
  SetCell(0, 1, "Distribution");
  SetCell(1, 1, "Type");
  SetCell(0, 2, "First term");
  SetCell(1, 2, "Mean");
  SetCell(0, 3, "First term");
  SetCell(1, 3, "SD");
  SetCell(0, 4, "Second term");
  SetCell(1, 4, "Mean");
  SetCell(0, 5, "Second term");
  SetCell(1, 5, "SD");
  SetCell(1, 6, "Parameter description [null value]");

  fw.NumFormat = "0.000E+000";
  for (long p = 1; p <= fw.NPar; ++p) Fill_PriorRow(p);
  if (fw.NPar >= 1) g.SetRow(2);
}

void frmSetPriors::Fill_PriorRow(long p) {
  auto& fw = app_.fw;
  const int r = static_cast<int>(p + 1);
  SetCell(r, 0, rt::NumText(static_cast<double>(p)));
  const int k = Prior_FamilyIndex(fw.PriorType(p));
  if (k > 0)
    SetCell(r, 1, PriorDistNames[static_cast<std::size_t>(k)], rt::QBColor(k == 1 ? kBlack : kBlue));
  else
    SetCell(r, 1, "");
  for (int c = 2; c <= 3; ++c) {
    const double term = c == 2 ? fw.Prior1(p) : fw.Prior2(p);
    if (term == 1E-100)
      SetCell(r, c, "*", rt::QBColor(kBlack));
    else
      SetCell(r, c, rt::Format(term, "0.000E+000"), rt::QBColor(kBlue));
  }
  for (int c = 4; c <= 5; ++c) {
    const std::string& term = c == 4 ? fw.Prior3(p) : fw.Prior4(p);
    SetCell(r, c, UnsetTerm(term) ? "*" : term,
            rt::QBColor(term == "Unused" ? kBlack : kBlue));
  }
  SetCell(r, 6, fw.ParDescription.Contains(p) ? fw.ParDescription(p) : std::string());
}

void frmSetPriors::Show_ChangedRow(long p, int family, bool allRed) {
  auto& fw = app_.fw;
  const int r = static_cast<int>(p + 1);
  const long red = rt::QBColor(12), black = rt::QBColor(0);
  SetCell(r, 1, PriorDistNames[static_cast<std::size_t>(family)], red);
  for (int c = 2; c <= 3; ++c) {
    const double term = c == 2 ? fw.Prior1(p) : fw.Prior2(p);
    SetCell(r, c, term == 1E-100 ? "*" : rt::Format(term, fw.NumFormat), red);
  }
  for (int c = 4; c <= 5; ++c) {
    const std::string& term = c == 4 ? fw.Prior3(p) : fw.Prior4(p);
    SetCell(r, c, UnsetTerm(term) ? "*" : term, allRed ? red : black);
  }
}

long frmSetPriors::CurrentParameter() { return grdSetPriors.Row() - 1; }

void frmSetPriors::Highlight_PriorRow() {
  auto& fw = app_.fw;
  auto& g = grdSetPriors;
  auto isBounded = [&](int row) {
    const long p = row - 1;
    return fw.PriorType.Contains(p) && fw.PriorType(p) == "T";
  };
  auto colour = [&](int row, long c) {
    const int last = isBounded(row) ? 5 : 3;
    for (int col = 1; col <= last; ++col) {
      g.SetCol(col);
      g.SetCellForeColor(c);
    }
  };
  if (previousRow_ < 2) previousRow_ = 2;
  newRow_ = g.Row();
  if (newRow_ < 1) newRow_ = 2;
  if (RowHighlighted == 1) {
    g.SetRow(previousRow_);
    colour(previousRow_, savedColor_);
  }
  g.SetRow(newRow_);
  previousRow_ = newRow_;
  RowHighlighted = 1;
  g.SetCol(1);
  savedColor_ = g.CellForeColor();
  colour(newRow_, rt::QBColor(kGreen));
}

void frmSetPriors::Form_Unload(int& Cancel) {
  auto& fw = app_.fw;
  auto& panel = app_.Form<frmMain>().stbMain5;
  panel.SetPanel(1, "");
  app_.ports.DoEvents();
  fw.MsgTitle = "Just so you know";
  fw.MsgText = "Bayesian priors data, if changed, have been updated";
  fw.MsgStyle = 64;
  app_.ShowMsg();
  if (Any_PriorSet(app_)) {
    fw.MsgText = "Save Bayesian priors now?";
    fw.MsgTitle = "Save Bayesian priors";
    fw.MsgStyle = 36;
    if (app_.ShowMsg() == rt::vbYes && Save_PriorsFile(app_) == PriorsSave::Failed) {
      // Not saved (the user has been told why): the window stays, so the
      // priors can be saved elsewhere or set again. A cancelled dialog
      // finishes all the same.
      Cancel = -1;
      return;
    }
    fw.BayesPriorsOn = "on";
    Ask_CovConstantForPriors(app_);
  } else {
    fw.BayesPriorsOn = "off";
  }
  panel.SetPanel(1, "");
  app_.ports.DoEvents();
  Return_FromPriors(app_);
}

void frmSetPriors::mnuExit_Click() {
  Run_QuitDialogue(app_, [this] { return Save_Priors(); });
}

bool frmSetPriors::Save_Priors() { return ostrivel::Save_Priors(app_); }

void frmSetPriors::mnuSavePrior_Click() { Save_Priors(); }

void frmSetPriors::mnuFinish_Click() { Unload(); }

void frmSetPriors::mnuCascade_Click() { Host().Arrange(0); }
void frmSetPriors::mnuTileHorizontal_Click() { Host().Arrange(1); }
void frmSetPriors::mnuTileVertical_Click() { Host().Arrange(2); }
void frmSetPriors::mnuArrangeIcons_Click() { Host().Arrange(3); }

void frmSetPriors::Enable_Menus(bool on) {
  for (rt::Control* m : {&mnuApplication, &mnuDistribution, &mnuProfile, &mnuSavePrior,
                         &mnuWindow, &mnuHelpSetting, &mnuFinish})
    m->SetEnabled(on);
}

void frmSetPriors::mnuHelpSetting_Click() {
  auto& fw = app_.fw;
  const std::string n = rt::vbCrLf;
  const std::string i5(5, ' '), i10(10, ' ');
  fw.ReportText =
      "For each parameter you have the option to choose the mean and SD of a:" + n +
      i5 + "Gaussian (i.e., Normal) distribution" + n +
      i5 + "Exponential distribution" + n +
      i5 + "Ln-normal distribution" + n +
      i5 + "Gamma distribution" + n +
      i5 + "Beta distribution;" + n +
      n +
      i5 + "The location of the foot of a:" + n +
      i10 + "Left-side cliff distribution" + n +
      i10 + "Right-side cliff distribution;" + n +
      n +
      i5 + "The location of the feet of a:" + n +
      i10 + "Uniform-bounded distribution;" + n +
      n +
      i5 + "The Uniform-unbounded distribution (default)" + n +
      n +
      "To set a prior distribution for a parameter the 'Set prior distributions' form must be "
      "showing." + n +
      "Then with your mouse click on the parameter for which you wish to set a prior "
      "distribution." + n +
      "Next select the 'Edit prior distributions' menu and choose the distribution type and its "
      "mean and" + n +
      n +
      "SD.  All distributions are defined by a mean and a SD except the uniform-bounded "
      "distribution." + n +
      "The uniform-bounded distribution requires a mean and SD for both its left and right "
      "feet." + n +
      n +
      "To save your distribution descriptions choose 'Save prior distributions.'" + n +
      "You can preview distributions by selecting 'Profile prior distributions.'" + n +
      "When you are done select 'Finished'." + n +
      n +
      "Note that unrequired values are labelled 'Unused' whereas unset values are assigned an "
      "asterisk (*).";
  Show_Help(app_);
}

}  // namespace ostrivel
