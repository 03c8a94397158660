// The main window's start-up state and the main menu's enabled-state rules.
#include "fixture.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>

#include "evaluation/ml_evaluation.h"
#include "framework/alg_file.h"
#include "minimisers/frmOneFunction.h"
#include "minimisers/simplex.h"
#include "evaluation/install.h"

namespace ostrivel::testing {
namespace {

// Uses AppFixture as it stands, with the main window and menu already loaded as at program start.
class MenuTest : public AppFixture {};

TEST_F(MenuTest, StartUpShowsTheMainWindowAndAMenuWithInitializeAndQuitOnly) {
  EXPECT_EQ(main().CaptionState(), "Ostrivel");
  EXPECT_TRUE(main().VisibleState());
  ASSERT_TRUE(menu().IsLoaded());
  EXPECT_TRUE(menu().VisibleState());
  EXPECT_EQ(menu().CaptionState(), "Main menu");
  // Enabled() gives one character per menu button, E for enabled and - for disabled; per the test
  // name, only Initialize and Quit are on here.
  EXPECT_EQ(Enabled(), "E-----------E");
  EXPECT_EQ(menu().LeftState(), 2500);
  EXPECT_EQ(menu().TopState(), 2000);

  // Status bars: three hidden until their computations show them.
  EXPECT_TRUE(main().stbMain5.Props().visible);
  EXPECT_FALSE(main().stbMain4.Props().visible);
  EXPECT_FALSE(main().stbMain3.Props().visible);
  EXPECT_FALSE(main().stbMain2.Props().visible);
  EXPECT_TRUE(main().stbMain1.Props().visible);
  EXPECT_TRUE(main().stbMain0.Props().visible);
  EXPECT_EQ(main().stbMain5.PanelCount(), 5);
  EXPECT_EQ(main().stbMain3.PanelCount(), 6);
  EXPECT_FALSE(main().mnuBayesianInt.Props().visible);
  EXPECT_FALSE(main().mnuMLInt.Props().visible);
  EXPECT_EQ(main().mnuBayesianInt.Props().caption, "&Interrupt ");

  // Each mode flag is the string "off", not a bool, and no model has been initialised yet.
  auto& fw = app.fw;
  EXPECT_EQ(fw.BayesPriorsOn, "off");
  EXPECT_EQ(fw.CovResultsOn, "off");
  EXPECT_EQ(fw.MLModeOn, "off");
  EXPECT_EQ(fw.BayesModeOn, "off");
  EXPECT_FALSE(main().InitializeAlready);
  // These upper bounds show that the arrays are already dimensioned at start-up, before any model
  // or algorithm data exists.
  EXPECT_EQ(fw.EditSectionLocked.UBound(), 9);
  EXPECT_EQ(fw.ModelHessian.UBound(2), 1);
  EXPECT_EQ(fw.GridCellsA.UBound(), 3);
}

TEST_F(MenuTest, MenuLoadShowsModelNameAndVersion) {
  EXPECT_EQ(app.fw.ModelName, "TALIV Survivorship Model");
  EXPECT_EQ(menu().lblModelname.Caption(), "TALIV Survivorship Model");
  // rfind with position 0 checks that the caption starts with the version text; anything may
  // follow it.
  EXPECT_EQ(menu().lblVersion.Caption().rfind("Version: 1.2.0", 0), 0u);
}

// The menu's enabled states depend only on InitializeAlready and AlgFileName. An algorithm file
// alone changes nothing: without initialisation it still gives the start-up pattern,
// initialisation alone adds Load, and both together enable every button.
TEST_F(MenuTest, LoadRecomputesTheStartingStateFromTwoFacts) {
  struct Case {
    bool initialised;
    const char* algFile;
    const char* expected;
  } cases[] = {
      {false, "", "E-----------E"},
      {false, "x.alg", "E-----------E"},
      {true, "", "EE----------E"},
      {true, "x.alg", "EEEEEEEEEEEEE"},
  };
  for (const Case& c : cases) {
    main().InitializeAlready = c.initialised;
    app.fw.AlgFileName = c.algFile;
    // Unload followed by Show makes the menu's load run again, so the states come from the two
    // facts set above and not from what the previous case left behind.
    menu().Unload();
    menu().Show();
    EXPECT_EQ(Enabled(), c.expected) << c.initialised << " " << c.algFile;
  }
}

// The Main menu item leaves an already loaded menu as it is. Save stays enabled here even though
// the load rules would disable it without an algorithm file. Once the menu is unloaded, the same
// item rebuilds it from those rules.
TEST_F(MenuTest, MainMenuItemKeepsStatesOfAnOpenMenuAndRebuildsAClosedOne) {
  Initialised();
  menu().cmdSaveAlg.SetEnabled(true);
  main().mnuMenu.Click();
  EXPECT_TRUE(menu().cmdSaveAlg.Props().enabled);
  menu().Unload();
  main().mnuMenu.Click();
  EXPECT_TRUE(menu().IsLoaded());
  EXPECT_EQ(Enabled(), "EE----------E");
}

TEST_F(MenuTest, LoadAlgorithmDataCancelChangesNothing) {
  Initialised();
  // Cancel on the first question ends the command: no file name is taken, and the status panel and
  // button states stay as they were.
  ports.Msg("Load algorithm data", rt::vbCancel);
  menu().cmdLoadAlg.Click();
  EXPECT_EQ(Enabled(), "EE----------E");
  EXPECT_EQ(app.fw.AlgFileName, "");
  EXPECT_EQ(main().stbMain1.Props().panels[0], "");
}

TEST_F(MenuTest, LoadAlgorithmDataNoTakesDefaultsAndADateTimeName) {
  Initialised();
  // No means no file is read. The defaults are applied and the file gets a name from the clock;
  // the scripted ports make that name fixed at 12140905.alg, so it can be compared exactly.
  ports.Msg("Load algorithm data",
            "Load an existing algorithm data file?\r\n\r\n     Choose NO for default values",
            rt::vbNo)
      .Msg("Default Algorithm Values",
           "                     Algorithm data set to default values.\r\n\r\n"
           "Algorithm file given the date-time based name: 12140905.alg",
           rt::vbOK);
  menu().cmdLoadAlg.Click();
  EXPECT_EQ(app.fw.AlgFileName, "12140905.alg");
  EXPECT_EQ(app.fw.AlgBaseName, "12140905.alg");
  EXPECT_EQ(main().stbMain1.Props().panels[0], "Algorithm file: 12140905.alg");
  EXPECT_EQ(Enabled(), "EEEEEEEEEEEEE");
  // After a load the focus moves to the Edit button.
  EXPECT_EQ(menu().ActiveControl(), "cmdEditAlg");
  EXPECT_EQ(ports.transcript[1].style, 64);
  // The defaults: 26 parameters at 0, eight at 1 or 2, no step, no fuse.
  int nonZero = 0;
  // Checks all 34 parameter slots. Eight have non-zero defaults (parameter 3 is 2), every step is
  // 0 and every fuse is "~~".
  for (long i = 1; i <= 34; ++i) {
    nonZero += app.fw.ParValue(i) != 0;
    EXPECT_EQ(app.fw.ParStep(i), 0);
    EXPECT_EQ(app.fw.ParFuse(i), "~~");
  }
  EXPECT_EQ(nonZero, 8);
  EXPECT_EQ(app.fw.ParValue(3), 2);
  EXPECT_EQ(app.fw.MaxIterations, 9999);
}

// The last evaluation's results belong to the parameter set they were made
// with: a load that replaces it withdraws the offer to show them again; a
// load that ends without replacing it keeps the offer.
TEST_F(MenuTest, OnlyALoadThatReplacesTheParameterSetWithdrawsThePreviousResults) {
  // The process id in the folder name keeps parallel test runs from sharing files.
  const std::string dir =
      (std::filesystem::temp_directory_path() / ("ostrivel_replay_" + std::to_string(::getpid())))
          .string();
  std::filesystem::create_directories(dir);
  Initialised(3);
  // Scripts the save dialogue to choose other.alg, so Save_Alg writes the current three-parameter
  // set there as a readable file for the "a file" case.
  ports.Save(dir + "/other.alg");
  ASSERT_TRUE(Save_Alg(app, AlgWriter::Menu));
  {
    // A file with only its parameter-count line, so reading it fails partway and gives the
    // "information input failed" message.
    std::ofstream(dir + "/short.alg") << "             3  Number of parameters\n";
  }
  struct Case {
    const char* name;
    std::function<void()> script;
    bool kept;
  } cases[] = {
      {"defaults",
       [&] { ports.Msg("Load algorithm data", rt::vbNo).Msg("Default Algorithm Values", rt::vbOK); },
       false},
      {"a file", [&] { ports.Msg("Load algorithm data", rt::vbYes).Open(dir + "/other.alg"); },
       false},
      {"Cancel", [&] { ports.Msg("Load algorithm data", rt::vbCancel); }, true},
      {"the dialogue cancelled",
       [&] { ports.Msg("Load algorithm data", rt::vbYes).Open(std::nullopt); }, true},
      {"a file refused",
       [&] {
         ports.Msg("Load algorithm data", rt::vbYes)
             .Open(dir + "/short.alg")
             .Msg("Algorithm file - information input failed", rt::vbOK);
       },
       true},
  };
  // Each case runs once with an ML and once with a BP last evaluation. Only loads that put a new
  // parameter set in place (defaults, or a file read in full) clear LastEvalValid. A replay is
  // possible only when the results were kept and came from ML.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const char* kind : {"ML", "BP"}) {
      auto& fw = app.fw;
      // The last-evaluation state is set again on each pass, because a withdrawing case clears it.
      fw.LastEvalKind = kind;
      fw.LastEvalValid = 1;
      fw.NProfilePoints = 3;
      fw.ProfileParValues.ReDim(0, 3);
      for (long i = 1; i <= 3; ++i) fw.ProfileParValues(i) = 0.1 * static_cast<double>(i);
      c.script();
      menu().cmdLoadAlg.Click();
      // Done() confirms that every scripted answer was used, so no question was skipped or added.
      EXPECT_TRUE(ports.Done());
      EXPECT_EQ(fw.LastEvalValid, c.kept ? 1 : 0);
      EXPECT_EQ(ML_ReplayPossible(fw), c.kept && fw.LastEvalKind == "ML");
    }
  }
  std::filesystem::remove_all(dir);
}

