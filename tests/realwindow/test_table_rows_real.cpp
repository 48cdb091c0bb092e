// A module's settings and status pages are mostly tables: written by the
// user into a page of their own, each row stands in the visual view where
// the preview's engine puts it, as tall as the engine makes it, measured
// on the screen by the lines drawn round its cells (the page's borders, or
// the editor's dashed guides where the page draws none). A guide is a
// border of a pixel the editor adds and makes room for, so a row without
// borders of the page's own is taller by its cell's two guides, and the
// first row stands lower by the table's.
#include <gtest/gtest.h>

#include <QImage>
#include <QRect>
#include <QWidget>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "RealWindowRig.h"
#include "../testkit/EngineBoxes.h"
#include "htmledit/control/psHtmlEdit.h"
#include "ide/MainForm.h"
#include "vcl/Pictures.h"

using namespace idetest;

// A namespace of its own: the suites are compiled together.
namespace tablerows {

// Plain tables, framed ones, tables with their own padding and spacing, a
// table in a form's fieldset whose cells hold controls, cells beside a
// picture, a cell of several lines, cells padded by the page's rules in a
// table with its own cellpadding, a module tag's picture alone in a cell,
// and a table without spacing or padding; a paragraph before each.
const char kStatusPage[] =
    "<html><head><title>Status</title>"
    "<style>td.wide { padding: 6px } #deep { padding: 5px }</style></head><body>"
    "<p>Pump status</p>"
    "<table><tr><td>Alpha</td><td>running</td></tr><tr><td>Bravo</td><td>stopped</td></tr>"
    "<tr><td>Charlie</td><td>idle</td></tr></table>"
    "<p>Framed status</p>"
    "<table border=\"1\"><tr><td>Delta</td><td>12 V</td></tr><tr><td>Echo</td><td>24 V</td></tr>"
    "<tr><td>Foxtrot</td><td>5 V</td></tr></table>"
    "<p>Padded status</p>"
    "<table cellpadding=\"4\" cellspacing=\"0\"><tr><td>Golf</td><td>on</td></tr><tr><td>Hotel</td><td>off</td></tr></table>"
    "<p>Spaced status</p>"
    "<table border=\"1\" cellpadding=\"3\" cellspacing=\"5\"><tr><td>India</td><td>open</td></tr>"
    "<tr><td>Juliet</td><td>shut</td></tr></table>"
    "<form action=\"set.cgi\"><fieldset><legend>Network</legend>"
    "<table><tr><td>Kilo</td><td><input type=\"text\" name=\"ip\" size=\"12\"></td></tr>"
    "<tr><td>Lima</td><td><input type=\"checkbox\" name=\"dhcp\"> by DHCP</td></tr>"
    "<tr><td>Mike</td><td><select name=\"mode\"><option>Fast</option></select></td></tr></table></fieldset></form>"
    "<p>Pictured status</p>"
    "<table><tr><td><img src=\"pump.gif\" width=\"62\" height=\"35\"></td><td>November</td></tr>"
    "<tr><td>Oscar</td><td>below</td></tr></table>"
    "<p>Lined status</p>"
    "<table><tr><td>Papa<br>Quebec<br>Romeo<br>Sierra</td><td>four lines</td></tr>"
    "<tr><td>Tango</td><td>one line</td></tr></table>"
    "<p>Styled status</p>"
    "<table cellpadding=\"2\"><tr><td class=\"wide\">Uniform</td><td>by its class</td></tr>"
    "<tr><td style=\"padding: 8px\">Victor</td><td>by its own style</td></tr>"
    "<tr><td id=\"deep\">Whiskey</td><td>by its id</td></tr>"
    "<tr><td>Xray</td><td>by the table</td></tr></table>"
    "<p>Tagged status</p>"
    "<table><tr><td><!--(PIN 1)--></td><td>Yankee</td></tr><tr><td>Zulu</td><td>under the tag</td></tr></table>"
    "<p>Bare status</p>"
    "<table cellspacing=\"0\"><tr><td>Amber</td><td>no room</td></tr><tr><td>Basalt</td><td>none either</td></tr></table>"
    "<p>Closing words</p>"
    "</body></html>";

// A pixel of a line drawn round a cell: the page's grey border or the
// editor's grey dashes.
bool LineGrey(QRgb p) {
  return std::abs(qRed(p) - qGreen(p)) < 24 && std::abs(qGreen(p) - qBlue(p)) < 24 && qRed(p) >= 90 && qRed(p) <= 200;
}

// Whether row y of the shot is a line across x .. x + aWidth - 1: a dashed
// one is grey over half its length.
bool LineRow(const QImage& aShot, int aX, int aWidth, int aY) {
  if (aY < 0 || aY >= aShot.height()) return false;
  int grey = 0;
  for (int x = aX; x < aX + aWidth; ++x) grey += LineGrey(aShot.pixel(x, aY)) ? 1 : 0;
  return grey * 10 >= aWidth * 4;
}

// The first line row from aY on, stepping by aStep; -1 when none within
// aReach rows.
int LineFrom(const QImage& aShot, int aX, int aWidth, int aY, int aStep, int aReach) {
  for (int i = 0; i <= aReach; ++i)
    if (LineRow(aShot, aX, aWidth, aY + i * aStep)) return aY + i * aStep;
  return -1;
}

// A cell as the screen shows it: its top and bottom line rows, found from
// a word in it.
struct ShownCell {
  int Top = -1, Bottom = -1;
  int Height() const { return Bottom - Top + 1; }
};

ShownCell CellOf(const QImage& aShot, const QRect& aWord) {
  const int width = std::min(aWord.width(), 24);
  ShownCell c;
  c.Top = LineFrom(aShot, aWord.left(), width, aWord.top() - 1, -1, 12);
  c.Bottom = LineFrom(aShot, aWord.left(), width, aWord.bottom() + 1, 1, 100);
  return c;
}

// A word of a row and the column of its cell.
struct Word {
  Word(const char* aText, int aColumn = 0) : Text(aText), Column(aColumn) {}
  const char* Text;
  int Column;
};

// One table: a word in each row, the engine's path of the table and of
// each word's cell, and the pixels the editor's guides add: to each row
// (its cell's top and bottom guides) and above the first row and below
// the last (the table's own guide).
struct Table {
  const char* Name;
  std::string Path;
  std::vector<Word> Words;
  int RowGuides = 0;
  int TableGuide = 0;
};

// The page as the engine is to lay it out beside the editor: each module
// tag in it a picture of the size the editor shows the tag's picture in.
// Written beside aPage's folder's files; the path of the copy.
std::string WithTagPictures(const std::string& aFolder, std::string aPage) {
  vcl::TBitmap measure;
  measure.Canvas()->Font()->SetSize(10);
  measure.Canvas()->Font()->SetStyle({});
  int pictures = 0;
  for (size_t at = aPage.find("<!--("); at != std::string::npos; at = aPage.find("<!--(", at)) {
    const size_t end = aPage.find(")-->", at);
    if (end == std::string::npos) break;
    const vcl::TSize size = ide::TagPictureSize(*measure.Canvas(), aPage.substr(at + 5, end - at - 5));
    const std::string name = "tag" + std::to_string(pictures++) + ".png";
    QImage picture(size.cx, size.cy, QImage::Format_RGB32);
    picture.fill(Qt::white);
    picture.save(QString::fromStdString(aFolder + name));
    const std::string img = "<img src=\"" + name + "\" width=\"" + std::to_string(size.cx) + "\" height=\"" +
                            std::to_string(size.cy) + "\">";
    aPage.replace(at, end + 4 - at, img);
    at += img.size();
  }
  const std::string path = aFolder + "engine-" + std::to_string(pictures) + ".htm";
  std::ofstream(path) << aPage;
  return path;
}

}  // namespace tablerows

