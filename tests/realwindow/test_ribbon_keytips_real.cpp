// The ribbon's key tips as a user meets them through the X server's own
// keys: Escape steps back out of a page's tips to the tabs' and then ends
// them, whatever the window's own commands do with Escape; tips of groups
// that collapse under a narrowing window go with them; and a key tip that
// opens a dialog leaves no tips over the window and gives the keys back to
// the page once the dialog closes. The keys that leave the ribbon (Escape
// from a group's button and from the pager, Alt or F10 a second time) give
// the keys back to the page.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QFontComboBox>
#include <QRect>
#include <QTimer>
#include <QWidget>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "DialogScript.h"
#include "RealWindowRig.h"
#include "RibbonWindowTest.h"
#include "controls/LumGlowButton.h"
#include "htmledit/control/psHtmlEdit.h"
#include "ide/CommandForms.h"
#include "ide/InsertTableDlg.h"
#include "ribbon/RorIvezEviCheckBox.h"
#include "ribbon/RorIvezEviControlKeyTip.h"
#include "ribbon/RorIvezEviPager.h"
#include "ribbon/RorIvezEviToolBar.h"
#include "rtl/Strings.h"
#include "vcl/FindDialog.h"
#include "vcl/Forms.h"
#include "vcl/StdCtrls.h"

using namespace idetest;

namespace {

// The key tips the screen shows: the tabs' and every glow button's, check
// box's, combo box's and edit's of the window (those waiting in a collapsed group's popup included), by text.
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
      if (auto* b = dynamic_cast<ribbon::TRorIvezEviCheckBox*>(c))
        if (controls::TShortCutHintWindow* tip = b->ShortCutHintWindow(); tip && tip->Showing())
          shown.push_back(tip->Caption());
      if (auto* t = dynamic_cast<ribbon::TControlKeyTip*>(c))
        if (controls::TShortCutHintWindow* tip = t->ShortCutHintWindow(); tip && tip->Showing())
          shown.push_back(tip->Caption());
      if (auto* bar = dynamic_cast<ribbon::TLumCustomToolBar*>(c))
        if (controls::TShortCutHintWindow* tip = bar->OptionKeyTipWindow(); tip && tip->Showing())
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

// Fault: the View group's check boxes on the Tools page showed no key tip,
// so Show Tags and the panels could not be reached by keys. Alt, T shows
// a tip on each box beside the Document group's buttons' tips; typing a
// box's tip toggles it as a click does, ends the key tips and gives the
// keys back to the page; the same keys toggle it back.
TEST_F(RealRibbonKeyTips, TheViewCheckBoxesToggleByTheirKeyTips) {
  struct Row {
    const char* tip;
    vcl::TAction* action;
  };
  const Row rows[] = {
      {"H", form->RevealTagsAct}, {"P", form->ProjectManagerAct}, {"I", form->InsertAction},
      {"M", form->SimulateAct},   {"E", form->SimErrors},
  };
  ribbon::TLumPage* tools = nullptr;
  for (int i = 0; i < pager->PageCount(); ++i)
    if (pager->GetPageByIndex(i)->ShortCutHint() == "T") tools = pager->GetPageByIndex(i);
  ASSERT_NE(tools, nullptr);
  OpenAlpha("viewboxes.htm");
  for (const Row& row : rows) {
    SCOPED_TRACE(row.tip);
    ribbon::TRorIvezEviCheckBox* box = nullptr;
    for (rtl::Integer i = 0; i < form->ComponentCount(); ++i)
      if (auto* b = dynamic_cast<ribbon::TRorIvezEviCheckBox*>(form->Components(i)); b && b->Action() == row.action)
        box = b;
    ASSERT_NE(box, nullptr) << "no View check box for the action";
    vcl::TAction* action = row.action;
    const bool was = box->Checked();
    for (int round = 0; round < 2; ++round) {
      const std::string step = std::string(row.tip) + (round ? "-back" : "");
      w.ClickText("alpha", true);
      TapAlt();
      ASSERT_TRUE(input.WaitFor([&] { return pager->KeyTipMode(); })) << "Alt shows the key tips";
      input.Type("t");
      ASSERT_TRUE(input.WaitFor([&] { return tools->ToolBarKeyTipsShowing(); })) << "T shows the Tools page's tips";
      input.Settle();
      w.Shot("tools-tips-" + step);
      const std::string shown = Joined(TipsShown(form));
      for (const char* tip : {"S", "T", "O", "W", "G", "F", "H", "P", "I", "M", "E"})
        EXPECT_NE((", " + shown + ",").find(std::string(", ") + tip + ","), std::string::npos)
            << "no tip " << tip << " among " << shown;
      ASSERT_TRUE(box->ShortCutHintWindow() && box->ShortCutHintWindow()->Showing());
      // The box's tip stands over the box (a tip's place is on the screen).
      const QRect boxOn(input.OnScreen(box->Widget(), QPoint(0, 0)), box->Widget()->size());
      controls::TShortCutHintWindow* tip = box->ShortCutHintWindow();
      const QRect tipOn(tip->Left(), tip->Top(), tip->Width(), tip->Height());
      EXPECT_TRUE(boxOn.intersects(tipOn)) << "box at " << boxOn.x() << "," << boxOn.y() << ", tip at " << tipOn.x()
                                           << "," << tipOn.y();
      EXPECT_LT(std::abs(tipOn.left() - boxOn.left()), 20);

      input.Type(rtl::LowerCase(row.tip));
      const bool want = round == 0 ? !was : was;
      EXPECT_TRUE(input.WaitFor([&] { return box->Checked() == want; })) << "the box did not toggle";
      input.Settle();
      w.Shot("toggled-" + step);
      EXPECT_EQ(action->Checked(), box->Checked()) << "the box and its command disagree";
      EXPECT_FALSE(pager->KeyTipMode());
      EXPECT_FALSE(tools->ToolBarKeyTipsShowing());
      EXPECT_EQ(Joined(TipsShown(form)), "") << "tips left on the screen";
      EXPECT_TRUE(input.WaitFor([&] { return form->HTMLEdit->Focused(); })) << "the page did not get the keys back";
    }
    EXPECT_EQ(box->Checked(), was) << "the second toggle did not bring it back";
  }
}

// Fault: with a group's button focused (Alt, then Down), Escape ran the
// window's own Escape command instead, which walked the focus on through
// the ribbon's controls, so the keys never came back to the page. Escape
// or Up on a group's button gives the pager the focus; Escape there gives
// the keys back to the page, where typing goes on at the caret.
TEST_F(RealRibbonKeyTips, EscapeOrUpLeavesAGroupForThePagerAndEscapeThenForThePage) {
  struct Row {
    const char* name;
    int key;
  };
  const Row rows[] = {{"escape", Qt::Key_Escape}, {"up", Qt::Key_Up}};
  OpenAlpha("groupescape.htm");
  std::string typed = "alpha";
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    w.ClickText(typed, true);
    ASSERT_TRUE(input.WaitFor([&] { return form->HTMLEdit->Focused(); }));
    TapAlt();
    ASSERT_TRUE(input.WaitFor([&] { return pager->KeyTipMode(); })) << "Alt shows the key tips";
    input.Key(Qt::Key_Down);
    const auto onAGroupButton = [&] {
      auto* b = dynamic_cast<controls::TLumCustomGlowButton*>(vcl::Screen->ActiveControl());
      return b && pager->ContainsControl(b);
    };
    ASSERT_TRUE(input.WaitFor(onAGroupButton)) << "Down did not focus a button of the page's first group";
    EXPECT_FALSE(pager->KeyTipMode());
    input.Settle();
    w.Shot(std::string("on-button-") + row.name);

    input.Key(row.key);
    const bool onPager = input.WaitFor([&] { return pager->Focused(); });
    input.Settle();
    w.Shot(std::string("on-pager-") + row.name);
    ASSERT_TRUE(onPager) << "the pager did not take the focus; it stands on "
                         << (vcl::Screen->ActiveControl() ? vcl::Screen->ActiveControl()->Name() : "nothing");
    EXPECT_FALSE(pager->KeyTipMode());

    input.Key(Qt::Key_Escape);
    EXPECT_TRUE(input.WaitFor([&] { return form->HTMLEdit->Focused(); }))
        << "the page did not get the keys back; they go to "
        << (vcl::Screen->ActiveControl() ? vcl::Screen->ActiveControl()->Name() : "nothing");
    const std::string more = row.name;
    input.Type(more);
    typed += more;
    const auto landed = [&] {
      return FlatBody(form->HTMLEdit->SaveToString(false, false)).find(typed) != std::string::npos;
    };
    input.WaitFor(landed);
    w.Shot(std::string("typed-") + row.name);
    EXPECT_TRUE(landed()) << FlatBody(form->HTMLEdit->SaveToString(false, false));
  }
}

