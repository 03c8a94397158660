// The numbers the results summary works out before it writes anything (K,
// AICc, the effective sample sizes) and the summary text itself.
#include <cmath>

#include "framework/numeric.h"
#include "model/layout.h"
#include "model/summary/summary.h"
#include "platform/runtime/convert.h"
#include "platform/runtime/format.h"
#include "platform/runtime/ports.h"

namespace ostrivel {

// Counts the 1-based steps 1 To NPar that are non-zero, because a step of 0 fixes that parameter.
// For example, steps {0.1, 0, 0.5} give K = 2.
int16_t Count_FreeParameters(const rt::Array<double>& ParStep, int16_t NPar) {
  int16_t k = 0;
  for (long i = 1; i <= NPar; ++i)
    if (ParStep(i) != 0) ++k;
  return k;
}

// Worked example: objective 100 with K = 3 and n = 20 gives d = 16 and 100 + 120/16 = 107.5. When
// n = K + 1, d is 0 and the result is nullopt.
std::optional<double> Calc_AICc(double objective, long K, long n) {
  // In double: 2 K n leaves the 32-bit range for large data sets.
  const double d = static_cast<double>(n) - static_cast<double>(K) - 1;
  if (d < 1) return std::nullopt;
  return objective + 2.0 * static_cast<double>(K) * static_cast<double>(n) / d;
}

bool Visit_Evaluated(const modTALIV& m, long b, long v, long y) {
  // A visit before the second has no previous count to condition on. The prediction is checked
  // before the previous slot is read.
  if (v < 2 || m.BestVisitPred(b, v, y) == kMissing) return false;
  const int16_t before = m.ObsCount(b, v - 1, y);
  // A previous count of at least 1 rules out both a missing count (-999) and zero animals at risk.
  return before >= 1 && m.ObsCount(b, v, y) != kMissing;
}

void Calc_FreeParameters(modTALIV& m, const rt::Array<double>& ParStep, int16_t NPar) {
  m.NFreePar = Count_FreeParameters(ParStep, NPar);
  // OrigDeviance keeps the best objective as it was when the summary started.
  m.OrigDeviance = m.BestObjective;
}

void Calc_SummaryAICc(modTALIV& m, long NObs) {
  const auto a = Calc_AICc(m.BestObjective, m.NFreePar, NObs);
  m.AICcDefined = a.has_value();
  // AICcValue is 0 when the AICc is undefined. The text goes by AICcDefined and does not print
  // that 0.
  m.AICcValue = a.value_or(0);
}

namespace {

// The correlated overdispersion at the age of an interval's first visit, as
// the likelihood charges it: from an unknown age (-999) held at 1 at most
// (Attenuated), never the formula run on -999.
double ChargedTheta(double theta0, double atten, double age, double origin) {
  if (age == kMissing) return Attenuated(theta0, atten, age, origin);
  // Decays exponentially from the origin. For example, theta0 0.4, atten 0.1, age 5 and origin 0
  // give 0.4·e^-0.5 ≈ 0.243.
  return theta0 * std::exp(-atten * (age - origin));
}

}  // namespace

// For each evaluated interval, the unit U = 1 + θ(n − 1) goes into ListingRow, and w·n/U + (1 −
// w)·n is added to the sample. For example, n = 5, θ = 0.25 and w = 0.6 give U = 2 and 1.5 + 2 =
// 3.5. Intervals of any other stage pair add nothing and keep a missing ListingRow.
void Calc_EffectiveSampleSizes(modTALIV& m) {
  m.ListingRow = m.BestVisitPred;  // the same slots
  m.ListingRow.Fill(kMissing);
  m.EffSampleSizeEggs = 0;
  m.EffSampleSizeJuveniles = 0;
  const double layingAge = m.LayingAge;
  for (long y = m.FirstYear; y <= m.LastYear; ++y)
    for (long b = 1; b <= m.NBroodsInYear(y); ++b) {
      const long nv = m.BestVisitPred.VisitHi(b, y);
      for (long v = 2; v <= nv; ++v) {
        if (!Visit_Evaluated(m, b, v, y)) continue;
        const int16_t s0 = m.Stage(b, v - 1, y), s1 = m.Stage(b, v, y);
        const double n = m.ObsCount(b, v - 1, y);
        const double a = m.VisitAge(b, v - 1, y);
        // Stage -1 is an egg visit and stage 1 a juvenile visit. Egg intervals measure age from
        // the laying age.
        if (s0 == -1 && (s1 == -1 || s1 == 1)) {
          const double theta = ChargedTheta(m.BestThetaNC2, m.BestThetaAttenN, a, layingAge);
          const double U = 1 + theta * (n - 1);
          double w;
          if (s1 == -1) {
            m.ListingRow(b, v, y) = U;
            w = m.BestVisitCorrWeight(b, v, y);
          } else {
            // Spanning hatch: the unit of the juvenile stage at age 0; the
            // sample counts the interval as eggs.
            m.ListingRow(b, v, y) = 1 + m.BestThetaBC2 * (n - 1);
            w = m.BestBroodCorrWeight(b, y);
          }
          m.EffSampleSizeEggs += w * n / U + (1 - w) * n;
        } else if (s0 == 1 && s1 == 1) {
          // Juvenile ages are measured from hatch, so the origin is 0.
          const double theta = ChargedTheta(m.BestThetaBC2, m.BestThetaAttenB, a, 0);
          const double U = 1 + theta * (n - 1);
          m.ListingRow(b, v, y) = U;
          const double w = m.BestVisitCorrWeight2(b, v, y);
          m.EffSampleSizeJuveniles += w * n / U + (1 - w) * n;
        }
      }
    }
}

namespace {

constexpr const char* kAICcReference =
    " (Hurvich and Tsai 1989, Biometrika 76: 297-307)";

// A label already as long as n is returned whole, not cut.
std::string Pad(const std::string& label, std::size_t n) {
  return label.size() >= n ? label : label + std::string(n - label.size(), ' ');
}
// Both formats right-justify in 8 characters. N0 drops the decimals and N2 keeps two.
std::string N0(double x) { return RJust(rt::Format(x, "#####0"), 8); }
std::string N2(double x) { return RJust(rt::Format(x, "#####0.00"), 8); }

// Builds the text line by line: each << appends a line and its CR LF, and Empty appends a bare CR
// LF.
class Lines {
 public:
  Lines& operator<<(const std::string& line) {
    text_ += line;
    text_ += rt::vbCrLf;
    return *this;
  }
  void Empty() { text_ += rt::vbCrLf; }
  std::string& Text() { return text_; }

