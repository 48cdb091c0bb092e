// The CSS reader: handler calls per selector, the lexical structure it
// respects, at-rules, line and column counting, and the error modes.
//
// Rows marked "lexical" differ from a reader that knows no comments,
// strings or parentheses.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "htmledit/doc/psCssParser.h"

using namespace htmldoc;

namespace {

// Pins down what ParseCss reports for a given text. Read records declarations and at-rules in one
// list, so a table row compares their full sequence. Other tests bring their own handler, one that
// throws on certain names and values, to see which failures an error mode lets pass and which line
// and column the resulting exception carries. The last two tests call the helpers for splitting,
// collapsing, searching and balancing text directly, without the parser.
struct Recorded {
  std::vector<std::string> calls;  // "selector|property|value" or "@rule"
};

// Both handlers append to the same vector, which keeps at-rules and declarations in the order they
// were met. The error mode lets nothing pass, so a parser failure would leave Read as an
// exception.
Recorded Read(const std::string& aCss) {
  Recorded r;
  ParseCss(
      aCss,
      [&r](const AnsiString& s, const AnsiString& p, const AnsiString& v, TObjectPtr) {
        r.calls.push_back(s + "|" + p + "|" + v);
      },
      nullptr, cssErrorAll, [&r](const AnsiString& a, TObjectPtr) { r.calls.push_back(a); });
  return r;
}

using Calls = std::vector<std::string>;

}  // namespace

TEST(CssReader, HandlerCallsPerSelector) {
  struct Case {
    const char* css;
    Calls calls;
  };
  // With several selectors, a declaration goes to each of them before the next declaration is
  // read: h1 and .note both get the colour, then both get the size. A declaration without a colon
  // is reported to nobody, and a stray semicolon at the start becomes part of the property. The
  // selector STOP ends the reading.
  const Case cases[] = {
      {"h1, .note { color: red; font-size:12pt }",
       {"h1|color|red", ".note|color|red", "h1|font-size|12pt", ".note|font-size|12pt"}},
      {"p { color : red }", {"p|color|red"}},
      {"p { ; color: red }", {"p|; color|red"}},
      {"p { margin }", {}},
      {"p{color:red} STOP {x:y} b{color:blue}", {"p|color|red"}},
      {"p { background: url(a:b) }", {"p|background|url(a:b)"}},
      {"p{color:red} trailing text", {"p|color|red"}},
      {"p\n{\n  color:\n    red\n}\n", {"p|color|red"}},
      {"p { color: red; }", {"p|color|red"}},
      {"p { a: b; c: d e  f }", {"p|a|b", "p|c|d e f"}},
      // lexical: comments, markup comments, strings, parentheses, brackets
      {"/* x { y: z } */ p { /* a: b; */ color: /*c*/red }", {"/* x { y: z } */", "p|color|red"}},
      {"<!-- p { color: red } -->", {"p|color|red"}},
      {"p { content: \"}\" }", {"p|content|\"}\""}},
      {"p { content: '; a: b' }", {"p|content|'; a: b'"}},
      {"p { background: url(\"data:image/png;base64,AA==\") }",
       {"p|background|url(\"data:image/png;base64,AA==\")"}},
      {"p { background: url(data:image/svg+xml;charset=utf8,%3Csvg%3E) }",
       {"p|background|url(data:image/svg+xml;charset=utf8,%3Csvg%3E)"}},
      {"a[title=\"x,y\"], b { c: d }", {"a[title=\"x,y\"]|c|d", "b|c|d"}},
      {":is(a, b) { c: d }", {":is(a, b)|c|d"}},
      {"a[x='{'] { c: d }", {"a[x='{']|c|d"}},
      {".a\\:b { c: d }", {".a\\:b|c|d"}},
      {"p { content: \"a  b\" }", {"p|content|\"a  b\""}},
      // at-rules go to their own handler, verbatim
      {"@charset \"utf-8\"; p { a: b }", {"@charset \"utf-8\";", "p|a|b"}},
      {"@import url(\"x;y.css\") screen; p{a:b}", {"@import url(\"x;y.css\") screen;", "p|a|b"}},
      {"@media print { p { a: b } q { c: d } } r { e: f }",
       {"@media print { p { a: b } q { c: d } }", "r|e|f"}},
      {"@font-face { font-family: \"}\"; src: url(x) }", {"@font-face { font-family: \"}\"; src: url(x) }"}},
      {"@media screen { p { a: b }", {"@media screen { p { a: b }"}},
      {"p { a: b } @page :first { margin: 1in }", {"p|a|b", "@page :first { margin: 1in }"}},
  };
  for (const auto& c : cases) EXPECT_EQ(Read(c.css).calls, c.calls) << c.css;
}