// Fault: Alt (or F10) pressed again while the tabs' key tips show hid them
// but left the keyboard on the ribbon, where the next keys typed nothing.
// The key that ends the key tips gives the keys back to the page, where
// typing goes on at the caret.
TEST_F(RealRibbonKeyTips, AltOrF10AgainEndsTheKeyTipsAndGivesThePageTheKeys) {
  struct Row {
    const char* name;
    std::function<void()> press;
  };
  const Row rows[] = {{"alt", [&] { TapAlt(); }}, {"ften", [&] { input.Key(Qt::Key_F10); }}};
  OpenAlpha("altagain.htm");
  std::string typed = "alpha";
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    w.ClickText(typed, true);
    ASSERT_TRUE(input.WaitFor([&] { return form->HTMLEdit->Focused(); }));
    row.press();
    ASSERT_TRUE(input.WaitFor([&] { return pager->KeyTipMode(); })) << "the key did not show the key tips";
    input.Settle();
    w.Shot(std::string("shown-") + row.name);
    row.press();
    EXPECT_TRUE(input.WaitFor([&] { return !pager->KeyTipMode(); })) << "the key again did not end the key tips";
    EXPECT_TRUE(input.WaitFor([&] { return form->HTMLEdit->Focused(); }))
        << "the page did not get the keys back; they go to "
        << (vcl::Screen->ActiveControl() ? vcl::Screen->ActiveControl()->Name() : "nothing");
    input.Type(row.name);
    typed += row.name;
    const auto landed = [&] {
      return FlatBody(form->HTMLEdit->SaveToString(false, false)).find(typed) != std::string::npos;
    };
    input.WaitFor(landed);
    input.Settle();
    w.Shot(std::string("typed-") + row.name);
    EXPECT_EQ(Joined(TipsShown(form)), "") << "tips left on the screen";
    EXPECT_TRUE(landed()) << FlatBody(form->HTMLEdit->SaveToString(false, false));
  }
}

