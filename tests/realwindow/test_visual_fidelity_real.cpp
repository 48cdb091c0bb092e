// The visual view beside what the module serves, through the real window:
// pages written here, opened as a user opens them, the editor looked at on
// the screen. What a browser makes of the same pages, element by element,
// is compared in tests/htmlview/oracle.
#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "RealWindowRig.h"
#include "TableAsRead.h"
#include "htmledit/control/psHtmlEdit.h"
#include "rtl/Files.h"
#include "../testkit/CommandOutput.h"
#include "../testkit/EngineBoxes.h"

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

// The text lines of the page's pre elements as python3-html5lib reads the
// saved page (html5tree.py: "T DEPTH TEXT", line feeds as "\\n").
std::vector<std::string> PreTexts(const std::string& page) {
  const std::string tree =
      testkit::CommandOutput("/usr/bin/python3 " TOLVANE_SOURCE_DIR "/tests/realwindow/html5tree.py '" + page + "'");
  std::vector<std::string> texts;
  bool inPre = false;
  for (size_t start = 0, nl; (nl = tree.find('\n', start)) != std::string::npos; start = nl + 1) {
    const std::string line = tree.substr(start, nl - start);
    if (inPre && line.rfind("T ", 0) == 0) texts.push_back(line.substr(line.find(' ', 2) + 1));
    inPre = line.rfind("E ", 0) == 0 && line.find(" pre") != std::string::npos;
  }
  return texts;
}

using testkit::EngineBox;
using testkit::EngineBoxes;

// The smallest rectangle around every pixel of exactly that colour; null
// when there is none.
QRect PixelsOfColour(const QImage& shot, QRgb colour) {
  QRect box;
  for (int y = 0; y < shot.height(); ++y)
    for (int x = 0; x < shot.width(); ++x)
      if (shot.pixel(x, y) == colour) box |= QRect(x, y, 1, 1);
  return box;
}

}  // namespace

// Fault: a pre's text was drawn as wrapped paragraph text, its spaces
// folded and its lines run together, where a browser keeps every space and
// line in a fixed-pitch font. A page saved after an edit must still hold
// the pre's text as the page wrote it, spaces and line feeds, not the
// non-breaking spaces and breaks the view draws it with.
TEST(VisualFidelity, APreKeepsItsSpacesAndLinesInAFixedPitchFont) {
  RealWindow w;
  ASSERT_EQ(w.Problem(), "");
  const std::string pre = "<pre>\nPump    on\nValve closed\n  Tank 3   full</pre>";
  const std::string page = w.OpenPage("pre.htm", "<html><body><p>Before the listing</p>" + pre +
                                                     "<p>After the listing</p></body></html>");
  w.Shot("opened");
  const QRect pump = w.TextRectInEditor("Pump"), on = w.TextRectInEditor("on", 1);
  const QRect valve = w.TextRectInEditor("Valve"), closed = w.TextRectInEditor("closed");
  const QRect tank = w.TextRectInEditor("Tank");
  for (const QRect& r : {pump, on, valve, closed, tank}) ASSERT_FALSE(r.isNull());
  // Each line of the pre a line of its own, in the order written.
  EXPECT_GT(valve.top(), pump.bottom()) << "the pre's lines run together";
  EXPECT_GT(tank.top(), valve.bottom()) << "the pre's lines run together";
  // One advance for every letter and space: "on" stands eight columns
  // right of "Pump", "closed" six right of "Valve", "Tank" two in.
  const double advance = pump.width() / 4.0;
  EXPECT_NEAR(valve.width() / 5.0, advance, 0.5) << "the pre is not drawn in a fixed-pitch font";
  EXPECT_NEAR(on.left() - pump.left(), 8 * advance, 2) << "the pre's spaces are folded";
  EXPECT_NEAR(closed.left() - valve.left(), 6 * advance, 2);
  EXPECT_NEAR(tank.left() - pump.left(), 2 * advance, 2) << "the pre's leading spaces are lost";

  // An edit elsewhere: the pre is saved as the page wrote it.
  w.ClickText("After the listing", true);
  w.Input().Type(" more");
  w.Input().Key(Qt::Key_S, Qt::ControlModifier);
  w.Input().Settle();
  w.Shot("edited-after");
  EXPECT_NE(Slurp(page).find(pre), std::string::npos) << Slurp(page);
  EXPECT_EQ(PreTexts(page), std::vector<std::string>{"Pump    on\\nValve closed\\n  Tank 3   full"});

  // An edit inside it: its spaces and lines are still spaces and line feeds.
  w.ClickText("closed", true);
  w.Input().Type(" now");
  w.Input().Key(Qt::Key_S, Qt::ControlModifier);
  w.Input().Settle();
  w.Shot("edited-inside");
  const std::string saved = Slurp(page);
  EXPECT_EQ(saved.find("&nbsp;"), std::string::npos) << saved;
  EXPECT_EQ(saved.find("<br"), std::string::npos) << saved;
  EXPECT_EQ(PreTexts(page), std::vector<std::string>{"Pump    on\\nValve closed now\\n  Tank 3   full"});
}

// Fault: the sheet a page links to was looked for in the program's folder,
// not among the project's files the module serves with the page, and a
// page with a style element of its own threw it away as it loaded; the
// visual view showed neither rule.
TEST(VisualFidelity, TheSheetAPageLinksToStylesTheVisualView) {
  RealWindow w;
  ASSERT_EQ(w.Problem(), "");
  w.WriteProjectFile("site.css", "h2 { color: #00A000; }\n.alarm-text { color: #0000E0; }\n");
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

// Fault: a page's horizontal rule was kept as it was written but drawn as
// nothing: the two paragraphs around it stood as if it were not there.
TEST(VisualFidelity, ARuleIsDrawnBetweenTheParagraphsAroundIt) {
  RealWindow w;
  ASSERT_EQ(w.Problem(), "");
  w.OpenPage("rule.htm", "<html><body><p>Above the rule</p><hr><p>Below the rule</p></body></html>");
  w.Shot("opened");
  const QImage shot = w.EditorOnScreen();
  const QRect above = w.TextRectInEditor("Above the rule");
  const QRect below = w.TextRectInEditor("Below the rule");
  ASSERT_FALSE(above.isNull());
  ASSERT_FALSE(below.isNull());
  // A grey line across the page between the two, wider than either text.
  const QRect between(above.left(), above.bottom() + 1, shot.width() / 2, below.top() - above.bottom() - 1);
  int ruleRows = 0;
  for (int y = between.top(); y <= between.bottom(); ++y) {
    int grey = 0;
    for (int x = between.left(); x < between.left() + between.width(); ++x) {
      const QColor c = shot.pixelColor(x, y);
      if (c.red() == c.green() && c.green() == c.blue() && c.red() < 0xF8) ++grey;
    }
    if (grey == between.width()) ++ruleRows;
  }
  EXPECT_GE(ruleRows, 1) << "no rule between the paragraphs";
  EXPECT_GE(below.top() - above.bottom(), 2 * 8) << "the rule's margins are missing";
}

// Fault: a picture floated left in a paragraph reached down over the table
// after the paragraph and was drawn inside its first cell; a browser puts
// the table beside the picture.
TEST(VisualFidelity, ATableAfterAFloatedPictureStandsBesideIt) {
  RealWindow w;
  ASSERT_EQ(w.Problem(), "");
  QImage pump(96, 57, QImage::Format_RGB32);
  pump.fill(QColor(0xE0, 0, 0));
  ASSERT_TRUE(pump.save(QString::fromStdString(w.Folders().Project() + "pump.png")));
  w.OpenPage("float.htm",
             "<html><body><p><img src=\"pump.png\" align=\"left\" width=\"96\" height=\"57\">Pump one</p>"
             "<table border=\"1\" width=\"300\"><tr><td>Flow</td><td>Pressure</td></tr></table>"
             "<p>After</p></body></html>");
  w.Shot("opened");
  const QImage shot = w.EditorOnScreen();
  int pictureRight = -1, pictureBottom = -1;
  for (int y = 0; y < shot.height(); ++y)
    for (int x = 0; x < shot.width(); ++x)
      if (shot.pixel(x, y) == qRgb(0xE0, 0, 0)) {
        pictureRight = std::max(pictureRight, x);
        pictureBottom = std::max(pictureBottom, y);
      }
  ASSERT_GE(pictureRight, 0) << "the picture is not shown";
  const QRect cell = w.TextRectInEditor("Flow");
  ASSERT_FALSE(cell.isNull());
  EXPECT_LT(cell.top(), pictureBottom) << "the table went below the picture although it fits beside it";
  // The table's frame (its left edge, drawn dark on the white page) left of
  // its first word: beside the picture, not under it.
  int frameLeft = -1;
  for (int y = cell.top(); y <= cell.bottom() && frameLeft < 0; ++y)
    for (int x = 8; x < cell.left() && frameLeft < 0; ++x) {
      const QColor c = shot.pixelColor(x, y);
      if (c.red() == c.green() && c.green() == c.blue() && c.red() < 0xC0) frameLeft = x;
    }
  ASSERT_GE(frameLeft, 0) << "the table's frame is not shown";
  EXPECT_GT(frameLeft, pictureRight) << "the table lies under the picture";
}

// Fault: a page with a style element of its own lost the program's sheet
// (Stylesheet.css) as it loaded: its paragraphs stood as the built-in
// sheet spaces them where every other page shows the program's spacing.
// The program's sheet stays beneath the page's rules, which win over it.
TEST(VisualFidelity, APageWithItsOwnStyleKeepsTheProgramsSheetBeneathIt) {
  RealWindow w;
  ASSERT_EQ(w.Problem(), "");
  const std::string body = "<p>Tank levels</p><p>Pump overload</p><p>Plain words</p>";
  w.OpenPage("plain.htm", "<html><body>" + body + "</body></html>");
  w.Shot("without-style");
  const QRect plainTank = w.TextRectInEditor("Tank levels"), plainWords = w.TextRectInEditor("Plain words");
  ASSERT_FALSE(plainTank.isNull());
  ASSERT_FALSE(plainWords.isNull());

  w.OpenPage("styled.htm", "<html><head><style>p { margin-left: 30px; }</style></head><body>" + body +
                               "</body></html>");
  w.Shot("with-style");
  const QRect tank = w.TextRectInEditor("Tank levels");
  const QRect words = w.TextRectInEditor("Plain words");
  for (const QRect& r : {tank, words}) ASSERT_FALSE(r.isNull());
  // The program's sheet: its paragraph spacing, its font.
  EXPECT_EQ(words.top() - tank.top(), plainWords.top() - plainTank.top()) << "the program's spacing is lost";
  EXPECT_EQ(words.size(), plainWords.size()) << "the words are drawn in another font than the program's";
  // The page's own rule beside it.
  EXPECT_EQ(words.left(), plainWords.left() + 30);
}

// Fault: a cell's width was ignored as soon as another cell of the row had
// none: all columns came out alike, where the preview keeps the given
// width and shares the rest among the others.
TEST(VisualFidelity, ACellsWidthHoldsBesideCellsWithoutOne) {
  RealWindow w;
  ASSERT_EQ(w.Problem(), "");
  w.OpenPage("cells.htm",
             "<html><body><table width=\"480\" border=\"1\" cellspacing=\"2\" cellpadding=\"1\">"
             "<tr><th width=\"90\">Sensor</th><td>Reading</td><td>Unit</td></tr>"
             "<tr><td>Tank</td><td>Full</td><td>Level</td></tr></table></body></html>");
  w.Shot("opened");
  const QRect tank = w.TextRectInEditor("Tank"), full = w.TextRectInEditor("Full");
  const QRect level = w.TextRectInEditor("Level");
  for (const QRect& r : {tank, full, level}) ASSERT_FALSE(r.isNull());
  // The first column 90 pixels and its padding, then a spacing: the next
  // starts about 94 pixels on. The two others share the rest of the 470
  // the cells have (480 less the frame, the table's padding and the
  // spacings) by what their words need with their padding and borders,
  // as the preview shares it.
  EXPECT_NEAR(full.left() - tank.left(), 94, 4) << "the cell's width is not kept";
  const int second = std::max(w.TextRectInEditor("Reading").width(), full.width()) + 4;
  const int third = std::max(w.TextRectInEditor("Unit").width(), level.width()) + 4;
  EXPECT_NEAR(level.left() - full.left(), (470 - 94) * second / (second + third) + 2, 6)
      << "the other columns do not share the rest by what they need";
}

// Fault: a table given a width shared it alike among its columns, where
// the preview shares it by what each column's words need: a column of a
// few short words stood as wide as one of a long line of them. Words
// typed into a cell share the width anew, as the preview of the page
// then shows it.
TEST(VisualFidelity, ATableGivenAWidthSharesItAmongItsColumnsAsThePreviewDoes) {
  RealWindow w;
  ASSERT_EQ(w.Problem(), "");
  // A fixed-pitch face in both, so that the words need as much room here
  // as in the preview.
  const auto pageWith = [](const char* aLast) {
    return std::string("<html><head><style>td { font-family: 'Liberation Mono'; font-size: 20px; line-height: 23px }</style></head>"
                       "<body><table width=\"400\" border=\"1\" cellspacing=\"0\"><tr><td>Alf ab cd</td>"
                       "<td>Bra a longer cell of words</td><td>Cha ") +
           aLast + "</td></tr></table></body></html>";
  };
  const auto expectColumnsWhereThePreviewHasThem = [&](const std::string& aPage) {
    const std::map<std::string, EngineBox> engine = EngineBoxes(aPage);
    const std::string row = "BODY/TABLE0/TBODY0/TR0/TD";
    ASSERT_TRUE(engine.count(row + "0") && engine.count(row + "1") && engine.count(row + "2"))
        << "the engine laid out no table";
    const QRect alf = w.TextRectInEditor("Alf"), bra = w.TextRectInEditor("Bra"), cha = w.TextRectInEditor("Cha");
    for (const QRect& r : {alf, bra, cha}) ASSERT_FALSE(r.isNull());
    EXPECT_NEAR(bra.left() - alf.left(), engine.at(row + "1").Left - engine.at(row + "0").Left, 3)
        << "the second column starts elsewhere than in the preview";
    EXPECT_NEAR(cha.left() - alf.left(), engine.at(row + "2").Left - engine.at(row + "0").Left, 3)
        << "the third column starts elsewhere than in the preview";
  };
  const std::string page = w.OpenPage("shared.htm", pageWith("x"));
  w.Shot("opened");
  {
    SCOPED_TRACE("opened");
    expectColumnsWhereThePreviewHasThem(page);
  }
  // After the "x", which the shared width puts on a line of its own.
  w.ClickText("x", true);
  w.Input().Type(" and some more words");
  w.Input().Settle();
  w.Shot("typed");
  SCOPED_TRACE("typed");
  expectColumnsWhereThePreviewHasThem(w.Folders().Write("typed.htm", pageWith("x and some more words")));
}

// Fault: a table with border="1" was drawn with the editor's dashed guide
// lines, as if it had no border; the preview frames it and its cells with
// unbroken grey lines. A table without the attribute keeps the guide.
TEST(VisualFidelity, ATablesBorderAttributeIsDrawnAsUnbrokenLines) {
  struct Case {
    const char* Name;
    const char* Attribute;
    bool Unbroken;
  };
  const Case cases[] = {
      {"framed", " border=\"1\"", true},
      {"bare-attribute", " border", true},
      {"unframed", "", false},
      {"border-zero", " border=\"0\"", false},
  };
  RealWindow w;
  ASSERT_EQ(w.Problem(), "");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    w.OpenPage(std::string(c.Name) + ".htm", std::string("<html><body><p>Readings</p><table") + c.Attribute +
                                                 " cellpadding=\"4\"><tr><td>Flow</td><td>Pressure</td></tr>"
                                                 "<tr><td>Level</td><td>Heat</td></tr></table></body></html>");
    w.Shot(c.Name);
    const QImage shot = w.EditorOnScreen();
    const QRect flow = w.TextRectInEditor("Flow"), level = w.TextRectInEditor("Level");
    ASSERT_FALSE(flow.isNull());
    ASSERT_FALSE(level.isNull());
    // The cell's left edge: the column nearest left of its text that is
    // grey over most of the text's height.
    const auto grey = [&](int x, int y) {
      const QColor p = shot.pixelColor(x, y);
      return p.red() == p.green() && p.green() == p.blue() && p.red() >= 0x60 && p.red() <= 0xA0;
    };
    int edge = -1;
    for (int x = flow.left() - 1; x >= 0 && edge < 0; --x) {
      int n = 0;
      for (int y = flow.top(); y <= flow.bottom(); ++y) n += grey(x, y);
      if (2 * n >= flow.height()) edge = x;
    }
    ASSERT_GE(edge, 0) << "no line left of the cell";
    // Down that edge from the first row's text to the second's: a frame
    // is grey all along, with a break only where the rows meet.
    int gaps = 0;
    for (int y = flow.top(); y <= flow.bottom(); ++y) gaps += !grey(edge, y);
    if (c.Unbroken)
      EXPECT_EQ(gaps, 0) << "the frame is drawn broken";
    else
      EXPECT_GT(gaps, 0) << "the guide of a table without a border is drawn as a frame";
  }
}

