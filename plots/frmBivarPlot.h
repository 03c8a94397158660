#pragma once
// The bivariate density window: a map of coloured cells, one per grid point
// of two parameters, with its legend of density classes.
#include "platform/runtime/picture.h"
#include "platform/runtime/ui.h"

namespace ostrivel::plots {

class Plotting;

class frmBivarPlot : public rt::Form {
 public:
  frmBivarPlot(rt::FormHost& host, Plotting& plots);

  rt::PictureBox Graph;
  rt::LineControl Line1, Xaxis;
  rt::Control Legend;
  rt::PictureBox LegendBox;
  rt::Control lblHighDensity, lblLowDensity, lblLegend;
  rt::Control lblCorr, lblVar, lblXYMax, lblXYMin, lblPeak, lblLineInfo;
  rt::Control cmdDone;

  void Draw_Gridmarks();
  void cmdClear_Click();

 protected:
  void Form_Load() override;
  void Form_Unload(int& Cancel) override;

 private:
  Plotting& plots_;
};

}  // namespace ostrivel::plots
