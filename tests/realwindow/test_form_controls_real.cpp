// A module's settings page, written by the user: a table of labels with a
// form control beside each (a text field holding a module tag, a password,
// check boxes, radio buttons, a list to choose from, a text area, buttons,
// a hidden field). The visual view draws each control as a box where the
// preview's engine lays it out and as big, the saved page keeps every tag
// as written, and the caret and what is typed stand beside a control,
// never inside one where the view shows nothing.
#include <gtest/gtest.h>

#include <QImage>
#include <QRect>
#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "../testkit/EngineBoxes.h"
#include "ControlBetweenWords.h"
#include "FormControlBoxes.h"
#include "PrintedPaper.h"
#include "RealWindowRig.h"
#include "SavedBody.h"
#include "htmledit/control/psHtmlEdit.h"
#include "htmledit/view/psBodyNode.h"
#include "htmledit/view/psFormControlNode.h"
#include "htmledit/view/psImageCache.h"
#include "rtl/Files.h"
#include "vcl/Pictures.h"

using namespace idetest;

// A namespace of its own: the suites are compiled together.
namespace formcontrols {

// Each row: the label, the control as written and the word after it in
// its cell. Module tags stand in the values, as a settings page reads the
// module's values into its fields.
struct ControlRow {
  const char* Label;
  const char* Control;
  const char* After;
  // The engine's box of the control, under its row's second cell.
  const char* Box;
};

const ControlRow kRows[] = {
    {"Speed", "<input type=\"text\" name=\"speed\" value=\"1450\" size=\"8\">", "rpm", "INPUT0"},
    {"Secret", "<input type=\"password\" name=\"pw\" value=\"abc\">", "key", "INPUT0"},
    {"Alarm", "<input type=\"checkbox\" name=\"alarm\" checked>", "armed", "INPUT0"},
    {"Siren", "<input type=\"checkbox\" name=\"siren\">", "silent", "INPUT0"},
    {"Auto", "<input type=\"radio\" name=\"mode\" value=\"a\" checked>", "chosen", "INPUT0"},
    {"Manual", "<input type=\"radio\" name=\"mode\" value=\"m\">", "other", "INPUT0"},
    {"Unit", "<select name=\"unit\"><option>Litres</option><option selected>Cubic metres</option></select>", "flow",
     "SELECT0"},
    {"Notes", "<textarea name=\"notes\" rows=\"3\" cols=\"24\">Check the valve</textarea>", "memo", "TEXTAREA0"},
    {"Store", "<input type=\"submit\" value=\"Store\">", "now", "INPUT0"},
    {"Undo", "<input type=\"reset\">", "back", "INPUT0"},
    {"Apply", "<button type=\"button\">Apply all</button>", "done", "BUTTON0"},
    {"Plain", "<input name=\"plain\" value=\"7\">", "units", "INPUT0"},
};

std::string SettingsPage() {
  std::string page =
      "<html><head><title>Settings</title></head><body><p>Pump settings</p>"
      "<form action=\"set.cgi\"><table width=\"640\" border=\"0\" cellspacing=\"2\" cellpadding=\"1\">";
  for (const ControlRow& r : kRows)
    page += std::string("<tr><td width=\"160\">") + r.Label + "</td><td>" + r.Control + " " + r.After + "</td></tr>";
  // A hidden field takes no room: the word after it starts the cell.
  page += "<tr><td width=\"160\">Key</td><td><input type=\"hidden\" name=\"key\" value=\"5\">kept</td></tr>";
  // The module's values read into the fields and beside them.
  page += "<tr><td width=\"160\">Level</td><td><input name=\"level\" value=\"<!--(READ LEVEL)-->\" size=\"6\"> "
          "cm <!--(READ TEMPC0)--></td></tr>";
  page += "</table></form><p>Closing words</p></body></html>";
  return page;
}

// The pixels of the rectangle in the accent blue of a checked box.
int BluePixels(const QImage& aShot, QRect aWhere) {
  aWhere &= aShot.rect();
  int n = 0;
  for (int y = aWhere.top(); y <= aWhere.bottom(); ++y)
    for (int x = aWhere.left(); x <= aWhere.right(); ++x) {
      const QRgb p = aShot.pixel(x, y);
      n += qBlue(p) > 200 && qRed(p) < 60 && qGreen(p) < 160 ? 1 : 0;
    }
  return n;
}

// A page's text without the blanks right after a tag or right before one.
std::string WithoutBlanksBesideTags(const std::string& aText) {
  std::string out;
  for (size_t i = 0; i < aText.size(); ++i) {
    const char c = aText[i];
    if (c == ' ' && ((!out.empty() && out.back() == '>') || (i + 1 < aText.size() && aText[i + 1] == '<'))) continue;
    out += c;
  }
  return out;
}

struct Placed {
  QRect Label, After, Box;
  // The band of rows the row's box is looked for in.
  int Top = 0, Bottom = -1;
};

// Each row's label, word after the control and the box drawn between them.
std::vector<Placed> PlaceRows(RealWindow& w, const QImage& aShot) {
  std::vector<Placed> rows;
  for (const ControlRow& r : kRows) {
    Placed p;
    p.Label = w.TextRectInEditor(r.Label);
    p.After = w.TextRectInEditor(r.After);
    rows.push_back(p);
  }
  for (size_t i = 0; i < rows.size(); ++i) {
    if (rows[i].Label.isNull() || rows[i].After.isNull()) continue;
    // A box stands on the baseline of the word after it, reaching a few
    // rows below it, and up to a text area's height above it; not above
    // the row before's word (or far above the first row).
    const QRect& after = rows[i].After;
    rows[i].Top = i > 0 && !rows[i - 1].After.isNull() ? std::max(rows[i - 1].After.bottom() + 5, after.top() - 55)
                                                       : after.top() - 10;
    rows[i].Bottom = after.bottom() + 4;
    rows[i].Box = DrawnBox(aShot, rows[i].Label.right() + 8, rows[i].After.left() - 1, rows[i].Top, rows[i].Bottom);
  }
  return rows;
}

}  // namespace formcontrols

using namespace formcontrols;

// Fault: the controls were custom pairs drawn as text: an input drew
// nothing, a list ran its options together ("LitresCubic metres"), a text
// area and a button drew their text on the line, so the page in the view
// was neither as wide nor as tall as the module serves it.
TEST(FormControls, EachIsDrawnAsABoxWhereTheEngineLaysItOut) {
  RealWindow w;
  ASSERT_EQ(w.Problem(), "");
  const std::string page = w.OpenPage("settings.htm", SettingsPage());
  w.Shot("opened");
  const std::map<std::string, testkit::EngineBox> engine = testkit::EngineBoxes(page);
  ASSERT_TRUE(engine.count("BODY/P0")) << "the engine laid nothing out";
  const QRect origin = w.TextRectInEditor("Pump settings");
  ASSERT_FALSE(origin.isNull());
  const QImage shot = w.EditorOnScreen();
  w.Shot("looked-at");
  const std::vector<Placed> rows = PlaceRows(w, shot);
  const testkit::EngineBox& first = engine.at("BODY/P0");
  QRect previous;
  testkit::EngineBox previousBox;
  for (size_t i = 0; i < rows.size(); ++i) {
    const ControlRow& r = kRows[i];
    SCOPED_TRACE(r.Label);
    const std::string path = "BODY/FORM0/TABLE0/TBODY0/TR" + std::to_string(i) + "/TD1/" + r.Box;
    ASSERT_TRUE(engine.count(path)) << "the engine laid out no " << path;
    const testkit::EngineBox& box = engine.at(path);
    ASSERT_FALSE(rows[i].Label.isNull() || rows[i].After.isNull()) << "the row's words are not on the page";
    const QRect drawn = rows[i].Box;
    ASSERT_FALSE(drawn.isNull()) << "nothing is drawn between \"" << r.Label << "\" and \"" << r.After << "\"";
    EXPECT_NEAR(drawn.left() - origin.left(), box.Left - first.Left, 3) << "stands at another left than the engine's";
    EXPECT_NEAR(drawn.width(), box.Width, 3) << "is not as wide as the engine's";
    EXPECT_NEAR(drawn.height(), box.Height, 3) << "is not as tall as the engine's";
    if (!previous.isNull()) {
      EXPECT_NEAR(drawn.top() - previous.top(), box.Top - previousBox.Top, 3)
          << "stands another step below the control before than the engine's";
    }
    previous = drawn;
    previousBox = box;
    // The word after the control follows the box, not over it nor far on.
    EXPECT_GE(rows[i].After.left(), drawn.right()) << "the word after it stands over the box";
    EXPECT_LE(rows[i].After.left(), drawn.right() + 8) << "the word after it does not follow the box";
  }
  // The chosen option is shown, not the list's text run together; a
  // checked box and radio button show as checked, the others do not.
  EXPECT_TRUE(w.TextRectInEditor("LitresCubic").isNull()) << "the options run together as text";
  EXPECT_GT(BluePixels(shot, rows[2].Box), 20) << "the checked box is not drawn checked";
  EXPECT_EQ(BluePixels(shot, rows[3].Box), 0) << "the unchecked box is drawn checked";
  EXPECT_GT(BluePixels(shot, rows[4].Box), 10) << "the chosen radio button is not drawn chosen";
  EXPECT_EQ(BluePixels(shot, rows[5].Box), 0) << "the other radio button is drawn chosen";
  // The hidden field takes no room: the word after it starts its cell, at
  // the left of the controls above it.
  const QRect kept = w.TextRectInEditor("kept");
  ASSERT_FALSE(kept.isNull());
  EXPECT_NEAR(kept.left(), rows[0].Box.left(), 3) << "the hidden field takes room";
}

