#pragma once
// The data-and-prediction window: one page of the plot table, drawn column
// against row scale or column against column, as many plots as wanted over
// each other in successive colours; paging buttons for the model's series.
#include "platform/runtime/picture.h"
#include "platform/runtime/ui.h"

namespace ostrivel::plots {

class Plotting;

class frmXYPlot : public rt::Form {
 public:
  frmXYPlot(rt::FormHost& host, Plotting& plots);

  rt::PictureBox Graph;
  rt::LineControl Xaxis, Yaxis;
  rt::Control FraPanel2, llblX, listXVar, lblY, listYVar;
  rt::Control fraMaxMin, lblXMin, txtXmin, lblXMax, txtXmax, lblYMin, txtYmin, lblYMax, txtYmax;
  rt::Control fraPanel1, txtScaling;
  rt::Control fraPlots, Check_Line_LtoR, Check_Line_RtoL, Check_Line, Check_Scatter, Check_Drop,
      Check_10X10, Check_8X8;
  rt::Control cmdPlot, cmdClear, cmdNext_Page, cmdCancel;
  rt::Control lblGraphPage, lblXStart, lblXEnd, lblGraphMax, lblXMaxMin, lblYMaxMin, lblCorr,
      lblXZero, lblYZero;

  void Draw_Gridmarks();
  void cmdClear_Click();
  void Show_XVarInfo();
  void Show_YVarInfo();
  // "&Plot it!" and the double-clicks on the two lists.
  void cmdPlot_Click();

 protected:
  void Form_Load() override;
  void Form_Unload(int& Cancel) override;

 private:
  // Row mode: the X boxes show the first and last row with their X values.
  void RowModeBoxes();
  Plotting& plots_;
};

}  // namespace ostrivel::plots
