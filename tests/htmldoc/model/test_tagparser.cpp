// The markup tag: parsing both attribute rules, attribute editing, text
// output, hooks and events, and the tag list.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "htmledit/doc/psHtmlScanner.h"
#include "htmledit/doc/psTagParser.h"
#include "rtl/CodePages.h"

using namespace htmldoc;

namespace {

using Attributes = std::vector<std::pair<std::string, std::string>>;

Attributes AttributesOf(const TpsMarkupTag& tag) {
  Attributes result;
  for (Integer i = 0; i < tag.GetAttributeCount(); ++i)
    result.emplace_back(tag.GetAttributeName(i), tag.GetAttributeValue(i));
  return result;
}

struct Flags {
  bool caseSensitive = false;
  bool removeEmpty = false;
  bool quotedOnly = false;
};

}  // namespace

TEST(MarkupTag, ParsesNamesTypesAndAttributes) {
  struct Case {
    const char* text;
    Flags flags;
    const char* name;
    Byte type;
    Attributes attributes;
  };
  const Flags lenient;
  const Flags strict{false, false, true};
  const Flags removeEmpty{false, true, false};
  const Flags caseSensitive{true, false, false};
  const Case cases[] = {
      {"<P ALIGN=center>", lenient, "p", ttOpening, {{"align", "center"}}},
      {"<P ALIGN=Center>", caseSensitive, "P", ttOpening, {{"ALIGN", "Center"}}},
      {"<br/>", lenient, "br", ttEmpty, {}},
      {"<br />", lenient, "br", ttEmpty, {}},
      {"</td>", lenient, "td", ttClosing, {}},
      {"</ td>", lenient, "", ttClosing, {{"td", "td"}}},
      {"<img src=a.png />", lenient, "img", ttEmpty, {{"src", "a.png"}}},
      {"<img src=a.png/>", lenient, "img", ttEmpty, {{"src", "a.png"}}},
      {"<a title='y>", lenient, "a", ttOpening, {{"title", "y"}}},
      {"<a title='y/>", lenient, "a", ttEmpty, {{"title", "y"}}},
      {"<p class=''>", removeEmpty, "p", ttOpening, {}},
      {"<p class=''>", lenient, "p", ttOpening, {{"class", ""}}},
      {"<x a=b c='d'>", strict, "x", ttOpening, {}},
      {"<x c='d' a=b e='f'>", strict, "x", ttOpening, {{"c", "d"}}},
      {"<x c = \"d\" e='f'>", strict, "x", ttOpening, {{"c", "d"}, {"e", "f"}}},
      {"<x a='b>", strict, "x", ttOpening, {}},
      {"no tag here", lenient, "", ttOpening, {}},
      {"a>b<c", lenient, "", ttOpening, {}},
      {"<>", lenient, "", ttOpening, {}},
      {"text <b>bold</b>", lenient, "b", ttOpening, {}},
      // Mended: an unquoted value ends at a blank, as a browser ends it; what
      // follows is the next attribute, bare when no "=" follows it.
      {"<p title=hello world>", lenient, "p", ttOpening, {{"title", "hello"}, {"world", "world"}}},
      {"<p a=1 b=2>", lenient, "p", ttOpening, {{"a", "1"}, {"b", "2"}}},
      {"<p a=x y b = 2>", lenient, "p", ttOpening, {{"a", "x"}, {"y", "y"}, {"b", "2"}}},
      {"<input type=checkbox checked>", lenient, "input", ttOpening, {{"type", "checkbox"}, {"checked", "checked"}}},
      {"<p a=x'q'>", lenient, "p", ttOpening, {{"a", "x"}, {"'q'", "'q'"}}},
      {"<p a= b=2>", lenient, "p", ttOpening, {}},
      {"<p a=b=c>", lenient, "p", ttOpening, {}},
      {"<p a=>", lenient, "p", ttOpening, {{"a", ""}}},
      {"<p a=/>", lenient, "p", ttEmpty, {{"a", ""}}},
      // Mended: a value may begin with "/" (a "/" alone marks an empty tag).
      {"<a href=/x.html>", lenient, "a", ttOpening, {{"href", "/x.html"}}},
      {"<a href=/x.html/>", lenient, "a", ttEmpty, {{"href", "/x.html"}}},
      // Mended: a ">" inside a quoted value belongs to the value.
      {"<a title=\"a>b\" c=d>", lenient, "a", ttOpening, {{"title", "a>b"}, {"c", "d"}}},
      {"<a href=x.cgi?a=1>", lenient, "a", ttOpening, {}},
      {"<img src=\"a.png\"/>", lenient, "img", ttEmpty, {{"src", "a.png"}}},
      {"<img src=\"a.png\"/ alt=x>", lenient, "img", ttEmpty, {{"src", "a.png"}}},
      {"<p\ttitle\r\n=\n'a b'\n>", lenient, "p", ttOpening, {{"title", "a b"}}},
      {"<a title=\"it's\" alt='say \"hi\"'>", lenient, "a", ttOpening,
       {{"title", "it's"}, {"alt", "say \"hi\""}}},
      {"<a href=\"x?a=1&amp;b=2\">", lenient, "a", ttOpening, {{"href", "x?a=1&amp;b=2"}}},
      {"<a title='\xC3\xA9t\xC3\xA9'>", lenient, "a", ttOpening, {{"title", "\xC3\xA9t\xC3\xA9"}}},
      // Mended: a repeated attribute is kept where it stands, after the
      // first, which keeps its value (a browser takes the first).
      {"<p a=1 b=2 a=3>", lenient, "p", ttOpening, {{"a", "1"}, {"b", "2"}, {"a", "3"}}},
      {"<input type=\"checkbox\" name=a type=\"text\">", lenient, "input", ttOpening,
       {{"type", "checkbox"}, {"name", "a"}, {"type", "text"}}},
      {"<p A=1 a=2>", lenient, "p", ttOpening, {{"a", "1"}, {"a", "2"}}},
      {"<p a=1 a=''>", removeEmpty, "p", ttOpening, {{"a", "1"}}},
      {"<p a='' a=2>", removeEmpty, "p", ttOpening, {{"a", "2"}}},
      {"<p A='1' a='2'>", caseSensitive, "p", ttOpening, {{"A", "1"}, {"a", "2"}}},
      // Mended: a name that begins with "=" (after a quoted value, with no
      // blank between) takes that "=", as a browser reads it, never empty.
      {"<p title=\"8 x\"=\"D\">", lenient, "p", ttOpening, {{"title", "8 x"}, {"=\"d\"", "=\"D\""}}},
      {"<p \"8 x\"=\"D\">", lenient, "p", ttOpening, {{"\"8", "\"8"}, {"x\"", "D"}}},
      {"<p a=\"1\" =b c=2>", lenient, "p", ttOpening, {{"a", "1"}, {"=b", "=b"}, {"c", "2"}}},
      {"<p a=\"1\"=b=\"2\"='3'>", lenient, "p", ttOpening, {{"a", "1"}, {"=b", "2"}, {"='3'", "='3'"}}},
      // Bare attributes stand for themselves and the list reads on.
      {"<td nowrap width=5>", lenient, "td", ttOpening, {{"nowrap", "nowrap"}, {"width", "5"}}},
      {"<input type='checkbox' CHECKED>", lenient, "input", ttOpening,
       {{"type", "checkbox"}, {"checked", "CHECKED"}}},
      {"<input checked/>", lenient, "input", ttEmpty, {{"checked", "checked"}}},
      {"<input checked />", lenient, "input", ttEmpty, {{"checked", "checked"}}},
      {"<x nowrap c='d'>", strict, "x", ttOpening, {{"nowrap", "nowrap"}, {"c", "d"}}},
      {"<td width=5 nowrap>", lenient, "td", ttOpening, {{"width", "5"}, {"nowrap", "nowrap"}}},
      {"<td width=5\tnowrap/>", lenient, "td", ttEmpty, {{"width", "5"}, {"nowrap", "nowrap"}}},
      {"<p / x=1>", lenient, "p", ttEmpty, {}},
      {"<p a='1' /x>", lenient, "p", ttOpening, {{"a", "1"}}},
  };
  for (const auto& c : cases) {
    TpsMarkupTag tag(c.text, c.flags.caseSensitive, c.flags.removeEmpty, c.flags.quotedOnly);
    EXPECT_EQ(tag.GetName(), c.name) << c.text;
    EXPECT_EQ(tag.GetTagType(), c.type) << c.text;
    EXPECT_EQ(AttributesOf(tag), c.attributes) << c.text;
  }
}