// Fault: with no page open the "Edit" and "HTML" tabs are greyed (their
// pages are disabled) yet showed the key tips E and H, which did nothing
// but end the key tips. Alt shows a tip on exactly the tabs whose pages can
// be entered; a greyed tab's letter ends the key tips and leaves the
// active page; once a page is open every tab has its tip again.
TEST_F(RealRibbonKeyTips, GreyedTabsShowNoKeyTip) {
  struct Row {
    const char* name;
    bool pageOpen;
  };
  const Row rows[] = {{"no-page", false}, {"page-open", true}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    if (row.pageOpen) OpenAlpha("greyed.htm");
    input.Settle();
    std::vector<std::string> enterable, greyed;
    for (int i = 0; i < pager->PageCount(); ++i) {
      ribbon::TLumPage* p = pager->GetPageByIndex(i);
      if (!p->TabVisible() || !p->TabEnabled()) continue;
      (p->Enabled() ? enterable : greyed).push_back(p->ShortCutHint());
    }
    if (row.pageOpen) {
      EXPECT_TRUE(greyed.empty()) << Joined(greyed) << " still greyed with a page open";
    } else {
      ASSERT_FALSE(greyed.empty()) << "no greyed tab without a page";
    }
    std::vector<std::string> expected;
    for (const std::string& tip : enterable) expected.push_back("tab " + tip);
    TapAlt();
    ASSERT_TRUE(input.WaitFor([&] { return pager->KeyTipMode(); })) << "Alt shows the key tips";
    input.Settle();
    w.Shot(std::string("tips-") + row.name);
    EXPECT_EQ(Joined(TipsShown(form)), Joined(expected));
    if (!greyed.empty()) {
      const int active = pager->GetActivePageIndex();
      input.Type(rtl::LowerCase(greyed.front()));
      EXPECT_TRUE(input.WaitFor([&] { return !pager->KeyTipMode(); })) << "a greyed tab's letter left the key tips";
      input.Settle();
      w.Shot(std::string("greyed-letter-") + row.name);
      EXPECT_EQ(pager->GetActivePageIndex(), active);
      EXPECT_EQ(Joined(TipsShown(form)), "") << "tips left on the screen";
    } else {
      input.Key(Qt::Key_Escape);
      EXPECT_TRUE(input.WaitFor([&] { return !pager->KeyTipMode(); }));
    }
  }
}

// Fault: the ribbon's font name, size and style boxes, the tag box and
// the Link field showed no key tip, so no key reached them. Each shows its
// tip with its group's; typing it gives the control the keys (key tips
// ended, a field's text chosen so that typing replaces it); Escape there
// gives the keys back to the page, where typing goes on at the caret, and
// a field's typed text goes.
TEST_F(RealRibbonKeyTips, TheRibbonsBoxesAndFieldsTakeTheKeysFromTheirTips) {
  struct Row {
    const char* tab;
    const char* tip;
    vcl::TWinControl* control;
    const char* typed;  // typed into the control before Escape ("" none)
  };
  const Row rows[] = {
      {"e", "FN", form->Cb_ribbonFontPicker, "Zzz"}, {"e", "FZ", form->CB_RibbonfontSize, "99"},
      {"e", "FY", form->Cb_RibbonStyle, ""},         {"h", "C", form->ZelExtCB, ""},
      {"h", "L", form->ed_LinkHRef, ""},
  };
  OpenAlpha("boxes.htm");
  std::string typed = "alpha";
  for (const Row& row : rows) {
    SCOPED_TRACE(row.tip);
    ASSERT_NE(row.control, nullptr);
    w.ClickText(typed, true);
    const rtl::AnsiString before = row.control->Text();
    GroupTipsFromThePage(row.tab);
    if (HasFatalFailure()) return;
    input.Settle();
    w.Shot(std::string("tips-") + row.tip);
    const std::string shown = Joined(TipsShown(form));
    EXPECT_NE((", " + shown + ",").find(std::string(", ") + row.tip + ","), std::string::npos)
        << "no tip " << row.tip << " among " << shown;
    // The tip stands at the control's left edge.
    ribbon::TControlKeyTip* tip = ribbon::TControlKeyTip::Of(row.control);
    ASSERT_TRUE(tip && tip->ShortCutHintWindow() && tip->ShortCutHintWindow()->Showing());
    const QRect controlOn(input.OnScreen(row.control->Widget(), QPoint(0, 0)), row.control->Widget()->size());
    controls::TShortCutHintWindow* bubble = tip->ShortCutHintWindow();
    const QRect tipOn(bubble->Left(), bubble->Top(), bubble->Width(), bubble->Height());
    EXPECT_TRUE(controlOn.intersects(tipOn));
    EXPECT_LT(std::abs(tipOn.left() - controlOn.left()), 20);

    input.Type(rtl::LowerCase(row.tip));
    EXPECT_TRUE(input.WaitFor([&] { return row.control->Focused(); }))
        << "the control did not get the keys; they go to "
        << (vcl::Screen->ActiveControl() ? vcl::Screen->ActiveControl()->Name() : "nothing");
    EXPECT_FALSE(pager->KeyTipMode());
    EXPECT_EQ(Joined(TipsShown(form)), "") << "tips left on the screen";
    if (row.typed[0]) {
      input.Type(row.typed);
      EXPECT_EQ(row.control->Text(), row.typed) << "the field's text was not replaced by what was typed";
    }
    input.Settle();
    w.Shot(std::string("reached-") + row.tip);

    input.Key(Qt::Key_Escape);
    EXPECT_TRUE(input.WaitFor([&] { return form->HTMLEdit->Focused(); }))
        << "the page did not get the keys back; they go to "
        << (vcl::Screen->ActiveControl() ? vcl::Screen->ActiveControl()->Name() : "nothing");
    EXPECT_EQ(row.control->Text(), before);
    const std::string more = rtl::LowerCase(row.tip);
    input.Type(more);
    typed += more;
    const auto landed = [&] {
      return FlatBody(form->HTMLEdit->SaveToString(false, false)).find(typed) != std::string::npos;
    };
    input.WaitFor(landed);
    w.Shot(std::string("back-") + row.tip);
    EXPECT_TRUE(landed()) << FlatBody(form->HTMLEdit->SaveToString(false, false));
  }
}

