// The print preview offscreen: an editor's page previewed for the class
// library's printer aimed at A4 at 300 pixels per inch, its pages found in
// grabs at the places and zooms they should stand, the scroll ranges, the
// pages drawn only when visible, and the preview without a printer.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "EditorFixture.h"
#include "htmledit/control/psHtmlEditPrintPreview.h"
#include "vcl/Graphics.h"
#include "vcl/Pictures.h"
#include "vcl/Printers.h"

using namespace htmledittest;
using htmledit::TpsPrintPreview;

namespace {

std::string PreviewLines(int aCount) {
  std::string html;
  char line[96];
  for (int i = 1; i <= aCount; ++i) {
    std::snprintf(line, sizeof line, "<p>Line %03d alpha beta gamma delta</p>", i);
    html += line;
  }
  return html;
}

// An editor with a page of 90 lines (each 29 pixels high with its
// paragraph's margin, on paper as on the screen) and a preview of it, side
// by side on one form, the printer aimed at an A4 PDF at 300 pixels per
// inch.
struct PreviewScope {
  explicit PreviewScope(bool aPrinter = true) {
    if (aPrinter) {
      vcl::Printer()->SetPdfTarget(QDir(Dir.path()).filePath("p.pdf").toStdString(), 210, 297, 300);
    } else {
      vcl::Printer()->SetNoTarget();
    }
    f.Editor->SmartTags.Enabled = false;
    f.Editor->LoadFromString(PreviewLines(90), true, false);
    Preview = new TpsPrintPreview(f.Form);
    Preview->SetParent(f.Form);
    Preview->SetBorderStyle(vcl::bsNone);
    Preview->SetBounds(0, 0, 400, 300);
    Preview->Loaded();
    Preview->SetEditor(f.Editor);
    f.Editor->SetVisible(false);
    vcl::Application->ProcessMessages();
  }
  ~PreviewScope() {
    vcl::Free(f.Form);
    f.Form = nullptr;
    vcl::SetPrinter(nullptr);
  }