// Fault: text typed at the end of a text area's text was saved after the
// area (the view had shown the text on the line); Left from the word after
// a control went into the control, so what was typed then went into the
// page where the view shows nothing. Now a click on a control puts the
// caret beside it, on the side clicked, and the keys pass over it whole:
// what is typed stands where the caret showed, outside the control, and
// the page keeps every other byte.
TEST(FormControls, ClicksAndArrowKeysPutTheCaretBesideAControlAndTypingStaysOutOfIt) {
  RealWindow w;
  ASSERT_EQ(w.Problem(), "");
  const std::string page = w.OpenPage("settings.htm", SettingsPage());
  const QImage shot = w.EditorOnScreen();
  w.Shot("opened");
  const std::vector<Placed> rows = PlaceRows(w, shot);
  struct Step {
    size_t Row;
    // A click on the box's right half, else Left from the word after it.
    bool ClickBox;
    const char* Typed;
    // The control's cell as saved.
    const char* Saved;
  } steps[] = {
      {7, true, "Zq1", "<textarea name=\"notes\" rows=\"3\" cols=\"24\">Check the valve</textarea>Zq1 memo"},
      {6, false, "Zq3", "Zq3<select name=\"unit\">"},
      {0, true, "Zq4", "value=\"1450\" size=\"8\">Zq4 rpm"},
      {10, false, "Zq5", "Zq5<button type=\"button\">Apply all</button>"},
      {3, true, "Zq6", "name=\"siren\">Zq6 silent"},
      {11, false, "Zq2", "Zq2<input name=\"plain\" value=\"7\">"},
  };

  for (const Step& s : steps) {
    SCOPED_TRACE(s.Typed);
    const Placed& p = rows[s.Row];
    ASSERT_FALSE(p.Box.isNull()) << "no box drawn for " << kRows[s.Row].Label;
    if (s.ClickBox) {
      w.Input().Click(w.Form()->HTMLEdit->Widget(), QPoint(p.Box.right() - 2, p.Box.center().y()));
    } else {
      w.ClickText(kRows[s.Row].After);
      w.Input().Key(Qt::Key_Left);
    }
    w.Input().Type(s.Typed);
    w.Input().Settle();
    w.Shot(std::string("typed-") + s.Typed);
    // The caret away from the row, so that its line is no part of the box.
    w.ClickText("Closing words", true);
    // Beside the box, on the side the caret stood, on the box's line.
    const QRect typed = w.TextRectInEditor(s.Typed);
    ASSERT_FALSE(typed.isNull()) << "the typed word is not shown";
    // The box between the typed word and the label or the word after it.
    const QRect after = w.TextRectInEditor(kRows[s.Row].After);
    ASSERT_FALSE(after.isNull());
    const QImage now = w.EditorOnScreen();
    const QRect box = s.ClickBox ? DrawnBox(now, p.Label.right() + 8, typed.left() - 1, p.Top, p.Bottom)
                                 : DrawnBox(now, typed.right() + 1, after.left() - 1, p.Top, p.Bottom);
    ASSERT_FALSE(box.isNull()) << "the box is gone";
    EXPECT_NEAR(box.width(), p.Box.width(), 1) << "the box changed";
    if (s.ClickBox) {
      EXPECT_GE(typed.left(), box.right() - 1) << "the typed word is not right of the box";
    } else {
      EXPECT_LE(typed.right(), box.left() + 1) << "the typed word is not left of the box";
    }
    EXPECT_LT(std::abs(typed.center().y() - box.center().y()), box.height() / 2 + 2);
  }
  w.Input().Key(Qt::Key_S, Qt::ControlModifier);
  w.Input().Settle();
  w.Shot("saved");
  const std::string saved = FlatBody(Slurp(page));
  for (const Step& s : steps) EXPECT_NE(saved.find(s.Saved), std::string::npos) << s.Saved << " is not in\n" << saved;
  // Every control kept as written, a bare "checked" too, though an edit in
  // a table's cell writes the other cells' fields out again.
  for (const ControlRow& r : kRows) EXPECT_NE(saved.find(r.Control), std::string::npos) << r.Control << " is lost";
}

// The view only draws: the page saved after a word typed in its last
// paragraph is the page as written, every control, option and module tag
// in its attributes kept byte for byte.
TEST(FormControls, TheSavedPageKeepsEveryControlAsWritten) {
  RealWindow w;
  ASSERT_EQ(w.Problem(), "");
  const std::string page = w.OpenPage("settings.htm", SettingsPage());
  w.ClickText("Closing words", true);
  w.Input().Type(" Zq7");
  w.Input().Key(Qt::Key_S, Qt::ControlModifier);
  w.Input().Settle();
  w.Shot("saved");
  std::string expected = SettingsPage();
  expected = expected.substr(expected.find("<body>") + 6);
  expected = expected.substr(0, expected.find("</body>"));
  expected.insert(expected.find("Closing words") + 13, " Zq7");
  // The beautifier's blanks beside the tags aside.
  EXPECT_EQ(WithoutBlanksBesideTags(FlatBody(Slurp(page))), WithoutBlanksBesideTags(expected));
}

// Backspace after a control and Delete before one take the control whole,
// as they take a picture: before, Backspace took the last letter of a
// text area's text, which the view does not show, and left the area.
TEST(FormControls, BackspaceAndDeleteBesideAControlTakeItWhole) {
  RealWindow w;
  ASSERT_EQ(w.Problem(), "");
  const std::string page = w.OpenPage(
      "delete.htm",
      "<html><head><title>Delete</title></head><body><p>Pump settings</p>"
      "<p>Flow <textarea rows=\"2\" cols=\"8\">Check</textarea> litres <select name=\"u\"><option>Low</option></select> "
      "level <input name=\"n\" size=\"4\"> end</p></body></html>");
  const QImage shot = w.EditorOnScreen();
  w.Shot("opened");
  const QRect flow = w.TextRectInEditor("Flow"), litres = w.TextRectInEditor("litres");
  ASSERT_FALSE(flow.isNull() || litres.isNull());
  const QRect area = DrawnBox(shot, flow.right() + 2, litres.left() - 1, litres.bottom() - 60, litres.bottom() + 4);
  ASSERT_FALSE(area.isNull()) << "the text area is not drawn";
  // After the text area, Backspace; before the field, Delete.
  w.Input().Click(w.Form()->HTMLEdit->Widget(), QPoint(area.right() - 2, area.center().y()));
  w.Input().Key(Qt::Key_Backspace);
  w.Input().Settle();
  w.Shot("backspace");
  // The line is lower without the area: the field is found again.
  const QRect level = w.TextRectInEditor("level"), end = w.TextRectInEditor("end");
  ASSERT_FALSE(level.isNull() || end.isNull());
  const QRect field = DrawnBox(w.EditorOnScreen(), level.right() + 2, end.left() - 1, end.top() - 10, end.bottom() + 4);
  ASSERT_FALSE(field.isNull()) << "the field is not drawn";
  w.Input().Click(w.Form()->HTMLEdit->Widget(), QPoint(field.left() + 2, field.center().y()));
  w.Input().Key(Qt::Key_Delete);
  w.Input().Settle();
  w.Shot("delete");
  w.Input().Key(Qt::Key_S, Qt::ControlModifier);
  w.Input().Settle();
  EXPECT_EQ(WithoutBlanksBesideTags(FlatBody(Slurp(page))),
            WithoutBlanksBesideTags("<p>Pump settings</p><p>Flow litres <select name=\"u\"><option>Low</option></select> "
                                    "level end</p>"));
}

// Fault: "Speed <input> rpm" stood as "Speed<input>rpm" in the view: the
// line gave the blanks beside a control or a picture no room, where the
// engine gives each a space. Where no blank is written, none is given.
TEST(FormControls, ABlankBesideAControlOrAPictureTakesTheEnginesSpace) {
  RealWindow w;
  ASSERT_EQ(w.Problem(), "");
  QImage red(40, 20, QImage::Format_RGB32);
  red.fill(QColor(0xE0, 0, 0));
  ASSERT_TRUE(red.save(QString::fromStdString(w.Folders().Project() + "pump.png")));
  // Each word in a span of its own, so the engine reports its box.
  struct Row {
    const char* Before;
    const char* Object;
    const char* After;
    const char* Paragraph;
    const char* Box;
  } rows[] = {
      {"Speed", " <input name=\"speed\" value=\"1450\" size=\"8\"> ", "rpm", "P0", "INPUT0"},
      {"Pump", " <img src=\"pump.png\" width=\"40\" height=\"20\"> ", "first", "P1", "IMG0"},
      {"Tight", "<input name=\"tight\" size=\"4\">", "fit", "P2", "INPUT0"},
      {"Close", "<img src=\"pump.png\" width=\"40\" height=\"20\">", "shut", "P3", "IMG0"},
  };
  std::string body;
  for (const Row& r : rows)
    body += std::string("<p><span>") + r.Before + "</span>" + r.Object + "<span>" + r.After + "</span></p>";
  const std::string page = w.OpenPage("blanks.htm", "<html><body>" + body + "</body></html>");
  w.Shot("opened");
  const std::map<std::string, testkit::EngineBox> engine = testkit::EngineBoxes(page);
  const QImage shot = w.EditorOnScreen();
  for (const Row& r : rows) {
    SCOPED_TRACE(r.Object);
    ControlBetweenWords found;
    ASSERT_TRUE(FindControlBetweenWords(w, engine, std::string("BODY/") + r.Paragraph + "/", r.Box, r.Before, r.After,
                                        RowsAroundTheWordAfter(10, 4), found, &shot));
    const testkit::EngineBox &before = found.Before, &box = found.Box, &after = found.After;
    const QRect &oursAfter = found.OursAfter, &drawn = found.Drawn;
    // From the word's end: the faces' words are not quite as wide.
    const int end = found.End;
    EXPECT_NEAR(drawn.left() - end, box.Left - before.Right(), 2) << "the box stands elsewhere after the word";
    EXPECT_NEAR(oursAfter.left() - end, after.Left - before.Right(), 3)
        << "the word after the box stands elsewhere than the engine's";
  }
}

