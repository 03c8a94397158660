#pragma once
// The ranking window: competing models of the same data, one evaluation of
// one set of algorithm data each, collected in the model table and shown in
// its grid; from there ranked by AICc or QAICc with Akaike weights, averaged
// across from their covariance files, and saved as a multi-model statistics
// file. The table itself (multimodel/model_table.h) knows no window; this
// window renders it and runs the dialogues.
#include <string>

#include "framework/app.h"
#include "multimodel/model_table.h"
#include "multimodel/rank_core.h"
#include "platform/runtime/grid.h"
#include "platform/runtime/ui.h"

namespace ostrivel {

class frmRank : public rt::Form {
 public:
  explicit frmRank(App& app);

  rt::Control cmdLoadAlg, cmdEditAlg, cmdSaveAlg, cmdBayesian, cmdAICc, cmdQAICc, cmdRank,
      cmdAverage, cmdSaveRank, cmdFinish;
  rt::Control txtCHat, txtAverage, lblAverage, lblRankModels, lblAction, lblCovariance, lblCovar,
      lblNotes, lblDelete;
  rt::Grid grdRank;

  // True while txtAverage holds the result of an averaging of the ranked table.
  bool AveragedOn = false;
  // The objective (with the prior penalty while priors are on) of the model
  // being added.
  double RankObjective = 0;

  const ModelTable& Table() const { return table_; }

  void cmdAICc_Click();
  // The answers every addition of this window takes instead of asking (a
  // field left empty is asked); set before the window is shown, they serve
  // its first model too.
  void SetAddOptions(const RankAddOptions& o) { addOptions_ = o; }
  void cmdLoadAlg_Click();
  void cmdEditAlg_Click();
  void cmdSaveAlg_Click();
  void cmdBayesian_Click();
  void cmdQAICc_Click();
  void cmdRank_Click();
  void cmdAverage_Click();
  void cmdSaveRank_Click() { Save_Ranks(); }
  void cmdFinish_Click() { Unload(); }
  // The grid's double-click: the cell under the mouse is edited.
  void Edit_RankCell();

  // Public operations.
  // The ranking window's own writer of algorithm data files.
  void Save_Alg();
  // Asks for a file name and writes the multi-model statistics file. Cancel
  // writes nothing; a file that cannot be written is reported. True when the
  // file was written.
  bool Save_Ranks();
  // Writes the multi-model statistics file to path (no dialog); false, the
  // user told where and why, when it cannot be written.
  bool Save_RanksTo(const std::string& path);
  // The existence test of a covariance file: when the file cannot be opened,
  // name becomes "No covariance file found" (mode 1) or "No such file
  // exists" (mode 2).
  void CheckCovFileName(std::string& name, int mode);

  // Back from the algorithm editor or the priors windows opened here.
  void Return_FromEditing();

 protected:
  void Form_Load() override;
  void Form_Unload(int& Cancel) override;

 private:
  // Shows the table: headers of the criterion in force, the corner, the
  // rows of the working order and their colours.
  void Fill_Grid();
  void Fill_Row(int r);
  // Every command that changes the table ends here: an unranked table's
  // commands, no averaging shown.
  void Unranked_Commands();
  void Clear_Averaging();
  void Show_CHat();

  App& app_;
  ModelTable table_;
  RankAddOptions addOptions_;
  std::string averagingText_;
};

}  // namespace ostrivel