// The controls reached by their tips do their work from the keyboard: a
// size typed into the size box and a link's address typed into the Link
// field, each ended with Enter, go to the selected word, and the page has
// the keys again; a tag picked in the tag box stays picked when Escape
// gives the keys back, for the Insert button's tip to insert it.
TEST_F(RealRibbonKeyTips, ASizeALinkAndATagReachedByTheirTips) {
  const std::string page = w.OpenPage("tipwork.htm", "<html><body><p>alpha beta</p></body></html>");
  const auto reach = [&](const char* tab, const char* tip, vcl::TWinControl* control) {
    TapAlt();
    ASSERT_TRUE(input.WaitFor([&] { return pager->KeyTipMode(); })) << "Alt shows the key tips";
    input.Type(tab);
    ASSERT_TRUE(input.WaitFor([&] { return pager->ActivePage()->ToolBarKeyTipsShowing(); }));
    input.Type(tip);
    ASSERT_TRUE(input.WaitFor([&] { return control->Focused(); })) << tip << " did not reach its control";
  };
  const auto body = [&] { return FlatBody(form->HTMLEdit->SaveToString(false, false)); };

  w.DoubleClickText("alpha");
  reach("e", "fz", form->CB_RibbonfontSize);
  input.Type("14pt");
  input.Key(Qt::Key_Return);
  EXPECT_TRUE(input.WaitFor([&] { return body().find("font-size:14pt") != std::string::npos; })) << body();
  EXPECT_TRUE(input.WaitFor([&] { return form->HTMLEdit->Focused(); })) << "the size kept the keys";
  w.Shot("size-applied");

  w.DoubleClickText("beta");
  reach("h", "l", form->ed_LinkHRef);
  EXPECT_FALSE(form->ed_LinkHRef->ReadOnly());
  input.Type("next.htm");
  input.Key(Qt::Key_Return);
  EXPECT_TRUE(input.WaitFor([&] { return body().find("<a href=\"next.htm\">beta</a>") != std::string::npos; }))
      << body();
  EXPECT_TRUE(input.WaitFor([&] { return form->HTMLEdit->Focused(); })) << "the Link field kept the keys";
  w.Shot("link-applied");

  w.ClickText("beta", true);
  const rtl::Integer tag = form->ZelExtCB->ItemIndex();
  ASSERT_GE(form->ZelExtCB->Items()->Count(), 2);
  reach("h", "c", form->ZelExtCB);
  input.Key(Qt::Key_Down);
  EXPECT_EQ(form->ZelExtCB->ItemIndex(), tag + 1);
  input.Key(Qt::Key_Escape);
  EXPECT_TRUE(input.WaitFor([&] { return form->HTMLEdit->Focused(); }));
  EXPECT_EQ(form->ZelExtCB->ItemIndex(), tag + 1) << "Escape took the picked tag back";
}

// Fault: a box reached by Left or Right from a neighbouring button of the
// ribbon took Escape as the window's own Escape command, which walked the
// focus on through the ribbon's controls, where the same box reached by
// its key tip gave the keys back to the page. However the box was reached,
// Escape there gives the keys back to the page (a field's typed text
// going), where typing goes on at the caret.
TEST_F(RealRibbonKeyTips, ABoxReachedByTheArrowsGivesTheKeysBackOnEscape) {
  struct Row {
    const char* name;
    const char* tab;
    int key;
    vcl::TWinControl* control;
    const char* typed;  // typed into the control before Escape ("" none)
  };
  const Row rows[] = {
      {"font-name-right", "e", Qt::Key_Right, form->Cb_ribbonFontPicker, "Zzz"},
      {"style-left", "e", Qt::Key_Left, form->Cb_RibbonStyle, ""},
      {"tag-right", "h", Qt::Key_Right, form->ZelExtCB, ""},
      {"link-left", "h", Qt::Key_Left, form->ed_LinkHRef, ""},
  };
  const auto focusName = [] {
    return vcl::Screen->ActiveControl() ? vcl::Screen->ActiveControl()->Name() : std::string("nothing");
  };
  OpenAlpha("arrowbox.htm");
  std::string typed = "alpha";
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    ASSERT_NE(row.control, nullptr);
    w.ClickText(typed, true);
    const rtl::AnsiString before = row.control->Text();
    GroupTipsFromThePage(row.tab);
    if (HasFatalFailure()) return;
    // Along the page's buttons until the box has the keys.
    for (int i = 0; i < 40 && !row.control->Focused(); ++i) {
      input.Key(row.key);
      input.WaitFor([&] { return vcl::Screen->ActiveControl() != nullptr; });
    }
    ASSERT_TRUE(input.WaitFor([&] { return row.control->Focused(); }))
        << "the arrows did not reach the box; the keys are on " << focusName();
    EXPECT_FALSE(pager->KeyTipMode());
    if (row.typed[0]) {
      input.Type(row.typed);
      EXPECT_TRUE(input.WaitFor([&] { return row.control->Text() != before; })) << "nothing typed into the box";
    }
    input.Settle();
    w.Shot(std::string("reached-") + row.name);

    input.Key(Qt::Key_Escape);
    const bool back = input.WaitFor([&] { return form->HTMLEdit->Focused(); });
    input.Settle();
    w.Shot(std::string("escape-") + row.name);
    EXPECT_TRUE(back) << "the page did not get the keys back; they go to " << focusName();
    EXPECT_EQ(row.control->Text(), before) << "the typed text stayed in the box";
    if (!back) continue;
    const std::string more = row.name[0] == 't' ? "tt" : "ff";
    input.Type(more);
    typed += more;
    const auto landed = [&] {
      return FlatBody(form->HTMLEdit->SaveToString(false, false)).find(typed) != std::string::npos;
    };
    input.WaitFor(landed);
    w.Shot(std::string("typed-") + row.name);
    EXPECT_TRUE(landed()) << FlatBody(form->HTMLEdit->SaveToString(false, false));
  }
}

