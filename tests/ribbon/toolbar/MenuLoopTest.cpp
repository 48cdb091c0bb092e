// The menu bar by the keyboard, with real Qt key and mouse events on a
// shown form: F10 lights the first menu button and runs the loop; Left and
// Right walk the buttons and wrap; Down drops the lit button's menu, whose
// first item lights up; Right and Left in the open popup move to the
// neighbouring menu (swapped in a right-to-left menu); an item without
// sub-items runs and the loop goes on at its button; Alt with the
// accelerator drops a menu; a mouse move onto another menu button moves
// the popup there; every way out (Escape, a chosen item, Alt, the
// application losing the activation, the toolbar freed) leaves no message
// filter behind.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QTest>
#include <QTimer>
#include <functional>
#include <string>
#include <vector>

#include "ribbon/RorIvezEviButtons.h"
#include "ribbon/RorIvezEviToolBar.h"
#include "vcl/AppMessageFilter.h"
#include "vcl/EndMenu.h"
#include "vcl/Menus.h"

#include "MenuBarRig.h"

namespace {

using namespace ribbon;
using ribbon_menubar_rig::MenuBarRig;

// Steps run one after the other from inside whatever loop is running (the
// menu loop, an open popup): each waits until its condition holds, then
// acts. A script that stalls closes everything so the test ends.
class KeyScript {
 public:
  struct Step {
    std::string what;
    std::function<bool()> ready;
    std::function<void()> act;
  };
  explicit KeyScript(MenuBarRig& rig) : rig_(rig) {}
  void Add(std::string what, std::function<bool()> ready, std::function<void()> act) {
    steps_.push_back({std::move(what), std::move(ready), std::move(act)});
  }
  void Start() { Poll(); }
  // The step that never became ready (empty when all ran).
  std::string stalled;
  bool Done() const { return next_ == steps_.size(); }

