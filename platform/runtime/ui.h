#pragma once
// Windows and controls as the run time exposed them, without any toolkit:
// each window class has one default instance; touching a property or a
// control of an unloaded window loads it again (and runs Form_Load); unloading
// returns every control to its design-time state. A FormHost (the Qt layer,
// or a headless host in tests) mirrors the forms on screen.
#include <functional>
#include <string>
#include <vector>

namespace rt {

class Form;
class Control;

enum class CtlKind {
  CommandButton, Label, TextBox, ComboBox, CheckBox, OptionButton, Frame, Image,
  ListBox, StatusBar, Menu, Grid, RichText, Picture, Line,
};

// Which property changed (so the host updates only that).
enum class Prop {
  Caption, Text, Enabled, Visible, ToolTip, Value, Geometry, Font, Colors, Locked,
  List, ListIndex, Panels, Checked, Content, Selection,
};

// Twips: 1440 per logical inch, 15 per pixel at 96 DPI.
constexpr int kTwipsPerPixel = 15;

struct ControlProps {
  std::string caption, text, toolTip, shortcut;
  std::string parent;           // the containing frame, or the parent menu
  bool enabled = true, visible = true, locked = false, multiLine = false, checked = false;
  bool separator = false;       // a menu item that is a dividing line
  bool autoSize = false;        // a label whose width and height follow its caption
  bool windowList = false;      // a menu that lists the open child windows below its items
  long rightMargin = 0;         // rich text: lines wrap at this width in twips; 0 never wraps
  int value = 0;                // check box / option button
  long left = 0, top = 0, width = 0, height = 0;
  std::string fontName;
  double fontSize = 0;          // 0: the platform's default
  bool fontBold = false;
  long foreColor = -1, backColor = -1;  // -1: the platform's default; else 0xBBGGRR
  std::vector<std::string> items;       // combo and list boxes
  int listIndex = -1;
  std::vector<std::string> panels;      // status bar panels, index 0 = panel 1
  long selStart = 0, selLength = 0;     // text boxes: the selected part of the text
};

class Control {
 public:
  Control(Form& owner, std::string name, CtlKind kind, ControlProps design = {});
  virtual ~Control() = default;
  Control(const Control&) = delete;
  Control& operator=(const Control&) = delete;

  const std::string& Name() const { return name_; }
  CtlKind Kind() const { return kind_; }
  Form& Owner() const { return owner_; }

  // Properties. Every getter and setter loads the owning window first.
  std::string Caption() const;
  void SetCaption(const std::string& s);
  std::string Text() const;
  void SetText(const std::string& s);
  bool Enabled() const;
  void SetEnabled(bool b);
  bool Visible() const;
  void SetVisible(bool b);
  std::string ToolTipText() const;
  void SetToolTipText(const std::string& s);
  int Value() const;
  void SetValue(int v);  // a change fires Click (check boxes, option buttons)
  bool Checked() const;
  void SetChecked(bool b);
  bool Locked() const;
  void SetLocked(bool b);
  long Left() const;
  long Top() const;
  long Width() const;
  long Height() const;
  void Move(long left, long top, long width = -1, long height = -1);
  void SetLeft(long v) { Move(v, Top()); }
  void SetTop(long v) { Move(Left(), v); }
  void SetWidth(long v) { Move(Left(), Top(), v, Height()); }
  void SetHeight(long v) { Move(Left(), Top(), Width(), v); }
  long ForeColor() const;
  void SetForeColor(long c);
  long BackColor() const;
  void SetBackColor(long c);
  void SetFont(const std::string& name, double size, bool bold);

  // Lists (combo and list boxes).
  void Clear();
  void AddItem(const std::string& s);
  int ListCount() const;
  std::string List(int i) const;
  int ListIndex() const;
  void SetListIndex(int i);  // fires Click

  // Status bar panels, numbered from 1.
  int PanelCount() const;
  std::string Panel(int i) const;
  void SetPanel(int i, const std::string& s);

