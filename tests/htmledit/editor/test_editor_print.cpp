// Printing through the class library's printer to a PDF file (A4 at 300
// pixels per inch): the pages poppler's tools read back (count, size,
// text in order, the rendered first page), the screen the same before and
// after, and the printer's errors.
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QTest>
#include <QTemporaryDir>
#include <cstdio>
#include <optional>
#include <functional>
#include <regex>
#include <string>
#include <vector>

#include "CaretNotation.h"
#include "EditorFixture.h"
#include "rtl/CodePages.h"
#include "vcl/Pictures.h"
#include "vcl/Printers.h"
#include "../../testkit/CommandOutput.h"

using namespace htmledittest;

namespace {

bool HaveTool(const char* aName) {
  return std::system((std::string("command -v ") + aName + " >/dev/null 2>&1").c_str()) == 0;
}

// The process's printer aimed at a PDF file of a temporary folder for the
// test's life, then back to a fresh one.
struct PdfPrinter {
  PdfPrinter() {
    File = QDir(Dir.path()).filePath("print.pdf").toStdString();
    vcl::Printer()->SetPdfTarget(File, 210, 297, 300);
  }
  ~PdfPrinter() { vcl::SetPrinter(nullptr); }
  QTemporaryDir Dir;
  std::string File;
};

// Starts the printer's document and readies its canvas for plain text:
// 12-point Times New Roman at the printer's 300 dpi, no background.
vcl::TCanvas* BeginTextPage(vcl::TPrinter* aPrinter) {
  aPrinter->BeginDoc();
  vcl::TCanvas* canvas = aPrinter->Canvas();
  canvas->Font()->SetName("Times New Roman");
  canvas->Font()->SetPixelsPerInch(300);
  canvas->Font()->SetSize(12);
  canvas->Brush()->SetStyle(vcl::bsClear);
  return canvas;
}

// Paragraphs "Line 001 alpha beta gamma" and on.
std::string NumberedLines(int aCount) {
  std::string html;
  char line[96];
  for (int i = 1; i <= aCount; ++i) {
    std::snprintf(line, sizeof line, "<p>Line %03d alpha beta gamma delta</p>", i);
    html += line;
  }
  return html;
}

TEST(Printer, TargetsAndErrors) {
  vcl::TPrinter printer;
  printer.SetNoTarget();
  EXPECT_FALSE(printer.HasTarget());
  EXPECT_EQ(printer.PageWidth(), 0);
  EXPECT_EQ(printer.PageHeight(), 0);
  EXPECT_EQ(printer.XPixelsPerInch(), 0);
  try {
    printer.BeginDoc();
    ADD_FAILURE() << "no error";
  } catch (const vcl::EPrinter& e) {
    EXPECT_STREQ(e.what(), "Printer selected is not valid");
  }
  EXPECT_FALSE(printer.Printing());
  EXPECT_THROW(printer.NewPage(), vcl::EPrinter);
  EXPECT_THROW(printer.EndDoc(), vcl::EPrinter);
  EXPECT_THROW(printer.Canvas()->FillRect({0, 0, 10, 10}), rtl::EInvalidOperation);

  QTemporaryDir dir;
  const std::string file = QDir(dir.path()).filePath("t.pdf").toStdString();
  printer.SetPdfTarget(file, 210, 297, 300);
  // A4 as whole points (595 x 842) at 300 pixels per inch.
  EXPECT_EQ(printer.PageWidth(), 2479);
  EXPECT_EQ(printer.PageHeight(), 3508);
  EXPECT_EQ(printer.XPixelsPerInch(), 300);
  EXPECT_EQ(printer.YPixelsPerInch(), 300);
  printer.Title = "Title";
  printer.BeginDoc();
  EXPECT_TRUE(printer.Printing());
  EXPECT_EQ(printer.PageNumber(), 1);
  EXPECT_EQ(printer.PageWidth(), 2479);
  EXPECT_EQ(printer.PageHeight(), 3508);
  try {
    printer.BeginDoc();
    ADD_FAILURE() << "no error";
  } catch (const vcl::EPrinter& e) {
    EXPECT_STREQ(e.what(), "Printing in progress");
  }
  EXPECT_THROW(printer.SetNoTarget(), vcl::EPrinter);
  printer.Canvas()->Brush()->SetColor(vcl::clBlack);
  printer.Canvas()->FillRect({0, 0, 100, 100});
  printer.NewPage();
  EXPECT_EQ(printer.PageNumber(), 2);
  printer.EndDoc();
  EXPECT_FALSE(printer.Printing());
  EXPECT_TRUE(QFile::exists(QString::fromStdString(file)));
  if (HaveTool("pdfinfo")) {
    const std::string info = testkit::CommandOutput("pdfinfo '" + file + "'");
    EXPECT_TRUE(std::regex_search(info, std::regex("Pages:\\s+2\\n"))) << info;
    EXPECT_TRUE(std::regex_search(info, std::regex("Title:\\s+Title\\n"))) << info;
  }
  // An aborted document leaves no file.
  QFile::remove(QString::fromStdString(file));
  printer.BeginDoc();
  printer.Abort();
  EXPECT_TRUE(printer.Aborted());
  EXPECT_FALSE(printer.Printing());
  EXPECT_FALSE(QFile::exists(QString::fromStdString(file)));
}

// Text on the printer's page: each character where the canvas measured
// it (poppler's box of a word starts where the canvas put it), clipped by
// whatever clip holds when it is drawn, and characters the font has no
// glyph for, or that are more than one unit, printed all the same.
TEST(Printer, TextStandsWhereMeasuredFollowsEachClipAndKeepsCharactersTheFontLacks) {
  ASSERT_TRUE(HaveTool("pdftotext") && HaveTool("pdftoppm"))
      << "pdftotext or pdftoppm is missing: install Debian's poppler-utils package (scripts/install-deps)";
  PdfPrinter pdf;
  vcl::TPrinter* printer = vcl::Printer();
  vcl::TCanvas* canvas = BeginTextPage(printer);
  const std::u16string words = u"Alpha beta gamma delta epsilon zeta eta theta";
  canvas->TextOutW(300, 300, words);
  const Integer betaAt = 300 + canvas->TextExtentW(u"Alpha ").cx;
  const Integer gammaAt = 300 + canvas->TextExtentW(u"Alpha beta ").cx;
  // The second line clipped at x 600, the third whole again.
  const Integer saved = canvas->SaveDC();
  canvas->IntersectClipRect({0, 0, 600, 3508});
  canvas->TextOutW(300, 600, words);
  canvas->RestoreDC(saved);
  canvas->TextOutW(300, 900, words);
  printer->NewPage();
  canvas->TextOutW(300, 300, u"Tick \u2713 and cafe\u0301 done");
  printer->EndDoc();

  // Points from printer pixels: 72 / 300.
  const std::string boxes = testkit::CommandOutput("pdftotext -bbox -f 1 -l 1 '" + pdf.File + "' -");
  const auto wordLeft = [&](const std::string& aWord) {
    std::smatch m;
    if (!std::regex_search(boxes, m, std::regex("xMin=\"([0-9.]+)\"[^>]*>" + aWord + "<"))) return -1.0;
    return std::stod(m[1]) * 300 / 72;
  };
  EXPECT_NEAR(wordLeft("Alpha"), 300, 2) << boxes.substr(0, 1500);
  EXPECT_NEAR(wordLeft("beta"), betaAt, 2);
  EXPECT_NEAR(wordLeft("gamma"), gammaAt, 2);
  const std::string page2 = testkit::CommandOutput("pdftotext -f 2 -l 2 '" + pdf.File + "' -");
  EXPECT_NE(page2.find("Tick \u2713 and"), std::string::npos) << page2;
  EXPECT_NE(page2.find("done"), std::string::npos) << page2;

  // At 100 pixels per inch (a third of the printer's).
  const std::string png = QDir(pdf.Dir.path()).filePath("clip").toStdString();
  testkit::CommandOutput("pdftoppm -r 100 -f 1 -l 2 -png '" + pdf.File + "' '" + png + "'");
  QImage page(QString::fromStdString(png + "-1.png"));
  ASSERT_FALSE(page.isNull());
  const auto inkIn = [&](const QImage& aPage, int x0, int y0, int x1, int y1) {
    int ink = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x)
        if (qGray(aPage.pixel(x, y)) < 160) ++ink;
    return ink;
  };
  EXPECT_GT(inkIn(page, 100, 100, 200, 120), 50);  // each line's start
  EXPECT_GT(inkIn(page, 100, 200, 200, 220), 50);
  EXPECT_GT(inkIn(page, 100, 300, 200, 320), 50);
  EXPECT_GT(inkIn(page, 201, 100, 400, 120), 50);  // beyond x 600: the first line
  EXPECT_EQ(inkIn(page, 201, 195, 400, 225), 0);  // the clipped one
  EXPECT_GT(inkIn(page, 201, 300, 400, 320), 50);  // the clip gone again
  QImage second(QString::fromStdString(png + "-2.png"));
  ASSERT_FALSE(second.isNull());
  second.save(QString(TOLVANE_BUILD_DIR) + "/printer_text_page2.png");
  page.save(QString(TOLVANE_BUILD_DIR) + "/printer_text_page1.png");
  EXPECT_GT(inkIn(second, 100, 100, 400, 120), 200);
}

