// The model table without its window: criteria, ranking and weights, cell
// edits, averaging and the multi-model statistics file's lines.
#include "multimodel/model_table.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "platform/runtime/errors.h"

namespace ostrivel {
namespace {

NewModel Model(double nll, int16_t k, int32_t n, std::string alg = "m.alg",
               std::string cov = "m.cov") {
  NewModel m;
  m.nll = nll;
  m.k = k;
  m.n = n;
  m.algFile = std::move(alg);
  m.covFile = std::move(cov);
  m.covPath = m.covFile;
  m.priorsFile = kNoPriorsLoaded;
  return m;
}

// A model whose AICc is exactly `aicc` (K = 0, so the correction is 0).
NewModel WithAICc(double aicc, std::string alg = "m.alg") { return Model(aicc / 2, 0, 100, std::move(alg)); }

std::vector<int> Numbers(const ModelTable& t) {
  std::vector<int> v;
  for (int p = 1; p <= t.NModels(); ++p) v.push_back(t.At(p).number);
  return v;
}

TEST(RowLabelTest, PositionAndNumberTakeTheirBlanks) {
  EXPECT_EQ(RowLabel(3, 3), "   3)    3");
  EXPECT_EQ(RowLabel(9, 9), "   9)    9");
  EXPECT_EQ(RowLabel(10, 10), " 10)  10");
  EXPECT_EQ(RowLabel(12, 12), " 12)  12");
  EXPECT_EQ(RowLabel(2, 11), "   2)  11");
  EXPECT_EQ(RowLabel(1, 3), "   1)    3");
}

TEST(NamesTest, CovarianceNameReplacesTheRealSuffix) {
  struct Case {
    const char* alg;
    const char* cov;
  } cases[] = {
      {"m1.alg", "m1.cov"},
      {"/data/run/m1.alg", "/data/run/m1.cov"},
      {"broods_nocov.alg", "broods_nocov.cov"},
      {"model", "model.cov"},              // no suffix: nothing is cut off
      {"a.b.algorithm", "a.b.cov"},        // a longer suffix goes whole
      {"dir.x/model", "dir.x/model.cov"},  // a dot in the folder is no suffix
      {"C:\\fits\\m2.alg", "C:\\fits\\m2.cov"},
  };
  for (const auto& c : cases) EXPECT_EQ(CovNameFor(c.alg), c.cov) << c.alg;
  EXPECT_EQ(NameWithoutFolder("/a/b/m1.alg"), "m1.alg");
  EXPECT_EQ(NameWithoutFolder("C:\\x\\m1.alg"), "m1.alg");
  EXPECT_EQ(NameWithoutFolder("12151030.alg"), "12151030.alg");  // the whole name, not ""
}

TEST(CriteriaTest, AICcAndQAICcOfTheHandWorkedModel) {
  // -ln[L] 100, K 3, n 50: 200 + 2 x 3 x 50 / 46 = 206.5217...
  EXPECT_NEAR(*AICc(100, 3, 50), 206.52173913043478, 1e-12);
  EXPECT_NEAR(*QAICc(100, 3, 50, 2), 106.52173913043478, 1e-12);
  // n - K - 1 of 0 or below has no criterion.
  EXPECT_FALSE(AICc(100, 49, 50).has_value());
  EXPECT_FALSE(AICc(100, 60, 50).has_value());
  EXPECT_FALSE(QAICc(100, 49, 50, 1.5).has_value());
  EXPECT_TRUE(AICc(100, 48, 50).has_value());
  // Large counts stay exact in double: 2 K n overflows 16-bit integers.
  EXPECT_DOUBLE_EQ(*AICc(0, 300, 100000), 2.0 * 300 * 100000 / (100000 - 301));
}

TEST(CriteriaTest, EachModelKeepsItsOwnSampleSize) {
  ModelTable t;
  t.Add(Model(100, 3, 50));
  t.Add(Model(100, 3, 80));
  EXPECT_NEAR(*t.CriterionAt(1), 200 + 300.0 / 46, 1e-12);
  EXPECT_NEAR(*t.CriterionAt(2), 200 + 480.0 / 76, 1e-12);
  EXPECT_TRUE(t.SampleSizesDiffer());
  t.SetCHat(2);
  EXPECT_NEAR(*t.CriterionAt(1), 100 + 300.0 / 46, 1e-12);
  EXPECT_NEAR(*t.CriterionAt(2), 100 + 480.0 / 76, 1e-12);
  t.SetCHat(1);
  EXPECT_NEAR(*t.CriterionAt(2), 200 + 480.0 / 76, 1e-12);
  ModelTable same;
  same.Add(Model(100, 3, 50));
  same.Add(Model(90, 5, 50));
  same.Add(Model(90, 60, 40));  // no criterion: its n does not count
  EXPECT_FALSE(same.SampleSizesDiffer());
}

TEST(CriteriaTest, CHatBelowOneIsRefused) {
  ModelTable t;
  EXPECT_THROW(t.SetCHat(0.5), rt::PreconditionError);
  EXPECT_THROW(t.SetCHat(std::nan("")), rt::PreconditionError);
  EXPECT_EQ(t.CHat(), 1);
}

struct RankCase {
  const char* name;
  std::vector<double> aicc;      // in load order (NaN: undefined)
  std::vector<int> ranked;       // model numbers in ranked order
  std::vector<double> weights;   // in ranked order (NaN: undefined)
};

TEST(RankTest, HandWorkedSets) {
  const double u = std::nan("");
  const double w2 = 1 / (1 + std::exp(-5.25));
  const double e1 = std::exp(-1.0), e2 = std::exp(-2.0);
  const RankCase cases[] = {
      {"two models", {210.5, 200.0}, {2, 1}, {w2, 1 - w2}},
      {"three models", {204, 200, 202}, {2, 3, 1}, {1 / (1 + e1 + e2), e1 / (1 + e1 + e2), e2 / (1 + e1 + e2)}},
      {"a tie keeps the working order", {300, 300}, {1, 2}, {0.5, 0.5}},
      {"criteria of 0 and below are ranked too", {-10, 5, 0}, {1, 3, 2}, {1 / (1 + std::exp(-5.0) + std::exp(-7.5)), std::exp(-5.0) / (1 + std::exp(-5.0) + std::exp(-7.5)), std::exp(-7.5) / (1 + std::exp(-5.0) + std::exp(-7.5))}},
      {"an undefined criterion goes last without a weight", {u, 210.5, 200}, {3, 2, 1}, {w2, 1 - w2, u}},
  };
  for (const auto& c : cases) {
    ModelTable t;
    for (double a : c.aicc) t.Add(std::isnan(a) ? Model(10, 60, 50) : WithAICc(a));
    t.Rank();
    EXPECT_TRUE(t.Ranked()) << c.name;
    EXPECT_EQ(Numbers(t), c.ranked) << c.name;
    double sum = 0;
    for (int p = 1; p <= t.NModels(); ++p) {
      const auto& w = t.At(p).weight;
      if (std::isnan(c.weights[static_cast<std::size_t>(p - 1)])) {
        EXPECT_FALSE(w.has_value()) << c.name;
        EXPECT_FALSE(t.At(p).diff.has_value()) << c.name;
        continue;
      }
      ASSERT_TRUE(w.has_value()) << c.name << " rank " << p;
      EXPECT_NEAR(*w, c.weights[static_cast<std::size_t>(p - 1)], 1e-15) << c.name << " rank " << p;
      EXPECT_NEAR(*t.At(p).diff, *t.CriterionAt(p) - *t.CriterionAt(1), 1e-12);
      sum += *w;
    }
    EXPECT_NEAR(sum, 1, 1e-15) << c.name;
    EXPECT_EQ(*t.At(1).diff, 0) << c.name;
  }
}

TEST(RankTest, RankingTwiceGivesTheSameTable) {
  ModelTable t;
  for (double a : {204.0, 200.0, 202.0, 200.0}) t.Add(WithAICc(a));
  t.Rank();
  const std::vector<int> first = Numbers(t);
  std::vector<double> w;
  for (int p = 1; p <= 4; ++p) w.push_back(*t.At(p).weight);
  t.Rank();
  EXPECT_EQ(Numbers(t), first);
  EXPECT_EQ(first, (std::vector<int>{2, 4, 3, 1}));
  for (int p = 1; p <= 4; ++p) EXPECT_EQ(*t.At(p).weight, w[static_cast<std::size_t>(p - 1)]);
}

TEST(RankTest, QAICcRankingUsesCHat) {
  ModelTable t;
  t.Add(Model(100, 1, 1000));  // AICc 202.004, QAICc(4) 52.004
  t.Add(Model(103, 0, 1000));  // AICc 206,     QAICc(4) 51.5
  t.Rank();
  EXPECT_EQ(Numbers(t), (std::vector<int>{1, 2}));
  t.SetCHat(4);
  EXPECT_FALSE(t.Ranked());
  t.Rank();
  EXPECT_EQ(Numbers(t), (std::vector<int>{2, 1}));
}

TEST(RankTest, ChangesUnrankTheTableAndClearWeights) {
  ModelTable t;
  t.Add(WithAICc(210.5));
  t.Add(WithAICc(200));
  t.Rank();
  t.SetNotes(1, "best");
  t.SetCovFile(2, kNoSuchFile, "");
  EXPECT_TRUE(t.Ranked());  // edits of names and notes keep the ranking
  EXPECT_EQ(t.At(1).notes, "best");
  EXPECT_EQ(t.At(2).covPath, "");
  t.Add(WithAICc(190));
  EXPECT_FALSE(t.Ranked());
  for (int p = 1; p <= 3; ++p) EXPECT_FALSE(t.At(p).weight.has_value());
  EXPECT_EQ(t.At(3).number, 3);
}

TEST(DeleteTest, InLoadOrderAndAfterARanking) {
  ModelTable t;
  for (double a : {200.0, 210.0, 190.0}) t.Add(WithAICc(a));
  t.Delete(2);
  EXPECT_EQ(Numbers(t), (std::vector<int>{1, 3}));
  EXPECT_FALSE(t.Ranked());

  ModelTable r;
  for (double a : {200.0, 210.0, 190.0}) r.Add(WithAICc(a));
  r.Rank();  // 3, 1, 2
  r.Delete(1);
  EXPECT_EQ(Numbers(r), (std::vector<int>{1, 2}));  // the ranked sequence stays
  EXPECT_FALSE(r.Ranked());
  EXPECT_FALSE(r.At(1).weight.has_value());
  // Numbers follow the count: the next model is 3 again, like one still there.
  ModelTable n;
  for (double a : {1.0, 2.0, 3.0}) n.Add(WithAICc(a));
  n.Delete(2);
  n.Add(WithAICc(4));
  EXPECT_EQ(Numbers(n), (std::vector<int>{1, 3, 3}));
  n.Delete(1);
  n.Delete(1);
  n.Delete(1);
  EXPECT_EQ(n.NModels(), 0);
  EXPECT_THROW(n.Delete(1), rt::SubscriptError);
}

TEST(TableTest, NinetyNineModelsAtMost) {
  ModelTable t;
  for (int i = 0; i < kMaxRankModels; ++i) t.Add(WithAICc(100 + i));
  EXPECT_TRUE(t.Full());
  EXPECT_THROW(t.Add(WithAICc(1)), rt::PreconditionError);
  EXPECT_EQ(t.NModels(), 99);
}

// A broken precondition is a programming error that names the routine and
// the argument, never a run-time error a handler of the data's errors takes.
TEST(TableTest, BrokenPreconditionsNameTheRoutineAndTheArgument) {
  ModelTable full;
  for (int i = 0; i < kMaxRankModels; ++i) full.Add(WithAICc(100 + i));
  ModelTable two;
  two.Add(WithAICc(1));
  two.Add(WithAICc(2));
  ModelTable ranked = two;
  ranked.Rank();
  ModelTable empty;
  struct Case {
    std::function<void()> call;
    std::string message;
  };
  const std::vector<Case> cases = {
      {[&] { full.Add(WithAICc(1)); },
       "Invalid procedure call or argument: ModelTable::Add: model 100 added to a table that "
       "holds 99 models at most"},
      {[&] { two.SetCHat(0.5); },
       "Invalid procedure call or argument: ModelTable::SetCHat: chat 0.5 is not a number of 1 "
       "or greater"},
      {[&] { two.At(3); },
       "Subscript out of range: index 3 outside 1 to 2 in ModelTable::At (argument p)"},
      {[&] { two.Delete(0); },
       "Subscript out of range: index 0 outside 1 to 2 in ModelTable::Delete (argument p)"},
      {[&] { two.SetNotes(-1, "x"); },
       "Subscript out of range: index -1 outside 1 to 2 in ModelTable::SetNotes (argument p)"},
      {[&] { two.SetCovFile(5, "a.cov", "/a.cov"); },
       "Subscript out of range: index 5 outside 1 to 2 in ModelTable::SetCovFile (argument p)"},
      {[&] { empty.Delete(1); },
       "Subscript out of range: index 1 outside an empty table in ModelTable::Delete (argument "
       "p)"},
      {[&] { ranked.Average({}, 3); },
       "Invalid procedure call or argument: ModelTable::Average: files holds 0 covariance files "
       "for 2 models with a weight"},
  };
  for (const auto& c : cases) {
    try {
      c.call();
      ADD_FAILURE() << "no error for: " << c.message;
    } catch (const rt::RuntimeError&) {
      ADD_FAILURE() << "a run-time error for: " << c.message;
    } catch (const rt::ProgrammingError& e) {
      EXPECT_EQ(std::string(e.what()), c.message);
    }
  }
  EXPECT_EQ(full.NModels(), 99);
  EXPECT_EQ(two.NModels(), 2);
}

TEST(AverageTest, CanAverageNeedsARankedTableWithCovarianceFiles) {
  ModelTable t;
  t.Add(WithAICc(210.5));
  t.Add(WithAICc(200));
  EXPECT_FALSE(t.CanAverage());
  t.Rank();
  EXPECT_TRUE(t.CanAverage());
  t.SetCovFile(2, kNoCovFileFound, "");
  EXPECT_FALSE(t.CanAverage());
  // A model without a criterion takes no part: its file is not needed.
  ModelTable u;
  u.Add(WithAICc(210.5));
  u.Add(WithAICc(200));
  NewModel bad = Model(10, 60, 50);
  bad.covFile = kNoCovFileFound;
  u.Add(bad);
  u.Rank();
  EXPECT_TRUE(u.CanAverage());
  // No model with a criterion: no weights, nothing to average.
  ModelTable none;
  none.Add(Model(10, 60, 50));
  none.Add(Model(12, 49, 50));
  none.Rank();
  EXPECT_TRUE(none.Ranked());
  EXPECT_FALSE(none.HasWeights());
  EXPECT_FALSE(none.CanAverage());
  EXPECT_THROW(none.Average({}, 1), rt::PreconditionError);
}

cov_file::Estimates Estimates(std::vector<double> values,
                              std::map<long, std::array<double, 3>> se) {
  cov_file::Estimates e;
  e.value = {0};
  e.value.insert(e.value.end(), values.begin(), values.end());
  e.se = std::move(se);
  return e;
}

TEST(AverageTest, HandWorkedTwoModels) {
  // Weights 0.75 and 0.25 (AICc difference 2 ln 3), estimates 1.0 and 2.0,
  // grid-1 standard errors 0.1 and 0.2; parameter 2 fixed in model 2; model
  // 2's covariance run failed on grid 3.
  ModelTable t;
  t.Add(WithAICc(100));
  t.Add(WithAICc(100 + 2 * std::log(3.0)));
  t.Rank();
  ASSERT_NEAR(*t.At(1).weight, 0.75, 1e-15);
  const auto a = t.Average({Estimates({1.0, 5.0}, {{1, {0.1, 0.1, 0.1}}, {2, {0.3, 0.3, 0.3}}}),
                            Estimates({2.0, 6.0}, {{1, {0.2, 0.2, -1}}})},
                           2);
  EXPECT_NEAR(a.value[1], 1.25, 1e-15);
  EXPECT_NEAR(a.se[1][0], 0.75 * std::sqrt(0.01 + 0.0625) + 0.25 * std::sqrt(0.04 + 0.5625), 1e-15);
  EXPECT_NEAR(a.se[1][0], 0.39600, 1e-5);
  // The fixed parameter: standard error 0, so the term is w |estimate - average|.
  EXPECT_NEAR(a.value[2], 5.25, 1e-15);
  EXPECT_NEAR(a.se[2][1], 0.75 * std::sqrt(0.09 + 0.0625) + 0.25 * 0.75, 1e-15);
  EXPECT_EQ(a.se[1][2], -1);
  EXPECT_EQ(a.se[2][2], -1);
  const std::string expected =
      "Parameter estimates and their SEs resulting from averaging across all ranked models.\r\n"
      "Each model contributes to the reported averages according to its AIC Weight.\r\n"
      "SEs will report a value of -1 if any model is missing an estimate for SE.\r\n"
      "\r\n"
      "Parameter_#  Parameter_Value     SEs_Grid_#1     SEs_Grid_#2     SEs_Grid_#3\r\n"
      "          1       1.2500E+00      3.9600E-01      3.9600E-01     -1.0000E+00\r\n"
      "          2       5.2500E+00      4.8038E-01      4.8038E-01     -1.0000E+00\r\n";
  EXPECT_EQ(a.text, expected);
  // Averaging twice gives the same text.
  EXPECT_EQ(t.Average({Estimates({1.0, 5.0}, {{1, {0.1, 0.1, 0.1}}, {2, {0.3, 0.3, 0.3}}}),
                       Estimates({2.0, 6.0}, {{1, {0.2, 0.2, -1}}})},
                      2)
                .text,
            expected);
}

TEST(AverageTest, AParameterAllModelsHoldAtOneValueHasNoSpread) {
  // Weights that add up to 1 only to rounding must not turn a value that
  // every model shares into a spread of 1E-17 or so.
  struct Case {
    std::vector<double> aicc;
    double value;
  } cases[] = {{{100, 101, 102}, 0.1}, {{100, 101.3, 102.7}, 2.9}};
  for (const auto& c : cases) {
    ModelTable t;
    for (double a : c.aicc) t.Add(WithAICc(a));
    t.Rank();
    std::vector<cov_file::Estimates> files;
    for (std::size_t m = 0; m < c.aicc.size(); ++m)
      files.push_back(Estimates({c.value, 1.0 + static_cast<double>(m)}, {{2, {0.1, 0.1, 0.1}}}));
    const auto a = t.Average(files, 2);
    EXPECT_EQ(a.value[1], c.value) << c.value;
    for (int g = 0; g < 3; ++g) EXPECT_EQ(a.se[1][static_cast<std::size_t>(g)], 0) << c.value;
    EXPECT_GT(a.se[2][0], 0.1);
  }
}

TEST(AverageTest, CHatScalesTheSamplingVariance) {
  ModelTable t;
  t.Add(Model(50, 0, 100));
  t.Add(Model(50, 0, 100));
  t.SetCHat(1.5);
  t.Rank();
  const auto a = t.Average({Estimates({1.0}, {{1, {0.1, 0.1, 0.1}}}),
                            Estimates({1.0}, {{1, {0.1, 0.1, 0.1}}})},
                           1);
  EXPECT_NEAR(a.se[1][0], std::sqrt(1.5 * 0.01), 1e-15);
  EXPECT_NE(a.text.find("according to its AIC Weight."), std::string::npos);
}

// Standard errors and estimates whose squares or differences overflow a
// double: the averages are formed all the same where they are representable
// and refused, naming the parameter, grid and model, where they are not; no
// Inf or NaN ever reaches the result or its text.
TEST(AverageTest, HugeNumbersAverageWithoutOverflow) {
  ModelTable t;
  t.Add(WithAICc(100));
  t.Add(WithAICc(100));  // weights 0.5 and 0.5
  t.Rank();
  // A standard error of 9.393581E+200 (its square overflows).
  auto a = t.Average({Estimates({0.39}, {{1, {9.393581e200, 0.1, 0.1}}}),
                      Estimates({0.39}, {{1, {0.1, 0.1, 0.1}}})},
                     1);
  EXPECT_EQ(a.value[1], 0.39);
  EXPECT_NEAR(a.se[1][0] / (0.5 * 9.393581e200), 1, 1e-15);
  EXPECT_NEAR(a.se[1][1], 0.1, 1e-16);
  EXPECT_NE(a.text.find("4.6968E+200"), std::string::npos) << a.text;
  // Estimates 1E+308 and -1E+308: their difference overflows, their mean does not.
  a = t.Average({Estimates({1e308}, {{1, {0.1, 0.1, 0.1}}}),
                 Estimates({-1e308}, {{1, {0.1, 0.1, 0.1}}})},
                1);
  EXPECT_EQ(a.value[1], 0);
  for (int g = 0; g < 3; ++g) EXPECT_NEAR(a.se[1][static_cast<std::size_t>(g)] / 1e308, 1, 1e-15);
  EXPECT_EQ(a.text.find("Inf"), std::string::npos) << a.text;
  EXPECT_EQ(a.text.find("NaN"), std::string::npos) << a.text;
  // Near the largest double, same sign: the mean is formed in scaled units.
  a = t.Average({Estimates({1.7e308}, {{1, {0.1, 0.1, 0.1}}}),
                 Estimates({1.7e308}, {{1, {0.1, 0.1, 0.1}}})},
                1);
  EXPECT_EQ(a.value[1], 1.7e308);
  // Standard errors whose weighted sum (C-hat 4: 2 x 1.5E+308) is beyond the
  // largest double: refused.
  ModelTable q;
  q.Add(Model(50, 0, 100));
  q.Add(Model(50, 0, 100));
  q.SetCHat(4);
  q.Rank();
  try {
    q.Average({Estimates({1.0}, {{1, {0.1, 1.5e308, 0.1}}}),
               Estimates({1.0}, {{1, {0.1, 1.5e308, 0.1}}})},
              1);
    ADD_FAILURE() << "averaged";
  } catch (const AveragingError& e) {
    const std::string what = e.what();
    EXPECT_NE(what.find("parameter 1 on grid 2"), std::string::npos) << what;
    EXPECT_NE(what.find("model 2"), std::string::npos) << what;
  }
}

// Figures that do not overflow keep the plain form bit for bit.
TEST(AverageTest, OrdinaryFiguresKeepThePlainForm) {
  ModelTable t;
  t.Add(WithAICc(100));
  t.Add(WithAICc(101.3));
  t.Rank();
  const double w1 = *t.At(1).weight, w2 = *t.At(2).weight;
  const auto a = t.Average({Estimates({0.39}, {{1, {0.0938, 0.05, 0.2}}}),
                            Estimates({0.41}, {{1, {0.0912, 0.06, 0.3}}})},
                           1);
  const double avg = 0.39 + (w1 * (0.39 - 0.39) + w2 * (0.41 - 0.39));
  EXPECT_EQ(a.value[1], avg);
  double se = 0;
  se += w1 * std::sqrt(1.0 * 0.0938 * 0.0938 + (0.39 - avg) * (0.39 - avg));
  se += w2 * std::sqrt(1.0 * 0.0912 * 0.0912 + (0.41 - avg) * (0.41 - avg));
  EXPECT_EQ(a.se[1][0], se);
}

// A file name's field of the model lines: two blanks, then the name
// right-justified in 40 characters.
std::string Field(const std::string& name) { return "  " + std::string(40 - name.size(), ' ') + name; }

TEST(MmsTest, GoldenLinesForAICc) {
  ModelTable t;
  NewModel m1 = WithAICc(210.5, "broods.alg");
  m1.covFile = "broods.cov";
  NewModel m2 = WithAICc(200, "broods_nocov.alg");
  m2.covFile = std::string(45, 'c');  // written as its first 40 characters
  t.Add(m1);
  t.Add(m2);
  t.Rank();
  t.SetNotes(2, "with the covariate");
  const std::string text = t.MmsText(nullptr);
  const std::string expected =
      std::string("     2 < Number of models ranked\r\n") +
      " Model     -nln[L] #Prms        AICc       dAICc      AIC Wt                            "
      "Algorithm file                           Covariance file  Notes>\r\n" +
      "     1  1.0000E+02     0  2.0000E+02  0.0000E+00     0.99478" + Field("broods_nocov.alg") +
      "  " + std::string(40, 'c') + "  \r\n"
      "     2  1.0525E+02     0  2.1050E+02  1.0500E+01     0.00522" + Field("broods.alg") +
      Field("broods.cov") + "  with the covariate\r\n";
  EXPECT_EQ(text, expected);
  const std::string avg = "A\r\nB\r\n";
  EXPECT_EQ(t.MmsText(&avg), expected + "\r\nA\r\nB\r\n\r\n");
}

TEST(MmsTest, GoldenLinesForQAICc) {
  ModelTable t;
  t.Add(Model(100, 3, 50, "a.alg", "a.cov"));
  t.Add(Model(90, 60, 50, "b.alg", "b.cov"));  // no criterion
  t.SetCHat(1.5);
  t.Rank();
  const std::string expected =
      std::string("     2 < Number of models ranked; C-hat for QAICc calculation: 1.500\r\n") +
      " Model     -nln[L] #Prms       QAICc      dQAICc     QAIC Wt                            "
      "Algorithm file                           Covariance file  Notes>\r\n" +
      "     1  1.0000E+02     3  1.3986E+02  0.0000E+00     1.00000" + Field("a.alg") +
      Field("a.cov") + "  \r\n"
      "     2  9.0000E+01    60   undefined   undefined   undefined" + Field("b.alg") +
      Field("b.cov") + "  \r\n";
  EXPECT_EQ(t.MmsText(nullptr), expected);
}

}  // namespace
}  // namespace ostrivel
