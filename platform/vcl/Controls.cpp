/*
 * Implements controls, with and without a window of their own, on top of Qt widgets and driven by
 * Windows-style messages. A message enters through Perform or WindowProc, passes the hooks, then
 * WndProc and Dispatch, which turn it into virtual methods and events. A windowed control's host
 * holds its widget and paint buffer, made after the parent's; graphic children draw into the
 * parent's buffer and get their mouse messages from the parent's WndProc. SetBounds is the common
 * path for moves: it places the widget, rebinds canvases and sets off layout. One drag at a time
 * is tracked for the whole program.
 */
#include "vcl/Controls.h"

#include <QApplication>
#include <QFrame>
#include <QGuiApplication>
#include <QPainter>
#include <QPalette>
#include <QStyle>
#include <QStyleOptionFrame>
#include <algorithm>
#include <optional>
#include <cstdlib>

#include "rtl/Format.h"
#include "vcl/ActnList.h"
#include "vcl/Forms.h"
#include "vcl/Gdi.h"
#include "vcl/Menus.h"
#include "vcl/QtCanvas.h"
#include "vcl/QtHost.h"
#include "vcl/UxTheme.h"
#include "vcl/WinApi.h"

namespace vcl {

// Registry of window handles; implemented with the message queue.
HWND RegisterWindow(TWinControl* control);
void UnregisterWindow(HWND handle);

TShiftState KeysToShiftState(Integer keys) {
  TShiftState s;
  if (keys & MK_SHIFT) s.Include(ssShift);
  if (keys & MK_CONTROL) s.Include(ssCtrl);
  if (keys & MK_LBUTTON) s.Include(ssLeft);
  if (keys & MK_RBUTTON) s.Include(ssRight);
  if (keys & MK_MBUTTON) s.Include(ssMiddle);
  // The MK_ flags of a mouse message have no bit for Alt, so it is read from the keyboard state; a
  // negative answer means the key is down.
  if (GetKeyState(VK_MENU) < 0) s.Include(ssAlt);
  return s;
}

TShiftState KeyboardStateToShiftState() {
  TShiftState s;
  if (GetKeyState(VK_SHIFT) < 0) s.Include(ssShift);
  if (GetKeyState(VK_CONTROL) < 0) s.Include(ssCtrl);
  if (GetKeyState(VK_MENU) < 0) s.Include(ssAlt);
  if (GetKeyState(VK_LBUTTON) < 0) s.Include(ssLeft);
  if (GetKeyState(VK_RBUTTON) < 0) s.Include(ssRight);
  if (GetKeyState(VK_MBUTTON) < 0) s.Include(ssMiddle);
  return s;
}

void TSizeConstraints::Assign(const TPersistent* source) {
  if (auto* c = dynamic_cast<const TSizeConstraints*>(source)) {
    MinWidth = c->MinWidth;
    MaxWidth = c->MaxWidth;
    MinHeight = c->MinHeight;
    MaxHeight = c->MaxHeight;
    return;
  }
  TPersistent::Assign(source);
}

// The minimum is tested after the maximum and wins when they contradict: with MaxWidth 100 and
// MinWidth 150 a width of 120 becomes 100, then 150. A maximum of 0 sets no limit.
void TSizeConstraints::Apply(Integer& width, Integer& height) const {
  if (MaxWidth > 0 && width > MaxWidth) width = MaxWidth;
  if (width < MinWidth) width = MinWidth;
  if (MaxHeight > 0 && height > MaxHeight) height = MaxHeight;
  if (height < MinHeight) height = MinHeight;
}

// Climbs to the outermost parent and answers it if it is a form, else null. For a form at the top
// the answer is the control itself, which is why callers compare the result with this before they
// use it.
TCustomForm* GetParentForm(const TControl* control) {
  const TControl* c = control;
  while (c && c->Parent()) c = c->Parent();
  return const_cast<TCustomForm*>(dynamic_cast<const TCustomForm*>(c));
}

// ---------------------------------------------------------------- TControl

TControl::TControl(TComponent* owner) : TComponent(owner) {
  // A change made through the font object itself arrives here too, so FontChanged runs for both
  // the program's changes and the copy taken from the parent.
  font_.OnChange = [this](TObject*) { FontChanged(); };
}

namespace {

// The one drag of the program: its source, where the mouse was when it was
// asked for, and the control last told about it.
struct TDragTracking {
  // Null while no drag has been asked for; BeginDrag refuses a second one until it is null again.
  TControl* source = nullptr;
  TPoint start;
  // Distance in pixels, along either axis, at which a requested drag becomes active.
  Integer threshold = 0;
  bool active = false;
  TControl* over = nullptr;
};

TDragTracking& DragTracking() {
  static TDragTracking d;
  return d;
}

// The deepest showing windowed control that holds a screen point.
TWinControl* WinControlAtScreen(TPoint screen) {
  // What lies on top there: a control slid over another (a panel over the
  // page, a dialog over the window) hides what lies beneath, however deep
  // that is nested.
  QWidget* top = QApplication::widgetAt(QPoint(screen.X, screen.Y));
  // The candidate's widget must be the top one or one of its ancestors. When Qt finds no widget at
  // the point, each candidate passes and depth alone decides; otherwise a control without a window
  // is refused.
  const auto onTop = [top](TWinControl* c) {
    if (!top || !c->HandleAllocated()) return top == nullptr;
    for (QWidget* w = top; w; w = w->parentWidget())
      if (w == c->Widget()) return true;
    return false;
  };
  TWinControl* best = nullptr;
  int bestDepth = -1;
  for (HWND h : EnumWindowHandles()) {
    TWinControl* c = FindControl(h);
    if (!c || !c->Showing()) continue;
    TPoint p = c->ScreenToClient(screen);
    if (p.X < 0 || p.Y < 0 || p.X >= c->Width() || p.Y >= c->Height()) continue;
    if (!onTop(c)) continue;
    // Depth counts the parents: a form has 0, a panel on it 1, a button on the panel 2, so the
    // button wins. Between equal depths the later handle in the list wins.
    int depth = 0;
    for (TWinControl* q = c->Parent(); q; q = q->Parent()) ++depth;
    if (depth >= bestDepth) {
      best = c;
      bestDepth = depth;
    }
  }
  return best;
}

// The control under a screen point: the windowed control there, then its
// graphic child there.
TControl* ControlAtScreen(TPoint screen) {
  TWinControl* best = WinControlAtScreen(screen);
  if (!best) return nullptr;
  if (TControl* child = best->ControlAtPos(best->ScreenToClient(screen), false)) return child;
  return best;
}

void DragMoveTo(TPoint screen) {
  TDragTracking& d = DragTracking();
  if (!d.active) {
    // The drag waits while both distances are below the threshold: with 5, a move by (3, 4)
    // changes nothing and one by (5, 0) starts it. With 0 the first move starts it.
    if (std::abs(screen.X - d.start.X) < d.threshold && std::abs(screen.Y - d.start.Y) < d.threshold) return;
    d.active = true;
  }
  TControl* target = ControlAtScreen(screen);
  bool accept = false;
  if (target != d.over) {
    // The old target hears that the drag left before the new one hears it enter, with over already
    // changed in between.
    if (TControl* left = d.over) {
      TPoint p = left->ScreenToClient(screen);
      left->DragOver(d.source, p.X, p.Y, dsDragLeave, accept);
    }
    d.over = target;
    if (target) {
      TPoint p = target->ScreenToClient(screen);
      accept = false;
      target->DragOver(d.source, p.X, p.Y, dsDragEnter, accept);
    }
  }
  // d refers to the shared state, so over is read again here: if the enter handler ended the drag
  // or freed the target, over has been cleared and no move is sent.
  if (target && d.over == target) {
    TPoint p = target->ScreenToClient(screen);
    accept = false;
    target->DragOver(d.source, p.X, p.Y, dsDragMove, accept);
  }
}

// Ends the drag: a drop on the control under the point when it takes it.
void FinishDrag(TPoint screen, bool drop) {
  // The state is copied and cleared before any handler runs. Handlers see no drag under way and
  // may begin a new one without it being wiped out afterwards.
  TDragTracking d = DragTracking();
  DragTracking() = {};
  if (!d.source) return;
  TControl* target = d.active && drop ? ControlAtScreen(screen) : nullptr;
  TPoint p;
  bool accepted = false;
  if (target) {
    p = target->ScreenToClient(screen);
    // The target is asked once more at the place of the drop, since its answer may depend on the
    // position; DragDrop follows only a yes to this question.
    target->DragOver(d.source, p.X, p.Y, dsDragMove, accepted);
    if (accepted) target->DragDrop(d.source, p.X, p.Y);
  }
  if (!accepted) target = nullptr;
  // The source hears the end even if nothing took the drop or the threshold was not reached; the
  // target is then null and the point 0, 0.
  if (d.source->OnEndDrag) d.source->OnEndDrag(d.source, target, target ? p.X : 0, target ? p.Y : 0);
}

}  // namespace

HWND WindowFromPoint(TPoint screen) {
  TWinControl* c = WinControlAtScreen(screen);
  return c ? c->Handle() : 0;
}

void TControl::BeginDrag(bool immediate, Integer threshold) {
  TDragTracking& d = DragTracking();
  if (d.source) return;
  d.source = this;
  // The distance is measured from the position of the message being handled, usually the button
  // press, not from where the pointer has got to since.
  d.start = GetMessagePos();
  // A negative threshold asks for the default of 5 pixels.
  d.threshold = threshold < 0 ? 5 : threshold;
  d.active = immediate;
  d.over = nullptr;
  // An immediate drag tells the control under the mouse at once instead of waiting for the next
  // move.
  if (immediate) DragMoveTo(d.start);
}

void TControl::EndDrag(bool drop) {
  if (DragTracking().source == this) FinishDrag(GetCursorPos(), drop);
}

// False while a requested drag still waits for its threshold.
bool TControl::Dragging() const { return DragTracking().source == this && DragTracking().active; }

void TControl::DragOver(TObject* source, Integer x, Integer y, TDragState state, bool& accept) {
  accept = false;
  if (OnDragOver) {
    // With a handler the answer starts as yes, so a handler that leaves accept alone takes the
    // drag. Without one the control refuses it.
    accept = true;
    OnDragOver(this, source, x, y, state, accept);
  }
}

void TControl::DragDrop(TObject* source, Integer x, Integer y) {
  if (OnDragDrop) OnDragDrop(this, source, x, y);
}

TControl::~TControl() {
  // The tracking holds plain pointers. Losing the source drops the whole drag without an
  // OnEndDrag; losing the target only forgets the target, and the drag goes on.
  if (DragTracking().source == this) DragTracking() = {};
  if (DragTracking().over == this) DragTracking().over = nullptr;
  if (action_) {
    if (auto* a = dynamic_cast<TBasicAction*>(action_)) a->UnregisterClient(this);
    action_ = nullptr;
  }
  if (parent_) parent_->RemoveControl(this);
}

void TControl::SetParent(TWinControl* parent) {
  if (parent == parent_) return;
  if (parent == this) throw EInvalidOperation("A control cannot have itself as its parent");
  // The old parent lets go before the new one takes over. InsertControl sets parent_, which the
  // messages below read to copy font and colour, and the anchor distances are then measured in the
  // new parent.
  if (parent_) parent_->RemoveControl(this);
  if (parent) {
    parent->InsertControl(this);
    if (parentFont_) Perform(CM_PARENTFONTCHANGED);
    if (parentColor_) Perform(CM_PARENTCOLORCHANGED);
    UpdateAnchorRules();
  }
}

void TControl::SetBounds(Integer left, Integer top, Integer width, Integer height) {
  if (width < 0) width = 0;
  if (height < 0) height = 0;
  // Limits are applied before the comparison, so a request clamped back to the present size does
  // nothing at all.
  constraints_.Apply(width, height);
  if (left == left_ && top == top_ && width == width_ && height == height_) return;
  bool sized = width != width_ || height != height_;
  // A graphic control is part of its parent's picture, so the parent must paint over the place it
  // is about to leave.
  if (parent_ && dynamic_cast<TGraphicControl*>(this)) parent_->Invalidate();
  left_ = left;
  top_ = top;
  width_ = width;
  height_ = height;
  // A move made by the parent's layout keeps the remembered margins. If it measured them anew, a
  // control held back by its minimum width would lose its true margin and not return to it when
  // the parent grows.
  if (!(parent_ && parent_->controlState_.Contains(csAligning))) UpdateAnchorRules();
  BoundsChanged();
  InvalidateControl();
  // A windowed control reaches Resize through WM_SIZE, whose handler realigns the children first.
  // A graphic control has no children and is told directly.
  if (sized) {
    if (auto* w = dynamic_cast<TWinControl*>(this))
      w->Perform(WM_SIZE, SIZE_RESTORED, MakeLParam(static_cast<Word>(ClientWidth()), static_cast<Word>(ClientHeight())));
    else
      Resize();
  }
  if (parent_ && !parent_->controlState_.Contains(csAligning)) {
    if (align_ != alNone) parent_->Realign();
    parent_->ControlChanged(this);
  }
}

TRect TControl::ClientRect() const { return Rect(0, 0, width_, height_); }

// Keeps the difference between outer and client size: with width 104 and a client width of 100,
// asking for 200 sets a width of 204.
void TControl::SetClientWidth(Integer v) { SetWidth(width_ - ClientWidth() + v); }
void TControl::SetClientHeight(Integer v) { SetHeight(height_ - ClientHeight() + v); }

TPoint TControl::ClientOrigin() const {
  if (!parent_) return {left_, top_};
  // Positions are summed up the chain. Without borders, a button at (5, 5) on a panel at (10, 20)
  // in a form at (100, 50) starts at (115, 75). TWinControl adds its border at each level.
  TPoint o = parent_->ClientOrigin();
  return {o.X + left_, o.Y + top_};
}

TPoint TControl::ClientToScreen(TPoint p) const {
  TPoint o = ClientOrigin();
  return {p.X + o.X, p.Y + o.Y};
}

TPoint TControl::ScreenToClient(TPoint p) const {
  TPoint o = ClientOrigin();
  return {p.X - o.X, p.Y - o.Y};
}

void TControl::SetAlign(TAlign a) {
  if (a == align_) return;
  align_ = a;
  // The anchors fall back to left and top, and stay so if the alignment is later taken away.
  if (a != alNone && a != alCustom) anchors_ = {akLeft, akTop};
  if (parent_) parent_->Realign();
}

void TControl::SetAnchors(const TAnchors& a) {
  anchors_ = a;
  UpdateAnchorRules();
}

void TControl::UpdateAnchorRules() {
  if (!parent_) return;
  TRect r = parent_->ClientRect();
  // Remembers the gaps to the parent's right and bottom edges: left 10 and width 80 in a client
  // area 200 wide leave a gap of 110.
  anchorRight_ = r.Width() - (left_ + width_);
  anchorBottom_ = r.Height() - (top_ + height_);
}

// Uses the gaps from UpdateAnchorRules. With a right gap of 110, left 10 and width 80, a parent
// grown to 250 gives width 130 when both sides are anchored, or left 60 when the right one alone
// is. Without akRight or akBottom that direction stays as it is.
void TControl::AnchorTo(Integer parentWidth, Integer parentHeight) {
  if (align_ != alNone) return;
  Integer l = left_, t = top_, w = width_, h = height_;
  if (anchors_.Contains(akRight)) {
    if (anchors_.Contains(akLeft))
      w = parentWidth - anchorRight_ - l;
    else
      l = parentWidth - anchorRight_ - w;
  }
  if (anchors_.Contains(akBottom)) {
    if (anchors_.Contains(akTop))
      h = parentHeight - anchorBottom_ - t;
    else
      t = parentHeight - anchorBottom_ - h;
  }
  SetBounds(l, t, w, h);
}

bool TControl::Showing() const {
  if (!visible_) return false;
  return parent_ ? parent_->Showing() : false;
}

void TControl::SetVisible(bool v) {
  if (v == visible_) return;
  visible_ = v;
  Perform(CM_VISIBLECHANGED, v ? 1 : 0);
  if (parent_) {
    parent_->Invalidate();
    // Layout passes over hidden controls, so the siblings must take up the freed place or give it
    // back.
    parent_->Realign();
    if (!parent_->controlState_.Contains(csAligning)) parent_->ControlChanged(this);
  }
}

void TControl::SetEnabled(bool v) {
  if (v == enabled_) return;
  enabled_ = v;
  Perform(CM_ENABLEDCHANGED);
}

void TControl::FontChanged() {
  // A font changed directly no longer follows the parent. The flag is up while
  // CM_PARENTFONTCHANGED copies the parent's font, which fires the same OnChange but must leave
  // ParentFont on.
  if (!settingParentFont_) parentFont_ = false;
  Perform(CM_FONTCHANGED);
}

void TControl::SetParentFont(bool v) {
  parentFont_ = v;
  if (v && parent_) Perform(CM_PARENTFONTCHANGED);
}

void TControl::SetColor(TColor c) {
  if (c == color_) return;
  color_ = c;
  // Choosing a colour ends following the parent. The CM_PARENTCOLORCHANGED handler writes color_
  // directly instead of coming through here.
  parentColor_ = false;
  Perform(CM_COLORCHANGED);
}

void TControl::SetParentColor(bool v) {
  parentColor_ = v;
  if (v && parent_) Perform(CM_PARENTCOLORCHANGED);
}

void TControl::SetCursor(TCursor c) {
  if (c == cursor_) return;
  cursor_ = c;
  Perform(CM_CURSORCHANGED);
}

void TControl::SetHint(const AnsiString& h) {
  hint_ = h;
  Perform(CM_SHOWHINTCHANGED);
}

void TControl::SetShowHint(bool v) {
  showHint_ = v;
  parentShowHint_ = false;
  Perform(CM_SHOWHINTCHANGED);
}

void TControl::SetParentShowHint(bool v) {
  parentShowHint_ = v;
  if (v && parent_) {
    // The parent's value is copied, not asked for at each reading, so a later change above has to
    // be sent down by message.
    showHint_ = parent_->ShowHint();
    Perform(CM_SHOWHINTCHANGED);
  }
}

void TControl::SetName(const AnsiString& name) {
  // Copied, because the base call overwrites the name that Name() refers to. Text still equal to
  // the old name counts as untouched: renaming Button1 to OkButton changes the caption with it,
  // while a caption of Close stays.
  AnsiString old = Name();
  TComponent::SetName(name);
  // A control not yet given a caption shows its name, as a new one does.
  bool ownerLoading = Owner() && Owner()->Loading();
  if (controlStyle_.Contains(csSetCaption) && !Loading() && !ownerLoading && text_ == old) SetText(name);
}

bool IsAccel(Word ch, const AnsiString& caption) {
  for (size_t i = 0; i + 1 < caption.size(); ++i) {
    if (caption[i] != '&') continue;
    // A doubled && stands for a plain ampersand and is passed over as a pair: in "Save && &Exit"
    // the accelerator is E. The first single & decides, a to z compare without case, and an & at
    // the very end is ignored.
    if (caption[i + 1] == '&') {
      ++i;
      continue;
    }
    auto up = [](int c) { return c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c; };
    return up(static_cast<unsigned char>(caption[i + 1])) == up(ch);
  }
  return false;
}

void TControl::SetText(const AnsiString& s) {
  if (s == text_) return;
  text_ = s;
  Perform(CM_TEXTCHANGED);
}

void TControl::SetPopupMenu(TPopupMenu* m) {
  // The link to the old menu has to go, and the one to the new menu lets Notification clear
  // popupMenu_ if the menu is freed before this control.
  if (popupMenu_) popupMenu_->RemoveFreeNotification(this);
  popupMenu_ = m;
  if (m) m->FreeNotification(this);
}

void TControl::SetAction(TBasicAction* action) {
  LinkAction(action_, action, this, linking_, [this](TBasicAction* a) { ActionChange(a); });
}

void TControl::ActionChange(TBasicAction* sender) {
  auto* a = dynamic_cast<TCustomAction*>(sender);
  if (!a) return;
  // Linking takes the action's caption and hint; later changes of the
  // action only reach a caption or hint that is still the one it gave.
  if (linking_ || Caption() == actionCaption_) SetCaption(a->Caption());
  // Remembered even when the caption was left alone. If the action gave Open and the program
  // changed that to Open now, an action renamed to Load leaves Open now standing, because it no
  // longer matches what the action gave.
  actionCaption_ = a->Caption();
  SetEnabled(a->Enabled());
  if (linking_ || hint_ == actionHint_) SetHint(a->Hint());
  actionHint_ = a->Hint();
  SetVisible(a->Visible());
}

void TControl::Notification(TComponent* component, TOperation operation) {
  TComponent::Notification(component, operation);
  if (operation != opRemove) return;
  if (component == popupMenu_) popupMenu_ = nullptr;
  if (component == action_) action_ = nullptr;
}

void TControl::Loaded() {
  TComponent::Loaded();
  // The sizes are final now, so the margins are measured again, and the parent's font and colour
  // are taken after all properties have been read.
  UpdateAnchorRules();
  if (parentFont_ && parent_) Perform(CM_PARENTFONTCHANGED);
  if (parentColor_ && parent_) Perform(CM_PARENTCOLORCHANGED);
}

LRESULT TControl::Perform(Cardinal msg, WPARAM wParam, LPARAM lParam) {
  // Runs at once and without the queue; the answer is whatever the handlers leave in Result, which
  // starts at 0.
  TMessage m{msg, wParam, lParam, 0};
  WindowProc(m);
  return m.Result;
}

struct TControl::THookEntry {
  Integer id = 0;
  TWindowHook hook;
  bool removed = false;
};

namespace {

// Runs the hooks below position `end` of a snapshot of the chain, newest
// first, ending in the control's own procedure. Entries keep a flag rather
// than leaving the snapshot, so a hook removed meanwhile is skipped.
void RunHooks(TControl* control, const std::vector<std::shared_ptr<TControl::THookEntry>>& chain, size_t end,
              TMessage& m) {
  while (end > 0 && chain[end - 1]->removed) --end;
  if (end == 0) {
    control->WndProc(m);
    return;
  }
  // The snapshot's shared pointer keeps the hook's function alive while it runs, even if the hook
  // removes itself.
  const std::shared_ptr<TControl::THookEntry>& entry = chain[end - 1];
  // A hook passes the message on by calling the function it is given, and ends its way by not
  // calling it. It may also change the message before or the result after.
  entry->hook(m, [control, &chain, end](TMessage& next) { RunHooks(control, chain, end - 1, next); });
}

}  // namespace

void TControl::WindowProc(TMessage& m) {
  if (hooks_.empty()) {
    WndProc(m);
    return;
  }
  // Hooks may be added or removed while one runs; the copy keeps the positions steady. A hook
  // added meanwhile first takes part in a later message.
  std::vector<std::shared_ptr<THookEntry>> chain = hooks_;
  RunHooks(this, chain, chain.size(), m);
}

Integer TControl::AddWindowHook(TWindowHook hook) {
  auto entry = std::make_shared<THookEntry>();
  entry->id = nextHookId_++;
  entry->hook = std::move(hook);
  hooks_.push_back(entry);
  return entry->id;
}

void TControl::RemoveWindowHook(Integer id) {
  for (auto it = hooks_.begin(); it != hooks_.end(); ++it)
    if ((*it)->id == id) {
      (*it)->removed = true;
      hooks_.erase(it);
      return;
    }
}

void TControl::WndProc(TMessage& message) { Dispatch(message); }

void TControl::HandleMouseButton(TMessage& m, TMouseButton button, bool down, bool dbl) {
  TWMMouse mm(m);
  if (down && Application) Application->CancelHint();
  TShiftState shift = KeysToShiftState(mm.Keys);
  if (down) {
    if (controlStyle_.Contains(csCaptureMouse)) SetMouseCapture(true);
    if (dbl) {
      shift.Include(ssDouble);
      // DblClick runs before the MouseDown that carries ssDouble.
      if (button == mbLeft && controlStyle_.Contains(csDoubleClicks)) DblClick();
    }
    // Remembers that the press began on this control; without this flag a release is no click.
    if (button == mbLeft && controlStyle_.Contains(csClickEvents)) controlState_.Include(csClicked);
    if (button == mbLeft) controlState_.Include(csLButtonDown);
    MouseDown(button, shift, mm.XPos, mm.YPos);
  } else {
    bool clicked = button == mbLeft && controlState_.Contains(csClicked);
    // Cleared before Click, so that a handler which runs its own message loop finds no press left
    // over.
    if (button == mbLeft) controlState_.Exclude(csClicked).Exclude(csLButtonDown);
    if (controlStyle_.Contains(csCaptureMouse)) SetMouseCapture(false);
    // The release must still lie inside the client area: pressing a button and sliding off it
    // before letting go gives MouseUp but no Click. When both come, Click is first.
    if (clicked && ClientRect().Contains(mm.Pos())) Click();
    MouseUp(button, shift, mm.XPos, mm.YPos);
  }
}

void TControl::Dispatch(TMessage& m) {
  switch (m.Msg) {
    case WM_LBUTTONDOWN: HandleMouseButton(m, mbLeft, true, false); return;
    case WM_LBUTTONDBLCLK:
      // Without csDoubleClicks the second press is treated as an ordinary one and does not get
      // ssDouble.
      HandleMouseButton(m, mbLeft, true, controlStyle_.Contains(csDoubleClicks));
      return;
    case WM_LBUTTONUP:
      if (DragTracking().source == this) {
        // The release ends the drag; the control still sees its button
        // come up, but no click.
        controlState_.Exclude(csClicked);
        FinishDrag(ClientToScreen(TWMMouse(m).Pos()), true);
      }
      HandleMouseButton(m, mbLeft, false, false);
      return;
    case WM_RBUTTONDOWN:
    case WM_RBUTTONDBLCLK: HandleMouseButton(m, mbRight, true, false); return;
    case WM_RBUTTONUP: HandleMouseButton(m, mbRight, false, false); return;
    case WM_MBUTTONDOWN:
    case WM_MBUTTONDBLCLK: HandleMouseButton(m, mbMiddle, true, false); return;
    case WM_MBUTTONUP: HandleMouseButton(m, mbMiddle, false, false); return;
    case WM_MOUSEMOVE: {
      TWMMouse mm(m);
      // The moves of a drag's source feed the drag; neither the hints nor OnMouseMove see them.
      if (DragTracking().source == this) {
        DragMoveTo(ClientToScreen(mm.Pos()));
        return;
      }
      if (Application) Application->HintMouseMessage(this, mm.Pos());
      MouseMove(KeysToShiftState(mm.Keys), mm.XPos, mm.YPos);
      return;
    }
    case WM_MOUSEWHEEL:
    case CM_MOUSEWHEEL: {
      // Handled here or passed up as it came: the CM_ form is a child
      // asking its parents first.
      TWMMouseWheel w(m);
      if (DoMouseWheel(KeysToShiftState(w.Keys), w.WheelDelta, {w.XPos, w.YPos}))
        m.Result = 1;
      else if (parent_)
        m.Result = parent_->Perform(m.Msg, m.WParam, m.LParam);
      return;
    }
    // A control freed with its owner still hears the pointer leave as its
    // windows go; the owner's handlers may reach parts of it already gone.
    case CM_MOUSEENTER:
      if (OnMouseEnter && !ComponentState().Contains(csDestroying)) OnMouseEnter(this);
      return;
    case CM_MOUSELEAVE:
      if (Application) Application->HintMouseLeave(this);
      if (OnMouseLeave && !ComponentState().Contains(csDestroying)) OnMouseLeave(this);
      return;
    case WM_CONTEXTMENU: {
      // The position is on the screen. OnContextPopup is asked first, then the control's own menu,
      // then the parent; a result of 1 says that someone has handled it.
      TPoint pos{GET_X_LPARAM(m.LParam), GET_Y_LPARAM(m.LParam)};
      bool handled = false;
      if (OnContextPopup) OnContextPopup(this, ScreenToClient(pos), handled);
      if (handled) {
        m.Result = 1;
        return;
      }
      if (popupMenu_ && popupMenu_->AutoPopup()) {
        // Set before the menu opens, so its handlers can tell which control it was opened for.
        popupMenu_->SetPopupComponent(this);
        popupMenu_->Popup(pos.X, pos.Y);
        m.Result = 1;
        return;
      }
      if (parent_) m.Result = parent_->Perform(WM_CONTEXTMENU, m.WParam, m.LParam);
      return;
    }
    // Any answer other than 0 claims the point; ControlAtPos asks this before it settles on a
    // control.
    case CM_HITTEST: m.Result = HTCLIENT; return;
    case WM_SETTEXT:
      SetText(m.LParam ? reinterpret_cast<const char*>(m.LParam) : "");
      m.Result = 1;
      return;
    case WM_GETTEXTLENGTH: m.Result = static_cast<LRESULT>(Text().size()); return;
    case WM_GETTEXT: {
      // WParam: room in the buffer, the terminating zero included.
      auto* buffer = reinterpret_cast<char*>(m.LParam);
      size_t room = static_cast<size_t>(m.WParam);
      if (!buffer || room == 0) {
        m.Result = 0;
        return;
      }
      // One place is kept for the terminating zero: room for 4 and the text Hello give Hel and a
      // result of 3. room is at least 1 here, so the subtraction cannot wrap.
      size_t n = std::min(room - 1, Text().size());
      std::copy_n(Text().data(), n, buffer);
      buffer[n] = '\0';
      m.Result = static_cast<LRESULT>(n);
      return;
    }
    case CM_ENABLEDCHANGED:
    case CM_TEXTCHANGED:
    case CM_COLORCHANGED:
      Invalidate();
      return;
    case CM_FONTCHANGED:
      Invalidate();
      return;
    case CM_PARENTFONTCHANGED:
      if (parentFont_ && parent_) {
        settingParentFont_ = true;
        font_.Assign(parent_->Font());
        settingParentFont_ = false;
      }
      return;
    case CM_PARENTCOLORCHANGED:
      if (parentColor_ && parent_) {
        color_ = parent_->Color();
        Perform(CM_COLORCHANGED);
        // What CM_COLORCHANGED sets off may call SetColor, which clears the flag, so it is put
        // back.
        parentColor_ = true;
      }
      return;
    case CM_VISIBLECHANGED:
      return;
    default:
      DefaultHandler(m);
  }
}

void TControl::MouseDown(TMouseButton button, TShiftState shift, Integer x, Integer y) {
  if (OnMouseDown) OnMouseDown(this, button, shift, x, y);
}
void TControl::MouseUp(TMouseButton button, TShiftState shift, Integer x, Integer y) {
  if (OnMouseUp) OnMouseUp(this, button, shift, x, y);
}
void TControl::MouseMove(TShiftState shift, Integer x, Integer y) {
  if (OnMouseMove) OnMouseMove(this, shift, x, y);
}
bool TControl::DoMouseWheel(TShiftState shift, Integer delta, TPoint pos) {
  bool handled = false;
  if (OnMouseWheel) OnMouseWheel(this, shift, delta, pos, handled);
  // If the general handler did not take the turn, its sign chooses the finer one: 120 goes up,
  // -120 down, and 0 goes to neither.
  if (handled || delta == 0) return handled;
  return delta < 0 ? DoMouseWheelDown(shift, pos) : DoMouseWheelUp(shift, pos);
}
bool TControl::DoMouseWheelDown(TShiftState shift, TPoint pos) {
  bool handled = false;
  if (OnMouseWheelDown) OnMouseWheelDown(this, shift, pos, handled);
  return handled;
}
bool TControl::DoMouseWheelUp(TShiftState shift, TPoint pos) {
  bool handled = false;
  if (OnMouseWheelUp) OnMouseWheelUp(this, shift, pos, handled);
  return handled;
}
void TControl::Resize() {
  if (OnResize) OnResize(this);
}

void TControl::Click() {
  // A linked action runs instead of OnClick unless OnClick is its own.
  if (action_ && !OnClick) {
    action_->Execute();
    return;
  }
  if (OnClick) OnClick(this);
}

void TControl::DblClick() {
  if (OnDblClick) OnDblClick(this);
}

TCustomForm* TControl::ParentForm() const { return GetParentForm(this); }

void TControl::InvalidateControl() {
  // A control without a window of its own shows in its parent's window:
  // only its place there is painted again. The whole parent would repaint
  // every other child with it (a hot toolbar button, its whole toolbar).
  if (parent_ && !dynamic_cast<TWinControl*>(this)) parent_->InvalidateRect(BoundsRect());
}

void TControl::Invalidate() { InvalidateControl(); }

void TControl::Update() {
  if (parent_) parent_->Update();
}

void TControl::BringToFront() {
  if (!parent_) return;
  // The list runs from back to front: PaintControls paints from its start and ControlAtPos
  // searches from its end. Qt keeps its own order for widgets, so that is changed alongside.
  auto& list = parent_->controls_;
  list.erase(std::remove(list.begin(), list.end(), this), list.end());
  list.push_back(this);
  if (auto* w = dynamic_cast<TWinControl*>(this); w && w->HandleAllocated()) w->Widget()->raise();
  parent_->Invalidate();
}

void TControl::SendToBack() {
  if (!parent_) return;
  auto& list = parent_->controls_;
  list.erase(std::remove(list.begin(), list.end(), this), list.end());
  list.insert(list.begin(), this);
  if (auto* w = dynamic_cast<TWinControl*>(this); w && w->HandleAllocated()) w->Widget()->lower();
  parent_->Invalidate();
}

bool TControl::MouseCapture() const {
  // A windowed control asks Qt who grabs the mouse. A graphic one has the capture when its
  // parent's host names it, and the parent's WndProc then sends it the mouse messages.
  if (auto* w = dynamic_cast<const TWinControl*>(this)) return w->host_ && QWidget::mouseGrabber() == w->host_->widget;
  return parent_ && parent_->host_ && parent_->host_->captureGraphic == this;
}

void TControl::SetMouseCapture(bool v) {
  if (dynamic_cast<TWinControl*>(this)) return;  // Qt grabs the mouse for a pressed widget
  // Only the holder can let go, so a control that releases late does not take the capture from
  // another.
  if (parent_ && parent_->host_) {
    if (v)
      parent_->host_->captureGraphic = this;
    else if (parent_->host_->captureGraphic == this)
      parent_->host_->captureGraphic = nullptr;
  }
}

// ------------------------------------------------------------- TWinControl

TWinControl::TWinControl(TComponent* owner) : TControl(owner) {
  controlStyle_.Include(csAcceptsControls);
}

TWinControl::~TWinControl() {
  // RemoveControl sees this mark and leaves the widget alone; DestroyHandle at the end disposes of
  // it.
  if (host_) host_->dying = true;
  // Leave the parent while still a windowed control: once this destructor
  // is done, the base's removal no longer sees one, and the parent would
  // keep this control in its tab order.
  if (TWinControl* parent = Parent()) parent->RemoveControl(this);
  // Children go with their parent, as windows do.
  while (!controls_.empty()) {
    TControl* c = controls_.back();
    // BeforeDestruction runs while the child is whole and still has its parent. Taking it off the
    // list before delete ends the loop in time and leaves its destructor no parent to report to.
    c->BeforeDestruction();
    RemoveControl(c);
    delete c;
  }
  if (auto* form = GetParentForm(this); form && form != this && form->ActiveControl() == this)
    form->SetActiveControl(nullptr);
  // The canvas points into the host's buffer, so it must go before the host does.
  windowCanvas_.reset();
  DestroyHandle();
}

TControl* TWinControl::Controls(Integer index) const {
  if (index < 0 || index >= ControlCount())
    throw rtl::EListError(rtl::Format("List index out of bounds (%d)", index));
  return controls_[static_cast<size_t>(index)];
}

namespace {

// A tool tip or pop-up window (a hint's, a key tip's) stays a window of its
// own under its parent, which only owns it, as a pop-up window does; any
// other widget becomes the parent's child.
void SeatWidget(QWidget* widget, QWidget* parent) {
  const Qt::WindowType type = widget->windowType();
  // setParent replaces the window flags. Empty flags make a plain child, so the kinds that stay
  // windows have to pass their own again.
  widget->setParent(parent, type == Qt::ToolTip || type == Qt::Popup ? widget->windowFlags() : Qt::WindowFlags{});
}

}  // namespace

void TWinControl::InsertControl(TControl* control) {
  // This message goes out before the list changes and the two below after it, with 1 for an
  // insertion. RemoveControl sends them with 0, and its CM_CONTROLCHANGE comes while the control
  // is still in the list.
  Perform(CM_CONTROLLISTCHANGING, reinterpret_cast<WPARAM>(control), 1);
  control->parent_ = this;
  controls_.push_back(control);
  if (auto* w = dynamic_cast<TWinControl*>(control)) {
    tabList_.push_back(w);
    // While the parent has no window the child gets none either; the parent's CreateHandle makes
    // up for it by walking tabList_.
    if (HandleAllocated()) {
      if (w->HandleAllocated()) {
        SeatWidget(w->host_->widget, host_->widget);
        w->PlaceWidget();
        w->host_->widget->setVisible(w->Visible());
      } else {
        w->CreateHandle();
      }
    }
  } else {
    Invalidate();
  }
  Perform(CM_CONTROLLISTCHANGE, reinterpret_cast<WPARAM>(control), 1);
  Perform(CM_CONTROLCHANGE, reinterpret_cast<WPARAM>(control), 1);
  if (control->Align() != alNone) Realign();
}

void TWinControl::RemoveControl(TControl* control) {
  Perform(CM_CONTROLCHANGE, reinterpret_cast<WPARAM>(control), 0);
  Perform(CM_CONTROLLISTCHANGING, reinterpret_cast<WPARAM>(control), 0);
  controls_.erase(std::remove(controls_.begin(), controls_.end(), control), controls_.end());
  if (auto* w = dynamic_cast<TWinControl*>(control)) {
    tabList_.erase(std::remove(tabList_.begin(), tabList_.end(), w), tabList_.end());
    // A widget that is not dying is hidden and cut loose, because Qt deletes child widgets
    // together with their parent, and this control may live on elsewhere.
    if (w->HandleAllocated() && !w->host_->dying) {
      w->host_->widget->hide();
      w->host_->widget->setParent(nullptr);
    }
    // The form must not keep an active control in a branch that is being taken away, whether it is
    // the removed control itself or one deep inside it.
    if (auto* form = GetParentForm(this)) {
      TWinControl* a = form->ActiveControl();
      if (a && (a == w || w->ContainsControl(a))) form->SetActiveControl(nullptr);
    }
  }
  if (host_) {
    // The host holds plain pointers to graphic children; one left behind would be sent the next
    // mouse message.
    if (host_->hoverGraphic == control) host_->hoverGraphic = nullptr;
    if (host_->captureGraphic == control) host_->captureGraphic = nullptr;
  }
  control->parent_ = nullptr;
  Perform(CM_CONTROLLISTCHANGE, reinterpret_cast<WPARAM>(control), 0);
  Invalidate();
  // A parent on its way out loses its children one by one, and laying out the rest each time would
  // serve nothing.
  if (control->Align() != alNone && !Destroying()) Realign();
}

bool TWinControl::ContainsControl(const TControl* control) const {
  // The walk starts at the control itself, so a control counts as containing itself. Null is
  // contained in nothing.
  for (const TControl* c = control; c; c = c->Parent())
    if (c == this) return true;
  return false;
}

TControl* TWinControl::ControlAtPos(TPoint p, bool allowDisabled, bool allowWinControls) const {
  // Searches from the end of the list, where the topmost control stands, so of two overlapping
  // children the one in front is found. The point is in this control's client coordinates and is
  // shifted into the child's for the hit test.
  for (auto it = controls_.rbegin(); it != controls_.rend(); ++it) {
    TControl* c = *it;
    if (!allowWinControls && dynamic_cast<TWinControl*>(c)) continue;
    if (!c->Visible() || (!allowDisabled && !c->Enabled())) continue;
    // A control may answer that a point of its bounds is not its own.
    if (c->BoundsRect().Contains(p) && c->Perform(CM_HITTEST, 0, PointToLParam({p.X - c->Left(), p.Y - c->Top()})) != 0)
      return c;
  }
  return nullptr;
}

void TWinControl::Broadcast(TMessage& message) {
  // A copy is walked, since a handler may change the list. The same message goes from child to
  // child until one leaves a result other than 0.
  for (TControl* c : std::vector<TControl*>(controls_)) {
    c->WindowProc(message);
    if (message.Result != 0) return;
  }
}

void TWinControl::NotifyControls(Cardinal msg) {
  TMessage m{msg, 0, 0, 0};
  for (TControl* c : std::vector<TControl*>(controls_)) c->WindowProc(m);
}

bool TWinControl::HasSurface() const { return true; }

bool TWinControl::Ctl3D() const {
  // Asked afresh each time, so a change at the parent needs no message to its children.
  if (parentCtl3D_ && parent_) return parent_->Ctl3D();
  return ctl3D_;
}
void TWinControl::SetCtl3D(bool v) {
  parentCtl3D_ = false;
  if (v == ctl3D_) return;
  ctl3D_ = v;
  Invalidate();
}
void TWinControl::SetParentCtl3D(bool v) {
  if (v == parentCtl3D_) return;
  parentCtl3D_ = v;
  Invalidate();
}

void TWinControl::WithholdFromWidget() {
  if (host_) host_->withheld = true;
}

void TWinControl::SetPaintOverNative(bool v) {
  paintOverNative_ = v;
  if (host_) {
    host_->overNative = v;
    host_->UpdateOverlay();
  }
  Invalidate();
}

TCanvas* TWinControl::OverlayCanvas() {
  if (!overlayCanvas_) overlayCanvas_ = std::make_unique<TControlCanvas>(this);
  return overlayCanvas_.get();
}

HWND TWinControl::Handle() {
  // Asking for the handle makes the window if need be, and with it the windows of the parents.
  HandleNeeded();
  return host_->handle;
}

bool TWinControl::HandleAllocated() const { return host_ && host_->widget; }

void TWinControl::HandleNeeded() {
  if (!HandleAllocated()) CreateHandle();
}

QWidget* TWinControl::Widget() {
  HandleNeeded();
  return host_->widget;
}

QWidget* TWinControl::CreateWidget() {
  auto* w = new SurfaceWidget(host_.get(), nullptr);
  return w;
}

void TWinControl::CreateHandle() {
  InitApplication();
  if (parent_) parent_->HandleNeeded();
  if (HandleAllocated()) return;  // the parent made it on the way
  host_ = std::make_unique<TWinControlHost>(this);
  controlState_.Include(csCreating);
  // Decides the two ways below: a surface control paints itself into a buffer and may have a
  // border of its own, while a native one leaves drawing to its Qt widget and needs font and
  // colours set on it.
  host_->surface = HasSurface();
  TCreateParams params;
  CreateParams(params);
  style_ = params.Style;
  exStyle_ = params.ExStyle;
  classStyle_ = params.ClassStyle;
  host_->overNative = paintOverNative_ && !host_->surface;
  QWidget* w = CreateWidget();
  host_->widget = w;
  if (parent_) SeatWidget(w, parent_->host_->widget);
  host_->filter = new ControlEventFilter(host_.get(), w);
  w->installEventFilter(host_->filter);
  // Without tracking, Qt reports moves only while a button is down, and hover messages and hints
  // depend on the others too.
  w->setMouseTracking(true);
  w->setAttribute(Qt::WA_Hover, false);
  host_->handle = RegisterWindow(this);
  if (!host_->surface) {
    w->setFont(ToQFont(*Font()));
    ApplyNativeColors();
  }
  w->setEnabled(Enabled());
  if (Cursor() != crDefault) w->setCursor(ToQCursor(Cursor()));
  // The border has to be known before children are placed, because they sit inside it.
  if (host_->surface) CalcNonClientInsets();
  PlaceWidget();
  if (host_->surface) host_->SizeBuffer(Width(), Height());
  InitWidget();
  controlState_.Exclude(csCreating);
  // Children get their windows once the parent's is ready, so one call builds the whole branch
  // from the top. A copy is walked because creation may change the tab list.
  for (TWinControl* child : std::vector<TWinControl*>(tabList_))
    if (!child->HandleAllocated()) child->CreateHandle();
  host_->UpdateOverlay();
  // A window without a parent is not shown here; a child follows its Visible at once.
  if (parent_) w->setVisible(Visible());
  // Shown in its window only now: a window that stays hidden keeps the
  // stand-in until it shows.
  if (host_->surface) host_->SizeBuffer(Width(), Height());
  // Sent last, when widget, buffer and children are in place. The children's own WM_CREATE has
  // come before this one.
  Perform(WM_CREATE);
}

void TWinControl::CreateParams(TCreateParams& params) {
  params.Style = WS_CHILD;
  params.ExStyle = 0;
  params.ClassStyle = CS_HREDRAW | CS_VREDRAW;
  params.WinClassName = ClassName();
}

void TWinControl::DestroyWnd() {
  if (!HandleAllocated()) return;
  // The children's windows go first, so the parent's WM_DESTROY comes after theirs. The control
  // objects stay, and CreateHandle can bring the windows back.
  for (TWinControl* child : std::vector<TWinControl*>(tabList_)) child->DestroyWnd();
  Perform(WM_DESTROY);
  // The canvases are bound to the host's buffer, which is about to go; Refresh makes them let go
  // of it, and their next use binds to the new one.
  if (windowCanvas_) windowCanvas_->Refresh();
  for (TControl* c : controls_)
    if (auto* g = dynamic_cast<TGraphicControl*>(c)) g->Canvas()->Refresh();
  DestroyHandle();
}

void TWinControl::RecreateWnd() {
  if (!HandleAllocated()) return;
  DestroyWnd();
  // CreateHandle asks CreateParams again, which is how a changed style takes effect.
  CreateHandle();
  if (Parent() && Parent()->HandleAllocated()) Parent()->Invalidate();
}

Cardinal TWinControl::WindowStyle() const {
  if (!HandleAllocated()) return 0;
  // Four bits are taken from the live properties instead of style_, so they cannot lag behind
  // Visible, Enabled, Parent and TabStop.
  Cardinal s = style_ & ~(WS_VISIBLE | WS_DISABLED | WS_CHILD | WS_TABSTOP);
  if (Visible()) s |= WS_VISIBLE;
  if (!Enabled()) s |= WS_DISABLED;
  if (Parent()) s |= WS_CHILD;
  if (TabStop()) s |= WS_TABSTOP;
  return s;
}

Cardinal TWinControl::WindowExStyle() const { return HandleAllocated() ? exStyle_ : 0; }

void TWinControl::SetWindowStyle(Cardinal style) {
  if (!HandleAllocated()) return;
  STYLESTRUCT change{WindowStyle(), 0};
  // The four state bits of the request are dropped: asking for WS_VISIBLE here does not show the
  // control, and no WM_STYLECHANGED follows unless some other bit differs.
  style_ = style & ~(WS_VISIBLE | WS_DISABLED | WS_CHILD | WS_TABSTOP);
  change.styleNew = WindowStyle();
  if (change.styleNew != change.styleOld)
    Perform(WM_STYLECHANGED, static_cast<WPARAM>(static_cast<intptr_t>(-16)), reinterpret_cast<LPARAM>(&change));
}

void TWinControl::SetWindowExStyle(Cardinal exStyle) {
  if (!HandleAllocated()) return;
  STYLESTRUCT change{exStyle_, exStyle};
  exStyle_ = exStyle;
  if (change.styleNew != change.styleOld)
    Perform(WM_STYLECHANGED, static_cast<WPARAM>(static_cast<intptr_t>(-20)), reinterpret_cast<LPARAM>(&change));
}

void TWinControl::BeforeDestroy() {
  // Sent while the object is whole, so that overrides still hear it; DestroyHandle, which the
  // destructor calls, sends no such message.
  if (HandleAllocated() && !host_->dying) Perform(WM_DESTROY);
}

void TWinControl::ApplyNativeColors() {
  QWidget* w = host_->widget;
  QPalette pal = w->palette();
  // The text colour; the field colour only for controls with a field
  // (edits, combo boxes), whose default is the window colour.
  QColor text = ToQColor(Font()->Color());
  // A disabled control keeps the desktop's greyed text, so the user sees
  // that it does not answer (an Add button with nothing to add).
  for (auto role : {QPalette::Text, QPalette::WindowText, QPalette::ButtonText})
    for (auto group : {QPalette::Active, QPalette::Inactive}) pal.setColor(group, role, text);
  if (nativeField_) pal.setColor(QPalette::Base, ToQColor(Color()));
  if (nativeSeeThrough_) {
    const bool own = !ParentBackground();
    // The role names the palette entry this widget fills with, so the colour goes where it will be
    // read. With ParentBackground on, filling is switched off and the parent shows through.
    const QPalette::ColorRole fill = w->backgroundRole();
    if (own) {
      pal.setColor(fill, ToQColor(Color()));
    } else if (w->autoFillBackground()) {
      // Back to the parent's background: the colour it filled with goes.
      const QWidget* under = w->parentWidget();
      pal.setColor(fill, (under ? under->palette() : QApplication::palette()).color(fill));
    }
    w->setAutoFillBackground(own);
  }
  w->setPalette(pal);
}

void TWinControl::SetParentBackground(bool v) {
  if (v == ParentBackground()) return;
  if (v)
    controlStyle_.Include(csParentBackground);
  else
    controlStyle_.Exclude(csParentBackground);
  if (HandleAllocated() && !host_->surface) ApplyNativeColors();
  Invalidate();
}

void TWinControl::DestroyHandle() {
  if (!host_) return;
  host_->dying = true;
  // Leaves the registry before the host is given away, so that the handle no longer leads to this
  // control.
  UnregisterWindow(host_->handle);
  DisposeHost(std::move(host_));
}

void TWinControl::PlaceWidget() {
  if (!HandleAllocated()) return;
  // A window of its own (a pop-up under its parent) is placed on the screen.
  TPoint off = parent_ && !host_->widget->isWindow() ? parent_->WidgetClientOffset() : TPoint{};
  host_->widget->setGeometry(Left() + off.X, Top() + off.Y, Width(), Height());
}

void TWinControl::BoundsChanged() {
  if (!HandleAllocated()) return;
  PlaceWidget();
  if (host_->surface) {
    const QSize before = host_->bufferSize;
    host_->SizeBuffer(Width(), Height());
    // A changed border moves the children's widgets, although their own Left and Top stay the
    // same.
    if (CalcNonClientInsets()) {
      if (windowCanvas_) windowCanvas_->Refresh();
      for (TControl* c : controls_)
        if (auto* child = dynamic_cast<TWinControl*>(c)) child->PlaceWidget();
    } else if (windowCanvas_ && host_->bufferSize != before) {
      // The canvas clips to the client area it was made for: a window of
      // another size with the same border needs the new one.
      windowCanvas_->Refresh();
    }
  }
  // These canvases keep their place and clip inside the parent's buffer, and both are out of date
  // after a change of size.
  for (TControl* c : controls_)
    if (auto* g = dynamic_cast<TGraphicControl*>(c)) g->Canvas()->Refresh();
}

bool TWinControl::CalcNonClientInsets() {
  TRect window = BoundsRect();
  TRect client = window;
  // A control claims a border by shrinking the rectangle it is handed: window (0, 0, 100, 50) cut
  // to (2, 2, 98, 48) gives 2 on each side. An untouched rectangle gives no border, and one made
  // larger counts as 0.
  Perform(WM_NCCALCSIZE, 0, reinterpret_cast<LPARAM>(&client));
  TRect insets{std::max(0, client.Left - window.Left), std::max(0, client.Top - window.Top),
               std::max(0, window.Right - client.Right), std::max(0, window.Bottom - client.Bottom)};
  // The window's own scroll bars lie inside the border.
  if (host_) {
    // A shown vertical bar takes its width from the right, a horizontal one its height from the
    // bottom, so the client area and aligned children keep clear of them.
    if (host_->scrollBars[SB_VERT].shown) insets.Right += WindowScrollBarExtent();
    if (host_->scrollBars[SB_HORZ].shown) insets.Bottom += WindowScrollBarExtent();
  }
  const bool changed = insets != ncInsets_;
  ncInsets_ = insets;
  if (host_) PlaceWindowScrollBars(this);
  return changed;
}

void TWinControl::UpdateNonClientArea() {
  if (!HandleAllocated() || !host_->surface) return;
  if (CalcNonClientInsets()) {
    if (windowCanvas_) windowCanvas_->Refresh();
    for (TControl* c : controls_) {
      if (auto* child = dynamic_cast<TWinControl*>(c)) child->PlaceWidget();
      if (auto* g = dynamic_cast<TGraphicControl*>(c)) g->Canvas()->Refresh();
    }
    // The outer size is the same, but the client area is not, so aligned children and OnResize
    // have to hear of it.
    Perform(WM_SIZE, SIZE_RESTORED, MakeLParam(static_cast<Word>(ClientWidth()), static_cast<Word>(ClientHeight())));
  }
  // Set even with an unchanged border, since its look may differ.
  host_->frameDirty = true;
  Invalidate();
}

TRect TWinControl::ClientRect() const {
  // The client area starts at 0, 0 whatever the border, and does not go below empty: a width of 3
  // with 2 on either side gives 0, not -1.
  return Rect(0, 0, std::max(0, Width() - ncInsets_.Left - ncInsets_.Right),
              std::max(0, Height() - ncInsets_.Top - ncInsets_.Bottom));
}

TPoint TWinControl::ClientOrigin() const {
  TPoint o = TControl::ClientOrigin();
  return {o.X + ncInsets_.Left, o.Y + ncInsets_.Top};
}

void TWinControl::PaintDefaultNonClient() {
  if (ncInsets_ == TRect{}) return;
  TWindowCanvas canvas(this, TWindowCanvas::TArea::Window);
  TRect whole = Rect(0, 0, Width(), Height());
  // Only the border: the client area is the control's own.
  canvas.ExcludeClipRect(Rect(ncInsets_.Left, ncInsets_.Top, Width() - ncInsets_.Right, Height() - ncInsets_.Bottom));
  canvas.Brush()->SetColor(Color());
  canvas.FillRect(whole);
  if (!IsThemeActive()) {
    canvas.DrawEdge(whole, EDGE_SUNKEN, BF_RECT);
    return;
  }
  // Themed: the frame the application's style gives a sunken field, so the
  // border matches the native fields beside it.
  TCanvasSurface* s = canvas.Surface();
  if (!s) return;
  SurfacePainter p(*s);
  QStyleOptionFrame frame;
  frame.rect = QRect(0, 0, Width(), Height());
  frame.state = QStyle::State_Sunken | QStyle::State_Active;
  if (Enabled()) frame.state |= QStyle::State_Enabled;
  frame.lineWidth = std::max({ncInsets_.Left, ncInsets_.Top, ncInsets_.Right, ncInsets_.Bottom, 1});
  frame.frameShape = QFrame::StyledPanel;
  frame.palette = QApplication::palette();
  QApplication::style()->drawPrimitive(QStyle::PE_Frame, &frame, &*p);
}

void TWinControl::SetBounds(Integer left, Integer top, Integer width, Integer height) {
  TControl::SetBounds(left, top, width, height);
}

void TWinControl::SetVisible(bool v) {
  if (v == Visible()) return;
  TControl::SetVisible(v);
  // The widget of a window without a parent is not shown or hidden here.
  if (HandleAllocated() && parent_) host_->widget->setVisible(v);
  Perform(CM_SHOWINGCHANGED);
  if (!v)
    if (auto* form = GetParentForm(this)) {
      // Neither a hidden control nor anything inside it can stay the form's active control.
      TWinControl* a = form->ActiveControl();
      if (a && (a == this || ContainsControl(a))) form->SetActiveControl(nullptr);
    }
}

void TWinControl::SetEnabled(bool v) {
  if (v == Enabled()) return;
  TControl::SetEnabled(v);
  if (HandleAllocated()) host_->widget->setEnabled(v);
}

void TWinControl::Invalidate() {
  if (!HandleAllocated()) return;
  host_->dirty = true;
  host_->widget->update();
  if (host_->overlayWidget) host_->overlayWidget->update();
}

void TWinControl::InvalidateRect(const TRect& r) {
  if (!HandleAllocated() || r.IsEmpty()) return;
  const QRect area(r.Left, r.Top, r.Width(), r.Height());
  // Once the whole window is marked, a part adds nothing. dirtyPart is kept in client coordinates,
  // while the widget wants its own: with the client area starting at (2, 2), a part at (10, 10) is
  // updated at (12, 12).
  if (!host_->dirty) host_->dirtyPart |= area;
  host_->widget->update(area.translated(host_->ClientOffset()));
  if (host_->overlayWidget) host_->overlayWidget->update(area.translated(host_->ClientOffset()));
}

void TWinControl::Update() {
  // A hidden window paints when it shows (and makes its buffer then).
  if (!HandleAllocated() || !host_->Shows()) return;
  if (!host_->surface) {
    if (host_->widget->isVisible()) host_->widget->repaint();
    return;
  }
  // Only what was marked is painted and shown now, as a window updates its
  // invalid region: a hot button in a toolbar costs the copy of its own
  // place, not of the whole bar. With nothing marked the whole window is
  // shown as its buffer stands: what was drawn on its canvas outside a
  // paint reaches the screen only so.
  const QRegion marked = host_->dirty || (host_->frameDirty && ncInsets_ != TRect{}) || host_->dirtyPart.isEmpty()
                             ? QRegion(host_->widget->rect())
                             : host_->dirtyPart.translated(host_->ClientOffset());
  host_->PaintBuffer();
  if (host_->widget->isVisible()) host_->widget->repaint(marked);
}

bool TWinControl::Focused() const {
  if (!HandleAllocated()) return false;
  if (host_->widget->hasFocus()) return true;
  // In a window that is not active the form's active control stands for
  // the focus it will get back.
  TCustomForm* form = GetParentForm(this);
  return form && form != this && !form->Active() && form->ActiveControl() == this;
}

bool TWinControl::CanFocus() const {
  if (!Visible() || !Enabled()) return false;
  // One hidden or disabled parent anywhere above is enough to refuse. The last test lets a form
  // pass even when its outermost parent is not a form.
  for (TWinControl* p = Parent(); p; p = p->Parent())
    if (!p->Visible() || !p->Enabled()) return false;
  return GetParentForm(this) != nullptr || dynamic_cast<const TCustomForm*>(this) != nullptr;
}

void TWinControl::SetFocus() {
  TCustomForm* form = GetParentForm(this);
  if (!CanFocus()) throw EInvalidOperation("Cannot focus a disabled or invisible window");
  HandleNeeded();
  host_->widget->setFocus(Qt::OtherFocusReason);
  // An inactive window gets no focus event; the form still learns which
  // control is its active one.
  if (form && form->ActiveControl() != this && form != this) form->SetFocusedControl(this);
  // While the program is in front, the focus given to a control of another
  // of its windows brings that window forward, as on Windows: the window
  // the focus leaves (a pop-up) hears its deactivation. Under a modal
  // window only the modal window itself may come forward.
  QWidget* top = host_->widget->window();
  QWidget* active = QApplication::activeWindow();
  QWidget* modal = QApplication::activeModalWidget();
  if (active && active != top && top->isVisible() && (!modal || modal == top)) top->activateWindow();
}

Integer TWinControl::TabOrder() const {
  if (!Parent()) return -1;
  auto& list = Parent()->tabList_;
  auto it = std::find(list.begin(), list.end(), this);
  return it == list.end() ? -1 : static_cast<Integer>(it - list.begin());
}

void TWinControl::SetTabOrder(Integer v) {
  if (!Parent()) return;
  auto& list = Parent()->tabList_;
  // Taken out first, then limited to the shorter list: among three siblings 2 and anything above
  // it mean last, and a negative value means first.
  list.erase(std::remove(list.begin(), list.end(), this), list.end());
  if (v < 0) v = 0;
  if (v > static_cast<Integer>(list.size())) v = static_cast<Integer>(list.size());
  list.insert(list.begin() + v, this);
}

void TWinControl::GetTabOrderList(std::vector<TWinControl*>& list) {
  for (TWinControl* c : tabList_) {
    // A control stands directly before its own children, so Tab goes through the inside of a panel
    // before it reaches the panel's next sibling.
    list.push_back(c);
    c->GetTabOrderList(list);
  }
}

TWinControl* TWinControl::FindNextControl(TWinControl* current, bool goForward, bool checkTabStop, bool checkParent) {
  std::vector<TWinControl*> list;
  GetTabOrderList(list);
  if (list.empty()) return nullptr;
  auto n = static_cast<Integer>(list.size());
  Integer start = -1;
  for (Integer i = 0; i < n; ++i)
    if (list[static_cast<size_t>(i)] == current) start = i;
  // An unknown or null current starts one step outside: forward from n - 1 the first step lands on
  // 0, backward from 0 it lands on n - 1.
  if (start < 0) start = goForward ? n - 1 : 0;
  Integer i = start;
  for (Integer step = 0; step < n; ++step) {
    // Wraps round at both ends; adding n keeps the remainder from turning negative. Coming back to
    // current means that no other control can take the focus.
    i = goForward ? (i + 1) % n : (i - 1 + n) % n;
    TWinControl* c = list[static_cast<size_t>(i)];
    if (c == current) break;
    if ((!checkTabStop || c->TabStop()) && (!checkParent || c->Parent() == this) && c->CanFocus()) return c;
  }
  return nullptr;
}

void TWinControl::SelectNext(TWinControl* current, bool goForward, bool checkTabStop) {
  // FindNextControl answers only controls that can take the focus, so SetFocus has no reason to
  // raise.
  if (TWinControl* next = FindNextControl(current, goForward, checkTabStop, false)) next->SetFocus();
}

void TWinControl::Realign() {
  if (alignDisabled_ > 0) {
    // One flag stands for any number of requests, so they cost a single layout when alignment is
    // enabled again.
    alignPending_ = true;
    return;
  }
  AlignChildren();
}

void TWinControl::EnableAlign() {
  // Calls nest, and the outermost one does the layout. One call too many is set back to 0 and does
  // not upset the next pair.
  if (--alignDisabled_ <= 0) {
    alignDisabled_ = 0;
    if (alignPending_) {
      alignPending_ = false;
      AlignChildren();
    }
  }
}

void TWinControl::AdjustClientRect(TRect& rect) const {}

void TWinControl::AlignChildren() {
  // A child moved or shown in the middle of a layout may ask for another; the flag ends that
  // circle.
  if (controlState_.Contains(csAligning)) return;
  TRect rect = ClientRect();
  AdjustClientRect(rect);
  controlState_.Include(csAligning);
  try {
    AlignControls(nullptr, rect);
  } catch (...) {
    // Without this a handler that throws would leave the flag up, and the control would not be
    // laid out again.
    controlState_.Exclude(csAligning);
    throw;
  }
  controlState_.Exclude(csAligning);
}

void TWinControl::AlignControls(TControl* control, TRect& rect) {
  // Edges first (top, bottom, left, right), each group in the order its
  // members stand now, then the client-aligned controls fill what is left.
  static constexpr TAlign kOrder[] = {alTop, alBottom, alLeft, alRight, alClient};
  // Each control cuts its strip off rect: in 200 by 100 a top bar 20 high, then a left panel 50
  // wide, leave the client-aligned control 150 by 80 at (50, 20).
  for (TAlign a : kOrder) {
    std::vector<TControl*> group;
    for (TControl* c : controls_)
      if (c->Align() == a && c->Visible()) group.push_back(c);
    auto key = [a](TControl* c) {
      switch (a) {
        case alTop: return c->Top();
        // Negated so that the outermost comes first: bars ending at 300 and 280 get the keys -300
        // and -280, and the one at 300 keeps the edge. Equal keys keep the order of the list.
        case alBottom: return -(c->Top() + c->Height());
        case alLeft: return c->Left();
        case alRight: return -(c->Left() + c->Width());
        default: return 0;
      }
    };
    std::stable_sort(group.begin(), group.end(), [&](TControl* x, TControl* y) { return key(x) < key(y); });
    for (TControl* c : group) {
      Integer w = std::max(0, rect.Width()), h = std::max(0, rect.Height());
      switch (a) {
        case alTop:
          c->SetBounds(rect.Left, rect.Top, w, c->Height());
          // The height is read again after SetBounds, which may have changed it to fit the
          // control's limits.
          rect.Top += c->Height();
          break;
        case alBottom:
          c->SetBounds(rect.Left, rect.Bottom - c->Height(), w, c->Height());
          rect.Bottom -= c->Height();
          break;
        case alLeft:
          c->SetBounds(rect.Left, rect.Top, c->Width(), h);
          rect.Left += c->Width();
          break;
        case alRight:
          c->SetBounds(rect.Right - c->Width(), rect.Top, c->Width(), h);
          rect.Right -= c->Width();
          break;
        case alClient:
          c->SetBounds(rect.Left, rect.Top, w, h);
          break;
        default: break;
      }
    }
  }
  // Sizes are not final while loading. Loaded measures the margins and lays out again.
  if (Loading()) return;
  TRect client = ClientRect();
  // Anchors are measured against the whole client area, as in UpdateAnchorRules, and not against
  // what the aligned controls left in rect.
  for (TControl* c : std::vector<TControl*>(controls_))
    if (c->Align() == alNone && !c->Loading() &&
        (c->Anchors().Contains(akRight) || c->Anchors().Contains(akBottom)))
      c->AnchorTo(client.Width(), client.Height());
}

void TWinControl::Loaded() {
  TControl::Loaded();
  Realign();
}

void TWinControl::PaintControls() {
  // A paint for a part of the client drew the background of that part
  // alone: a graphic child is painted only where it meets the part, and
  // held to it. Painted whole, a child beside a hot button drew its
  // caption's soft edges and its picture's shadow again over themselves,
  // darker at each pass of the pointer.
  const QRegion part = host_ ? host_->paintPart : QRegion();
  for (TControl* c : std::vector<TControl*>(controls_)) {
    auto* g = dynamic_cast<TGraphicControl*>(c);
    if (!g || !g->Visible() || g->Width() <= 0 || g->Height() <= 0) continue;
    if (!part.isEmpty() && !part.intersects(QRect(g->Left(), g->Top(), g->Width(), g->Height()))) continue;
    TCanvas* canvas = g->Canvas();
    // Lets go of the old binding, so the canvas binds again at the place and size the control has
    // now.
    canvas->Refresh();
    if (!part.isEmpty()) {
      canvas->ClipRect();  // binds the surface
      if (TCanvasSurface* surface = canvas->Surface()) surface->region = part.translated(host_->ClientOffset());
    }
    // The hold ends with the paint, however it ends: the next use binds
    // the canvas afresh.
    struct Release {
      TCanvas* Canvas;
      bool Held;
      ~Release() {
        if (Held) Canvas->Refresh();
      }
    } release{canvas, !part.isEmpty()};
    g->Perform(WM_PAINT);
  }
}

void TWinControl::WndProc(TMessage& m) {
  // WM_MOUSEWHEEL falls in this range, but its position is on the screen rather than in the client
  // area, so it stays with the windowed control.
  bool mouse = m.Msg >= WM_MOUSEFIRST && m.Msg <= WM_MOUSELAST && m.Msg != WM_MOUSEWHEEL;
  if (mouse && host_) {
    // Graphic children have no window: their parent hands them their
    // mouse messages in their own coordinates.
    TPoint p{GET_X_LPARAM(m.LParam), GET_Y_LPARAM(m.LParam)};
    // The holder of the capture gets the message wherever the pointer is, which is how a pressed
    // tool button hears a release outside itself.
    TControl* target = host_->captureGraphic;
    if (!target) target = ControlAtPos(p, false);
    if (m.Msg == WM_MOUSEMOVE && target != host_->hoverGraphic) {
      TControl* old = host_->hoverGraphic;
      // The new state is stored before the messages go out, so a message sent from a handler does
      // not report the same change twice. The old control hears of it first.
      host_->hoverGraphic = target;
      if (old) old->Perform(CM_MOUSELEAVE);
      if (target) target->Perform(CM_MOUSEENTER);
    }
    if (target) {
      // The child gets a copy in its own coordinates: (30, 12) over a child at (25, 10) becomes
      // (5, 2). Only the result comes back, and the parent's own mouse events do not fire.
      TMessage tm = m;
      tm.LParam = PointToLParam({p.X - target->Left(), p.Y - target->Top()});
      target->WindowProc(tm);
      m.Result = tm.Result;
      return;
    }
  }
  // The pointer left the whole window, so the graphic child it was over is told as well.
  if (m.Msg == CM_MOUSELEAVE && host_ && host_->hoverGraphic) {
    TControl* old = host_->hoverGraphic;
    host_->hoverGraphic = nullptr;
    old->Perform(CM_MOUSELEAVE);
  }
  TControl::WndProc(m);
}

void TWinControl::Dispatch(TMessage& m) {
  switch (m.Msg) {
    case WM_PAINT:
      if (host_ && host_->surface) {
        if (!windowCanvas_) CreateSurfaceCanvas();
        // A paint for a part of the client is held to that part; what the
        // control selects into its canvas meanwhile replaces the hold.
        TCanvasSurface* surface = nullptr;
        std::optional<QRegion> held;
        if (!host_->paintPart.isEmpty()) {
          windowCanvas_->ClipRect();  // binds the surface
          surface = windowCanvas_->Surface();
          if (surface) {
            held = surface->region;
            surface->region = host_->paintPart.translated(host_->ClientOffset());
          }
        }
        struct Release {
          TCanvasSurface* Surface;
          std::optional<QRegion>& Held;
          ~Release() {
            if (Surface) Surface->region = Held;
          }
        } release{surface, held};
        // The order makes the picture: background, then the control's own drawing, then the
        // graphic children on top.
        Perform(WM_ERASEBKGND, reinterpret_cast<WPARAM>(windowCanvas_.get()));
        PaintWindow();
        PaintControls();
      }
      return;
    case WM_ERASEBKGND: {
      // WParam: the canvas to erase on (the control's own without one).
      auto* canvas = reinterpret_cast<TCanvas*>(m.WParam);
      // A control with csOpaque is not filled here and has to cover its whole area itself.
      if (host_ && host_->surface && !controlStyle_.Contains(csOpaque)) {
        if (!canvas) {
          if (!windowCanvas_) CreateSurfaceCanvas();
          canvas = windowCanvas_.get();
        }
        canvas->Brush()->SetColor(Color());
        canvas->Brush()->SetStyle(bsSolid);
        canvas->FillRect(ClientRect());
      }
      m.Result = 1;
      return;
    }
    case WM_CHANGEUISTATE:
      // Goes up to the top window, which tells every window below.
      if (Parent())
        m.Result = Parent()->Perform(WM_CHANGEUISTATE, m.WParam, m.LParam);
      else
        Perform(WM_UPDATEUISTATE, m.WParam, m.LParam);
      return;
    case WM_UPDATEUISTATE:
      for (TWinControl* child : std::vector<TWinControl*>(tabList_)) child->Perform(WM_UPDATEUISTATE, m.WParam, m.LParam);
      return;
    case WM_QUERYUISTATE:
      // Focus rectangles and accelerators always show here.
      m.Result = 0;
      return;
    case WM_SIZE:
      Realign();
      Resize();
      return;
    case WM_NCCALCSIZE:
      // No border unless a control claims one.
      return;
    case WM_NCPAINT:
      if (host_ && host_->surface) PaintDefaultNonClient();
      return;
    case WM_THEMECHANGED:
      // The default border is drawn one way themed and another way not.
      if (host_ && host_->surface && ncInsets_ != TRect{}) {
        host_->frameDirty = true;
        Invalidate();
      }
      TControl::Dispatch(m);
      return;
    case WM_SETFOCUS:
      if (auto* form = GetParentForm(this); form && form != this) form->SetFocusedControl(this);
      return;
    case WM_KILLFOCUS:
      return;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
      // A result of 1 says that the key was used up, by the form's preview or by a handler that
      // set it to 0.
      if (DoKeyDown(m)) m.Result = 1;
      return;
    case WM_KEYUP:
    case WM_SYSKEYUP:
      if (DoKeyUp(m)) m.Result = 1;
      return;
    case WM_CHAR:
      if (DoKeyPress(m)) m.Result = 1;
      return;
    case WM_GETDLGCODE:
      m.Result = 0;
      return;
    case WM_SETREDRAW:
      if (HandleAllocated()) {
        host_->widget->setUpdatesEnabled(m.WParam != 0);
        // What changed while updates were off was not shown, so the whole window is painted again.
        if (m.WParam != 0) Invalidate();
      }
      return;
    case WM_COMMAND:
      if (m.LParam != 0 && HandleAllocated() && static_cast<HWND>(m.LParam) != Handle()) {
        if (TWinControl* child = FindControl(static_cast<HWND>(m.LParam))) {
          // The command goes back to the control that sent it, as CN_COMMAND. The count lets
          // NotifyParent see that this has happened, so the control is not told twice.
          ++child->commandsHandedBack_;
          m.Result = child->Perform(CN_COMMAND, m.WParam, m.LParam);
          return;
        }
      }
      TControl::Dispatch(m);
      return;
    case CM_DIALOGKEY:
    case CM_DIALOGCHAR:
      // Children with a use for the key (default and cancel buttons,
      // captions with an accelerator) take it.
      for (TControl* c : std::vector<TControl*>(controls_)) {
        // Hidden and disabled children are passed over; the first one to set a result ends the
        // search.
        if (!c->Visible() || !c->Enabled()) continue;
        c->WindowProc(m);
        if (m.Result != 0) return;
      }
      return;
    case WM_CONTEXTMENU: {
      // A graphic child under the mouse offers its own menu first; what it
      // does not handle comes back here through its parent link.
      TPoint pos{GET_X_LPARAM(m.LParam), GET_Y_LPARAM(m.LParam)};
      // A menu asked for from the keyboard comes with the position -1, -1, which lies under no
      // particular child.
      bool fromKeyboard = pos.X == -1 && pos.Y == -1;
      if (!routingContextMenu_ && !fromKeyboard) {
        if (TControl* child = ControlAtPos(ScreenToClient(pos), false)) {
          // A child that declines performs the message on its parent, which is this control. The
          // flag keeps it from being handed down to the same child again, and is cleared even when
          // a handler throws.
          routingContextMenu_ = true;
          LRESULT r = 0;
          try {
            r = child->Perform(WM_CONTEXTMENU, m.WParam, m.LParam);
          } catch (...) {
            routingContextMenu_ = false;
            throw;
          }
          routingContextMenu_ = false;
          m.Result = r;
          return;
        }
      }
      TControl::Dispatch(m);
      return;
    }
    case CM_FOCUSCHANGED:
      // Every control on the form hears where the focus went.
      for (TControl* c : std::vector<TControl*>(controls_)) c->WindowProc(m);
      return;
    case CM_ENTER: DoEnter(); return;
    case CM_EXIT: DoExit(); return;
    case CM_FONTCHANGED:
      if (HandleAllocated() && !host_->surface) {
        host_->widget->setFont(ToQFont(*Font()));
        ApplyNativeColors();
      }
      Invalidate();
      // Children with ParentFont copy the new font, and the windowed ones among them send the same
      // message on, so the change runs down the tree.
      NotifyControls(CM_PARENTFONTCHANGED);
      return;
    case CM_COLORCHANGED:
      if (HandleAllocated() && !host_->surface) ApplyNativeColors();
      Invalidate();
      NotifyControls(CM_PARENTCOLORCHANGED);
      return;
    case CM_CURSORCHANGED:
      if (HandleAllocated()) host_->ShowCursor(Cursor());
      return;
    case CM_SHOWHINTCHANGED:
      NotifyControls(CM_PARENTSHOWHINTCHANGED);
      return;
    case CM_PARENTSHOWHINTCHANGED:
      if (ParentShowHint() && Parent()) {
        // Setting it again copies the parent's new value and passes the news on to this control's
        // own children.
        SetParentShowHint(true);
      }
      return;
    default:
      TControl::Dispatch(m);
  }
}

void TWinControl::DoEnter() {
  if (OnEnter) OnEnter(this);
}
void TWinControl::DoExit() {
  if (OnExit) OnExit(this);
}
void TWinControl::KeyDown(Word& key, TShiftState shift) {
  if (OnKeyDown) OnKeyDown(this, key, shift);
}
void TWinControl::KeyUp(Word& key, TShiftState shift) {
  if (OnKeyUp) OnKeyUp(this, key, shift);
}
void TWinControl::KeyPress(WideChar& key) {
  if (OnKeyPress) OnKeyPress(this, key);
}

bool TWinControl::DoKeyDown(TMessage& m) {
  TShiftState shift = KeyboardStateToShiftState();
  TCustomForm* form = GetParentForm(this);
  // With KeyPreview the form sees the key first, and if it uses the key up this control does not
  // get it.
  if (form && form != this && form->KeyPreview() && form->DoKeyDown(m)) return true;
  Word key = static_cast<Word>(m.WParam);
  KeyDown(key, shift);
  // A handler uses a key up by setting it to 0: 13 turned into 0 answers true. A message that came
  // in with 0 does not count as used. A replaced key is written back to the message for whoever
  // goes on with it.
  bool zeroed = m.WParam != 0 && key == 0;
  m.WParam = key;
  return zeroed;
}

bool TWinControl::DoKeyUp(TMessage& m) {
  TShiftState shift = KeyboardStateToShiftState();
  TCustomForm* form = GetParentForm(this);
  if (form && form != this && form->KeyPreview() && form->DoKeyUp(m)) return true;
  Word key = static_cast<Word>(m.WParam);
  KeyUp(key, shift);
  bool zeroed = m.WParam != 0 && key == 0;
  m.WParam = key;
  return zeroed;
}

bool TWinControl::DoKeyPress(TMessage& m) {
  TCustomForm* form = GetParentForm(this);
  if (form && form != this && form->KeyPreview() && form->DoKeyPress(m)) return true;
  WideChar key = static_cast<WideChar>(m.WParam);
  KeyPress(key);
  bool zeroed = m.WParam != 0 && key == 0;
  m.WParam = key;
  return zeroed;
}

void TWinControl::NotifyParent(Word code, bool posted) {
  // The notification code travels in the high word, where WM_COMMAND carries it; the low word
  // stays 0.
  const WPARAM wParam = MakeWParam(0, code);
  const HWND own = HandleAllocated() ? Handle() : 0;
  TWinControl* parent = Parent();
  const bool toParent = own != 0 && parent != nullptr && parent->HandleAllocated();
  if (posted) {
    if (toParent)
      PostMessage(parent->Handle(), WM_COMMAND, wParam, static_cast<LPARAM>(own));
    else if (own != 0)
      PostMessage(own, CN_COMMAND, wParam, static_cast<LPARAM>(own));
    return;
  }
  if (toParent) {
    // If the count moved, the parent handed the command back and the control has had its
    // CN_COMMAND. If not, because there is no parent window or the parent kept the command to
    // itself, the control performs it below.
    const Cardinal before = commandsHandedBack_;
    parent->Perform(WM_COMMAND, wParam, static_cast<LPARAM>(own));
    if (commandsHandedBack_ != before) return;
  }
  Perform(CN_COMMAND, wParam, static_cast<LPARAM>(own));
}

void TWinControl::CreateSurfaceCanvas() { windowCanvas_ = std::make_unique<TControlCanvas>(this); }

TWinControl* FindControl(HWND handle);

// ----------------------------------------------------- canvases, painting

void TControlCanvas::CreateHandle() {
  // A windowed control draws into its own host's buffer, a graphic one into its parent's at its
  // own place. Where that window is a native widget there is no buffer, and the canvas is left
  // without a surface.
  if (auto* w = dynamic_cast<TWinControl*>(control_)) {
    w->HandleNeeded();
    if (!w->host_->surface) return;
    auto s = std::make_unique<TCanvasSurface>();
    s->image = &w->host_->buffer;
    s->keepsPainter = true;
    if (w->ncInsets_ != TRect{}) {
      TRect client = w->ClientRect();
      // Shifts 0, 0 to the inside of the border and clips there, so ordinary drawing cannot run
      // over the frame.
      s->origin = QPoint(w->ncInsets_.Left, w->ncInsets_.Top);
      s->clip = QRect(s->origin, QSize(client.Width(), client.Height()));
    }
    TWinControlHost* host = w->host_.get();
    // Drawing outside a paint has to ask Qt to show the buffer; during one the paint does that
    // itself. The plain host pointer is why the canvas must be refreshed or freed before the host
    // goes.
    s->drawn = [host] {
      if (!host->painting && host->widget) host->widget->update();
    };
    SetSurface(std::move(s));
    return;
  }
  TWinControl* parent = control_->Parent();
  if (!parent) return;
  parent->HandleNeeded();
  if (!parent->host_->surface) return;
  auto s = std::make_unique<TCanvasSurface>();
  TWinControlHost* host = parent->host_.get();
  TPoint off = parent->WidgetClientOffset();
  s->image = &host->buffer;
  s->keepsPainter = true;
  // With the parent's client area starting at (2, 2), a control of 50 by 20 at (10, 5) gets the
  // origin (12, 7) and cannot draw outside its 50 by 20.
  s->origin = QPoint(control_->Left() + off.X, control_->Top() + off.Y);
  s->clip = QRect(s->origin, QSize(control_->Width(), control_->Height()));
  if (parent->ncInsets_ != TRect{}) {
    // Never into the parent's border.
    TRect client = parent->ClientRect();
    s->clip &= QRect(QPoint(off.X, off.Y), QSize(client.Width(), client.Height()));
  }
  s->drawn = [host] {
    if (!host->painting && host->widget) host->widget->update();
  };
  SetSurface(std::move(s));
}

TGraphicControl::TGraphicControl(TComponent* owner)
    : TControl(owner), canvas_(std::make_unique<TControlCanvas>(this)) {}

TGraphicControl::~TGraphicControl() = default;

void TGraphicControl::SetBounds(Integer left, Integer top, Integer width, Integer height) {
  TControl::SetBounds(left, top, width, height);
  // Origin and clip were taken from the old bounds; the next use works them out again.
  canvas_->Refresh();
}

void TGraphicControl::Dispatch(TMessage& m) {
  if (m.Msg == WM_PAINT) {
    // Set before each paint, so a font left selected by the last one does not carry over.
    canvas_->SetFont(Font());
    Paint();
    return;
  }
  TControl::Dispatch(m);
}

TCustomControl::TCustomControl(TComponent* owner) : TWinControl(owner) {}

TCanvas* TCustomControl::Canvas() {
  if (!windowCanvas_) CreateSurfaceCanvas();
  return windowCanvas_.get();
}

void TCustomControl::PaintWindow() {
  // Paint starts from the control's own font and colour, whatever was set on the canvas since the
  // last time.
  Canvas()->SetFont(Font());
  Canvas()->Brush()->SetColor(Color());
  Paint();
}

}  // namespace vcl
