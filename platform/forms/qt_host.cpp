#include "platform/forms/qt_host.h"

#include <algorithm>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QEventLoop>
#include <QFocusEvent>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QGuiApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScreen>
#include <QStyle>
#include <QTextEdit>
#include <QTextCursor>
#include <QTextDocument>
#include <QTimer>
#include <QWindow>
#include <QVBoxLayout>

#include "platform/forms/qt_grid.h"
#include "platform/forms/qt_picture.h"
#include "platform/forms/qt_form_mouse.h"
#include "platform/forms/qt_ports.h"

namespace rt {

namespace {

int Px(long twips) { return static_cast<int>(twips / kTwipsPerPixel); }

QColor ColorOf(long bgr) {
  return QColor(static_cast<int>(bgr & 0xFF), static_cast<int>((bgr >> 8) & 0xFF),
                static_cast<int>((bgr >> 16) & 0xFF));
}

// A caption as drawn: access-key markers out, "&&" as one "&".
QString Shown(QString text) {
  text.replace("&&", "\x01");
  text.remove('&');
  text.replace('\x01', '&');
  return text;
}

// Breaks a button caption into lines that fit the button, as the old buttons
// did. A run of three or more blanks inside a caption was put there to push
// the words after it onto a new line (in the narrow font the windows were
// drawn for): it breaks the line whatever the font.
QString Wrapped(const QString& text, const QFontMetrics& fm, int width) {
  static const QRegularExpression forcedBreak(" {3,}");
  QStringList out;
  for (const QString& part : text.trimmed().split(forcedBreak)) {
    QString line;
    for (const QString& w : part.split(' ', Qt::KeepEmptyParts)) {
      const QString trial = line.isEmpty() ? w : line + ' ' + w;
      if (fm.horizontalAdvance(Shown(trial.trimmed())) > width && !line.trimmed().isEmpty()) {
        out << line.trimmed();
        line = w;
      } else {
        line = trial;
      }
    }
    out << line.trimmed();
  }
  return out.join('\n');
}

// The smallest type a caption is shrunk to, as a share of the size asked for.
constexpr double kSmallestShare = 0.7;

// The windows were drawn for a narrow dialog font; the desktop's font may be
// wider. A caption that would be cut at the size asked for is drawn at the
// largest size (down to a limit) at which it fits its control.
template <class Fits>
QFont FittingFont(const QFont& wanted, Fits fits) {
  if (fits(wanted)) return wanted;
  const double size = wanted.pointSizeF();
  if (size <= 0) return wanted;
  QFont f = wanted;
  const double least = std::max(5.0, size * kSmallestShare);
  for (double s = size - 0.5; s >= least - 1e-9; s -= 0.5) {
    f.setPointSizeF(s);
    if (fits(f)) return f;
  }
  f.setPointSizeF(least);
  return f;
}

// The font the control asks for (kept apart from the one it is drawn with).
const char* const kWantedFont = "ostrivelWantedFont";
const char* const kBaseFont = "ostrivelBaseFont";

QFont WantedFont(const QWidget* w) {
  const QVariant v = w->property(kWantedFont);
  return v.isValid() ? v.value<QFont>() : w->font();
}

// Draws a caption in the largest type, up to the size asked for, at which it
// fits its control: a button's caption broken into lines as the button breaks
// it, a label's wrapped at its width, a check or option box's on one line.
void FitCaption(Control& c, QWidget* w) {
  const ControlProps& p = c.Props();
  const QString caption = DisplayText(p.caption);
  const QFont wanted = WantedFont(w);
  if (auto* b = qobject_cast<QPushButton*>(w)) {
    // Inside the button's frame.
    const int width = std::max(1, Px(p.width) - 8), height = std::max(1, Px(p.height) - 4);
    auto lines = [&](const QFont& f) { return Wrapped(caption, QFontMetrics(f), width); };
    const QFont f = FittingFont(wanted, [&](const QFont& f) {
      const QFontMetrics fm(f);
      const QRect need = fm.boundingRect(QRect(0, 0, width, 1 << 20), Qt::AlignCenter,
                                         Shown(lines(f)));
      return need.width() <= width && need.height() <= std::max(height, fm.height());
    });
    b->setFont(f);
    b->setText(lines(f));
  } else if (auto* l = qobject_cast<QLabel*>(w); l && c.Kind() == CtlKind::Label) {
    l->setText(caption);
    const int width = std::max(1, Px(p.width)), height = Px(p.height);
    const QString shown = Shown(caption);
    l->setFont(FittingFont(wanted, [&](const QFont& f) {
      if (shown.trimmed().isEmpty()) return true;
      const QFontMetrics fm(f);
      const QRect need = fm.boundingRect(QRect(0, 0, width, 1 << 20),
                                         Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, shown);
      // One line is always shown whole; more must fit the label's height.
      return need.width() <= width && need.height() <= std::max(height, fm.height());
    }));
  } else if (auto* box = qobject_cast<QAbstractButton*>(w)) {
    box->setText(caption);
    const bool check = qobject_cast<QCheckBox*>(w) != nullptr;
    const int mark =
        box->style()->pixelMetric(check ? QStyle::PM_IndicatorWidth : QStyle::PM_ExclusiveIndicatorWidth,
                                  nullptr, box) +
        box->style()->pixelMetric(check ? QStyle::PM_CheckBoxLabelSpacing
                                        : QStyle::PM_RadioButtonLabelSpacing,
                                  nullptr, box) + 2;
    const int width = Px(p.width) - mark;
    const QString shown = Shown(caption);
    box->setFont(FittingFont(wanted, [&](const QFont& f) {
      return shown.isEmpty() || QFontMetrics(f).horizontalAdvance(shown) <= width;
    }));
  }
}

// Closing a window by its close box runs the form's unload, which may refuse.
// Runs an action each time the watched widget changes its size.
class ResizeWatch : public QObject {
 public:
  ResizeWatch(std::function<void()> onResize, QObject* parent)
      : QObject(parent), onResize_(std::move(onResize)) {}