TEST_F(MenuTest, LoadAlgorithmDataYesThenCancelledDialogEnablesInitializeAndLoad) {
  Initialised();
  // A state with every operation disabled shows what the error path enables.
  menu().cmdInitialize.SetEnabled(false);
  menu().cmdLoadAlg.SetEnabled(false);
  ports.Msg("Load algorithm data", rt::vbYes).Open(std::nullopt);
  menu().cmdLoadAlg.Click();
  EXPECT_EQ(Enabled(), "EE----------E");
  EXPECT_EQ(ports.transcript[1].dialog.title, "Open algorithm data file");
  EXPECT_EQ(ports.transcript[1].dialog.filter,
            "All files (*.*)|*.*|Algorithm files (*.alg)|*.alg");
  // Index 2 picks the second filter pair, the *.alg files, as the dialogue's starting filter.
  EXPECT_EQ(ports.transcript[1].dialog.filterIndex, 2);
}

// The command rejects "/tmp/a.b" before reading it. No name is changed, and the status panel stays
// empty.
TEST_F(MenuTest, AFileNameTooShortForABaseNameEndsTheCommandBeforeReading) {
  Initialised();
  app.fw.AlgBaseName = "previous";
  app.fw.AlgFileName = "/runs/previous.alg";
  ports.Msg("Load algorithm data", rt::vbYes).Open("/tmp/a.b");
  menu().cmdLoadAlg.Click();
  EXPECT_EQ(app.fw.AlgFileName, "/runs/previous.alg");  // not loaded: no name changes
  EXPECT_EQ(app.fw.AlgBaseName, "previous");
  EXPECT_EQ(main().stbMain1.Props().panels[0], "");
  EXPECT_EQ(Enabled(), "EE----------E");
}

