// The paper shows what the screen shows. Pages written here are printed as
// a user prints them (File, Print, Print to File; the Print Preview's Print
// on a machine without a printer), the PDF read back with
// pdftoppm (the picture) and pdftotext (where each word stands), and set
// beside the visual view. Read at 96 dots per inch, a page's pixel is the
// screen's pixel on both, so places and sizes compare one to one.
#include <gtest/gtest.h>

#include <QApplication>
#include <QColor>
#include <QImage>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "DialogScript.h"
#include "PrintedPaper.h"
#include "Ink.h"
#include "RealWindowRig.h"
#include "../testkit/EngineBoxes.h"
#include "htmledit/control/psHtmlEditPrintPreview.h"
#include "ide/CommandForms.h"
#include "ide/MainForm.h"
#include "ide/PrintPreviewDlg.h"
#include "rtl/Files.h"
#include "vcl/Printers.h"
#include "vcl/StdCtrls.h"

using namespace idetest;

namespace {

constexpr int kScreenDpi = 96;

// The ink just left of a word on its own rows: from the word's left edge
// leftwards to the first ink, then on to the first blank column. Null
// when there is no ink between aFrom and the word.
QRect InkLeftOf(const QImage& picture, const QRect& word, int aFrom) {
  const auto column = [&](int x) {
    for (int y = word.top(); y <= word.bottom(); ++y)
      if (Ink(picture.pixel(x, y))) return true;
    return false;
  };
  int right = word.left() - 2;
  while (right >= aFrom && !column(right)) --right;
  if (right < aFrom) return QRect();
  int left = right;
  while (left - 1 >= aFrom && column(left - 1)) --left;
  return QRect(QPoint(left, word.top()), QPoint(right, word.bottom()));
}

bool Near(QRgb p, QColor c, int tolerance) {
  return std::abs(qRed(p) - c.red()) <= tolerance && std::abs(qGreen(p) - c.green()) <= tolerance &&
         std::abs(qBlue(p) - c.blue()) <= tolerance;
}

// The first and last columns of the row at y whose pixel is of colour c;
// null when none is.
QRect ColourSpan(const QImage& picture, int y, QColor c) {
  int first = -1, last = -1;
  for (int x = 0; x < picture.width(); ++x)
    if (Near(picture.pixel(x, y), c, 40)) {
      if (first < 0) first = x;
      last = x;
    }
  return first < 0 ? QRect() : QRect(QPoint(first, y), QPoint(last, y));
}

// The number of neighbouring columns of colour c from x on, rightwards, on
// the row at y: how thick a vertical line of that colour is there.
int Thickness(const QImage& picture, int x, int y, QColor c) {
  int n = 0;
  while (x + n < picture.width() && Near(picture.pixel(x + n, y), c, 40)) ++n;
  return n;
}

}  // namespace

// Fault: on paper an ordered list had no numbers and the lists hardly any
// indent: the page's pixels (the list's margin, the gap before a marker)
// were taken as the printer's, a third of their width at 300 dots to the
// inch, and a number that no longer fitted left of its item was left out.
TEST(PrintedPaper, ListsPrintWithTheirMarkersAndIndentAsTheScreenShowsThem) {
  RealWindow w;
  ASSERT_EQ(w.Problem(), "");
  const std::string page = w.OpenPage("lists.htm",
                                      "<html><body><p>Intro words</p>"
                                      "<ol><li>Alpha</li><li>Bravo</li><li>Charlie</li></ol>"
                                      "<ul><li>Delta</li><li>Echo</li></ul>"
                                      "<ul><li>Outer<ol><li>Inner</li></ol></li></ul>"
                                      "<p>Closing words</p></body></html>");
  struct Item {
    const char* Word;
    const char* Number;  // "" for a bullet
    int Nth;             // which "1." of the page
  };
  const Item items[] = {{"Alpha", "1.", 1}, {"Bravo", "2.", 1}, {"Charlie", "3.", 1},
                        {"Delta", "", 0},   {"Echo", "", 0},    {"Outer", "", 0},
                        {"Inner", "1.", 2}};
  const QRect screenIntro = w.TextRectInEditor("Intro");
  ASSERT_FALSE(screenIntro.isNull());
  std::vector<QRect> onScreen;
  for (const Item& item : items) onScreen.push_back(w.TextRectInEditor(item.Word));
  const QImage screen = EditorWithoutCaret(w);
  w.Shot("screen");

  const QImage paper = PrintedPaper(w, page, kScreenDpi);
  ASSERT_FALSE(paper.isNull()) << "nothing printed";
  const std::vector<PaperWord> words = PaperWords(page, kScreenDpi);
  const QRect paperIntro = FindPaperWord(words, "Intro").Box;
  ASSERT_FALSE(paperIntro.isNull()) << "the page's first words are not on the paper";

  for (size_t i = 0; i < std::size(items); ++i) {
    const Item& item = items[i];
    SCOPED_TRACE(item.Word);
    const QRect s = onScreen[i], p = FindPaperWord(words, item.Word).Box;
    ASSERT_FALSE(s.isNull());
    ASSERT_FALSE(p.isNull()) << "the item is not on the paper";
    // The item's text stands as far in from the page's text as on the
    // screen.
    EXPECT_NEAR(p.left() - paperIntro.left(), s.left() - screenIntro.left(), 2) << "indent";
    // Its marker stands left of it, as wide and as far from it.
    const QRect screenMarker = InkLeftOf(screen, s, screenIntro.left());
    const QRect paperMarker = InkLeftOf(paper, p, paperIntro.left());
    ASSERT_FALSE(screenMarker.isNull()) << "no marker on the screen";
    ASSERT_FALSE(paperMarker.isNull()) << "no marker on the paper";
    EXPECT_NEAR(p.left() - paperMarker.right(), s.left() - screenMarker.right(), 2) << "gap before the item";
    EXPECT_NEAR(paperMarker.width(), screenMarker.width(), 2) << "marker's width";
    if (*item.Number) {
      // A number is text on paper too, on the item's line.
      const QRect number = FindPaperWord(words, item.Number, item.Nth).Box;
      ASSERT_FALSE(number.isNull()) << item.Number << " is not on the paper";
      EXPECT_LT(number.right(), p.left());
      EXPECT_LE(std::abs(number.center().y() - p.center().y()), 2);
    }
  }
}

