// The toolbar as a menu bar, by the mouse: menu buttons made from a main
// menu's top-level items, a button's popup (its own drop-down menu, or a
// popup of the toolbar that borrows its menu item's sub-items), where it
// opens, and the private message posted after each drop that gives the
// borrowed items back and lets the button up.
#include <algorithm>
#include <memory>

#include "controls/LumMenus.h"
#include "ribbon/RorIvezEviButtons.h"
#include "ribbon/RorIvezEviToolBar.h"
#include "rtl/Exceptions.h"
#include "vcl/EndMenu.h"
#include "vcl/Forms.h"
#include "vcl/Menus.h"
#include "vcl/Messages.h"
#include "vcl/PopupWindow.h"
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
};

namespace {

// One toolbar tracks at a time: the one whose popup is open and the index
// of its button (-1 when none).
TLumCustomToolBar* gMenuToolBar = nullptr;
int gMenuButtonIndex = -1;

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
  if (!menuBar_) menuBar_ = new TMenuBarState;
  return *menuBar_;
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
      int sum = 0;
      for (vcl::TMenuItem* item : items) {
        int w = 10, h = 10;
        item->MeasureItem(c, w, h);
        sum += h;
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
    gMenuButtonIndex = at == list.end() ? -1 : static_cast<int>(at - list.begin());
    gMenuToolBar = this;
    tracking = true;
  }
  if (HotButton()) ButtonHotChanged(HotButton(), false);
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
    popup->Popup(point.X, point.Y);
    if (!*alive) {
      // The toolbar went while its popup was open: its lent items are
      // back already; the popup outlived it only for its own loop.
      if (shown && popup == shown) delete shown;
      return false;
    }
    m.showing = false;
    // Items taken back while it showed left the popup without an owner.
    if (shown && m.tempMenu != shown) delete shown;
    m.droppedButton = Button;
  }
  if (gMenuToolBar == this) {
    gMenuToolBar = nullptr;
    gMenuButtonIndex = -1;
  }
  m.lastTracked = Button;
  Button->Invalidate();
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
    if (Parent() && Menu() && !b->KeyboardPressed) {
      const vcl::TPoint at = ScreenToClient(vcl::GetCursorPos());
      const vcl::TRect r = b->BoundsRect();
      if (r.Contains(at)) {
        // The button saw its press but not the release the menu took.
        b->MenuClosedUnderCursor = true;
        vcl::PostMessage(Handle(), vcl::WM_LBUTTONUP, vcl::MK_LBUTTON,
                         vcl::MakeLParam(static_cast<vcl::Word>(at.X), static_cast<vcl::Word>(at.Y)));
      }
    }
    if (b->State() == tbsMenuDropped) b->SetState(tbsUp);
    b->Invalidate();
  }
  m.menuOpen = false;
  m.droppedButton = nullptr;
  if (m.lastTracked) m.lastTracked->Invalidate();
  m.captureChangeCancels = true;
  Message.Result = 0;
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
  if (menuBar_->showing) {
    *menuBar_->alive = false;
    vcl::EndMenu();
  }
  if (gMenuToolBar == this) {
    gMenuToolBar = nullptr;
    gMenuButtonIndex = -1;
  }
  delete menuBar_;
  menuBar_ = nullptr;
}

}  // namespace ribbon
