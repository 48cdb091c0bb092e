// The syntax checker and the page parser on small pages of ours, in the
// fixture notation: the checker's placement and nesting rules, the parse
// of text, entities, tabs, charsets, run-time variables, custom tags (also
// nested through their replacements), comments, verbatim items, the head
// and title, pushback, the errors with their context, the abort poll, the
// markup scanner and the img rewriting. Rows marked "mended" show where the
// parser reads a page more soundly than a plain reading of its rules would.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "../support/ChunkFixture.h"
#include "htmledit/doc/psDataChunk.h"
#include "htmledit/doc/psHtmlEditHtmlSyntaxChecker.h"
#include "htmledit/doc/psHtmlParser.h"
#include "htmledit/doc/psLookupLists.h"
#include "htmledit/doc/psStrings.h"
#include "htmledit/doc/psTagParser.h"
#include "rtl/CodePages.h"
#include "rtl/Streams.h"

using namespace htmldoc;
using htmldoc::testing::DumpFixture;

namespace {

// Each parser in these tests is given this whole comment, its marks included. The first comment in
// a page that equals it, upper and lower case alike, becomes the cursor, shown as "|" in the
// fixture notation; a second one stays an ordinary comment.
const char kEditingPosition[] = "<!-- editing position -->";

// The page through a parser set up by aSetUp; the node list in the fixture
// notation, or the error's class and message.
std::string ParsePage(const std::string& aPage, bool aCheck = false,
                      const std::function<void(TpsHtmlParser&)>& aSetUp = nullptr,
                      TpsCharacterEncoding* aEncoding = nullptr) {
  // Each call makes its own parser, and the hooks are set before Parse runs, so nothing carries
  // over from one table row to the next.
  TpsHtmlParser parser(kEditingPosition);
  if (aSetUp) aSetUp(parser);
  rtl::TStringStream stream(aPage);
  // Code page 0 stands for no encoding given: the parse then settles it from the page and writes
  // its choice back into the object. A caller that wants to fix or inspect the encoding passes its
  // own.
  TpsCharacterEncoding own = TpsCharacterEncoding::CreateFromCodePage(0);
  try {
    auto chunk = parser.Parse(stream, aEncoding ? *aEncoding : own, aCheck);
    // A null result means that the abort poll stopped the parse, which is not an error; it gets a
    // text of its own so that a test can tell it from an empty page.
    if (!chunk) return "(stopped)";
    // The list is checked before it is dumped, inside the try block, so an rtl exception raised
    // here would come back as the result text and fail the comparison.
    chunk->Check();
    return DumpFixture(*chunk);
  } catch (const rtl::Exception& e) {
    // The class name goes first, so the expected texts also tell a plain parser error from the
    // syntax error of a checked page.
    return std::string(e.ClassName()) + ": " + e.Message();
  }
}

}  // namespace

// Tags are fed to the checker one at a time and each answer is compared. The checker keeps the
// open tags between calls, so a row describes a sequence and its order matters: the same closing
// tag is right or wrong depending on what was opened last.
TEST(HtmlSyntaxChecker, PlacementAndNesting) {
  struct Tag {
    Byte type, code;
    bool valid;
  };
  struct Case {
    const char* name;
    std::vector<Tag> tags;
  };
  // The rows tell which open tags count as a block: p, td and a list let an inline tag, image or
  // item follow, while body does not, and table and tr are accepted without making a block for the
  // image after them. s and strike pass with nothing open, where b would be refused.
  const Case cases[] = {
      {"<body><p><b>x</b></p></body>",
       {{ttOpening, TAG_BODY, true},
        {ttOpening, TAG_P, true},
        {ttOpening, TAG_B, true},
        {ttClosing, TAG_B, true},
        {ttClosing, TAG_P, true},
        {ttClosing, TAG_BODY, true}}},
      {"<body><b>: no block open", {{ttOpening, TAG_BODY, true}, {ttOpening, TAG_B, false}}},
      {"<div><li>: no list open", {{ttOpening, TAG_DIV, true}, {ttOpening, TAG_LI, false}}},
      {"<ul><li>x</li></ul>",
       {{ttOpening, TAG_UL, true}, {ttOpening, TAG_LI, true}, {ttClosing, TAG_LI, true}, {ttClosing, TAG_UL, true}}},
      {"<p><b><i>x</b>: crossing",
       {{ttOpening, TAG_P, true}, {ttOpening, TAG_B, true}, {ttOpening, TAG_I, true}, {ttClosing, TAG_B, false}}},
      {"<td><img /></td>", {{ttOpening, TAG_TD, true}, {ttEmpty, TAG_IMG, true}, {ttClosing, TAG_TD, true}}},
      {"an image outside any block", {{ttEmpty, TAG_IMG, false}, {ttEmpty, TAG_BR, false}}},
      {"<table><tr> pass though no block",
       {{ttOpening, TAG_TABLE, true}, {ttOpening, TAG_TR, true}, {ttOpening, TAG_IMG, false}}},
      {"s and strike need no block", {{ttOpening, TAG_S, true}, {ttOpening, TAG_STRIKE, true}}},
      {"a closing tag with nothing open", {{ttClosing, TAG_P, false}}},
  };
  for (const Case& c : cases) {
    // A new checker for each row, since tags left open by the row before would change the answers.
    TpsHtmlSyntaxChecker checker;
    for (size_t i = 0; i < c.tags.size(); ++i)
      EXPECT_EQ(checker.CheckTag(c.tags[i].type, c.tags[i].code), c.tags[i].valid) << c.name << ", tag " << i;
  }
}

TEST(HtmlSyntaxChecker, StackGrowsAndRefusesToPopWhenEmpty) {
  TpsHtmlSyntaxCheckerStack stack;
  EXPECT_TRUE(stack.IsEmpty());
  // Many open inline tags still make no block; the single ol pushed afterwards answers both
  // questions, for a block and for a list.
  for (int i = 0; i < 120; ++i) stack.PushTag(ttOpening, TAG_SPAN);
  EXPECT_FALSE(stack.InBlock());
  stack.PushTag(ttOpening, TAG_OL);
  EXPECT_TRUE(stack.InBlock());
  EXPECT_TRUE(stack.InList());
  // PopTag hands its results back through these two variables. They start with a value that is not
  // the expected code, so the comparison shows that the call really wrote to it.
  Byte type = 9, code = 9;
  stack.PopTag(type, code);
  EXPECT_EQ(code, TAG_OL);
  for (int i = 0; i < 120; ++i) stack.PopTag(type, code);
  EXPECT_TRUE(stack.IsEmpty());
  // The stack is empty after 121 pushes and 121 pops. One pop more has to raise, with exactly this
  // message, instead of handing back stale values.
  try {
    stack.PopTag(type, code);
    FAIL() << "no exception";
  } catch (const EpsHtmlEditException& e) {
    EXPECT_EQ(e.Message(), "TpsHtmlSyntaxCheckerStack.PopTag: stack is empty!");
  }
}