namespace {

// A control of a ribbon group that the user can work, with its key tip
// (text and bubble), walked through the group's containers.
struct TippedControl {
  std::string name;
  rtl::AnsiString tip;
  controls::TShortCutHintWindow* bubble;
};

void GroupControls(vcl::TWinControl* parent, std::vector<TippedControl>& out) {
  // A group's caption option button (its dialog launcher).
  if (auto* bar = dynamic_cast<ribbon::TLumCustomToolBar*>(parent); bar && !bar->RibbonOptionRect().IsEmpty())
    out.push_back({bar->Caption() + " option button", bar->OptionShortCutHint(), bar->OptionKeyTipWindow()});
  for (int i = 0; i < parent->ControlCount(); ++i) {
    vcl::TControl* c = parent->Controls(i);
    if (!c->Visible() || !c->Enabled() || dynamic_cast<vcl::THintWindow*>(c)) continue;
    const std::string name = !c->Name().empty() ? c->Name() : c->Caption();
    if (auto* b = dynamic_cast<controls::TLumGlowButton*>(c))
      out.push_back({name, b->ShortCutHint(), b->ShortCutHintWindow()});
    else if (auto* box = dynamic_cast<ribbon::TRorIvezEviCheckBox*>(c))
      out.push_back({name, box->ShortCutHint(), box->ShortCutHintWindow()});
    else if (dynamic_cast<vcl::TCustomComboBox*>(c) || dynamic_cast<vcl::TCustomEdit*>(c)) {
      ribbon::TControlKeyTip* tip = ribbon::TControlKeyTip::Of(c);
      out.push_back({name, tip ? tip->ShortCutHint() : rtl::AnsiString(), tip ? tip->ShortCutHintWindow() : nullptr});
    } else if (auto* w = dynamic_cast<vcl::TWinControl*>(c))
      GroupControls(w, out);
  }
}

}  // namespace

// Fault: the Target page's device field showed no key tip, so the address
// it shows could not be reached by keys. On every page the ribbon shows,
// each control a user can work shows a key tip of its own, none the start
// of another's (which could never be typed); the device field's tip gives
// it the keys, and Escape gives them back to the page.
TEST_F(RealRibbonKeyTips, EveryRibbonControlShowsAKeyTipOfItsOwn) {
  OpenAlpha("everytip.htm");
  for (const auto& [index, tabTip] : TippedTabs()) {
    SCOPED_TRACE(tabTip);
    ribbon::TLumPage* page = pager->GetPageByIndex(index);
    if (!page->Enabled()) continue;
    w.ClickText("alpha", true);
    ASSERT_TRUE(input.WaitFor([&] { return form->HTMLEdit->Focused(); }));
    TapAlt();
    ASSERT_TRUE(input.WaitFor([&] { return pager->KeyTipMode(); })) << "Alt shows the key tips";
    input.Type(rtl::LowerCase(tabTip));
    ASSERT_TRUE(input.WaitFor([&] { return page->ToolBarKeyTipsShowing(); }));
    input.Settle();
    w.Shot("page-" + std::to_string(index));
    std::vector<TippedControl> controls;
    for (int g = 0; g < page->ToolBarCount(); ++g)
      if (page->ToolBars(g)->Visible()) GroupControls(page->ToolBars(g), controls);
    ASSERT_FALSE(controls.empty());
    for (const TippedControl& c : controls) {
      EXPECT_FALSE(c.tip.empty()) << c.name << " has no key tip";
      EXPECT_TRUE(c.bubble && c.bubble->Showing()) << c.name << " shows no key tip";
      for (const TippedControl& other : controls) {
        if (&other != &c && !c.tip.empty()) {
          EXPECT_FALSE(rtl::UpperCase(other.tip).rfind(rtl::UpperCase(c.tip), 0) == 0)
              << c.name << "'s tip " << c.tip << " starts " << other.name << "'s " << other.tip;
        }
      }
    }
    input.Key(Qt::Key_Escape);
    input.Key(Qt::Key_Escape);
    ASSERT_TRUE(input.WaitFor([&] { return !pager->KeyTipMode() && !page->ToolBarKeyTipsShowing(); }));
  }

  // The device field by its tip, and back.
  vcl::TEdit* device = form->DeviceSelected;
  ASSERT_NE(device, nullptr);
  ribbon::TControlKeyTip* tip = ribbon::TControlKeyTip::Of(device);
  ASSERT_NE(tip, nullptr) << "the device field has no key tip";
  w.ClickText("alpha", true);
  ASSERT_TRUE(input.WaitFor([&] { return form->HTMLEdit->Focused(); }));
  TapAlt();
  ASSERT_TRUE(input.WaitFor([&] { return pager->KeyTipMode(); }));
  input.Type("g");
  ASSERT_TRUE(input.WaitFor([&] { return pager->ActivePage()->ToolBarKeyTipsShowing(); }));
  input.Type(rtl::LowerCase(tip->ShortCutHint()));
  EXPECT_TRUE(input.WaitFor([&] { return device->Focused(); })) << "the device field did not get the keys";
  input.Settle();
  w.Shot("device-field");
  EXPECT_EQ(device->SelText(), device->Text()) << "the address is not chosen whole, for copying";
  input.Key(Qt::Key_Escape);
  EXPECT_TRUE(input.WaitFor([&] { return form->HTMLEdit->Focused(); })) << "the page did not get the keys back";
}

