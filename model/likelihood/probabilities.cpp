// Count outcome probabilities: binomial and beta-binomial probabilities of an
// observed count, one interval's probability under one kind of mortality, and
// the two-stage distribution of an interval spanning hatch.
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <optional>
#include <vector>

#include "framework/numeric.h"
#include "model/likelihood/likelihood.h"
#include "numerics/special.h"
#include "platform/runtime/errors.h"

namespace ostrivel {

namespace {

constexpr double kLow = 1e-6, kHigh = 0.999999;

// Whole distributions of up to this many trials are formed outcome by
// outcome (every count of a clutch or brood); larger ones by the ratio of
// neighbouring outcomes, in time linear in the count.
constexpr int kPerOutcomeUpTo = 100;

// A count plus one formed as an Integer: beyond 32767 the run time overflowed.
void CheckCountRange(int16_t N) {
  if (N >= INT16_MAX) throw rt::OverflowError();
}

// ln Gamma of a whole number: the same series, looked up for the counts that
// occur (the values are those LnGamma gives, so every probability keeps its
// last digit).
constexpr int kWholeTable = 4096;
const std::vector<double> kLnGammaWhole = [] {
  std::vector<double> t(kWholeTable + 1);
  for (int i = 1; i <= kWholeTable; ++i) t[static_cast<std::size_t>(i)] = LnGamma(i);
  return t;
}();
inline double LnGammaWhole(int n) {
  return n >= 1 && n <= kWholeTable ? kLnGammaWhole[static_cast<std::size_t>(n)] : LnGamma(n);
}

// SplitLnGamma remembered: it is a function of its argument alone, so the
// parts once formed are given again for the same bits (the beta-binomial
// terms repeat across the classes of intervals with the same correlation,
// counts or survival, and across the outcomes and cases of an interval
// spanning hatch). One slot per hash of the argument, the last parts kept;
// an empty slot's key is +0, which SplitLnGamma never takes.
class SplitMemo {
 public:
  LnGammaParts operator()(double x) {
    const auto bits = std::bit_cast<std::uint64_t>(x);
    Slot& s = slots_[(bits * 0x9E3779B97F4A7C15ull) >> (64 - kBits)];
    if (s.bits != bits) s = Slot{bits, SplitLnGamma(x)};
    return s.parts;
  }

