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
            "<p> Pump settings </p> <section style=\"margin-left:40px;color:red\">Alarm level high</section>"
            "<address style=\"margin-left:24px;padding-left:16px;margin-top:20px\"><span>Service desk</span></address> <div> "
            "<form action=\"set.cgi\"><span>Speed setting</span></form><span>Bare after the form</span> </div> "
            "<figure><span>Pump photo</span></figure> <p> Closing words Zq7 </p>");
}

namespace customblocks {

// A module's settings page: a form whose settings stand in fieldsets with
// legends, two in a table's cells, one nested in another and one without a
// legend; a menu of commands; a sentence naming what to type and run.
const char kSettingsPage[] =
    "<html><head><title>Settings</title></head><body>"
    "<p>Module settings</p>"
    "<form action=\"set.cgi\"><table width=\"100%\"><tr>"
    "<td width=\"50%\"><fieldset><legend>Network</legend><span>Address 192.168.1.20</span><br>"
    "<span>Gateway 192.168.1.1</span></fieldset></td>"
    "<td><fieldset><legend>Mail</legend><span>Server mail.example</span></fieldset></td>"
    "</tr></table></form>"
    "<p>Pump settings</p>"
    "<fieldset><legend>Pumps</legend><span>Pump count 2</span>"
    "<fieldset><legend>Pump one</legend><span>Speed 1200</span></fieldset>"
    "<span>Both pumps stop at night</span></fieldset>"
    "<fieldset><span>Readings every minute</span></fieldset>"
    "<menu><li>Restart module</li><li>Reload page</li></menu>"
    "<p>Type <kbd>reset</kbd> then run <code>setup.cgi</code> now</p>"
    "<p>Closing words</p>"
    "</body></html>";

// The two halves of a fieldset's groove as the engine draws them: the
// shadowed one and the light grey one.
bool GrooveShadow(QRgb p) {
  return std::abs(qRed(p) - 108) <= 24 && std::abs(qGreen(p) - 108) <= 24 && std::abs(qBlue(p) - 108) <= 24;
}
bool GrooveLight(QRgb p) {
  return std::abs(qRed(p) - 192) <= 16 && std::abs(qGreen(p) - 192) <= 16 && std::abs(qBlue(p) - 192) <= 16;
}
bool Groove(QRgb p) { return GrooveShadow(p) || GrooveLight(p); }

// The first column left of aFrom on row aY (or row below aFrom on column
// aX) drawn in the groove's shadow; -1 when none within aReach.
int ShadowLeftOf(const QImage& aShot, QPoint aFrom, int aReach) {
  for (int x = aFrom.x(); x >= std::max(0, aFrom.x() - aReach); --x)
    if (GrooveShadow(aShot.pixel(x, aFrom.y()))) return x;
  return -1;
}
int ShadowBelow(const QImage& aShot, QPoint aFrom, int aReach) {
  for (int y = aFrom.y(); y <= std::min(aShot.height() - 1, aFrom.y() + aReach); ++y)
    if (GrooveShadow(aShot.pixel(aFrom.x(), y))) return y;
  return -1;
}

}  // namespace customblocks