// A tag's text is read as it stands, not as 16-bit text, and the page
// parser asks for its name alone: both must read what the 16-bit reading
// reads, beyond ASCII and in bytes that are no UTF-8 too.
TEST(MarkupTag, TextBeyondAsciiReadsAsItsSixteenBitForm) {
  struct Case {
    const char* text;
    const char* name;
    Attributes attributes;
  };
  const Case cases[] = {
      // Names keep the low byte of each character; values stay UTF-8.
      {"<\xC3\xA9t\xC3\xA9 x=1>", "\xE9t\xE9", {{"x", "1"}}},
      {"<p \xC3\x89L=\xC3\x89>", "p", {{"\xC9l", "\xC3\x89"}}},
      {"<a title=\"\xE6\x97\xA5\xF0\x9F\x98\x80\" alt='\xC3\xA4'>", "a",
       {{"title", "\xE6\x97\xA5\xF0\x9F\x98\x80"}, {"alt", "\xC3\xA4"}}},
      // Bytes that are no UTF-8 read as U+FFFD, next to ASCII or not.
      {"<a title='\xFF'>", "a", {{"title", "\xEF\xBF\xBD"}}},
      {"<a title=x\xC3 b=\xC3\xA9>", "a", {{"title", "x\xEF\xBF\xBD"}, {"b", "\xC3\xA9"}}},
      {"<a \xED\xA0\x80>", "a", {{"\xFD\xFD\xFD", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"}}},
      {"<\xC3>", "\xFD", {}},
      {"<p title='\xC3\xA9/>", "p", {{"title", "\xC3\xA9"}}},
      {"<P\xC3\xA9\tA=\"x\">", "p\xE9", {{"a", "x"}}},
  };
  for (const auto& c : cases) {
    for (int flags = 0; flags < 8; ++flags) {
      const bool caseSensitive = flags & 1, removeEmpty = flags & 2, quotedOnly = flags & 4;
      const TpsMarkupTag tag(c.text, caseSensitive, removeEmpty, quotedOnly);
      TpsMarkupTag wide({}, caseSensitive, removeEmpty, quotedOnly);
      wide.Parse(rtl::Utf8ToWide(c.text));
      EXPECT_EQ(tag.GetName(), wide.GetName()) << c.text << " " << flags;
      EXPECT_EQ(tag.GetTagType(), wide.GetTagType()) << c.text << " " << flags;
      EXPECT_EQ(AttributesOf(tag), AttributesOf(wide)) << c.text << " " << flags;
      // Read on from the name's reading, the tag is the one read whole.
      const TpsMarkupTag fromName(c.text, TpsMarkupTagParser::ReadTagName(c.text), caseSensitive, removeEmpty,
                                  quotedOnly);
      EXPECT_TRUE(fromName.SameMarkup(tag)) << c.text << " " << flags;
    }
    const TpsMarkupTag tag(c.text);
    EXPECT_EQ(tag.GetName(), c.name) << c.text;
    EXPECT_EQ(AttributesOf(tag), c.attributes) << c.text;
    EXPECT_EQ(TpsMarkupTagParser::ReadName(c.text), c.name) << c.text;
  }
  for (const char* text : {"</Td>", "<br/>", "< /x>", "no tag", "<a title='>'", "<", "</>", "<x/y>", "</A b=c>",
                           "<Input Checked/>", "x <b>"}) {
    EXPECT_EQ(TpsMarkupTagParser::ReadName(text), TpsMarkupTag(text).GetName()) << text;
    const TpsMarkupTag fromName(text, TpsMarkupTagParser::ReadTagName(text), true);
    EXPECT_TRUE(fromName.SameMarkup(TpsMarkupTag(text, true))) << text;
  }
}

// The page parser reads a tag's name from the text the scanner read it
// as, whose end the scanner found: the reading that does not look for
// the end again is the one that does, wherever the end stands.
TEST(MarkupTag, ATagReadWholeByTheScannerGivesTheSameNameReading) {
  const AnsiString page =
      "<P Class=\"a > b\">x</P><a title='1>2' href=x>y</a >< /z><td\r\nnowrap>"
      "<img src=\"p.png\"/><br/></><x/y><\xC3\xA9t\xC3\xA9 v=\"\xC3\xA4\">"
      "<a b=\"never closed>z<i>q</i><p title=>";
  TpsHtmlScanner scanner;
  scanner.Reset(page);
  std::vector<std::string> read;
  while (!scanner.AtEnd()) {
    if (!scanner.AtTagStart()) {
      scanner.ReadTextRun(false, true);
      continue;
    }
    AnsiString text;
    ASSERT_TRUE(scanner.ReadTagText(text)) << text;
    read.push_back(text);
    const TpsTagNameRead scanned = TpsMarkupTagParser::ReadScannedTagName(text);
    const TpsTagNameRead searched = TpsMarkupTagParser::ReadTagName(text);
    EXPECT_EQ(scanned.Found, searched.Found) << text;
    EXPECT_EQ(scanned.BodyStart, searched.BodyStart) << text;
    EXPECT_EQ(scanned.BodyLength, searched.BodyLength) << text;
    EXPECT_EQ(scanned.NameEnd, searched.NameEnd) << text;
    EXPECT_EQ(scanned.Written, searched.Written) << text;
    EXPECT_EQ(scanned.Name, searched.Name) << text;
    const TpsMarkupTag fromScanned(text, scanned);
    EXPECT_TRUE(fromScanned.SameMarkup(TpsMarkupTag(text))) << text;
  }
  // The tags whose end a search could put elsewhere were among them: a
  // ">" in a quoted value, and a quote never closed.
  for (const char* tag : {"<P Class=\"a > b\">", "<a title='1>2' href=x>", "<td\r\nnowrap>", "<a b=\"never closed>"})
    EXPECT_NE(std::find(read.begin(), read.end(), tag), read.end()) << tag;
}

TEST(MarkupTag, GetText) {
  struct Case {
    const char* text;
    const char* written;
  };
  const Case cases[] = {
      {"<P ALIGN=center>", "<p align=\"center\">"},
      {"<br/>", "<br />"},
      {"</td>", "</td>"},
      {"<img src=a.png />", "<img src=\"a.png\" />"},
      // Mended: a value holding a double quote goes between single quotes.
      {"<a title='say \"hi\"'>", "<a title='say \"hi\"'>"},
      {"<a href='x?a=1&amp;b=2'>", "<a href=\"x?a=1&amp;b=2\">"},
      // Mended: a bare attribute is written bare, as the page wrote it.
      {"<td nowrap>", "<td nowrap>"},
      {"<input type=checkbox CHECKED>", "<input type=\"checkbox\" checked>"},
      {"<td width=5 nowrap>", "<td width=\"5\" nowrap>"},
      {"<input checked/>", "<input checked />"},
      {"<select name=u multiple disabled>", "<select name=\"u\" multiple disabled>"},
      {"<hr noshade size=2>", "<hr noshade size=\"2\">"},
      {"<input value readonly>", "<input value readonly>"},
      // Mended: a repeated attribute is written where it stood.
      {"<input type=\"checkbox\" name=a type=\"text\">", "<input type=\"checkbox\" name=\"a\" type=\"text\">"},
      {"<input type=radio checked value=1 checked>", "<input type=\"radio\" checked value=\"1\" checked>"},
      // Mended: no attribute is written without a name.
      {"<p title=\"8 x\"=\"D\">", "<p title=\"8 x\" =\"d\">"},
      {"<p \"8 x\"=\"D\">", "<p \"8 x\"=\"D\">"},
      {"no tag", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(TpsMarkupTag(c.text).GetText(), c.written) << c.text;

  TpsMarkupTag closing("</div>");
  closing.SetAttribute("id", "x");  // a closing tag writes its attributes too
  EXPECT_EQ(closing.GetText(), "</div id=\"x\">");
}

// A page's module tags stand inside attribute values as well as between
// tags (a settings form's value="<!--(READ IP)-->"), and while the page is
// edited they take the page-producer form, whose attributes are quoted:
// those quotes end neither the value nor the tag, and the tag is written
// back as it was read.
TEST(MarkupTag, AProducerTagInsideAValueStaysInTheValue) {
  struct Case {
    const char* text;
    Flags flags;
    Attributes attributes;
    const char* written;
  };
  const Flags lenient;
  const Flags strict{false, false, true};
  const Case cases[] = {
      {"<input type=\"text\" value=\"<#_zelbe54f7mdl type=\"12\" KEY=\"IP\" />\">", lenient,
       {{"type", "text"}, {"value", "<#_zelbe54f7mdl type=\"12\" KEY=\"IP\" />"}},
       "<input type=\"text\" value=\"<#_zelbe54f7mdl type=\"12\" KEY=\"IP\" />\">"},
      {"<a href=\"pin<#_zelbe54f7mdl type=\"0\" X=\"1\" />.htm\" title=\"Pin\">", strict,
       {{"href", "pin<#_zelbe54f7mdl type=\"0\" X=\"1\" />.htm"}, {"title", "Pin"}},
       "<a href=\"pin<#_zelbe54f7mdl type=\"0\" X=\"1\" />.htm\" title=\"Pin\">"},
      {"<a title=\"<#t a=\"1\" /> and <#t b=\"2\" />\" c=d>", lenient,
       {{"title", "<#t a=\"1\" /> and <#t b=\"2\" />"}, {"c", "d"}},
       "<a title=\"<#t a=\"1\" /> and <#t b=\"2\" />\" c=\"d\">"},
      {"<input value='<#t a=\"1\" />'>", lenient, {{"value", "<#t a=\"1\" />"}},
       "<input value=\"<#t a=\"1\" />\">"},
      // No producer tag: "<#" before a blank is text, and a value holding
      // other double quotes still goes between single ones.
      {"<a title=\"x <# y\" c=d>", lenient, {{"title", "x <# y"}, {"c", "d"}},
       "<a title=\"x <# y\" c=\"d\">"},
      {"<a title='<#t a=\"1\" /> \"q\"'>", lenient, {{"title", "<#t a=\"1\" /> \"q\""}},
       "<a title='<#t a=\"1\" /> \"q\"'>"},
      // Read as a producer tag the value would never close: the first quote
      // closes it, as without the tag.
      {"<p title=\"<#x\" class=\"c\">", lenient, {{"title", "<#x"}, {"class", "c"}},
       "<p title=\"<#x\" class=\"c\">"},
  };
  for (const auto& c : cases) {
    const TpsMarkupTag tag(c.text, c.flags.caseSensitive, c.flags.removeEmpty, c.flags.quotedOnly);
    EXPECT_EQ(AttributesOf(tag), c.attributes) << c.text;
    EXPECT_EQ(tag.GetText(), c.written) << c.text;
  }
}

// A module tag stands between an element's attributes too: a check box
// whose "checked" the module writes only while a key holds a value
// (<!--(IF DHCP = 1)-->checked<!--(ENDIF)-->), an attribute the module
// gives whole. While the page is edited such a tag takes the producer's
// form, whose ">" ends only itself: it keeps its place among the
// attributes, unchanged (neither lower-cased nor merged with its twin),
// the attributes it guards are read as the others, and the tag's text
// writes it back where it stood.
TEST(MarkupTag, AProducerTagBetweenTheAttributesKeepsItsPlace) {
  struct Case {
    const char* name;
    std::string text;
    Flags flags;
    Byte type;
    Attributes attributes;
    std::string written;
  };
  const std::string ifOn = "<#_zelbe54f7mdl type=\"8\" x=\"DHCP\" OPT=\"3\" n=\"1\" KEY=\"DHCP\" />";
  const std::string endIf = "<#_zelbe54f7mdl type=\"10\" />";
  const std::string readIp = "<#_zelbe54f7mdl type=\"12\" KEY=\"IP\" />";
  const Flags lenient;
  const Flags strict{false, false, true};
  const Flags removeEmpty{false, true, false};
  const Case cases[] = {
      {"a condition around a bare attribute",
       "<input type=\"checkbox\" name=\"dhcp\" value=\"1\" " + ifOn + "checked" + endIf + " >", lenient, ttOpening,
       {{"type", "checkbox"}, {"name", "dhcp"}, {"value", "1"}, {ifOn, ""}, {"checked", "checked"}, {endIf, ""}},
       "<input type=\"checkbox\" name=\"dhcp\" value=\"1\" " + ifOn + " checked " + endIf + ">"},
      {"the same read as a custom tag is, quoted values only, empty ones dropped",
       "<input type=\"checkbox\" " + ifOn + "checked" + endIf + ">", strict, ttOpening,
       {{"type", "checkbox"}, {ifOn, ""}, {"checked", "checked"}, {endIf, ""}},
       "<input type=\"checkbox\" " + ifOn + " checked " + endIf + ">"},
      {"two conditions: both ENDIF tags kept", "<input " + ifOn + "checked" + endIf + " " + ifOn + "disabled" + endIf +
       "/>", removeEmpty, ttEmpty,
       {{ifOn, ""}, {"checked", "checked"}, {endIf, ""}, {ifOn, ""}, {"disabled", "disabled"}, {endIf, ""}},
       "<input " + ifOn + " checked " + endIf + " " + ifOn + " disabled " + endIf + " />"},
      {"a guarded attribute with a value", "<td " + ifOn + "bgcolor=\"red\"" + endIf + " width=\"50\">", lenient,
       ttOpening, {{ifOn, ""}, {"bgcolor", "red"}, {endIf, ""}, {"width", "50"}},
       "<td " + ifOn + " bgcolor=\"red\" " + endIf + " width=\"50\">"},
      {"an attribute given whole", "<input type=\"text\" " + readIp + " size=\"8\">", lenient, ttOpening,
       {{"type", "text"}, {readIp, ""}, {"size", "8"}}, "<input type=\"text\" " + readIp + " size=\"8\">"},
      {"an unquoted value holding the tag", "<input value=" + readIp + " size=8>", lenient, ttOpening,
       {{"value", readIp}, {"size", "8"}}, "<input value=\"" + readIp + "\" size=\"8\">"},
      {"an unquoted value with the tag inside its word", "<a href=pin" + readIp + ".htm>", lenient, ttOpening,
       {{"href", "pin" + readIp + ".htm"}}, "<a href=\"pin" + readIp + ".htm\">"},
      // The next attribute's name glued to the tag's end starts after it:
      // walking back from its "=" to a blank took the tag's tail ("/>size")
      // as the name and left a head in the value that ends no tag.
      {"an unquoted value ending in the tag, the next name glued to it", "<input value=x" + readIp + "size=8>",
       lenient, ttOpening, {{"value", "x" + readIp}, {"size", "8"}},
       "<input value=\"x" + readIp + "\" size=\"8\">"},
      {"the tag as an unquoted value, the next name glued to it", "<input value=" + readIp + "size=8 name=ip>",
       lenient, ttOpening, {{"value", readIp}, {"size", "8"}, {"name", "ip"}},
       "<input value=\"" + readIp + "\" size=\"8\" name=\"ip\">"},
      {"two tags in an unquoted value, the name glued to the second",
       "<a href=" + readIp + "/" + readIp + "title=ip>", lenient, ttOpening,
       {{"href", readIp + "/" + readIp}, {"title", "ip"}}, "<a href=\"" + readIp + "/" + readIp + "\" title=\"ip\">"},
      {"an unquoted value ended by a tag after a blank", "<input value=x " + ifOn + "checked" + endIf + ">", lenient,
       ttOpening, {{"value", "x"}, {ifOn, ""}, {"checked", "checked"}, {endIf, ""}},
       "<input value=\"x\" " + ifOn + " checked " + endIf + ">"},
      {"the empty-tag mark after the tag", "<input " + readIp + " />", lenient, ttEmpty, {{readIp, ""}},
       "<input " + readIp + " />"},
      {"a tag in a value and one between the attributes",
       "<input value=\"" + readIp + "\" " + ifOn + "checked" + endIf + ">", lenient, ttOpening,
       {{"value", readIp}, {ifOn, ""}, {"checked", "checked"}, {endIf, ""}},
       "<input value=\"" + readIp + "\" " + ifOn + " checked " + endIf + ">"},
      // "<#" before a blank or a digit opens no tag; one that never ends
      // inside the tag is read as the tag's words.
      {"no producer tag", "<p <# x title=\"a\">", lenient, ttOpening, {{"<#", "<#"}, {"x", "x"}, {"title", "a"}},
       "<p <# x title=\"a\">"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const TpsMarkupTag tag(c.text, c.flags.caseSensitive, c.flags.removeEmpty, c.flags.quotedOnly);
    EXPECT_EQ(tag.GetName(), c.text.substr(1, c.text.find_first_of(" >", 1) - 1));
    EXPECT_EQ(tag.GetTagType(), c.type);
    EXPECT_EQ(AttributesOf(tag), c.attributes);
    for (Integer i = 0; i < tag.GetAttributeCount(); ++i)
      EXPECT_EQ(tag.IsProducerTag(i), tag.GetAttributeName(i).starts_with("<#_")) << tag.GetAttributeName(i);
    EXPECT_TRUE(tag.HasAttribute("checked") == (c.text.find("checked") != std::string::npos));
    EXPECT_EQ(tag.GetText(), c.written);
    // Written, the tag reads back the same.
    const TpsMarkupTag again(tag.GetText(), c.flags.caseSensitive, c.flags.removeEmpty, c.flags.quotedOnly);
    EXPECT_EQ(AttributesOf(again), c.attributes);
    EXPECT_TRUE(again.SameMarkup(tag));
  }
  // An attribute set by name after the tag stands is added at the end;
  // the producer tags stay where they were.
  TpsMarkupTag tag("<input " + ifOn + "checked" + endIf + ">");
  tag.SetAttribute("name", "dhcp");
  tag.RemoveAttribute("checked");
  EXPECT_EQ(tag.GetText(), "<input " + ifOn + " " + endIf + " name=\"dhcp\">");
}

TEST(MarkupTag, WrittenTextParsesBackToTheSameTag) {
  const char* const texts[] = {"<p align=center>", "<a title='say \"hi\"' href=x.html>",
                               "<img src=a.png alt='' />", "</td>", "<td nowrap width=5>",
                               "<input type=checkbox checked name=a type=text>", "<p title=\"8 x\"=\"D\">",
                               "<p \"8 x\"=\"D\">", "<p a=\"1\"=b=\"2\"='3'>", "<option selected/>"};
  for (const char* text : texts) {
    TpsMarkupTag tag(text);
    TpsMarkupTag again(tag.GetText());
    EXPECT_EQ(again.GetText(), tag.GetText()) << text;
    EXPECT_EQ(again.GetName(), tag.GetName()) << text;
    EXPECT_EQ(again.GetAttributeCount(), tag.GetAttributeCount()) << text;
    for (Integer i = 0; i < tag.GetAttributeCount(); ++i) {
      EXPECT_FALSE(tag.GetAttributeName(i).empty()) << text << " #" << i;
      EXPECT_EQ(again.IsBareAttribute(i), tag.IsBareAttribute(i)) << text << " #" << i;
    }
  }
}

// A bare attribute stays bare while nothing sets it; one set by the
// editor (a dialog, a command) is written with its value. A repeated one
// is never what a lookup finds, and goes with the first when that is
// removed, so that it never comes forward in the first's place.
TEST(MarkupTag, BareAndRepeatedAttributesUnderEditing) {
  struct Case {
    const char* name;
    const char* text;
    std::function<void(TpsMarkupTag&)> edit;
    const char* written;
  };
  const Case cases[] = {
      {"another attribute set", "<input type=checkbox checked>",
       [](TpsMarkupTag& t) { t.SetAttribute("name", "a"); }, "<input type=\"checkbox\" checked name=\"a\">"},
      {"the bare one set", "<input checked type=checkbox>",
       [](TpsMarkupTag& t) { t.SetAttribute("checked", "checked"); },
       "<input checked=\"checked\" type=\"checkbox\">"},
      {"the bare one set by its place", "<td nowrap>", [](TpsMarkupTag& t) { t.SetAttributeValue(0, "nowrap"); },
       "<td nowrap=\"nowrap\">"},
      {"the bare one removed", "<input checked type=checkbox>", [](TpsMarkupTag& t) { t.RemoveAttribute("checked"); },
       "<input type=\"checkbox\">"},
      {"a repeated one set: the first takes it", "<input type=checkbox name=a type=text>",
       [](TpsMarkupTag& t) { t.SetAttribute("type", "radio"); },
       "<input type=\"radio\" name=\"a\" type=\"text\">"},
      {"a repeated one removed, every entry of it", "<input type=checkbox name=a type=text>",
       [](TpsMarkupTag& t) { t.RemoveAttribute("TYPE"); }, "<input name=\"a\">"},
  };
  for (const Case& c : cases) {
    TpsMarkupTag tag(c.text);
    c.edit(tag);
    EXPECT_EQ(tag.GetText(), c.written) << c.name;
  }
  // With the remove-empty flag an empty value removes every entry of the
  // name; a copy keeps both marks.
  TpsMarkupTag removing("<input checked type=a type=b>", false, true, false);
  EXPECT_EQ(TpsMarkupTag(removing).GetText(), "<input checked type=\"a\" type=\"b\">");
  removing.SetAttribute("type", "");
  EXPECT_EQ(removing.GetText(), "<input checked>");

  const TpsMarkupTag repeated("<input type=checkbox name=a type=text>");
  EXPECT_EQ(repeated.GetAttribute("type"), "checkbox");
  Integer ignored = 0;
  EXPECT_FALSE(repeated.GetAttributeAsInteger("type", ignored));
  const TpsMarkupTag bare("<td nowrap width=5>");
  EXPECT_TRUE(bare.HasAttribute("nowrap"));
  EXPECT_TRUE(bare.IsBareAttribute(0));
  EXPECT_FALSE(bare.IsBareAttribute(1));
  EXPECT_FALSE(bare.IsBareAttribute(2));
  // Written bare or in full, it is another markup, and the same attribute.
  const TpsMarkupTag full("<td nowrap=nowrap width=5>");
  EXPECT_FALSE(bare.SameMarkup(full));
  EXPECT_TRUE(bare.Equals(full));
}

TEST(MarkupTag, Equals) {
  struct Case {
    const char* a;
    const char* b;
    bool equal;
  };
  const Case cases[] = {{"<span>", "<span style='x'>", false},
                        {"<b a='1' c='2'>", "<b c='2' a='1'>", true},
                        {"<b a='1'>", "<b a='2'>", false},
                        {"<b>", "</b>", false},
                        {"<b>", "<i>", false},
                        {"<B A='1'>", "<b a=1>", true},
                        {"<b a='1' c='2'>", "<b a='1' d='2'>", false}};
  for (const auto& c : cases) {
    TpsMarkupTag a(c.a), b(c.b);
    EXPECT_EQ(a.Equals(b), c.equal) << c.a << " " << c.b;
    EXPECT_EQ(b.Equals(a), c.equal) << c.b << " " << c.a;
  }
}

TEST(MarkupTag, AttributeAccess) {
  TpsMarkupTag tag("<td width=5 height='x' Id=\"a\">");
  EXPECT_EQ(tag.GetAttribute("WIDTH"), "5");
  EXPECT_EQ(tag.GetAttribute("missing"), "");
  EXPECT_TRUE(tag.HasAttribute("ID"));
  Integer value = 0;
  EXPECT_TRUE(tag.GetAttributeAsInteger("width", value));
  EXPECT_EQ(value, 5);
  EXPECT_FALSE(tag.GetAttributeAsInteger("height", value));
  EXPECT_EQ(value, -1);
  value = 0;
  EXPECT_FALSE(tag.GetAttributeAsInteger("missing", value));
  EXPECT_EQ(value, -1);
  EXPECT_EQ(tag.GetAttributeName(3), "");
  EXPECT_EQ(tag.GetAttributeValue(-1), "");

  tag.SetAttributeAsInteger("height", 12);
  EXPECT_EQ(tag.GetAttributeName(1), "height");
  EXPECT_EQ(tag.GetAttribute("height"), "12");
  tag.SetAttributeValue(0, "7");
  tag.SetAttributeValue(9, "ignored");
  EXPECT_EQ(tag.GetAttribute("width"), "7");
  tag.RemoveAttribute("WIDTH");
  tag.RemoveAttribute("nothing");
  EXPECT_EQ(AttributesOf(tag), (Attributes{{"height", "12"}, {"id", "a"}}));
  tag.SetAttribute("width", "9");  // appended at the end
  EXPECT_EQ(tag.GetAttributeName(2), "width");
  tag.ClearAttributes();
  EXPECT_EQ(tag.GetAttributeCount(), 0);

  TpsMarkupTag removing("<p a='1' b='2'>", false, true, false);
  removing.SetAttribute("a", "");
  removing.SetAttribute("c", "");
  EXPECT_EQ(AttributesOf(removing), (Attributes{{"b", "2"}}));
}

namespace {
// A tag that records every hook call, as a descendant caching derived
// values would see them.
class RecordingTag : public TpsMarkupTag {
 public:
  using TpsMarkupTag::TpsMarkupTag;
  mutable std::vector<std::string> log;

 protected:
  void NameChanged(const AnsiString& aName) override { log.push_back("name " + aName); }
  void TypeChanged(Byte aType) override { log.push_back("type " + std::to_string(aType)); }
  void AttributeRead(const AnsiString& aName) const override { log.push_back("read " + aName); }
  void AttributeChanged(const AnsiString& aName, const AnsiString& aValue) override {
    log.push_back("changed " + aName + "=" + aValue);
  }
  void AttributeRemoved(const AnsiString& aName) override { log.push_back("removed " + aName); }
};
}  // namespace

TEST(MarkupTag, HooksAndChangeEvents) {
  RecordingTag tag;
  int changes = 0;
  tag.OnChange = [&](TObjectPtr sender) {
    EXPECT_EQ(sender, static_cast<TpsMarkupTagParser*>(&tag));
    ++changes;
  };
  tag.SetText("</P a=1 b='2'>");
  EXPECT_EQ(tag.log, (std::vector<std::string>{"type 1", "name p", "changed a=1", "changed b=2"}));
  // type, name, two attributes, and SetText's own.
  EXPECT_EQ(changes, 5);

  tag.log.clear();
  changes = 0;
  tag.GetAttribute("A");
  tag.GetAttributeValue(1);
  tag.SetAttributeValue(0, "x");
  tag.RemoveAttribute("B");
  tag.ClearAttributes();
  EXPECT_EQ(tag.log, (std::vector<std::string>{"read a", "read b", "changed a=x", "removed B",
                                               "removed a"}));
  EXPECT_EQ(changes, 0);  // none of these fires OnChange

  tag.SetContent("inner");
  tag.SetName("DIV");
  tag.SetTagType(ttEmpty);
  EXPECT_EQ(changes, 3);
  EXPECT_EQ(tag.GetName(), "div");
}

TEST(MarkupTag, OnGetTextMayReplaceTheText) {
  TpsMarkupTag tag("<b>");
  tag.OnGetText = [](TObjectPtr, AnsiString& text) { text += "!"; };
  EXPECT_EQ(tag.GetText(), "<b>!");
}

TEST(MarkupTag, CreateCopyTakesEverything) {
  TpsMarkupTag source("<IMG Src=a.png />", true, true, false);
  source.SetContent("kept");
  int changes = 0;
  source.OnChange = [&](TObjectPtr) { ++changes; };
  source.OnGetText = [](TObjectPtr, AnsiString& text) { text = "[" + text + "]"; };
  auto copy = TpsMarkupTag::CreateCopy(source);
  EXPECT_TRUE(copy->Equals(source));
  EXPECT_EQ(copy->GetContent(), "kept");
  EXPECT_TRUE(copy->CaseSensitive());
  EXPECT_TRUE(copy->RemoveEmptyAttributes());
  EXPECT_EQ(copy->GetText(), "[<IMG Src=\"a.png\" />]");
  copy->SetAttribute("Src", "");  // remove-empty copied too
  EXPECT_EQ(copy->GetAttributeCount(), 0);
  EXPECT_EQ(changes, 1);  // the copy fires the same OnChange
  EXPECT_EQ(source.GetAttributeCount(), 1);
}

// A tag's attributes live in one array that grows with them, from the
// small-block pool up to eight and from the general heap beyond: across
// both, and made, copied and freed on different threads, a tag keeps its
// attributes in their order and writes them back as read.
TEST(MarkupTag, AttributesOfEveryCountKeepTheirOrderAcrossThreads) {
  for (int count : {0, 1, 2, 8, 9, 40}) {
    SCOPED_TRACE(count);
    std::string text = "<tag";
    Attributes expected;
    for (int i = 0; i < count; ++i) {
      const std::string name = "a" + std::to_string(i);
      // Values past the short-string length as well as short ones.
      const std::string value = i % 2 ? "v" + std::to_string(i) : "a value long enough to own its bytes " + name;
      text += " " + name + "=\"" + value + "\"";
      expected.emplace_back(name, value);
    }
    text += ">";
    std::unique_ptr<TpsMarkupTag> made;
    std::thread([&] { made = std::make_unique<TpsMarkupTag>(text); }).join();
    EXPECT_EQ(AttributesOf(*made), expected);
    EXPECT_EQ(made->GetText(), text);
    std::unique_ptr<TpsMarkupTag> copy;
    std::thread([&] { copy = TpsMarkupTag::CreateCopy(*made); }).join();
    made.reset();
    EXPECT_EQ(AttributesOf(*copy), expected);
    if (count == 0) continue;
    // The middle one goes, the rest keep their order; set again, it comes
    // last; a name set twice keeps its place and takes the last value.
    const auto middle = expected.begin() + count / 2;
    const std::pair<std::string, std::string> removed = *middle;
    copy->RemoveAttribute(removed.first);
    expected.erase(middle);
    EXPECT_EQ(AttributesOf(*copy), expected);
    copy->SetAttribute(removed.first, "again");
    copy->SetAttribute(expected.empty() ? removed.first : expected.front().first, "last");
    expected.emplace_back(removed.first, "again");
    expected.front().second = "last";
    EXPECT_EQ(AttributesOf(*copy), expected);
    std::thread([&] { copy.reset(); }).join();
  }
}

namespace {
class CountedTag : public TpsMarkupTag {
 public:
  CountedTag(const char* text, int& freed) : TpsMarkupTag(text), FFreed(freed) {}
  ~CountedTag() override { ++FFreed; }

 private:
  int& FFreed;
};
}  // namespace

TEST(MarkupTagList, OwningListFreesItsTags) {
  int freed = 0;
  {
    TpsMarkupTagList list(true);
    EXPECT_EQ(list.Add(new CountedTag("<a>", freed)), 0);
    EXPECT_EQ(list.Add(new CountedTag("<b>", freed)), 1);
    list.Delete(0);
    EXPECT_EQ(freed, 1);
  }
  EXPECT_EQ(freed, 2);
}

TEST(MarkupTagList, ListThatDoesNotOwnLeavesTagsAlone) {
  int freed = 0;
  CountedTag a("<a>", freed), b("<b>", freed);
  {
    TpsMarkupTagList list(false);
    list.Add(&a);
    list.Add(&b);
    list.Clear();
    list.Add(&a);
  }
  EXPECT_EQ(freed, 0);
}

TEST(MarkupTagList, AddTextAndGetText) {
  TpsMarkupTagList list(true);
  list.AddText("<META http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\" />");
  list.AddText("<link rel=stylesheet href='a.css' title=''>");
  ASSERT_EQ(list.Count(), 2);
  EXPECT_EQ(list.GetTag(0)->GetName(), "meta");
  EXPECT_EQ(list.GetTag(1)->GetAttribute("title"), "");
  EXPECT_TRUE(list.GetTag(1)->HasAttribute("title"));
  EXPECT_EQ(list.GetText(),
            "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\" />\r\n"
            "<link rel=\"stylesheet\" href=\"a.css\" title=\"\">\r\n");
}