// Fault: a control's own rules (its font size, width, height and margins,
// from its style attribute or the sheet's rules for its name or class)
// left it at a browser's default size; a picture that sends the form, a
// file chooser, a slider, a colour and a date were drawn as text fields
// and a button holding a picture as wide as its text alone. Each now
// stands where the engine lays it out and as big, the word after it where
// the engine's is.
TEST(FormControls, AControlsOwnRulesAndItsKindSizeItAsTheEngineDoes) {
  RealWindow w;
  ASSERT_EQ(w.Problem(), "");
  QImage red(30, 20, QImage::Format_RGB32);
  red.fill(QColor(0xE0, 0, 0));
  ASSERT_TRUE(red.save(QString::fromStdString(w.Folders().Project() + "send.png")));
  struct Row {
    const char* Control;
    const char* Box;
    // The whole box is drawn (its frame or its picture), not only a part.
    bool Framed;
  } rows[] = {
      {"<input name=\"a\" value=\"1450\" style=\"font-size:20px\">", "INPUT0", true},
      {"<input name=\"b\" value=\"7\" style=\"width:100px;height:40px\">", "INPUT0", true},
      {"<input name=\"c\" value=\"7\" style=\"margin:10px\">", "INPUT0", true},
      {"<input name=\"d\" class=\"wide\" value=\"7\">", "INPUT0", true},
      {"<input type=\"submit\" value=\"Go\" style=\"width:120px\">", "INPUT0", true},
      {"<select name=\"e\"><option>Litres</option></select>", "SELECT0", true},
      {"<textarea name=\"f\" style=\"width:150px;height:50px\">a &lt; b</textarea>", "TEXTAREA0", true},
      {"<input type=\"checkbox\" name=\"g\" style=\"margin:0\">", "INPUT0", true},
      {"<input type=\"image\" src=\"send.png\" name=\"h\">", "INPUT0", true},
      // mended: without its picture, the engine's broken-picture mark before the text
      {"<input type=\"image\" src=\"gone.png\" alt=\"Send\" name=\"i\">", "INPUT0", true},
      {"<input type=\"file\" name=\"j\">", "INPUT0", false},
      {"<input type=\"range\" name=\"k\">", "INPUT0", false},
      {"<input type=\"color\" name=\"l\" value=\"#00c000\">", "INPUT0", true},
      {"<input type=\"date\" name=\"m\">", "INPUT0", true},
      {"<button name=\"n\"><img src=\"send.png\" width=\"16\" height=\"16\"> Go</button>", "BUTTON0", true},
      // mended: a rule of the name with a class, and a control of two classes
      {"<input name=\"o\" class=\"small\" value=\"7\">", "INPUT0", true},
      {"<input name=\"p\" class=\"tall wide\" value=\"7\">", "INPUT0", true},
      // mended: the dated fields a date's and a time's kin
      {"<input type=\"datetime-local\" name=\"r\">", "INPUT0", true},
      {"<input type=\"month\" name=\"s\">", "INPUT0", true},
      {"<input type=\"week\" name=\"t\">", "INPUT0", true},
  };
  const int count = static_cast<int>(std::size(rows));
  ASSERT_LE(count, static_cast<int>(std::size(kWordsBefore)));
  std::string body;
  for (int i = 0; i < count; ++i) body += ParagraphOfControl(i, rows[i].Control);
  const std::string page = w.OpenPage(
      "own.htm",
      "<html><head><style>.wide { width: 220px } p { margin: 8px 0 } input.small { width: 60px } .tall { height: 40px }"
      "</style></head><body>" +
          body + "</body></html>");
  w.Shot("opened");
  const std::map<std::string, testkit::EngineBox> engine = testkit::EngineBoxes(page);
  for (int i = 0; i < count; ++i) {
    const Row& r = rows[i];
    SCOPED_TRACE(r.Control);
    // The rows of this paragraph alone, placed from the word before the
    // control as the engine places them. The screen is grabbed once the
    // words are scrolled into view: the page is taller than the window.
    const testkit::EngineBox& paragraph = engine.at("BODY/P" + std::to_string(i));
    ControlBetweenWords found;
    ASSERT_TRUE(FindControlOfParagraph(w, engine, i, r.Box, ParagraphRows(paragraph), found));
    const testkit::EngineBox &before = found.Before, &box = found.Box, &after = found.After;
    const QRect &ours = found.Ours, &oursAfter = found.OursAfter, &drawn = found.Drawn;
    // From the word before's end: the faces' words are not quite as wide.
    const int end = found.End;
    EXPECT_NEAR(oursAfter.left() - end, after.Left - before.Right(), 3)
        << "the word after the control stands elsewhere than the engine's";
    EXPECT_NEAR(drawn.left() - end, box.Left - before.Right(), 3) << "the control stands elsewhere";
    if (!r.Framed) continue;
    EXPECT_NEAR(drawn.width(), box.Width, 3) << "is not as wide as the engine's";
    EXPECT_NEAR(drawn.height(), box.Height, 3) << "is not as tall as the engine's";
    EXPECT_NEAR(drawn.bottom() - ours.bottom(), box.Bottom() - before.Bottom(), 3)
        << "stands higher or lower beside the word than the engine's";
  }
}

// The engine's line with a check box is 20 pixels high, with a list 19,
// with a text field or a button 21, text alone 18 (at the page's default
// font), its text standing lower or higher in each: the view's lines step
// down from one to the next as the engine's do.
TEST(FormControls, ALineBesideAControlIsAsTallAsTheEngines) {
  RealWindow w;
  ASSERT_EQ(w.Problem(), "");
  struct Row {
    const char* Before;  // a word of the dictionary before the control, in a span of its own
    const char* Control;
  } rows[] = {
      {"Plain", ""},
      {"Check", "<input type=\"checkbox\" name=\"a\">"},
      {"Radio", "<input type=\"radio\" name=\"b\">"},
      {"List", "<select name=\"c\"><option>Litres</option></select>"},
      {"Field", "<input name=\"d\" value=\"7\">"},
      {"Secret", "<input type=\"password\" name=\"e\" value=\"7\">"},
      {"Submit", "<input type=\"submit\" value=\"Go\">"},
      {"Button", "<button name=\"f\">Go</button>"},
      {"Closing", ""},
  };
  std::string body;
  for (const Row& r : rows)
    body += std::string("<p><span>") + r.Before + "</span> " + r.Control + (*r.Control ? " after" : "") + "</p>";
  const std::string page = w.OpenPage("heights.htm", "<html><body>" + body + "</body></html>");
  w.Shot("opened");
  const std::map<std::string, testkit::EngineBox> engine = testkit::EngineBoxes(page);
  for (size_t i = 1; i < std::size(rows); ++i) {
    SCOPED_TRACE(rows[i].Before);
    const std::string p = "BODY/P" + std::to_string(i), before = "BODY/P" + std::to_string(i - 1);
    ASSERT_TRUE(engine.count(p + "/SPAN0") && engine.count(before + "/SPAN0")) << "the engine laid out no " << p;
    const QRect text = w.TextRectInEditor(rows[i].Before), previous = w.TextRectInEditor(rows[i - 1].Before);
    ASSERT_FALSE(text.isNull() || previous.isNull()) << "the words are not on the page";
    // A pixel's rounding either way: the engine's lines stand on fractions.
    EXPECT_NEAR(text.top() - previous.top(), engine.at(p + "/SPAN0").Top - engine.at(before + "/SPAN0").Top, 1)
        << "the line stands another step below the one before than the engine's";
  }
}

// Fault: a share of the width ("width:50%") was dropped, so the control
// kept a browser's own size; the engine takes the share of the cell's
// width the control stands in (the table's 300 less its borders and
// padding: 288).
TEST(FormControls, AShareOfItsCellsWidthSizesAControlAsTheEngines) {
  RealWindow w;
  ASSERT_EQ(w.Problem(), "");
  struct Row {
    const char* Before;
    const char* Control;
    const char* After;
    const char* Box;
  } rows[] = {
      {"one", "<input name=\"a\" value=\"7\" style=\"width:50%\">", "red", "INPUT0"},
      {"two", "<select name=\"b\" style=\"width:40%\"><option>Litres</option></select>", "green", "SELECT0"},
      {"three", "<textarea name=\"c\" style=\"width:60%;height:40px\">Check</textarea>", "blue", "TEXTAREA0"},
      {"four", "<input type=\"submit\" value=\"Go\" style=\"width:25%;margin-left:10%\">", "black", "INPUT0"},
  };
  std::string body = "<table width=\"300\" border=\"1\" cellspacing=\"0\" cellpadding=\"4\">";
  for (const Row& r : rows)
    body += std::string("<tr><td><span>") + r.Before + "</span>" + r.Control + "<span>" + r.After + "</span></td></tr>";
  const std::string page = w.OpenPage("share.htm", "<html><body>" + body + "</table></body></html>");
  w.Shot("opened");
  const std::map<std::string, testkit::EngineBox> engine = testkit::EngineBoxes(page);
  const QImage shot = w.EditorOnScreen();
  // The rows of the control's line, not the row above's.
  const BetweenWordsBand band{2, 1, [](const ControlBetweenWords& c) {
                                return std::pair(c.OursAfter.bottom() - static_cast<int>(c.Box.Height),
                                                 c.OursAfter.bottom() + 6);
                              }};
  for (size_t i = 0; i < std::size(rows); ++i) {
    const Row& r = rows[i];
    SCOPED_TRACE(r.Control);
    ControlBetweenWords found;
    ASSERT_TRUE(FindControlBetweenWords(w, engine, "BODY/TABLE0/TBODY0/TR" + std::to_string(i) + "/TD0/", r.Box,
                                        r.Before, r.After, band, found, &shot));
    const testkit::EngineBox &before = found.Before, &box = found.Box, &after = found.After;
    const QRect &oursAfter = found.OursAfter, &drawn = found.Drawn;
    const int end = found.End;
    EXPECT_NEAR(drawn.width(), box.Width, 2) << "is not as wide as the engine's";
    EXPECT_NEAR(drawn.left() - end, box.Left - before.Right(), 3) << "the control stands elsewhere";
    EXPECT_NEAR(oursAfter.left() - end, after.Left - before.Right(), 3)
        << "the word after the control stands elsewhere than the engine's";
  }
}