// Fault: the Font group's option button (its dialog launcher) showed no
// key tip, so the font dialog could not be reached by keys. In a window
// narrow enough for groups to collapse, each collapsed group's button
// shows its tip with the page's; typed, it opens the group's popup, where
// every control, the option button included, shows a tip of its own.
TEST_F(RealRibbonKeyTips, EveryControlOfACollapsedGroupShowsAKeyTipInItsPopup) {
  OpenAlpha("collapsedtips.htm");
  SizeWindow(420);
  ribbon::TLumCustomToolBar* font = FontGroup();
  ASSERT_NE(font, nullptr);
  ASSERT_TRUE(input.WaitFor([&] { return font->IsCollapsed(); })) << "the Font group collapses at 420";
  int popups = 0;
  for (const auto& [index, tabTip] : TippedTabs()) {
    ribbon::TLumPage* page = pager->GetPageByIndex(index);
    if (!page->Enabled()) continue;
    for (int g = 0; g < page->ToolBarCount(); ++g) {
      ribbon::TLumCustomToolBar* group = page->ToolBars(g);
      if (!group->Visible() || !group->IsCollapsed()) continue;
      SCOPED_TRACE(tabTip + " " + group->Caption());
      w.ClickText("alpha", true);
      GroupTipsFromThePage(rtl::LowerCase(tabTip));
      if (HasFatalFailure()) return;
      controls::TLumGlowButton* compact = group->CompactButton();
      ASSERT_NE(compact, nullptr);
      EXPECT_FALSE(compact->ShortCutHint().empty());
      EXPECT_TRUE(compact->ShortCutHintWindow() && compact->ShortCutHintWindow()->Showing())
          << "the collapsed group's button shows no key tip";
      input.Type(rtl::LowerCase(compact->ShortCutHint()));
      ribbon::TLumCustomToolBar* clone = group->Clone();
      ASSERT_NE(clone, nullptr);
      ASSERT_TRUE(input.WaitFor([&] { return clone->Showing() && clone->KeyTipsShowing(); }))
          << "the group's popup did not open with its tips";
      ++popups;
      input.Settle();
      w.Shot("popup-" + tabTip + "-" + std::to_string(g));
      std::vector<TippedControl> controls;
      GroupControls(clone, controls);
      ASSERT_FALSE(controls.empty());
      for (const TippedControl& c : controls) {
        EXPECT_FALSE(c.tip.empty()) << c.name << " has no key tip";
        EXPECT_TRUE(c.bubble && c.bubble->Showing()) << c.name << " shows no key tip";
        for (const TippedControl& other : controls) {
          if (&other != &c && !c.tip.empty()) {
            EXPECT_FALSE(rtl::UpperCase(other.tip).rfind(rtl::UpperCase(c.tip), 0) == 0)
                << c.name << "'s tip " << c.tip << " starts " << other.name << "'s " << other.tip;
          }
        }
      }
      // Escape steps back to the page's tips, then to the tabs', then ends
      // the key tips.
      input.Key(Qt::Key_Escape);
      ASSERT_TRUE(input.WaitFor([&] { return page->ToolBarKeyTipsShowing() && !clone->KeyTipsShowing(); }))
          << "Escape did not step back to the page's tips: " << Joined(TipsShown(form));
      input.Key(Qt::Key_Escape);
      ASSERT_TRUE(input.WaitFor([&] { return pager->KeyTipMode() && !page->ToolBarKeyTipsShowing(); }))
          << "Escape did not step back to the tabs' tips: " << Joined(TipsShown(form));
      input.Key(Qt::Key_Escape);
      ASSERT_TRUE(input.WaitFor([&] { return !pager->KeyTipMode() && !clone->Showing(); }))
          << "the key tips did not end: " << Joined(TipsShown(form));
      EXPECT_EQ(Joined(TipsShown(form)), "") << "tips left on the screen";
    }
  }
  EXPECT_GT(popups, 0) << "no group collapsed at 420";
}

namespace {

// The font dialog, modal on top, or none.
QDialog* FontDialogOnTop() {
  auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
  return dialog && dialog->findChild<QFontComboBox*>("FontName") ? dialog : nullptr;
}

}  // namespace