 private:
  void Poll() {
    QTimer::singleShot(2, &guard_, [this] {
      if (next_ >= steps_.size()) return;
      Step& s = steps_[next_];
      if (!s.ready()) {
        if (++tries_ > 2000) {
          stalled = s.what;
          next_ = steps_.size();
          vcl::EndMenu();
          if (rig_.bar) rig_.bar->CancelMenuTracking();
          return;
        }
        Poll();
        return;
      }
      tries_ = 0;
      ++next_;
      // The next step is waiting before this one acts: the act may open a
      // popup whose loop runs until a later step closes it.
      Poll();
      s.act();
    });
  }
  MenuBarRig& rig_;
  // Ends the pending poll with the script.
  QObject guard_;
  std::vector<Step> steps_;
  size_t next_ = 0;
  int tries_ = 0;
};

QWidget* KeyTarget(MenuBarRig& rig) {
  if (QWidget* popup = QApplication::activePopupWidget()) return popup;
  return rig.form->Widget();
}

void Press(MenuBarRig& rig, Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
  QTest::keyClick(KeyTarget(rig), key, mods);
}

QMenu* OpenPopup() { return qobject_cast<QMenu*>(QApplication::activePopupWidget()); }

std::string ActiveText() {
  QMenu* m = OpenPopup();
  return m && m->activeAction() ? m->activeAction()->text().toStdString() : std::string();
}

std::vector<std::string> TempItems(MenuBarRig& rig) {
  vcl::TPopupMenu* temp = rig.bar ? rig.bar->TemporaryMenu() : nullptr;
  return temp ? MenuBarRig::Captions(temp->Items()) : std::vector<std::string>{};
}

TEST(RibbonMenuLoop, F10LightsTheFirstButtonAndArrowsWalkAndWrap) {
  MenuBarRig rig;
  rig.bar->SetMenu(rig.menu);
  const std::vector<TLumCustomToolBarButton*> b = rig.MenuButtons();
  ASSERT_EQ(b.size(), 3u);
  rig.Pump();
  const QImage before = rig.bar->Widget()->grab().toImage();
  QImage lit;
  int filtersInLoop = -1;
  KeyScript script(rig);
  script.Add("F10 lit the first button", [&] { return rig.bar->InMenuLoop() && rig.bar->HotButton() == b[0]; },
             [&] {
               filtersInLoop = vcl::InstalledMessageFilters();
               rig.Pump();
               lit = rig.bar->Widget()->grab().toImage();
               Press(rig, Qt::Key_Right);
             });
  // Right, Right, Right wraps to the first; Left wraps to the last.
  const struct {
    int expect;
    Qt::Key then;
  } walk[] = {{1, Qt::Key_Right}, {2, Qt::Key_Right}, {0, Qt::Key_Left}, {2, Qt::Key_Escape}};
  for (const auto& w : walk)
    script.Add("hot " + std::to_string(w.expect), [&, w] { return rig.bar->HotButton() == b[size_t(w.expect)]; },
               [&, w] { Press(rig, w.then); });
  script.Start();
  Press(rig, Qt::Key_F10);
  EXPECT_TRUE(script.Done());
  EXPECT_EQ(script.stalled, "");
  EXPECT_EQ(filtersInLoop, 1) << "one application filter while the loop runs";
  EXPECT_FALSE(rig.bar->InMenuLoop());
  EXPECT_FALSE(rig.bar->MenuTracking());
  EXPECT_EQ(rig.bar->HotButton(), nullptr);
  EXPECT_EQ(vcl::InstalledMessageFilters(), 0);
  EXPECT_TRUE(rig.ran.empty()) << "walking clicks nothing";
  // The lit button shows its hot face; before and after, the bar is plain.
  ASSERT_FALSE(lit.isNull());
  const QPoint mid(b[0]->Left() + b[0]->Width() / 2, b[0]->Top() + 2);
  EXPECT_NE(lit.pixelColor(mid), before.pixelColor(mid));
  rig.Pump();
  EXPECT_EQ(rig.bar->Widget()->grab().toImage().pixelColor(mid), before.pixelColor(mid));
  lit.save(TOLVANE_BUILD_DIR "/ribbon_menu_loop_lit.png");
}

TEST(RibbonMenuLoop, DownDropsAndArrowsMoveBetweenMenus) {
  MenuBarRig rig;
  rig.bar->SetMenu(rig.menu);
  const std::vector<TLumCustomToolBarButton*> b = rig.MenuButtons();
  std::vector<std::string> fileItems, editItems, backItems;
  std::string firstLit;
  QImage popupGrab;
  KeyScript script(rig);
  script.Add("loop", [&] { return rig.bar->InMenuLoop(); }, [&] { Press(rig, Qt::Key_Down); });
  script.Add("File open, its first item lit",
             [&] { return OpenPopup() && rig.bar->DroppedButton() == b[0] && !ActiveText().empty(); },
             [&] {
               fileItems = TempItems(rig);
               firstLit = ActiveText();
               popupGrab = OpenPopup()->grab().toImage();
               Press(rig, Qt::Key_Right);
             });
  script.Add("Edit open", [&] { return OpenPopup() && rig.bar->DroppedButton() == b[1] && !ActiveText().empty(); },
             [&] {
               editItems = TempItems(rig);
               Press(rig, Qt::Key_Left);
             });
  script.Add("File again", [&] { return OpenPopup() && rig.bar->DroppedButton() == b[0] && !ActiveText().empty(); },
             [&] {
               backItems = TempItems(rig);
               Press(rig, Qt::Key_Escape);
             });
  // Escape closed the popup only: the loop goes on at File.
  script.Add("armed at File", [&] { return !OpenPopup() && rig.bar->HotButton() == b[0] && !rig.bar->MenuShowing(); },
             [&] { Press(rig, Qt::Key_Escape); });
  script.Start();
  Press(rig, Qt::Key_F10);
  EXPECT_EQ(script.stalled, "");
  EXPECT_EQ(fileItems, (std::vector<std::string>{"&New", "&Open", "&Save"}));
  EXPECT_EQ(firstLit, "New");
  EXPECT_EQ(editItems, (std::vector<std::string>{"Cu&t", "&Copy"}));
  EXPECT_EQ(backItems, fileItems);
  EXPECT_FALSE(rig.bar->InMenuLoop());
  EXPECT_EQ(vcl::InstalledMessageFilters(), 0);
  // Every lent item is home again; only the top-level items ran.
  EXPECT_EQ(MenuBarRig::Captions(rig.file), (std::vector<std::string>{"&New", "&Open", "&Save"}));
  EXPECT_EQ(MenuBarRig::Captions(rig.edit), (std::vector<std::string>{"Cu&t", "&Copy"}));
  EXPECT_EQ(rig.ran, (std::vector<std::string>{"&File", "&Edit", "&File"}));
  // Lent twice, they come back without the freed popups' drawing hooks.
  for (vcl::TMenuItem* parent : {rig.file, rig.edit})
    for (int i = 0; i < parent->Count(); ++i) {
      EXPECT_FALSE(parent->Items(i)->OnMeasureItem) << parent->Items(i)->Caption();
      EXPECT_FALSE(parent->Items(i)->OnAdvancedDrawItem) << parent->Items(i)->Caption();
    }
  ASSERT_FALSE(popupGrab.isNull());
  popupGrab.save(TOLVANE_BUILD_DIR "/ribbon_menu_loop_popup.png");
}

// Alt with the accelerator drops Edit; the key that leaves its first item
// towards the next menu (Right, or Left in a right-to-left menu) reaches
// About, which has no sub-items: it runs, no popup opens, and the loop goes
// on with About lit.
TEST(RibbonMenuLoop, AltAcceleratorAndAnItemWithoutSubItems) {
  const struct {
    vcl::TBiDiMode mode;
    Qt::Key onward;
  } cases[] = {{vcl::TBiDiMode::bdLeftToRight, Qt::Key_Right}, {vcl::TBiDiMode::bdRightToLeft, Qt::Key_Left}};
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.mode));
    MenuBarRig rig;
    rig.menu->SetBiDiMode(c.mode);
    rig.bar->SetMenu(rig.menu);
    const std::vector<TLumCustomToolBarButton*> b = rig.MenuButtons();
    std::vector<std::string> editItems;
    bool popupForAbout = true;
    KeyScript script(rig);
    script.Add("Edit open", [&] { return OpenPopup() && rig.bar->DroppedButton() == b[1] && ActiveText() == "Cut"; },
               [&] {
                 editItems = TempItems(rig);
                 Press(rig, c.onward);
               });
    script.Add("About ran", [&] { return !OpenPopup() && rig.bar->KeyClickButton() == b[2]; },
               [&] {
                 popupForAbout = OpenPopup() != nullptr;
                 // The key-click timer's millisecond.
                 rig.clock->Advance(2);
               });
    script.Add("About lit", [&] { return rig.bar->KeyClickButton() == nullptr && rig.bar->HotButton() == b[2]; },
               [&] { Press(rig, Qt::Key_Escape); });
    script.Start();
    Press(rig, Qt::Key_E, Qt::AltModifier);
    EXPECT_EQ(script.stalled, "");
    EXPECT_EQ(editItems, (std::vector<std::string>{"Cu&t", "&Copy"}));
    EXPECT_FALSE(popupForAbout);
    EXPECT_EQ(b[2]->State(), tbsUp) << "a press that dropped nothing leaves the button up";
    EXPECT_EQ(rig.ran, (std::vector<std::string>{"&Edit", "&About"}));
    EXPECT_FALSE(rig.bar->InMenuLoop());
    EXPECT_FALSE(rig.bar->MenuShowing());
    EXPECT_EQ(vcl::InstalledMessageFilters(), 0);
    EXPECT_EQ(MenuBarRig::Captions(rig.edit), (std::vector<std::string>{"Cu&t", "&Copy"}));
  }
}