// Fault: a table 300 pixels wide came out on paper a third as wide, so it
// shrank to its words; its border, one printer's pixel thin, showed as a
// faint grey line instead of the border's colour.
TEST(PrintedPaper, ATableWithAWidthPrintsThatWideInItsOwnBorders) {
  RealWindow w;
  ASSERT_EQ(w.Problem(), "");
  const std::string page = w.OpenPage(
      "table.htm",
      "<html><body><p>Intro words of the page</p>"
      "<table width=\"300\" style=\"border:2px solid #c00000\"><tr>"
      "<td style=\"border:1px solid #0000c0\">Lefty</td><td>Righty</td></tr></table>"
      "<table width=\"300\" border=\"1\"><tr><td>North</td><td>South</td></tr></table>"
      "<p>Closing words</p></body></html>");
  const QColor red(0xc0, 0, 0), blue(0, 0, 0xc0), grey(128, 128, 128);
  const QRect screenIntro = w.TextRectInEditor("Intro"), screenPage = w.TextRectInEditor("page");
  const QRect screenLefty = w.TextRectInEditor("Lefty"), screenNorth = w.TextRectInEditor("North");
  const QImage screen = EditorWithoutCaret(w);
  w.Shot("screen");
  const QImage paper = PrintedPaper(w, page, kScreenDpi);
  ASSERT_FALSE(paper.isNull()) << "nothing printed";
  const std::vector<PaperWord> words = PaperWords(page, kScreenDpi);
  const QRect paperIntro = FindPaperWord(words, "Intro").Box, paperPage = FindPaperWord(words, "page").Box;
  const QRect paperLefty = FindPaperWord(words, "Lefty").Box, paperNorth = FindPaperWord(words, "North").Box;
  ASSERT_FALSE(paperLefty.isNull() || paperNorth.isNull() || paperIntro.isNull() || paperPage.isNull());

  struct Table {
    const char* Name;
    QRect Screen, Paper;  // a word of its first cell
    QColor Frame;
    int ScreenFrame;  // the frame's thickness on the screen
  };
  for (const Table& t : {Table{"red frame", screenLefty, paperLefty, red, 2}, Table{"border=1", screenNorth, paperNorth, grey, 1}}) {
    SCOPED_TRACE(t.Name);
    const QRect s = ColourSpan(screen, t.Screen.center().y(), t.Frame);
    const QRect p = ColourSpan(paper, t.Paper.center().y(), t.Frame);
    ASSERT_FALSE(s.isNull()) << "no frame on the screen";
    ASSERT_FALSE(p.isNull()) << "no frame of the border's colour on the paper";
    // 300 pixels: as wide as on the screen, and as wide against the words.
    EXPECT_NEAR(s.width(), 300, 4);
    EXPECT_NEAR(p.width(), s.width(), 2);
    const double screenText = screenPage.right() - screenIntro.left() + 1;
    const double paperText = paperPage.right() - paperIntro.left() + 1;
    EXPECT_NEAR(p.width() / paperText, s.width() / screenText, 0.06 * s.width() / screenText);
    // Both edges drawn as thick as on the screen, in the border's colour.
    EXPECT_EQ(Thickness(screen, s.left(), s.top(), t.Frame), t.ScreenFrame);
    EXPECT_NEAR(Thickness(paper, p.left(), p.top(), t.Frame), t.ScreenFrame, 1);
    EXPECT_NEAR(Thickness(paper, p.right() - t.ScreenFrame + 1, p.top(), t.Frame), t.ScreenFrame, 1);
  }
  // The first cell's own border stands between the two cells on both.
  const auto blueBetween = [&](const QImage& picture, const QRect& word) {
    for (int x = word.right() + 1; x < picture.width(); ++x)
      if (Near(picture.pixel(x, word.center().y()), blue, 40)) return true;
    return false;
  };
  EXPECT_TRUE(blueBetween(screen, screenLefty));
  EXPECT_TRUE(blueBetween(paper, paperLefty)) << "the cell's border is not on the paper";
}

// Fault: a paragraph taller than a sheet went on line after line into the
// sheet's bottom margin and over its edge, so a line was cut in two between
// two sheets. On paper each line stands within the margins of one sheet
// (100 printer pixels, 32 pixels read at 96 dots to the inch), and every
// word is there once, in the page's order.
TEST(PrintedPaper, AParagraphTallerThanASheetBreaksBetweenItsLinesWithinTheMargins) {
  RealWindow w;
  ASSERT_EQ(w.Problem(), "");
  std::string text;
  for (int i = 1000; i < 2500; ++i) text += "w" + std::to_string(i) + " ";
  const std::string page =
      w.OpenPage("tall.htm", "<html><body><p>Intro words</p><p>" + text + "</p><p>Closing words</p></body></html>");
  w.Shot("opened");
  const QImage paper = PrintedPaper(w, page, kScreenDpi);
  ASSERT_FALSE(paper.isNull()) << "nothing printed";
  const int sheetHeight = paper.height(), margin = 32;
  const std::vector<PaperWord> words = PaperWords(page, kScreenDpi);
  int sheets = 0;
  PaperWord last;
  for (int i = 1000; i < 2500; ++i) {
    const std::string word = "w" + std::to_string(i);
    SCOPED_TRACE(word);
    const PaperWord found = FindPaperWord(words, word);
    ASSERT_FALSE(found.Box.isNull()) << "the word is not on the paper";
    EXPECT_TRUE(FindPaperWord(words, word, 2).Box.isNull()) << "the word is printed twice";
    EXPECT_GE(found.Box.top(), margin - 1) << "in the top margin of sheet " << found.Sheet;
    EXPECT_LE(found.Box.bottom(), sheetHeight - margin) << "in the bottom margin of sheet " << found.Sheet;
    if (i > 1000) {
      const bool after = found.Sheet > last.Sheet ||
                         (found.Sheet == last.Sheet && (found.Box.top() > last.Box.bottom() - 4 ||
                                                        (std::abs(found.Box.top() - last.Box.top()) <= 2 &&
                                                         found.Box.left() > last.Box.right())));
      EXPECT_TRUE(after) << "not after " << last.Text;
    }
    sheets = std::max(sheets, found.Sheet);
    last = found;
  }
  EXPECT_GE(sheets, 2) << "the paragraph fills more than a sheet";
  // Nothing is drawn into the first sheet's bottom margin either.
  int ink = 0;
  for (int y = sheetHeight - margin + 2; y < sheetHeight; ++y)
    for (int x = 0; x < paper.width(); ++x) ink += qGray(paper.pixel(x, y)) < 200 ? 1 : 0;
  EXPECT_EQ(ink, 0) << "print in the bottom margin of the first sheet";
  const PaperWord closing = FindPaperWord(words, "Closing");
  EXPECT_TRUE(closing.Sheet > last.Sheet || (closing.Sheet == last.Sheet && closing.Box.top() > last.Box.bottom()));
}