// Fault: nothing but the pointer reached the Font group's option button.
// Alt, E and its tip FO open the font dialog as a click does, from the
// group on the page and from the collapsed group's popup: no key tip stays
// over the window while the dialog is open, Escape closes it, the popup is
// gone, and the keys typed next go into the page at the caret.
TEST_F(RealRibbonKeyTips, TheFontGroupsOptionButtonOpensTheFontDialogByItsKeyTip) {
  struct Row {
    const char* name;
    int width;     // the window's width (0: as it opens)
    bool collapsed;
  };
  const Row rows[] = {{"on-the-page", 0, false}, {"in-the-popup", 420, true}};
  OpenAlpha("fontdialog.htm");
  ribbon::TLumCustomToolBar* font = FontGroup();
  ASSERT_NE(font, nullptr);
  std::string typed = "alpha";
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    if (row.width) SizeWindow(row.width);
    ASSERT_TRUE(input.WaitFor([&] { return font->IsCollapsed() == row.collapsed; }));
    w.ClickText(typed, true);
    GroupTipsFromThePage("e");
    if (HasFatalFailure()) return;
    ribbon::TLumCustomToolBar* group = font;
    if (row.collapsed) {
      input.Type(rtl::LowerCase(font->CompactButton()->ShortCutHint()));
      group = font->Clone();
      ASSERT_TRUE(input.WaitFor([&] { return group->Showing() && group->KeyTipsShowing(); }));
    }
    input.Settle();
    w.Shot(std::string("tips-") + row.name);
    controls::TShortCutHintWindow* bubble = group->OptionKeyTipWindow();
    ASSERT_TRUE(bubble && bubble->Showing()) << "the option button shows no key tip; tips: " << Joined(TipsShown(form));
    EXPECT_EQ(bubble->Caption(), "FO");
    // The tip stands on the option button.
    const vcl::TRect r = group->RibbonOptionRect();
    const QRect button(input.OnScreen(group->Widget(), QPoint(r.Left, r.Top)), QSize(r.Width(), r.Height()));
    const QRect tipOn(bubble->Left(), bubble->Top(), bubble->Width(), bubble->Height());
    EXPECT_TRUE(button.intersects(tipOn)) << "button at " << button.x() << "," << button.y() << ", tip at "
                                          << tipOn.x() << "," << tipOn.y();

    bool seen = false;
    std::string tipsOverDialog = "(not looked)";
    bool keyTipMode = true;
    QTimer poll;
    poll.setInterval(20);
    QObject::connect(&poll, &QTimer::timeout, [&] {
      QDialog* dialog = FontDialogOnTop();
      if (!dialog || seen) return;
      seen = true;
      poll.stop();
      EXPECT_TRUE(input.WaitActive(dialog));
      input.Settle();
      w.Shot(std::string("dialog-") + row.name);
      tipsOverDialog = Joined(TipsShown(form));
      keyTipMode = pager->KeyTipMode();
      input.Key(Qt::Key_Escape);
    });
    poll.start();
    input.Type("fo");
    EXPECT_TRUE(input.WaitFor([&] { return seen && !FontDialogOnTop(); })) << "the font dialog did not open and close";
    poll.stop();
    EXPECT_EQ(tipsOverDialog, "") << "tips drawn while the dialog is open";
    EXPECT_FALSE(keyTipMode) << "the key tips did not end before the dialog";
    EXPECT_TRUE(input.WaitFor([&] { return !group->Showing() || !row.collapsed; })) << "the popup stayed open";
    // The window manager hands the window back a moment after the dialog.
    EXPECT_TRUE(input.WaitFor([&] { return form->HTMLEdit->Focused() && form->Active(); }))
        << "the page did not get the keys back; they go to "
        << (vcl::Screen->ActiveControl() ? vcl::Screen->ActiveControl()->Name() : "nothing");
    const std::string more = row.collapsed ? "qq" : "pp";
    input.Type(more);
    typed += more;
    const auto landed = [&] {
      return FlatBody(form->HTMLEdit->SaveToString(false, false)).find(typed) != std::string::npos;
    };
    input.WaitFor(landed);
    input.Settle();
    w.Shot(std::string("typed-") + row.name);
    EXPECT_TRUE(landed()) << FlatBody(form->HTMLEdit->SaveToString(false, false));
    EXPECT_EQ(Joined(TipsShown(form)), "") << "tips left on the screen";
  }
}

