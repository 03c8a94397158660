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

// A term formed once under the curve parameters (with points): its value,
// or the arithmetic error it ended in, is kept and given again. The kept
// value is read inline; forming it is the rare path.
template <class Form>
[[gnu::noinline]] double Form_Kept(CurvePoints::Value* kept, Form&& form) {
  if (!kept) return form();
  if (kept->state == CurvePoints::kFailed) throw rt::OverflowError();
  try {
    kept->x = form();
  } catch (const rt::RuntimeError&) {
    kept->state = CurvePoints::kFailed;
    throw;
  }
  kept->state = CurvePoints::kFormed;
  return kept->x;
}
template <class Form>
inline double Shared(CurvePoints::Value* kept, Form&& form) {
  if (kept && kept->state == CurvePoints::kFormed) return kept->x;
  return Form_Kept(kept, form);
}

// The two survival curves with their shared terms; t^b is formed once per age.
struct Curves {
  double aR, bR, aC, bC, c, f;
  CurvePoints* points;  // values formed before under these parameters, or none
  double N0 = 1;
  CurvePoints::Value ownKR, ownKC;  // c aR / (f + aR), c aC / (f + aC) without points

  Curves(double aR_, double bR_, double aC_, double bC_, double c_, double f_, CurvePoints* p)
      : aR(aR_), bR(bR_), aC(aC_), bC(bC_), c(c_), f(f_), points(p) {
    N0 = Shared(points ? &points->N0 : nullptr, [this] { return FormN0(); });
  }

  double R(double t) {
    return Shared(points ? &points->At(t).R : nullptr, [this, t] { return FormR(t); });
  }
  double C(double t) {
    return Shared(points ? &points->At(t).C : nullptr, [this, t] { return FormC(t); });
  }

  double FormN0() const {
    if (c != 0 && f != 0)
      return Add(1, rt::Div(Mul(Mul(c, f), Add(aC, -aR)), Mul(Add(f, aC), Add(f, aR))));
    return 1;
  }
  // R(t) = exp(-aR t^bR) (1 - c aR / (f + aR) exp(-f t^bR)) / N0
  double FormR(double t) {
    const double kR = Shared(points ? &points->kR : &ownKR,
                             [this] { return rt::Div(Mul(c, aR), Add(f, aR)); });
    const double tb = rt::Pow(t, bR);
    const double left = rt::Exp(-Mul(aR, tb));
    const double inner = Add(1, -Mul(kR, rt::Exp(-Mul(f, tb))));
    return rt::Div(Mul(left, inner), N0);
  }
  // C(t) = c aC / (f + aC) exp(-(f + aC) t^bC) / N0
  double FormC(double t) {
    const double kC = Shared(points ? &points->kC : &ownKC,
                             [this] { return rt::Div(Mul(c, aC), Add(f, aC)); });
    const double tb = rt::Pow(t, bC);
    return rt::Div(Mul(kC, rt::Exp(-Mul(Add(f, aC), tb))), N0);
  }
};

}  // namespace

SurvivalOutcome Interval_Survival(double aR, double bR, double aC, double bC, double t1,
                                  double t2, double c, double f, double n, bool inBootstrap,
                                  CurvePoints* points) {
  SurvivalOutcome r;
  try {
    Curves k(aR, bR, aC, bC, c, f, points);

    if (aR > 0 && aC == 0) {
      // Random mortality only.
      const double r1 = k.R(t1), r2 = k.R(t2);
      if (!(r1 <= 0 || n == kMissing)) {
        r.ER = rt::Div(Mul(n, r2), r1);
        r.E = r.ER;
      }
    } else if (aC > 0 && aR == 0) {
      // Correlated mortality only.
      const double c2 = k.C(t2), c1 = k.C(t1);
      if (!(c1 <= 0 || n == kMissing)) {
        r.EC = rt::Div(Mul(n, c2), c1);
        r.E = r.EC;
        r.w = 1;
      }
    } else {
      const double r1 = k.R(t1), r2 = k.R(t2), c2 = k.C(t2), c1 = k.C(t1);
      const double T1 = Add(r1, c1), T2 = Add(r2, c2);
      if (T1 > 0) r.E = rt::Div(Mul(n, T2), T1);
      if (c1 > 0) r.EC = rt::Div(Mul(n, c2), c1);
      if (r1 > 0) r.ER = rt::Div(Mul(n, r2), r1);
      r.w = rt::Div(c1, T1);
    }

    // The floor of the mixture.
    if (r.E < kFloor && n > 0 && !inBootstrap) {
      r.penalty = -Mul(1E+20, rt::Log(kFloor - r.E));
      r.E = kFloor;
    }
    if (r.E == 0 && n > 0 && inBootstrap) r.penalty = 1E+20;
  } catch (const rt::RuntimeError& e) {
    rt::RethrowProgrammingError(e);
    return SurvivalOutcome{0, 0, 0, 0, t1 < 0 ? 0 : kSurvivalFailurePenalty, true};
  }
  return r;
}

void Calc_IntervalSurvival(LikelihoodState s, double aR, double bR, double aC, double bC, double t1,
                           double t2, double c, double f, double& w, double n, double& ER,
                           double& EC, double& E) {
  Apply_Survival(Interval_Survival(aR, bR, aC, bC, t1, t2, c, f, n, s.options.InBootstrap),
                 s.m.Penalty, w, ER, EC, E);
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