// Fault: a fieldset had no frame and its legend stood on a line of its
// own inside it, where the engine draws a groove round the fieldset with
// the legend set into its top edge; a menu's items stood at the page's
// left edge, without a list's margins; a kbd and a code were drawn in the
// body's face where the engine uses a fixed pitch.
TEST(CustomBlocks, AFieldsetsFrameAMenuAndFixedPitchTextStandAsTheEngineDrawsThem) {
  RealWindow w;
  ASSERT_EQ(w.Problem(), "");
  const std::string page = w.OpenPage("settings.htm", kSettingsPage);
  w.Shot("opened");
  const std::map<std::string, testkit::EngineBox> engine = testkit::EngineBoxes(page);
  // (A table's cells stand a pixel or two apart from the engine's: the
  // texts in the cell are measured from the cell's legend.)
  const std::string cell = "BODY/FORM0/TABLE0/TBODY0/TR0/TD0/FIELDSET0/";
  {
    const QRect network = w.TextRectInEditor("Network"), address = w.TextRectInEditor("Address"),
                gateway = w.TextRectInEditor("Gateway");
    ASSERT_FALSE(network.isNull() || address.isNull() || gateway.isNull());
    ASSERT_TRUE(engine.count(cell + "LEGEND0") && engine.count(cell + "SPAN0") && engine.count(cell + "SPAN1"));
    const testkit::EngineBox &legendBox = engine.at(cell + "LEGEND0"), &addressBox = engine.at(cell + "SPAN0"),
                             &gatewayBox = engine.at(cell + "SPAN1");
    EXPECT_NEAR(address.top() - network.top(), addressBox.Top - legendBox.Top, 3) << "the legend's line in the cell";
    EXPECT_NEAR(gateway.top() - address.top(), gatewayBox.Top - addressBox.Top, 3);
    // The legend's text stands inside its padding, the settings at the
    // fieldset's content edge.
    EXPECT_NEAR(address.left() - network.left(), addressBox.Left - (legendBox.Left + 2), 2);
  }
  ExpectTextsWhereTheEngineLaysThemOut(w, engine, "Module settings",
                                       {
                                           // Below the table its height is not compared: its
                                           // lines (each a pixel or two taller than the
                                           // engine's) add up; the cell's steps are above.
                                           {"Pump settings", "BODY/P1", false},
                                           {"Pumps", "BODY/FIELDSET0/LEGEND0"},
                                           {"Pump count 2", "BODY/FIELDSET0/SPAN0"},
                                           {"Pump one", "BODY/FIELDSET0/FIELDSET0/LEGEND0"},
                                           {"Speed 1200", "BODY/FIELDSET0/FIELDSET0/SPAN0"},
                                           {"Both pumps", "BODY/FIELDSET0/SPAN1"},
                                           {"Readings every minute", "BODY/FIELDSET1/SPAN0"},
                                           {"Restart module", "BODY/MENU0/LI0"},
                                           {"Reload page", "BODY/MENU0/LI1"},
                                           {"Type", "BODY/P2"},
                                           {"Closing words", "BODY/P3"},
                                       });
  const QImage shot = w.EditorOnScreen();
  w.Shot("looked-at");

  // Each fieldset's frame: its left side as far left of its text as the
  // engine's box, its top edge through its legend's middle (or above its
  // text), its bottom edge as far below its last text; and no groove
  // where the legend stands.
  struct Frame {
    const char* Name;
    const char* Box;       // the fieldset's box
    const char* First;     // its first text, and that text's box
    const char* FirstBox;
    const char* Last;      // its last text, and that text's box
    const char* LastBox;
    const char* Legend;    // its legend, or none
  } frames[] = {
      {"in a cell", "BODY/FORM0/TABLE0/TBODY0/TR0/TD0/FIELDSET0", "Address",
       "BODY/FORM0/TABLE0/TBODY0/TR0/TD0/FIELDSET0/SPAN0", "Gateway", "BODY/FORM0/TABLE0/TBODY0/TR0/TD0/FIELDSET0/SPAN1",
       "Network"},
      {"outer", "BODY/FIELDSET0", "Pump count 2", "BODY/FIELDSET0/SPAN0", "Both pumps", "BODY/FIELDSET0/SPAN1", "Pumps"},
      {"nested", "BODY/FIELDSET0/FIELDSET0", "Speed 1200", "BODY/FIELDSET0/FIELDSET0/SPAN0", "Speed 1200",
       "BODY/FIELDSET0/FIELDSET0/SPAN0", "Pump one"},
      {"without a legend", "BODY/FIELDSET1", "Readings every minute", "BODY/FIELDSET1/SPAN0", "Readings every minute",
       "BODY/FIELDSET1/SPAN0", nullptr},
  };
  // Each frame in a step of its own: a frame missing stops only its checks.
  for (const Frame& f : frames) [&] {
    SCOPED_TRACE(f.Name);
    ASSERT_TRUE(engine.count(f.Box) && engine.count(f.FirstBox) && engine.count(f.LastBox));
    const testkit::EngineBox& box = engine.at(f.Box);
    const testkit::EngineBox &firstBox = engine.at(f.FirstBox), &lastBox = engine.at(f.LastBox);
    const QRect first = w.TextRectInEditor(f.First), last = w.TextRectInEditor(f.Last);
    ASSERT_FALSE(first.isNull() || last.isNull());
    // The left side: its shadowed column and the light one inside it.
    const int side = ShadowLeftOf(shot, {first.left() - 1, first.center().y()}, 40);
    ASSERT_GE(side, 0) << "no frame left of \"" << f.First << "\"";
    EXPECT_NEAR(first.left() - side, firstBox.Left - box.Left, 2) << "the frame's side stands elsewhere than the engine's";
    EXPECT_TRUE(GrooveLight(shot.pixel(side + 1, first.center().y()))) << "the side is not a groove";
    // The bottom edge, below the last text.
    const int column = side + 6;
    const int bottom = ShadowBelow(shot, {column, last.bottom() + 1}, 40);
    ASSERT_GE(bottom, 0) << "no bottom edge below \"" << f.Last << "\"";
    EXPECT_NEAR(bottom - last.top(), box.Bottom() - 2 - lastBox.Top, 3) << "the bottom edge stands elsewhere";
    // The top edge.
    if (f.Legend) {
      ASSERT_TRUE(engine.count(std::string(f.Box) + "/LEGEND0"));
      const QRect legendRect = w.TextRectInEditor(f.Legend);
      ASSERT_FALSE(legendRect.isNull());
      // The legend's glyphs: the engine runs the edge through the middle
      // of the legend's box, a row above the middle of its letters.
      QRect legend;
      for (int y = legendRect.top(); y <= legendRect.bottom(); ++y)
        for (int x = legendRect.left(); x <= legendRect.right(); ++x)
          if (Ink(shot.pixel(x, y))) legend |= QRect(x, y, 1, 1);
      ASSERT_FALSE(legend.isNull());
      const int top = ShadowBelow(shot, {column, legend.top()}, legend.height());
      ASSERT_GE(top, 0) << "no top edge beside the legend";
      EXPECT_NEAR(top, (legend.top() + legend.bottom()) / 2 - 1, 3) << "the top edge does not run through the legend's middle";
      // Broken where the legend stands: over its letters the row is theirs
      // (a few greys at their edges), and it goes on past the legend's padding.
      int grooveInGap = 0;
      for (int x = legend.left(); x <= legend.right(); ++x) grooveInGap += GrooveShadow(shot.pixel(x, top)) ? 1 : 0;
      EXPECT_LT(grooveInGap, legend.width() / 3) << "the top edge runs through the legend";
      EXPECT_FALSE(Groove(shot.pixel(legend.left() - 2, top))) << "no room before the legend";
      EXPECT_TRUE(GrooveShadow(shot.pixel(legend.right() + 8, top))) << "the top edge stops at the legend";
    } else {
      const int top = ShadowBelow(shot, {column, first.top() - 16}, 16);
      ASSERT_GE(top, 0) << "no top edge above \"" << f.First << "\"";
      // A line's text rectangle starts a few rows below the line box the
      // engine's span stands for: a pixel more is allowed.
      EXPECT_NEAR(first.top() - top, firstBox.Top - box.Top, 4) << "the top edge stands elsewhere";
    }
  }();

  // A menu's items show a list's disc left of their text.
  for (const char* item : {"Restart module", "Reload page"}) {
    const QRect text = w.TextRectInEditor(item);
    ASSERT_FALSE(text.isNull());
    const QImage disc = InkIn(shot, QRect(text.left() - 20, text.top(), 16, text.height()));
    EXPECT_FALSE(disc.isNull()) << "no disc left of \"" << item << "\"";
  }

  // The kbd and the code in a fixed pitch as wide as the engine's.
  for (const auto& [text, box] : {std::pair{"reset", "BODY/P2/KBD0"}, std::pair{"setup.cgi", "BODY/P2/CODE0"}}) {
    SCOPED_TRACE(text);
    ASSERT_TRUE(engine.count(box));
    const QRect r = w.TextRectInEditor(text);
    ASSERT_FALSE(r.isNull());
    EXPECT_NEAR(r.width(), engine.at(box).Width, 4) << "not in the engine's fixed pitch";
    EXPECT_NEAR(r.left() - w.TextRectInEditor("Type").left(), engine.at(box).Left - engine.at("BODY/P2").Left, 4);
  }

  // The view only draws: a word typed in the last paragraph is the one
  // change of the saved page.
  w.ClickText("Closing words", true);
  w.Input().Type(" Zq8");
  w.Input().Key(Qt::Key_S, Qt::ControlModifier);
  w.Input().Settle();
  w.Shot("saved");
  const std::string body = FlatBody(Slurp(page));
  for (const char* tag :
       {"<form action=\"set.cgi\">", "<fieldset><legend>Network</legend><span>Address 192.168.1.20</span><br>",
        "<legend>Pump one</legend><span>Speed 1200</span></fieldset>", "<fieldset><span>Readings every minute</span></fieldset>",
        "<menu> <li> Restart module </li> <li> Reload page </li> </menu>", "<kbd>reset</kbd>", "<code>setup.cgi</code>",
        "Closing words Zq8"})
    EXPECT_NE(body.find(tag), std::string::npos) << tag << " is not in\n" << body;
}