TEST_F(MenuTest, SimulationModeGetsTheReducedSetAfterLoading) {
  Initialised();
  // Simulation mode is set before the load, so the load finishes with the reduced simulation
  // button set and moves focus to the summary button, which now reads as Simulate.
  app.tal.SimulateMode = true;
  ports.Msg("Load algorithm data", rt::vbNo).Msg("Default Algorithm Values", rt::vbOK);
  menu().cmdLoadAlg.Click();
  EXPECT_EQ(Enabled(), "EEEE------E-E");
  EXPECT_EQ(menu().cmdUserSummary.Caption(), "S&imulate a data set");
  EXPECT_EQ(menu().cmdUserSummary.ToolTipText(),
            "Simulates brood survivorship data using your initialization input and parameter "
            "values from the algorithm data");
  EXPECT_EQ(menu().ActiveControl(), "cmdUserSummary");

  // A menu created anew in simulation mode has the simulation's set again,
  // with Initialize and Load.
  menu().Unload();
  menu().Show();
  EXPECT_EQ(Enabled(), "EEEE------E-E");
  EXPECT_EQ(menu().cmdUserSummary.Caption(), "S&imulate a data set");
  EXPECT_EQ(menu().cmdUserSummary.ToolTipText(),
            "Simulates brood survivorship data using your initialization input and parameter "
            "values from the algorithm data");

  // In read mode it has every operation button, with the summary's caption.
  app.tal.SimulateMode = false;
  menu().Unload();
  menu().Show();
  EXPECT_EQ(Enabled(), "EEEEEEEEEEEEE");
  EXPECT_EQ(menu().cmdUserSummary.Caption(), "Single model res&ults summary");
}