// Each page is parsed unchecked and without hooks, so what the rows show is the plain reading:
// tags are not repaired, and unknown tags turn into an empty "@cust" pair.
TEST(HtmlParser, PagesIntoNodeLists) {
  struct Case {
    const char* name;
    std::string page;
    std::string expected;
  };
  // In the expected texts "{c:...}" holds a comment, "{t:...}" an item kept verbatim and "{s:...}"
  // the content of a style or script, while a backslash marks a character that the notation would
  // otherwise read itself. In the white space row the blank and the line break become one blank,
  // the tab two non-breaking ones, and the blank after the tab stays.
  const Case cases[] = {
      {"entities", "<p>a&amp;b</p>", "<p>a&amp;b</p>"},
      {"white space collapses", "<p>a \r\n\t b</p>", "<p>a &nbsp;&nbsp; b</p>"},
      {"doctype dropped", "<!DOCTYPE html><p>x</p>", "<p>x</p>"},
      {"a comment", "<p>a<!-- x -->b</p>", "<p>a{c:<!-- x -->}b</p>"},
      {"the editing position", "<p>a<!-- Editing Position -->b<!-- editing position --></p>",
       "<p>a|b{c:<!-- editing position -->}</p>"},
      {"mended: a comment without blanks", "<p>a<!--x-->b</p>", "<p>a{c:<!--x-->}b</p>"},
      {"mended: a comment holding tags", "<p><!--<b>x</b>--></p>", "<p>{c:<!--<b>x</b>-->}</p>"},
      {"mended: verbatim items", "<p><![CDATA[a<b]]><?php x ?><!ELEMENT y></p>",
       "<p>{t:<![CDATA[a<b]]>}{t:<?php x ?>}{t:<!ELEMENT y>}</p>"},
      {"hr kept verbatim", "<p>a</p><hr class=\"x\"><p>b</p>", "<p>a</p>{t:<hr class=\"x\">}<p>b</p>"},
      {"img made empty", "<p><img src='a.png'></p>", "<p><img src=\"a.png\" /></p>"},
      {"title left out", "<html><head><title>T</title></head><body><p>x</p></body></html>",
       "<html><head></head><body><p>x</p></body></html>"},
      {"mended: a '<' before a blank or digit is text", "<p>a < b, 1<2, x<=y</p>",
       "<p>a \\< b, 1\\<2, x\\<=y</p>"},
      {"mended: a '>' inside a quoted value", "<p><a href=\"x>y\" title='a>b'>z</a></p>",
       "<p><a href=\"x>y\" title=\"a>b\">z</a></p>"},
      {"an unclosed quote: the first '>' ends the tag", "<p><a href=\"x>y</a></p>",
       "<p><a href=\"x\">y</a></p>"},
      {"mended: a value beginning with '/'", "<p><a href=/index.html>x</a></p>",
       "<p><a href=\"/index.html\">x</a></p>"},
      {"mended: style content to its end tag",
       "<html><head><style>p > a { color: red }</style></head></html>",
       "<html><head><style>{s:p > a { color: red \\}}</style></head></html>"},
      {"mended: a head script kept whole",
       "<html><head><script>if (i<n && a) x();</script></head></html>",
       "<html><head><script>{s:if (i<n && a) x();}</script></head></html>"},
      {"mended: a body script as one item", "<p>a</p><script type=\"t\">i<n</SCRIPT ><p>b</p>",
       "<p>a</p>{t:<script type=\"t\">i<n</SCRIPT >}<p>b</p>"},
      {"mended: head text decoded, tabs as spaces", "<html>a&amp;b\tc<head>&nbsp;</head></html>",
       "<html>a&amp;b c<head>&nbsp;</head></html>"},
      {"mended: a comment in the head", "<html><head><!--x--></head></html>",
       "<html><head>{c:<!--x-->}</head></html>"},
      {"mended: a '<' at the end of the input is text", "<p>a</p><", "<p>a</p>\\<"},
      {"mended: a '<' before another '<' is text", "<p>a<<b>c</b></p>", "<p>a\\<<b>c</b></p>"},
      {"internal tags stay tags", "<p><#_zelbe54f7mdl type=\"v\" /></p>",
       "<p><@cust></@cust></p>"},
      {"white space collapses across a dropped title",
       "<html><head>\n<title>T</title>\n<link rel=\"a\"></head></html>",
       "<html><head> <link rel=\"a\"></head></html>"},
      {"closing custom tags stay", "<p>a</p></mytag>", "<p>a</p><@cust></@cust>"},
      {"mended: a module tag between a cell's attributes stays in the cell's tag",
       "<table><tr><td <#_zelbe54f7mdl type=\"6\" X=\"1\" OPT=\"3\" a=\"1\" />bgcolor=\"red\""
       "<#_zelbe54f7mdl type=\"10\" />>x</td></tr></table>",
       "<table><tr><td <#_zelbe54f7mdl type=\"6\" X=\"1\" OPT=\"3\" a=\"1\" /> bgcolor=\"red\" "
       "<#_zelbe54f7mdl type=\"10\" />>x</td></tr></table>"},
      {"mended: a bare attribute stays bare", "<table><tr><td NOWRAP width=5>x</td></tr></table>",
       "<table><tr><td nowrap width=\"5\">x</td></tr></table>"},
      {"mended: an unquoted value ends at a blank", "<table><tr><td width=5 nowrap>x</td></tr></table>",
       "<table><tr><td width=\"5\" nowrap>x</td></tr></table>"},
      {"mended: a repeated attribute stays after the first, which counts",
       "<p align=left class=a align=right>x</p>", "<p align=\"left\" class=\"a\" align=\"right\">x</p>"},
      {"mended: a name begun by '=' keeps it", "<p title=\"8 x\"=\"D\">x</p>", "<p title=\"8 x\" =\"d\">x</p>"},
      {"mended: a module tag between a control's attributes is no text",
       "<p>a <input type=\"checkbox\" <#_zelbe54f7mdl type=\"8\" x=\"DHCP\" />checked<#_zelbe54f7mdl "
       "type=\"10\" /> > b</p>",
       "<p>a <@cust></@cust> b</p>"},
  };
  for (const Case& c : cases) EXPECT_EQ(ParsePage(c.page), c.expected) << c.name;
}

TEST(HtmlParser, TabStops) {
  // The returned set-up runs after withStops has ended, so it keeps the number by value; a
  // reference to the parameter would be left dangling.
  const auto withStops = [](Integer aStops) {
    return [aStops](TpsHtmlParser& p) { p.TabStops = aStops; };
  };
  // Each tab becomes as many non-breaking blanks as TabStops says, wherever it stands in the text.
  // Zero still gives one blank, so the words on both sides do not run together, and the untouched
  // default gives two.
  EXPECT_EQ(ParsePage("<p>a\tb</p>", false, withStops(4)), "<p>a&nbsp;&nbsp;&nbsp;&nbsp;b</p>");
  EXPECT_EQ(ParsePage("<p>a\tb</p>", false, withStops(0)), "<p>a&nbsp;b</p>");
  EXPECT_EQ(ParsePage("<p>a\tb</p>"), "<p>a&nbsp;&nbsp;b</p>");
}

