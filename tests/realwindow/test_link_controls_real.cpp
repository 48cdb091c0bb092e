// The ribbon's Hyperlink group beside the caret, through the X server's
// keys and pointer: the Link field takes an address while words are
// selected, shows the address of the link the caret stands in (locked),
// and is empty otherwise; Make Hyperlink is on only while words are
// selected, Remove Hyperlink only in a link; after each step of making a
// link, the keys in the page, undo and redo.
#include <gtest/gtest.h>

#include <string>

#include "RealWindowRig.h"
#include "SavedBody.h"
#include "htmledit/control/psHtmlEdit.h"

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

}  // namespace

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