TEST_F(MenuTest, InitializeWithAlgorithmDataAsksFirst) {
  Initialised();
  // With an algorithm file present, Initialize first asks whether to save it.
  app.fw.AlgFileName = "x.alg";
  bool opened = false;
  Hook<ModelDataHook>(app).on.ShowInitialize = [&] { opened = true; };

  // Cancel stops the command: the initialisation window is not opened, the file name is kept, and
  // the menu stays loaded.
  ports.Msg("Initialize",
            "Algorithm data will be lost during this initialization.\r\n\r\n"
            "  Do you need to save current algorithm data?",
            rt::vbCancel);
  menu().cmdInitialize.Click();
  EXPECT_FALSE(opened);
  EXPECT_EQ(app.fw.AlgFileName, "x.alg");
  EXPECT_TRUE(menu().IsLoaded());
  EXPECT_EQ(ports.transcript.back().style, 51);

  // No goes ahead without saving. The file name is cleared, the menu closes, and the
  // initialisation window opens set to read the original data, not the bootstrap data.
  ports.Msg("Initialize", rt::vbNo);
  menu().cmdInitialize.Click();
  EXPECT_TRUE(opened);
  EXPECT_EQ(app.fw.AlgFileName, "");
  EXPECT_FALSE(menu().IsLoaded());
  EXPECT_TRUE(app.tal.ReadOriginalData);
  EXPECT_FALSE(app.tal.ReadBootData);
}

