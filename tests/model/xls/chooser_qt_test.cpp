// The worksheet chooser on screen: its modal loop ends when a button or the
// close box closes it, and the list and buttons reach the handlers.
#include <gtest/gtest.h>

#include <QApplication>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>

#include <filesystem>
#include <functional>

#include <unistd.h>

#include "app/application.h"
#include "app/wiring.h"
#include "framework/frmMain.h"
#include "model/data/excel_convert.h"
#include "model/data/frmXLSworksheets.h"
#include "platform/forms/qt_host.h"
#include "platform/testing/scripted_ports.h"

namespace ostrivel {
namespace {

// Drives the worksheet chooser through the real Qt host with scripted ports, writing into a
// temporary folder of its own.
class ChooserQtTest : public ::testing::Test {
 protected:
  ChooserQtTest() {
    folder_ = std::filesystem::temp_directory_path() /
              ("ostrivel_xls_qt_" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder_);
    // The text copy is written to the program folder, here the temporary folder.
    ports.programFolder = folder_.string();
    // One draw of 0.25 gives the copy's six digits: 0.25 × 1000000 = 250000.
    app.random.SetSequence({0.25});
    Wire(app);
    app.Form<frmMain>().Load();
    QApplication::processEvents();
  }
  ~ChooserQtTest() override { std::filesystem::remove_all(folder_); }

  // Runs `act` on the chooser's widgets once its modal loop is running.
  void WhenShown(std::function<void(frmXLSworksheets&)> act) {
    // A zero-delay timer fires only once the modal loop of the conversion is processing events;
    // shown records whether the chooser was then loaded and visible.
    QTimer::singleShot(0, [this, act] {
      frmXLSworksheets& c = app.Form<frmXLSworksheets>();
      shown = c.IsLoaded() && host.WindowOf(c) != nullptr && host.WindowOf(c)->isVisible();
      act(c);
    });
  }
  static QListWidget* List(frmXLSworksheets& c) {
    // qobject_cast gives null if the widget is not a list, which the first test asserts against.
    return qobject_cast<QListWidget*>(rt::QtFormHost::WidgetOf(c.lstWorksheets));
  }
  static QPushButton* Button(rt::Control& b) {
    return qobject_cast<QPushButton*>(rt::QtFormHost::WidgetOf(b));
  }

  std::filesystem::path folder_;
  // Declared before app, which is built from both, so they are constructed first.
  rt::testing::ScriptedPorts ports;
  rt::QtFormHost host;
  Application app{ports, host};
  bool shown = false;
};

TEST_F(ChooserQtTest, PickingAnEntryAndOkEndTheModalLoop) {
  WhenShown([](frmXLSworksheets& c) {
    QListWidget* list = List(c);
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->count(), 2);
    EXPECT_EQ(list->item(1)->text().toStdString(), "Data ( 15 rows by 9 columns )");
    list->setCurrentRow(1);
    Button(c.cmdOK)->click();
  });
  // Picking row 1 ("Data") and clicking OK ends the modal loop and lets the conversion finish.
  ASSERT_TRUE(Convert_ExcelData(app, std::string(OSTRIVEL_FIXTURES) + "/xls/broods.xls"));
  EXPECT_TRUE(shown);
  EXPECT_EQ(app.tal.SheetName, "Data");
  EXPECT_EQ(app.tal.TextDataFile, folder_.string() + "/EXCEL_to_TEXT_DataFormat_250000.dat");
  // The chooser has been unloaded after OK.
  EXPECT_FALSE(app.IsLoaded<frmXLSworksheets>());
}

TEST_F(ChooserQtTest, TheCloseBoxCancels) {
  WhenShown([this](frmXLSworksheets& c) {
    List(c)->setCurrentRow(0);
    host.WindowOf(c)->close();
  });
  // Starts at 0 so the change to -1 after the close shows the cancel.
  app.tal.SelectedSheet = 0;
  EXPECT_FALSE(Convert_ExcelData(app, std::string(OSTRIVEL_FIXTURES) + "/xls/broods.xls"));
  EXPECT_TRUE(shown);
  EXPECT_EQ(app.tal.SelectedSheet, -1);
  // The folder is still empty: nothing was written.
  EXPECT_TRUE(std::filesystem::is_empty(folder_));
}

}  // namespace
}  // namespace ostrivel
