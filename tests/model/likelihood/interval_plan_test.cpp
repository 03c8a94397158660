// The interval plan: which intervals share a class, and a class's result
// serving only intervals whose inputs are the ones it was formed from.
#include <bit>
#include <cstdint>
#include <functional>
#include <tuple>
#include <vector>
#include <utility>

#include "fixture.h"
#include "model/likelihood/visit_run.h"

namespace ostrivel::testing {
namespace {

class IntervalPlanTest : public LikelihoodFixture {
 protected:
  const IntervalPlan::Slot& SlotAt(long b, long v) {
    const auto place = PlaceOf(m, b, 2000);
    const IntervalPlan::Slot* slots = plan.SlotsOf(place, m.ObsCount.VisitHi(b, 2000));
    EXPECT_NE(slots, nullptr);
    return slots[v - 1];
  }
  IntervalPlan& plan = m.Caches.plan;
};

TEST_F(IntervalPlanTest, IntervalsWithTheSameDataShareTheirClasses) {
  Data(6, 5);
  Brood({{-10, 4}, {-5, 4}, {3, 3}, {6, 3}});  // 1
  Brood({{-12, 5}, {-5, 4}, {3, 3}, {6, 3}});  // 2: from visit 2 on as brood 1
  Brood({{-10, 4}, {-5, 3}, {3, 3}, {6, 2}});  // 3: other counts
  Brood({{-10, 4}, {-5, 4}, {0, 4}, {3, 3}});  // 4: found on the hatch day
  UnknownBrood({{-1, 150, 5}, {-1, 155, 4}});  // 5: egg ages unknown
  UnknownBrood({{-1, 150, 5}, {-1, 155, 4}});  // 6: the same days and counts
  Plan_Intervals(m, plan);

  // Eggs from -5 to 3 (hatch between) and the juveniles from 3 to 6.
  for (auto get : {&IntervalPlan::Slot::clutch, &IntervalPlan::Slot::young,
                   &IntervalPlan::Slot::youngC, &IntervalPlan::Slot::outcome}) {
    EXPECT_EQ(SlotAt(1, 3).*get, SlotAt(2, 3).*get);
    EXPECT_EQ(SlotAt(1, 4).*get, SlotAt(2, 4).*get);
  }
  EXPECT_NE(SlotAt(1, 2).outcome, SlotAt(2, 2).outcome);  // from other ages and counts
  EXPECT_NE(SlotAt(1, 3).outcome, SlotAt(3, 3).outcome);  // 3 of 3 against 3 of 4
  EXPECT_EQ(SlotAt(1, 4).young, SlotAt(3, 4).young);      // from 3 at age 3 in both
  EXPECT_NE(SlotAt(1, 4).outcome, SlotAt(3, 4).outcome);  // but 3 and 2 at age 6
  // An interval spanning hatch has both juvenile classes; the clutch stage
  // runs up to hatch whatever the age at the end, so the clutch class of -5
  // to 3 is that of -5 to 0.
  EXPECT_NE(SlotAt(1, 3).youngC, IntervalPlan::kNone);
  EXPECT_EQ(SlotAt(1, 3).clutch, SlotAt(4, 3).clutch);
  EXPECT_NE(SlotAt(1, 3).outcome, SlotAt(4, 3).outcome);  // spanning hatch, against an egg visit
  EXPECT_EQ(SlotAt(1, 4).youngC, IntervalPlan::kNone);
  EXPECT_EQ(SlotAt(5, 2).clutch, SlotAt(6, 2).clutch);
  EXPECT_EQ(SlotAt(5, 2).outcome, SlotAt(6, 2).outcome);
  EXPECT_NE(SlotAt(5, 2).clutch, SlotAt(1, 2).clutch);
}

// A class's survival serves the inputs it was formed from, in the pass it
// was formed in; other inputs, or a later pass, get their own computation.
TEST_F(IntervalPlanTest, AClassServesOnlyTheInputsItWasFormedFrom) {
  Data(2, 3);
  Brood({{-10, 4}, {-5, 4}});
  Brood({{-10, 4}, {-5, 4}});
  Plan_Intervals(m, plan);
  const std::int32_t id = SlotAt(1, 2).clutch;
  ASSERT_EQ(id, SlotAt(2, 2).clutch);
  CurvePoints points;
  SurvivalCurve curve{&points, 0.05, 1.5, 0.1, 1.2, 0.3, 0.1};
  auto fresh = [&](double t1, double t2, double n) {
    return Interval_Survival(0.05, 1.5, 0.1, 1.2, t1, t2, 0.3, 0.1, n, false).E;
  };
  plan.StartSurvival();
  EXPECT_EQ(plan.Survival(id, curve, 15, 20, 4, false).E, fresh(15, 20, 4));
  EXPECT_EQ(plan.Survival(id, curve, 15, 20, 3, false).E, fresh(15, 20, 3));
  EXPECT_EQ(plan.Survival(id, curve, 16, 20, 4, false).E, fresh(16, 20, 4));
  EXPECT_EQ(plan.Survival(id, curve, 15, 20, 4, false).E, fresh(15, 20, 4));
  // A new pass under other curve parameters.
  SurvivalCurve other{&points, 0.02, 0.9, 0, 1, 0, 0};
  plan.StartSurvival();
  EXPECT_EQ(plan.Survival(id, other, 15, 20, 4, false).E,
            Interval_Survival(0.02, 0.9, 0, 1, 15, 20, 0, 0, 4, false).E);
  EXPECT_NE(plan.Survival(id, other, 15, 20, 4, false).E, fresh(15, 20, 4));
}

// A brood stored in another layout than the plan's, or a plan told to stand
// aside, has no classes: its intervals are computed on their own.
// The class-wise pass's pairs: equal (ages, counts) of covered broods share
// one; a brood whose data the rule does not cover stands in the order as a
// brood of its own, in its place.
TEST_F(IntervalPlanTest, VisitPairsOfCoveredBroodsAndBroodsOnTheirOwn) {
  Data(5, 4);
  Brood({{-10, 4}, {-5, 4}, {3, 3}});   // 1
  Brood({{-12, 5}, {-5, 4}, {3, 3}});   // 2: the pair -5 to 3 as brood 1's
  Brood({{-10, 4}, {-12, 4}});          // 3: ages that do not rise
  Brood({{-10, 4}, {-5, 4}});           // 4: a stage not of its age (below)
  m.Stage(4, 2, 2000) = 1;
  UnknownBrood({{-1, 150, 5}, {-1, 155, -999}});  // 5: egg ages unknown, a count missing
  Plan_Intervals(m, plan);
  const auto& order = plan.Pairs(false).order;
  ASSERT_EQ(order.size(), 2u + 2u + 1u + 1u + 1u);
  EXPECT_EQ(order[1], order[3]);  // -5 to 3 from 4 to 3
  EXPECT_NE(order[0], order[2]);
  EXPECT_EQ(plan.Pairs(false).pairs[static_cast<std::size_t>(order[1])].count, 2);
  ASSERT_EQ(plan.OwnBroods().size(), 2u);
  EXPECT_EQ(order[4], ~0);
  EXPECT_EQ(order[5], ~1);
  EXPECT_EQ(plan.OwnBroods()[1].b, 4);
  EXPECT_GE(order[6], 0) << "a brood of unknown egg ages is covered";
  EXPECT_TRUE(plan.Current(m));
  m.ObsCount(2, 1, 2000) = 4;
  Data_Changed(m);
  EXPECT_FALSE(plan.Current(m)) << "the data the plan was made from changed";
}

// Data changed after a minimiser's call (by a writer that says so, as the
// reader, the simulation design and the bootstrap do): the next call is made
// on a new plan and gives what a first call on the changed data gives. Each
// piece of the data the plan is made from, the days of a stage of unknown
// ages among them.
TEST_F(IntervalPlanTest, DataChangedBetweenCallsGetANewPlan) {
  const std::pair<const char*, std::function<void(modTALIV&)>> changes[] = {
      {"a count", [](modTALIV& d) { d.ObsCount(2, 4, 2000) = 1; }},
      {"an age", [](modTALIV& d) { d.VisitAge(2, 4, 2000) = 8; }},
      {"a day of unknown ages", [](modTALIV& d) { d.VisitDay(4, 2, 2000) = 158; }},
      {"the ages known", [](modTALIV& d) { d.ClutchAgeKnown(4, 2000) = 1; }},
      {"a stage", [](modTALIV& d) { d.Stage(1, 3, 2000) = -1; }},
      {"a brood fewer", [](modTALIV& d) { d.NBroodsInYear(2000) = 3; }},
  };
  for (const auto& [what, change] : changes) {
    SCOPED_TRACE(what);
    Data(4, 4);
    for (int b = 0; b < 3; ++b) Brood({{-10, 4}, {-5, 4}, {3, 3}, {6, 3}});
    UnknownBrood({{-1, 150, 5}, {-1, 155, 4}});
    rt::Array<double>& P = fw.ParValue;
    ExampleParameters(P);
    Evaluate(P, 1);
    const double before = Evaluate(P, 2);
    change(m);
    Data_Changed(m);
    const double changed = Evaluate(P, 2);
    EXPECT_NE(changed, before);
    const double eggs = m.EvalEggs, juveniles = m.EvalJuveniles;
    EXPECT_EQ(changed, Evaluate(P, 1));
    EXPECT_EQ(eggs, m.EvalEggs);
    EXPECT_EQ(juveniles, m.EvalJuveniles);
  }
}

// Broods with juvenile terms of their own (coefficients on the hatch size,
// the hatch day and a covariate): broods with the same age flag, source of
// E[brood size@hatch], hatch day and covariate form one term class; the
// pairs grouped by term class give, call after call, what every interval
// computed on its own gives, bit for bit, also where a capped term prices
// its penalty.
TEST_F(IntervalPlanTest, TermsOfTheBroodsOwnClassByClassAsIntervalByInterval) {
  Data(10, 4, 1);
  const std::vector<Visit> eggs = {{-10, 4}, {-5, 4}, {3, 3}, {6, 3}};
  Brood(eggs);                               // 1
  Brood(eggs);                               // 2: brood 1's term class
  Brood(eggs, 2000, 151);                    // 3: another hatch day
  Brood({{-10, 5}, {-4, 4}, {3, 3}, {6, 2}});  // 4: hatched from another egg visit
  Brood({{0, 4}, {3, 3}, {6, 3}});           // 5: found on the hatch day
  Brood({{0, 4}, {3, 3}, {6, 2}});           // 6: brood 5's term class
  Brood({{2, 4}, {5, 3}, {9, 3}});           // 7: found as juveniles
  Brood({{2, 4}, {5, 3}, {9, 3}});           // 8: another covariate value
  UnknownBrood({{1, 152, 4}, {1, 156, 3}, {1, 160, 3}});  // 9: brood ages unknown
  UnknownBrood({{-1, 140, 5}, {-1, 145, 4}});             // 10: clutch ages unknown
  for (long b = 1; b <= 10; ++b) m.CovValue(b, 2000, 1) = b == 8 ? 1.5 : 0.5;
  Data_Changed(m);
  rt::Array<double>& P = fw.ParValue;
  ExampleParameters(P);
  Evaluate(P, 1);
  EXPECT_FALSE(plan.TermsMade()) << "the term classes are made by the first pass that takes them";

  // A minimiser's call at P, class by class and then interval by interval.
  auto call = [&](bool intervalWise) {
    plan.intervalWise = intervalWise;
    double objective = 0;
    int32_t nf = 2;
    m.BestObjective = -1E+300;  // no new best: the working series stay behind
    Evaluate_Model(app, objective, P, fw.ParStep, fw.ParDescription, fw.ParFuse, fw.NPar, nf,
                   fw.NResiduals, fw.NObs);
    plan.intervalWise = false;
    return std::tuple{objective, m.Penalty, m.EvalEggs, m.EvalJuveniles, m.Caches.seriesBehind};
  };
  const struct {
    const char* what;
    std::vector<std::pair<long, double>> values;
    bool classWise;
  } vectors[] = {
      {"hatch size and day", {{23, 0.03}, {24, 0.0005}, {25, 0.02}, {26, 0.0002}, {27, 0.04},
                              {28, -0.0005}, {29, 0.02}, {30, 0.0001}}, true},
      {"a covariate and interactions", {{31, 0.2}, {33, -0.1}, {35, 1E-05}, {39, 0.01}}, true},
      {"a capped term", {{33, 5}}, false},
  };
  for (const auto& v : vectors) {
    SCOPED_TRACE(v.what);
    ExampleParameters(P);
    for (const auto& [i, x] : v.values) P(i) = x;
    const auto [objective, penalty, eggs, juveniles, behind] = call(false);
    EXPECT_EQ(behind, v.classWise) << "the pass class by class was taken";
    ASSERT_TRUE(plan.TermsMade());
    EXPECT_EQ(plan.TermClasses().size(), 8u);
    const auto [ownObjective, ownPenalty, ownEggs, ownJuveniles, ownBehind] = call(true);
    EXPECT_FALSE(ownBehind);
    EXPECT_EQ(std::bit_cast<std::uint64_t>(objective), std::bit_cast<std::uint64_t>(ownObjective))
        << objective << " against " << ownObjective;
    EXPECT_EQ(penalty, ownPenalty);
    EXPECT_EQ(eggs, ownEggs);
    EXPECT_EQ(juveniles, ownJuveniles);
  }
}

TEST_F(IntervalPlanTest, NoClassesOutsideThePlan) {
  Data(2, 3);
  Brood({{-10, 4}, {-5, 4}});
  Brood({{-10, 4}, {-5, 4}});
  Plan_Intervals(m, plan);
  const auto place = PlaceOf(m, 2, 2000);
  EXPECT_NE(plan.SlotsOf(place, 3), nullptr);
  EXPECT_EQ(plan.SlotsOf(place, 4), nullptr);  // beyond the plan's slots
  plan.intervalWise = true;
  EXPECT_EQ(plan.SlotsOf(place, 2), nullptr);
  plan.intervalWise = false;
  Data(2, 3);  // a new data set: a new layout
  EXPECT_FALSE(plan.Current(m));
  EXPECT_EQ(plan.SlotsOf(PlaceOf(m, 2, 2000), 2), nullptr);
}

}  // namespace
}  // namespace ostrivel::testing