// Where markup comments and at-rules are recognized (only where a rule
// may start), a rule's selectors against the group before it, and input
// that ends or nests badly.
TEST(CssReader, BetweenAndInsideRules) {
  struct Case {
    const char* css;
    Calls calls;
  };
  // A declaration is reported once its semicolon or closing brace is met, so text that breaks off
  // earlier yields no call. In the last row the line end closes the first string, and the later
  // quote opens a new one that swallows the rest of the rule.
  const Case cases[] = {
      {"p { a: b }\n  -->\n  q { c: d }", {"p|a|b", "q|c|d"}},
      {"\t<!--\tp { a: b }", {"p|a|b"}},
      {"<!--p{a:b}-->q{c:d}", {"p|a|b", "q|c|d"}},
      {"x<!--y { a: b }", {"x<!--y|a|b"}},
      {" - p { a: b }", {"- p|a|b"}},
      {"a@b { c: d }", {"a@b|c|d"}},
      {"p{a:b}  /* c */ @media x { q { r: s } } t { u: v }",
       {"p|a|b", "/* c */", "@media x { q { r: s } }", "t|u|v"}},
      // a comment between rules goes with the at-rules, one inside a rule
      // is skipped, one the text ends in is closed
      {"/* Site, v2 */\np { a: b }", {"/* Site, v2 */", "p|a|b"}},
      {"p { a: /* x */ b; /* y */ c: d /* z */ }", {"p|a|b", "p|c|d"}},
      {"p { a: b } /* open", {"p|a|b", "/* open*/"}},
      {"@foo bar; p { a: b }", {"@foo bar;", "p|a|b"}},
      {"@foo { a: b } p {c:d}", {"@foo { a: b }", "p|c|d"}},
      {"@x", {"@x"}},
      {"a, b, c { x: y } d { z: w }", {"a|x|y", "b|x|y", "c|x|y", "d|z|w"}},
      {"P , Q { A : B C }", {"P|A|B C", "Q|A|B C"}},
      {"p /* { */ { a: b }", {"p|a|b"}},
      {"p { a :  b  !  important ; }", {"p|a|b ! important"}},
      {"p { a: b \t\r\n  c }", {"p|a|b c"}},
      {"p { a: 'x\\\ny' }", {"p|a|'x\\\ny'"}},
      {"p { a\\: b: c }", {"p|a\\: b|c"}},
      {"p { a: url(x;y) z }", {"p|a|url(x;y) z"}},
      {"p { a: b; } ; q { c: d }", {"p|a|b", "; q|c|d"}},
      {"}}} p { a: b }", {"}}} p|a|b"}},
      {"p { a: b", {}},
      {"p { a: b\\", {}},
      {"p { a: (b; c: d }", {}},
      {"p { a: \"x\ny\"; b: c }", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(Read(c.css).calls, c.calls) << c.css;
}

TEST(CssReader, AtRulesWithoutAHandlerAreSkipped) {
  std::vector<std::string> calls;
  // With no at-rule handler the media block is passed over as a whole, the rule nested in it
  // included, and reading goes on at q.
  ParseCss(
      "@media print { p { a: b } } q { c: d }",
      [&](const AnsiString& s, const AnsiString& p, const AnsiString& v, TObjectPtr) {
        calls.push_back(s + "|" + p + "|" + v);
      },
      nullptr, cssErrorAll);
  EXPECT_EQ(calls, Calls{"q|c|d"});
}

namespace {

// Fails for the property "bad" with an unknown-property error and for the
// value "bad" with an invalid-value error.
void Strict(const AnsiString&, const AnsiString& aProperty, const AnsiString& aValue, TObjectPtr aContext) {
  // The property is tested before the value, and a throw leaves before the count is raised, so the
  // count holds accepted calls only. The context must point to an int.
  if (aProperty == "bad") throw EpsHtmlEditCssParserUnknownAttributeException("unknown " + aProperty);
  if (aValue == "bad") throw EpsHtmlEditCssParserInvalidAttributeValueException("invalid " + aValue);
  if (aValue == "boom") throw rtl::EConvertError("boom");
  ++*static_cast<int*>(aContext);
}

}  // namespace

TEST(CssReader, ErrorModes) {
  struct Case {
    const char* css;
    Byte mode;
    bool raises;
    int handled;
  };
  // Skipping invalid values also skips unknown properties, but not the other way round. The
  // conversion error from "boom" isn't skipped in the mode tried. In the last row the count is 2
  // because a: 1 reaches both p and q before "bad" fails.
  const Case cases[] = {
      {"p { bad: 1; a: 1 }", cssErrorAll, true, 0},
      {"p { bad: 1; a: 1 }", cssErrorSkipUnknown, false, 1},
      {"p { bad: 1; a: 1 }", cssErrorSkipInvalid, false, 1},
      {"p { a: bad; b: 1 }", cssErrorAll, true, 0},
      {"p { a: bad; b: 1 }", cssErrorSkipUnknown, true, 0},
      {"p { a: bad; b: 1 }", cssErrorSkipInvalid, false, 1},
      {"p { a: 1; b: boom; c: 1 }", cssErrorSkipInvalid, true, 1},
      {"p, q { a: 1; bad: 1 }", cssErrorAll, true, 2},
  };
  for (const auto& c : cases) {
    int handled = 0;
    bool raised = false;
    try {
      ParseCss(c.css, Strict, &handled, c.mode);
    } catch (const EpsHtmlEditCssParserException&) {
      // The parser's own exception type is the one caught here, so the conversion error thrown for
      // "boom" has to arrive as that type; the raw one would escape the loop and fail the test.
      raised = true;
    }
    EXPECT_EQ(raised, c.raises) << c.css << " mode " << int(c.mode);
    EXPECT_EQ(handled, c.handled) << c.css << " mode " << int(c.mode);
  }
}

TEST(CssReader, MessagesCarryLineAndColumn) {
  struct Case {
    const char* css;
    Integer line;
    Integer column;
  };
  // Lines count from 0 and columns from 1, and the place is the character that ended the
  // declaration: in "p { bad: 1 }" the closing brace is character 12. CR LF is one line end, but
  // LF CR is two, which brings the fifth-line rows with mixed ends to 5.
  const Case cases[] = {
      {"p {\r\n  a: 1;\r\n  bad: 1;\r\n}", 2, 9},  // CR LF: one line end
      {"p {\n  a: 1;\n  bad: 1;\n}", 2, 9},        // LF alone counts (was always line 0)
      {"p {\r  a: 1;\r  bad: 1;\r}", 2, 9},
      {"p { bad: 1 }", 0, 12},
      {"/* one\ntwo */ p { bad: 1 }", 1, 19},
      {"/* a\r\r\n\n */ p {\n\r bad: 1 }", 5, 9},
      {"<!--\r\n-->\rp{x:y;\n\n\nbad:2}", 5, 6},
  };
  for (const auto& c : cases) {
    int handled = 0;
    try {
      ParseCss(c.css, Strict, &handled, cssErrorAll);
      // Reaching this line means nothing was thrown, which would otherwise pass unnoticed.
      ADD_FAILURE() << "no error for " << c.css;
    } catch (const EpsHtmlEditCssParserException& e) {
      EXPECT_EQ(e.Line, c.line) << c.css;
      EXPECT_EQ(e.Column, c.column) << c.css;
      EXPECT_EQ(e.Message(), "Error parsing CSS file:\runknown bad\rin Line " + std::to_string(c.line) +
                                 " Column " + std::to_string(c.column));
    }
  }
}

TEST(CssReader, LexicalHelpers) {
  EXPECT_EQ(SplitCssTopLevel("a, b ,c", ','), (std::vector<AnsiString>{"a", "b", "c"}));
  EXPECT_EQ(SplitCssTopLevel("a[x=\"1,2\"],:is(b,c),'d,e'", ','),
            (std::vector<AnsiString>{"a[x=\"1,2\"]", ":is(b,c)", "'d,e'"}));
  // An empty text has no parts at all, while a separator at the end is followed by one empty part.
  EXPECT_EQ(SplitCssTopLevel("", ','), std::vector<AnsiString>{});
  EXPECT_EQ(SplitCssTopLevel("a,", ','), (std::vector<AnsiString>{"a", ""}));
  EXPECT_EQ(CollapseCssWhitespace("  a \t\r\n b  \"c   d\"  "), "a b \"c   d\"");
  EXPECT_EQ(CollapseCssWhitespace("'x\\'  y'   z"), "'x\\'  y' z");
  // What ends a text is kept when an escape or an open string holds it.
  EXPECT_EQ(CollapseCssWhitespace(" a\\ "), "a\\ ");
  EXPECT_EQ(CollapseCssWhitespace("'ab "), "'ab ");
  // The line end closes the first string, so a quote is written there and the break becomes a
  // space. The next quote opens a new string, which protects the two spaces before z.
  EXPECT_EQ(CollapseCssWhitespace("'x\ny'  z"), "'x' y'  z");
  EXPECT_EQ(CollapseCssWhitespace("a \\\n b"), "a \\\n b");
  // The colon at index 3 lies inside parentheses and is passed over; the one at 6 is the first at
  // top level.
  EXPECT_EQ(FindCssTopLevel("a(b:c):d", ':'), 6u);
  EXPECT_EQ(FindCssTopLevel("'a:\nb:c", ':'), 5u);  // a line end ends the string
  EXPECT_EQ(FindCssTopLevel("abc", ':'), AnsiString::npos);
}

TEST(CssReader, BalancedForWriting) {
  struct Case {
    const char* text;
    bool closeBraces;
    const char* written;
  };
  // Open strings, brackets and parentheses are closed from the inside out. Without closeBraces,
  // braces and semicolons at top level are escaped, but those inside parentheses stay; with it,
  // open blocks get their braces instead. A lone backslash at the end is dropped.
  const Case cases[] = {
      {"url(a", false, "url(a)"},
      {"f([x", false, "f([x])"},
      {"'abc", false, "'abc'"},
      {"a}b;c{", false, "a\\}b\\;c\\{"},
      {"f(a;b{)", false, "f(a;b{)"},
      {"x\\", false, "x"},
      {"'a\nb", false, "'a\nb"},
      {"@media x { a { b: c", true, "@media x { a { b: c}}"},
      {"@import 'x", true, "@import 'x'"},
      {"red", false, "red"},
  };
  for (const auto& c : cases) EXPECT_EQ(BalanceCss(c.text, c.closeBraces), c.written) << c.text;
}