namespace {

// Rows of a sheet read at 96 dots to the inch that lie in its margins (100
// printer pixels at 300 dots to the inch): the rounding row next to the
// printable ones is left out.
constexpr int kPaperMargin = 32;

// The pixels of colour c in rows [aTop, aBottom] of the picture.
int ColourInRows(const QImage& picture, int aTop, int aBottom, QColor c) {
  int n = 0;
  for (int y = std::max(aTop, 0); y <= std::min(aBottom, picture.height() - 1); ++y)
    for (int x = 0; x < picture.width(); ++x) n += Near(picture.pixel(x, y), c, 40) ? 1 : 0;
  return n;
}

// Every run of neighbouring rows holding colour c in the column at x:
// first and last row of each.
std::vector<std::pair<int, int>> ColumnRuns(const QImage& picture, int x, QColor c) {
  std::vector<std::pair<int, int>> runs;
  for (int y = 0; y < picture.height(); ++y) {
    if (!Near(picture.pixel(x, y), c, 40)) continue;
    if (!runs.empty() && runs.back().second == y - 1)
      runs.back().second = y;
    else
      runs.push_back({y, y});
  }
  return runs;
}

}  // namespace

// Fault: a paragraph with a background colour, too tall for one sheet,
// painted its colour across the first sheet's bottom margin and the next
// sheet's top margin: the block was filled as one piece from its top to
// its bottom on every sheet it met. On paper each sheet holds its own part
// of the block within its printable rows, and the colour comes up to them
// where the paragraph goes on.
TEST(PrintedPaper, ABackgroundBrokenAcrossSheetsStaysOffTheirMargins) {
  RealWindow w;
  ASSERT_EQ(w.Problem(), "");
  std::string text;
  for (int i = 1000; i < 2400; ++i) text += "w" + std::to_string(i) + " ";
  const QColor green(0, 0xc0, 0);
  const std::string page =
      w.OpenPage("shaded.htm", "<html><body><p>Intro words</p><p style=\"background-color: #00c000\">" + text +
                                   "</p><p>Closing words</p></body></html>");
  w.Shot("opened");
  const QImage first = PrintedPaper(w, page, kScreenDpi);
  ASSERT_FALSE(first.isNull()) << "nothing printed";
  const int h = first.height();
  const PaperWord last = FindPaperWord(PaperWords(page, kScreenDpi), "w2399");
  ASSERT_GE(last.Sheet, 2) << "the paragraph is meant to break across sheets";
  for (int n = 1; n <= last.Sheet; ++n) {
    SCOPED_TRACE("sheet " + std::to_string(n));
    const QImage sheet = n == 1 ? first : PaperSheet(page, n, kScreenDpi);
    ASSERT_EQ(sheet.height(), h);
    sheet.save(QString::fromStdString(w.Shot("sheet-" + std::to_string(n))).replace(".png", "-paper.png"));
    EXPECT_EQ(ColourInRows(sheet, 0, kPaperMargin - 2, green), 0) << "colour in the top margin";
    EXPECT_EQ(ColourInRows(sheet, h - kPaperMargin + 1, h - 1, green), 0) << "colour in the bottom margin";
    // The paragraph goes on over the break: its colour reaches the
    // printable rows' last row on every sheet but its last, and their first
    // on every sheet but its first.
    if (n < last.Sheet) {
      EXPECT_GT(ColourInRows(sheet, h - kPaperMargin - 2, h - kPaperMargin - 1, green), 0);
    }
    if (n > 1) {
      EXPECT_GT(ColourInRows(sheet, kPaperMargin, kPaperMargin + 1, green), 0);
    }
  }
}

// Fault: a line that would have been cut between two sheets moved whole to
// the next, but the picture floated at its start stayed where the line had
// been, cut in two by the break or in the bottom margin. On paper each
// picture stands whole within one sheet's printable rows, beside its word.
TEST(PrintedPaper, AFloatedPictureGoesToTheNextSheetWithItsLine) {
  RealWindow w;
  ASSERT_EQ(w.Problem(), "");
  const QColor red(0xd0, 0, 0);
  QImage swatch(16, 50, QImage::Format_RGB32);
  swatch.fill(red);
  ASSERT_TRUE(swatch.save(QString::fromStdString(w.Folders().Project() + "swatch.png")));
  struct Case {
    const char* Name;
    int Height;  // the picture's
    int Every;   // a picture at the start of every nth line
  };
  for (const Case& c : {Case{"as tall as a line", 12, 1}, Case{"taller than its line", 50, 4}}) {
    SCOPED_TRACE(c.Name);
    std::string lines;
    for (int i = 1000; i < 1240; ++i) {
      if ((i - 1000) % c.Every == 0)
        lines += "<img src=\"swatch.png\" align=\"left\" width=\"16\" height=\"" + std::to_string(c.Height) + "\">";
      lines += "w" + std::to_string(i) + "<br>";
    }
    const std::string page = w.OpenPage("floats" + std::to_string(c.Height) + ".htm",
                                        "<html><body><p>Intro words</p><p>" + lines + "</p></body></html>");
    w.Shot("opened");
    const QImage first = PrintedPaper(w, page, kScreenDpi);
    ASSERT_FALSE(first.isNull()) << "nothing printed";
    const int h = first.height();
    const std::vector<PaperWord> words = PaperWords(page, kScreenDpi);
    const int sheets = FindPaperWord(words, "w1239").Sheet;
    ASSERT_GE(sheets, 3) << "the lines are meant to fill several sheets";
    std::vector<QImage> paper{first};
    for (int n = 2; n <= sheets; ++n) paper.push_back(PaperSheet(page, n, kScreenDpi));
    int pictures = 0;
    for (int n = 1; n <= sheets; ++n) {
      SCOPED_TRACE("sheet " + std::to_string(n));
      const QImage& sheet = paper[n - 1];
      ASSERT_EQ(sheet.height(), h);
      sheet.save(QString::fromStdString(w.Shot("sheet-" + std::to_string(n))).replace(".png", "-paper.png"));
      EXPECT_EQ(ColourInRows(sheet, 0, kPaperMargin - 2, red), 0) << "a picture in the top margin";
      EXPECT_EQ(ColourInRows(sheet, h - kPaperMargin + 1, h - 1, red), 0) << "a picture in the bottom margin";
      // Every picture whole: its full height of red down the column
      // through its middle.
      const PaperWord someWord = FindPaperWord(words, "w1000");
      const int x = someWord.Box.left() - 9;
      for (const auto& [top, bottom] : ColumnRuns(sheet, x, red)) {
        ++pictures;
        EXPECT_NEAR(bottom - top + 1, c.Height, 2) << "a picture cut at row " << top;
      }
    }
    // Each picture beside the word its line starts with, on the same sheet.
    for (int i = 1000; i < 1240; i += c.Every) {
      const std::string word = "w" + std::to_string(i);
      SCOPED_TRACE(word);
      const PaperWord found = FindPaperWord(words, word);
      ASSERT_FALSE(found.Box.isNull()) << "the word is not on the paper";
      ASSERT_GE(found.Sheet, 1);
      ASSERT_LE(found.Sheet, sheets);
      const QImage& sheet = paper[found.Sheet - 1];
      const QRect left = InkLeftOf(sheet, found.Box, 0);
      ASSERT_FALSE(left.isNull()) << "no picture beside the word";
      EXPECT_TRUE(Near(sheet.pixel(left.center()), red, 40)) << "not the picture beside the word";
    }
    EXPECT_EQ(pictures, (1240 - 1000 + c.Every - 1) / c.Every) << "pictures lost or cut";
  }
}

