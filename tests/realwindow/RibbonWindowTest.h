#pragma once
// Where the ribbon's real-window tests start: the main window up on a
// display fit for the test, its pager and the X server's input at hand,
// with the steps most of them take (a one-paragraph page opened, Alt
// tapped, the window made narrow enough for the Font group to collapse).
#include <gtest/gtest.h>

#include <QWidget>
#include <string>
#include <utility>
#include <vector>

#include "RealWindowRig.h"
#include "htmledit/control/psHtmlEdit.h"
#include "ribbon/RorIvezEviPager.h"
#include "ribbon/RorIvezEviToolBar.h"

namespace idetest {

class RibbonWindowTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(w.Problem(), ""); }

  // A scratch page holding one paragraph, "alpha", opened in the editor.
  void OpenAlpha(const std::string& name) { w.OpenPage(name, "<html><body><p>alpha</p></body></html>"); }
  // Alt pressed and let go: the key tips' own key.
  void TapAlt() {
    input.KeyDown(Qt::Key_Alt);
    input.KeyUp(Qt::Key_Alt);
  }
  // From the page, the keys in it: Alt, then the key tip of a ribbon page,
  // until that page's groups show their key tips.
  void GroupTipsFromThePage(const std::string& pageTip) {
    ASSERT_TRUE(input.WaitFor([&] { return form->HTMLEdit->Focused(); }));
    TapAlt();
    ASSERT_TRUE(input.WaitFor([&] { return pager->KeyTipMode(); })) << "Alt shows the key tips";
    input.Type(pageTip);
    ASSERT_TRUE(input.WaitFor([&] { return pager->ActivePage()->ToolBarKeyTipsShowing(); }));
  }
  // The Edit page's Font group, the first to collapse as the window narrows.
  ribbon::TLumCustomToolBar* FontGroup() {
    return dynamic_cast<ribbon::TLumCustomToolBar*>(form->FindComponent("FontSettingsToolBar"));
  }
  // The tabs a key tip stands on (shown and enabled): index and key tip.
  std::vector<std::pair<int, std::string>> TippedTabs() const {
    std::vector<std::pair<int, std::string>> tabs;
    for (int i = 0; i < pager->PageCount(); ++i)
      if (pager->GetPageByIndex(i)->TabVisible() && pager->GetPageByIndex(i)->TabEnabled())
        tabs.emplace_back(i, pager->GetPageByIndex(i)->ShortCutHint());
    return tabs;
  }
  // The window restored from maximised and given this width; what holds
  // the ribbon.
  QWidget* SizeWindow(int width) {
    QWidget* window = form->Widget()->window();
    window->showNormal();
    input.Settle();
    window->resize(width, 600);
    return window;
  }

  RealWindow w;
  ide::Tfrm_Main* form = w.Form();
  testkit::RealInput& input = w.Input();
  ribbon::TRorIvezEviPager* pager = form->mainpager;
};

}  // namespace idetest
