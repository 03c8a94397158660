// Editing the parameter grid: one cell in place, a whole column through input
// boxes, unfusing, and the step proportion.
#include "editor_fixture.h"

namespace ostrivel::testing {
namespace {

class GridEditTest : public EditorFixture {
 protected:
  GridEditTest() {
    OpenFromMenu();
    app.fw.MinArraysReady = 1;
    app.fw.CovResultsOn = "on";
    app.fw.OptimisticSEs = true;
  }
  bool ResultsReset() {
    return app.fw.MinArraysReady == 0 && app.fw.CovResultsOn == "off" && !app.fw.OptimisticSEs;
  }
};

TEST_F(GridEditTest, DoubleClickOpensTheCellEditorOverTheCell) {
  DoubleClick(5, 1);
  frmAlgo& a = algo();
  ASSERT_TRUE(a.CellEditorOpen());
  EXPECT_TRUE(ResultsReset());
  EXPECT_EQ(app.fw.MsgAnswer, rt::vbYes);
  EXPECT_EQ(a.EditRow, 5);
  EXPECT_EQ(a.EditCol, 1);
  EXPECT_EQ(Fore(5, 1), kGreen);
  EXPECT_EQ(Back(5, 1), kEditingGrey);
  EXPECT_EQ(a.SavedColor, kDarkBlue);
  const rt::ControlProps& t = a.txtValue.Props();
  EXPECT_TRUE(t.visible);
  EXPECT_EQ(t.text, "0.25");
  EXPECT_EQ(t.selStart, 0);
  EXPECT_EQ(t.selLength, 4);
  EXPECT_EQ(a.ActiveControl(), "txtValue");
  // Over the cell: the grid's place plus the cell's place in it, the cell's size.
  rt::Grid& g = grid();
  EXPECT_EQ(t.left, g.Props().left + rt::Grid::kBorder + 850 + 0);
  EXPECT_EQ(t.top, g.Props().top + rt::Grid::kBorder + 5 * 240);
  EXPECT_EQ(t.width, 1000);
  EXPECT_EQ(t.height, 240);
  EXPECT_EQ(g.ScrollBarsState(), rt::flexScrollBarVertical);
  // The step cell, after scrolling.
  TypeAndLeave("0.25");
  g.SetTopRow(3);
  DoubleClick(4, 2);
  EXPECT_EQ(a.txtValue.Props().left, g.Props().left + rt::Grid::kBorder + 850 + 1000);
  EXPECT_EQ(a.txtValue.Props().top, g.Props().top + rt::Grid::kBorder + 240 + 240);
  EXPECT_NE(app.fw.MsgAnswer, 7);  // not asked; whatever it held
}

TEST_F(GridEditTest, ValueEditStoresTheValueAndDerivesItsStep) {
  auto& fw = app.fw;
  fw.StepProportion = 0.1;
  DoubleClick(2, 1);  // value 0, step 0
  TypeAndLeave(" 4.5");
  EXPECT_EQ(fw.ParValue(2), 4.5);
  EXPECT_DOUBLE_EQ(fw.ParStep(2), 0.45);
  EXPECT_EQ(Cell(2, 1), "4.5000E+00");
  EXPECT_EQ(Fore(2, 1), kLightRed);
  EXPECT_EQ(Back(2, 1), grid().BackColorState());
  EXPECT_EQ(Cell(2, 2), "4.5000E-01");
  EXPECT_EQ(Fore(2, 2), kLightRed);
  EXPECT_EQ(algo().OldStep, 0);
  EXPECT_FALSE(algo().txtValue.Props().visible);
  EXPECT_FALSE(algo().CellEditorOpen());
  EXPECT_EQ(grid().ScrollBarsState(), rt::flexScrollBarBoth);
  EXPECT_EQ(grid().RowState(), 2);
  EXPECT_EQ(grid().ColState(), 1);
  // A new value of 0 gives the step |proportion|; a negative proportion counts by size.
  fw.StepProportion = -0.2;
  DoubleClick(2, 1);
  TypeAndLeave("0");
  EXPECT_EQ(fw.ParValue(2), 0);
  EXPECT_DOUBLE_EQ(fw.ParStep(2), 0.2);
  EXPECT_EQ(Cell(2, 1), "0");
}

TEST_F(GridEditTest, TheSameValueKeepsItsColourButTheStepIsDerivedAgain) {
  auto& fw = app.fw;
  fw.StepProportion = 0.1;
  DoubleClick(5, 1);  // 0.25 with step 0.05
  TypeAndLeave("0.25");
  EXPECT_EQ(Fore(5, 1), kDarkBlue);
  EXPECT_DOUBLE_EQ(fw.ParStep(5), 0.025);
  EXPECT_EQ(Fore(5, 2), kLightRed);
  // And when the step does not move either, both keep their colours.
  DoubleClick(5, 1);
  TypeAndLeave("0.25");
  EXPECT_EQ(Fore(5, 1), kDarkBlue);
  EXPECT_EQ(Fore(5, 2), kLightRed);  // the colour it had
  fw.ParStep(7) = 0.1;
  fw.ParValue(7) = 1;
  algo().cmdUpdate.Click();
  DoubleClick(7, 1);
  TypeAndLeave("1");
  EXPECT_EQ(Fore(7, 1), kDarkBlue);
  EXPECT_EQ(Fore(7, 2), kDarkBlue);
}

TEST_F(GridEditTest, AMessageAnsweredMeanwhileDecidesWhetherTheStepFollows) {
  DoubleClick(5, 1);
  app.fw.MsgAnswer = rt::vbNo;  // another window asked something in the meantime
  TypeAndLeave("3");
  EXPECT_EQ(app.fw.ParValue(5), 3);
  EXPECT_EQ(app.fw.ParStep(5), 0.05);
}

TEST_F(GridEditTest, StepEditsStoreWhatIsTypedSignIncluded) {
  DoubleClick(5, 2);
  EXPECT_EQ(algo().txtValue.Props().text, "0.05");
  TypeAndLeave("-0.002");
  EXPECT_EQ(app.fw.ParStep(5), -0.002);
  EXPECT_EQ(Cell(5, 2), "-2.0000E-03");
  EXPECT_EQ(Fore(5, 2), kLightRed);
  EXPECT_EQ(app.fw.ParValue(5), 0.25);
}

TEST_F(GridEditTest, RefusedNumbersRestoreTheCellStoreNothingAndSaySo) {
  const std::string refused[] = {"", "abc", "1.2.3", "1E999", "4x"};
  for (const std::string& text : refused) {
    SCOPED_TRACE(text);
    // An emptied box is no entry; anything else typed is named, with what stays.
    if (!text.empty()) {
      ports.Msg("Edit algorithm data",
                "\"" + text + "\" is not a number: the value of parameter #5 stays 0.25", rt::vbOK);
      ports.Msg("Edit algorithm data",
                "\"" + text + "\" is not a number: the step size of parameter #2 stays 0",
                rt::vbOK);
    }
    DoubleClick(5, 1);
    TypeAndLeave(text);
    EXPECT_EQ(app.fw.ParValue(5), 0.25);
    EXPECT_EQ(app.fw.ParStep(5), 0.05);
    EXPECT_EQ(Fore(5, 1), kDarkBlue);
    EXPECT_EQ(Back(5, 1), grid().BackColorState());
    // A zero cell goes back to black.
    DoubleClick(2, 2);
    TypeAndLeave(text);
    EXPECT_EQ(Fore(2, 2), kBlack);
    EXPECT_EQ(app.fw.ParStep(2), 0);
    EXPECT_TRUE(ports.Done());
  }
  EXPECT_EQ(ports.transcript.back().style, 48);
}

TEST_F(GridEditTest, FuseCellEdits) {
  struct Case {
    const char* typed;
    const char* stored;  // nullptr: refused
  } cases[] = {
      {"~", "~~"},  {"a", "A"},   {" bc ", "BC"}, {"~~", "~~"}, {"1A", nullptr},
      {"A1", nullptr}, {"ABC", nullptr}, {"", nullptr}, {"A B", nullptr}, {"~~~", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    app.fw.ParFuse(8) = "D";
    grid().SetRow(8);
    grid().SetCol(3);
    grid().SetText("D");
    grid().SetCellForeColor(kDarkBlue);
    DoubleClick(8, 3);
    EXPECT_EQ(algo().txtValue.Props().text, "D");
    if (!c.stored && *c.typed)
      ports.Msg("Edit algorithm data",
                "\"" + std::string(c.typed) +
                    "\" is not a fuse code (~~, or one or two letters A to Z): the fuse code of "
                    "parameter #8 stays D",
                rt::vbOK);
    TypeAndLeave(c.typed);
    EXPECT_TRUE(ports.Done());
    if (c.stored) {
      EXPECT_EQ(app.fw.ParFuse(8), c.stored);
      EXPECT_EQ(Cell(8, 3), c.stored);
      EXPECT_EQ(Fore(8, 3), kLightRed);
    } else {
      EXPECT_EQ(app.fw.ParFuse(8), "D");
      EXPECT_EQ(Cell(8, 3), "D");
      EXPECT_EQ(Fore(8, 3), kDarkBlue);
    }
  }
  // The same code again keeps the cell's colour.
  DoubleClick(8, 3);
  TypeAndLeave("d");
  EXPECT_EQ(Fore(8, 3), kDarkBlue);
  EXPECT_EQ(algo().txtValue.Props().text, "D");
}

TEST_F(GridEditTest, ACommitRestoresTheCellTheClickMadeCurrent) {
  DoubleClick(5, 1);
  grid().UserMouseDown(9, 4);  // the user clicks elsewhere; the editor loses the focus
  TypeAndLeave("1");
  EXPECT_EQ(grid().RowState(), 9);
  EXPECT_EQ(grid().ColState(), 4);
  EXPECT_EQ(algo().CommitRow, 9);
  EXPECT_EQ(algo().CommitCol, 4);
}

TEST_F(GridEditTest, EnterStoresTheEntryAndEscLeavesTheCellAsItWas) {
  auto& fw = app.fw;
  fw.StepProportion = 0.1;
  DoubleClick(5, 1);
  algo().txtValue.UserSetText("3");
  int key = rt::Control::kKeyReturn;
  algo().txtValue.KeyPress(key);
  EXPECT_EQ(key, 0);  // dealt with
  EXPECT_FALSE(algo().CellEditorOpen());
  EXPECT_FALSE(algo().txtValue.Props().visible);
  EXPECT_EQ(fw.ParValue(5), 3);
  EXPECT_DOUBLE_EQ(fw.ParStep(5), 0.3);
  EXPECT_EQ(Fore(5, 1), kLightRed);
  EXPECT_EQ(algo().ActiveControl(), "grdVS");  // the keys move about the grid again
  EXPECT_EQ(grid().RowState(), 5);

  DoubleClick(6, 2);
  algo().txtValue.UserSetText("7");
  key = rt::Control::kKeyEscape;
  algo().txtValue.KeyPress(key);
  EXPECT_EQ(key, 0);
  EXPECT_FALSE(algo().CellEditorOpen());
  EXPECT_EQ(fw.ParStep(6), 0.1);
  EXPECT_EQ(Fore(6, 2), kDarkBlue);
  EXPECT_EQ(Back(6, 2), grid().BackColorState());
  // The focus leaving afterwards stores nothing more.
  algo().txtValue.LostFocus();
  EXPECT_EQ(fw.ParStep(6), 0.1);
  // Other keys are the box's own.
  DoubleClick(6, 2);
  key = 'x';
  algo().txtValue.KeyPress(key);
  EXPECT_EQ(key, 'x');
  EXPECT_TRUE(algo().CellEditorOpen());
  EXPECT_TRUE(ports.Done());
}

TEST_F(GridEditTest, TheCellEditorFollowsItsCellWhenTheGridScrolls) {
  rt::Grid& g = grid();
  auto& fw = app.fw;
  fw.StepProportion = 0.1;
  DoubleClick(5, 2);
  const rt::ControlProps& t = algo().txtValue.Props();
  const long left = t.left;
  EXPECT_EQ(t.top, g.Props().top + rt::Grid::kBorder + 5 * 240);
  g.UserScroll(3, 1);  // the user scrolls two rows down: the cell moves up by two rows
  EXPECT_TRUE(algo().CellEditorOpen());
  EXPECT_EQ(t.top, g.Props().top + rt::Grid::kBorder + 3 * 240);
  EXPECT_EQ(t.left, left);
  algo().txtValue.UserSetText("0.5");
  g.UserScroll(6, 1);  // the cell leaves the view: the entry is stored where it was typed
  EXPECT_FALSE(algo().CellEditorOpen());
  EXPECT_FALSE(t.visible);
  EXPECT_EQ(fw.ParStep(5), 0.5);
  EXPECT_EQ(fw.ParStep(8), 0);
  EXPECT_EQ(Cell(5, 2), "5.0000E-01");
  // At the foot of the view: one row further down and it is gone from view.
  g.UserScroll(1, 1);
  DoubleClick(18, 1);
  EXPECT_EQ(t.top, g.Props().top + rt::Grid::kBorder + 18 * 240);
  algo().txtValue.UserSetText("8");
  g.UserScroll(1, 1);  // no move, nothing happens
  EXPECT_TRUE(algo().CellEditorOpen());
  g.UserScroll(2, 1);
  EXPECT_TRUE(algo().CellEditorOpen());
  EXPECT_EQ(t.top, g.Props().top + rt::Grid::kBorder + 17 * 240);
  g.UserScroll(1, 1);
  EXPECT_EQ(t.top, g.Props().top + rt::Grid::kBorder + 18 * 240);
  algo().txtValue.LostFocus();
  EXPECT_EQ(fw.ParValue(18), 8);
  // Scrolled back up, a cell at the foot falls out of the view below.
  g.UserScroll(2, 1);
  DoubleClick(19, 1);
  algo().txtValue.UserSetText("9");
  g.UserScroll(1, 1);
  EXPECT_FALSE(algo().CellEditorOpen());
  EXPECT_EQ(fw.ParValue(19), 9);
  EXPECT_TRUE(ports.Done());
}

TEST_F(GridEditTest, DoubleClicksOnNumbersDescriptionsAndTheirHeadingsDoNothing) {
  for (auto [r, c] : {std::pair{5, 0}, {5, 4}, {0, 0}, {0, 4}}) {
    DoubleClick(r, c);
    EXPECT_FALSE(algo().CellEditorOpen());
    EXPECT_FALSE(editVS().IsLoaded());
    EXPECT_TRUE(ports.Done());
  }
  EXPECT_TRUE(ResultsReset());
}

TEST_F(GridEditTest, UpdateOrClosingKeepsAnOpenCellEdit) {
  DoubleClick(5, 1);
  algo().txtValue.UserSetText("9");
  algo().cmdUpdate.Click();
  EXPECT_EQ(app.fw.ParValue(5), 9);
  EXPECT_FALSE(algo().txtValue.Props().visible);
  EXPECT_EQ(Fore(5, 1), kDarkBlue);  // refilled
  DoubleClick(6, 2);
  algo().txtValue.UserSetText("0.7");
  Finish();
  EXPECT_EQ(app.fw.ParStep(6), 0.7);
}

// ---------------------------------------------------------------- column edits

TEST_F(GridEditTest, HeadingDoubleClicksStartTheColumnEdits) {
  DoubleClick(0, 1);
  EXPECT_TRUE(editVS().IsLoaded());
  EXPECT_FALSE(algo().EnabledState());
  EXPECT_TRUE(ResultsReset());
  editVS().Unload();
  EXPECT_TRUE(algo().EnabledState());

  ports.Input("Edit all step sizes", "");
  DoubleClick(0, 2);
  EXPECT_EQ(ports.transcript.back().text, "Enter new step size for parameter #1");
  ports.Input("Edit all parameter fuse characters", "");
  DoubleClick(0, 3);
  EXPECT_EQ(ports.transcript.back().text,
            "Enter new alphabetical fuse character(s) (e.g., A,B,AA,AB,...) or the null "
            "character [~~, unfused] for parameter #1");
}

TEST_F(GridEditTest, StepColumnEditCancelledAtParameterFive) {
  auto& fw = app.fw;
  ports.Input("Edit all step sizes", "0.5")
      .Input("Edit all step sizes", "1e-3")
      .Input("Edit all step sizes", "abc")   // step 0: counts as unchanged
      .Input("Edit all step sizes", "-2")
      .Input("Edit all step sizes", "abc")   // step 0.05: asked again
      .Input("Edit all step sizes", "");
  algo().mnuStep_Click();
  EXPECT_TRUE(ResultsReset());
  EXPECT_EQ(fw.ParStep(1), 0.5);
  EXPECT_EQ(fw.ParStep(2), 1e-3);
  EXPECT_EQ(fw.ParStep(3), 0);
  EXPECT_EQ(fw.ParStep(4), -2);
  EXPECT_EQ(fw.ParStep(5), 0.05);
  EXPECT_EQ(Cell(1, 2), "5.0000E-01");
  EXPECT_EQ(Fore(1, 2), kLightRed);
  EXPECT_EQ(Fore(3, 2), kBlack);
  EXPECT_EQ(Back(3, 2), grid().BackColorState());
  EXPECT_EQ(Fore(5, 2), kDarkBlue);
  EXPECT_EQ(Back(5, 2), grid().BackColorState());
  EXPECT_EQ(ports.transcript[4].text, "Enter new step size for parameter #5");
  EXPECT_EQ(ports.transcript[5].text, "Enter new step size for parameter #5");
}

TEST_F(GridEditTest, AColumnWalkMarksTheAskedCellAndKeepsItsRowInView) {
  struct Seen {
    int row, col, top;
    long fore, back;
  };
  std::vector<Seen> seen;
  ports.onInput = [&] {
    rt::Grid& g = grid();
    seen.push_back({g.RowState(), g.ColState(), g.TopRowState(), Fore(g.RowState(), g.ColState()),
                    Back(g.RowState(), g.ColState())});
  };
  for (int i = 1; i <= 34; ++i) ports.Input("Edit all step sizes", "0");
  grid().SetTopRow(9);
  algo().Input_AllSteps();
  ASSERT_EQ(seen.size(), 34u);
  for (int i = 1; i <= 34; ++i) {
    const Seen& s = seen[static_cast<std::size_t>(i - 1)];
    EXPECT_EQ(s.row, i);
    EXPECT_EQ(s.col, 2);
    EXPECT_EQ(s.top, i <= 10 ? 1 : i - 9);
    EXPECT_EQ(s.fore, kGreen);
    EXPECT_EQ(s.back, kWhite);
  }
  // "0" left the zero steps as they were and changed the others.
  EXPECT_EQ(grid().TopRowState(), 25);
  EXPECT_EQ(app.fw.ParStep(5), 0);
  EXPECT_EQ(Fore(5, 2), kLightRed);
  EXPECT_EQ(Fore(4, 2), kBlack);
  EXPECT_EQ(Back(4, 2), grid().BackColorState());
}

TEST_F(GridEditTest, FuseColumnEditAsksUntilACodeIsValid) {
  auto& fw = app.fw;
  ports.Input("Edit all parameter fuse characters", "a")
      .Input("Edit all parameter fuse characters", "~")     // refused here
      .Input("Edit all parameter fuse characters", " B")    // not trimmed: refused
      .Input("Edit all parameter fuse characters", "B ")
      .Input("Edit all parameter fuse characters", "ab")
      .Input("Edit all parameter fuse characters", "~~")    // unchanged
      .Input("Edit all parameter fuse characters", "");
  algo().Edit_AllFuses();
  EXPECT_TRUE(ResultsReset());
  EXPECT_EQ(fw.ParFuse(1), "A");
  EXPECT_EQ(fw.ParFuse(2), "AB");
  EXPECT_EQ(fw.ParFuse(3), "~~");
  EXPECT_EQ(fw.ParFuse(4), "~~");
  EXPECT_EQ(Fore(1, 3), kLightRed);
  EXPECT_EQ(Fore(2, 3), kLightRed);
  EXPECT_EQ(Fore(3, 3), kBlack);
  EXPECT_EQ(ports.transcript[0].text.substr(0, 40), "Enter new alphabetical fuse character(s)");
}

TEST_F(GridEditTest, AnUnchangedCodeInTheWalkIsShownBlueOrBlack) {
  app.fw.ParFuse(1) = "K";
  ports.Input("Edit all parameter fuse characters", "k").Input("", "");
  algo().Edit_AllFuses();
  EXPECT_EQ(Fore(1, 3), kDarkBlue);
}

TEST_F(GridEditTest, UnfuseAllMarksEveryCodeAndResetsNothing) {
  auto& fw = app.fw;
  fw.ParFuse(5) = "A";
  fw.ParFuse(9) = "A";
  algo().cmdUpdate.Click();
  fw.MinArraysReady = 1;
  algo().mnuUnFuse.Click();
  for (int i = 1; i <= 34; ++i) {
    EXPECT_EQ(fw.ParFuse(i), "~~");
    EXPECT_EQ(Cell(i, 3), "~~");
    EXPECT_EQ(Fore(i, 3), kLightRed);
  }
  EXPECT_EQ(fw.MinArraysReady, 1);
  EXPECT_EQ(grid().TopRowState(), 25);
  // The former follower keeps its leader's value and step 0 until changed.
  EXPECT_EQ(fw.ParValue(9), 0.25);
  EXPECT_EQ(fw.ParStep(9), 0);
  algo().cmdUpdate.Click();
  EXPECT_EQ(Fore(9, 3), kBlack);
  EXPECT_EQ(fw.NFuseGroups, 0);
}

TEST_F(GridEditTest, StepProportionDialogue) {
  struct Case {
    std::vector<const char*> answers;
    double after;
  } cases[] = {
      {{"0.05"}, 0.05}, {{"0"}, 0.1}, {{"-0.3"}, -0.3}, {{"abc", "x", "2"}, 2},
  };
  auto& fw = app.fw;
  for (const Case& c : cases) {
    fw.StepProportion = 0.7;
    for (const char* a : c.answers) ports.Input("Change proportionality constant", a);
    algo().mnuFraction.Click();
    EXPECT_EQ(fw.StepProportion, c.after);
    EXPECT_TRUE(algo().IsLoaded());
    EXPECT_EQ(fw.ParStep(5), 0.05);  // no step changes
  }
  EXPECT_EQ(ports.transcript.back().text,
            "Enter step size as a fraction of parameter values.\r\nA proportion of 0 will "
            "default to 0.1");
  EXPECT_EQ(fw.MinArraysReady, 1);
}

TEST_F(GridEditTest, CancellingTheProportionEndsOnlyThatQuestion) {
  app.fw.StepProportion = 0.3;
  ports.Input("Change proportionality constant", "");
  algo().mnuFraction.Click();
  EXPECT_TRUE(ports.Done());
  EXPECT_TRUE(algo().IsLoaded());
  EXPECT_TRUE(algo().VisibleState());
  EXPECT_EQ(app.fw.StepProportion, 0.3);
  EXPECT_FALSE(menu().IsLoaded() && menu().VisibleState());
}

TEST_F(GridEditTest, ValuesMenuOpensTheDialogueWithoutScrolling) {
  grid().SetTopRow(7);
  algo().mnuValue.Click();
  EXPECT_TRUE(editVS().IsLoaded());
  EXPECT_EQ(grid().TopRowState(), 7);
  EXPECT_TRUE(ResultsReset());
  editVS().Unload();
  grid().SetLeftCol(3);
  DoubleClick(0, 1);
  EXPECT_EQ(grid().TopRowState(), 1);
  EXPECT_EQ(grid().LeftColState(), 1);
}

}  // namespace
}  // namespace ostrivel::testing
