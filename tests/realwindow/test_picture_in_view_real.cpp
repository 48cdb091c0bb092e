// A picture put in with Insert Picture where the caret stands near the
// window's bottom, through the X server's own pointer and keys: after the
// insert the whole picture is on the screen, as the caret is after typing.
#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <QWidget>
#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "DialogScript.h"
#include "RealWindowRig.h"
#include "htmledit/control/psHtmlEdit.h"
#include "htmledit/view/psBodyNode.h"
#include "htmledit/view/psImageNode.h"
#include "ide/CommandForms.h"
#include "ide/InsertPictureDlg.h"

using namespace idetest;

namespace {

void CollectPictures(htmlview::TpsWindow* node, std::vector<htmlview::TpsImageNode*>& out) {
  if (!node) return;
  if (auto* picture = dynamic_cast<htmlview::TpsImageNode*>(node)) out.push_back(picture);
  for (htmlview::Integer i = 0; i < node->ChildCount(); ++i) CollectPictures(node->Child(i), out);
}

// The rows of the editor on the screen that show the picture's red.
int RedRows(const QImage& shown) {
  int rows = 0;
  for (int y = 0; y < shown.height(); ++y)
    for (int x = 0; x < shown.width(); ++x) {
      const QColor c = shown.pixelColor(x, y);
      if (c.red() > 200 && c.green() < 60 && c.blue() < 60) {
        ++rows;
        break;
      }
    }
  return rows;
}

}  // namespace

// Fault: a picture put in on a line near the window's bottom was left cut
// off by the window's edge; the user had to scroll to see what was put
// in. The caret on the last line the window shows (a click there, End),
// or at the page's end (Ctrl+End): Insert Picture, a picture 150 pixels
// tall, Ok; the picture then stands whole in the window, on the screen.
TEST(PictureInView, AnInsertedPictureIsScrolledIntoViewWhole) {
  struct Row {
    const char* name;
    std::function<void(RealWindow&)> place;
  };
  const Row rows[] = {
      {"last-visible-line",
       [](RealWindow& w) {
         QWidget* editor = w.Form()->HTMLEdit->Widget();
         w.Input().Click(editor, QPoint(30, editor->height() - 30));
         w.Input().Key(Qt::Key_End);
       }},
      {"page-end", [](RealWindow& w) { w.Input().Key(Qt::Key_End, Qt::ControlModifier); }},
  };
  RealWindow w;
  ASSERT_EQ(w.Problem(), "");
  ide::CreateCommandForms();
  htmledit::TpsHTMLEdit* editor = w.Form()->HTMLEdit;
  const std::string folder = w.Folders().Root() + "pictures/";
  std::filesystem::create_directories(folder);
  QImage tall(60, 150, QImage::Format_RGB32);
  tall.fill(QColor(255, 0, 0));
  const std::string picture = folder + "tall.jpg";
  ASSERT_TRUE(tall.save(QString::fromStdString(picture), "JPEG", 100));
  std::string body;
  for (int i = 1; i <= 60; ++i) body += "<p>line" + std::to_string(100 + i) + " of the page</p>";
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    w.OpenPage(std::string(row.name) + ".htm",
               "<html><head><meta name=\"spellchecker\" content=\"false\"></head><body>" + body + "</body></html>");
    w.Input().Click(editor->Widget(), QPoint(30, 20));
    row.place(w);
    w.Input().Settle();
    w.Shot(std::string(row.name) + "-caret");
    const htmlview::TpsRect before = editor->GetViewRect();

    ModalSteps steps(w.Input());
    steps.On<ide::TfrmInsertPicture>("Insert Picture", [&](ide::TfrmInsertPicture* d) {
      w.Input().Click(d->edtSource->Widget());
      w.Input().Key(Qt::Key_A, Qt::ControlModifier);
      w.Input().Type(picture);
      w.Input().Settle();
      w.Shot(std::string(row.name) + "-dialog");
      w.Input().Click(d->btnOk->Widget());
    });
    steps.Start();
    w.ClickCommand(w.Form()->ImageAct);
    w.Input().Settle();
    ASSERT_TRUE(w.Input().WaitFor([&] { return steps.Done(); })) << steps.Pending();
    w.Input().Settle();
    w.Shot(std::string(row.name) + "-inserted");

    std::vector<htmlview::TpsImageNode*> pictures;
    CollectPictures(editor->RootWindow(), pictures);
    ASSERT_EQ(pictures.size(), 1u) << "no picture was put in";
    const htmlview::TpsRect placed = pictures[0]->GetAbsoluteRect();
    const htmlview::TpsRect view = editor->GetViewRect();
    EXPECT_GT(placed.Bottom, before.Bottom) << "the picture would have fitted without a scroll";
    EXPECT_GE(placed.Top, view.Top) << "the picture's top is above the window";
    EXPECT_LE(placed.Bottom, view.Bottom) << "the picture's bottom is below the window";
    // On the screen: every row of the picture shows.
    EXPECT_GE(RedRows(w.EditorOnScreen()), 148) << "the picture is cut off on the screen";
  }
}