namespace {

// The first column from x on, stepping by step, dark (a grey frame
// included) on every row of the rectangle; -1 when none within 400 pixels.
int FrameColumnFrom(const QImage& picture, const QRect& word, int x, int step) {
  for (int n = 0; n < 400 && x >= 0 && x < picture.width(); ++n, x += step) {
    bool all = true;
    for (int y = word.top(); y <= word.bottom() && all; ++y) all = qGray(picture.pixel(x, y)) <= 0xA0;
    if (all) return x;
  }
  return -1;
}

}  // namespace

// Fault: on paper, as on the screen, the cells of a row that a cell of the
// row above reaches down into (rowspan) stood from the row's first column
// on, under the reaching cell, and the reaching cell's frame ended with its
// own row.
TEST(PrintedPaper, CellsStandPastACellReachingDownFromARowAbove) {
  RealWindow w;
  ASSERT_EQ(w.Problem(), "");
  const std::string page = w.OpenPage(
      "rowspan.htm",
      "<html><head><meta name=\"spellchecker\" content=\"false\"></head><body>"
      "<table border=\"1\" cellspacing=\"2\" cellpadding=\"1\"><tr><td width=\"80\" rowspan=\"2\">Tank</td>"
      "<td width=\"100\">North</td><td width=\"100\">South</td></tr><tr><td>Flow</td><td>Load</td></tr>"
      "<tr><td>Heat</td><td>Pump</td><td>Fan</td></tr></table></body></html>");
  w.Shot("screen");
  const QImage paper = PrintedPaper(w, page, kScreenDpi);
  ASSERT_FALSE(paper.isNull()) << "nothing printed";
  const std::vector<PaperWord> words = PaperWords(page, kScreenDpi);
  const std::map<std::string, testkit::EngineBox> engine = testkit::EngineBoxes(page, 800);
  struct Word {
    const char* Text;
    const char* Cell;
  } const cells[] = {{"Tank", "TR0/TD0"}, {"North", "TR0/TD1"}, {"South", "TR0/TD2"}, {"Flow", "TR1/TD0"},
                     {"Load", "TR1/TD1"}, {"Heat", "TR2/TD0"}, {"Pump", "TR2/TD1"}, {"Fan", "TR2/TD2"}};
  const QRect tank = FindPaperWord(words, "Tank").Box;
  ASSERT_FALSE(tank.isNull()) << "Tank is not on the paper";
  const std::string tankCell = "BODY/TABLE0/TBODY0/TR0/TD0";
  ASSERT_TRUE(engine.count(tankCell));
  for (const Word& word : cells) {
    SCOPED_TRACE(word.Text);
    const QRect box = FindPaperWord(words, word.Text).Box;
    ASSERT_FALSE(box.isNull()) << "the word is not on the paper";
    const std::string cell = std::string("BODY/TABLE0/TBODY0/") + word.Cell;
    ASSERT_TRUE(engine.count(cell));
    EXPECT_NEAR(box.left() - tank.left(), engine.at(cell).Left - engine.at(tankCell).Left, 4)
        << "the cell stands in another column than in the engine";
  }
  // The reaching cell's right frame runs on down beside the row below.
  const int frame = FrameColumnFrom(paper, tank, tank.right() + 1, 1);
  ASSERT_GE(frame, 0) << "no frame right of Tank";
  const QRect flow = FindPaperWord(words, "Flow").Box;
  EXPECT_EQ(FrameColumnFrom(paper, flow, frame, 1), frame) << "the reaching cell's frame ends above the row below";
}

// Fault: on a machine without a printer the Print Preview's Print button
// ended in a message box that said "Printer selected is not valid", and
// nothing was printed. It brings up the print dialog, which offers the page
// as a PDF file beside it, as File, Print does: its Print writes the
// paper, its Cancel prints nothing.
TEST(PrintedPaper, ThePrintPreviewsPrintWithoutAPrinterOffersAPrintToAFile) {
  RealWindow w;
  ASSERT_EQ(w.Problem(), "");
  vcl::SetPrinter(nullptr);
  if (vcl::Printer()->HasTarget())
    GTEST_SKIP() << "this machine has a printer; the test is about one that has none";
  ide::CreateCommandForms();
  ASSERT_NE(ide::frm_PrintPreview, nullptr);
  const std::string page = w.OpenPage("preview.htm", "<html><body><p>Printed from the preview</p></body></html>");
  const std::string pdf = rtl::ChangeFileExt(page, ".pdf");
  struct Row {
    const char* name;  // also the grabs' prefix
    int key;           // what answers the print dialog
    bool printed;
  };
  for (const Row row : {Row{"print", Qt::Key_Return, true}, Row{"cancel", Qt::Key_Escape, false}}) {
    SCOPED_TRACE(row.name);
    const std::string shot = std::string(row.name) + "-";
    // As after a start: no printer, and no file chosen yet.
    vcl::SetPrinter(nullptr);
    std::filesystem::remove(pdf);
    // The preview comes first: its Print brings up what is watched for.
    bool clicked = false;
    PrintDialogWatch watch(w.Input(), row.key, [&] { w.Shot(shot + "after-print"); }, [&](QWidget* top) {
      if (top != ide::frm_PrintPreview->Widget()->window()) return false;
      if (clicked) return true;
      clicked = true;
      EXPECT_TRUE(w.Input().WaitActive(top));
      EXPECT_TRUE(w.Input().WaitFor([] { return ide::frm_PrintPreview->he_PrintPreview->RenderedPageCount() > 0; }));
      w.Shot(shot + "preview");
      w.Input().Click(ide::frm_PrintPreview->btnPrint->Widget());
      return true;
    });
    w.ClickCommand(w.Form()->printpreviewAct);
    EXPECT_TRUE(w.Input().WaitFor([&] { return watch.Over(); }));
    ProgramPump();
    w.Shot(shot + "done");
    EXPECT_EQ(watch.Came(), "the print dialog");
    EXPECT_EQ(watch.Offered(), pdf);
    EXPECT_EQ(std::filesystem::exists(pdf), row.printed);
    if (row.printed) {
      EXPECT_EQ(FindPaperWord(PaperWords(page, kScreenDpi), "preview").Sheet, 1) << "the page's text is not on paper";
    }
  }
}