// "Do you need to save current algorithm data?" answered Yes: a save that is
// cancelled or fails ends the command with the parameter set kept and no
// initialisation window; a save that succeeds goes on.
TEST_F(MenuTest, InitializeKeepsTheParameterSetWhenItsSaveDoesNotHappen) {
  // The folder name carries the process id so that parallel runs do not collide.
  const std::string dir =
      (std::filesystem::temp_directory_path() / ("ostrivel_init_" + std::to_string(::getpid())))
          .string();
  std::filesystem::create_directories(dir);
  // The three cases are: dialogue cancelled, a path in a missing folder (the write fails and an
  // error box follows), and a writable path.
  struct Case {
    const char* name;
    std::optional<std::string> chosen;
    bool saved;
  } cases[] = {
      {"cancelled", std::nullopt, false},
      {"failed", dir + "/no such folder/x.alg", false},
      {"saved", dir + "/kept.alg", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Initialised(3) is called again in every case, because a successful case clears the file name
    // and closes the menu.
    Initialised(3);
    app.fw.AlgFileName = "/runs/fit.alg";
    app.fw.ParValue(1) = 0.5;
    bool opened = false;
    Hook<ModelDataHook>(app).on.ShowInitialize = [&] { opened = true; };
    ports.Msg("Initialize", rt::vbYes).Save(c.chosen);
    if (c.chosen && !c.saved) ports.Msg("Save algorithm data", rt::vbOK);
    menu().cmdInitialize.Click();
    EXPECT_TRUE(ports.Done());
    EXPECT_EQ(opened, c.saved);
    EXPECT_EQ(menu().IsLoaded(), !c.saved);
    EXPECT_EQ(std::filesystem::exists(dir + "/kept.alg"), c.saved);
    if (!c.saved) {
      // A failed save still leaves the chosen path as AlgFileName, while a cancelled one keeps the
      // old name. Either way the parameters and the all-enabled button set remain.
      EXPECT_EQ(app.fw.AlgFileName, c.chosen.value_or("/runs/fit.alg"));
      EXPECT_EQ(app.fw.ParValue(1), 0.5);
      EXPECT_EQ(Enabled(), "EEEEEEEEEEEEE");
    } else {
      EXPECT_EQ(app.fw.AlgFileName, "");
    }
  }
  std::filesystem::remove_all(dir);
}

// A search that has nothing to do (every step 0), or a Marquardt whose
// derivative choice was cancelled, ends as a search's normal end does: the
// menu back, the Application menu enabled, the search no longer running.
TEST_F(MenuTest, ASearchWithNothingToDoEndsTheCommand) {
  // Initialised() leaves every step at 0, so Simplex and Marquardt find nothing to search. The
  // hooks record any search that starts anyway.
  Initialised();
  app.fw.AlgFileName = "x.alg";
  bool ran = false;
  auto& minimisers = Hook<MinimisersHook>(app).on;
  minimisers.Run_Simplex = minimisers.Run_Marquardt = [&] {
    ran = true;
    return SearchOutcome::Minimum;
  };
  // choice is captured by reference, so each case changes what Choose_Derivatives returns.
  DerivativeChoice choice = DerivativeChoice::Numerical;
  minimisers.Choose_Derivatives = [&] { return choice; };
  struct Case {
    const char* name;
    rt::Control frmMenu::*button;
    DerivativeChoice choice;
    bool nothingToDo;
    // Pointers to members select the button to click and the running flag to check for each case.
    bool modOstrivel::*running;
  } cases[] = {
      {"Simplex", &frmMenu::cmdSimplex, DerivativeChoice::Numerical, true,
       &modOstrivel::SimplexRunning},
      {"Marquardt", &frmMenu::cmdMarquardt, DerivativeChoice::Numerical, true,
       &modOstrivel::MarquardtRunning},
      {"Marquardt, derivatives cancelled", &frmMenu::cmdMarquardt, DerivativeChoice::Cancelled,
       false, &modOstrivel::MarquardtRunning},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The Application menu is enabled before each click, so the check below shows it is still
    // enabled when the command ends.
    main().mnuApplication.SetEnabled(true);
    choice = c.choice;
    ports.Msg("Just checking", "Have you run '1 Function Call' as required?", rt::vbYes);
    // In the cancelled-derivatives case no "nothing to do" box is scripted, and Done() then
    // confirms that the cancel ends Marquardt before its step check.
    if (c.nothingToDo) ports.Msg("There is nothing to do", "All step sizes are zero", rt::vbOK);
    (menu().*c.button).Click();
    EXPECT_TRUE(ports.Done());
    EXPECT_FALSE(ran);
    EXPECT_TRUE(menu().IsLoaded());
    EXPECT_TRUE(main().mnuApplication.Props().enabled);
    EXPECT_FALSE(app.fw.*c.running);
    // Closed, the menu comes back through "Main menu".
    menu().Unload();
    main().mnuMenu.Click();
    EXPECT_TRUE(menu().IsLoaded());
  }
}

TEST_F(MenuTest, SimplexRunsWithAStepAndResizesOnlyWithoutAHeldSimplex) {
  Initialised(3);
  app.fw.AlgFileName = "x.alg";
  // One non-zero step gives Simplex something to do, so the hook runs.
  app.fw.ParStep(2) = 0.1;
  int runs = 0;
  // The search starts by sizing its arrays.
  Hook<MinimisersHook>(app).on.Run_Simplex = [&] {
    Fresh_SimplexArrays(app.fw);
    ++runs;
    app.fw.MinArraysReady = 1;
    app.fw.SimplexP(1, 1) = 42;
    return SearchOutcome::Minimum;
  };
  ports.Msg("Just checking", rt::vbYes);
  menu().cmdSimplex.Click();
  ports.Msg("Just checking", rt::vbYes);
  menu().cmdSimplex.Click();
  EXPECT_EQ(runs, 2);
  // The marker survives the second run's Fresh_SimplexArrays, which shows that the held simplex
  // (MinArraysReady set) was not resized.
  EXPECT_EQ(app.fw.SimplexP(1, 1), 42);  // the held simplex was not resized
  EXPECT_EQ(app.fw.SimplexP.UBound(2), 5);
  EXPECT_FALSE(app.fw.SimplexRunning);
  EXPECT_TRUE(main().mnuApplication.Props().enabled);
  EXPECT_EQ(app.fw.CovResultsOn, "off");
}

TEST_F(MenuTest, SimplexAnsweredNoDoesNothing) {
  Initialised();
  // No to the reminder ends the command before any search, and the menu stays.
  ports.Msg("Just checking", rt::vbNo);
  menu().cmdSimplex.Click();
  EXPECT_FALSE(app.fw.SimplexRunning);
  EXPECT_TRUE(menu().IsLoaded());
}

// Each operation closes the minimiser windows before the menu: a closing
// one-function window shows the menu, which must not outlive the command.
// What the operation finds when it starts, with a one-function window open.
TEST_F(MenuTest, OperationsStartWithTheMenuClosedAfterTheMinimiserWindows) {
  // One non-zero step keeps Simplex and Marquardt from stopping at "nothing to do" before their
  // hooks.
  Initialised(3);
  app.fw.AlgFileName = "x.alg";
  app.fw.ParStep(1) = 0.1;
  struct Seen {
    bool menuLoaded, applicationEnabled, oneFunctionOpen;
  };
  Seen seen{};
  int calls = 0;
  // Records, at the moment an operation's hook is first reached, whether the menu is loaded,
  // whether the Application menu is enabled and whether the one-function window is open.
  auto note = [&] {
    ++calls;
    seen = {menu().IsLoaded(), main().mnuApplication.Props().enabled,
            app.IsLoaded<frmOneFunction>()};
  };
  auto search = [&] {
    note();
    return SearchOutcome::Minimum;
  };
  auto& minimisers = Hook<MinimisersHook>(app).on;
  minimisers.Do_OneFunctionCall = note;
  minimisers.Run_Simplex = search;
  minimisers.Run_Marquardt = search;
  minimisers.Choose_Derivatives = [] { return DerivativeChoice::Numerical; };
  // Every operation's first hook is routed to note, so each click must call it exactly once.
  Hook<SummaryHook>(app).on.Build_Results_Summary = [&](const ModelTask&) { note(); };
  Hook<EvaluationHook>(app).on.Calc_Covariance = [&] {
    note();
    return true;
  };
  Hook<EvaluationHook>(app).on.ShowParEvals = note;
  Hook<MultimodelHook>(app).on.ShowRank = note;
  Hook<PriorsHook>(app).on.ShowLoadPriors = note;

  struct Case {
    const char* name;
    rt::Control frmMenu::*button;
    bool reminder;  // "Just checking" comes first
    Seen expected;
  } cases[] = {
      {"1 Function call", &frmMenu::cmdOneFunction, false, {false, false, false}},
      {"Simplex", &frmMenu::cmdSimplex, true, {false, false, false}},
      {"Marquardt", &frmMenu::cmdMarquardt, true, {false, false, false}},
      {"Summary", &frmMenu::cmdUserSummary, false, {false, false, false}},
      {"Covariances", &frmMenu::cmdCovariance, false, {false, false, false}},
      {"Evaluate", &frmMenu::cmdParEstimate, false, {false, false, false}},
      // The ranking leaves the minimiser windows open.
      {"Multi-model", &frmMenu::cmdRank, false, {false, false, true}},
      // The priors close the menu first: the closing one-function window
      // creates it again (the priors window's load hides it), and the
      // Application menu is left alone.
      {"Bayesian priors", &frmMenu::cmdBayesian, false, {true, true, false}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts with the menu shown, the Application menu enabled and a one-function window
    // open, which is the state in which closing order matters.
    main().mnuApplication.SetEnabled(true);
    main().mnuMenu.Click();
    app.Form<frmOneFunction>().Show();
    if (c.reminder) ports.Msg("Just checking", rt::vbYes);
    calls = 0;
    (menu().*c.button).Click();
    ASSERT_EQ(calls, 1);
    EXPECT_EQ(seen.menuLoaded, c.expected.menuLoaded);
    EXPECT_EQ(seen.applicationEnabled, c.expected.applicationEnabled);
    EXPECT_EQ(seen.oneFunctionOpen, c.expected.oneFunctionOpen);
    // The one-function window is closed here in case the operation left it open, as the ranking
    // does.
    app.UnloadForm<frmOneFunction>();
  }
}

// Save and Edit finish with the normal or the simulation set. Save leaves
// Initialize and Load as they were; Edit finds the menu closed by the editor,
// creates it again and hides it until the editor closes.
TEST_F(MenuTest, SaveAndEditApplyTheButtonSetOfTheMode) {
  struct Case {
    bool edit, simulate;
    const char* states;
    const char* focus;
    const char* summaryCaption;
  } cases[] = {
      {false, false, "--EEEEEEEEEEE", "cmdOneFunction", "Single model res&ults summary"},
      {false, true, "--EE------E-E", "cmdUserSummary", "S&imulate a data set"},
      {true, false, "EEEEEEEEEEEEE", "cmdOneFunction", "Single model res&ults summary"},
      {true, true, "EEEE------E-E", "cmdUserSummary", "S&imulate a data set"},
  };
  // Parameters and an algorithm file let the menu's load enable every button before each case
  // changes them.
  Initialised(3);
  app.fw.AlgFileName = "x.alg";
  int editorOpened = 0;
  // The hook closes the menu just as the real editor's load does, so Edit has to create it again.
  Hook<EditorHook>(app).on.Show_AlgoEditor = [&] {
    ++editorOpened;
    app.UnloadForm<frmMenu>();  // as the editor's load does
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.edit ? "edit" : "save") + (c.simulate ? ", simulation" : ""));
    app.tal.SimulateMode = c.simulate;
    menu().Unload();
    menu().Show();
    // Initialize and Load are disabled first. Save's "--" then shows it leaves them as found,
    // while Edit's rebuilt menu has them on again.
    menu().cmdInitialize.SetEnabled(false);
    menu().cmdLoadAlg.SetEnabled(false);
    editorOpened = 0;
    if (c.edit) {
      // Section 4 is locked before Edit so the test can check that opening the editor from the
      // menu unlocks it.
      app.fw.EditSectionLocked(4) = 1;
      menu().cmdEditAlg.Click();
      EXPECT_EQ(editorOpened, 1);
      EXPECT_EQ(app.fw.EditFromMenuOn, "on");
      EXPECT_EQ(app.fw.EditSectionLocked(4), 0);
      ASSERT_TRUE(menu().IsLoaded());
      EXPECT_FALSE(menu().VisibleState());
    } else {
      ports.Save(std::nullopt);  // a cancelled save dialogue does not stop the command
      menu().cmdSaveAlg.Click();
      EXPECT_TRUE(menu().VisibleState());
    }
    EXPECT_EQ(Enabled(), c.states);
    EXPECT_EQ(menu().ActiveControl(), c.focus);
    EXPECT_EQ(menu().cmdUserSummary.Props().caption, c.summaryCaption);
  }
}