namespace {

// A page whose first paragraph has a red picture 40 pixels square aligned
// right, and lines enough below it for the page to scroll in a low window.
std::string RightAlignedPicturePage(RealWindow& w) {
  QImage red(40, 40, QImage::Format_RGB32);
  red.fill(QColor(255, 0, 0));
  const std::string picture = w.Folders().Write("right.png", "");
  EXPECT_TRUE(red.save(QString::fromStdString(picture), "PNG"));
  std::string html = "<html><body><p><img src=\"right.png\" align=\"right\">Beside the picture</p>";
  for (int i = 0; i < 8; ++i) html += "<p>Line " + std::to_string(i) + " of the page</p>";
  return html + "</body></html>";
}

// The rightmost column of the editor on the screen that shows the
// picture's red; -1 when none does.
int RightmostRed(const QImage& shown) {
  int right = -1;
  for (int y = 0; y < shown.height(); ++y)
    for (int x = 0; x < shown.width(); ++x) {
      const QColor c = shown.pixelColor(x, y);
      if (c.red() > 200 && c.green() < 60 && c.blue() < 60) right = std::max(right, x);
    }
  return right;
}

}  // namespace

// Fault: a page with a picture aligned right, the window made low (the
// page then scrolls) and high again: the page was laid out a bar's width
// wider than the editor shows, and the picture stood under the vertical
// bar, cut. After the window grows the page shows as one laid out afresh,
// the picture whole inside the editor.
TEST(PictureInView, ARightAlignedPictureStaysClearOfTheBarWhenTheWindowGrowsHigher) {
  RealWindow w;
  ASSERT_EQ(w.Problem(), "");
  ide::Tfrm_Main* form = w.Form();
  testkit::RealInput& input = w.Input();
  w.OpenPage("right.htm", RightAlignedPicturePage(w));
  htmledit::TpsHTMLEdit* editor = form->HTMLEdit;
  QWidget* window = form->Widget()->window();
  window->showNormal();
  input.Settle();
  const QSize high(900, 700);
  window->resize(high);
  ASSERT_TRUE(input.WaitFor([&] { return window->size() == high; })) << "the window is not 900x700";
  input.Settle();
  const int highEditor = editor->ClientHeight();
  w.Shot("high");
  window->resize(900, 330);
  ASSERT_TRUE(input.WaitFor([&] { return editor->ClientHeight() < highEditor / 2; })) << "the window did not get low";
  input.Settle();
  w.Shot("low");
  window->resize(high);
  ASSERT_TRUE(input.WaitFor([&] { return editor->ClientHeight() == highEditor; })) << "the window did not grow back";
  input.Settle();
  const QImage shown = ExpectShownAsLaidOutAfresh(w, "high-again");
  const int right = RightmostRed(shown);
  ASSERT_GE(right, 0) << "the picture is not on the screen";
  EXPECT_LT(right, editor->ClientWidth()) << "the picture reaches under the bar";
}