namespace customblocks {

// A module's settings page as it is written (one screen high): a form
// whose fieldsets hold tables of label and value rows, a paragraph, a div and text after them; a
// fieldset whose first block is a table (no legend), one whose last block
// is, a table inside a fieldset inside a cell of a table inside a
// fieldset; a table straight inside the form, and text and a paragraph
// after the form. A plain table before the form measures where the view's rows stand
// apart from the engine's on their own.
const char kNestedPage[] =
    "<html><head><title>Settings</title></head><body>"
    "<p>Module settings</p>"
    "<table><tr><td>Plain row</td></tr></table><p>After the plain table</p>"
    "<form action=\"set.cgi\">"
    "<fieldset><table><tr><td>Address</td><td>192.168.1.20</td></tr></table>"
    "<p>Applied after a restart</p><span>Said once more below</span><div>Mask in a div</div></fieldset>"
    "<fieldset><legend>Mail</legend><span>Mail server below</span>"
    "<table><tr><td>Server</td><td>mail.example</td></tr></table></fieldset>"
    "<fieldset><legend>Pumps</legend><table><tr><td>"
    "<fieldset><legend>Pump one</legend><table><tr><td>Speed</td><td>1200</td></tr></table></fieldset>"
    "</td></tr></table></fieldset>"
    "<table><tr><td>Reading</td><td>every minute</td></tr></table>"
    "</form>"
    "<span>After the form</span><p>Last paragraph</p>"
    "</body></html>";

// A groove's side left of aFrom on its row: its shadowed column with the
// light one inside it, running on above and below (a table's dotted outline
// does not); -1 when none within aReach.
int GrooveLeftOf(const QImage& aShot, QPoint aFrom, int aReach) {
  const int y = aFrom.y();
  for (int x = aFrom.x(); x >= std::max(1, aFrom.x() - aReach); --x)
    if (GrooveShadow(aShot.pixel(x, y)) && GrooveLight(aShot.pixel(x + 1, y)) && GrooveShadow(aShot.pixel(x, y - 1)) &&
        GrooveShadow(aShot.pixel(x, y + 1)))
      return x;
  return -1;
}

// A groove's edge below aFrom on its column, as above.
int GrooveBelow(const QImage& aShot, QPoint aFrom, int aReach) {
  const int x = aFrom.x();
  for (int y = aFrom.y(); y <= std::min(aShot.height() - 2, aFrom.y() + aReach); ++y)
    if (GrooveShadow(aShot.pixel(x, y)) && GrooveLight(aShot.pixel(x, y + 1)) && GrooveShadow(aShot.pixel(x - 1, y)) &&
        GrooveShadow(aShot.pixel(x + 1, y)))
      return y;
  return -1;
}

// The page's text with no blanks at all: where the beautifier breaks
// lines differs from how the page was written, the tags do not.
std::string WithoutBlanks(const std::string& aText) {
  std::string out;
  for (char c : aText)
    if (c != ' ' && c != '\n' && c != '\r' && c != '\t') out += c;
  return out;
}

}  // namespace customblocks

