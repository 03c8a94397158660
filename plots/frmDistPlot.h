#pragma once
// The distribution plot window: one curve of a one-parameter evaluation at a
// time, chosen from its list, over what is drawn already.
#include "platform/runtime/picture.h"
#include "platform/runtime/ui.h"

namespace ostrivel::plots {

class Plotting;

class frmDistPlot : public rt::Form {
 public:
  frmDistPlot(rt::FormHost& host, Plotting& plots);

  rt::PictureBox Graph;
  rt::LineControl Xaxis, Yaxis;
  rt::Control lblXStart, lblXEnd, lblGraphMax, lblVar, lblVerticalLine, lblConfidenceInterval;
  rt::Control lblPlotInfo, lblPlotInfoValues;
  rt::Control lblToPlot, listVar;
  rt::Control cmdPlot, cmdClear, cmdDone;
  rt::Control fraInner, Check_Line, Check_Scatter, Check_Drop;

  void Draw_Gridmarks();
  void cmdClear_Click();

 protected:
  void Form_Load() override;
  void Form_Unload(int& Cancel) override;

 private:
  Plotting& plots_;
};

}  // namespace ostrivel::plots