// Fault: a button's label was folded to plain characters, so "Go <b>now</b>"
// was as wide as "Go now" (the engine's is 64.1 to 61.9): each run of the
// label is measured and drawn in its own weight and slant. Each marked-up
// label stands beside its plain twin; the view's button grows over its
// twin as the engine's does.
TEST(FormControls, AButtonsMarkedUpLabelGrowsOverItsPlainTwinAsTheEngines) {
  RealWindow w;
  ASSERT_EQ(w.Problem(), "");
  struct Row {
    const char* Marked;
    const char* Plain;
  } rows[] = {
      {"Go <b>now</b>", "Go now"},
      {"<b>Store</b> all values", "Store all values"},
      {"<strong>Save</strong> and <b>send</b>", "Save and send"},
      {"<i>Slow</i> down", "Slow down"},
      {"<b><i>Stop</i></b> it", "Stop it"},
  };
  std::string body;
  for (size_t i = 0; i < 2 * std::size(rows); ++i)
    body += ParagraphOfControl(
        i, std::string("<button name=\"b\">") + (i % 2 == 0 ? rows[i / 2].Marked : rows[i / 2].Plain) + "</button>");
  const std::string page = w.OpenPage("labels.htm", "<html><body>" + body + "</body></html>");
  w.Shot("opened");
  const std::map<std::string, testkit::EngineBox> engine = testkit::EngineBoxes(page);
  const QImage shot = w.EditorOnScreen();
  // The view's button and the engine's, each paragraph's.
  std::vector<int> ours;
  std::vector<double> theirs;
  for (size_t i = 0; i < 2 * std::size(rows); ++i) {
    ControlBetweenWords found;
    ASSERT_TRUE(FindControlOfParagraph(w, engine, i, "BUTTON0", RowsAroundTheWordAfter(10, 4, 2), found, &shot));
    theirs.push_back(found.Box.Width);
    ours.push_back(found.Drawn.width());
  }
  for (size_t r = 0; r < std::size(rows); ++r) {
    SCOPED_TRACE(rows[r].Marked);
    const int grown = ours[2 * r] - ours[2 * r + 1];
    const double engineGrown = theirs[2 * r] - theirs[2 * r + 1];
    // To a pixel: the engine's widths stand on fractions.
    EXPECT_LE(std::abs(grown - engineGrown), 1.0)
        << "grows " << grown << " over its plain twin (" << ours[2 * r] << " to " << ours[2 * r + 1]
        << "), the engine's " << engineGrown;
  }
}

// Fault: a picture that sends the form and cannot be loaded showed its
// text alone, 8 pixels into its box; the engine shows its broken-picture
// mark, 16 pixels square at the box's left, and the text after it in the
// control's face.
TEST(FormControls, AnImageInputWithoutItsPictureShowsTheEnginesBrokenPictureMark) {
  RealWindow w;
  ASSERT_EQ(w.Problem(), "");
  struct Row {
    const char* Before;
    const char* Control;
    const char* After;
  } rows[] = {
      {"one", "<input type=\"image\" src=\"gone.png\" alt=\"Send\" name=\"a\">", "red"},
      {"two", "<input type=\"image\" src=\"lost.gif\" name=\"b\">", "green"},
  };
  std::string body;
  for (const Row& r : rows)
    body += std::string("<p><span>") + r.Before + "</span>" + r.Control + "<span>" + r.After + "</span></p>";
  const std::string page = w.OpenPage("missing.htm", "<html><body>" + body + "</body></html>");
  w.Shot("opened");
  const std::map<std::string, testkit::EngineBox> engine = testkit::EngineBoxes(page);
  const QImage shot = w.EditorOnScreen();
  for (size_t i = 0; i < std::size(rows); ++i) {
    const Row& r = rows[i];
    SCOPED_TRACE(r.Control);
    ControlBetweenWords found;
    ASSERT_TRUE(FindControlBetweenWords(w, engine, "BODY/P" + std::to_string(i) + "/", "INPUT0", r.Before, r.After,
                                        RowsAroundTheWordAfter(10, 4), found, &shot));
    const testkit::EngineBox &before = found.Before, &box = found.Box;
    const QRect& drawn = found.Drawn;
    const int end = found.End;
    EXPECT_NEAR(drawn.left() - end, box.Left - before.Right(), 2) << "the mark does not start the box";
    EXPECT_NEAR(drawn.width(), box.Width, 3) << "is not as wide as the engine's";
    EXPECT_NEAR(drawn.height(), box.Height, 2) << "is not as tall as the engine's";
    // The mark: its sky and its green hill in the box's first 16 columns.
    int sky = 0, hill = 0;
    for (int y = drawn.top(); y <= drawn.bottom(); ++y)
      for (int x = drawn.left(); x < drawn.left() + 16 && x <= drawn.right(); ++x) {
        const QRgb c = shot.pixel(x, y);
        sky += qBlue(c) > 200 && qRed(c) > 150 && qRed(c) < 235 ? 1 : 0;
        hill += qGreen(c) > 120 && qRed(c) < 120 && qBlue(c) < 120 ? 1 : 0;
      }
    EXPECT_GT(sky, 20) << "no sky of the broken-picture mark";
    EXPECT_GT(hill, 6) << "no hill of the broken-picture mark";
    // The text's ink starts after the mark.
    int text = -1;
    for (int x = drawn.left() + 16; x <= drawn.right() && text < 0; ++x)
      for (int y = drawn.top(); y <= drawn.bottom(); ++y)
        if (qGray(shot.pixel(x, y)) < 100) {
          text = x;
          break;
        }
    ASSERT_GE(text, 0) << "no text after the mark";
    EXPECT_LE(text - drawn.left(), 19) << "the text does not follow the mark";
  }
}

// Fault: the text beside a list stood a pixel lower against the list than
// the engine's, where beside a text field or a button it stands as the
// engine's does. The same word after each control: its ink's top against
// the control's top steps from a field's to a list's as the engine's text
// does (the engine tells where its text's box is, not its ink).
TEST(FormControls, TheTextBesideAListStandsAsTheEngines) {
  RealWindow w;
  ASSERT_EQ(w.Problem(), "");
  struct Row {
    const char* Before;
    const char* Control;
    const char* Box;
  } rows[] = {
      {"one", "<input name=\"b\" value=\"7\">", "INPUT0"},
      {"two", "<select name=\"a\"><option>Litres</option></select>", "SELECT0"},
      {"three", "<select name=\"c\"><option>Low</option><option selected>High</option></select>", "SELECT0"},
      {"four", "<input type=\"submit\" value=\"Go\">", "INPUT0"},
      {"five", "<select name=\"e\" style=\"width:120px\"><option>Cubic metres</option></select>", "SELECT0"},
  };
  std::string body;
  for (const Row& r : rows)
    body += std::string("<p><span>") + r.Before + "</span> " + r.Control + " <span>told</span></p>";
  const std::string page = w.OpenPage("lists.htm", "<html><body>" + body + "</body></html>");
  w.Shot("opened");
  const std::map<std::string, testkit::EngineBox> engine = testkit::EngineBoxes(page);
  const QImage shot = w.EditorOnScreen();
  // Ours less the engine's, the first row's (a text field) the measure.
  double first = 0;
  BetweenWordsBand band = RowsAroundTheWordAfter(10, 6, 2);
  band.RightGap = 2;
  for (size_t i = 0; i < std::size(rows); ++i) {
    const Row& r = rows[i];
    SCOPED_TRACE(r.Control);
    const std::string p = "BODY/P" + std::to_string(i);
    ControlBetweenWords found;
    ASSERT_TRUE(
        FindControlBetweenWords(w, engine, p + "/", r.Box, r.Before, "told", band, found, &shot, static_cast<int>(i) + 1));
    const QRect &after = found.OursAfter, &drawn = found.Drawn;
    int ink = -1;
    for (int y = after.top() - 4; y <= after.bottom() && ink < 0; ++y)
      for (int x = after.left(); x <= after.right(); ++x)
        if (qGray(shot.pixel(x, y)) < 128) {
          ink = y;
          break;
        }
    ASSERT_GE(ink, 0) << "the word after the control has no ink";
    const double apart = (ink - drawn.top()) - (engine.at(p + "/SPAN1").Top - engine.at(p + "/" + r.Box).Top);
    if (i == 0) first = apart;
    EXPECT_LE(std::abs(apart - first), 0.5) << "the word stands " << ink - drawn.top() << " below the control's top, "
                                            << "the engine's text " << engine.at(p + "/SPAN1").Top - engine.at(p + "/" + r.Box).Top;
  }
}