// The words of a line sent together: the page shows what the same words
// drawn one call each show, pixel for pixel, with each word where it was
// put, in a smaller file (one run of glyphs, not a text object per word).
// A word with a character the face lacks still prints, with its neighbours.
TEST(Printer, WordsSentTogetherPrintAsTheCallsOneByOne) {
  ASSERT_TRUE(HaveTool("pdftotext") && HaveTool("pdftoppm"))
      << "pdftotext or pdftoppm is missing: install Debian's poppler-utils package (scripts/install-deps)";
  struct Line {
    const char* Name;
    std::vector<vcl::TCanvas::TPlacedText> Words;
  };
  const std::vector<Line> lines = {
      {"plain", {{300, u"Alpha"}, {470, u"beta"}, {640, u"gamma"}, {900, u"delta"}, {1200, u"epsilon"}}},
      {"lacking", {{300, u"Tick"}, {480, u"\u2713ok"}, {700, u"caf\u00e9"}, {950, u"done"}}},
  };
  for (const Line& line : lines) {
    SCOPED_TRACE(line.Name);
    const auto print = [&](bool aTogether, std::string& aText, QImage& aPage) {
      PdfPrinter pdf;
      vcl::TPrinter* printer = vcl::Printer();
      vcl::TCanvas* canvas = BeginTextPage(printer);
      if (aTogether) {
        canvas->TextOutWords(300, line.Words);
      } else {
        for (const auto& w : line.Words) canvas->TextOutW(w.X, 300, w.Text);
      }
      printer->EndDoc();
      aText = testkit::CommandOutput("pdftotext -bbox '" + pdf.File + "' -");
      const std::string png = QDir(pdf.Dir.path()).filePath("line").toStdString();
      testkit::CommandOutput("pdftoppm -r 100 -png '" + pdf.File + "' '" + png + "'");
      aPage = QImage(QString::fromStdString(png + "-1.png"));
      return QFileInfo(QString::fromStdString(pdf.File)).size();
    };
    std::string oneByOneText, togetherText;
    QImage oneByOne, together;
    const qint64 oneByOneBytes = print(false, oneByOneText, oneByOne);
    const qint64 togetherBytes = print(true, togetherText, together);
    ASSERT_FALSE(together.isNull());
    EXPECT_TRUE(together == oneByOne);
    together.save(QString(TOLVANE_BUILD_DIR) + "/printer_words_" + line.Name + ".png");
    // Points from printer pixels: 72 / 300.
    const auto wordLeft = [&](const std::u16string& aWord) {
      std::smatch m;
      if (!std::regex_search(togetherText, m, std::regex("xMin=\"([0-9.]+)\"[^>]*>" + rtl::WideToUtf8(aWord) + "<")))
        return -1.0;
      return std::stod(m[1]) * 300 / 72;
    };
    EXPECT_NEAR(wordLeft(line.Words.front().Text), line.Words.front().X, 2) << togetherText.substr(0, 1500);
    EXPECT_NEAR(wordLeft(line.Words.back().Text), line.Words.back().X, 2) << togetherText.substr(0, 1500);
    if (std::string(line.Name) == "plain") {
      EXPECT_LT(togetherBytes, oneByOneBytes);
    }
  }
}

