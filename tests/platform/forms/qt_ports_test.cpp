// The message box styles map to the run time's buttons, defaults and answers.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QElapsedTimer>
#include <QTimer>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <unistd.h>

#include "platform/forms/qt_ports.h"

namespace rt {
namespace {

// Presses `press` (or Enter when empty) in the next message box; records its buttons.
struct BoxDriver {
  QStringList buttons;
  QString defaultButton;
  void Arm(const QString& press) {
    QTimer::singleShot(0, [this, press] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      ASSERT_NE(box, nullptr);
      for (QAbstractButton* b : box->buttons()) buttons << b->text().remove('&');
      buttons.sort();
      if (box->defaultButton()) defaultButton = box->defaultButton()->text().remove('&');
      QAbstractButton* target = box->defaultButton();
      for (QAbstractButton* b : box->buttons())
        if (b->text().remove('&') == press) target = b;
      target->click();
    });
  }
};

TEST(QtPortsTest, MessageBoxStylesGiveTheirButtonsDefaultsAndAnswers) {
  struct Case {
    int style;
    QStringList buttons;
    QString def;
    QString press;
    int answer;
  } cases[] = {
      {0, {"OK"}, "OK", "OK", vbOK},
      {64, {"OK"}, "OK", "", vbOK},
      {1, {"Cancel", "OK"}, "OK", "Cancel", vbCancel},
      {35, {"Cancel", "No", "Yes"}, "Yes", "No", vbNo},
      {36, {"No", "Yes"}, "Yes", "Yes", vbYes},
      {292, {"No", "Yes"}, "No", "", vbNo},
      {51, {"Cancel", "No", "Yes"}, "Yes", "Cancel", vbCancel},
  };
  QtPorts ports;
  for (const Case& c : cases) {
    BoxDriver d;
    d.Arm(c.press);
    EXPECT_EQ(ports.MsgBox("text", c.style, "title"), c.answer) << c.style;
    EXPECT_EQ(d.buttons, c.buttons) << c.style;
    EXPECT_EQ(d.defaultButton, c.def) << c.style;
    if (c.press.isEmpty()) {
      EXPECT_EQ(DefaultAnswer(c.style), c.answer) << c.style;
    }
  }
}

// A box is as wide as its title needs, so that the window manager shows the
// whole title: a question's title often carries the question.
TEST(QtPortsTest, BoxesAreAsWideAsTheirTitles) {
  QtPorts ports;
  const std::string title = "What about algorithm data and the Bayesian priors of this model?";
  const int need = TitleBarWidth(QString::fromStdString(title));
  // The width of the next modal box or dialog, which is then closed.
  auto widthOfNext = [](int& width) {
    QTimer::singleShot(0, [&width] {
      QWidget* box = QApplication::activeModalWidget();
      ASSERT_NE(box, nullptr);
      width = box->width();
      box->close();
    });
  };
  int width = 0;
  widthOfNext(width);
  ports.MsgBox("Save?", 36, title);
  EXPECT_GE(width, need) << "message box";
  widthOfNext(width = 0);
  ports.InputBox("Value?", title, "1");
  EXPECT_GE(width, need) << "input box";
  widthOfNext(width = 0);
  ports.InputBoxAt("Value?", title, "1", 1500, 1500);
  EXPECT_GE(width, need) << "input box at a place";
}

TEST(QtPortsTest, FilterStringsBecomeNameFilters) {
  EXPECT_EQ(NameFilters("All files (*.*)|*.*|Algorithm files (*.alg)|*.alg|"),
            (QStringList{"All files (*.*)", "Algorithm files (*.alg)"}));
  EXPECT_EQ(NameFilters("All files (*.*)|*.*|Named for data file (nest.*)|nest.*|"),
            (QStringList{"All files (*.*)", "Named for data file (nest.*)"}));
  EXPECT_EQ(NameFilters("Text|*.txt;*.dat"), (QStringList{"Text (*.txt *.dat)"}));
  EXPECT_EQ(NameFilters("Data files (*.dat;*.xls)|*.dat;*.xls"),
            (QStringList{"Data files (*.dat *.xls)"}));
}

// A long computation yields through DoEvents at every step: the events that
// arrive meanwhile (a click on Stop) are handled once a yield is due, and a
// yield that is not yet due returns at once. Calls are made until the event
// is handled, for up to two seconds, so a loaded machine does not fail it.
TEST(QtPortsTest, DoEventsHandlesWaitingEventsOnceAYieldIsDue) {
  QtPorts ports;
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    bool handled = false;
    QTimer::singleShot(0, [&handled] { handled = true; });
    QElapsedTimer clock;
    clock.start();
    long calls = 0;
    while (!handled && clock.elapsed() < 2000) {
      ports.DoEvents();
      ++calls;
    }
    EXPECT_TRUE(handled);
    EXPECT_GT(calls, 1) << "a yield is due only every " << QtPorts::kYieldMilliseconds << " ms";
  }
}

