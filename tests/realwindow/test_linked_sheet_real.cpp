// A page that links a sheet of its project, the sheet edited in the
// Stylesheet view while the page is open, then the page edited in its
// BODY view: what the user changed in the sheet stays in the visual view
// and goes into the saved page, and nothing of the linked sheet is doubled.
// The rules of the page's and the linked sheets colour each element as the
// preview's browser engine does (browser_layout_oracle's computed colours),
// and the saved page's sheets, read back by python3-tinycss2 and
// python3-html5lib, hold every rule and comment the user wrote, in its place.
#include <gtest/gtest.h>

#include <QApplication>
#include <QColor>
#include <QImage>
#include <QPainter>
#include <QRect>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "RealWindowRig.h"
#include "controls/ToolPanels.h"
#include "core/PrjManagerU.h"
#include "ide/MainForm.h"
#include "support/WexCheckTree.h"
#include "SheetReaders.h"
#include "memo/LumMemo.h"
#include "memo/LumMemoSource.h"
#include "htmledit/control/psBlockContext.h"
#include "htmledit/control/psHtmlEdit.h"
#include "rtl/Files.h"
#include "vcl/Caret.h"
#include "vcl/ComCtrls.h"
#include "vcl/ListBox.h"
#include "vcl/StdCtrls.h"
#include "../testkit/EngineBoxes.h"
#include "../testkit/SourceViewShots.h"

using namespace idetest;

namespace {

// A click on the tab of one of the page control's pages.
void ClickViewTab(RealWindow& w, vcl::TTabSheet* sheet) {
  ide::Tfrm_Main* form = w.Form();
  const vcl::TRect tab = form->PageControl->TabRect(sheet->TabIndex());
  w.Input().Click(form->PageControl->Widget(), QPoint((tab.Left + tab.Right) / 2, (tab.Top + tab.Bottom) / 2));
  ASSERT_EQ(form->PageControl->ActivePage(), sheet);
}

// The pixels of the rectangle within a few steps of the colour.
int PixelsNearColour(const QImage& shot, QRect where, QColor colour) {
  int n = 0;
  for (int y = where.top(); y <= where.bottom(); ++y)
    for (int x = where.left(); x <= where.right(); ++x) {
      const QColor p = shot.pixelColor(x, y);
      if (std::abs(p.red() - colour.red()) < 40 && std::abs(p.green() - colour.green()) < 40 &&
          std::abs(p.blue() - colour.blue()) < 40)
        ++n;
    }
  return n;
}

// How often the text stands in the code editor's lines.
int TimesInView(memo::TLumMemo* m, const std::string& text) {
  int n = 0;
  for (int l = 0; l < m->TextStore()->Count(); ++l)
    for (size_t at = m->TextStore()->Line(l).find(text); at != std::string::npos;
         at = m->TextStore()->Line(l).find(text, at + 1))
      ++n;
  return n;
}

// The caret put right after text in the code editor by a click, the line
// scrolled into view first by the keys that reach the sheet's end.
void ClickAfterInView(RealWindow& w, memo::TLumMemo* m, const std::string& text) {
  const testkit::TTextAt at = testkit::FindInView(m, text);
  ASSERT_GE(at.Line, 0) << text << " is not in the view";
  w.Input().Click(m->Widget(), QPoint(m->Width() / 2, m->Height() / 2));
  w.Input().Key(Qt::Key_End, Qt::ControlModifier);
  ASSERT_GE(at.Line, m->TopLine());
  const vcl::TRect cell =
      m->CellRect(at.Column + static_cast<int>(text.size()) - m->LeftCol(), at.Line - m->TopLine());
  w.Input().Click(m->Widget(), QPoint(cell.Left + 1, (cell.Top + cell.Bottom) / 2));
}

// " now" typed after the word clicked, and the page saved by Ctrl+S as a
// user saves a change: the save writes the page's sheets out again.
void TypeBesideAndSave(RealWindow& w, const std::string& word) {
  w.ClickText(word, true);
  w.Input().Type(" now");
  w.Input().Key(Qt::Key_S, Qt::ControlModifier);
  w.Input().Settle();
  w.Shot("saved");
}

std::string HexOf(QColor c) {
  char text[8];
  std::snprintf(text, sizeof text, "#%02x%02x%02x", c.red(), c.green(), c.blue());
  return text;
}

const QColor kRed(0xcc, 0, 0), kBlue(0, 0, 0xcc), kGreen(0, 0xaa, 0), kBlack(0, 0, 0);

// An element's text, where the engine lists the element, and the colour
// the page's rules give it.
struct Colouring {
  const char* text;
  const char* path;
  QColor shown;
  const char* why;
};

// Each text shown in the visual view in the colour the engine computes
// for its element (and that the row names), in none of the others.
void ExpectColoursOfTheEngine(RealWindow& w, const std::string& page, const std::vector<Colouring>& rows) {
  const auto engine = testkit::EngineTextColours(page);
  // The caret, wherever it stands, is no text's colour.
  QImage shot = w.EditorOnScreen();
  {
    const vcl::TRect b = vcl::GetCaretState().Bounds;
    const vcl::TRect& insets = w.Form()->HTMLEdit->NonClientInsets();
    QPainter paint(&shot);
    paint.fillRect(QRect(QPoint(b.Left + insets.Left - 1, b.Top + insets.Top), QPoint(b.Right + insets.Left, b.Bottom + insets.Top)),
                   Qt::white);
  }
  for (const Colouring& row : rows) {
    SCOPED_TRACE(std::string(row.text) + ": " + row.why);
    const auto box = engine.find(row.path);  // the element's colour
    ASSERT_NE(box, engine.end()) << "the engine has no " << row.path;
    EXPECT_EQ(box->second, HexOf(row.shown)) << "the engine's colour";
    const QRect at = w.TextRectInEditor(row.text);
    ASSERT_FALSE(at.isNull()) << row.text;
    EXPECT_GE(PixelsNearColour(shot, at, row.shown), 20) << "the view does not show the engine's " << box->second;
    for (const QColor& other : {kRed, kBlue, kGreen, kBlack})
      if (other != row.shown) {
        EXPECT_EQ(PixelsNearColour(shot, at, other), 0) << "the view shows " << HexOf(other);
      }
  }
}

}  // namespace

// Fault: writing the Stylesheet view back loads the page again, which read
// the linked file again over the sheet just written: the user's change to
// a linked rule was undone (the note stayed red where the user made it
// blue) and each of the file's at-rules was added once more at every
// return from the view (three "@media print" after two edits).
TEST(LinkedSheet, ARuleOfTheLinkedSheetEditedInTheStylesheetViewKeepsTheUsersChange) {
  RealWindow w;
  ASSERT_EQ(w.Problem(), "");
  const std::string css = "/* the site's sheet */\n.note { color: #cc0000; font-weight: bold }\n"
                          "@media print { .note { color: black } }\n";
  w.WriteProjectFile("site.css", css);
  const std::string page =
      w.OpenPage("styled.htm",
                 "<html><head><title>Styled</title><link rel=\"stylesheet\" href=\"site.css\"></head><body>"
                 "<p class=\"note\">Pump stopped</p><p>Plain words</p></body></html>");
  w.Shot("opened");
  ide::Tfrm_Main* form = w.Form();
  memo::TLumMemo* sheet = form->re_stylesheet;
  const QColor red(0xcc, 0, 0), blue(0, 0, 0xcc);
  {
    const QRect note = w.TextRectInEditor("Pump stopped");
    ASSERT_FALSE(note.isNull());
    ASSERT_GE(PixelsNearColour(w.EditorOnScreen(), note, red), 20) << "the linked sheet does not style the page";
  }

  // The rule's colour typed over in the Stylesheet view.
  ClickViewTab(w, form->ts_Stylesheet);
  EXPECT_EQ(TimesInView(sheet, "@media print"), 1);
  ClickAfterInView(w, sheet, "cc0000");
  for (int i = 0; i < 6; ++i) w.Input().Key(Qt::Key_Backspace);
  w.Input().Type("0000cc");
  w.Shot("sheet-typed");
  ASSERT_NE(testkit::FindInView(sheet, "color:#0000cc").Line, -1);

  struct Step {
    const char* name;
    vcl::TTabSheet* through;  // the view visited on the way back
  } steps[] = {{"back from the Stylesheet view", form->ts_Stylesheet}, {"after an edit in the BODY view", form->ts_Body}};
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    if (step.through == form->ts_Body) {
      ClickViewTab(w, form->ts_Body);
      ClickAfterInView(w, form->re_body, "Plain words");
      w.Input().Type(" here");
      w.Shot("body-typed");
    }
    ClickViewTab(w, form->ts_HTMLEdit);
    w.Shot("visual");
    const QRect note = w.TextRectInEditor("Pump stopped");
    ASSERT_FALSE(note.isNull());
    const QImage shot = w.EditorOnScreen();
    EXPECT_GE(PixelsNearColour(shot, note, blue), 20) << "the user's colour is not shown";
    EXPECT_EQ(PixelsNearColour(shot, note, red), 0) << "the linked file's colour came back";
    ClickViewTab(w, form->ts_Stylesheet);
    w.Shot("sheet-again");
    EXPECT_NE(testkit::FindInView(sheet, "color:#0000cc").Line, -1);
    EXPECT_EQ(testkit::FindInView(sheet, "cc0000").Line, -1);
    EXPECT_EQ(TimesInView(sheet, "@media print"), 1) << "the linked sheet's at-rule was added again";
    ClickViewTab(w, form->ts_HTMLEdit);
  }

  // Saved: the page carries the user's change in its own sheet, the linked
  // file's rules stay in the file, which the program leaves as it was.
  w.Input().Key(Qt::Key_S, Qt::ControlModifier);
  w.Input().Settle();
  const std::string saved = Slurp(page);
  EXPECT_NE(saved.find("#0000cc"), std::string::npos) << saved;
  EXPECT_EQ(saved.find("@media"), std::string::npos) << saved;
  EXPECT_NE(saved.find("Plain words here"), std::string::npos) << saved;
  EXPECT_EQ(Slurp(rtl::ExtractFilePath(page) + "site.css"), css);
}