 protected:
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::Resize) onResize_();
    return false;
  }

 private:
  std::function<void()> onResize_;
};

class CloseGuard : public QObject {
 public:
  CloseGuard(Form& f, QObject* parent) : QObject(parent), form_(f) {}

 protected:
  bool eventFilter(QObject* o, QEvent* e) override {
    if (e->type() == QEvent::Close) {
      auto* ce = static_cast<QCloseEvent*>(e);
      if (closing_) return false;
      closing_ = true;
      const bool ok = form_.UserClose();
      closing_ = false;
      if (!ok) {
        ce->ignore();
        return true;
      }
      ce->accept();
      return false;
    }
    if (e->type() == QEvent::Resize && o->isWidgetType()) {
      auto* w = static_cast<QWidget*>(o);
      form_.HostResized(static_cast<long>(w->width()) * kTwipsPerPixel,
                        static_cast<long>(w->height()) * kTwipsPerPixel);
    }
    return false;
  }

 private:
  Form& form_;
  bool closing_ = false;
};

// A text box's LostFocus and Click, as the run time fired them: LostFocus
// when the focus moves to another control of the program (not while a message
// box or a menu takes it for a moment), Click on a mouse click in the box.
class TextBoxEvents : public QObject {
 public:
  TextBoxEvents(Control& c, QObject* parent, bool mouseOnly = false)
      : QObject(parent), c_(c), mouseOnly_(mouseOnly) {}

 protected:
  bool eventFilter(QObject*, QEvent* e) override {
    if (!c_.view) return false;  // the window is going away
    if (e->type() == QEvent::FocusOut && !mouseOnly_) {
      const auto reason = static_cast<QFocusEvent*>(e)->reason();
      if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason && c_.LostFocus)
        c_.LostFocus();
    } else if (e->type() == QEvent::MouseButtonRelease) {
      if (static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton && c_.Click) c_.Click();
    } else if (e->type() == QEvent::KeyPress && !mouseOnly_ && c_.KeyPress) {
      const int key = static_cast<QKeyEvent*>(e)->key();
      int ascii = key == Qt::Key_Return || key == Qt::Key_Enter ? Control::kKeyReturn
                  : key == Qt::Key_Escape                       ? Control::kKeyEscape
                                                                : 0;
      if (ascii == 0) return false;
      c_.KeyPress(ascii);
      return ascii == 0;  // dealt with: the box sees no more of the key
    }
    return false;
  }

 private:
  Control& c_;
  bool mouseOnly_;
};

}  // namespace

// Nothing of a window that is going away may reach its form any more (the
// form may be gone before the window is deleted): the helpers that forward
// its events (plain QObjects installed as event filters) stop filtering, and
// none of its widgets emits a signal. Safe inside one of its own handlers.
static void Silence(QWidget* top) {
  QList<QObject*> all = top->findChildren<QObject*>();
  all.prepend(top);
  std::vector<QObject*> helpers;
  for (QObject* o : all)
    if (o->metaObject() == &QObject::staticMetaObject) helpers.push_back(o);
  for (QObject* o : all) {
    for (QObject* h : helpers) o->removeEventFilter(h);
    o->blockSignals(true);
  }
}

struct QtFormHost::Window {
  // What is shown: main window, sub-window or top-level widget (a child's
  // goes with the main window when that is deleted first).
  QPointer<QWidget> top;
  QWidget* canvas = nullptr;   // where the controls live
  QMenuBar* menuBar = nullptr;
  std::map<std::string, QPointer<QAction>> actions;  // menu items
  std::map<std::string, QMenu*> menus;
  std::map<std::string, std::vector<QLabel*>> panels;  // status bars
  std::map<std::string, QWidget*> bars;
};