// Fault: a plain button's label was measured in the surface's whole-pixel
// font (13 pixels for the engine's 13.33) and its hinted advances, so the
// button came out 2 to 3.5 pixels narrower than the engine's ("Store all
// values" 105 to 107.1); a list was as short of its widest option. The
// label is now the face's own advances at the control's em, added up and
// rounded once.
TEST(FormControls, APlainLabelIsAsWideAsTheEnginesAtEverySize) {
  RealWindow w;
  ASSERT_EQ(w.Problem(), "");
  struct Row {
    const char* Control;
    const char* Box;
  } rows[] = {
      {"<button name=\"a\">Store all values</button>", "BUTTON0"},
      {"<button name=\"b\">Plain words</button>", "BUTTON0"},
      {"<input type=\"submit\" value=\"Apply all\">", "INPUT0"},
      {"<input type=\"reset\">", "INPUT0"},
      {"<button name=\"c\" style=\"font-size:11px\">Store all values</button>", "BUTTON0"},
      {"<input type=\"submit\" value=\"Send the values\" style=\"font-size:15px\">", "INPUT0"},
      {"<button name=\"d\" style=\"font-size:20px\">Plain words</button>", "BUTTON0"},
      {"<select name=\"e\"><option>Store all values</option><option>Low</option></select>", "SELECT0"},
      {"<select name=\"f\" style=\"font-size:15px\"><option>Plain words</option></select>", "SELECT0"},
  };
  std::string body;
  for (size_t i = 0; i < std::size(rows); ++i) body += ParagraphOfControl(i, rows[i].Control);
  const std::string page = w.OpenPage("plain.htm", "<html><body>" + body + "</body></html>");
  w.Shot("opened");
  const std::map<std::string, testkit::EngineBox> engine = testkit::EngineBoxes(page);
  for (size_t i = 0; i < std::size(rows); ++i) {
    SCOPED_TRACE(rows[i].Control);
    ControlBetweenWords found;
    ASSERT_TRUE(FindControlOfParagraph(w, engine, i, rows[i].Box, RowsAroundTheWordAfter(12, 6), found));
    // Rounded once: within half a pixel, and a pixel for the frame's
    // column the engine's fraction falls in.
    EXPECT_LE(std::abs(found.Drawn.width() - found.Box.Width), 1.0)
        << "is " << found.Drawn.width() << " wide, the engine's " << found.Box.Width;
    EXPECT_NEAR(found.OursAfter.left() - found.End, found.After.Left - found.Before.Right(), 2)
        << "the word after the control stands elsewhere than the engine's";
  }
}

// Fault: a picture that sends the form and cannot be loaded, given a size
// by its attributes or its rules, kept it only when both its width and
// height attributes were given; its rules' height, or a width alone, left
// it a line's text with the mark, and its mark and text were drawn with
// no frame. The engine keeps the room asked for (a side not asked for as
// long as the other), framed in silver with the mark in its corner and
// the text after it, below the mark when it does not fit beside it; a
// room too small for the mark shows the text alone.
TEST(FormControls, AnImageInputOfASetSizeWithoutItsPictureKeepsTheEnginesRoom) {
  RealWindow w;
  ASSERT_EQ(w.Problem(), "");
  struct Row {
    const char* Control;
    bool Framed;
    // The text's first ink: beside the mark, or below it.
    bool TextBeside;
  } rows[] = {
      {"<input type=\"image\" src=\"gone.png\" alt=\"Send\" name=\"a\" width=\"80\" height=\"30\">", true, true},
      {"<input type=\"image\" src=\"gone.png\" alt=\"Send\" name=\"b\" style=\"width:90px;height:34px\">", true, true},
      {"<input type=\"image\" src=\"gone.png\" alt=\"Send\" name=\"c\" width=\"70\">", true, true},
      {"<input type=\"image\" src=\"gone.png\" alt=\"Send\" name=\"d\" style=\"height:40px\">", true, false},
      {"<input type=\"image\" src=\"gone.png\" alt=\"Send\" name=\"e\" width=\"60\" height=\"30\" style=\"width:100px\">",
       true, true},
      {"<input type=\"image\" src=\"gone.png\" alt=\"Go\" name=\"f\" width=\"12\" height=\"12\">", false, true},
  };
  std::string body;
  for (size_t i = 0; i < std::size(rows); ++i) body += ParagraphOfControl(i, rows[i].Control);
  const std::string page = w.OpenPage("rooms.htm", "<html><body>" + body + "</body></html>");
  w.Shot("opened");
  const std::map<std::string, testkit::EngineBox> engine = testkit::EngineBoxes(page);
  for (size_t i = 0; i < std::size(rows); ++i) {
    const Row& r = rows[i];
    SCOPED_TRACE(r.Control);
    const testkit::EngineBox& paragraph = engine.at("BODY/P" + std::to_string(i));
    ControlBetweenWords found;
    ASSERT_TRUE(FindControlOfParagraph(w, engine, i, "INPUT0", ParagraphRows(paragraph), found));
    w.Shot("row-" + std::to_string(i));
    const QRect& drawn = found.Drawn;
    const testkit::EngineBox &before = found.Before, &box = found.Box, &after = found.After;
    EXPECT_NEAR(found.OursAfter.left() - found.End, after.Left - before.Right(), 2)
        << "the word after it stands elsewhere than the engine's: the room is not as wide";
    if (!r.Framed) {
      // The text alone, cut to the room.
      EXPECT_LE(drawn.width(), box.Width + 1) << "reaches out of its room";
      continue;
    }
    EXPECT_NEAR(drawn.left() - found.End, box.Left - before.Right(), 2) << "the room stands elsewhere";
    EXPECT_NEAR(drawn.width(), box.Width, 1) << "is not as wide as the engine's";
    EXPECT_NEAR(drawn.height(), box.Height, 1) << "is not as tall as the engine's";
    EXPECT_NEAR(drawn.bottom() - found.Ours.bottom(), box.Bottom() - before.Bottom(), 2)
        << "stands higher or lower beside the word than the engine's";
    const QImage shot = w.EditorOnScreen();
    // The silver frame round the room.
    int silver = 0;
    for (int x = drawn.left(); x <= drawn.right(); ++x)
      for (int y : {drawn.top(), drawn.bottom()}) {
        const QRgb c = shot.pixel(x, y);
        silver += qRed(c) == qGreen(c) && qGreen(c) == qBlue(c) && qRed(c) > 170 && qRed(c) < 215 ? 1 : 0;
      }
    EXPECT_GT(silver, 2 * drawn.width() - 8) << "the room is not framed in silver";
    // The mark's hill in its corner, two pixels in.
    int hill = 0;
    for (int y = drawn.top() + 2; y < drawn.top() + 18; ++y)
      for (int x = drawn.left() + 2; x < drawn.left() + 18; ++x) {
        const QRgb c = shot.pixel(x, y);
        hill += qGreen(c) > 120 && qRed(c) < 120 && qBlue(c) < 120 ? 1 : 0;
      }
    EXPECT_GT(hill, 6) << "no broken-picture mark in the room's corner";
    // The text's first ink: right of the mark in its rows, or below it.
    QRect text;
    for (int y = drawn.top() + 2; y < drawn.bottom(); ++y)
      for (int x = drawn.left() + 2; x < drawn.right(); ++x)
        if (qGray(shot.pixel(x, y)) < 100 && (x >= drawn.left() + 18 || y >= drawn.top() + 18))
          text |= QRect(x, y, 1, 1);
    ASSERT_FALSE(text.isNull()) << "no text in the room";
    if (r.TextBeside) {
      EXPECT_GE(text.left(), drawn.left() + 18) << "the text is not beside the mark";
      EXPECT_LT(text.top(), drawn.top() + 18) << "the text is not beside the mark";
    } else {
      EXPECT_GE(text.top(), drawn.top() + 18) << "the text is not below the mark";
      EXPECT_LT(text.left(), drawn.left() + 18) << "the text does not start a line of its own";
    }
  }
}

// Fault: a column of a table with a width gave up all its room to a nested
// table beside it, whatever form control it held: a field with a share of
// the width ("width:50%") shrank to nothing and was no longer drawn, and a
// field of its own size stood out over the next column. The engine's
// column gives way down to the least the control takes: a field's, a
// list's or an area's frame when its width is a share, a button's label,
// a control's own width; the table grows past its width for the rest.
TEST(FormControls, AColumnGivesWayToAControlNoFurtherThanTheEngines) {
  RealWindow w;
  ASSERT_EQ(w.Problem(), "");
  struct Row {
    const char* Control;
    const char* Box;   // the engine's, in the row's first cell
    const char* Word;  // in the nested table beside it
  } rows[] = {
      {"<input name=\"a\" value=\"7\" style=\"width:50%\">", "INPUT0", "red"},
      {"<select name=\"b\" style=\"width:40%\"><option>Litres</option></select>", "SELECT0", "green"},
      {"<textarea name=\"c\" style=\"width:60%\">Check</textarea>", "TEXTAREA0", "blue"},
      {"<input type=\"submit\" value=\"Go\" style=\"width:25%\">", "INPUT0", "black"},
      {"<input name=\"d\" size=\"10\">", "INPUT0", "white"},
      {"<input name=\"e\" style=\"width:50%;margin-left:10%\">", "INPUT0", "brown"},
  };
  // The first table, a letter beside its nested table, is where the
  // others are measured from: the view's borderless cells have guides of
  // their own to make room for, the engine's none.
  const auto table = [](const std::string& aFirstCell, const std::string& aWord) {
    return "<table width=\"300\" border=\"0\"><tr><td>" + aFirstCell +
           "</td><td><table width=\"300\" cellspacing=\"0\" cellpadding=\"0\"><tr><td><span>" + aWord +
           "</span></td></tr></table></td></tr></table>";
  };
  std::string body = "<p><span>Reading</span></p>" + table("<span>I</span>", "gold");
  for (const Row& r : rows) body += table(r.Control, r.Word);
  const std::string page = w.OpenPage("give-way.htm", "<html><body>" + body + "</body></html>");
  w.Shot("opened");
  const std::map<std::string, testkit::EngineBox> engine = testkit::EngineBoxes(page);
  const QImage shot = w.EditorOnScreen();
  const QRect reading = w.TextRectInEditor("Reading"), gold = w.TextRectInEditor("gold");
  ASSERT_FALSE(reading.isNull() || gold.isNull());
  const std::string goldPath = "BODY/TABLE0/TBODY0/TR0/TD1/TABLE0/TBODY0/TR0/TD0/SPAN0";
  ASSERT_TRUE(engine.count("BODY/P0/SPAN0") && engine.count(goldPath)) << "the engine laid out no reference word";
  const double engineReading = engine.at("BODY/P0/SPAN0").Left, engineGold = engine.at(goldPath).Left;
  for (size_t i = 0; i < std::size(rows); ++i) {
    const Row& r = rows[i];
    SCOPED_TRACE(r.Control);
    const std::string cells = "BODY/TABLE" + std::to_string(i + 1) + "/TBODY0/TR0/";
    const std::string nested = cells + "TD1/TABLE0/TBODY0/TR0/TD0/SPAN0";
    ASSERT_TRUE(engine.count(cells + "TD0/" + r.Box) && engine.count(nested)) << "the engine laid out no " << cells;
    const testkit::EngineBox& box = engine.at(cells + "TD0/" + r.Box);
    const QRect word = w.TextRectInEditor(r.Word);
    ASSERT_FALSE(word.isNull()) << "the nested table's word is not on the page";
    // The column holding the control is as wide as the engine's where the
    // nested table beside it starts.
    EXPECT_NEAR(word.left() - gold.left(), engine.at(nested).Left - engineGold, 3)
        << "the next column starts elsewhere than the engine's";
    // The control, alone left of the nested table on its row's band.
    const int middle = word.center().y();
    const int half = static_cast<int>(box.Height / 2) + 2;
    const QRect drawn = DrawnBox(shot, reading.left() - 2, word.left() - 3, middle - half, middle + half);
    ASSERT_FALSE(drawn.isNull()) << "the control is not drawn";
    EXPECT_NEAR(drawn.width(), box.Width, 2) << "is not as wide as the engine's";
    EXPECT_NEAR(drawn.left() - reading.left(), box.Left - engineReading, 3) << "the control stands elsewhere";
  }
}

