#pragma once
// The algorithm data editor's rules, apart from its windows: opening the
// editor, the tolerance dialogue, the option boxes' judgement, the
// minimisation log, the step proportion and the answers of the column walks.
#include <cstdint>
#include <string>

#include "framework/app.h"

namespace ostrivel {

// Where the walks' input boxes stand on the screen, in twips.
inline constexpr long kWalkBoxLeft = 8000, kWalkBoxTop = 1500;

// Installs the editor's interface (Show_AlgoEditor).
void Install_Editor(App& app);

// Loads the editor when it is not loaded, shows it without waiting and gives
// the focus to its "&Finish editing" button. A caller that must wait sets
// WaitFormClosed to False first and then waits until it is True.
void Show_AlgoEditor(App& app);

// The grid's number pattern and its text for a value or step: the pattern
// for a non-zero number, the zero pattern ("0") for zero.
inline constexpr const char* kGridNumberPattern = "0.0000E+00";
inline constexpr const char* kZeroPattern = "0";
std::string GridNumber(double value);

// A step derived from a value: |proportion x value|, or |proportion| when the
// value is 0.
double DerivedStep(double proportion, double value);

// A fuse code the editor accepts: "~~" or one or two capital letters A to Z.
bool IsFuseCode(const std::string& code);

// The minimisation log's name for a chosen path: ".vlg" appended unless its
// last four characters are exactly ".vlg".
std::string LogNameFor(const std::string& chosen);

// The tolerance label's caption and the box's text for a tolerance.
std::string ToleranceCaption(double tc);
std::string ToleranceText(double tc);
// The tolerance dialogue: the type question, then the size. An empty answer
// changes nothing.
void Run_ToleranceDialogue(App& app);

// An option box's text judged as a whole number in 0..most (rounded, a half
// to the even neighbour), or as a fraction of 0 or more.
enum class BoxVerdict { NotNumber, Negative, TooLarge, Accepted };
BoxVerdict JudgeWhole(const std::string& text, double most, int32_t& out);
BoxVerdict JudgeFraction(const std::string& text, double& out);

// One answer of a value or step walk: an empty answer cancels; an answer
// whose leading number lies within 1E-10 of `current` leaves it unchanged;
// an answer that is not a number is asked again; otherwise its number.
enum class WalkAnswer { Cancelled, Unchanged, Number };
WalkAnswer Ask_WalkNumber(App& app, const std::string& title, const std::string& prompt,
                          double current, double& number);

// The step proportion question. False on an empty answer (nothing changed);
// otherwise StepProportion holds the answer, 0 read as 0.1.
bool Ask_StepProportion(App& app);

// What every edit start resets: the minimisers' arrays, the covariance results.
void Reset_ForEdit(App& app);

// The minimisation log, file number 203. Opening replaces the file; on
// failure nothing changes and false is returned.
bool Open_MinimisationLog(App& app, const std::string& name);
void Close_MinimisationLog(App& app);

}  // namespace ostrivel
