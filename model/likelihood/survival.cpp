// The interval survival function: expected survivors under random, correlated
// and mixed mortality, with the floor of the mixture and its penalty.
#include <cmath>

#include "model/layout.h"
#include "model/likelihood/likelihood.h"
#include "platform/runtime/errors.h"

namespace ostrivel {

namespace {

constexpr double kFloor = 1E-08;

// Arithmetic that fails where the run time failed: an overflow of a sum or a
// product is an error, not an infinity.
inline double Mul(double a, double b) { return rt::CheckFinite(a * b); }
inline double Add(double a, double b) { return rt::CheckFinite(a + b); }

// The two survival curves with their shared terms; t^b is formed once per age.
struct Curves {
  double aR, bR, aC, bC, c, f, N0;
  double kR = 0, kC = 0;  // c aR / (f + aR), c aC / (f + aC)
  bool haveKR = false, haveKC = false;

  // R(t) = exp(-aR t^bR) (1 - c aR / (f + aR) exp(-f t^bR)) / N0
  double R(double t) {
    if (!haveKR) {
      kR = rt::Div(Mul(c, aR), Add(f, aR));
      haveKR = true;
    }
    const double tb = rt::Pow(t, bR);
    const double left = rt::Exp(-Mul(aR, tb));
    const double inner = Add(1, -Mul(kR, rt::Exp(-Mul(f, tb))));
    return rt::Div(Mul(left, inner), N0);
  }
  // C(t) = c aC / (f + aC) exp(-(f + aC) t^bC) / N0
  double C(double t) {
    if (!haveKC) {
      kC = rt::Div(Mul(c, aC), Add(f, aC));
      haveKC = true;
    }
    const double tb = rt::Pow(t, bC);
    return rt::Div(Mul(kC, rt::Exp(-Mul(Add(f, aC), tb))), N0);
  }
};

}  // namespace

void Calc_IntervalSurvival(App& app, double aR, double bR, double aC, double bC, double t1,
                           double t2, double c, double f, double& w, double n, double& ER,
                           double& EC, double& E) {
  w = 0;
  ER = 0;
  EC = 0;
  E = 0;
  double rw = 0, rER = 0, rEC = 0, rE = 0, penalty = 0;
  try {
    double N0 = 1;
    if (c != 0 && f != 0)
      N0 = Add(1, rt::Div(Mul(Mul(c, f), Add(aC, -aR)), Mul(Add(f, aC), Add(f, aR))));
    Curves k{aR, bR, aC, bC, c, f, N0};

    if (aR > 0 && aC == 0) {
      // Random mortality only.
      const double r1 = k.R(t1), r2 = k.R(t2);
      if (!(r1 <= 0 || n == kMissing)) {
        rER = rt::Div(Mul(n, r2), r1);
        rE = rER;
      }
    } else if (aC > 0 && aR == 0) {
      // Correlated mortality only.
      const double c2 = k.C(t2), c1 = k.C(t1);
      if (!(c1 <= 0 || n == kMissing)) {
        rEC = rt::Div(Mul(n, c2), c1);
        rE = rEC;
        rw = 1;
      }
    } else {
      const double r1 = k.R(t1), r2 = k.R(t2), c2 = k.C(t2), c1 = k.C(t1);
      const double T1 = Add(r1, c1), T2 = Add(r2, c2);
      if (T1 > 0) rE = rt::Div(Mul(n, T2), T1);
      if (c1 > 0) rEC = rt::Div(Mul(n, c2), c1);
      if (r1 > 0) rER = rt::Div(Mul(n, r2), r1);
      rw = rt::Div(c1, T1);
    }

    // The floor of the mixture.
    if (rE < kFloor && n > 0 && !app.fw.InBootstrap) {
      penalty = -Mul(1E+20, rt::Log(kFloor - rE));
      rE = kFloor;
    }
    if (rE == 0 && n > 0 && app.fw.InBootstrap) penalty = 1E+20;
    const double total = Add(app.tal.Penalty, penalty);
    app.tal.Penalty = total;
  } catch (const rt::RuntimeError& e) {
    rt::RethrowProgrammingError(e);
    // The error exit.
    w = 0;
    ER = kMissing;
    EC = kMissing;
    E = kMissing;
    return;
  }
  w = rw;
  ER = rER;
  EC = rEC;
  E = rE;
}

void Calc_CountVariance(int16_t n, const rt::Array<double>& p, double& variance) {
  double mean = 0, second = 0;
  for (long i = 0; i <= n; ++i) {
    mean += i * p(i);
    second += static_cast<double>(i) * i * p(i);
  }
  variance = second - mean * mean;
}

}  // namespace ostrivel
