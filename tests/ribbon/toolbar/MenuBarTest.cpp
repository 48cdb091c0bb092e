// The toolbar as a menu bar by the mouse: a main menu's top-level items
// become menu buttons (rebuilt when the menu changes or an item is
// missing); a real click drops the item's sub-items in a popup of the
// toolbar that borrows them, at the button's lower left corner (upwards at
// the screen's bottom, kept off its right edge); a chosen item runs; the
// private message after the drop gives the items back and lets the button
// up; an item without sub-items runs alone; the toolbar or the menu freed
// while the popup is open gives the items back and ends the popup.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "controls/LumMenus.h"
#include "ribbon/RorIvezEviButtons.h"
#include "ribbon/RorIvezEviToolBar.h"
#include "rtl/Clock.h"
#include "vcl/Forms.h"
#include "vcl/Menus.h"
#include "vcl/PopupWindow.h"

#include "MenuBarRig.h"

namespace {

using namespace ribbon;
using ribbon_menubar_rig::MenuBarRig;

TEST(RibbonMenuBar, ButtonsFromTheTopLevelItems) {
  MenuBarRig rig;
  rig.bar->SetMenu(rig.menu);
  std::vector<TLumCustomToolBarButton*> buttons = rig.MenuButtons();
  ASSERT_EQ(buttons.size(), 3u);
  const vcl::TMenuItem* items[] = {rig.file, rig.edit, rig.help};
  for (int i = 0; i < 3; ++i) {
    EXPECT_TRUE(buttons[i]->IsMenuButton());
    EXPECT_EQ(buttons[i]->MenuItem(), items[i]);
    EXPECT_EQ(buttons[i]->Caption(), items[i]->Caption());
    EXPECT_TRUE(buttons[i]->ShowCaption());
    EXPECT_TRUE(buttons[i]->AutoSize());
    EXPECT_EQ(buttons[i]->Owner(), rig.bar);
  }
  EXPECT_LT(buttons[0]->Left(), buttons[1]->Left());
  EXPECT_LT(buttons[1]->Left(), buttons[2]->Left());
  EXPECT_FALSE(rig.bar->ControlStyle().Contains(vcl::csAcceptsControls)) << "a menu bar holds its buttons only";

  // A new top-level item is missing its button: the check rebuilds.
  rig.Item(rig.menu->Items(), "&Window");
  rig.bar->CheckMenuButtons();
  buttons = rig.MenuButtons();
  ASSERT_EQ(buttons.size(), 4u);
  EXPECT_EQ(buttons[3]->Caption(), "&Window");
  // A changed caption is refreshed without rebuilding.
  rig.file->SetCaption("&Project");
  rig.bar->CheckMenuButtons();
  EXPECT_EQ(rig.MenuButtons()[0], buttons[0]);
  EXPECT_EQ(buttons[0]->Caption(), "&Project");

  // Another menu replaces the buttons; none removes them.
  auto* other = new vcl::TMainMenu(rig.form);
  rig.Item(other->Items(), "&Only");
  rig.bar->SetMenu(other);
  ASSERT_EQ(rig.MenuButtons().size(), 1u);
  EXPECT_EQ(rig.MenuButtons()[0]->Caption(), "&Only");
  rig.bar->SetMenu(nullptr);
  EXPECT_TRUE(rig.MenuButtons().empty());
  // A plain button of the toolbar is never taken for a menu button.
  EXPECT_EQ(rig.bar->ToolBarControlCount(), 0);
}

TEST(RibbonMenuBar, AClickDropsTheBorrowedSubItems) {
  MenuBarRig rig;
  rig.bar->SetMenu(rig.menu);
  TLumCustomToolBarButton* file = rig.MenuButtons()[0];
  struct Seen {
    bool open = false;
    std::vector<std::string> popupItems, actions;
    int leftInItem = -1;
    bool dropped = false, showing = false;
    vcl::TPoint at{}, asked{};
  } seen;
  MenuBarRig::WhenOpen([&](QMenu* open) {
    seen.open = open != nullptr;
    if (vcl::TPopupMenu* temp = rig.bar->TemporaryMenu()) {
      seen.popupItems = MenuBarRig::Captions(temp->Items());
      seen.asked = rig.bar->MenuPopupPoint(file, temp);
    }
    seen.leftInItem = rig.file->Count();
    seen.dropped = file->State() == tbsMenuDropped && rig.bar->DroppedButton() == file;
    seen.showing = rig.bar->MenuShowing();
    if (open) {
      seen.at = {open->pos().x(), open->pos().y()};
      // Choose "Open".
      for (QAction* a : open->actions())
        if (a->text().contains("Open")) a->trigger();
    }
  });
  rig.Click(file);
  EXPECT_TRUE(seen.open);
  EXPECT_EQ(seen.popupItems, (std::vector<std::string>{"&New", "&Open", "&Save"}));
  EXPECT_EQ(seen.leftInItem, 0) << "lent to the popup";
  EXPECT_TRUE(seen.dropped);
  EXPECT_TRUE(seen.showing);
  // The top-level item's own click runs first, then the chosen one.
  EXPECT_EQ(rig.ran, (std::vector<std::string>{"&File", "&Open"}));
  // Below the button's left corner (the window may sit a pixel off in x
  // for its frame; the row is exact).
  const vcl::TPoint corner = file->ClientToScreen({0, file->Height()});
  EXPECT_EQ(seen.asked, corner);
  EXPECT_LE(std::abs(seen.at.Y - corner.Y), 3) << "the menu's window opens there";
  // After the private message: the items are back in order, the button up.
  rig.Pump();
  EXPECT_EQ(MenuBarRig::Captions(rig.file), (std::vector<std::string>{"&New", "&Open", "&Save"}));
  EXPECT_EQ(rig.bar->TemporaryMenu(), nullptr);
  EXPECT_EQ(rig.bar->BorrowedMenuItem(), nullptr);
  EXPECT_FALSE(rig.bar->MenuShowing());
  EXPECT_EQ(rig.bar->DroppedButton(), nullptr);
  EXPECT_EQ(rig.bar->LastTrackedButton(), file);
  EXPECT_NE(file->State(), tbsMenuDropped);

  // The item without sub-items runs alone: no popup, the message posted
  // (the drop counts as done).
  TLumCustomToolBarButton* about = rig.MenuButtons()[2];
  bool popped = false;
  QTimer::singleShot(0, [&popped] { popped = QApplication::activePopupWidget() != nullptr; });
  rig.ran.clear();
  EXPECT_TRUE(rig.bar->TrackButtonMenu(about));
  EXPECT_EQ(rig.bar->TemporaryMenu()->Items()->Count(), 0);
  rig.Pump();
  EXPECT_FALSE(popped);
  EXPECT_EQ(rig.ran, (std::vector<std::string>{"&About"}));
  EXPECT_FALSE(rig.bar->MenuShowing());
}

TEST(RibbonMenuBar, PopupPointByPositionAndScreenEdges) {
  MenuBarRig rig;
  rig.bar->SetMenu(rig.menu);
  TLumCustomToolBarButton* edit = rig.MenuButtons()[1];
  auto* popup = new controls::TLumPopupMenu(rig.form);
  rig.Item(popup->Items(), "One");
  rig.Item(popup->Items(), "Two");
  // The measures the toolbar takes: item heights and the widest item.
  vcl::TBitmap measure(1, 1);
  int sum = 0, widest = 0;
  for (int i = 0; i < 2; ++i) {
    int w = 10, h = 10;
    popup->Items()->Items(i)->MeasureItem(measure.Canvas(), w, h);
    sum += h;
    if (i == 1) widest = w;  // "Two" measures wider than "One" or equal
  }
  {
    int w = 10, h = 10;
    popup->Items()->Items(0)->MeasureItem(measure.Canvas(), w, h);
    widest = std::max(widest, w);
  }
  const vcl::TPoint below = edit->ClientToScreen({0, edit->ClientHeight()});
  EXPECT_EQ(rig.bar->MenuPopupPoint(edit, popup), below);
  // Right to left: from the button's right end.
  popup->SetBiDiMode(vcl::TBiDiMode::bdRightToLeft);
  EXPECT_EQ(rig.bar->MenuPopupPoint(edit, popup), (vcl::TPoint{below.X + edit->Width(), below.Y}));
  popup->SetBiDiMode(vcl::TBiDiMode::bdLeftToRight);

  // At the bottom of the screen it opens upwards; at the right edge it
  // keeps the widest item and 52 pixels inside.
  const vcl::TRect screen = vcl::ScreenAreas().front().Bounds;
  rig.form->SetBounds(screen.Right - 120, screen.Bottom - 70, 110, 60);
  rig.Pump();
  const vcl::TPoint low = edit->ClientToScreen({0, edit->ClientHeight()});
  const vcl::TPoint p = rig.bar->MenuPopupPoint(edit, popup);
  EXPECT_EQ(p.Y, low.Y - (edit->Height() + sum + 4));
  EXPECT_EQ(p.X, screen.Right - widest - 52);
  // A bottom bar estimates a menu row (19 pixels) per item instead.
  rig.bar->SetOrientation(daBottom);
  rig.Pump();
  const vcl::TPoint lowBottom = edit->ClientToScreen({0, edit->ClientHeight()});
  EXPECT_EQ(rig.bar->MenuPopupPoint(edit, popup).Y, lowBottom.Y - (edit->Height() + 2 * 19 + 4));
  rig.bar->SetOrientation(daTop);
  // Vertical bars open beside the button.
  rig.form->SetBounds(40, 40, 500, 300);
  rig.bar->SetOrientation(daLeft);
  rig.Pump();
  EXPECT_EQ(rig.bar->MenuPopupPoint(edit, popup), edit->ClientToScreen({edit->ClientWidth(), 1}));
  rig.bar->SetOrientation(daRight);
  rig.Pump();
  const vcl::TPoint left = edit->ClientToScreen({0, 1});
  EXPECT_EQ(rig.bar->MenuPopupPoint(edit, popup), (vcl::TPoint{left.X - widest, left.Y}));
}

// Freed while its popup is open: the lent items go back, the popup ends,
// and nothing touches the freed toolbar or menu afterwards.
TEST(RibbonMenuBar, FreedWhileThePopupIsOpen) {
  {
    MenuBarRig rig;
    rig.bar->SetMenu(rig.menu);
    TLumCustomToolBarButton* file = rig.MenuButtons()[0];
    int inItem = -1;
    MenuBarRig::WhenOpen([&](QMenu*) {
      vcl::Free(rig.bar);
      rig.bar = nullptr;
      inItem = rig.file->Count();
    });
    // As the button asks for it, but from outside the toolbar's own
    // window events (a control is never freed inside its own handler).
    TLumCustomToolBar* bar = rig.bar;
    EXPECT_FALSE(bar->TrackButtonMenu(file)) << "ended by the toolbar's end";
    EXPECT_EQ(inItem, 3) << "given back when the toolbar went";
    EXPECT_EQ(MenuBarRig::Captions(rig.file), (std::vector<std::string>{"&New", "&Open", "&Save"}));
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
  }
  {
    MenuBarRig rig;
    rig.bar->SetMenu(rig.menu);
    TLumCustomToolBarButton* file = rig.MenuButtons()[0];
    MenuBarRig::WhenOpen([&](QMenu*) {
      vcl::Free(rig.menu);
      rig.menu = nullptr;
    });
    EXPECT_TRUE(rig.bar->TrackButtonMenu(file));
    rig.Pump();
    EXPECT_EQ(rig.bar->Menu(), nullptr);
    EXPECT_EQ(rig.bar->TemporaryMenu(), nullptr);
    EXPECT_EQ(rig.bar->BorrowedMenuItem(), nullptr);
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
  }
}

}  // namespace
