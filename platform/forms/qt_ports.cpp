#include "platform/forms/qt_ports.h"

#include "platform/runtime/ui.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontMetrics>
#include <QGridLayout>
#include <QInputDialog>
#include <QLineEdit>
#include <QMainWindow>
#include <QMessageBox>
#include <QSettings>
#include <QStandardPaths>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace rt {

QString DisplayText(const std::string& s) {
  QString q = QString::fromStdString(s);
  q.replace("\r\n", "\n");
  q.replace('\r', '\n');
  return q;
}

QStringList NameFilters(const std::string& filter) {
  QStringList parts = QString::fromStdString(filter).split('|');
  if (!parts.isEmpty() && parts.last().isEmpty()) parts.removeLast();
  QStringList out;
  for (int i = 0; i + 1 < parts.size(); i += 2) {
    const QString desc = parts[i];
    QString patterns = parts[i + 1];
    patterns.replace(';', ' ');
    // Qt reads the patterns, separated by blanks, from the caption's trailing
    // parentheses: a caption that already ends in them gets them rewritten.
    QString caption = desc.trimmed();
    const qsizetype open = caption.lastIndexOf('(');
    if (caption.endsWith(')') && open >= 0) caption = caption.left(open).trimmed();
    out << caption + " (" + patterns.simplified() + ")";
  }
  return out;
}

QWidget* DialogOwner() {
  // The window the user is answering, else the active one, else the main
  // window: a box never opens behind the window that waits for it. A window
  // just closed is hidden and on its way to deletion, which would take a box
  // it owned with it: it owns nothing.
  QWidget* modal = QApplication::activeModalWidget();
  if (modal && modal->isVisible()) return modal;
  QWidget* active = QApplication::activeWindow();
  if (active && active->isVisible()) return active;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (qobject_cast<QMainWindow*>(w) && w->isVisible()) return w;
  return nullptr;
}

int TitleBarWidth(const QString& title) {
  // The title bar's font is often bold and larger than the dialog's: a fifth
  // more than the text in the application font, and room for the bar's icon
  // and buttons.
  const QFontMetrics metrics(QApplication::font());
  return metrics.horizontalAdvance(title) * 6 / 5 + 140;
}

namespace {

// A box at least as wide as its title needs, so that the window manager does
// not cut the title short (where a question's title carries the question,
// "What about algorithm data?", the user must read it whole).
void FitTitle(QMessageBox& box) {
  if (auto* grid = qobject_cast<QGridLayout*>(box.layout()))
    grid->addItem(new QSpacerItem(TitleBarWidth(box.windowTitle()), 0, QSizePolicy::Minimum,
                                  QSizePolicy::Minimum),
                  grid->rowCount(), 0, 1, grid->columnCount());
}

void FitTitle(QInputDialog& dlg) {
  // The dialog's layout sets its size from its contents: the text box sets
  // the width.
  if (auto* edit = dlg.findChild<QLineEdit*>())
    edit->setMinimumWidth(std::max(edit->minimumWidth(), TitleBarWidth(dlg.windowTitle())));
}

}  // namespace

QtPorts::QtPorts() {
  // The program keeps no settings, and the toolkit keeps none for it: the
  // file dialog's history and last folder would go to the user's settings
  // file. Its user settings are sent to a folder that cannot exist (a folder
  // under a device), so nothing is read from or written to any file.
  for (const QSettings::Format format : {QSettings::NativeFormat, QSettings::IniFormat})
    QSettings::setPath(format, QSettings::UserScope, "/dev/null/no-settings");
  ticker_ = std::thread([this] {
    std::unique_lock<std::mutex> lock(tickerMutex_);
    while (!tickerWake_.wait_for(lock, std::chrono::milliseconds(kYieldMilliseconds),
                                 [this] { return stopping_; }))
      yieldDue_.store(true, std::memory_order_relaxed);
  });
}

QtPorts::~QtPorts() {
  {
    std::lock_guard<std::mutex> lock(tickerMutex_);
    stopping_ = true;
  }
  tickerWake_.notify_one();
  ticker_.join();
}