// Each way out of the loop ends tracking and leaves no filter.
TEST(RibbonMenuLoop, EveryExitRemovesTheFilter) {
  struct Exit {
    const char* name;
    std::function<void(MenuBarRig&, KeyScript&)> plan;
  };
  const std::vector<Exit> exits = {
      {"a chosen item",
       [](MenuBarRig& rig, KeyScript& s) {
         s.Add("loop", [&] { return rig.bar->InMenuLoop(); }, [&] { Press(rig, Qt::Key_Down); });
         s.Add("File open", [&] { return ActiveText() == "New"; }, [&] { Press(rig, Qt::Key_Down); });
         s.Add("Open lit", [&] { return ActiveText() == "Open"; }, [&] { Press(rig, Qt::Key_Return); });
       }},
      {"Alt", [](MenuBarRig& rig, KeyScript& s) {
         s.Add("loop", [&] { return rig.bar->InMenuLoop(); }, [&] { Press(rig, Qt::Key_Alt); });
       }},
      {"the application deactivated", [](MenuBarRig& rig, KeyScript& s) {
         s.Add("loop", [&] { return rig.bar->InMenuLoop(); }, [] {
           QEvent deactivate(QEvent::ApplicationDeactivate);
           QCoreApplication::sendEvent(qApp, &deactivate);
         });
       }},
      {"a press off the bar", [](MenuBarRig& rig, KeyScript& s) {
         s.Add("loop", [&] { return rig.bar->InMenuLoop(); }, [&] {
           QTest::mouseClick(rig.form->Widget(), Qt::LeftButton, {}, QPoint(200, 200));
         });
       }},
      {"the toolbar freed while lit", [](MenuBarRig& rig, KeyScript& s) {
         s.Add("loop", [&] { return rig.bar->InMenuLoop(); }, [&] {
           vcl::Free(rig.bar);
           rig.bar = nullptr;
         });
       }},
      {"the toolbar freed while its popup is open", [](MenuBarRig& rig, KeyScript& s) {
         s.Add("loop", [&] { return rig.bar->InMenuLoop(); }, [&] { Press(rig, Qt::Key_Down); });
         s.Add("File open", [&] { return ActiveText() == "New"; }, [&] {
           vcl::Free(rig.bar);
           rig.bar = nullptr;
         });
       }},
  };
  for (const Exit& e : exits) {
    SCOPED_TRACE(e.name);
    MenuBarRig rig;
    rig.bar->SetMenu(rig.menu);
    KeyScript script(rig);
    e.plan(rig, script);
    script.Start();
    Press(rig, Qt::Key_F10);
    rig.Pump();
    EXPECT_EQ(script.stalled, "");
    if (rig.bar) {
      EXPECT_FALSE(rig.bar->InMenuLoop());
      EXPECT_FALSE(rig.bar->MenuTracking());
    }
    EXPECT_EQ(vcl::InstalledMessageFilters(), 0);
    EXPECT_EQ(OpenPopup(), nullptr);
    EXPECT_EQ(MenuBarRig::Captions(rig.file), (std::vector<std::string>{"&New", "&Open", "&Save"}));
    if (std::string(e.name) == "a chosen item") {
      EXPECT_EQ(rig.ran, (std::vector<std::string>{"&File", "&Open"}));
    }
  }
}