TEST_F(MenuTest, SummaryButtonSkipsTheEvaluationWhenEveryValueIsZero) {
  // Initialised(4) leaves every parameter value at 0.
  Initialised(4);
  std::vector<int> tasks;
  Hook<LikelihoodHook>(app).on.Evaluate_Model = [&](const ModelTask& t) {
    tasks.push_back(t.NF);
  };
  Hook<SummaryHook>(app).on.Build_Results_Summary = [&](const ModelTask& t) {
    tasks.push_back(t.NF);
  };
  menu().cmdUserSummary.Click();
  // With all values 0, the summary skips the evaluation (task 1) and runs only the summary (task
  // -1), and the menu closes.
  EXPECT_EQ(tasks, std::vector<int>({-1}));
  EXPECT_FALSE(menu().IsLoaded());

  // One non-zero value brings the evaluation back, so the tasks become 1 then -1.
  app.fw.ParValue(2) = 0.5;
  tasks.clear();
  main().mnuMenu.Click();
  menu().cmdUserSummary.Click();
  EXPECT_EQ(tasks, std::vector<int>({1, -1}));
  EXPECT_EQ(main().stbMain5.Props().panels[0], "");
  EXPECT_TRUE(main().mnuApplication.Props().enabled);
}

TEST_F(MenuTest, CovarianceOffersTheLastResults) {
  Initialised(3);
  // CovResultsOn "on" makes the Covariance button first offer the earlier results.
  app.fw.CovResultsOn = "on";
  bool shown = false, calculated = false;
  auto& evaluation = Hook<EvaluationHook>(app);
  evaluation.on.ShowCovDisplay = [&] { shown = true; };
  // The covariance calculator sizes its own arrays.
  bool completes = true;
  evaluation.on.Calc_Covariance = [&] {
    calculated = true;
    Size_CovarianceArrays(app.fw);
    return completes;
  };
  // Yes shows those results without calculating, marks them as not just calculated and leaves the
  // Application menu disabled.
  ports.Msg("Covariance", "View the last set of calculated covariance results?", rt::vbYes);
  menu().cmdCovariance.Click();
  EXPECT_TRUE(shown);
  EXPECT_FALSE(calculated);
  EXPECT_EQ(app.fw.CovJustCalculated, "0");
  EXPECT_FALSE(main().mnuApplication.Props().enabled);

  main().mnuMenu.Click();
  // No runs a new calculation. The hook sizes the arrays for three parameters, and the results
  // stay on offer after it completes.
  ports.Msg("Covariance", rt::vbNo);
  menu().cmdCovariance.Click();
  EXPECT_TRUE(calculated);
  EXPECT_EQ(app.fw.GridValues.UBound(3), 2);
  EXPECT_EQ(app.fw.CovResults.UBound(1), 3);
  EXPECT_TRUE(main().mnuApplication.Props().enabled);
  EXPECT_EQ(app.fw.CovResultsOn, "on");

  // A run that does not complete leaves no results to offer: the arrays were
  // sized afresh, so the earlier results are gone as well.
  completes = false;
  calculated = false;
  main().mnuMenu.Click();
  ports.Msg("Covariance", rt::vbNo);
  menu().cmdCovariance.Click();
  EXPECT_TRUE(calculated);
  EXPECT_EQ(app.fw.CovResultsOn, "off");
  main().mnuMenu.Click();
  calculated = false;
  // No message is scripted: with no results on offer the question is skipped and a calculation
  // starts at once.
  menu().cmdCovariance.Click();  // no question: straight to a new calculation
  EXPECT_TRUE(calculated);
}

}  // namespace
}  // namespace ostrivel::testing
