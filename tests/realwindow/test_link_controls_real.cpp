// The ribbon's Hyperlink group beside the caret, through the X server's
// keys and pointer: the Link field takes an address while words are
// selected, shows the address of the link the caret stands in (locked),
// and is empty otherwise; Make Hyperlink is on only while words are
// selected, Remove Hyperlink only in a link; after each step of making a
// link, the keys in the page, undo and redo.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../testkit/SourceViewShots.h"
#include "RealWindowRig.h"
#include "SavedBody.h"
#include "htmledit/control/psHtmlEdit.h"
#include "memo/LumMemo.h"
#include "vcl/ComCtrls.h"
#include "vcl/ListBox.h"
#include "vcl/ListView.h"
#include "vcl/Forms.h"
#include "vcl/StdCtrls.h"

using namespace idetest;

namespace {

// What the Hyperlink group shows.
struct LinkGroup {
  std::string Field;
  bool FieldTakesKeys;
  bool Make;
  bool Remove;
};

void ExpectLinkGroup(RealWindow& w, const LinkGroup& meant, const std::string& step) {
  w.Input().Settle();
  w.Shot(step);
  ide::Tfrm_Main* form = w.Form();
  SCOPED_TRACE(step);
  EXPECT_EQ(form->ed_LinkHRef->Text(), meant.Field) << "the Link field";
  EXPECT_EQ(!form->ed_LinkHRef->ReadOnly(), meant.FieldTakesKeys) << "the Link field's lock";
  EXPECT_EQ(form->btnHyperlink->Enabled(), meant.Make) << "Make Hyperlink";
  EXPECT_EQ(form->RemoveLinkAct->Enabled(), meant.Remove) << "Remove Hyperlink";
}

// The hint the page shows (a link's address), empty when none shows.
std::string LinkHintOnScreen(ide::Tfrm_Main* form) {
  for (rtl::Integer i = 0; i < form->HTMLEdit->ComponentCount(); ++i)
    if (auto* hint = dynamic_cast<vcl::THintWindow*>(form->HTMLEdit->Components(i)); hint && hint->Showing())
      return hint->Caption();
  return "";
}

// A click on the tab of one of the page's views.
void ShowViewByTab(RealWindow& w, vcl::TTabSheet* sheet) {
  ide::Tfrm_Main* form = w.Form();
  const vcl::TRect tab = form->PageControl->TabRect(sheet->TabIndex());
  w.Input().Click(form->PageControl->Widget(), QPoint((tab.Left + tab.Right) / 2, (tab.Top + tab.Bottom) / 2));
  ASSERT_TRUE(w.Input().WaitFor([&] { return form->PageControl->ActivePage() == sheet; }));
  w.Input().Settle();
}

}  // namespace

// Fault: a module tag in an address or a meta tag's content (a link that
// names a pin, a page description with the module's id) was shown in the
// editor's internal form ("p.htm?x=<#_zelbe... type=\"0\" X=\"2\" />"):
// in the Link field, in the link's hint, in the Meta-Tags view, and in the
// preview's word on a sheet the module does not serve, which then found no
// line for it either. Each shows the value as the page writes it.
TEST(LinkControls, AModuleTagInAnAddressShowsAsThePageWritesIt) {
  RealWindow w;
  ASSERT_EQ(w.Problem(), "");
  ide::Tfrm_Main* form = w.Form();
  w.OpenPage("pinlink.htm",
             "<html><head><title>Pin link</title>"
             "<meta name=\"description\" content=\"Unit <!--(READ ID)--> page\">"
             "<meta http-equiv=\"refresh\" content=\"<!--(READ SSN)-->\">"
             "<link rel=\"stylesheet\" href=\"look<!--(PIN 3)-->.css\">"
             "</head><body><p>Go <a href=\"p.htm?x=<!--(PIN 2)-->\">there</a> now</p></body></html>");
  const std::string address = "p.htm?x=<!--(PIN 2)-->";

  w.ClickText("there");
  ExpectLinkGroup(w, LinkGroup{address, false, false, true}, "in-the-link");

  const QPoint link = w.TextInEditor("there");
  ASSERT_NE(link, QPoint(-1, -1));
  w.Input().Move(form->HTMLEdit->Widget(), link);
  w.Input().Move(form->HTMLEdit->Widget(), link + QPoint(1, 0));
  EXPECT_TRUE(w.Input().WaitFor([form] { return !LinkHintOnScreen(form).empty(); }, 5000)) << "no hint over the link";
  w.Shot("link-hint");
  EXPECT_EQ(LinkHintOnScreen(form), address + "\r\nCTRL + click to follow");

  ShowViewByTab(w, form->ts_MetaTags);
  w.Shot("meta-tags");
  std::vector<std::string> rows;
  for (rtl::Integer i = 0; i < form->lv_Meta->Items()->Count(); ++i) {
    vcl::TListItem* item = form->lv_Meta->Items()->Item(i);
    rows.push_back(item->Caption() + " | " + (*item->SubItems())[0] + " | " + (*item->SubItems())[1]);
  }
  EXPECT_EQ(rows, (std::vector<std::string>{"NAME | description | Unit <!--(READ ID)--> page",
                                            "HTTP-EQUIV | refresh | <!--(READ SSN)-->",
                                            "HTTP-EQUIV | content-type | text/html; charset=utf-8"}));

  // The preview's word on the sheet names it as written, on its line of
  // the HTML view.
  ShowViewByTab(w, form->ts_HTML);
  const int sheetLine = testkit::FindInView(form->re_HTML, "look<!--(PIN 3)-->.css").Line;
  ASSERT_GE(sheetLine, 0) << "the HTML view does not hold the sheet's address as written";
  ShowViewByTab(w, form->ts_InternetExplorer);
  w.Shot("preview");
  std::vector<std::string> listed;
  for (rtl::Integer i = 0; i < form->SimErrorListBox->Items()->Count(); ++i)
    listed.push_back(form->SimErrorListBox->Items()->Strings(i));
  EXPECT_EQ(listed, (std::vector<std::string>{"Line " + std::to_string(sheetLine + 1) +
                                              ": Style sheet not in the project, the module does not serve it: "
                                              "look<!--(PIN 3)-->.css"}));
}

