// The toolbar's option window and its overflow panel (see
// RorIvezEviOptionWindow.h).
#include "ribbon/RorIvezEviOptionWindow.h"

#include <algorithm>

#include "controls/LumGlowButton.h"
#include "controls/LumMenus.h"
#include "ribbon/RorIvezEviButtons.h"
#include "ribbon/RorIvezEviDraw.h"
#include "vcl/EndMenu.h"
#include "vcl/Menus.h"
#include "vcl/Messages.h"
#include "vcl/WinApi.h"

namespace ribbon {

namespace {

// Runs the popup window that holds a toolbar's overflow controls, and the entries below them that
// open further popups. TOptionSelectorWindow sizes itself to its panel and hides by timer after
// losing activation; TControlSelectorPanel lays out the controls and opens the add/remove popup,
// the option menu or a second window holding a TCustomizeOption. Opening one of these takes
// activation away, so the panel switches the window's hide-on-deactivate off around it and back on
// later. Call FitToPanel before ShowAt, since showing keeps the current size.
vcl::TTimer* OptionWindowTimer(vcl::TComponent* Owner) {
  auto* t = new vcl::TTimer(Owner);
  // The timer is created stopped; its users enable it to put work off until the current message
  // has been handled.
  t->SetInterval(1);
  t->SetEnabled(false);
  return t;
}

// An entry's background: a 40-step vertical gradient with a black frame
// when both colours are set, a black-framed fill with only the first.
void OptionEntryBackground(vcl::TCanvas* C, const vcl::TRect& R, vcl::TColor From, vcl::TColor To) {
  // Without a first colour nothing is drawn, not even the frame.
  if (From == vcl::clNone) return;
  if (To != vcl::clNone) {
    DrawStepGradient(C, From, To, 40, R, false);
    // The clear brush keeps the Rectangle call below from filling over the gradient, so that it
    // adds only the frame.
    C->Brush()->SetStyle(vcl::bsClear);
  } else {
    C->Brush()->SetStyle(vcl::bsSolid);
    C->Brush()->SetColor(From);
  }
  C->Pen()->SetColor(vcl::clBlack);
  C->Pen()->SetStyle(vcl::psSolid);
  C->Rectangle(R);
}

void OptionEntryFont(vcl::TCanvas* C) {
  C->Font()->SetName("Tahoma");
  C->Font()->SetSize(8);
}

vcl::TRect ScreenRectOf(const vcl::TControl* Control, const vcl::TRect& R) {
  // Only the corner is converted; the size is carried over unchanged.
  const vcl::TPoint tl = Control->ClientToScreen({R.Left, R.Top});
  return vcl::Bounds(tl.X, tl.Y, R.Width(), R.Height());
}

}  // namespace

// The right edge of the monitor nearest to P.
int MonitorRightAt(vcl::TPoint P) {
  const std::vector<vcl::TScreenArea> areas = vcl::ScreenAreas();
  int best = -1;
  long bestDistance = 0;
  for (size_t i = 0; i < areas.size(); ++i) {
    const vcl::TRect& b = areas[i].Bounds;
    // Right and Bottom lie outside the monitor, hence the + 1: on a monitor spanning 0 to 1920, x
    // = 1919 has distance 0 and x = 1920 has distance 1.
    const long dx = P.X < b.Left ? b.Left - P.X : (P.X >= b.Right ? P.X - b.Right + 1 : 0);
    const long dy = P.Y < b.Top ? b.Top - P.Y : (P.Y >= b.Bottom ? P.Y - b.Bottom + 1 : 0);
    const long d = dx * dx + dy * dy;
    // Squared distances are enough for comparing, and on a tie the earlier monitor stays.
    if (best < 0 || d < bestDistance) best = static_cast<int>(i), bestDistance = d;
  }
  // With no monitor reported, the primary work area's right edge serves instead.
  return best < 0 ? vcl::PrimaryWorkArea().Right : areas[static_cast<size_t>(best)].Bounds.Right;
}

// --- TOptionSelectorWindow ---

TOptionSelectorWindow::TOptionSelectorWindow(vcl::TWinControl* AOwner) : vcl::TPopupForm(AOwner), owner_(AOwner) {
  SetPopupParent(AOwner);
  SetSizingCorner(true);
  SetBounds(0, 0, 10, 10);
  hideTimer_ = OptionWindowTimer(this);
  // Works as a one-shot: the tick hides the window and stops the timer until the next deactivation
  // enables it again.
  hideTimer_->OnTimer = [this](vcl::TObject*) {
    HideWindow();
    hideTimer_->SetEnabled(false);
  };
  // The owner may be freed before the window; the notice lets Notification clear owner_.
  if (AOwner) AOwner->FreeNotification(this);
}

TOptionSelectorWindow::~TOptionSelectorWindow() = default;

void TOptionSelectorWindow::FitToPanel() {
  if (!panel_) return;
  // The height is asked from the panel while the width is taken as it stands, so the panel must
  // already have been arranged to its final width.
  const int h = panel_->GetPanelHeight();
  SetClientHeight(h);
  SetClientWidth(panel_->Width());
  panel_->SetBounds(0, 0, panel_->Width(), h);
}

void TOptionSelectorWindow::ShowAt(vcl::TPoint P) {
  SetBounds(P.X, P.Y, Width(), Height());
  ShowPopup();
}

void TOptionSelectorWindow::HideWindow() {
  // A second call while hidden does nothing, so the timer, the handlers and the panel may all ask
  // for hiding.
  if (!Visible()) return;
  HidePopup();
  SetVisible(false);
}

vcl::TWinControl* TOptionSelectorWindow::OwnerTopWindow() const {
  vcl::TWinControl* w = owner_;
  while (w && w->Parent()) w = w->Parent();
  return w;
}

void TOptionSelectorWindow::DoHide() {
  vcl::TPopupForm::DoHide();
  // The panel is told on each hide; the overflow panel uses this to free the separators made for
  // the showing.
  if (panel_) panel_->PanelHidden();
}

void TOptionSelectorWindow::Notification(vcl::TComponent* AComponent, vcl::TOperation Operation) {
  vcl::TPopupForm::Notification(AComponent, Operation);
  if (Operation != vcl::opRemove) return;
  // These are plain pointers to components that can be freed elsewhere, so each is cleared once
  // its removal is announced.
  if (AComponent == owner_) owner_ = nullptr;
  if (AComponent == toolBar_) toolBar_ = nullptr;
  if (AComponent == panel_) panel_ = nullptr;
}

void TOptionSelectorWindow::Dispatch(vcl::TMessage& Message) {
  if (Message.Msg == vcl::WM_ACTIVATE) {
    vcl::TPopupForm::Dispatch(Message);
    // The low word of WParam holds the activation state; the high word tells whether the window is
    // minimized and must be masked off.
    const bool active = (Message.WParam & 0xFFFF) != vcl::WA_INACTIVE;
    if (active && panel_) {
      if (Visible()) {
        if (panel_->CanFocus()) panel_->SetFocus();
        // The top window lost activation to this popup; WM_NCACTIVATE with 1 makes it draw its
        // title bar as active all the same.
        if (vcl::TWinControl* top = OwnerTopWindow(); top && top->HandleAllocated())
          vcl::SendMessage(top->Handle(), vcl::WM_NCACTIVATE, 1, 0);
      } else if (toolBar_ && toolBar_->CanFocus()) {
        // Activation that arrives while the window is hidden is passed on to the toolbar as focus.
        toolBar_->SetFocus();
      }
      return;
    }
    // Hiding is left to the timer, so that the window does not disappear in the middle of the
    // activation change.
    if (!active && Visible() && hideOnDeactivate_) hideTimer_->SetEnabled(true);
    return;
  }
  vcl::TPopupForm::Dispatch(Message);
}

// --- TControlSelectorPanel ---

TControlSelectorPanel::TControlSelectorPanel(vcl::TComponent* AOwner) : TOptionSelectorPanel(AOwner) {
  first_.Caption = "Add or Remove Buttons";
  first_.Width = 130;
  second_.Caption = "Options";
  second_.Width = 130;
  menuTimer_ = OptionWindowTimer(this);
  menuTimer_->OnTimer = [this](vcl::TObject*) { MenuTimerTick(); };
}

TControlSelectorPanel::~TControlSelectorPanel() {
  // Withdraws the notices asked for earlier, so that none of these components reports its end to a
  // destroyed panel.
  for (vcl::TControl* c : controls_) c->RemoveFreeNotification(this);
  if (optionMenu_) optionMenu_->RemoveFreeNotification(this);
  if (customizer_) customizer_->RemoveFreeNotification(this);
}

vcl::TControl* TControlSelectorPanel::ListedControl(int Index) const {
  CheckListRead(Index, ListedControlCount());
  return controls_[static_cast<size_t>(Index)];
}

int TControlSelectorPanel::AddControl(vcl::TControl* Control) {
  if (!Control) return -1;
  // Reparenting comes before the duplicate check, so adding a listed control again brings it back
  // into the panel and returns its old index.
  Control->SetParent(this);
  // A toolbar control in the panel still draws in its toolbar's look.
  TOptionSelectorWindow* window = OwnerWindow();
  // The window's toolbar takes precedence over the panel's own. A control that already has a
  // toolbar keeps it.
  TLumCustomToolBar* toolBar = window && window->RorIvezEvi() ? window->RorIvezEvi() : RorIvezEvi();
  if (auto* t = dynamic_cast<TLumCustomToolBarControl*>(Control); t && !t->RorIvezEvi() && toolBar)
    t->AttachToolBar(toolBar);
  auto at = std::find(controls_.begin(), controls_.end(), Control);
  if (at != controls_.end()) return static_cast<int>(at - controls_.begin());
  controls_.push_back(Control);
  Control->FreeNotification(this);
  return ListedControlCount() - 1;
}

int TControlSelectorPanel::AddSeparator(TRorIvezEviSeparator* Template) {
  auto* s = new TRorIvezEviSeparator(this);
  if (Template) s->Assign(Template);
  // The extra list marks the separators the panel made itself; PanelHidden frees those and leaves
  // the other controls alone.
  separators_.push_back(s);
  return AddControl(s);
}

void TControlSelectorPanel::ClearControls() {
  // The controls are only forgotten here, neither freed nor taken out of the panel. Arrange later
  // moves such leftovers out of view.
  for (vcl::TControl* c : controls_) c->RemoveFreeNotification(this);
  controls_.clear();
}

void TControlSelectorPanel::Notification(vcl::TComponent* AComponent, vcl::TOperation Operation) {
  TOptionSelectorPanel::Notification(AComponent, Operation);
  if (Operation != vcl::opRemove) return;
  // A separator stands in both lists, so both are cleaned.
  std::erase(controls_, AComponent);
  std::erase(separators_, AComponent);
  if (AComponent == optionMenu_) optionMenu_ = nullptr;
  if (AComponent == customizer_) customizer_ = nullptr;
  if (AComponent == popup_) popup_ = nullptr;
  if (AComponent == customizeWindow_) customizeWindow_ = nullptr;
}

void TControlSelectorPanel::SetFirstCaption(const rtl::AnsiString& Value) {
  first_.Caption = Value;
  MeasureEntries();
}

void TControlSelectorPanel::SetSecondCaption(const rtl::AnsiString& Value) {
  if (second_.Caption == Value) return;
  second_.Caption = Value;
  MeasureEntries();
}

void TControlSelectorPanel::SetAutoOptionMenu(bool Value) {
  if (autoOptionMenu_ != Value) autoOptionMenu_ = Value;
}

void TControlSelectorPanel::SetOptionMenu(vcl::TPopupMenu* Value) {
  if (optionMenu_ == Value) return;
  // The notice moves along with the pointer: withdrawn from the old menu, requested from the new
  // one. Either may be null.
  if (optionMenu_) optionMenu_->RemoveFreeNotification(this);
  optionMenu_ = Value;
  if (optionMenu_) optionMenu_->FreeNotification(this);
}

void TControlSelectorPanel::SetCustomizer(TRIEToolBarCustomizer* Value) {
  if (customizer_ == Value) return;
  if (customizer_) customizer_->RemoveFreeNotification(this);
  customizer_ = Value;
  if (customizer_) customizer_->FreeNotification(this);
}

void TControlSelectorPanel::MeasureEntries() {
  vcl::TCanvas* c = MeasureCanvas();
  // Measuring must use the same font as PaintEntry, or the captions would not fit the width found
  // here.
  OptionEntryFont(c);
  int w = 130;
  // Only entries in use count, and both get the larger width. A caption 140 wide gives 155; one of
  // 100 stays at the minimum of 130.
  if (autoOptionMenu_) w = std::max(w, c->TextWidth(first_.Caption) + 15);
  if (HasOptions()) w = std::max(w, c->TextWidth(second_.Caption) + 15);
  first_.Width = second_.Width = w;
}

void TControlSelectorPanel::Arrange() {
  MeasureEntries();
  const int mh = marginH_, mv = marginV_;
  for (int i = 0; i < ControlCount(); ++i) {
    vcl::TControl* c = Controls(i);
    // Children that are not listed are parked above the panel's top edge: one 20 high goes to -22.
    if (std::find(controls_.begin(), controls_.end(), c) == controls_.end()) c->SetTop(-c->Height() - 2);
  }
  // The line width is the widest of the entries and the controls, so each control fits on a line
  // of its own.
  int content = first_.Width;
  for (vcl::TControl* c : controls_) content = std::max(content, c->Width());
  int x = mh, y = mv, lineHeight = 0;
  for (vcl::TControl* c : controls_) {
    // A control that does not fit the rest of the line starts the next
    // one (a line's first control always stays).
    if (x > mh && content - (x - mh) < c->Width()) {
      // With content 130 and widths 60, 50 and 30, the first two use 110; the 20 left are too few
      // for the third, which starts the next line.
      x = mh;
      y += lineHeight;
      lineHeight = 0;
    }
    c->SetBounds(x, y, c->Width(), c->Height());
    x += c->Width();
    lineHeight = std::max(lineHeight, c->Height());
  }
  int h = y + lineHeight;
  if (FirstShown()) h += first_.Height;
  if (SecondShown()) h += second_.Height;
  // The gap separates controls from entries, so it is added only when both are there.
  if (!controls_.empty() && (FirstShown() || SecondShown())) h += EntryGap();
  const int panelWidth = content + 2 * mh, panelHeight = h + mv;
  SetBounds(Left(), Top(), panelWidth, panelHeight);
  // Entries are stacked from the bottom up, the first lowest. With height 100, marginV_ 2 and
  // entry heights of 20, the first covers 78 to 98 and the second 58 to 78.
  first_.Rect = FirstShown() ? vcl::Rect(mh, panelHeight - mv - first_.Height, panelWidth - mh, panelHeight - mv)
                             : vcl::TRect{};
  const int secondBottom = FirstShown() ? first_.Rect.Top : panelHeight - mv;
  second_.Rect = SecondShown() ? vcl::Rect(mh, secondBottom - second_.Height, panelWidth - mh, secondBottom)
                               : vcl::TRect{};
  Invalidate();
}

void TControlSelectorPanel::PaintEntry(vcl::TCanvas* C, const TSelectorItem& Item, bool Hot, bool Down,
                                       bool DownArrow) {
  const vcl::TRect r = Item.Rect;
  vcl::TColor text = textColor_;
  // Down wins over hot. MouseMove sets both flags together, so an entry under the pointer shows
  // the down colours.
  if (Down) {
    OptionEntryBackground(C, r, downColor_, downColorTo_);
    text = downTextColor_;
  } else if (Hot) {
    OptionEntryBackground(C, r, hotColor_, hotColorTo_);
    text = hotTextColor_;
  }
  OptionEntryFont(C);
  C->Font()->SetColor(text);
  C->Brush()->SetStyle(vcl::bsClear);
  // The caption is centred in the width without the right 8 pixels, which leaves room for the
  // arrow.
  vcl::TRect t = vcl::Rect(r.Left, r.Top, r.Right - 8, r.Bottom);
  C->DrawText(Item.Caption, t, vcl::DT_SINGLELINE | vcl::DT_CENTER | vcl::DT_VCENTER);
  C->Pen()->SetColor(text);
  C->Pen()->SetStyle(vcl::psSolid);
  auto run = [C](int x1, int y1, int x2, int y2) {
    C->MoveTo(x1, y1);
    C->LineTo(x2, y2);
  };
  if (DownArrow) {
    // LineTo leaves out its end point, so the three runs are 5, 3 and 1 pixels long and form a
    // small triangle.
    run(r.Right - 9, r.Bottom - 10, r.Right - 4, r.Bottom - 10);
    run(r.Right - 8, r.Bottom - 9, r.Right - 5, r.Bottom - 9);
    run(r.Right - 7, r.Bottom - 8, r.Right - 6, r.Bottom - 8);
  } else {
    run(r.Right - 8, r.Top + 7, r.Right - 8, r.Top + 12);
    run(r.Right - 7, r.Top + 8, r.Right - 7, r.Top + 11);
    run(r.Right - 6, r.Top + 9, r.Right - 6, r.Top + 10);
  }
}

void TControlSelectorPanel::Paint() {
  TOptionSelectorPanel::Paint();
  if (!FirstShown() && !SecondShown()) return;
  vcl::TCanvas* c = Canvas();
  // The second entry lies above the first, so when shown it decides where the dividing line goes.
  const int upper = SecondShown() ? second_.Rect.Top : first_.Rect.Top;
  c->Pen()->SetColor(0x808080);
  c->Pen()->SetStyle(vcl::psSolid);
  c->MoveTo(0, upper - 4);
  c->LineTo(Width(), upper - 4);
  if (FirstShown()) PaintEntry(c, first_, firstHot_, firstDown_, true);
  if (SecondShown()) PaintEntry(c, second_, secondHot_, secondDown_, false);
}

TOptionSelectorWindow* TControlSelectorPanel::OwnerWindow() const {
  return dynamic_cast<TOptionSelectorWindow*>(Parent());
}

void TControlSelectorPanel::MouseMove(vcl::TShiftState Shift, vcl::Integer X, vcl::Integer Y) {
  TOptionSelectorPanel::MouseMove(Shift, X, Y);
  const vcl::TPoint p{X, Y};
  const bool left = Shift.Contains(vcl::ssLeft);
  if (FirstShown() && first_.Rect.Contains(p)) {
    // The hot flag makes the popup open once on entering, not on each move; with the left button
    // held it does not open at all.
    if (!left && !firstHot_) {
      firstHot_ = firstDown_ = true;
      Invalidate();
      if (customizeWindow_ && customizeWindow_->Visible()) {
        // While hiding_ is set, the customize window's OnHide leaves this panel's window open;
        // otherwise closing the one would close the other.
        hiding_ = true;
        customizeWindow_->HideWindow();
        hiding_ = false;
      }
      OpenAddRemovePopup();
    }
  } else if (firstHot_) {
    firstHot_ = firstDown_ = false;
    Invalidate();
  }
  if (SecondShown() && second_.Rect.Contains(p)) {
    if (!left && !secondHot_) {
      secondHot_ = secondDown_ = true;
      Invalidate();
      OpenOptions();
    }
  } else if (secondHot_) {
    secondHot_ = secondDown_ = false;
    Invalidate();
    // The customize window closes only once the pointer is above the dividing line, 4 pixels over
    // the entry. Moving down to the first entry is handled by the branch at the top.
    if (customizeWindow_ && customizeWindow_->Visible() && Y < second_.Rect.Top - 4) {
      hiding_ = true;
      customizeWindow_->HideWindow();
      hiding_ = false;
    }
  }
}

void TControlSelectorPanel::Dispatch(vcl::TMessage& Message) {
  TOptionSelectorPanel::Dispatch(Message);
  if (Message.Msg == vcl::CM_MOUSELEAVE) {
    if (firstHot_ || firstDown_) {
      firstHot_ = false;
      // The first entry keeps its down look while its popup is open, even though the pointer has
      // left the panel.
      firstDown_ = popup_ && popup_->Visible();
    }
    if (secondHot_ || secondDown_) secondHot_ = secondDown_ = false;
    Invalidate();
  }
}

void TControlSelectorPanel::OpenAddRemovePopup() {
  if (!autoOptionMenu_ || (popup_ && popup_->Visible())) return;
  TOptionSelectorWindow* window = OwnerWindow();
  TLumCustomToolBar* toolBar = window ? window->RorIvezEvi() : RorIvezEvi();
  // The popup and its handlers are made once and reused; its items are rebuilt on each opening, so
  // they match the toolbar's current controls.
  if (!popup_) {
    popup_ = new TRIEPopupWindow(this);
    popup_->CreateRootItem();
    popup_->OnHide = [this](vcl::TObject*) {
      firstDown_ = false;
      Invalidate();
      if (TOptionSelectorWindow* w = OwnerWindow()) w->SetHideOnDeactivate(true);
    };
    // Losing activation closes the whole chain, this panel's window included, whereas OnHide only
    // restores its hide-on-deactivate.
    popup_->OnDeActivateHide = [this](vcl::TObject*) {
      if (TOptionSelectorWindow* w = OwnerWindow()) w->HideWindow();
      firstHot_ = firstDown_ = false;
    };
  }
  popup_->SetRorIvezEvi(toolBar);
  TRIEMenuItem* root = popup_->CreateRootItem();
  root->Clear();
  TRIEPopupPanel* panel = popup_->PopupPanel();
  panel->SetShowIconBar(true);
  // Null is passed when the measuring canvas is the panel's own; only a canvas supplied from
  // outside is handed on.
  panel->SetMeasureCanvas(MeasureCanvas() == Canvas() ? nullptr : MeasureCanvas());
  if (toolBar) {
    if (TCustomRorIvezEviStyler* s = toolBar->CurrentStyler()) panel->SetMenuStyler(s->CurrentMenuStyler());
    TRIEMenuItem* line = root->Add();
    line->SetCaption(toolBar->Caption());
    for (int i = 0; i < toolBar->ToolBarControlCount(); ++i) {
      vcl::TControl* c = toolBar->ToolBarControl(i);
      if (dynamic_cast<TRorIvezEviSeparator*>(c)) continue;
      TRIEMenuItem* check = line->Add();
      check->SetAutoCheck(true);
      check->SetChecked(c->Visible());
      check->SetData(c);
      const bool button = dynamic_cast<TLumCustomToolBarButton*>(c) || dynamic_cast<controls::TLumGlowButton*>(c);
      // Buttons are listed by caption, other controls by component name.
      check->SetCaption(button ? c->Caption() : c->Name());
      // The item keeps a raw pointer to the control, so the popup asks to be told when the control
      // is freed.
      c->FreeNotification(popup_);
    }
  }
  panel->SetRootItem(root);
  popup_->FitToPanel();
  // Must come before ShowAt: showing the popup deactivates the window, which would otherwise start
  // its hide timer.
  if (window) window->SetHideOnDeactivate(false);
  const vcl::TRect entry = ScreenRectOf(this, first_.Rect);
  popup_->ShowAt(PlaceBesideEntry(entry, {popup_->Width(), popup_->Height()}, 0, WorkAreaAt(entry.TopLeft())));
}

void TControlSelectorPanel::OpenOptions() {
  TOptionSelectorWindow* window = OwnerWindow();
  TLumCustomToolBar* toolBar = window ? window->RorIvezEvi() : RorIvezEvi();
  if (!toolBar || !HasOptions()) return;
  if (autoOptionMenu_) {
    ClosePopup();
    // The option menu runs its own loop, during which the panel cannot rely on mouse moves; the
    // timer watches for the pointer reaching the first entry.
    menuTimer_->SetEnabled(true);
  }
  int width = 0;
  if (optionMenu_) {
    vcl::TMenuItem* widest = nullptr;
    // Starting at -1 lets even an item with an empty caption be chosen, so only a menu without
    // items leaves the width at 0.
    int widestText = -1;
    vcl::TCanvas* c = MeasureCanvas();
    for (int i = 0; i < optionMenu_->Items()->Count(); ++i) {
      vcl::TMenuItem* item = optionMenu_->Items()->Items(i);
      const int w = c->TextWidth(item->Caption());
      if (w > widestText) widest = item, widestText = w;
    }
    // The longest caption only picks the item; the width comes from measuring that item as the
    // menu would.
    if (widest) width = vcl::SendMeasureItem(widest, 10, 10).cx;
  } else {
    if (!customizeWindow_) {
      // Owned by this window, so that showing it keeps this window open.
      customizeWindow_ = new TOptionSelectorWindow(this);
      customizeWindow_->SetRorIvezEvi(toolBar);
      customizeWindow_->SetBounds(0, 0, 100, 40);
      auto* option = new TCustomizeOption(customizeWindow_);
      option->SetParent(customizeWindow_);
      option->SetOwnerForm(customizeWindow_);
      option->SetRorIvezEvi(toolBar);
      customizeWindow_->SetOptionsPanel(option);
      customizeWindow_->OnHide = [this](vcl::TObject*) {
        if (!hiding_)
          if (TOptionSelectorWindow* w = OwnerWindow()) w->HideWindow();
      };
    }
    // The cast holds because the panel placed in this window above is a TCustomizeOption.
    // Customizer and text are set on each opening, as both may have changed since the window was
    // made.
    auto* option = static_cast<TCustomizeOption*>(customizeWindow_->OptionsPanel());
    option->SetCustomizer(customizer_);
    option->SetMeasureCanvas(MeasureCanvas() == Canvas() ? nullptr : MeasureCanvas());
    option->SetText(customizer_->CustomizeText() + " " + toolBar->Caption());
    option->Fit();
    customizeWindow_->FitToPanel();
    width = customizeWindow_->Width();
  }
  const vcl::TRect entry = ScreenRectOf(this, second_.Rect);
  vcl::TPoint at{entry.Right, entry.Top};
  // Without room on the right it opens to the left: an entry from 1800 to 1900 and a width of 150
  // on a monitor ending at 1920 give 1650.
  if (at.X + width > MonitorRightAt(at)) at = {entry.Left - width, entry.Top};
  if (window) window->SetHideOnDeactivate(false);
  if (optionMenu_) {
    optionMenu_->Popup(at.X, at.Y);
    // Popup returns only after the menu has closed, so the entry's look and the watching timer are
    // reset here.
    secondHot_ = secondDown_ = false;
    menuTimer_->SetEnabled(false);
    // If the pointer ended the menu by moving onto the first entry, the window stays open for the
    // add/remove popup; otherwise it closes with the menu.
    const bool overFirst = autoOptionMenu_ && first_.Rect.Contains(ScreenToClient(vcl::GetCursorPos()));
    if (!overFirst && window) window->HideWindow();
  } else {
    customizeWindow_->ShowAt(at);
  }
  if (window) window->SetHideOnDeactivate(true);
  Invalidate();
}

void TControlSelectorPanel::MenuTimerTick() {
  // The timer keeps ticking until the pointer is over the first entry, and then stops itself
  // before ending the menu.
  if (!first_.Rect.Contains(ScreenToClient(vcl::GetCursorPos()))) return;
  menuTimer_->SetEnabled(false);
  // The option menu's loop ends so that the first entry's popup can open
  // as the mouse moves on.
  vcl::EndMenu();
}

void TControlSelectorPanel::ClosePopup() {
  if (popup_ && popup_->Visible()) popup_->ClosePopup();
}

void TControlSelectorPanel::PanelHidden() {
  std::vector<TRorIvezEviSeparator*> made;
  // Freeing a separator can call Notification, which erases from separators_; the loop therefore
  // walks a separate list.
  made.swap(separators_);
  for (TRorIvezEviSeparator* s : made) {
    std::erase(controls_, static_cast<vcl::TControl*>(s));
    vcl::Free(s);
  }
}

// --- TCustomizeOption ---

TCustomizeOption::TCustomizeOption(vcl::TComponent* AOwner) : TOptionSelectorPanel(AOwner) {}

void TCustomizeOption::Fit() {
  vcl::TCanvas* c = MeasureCanvas();
  // The panel's own canvas needs the font Paint will use; a canvas supplied from outside is
  // measured with the font it already has.
  if (c == Canvas()) c->Font()->Assign(Font());
  // With text 80 wide and marginH_ 2 the panel is 96 wide and the item 92. Paint takes 4 off each
  // side, leaving 84 for the text.
  SetBounds(Left(), Top(), c->TextWidth(text_) + 2 * marginH_ + 12, 25);
}

vcl::TRect TCustomizeOption::ItemRect() const {
  return vcl::Rect(marginH_, marginV_, Width() - marginH_, Height() - marginV_);
}

void TCustomizeOption::MouseMove(vcl::TShiftState Shift, vcl::Integer X, vcl::Integer Y) {
  TOptionSelectorPanel::MouseMove(Shift, X, Y);
  const bool over = ItemRect().Contains({X, Y});
  // Entering with the left button held does not light the item, so a press begun elsewhere and
  // released here is ignored by MouseUp.
  if (over && !Shift.Contains(vcl::ssLeft)) {
    if (!hot_) {
      hot_ = down_ = true;
      Invalidate();
    }
  } else if (!over && (hot_ || down_)) {
    hot_ = down_ = false;
    Invalidate();
  }
}

void TCustomizeOption::MouseDown(vcl::TMouseButton Button, vcl::TShiftState Shift, vcl::Integer X, vcl::Integer Y) {
  TOptionSelectorPanel::MouseDown(Button, Shift, X, Y);
  // Covers a press that arrives without a lighting move before it; MouseUp acts only when down_ is
  // set.
  if (ItemRect().Contains({X, Y}) && !down_) {
    hot_ = down_ = true;
    Invalidate();
  }
}

void TCustomizeOption::MouseUp(vcl::TMouseButton Button, vcl::TShiftState Shift, vcl::Integer X, vcl::Integer Y) {
  TOptionSelectorPanel::MouseUp(Button, Shift, X, Y);
  if (!ItemRect().Contains({X, Y}) || !down_) return;
  hot_ = down_ = false;
  Invalidate();
  // The popup is hidden before the customization is shown, so that it is out of the way by then.
  if (ownerForm_) ownerForm_->HideWindow();
  if (customizer_) customizer_->ShowCustomization(RorIvezEvi());
}

void TCustomizeOption::Dispatch(vcl::TMessage& Message) {
  TOptionSelectorPanel::Dispatch(Message);
  // Clearing down_ as well means that a release after the pointer has left does nothing.
  if (Message.Msg == vcl::CM_MOUSELEAVE && (hot_ || down_)) {
    hot_ = down_ = false;
    Invalidate();
  }
}

void TCustomizeOption::Paint() {
  TOptionSelectorPanel::Paint();
  vcl::TCanvas* c = Canvas();
  TLumCustomToolBar* toolBar = RorIvezEvi();
  if (!toolBar || !toolBar->CurrentStyler()) return;
  TCustomRorIvezEviStyler* s = toolBar->CurrentStyler();
  const TButtonAppearance* b = s->ButtonAppearance();
  // With a menu on the toolbar and a menu styler at hand, the item takes the menu's root item
  // colours; otherwise it uses the toolbar button's.
  const controls::TRootItem* root =
      toolBar->Menu() && s->LumMenuStyler() ? s->LumMenuStyler()->RootItem() : nullptr;
  vcl::TColor from = vcl::clNone, to = vcl::clNone, text;
  if (down_) {
    from = root ? root->SelectedColor() : b->ColorDown();
    to = root ? root->SelectedColorTo() : b->ColorDownTo();
    text = root ? root->SelectedTextColor() : b->CaptionTextColorDown();
  } else if (hot_) {
    from = root ? root->HoverColor() : b->ColorHot();
    to = root ? root->HoverColorTo() : b->ColorHotTo();
    text = root ? root->HoverTextColor() : b->CaptionTextColorHot();
  } else {
    // Both background colours stay clNone here, so an idle item is text alone.
    text = root ? root->SelectedTextColor() : b->CaptionTextColor();
  }
  const vcl::TRect r = ItemRect();
  OptionEntryBackground(c, r, from, to);
  c->Font()->Assign(Font());
  c->Font()->SetColor(text);
  c->Brush()->SetStyle(vcl::bsClear);
  vcl::TRect t = vcl::Rect(r.Left + 4, r.Top, r.Right - 4, r.Bottom);
  c->DrawText(text_, t, vcl::DT_SINGLELINE | vcl::DT_CENTER | vcl::DT_VCENTER);
}

}  // namespace ribbon
