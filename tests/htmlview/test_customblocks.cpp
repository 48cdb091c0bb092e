// Blocks the editor keeps as custom pairs (a definition list and its
// terms, an address, a form, a fieldset): each stands on lines of its own,
// indented and spaced as the sheet's rules for its name give it, on the
// fake-metrics canvas (8 pixels a character, 10 up and 3 down).
#include <gtest/gtest.h>

#include "LayoutFixture.h"
#include "RealFontPage.h"

// A namespace of its own: the suite is compiled together with the others.
namespace customblocklayout {

using namespace htmlview;
using namespace htmlview::testing;

// The browser's spacing of these elements, as the program's sheet names it.
const char kSheet[] =
    "dl { margin-top: 16px; margin-bottom: 16px; } dd { margin-left: 40px; } "
    "fieldset { margin-left: 2px; margin-right: 2px; border: 2px groove #c0c0c0; padding: 6px 12px 10px 12px; } "
    "legend { padding-left: 2px; padding-right: 2px; }";

std::vector<TpsTextNode*> Lines(TpsWindow* aNode) {
  std::vector<TpsTextNode*> lines;
  for (TpsWindow* c : aNode->ChildList()) {
    if (auto* line = dynamic_cast<TpsTextNode*>(c)) lines.push_back(line);
    for (TpsTextNode* l : Lines(c)) lines.push_back(l);
  }
  return lines;
}

// Each line with text as "text@left", its left counted from the body's
// content edge; lines without text are left out. (The body keeps no text
// of its own: a page's loose text is in a div here.)
std::string Flow(TpsBodyNode* aBody) {
  Integer top = 0, left = 0, right = 0;
  aBody->GetVerticalRange(top, left, right);
  std::string flow;
  for (TpsTextNode* line : Lines(aBody)) {
    if (!line->HasText()) continue;
    std::string text = LineText(line);
    while (!text.empty() && text.back() == ' ') text.pop_back();
    while (!text.empty() && text.front() == ' ') text.erase(0, 1);
    if (!flow.empty()) flow += " / ";
    flow += text + "@" + std::to_string(line->GetAbsoluteLeft() - aBody->GetAbsoluteLeft() - left);
  }
  return flow;
}

// Where a line's first word stands on the page: a line's box holds the
// margins of the blocks it starts or ends.
Integer TextTop(TpsTextNode* aLine) { return aLine->GetAbsoluteTop() + aLine->Items().GetItem(0).Y; }
Integer TextBottom(TpsTextNode* aLine) { return TextTop(aLine) + aLine->Items().GetItem(0).Height; }

TEST(CustomBlockLayout, EachBlockStandsOnLinesOfItsOwnIndentedAsItsRulesSay) {
  struct Case {
    const char* Name;
    const char* Body;
    const char* Flow;
  } cases[] = {
      {"a definition list", "<dl><dt>Flow</dt><dd>Litres a minute</dd><dt>Head</dt><dd>Metres</dd></dl>",
       "Flow@0 / Litres a minute@40 / Head@0 / Metres@40"},
      {"blanks between the terms", "<dl>\n <dt>Flow</dt>\n <dd>Litres</dd>\n</dl>", "Flow@0 / Litres@40"},
      {"a list nested in a description", "<dl><dt>a</dt><dd>b<dl><dt>c</dt><dd>d</dd></dl></dd><dt>e</dt></dl>",
       "a@0 / b@40 / c@40 / d@80 / e@0"},
      {"text before and after", "<div>x<dl><dt>a</dt></dl>y</div>", "x@0 / a@0 / y@0"},
      {"inline tags inside a term", "<dl><dt><b>a</b> b</dt><dd><i>c</i></dd></dl>", "a b@0 / c@40"},
      {"an address between paragraphs", "<p>a</p><address>Pump works, Main street 1</address><p>b</p>",
       "a@0 / Pump works, Main street 1@0 / b@0"},
      {"an address with a break", "<address>Pump works<br>Main street 1</address>",
       "Pump works|@0 / Main street 1@0"},
      {"a form's text and controls' labels", "<div><form>Name <input type=\"text\"></form>after</div>", "Name [img]@0 / after@0"},
      {"a fieldset's inset on both sides", "<div><fieldset>in</fieldset>out</div>", "in@16 / out@0"},
      {"a legend inside its fieldset's inset", "<div><fieldset><legend>L</legend>in</fieldset></div>", "L@18 / in@16"},
      {"nested fieldsets", "<div><fieldset>a<fieldset>b</fieldset>c</fieldset></div>", "a@16 / b@32 / c@16"},
      {"a border without a style takes no room", "<div><section style=\"border-width: 9px\">a</section></div>", "a@0"},
      {"a section's own border", "<div><section style=\"border: 3px solid red\">a</section></div>", "a@3"},
      {"a class's rule over the name's", "<dl><dd class=\"flat\">a</dd></dl>", "a@0"},
      {"in capitals, with attributes", "<DL class=\"x\"><DT>a</DT><DD id=\"d\">b</DD></DL>", "a@0 / b@40"},
      {"other kept elements stay inline", "<p>a <code>b</code> <font>c</font></p>", "a b c@0"},
      {"a name that only starts with a block's", "<p>a<dlx>b</dlx>c</p>", "abc@0"},
      {"its own style attribute's margin", "<div><section style=\"margin-left: 40px\">a</section>b</div>", "a@40 / b@0"},
      {"its style attribute's padding on both sides", "<div><center style=\"padding: 0px 30px 0px 24px\">a</center></div>",
       "a@24"},
      {"its style attribute over its class's rule and its name's",
       "<dl><dd class=\"flat\" style=\"margin-left: 24px\">a</dd></dl>", "a@24"},
      {"a style attribute in capitals among others", "<div><ADDRESS ID=\"x\" STYLE=\"margin-left:8px\">a</ADDRESS></div>",
       "a@8"},
      // A block nested in a custom block stands inside its inset, once, and
      // the text after the nested block stays in the custom block.
      {"a paragraph in a fieldset, text after it", "<div><fieldset><p>a</p>b</fieldset>c</div>", "a@16 / b@16 / c@0"},
      {"a div in a section, text after it", "<div><section style=\"margin-left: 40px\">a<div>b</div>c</section>d</div>",
       "a@40 / b@40 / c@40 / d@0"},
      {"a table's cells in a fieldset", "<div><fieldset><table><tr><td>a</td></tr></table>b</fieldset></div>",
       "a@20 / b@16"},
      {"a fieldset in a table's cell in a fieldset",
       "<div><fieldset><table><tr><td><fieldset><p>a</p>b</fieldset></td></tr></table></fieldset></div>", "a@36 / b@36"},
      {"a paragraph in a fieldset in a form", "<div><form><fieldset><p>a</p></fieldset><p>b</p></form>c</div>",
       "a@16 / b@0 / c@0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    LayoutPage page(400, 300);
    page.Load(std::string("<html><body>") + c.Body + "</body></html>", std::string(kSheet) + " .flat { margin-left: 0px; }");
    EXPECT_EQ(Flow(page.Body), c.Flow);
  }
}

// A line of nothing but a block's edges (a form's opening tag before its
// first paragraph) takes no height, and a list's margins stand above its
// first line and below its last, as a browser's do.
TEST(CustomBlockLayout, ABlocksEdgesTakeNoLineAndItsMarginsStandOutsideIt) {
  struct Case {
    const char* Name;
    const char* Body;
    // The gap between the bottom of "a" and the top of "b", less the gap
    // between two lines of text.
    Integer Gap;
    const char* Css = "p { margin: 0px; }";
  } cases[] = {
      {"a form around a paragraph", "<p>a</p><form><p>b</p></form>", 0},
      {"a paragraph after a form", "<form><p>a</p></form><p>b</p>", 0},
      {"a definition list's top margin", "<div>a<dl><dt>b</dt></dl></div>", 16},
      {"its bottom margin", "<div><dl><dt>a</dt></dl>b</div>", 16},
      {"nested lists' margins collapse at its end", "<div><dl><dd>x<dl><dt>a</dt></dl></dd></dl>b</div>", 16},
      {"between two terms none", "<dl><dt>a</dt><dd>b</dd></dl>", 0},
      {"paragraphs' margins collapse through a form's edge", "<form><p>a</p></form><p>b</p>", 16,
       "p { margin: 16px 0px; }"},
      {"a list's margin beyond a paragraph's", "<div><dl><dt>a</dt></dl></div><p>b</p>", 16,
       "p { margin: 4px 0px; }"},
      {"a block's own style attribute's top margin", "<div>a<section style=\"margin-top: 12px\">b</section></div>", 12},
      {"its own bottom margin", "<div><center style=\"margin-bottom: 8px\">a</center>b</div>", 8},
      // A fieldset's border and padding stand between its text and what is
      // around it; a legend stands in its top edge, the padding below it.
      {"a fieldset's top edge and padding", "<div>a<fieldset>b</fieldset></div>", 2 + 6},
      {"its bottom padding and edge", "<div><fieldset>a</fieldset>b</div>", 10 + 2},
      {"below its legend only the padding", "<div><fieldset><legend>a</legend>b</fieldset></div>", 6},
      {"blanks around its legend", "<div><fieldset>\n <legend>a</legend>\n b</fieldset></div>", 6},
      {"a nested one's legend", "<div><fieldset><legend>x</legend>a<fieldset><legend>b</legend>c</fieldset></fieldset></div>",
       0},
      {"two closing on one line", "<div><fieldset>x<fieldset>a</fieldset></fieldset>b</div>", 2 * (10 + 2)},
      {"a fieldset's edges do not collapse with a paragraph's margin", "<fieldset>a</fieldset><p>b</p>", 10 + 2 + 16,
       "p { margin: 16px 0px; }"},
      // The edges of a block whose first or last child is a block stand on
      // lines of their own, between the margins.
      {"its top edge above a paragraph it starts with", "<div>a<fieldset><p>b</p></fieldset></div>", 2 + 6},
      {"its bottom edge below a paragraph it ends with", "<div><fieldset><p>a</p></fieldset>b</div>", 10 + 2},
      {"a form's bottom margin after a paragraph in it", "<div><form style=\"margin-bottom: 12px\"><p>a</p></form>b</div>",
       12},
      // (A cell's text stands 4 pixels inside the table: its spacing, its
      // border and the cell's padding.)
      {"a form's bottom margin after a table in it",
       "<div><form style=\"margin-bottom: 12px\"><table><tr><td>a</td></tr></table></form>b</div>", 4 + 12},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    LayoutPage page(400, 300);
    page.Load(std::string("<html><body><p>x<br>y</p>") + c.Body + "</body></html>", std::string(kSheet) + " " + c.Css);
    const std::vector<TpsTextNode*> lines = Lines(page.Body);
    TpsTextNode *x = nullptr, *y = nullptr, *a = nullptr, *b = nullptr;
    for (TpsTextNode* line : lines) {
      std::string text = LineText(line);
      text.erase(0, text.find_first_not_of(' ') == std::string::npos ? 0 : text.find_first_not_of(' '));
      if (text.rfind("x", 0) == 0 && !x) x = line;
      else if (text == "y" && !y) y = line;
      else if (text.rfind("a", 0) == 0) a = line;
      else if (text.rfind("b", 0) == 0) b = line;
    }
    ASSERT_TRUE(x && y && a && b) << DumpLayout(page.Body);
    const Integer plain = TextTop(y) - TextBottom(x);
    EXPECT_EQ(TextTop(b) - TextBottom(a) - plain, c.Gap) << DumpLayout(page.Body);
  }
}

// The widths of the words a page's lines hold, in the order they stand,
// in the faces the desktop has.
std::vector<Integer> WordWidths(TpsBodyNode* aBody) {
  std::vector<Integer> widths;
  for (TpsTextNode* line : Lines(aBody))
    for (Integer i = 0; i < line->Items().Count(); ++i) {
      const TpsLineItem& item = line->Items().GetItem(i);
      if (item.Kind != loText) continue;
      if (item.WordStart || widths.empty()) widths.push_back(0);
      widths.back() += item.Width;
    }
  return widths;
}

// An inline element kept as written (a code, a kbd, a font) takes the
// rules for its name as an inline tag does; its closing tag ends its own
// level only, also on a line after a block nested in it, where its level
// is not open.
TEST(CustomInlineStyle, AKeptInlineElementTakesItsRulesAndItsClosingTagEndsOnlyItsOwn) {
  struct Case {
    const char* Name;
    const char* Body;
    const char* Css;
    bool SecondWider;  // else the two words are as wide
  } cases[] = {
      {"a code in a fixed pitch", "<p>iiii <code>iiii</code></p>", "code { font-family: Courier New; }", true},
      {"a kbd's class", "<p>iiii <kbd class=\"k\">iiii</kbd></p>", ".k { font-family: Courier New; }", true},
      {"a label's style attribute", "<p>iiii <label style=\"font-size: 30px\">iiii</label></p>", "", true},
      {"a font closed after a nested block", "<table><tr><td><font>a<div>x</div>bbbb</font> bbbb</td></tr></table>",
       "td { font-size: 30px; }", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    RealFontPage page(600, 300);
    page.Load(std::string("<html><body>") + c.Body + "</body></html>", c.Css);
    std::vector<Integer> words = WordWidths(page.Body);
    ASSERT_GE(words.size(), 2u);
    const Integer first = words[words.size() - 2], second = words.back();
    if (c.SecondWider)
      EXPECT_GT(second, first + 2);
    else
      EXPECT_EQ(second, first);
  }
}

}  // namespace customblocklayout