// Fault: on paper, as on the screen, each "thead", "tbody" and "tfoot" tag
// was an empty line inside the table, every row a line lower for each group
// tag above it, and a foot typed before the body printed above it. A
// caption printed inside the frame at its left, where a browser centres it
// above the table.
TEST(PrintedPaper, RowGroupsMakeNoLineAndACaptionStandsAboveTheTable) {
  RealWindow w;
  ASSERT_EQ(w.Problem(), "");
  const std::string page = w.OpenPage(
      "rowgroups.htm",
      "<html><head><meta name=\"spellchecker\" content=\"false\"></head><body><p><span>Readings</span></p>"
      "<table border=\"1\" cellspacing=\"2\" cellpadding=\"1\" width=\"400\"><caption><span>Pumps</span></caption>"
      "<thead><tr><th width=\"200\"><span>Sensor</span></th><th><span>Value</span></th></tr></thead>"
      "<tfoot><tr><td><span>Total</span></td><td><span>Nine</span></td></tr></tfoot>"
      "<tbody><tr><td><span>Tank</span></td><td><span>Four</span></td></tr><tr><td><span>Pump</span></td>"
      "<td><span>Five</span></td></tr></tbody></table><p><span>Below</span></p></body></html>");
  w.Shot("screen");
  const QImage paper = PrintedPaper(w, page, kScreenDpi);
  ASSERT_FALSE(paper.isNull()) << "nothing printed";
  const std::vector<PaperWord> words = PaperWords(page, kScreenDpi);
  const std::map<std::string, testkit::EngineBox> engine = testkit::EngineBoxes(page, 800);
  struct Word {
    const char* Text;
    const char* Path;  // the engine's span of the word
    bool Centred;      // in a header cell or the caption
  } const spans[] = {{"Pumps", "BODY/TABLE0/CAPTION0/SPAN0", true},
                     {"Sensor", "BODY/TABLE0/THEAD0/TR0/TH0/SPAN0", true},
                     {"Value", "BODY/TABLE0/THEAD0/TR0/TH1/SPAN0", true},
                     {"Tank", "BODY/TABLE0/TBODY0/TR0/TD0/SPAN0", false},
                     {"Four", "BODY/TABLE0/TBODY0/TR0/TD1/SPAN0", false},
                     {"Pump", "BODY/TABLE0/TBODY0/TR1/TD0/SPAN0", false},
                     {"Five", "BODY/TABLE0/TBODY0/TR1/TD1/SPAN0", false},
                     {"Total", "BODY/TABLE0/TFOOT0/TR0/TD0/SPAN0", false},
                     {"Nine", "BODY/TABLE0/TFOOT0/TR0/TD1/SPAN0", false},
                     {"Below", "BODY/P1/SPAN0", false}};
  const QRect readings = FindPaperWord(words, "Readings").Box;
  ASSERT_FALSE(readings.isNull()) << "Readings is not on the paper";
  ASSERT_TRUE(engine.count("BODY/P0/SPAN0"));
  const testkit::EngineBox& first = engine.at("BODY/P0/SPAN0");
  for (const Word& word : spans) {
    SCOPED_TRACE(word.Text);
    const QRect box = FindPaperWord(words, word.Text).Box;
    ASSERT_FALSE(box.isNull()) << "the word is not on the paper";
    ASSERT_TRUE(engine.count(word.Path)) << word.Path;
    const testkit::EngineBox& span = engine.at(word.Path);
    EXPECT_NEAR(box.top() - readings.top(), span.Top - first.Top, 4) << "the word stands at another height";
    if (word.Centred)
      EXPECT_NEAR(box.center().x() - readings.left(), span.Left + span.Width / 2 - first.Left, 5)
          << "the word is not centred where the engine centres it";
    else
      EXPECT_NEAR(box.left() - readings.left(), span.Left - first.Left, 4) << "the word stands in another column";
  }
}

