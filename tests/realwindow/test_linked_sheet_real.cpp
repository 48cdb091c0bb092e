// A page that links a sheet of its project, the sheet edited in the
// Stylesheet view while the page is open, then the page edited in its
// BODY view: what the user changed in the sheet stays in the visual view
// and goes into the saved page, and nothing of the linked sheet is doubled.
#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <QRect>
#include <cstdlib>
#include <string>

#include "RealWindowRig.h"
#include "memo/LumMemo.h"
#include "memo/LumMemoSource.h"
#include "rtl/Files.h"
#include "vcl/ComCtrls.h"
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
  w.Folders().Write("site.css", css);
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

// Fault: the view's sheet had no rules for an element's "id": a page's
// "#status { color: ... }", or its linked sheet's, styled the paragraph in
// the preview and in the module's page but not in the visual view. The
// cascade is the browser's: "p#x" over "#x" over a class over the name,
// the element's own "style" over them all.
TEST(LinkedSheet, RulesForAnElementsIdStyleItInTheVisualView) {
  RealWindow w;
  ASSERT_EQ(w.Problem(), "");
  w.Folders().Write("site.css", "#linked { color: #00aa00 }\n");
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