TEST(HtmlParser, Errors) {
  struct Case {
    const char* name;
    std::string page;
    bool check;
    std::string expected;
  };
  // The quoted context ends where the parse stopped. An unterminated item is noticed at the end of
  // the input, so the whole short page is quoted, while a refused tag is noticed as soon as it is
  // read, so the quote ends with that tag. The closing body as the first tag raises without the
  // check too.
  const Case cases[] = {
      {"a tag cut off", "<p>x<b", false,
       "EpsHtmlEditParserError: Parsing error: \"Tag could not be parsed completely because the parser reached "
       "the end of the input stream\" near \"<p>x<b\"."},
      {"an unterminated comment", "<p>x<!-- y", false,
       "EpsHtmlEditParserError: Parsing error: \"Tag could not be parsed completely because the parser reached "
       "the end of the input stream\" near \"<p>x<!-- y\"."},
      {"a checked page with an unplaced tag", "<body><b>x</b></body>", true,
       "EpsHtmlEditParserSyntaxError: Parsing error: \"Tag is not valid in current context\" near \"<body><b>\"."},
      {"the same page unchecked", "<body><b>x</b></body>", false, "<body><b>x</b></body>"},
      {"a checked page that is sound", "<body><p><b>x</b><img src=\"a\"></p></body>", true,
       "<body><p><b>x</b><img src=\"a\" /></p></body>"},
      {"a closing body first", "</body><p>x</p>", false,
       "EpsHtmlEditParserError: Parsing error: \"Closing tag without its opening tag\" near \"</body>\"."},
  };
  for (const Case& c : cases) EXPECT_EQ(ParsePage(c.page, c.check), c.expected) << c.name;

  // The context is the last 50 characters taken from the page.
  const std::string longPage = "<p>" + std::string(80, 'a') + "<b";
  // The page has 85 characters, and the last 50 are 48 letters and the two of "<b". The search
  // includes the opening quote mark, so a longer context would fail as well as a shorter one.
  const std::string result = ParsePage(longPage);
  EXPECT_NE(result.find("near \"" + std::string(48, 'a') + "<b\"."), std::string::npos) << result;
}

// A parse error says where in the page the parse stopped: the text it
// quotes is the page's just before that place, so a caller that made the
// page around a user's text can tell whose text the place lies in.
TEST(HtmlParser, AnErrorCarriesThePlaceItQuotes) {
  // The position counts the bytes taken from the page up to the stop, and the context is the text
  // directly before it. The two must fit together: the page's bytes from position minus context
  // length up to position are the context itself.
  struct Case {
    const char* name;
    std::string page;
    bool check;
    size_t position;
    std::string context;
  };
  const std::string tail = "<p>" + std::string(80, 'a') + "<!-- b";
  // In the first row all 22 bytes are read in search of the comment's end. In the last the stop is
  // at 2 + 2 + 47 = 51, and the 50 bytes before it would begin with the second byte of the
  // two-byte character; that half is dropped, which leaves a context of 49 bytes.
  const Case cases[] = {
      {"an unterminated comment", "<p>x<!-- y</p><p>z</p>", false, 22, "<p>x<!-- y</p><p>z</p>"},
      {"a tag cut off after 50 characters", tail, false, tail.size(), tail.substr(tail.size() - 50)},
      {"a tag checked in the wrong place", "<body><b>x</b></body>", true, 9, "<body><b>"},
      {"a closing body first, before more text", "</body><p>x</p>", false, 7, "</body>"},
      {"a character of two bytes cut by the quote", "\xC3\xA9<b" + std::string(47, 'c'), false, 51,
       "<b" + std::string(47, 'c')},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TpsHtmlParser parser(kEditingPosition);
    rtl::TStringStream stream(c.page);
    TpsCharacterEncoding encoding = TpsCharacterEncoding::CreateFromCodePage(0);
    try {
      parser.Parse(stream, encoding, c.check);
      // Reached when Parse returns normally; without this line a page that raised nothing would
      // pass the test.
      ADD_FAILURE() << "no error";
    } catch (const rtl::Exception& e) {
      // The place is asked for through a cast from the caught exception, not through one error
      // class, because both the parser error and the syntax error of a checked page have to carry
      // it.
      const auto* failure = dynamic_cast<const TpsParseFailure*>(&e);
      ASSERT_NE(failure, nullptr) << e.ClassName();
      EXPECT_EQ(failure->Place().Position, c.position);
      EXPECT_EQ(failure->Place().Context, c.context);
      EXPECT_NE(e.Message().find("near \"" + c.context + "\"."), std::string::npos) << e.Message();
      // This ties the position to the page itself: for the row with the cut character the
      // comparison starts at 51 - 49 = 2, the first byte after that character.
      EXPECT_EQ(c.page.compare(c.position - c.context.size(), c.context.size(), c.context), 0);
    }
  }
}

// A closing html, head, title or body tag ends its own part: a stray one,
// whose part is not open, ends nothing and is dropped, as a browser drops
// it; the html end ends whatever is still open inside the html.
TEST(HtmlParser, AClosingPartTagEndsOnlyItsOwnPart) {
  // An empty checked text means that a checked parse gives the same list as an unchecked one; just
  // the rows where the two differ fill it in.
  struct Case {
    const char* name;
    std::string page;
    std::string expected;
    std::string checked = {};
  };
  // The stray ends vanish from the list and what follows them is still read as part of the section
  // that is open: after the stray head end the second paragraph stays in the body, and after the
  // stray title end the meta tag stays in the head.
  const Case cases[] = {
      {"a body end before the body", "<html><head><title>Pins</title></head></body><body><p>x</p></body></html>",
       "<html><head></head><body><p>x</p></body></html>"},
      {"a second body end", "<html><body><p>x</p></body></body></html>", "<html><body><p>x</p></body></html>"},
      {"a head end in the body", "<html><head></head><body><p>x</p></head><p>y</p></body></html>",
       "<html><head></head><body><p>x</p><p>y</p></body></html>"},
      {"a title end in the head without a title",
       "<html><head></title><meta name=\"k\" content=\"v\"></head><body>x</body></html>",
       "<html><head><meta name=\"k\" content=\"v\"></head><body>x</body></html>"},
      {"the html end ends the body too", "<html><body><p>x</p></html>", "<html><body><p>x</p></html>",
       "<html><body><p>x</p></body></html>"},
      {"the html end after a body without html", "<body><p>x</p></html>", "<body><p>x</p></html>",
       "<body><p>x</p></body></html>"},
  };
  for (const Case& c : cases) {
    // The unchecked parse keeps the tags as given, so a body that the html end closes gets no
    // closing tag in this list.
    EXPECT_EQ(ParsePage(c.page), c.expected) << c.name;
    // A checked parse writes out the body end the html end implies.
    EXPECT_EQ(ParsePage(c.page, true), c.checked.empty() ? c.expected : c.checked) << c.name << " (checked)";
  }
}