// Fault: with a foot group typed before the body (a browser prints it
// last) or a head typed after it, the rows moved to their shown places
// kept the sheet breaks of the page's order: a body row stood in the next
// sheet's top margin and the moved group across a sheet's end. On paper
// every row stands whole on a sheet's printable rows, its two cells side
// by side, the rows in the order shown and each word once.
TEST(PrintedPaper, RowsOfATableWithMovedGroupsKeepToTheSheets) {
  RealWindow w;
  ASSERT_EQ(w.Problem(), "");
  struct Case {
    const char* Name;
    const char* Before;  // the groups the page has before the body
    const char* After;   // and after it
    std::vector<std::string> First, Last;  // the rows shown before and after the body's
  } const cases[] = {
      {"foot-first", "<thead><tr><td>Hsensor</td><td>Hvalue</td></tr></thead><tfoot><tr><td>Ftotal</td>"
                     "<td>Fsum</td></tr><tr><td>Fmean</td><td>Favg</td></tr></tfoot>",
       "", {"Hsensor"}, {"Ftotal", "Fmean"}},
      {"head-last", "", "<thead><tr><td>Hsensor</td><td>Hvalue</td></tr><tr><td>Hunit</td><td>Hvolt</td></tr>"
                        "</thead>",
       {"Hsensor", "Hunit"}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    std::string rows;
    for (int i = 1001; i <= 1070; ++i)
      rows += "<tr><td>r" + std::to_string(i) + "</td><td>v" + std::to_string(i) + "</td></tr>";
    const std::string page = w.OpenPage(
        std::string("movedgroups-") + c.Name + ".htm",
        std::string("<html><head><meta name=\"spellchecker\" content=\"false\"></head><body><p>Readings</p>"
                    "<table border=\"1\" cellspacing=\"2\">") +
            c.Before + "<tbody>" + rows + "</tbody>" + c.After + "</table><p>Below</p></body></html>");
    w.Shot(std::string(c.Name) + "-screen");
    const QImage paper = PrintedPaper(w, page, kScreenDpi);
    ASSERT_FALSE(paper.isNull()) << "nothing printed";
    const int sheetHeight = paper.height();
    const std::vector<PaperWord> words = PaperWords(page, kScreenDpi);
    std::vector<std::string> order = c.First;
    for (int i = 1001; i <= 1070; ++i) order.push_back("r" + std::to_string(i));
    order.insert(order.end(), c.Last.begin(), c.Last.end());
    order.push_back("Below");
    PaperWord last = FindPaperWord(words, "Readings");
    ASSERT_FALSE(last.Box.isNull()) << "Readings is not on the paper";
    int sheets = 0;
    for (const std::string& word : order) {
      SCOPED_TRACE(word);
      const PaperWord found = FindPaperWord(words, word);
      ASSERT_FALSE(found.Box.isNull()) << "the word is not on the paper";
      EXPECT_TRUE(FindPaperWord(words, word, 2).Box.isNull()) << "the word is printed twice";
      EXPECT_GE(found.Box.top(), kPaperMargin - 1) << "in the top margin of sheet " << found.Sheet;
      EXPECT_LE(found.Box.bottom(), sheetHeight - kPaperMargin) << "in the bottom margin of sheet " << found.Sheet;
      EXPECT_TRUE(found.Sheet > last.Sheet || (found.Sheet == last.Sheet && found.Box.top() > last.Box.bottom()))
          << "not below " << last.Text;
      // The row's second cell beside its first, on the same sheet.
      if (word[0] == 'r') {
        const PaperWord value = FindPaperWord(words, "v" + word.substr(1));
        EXPECT_EQ(value.Sheet, found.Sheet);
        EXPECT_NEAR(value.Box.top(), found.Box.top(), 2) << "the row's cells stand apart";
      }
      sheets = std::max(sheets, found.Sheet);
      last = found;
    }
    EXPECT_GE(sheets, 2) << "the table goes on to a second sheet";
  }
}

namespace {

// The words of the page as the preview's engine prints it (A4, margins of
// kPaperMargin pixels), read as PaperWords reads ours.
std::vector<PaperWord> EnginePaperWords(RealWindow& w, const std::string& aName, const std::string& aHtml) {
  const std::string page = w.Folders().Write(aName, aHtml);
  const std::string pdf = rtl::ChangeFileExt(page, ".pdf");
  std::filesystem::remove(pdf);
  int status = 0;
  testkit::CommandOutput("QT_QPA_PLATFORM=offscreen " + std::string(TOLVANE_BIN_DIR) + "/browser_layout_oracle --pdf '" +
                             page + "' '" + pdf + "' " + std::to_string(kPaperMargin) + " 2>/dev/null",
                         &status);
  EXPECT_EQ(status, 0) << "the engine did not print " << page;
  return PaperWords(page, kScreenDpi);
}

// A page of one bordered table of the given rows between two paragraphs,
// opened in the window, printed by the program and by the engine.
struct TablePrintedBothWays {
  std::string Page;
  QImage Paper;  // the program's first sheet
  struct Printed {
    const char* Name;
    std::vector<PaperWord> Words;
  };
  std::vector<Printed> Prints;
};

TablePrintedBothWays PrintTableBothWays(RealWindow& w, const std::string& aName, const std::string& aRows) {
  const std::string html = "<html><head><meta name=\"spellchecker\" content=\"false\"></head><body><p>Readings</p>"
                           "<table border=\"1\" cellspacing=\"2\">" +
                           aRows + "</table><p>Below</p></body></html>";
  TablePrintedBothWays both;
  both.Page = w.OpenPage(aName + ".htm", html);
  w.Shot("screen");
  both.Paper = PrintedPaper(w, both.Page, kScreenDpi);
  both.Prints.push_back({"the engine", EnginePaperWords(w, aName + "-engine.htm", html)});
  both.Prints.push_back({"the program", PaperWords(both.Page, kScreenDpi)});
  return both;
}

}  // namespace

// Fault: on paper a cell reaching down over rows that break over sheets
// centred its word in the whole span, the gaps between the sheets counted
// in: the word stood on a later sheet, or in the margins between two. A
// browser prints such a cell from its top: its word beside its first
// row's, on that row's sheet.
TEST(PrintedPaper, ACellReachingDownOverASheetBreakPrintsItsWordOnTheSheet) {
  RealWindow w;
  ASSERT_EQ(w.Problem(), "");
  std::string rows;
  for (int r = 1; r <= 70; ++r)
    rows += std::string("<tr>") + (r == 1 ? "<td width=\"80\" rowspan=\"70\">Tank</td>" : "") + "<td width=\"100\">a" +
            std::to_string(r) + "</td></tr>";
  const TablePrintedBothWays both = PrintTableBothWays(w, "spansheets", rows);
  const std::string& page = both.Page;
  const QImage& paper = both.Paper;
  ASSERT_FALSE(paper.isNull()) << "nothing printed";
  const int sheetHeight = paper.height();
  for (const auto& p : both.Prints) {
    SCOPED_TRACE(p.Name);
    const PaperWord tank = FindPaperWord(p.Words, "Tank");
    const PaperWord first = FindPaperWord(p.Words, "a1"), last = FindPaperWord(p.Words, "a70");
    ASSERT_FALSE(tank.Box.isNull()) << "the word is not on the paper";
    ASSERT_FALSE(first.Box.isNull() || last.Box.isNull());
    ASSERT_GT(last.Sheet, first.Sheet) << "the rows are meant to break over the sheets";
    EXPECT_GE(tank.Box.top(), kPaperMargin - 1) << "in the top margin of sheet " << tank.Sheet;
    EXPECT_LE(tank.Box.bottom(), sheetHeight - kPaperMargin) << "in the bottom margin of sheet " << tank.Sheet;
    EXPECT_EQ(tank.Sheet, first.Sheet) << "not on the sheet of the first row";
    EXPECT_NEAR(tank.Box.top(), first.Box.top(), 2) << "not beside the first row's word";
  }
  if (!paper.isNull()) PaperSheet(page, 2, kScreenDpi).save(QString::fromStdString(w.Shot("second-sheet")).replace(".png", "-paper.png"));
}

// Fault: printing took the user's choice away. The screen's tree was laid
// out again after the paper, without the selection: the word chosen
// before printing showed unchosen afterwards, and what the user typed next
// went in beside it instead of over it.
TEST(PrintedPaper, AWordChosenBeforePrintingStaysChosenAndTypingReplacesIt) {
  RealWindow w;
  ASSERT_EQ(w.Problem(), "");
  const std::string page =
      w.OpenPage("chosen.htm", "<html><body><p>Before chosen after</p><p>More words below</p></body></html>");
  htmledit::TpsHTMLEdit* editor = w.Form()->HTMLEdit;
  const vcl::TColor highlight = vcl::ColorToRGB(editor->HighlightColor());
  const QColor mark(vcl::GetRValue(highlight), vcl::GetGValue(highlight), vcl::GetBValue(highlight));
  // The pixels of the word's box that show the selection's colour.
  const auto markedIn = [&](const QRect& aBox) {
    const QImage shown = EditorWithoutCaret(w);
    int n = 0;
    for (int y = aBox.top(); y <= aBox.bottom(); ++y)
      for (int x = aBox.left(); x <= aBox.right(); ++x) n += Near(shown.pixel(x, y), mark, 24) ? 1 : 0;
    return n;
  };
  const QRect word = w.TextRectInEditor("chosen");
  ASSERT_FALSE(word.isNull());
  w.DoubleClickText("chosen");
  w.Input().Settle();
  ASSERT_TRUE(editor->HasTextSelection()) << "a double click chose nothing";
  const int marked = markedIn(word);
  ASSERT_GT(marked, word.width() * word.height() / 4) << "the chosen word is not drawn chosen";
  w.Shot("chosen");

  const QImage paper = PrintedPaper(w, page, kScreenDpi);
  ASSERT_FALSE(paper.isNull()) << "nothing printed";
  w.Input().Settle();
  w.Shot("after-printing");
  EXPECT_TRUE(editor->HasTextSelection()) << "the choice is gone after printing";
  EXPECT_EQ(markedIn(word), marked) << "the chosen word is drawn otherwise after printing";

  w.Input().Type("picked");
  w.Input().Settle();
  w.Shot("typed");
  const std::string body = FlatBody(editor->SaveToString(false, false));
  EXPECT_NE(body.find("Before picked after"), std::string::npos) << body;
}

// Fault: on paper a cell reaching down over rows, its content taller than
// the rows, went alone to the next sheet where it crossed a sheet's end,
// its rows staying on the first: its words stood a sheet below their row.
// A browser prints such a cell from beside its first row and breaks its
// lines over the sheets as its rows grow to hold them.
// Fault: a cell reaching down was laid out before the cells of the rows
// above it had grown their rows; moved down with them onto a sheet's end,
// its lines stood on in the margins between two sheets.
TEST(PrintedPaper, ACellTallerThanTheRowsItReachesOverBreaksOverTheSheetBesideItsRow) {
  RealWindow w;
  ASSERT_EQ(w.Problem(), "");
  // Every fifth row starts a cell reaching over three rows with more lines
  // in it than the three rows hold; some of them cross a sheet's end.
  struct Case {
    const char* Name;
    int Lines;
    const char* CellFont;
  };
  const Case cases[] = {
      {"eight", 8, ""},
      {"seven", 7, ""},
      {"nine-small", 9, "font-size: 13px"},
  };
  const int kRows = 60;
  const auto line = [](int r, int l) { return "L" + std::to_string(r) + std::string(1, static_cast<char>('a' + l)); };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    std::string rows;
    for (int r = 1; r <= kRows; ++r) {
      rows += "<tr>";
      if (r % 5 == 1) {
        rows += "<td rowspan=\"3\" width=\"80\" style=\"" + std::string(c.CellFont) + "\">";
        for (int l = 0; l < c.Lines; ++l) rows += (l ? "<br>" : "") + line(r, l);
        rows += "</td>";
      } else if (r % 5 == 4 || r % 5 == 0) {
        rows += "<td width=\"80\">b" + std::to_string(r) + "</td>";
      }
      rows += "<td width=\"100\">a" + std::to_string(r) + "</td></tr>";
    }
    const TablePrintedBothWays both = PrintTableBothWays(w, std::string("tallspans-") + c.Name, rows);
    const std::string& page = both.Page;
    const QImage& paper = both.Paper;
    ASSERT_FALSE(paper.isNull()) << "nothing printed";
    const int sheetHeight = paper.height();
    for (const auto& p : both.Prints) {
      SCOPED_TRACE(p.Name);
      const auto onPaper = [&](const std::string& word) {
        const PaperWord found = FindPaperWord(p.Words, word);
        EXPECT_FALSE(found.Box.isNull()) << word << " is not on the paper";
        EXPECT_TRUE(FindPaperWord(p.Words, word, 2).Box.isNull()) << word << " is printed twice";
        EXPECT_GE(found.Box.top(), kPaperMargin - 1) << word << " in the top margin of sheet " << found.Sheet;
        EXPECT_LE(found.Box.bottom(), sheetHeight - kPaperMargin)
            << word << " in the bottom margin of sheet " << found.Sheet;
        return found;
      };
      const auto below = [](const PaperWord& a, const PaperWord& b) {
        return a.Sheet > b.Sheet || (a.Sheet == b.Sheet && a.Box.top() > b.Box.bottom());
      };
      bool broken = false;
      PaperWord lastRow = onPaper("Readings");
      for (int r = 1; r <= kRows; ++r) {
        SCOPED_TRACE("row " + std::to_string(r));
        const PaperWord row = onPaper("a" + std::to_string(r));
        if (row.Box.isNull()) continue;
        EXPECT_TRUE(below(row, lastRow)) << "not below " << lastRow.Text;
        const PaperWord rowAbove = lastRow;
        lastRow = row;
        if (r % 5 != 1) continue;
        // The cell's first line beside its first row (the row, grown to
        // hold the cell, may centre its own word lower), its lines one
        // below the other.
        PaperWord last = onPaper(line(r, 0));
        EXPECT_EQ(last.Sheet, row.Sheet) << "the cell is not on its first row's sheet";
        EXPECT_LE(last.Box.top(), row.Box.top() + 2) << "the cell starts below its first row's word";
        EXPECT_TRUE(below(last, rowAbove)) << "the cell starts above its first row";
        for (int l = 1; l < c.Lines; ++l) {
          const PaperWord next = onPaper(line(r, l));
          EXPECT_TRUE(below(next, last)) << next.Text << " not below " << last.Text;
          broken = broken || next.Sheet != last.Sheet;
          last = next;
        }
        // A cell and its rows on one sheet: the program's rows share its
        // height alike, none keeping a gap where it began a sheet as it was
        // laid out (the engine, which fragments rows, may give one more).
        const PaperWord second = FindPaperWord(p.Words, "a" + std::to_string(r + 1));
        const PaperWord third = FindPaperWord(p.Words, "a" + std::to_string(r + 2));
        if (std::string(p.Name) == "the program" && !second.Box.isNull() && !third.Box.isNull() &&
            last.Sheet == row.Sheet && second.Sheet == row.Sheet && third.Sheet == row.Sheet) {
          EXPECT_NEAR(second.Box.top() - row.Box.top(), third.Box.top() - second.Box.top(), 4)
              << "the rows the cell reaches over stand unlike steps apart";
        }
        // The rows after the cell stand below all of it.
        const PaperWord after = FindPaperWord(p.Words, "a" + std::to_string(r + 3));
        if (!after.Box.isNull()) {
          EXPECT_TRUE(below(after, last)) << after.Text << " not below the cell's last line";
        }
      }
      EXPECT_TRUE(below(onPaper("Below"), lastRow));
      // The page makes the engine break a cell's lines over a sheet's end
      // (the program's rows, a little taller, may break elsewhere).
      if (std::string(p.Name) == "the engine") {
        EXPECT_TRUE(broken) << "no cell broke over a sheet's end";
      }
    }
    for (int sheet = 1; sheet <= 3 && !paper.isNull(); ++sheet)
      PaperSheet(page, sheet, kScreenDpi)
          .save(QString::fromStdString(w.Shot(std::string(c.Name) + "-sheet-" + std::to_string(sheet)))
                    .replace(".png", "-paper.png"));
  }
}

