/*
 * Owns the three plot windows and the helpers they share. Each window gets a reference to this
 * Plotting, through which its buttons reach the drawing methods and the module variables in xy,
 * dist, bivar and fw. Draw_Gridmarks puts ten ticks on a box's left and bottom edges; LimitText
 * and SignedLimitText turn limits into text rounded to six decimals; Exclusive makes ticking one
 * check box untick a given set of others.
 */
#include "plots/plotting.h"

#include "platform/runtime/convert.h"
#include "platform/runtime/format.h"
#include "plots/frmBivarPlot.h"
#include "plots/frmDistPlot.h"
#include "plots/frmXYPlot.h"

namespace ostrivel::plots {

// The windows keep a reference to *this, and because they are owned through unique_ptr they go
// when this object goes.
Plotting::Plotting(rt::FormHost& host_, modOstrivel& fw_)
    : host(host_), fw(fw_),
      distForm_(std::make_unique<frmDistPlot>(host_, *this)),
      xyForm_(std::make_unique<frmXYPlot>(host_, *this)),
      bivarForm_(std::make_unique<frmBivarPlot>(host_, *this)) {}

Plotting::~Plotting() {
  // The windows go without running their unload handlers.
  for (rt::Form* f : {static_cast<rt::Form*>(distForm_.get()),
                      static_cast<rt::Form*>(xyForm_.get()),
                      static_cast<rt::Form*>(bivarForm_.get())})
    if (f->IsLoaded()) host.OnUnload(*f);
}

// Ten ticks 100 units long: down the left edge from T in steps of YT, and left along the bottom
// from R in steps of XT. For the distribution window's values the left ticks fall at 480, 1104, up
// to 480 + 9 × 624 = 6096.
void Draw_Gridmarks(rt::Surface& g, double L, double T, double YT, double R, double B,
                    double XT) {
  for (int i = 0; i <= 9; ++i) {
    g.PSet(L, T + i * YT);
    g.LineTo(L + 100, T + i * YT);
    g.PSet(R - i * XT, B);
    g.LineTo(R - i * XT, B - 100);
  }
}

namespace {
// Six-decimal rounding: 0.1234567 becomes 123456.7 + 0.5 = 123457.2, whose integer part 123457
// divided by 1000000 gives 0.123457.
double Rounded(double v) { return rt::Int(v * 1000000 + 0.5) / 1000000; }
}  // namespace

std::string LimitText(double v) {
  const double r = Rounded(v);
  // Any zero result, whatever its sign, is written from 0.0.
  return rt::NumText(r == 0 ? 0.0 : r);
}

std::string SignedLimitText(double v) {
  const double r = Rounded(v);
  // A negative value gets "-" before the text of its size; zero and positive values get a space
  // instead, so signed and unsigned values line up.
  if (r < 0) return "-" + rt::NumText(-r);
  return " " + rt::NumText(r == 0 ? 0.0 : r);
}

// Sets box's Click, so a later Exclusive call on the same box replaces the earlier rule; only a
// click that leaves the box ticked unticks the others.
void Exclusive(rt::Control& box, std::initializer_list<rt::Control*> others) {
  std::vector<rt::Control*> list(others);
  box.Click = [&box, list] {
    if (box.Value() != 1) return;
    for (rt::Control* o : list) o->SetValue(0);
  };
}

}  // namespace ostrivel::plots
