#include "framework/frmAlgo.h"

#include <cmath>
#include <string>

#include "framework/algo_editor.h"
#include "framework/controls.h"
#include "framework/frmEditVS.h"
#include "framework/frmMain.h"
#include "framework/frmMenu.h"
#include "framework/fuses.h"
#include "platform/runtime/convert.h"
#include "platform/runtime/errors.h"
#include "platform/runtime/format.h"
#include "platform/runtime/palette.h"

namespace ostrivel {

using namespace design;

namespace {

constexpr long kGridRowHeight = 240;
constexpr long kEditorBack = rt::RGB(255, 255, 192);
constexpr long kEditingBack = rt::RGB(224, 224, 224);
constexpr int kDarkBlue = 1, kGreen = 2, kLightGrey = 7, kDarkGrey = 8, kLightRed = 12, kWhite = 15;

rt::ControlProps In(rt::ControlProps p, const std::string& parent, bool enabled = true) {
  p.parent = parent;
  p.enabled = enabled;
  return p;
}
rt::ControlProps Label(const std::string& caption, long left, long top, long width, long height,
                       const std::string& parent = "", bool enabled = true) {
  return In(Text(caption, left, top, width, height), parent, enabled);
}
rt::ControlProps TextBox(long left, long top, long width, long height, const std::string& parent,
                         bool enabled = true) {
  return In(Box(left, top, width, height), parent, enabled);
}
rt::ControlProps Hidden(rt::ControlProps p) {
  p.visible = false;
  return p;
}
rt::ControlProps Back(rt::ControlProps p, long color) {
  p.backColor = color;
  return p;
}
rt::ControlProps Tip(rt::ControlProps p, const std::string& tip) {
  p.toolTip = tip;
  return p;
}

rt::GridDesign ParameterGrid() {
  rt::GridDesign g;
  g.rows = 2;
  g.cols = 5;
  g.fixedRows = 1;
  g.fixedCols = 1;
  g.rowHeight = kGridRowHeight;
  return g;
}

std::string Whole(long v) { return std::to_string(v); }

}  // namespace

frmAlgo::frmAlgo(App& app)
    : rt::Form(app.host, "frmAlgo", Kind::MdiChild, "Algorithm data", 500, 1500, 14250, 6900),
      lblAction(*this, "lblAction", rt::CtlKind::Label,
                Text("Double-click to edit a Value, Step or Fuse, or double-click the column "
                     "heading to change them all",
                     120, 120, 9500, 300)),
      grdVS(*this, "grdVS", Box(120, 480, 9500, 19 * kGridRowHeight + 60), ParameterGrid()),
      txtValue(*this, "txtValue", rt::CtlKind::TextBox,
               Hidden(Back(Text("New value", 120, 480, 1000, kGridRowHeight), kEditorBack))),
      lblStep0(*this, "lblStep0", rt::CtlKind::Label,
               Text("Note 1: A step size of zero freezes the value of the corresponding parameter",
                    120, 5220, 9500, 255)),
      lblLinks(*this, "lblLinks", rt::CtlKind::Label,
               Text("Note 2: Alphabetically fused parameters are co-estimated.  Only the parameter "
                    "of lowest ordinal rank will have a non-zero step size.",
                    120, 5475, 9500, 480)),
      fraEditBox(*this, "fraEditBox", rt::CtlKind::Frame,
                 Text("Minimization options", 9720, 60, 4200, 5880)),
      lblAbsRel(*this, "lblAbsRel", rt::CtlKind::Label,
                Label("", 120, 300, 3960, 255, "fraEditBox", false)),
      txtAbsRel(*this, "txtAbsRel", rt::CtlKind::TextBox,
                TextBox(120, 555, 1500, 315, "fraEditBox", false)),
      lblMaxIterations(*this, "lblMaxIterations", rt::CtlKind::Label,
                       Label("Marquardt (maximum # iterations):", 120, 990, 3960, 255,
                             "fraEditBox", false)),
      lblMaxFunctions(*this, "lblMaxFunctions", rt::CtlKind::Label,
                      Label("Simplex (maximum # function calls):", 120, 1230, 3960, 255,
                            "fraEditBox", false)),
      txtMaxFunctions(*this, "txtMaxFunctions", rt::CtlKind::TextBox,
                      TextBox(120, 1485, 1500, 315, "fraEditBox", false)),
      lblTerminalFreq(*this, "lblTerminalFreq", rt::CtlKind::Label,
                      Label("Terminal display frequency:", 120, 1920, 3960, 255, "fraEditBox",
                            false)),
      txtTerminalFreq(*this, "txtTerminalFreq", rt::CtlKind::TextBox,
                      TextBox(120, 2175, 1500, 315, "fraEditBox", false)),
      lblReduction(*this, "lblReduction", rt::CtlKind::Label,
                   Label("Step size reduction fraction:", 120, 2610, 3960, 255, "fraEditBox",
                         false)),
      txtReduction(*this, "txtReduction", rt::CtlKind::TextBox,
                   TextBox(120, 2865, 1500, 315, "fraEditBox", false)),
      fraLog(*this, "fraLog", rt::CtlKind::Frame, In(Box(120, 3270, 3960, 1980), "fraEditBox")),
      lblFilename(*this, "lblFilename", rt::CtlKind::Label,
                  Tip(Label("Log file name (maximum of 10.3 characters):", 120, 150, 3720, 420,
                            "fraLog"),
                      "A log file will record the output of a minimization in progress")),
      txtFileName(*this, "txtFileName", rt::CtlKind::TextBox,
                  TextBox(120, 585, 3720, 315, "fraLog")),
      cmdOpenLog(*this, "cmdOpenLog", rt::CtlKind::CommandButton,
                 In(Button("&Open", 120, 1005, 1000, 375), "fraLog")),
      cmdCloseLog(*this, "cmdCloseLog", rt::CtlKind::CommandButton,
                  In(Button("&Close", 1240, 1005, 1000, 375), "fraLog", false)),
      lblFileFreq(*this, "lblFileFreq", rt::CtlKind::Label,
                  Label("Output frequency:", 120, 1530, 1800, 255, "fraLog", false)),
      txtFileFreq(*this, "txtFileFreq", rt::CtlKind::TextBox,
                  TextBox(1980, 1485, 1000, 315, "fraLog", false)),
      cmdUpdate(*this, "cmdUpdate", rt::CtlKind::CommandButton,
                In(Button("&Update edits", 120, 5340, 1900, 435), "fraEditBox")),
      cmdFinish(*this, "cmdFinish", rt::CtlKind::CommandButton,
                In(Button("&Finish editing", 2160, 5340, 1900, 435), "fraEditBox")),
      mnuApplication(*this, "mnuApplication", rt::CtlKind::Menu, MenuItem("&Application")),
      mnuExit(*this, "mnuExit", rt::CtlKind::Menu, MenuItem("E&xit", "mnuApplication", "Ctrl+X")),
      mnuEdit(*this, "mnuEdit", rt::CtlKind::Menu, MenuItem("&Edit")),
      mnuValue(*this, "mnuValue", rt::CtlKind::Menu, MenuItem("&Values", "mnuEdit", "Ctrl+L")),
      mnuStep(*this, "mnuStep", rt::CtlKind::Menu, MenuItem("&Step sizes", "mnuEdit", "Ctrl+S")),
      mnuFraction(*this, "mnuFraction", rt::CtlKind::Menu,
                  MenuItem("Change step size &proportion", "mnuEdit", "Ctrl+P")),
      mnuUnFuse(*this, "mnuUnFuse", rt::CtlKind::Menu,
                MenuItem("&Unfuse all values", "mnuEdit", "Ctrl+U")),
      mnuSep1(*this, "mnuSep1", rt::CtlKind::Menu, MenuItem("-", "mnuEdit")),
      mnuFinish(*this, "mnuFinish", rt::CtlKind::Menu,
                MenuItem("&Finish editing", "mnuEdit", "Ctrl+F")),
      mnuWindow(*this, "mnuWindow", rt::CtlKind::Menu, MenuItem("&Window")),
      mnuCascade(*this, "mnuCascade", rt::CtlKind::Menu,
                 MenuItem("&Cascade", "mnuWindow", "Shift+F5")),
      mnuTileHorizontal(*this, "mnuTileHorizontal", rt::CtlKind::Menu,
                        MenuItem("Tile &Horizontal", "mnuWindow", "Shift+F4")),
      mnuTileVertical(*this, "mnuTileVertical", rt::CtlKind::Menu,
                      MenuItem("Tile &Vertical", "mnuWindow", "Shift+F3")),
      mnuArrangeIcons(*this, "mnuArrangeIcons", rt::CtlKind::Menu,
                      MenuItem("&Arrange Icons", "mnuWindow")),
      app_(app) {
  cmdUpdate.Click = [this] { cmdUpdate_Click(); };
  cmdFinish.Click = [this] { cmdFinish_Click(); };
  mnuFinish.Click = [this] { mnuFinish_Click(); };
  mnuExit.Click = [this] { mnuExit_Click(); };
  mnuCascade.Click = [this] { mnuCascade_Click(); };
  mnuTileHorizontal.Click = [this] { mnuTileHorizontal_Click(); };
  mnuTileVertical.Click = [this] { mnuTileVertical_Click(); };
  mnuArrangeIcons.Click = [this] { mnuArrangeIcons_Click(); };
  txtAbsRel.Click = [this] { Toggle_TolType(); };
  txtMaxFunctions.LostFocus = [this] { Store_MaxFunctions(); };
  txtReduction.LostFocus = [this] { Store_Reduction(); };
  txtTerminalFreq.LostFocus = [this] { Store_TerminalFreq(); };
  txtFileFreq.LostFocus = [this] { Store_FileFreq(); };
  cmdOpenLog.Click = [this] { cmdOpenLog_Click(); };
  cmdCloseLog.Click = [this] { cmdCloseLog_Click(); };
  grdVS.DblClick = [this] { Edit_GridCell(); };
  txtValue.LostFocus = [this] { Commit_CellEdit(); };
  txtValue.KeyPress = [this](int& key) { CellEditor_KeyPress(key); };
  grdVS.Scroll = [this] { Follow_CellEditor(); };
  mnuValue.Click = [this] { mnuValue_Click(); };
  mnuStep.Click = [this] { mnuStep_Click(); };
  mnuFraction.Click = [this] { mnuFraction_Click(); };
  mnuUnFuse.Click = [this] { mnuUnFuse_Click(); };
}

// ---------------------------------------------------------------- opening and closing

namespace {
bool SectionLocked(const modOstrivel& fw, long section) {
  return fw.EditSectionLocked.Contains(section) && fw.EditSectionLocked(section) != 0;
}
}  // namespace

void frmAlgo::Form_Load() {
  auto& fw = app_.fw;
  cellEditorOpen_ = false;
  Setup_Fuses(app_);
  Pack_Adjustable(app_);
  app_.UnloadForm<frmMenu>();
  if (fw.StepProportion == 0) fw.StepProportion = 0.1;

  Move(500, 1500, 14250);
  fraEditBox.SetLeft(9750);
  SetCaption("Algorithm data file name is:  " + fw.AlgFileName);

  Lay_OutGrid();
  fw.NumFormat = kGridNumberPattern;
  ZeroFormat = kZeroPattern;
  Fill_Grid();
  Fill_Sections();

  if (fw.EditFromRankOn == "on" || fw.EditFromCovOn == "on") {
    for (rt::Control* c : {&fraLog, &lblFilename, &lblFileFreq, &cmdCloseLog, &cmdOpenLog})
      c->SetEnabled(false);
  }
}

void frmAlgo::Lay_OutGrid() {
  const long n = app_.fw.NPar;
  rt::Grid& g = grdVS;
  g.SetRows(static_cast<int>(n) + 1);
  g.SetFixedRows(1);
  g.SetTopRow(1);
  g.SetLeftCol(1);
  g.SetRow(0);
  for (int c = 1; c <= 4; ++c) {
    g.SetCol(c);
    g.SetCellBackColor(rt::QBColor(kLightGrey));
  }
  g.SetGridColor(rt::QBColor(kDarkGrey));
  g.SetHeight(19 * g.RowHeight(0) + 60);
  g.SetWidth(9500);
  static constexpr long kWidths[5] = {850, 1000, 1000, 500, 10000};
  static constexpr const char* kHeadings[5] = {
      "Parameter", "Value", "Step", "Fuse", "Parameter description [null value; valid values]"};
  for (int c = 0; c <= 4; ++c) g.SetColWidth(c, kWidths[c]);
  for (int c = 0; c <= 4; ++c) {
    g.SetCol(c);
    g.SetText(kHeadings[c]);
    g.SetCellAlignment(c == 4 ? rt::flexAlignLeftCenter : rt::flexAlignCenterCenter);
  }
}

void frmAlgo::Fill_Grid() {
  auto& fw = app_.fw;
  rt::Grid& g = grdVS;
  const long back = g.BackColor();
  auto put = [&](int col, const std::string& text, int align, long fore) {
    g.SetCol(col);
    g.SetText(text);
    g.SetCellAlignment(align);
    g.SetCellForeColor(fore);
    g.SetCellBackColor(back);
  };
  auto numberColor = [](double v) { return rt::QBColor(v != 0 ? kDarkBlue : 0); };
  for (int i = 1; i <= fw.NPar; ++i) {
    g.SetRow(i);
    if (!SectionLocked(fw, 1)) {
      g.SetCol(0);
      g.SetText(Whole(i));
      g.SetCellAlignment(rt::flexAlignCenterCenter);
      put(4, fw.ParDescription(i), rt::flexAlignLeftCenter, rt::QBColor(kDarkBlue));
      put(1, GridNumber(fw.ParValue(i)), rt::flexAlignCenterCenter, numberColor(fw.ParValue(i)));
    }
    if (!SectionLocked(fw, 2))
      put(2, GridNumber(fw.ParStep(i)), rt::flexAlignCenterCenter, numberColor(fw.ParStep(i)));
    if (!SectionLocked(fw, 3))
      put(3, fw.ParFuse(i), rt::flexAlignCenterCenter,
          rt::QBColor(fw.ParFuse(i) != "~~" ? kDarkBlue : 0));
  }
}

void frmAlgo::Show_Tolerance() {
  lblAbsRel.SetCaption(ToleranceCaption(app_.fw.ConvergenceTC));
  txtAbsRel.SetText(ToleranceText(app_.fw.ConvergenceTC));
}

void frmAlgo::Fill_Sections() {
  auto& fw = app_.fw;
  if (!SectionLocked(fw, 4)) {
    lblAbsRel.SetEnabled(true);
    txtAbsRel.SetEnabled(true);
    Show_Tolerance();
  }
  if (!SectionLocked(fw, 5)) {
    for (rt::Control* c : {&lblMaxIterations, &lblMaxFunctions, &txtMaxFunctions})
      c->SetEnabled(true);
    txtMaxFunctions.SetText(Whole(fw.MaxIterations));
  }
  if (!SectionLocked(fw, 6)) {
    lblTerminalFreq.SetEnabled(true);
    txtTerminalFreq.SetEnabled(true);
    txtTerminalFreq.SetText(Whole(fw.TerminalFreq));
  }
  if (!SectionLocked(fw, 7)) {
    txtFileFreq.SetEnabled(fw.LogFileOpen);
    lblFileFreq.SetEnabled(fw.LogFileOpen);
    txtFileName.SetText(fw.LogFileOpen ? fw.LogFileName : "");
    txtFileFreq.SetText(fw.LogFileOpen ? Whole(fw.FileFreq) : "0");
  }
  if (!SectionLocked(fw, 8)) {
    cmdOpenLog.SetEnabled(!fw.LogFileOpen);
    cmdCloseLog.SetEnabled(fw.LogFileOpen);
  }
  if (!SectionLocked(fw, 9)) {
    lblReduction.SetEnabled(true);
    txtReduction.SetEnabled(true);
    txtReduction.SetText(rt::Format(fw.StepReductionFraction, "0.0000"));
  }
}

void frmAlgo::Form_Unload(int& Cancel) {
  (void)Cancel;
  auto& fw = app_.fw;
  // A value still open in the cell editor is kept, as if the focus had left it.
  Commit_OpenEdit();
  app_.UnloadForm<frmEditVS>();
  Setup_Fuses(app_);
  Pack_Adjustable(app_);
  fw.MsgTitle = "Just so you know";
  fw.MsgText = "Algorithm data, if changed, have been updated";
  fw.MsgStyle = 64;
  app_.ShowMsg();
  fw.WaitFormClosed = true;
  if (fw.EditFromMenuOn == "on") {
    app_.Form<frmMenu>().SetVisible(true);
    fw.EditFromMenuOn = "off";
  }
  if (fw.EditFromRankOn == "on") app_.services.multimodel->ReturnToRank();
  if (fw.EditFromCovOn == "on") fw.EditFromCovOn = "off";
}

void frmAlgo::Commit_OpenEdit() {
  if (cellEditorOpen_) Commit_CellEdit();
}

void frmAlgo::cmdUpdate_Click() {
  Commit_OpenEdit();
  Form_Load();
}

void frmAlgo::cmdFinish_Click() { Unload(); }
void frmAlgo::mnuFinish_Click() { Unload(); }

void frmAlgo::mnuExit_Click() {
  Commit_OpenEdit();
  Run_QuitDialogue(app_);
}

void frmAlgo::mnuCascade_Click() { Host().Arrange(0); }
void frmAlgo::mnuTileHorizontal_Click() { Host().Arrange(1); }
void frmAlgo::mnuTileVertical_Click() { Host().Arrange(2); }
void frmAlgo::mnuArrangeIcons_Click() { Host().Arrange(3); }

// ---------------------------------------------------------------- options

void frmAlgo::Toggle_TolType() {
  Run_ToleranceDialogue(app_);
  Show_Tolerance();
}

namespace {

// Shows an option box's message and gives it the focus back.
void Refuse(App& app, rt::Control& box, const std::string& title, const std::string& text,
            const std::string& stored) {
  app.fw.MsgTitle = title;
  app.fw.MsgText = text;
  app.fw.MsgStyle = 64;
  app.ShowMsg();
  box.SetFocus();
  box.SetText(stored);
}

// A whole-number option box: stores the rounded number, or shows the stored one again.
template <class T>
void Store_Whole(App& app, rt::Control& box, T& variable, double most, const std::string& title,
                 const std::string& negative, const std::string& tooLarge) {
  int32_t v = 0;
  switch (JudgeWhole(box.Text(), most, v)) {
    case BoxVerdict::NotNumber:
      box.SetText(std::to_string(variable));
      break;
    case BoxVerdict::Negative:
      Refuse(app, box, title, negative, std::to_string(variable));
      break;
    case BoxVerdict::TooLarge:
      Refuse(app, box, title, tooLarge, std::to_string(variable));
      break;
    case BoxVerdict::Accepted:
      variable = static_cast<T>(v);
      break;
  }
}

}  // namespace

void frmAlgo::Store_MaxFunctions() {
  Store_Whole(app_, txtMaxFunctions, app_.fw.MaxIterations, 2147483647.0,
              "Change the maximum # of function calls",
              "Maximum number of functions must be positive",
              "Maximum number of functions must not exceed 2147483647");
}

void frmAlgo::Store_TerminalFreq() {
  Store_Whole(app_, txtTerminalFreq, app_.fw.TerminalFreq, 32767.0,
              "Change the terminal display frequency", "Frequency must be positive",
              "Frequency must not exceed 32767");
}

void frmAlgo::Store_FileFreq() {
  Store_Whole(app_, txtFileFreq, app_.fw.FileFreq, 32767.0, "Change the file write frequency",
              "Frequency must be positive", "Frequency must not exceed 32767");
}

void frmAlgo::Store_Reduction() {
  auto& fw = app_.fw;
  double v = 0;
  switch (JudgeFraction(txtReduction.Text(), v)) {
    case BoxVerdict::Accepted:
      fw.StepReductionFraction = v;
      break;
    case BoxVerdict::Negative:
      Refuse(app_, txtReduction, "Change the step size reduction fraction",
             "Fraction must be positive", rt::Format(fw.StepReductionFraction, "0.0000"));
      break;
    default:
      txtReduction.SetText(rt::Format(fw.StepReductionFraction, "0.0000"));
      break;
  }
}

// ---------------------------------------------------------------- the log

void frmAlgo::cmdOpenLog_Click() {
  Commit_OpenEdit();
  auto& fw = app_.fw;
  rt::FileDialogRequest rq;
  rq.title = "Save minimization progress in...";
  rq.filter = std::string("All files (*.*)|*.*|") + "Ostrivel log files (*.vlg)|*.vlg";
  rq.filterIndex = 2;
  rq.fileName = rt::Trim(fw.LogFileName);  // a name read from a file has leading blanks
  rq.overwritePrompt = true;
  rq.mustExist = false;
  std::string chosen;
  try {
    // The log is written, so this is a save dialog (with its "Save" button
    // and its question before an existing file is emptied).
    chosen = rt::ShowSave(app_.ports, rq);
  } catch (const rt::CancelError&) {
    return;
  }
  const std::string name = LogNameFor(chosen);
  fw.MsgTitle = "Log file management";
  if (!Open_MinimisationLog(app_, name)) {
    fw.MsgText = "The log file " + name + " cannot be opened for output";
    fw.MsgStyle = 48;
    app_.ShowMsg();
    return;
  }
  lblFileFreq.SetEnabled(true);
  txtFileFreq.SetEnabled(true);
  cmdCloseLog.SetEnabled(true);
  cmdOpenLog.SetEnabled(false);
  txtFileFreq.SetText("10");
  fw.MsgText = "The log file " + fw.LogFileName + " is now open for output";
  fw.MsgStyle = 64;
  app_.ShowMsg();
  txtFileName.SetText(fw.LogFileName);
}

void frmAlgo::cmdCloseLog_Click() {
  Commit_OpenEdit();
  auto& fw = app_.fw;
  // The message names the file that was open: loading or saving algorithm
  // data since may have changed LogFileName (the name proposed next time).
  const std::string closed = app_.LogFile.IsOpen() ? app_.LogFile.Path() : fw.LogFileName;
  Close_MinimisationLog(app_);
  fw.MsgTitle = "Log file management";
  fw.MsgText = "The old log file " + closed + " is now closed for input";
  fw.MsgStyle = 64;
  app_.ShowMsg();
  cmdCloseLog.SetEnabled(false);
  cmdOpenLog.SetEnabled(true);
  txtFileName.SetText("");
  txtFileFreq.SetText("0");
  lblFileFreq.SetEnabled(false);
  txtFileFreq.SetEnabled(false);
}

// ---------------------------------------------------------------- grid edits

// The start of every edit in the grid: an open cell value is stored, the
// marks of the last fill are cleared and the grid's number patterns set.
void frmAlgo::Begin_GridEdit() {
  Commit_OpenEdit();
  Reset_ForEdit(app_);
  app_.fw.NumFormat = kGridNumberPattern;
  ZeroFormat = kZeroPattern;
}

// One step of a column walk: parameter i's row scrolled into view (from the
// eleventh on), its cell in column col made current and marked as asked.
void frmAlgo::Walk_ToCell(int i, int col) {
  rt::Grid& g = grdVS;
  if (i >= 11) g.SetTopRow(g.TopRow() + 1);
  g.SetRow(i);
  g.SetCol(col);
  SavedColor = Mark_Asked();
}

void frmAlgo::Edit_GridCell() {
  auto& fw = app_.fw;
  Begin_GridEdit();
  rt::Grid& g = grdVS;
  const int mouseRow = g.MouseRow();
  if (mouseRow >= 0 && mouseRow < g.FixedRows()) {
    // A click on a column's heading selects that column: the walks that
    // mark "the current column" then mark cells of the column clicked.
    const int mouseCol = g.MouseCol();
    if (mouseCol >= 1 && mouseCol <= 3) g.SetCol(mouseCol);
    switch (mouseCol) {
      case 1: Edit_AllValues(); break;
      case 2: Edit_AllSteps(); break;
      case 3: Edit_AllFuses(); break;
      default: break;
    }
    return;
  }
  // A double-click on the number column leaves the current cell where it was:
  // it edits nothing.
  if (g.MouseCol() >= 0 && g.MouseCol() < g.FixedCols()) return;
  const int col = g.Col();
  if (col < 1 || col > 3 || g.Row() < g.FixedRows()) return;
  SavedColor = g.CellForeColor();
  g.SetCellForeColor(rt::QBColor(kGreen));
  g.SetCellBackColor(kEditingBack);
  if (col == 1) fw.MsgAnswer = rt::vbYes;
  Show_CellEditor();
}

void frmAlgo::Show_CellEditor() {
  auto& fw = app_.fw;
  rt::Grid& g = grdVS;
  EditRow = g.Row();
  EditCol = g.Col();
  txtValue.SetVisible(false);
  txtValue.Move(g.Left() + g.CellLeft(), g.Top() + g.CellTop(), g.ColWidth(EditCol),
                g.RowHeight(EditRow));
  switch (EditCol) {
    case 1: txtValue.SetText(rt::NumText(fw.ParValue(EditRow))); break;
    case 2: txtValue.SetText(rt::NumText(fw.ParStep(EditRow))); break;
    default: txtValue.SetText(fw.ParFuse(EditRow)); break;
  }
  txtValue.SetVisible(true);
  g.SetScrollBars(rt::flexScrollBarVertical);
  cellEditorOpen_ = true;
  txtValue.SetFocus();
  txtValue.SetSelStart(0);
  txtValue.SetSelLength(static_cast<long>(txtValue.Text().size()));
}

// Enter stores the entry as leaving the cell does, Esc leaves the cell as
// it was; either way the grid gets the focus back.
void frmAlgo::CellEditor_KeyPress(int& key) {
  if (!cellEditorOpen_) return;
  if (key == rt::Control::kKeyReturn) {
    key = 0;
    Commit_CellEdit();
  } else if (key == rt::Control::kKeyEscape) {
    key = 0;
    Close_CellEdit(false);
  } else {
    return;
  }
  if (IsLoaded() && grdVS.Props().visible) grdVS.SetFocus();
}

// The open cell editor stays over its cell while the user scrolls the grid;
// once the cell leaves the grid's view, the entry is committed.
void frmAlgo::Follow_CellEditor() {
  if (!cellEditorOpen_) return;
  rt::Grid& g = grdVS;
  const long top = g.RowPos(EditRow), left = g.ColPos(EditCol);
  const bool inView = EditRow >= g.TopRow() && EditCol >= g.LeftCol() &&
                      top + g.RowHeight(EditRow) <= g.Height() - rt::Grid::kBorder &&
                      left + g.ColWidth(EditCol) <= g.Width() - rt::Grid::kBorder;
  if (!inView) {
    Commit_CellEdit();
    return;
  }
  txtValue.Move(g.Left() + left, g.Top() + top);
}

void frmAlgo::Commit_CellEdit() { Close_CellEdit(true); }

void frmAlgo::Close_CellEdit(bool store) {
  if (!cellEditorOpen_) return;  // the editor is closed (or is being closed)
  cellEditorOpen_ = false;
  auto& fw = app_.fw;
  rt::Grid& g = grdVS;
  txtValue.SetVisible(false);
  g.SetScrollBars(rt::flexScrollBarBoth);
  CommitRow = g.Row();
  CommitCol = g.Col();
  g.SetRow(EditRow);
  g.SetCol(EditCol);
  const long back = g.BackColor();
  const int row = EditRow;

  auto restore = [&] {
    const std::string shown = g.Text();
    g.SetCellForeColor(shown == "0" || shown == "~~" ? rt::QBColor(0) : SavedColor);
    g.SetCellBackColor(back);
  };
  // What was typed and could not be stored: said once the grid is restored.
  std::string refusal;
  const std::string typed = txtValue.Text();
  auto refuse = [&](const std::string& what, const std::string& kept) {
    if (rt::Trim(typed).empty()) return;  // an emptied box is no entry
    refusal = "\"" + typed + "\" is " + what + ": " + kept;
  };
  // Stores a typed number into `variable`, marking the cell.
  auto storeNumber = [&](double& variable, const std::string& name) -> bool {
    const std::string& text = typed;
    if (!store) return false;
    if (text.empty() || !rt::IsNumeric(text)) {
      refuse("not a number", "the " + name + " of parameter #" + Whole(row) + " stays " +
                                 rt::NumText(variable));
      return false;
    }
    const double v = rt::Val(text);
    g.SetCellForeColor(std::fabs(v - variable) < 1e-10 ? SavedColor : rt::QBColor(kLightRed));
    g.SetCellBackColor(back);
    variable = v;
    g.SetText(GridNumber(v));
    return true;
  };

  switch (EditCol) {
    case 1:
      if (!storeNumber(fw.ParValue(row), "value")) {
        restore();
        break;
      }
      if (fw.MsgAnswer == static_cast<double>(rt::vbYes)) {
        OldStep = fw.ParStep(row);
        fw.ParStep(row) = DerivedStep(fw.StepProportion, fw.ParValue(row));
        g.SetCol(2);
        const long stepColor = g.CellForeColor();
        g.SetText(GridNumber(fw.ParStep(row)));
        g.SetCellForeColor(std::fabs(fw.ParStep(row) - OldStep) < 1e-10 ? stepColor
                                                                         : rt::QBColor(kLightRed));
        g.SetCellBackColor(back);
        g.SetCol(1);
      }
      break;
    case 2:
      if (!storeNumber(fw.ParStep(row), "step size")) restore();
      break;
    default: {
      std::string code = rt::UCase(rt::Trim(txtValue.Text()));
      txtValue.SetText(code);
      if (code == "~") code = "~~";
      if (!store || !IsFuseCode(code)) {
        if (store)
          refuse("not a fuse code (~~, or one or two letters A to Z)",
                 "the fuse code of parameter #" + Whole(row) + " stays " + fw.ParFuse(row));
        restore();
        break;
      }
      if (code != fw.ParFuse(row)) {
        fw.ParFuse(row) = code;
        g.SetText(code);
        g.SetCellForeColor(rt::QBColor(kLightRed));
      } else {
        g.SetCellForeColor(SavedColor);
      }
      g.SetCellBackColor(back);
      break;
    }
  }
  g.SetRow(CommitRow);
  g.SetCol(CommitCol);
  if (!refusal.empty()) {
    fw.MsgTitle = "Edit algorithm data";
    fw.MsgText = refusal;
    fw.MsgStyle = 48;
    app_.ShowMsg();
  }
}

long frmAlgo::Mark_Asked() {
  const long color = grdVS.CellForeColor();
  grdVS.SetCellForeColor(rt::QBColor(kGreen));
  grdVS.SetCellBackColor(rt::QBColor(kWhite));
  return color;
}

void frmAlgo::Unmark(long color) {
  grdVS.SetCellForeColor(color);
  grdVS.SetCellBackColor(grdVS.BackColor());
}

void frmAlgo::Edit_AllValues() {
  Commit_OpenEdit();
  Reset_ForEdit(app_);
  grdVS.SetTopRow(1);
  grdVS.SetLeftCol(1);
  app_.Form<frmEditVS>().Show();
}

void frmAlgo::mnuValue_Click() {
  Commit_OpenEdit();
  Reset_ForEdit(app_);
  app_.Form<frmEditVS>().Show();
}

void frmAlgo::Edit_AllSteps() { Input_AllSteps(); }

void frmAlgo::mnuStep_Click() {
  Commit_OpenEdit();
  grdVS.SetTopRow(1);
  grdVS.SetLeftCol(1);
  grdVS.SetCol(2);
  Input_AllSteps();
}

void frmAlgo::Input_AllSteps() {
  auto& fw = app_.fw;
  Begin_GridEdit();
  rt::Grid& g = grdVS;
  g.SetTopRow(1);
  for (int i = 1; i <= fw.NPar; ++i) {
    Walk_ToCell(i, 2);
    fw.MsgTitle = "Edit all step sizes";
    fw.MsgText = "Enter new step size for parameter #" + Whole(i);
    double step = 0;
    const WalkAnswer answer = Ask_WalkNumber(app_, fw.MsgTitle, fw.MsgText, fw.ParStep(i), step);
    if (answer == WalkAnswer::Cancelled) {
      Unmark(SavedColor);
      return;
    }
    if (answer == WalkAnswer::Unchanged) {
      Unmark(SavedColor);
      continue;
    }
    fw.ParStep(i) = step;
    g.SetText(GridNumber(step));
    Unmark(rt::QBColor(kLightRed));
  }
}

void frmAlgo::Edit_AllFuses() {
  auto& fw = app_.fw;
  Begin_GridEdit();
  rt::Grid& g = grdVS;
  g.SetTopRow(1);
  for (int i = 1; i <= fw.NPar; ++i) {
    Walk_ToCell(i, 3);
    fw.MsgTitle = "Edit all parameter fuse characters";
    fw.MsgText =
        "Enter new alphabetical fuse character(s) (e.g., A,B,AA,AB,...) or the null character "
        "[~~, unfused] for parameter #" +
        Whole(i);
    std::string code;
    for (;;) {
      const std::string answer = app_.ports.InputBoxAt(fw.MsgText, fw.MsgTitle, fw.ParFuse(i),
                                                       kWalkBoxLeft, kWalkBoxTop);
      if (answer.empty()) {
        Unmark(SavedColor);
        return;
      }
      code = rt::UCase(answer);
      if (IsFuseCode(code)) break;
    }
    if (code != fw.ParFuse(i)) {
      fw.ParFuse(i) = code;
      g.SetText(code);
      Unmark(rt::QBColor(kLightRed));
    } else {
      Unmark(rt::QBColor(code != "~~" ? kDarkBlue : 0));
    }
  }
}

void frmAlgo::mnuUnFuse_Click() {
  auto& fw = app_.fw;
  Commit_OpenEdit();
  rt::Grid& g = grdVS;
  for (int i = 1; i <= fw.NPar; ++i) {
    if (i >= 11) g.SetTopRow(g.TopRow() + 1);
    fw.ParFuse(i) = "~~";
    g.SetRow(i);
    g.SetCol(3);
    g.SetText("~~");
    g.SetCellForeColor(rt::QBColor(kLightRed));
    g.SetCellBackColor(g.BackColor());
  }
}

// Cancel ends the question only: the editor stays open.
void frmAlgo::mnuFraction_Click() {
  Commit_OpenEdit();
  Ask_StepProportion(app_);
}

}  // namespace ostrivel
