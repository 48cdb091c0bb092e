// The pager's mouse, keyboard, wheel and hint handling, and the tabs'
// fades (see RorIvezEviPager.h).
#include <algorithm>
#include <cstdint>

#include "controls/LumGlowButton.h"
#include "ribbon/RorIvezEviDraw.h"
#include "ribbon/RorIvezEviPager.h"
#include "vcl/ExtCtrls.h"
#include "vcl/Forms.h"
#include "vcl/Messages.h"
#include "vcl/TakeKeyFirst.h"
#include "vcl/WinApi.h"

namespace ribbon {

// --- fades ---

void TLumPage::StartFade(int Step, int Mode) {
  // A page not yet placed in a pager has no row to repaint and no owner for the timer, so its fade
  // levels stay as they are.
  if (!pager_) return;
  // A fade already running keeps its timer and its level; just the step and mode change. Turned
  // round at hotFade_ 60 with Step -20, the tab goes on through 40, 20 and 0 and ends at -20,
  // without a jump.
  if (!fadeTimer_) {
    fadeTimer_ = new vcl::TTimer(pager_);
    fadeTimer_->SetInterval(static_cast<rtl::Cardinal>(controls::GlowFadeInterval));
    fadeTimer_->OnTimer = [this](vcl::TObject*) { FadeTick(); };
    fadeTimer_->SetEnabled(true);
  }
  fadeStep_ = Step;
  fadeMode_ = Mode;
}

// One tick of the fade. Mode 1 moves selectedFade_ after a page was chosen, mode 0 moves hotFade_
// as the pointer comes and goes, and mode 2 marks a finished fade, for which a tick does nothing.
void TLumPage::FadeTick() {
  const auto endFade = [this] {
    fadeMode_ = 2;
    // The member is cleared before the timer goes, since DrawTab takes a null FadeTimer() to mean
    // the tab rests, and StartFade makes a new timer when it finds none.
    vcl::TTimer* done = fadeTimer_;
    fadeTimer_ = nullptr;
    delete done;  // the last thing this tick does with the timer
  };
  if (fadeMode_ == 1) {
    selectedFade_ += fadeStep_;
    // With a step of 20 from 0 the levels 20 to 100 are painted; the sixth tick reaches 120, which
    // puts the level back to 0 for the next choice and ends the fade.
    if ((fadeStep_ > 0 && selectedFade_ > 100) || (fadeStep_ < 0 && selectedFade_ < 0)) {
      selectedFade_ = 0;
      endFade();
      return;
    }
    if (pager_) pager_->InvalidateTab(-1);
    return;
  }
  if (fadeMode_ != 0) return;
  hotFade_ += fadeStep_;
  if (fadeStep_ > 0 && hotFade_ > 100) {
    // The level is pinned here while the pointer rests: the next tick makes it 140 and it comes
    // back to 120. A fade-out by -20 therefore starts at 100.
    hotFade_ = 120;
    selectedFade_ = 0;
    // Lit through: the timer watches for the pointer leaving the tab
    // unseen (faster than a move over the pager shows), then fades out.
    if (!pager_) return;
    // A Left of -1 means the tab has no visible rectangle, which counts as the pointer being
    // outside, so a lit tab scrolled out of view fades too.
    const vcl::TRect tab = pager_->GetVisibleTabRect(this);
    const vcl::TPoint p = pager_->ScreenToClient(vcl::GetCursorPos());
    const bool inside = tab.Left != -1 && p.X >= tab.Left && p.X < tab.Right && p.Y >= tab.Top && p.Y < tab.Bottom;
    if (!inside) {
      fadeStep_ = -20;
      // The hot tab is forgotten just when it is still this page. By now another tab may have
      // become hot, and that one must keep its state.
      if (pager_->HotTab() >= 0 && pager_->GetPageByIndex(pager_->HotTab()) == this) pager_->ForgetHotTab();
    }
    return;
  }
  if (fadeStep_ < 0 && hotFade_ < 0) {
    // The resting level lies one step below 0, so a following fade-in by 20 has 0 as its first
    // level.
    hotFade_ = -20;
    selectedFade_ = 0;
    endFade();
    if (pager_) pager_->InvalidateTab(-1);
    return;
  }
  if (pager_) pager_->InvalidateTab(-1);
}

// --- mouse ---

bool TRorIvezEviPager::InTabsArea(int X, int Y) const {
  const vcl::TRect a = GetTabsArea();
  return X >= a.Left && X < a.Right && Y >= a.Top && Y < a.Bottom;
}

void TRorIvezEviPager::MouseDown(vcl::TMouseButton Button, vcl::TShiftState Shift, int X, int Y) {
  vcl::TCustomControl::MouseDown(Button, Shift, X, Y);
  pressedTab_ = -1;
  // The caption bar gets the press first. When it takes it, the rest is skipped, and pageChanged_
  // and the key tips stay as they were.
  if (CaptionMouseDown(Button, X, Y)) return;
  pageChanged_ = false;
  TLumPage* active = ActivePage();
  if (keyTipMode_ || (active && active->ToolBarKeyTipsShowing())) HideKeyTips(true);
  if (!InTabsArea(X, Y)) return;
  const int tab = TabAtPos(X, Y);
  if (tab < 0) return;
  // The event comes before any page change and also for a disabled tab or the active one, so a
  // handler still sees the old active page.
  if (OnTabClick) OnTabClick(this, tab);
  if (tab != activePageIndex_ && pages_[tab]->TabEnabled()) {
    ChangeActivePage(tab);
    pageChanged_ = true;
    // The index is checked again after ChangeActivePage, so that a page list that has become
    // shorter meanwhile is not read past its end.
    if (!ComponentState().Contains(vcl::csDesigning) && tab < PageCount()) pages_[tab]->StartFade(20, 1);
    Invalidate();
    clickCount_ = -1;
  } else {
    // The active tab and a disabled tab both land here, but DrawTab gives the pressed colours to
    // the active one alone.
    pressedTab_ = tab;
    Invalidate();
  }
  // On a minimised ribbon a press on a tab opens a closed popup and closes an open one, unless
  // clickCount_ has reached 2. The test runs after a page change as well, where clickCount_ is -1.
  if (!expanded_) {
    if (!IsPopupShowing())
      ShowPopup();
    else if (clickCount_ < 2)
      HidePopup();
  }
}

void TRorIvezEviPager::MouseMove(vcl::TShiftState Shift, int X, int Y) {
  vcl::TCustomControl::MouseMove(Shift, X, Y);
  if (ComponentState().Contains(vcl::csDesigning)) return;
  // Pages may have been removed since the last move; a stale index would reach past the end of
  // pages_ below.
  if (hotTab_ >= PageCount()) hotTab_ = -1;
  // Leaving the row this way keeps hotTab_ set. The fade timer's own watch or CM_MOUSELEAVE puts
  // the tab out.
  if (!InTabsArea(X, Y)) return;
  const int tab = TabAtPos(X, Y);
  if (tab >= 0 && tab != hotTab_) {
    pressedTab_ = -1;
    if (hotTab_ >= 0) pages_[hotTab_]->StartFade(-20, 0);
    // A disabled tab leaves hotTab_ at -1, so each further move over it enters this branch again.
    // No tab is hot then, and no fade is started.
    hotTab_ = -1;
    if (pages_[tab]->TabEnabled()) {
      hotTab_ = lastHotTab_ = tab;
      pages_[tab]->StartFade(20, 0);
    }
    // The hint is cancelled once per tab entered, not on each move; otherwise the repeated passes
    // over a disabled tab would keep dropping its hint.
    if (tab != hintTab_) {
      hintTab_ = tab;
      if (vcl::Application) vcl::Application->CancelHint();
    }
    Invalidate();
  } else if (tab < 0 && hotTab_ >= 0) {
    pressedTab_ = -1;
    pages_[hotTab_]->StartFade(-20, 0);
    hotTab_ = -1;
    hintTab_ = -1;
    if (vcl::Application) vcl::Application->CancelHint();
    Invalidate();
  }
}

void TRorIvezEviPager::MouseUp(vcl::TMouseButton Button, vcl::TShiftState Shift, int X, int Y) {
  vcl::TCustomControl::MouseUp(Button, Shift, X, Y);
  if (pressedTab_ >= 0) {
    pressedTab_ = -1;
    Invalidate();
  }
  bool overActive = false;
  if (InTabsArea(X, Y)) {
    const int tab = TabAtPos(X, Y);
    if (tab >= 0 && tab != activePageIndex_ && !ComponentState().Contains(vcl::csDesigning) && !expanded_ &&
        pages_[tab]->TabEnabled()) {
      // Pressed elsewhere and let go over another tab of the minimised
      // ribbon: that page opens in the popup.
      if (OnTabClick) OnTabClick(this, tab);
      ChangeActivePage(tab);
      pageChanged_ = true;
      Invalidate();
      clickCount_ = -1;
      if (!IsPopupShowing()) ShowPopup();
    }
    // Compared after the possible page change above, so activePageIndex_ is the current one when
    // DblClickRule gets the answer.
    overActive = tab >= 0 && tab == activePageIndex_;
  } else if (const int group = TabGroupAtPos(X, Y); group >= 0) {
    // Over a tab group's caption: its first enabled page with a visible tab.
    const TTabGroupItem* item = tabGroups_.Items(group);
    // The group's end index is inclusive and may lie beyond the pages there are, hence the second
    // bound. The search stops at the first usable page even if that one is already active.
    for (int i = item->TabIndexStart(); i <= item->TabIndexEnd() && i < PageCount(); ++i)
      if (i >= 0 && pages_[i]->Enabled() && pages_[i]->TabVisible()) {
        if (i != activePageIndex_) SetActivePageIndex(i);
        break;
      }
    if (OnTabGroupClick) OnTabGroupClick(this, group);
  }
  DblClickRule(overActive);
}

// --- keys, hints, the wheel ---

void TRorIvezEviPager::FocusBeforePager() {
  // Walks backwards through the parent's tab order from the pager's own place. There is no wrap:
  // with nothing focusable before the pager the focus stays where it is.
  vcl::TWinControl* parent = Parent();
  if (!parent) return;
  std::vector<vcl::TWinControl*> order;
  parent->GetTabOrderList(order);
  auto it = std::find(order.begin(), order.end(), this);
  while (it != order.begin()) {
    --it;
    // The pager's own children may stand in the list too; going to one of them would not take the
    // focus out of the ribbon.
    if ((*it)->CanFocus() && !ContainsControl(*it)) {
      (*it)->SetFocus();
      return;
    }
  }
}

void TRorIvezEviPager::KeyDownMessage(vcl::TMessage& Message) {
  const auto key = static_cast<vcl::Word>(Message.WParam);
  // This first switch settles the key tips. Escape, Left, Right and Down go on to the second
  // switch; any other key is at most typed as a key tip and returns here.
  switch (key) {
    case vcl::VK_ESCAPE:
    case vcl::VK_LEFT:
    case vcl::VK_RIGHT:
      if (keyTipMode_) HideKeyTips(false);
      break;
    case vcl::VK_DOWN:
      break;
    default:
      if (keyTipMode_) TypeKeyTip(key);
      return;
  }
  switch (key) {
    case vcl::VK_ESCAPE:
      FocusBeforePager();
      break;
    case vcl::VK_LEFT: SelectNextPage(false); break;
    case vcl::VK_RIGHT: SelectNextPage(true); break;
    case vcl::VK_DOWN: {
      TLumPage* page = ActivePage();
      // Down enters the page just when the pager itself holds the focus. The first visible child
      // window that can take it gets the focus, and the key tips are hidden after that.
      if (!page || !Focused()) break;
      for (int i = 0; i < page->ControlCount(); ++i) {
        auto* bar = dynamic_cast<vcl::TWinControl*>(page->Controls(i));
        if (bar && bar->Visible() && bar->CanFocus()) {
          bar->SetFocus();
          HideKeyTips(false);
          break;
        }
      }
      break;
    }
    default:
      break;
  }
}

void TRorIvezEviPager::HintShow(vcl::TMessage& Message) {
  auto* info = reinterpret_cast<vcl::THintInfo*>(Message.LParam);
  if (!info) return;
  if (!showTabHint_) {
    // With tab hints off the text is emptied, so a hint set on the pager as a whole does not
    // appear over the tabs either.
    info->HintStr.clear();
    return;
  }
  if (hintTab_ < 0 || hintTab_ >= PageCount()) return;
  TLumPage* page = pages_[hintTab_];
  if (!page->TabHint().empty()) {
    info->HintStr = page->TabHint();
    return;
  }
  // Without a hint text of its own a tab offers its caption, provided the tab is too narrow to
  // show it. The font must be the one DrawTab uses, which for a grouped tab comes from the group.
  TCustomRorIvezEviStyler* s = CurrentStyler();
  vcl::TFont* font = s->TabAppearance()->Font();
  if (const int g = TabGroupOfPage(hintTab_); g >= 0) {
    const TTabGroupItem* item = tabGroups_.Items(g);
    font = item->DefaultAppearance() ? s->GroupAppearance()->TabAppearance()->Font()
                                     : item->GroupAppearance()->TabAppearance()->Font();
  }
  vcl::TCanvas* c = TabMeasureCanvas();
  vcl::TFont saved;
  // The measuring canvas is shared with other code, so its font is kept here and put back after
  // the caption is measured.
  saved.Assign(c->Font());
  c->Font()->Assign(font);
  vcl::TRect m{0, 0, 1000, 100};
  c->DrawText(page->Caption(), m, vcl::DT_CALCRECT | vcl::DT_SINGLELINE);
  c->Font()->Assign(&saved);
  // A tab 60 wide with margins of 8 on both sides has 44 left: a caption measuring 50 becomes the
  // hint, one of exactly 44 fits and does not.
  if (TabWidth(hintTab_) - marginLeft_ - marginRight_ < m.Width()) info->HintStr = page->Caption();
}

// Turns the page for a wheel message and returns true when it did, which makes the form hook keep
// the message from the form's other handling.
bool TRorIvezEviPager::HandleFormWheel(vcl::TMessage& Message) {
  // A minimised ribbon shows no page to turn.
  if (!enableWheel_ || !expanded_ || !Showing()) return false;
  const vcl::TPoint p = ScreenToClient(vcl::GetCursorPos());
  if (p.X < 0 || p.Y < 0 || p.X >= ClientWidth() || p.Y >= ClientHeight()) return false;
  if (PagerContainsFocus(this)) return false;
  // The direction is the sign of the whole parameter, read as 32 bits.
  if (static_cast<int32_t>(static_cast<uint32_t>(Message.WParam)) < 1)
    SelectFollowingTab();
  else
    SelectPreviousTab();
  Message.Result = 1;
  return true;
}

void TRorIvezEviPager::HookForm() {
  vcl::TCustomForm* form = vcl::GetParentForm(this);
  // Called on each change of showing, so the usual case is the same form again and nothing to do.
  // With another form, or none, the old hook goes first.
  if (form == hookedForm_) return;
  UnhookForm();
  if (!form) return;
  hookedForm_ = form;
  form->FreeNotification(this);
  formHook_ = form->AddWindowHook([this](vcl::TMessage& m, const vcl::TControl::TWndMethod& next) {
    // The wheel the form hears (turned over the pager and left unhandled
    // by the control under the cursor) pages the ribbon.
    if ((m.Msg == vcl::CM_MOUSEWHEEL || m.Msg == vcl::WM_MOUSEWHEEL) && HandleFormWheel(m)) return;
    next(m);
    // The form moved, sized, pressed or minimised: key tips would float
    // over the wrong place.
    const bool sysSize = m.Msg == vcl::WM_SYSCOMMAND && ((m.WParam & 0xFFF0) == vcl::SC_MAXIMIZE ||
                                                          (m.WParam & 0xFFF0) == vcl::SC_MINIMIZE);
    if (m.Msg == vcl::WM_SIZE || m.Msg == vcl::WM_LBUTTONDOWN || m.Msg == vcl::WM_MOVING || sysSize)
      HideKeyTips(true);
    // A collapsed group's popup hangs under its button, which the new size
    // or place moves or hides.
    if (m.Msg == vcl::WM_SIZE || m.Msg == vcl::WM_MOVING || sysSize)
      if (TLumPage* page = ActivePage()) page->HideToolBarPopups();
  });
}

void TRorIvezEviPager::UnhookForm() {
  if (!hookedForm_) return;
  hookedForm_->RemoveWindowHook(formHook_);
  hookedForm_->RemoveFreeNotification(this);
  hookedForm_ = nullptr;
  formHook_ = 0;
}

bool TRorIvezEviPager::TakesKeyFirst(vcl::Word Key) const {
  // Escape steps back out of the key tips (a page's, then the tabs'),
  // even where the window's commands use it as a shortcut.
  if (Key != vcl::VK_ESCAPE) return false;
  // The pager holding the focus itself (a group's Escape or Up gave it)
  // hands it back with Escape to the control before it.
  if (keyTipMode_ || Focused()) return true;
  const TLumPage* page = ActivePage();
  return page && (page->ToolBarKeyTipsShowing() || (page->Twin() && page->Twin()->ToolBarKeyTipsShowing()));
}

void TRorIvezEviPager::Dispatch(vcl::TMessage& Message) {
  switch (Message.Msg) {
    case vcl::WM_GETDLGCODE:
      // The value is DLGC_WANTCHARS, 128, plus DLGC_WANTARROWS, 1. Without it a dialog's
      // navigation would take the arrow keys before KeyDownMessage saw them.
      Message.Result = 129;  // arrows and characters come to the pager
      return;
    case vcl::WM_KEYDOWN:
      KeyDownMessage(Message);
      break;
    case vcl::CM_TAKEKEYFIRST:
      Message.Result = TakesKeyFirst(static_cast<vcl::Word>(Message.WParam)) ? 1 : 0;
      return;
    case vcl::CM_DIALOGKEY:
      DialogKey(Message);
      return;
    case vcl::WM_NCHITTEST: {
      vcl::TCustomControl::Dispatch(Message);
      if (ComponentState().Contains(vcl::csDesigning)) return;
      // Along the top and left edges and at the right end the form's own
      // frame takes the mouse.
      const vcl::TPoint p = ScreenToClient({static_cast<int16_t>(Message.LParam & 0xFFFF),
                                            static_cast<int16_t>((Message.LParam >> 16) & 0xFFFF)});
      // HTTRANSPARENT hands the hit test to the window beneath. In a pager 800 wide the columns 0
      // to 2 and 795 to 799 are given away.
      if (p.Y < 3 || p.X < 3 || p.X > Width() - 6) Message.Result = vcl::HTTRANSPARENT;
      return;
    }
    case vcl::WM_LBUTTONDBLCLK:
      vcl::TCustomControl::Dispatch(Message);
      CaptionDblClick(static_cast<int16_t>(Message.LParam & 0xFFFF), static_cast<int16_t>((Message.LParam >> 16) & 0xFFFF));
      return;
    case vcl::CM_FOCUSCHANGED: {
      vcl::TCustomControl::Dispatch(Message);
      auto* focus = reinterpret_cast<vcl::TControl*>(Message.LParam);
      bool inside = false;
      int depth = 0;
      // Climbs from the focused control through its parents to see whether the pager is among
      // them. The depth limit ends the walk in any case, and a null focus counts as outside.
      for (vcl::TControl* c = focus; c && depth <= 50; c = c->Parent(), ++depth)
        if (c == this) inside = true;
      if (!inside && (keyTipMode_ || (ActivePage() && ActivePage()->ToolBarKeyTipsShowing()))) HideKeyTips(true);
      if (auto* w = dynamic_cast<vcl::TWinControl*>(focus); w && !inside && w != outsideFocus_) {
        // The notification moves along with the pointer: the old control's is dropped and the new
        // one's asked for, so the pager can hear when the remembered control is destroyed.
        if (outsideFocus_) outsideFocus_->RemoveFreeNotification(this);
        outsideFocus_ = w;
        outsideFocus_->FreeNotification(this);
      }
      InvalidateTab(-1);
      return;
    }
    case vcl::CM_DIALOGCHAR: {
      altArmed_ = false;
      // A negative key state means Alt is down. The first visible tab whose caption carries the
      // accelerator wins; without a match the message goes on to the base class.
      if (vcl::GetKeyState(vcl::VK_MENU) < 0 && CanFocus()) {
        const auto ch = static_cast<vcl::Word>(Message.WParam);
        for (int i = 0; i < PageCount(); ++i)
          if (pages_[i]->TabVisible() && vcl::IsAccel(ch, pages_[i]->Caption())) {
            SetActivePageIndex(i);
            Message.Result = 1;
            return;
          }
      }
      break;
    }
    case vcl::CM_HINTSHOW:
      HintShow(Message);
      return;
    case vcl::CM_MOUSELEAVE: {
      hintTab_ = -1;
      vcl::TCustomControl::Dispatch(Message);
      if (ComponentState().Contains(vcl::csDesigning)) return;
      vcl::TRect strip = GetTabsRect();
      // The lowest four rows count as outside, so a pointer leaving downwards puts the hot tab out
      // although it is still just within the strip. Elsewhere in the strip the tab stays hot.
      strip.Bottom -= 4;
      const vcl::TPoint p = ScreenToClient(vcl::GetCursorPos());
      if (p.X >= strip.Left && p.X < strip.Right && p.Y >= strip.Top && p.Y < strip.Bottom) return;
      if (hotTab_ >= PageCount()) hotTab_ = -1;
      if (hotTab_ >= 0 && hotTab_ != activePageIndex_) pages_[hotTab_]->StartFade(-20, 0);
      hotTab_ = -1;
      Invalidate();
      return;
    }
    case vcl::CM_CONTROLCHANGE:
      vcl::TCustomControl::Dispatch(Message);
      QATControlChange(reinterpret_cast<vcl::TControl*>(Message.WParam), Message.LParam != 0);
      return;
    case vcl::CM_SHOWINGCHANGED:
      vcl::TCustomControl::Dispatch(Message);
      HookForm();
      return;
    default:
      break;
  }
  vcl::TCustomControl::Dispatch(Message);
}

}  // namespace ribbon