// Fault: in a table with collapsed borders (the program's sheet collapses
// them), a word typed into a cell took away the line on the cell's right,
// as if it were the last of its row; the line between two cells stays
// wherever the typing goes.
TEST(VisualFidelity, TypingInACellKeepsTheLineBetweenItAndTheNext) {
  RealWindow w;
  ASSERT_EQ(w.Problem(), "");
  w.OpenPage("typed-cell.htm", "<html><body><table border=\"1\" width=\"360\"><tr><td>Flow</td><td>Pressure</td>"
                               "<td>Level</td></tr><tr><td>Heat</td><td>Load</td><td>Speed</td></tr></table></body></html>");
  // Down the middle of the row, between the two words: a grey line all
  // the way, rows' own lines left out.
  const auto lineBetween = [&](const char* aLeft, const char* aRight) {
    const QImage shot = w.EditorOnScreen();
    const QRect left = w.TextRectInEditor(aLeft), right = w.TextRectInEditor(aRight);
    if (left.isNull() || right.isNull()) return false;
    for (int x = left.right() + 1; x < right.left(); ++x) {
      bool all = true;
      for (int y = right.top(); y <= right.bottom() && all; ++y) {
        const QColor p = shot.pixelColor(x, y);
        all = p.red() == p.green() && p.green() == p.blue() && p.red() <= 0xA0;
      }
      if (all) return true;
    }
    return false;
  };
  w.Shot("opened");
  ASSERT_TRUE(lineBetween("Flow", "Pressure"));
  ASSERT_TRUE(lineBetween("Pressure", "Level"));
  w.ClickText("Flow", true);
  w.Input().Type(" in");
  w.ClickText("Pressure", true);
  w.Input().Type(" out");
  w.Input().Settle();
  w.Shot("typed");
  EXPECT_TRUE(lineBetween("in", "Pressure")) << "the typed cell lost its right line";
  EXPECT_TRUE(lineBetween("out", "Level")) << "the typed cell lost its right line";
  EXPECT_TRUE(lineBetween("Heat", "Load"));
}

// Fault: a picture floated at the end of a paragraph went below the line
// it was met on, where a browser puts it beside that line's words when it
// fits there: a left one before them, a right one after them.
TEST(VisualFidelity, APictureFloatedAtAParagraphsEndStandsBesideItsLine) {
  RealWindow w;
  ASSERT_EQ(w.Problem(), "");
  QImage pump(96, 57, QImage::Format_RGB32);
  pump.fill(QColor(0xE0, 0, 0));
  ASSERT_TRUE(pump.save(QString::fromStdString(w.Folders().Project() + "pump.png")));
  for (const std::string align : {"left", "right"}) {
    SCOPED_TRACE(align);
    const std::string page =
        w.OpenPage("float-" + align + ".htm",
                   "<html><head><style>img { margin: 0 }</style></head><body><p>Tank <b>level</b> now "
                   "<img src=\"pump.png\" align=\"" + align +
                       "\" width=\"96\" height=\"57\"></p><p>Closing words</p></body></html>");
    w.Shot(align);
    const QRect picture = PixelsOfColour(w.EditorOnScreen(), qRgb(0xE0, 0, 0));
    const QRect level = w.TextRectInEditor("level");
    ASSERT_FALSE(picture.isNull()) << "the picture is not shown";
    ASSERT_FALSE(level.isNull());
    EXPECT_EQ(picture.size(), QSize(96, 57));
    const std::map<std::string, EngineBox> engine = EngineBoxes(page);
    ASSERT_TRUE(engine.count("BODY/P0/IMG0") && engine.count("BODY/P0/B0")) << "the engine laid nothing out";
    const EngineBox& img = engine.at("BODY/P0/IMG0");
    const EngineBox& word = engine.at("BODY/P0/B0");
    // The engine: the picture from the top of the word's line down past
    // it, on the word's side.
    const bool engineBeside = img.Top <= word.Top + 1 && word.Bottom() <= img.Bottom() + 1;
    const bool engineSide = align == "left" ? word.Left >= img.Right() - 1 : word.Right() <= img.Left + 1;
    ASSERT_TRUE(engineBeside && engineSide) << "the engine no longer puts the picture beside the line";
    // The view alike.
    EXPECT_LE(picture.top(), level.top()) << "the picture went below its line";
    EXPECT_GE(picture.bottom(), level.bottom()) << "the picture went below its line";
    if (align == "left")
      EXPECT_GT(level.left(), picture.right()) << "the words do not stand right of the picture";
    else
      EXPECT_LT(level.right(), picture.left()) << "the words do not stand left of the picture";
  }
}

