// The beautifier: block elements on their own lines indented by depth, a
// blank line after each top-level block, long lines broken at blanks, and
// verbatim elements (script, style, pre, textarea) left as they stand.
#include <gtest/gtest.h>

#include "htmledit/control/psHtmlBeautifier.h"

using namespace htmledit;

namespace {

AnsiString Beautified(const AnsiString& aHtml, Integer aIndent = 2, Integer aLength = 80) {
  AnsiString out;
  BeautifyHtml(aHtml, aIndent, aLength, out);
  return out;
}

AnsiString StripBlanks(const AnsiString& aText) {
  AnsiString out;
  for (char c : aText)
    if (c != ' ' && c != '\t' && c != '\r' && c != '\n') out += c;
  return out;
}

struct Case {
  const char* name;
  const char* input;
  Integer indent;
  Integer length;
  const char* expected;
};

const Case kCases[] = {
    {"one word paragraph", "<p>word</p>", 2, 80, "<p>\r\n  word\r\n</p>\r\n\r\n"},
    {"list in a division indents items two levels", "<div><ul><li>a</li></ul></div>", 2, 80,
     "<div>\r\n  <ul>\r\n    <li>\r\n      a\r\n    </li>\r\n  </ul>\r\n</div>\r\n\r\n"},
    {"inline tag stays on the text's line", "<p>a <b>bold</b> word</p>", 2, 80,
     "<p>\r\n  a <b>bold</b> word\r\n</p>\r\n\r\n"},
    {"line length 10 breaks at the first blank past it", "<p>one two three four five six</p>", 2, 10,
     "<p>\r\n  one two three\r\n  four five\r\n  six\r\n</p>\r\n\r\n"},
    {"leading blanks after a line break are dropped", "<p>\r\n     text</p>", 2, 80,
     "<p>\r\n  text\r\n</p>\r\n\r\n"},
    {"line ends on a blank line are dropped, after text kept", "<p>a\r\n\r\n\n  b\nc</p>", 2, 80,
     "<p>\r\n  a\r\n  b\nc\r\n</p>\r\n\r\n"},
    {"unbalanced closing block goes below level 0", "</div><p>x</p>", 2, 80,
     "</div>\r\n<p>\r\nx\r\n</p>"},
    {"a < without > copies the rest", "<p>a <b c", 2, 80, "<p>\r\n  a <b c"},
    {"indentation 4", "<div><p>x</p></div>", 4, 80, "<div>\r\n    <p>\r\n        x\r\n    </p>\r\n</div>\r\n\r\n"},
    {"empty and comment tags are other tags", "<p>a<br /><!-- c --></p>", 2, 80,
     "<p>\r\n  a<br /><!-- c -->\r\n</p>\r\n\r\n"},
    // Mended: verbatim content is copied unchanged up to its closing tag.
    {"pre keeps its indentation and breaks", "<div><pre>  a\r\n    b   c</pre></div>", 2, 4,
     "<div>\r\n  <pre>  a\r\n    b   c</pre>\r\n</div>\r\n\r\n"},
    {"a pre's closing tag follows its last line end unindented", "<div><pre>a\r\n</PRE></div>", 2, 4,
     "<div>\r\n  <pre>a\r\n</PRE>\r\n</div>\r\n\r\n"},
    {"script is not re-flowed", "<script>return\r\n  x; // a b c d e f</script>", 2, 5,
     "<script>return\r\n  x; // a b c d e f</script>"},
    {"closing tag found ignoring ASCII case", "<STYLE>p {  }</style ><p>x</p>", 2, 80,
     "<STYLE>p {  }</style >\r\n<p>\r\n  x\r\n</p>\r\n\r\n"},
    {"unclosed textarea keeps the rest", "<textarea>  a <p> b", 2, 80, "<textarea>  a <p> b"},
    {"block names in capitals, with attributes", "<DIV CLASS=a><P>x</P></DIV>", 2, 80,
     "<DIV CLASS=a>\r\n  <P>\r\n    x\r\n  </P>\r\n</DIV>\r\n\r\n"},
    {"an empty block tag is an other tag", "<div><p/>x</div>", 2, 80, "<div>\r\n  <p/>x\r\n</div>\r\n\r\n"},
    {"h6 is a block, h7 is not", "<h6>a</h6><h7>b</h7>", 2, 80, "<h6>\r\n  a\r\n</h6>\r\n\r\n<h7>b</h7>"},
    {"a line end inside a tag ends the line", "<p>a <img\r\nsrc=x> bb cc</p>", 2, 4,
     "<p>\r\n  a <img\r\nsrc=x>\r\n  bb cc\r\n</p>\r\n\r\n"},
    // Words go in whole: their length still counts characters, not bytes,
    // and a carriage return alone is one of them.
    {"letters of two bytes count once toward the line",
     "<p>\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9 \xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9 x</p>", 2, 10,
     "<p>\r\n  \xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9 \xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\r\n  x\r\n</p>\r\n\r\n"},
    {"a carriage return alone inside a word counts as a character", "<p>ab\rcd ef gh</p>", 2, 5,
     "<p>\r\n  ab\rcd\r\n  ef gh\r\n</p>\r\n\r\n"},
    {"a word ends at a tag, the tag joins the line", "<p>abc<b>d</b>ef gh</p>", 2, 7,
     "<p>\r\n  abc<b>d</b>ef\r\n  gh\r\n</p>\r\n\r\n"},
    // A tag's name as the tag parser reads it: up to a blank, ASCII case
    // ignored.
    {"the longest block name, in capitals", "<BLOCKQUOTE>x</BLOCKQUOTE>", 2, 80,
     "<BLOCKQUOTE>\r\n  x\r\n</BLOCKQUOTE>\r\n\r\n"},
    {"a name longer than a block's is an other tag", "<blockquotes>x</blockquotes><tablex>y</tablex>", 2, 80,
     "<blockquotes>x</blockquotes><tablex>y</tablex>"},
    {"blanks after a block's name", "<p >x</p >", 2, 80, "<p >\r\n  x\r\n</p >\r\n\r\n"},
};

}  // namespace

