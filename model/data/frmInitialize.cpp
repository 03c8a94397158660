/*
 * Builds and runs the window where the user chooses to read a brood survival data file or to
 * simulate data, and sets the years, covariates, censoring and simulation design. The constructor
 * lays out the controls from nested property helpers, and its body wires each control event to a
 * member handler. Form_Load fills the captions, help panes and drop-down lists. The mode buttons
 * switch which group of controls is enabled, and the box handlers reset out-of-range entries as
 * they change. Continue runs Check_Choices, turns the boxes into SetupSettings, passes them to
 * Initialize_Model and then sets the menu and status bar for the outcome; Cancel goes back to the
 * menu.
 */
#include "model/data/frmInitialize.h"

#include <cmath>
#include <initializer_list>
#include <string>

#include "framework/controls.h"
#include "framework/frmMain.h"
#include "framework/frmMenu.h"
#include "framework/fuses.h"
#include "framework/model_entry.h"
#include "framework/parameter_set.h"
#include "model/data/model_data.h"
#include "platform/runtime/convert.h"
#include "platform/runtime/errors.h"
#include "platform/runtime/ports.h"

namespace ostrivel {

using namespace design;

const char* const kDataFileFilter =
    "All Files (*.*)|*.*|"
    "Original text and EXCEL data files (*.dat;*.xls)|*.dat;*.xls|"
    "Original text data files (*.dat)|*.dat|"
    "Original EXCEL data files (*.xls)|*.xls|"
    "Simulated text data Files (*.sim)|*.sim";

namespace {

// Each property helper below takes a ControlProps by value, changes one field and returns it. This
// lets them nest around a base made by Text, Box or Button, as in Off(In(Tip(Text(...)),
// "fraSims")) for the simulation labels.
rt::ControlProps In(rt::ControlProps p, const char* frame) {
  p.parent = frame;
  return p;
}
rt::ControlProps Tip(rt::ControlProps p, const char* tip) {
  p.toolTip = tip;
  return p;
}
rt::ControlProps Off(rt::ControlProps p) {
  p.enabled = false;
  return p;
}
// A combo box 315 high. Its text is what the box first shows, and items is its drop-down list in
// the given order; boxes given no items here are filled in Form_Load.
rt::ControlProps Combo(const char* text, long left, long top, long width,
                       std::initializer_list<const char*> items = {}) {
  rt::ControlProps p = Box(left, top, width, 315);
  p.text = text;
  for (const char* s : items) p.items.emplace_back(s);
  return p;
}
// A mode button inside the fraReadorSim frame, 255 high. Its value is its starting state, 1 for
// Read and 0 for Simulate, so the window opens in read mode.
rt::ControlProps Option(const char* caption, long left, long top, long width, int value,
                        const char* tip) {
  rt::ControlProps p = Button(caption, left, top, width, 255, tip);
  p.parent = "fraReadorSim";
  p.value = value;
  return p;
}
// A multi-line box the user cannot edit, used for the three help panes on the right.
rt::ControlProps Memo(long left, long top, long width, long height) {
  rt::ControlProps p = Box(left, top, width, height);
  p.multiLine = true;
  p.locked = true;
  return p;
}
// A fixed-pitch font, so the fixed-width fields of the example line up under their headers.
rt::ControlProps Fixed(rt::ControlProps p) {
  p.fontName = "Courier New";
  p.fontSize = 8;
  return p;
}
rt::ControlProps RedBold(rt::ControlProps p) {
  p.fontBold = true;
  p.foreColor = 0x0000FF;  // QBColor(12), light red
  return p;
}

// Geometry of the "Values for simulations" frame: one row per setting.
constexpr long kSimRow = 390, kSimTop = 300, kSimLabelW = 3300, kSimBoxLeft = 3540;
// The top of row i of the simulation frame is 300 + 390·i, so row 0 is at 300 and row 7, the
// visit-interval row, is at 3030. Each label sits 40 lower so its text lines up with its box.
long SimRow(int i) { return kSimTop + i * kSimRow; }

// The leading number of a text (0 when it does not start with one).
double Number(const rt::Control& c) { return rt::Val(c.Text()); }

// A whole number that fits the model's 16-bit settings.
bool FitsInteger(double x) {
  // The value is rounded half to even before the range test. So 32766.5 becomes 32766 and fits,
  // 32767.5 becomes 32768 and does not, and -32768.5 becomes -32768 and fits.
  const double r = rt::RoundHalfEven(x);
  return r >= -32768 && r <= 32767;
}

// Form_Load shows this in txtInitialize. Its limits of 32000 visits per brood and 32000 broods
// match the counts Check_Choices enforces for a simulation.
const char* const kInitializeText =
    "This model estimates random and correlated mortality rates and fledging probabilities of "
    "clutches and broods from a probabilistic mixture of modified Weibull random and correlated "
    "mortality rate functions.  It reads the clutch and/or brood data of the years you choose, "
    "leaving out the egg or juvenile records you choose to censor.  It tests the goodness of fit "
    "of the model and reports it, with the estimates, in the 'Results Summary'.  Any data set "
    "in the format described below can be used.  The model is most robust when the hatch date "
    "of every brood is known: eggs are then modelled from laying through hatch to fledging.  "
    "Brood covariates can be tested.  The set of estimable parameters is validated against the "
    "data or against the hypothesis you choose.  The method is described in a published paper "
    "on estimating clutch and brood survival from repeated counts of eggs and juveniles with "
    "Weibull mortality rate functions.  The model runs inside the Ostrivel framework, which "
    "provides covariances, prior probabilities and plotting, together with AIC, multi-model "
    "comparisons, model averaging and bootstrapped estimates and standard errors.  The program "
    "has a limit of 32000 visits to a single brood and 32000 broods per year.";

// Form_Load shows this in txtDataFormat. The worksheet route it describes is Convert_ExcelData,
// which writes the EXCEL_to_TEXT_DataFormat_ copy in the program folder.
const char* const kDataFormatText =
    "Each record (line) of a data file holds, in this order: the year; a tag or other code of "
    "the brood; the day of the year of the count; the hatch day of the year; the brood age in "
    "days (negative if unhatched); the number of eggs or juveniles; then the optional brood "
    "covariates #01 up to #50, as comma-separated fields of fixed width (see the example "
    "below).  Instead of a text file, a worksheet with the same column order may be read from "
    "a spreadsheet workbook of version 10.0 or later; it is then saved to a file named "
    "'EXCEL_to_TEXT_DataFormat_######' where ###### is a random number.  The first record "
    "holds the field identifiers.  Duplicate records are to be avoided.  Records must be "
    "sorted by year, then by code, then by day of the year; a breach stops the analysis with "
    "an error message.  Egg data, juvenile data or both can be analysed.  The simulator takes "
    "the characteristics of its data from this window and its parameter values from an "
    "algorithm data file.";

// Form_Load joins these lines with CR LF. The six record fields are right-justified in 8
// characters and each covariate in 12, the same widths ExcelField gives a converted worksheet.
const char* const kLimitsLines[] = {
    "The following is an example of the first few records of a data file with three brood "
    "covariates.",
    "This example can be cut and pasted into a text file to be more easily viewed.",
    "",
    "    Year,    Code,    DofY,HatchDay,BroodAge,   #EorJ,    Year1995,    Year1996,   Lake_Prod",
    "    1995,  ORCBLX,     161,     172,     -11,       5,           1,           0,      0.6485",
    "    1995,  ORCBLX,     186,     172,      14,       4,           1,           0,      0.6485",
    "    1995,  ORCBLX,     190,     172,      18,       2,           1,           0,      0.6485",
    "",
    "    1995,  ORCBLY,     146,     163,     -17,       9,           1,           0,     -0.9311",
    "    1995,  ORCBLY,     167,     163,       4,       4,           1,           0,     -0.9311",
    "    1995,  ORCBLY,     173,     163,      10,       0,           1,           0,     -0.9311",
    "",
    "    1995,  ORCWHY,     149,     166,     -17,       8,           1,           0,     -0.8035",
    "    1995,  ORCWHY,     173,     166,       7,       0,           1,           0,     -0.8035",
    "",
    "    1995,  ORCYEY,     148,     164,     -16,       8,           1,           0,     -1.0163",
    "    1995,  ORCYEY,     166,     164,       2,       2,           1,           0,     -1.0163",
    "    1995,  ORCYEY,     170,     164,       6,       1,           1,           0,     -1.0163",
    "    1995,  ORCYEY,     189,     164,      25,       0,           1,           0,     -1.0163",
};

}  // namespace

// Each control is built in the initialiser list from its name, kind and properties; the form
// itself is an MDI child placed at 1500,1500 and sized 12000 by 8460. The body connects the
// handlers only after every member control has been constructed.
frmInitialize::frmInitialize(App& app)
    : rt::Form(app.host, "frmInitialize", Kind::MdiChild, "Initialize", 1500, 1500, 12000, 8460),
      fraReadorSim(*this, "fraReadorSim", rt::CtlKind::Frame,
                   Text("Read or simulate data?", 240, 120, 5400, 615)),
      optRead(*this, "optRead", rt::CtlKind::OptionButton,
              Option("Read", 240, 270, 1800, 1, "Read a data file already prepared for analysis")),
      optSimulate(*this, "optSimulate", rt::CtlKind::OptionButton,
                  Option("Simulate", 2400, 270, 1800, 0,
                         "Simulate new data based on the values for parameters 1 to 42 in the "
                         "algorithm data")),
      cmdLoadData(*this, "cmdLoadData", rt::CtlKind::CommandButton,
                  Button("Select data file", 240, 900, 1800, 495,
                         "Choose a data file with data already prepared for analysis")),
      lblDataInput(*this, "lblDataInput", rt::CtlKind::Label,
                   Text("Data input file:", 2160, 840, 3480, 255)),
      txtDataInput(*this, "txtDataInput", rt::CtlKind::TextBox,
                   [] {
                     // Locked, so the shown path changes only through the file dialog in
                     // cmdLoadData_Click or the clearing in optSimulate_Click.
                     auto p = Box(2160, 1110, 3480, 285);
                     p.locked = true;
                     return p;
                   }()),
      lblYears(*this, "lblYears", rt::CtlKind::Label,
               Text("Accept/simulate data for years:", 240, 1620, 2880, 255)),
      cboStartYear(*this, "cboStartYear", rt::CtlKind::ComboBox, Combo("1995", 3180, 1580, 900)),
      lbl5(*this, "lbl5", rt::CtlKind::Label, Text("to:", 4170, 1620, 300, 255)),
      cboEndYear(*this, "cboEndYear", rt::CtlKind::ComboBox, Combo("1995", 4500, 1580, 900)),
      lblBroodCovs(*this, "lblBroodCovs", rt::CtlKind::Label,
                   Tip(Text("The number of brood covariate series (0-50):", 240, 2060, 4200, 255),
                       "Choose the number of brood covariate series to read from your data "
                       "file")),
      cboBroodCovs(*this, "cboBroodCovs", rt::CtlKind::ComboBox, Combo("0", 4500, 2020, 900)),
      lblFormat(*this, "lblFormat", rt::CtlKind::Label,
                Tip(Text("Covariate format:", 240, 2500, 4200, 255),
                    "Choose how to treat the brood covariate data series (i.e., use the "
                    "(O)riginal, perhaps categorical, data or transform it to a standard "
                    "(A)nomaly from the mean)")),
      cboFormat(*this, "cboFormat", rt::CtlKind::ComboBox, Off(Combo("O", 4500, 2460, 900))),
      chkCensorEggs(*this, "chkCensorEggs", rt::CtlKind::CheckBox,
                    Button("Censor all egg records", 240, 2900, 2640, 255,
                           "Check this box to ignore all egg records in the data file (hatch "
                           "day record not ignored)")),
      chkCensorJuvs(*this, "chkCensorJuvs", rt::CtlKind::CheckBox,
                    Button("Censor all juvenile records", 3000, 2900, 2640, 255,
                           "Check this box to ignore all juvenile records in the data file "
                           "(hatch day record not ignored)")),
      fraSims(*this, "fraSims", rt::CtlKind::Frame,
              Off(Text("Values for simulations", 240, 3300, 5400, 3360))),
      lblSimInitBroodAge(*this, "lblSimInitBroodAge", rt::CtlKind::Label,
                         Off(In(Tip(Text("Initial clutch/brood age:", 120, SimRow(0) + 40,
                                         kSimLabelW, 255),
                                    "Simulation will start at this brood age for eggs (-) or "
                                    "juveniles (+)"),
                                "fraSims"))),
      cboInitBroodAge(*this, "cboInitBroodAge", rt::CtlKind::ComboBox,
                      Off(In(Combo("0", kSimBoxLeft, SimRow(0), 1000,
                                   {"-20", "-10", "-5", "-1", "0", "1", "5", "10"}),
                             "fraSims"))),
      lblSimFinalBroodAge(*this, "lblSimFinalBroodAge", rt::CtlKind::Label,
                          Off(In(Tip(Text("Final clutch/brood age:", 120, SimRow(1) + 40,
                                          kSimLabelW, 255),
                                     "The brood age (perhaps the age @ fledge) at which the "
                                     "simulation stops"),
                                 "fraSims"))),
      cboFinalBroodAge(*this, "cboFinalBroodAge", rt::CtlKind::ComboBox,
                       Off(In(Combo("30", kSimBoxLeft, SimRow(1), 1000,
                                    {"1", "2", "5", "10", "20", "25", "40", "50", "100"}),
                              "fraSims"))),
      lblNClutchesBroods(*this, "lblNClutchesBroods", rt::CtlKind::Label,
                         Off(In(Text("Number of broods:", 120, SimRow(2) + 40, kSimLabelW, 255),
                                "fraSims"))),
      cboNClutchesBroods(*this, "cboNClutchesBroods", rt::CtlKind::ComboBox,
                         Off(In(Combo("20", kSimBoxLeft, SimRow(2), 1000,
                                      {"1", "2", "5", "10", "20", "25", "40", "50", "100", "200",
                                       "400", "500", "1000", "2000"}),
                                "fraSims"))),
      lblSimMinInitBroodSize(*this, "lblSimMinInitBroodSize", rt::CtlKind::Label,
                             Off(In(Text("Minimum initial clutch/brood size:", 120,
                                         SimRow(3) + 40, kSimLabelW, 255),
                                    "fraSims"))),
      cboMinInitBroodSize(*this, "cboMinInitBroodSize", rt::CtlKind::ComboBox,
                          Off(In(Combo("10", kSimBoxLeft, SimRow(3), 1000), "fraSims"))),
      lblSimMaxInitBroodSize(*this, "lblSimMaxInitBroodSize", rt::CtlKind::Label,
                             Off(In(Text("Maximum initial clutch/brood size:", 120,
                                         SimRow(4) + 40, kSimLabelW, 255),
                                    "fraSims"))),
      cboMaxInitBroodSize(*this, "cboMaxInitBroodSize", rt::CtlKind::ComboBox,
                          Off(In(Combo("20", kSimBoxLeft, SimRow(4), 1000), "fraSims"))),
      lblMinHatchDay(*this, "lblMinHatchDay", rt::CtlKind::Label,
                     Off(In(Tip(Text("Minimum hatch day:", 120, SimRow(5) + 40, kSimLabelW, 255),
                                "The minimum value for a uniformly randomized hatch day of the "
                                "year"),
                            "fraSims"))),
      cboMinHatchDay(*this, "cboMinHatchDay", rt::CtlKind::ComboBox,
                     Off(In(Combo("0", kSimBoxLeft, SimRow(5), 1000), "fraSims"))),
      lblMaxHatchDay(*this, "lblMaxHatchDay", rt::CtlKind::Label,
                     Off(In(Tip(Text("Maximum hatch day:", 120, SimRow(6) + 40, kSimLabelW, 255),
                                "The maximum value for a uniformly randomized hatch day of the "
                                "year"),
                            "fraSims"))),
      cboMaxHatchDay(*this, "cboMaxHatchDay", rt::CtlKind::ComboBox,
                     Off(In(Combo("0", kSimBoxLeft, SimRow(6), 1000), "fraSims"))),
      lblSampFreq1(*this, "lblSampFreq1", rt::CtlKind::Label,
                   Off(In(Text("Visit clutches/broods randomly every", 120, SimRow(7) + 40, 2760,
                               255),
                          "fraSims"))),
      cboSampFreq1(*this, "cboSampFreq1", rt::CtlKind::ComboBox,
                   Off(In(Combo("1", 2940, SimRow(7), 700), "fraSims"))),
      lblSampFreq2(*this, "lblSampFreq2", rt::CtlKind::Label,
                   Off(In(Text("to", 3700, SimRow(7) + 40, 240, 255), "fraSims"))),
      cboSampFreq2(*this, "cboSampFreq2", rt::CtlKind::ComboBox,
                   Off(In(Combo("1", 3980, SimRow(7), 700), "fraSims"))),
      lblSampFreq3(*this, "lblSampFreq3", rt::CtlKind::Label,
                   Off(In(Text("days.", 4740, SimRow(7) + 40, 540, 255), "fraSims"))),
      lbl1(*this, "lbl1", rt::CtlKind::Label, Text("Here's what I do:", 5880, 120, 5760, 255)),
      txtInitialize(*this, "txtInitialize", rt::CtlKind::TextBox, Memo(5880, 390, 5880, 2310)),
      lbl2(*this, "lbl2", rt::CtlKind::Label,
           Text("Data input format and limitations:", 5880, 2820, 5760, 255)),
      txtDataFormat(*this, "txtDataFormat", rt::CtlKind::TextBox, Memo(5880, 3090, 5880, 2190)),
      lblLimits(*this, "lblLimits", rt::CtlKind::Label,
                Text("Example text data file:", 5880, 5400, 5760, 255)),
      // A fixed-pitch pane that keeps the example's lines unwrapped (both scroll bars).
      txtLimits(*this, "txtLimits", rt::CtlKind::RichText, Fixed(Memo(5880, 5670, 5880, 2190))),
      Label1(*this, "Label1", rt::CtlKind::Label,
             RedBold(Text("Objective function is -2lnL", 240, 6840, 5400, 300))),
      cmdDone(*this, "cmdDone", rt::CtlKind::CommandButton,
              Button("C&ontinue", 240, 7260, 2520, 555, "Continue with analysis or simulation")),
      cmdCancel(*this, "cmdCancel", rt::CtlKind::CommandButton,
                Button("&Cancel", 3120, 7260, 2520, 555)),
      app_(app) {
  // Each lambda captures this and forwards to the member handler of the same name.
  optRead.Click = [this] { optRead_Click(); };
  optSimulate.Click = [this] { optSimulate_Click(); };
  chkCensorEggs.Click = [this] { chkCensorEggs_Click(); };
  chkCensorJuvs.Click = [this] { chkCensorJuvs_Click(); };
  // The chained assignment gives the same handler to Change and Click, so a value typed into the
  // box and one picked from its list pass the same rule.
  cboBroodCovs.Change = cboBroodCovs.Click = [this] { cboBroodCovs_Change(); };
  cboFormat.Change = cboFormat.Click = [this] { cboFormat_Change(); };
  cboMinHatchDay.Change = cboMinHatchDay.Click = [this] { cboMinHatchDay_Change(); };
  cboMaxHatchDay.Change = cboMaxHatchDay.Click = [this] { cboMaxHatchDay_Change(); };
  cmdLoadData.Click = [this] { cmdLoadData_Click(); };
  cmdDone.Click = [this] { cmdDone_Click(); };
  cmdCancel.Click = [this] { cmdCancel_Click(); };
}

// Hides the menu while this window is open; cmdCancel_Click and cmdDone_Click show or enable it
// again. It then puts the version into both captions and fills the help panes and lists.
void frmInitialize::Form_Load() {
  app_.Form<frmMenu>().Hide();
  Move(1500, 1500);
  const std::string version = std::to_string(kVersionMajor) + "." +
                              std::to_string(kVersionMinor) + "." +
                              std::to_string(kVersionRevision);
  app_.Form<frmMain>().SetCaption("TALIV Survival Estimation Model: Version" + version);
  SetCaption("Initialize TALIV Survival Model (Version" + version + ")");

  txtInitialize.SetText(kInitializeText);
  txtDataFormat.SetText(kDataFormatText);
  std::string limits;
  // Each example line ends in CR LF, and the empty entries give the blank lines that separate
  // broods.
  for (const char* line : kLimitsLines) limits += std::string(line) + rt::vbCrLf;
  txtLimits.SetText(limits);

  // Adds from, from+step, and so on up to and including to, as text. For example, fill(c, 5, 50,
  // 5) adds the ten values 5 to 50.
  auto fill = [](rt::Control& c, long from, long to, long step) {
    for (long i = from; i <= to; i += step) c.AddItem(std::to_string(i));
  };
  fill(cboBroodCovs, 0, 50, 1);
  fill(cboStartYear, 1980, 2010, 1);
  fill(cboEndYear, 1980, 2010, 1);
  // Both size lists read 1, 2, 5, 10, …, 50.
  for (rt::Control* c : {&cboMinInitBroodSize, &cboMaxInitBroodSize}) {
    c->AddItem("1");
    c->AddItem("2");
    fill(*c, 5, 50, 5);
  }
  // The hatch-day lists run 0, 20, …, 360, nineteen values, all inside the 0 to 365 range the
  // change handlers keep.
  fill(cboMinHatchDay, 0, 360, 20);
  fill(cboMaxHatchDay, 0, 360, 20);
  fill(cboSampFreq1, 1, 20, 1);
  fill(cboSampFreq2, 1, 20, 1);

  // The format box stays disabled while there are no covariates. Its list is rebuilt as O and A,
  // the only two texts cboFormat_Change keeps.
  cboBroodCovs.SetText("0");
  cboFormat.SetEnabled(false);
  cboFormat.Clear();
  cboFormat.AddItem("O");
  cboFormat.AddItem("A");
}

// ---------------------------------------------------------------- mode

void frmInitialize::Apply_Mode(bool simulate) {
  // The read-path controls are enabled in read mode and disabled when simulating.
  for (rt::Control* c : {&cmdLoadData, &lblDataInput, &lblYears, &cboStartYear, &cboEndYear,
                         &lblBroodCovs, &cboBroodCovs, &lblFormat, &cboFormat, &chkCensorEggs,
                         &chkCensorJuvs})
    c->SetEnabled(!simulate);
  // The simulation frame and all its labels and boxes take the opposite state, so after each call
  // one group is enabled and the other disabled.
  for (rt::Control* c :
       {&fraSims, &lblSimInitBroodAge, &cboInitBroodAge, &lblSimFinalBroodAge, &cboFinalBroodAge,
        &lblNClutchesBroods, &cboNClutchesBroods, &lblSimMinInitBroodSize, &cboMinInitBroodSize,
        &lblSimMaxInitBroodSize, &cboMaxInitBroodSize, &lblMinHatchDay, &cboMinHatchDay,
        &lblMaxHatchDay, &cboMaxHatchDay, &lblSampFreq1, &cboSampFreq1, &lblSampFreq2,
        &cboSampFreq2, &lblSampFreq3})
    c->SetEnabled(simulate);
}

// Switches to simulation. A simulated design uses no covariates, years 1 to 1 and no data file, so
// these boxes are reset. The missing-file check in Check_Choices tests only optRead, so the empty
// path is not refused.
void frmInitialize::optSimulate_Click() {
  // Acts only when the button is set.
  if (optSimulate.Value() == 0) return;
  Apply_Mode(true);
  cboBroodCovs.SetText("0");
  cboStartYear.SetText("1");
  cboEndYear.SetText("1");
  txtDataInput.SetText("");
}

// Returns to read mode. The year and covariate boxes keep what optSimulate_Click put in them (1, 1
// and 0) until the user changes them, and a data file must be chosen again.
void frmInitialize::optRead_Click() {
  if (optRead.Value() == 0) return;
  Apply_Mode(false);
}

// ---------------------------------------------------------------- box rules

void frmInitialize::cboBroodCovs_Change() {
  // Val reads only the leading number, so "abc" counts as 0 and "12x" as 12.
  const double n = Number(cboBroodCovs);
  // Outside 0 to 50 the box is reset to 0 and the format goes back to O.
  if (n < 0 || n > 50) {
    cboBroodCovs.SetText("0");
    cboFormat.SetEnabled(false);
    cboFormat.SetText("O");
  } else if (n != 0) {
    // Any other nonzero count, 2.5 included, lets the user pick a format.
    cboFormat.SetEnabled(true);
  } else {
    // No covariates means there is nothing to format.
    cboFormat.SetEnabled(false);
    cboFormat.SetText("O");
  }
}

void frmInitialize::cboFormat_Change() {
  // Upper-cases the entry so a typed a or o is kept; anything else, the empty text included,
  // becomes O.
  const std::string upper = rt::UCase(cboFormat.Text());
  cboFormat.SetText(upper == "A" || upper == "O" ? upper : "O");
}

void frmInitialize::cboMinHatchDay_Change() {
  // A minimum hatch day outside 0 to 365 is reset to 0. The rule that the minimum must not exceed
  // the maximum is left to Check_Choices.
  const double n = Number(cboMinHatchDay);
  if (n < 0 || n > 365) cboMinHatchDay.SetText("0");
}

void frmInitialize::cboMaxHatchDay_Change() {
  // The same rule applies to the maximum hatch day.
  const double n = Number(cboMaxHatchDay);
  if (n < 0 || n > 365) cboMaxHatchDay.SetText("0");
}

void frmInitialize::chkCensorEggs_Click() {
  // The two censor boxes exclude each other: checking one clears the other. If SetValue fires the
  // other box's handler, that handler acts only on 1, so nothing loops.
  if (chkCensorEggs.Value() == 1) chkCensorJuvs.SetValue(0);
}

void frmInitialize::chkCensorJuvs_Click() {
  if (chkCensorJuvs.Value() == 1) chkCensorEggs.SetValue(0);
}

// ---------------------------------------------------------------- data file

void frmInitialize::cmdLoadData_Click() {
  // Builds the open-dialog request. filterIndex picks which filter pair is selected when the
  // dialog opens.
  rt::FileDialogRequest rq;
  rq.title = "Load brood survival data file";
  rq.filter = kDataFileFilter;
  rq.filterIndex = 2;
  try {
    txtDataInput.SetText(rt::ShowOpen(app_.ports, rq));
    // Reached only when ShowOpen returned a path; focus moves on to Continue.
    cmdDone.SetFocus();
  } catch (const rt::RuntimeError&) {
    // Cancel: the shown path stays as it was.
  }
}

// ---------------------------------------------------------------- Continue

frmInitialize::Refusal frmInitialize::Check_Choices() {
  // Returns the first refusal found, or an empty Refusal with an empty title when every check
  // passes; cmdDone_Click tests only the title. Year order is checked in both modes.
  const bool simulate = optSimulate.Value() != 0;
  // The years are compared as Val reads them, so start 1995 and end 1994 is refused.
  if (Number(cboEndYear) < Number(cboStartYear))
    return {"Problem with your choice of years",
            "The first year of data exceeds the last year of data"};
  // In read mode a file must have been chosen; the path box is locked, so an empty text means the
  // dialog never returned a path.
  if (optRead.Value() != 0 && txtDataInput.Text().empty())
    return {"Missing input", "Please choose a data file"};
  // Read mode needs only years that fit 16 bits; the checks below apply to a simulation design.
  if (!simulate) {
    // A year of 40000 is refused; 1995.5 rounds half to even to 1996 and passes.
    if (!FitsInteger(Number(cboStartYear)) || !FitsInteger(Number(cboEndYear)))
      return {"Bad input", "Please choose years between -32768 and 32767"};
    return {};
  }

  // Sizes and the number of broods: whole texts that are numbers of at least 1.
  for (const rt::Control* c : {&cboMinInitBroodSize, &cboMaxInitBroodSize, &cboNClutchesBroods}) {
    const std::string text = c->Text();
    // Rounding half to even means "0.5" becomes 0 and is refused, while "1.5" becomes 2 and
    // passes.
    if (!rt::IsNumeric(text) || rt::RoundHalfEven(rt::CDbl(text)) < 1)
      return {"Bad input",
              "Please choose values greater than zero for the clutch/brood sizes and the number "
              "of broods"};
  }
  if (Number(cboMaxInitBroodSize) < Number(cboMinInitBroodSize))
    return {"Bad input",
            "Please choose a maximum initial clutch/brood size >= the minimum initial "
            "clutch/brood size"};
  // Visits come every cboSampFreq1 to cboSampFreq2 days, lower bound first.
  if (Number(cboSampFreq1) > Number(cboSampFreq2))
    return {"Bad input",
            "Please assure simulated clutch/brood visitation intervals don't decrease from left "
            "to right"};
  // The lower bound is tested as typed and the upper one after rounding, so an upper bound of 0.4
  // rounds to 0 and is refused.
  if (Number(cboSampFreq1) <= 0 || rt::RoundHalfEven(Number(cboSampFreq2)) <= 0)
    return {"Bad input",
            "Please assure simulated clutch/brood visitation intervals are greater than zero"};
  if (Number(cboMaxHatchDay) < Number(cboMinHatchDay))
    return {"Bad input", "Please choose a maximum hatch day >= the minimum hatch day"};

  // The model's own limits on a simulation design.
  for (const rt::Control* c :
       {&cboStartYear, &cboEndYear, &cboInitBroodAge, &cboFinalBroodAge, &cboNClutchesBroods,
        &cboMinInitBroodSize, &cboMaxInitBroodSize, &cboMinHatchDay, &cboMaxHatchDay,
        &cboSampFreq1, &cboSampFreq2})
    if (!FitsInteger(Number(*c)))
      return {"Bad input", "Please choose simulation values between -32768 and 32767"};
  // Ages are rounded half to even; for example, -0.5 becomes 0.
  const double initAge = rt::RoundHalfEven(Number(cboInitBroodAge));
  const double finalAge = rt::RoundHalfEven(Number(cboFinalBroodAge));
  // A final age equal to the initial age is allowed and gives one visit per brood.
  if (finalAge < initAge)
    return {"Bad input",
            "Please choose a final clutch/brood age >= the initial clutch/brood age"};
  // A visit's day is its brood's hatch day plus its age.
  if (initAge + rt::RoundHalfEven(Number(cboMinHatchDay)) < -32768 ||
      finalAge + rt::RoundHalfEven(Number(cboMaxHatchDay)) > 32767)
    return {"Bad input",
            "Please choose clutch/brood ages and hatch days that keep every visit day (hatch day "
            "+ age) between -32768 and 32767"};
  // Visits per brood if one visit fell on each age from initial to final; from -20 to 30 that is
  // 51.
  const double visits = finalAge - initAge + 1;
  const double broods = rt::RoundHalfEven(Number(cboNClutchesBroods));
  // The design fills every year of the range.
  const double years =
      rt::RoundHalfEven(Number(cboEndYear)) - rt::RoundHalfEven(Number(cboStartYear)) + 1;
  // Continuing the example, with 2000 broods and the years 1 to 1 set by optSimulate_Click, the
  // total is 51 × 2000 × 1 = 102000, which is compared with kMaxVisitSlots. The product is formed
  // in double.
  if (visits > 32000 || broods > 32000 || visits * broods * years > kMaxVisitSlots)
    return {"Bad input",
            "Please choose fewer broods or years or a narrower range of clutch/brood ages (a "
            "simulation allows at most 32000 broods, 32000 visits to a brood and " +
                std::to_string(kMaxVisitSlots) + " visits in all)"};
  // The empty title tells cmdDone_Click to go on.
  return {};
}

// Reads the boxes into the settings passed to Initialize_Model. Call it only after Check_Choices
// has accepted them, since those checks are what keep each number in 16-bit range.
SetupSettings frmInitialize::Settings() {
  // The number a box shows, as a 16-bit setting (the checks of Continue keep
  // it in range).
  const auto setting = [](const rt::Control& box) { return rt::CInt(rt::Val(box.Text())); };
  SetupSettings s;
  s.DataFile = txtDataInput.Text();
  s.CensorEggs = chkCensorEggs.Value() == 1;
  s.CensorJuveniles = chkCensorJuvs.Value() == 1;
  s.Simulate = optSimulate.Value() != 0;
  // Read in both modes. In simulate mode the box is disabled and holds the 0 that
  // optSimulate_Click wrote.
  s.Covariates = setting(cboBroodCovs);
  s.CovFormat = cboFormat.Text();
  // The design is filled only when simulating; in read mode it keeps the values SimulationDesign
  // is constructed with.
  if (s.Simulate) {
    SimulationDesign& d = s.Design;
    d.MinInitSize = setting(cboMinInitBroodSize);
    d.MaxInitSize = setting(cboMaxInitBroodSize);
    d.InitAge = setting(cboInitBroodAge);
    d.FinalAge = setting(cboFinalBroodAge);
    d.MinInterval = setting(cboSampFreq1);
    d.MaxInterval = setting(cboSampFreq2);
    d.MinHatchDay = setting(cboMinHatchDay);
    d.MaxHatchDay = setting(cboMaxHatchDay);
    d.Broods = setting(cboNClutchesBroods);
  }
  // The years come from the boxes in both modes, so a simulation covers the years 1 to 1 left by
  // optSimulate_Click unless they were changed.
  s.FirstYear = setting(cboStartYear);
  s.LastYear = setting(cboEndYear);
  return s;
}

// Continue validates the choices and initialises the model. On success it leaves the menu ready
// for loading algorithm data and closes this window; on a refusal the window stays open with the
// entries unchanged.
void frmInitialize::cmdDone_Click() {
  auto& fw = app_.fw;
  auto& m = app_.tal;
  const Refusal refusal = Check_Choices();
  // A non-empty title means a refusal. It goes out through the framework's message fields and
  // ShowMsg, and nothing in the model changes.
  if (!refusal.title.empty()) {
    fw.MsgTitle = refusal.title;
    fw.MsgText = refusal.text;
    fw.MsgStyle = 64;
    app_.ShowMsg();
    return;
  }

  frmMenu& menu = app_.Form<frmMenu>();
  frmMain& main = app_.Form<frmMain>();
  // The menu is shown before initialisation, so both outcomes below adjust the same visible menu.
  menu.SetVisible(true);

  if (!Initialize_Model(app_, Settings())) {
    // A failed read (its message shown): the model is not initialised, as
    // at start-up, with that state's menus; the user chooses again in this
    // window. The parameter set stays, but the earlier data are gone, so the
    // status bar names no data, algorithm or priors file in use.
    main.InitializeAlready = false;
    main.stbMain0.SetPanel(1, "Brood data file name: ");
    main.stbMain1.SetPanel(1, "Algorithm file: ");
    main.stbMain1.SetPanel(2, "Bayesian priors file: ");
    // Unloading the menu and re-enabling the application menu restore the start-up state. Show
    // brings this window back, since it was never unloaded.
    menu.Unload();
    main.mnuApplication.SetEnabled(true);
    Show();
    return;
  }

  // Branches on the model's SimulateMode after initialisation, not on the option button.
  if (!m.SimulateMode) {
    menu.cmdUserSummary.SetCaption("Single model res&ults summary");
    main.stbMain0.SetPanel(1, "Brood data file name: " + txtDataInput.Text());
  } else {
    // In simulate mode the summary button runs the simulation instead. Editing or saving
    // algorithms, the fitting runs, covariance, Bayesian and estimate commands are disabled, while
    // loading an algorithm and ranking stay enabled.
    menu.cmdUserSummary.SetCaption("S&imulate a data set");
    main.stbMain0.SetPanel(1, "Brood data file name: << no data file, simulating data >>");
    menu.cmdLoadAlg.SetEnabled(true);
    menu.cmdRank.SetEnabled(true);
    for (rt::Control* c : {&menu.cmdEditAlg, &menu.cmdSaveAlg, &menu.cmdSimplex,
                           &menu.cmdMarquardt, &menu.cmdUserSummary, &menu.cmdOneFunction,
                           &menu.cmdCovariance, &menu.cmdBayesian, &menu.cmdParEstimate})
      c->SetEnabled(false);
  }

  // The initialisation discarded the algorithm data and the priors, and with
  // them the last evaluation's results.
  app_.fw.LastEvalValid = 0;
  main.stbMain1.SetPanel(1, "Algorithm file: ");
  main.stbMain1.SetPanel(2, "Bayesian priors file: ");
  // Marks the model as initialised, then moves focus to loading algorithm data, the next step in
  // both modes, before this form unloads.
  main.InitializeAlready = true;
  menu.SetEnabled(true);
  menu.cmdLoadAlg.SetEnabled(true);
  menu.cmdLoadAlg.SetFocus();
  Unload();
}

// Cancel leaves the model, status bar and InitializeAlready as they were. It re-enables the menu,
// closes this window and shows the menu that Form_Load hid.
void frmInitialize::cmdCancel_Click() {
  frmMenu& menu = app_.Form<frmMenu>();
  menu.SetEnabled(true);
  Unload();
  menu.Show();
}

}  // namespace ostrivel
