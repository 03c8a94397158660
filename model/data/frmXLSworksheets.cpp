#include "model/data/frmXLSworksheets.h"

#include "framework/controls.h"
#include "model/modTALIV.h"

namespace ostrivel {

using namespace design;

frmXLSworksheets::frmXLSworksheets(App& app)
    : rt::Form(app.host, "frmXLSworksheets", Kind::TopLevel, "Read data from EXCEL worksheet",
               5000, 3000, 4680, 3510),
      lblSelect(*this, "lblSelect", rt::CtlKind::Label,
                [] {
                  auto p = Text("Select worksheet to use:", 240, 180, 4080, 255);
                  p.toolTip =
                      "Choose which of perhaps several worksheets of data to use for this "
                      "analysis";
                  return p;
                }()),
      lstWorksheets(*this, "lstWorksheets", rt::CtlKind::ListBox, Box(240, 480, 4080, 1830)),
      cmdOK(*this, "cmdOK", rt::CtlKind::CommandButton, Button("&OK", 600, 2520, 1320, 420)),
      cmdCancel(*this, "cmdCancel", rt::CtlKind::CommandButton,
                Button("&Cancel", 2640, 2520, 1320, 420)),
      app_(app) {
  cmdOK.Click = [this] { cmdOK_Click(); };
  cmdCancel.Click = [this] { cmdCancel_Click(); };
}

void frmXLSworksheets::Form_Load() {
  answered_ = false;
  Move(5000, 3000);
}

void frmXLSworksheets::cmdOK_Click() {
  if (lstWorksheets.ListIndex() == -1) {
    app_.fw.MsgTitle = "No worksheet selected";
    app_.fw.MsgText = "You must select at least a worksheet or else click on 'Cancel'";
    app_.fw.MsgStyle = 64;
    app_.ShowMsg();
    return;
  }
  app_.tal.SelectedSheet = static_cast<int16_t>(lstWorksheets.ListIndex());
  answered_ = true;
  Unload();
}

void frmXLSworksheets::cmdCancel_Click() {
  lstWorksheets.SetListIndex(-1);
  lstWorksheets.Clear();
  app_.tal.SelectedSheet = -1;
  answered_ = true;
  Unload();
}

void frmXLSworksheets::Form_Unload(int& Cancel) {
  (void)Cancel;
  // Closed by its frame: no choice was made.
  if (!answered_) app_.tal.SelectedSheet = -1;
  answered_ = false;
}

}  // namespace ostrivel
