/*
 * A model-ranking window: each model is added as a row of table_ from the algorithm data currently
 * open, and the window ranks the models by AICc or QAICc, averages them with their covariance
 * files and saves the results as an .mms file. Models enter through cmdAICc_Click, which runs
 * Rank_AddModel. That command also runs after loading, and table_ is the only record of the
 * models; the grid is redrawn from it by Fill_Grid and Fill_Row. Any change to the table calls
 * Unranked_Commands, so a new ranking is needed before averaging or saving are enabled again.
 * Clear_Averaging drops stored averaging text whenever algorithm data is loaded, edited, saved or
 * given priors. Editing and priors disable this window until Return_FromEditing.
 */
#include "multimodel/frmRank.h"

#include <cmath>
#include <vector>

#include "framework/alg_file.h"
#include "framework/controls.h"
#include "framework/evaluation.h"
#include "framework/frmMain.h"
#include "framework/frmMenu.h"
#include "framework/fuses.h"
#include "framework/model_vars.h"
#include "platform/runtime/convert.h"
#include "platform/runtime/errors.h"
#include "platform/runtime/format.h"
#include "platform/runtime/palette.h"
#include "platform/runtime/safe_file.h"
#include "platform/runtime/textfile.h"

namespace ostrivel {

using namespace design;

namespace {

constexpr int kBlue = 1, kGreen = 2, kLightGrey = 7, kGrey = 8, kLightRed = 12;
// The buttons stack downwards: slot s has its top at 600 + 555 * s, so Finish in slot 9 starts at
// 5595. With a height of 495, each button leaves a 60 gap before the next.
constexpr long kButtonLeft = 120, kButtonWidth = 1950, kButtonHeight = 495, kButtonStep = 555;
const std::string kCrLf = rt::vbCrLf;

rt::ControlProps RankButton(const std::string& caption, int slot, const std::string& tip) {
  return Button(caption, kButtonLeft, 600 + slot * kButtonStep, kButtonWidth, kButtonHeight, tip);
}

rt::ControlProps Label(const std::string& caption, long left, long top, long width,
                       long height = 255) {
  return Text(caption, left, top, width, height);
}

rt::ControlProps AverageBox() {
  rt::ControlProps p = Box(2200, 6400, 10500, 1500);
  p.multiLine = true;
  p.locked = true;
  p.fontName = "Courier New";
  p.fontSize = 8;
  return p;
}

rt::ControlProps CHatBox() {
  rt::ControlProps p = Box(kButtonLeft, 6400, kButtonWidth, 315);
  p.locked = true;
  return p;
}

rt::GridDesign RankGrid() {
  rt::GridDesign g;
  g.rows = 2;
  g.cols = 10;
  g.fixedRows = 1;
  g.fixedCols = 0;
  return g;
}

// Columns 3 to 5 are the only ones whose AICc and QAICc headers differ. The array's order matches
// the cells Fill_Row builds.
struct Column {
  long width;
  const char* aicc;
  const char* qaicc;
  bool left;  // model cells and header left-aligned
};
constexpr Column kColumns[10] = {
    {800, "Random", "Random", false},
    {1000, "-ln[L]", "-ln[L]", false},
    {400, "K", "K", false},
    {1000, "AICc", "QAICc", false},
    {800, "dAICc", "dQAICc", false},
    {800, "AIC Wt", "QAIC Wt", false},
    {1600, "Algorithm file name", "Algorithm file name", true},
    {1600, "Covariance file name", "Covariance file name", true},
    {1600, "Priors file name", "Priors file name", true},
    {9700, "Notes:", "Notes:", true},
};

std::string FolderOf(const std::string& path) {
  return path.substr(0, path.size() - NameWithoutFolder(path).size());
}

// Both slash kinds count as separators; a bare name such as "m1.cov" has neither.
bool HasFolder(const std::string& name) { return name.find_first_of("/\\") != std::string::npos; }

}  // namespace

frmRank::frmRank(App& app)
    : rt::Form(app.host, "frmRank", Kind::MdiChild, "Model selection, ranking and averaging", 1200,
               500, 12900, 8600),
      cmdLoadAlg(*this, "cmdLoadAlg", rt::CtlKind::CommandButton,
                 RankButton("&Load Algorithm Data", 0,
                            "Loads or creates a file that contains parameter estimates and other "
                            "info used by the minimization algorithms")),
      cmdEditAlg(*this, "cmdEditAlg", rt::CtlKind::CommandButton,
                 RankButton("&Edit Algorithm Data", 1,
                            "Allows you to edit the current algorithm data")),
      cmdSaveAlg(*this, "cmdSaveAlg", rt::CtlKind::CommandButton,
                 RankButton("&Save Algorithm Data", 2,
                            "Allows you to save the algorithm data (Try to keep the file name <20 "
                            "characters)")),
      cmdBayesian(*this, "cmdBayesian", rt::CtlKind::CommandButton,
                  RankButton("Set &Bayesian priors", 3,
                             "Assigns prior probabilities to the parameters of the currently open "
                             "algorithm file")),
      cmdAICc(*this, "cmdAICc", rt::CtlKind::CommandButton,
              RankButton("Calculate model AICc", 4,
                         "Calculates the AICc for the currently open, and perhaps edited, "
                         "algorithm file")),
      cmdQAICc(*this, "cmdQAICc", rt::CtlKind::CommandButton,
               RankButton("Calculate QAICc", 5,
                          "Calculates the AICc for the currently open, and perhaps edited, "
                          "algorithm file")),
      cmdRank(*this, "cmdRank", rt::CtlKind::CommandButton,
              RankButton("&Rank competing models", 6,
                         "Ranks competing models in ascending order of their AICc values (Note: "
                         "All AICc values must be positive)")),
      cmdAverage(*this, "cmdAverage", rt::CtlKind::CommandButton,
                 RankButton("&Average across models", 7,
                            "Averages parameter estimates and SEs over all models using their "
                            "associated covariance file and according to their AIC weight (Wt)")),
      cmdSaveRank(*this, "cmdSaveRank", rt::CtlKind::CommandButton,
                  RankButton("&Save ranking and averaging results", 8,
                             "Saves the results of the ranking and/or averaging exercise in a "
                             "*.mms file")),
      cmdFinish(*this, "cmdFinish", rt::CtlKind::CommandButton,
                RankButton("&Finish", 9, "Quits the ranking exercise")),
      txtCHat(*this, "txtCHat", rt::CtlKind::TextBox, CHatBox()),
      txtAverage(*this, "txtAverage", rt::CtlKind::TextBox, AverageBox()),
      lblAverage(*this, "lblAverage", rt::CtlKind::Label,
                 Label("Averaging results >", kButtonLeft, 6900, kButtonWidth)),
      lblRankModels(*this, "lblRankModels", rt::CtlKind::Label,
                    Label("Add competing models by sequentially loading or editing their "
                          "associated algorithm files",
                          2200, 120, 10500)),
      lblAction(*this, "lblAction", rt::CtlKind::Label,
                Label("Choose 'Calculate AICc' to (re-)calculate AICc for the currently open "
                      "algorithm file",
                      2200, 420, 10500)),
      lblCovariance(*this, "lblCovariance", rt::CtlKind::Label,
                    Label("(Note: Competitors to be ranked must have mutually associated "
                          "algorithm and covariance files)",
                          2200, 720, 10500)),
      lblCovar(*this, "lblCovar", rt::CtlKind::Label,
               Label("Double-click a selected model's 'Covariance file name' cell to change the "
                     "covariance file",
                     2200, 1020, 10500)),
      lblNotes(*this, "lblNotes", rt::CtlKind::Label,
               Label("Double-click a selected model's 'Notes' cell to annotate that model", 2200,
                     1260, 10500)),
      lblDelete(*this, "lblDelete", rt::CtlKind::Label,
                Label("Double-click a selected model's 'Ramdom/Ranked' cell to delete that model",
                      2200, 1500, 10500)),
      grdRank(*this, "grdRank", Box(2200, 1800, 10500, 4380), RankGrid()),
      app_(app) {
  // The grid's double-click goes to Edit_RankCell, which deletes a model, changes its covariance
  // file or sets its notes, depending on the column.
  cmdLoadAlg.Click = [this] { cmdLoadAlg_Click(); };
  cmdEditAlg.Click = [this] { cmdEditAlg_Click(); };
  cmdSaveAlg.Click = [this] { cmdSaveAlg_Click(); };
  cmdBayesian.Click = [this] { cmdBayesian_Click(); };
  cmdAICc.Click = [this] { cmdAICc_Click(); };
  cmdQAICc.Click = [this] { cmdQAICc_Click(); };
  cmdRank.Click = [this] { cmdRank_Click(); };
  cmdAverage.Click = [this] { cmdAverage_Click(); };
  cmdSaveRank.Click = [this] { cmdSaveRank_Click(); };
  cmdFinish.Click = [this] { cmdFinish_Click(); };
  grdRank.DblClick = [this] { Edit_RankCell(); };
}

// Disables the main application menu and sets EditFromRankOn to "on"; Form_Unload undoes both. The
// table starts empty each time the window loads, and the AICc command runs once at the end as if
// the user had chosen it.
void frmRank::Form_Load() {
  auto& fw = app_.fw;
  app_.Form<frmMain>().mnuApplication.SetEnabled(false);
  fw.EditFromRankOn = "on";
  table_ = ModelTable();
  averagingText_.clear();
  Move(1200, 500, 12900);
  SetCaption("Model selection, ranking and averaging");

  grdRank.SetRows(2);
  grdRank.SetFixedRows(1);
  grdRank.SetRow(0);
  // Only header cells 1 to 9 turn light grey; Fill_Grid colours cell 0 by ranking state.
  for (int c = 1; c <= 9; ++c) {
    grdRank.SetCol(c);
    grdRank.SetCellBackColor(rt::QBColor(kLightGrey));
  }
  // The grid is sized to show 18 rows of the header's height, plus 60.
  grdRank.Move(2200, 1800, 10500, 18 * grdRank.RowHeight(0) + 60);
  grdRank.SetGridColor(rt::QBColor(kGrey));
  for (int c = 0; c <= 9; ++c) {
    grdRank.SetColWidth(c, kColumns[c].width);
    grdRank.SetTextMatrix(0, c, kColumns[c].aicc);
    grdRank.SetCol(c);
    grdRank.SetCellAlignment(kColumns[c].left ? rt::flexAlignLeftCenter
                                              : rt::flexAlignCenterCenter);
  }

  Show();
  cmdAICc.SetFocus();
  cmdSaveRank.SetEnabled(false);
  cmdAverage.SetEnabled(false);
  cmdRank.SetEnabled(false);  // until a second model is in the table
  Clear_Averaging();
  txtAverage.Move(2200, 6400, 10500, 1500);
  Show_CHat();
  cmdAICc_Click();
  cmdLoadAlg.SetFocus();
}

// The save offer depends on the header cell reading "Ranked", which Fill_Grid writes only while
// table_.Ranked() holds.
void frmRank::Form_Unload(int& Cancel) {
  (void)Cancel;  // the window always closes
  auto& fw = app_.fw;
  if (grdRank.TextMatrix(0, 0) == "Ranked") {
    fw.MsgText = "Do you want to save ranking results?";
    fw.MsgTitle = "What about ranking results!";
    fw.MsgStyle = 292;
    if (app_.ShowMsg() == rt::vbYes) Save_Ranks();
  }
  fw.EditFromRankOn = "off";
  app_.Form<frmMenu>().Show();
  app_.Form<frmMain>().mnuApplication.SetEnabled(true);
}

// Resets the flag and the stored text together, so Save_RanksTo cannot write averaging results
// left over from an earlier table.
void frmRank::Clear_Averaging() {
  AveragedOn = false;
  averagingText_.clear();
  txtAverage.SetText("");
  lblAverage.SetVisible(false);
}

void frmRank::Show_CHat() {
  // A C-hat too large to be read in the box with three decimals is shown
  // with an exponent, as the table's numbers are.
  const double chat = table_.CHat();
  // For example, 12.3456 shows as "12.346", while 250000 switches to the exponent format.
  txtCHat.SetText("C-hat: " + rt::Format(chat, chat < 1e5 ? "0.000" : "0.000E+00"));
  txtCHat.SetForeColor(rt::QBColor(table_.UsesQAICc() ? kBlue : kGreen));
}

// Any change to the table invalidates the last ranking: saving and averaging wait for a new
// ranking, and ranking needs at least two models.
void frmRank::Unranked_Commands() {
  cmdSaveRank.SetEnabled(false);
  cmdAverage.SetEnabled(false);
  cmdRank.SetEnabled(table_.NModels() > 1);
  Clear_Averaging();
}

// r is both the table position and the grid row. A missing criterion, difference or weight shows
// kUndefined. Column 0 is left-aligned in model rows even though its header is centred.
void frmRank::Fill_Row(int r) {
  const RankModel& m = table_.At(r);
  const auto criterion = table_.Criterion(m);
  const std::string cells[10] = {
      RowLabel(r, m.number),
      rt::Format(m.nll, kFmtCriterion),
      std::to_string(m.k),
      criterion ? rt::Format(*criterion, kFmtCriterion) : std::string(kUndefined),
      m.diff ? rt::Format(*m.diff, kFmtDiff) : std::string(kUndefined),
      m.weight ? rt::Format(*m.weight, kFmtWeight) : std::string(kUndefined),
      m.algFile,
      m.covFile,
      m.priorsFile,
      m.notes,
  };
  grdRank.SetRow(r);
  for (int c = 0; c <= 9; ++c) {
    grdRank.SetCol(c);
    grdRank.SetText(cells[c]);
    grdRank.SetCellAlignment(c == 0 || kColumns[c].left ? rt::flexAlignLeftCenter
                                                        : rt::flexAlignCenterCenter);
  }
}

// The header of columns 3 to 5 follows the criterion in use. The grid always keeps at least one
// row below the fixed header, which is blanked when the table is empty.
void frmRank::Fill_Grid() {
  const bool q = table_.UsesQAICc();
  for (int c = 3; c <= 5; ++c) {
    grdRank.SetColWidth(c, kColumns[c].width);
    grdRank.SetTextMatrix(0, c, q ? kColumns[c].qaicc : kColumns[c].aicc);
    grdRank.SetRow(0);
    grdRank.SetCol(c);
    grdRank.SetCellAlignment(rt::flexAlignCenterCenter);
  }
  const int n = table_.NModels();
  grdRank.SetRows(n < 1 ? 2 : n + 1);
  if (n == 0)
    for (int c = 0; c <= 9; ++c) grdRank.SetTextMatrix(1, c, "");
  for (int r = 1; r <= n; ++r) Fill_Row(r);
  const bool ranked = table_.Ranked();
  // Light red means unranked; once ranked, the colour is blue for QAICc and green for AICc,
  // matching the c-hat box.
  const long colour = rt::QBColor(!ranked ? kLightRed : q ? kBlue : kGreen);
  grdRank.SetTextMatrix(0, 0, ranked ? "Ranked" : "Random");
  grdRank.SetRow(0);
  grdRank.SetCol(0);
  grdRank.SetCellFontBold(true);
  grdRank.SetCellForeColor(colour);
  grdRank.SetForeColor(colour);
}

// Tests whether the file opens, and closes it at once. On failure, mode 1 replaces the name with
// kNoCovFileFound and mode 2 with kNoSuchFile; any other mode leaves the name unchanged.
void frmRank::CheckCovFileName(std::string& name, int mode) {
  rt::TextFile file;
  try {
    file.OpenInput(name);
    file.Close();
  } catch (const rt::RuntimeError& e) {
    rt::RethrowProgrammingError(e);
    if (mode == 1) name = kNoCovFileFound;
    if (mode == 2) name = kNoSuchFile;
  }
}

void frmRank::cmdAICc_Click() {
  auto& fw = app_.fw;
  auto& status = app_.Form<frmMain>().stbMain5;
  RankAddCallbacks cb;
  cb.status = [&status](const std::string& s) { status.SetPanel(1, s); };
  // The window is disabled while the evaluation service asks for the constant, so no other command
  // can start during the prompt.
  cb.askConstant = [this] {
    SetEnabled(false);
    const bool given = app_.services.evaluation->Enter_CovConstant();
    SetEnabled(true);
    return given;
  };
  cb.notify = [this](const std::string& text, const std::string& title, int style) {
    app_.fw.MsgText = text;
    app_.fw.MsgTitle = title;
    app_.fw.MsgStyle = style;
    app_.ShowMsg();
  };
  const RankAddResult r = Rank_AddModel(app_, table_, addOptions_, cb);
  // RankObjective is recorded even when the model is not added.
  if (r.objective) RankObjective = *r.objective;
  if (r.outcome != RankAddOutcome::Added) return;
  Fill_Grid();
  // For example, K = 10 and n = 11 give n - K - 1 = 0, so that AICc is undefined.
  if (r.aiccUndefined) {
    fw.MsgText = "Model " + std::to_string(r.position) + " has " + std::to_string(r.k) +
                 " estimated parameters and a sample size of " + std::to_string(r.n) +
                 ": n - K - 1 is not positive, so its AICc is undefined." + kCrLf + kCrLf +
                 "The model stays in the table, but it takes no part in the ranking and the "
                 "averaging.";
    fw.MsgTitle = "AICc undefined";
    fw.MsgStyle = 48;
    app_.ShowMsg();
  }
  // With QAICc in use, the user is asked for c-hat again once the new model joins the table.
  if (table_.UsesQAICc()) cmdQAICc_Click();
  Unranked_Commands();
  status.SetPanel(1, "");
  cmdLoadAlg.SetFocus();
}

// Asks until the value is finite and at least 1. An empty answer counts as 1, and an unreadable
// one becomes 0 and is asked again. The test !(chat >= 1) also rejects NaN; for example, "0.8" is
// asked again.
void frmRank::cmdQAICc_Click() {
  auto& fw = app_.fw;
  double chat = 0;
  do {
    fw.MsgText = "Input a value for C-hat (1 or greater) to correct for unexplained overdispersion:";
    fw.MsgTitle = "Overdispersion correction";
    std::string answer = app_.ports.InputBox(fw.MsgText, fw.MsgTitle, rt::NumText(table_.CHat()));
    if (answer.empty()) answer = "1";
    try {
      chat = rt::Val(answer);
    } catch (const rt::RuntimeError& e) {
      rt::RethrowProgrammingError(e);
      chat = 0;
    }
  } while (!(chat >= 1) || !std::isfinite(chat));
  table_.SetCHat(chat);
  Show_CHat();
  Fill_Grid();
  Unranked_Commands();
  app_.Form<frmMain>().stbMain5.SetPanel(1, "");
  cmdLoadAlg.SetFocus();
}

// Averaging is enabled only if the table allows it. The warning about sample sizes lists n only
// for models whose criterion is defined, the ones that take part in the ranking.
void frmRank::cmdRank_Click() {
  auto& fw = app_.fw;
  table_.Rank();
  Fill_Grid();
  cmdSaveRank.SetEnabled(true);
  cmdAICc.SetFocus();
  cmdAverage.SetEnabled(table_.CanAverage());
  Clear_Averaging();
  if (table_.SampleSizesDiffer()) {
    std::string sizes;
    for (int p = 1; p <= table_.NModels(); ++p)
      if (table_.CriterionAt(p))
        sizes += kCrLf + "   model " + std::to_string(table_.At(p).number) + ": n = " +
                 std::to_string(table_.At(p).n);
    fw.MsgText = "The ranked models were evaluated with different sample sizes:" + sizes + kCrLf +
                 kCrLf +
                 "Such models fit different data, and their criteria should not be compared.";
    fw.MsgTitle = "Sample sizes differ";
    fw.MsgStyle = 48;
    app_.ShowMsg();
  }
}

// The cell is taken from the mouse position. A double-click on the header row, an empty row or
// another column changes nothing in the table, but still resets the commands through
// Unranked_Commands.
void frmRank::Edit_RankCell() {
  auto& fw = app_.fw;
  const int r = grdRank.MouseRow();
  const int c = grdRank.MouseCol();
  const bool modelRow = r >= 1 && r <= table_.NModels();
  if (c == 0 && modelRow) {
    table_.Delete(r);
    Fill_Grid();
  } else if (c == 7 && modelRow) {
    fw.MsgTitle = "Choose an associated covariance file";
    fw.MsgText = "Please input the desired covariance file name";
    const std::string offered = grdRank.TextMatrix(r, 7);
    const std::string answer = app_.ports.InputBoxAt(fw.MsgText, fw.MsgTitle, offered, 8000, 1500);
    // The cell shows the name without its folder; the model keeps where the
    // file is. The offered name accepted unchanged keeps that file; another
    // name without folder is looked for beside the model's algorithm data
    // file, as at the model's addition.
    const RankModel& model = table_.At(r);
    // For example, with model.folder "D:\a\", the answer "m2.cov" becomes "D:\a\m2.cov", while
    // "E:\x\m2.cov" is kept as typed. An empty answer goes to the check unchanged.
    std::string path = answer == offered && !model.covPath.empty() ? model.covPath
                       : answer.empty() || HasFolder(answer)       ? answer
                                                                   : model.folder + answer;
    CheckCovFileName(path, 2);
    // A missing file shows the marker in full; a found file shows its name only.
    const std::string shown = path == kNoSuchFile ? path : NameWithoutFolder(path);
    table_.SetCovFile(r, shown, path);
    grdRank.SetTextMatrix(r, 7, shown);
  } else if (c == 9 && modelRow) {
    fw.MsgTitle = "Model notes";
    fw.MsgText = "Enter your annotations concerning the selected model";
    const std::string answer =
        app_.ports.InputBoxAt(fw.MsgText, fw.MsgTitle, "Add your notation here", 8000, 1500);
    grdRank.SetTextMatrix(r, 9, answer);
    table_.SetNotes(r, answer);
  }
  cmdAICc.SetFocus();
  Unranked_Commands();
  if (table_.NModels() == 0) grdRank.SetRows(2);
}

void frmRank::cmdAverage_Click() {
  auto& fw = app_.fw;
  // Shows one refusal message with the given style; the command then ends without averaging.
  auto Refuse = [&](const std::string& text, int style) {
    fw.MsgStyle = style;
    fw.MsgTitle = "Can't average models";
    fw.MsgText = text;
    app_.ShowMsg();
  };
  for (int p = 1; p <= table_.NModels(); ++p)
    if (table_.At(p).weight && IsCovMarker(table_.At(p).covFile)) {
      Refuse("Sorry, the covariance file is missing for at least one ranked model", 0);
      cmdAverage.SetEnabled(false);
      return;
    }
  // The command ends without a message when the table does not allow averaging.
  if (!table_.CanAverage()) return;
  std::vector<cov_file::Estimates> files;
  // Files load in table order, and the first file that fails to parse or to read stops the command
  // with that model's number and path.
  for (int p = 1; p <= table_.NModels(); ++p) {
    const RankModel& m = table_.At(p);
    if (!m.weight) continue;
    try {
      files.push_back(cov_file::Load(m.covPath, fw.NPar, m.k));
    } catch (const cov_file::FormatError& e) {
      Refuse("The covariance file of model " + std::to_string(m.number) + " cannot be averaged:" +
                 kCrLf + m.covPath + kCrLf + kCrLf + e.what(),
             48);
      return;
    } catch (const rt::RuntimeError& e) {
      rt::RethrowProgrammingError(e);
      Refuse("The covariance file of model " + std::to_string(m.number) + " cannot be read:" +
                 kCrLf + m.covPath + kCrLf + kCrLf + e.what(),
             48);
      return;
    }
  }
  Averaging a;
  try {
    a = table_.Average(files, fw.NPar);
  } catch (const AveragingError& e) {
    Refuse(e.what(), 48);
    return;
  }
  averagingText_ = a.text;
  txtAverage.SetText(a.text);
  cmdAICc.SetFocus();
  // AveragedOn and averagingText_ let Save_RanksTo include these results until Clear_Averaging
  // runs.
  AveragedOn = true;
  lblAverage.SetVisible(true);
}

// Failure shows the reason and returns false; the averaging text is written only while AveragedOn
// holds.
bool frmRank::Save_RanksTo(const std::string& path) {
  try {
    rt::SaveWholeFile(path, table_.MmsText(AveragedOn ? &averagingText_ : nullptr));
  } catch (const rt::RuntimeError& e) {
    rt::RethrowProgrammingError(e);
    app_.ports.MsgBox("The ranking results could not be saved in " + path + kCrLf + kCrLf +
                          e.what(),
                      rt::vbExclamation, "Save ranking results");
    return false;
  }
  return true;
}

// The default name is built from the month, day, hour and minute; 3 March at 14:05 gives
// "03031405.mms". IsLoaded is checked because Form_Unload also calls this method while the window
// is closing.
bool frmRank::Save_Ranks() {
  rt::FileDialogRequest rq;
  rq.overwritePrompt = true;
  rq.title = "Save model ranking results in...";
  rq.filter = std::string("All files (*.*)|*.*|") + "Multi-model statistics files (*.mms)|*.mms";
  rq.filterIndex = 2;
  const rt::DateTime now = app_.ports.Now();
  rq.fileName = rt::Format(now.month, "00") + rt::Format(now.day, "00") +
                rt::Format(now.hour, "00") + rt::Format(now.minute, "00") + ".mms";
  std::string path;
  try {
    path = rt::ShowSave(app_.ports, rq);
  } catch (const rt::CancelError&) {
    return false;  // nothing written
  }
  const bool saved = Save_RanksTo(path);
  if (IsLoaded()) cmdAICc.SetFocus();
  return saved;
}

void frmRank::Save_Alg() {
  ostrivel::Save_Alg(app_, AlgWriter::Rank);
  cmdAICc.SetFocus();
}

// The method loads algorithm data and, unless reading the input fails, adds it as a model through
// cmdAICc_Click.
void frmRank::cmdLoadAlg_Click() {
  auto& fw = app_.fw;
  Clear_Averaging();
  rt::FileDialogRequest rq;
  rq.title = "Open algorithm data file";
  rq.filter = "All files (*.*)|*.*|Algorithm files (*.alg)|*.alg";
  rq.filterIndex = 2;
  rq.fileName = fw.AlgFileName;
  try {
    const std::string chosen = rt::ShowOpen(app_.ports, rq);
    fw.AlgFileName = chosen;
    // The base name is derived only when the chosen path has a folder, so a bare name leaves the
    // previous AlgBaseName. "C:\d\m1.alg" gives "m1"; a name whose only dot is its first character
    // is kept whole.
    if (HasFolder(chosen)) {
      const std::string name = NameWithoutFolder(chosen);
      const auto dot = name.find_last_of('.');
      fw.AlgBaseName = dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
    }
    Load_Alg(app_);
  } catch (const rt::RuntimeError& e) {
    rt::RethrowProgrammingError(e);
    return;  // Cancel, or a file that cannot be opened: the command ends quietly
  }
  // A non-zero tolerance smaller than 1e-06 in magnitude is raised to 1e-06 with its sign kept:
  // -3e-07 becomes -1e-06, and 0 is left unchanged.
  if (std::fabs(fw.ConvergenceTC) < 1e-06 && fw.ConvergenceTC != 0)
    fw.ConvergenceTC = (fw.ConvergenceTC > 0 ? 1 : -1) * 1e-06;
  // When the input fails, no model is added and the panel is not updated.
  if (fw.InputFailed == 1) return;
  fw.MinArraysReady = 0;
  app_.Form<frmMain>().stbMain1.SetPanel(1, "Algorithm file: " + fw.AlgBaseName);
  app_.ports.DoEvents();
  cmdAICc_Click();
  cmdAICc.SetFocus();
}

void frmRank::cmdEditAlg_Click() {
  auto& fw = app_.fw;
  SetEnabled(false);
  Clear_Averaging();
  // Sections 1 to 3 stay editable and sections 4 to 9 are locked. The window stays disabled until
  // Return_FromEditing.
  for (long i = 1; i <= 9; ++i) fw.EditSectionLocked(i) = i >= 4 ? 1 : 0;
  app_.services.editor->Show_AlgoEditor();
}

void frmRank::cmdSaveAlg_Click() {
  Clear_Averaging();
  Save_Alg();
}

void frmRank::cmdBayesian_Click() {
  Clear_Averaging();
  // BayesFromRankOn is set to "on" before the priors dialog opens, and this window stays disabled
  // until Return_FromEditing.
  app_.fw.BayesFromRankOn = "on";
  SetEnabled(false);
  app_.services.priors->ShowLoadPriors();
}

// Undoes the disabling done by the edit and priors commands and makes the window visible again.
void frmRank::Return_FromEditing() {
  SetEnabled(true);
  SetVisible(true);
  cmdAICc.SetFocus();
}

}  // namespace ostrivel
