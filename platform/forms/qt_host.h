#pragma once
// The windows on screen: mirrors every rt::Form and its controls in Qt
// widgets and sends the user's actions back to the form's handlers.
#include <QObject>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <map>

#include "platform/runtime/ui.h"

class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QMainWindow;
class QMenuBar;
class QEventLoop;

namespace rt {

// Builds the widget of a control kind the generic host does not know
// (grids, rich-text panes, picture surfaces), registered by the layers that own them.
using WidgetFactory = std::function<QWidget*(Control& c, QWidget* parent)>;
using WidgetUpdater = std::function<void(Control& c, QWidget* w, Prop what)>;

class QtFormHost : public FormHost {
 public:
  QtFormHost();
  ~QtFormHost() override;

  void OnLoad(Form& f) override;
  void OnUnload(Form& f) override;
  void OnDestroy(Form& f) override;
  void OnFormChanged(Form& f, Prop what) override;
  void OnControlChanged(Control& c, Prop what) override;
  void OnFocus(Control& c) override;
  void RunModal(Form& f) override;
  void Arrange(int how) override;
  void TextExtent(const Control& c, const std::string& text, long& width, long& height) override;

  void RegisterKind(CtlKind kind, WidgetFactory make, WidgetUpdater update);

  // The top-level Qt window of a form (nullptr when not loaded).
  QWidget* WindowOf(const Form& f) const;
  // The widget of a control (nullptr when its window is not loaded).
  static QWidget* WidgetOf(const Control& c) { return static_cast<QWidget*>(c.view); }
  QMdiArea* MdiArea() const { return mdi_; }

 private:
  struct Window;
  Window* W(const Form& f) const { return static_cast<Window*>(f.view); }
  QWidget* MakeControl(Control& c, QWidget* parent);
  void ApplyAll(Control& c);
  void Apply(Control& c, Prop what);
  void BuildMenus(Form& f, QMenuBar* bar);
  void BuildStatusBars(Form& f, QWidget* holder);
  void SyncGeometry(Form& f);
  void ResolveShortcuts(QMdiSubWindow* active);
  void KeepAboveMainWindow(QWidget* top);
  void KeepFrontsOver(QMdiSubWindow* sub);
  void KeepInsideArea(QMdiSubWindow* sub);
  static bool FitsScreen(QWidget* top);
  void ListChildWindows(QMenu* menu);

  QMdiArea* mdi_ = nullptr;
  Window* mainWindow_ = nullptr;
  QObject alive_;  // connections to the host end with it
  std::map<CtlKind, std::pair<WidgetFactory, WidgetUpdater>> kinds_;
  std::map<const Form*, QEventLoop*> modal_;
  std::map<const QWidget*, Form*> subForms_;  // the form of each child window
};

}  // namespace rt