// Lines of words, each drawn under a clip: where the clip cuts their ink
// the page cuts it there too; a clip that cuts nothing of them (a line
// clipped to its own box, line after line) is not written into the page,
// which then shows, and weighs, what the same lines unclipped do.
TEST(Printer, AClipCutsWordsWhereItCutsTheirInkAndIsLeftOutWhereItCutsNothing) {
  ASSERT_TRUE(HaveTool("pdftoppm")) << "pdftoppm is missing: install Debian's poppler-utils package (scripts/install-deps)";
  const std::vector<vcl::TCanvas::TPlacedText> words = {{300, u"Hello"}, {470, u"gypsy"}, {700, u"quay"}};
  constexpr int kLines = 30;
  const auto top = [](int aLine) { return 300 + 90 * aLine; };
  // The page at 100 pixels per inch (a third of the printer's) and the
  // file's size.
  const auto print = [&](const std::function<std::optional<vcl::TRect>(Integer)>& aClip, QImage& aPage) {
    PdfPrinter pdf;
    vcl::TPrinter* printer = vcl::Printer();
    vcl::TCanvas* canvas = BeginTextPage(printer);
    for (int i = 0; i < kLines; ++i) {
      const Integer saved = canvas->SaveDC();
      if (const std::optional<vcl::TRect> clip = aClip(top(i))) canvas->IntersectClipRect(*clip);
      canvas->TextOutWords(top(i), words);
      canvas->RestoreDC(saved);
    }
    printer->EndDoc();
    const std::string png = QDir(pdf.Dir.path()).filePath("lines").toStdString();
    testkit::CommandOutput("pdftoppm -r 100 -png '" + pdf.File + "' '" + png + "'");
    aPage = QImage(QString::fromStdString(png + "-1.png"));
    return QFileInfo(QString::fromStdString(pdf.File)).size();
  };
  const auto inkIn = [](const QImage& aPage, int x0, int y0, int x1, int y1) {
    int ink = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x)
        if (qGray(aPage.pixel(x, y)) < 160) ++ink;
    return ink;
  };
  QImage unclipped;
  const qint64 unclippedBytes = print([](Integer) { return std::nullopt; }, unclipped);
  ASSERT_FALSE(unclipped.isNull());
  const Integer ascent = [&] {
    PdfPrinter pdf;
    vcl::TCanvas* canvas = BeginTextPage(vcl::Printer());
    const Integer a = canvas->GetTextMetrics().Ascent;
    vcl::Printer()->EndDoc();
    return a;
  }();

  struct Case {
    const char* Name;
    std::function<std::optional<vcl::TRect>(Integer)> Clip;
    bool Whole;  // the page shows the lines unclipped
  } cases[] = {
      {"each line's own box, with room", [](Integer y) { return vcl::TRect{200, y - 20, 1400, y + 80}; }, true},
      {"a box round all lines", [](Integer) { return vcl::TRect{100, 100, 2000, 3300}; }, true},
      {"through the descenders", [&](Integer y) { return vcl::TRect{200, y - 20, 1400, y + ascent + 2}; }, false},
      {"through the second word", [](Integer y) { return vcl::TRect{200, y - 20, 560, y + 80}; }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    QImage page;
    const qint64 bytes = print(c.Clip, page);
    ASSERT_FALSE(page.isNull());
    if (c.Whole) {
      EXPECT_TRUE(page == unclipped);
      // One clip at most is written, not one a line.
      EXPECT_LE(bytes, unclippedBytes + 200);
      continue;
    }
    EXPECT_FALSE(page == unclipped);
    for (int i = 0; i < kLines; ++i) {
      SCOPED_TRACE(i);
      const vcl::TRect clip = *c.Clip(top(i));
      // The first word, wholly inside, is all there.
      EXPECT_EQ(inkIn(page, 100, top(i) / 3, 150, (top(i) + 60) / 3),
                inkIn(unclipped, 100, top(i) / 3, 150, (top(i) + 60) / 3));
      // Nothing beyond the clip's right or bottom edge (a row or column of
      // blending at the edge aside); the unclipped line has ink there.
      const int right = clip.Right / 3 + 2, bottom = clip.Bottom / 3 + 2;
      EXPECT_EQ(inkIn(page, right, top(i) / 3, 400, (top(i) + 60) / 3), 0);
      EXPECT_EQ(inkIn(page, 100, bottom, 400, (top(i) + 60) / 3), 0);
      EXPECT_GT(inkIn(unclipped, std::min(right, 400), top(i) / 3, 400, (top(i) + 60) / 3) +
                    inkIn(unclipped, 100, std::min(bottom, (top(i) + 60) / 3), 400, (top(i) + 60) / 3),
                0);
    }
  }
}