// A table inside a cell that reaches down over rows crossing a sheet's end:
// on paper its rows keep to the sheets' printable rows, each printed once,
// one below the other, beside the rows the cell reaches over, and the rows
// after the cell below all of it, as the engine prints them.
TEST(PrintedPaper, ATableInACellReachingDownOverASheetBreakKeepsToTheSheets) {
  RealWindow w;
  ASSERT_EQ(w.Problem(), "");
  // Every sixth row starts a cell reaching over three rows that holds a
  // table of five rows, taller than the three; some of them cross a
  // sheet's end.
  const int kRows = 66, kInner = 5;
  const auto inner = [](int r, int i) { return "N" + std::to_string(r) + std::string(1, static_cast<char>('a' + i)); };
  std::string rows;
  for (int r = 1; r <= kRows; ++r) {
    rows += "<tr>";
    if (r % 6 == 1) {
      rows += "<td rowspan=\"3\" width=\"120\"><table border=\"1\" width=\"100\">";
      for (int i = 0; i < kInner; ++i) rows += "<tr><td>" + inner(r, i) + "</td></tr>";
      rows += "</table></td>";
    } else if (r % 6 == 4 || r % 6 == 5 || r % 6 == 0) {
      rows += "<td width=\"120\">b" + std::to_string(r) + "</td>";
    }
    rows += "<td width=\"100\">a" + std::to_string(r) + "</td></tr>";
  }
  const TablePrintedBothWays both = PrintTableBothWays(w, "nestedspans", rows);
  const QImage& paper = both.Paper;
  ASSERT_FALSE(paper.isNull()) << "nothing printed";
  const int sheetHeight = paper.height();
  for (const auto& p : both.Prints) {
    SCOPED_TRACE(p.Name);
    const auto onPaper = [&](const std::string& word) {
      const PaperWord found = FindPaperWord(p.Words, word);
      EXPECT_FALSE(found.Box.isNull()) << word << " is not on the paper";
      EXPECT_TRUE(FindPaperWord(p.Words, word, 2).Box.isNull()) << word << " is printed twice";
      EXPECT_GE(found.Box.top(), kPaperMargin - 1) << word << " in the top margin of sheet " << found.Sheet;
      EXPECT_LE(found.Box.bottom(), sheetHeight - kPaperMargin) << word << " in the bottom margin of sheet " << found.Sheet;
      return found;
    };
    const auto below = [](const PaperWord& a, const PaperWord& b) {
      return a.Sheet > b.Sheet || (a.Sheet == b.Sheet && a.Box.top() > b.Box.bottom());
    };
    bool broken = false;
    PaperWord lastRow = onPaper("Readings");
    for (int r = 1; r <= kRows; ++r) {
      SCOPED_TRACE("row " + std::to_string(r));
      const PaperWord row = onPaper("a" + std::to_string(r));
      if (row.Box.isNull()) continue;
      EXPECT_TRUE(below(row, lastRow)) << "not below " << lastRow.Text;
      const PaperWord rowAbove = lastRow;
      lastRow = row;
      if (r % 6 != 1) continue;
      PaperWord last = onPaper(inner(r, 0));
      EXPECT_EQ(last.Sheet, row.Sheet) << "the inner table is not on its cell's first row's sheet";
      EXPECT_LE(last.Box.top(), row.Box.top() + 8) << "the inner table starts below its cell's first row's word";
      EXPECT_TRUE(below(last, rowAbove)) << "the inner table starts above its cell's row";
      for (int i = 1; i < kInner; ++i) {
        const PaperWord next = onPaper(inner(r, i));
        EXPECT_TRUE(below(next, last)) << next.Text << " not below " << last.Text;
        broken = broken || next.Sheet != last.Sheet;
        last = next;
      }
      const PaperWord after = FindPaperWord(p.Words, "a" + std::to_string(r + 3));
      if (!after.Box.isNull()) {
        EXPECT_TRUE(below(after, last)) << after.Text << " not below the inner table's last row";
      }
    }
    EXPECT_TRUE(below(onPaper("Below"), lastRow));
    if (std::string(p.Name) == "the engine") {
      EXPECT_TRUE(broken) << "no inner table broke over a sheet's end";
    }
  }
  for (int sheet = 1; sheet <= 3; ++sheet)
    PaperSheet(both.Page, sheet, kScreenDpi)
        .save(QString::fromStdString(w.Shot("nestedspans-sheet-" + std::to_string(sheet))).replace(".png", "-paper.png"));
}
