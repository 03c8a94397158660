// The initialisation window: its opening state, the rules of its boxes, the
// two modes, the checks of Continue, and what Continue and Cancel leave behind.
#include "data_fixture.h"
#include "tests/support/menu_states.h"

namespace ostrivel::testing {
namespace {

class InitializeTest : public DataFixture {
 protected:
  // Opens the window as the main menu's "&Initialize model" does.
  frmInitialize& Open() {
    // Clicking the menu's button runs its real handler, so the menu hides and unloads itself just
    // as it does in use; the check does not stop the test if the window fails to load.
    menu().cmdInitialize.Click();
    EXPECT_TRUE(app.IsLoaded<frmInitialize>());
    return init();
  }
  // Setting the option's value is what switches modes; SwitchingModes shows that the switch clears
  // and disables the read-mode boxes, so tests set simulation boxes only after calling this.
  void Simulate() { init().optSimulate.SetValue(1); }

  std::string Enabled() { return MenuButtonStates(menu()); }
  // Reads the whole item list at once, so a list can be compared in one expectation instead of
  // item by item through List(i).
  std::vector<std::string> Items(const rt::Control& c) { return c.Props().items; }
};

TEST_F(InitializeTest, OpeningFromTheMenu) {
  frmInitialize& w = Open();
  EXPECT_FALSE(app.IsLoaded<frmMenu>());  // the menu hid, then closed itself
  EXPECT_TRUE(w.VisibleState());
  EXPECT_EQ(w.LeftState(), 1500);
  EXPECT_EQ(w.TopState(), 1500);
  EXPECT_EQ(w.CaptionState(), "Initialize TALIV Survival Model (Version1.2.0)");
  EXPECT_EQ(main().CaptionState(), "TALIV Survival Estimation Model: Version1.2.0");

  // Read mode is the default, and the file box is locked, so a path only arrives through
  // cmdLoadData (or SetText here).
  EXPECT_EQ(w.optRead.Value(), 1);
  EXPECT_EQ(w.optSimulate.Value(), 0);
  EXPECT_EQ(w.txtDataInput.Text(), "");
  EXPECT_TRUE(w.txtDataInput.Locked());
  EXPECT_EQ(w.cboStartYear.Text(), "1995");
  EXPECT_EQ(w.cboEndYear.Text(), "1995");
  EXPECT_EQ(w.cboBroodCovs.Text(), "0");
  // The format box starts disabled because the covariate count is "0"; CovariateCountRules shows
  // that it enables only for counts from 1 to 50.
  EXPECT_EQ(w.cboFormat.Text(), "O");
  EXPECT_FALSE(w.cboFormat.Enabled());
  EXPECT_TRUE(w.lblFormat.Enabled());
  EXPECT_EQ(Items(w.cboFormat), (std::vector<std::string>{"O", "A"}));
  EXPECT_EQ(w.cboInitBroodAge.Text(), "0");
  EXPECT_EQ(w.cboFinalBroodAge.Text(), "30");
  EXPECT_EQ(w.cboNClutchesBroods.Text(), "20");
  EXPECT_EQ(w.cboMinInitBroodSize.Text(), "10");
  EXPECT_EQ(w.cboMaxInitBroodSize.Text(), "20");
  EXPECT_EQ(w.cboMinHatchDay.Text(), "0");
  EXPECT_EQ(w.cboMaxHatchDay.Text(), "0");
  EXPECT_EQ(w.cboSampFreq1.Text(), "1");
  EXPECT_EQ(w.cboSampFreq2.Text(), "1");
  EXPECT_FALSE(w.fraSims.Enabled());
  EXPECT_FALSE(w.cboSampFreq2.Enabled());
  EXPECT_TRUE(w.cmdLoadData.Enabled());

  // Lists.
  EXPECT_EQ(w.cboBroodCovs.ListCount(), 51);
  EXPECT_EQ(w.cboBroodCovs.List(50), "50");
  EXPECT_EQ(w.cboStartYear.ListCount(), 31);
  EXPECT_EQ(w.cboEndYear.List(0), "1980");
  EXPECT_EQ(w.cboEndYear.List(30), "2010");
  EXPECT_EQ(Items(w.cboMaxInitBroodSize),
            (std::vector<std::string>{"1", "2", "5", "10", "15", "20", "25", "30", "35", "40",
                                      "45", "50"}));
  EXPECT_EQ(w.cboMinHatchDay.ListCount(), 19);
  EXPECT_EQ(w.cboMaxHatchDay.List(18), "360");
  EXPECT_EQ(w.cboSampFreq1.ListCount(), 20);
  EXPECT_EQ(Items(w.cboInitBroodAge),
            (std::vector<std::string>{"-20", "-10", "-5", "-1", "0", "1", "5", "10"}));
  EXPECT_EQ(w.cboNClutchesBroods.ListCount(), 14);
  EXPECT_EQ(w.cboFinalBroodAge.List(8), "100");

  // The example data file: 19 lines, each ending in a line break.
  const std::string limits = w.txtLimits.Text();
  // rfind with position 0 only matches at the very start, so this is a starts-with test on the
  // prose header that opens the example.
  EXPECT_EQ(limits.rfind("The following is an example of the first few records of a data file "
                         "with three brood covariates.\r\nThis example can be cut and pasted "
                         "into a text file to be more easily viewed.\r\n\r\n    Year,    Code,",
                         0),
            0u);
  EXPECT_NE(limits.find("\r\n    1995,  ORCYEY,     189,     164,      25,       0,           1,"
                        "           0,     -1.0163\r\n"),
            std::string::npos);
  // The length minus the position of the last "-1.0163\r\n" equals that string's 9 characters only
  // when it sits at the very end of the text.
  EXPECT_EQ(limits.size() - limits.rfind("-1.0163\r\n"), 9u);
  int lines = 0;
  // Counts the "\r\n" pairs; stepping 2 past each match moves the search beyond it, so no break is
  // counted twice.
  for (std::size_t p = 0; (p = limits.find("\r\n", p)) != std::string::npos; p += 2) ++lines;
  EXPECT_EQ(lines, 19);
  EXPECT_EQ(w.txtLimits.Props().fontName, "Courier New");
  EXPECT_NE(w.txtInitialize.Text().find("32000 visits to a single brood and 32000 broods per "
                                        "year."),
            std::string::npos);
  EXPECT_NE(w.txtDataFormat.Text().find("'EXCEL_to_TEXT_DataFormat_######'"), std::string::npos);
  EXPECT_EQ(w.Label1.Props().caption, "Objective function is -2lnL");
}

// Each case first sets the format to "A", so that a count which disables the box can be seen
// resetting it. Counts outside 0..50 become "0". Text such as "7 broods" or "x" is kept as typed,
// and only the first of those two enables the format box.
TEST_F(InitializeTest, CovariateCountRules) {
  frmInitialize& w = Open();
  struct Case {
    const char* typed;
    const char* shown;
    bool formatEnabled;
  } cases[] = {
      {"3", "3", true}, {"51", "0", false}, {"50", "50", true}, {"-1", "0", false},
      {"7 broods", "7 broods", true}, {"0", "0", false}, {"x", "x", false},
  };
  for (const Case& c : cases) {
    w.cboFormat.SetText("A");
    w.cboBroodCovs.SetText(c.typed);
    EXPECT_EQ(w.cboBroodCovs.Text(), c.shown) << c.typed;
    EXPECT_EQ(w.cboFormat.Enabled(), c.formatEnabled) << c.typed;
    // Whenever the format box is disabled, it is forced back to "O".
    if (!c.formatEnabled) {
      EXPECT_EQ(w.cboFormat.Text(), "O") << c.typed;
    }
  }
  // A pick from the list runs the same rule.
  w.cboBroodCovs.SetListIndex(4);
  EXPECT_EQ(w.cboBroodCovs.Text(), "4");
  EXPECT_TRUE(w.cboFormat.Enabled());
}

TEST_F(InitializeTest, FormatAndHatchDayRules) {
  frmInitialize& w = Open();
  // Only a single a/A or o/O is kept, and it is upper-cased; anything else, including empty text
  // and "AA", becomes "O".
  const std::pair<const char*, const char*> formats[] = {
      {"a", "A"}, {"A", "A"}, {"o", "O"}, {"x", "O"}, {"", "O"}, {"AA", "O"}};
  for (const auto& [typed, shown] : formats) {
    w.cboFormat.SetText(typed);
    EXPECT_EQ(w.cboFormat.Text(), shown) << typed;
  }
  w.cboFormat.SetListIndex(1);
  EXPECT_EQ(w.cboFormat.Text(), "A");

  // Whole days from 0 to 365 are kept. A negative day, a day past 365 or a fractional day becomes
  // "0".
  const std::pair<const char*, const char*> days[] = {
      {"366", "0"}, {"-1", "0"}, {"365", "365"}, {"360", "360"}, {"365.5", "0"}, {"12", "12"}};
  // Both hatch-day boxes follow the same rule, checked box by box.
  for (rt::Control* box : {&w.cboMinHatchDay, &w.cboMaxHatchDay}) {
    for (const auto& [typed, shown] : days) {
      box->SetText(typed);
      EXPECT_EQ(box->Text(), shown) << box->Name() << " " << typed;
    }
  }
}

// Checking one censor box unchecks the other. Unchecking never checks the other, so both can end
// at 0.
TEST_F(InitializeTest, AtMostOneCensorBoxIsChecked) {
  frmInitialize& w = Open();
  w.chkCensorEggs.SetValue(1);
  w.chkCensorJuvs.SetValue(1);
  EXPECT_EQ(w.chkCensorEggs.Value(), 0);
  EXPECT_EQ(w.chkCensorJuvs.Value(), 1);
  w.chkCensorEggs.SetValue(1);
  EXPECT_EQ(w.chkCensorJuvs.Value(), 0);
  w.chkCensorEggs.SetValue(0);
  EXPECT_EQ(w.chkCensorJuvs.Value(), 0);
  EXPECT_EQ(w.chkCensorEggs.Value(), 0);
}

// A file and read-mode values are set first, so the switch to simulate mode can be seen clearing
// them.
TEST_F(InitializeTest, SwitchingModes) {
  frmInitialize& w = Open();
  ports.Open("/data/broods.dat");
  w.cmdLoadData.Click();
  w.cboBroodCovs.SetText("3");
  w.cboStartYear.SetText("1990");
  w.chkCensorEggs.SetValue(1);

  Simulate();
  EXPECT_EQ(w.txtDataInput.Text(), "");
  // In simulate mode the years become "1"; ContinueInSimulateMode shows that this turns into
  // FirstYear 1.
  EXPECT_EQ(w.cboStartYear.Text(), "1");
  EXPECT_EQ(w.cboEndYear.Text(), "1");
  EXPECT_EQ(w.cboBroodCovs.Text(), "0");
  EXPECT_EQ(w.cboFormat.Text(), "O");
  for (rt::Control* c : {&w.cmdLoadData, &w.lblDataInput, &w.lblYears, &w.cboStartYear,
                         &w.cboEndYear, &w.lblBroodCovs, &w.cboBroodCovs, &w.cboFormat,
                         &w.lblFormat, &w.chkCensorEggs, &w.chkCensorJuvs})
    EXPECT_FALSE(c->Enabled()) << c->Name();
  for (rt::Control* c : {&w.fraSims, &w.cboInitBroodAge, &w.lblSampFreq3, &w.cboMaxHatchDay})
    EXPECT_TRUE(c->Enabled()) << c->Name();
  EXPECT_EQ(w.chkCensorEggs.Value(), 1);  // the check mark stays

  // Going back to read mode re-enables the format box even with 0 covariates, unlike on opening,
  // and it does not restore the values the switch cleared.
  w.optRead.SetValue(1);
  EXPECT_EQ(w.optSimulate.Value(), 0);
  EXPECT_TRUE(w.cboFormat.Enabled());  // even with no covariates
  EXPECT_TRUE(w.cmdLoadData.Enabled());
  EXPECT_FALSE(w.fraSims.Enabled());
  EXPECT_FALSE(w.cboSampFreq1.Enabled());
  // Nothing is restored.
  EXPECT_EQ(w.txtDataInput.Text(), "");
  EXPECT_EQ(w.cboStartYear.Text(), "1");
  EXPECT_EQ(w.cboBroodCovs.Text(), "0");
}

TEST_F(InitializeTest, ChoosingTheDataFile) {
  frmInitialize& w = Open();
  // ports.Open queues the answer for the next file dialog; the request that dialog received is the
  // last transcript entry.
  ports.Open("/data/broods.dat");
  w.cmdLoadData.Click();
  EXPECT_EQ(w.txtDataInput.Text(), "/data/broods.dat");
  // After a file is chosen, focus moves to Continue.
  EXPECT_EQ(w.ActiveControl(), "cmdDone");
  const auto& rq = ports.transcript.back().dialog;
  EXPECT_FALSE(rq.save);
  EXPECT_EQ(rq.title, "Load brood survival data file");
  EXPECT_EQ(rq.filterIndex, 2);
  EXPECT_EQ(rq.filter,
            "All Files (*.*)|*.*|Original text and EXCEL data files (*.dat;*.xls)|*.dat;*.xls|"
            "Original text data files (*.dat)|*.dat|Original EXCEL data files (*.xls)|*.xls|"
            "Simulated text data Files (*.sim)|*.sim");
  // A cancelled dialog (nullopt) leaves the previous path in the box.
  ports.Open(std::nullopt);
  w.cmdLoadData.Click();
  EXPECT_EQ(w.txtDataInput.Text(), "/data/broods.dat");
}

// Continue checks in a fixed order and reports only the first failure: a size of 0 is reported
// even though the intervals 5 to 3 would fail too. The visit limits work as follows. Ages 32690 to
// 32700 with a hatch day of 100 reach day 32800, which is above 32767. With 20000 broods, ages 0
// to 39 (40 visits) and 20 years, the total is 16,000,000 visits, above 8,000,000, although one
// year alone gives only 800,000. With 2000 broods and ages 0 to 5000 (5001 visits), the total is
// 10,002,000.
TEST_F(InitializeTest, ContinueRefusesBadChoicesOneCheckAtATime) {
  struct Case {
    const char* what;
    std::function<void(frmInitialize&)> set;
    const char* title;
    const char* text;
  } cases[] = {
      {"years", [](frmInitialize& w) { w.cboStartYear.SetText("2000"); w.cboEndYear.SetText("1999"); },
       "Problem with your choice of years", "The first year of data exceeds the last year of data"},
      {"years before the file", [](frmInitialize& w) { w.cboEndYear.SetText("1994"); },
       "Problem with your choice of years", "The first year of data exceeds the last year of data"},
      {"no file", [](frmInitialize&) {}, "Missing input", "Please choose a data file"},
      {"zero size", [](frmInitialize& w) { w.optSimulate.SetValue(1); w.cboMinInitBroodSize.SetText("0"); },
       "Bad input",
       "Please choose values greater than zero for the clutch/brood sizes and the number of broods"},
      {"no broods", [](frmInitialize& w) { w.optSimulate.SetValue(1); w.cboNClutchesBroods.SetText("0"); },
       "Bad input",
       "Please choose values greater than zero for the clutch/brood sizes and the number of broods"},
      {"empty size", [](frmInitialize& w) { w.optSimulate.SetValue(1); w.cboMaxInitBroodSize.SetText(""); },
       "Bad input",
       "Please choose values greater than zero for the clutch/brood sizes and the number of broods"},
      {"size not a number", [](frmInitialize& w) { w.optSimulate.SetValue(1); w.cboMaxInitBroodSize.SetText("20 eggs"); },
       "Bad input",
       "Please choose values greater than zero for the clutch/brood sizes and the number of broods"},
      {"sizes reversed", [](frmInitialize& w) { w.optSimulate.SetValue(1); w.cboMaxInitBroodSize.SetText("5"); },
       "Bad input",
       "Please choose a maximum initial clutch/brood size >= the minimum initial clutch/brood size"},
      {"intervals 5 to 3", [](frmInitialize& w) { w.optSimulate.SetValue(1); w.cboSampFreq1.SetText("5"); w.cboSampFreq2.SetText("3"); },
       "Bad input",
       "Please assure simulated clutch/brood visitation intervals don't decrease from left to right"},
      {"intervals 0 to 3", [](frmInitialize& w) { w.optSimulate.SetValue(1); w.cboSampFreq1.SetText("0"); w.cboSampFreq2.SetText("3"); },
       "Bad input", "Please assure simulated clutch/brood visitation intervals are greater than zero"},
      {"intervals 0.2 to 0.4", [](frmInitialize& w) { w.optSimulate.SetValue(1); w.cboSampFreq1.SetText("0.2"); w.cboSampFreq2.SetText("0.4"); },
       "Bad input", "Please assure simulated clutch/brood visitation intervals are greater than zero"},
      {"hatch days", [](frmInitialize& w) { w.optSimulate.SetValue(1); w.cboMinHatchDay.SetText("200"); w.cboMaxHatchDay.SetText("100"); },
       "Bad input", "Please choose a maximum hatch day >= the minimum hatch day"},
      {"only the first failing check", [](frmInitialize& w) { w.optSimulate.SetValue(1); w.cboMinInitBroodSize.SetText("0"); w.cboSampFreq1.SetText("5"); w.cboSampFreq2.SetText("3"); },
       "Bad input",
       "Please choose values greater than zero for the clutch/brood sizes and the number of broods"},
      {"ages reversed", [](frmInitialize& w) { w.optSimulate.SetValue(1); w.cboInitBroodAge.SetText("10"); w.cboFinalBroodAge.SetText("5"); },
       "Bad input", "Please choose a final clutch/brood age >= the initial clutch/brood age"},
      {"visit days too late", [](frmInitialize& w) { w.optSimulate.SetValue(1); w.cboInitBroodAge.SetText("32690"); w.cboFinalBroodAge.SetText("32700"); w.cboMaxHatchDay.SetText("100"); },
       "Bad input",
       "Please choose clutch/brood ages and hatch days that keep every visit day (hatch day + age) "
       "between -32768 and 32767"},
      {"number too large", [](frmInitialize& w) { w.optSimulate.SetValue(1); w.cboSampFreq2.SetText("99999"); },
       "Bad input", "Please choose simulation values between -32768 and 32767"},
      {"too many broods", [](frmInitialize& w) { w.optSimulate.SetValue(1); w.cboNClutchesBroods.SetText("32001"); },
       "Bad input",
       "Please choose fewer broods or years or a narrower range of clutch/brood ages (a "
       "simulation allows at most 32000 broods, 32000 visits to a brood and 8000000 visits in all)"},
      {"too many visits over the years", [](frmInitialize& w) { w.optSimulate.SetValue(1); w.cboNClutchesBroods.SetText("20000"); w.cboFinalBroodAge.SetText("39"); w.cboStartYear.SetText("1"); w.cboEndYear.SetText("20"); },
       "Bad input",
       "Please choose fewer broods or years or a narrower range of clutch/brood ages (a "
       "simulation allows at most 32000 broods, 32000 visits to a brood and 8000000 visits in all)"},
      {"too many visits", [](frmInitialize& w) { w.optSimulate.SetValue(1); w.cboNClutchesBroods.SetText("2000"); w.cboFinalBroodAge.SetText("5000"); },
       "Bad input",
       "Please choose fewer broods or years or a narrower range of clutch/brood ages (a "
       "simulation allows at most 32000 broods, 32000 visits to a brood and 8000000 visits in all)"},
  };
  for (const Case& c : cases) {
    // The window is opened again for each case, because the previous case's Cancel unloaded it; no
    // setting carries into the next case.
    frmInitialize& w = Open();
    c.set(w);
    // Queues the message with exactly this title and text that Continue must show for this case.
    ports.Msg(c.title, c.text, rt::vbOK);
    w.cmdDone.Click();
    EXPECT_EQ(ports.transcript.back().style, 64) << c.what;
    EXPECT_TRUE(w.IsLoaded()) << c.what;
    // A refused Continue leaves the model uninitialised and keeps the window open. The menu stays
    // unloaded, because it closed itself when the window opened.
    EXPECT_FALSE(main().InitializeAlready) << c.what;
    EXPECT_FALSE(app.IsLoaded<frmMenu>()) << c.what;
    w.cmdCancel.Click();
  }
  EXPECT_TRUE(ports.Done());
}

TEST_F(InitializeTest, ReadModeIgnoresTheSimulationBoxes) {
  frmInitialize& w = Open();
  // "abc" and "0" would fail the simulate-mode checks; in read mode Continue succeeds regardless.
  w.cboMinInitBroodSize.SetText("abc");
  w.cboNClutchesBroods.SetText("0");
  w.txtDataInput.SetText(Fixture("summary.dat"));
  w.cboBroodCovs.SetText("1");
  w.cboEndYear.SetText("1996");
  ports.Msg("Analysis update", rt::vbOK);
  w.cmdDone.Click();
  EXPECT_TRUE(main().InitializeAlready);
}

TEST_F(InitializeTest, CancelChangesNothing) {
  frmInitialize& w = Open();
  w.optSimulate.SetValue(1);
  w.cmdCancel.Click();
  EXPECT_FALSE(w.IsLoaded());
  EXPECT_TRUE(menu().VisibleState());
  EXPECT_TRUE(menu().EnabledState());
  EXPECT_EQ(Enabled(), "E-----------E");
  EXPECT_FALSE(main().InitializeAlready);
  EXPECT_FALSE(app.tal.SimulateMode);
  // A new opening starts from the design values.
  Open();
  EXPECT_EQ(init().optRead.Value(), 1);
  EXPECT_EQ(init().cboStartYear.Text(), "1995");
}

TEST_F(InitializeTest, ContinueInReadMode) {
  frmInitialize& w = Open();
  w.txtDataInput.SetText(Fixture("summary.dat"));
  w.cboBroodCovs.SetText("1");
  w.cboEndYear.SetText("1996");
  std::vector<std::string> seen;
  // Records, for each message, which windows were visible. The single entry with neither " init"
  // nor " menu" shows that both windows were hidden while the message was on screen.
  ports.onMsg = [&](const std::string& title) {
    seen.push_back(title + (init().VisibleState() ? " init" : "") +
                   (menu().VisibleState() ? " menu" : ""));
  };
  // The status bar of algorithm data loaded before: the initialisation
  // discards them, so it names none after Continue.
  main().stbMain1.SetPanel(1, "Algorithm file: first");
  // Nor are the last evaluation's results offered again.
  app.fw.LastEvalKind = "BP";
  app.fw.LastEvalValid = 1;
  ports.Msg("Analysis update", "Data read successfully - analysis can continue", rt::vbOK);
  w.cmdDone.Click();
  EXPECT_EQ(seen, std::vector<std::string>{"Analysis update"});  // both windows hidden
  EXPECT_EQ(main().stbMain1.Props().panels[0], "Algorithm file: ");
  EXPECT_EQ(app.fw.LastEvalValid, 0);
  EXPECT_EQ(ports.transcript.back().style, 64);

  auto& fw = app.fw;
  EXPECT_FALSE(w.IsLoaded());
  EXPECT_TRUE(main().InitializeAlready);
  // One covariate gives 46 parameters against the 34 main ones, so the covariate adds 12.
  EXPECT_EQ(fw.NPar, 46);
  EXPECT_EQ(app.tal.NMainPar, 34);
  EXPECT_EQ(app.tal.NRecords, 9);
  EXPECT_EQ(main().stbMain0.Props().panels[0], "Brood data file name: " + Fixture("summary.dat"));
  EXPECT_EQ(main().stbMain1.Props().panels[1], "Bayesian priors file: ");
  EXPECT_TRUE(menu().VisibleState());
  EXPECT_TRUE(menu().EnabledState());
  EXPECT_EQ(Enabled(), "EE----------E");
  EXPECT_EQ(menu().ActiveControl(), "cmdLoadAlg");
  EXPECT_EQ(menu().cmdUserSummary.Props().caption, "Single model res&ults summary");
  EXPECT_EQ(fw.DataFileName, Fixture("summary.dat"));
  EXPECT_EQ(fw.DataBaseName, "summary");
  EXPECT_EQ(app.tal.DataFileExt, "dat");

  // The per-parameter state.
  for (auto* a : {&fw.ParValue, &fw.ParStep, &fw.Prior1, &fw.AdjValues, &fw.WorkParams,
                  &fw.CovValues, &fw.LUScale, &fw.MarquardtTrial})
    EXPECT_EQ(a->UBound(), 46);
  EXPECT_EQ(fw.SimplexY.UBound(), 47);
  EXPECT_EQ(fw.MarquardtRHS.UBound(2), 1);
  EXPECT_EQ(fw.LUIndex.UBound(), 46);
  // Each of the 46 parameters starts zeroed, with the same default prior fields. Index 0 exists
  // but stays empty (see PriorType(0) and ParFuse(0) below).
  for (long i = 1; i <= 46; ++i) {
    EXPECT_EQ(fw.ParValue(i), 0);
    EXPECT_EQ(fw.ParStep(i), 0);
    EXPECT_EQ(fw.PriorType(i), "U");
    EXPECT_EQ(fw.ParFuse(i), "~~");
    EXPECT_EQ(fw.Prior1(i), 1E-100);
    EXPECT_EQ(fw.Prior2(i), 1E-100);
    EXPECT_EQ(fw.Prior3(i), "Unused");
    EXPECT_EQ(fw.Prior4(i), "Unused");
    // Each description is padded or cut to 81 characters.
    EXPECT_EQ(fw.ParDescription(i).size(), 81u) << i;
  }
  EXPECT_EQ(fw.PriorType(0), "");
  EXPECT_EQ(fw.ParFuse(0), "");
  EXPECT_EQ(fw.BayesPriorsOn, "off");
  EXPECT_EQ(fw.CovResultsOn, "off");
  EXPECT_EQ(fw.ModelCovConstant, 0.5f);
}

TEST_F(InitializeTest, ARefusedFileTellsTheReasonTheReaderNamed) {
  frmInitialize& w = Open();
  w.txtDataInput.SetText(Fixture("overflow.dat"));
  ports.Msg("Problem finding data file or reading data",
            "The #EorJ field on line 3 of " + Fixture("overflow.dat") +
                " (99999) lies outside the range -32768 to 32767 that the field can hold",
            rt::vbOK);
  w.cmdDone.Click();
  EXPECT_EQ(ports.transcript.back().style, 16);
}

// A read that fails, fatally or not, after a good one: the program goes on
// in the not-initialised state with that state's menus, back in the
// initialisation window; the parameter set (a fit's estimates) stays, and the
// status bar no longer names the discarded data or the files of that model.
TEST_F(InitializeTest, AFailedReadLeavesTheModelUninitialisedAndTheParameterSetAlone) {
  // This file, read for 1995 to 1997 with no covariates, gives the 34-parameter model that each
  // case starts from.
  const std::string good = std::string(OSTRIVEL_FIXTURES) + "/../../examples/broods.dat";
  struct Case {
    const char* name;
    std::string path;
    const char* title;
    const char* covariates;
  } cases[] = {
      {"fatal", Fixture("increase.dat"), "Problem reading data - analysis stops", "0"},
      {"missing", "/no/such/folder/nests.dat", "Problem finding data file or reading data", "1"},
      {"empty", Fixture("empty.dat"), "", "1"},
      {"garbage", Fixture("garbage.dat"), "", "1"},
  };
  // Each case first makes a good read, so every failure follows an initialised model that holds
  // fitted values.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A good read, then algorithm data with a fitted value.
    frmInitialize& w = Open();
    w.txtDataInput.SetText(good);
    w.cboStartYear.SetText("1995");
    w.cboEndYear.SetText("1997");
    // Default answers cover the messages of the good read. They are switched off before the No
    // answer to "Initialize" below, so that queued answer is the one used.
    ports.AnswerDefaults();
    w.cmdDone.Click();
    ASSERT_TRUE(main().InitializeAlready);
    ASSERT_EQ(app.fw.NPar, 34);
    app.fw.ParValue(5) = 0.123;
    app.fw.ParStep(5) = 0.01;
    const std::string description = app.fw.ParDescription(5);
    app.fw.AlgFileName = "fit.alg";
    main().stbMain1.SetPanel(1, "Algorithm file: fit");
    main().stbMain1.SetPanel(2, "Bayesian priors file: fit");
    ASSERT_NE(main().stbMain0.Props().panels[0], "Brood data file name: ");

    // "Initialize model" again: No to saving first, then a bad file (with
    // one covariate: a model of 46 parameters had it been read).
    ports.AnswerDefaults(false);
    // Reopening an initialised model asks first about saving, and the answer here is No.
    ports.Msg("Initialize", rt::vbNo);
    frmInitialize& again = Open();
    again.txtDataInput.SetText(c.path);
    again.cboStartYear.SetText("1995");
    again.cboEndYear.SetText("1995");
    // UserSetText runs the box's handlers as typing would; the single covariate makes it visible
    // that NPar does not move to 46.
    again.cboBroodCovs.UserSetText(c.covariates);
    ports.AnswerDefaults();
    // Only messages after this point belong to the bad read, so the title search starts here.
    const auto before = ports.transcript.size();
    again.cmdDone.Click();  // no end of the program
    ports.AnswerDefaults(false);
    ASSERT_GT(ports.transcript.size(), before);
    // The empty and garbage cases name no expected title; for them it is enough that some message
    // appeared.
    if (*c.title) {
      bool shown = false;
      for (auto i = before; i < ports.transcript.size(); ++i)
        shown = shown || ports.transcript[i].title == c.title;
      EXPECT_TRUE(shown);
    }
    // Even the fatal case does not end the program.
    EXPECT_EQ(ports.ends, 0);

    EXPECT_FALSE(main().InitializeAlready);
    EXPECT_FALSE(app.tal.DataReadOK);
    EXPECT_TRUE(app.IsLoaded<frmInitialize>());
    EXPECT_TRUE(init().VisibleState());
    EXPECT_TRUE(main().mnuApplication.Props().enabled);
    EXPECT_EQ(main().stbMain0.Props().panels[0], "Brood data file name: ");
    EXPECT_EQ(main().stbMain1.Props().panels[0], "Algorithm file: ");
    EXPECT_EQ(main().stbMain1.Props().panels[1], "Bayesian priors file: ");
    // The count and the values from the earlier fit survive the failed read; only the status bar
    // and the initialised flag are reset.
    EXPECT_EQ(app.fw.NPar, 34);
    EXPECT_EQ(app.fw.ParValue(5), 0.123);
    EXPECT_EQ(app.fw.ParStep(5), 0.01);
    EXPECT_EQ(app.fw.ParDescription(5), description);

    // Cancel: the main menu of the not-initialised state.
    init().cmdCancel.Click();
    EXPECT_TRUE(menu().VisibleState());
    EXPECT_EQ(Enabled(), "E-----------E");
    // Puts the menu and the flags back to their starting state, so the next case's Open behaves
    // like the first.
    menu().Unload();
    app.fw.AlgFileName.clear();
    main().InitializeAlready = false;
    menu().Show();
  }
}

TEST_F(InitializeTest, ContinueInSimulateMode) {
  frmInitialize& w = Open();
  Simulate();
  w.cboInitBroodAge.SetText("-10");
  w.cboFinalBroodAge.SetText("20");
  w.cboNClutchesBroods.SetText("5");
  w.cmdDone.Click();
  // A simulated set-up shows no message at all.
  EXPECT_TRUE(ports.transcript.empty());

  const auto& m = app.tal;
  EXPECT_TRUE(m.SimulateMode);
  EXPECT_EQ(app.fw.NPar, 34);
  EXPECT_EQ(m.NCov, 0);
  // Ages -10 to 20 give 20 - (-10) + 1 = 31 visits per brood.
  EXPECT_EQ(m.MaxVisits, 31);
  EXPECT_EQ(m.MaxBroods, 5);
  EXPECT_EQ(m.FirstYear, 1);
  EXPECT_EQ(m.NBroodsInYear(1), 5);
  // The last visit of the last brood falls at the final age of 20.
  EXPECT_EQ(m.VisitAge(5, 31, 1), 20);
  EXPECT_EQ(m.SimMinInitSize, 10);
  EXPECT_EQ(m.SimMaxInterval, 1);
  for (long i = 1; i <= 34; ++i)
    EXPECT_EQ(app.fw.ParDescription(i).rfind("DO NOT ESTIMATE", 0), std::string::npos) << i;

  EXPECT_EQ(main().stbMain0.Props().panels[0],
            "Brood data file name: << no data file, simulating data >>");
  EXPECT_EQ(menu().cmdUserSummary.Props().caption, "S&imulate a data set");
  EXPECT_EQ(Enabled(), "EE---------EE");
  EXPECT_EQ(menu().ActiveControl(), "cmdLoadAlg");
  EXPECT_TRUE(main().InitializeAlready);
}

TEST_F(InitializeTest, ReinitialisingForgetsTheAlgorithmData) {
  frmInitialize& w = Open();
  w.txtDataInput.SetText(Fixture("summary.dat"));
  w.cboEndYear.SetText("1996");
  w.cboBroodCovs.SetText("1");
  ports.Msg("Analysis update", rt::vbOK);
  w.cmdDone.Click();
  // An algorithm file and a changed value are set after the read. Unlike a failed read, a
  // successful reinitialisation discards both, resets NPar to 34 and zeros the values.
  app.fw.AlgFileName = "model.alg";
  app.fw.ParValue(3) = 2;
  ports.Msg("Initialize", rt::vbNo);
  Open();
  Simulate();
  init().cmdDone.Click();
  EXPECT_EQ(app.fw.NPar, 34);
  EXPECT_EQ(app.fw.ParValue(3), 0);
  EXPECT_EQ(Enabled(), "EE---------EE");
}

}  // namespace
}  // namespace ostrivel::testing
