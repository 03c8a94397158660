/*
 * Builds the Bayesian posterior window: a save button above a Courier New rich-text pane that
 * holds the posterior table. Fit_TableWindow lays both controls out on load and on each resize.
 * Closing the window goes back to the main menu or to the multimodel ranking, whichever flag is
 * on, switches that flag off and clears status panel 1.
 */
#include "evaluation/frmBayesian.h"

#include "evaluation/eval_tables.h"
#include "evaluation/frmMaxLike.h"
#include "framework/controls.h"
#include "framework/frmMain.h"
#include "framework/frmMenu.h"

namespace ostrivel {

frmBayesian::frmBayesian(App& app)
    : rt::Form(app.host, "frmBayesian", Kind::MdiChild, "Bayesian statistics", 0, 0, 13500, 7200),
      cmdSaveBayesian(
          *this, "cmdSaveBayesian", rt::CtlKind::CommandButton,
          design::Button("&Save Bayesian posterior distribution data as...", 0, 0, 13500, 375,
                         "Saves the (possibly edited) output appearing in the textbox below")),
      rtbBayesian(*this, "rtbBayesian", rt::CtlKind::RichText,
                  [] {
                    rt::ControlProps p = design::Box(0, 375, 13380, 6425);
                    p.fontName = "Courier New";
                    p.fontSize = 9.6;
                    p.multiLine = true;
                    return p;
                  }()),
      app_(app) {
  cmdSaveBayesian.Click = [this] { cmdSaveBayesian_Click(); };
}

void frmBayesian::Form_Load() { Fit_TableWindow(*this, cmdSaveBayesian, rtbBayesian, true); }

void frmBayesian::Fit_Controls() { Fit_TableWindow(*this, cmdSaveBayesian, rtbBayesian, false); }

void frmBayesian::Form_Unload(int& Cancel) {
  (void)Cancel;
  auto& fw = app_.fw;
  // Each flag is switched off before its screen is shown, so a later close does not show it again.
  // When both flags are on, both screens come back.
  if (fw.BayesFromMenuOn == "on") {
    fw.BayesFromMenuOn = "off";
    app_.Form<frmMenu>().Show();
  }
  if (fw.BayesFromRankOn == "on") {
    fw.BayesFromRankOn = "off";
    app_.services.multimodel->ReturnToRank();
  }
  app_.Form<frmMain>().stbMain5.SetPanel(1, "");
  app_.ports.DoEvents();
}

void frmBayesian::cmdSaveBayesian_Click() {
  // The save uses the ".pos" extension and names the data "Bayesian posterior data" in any failure
  // message.
  Save_TableText(app_, rtbBayesian,
                 {"Save Bayesian posterior values in...",
                  "Bayesian posterior files (*.pos)|*.pos", ".pos", "Bayesian posterior data",
                  "Save Bayesian posterior data"});
}

}  // namespace ostrivel