  QTemporaryDir Dir;
  EditorOnForm f{400, 300};
  TpsPrintPreview* Preview = nullptr;  // owned by the form
};

Integer Rounded(double aValue) { return static_cast<Integer>(std::nearbyint(aValue)); }

TEST(EditorPreview, PagesStandAtTheirPlacesAtEveryZoomWithTheScrollRangesOfThePages) {
  PreviewScope s;
  TpsPrintPreview* p = s.Preview;
  ASSERT_NE(p->PreviewSurface(), nullptr);
  // A4 (2479 x 3508 printer pixels) at 300 / 96.
  EXPECT_EQ(p->PreviewPageSize().cx, 793);
  EXPECT_EQ(p->PreviewPageSize().cy, 1123);
  // About two and a half pages of lines: three pages.
  ASSERT_EQ(p->PreviewPageCount(), 3);
  for (double zoom : {0.5, 1.0, 5.0}) {
    SCOPED_TRACE(zoom);
    p->SetZoomFactor(zoom);
    const Integer zw = Rounded(793 * zoom), zh = Rounded(1123 * zoom);
    EXPECT_EQ(p->ZoomedPageSize().cx, zw);
    EXPECT_EQ(p->ZoomedPageSize().cy, zh);
    EXPECT_EQ(p->GetDocumentHeight(), (zh + 10) * 3 + 10);
    EXPECT_EQ(p->VertScrollBar().Range(), (zh + 10) * 3 + 10);
    EXPECT_EQ(p->HorzScrollBar().Range(), zw + 20);
    p->ScrollTo(0);
    QImage top = Grab(p);
    const vcl::TColor workspace = PixelAt(top, 2, 2);
    ASSERT_NE(workspace, vcl::clWhite);
    top.save(QString(TOLVANE_BUILD_DIR) + QString("/editor_preview_zoom%1.png").arg(zoom));
    // Only the first page meets the view's 300 rows.
    EXPECT_EQ(p->RenderedPageCount(), 1);
    for (Integer i = 0; i < 3; ++i) {
      SCOPED_TRACE(i);
      const Integer pageTop = i * zh + (i + 1) * 10;
      const Integer pageBottom = pageTop + zh - 1;
      // The page's top edge with the gap above it and left of it.
      p->ScrollTo(pageTop - 5);
      QImage g = Grab(p);
      Integer y = pageTop - p->ScrollPosition();
      ASSERT_GE(y, 1);
      EXPECT_EQ(PixelAt(g, 9, y), workspace);
      EXPECT_EQ(PixelAt(g, 10, y - 1), workspace);
      EXPECT_NE(PixelAt(g, 10, y), workspace);
      EXPECT_NE(PixelAt(g, 30, y + 3), workspace);
      // Pages above and below the view are not drawn.
      EXPECT_LE(p->RenderedPageCount(), zh + 10 < 300 ? 3 : 2);
      // The bottom edge with the gap below it.
      p->ScrollTo(pageBottom - 250);
      g = Grab(p);
      y = pageBottom - p->ScrollPosition();
      ASSERT_LT(y + 1, g.height());
      EXPECT_NE(PixelAt(g, 10, y), workspace);
      EXPECT_EQ(PixelAt(g, 10, y + 1), workspace);
    }
    // The right edge, scrolled into view when the page is wider.
    p->ScrollTo(0);
    p->HorzScrollBar().SetPosition(std::max<Integer>(0, zw + 20 - 380));
    p->SyncScrollPosition();
    QImage g = Grab(p);
    const Integer x = 10 + zw - 1 - p->HorzScrollBar().Position();
    ASSERT_LT(x + 1, g.width());
    EXPECT_NE(PixelAt(g, x, 15), workspace);
    EXPECT_EQ(PixelAt(g, x + 1, 15), workspace);
    p->HorzScrollBar().SetPosition(0);
    p->SyncScrollPosition();
  }
}

TEST(EditorPreview, TheTextIsOnThePagesAndInputAndANilEditorChangeNothing) {
  PreviewScope s;
  TpsPrintPreview* p = s.Preview;
  p->SetZoomFactor(1.0);
  p->ScrollTo(0);
  const QImage before = Grab(p);
  // Ink (text) in the first page's first lines, inside the frame of the
  // printable area; none right of the short lines.
  int ink = 0, inkRight = 0;
  for (int y = 50; y < 120; ++y)
    for (int x = 45; x < before.width() - 5; ++x)
      if (qGray(before.pixel(x, y)) < 128) (x < 270 ? ink : inkRight)++;
  EXPECT_GT(ink, 100);
  EXPECT_EQ(inkRight, 0);
  EXPECT_FALSE(p->SmartTagsActive());
  const std::string page = p->SaveToString(true, true);

  // A nil editor leaves the preview as it was.
  p->SetEditor(nullptr);
  EXPECT_EQ(p->SaveToString(true, true), page);
  EXPECT_EQ(Grab(p), before);

  // Keys, characters and clicks go nowhere.
  p->SetFocus();
  vcl::Application->ProcessMessages();
  QKeyEvent press(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, "x");
  QCoreApplication::sendEvent(p->Widget(), &press);
  QKeyEvent del(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier, QString(QChar(127)));
  QCoreApplication::sendEvent(p->Widget(), &del);
  const QPointF at(60, 50);
  QMouseEvent down(QEvent::MouseButtonPress, at, p->Widget()->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                   Qt::NoModifier);
  QCoreApplication::sendEvent(p->Widget(), &down);
  QMouseEvent up(QEvent::MouseButtonRelease, at, p->Widget()->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                 Qt::NoModifier);
  QCoreApplication::sendEvent(p->Widget(), &up);
  vcl::Application->ProcessMessages();
  EXPECT_EQ(p->SaveToString(true, true), page);
  EXPECT_FALSE(p->HasTextSelection());

  // Freeing the editor is noticed.
  p->SetEditor(s.f.Editor);
  vcl::Free(s.f.Editor);
  s.f.Editor = nullptr;
  EXPECT_EQ(p->GetEditor(), nullptr);
}

// Before: without a printer the preview showed its workspace alone, no
// page at any zoom. The print dialog offers a file then, so the page shown
// is the one a print to a file gets: A4 at 300 pixels per inch.
TEST(EditorPreview, WithoutAPrinterThePageOfAPrintToAFileShows) {
  PreviewScope s(false);
  TpsPrintPreview* p = s.Preview;
  EXPECT_EQ(TpsPrintPreview::PrinterPixelsPerInch(), 300);
  ASSERT_NE(p->PreviewSurface(), nullptr);
  // As on the A4 file printer of the other tests, give or take the pixel
  // the file writer rounds away.
  EXPECT_NEAR(p->PreviewPageSize().cx, 793, 1);
  EXPECT_NEAR(p->PreviewPageSize().cy, 1123, 1);
  EXPECT_EQ(p->PreviewPageCount(), 3);
  for (double zoom : {0.5, 1.0, 2.0}) {
    SCOPED_TRACE(zoom);
    p->SetZoomFactor(zoom);
    const QImage g = Grab(p);
    EXPECT_GE(p->RenderedPageCount(), 1);
    // The first page's white paper at its place, text on it.
    const vcl::TColor workspace = PixelAt(g, 2, 2);
    EXPECT_EQ(PixelAt(g, 10 + 20, 10 + 5), vcl::clWhite);
    EXPECT_NE(workspace, vcl::clWhite);
    bool ink = false;
    for (int y = 10; y < std::min(g.height(), 10 + Rounded(1123 * zoom)) && !ink; ++y)
      for (int x = 10; x < std::min(g.width(), 10 + Rounded(793 * zoom)) && !ink; ++x) {
        const vcl::TColor c = PixelAt(g, x, y);
        ink = c != vcl::clWhite && c != workspace;
      }
    EXPECT_TRUE(ink) << "the page's text is drawn";
  }
}

// Fault: the preview's pictures came from nowhere (the preview is an
// editor of its own, and no application answers its requests), so every
// picture showed as a grey box saying "Image" where paper holds the
// picture. The preview asks the previewed editor's application, by the
// number that editor gave the picture.
TEST(EditorPreview, PicturesComeFromThePreviewedEditorsApplication) {
  QTemporaryDir dir;
  vcl::Printer()->SetPdfTarget(QDir(dir.path()).filePath("p.pdf").toStdString(), 210, 297, 300);
  EditorOnForm f{400, 300};
  f.Editor->SmartTags.Enabled = false;
  std::vector<std::pair<htmledit::TpsHTMLEditBase*, AnsiString>> asked;
  f.Editor->OnRequestImage = [&](htmldoc::TObjectPtr aSender, Integer aId, Integer, Integer, vcl::TGraphic*& oGraphic,
                                 vcl::TPicture*&) {
    auto* editor = static_cast<htmledit::TpsHTMLEditBase*>(aSender);
    asked.emplace_back(editor, editor->GetImageSrc(aId));
    auto bitmap = std::make_unique<vcl::TBitmap>();
    bitmap->SetSize(30, 20);
    bitmap->Canvas()->Brush()->SetColor(vcl::clRed);
    bitmap->Canvas()->FillRect(vcl::Rect(0, 0, 30, 20));
    oGraphic = bitmap.release();
  };
  f.Editor->LoadFromString("<html><body><p>a <img src=\"red.png\" width=\"30\" height=\"20\"> b</p></body></html>",
                           true, false);
  ASSERT_FALSE(asked.empty());
  asked.clear();
  auto* preview = new TpsPrintPreview(f.Form);
  preview->SetParent(f.Form);
  preview->SetBorderStyle(vcl::bsNone);
  preview->SetBounds(0, 0, 400, 300);
  preview->Loaded();
  preview->SetEditor(f.Editor);
  f.Editor->SetVisible(false);
  vcl::Application->ProcessMessages();
  // Asked of the editor's application, for the editor's own picture.
  ASSERT_FALSE(asked.empty());
  for (const auto& [editor, source] : asked) {
    EXPECT_EQ(editor, f.Editor);
    EXPECT_EQ(source, "red.png");
  }
  // Drawn on the page at its size (30 x 20 at 100 %), no grey box.
  const QImage g = Grab(preview);
  int red = 0;
  for (int y = 0; y < g.height(); ++y)
    for (int x = 0; x < g.width(); ++x) red += PixelAt(g, x, y) == vcl::clRed ? 1 : 0;
  EXPECT_NEAR(red, 30 * 20, 60);
  vcl::Free(f.Form);
  f.Form = nullptr;
  vcl::SetPrinter(nullptr);
}

}  // namespace
