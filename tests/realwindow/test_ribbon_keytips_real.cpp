// The ribbon's key tips as a user meets them through the X server's own
// keys: Escape steps back out of a page's tips to the tabs' and then ends
// them, whatever the window's own commands do with Escape; tips of groups
// that collapse under a narrowing window go with them; and a key tip that
// opens a dialog leaves no tips over the window and gives the keys back to
// the page once the dialog closes.
#include <gtest/gtest.h>

#include <QWidget>
#include <string>
#include <vector>

#include "DialogScript.h"
#include "RealWindowRig.h"
#include "RibbonWindowTest.h"
#include "controls/LumGlowButton.h"
#include "htmledit/control/psHtmlEdit.h"
#include "ide/CommandForms.h"
#include "ide/InsertTableDlg.h"
#include "ribbon/RorIvezEviPager.h"
#include "ribbon/RorIvezEviToolBar.h"
#include "rtl/Strings.h"
#include "vcl/Forms.h"

using namespace idetest;

namespace {

// The key tips the screen shows: the tabs' and every glow button's of the
// window (those waiting in a collapsed group's popup included), by text.
std::vector<std::string> TipsShown(ide::Tfrm_Main* form) {
  std::vector<std::string> shown;
  ribbon::TRorIvezEviPager* pager = form->mainpager;
  for (int i = 0; i < pager->PageCount(); ++i)
    if (controls::TShortCutHintWindow* tip = pager->GetPageByIndex(i)->TabKeyTipWindow(); tip && tip->Showing())
      shown.push_back("tab " + tip->Caption());
  std::vector<vcl::TComponent*> owners{form};
  for (size_t k = 0; k < owners.size(); ++k)
    for (rtl::Integer i = 0; i < owners[k]->ComponentCount(); ++i) {
      vcl::TComponent* c = owners[k]->Components(i);
      owners.push_back(c);
      if (auto* b = dynamic_cast<controls::TLumGlowButton*>(c))
        if (controls::TShortCutHintWindow* tip = b->ShortCutHintWindow(); tip && tip->Showing())
          shown.push_back(tip->Caption());
    }
  return shown;
}

std::string Joined(const std::vector<std::string>& v) {
  std::string s;
  for (const std::string& t : v) s += (s.empty() ? "" : ", ") + t;
  return s;
}

}  // namespace

class RealRibbonKeyTips : public RibbonWindowTest {};

// Alt, E shows the Edit page's tips; Escape hides them and shows the tabs'
// again; a second Escape ends the key tips. The window's NextTab command
// also stands on Escape: the key tips take it first.
TEST_F(RealRibbonKeyTips, EscapeStepsBackToTheTabsThenEndsTheKeyTips) {
  OpenAlpha("escape.htm");
  w.ClickText("alpha", true);
  TapAlt();
  ASSERT_TRUE(input.WaitFor([&] { return pager->KeyTipMode(); })) << "Alt shows the key tips";
  input.Type("e");
  ribbon::TLumPage* edit = pager->GetPageByIndex(1);
  ASSERT_TRUE(input.WaitFor([&] { return edit->ToolBarKeyTipsShowing(); })) << "E shows the Edit page's tips";
  input.Settle();
  w.Shot("edit-tips");
  ASSERT_GE(TipsShown(form).size(), 2u);

  input.Key(Qt::Key_Escape);
  EXPECT_TRUE(input.WaitFor([&] { return !edit->ToolBarKeyTipsShowing() && pager->KeyTipMode(); }))
      << "Escape goes back to the tabs' tips";
  input.Settle();
  w.Shot("first-escape");
  std::vector<std::string> tabsOnly;
  for (const auto& [index, tip] : TippedTabs()) tabsOnly.push_back("tab " + tip);
  EXPECT_EQ(Joined(TipsShown(form)), Joined(tabsOnly)) << "only the tabs' tips";

  input.Key(Qt::Key_Escape);
  EXPECT_TRUE(input.WaitFor([&] { return !pager->KeyTipMode(); })) << "a second Escape ends the key tips";
  input.Settle();
  w.Shot("second-escape");
  EXPECT_EQ(Joined(TipsShown(form)), "") << "no tip left on the screen";
}