  void SetFocus();

  // The selected part of a text box's text (0-based start, length); the
  // start is clamped to the text's length, the length to what follows it.
  long SelStart() const;
  void SetSelStart(long start);
  long SelLength() const;
  void SetSelLength(long length);

  // Events, wired by the window's code.
  std::function<void()> Click, DblClick, Change, LostFocus;
  // A text box's Enter (kKeyReturn) or Esc (kKeyEscape) key; a handler that
  // sets the key to 0 has dealt with it (it goes no further).
  std::function<void(int& keyAscii)> KeyPress;
  static constexpr int kKeyReturn = 13, kKeyEscape = 27;

  // What the control looks like now, without loading its window (hosts).
  const ControlProps& Props() const { return p_; }
  const ControlProps& DesignProps() const { return design_; }
  // Back to the design-time state (on unload).
  virtual void Reset();

  // Used by the host for user input, without echoing the change back to it.
  void UserSetText(const std::string& s);
  void UserSetValue(int v);
  void UserSetListIndex(int i);

  void* view = nullptr;  // the host's widget for this control

 protected:
  void Touch() const;
  void Changed(Prop what);
  static void Fire(const std::function<void()>& f) { if (f) f(); }

  Form& owner_;
  std::string name_;
  CtlKind kind_;
  ControlProps design_;
  ControlProps p_;
};

class FormHost {
 public:
  virtual ~FormHost() = default;
  virtual void OnLoad(Form& f) = 0;     // build the window (hidden)
  virtual void OnUnload(Form& f) = 0;   // destroy the window
  // The form object is going away while its window is still loaded (windows
  // left open when the program ends): release the window at once, running
  // none of its handlers. The form's controls are already gone.
  virtual void OnDestroy(Form& f) { (void)f; }
  virtual void OnFormChanged(Form& f, Prop what) = 0;
  virtual void OnControlChanged(Control& c, Prop what) = 0;
  virtual void OnFocus(Control& c) = 0;
  // Runs until the window is unloaded or hidden.
  virtual void RunModal(Form& f) = 0;
  // Child-window arrangement: 0 cascade, 1 tile horizontally, 2 tile vertically, 3 icons.
  virtual void Arrange(int how) = 0;
  // The size in twips that a text takes in a control's font (auto-sized
  // labels). Without a screen: an estimate from the font size.
  virtual void TextExtent(const Control& c, const std::string& text, long& width, long& height);

  // The next stacking serial of this host's windows (Form::ZOrder): each host
  // counts its own, so two applications never share a counter.
  int NextZOrderSerial() { return ++zorderSerial_; }

 private:
  int zorderSerial_ = 0;
};

class Form {
 public:
  enum class Kind { MdiParent, MdiChild, TopLevel };

  Form(FormHost& host, std::string name, Kind kind, std::string caption,
       long left = 0, long top = 0, long width = 6000, long height = 4000);
  virtual ~Form();  // a window still loaded is released (FormHost::OnDestroy)
  Form(const Form&) = delete;
  Form& operator=(const Form&) = delete;

  const std::string& Name() const { return name_; }
  Kind WindowKind() const { return kind_; }
  FormHost& Host() const { return host_; }

  bool IsLoaded() const { return loaded_; }
  void Load();        // loads when not loaded (runs Form_Load); a child shows itself
  bool Unload();      // runs Form_Unload; false when it cancelled; no-op when not loaded
  void Show(bool modal = false);
  void Hide();