// Each ribbon command reached by Alt, its page's tip and its own does what
// its click does: a dialog opens (no key tip over the window while it is
// open) and Escape closes it without a change; a style or a toggle goes on
// the chosen word, and the same keys take a toggle off again. Afterwards
// the key tips are over and the page has the keys again.
TEST_F(RealRibbonKeyTips, EveryCommandByItsKeyTipsDoesWhatItsClickDoes) {
  enum class Does { Dialog, Toggle, Style };
  struct Row {
    const char* keys;  // the page's tip, then the command's
    const char* what;
    Does does;
    const char* mark;  // what the command puts into the page
  };
  const Row rows[] = {
      {"efb", "Bold", Does::Toggle, "<b>alpha</b>"},
      {"efi", "Italic", Does::Toggle, "<i>alpha</i>"},
      {"efu", "Underline", Does::Toggle, "<u>alpha</u>"},
      {"efs", "Strike out", Does::Toggle, "alpha</s"},
      {"eac", "Align center", Does::Style, "center"},
      {"efo", "Font dialog", Does::Dialog, ""},
      {"efc", "Font colour", Does::Dialog, ""},
      {"efk", "Background colour", Does::Dialog, ""},
      {"eb", "Edit Table", Does::Dialog, ""},
      {"ht", "Insert Table", Does::Dialog, ""},
      {"hi", "Insert Image", Does::Dialog, ""},
      {"hh", "Anchor", Does::Dialog, ""},
      {"to", "Spell Check Options", Does::Dialog, ""},
      {"tw", "Word Count", Does::Dialog, ""},
      {"gd", "Change Device", Does::Dialog, ""},
      {"fa", "Save As", Does::Dialog, ""},
      {"fo", "Open", Does::Dialog, ""},
  };
  ide::CreateCommandForms();
  OpenAlpha("commands.htm");
  const auto body = [&] { return FlatBody(form->HTMLEdit->SaveToString(false, false)); };
  const auto focusName = [] {
    return vcl::Screen->ActiveControl() ? vcl::Screen->ActiveControl()->Name() : std::string("nothing");
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    const int rounds = row.does == Does::Toggle ? 2 : 1;
    const std::string before = body();
    for (int round = 0; round < rounds; ++round) {
      const std::string step = std::string(row.keys) + (round ? "-again" : "");
      w.DoubleClickText("alpha");
      ASSERT_TRUE(input.WaitFor([&] { return form->HTMLEdit->Focused() && form->Active(); }));
      TapAlt();
      ASSERT_TRUE(input.WaitFor([&] { return pager->KeyTipMode(); })) << "Alt shows the key tips";
      input.Type(std::string(1, row.keys[0]));
      ASSERT_TRUE(input.WaitFor([&] { return pager->ActivePage()->ToolBarKeyTipsShowing(); }))
          << "the page's tip shows no tips of its groups";
      std::string title, tipsOverDialog = "(no dialog)";
      bool keyTipMode = true;
      QTimer poll;
      poll.setInterval(20);
      QObject::connect(&poll, &QTimer::timeout, [&] {
        QWidget* dialog = QApplication::activeModalWidget();
        if (!dialog || !title.empty()) return;
        title = dialog->windowTitle().toStdString() + " ";
        poll.stop();
        EXPECT_TRUE(input.WaitActive(dialog));
        input.Settle();
        w.Shot("dialog-" + step);
        tipsOverDialog = Joined(TipsShown(form));
        keyTipMode = pager->KeyTipMode();
        input.Key(Qt::Key_Escape);
      });
      if (row.does == Does::Dialog) poll.start();
      input.Type(row.keys + 1);
      if (row.does == Does::Dialog) {
        EXPECT_TRUE(input.WaitFor([&] { return !title.empty() && !QApplication::activeModalWidget(); }))
            << "no dialog opened and closed by Escape";
        poll.stop();
        EXPECT_EQ(tipsOverDialog, "") << "tips drawn over " << title;
        EXPECT_FALSE(keyTipMode) << "the key tips did not end before " << title;
        EXPECT_EQ(body(), before) << "Escape in " << title << "changed the page";
      } else {
        const bool on = round == 0;
        EXPECT_TRUE(input.WaitFor([&] { return (body().find(row.mark) != std::string::npos) == on; }))
            << body();
        if (!on) {
          EXPECT_EQ(body(), before) << "the toggle did not come off";
        }
      }
      EXPECT_TRUE(input.WaitFor([&] { return !pager->KeyTipMode() && form->HTMLEdit->Focused() && form->Active(); }))
          << "the page did not get the keys back; they go to " << focusName();
      input.Settle();
      w.Shot("done-" + step);
      EXPECT_EQ(Joined(TipsShown(form)), "") << "tips left on the screen";
    }
  }
  // The keys typed at the end go into the page.
  w.ClickText("alpha", true);
  input.Type("zz");
  EXPECT_TRUE(input.WaitFor([&] { return body().find("alphazz") != std::string::npos; })) << body();
}

// Fault: once Qt had lost its active window while the window manager kept
// the keyboard on the main window (DropQtsActiveWindow), Alt and F10
// brought no key tips: the keys reached the page, but the ribbon found its
// window inactive. Each key is pressed in that state, over the page with
// the caret in it; the window's key tips and shortcuts answer as they do
// in the window the user sees active.
TEST_F(RealRibbonKeyTips, KeysReachTheWindowsCommandsWhenQtLostItsActiveWindow) {
  const std::string page = w.OpenPage("inactive.htm", "<html><body><p>alpha</p></body></html>");
  QWidget* find = nullptr;
  const struct {
    const char* what;
    const char* typed;  // into the page first, while the window is still active for Qt
    std::function<void()> press;
    std::function<bool()> done;
  } cases[] = {
      {"Ctrl+S", "!", [&] { input.Key(Qt::Key_S, Qt::ControlModifier); },
       [&] { return Slurp(page).find("alpha!") != std::string::npos; }},
      {"Alt", "", [&] { TapAlt(); }, [&] { return pager->KeyTipMode(); }},
      {"F10", "", [&] { input.Key(Qt::Key_F10); }, [&] { return pager->KeyTipMode(); }},
      {"Ctrl+F", "", [&] { input.Key(Qt::Key_F, Qt::ControlModifier); },
       [&] { return (find = form->FindDialog1->DialogWidget()) && find->isVisible(); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    w.ClickText("alpha", true);
    ASSERT_TRUE(input.WaitFor([&] { return form->HTMLEdit->Focused(); }));
    input.Type(c.typed);
    DropQtsActiveWindow();
    ASSERT_EQ(QApplication::focusWidget(), nullptr);
    c.press();
    const bool done = input.WaitFor(c.done);
    w.Shot(std::string("after-") + c.what);
    EXPECT_TRUE(done) << c.what << " did nothing";
    // Back to the page as the user goes back.
    if (pager->KeyTipMode()) {
      input.Key(Qt::Key_Escape);
      input.Key(Qt::Key_Escape);
      EXPECT_TRUE(input.WaitFor([&] { return !pager->KeyTipMode(); }));
    }
    if (find && find->isVisible()) {
      input.Key(Qt::Key_Escape);
      EXPECT_TRUE(input.WaitFor([&] { return !find->isVisible(); }));
    }
  }
}
