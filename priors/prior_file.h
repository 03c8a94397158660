#pragma once
// The prior families' letters and names, the one check of a prior's terms
// (used by the family dialogs and the priors file reader), and the Bayesian
// priors file (".pri"): its writer and its reader.
#include <array>
#include <string>

#include "framework/app.h"

namespace ostrivel {

// The nine families: index 1..9 in the order U, T, N, E, G, B, S, D, L.
inline constexpr std::array<const char*, 10> PriorDistNames = {
    "",          "Uniform - unbounded", "Uniform - bounded", "Gaussian or Normal", "Exponential",
    "Gamma",     "Beta",                "Left-side cliff",   "Right-side cliff",   "Ln-normal"};
inline constexpr std::array<const char*, 10> PriorLetters = {"", "U", "T", "N", "E",
                                                             "G", "B", "S", "D", "L"};
// The index 1..9 of a family letter (exact, upper case), 0 for any other text.
int Prior_FamilyIndex(const std::string& letter);

// One parameter's prior as the shared arrays hold it.
struct PriorTerms {
  std::string type = "U";
  double p1 = 1E-100, p2 = 1E-100;
  std::string p3 = "Unused", p4 = "Unused";
};
PriorTerms Prior_Of(const App& app, long i);
void Store_Prior(App& app, long i, const PriorTerms& t);

// The rule a prior breaks, or "" when its family can use its terms: a known
// family letter; normal SD not 0; exponential mean not 0; gamma mean > 0 and
// 0 < SD < mean; ln-normal mean and SD > 0; beta mean strictly between 0 and
// 1, SD not 0 and both of its a and b positive; cliff SDs not negative; a
// bounded uniform's right foot and its SD numbers, its SDs not negative and
// its left foot below its right foot.
std::string Check_Prior(const PriorTerms& t);

// The beta prior's a and b from its mean and SD (method of moments).
void Beta_Shapes(double mean, double sd, double& a, double& b);

// A term as the priors file holds it: 11 characters, a number rounded to four
// significant digits (" 0.000E+000"), a text right-justified.
std::string Prior_FileTerm(double value);
std::string Prior_FileTerm(const std::string& text);
// The whole file text (lines ended by CR LF) for the priors held.
std::string Priors_FileText(const App& app);

// PriorsBaseName from PriorsFileName: the name after the last "/" or "\"
// without a trailing ".pri" (any case). A name without a separator leaves
// PriorsBaseName as it was.
void Set_PriorsBaseName(App& app);

// The priors file writer: the save dialog (proposing PriorsFileName), the
// file, the base name and the status bar. Failed: the priors could not be
// saved (the user has been told why).
enum class PriorsSave { Saved, Cancelled, Failed };
PriorsSave Save_PriorsFile(App& app);
// True only when the priors were saved (not when the dialog was cancelled).
bool Save_Priors(App& app);

enum class PriorsLoad { Loaded, CountMismatch, Refused };
// Reads the priors file PriorsFileName. A file whose count differs from NPar
// gives the uniform-unbounded priors and switches priors off (as documented);
// a file that cannot be read, or that is malformed or holds a prior its
// family cannot use, is refused with a message naming the line and the rule,
// and the priors held stay as they were. The file is always closed.
PriorsLoad Load_Priors(App& app);

}  // namespace ostrivel
