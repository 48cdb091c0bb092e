// The visual view's picture through the real window: after each step a
// user takes, the editor as the screen shows it equals the picture a
// repaint of the whole editor gives in the same state, so no part of the
// page is left as an earlier paint drew it.
#include <gtest/gtest.h>

#include <string>

#include "RealWindowRig.h"
#include "htmledit/control/psHtmlEdit.h"
#include "vcl/StdCtrls.h"

using namespace idetest;

namespace {

// The View page's "Show Tags" check box, clicked.
void ClickShowTags(RealWindow& w) {
  auto* box = dynamic_cast<vcl::TWinControl*>(w.Form()->FindComponent("ViewContainer"));
  ASSERT_NE(box, nullptr);
  auto* check = dynamic_cast<vcl::TCheckBox*>(box->Controls(0));
  ASSERT_NE(check, nullptr);
  ASSERT_EQ(check->Action(), w.Form()->RevealTagsAct);
  w.ShowRibbonPageOf(check);
  w.Input().Click(check->Widget(), QPoint(8, check->Height() / 2));
  w.Input().Settle();
}

}  // namespace

// Show Tags on a page with headings, a table and lists: each block's label
// sits in room of its own above the block's content (the in-process twin
// checks every label against every character); typing in a cell and in a
// list item keeps that room, and the screen shows what a full repaint
// shows after each step.
TEST(VisualPaint, ShowTagsLabelsKeepOffTheTextAndRepaintAsAWhole) {
  RealWindow w;
  ASSERT_EQ(w.Problem(), "");
  w.OpenPage("tags.htm",
             "<html><head><meta name=\"spellchecker\" content=\"false\"></head><body>"
             "<h1>Heading one</h1><p>A paragraph of text.</p>"
             "<table border=\"1\"><tr><th>Head A</th><th>Head B</th></tr>"
             "<tr><td>Cell one</td><td>Cell two</td></tr></table>"
             "<ul><li>First item</li><li>Second item</li></ul><h2>Heading two</h2></body></html>");
  htmledit::TpsHTMLEdit* editor = w.Form()->HTMLEdit;
  const QRect plainHead = w.TextRectInEditor("Head A");
  ClickShowTags(w);
  ASSERT_TRUE(editor->GetRevealTags());
  ASSERT_GT(editor->WindowManager()->StickyWindowCount(), 0);
  // The cell's text moved down below the row's and the cell's labels.
  const QRect labelledHead = w.TextRectInEditor("Head A");
  EXPECT_GT(labelledHead.top(), plainHead.top() + 20);
  ExpectShownAsRepainted(w, "tags-shown");

  w.ClickText("Cell one", true);
  w.Input().Type(" and more");
  ExpectShownAsRepainted(w, "typed-in-cell");
  w.ClickText("First item", true);
  w.Input().Type(" grows");
  ExpectShownAsRepainted(w, "typed-in-item");
  ClickShowTags(w);
  ASSERT_FALSE(editor->GetRevealTags());
  EXPECT_EQ(w.TextRectInEditor("Head A"), plainHead);
  ExpectShownAsRepainted(w, "tags-hidden");
}

// A font or size from the ribbon's combos put on one double-clicked word
// of a paragraph that holds module tags, with Show Tags off and on: the
// screen shows what a full repaint shows after each step (the word alone
// in the new font, the tags' pictures and the other words as they were),
// and the saved page has the span around that word only.
TEST(VisualPaint, AFontOnOneWordBesideModuleTagsPaintsAsAFullRepaint) {
  RealWindow w;
  ASSERT_EQ(w.Problem(), "");
  const std::string body =
      "<p>Pin five <!--(PIN 5 ANALOG)--> reads volts <!--(READ ID)--> and more words here</p>"
      "<p>Door <!--(IF PIN 2 = 1)-->open<!--(ELSE)-->closed<!--(ENDIF)--> state words</p>";
  for (int reveal = 0; reveal < 2; ++reveal) {
    const std::string tags = reveal ? "-tags" : "";
    const std::string page =
        w.OpenPage("font" + std::to_string(reveal) + ".htm",
                   "<html><head><meta name=\"spellchecker\" content=\"false\"></head><body>" + body + "</body></html>");
    if (reveal) ClickShowTags(w);
    w.DoubleClickText("reads");
    ExpectShownAsRepainted(w, "selected" + tags);
    w.PickFromCombo(w.Form()->Cb_ribbonFontPicker, "DejaVu Serif");
    ExpectShownAsRepainted(w, "font" + tags);
    w.DoubleClickText("state");
    w.PickFromCombo(w.Form()->Cb_ribbonFontPicker, "DejaVu Sans Mono");
    ExpectShownAsRepainted(w, "font-after-tags" + tags);
    w.DoubleClickText("words");
    w.PickFromCombo(w.Form()->CB_RibbonfontSize, "14pt");
    ExpectShownAsRepainted(w, "size" + tags);
    if (reveal) ClickShowTags(w);
    w.ClickCommand(w.Form()->SaveAct);
    const std::string saved = FlatBody(Slurp(page));
    EXPECT_NE(saved.find("<span style=\"font-family:DejaVu Serif\">reads</span> volts"), std::string::npos) << saved;
    EXPECT_NE(saved.find("<span style=\"font-family:DejaVu Sans Mono\">state</span>"), std::string::npos) << saved;
    EXPECT_NE(saved.find("<span style=\"font-size:14pt\">words</span>"), std::string::npos) << saved;
    EXPECT_NE(saved.find("<!--(PIN 5 ANALOG)-->"), std::string::npos) << saved;
  }
}