 private:
  std::string text_;
};

// Indexed as [k][code − 1], where code 1 means binomial and code 2 means beta-binomial. Any other
// code prints no line for that k.
const char* const kDistLines[4][2] = {
    {"The likelihood function for egg      random mortality     is based on the binomial      (BI) distribution",
     "The likelihood function for egg      random mortality     is based on the beta-binomial (BB) distribution"},
    {"The likelihood function for juvenile random mortality     is based on the binomial      (BI) distribution",
     "The likelihood function for juvenile random mortality     is based on the beta-binomial (BB) distribution"},
    {"The likelihood function for egg      correlated mortality is based on the binomial      (BI) distribution",
     "The likelihood function for egg      correlated mortality is based on the beta-binomial (BB) distribution"},
    {"The likelihood function for juvenile correlated mortality is based on the binomial      (BI) distribution",
     "The likelihood function for juvenile correlated mortality is based on the beta-binomial (BB) distribution"},
};

// The interdependency rules; true marks an empty line after the rule.
const std::pair<const char*, bool> kRules[] = {
    {"eggs (clutches)    uses the binomial distribution for correlated mortality (i.e., Parameter # 3 = 1) then Parameter # 5 and 6 MUST = 0", false},
    {"juveniles (broods) uses the binomial distribution for correlated mortality (i.e., Parameter # 4 = 1) then Parameter # 7 and 8 MUST = 0", true},
    {"If Parameter #  5 = 0            then Parameter #                     6       MUST = 0", false},
    {"If Parameter #  7 = 0            then Parameter #                     8       MUST = 0", false},
    {"If Parameter # 11 = 0            then Parameter #s  5, 6, 12     and 19       MUST = 0; Parameter # 20 MUST = 1", false},
    {"If Parameter # 11 = 1 and 12 = 0 then Parameter #s                   15       MUST = 0; Parameter # 16 MUST = 1", false},
    {"If Parameter # 13 = 0            then Parameter #s  7, 8, 14, 21 and 27 to 30 MUST = 0; Parameter # 22 MUST = 1", false},
    {"If Parameter # 13 = 1 and 14 = 0 then Parameter #s            17 and 23 to 26 MUST = 0; Parameter # 18 MUST = 1", true},
    {"If Parameter # 13 = 0            then Parameter #s  >30 pertaining to brood covariates (random mortality)     MUST = 0", false},
    {"If Parameter # 13 = 1 and 14 = 0 then Parameter #s  >30 pertaining to brood covariates (correlated mortality) MUST = 0", true},
    {"If the observed frequency of eggs      is 0 then Parameter #s 5, 6, 11, 12, 15 and 19            MUST = 0", false},
    {"                                                 Parameter #s 16 and 20                          MUST = 1", true},
    {"If the observed frequency of juveniles is 0 then Parameter #s 7, 8, 13, 14, 17, 21 and 23 to 30  MUST = 0", false},
    {"                                                 Parameter #s 18 and 22                          MUST = 1", true},
    {"If clutch age is unknown then Parameter #  12                          MUST = 0; Parameter #s 16 and 20 MUST = 1", false},
    {"If brood  age is unknown then Parameter #s 14, 23, 25, 26, 29 and 30   MUST = 0; Parameter #s 18 and 22 MUST = 1", false},
    {"If brood  age is unknown then brood covariates on Beta_BR and Beta_BC  MUST = 0", true},
};

}  // namespace

// Reads only the model values, the file names and the descriptions passed in, apart from resetting
// and summing TotalObservations. Most count lines are a label padded to 88 characters followed by
// an 8-character number.
std::string Results_Summary_Text(modTALIV& m, const SummaryFiles& files, int16_t NPar,
                                 const rt::Array<std::string>& ParDescription) {
  Lines t;
  t << "Note: This model estimates the rates of random and correlated mortality of clutches "
       "(eggs) and broods (juveniles).";
  t << "      The only source of statistical error in this model is random sampling error.";
  if (m.CensorEggs) {
    t.Empty();
    t << "      For this analysis all data records for eggs were ignored (hatch day records "
         "not ignored)";
  }
  if (m.CensorJuveniles) {
    t.Empty();
    t << "      For this analysis all data records for juveniles were ignored (hatch day "
         "records not ignored)";
  }
  if (!files.PriorsFileName.empty()) {
    t.Empty();
    t << "Important note: This analysis used Bayesian prior information";
  }
  t.Empty();
  t << "This analysis has accepted data for the years " + std::to_string(m.FirstYear) + " to " +
           std::to_string(m.LastYear) + " (not necessarily all years represented)";
  t.Empty();
  t << Pad("The total number of records is:", 88) + N0(m.NRecords);
  t.Empty();
  t << Pad("The observed frequency of eggs in the data is:", 88) + N0(m.TotalEggs);
  if (!m.ClutchAgesAvailable) {
    t.Empty();
    t << "Since at least one clutch lacked age data, clutch mortality rates were calculated as "
         "a function of time, not age.";
  }
  if (!m.BroodAgesAvailable) {
    t.Empty();
    t << "Since at least one brood lacked age data, brood mortality rates were calculated as a "
         "function of time, not age.";
    t.Empty();
    t << "Analyses that use age as a covariate, and related analyses and output, were "
         "unavailable";
  }
  t.Empty();
  t << Pad("The observed frequency of juveniles in the data is:", 88) + N0(m.TotalJuveniles);
  t.Empty();
  t << "(If the observed frequency of eggs      is zero (0), then all parameters related to egg "
       "mortality must be fixed at their null values)";
  t.Empty();
  // The totals are summed in double, so the sum cannot overflow the integer type.
  t << Pad("The observed frequency of eggs or juveniles is:", 88) +
           N0(static_cast<double>(m.TotalEggs) + m.TotalJuveniles);
  t.Empty();
  t << "(If the observed frequency of juveniles is zero (0), then all parameters related to "
       "juvenile mortality must be fixed at their null values)";
  t.Empty();
  t << "Note: All individuals alive on hatch day are considered eggs if evaluating a prediction "
       "and juveniles if making a prediction";
  t.Empty();
  const char* kEvaluated = " (i.e., predictions evaluated)";
  t << Pad("The evaluated frequency of eggs              is:", 88) + N0(m.EvalEggs) + kEvaluated;
  t.Empty();
  t << "(If the number of egg      predictions is zero (0), then all parameters related to egg "
       "mortality must be fixed at their null values)";
  t.Empty();
  t << Pad("The evaluated frequency of juveniles         is:", 88) + N0(m.EvalJuveniles) +
           kEvaluated;
  t.Empty();
  t << "(If the number of juvenile predictions is zero (0), then all parameters related to "
       "juvenile mortality must be fixed at their null values)";
  t.Empty();
  t << Pad("The evaluated frequency of eggs or juveniles is:", 88) +
           N0(static_cast<double>(m.EvalEggs) + m.EvalJuveniles) + kEvaluated;
  t.Empty();
  t << Pad("The number of clutch   random and/or correlated forward predictions evaluated is:",
           88) +
           N0(m.NClutchPredictions);
  t << Pad("The number of brood    random and/or correlated forward predictions evaluated is:",
           88) +
           N0(m.NBroodPredictions);
  t.Empty();
  t << Pad("The 'Effective Independent Sample Size' for      egg predictions evaluated is:", 88) +
           N2(m.EffSampleSizeEggs);
  t << Pad("The 'Effective Independent Sample Size' for juvenile predictions evaluated is:", 88) +
           N2(m.EffSampleSizeJuveniles);
  t.Empty();
  // TotalObservations ends as the sum of NBroodsInYear over all years, and the same sum is printed
  // further down.
  m.TotalObservations = 0;
  for (long y = m.FirstYear; y <= m.LastYear; ++y) {
    t << "The number of clutch or brood observations for year " + std::to_string(y) +
             " is:    " + N0(m.NBroodsInYear(y)) + "; non-exclusively " +
             N0(m.NClutchesInYear(y)) + " as clutches; " + N0(m.NBroodStageInYear(y)) +
             " as broods.";
    m.TotalObservations += m.NBroodsInYear(y);
  }
  t.Empty();
  t << Pad("The maximum number of individual clutches or broods observed in any year is: ", 77) +
           N0(m.MaxBroodsSeen);
  t << Pad("The maximum number of visits to a clutch or brood in any year is:", 77) +
           N0(m.MaxVisitsSeen);
  t.Empty();
  t.Empty();
  t << Pad("The total number of clutch or brood observations is:", 61) + N0(m.TotalObservations);
  t << Pad("The total number of unique mothers is:", 61) + N0(m.NUniqueCodes);
  t.Empty();
  t << Pad("The number of brood covariate series read is:", 61) + N0(m.NCov);
  t.Empty();
  t << "The brood size data file name is:";
  t << "     " + files.DataFileName;
  // Only the last three characters are compared, ignoring case. "data.XLS" names a sheet, while
  // "data.xlsx" ends in "lsx" and does not.
  if (rt::LCase(rt::Right(files.DataFileName, 3)) == "xls")
    t << "The brood size worksheet chosen from the above EXCEL file is: " + m.SheetName;
  t << "The algorithm data file name is:";
  t << "     " + files.AlgFileName;
  if (!files.PriorsFileName.empty())
    t << Pad("The Bayesian prior information file name is:", 53) + files.PriorsFileName;
  const int16_t codes[4] = {m.DistEggRandom, m.DistJuvRandom, m.DistEggCorr, m.DistJuvCorr};
  // An even k (the egg line) starts a group, so the random pair and the correlated pair are each
  // set off by one empty line. When the egg code is invalid, that pair gets no gap.
  for (int k = 0; k < 4; ++k) {
    if (codes[k] != 1 && codes[k] != 2) continue;
    if (k % 2 == 0) t.Empty();
    t << kDistLines[k][codes[k] - 1];
  }
  t.Empty();
  t << "The specified age of a clutch of eggs laid (age @ laying, expressed as a negative number "
       "of days prior to the hatch day) is " +
           std::to_string(m.LayingAge) + " days";
  t << "The specified brood age at which random or correlated mortality could begin to be "
       "confused with fledging (age @ fledge) is  " +
           std::to_string(m.FledgeAge) + " days";
  t << "Survival to this date assumes survival to fledge; it is the target date used to "
       "calculate brood-survival-to-fledging probabilities";
  t << "WARNING: any data records containing brood ages younger than the age @ laying, or equal "
       "or older than the age @ fledge, have been ignored!";
  t.Empty();
  t << Pad("The likelihood function minimum (-2ln[L]) is:", 52) +
           rt::Format(m.BestObjective, "0.0000000E+00");
  t << Pad("The number of free parameters is:", 52) + std::to_string(m.NFreePar);
  t << Pad("The Akaike Information Criterion (AICc) is:", 52) +
           (m.AICcDefined ? rt::Format(m.AICcValue, "0.0000000E+00")
                          : std::string("Undefined (too few degrees of freedom)")) +
           kAICcReference;
  t.Empty();
  t << "Note the following very important parameter and data interdependencies:";
  t.Empty();
  t << "If the likelihood function for...";
  t.Empty();
  for (const auto& [rule, gap] : kRules) {
    t << rule;
    if (gap) t.Empty();
  }
  t << "Note that not necessarily all " + std::to_string(NPar) +
           " parameters are active for this analysis. (DNE = DO NOT ESTIMATE)";
  t.Empty();
  for (long i = 1; i <= NPar; ++i) {
    // Parameters past the end of BestParams print as 0. ParDescription must still hold entries 1
    // To NPar.
    const double value = i <= m.BestParams.UBound() ? m.BestParams(i) : 0;
    t << "Parameter # " + rt::Format(static_cast<double>(i), "000") + " estimate: " +
             RJust(rt::Format(value, "####0.0000000  "), 16) + ParDescription(i);
  }
  t.Empty();
  // Moves the built text out of the local Lines object, so the returned string takes it over
  // instead of copying it.
  return std::move(t.Text());
}

}  // namespace ostrivel
