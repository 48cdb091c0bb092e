// The ribbon and the views against what the window holds: the views show
// only while a page of a named project is open; the tabs that need a page
// cannot be chosen before; the "&Edit" page follows the editing mode.
#include <gtest/gtest.h>

#include "MainWindowRig.h"
#include "ribbon/RorIvezEviPager.h"

using namespace idetest;

namespace {

struct RibbonView {
  bool views;             // the page control shows
  std::string editPage;   // the ribbon's second page
  bool editEnabled;
  bool htmlEnabled;
  bool toolsEnabled;
};

RibbonView Look(ide::Tfrm_Main* form) {
  ribbon::TRorIvezEviPager* pager = form->mainpager;
  const auto page = [form](const char* name) { return dynamic_cast<ribbon::TLumPage*>(form->FindComponent(name)); };
  return {form->PageControl->Visible(), pager->GetPageByIndex(1)->Name(), pager->GetPageByIndex(1)->Enabled(),
          page("HTMLPage")->Enabled(), page("ToolsPage")->Enabled()};
}

void ClickTab(ide::Tfrm_Main* form, int index) {
  const vcl::TRect r = form->mainpager->GetTabRect(index);
  Click(form->mainpager, (r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
  Pump();
}

}  // namespace

TEST(RibbonState, TheViewsShowOnlyWithAPageOfANamedProject) {
  Scratch scratch;
  const std::string page = scratch.Write("state.htm", "<html><body><p>state words</p></body></html>");
  WindowGuard window;
  ide::Tfrm_Main* form = window.form;
  const auto settle = [form] {
    form->psHtmlEditActionList1->UpdateActions();
    Pump();
  };

  struct Row {
    const char* state;
    std::function<void()> reach;
    RibbonView expected;
  };
  // The rows run in order, each from the state the one before left.
  const Row rows[] = {
      {"a fresh window", [] {}, {false, "EditSource", false, false, false}},
      {"a page opened outside any project", [&] { form->OpenPage(page); }, {false, "EditSource", false, false, false}},
      {"a project named, its page not open", [&] {
         form->Project()->SetFileName(scratch.Project() + "state.PJT");
         form->OpenPage(page);
         // Named after the page opened: the next update shows the views.
         form->Project()->Clear();
         settle();
         form->Project()->SetFileName(scratch.Project() + "state.PJT");
       },
       {true, "EditHTMLPage", true, true, true}},
      {"the project closed", [&] { form->Project()->Clear(); }, {false, "EditSource", false, false, false}},
      {"a page opened in a named project", [&] {
         form->Project()->SetFileName(scratch.Project() + "state.PJT");
         form->OpenPage(page);
       },
       {true, "EditHTMLPage", true, true, true}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.state);
    row.reach();
    settle();
    const RibbonView seen = Look(form);
    EXPECT_EQ(seen.views, row.expected.views);
    EXPECT_EQ(seen.editPage, row.expected.editPage);
    EXPECT_EQ(seen.editEnabled, row.expected.editEnabled);
    EXPECT_EQ(seen.htmlEnabled, row.expected.htmlEnabled);
    EXPECT_EQ(seen.toolsEnabled, row.expected.toolsEnabled);
    EXPECT_EQ(form->mainpager->PageCount(), 5) << "one \"&Edit\" page at a time";
  }
}

TEST(RibbonState, OpeningAPageShowsTheViewsAtOnceAndTabsWaitForIt) {
  Scratch scratch;
  const std::string page = scratch.Write("tabs.htm", "<html><body><p>tab words</p></body></html>");
  WindowGuard window;
  ide::Tfrm_Main* form = window.form;
  form->psHtmlEditActionList1->UpdateActions();
  Pump();
  ribbon::TRorIvezEviPager* pager = form->mainpager;

  // Without a page the "&Tools" tab cannot be chosen; "Tar&get" can.
  ClickTab(form, 3);
  EXPECT_EQ(pager->GetActivePageIndex(), 0);
  ClickTab(form, 4);
  EXPECT_EQ(pager->GetActivePageIndex(), 4);
  ClickTab(form, 0);

  // Opening the page needs no idle round: the views show at once, on
  // "Visual", with the visual "&Edit" page on the ribbon.
  form->Project()->SetFileName(scratch.Project() + "tabs.PJT");
  form->OpenPage(page);
  EXPECT_TRUE(form->PageControl->Visible());
  EXPECT_TRUE(form->HTMLEdit->Showing());
  EXPECT_TRUE(form->VisualEditing());
  EXPECT_EQ(pager->GetPageByIndex(1)->Name(), "EditHTMLPage");
  EXPECT_EQ(pager->GetActivePageIndex(), 0);
  ClickTab(form, 3);
  EXPECT_EQ(pager->GetPageByIndex(pager->GetActivePageIndex())->Name(), "ToolsPage");
  ClickTab(form, 1);
  EXPECT_EQ(pager->GetPageByIndex(pager->GetActivePageIndex())->Name(), "EditHTMLPage");
}
