// The toolbar as a menu bar, by the mouse: menu buttons made from a main
// menu's top-level items, a button's popup (its own drop-down menu, or a
// popup of the toolbar that borrows its menu item's sub-items), where it
// opens, and the private message posted after each drop that gives the
// borrowed items back and lets the button up.
#include <algorithm>
#include <functional>
#include <map>
#include <memory>

#include "controls/LumMenus.h"
#include "ribbon/RorIvezEviButtons.h"
#include "ribbon/RorIvezEviToolBar.h"
#include "rtl/Exceptions.h"
#include "vcl/EndMenu.h"
#include "vcl/Forms.h"
#include "vcl/Menus.h"
#include "vcl/Messages.h"
#include "vcl/AppMessageFilter.h"
#include "vcl/ExtCtrls.h"
#include "vcl/PopupWindow.h"
#include "vcl/SystemMenu.h"
#include "vcl/WinApi.h"

namespace ribbon {

// Posted to the toolbar after every popup.
inline constexpr vcl::Cardinal kMenuBarDropped = 0x1400;

struct TMenuBarState {
  TLumCustomToolBarButton* droppedButton = nullptr;
  TLumCustomToolBarButton* lastTracked = nullptr;
  bool menuOpen = false;
  bool captureChangeCancels = false;
  // The popup shown for a button that borrows its menu item's sub-items.
  controls::TLumPopupMenu* tempMenu = nullptr;
  vcl::TMenuItem* borrowedItem = nullptr;
  // Cleared when the toolbar goes while its popup is open; the tracking
  // call then ends without touching it.
  std::shared_ptr<bool> alive = std::make_shared<bool>(true);
  bool showing = false;
  // The popup on screen now (the button's own menu or the temporary one).
  vcl::TPopupMenu* shownPopup = nullptr;
  // The keyboard loop.
  bool inLoop = false;
  bool tracking = false;
  // The button the keyboard (or the menu loop) pressed last: its drop
  // does not wait for a release under the cursor.
  TLumCustomToolBarButton* keyClicked = nullptr;
  TLumCustomToolBarButton* keyClickButton = nullptr;
  vcl::TTimer* keyClickTimer = nullptr;
  // A press waiting for the drop's message (the popup it closes is still
  // on its way out).
  TLumCustomToolBarButton* pendingClick = nullptr;
  bool pendingByMouse = false;
  // The button to light when the loop starts (none: the first).
  TLumCustomToolBarButton* startHot = nullptr;
  // The button to light once its drop is over (the loop goes on).
  TLumCustomToolBarButton* hotAfterDrop = nullptr;
  // The drawing handlers the lent items had: the temporary popup hooks its
  // own onto them, which must not outlive it.
  struct TItemHandlers {
    vcl::TMenuMeasureItemEvent measure;
    vcl::TMenuDrawItemEvent draw;
    vcl::TAdvancedMenuDrawItemEvent advancedDraw;
  };
  std::map<vcl::TMenuItem*, TItemHandlers> lentHandlers;
};

namespace {

// The menu tracking of the process: one toolbar tracks at a time. Both
// roles live in one application message filter, there while either is
// on: the menu role while a popup of a menu bar is open (the toolbar, its
// button's index, the highlighted item), the loop role while a keyboard
// loop runs (keys go to its toolbar).
struct TMenuTracking {
  vcl::HHOOK filter = 0;
  bool menuRole = false;
  TLumCustomToolBar* menuToolBar = nullptr;
  int menuButtonIndex = -1;
  // The highlighted item, by command (items may go while it is kept).
  vcl::Cardinal lastItem = 0;
  bool initDone = false;
  bool stillModal = false;
  vcl::TPoint lastMouse{};
  vcl::HWND menuWindow = 0;
  TLumCustomToolBar* loopOwner = nullptr;
};

TMenuTracking gTracking;

bool MenuTrackingFilter(vcl::Integer Code, vcl::MSG& Msg);

void EnsureTrackingFilter() {
  if (!gTracking.filter) gTracking.filter = vcl::InstallMessageFilter(MenuTrackingFilter);
}

void DropTrackingFilterIfUnused() {
  if (gTracking.menuRole || gTracking.loopOwner || !gTracking.filter) return;
  vcl::RemoveMessageFilter(gTracking.filter);
  gTracking.filter = 0;
}

void InstallMenuRole(TLumCustomToolBar* ToolBar, int ButtonIndex) {
  gTracking.menuToolBar = ToolBar;
  gTracking.menuButtonIndex = ButtonIndex;
  if (gTracking.menuRole) return;
  gTracking.menuRole = true;
  gTracking.stillModal = false;
  gTracking.lastMouse = vcl::GetCursorPos();
  EnsureTrackingFilter();
}

void RemoveMenuRole() {
  gTracking.menuRole = false;
  gTracking.lastItem = 0;
  gTracking.menuToolBar = nullptr;
  gTracking.initDone = false;
  gTracking.menuButtonIndex = -1;
  gTracking.menuWindow = 0;
  DropTrackingFilterIfUnused();
}

void InstallLoopRole(TLumCustomToolBar* Owner) {
  gTracking.loopOwner = Owner;
  EnsureTrackingFilter();
}

void RemoveLoopRole() {
  gTracking.loopOwner = nullptr;
  DropTrackingFilterIfUnused();
}

vcl::TMenuItem* MenuItemByCommandIn(vcl::TMenuItem* Root, vcl::Cardinal Command) {
  if (!Root) return nullptr;
  for (int i = 0; i < Root->Count(); ++i) {
    vcl::TMenuItem* item = Root->Items(i);
    if ((item->Command() & 0xFFFF) == (Command & 0xFFFF)) return item;
    if (vcl::TMenuItem* inner = MenuItemByCommandIn(item, Command)) return inner;
  }
  return nullptr;
}

std::vector<vcl::TMenuItem*> MenuBarVisibleItems(vcl::TPopupMenu* Popup) {
  std::vector<vcl::TMenuItem*> items;
  vcl::TMenuItem* root = Popup->Items();
  for (int i = 0; i < root->Count(); ++i)
    if (root->Items(i)->Visible()) items.push_back(root->Items(i));
  return items;
}

vcl::TRect MenuBarMonitorAt(vcl::TPoint P) {
  vcl::TRect best = vcl::PrimaryWorkArea();
  long bestDistance = -1;
  for (const vcl::TScreenArea& a : vcl::ScreenAreas()) {
    const vcl::TRect& b = a.Bounds;
    const long dx = P.X < b.Left ? b.Left - P.X : (P.X >= b.Right ? P.X - b.Right + 1 : 0);
    const long dy = P.Y < b.Top ? b.Top - P.Y : (P.Y >= b.Bottom ? P.Y - b.Bottom + 1 : 0);
    const long d = dx * dx + dy * dy;
    if (bestDistance < 0 || d < bestDistance) bestDistance = d, best = b;
  }
  return best;
}

}  // namespace

TMenuBarState& TLumCustomToolBar::MenuBar() {
  if (!menuBar_) {
    menuBar_ = new TMenuBarState;
    menuBar_->keyClickTimer = new vcl::TTimer(this);
    menuBar_->keyClickTimer->SetEnabled(false);
    menuBar_->keyClickTimer->SetInterval(1);
    menuBar_->keyClickTimer->OnTimer = [this](vcl::TObject*) { KeyClickTick(); };
  }
  return *menuBar_;
}

bool TLumCustomToolBar::MenuTracking() const { return menuBar_ && menuBar_->tracking; }
bool TLumCustomToolBar::InMenuLoop() const { return menuBar_ && menuBar_->inLoop; }
TLumCustomToolBarButton* TLumCustomToolBar::KeyClickButton() const {
  return menuBar_ ? menuBar_->keyClickButton : nullptr;
}

bool TLumCustomToolBar::MenuShowing() const { return menuBar_ && menuBar_->menuOpen; }
vcl::TMenuItem* TLumCustomToolBar::BorrowedMenuItem() const { return menuBar_ ? menuBar_->borrowedItem : nullptr; }
vcl::TPopupMenu* TLumCustomToolBar::TemporaryMenu() const { return menuBar_ ? menuBar_->tempMenu : nullptr; }
TLumCustomToolBarButton* TLumCustomToolBar::DroppedButton() const {
  return menuBar_ ? menuBar_->droppedButton : nullptr;
}
TLumCustomToolBarButton* TLumCustomToolBar::LastTrackedButton() const {
  return menuBar_ ? menuBar_->lastTracked : nullptr;
}

// --- the menu buttons ---

void TLumCustomToolBar::BuildMenuButtons(vcl::TMainMenu* Old) {
  // A menu bar holds nothing but its buttons.
  if (ControlStyle().Contains(vcl::csAcceptsControls)) {
    SetControlStyle(vcl::TControlStyle{vcl::csCaptureMouse, vcl::csClickEvents, vcl::csSetCaption,
                                       vcl::csDoubleClicks});
    if (HandleAllocated()) RecreateWnd();
  }
  (void)Old;
  std::vector<TLumCustomToolBarButton*> made;
  for (int i = 0; i < ControlCount(); ++i)
    if (auto* b = dynamic_cast<TLumCustomToolBarButton*>(Controls(i)); b && b->MadeFromMenu) made.push_back(b);
  for (TLumCustomToolBarButton* b : made) {
    if (menuBar_ && menuBar_->lastTracked == b) menuBar_->lastTracked = nullptr;
    if (menuBar_ && menuBar_->droppedButton == b) menuBar_->droppedButton = nullptr;
    vcl::Free(b);
  }
  vcl::TMainMenu* menu = Menu();
  if (!menu) return;
  const bool loading = ComponentState().Contains(vcl::csLoading);
  if (!loading || menu->Images()) SetImages(menu->Images());
  vcl::TMenuItem* root = menu->Items();
  for (int i = 0; i < root->Count(); ++i) {
    auto* b = new TRorIvezEviMenuButton(this);
    try {
      b->MadeFromMenu = true;
      b->SetParent(this);
      b->SetShowCaption(true);
      b->SetMenuItem(root->Items(i));
      b->SetAutoSize(true);
    } catch (...) {
      vcl::Free(b);
      throw;
    }
  }
  // The buttons in display order take the items in menu order.
  int next = 0;
  for (int i = 0; i < ControlCount() && next < root->Count(); ++i)
    if (auto* b = dynamic_cast<TLumCustomToolBarButton*>(Controls(i)); b && b->MadeFromMenu)
      b->SetMenuItem(root->Items(next++));
  PositionControls(true);
}

void TLumCustomToolBar::CheckMenuButtons() {
  vcl::TMainMenu* menu = Menu();
  if (!menu) return;
  vcl::TMenuItem* root = menu->Items();
  for (int i = 0; i < root->Count(); ++i) {
    vcl::TMenuItem* item = root->Items(i);
    TLumCustomToolBarButton* found = nullptr;
    for (int c = 0; c < ControlCount() && !found; ++c)
      if (auto* b = dynamic_cast<TLumCustomToolBarButton*>(Controls(c)); b && b->MadeFromMenu && b->MenuItem() == item)
        found = b;
    if (!found) {
      SetMenu(nullptr);
      SetMenu(menu);
      return;
    }
    found->SetMenuItem(item);
  }
}

// --- the popup ---

vcl::TPoint TLumCustomToolBar::MenuPopupPoint(TLumCustomToolBarButton* Button, vcl::TPopupMenu* Popup) {
  const std::vector<vcl::TMenuItem*> items = MenuBarVisibleItems(Popup);
  // The widest item by caption and shortcut text, measured as the popup
  // measures its items.
  vcl::TBitmap measure(1, 1);
  vcl::TCanvas* c = measure.Canvas();
  vcl::TMenuItem* widestItem = nullptr;
  int widestText = -1;
  for (int i = 0; i < Popup->Items()->Count(); ++i) {
    vcl::TMenuItem* item = Popup->Items()->Items(i);
    const int w = c->TextWidth(item->Caption()) +
                  (item->ShortCut() != vcl::scNone ? c->TextWidth(vcl::ShortCutToText(item->ShortCut())) : 0);
    if (w > widestText) widestText = w, widestItem = item;
  }
  int widest = 0;
  if (widestItem) {
    int w = 10, h = 10;
    widestItem->MeasureItem(c, w, h);
    widest = w;
  }
  const bool rightToLeft = Popup->BiDiMode() != vcl::TBiDiMode::bdLeftToRight;
  vcl::TPoint p{};
  switch (Position()) {
    case daLeft:
      p = Button->ClientToScreen({Button->ClientWidth(), 1});
      break;
    case daRight:
      p = Button->ClientToScreen({0, 1});
      p.X -= widest;
      break;
    case daTop:
    case daBottom: {
      p = Button->ClientToScreen({0, Button->ClientHeight()});
      if (rightToLeft) p.X += Button->Width();
      // Measured on a top bar; a bottom bar estimates a menu row per item.
      int sum = 0;
      if (Position() == daBottom) {
        sum = static_cast<int>(items.size()) * vcl::GetSystemMetrics(vcl::SM_CYMENU);
      } else {
        for (vcl::TMenuItem* item : items) {
          int w = 10, h = 10;
          item->MeasureItem(c, w, h);
          sum += h;
        }
      }
      const vcl::TRect monitor = MenuBarMonitorAt(p);
      if (monitor.Height() < sum + p.Y + 10) p.Y -= Button->Height() + sum + 4;
      if (monitor.Right < p.X + widest + 52) p.X = monitor.Right - widest - 52;
      break;
    }
  }
  return p;
}

bool TLumCustomToolBar::TrackButtonMenu(TLumCustomToolBarButton* Button) {
  if (!Button) return false;
  TMenuBarState& m = MenuBar();
  m.captureChangeCancels = false;
  vcl::TPopupMenu* popup = Button->DropDownMenu();
  if (!popup) {
    vcl::TMenuItem* item = Button->MenuItem();
    if (!item) {
      vcl::PostMessage(Handle(), kMenuBarDropped, 0, 0);
      return false;
    }
    const std::shared_ptr<bool> alive = m.alive;
    item->Click();
    if (!*alive) return false;
    ReturnBorrowedItems();
    auto* temp = new controls::TLumPopupMenu(this);
    vcl::TMenu* parentMenu = item->GetParentMenu();
    if (parentMenu) {
      temp->SetBiDiMode(parentMenu->BiDiMode());
      temp->SetAutoHotkeys(parentMenu->AutoHotkeys());
      temp->SetImages(parentMenu->Images());
      if (auto* lum = dynamic_cast<controls::TLumMainMenu*>(parentMenu)) temp->SetDisabledImages(lum->DisabledImages());
    }
    temp->Items()->SetHelpContext(item->HelpContext());
    m.lentHandlers.clear();
    std::function<void(vcl::TMenuItem*)> keep = [&](vcl::TMenuItem* parent) {
      for (int i = 0; i < parent->Count(); ++i) {
        vcl::TMenuItem* sub = parent->Items(i);
        m.lentHandlers[sub] = {sub->OnMeasureItem, sub->OnDrawItem, sub->OnAdvancedDrawItem};
        keep(sub);
      }
    };
    keep(item);
    temp->SetOwnerDraw(true);
    for (int i = item->Count() - 1; i >= 0; --i) {
      vcl::TMenuItem* sub = item->Items(i);
      item->Remove(sub);
      temp->Items()->Insert(0, sub);
    }
    m.tempMenu = temp;
    m.borrowedItem = item;
    item->FreeNotification(this);
    popup = temp;
  }
  const std::vector<vcl::TMenuItem*> visible = MenuBarVisibleItems(popup);
  Perform(vcl::WM_CANCELMODE, 0, 0);
  bool tracking = false;
  if (popup->Items()->Count() > 0 && Menu()) {
    // The toolbar whose popup is open, and its button.
    const std::vector<vcl::TControl*>& list = controls_;
    auto at = std::find(list.begin(), list.end(), static_cast<vcl::TControl*>(Button));
    InstallMenuRole(this, at == list.end() ? -1 : static_cast<int>(at - list.begin()));
    tracking = true;
  }
  if (TLumCustomToolBarButton* hot = HotButton()) hot->SetHot(false);
  const vcl::TPoint point = MenuPopupPoint(Button, popup);
  m.menuOpen = true;
  if (auto* lum = dynamic_cast<controls::TLumPopupMenu*>(popup))
    if (CurrentStyler()) lum->SetMenuStyler(CurrentStyler()->CurrentMenuStyler());
  if ((tracking || (popup->Items()->Count() > 0 && !Menu())) && !visible.empty()) {
    Button->SetState(tbsMenuDropped);
    m.droppedButton = Button;
    m.showing = true;
    const std::shared_ptr<bool> alive = m.alive;
    controls::TLumPopupMenu* shown = m.tempMenu;
    m.shownPopup = popup;
    popup->Popup(point.X, point.Y);
    if (!*alive) {
      // The toolbar went while its popup was open: its lent items are
      // back already; the popup outlived it only for its own loop.
      if (shown && popup == shown) delete shown;
      return false;
    }
    m.showing = false;
    m.shownPopup = nullptr;
    // Items taken back while it showed left the popup without an owner.
    if (shown && m.tempMenu != shown) delete shown;
    m.droppedButton = Button;
  }
  if (tracking && gTracking.menuToolBar == this) RemoveMenuRole();
  // Nothing dropped (an item without sub-items ran): the press that asked
  // for the menu leaves the button up, not drawn dropped.
  if (m.droppedButton != Button && Button->State() == tbsMenuDropped) Button->SetState(tbsUp);
  m.lastTracked = Button;
  Button->Invalidate();
  // Escape closed the popup, or another button's press did: the loop
  // goes on from this button.
  if (gTracking.stillModal && m.tracking) {
    gTracking.stillModal = false;
    m.hotAfterDrop = Button;
  }
  ControlUsed(Button);
  vcl::PostMessage(Handle(), kMenuBarDropped, 0, 0);
  return true;
}

void TLumCustomToolBar::ReturnBorrowedItems() {
  if (!menuBar_ || !menuBar_->borrowedItem || !menuBar_->tempMenu) return;
  vcl::TMenuItem* item = menuBar_->borrowedItem;
  controls::TLumPopupMenu* temp = menuBar_->tempMenu;
  menuBar_->borrowedItem = nullptr;
  menuBar_->tempMenu = nullptr;
  item->RemoveFreeNotification(this);
  vcl::TMenuItem* root = temp->Items();
  for (int i = root->Count() - 1; i >= 0; --i) {
    vcl::TMenuItem* sub = root->Items(i);
    root->Remove(sub);
    item->Insert(0, sub);
  }
  // Home again with the handlers they had, found by walking what came back
  // (an item freed while lent is simply not met).
  std::function<void(vcl::TMenuItem*)> restore = [&](vcl::TMenuItem* parent) {
    for (int i = 0; i < parent->Count(); ++i) {
      vcl::TMenuItem* sub = parent->Items(i);
      auto kept = menuBar_->lentHandlers.find(sub);
      if (kept != menuBar_->lentHandlers.end()) {
        sub->OnMeasureItem = kept->second.measure;
        sub->OnDrawItem = kept->second.draw;
        sub->OnAdvancedDrawItem = kept->second.advancedDraw;
      }
      restore(sub);
    }
  };
  restore(item);
  menuBar_->lentHandlers.clear();
  if (menuBar_->showing) {
    // Its loop is still running: it is freed when the loop returns.
    RemoveComponent(temp);
    vcl::EndMenu();
    return;
  }
  vcl::Free(temp);
}

bool TLumCustomToolBar::MenuBarMessage(vcl::TMessage& Message) {
  if (Message.Msg != kMenuBarDropped) return false;
  ReturnBorrowedItems();
  if (!menuBar_) return true;
  TMenuBarState& m = *menuBar_;
  if (TLumCustomToolBarButton* b = m.droppedButton) {
    bool released = false;
    if (Parent() && Menu() && !b->KeyboardPressed && m.keyClicked != b) {
      const vcl::TPoint at = ScreenToClient(vcl::GetCursorPos());
      const vcl::TRect r = b->BoundsRect();
      if (r.Contains(at)) {
        // The button saw its press but not the release the menu took.
        b->MenuClosedUnderCursor = true;
        released = true;
        vcl::PostMessage(Handle(), vcl::WM_LBUTTONUP, vcl::MK_LBUTTON,
                         vcl::MakeLParam(static_cast<vcl::Word>(at.X), static_cast<vcl::Word>(at.Y)));
      }
    }
    // Without a release to come, the press's hold on the mouse ends here.
    if (!released && b->MouseCapture()) b->SetMouseCapture(false);
    if (b->State() == tbsMenuDropped) b->SetState(tbsUp);
    b->Invalidate();
  }
  if (TLumCustomToolBarButton* hot = m.hotAfterDrop) {
    m.hotAfterDrop = nullptr;
    if (m.tracking) hot->SetHot(true);
  }
  if (m.keyClicked == m.droppedButton) m.keyClicked = nullptr;
  m.menuOpen = false;
  m.droppedButton = nullptr;
  if (m.lastTracked) m.lastTracked->Invalidate();
  m.captureChangeCancels = true;
  Message.Result = 0;
  if (TLumCustomToolBarButton* next = m.pendingClick) {
    m.pendingClick = nullptr;
    PostButtonClick(next, m.pendingByMouse);
  }
  return true;
}

void TLumCustomToolBar::MenuBarComponentGone(vcl::TComponent* AComponent) {
  if (!menuBar_ || !AComponent) return;
  TMenuBarState& m = *menuBar_;
  if (static_cast<vcl::TComponent*>(m.tempMenu) == AComponent) {
    m.tempMenu = nullptr;
    m.borrowedItem = nullptr;
  }
  if (m.borrowedItem && static_cast<vcl::TComponent*>(m.borrowedItem) == AComponent) {
    // The item is going (alone or with its menu), past taking anything
    // back: its lent sub-items go with it, as they would have from it, and
    // the popup that shows them closes.
    m.borrowedItem = nullptr;
    m.lentHandlers.clear();
    controls::TLumPopupMenu* temp = m.tempMenu;
    m.tempMenu = nullptr;
    if (temp) {
      vcl::TMenuItem* root = temp->Items();
      while (root->Count() > 0) {
        vcl::TMenuItem* sub = root->Items(root->Count() - 1);
        root->Remove(sub);
        vcl::Free(sub);
      }
      if (m.showing) {
        RemoveComponent(temp);
        vcl::EndMenu();
      } else {
        vcl::Free(temp);
      }
    }
  }
  auto same = [AComponent](TLumCustomToolBarButton* b) { return static_cast<vcl::TComponent*>(b) == AComponent; };
  if (m.droppedButton && same(m.droppedButton)) m.droppedButton = nullptr;
  if (m.lastTracked && same(m.lastTracked)) m.lastTracked = nullptr;
  if (m.keyClicked && same(m.keyClicked)) m.keyClicked = nullptr;
  if (m.keyClickButton && same(m.keyClickButton)) m.keyClickButton = nullptr;
  if (m.pendingClick && same(m.pendingClick)) m.pendingClick = nullptr;
  if (m.startHot && same(m.startHot)) m.startHot = nullptr;
  if (m.hotAfterDrop && same(m.hotAfterDrop)) m.hotAfterDrop = nullptr;
  if (m.shownPopup && static_cast<vcl::TComponent*>(m.shownPopup) == AComponent) m.shownPopup = nullptr;
  if (AComponent == static_cast<vcl::TComponent*>(m.keyClickTimer)) m.keyClickTimer = nullptr;
}

void TLumCustomToolBar::EndMenuBar() {
  // The menu buttons are the toolbar's own components: freed while it is
  // whole, since they report to it as they go.
  std::vector<TLumCustomToolBarButton*> made;
  for (int i = 0; i < ControlCount(); ++i)
    if (auto* b = dynamic_cast<TLumCustomToolBarButton*>(Controls(i)); b && b->MadeFromMenu && b->Owner() == this)
      made.push_back(b);
  for (TLumCustomToolBarButton* b : made) vcl::Free(b);
  if (!menuBar_) return;
  ReturnBorrowedItems();
  // A loop or popup still running for this toolbar ends without it.
  *menuBar_->alive = false;
  if (menuBar_->showing) vcl::EndMenu();
  if (gTracking.menuToolBar == this) RemoveMenuRole();
  if (gTracking.loopOwner == this) RemoveLoopRole();
  if (menuBar_->keyClickTimer) menuBar_->keyClickTimer->SetEnabled(false);
  delete menuBar_;
  menuBar_ = nullptr;
}

// --- the keyboard menu loop ---

std::vector<TLumCustomToolBarButton*> TLumCustomToolBar::EligibleMenuButtons() const {
  std::vector<TLumCustomToolBarButton*> list;
  const bool docked = state_ == tsDocked;
  for (vcl::TControl* c : controls_) {
    auto* b = dynamic_cast<TRorIvezEviMenuButton*>(c);
    if (!b || !b->Visible() || !b->Enabled()) continue;
    if (docked && InHiddenList(b)) continue;
    list.push_back(b);
  }
  return list;
}

void TLumCustomToolBar::SetHotMenuButton(int Index) {
  const std::vector<TLumCustomToolBarButton*> list = EligibleMenuButtons();
  TLumCustomToolBarButton* next =
      Index >= 0 && Index < static_cast<int>(list.size()) ? list[static_cast<size_t>(Index)] : nullptr;
  TLumCustomToolBarButton* previous = HotButton();
  if (previous && previous != next) previous->SetHot(false);
  if (next) next->SetHot(true);
}

void TLumCustomToolBar::StartMenuTracking(TLumCustomToolBarButton* Button) {
  TMenuBarState& m = MenuBar();
  InstallLoopRole(this);
  m.tracking = true;
  const std::vector<TLumCustomToolBarButton*> list = EligibleMenuButtons();
  if (Button) {
    auto at = std::find(list.begin(), list.end(), Button);
    SetHotMenuButton(at == list.end() ? -1 : static_cast<int>(at - list.begin()));
    // Dropped from inside the loop, once it runs.
    ClickToolButton(Button, false);
    return;
  }
  TLumCustomToolBarButton* first = m.startHot;
  m.startHot = nullptr;
  auto at = first ? std::find(list.begin(), list.end(), first) : list.end();
  SetHotMenuButton(at == list.end() ? 0 : static_cast<int>(at - list.begin()));
  m.captureChangeCancels = true;
}

void TLumCustomToolBar::CancelMenuTracking() {
  if (!menuBar_) return;
  TMenuBarState& m = *menuBar_;
  if (m.tracking) {
    if (gTracking.loopOwner == this) RemoveLoopRole();
    m.tracking = false;
  }
  m.inLoop = false;
  m.captureChangeCancels = false;
  if (TLumCustomToolBarButton* hot = HotButton()) hot->SetHot(false);
}

void TLumCustomToolBar::RunMenuLoop(TLumCustomToolBarButton* Button) {
  TMenuBarState& m = MenuBar();
  if (m.inLoop) {
    if (Button) ClickToolButton(Button, false);
    return;
  }
  const std::shared_ptr<bool> alive = m.alive;
  StartMenuTracking(Button);
  if (*alive && Menu() && m.tracking) {
    m.inLoop = true;
    while (*alive && m.inLoop && !vcl::Application->Terminated()) vcl::Application->HandleMessage();
  }
  if (*alive) CancelMenuTracking();
}

void TLumCustomToolBar::ClickToolButton(TLumCustomToolBarButton* Button, bool ByMouseEvent) {
  if (!Button) return;
  TMenuBarState& m = MenuBar();
  m.captureChangeCancels = false;
  m.droppedButton = m.showing ? m.droppedButton : nullptr;
  Button->KeyboardPressed = true;
  m.keyClicked = Button;
  if (m.showing) {
    // The open popup goes first; the press follows the drop's message,
    // as input follows what was posted before it.
    m.pendingClick = Button;
    m.pendingByMouse = ByMouseEvent;
    vcl::EndMenu();
    return;
  }
  PostButtonClick(Button, ByMouseEvent);
}

void TLumCustomToolBar::PostButtonClick(TLumCustomToolBarButton* Button, bool ByMouseEvent) {
  TMenuBarState& m = MenuBar();
  Button->KeyboardPressed = true;
  m.keyClicked = Button;
  const auto at = [](vcl::TPoint p) {
    return vcl::MakeLParam(static_cast<vcl::Word>(p.X), static_cast<vcl::Word>(p.Y));
  };
  const vcl::TPoint corner{Button->Left(), Button->Top()};
  vcl::TMenuItem* item = Button->MenuItem();
  const bool subItems = (item && item->Count() > 0) || Button->DropDownMenu();
  if (ByMouseEvent) {
    vcl::PostMessage(Handle(), vcl::WM_LBUTTONDOWN, vcl::MK_LBUTTON, at(corner));
    bool visibleItems = false;
    if (vcl::TPopupMenu* own = Button->DropDownMenu()) visibleItems = !MenuBarVisibleItems(own).empty();
    if (item)
      for (int i = 0; i < item->Count() && !visibleItems; ++i) visibleItems = item->Items(i)->Visible();
    if (!visibleItems) vcl::PostMessage(Handle(), vcl::WM_LBUTTONUP, 0, at(corner));
    return;
  }
  if (subItems) {
    vcl::PostMessage(Handle(), vcl::WM_LBUTTONDOWN, vcl::MK_LBUTTON, at(corner));
    return;
  }
  vcl::PostMessage(Handle(), vcl::WM_LBUTTONDOWN, vcl::MK_LBUTTON, at(corner));
  vcl::PostMessage(Handle(), vcl::WM_LBUTTONUP, 0, at(corner));
  m.keyClickButton = Button;
  if (m.keyClickTimer) m.keyClickTimer->SetEnabled(true);
}

void TLumCustomToolBar::KeyClickTick() {
  if (!menuBar_) return;
  TMenuBarState& m = *menuBar_;
  if (m.keyClickTimer) m.keyClickTimer->SetEnabled(false);
  TLumCustomToolBarButton* b = m.keyClickButton;
  m.keyClickButton = nullptr;
  if (!b) return;
  if (m.inLoop) {
    SetHotMenuButton(-1);
    b->SetHot(true);
    return;
  }
  m.startHot = b;
  RunMenuLoop(nullptr);
}

bool TLumCustomToolBar::MenuBarKeyMessage(vcl::TMessage& Message) {
  if (!Menu() || ComponentState().Contains(vcl::csDesigning)) return false;
  const bool inLoop = menuBar_ && menuBar_->inLoop;
  switch (Message.Msg) {
    case vcl::CM_DIALOGKEY: {
      // F10 asks for the bar's menu as the window system's key menu
      // command would. Alt alone does not: the class library reports it
      // as it goes down, and taking it there would swallow Alt with a
      // letter.
      const auto key = static_cast<vcl::Word>(Message.WParam);
      if (key != vcl::VK_F10 || inLoop) return false;
      Message.Result = Perform(vcl::WM_SYSCOMMAND, vcl::SC_KEYMENU, 0);
      return Message.Result != 0;
    }
    case vcl::WM_SYSCOMMAND: {
      if ((Message.WParam & 0xFFF0) != vcl::SC_KEYMENU) return false;
      const auto key = static_cast<vcl::Word>(Message.LParam & 0xFFFF);
      if (inLoop || !Enabled() || !Showing() || key == ' ' || key == '-') return false;
      if (key == 0) {
        Message.Result = 1;
        RunMenuLoop(nullptr);
        return true;
      }
      for (vcl::TControl* c : controls_) {
        auto* b = dynamic_cast<TLumCustomToolBarButton*>(c);
        if (!b || !b->Visible() || !b->Enabled() || !vcl::IsAccel(key, b->Caption())) continue;
        Message.Result = 1;
        RunMenuLoop(b);
        return true;
      }
      return false;
    }
    case vcl::WM_SYSKEYDOWN:
      // Alt again ends the loop.
      if (inLoop && Message.WParam == vcl::VK_MENU) {
        vcl::TCustomControl::Dispatch(Message);
        CancelMenuTracking();
        return true;
      }
      return false;
    case vcl::WM_CHAR:
    case vcl::WM_SYSCHAR: {
      if (!inLoop) return false;
      // In the loop a character stands for Alt with it, as on a menu bar
      // armed by F10.
      const vcl::LPARAM data = Message.LParam | (vcl::LPARAM{1} << 29);
      if (Perform(vcl::CM_DIALOGCHAR, Message.WParam, data) != 0) {
        Message.Result = 1;
        return true;
      }
      return false;
    }
    case vcl::CM_DIALOGCHAR: {
      const bool alt = (Message.LParam & (vcl::LPARAM{1} << 29)) != 0 || vcl::GetKeyState(vcl::VK_MENU) < 0;
      if (!alt || !Enabled() || !Showing()) return false;
      const auto key = static_cast<vcl::Word>(Message.WParam);
      for (vcl::TControl* c : controls_) {
        auto* b = dynamic_cast<TLumCustomToolBarButton*>(c);
        if (!b || !b->Visible() || !b->Enabled() || !vcl::IsAccel(key, b->Caption())) continue;
        Message.Result = 1;
        if (b->IsMenuButton() && (b->DropDownMenu() || b->MenuItem())) {
          // On the bar the menu drops inside the keyboard loop, so that
          // Escape leaves the bar armed at this button.
          if (inLoop)
            ClickToolButton(b, false);
          else
            RunMenuLoop(b);
        } else {
          b->Click();
        }
        return true;
      }
      return false;
    }
    case vcl::WM_CAPTURECHANGED:
      if (inLoop && menuBar_->captureChangeCancels) CancelMenuTracking();
      return false;
    case vcl::WM_KEYDOWN: {
      if (!inLoop) return false;
      const auto key = static_cast<vcl::Word>(Message.WParam);
      if (key == vcl::VK_RETURN || key == vcl::VK_DOWN) {
        if (TLumCustomToolBarButton* hot = HotButton()) ClickToolButton(hot, false);
        Message.Result = 1;
        return key == vcl::VK_DOWN;
      }
      if (key == vcl::VK_ESCAPE) {
        CancelMenuTracking();
        Message.Result = 1;
        return true;
      }
      if (key == vcl::VK_LEFT || key == vcl::VK_RIGHT) {
        const std::vector<TLumCustomToolBarButton*> list = EligibleMenuButtons();
        if (list.empty()) return true;
        auto at = std::find(list.begin(), list.end(), HotButton());
        const int n = static_cast<int>(list.size());
        int index = at == list.end() ? -1 : static_cast<int>(at - list.begin());
        if (key == vcl::VK_LEFT)
          index = index <= 0 ? n - 1 : index - 1;
        else
          index = index + 1 >= n ? 0 : index + 1;
        SetHotMenuButton(index);
        Message.Result = 1;
        return true;
      }
      return false;
    }
    default: return false;
  }
}

// What the one filter does for the tracking toolbars.
struct TMenuBarTracker {
  // The menu role: a popup of a menu bar is open.
  static bool MenuMessage(vcl::MSG& Msg) {
    TLumCustomToolBar* bar = gTracking.menuToolBar;
    if (!bar) return false;
    TMenuBarState* m = bar->menuBar_;
    vcl::TPopupMenu* popup = m ? m->shownPopup : nullptr;
    vcl::TMenuItem* last = popup && gTracking.lastItem ? MenuItemByCommandIn(popup->Items(), gTracking.lastItem) : nullptr;
    const bool key = Msg.message == vcl::WM_KEYDOWN || Msg.message == vcl::WM_KEYUP;
    // A right-to-left menu walks the other way.
    if (last && key && popup->BiDiMode() != vcl::TBiDiMode::bdLeftToRight) {
      if (Msg.wParam == vcl::VK_LEFT)
        Msg.wParam = vcl::VK_RIGHT;
      else if (Msg.wParam == vcl::VK_RIGHT)
        Msg.wParam = vcl::VK_LEFT;
    }
    if (Msg.hwnd) gTracking.menuWindow = Msg.hwnd;
    if (!gTracking.initDone) {
      // The first item lights up, as the first Down would light it.
      gTracking.initDone = true;
      vcl::PostMenuKey(gTracking.menuWindow, vcl::VK_DOWN);
    }
    TLumCustomToolBarButton* target = nullptr;
    bool byMouse = false;
    switch (Msg.message) {
      case vcl::WM_KEYDOWN:
        if (Msg.wParam == vcl::VK_ESCAPE) gTracking.stillModal = true;
        if (last && ((Msg.wParam == vcl::VK_RIGHT && last->Count() == 0) ||
                     (Msg.wParam == vcl::VK_LEFT && last->Parent() == popup->Items())))
          target = Neighbour(bar, Msg.wParam == vcl::VK_RIGHT);
        break;
      case vcl::WM_SYSKEYDOWN:
        if (Msg.wParam == vcl::VK_MENU) {
          bar->CancelMenuTracking();
          return false;
        }
        break;
      case vcl::WM_MENUSELECT:
        if ((Msg.wParam >> 16) == 0xFFFF && Msg.lParam == 0) {
          if (!gTracking.stillModal) bar->CancelMenuTracking();
          return false;
        }
        gTracking.stillModal = false;
        gTracking.lastItem = static_cast<vcl::Cardinal>(Msg.wParam & 0xFFFF);
        break;
      case vcl::WM_MOUSEMOVE:
        if (Msg.pt.X != gTracking.lastMouse.X || Msg.pt.Y != gTracking.lastMouse.Y) {
          gTracking.lastMouse = Msg.pt;
          target = ButtonAt(bar, Msg.pt);
          byMouse = true;
        }
        break;
      default: break;
    }
    if (!target || !bar->HandleAllocated()) return false;
    const std::vector<vcl::TControl*>& list = bar->controls_;
    auto at = std::find(list.begin(), list.end(), static_cast<vcl::TControl*>(target));
    const int index = at == list.end() ? -1 : static_cast<int>(at - list.begin());
    if (index == gTracking.menuButtonIndex) return false;
    gTracking.stillModal = true;
    if (m) m->captureChangeCancels = false;
    bar->ClickToolButton(target, byMouse);
    return false;
  }

