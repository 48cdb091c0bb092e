// A page's pictures that are Windows or enhanced metafiles, as the visual
// view shows them on the screen.
#include <gtest/gtest.h>

#include <QImage>
#include <QRect>
#include <string>

#include "../testkit/MetafileBytes.h"
#include "RealWindowRig.h"

using namespace idetest;

namespace {

// The box of the pixels of exactly colour c, and how many there are.
QRect BoxOf(const QImage& image, QRgb c, int* count) {
  QRect box;
  *count = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if ((image.pixel(x, y) & 0xFFFFFF) == (c & 0xFFFFFF)) {
        box |= QRect(x, y, 1, 1);
        ++*count;
      }
  return box;
}

}  // namespace

// A page holding a placeable .wmf and an .emf picture: each shows in the
// view at the size its header gives (96 x 64 pixels), with its filled box
// where its record puts it (10,10 to 50,30 of the picture), its name in
// black beside the box and its line along the picture's foot; the two
// stand side by side in the line of text.
TEST(MetafilePictures, APageShowsItsWmfAndEmfPictures) {
  RealWindow w;
  ASSERT_EQ(w.Problem(), "");
  testkit::WmfWriter wmf;
  wmf.Placeable(0, 0, 1440, 960, 1440);
  wmf.SetWindowOrg(0, 0).SetWindowExt(1440, 960);
  wmf.CreatePen(5, 0, 0).CreateBrush(0, testkit::ColorRef(255, 0, 0)).Select(0).Select(1);
  wmf.Rectangle(150, 150, 750, 450);
  wmf.CreatePen(0, 15, testkit::ColorRef(0, 0, 255)).Select(2).Polyline({{150, 825}, {1290, 825}});
  wmf.SetBkMode(1).CreateFont(-210, 700, "Arial").Select(3).TextOut(825, 120, "WMF");
  testkit::EmfWriter emf(2540, 1693);
  emf.CreateBrush(1, 0, testkit::ColorRef(0, 255, 0)).Select(1).Select(0x80000008).Rectangle(10, 10, 50, 30);
  emf.CreatePen(2, 0, 1, testkit::ColorRef(0, 0, 255)).Select(2).MoveTo(10, 55).LineTo(86, 55);
  emf.SetBkMode(1).CreateFont(3, -14, 700, u"Arial").Select(3).TextOut(55, 8, u"EMF");
  w.Folders().Write("red.wmf", wmf.Bytes());
  w.Folders().Write("green.emf", emf.Bytes());
  w.OpenPage("pictures.htm",
             "<html><head><meta name=\"spellchecker\" content=\"false\"></head><body>"
             "<p>Before <img src=\"red.wmf\"> between <img src=\"green.emf\"> after</p></body></html>");
  w.Shot("pictures-shown");
  const QImage shown = w.EditorOnScreen();
  int red = 0, green = 0, blue = 0;
  const QRect redBox = BoxOf(shown, qRgb(255, 0, 0), &red);
  const QRect greenBox = BoxOf(shown, qRgb(0, 255, 0), &green);
  const QRect blueBox = BoxOf(shown, qRgb(0, 0, 255), &blue);
  EXPECT_EQ(redBox.size(), QSize(40, 20));
  EXPECT_EQ(red, 40 * 20) << "a solid box";
  EXPECT_EQ(greenBox.size(), QSize(40, 20));
  EXPECT_EQ(green, 40 * 20);
  // The pictures sit on one line, the .emf after the .wmf and the word
  // between them.
  EXPECT_EQ(greenBox.top(), redBox.top());
  EXPECT_GT(greenBox.left(), redBox.left() + 96);
  // Each picture's line runs 45 pixels below its box's top, from the box's
  // left for the rest of the picture's width.
  EXPECT_EQ(blueBox.top(), redBox.top() + 45);
  EXPECT_EQ(blueBox.left(), redBox.left());
  EXPECT_EQ(blueBox.right(), greenBox.left() + 75);
  EXPECT_GE(blue, 76 * 2);
  // Each name's letters lie beside its box, within the picture.
  for (const QRect& box : {redBox, greenBox}) {
    int black = 0;
    BoxOf(shown.copy(box.right() + 1, box.top() - 2, 96 - 51, 30), qRgb(0, 0, 0), &black);
    EXPECT_GT(black, 20);
  }
  // What the screen shows is what a full repaint shows.
  ExpectShownAsRepainted(w, "pictures-repainted");
}