// A checked parse builds the body's tags as a browser does: void line
// breaks, the ends a browser implies, closing tags of nothing open dropped
// and what is left open closed; the check then passes.
TEST(HtmlParser, CheckedPagesAreBuiltAsABrowserBuildsThem) {
  struct Case {
    const char* name;
    std::string page;
    std::string expected;
  };
  // Repairs can follow one another. In the nested lists the first "</ul>" closes the item b before
  // the inner list, and the next "<li>" then closes the item a, whose content that inner list was.
  // A table leaves an open paragraph open in quirks mode and ends it otherwise; after that the
  // page's own "</p>" has nothing open and is dropped, so the b stands directly in the body.
  const Case cases[] = {
      {"a line break without its slash", "<body><p>a<br>b</p></body>", "<body><p>a<br />b</p></body>"},
      {"upper case, as HTML 4 pages write it", "<BODY><P>a<BR>b</P></BODY>", "<body><p>a<br />b</p></body>"},
      {"a closing line break is one", "<body><p>a</br>b</p></body>", "<body><p>a<br />b</p></body>"},
      {"a paragraph ends at the next", "<body><p>a<p>b</body>", "<body><p>a</p><p>b</p></body>"},
      {"... through its open inline tags", "<body><p><b>a<p>b</p></body>", "<body><p><b>a</b></p><p>b</p></body>"},
      {"list items", "<body><ul><li>a<li>b</ul></body>", "<body><ul><li>a</li><li>b</li></ul></body>"},
      {"nested lists", "<body><ul><li>a<ul><li>b</ul><li>c</ul></body>",
       "<body><ul><li>a<ul><li>b</li></ul></li><li>c</li></ul></body>"},
      {"cells and rows", "<body><table><tr><td>a<td>b<tr><th>c</table></body>",
       "<body><table><tr><td>a</td><td>b</td></tr><tr><th>c</th></tr></table></body>"},
      {"a row or cell outside a table is no tag", "<body><p>a<td>b<tr>c</td></p></body>", "<body><p>abc</p></body>"},
      {"rows in row groups are the table's (the groups dropped them and their cells)",
       "<body><table><thead><tr><th>h</th></tr></thead><TBODY><tr><td>a<td>b</TBODY><tfoot><tr><td>f</tfoot>"
       "</table></body>",
       "<body><table><@cust><tr><th>h</th></tr></@cust><@cust><tr><td>a</td><td>b</td></tr></@cust><@cust><tr><td>f"
       "</td></tr></@cust></table></body>"},
      {"a caption holds inline tags and line breaks as a cell does",
       "<body><table><caption>a<b>b</b><br>c<img src=\"p.png\"></caption><tr><td>x</td></tr></table></body>",
       "<body><table><@cust>a<b>b</b><br />c<img src=\"p.png\" /></@cust><tr><td>x</td></tr></table></body>"},
      {"... its first and last", "<body><table><caption><i>a</i><br></caption><tr><td>x</td></tr></table></body>",
       "<body><table><@cust><i>a</i><br /></@cust><tr><td>x</td></tr></table></body>"},
      {"... but not in another replaced element", "<body><table><tr><td><center><tr>x</center></td></tr></table></body>",
       "<body><table><tr><td><@cust>x</@cust></td></tr></table></body>"},
      {"a heading in a heading", "<body><h1>a<h2>b</h2></body>", "<body><h1>a</h1><h2>b</h2></body>"},
      {"a link in a link", "<body><p><a href=\"x\">a<a href=\"y\">b</a></p></body>",
       "<body><p><a href=\"x\">a</a><a href=\"y\">b</a></p></body>"},
      {"crossed inline tags", "<body><p><b>x</p></b></body>", "<body><p><b>x</b></p></body>"},
      {"a closing tag of nothing open", "<body><p>a</p></p></i></body>", "<body><p>a</p></body>"},
      {"the page's end closes what is open", "<body><p><i>a", "<body><p><i>a</i></p>"},
      {"... and so does the html end", "<body><p><i>a</html>", "<body><p><i>a</i></p></body></html>"},
      {"a replaced element's end closes what it opened", "<body><p>a<center><p>b</center>c</p></body>",
       "<body><p>a<@cust><p>b</p></@cust>c</p></body>"},
      {"a heading, list or division ends a paragraph", "<body><p>a<h2>b</h2><p>c<ul><li>d</ul><p><i>e<div>f</div></body>",
       "<body><p>a</p><h2>b</h2><p>c</p><ul><li>d</li></ul><p><i>e</i></p><div>f</div></body>"},
      {"a table inside a paragraph stays without a DOCTYPE", "<body><p>a<table><tr><td>x</td></tr></table>b</p></body>",
       "<body><p>a<table><tr><td>x</td></tr></table>b</p></body>"},
      {"... and ends it with one", "<!DOCTYPE html><body><p>a<table><tr><td>x</td></tr></table>b</p></body>",
       "<body><p>a</p><table><tr><td>x</td></tr></table>b</body>"},
      {"... but not with one that asks for quirks mode",
       "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\"><body><p>a<table><tr><td>x</td></tr></table>b</p>"
       "</body>",
       "<body><p>a<table><tr><td>x</td></tr></table>b</p></body>"},
      {"... as it does with that one's system id",
       "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\" \"http://www.w3.org/TR/html4/loose.dtd\">"
       "<body><p>a<table><tr><td>x</td></tr></table>b</p></body>",
       "<body><p>a</p><table><tr><td>x</td></tr></table>b</body>"},
  };
  // Elements such as center, thead and caption reach the parser as custom tags. This hook hands
  // their content back as the replacement, so the tags inside them go through the same repairs as
  // the rest of the page.
  const auto inner = [](TpsHtmlParser& p) {
    p.OnParseCustomTag = [](TObjectPtr, TpsMarkupTag& aTag, AnsiString& aText) { aText = aTag.GetContent(); };
  };
  for (const Case& c : cases) EXPECT_EQ(ParsePage(c.page, true, inner), c.expected) << c.name;
  // Unchecked (HTML handed in as text), the tags stay as they were given.
  EXPECT_EQ(ParsePage("<body><p>a<p>b</body>", false), "<body><p>a<p>b</body>");
}

TEST(HtmlParser, RunTimeVariables) {
  // Builds a set-up that answers each variable with the same text and, when a list is given, notes
  // the names asked for. The value is captured by copy at both levels because the hook outlives
  // this call; the list is passed as a pointer and must outlive the parse.
  const auto answer = [](const std::string& aValue, std::vector<std::string>* aAsked = nullptr) {
    return [aValue, aAsked](TpsHtmlParser& p) {
      p.OnParseDocumentRuntimeVariable = [aValue, aAsked](TObjectPtr, const AnsiString& aName, AnsiString& aText) {
        if (aAsked) aAsked->push_back(aName);
        aText = aValue;
      };
    };
  };
  std::vector<std::string> asked;
  EXPECT_EQ(ParsePage("<p>t=%name%.</p>", false, answer("7", &asked)),
            "<p>t=<@drv name=\"name\">7</@drv>.</p>");
  // The hook gets the name without its percent signs, and it is asked one time for the one
  // variable in the page.
  EXPECT_EQ(asked, std::vector<std::string>{"name"});
  // An empty answer means that the variable is not known, so the page keeps the text as written,
  // percent signs included. A hook therefore cannot make a variable vanish by answering with
  // nothing.
  EXPECT_EQ(ParsePage("<p>%name%</p>", false, answer("")), "<p>%name%</p>");
  // In this page and the next one no second percent sign follows before a tag begins, so there is
  // no variable, and the text stays although the hook would answer any name.
  EXPECT_EQ(ParsePage("<p>50% <b>x</b></p>", false, answer("7")), "<p>50% <b>x</b></p>");
  EXPECT_EQ(ParsePage("<p>%a<b>x</b></p>", false, answer("7")), "<p>%a<b>x</b></p>");
  // The replacement is HTML, read inside the "@drv" element.
  EXPECT_EQ(ParsePage("<p>%v%</p>", false, answer("<b>&amp;</b>")),
            "<p><@drv name=\"v\"><b>&amp;</b></@drv></p>");
  EXPECT_EQ(ParsePage("<p>%v%</p>"), "<p>%v%</p>");
}