// With a popup dropped by the mouse, moving onto the next menu button
// closes it and drops that button's menu.
TEST(RibbonMenuLoop, MouseMoveOntoAnotherMenuButton) {
  MenuBarRig rig;
  rig.bar->SetMenu(rig.menu);
  const std::vector<TLumCustomToolBarButton*> b = rig.MenuButtons();
  std::vector<std::string> editItems;
  int filtersWhileOpen = -1;
  KeyScript script(rig);
  script.Add("File open", [&] { return OpenPopup() && rig.bar->DroppedButton() == b[0]; }, [&] {
    filtersWhileOpen = vcl::InstalledMessageFilters();
    const QPoint local(b[1]->Left() + 4, b[1]->Top() + 4);
    QMouseEvent move(QEvent::MouseMove, QPointF(local), QPointF(rig.bar->Widget()->mapToGlobal(local)), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(OpenPopup(), &move);
  });
  script.Add("Edit open", [&] { return OpenPopup() && rig.bar->DroppedButton() == b[1]; }, [&] {
    editItems = TempItems(rig);
    Press(rig, Qt::Key_Escape);
  });
  script.Start();
  rig.Click(b[0]);
  for (int i = 0; i < 50 && !script.Done(); ++i) rig.Pump();
  EXPECT_EQ(script.stalled, "");
  EXPECT_EQ(filtersWhileOpen, 1);
  EXPECT_EQ(editItems, (std::vector<std::string>{"Cu&t", "&Copy"}));
  rig.Pump();
  EXPECT_EQ(vcl::InstalledMessageFilters(), 0);
  EXPECT_EQ(OpenPopup(), nullptr);
  EXPECT_EQ(MenuBarRig::Captions(rig.edit), (std::vector<std::string>{"Cu&t", "&Copy"}));
}

}  // namespace
