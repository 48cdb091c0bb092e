// Definition lists, an address, a form and a fieldset, written by the user
// into a page of their own: the visual view lays each out where the
// preview's engine puts it (lines of their own, a description indented),
// an address slanted as a browser shows it, and text typed at the end of a
// term, a description or an address stays inside it when the page is saved.
#include <gtest/gtest.h>

#include <QImage>
#include <QRect>
#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "Ink.h"
#include "RealWindowRig.h"
#include "../testkit/CommandOutput.h"
#include "../testkit/EngineBoxes.h"

using namespace idetest;

// A namespace of its own: the suites are compiled together.
namespace customblocks {

const char kPage[] =
    "<html><head><title>Pump</title></head><body>"
    "<p>Pump station</p>"
    "<dl><dt>Flow</dt><dd>Litres a minute</dd><dt>Head</dt>"
    "<dd>Metres of lift<dl><dt>Inner</dt><dd>Deep water</dd></dl></dd></dl>"
    "<address>Pump works, Main street 1</address>"
    "<form action=\"set.cgi\"><p>Speed setting</p>"
    "<fieldset><legend>Valve</legend>Valve open</fieldset><p>Last line</p></form>"
    "<p>After the form</p>"
    "</body></html>";

// A settings page whose blocks carry styles of their own, and text
// straight after a form (a module page's bare status line).
const char kStyledPage[] =
    "<html><head><title>Settings</title></head><body>"
    "<p>Pump settings</p>"
    "<section style=\"margin-left:40px;color:red\">Alarm level high</section>"
    "<address style=\"margin-left:24px;padding-left:16px;margin-top:20px\"><span>Service desk</span></address>"
    "<div><form action=\"set.cgi\"><span>Speed setting</span></form><span>Bare after the form</span></div>"
    "<figure><span>Pump photo</span></figure>"
    "<p>Closing words</p>"
    "</body></html>";

// The pixels of the rectangle drawn in a plain red.
int RedPixels(const QImage& aShot, QRect aWhere) {
  aWhere &= aShot.rect();
  int n = 0;
  for (int y = aWhere.top(); y <= aWhere.bottom(); ++y)
    for (int x = aWhere.left(); x <= aWhere.right(); ++x) {
      const QRgb p = aShot.pixel(x, y);
      n += qRed(p) > 150 && qGreen(p) < 100 && qBlue(p) < 100 ? 1 : 0;
    }
  return n;
}

// The body of a page as a browser reads it (page_text.py).
std::string BodyAsRead(const std::string& aPage) {
  return testkit::CommandOutput("/usr/bin/python3 " TOLVANE_SOURCE_DIR "/tests/realwindow/page_text.py '" + aPage +
                                "' 2>&1");
}

// A text of the page and the engine's box that holds it.
struct TextInBox {
  const char* Text;
  const char* Box;
  // Its top compared as well as its left: its step down from the row
  // before (a line of the view and one of the engine differ by a pixel
  // or so, which a whole page would add up).
  bool Top = true;
};

// Each text stands where the engine lays its box out, measured from the
// page's first paragraph (aOrigin, the engine's BODY/P0): at the same left
// and the same step down from the text before it.
void ExpectTextsWhereTheEngineLaysThemOut(RealWindow& w, const std::map<std::string, testkit::EngineBox>& aEngine,
                                          const char* aOrigin, const std::vector<TextInBox>& aTexts) {
  const QRect origin = w.TextRectInEditor(aOrigin);
  ASSERT_FALSE(origin.isNull());
  ASSERT_TRUE(aEngine.count("BODY/P0")) << "the engine laid nothing out";
  const testkit::EngineBox& first = aEngine.at("BODY/P0");
  QRect previous = origin;
  testkit::EngineBox previousBox = first;
  for (const TextInBox& r : aTexts) {
    SCOPED_TRACE(r.Text);
    const QRect text = w.TextRectInEditor(r.Text);
    ASSERT_FALSE(text.isNull()) << "not on the page";
    ASSERT_TRUE(aEngine.count(r.Box)) << "the engine laid out no " << r.Box;
    const testkit::EngineBox& box = aEngine.at(r.Box);
    EXPECT_NEAR(text.left() - origin.left(), box.Left - first.Left, 3) << "stands at another left than the engine's";
    if (r.Top) {
      EXPECT_NEAR(text.top() - previous.top(), box.Top - previousBox.Top, 3)
          << "stands another step below the row before than the engine's";
    }
    previous = text;
    previousBox = box;
  }
}

}  // namespace customblocks

using namespace customblocks;