namespace formcontrols {

// Each control (as written, and the engine's name of its box) in a
// paragraph of its own between its words, measured against the engine's
// box: within a pixel each way, the engine's fractions rounded once.
void ExpectSizedAsTheEngines(RealWindow& w, const std::string& aFile,
                             const std::vector<std::pair<const char*, const char*>>& aRows) {
  ASSERT_LE(aRows.size(), std::size(kWordsBefore));
  std::string body;
  for (size_t i = 0; i < aRows.size(); ++i) body += ParagraphOfControl(i, aRows[i].first);
  const std::string page = w.OpenPage(aFile, "<html><body>" + body + "</body></html>");
  w.Shot("opened");
  const std::map<std::string, testkit::EngineBox> engine = testkit::EngineBoxes(page);
  for (size_t i = 0; i < aRows.size(); ++i) {
    SCOPED_TRACE(aRows[i].first);
    ASSERT_TRUE(engine.count("BODY/P" + std::to_string(i))) << "the engine laid out no paragraph " << i;
    const testkit::EngineBox& paragraph = engine.at("BODY/P" + std::to_string(i));
    ControlBetweenWords found;
    ASSERT_TRUE(FindControlOfParagraph(w, engine, i, aRows[i].second, ParagraphRows(paragraph), found));
    EXPECT_LE(std::abs(found.Drawn.width() - found.Box.Width), 1.0)
        << "is " << found.Drawn.width() << " wide, the engine's " << found.Box.Width;
    EXPECT_LE(std::abs(found.Drawn.height() - found.Box.Height), 1.0)
        << "is " << found.Drawn.height() << " tall, the engine's " << found.Box.Height;
  }
}

}  // namespace formcontrols

// Fault: a control's own font size was taken to the whole pixel (11.5 as
// 12, 12.5 as 12), so a button, a list and a field at 11.5 pixels stood
// wider and taller than the engine's (its button 94.6 wide, ours 98).
TEST(FormControls, AFractionalFontSizeSizesAControlAsTheEngines) {
  RealWindow w;
  ASSERT_EQ(w.Problem(), "");
  ExpectSizedAsTheEngines(w, "fractional.htm", {
      {"<button name=\"a\" style=\"font-size:11.5px\">Store all values</button>", "BUTTON0"},
      {"<button name=\"b\" style=\"font-size:12.5px\">Store all values</button>", "BUTTON0"},
      {"<button name=\"c\" style=\"font-size:13.33px\">Store all values</button>", "BUTTON0"},
      {"<input type=\"submit\" value=\"Send the values\" style=\"font-size:11.5px\">", "INPUT0"},
      {"<select name=\"d\" style=\"font-size:11.5px\"><option>Store all values</option></select>", "SELECT0"},
      {"<select name=\"e\" style=\"font-size:12.5px\"><option>Plain words</option></select>", "SELECT0"},
      {"<input name=\"f\" size=\"20\" value=\"7\" style=\"font-size:11.5px\">", "INPUT0"},
      {"<input name=\"g\" size=\"10\" value=\"7\" style=\"font-size:12.5px\">", "INPUT0"},
  });
}

// Fault: a text area measured its columns in its face at three times its
// size, to the whole pixel, where the engine takes the face's advance at
// its size (the whole pixel above where that is nearer): at 11 pixels
// forty columns were 266 wide, the engine's 279.
TEST(FormControls, ATextAreasColumnsAreAsWideAsTheEngines) {
  RealWindow w;
  ASSERT_EQ(w.Problem(), "");
  ExpectSizedAsTheEngines(w, "columns.htm", {
      {"<textarea name=\"a\" cols=\"10\">Check</textarea>", "TEXTAREA0"},
      {"<textarea name=\"b\" cols=\"20\">Check</textarea>", "TEXTAREA0"},
      {"<textarea name=\"c\" cols=\"40\">Check</textarea>", "TEXTAREA0"},
      {"<textarea name=\"d\" cols=\"40\" style=\"font-size:11px\">Check</textarea>", "TEXTAREA0"},
      {"<textarea name=\"e\" cols=\"20\" style=\"font-size:16px\">Check</textarea>", "TEXTAREA0"},
      {"<textarea name=\"f\" cols=\"20\" style=\"font-size:12px\">Check</textarea>", "TEXTAREA0"},
      {"<textarea name=\"g\" cols=\"10\" style=\"font-size:20px\">Check</textarea>", "TEXTAREA0"},
      {"<textarea name=\"h\" cols=\"20\" rows=\"3\" style=\"font-size:11.5px\">Check</textarea>", "TEXTAREA0"},
  });
}

// Fault: a button narrower than its label (a width of its own, or a share
// of a table's column squeezed to its frame) centred the label and cut it
// at both sides. The engine starts such a label at the box's padding: an
// input's is cut at its border, a button element's runs on past its box.
TEST(FormControls, ALabelWiderThanItsButtonStartsAndRunsOnAsTheEngines) {
  RealWindow w;
  ASSERT_EQ(w.Problem(), "");
  struct Row {
    const char* Control;
    const char* Box;
    bool RunsOn;
  } rows[] = {
      {"<input type=\"submit\" value=\"Go\" style=\"width:16px;margin-right:40px\">", "INPUT0", false},
      {"<input type=\"reset\" style=\"width:30px;margin-right:40px\">", "INPUT0", false},
      {"<button name=\"a\" style=\"width:16px;margin-right:60px\">Store</button>", "BUTTON0", true},
      {"<button name=\"b\" style=\"width:24px;margin-right:60px\"><b>Store</b> it</button>", "BUTTON0", true},
  };
  // Each row's twin at its own width gives the label's width: the twin's
  // less its padding and border.
  const char* twins[] = {
      "<input type=\"submit\" value=\"Go\">",
      "<input type=\"reset\">",
      "<button name=\"c\">Store</button>",
      "<button name=\"d\"><b>Store</b> it</button>",
  };
  const size_t count = std::size(rows);
  std::string body;
  for (size_t i = 0; i < count; ++i) body += ParagraphOfControl(i, rows[i].Control);
  for (size_t i = 0; i < count; ++i) body += ParagraphOfControl(count + i, twins[i]);
  const std::string page = w.OpenPage("squeezed.htm", "<html><body>" + body + "</body></html>");
  w.Shot("opened");
  const std::map<std::string, testkit::EngineBox> engine = testkit::EngineBoxes(page);
  for (size_t i = 0; i < count; ++i) {
    const Row& r = rows[i];
    SCOPED_TRACE(r.Control);
    const std::string twin = "BODY/P" + std::to_string(count + i) + "/" + r.Box;
    ASSERT_TRUE(engine.count(twin)) << "the engine laid out no " << twin;
    const double label = engine.at(twin).Width - 16;
    ControlBetweenWords found;
    ASSERT_TRUE(FindControlOfParagraph(w, engine, i, r.Box, RowsAroundTheWordAfter(8, 6), found));
    ASSERT_NEAR(found.Drawn.left() - found.End, found.Box.Left - found.Before.Right(), 3)
        << "the control stands elsewhere";
    // The frame is the engine's width from the first column drawn; the
    // label's ink is what is drawn inside it and past it.
    const QImage shot = w.EditorOnScreen();
    const int left = found.Drawn.left(), right = left + static_cast<int>(std::lround(found.Box.Width)) - 1;
    const QRect inside = DrawnBox(shot, left + 2, right - 2, found.Drawn.top() + 2, found.Drawn.bottom() - 2);
    ASSERT_FALSE(inside.isNull()) << "no label is drawn inside the button";
    EXPECT_NEAR(inside.left() - left, 8, 2) << "the label starts elsewhere than the engine's, at its padding";
    const QRect past = DrawnBox(shot, right + 1, found.OursAfter.left() - 2, found.Drawn.top(), found.Drawn.bottom());
    if (!r.RunsOn) {
      EXPECT_TRUE(past.isNull()) << "the label runs past the input's border, where the engine cuts it";
      continue;
    }
    ASSERT_FALSE(past.isNull()) << "the label is cut at the button's border, where the engine's runs on";
    EXPECT_NEAR(past.right() + 1 - left, 8 + label, 3) << "the label runs on elsewhere than the engine's";
  }
}