// Fault: the Stylesheet view written back took the linked file's comments
// for the user's: the page was saved with a copy of the file's comments in
// a sheet of its own, beside the link to the file that holds them, and
// with a second copy of each once the page was opened again and the view
// visited. The file's comments stay in the file, the one the user typed
// with a rule goes with the page, once, also after the page is opened
// again and the view written back once more; the file is left as it was.
TEST(LinkedSheet, TheLinkedFilesCommentsStayInTheFileThroughTheStylesheetView) {
  RealWindow w;
  ASSERT_EQ(w.Problem(), "");
  const std::string css = "/* \xC3\x9C" "berschriften \xE2\x80\x93 f\xC3\xBCr alle Seiten */\nh1 { color: #204080 }\n"
                          ".warn { color: #c00000 /* Alarmrot */ }\n";
  const std::string file = w.WriteProjectFile("haus.css", css);
  const std::string page = w.OpenPage(
      "haus.htm",
      "<html><head><title>Haus</title><link rel=\"stylesheet\" href=\"haus.css\"></head><body>"
      "<h1>\xC3\x9C" "bersicht</h1><p class=\"warn\">Kessel l\xC3\xA4" "uft</p><p>Pumpe</p></body></html>");
  ide::Tfrm_Main* form = w.Form();
  memo::TLumMemo* m = form->re_stylesheet;
  const std::vector<std::string> typed = {"/* gr\xC3\xBCn */"};
  for (const bool again : {false, true}) {
    SCOPED_TRACE(again ? "the page opened again, the view written back once more" : "a rule typed in the view");
    ClickViewTab(w, form->ts_Stylesheet);
    w.Input().Click(m->Widget(), QPoint(m->Width() / 2, m->Height() / 2));
    w.Input().Key(Qt::Key_End, Qt::ControlModifier);
    w.Input().Key(Qt::Key_Return);
    if (!again) w.Input().Type(".neu { color: #00a040 } /* gr\xC3\xBCn */");
    w.Shot("sheet-typed");
    ClickViewTab(w, form->ts_HTMLEdit);
    TypeBesideAndSave(w, "Pumpe");
    EXPECT_EQ(SheetRules("--comments", page), typed) << Slurp(page);
    EXPECT_EQ(SheetRules("--page", page), SheetRules("--css", ".neu { color: #00a040 }")) << Slurp(page);
    EXPECT_EQ(Slurp(file), css);
    form->OpenPage(page);
    w.Input().Settle();
  }
  ClickViewTab(w, form->ts_Stylesheet);
  w.Shot("sheet-at-the-end");
  EXPECT_EQ(TimesInView(m, "berschriften"), 1);
  EXPECT_EQ(TimesInView(m, "/* Alarmrot */"), 1);
  EXPECT_EQ(TimesInView(m, "/* gr\xC3\xBCn */"), 1);
}

// Fault: the view's sheet had no rules for an element's "id": a page's
// "#status { color: ... }", or its linked sheet's, styled the paragraph in
// the preview and in the module's page but not in the visual view. The
// cascade is the browser's: "p#x" over "#x" over a class over the name,
// the element's own "style" over them all.
TEST(LinkedSheet, RulesForAnElementsIdStyleItInTheVisualView) {
  RealWindow w;
  ASSERT_EQ(w.Problem(), "");
  w.WriteProjectFile("site.css", "#linked { color: #00aa00 }\n");
  w.OpenPage("ids.htm",
             "<html><head><title>Ids</title><link rel=\"stylesheet\" href=\"site.css\">"
             "<style>#status { color: #cc0000 }\np#alarm { color: #0000cc }\n#alarm { color: #cc0000 }\n"
             ".note { color: #0000cc }\n#n1 { color: #cc0000 }\n#own { color: #0000cc }\n"
             "div#wrong { color: #cc0000 }\n#hot { color: #cc0000 }</style></head><body>"
             "<p id=\"status\">Pump stopped</p><p id=\"alarm\">Valve open</p><p id=\"linked\">Tank full</p>"
             "<p class=\"note\" id=\"n1\">Fan slow</p><p id=\"own\" style=\"color:#00aa00\">Door shut</p>"
             "<p id=\"wrong\">Lamp dark</p><p>Line <span id=\"hot\">Heater on</span> now</p></body></html>");
  w.Shot("opened");
  const QColor red(0xcc, 0, 0), blue(0, 0, 0xcc), green(0, 0xaa, 0), black(0, 0, 0);
  struct Row {
    const char* text;
    QColor shown;
    const char* why;
  } rows[] = {
      {"Pump stopped", red, "#status in the page's sheet"},
      {"Valve open", blue, "p#alarm is stronger than #alarm, written after it"},
      {"Tank full", green, "#linked in the linked sheet"},
      {"Fan slow", red, "#n1 is stronger than the class .note"},
      {"Door shut", green, "the element's own style is stronger than #own"},
      {"Lamp dark", black, "div#wrong names another element"},
      {"Heater on", red, "#hot on an inline span"},
  };
  const QImage shot = w.EditorOnScreen();
  for (const Row& row : rows) {
    SCOPED_TRACE(row.why);
    const QRect at = w.TextRectInEditor(row.text);
    ASSERT_FALSE(at.isNull()) << row.text;
    EXPECT_GE(PixelsNearColour(shot, at, row.shown), 20) << row.text;
    for (const QColor& other : {red, blue, green}) {
      if (other != row.shown) {
        EXPECT_EQ(PixelsNearColour(shot, at, other), 0) << row.text;
      }
    }
  }

  // A word typed into the styled paragraph takes its colour too.
  w.ClickText("Pump stopped", true);
  w.Input().Type(" now");
  w.Shot("typed");
  const QRect typed = w.TextRectInEditor("stopped now");
  ASSERT_FALSE(typed.isNull());
  EXPECT_GE(PixelsNearColour(w.EditorOnScreen(), typed, red), 30);
  EXPECT_EQ(PixelsNearColour(w.EditorOnScreen(), typed, black), 0);
}

// Fault: a rule whose selector joins an element's name and class
// ("p.note", "td.value"), or several classes (".x.y"), styled the element
// in the preview and the module's page but not in the visual view, and an
// element of several classes (class="a b") took neither ".a" nor ".b".
// The view now weighs them as the engine does: "p.note" over ".note"
// whatever their order, the later of two equal rules, ".note#n2" of a
// linked sheet over the page's class rules. The saved page keeps each rule.
TEST(RealSheets, SelectorsOfSeveralPartsAndElementsOfSeveralClassesTakeTheEnginesColours) {
  RealWindow w;
  ASSERT_EQ(w.Problem(), "");
  const std::string linked = ".note#n2 { color: #00aa00 }\nspan.hot { color: #00aa00 }\n";
  w.WriteProjectFile("site.css", linked);
  const std::string own =
      "p.note { color: #cc0000 }\n.note { color: #0000cc }\n.a { color: #0000cc }\n.b { color: #00aa00 }\n"
      ".x.y { color: #cc0000 }\ntd.value { color: #00aa00 }\n.hot { color: #cc0000 }\n";
  const std::string page = w.OpenPage(
      "selectors.htm",
      "<html><head><title>Selectors</title><link rel=\"stylesheet\" href=\"site.css\"><style>\n" + own +
          "</style></head><body><p class=\"note\">Pump stopped</p><div class=\"note\">Valve open</div>"
          "<p class=\"a b\">Fan slow</p><p class=\"y x\">Door shut</p><p class=\"x\">Lamp dark</p>"
          "<table><tr><td class=\"value\">Heater on</td></tr></table>"
          "<p>Line <span class=\"hot\">Fuse blown</span> now</p><p class=\"note\" id=\"n2\">Door open</p>"
          "</body></html>");
  w.Shot("opened");
  const std::vector<Colouring> rows = {
      {"Pump stopped", "BODY/P0", kRed, "p.note outweighs .note, written after it"},
      {"Valve open", "BODY/DIV0", kBlue, "p.note names another element"},
      {"Fan slow", "BODY/P1", kGreen, "each class counts; .b is written after .a"},
      {"Door shut", "BODY/P2", kRed, ".x.y: both classes, in any order"},
      {"Lamp dark", "BODY/P3", kBlack, ".x.y needs both classes"},
      {"Heater on", "BODY/TABLE0/TBODY0/TR0/TD0", kGreen, "td.value on a cell"},
      {"Fuse blown", "BODY/P4/SPAN0", kGreen, "span.hot of the linked sheet outweighs the page's .hot"},
      {"Door open", "BODY/P5", kGreen, ".note#n2 of the linked sheet outweighs p.note"},
  };
  ExpectColoursOfTheEngine(w, page, rows);

  // Typed into, the paragraph keeps its colour; saved, the page's sheet
  // holds every rule as the user wrote it and the linked file is as it was.
  TypeBesideAndSave(w, "Pump stopped");
  const QRect typed = w.TextRectInEditor("stopped now");
  ASSERT_FALSE(typed.isNull());
  EXPECT_GE(PixelsNearColour(w.EditorOnScreen(), typed, kRed), 30);
  const std::vector<std::string> saved = SheetRules("--page", page);
  for (const std::string& rule : SheetRules("--css", own))
    EXPECT_NE(std::find(saved.begin(), saved.end(), rule), saved.end()) << rule << " is not in\n" << Slurp(page);
  EXPECT_EQ(Slurp(rtl::ExtractFilePath(page) + "site.css"), linked);
  ExpectColoursOfTheEngine(w, page, rows);
}