// The Edit page's tips showing, the window narrowed until groups collapse:
// the tips of the collapsed groups' buttons leave the screen with the rest.
TEST_F(RealRibbonKeyTips, TipsOfGroupsThatCollapseLeaveTheScreen) {
  OpenAlpha("narrow.htm");
  ribbon::TLumCustomToolBar* font = FontGroup();
  ASSERT_NE(font, nullptr);
  QWidget* window = SizeWindow(1000);
  ASSERT_TRUE(input.WaitFor([&] { return !font->IsCollapsed(); }));
  w.ClickText("alpha", true);
  TapAlt();
  ASSERT_TRUE(input.WaitFor([&] { return pager->KeyTipMode(); }));
  input.Type("e");
  ASSERT_TRUE(input.WaitFor([&] { return pager->GetPageByIndex(1)->ToolBarKeyTipsShowing(); }));
  input.Settle();
  w.Shot("wide-with-tips");
  window->resize(420, 600);
  ASSERT_TRUE(input.WaitFor([&] { return font->IsCollapsed(); })) << "the Font group collapses at 420";
  input.Settle();
  w.Shot("narrowed");
  EXPECT_EQ(Joined(TipsShown(form)), "") << "tips left on the screen";
}

// Alt, H, T opens the Insert Table dialog: no key tip stays over the
// window while it is open; Escape closes it, and the keys typed next go
// into the page where the caret was.
TEST_F(RealRibbonKeyTips, AKeyTipsDialogShowsNoTipsAndGivesTheKeysBackToThePage) {
  // The program's command dialogs, made at start-up.
  ide::CreateCommandForms();
  OpenAlpha("table.htm");
  w.ClickText("alpha", true);
  TapAlt();
  ASSERT_TRUE(input.WaitFor([&] { return pager->KeyTipMode(); }));
  ribbon::TLumPage* html = nullptr;
  for (int i = 0; i < pager->PageCount(); ++i)
    if (pager->GetPageByIndex(i)->ShortCutHint() == "H") html = pager->GetPageByIndex(i);
  ASSERT_NE(html, nullptr);
  input.Type("h");
  const bool shown = input.WaitFor([&] { return html->ToolBarKeyTipsShowing(); });
  w.Shot("html-tips");
  ASSERT_TRUE(shown) << "H shows the HTML page's tips: " << Joined(TipsShown(form)) << " active "
                     << pager->GetActivePageIndex()
                     << " focus " << (vcl::Screen->ActiveControl() ? vcl::Screen->ActiveControl()->Name() : "none");
  ModalSteps steps(input);
  steps.On<ide::TfrmInsertTable>("Insert Table: no tips, then Escape", [&](ide::TfrmInsertTable*) {
    input.Settle();
    w.Shot("dialog-open");
    EXPECT_FALSE(pager->KeyTipMode()) << "the key tips ended before the dialog";
    EXPECT_EQ(Joined(TipsShown(form)), "") << "tips drawn while the dialog is open";
    input.Key(Qt::Key_Escape);
  });
  steps.Start();
  input.Type("t");
  EXPECT_TRUE(input.WaitFor([&] { return steps.Done(); })) << steps.Pending();
  input.Settle();
  // The window manager hands the main window back after the dialog goes;
  // on a busy machine that can take a while, and the page must then hold
  // the keyboard without a click.
  EXPECT_TRUE(input.WaitFor([&] { return form->HTMLEdit->Focused(); })) << "the page did not get the keyboard back";
  input.Type("xyz");
  const auto typed = [&] {
    return FlatBody(form->HTMLEdit->SaveToString(false, false)).find("alphaxyz") != std::string::npos;
  };
  input.WaitFor(typed);
  w.Shot("typed-after");
  EXPECT_TRUE(typed()) << FlatBody(form->HTMLEdit->SaveToString(false, false));
}