TEST(HtmlParser, CustomTags) {
  // What the handler was given, noted at the moment of the call: the tag's text, its content and
  // the replacement text before the handler changes it.
  struct Call {
    std::string text, content, replacement;
  };
  std::vector<Call> calls;
  // Wraps a replacing function into a parser set-up that also records the calls. The function is
  // copied into the hook, while the record is shared by reference with the test body, which reads
  // and clears it between parses.
  const auto replaceWith = [&calls](const std::function<std::string(const TpsMarkupTag&)>& aReplace) {
    return [&calls, aReplace](TpsHtmlParser& p) {
      p.OnParseCustomTag = [&calls, aReplace](TObjectPtr, TpsMarkupTag& aTag, AnsiString& aText) {
        // The record is made before aText is overwritten, which is what lets the test see the
        // value that the replacement starts with.
        calls.push_back({aTag.GetText(), aTag.GetContent(), aText});
        aText = aReplace(aTag);
      };
    };
  };
  // The answer contains a tag of its own, so the expected lists also show that a replacement is
  // read as HTML and not put in as text.
  const auto upper = [](const TpsMarkupTag& aTag) { return "<i>" + aTag.GetName() + "</i>"; };

  TpsHtmlParser parser(kEditingPosition);
  replaceWith(upper)(parser);
  rtl::TStringStream stream("<p>a<mytag a='1'>inner</mytag>b</p>");
  TpsCharacterEncoding encoding = TpsCharacterEncoding::CreateFromCodePage(rtl::CP_UTF8);
  auto chunk = parser.Parse(stream, encoding, false);
  chunk->Check();
  EXPECT_EQ(DumpFixture(*chunk), "<p>a<@cust><i>mytag</i></@cust>b</p>");
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].content, "inner");
  // The replacement arrives already filled with the content, so a handler can build on it, as the
  // nested parser further down does with its brackets.
  EXPECT_EQ(calls[0].replacement, "inner");
  // Both "@cust" tags carry the custom tag as written.
  int customTags = 0;
  for (TpsChunkElement* e = chunk->First(); e; e = e->Next) {
    if (e->Kind != ceTag || e->Tag->GetTagCode() != TAG_CUST) continue;
    ++customTags;
    EXPECT_EQ(e->Tag->CustomSource, "<mytag a='1'>");
    EXPECT_EQ(e->Tag->CustomContent, "inner");
    EXPECT_TRUE(e->Tag->CustomAsWritten);
  }
  // One for the opening and one for the closing tag of the pair. Without this count the checks
  // inside the loop would also pass on a list that holds no such tag.
  EXPECT_EQ(customTags, 2);

  struct Case {
    const char* name;
    std::string page;
    std::string expected;
    std::string firstCall;  // the tag's text as the handler saw it
  };
  // A tag without a closing one is handed over as empty: "<mytag>x" reaches the handler as "<mytag
  // />" and the x stays in the page. With nested tags of one name the outer ends at the second
  // "</x>", so its replacement covers the inner one too. A closing tag inside a quoted value ends
  // nothing.
  const Case cases[] = {
      {"mended: an unquoted value is kept", "<p><mytag a=1></p>", "<p><@cust><i>mytag</i></@cust></p>",
       "<mytag a=\"1\" />"},
      {"without closing tag: an empty tag", "<p><mytag>x</p>", "<p><@cust><i>mytag</i></@cust>x</p>",
       "<mytag />"},
      {"an empty tag", "<p><mytag b=\"2\"/>x</p>", "<p><@cust><i>mytag</i></@cust>x</p>", "<mytag b=\"2\" />"},
      {"nested tags of the name", "<p><x><x>a</x>b</x>c</p>", "<p><@cust><i>x</i></@cust>c</p>", "<x>"},
      {"a closing tag in a quoted value", "<p><x t=\"</x>\">a</x></p>", "<p><@cust><i>x</i></@cust></p>",
       "<x t=\"</x>\">"},
  };
  for (const Case& c : cases) {
    // The first call is examined for each row, so the calls of the row before have to go first.
    calls.clear();
    EXPECT_EQ(ParsePage(c.page, false, replaceWith(upper)), c.expected) << c.name;
    // Stops before the first entry is read from an empty list when the handler was not called at
    // all.
    ASSERT_FALSE(calls.empty()) << c.name;
    EXPECT_EQ(calls[0].text, c.firstCall) << c.name;
  }

  // A replacement holding another custom tag: each "@cust" pair carries
  // its own tag's source.
  TpsHtmlParser nested(kEditingPosition);
  // The outer tag's answer brings a new custom tag into the text, and the same hook is called
  // again for it. The answer for outer holds no further outer tag, so the replacing comes to an
  // end.
  nested.OnParseCustomTag = [](TObjectPtr, TpsMarkupTag& aTag, AnsiString& aText) {
    aText = aTag.GetName() == "outer" ? "a<inner>b</inner>c" : "[" + aText + "]";
  };
  rtl::TStringStream page("<p><outer>x</outer></p>");
  auto list = nested.Parse(page, encoding, false);
  list->Check();
  EXPECT_EQ(DumpFixture(*list), "<p><@cust>a<@cust>\\[b\\]</@cust>c</@cust></p>");
  std::vector<std::string> sources;
  for (TpsChunkElement* e = list->First(); e; e = e->Next)
    if (e->Kind == ceTag && e->Tag->GetTagCode() == TAG_CUST) sources.push_back(e->Tag->CustomSource);
  // The sources follow the order of the list, in which the inner pair lies between the two tags of
  // the outer one. Had the pairs shared one source, the same name would stand four times.
  EXPECT_EQ(sources, (std::vector<std::string>{"<outer>", "<inner>", "<inner>", "<outer>"}));

  // Many unknown void elements, none closed: each is an empty custom tag.
  std::string many = "<p>";
  // For each of these tags no closing tag follows, so the rest of the page must not be taken for
  // its content: the letter after each one stays text.
  for (int i = 0; i < 2000; ++i) many += "<input name=\"n\">t";
  many += "</p>";
  const std::string parsed = ParsePage(many);
  // The first 24 characters reach from the paragraph over the first pair and its letter into the
  // second pair, which shows that the first tag ended before the letter.
  EXPECT_EQ(parsed.substr(0, 24), "<p><@cust></@cust>t<@cus");
}

