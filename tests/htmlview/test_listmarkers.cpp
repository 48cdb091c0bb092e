// The marker each list item shows, as a browser shows the same page: the
// count, its letters or numerals, and the bullet's shape.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "LayoutFixture.h"
#include "htmledit/view/psDivNodes.h"

namespace {

using namespace htmlview;
using namespace htmlview::testing;

// The walk is depth first and appends an item before descending into it, so an outer item comes
// ahead of the items nested inside it. Markers depends on this order when it lines markers up with
// the expected text.
void CollectItems(TpsWindow* aNode, std::vector<TpsWindow*>& aItems) {
  for (TpsWindow* c : aNode->ChildList()) {
    if (dynamic_cast<TpsListItemNode*>(c)) aItems.push_back(c);
    // The descent does not depend on the cast above: lists and other nodes that are no items are
    // searched too, and so is an item itself, which may hold a nested list.
    CollectItems(c, aItems);
  }
}

// Each item's marker in page order: its text, or "disc", "circle",
// "square" for a bullet; joined by blanks.
std::string Markers(const std::string& aBody, const std::string& aCss = "") {
  // A new page for each call keeps styles and counts from leaking between rows. The items gathered
  // below are raw pointers into its tree, so it must outlive the loop.
  LayoutPage page(400, 300);
  page.Load("<html><body>" + aBody + "</body></html>", aCss);
  std::vector<TpsWindow*> items;
  CollectItems(page.Body, items);
  std::string shown;
  for (TpsWindow* item : items) {
    // The direct parent goes along with the item because the count depends on the item's siblings:
    // after an item with value 10 the next one shows 11.
    const TpsListNode::TMarker m = TpsListNode::ItemMarker(item->GetParent(), item);
    if (!shown.empty()) shown += ' ';
    // Text decides first, and Type is read only for a marker without text. A type other than 1, 2
    // or 3 becomes "?", so it fails the comparison visibly instead of dropping out of the string.
    if (!m.Text.empty())
      shown += rtl::WideToUtf8(m.Text);
    else
      shown += m.Type == 3 ? "square" : m.Type == 2 ? "circle" : m.Type == 1 ? "disc" : "?";
  }
  return shown;
}

// Letters count without a zero digit: 26 is z, 27 is aa, and 702 = 26 * 26 + 26 is ZZ, so 703
// needs a third letter. Roman 1994 is M + CM + XC + IV. Outside a system's range the marker falls
// back to digits and the count itself goes on.
TEST(ListMarkers, TheCountAndItsNumerals) {
  const struct {
    const char* name;
    const char* body;
    const char* shown;
  } rows[] = {
      {"plain", "<ol><li>a</li><li>b</li><li>c</li></ol>", "1. 2. 3."},
      {"a start", "<ol start=\"7\"><li>a</li><li>b</li></ol>", "7. 8."},
      {"a start of zero and below", "<ol start=\"-1\"><li>a</li><li>b</li><li>c</li></ol>", "-1. 0. 1."},
      {"a start that is no number counts from one", "<ol start=\"x\"><li>a</li><li>b</li></ol>", "1. 2."},
      {"digits with a tail", "<ol start=\" 4th\"><li>a</li></ol>", "4."},
      {"an item's value sets the count on", "<ol><li>a</li><li value=\"10\">b</li><li>c</li></ol>", "1. 10. 11."},
      {"lower letters", "<ol type=\"a\" start=\"25\"><li>a</li><li>b</li><li>c</li></ol>", "y. z. aa."},
      {"upper letters", "<ol type=\"A\" start=\"702\"><li>a</li><li>b</li></ol>", "ZZ. AAA."},
      {"lower Roman", "<ol type=\"i\" start=\"3\"><li>a</li><li>b</li></ol>", "iii. iv."},
      {"upper Roman", "<ol type=\"I\" start=\"1994\"><li>a</li></ol>", "MCMXCIV."},
      {"letters below one are digits", "<ol type=\"a\" start=\"0\"><li>a</li><li>b</li></ol>", "0. a."},
      {"Roman numerals past 3999 are digits", "<ol type=\"I\" start=\"3999\"><li>a</li><li>b</li></ol>",
       "MMMCMXCIX. 4000."},
      {"an item's own type", "<ol><li>a</li><li type=\"A\">b</li><li>c</li></ol>", "1. B. 3."},
      {"an unknown type keeps the list's kind", "<ol type=\"q\"><li>a</li></ol>", "1."},
      // A list's own attribute names only its kind's types; an item's both.
      {"a number type on an unordered list", "<ul type=\"1\"><li>a</li></ul>", "disc"},
      {"a bullet type on an ordered list", "<ol type=\"square\"><li>a</li></ol>", "1."},
      {"a bullet type on an ordered list's item", "<ol><li type=\"square\">a</li><li>b</li></ol>", "square 2."},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    // No style sheet is passed, so these markers come from the attributes and the defaults alone.
    EXPECT_EQ(Markers(row.body), row.shown);
  }
}

// The rows fix an order of precedence: the item's type beats the list's, and a style rule for the
// list beats the list's attribute. Without either, nesting picks the bullet, and the third level
// and those below it share the square.
TEST(ListMarkers, TheBulletsAndThePagesStyle) {
  const struct {
    const char* name;
    const char* body;
    // An empty string leaves the attributes and the nesting depth to decide.
    const char* css;
    const char* shown;
  } rows[] = {
      {"by depth", "<ul><li>a<ul><li>b<ul><li>c<ul><li>d</li></ul></li></ul></li></ul></li></ul>", "",
       "disc circle square square"},
      {"the list's type in any case", "<ul type=\"SQUARE\"><li>a</li></ul><ul type=\"circle\"><li>b</li></ul>", "",
       "square circle"},
      {"the item's type over the list's", "<ul type=\"square\"><li type=\"disc\">a</li><li>b</li></ul>", "",
       "disc square"},
      {"the page's style over the attribute", "<ul type=\"square\"><li>a</li></ul>", "ul { list-style-type: circle }",
       "circle"},
      {"the page's style numbers an unordered list", "<ul><li>a</li><li>b</li></ul>",
       "ul { list-style-type: upper-roman }", "I. II."},
      {"an unordered list's start and its items' values do not count",
       "<ul start=\"5\"><li>a</li><li value=\"9\">b</li></ul>", "ul { list-style-type: decimal }", "1. 2."},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(Markers(row.body, row.css), row.shown);
  }
}

// The counter styles the model keeps by their names alone, counted as a
// browser counts them.
TEST(ListMarkers, CounterStylesKeptByName) {
  // Greek counts in 24 letters: 17 is rho, 18 is sigma at U+03C3 because U+03C2 is skipped, 24 is
  // omega, and 25 starts again with two alphas.
  const struct {
    const char* name;
    const char* body;
    const char* css;
    const char* shown;
  } rows[] = {
      {"Greek letters, final sigma left out", "<ol start=\"17\"><li>a</li><li>b</li></ol>",
       "ol { list-style-type: lower-greek }", "\u03C1. \u03C3."},
      {"Greek letters past omega", "<ol start=\"24\"><li>a</li><li>b</li><li>c</li></ol>",
       "ol { list-style-type: lower-greek }", "\u03C9. \u03B1\u03B1. \u03B1\u03B2."},
      {"Greek below one is digits", "<ol start=\"0\"><li>a</li><li>b</li></ol>", "ol { list-style-type: lower-greek }",
       "0. \u03B1."},
      {"a leading zero below ten", "<ol start=\"0\"><li>a</li><li>b</li></ol>",
       "ol { list-style-type: decimal-leading-zero }", "00. 01."},
      {"none past nine", "<ol start=\"99\"><li>a</li><li>b</li></ol>", "ol { list-style-type: decimal-leading-zero }",
       "99. 100."},
      {"the latin names are the letters", "<ul><li>a</li></ul><ol start=\"2\"><li>b</li></ol>",
       "ul { list-style-type: upper-latin } ol { list-style-type: lower-latin }", "A. b."},
      {"a bullet a rule gives an ordered list", "<ol><li>a</li></ol><ol class=\"b\"><li>b</li></ol>",
       "ol { list-style-type: square } ol.b { list-style-type: circle }", "square circle"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    // In the last row both rules match the second list; the class selector is the more specific
    // one, so it wins and gives the circle.
    EXPECT_EQ(Markers(row.body, row.css), row.shown);
  }
}

}  // namespace