  bool Visible();
  void SetVisible(bool b);
  bool Enabled();
  void SetEnabled(bool b);
  std::string Caption();
  void SetCaption(const std::string& s);
  long Left();
  long Top();
  long Width();
  long Height();
  void Move(long left, long top, long width = -1, long height = -1);
  void ZOrder(int position = 0);  // 0 to the front, 1 to the back
  // Stacking between windows. `front` is kept in front of this window: each
  // time this one comes to the front (ZOrder 0, or shown) while `front` is
  // shown, `front` comes to the front after it, and the host keeps it there
  // when the user activates this one (a window holding the way out stays
  // over the windows it reports in). With `once`, only the next time this
  // window comes to the front while shown (a window opened for the user to
  // read, while this one was away, stays in front of it when it returns).
  // Neither loads a window; the relations outlast unloading.
  void KeepInFront(Form& front, bool once = false);
  void StopKeepingInFront(Form& front);
  // The windows kept in front of this one for good.
  std::vector<Form*> KeptInFront() const;
  // Resize notification from the host (user resized the window).
  void HostResized(long width, long height);

  // The control that last received the focus (name), "" when none.
  std::string ActiveControl() const { return focus_; }
  const std::vector<Control*>& Controls() const { return controls_; }
  Control* FindControl(const std::string& name) const;

  // State without loading (hosts, tests).
  bool VisibleState() const { return visible_; }
  bool EnabledState() const { return enabled_; }
  const std::string& CaptionState() const { return caption_; }
  long LeftState() const { return left_; }
  long TopState() const { return top_; }
  long WidthState() const { return width_; }
  long HeightState() const { return height_; }
  int ZOrderSerial() const { return zserial_; }

  void* view = nullptr;  // the host's window

  // A fixed dialogue border: the user cannot resize, minimise or maximise the window.
  bool FixedBorder() const { return fixedBorder_; }

  // The user closes the window (the close box): the window may refuse
  // (Form_QueryUnload); otherwise runs Unload. False when it stays.
  bool UserClose() {
    int cancel = 0;
    if (loaded_) Form_QueryUnload(cancel);
    return cancel == 0 && Unload();
  }

 protected:
  virtual void Form_Load() {}
  virtual void Form_Unload(int& Cancel) { (void)Cancel; }
  // Only for the user's close box; Cancel non-zero keeps the window.
  virtual void Form_QueryUnload(int& Cancel) { (void)Cancel; }
  virtual void Form_Resize() {}
  void SetFixedBorder(bool b) { fixedBorder_ = b; }  // design time, before the first load

 private:
  friend class Control;
  void Register(Control* c) { controls_.push_back(c); }
  void NoteFocus(const std::string& name) { focus_ = name; }

  FormHost& host_;
  std::string name_;
  Kind kind_;
  std::string designCaption_;
  long dLeft_, dTop_, dWidth_, dHeight_;
  bool loaded_ = false, loading_ = false, visible_ = false, enabled_ = true;
  std::string caption_;
  long left_, top_, width_, height_;
  int zserial_ = 0;
  struct Front {
    Form* form;
    bool once;
  };
  std::vector<Front> inFront_;
  bool raisingFront_ = false;
  int showDepth_ = 0;  // Show calls under way (one inside another's Form_Load)
  void RaiseFront();
  std::string focus_;
  bool fixedBorder_ = false;
  std::vector<Control*> controls_;
};

// The width and height in twips that a text of several lines (CR LF, LF or
// CR between them) takes in a control's font: its widest line, and the
// heights of all its lines.
void TextBlockExtent(FormHost& host, const Control& c, const std::string& text, long& width,
                     long& height);

// A headless host: keeps no widgets; modal windows run the action a test
// registered for them (or return at once).
class HeadlessHost : public FormHost {
 public:
  void OnLoad(Form&) override {}
  void OnUnload(Form&) override {}
  void OnFormChanged(Form&, Prop) override {}
  void OnControlChanged(Control&, Prop) override {}
  void OnFocus(Control&) override {}
  void RunModal(Form& f) override;
  void Arrange(int how) override { lastArrange = how; }

  // Called when a modal window opens; it should close the window.
  std::function<void(Form&)> onModal;
  int lastArrange = -1;
};

}  // namespace rt
