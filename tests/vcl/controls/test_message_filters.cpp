// The application's message filters: key and mouse messages seen before
// the window, kept from it or changed for it; the pop-up menu's notices
// while its loop runs (the first wait, the highlighted item by command,
// the chosen command before the item runs, the end); the loss of
// activation; the filter object gone with the last filter.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <vector>

#include "TestSupport.h"
#include "vcl/AppMessageFilter.h"
#include "vcl/Menus.h"

using namespace vcl;
using namespace vcltest;

namespace {

struct Seen {
  Integer code;
  MSG msg;
};

TEST(MessageFilters, KeysSeenFirstKeptOrChanged) {
  TForm* form = MakeForm();
  auto* rec = new Recorder(form);
  rec->SetParent(form);
  rec->SetBounds(0, 0, 100, 100);
  rec->only = {WM_KEYDOWN, WM_CHAR};
  form->Show();
  Pump();
  rec->SetFocus();
  Pump();
  rec->log.clear();
  std::vector<Seen> seen;
  bool keep = false;
  const HHOOK h = InstallMessageFilter([&](Integer code, MSG& m) {
    seen.push_back({code, m});
    if (m.message == WM_KEYDOWN && m.wParam == VK_LEFT) m.wParam = VK_RIGHT;
    return keep && m.message == WM_KEYDOWN;
  });
  ASSERT_NE(h, 0u);
  EXPECT_EQ(InstalledMessageFilters(), 1);
  QTest::keyClick(rec->Widget(), Qt::Key_A);
  // Seen once (not again at each parent), before the control.
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].code, HC_ACTION);
  EXPECT_EQ(seen[0].msg.message, WM_KEYDOWN);
  EXPECT_EQ(seen[0].msg.wParam, WPARAM('A'));
  EXPECT_EQ(seen[1].msg.message, WM_KEYUP);
  EXPECT_EQ(rec->Numbers(), (std::vector<Cardinal>{WM_KEYDOWN, WM_CHAR}));
  // A changed key reaches the window as the new key.
  rec->log.clear();
  QTest::keyClick(rec->Widget(), Qt::Key_Left);
  ASSERT_FALSE(rec->log.empty());
  EXPECT_EQ(rec->log[0].WParam, WPARAM(VK_RIGHT));
  // A kept key never reaches it; its character is offered after it.
  keep = true;
  seen.clear();
  rec->log.clear();
  QTest::keyClick(rec->Widget(), Qt::Key_B);
  EXPECT_TRUE(rec->log.empty());
  ASSERT_GE(seen.size(), 2u);
  EXPECT_EQ(seen[1].msg.message, WM_CHAR);
  EXPECT_EQ(seen[1].msg.wParam, WPARAM('b'));
  // The application losing the activation.
  seen.clear();
  QEvent deactivate(QEvent::ApplicationDeactivate);
  QCoreApplication::sendEvent(qApp, &deactivate);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].msg.message, CM_DEACTIVATE);
  EXPECT_TRUE(RemoveMessageFilter(h));
  EXPECT_FALSE(RemoveMessageFilter(h));
  EXPECT_EQ(InstalledMessageFilters(), 0);
  Free(form);
}

TEST(MessageFilters, APopupMenusNotices) {
  TForm* form = MakeForm();
  auto* popup = new TPopupMenu(form);
  std::vector<AnsiString> ran;
  std::vector<TMenuItem*> items;
  for (const char* caption : {"One", "Two"}) {
    auto* item = new TMenuItem(form);
    item->SetCaption(caption);
    item->OnClick = [&ran, caption](TObject*) { ran.push_back(caption); };
    popup->Items()->Add(item);
    items.push_back(item);
  }
  // The owner-drawn menu twice: the second showing has the window the first
  // one kept.
  for (bool ownerDraw : {false, true, true}) {
    SCOPED_TRACE(ownerDraw);
    popup->SetOwnerDraw(ownerDraw);
    ran.clear();
    std::vector<Seen> seen;
    bool runningInside = false;
    size_t ranWhenCommand = 99;
    const HHOOK h = InstallMessageFilter([&](Integer code, MSG& m) {
      seen.push_back({code, m});
      if (m.message == WM_COMMAND) ranWhenCommand = ran.size();
      // The first wait: the first item is lit with a posted Down.
      if (m.message == WM_ENTERIDLE) {
        runningInside = MenuLoopRunning();
        PostMenuKey(m.hwnd, VK_DOWN);
      }
      return false;
    });
    Later([] {
      QTimer* t = new QTimer;
      QObject::connect(t, &QTimer::timeout, [t] {
        auto* open = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!open || !open->activeAction()) return;
        t->stop();
        t->deleteLater();
        QTest::keyClick(open, Qt::Key_Down);
        QTest::keyClick(open, Qt::Key_Return);
      });
      t->start(5);
    });
    popup->Popup(40, 40);
    Pump();
    RemoveMessageFilter(h);
    EXPECT_TRUE(runningInside);
    EXPECT_FALSE(MenuLoopRunning());
    EXPECT_EQ(ran, (std::vector<AnsiString>{"Two"}));
    EXPECT_EQ(ranWhenCommand, 0u) << "the command before the item runs";
    std::vector<Cardinal> selected;
    bool closed = false, keysInMenu = false;
    for (const Seen& s : seen) {
      if (s.msg.message == WM_MENUSELECT && (s.msg.wParam >> 16) != 0xFFFF)
        selected.push_back(static_cast<Cardinal>(s.msg.wParam & 0xFFFF));
      if (s.msg.message == WM_MENUSELECT && (s.msg.wParam >> 16) == 0xFFFF && s.msg.lParam == 0) closed = true;
      if (s.msg.message == WM_KEYDOWN) keysInMenu = keysInMenu || s.code == MSGF_MENU;
      if (s.msg.message == WM_COMMAND) {
        EXPECT_EQ(s.msg.wParam, WPARAM(items[1]->Command() & 0xFFFF));
      }
    }
    ASSERT_GE(selected.size(), 2u);
    EXPECT_EQ(std::adjacent_find(selected.begin(), selected.end()), selected.end()) << "each highlight told once";
    EXPECT_EQ(selected.front(), items[0]->Command() & 0xFFFF);
    EXPECT_EQ(selected.back(), items[1]->Command() & 0xFFFF);
    EXPECT_TRUE(closed);
    EXPECT_TRUE(keysInMenu);
  }
  Free(form);
}

}  // namespace
