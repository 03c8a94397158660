// The data reader converts a workbook through the chooser and reads the
// text copy like any brood survival data file.
#include <gtest/gtest.h>

#include "fixture.h"
#include "framework/model_entry.h"
#include "model/data/frmInitialize.h"
#include "model/data/frmXLSworksheets.h"
#include "model/data/model_data.h"

namespace ostrivel::testing {
namespace {

class ReadConvertedTest : public XlsAppFixture {
 protected:
  ReadConvertedTest() {
    auto& m = app.tal;
    m.FirstYear = m.LastYear = 1995;
    m.NCov = 3;
    m.ReadOriginalData = true;
    m.ReadBootData = false;
    m.DataFileExt = "xls";
    app.fw.DataFileName = XlsFixture("broods.xls");
    app.random.SetSequence({0.5});
  }
};

TEST_F(ReadConvertedTest, ReaderReadsThePickedWorksheet) {
  int modals = 0;
  host.onModal = [&](rt::Form& f) {
    ++modals;
    auto& c = dynamic_cast<frmXLSworksheets&>(f);
    c.lstWorksheets.SetListIndex(1);  // Data
    c.cmdOK.Click();
  };
  // The unknown egg age of brood ORCWHY.
  ports.Msg("At least one clutch lacks clutch age data!", rt::vbOK);
  bool ok = false;
  Read_Data_File(app, ok, {});
  ASSERT_TRUE(ok);
  EXPECT_EQ(modals, 1);  // converted once, in the counting pass

  const auto& m = app.tal;
  EXPECT_EQ(m.SheetName, "Data");
  EXPECT_EQ(m.TextDataFile, folder_.string() + "/EXCEL_to_TEXT_DataFormat_500000.dat");
  // Twelve records of 1995; the blank row and the year 0095 are skipped.
  EXPECT_EQ(m.NRecords, 12);
  EXPECT_EQ(m.NBroodsInYear(1995), 4);
  EXPECT_EQ(m.MaxVisits, 4);
  EXPECT_EQ(m.CovName(1), "Year1995");
  EXPECT_EQ(m.CovName(2), "Year1996");
  EXPECT_EQ(m.CovName(3), "Lake_Prod");
  EXPECT_EQ(m.BroodCode(1, 1995), "  ORCBLX");
  EXPECT_EQ(m.ObsCount(1, 2, 1995), 5);  // 4.6 in the worksheet
  EXPECT_DOUBLE_EQ(m.CovValue(1, 1995, 1), 1.0);
  EXPECT_DOUBLE_EQ(m.CovValue(1, 1995, 3), 0.6485);
  EXPECT_DOUBLE_EQ(m.CovValue(4, 1995, 3), -1.0163);
  EXPECT_EQ(m.VisitAge(3, 1, 1995), -999);  // "-?"
  EXPECT_EQ(m.Stage(3, 1, 1995), -1);
  EXPECT_EQ(m.ClutchAgeKnown(3, 1995), 0);
  EXPECT_DOUBLE_EQ(m.VisitAge(4, 4, 1995), 25);
}

// Continue in the initialisation window with a workbook: the notice that the
// data were read says where their text copy was written.
TEST_F(ReadConvertedTest, TheNoticeNamesTheTextCopy) {
  host.onModal = [](rt::Form& f) {
    auto& c = dynamic_cast<frmXLSworksheets&>(f);
    c.lstWorksheets.SetListIndex(1);  // Data
    c.cmdOK.Click();
  };
  frmInitialize& w = app.Form<frmInitialize>();
  w.txtDataInput.SetText(XlsFixture("broods.xls"));
  w.cboBroodCovs.SetText("3");
  w.cboStartYear.SetText("1995");
  w.cboEndYear.SetText("1995");
  const std::string copy = folder_.string() + "/EXCEL_to_TEXT_DataFormat_500000.dat";
  ports.Msg("At least one clutch lacks clutch age data!", rt::vbOK)
      .Msg("Analysis update",
           "Data read successfully - analysis can continue\r\n\r\nThe worksheet Data was "
           "copied to the text data file " + copy,
           rt::vbOK);
  MODEL_On(app, app.fw.ScratchObjective, app.fw.ParValue, 0);
  EXPECT_TRUE(ports.Done());
  EXPECT_TRUE(app.tal.DataReadOK);
  EXPECT_EQ(FolderFiles(), std::vector<std::string>{"EXCEL_to_TEXT_DataFormat_500000.dat"});
}

TEST_F(ReadConvertedTest, CancelledChooserFailsTheReadQuietly) {
  host.onModal = [](rt::Form& f) { dynamic_cast<frmXLSworksheets&>(f).cmdCancel.Click(); };
  app.tal.TextDataFile = "earlier.dat";
  bool ok = true;
  Read_Data_File(app, ok, {});
  EXPECT_FALSE(ok);
  EXPECT_EQ(app.tal.TextDataFile, "earlier.dat");
  EXPECT_TRUE(FolderFiles().empty());
  EXPECT_TRUE(ports.transcript.empty());
}

}  // namespace
}  // namespace ostrivel::testing
