// The message box styles map to the run time's buttons, defaults and answers.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QElapsedTimer>
#include <QTimer>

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

}  // namespace
}  // namespace rt