TEST(Beautifier, Cases) {
  for (const Case& c : kCases) EXPECT_EQ(Beautified(c.input, c.indent, c.length), c.expected) << c.name;
}

TEST(Beautifier, OnlyWhitespaceChanges) {
  const char* inputs[] = {"<html><body><div><table><tr><td>a b c</td></tr></table></div><p>x  y</p></body></html>",
                          "text   with\tblanks<p>and <i>more</i></p></p></p><div>", "<", ">", "<<>>"};
  for (const char* input : inputs) EXPECT_EQ(StripBlanks(Beautified(input, 3, 5)), StripBlanks(input)) << input;
}

// Beautified text beautified again stays as it is: a page's body goes out
// to the body view and comes back, and kept content holds the line ends
// and indentation of the first pass.
TEST(Beautifier, BeautifiedTextStaysAsItIs) {
  const char* inputs[] = {"<div><form action=\"x\">\n<p>IP: a b</p>\n<p>c</p>\n</form></div>",
                          "<p>one two three four five six</p><ul><li>a<ul><li>b</li></ul></li></ul>",
                          "<div><pre>  a\r\n    b</pre><p>x</p></div>"};
  for (const char* input : inputs) {
    const AnsiString once = Beautified(input, 2, 12);
    EXPECT_EQ(Beautified(once, 2, 12), once) << input;
  }
}