// Faults: a table's "cellpadding" was lost under the program's own cell
// rule, which stands for a browser's default beneath it, so padded rows
// stood 6 pixels short of the engine's; and it won over the padding the
// page gives a cell by its class, its id or its own style, which a
// browser lets win. A module tag shows as its picture, as tall as the
// picture's text twice over: the engine lays out a picture of that size
// in its place.
TEST(TableRows, EachRowStandsWhereTheEngineLaysItOut) {
  RealWindow w;
  ASSERT_EQ(w.Problem(), "");
  std::filesystem::create_directories(w.Folders().Project());
  std::filesystem::copy_file(TOLVANE_TEST_DATA "/apache-manual/images/feather.gif", w.Folders().Project() + "pump.gif",
                             std::filesystem::copy_options::overwrite_existing);
  const std::string page = w.OpenPage("status.htm", tablerows::kStatusPage);
  w.Shot("opened");
  const std::map<std::string, testkit::EngineBox> engine =
      testkit::EngineBoxes(tablerows::WithTagPictures(w.Folders().Project(), tablerows::kStatusPage));
  using tablerows::CellOf, tablerows::LineFrom, tablerows::ShownCell;
  const tablerows::Table tables[] = {
      {"plain", "BODY/TABLE0", {"Alpha", "Bravo", "Charlie"}, 2, 1},
      {"framed", "BODY/TABLE1", {"Delta", "Echo", "Foxtrot"}, 0, 0},
      {"padded without spacing", "BODY/TABLE2", {"Golf", "Hotel"}, 2, 1},
      {"framed, padded and spaced", "BODY/TABLE3", {"India", "Juliet"}, 0, 0},
      {"in a fieldset, beside controls", "BODY/FORM0/FIELDSET0/TABLE0", {"Kilo", "Lima", "Mike"}, 2, 1},
      {"beside a picture", "BODY/TABLE4", {{"November", 1}, {"Oscar"}}, 2, 1},
      {"a cell of four lines", "BODY/TABLE5", {{"Papa"}, {"Tango"}}, 2, 1},
      {"padded by the page's rules over cellpadding", "BODY/TABLE6", {{"Uniform"}, {"Victor"}, {"Whiskey"}, {"Xray"}}, 2, 1},
      {"beside a module tag's picture", "BODY/TABLE7", {{"Yankee", 1}, {"Zulu"}}, 2, 1},
      {"without spacing or padding", "BODY/TABLE8", {{"Amber"}, {"Basalt"}}, 2, 1},
  };
  for (const tablerows::Table& t : tables) [&] {
    SCOPED_TRACE(t.Name);
    ASSERT_TRUE(engine.count(t.Path)) << "the engine laid out no " << t.Path;
    const testkit::EngineBox& table = engine.at(t.Path);
    ShownCell previous;
    testkit::EngineBox previousBox;
    for (size_t r = 0; r < t.Words.size(); ++r) {
      const tablerows::Word& text = t.Words[r];
      SCOPED_TRACE(text.Text);
      // The word found scrolls it into view; the lines round its cell are
      // read off the screen at once, in the page's coordinates.
      const QRect word = w.TextRectInEditor(text.Text);
      ASSERT_FALSE(word.isNull()) << text.Text << " is not on the page";
      const QImage shot = w.EditorOnScreen();
      if (r == 0) w.Shot(std::string("looked-at-") + text.Text);
      const int down = static_cast<int>(w.Form()->HTMLEdit->ScrollPosition());
      const std::string cellPath =
          t.Path + "/TBODY0/TR" + std::to_string(r) + "/TD" + std::to_string(text.Column);
      ASSERT_TRUE(engine.count(cellPath)) << "the engine laid out no " << cellPath;
      const testkit::EngineBox& box = engine.at(cellPath);
      ShownCell cell = CellOf(shot, word);
      ASSERT_GE(cell.Top, 0) << "no line above the cell";
      ASSERT_GE(cell.Bottom, 0) << "no line below the cell";
      EXPECT_NEAR(cell.Height(), box.Height + t.RowGuides, 1) << "the row is another height than the engine's";
      const int width = std::min(word.width(), 24);
      if (r == 0) {
        // The table's own top line above its first row.
        const int top = LineFrom(shot, word.left(), width, cell.Top - 1, -1, 12);
        ASSERT_GE(top, 0) << "no line of the table above its first row";
        EXPECT_NEAR(cell.Top - top, box.Top - table.Top + t.TableGuide, 1) << "the first row stands elsewhere in its table";
      }
      if (r + 1 == t.Words.size()) {
        const int bottom = LineFrom(shot, word.left(), width, cell.Bottom + 1, 1, 12);
        ASSERT_GE(bottom, 0) << "no line of the table below its last row";
        EXPECT_NEAR(bottom - cell.Bottom, table.Bottom() - box.Bottom() + t.TableGuide, 1) << "the table ends elsewhere below its last row";
      }
      cell.Top += down;
      cell.Bottom += down;
      if (r > 0) {
        EXPECT_NEAR(cell.Top - previous.Top, box.Top - previousBox.Top + t.RowGuides, 1)
            << "the row stands another step below the row above than the engine's";
      }
      previous = cell;
      previousBox = box;
    }
  }();
}

