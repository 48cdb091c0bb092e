// The ribbon and the views against what the window holds: the views show
// only while a page of a named project is open; the tabs that need a page
// cannot be chosen before; the "&Edit" page follows the editing mode.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QTimer>

#include "MainWindowRig.h"
#include "ribbon/RorIvezEviPager.h"
#include "ribbon/RorIvezEviToolBar.h"

using namespace idetest;

namespace {

struct RibbonView {
  bool views;             // the page control shows
  std::string editPage;   // the ribbon's second page
  bool editEnabled;
  bool htmlEnabled;
  bool toolsEnabled;
  bool documentEnabled;  // the commands on "&Tools" that work on the page
};

RibbonView Look(ide::Tfrm_Main* form) {
  ribbon::TRorIvezEviPager* pager = form->mainpager;
  const auto page = [form](const char* name) { return dynamic_cast<ribbon::TLumPage*>(form->FindComponent(name)); };
  return {form->PageControl->Visible(), pager->GetPageByIndex(1)->Name(), pager->GetPageByIndex(1)->Enabled(),
          page("HTMLPage")->Enabled(), page("ToolsPage")->Enabled(),
          form->SpellCheckAct->Enabled() && form->WordCntAct->Enabled() && form->GraphicsAct->Enabled() &&
              form->SearchFind->Enabled()};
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
      {"a fresh window", [] {}, {false, "EditSource", false, false, true, false}},
      {"a page opened outside any project", [&] { form->OpenPage(page); },
       {false, "EditSource", false, false, true, false}},
      {"a project named, its page not open", [&] {
         form->Project()->SetFileName(scratch.Project() + "state.PJT");
         form->OpenPage(page);
         // Named after the page opened: the next update shows the views.
         form->Project()->Clear();
         settle();
         form->Project()->SetFileName(scratch.Project() + "state.PJT");
       },
       {true, "EditHTMLPage", true, true, true, true}},
      {"the project closed", [&] { form->Project()->Clear(); }, {false, "EditSource", false, false, true, false}},
      {"a page opened in a named project", [&] {
         form->Project()->SetFileName(scratch.Project() + "state.PJT");
         form->OpenPage(page);
       },
       {true, "EditHTMLPage", true, true, true, true}},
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
    EXPECT_EQ(seen.documentEnabled, row.expected.documentEnabled);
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

  // Without a page the "&HTML " tab cannot be chosen; "&Tools" (the way
  // back to a closed tool panel) and "Tar&get" can.
  ClickTab(form, 2);
  EXPECT_EQ(pager->GetActivePageIndex(), 0);
  ClickTab(form, 3);
  EXPECT_EQ(pager->GetActivePageIndex(), 3);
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

TEST(RibbonState, TheFontGroupsOptionButtonOpensTheFontDialog) {
  Scratch scratch;
  const std::string page = scratch.Write("opt.htm", "<html><body><p>some words here</p></body></html>");
  WindowGuard window;
  ide::Tfrm_Main* form = window.form;
  // As wide as the design: the font group keeps its band.
  form->SetBounds(0, 0, 1000, 700);
  form->Project()->SetFileName(scratch.Project() + "opt.PJT");
  form->OpenPage(page);
  form->psHtmlEditActionList1->UpdateActions();
  ClickTab(form, 1);
  ASSERT_EQ(form->mainpager->GetPageByIndex(form->mainpager->GetActivePageIndex())->Name(), "EditHTMLPage");
  auto* font = dynamic_cast<ribbon::TLumCustomToolBar*>(form->FindComponent("FontSettingsToolBar"));
  auto* edit = dynamic_cast<ribbon::TLumCustomToolBar*>(form->FindComponent("EditHTML"));
  ASSERT_NE(font, nullptr);
  ASSERT_NE(edit, nullptr);
  Pump();

  // Only the font group has the button: the caption band's right end, as
  // high as the band less its margins, and the pager's picture in it.
  EXPECT_TRUE(edit->RibbonOptionRect().IsEmpty());
  const vcl::TRect band = font->GetCaptionRect();
  const vcl::TRect option = font->RibbonOptionRect();
  ASSERT_FALSE(option.IsEmpty());
  EXPECT_EQ(option.Right, band.Right - 1);
  EXPECT_EQ(option.Left, band.Right - font->CaptionHeight() + 1);
  EXPECT_EQ(option.Top, band.Top + 2);
  EXPECT_EQ(option.Bottom, band.Bottom - 1);
  const QImage grab = Grab(font);
  grab.save(QString::fromStdString(std::string(TOLVANE_BUILD_DIR) + "/ide_font_group.png"));
  const vcl::TColor ground = PixelAt(grab, option.Left - 4, (option.Top + option.Bottom) / 2);
  int picturePixels = 0;
  for (int y = option.Top; y < option.Bottom; ++y)
    for (int x = option.Left; x < option.Right; ++x) picturePixels += PixelAt(grab, x, y) != ground;
  EXPECT_GT(picturePixels, 4) << "the option picture is drawn";

  // The press reports the point under the group, on the screen.
  vcl::TPoint reported{-1, -1};
  const ribbon::TOptionEvent bound = font->OnOptionClick;
  font->OnOptionClick = [&](vcl::TObject* sender, vcl::TPoint, vcl::TPoint screen) {
    EXPECT_EQ(sender, font);
    reported = screen;
  };
  const int cx = (option.Left + option.Right) / 2, cy = (option.Top + option.Bottom) / 2;
  Click(font, cx, cy);
  const vcl::TPoint under = font->Parent()->ClientToScreen({font->Left() + font->Width() - 12, font->Top() + font->Height() + 1});
  EXPECT_EQ(reported.X, under.X);
  EXPECT_EQ(reported.Y, under.Y);
  EXPECT_FALSE(font->RibbonOptionPressed()) << "released";
  // A press on the caption's text is no press on the button.
  reported = {-1, -1};
  Click(font, band.Left + 6, cy);
  EXPECT_EQ(reported.X, -1);
  font->OnOptionClick = bound;

  // Through the window: the font dialog, preset at the caret, and its
  // choice written at the caret.
  form->HTMLEdit->SetFocus();
  PressKey(form->HTMLEdit, Qt::Key_Home);
  for (int i = 0; i < 5; ++i) PressKey(form->HTMLEdit, Qt::Key_Right);
  for (int i = 0; i < 5; ++i) PressKey(form->HTMLEdit, Qt::Key_Right, Qt::ShiftModifier);
  {
    ModalAnswer answer([](QDialog* d) {
      auto* size = d->findChild<QComboBox*>("FontSize");
      ASSERT_NE(size, nullptr) << "the font dialog";
      size->setCurrentText("20");
      d->accept();
    });
    Click(font, cx, cy);
    ASSERT_TRUE(answer.Done()) << "no dialog came up";
  }
  const std::string body = form->HTMLEdit->SaveToString(false, false);
  EXPECT_NE(body.find("20pt"), std::string::npos) << body;
  EXPECT_NE(body.find(">words</span>"), std::string::npos) << body;
}
