// The visual view beside what the module serves, through the real window:
// pages written here, opened as a user opens them, the editor looked at on
// the screen. What a browser makes of the same pages, element by element,
// is compared in tests/htmlview/oracle.
#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <filesystem>
#include <string>

#include "RealWindowRig.h"
#include "htmledit/control/psHtmlEdit.h"
#include "rtl/Files.h"

using namespace idetest;

namespace {

// Pixels of the rectangle (the editor's own coordinates) near the colour:
// each channel within a few steps, as text edges blend into the ground.
int PixelsNear(const QImage& shot, QRect where, QColor colour, int tolerance = 40) {
  int n = 0;
  where &= shot.rect();
  for (int y = where.top(); y <= where.bottom(); ++y)
    for (int x = where.left(); x <= where.right(); ++x) {
      const QColor c = shot.pixelColor(x, y);
      if (std::abs(c.red() - colour.red()) <= tolerance && std::abs(c.green() - colour.green()) <= tolerance &&
          std::abs(c.blue() - colour.blue()) <= tolerance)
        ++n;
    }
  return n;
}

// Where the picture stands in the shot, pixel for pixel; (-1, -1) when
// nowhere.
QPoint FindPicture(const QImage& shot, const QImage& picture) {
  const QImage p = picture.convertToFormat(QImage::Format_RGB32);
  for (int y = 0; y + p.height() <= shot.height(); ++y)
    for (int x = 0; x + p.width() <= shot.width(); ++x) {
      bool same = true;
      for (int py = 0; py < p.height() && same; ++py)
        for (int px = 0; px < p.width() && same; ++px) same = shot.pixel(x + px, y + py) == p.pixel(px, py);
      if (same) return {x, y};
    }
  return {-1, -1};
}

}  // namespace

// Fault: the sheet a page links to was looked for in the program's folder,
// not among the project's files the module serves with the page, and a
// page with a style element of its own threw it away as it loaded; the
// visual view showed neither rule.
TEST(VisualFidelity, TheSheetAPageLinksToStylesTheVisualView) {
  RealWindow w;
  ASSERT_EQ(w.Problem(), "");
  w.Folders().Write("site.css", "h2 { color: #00A000; }\n.alarm-text { color: #0000E0; }\n");
  w.OpenPage("linked.htm",
             "<html><head><link rel=\"stylesheet\" href=\"site.css\">"
             "<style>p { margin-left: 4px; }</style></head><body>"
             "<h2>Tank levels</h2><p class=\"alarm-text\">Pump overload</p><p>Plain words</p></body></html>");
  w.Shot("opened");
  const QImage shot = w.EditorOnScreen();
  const QRect heading = w.TextRectInEditor("Tank levels");
  const QRect alarm = w.TextRectInEditor("Pump overload");
  ASSERT_FALSE(heading.isNull());
  ASSERT_FALSE(alarm.isNull());
  EXPECT_GE(PixelsNear(shot, heading, QColor(0, 0xA0, 0)), 20) << "the linked sheet's heading colour is not shown";
  EXPECT_GE(PixelsNear(shot, alarm, QColor(0, 0, 0xE0)), 20) << "the linked sheet's class is not shown";
  // The page's own rule holds beside the linked ones.
  const QRect plain = w.TextRectInEditor("Plain words");
  EXPECT_EQ(plain.left(), alarm.left());
  EXPECT_EQ(PixelsNear(shot, plain, QColor(0, 0, 0xE0)), 0);
}

// Fault: the pictures were cached by their source alone, so a page of a
// second project showed the first project's picture of the same name where
// its own file is missing, instead of the placeholder.
TEST(VisualFidelity, APictureMissingFromTheProjectShowsThePlaceholderNotAnotherProjects) {
  RealWindow w;
  ASSERT_EQ(w.Problem(), "");
  QImage red(96, 57, QImage::Format_RGB32);
  red.fill(QColor(0xE0, 0, 0));
  ASSERT_TRUE(red.save(QString::fromStdString(w.Folders().Project() + "pump.png")));
  w.OpenPage("first.htm", "<html><body><p>Pump <img src=\"pump.png\"> first</p></body></html>");
  w.Shot("first-project");
  ASSERT_GE(PixelsNear(w.EditorOnScreen(), QRect(0, 0, 2000, 2000), QColor(0xE0, 0, 0), 8), 96 * 57)
      << "the first project's picture is not shown";

  // A second project in a folder of its own, without that picture.
  const std::string second = w.Folders().Root() + "second/";
  const std::string page = w.Folders().Write(second + "second.htm",
                                             "<html><body><p>Pump <img src=\"pump.png\"> second</p></body></html>");
  w.Form()->Project()->SetFileName(second + "second.PJT");
  w.Form()->OpenPage(page);
  w.Input().Settle();
  w.Shot("second-project");
  const QImage shot = w.EditorOnScreen();
  EXPECT_EQ(PixelsNear(shot, QRect(0, 0, 2000, 2000), QColor(0xE0, 0, 0), 8), 0)
      << "the first project's picture stands in the second project's page";
  QImage placeholder;
  ASSERT_TRUE(placeholder.load(QString::fromStdString(std::string(TOLVANE_BIN_DIR) + "/Placeholder.bmp")));
  EXPECT_GE(FindPicture(shot, placeholder).x(), 0) << "the placeholder is not shown";

  // Back in the first project its picture shows again.
  w.Form()->Project()->SetFileName(w.Folders().Project() + "real.PJT");
  w.Form()->OpenPage(w.Folders().Project() + "first.htm");
  w.Input().Settle();
  w.Shot("first-again");
  EXPECT_GE(PixelsNear(w.EditorOnScreen(), QRect(0, 0, 2000, 2000), QColor(0xE0, 0, 0), 8), 96 * 57);
}