namespace tablerows {

// A settings page whose fieldset holds a table between lines of text, long
// enough to scroll: the fieldset's sides beside the table are drawn with
// the table.
const char kFramedPage[] =
    "<html><head><title>Settings</title></head><body>"
    "<p>Module settings</p>"
    "<form action=\"set.cgi\"><fieldset><legend>Network</legend>"
    "<table><tr><td>Address</td><td>192.168.1.20</td></tr><tr><td>Gateway</td><td>192.168.1.1</td></tr>"
    "<tr><td>Mask</td><td>255.255.255.0</td></tr></table>"
    "<span>Applied after a restart</span></fieldset></form>"
    "<p>One</p><p>Two</p><p>Three</p><p>Four</p><p>Five</p><p>Six</p><p>Seven</p><p>Eight</p>"
    "<p>Nine</p><p>Ten</p><p>Eleven</p><p>Twelve</p><p>Closing words</p>"
    "</body></html>";

}  // namespace tablerows

// What a user does around a fieldset's frame beside its table: scrolls a
// little, drags another window over the frame and away, selects a word
// beside it. Each time the editor shows what a whole repaint draws, the
// frame's sides beside the table among it.
TEST(TableRows, AFieldsetsSidesBesideItsTableStayThroughRepaints) {
  RealWindow w;
  ASSERT_EQ(w.Problem(), "");
  w.OpenPage("framed.htm", tablerows::kFramedPage);
  w.Shot("opened");
  QWidget* editor = w.Form()->HTMLEdit->Widget();
  const QRect address = w.TextRectInEditor("Address");
  ASSERT_FALSE(address.isNull());

  // A notch down and back up.
  w.Input().Wheel(editor, address.center(), -1);
  w.Input().Settle();
  w.Input().Wheel(editor, address.center(), 1);
  w.Input().Settle();
  ExpectShownAsRepainted(w, "scrolled");

  // A small window of another program dragged by its title over the
  // frame's left side, then away from the editor.
  QWidget other;
  other.setWindowTitle("Other");
  other.resize(90, 60);
  other.move(w.Input().OnScreen(editor, {address.left() + 200, address.top()}));
  other.show();
  ASSERT_TRUE(w.Input().WaitShown(&other));
  w.Input().Settle();
  // Its title bar, where the server has the frame: Qt learns of the frame
  // and of the window manager's moves later.
  const auto title = [&] {
    const QRect frame = w.Input().FrameOnScreen(&other);
    return frame.topLeft() + QPoint(30, (w.Input().OnScreen(&other, QPoint(0, 0)).y() - frame.top()) / 2);
  };
  const QPoint overSide = w.Input().OnScreen(editor, {address.left() - 40, address.top() - 10});
  w.Input().DragAt(title(), overSide);
  w.Input().Settle();
  w.Shot("covered");
  w.Input().DragAt(title(), w.Input().OnScreen(editor, {address.left() + 600, address.top() + 200}));
  other.hide();
  w.Input().Settle();
  ExpectShownAsRepainted(w, "uncovered");

  // A word beside the frame selected, then the selection dropped.
  w.DoubleClickText("Gateway");
  w.Input().Settle();
  ExpectShownAsRepainted(w, "selected");
  w.ClickText("Closing words");
  w.Input().Settle();
  ExpectShownAsRepainted(w, "deselected");
}