// A translucent picture on paper (a faded picture in a table cell) is cut
// by the clip in force when it is drawn, and leaves the clip as the canvas
// has it for what follows: put back, or still in force.
TEST(Printer, ATranslucentPictureTakesTheClipInForceAndLeavesItToWhatFollows) {
  ASSERT_TRUE(HaveTool("pdftoppm")) << "pdftoppm is missing: install Debian's poppler-utils package (scripts/install-deps)";
  // Printer pixels (300 per inch); the page is read at 100, a third.
  const vcl::TRect cell{300, 300, 900, 900};
  const vcl::TRect picture{600, 600, 1200, 1200};  // its top-left quarter in the cell
  const vcl::TRect after{600, 1500, 1200, 2100};  // drawn next, below the cell
  struct Case {
    const char* Name;
    bool ClipBefore;      // the cell's clip in force when the picture is drawn
    bool RestoreBetween;  // the clip put back before the next drawing
    bool ClipAfter;       // the cell's clip set only for the next drawing
    bool PictureCut;
    bool AfterShows;
  };
  const Case cases[] = {
      {"clipped picture, clip put back", true, true, false, true, true},
      {"clipped picture, clip kept", true, false, false, true, false},
      {"picture unclipped, clip after it", false, false, true, false, false},
      {"neither clipped", false, false, false, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    PdfPrinter pdf;
    vcl::TPrinter* printer = vcl::Printer();
    printer->BeginDoc();
    vcl::TCanvas* canvas = printer->Canvas();
    vcl::TBitmap ink(60, 60);
    ink.Canvas()->Brush()->SetColor(vcl::clBlack);
    ink.Canvas()->FillRect({0, 0, 60, 60});
    const Integer saved = canvas->SaveDC();
    if (c.ClipBefore) canvas->IntersectClipRect(cell);
    canvas->AlphaBlendFrom(picture, ink.Canvas(), {0, 0, 60, 60}, 128);
    if (c.RestoreBetween) canvas->RestoreDC(saved);
    if (c.ClipAfter) canvas->IntersectClipRect(cell);
    canvas->Brush()->SetColor(vcl::clBlack);
    canvas->FillRect(after);
    printer->EndDoc();

    const std::string png = QDir(pdf.Dir.path()).filePath("blend").toStdString();
    testkit::CommandOutput("pdftoppm -r 100 -png '" + pdf.File + "' '" + png + "'");
    QImage page(QString::fromStdString(png + "-1.png"));
    ASSERT_FALSE(page.isNull());
    page.save(QString(TOLVANE_BUILD_DIR) + "/printer_translucent_picture.png");
    const auto grey = [&](int x, int y) { return qGray(page.pixel(x / 3, y / 3)); };
    // Half black over white inside the cell, in any case.
    EXPECT_NEAR(grey(750, 750), 128, 12);
    // Outside the cell: cut away, or half black too.
    if (c.PictureCut) {
      EXPECT_EQ(grey(1050, 1050), 255);
      EXPECT_EQ(grey(750, 1050), 255);
    } else {
      EXPECT_NEAR(grey(1050, 1050), 128, 12);
    }
    // The picture's opacity is its own: the next drawing is solid or absent.
    if (c.AfterShows) {
      EXPECT_EQ(grey(900, 1800), 0);
    } else {
      EXPECT_EQ(grey(900, 1800), 255);
    }
  }
}

// Before any print: margins of 200, 100, 200, 100 printer pixels and no
// page size yet.
TEST(EditorPrint, TheInitialPrintState) {
  EditorOnForm f;
  EXPECT_FALSE(f.Editor->Printing());
  EXPECT_EQ(f.Editor->GetPrintMargins(), (htmledit::TpsRect{200, 100, 200, 100}));
  EXPECT_EQ(f.Editor->PageSize().cx, -1);
  EXPECT_EQ(f.Editor->PageSize().cy, -1);
}

TEST(EditorPrint, PrintingToPdfGivesThePagesAndLeavesTheScreenAsItWas) {
  ASSERT_TRUE(HaveTool("pdfinfo") && HaveTool("pdftotext") && HaveTool("pdftoppm"))
      << "pdfinfo, pdftotext or pdftoppm is missing: install Debian's poppler-utils package (scripts/install-deps)";
  PdfPrinter pdf;
  EditorOnForm f;
  f.Editor->SmartTags.Enabled = false;
  f.Editor->SetMemoStyle(false);
  // Each line 29 pixels high with its paragraph's margin, on paper as on
  // the screen: about two and a half pages.
  constexpr int kLines = 90;
  f.Editor->CodeGenerator.SaveLastEditingPosition = true;
  f.Editor->LoadFromString(NumberedLines(kLines), true, false);
  f.Editor->ScrollTo(200);
  const std::string before = f.Editor->SaveToString(true, true);
  const Integer scroll = f.Editor->ScrollPosition();
  const QImage grabBefore = Grab(f.Editor);

  f.Editor->Print({100, 100, 100, 100});

  EXPECT_EQ(f.Editor->SaveToString(true, true), before);
  EXPECT_EQ(f.Editor->ScrollPosition(), scroll);
  EXPECT_EQ(Grab(f.Editor), grabBefore);
  EXPECT_FALSE(f.Editor->Printing());

  const std::string info = testkit::CommandOutput("pdfinfo -f 1 -l 9 '" + pdf.File + "'");
  EXPECT_TRUE(std::regex_search(info, std::regex("Pages:\\s+3\\n"))) << info;
  for (int page = 1; page <= 3; ++page)
    EXPECT_TRUE(std::regex_search(info, std::regex("Page\\s+" + std::to_string(page) + " size:\\s+595 x 842 pts \\(A4\\)")))
        << info;

  // Every line's words, in order, as text.
  const std::string text = testkit::CommandOutput("pdftotext -layout '" + pdf.File + "' -");
  std::vector<int> numbers;
  const std::regex line("Line (\\d{3}) alpha beta gamma delta");
  for (auto it = std::sregex_iterator(text.begin(), text.end(), line); it != std::sregex_iterator(); ++it)
    numbers.push_back(std::stoi((*it)[1]));
  ASSERT_EQ(numbers.size(), static_cast<size_t>(kLines)) << text.substr(0, 2000);
  for (int i = 0; i < kLines; ++i) EXPECT_EQ(numbers[static_cast<size_t>(i)], i + 1);
  // The third page holds the end, the first the start.
  const std::string page3 = testkit::CommandOutput("pdftotext -f 3 -l 3 '" + pdf.File + "' -");
  EXPECT_NE(page3.find("Line 090"), std::string::npos);
  EXPECT_EQ(page3.find("Line 001"), std::string::npos);

  // The first page's pixels, rendered at 100 pixels per inch (a third of
  // the printer's): ink inside the margins of 100 printer pixels, none in
  // them and no page frame.
  const std::string png = QDir(pdf.Dir.path()).filePath("page").toStdString();
  testkit::CommandOutput("pdftoppm -r 100 -f 1 -l 1 -png '" + pdf.File + "' '" + png + "'");
  QImage page(QString::fromStdString(png + "-1.png"));
  ASSERT_FALSE(page.isNull());
  EXPECT_EQ(page.width(), 827);
  EXPECT_EQ(page.height(), 1170);
  page.save(QString(TOLVANE_BUILD_DIR) + "/editor_print_page1.png");
  const auto inkIn = [&](int x0, int y0, int x1, int y1) {
    int ink = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x)
        if (qGray(page.pixel(x, y)) < 160) ++ink;
    return ink;
  };
  EXPECT_EQ(inkIn(0, 0, 33, 1170), 0);
  EXPECT_EQ(inkIn(0, 0, 827, 33), 0);
  EXPECT_EQ(inkIn(794, 0, 827, 1170), 0);
  EXPECT_GT(inkIn(33, 33, 433, 133), 300);  // the first lines
  EXPECT_EQ(inkIn(433, 33, 794, 1170), 0);  // right of the short lines
}