// A ">" inside a quoted value belongs to the value, as every reader of tags
// takes it: the tag's kind, its place and its value come out as they stand,
// with no line break or indentation put into the value.
TEST(Beautifier, AQuotedValueHoldingAGreaterThanSignStaysWhole) {
  const Case cases[] = {
      {"a block's title", "<div title=\"a>b\">x</div>", 2, 80, "<div title=\"a>b\">\r\n  x\r\n</div>\r\n\r\n"},
      {"a module tag in a cell's title", "<table><tr><td title=\"<!--(PIN 1)-->\">x</td></tr></table>", 2, 80,
       "<table>\r\n  <tr>\r\n    <td title=\"<!--(PIN 1)-->\">\r\n      x\r\n    </td>\r\n  </tr>\r\n</table>\r\n\r\n"},
      {"blanks after the sign on a long line", "<p><img alt=\"a > b c d e\"> z</p>", 2, 4,
       "<p>\r\n  <img alt=\"a > b c d e\">\r\n  z\r\n</p>\r\n\r\n"},
      {"a module tag in an input's value in a cell", "<td><input value=\"<!--(KEY IP)-->\" size=\"8\"></td>", 2, 80,
       "<td>\r\n  <input value=\"<!--(KEY IP)-->\" size=\"8\">\r\n</td>\r\n\r\n"},
      {"single quotes", "<p title='x>y'>z</p>", 2, 80, "<p title='x>y'>\r\n  z\r\n</p>\r\n\r\n"},
      {"a quote never closed ends the tag at the first sign", "<p title=\"x>y</p>", 2, 80,
       "<p title=\"x>\r\n  y\r\n</p>\r\n\r\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(Beautified(c.input, c.indent, c.length), c.expected) << c.name;
}

TEST(Beautifier, LineLengthCountsCharactersNotBytes) {
  // Four two-byte characters stay within a limit of 5 characters, so the
  // blank after them is kept.
  EXPECT_EQ(Beautified("<p>\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9 z</p>", 0, 5), "<p>\r\n\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9 z\r\n</p>\r\n\r\n");
}

// Elements the host wraps a page's content in for its own use, and takes
// out again before the page is stored, take no line and no level: with
// them taken out the text is the text beautified without them. The end
// tag may come without the id (a writer that drops an end tag's
// attributes); a division of the page's own inside keeps its level.
TEST(Beautifier, WrapperElementsTakeNoLineAndNoLevel) {
  const AnsiString open = "<div id=\"wrap\">";
  struct Row {
    const char* name;
    AnsiString inner;
    AnsiString close;
  };
  const Row rows[] = {
      {"blocks, bare end tag", "<h1>Beds</h1><ul><li>roses</li><li>tulips</li></ul><p>x y</p>", "</div>"},
      {"end tag with its own id", "<p>a</p><table><tr><td>b</td></tr></table>", "</div id=\"end\">"},
      {"a division of the page's own inside", "<div class=\"box\"><p>a</p></div><p>b</p>", "</div>"},
      {"text straight in the wrapper", "loose words <b>bold</b><p>then a block</p>", "</div>"},
      {"nothing inside", "", "</div>"},
  };
  for (const Row& r : rows) {
    TpsHtmlBeautifier beautifier(2, 12);
    beautifier.SetWrapperIds({"wrap", "end"});
    AnsiString wrapped;
    beautifier.Beautify(open + r.inner + r.close, wrapped);
    AnsiString without;
    TpsHtmlBeautifier(2, 12).Beautify(r.inner, without);
    EXPECT_EQ(wrapped, open + without + r.close) << r.name;
  }
  // Another id is the page's own division, beautified as any other.
  TpsHtmlBeautifier beautifier(2, 80);
  beautifier.SetWrapperIds({"wrap"});
  AnsiString other;
  beautifier.Beautify("<div id=\"box\"><p>x</p></div>", other);
  EXPECT_EQ(other, "<div id=\"box\">\r\n  <p>\r\n    x\r\n  </p>\r\n</div>\r\n\r\n");
}

// A wrapper is known by its id attribute however it is written, and only
// by it: the id's text elsewhere in a tag makes no wrapper.
TEST(Beautifier, WrapperKnownByItsIdAttributeAlone) {
  struct Row {
    AnsiString open;
    bool wrapper;
  };
  const Row rows[] = {
      {"<div id=\"wrap\">", true},
      {"<DIV ID=wrap>", true},
      {"<div class=\"box\"\r\n     id = 'wrap'>", true},
      {"<div class=\"wrap\">", false},
      {"<div title=\"wrap\" id=\"box\">", false},
      {"<div id=\"wrapped\">", false},
      {"<div data-id=\"wrap\">", false},
      {"<div id=\"\xff wrap\">", false},
  };
  const AnsiString inner = "<p>a b</p><ul><li>c</li></ul>";
  for (const Row& r : rows) {
    TpsHtmlBeautifier beautifier(2, 80);
    beautifier.SetWrapperIds({"wrap"});
    AnsiString wrapped;
    beautifier.Beautify(r.open + inner + "</div>", wrapped);
    AnsiString expected;
    if (r.wrapper) {
      TpsHtmlBeautifier(2, 80).Beautify(inner, expected);
      expected = r.open + expected + "</div>";
    } else {
      TpsHtmlBeautifier(2, 80).Beautify(r.open + inner + "</div>", expected);
    }
    EXPECT_EQ(wrapped, expected) << r.open;
  }
  // An id of other bytes than ASCII is found all the same.
  TpsHtmlBeautifier beautifier(2, 80);
  beautifier.SetWrapperIds({"h\xc3\xbclle"});
  AnsiString wrapped;
  beautifier.Beautify("<div id=\"h\xc3\xbclle\"><p>a</p></div>", wrapped);
  EXPECT_EQ(wrapped, "<div id=\"h\xc3\xbclle\"><p>\r\n  a\r\n</p>\r\n\r\n</div>");
}