// Fault: the Stylesheet view wrote every comment of the sheet after all
// its rules, away from the rule it was written for, and dropped the
// comments inside a rule ("color: red; /* why */"). Through an edit in the
// view and a save, a comment before a rule stays right before it and one
// inside a rule stays inside it; the rules still colour the page as the
// engine does.
TEST(RealSheets, ACommentStaysBeforeItsRuleAndInsideItThroughTheStylesheetViewAndASave) {
  RealWindow w;
  ASSERT_EQ(w.Problem(), "");
  const std::string page = w.OpenPage(
      "notes.htm",
      "<html><head><title>Pumps</title><style>/* Pump page, checked 12 Dec */\nh1 { color: #0000cc }\n"
      "/* alarms must stand out */\n.alarm { color: #cc0000; /* the module's red */ font-weight: bold }\n"
      "</style></head><body><h1>Pumps</h1><p class=\"alarm\">Pump 2 stopped</p><p>Pump 3 runs</p>"
      "</body></html>");
  ide::Tfrm_Main* form = w.Form();
  ClickViewTab(w, form->ts_Stylesheet);
  w.Shot("sheet");
  memo::TLumMemo* m = form->re_stylesheet;
  for (const char* c : {"/* Pump page, checked 12 Dec */", "/* alarms must stand out */", "/* the module's red */"})
    EXPECT_NE(testkit::FindInView(m, c).Line, -1) << c << " is not in the view";

  // A rule with its own comment typed at the sheet's end.
  w.Input().Click(m->Widget(), QPoint(m->Width() / 2, m->Height() / 2));
  w.Input().Key(Qt::Key_End, Qt::ControlModifier);
  w.Input().Key(Qt::Key_Return);
  w.Input().Type("/* running pumps */ p { color: #00aa00; /* calm */ }");
  w.Shot("typed");
  ClickViewTab(w, form->ts_HTMLEdit);
  ClickViewTab(w, form->ts_Stylesheet);
  w.Shot("sheet-again");
  ClickViewTab(w, form->ts_HTMLEdit);
  w.Input().Key(Qt::Key_S, Qt::ControlModifier);
  w.Input().Settle();
  w.Shot("saved");

  // tinycss2's order of the saved sheet: each comment where it was written.
  const std::vector<std::string> places = SheetRules("--places", page);
  const auto before = [&](const std::string& aComment, const std::string& aRule) {
    const auto at = std::find(places.begin(), places.end(), aComment);
    return at != places.end() && at + 1 != places.end() && *(at + 1) == aRule;
  };
  const auto has = [&](const std::string& aLine) {
    return std::find(places.begin(), places.end(), aLine) != places.end();
  };
  std::string all;
  for (const std::string& line : places) all += line + "\n";
  EXPECT_TRUE(before("/* Pump page, checked 12 Dec */", "RULE h1")) << all;
  EXPECT_TRUE(before("/* alarms must stand out */", "RULE .alarm")) << all;
  EXPECT_TRUE(before("/* running pumps */", "RULE p")) << all;
  EXPECT_TRUE(has("IN .alarm /* the module's red */")) << all;
  EXPECT_TRUE(has("IN p /* calm */")) << all;
  const std::vector<std::string> saved = SheetRules("--page", page);
  for (const std::string& rule :
       SheetRules("--css", "h1 { color: #0000cc } .alarm { color: #cc0000; font-weight: bold } p { color: #00aa00 }"))
    EXPECT_NE(std::find(saved.begin(), saved.end(), rule), saved.end()) << rule << " in\n" << Slurp(page);

  ExpectColoursOfTheEngine(w, page,
                           {{"Pumps", "BODY/H10", kBlue, "h1"},
                            {"Pump 2 stopped", "BODY/P0", kRed, ".alarm outweighs p"},
                            {"Pump 3 runs", "BODY/P1", kGreen, "the rule typed in the Stylesheet view"}});
}

namespace {

// The smallest rectangle around every pixel of exactly that colour; null
// when there is none.
QRect PixelsOfExactly(const QImage& shot, QRgb colour) {
  QRect box;
  for (int y = 0; y < shot.height(); ++y)
    for (int x = 0; x < shot.width(); ++x)
      if (shot.pixel(x, y) == colour) box |= QRect(x, y, 1, 1);
  return box;
}

// The saved page's sheet, as tinycss2 reads it, is the sheet the user
// wrote: the same rules in the same order.
void ExpectSheetAsWritten(const std::string& aPage, const std::string& aCss) {
  EXPECT_EQ(SheetRules("--page", aPage), SheetRules("--css", aCss)) << Slurp(aPage);
}

}  // namespace