namespace formcontrols {

// The columns of a label's ink inside a control's box drawn at aBox: what
// is drawn in the box's middle rows, where every letter has its body,
// between its borders.
QRect LabelInk(const QImage& aShot, const QRect& aBox) {
  const int middle = aBox.top() + aBox.height() / 2;
  return DrawnBox(aShot, aBox.left() + 3, aBox.right() - 3, middle - 2, middle + 1);
}

// The page as the preview's engine prints it, read back at the screen's
// resolution (a page pixel to a pixel), its body's top left corner at
// (aMargin, aMargin).
QImage EnginePrint(RealWindow& w, const std::string& aName, const std::string& aHtml, int aMargin) {
  const std::string page = w.Folders().Write(aName, aHtml);
  const std::string pdf = rtl::ChangeFileExt(page, ".pdf");
  int status = 0;
  testkit::CommandOutput("QT_QPA_PLATFORM=offscreen " + std::string(TOLVANE_BIN_DIR) + "/browser_layout_oracle --pdf '" +
                             page + "' '" + pdf + "' " + std::to_string(aMargin) + " 2>/dev/null",
                         &status);
  EXPECT_EQ(status, 0) << "the engine did not print " << page;
  return PaperSheet(page, 1, 96);
}

}  // namespace formcontrols

// Fault: a control's label was measured at its size in fractions of a
// pixel (11.5) but drawn in the nearest whole-pixel font (12), so a long
// label's letters stood wider than the engine's and filled its box's
// padding: "Store all the values" at 11.5 pixels was 4 pixels wider.
TEST(FormControls, ALabelAtAFractionalSizeIsDrawnAsWideAsTheEngines) {
  RealWindow w;
  ASSERT_EQ(w.Problem(), "");
  const std::pair<const char*, const char*> rows[] = {
      {"<button name=\"a\" style=\"font-size:11.5px\">Store all the values</button>", "BUTTON0"},
      {"<button name=\"b\" style=\"font-size:12.5px\">Store all the values</button>", "BUTTON0"},
      {"<input type=\"submit\" value=\"Send all the values\" style=\"font-size:13.33px\">", "INPUT0"},
      {"<input type=\"reset\" value=\"Clear the whole form\" style=\"font-size:14.6px\">", "INPUT0"},
      {"<input name=\"c\" size=\"30\" value=\"Reading of the tank\" style=\"font-size:11.5px\">", "INPUT0"},
      // A whole size is drawn as before.
      {"<button name=\"d\" style=\"font-size:12px\">Store all the values</button>", "BUTTON0"},
  };
  std::string body;
  for (size_t i = 0; i < std::size(rows); ++i) body += ParagraphOfControl(i, rows[i].first);
  const std::string html = "<html><body>" + body + "</body></html>";
  const std::string page = w.OpenPage("labelsize.htm", html);
  w.Shot("opened");
  const std::map<std::string, testkit::EngineBox> engine = testkit::EngineBoxes(page);
  constexpr int kMargin = 24;
  const QImage paper = EnginePrint(w, "labelsize-engine.htm", html, kMargin);
  ASSERT_FALSE(paper.isNull()) << "the engine printed nothing";
  for (size_t i = 0; i < std::size(rows); ++i) {
    SCOPED_TRACE(rows[i].first);
    ControlBetweenWords found;
    ASSERT_TRUE(FindControlOfParagraph(w, engine, i, rows[i].second, RowsAroundTheWordAfter(8, 6), found));
    const QRect ours = LabelInk(w.EditorOnScreen(), found.Drawn);
    ASSERT_FALSE(ours.isNull()) << "no label is drawn in the control";
    // The engine's box on its paper, found as ours is: what is drawn
    // between its words.
    const QRect around(kMargin + static_cast<int>(std::lround(found.Box.Left)) - 3,
                       kMargin + static_cast<int>(std::lround(found.Box.Top)) - 3,
                       static_cast<int>(std::lround(found.Box.Width)) + 6,
                       static_cast<int>(std::lround(found.Box.Height)) + 6);
    const int before = kMargin + static_cast<int>(std::ceil(found.Before.Right())) + 1;
    const int after = kMargin + static_cast<int>(std::floor(found.After.Left)) - 2;
    const QRect printed =
        DrawnBox(paper, std::max(around.left(), before), std::min(around.right(), after), around.top(), around.bottom());
    ASSERT_FALSE(printed.isNull()) << "the engine's control is not on its paper";
    const QRect theirs = LabelInk(paper, printed);
    ASSERT_FALSE(theirs.isNull()) << "the engine's label is not on its paper";
    EXPECT_LE(std::abs(ours.width() - theirs.width()), 1)
        << "the label's ink is " << ours.width() << " wide, the engine's " << theirs.width();
  }
}

// Fault: a text field whose value is a module tag (a settings page's
// value="<!--(READ IP)-->") showed empty, where the preview fills in the
// module's value: the editor shows each of the module's tags as the
// picture the application draws for it, and in a field it shows none of
// it. The field stands as the engine's, its value's own text around the
// tag's picture, the picture's command words inside the field.
TEST(FormControls, AModuleTagInAFieldsValueShowsAsItsPictureInTheField) {
  RealWindow w;
  ASSERT_EQ(w.Problem(), "");
  const struct {
    const char* Control;
    const char* Command;  // the picture's source names the tag so
    bool TextAround;
  } rows[] = {
      {"<input type=\"text\" name=\"IP\" value=\"<!--(READ IP)-->\" size=\"24\">", "READ_20IP", false},
      {"<input name=\"volts\" value=\"Pin <!--(PIN 1)--> V\" size=\"24\">", "PIN_201", true},
  };
  std::string body;
  for (size_t i = 0; i < std::size(rows); ++i) body += ParagraphOfControl(i, rows[i].Control);
  const std::string page = w.OpenPage("tagged.htm", "<html><body>" + body + "</body></html>");
  w.Shot("opened");
  const std::map<std::string, testkit::EngineBox> engine = testkit::EngineBoxes(page);
  const QImage shot = w.EditorOnScreen();
  htmlview::TpsImageCache* cache = w.Form()->HTMLEdit->ImageCache();
  ASSERT_NE(cache, nullptr);
  for (size_t i = 0; i < std::size(rows); ++i) {
    SCOPED_TRACE(rows[i].Control);
    const std::string paragraph = "BODY/P" + std::to_string(i);
    ASSERT_TRUE(engine.count(paragraph)) << "the engine laid out no " << paragraph;
    ControlBetweenWords found;
    ASSERT_TRUE(FindControlOfParagraph(w, engine, i, "INPUT0", ParagraphRows(engine.at(paragraph)), found, &shot));
    EXPECT_NEAR(found.Drawn.width(), found.Box.Width, 1) << "the field is not as wide as the engine's";
    EXPECT_NEAR(found.Drawn.height(), found.Box.Height, 1) << "the field is not as tall as the engine's";
    // The dark ink inside the field's frame: the picture's sides and words
    // (and the value's own words around it).
    QRect ink;
    const QRect inside = found.Drawn.adjusted(2, 2, -2, -2);
    for (int y = inside.top(); y <= inside.bottom(); ++y)
      for (int x = inside.left(); x <= inside.right(); ++x)
        if (qGray(shot.pixel(x, y)) < 90) ink |= QRect(x, y, 1, 1);
    ASSERT_FALSE(ink.isNull()) << "the field shows nothing";
    // The application's picture of the tag, as the page's text shows it.
    vcl::TGraphic* picture = nullptr;
    for (rtl::Integer k = 0; k < cache->Count() && !picture; ++k)
      if (const rtl::AnsiString source = cache->GetSource(k); source.find(rows[i].Command) != rtl::AnsiString::npos)
        picture = cache->GetGraphicBySource(source);
    ASSERT_NE(picture, nullptr) << "no picture of the tag was asked for";
    if (rows[i].TextAround) {
      EXPECT_GT(ink.width(), picture->Width() + 12) << "the value's words are not shown beside the picture";
    } else {
      EXPECT_NEAR(ink.left(), found.Drawn.left() + 5, 3) << "the picture does not start the field's text";
      EXPECT_NEAR(ink.width(), picture->Width() - 3, 4) << "the field does not show the tag's picture";
    }
  }
}

// Fault: a text area holding a module tag (a settings page's
// <textarea><!--(READ IP)--></textarea>) showed the editor's own markup of
// the tag as its text ("Now <#_zelbe54f7mdl ty..."). The module fills the
// tag in as it serves the page; the area reads the text around the tag as
// an area holding that text alone reads it, shows the tag's picture where
// it stands (UserFaults.AModuleTagInATextAreaShowsAsItsPictureAndIsSavedWhereItStood),
// and the saved page keeps the tag where it stood.
TEST(FormControls, ATextAreaHoldingAModuleTagShowsNoneOfTheEditorsMarkup) {
  using namespace formcontrols;
  const struct {
    const char* Name;
    const char* Tagged;
    const char* Around;  // the text an area without the tags holds
    size_t Tags;
  } rows[] = {
      {"a tag after words", "Now <!--(READ IP)-->", "Now ", 1},
      {"a tag starting the second line", "Line one\n<!--(PIN 1)--> V\nEnd", "Line one\n V\nEnd", 1},
      {"two tags around a slash", "<!--(READ IP)-->/<!--(READ NMASK)-->", "/", 2},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.Name);
    RealWindow w;
    ASSERT_EQ(w.Problem(), "");
    htmledit::TpsHTMLEdit* editor = w.Form()->HTMLEdit;
    const std::string page = w.OpenPage(
        "area.htm", std::string("<html><body><p>Settings</p><form><p><textarea name=\"A\" cols=\"30\" rows=\"3\">") +
                        row.Tagged + "</textarea></p><p><textarea name=\"B\" cols=\"30\" rows=\"3\">" + row.Around +
                        "</textarea></p></form></body></html>");
    std::vector<htmlview::TpsFormControlNode*> controls;
    CollectControls(editor->RootWindow(), controls);
    ASSERT_EQ(controls.size(), 2u);
    const QRect tagged = ControlOnEditor(editor, controls[0]), around = ControlOnEditor(editor, controls[1]);
    ASSERT_EQ(tagged.size(), around.size());
    const QImage shown = EditorWithoutCaret(w);
    w.Shot("opened");
    const QImage taggedShown = shown.copy(tagged), aroundShown = shown.copy(around);
    EXPECT_TRUE(controls[0]->Look().Text == controls[1]->Look().Text)
        << "the area holding the tag reads other text than the one without it";
    EXPECT_EQ(controls[0]->Look().ValueTags.size(), row.Tags) << "the area does not hold each tag to show";
    int ink = 0;
    for (int y = 2; y < aroundShown.height() - 2; ++y)
      for (int x = 2; x < aroundShown.width() - 2; ++x) ink += qGray(aroundShown.pixel(x, y)) < 110;
    EXPECT_GT(ink, 10) << "the area shows no text";
    w.Keep(taggedShown, "area-with-tags");
    w.ClickText("Settings", true);
    w.Input().Type(" Zq");
    w.Input().Key(Qt::Key_S, Qt::ControlModifier);
    w.Input().Settle();
    w.Shot("saved");
    EXPECT_NE(Slurp(page).find(std::string(">") + row.Tagged + "</textarea>"), std::string::npos) << Slurp(page);
  }
}

