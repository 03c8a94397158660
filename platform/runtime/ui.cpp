/*
 * Runs forms and their controls without a real window system, reporting to a FormHost. Each
 * control keeps live properties p_, copied from its design properties and reset to them on every
 * Load and Unload. Each property access first calls Touch, which loads the owning form. Setters
 * compare, store, and report through Changed only while the form is loaded. The programmatic
 * setters and the UserSet* calls share the state change and event firing, but the UserSet* calls
 * send no Changed report. Form tracks loading, visibility and a z-order serial, and RaiseFront
 * brings forms kept in front forward after this one.
 */
#include "ui.h"

#include <algorithm>

#include "errors.h"

namespace rt {

// ---------------------------------------------------------------- Control

Control::Control(Form& owner, std::string name, CtlKind kind, ControlProps design)
    : owner_(owner), name_(std::move(name)), kind_(kind), design_(std::move(design)), p_(design_) {
  // Registering lets Load and Unload reset the control and FindControl find it.
  owner_.Register(this);
}

// Load returns at once when the form is loaded or still loading, so Touch inside Form_Load does
// not recurse.
void Control::Touch() const { owner_.Load(); }

void Control::Changed(Prop what) {
  // loaded_ is set before Form_Load runs, so changes made there are reported.
  if (owner_.IsLoaded()) owner_.Host().OnControlChanged(*this, what);
}

std::string Control::Caption() const { Touch(); return p_.caption; }
void Control::SetCaption(const std::string& s) {
  Touch();
  if (p_.caption == s) return;
  p_.caption = s;
  Changed(Prop::Caption);
  // An autosized label takes the host's measured size; Geometry is reported only when the size
  // differs.
  if (p_.autoSize && kind_ == CtlKind::Label) {
    long w = 0, h = 0;
    owner_.Host().TextExtent(*this, s, w, h);
    if (w != p_.width || h != p_.height) {
      p_.width = w;
      p_.height = h;
      Changed(Prop::Geometry);
    }
  }
}

std::string Control::Text() const { Touch(); return p_.text; }
void Control::SetText(const std::string& s) {
  Touch();
  if (p_.text == s) return;
  p_.text = s;
  // The selection goes back to the start; equal text changes nothing and fires no Change.
  p_.selStart = p_.selLength = 0;
  Changed(Prop::Text);
  Fire(Change);
}
void Control::UserSetText(const std::string& s) {
  if (p_.text == s) return;
  p_.text = s;
  // The selection start is clamped to the new text: a start of 8 with new text "abc" becomes 3.
  p_.selStart = std::min<long>(p_.selStart, static_cast<long>(s.size()));
  p_.selLength = 0;
  Fire(Change);
}

bool Control::Enabled() const { Touch(); return p_.enabled; }
void Control::SetEnabled(bool b) {
  Touch();
  if (p_.enabled == b) return;
  p_.enabled = b;
  Changed(Prop::Enabled);
}

bool Control::Visible() const { Touch(); return p_.visible; }
void Control::SetVisible(bool b) {
  Touch();
  if (p_.visible == b) return;
  p_.visible = b;
  Changed(Prop::Visible);
}

std::string Control::ToolTipText() const { Touch(); return p_.toolTip; }
void Control::SetToolTipText(const std::string& s) {
  Touch();
  if (p_.toolTip == s) return;
  p_.toolTip = s;
  Changed(Prop::ToolTip);
}

int Control::Value() const { Touch(); return p_.value; }
void Control::SetValue(int v) {
  Touch();
  // An equal value returns before any event. Otherwise the Value report follows the events fired
  // by UserSetValue.
  if (p_.value == v) return;
  UserSetValue(v);
  Changed(Prop::Value);
}
void Control::UserSetValue(int v) {
  if (p_.value == v) return;
  p_.value = v;
  // Option buttons in one container are exclusive.
  if (kind_ == CtlKind::OptionButton && v != 0) {
    for (Control* c : owner_.Controls()) {
      if (c != this && c->kind_ == CtlKind::OptionButton && c->p_.parent == p_.parent &&
          c->p_.value != 0) {
        c->p_.value = 0;
        c->Changed(Prop::Value);
      }
    }
  }
  if (kind_ == CtlKind::CheckBox || (kind_ == CtlKind::OptionButton && v != 0)) Fire(Click);
}

bool Control::Checked() const { Touch(); return p_.checked; }
void Control::SetChecked(bool b) {
  Touch();
  if (p_.checked == b) return;
  p_.checked = b;
  Changed(Prop::Checked);
}

bool Control::Locked() const { Touch(); return p_.locked; }
void Control::SetLocked(bool b) {
  Touch();
  if (p_.locked == b) return;
  p_.locked = b;
  Changed(Prop::Locked);
}

long Control::Left() const { Touch(); return p_.left; }
long Control::Top() const { Touch(); return p_.top; }
long Control::Width() const { Touch(); return p_.width; }
long Control::Height() const { Touch(); return p_.height; }
void Control::Move(long left, long top, long width, long height) {
  Touch();
  p_.left = left;
  p_.top = top;
  // A negative width or height keeps the current one; Move reports even when nothing changed.
  if (width >= 0) p_.width = width;
  if (height >= 0) p_.height = height;
  Changed(Prop::Geometry);
}

long Control::ForeColor() const { Touch(); return p_.foreColor; }
void Control::SetForeColor(long c) {
  Touch();
  if (p_.foreColor == c) return;
  p_.foreColor = c;
  Changed(Prop::Colors);
}
long Control::BackColor() const { Touch(); return p_.backColor; }
void Control::SetBackColor(long c) {
  Touch();
  if (p_.backColor == c) return;
  p_.backColor = c;
  Changed(Prop::Colors);
}
void Control::SetFont(const std::string& name, double size, bool bold) {
  Touch();
  // Reports every call, with no equality check.
  p_.fontName = name;
  p_.fontSize = size;
  p_.fontBold = bold;
  Changed(Prop::Font);
}

void Control::Clear() {
  Touch();
  p_.items.clear();
  // Clearing sets no selection without firing Click.
  p_.listIndex = -1;
  Changed(Prop::List);
}
void Control::AddItem(const std::string& s) {
  Touch();
  p_.items.push_back(s);
  Changed(Prop::List);
}
int Control::ListCount() const { Touch(); return static_cast<int>(p_.items.size()); }
std::string Control::List(int i) const {
  Touch();
  // The index is zero-based.
  if (i < 0 || i >= static_cast<int>(p_.items.size())) throw InvalidCallError();
  return p_.items[static_cast<std::size_t>(i)];
}
int Control::ListIndex() const { Touch(); return p_.listIndex; }
void Control::SetListIndex(int i) {
  Touch();
  // -1 is allowed and means no selection.
  if (i < -1 || i >= static_cast<int>(p_.items.size())) throw InvalidCallError();
  UserSetListIndex(i);
  Changed(Prop::ListIndex);
}
void Control::UserSetListIndex(int i) {
  const bool changed = p_.listIndex != i;
  p_.listIndex = i;
  // A combo box copies the item into its text without a Change event. A list box fires Click even
  // when the same index is chosen again, and other kinds fire it only on a change.
  if (kind_ == CtlKind::ComboBox && i >= 0) p_.text = p_.items[static_cast<std::size_t>(i)];
  if (changed || kind_ == CtlKind::ListBox) Fire(Click);
}

// Counting panels does not Touch, so it never loads the form. Panels are numbered from 1: Panel(1)
// is panels[0].
int Control::PanelCount() const { return static_cast<int>(p_.panels.size()); }
std::string Control::Panel(int i) const {
  Touch();
  if (i < 1 || i > PanelCount())
    throw SubscriptError("Control::Panel(" + std::to_string(i) + ") of " +
                         std::to_string(PanelCount()) + " panels");
  return p_.panels[static_cast<std::size_t>(i - 1)];
}
void Control::SetPanel(int i, const std::string& s) {
  Touch();
  if (i < 1 || i > PanelCount())
    throw SubscriptError("Control::SetPanel(" + std::to_string(i) + ") of " +
                         std::to_string(PanelCount()) + " panels");
  auto& slot = p_.panels[static_cast<std::size_t>(i - 1)];
  if (slot == s) return;
  slot = s;
  Changed(Prop::Panels);
}

void Control::SetFocus() {
  Touch();
  // The form records the focus before the host is told.
  owner_.NoteFocus(name_);
  owner_.Host().OnFocus(*this);
}

long Control::SelStart() const { Touch(); return p_.selStart; }
void Control::SetSelStart(long start) {
  Touch();
  if (start < 0) throw InvalidCallError();
  // Text "hello" with SetSelStart(9) gives a start of 5 and a length of 0.
  p_.selStart = std::min<long>(start, static_cast<long>(p_.text.size()));
  p_.selLength = 0;
  Changed(Prop::Selection);
}
long Control::SelLength() const { Touch(); return p_.selLength; }
void Control::SetSelLength(long length) {
  Touch();
  if (length < 0) throw InvalidCallError();
  // Text "hello" with a start of 3 and SetSelLength(10) gives a length of 2; room is never below
  // 0.
  const long room = static_cast<long>(p_.text.size()) - p_.selStart;
  p_.selLength = std::min(length, room < 0 ? 0 : room);
  Changed(Prop::Selection);
}

// Silent: the caller decides what to report.
void Control::Reset() { p_ = design_; }

// ---------------------------------------------------------------- Form

Form::Form(FormHost& host, std::string name, Kind kind, std::string caption, long left, long top,
           long width, long height)
    : host_(host), name_(std::move(name)), kind_(kind), designCaption_(std::move(caption)),
      dLeft_(left), dTop_(top), dWidth_(width), dHeight_(height), caption_(designCaption_),
      left_(left), top_(top), width_(width), height_(height) {}

Form::~Form() {
  // The host hears of the destruction only while a view is attached.
  if (view) host_.OnDestroy(*this);
}

void Form::Load() {
  // loading_ stops re-entry from Form_Load. The properties return to their design values before
  // the host's OnLoad and Form_Load.
  if (loaded_ || loading_) return;
  loading_ = true;
  loaded_ = true;
  visible_ = false;
  enabled_ = true;
  caption_ = designCaption_;
  left_ = dLeft_; top_ = dTop_; width_ = dWidth_; height_ = dHeight_;
  focus_.clear();
  for (Control* c : controls_) c->Reset();
  host_.OnLoad(*this);
  try {
    Form_Load();
  } catch (...) {
    loading_ = false;
    throw;
  }
  loading_ = false;
  // An MDI child is shown after loading unless Form_Load unloaded it or already showed it.
  if (kind_ == Kind::MdiChild && loaded_ && !visible_) SetVisible(true);
}

bool Form::Unload() {
  if (!loaded_) return true;
  int cancel = 0;
  // A nonzero cancel keeps the form loaded. Form_Unload may also unload the form itself, in which
  // case this outer call stops.
  Form_Unload(cancel);
  if (cancel != 0) return false;
  if (!loaded_) return true;  // unloaded from inside its own unload
  loaded_ = false;
  visible_ = false;
  host_.OnUnload(*this);
  for (Control* c : controls_) c->Reset();
  view = nullptr;
  return true;
}

void Form::Show(bool modal) {
  // The windows kept in front follow this window's last step to the front
  // (the ZOrder below), not the steps of its loading or of a Show inside it.
  struct Depth {
    int& d;
    explicit Depth(int& depth) : d(depth) { ++d; }
    ~Depth() { --d; }
  };
  {
    // Depth's destructor lowers the count on every exit, including the early return and
    // exceptions, so showDepth_ is back before RunModal.
    Depth depth(showDepth_);
    Load();
    // Form_Load may have unloaded the form.
    if (!loaded_) return;
    SetVisible(true);
    ZOrder(0);
  }
  if (modal) host_.RunModal(*this);
}

void Form::Hide() {
  Load();
  SetVisible(false);
}

bool Form::Visible() { Load(); return visible_; }
void Form::SetVisible(bool b) {
  Load();
  if (visible_ == b) return;
  visible_ = b;
  host_.OnFormChanged(*this, Prop::Visible);
  // Inside Show, RaiseFront waits for Show's own ZOrder.
  if (b && showDepth_ == 0) RaiseFront();
}

bool Form::Enabled() { Load(); return enabled_; }
void Form::SetEnabled(bool b) {
  Load();
  if (enabled_ == b) return;
  enabled_ = b;
  host_.OnFormChanged(*this, Prop::Enabled);
}

std::string Form::Caption() { Load(); return caption_; }
void Form::SetCaption(const std::string& s) {
  Load();
  if (caption_ == s) return;
  caption_ = s;
  host_.OnFormChanged(*this, Prop::Caption);
}

long Form::Left() { Load(); return left_; }
long Form::Top() { Load(); return top_; }
long Form::Width() { Load(); return width_; }
long Form::Height() { Load(); return height_; }
void Form::Move(long left, long top, long width, long height) {
  Load();
  left_ = left;
  top_ = top;
  if (width >= 0) width_ = width;
  if (height >= 0) height_ = height;
  host_.OnFormChanged(*this, Prop::Geometry);
  // Form_Resize runs on every Move, even with equal values.
  Form_Resize();
}

void Form::HostResized(long width, long height) {
  // A size from the host is not reported back to it; Form_Resize runs only when loaded.
  if (width_ == width && height_ == height) return;
  width_ = width;
  height_ = height;
  if (loaded_) Form_Resize();
}

void Form::ZOrder(int position) {
  Load();
  const int serial = host_.NextZOrderSerial();
  // Position 0 takes the serial and any other position its negative: serial 12 with position 1
  // gives -12.
  zserial_ = position == 0 ? serial : -serial;
  host_.OnFormChanged(*this, Prop::Geometry);
  if (position == 0) RaiseFront();
}

void Form::KeepInFront(Form& front, bool once) {
  if (&front == this) return;
  for (Front& f : inFront_)
    if (f.form == &front) {
      // A repeated relation stays one-time only if both are one-time: one-time then permanent
      // gives permanent.
      f.once = f.once && once;
      return;
    }
  inFront_.push_back({&front, once});
}

void Form::StopKeepingInFront(Form& front) {
  std::erase_if(inFront_, [&](const Front& f) { return f.form == &front; });
}

std::vector<Form*> Form::KeptInFront() const {
  std::vector<Form*> out;
  // Only permanent relations are listed.
  for (const Front& f : inFront_)
    if (!f.once) out.push_back(f.form);
  return out;
}

// The windows kept in front of this one come to the front after it; a
// one-time relation is used up once this window is shown in front.
void Form::RaiseFront() {
  // The flag stops cycles: when A keeps B in front and B keeps A, A's ZOrder reaches B's
  // RaiseFront, which calls A's ZOrder, and A's RaiseFront returns here.
  if (raisingFront_ || inFront_.empty()) return;
  raisingFront_ = true;
  // A copy, because the erase below and the nested ZOrder calls can change inFront_.
  const std::vector<Front> fronts = inFront_;
  // The depth is 1 inside the outermost Show's ZOrder and 0 outside any Show; one-time relations
  // are used only then and skipped otherwise.
  const bool last = visible_ && showDepth_ <= 1;  // shown, and no outer Show still to come
  if (last) std::erase_if(inFront_, [](const Front& f) { return f.once; });
  for (const Front& f : fronts)
    if ((last || !f.once) && f.form->IsLoaded() && f.form->VisibleState()) f.form->ZOrder(0);
  raisingFront_ = false;
}

Control* Form::FindControl(const std::string& name) const {
  auto it = std::find_if(controls_.begin(), controls_.end(),
                         [&](Control* c) { return c->Name() == name; });
  return it == controls_.end() ? nullptr : *it;
}

// At 10 points, "abc" gives a width of 3·10·10+30 = 330 and a height of 1·10·24+30 = 270. A size
// of 0 or less uses 8.5. CR LF counts as one break, and UTF-8 continuation bytes are not counted.
void FormHost::TextExtent(const Control& c, const std::string& text, long& width,
                          long& height) {
  // About half an em a character and 1.2 em a line.
  const double points = c.Props().fontSize > 0 ? c.Props().fontSize : 8.5;
  std::size_t longest = 0, lines = 1, run = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
    if (text[i] == '\n' || text[i] == '\r') {
      ++lines;
      run = 0;
      continue;
    }
    if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) ++run;  // UTF-8 lead bytes
    longest = std::max(longest, run);
  }
  width = static_cast<long>(longest * points * 10 + 30);
  height = static_cast<long>(lines * points * 24 + 30);
}

// Measures each line on its own, keeping the widest and summing the heights, so each line adds its
// own 30. Two lines at 10 points give 270+270 = 540, where one TextExtent call gives 510.
void TextBlockExtent(FormHost& host, const Control& c, const std::string& text, long& width,
                     long& height) {
  width = 0;
  height = 0;
  std::size_t start = 0;
  for (;;) {
    std::size_t end = text.find_first_of("\r\n", start);
    const std::string line = text.substr(start, end == std::string::npos ? end : end - start);
    long w = 0, h = 0;
    host.TextExtent(c, line, w, h);
    width = std::max(width, w);
    height += h;
    if (end == std::string::npos) break;
    if (text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n') ++end;
    start = end + 1;
  }
}

void HeadlessHost::RunModal(Form& f) {
  // Returns at once after the hook, or without one, instead of waiting.
  if (onModal) onModal(f);
}

}  // namespace rt
