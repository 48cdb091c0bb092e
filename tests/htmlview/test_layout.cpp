// Page layout on the fake-metrics canvas (8 pixels a character, 10 up and
// 3 down): blocks, lines, words, alignment and the edge cases of each, in
// exact numbers.
#include <gtest/gtest.h>

#include <algorithm>

#include "LayoutFixture.h"
#include "htmledit/view/psTableNodes.h"

namespace {

using namespace htmlview;
using namespace htmlview::testing;

std::vector<TpsTextNode*> Lines(TpsWindow* aNode) {
  std::vector<TpsTextNode*> lines;
  for (TpsWindow* c : aNode->ChildList()) {
    if (auto* line = dynamic_cast<TpsTextNode*>(c)) lines.push_back(line);
    for (TpsTextNode* l : Lines(c)) lines.push_back(l);
  }
  return lines;
}

std::vector<std::string> LineTexts(TpsWindow* aNode) {
  std::vector<std::string> texts;
  for (TpsTextNode* l : Lines(aNode)) texts.push_back(LineText(l));
  return texts;
}

// The x of each text item of a line, relative to the line.
std::vector<Integer> ItemXs(TpsTextNode* aLine) {
  std::vector<Integer> xs;
  for (Integer i = 0; i < aLine->Items().Count(); ++i) xs.push_back(aLine->Items().GetItem(i).X);
  return xs;
}

TEST(TextLayout, WordsBreakBetweenWordsAndInsideOnlyWordsThatFitNoLine) {
  struct Case {
    const char* Name;
    Integer Width;
    std::string Html;
    std::vector<std::string> Lines;
  } cases[] = {
      // 10 characters a line at 80 pixels.
      {"fits", 80, "<p>aaa bbb</p>", {"aaa bbb"}},
      {"wraps before a word that does not fit", 80, "<p>aaa bbb ccc</p>", {"aaa bbb ", "ccc"}},
      {"a leading blank of a line is kept in it", 48, "<p>aaa bbb ccc</p>", {"aaa ", "bbb ", "ccc"}},
      {"a word that fits no line breaks at the overflowing character", 80, "<p>abcdefghijklmn</p>",
       {"abcdefghij", "klmn"}},
      {"a shorter word that does not fit moves on whole", 80, "<p>ab abcdefghi</p>", {"ab ", "abcdefghi"}},
      {"a break ends the line", 400, "<p>one<br>two</p>", {"one|", "two"}},
      {"two breaks leave an empty line", 400, "<p>one<br><br>two</p>", {"one|", "|", "two"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    LayoutPage page(c.Width, 300);
    page.Load("<html><body>" + c.Html + "</body></html>");
    EXPECT_EQ(LineTexts(page.Body), c.Lines);
  }
}

TEST(TextLayout, MaxWordWidthBreaksLongWordsInsideEvenWhenTheyWouldFitTheBlock) {
  LayoutPage page(400, 300);
  page.Host.Options["MaxWordWidth"] = 40;
  page.Load("<html><body><p>ab abcdefghijkl</p></body></html>");
  // "abcdefghijkl" is 96 wide, over 40: broken where it overflows the line.
  EXPECT_EQ(LineTexts(page.Body), (std::vector<std::string>{"ab abcdefghijkl"}));
  page.Host.Options["MaxWordWidth"] = 300;
  LayoutPage narrow(64, 300);
  narrow.Host.Options["MaxWordWidth"] = 40;
  narrow.Load("<html><body><p>ab abcdefghijkl</p></body></html>");
  // 8 characters a line: the word starts after "ab " and is cut where it
  // overflows, as it is wider than MaxWordWidth.
  EXPECT_EQ(LineTexts(narrow.Body), (std::vector<std::string>{"ab abcde", "fghijkl"}));
}

TEST(TextLayout, ACharacterWiderThanTheBlockGetsALineOfItsOwn) {
  LayoutPage page(6, 300);
  page.Load("<html><body><p>ab c</p></body></html>");
  // Each forced character ends its line; the blank after "b" opens the
  // third line and takes no room there.
  EXPECT_EQ(LineTexts(page.Body), (std::vector<std::string>{"a", "b", " c"}));
  std::vector<TpsTextNode*> lines = Lines(page.Body);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(ItemXs(lines[2]), (std::vector<Integer>{0}));
}

TEST(TextLayout, AlignmentPlacesTheItems) {
  // 100 pixels wide; "ab cd" is 40 wide with one 8-pixel gap.
  struct Case {
    const char* Align;
    std::vector<Integer> Xs;
  } cases[] = {
      {"left", {0, 8, 24, 32}},
      {"center", {30, 38, 54, 62}},
      {"right", {60, 68, 84, 92}},
      // One line only: it is the block's last line and stays left.
      {"justify", {0, 8, 24, 32}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Align);
    LayoutPage page(100, 300);
    page.Load("<html><body><p class=\"x\">ab cd</p></body></html>",
              std::string(".x { text-align: ") + c.Align + "; }");
    std::vector<TpsTextNode*> lines = Lines(page.Body);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(ItemXs(lines[0]), c.Xs);
  }
}

TEST(TextLayout, JustifiedLinesSpreadExceptTheLastAndLinesEndingInABreakStaySpread) {
  LayoutPage page(100, 300);
  page.Load("<html><body><p class=\"j\">aa bb cc dd ee ff<br>gg hh</p></body></html>",
            ".j { text-align: justify; }");
  std::vector<TpsTextNode*> lines = Lines(page.Body);
  ASSERT_EQ(lines.size(), 3u);
  // "aa bb cc dd " (4 words, 64 wide): gap (100 - 64) / 3 = 12; the last word
  // ends at 100.
  EXPECT_EQ(ItemXs(lines[0]), (std::vector<Integer>{0, 8, 28, 36, 56, 64, 84, 92}));
  // "ee ff|": not the block's last line, justified: 2 words, gap 100 - 32.
  EXPECT_EQ(ItemXs(lines[1]), (std::vector<Integer>{0, 8, 84, 92}));
  // The last line stays left.
  EXPECT_EQ(ItemXs(lines[2]), (std::vector<Integer>{0, 8, 24, 32}));
}

TEST(TextLayout, SpacingAndLineHeight) {
  LayoutPage page(400, 300);
  page.Load("<html><body><p class=\"w\">ab cd</p><p class=\"s\">abc de</p><p class=\"h\">x</p></body></html>",
            ".w { word-spacing: 5px; } .s { letter-spacing: 2px; } .h { line-height: 30px; }");
  std::vector<TpsTextNode*> lines = Lines(page.Body);
  ASSERT_EQ(lines.size(), 3u);
  // Word spacing widens the gap: 8 + 5.
  EXPECT_EQ(ItemXs(lines[0]), (std::vector<Integer>{0, 8, 29, 37}));
  // Letter spacing between the letters of a word; the gap is 8 + 2 x 2.
  EXPECT_EQ(ItemXs(lines[1]), (std::vector<Integer>{0, 10, 20, 40, 50}));
  // A taller line keeps the text in its middle: g = 30 - 13, top gap 8.
  EXPECT_EQ(lines[2]->Height, 30);
  EXPECT_EQ(lines[2]->Items().GetItem(0).Y, 8);
}

TEST(TextLayout, RelativePositionOffsetsTheCharactersVertically) {
  LayoutPage page(400, 300);
  page.Load("<html><body><p>a <span class=\"up\">b</span> c</p></body></html>",
            ".up { position: relative; top: 4px; }");
  std::vector<TpsTextNode*> lines = Lines(page.Body);
  ASSERT_EQ(lines.size(), 1u);
  const TpsLineObjects& items = lines[0]->Items();
  ASSERT_EQ(items.Count(), 3);
  // The line grows by the largest offset, the text stands in its middle and
  // the offset character 4 pixels below the others.
  EXPECT_EQ(lines[0]->Height, 17);
  EXPECT_EQ(items.GetItem(0).Y, 2);
  EXPECT_EQ(items.GetItem(1).Y, 6);
  EXPECT_EQ(items.GetItem(2).Y, 2);
}

TEST(TextLayout, EmptyParagraphHasALineOneTextHeightHighWithItsCaretAtTheAlignedPlace) {
  struct Case {
    const char* Align;
    TpsRect Caret;
  } cases[] = {
      {"left", {0, 0, 1, 12}},
      {"center", {50, 0, 51, 12}},
      {"right", {100, 0, 101, 12}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Align);
    LayoutPage page(100, 300);
    page.Load("<html><body><p class=\"x\"></p></body></html>", std::string(".x { text-align: ") + c.Align + "; }");
    std::vector<TpsTextNode*> lines = Lines(page.Body);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_FALSE(lines[0]->HasText());
    EXPECT_EQ(lines[0]->Height, 13);
    const TpsRect caret = lines[0]->EmptyLineCaret();
    EXPECT_EQ(caret.Left, c.Caret.Left);
    EXPECT_EQ(caret.Top, c.Caret.Top);
    EXPECT_EQ(caret.Right, c.Caret.Right);
    EXPECT_EQ(caret.Bottom, c.Caret.Bottom);
  }
}

TEST(TextLayout, TextTransformIsMeasuredAndDrawnPerCharacter) {
  EXPECT_EQ(TpsTextNode::TransformCharacter(u'a', 1), u'A');
  EXPECT_EQ(TpsTextNode::TransformCharacter(u'\u00E9', 1), u'\u00C9');
  EXPECT_EQ(TpsTextNode::TransformCharacter(u'Q', 2), u'q');
  // Capitalize and none leave it; a surrogate half is never mapped.
  EXPECT_EQ(TpsTextNode::TransformCharacter(u'a', 3), u'a');
  EXPECT_EQ(TpsTextNode::TransformCharacter(u'a', 0), u'a');
  EXPECT_EQ(TpsTextNode::TransformCharacter(0xD83D, 1), 0xD83D);
  // One unit to one: the sharp s would become two letters and stays.
  EXPECT_EQ(TpsTextNode::TransformCharacter(u'\u00DF', 1), u'\u00DF');
}

TEST(TextLayout, ASurrogatePairIsOneCharacter) {
  LayoutPage page(400, 300);
  page.Load("<html><body><p>a\xF0\x9F\x98\x80" "b</p></body></html>");
  std::vector<TpsTextNode*> lines = Lines(page.Body);
  ASSERT_EQ(lines.size(), 1u);
  const TpsLineObjects& items = lines[0]->Items();
  ASSERT_EQ(items.Count(), 4);
  // The pair's advance is on its first unit; the second takes none.
  EXPECT_EQ(items.GetItem(1).Width, 8);
  EXPECT_EQ(items.GetItem(2).Width, 0);
  EXPECT_EQ(ItemXs(lines[0]), (std::vector<Integer>{0, 8, 16, 16}));
}

// Text written straight into the body is the page's: it is kept, in a div
// of its own (as a browser shows it, a block without margins), so the
// caret reaches it; blanks between blocks still show nothing.
TEST(BlockLayout, TopLevelTextIsKeptInADivAndInlinePairsInTheBodyFlowAsLines) {
  LayoutPage page(400, 300);
  page.Load("<html><body>stray<b>bold</b> <p>para</p>\n</body></html>");
  // The inline run is a line of the body's; the paragraph after it is a
  // block of its own, its tags never taken into that line.
  EXPECT_EQ(LineTexts(page.Body), (std::vector<std::string>{"stray", "bold", "para"}));
  ASSERT_EQ(page.Body->ChildCount(), 3);
  EXPECT_EQ(ClassName(page.Body->Child(0)), "div");
  EXPECT_EQ(ClassName(page.Body->Child(1)), "line");
  EXPECT_EQ(ClassName(page.Body->Child(2)), "p");
  EXPECT_EQ(page.Body->Child(1)->GetAbsoluteRect().Top, page.Body->Child(0)->GetAbsoluteRect().Bottom + 1);
  EXPECT_EQ(page.Body->Child(2)->GetAbsoluteRect().Top, page.Body->Child(1)->GetAbsoluteRect().Bottom + 1);
}

// The flow as class names, each line with its text: "line:a p(line:b)".
std::string Outline(TpsWindow* aNode) {
  std::string s;
  for (TpsWindow* c : aNode->ChildList()) {
    if (c->WindowFlags.GetFlag(wfFloating)) continue;
    if (!s.empty()) s += " ";
    if (auto* line = dynamic_cast<TpsTextNode*>(c); line && line->IsRule()) {
      s += "rule";
    } else if (line) {
      s += "line:" + LineText(line);
    } else {
      s += ClassName(c) + "(" + Outline(c) + ")";
    }
  }
  return s;
}

TEST(BlockLayout, NoLineRunsIntoABlockAndAPreIsABlockOfLines) {
  struct Case {
    const char* Name;
    const char* Body;
    const char* Flow;
  } cases[] = {
      {"an inline run before each block tag", "<b>a</b><h2>b</h2><i>c</i><div>d</div><b>e</b><blockquote>f</blockquote>",
       "line:a h(line:b) line:c div(line:d) line:e quote(line:f)"},
      {"a block nested in a paragraph's text", "<p>a<div>b</div>c</p>", "p(line:a div(line:b) line:c)"},
      {"list and table tags as before", "<p>a<ul><li>b</li></ul>c</p>", "p(line:a list(li(line:b)) line:c)"},
      {"a stray closing block tag is passed over", "<p>a</div>b</p>", "p(line:ab)"},
      // A pre's spaces are non-breaking (shown as "_" here) and each of its
      // line feeds is a break; the one right after its opening tag is none.
      {"a pre first on the page", "<pre>code line</pre><p>para</p>", "line:code_line p(line:para)"},
      {"a pre between paragraphs", "<p>a</p><pre>x y</pre><p>b</p>", "p(line:a) line:x_y p(line:b)"},
      {"a pre keeps every space", "<pre>  a   b </pre>", "line:__a___b_"},
      {"a pre's line feeds are breaks", "<pre>a\nb\r\n\nc</pre>", "line:a| line:b| line:| line:c"},
      {"the line feed after the opening tag is no line", "<pre>\n x</pre>", "line:_x"},
      {"only that one", "<pre>\n\nx</pre>", "line:| line:x"},
      {"inline tags inside a pre", "<pre><b>a  b</b>\n c</pre>", "line:a__b| line:_c"},
      {"a long line of a pre does not wrap", "<pre>0123456789 0123456789 0123456789 0123456789 0123456789 "
       "0123456789 0123456789 0123456789</pre>",
       "line:0123456789_0123456789_0123456789_0123456789_0123456789_0123456789_0123456789_0123456789"},
      {"text after a pre collapses again", "<pre>a  b</pre><p>c \n  d</p>", "line:a__b p(line:c d)"},
      {"text before and after a pre in one block", "<div>a <pre>b</pre> c</div>", "div(line:a  line:b  line:c)"},
      {"breaks inside a pre", "<pre>a<br>b</pre>", "line:a| line:b"},
      {"the closing inline tag after a pre stays on its line", "<b>a<pre>b</pre></b><p>c</p>",
       "line:a line:b p(line:c)"},
      {"a pre's name in capitals, with attributes", "<PRE class=\"x\">a</PRE><p>b</p>", "line:a p(line:b)"},
      {"an empty pre shows nothing", "<p>a</p><pre></pre><p>b</p>", "p(line:a) line: p(line:b)"},
      {"other kept elements stay inline", "<p>a <code>b</code> <font>c</font></p>", "p(line:a b c)"},
      {"a name that only starts with pre", "<p>a<prefix>b</prefix>c</p>", "p(line:abc)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    LayoutPage page(400, 300);
    page.Load(std::string("<html><body>") + c.Body + "</body></html>");
    std::string flow = Outline(page.Body);
    for (size_t at = flow.find("\xC2\xA0"); at != std::string::npos; at = flow.find("\xC2\xA0", at))
      flow.replace(at, 2, "_");
    EXPECT_EQ(flow, c.Flow);
  }
}

// A rule stands on a line of its own wherever the page has it, and that
// line is as high as the rule's margins and borders.
TEST(BlockLayout, ARuleIsALineOfItsOwnAsHighAsItsMarginsAndBorders) {
  struct Case {
    const char* Name;
    const char* Body;
    const char* Flow;
  } cases[] = {
      {"between paragraphs", "<p>a</p><hr><p>b</p>", "p(line:a) rule p(line:b)"},
      {"first and last on the page", "<hr><p>b</p><hr>", "rule p(line:b) rule"},
      {"two in a row", "<hr><HR class=\"x\"/>", "rule rule"},
      {"inside a paragraph's text, the blanks after it its own", "<p>a <hr> b</p>", "p(line:a  rule line:b)"},
      {"inside a cell", "<table><tr><td>a<hr>b</td></tr></table>", "window(window(window(line:a rule line:b)))"},
      {"a name that only starts with hr", "<p>a<hrx>b</hrx>c</p>", "p(line:abc)"},
      {"a stray closing hr is no rule", "<p>a</hr>b</p>", "p(line:ab)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    LayoutPage page(400, 300);
    RegisterTableNodeClasses();
    page.Load(std::string("<html><body>") + c.Body + "</body></html>",
              "hr { margin-top: 8px; margin-bottom: 6px; border-style: inset; border-width: 1px }");
    EXPECT_EQ(Outline(page.Body), c.Flow);
  }
  LayoutPage page(400, 300);
  page.Load("<html><body><p>a</p><hr><p>b</p></body></html>",
            "p { margin: 0 } hr { margin: 8px 20px 6px 10px; border-style: inset; border-width: 2px 0 1px 0 }");
  ASSERT_EQ(page.Body->ChildCount(), 3);
  auto* rule = dynamic_cast<TpsTextNode*>(page.Body->Child(1));
  ASSERT_TRUE(rule && rule->IsRule());
  const TpsRect line = rule->GetAbsoluteRect();
  EXPECT_EQ(line.Top, page.Body->Child(0)->GetAbsoluteRect().Bottom + 1);
  EXPECT_EQ(line.Bottom - line.Top + 1, 8 + 2 + 1 + 6);
  EXPECT_EQ(rule->RuleBox().Left, 10);
  EXPECT_EQ(rule->RuleBox().Right, rule->Width - 1 - 20);
  EXPECT_EQ(rule->RuleBox().Top, 8);
  EXPECT_EQ(rule->RuleBox().Bottom, 10);
  EXPECT_EQ(page.Body->Child(2)->GetAbsoluteRect().Top, line.Bottom + 1);
  // Without an "hr" rule in the sheet the line still stands, one pixel high.
  LayoutPage bare(400, 300);
  bare.Load("<html><body><p>a</p><hr><p>b</p></body></html>");
  EXPECT_EQ(Outline(bare.Body), "p(line:a) rule p(line:b)");
}

TEST(BlockLayout, BoxMetricsPlaceChildrenInsideMarginBorderAndPadding) {
  LayoutPage page(200, 300);
  page.Load("<html><body><div class=\"b\"><p class=\"i\">x</p></div><p class=\"i\">y</p></body></html>",
            ".b { margin: 10px; border: 3px solid blue; padding: 5px; } "
            ".i { margin: 0px; border-style: none; padding: 0px; }");
  TpsWindow* div = page.Body->Child(0);
  EXPECT_EQ(div->GetAbsoluteRect(), (TpsRect{0, 0, 199, 48}));
  TpsWindow* inner = div->Child(0);
  EXPECT_EQ(inner->GetAbsoluteRect(), (TpsRect{18, 18, 181, 30}));
  // The next block starts below the div's bottom margin.
  EXPECT_EQ(page.Body->Child(1)->GetAbsoluteRect().Top, 49);
}

TEST(BlockLayout, BodyPlacementByPageStyle) {
  struct Case {
    const char* Name;
    std::map<std::string, Integer> Options;
    TpsRect Bounds;
  } cases[] = {
      {"memo style fills the client area", {{"MemoStyle", 1}}, {0, 0, 599, 399}},
      {"a page is centred, 90 % of the client height", {{"MemoStyle", 0}, {"DocumentWidth", 500}}, {50, 20, 549, 379}},
      {"a page wider than the control starts left of it",
       {{"MemoStyle", 0}, {"DocumentWidth", 700}},
       {-50, 20, 649, 379}},
      {"print preview: the page less its margins",
       {{"IsPrintPreview", 1}, {"PageWidth", 1000}},
       {200, 100, 799, 459}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    FakeHost host;
    host.Options["ClientWidth"] = 600;
    host.Options["ClientHeight"] = 400;
    for (const auto& [k, v] : c.Options) host.Options[k] = v;
    auto body = NewWindow<TpsBodyNode>(&host);
    EXPECT_EQ(body->GetAbsoluteRect(), c.Bounds);
  }
}

// In the print preview (page 400 high, printable rows 100 to 299 of each
// page): a block that would cross out of its page starts at the top of the
// next page's printable rows; one taller than those 200 rows fits on no
// page and stays where it starts, its lines going on at the top of the
// next page's printable rows where the first page has no room left, and
// the block after it follows its last line.
TEST(BlockLayout, PreviewMovesABlockToTheNextPageOnceAndATallOneStays) {
  struct Case {
    const char* Name;
    int TallLines;
    std::vector<Integer> Tops, Heights;
  } cases[] = {
      // 13 pixels a line, "one" on rows 100 to 112.
      {"all three on the first page", 13, {100, 113, 282}, {13, 169, 13}},
      {"the last one would cross, it moves", 14, {100, 113, 500}, {13, 182, 13}},
      // Ending on row 307, the block moves to rows 500 to 694; "after"
      // would then end on row 707 and moves on too.
      {"the block would cross, it moves", 15, {100, 500, 900}, {13, 195, 13}},
      // Fourteen lines on rows 113 to 294; the fifteenth would cross, and
      // it and the five after it stand on rows 500 to 577.
      {"taller than a page, it stays", 20, {100, 113, 578}, {13, 465, 13}},
      // Ten lines on the second page, rows 500 to 629.
      {"taller than a page, ten lines on the next", 24, {100, 113, 630}, {13, 517, 13}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    LayoutPage page(600, 400);
    page.Host.Options["IsPrintPreview"] = 1;
    page.Host.Options["PageWidth"] = 500;
    page.Host.Options["PageHeight"] = 400;
    std::string tall = "<p>";
    for (int i = 1; i <= c.TallLines; ++i) tall += (i > 1 ? "<br>l" : "l") + std::to_string(i);
    tall += "</p>";
    ASSERT_NO_THROW(page.Load("<html><body><p>one</p>" + tall + "<p>after</p></body></html>",
                              "p { margin-top: 0; margin-bottom: 0; }"));
    ASSERT_EQ(page.Body->ChildCount(), 3);
    std::vector<Integer> tops, heights;
    for (Integer i = 0; i < 3; ++i) {
      tops.push_back(page.Body->Child(i)->GetAbsoluteTop());
      heights.push_back(page.Body->Child(i)->Height);
    }
    EXPECT_EQ(tops, c.Tops);
    EXPECT_EQ(heights, c.Heights);
    // Every line of the tall block is there once, in order ("|" a line's
    // closing "br").
    const std::vector<std::string> lines = LineTexts(page.Body);
    ASSERT_EQ(lines.size(), static_cast<size_t>(c.TallLines + 2));
    EXPECT_EQ(lines[1], "l1|");
    EXPECT_EQ(lines[static_cast<size_t>(c.TallLines)], "l" + std::to_string(c.TallLines));
  }
}

// A block holding blocks, taller than a page (a page whose whole body is
// wrapped in one element): it stays on the first page, and its own blocks
// go over the pages one by one, none crossing out of its page. Before, it
// moved to the second page and the first printed empty.
TEST(BlockLayout, PreviewKeepsATallBlockOfBlocksOnItsPageAndBreaksBetweenItsBlocks) {
  LayoutPage page(600, 400);
  page.Host.Options["IsPrintPreview"] = 1;
  page.Host.Options["PageWidth"] = 500;
  page.Host.Options["PageHeight"] = 400;
  std::string body = "<div>";
  for (int i = 1; i <= 30; ++i) body += "<p>l" + std::to_string(i) + "</p>";
  ASSERT_NO_THROW(page.Load("<html><body>" + body + "</div><p>after</p></body></html>",
                            "p { margin-top: 0; margin-bottom: 0; }"));
  ASSERT_EQ(page.Body->ChildCount(), 2);
  TpsWindow* wrapper = page.Body->Child(0);
  EXPECT_EQ(wrapper->GetAbsoluteTop(), 100);
  ASSERT_EQ(wrapper->ChildCount(), 30);
  // Fifteen lines of 13 rows fill rows 100 to 294 of the first page; the
  // sixteenth would cross and opens the second page's printable rows.
  std::vector<Integer> tops;
  for (Integer i : {0, 14, 15, 29}) tops.push_back(wrapper->Child(i)->GetAbsoluteTop());
  EXPECT_EQ(tops, (std::vector<Integer>{100, 282, 500, 682}));
  EXPECT_EQ(page.Body->Child(1)->GetAbsoluteTop(), 900) << "after the wrapper's last row, 694";
}

// The rows of every line of the page stand on one page's printable rows
// (page 400 high, rows 100 to 299 of each printable), in the page's order,
// with the first line of each later page on that page's first printable
// row. Before, a paragraph taller than a page went on line after line into
// the bottom margin and across the page's edge, so paper cut a line in two.
TEST(BlockLayout, PreviewBreaksATallParagraphBetweenItsLinesWithinThePrintableRows) {
  std::string words;
  for (int i = 0; i < 300; ++i) words += "w" + std::to_string(100 + i) + " ";
  struct Case {
    const char* Name;
    std::string Body;
  } cases[] = {
      {"a paragraph of wrapped words", "<p>intro</p><p>" + words + "</p><p>after</p>"},
      {"words of an inline run in the body", "<p>intro</p><span>" + words + "</span>"},
      {"a paragraph in a division", "<div><p>intro</p><p>" + words + "</p></div><p>after</p>"},
      {"lines of a big font", "<p>intro</p><p style=\"font-size: 40px\">" + words + "</p>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    LayoutPage page(600, 400);
    page.Host.Options["IsPrintPreview"] = 1;
    page.Host.Options["PageWidth"] = 500;
    page.Host.Options["PageHeight"] = 400;
    ASSERT_NO_THROW(page.Load("<html><body>" + c.Body + "</body></html>", "p { margin-top: 0; margin-bottom: 0; }"));
    const std::vector<TpsTextNode*> lines = Lines(page.Body);
    ASSERT_GT(lines.size(), 40u);
    const auto sheetOf = [](Integer y) { return y % 400 >= 100 && y % 400 < 300 ? y / 400 : -1; };
    Integer lastSheet = 0, previousBottom = -1;
    std::string text;
    for (TpsTextNode* line : lines) {
      const Integer top = line->GetAbsoluteTop(), bottom = top + line->Height - 1;
      SCOPED_TRACE(LineText(line) + " at " + std::to_string(top) + " to " + std::to_string(bottom));
      const Integer sheet = sheetOf(top);
      EXPECT_GE(sheet, 0) << "the line starts in a margin";
      EXPECT_EQ(sheetOf(bottom), sheet) << "the line ends in a margin or on another page";
      EXPECT_GT(top, previousBottom) << "the line is not below the one before";
      if (sheet > lastSheet) {
        EXPECT_EQ(top, sheet * 400 + 100) << "a page's first line";
      }
      lastSheet = std::max(lastSheet, sheet);
      previousBottom = bottom;
      text += LineText(line);
    }
    EXPECT_GE(lastSheet, 2) << "the words fill more than two pages";
    // Every word once, in order.
    for (int i = 0; i < 300; ++i) {
      const std::string word = "w" + std::to_string(100 + i);
      const size_t at = text.find(word);
      ASSERT_NE(at, std::string::npos) << word;
      EXPECT_EQ(text.find(word, at + 1), std::string::npos) << word;
    }
  }
}

// A line taller than a page's printable rows (a tall picture) fits on no
// page: it stands at the top of the printable rows.
TEST(BlockLayout, PreviewKeepsALineTallerThanAPageAtTheTopOfAPage) {
  LayoutPage page(600, 400);
  page.Host.Options["IsPrintPreview"] = 1;
  page.Host.Options["PageWidth"] = 500;
  page.Host.Options["PageHeight"] = 400;
  ASSERT_NO_THROW(page.Load("<html><body><p>intro</p><p>a <img src=\"x.png\" width=\"50\" height=\"260\"> b<br>c</p>"
                            "</body></html>",
                            "p { margin-top: 0; margin-bottom: 0; }"));
  const std::vector<TpsTextNode*> lines = Lines(page.Body);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0]->GetAbsoluteTop(), 100);
  EXPECT_EQ(lines[1]->GetAbsoluteTop(), 500) << "the tall line opens the next page";
  EXPECT_GT(lines[1]->Height, 200);
  // It ends in that page's bottom margin: the line after it opens the
  // page after.
  EXPECT_GT(lines[1]->GetAbsoluteTop() + lines[1]->Height, 700);
  EXPECT_EQ(lines[2]->GetAbsoluteTop(), 900);
}

// A picture floated beside a line goes with the line: every floated
// picture stands whole on one page's printable rows (page 400 high, rows
// 100 to 299 printable), on the page of the line that placed it and no
// higher than it. Before, a line that would have crossed the page's bottom
// moved to the next page and left its picture behind, in the bottom
// margin or cut by the page's edge.
TEST(BlockLayout, PreviewMovesAFloatedPictureToTheNextPageWithItsLine) {
  struct Case {
    const char* Name;
    int Height;  // the picture's
    int Every;   // a picture at the start of every nth line
  };
  for (const Case& c : {Case{"as tall as a line", 10, 1}, Case{"taller than its line", 40, 4}}) {
    SCOPED_TRACE(c.Name);
    LayoutPage page(600, 400);
    page.Host.Options["IsPrintPreview"] = 1;
    page.Host.Options["PageWidth"] = 500;
    page.Host.Options["PageHeight"] = 400;
    std::string lines;
    for (int i = 0; i < 80; ++i) {
      if (i % c.Every == 0)
        lines += "<img src=\"x.png\" align=\"left\" width=\"20\" height=\"" + std::to_string(c.Height) + "\">";
      lines += "l" + std::to_string(i) + "<br>";
    }
    ASSERT_NO_THROW(page.Load("<html><body><p>intro</p><p>" + lines + "</p></body></html>",
                              "p { margin-top: 0; margin-bottom: 0; }"));
    const auto sheetOf = [](Integer y) { return y % 400 >= 100 && y % 400 < 300 ? y / 400 : -1; };
    Integer pictures = 0, lastSheet = 0;
    for (TpsWindow* f : page.Body->FloatingWindows()) {
      ++pictures;
      const Integer top = f->GetAbsoluteTop(), bottom = f->GetAbsoluteBottom();
      SCOPED_TRACE("a picture at " + std::to_string(top) + " to " + std::to_string(bottom));
      EXPECT_EQ(f->Height, c.Height);
      EXPECT_GE(sheetOf(top), 0) << "the picture starts in a margin";
      EXPECT_EQ(sheetOf(bottom), sheetOf(top)) << "the picture ends in a margin or on another page";
      ASSERT_NE(f->Owner, nullptr);
      const Integer lineTop = f->Owner->GetAbsoluteTop();
      EXPECT_EQ(sheetOf(lineTop), sheetOf(top)) << "the picture is not on its line's page";
      EXPECT_EQ(top, lineTop) << "the picture stands beside its line";
      lastSheet = std::max(lastSheet, sheetOf(top));
    }
    EXPECT_EQ(pictures, (80 + c.Every - 1) / c.Every);
    EXPECT_GE(lastSheet, 2) << "the lines fill more than two pages";
  }
}

// The lines of the screen do not know the pages.
TEST(BlockLayout, OnTheScreenLinesFollowEachOtherWithoutPages) {
  LayoutPage page(600, 400);
  page.Host.Options["PageHeight"] = 400;
  std::string words;
  for (int i = 0; i < 300; ++i) words += "w" + std::to_string(100 + i) + " ";
  ASSERT_NO_THROW(page.Load("<html><body><p>" + words + "</p></body></html>", "p { margin: 0; }"));
  const std::vector<TpsTextNode*> lines = Lines(page.Body);
  ASSERT_GT(lines.size(), 15u);
  for (size_t i = 1; i < lines.size(); ++i)
    EXPECT_EQ(lines[i]->GetAbsoluteTop(), lines[i - 1]->GetAbsoluteTop() + lines[i - 1]->Height) << i;
}

TEST(BlockLayout, ContentNoNodeTakesFailsTheLayout) {
  LayoutPage page(200, 300);
  EXPECT_NO_THROW(page.Load("<html><body><p>a</p></body></html>"));
  // A stray closing list tag inside a paragraph is passed over like any
  // other tag: layout ends.
  LayoutPage stray(200, 300);
  EXPECT_NO_THROW(stray.Load("<html><body><p>a</li>b</p></body></html>"));
  EXPECT_EQ(LineTexts(stray.Body), (std::vector<std::string>{"a", "b"}));
}

}  // namespace

// A block out of the flow with no width of its own is laid out on unbroken
// lines, then again at its content's width, the blocks out of the flow in it
// (placed against it) freed with the first layout; what follows it stands
// where it would have.
TEST(BlockLayout, ABlockOutOfTheFlowWithoutAWidthIsLaidAgainAtItsContentsWidth) {
  LayoutPage page(400, 300);
  page.Load("<html><body><p>first</p><div class=\"a\">aaaa bbbb<div class=\"b\">cc</div></div><p>after</p>"
            "</body></html>",
            ".a { position: absolute; top: 50px; left: 100px } .b { position: absolute; top: 10px; right: 0 }");
  ASSERT_EQ(page.Body->ChildCount(), 3);
  TpsWindow* first = page.Body->Child(0);
  TpsWindow* placed = page.Body->Child(1);
  TpsWindow* after = page.Body->Child(2);
  EXPECT_EQ(after->Top, first->Top + first->Height) << "what follows stands where the block would have";
  EXPECT_EQ(placed->GetAbsoluteLeft(), 100);
  EXPECT_EQ(placed->GetAbsoluteTop(), 50);
  EXPECT_EQ(placed->Width, 9 * 8) << "as wide as its unbroken line";
  ASSERT_EQ(placed->ChildCount(), 2);
  TpsWindow* inner = placed->Child(1);
  EXPECT_EQ(inner->Width, 2 * 8);
  EXPECT_EQ(inner->GetAbsoluteLeft() + inner->Width, 100 + 9 * 8) << "against the block around it";
  EXPECT_EQ(inner->GetAbsoluteTop(), 50 + 10);
}
