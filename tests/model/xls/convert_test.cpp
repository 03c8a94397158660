// The spreadsheet conversion: the modal worksheet chooser, the text copy of
// the picked worksheet (compared byte for byte with a copy typed by hand),
// and the paths that write nothing.
#include <gtest/gtest.h>

#include <functional>

#include "fixture.h"
#include "model/data/excel_convert.h"
#include "model/data/frmXLSworksheets.h"
#include "tests/support/failing_saves.h"

namespace ostrivel::testing {
namespace {

using rt::xls::Cell;

class ConvertTest : public XlsAppFixture {
 protected:
  ConvertTest() {
    app.random.SetSequence({0.123456});
    app.tal.TextDataFile = "earlier.dat";
    app.tal.SheetName = "Earlier";
  }
  frmXLSworksheets& chooser() { return app.Form<frmXLSworksheets>(); }

  // The chooser's action; records what the chooser showed when it opened.
  void OnChooser(std::function<void(frmXLSworksheets&)> act) {
    host.onModal = [this, act](rt::Form& f) {
      ++modals;
      auto* c = dynamic_cast<frmXLSworksheets*>(&f);
      ASSERT_NE(c, nullptr) << f.Name();
      entries = c->lstWorksheets.Props().items;
      act(*c);
    };
  }
  void Pick(int entry) {
    OnChooser([entry](frmXLSworksheets& c) {
      c.lstWorksheets.SetListIndex(entry);
      c.cmdOK.Click();
    });
  }
  std::string CopyPath() const { return folder_.string() + "/EXCEL_to_TEXT_DataFormat_123456.dat"; }
  void ExpectNothingConverted() {
    EXPECT_TRUE(FolderFiles().empty());
    EXPECT_EQ(app.tal.TextDataFile, "earlier.dat");
    EXPECT_EQ(app.tal.SheetName, "Earlier");
    EXPECT_FALSE(chooser().IsLoaded());
  }

