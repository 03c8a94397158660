// The per-record listing of the results summary: one comma-separated line
// per nest visit, with the observed count beside the model's predictions.
#include <cmath>
#include <optional>

#include "model/layout.h"
#include "model/summary/summary.h"
#include "platform/runtime/convert.h"
#include "platform/runtime/format.h"
#include "platform/runtime/ports.h"

namespace ostrivel {

namespace {

using Cell = std::optional<double>;  // nullopt: "*"

// Builds the per-record listing text. Listing_Introduction writes the notes, Listing_Header the
// column titles for the chosen ListingForm, and Listing_Line one comma-separated row per visit,
// each field right-aligned by Listing_Field. Values travel as Cell: Unless turns the missing mark
// into an empty cell, and F prints an empty cell as "*" or as the given text. Form A shows random
// and correlated predictions and a mixture proportion. The other form shows survival and fledging
// probabilities, EIU, the simulated count and one column per covariate, so its header and lines
// grow by the same NCov columns.
Cell Unless(double x, double missing = kMissing) {
  if (x == missing) return std::nullopt;
  return x;
}
// A standard deviation from a variance; a zero or negative variance gives an empty cell instead of
// reaching sqrt.
Cell Root(double variance) {
  if (variance > 0) return std::sqrt(variance);
  return std::nullopt;
}

// A cell's field: "*" (or the given text) where it holds no number.
std::string F(const Cell& c, const char* pattern, long width, const char* none = "*") {
  // Formats first, then fits to width: 3.14159 with "###0.00" and width 8 gives "    3.14".
  return Listing_Field(c ? rt::Format(*c, pattern) : std::string(none), width);
}

// Notes 1 to 7 are shared by both forms. Listing_Introduction follows them with two form-specific
// notes hard-numbered 8 and 9, so a note added here puts those numbers out of step.
const char* const kNotes[] = {
    "    Note 1: Output on p[living 1 day] and fledging provided only if the age @ fledge is > 0",
    "    Note 2: Estimates for p[Fledge(a,D)] and E[life] relative to Fledge_Day are conditional "
    "on the random and correlated mortality rates at that brood age",
    "    Note 3: Only data for ages < the age @ fledge contribute to model fit, and thus to "
    "-2ln[L]",
    "    Note 4: Records for eggs can be distinguished by the negative sign [-] prefixing brood "
    "age",
    "    Note 5: When the first visit to a brood is its hatch day, then the E[brood size@hatch] "
    "(E[*]= the expected value or prediction] is the number of juveniles observed on that day",
    "    Note 6: Simulated data reported here are by brood and are conditional on the number of "
    "eggs or juveniles seen on the first visit",
    "    Note 7: Goodness-of-fit statistics are calculated based on one-visit-ahead "
    "predictions; i.e., conditional on the number of eggs or juveniles seen the previous visit",
};

}  // namespace

// Right-aligns text in width columns, so "12" in 5 gives "   12". Longer text keeps its left part,
// "ABCDEFGHIJ" in 8 giving "ABCDEFGH", while a longer number such as "123456" in 5 becomes
// "#####".
std::string Listing_Field(const std::string& text, long width) {
  const long n = static_cast<long>(text.size());
  if (n <= width) return std::string(static_cast<std::size_t>(width - n), ' ') + text;
  // A number cut to its leftmost characters would read as another number.
  if (rt::IsNumeric(text)) return std::string(static_cast<std::size_t>(width), '#');
  return text.substr(0, static_cast<std::size_t>(width));
}

// Two blank lines lead, then the heading, the shared notes, the form's notes 8 and 9, and a
// sentence on covariate scaling when there are covariates. A CovFormat other than "O" or "A" gets
// only the trailing blank line.
std::string Listing_Introduction(const modTALIV& m, ListingForm form) {
  const std::string crlf = rt::vbCrLf;
  std::string t = crlf + crlf;
  t += "The listing that follows gives observed and predicted data by record (a missing or "
       "unpredicted value is represented by an asterisk [*]):" +
       crlf + crlf;
  for (const char* note : kNotes) t += note + crlf;
  if (form == ListingForm::A) {
    t += "    Note 8: Random (R) and correlated (C) mortality prediction values are presented "
         "before they are partitioned into random and correlated events" +
         crlf;
    t += "    Note 9: 'Mixture Proportion Correlated' refers to the proportion of individuals "
         "alive at the later of the previous visit or hatch day that are vulnerable to a "
         "corrleated mortality process" +
         crlf;
  } else {
    t += "    Note 8: The probability of surviving one day is reported for both the random (R) "
         "and correlated (C) mortality processes" +
         crlf;
    t += "    Note 9: 'Effective Independent Unit' (EIU) for correlated mortality is calculated "
         "based on the value of Theta^2(a) and the number eggs or juveniles alive at the later "
         "of the previous visit or hatch day" +
         crlf;
  }
  t += crlf;
  if (m.NCov > 0) {
    if (m.CovFormat == "O")
      t += "    Brood covariates were analyzed and reported as originally read from the data "
           "file" +
           crlf;
    else if (m.CovFormat == "A")
      t += "    Brood covariates were analyzed and reported as a standard anomaly from the mean "
           "value of the originally read series" +
           crlf;
    t += crlf;
  }
  return t;
}

std::string Listing_Header(const modTALIV& m, ListingForm form) {
  const std::string crlf = rt::vbCrLf;
  // Form A has a fixed four-line header with no covariate columns, one title column per field
  // Listing_Line writes in that form.
  if (form == ListingForm::A)
    return "        ,      ,    ,      ,      ,      ,      ,          ,            ,      "
           "Random,      Random,            ,  Correlated,  Correlated," +
           crlf +
           "        ,      ,    ,      ,   Day,      ,      ,   Obsd_#:,      Random,     "
           "Pred_#:,      SD[#]:,  Correlated,     Pred_#:,      SD[#]:,          ,   Pred_#:,"
           "      SD[#]:,     Mixture" +
           crlf +
           "        ,      ,    ,      ,    of, Hatch, Brood,   Eggs_or,     Pred_#:,     "
           "Eggs_or,     Eggs_or,     Pred_#:,     Eggs_or,     Eggs_or,   Pred_#:,   Eggs_or,"
           "     Eggs_or,  Proportion,        , Pearson" +
           crlf +
           " ID_Code,  Year, Mom, Visit,  Year,   Day,   Age, Juveniles,     Hatched,   "
           "Juveniles,   Juveniles,     Hatched,   Juveniles,   Juveniles,   Hatched, Juveniles,"
           "   Juveniles,  Correlated, -2ln[L], deviate,    #" +
           crlf + crlf;
  std::string l1 =
      "        ,      ,    ,      ,   Day,      ,      ,  Obsd_#:,        ,  Pred_#:,   SD[#]:,"
      "       ,       , Juveniles, Juveniles, Juveniles, Juveniles,          ,  Simd_#:,     ";
  std::string l2 =
      "        ,      ,    ,      ,    of, Hatch, Brood,  Eggs_or, Pred_#:,  Eggs_or,  Eggs_or,"
      "       ,Pearson,Next_visit, Age(a->D), Age(0->D),   One_day,          ,  Eggs_or,     ";
  std::string l3 =
      " ID_Code,  Year, Mom, Visit,  Year,   Day,   Age,Juveniles, Hatched,Juveniles,Juveniles,"
      "-2ln[L],deviate,   p[live], p[Fledge], p[Fledge],   p[live],       EIU,Juveniles,    #";
  // One title column per covariate, numbered with three digits (#001, #002, ...), in step with the
  // covariate fields Listing_Line appends at the end of each row.
  for (long k = 1; k <= m.NCov; ++k) {
    l1 += ",       Brood";
    l2 += ",   Covariate";
    l3 += ",        #" + rt::Format(static_cast<double>(k), "000");
  }
  return l1 + crlf + l2 + crlf + l3 + crlf + crlf;
}

std::string Listing_Line(const modTALIV& m, ListingForm form, long b, long v, long y,
                         long record) {
  // A visit without a year yields an empty string instead of a row.
  const double year = m.VisitYear(b, v, y);
  if (year == kMissing) return "";
  const int16_t stage = m.Stage(b, v, y);
  const double age = m.VisitAge(b, v, y);
  const double pred = m.BestVisitPred(b, v, y);
  const Cell ageCell = Unless(age);
  // Stage -1 marks eggs, so their missing age prints as "-*" and keeps the sign Note 4 describes.
  const char* ageNone = stage == -1 ? "-*" : "*";
  Cell hatchDay = Unless(m.BroodHatchDay(b, y));
  // A hatch day of 0 prints as *, the same as the missing mark.
  if (hatchDay && *hatchDay == 0) hatchDay.reset();
  // The deviance of a visit the likelihood did not evaluate is no part of
  // the fit (the series may hold an earlier evaluation's value there).
  Cell dev, pearson;
  if (Visit_Evaluated(m, b, v, y)) {
    dev = Unless(m.BestVisitDeviance(b, v, y));
    // The Pearson term appears only beside a deviance, computed from it as in the goodness-of-fit
    // sums.
    if (dev) pearson = Pearson_Term(*dev);
  }
  std::string code = rt::Format(m.BroodCode(b, y), ">");
  std::string line = Listing_Field(code, 8);
  auto add = [&line](const std::string& field) { line += "," + field; };
  add(F(year, "###0", 6));
  add(F(static_cast<double>(b), "###0", 4));
  add(F(static_cast<double>(v), "###0", 6));
  add(F(Unless(m.VisitDay(b, v, y)), "###0", 6));
  add(F(hatchDay, "###0", 6));
  add(F(ageCell, "###0", 6, ageNone));
  const Cell obs = Unless(m.ObsCount(b, v, y));
  if (form == ListingForm::A) {
    Cell mixture;
    // The mixture needs a prediction and a previous visit, and the stage pair picks the weight.
    // Egg to egg takes the visit weight. Egg to juvenile takes the second visit weight when the
    // age is positive, and the brood weight otherwise. Juvenile to juvenile takes the second visit
    // weight. Any other pair stays empty.
    if (pred != kMissing && v >= 2) {
      const int16_t s0 = m.Stage(b, v - 1, y);
      if (s0 == -1 && stage == -1)
        mixture = m.BestVisitCorrWeight(b, v, y);
      else if (s0 == -1 && stage == 1)
        mixture = age > 0 && age != kMissing ? m.BestVisitCorrWeight2(b, v, y)
                                             : m.BestBroodCorrWeight(b, y);
      else if (s0 == 1 && stage == 1)
        mixture = m.BestVisitCorrWeight2(b, v, y);
      // A chosen weight still at the missing mark prints as *.
      if (mixture && *mixture == kMissing) mixture.reset();
    }
    add(F(obs, "###0", 10));
    add(F(Unless(m.BestPredHatchedRandom(b, y)), "###0.00", 12));
    add(F(Unless(m.BestVisitPredRandom(b, v, y)), "###0.00", 12));
    add(F(Root(m.BestVisitVarRandom(b, v, y)), "###0.00", 12));
    add(F(Unless(m.BestPredHatchedCorr(b, y)), "###0.00", 12));
    add(F(Unless(m.BestVisitPredCorr(b, v, y)), "###0.00", 12));
    add(F(Root(m.BestVisitVarCorr(b, v, y)), "###0.00", 12));
    add(F(Unless(m.BestPredHatched(b, y)), "###0.00", 10));
    add(F(Unless(pred), "###0.00", 10));
    add(F(Root(m.BestVisitVar(b, v, y)), "###0.00", 12));
    add(F(mixture, "###0.0000", 12));
    add(F(dev, "###0.00", 8));
    add(F(pearson, "###0.00", 8));
    // The record number passed in closes the row; it is not derived from b, v or y.
    add(Listing_Field(std::to_string(record), 5));
  } else {
    Cell sim = Unless(m.SimCount(b, v, y));
    // A simulated count shows only at the first visit or after a nonzero simulated count, so a
    // brood simulated as 3, 0, 0 lists 3, 0, *.
    if (sim && v >= 2 && m.SimCount(b, v - 1, y) == 0) sim.reset();
    // EIU is read from ListingRow only when that series holds data; an empty series gives * in
    // every row.
    const Cell eiu = m.ListingRow.Empty() ? Cell{} : Unless(m.ListingRow(b, v, y));
    add(F(obs, "###0", 9));
    add(F(Unless(m.BestPredHatched(b, y)), "###0.00", 8));
    add(F(Unless(pred), "###0.00", 9));
    add(F(Root(m.BestVisitVar(b, v, y)), "###0.00", 9));
    add(F(dev, "##0.00", 7));
    add(F(pearson, "##0.00", 7));
    add(F(Unless(m.PLiveNextVisit(b, v, y)), "0.0000", 10));
    add(F(Unless(m.PFledgeAD(b, v, y)), "0.0000", 10));
    add(F(Unless(m.PFledge0D(b, v, y)), "0.0000", 10));
    add(F(Unless(m.PLive1Day(b, v, y)), "0.0000", 10));
    add(F(eiu, "0.000", 10));
    add(F(sim, "###0", 9));
    add(Listing_Field(std::to_string(record), 5));
    // Covariates in scientific form, one per column, matching the #001... titles of
    // Listing_Header.
    for (long k = 1; k <= m.NCov; ++k)
      add(F(Unless(m.CovValue(b, y, k)), "0.0000E+00", 12));
  }
  return line + rt::vbCrLf;
}

}  // namespace ostrivel