// After a print every kind of content is on the screen as it was, and an
// undo still reaches the step before the print.
TEST(EditorPrint, EveryKindOfContentComesBackToTheScreenAfterPrinting) {
  struct Page {
    const char* Name;
    std::string Html;
  };
  const Page pages[] = {
      {"table", "<p>before</p><table border=\"1\"><tr><td>a <b>b</b></td><td>c</td></tr>"
                "<tr><td colspan=\"2\">d</td></tr></table><p>after</p>"},
      {"pictures", "<p>one <img src=\"missing.bmp\" width=\"16\" height=\"16\" alt=\"x\"> two</p>"
                   "<p><img src=\"other.png\" alt=\"y\"></p>"},
      {"lists and styles", "<ul><li>a<ol><li>b</li></ol></li><li><span style=\"color: red\">c</span></li></ul>"
                           "<p class=\"k\">d <i>e</i> <a href=\"x.html\">f</a></p><!-- note -->"},
      {"preformatted", "<pre>  a\n    b</pre><h2>g</h2>" + NumberedLines(60)},
  };
  for (const Page& page : pages) {
    SCOPED_TRACE(page.Name);
    PdfPrinter pdf;
    EditorOnForm f;
    f.Editor->SmartTags.Enabled = false;
    f.Editor->LoadFromString(page.Html, true, false);
    f.Editor->InsertText("typed ", false);
    const std::string typed = f.Editor->SaveToString(true, true);
    f.Editor->SelectAll();
    vcl::Application->ProcessMessages();

    f.Editor->Print({100, 100, 100, 100});

    EXPECT_EQ(f.Editor->SaveToString(true, true), typed);
    const std::string info = testkit::CommandOutput("pdfinfo '" + pdf.File + "'");
    EXPECT_TRUE(std::regex_search(info, std::regex("Pages:\\s+[1-9]"))) << info;
    f.Editor->Undo();
    EXPECT_EQ(f.Editor->SaveToString(true, true).find("typed "), std::string::npos);
    f.Editor->Redo();
    EXPECT_EQ(f.Editor->SaveToString(true, true), typed);
  }
}

