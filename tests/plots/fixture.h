#pragma once
// The plotting subsystem on the headless host: what the windows drew is the
// picture boxes' recording; a modal window runs the action a test gives.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

#include "framework/modOstrivel.h"
#include "platform/runtime/palette.h"
#include "platform/runtime/picture.h"
#include "plots/frmBivarPlot.h"
#include "plots/frmDistPlot.h"
#include "plots/frmXYPlot.h"
#include "plots/plotting.h"

namespace ostrivel::plots::testing {

using K = rt::Primitive::Kind;

class PlotFixture : public ::testing::Test {
 protected:
  PlotFixture() {
    host.onModal = [this](rt::Form& f) {
      ++modalShown;
      if (whileOpen) whileOpen(f);
      if (f.IsLoaded()) f.Unload();
    };
  }

  // Primitives of one kind (in one colour, when given) drawn after `from`.
  static std::vector<rt::Primitive> Drawn(const rt::PictureBox& g, K kind, long color = -1,
                                          std::size_t from = 0) {
    std::vector<rt::Primitive> out;
    const auto& d = g.Drawn();
    for (std::size_t i = from; i < d.size(); ++i)
      if (d[i].kind == kind && (color < 0 || d[i].color == color)) out.push_back(d[i]);
    return out;
  }

  rt::HeadlessHost host;
  modOstrivel fw;
  Plotting plots{host, fw};
  std::function<void(rt::Form&)> whileOpen;
  int modalShown = 0;
};

// Lines whose ends are (x1, y1)-(x2, y2), to within a twip.
inline bool Between(const rt::Primitive& p, double x1, double y1, double x2, double y2) {
  auto near = [](double a, double b) { return std::abs(a - b) < 1e-6; };
  return near(p.x1, x1) && near(p.y1, y1) && near(p.x2, x2) && near(p.y2, y2);
}

}  // namespace ostrivel::plots::testing