// Fault: inside a form or a fieldset the line after a nested table, div or
// paragraph lost the block's styles (a form's bottom margin was missing
// after the table in it); the blocks nested in a fieldset stood neither
// inset by its border and padding nor framed by its sides; and a line
// holding only a fieldset's opening or closing tag (its first or last block
// a table) drew no top or bottom edge.
TEST(CustomBlocks, BlocksNestedInAFormAndFieldsetsStandAndAreFramedAsTheEngineDrawsThem) {
  RealWindow w;
  ASSERT_EQ(w.Problem(), "");
  const std::string page = w.OpenPage("nested.htm", kNestedPage);
  w.Shot("opened");
  const std::map<std::string, testkit::EngineBox> engine = testkit::EngineBoxes(page);
  const std::string first = "BODY/FORM0/FIELDSET0/", mail = "BODY/FORM0/FIELDSET1/", pumps = "BODY/FORM0/FIELDSET2/";
  const std::string cell = "TABLE0/TBODY0/TR0/TD0";
  const std::string inner = pumps + cell + "/FIELDSET0/";
  // (A table's rows stand a few pixels lower and taller than the engine's,
  // wherever the table stands: the steps down to and from a row's text are
  // compared below against those of the plain table.)
  ExpectTextsWhereTheEngineLaysThemOut(w, engine, "Module settings",
                                       {
                                           {"Plain row", "BODY/TABLE0/TBODY0/TR0/TD0", false},
                                           {"After the plain table", "BODY/P1", false},
                                           {"Address", (first + cell).c_str(), false},
                                           {"Applied after a restart", (first + "P0").c_str(), false},
                                           {"Said once more below", (first + "SPAN0").c_str()},
                                           {"Mask in a div", (first + "DIV0").c_str()},
                                           {"Mail server below", (mail + "SPAN0").c_str()},
                                           {"Server", (mail + cell).c_str(), false},
                                           {"Reading", ("BODY/FORM0/" + cell).c_str(), false},
                                           {"After the form", "BODY/SPAN0", false},
                                           {"Last paragraph", "BODY/P2"},
                                       });
  // What the view's rows add: above a row's text (from the paragraph before
  // the table) and below it (to the paragraph after).
  const auto top = [&](const char* aText) { return w.TextRectInEditor(aText).top(); };
  const auto engineTop = [&](const std::string& aBox) { return engine.count(aBox) ? engine.at(aBox).Top : -1000.0; };
  const double above = (top("Plain row") - top("Module settings")) -
                       (engineTop("BODY/TABLE0/TBODY0/TR0/TD0") - engineTop("BODY/P0"));
  const double below = (top("After the plain table") - top("Plain row")) -
                       (engineTop("BODY/P1") - engineTop("BODY/TABLE0/TBODY0/TR0/TD0"));
  // Text after a table inside a fieldset, and after a table inside a form:
  // the form's bottom margin stands below its table.
  EXPECT_NEAR((top("Applied after a restart") - top("Address")) - (engineTop(first + "P0") - engineTop(first + cell)),
              below, 3)
      << "a paragraph after a table in a fieldset stands elsewhere";
  EXPECT_NEAR((top("After the form") - top("Reading")) - (engineTop("BODY/SPAN0") - engineTop("BODY/FORM0/" + cell)), below, 3)
      << "the form's bottom margin after its table stands elsewhere";
  EXPECT_NEAR((top("Server") - top("Mail server below")) - (engineTop(mail + cell) - engineTop(mail + "SPAN0")), above, 3)
      << "a table after text in a fieldset stands elsewhere";
  const QImage shot = w.EditorOnScreen();
  w.Shot("looked-at");

  // Each fieldset's frame: its left side beside a nested table's text as
  // far left as the engine's box, its top edge above a table it starts
  // with, its bottom edge below a table it ends with.
  struct Frame {
    const char* Name;
    std::string Box;       // the fieldset's box
    const char* Beside;    // a text of a block nested in it, and that text's box
    std::string BesideBox;
    const char* Last;      // its last text, and that text's box
    std::string LastBox;
    bool LastInRow;        // its last text stands in a table's row
    bool TopAboveFirst;    // its first text stands below its top edge (no legend)
  } frames[] = {
      {"a table first", first.substr(0, first.size() - 1), "Address", first + cell, "Mask in a div", first + "DIV0", false,
       true},
      {"a table last", mail.substr(0, mail.size() - 1), "Server", mail + cell, "Server", mail + cell, true, false},
      {"in a cell", inner.substr(0, inner.size() - 1), "Speed", inner + cell, "Speed", inner + cell, true, false},
  };
  for (const Frame& f : frames) [&] {
    SCOPED_TRACE(f.Name);
    ASSERT_TRUE(engine.count(f.Box) && engine.count(f.BesideBox) && engine.count(f.LastBox));
    const testkit::EngineBox &box = engine.at(f.Box), &besideBox = engine.at(f.BesideBox), &lastBox = engine.at(f.LastBox);
    const QRect beside = w.TextRectInEditor(f.Beside), last = w.TextRectInEditor(f.Last);
    ASSERT_FALSE(beside.isNull() || last.isNull());
    const int side = GrooveLeftOf(shot, {beside.left() - 1, beside.center().y()}, 60);
    ASSERT_GE(side, 0) << "no frame left of \"" << f.Beside << "\"";
    // (The text in a cell stands a pixel further in than the engine's.)
    EXPECT_NEAR(beside.left() - side, besideBox.Left + 1 - box.Left, 2)
        << "the frame's side stands elsewhere than the engine's";
    const int column = side + 6;
    const int bottom = GrooveBelow(shot, {column, last.bottom() + 1}, 50);
    ASSERT_GE(bottom, 0) << "no bottom edge below \"" << f.Last << "\"";
    EXPECT_NEAR(bottom - last.top(), box.Bottom() - 2 - lastBox.Top + (f.LastInRow ? below : 0), 3)
        << "the bottom edge stands elsewhere";
    if (f.TopAboveFirst) {
      const int edge = GrooveBelow(shot, {column, beside.top() - 30}, 30);
      ASSERT_GE(edge, 0) << "no top edge above \"" << f.Beside << "\"";
      EXPECT_NEAR(beside.top() - edge, besideBox.Top - box.Top + above, 3) << "the top edge stands elsewhere";
    }
  }();
  // The outer fieldset of the cell's: its side left of the inner one's,
  // and its bottom edge below the inner one's.
  {
    const std::string outerPath = pumps.substr(0, pumps.size() - 1), innerPath = inner.substr(0, inner.size() - 1);
    ASSERT_TRUE(engine.count(outerPath) && engine.count(innerPath));
    const testkit::EngineBox &outerBox = engine.at(outerPath), &innerBox = engine.at(innerPath);
    const QRect speed = w.TextRectInEditor("Speed");
    ASSERT_FALSE(speed.isNull());
    const int innerSide = GrooveLeftOf(shot, {speed.left() - 1, speed.center().y()}, 60);
    ASSERT_GE(innerSide, 0);
    const int outerSide = GrooveLeftOf(shot, {innerSide - 1, speed.center().y()}, 60);
    ASSERT_GE(outerSide, 0) << "no frame of the outer fieldset left of the cell's";
    EXPECT_NEAR(innerSide - outerSide, innerBox.Left - outerBox.Left, 3);
    const int innerBottom = GrooveBelow(shot, {innerSide + 6, speed.bottom() + 1}, 50);
    ASSERT_GE(innerBottom, 0);
    const int outerBottom = GrooveBelow(shot, {outerSide + 3, innerBottom + 2}, 50);
    ASSERT_GE(outerBottom, 0) << "no bottom edge of the outer fieldset below the table it ends with";
    EXPECT_NEAR(outerBottom - innerBottom, outerBox.Bottom() - innerBox.Bottom(), 3);
  }

  // The view only draws: a word typed after the form is the one change of
  // the saved page, each tag kept as written.
  w.ClickText("After the form", true);
  w.Input().Type(" Zq9");
  w.Input().Key(Qt::Key_S, Qt::ControlModifier);
  w.Input().Settle();
  w.Shot("saved");
  const std::string written = WithoutBlanks(kNestedPage), saved = WithoutBlanks(FlatBody(Slurp(page)));
  const size_t from = written.find("<body>") + 6, to = written.find("</body>");
  std::string expected = written.substr(from, to - from);
  expected.insert(expected.find("Aftertheform") + 12, "Zq9");
  EXPECT_EQ(saved, expected);
}