// Paper is laid out in a tree of its own, the screen's only read: no
// window of the screen goes, its selection and caret stay where they were
// (typing afterwards goes where it would have gone), and the pages are
// the whole page's.
TEST(EditorPrint, PaperIsLaidOutBesideTheScreenWhichKeepsItsWindowsSelectionAndCaret) {
  struct Case {
    const char* Name;
    int ShiftRights;  // from the caret, selecting
    const char* Selected;
    const char* Typed;  // the paragraph after typing "X"
  };
  const Case cases[] = {
      {"caret alone", 0, "", "<p>abX|cd</p>"},
      {"two letters selected", 2, "cd", "<p>abX|</p>"},
      {"selection across paragraphs", 12, "cdLine 001 ", "<p>ab</p><p>X|alpha beta gamma delta</p>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    PdfPrinter pdf;
    EditorOnForm f;
    f.Editor->SmartTags.Enabled = false;
    f.Editor->CodeGenerator.SaveLastEditingPosition = true;
    f.Editor->CodeGenerator.BeautifyCode = false;
    f.Editor->LoadFromString(WithCaret("<p>ab|cd</p>" + NumberedLines(100)), true, false);
    for (int i = 0; i < c.ShiftRights; ++i) ViewKey(f.Editor, htmlview::psmKeyRight, htmlview::ssShiftBit);
    AnsiString selected;
    f.Editor->GetSelectedText(selected);
    ASSERT_EQ(selected, c.Selected);
    htmlview::TpsWindowManager* screen = f.Editor->WindowManager();
    const uint64_t freed = screen->FreedWindowCount();
    const Integer windows = screen->LiveWindowCount();
    const QImage grabBefore = Grab(f.Editor);

    f.Editor->Print({100, 100, 100, 100});

    EXPECT_EQ(screen->FreedWindowCount(), freed);
    EXPECT_EQ(screen->LiveWindowCount(), windows);
    EXPECT_EQ(Grab(f.Editor), grabBefore);
    AnsiString after;
    f.Editor->GetSelectedText(after);
    EXPECT_EQ(after, c.Selected);
    EXPECT_EQ(f.Editor->HasTextSelection(), c.ShiftRights > 0);
    // The pages hold the whole page: its first paragraph and its last.
    const std::string text = testkit::CommandOutput("pdftotext '" + pdf.File + "' -");
    EXPECT_NE(text.find("abcd"), std::string::npos) << text.substr(0, 200);
    EXPECT_NE(text.find("Line 100 alpha beta gamma delta"), std::string::npos);
    const std::string info = testkit::CommandOutput("pdfinfo '" + pdf.File + "'");
    EXPECT_TRUE(std::regex_search(info, std::regex("Pages:\\s+3\\n"))) << info;

    f.Editor->InsertText("X", false);
    const std::string body = ShowCaret(f.Body());
    EXPECT_NE(body.find(c.Typed), std::string::npos) << body.substr(0, 200);
  }
}

TEST(EditorPrint, WithoutAPrinterPrintRaisesThePrinterErrorAndTheScreenStays) {
  vcl::Printer()->SetNoTarget();
  EditorOnForm f;
  // The smart-tag threads repaint marked lines whenever they finish; the
  // grabs compare the page alone.
  f.Editor->SmartTags.Enabled = false;
  f.Editor->LoadFromString(NumberedLines(30), true, false);
  // The editor's 100 ms tick repaints the lines a load invalidated over
  // their first picture; the grab before is taken once that has run, so the
  // two grabs differ only by what the failed print did.
  for (int i = 0; i < 3; ++i) {
    QTest::qWait(120);
    vcl::Application->ProcessMessages();
  }
  const std::string before = f.Editor->SaveToString(true, true);
  const QImage grabBefore = Grab(f.Editor);
  try {
    f.Editor->Print({100, 100, 100, 100});
    ADD_FAILURE() << "no error";
  } catch (const vcl::EPrinter& e) {
    EXPECT_STREQ(e.what(), "Printer selected is not valid");
  }
  EXPECT_FALSE(f.Editor->Printing());
  EXPECT_EQ(f.Editor->SaveToString(true, true), before);
  EXPECT_EQ(Grab(f.Editor), grabBefore);
  vcl::SetPrinter(nullptr);
}

}  // namespace