// Fault: a definition list, an address and a form were laid out as one run
// of inline text: "FlowLitres a minute Head..." on one line, the
// descriptions not indented, the address upright, the form's first
// paragraph a line lower than the engine shows it, and a nested list's
// terms on its description's line.
TEST(CustomBlocks, EachStandsWhereTheEngineLaysItOut) {
  RealWindow w;
  ASSERT_EQ(w.Problem(), "");
  const std::string page = w.OpenPage("pump.htm", kPage);
  w.Shot("opened");
  const std::map<std::string, testkit::EngineBox> engine = testkit::EngineBoxes(page);
  ExpectTextsWhereTheEngineLaysThemOut(w, engine, "Pump station",
                                       {
                                           {"Flow", "BODY/DL0/DT0"},
                                           {"Litres a minute", "BODY/DL0/DD0"},
                                           {"Head", "BODY/DL0/DT1"},
                                           {"Metres of lift", "BODY/DL0/DD1"},
                                           {"Inner", "BODY/DL0/DD1/DL0/DT0"},
                                           {"Deep water", "BODY/DL0/DD1/DL0/DD0"},
                                           {"Pump works", "BODY/ADDRESS0"},
                                           {"Speed setting", "BODY/FORM0/P0"},
                                           {"Valve", "BODY/FORM0/FIELDSET0/LEGEND0", false},
                                       });
  // The form's last paragraph and the one after it, with the form's edge
  // between them.
  const QRect last = w.TextRectInEditor("Last line"), after = w.TextRectInEditor("After the form");
  ASSERT_TRUE(engine.count("BODY/FORM0/P1") && engine.count("BODY/P1"));
  EXPECT_NEAR(after.top() - last.top(), engine.at("BODY/P1").Top - engine.at("BODY/FORM0/P1").Top, 3)
      << "the form's end stands as a line of its own";
  // The address is set in italics as a browser shows it: its "Pump" is
  // drawn otherwise than the paragraph's, in the same face and size.
  const QImage shot = w.EditorOnScreen();
  w.Shot("looked-at");
  const QImage upright = InkIn(shot, w.TextRectInEditor("Pump", 1));
  const QImage address = InkIn(shot, w.TextRectInEditor("Pump", 2));
  ASSERT_FALSE(upright.isNull() || address.isNull());
  EXPECT_GT(InkDifferences(upright, address), upright.width() * upright.height() / 5)
      << "the address is drawn upright, as the paragraph";
}

// Fault: text typed at the end of an address was saved after it,
// outside the address, though the view showed it on the address's line.
TEST(CustomBlocks, TextTypedAtTheEndOfEachStaysInside) {
  RealWindow w;
  ASSERT_EQ(w.Problem(), "");
  const std::string page = w.OpenPage("pump.htm", kPage);
  struct Row {
    const char* Text;
    const char* Typed;
    const char* Saved;
  } rows[] = {
      {"Pump works, Main street 1", " Zq4", "<address>Pump works, Main street 1 Zq4</address>"},
      {"Flow", " Zq1", "<dt>Flow Zq1</dt>"},
      {"Litres a minute", " Zq2", "<dd>Litres a minute Zq2</dd>"},
      {"Deep water", " Zq3", "<dd>Deep water Zq3</dd>"},
      {"Valve open", " Zq5", "Valve open Zq5</fieldset>"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.Text);
    w.ClickText(r.Text, true);
    w.Input().Type(r.Typed);
    w.Input().Settle();
    w.Shot(std::string("typed") + r.Typed);
  }
  w.Input().Key(Qt::Key_S, Qt::ControlModifier);
  w.Input().Settle();
  w.Shot("saved");
  const std::string body = BodyAsRead(page);
  for (const Row& r : rows) EXPECT_NE(body.find(r.Saved), std::string::npos) << r.Saved << " is not in\n" << body;
  // Each typed word on the line of the text it was typed after.
  for (const Row& r : rows) {
    const QRect text = w.TextRectInEditor(r.Text), typed = w.TextRectInEditor(std::string(r.Typed).substr(1));
    ASSERT_FALSE(text.isNull() || typed.isNull()) << r.Text;
    EXPECT_NEAR(typed.center().y(), text.center().y(), 2) << r.Typed << " is not on the line of " << r.Text;
  }
}

// Fault: a block's own style attribute was not applied (its margin, its
// padding, its colour), only the sheet's rules for its name and class;
// and text straight after a form stood a line's margin higher than the
// engine shows it, the form having no bottom margin; a figure stood
// without its margins.
TEST(CustomBlocks, OwnStylesAndAFormsMarginStandAsTheEngineLaysThemOut) {
  RealWindow w;
  ASSERT_EQ(w.Problem(), "");
  const std::string page = w.OpenPage("settings.htm", kStyledPage);
  w.Shot("opened");
  const std::map<std::string, testkit::EngineBox> engine = testkit::EngineBoxes(page);
  ExpectTextsWhereTheEngineLaysThemOut(w, engine, "Pump settings",
                                       {
                                           {"Alarm level high", "BODY/SECTION0"},
                                           {"Service desk", "BODY/ADDRESS0/SPAN0"},  // the text, inside the padding
                                           {"Speed setting", "BODY/DIV0/FORM0/SPAN0"},
                                           {"Bare after the form", "BODY/DIV0/SPAN0"},
                                           {"Pump photo", "BODY/FIGURE0/SPAN0"},
                                           {"Closing words", "BODY/P1"},
                                       });
  // The section's own colour: its text is red, the paragraph's is not.
  const QImage shot = w.EditorOnScreen();
  w.Shot("looked-at");
  EXPECT_GT(RedPixels(shot, w.TextRectInEditor("Alarm level high")), 20) << "the section's own colour is not drawn";
  EXPECT_EQ(RedPixels(shot, w.TextRectInEditor("Pump settings")), 0);

  // The view only draws: a word typed in the last paragraph is the one
  // change of the saved page, each tag kept as written (the beautifier
  // breaks the paragraphs' lines).
  w.ClickText("Closing words", true);
  w.Input().Type(" Zq7");
  w.Input().Key(Qt::Key_S, Qt::ControlModifier);
  w.Input().Settle();
  w.Shot("saved");
  EXPECT_EQ(FlatBody(Slurp(page)),
            "<p> Pump settings </p><section style=\"margin-left:40px;color:red\">Alarm level high</section>"
            "<address style=\"margin-left:24px;padding-left:16px;margin-top:20px\"><span>Service desk</span></address> <div> "
            "<form action=\"set.cgi\"><span>Speed setting</span></form><span>Bare after the form</span> </div>"
            "<figure><span>Pump photo</span></figure> <p> Closing words Zq7 </p>");
}
