// A list's markers in the visual view as a browser shows the served page:
// the count begins at the list's start, an item's value sets it, the type
// attribute chooses letters, Roman numerals or the bullet's shape. Each
// marker is looked at on the screen beside the same text typed in a
// paragraph of the page, drawn in the same font.
#include <gtest/gtest.h>

#include <QImage>
#include <QRect>
#include <map>
#include <span>
#include <string>

#include "Ink.h"
#include "RealWindowRig.h"
#include "htmledit/control/psHtmlEdit.h"
#include "../testkit/EngineBoxes.h"

using namespace idetest;

// A namespace of its own: the suites are compiled together.
namespace listmarkers {

// The marker of the item whose text begins with first: the ink left of
// the text on its line.
QImage MarkerOf(RealWindow& w, const QImage& shot, const std::string& first) {
  const QRect text = w.TextRectInEditor(first);
  EXPECT_FALSE(text.isNull()) << first << " is not on the page";
  return InkIn(shot, QRect(text.left() - 40, text.top(), 39, text.height()));
}

// A square bullet fills the corners of its ink; a disc or a ring leaves them bare.
int InkedCorners(const QImage& marker) {
  return Ink(marker.pixel(0, 0)) + Ink(marker.pixel(marker.width() - 1, 0)) +
         Ink(marker.pixel(0, marker.height() - 1)) + Ink(marker.pixel(marker.width() - 1, marker.height() - 1));
}

// An item, the type the engine computes for it and the marker the view
// must draw: "none", a bullet's shape ("square", "circle", "disc"), or
// the text of the marker, typed on the page in the same font to compare.
struct EngineRow {
  const char* item;
  const char* path;
  const char* type;
  const char* drawn;
};

void ExpectMarkersAsTheEngine(RealWindow& w, const QImage& shot, const std::map<std::string, std::string>& engine,
                              std::span<const EngineRow> rows) {
  for (const EngineRow& row : rows) {
    SCOPED_TRACE(std::string(row.item) + " marked " + row.drawn);
    const auto found = engine.find(row.path);
    ASSERT_NE(found, engine.end()) << "the engine has no " << row.path;
    EXPECT_EQ(found->second, row.type) << "the engine's type";
    const QImage marker = MarkerOf(w, shot, row.item);
    const std::string drawn = row.drawn;
    if (drawn == "none") {
      EXPECT_TRUE(marker.isNull()) << "a marker is shown";
      continue;
    }
    ASSERT_FALSE(marker.isNull()) << "no marker shown";
    if (drawn == "square" || drawn == "circle" || drawn == "disc") {
      EXPECT_EQ(InkedCorners(marker), drawn == "square" ? 4 : 0) << "the bullet is not a " << drawn;
      if (drawn == "circle") {
        EXPECT_EQ(Ink(marker.pixel(marker.width() / 2, marker.height() / 2)), 0) << "the ring is filled";
      }
      continue;
    }
    const QImage typed = InkIn(shot, w.TextRectInEditor(drawn));
    ASSERT_FALSE(typed.isNull()) << drawn << " is not typed on the page";
    ASSERT_EQ(marker.size(), typed.size()) << "the marker is not " << drawn << ": its ink is " << marker.width() << "x"
                                           << marker.height() << " pixels, the typed text's " << typed.width() << "x"
                                           << typed.height();
    EXPECT_LE(InkDifferences(marker, typed), marker.width() * marker.height() / 10) << "the marker is not " << drawn;
  }
}

// Fault: an ordered list's items were numbered 1, 2, ... whatever the
// page asked for: "c." and "d." where the module serves <ol start="3"
// type="a">, "1." and "2." for Roman numerals and an item's value, and a
// list of type "square" showed discs. An item added by Enter takes the
// next letter.
TEST(ListMarkers, TheMarkersAreTheOnesThePageAsksFor) {
  RealWindow w;
  ASSERT_EQ(w.Problem(), "");
  const std::string page = w.OpenPage(
      "steps.htm",
      "<html><head><title>Steps</title></head><body>"
      "<ol start=\"3\" type=\"a\"><li>third step</li><li>fourth step</li></ol>"
      "<ol type=\"I\"><li>first rule</li><li value=\"9\">ninth rule</li><li>tenth rule</li></ol>"
      "<ul type=\"square\"><li>boxed item</li></ul><ul><li>round item</li></ul>"
      "<p>c. d. e. I. IX. X.</p></body></html>");
  w.Shot("opened");
  w.ClickText("fourth step", true);
  w.Input().Key(Qt::Key_Return, Qt::ShiftModifier);
  w.Input().Type("fifth step");
  w.Shot("item-added");
  htmledit::TpsHTMLEdit* editor = w.Form()->HTMLEdit;
  ASSERT_NE(FlatBody(editor->SaveToString(false, false)).find("<li> fifth step </li> </ol>"), std::string::npos)
      << "Enter in the list made no item";

  const QImage shot = EditorWithoutCaret(w);
  const struct {
    const char* item;
    const char* shown;  // the marker a browser shows
  } rows[] = {
      {"third step", "c."}, {"fourth step", "d."}, {"fifth step", "e."},
      {"first rule", "I."}, {"ninth rule", "IX."}, {"tenth rule", "X."},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(std::string(row.item) + " marked " + row.shown);
    const QImage marker = MarkerOf(w, shot, row.item);
    const QImage typed = InkIn(shot, w.TextRectInEditor(row.shown));
    ASSERT_FALSE(marker.isNull()) << "no marker shown";
    ASSERT_FALSE(typed.isNull());
    const bool sameSize = marker.size() == typed.size();
    EXPECT_TRUE(sameSize) << "the marker is not " << row.shown << ": its ink is " << marker.width() << "x"
                          << marker.height() << " pixels, the typed text's " << typed.width() << "x" << typed.height();
    if (sameSize) {
      EXPECT_LE(InkDifferences(marker, typed), marker.width() * marker.height() / 10)
          << "the marker is not " << row.shown;
    }
  }

  // A square fills its corners; the disc a list shows by default does not.
  const struct {
    const char* item;
    bool square;
  } bullets[] = {{"boxed item", true}, {"round item", false}};
  for (const auto& bullet : bullets) {
    SCOPED_TRACE(bullet.item);
    const QImage marker = MarkerOf(w, shot, bullet.item);
    ASSERT_FALSE(marker.isNull()) << "no bullet shown";
    EXPECT_EQ(InkedCorners(marker), bullet.square ? 4 : 0) << "the bullet is not " << (bullet.square ? "a square" : "a disc");
  }
}

// Fault: "list-style-type: none" drew the list's bullet all the same; a
// name of no counter style the view knows drew a bullet where the engine
// counts in decimal (in an unordered list too); and a value that is no
// name, which the engine drops with its declaration, hid the type a
// weaker rule gave the list. Each item's marker is the one the engine
// shows for it: none, the number, or the bullet's shape.
TEST(ListMarkers, NoneHidesTheMarkerAndAnUnknownTypeIsDrawnAsTheEngineDrawsIt) {
  RealWindow w;
  ASSERT_EQ(w.Problem(), "");
  const std::string page = w.OpenPage(
      "kinds.htm",
      "<html><head><title>Kinds</title><style>\nul.bare { list-style-type: none }\nol.odd { list-style-type: wavy }\n"
      "ul.named { list-style-type: square }\nul.named li.x { list-style-type: bogus }\n"
      "ul.kept { list-style-type: square }\nul.kept li.x { list-style-type: 12px }\n#topics li { list-style-type: none }\n"
      "</style></head><body>"
      "<ul class=\"bare\"><li>Bare item</li></ul><ol class=\"odd\"><li>Odd item</li></ol>"
      "<ul class=\"named\"><li class=\"x\">Named item</li></ul><ul class=\"kept\"><li class=\"x\">Kept item</li></ul>"
      "<ul><li style=\"list-style-type: none\">Plain item</li><li>Round item</li></ul>"
      "<ul id=\"topics\"><li>Topic item</li></ul><p>1.</p></body></html>");
  w.Shot("opened");
  const std::map<std::string, std::string> engine = testkit::EngineListStyles(page);
  const QImage shot = EditorWithoutCaret(w);
  const EngineRow rows[] = {
      {"Bare item", "BODY/UL0/LI0", "none", "none"},
      {"Odd item", "BODY/OL0/LI0", "wavy", "1."},
      {"Named item", "BODY/UL1/LI0", "bogus", "1."},
      {"Kept item", "BODY/UL2/LI0", "square", "square"},
      {"Plain item", "BODY/UL3/LI0", "none", "none"},
      {"Round item", "BODY/UL3/LI1", "disc", "disc"},
      {"Topic item", "BODY/UL4/LI0", "none", "none"},
  };
  ExpectMarkersAsTheEngine(w, shot, engine, rows);
}

// Fault: the counter styles a browser knows besides numbers, letters and
// Roman numerals were counted in decimal: Greek letters, numbers padded
// with a zero; and the engine draws a bullet a rule gives an ordered
// list where the view must too. Each marker is the text typed in the
// paragraph below the lists in the same font, or the bullet's shape.
TEST(ListMarkers, CounterStylesBeyondNumbersAndLettersAreDrawnAsTheEngineDrawsThem) {
  RealWindow w;
  ASSERT_EQ(w.Problem(), "");
  const std::string page = w.OpenPage(
      "counters.htm",
      "<html><head><title>Counters</title><style>\nol.greek { list-style-type: lower-greek }\n"
      "ol.zero { list-style-type: decimal-leading-zero }\nol.box { list-style-type: square }\n"
      "ol.ring { list-style-type: circle }\nul.latin { list-style-type: upper-latin }\n"
      "ol.far { list-style-type: lower-greek }\n</style></head><body>"
      "<ol class=\"greek\"><li>Alpha item</li><li>Beta item</li></ol>"
      "<ol class=\"zero\" start=\"9\"><li>Ninth item</li><li>Tenth item</li></ol>"
      "<ol class=\"box\"><li>Boxed step</li></ol><ol class=\"ring\"><li>Ringed step</li></ol>"
      "<ul class=\"latin\"><li>Latin item</li></ul>"
      "<ol class=\"far\" start=\"24\"><li>Far item</li></ol>"
      "<p>&alpha;. &beta;. 09. 10. A. &omega;.</p></body></html>");
  w.Shot("opened");
  const std::map<std::string, std::string> engine = testkit::EngineListStyles(page);
  const QImage shot = EditorWithoutCaret(w);
  const EngineRow rows[] = {
      {"Alpha item", "BODY/OL0/LI0", "lower-greek", "\u03B1."},
      {"Beta item", "BODY/OL0/LI1", "lower-greek", "\u03B2."},
      {"Ninth item", "BODY/OL1/LI0", "decimal-leading-zero", "09."},
      {"Tenth item", "BODY/OL1/LI1", "decimal-leading-zero", "10."},
      {"Boxed step", "BODY/OL2/LI0", "square", "square"},
      {"Ringed step", "BODY/OL3/LI0", "circle", "circle"},
      {"Latin item", "BODY/UL0/LI0", "upper-latin", "A."},
      {"Far item", "BODY/OL4/LI0", "lower-greek", "\u03C9."},
  };
  ExpectMarkersAsTheEngine(w, shot, engine, rows);
}

}  // namespace listmarkers
