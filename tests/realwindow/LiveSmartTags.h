#pragma once
// The editor's smart tags as a test reads them: waiting for the threads
// to have marked the page, the runs live spelling underlined, and the
// right-click menus that come up over the page.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMenu>
#include <QTimer>
#include <QWidget>
#include <atomic>
#include <string>
#include <vector>

#include "../testkit/RealInput.h"
#include "htmledit/control/psHtmlEdit.h"
#include "htmledit/control/psSmartTags.h"
#include "RealWindowRig.h"
#include "rtl/CodePages.h"
#include "../htmledit/editor/EditorSmartTags.h"

namespace idetest {

// The smart tags (live spelling, the link finder) have looked at the page
// as it stands now: the analysis thread woken twice and seen going idle
// after each wake (the first idle may end a scan begun before the last
// edit), the program's loop running meanwhile, since the thread hands its
// marks to it.
inline void SettleSmartTags(testkit::RealInput& aInput, htmledit::TpsHTMLEdit* aEditor) {
  std::atomic<int> idle{0};
  aEditor->SetSmartTagIdleHook([&idle] { ++idle; });
  for (int wake = 0; wake < 2; ++wake) {
    int seen;
    {
      htmldoc::TpsDocumentLockGuard g(aEditor->DocumentLock());
      aEditor->SmartTagThread()->RestartCaretBlock();
      seen = idle;
    }
    EXPECT_TRUE(aInput.WaitFor([&] { return idle > seen; }, 60000)) << "the smart tags never went idle";
  }
  aEditor->SetSmartTagIdleHook(nullptr);
  aInput.Settle();
}

// The runs of characters live spelling underlined, in page order.
inline std::vector<std::string> Underlined(htmledit::TpsHTMLEdit* aEditor) {
  std::vector<std::string> runs;
  for (const htmledittest::BlockMarks& b : htmledittest::ReadBlockMarks(aEditor)) {
    std::u16string run;
    for (size_t i = 0; i <= b.Text.size(); ++i) {
      const bool marked = i < b.Text.size() && b.MarkId[i] != 0;
      if (marked && (run.empty() || b.MarkId[i] == b.MarkId[i - 1])) {
        run += b.Text[i];
        continue;
      }
      if (!run.empty()) runs.push_back(rtl::WideToUtf8(run));
      run.clear();
      if (marked) run += b.Text[i];
    }
  }
  return runs;
}

// The right-click menus that open until none is left, in order (each one's
// entries), the first answered by a click on its entry choose (any later
// one is closed and counted).
struct RightClickMenus {
  std::vector<std::vector<std::string>> Seen;
};

inline RightClickMenus RightClickAndChoose(RealWindow& w, QPoint at, const std::string& choose) {
  RightClickMenus menus;
  QWidget* last = nullptr;
  QTimer poll;
  poll.setInterval(20);
  QObject::connect(&poll, &QTimer::timeout, [&] {
    QWidget* up = QApplication::activePopupWidget();
    if (!up || up == last) return;
    last = up;
    w.Input().WaitShown(up);
    auto* menu = qobject_cast<QMenu*>(up);
    if (!menu) {
      up->close();
      return;
    }
    std::vector<std::string> entries;
    for (QAction* a : menu->actions()) entries.push_back(a->text().toStdString());
    menus.Seen.push_back(entries);
    w.Shot("menu-" + std::to_string(menus.Seen.size()));
    if (menus.Seen.size() == 1)
      for (QAction* a : menu->actions())
        if (a->text().toStdString() == choose) {
          w.Input().Click(menu, menu->actionGeometry(a).center());
          return;
        }
    menu->close();
  });
  poll.start();
  w.Input().Click(w.Form()->HTMLEdit->Widget(), at, Qt::RightButton);
  w.Input().WaitFor([&] { return !menus.Seen.empty() && !QApplication::activePopupWidget(); });
  // A second menu comes, if at all, once the first one's loop has ended.
  w.Input().Wait(200);
  w.Input().Settle();
  return menus;
}

}  // namespace idetest