namespace customblocks {

// A groove's right side right of aFrom on its row: its shadowed column
// with the light one outside it, running on above and below; -1 when none
// within aReach.
int GrooveRightOf(const QImage& aShot, QPoint aFrom, int aReach) {
  const int y = aFrom.y();
  for (int x = aFrom.x(); x <= std::min(aShot.width() - 2, aFrom.x() + aReach); ++x)
    if (GrooveShadow(aShot.pixel(x, y)) && GrooveLight(aShot.pixel(x + 1, y)) && GrooveShadow(aShot.pixel(x, y - 1)) &&
        GrooveShadow(aShot.pixel(x, y + 1)))
      return x;
  return -1;
}

}  // namespace customblocks

// Fault: a fieldset in a table's cell of no width of its own did not widen
// the cell by its margins, frame and padding: a word (a picture, a nested
// table) as wide as the cell could hold ran over the fieldset's right side,
// where the engine widens the cell so that the fieldset holds it.
TEST(CustomBlocks, AFieldsetWidensACellOfNoWidthOfItsOwnAsTheEngineDoes) {
  RealWindow w;
  ASSERT_EQ(w.Problem(), "");
  QImage red(120, 20, QImage::Format_RGB32);
  red.fill(QColor(0xE0, 0, 0));
  ASSERT_TRUE(red.save(QString::fromStdString(w.Folders().Project() + "pump.png")));
  // Each table as wide as the page's first line and its second cell so
  // wide that the first is as narrow as its content lets it be.
  struct Row {
    const char* Content;  // in the fieldset, its widest word first
    const char* Widest;
    const char* Next;     // the second cell's word
    const char* Box;      // the widest word's box in the fieldset
  } rows[] = {
      {"<legend>Net</legend><span>Gatewayaddresses</span>", "Gatewayaddresses", "Beside", "SPAN0"},
      {"<p><span>Pumpcontroller</span></p>", "Pumpcontroller", "Second", "P0/SPAN0"},
      {"<table border=\"1\"><tr><td><span>Tankoverflowlevel</span></td></tr></table>", "Tankoverflowlevel", "Third",
       "TABLE0/TBODY0/TR0/TD0/SPAN0"},
      {"<span>Valveposition</span> <img src=\"pump.png\" width=\"120\" height=\"20\">", "Valveposition", "Fourth",
       "SPAN0"},
  };
  std::string body = "<p>Module settings and their values</p>";
  for (const Row& r : rows)
    body += std::string("<table width=\"320\" border=\"1\"><tr><td><fieldset>") + r.Content +
            "</fieldset></td><td width=\"300\"><span>" + r.Next + "</span></td></tr></table>";
  const std::string page = w.OpenPage("cells.htm", "<html><body>" + body + "</body></html>");
  w.Shot("opened");
  const std::map<std::string, testkit::EngineBox> engine = testkit::EngineBoxes(page);
  const QImage shot = w.EditorOnScreen();
  w.Shot("looked-at");
  for (size_t i = 0; i < std::size(rows); ++i) [&] {
    const Row& r = rows[i];
    SCOPED_TRACE(r.Widest);
    const std::string table = "BODY/TABLE" + std::to_string(i) + "/TBODY0/TR0/";
    const std::string fieldset = table + "TD0/FIELDSET0";
    ASSERT_TRUE(engine.count(fieldset) && engine.count(fieldset + "/" + r.Box) && engine.count(table + "TD1/SPAN0"));
    const testkit::EngineBox &box = engine.at(fieldset), &widest = engine.at(fieldset + "/" + r.Box),
                             &next = engine.at(table + "TD1/SPAN0");
    const QRect word = w.TextRectInEditor(r.Widest), nextWord = w.TextRectInEditor(r.Next);
    ASSERT_FALSE(word.isNull() || nextWord.isNull()) << "the words are not on the page";
    const int left = GrooveLeftOf(shot, {word.left() - 1, word.center().y()}, 60);
    ASSERT_GE(left, 0) << "no frame left of \"" << r.Widest << "\"";
    // The right side: right of the word's start, not on it.
    const int right = GrooveRightOf(shot, {left + 3, word.center().y()}, 400);
    ASSERT_GE(right, 0) << "no frame right of \"" << r.Widest << "\"";
    EXPECT_GE(right, word.right() + 2) << "the frame's right side runs over the word";
    EXPECT_NEAR(right - left, box.Width - 2, 3) << "the fieldset is not as wide as the engine's";
    EXPECT_NEAR(nextWord.left() - word.left(), next.Left - widest.Left, 4)
        << "the next cell stands elsewhere than the engine's";
  }();
}