QtFormHost::QtFormHost() {
  RegisterKind(CtlKind::Grid, MakeGridWidget, UpdateGridWidget);
  RegisterKind(kFormMouseKind, MakeFormMouseWidget, UpdateFormMouseWidget);
  RegisterKind(CtlKind::Picture, MakePictureWidget, UpdatePictureWidget);
  RegisterKind(CtlKind::Line, MakeLineWidget, UpdateLineWidget);
}
QtFormHost::~QtFormHost() {
  // Windows unloaded since the event loop last ran are still waiting to be
  // deleted; nothing will run the loop again.
  if (QCoreApplication::instance())
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void QtFormHost::RegisterKind(CtlKind kind, WidgetFactory make, WidgetUpdater update) {
  kinds_[kind] = {std::move(make), std::move(update)};
}

QWidget* QtFormHost::WindowOf(const Form& f) const {
  return f.view ? W(f)->top : nullptr;
}

void QtFormHost::OnLoad(Form& f) {
  auto* win = new Window;
  f.view = win;
  const bool hasMenus = std::any_of(f.Controls().begin(), f.Controls().end(),
                                    [](Control* c) { return c->Kind() == CtlKind::Menu; });
  if (f.WindowKind() == Form::Kind::MdiParent) {
    auto* mw = new QMainWindow;
    mw->setAttribute(Qt::WA_DeleteOnClose, false);
    auto* central = new QWidget(mw);
    auto* lay = new QVBoxLayout(central);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(0);
    mdi_ = new QMdiArea(central);
    mainWindow_ = win;
    QObject::connect(mdi_, &QMdiArea::subWindowActivated, &alive_, [this](QMdiSubWindow* sub) {
      ResolveShortcuts(sub);
      // The area raises the window it activates; the windows kept in front
      // of it go back over it, now and once the activation has settled.
      KeepFrontsOver(sub);
      QTimer::singleShot(0, &alive_, [this, target = QPointer<QMdiSubWindow>(sub)] {
        if (target) KeepFrontsOver(target);
      });
    });
    mdi_->setBackground(QBrush(QColor(128, 128, 128)));
    // A child window that lies partly outside the area can be scrolled to;
    // when the area shrinks (a small screen), the windows move back inside
    // as far as they can.
    mdi_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    mdi_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // The main window can outlive the host (a test's host ends before its
    // window is deleted): the watch does nothing once the host is gone.
    mdi_->viewport()->installEventFilter(new ResizeWatch(
        [this, alive = QPointer<QObject>(&alive_)] {
          if (!alive || !mdi_) return;
          for (QMdiSubWindow* sub : mdi_->subWindowList())
            if (sub->isVisible()) KeepInsideArea(sub);
        },
        mdi_));
    lay->addWidget(mdi_, 1);
    auto* bars = new QWidget(central);
    lay->addWidget(bars, 0);
    mw->setCentralWidget(central);
    win->top = mw;
    win->canvas = mdi_;
    win->menuBar = mw->menuBar();
    BuildMenus(f, win->menuBar);
    BuildStatusBars(f, bars);
    mw->installEventFilter(new CloseGuard(f, mw));
  } else {
    QWidget* outer = new QWidget;
    auto* lay = new QVBoxLayout(outer);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(0);
    if (hasMenus) {
      win->menuBar = new QMenuBar(outer);
      lay->addWidget(win->menuBar);
      BuildMenus(f, win->menuBar);
    }
    win->canvas = new QWidget(outer);
    lay->addWidget(win->canvas, 1);
    if (f.WindowKind() == Form::Kind::MdiChild && mdi_) {
      auto* sub = new QMdiSubWindow;
      if (f.FixedBorder())
        sub->setWindowFlags(Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                            Qt::WindowCloseButtonHint);
      sub->setWidget(outer);
      sub->setAttribute(Qt::WA_DeleteOnClose, false);
      mdi_->addSubWindow(sub);
      win->top = sub;
      subForms_[sub] = &f;
    } else {
      outer->setWindowFlag(Qt::Window, true);
      win->top = outer;
    }
    win->top->installEventFilter(new CloseGuard(f, win->top));
  }
  for (Control* c : f.Controls()) {
    if (c->Kind() == CtlKind::Menu || c->Kind() == CtlKind::StatusBar) continue;
    if (!c->Props().parent.empty()) continue;  // built inside their frame
    c->view = MakeControl(*c, win->canvas);
  }
  for (Control* c : f.Controls()) {
    if (c->Kind() == CtlKind::Menu || c->Kind() == CtlKind::StatusBar) continue;
    if (c->Props().parent.empty()) continue;
    Control* frame = f.FindControl(c->Props().parent);
    QWidget* parent = frame && frame->view ? WidgetOf(*frame) : win->canvas;
    c->view = MakeControl(*c, parent);
  }
  win->top->setWindowTitle(QString::fromStdString(f.CaptionState()));
  SyncGeometry(f);
  win->top->hide();
}

void QtFormHost::OnUnload(Form& f) {
  Window* win = W(f);
  if (!win) return;
  subForms_.erase(win->top.data());
  auto it = modal_.find(&f);
  if (it != modal_.end()) it->second->quit();
  for (Control* c : f.Controls()) c->view = nullptr;
  if (QWidget* top = win->top) {
    top->hide();
    if (auto* sub = qobject_cast<QMdiSubWindow*>(top); sub && mdi_) mdi_->removeSubWindow(sub);
    Silence(top);
    top->deleteLater();  // a handler of one of its controls may still be running
  }
  if (f.WindowKind() == Form::Kind::MdiParent) {
    mdi_ = nullptr;
    mainWindow_ = nullptr;
  }
  delete win;
  f.view = nullptr;
}

void QtFormHost::OnDestroy(Form& f) {
  Window* win = W(f);
  if (!win) return;
  subForms_.erase(win->top.data());
  f.view = nullptr;
  if (auto it = modal_.find(&f); it != modal_.end()) {
    it->second->quit();
    modal_.erase(it);
  }
  if (QWidget* top = win->top) {
    // The form and its controls are gone: nothing of the window may call
    // back into them while it is taken down.
    Silence(top);
    top->hide();
    if (auto* sub = qobject_cast<QMdiSubWindow*>(top); sub && mdi_) mdi_->removeSubWindow(sub);
    delete top;
  }
  if (f.WindowKind() == Form::Kind::MdiParent) {
    mdi_ = nullptr;
    mainWindow_ = nullptr;
  }
  delete win;
}

// The open child windows, listed below a menu's own items each time it opens;
// choosing one brings it to the front.
void QtFormHost::ListChildWindows(QMenu* menu) {
  QObject::connect(menu, &QMenu::aboutToShow, &alive_, [this, menu] {
    for (QAction* a : menu->actions())
      if (a->property("childWindow").isValid()) {
        menu->removeAction(a);
        a->deleteLater();
      }
    if (!mdi_) return;
    int n = 0;
    for (QMdiSubWindow* sub : mdi_->subWindowList()) {
      if (sub->isHidden()) continue;
      if (n == 0) menu->addSeparator()->setProperty("childWindow", true);
      ++n;
      QAction* a = menu->addAction(QString("&%1 %2").arg(n).arg(sub->windowTitle()));
      a->setProperty("childWindow", true);
      a->setCheckable(true);
      a->setChecked(sub == mdi_->activeSubWindow());
      QPointer<QMdiSubWindow> target = sub;
      QObject::connect(a, &QAction::triggered, &alive_, [this, target] {
        if (target && mdi_) mdi_->setActiveSubWindow(target);
      });
    }
  });
}

// A child window with menus of its own (the algorithm editor) has shortcuts
// that the main window's menus also use (Ctrl+X). While such a child is
// active, its own items take the keys: the main window's copies are silenced.
void QtFormHost::ResolveShortcuts(QMdiSubWindow* active) {
  if (!mainWindow_) return;
  QList<QKeySequence> taken;
  if (active) {
    for (QAction* a : active->findChildren<QAction*>()) {
      const QVariant own = a->property("ownShortcut");
      if (own.isValid()) taken << own.value<QKeySequence>();
    }
  }
  for (auto& [name, act] : mainWindow_->actions) {
    if (!act) continue;  // the main window is going away
    const QVariant own = act->property("ownShortcut");
    if (!own.isValid()) continue;
    const QKeySequence key = own.value<QKeySequence>();
    act->setShortcut(taken.contains(key) ? QKeySequence() : key);
  }
}

void QtFormHost::SyncGeometry(Form& f) {
  Window* win = W(f);
  if (!win) return;
  const int w = Px(f.WidthState()), h = Px(f.HeightState());
  if (f.WindowKind() == Form::Kind::MdiChild) {
    win->top->setGeometry(Px(f.LeftState()), Px(f.TopState()), w, h);
    if (f.FixedBorder()) win->top->setFixedSize(w, h);
  } else {
    win->top->move(Px(f.LeftState()), Px(f.TopState()));
    win->top->resize(w, h);
  }
}

void QtFormHost::OnFormChanged(Form& f, Prop what) {
  Window* win = W(f);
  if (!win) return;
  switch (what) {
    case Prop::Visible:
      if (f.VisibleState()) {
        KeepAboveMainWindow(win->top);
        if (win == mainWindow_ && !FitsScreen(win->top)) {
          // A screen smaller than the designed window: the window takes the
          // whole screen, so its menu bar and status rows stay in view.
          win->top->showMaximized();
        } else {
          win->top->show();
        }
        if (auto* sub = qobject_cast<QMdiSubWindow*>(win->top)) KeepInsideArea(sub);
        win->top->raise();
      } else {
        win->top->hide();
        auto it = modal_.find(&f);
        if (it != modal_.end()) it->second->quit();
      }
      break;
    case Prop::Enabled:
      win->top->setEnabled(f.EnabledState());
      break;
    case Prop::Caption:
      win->top->setWindowTitle(QString::fromStdString(f.CaptionState()));
      break;
    case Prop::Geometry:
      SyncGeometry(f);
      if (f.ZOrderSerial() > 0) {
        win->top->raise();
        if (auto* sub = qobject_cast<QMdiSubWindow*>(win->top); sub && mdi_ && sub->isVisible())
          mdi_->setActiveSubWindow(sub);
      } else if (f.ZOrderSerial() < 0) {
        win->top->lower();
      }
      break;
    default:
      break;
  }
}

void QtFormHost::BuildMenus(Form& f, QMenuBar* bar) {
  Window* win = W(f);
  for (Control* c : f.Controls()) {
    if (c->Kind() != CtlKind::Menu) continue;
    const ControlProps& p = c->Props();
    const bool hasChildren =
        std::any_of(f.Controls().begin(), f.Controls().end(), [&](Control* d) {
          return d->Kind() == CtlKind::Menu && d->Props().parent == c->Name();
        });
    QAction* act = nullptr;
    if (p.parent.empty()) {
      if (hasChildren) {
        QMenu* m = bar->addMenu(QString::fromStdString(p.caption));
        win->menus[c->Name()] = m;
        act = m->menuAction();
        if (p.windowList) ListChildWindows(m);
      } else {
        act = bar->addAction(QString::fromStdString(p.caption));
      }
    } else {
      QMenu* parent = win->menus.count(p.parent) ? win->menus[p.parent] : nullptr;
      if (!parent) continue;
      if (p.separator) {
        act = parent->addSeparator();
      } else if (hasChildren) {
        QMenu* m = parent->addMenu(QString::fromStdString(p.caption));
        win->menus[c->Name()] = m;
        act = m->menuAction();
      } else {
        act = parent->addAction(QString::fromStdString(p.caption));
        if (!p.shortcut.empty()) {
          act->setShortcut(QKeySequence(QString::fromStdString(p.shortcut)));
          act->setProperty("ownShortcut", act->shortcut());
        }
      }
    }
    act->setVisible(p.visible);
    act->setEnabled(p.enabled);
    act->setCheckable(p.checked);
    act->setChecked(p.checked);
    win->actions[c->Name()] = act;
    if (!hasChildren && !p.separator)
      QObject::connect(act, &QAction::triggered, [c] {
        if (c->Click) c->Click();
      });
  }
}

void QtFormHost::BuildStatusBars(Form& f, QWidget* holder) {
  Window* win = W(f);
  auto* lay = new QVBoxLayout(holder);
  lay->setContentsMargins(0, 0, 0, 0);
  lay->setSpacing(0);
  for (Control* c : f.Controls()) {
    if (c->Kind() != CtlKind::StatusBar) continue;
    auto* bar = new QWidget(holder);
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(2, 0, 2, 0);
    row->setSpacing(2);
    const int oneLine = std::max(Px(c->Props().height), QFontMetrics(bar->font()).height() + 4);
    bar->setFixedHeight(oneLine);
    bar->setProperty("oneLine", oneLine);
    auto& labels = win->panels[c->Name()];
    for (const std::string& text : c->Props().panels) {
      auto* l = new QLabel(QString::fromStdString(text), bar);
      l->setWordWrap(true);  // a text longer than its panel takes more lines, not cut
      l->setFrameStyle(QFrame::Panel | QFrame::Sunken);
      l->setMinimumWidth(60);
      l->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
      row->addWidget(l, 1);
      labels.push_back(l);
    }
    bar->setVisible(c->Props().visible);
    win->bars[c->Name()] = bar;
    lay->addWidget(bar);
  }
}

QWidget* QtFormHost::MakeControl(Control& c, QWidget* parent) {
  QWidget* w = nullptr;
  switch (c.Kind()) {
    case CtlKind::CommandButton: {
      auto* b = new QPushButton(parent);
      QObject::connect(b, &QPushButton::clicked, [&c] {
        if (c.Click) c.Click();
      });
      w = b;
      break;
    }
    case CtlKind::Label: {
      auto* l = new QLabel(parent);
      l->setWordWrap(true);
      l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
      w = l;
      break;
    }
    case CtlKind::TextBox: {
      if (c.Props().multiLine) {
        auto* t = new QPlainTextEdit(parent);
        QObject::connect(t, &QPlainTextEdit::textChanged,
                         [&c, t] { c.UserSetText(t->toPlainText().toStdString()); });
        t->installEventFilter(new TextBoxEvents(c, t));
        t->viewport()->installEventFilter(new TextBoxEvents(c, t, true));
        w = t;
      } else {
        auto* t = new QLineEdit(parent);
        QObject::connect(t, &QLineEdit::textEdited,
                         [&c](const QString& s) { c.UserSetText(s.toStdString()); });
        t->installEventFilter(new TextBoxEvents(c, t));
        w = t;
      }
      break;
    }
    case CtlKind::ComboBox: {
      auto* cb = new QComboBox(parent);
      cb->setEditable(true);
      // What the user types stays as typed: no entry of the list completes
      // it (the drop-down list is there for choosing one).
      cb->setCompleter(nullptr);
      // Return keeps the typed text as it is, and adds nothing to the list.
      cb->setInsertPolicy(QComboBox::NoInsert);
      QObject::connect(cb, QOverload<int>::of(&QComboBox::activated), [&c](int i) {
        if (i < static_cast<int>(c.Props().items.size())) c.UserSetListIndex(i);
      });
      QObject::connect(cb, &QComboBox::editTextChanged,
                       [&c](const QString& s) { c.UserSetText(s.toStdString()); });
      w = cb;
      break;
    }
    case CtlKind::CheckBox: {
      auto* cb = new QCheckBox(parent);
      QObject::connect(cb, &QCheckBox::clicked,
                       [&c](bool on) { c.UserSetValue(on ? 1 : 0); });
      w = cb;
      break;
    }
    case CtlKind::OptionButton: {
      auto* rb = new QRadioButton(parent);
      rb->setAutoExclusive(false);
      QObject::connect(rb, &QRadioButton::clicked, [&c, rb](bool) {
        rb->setChecked(true);
        c.UserSetValue(1);
      });
      w = rb;
      break;
    }
    case CtlKind::Frame:
      w = new QGroupBox(parent);
      break;
    case CtlKind::Image: {
      auto* l = new QLabel(parent);
      const QIcon icon = l->style()->standardIcon(QStyle::SP_DialogApplyButton);
      l->setPixmap(icon.pixmap(Px(c.Props().width), Px(c.Props().height)));
      w = l;
      break;
    }
    case CtlKind::ListBox: {
      auto* lw = new QListWidget(parent);
      // An entry wider than the list is shown whole on more lines.
      lw->setWordWrap(true);
      lw->setTextElideMode(Qt::ElideNone);
      lw->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
      lw->setResizeMode(QListView::Adjust);
      QObject::connect(lw, &QListWidget::currentRowChanged,
                       [&c](int row) { c.UserSetListIndex(row); });
      QObject::connect(lw, &QListWidget::itemDoubleClicked, [&c](QListWidgetItem*) {
        if (c.DblClick) c.DblClick();
      });
      w = lw;
      break;
    }
    case CtlKind::RichText: {
      if (c.Props().rightMargin > 0) {  // lines wrap only at the right margin
        auto* t = new QTextEdit(parent);
        t->setAcceptRichText(false);
        t->setLineWrapMode(QTextEdit::FixedPixelWidth);
        t->setLineWrapColumnOrWidth(Px(c.Props().rightMargin));
        t->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
        QObject::connect(t, &QTextEdit::textChanged,
                         [&c, t] { c.UserSetText(t->toPlainText().toStdString()); });
        w = t;
        break;
      }
      auto* t = new QPlainTextEdit(parent);
      t->setLineWrapMode(QPlainTextEdit::NoWrap);
      t->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
      QObject::connect(t, &QPlainTextEdit::textChanged,
                       [&c, t] { c.UserSetText(t->toPlainText().toStdString()); });
      w = t;
      break;
    }
    default: {
      auto it = kinds_.find(c.Kind());
      if (it != kinds_.end()) {
        w = it->second.first(c, parent);
      } else {
        auto* fr = new QFrame(parent);
        fr->setFrameStyle(QFrame::Box);
        w = fr;
      }
      break;
    }
  }
  c.view = w;
  w->setProperty(kBaseFont, w->font());  // what a control's own font settings start from
  ApplyAll(c);
  return w;
}

void QtFormHost::ApplyAll(Control& c) {
  for (Prop p : {Prop::Font, Prop::Geometry, Prop::Caption, Prop::Text, Prop::Enabled,
                 Prop::Visible, Prop::ToolTip, Prop::Value, Prop::Colors, Prop::Locked, Prop::List,
                 Prop::ListIndex})
    Apply(c, p);
}

namespace {
// A status bar is one line high unless a panel's text needs more lines at
// the panel's width: then it grows to show the whole text.
void FitStatusBar(QWidget* bar, const std::vector<QLabel*>& labels) {
  const int oneLine = bar->property("oneLine").toInt();
  if (oneLine <= 0) return;
  if (QLayout* row = bar->layout()) {
    row->invalidate();
    row->activate();
  }
  int need = oneLine;
  for (QLabel* l : labels) {
    if (l->text().isEmpty() || l->width() <= 0) continue;
    const int inner = l->contentsRect().width();
    const QRect r = l->fontMetrics().boundingRect(QRect(0, 0, std::max(1, inner), 1 << 20),
                                                  Qt::TextWordWrap, l->text());
    need = std::max(need, r.height() + (l->height() - l->contentsRect().height()) + 2);
  }
  if (bar->height() != need || bar->minimumHeight() != need) bar->setFixedHeight(need);
}

// A selection of the control's text (in its characters, line breaks as CR LF)
// set on the text as shown (line breaks as one character), within its end.
void SelectShown(QTextCursor& cur, const ControlProps& p) {
  auto shown = [&p](long pos) {
    const std::size_t n = static_cast<std::size_t>(std::clamp<long>(pos, 0, static_cast<long>(p.text.size())));
    return static_cast<int>(DisplayText(p.text.substr(0, n)).size());
  };
  QTextDocument* doc = cur.document();
  const int last = doc ? std::max(0, doc->characterCount() - 1) : 0;
  cur.setPosition(std::min(shown(p.selStart), last));
  cur.setPosition(std::min(shown(p.selStart + p.selLength), last), QTextCursor::KeepAnchor);
}
}  // namespace

void QtFormHost::OnControlChanged(Control& c, Prop what) {
  if (c.Kind() == CtlKind::Menu) {
    Window* win = W(c.Owner());
    if (!win || !win->actions.count(c.Name())) return;
    QAction* a = win->actions[c.Name()];
    const ControlProps& p = c.Props();
    a->setEnabled(p.enabled);
    a->setVisible(p.visible);
    a->setText(QString::fromStdString(p.caption));
    a->setChecked(p.checked);
    return;
  }
  if (c.Kind() == CtlKind::StatusBar) {
    Window* win = W(c.Owner());
    if (!win || !win->bars.count(c.Name())) return;
    win->bars[c.Name()]->setVisible(c.Props().visible);
    auto& labels = win->panels[c.Name()];
    auto* row = qobject_cast<QHBoxLayout*>(win->bars[c.Name()]->layout());
    for (std::size_t i = 0; i < labels.size() && i < c.Props().panels.size(); ++i) {
      const std::string& text = c.Props().panels[i];
      labels[i]->setText(QString::fromStdString(text));
      // Panels share the bar's width in proportion to their texts, so a long
      // progress text is not cut while its neighbours are empty.
      if (row) row->setStretch(static_cast<int>(i), std::max<int>(12, static_cast<int>(text.size())));
    }
    FitStatusBar(win->bars[c.Name()], labels);
    return;
  }
  Apply(c, what);
}


void QtFormHost::Apply(Control& c, Prop what) {
  QWidget* w = WidgetOf(c);
  if (!w) return;
  const ControlProps& p = c.Props();
  const QSignalBlocker block(w);
  const QString caption = DisplayText(p.caption);
  switch (what) {
    case Prop::Geometry:
      w->setGeometry(Px(p.left), Px(p.top), Px(p.width), Px(p.height));
      FitCaption(c, w);
      if (auto it = kinds_.find(c.Kind()); it != kinds_.end() && it->second.second)
        it->second.second(c, w, what);  // a registered kind may refine its geometry
      break;
    case Prop::Caption:
      if (auto* g = qobject_cast<QGroupBox*>(w))
        g->setTitle(caption);
      else
        FitCaption(c, w);
      break;
    case Prop::Text:
      if (auto* te = qobject_cast<QTextEdit*>(w)) {
        if (te->toPlainText().toStdString() != p.text) te->setPlainText(DisplayText(p.text));
      } else if (auto* t = qobject_cast<QPlainTextEdit*>(w)) {
        if (t->toPlainText().toStdString() != p.text) t->setPlainText(DisplayText(p.text));
      } else if (auto* e = qobject_cast<QLineEdit*>(w)) {
        e->setText(QString::fromStdString(p.text));
      } else if (auto* cb = qobject_cast<QComboBox*>(w)) {
        cb->setEditText(QString::fromStdString(p.text));
      }
      break;
    case Prop::Enabled:
      w->setEnabled(p.enabled);
      break;
    case Prop::Visible:
      w->setVisible(p.visible);
      break;
    case Prop::ToolTip:
      w->setToolTip(QString::fromStdString(p.toolTip));
      break;
    case Prop::Value:
      if (auto* cb = qobject_cast<QCheckBox*>(w)) cb->setChecked(p.value != 0);
      if (auto* rb = qobject_cast<QRadioButton*>(w)) rb->setChecked(p.value != 0);
      break;
    case Prop::Colors: {
      QPalette pal = w->palette();
      if (p.foreColor >= 0) {
        pal.setColor(QPalette::WindowText, ColorOf(p.foreColor));
        pal.setColor(QPalette::Text, ColorOf(p.foreColor));
      }
      if (p.backColor >= 0) {
        pal.setColor(QPalette::Base, ColorOf(p.backColor));
        pal.setColor(QPalette::Window, ColorOf(p.backColor));
        w->setAutoFillBackground(true);
      }
      w->setPalette(pal);
      break;
    }
    case Prop::Font: {
      const QVariant base = w->property(kBaseFont);
      QFont font = base.isValid() ? base.value<QFont>() : w->font();
      if (!p.fontName.empty()) {
        if (p.fontName == "Courier New" || p.fontName == "Courier")
          font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
        else
          font.setFamily(QString::fromStdString(p.fontName));
        if (p.fontName.find("Times") != std::string::npos) font.setStyleHint(QFont::Serif);
      }
      if (p.fontSize > 0) font.setPointSizeF(p.fontSize);
      font.setBold(p.fontBold);
      w->setProperty(kWantedFont, font);
      w->setFont(font);
      FitCaption(c, w);
      break;
    }
    case Prop::Selection:
      if (auto* e = qobject_cast<QLineEdit*>(w)) {
        if (p.selLength > 0)
          e->setSelection(static_cast<int>(p.selStart), static_cast<int>(p.selLength));
        else
          e->setCursorPosition(static_cast<int>(p.selStart));
      } else if (auto* t = qobject_cast<QPlainTextEdit*>(w)) {
        QTextCursor cur = t->textCursor();
        SelectShown(cur, p);
        t->setTextCursor(cur);
        t->ensureCursorVisible();
      } else if (auto* te = qobject_cast<QTextEdit*>(w)) {
        // The view follows the caret: a selection start at the end of the
        // text opens the pane at its last lines.
        QTextCursor cur = te->textCursor();
        SelectShown(cur, p);
        te->setTextCursor(cur);
        te->ensureCursorVisible();
      }
      break;
    case Prop::Locked:
      if (auto* t = qobject_cast<QPlainTextEdit*>(w)) t->setReadOnly(p.locked);
      if (auto* te = qobject_cast<QTextEdit*>(w)) te->setReadOnly(p.locked);
      if (auto* e = qobject_cast<QLineEdit*>(w)) e->setReadOnly(p.locked);
      break;
    case Prop::List:
      if (auto* cb = qobject_cast<QComboBox*>(w)) {
        cb->clear();
        for (const auto& s : p.items) cb->addItem(QString::fromStdString(s));
        cb->setEditText(QString::fromStdString(p.text));
      } else if (auto* lw = qobject_cast<QListWidget*>(w)) {
        lw->clear();
        for (const auto& s : p.items) lw->addItem(QString::fromStdString(s));
      }
      break;
    case Prop::ListIndex:
      if (auto* cb = qobject_cast<QComboBox*>(w)) {
        cb->setCurrentIndex(p.listIndex);
        cb->setEditText(QString::fromStdString(p.text));
      } else if (auto* lw = qobject_cast<QListWidget*>(w)) {
        lw->setCurrentRow(p.listIndex);
      }
      break;
    default: {
      auto it = kinds_.find(c.Kind());
      if (it != kinds_.end() && it->second.second) it->second.second(c, w, what);
      break;
    }
  }
}

// The size a label's caption takes in the font it is drawn with, and a pixel
// to spare on each side so that it is never wrapped or cut.
void QtFormHost::TextExtent(const Control& c, const std::string& text, long& width,
                            long& height) {
  QFont font = QApplication::font();
  if (const QWidget* w = WidgetOf(c)) {
    font = WantedFont(w);
  } else if (c.Props().fontSize > 0) {
    font.setPointSizeF(c.Props().fontSize);
  }
  const QFontMetrics fm(font);
  const QString shown = Shown(DisplayText(text));
  const QRect need = fm.boundingRect(QRect(0, 0, 1 << 20, 1 << 20),
                                     Qt::AlignLeft | Qt::AlignTop, shown);
  width = static_cast<long>(need.width() + 2) * kTwipsPerPixel;
  height = static_cast<long>(std::max(need.height(), fm.height()) + 2) * kTwipsPerPixel;
}

void QtFormHost::OnFocus(Control& c) {
  if (QWidget* w = WidgetOf(c)) w->setFocus();
}

// Whether a top-level window of its current size, with room for a window
// manager's frame, fits the available part of its screen.
bool QtFormHost::FitsScreen(QWidget* top) {
  QScreen* screen = top->screen() ? top->screen() : QGuiApplication::primaryScreen();
  if (!screen) return true;
  constexpr int kFrameWidth = 16, kFrameHeight = 40;  // borders and a title bar
  const QSize room = screen->availableGeometry().size() - QSize(kFrameWidth, kFrameHeight);
  return top->width() <= room.width() && top->height() <= room.height();
}

// A child window that would reach past the right or lower edge of the
// window area is moved back inside as far as it can go (never past the left
// or upper edge), so its title bar and close box can be reached; one larger
// than the area is reached with the area's scroll bars.
void QtFormHost::KeepInsideArea(QMdiSubWindow* sub) {
  if (!mdi_ || sub->isMaximized()) return;
  const QSize area = mdi_->viewport()->size();
  if (area.isEmpty()) return;
  const int x = std::max(0, std::min(sub->x(), area.width() - sub->width()));
  const int y = std::max(0, std::min(sub->y(), area.height() - sub->height()));
  if (x != sub->x() || y != sub->y()) sub->move(x, y);
}

// The windows the form of an activated child window keeps in front of it
// are raised over it again, without taking the activation from it.
void QtFormHost::KeepFrontsOver(QMdiSubWindow* sub) {
  auto it = subForms_.find(sub);
  if (it == subForms_.end()) return;
  for (Form* front : it->second->KeptInFront()) {
    if (!front->IsLoaded() || !front->VisibleState()) continue;
    QWidget* w = WindowOf(*front);
    if (w && w != sub && w->isVisible()) w->raise();
  }
}

// A window of its own (About, help, chooser, plot) belongs to the main window:
// the window manager keeps it above the main window, so clicking the main
// window never hides a window the user has to answer.
void QtFormHost::KeepAboveMainWindow(QWidget* top) {
  if (!mainWindow_ || !top->isWindow() || top == mainWindow_->top) return;
  if (qobject_cast<QMdiSubWindow*>(top)) return;
  // Window managers keep only dialog-type windows above the window they
  // belong to.
  if (top->windowType() == Qt::Window)
    top->setWindowFlags((top->windowFlags() & ~Qt::WindowType_Mask) | Qt::Dialog);
  top->winId();  // the native windows exist from here on
  mainWindow_->top->winId();
  if (QWindow* w = top->windowHandle()) w->setTransientParent(mainWindow_->top->windowHandle());
}

void QtFormHost::RunModal(Form& f) {
  Window* win = W(f);
  if (!win) return;
  win->top->setWindowModality(Qt::ApplicationModal);
  KeepAboveMainWindow(win->top);
  win->top->show();
  QEventLoop loop;
  modal_[&f] = &loop;
  loop.exec();
  modal_.erase(&f);
}

void QtFormHost::Arrange(int how) {
  if (!mdi_) return;
  QList<QMdiSubWindow*> subs;
  for (QMdiSubWindow* s : mdi_->subWindowList())
    if (s->isVisible() && !s->isMinimized()) subs << s;
  const QSize area = mdi_->viewport()->size();
  // A window of fixed size that cannot take its share is kept whole inside the area.
  auto keepInside = [&](QMdiSubWindow* s) {
    s->move(std::clamp(s->x(), 0, std::max(0, area.width() - s->width())),
            std::clamp(s->y(), 0, std::max(0, area.height() - s->height())));
  };
  if (how == 0) {
    // Each window keeps its size (no larger than the area), one title bar
    // further down and right than the one below it; the active one ends on top.
    QList<QMdiSubWindow*> stack;
    for (QMdiSubWindow* s : mdi_->subWindowList(QMdiArea::StackingOrder))
      if (subs.contains(s)) stack << s;
    const int step = std::max(
        8, mdi_->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, mdi_) + 4);
    int x = 0, y = 0;
    for (QMdiSubWindow* s : stack) {
      if (s->isMaximized()) s->showNormal();
      QSize size = s->size();
      if (s->minimumSize() != s->maximumSize()) size = size.boundedTo(area);
      if (y > 0 && y + size.height() > area.height()) y = 0;
      if (x > 0 && x + size.width() > area.width()) x = 0;
      s->setGeometry(x, y, size.width(), size.height());
      keepInside(s);
      s->raise();
      x += step;
      y += step;
    }
  } else if ((how == 1 || how == 2) && !subs.isEmpty()) {
    const int n = static_cast<int>(subs.size());
    // A window of fixed size larger than its tile would be clipped or would
    // cover its neighbours' buttons: the windows are cascaded instead.
    const QSize tile = how == 1 ? QSize(area.width(), area.height() / n)
                                : QSize(area.width() / n, area.height());
    for (QMdiSubWindow* s : subs) {
      const bool fixed = s->minimumSize() == s->maximumSize();
      if (fixed && (s->width() > tile.width() || s->height() > tile.height())) {
        Arrange(0);
        return;
      }
    }
    for (int i = 0; i < n; ++i) {
      if (subs[i]->isMaximized()) subs[i]->showNormal();
      if (how == 1)
        subs[i]->setGeometry(0, i * area.height() / n, area.width(), area.height() / n);
      else
        subs[i]->setGeometry(i * area.width() / n, 0, area.width() / n, area.height());
      keepInside(subs[i]);
    }
  } else if (how == 3) {
    int x = 0;
    const int h = mdi_->viewport()->height();
    for (QMdiSubWindow* s : mdi_->subWindowList()) {
      if (!s->isMinimized()) continue;
      s->move(x, h - s->height());
      x += s->width();
    }
  }
}

}  // namespace rt