  int modals = 0;
  std::vector<std::string> entries;
};

TEST_F(ConvertTest, ChooserListsWorksheetsWithDataAndOpensInItsPlace) {
  OnChooser([](frmXLSworksheets& c) {
    EXPECT_TRUE(c.VisibleState());
    EXPECT_EQ(c.CaptionState(), "Read data from EXCEL worksheet");
    EXPECT_EQ(c.LeftState(), 5000);
    EXPECT_EQ(c.TopState(), 3000);
    EXPECT_EQ(c.lblSelect.Caption(), "Select worksheet to use:");
    EXPECT_EQ(c.lblSelect.ToolTipText(),
              "Choose which of perhaps several worksheets of data to use for this analysis");
    EXPECT_EQ(c.cmdOK.Caption(), "&OK");
    EXPECT_EQ(c.cmdCancel.Caption(), "&Cancel");
    EXPECT_EQ(c.lstWorksheets.ListIndex(), -1);
    c.cmdCancel.Click();
  });
  EXPECT_FALSE(Convert_ExcelData(app, XlsFixture("broods.xls")));
  EXPECT_EQ(modals, 1);
  // Notes holds one cell and gets no entry.
  EXPECT_EQ(entries, (std::vector<std::string>{"Pilot ( 3 rows by 6 columns )",
                                               "Data ( 15 rows by 9 columns )"}));
}

// The second entry names the third worksheet; its copy is the expected text.
TEST_F(ConvertTest, PickedWorksheetIsWrittenAsABroodSurvivalDataFile) {
  Pick(1);
  app.fw.DataFileName = XlsFixture("broods.xls");
  ASSERT_TRUE(Convert_ExcelData(app));
  EXPECT_EQ(app.tal.SelectedSheet, 1);
  EXPECT_EQ(app.tal.SheetName, "Data");
  EXPECT_EQ(app.tal.TextDataFile, CopyPath());
  EXPECT_EQ(ReadBytes(CopyPath()), ReadBytes(XlsFixture("broods_Data.dat")));
  EXPECT_FALSE(chooser().IsLoaded());
  EXPECT_TRUE(ports.transcript.empty());
}

TEST_F(ConvertTest, UsedRangeAwayFromA1IsCopiedFromItsFirstCell) {
  Pick(0);
  ASSERT_TRUE(Convert_ExcelData(app, XlsFixture("broods.xls")));
  EXPECT_EQ(app.tal.SheetName, "Pilot");
  EXPECT_EQ(ReadBytes(CopyPath()), ReadBytes(XlsFixture("broods_Pilot.dat")));
}

TEST_F(ConvertTest, AnExistingCopyOfTheSameNameIsReplaced) {
  { std::ofstream(CopyPath()) << "an older and much longer copy of some other worksheet\n"; }
  Pick(0);
  ASSERT_TRUE(Convert_ExcelData(app, XlsFixture("broods.xls")));
  EXPECT_EQ(ReadBytes(CopyPath()), ReadBytes(XlsFixture("broods_Pilot.dat")));
}

// The copy's name is the program's own: a link planted there is replaced by
// the copy, the file it names left as it was; a folder there is refused,
// naming it.
TEST_F(ConvertTest, ALinkAtTheCopysNameIsReplacedNotFollowed) {
  const std::string target = folder_.string() + "/elsewhere.dat";
  { std::ofstream(target) << "someone else's file\n"; }
  std::filesystem::create_symlink(target, CopyPath());
  Pick(0);
  ASSERT_TRUE(Convert_ExcelData(app, XlsFixture("broods.xls")));
  EXPECT_FALSE(std::filesystem::is_symlink(CopyPath()));
  EXPECT_EQ(ReadBytes(CopyPath()), ReadBytes(XlsFixture("broods_Pilot.dat")));
  EXPECT_EQ(ReadBytes(target), "someone else's file\n");

  std::filesystem::remove(CopyPath());
  std::filesystem::create_directory(CopyPath());
  app.random.SetSequence({0.123456});
  ports.Msg("Problem writing data file",
            "The worksheet Pilot could not be copied to the text file " + CopyPath() +
                ": Path/File access error",
            rt::vbOK);
  EXPECT_FALSE(Convert_ExcelData(app, XlsFixture("broods.xls")));
  EXPECT_TRUE(std::filesystem::is_empty(CopyPath()));
}

TEST_F(ConvertTest, OkWithoutASelectionAsksAgain) {
  ports.Msg("No worksheet selected",
            "You must select at least a worksheet or else click on 'Cancel'", rt::vbOK);
  OnChooser([](frmXLSworksheets& c) {
    c.cmdOK.Click();
    EXPECT_TRUE(c.IsLoaded());  // the choice goes on
    c.lstWorksheets.SetListIndex(1);
    c.cmdOK.Click();
  });
  ASSERT_TRUE(Convert_ExcelData(app, XlsFixture("broods.xls")));
  ASSERT_EQ(ports.transcript.size(), 1u);
  EXPECT_EQ(ports.transcript[0].style, 64);
  EXPECT_EQ(app.tal.SheetName, "Data");
}

// Cancel, and closing the chooser by its frame, convert nothing.
TEST_F(ConvertTest, CancelWritesNothingAndKeepsTheFileNames) {
  const std::function<void(frmXLSworksheets&)> ways[] = {
      [](frmXLSworksheets& c) {
        c.lstWorksheets.SetListIndex(0);
        c.cmdCancel.Click();
      },
      [](frmXLSworksheets& c) {
        c.lstWorksheets.SetListIndex(0);
        EXPECT_TRUE(c.UserClose());
      },
      [](frmXLSworksheets&) {},  // the modal loop ends with the chooser still open
  };
  for (std::size_t i = 0; i < std::size(ways); ++i) {
    SCOPED_TRACE(i);
    app.tal.SelectedSheet = 0;
    OnChooser(ways[i]);
    EXPECT_FALSE(Convert_ExcelData(app, XlsFixture("broods.xls")));
    EXPECT_EQ(app.tal.SelectedSheet, -1);
    ExpectNothingConverted();
  }
  EXPECT_TRUE(ports.transcript.empty());
}

TEST_F(ConvertTest, CancelEmptiesTheList) {
  OnChooser([](frmXLSworksheets& c) {
    c.lstWorksheets.SetListIndex(1);
    c.cmdCancel.Click();
    // Cancel cleared the list before the chooser unloaded.
    EXPECT_EQ(c.lstWorksheets.Props().items.size(), 0u);
  });
  EXPECT_FALSE(Convert_ExcelData(app, XlsFixture("broods.xls")));
}

// A workbook that cannot be read is reported; the chooser never opens.
TEST_F(ConvertTest, UnreadableWorkbookIsReportedAndConvertsNothing) {
  struct Case { const char* file; const char* reason; };
  const Case cases[] = {
      {"no_such_workbook.xls", "the file does not exist or cannot be opened"},
      {"truncated.xls", "the file is incomplete or cannot be read"},
      {"random.xls", "the file is not an Excel 97-2003 workbook (.xls)"},
      {"huge_dimension.xls", "the workbook is damaged"},
      {"crash_freexl.xls", "the workbook is damaged"},
  };
  OnChooser([](frmXLSworksheets&) {});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const std::string path = XlsFixture(c.file);
    ports.Msg("Problem reading EXCEL workbook", rt::vbOK);
    EXPECT_FALSE(Convert_ExcelData(app, path));
    ASSERT_FALSE(ports.transcript.empty());
    const auto& shown = ports.transcript.back();
    EXPECT_EQ(shown.style, 16);
    EXPECT_EQ(shown.text.rfind("The workbook " + path + " could not be read: " + c.reason, 0),
              0u)
        << shown.text;
    ExpectNothingConverted();
  }
  EXPECT_EQ(modals, 0);
}

TEST_F(ConvertTest, WorksheetOfFewerThanSixColumnsIsRefused) {
  ports.Msg("Problem reading EXCEL worksheet", rt::vbOK);
  Pick(0);
  EXPECT_FALSE(Convert_ExcelData(app, XlsFixture("narrow.xls")));
  EXPECT_EQ(entries, std::vector<std::string>{"Narrow ( 2 rows by 3 columns )"});
  EXPECT_EQ(ports.transcript.at(0).text,
            "The worksheet Narrow holds fewer than six columns (3); the data need the columns "
            "Year, Code, DofY, HatchDay, BroodAge and #EorJ in this order, then any covariates.");
  ExpectNothingConverted();
}

TEST_F(ConvertTest, FailedWriteIsReportedAndLeavesNoCopy) {
  ports.programFolder = folder_.string() + "/no_such_folder";
  ports.Msg("Problem writing data file", rt::vbOK);
  Pick(1);
  EXPECT_FALSE(Convert_ExcelData(app, XlsFixture("broods.xls")));
  EXPECT_EQ(ports.transcript.at(0).style, 16);
  EXPECT_EQ(ports.transcript.at(0).text.rfind(
                "The worksheet Data could not be copied to the text file " + folder_.string() +
                    "/no_such_folder/EXCEL_to_TEXT_DataFormat_123456.dat: ",
                0),
            0u)
      << ports.transcript.at(0).text;
  ExpectNothingConverted();
}

// A copy that fails part-way over an earlier copy of the same name keeps
// the earlier copy as it was.
TEST_F(ConvertTest, FailedWriteKeepsTheEarlierCopy) {
  ExpectFailedSavesKeepTheOldFile(CopyPath(), [&] {
    ports.Msg("Problem writing data file", rt::vbOK);
    Pick(1);
    EXPECT_FALSE(Convert_ExcelData(app, XlsFixture("broods.xls")));
    EXPECT_EQ(ports.transcript.back().text,
              "The worksheet Data could not be copied to the text file " + CopyPath() +
                  ": Disk full");
    EXPECT_EQ(app.tal.TextDataFile, "earlier.dat");
  });
}

// The six digits: the whole part of u x 1000000 + 0.5 in six digits; the
// rare 1000000 keeps its first six characters.
TEST_F(ConvertTest, TextCopyNameCarriesSixDigitsOfOneDraw) {
  struct Case { double u; const char* digits; };
  const Case cases[] = {
      {0.123456, "123456"}, {0.0, "000000"},       {0.0000004, "000000"},
      {0.0000016, "000002"}, {0.5, "500000"},      {0.9999994, "999999"},
      {0.99999999, "100000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.u);
    app.random.SetSequence({c.u});
    EXPECT_EQ(ExcelTextDataFile(app),
              folder_.string() + "/EXCEL_to_TEXT_DataFormat_" + c.digits + ".dat");
  }
}

TEST(ExcelField, FormatsAndPlacesEachColumn) {
  auto num = [](double x) { Cell c; c.kind = Cell::Kind::Number; c.number = x; return c; };
  auto txt = [](const char* s) { Cell c; c.kind = Cell::Kind::Text; c.text = s; return c; };
  struct Case { Cell cell; long column; const char* field; };
  const Case cases[] = {
      {Cell{}, 1, "        "},
      {Cell{}, 7, "            "},
      {txt("Year"), 1, "    Year"},
      {num(1995), 1, "    1995"},
      {num(95), 1, "    0095"},
      {txt("ORCBLX"), 2, "  ORCBLX"},
      {txt("LONGCODE123"), 2, "GCODE123"},  // a text keeps its last 8 characters
      {num(123456789), 2, "23456789"},      // the code is not formatted: cut as text
      {num(161), 3, "     161"},
      {txt("0161"), 3, "     161"},         // a numeric text is a number
      {num(-11), 5, "     -11"},
      {txt("-?"), 5, "      -?"},           // minus in column 43, ? in 44 of the line
      {txt(" ?"), 5, "       ?"},
      {num(4.6), 6, "       5"},
      {num(0.6485), 7, "  6.4850E-01"},
      {num(-0.9311), 8, " -9.3110E-01"},
      {num(1), 9, "  1.0000E+00"},
      {num(0), 9, "  0.0000E+00"},
      {txt("Lake_Prod"), 9, "   Lake_Prod"},
      // A longer name: its last 20 characters, then their first 12.
      {txt("Lake_Productivity_Index"), 7, "e_Productivi"},
      // Numbers whose plain text exceeds the cut keep their value whole:
      // the cut alone would give 66666667 and lose the minus sign.
      {num(14.0 / 3.0), 6, "       5"},
      {num(-0.000123456789012345), 7, " -1.2346E-04"},
      // A line break in a cell cannot break the line.
      {txt("OR\r\nCB"), 2, "  OR  CB"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.field) + " column " + std::to_string(c.column));
    EXPECT_EQ(ExcelField(c.cell, c.column), c.field);
  }
}

}  // namespace
}  // namespace ostrivel::testing