namespace customblocks {

// Fault: Shift+Enter (the window's new block) at the end of a definition
// list's last description split the block around the list: the page got
// an empty block of its own after the list, and the caret went after the
// list, so the position saved with the page stood there and what was typed
// next was saved outside the description. The editor cannot split a
// description; the key changes nothing and the caret stays in it, saved
// there, and typing goes on inside it.
TEST(CustomBlocks, ShiftEnterAtTheEndOfTheLastDescriptionLeavesTheCaretInIt) {
  RealWindow w;
  ASSERT_EQ(w.Problem(), "");
  htmledit::TpsHTMLEdit* editor = w.Form()->HTMLEdit;
  editor->CodeGenerator.SaveLastEditingPosition = true;
  const std::string caret = "<!--" + editor->CodeGenerator.EditingPositionComment.substr(4);
  struct Row {
    const char* what;
    const char* after;  // what follows the list
  } rows[] = {{"a paragraph after the list", "<p>After</p>"}, {"the list last on the page", ""}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    const std::string list = "<p>Pump station</p><dl><dt>Flow</dt><dd>Litres a minute</dd></dl>";
    const std::string page = w.OpenPage("described.htm", "<html><body>" + list + r.after + "</body></html>");
    w.ClickText("Litres a minute", true);
    w.Input().Key(Qt::Key_Return, Qt::ShiftModifier);
    w.Input().Settle();
    w.Shot(std::string("shift-enter-") + (*r.after ? "before-after" : "last"));
    w.Input().Key(Qt::Key_S, Qt::ControlModifier);
    w.Input().Settle();
    EXPECT_EQ(BodyAsRead(page), "<p>Pump station</p><dl><dt>Flow</dt><dd>Litres a minute" + caret + "</dd></dl>" +
                                    r.after + "\n");
    w.Input().Type("Zq");
    w.Input().Settle();
    w.Shot(std::string("typed-") + (*r.after ? "before-after" : "last"));
    w.Input().Key(Qt::Key_S, Qt::ControlModifier);
    w.Input().Settle();
    EXPECT_EQ(BodyAsRead(page), "<p>Pump station</p><dl><dt>Flow</dt><dd>Litres a minuteZq" + caret +
                                    "</dd></dl>" + r.after + "\n");
  }
}

}  // namespace customblocks