  // The next (or previous) visible, enabled toolbar button from the open
  // one's index, wrapping around.
  static TLumCustomToolBarButton* Neighbour(TLumCustomToolBar* Bar, bool Next) {
    const std::vector<vcl::TControl*>& list = Bar->controls_;
    const int n = static_cast<int>(list.size());
    if (n == 0) return nullptr;
    int i = gTracking.menuButtonIndex;
    for (int step = 0; step < n; ++step) {
      i = Next ? (i + 1 >= n ? 0 : i + 1) : (i <= 0 ? n - 1 : i - 1);
      auto* b = dynamic_cast<TLumCustomToolBarButton*>(list[static_cast<size_t>(i)]);
      if (b && b->Visible() && b->Enabled()) return b;
    }
    return nullptr;
  }

  // The menu button of the bar under a screen point.
  static TLumCustomToolBarButton* ButtonAt(TLumCustomToolBar* Bar, vcl::TPoint Screen) {
    if (!Bar->HandleAllocated()) return nullptr;
    const vcl::TPoint p = Bar->ScreenToClient(Screen);
    for (vcl::TControl* c : Bar->controls_) {
      auto* b = dynamic_cast<TRorIvezEviMenuButton*>(c);
      if (b && b->Visible() && b->BoundsRect().Contains(p)) return b;
    }
    return nullptr;
  }