int QtPorts::MsgBox(const std::string& prompt, int style, const std::string& title) {
  PromptClock clock(*this);
  QMessageBox box(DialogOwner());
  box.setWindowTitle(QString::fromStdString(title));
  box.setText(DisplayText(prompt));
  switch (style & 0x70) {
    case vbCritical: box.setIcon(QMessageBox::Critical); break;
    case vbQuestion: box.setIcon(QMessageBox::Question); break;
    case vbExclamation: box.setIcon(QMessageBox::Warning); break;
    case vbInformation: box.setIcon(QMessageBox::Information); break;
    default: box.setIcon(QMessageBox::NoIcon); break;
  }
  struct B { QMessageBox::StandardButton qt; int answer; };
  std::vector<B> buttons;
  switch (style & 7) {
    case vbOKCancel: buttons = {{QMessageBox::Ok, vbOK}, {QMessageBox::Cancel, vbCancel}}; break;
    case vbAbortRetryIgnore:
      buttons = {{QMessageBox::Abort, vbAbort}, {QMessageBox::Retry, vbRetry},
                 {QMessageBox::Ignore, vbIgnore}};
      break;
    case vbYesNoCancel:
      buttons = {{QMessageBox::Yes, vbYes}, {QMessageBox::No, vbNo},
                 {QMessageBox::Cancel, vbCancel}};
      break;
    case vbYesNo: buttons = {{QMessageBox::Yes, vbYes}, {QMessageBox::No, vbNo}}; break;
    case vbRetryCancel:
      buttons = {{QMessageBox::Retry, vbRetry}, {QMessageBox::Cancel, vbCancel}};
      break;
    default: buttons = {{QMessageBox::Ok, vbOK}}; break;
  }
  QMessageBox::StandardButtons all;
  for (const B& b : buttons) all |= b.qt;
  box.setStandardButtons(all);
  const std::size_t def = std::min<std::size_t>(static_cast<std::size_t>((style & 768) / 256),
                                                buttons.size() - 1);
  box.setDefaultButton(buttons[def].qt);
  for (const B& b : buttons)
    if (b.answer == vbCancel || buttons.size() == 1) box.setEscapeButton(b.qt);
  FitTitle(box);
  box.exec();
  QAbstractButton* clicked = box.clickedButton();
  for (const B& b : buttons)
    if (clicked == box.button(b.qt)) return b.answer;
  return buttons.size() == 1 ? vbOK : vbCancel;
}

std::string QtPorts::InputBox(const std::string& prompt, const std::string& title,
                              const std::string& defaultText) {
  PromptClock clock(*this);
  QInputDialog dlg(DialogOwner());
  dlg.setWindowTitle(QString::fromStdString(title));
  dlg.setLabelText(DisplayText(prompt));
  dlg.setTextValue(QString::fromStdString(defaultText));
  FitTitle(dlg);
  return dlg.exec() == QDialog::Accepted ? dlg.textValue().toStdString() : std::string();
}

std::string QtPorts::InputBoxAt(const std::string& prompt, const std::string& title,
                                const std::string& defaultText, long left, long top) {
  PromptClock clock(*this);
  QInputDialog dlg(DialogOwner());
  dlg.setWindowTitle(QString::fromStdString(title));
  dlg.setLabelText(DisplayText(prompt));
  dlg.setTextValue(QString::fromStdString(defaultText));
  FitTitle(dlg);
  dlg.move(static_cast<int>(left / kTwipsPerPixel), static_cast<int>(top / kTwipsPerPixel));
  return dlg.exec() == QDialog::Accepted ? dlg.textValue().toStdString() : std::string();
}

std::optional<std::string> QtPorts::FileDialog(const FileDialogRequest& r) {
  PromptClock clock(*this);
  QFileDialog dlg(DialogOwner(), QString::fromStdString(r.title));
  dlg.setAcceptMode(r.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  dlg.setFileMode(r.save || !r.mustExist ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
  const QStringList filters = NameFilters(r.filter);
  dlg.setNameFilters(filters);
  if (r.filterIndex >= 1 && r.filterIndex <= filters.size())
    dlg.selectNameFilter(filters[r.filterIndex - 1]);
  if (!r.overwritePrompt) dlg.setOption(QFileDialog::DontConfirmOverwrite, true);
  dlg.setDefaultSuffix(QString());  // the dialog never adds a suffix by itself
  // A proposed name with a folder starts there; any other dialog starts in
  // the folder the program gives (the last one chosen), else the working
  // folder, never where the toolkit's own history last was.
  if (FolderOf(r.fileName).empty())
    dlg.setDirectory(r.folder.empty() ? QDir::currentPath() : QString::fromStdString(r.folder));
  if (!r.fileName.empty()) dlg.selectFile(QString::fromStdString(r.fileName));
  if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty()) return std::nullopt;
  return QDir::toNativeSeparators(dlg.selectedFiles().first()).toStdString();
}

void QtPorts::Beep() { QApplication::beep(); }

void QtPorts::DoEvents() {
  if (!yieldDue_.load(std::memory_order_relaxed)) return;
  yieldDue_.store(false, std::memory_order_relaxed);
  QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void QtPorts::WaitUntil(const std::function<bool()>& ready) {
  while (!ready()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

void QtPorts::End() {
  std::fflush(nullptr);
  std::_Exit(0);
}

double QtPorts::Timer() { return QTime::currentTime().msecsSinceStartOfDay() / 1000.0; }

DateTime QtPorts::Now() {
  const QDateTime now = QDateTime::currentDateTime();
  DateTime d;
  d.year = now.date().year();
  d.month = now.date().month();
  d.day = now.date().day();
  d.hour = now.time().hour();
  d.minute = now.time().minute();
  d.second = now.time().second();
  return d;
}

std::string QtPorts::ProgramFolder() {
  const QString exe = QCoreApplication::applicationDirPath();
  if (QFileInfo(exe).isWritable()) return exe.toStdString();
  QString data = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
  QDir().mkpath(data);
  return data.toStdString();
}

}  // namespace rt