TEST(QtPortsTest, DisplayTextTurnsCrLfIntoLineBreaks) {
  EXPECT_EQ(DisplayText("a\r\n\r\nb\rc"), "a\n\nb\nc");
}

// Answers the next file dialog with `typed` (a name, or a path) as the user
// types it; records the folder the dialog opened in.
struct FileDialogDriver {
  QString openedIn;
  void Arm(const QString& typed) {
    QTimer::singleShot(0, [this, typed] {
      auto* dlg = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
      ASSERT_NE(dlg, nullptr);
      openedIn = dlg->directory().absolutePath();
      if (typed.isEmpty()) {
        dlg->reject();
        return;
      }
      auto* name = dlg->findChild<QLineEdit*>("fileNameEdit");
      ASSERT_NE(name, nullptr);
      name->setText(typed);
      QMetaObject::invokeMethod(dlg, "accept");
    });
  }
};

// Every dialog whose proposed name has no folder starts in the folder of the
// file last chosen (before any, the working folder); a proposed name with a
// folder starts there; a name typed alone lands in the folder shown; the
// working folder stays where it was; and the toolkit keeps no history of its
// own in the user's configuration folder (main() points it at a folder of
// the test's own).
TEST(QtPortsTest, FileDialogsStartInTheFolderLastChosenAndKeepNoHistory) {
  namespace fs = std::filesystem;
  const fs::path root =
      fs::temp_directory_path() / ("ostrivel_dialogs_" + std::to_string(::getpid()));
  fs::remove_all(root);
  fs::create_directories(root / "first");
  fs::create_directories(root / "other");
  const QString working = QDir::currentPath();
  const QString first = QString::fromStdString((root / "first").string());
  const QString other = QString::fromStdString((root / "other").string());
  struct Case {
    const char* name;
    std::string proposed;
    QString typed;  // empty: Cancel
    QString openedIn;
    std::optional<std::string> chosen;
  } cases[] = {
      {"before any choice", "a.cov", first + "/a.cov", working, (root / "first/a.cov").string()},
      {"a name alone", "b.alg", "b.alg", first, (root / "first/b.alg").string()},
      {"cancelled", "c.alg", "", first, std::nullopt},
      {"a proposed name with a folder", (root / "other/d.alg").string(), "d.alg", other,
       (root / "other/d.alg").string()},
      {"after the other folder", "e.mlc", "e.mlc", other, (root / "other/e.mlc").string()},
  };
  {
    QtPorts ports;
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      FileDialogRequest rq;
      rq.save = true;
      rq.title = "Save";
      rq.filter = "All files (*.*)|*.*";
      rq.fileName = c.proposed;
      FileDialogDriver d;
      d.Arm(c.typed);
      EXPECT_EQ(ports.ChooseFile(rq), c.chosen);
      EXPECT_EQ(d.openedIn, c.openedIn);
      EXPECT_EQ(QDir::currentPath(), working);
    }
  }
  const char* config = std::getenv("XDG_CONFIG_HOME");
  ASSERT_NE(config, nullptr);
  QDirIterator written(QString::fromUtf8(config), QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden,
                       QDirIterator::Subdirectories);
  EXPECT_FALSE(written.hasNext()) << written.next().toStdString();
  fs::remove_all(root);
}

}  // namespace
}  // namespace rt