// A custom tag opened inside another's content and closed only past its
// end ends with that content, as one never closed: the pairs nest, each
// holding what stood inside its tag, and a closing tag past the outer one
// stands alone where the page wrote it. Read to its own closing tag, it
// took the outer pair's end and the words after it into its content, and
// the pairs crossed.
TEST(HtmlParser, ACustomTagEndsWithTheContentItStandsIn) {
  struct Case {
    const char* name;
    std::string page;
    std::string expected;
    // Each custom tag's source, in order; "(alone)" marks one the page
    // never closed, written as an empty tag.
    std::vector<std::string> sources;
  };
  // The two forms a source can take. The font tag is closed and keeps its text as the page wrote
  // it, without quotes. The form that was not closed is written anew as an empty tag, with its
  // value quoted and a slash at the end.
  const std::string font = "<font color=red>", alone = "<form action=\"x\" /> (alone)";
  // In the last row the content of font holds two form tags and one closing tag. That closing tag
  // goes to the second form, the first is left as an empty pair, and the "</form>" after the
  // font's end makes a pair of its own. Each source appears twice, for the opening and the closing
  // tag of its pair, and the nesting can be read from their order.
  const Case cases[] = {
      {"closed past the outer one", "<font color=red><form action=x></font>a</form>b",
       "<@cust><@cust></@cust></@cust>a<@cust></@cust>b", {font, alone, alone, font, "</form>", "</form>"}},
      {"closed inside it", "<font color=red><form action=x>a</form></font>b", "<@cust><@cust>a</@cust></@cust>b",
       {font, "<form action=x>", "<form action=x>", font}},
      {"a pair of its own inside it", "<font color=red><form action=x><i2>c</i2></font>a</form>",
       "<@cust><@cust></@cust><@cust>c</@cust></@cust>a<@cust></@cust>",
       {font, alone, alone, "<i2>", "<i2>", font, "</form>", "</form>"}},
      {"the inner of two closed inside it", "<font color=red><form action=x><form action=x>a</form></font>b</form>",
       "<@cust><@cust></@cust><@cust>a</@cust></@cust>b<@cust></@cust>",
       {font, alone, alone, "<form action=x>", "<form action=x>", font, "</form>", "</form>"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // No replacing hook is set, so the contents are kept as they are, and the parse below is a
    // checked one: the pairs have to nest well enough to pass the check too.
    TpsHtmlParser parser(kEditingPosition);
    rtl::TStringStream stream(c.page);
    TpsCharacterEncoding encoding = TpsCharacterEncoding::CreateFromCodePage(rtl::CP_UTF8);
    auto chunk = parser.Parse(stream, encoding, true);
    ASSERT_TRUE(chunk);
    chunk->Check();
    EXPECT_EQ(DumpFixture(*chunk), c.expected);
    std::vector<std::string> sources;
    // The dump does not show which custom tag a pair belongs to, so the sources are gathered from
    // the list itself; two crossed pairs could otherwise look like two nested ones.
    for (TpsChunkElement* e = chunk->First(); e; e = e->Next)
      if (e->Kind == ceTag && e->Tag->GetTagCode() == TAG_CUST)
        sources.push_back(e->Tag->CustomSource.Get() + (e->Tag->CustomAsWritten ? "" : " (alone)"));
    EXPECT_EQ(sources, c.sources);
  }
}

// A custom tag whose replacement is empty has nothing between its pair to
// read: the pair still reaches the tag hook, the check and the list in page
// order, each tag carrying its own custom tag's source, inside another
// pair's replacement too. With or without the hook every tag of the list
// carries the tag events of the parse that made it, a parser reading a
// second page with other events included.
TEST(HtmlParser, CustomTagsWithEmptyReplacements) {
  // The rows combine the check and the tag hook, since the empty pair has to come out alike in all
  // four combinations.
  struct Case {
    const char* name;
    bool check;
    bool tagHook;
    // The void tag's source: the hook sees it as a tag, and its text is
    // the tag's as the hook left it.
    std::string voidSource;
  };
  // With the hook the void tag's source is its text written out again, "<w />" with a blank;
  // without it the page's own "<w/>" stays.
  const Case cases[] = {
      {"unchecked", false, true, "<w />"},
      {"checked", true, true, "<w />"},
      {"unchecked, no tag hook", false, false, "<w/>"},
      {"checked, no tag hook", true, false, "<w/>"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> seen;
    TpsHtmlParser parser(kEditingPosition);
    // The hook is left unset in two rows on purpose, because just installing it changes how the
    // void tag's source is written. It is called for custom tags as well as for known ones.
    if (c.tagHook) parser.OnParseTag = [&seen](TObjectPtr, TpsMarkupTag& aTag) { seen.push_back(aTag.GetText()); };
    // The outer tag keeps its content as its replacement; the void ones
    // are replaced by nothing.
    parser.OnParseCustomTag = [](TObjectPtr, TpsMarkupTag& aTag, AnsiString& aText) {
      // Both void tags get an empty text, which is the case under test, while outer passes its
      // content on, so that one of the empty pairs comes to stand inside a replacement.
      aText = aTag.GetName() == "outer" ? aTag.GetContent() : AnsiString();
    };
    // The same parser reads the page twice. The second pass would show anything kept from the
    // first, above all tags that still refer to the first page's events.
    for (int page = 0; page < 2; ++page) {
      SCOPED_TRACE(std::string(c.name) + ", page " + std::to_string(page + 1));
      seen.clear();
      // A new object for each page and set before Parse, so that the comparison of pointers below
      // can tell the two parses apart; equal contents would not be enough.
      const auto events = std::make_shared<TpsHtmlTagEvents>();
      parser.TagEvents = events;
      rtl::TStringStream stream("<p>a<outer>1<v k=\"x\">2</outer><w/>b</p>");
      TpsCharacterEncoding encoding = TpsCharacterEncoding::CreateFromCodePage(rtl::CP_UTF8);
      auto chunk = parser.Parse(stream, encoding, c.check);
      ASSERT_TRUE(chunk);
      chunk->Check();
      EXPECT_EQ(DumpFixture(*chunk), "<p>a<@cust>1<@cust></@cust>2</@cust><@cust></@cust>b</p>");
      std::vector<std::string> sources;
      for (TpsChunkElement* e = chunk->First(); e; e = e->Next) {
        if (e->Kind != ceTag) continue;
        EXPECT_EQ(e->Tag->Events().get(), events.get()) << e->Tag->GetText();
        if (e->Tag->GetTagCode() == TAG_CUST)
          sources.push_back(e->Tag->CustomSource.Get() + (e->Tag->CustomAsWritten ? "" : " (made empty)"));
      }
      EXPECT_EQ(sources, (std::vector<std::string>{"<outer>", "<v k=\"x\" /> (made empty)",
                                                   "<v k=\"x\" /> (made empty)", "<outer>", c.voidSource, c.voidSource}));
      if (c.tagHook) {
        // The custom tag is seen first, then its "<@cust>", whatever stands in the replacement,
        // and the closing tag. The v is seen as the page wrote it, before it is made empty, and
        // its pair follows at once with nothing in between.
        EXPECT_EQ(seen, (std::vector<std::string>{"<p>", "<outer>", "<@cust>", "<v k=\"x\">", "<@cust>", "</@cust>",
                                                  "</@cust>", "<w />", "<@cust>", "</@cust>", "</p>"}));
      }
    }
  }
}

TEST(HtmlParser, HeadEventsAndTitle) {
  std::vector<std::string> metas, links, titles;
  // The three hooks gather into lists that the test body owns, so the captures are by reference;
  // the parser that holds them is gone when ParsePage returns.
  const auto setUp = [&](TpsHtmlParser& p) {
    p.OnMetaTag = [&](TObjectPtr, TpsMarkupTag& aTag) { metas.push_back(aTag.GetText()); };
    p.OnLinkTag = [&](TObjectPtr, TpsMarkupTag& aTag) { links.push_back(aTag.GetText()); };
    p.OnTitle = [&](TObjectPtr, const AnsiString& aTitle) { titles.push_back(aTitle); };
  };
  // The title goes to its hook with the entity decoded, "A & B", and leaves no trace in the list.
  // The meta and link tags are reported and also stay in the head, as the page wrote them.
  EXPECT_EQ(ParsePage("<html><head><title>A &amp; B</title><meta name=\"k\" content=\"v\">"
                      "<link rel=\"stylesheet\" href=\"s.css\"></head></html>",
                      false, setUp),
            "<html><head><meta name=\"k\" content=\"v\"><link rel=\"stylesheet\" href=\"s.css\"></head></html>");
  EXPECT_EQ(metas, std::vector<std::string>{"<meta name=\"k\" content=\"v\">"});
  EXPECT_EQ(links, std::vector<std::string>{"<link rel=\"stylesheet\" href=\"s.css\">"});
  EXPECT_EQ(titles, std::vector<std::string>{"A & B"});
}

TEST(HtmlParser, HooksOnTagsAndImages) {
  std::vector<std::string> added;
  const auto setUp = [&](TpsHtmlParser& p) {
    p.OnParseTag = [](TObjectPtr, TpsMarkupTag& aTag) {
      // The hook sees closing tags as well, so the type is tested; otherwise the attribute would
      // be set on the "</p>" too.
      if (aTag.GetName() == "p" && aTag.GetTagType() == ttOpening) aTag.SetAttribute("class", "seen");
    };
    // This hook may change the tag before it enters the list, while the one below reports the
    // finished tag, so the path it sees already has the prefix.
    p.OnParseImageTag = [](TObjectPtr, TpsMarkupTag& aTag) { aTag.SetAttribute("src", "local/" + aTag.GetAttribute("src")); };
    p.OnImageTagAdded = [&](TObjectPtr, TpsHtmlTag& aTag) { added.push_back(aTag.GetAttribute("src")); };
  };
  // The name imgx merely begins like an image: it becomes a custom tag, neither image hook touches
  // it, and one added image is reported, not two.
  EXPECT_EQ(ParsePage("<p>x<img src=\"a.png\"><imgx></p>", false, setUp),
            "<p class=\"seen\">x<img src=\"local/a.png\" /><@cust></@cust></p>");
  EXPECT_EQ(added, std::vector<std::string>{"local/a.png"});
}

TEST(HtmlParser, AbortPoll) {
  std::string page;
  // Each round adds an opening tag, a text and a closing tag, so the page comes to 900 items,
  // enough for several polls.
  for (int i = 0; i < 300; ++i) page += "<p>x</p>";
  int polls = 0;
  EXPECT_EQ(ParsePage(page, false,
                      [&polls](TpsHtmlParser& p) {
                        // The poll answers true at its third call. The parse must then give no
                        // list and must not ask again, which the count of exactly 3 confirms.
                        p.OnAbortPoll = [&polls](TObjectPtr) { return ++polls == 3; };
                      }),
            "(stopped)");
  EXPECT_EQ(polls, 3);
  polls = 0;
  ParsePage(page, false, [&polls](TpsHtmlParser& p) {
    p.OnAbortPoll = [&polls](TObjectPtr) {
      ++polls;
      return false;
    };
  });
  // One poll comes for every 101 items, and the integer division drops the remainder: 8 * 101 =
  // 808 fits into 900, 9 * 101 = 909 does not, so there are 8 polls.
  EXPECT_EQ(polls, 900 / 101);
}

TEST(HtmlParser, Charsets) {
  // The given code page is what the caller sets before the parse, with 0 for nothing known. The
  // other is what the encoding object must hold afterwards, since Parse replaces it when the page
  // itself settles the matter.
  struct Case {
    const char* name;
    std::string page;
    Integer givenCodePage;
    Integer codePage;
    std::string text;  // the characters of the paragraph
  };
  const std::string cyrillic1251 = "\xCF\xF0\xE8";  // "При" in windows-1251
  // A byte-order mark wins over the given 1252, and a charset that the page names is taken when it
  // is known. With neither and nothing given, the bytes decide: C3 A9 is valid UTF-8, while E9 80
  // is not and is read as windows-1252, an accented e and the euro sign. A meta counts as an
  // opening tag before the body, not inside a quoted value.
  const Case cases[] = {
      {"http-equiv names windows-1251",
       "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=windows-1251\"><p>" + cyrillic1251 + "</p>", 0,
       1251, "\xD0\x9F\xD1\x80\xD0\xB8"},
      {"mended: meta charset counts", "<meta charset=\"windows-1251\"><p>" + cyrillic1251 + "</p>", 0, 1251,
       "\xD0\x9F\xD1\x80\xD0\xB8"},
      {"an unknown charset keeps the given encoding",
       "<meta http-equiv=\"content-type\" content=\"text/html; charset=foo\"><p>\xE9</p>", 1252, 1252, "\xC3\xA9"},
      {"nothing named, UTF-8 bytes", "<p>\xC3\xA9</p>", 0, rtl::CP_UTF8, "\xC3\xA9"},
      {"nothing named, other bytes read as windows-1252", "<p>\xE9\x80</p>", 0, 1252, "\xC3\xA9\xE2\x82\xAC"},
      {"mended: a byte-order mark means UTF-8", "\xEF\xBB\xBF<p>\xC3\xA9</p>", 1252, rtl::CP_UTF8, "\xC3\xA9"},
      {"mended: euc-kr though the table lacks it",
       "<meta http-equiv=\"content-type\" content=\"text/html; charset=euc-kr\"><p>\xC7\xD1</p>", 0, 949,
       "\xED\x95\x9C"},
      {"mended: shift_jis though the table lacks it", "<meta charset=\"shift_jis\"><p>\x82\xA0</p>", 0, 932,
       "\xE3\x81\x82"},
      {"mended: gb2312 though the table lacks it", "<meta charset=\"gb2312\"><p>\xD2\xBB</p>", 0, 936,
       "\xE4\xB8\x80"},
      {"mended: big5 though the table lacks it", "<meta charset=\"big5\"><p>\xA4\x40</p>", 0, 950,
       "\xE4\xB8\x80"},
      {"mended: a meta inside a quoted value does not count",
       "<p title=\"<meta charset='koi8-r'>\"><meta charset=\"windows-1251\"><p>\xCF</p>", 0, 1251,
       "\xD0\x9F"},
      {"a meta after the body does not count", "<body><meta charset=\"windows-1251\"><p>\xC3\xA9</p>", 0,
       rtl::CP_UTF8, "\xC3\xA9"},
      {"a meta's name in capitals counts", "<META CHARSET=\"windows-1251\"><p>" + cyrillic1251 + "</p>", 0, 1251,
       "\xD0\x9F\xD1\x80\xD0\xB8"},
      {"a closing meta names nothing", "</meta charset=\"windows-1251\"><p>\xC3\xA9</p>", 0, rtl::CP_UTF8,
       "\xC3\xA9"},
  };
  for (const Case& c : cases) {
    TpsCharacterEncoding encoding = TpsCharacterEncoding::CreateFromCodePage(c.givenCodePage);
    TpsHtmlParser parser(kEditingPosition);
    rtl::TStringStream stream(c.page);
    auto chunk = parser.Parse(stream, encoding, false);
    ASSERT_TRUE(chunk) << c.name;
    EXPECT_EQ(encoding.GetCodePage(), c.codePage) << c.name;
    std::string text;
    // The characters are written back as UTF-8, so each row can be compared in one encoding
    // whatever the page was written in.
    for (TpsChunkElement* e = chunk->First(); e; e = e->Next)
      if (e->Kind == ceChar) rtl::AppendUtf8(text, e->Char);
    EXPECT_EQ(text, c.text) << c.name;
  }

  // mended: attribute values are decoded with the page, not left in its bytes.
  TpsCharacterEncoding encoding = TpsCharacterEncoding::CreateFromCodePage(0);
  TpsHtmlParser parser(kEditingPosition);
  // The same three bytes as in the table, here in an attribute, to show that tags are decoded with
  // the charset named earlier in the page and not just the text between them.
  rtl::TStringStream stream("<meta charset=\"windows-1251\"><p title=\"" + cyrillic1251 + "\">x</p>");
  auto chunk = parser.Parse(stream, encoding, false);
  TpsChunkElement* p = chunk->First();
  while (p && !(p->Kind == ceTag && p->Tag->GetTagCode() == TAG_P)) p = p->Next;
  // The search ends with null when the list has no paragraph, so this has to hold before the tag
  // is read.
  ASSERT_TRUE(p);
  EXPECT_EQ(p->Tag->GetAttribute("title"), "\xD0\x9F\xD1\x80\xD0\xB8");
}

TEST(HtmlParser, PushbackReadsReplacementsBeforeThePage) {
  // A variable inside a custom tag's replacement, and a custom tag inside a
  // variable's: each replacement is read before the rest of the page.
  const auto setUp = [](TpsHtmlParser& p) {
    // The answer does not depend on the tag and contains a variable, so each custom tag leads to
    // one more question to the other hook.
    p.OnParseCustomTag = [](TObjectPtr, TpsMarkupTag&, AnsiString& aText) { aText = "(%v%)"; };
    p.OnParseDocumentRuntimeVariable = [](TObjectPtr, const AnsiString& aName, AnsiString& aText) {
      if (aName == "v") aText = "V";
      // This answer leads back to the custom tag hook and to the variable v. As v is answered with
      // a plain letter, the chain ends there.
      if (aName == "w") aText = "<c>1</c>%v%";
    };
  };
  // The %w% is replaced by "<c>1</c>%v%", the c in it by "(%v%)", and each v by the letter. All of
  // this lies inside the pair of w, and the last "-" of the page comes after it: text put in is
  // used up before the page goes on.
  EXPECT_EQ(ParsePage("<p><c>x</c>-%w%-</p>", false, setUp),
            "<p><@cust>(<@drv name=\"v\">V</@drv>)</@cust>-<@drv name=\"w\"><@cust>(<@drv name=\"v\">V</@drv>)"
            "</@cust><@drv name=\"v\">V</@drv></@drv>-</p>");
}

TEST(MarkupParser, ScansTextAndTags) {
  // The scanner finds the borders between text and tags and calls these two methods. The recorder
  // keeps the items in the order of the calls, with a letter in front to tell which method got
  // them.
  struct Recorder : TpsMarkupParser {
    std::vector<std::string> items;
    void ProcessText() override {
      AnsiString text;
      // The text is not handed over as an argument: ProcessText has to fetch it with ReadText,
      // which here decodes the entity, so "a&amp;b" arrives as "a&b".
      ReadText(true, true, true, text);
      items.push_back("T:" + text);
    }
    void ProcessTag(const AnsiString& aTagText) override { items.push_back("G:" + aTagText); }
  } recorder;
  recorder.OnParseDocumentRuntimeVariable = [](TObjectPtr, const AnsiString& aName, AnsiString& aText) {
    if (aName == "x") aText = "X";
  };
  // A quoted '>' does not end the paragraph's tag, and the '<' before a blank stays text. The
  // variable is split into an opening "@drv" tag, its value and the closing tag. The lone percent
  // sign is not a variable, but a new text begins at it, so "50" and "% " come as two items.
  recorder.ParseText("a&amp;b<p title='>'>1 < 2 %x% 50% <!-- c --></p>");
  EXPECT_EQ(recorder.items, (std::vector<std::string>{"T:a&b", "G:<p title='>'>", "T:1 < 2 ", "G:<@drv name=\"x\">",
                                                      "T:X", "G:</@drv>", "T: 50", "T:% ", "G:<!-- c -->",
                                                      "G:</p>"}));
  EXPECT_THROW(recorder.ParseText("x<b"), EpsHtmlEditParserError);
}

TEST(MarkupParser, ImageTagsRewritten) {
  TpsDocumentImageTagProcessor processor;
  processor.OnImageTag = [](TObjectPtr, TpsMarkupTag& aTag, AnsiString& aText) {
    // The hook has two ways to act: a replacement text takes the place of the whole tag, and a
    // change to the tag itself makes the processor write that tag out again.
    if (aTag.GetAttribute("src") == "a.png") aText = "<img src=\"b.png\" />";
    if (aTag.GetAttribute("src") == "c.png") aTag.SetAttribute("alt", "");
  };
  AnsiString result;
  processor.Process("<p>x <IMG SRC='a.png'> <img src=c.png> <imgx> %v% <b>y</b></p>", result);
  // The first image shows the replacement text. The second is written anew with its value in
  // quotes and the added attribute, but without a slash, as the page had none. The imgx tag, the
  // variable and the rest come out unchanged, since this processor deals with img tags.
  EXPECT_EQ(result, "<p>x <img src=\"b.png\" /> <img src=\"c.png\" alt=\"\"> <imgx> %v% <b>y</b></p>");
}

TEST(MarkupTag, QuotesAndSlashes) {
  struct Case {
    const char* name;
    std::string text;
    std::string written;
  };
  // A quote that is not closed ends at the first '>', so the y after it is lost. A '/' at the
  // start of an unquoted value belongs to the value if more follows; directly before the '>' it
  // marks an empty tag and the value is empty. A value with double quotes in it is written in
  // single ones, and one that holds an entity keeps the entity.
  const Case cases[] = {
      {"mended: a '>' inside a quoted value", "<a title=\"x>y\" href=a>", "<a title=\"x>y\" href=\"a\">"},
      {"an unclosed quote: the first '>' ends the tag", "<a title=\"x>y", "<a title=\"x\">"},
      {"mended: an unquoted value beginning with '/'", "<a href=/index.html>", "<a href=\"/index.html\">"},
      {"mended: '/' values before an empty-tag mark", "<img src=/a.png />", "<img src=\"/a.png\" />"},
      {"a '/' alone still marks an empty tag", "<br clear=/>", "<br clear=\"\" />"},
      {"mended: a double quote inside goes in single quotes", "<a title='say \"hi\"'>", "<a title='say \"hi\"'>"},
      {"both quotes inside", "<a title=\"it's &quot;\">", "<a title=\"it's &quot;\">"},
  };
  for (const Case& c : cases) {
    const TpsMarkupTag tag(c.text);
    EXPECT_EQ(tag.GetText(), c.written) << c.name;
    // The written form is read and written a second time and must not change, so a tag that passes
    // through several steps does not gather extra quotes or lose part of a value.
    EXPECT_EQ(TpsMarkupTag(tag.GetText()).GetText(), c.written) << c.name << " (read again)";
  }
}