// Fault: a picture whose "class" named several classes ("pic right"), or
// whose float came from a rule of several parts ("img.pic.wide"), was not
// floated: the view read the float of a rule named like the whole class
// text, which no sheet has, and the picture stood in the line where the
// engine floats it. The ribbon's font boxes likewise showed nothing for a
// span whose font came from one of its classes.
TEST(RealSheets, ThePicturesFloatAndTheTextsFontComeFromEachOfTheirClasses) {
  RealWindow w;
  ASSERT_EQ(w.Problem(), "");
  QImage pump(96, 57, QImage::Format_RGB32);
  pump.fill(QColor(0xE0, 0, 0));
  ASSERT_TRUE(pump.save(QString::fromStdString(w.Folders().Project() + "pump.png")));
  const std::string css =
      "body { font-family: 'Times New Roman' }\nimg { margin: 0 }\n.pic { color: #cc0000 }\n.lft { float: left }\n"
      ".rgt { float: right }\nimg.pic.wide { float: left }\n.mono { font-family: DejaVu Sans Mono }\n"
      ".big { font-size: 24px }\n";
  struct Row {
    const char* name;
    const char* classes;
    bool left;  // the engine floats it left
  } rows[] = {
      {"one-of-two", "pic lft", true},
      {"each-class", "pic rgt", false},
      {"several-parts", "rgt pic wide", true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const std::string page = w.OpenPage(
        std::string(row.name) + ".htm",
        "<html><head><title>Pumps</title><style>\n" + css +
            "</style></head><body><p>Tank <b>level</b> now <img class=\"" + row.classes +
            "\" src=\"pump.png\" width=\"96\" height=\"57\"></p><p>Line <span class=\"note mono big\">Valve shut</span>"
            " end</p><p>Line <span style=\"font-family: DejaVu Sans Mono; font-size: 24px\">Valve shut</span> end</p>"
            "</body></html>");
    w.Shot(row.name);
    const QImage shot = w.EditorOnScreen();
    const QRect picture = PixelsOfExactly(shot, qRgb(0xE0, 0, 0));
    const QRect level = w.TextRectInEditor("level");
    ASSERT_FALSE(picture.isNull()) << "the picture is not shown";
    ASSERT_FALSE(level.isNull());
    const std::map<std::string, testkit::EngineBox> engine = testkit::EngineBoxes(page, shot.width());
    ASSERT_TRUE(engine.count("BODY/P0/IMG0") && engine.count("BODY/P0/B0")) << "the engine laid nothing out";
    const testkit::EngineBox& img = engine.at("BODY/P0/IMG0");
    const testkit::EngineBox& word = engine.at("BODY/P0/B0");
    // The engine: beside the word's line, on the row's side.
    ASSERT_TRUE(img.Top <= word.Top + 1 && word.Bottom() <= img.Bottom() + 1) << "the engine does not float it";
    ASSERT_EQ(word.Left >= img.Right() - 1, row.left) << "the engine floats it to the other side";
    // The view alike: beside the line, as far from the word as the engine.
    EXPECT_LE(picture.top(), level.top()) << "the picture is not beside its line";
    EXPECT_GE(picture.bottom(), level.bottom()) << "the picture is not beside its line";
    EXPECT_NEAR(picture.left() - level.left(), img.Left - word.Left, 24) << "the picture is not where the engine puts it";

    // The span's font in the ribbon's boxes, from two of its three classes.
    w.ClickText("Valve", true);
    w.Input().Settle();
    w.Shot(std::string(row.name) + "-in-span");
    EXPECT_EQ(w.Form()->Cb_ribbonFontPicker->Text(), "DejaVu Sans Mono");
    EXPECT_EQ(w.Form()->CB_RibbonfontSize->Text(), "24px");
    // The text in the font the engine gives it: as wide as the same text
    // in that font named in its own style, in the view as in the engine.
    ASSERT_TRUE(engine.count("BODY/P1/SPAN0") && engine.count("BODY/P2/SPAN0"));
    ASSERT_NEAR(engine.at("BODY/P1/SPAN0").Width, engine.at("BODY/P2/SPAN0").Width, 0.5);
    const QRect byClass = w.TextRectInEditor("Valve shut"), byStyle = w.TextRectInEditor("Valve shut", 2);
    ASSERT_FALSE(byClass.isNull() || byStyle.isNull());
    EXPECT_EQ(byClass.width(), byStyle.width()) << "the span is not in the engine's font";
    EXPECT_EQ(byClass.height(), byStyle.height()) << "the span is not in the engine's font";

    // Typed into and saved: the sheet as written.
    w.ClickText("Tank", true);
    w.Input().Type("s");
    w.Input().Key(Qt::Key_S, Qt::ControlModifier);
    w.Input().Settle();
    EXPECT_NE(Slurp(page).find("Tanks"), std::string::npos);
    ExpectSheetAsWritten(page, css);
  }
}

// Fault: a rule of a selector the sheet held already (".note" written
// again) was merged into the selector's first rule and weighed there: a
// class rule written between the two won where the engine takes the later
// declaration, and the saved sheet moved the later declarations up into
// the first rule, so that the page changed colour in the browser too. "*"
// alone styled nothing in the view.
TEST(RealSheets, ALaterRuleOfASelectorWinsInItsPlaceAndStarStylesEveryElement) {
  RealWindow w;
  ASSERT_EQ(w.Problem(), "");
  const std::string css =
      "* { color: #00aa00 }\n.plain { color: #0000cc }\n.note { color: #cc0000; font-weight: bold }\n"
      ".alarm { color: #0000cc }\n.note { color: #00aa00 }\np.x { color: #0000cc }\np.y { color: #cc0000 }\n"
      "p.x { color: #00aa00 }\n#n { color: #0000cc }\n.note#n { color: #cc0000 }\n#n { color: #00aa00 }\n";
  const std::string page = w.OpenPage(
      "later.htm", "<html><head><title>Later</title><style>\n" + css +
                       "</style></head><body><p class=\"note alarm\">Pump stopped</p><p class=\"alarm\">Valve open</p>"
                       "<p class=\"y x\">Fan slow</p><p class=\"note\" id=\"n\">Door shut</p>"
                       "<p class=\"plain\">Line <span>Heater on</span> now</p><div>Lamp dark</div></body></html>");
  w.Shot("opened");
  const std::vector<Colouring> rows = {
      {"Pump stopped", "BODY/P0", kGreen, "the later .note is written after .alarm"},
      {"Valve open", "BODY/P1", kBlue, ".alarm alone"},
      {"Fan slow", "BODY/P2", kGreen, "the later p.x is written after p.y"},
      {"Door shut", "BODY/P3", kRed, ".note#n outweighs #n wherever written"},
      {"Line", "BODY/P4", kBlue, ".plain outweighs *"},
      {"Heater on", "BODY/P4/SPAN0", kGreen, "* styles the span itself, over what it takes from its paragraph"},
      {"Lamp dark", "BODY/DIV0", kGreen, "* styles an element no other rule names"},
  };
  ExpectColoursOfTheEngine(w, page, rows);

  // Through the Stylesheet view and a save: the sheet as written, and the
  // page still coloured as the engine colours the saved page.
  ide::Tfrm_Main* form = w.Form();
  ClickViewTab(w, form->ts_Stylesheet);
  w.Shot("sheet");
  EXPECT_EQ(TimesInView(form->re_stylesheet, ".note") - TimesInView(form->re_stylesheet, ".note#"), 2)
      << "the later rule is not in its place";
  ClickViewTab(w, form->ts_HTMLEdit);
  TypeBesideAndSave(w, "Valve open");
  ExpectSheetAsWritten(page, css);
  ExpectColoursOfTheEngine(w, page, rows);
}

// Fault: a comment between two declarations of a rule, or inside a value,
// was written after all the rule's declarations.
TEST(RealSheets, ACommentBetweenDeclarationsStaysBetweenThem) {
  RealWindow w;
  ASSERT_EQ(w.Problem(), "");
  const std::string page = w.OpenPage(
      "between.htm",
      "<html><head><title>Pumps</title><style>\n.alarm { /* loud */ color: #cc0000; /* the module's red */ "
      "font-weight: bold; text-align: /* as the panel */ center }\n</style></head><body>"
      "<p class=\"alarm\">Pump 2 stopped</p></body></html>");
  TypeBesideAndSave(w, "stopped");
  const std::string saved = Slurp(page);
  ASSERT_NE(saved.find("Pump 2 stopped now"), std::string::npos) << saved;
  // Each comment right after the declaration it followed, or stood in:
  // nothing but white space between them.
  const auto follows = [&](const std::string& aBefore, const std::string& aComment) {
    const size_t before = saved.find(aBefore), comment = saved.find(aComment);
    if (before == std::string::npos || comment == std::string::npos || comment < before) return false;
    const size_t end = saved.find(';', before);
    return end != std::string::npos && end < comment &&
           saved.find_first_not_of(" \t\r\n", end + 1) == comment;
  };
  EXPECT_TRUE(follows("color:#cc0000", "/* the module's red */")) << saved;
  EXPECT_TRUE(follows("text-align:center", "/* as the panel */")) << saved;
  // The first before every declaration.
  const size_t loud = saved.find("/* loud */");
  ASSERT_NE(loud, std::string::npos) << saved;
  EXPECT_GT(loud, saved.find(".alarm")) << saved;
  for (const char* declaration : {"color:", "font-weight:", "text-align:"})
    EXPECT_LT(loud, saved.find(declaration)) << declaration << " in\n" << saved;
  // tinycss2 finds them inside the rule, and the rule whole.
  const std::vector<std::string> places = SheetRules("--places", page);
  for (const char* c : {"IN .alarm /* loud */", "IN .alarm /* the module's red */", "IN .alarm /* as the panel */"})
    EXPECT_NE(std::find(places.begin(), places.end(), c), places.end()) << c;
  EXPECT_EQ(SheetRules("--page", page),
            SheetRules("--css", ".alarm { color: #cc0000; font-weight: bold; text-align: center }"));
  ExpectColoursOfTheEngine(w, page, {{"Pump 2 stopped now", "BODY/P0", kRed, ".alarm"}});
}

// Fault: the page's "* { color }" lost to the editor's own rule for a
// link ("a { color: #0000ff }"): a link the engine draws in the page's
// colour was drawn in the editor's blue. Within an element every rule of
// the page outranks the editor's own, as a browser's author rules do its
// defaults; the page's own rule for a name still outranks its "*", and a
// tag's style that reads like one of the editor's rules is still the
// tag's.
TEST(RealSheets, ThePagesStarOutranksTheEditorsOwnRules) {
  RealWindow w;
  ASSERT_EQ(w.Problem(), "");
  const std::string css = "* { color: #cc0000 }\nb { color: #0000cc }\n.go { color: #00aa00 }\n";
  const std::string page = w.OpenPage(
      "star.htm", "<html><head><title>Star</title><style>\n" + css +
                      "</style></head><body><p>Pump <a href=\"pump.htm\">Heater on</a> now</p>"
                      "<p><b>Valve open</b></p><p><a class=\"go\" href=\"fan.htm\">Fan slow</a></p>"
                      "<p><span style=\"text-decoration: underline; color: #0000ff\">Door shut</span></p>"
                      "<p style=\"color: #0000cc\">Hall <a href=\"lamp.htm\">Lamp dark</a></p></body></html>");
  w.Shot("opened");
  const std::vector<Colouring> rows = {
      {"Heater on", "BODY/P0/A0", kRed, "the page's * over the editor's own rule for a link"},
      {"Valve open", "BODY/P1/B0", kBlue, "the page's b over its *"},
      {"Fan slow", "BODY/P2/A0", kGreen, "the page's .go over its *"},
      {"Door shut", "BODY/P3/SPAN0", QColor(0, 0, 0xff), "the span's own style, written as the editor's a"},
      {"Lamp dark", "BODY/P4/A0", kRed, "* styles the link itself, over its paragraph's colour"},
  };
  ExpectColoursOfTheEngine(w, page, rows);

  TypeBesideAndSave(w, "Valve open");
  // Every rule saved (a name's rule the editor also holds is still
  // written at the editor's place, ahead of "*": no rival weighs the
  // same, so the colours stand).
  const std::vector<std::string> saved = SheetRules("--page", page);
  for (const std::string& rule : SheetRules("--css", css))
    EXPECT_NE(std::find(saved.begin(), saved.end(), rule), saved.end()) << rule << " is not in\n" << Slurp(page);
  ExpectColoursOfTheEngine(w, page, rows);
}

// Fault: a selector written both in the sheet the page links to and in
// the page's own style was merged into the linked sheet's rule, at its
// place: the page's ".a" written after its ".b" lost to it ("a b" drawn in
// .b's green where the engine draws .a's red), and the saved page wrote
// the page's ".a" ahead of its ".b". The page's rule is a rule of its own
// at the place the user wrote it.
TEST(RealSheets, ASelectorOfTheLinkedSheetWrittenAgainInThePageWinsAtItsPlace) {
  RealWindow w;
  ASSERT_EQ(w.Problem(), "");
  const std::string linked = ".a { color: #0000cc }\n.c { color: #cc0000 }\n";
  w.WriteProjectFile("site.css", linked);
  const std::string own = ".b { color: #00aa00 }\n.a { color: #cc0000 }\n.c { color: #0000cc }\n";
  const std::string page = w.OpenPage(
      "again.htm", "<html><head><title>Again</title><link rel=\"stylesheet\" href=\"site.css\"><style>\n" + own +
                       "</style></head><body><p class=\"a b\">Pump stopped</p><p class=\"b c\">Valve open</p>"
                       "<p class=\"a\">Fan slow</p><p class=\"b\">Door shut</p></body></html>");
  w.Shot("opened");
  const std::vector<Colouring> rows = {
      {"Pump stopped", "BODY/P0", kRed, "the page's .a is written after its .b"},
      {"Valve open", "BODY/P1", kBlue, "the page's .c is written after its .b"},
      {"Fan slow", "BODY/P2", kRed, "the page's .a after the linked one"},
      {"Door shut", "BODY/P3", kGreen, ".b alone"},
  };
  ExpectColoursOfTheEngine(w, page, rows);

  TypeBesideAndSave(w, "Door shut");
  ExpectSheetAsWritten(page, own);
  EXPECT_EQ(Slurp(rtl::ExtractFilePath(page) + "site.css"), linked);
  ExpectColoursOfTheEngine(w, page, rows);
}

// Fault: the page's style element written before its link to a sheet was
// read after the linked sheet all the same: the page's ".a" won where the
// engine lets the linked ".a", written later, win ("Pump stopped" drawn
// red where the engine draws it blue), and a save moved the link ahead of
// the style element. Both are read, and the head written, in its order.
TEST(RealSheets, AStyleElementBeforeTheLinkIsReadAndSavedBeforeTheLinkedSheet) {
  RealWindow w;
  ASSERT_EQ(w.Problem(), "");
  const std::string linked = ".b { color: #00aa00 }\n.a { color: #0000cc }\n";
  w.WriteProjectFile("site.css", linked);
  const std::string own = ".a { color: #cc0000 }\n.c { color: #cc0000 }\n";
  const std::string page = w.OpenPage(
      "order.htm", "<html><head><title>Order</title><style>\n" + own +
                       "</style><link rel=\"stylesheet\" href=\"site.css\"></head><body><p class=\"a\">Pump stopped</p>"
                       "<p class=\"c b\">Valve open</p><p class=\"c\">Fan slow</p></body></html>");
  w.Shot("opened");
  const std::vector<Colouring> rows = {
      {"Pump stopped", "BODY/P0", kBlue, "the linked .a is written after the page's"},
      {"Valve open", "BODY/P1", kGreen, "the linked .b is written after the page's .c"},
      {"Fan slow", "BODY/P2", kRed, "the page's .c alone"},
  };
  ExpectColoursOfTheEngine(w, page, rows);

  TypeBesideAndSave(w, "Fan slow");
  ExpectSheetAsWritten(page, own);
  EXPECT_EQ(Slurp(rtl::ExtractFilePath(page) + "site.css"), linked);
  // The engine reads the saved page's head in its order too.
  ExpectColoursOfTheEngine(w, page, rows);
}

// Fault: a name's rule ("p { color }") in the page's style element written
// before its link to a sheet that sets the same property kept the page's
// colour in the view, where the engine lets the linked sheet, read later,
// win ("Pump stopped" drawn red where the engine draws it blue). Each
// author's rule of the name now stands where it was read, in the head's
// order; the linked file edited and read again (through the BODY view)
// still wins or loses as the head says, and the saved page keeps the
// page's own rule.
TEST(RealSheets, ANamesRuleOfThePageAndOfTheLinkedSheetTakesTheEnginesColourInTheHeadsOrder) {
  RealWindow w;
  ASSERT_EQ(w.Problem(), "");
  const std::string own = "p { color: #cc0000 }\n.c { color: #00aa00 }\n";
  struct Row {
    const char* name;
    bool styleFirst;
    QColor opened, reread;  // the paragraph's colour, and after the edited file is read again
  } orders[] = {
      {"style-first", true, kBlue, kGreen},
      {"link-first", false, kRed, kRed},
  };
  for (const Row& order : orders) {
    SCOPED_TRACE(order.name);
    const std::string linked = "p { color: #0000cc }\n";
    w.WriteProjectFile("site.css", linked);
    const std::string style = "<style>\n" + own + "</style>", link = "<link rel=\"stylesheet\" href=\"site.css\">";
    const std::string page = w.OpenPage(std::string(order.name) + ".htm",
                                        "<html><head><title>Names</title>" + (order.styleFirst ? style + link : link + style) +
                                            "</head><body><p>Pump stopped</p><p class=\"c\">Valve open</p></body></html>");
    w.Shot(std::string(order.name) + "-opened");
    ExpectColoursOfTheEngine(w, page,
                             {{"Pump stopped", "BODY/P0", order.opened, "the later author's p"},
                              {"Valve open", "BODY/P1", kGreen, ".c outweighs p"}});

    // The linked file edited beside the program, and read again as an
    // edit in the BODY view is written back.
    const std::string edited = "p { color: #00aa00 }\n";
    w.WriteProjectFile("site.css", edited);
    ide::Tfrm_Main* form = w.Form();
    ClickViewTab(w, form->ts_Body);
    ClickAfterInView(w, form->re_body, "Pump stopped");
    w.Input().Type(" here");
    ClickViewTab(w, form->ts_HTMLEdit);
    w.Shot(std::string(order.name) + "-reread");
    ExpectColoursOfTheEngine(w, page, {{"Pump stopped", "BODY/P0", order.reread, "the edited file in the head's order"}});

    TypeBesideAndSave(w, "Valve open");
    ExpectSheetAsWritten(page, own);
    EXPECT_EQ(Slurp(rtl::ExtractFilePath(page) + "site.css"), edited);
    ExpectColoursOfTheEngine(w, page,
                             {{"Pump stopped", "BODY/P0", order.reread, "the saved head in its order"},
                              {"Valve open now", "BODY/P1", kGreen, ".c outweighs p"}});
  }
}

// Fault: a change to a class made outside a sheet's reading (an editor
// command on the rule) went into the selector's first rule, the linked
// sheet's: the page's own later rule of the class still won, so the view
// did not show the change, and the save wrote it ahead of the page's rule,
// so the browser did not either. It goes into the rule that wins, and the
// save writes it with the page's style; the linked file stays as it was.
TEST(RealSheets, AChangeToAClassBothSheetsWroteShowsInTheViewAndTheSavedPage) {
  RealWindow w;
  ASSERT_EQ(w.Problem(), "");
  const std::string linked = ".a { color: #cc0000; font-weight: bold }\n.b { color: #0000cc }\n";
  w.WriteProjectFile("site.css", linked);
  const std::string page = w.OpenPage(
      "change.htm", "<html><head><title>Change</title><link rel=\"stylesheet\" href=\"site.css\"><style>\n"
                    ".a { color: #0000cc }\n</style></head><body><p class=\"a\">Pump stopped</p>"
                    "<p class=\"b\">Valve open</p></body></html>");
  w.Shot("opened");
  ExpectColoursOfTheEngine(w, page, {{"Pump stopped", "BODY/P0", kBlue, "the page's .a after the linked one"}});

  w.Form()->HTMLEdit->SetStyleAttribute(".a", "color", "#00aa00");
  w.Form()->HTMLEdit->RestyleDocument();
  w.Input().Settle();
  w.Shot("changed");
  {
    const QRect at = w.TextRectInEditor("Pump stopped");
    ASSERT_FALSE(at.isNull());
    const QImage shot = w.EditorOnScreen();
    EXPECT_GE(PixelsNearColour(shot, at, kGreen), 20) << "the change is not shown";
    EXPECT_EQ(PixelsNearColour(shot, at, kBlue), 0) << "the page's earlier colour is still shown";
  }

  TypeBesideAndSave(w, "Valve open");
  EXPECT_EQ(Slurp(rtl::ExtractFilePath(page) + "site.css"), linked);
  const std::vector<std::string> saved = SheetRules("--page", page);
  for (const std::string& rule : SheetRules("--css", ".a { color: #00aa00 }"))
    EXPECT_NE(std::find(saved.begin(), saved.end(), rule), saved.end()) << rule << " is not in\n" << Slurp(page);
  ExpectColoursOfTheEngine(w, page,
                           {{"Pump stopped", "BODY/P0", kGreen, "the change, saved with the page's style"},
                            {"Valve open now", "BODY/P1", kBlue, ".b alone"}});
}

// Fault: a rule of the linked sheet whose selector names the elements
// around one ("table.levels td", "#menu a", "div p", "ul > li") coloured
// the element in the preview and the module's page, but never in the
// visual view, which read only selectors of one element. The view now
// matches them against the blocks, cells and lists the element stands in,
// as the engine does, and a cell typed into keeps its colour.
TEST(RealSheets, RulesNamingTheElementsAroundOneColourThemAsTheEngineDoes) {
  RealWindow w;
  ASSERT_EQ(w.Problem(), "");
  w.WriteProjectFile("site.css",
                    "table.levels td { color: #cc0000 }\n#menu a { color: #00aa00 }\ndiv p { color: #0000cc }\n"
                    "ul > li { color: #00aa00 }\n");
  const std::string page = w.OpenPage(
      "around.htm",
      "<html><head><title>Around</title><link rel=\"stylesheet\" href=\"site.css\"></head><body>"
      "<table class=\"levels\"><tr><td>Level high</td></tr></table><table><tr><td>Level low</td></tr></table>"
      "<div id=\"menu\"><p><a href=\"main.htm\">Main page</a></p></div><div><p>Inner words</p></div>"
      "<p>Outer words</p><ul><li>Item one</li></ul><ol><li>Item two</li></ol></body></html>");
  w.Shot("opened");
  const std::vector<Colouring> rows = {
      {"Level high", "BODY/TABLE0/TBODY0/TR0/TD0", kRed, "table.levels td"},
      {"Level low", "BODY/TABLE1/TBODY0/TR0/TD0", kBlack, "a cell of a table of no class"},
      {"Main page", "BODY/DIV0/P0/A0", kGreen, "#menu a, over the paragraph's div p"},
      {"Inner words", "BODY/DIV1/P0", kBlue, "div p"},
      {"Outer words", "BODY/P0", kBlack, "a paragraph in no div"},
      {"Item one", "BODY/UL0/LI0", kGreen, "ul > li"},
      {"Item two", "BODY/OL0/LI0", kBlack, "an item of another list"},
  };
  ExpectColoursOfTheEngine(w, page, rows);

  // Typed into, the cell is laid out again alone and keeps its colour.
  TypeBesideAndSave(w, "Level high");
  const QRect typed = w.TextRectInEditor("high now");
  ASSERT_FALSE(typed.isNull());
  EXPECT_GE(PixelsNearColour(w.EditorOnScreen(), typed, kRed), 30);
  EXPECT_EQ(PixelsNearColour(w.EditorOnScreen(), typed, kBlack), 0);
  ExpectColoursOfTheEngine(w, page, rows);
}

// Fault: a sheet linked by hand in the HTML view that lies in the
// project's folder but is no file of the project styled the visual view,
// while the preview, which holds only the project's active files as the
// module's image does, showed the page without it: the user saw a page
// the module would never serve and was told nothing. Now the visual view
// and the preview show the page as served, the preview's error list names
// the sheet on the link's line, and once the sheet is added to the
// project both show it.
TEST(LinkedSheet, ASheetOutsideTheProjectStylesNeitherViewAndThePreviewSaysSo) {
  RealWindow w;
  ASSERT_EQ(w.Problem(), "");
  ide::Tfrm_Main* form = w.Form();
  const std::string sheet = w.Folders().Write("site.css", "h2 { color: #00aa00 }\n");
  const std::string page = w.OpenPage("levels.htm", "<html><head><title>Levels</title></head><body>"
                                                    "<h2>Tank levels</h2><p>Plain words</p></body></html>");
  // The link typed into the HTML view before the head's end.
  ClickViewTab(w, form->ts_HTML);
  memo::TLumMemo* m = form->re_HTML;
  ClickAfterInView(w, m, "</title>");
  w.Input().Type("<link rel=\"stylesheet\" href=\"site.css\">");
  w.Shot("linked");
  const int linkLine = testkit::FindInView(m, "site.css").Line;
  ASSERT_GE(linkLine, 0);
  ClickViewTab(w, form->ts_HTMLEdit);
  w.Shot("visual");

  const auto expectServed = [&](bool inProject) {
    SCOPED_TRACE(inProject ? "the sheet in the project" : "the sheet beside the project");
    const QRect heading = w.TextRectInEditor("Tank levels");
    ASSERT_FALSE(heading.isNull());
    const int green = PixelsNearColour(EditorWithoutCaret(w), heading, kGreen);
    if (inProject)
      EXPECT_GE(green, 20) << "the visual view does not show the project's sheet";
    else
      EXPECT_EQ(green, 0) << "the visual view shows a sheet the module does not serve";
    ClickViewTab(w, form->ts_InternetExplorer);
    w.Shot(inProject ? "preview-in-project" : "preview-outside");
    // The engine reads the page the preview serves, beside what it copied.
    const auto engine = testkit::EngineTextColours(form->GetPreviewFileName());
    ASSERT_TRUE(engine.count("BODY/H20")) << "the engine has no heading";
    EXPECT_EQ(engine.at("BODY/H20"), inProject ? HexOf(kGreen) : HexOf(kBlack)) << "the served heading's colour";
    const std::string said = "Line " + std::to_string(linkLine + 1) +
                             ": Style sheet not in the project, the module does not serve it: site.css";
    std::vector<std::string> listed;
    for (int i = 0; i < form->SimErrorListBox->Items()->Count(); ++i)
      listed.push_back(form->SimErrorListBox->Items()->Strings(i));
    const bool named = std::find(listed.begin(), listed.end(), said) != listed.end();
    EXPECT_EQ(named, !inProject) << ::testing::PrintToString(listed);
    ClickViewTab(w, form->ts_HTMLEdit);
  };
  expectServed(false);

  // The sheet added to the project and the page saved and opened again.
  w.Input().Key(Qt::Key_S, Qt::ControlModifier);
  w.Input().Settle();
  form->Project()->AddFile(sheet);
  form->OpenPage(page);
  w.Input().Settle();
  w.Shot("reopened");
  expectServed(true);
}

// Fault: a sheet's "a:link" (the Apache manual's links, and most sites')
// matched nothing, and the links kept the editor's own blue where the
// engine draws them in the sheet's colour; "code.module a:link" likewise.
// A page is never visited in the engine the module's page is previewed
// in, so "a:visited" gives way to "a:link" whatever their order.
TEST(RealSheets, LinksTakeTheColourTheSheetGivesLinksAsTheEngineDoes) {
  RealWindow w;
  ASSERT_EQ(w.Problem(), "");
  w.WriteProjectFile("site.css",
                    "a:link { color: #cc0000 }\na:visited { color: #00aa00 }\na:hover { color: #00aa00 }\n"
                    "code.module a:link { color: #0000cc }\n:any-link b { color: #00aa00 }\n");
  const std::string page = w.OpenPage(
      "links.htm",
      "<html><head><title>Links</title><link rel=\"stylesheet\" href=\"site.css\"></head><body>"
      "<p>See <a href=\"main.htm\">Main page</a> first</p>"
      "<p>Read <code class=\"module\"><a href=\"mod.htm\">Module guide</a></code> next</p>"
      "<p>And <a href=\"more.htm\">more <b>Strong text</b></a> last</p></body></html>");
  w.Shot("opened");
  ExpectColoursOfTheEngine(w, page,
                           {
                               {"Main page", "BODY/P0/A0", kRed, "a:link over a:visited and a:hover"},
                               {"Module guide", "BODY/P1/CODE0/A0", kBlue, "code.module a:link"},
                               {"Strong text", "BODY/P2/A0/B0", kGreen, ":any-link b"},
                           });
}

// Fault: an inline element's rules saw only the blocks around it, never
// the inline elements it stands in: "b span" and "b > i" coloured nothing
// in the view where the engine colours the span and the italics, on the
// line the bold run starts on and on the lines it wraps onto.
TEST(RealSheets, InlineElementsSeeTheInlineElementsAroundThemAsTheEngineDoes) {
  RealWindow w;
  ASSERT_EQ(w.Problem(), "");
  w.WriteProjectFile("site.css", "b span { color: #cc0000 }\nb > i { color: #0000cc }\nspan i { color: #00aa00 }\n");
  std::string filler;
  for (int i = 0; i < 40; ++i) filler += "filler words ";
  const std::string page = w.OpenPage(
      "inline.htm",
      "<html><head><title>Inline</title><link rel=\"stylesheet\" href=\"site.css\"></head><body>"
      "<p><b>Bold <span>Inner words</span></b> and <span>Outer words</span></p>"
      "<p><b><i>Child slant</i> <span><i>Deep slant</i></span></b> <i>Free slant</i></p>"
      "<p><b>" + filler + "<span>Wrapped words</span></b> end</p></body></html>");
  w.Shot("opened");
  ExpectColoursOfTheEngine(w, page,
                           {
                               {"Inner words", "BODY/P0/B0/SPAN0", kRed, "b span"},
                               {"Outer words", "BODY/P0/SPAN0", kBlack, "a span in no b"},
                               {"Child slant", "BODY/P1/B0/I0", kBlue, "b > i"},
                               {"Deep slant", "BODY/P1/B0/SPAN0/I0", kGreen, "span i, and b > i does not reach"},
                               {"Free slant", "BODY/P1/I0", kBlack, "italics in no b"},
                               {"Wrapped words", "BODY/P2/B0/SPAN0", kRed, "b span, the b begun lines before"},
                           });
}

// Fault: the engine puts the rows a page writes straight in a table into
// a row group of their own; the view matched "table > tr" to them, which
// the engine never does, and not "tbody > tr", which it does.
TEST(RealSheets, RowsWrittenStraightInATableStandInTheEnginesRowGroup) {
  RealWindow w;
  ASSERT_EQ(w.Problem(), "");
  w.WriteProjectFile("site.css",
                    "table > tr { color: #cc0000 }\ntbody > tr { color: #0000cc }\n"
                    "table > tbody > tr > td.x { color: #00aa00 }\n");
  const std::string page = w.OpenPage(
      "rows.htm",
      "<html><head><title>Rows</title><link rel=\"stylesheet\" href=\"site.css\"></head><body>"
      "<table><tr><td>Bare row</td><td class=\"x\">Bare cell</td></tr></table>"
      "<table><thead><tr><td>Head row</td></tr></thead><tbody><tr><td>Body row</td></tr></tbody></table>"
      "</body></html>");
  w.Shot("opened");
  ExpectColoursOfTheEngine(w, page,
                           {
                               {"Bare row", "BODY/TABLE0/TBODY0/TR0/TD0", kBlue, "tbody > tr, not table > tr"},
                               {"Bare cell", "BODY/TABLE0/TBODY0/TR0/TD1", kGreen, "table > tbody > tr > td.x"},
                               {"Head row", "BODY/TABLE1/THEAD0/TR0/TD0", kBlack, "a head's row"},
                               {"Body row", "BODY/TABLE1/TBODY0/TR0/TD0", kBlue, "tbody > tr"},
                           });
}

// Fault: a picture's float and a rule line's margins were read from the
// rules of their name and classes only: "div.side img { float: right }"
// left the picture in its line and "div.box hr" did not move the line,
// where the engine floats the one and places the other by those rules.
TEST(RealSheets, APicturesFloatAndARulesMarginsComeFromRulesNamingTheBlocksAround) {
  RealWindow w;
  ASSERT_EQ(w.Problem(), "");
  QImage pump(96, 57, QImage::Format_RGB32);
  pump.fill(QColor(0xE0, 0, 0));
  ASSERT_TRUE(pump.save(QString::fromStdString(w.Folders().Project() + "pump.png")));
  w.WriteProjectFile("site.css",
                    "body { font-family: 'Times New Roman' }\nimg { margin: 0 }\ndiv.side img { float: right }\n"
                    "div.box hr { margin-top: 40px; margin-bottom: 40px }\n");
  const std::string page = w.OpenPage(
      "around.htm",
      "<html><head><title>Around</title><link rel=\"stylesheet\" href=\"site.css\"></head><body>"
      "<div class=\"side\"><p>Tank <b>level</b> now <img src=\"pump.png\" width=\"96\" height=\"57\"></p></div>"
      "<div class=\"box\"><p>Above rule</p><hr><p>Below rule</p></div></body></html>");
  w.Shot("opened");
  const QImage shot = w.EditorOnScreen();
  const QRect picture = PixelsOfExactly(shot, qRgb(0xE0, 0, 0));
  const QRect level = w.TextRectInEditor("level");
  const QRect above = w.TextRectInEditor("Above rule"), below = w.TextRectInEditor("Below rule");
  ASSERT_FALSE(picture.isNull()) << "the picture is not shown";
  ASSERT_FALSE(level.isNull() || above.isNull() || below.isNull());
  const std::map<std::string, testkit::EngineBox> engine = testkit::EngineBoxes(page, shot.width());
  for (const char* path : {"BODY/DIV0/P0/IMG0", "BODY/DIV0/P0/B0", "BODY/DIV1/P0", "BODY/DIV1/P1"})
    ASSERT_TRUE(engine.count(path)) << "the engine has no " << path;
  const testkit::EngineBox& img = engine.at("BODY/DIV0/P0/IMG0");
  const testkit::EngineBox& word = engine.at("BODY/DIV0/P0/B0");
  ASSERT_GT(img.Left, word.Right() + 100) << "the engine does not float the picture right";
  EXPECT_LE(picture.top(), level.top()) << "the picture is not beside its line";
  EXPECT_NEAR(picture.left() - level.left(), img.Left - word.Left, 24) << "the picture is not where the engine puts it";
  // The paragraphs around the rule as far apart as the engine has them.
  const double apart = engine.at("BODY/DIV1/P1").Top - engine.at("BODY/DIV1/P0").Top;
  ASSERT_GT(apart, 80) << "the engine does not take the rule's margins";
  EXPECT_NEAR(below.top() - above.top(), apart, 6) << "the rule's margins are not the engine's";
}

// Fault: an anchor, an "a" with a name or an id and no "href", was drawn
// in the editor's link blue and underlined: the engine draws a link so
// (the page's "a:link" here) and an anchor as the text around it.
TEST(RealSheets, AnAnchorWithoutAnHrefIsDrawnAsPlainTextAsTheEngineDoes) {
  RealWindow w;
  ASSERT_EQ(w.Problem(), "");
  w.WriteProjectFile("site.css", "a:link { color: #cc0000 }\n");
  const std::string page = w.OpenPage(
      "anchors.htm",
      "<html><head><title>Anchors</title><link rel=\"stylesheet\" href=\"site.css\"></head><body>"
      "<p>See <a name=\"top\">Named anchor</a> then <a href=\"main.htm\">Linked words</a> here</p>"
      "<p><a id=\"pump\">Marked anchor</a> and <a name=\"deep\"><b>Bold anchor</b></a> end</p></body></html>");
  w.Shot("opened");
  ExpectColoursOfTheEngine(w, page,
                           {
                               {"Named anchor", "BODY/P0/A0", kBlack, "an a with a name is no link"},
                               {"Linked words", "BODY/P0/A1", kRed, "a:link"},
                               {"Marked anchor", "BODY/P1/A0", kBlack, "an a with an id is no link"},
                               {"Bold anchor", "BODY/P1/A1/B0", kBlack, "inside an anchor"},
                           });
}

// Fault: only the first sheet a page linked styled the visual view; the
// engine reads every one in the head's order, then the page's style
// element, a later rule winning over an earlier one of the same weight.
TEST(RealSheets, EverySheetThePageLinksStylesItInTheHeadsOrderAsTheEngineDoes) {
  RealWindow w;
  ASSERT_EQ(w.Problem(), "");
  w.WriteProjectFile("base.css", ".note { color: #cc0000 }\np.keep { color: #0000cc }\n.mid { color: #00aa00 }\n");
  w.WriteProjectFile("site.css", ".note { color: #00aa00 }\nem { color: #cc0000 }\n.mid { color: #cc0000 }\n");
  const std::string page = w.OpenPage(
      "two.htm",
      "<html><head><title>Two sheets</title><link rel=\"stylesheet\" href=\"base.css\">"
      "<link rel=\"stylesheet\" href=\"site.css\">"
      "<style>.mid { color: #0000cc } .late { color: #0000cc }</style></head><body>"
      "<p class=\"note\">Note words</p><p class=\"keep\">Kept words</p><p><em>Slanted words</em></p>"
      "<p class=\"mid\">Middle words</p><p class=\"late\">Late words</p></body></html>");
  w.Shot("opened");
  ExpectColoursOfTheEngine(w, page,
                           {
                               {"Note words", "BODY/P0", kGreen, "the later sheet's .note over the first's"},
                               {"Kept words", "BODY/P1", kBlue, "the first sheet alone names p.keep"},
                               {"Slanted words", "BODY/P2/EM0", kRed, "the second sheet alone names em"},
                               {"Middle words", "BODY/P3", kBlue, "the style element's .mid over both sheets'"},
                               {"Late words", "BODY/P4", kBlue, "the style element alone names .late"},
                           });
}

// Fault: a page whose style element stood before a link to a sheet kept
// its own value where the later sheet named the same thing as heavily:
// the engine reads the head in its order, the later rule winning, be it
// the page's or the sheet's. Each order of the style element among two
// linked sheets, the view's colours against the engine's.
TEST(RealSheets, AStyleElementBeforeOrBetweenLinkedSheetsGivesWayToTheLaterAsTheEngineDoes) {
  const std::string base = "<link rel=\"stylesheet\" href=\"base.css\">";
  const std::string site = "<link rel=\"stylesheet\" href=\"site.css\">";
  const std::string style =
      "<style>p { color: #0000cc } .note { color: #0000cc } .mid { color: #0000cc } .own { color: #00aa00 }</style>";
  const struct {
    const char* Name;
    std::string Head;
    QColor Plain, Note, Mid;  // p and .mid (base.css and the page), .note (all three)
  } orders[] = {
      {"style first", style + base + site, kRed, kGreen, kRed},
      {"style between", base + style + site, kBlue, kGreen, kBlue},
      {"style last", base + site + style, kBlue, kBlue, kBlue},
  };
  for (const auto& order : orders) {
    SCOPED_TRACE(order.Name);
    RealWindow w;
    ASSERT_EQ(w.Problem(), "");
    w.WriteProjectFile("base.css", ".note { color: #cc0000 }\n.mid { color: #cc0000 }\np { color: #cc0000 }\n");
    w.WriteProjectFile("site.css", ".note { color: #00aa00 }\n");
    const std::string page = w.OpenPage(
        "order.htm", "<html><head><title>Order</title>" + order.Head +
                         "</head><body><p>Plain words</p><p class=\"note\">Note words</p>"
                         "<p class=\"mid\">Middle words</p><p class=\"own\">Own words</p></body></html>");
    w.Shot("opened");
    ExpectColoursOfTheEngine(w, page,
                             {
                                 {"Plain words", "BODY/P0", order.Plain, "p of the one read last"},
                                 {"Note words", "BODY/P1", order.Note, ".note of the one read last"},
                                 {"Middle words", "BODY/P2", order.Mid, ".mid of the one read last"},
                                 {"Own words", "BODY/P3", kGreen, "the style element alone names .own"},
                             });
  }
}

// Fault: the rules naming the elements around one looked back only over
// the lines of the element's own block: a span after a table in a form
// (the form kept as written, its level carried past the table) missed
// "form.order span", which the engine applies.
TEST(RealSheets, AnInlineElementAfterANestedBlockStillStandsInTheKeptBlockAround) {
  RealWindow w;
  ASSERT_EQ(w.Problem(), "");
  w.WriteProjectFile("site.css", "form.order span { color: #cc0000 }\nform.order b span { color: #0000cc }\n");
  const std::string page = w.OpenPage(
      "order.htm",
      "<html><head><title>Order</title><link rel=\"stylesheet\" href=\"site.css\"></head><body>"
      "<form class=\"order\"><span>Before table</span><table border=\"1\"><tr><td>Cell words</td></tr></table>"
      "<span>After table</span> and <b>bold <span>Inner span</span></b></form>"
      "<p><span>Outside form</span></p></body></html>");
  w.Shot("opened");
  ExpectColoursOfTheEngine(w, page,
                           {
                               {"Before table", "BODY/FORM0/SPAN0", kRed, "form.order span"},
                               {"After table", "BODY/FORM0/SPAN1", kRed, "form.order span, past the table"},
                               {"Inner span", "BODY/FORM0/B0/SPAN0", kBlue, "form.order b span"},
                               {"Outside form", "BODY/P0/SPAN0", kBlack, "no form around"},
                           });
}

namespace {

std::string FamilyWithoutQuotes(std::string aFamily) {
  std::erase(aFamily, '"');
  std::erase(aFamily, '\'');
  return aFamily;
}

}  // namespace

// Fault: the ribbon's font boxes at the caret and the class the table
// around the caret reports read the sheet by the tag's name and classes
// only: "div.panel span" and "div.panel p" gave the caret's text no font
// there, though the view and the engine draw it in theirs, and the
// table's class rule "div.panel table.grid" was none.
TEST(RealSheets, TheCaretsFontAndTheTablesClassComeFromRulesNamingTheElementsAround) {
  RealWindow w;
  ASSERT_EQ(w.Problem(), "");
  w.WriteProjectFile("site.css",
                     "div.panel span { font-family: DejaVu Sans Mono; font-size: 24px }\n"
                     "div.panel p { font-family: DejaVu Serif; font-size: 18pt }\n"
                     "div.panel table.grid { color: #0000cc }\n");
  const std::string page = w.OpenPage(
      "panel.htm",
      "<html><head><title>Panel</title><link rel=\"stylesheet\" href=\"site.css\"></head><body>"
      "<div class=\"panel\"><p>Plain words <span>Valve shut</span> end</p>"
      "<table class=\"grid\" border=\"1\"><tr><td>Cell words</td></tr></table></div></body></html>");
  w.Shot("opened");
  const std::map<std::string, testkit::EngineFont> engine = testkit::EngineFonts(page);
  const struct {
    const char* click;
    const char* path;
    const char* family;  // the ribbon's font box
    const char* size;    // and its size box
    double pixels;       // the engine's size
  } rows[] = {
      {"Valve", "BODY/DIV0/P0/SPAN0", "DejaVu Sans Mono", "24px", 24},
      {"Plain", "BODY/DIV0/P0", "DejaVu Serif", "18pt", 24},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.click);
    const auto found = engine.find(row.path);
    ASSERT_NE(found, engine.end()) << "the engine has no " << row.path;
    EXPECT_EQ(FamilyWithoutQuotes(found->second.Family), row.family) << "the engine's family";
    EXPECT_NEAR(found->second.Pixels, row.pixels, 0.01) << "the engine's size";
    w.ClickText(row.click, true);
    w.Input().Settle();
    w.Shot(std::string("in-") + row.click);
    EXPECT_EQ(w.Form()->Cb_ribbonFontPicker->Text(), row.family);
    EXPECT_EQ(w.Form()->CB_RibbonfontSize->Text(), row.size);
  }
  // The table's rule colours its cell in the view as in the engine, and
  // the caret's table reports it as its class rule.
  ExpectColoursOfTheEngine(w, page, {{"Cell words", "BODY/DIV0/TABLE0/TBODY0/TR0/TD0", kBlue, "div.panel table.grid"}});
  w.ClickText("Cell", true);
  w.Input().Settle();
  w.Shot("in-cell");
  htmledit::TpsTable* table = w.Form()->HTMLEdit->GetCurrentTable();
  ASSERT_NE(table, nullptr) << "the caret is in no table";
  EXPECT_EQ(table->GetClassName(), "div.panel table.grid");
}