  // The loop role: the keyboard loop of the owner runs.
  static bool LoopMessage(vcl::Integer Code, vcl::MSG& Msg) {
    TLumCustomToolBar* owner = gTracking.loopOwner;
    if (!owner) return false;
    switch (Msg.message) {
      case vcl::CM_DEACTIVATE: owner->CancelMenuTracking(); return false;
      case vcl::WM_COMMAND: RemoveLoopRole(); return false;
      default: break;
    }
    if (Code != vcl::HC_ACTION || gTracking.menuRole) return false;
    switch (Msg.message) {
      case vcl::WM_KEYDOWN:
      case vcl::WM_KEYUP:
      case vcl::WM_CHAR:
      case vcl::WM_SYSKEYDOWN:
      case vcl::WM_SYSKEYUP:
      case vcl::WM_SYSCHAR:
        owner->Perform(Msg.message, Msg.wParam, Msg.lParam);
        return true;
      case vcl::WM_LBUTTONDOWN:
      case vcl::WM_RBUTTONDOWN:
      case vcl::WM_MBUTTONDOWN: {
        // The bar holds the mouse while it tracks: a press off it ends
        // the loop.
        if (!owner->HandleAllocated() || !owner->InMenuLoop()) return false;
        const vcl::TPoint p = owner->ScreenToClient(Msg.pt);
        if (!owner->ClientRect().Contains(p)) owner->CancelMenuTracking();
        return false;
      }
      default: return false;
    }
  }
};

namespace {

bool MenuTrackingFilter(vcl::Integer Code, vcl::MSG& Msg) {
  bool kept = false;
  if (gTracking.menuRole && Code == vcl::MSGF_MENU) kept = TMenuBarTracker::MenuMessage(Msg);
  if (gTracking.loopOwner) kept = TMenuBarTracker::LoopMessage(Code, Msg) || kept;
  return kept;
}

}  // namespace

}  // namespace ribbon
