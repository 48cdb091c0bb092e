/*
 * Implements a timer, a bevelled panel, a splitter bar, a radio group and a bevel line, plus the
 * frame drawing that panel and bevel share. The timer only records its due time and registers with
 * Application, and it fires when FireIfDue is called with a clock reading that has reached that
 * time. The visual classes keep their settings in fields, and their setters ask for a new layout
 * or repaint, where Paint works everything out again from those fields. The splitter carries drag
 * state from MouseDown through MouseMove to MouseUp. The radio group mirrors its item list in
 * child buttons and uses a flag to tell its own changes from the user's clicks.
 */
#include "vcl/ExtCtrls.h"

#include <algorithm>

#include "rtl/Clock.h"
#include "vcl/Forms.h"

namespace vcl {

// ----------------------------------------------------------------- TTimer

TTimer::TTimer(TComponent* owner) : TComponent(owner) {
  // Must come first: the timer starts out enabled with an interval of 1000, so Restart registers
  // it with Application at once.
  InitApplication();
  Restart();
}

TTimer::~TTimer() {
  // Application is tested because a timer can be destroyed when it is null; registered_ limits the
  // removal to timers that were added.
  if (registered_ && Application) Application->RemoveTimer(this);
}

// Brings the registration in line with enabled_ and interval_, and starts a full new period
// counted from now. registered_ remembers whether AddTimer was called, so stopping a timer that
// never ran does not call RemoveTimer.
void TTimer::Restart() {
  bool run = enabled_ && interval_ > 0;
  if (run) {
    nextDue_ = rtl::GetTickCount64() + interval_;
    // Also when registered: the application's wake-up follows the new due time.
    Application->AddTimer(this);
    registered_ = true;
  } else if (registered_) {
    Application->RemoveTimer(this);
    registered_ = false;
  }
}

void TTimer::SetEnabled(bool v) {
  // Setting the same value again does not restart the running period; SetInterval behaves the same
  // way.
  if (v == enabled_) return;
  enabled_ = v;
  Restart();
}

void TTimer::SetInterval(Cardinal ms) {
  if (ms == interval_) return;
  interval_ = ms;
  Restart();
}

// FireIfDue refuses to fire while loading, so the period is started afresh here and the first
// event comes a whole interval after loading ends.
void TTimer::Loaded() {
  TComponent::Loaded();
  Restart();
}

bool TTimer::FireIfDue(uint64_t now) {
  if (!enabled_ || interval_ == 0 || Loading() || now < nextDue_) return false;
  // Like the desktop's timer message, several missed periods fire once.
  nextDue_ = now + interval_;
  // The due time is moved on before the handler runs, so a handler that changes Interval or
  // Enabled keeps what Restart sets. With interval 100 and due time 1000, a call at 1350 fires
  // once and the next is due at 1450.
  if (OnTimer) OnTimer(this);
  return true;
}

// ---------------------------------------------------------------- Frame3D

void Frame3D(TCanvas* canvas, TRect& r, TColor topColor, TColor bottomColor, Integer width) {
  // The caller's brush is copied here and put back at the end, since the loop changes its style
  // and colour.
  TBrush keep;
  keep.Assign(canvas->Brush());
  canvas->Brush()->SetStyle(bsSolid);
  // Each pass draws a ring one pixel thick and moves r inside it, so a 10 by 10 rectangle with
  // width 2 comes back as 6 by 6. The loop ends early once no area is left.
  for (Integer i = 0; i < width && r.Width() > 0 && r.Height() > 0; ++i) {
    canvas->Brush()->SetColor(topColor);
    // The top and left strips stop one pixel short, which leaves the top-right and bottom-left
    // corners to bottomColor.
    canvas->FillRect(Rect(r.Left, r.Top, r.Right - 1, r.Top + 1));
    canvas->FillRect(Rect(r.Left, r.Top, r.Left + 1, r.Bottom - 1));
    canvas->Brush()->SetColor(bottomColor);
    canvas->FillRect(Rect(r.Left, r.Bottom - 1, r.Right, r.Bottom));
    canvas->FillRect(Rect(r.Right - 1, r.Top, r.Right, r.Bottom));
    InflateRect(r, -1, -1);
  }
  canvas->SetBrush(&keep);
}

// ----------------------------------------------------------------- panels

TCustomPanel::TCustomPanel(TComponent* owner) : TCustomControl(owner) {
  SetColor(clBtnFace);
  TControl::SetBounds(0, 0, 185, 41);
}

void TCustomPanel::SetBevelInner(TBevelCut v) {
  bevelInner_ = v;
  // Bevels and border feed AdjustClientRect, so changing them moves the aligned children as well
  // as the picture. The caption setters further down only repaint.
  Realign();
  Invalidate();
}
void TCustomPanel::SetBevelOuter(TBevelCut v) {
  bevelOuter_ = v;
  Realign();
  Invalidate();
}
void TCustomPanel::SetBevelWidth(Integer v) {
  bevelWidth_ = std::max(1, v);
  Realign();
  Invalidate();
}
void TCustomPanel::SetBorderWidth(Integer v) {
  borderWidth_ = std::max(0, v);
  Realign();
  Invalidate();
}
void TCustomPanel::SetAlignment(TAlignment v) {
  alignment_ = v;
  Invalidate();
}
void TCustomPanel::SetVerticalAlignment(TVerticalAlignment v) {
  verticalAlignment_ = v;
  Invalidate();
}
void TCustomPanel::SetShowCaption(bool v) {
  showCaption_ = v;
  Invalidate();
}

// The inset must equal what Paint uses up with its frames, or children would cover the bevels or
// leave a gap. With border 2, bevel width 1 and both bevels on, it is 2 + 1 + 1 = 4. A bvSpace
// bevel counts too, as it takes up room without showing.
void TCustomPanel::AdjustClientRect(TRect& rect) const {
  Integer inset = borderWidth_;
  if (bevelOuter_ != bvNone) inset += bevelWidth_;
  if (bevelInner_ != bvNone) inset += bevelWidth_;
  InflateRect(rect, -inset, -inset);
}

void TCustomPanel::Paint() {
  TCanvas* c = Canvas();
  TRect r = ClientRect();
  TColor light = ColorToRGB(clBtnHighlight), dark = ColorToRGB(clBtnShadow);
  // Each call shrinks r, so the order of the calls below nests the frames: outer bevel, border,
  // inner bevel. What remains in r is the area for the fill and the caption.
  auto bevel = [&](TBevelCut cut) {
    if (cut == bvNone) return;
    if (cut == bvSpace)
      Frame3D(c, r, Color(), Color(), bevelWidth_);
    else
      Frame3D(c, r, cut == bvRaised ? light : dark, cut == bvRaised ? dark : light, bevelWidth_);
  };
  bevel(bevelOuter_);
  Frame3D(c, r, Color(), Color(), borderWidth_);
  bevel(bevelInner_);
  c->Brush()->SetColor(Color());
  c->Brush()->SetStyle(bsSolid);
  c->FillRect(r);
  if (showCaption_ && !Caption().empty()) {
    c->Brush()->SetStyle(bsClear);
    c->SetFont(Font());
    // Left and top have no flag of their own (DT_LEFT and DT_TOP are 0), so they result from
    // leaving the others out. DT_VCENTER is removed before DT_BOTTOM is set because the two
    // exclude each other.
    Cardinal flags = DT_SINGLELINE | DT_VCENTER;
    if (alignment_ == taCenter) flags |= DT_CENTER;
    if (alignment_ == taRightJustify) flags |= DT_RIGHT;
    if (verticalAlignment_ == taAlignTop) flags &= ~DT_VCENTER;
    if (verticalAlignment_ == taAlignBottom) flags = (flags & ~DT_VCENTER) | DT_BOTTOM;
    c->DrawText(Caption(), r, flags);
  }
}

// -------------------------------------------------------------- splitter

TSplitter::TSplitter(TComponent* owner) : TGraphicControl(owner) {
  SetAlign(alLeft);
  TControl::SetBounds(0, 0, 3, 100);
  SetCursor(crHSplit);
  SetParentColor(true);
}

// The cursor depends on Align, which can change after construction, so it is worked out again on
// paint, mouse enter and mouse down.
void TSplitter::UpdateCursor() { SetCursor(Align() == alTop || Align() == alBottom ? crVSplit : crHSplit); }

// Finds the neighbour by exactly touching edges in the parent's coordinates: a left-aligned
// splitter at Left 185 picks a visible left-aligned control with Left 0 and Width 185. Hidden
// controls are skipped, and an Align other than the four sides gives null.
TControl* TSplitter::FindControl() const {
  TWinControl* p = Parent();
  if (!p) return nullptr;
  for (Integer i = 0; i < p->ControlCount(); ++i) {
    TControl* c = p->Controls(i);
    if (c == this || !c->Visible() || c->Align() != Align()) continue;
    switch (Align()) {
      case alLeft:
        if (c->Left() + c->Width() == Left()) return c;
        break;
      case alRight:
        if (c->Left() == Left() + Width()) return c;
        break;
      case alTop:
        if (c->Top() + c->Height() == Top()) return c;
        break;
      case alBottom:
        if (c->Top() == Top() + Height()) return c;
        break;
      default: break;
    }
  }
  return nullptr;
}

void TSplitter::Paint() {
  UpdateCursor();
  Canvas()->Brush()->SetColor(Color());
  Canvas()->Brush()->SetStyle(bsSolid);
  Canvas()->FillRect(ClientRect());
}

void TSplitter::Dispatch(TMessage& m) {
  if (m.Msg == CM_MOUSEENTER) UpdateCursor();
  TGraphicControl::Dispatch(m);
}

void TSplitter::MouseDown(TMouseButton button, TShiftState shift, Integer x, Integer y) {
  TGraphicControl::MouseDown(button, shift, x, y);
  if (button != mbLeft) return;
  UpdateCursor();
  control_ = FindControl();
  if (!control_) return;
  dragging_ = true;
  // Kept in the parent's coordinates, because the splitter itself moves as its neighbour is
  // resized and x and y are relative to it. Grabbed at x 1 with Left 100, it stores 101.
  downPos_ = {Left() + x, Top() + y};
  bool horizontal = Align() == alLeft || Align() == alRight;
  startSize_ = horizontal ? control_->Width() : control_->Height();
}

void TSplitter::MouseMove(TShiftState shift, Integer x, Integer y) {
  TGraphicControl::MouseMove(shift, x, y);
  if (!dragging_ || !control_ || !Parent()) return;
  TPoint p{Left() + x, Top() + y};
  Integer dx = p.X - downPos_.X, dy = p.Y - downPos_.Y;
  // The size is always start size plus total travel, so limits hit on the way do not add up to an
  // offset from the pointer. Right and bottom subtract, since those controls grow as the bar moves
  // towards smaller coordinates.
  Integer size = startSize_;
  switch (Align()) {
    case alLeft: size += dx; break;
    case alRight: size -= dx; break;
    case alTop: size += dy; break;
    case alBottom: size -= dy; break;
    default: return;
  }
  bool horizontal = Align() == alLeft || Align() == alRight;
  // The client-aligned neighbour keeps at least MinSize too.
  Integer room = 0;
  for (Integer i = 0; i < Parent()->ControlCount(); ++i) {
    TControl* c = Parent()->Controls(i);
    if (c->Align() == alClient && c->Visible()) room = horizontal ? c->Width() : c->Height();
  }
  Integer current = horizontal ? control_->Width() : control_->Height();
  // What the client control can give up is its size less minSize_: with current 100, room 200 and
  // minimum 30, the limit is 270.
  Integer maxSize = current + room - minSize_;
  size = std::min(size, std::max(minSize_, maxSize));
  size = std::max(size, minSize_);
  bool accept = true;
  // The handler gets the size after the limits and may change it; its value is applied without
  // another check.
  if (OnCanResize) OnCanResize(this, size, accept);
  if (!accept || size == current) return;
  // Tested after OnCanResize, so with rsNone the handler still sees the sizes but nothing is
  // resized. The other styles all resize during the drag.
  if (resizeStyle_ == rsNone) return;
  if (horizontal)
    control_->SetWidth(size);
  else
    control_->SetHeight(size);
}

void TSplitter::MouseUp(TMouseButton button, TShiftState shift, Integer x, Integer y) {
  TGraphicControl::MouseUp(button, shift, x, y);
  if (!dragging_) return;
  dragging_ = false;
  control_ = nullptr;
  // Fires at the end of each drag, even when the size did not change; the drag state is cleared
  // first, so the handler sees a finished drag.
  if (OnMoved) OnMoved(this);
}

// ----------------------------------------------------------- radio group

namespace {

// Tab comes into a group of radio buttons on its chosen one (the first
// while none is chosen) and leaves it at the next control; the arrow keys
// move among the buttons. The group itself takes no focus: a group box
// shows none, and the user saw nothing where the keys had gone.
void TabStopOnChosen(const std::vector<TWinControl*>& buttons, Integer chosen) {
  const Integer stop = chosen >= 0 && chosen < static_cast<Integer>(buttons.size()) ? chosen : 0;
  for (size_t i = 0; i < buttons.size(); ++i) buttons[i]->SetTabStop(static_cast<Integer>(i) == stop);
}

}  // namespace

TCustomRadioGroup::TCustomRadioGroup(TComponent* owner) : TCustomGroupBox(owner) {
  items_.OnChange = [this](rtl::TStrings*) { UpdateButtons(); };
}

// Members are destroyed in reverse order, so buttons_ goes before items_; unhooking keeps a late
// list change from reaching UpdateButtons.
TCustomRadioGroup::~TCustomRadioGroup() { items_.OnChange = nullptr; }

TWinControl* TCustomRadioGroup::Buttons(Integer index) const { return buttons_.at(static_cast<size_t>(index)); }

void TCustomRadioGroup::SetItemIndex(Integer v) {
  // An index outside the list means no choice, so Items has to hold the item before it can be
  // chosen.
  if (v < -1 || v >= items_.Count()) v = -1;
  if (v == itemIndex_) return;
  itemIndex_ = v;
  // SetChecked may raise a button's OnClick; the flag makes ButtonClicked ignore it, so a choice
  // made in code calls neither Changed nor Click.
  updating_ = true;
  for (size_t i = 0; i < buttons_.size(); ++i)
    static_cast<TRadioButton*>(buttons_[i])->SetChecked(static_cast<Integer>(i) == v);
  updating_ = false;
  TabStopOnChosen(buttons_, itemIndex_);
}

void TCustomRadioGroup::SetColumns(Integer v) {
  // At least 1, because ArrangeButtons divides by it.
  columns_ = std::clamp(v, 1, 16);
  ArrangeButtons();
}

// Adds and removes buttons only at the end, so button i always stands for item i and the index
// captured in its OnClick stays right. The choice is kept by number, not by text: with item 1
// chosen in A, B, C, deleting A leaves item 1 chosen, now C.
void TCustomRadioGroup::UpdateButtons() {
  updating_ = true;
  while (static_cast<Integer>(buttons_.size()) > items_.Count()) {
    TWinControl* b = buttons_.back();
    buttons_.pop_back();
    Free(b);
  }
  while (static_cast<Integer>(buttons_.size()) < items_.Count()) {
    auto* b = new TRadioButton(this);
    Integer index = static_cast<Integer>(buttons_.size());
    b->OnClick = [this, index](TObject*) { ButtonClicked(index); };
    b->SetParent(this);
    buttons_.push_back(b);
  }
  if (itemIndex_ >= items_.Count()) itemIndex_ = -1;
  for (size_t i = 0; i < buttons_.size(); ++i) {
    auto* b = static_cast<TRadioButton*>(buttons_[i]);
    b->SetCaption(items_[static_cast<Integer>(i)]);
    b->SetChecked(static_cast<Integer>(i) == itemIndex_);
  }
  updating_ = false;
  TabStopOnChosen(buttons_, itemIndex_);
  ArrangeButtons();
}

void TCustomRadioGroup::ArrangeButtons() {
  if (buttons_.empty()) return;
  TCanvas measure;
  measure.SetFont(Font());
  Integer th = measure.TextHeight("0");
  Integer count = static_cast<Integer>(buttons_.size());
  // Rounded up, and filled column by column: 5 buttons in 2 columns give (5 + 2 - 1) / 2 = 3 per
  // column, so button 4 lands in column 1, row 1.
  Integer perCol = (count + columns_ - 1) / columns_;
  Integer buttonWidth = (Width() - 10) / columns_;
  Integer space = Height() - th - 5;
  Integer buttonHeight = space / perCol;
  // Starts below the caption's text height and splits the pixels left over by the division between
  // top and bottom.
  Integer topMargin = th + 1 + (space % perCol) / 2;
  for (Integer i = 0; i < count; ++i)
    buttons_[static_cast<size_t>(i)]->SetBounds((i / perCol) * buttonWidth + 8, (i % perCol) * buttonHeight + topMargin,
                                                buttonWidth, buttonHeight);
}

void TCustomRadioGroup::Resize() {
  ArrangeButtons();
  TCustomGroupBox::Resize();
}

// Stores the index, unchecks the others and moves the tab stop before Changed and Click run, so
// both see the final state. A click on the button already chosen reports nothing.
void TCustomRadioGroup::ButtonClicked(Integer index) {
  if (updating_) return;
  if (index == itemIndex_) return;
  itemIndex_ = index;
  for (size_t i = 0; i < buttons_.size(); ++i)
    if (static_cast<Integer>(i) != index) {
      updating_ = true;
      static_cast<TRadioButton*>(buttons_[i])->SetChecked(false);
      updating_ = false;
    }
  TabStopOnChosen(buttons_, itemIndex_);
  Changed();
  Click();
}

// ------------------------------------------------------------------ bevel

TBevel::TBevel(TComponent* owner) : TGraphicControl(owner) { TControl::SetBounds(0, 0, 50, 50); }

void TBevel::SetShape(TBevelShape s) {
  shape_ = s;
  Invalidate();
}
void TBevel::SetStyle(TBevelStyle s) {
  style_ = s;
  Invalidate();
}

void TBevel::Paint() {
  TCanvas* c = Canvas();
  TColor light = ColorToRGB(clBtnHighlight), dark = ColorToRGB(clBtnShadow);
  // first is the upper or left colour and second the lower or right one; lowered puts the dark one
  // first, raised the light one.
  TColor first = style_ == TBevelStyle::bsLowered ? dark : light;
  TColor second = style_ == TBevelStyle::bsLowered ? light : dark;
  TRect r = ClientRect();
  auto line = [&](TColor color, TRect band) {
    c->Brush()->SetColor(color);
    c->FillRect(band);
  };
  switch (shape_) {
    case TBevelShape::bsBox: Frame3D(c, r, first, second, 1); break;
    // Two plain outlines shifted by one pixel make a groove or ridge. In a 50 by 50 bevel the
    // first spans pixels 0 to 48 and the second 1 to 49, drawn last and so on top where they
    // cross.
    case TBevelShape::bsFrame: {
      TRect outer = Rect(r.Left, r.Top, r.Right - 1, r.Bottom - 1);
      Frame3D(c, outer, first, first, 1);
      TRect inner = Rect(r.Left + 1, r.Top + 1, r.Right, r.Bottom);
      Frame3D(c, inner, second, second, 1);
      break;
    }
    case TBevelShape::bsTopLine:
      line(first, Rect(r.Left, 0, r.Right, 1));
      line(second, Rect(r.Left, 1, r.Right, 2));
      break;
    case TBevelShape::bsBottomLine:
      line(first, Rect(r.Left, r.Bottom - 2, r.Right, r.Bottom - 1));
      line(second, Rect(r.Left, r.Bottom - 1, r.Right, r.Bottom));
      break;
    case TBevelShape::bsLeftLine:
      line(first, Rect(0, r.Top, 1, r.Bottom));
      line(second, Rect(1, r.Top, 2, r.Bottom));
      break;
    case TBevelShape::bsRightLine:
      line(first, Rect(r.Right - 2, r.Top, r.Right - 1, r.Bottom));
      line(second, Rect(r.Right - 1, r.Top, r.Right, r.Bottom));
      break;
    case TBevelShape::bsSpacer: break;
  }
}

}  // namespace vcl
