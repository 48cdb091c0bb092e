// The visual view's picture through the real window: after each step a
// user takes, the editor as the screen shows it equals the picture a
// repaint of the whole editor gives in the same state, so no part of the
// page is left as an earlier paint drew it.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QImage>
#include <QScreen>
#include <QString>
#include <string>

#include "RealWindowRig.h"
#include "htmledit/control/psHtmlEdit.h"
#include "vcl/Caret.h"
#include "vcl/StdCtrls.h"

using namespace idetest;

namespace {

// The editor as the X server shows it.
QImage EditorOnScreen(RealWindow& w) {
  QWidget* editor = w.Form()->HTMLEdit->Widget();
  const QPoint at = w.Input().OnScreen(editor, QPoint(0, 0));
  return QGuiApplication::primaryScreen()
      ->grabWindow(0, at.x(), at.y(), editor->width(), editor->height())
      .toImage()
      .convertToFormat(QImage::Format_RGB32);
}

// The editor on the screen as the step left it, then repainted whole: the
// two pictures are the same. The caret is hidden for both (it blinks on
// its own clock); on a difference both pictures go to build/screens.
void ExpectShownAsRepainted(RealWindow& w, const std::string& step) {
  SCOPED_TRACE(step);
  w.Shot(step);
  const bool hidden = vcl::HideCaret(0);
  w.Input().Settle();
  const QImage shown = EditorOnScreen(w);
  w.Form()->HTMLEdit->Invalidate();
  w.Input().Settle();
  const QImage repainted = EditorOnScreen(w);
  if (hidden) vcl::ShowCaret(0);
  ASSERT_EQ(shown.size(), repainted.size());
  int differing = 0, firstX = -1, firstY = -1;
  for (int y = 0; y < shown.height(); ++y)
    for (int x = 0; x < shown.width(); ++x)
      if (shown.pixel(x, y) != repainted.pixel(x, y) && differing++ == 0) {
        firstX = x;
        firstY = y;
      }
  EXPECT_EQ(differing, 0) << "pixels differ from a full repaint, the first at " << firstX << "," << firstY;
  if (differing > 0) {
    const std::string base = std::string(TOLVANE_BUILD_DIR) + "/screens/" +
                             ::testing::UnitTest::GetInstance()->current_test_info()->name() + "-" + step;
    shown.save(QString::fromStdString(base + "-shown.png"));
    repainted.save(QString::fromStdString(base + "-repainted.png"));
  }
}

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
