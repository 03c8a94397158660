#pragma once
// The algorithm data editor: the parameter grid (value, step and fuse code of
// every parameter), the minimiser options and the minimisation log buttons.
// Every accepted entry goes straight into the shared parameter set.
#include "framework/app.h"
#include "platform/runtime/grid.h"
#include "platform/runtime/ui.h"

namespace ostrivel {

class frmAlgo : public rt::Form {
 public:
  explicit frmAlgo(App& app);

  rt::Control lblAction;
  rt::Grid grdVS;
  rt::Control txtValue;  // the in-cell editor, above the grid
  rt::Control lblStep0, lblLinks;
  rt::Control fraEditBox;
  rt::Control lblAbsRel, txtAbsRel;
  rt::Control lblMaxIterations, lblMaxFunctions, txtMaxFunctions;
  rt::Control lblTerminalFreq, txtTerminalFreq;
  rt::Control lblReduction, txtReduction;
  rt::Control fraLog, lblFilename, txtFileName, cmdOpenLog, cmdCloseLog, lblFileFreq, txtFileFreq;
  rt::Control cmdUpdate, cmdFinish;
  // Menus.
  rt::Control mnuApplication, mnuExit;
  rt::Control mnuEdit, mnuValue, mnuStep, mnuFraction, mnuUnFuse, mnuSep1, mnuFinish;
  rt::Control mnuWindow, mnuCascade, mnuTileHorizontal, mnuTileVertical, mnuArrangeIcons;

  // Handlers.
  void cmdUpdate_Click();
  void cmdFinish_Click();
  void mnuFinish_Click();
  void mnuExit_Click();
  void mnuCascade_Click();
  void mnuTileHorizontal_Click();
  void mnuTileVertical_Click();
  void mnuArrangeIcons_Click();
  void Toggle_TolType();
  void Store_MaxFunctions();
  void Store_Reduction();
  void Store_TerminalFreq();
  void Store_FileFreq();
  void cmdOpenLog_Click();
  void cmdCloseLog_Click();

  // Grid edits.
  void Edit_GridCell();
  void Show_CellEditor();
  void Commit_CellEdit();
  void CellEditor_KeyPress(int& key);
  void Follow_CellEditor();
  void Edit_AllValues();
  void mnuValue_Click();
  void Edit_AllSteps();
  void mnuStep_Click();
  void Input_AllSteps();
  void Edit_AllFuses();
  void mnuUnFuse_Click();
  void mnuFraction_Click();

  // The window's edit state.
  int EditRow = 0, EditCol = 0;      // the cell under edit
  int CommitRow = 0, CommitCol = 0;  // the grid's current cell when an edit is committed
  long SavedColor = 0;               // the marked cell's text colour before the mark
  double OldStep = 0;                // the step before a value edit
  std::string ZeroFormat = "0";      // the pattern of zero values
  // True while the cell editor is open over a cell.
  bool CellEditorOpen() const { return cellEditorOpen_; }

 protected:
  void Form_Load() override;
  void Form_Unload(int& Cancel) override;

 private:
  void Fill_Grid();
  void Fill_Sections();
  void Show_Tolerance();
  void Lay_OutGrid();
  void Commit_OpenEdit();
  // Closes the cell editor, storing the entry (or, with store false, not).
  void Close_CellEdit(bool store);
  void Begin_GridEdit();
  void Walk_ToCell(int i, int col);
  // Marks the current cell while a column walk asks about it; returns its colour.
  long Mark_Asked();
  void Unmark(long color);

  App& app_;
  bool cellEditorOpen_ = false;
};

}  // namespace ostrivel
