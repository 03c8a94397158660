// The bivariate density plot: cells coloured by how far their density lies
// below the peak, the legend of classes, the weighted correlation of the two
// parameters over the map, and reference lines where 0 and 1 lie.
#include <cmath>

#include "platform/runtime/convert.h"
#include "platform/runtime/format.h"
#include "platform/runtime/palette.h"
#include "plots/frmBivarPlot.h"
#include "plots/plotting.h"

namespace ostrivel::plots {

namespace {

const char* const kCrLf = "\r\n";

std::string E(double v) { return rt::Format(v, "0.000E+00"); }

}  // namespace

void Plotting::Clear_BivarPlot() {
  BivarPlot().Load();
  BivarPlot().cmdClear_Click();
}

void Plotting::Draw_BivarLegend() {
  rt::PictureBox& box = BivarPlot().LegendBox;
  const double h = box.ScaleHeight() / 7, w = box.ScaleWidth();
  for (int k = 1; k <= 7; ++k)
    box.FilledBox(0, (k - 1) * h, w, k * h,
                  rt::QBColor(static_cast<int>(bivar.BivarColours[8 - k])));
}

void Plotting::Plot_Bivariate(const rt::Array<double>& x, const rt::Array<double>& y,
                              const rt::Array2<double>& z, double zmax, int16_t firstPar,
                              int16_t secondPar, int16_t nx, int16_t ny, double xpeak,
                              double ypeak) {
  modBivarPlot& b = bivar;
  b.BivarLeft = 720;
  b.BivarTop = 480;
  b.BivarXTick = 792;
  b.BivarRight = 8640;
  b.BivarBottom = 6720;
  b.BivarYTick = 624;
  b.BivarText = "\r\n\n";
  Clear_BivarPlot();
  const double colours[8] = {0, 5, 1, 3, 2, 14, 6, 12};
  for (int i = 0; i < 8; ++i) b.BivarColours[i] = colours[i];

  const std::string xTitle = "Values for parameter #" + rt::Str(firstPar);
  const std::string yTitle = "Values for parameter #" + rt::Str(secondPar);
  // A grid needs two points a side to have a cell size, and the values for them.
  if (nx < 2 || ny < 2 || !x.Contains(1) || !x.Contains(nx) || !y.Contains(1) ||
      !y.Contains(ny) || z.Empty() || z.UBound(1) < nx - 1 || z.UBound(2) < ny - 1)
    return;

  const double hx = (x(2) - x(1)) / 2, xlo = x(1) - hx, xhi = x(nx) + hx;
  const double hy = (y(2) - y(1)) / 2, ylo = y(1) - hy, yhi = y(ny) + hy;
  // The box widened by half a cell on each side.
  b.BivarLeft = rt::CInt(720 - (8640 - 720) * 0.5 / (nx - 1));
  b.BivarRight = rt::CInt(8640 + (8640 - b.BivarLeft) * 0.5 / (nx - 1));
  b.BivarTop = rt::CInt(480 - (6720 - 480) * 0.5 / (ny - 1));
  b.BivarBottom = rt::CInt(6720 + (6720 - b.BivarTop) * 0.5 / (ny - 1));
  if (xhi - xlo == 0 || yhi - ylo == 0) return;
  const double left = b.BivarLeft, right = b.BivarRight, top = b.BivarTop,
               bottom = b.BivarBottom;
  const double sx = (right - left) / (xhi - xlo), sy = (bottom - top) / (yhi - ylo);
  const double yb = top + (yhi - ylo) * sy;
  auto mapX = [&](double v) { return left + (v - xlo) * sx; };
  auto mapY = [&](double v) { return yb + (ylo - v) * sy; };

  Draw_BivarLegend();

  frmBivarPlot& f = BivarPlot();
  rt::PictureBox& g = f.Graph;
  const double hw = (right - left) * 0.5 / nx;
  const double hh = rt::RoundHalfEven((bottom - top) * 0.5 / ny);
  double Sz = 0, Szx = 0, Szxx = 0, Szy = 0, Szyy = 0, Szxy = 0;
  for (int i = 2; i <= nx - 1; ++i) {
    for (int j = 2; j <= ny - 1; ++j) {
      if (zmax == 0) return;
      const double zij = z(i, j), r = zij / zmax;
      long colour = -1;
      for (double d : {3.0, 2.5, 2.0, 1.5, 1.0, 0.5, 0.0}) {
        if (r < std::exp(-d * d / 2)) {
          const int c = static_cast<int>(b.BivarColours[static_cast<int>(6 - 2 * d)]);
          colour = rt::QBColor(c == 0 ? 15 : c);
          break;
        }
      }
      if (colour < 0) colour = rt::QBColor(r == 1 ? static_cast<int>(b.BivarColours[7]) : 0);
      const double px = mapX(x(i)), py = mapY(y(j));
      g.FilledBox(px - hw, py - hh, px + hw, py + hh, colour);
      Sz += zij;
      Szx += zij * x(i);
      Szxx += zij * x(i) * x(i);
      Szy += zij * y(j);
      Szyy += zij * y(j) * y(j);
      Szxy += zij * x(i) * y(j);
    }
  }

  const std::string note = "NOTE: Dashed line(s) locate 0 and/or 1";
  g.SetDrawStyle(rt::vbDot);
  if (ylo < 0 && 0 < yhi) {
    g.Line(left, mapY(0), right, mapY(0), rt::QBColor(0));
    f.lblLineInfo.SetCaption(note);
  }
  if (xlo < 0 && 0 < xhi) {
    const double at = left - xlo / (xhi - xlo) * (right - left);
    g.Line(at, top, at, bottom, rt::QBColor(0));
    f.lblLineInfo.SetCaption(note);
  }
  if (ylo < 1 && 1 < yhi) {
    const double at = bottom + (ylo - 1) / (yhi - ylo) * (bottom - top);
    g.Line(left, at, right, at);
    f.lblLineInfo.SetCaption(note);
  }
  const double b1 = rt::RoundHalfEven((1 - xlo) / (xhi - xlo) * (right - left));
  if (b1 > 0 && xlo < 1 && 1 < xhi) {
    g.Line(left + b1, top, left + b1, bottom);
    f.lblLineInfo.SetCaption(note);
  }
  g.SetDrawStyle(rt::vbSolid);

  f.lblVar.SetCaption("X - Axis: " + xTitle + kCrLf + "Y - Axis: " + yTitle);
  f.lblXYMax.SetCaption("X-Max = " + E(x(nx)) + kCrLf + "Y-Max = " + E(y(ny)));
  f.lblXYMin.SetCaption("X-Min = " + E(x(1)) + kCrLf + "Y-Min = " + E(y(1)));
  f.lblPeak.SetCaption("X-Peak = " + E(xpeak) + kCrLf + "Y-Peak = " + E(ypeak));
  const std::string& T = b.BivarText;
  f.lblLegend.SetCaption("   0.0  " + T + "< 0.5" + T + "< 1.0" + T + "< 1.5" + T + "< 2.0" + T +
                         "< 2.5" + T + "< 3.0");

  // The weighted correlation, only when there is weight and each variance is positive.
  if (Sz != 0) {
    const double Vx = Szxx - Szx * Szx / Sz, Vy = Szyy - Szy * Szy / Sz;
    if (Vx > 0 && Vy > 0) {
      const double r = (Szxy - Szx * Szy / Sz) / std::sqrt(Vy * Vx);
      f.lblCorr.SetCaption("       r = " + rt::Format(r, "#0.0##"));
    }
  }
  f.Show(true);
}

}  // namespace ostrivel::plots