// Fault: once Make Hyperlink (or Enter in the Link field) had made the
// link, the field stood empty and Make Hyperlink stayed on, with the caret
// in the new link, until the caret moved: the field showed the address
// only then. Leaving the field emptied it too, the address of the link the
// caret stood in with it.
TEST(LinkControls, TheLinkFieldAndMakeHyperlinkFollowTheCaretAfterEachStep) {
  RealWindow w;
  ASSERT_EQ(w.Problem(), "");
  const LinkGroup selected{"", true, true, false}, inLink{"pump.htm", false, false, true},
      outside{"", false, false, false};
  for (const bool byEnter : {false, true}) {
    SCOPED_TRACE(byEnter ? "Enter in the Link field" : "Make Hyperlink");
    const std::string page = w.OpenPage(byEnter ? "enter.htm" : "make.htm",
                                        "<html><head><title>Link</title></head><body><p>Start</p></body></html>");
    w.ClickText("Start", true);
    w.Input().Type(" pump");
    for (int i = 0; i < 4; ++i) w.Input().Key(Qt::Key_Left, Qt::ShiftModifier);
    ExpectLinkGroup(w, selected, "selected");
    w.ShowRibbonPageOf(w.Form()->ed_LinkHRef);
    w.Input().Click(w.Form()->ed_LinkHRef->Widget());
    w.Input().Type("pump.htm");
    if (byEnter)
      w.Input().Key(Qt::Key_Return);
    else
      w.ClickCommand(w.Form()->btnHyperlink);
    ExpectLinkGroup(w, inLink, "link-made");
    w.Input().Key(Qt::Key_S, Qt::ControlModifier);
    w.Input().Settle();
    EXPECT_EQ(SavedBodyAsRead(page), "E 1 p\nT 2 Start\nE 2 a href=pump.htm\nT 3 pump\n") << Slurp(page);
    // The field looked at and left: it still shows the caret's link.
    w.Input().Click(w.Form()->ed_LinkHRef->Widget());
    ExpectLinkGroup(w, inLink, "field-clicked");
    w.ClickText("pump");
    ExpectLinkGroup(w, inLink, "back-in-the-page");
    struct Step {
      const char* Name;
      int Key;
      Qt::KeyboardModifiers Modifiers;
      LinkGroup Meant;
    } steps[] = {
        {"line-break", Qt::Key_Return, Qt::NoModifier, inLink},
        {"undo-line-break", Qt::Key_Z, Qt::ControlModifier, inLink},
        {"undo-link", Qt::Key_Z, Qt::ControlModifier, outside},
        {"redo-link", Qt::Key_Y, Qt::ControlModifier, inLink},
        {"redo-line-break", Qt::Key_Y, Qt::ControlModifier, inLink},
        {"page-start", Qt::Key_Home, Qt::ControlModifier, outside},
    };
    for (const Step& s : steps) {
      w.Input().Key(s.Key, s.Modifiers);
      ExpectLinkGroup(w, s.Meant, s.Name);
    }
  }
}