 private:
  static constexpr int kBits = 14;
  struct Slot {
    std::uint64_t bits = 0;
    LnGammaParts parts{};
  };
  Slot slots_[std::size_t{1} << kBits];
};

LnGammaParts KeptSplit(double x) {
  static thread_local SplitMemo memo;
  return memo(x);
}

// exp(ln C(N, K)) from the whole-number ln Gamma table, for the trial
// counts clutches and broods have (N up to kSmallTrials): the binomial
// coefficient exactly as the logarithmic formula carries it.
constexpr int kSmallTrials = 30;
const std::vector<double> kChoose = [] {
  std::vector<double> t((kSmallTrials + 1) * (kSmallTrials + 1));
  for (int n = 0; n <= kSmallTrials; ++n)
    for (int k = 0; k <= n; ++k)
      t[static_cast<std::size_t>(n * (kSmallTrials + 1) + k)] =
          std::exp(LnGammaWhole(n + 1) - LnGammaWhole(k + 1) - LnGammaWhole(n - k + 1));
  return t;
}();

// ln C(N, K) = ln Gamma(N + 1) - ln Gamma(K + 1) - ln Gamma(N - K + 1), as
// the probabilities' logarithmic formulas add it (looked up up to
// kSmallTrials trials).
const std::vector<double> kLnChoose = [] {
  std::vector<double> t((kSmallTrials + 1) * (kSmallTrials + 1));
  for (int n = 0; n <= kSmallTrials; ++n)
    for (int k = 0; k <= n; ++k)
      t[static_cast<std::size_t>(n * (kSmallTrials + 1) + k)] =
          LnGammaWhole(n + 1) - LnGammaWhole(k + 1) - LnGammaWhole(n - k + 1);
  return t;
}();
inline double LnChoose(int n, int k) {
  if (n <= kSmallTrials) return kLnChoose[static_cast<std::size_t>(n * (kSmallTrials + 1) + k)];
  return LnGammaWhole(n + 1) - LnGammaWhole(k + 1) - LnGammaWhole(n - k + 1);
}

// The binomial probabilities of a success probability p (clamped in place).
// P(K of N) = exp(ln C(N, K) + K ln p + (N - K) ln(1 - p)); for up to
// kSmallTrials trials it is formed as exp(ln C(N, K)) p^K (1 - p)^(N - K)
// by multiplication, which agrees with the logarithmic form to a few units
// in the last place (no factor is below 1E-6, so nothing underflows) and
// needs no logarithm or exponential. A p that is not a number takes the
// logarithmic form, whose exponential raises the error.
struct Binomial {
  double p, q;
  explicit Binomial(double& p_) {
    if (p_ < kLow) p_ = kLow;
    if (p_ > kHigh) p_ = kHigh;
    p = p_;
    q = 1 - p_;
  }
  // P of K of N; 0 outside 0..N.
  double operator()(int16_t N, int16_t K) const {
    CheckCountRange(N);
    if (K < 0 || K > N) return 0;
    const int nk = N - K;
    if (N <= kSmallTrials && !std::isnan(p)) {
      double x = kChoose[static_cast<std::size_t>(N * (kSmallTrials + 1) + K)];
      for (int i = 0; i < K; ++i) x *= p;
      for (int i = 0; i < nk; ++i) x *= q;
      return x;
    }
    return rt::Exp(LnGammaWhole(N + 1) - LnGammaWhole(K + 1) - LnGammaWhole(nk + 1) +
                   K * std::log(p) + nk * std::log(q));
  }
};

// The beta-binomial probabilities of N trials with mean E and correlation
// Theta (both clamped in place):
//   ln P(K) = ln C(N, K) + G(a + b) - G(a) - G(b) + G(K + a) + G(N - K + b)
//             - G(N + a + b),
// G = ln Gamma, each split as t + ln f (SplitLnGamma), so that
//   P(K) = exp(ln C(N, K) + sum of the t) times the product and quotient of
//          the f
// needs no logarithm of its own; G(K + a) - G(a) and G(N - K + b) - G(b)
// vanish at K = 0 and K = N and are left out there. An a or b that is not a
// positive number (a correlation that is not a number) takes LnGamma term by
// term from the start, which raises its error.
struct BetaBinomial {
  static constexpr double kSplitBelow = 1E+15;  // SplitLnGamma's range
  int16_t N;
  double a, b;
  bool split;
  double lnAB = 0, lnA = 0, lnB = 0, lnNAB = 0;  // when not split
  // When split, the parts that do not depend on K, formed at the first K
  // that needs them and kept for the others.
  mutable LnGammaParts ab_{}, nab_{}, a_{}, b_{};
  mutable bool haveBase_ = false, haveA_ = false, haveB_ = false;
  BetaBinomial(int16_t n, double& E, double& Theta) : N(n) {
    if (Theta > kHigh) Theta = kHigh;
    if (Theta < kLow) Theta = kLow;
    // E / N, formed again only where a clamp changed E.
    double mean = rt::Div(E, N);
    if (mean > kHigh) {
      E = kHigh * N;
      mean = rt::Div(E, N);
    }
    if (mean < kLow) {
      E = kLow * N;
      mean = E / N;
    }
    a = mean * (1 - Theta) / Theta;
    if (a > 1E+07)
      a = 1E+07;
    else if (a < 0)
      a = 0;
    b = (N - E) * a / E;
    CheckCountRange(N);
    split = a > 0 && b > 0 && b < kSplitBelow;
    if (!split) {
      lnAB = LnGamma(a + b);
      lnA = LnGamma(a);
      lnB = LnGamma(b);
      lnNAB = LnGamma(N + a + b);
    }
  }
  double operator()(int16_t K) const {
    if (K < 0 || K > N) return 0;
    const int nk = N - K;
    if (!split)
      return rt::Exp(LnChoose(N, K) + lnAB - lnA - lnB + LnGamma(K + a) + LnGamma(nk + b) - lnNAB);
    if (!haveBase_) {
      ab_ = KeptSplit(a + b);
      nab_ = KeptSplit(N + a + b);
      haveBase_ = true;
    }
    double t = ab_.t - nab_.t, num = ab_.f, den = nab_.f;
    // G(k + x) - G(x) of the a terms (k = K) and of the b terms (k = N - K),
    // G(x) formed at the first k that needs it.
    auto shifted = [&](int k, double x, LnGammaParts& base, bool& have) {
      if (k == 0) return;
      if (!have) {
        base = KeptSplit(x);
        have = true;
      }
      const LnGammaParts kx = KeptSplit(k + x);
      t += kx.t - base.t;
      num *= kx.f;
      den *= base.f;
    };
    shifted(K, a, a_, haveA_);
    shifted(nk, b, b_, haveB_);
    // exp(x + ln(num / den)) = exp(x) num / den, the logarithm spared where
    // exp(x) can neither overflow nor lose digits to underflow.
    const double x = LnChoose(N, K) + t;
    if (x > -600 && x < 600) return std::exp(x) * (num / den);
    return rt::Exp(x + std::log(num / den));
  }
};

// ---------------------------------------------------------------- whole distributions
// A whole distribution 0..N in time linear in N: one entry, or the two ends,
// by the per-outcome formula, every other from its neighbour by the ratio
// P(k + 1) / P(k), which for the binomial is (N - k) / (k + 1) p / q and for
// the beta-binomial (N - k) / (k + 1) (k + a) / (N - k - 1 + b). The ratio
// crosses 1 at most once (the beta-binomial's sign of ratio - 1 is linear in
// k), so the distribution rises to a mode and falls, or falls to a trough and
// rises; each entry is formed from the side of its larger neighbours, and an
// entry that falls below kNegligible of the largest (or below 1E-300) is 0
// with every entry beyond it on that side: the mass left out is below
// N x 1E-17 of the whole, beneath anything a draw or a sum check can see.
// The entries agree with the per-outcome formula to within about 1E-9 of
// their value, as measured (the ln Gamma sums of that formula carry more
// rounding than the ratios for large N).
constexpr double kNegligible = 1E-17;

// Entries lo..hi that were written; outside them the caller's values stand.
struct Band {
  int lo = 0, hi = -1;
};

template <class At, class Ratio>
Band Fill_ByRatio(int N, const At& at, const Ratio& ratio, double* P) {
  if (N == 0) {
    P[0] = at(0);
    return {0, 0};
  }
  // P[from] is set: the entries beyond it, away from it, to `to`, until they
  // fall below `cut`.
  double cut = 1E-300;
  auto upFrom = [&](int from, int to) {
    int k = from + 1;
    for (; k <= to; ++k) {
      P[k] = P[k - 1] * ratio(k - 1);
      if (!(P[k] >= cut)) break;
    }
    for (; k <= to; ++k) P[k] = 0;
  };
  auto downFrom = [&](int from, int to) {
    int k = from - 1;
    for (; k >= to; --k) {
      P[k] = P[k + 1] / ratio(k);
      if (!(P[k] >= cut)) break;
    }
    for (; k >= to; --k) P[k] = 0;
  };
  auto cutBelow = [&](double largest) { cut = std::max(1E-300, largest * kNegligible); };
  // The first k of 0..N-1 where ratio(k) >= 1 is `rising` (it is not at 0).
  auto firstWhere = [&](bool rising) {
    int lo = 0, hi = N - 1;  // (ratio(lo) >= 1) != rising, (ratio(hi) >= 1) == rising
    while (hi - lo > 1) {
      const int mid = lo + (hi - lo) / 2;
      ((ratio(mid) >= 1) == rising ? hi : lo) = mid;
    }
    return hi;
  };
  const bool rises0 = ratio(0) >= 1, risesN = ratio(N - 1) >= 1;
  if (rises0 && !risesN) {  // up to a mode, then down
    const int mode = firstWhere(false);
    P[mode] = at(mode);
    cutBelow(P[mode]);
    downFrom(mode, 0);
    upFrom(mode, N);
  } else if (!rises0 && risesN) {  // down to a trough, then up
    const int trough = firstWhere(true);
    P[0] = at(0);
    P[N] = at(N);
    cutBelow(std::max(P[0], P[N]));
    upFrom(0, trough);
    downFrom(N, trough + 1);
  } else if (rises0) {
    P[N] = at(N);
    cutBelow(P[N]);
    downFrom(N, 0);
  } else {
    P[0] = at(0);
    cutBelow(P[0]);
    upFrom(0, N);
  }
  int lo = 0, hi = N;
  while (lo < hi && P[lo] == 0) ++lo;
  while (hi > lo && P[hi] == 0) --hi;
  return {lo, hi};
}

Band Binomial_Whole(const Binomial& d, int16_t N, double* P) {
  const double pq = d.p / d.q;
  return Fill_ByRatio(
      N, [&](int k) { return d(N, static_cast<int16_t>(k)); },
      [&](int k) { return static_cast<double>(N - k) / (k + 1) * pq; }, P);
}

Band BetaBinomial_Whole(const BetaBinomial& d, double* P) {
  const int16_t N = d.N;
  const double a = d.a, b = d.b;
  return Fill_ByRatio(
      N, [&](int k) { return d(static_cast<int16_t>(k)); },
      [&](int k) {
        return (N - k) * (k + a) / ((k + 1) * (N - k - 1 + b));
      },
      P);
}

// Calc_Probs_and_Theta's distribution for a large N: the egg stage's
// distribution over the number hatched, then for each number hatched j with
// a probability the juvenile stage's distribution over 0..j, added in the
// order of j as the per-outcome form adds them.
void Span_ByRatio(int16_t code, int16_t N, double& Theta1, double& Theta2, double E1, double E2,
                  double* v) {
  const auto size = static_cast<std::size_t>(N) + 1;
  std::vector<double> P1(size, 1.0), row(size, 0.0);
  const bool eggBinomial = Theta1 <= kLow || code == 1 || N == 1;
  const bool eggBeta = code == 2 && Theta1 > kLow && N > 1;
  Band eggs{0, N};
  double p1 = E1 / N, E1w = E1;
  if (eggBinomial) eggs = Binomial_Whole(Binomial(p1), N, P1.data());
  if (eggBeta) eggs = BetaBinomial_Whole(BetaBinomial(N, E1w, Theta1), P1.data());
  double p2 = E2 / E1;
  const Binomial juvB(p2);
  for (int j = eggs.lo; j <= eggs.hi; ++j) {
    const double P1j = P1[static_cast<std::size_t>(j)];
    if (P1j == 0) continue;
    const bool juvBinomial = Theta2 <= kLow || code == 1 || j == 1;
    const bool juvBeta = code == 2 && Theta2 > kLow && j >= 2;
    Band young{0, j};
    if (juvBinomial) young = Binomial_Whole(juvB, static_cast<int16_t>(j), row.data());
    if (juvBeta) {
      double E2w = j * (E2 / E1);
      young = BetaBinomial_Whole(BetaBinomial(static_cast<int16_t>(j), E2w, Theta2), row.data());
    }
    if (!juvBinomial && !juvBeta) std::fill(row.begin(), row.begin() + j + 1, 1.0);
    for (int k = young.lo; k <= young.hi; ++k) v[k] += row[static_cast<std::size_t>(k)] * P1j;
  }
}

// Calc_Probs_and_Theta's distribution outcome by outcome (N up to
// kPerOutcomeUpTo).
void Span_PerOutcome(int16_t code, int16_t N, double& Theta1, double& Theta2, double E1,
                     double E2, double* v) {
  // The terms each stage's probabilities share are formed once; the clamps
  // act on the working copies exactly as a call per outcome would.
  const bool eggBinomial = Theta1 <= kLow || code == 1 || N == 1;
  const bool eggBeta = code == 2 && Theta1 > kLow && N > 1;
  double p1 = E1 / N, E1w = E1;
  const Binomial eggB(p1);
  std::optional<BetaBinomial> eggBB;
  if (eggBeta) eggBB.emplace(N, E1w, Theta1);
  double p2 = E2 / E1;
  const Binomial juvB(p2);
  for (int16_t j = 0; j <= N; ++j) {
    double P1 = 1;
    if (eggBinomial) P1 = eggB(N, j);
    if (eggBeta) P1 = (*eggBB)(j);
    const bool juvBinomial = Theta2 <= kLow || code == 1 || j == 1;
    const bool juvBeta = code == 2 && Theta2 > kLow && j >= 2;
    std::optional<BetaBinomial> juvBB;
    if (juvBeta) {
      double E2w = j * (E2 / E1);
      juvBB.emplace(j, E2w, Theta2);
    }
    for (int16_t k = 0; k <= j; ++k) {
      double P2 = 1;
      if (juvBinomial) P2 = juvB(j, k);
      if (juvBeta) P2 = (*juvBB)(k);
      v[k] += P2 * P1;
    }
  }
}

}  // namespace

void Calc_Binomial_Prob(int16_t N, int16_t K, double& p, double& P) { P = Binomial(p)(N, K); }

void Calc_BetaBinomial_Prob(int16_t N, int16_t K, double& E, double& P, double& Theta) {
  P = BetaBinomial(N, E, Theta)(K);
}

void Count_Distribution(int16_t code, double Theta, int16_t N, double E, double* P) {
  if (N < 1)
    throw rt::InvalidCallError(
        "Invalid procedure call or argument: an interval that starts with no individuals");
  if (Theta == 1) Theta = kHigh;
  const bool binomial = N == 1 || code == 1 || Theta <= kLow;
  if (N <= kPerOutcomeUpTo) {
    for (int16_t k = 0; k <= N; ++k) {
      double theta = Theta, e = E, p = E / N;
      if (binomial)
        Calc_Binomial_Prob(N, k, p, P[k]);
      else
        Calc_BetaBinomial_Prob(N, k, e, P[k], theta);
    }
  } else {
    std::fill(P, P + N + 1, 0.0);
    double p = E / N, e = E, theta = Theta;
    if (binomial) {
      CheckCountRange(N);
      Binomial_Whole(Binomial(p), N, P);
    } else {
      BetaBinomial_Whole(BetaBinomial(N, e, theta), P);
    }
  }
  for (int k = 0; k <= N; ++k) rt::CheckFinite(P[k]);
}

void Calc_Random_Probs(int16_t code, double& Theta, int16_t N, int16_t K, double& E,
                       double& variance, double& P) {
  if (N < 1)
    throw rt::InvalidCallError(
        "Invalid procedure call or argument: an interval that starts with no individuals");
  if (Theta == 1) Theta = kHigh;
  double p = E / N;
  variance = rt::CheckFinite(N * p * (1 - p) * ((N - 1) * Theta + 1));
  if (N == 1 || code == 1 || Theta <= kLow) Calc_Binomial_Prob(N, K, p, P);
  if (code == 2 && Theta > kLow && N >= 2) Calc_BetaBinomial_Prob(N, K, E, P, Theta);
}

void Show_PoorAccuracy(LikelihoodState s) {
  Show_ModelMessage(s, "Calculation problem",
                    "Unacceptably poor numerical accuracy in probability calculation in "
                    "procedure 'Calc_Probs_and_Theta'",
                    16);
}

bool Calc_Probs_and_Theta(LikelihoodState s, int16_t code, int16_t N, double& Theta1, double& Theta2,
                          double& variance, double E1, double E2, rt::Array<double>& vec) {
  if (N < 1 || !(E1 > 0))
    throw rt::InvalidCallError(
        "Invalid procedure call or argument: an interval spanning hatch needs individuals at "
        "its start and a positive expected number hatched");
  vec.ReDim(0, N);
  double* v = vec.data();
  if (N > kPerOutcomeUpTo) {
    Span_ByRatio(code, N, Theta1, Theta2, E1, E2, v);
  } else {
    Span_PerOutcome(code, N, Theta1, Theta2, E1, E2, v);
  }
  double S = 0;
  for (long i = 0; i <= N; ++i) S += v[i];
  const bool poor = S < 0.999999 || S > 1.000001;
  if (poor) Show_PoorAccuracy(s);
  double second = 0, mean = 0;
  for (long i = 0; i <= N; ++i) {
    second += static_cast<double>(i) * i * v[i];
    mean += i * v[i];
  }
  variance = second - mean * mean;
  return poor;
}

// The distribution's entry K is the sum over j = K .. N of P2(K | j) P1(j),
// added in the order of j as the whole distribution adds it (its terms for
// j < K are outcomes of no K survivors from fewer than K).
double Span_Probability(int16_t code, int16_t N, int16_t K, double Theta1, double Theta2,
                        double E1, double E2) {
  if (N < 1 || !(E1 > 0))
    throw rt::InvalidCallError(
        "Invalid procedure call or argument: an interval spanning hatch needs individuals at "
        "its start and a positive expected number hatched");
  if (K < 0 || K > N) return 0;
  const bool eggBinomial = Theta1 <= kLow || code == 1 || N == 1;
  const bool eggBeta = code == 2 && Theta1 > kLow && N > 1;
  double p1 = E1 / N, E1w = E1;
  const Binomial eggB(p1);
  std::optional<BetaBinomial> eggBB;
  if (eggBeta) eggBB.emplace(N, E1w, Theta1);
  double p2 = E2 / E1;
  const Binomial juvB(p2);
  double v = 0;
  for (int16_t j = K; j <= N; ++j) {
    double P1 = 1;
    if (eggBinomial) P1 = eggB(N, j);
    if (eggBeta) P1 = (*eggBB)(j);
    const bool juvBinomial = Theta2 <= kLow || code == 1 || j == 1;
    const bool juvBeta = code == 2 && Theta2 > kLow && j >= 2;
    double P2 = 1;
    if (juvBinomial) P2 = juvB(j, K);
    if (juvBeta) {
      double E2w = j * (E2 / E1);
      P2 = BetaBinomial(j, E2w, Theta2)(K);
    }
    v += P2 * P1;
  }
  return v;
}

}  // namespace ostrivel
