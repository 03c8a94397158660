// Fuse groups: parameters sharing a fuse code are estimated as one. The
// lowest-numbered member leads; the others take its value and have no step.
// "~~" is the one code that means not fused; codes compare exactly.
#include "framework/fuses.h"

#include <cmath>
#include <vector>

namespace ostrivel {

namespace {
const char* const kNotFused = "~~";

// The group whose code is `code` (1 .. NFuseGroups), 0 when there is none.
long FindGroup(const modOstrivel& fw, const std::string& code) {
  for (long g = 1; g <= fw.NFuseGroups; ++g)
    if (fw.FuseGroupCode(g) == code) return g;
  return 0;
}
}  // namespace

void Setup_Fuses(modOstrivel& fw) {
  // Room for every possible group; trimmed to the groups found at the end.
  const long most = fw.NPar > 0 ? fw.NPar : 0;
  fw.NFuseGroups = 0;
  fw.FuseGroupCode.ReDim(0, most);
  fw.FuseGroupSize.ReDim(0, most);
  fw.FuseGroupValue.ReDim(0, most);

  for (long i = 1; i <= fw.NPar; ++i) {
    const std::string& code = fw.ParFuse(i);
    if (code == kNotFused) continue;
    if (const long g = FindGroup(fw, code)) {
      ++fw.FuseGroupSize(g);
      fw.ParStep(i) = 0;
      fw.ParValue(i) = fw.FuseGroupValue(g);
    } else {
      const long n = ++fw.NFuseGroups;
      fw.FuseGroupCode(n) = code;
      fw.FuseGroupSize(n) = 1;
      fw.FuseGroupValue(n) = fw.ParValue(i);
    }
  }
  fw.FuseGroupCode.ReDimPreserve(fw.NFuseGroups);
  fw.FuseGroupSize.ReDimPreserve(fw.NFuseGroups);
  fw.FuseGroupValue.ReDimPreserve(fw.NFuseGroups);

  // A code that only one parameter carries fuses nothing: that parameter is
  // no longer fused. Its group stays in the table, with no parameter in it.
  for (long g = 1; g <= fw.NFuseGroups; ++g) {
    if (fw.FuseGroupSize(g) != 1) continue;
    for (long i = 1; i <= fw.NPar; ++i) {
      if (fw.ParFuse(i) == fw.FuseGroupCode(g)) {
        fw.ParFuse(i) = kNotFused;
        break;
      }
    }
  }
}

FuseOptions Fuse_Options(const modOstrivel& fw) {
  return FuseOptions{.Profiling = fw.MLModeOn.IsOn() || fw.BayesModeOn.IsOn()};
}

void Apply_Fuses(modOstrivel& fw, rt::Array<double>& P, const FuseOptions& options) {
  const long groups = fw.NFuseGroups;
  if (groups < 1) return;

  // The working table: one value and one mark per group. It lives on the
  // stack for any realistic number of groups, so an evaluation allocates
  // nothing here.
  constexpr long kInline = 256;
  double inlineValue[kInline];
  unsigned char inlineMark[kInline];
  std::vector<double> bigValue;
  std::vector<unsigned char> bigMark;
  double* value = inlineValue;
  unsigned char* mark = inlineMark;
  if (groups + 1 > kInline) {  // only with hundreds of groups
    bigValue.resize(static_cast<std::size_t>(groups + 1));
    bigMark.resize(static_cast<std::size_t>(groups + 1));
    value = bigValue.data();
    mark = bigMark.data();
  }
  for (long g = 0; g <= groups; ++g) mark[g] = 0;

  // While an evaluation profiles a parameter held fixed, that parameter
  // becomes its group's source from its own position on.
  const bool profiling = options.Profiling;
  const long profiled = fw.ProfiledPar;

  for (long i = 1; i <= fw.NPar; ++i) {
    const std::string& code = fw.ParFuse(i);
    if (code == kNotFused) continue;
    const long g = FindGroup(fw, code);
    if (g == 0) continue;  // a code given since the table was built
    if (!mark[g] || (profiling && i == profiled && fw.ParStep(i) == 0)) {
      value[g] = P(i);
      mark[g] = 1;
    } else {
      P(i) = value[g];
      fw.ParStep(i) = 0;
    }
  }
}

void Pack_Adjustable(modOstrivel& fw) {
  fw.LastEvalValid = 0;
  if (fw.NPar < 1) {
    fw.NAdj = 0;
    return;
  }
  int32_t k = 0;
  for (long i = 1; i <= fw.NPar; ++i) {
    const double step = fw.ParStep(i);
    // A step that is not a number counts as 0.
    if (step == 0 || std::isnan(step)) continue;
    ++k;
    fw.AdjValues(k) = fw.ParValue(i);
    fw.AdjSteps(k) = step;
    fw.AdjMap(k) = static_cast<int16_t>(i);
  }
  fw.NAdj = k;
}

}  // namespace ostrivel