// Fault: a picture in a table cell narrower than itself was drawn scaled
// down to the cell; a browser widens the column and draws the picture
// whole, at its own size.
TEST(VisualFidelity, APictureInANarrowCellIsDrawnAtItsOwnSize) {
  RealWindow w;
  ASSERT_EQ(w.Problem(), "");
  // A pattern no scaling keeps: stripes one pixel wide.
  QImage gauge(96, 57, QImage::Format_RGB32);
  for (int y = 0; y < gauge.height(); ++y)
    for (int x = 0; x < gauge.width(); ++x)
      gauge.setPixel(x, y, (x + y / 8) % 2 ? qRgb(0xE0, 0x40, 0) : qRgb(0, 0x40, 0xE0));
  ASSERT_TRUE(gauge.save(QString::fromStdString(w.Folders().Project() + "gauge.png")));
  struct Case {
    const char* Name;
    const char* Table;
  } cases[] = {
      {"narrow-table", "<table border=\"1\" width=\"60\"><tr><td>Pump</td><td><img src=\"gauge.png\"></td></tr></table>"},
      {"narrow-cell",
       "<table border=\"1\"><tr><td width=\"20\"><img src=\"gauge.png\" width=\"96\" height=\"57\"></td>"
       "<td>Pressure</td></tr><tr><td>Tank</td><td>Level</td></tr></table>"},
      {"words-beside", "<table border=\"1\" width=\"50\"><tr><td>Pump <img src=\"gauge.png\"> on</td></tr></table>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    const std::string page =
        w.OpenPage(std::string(c.Name) + ".htm", std::string("<html><body>") + c.Table + "</body></html>");
    w.Shot(c.Name);
    const QImage shot = w.EditorOnScreen();
    const std::map<std::string, EngineBox> engine = EngineBoxes(page);
    std::string path;
    for (const auto& [p, box] : engine)
      if (p.size() > 4 && p.compare(p.size() - 4, 4, "IMG0") == 0) path = p;
    ASSERT_FALSE(path.empty()) << "the engine laid out no picture";
    EXPECT_EQ(engine.at(path).Width, 96);
    EXPECT_EQ(engine.at(path).Height, 57);
    EXPECT_GE(FindPicture(shot, gauge).x(), 0) << "the picture is not drawn at its own size";
  }
}

// Fault: a pre had no margins in the visual view: its first line stood
// right under the paragraph before it and the paragraph after it right
// under its last line, where a browser leaves one em of the pre's font
// above and below it, or what the page's sheet names.
TEST(VisualFidelity, APreStandsBetweenItsMarginsAsTheEngineDrawsThem) {
  RealWindow w;
  ASSERT_EQ(w.Problem(), "");
  struct Case {
    const char* Name;
    const char* Style;
  } cases[] = {
      {"engine-margins", "p { margin: 0 }"},
      {"sheet-margins", "p { margin: 0 } pre { margin: 18px 0 30px 0 }"},
      {"no-margins", "p { margin: 0 } pre { margin: 0 }"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    const std::string page = w.OpenPage(std::string(c.Name) + ".htm",
                                        std::string("<html><head><style>") + c.Style +
                                            "</style></head><body><p>Before the listing</p><pre>Pump on\n"
                                            "Valve shut</pre><p>After the listing</p></body></html>");
    w.Shot(c.Name);
    const QRect before = w.TextRectInEditor("Before the listing"), pump = w.TextRectInEditor("Pump");
    const QRect valve = w.TextRectInEditor("Valve"), after = w.TextRectInEditor("After the listing");
    for (const QRect& r : {before, pump, valve, after}) ASSERT_FALSE(r.isNull());
    const std::map<std::string, EngineBox> engine = EngineBoxes(page);
    ASSERT_TRUE(engine.count("BODY/P0") && engine.count("BODY/PRE0") && engine.count("BODY/P1"));
    const double engineAbove = engine.at("BODY/PRE0").Top - engine.at("BODY/P0").Bottom();
    const double engineBelow = engine.at("BODY/P1").Top - engine.at("BODY/PRE0").Bottom();
    // The view's gap between two lines with no margin between them, the
    // pre's own two lines; what the margins add comes on top of it.
    const int plain = valve.top() - pump.bottom();
    EXPECT_NEAR(pump.top() - before.bottom() - plain, engineAbove, 3) << "the pre's top margin";
    EXPECT_NEAR(after.top() - valve.bottom() - plain, engineBelow, 3) << "the pre's bottom margin";
  }
}

// In a table with collapsed borders (the program's sheet collapses them),
// the last cell of every row, the last row's and the others', shows a line
// on its right where the engine draws one: the table's frame, or the
// cells' own borders where the table has none.
TEST(VisualFidelity, TheLastCellOfEveryRowShowsItsRightLineAsTheEngineDoes) {
  RealWindow w;
  ASSERT_EQ(w.Problem(), "");
  struct Case {
    const char* Name;
    const char* Style;
    const char* Table;
  } cases[] = {
      {"framed", "table { border-collapse: collapse }", "<table border=\"1\" width=\"300\">"},
      {"cell-borders", "table { border-collapse: collapse } td { border: 1px solid #000000 }",
       "<table width=\"300\">"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    const std::string page = w.OpenPage(
        std::string(c.Name) + ".htm",
        std::string("<html><head><style>") + c.Style + "</style></head><body><p>Readings</p>" + c.Table +
            "<tr><td>Flow</td><td>Pressure</td></tr><tr><td>Level</td><td>Heat</td></tr>"
            "<tr><td>Load</td><td>Speed</td></tr></table></body></html>");
    w.Shot(c.Name);
    const QImage shot = w.EditorOnScreen();
    // The first column right of the word that is dark over all the word's
    // height, up to 300 pixels on; -1 when none.
    const auto lineRightOf = [&](const char* aWord) {
      const QRect r = w.TextRectInEditor(aWord);
      if (r.isNull()) return -2;
      for (int x = r.right() + 1; x < std::min(shot.width(), r.right() + 300); ++x) {
        bool all = true;
        for (int y = r.top(); y <= r.bottom() && all; ++y) {
          const QColor p = shot.pixelColor(x, y);
          all = p.red() == p.green() && p.green() == p.blue() && p.red() <= 0xA0;
        }
        if (all) return x;
      }
      return -1;
    };
    const int pressure = lineRightOf("Pressure"), heat = lineRightOf("Heat"), speed = lineRightOf("Speed");
    EXPECT_GE(pressure, 0) << "the first row's last cell shows no line on its right";
    EXPECT_GE(heat, 0) << "the middle row's last cell shows no line on its right";
    EXPECT_GE(speed, 0) << "the last row's last cell shows no line on its right";
    // One line down the table's right edge, as the engine draws it.
    EXPECT_EQ(pressure, speed);
    EXPECT_EQ(heat, speed);
    const std::map<std::string, EngineBox> engine = EngineBoxes(page);
    for (const char* row : {"TR0", "TR1", "TR2"}) {
      const std::string cell = std::string("BODY/TABLE0/TBODY0/") + row + "/TD1";
      ASSERT_TRUE(engine.count(cell)) << cell;
      EXPECT_NEAR(engine.at(cell).Right(), engine.at("BODY/TABLE0").Right(), 1) << "the engine's " << cell;
    }
  }
}

// Fault: the editor's own sheet gave every picture a margin of 5 pixels
// (none on its floated side), so text beside a picture stood 5 pixels
// further off than the engine draws it, which gives a picture none.
TEST(VisualFidelity, APictureStandsAgainstTheWordsBesideItAsTheEngineDrawsIt) {
  RealWindow w;
  ASSERT_EQ(w.Problem(), "");
  QImage pump(40, 24, QImage::Format_RGB32);
  pump.fill(QColor(0xE0, 0, 0));
  ASSERT_TRUE(pump.save(QString::fromStdString(w.Folders().Project() + "pump.png")));
  struct Case {
    const char* Name;
    const char* Align;
  } cases[] = {{"inline", ""}, {"left", " align=\"left\""}, {"right", " align=\"right\""}};
  // A float stands first in its paragraph: met inside the line's first
  // word, the view still puts it below that line.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    // The words against the picture with no space between: what parts
    // them is the picture's box alone.
    const std::string tag = std::string("<img src=\"pump.png\"") + c.Align + ">";
    const std::string words = *c.Align ? tag + "<b>Tank</b> <b>level</b>" : "<b>Tank</b>" + tag + "<b>level</b>";
    const std::string page = w.OpenPage(std::string("picture-") + c.Name + ".htm",
                                        "<html><body><p>" + words + "</p><p>Closing words</p></body></html>");
    w.Shot(c.Name);
    const QRect picture = PixelsOfColour(w.EditorOnScreen(), qRgb(0xE0, 0, 0));
    const QRect tank = w.TextRectInEditor("Tank"), level = w.TextRectInEditor("level");
    ASSERT_FALSE(picture.isNull()) << "the picture is not shown";
    ASSERT_FALSE(tank.isNull());
    ASSERT_FALSE(level.isNull());
    EXPECT_EQ(picture.size(), QSize(40, 24));
    const std::map<std::string, EngineBox> engine = EngineBoxes(page);
    ASSERT_TRUE(engine.count("BODY/P0/IMG0") && engine.count("BODY/P0/B0") && engine.count("BODY/P0/B1"));
    const EngineBox& img = engine.at("BODY/P0/IMG0");
    const EngineBox& b0 = engine.at("BODY/P0/B0");
    const EngineBox& b1 = engine.at("BODY/P0/B1");
    if (std::string(c.Name) == "inline") {
      EXPECT_NEAR(picture.left() - (tank.right() + 1), img.Left - b0.Right(), 2) << "the gap before the picture";
      EXPECT_NEAR(level.left() - (picture.right() + 1), b1.Left - img.Right(), 2) << "the gap after the picture";
    } else if (std::string(c.Name) == "left") {
      EXPECT_NEAR(tank.left() - (picture.right() + 1), b0.Left - img.Right(), 2) << "the gap right of the picture";
      EXPECT_NEAR(tank.top() - picture.top(), b0.Top - img.Top, 3) << "the picture's top";
    } else {
      EXPECT_GT(picture.left(), level.right()) << "the picture is not right of the words";
      EXPECT_NEAR(tank.top() - picture.top(), b0.Top - img.Top, 3) << "the picture's top";
    }
  }
}

// Fault: a word wider than its table column was broken inside ("Pu" on
// one line, "mp" on the next), where a browser makes the column as wide
// as the column's longest word and keeps every word whole.
TEST(VisualFidelity, AWordInANarrowColumnStaysWholeAsTheEngineWidensTheColumn) {
  RealWindow w;
  ASSERT_EQ(w.Problem(), "");
  struct Case {
    const char* Name;
    const char* Table;
    const char* Word;
    const char* Beside;
  } cases[] = {
      {"narrow-table", "<table border=\"1\" width=\"30\"><tr><td>Pump</td><td>Valve</td></tr></table>", "Pump",
       "Valve"},
      {"narrow-cell",
       "<table border=\"1\" width=\"300\"><tr><td width=\"8\">Pressure</td><td>Level</td></tr>"
       "<tr><td>on</td><td>off</td></tr></table>",
       "Pressure", "Level"},
      {"after-a-word", "<table border=\"1\" width=\"40\"><tr><td>on Pumpwork</td><td>off</td></tr></table>",
       "Pumpwork", "off"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    const std::string page =
        w.OpenPage(std::string(c.Name) + ".htm", std::string("<html><body>") + c.Table + "</body></html>");
    w.Shot(c.Name);
    const QRect word = w.TextRectInEditor(c.Word), beside = w.TextRectInEditor(c.Beside);
    ASSERT_FALSE(word.isNull());
    ASSERT_FALSE(beside.isNull());
    // Whole: on one line, as tall as the one-line word in the next column.
    EXPECT_EQ(word.height(), beside.height()) << "the word is broken over two lines";
    EXPECT_GT(word.width(), beside.width() / 2);
    // The engine alike: the word's cell is at least as wide as the word,
    // and the next column starts right of it.
    const std::map<std::string, EngineBox> engine = EngineBoxes(page);
    const std::string first = "BODY/TABLE0/TBODY0/TR0/TD0", second = "BODY/TABLE0/TBODY0/TR0/TD1";
    ASSERT_TRUE(engine.count(first) && engine.count(second));
    ASSERT_GE(engine.at(first).Width, word.width()) << "the engine no longer widens the column";
    EXPECT_GT(beside.left(), word.right()) << "the next column does not stand right of the word";
  }
}

// Fault: the view added up adjoining vertical margins (a pre after a
// paragraph stood below both margins), where a browser collapses them and
// the larger alone stands: between siblings, and between a block and its
// first child with no border or padding between them.
TEST(VisualFidelity, AdjoiningMarginsCollapseAsTheEngineCollapsesThem) {
  RealWindow w;
  ASSERT_EQ(w.Problem(), "");
  struct Case {
    const char* Name;
    const char* Style;
    const char* Between;  // what stands between "First words" and "Last words"
    const char* Next;     // the engine's box of the first text in it
    const char* Block;    // the engine's box of it, and of the last paragraph
    const char* Last;
  } cases[] = {
      {"paragraph-pre", "p { margin: 10px 0 } pre { margin: 20px 0 }", "<pre>Next words</pre>", "BODY/PRE0",
       "BODY/PRE0", "BODY/P1"},
      {"pre-paragraph", "p { margin: 24px 0 } pre { margin: 6px 0 }", "<pre>Next words</pre>", "BODY/PRE0",
       "BODY/PRE0", "BODY/P1"},
      {"paragraphs", "p { margin: 12px 0 }", "<p>Next words</p>", "BODY/P1", "BODY/P1", "BODY/P2"},
      {"first-child", "p { margin: 12px 0 } div { margin: 20px 0 }", "<div><p>Next words</p></div>",
       "BODY/DIV0/P0", "BODY/DIV0", "BODY/P1"},
      {"bordered-parent", "p { margin: 12px 0 } div { margin: 20px 0; border-top: 1px solid #000000 }",
       "<div><p>Next words</p></div>", "BODY/DIV0/P0", "BODY/DIV0", "BODY/P1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    const std::string page =
        w.OpenPage(std::string("margins-") + c.Name + ".htm",
                   std::string("<html><head><style>") + c.Style + "</style></head><body><p>First words</p>" +
                       c.Between + "<p>Last words<br>Closing line</p></body></html>");
    w.Shot(c.Name);
    const QRect first = w.TextRectInEditor("First"), next = w.TextRectInEditor("Next");
    const QRect last = w.TextRectInEditor("Last"), closing = w.TextRectInEditor("Closing");
    for (const QRect& r : {first, next, last, closing}) ASSERT_FALSE(r.isNull());
    const std::map<std::string, EngineBox> engine = EngineBoxes(page);
    for (const char* path : {"BODY/P0", c.Next, c.Block, c.Last})
      ASSERT_TRUE(engine.count(path)) << "the engine laid out no " << path;
    // The view's gap between two lines with no margin between them; what
    // the margins (and a border) add comes on top of it.
    const int plain = closing.top() - last.bottom();
    EXPECT_NEAR(next.top() - first.bottom() - plain, engine.at(c.Next).Top - engine.at("BODY/P0").Bottom(), 3)
        << "the margins above the next text";
    EXPECT_NEAR(last.top() - next.bottom() - plain, engine.at(c.Last).Top - engine.at(c.Block).Bottom(), 3)
        << "the margins below it";
  }
}

// Fault: a page that names no font was drawn in the program's sans-serif
// at 10 points, in dark grey, where a browser (the preview, the module's
// page) draws it in a serif at 12 points in black: lines of another
// length and height than the page the module serves. And the preview drew
// it in the engine's own default serif, on some machines a face a third
// wider than the editor's Times New Roman: the same words, as the page
// names no face, are as wide in both.
TEST(VisualFidelity, APageThatNamesNoFontIsDrawnInTheEnginesDefaultSizeAndColour) {
  RealWindow w;
  ASSERT_EQ(w.Problem(), "");
  const std::string page = w.OpenPage(
      "nofont.htm",
      "<html><body><p><span>Pressure</span> of the <span>tank</span></p><p><span>Waterworks</span></p>"
      "<p><span>Overflowing</span> <span>reservoir</span></p></body></html>");
  w.Shot("opened");
  const std::map<std::string, EngineBox> engine = EngineBoxes(page);
  const QImage shot = EditorWithoutCaret(w);
  struct Case {
    const char* Word;
    const char* Box;
  } cases[] = {{"Pressure", "BODY/P0/SPAN0"},
               {"tank", "BODY/P0/SPAN1"},
               {"Waterworks", "BODY/P1/SPAN0"},
               {"Overflowing", "BODY/P2/SPAN0"},
               {"reservoir", "BODY/P2/SPAN1"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Word);
    const QRect word = w.TextRectInEditor(c.Word);
    ASSERT_FALSE(word.isNull());
    ASSERT_TRUE(engine.count(c.Box));
    EXPECT_NEAR(word.height(), engine.at(c.Box).Height, 4) << "another font size than the engine's";
    EXPECT_NEAR(word.width(), engine.at(c.Box).Width, 3) << "another face or size than the engine's";
    // Black, as the engine draws text no sheet colours.
    EXPECT_GE(PixelsNear(shot, word, QColor(0, 0, 0), 8), 10) << "the words are not black";
  }
}

namespace {

// The x of the first column from x on, stepping by step, that is dark
// over all of the rectangle's height; -1 when none within 400 pixels.
int DarkColumnFrom(const QImage& shot, const QRect& word, int x, int step) {
  for (int n = 0; n < 400 && x >= 0 && x < shot.width(); ++n, x += step) {
    bool all = true;
    for (int y = word.top(); y <= word.bottom() && all; ++y) all = qGray(shot.pixel(x, y)) <= 0xA0;
    if (all) return x;
  }
  return -1;
}

}  // namespace

// Fault: a word wider than its column made the table grow by what the
// column lacked, where a browser keeps a table's given width and takes the
// room from the other columns, down to their own longest words.
TEST(VisualFidelity, AWideWordTakesItsRoomFromTheOtherColumnsOfATableWithAWidth) {
  RealWindow w;
  ASSERT_EQ(w.Problem(), "");
  struct Case {
    const char* Name;
    const char* Table;
    const char* Row;                 // the engine's row that holds the words
    std::vector<const char*> Words;  // one per column, in that row
    bool PixelWidth;                 // the table's width in pixels, not a share of the page
  } cases[] = {
      {"narrow-cell",
       "<table border=\"1\" width=\"300\"><tr><td width=\"8\">Pressure</td><td>Level</td></tr>"
       "<tr><td>on</td><td>off</td></tr></table>",
       "TR0", {"Pressure", "Level"}, true},
      {"second-row",
       "<table border=\"1\" width=\"300\"><tr><td width=\"8\">on</td><td>off</td></tr>"
       "<tr><td>Overpressure</td><td>Level</td></tr></table>",
       "TR1", {"Overpressure", "Level"}, true},
      {"percent-width",
       "<table border=\"1\" width=\"40%\"><tr><td width=\"5%\">Pressurisation</td><td>Valve</td></tr></table>",
       "TR0", {"Pressurisation", "Valve"}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    // The editor's default face named, so that the engine measures the
    // same words.
    const std::string page = w.OpenPage(std::string(c.Name) + ".htm",
                                        std::string("<html><head><style>body { font-family: 'Times New Roman' }"
                                                    "</style></head><body>") +
                                            c.Table + "</body></html>");
    w.Shot(c.Name);
    const QImage shot = EditorWithoutCaret(w);
    std::vector<QRect> words;
    for (const char* word : c.Words) {
      words.push_back(w.TextRectInEditor(word));
      ASSERT_FALSE(words.back().isNull()) << word;
      EXPECT_EQ(words.back().height(), words.front().height()) << word << " is broken over two lines";
    }
    const std::map<std::string, EngineBox> engine = EngineBoxes(page, shot.width());
    ASSERT_TRUE(engine.count("BODY/TABLE0"));
    // The table as wide as the engine's: its frame from the left of the
    // first word to the right of the last.
    const int left = DarkColumnFrom(shot, words.front(), words.front().left() - 1, -1);
    const int right = DarkColumnFrom(shot, words.back(), words.back().right() + 1, 1);
    ASSERT_GE(left, 0) << "no frame left of the first word";
    ASSERT_GE(right, 0) << "no frame right of the last word";
    // The frames found are the outer cells' own (the cells stand apart,
    // as a browser draws a table that does not collapse its borders).
    const std::string row = std::string("BODY/TABLE0/TBODY0/") + c.Row + "/TD";
    const std::string firstCell = row + "0", lastCell = row + std::to_string(c.Words.size() - 1);
    ASSERT_TRUE(engine.count(firstCell) && engine.count(lastCell));
    if (c.PixelWidth) {
      EXPECT_NEAR(right - left + 1, engine.at(lastCell).Right() - engine.at(firstCell).Left, 4)
          << "the table grew past its width";
    }
    // Every word's column holds it whole, each next one starting right of
    // the word before it, about where the engine starts it.
    for (size_t i = 1; i < words.size(); ++i) {
      const std::string cell = std::string("BODY/TABLE0/TBODY0/") + c.Row + "/TD" + std::to_string(i);
      ASSERT_TRUE(engine.count(cell)) << cell;
      EXPECT_GT(words[i].left(), words[i - 1].right()) << c.Words[i] << " overlaps the word before it";
      EXPECT_NEAR(words[i].left() - left, engine.at(cell).Left - engine.at(firstCell).Left, 8)
          << c.Words[i] << "'s column";
    }
  }
}

// Fault: a word typed into a cell until it was wider than its column ran
// into the next column, and its column widened only at the table's next
// full layout (a reopened page); the column widens as the word is typed,
// the room taken from the other column where the table has a width.
TEST(VisualFidelity, AColumnWidensAsALongWordIsTypedIntoItsCell) {
  RealWindow w;
  ASSERT_EQ(w.Problem(), "");
  struct Case {
    const char* Name;
    const char* Table;
  } cases[] = {
      {"equal-columns",
       "<table border=\"1\" width=\"120\"><tr><td>on</td><td>Level</td></tr><tr><td>off</td><td>Flow</td></tr>"
       "</table>"},
      {"narrow-column",
       "<table border=\"1\" width=\"240\"><tr><td width=\"10\">on</td><td>Level</td></tr>"
       "<tr><td>off</td><td>Flow</td></tr></table>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    const std::string page = w.OpenPage(
        std::string("typed-") + c.Name + ".htm",
        std::string("<html><head><meta name=\"spellchecker\" content=\"false\"><style>body { font-family: "
                    "'Times New Roman' }</style></head><body><p>Readings</p>") +
            c.Table + "</body></html>");
    w.ClickText("on", true);
    w.Input().Type(" Overpressurisation");
    w.Input().Key(Qt::Key_S, Qt::ControlModifier);
    w.Input().Settle();
    w.Shot(std::string(c.Name) + "-typed");
    const QRect word = w.TextRectInEditor("Overpressurisation"), level = w.TextRectInEditor("Level");
    ASSERT_FALSE(word.isNull());
    ASSERT_FALSE(level.isNull());
    EXPECT_EQ(word.height(), level.height()) << "the typed word is broken over two lines";
    EXPECT_GT(level.left(), word.right()) << "the next column does not stand right of the typed word";
    // Where the engine puts the next column of the page as saved.
    const std::map<std::string, EngineBox> engine = EngineBoxes(page, EditorWithoutCaret(w).width());
    const std::string first = "BODY/TABLE0/TBODY0/TR0/TD0", second = "BODY/TABLE0/TBODY0/TR0/TD1";
    ASSERT_TRUE(engine.count(first) && engine.count(second));
    const QRect on = w.TextRectInEditor("on");
    EXPECT_NEAR(level.left() - on.left(), engine.at(second).Left - engine.at(first).Left, 8);
  }
}

// Fault: a cell that joins columns (colspan) was laid out at its first
// column's width and wrapped its words there, where a browser gives it
// the columns it joins and the spacing between them.
TEST(VisualFidelity, ACellThatJoinsColumnsTakesTheirWholeWidth) {
  RealWindow w;
  ASSERT_EQ(w.Problem(), "");
  struct Case {
    const char* Name;
    const char* Table;
    const char* Row;    // the engine's row of the joined cell
    const char* Cell;   // and the joined cell
    const char* First;  // the first and last word of its text
    const char* Last;
  } cases[] = {
      {"all-three",
       "<table border=\"1\" width=\"300\"><tr><td>North</td><td>East</td><td>West</td></tr>"
       "<tr><td colspan=\"3\">South (both valves)</td></tr></table>",
       "TR1", "TD0", "South", "valves)"},
      {"last-two",
       "<table border=\"1\"><tr><td width=\"90\">North</td><td width=\"90\">East</td><td width=\"90\">West</td></tr>"
       "<tr><td>one</td><td colspan=\"2\">Pumps and valves shut</td></tr></table>",
       "TR1", "TD1", "Pumps", "shut"},
      {"first-two",
       "<table border=\"1\"><tr><td width=\"90\">North</td><td width=\"90\">East</td><td width=\"90\">West</td></tr>"
       "<tr><td colspan=\"2\">Pumps and valves shut</td><td>two</td></tr></table>",
       "TR1", "TD0", "Pumps", "shut"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    const std::string page = w.OpenPage(std::string("joined-") + c.Name + ".htm",
                                        std::string("<html><head><style>body { font-family: 'Times New Roman' }"
                                                    "</style></head><body>") +
                                            c.Table + "</body></html>");
    w.Shot(c.Name);
    const QImage shot = EditorWithoutCaret(w);
    const QRect first = w.TextRectInEditor(c.First), last = w.TextRectInEditor(c.Last);
    const QRect north = w.TextRectInEditor("North");
    ASSERT_FALSE(first.isNull());
    ASSERT_FALSE(last.isNull());
    ASSERT_FALSE(north.isNull());
    EXPECT_EQ(first.top(), last.top()) << "the joined cell's words are wrapped";
    const std::map<std::string, EngineBox> engine = EngineBoxes(page, shot.width());
    const std::string cell = std::string("BODY/TABLE0/TBODY0/") + c.Row + "/" + c.Cell;
    const std::string northCell = "BODY/TABLE0/TBODY0/TR0/TD0";
    ASSERT_TRUE(engine.count(cell) && engine.count(northCell));
    // The cell's frame, left of its first word and right of its last, as
    // wide as the engine's cell and where the engine puts it.
    const int left = DarkColumnFrom(shot, first, first.left() - 1, -1);
    const int right = DarkColumnFrom(shot, last, last.right() + 1, 1);
    ASSERT_GE(left, 0) << "no frame left of the joined cell's text";
    ASSERT_GE(right, 0) << "no frame right of the joined cell's text";
    EXPECT_NEAR(right - left + 1, engine.at(cell).Width, 6) << "the joined cell's width";
    const int tableLeft = DarkColumnFrom(shot, north, north.left() - 1, -1);
    ASSERT_GE(tableLeft, 0);
    EXPECT_NEAR(left - tableLeft, engine.at(cell).Left - engine.at(northCell).Left, 6) << "the joined cell's place";
  }
}

// Fault: "h2" from the style box gave the block the class of that name,
// which the editor's own sheet draws as an 18 point heading, while the
// page the module serves carries none of the editor's sheets and showed a
// plain paragraph. The page is saved with the class's rule, and the engine
// draws the block as the view does.
TEST(VisualFidelity, AClassFromTheStyleBoxIsServedAsTheViewDrawsIt) {
  RealWindow w;
  ASSERT_EQ(w.Problem(), "");
  const std::string page = w.OpenPage(
      "classed.htm",
      "<html><head><meta name=\"spellchecker\" content=\"false\"></head><body><p><span>Tank levels</span></p>"
      "<p><span>Plain words</span></p></body></html>");
  w.ClickText("levels");
  w.PickFromCombo(w.Form()->Cb_RibbonStyle, "h2");
  w.Input().Key(Qt::Key_S, Qt::ControlModifier);
  w.Input().Settle();
  w.Shot("styled-and-saved");
  ASSERT_NE(Slurp(page).find("class=\"h2\""), std::string::npos) << Slurp(page);
  const QRect heading = w.TextRectInEditor("Tank levels"), plain = w.TextRectInEditor("Plain words");
  ASSERT_FALSE(heading.isNull());
  ASSERT_FALSE(plain.isNull());
  EXPECT_GT(heading.height(), plain.height() + 4) << "the view does not draw the class as a heading";
  const std::map<std::string, EngineBox> engine = EngineBoxes(page);
  ASSERT_TRUE(engine.count("BODY/P0/SPAN0") && engine.count("BODY/P1/SPAN0"));
  EXPECT_NEAR(heading.height(), engine.at("BODY/P0/SPAN0").Height, 4) << "the served page's heading size differs";
  EXPECT_NEAR(heading.width(), engine.at("BODY/P0/SPAN0").Width, 4) << "the served page's heading face differs";
  EXPECT_NEAR(plain.height(), engine.at("BODY/P1/SPAN0").Height, 4);
}

// Fault: the program's own sheet styled what the module never serves:
// paragraphs 4 pixels apart where a browser puts 16, headings smaller and
// coloured; and the editor's built-in rules set their own margins for
// headings, lists and quotes. A page that styles nothing stands in the
// view as the engine lays it out: the same distances between its lines,
// and the same indents.
TEST(VisualFidelity, APageThatStylesNothingIsSpacedAsTheEngineSpacesIt) {
  RealWindow w;
  ASSERT_EQ(w.Problem(), "");
  const std::string page = w.OpenPage(
      "unstyled.htm",
      "<html><head><meta name=\"spellchecker\" content=\"false\"></head><body>"
      "<h1><span>Waterworks</span></h1><p><span>First paragraph</span></p><p><span>Second paragraph</span></p>"
      "<h2><span>Pumps</span></h2><ul><li><span>Inlet pump</span></li></ul><h3><span>Valves</span></h3>"
      "<blockquote><span>Quoted words</span></blockquote><p><span>Closing words</span></p></body></html>");
  w.Shot("opened");
  struct Piece {
    const char* Text;
    const char* Box;
  } pieces[] = {{"Waterworks", "BODY/H10/SPAN0"},
                {"First paragraph", "BODY/P0/SPAN0"},
                {"Second paragraph", "BODY/P1/SPAN0"},
                {"Pumps", "BODY/H20/SPAN0"},
                {"Inlet pump", "BODY/UL0/LI0/SPAN0"},
                {"Valves", "BODY/H30/SPAN0"},
                {"Quoted words", "BODY/BLOCKQUOTE0/SPAN0"},
                {"Closing words", "BODY/P2/SPAN0"}};
  const std::map<std::string, EngineBox> engine = EngineBoxes(page);
  std::vector<QRect> shown;
  for (const Piece& p : pieces) {
    shown.push_back(w.TextRectInEditor(p.Text));
    ASSERT_FALSE(shown.back().isNull()) << p.Text;
    ASSERT_TRUE(engine.count(p.Box)) << p.Box;
    EXPECT_NEAR(shown.back().height(), engine.at(p.Box).Height, 4) << p.Text << ": another size than the engine's";
  }
  // From each piece to the next, down and across, as far as in the engine
  // (the text's own height aside: measured between the pieces' middles).
  for (size_t i = 1; i < std::size(pieces); ++i) {
    SCOPED_TRACE(std::string(pieces[i - 1].Text) + " to " + pieces[i].Text);
    const EngineBox& a = engine.at(pieces[i - 1].Box);
    const EngineBox& b = engine.at(pieces[i].Box);
    const double down = (b.Top + b.Height / 2) - (a.Top + a.Height / 2);
    EXPECT_NEAR(shown[i].center().y() - shown[i - 1].center().y(), down, 5);
    EXPECT_NEAR(shown[i].left() - shown[i - 1].left(), b.Left - a.Left, 5);
  }
}

// Fault: a first row whose cell joins columns (colspan) gave the table one
// column where that cell stood: the cells of the rows below were laid out
// over each other and across the page, where a browser takes the columns'
// widths from those rows. And a framed cell of a column given in pixels
// was 2 pixels narrower than a browser makes it, its width taken to hold
// the cell's padding and borders.
TEST(VisualFidelity, AJoiningCellInTheFirstRowLeavesTheColumnsToTheRowsBelow) {
  RealWindow w;
  ASSERT_EQ(w.Problem(), "");
  const std::string page = w.OpenPage(
      "joined-first.htm",
      "<html><head><style>body { font-family: 'Times New Roman' }</style></head><body>"
      "<table border=\"1\" cellspacing=\"2\" cellpadding=\"1\"><tr><td colspan=\"2\">Levels</td>"
      "<td width=\"100\">Heat</td></tr><tr><td width=\"80\">Flow</td><td width=\"120\">Pressure</td>"
      "<td>Load</td></tr></table></body></html>");
  w.Shot("opened");
  const QImage shot = EditorWithoutCaret(w);
  struct Word {
    const char* Text;
    const char* Cell;
  } const words[] = {{"Levels", "TR0/TD0"}, {"Heat", "TR0/TD1"}, {"Flow", "TR1/TD0"},
                     {"Pressure", "TR1/TD1"}, {"Load", "TR1/TD2"}};
  const std::map<std::string, EngineBox> engine = EngineBoxes(page, shot.width());
  const QRect levels = w.TextRectInEditor("Levels");
  ASSERT_FALSE(levels.isNull());
  for (const Word& word : words) {
    SCOPED_TRACE(word.Text);
    const QRect r = w.TextRectInEditor(word.Text);
    ASSERT_FALSE(r.isNull());
    const std::string cell = std::string("BODY/TABLE0/TBODY0/") + word.Cell;
    ASSERT_TRUE(engine.count(cell) && engine.count("BODY/TABLE0/TBODY0/TR0/TD0"));
    // Each word at its cell's left, as far from the first cell's as in the
    // engine.
    EXPECT_NEAR(r.left() - levels.left(), engine.at(cell).Left - engine.at("BODY/TABLE0/TBODY0/TR0/TD0").Left, 4)
        << "the cell stands elsewhere than in the engine";
  }
  // Every cell's frame as wide as the engine's cell and as far from the
  // first cell's: a column given in pixels holds its width inside the
  // cell's padding and borders.
  const int tableLeft = DarkColumnFrom(shot, levels, levels.left() - 1, -1);
  ASSERT_GE(tableLeft, 0) << "no frame left of the first cell";
  for (const Word& word : words) {
    SCOPED_TRACE(word.Text);
    const QRect r = w.TextRectInEditor(word.Text);
    const int left = DarkColumnFrom(shot, r, r.left() - 1, -1), right = DarkColumnFrom(shot, r, r.right() + 1, 1);
    ASSERT_GE(left, 0) << "no frame left of the cell";
    ASSERT_GE(right, 0) << "no frame right of the cell";
    const EngineBox& cell = engine.at(std::string("BODY/TABLE0/TBODY0/") + word.Cell);
    EXPECT_NEAR(right - left + 1, cell.Width, 1) << "the cell's width";
    EXPECT_NEAR(left - tableLeft, cell.Left - engine.at("BODY/TABLE0/TBODY0/TR0/TD0").Left, 1) << "the cell's place";
  }
}

// Fault: a cell lower than its row showed its words at the top, where a
// browser centres them (a cell's own alignment when the page names none)
// or puts them where "valign" or "vertical-align" says, a row's "valign"
// for the cells that name none.
TEST(VisualFidelity, ACellsWordsStandWhereItsVerticalAlignmentPutsThem) {
  RealWindow w;
  ASSERT_EQ(w.Problem(), "");
  const std::string page = w.OpenPage(
      "valign.htm",
      "<html><head><meta name=\"spellchecker\" content=\"false\"><style>body { font-family: 'Times New Roman' } .down { vertical-align: bottom }</style></head>"
      "<body><table border=\"1\" width=\"600\"><tr><td><span>Tall</span><br>cell<br>of<br>four</td>"
      "<td><span>Middle</span></td><td valign=\"top\"><span>Upper</span></td>"
      "<td valign=\"bottom\"><span>Lower</span></td><td class=\"down\" valign=\"top\"><span>Styled</span></td></tr>"
      "<tr valign=\"bottom\"><td><span>Two</span><br>lines</td><td><span>Rowwise</span></td>"
      "<td valign=\"middle\"><span>Itself</span></td></tr></table></body></html>");
  w.Shot("opened");
  const std::map<std::string, EngineBox> engine = EngineBoxes(page, EditorWithoutCaret(w).width());
  struct Word {
    const char* Text;
    const char* Span;
    const char* Top;  // the word at the top of the same row
    const char* TopSpan;
  } const words[] = {
      {"Middle", "TR0/TD1/SPAN0", "Tall", "TR0/TD0/SPAN0"},  {"Upper", "TR0/TD2/SPAN0", "Tall", "TR0/TD0/SPAN0"},
      {"Lower", "TR0/TD3/SPAN0", "Tall", "TR0/TD0/SPAN0"},   {"Styled", "TR0/TD4/SPAN0", "Tall", "TR0/TD0/SPAN0"},
      {"Rowwise", "TR1/TD1/SPAN0", "Two", "TR1/TD0/SPAN0"}, {"Itself", "TR1/TD2/SPAN0", "Two", "TR1/TD0/SPAN0"},
  };
  for (const Word& word : words) {
    SCOPED_TRACE(word.Text);
    const QRect r = w.TextRectInEditor(word.Text), top = w.TextRectInEditor(word.Top);
    ASSERT_FALSE(r.isNull());
    ASSERT_FALSE(top.isNull());
    const std::string span = std::string("BODY/TABLE0/TBODY0/") + word.Span;
    const std::string topSpan = std::string("BODY/TABLE0/TBODY0/") + word.TopSpan;
    ASSERT_TRUE(engine.count(span) && engine.count(topSpan));
    EXPECT_NEAR(r.top() - top.top(), engine.at(span).Top - engine.at(topSpan).Top, 3)
        << "the word stands elsewhere in its cell than in the engine";
  }
}

namespace {

// The dark pixels of the bullet left of a list's words, within the words'
// rows and the 30 pixels before them; null when there are none.
QRect BulletLeftOf(const QImage& shot, const QRect& words) {
  QRect box;
  for (int y = words.top(); y <= words.bottom(); ++y)
    for (int x = std::max(0, words.left() - 30); x < words.left() - 2; ++x)
      if (qGray(shot.pixel(x, y)) < 0x80) box |= QRect(x, y, 1, 1);
  return box;
}

}  // namespace

// Fault: a list inside a list item was drawn with a disc, where a browser
// draws a circle (a square one level further in), and it stood with a
// paragraph's space above and below it, where a browser leaves none.
TEST(VisualFidelity, NestedListsAreMarkedAndSpacedAsTheEngineShowsThem) {
  RealWindow w;
  ASSERT_EQ(w.Problem(), "");
  const std::string page = w.OpenPage(
      "nested-lists.htm",
      "<html><head><meta name=\"spellchecker\" content=\"false\"></head><body><p><span>Before</span></p>"
      "<ul><li><span>Pumps</span><ul><li><span>Inlet</span><ul><li><span>Valve</span></li></ul></li>"
      "<li><span>Outlet</span></li></ul></li><li><span>Tanks</span></li></ul><p><span>After</span></p>"
      "</body></html>");
  w.Shot("opened");
  const QImage shot = EditorWithoutCaret(w);
  struct Piece {
    const char* Text;
    const char* Box;
    const char* Bullet;  // "disc", "circle", "square" or none
  } const pieces[] = {{"Before", "BODY/P0/SPAN0", nullptr},
                      {"Pumps", "BODY/UL0/LI0/SPAN0", "disc"},
                      {"Inlet", "BODY/UL0/LI0/UL0/LI0/SPAN0", "circle"},
                      {"Valve", "BODY/UL0/LI0/UL0/LI0/UL0/LI0/SPAN0", "square"},
                      {"Outlet", "BODY/UL0/LI0/UL0/LI1/SPAN0", "circle"},
                      {"Tanks", "BODY/UL0/LI1/SPAN0", "disc"},
                      {"After", "BODY/P1/SPAN0", nullptr}};
  const std::map<std::string, EngineBox> engine = EngineBoxes(page, shot.width());
  std::vector<QRect> shown;
  for (const Piece& p : pieces) {
    SCOPED_TRACE(p.Text);
    shown.push_back(w.TextRectInEditor(p.Text));
    ASSERT_FALSE(shown.back().isNull());
    ASSERT_TRUE(engine.count(p.Box)) << p.Box;
    if (!p.Bullet) continue;
    const QRect bullet = BulletLeftOf(shot, shown.back());
    ASSERT_FALSE(bullet.isNull()) << "no bullet";
    const bool centreDark = qGray(shot.pixel(bullet.center())) < 0x80;
    const bool cornerDark = qGray(shot.pixel(bullet.topLeft())) < 0x80;
    const std::string kind = !centreDark ? "circle" : cornerDark ? "square" : "disc";
    EXPECT_EQ(kind, p.Bullet) << "the engine marks this level otherwise";
  }
  // From each piece to the next, down and across, as far as in the engine.
  for (size_t i = 1; i < std::size(pieces); ++i) {
    SCOPED_TRACE(std::string(pieces[i - 1].Text) + " to " + pieces[i].Text);
    const EngineBox& a = engine.at(pieces[i - 1].Box);
    const EngineBox& b = engine.at(pieces[i].Box);
    EXPECT_NEAR(shown[i].center().y() - shown[i - 1].center().y(), (b.Top + b.Height / 2) - (a.Top + a.Height / 2), 5);
    EXPECT_NEAR(shown[i].left() - shown[i - 1].left(), b.Left - a.Left, 5);
  }
}

// Fault: a paragraph written after the page's end ("</html>", as typed in
// the HTML view) is shown by a browser at the end of the body, and so
// served, but the visual view did not draw it.
TEST(VisualFidelity, AParagraphWrittenAfterThePagesEndIsDrawnAsTheEngineShowsIt) {
  RealWindow w;
  ASSERT_EQ(w.Problem(), "");
  const std::string page = w.OpenPage(
      "after-end.htm", "<html><head><meta name=\"spellchecker\" content=\"false\"></head><body>"
                       "<p><span>Inside the body</span></p></body></html>\r\n<p><span>Written after the end</span></p>\r\n");
  w.Shot("opened");
  const QRect inside = w.TextRectInEditor("Inside the body");
  const QRect after = w.TextRectInEditor("Written after the end");
  ASSERT_FALSE(inside.isNull());
  ASSERT_FALSE(after.isNull()) << "the paragraph after the page's end is not drawn";
  const std::map<std::string, EngineBox> engine = EngineBoxes(page, EditorWithoutCaret(w).width());
  ASSERT_TRUE(engine.count("BODY/P0/SPAN0") && engine.count("BODY/P1/SPAN0"));
  EXPECT_NEAR(after.top() - inside.top(), engine.at("BODY/P1/SPAN0").Top - engine.at("BODY/P0/SPAN0").Top, 3);
  EXPECT_EQ(after.left(), inside.left());
  // Saved after an edit, the page still shows both, in that order.
  w.ClickText("Inside the body", true);
  w.Input().Type(" now");
  w.Input().Key(Qt::Key_S, Qt::ControlModifier);
  w.Input().Settle();
  w.Shot("saved");
  const std::string saved = Slurp(page);
  const size_t insideAt = saved.find("Inside the body now"), afterAt = saved.find("Written after the end");
  ASSERT_NE(insideAt, std::string::npos) << saved;
  ASSERT_NE(afterAt, std::string::npos) << saved;
  EXPECT_LT(insideAt, afterAt) << saved;
  EXPECT_LT(afterAt, saved.find("</body>")) << saved;
}

// Fault: the cells of a row that a cell of a row above reaches down into
// (rowspan) stood from the row's first column on, under the reaching cell
// and one column left of where a browser puts them; the last of them left
// its column empty, and the reaching cell's frame ended with its own row.
TEST(VisualFidelity, CellsStandPastACellReachingDownFromARowAbove) {
  RealWindow w;
  ASSERT_EQ(w.Problem(), "");
  struct Word {
    const char* Text;
    const char* Cell;  // the engine's cell of the word
  };
  struct Case {
    const char* Name;
    const char* Table;
    std::vector<Word> Words;  // the first is the reaching cell's
    const char* Below;        // a word beside the reaching cell, in its last row
  } const cases[] = {
      {"first-column",
       "<table border=\"1\" cellspacing=\"2\" cellpadding=\"1\"><tr><td width=\"80\" rowspan=\"2\">Tank</td>"
       "<td width=\"100\">North</td><td width=\"100\">South</td></tr><tr><td>Flow</td><td>Load</td></tr>"
       "<tr><td>Heat</td><td>Pump</td><td>Fan</td></tr></table>",
       {{"Tank", "TR0/TD0"}, {"North", "TR0/TD1"}, {"South", "TR0/TD2"}, {"Flow", "TR1/TD0"}, {"Load", "TR1/TD1"},
        {"Heat", "TR2/TD0"}, {"Pump", "TR2/TD1"}, {"Fan", "TR2/TD2"}},
       "Flow"},
      {"middle-column",
       "<table border=\"1\"><tr><td width=\"90\">East</td><td width=\"110\" rowspan=\"3\">Valve</td>"
       "<td width=\"130\">West</td></tr><tr><td>Level</td><td>Drain</td></tr><tr><td>Relay</td><td>Timer</td></tr>"
       "</table>",
       {{"Valve", "TR0/TD1"}, {"East", "TR0/TD0"}, {"West", "TR0/TD2"}, {"Level", "TR1/TD0"}, {"Drain", "TR1/TD1"},
        {"Relay", "TR2/TD0"}, {"Timer", "TR2/TD1"}},
       "Timer"},
      {"rows-and-columns",
       "<table border=\"1\"><tr><td colspan=\"2\" rowspan=\"2\">Levels</td><td width=\"100\">Alpha</td></tr>"
       "<tr><td>Beta</td></tr><tr><td width=\"80\">Gamma</td><td width=\"120\">Delta</td><td>Omega</td></tr></table>",
       {{"Levels", "TR0/TD0"}, {"Alpha", "TR0/TD1"}, {"Beta", "TR1/TD0"}, {"Gamma", "TR2/TD0"}, {"Delta", "TR2/TD1"},
        {"Omega", "TR2/TD2"}},
       "Beta"},
      {"to-the-last-row",
       "<table border=\"1\" cellspacing=\"3\"><tr><td width=\"100\" rowspan=\"0\">Sensor</td>"
       "<td width=\"100\">Red</td><td width=\"100\">Green</td></tr><tr><td>Blue</td><td>Cyan</td></tr>"
       "<tr><td>Amber</td><td>Violet</td></tr></table>",
       {{"Sensor", "TR0/TD0"}, {"Red", "TR0/TD1"}, {"Green", "TR0/TD2"}, {"Blue", "TR1/TD0"}, {"Cyan", "TR1/TD1"},
        {"Amber", "TR2/TD0"}, {"Violet", "TR2/TD1"}},
       "Amber"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    const std::string page = w.OpenPage(std::string("rowspan-") + c.Name + ".htm",
                                        std::string("<html><head><meta name=\"spellchecker\" content=\"false\">"
                                                    "<style>body { font-family: 'Times New Roman' }</style></head>"
                                                    "<body>") +
                                            c.Table + "</body></html>");
    w.Shot(c.Name);
    const QImage shot = EditorWithoutCaret(w);
    const std::map<std::string, EngineBox> engine = EngineBoxes(page, shot.width());
    const QRect first = w.TextRectInEditor(c.Words[0].Text);
    ASSERT_FALSE(first.isNull());
    const std::string firstCell = std::string("BODY/TABLE0/TBODY0/") + c.Words[0].Cell;
    ASSERT_TRUE(engine.count(firstCell));
    for (const Word& word : c.Words) {
      SCOPED_TRACE(word.Text);
      const QRect r = w.TextRectInEditor(word.Text);
      ASSERT_FALSE(r.isNull());
      const std::string cell = std::string("BODY/TABLE0/TBODY0/") + word.Cell;
      ASSERT_TRUE(engine.count(cell));
      // As far from the reaching cell's word as the engine's cell stands
      // from the reaching cell (the words start at their cells' left).
      EXPECT_NEAR(r.left() - first.left(), engine.at(cell).Left - engine.at(firstCell).Left, 4)
          << "the cell stands in another column than in the engine";
      const int left = DarkColumnFrom(shot, r, r.left() - 1, -1), right = DarkColumnFrom(shot, r, r.right() + 1, 1);
      ASSERT_GE(left, 0) << "no frame left of the cell";
      ASSERT_GE(right, 0) << "no frame right of the cell";
      EXPECT_NEAR(right - left + 1, engine.at(cell).Width, 2) << "the cell's width";
    }
    // The reaching cell's right frame runs on down beside its last row.
    const int frame = DarkColumnFrom(shot, first, first.right() + 1, 1);
    ASSERT_GE(frame, 0) << "no frame right of the reaching cell";
    const QRect below = w.TextRectInEditor(c.Below);
    ASSERT_FALSE(below.isNull());
    EXPECT_EQ(DarkColumnFrom(shot, below, frame, 1), frame) << "the reaching cell's frame ends above its last row";
    ExpectShownAsRepainted(w, std::string(c.Name) + "-repainted");
  }
}

// Fault: a click on the part of a reaching cell that stands beside a row
// below its own put the caret in that row's cell.
TEST(VisualFidelity, AClickOnACellReachingDownPutsTheCaretInIt) {
  RealWindow w;
  ASSERT_EQ(w.Problem(), "");
  const std::string page = w.OpenPage(
      "rowspan-click.htm",
      "<html><head><meta name=\"spellchecker\" content=\"false\"></head><body>"
      "<table border=\"1\"><tr><td width=\"120\" rowspan=\"3\">Tank</td><td width=\"100\">North</td></tr>"
      "<tr><td>Flow</td></tr><tr><td>Load</td></tr></table></body></html>");
  w.Shot("opened");
  const QRect tank = w.TextRectInEditor("Tank"), load = w.TextRectInEditor("Load");
  ASSERT_FALSE(tank.isNull());
  ASSERT_FALSE(load.isNull());
  ASSERT_GT(load.top(), tank.bottom()) << "Tank stands in the middle of its three rows";
  // Beside Load, at the right of Tank's cell.
  w.Input().Click(w.Form()->HTMLEdit->Widget(), QPoint(tank.right() + 20, load.center().y()));
  w.Input().Type("s");
  w.Shot("typed");
  w.Input().Key(Qt::Key_S, Qt::ControlModifier);
  w.Input().Settle();
  const std::string saved = Slurp(page);
  EXPECT_NE(saved.find("Tanks"), std::string::npos) << saved;
  EXPECT_EQ(saved.find("Loads"), std::string::npos) << saved;
  EXPECT_EQ(saved.find("Flows"), std::string::npos) << saved;
}

namespace {

// The body's markup with the white space next to tags left out, as typed
// here (the beautifier breaks and indents around them).
std::string TightBody(const std::string& html) {
  const std::string flat = FlatBody(html);
  std::string tight;
  for (size_t i = 0; i < flat.size(); ++i) {
    if (flat[i] == ' ' && ((!tight.empty() && tight.back() == '>') || (i + 1 < flat.size() && flat[i + 1] == '<')))
      continue;
    tight += flat[i];
  }
  return tight;
}

// The element names python3-html5lib reads in the saved page's body, in
// order ("E DEPTH NAME ..." lines), the body's own left out.
std::vector<std::string> BodyElementNames(const std::string& page) {
  const std::string tree =
      testkit::CommandOutput("/usr/bin/python3 " TOLVANE_SOURCE_DIR "/tests/realwindow/html5tree.py '" + page + "'");
  std::vector<std::string> names;
  bool inBody = false;
  std::istringstream in(tree);
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("E ", 0) != 0) continue;
    std::istringstream fields(line.substr(2));
    int depth = 0;
    std::string name;
    fields >> depth >> name;
    if (depth == 0) {
      inBody = name == "body";
      continue;
    }
    if (inBody) names.push_back(name);
  }
  return names;
}

struct CellWord {
  const char* Text;
  const char* Cell;  // the engine's element holding the word, under BODY/TABLE0/
};

// Each word as far below the first as the engine's cell stands below the
// first word's cell (the cells alike: one line, the same frame and
// padding), and the paragraph after the table as far below the one before
// it as in the engine. The view's serif font stands a pixel taller a line
// than the engine's: a tenth of the distance is allowed beside the 3
// pixels, far less than a line of its own.
void ExpectRowsStandAsInTheEngine(RealWindow& w, const std::string& page, const std::vector<CellWord>& words) {
  const QImage shot = EditorWithoutCaret(w);
  const std::map<std::string, EngineBox> engine = EngineBoxes(page, shot.width());
  const QRect first = w.TextRectInEditor(words.front().Text);
  ASSERT_FALSE(first.isNull());
  const std::string firstCell = std::string("BODY/TABLE0/") + words.front().Cell;
  ASSERT_TRUE(engine.count(firstCell)) << firstCell;
  for (const CellWord& word : words) {
    SCOPED_TRACE(word.Text);
    const QRect r = w.TextRectInEditor(word.Text);
    ASSERT_FALSE(r.isNull());
    const std::string cell = std::string("BODY/TABLE0/") + word.Cell;
    ASSERT_TRUE(engine.count(cell)) << cell;
    const double below = engine.at(cell).Top - engine.at(firstCell).Top;
    EXPECT_NEAR(r.top() - first.top(), below, 3 + below / 10) << "the row stands at another height than in the engine";
  }
  const QRect above = w.TextRectInEditor("Readings"), below = w.TextRectInEditor("Below");
  ASSERT_FALSE(above.isNull());
  ASSERT_FALSE(below.isNull());
  ASSERT_TRUE(engine.count("BODY/P0") && engine.count("BODY/P1"));
  const double apart = engine.at("BODY/P1").Top - engine.at("BODY/P0").Top;
  EXPECT_NEAR(below.top() - above.top(), apart, 3 + apart / 10) << "the table is taller than in the engine";
}

}  // namespace

// Fault: each "thead", "tbody" and "tfoot" tag was drawn as an empty text
// line inside the table: every row stood a line lower for each group tag
// above it, a blank stripe stood under the last row, and a foot typed
// before the body (as older pages have it) stood above the body, where a
// browser shows it last. Typing in a cell, Tab to the next row and Tab out
// of the last cell shown, which adds a row to the foot group, keep the
// group tags, and the view still stands as the engine after them.
TEST(VisualFidelity, RowGroupsMakeNoLineOfTheirOwn) {
  RealWindow w;
  ASSERT_EQ(w.Problem(), "");
  const std::string table =
      "<table border=\"1\" cellspacing=\"2\" cellpadding=\"1\"><thead><tr><th width=\"120\">Sensor</th>"
      "<th width=\"120\">Value</th></tr></thead><tfoot><tr><td>Total</td><td>Nine</td></tr></tfoot>"
      "<tbody><tr><td>Tank</td><td>Four</td></tr><tr><td>Pump</td><td>Five</td></tr></tbody></table>";
  const std::string page = w.OpenPage("rowgroups.htm",
                                      "<html><head><meta name=\"spellchecker\" content=\"false\"></head>"
                                      "<body><p>Readings</p>" +
                                          table + "<p>Below</p></body></html>");
  w.Shot("opened");
  ExpectRowsStandAsInTheEngine(w, page,
                               {{"Sensor", "THEAD0/TR0/TH0"}, {"Value", "THEAD0/TR0/TH1"}, {"Tank", "TBODY0/TR0/TD0"},
                                {"Four", "TBODY0/TR0/TD1"}, {"Pump", "TBODY0/TR1/TD0"}, {"Five", "TBODY0/TR1/TD1"},
                                {"Total", "TFOOT0/TR0/TD0"}, {"Nine", "TFOOT0/TR0/TD1"}});
  ExpectShownAsRepainted(w, "repainted");

  // Typing in a cell, Tab to the next row's first cell, typing there, and
  // Tab out of the last cell shown (the foot's): a row below it, typed
  // into.
  w.ClickText("Four", true);
  w.Input().Type("teen");
  w.Input().Key(Qt::Key_Tab);
  w.Input().Type("Big ");
  w.Shot("typed");
  w.ClickText("Nine", true);
  w.Input().Key(Qt::Key_Tab);
  w.Input().Type("Fan");
  w.Shot("row-added");
  w.Input().Key(Qt::Key_S, Qt::ControlModifier);
  w.Input().Settle();
  w.Shot("saved");
  const std::string saved = Slurp(page);
  const std::string body = TightBody(saved);
  EXPECT_NE(body.find("<p>Readings</p><table border=\"1\" cellspacing=\"2\" cellpadding=\"1\"><thead><tr>"
                      "<th width=\"120\">Sensor</th><th width=\"120\">Value</th></tr></thead><tfoot><tr><td>Total</td>"
                      "<td>Nine</td></tr><tr><td>Fan</td><td>"),
            std::string::npos)
      << saved;
  EXPECT_NE(body.find("</td></tr></tfoot><tbody><tr><td>Tank</td><td>Fourteen</td></tr><tr><td>Big Pump</td>"
                      "<td>Five</td></tr></tbody></table><p>Below</p>"),
            std::string::npos)
      << saved;
  EXPECT_EQ(BodyElementNames(page), (std::vector<std::string>{"p",  "table", "thead", "tr", "th", "th", "tfoot",
                                                              "tr", "td",    "td",    "tr", "td", "td", "tbody",
                                                              "tr", "td",    "td",    "tr", "td", "td", "p"}));
  ExpectRowsStandAsInTheEngine(w, page,
                               {{"Sensor", "THEAD0/TR0/TH0"}, {"Fourteen", "TBODY0/TR0/TD1"}, {"Big", "TBODY0/TR1/TD0"},
                                {"Five", "TBODY0/TR1/TD1"}, {"Total", "TFOOT0/TR0/TD0"}, {"Fan", "TFOOT0/TR1/TD0"}});
  ExpectShownAsLaidOutAfresh(w, "laid-out-afresh");
}

// Fault: Up, Down, Tab and Shift+Tab went through a table's rows in the
// page's order, not as they stand: with a foot typed before the body (shown
// last), Down from the head went to the foot at the bottom, and Tab from
// the head's last cell went there too. They go on through the rows as the
// user sees them, and Tab out of the last cell shown (the foot's) adds a
// row below it, which the foot keeps.
TEST(VisualFidelity, UpDownAndTabGoThroughTheRowsAsTheyStand) {
  RealWindow w;
  ASSERT_EQ(w.Problem(), "");
  const std::string page = w.OpenPage(
      "rowkeys.htm",
      "<html><head><meta name=\"spellchecker\" content=\"false\"></head><body><p>Readings</p>"
      "<table border=\"1\"><thead><tr><th width=\"120\">Sensor</th><th width=\"120\">Value</th></tr></thead>"
      "<tfoot><tr><td>Total count</td><td>Nine</td></tr></tfoot><tbody><tr><td>Tank level</td><td>Four</td></tr>"
      "<tr><td>Pump speed</td><td>Five</td></tr></tbody></table><p>Below</p></body></html>");
  w.Shot("opened");
  // Down from the head: the body's rows, then the foot; Up from the foot:
  // the body's last row. Each mark typed at its line's start. (The first
  // column's words reach under the head's centred word: a line move goes
  // to a line with a character at its column.)
  w.ClickText("Sensor");
  for (const char* mark : {"1", "2", "3"}) {
    w.Input().Key(Qt::Key_Down);
    w.Input().Key(Qt::Key_Home);
    w.Input().Type(mark);
    w.Shot(std::string("down-") + mark);
  }
  w.Input().Key(Qt::Key_Up);
  w.Input().Key(Qt::Key_Home);
  w.Input().Type("4");
  w.Shot("up-4");
  for (const char* word : {"1Tank", "42Pump", "3Total"})
    EXPECT_FALSE(w.TextRectInEditor(word).isNull()) << word << " is not shown: Up or Down went elsewhere";
  // Tab from the head's last cell: the body's first; Shift+Tab from the
  // foot's first cell: the body's last; Tab out of the foot's last cell: a
  // new row below it.
  w.ClickText("Value", true);
  w.Input().Key(Qt::Key_Tab);
  w.Input().Type("5");
  w.ClickText("3Total");
  w.Input().Key(Qt::Key_Home);
  w.Input().Key(Qt::Key_Tab, Qt::ShiftModifier);
  w.Input().Type("6");
  w.ClickText("Nine", true);
  w.Input().Key(Qt::Key_Tab);
  w.Input().Type("Fan");
  w.Shot("tabbed");
  for (const char* word : {"51Tank", "6Five", "Fan"})
    EXPECT_FALSE(w.TextRectInEditor(word).isNull()) << word << " is not shown: Tab or Shift+Tab went elsewhere";
  const QRect nine = w.TextRectInEditor("Nine"), fan = w.TextRectInEditor("Fan");
  ASSERT_FALSE(nine.isNull());
  ASSERT_FALSE(fan.isNull());
  EXPECT_GT(fan.top(), nine.bottom()) << "the new row does not stand below the last one shown";
  w.Input().Key(Qt::Key_S, Qt::ControlModifier);
  w.Input().Settle();
  w.Shot("saved");
  const std::string saved = Slurp(page);
  const std::string body = TightBody(saved);
  EXPECT_NE(body.find("<thead><tr><th width=\"120\">Sensor</th><th width=\"120\">Value</th></tr></thead><tfoot><tr>"
                      "<td>3Total count</td><td>Nine</td></tr><tr><td>Fan</td><td>"),
            std::string::npos)
      << saved;
  EXPECT_NE(body.find("</td></tr></tfoot><tbody><tr><td>51Tank level</td><td>Four</td></tr><tr><td>42Pump speed</td><td>6Five</td>"
                      "</tr></tbody></table><p>Below</p>"),
            std::string::npos)
      << saved;
  EXPECT_EQ(BodyElementNames(page), (std::vector<std::string>{"p",  "table", "thead", "tr", "th", "th", "tfoot",
                                                              "tr", "td",    "td",    "tr", "td", "td", "tbody",
                                                              "tr", "td",    "td",    "tr", "td", "td", "p"}));
  ExpectShownAsLaidOutAfresh(w, "laid-out-afresh");
}

// Fault: a row group's "vertical-align" in its style or in a rule of the
// page's sheet was not read (only its "valign"): its cells' content stood in
// the middle of a taller row where the preview puts it at the top or
// bottom.
TEST(VisualFidelity, ARowGroupsVerticalAlignPlacesItsCellsAsTheEngine) {
  RealWindow w;
  ASSERT_EQ(w.Problem(), "");
  struct Case {
    const char* Name;
    const char* Head;   // in the page's head
    const char* Group;  // the group's opening tag
  } const cases[] = {
      {"style", "", "<tbody style=\"vertical-align: top\">"},
      {"sheet", "<style>tbody { vertical-align: bottom }</style>", "<tbody>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    const std::string page = w.OpenPage(
        std::string("groupalign-") + c.Name + ".htm",
        std::string("<html><head><meta name=\"spellchecker\" content=\"false\">") + c.Head +
            "</head><body><p>Readings</p><table border=\"1\" cellpadding=\"2\">" + c.Group +
            "<tr><td width=\"160\"><span>Short</span></td><td width=\"160\"><span>One</span><br>Two<br>Three<br>"
            "Four</td></tr></tbody></table><p>Below</p></body></html>");
    w.Shot(c.Name);
    const QImage shot = EditorWithoutCaret(w);
    const std::map<std::string, EngineBox> engine = EngineBoxes(page, shot.width());
    const QRect shortWord = w.TextRectInEditor("Short"), one = w.TextRectInEditor("One");
    ASSERT_FALSE(shortWord.isNull());
    ASSERT_FALSE(one.isNull());
    const std::string shortPath = "BODY/TABLE0/TBODY0/TR0/TD0/SPAN0", onePath = "BODY/TABLE0/TBODY0/TR0/TD1/SPAN0";
    ASSERT_TRUE(engine.count(shortPath) && engine.count(onePath));
    const double below = engine.at(shortPath).Top - engine.at(onePath).Top;
    EXPECT_NEAR(shortWord.top() - one.top(), below, 3 + std::abs(below) / 10)
        << "the short cell's word stands at another height than in the engine";
  }
}

// Fault: a table's caption was drawn as a line inside the table's frame,
// at its left; a browser centres it over the table, above the frame.
TEST(VisualFidelity, ACaptionStandsCentredAboveItsTable) {
  RealWindow w;
  ASSERT_EQ(w.Problem(), "");
  struct Case {
    const char* Name;
    const char* Table;
    const char* FirstCell;  // the engine's, under BODY/TABLE0/
  } const cases[] = {
      {"plain",
       "<table border=\"1\" width=\"360\"><caption><span>Pumps</span></caption><tr><td><span>Tank</span></td>"
       "<td>Flow</td></tr></table>",
       "TBODY0/TR0/TD0"},
      {"styled-and-spaced",
       "<table border=\"2\" cellspacing=\"6\" width=\"420\"><caption style=\"color: #0000C0; font-weight: bold\">"
       "<span>Pumps</span></caption><thead><tr><th><span>Tank</span></th><th>Flow</th></tr></thead></table>",
       "THEAD0/TR0/TH0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    const std::string page = w.OpenPage(std::string("caption-") + c.Name + ".htm",
                                        std::string("<html><head><meta name=\"spellchecker\" content=\"false\"></head>"
                                                    "<body><p><span>Readings</span></p>") +
                                            c.Table + "<p>Below</p></body></html>");
    w.Shot(c.Name);
    const QImage shot = EditorWithoutCaret(w);
    const std::map<std::string, EngineBox> engine = EngineBoxes(page, shot.width());
    const QRect readings = w.TextRectInEditor("Readings"), pumps = w.TextRectInEditor("Pumps");
    const QRect tank = w.TextRectInEditor("Tank");
    for (const QRect& r : {readings, pumps, tank}) ASSERT_FALSE(r.isNull());
    const std::string captionWord = "BODY/TABLE0/CAPTION0/SPAN0";
    const std::string cellWord = std::string("BODY/TABLE0/") + c.FirstCell + "/SPAN0";
    ASSERT_TRUE(engine.count("BODY/P0/SPAN0") && engine.count(captionWord) && engine.count(cellWord));
    const EngineBox& caption = engine.at(captionWord);
    // Above the first row by as much as in the engine, and centred over
    // the table as the engine centres it.
    EXPECT_NEAR(tank.top() - pumps.top(), engine.at(cellWord).Top - caption.Top, 3)
        << "the caption stands at another height over the rows than in the engine";
    EXPECT_NEAR(pumps.center().x() - readings.left(),
                caption.Left + caption.Width / 2 - engine.at("BODY/P0/SPAN0").Left, 4)
        << "the caption is not centred over the table";
    ExpectShownAsRepainted(w, std::string(c.Name) + "-repainted");
  }
}

// Fault: Shift+Down from a table's head into its body, with a foot the page
// has before the body (shown last), marked the foot as well: the selection
// was marked in the page's order, so the foot's words, shown below the
// body, stood highlighted, and a delete took them too. What is shown
// selected, copied and deleted is what the rows show between the two ends,
// as in the same table written in the order it is shown.
TEST(VisualFidelity, ShiftDownAcrossAMovedFootSelectsTheRowsAsTheyStand) {
  RealWindow w;
  ASSERT_EQ(w.Problem(), "");
  const std::string head = "<thead><tr><td>Sensor</td><td>Value</td></tr></thead>";
  const std::string body = "<tbody><tr><td>Tank</td><td>Four</td></tr><tr><td>Pump</td><td>Five</td></tr></tbody>";
  const std::string foot = "<tfoot><tr><td>Total</td><td>Nine</td></tr></tfoot>";
  struct Case {
    const char* Name;
    std::string Groups;
  } const cases[] = {{"shown-order", head + body + foot}, {"foot-typed-first", head + foot + body}};
  const vcl::TColor highlight = vcl::ColorToRGB(w.Form()->HTMLEdit->HighlightColor());
  const QColor marked(vcl::GetRValue(highlight), vcl::GetGValue(highlight), vcl::GetBValue(highlight));
  std::string saved[2];
  for (int i = 0; i < 2; ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.Name);
    const std::string page = w.OpenPage(std::string("selectgroups-") + c.Name + ".htm",
                                        "<html><head><meta name=\"spellchecker\" content=\"false\"></head><body>"
                                        "<p>Readings</p><table border=\"1\">" +
                                            c.Groups + "</table><p>Below</p></body></html>");
    // The words' places first: looking one up moves the caret.
    std::map<std::string, QRect> words;
    for (const char* word : {"Sensor", "Value", "Tank", "Four", "Pump", "Total", "Nine"})
      words[word] = w.TextRectInEditor(word);
    w.ClickText("Sensor");
    w.Input().Key(Qt::Key_Home);
    w.Input().Key(Qt::Key_Down, Qt::ShiftModifier);
    w.Input().Key(Qt::Key_End, Qt::ShiftModifier);
    w.Shot(std::string(c.Name) + "-selected");
    const QImage shot = EditorWithoutCaret(w);
    for (const char* word : {"Sensor", "Value", "Tank"})
      EXPECT_GT(PixelsNear(shot, words[word], marked, 24), 0) << word << " is not shown selected";
    for (const char* word : {"Four", "Pump", "Total", "Nine"})
      EXPECT_EQ(PixelsNear(shot, words[word], marked, 24), 0) << word << " is shown selected";
    // Copied, deleted, and pasted at the end of the page.
    w.Input().Key(Qt::Key_C, Qt::ControlModifier);
    w.Input().Key(Qt::Key_Delete);
    w.Shot(std::string(c.Name) + "-deleted");
    w.ClickText("Below", true);
    w.Input().Key(Qt::Key_V, Qt::ControlModifier);
    w.Shot(std::string(c.Name) + "-pasted");
    w.Input().Key(Qt::Key_S, Qt::ControlModifier);
    w.Input().Settle();
    saved[i] = TightBody(Slurp(page));
    EXPECT_NE(saved[i].find(foot), std::string::npos) << "the foot lost its words: " << saved[i];
    const std::string pasted = saved[i].substr(saved[i].find("</table>"));
    for (const char* word : {"Sensor", "Value", "Tank"})
      EXPECT_NE(pasted.find(word), std::string::npos) << word << " was not copied: " << saved[i];
    for (const char* word : {"Total", "Nine", "Four"})
      EXPECT_EQ(pasted.find(word), std::string::npos) << word << " was copied: " << saved[i];
  }
  // The page keeps its foot where it typed it; otherwise the two are the
  // same, what was pasted too.
  std::string moved = saved[1];
  const size_t start = moved.find("<tfoot>"), end = moved.find("</tfoot>");
  ASSERT_TRUE(start != std::string::npos && end != std::string::npos) << moved;
  moved.erase(start, end + 8 - start);
  moved.insert(moved.find("</table>"), foot);
  EXPECT_EQ(moved, saved[0]);
}

// Down and Up from a centred word over a row whose short words stand left
// of the caret's column: when a line beyond the table (in the table's
// block) has a character under the column, the caret goes to the row
// beyond, at its place nearest the column; when none has, it leaves the
// table and stands on a line of its own right after (before) it.
TEST(VisualFidelity, UpAndDownOverARowWithNothingUnderTheColumn) {
  RealWindow w;
  ASSERT_EQ(w.Problem(), "");
  // One word: a gap between words has no character under a column.
  const std::string reaching = "Readingsofeverysensorarelistedwiththeirunits";
  const std::string centred = "<th width=\"200\">Sensor</th><th width=\"200\">Value</th>";
  const std::string shortWords = "<td>ab</td><td>cd</td>";
  // Down goes from the centred head over the short row, Up from the
  // centred foot over it.
  const std::string down = "<table border=\"1\"><tr>" + centred + "</tr><tr>" + shortWords + "</tr></table>";
  const std::string up = "<table border=\"1\"><tr>" + shortWords + "</tr><tr>" + centred + "</tr></table>";
  struct Case {
    const char* Name;
    std::string Before, Table, After;  // the paragraphs around the table
    Qt::Key Key;
    std::string Saved;  // what the page holds once "1" is typed, tight
  } const cases[] = {
      {"down-to-the-row", "Readings", down, reaching, Qt::Key_Down,
       "<tr><td>ab1</td><td>cd</td></tr></table><p>" + reaching + "</p>"},
      {"down-out-of-the-table", "Readings", down, "End", Qt::Key_Down,
       "<tr>" + shortWords + "</tr></table>1"},
      {"up-to-the-row", reaching, up, "End", Qt::Key_Up,
       "<p>" + reaching + "</p><table border=\"1\"><tr><td>ab1</td><td>cd</td></tr>"},
      {"up-out-of-the-table", "Readings", up, "End", Qt::Key_Up, "<p>Readings</p>1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    const std::string page =
        w.OpenPage(std::string("emptycolumn-") + c.Name + ".htm",
                   "<html><head><meta name=\"spellchecker\" content=\"false\"></head><body><p>" + c.Before +
                       "</p>" + c.Table + "<p>" + c.After + "</p></body></html>");
    w.ClickText("Sensor");
    w.Input().Key(Qt::Key_Home);
    w.Shot(std::string(c.Name) + "-from");
    w.Input().Key(c.Key);
    w.Shot(std::string(c.Name) + "-moved");
    w.Input().Type("1");
    w.Shot(std::string(c.Name) + "-typed");
    w.Input().Key(Qt::Key_S, Qt::ControlModifier);
    w.Input().Settle();
    const std::string saved = TightBody(Slurp(page));
    EXPECT_NE(saved.find(c.Saved), std::string::npos) << saved;
  }
}

// Tables where the page puts them less often: in a list item, under a
// caption with a class from the page's sheet, inside a cell with row groups
// of their own, and with cells spanning rows and columns at the groups'
// edges (a browser ends a span at its group's end). Each word of every
// cell, and of the caption, stands in the visual view in the cell the
// engine lays it in; a letter typed into a cell and the page saved, the
// page read back as a browser reads it is laid out by the engine as the
// view shows it. (The tables have widths: one without fills the room the
// page gives it in the view.)
TEST(VisualFidelity, TablesInListsUnderCaptionsNestedAndSpanningGroupsStandAsTheEngineLaysThemOut) {
  RealWindow w;
  ASSERT_EQ(w.Problem(), "");
  ide::Tfrm_Main* form = w.Form();
  struct Case {
    const char* name;
    const char* style;
    const char* body;
    const char* typedAfter;  // the word a letter is typed after
    int tables, rows, cells;
  } const cases[] = {
      {"in-a-list-item", "",
       "<ul><li>Pumps<table border=\"1\" width=\"300\"><tr><td width=\"150\">p1</td><td width=\"150\">p2</td></tr><tr><td>p3</td><td>p4</td></tr></table>"
       "</li><li>Valves</li></ul><p>Below</p>",
       "p2", 1, 2, 4},
      {"caption-with-a-class", ".note { color: #800000; font-size: 20px; text-align: left; }",
       "<p>Readings</p><table border=\"1\" width=\"300\"><caption class=\"note\">Levels today</caption>"
       "<tr><td width=\"150\">c1</td><td width=\"150\">c2 wide</td></tr><tr><td>c3</td><td>c4</td></tr></table><p>Below</p>",
       "c3", 1, 2, 4},
      {"nested-with-groups", "",
       "<p>Readings</p><table border=\"1\" width=\"400\"><thead><tr><th width=\"200\">Outer</th><th width=\"200\">Side</th></tr></thead>"
       "<tbody><tr><td><table border=\"1\" width=\"150\"><thead><tr><th>Inner</th></tr></thead><tbody><tr><td>n1</td></tr></tbody>"
       "<tfoot><tr><td>n2</td></tr></tfoot></table></td><td>s1</td></tr></tbody>"
       "<tfoot><tr><td colspan=\"2\">Sum</td></tr></tfoot></table><p>Below</p>",
       "n1", 2, 6, 8},
      {"spans-at-group-edges", "",
       "<p>Readings</p><table border=\"1\" width=\"300\"><thead><tr><th rowspan=\"2\" width=\"150\">Head</th>"
       "<th width=\"150\">h1</th></tr></thead>"
       "<tbody><tr><td>b1</td><td>b2</td></tr><tr><td colspan=\"2\">Wide</td></tr></tbody>"
       "<tfoot><tr><td>f1</td><td rowspan=\"3\">f2</td></tr></tfoot></table><p>Below</p>",
       "b1", 1, 4, 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string page = w.OpenPage(std::string(c.name) + ".htm",
                                        std::string("<html><head><meta name=\"spellchecker\" content=\"false\">"
                                                    "<style>") + c.style + "</style></head><body>" + c.body +
                                            "</body></html>");
    w.Shot(std::string(c.name) + "-opened");
    const TableAsRead opened = ReadBackTables(page);
    ASSERT_EQ(opened.Tables, c.tables);
    ASSERT_EQ(opened.Rows, c.rows);
    ASSERT_EQ(opened.Cells, c.cells);
    {
      SCOPED_TRACE("as opened");
      ExpectTheTablesShownAsTheEngineLaysThemOut(w, page, opened);
    }
    w.ClickText(c.typedAfter, true);
    w.Input().Type("Z");
    w.Shot(std::string(c.name) + "-typed");
    w.ClickCommand(form->SaveAct);
    const TableAsRead saved = ReadBackTables(page);
    EXPECT_EQ(saved.Tables, c.tables) << Slurp(page);
    EXPECT_EQ(saved.Rows, c.rows) << Slurp(page);
    EXPECT_EQ(saved.Cells, c.cells) << Slurp(page);
    EXPECT_TRUE(saved.CellOf.count(std::string(c.typedAfter) + "Z")) << "the letter is not in its cell: " << Slurp(page);
    SCOPED_TRACE("as saved");
    ExpectTheTablesShownAsTheEngineLaysThemOut(w, page, saved);
  }
}

namespace {

// Our words are a pixel or two narrower than the engine's: a centred word
// is compared by its centre, a word put right by its right edge.
enum class WordEdge { Left, Centre, Right };
struct PlacedWord {
  const char* Text;
  const char* Path;  // the engine's
  WordEdge By;
};

// Each word stands where the engine puts it across (and, with aDown, down
// too), within aSlack pixels: measured from the word "Reading" the page
// begins with, the engine's page as wide as the view's, which the word
// "Edge" put right in the second paragraph ends. The word is drawn where
// the view says.
void ExpectWordsWhereTheEngineHasThem(RealWindow& w, const std::string& aPage,
                                      std::initializer_list<PlacedWord> aWords, double aSlack, bool aDown = true) {
  const QImage shot = EditorWithoutCaret(w);
  const QRect reading = w.TextRectInEditor("Reading"), edge = w.TextRectInEditor("Edge");
  ASSERT_FALSE(reading.isNull() || edge.isNull());
  const std::map<std::string, EngineBox> engine = EngineBoxes(aPage, edge.right() + 1 - reading.left() + 16);
  ASSERT_TRUE(engine.count("BODY/P0/SPAN0")) << "the engine reported no reference word";
  const EngineBox& engineReading = engine.at("BODY/P0/SPAN0");
  for (const PlacedWord& word : aWords) {
    SCOPED_TRACE(word.Text);
    const QRect ours = w.TextRectInEditor(word.Text);
    ASSERT_FALSE(ours.isNull()) << "not on the page";
    ASSERT_TRUE(engine.count(word.Path)) << "the engine has no " << word.Path;
    const EngineBox& theirs = engine.at(word.Path);
    const double at = word.By == WordEdge::Left    ? ours.left()
                      : word.By == WordEdge::Right ? ours.right() + 1
                                                   : (ours.left() + ours.right() + 1) / 2.0;
    const double engineAt = word.By == WordEdge::Left    ? theirs.Left
                            : word.By == WordEdge::Right ? theirs.Right()
                                                         : theirs.Left + theirs.Width / 2;
    EXPECT_NEAR(at - reading.left(), engineAt - engineReading.Left, aSlack)
        << "stands " << at - reading.left() << " right of the page's left, the engine's " << engineAt - engineReading.Left;
    if (aDown) {
      EXPECT_NEAR(ours.top() - reading.top(), theirs.Top - engineReading.Top, aSlack)
          << "stands " << ours.top() - reading.top() << " below the first word, the engine's "
          << theirs.Top - engineReading.Top;
    }
    EXPECT_GT(PixelsNear(shot, ours, QColor(0, 0, 0), 60), 8) << "no ink where the word stands";
  }
}

// The page in quirks mode and again with a standards doctype, opened under
// aStem: "Reading" and "Edge" first, the yardstick the word checks measure
// by, then aBody; aCheck runs on each as opened.
void InBothModes(RealWindow& w, const std::string& aStem, const std::string& aHead, const std::string& aBody,
                 const std::function<void(const std::string& aPage, bool aStandards)>& aCheck) {
  for (const bool standards : {false, true}) {
    const std::string name = aStem + (standards ? "-standards" : "-quirks");
    SCOPED_TRACE(name);
    const std::string page = w.OpenPage(
        name + ".htm", std::string(standards ? "<!DOCTYPE html>\n" : "") +
                           "<html><head><meta name=\"spellchecker\" content=\"false\">" + aHead +
                           "</head><body><p><span>Reading</span></p><p align=\"right\"><span>Edge</span></p>" +
                           aBody + "</body></html>");
    w.Shot(name);
    aCheck(page, standards);
  }
}

struct PlacedGround {
  QRgb Ground;
  const char* Path;  // the engine's
};

// Each block's ground (a colour of its own) is as wide as the engine's box
// of the block and stands where the engine has it across, measured from the
// word "Reading" as the word checks are.
void ExpectGroundsWhereTheEngineHasThem(RealWindow& w, const std::string& aPage,
                                        std::initializer_list<PlacedGround> aGrounds) {
  const QRect reading = w.TextRectInEditor("Reading"), edge = w.TextRectInEditor("Edge");
  ASSERT_FALSE(reading.isNull() || edge.isNull());
  const std::map<std::string, EngineBox> engine = EngineBoxes(aPage, edge.right() + 1 - reading.left() + 16);
  ASSERT_TRUE(engine.count("BODY/P0/SPAN0")) << "the engine reported no reference word";
  const QImage shot = EditorWithoutCaret(w);
  for (const PlacedGround& g : aGrounds) {
    SCOPED_TRACE(g.Path);
    ASSERT_TRUE(engine.count(g.Path));
    const QRect ground = PixelsOfColour(shot, g.Ground);
    ASSERT_FALSE(ground.isNull()) << "no ground drawn";
    EXPECT_NEAR(ground.width(), engine.at(g.Path).Width, 1) << "another width than the engine's";
    EXPECT_NEAR(ground.left() - reading.left(), engine.at(g.Path).Left - engine.at("BODY/P0/SPAN0").Left, 2)
        << "stands elsewhere across than the engine's";
  }
}

}  // namespace

// Fault: a div's "align" was not drawn: its words stood at the left where
// the engine centres them or puts them to the right, and the paragraphs in
// the div, which take its alignment as any text-align is passed on, stood
// at the left too. The page's own rules still win over the attribute.
TEST(VisualFidelity, ADivsAlignPutsItsWordsWhereTheEngineDoes) {
  RealWindow w;
  ASSERT_EQ(w.Problem(), "");
  const std::string page = w.OpenPage(
      "div-align.htm",
      "<html><head><meta name=\"spellchecker\" content=\"false\"><style>.west { text-align: left }</style></head>"
      "<body><p><span>Reading</span></p><p align=\"right\"><span>Edge</span></p>"
      "<div align=\"center\"><span>Middle</span> words</div>"
      "<div align=\"RIGHT\"><span>Eastward</span></div>"
      "<div align=\"center\"><p><span>Inside</span> a paragraph</p></div>"
      "<div align=\"right\" style=\"text-align: left\"><span>Styled</span></div>"
      "<div align=\"center\" class=\"west\"><span>Classed</span></div>"
      "<div align=\"justify\"><span>Justified</span> in one line</div>"
      "</body></html>");
  w.Shot("opened");
  ExpectWordsWhereTheEngineHasThem(w, page, {
      {"Middle", "BODY/DIV0/SPAN0", WordEdge::Centre},    {"Eastward", "BODY/DIV1/SPAN0", WordEdge::Right},
      {"Inside", "BODY/DIV2/P0/SPAN0", WordEdge::Centre}, {"Styled", "BODY/DIV3/SPAN0", WordEdge::Left},
      {"Classed", "BODY/DIV4/SPAN0", WordEdge::Left},     {"Justified", "BODY/DIV5/SPAN0", WordEdge::Left},
  }, 2, false);
  ExpectShownAsRepainted(w, "repainted");
}

// Fault: a table in a div centred or put right by its "align" stood at the
// page's left, where the engine places it in the middle or at the right,
// and in a page with a standards doctype the div's "align" centred the
// words of its cells, which the engine keeps at their start; a rule's
// text-align places no table and, in such a page alone, centres the words.
TEST(VisualFidelity, ATableInAnAlignedDivStandsWhereTheEngineDoes) {
  RealWindow w;
  ASSERT_EQ(w.Problem(), "");
  InBothModes(w, "table-align", "<style>.mid { text-align: center }</style>",
      "<div align=\"center\"><table border=\"1\" width=\"300\"><tr><td><span>Middle</span></td></tr></table></div>"
      "<div align=\"right\"><table border=\"1\" width=\"300\"><tr><td><span>Eastward</span></td></tr></table></div>"
      "<div class=\"mid\"><table border=\"1\" width=\"300\"><tr><td><span>Ruled</span></td></tr></table></div>",
      [&](const std::string& page, bool standards) {
        // A word left in its cell by its left edge, a centred one by its centre.
        const WordEdge ruled = !standards ? WordEdge::Left : WordEdge::Centre;
        ExpectWordsWhereTheEngineHasThem(w, page, {
            {"Middle", "BODY/DIV0/TABLE0/TBODY0/TR0/TD0/SPAN0", WordEdge::Left},
            {"Eastward", "BODY/DIV1/TABLE0/TBODY0/TR0/TD0/SPAN0", WordEdge::Left},
            {"Ruled", "BODY/DIV2/TABLE0/TBODY0/TR0/TD0/SPAN0", ruled},
        }, 3, false);
      });
}

// Fault: a table centred by its own "align" stood at the page's left,
// where the engine puts it in the middle; a table in a cell centred by its
// "align" stood at the cell's start, and the cell's own words too.
TEST(VisualFidelity, ATableCentredByItsAlignStandsWhereTheEngineDoes) {
  RealWindow w;
  ASSERT_EQ(w.Problem(), "");
  InBothModes(w, "table-centred", "",
      "<table align=\"center\" border=\"1\" width=\"300\"><tr><td><span>Middle</span></td></tr></table>"
      "<table border=\"1\" width=\"100%\"><tr><td align=\"center\"><span>Cell</span>"
      "<table border=\"1\" width=\"200\"><tr><td><span>Inner</span></td></tr></table></td></tr></table>",
      [&](const std::string& page, bool) {
        ExpectWordsWhereTheEngineHasThem(w, page, {
            {"Middle", "BODY/TABLE0/TBODY0/TR0/TD0/SPAN0", WordEdge::Left},
            {"Cell", "BODY/TABLE1/TBODY0/TR0/TD0/SPAN0", WordEdge::Centre},
            {"Inner", "BODY/TABLE1/TBODY0/TR0/TD0/TABLE0/TBODY0/TR0/TD0/SPAN0", WordEdge::Left},
        }, 3, false);
      });
}

// Fault: a table put left or right by its "align" stood on rows of its
// own, the words after it below it, where the engine floats it and runs
// them beside it, back to the page's left below it.
TEST(VisualFidelity, TheWordsAfterATableFloatedByItsAlignRunBesideItAsTheEngineHasThem) {
  RealWindow w;
  ASSERT_EQ(w.Problem(), "");
  InBothModes(w, "table-floated", "",
      "<table align=\"left\" border=\"1\" width=\"200\"><tr><td><span>West</span><br>w<br>w<br>w<br>w<br>w"
      "</td></tr></table>"
      "<table align=\"right\" border=\"1\" width=\"150\"><tr><td><span>East</span><br>e</td></tr></table>"
      "<p align=\"right\"><span>Against</span></p>"
      "<p><span>Beside</span><br>a<br>b<br>c<br>d<br>e<br>f<br>g<br><span>Below</span></p>",
      [&](const std::string& page, bool) {
        ExpectWordsWhereTheEngineHasThem(w, page, {
            {"West", "BODY/TABLE0/TBODY0/TR0/TD0/SPAN0", WordEdge::Left},
            {"East", "BODY/TABLE1/TBODY0/TR0/TD0/SPAN0", WordEdge::Left},
            {"Against", "BODY/P2/SPAN0", WordEdge::Right},
            {"Beside", "BODY/P3/SPAN0", WordEdge::Left},
            {"Below", "BODY/P3/SPAN1", WordEdge::Left},
        }, 3);
      });
}

// Fault: a row group's "align" was not drawn: the words of its cells and a
// table in one stood at their start, where the engine centres them or puts
// them right as for a row's "align"; a row's own "align" wins over it.
TEST(VisualFidelity, ARowGroupsAlignPlacesItsCellsWordsWhereTheEngineDoes) {
  RealWindow w;
  ASSERT_EQ(w.Problem(), "");
  InBothModes(w, "group-align", "",
      "<table border=\"1\" width=\"100%\">"
      "<thead align=\"right\"><tr><td><span>Heading</span></td></tr></thead>"
      "<tbody align=\"center\"><tr><td><span>Middle</span>"
      "<table border=\"1\" width=\"200\"><tr><td><span>Inner</span></td></tr></table></td></tr>"
      "<tr align=\"left\"><td><span>Own</span></td></tr></tbody></table>",
      [&](const std::string& page, bool) {
        ExpectWordsWhereTheEngineHasThem(w, page, {
            {"Heading", "BODY/TABLE0/THEAD0/TR0/TD0/SPAN0", WordEdge::Right},
            {"Middle", "BODY/TABLE0/TBODY0/TR0/TD0/SPAN0", WordEdge::Centre},
            {"Inner", "BODY/TABLE0/TBODY0/TR0/TD0/TABLE0/TBODY0/TR0/TD0/SPAN0", WordEdge::Left},
            {"Own", "BODY/TABLE0/TBODY0/TR1/TD0/SPAN0", WordEdge::Left},
        }, 3, false);
      });
}

// Fault: a table without a width of its own took the whole width of the
// page, its columns alike, where the engine makes it as wide as its
// content needs: the words of its second column, of a table centred by
// its "align" and of the words beside a floated one stood far from the
// engine's.
TEST(VisualFidelity, ATableWithoutAWidthIsAsWideAsItsContentAsTheEngineHasIt) {
  RealWindow w;
  ASSERT_EQ(w.Problem(), "");
  InBothModes(w, "table-content-width", "",
      "<table border=\"1\"><tr><td><span>First</span> column</td><td><span>Second</span></td></tr>"
      "<tr><td>a longer line of words</td><td><span>Third</span> one</td></tr></table>"
      "<table align=\"center\" border=\"1\"><tr><td><span>Centred</span> table</td></tr></table>"
      "<table align=\"left\" border=\"1\"><tr><td><span>Floated</span><br>f<br>f<br>f</td></tr></table>"
      "<p><span>Beside</span> it</p>",
      [&](const std::string& page, bool) {
        ExpectWordsWhereTheEngineHasThem(w, page, {
            {"First", "BODY/TABLE0/TBODY0/TR0/TD0/SPAN0", WordEdge::Left},
            {"Second", "BODY/TABLE0/TBODY0/TR0/TD1/SPAN0", WordEdge::Left},
            {"Third", "BODY/TABLE0/TBODY0/TR1/TD1/SPAN0", WordEdge::Left},
            {"Centred", "BODY/TABLE1/TBODY0/TR0/TD0/SPAN0", WordEdge::Left},
            {"Floated", "BODY/TABLE2/TBODY0/TR0/TD0/SPAN0", WordEdge::Left},
            {"Beside", "BODY/P2/SPAN0", WordEdge::Left},
        }, 3);
      });
}

// Fault: a block's "clear" cleared only floated pictures: a block after a
// table floated by its own "align" stood beside it, where the engine puts
// it below the table on the side it clears and beside one on the other.
TEST(VisualFidelity, ABlocksClearClearsATableFloatedByItsAlignAsTheEngineDoes) {
  RealWindow w;
  ASSERT_EQ(w.Problem(), "");
  InBothModes(w, "clear-floated-table", "",
      "<table align=\"left\" border=\"1\" width=\"200\"><tr><td><span>West</span><br>w<br>w</td></tr></table>"
      "<div style=\"clear: left\"><span>Cleared</span></div>"
      "<table align=\"right\" border=\"1\" width=\"150\"><tr><td><span>East</span><br>e<br>e<br>e</td></tr>"
      "</table>"
      "<div style=\"clear: left\"><span>Alongside</span></div>"
      "<div style=\"clear: right\"><span>Under</span></div>",
      [&](const std::string& page, bool) {
        ExpectWordsWhereTheEngineHasThem(w, page, {
            {"West", "BODY/TABLE0/TBODY0/TR0/TD0/SPAN0", WordEdge::Left},
            {"Cleared", "BODY/DIV0/SPAN0", WordEdge::Left},
            {"East", "BODY/TABLE1/TBODY0/TR0/TD0/SPAN0", WordEdge::Left},
            {"Alongside", "BODY/DIV1/SPAN0", WordEdge::Left},
            {"Under", "BODY/DIV2/SPAN0", WordEdge::Left},
        }, 3);
      });
}

// Fault: a picture floated after a table floated by its own "align" did
// not keep clear of it: too wide for the room beside the table, it stood
// over the table's lower rows, where the engine puts it below the table.
TEST(VisualFidelity, APictureFloatedAfterAFloatedTableStandsClearOfItAsTheEngineHasIt) {
  RealWindow w;
  ASSERT_EQ(w.Problem(), "");
  QImage pump(900, 40, QImage::Format_RGB32);
  pump.fill(QColor(0xE0, 0, 0));
  ASSERT_TRUE(pump.save(QString::fromStdString(w.Folders().Project() + "pump.png")));
  const std::string page = w.OpenPage(
      "picture-after-floated-table.htm",
      "<html><head><meta name=\"spellchecker\" content=\"false\"></head><body>"
      "<p><span>Reading</span></p><p align=\"right\"><span>Edge</span></p>"
      "<table align=\"left\" border=\"1\" width=\"400\"><tr><td><span>West</span><br>w<br>w<br>w<br>w</td></tr>"
      "</table>"
      "<p><span>Pump</span> <img src=\"pump.png\" align=\"left\" width=\"900\" height=\"40\"> on</p>"
      "</body></html>");
  w.Shot("opened");
  const QImage shot = w.EditorOnScreen();
  QRect picture;
  for (int y = 0; y < shot.height(); ++y)
    for (int x = 0; x < shot.width(); ++x)
      if (shot.pixel(x, y) == qRgb(0xE0, 0, 0)) picture |= QRect(x, y, 1, 1);
  ASSERT_FALSE(picture.isNull()) << "the picture is not shown";
  const QRect reading = w.TextRectInEditor("Reading"), edge = w.TextRectInEditor("Edge");
  ASSERT_FALSE(reading.isNull() || edge.isNull());
  const std::map<std::string, EngineBox> engine = EngineBoxes(page, edge.right() + 1 - reading.left() + 16);
  ASSERT_TRUE(engine.count("BODY/P0/SPAN0") && engine.count("BODY/P2/IMG0"));
  const EngineBox& engineReading = engine.at("BODY/P0/SPAN0");
  const EngineBox& theirs = engine.at("BODY/P2/IMG0");
  // The editor's picture and the engine's against their first word.
  EXPECT_NEAR(picture.left() - reading.left(), theirs.Left - engineReading.Left, 3);
  EXPECT_NEAR(picture.top() - reading.top(), theirs.Top - engineReading.Top, 3);
  const QRect west = w.TextRectInEditor("West");
  ASSERT_FALSE(west.isNull());
  EXPECT_GT(picture.top(), west.bottom() + 4 * west.height()) << "the picture stands beside the table's rows";
}

// Fault: a table without a width of its own too wide for the page gave
// its columns equal shares, where the engine shares the page by their
// content; its caption's widest word did not widen a table sized by its
// content; and a table with a share of its cell's width made the table
// around it take the whole page: the words of their later columns stood
// far from the engine's.
TEST(VisualFidelity, ATableSizedByItsContentSharesItsColumnsAsTheEngineDoes) {
  RealWindow w;
  ASSERT_EQ(w.Problem(), "");
  std::string many;
  for (int i = 0; i < 40; ++i) many += " words";
  for (const std::string doctype : {"", "<!DOCTYPE html>\n"}) {
    const std::string name = doctype.empty() ? "table-shares-quirks" : "table-shares-standards";
    SCOPED_TRACE(name);
    const std::string page = w.OpenPage(
        name + ".htm",
        doctype +
            "<html><head><meta name=\"spellchecker\" content=\"false\"></head><body>"
            "<p><span>Reading</span></p><p align=\"right\"><span>Edge</span></p>"
            "<table border=\"1\"><tr><td><span>Short</span> one</td><td><span>Long</span>" + many +
            "</td></tr></table>"
            "<table border=\"1\"><caption>Temperatureandpressurelevels</caption><tr><td><span>Cold</span></td>"
            "<td><span>Warm</span></td></tr></table>"
            "<table border=\"1\"><tr><td><span>Outer</span><table width=\"100%\" border=\"1\"><tr><td>"
            "<span>Inner</span> words</td></tr></table></td><td><span>Next</span></td></tr></table>"
            "</body></html>");
    w.Shot(name);
    ExpectWordsWhereTheEngineHasThem(w, page, {
        {"Short", "BODY/TABLE0/TBODY0/TR0/TD0/SPAN0", WordEdge::Left},
        {"Long", "BODY/TABLE0/TBODY0/TR0/TD1/SPAN0", WordEdge::Left},
        {"Cold", "BODY/TABLE1/TBODY0/TR0/TD0/SPAN0", WordEdge::Left},
        {"Warm", "BODY/TABLE1/TBODY0/TR0/TD1/SPAN0", WordEdge::Left},
        {"Outer", "BODY/TABLE2/TBODY0/TR0/TD0/SPAN0", WordEdge::Left},
        {"Inner", "BODY/TABLE2/TBODY0/TR0/TD0/TABLE0/TBODY0/TR0/TD0/SPAN0", WordEdge::Left},
        {"Next", "BODY/TABLE2/TBODY0/TR0/TD1/SPAN0", WordEdge::Left},
    }, 3);
  }
}

// Fault: a rule after a table floated by its "align" stood apart from
// where the engine draws it, and the words after it with it; and a table
// whose widest words did not fit the page gave a column its whole line
// where the engine makes every column as wide as its widest word and
// lets the table stand out past the page.
TEST(VisualFidelity, ARuleAfterAFloatedTableAndATableOfLongWordsStandAsTheEngineHasThem) {
  RealWindow w;
  ASSERT_EQ(w.Problem(), "");
  // In a face whose advances are whole pixels, so that the engine's
  // fractional advances add up to no drift over the long words.
  std::string longWords;
  for (const char* stem : {"Alpha", "Bravo", "Charlie", "Foxtrot", "Golf"})
    longWords += std::string("<td class=\"mono\"><span>") + stem + "</span> Pressureandtemperatures</td>";
  InBothModes(w, "rule-after-floated-table", "<style>td.mono { font-family: 'Liberation Mono'; font-size: 20px }</style>",
      "<table border=\"1\"><tr>" + longWords + "<td class=\"mono\"><span>Delta</span> a few short words</td></tr></table>"
      "<table align=\"left\" border=\"1\" width=\"200\"><tr><td><span>West</span><br>w<br>w<br>w<br>w</td></tr>"
      "</table><hr><p><span>Beside</span> words</p><hr><hr><p><span>Below</span> words</p>"
      "<table align=\"right\" border=\"1\" width=\"150\"><tr><td><span>East</span><br>e<br>e</td></tr></table>"
      "<hr><p><span>Later</span> words</p>",
      [&](const std::string& page, bool) {
        ExpectWordsWhereTheEngineHasThem(w, page, {
            {"Alpha", "BODY/TABLE0/TBODY0/TR0/TD0/SPAN0", WordEdge::Left},
            {"Bravo", "BODY/TABLE0/TBODY0/TR0/TD1/SPAN0", WordEdge::Left},
            {"Charlie", "BODY/TABLE0/TBODY0/TR0/TD2/SPAN0", WordEdge::Left},
            {"Foxtrot", "BODY/TABLE0/TBODY0/TR0/TD3/SPAN0", WordEdge::Left},
            {"West", "BODY/TABLE1/TBODY0/TR0/TD0/SPAN0", WordEdge::Left},
            {"Beside", "BODY/P2/SPAN0", WordEdge::Left},
            {"Below", "BODY/P3/SPAN0", WordEdge::Left},
            {"East", "BODY/TABLE2/TBODY0/TR0/TD0/SPAN0", WordEdge::Left},
            {"Later", "BODY/P4/SPAN0", WordEdge::Left},
        }, 3);
      });
}

// Fault: a font element's "color", "size" and "face" were not drawn: its
// words stood black and in the paragraph's size in the visual view, where
// the preview shows them red and larger, and a cell's "bgcolor" was left
// white. Each word is drawn in the engine's colour for its element and as
// wide as the engine makes it; the cell in its ground.
TEST(VisualFidelity, AFontsColourSizeAndFaceAndACellsGroundAreDrawnAsTheEngineDrawsThem) {
  RealWindow w;
  ASSERT_EQ(w.Problem(), "");
  const std::string page = w.OpenPage(
      "font-attributes.htm",
      "<html><head><meta name=\"spellchecker\" content=\"false\"></head><body>"
      "<p><font color=\"red\" size=\"5\">Pumping</font> <span>station</span></p>"
      "<p><font color=\"#0000cc\" face=\"Courier New\">Valves</font> <font size=\"+2\" color=\"008000\">Flowing</font></p>"
      "<table><tr><td bgcolor=\"#ffff00\">Yellow cell</td></tr></table></body></html>");
  w.Shot("opened");
  const std::map<std::string, EngineBox> engine = EngineBoxes(page);
  const std::map<std::string, std::string> colours = testkit::EngineTextColours(page);
  const QImage shot = EditorWithoutCaret(w);
  struct Case {
    const char* Word;
    const char* Box;
  } cases[] = {{"Pumping", "BODY/P0/FONT0"}, {"station", "BODY/P0/SPAN0"}, {"Valves", "BODY/P1/FONT0"},
               {"Flowing", "BODY/P1/FONT1"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Word);
    const QRect word = w.TextRectInEditor(c.Word);
    ASSERT_FALSE(word.isNull());
    ASSERT_TRUE(engine.count(c.Box) && colours.count(c.Box));
    EXPECT_NEAR(word.width(), engine.at(c.Box).Width, 4) << "another face or size than the engine's";
    const QColor colour(QString::fromStdString(colours.at(c.Box)));
    EXPECT_GE(PixelsNear(shot, word, colour, 60), 10) << "not drawn in the engine's " << colours.at(c.Box);
    if (colour != QColor(0, 0, 0)) {
      EXPECT_EQ(PixelsNear(shot, word, QColor(0, 0, 0), 30), 0) << "drawn black";
    }
  }
  const QRect cell = w.TextRectInEditor("Yellow");
  ASSERT_FALSE(cell.isNull());
  EXPECT_GE(PixelsNear(shot, cell, QColor(255, 255, 0), 8), cell.width() * cell.height() / 3)
      << "the cell's ground is not drawn";
}

// Fault: a div's or a paragraph's CSS "width" was not read, nor its
// "margin: auto": the block and its ground stood across the whole page,
// its words on one line, where the engine draws a narrower box in the
// middle or at the left and wraps the words in it.
TEST(VisualFidelity, ABlocksWidthAndAutoMarginsGiveItTheEnginesBox) {
  RealWindow w;
  ASSERT_EQ(w.Problem(), "");
  InBothModes(w, "block-width", "<style>.box { width: 300px; margin: 0 auto; background-color: #ffff00 }</style>",
              "<div class=\"box\"><span>Centred</span> words in the box</div>"
              "<p style=\"width: 220px; background-color: #00ffff\"><span>Narrow</span> paragraph whose words "
              "wrap <span>within</span> its width</p>",
              [&](const std::string& aPage, bool) {
                ExpectWordsWhereTheEngineHasThem(w, aPage, {
                    {"Centred", "BODY/DIV0/SPAN0", WordEdge::Left},
                    {"Narrow", "BODY/P2/SPAN0", WordEdge::Left},
                    {"within", "BODY/P2/SPAN1", WordEdge::Left},
                }, 3);
                ExpectGroundsWhereTheEngineHasThem(w, aPage,
                                                   {{qRgb(255, 255, 0), "BODY/DIV0"}, {qRgb(0, 255, 255), "BODY/P2"}});
              });
}

// Fault: a block's "max-width" and "min-width" were not read, and its width,
// margins and padding in "em" were taken for as many pixels: a block held
// to a narrower width stood across the whole page, one sized in ems stood
// a few pixels wide, where the engine draws each within its limits and
// counts the ems by the block's font. The same from the page's own style
// element, a sheet it links to and a tag's own style.
TEST(VisualFidelity, ABlocksWidthLimitsAndEmsGiveItTheEnginesBox) {
  RealWindow w;
  ASSERT_EQ(w.Problem(), "");
  w.WriteProjectFile("limits.css", ".capped { max-width: 240px; margin: 0 auto; background-color: #ffff00 }\n");
  InBothModes(w, "block-limits",
              "<link rel=\"stylesheet\" href=\"limits.css\">"
              "<style>.ems { font-size: 20px; width: 12em; margin-left: 1.5em; padding: 0.5em; "
              "background-color: #00ffff }</style>",
              "<div class=\"capped\"><span>Capped</span> words in the box</div>"
              "<p class=\"ems\"><span>Sized</span> in ems</p>"
              "<div style=\"width: 400px; max-width: 300px; font-size: 16px; padding: 0 1em; "
              "background-color: #ff00ff\"><span>Held</span></div>"
              "<div style=\"width: 100px; min-width: 180px; margin-left: auto; background-color: #00ff00\">"
              "<span>Raised</span></div>",
              [&](const std::string& aPage, bool) {
                ExpectWordsWhereTheEngineHasThem(w, aPage, {
                    {"Capped", "BODY/DIV0/SPAN0", WordEdge::Left},
                    {"Sized", "BODY/P2/SPAN0", WordEdge::Left},
                    {"Held", "BODY/DIV1/SPAN0", WordEdge::Left},
                    {"Raised", "BODY/DIV2/SPAN0", WordEdge::Left},
                }, 3, false);
                ExpectGroundsWhereTheEngineHasThem(w, aPage,
                                                   {{qRgb(255, 255, 0), "BODY/DIV0"},
                                                    {qRgb(0, 255, 255), "BODY/P2"},
                                                    {qRgb(255, 0, 255), "BODY/DIV1"},
                                                    {qRgb(0, 255, 0), "BODY/DIV2"}});
              });
}

// Fault: a block the page places by "position: absolute" or "fixed" was
// drawn in the flow where it was written, as wide as the page, and the
// words after it stood below it, where the engine draws it at its offsets,
// as wide as its words or its width, and moves what follows up into its
// place. The same from a linked sheet, the page's style element and a
// tag's own style, against the page and against a positioned block.
TEST(VisualFidelity, ABlockOutOfTheFlowIsDrawnWhereItsOffsetsPutIt) {
  RealWindow w;
  ASSERT_EQ(w.Problem(), "");
  w.WriteProjectFile("placed.css", ".placed { position: absolute; top: 260px; left: 200px; width: 180px; "
                                   "background-color: #ffff00 }\n");
  InBothModes(w, "out-of-flow",
              "<link rel=\"stylesheet\" href=\"placed.css\">"
              "<style>.pinned { position: fixed; top: 330px; left: 60px; background-color: #00ffff } "
              ".frame { position: relative; margin-left: 40px; padding: 0 } "
              ".inner { position: absolute; left: 250px; top: 0; margin: 0; padding: 0; "
              "background-color: #ff00ff }</style>",
              "<div class=\"placed\"><span>Lifted</span> words</div>"
              "<p><span>Following</span></p>"
              "<div class=\"pinned\"><span>Pinned</span></div>"
              "<div class=\"frame\"><div class=\"inner\"><span>Framed</span></div><p><span>Beside</span></p></div>"
              "<div style=\"position: absolute; top: 400px; left: 320px; width: 100px; "
              "background-color: #00ff00\"><span>Styled</span></div>"
              "<p><span>Last</span></p>",
              [&](const std::string& aPage, bool) {
                // What follows a block out of the flow stands where the
                // engine moved it up to, down and across.
                ExpectWordsWhereTheEngineHasThem(w, aPage, {
                    {"Following", "BODY/P2/SPAN0", WordEdge::Left},
                    {"Beside", "BODY/DIV2/P0/SPAN0", WordEdge::Left},
                    {"Last", "BODY/P3/SPAN0", WordEdge::Left},
                }, 3);
                // The blocks out of the flow across; down, from one to the
                // next, since the view starts the page's first line lower
                // than the engine does.
                ExpectWordsWhereTheEngineHasThem(w, aPage, {
                    {"Lifted", "BODY/DIV0/SPAN0", WordEdge::Left},
                    {"Pinned", "BODY/DIV1/SPAN0", WordEdge::Left},
                    {"Framed", "BODY/DIV2/DIV0/SPAN0", WordEdge::Left},
                    {"Styled", "BODY/DIV3/SPAN0", WordEdge::Left},
                }, 3, false);
                const std::map<std::string, EngineBox> engine = EngineBoxes(aPage, 800);
                const struct {
                  const char *From, *To, *FromPath, *ToPath;
                } steps[] = {{"Lifted", "Pinned", "BODY/DIV0/SPAN0", "BODY/DIV1/SPAN0"},
                             {"Pinned", "Styled", "BODY/DIV1/SPAN0", "BODY/DIV3/SPAN0"},
                             {"Beside", "Framed", "BODY/DIV2/P0/SPAN0", "BODY/DIV2/DIV0/SPAN0"}};
                for (const auto& step : steps) {
                  SCOPED_TRACE(std::string(step.From) + " to " + step.To);
                  ASSERT_TRUE(engine.count(step.FromPath) && engine.count(step.ToPath));
                  EXPECT_NEAR(w.TextRectInEditor(step.To).top() - w.TextRectInEditor(step.From).top(),
                              engine.at(step.ToPath).Top - engine.at(step.FromPath).Top, 3);
                }
                ExpectGroundsWhereTheEngineHasThem(w, aPage,
                                                   {{qRgb(255, 255, 0), "BODY/DIV0"},
                                                    {qRgb(0, 255, 255), "BODY/DIV1"},
                                                    {qRgb(255, 0, 255), "BODY/DIV2/DIV0"},
                                                    {qRgb(0, 255, 0), "BODY/DIV3"}});
              });
}

// Fault: a block's margins and padding given as a share ("10%") were taken
// for none, and a length in "ex" for half the font's size, where the engine
// takes a share of the width of the block the element stands in (for the
// top and the bottom too) and the x-height of the element's font: a block
// set in by a share stood at the page's edge, and one set in by "ex" stood
// short of the engine's place. The same
// from the page's own style element, a sheet it links to and a tag's own
// style.
TEST(VisualFidelity, ABlocksSharesAndExesGiveItTheEnginesBox) {
  RealWindow w;
  ASSERT_EQ(w.Problem(), "");
  w.WriteProjectFile("shares.css", ".shared { margin-left: 10%; padding: 3% 5%; background-color: #ffff00 }\n");
  InBothModes(w, "block-shares",
              "<link rel=\"stylesheet\" href=\"shares.css\">"
              "<style>.exed { font-size: 24px; margin-left: 3ex; padding-left: 2ex; width: 16ex; "
              "background-color: #00ffff } .frame { width: 360px } "
              ".inner { margin-left: 25%; padding-top: 10%; background-color: #00ff00 }</style>",
              "<div class=\"shared\"><span>Shared</span> words in the box</div>"
              "<p class=\"exed\"><span>Lettered</span></p>"
              "<div class=\"frame\"><p class=\"inner\"><span>Inner</span></p></div>"
              "<div style=\"margin-left: 30%; padding-left: 4ex; background-color: #ff00ff\"><span>Own</span></div>",
              [&](const std::string& aPage, bool) {
                ExpectWordsWhereTheEngineHasThem(w, aPage, {
                    {"Shared", "BODY/DIV0/SPAN0", WordEdge::Left},
                    {"Lettered", "BODY/P2/SPAN0", WordEdge::Left},
                    {"Inner", "BODY/DIV1/P0/SPAN0", WordEdge::Left},
                    {"Own", "BODY/DIV2/SPAN0", WordEdge::Left},
                }, 3, false);
                ExpectGroundsWhereTheEngineHasThem(w, aPage,
                                                   {{qRgb(255, 255, 0), "BODY/DIV0"},
                                                    {qRgb(0, 255, 255), "BODY/P2"},
                                                    {qRgb(0, 255, 0), "BODY/DIV1/P0"},
                                                    {qRgb(255, 0, 255), "BODY/DIV2"}});
              });
}