namespace {

// The project tree's node of the file of that name, its label clicked so
// that the tree takes the keys.
vcl::TTreeNode* ChooseTreeFile(RealWindow& w, const std::string& name) {
  vcl::TTreeNodes* nodes = w.Form()->ProjectDisplay->Items();
  for (rtl::Integer i = 0; i < nodes->Count(); ++i) {
    vcl::TTreeNode* node = nodes->Item(i);
    if (node->Text() != name) continue;
    const vcl::TRect label = node->DisplayRect(true);
    w.Input().Click(w.Form()->ProjectDisplay->Widget(),
                    QPoint((label.Left + label.Right) / 2, (label.Top + label.Bottom) / 2));
    return node;
  }
  return nullptr;
}

// Whether the text shows in the colour (at least 20 of its pixels near it).
bool ShownIn(RealWindow& w, const std::string& text, QColor colour) {
  const QRect at = w.TextRectInEditor(text);
  return !at.isNull() && PixelsNearColour(w.EditorOnScreen(), at, colour) >= 20;
}

}  // namespace

// Fault: the page kept the look of the sheet it was opened with: the
// sheet written anew on disk, switched out of the project's image and in
// again in the project tree, or taken out of the project, left the view
// as it was, where the served page (and the preview) changes with it.
// Each change restyles the page at once.
TEST(RealSheets, ASheetChangedOnDiskOrInTheProjectRestylesThePageAtOnce) {
  RealWindow w;
  ASSERT_EQ(w.Problem(), "");
  const std::string css = w.WriteProjectFile("site.css", ".note { color: #cc0000 }\n");
  const std::string page = w.OpenPage(
      "restyled.htm",
      "<html><head><title>Restyled</title><link rel=\"stylesheet\" href=\"site.css\"></head><body>"
      "<p class=\"note\">Pump stopped</p><p>Plain words</p></body></html>");
  ide::Tfrm_Main* form = w.Form();
  form->RefreshProjectTree();
  w.Shot("opened");
  ExpectColoursOfTheEngine(w, page, {{"Pump stopped", "BODY/P0", kRed, "the sheet as opened"}});

  // Written on disk by another program: a new file in the old one's place.
  {
    const std::string fresh = css + ".new";
    std::FILE* f = std::fopen(fresh.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    const std::string text = ".note { color: #0000cc }\n";
    std::fwrite(text.data(), 1, text.size(), f);
    std::fclose(f);
    ASSERT_EQ(std::rename(fresh.c_str(), css.c_str()), 0);
  }
  EXPECT_TRUE(w.Input().WaitFor([&] { return ShownIn(w, "Pump stopped", kBlue); }, 5000))
      << "the sheet written on disk did not restyle the page";
  w.Shot("written-on-disk");
  ExpectColoursOfTheEngine(w, page, {{"Pump stopped", "BODY/P0", kBlue, "the sheet as written on disk"}});

  // Out of the image by the space bar in the project tree: the page is
  // served without it; back in, with it.
  w.PinToolPanel(form->ProjectManagerTab);
  ASSERT_NE(ChooseTreeFile(w, "site.css"), nullptr) << "site.css is not in the tree";
  w.Input().Key(Qt::Key_Space);
  w.Shot("switched-off");
  ASSERT_FALSE(form->Project()->ServedFile("site.css")) << "the space bar left the sheet in the image";
  EXPECT_TRUE(w.Input().WaitFor([&] { return ShownIn(w, "Pump stopped", kBlack); }, 5000))
      << "a sheet out of the image still styles the page";
  EXPECT_FALSE(ShownIn(w, "Pump stopped", kBlue));
  w.Input().Key(Qt::Key_Space);
  w.Shot("switched-on");
  EXPECT_TRUE(w.Input().WaitFor([&] { return ShownIn(w, "Pump stopped", kBlue); }, 5000))
      << "the sheet back in the image does not style the page";

  // Taken out of the project by the tree's menu (Shift+F10, its last
  // item, Remove).
  ASSERT_NE(ChooseTreeFile(w, "site.css"), nullptr);
  bool chosen = false;
  QTimer poll;
  poll.setInterval(20);
  QObject::connect(&poll, &QTimer::timeout, [&] {
    QWidget* up = QApplication::activePopupWidget();
    if (!up || chosen) return;
    chosen = true;
    w.Input().WaitShown(up);
    w.Shot("menu");
    w.Input().Key(Qt::Key_Up);
    w.Input().Key(Qt::Key_Return);
  });
  poll.start();
  w.Input().Key(Qt::Key_F10, Qt::ShiftModifier);
  w.Input().WaitFor([&] { return chosen && !QApplication::activePopupWidget(); }, 5000);
  poll.stop();
  w.Shot("removed");
  ASSERT_EQ(form->Project()->FindFile(css), nullptr) << "the menu did not take the sheet out of the project";
  EXPECT_TRUE(w.Input().WaitFor([&] { return ShownIn(w, "Pump stopped", kBlack); }, 5000))
      << "a sheet out of the project still styles the page";
}