// Fault: a check box that a module tag checks, as a settings page writes
// it (<input type="checkbox" ... <!--(IF DHCP = 1)-->checked<!--(ENDIF)--> >),
// was read with its start tag ending at the ">" of the first module tag
// inside it: "checked" and the ENDIF's picture stood beside the box as the
// page's words, the box came out unchecked, and a word typed elsewhere
// and saved left the page with the box cut off from its tags. Now the tags
// stay inside the box's tag: the box stands between its words, drawn as
// its plainly checked twin is (the view shows what each branch of a
// condition holds, as it shows the words a condition guards), the page is
// saved as written while the box's form is not edited, and with the tags
// where they stood when the editor writes the form out again.
TEST(FormControls, ACheckBoxATagChecksIsSavedAsWritten) {
  RealWindow w;
  ASSERT_EQ(w.Problem(), "");
  const std::string body =
      "<p>Network settings</p><form action=\"set.cgi\">"
      "<p>DHCP <input type=\"checkbox\" name=\"dhcp\" value=\"1\" <!--(IF DHCP = 1)-->checked<!--(ENDIF)--> > "
      "enabled</p>"
      "<p>Twin <input type=\"checkbox\" name=\"twin\" value=\"1\" checked> armed</p>"
      "<p>Address <input type=\"text\" name=\"ip\" value=\"<!--(READ IP)-->\" size=\"16\"> given</p>"
      "</form><p>Closing words</p>";
  const std::string page =
      w.OpenPage("dhcp.htm", "<html><head><title>Network</title></head><body>" + body + "</body></html>");
  w.Shot("opened");
  for (const char* piece : {"checked", "zelbe", ">"})
    EXPECT_TRUE(w.TextRectInEditor(piece).isNull()) << "\"" << piece << "\" is shown as the page's words";
  const QImage shot = w.EditorOnScreen();
  const QRect dhcp = w.TextRectInEditor("DHCP"), enabled = w.TextRectInEditor("enabled");
  const QRect twin = w.TextRectInEditor("Twin"), armed = w.TextRectInEditor("armed");
  ASSERT_FALSE(dhcp.isNull() || enabled.isNull() || twin.isNull() || armed.isNull());
  EXPECT_NEAR(enabled.top(), dhcp.top(), 2) << "the box's words are not on one line";
  const QRect box = DrawnBox(shot, dhcp.right() + 2, enabled.left() - 1, enabled.top() - 10, enabled.bottom() + 4);
  const QRect plain = DrawnBox(shot, twin.right() + 2, armed.left() - 1, armed.top() - 10, armed.bottom() + 4);
  ASSERT_FALSE(plain.isNull()) << "the plainly checked box is not drawn";
  ASSERT_FALSE(box.isNull()) << "no box is drawn between \"DHCP\" and \"enabled\"";
  EXPECT_EQ(box.size(), plain.size()) << "the box is drawn otherwise than its plainly checked twin";
  EXPECT_GT(BluePixels(shot, plain), 20);
  EXPECT_EQ(BluePixels(shot, box), BluePixels(shot, plain)) << "the box is not drawn checked as its twin";

  // A word typed after the page's last words: the form is saved as
  // written, byte for byte.
  w.ClickText("Closing words", true);
  w.Input().Type(" Zq7");
  w.Input().Key(Qt::Key_S, Qt::ControlModifier);
  w.Input().Settle();
  w.Shot("saved");
  std::string expected = body;
  expected.insert(expected.find("Closing words") + 13, " Zq7");
  // The beautifier's blanks beside the tags aside.
  EXPECT_EQ(WithoutBlanksBesideTags(FlatBody(Slurp(page))), WithoutBlanksBesideTags(expected));

  // A word typed after the box's own words: the editor writes the form's
  // controls out again, each bare attribute still bare (the twin's too),
  // and the box keeps its tags where they stood.
  w.ClickText("enabled", true);
  w.Input().Type(" now");
  w.Input().Key(Qt::Key_S, Qt::ControlModifier);
  w.Input().Settle();
  w.Shot("saved-again");
  expected.insert(expected.find("enabled") + 7, " now");
  EXPECT_EQ(WithoutBlanksBesideTags(FlatBody(Slurp(page))), WithoutBlanksBesideTags(expected));
}

// Fault: a text field whose value is a module tag, written unquoted with
// the next attribute glued to the tag (value=<!--(READ IP)-->size=16), was
// read with that attribute's name taken from the tag's tail: the value
// kept the tag's head only, and the saved page wrote the field with a tag
// that never ended, which took the words after the field up to the next
// quote into the field. Now the tag stays whole in the value and the next
// attribute keeps its name: the page saves with the field as written and
// the words beside it.
TEST(FormControls, AModuleTagGluedToTheNextAttributeStaysInTheFieldsValue) {
  RealWindow w;
  ASSERT_EQ(w.Problem(), "");
  const std::string page = w.OpenPage(
      "address.htm", "<html><head><title>Network</title></head><body>"
                     "<p>Address <input type=text name=ip value=<!--(READ IP)-->size=16> given \"now\"</p>"
                     "<p>Closing words</p></body></html>");
  w.Shot("opened");
  for (const char* piece : {"zelbe", "size", "now"})
    EXPECT_EQ(w.TextRectInEditor(piece).isNull(), std::string(piece) != "now") << "\"" << piece << "\"";
  w.ClickText("Closing words", true);
  w.Input().Type(" Zq7");
  w.Input().Key(Qt::Key_S, Qt::ControlModifier);
  w.Input().Settle();
  w.Shot("saved");
  EXPECT_EQ(SavedBodyAsRead(page),
            "E 1 p\nT 2 Address\nE 2 input name=ip size=16 type=text value=<!--(READ IP)-->\nT 2 given \"now\"\n"
            "E 1 p\nT 2 Closing words Zq7\n")
      << Slurp(page);
}

// Fault: a word typed in a settings form's table and saved wrote every
// bare attribute of the form's fields and cells in full (checked as
// checked="checked", a cell's nowrap as nowrap="nowrap", a field's
// value, which a browser reads empty, as value="value"), and of an
// attribute written twice the last one took the first's place: a box
// written type="checkbox" ... type="text" came out a text field. Now the
// saved page reads in a browser as the page as written does, with the
// words typed, and a second edit and save keep it so.
TEST(FormControls, BareAndRepeatedAttributesSaveAsABrowserReadsThem) {
  RealWindow w;
  ASSERT_EQ(w.Problem(), "");
  const std::string head = "<html><head><title>Alarms</title></head><body>";
  std::string body =
      "<p>Alarm settings</p><form action=\"set.cgi\"><table border=\"0\" cellpadding=\"2\">"
      "<tr><td nowrap>Alarm on</td><td><input type=checkbox name=alarm CHECKED> armed</td></tr>"
      "<tr><td nowrap>Units</td><td><select name=unit multiple size=2><option selected>Litres</option>"
      "<option>Cubic metres</option></select> flow</td></tr>"
      "<tr><td>Mode</td><td><input type=\"checkbox\" name=mode type=\"text\" value=7> kept</td></tr>"
      "<tr><td>Level</td><td><input name=level value readonly disabled size=4> cm</td></tr>"
      "<tr><td align=left align=right>Siren</td><td><input type=radio name=s value=1 checked value=2> loud</td></tr>"
      "</table></form><p>Closing words</p>";
  const std::string tail = "</body></html>";
  const std::string page = w.OpenPage("alarms.htm", head + body + tail);
  w.Shot("opened");
  // The page a browser would read, with the words typed where they were.
  const auto expected = [&](const std::string& aName) {
    return SavedBodyAsRead(w.WriteProjectFile(aName, head + body + tail));
  };
  const std::string asWritten = expected("as-written.htm");
  ASSERT_NE(asWritten.find("E 6 input checked= name=alarm type=checkbox"), std::string::npos) << asWritten;

  w.ClickText("armed", true);
  w.Input().Type(" now");
  w.Input().Key(Qt::Key_S, Qt::ControlModifier);
  w.Input().Settle();
  w.Shot("saved");
  body.insert(body.find("armed") + 5, " now");
  EXPECT_EQ(SavedBodyAsRead(page), expected("typed.htm")) << Slurp(page);

  // Another edit, in another cell, and another save.
  w.ClickText("loud", true);
  w.Input().Type(" too");
  w.Input().Key(Qt::Key_S, Qt::ControlModifier);
  w.Input().Settle();
  w.Shot("saved-again");
  body.insert(body.find("loud") + 4, " too");
  EXPECT_EQ(SavedBodyAsRead(page), expected("typed-again.htm")) << Slurp(page);
}
