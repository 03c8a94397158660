#include "evaluation/frmCovData.h"

#include "evaluation/cov_report.h"
#include "evaluation/frmCovDisplay.h"
#include "framework/controls.h"
#include "framework/frmMain.h"

namespace ostrivel {

frmCovData::frmCovData(App& app)
    : rt::Form(app.host, "frmCovData", Kind::MdiChild, "Covariance calculations", 100, 500,
               15000, 9600),
      cmdStop(*this, "cmdStop", rt::CtlKind::CommandButton,
              design::Button(kCovStopCaption, 0, 0, 14880, 420)),
      rtbCovData(*this, "rtbCovData", rt::CtlKind::RichText,
                 [] {
                   rt::ControlProps p = design::Box(0, 420, 14880, 8780);
                   p.fontName = "Courier New";
                   p.fontSize = 9.6;
                   p.multiLine = true;
                   return p;
                 }()),
      app_(app) {
  cmdStop.Click = [this] { cmdStop_Click(); };
}

void frmCovData::Form_Load() {
  Move(100, 500, 15000);
  Fit_Controls();
}

// The stop button spans the window; the pane lies below it, 120 twips
// narrower than the window and as high as the window less the button less
// 400 (a height that would not be positive is not applied).
void frmCovData::Fit_Controls() {
  if (!IsLoaded()) return;
  cmdStop.SetWidth(Width());
  rtbCovData.Move(0, cmdStop.Height(), Width() - 120);
  const long h = Height() - cmdStop.Height() - 400;
  if (h > 0) rtbCovData.SetHeight(h);
}

void frmCovData::cmdStop_Click() {
  if (cmdStop.Caption() == kCovStopCaption) {
    app_.fw.InterruptCovariance = true;
    cmdStop.SetEnabled(false);
  } else {
    app_.Form<frmCovDisplay>().ZOrder(0);
  }
}

void frmCovData::Form_Unload(int& Cancel) {
  (void)Cancel;
  // The text a save would write lives in this pane.
  if (app_.IsLoaded<frmCovDisplay>()) app_.Form<frmCovDisplay>().cmdFile.SetEnabled(false);
  cmdStop.SetCaption(kCovStopCaption);
}

void Append_CovPane(App& app, const std::string& text) {
  rt::Control& pane = app.Form<frmCovData>().rtbCovData;
  pane.SetText(pane.Text() + text);
}

void Invert_Hessian(App& app) {
  Invert_Hessian(
      app.fw, [&app](const std::string& text) { Append_CovPane(app, text); },
      [&app] { app.ports.DoEvents(); });
}

void Collate_CovOutput(App& app) {
  auto& fw = app.fw;
  auto& data = app.Form<frmCovData>();
  auto& panels = app.Form<frmMain>().stbMain5;
  data.cmdStop.SetCaption(kCovSaveHint);
  data.cmdStop.SetEnabled(true);  // a request pressed after the last point left it disabled
  panels.SetPanel(1, "Please be patient while covariance output is collated...");
  fw.NumFormat = kCovReportFormat;
  fw.ReportText = CovReport_Text(fw, [&app] { app.ports.DoEvents(); });
  data.rtbCovData.SetText(fw.ReportText);
  panels.SetPanel(1, "");
  auto& display = app.Form<frmCovDisplay>();
  display.cmdScreen.SetEnabled(true);
  display.ZOrder(0);
}

}  // namespace ostrivel
