// The importers: foreign HTML normalised into blocks, inline elements
// closed at block boundaries, loose text in paragraphs; plain text into
// paragraphs. Rows marked "mend" are where the importer reads "<" as the
// document model's parser does, escapes "&" in plain text, or keeps an
// implied body and the block context whole.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "htmledit/control/psHtmlImporter.h"
#include "htmledit/doc/psTagText.h"

using namespace htmledit;

namespace {

// One import: the input, the wrap argument and the exact output. The name is printed when the row
// fails.
struct ImportCase {
  const char* name;
  const char* input;
  // With true, loose words outside a body get a paragraph, and empty input gives an empty one.
  // With false such words stay bare, but inside a body a paragraph is still opened, as the row
  // with the picture in a body shows.
  bool wrap;
  // Compared byte for byte, so attribute order, quotes and the " />" of an empty tag are part of
  // what a row fixes.
  const char* expected;
};

// The first row shows the usual course. "<b>" is inline with no block open, so a paragraph is
// opened before it; "<p>" then closes the bold and that paragraph before opening its own, and the
// end of input closes what remains. The bold is not reopened in the second paragraph. In the font
// rows, size 12 gives the same 36pt as size 7.
const ImportCase kHtmlCases[] = {
    {"bold before a paragraph gets its own", "<b>bold<p>para", true, "<p><b>bold</b></p><p>para</p>"},
    {"two paragraphs in a row", "<p>a<p>b", true, "<p>a</p><p>b</p>"},
    {"cell in a table gets a row; text before it goes", "<table>junk<td>x</td></table>", true,
     "<table><tr><td>x</td></tr></table>"},
    {"text directly in a row goes", "<table><tr>junk<td>x</td></tr></table>", true,
     "<table><tr><td>x</td></tr></table>"},
    {"two list items", "<ul><li>a<li>b</ul>", true, "<ul><li>a</li><li>b</li></ul>"},
    {"two cells", "<table><tr><td>a<td>b</table>", true, "<table><tr><td>a</td><td>b</td></tr></table>"},
    {"closing inline not open is dropped", "<p>a</b>c</p>", true, "<p>ac</p>"},
    {"inline closed at the block's end", "<p><i>a</p>b", false, "<p><i>a</i></p>b"},
    {"font becomes a styled span",
     "<p><font face=\"Arial\" size=\"7\" color=\"red\">x</font></p>", true,
     "<p><span style=\"font-family:Arial;font-size:36pt;color:red\">x</span></p>"},
    {"font size clamped, colour unknown dropped, own style first",
     "<p><font style=\"margin:0;\" size=\"12\" color=\"nocolour\">x</font></p>", true,
     "<p><span style=\"margin:0;font-size:36pt\">x</span></p>"},
    {"font size text kept", "<p><font size=\"large\">x</font></p>", true,
     "<p><span style=\"font-size:large\">x</span></p>"},
    {"bare font gives a bare span", "<p><font>x</font></p>", true, "<p><span>x</span></p>"},
    {"html with a first paragraph gets a body", "<html><p>x</p></html>", true,
     "<html><body><p>x</p></body></html>"},
    {"mend: implied body opened once", "<html><p>a</p><div>b</div></html>", true,
     "<html><body><p>a</p><div>b</div></body></html>"},
    {"mend: implied body closed at the end", "<html><p>a", true, "<html><body><p>a</p></body></html>"},
    {"script content dropped, body style dropped, head style kept",
     "<html><head><style>p{}</style></head><body><p>a</p><style>q{}</style><script>alert(1)</script>"
     "<p>b</p></body></html>",
     true, "<html><head><style>p{}</style></head><body><p>a</p><p>b</p></body></html>"},
    {"script before the body opens the head", "<html><script>x</script><body><p>a</p></body></html>", true,
     "<html><head></head><body><p>a</p></body></html>"},
    {"mend: unended tag is text", "<p>a<b", true, "<p>a&lt;b</p>"},
    {"mend: < before blank, digit, = and < is text", "<p>1 < 2 <3 <=4 <<b>x</b></p>", true,
     "<p>1 &lt; 2 &lt;3 &lt;=4 &lt;<b>x</b></p>"},
    {"mend: unended comment is text, later tags count", "<p>a<!-- b <i>c</i></p>", true,
     "<p>a&lt;!-- b <i>c</i></p>"},
    {"loose text in the body gets a paragraph", "<body>hello</body>", true, "<body><p>hello</p></body>"},
    {"empty body gets an empty paragraph", "<body></body>", true, "<body><p></p></body>"},
    {"words before a fragment's first tag share its paragraph", "Hello <b>world</b>", true,
     "<p>Hello <b>world</b></p>"},
    {"words before a fragment's break", "word sea<br>x", true, "<p>word sea<br />x</p>"},
    {"words before a fragment's paragraph get their own", "Tank<p>Valve</p>", true, "<p>Tank</p><p>Valve</p>"},
    {"words in an html that wrote no body open it", "<html>Tank<p>Valve</p></html>", true,
     "<html><body><p>Tank</p><p>Valve</p></body></html>"},
    {"nothing at all with wrap", "", true, "<p></p>"},
    {"nothing at all without wrap", "", false, ""},
    {"head only: closed, then an empty paragraph", "<head><title>t</title>", true,
     "<head><title>t</title></head><p></p>"},
    {"meta in the body dropped, in the head kept",
     "<head><meta name=\"a\"></head><body><meta name=\"b\"><p>x</p></body>", true,
     "<head><meta name=\"a\"></head><body><p>x</p></body>"},
    // The fuzz input "<*<</meta>": its first byte picks no paragraphs.
    {"a closing meta is dropped: it closes nothing", "*<</meta>", false, "*&lt;"},
    {"a closing link is dropped: it closes nothing", "a</link>b", false, "ab"},
    {"meta and link in the head kept, their closing tags dropped",
     "<head><meta name=\"a\"></meta><link rel=\"x\"></link></head><body></link><p>x</p></body>", true,
     "<head><meta name=\"a\"><link rel=\"x\"></head><body><p>x</p></body>"},
    {"br and img are empty and need a paragraph", "<body>a<br>b<img src=\"i.png\"></body>", true,
     "<body><p>a<br />b<img src=\"i.png\" /></p></body>"},
    {"br alone opens a paragraph", "<body><br></body>", true, "<body><p><br /></p></body>"},
    // A copy of words from within a block: its picture and break stay with
    // the words, as the words stay out of a paragraph.
    {"unwrapped outside a body, br and img stay with the words", "Pump <img src=\"i.png\">a<br>b", false,
     "Pump <img src=\"i.png\" />a<br />b"},
    {"unwrapped in a body, img still needs a paragraph", "<body><img src=\"i.png\"></body>", false,
     "<body><p><img src=\"i.png\" /></p></body>"},
    {"comments and doctypes pass unchanged", "<!DOCTYPE html><p>a<!-- x > y -->b</p>", true,
     "<!DOCTYPE html><p>a<!-- x > y -->b</p>"},
    {"unknown tags go, their text stays", "<p><code>x</code> <pre>y</pre></p>", true, "<p>x y</p>"},
    {"empty attributes dropped", "<p class=\"\" id=\"a\">x</p>", true, "<p id=\"a\">x</p>"},
    {"quoted > belongs to the tag", "<p title=\"a>b\">x</p>", true, "<p title=\"a>b\">x</p>"},
    {"inline without wrap stays outside blocks", "<b>x</b>", false, "<b>x</b>"},
    {"closing inline outside blocks with wrap: inline opened a paragraph", "<b>x</b>y", true,
     "<p><b>x</b>y</p>"},
    {"list item in a division is context: no paragraph", "<body><div><ul><li>a</li></ul>b</div></body>", true,
     "<body><div><ul><li>a</li></ul>b</div></body>"},
    {"mend: a block closed from outside leaves the context", "<body><div><p>a</div>b</body>", true,
     "<body><div><p>a</p></div><p>b</p></body>"},
    {"closing block not open is dropped", "<p>a</div>b</p>", true, "<p>ab</p>"},
    {"self-closed block and inline tags open", "<p/>a<b/>c", true, "<p>a<b>c</b></p>"},
    {"a structure tag closes the open blocks", "<p>a<head>", false, "<p>a</p><head></head>"},
    {"a declaration ends at its first >", "<p>a<!x='>'b</p>", true, "<p>a<!x='>'b</p>"},
    {"a script inside a block opens no head", "<p>a<script>x</script>b", true, "<p>ab</p>"},
    {"an open inline closes before an implied body", "<html><i>a<p>b", false, "<html><i>a</i><body><p>b</p></body></html>"},
    {"an open block closes before an implied body", "<html><title><p>", false,
     "<html><title></title><body><p></p></body></html>"},
    {"a name of two non-ASCII bytes and a \"<\" inside a tag", "<s \xd8\xbe<>x", true, "<p><s>x</s></p>"},
    {"the same in a paragraph tag", "<p \xd8\xbe<>", true, "<p></p>"},
    {"attribute names of punctuation dropped, real ones kept", "<p data-x=2 a?b=1 x:y.z=4>t", true,
     "<p data-x=\"2\" x:y.z=\"4\">t</p>"},
    {"second body dropped", "<html><body><p>a</p><body><p>b</p></body></html>", true,
     "<html><body><p>a</p><p>b</p></body></html>"},
};

// Runs one import and answers its output. Without an importer from the caller a fresh one is used,
// so table rows cannot influence each other; tests pass their own to set a handler or to import
// twice with the same object.
AnsiString ImportHtml(const AnsiString& aHtml, bool aWrap, TpsHtmlImporter* aImporter = nullptr) {
  TpsHtmlImporter own;
  AnsiString out;
  (aImporter ? *aImporter : own).Import(aHtml, aWrap, out);
  return out;
}

}  // namespace

TEST(HtmlImporter, Cases) {
  // EXPECT rather than ASSERT, so one failing row does not hide the rows after it.
  for (const ImportCase& c : kHtmlCases) EXPECT_EQ(ImportHtml(c.input, c.wrap), c.expected) << c.name;
}

TEST(HtmlImporter, UnknownTagHandlerDecides) {
  TpsHtmlImporter importer;
  std::vector<AnsiString> seen;
  // The handler is asked separately for an opening and a closing tag, and GetName gives both
  // without a slash. Its answer should therefore depend on the name alone, or one half of a pair
  // would be kept and the other dropped.
  importer.OnUnknownTag = [&](TObjectPtr aSender, TpsMarkupTag& aTag, bool& aKeep) {
    EXPECT_EQ(aSender, &importer);
    seen.push_back(aTag.GetName());
    aKeep = aTag.GetName() == "pre";
  };
  EXPECT_EQ(ImportHtml("<p><pre>a</pre><code>b</code></p>", true, &importer), "<p><pre>a</pre>b</p>");
  // Two calls for each element, in document order. "code" is asked about twice even though it is
  // refused the first time.
  EXPECT_EQ(seen, (std::vector<AnsiString>{"pre", "pre", "code", "code"}));
}

// Text loose in a table has no place, but a caption the handler keeps
// holds its text; a caption dropped leaves its text loose, and it goes.
TEST(HtmlImporter, AKeptCaptionKeepsItsText) {
  struct Case {
    const char* Name;
    bool Keep;
    const char* Page;
    const char* Imported;
  } cases[] = {
      {"kept", true, "<table><caption>Pumps <b>now</b></caption><tr><td>x</td></tr></table>",
       "<table><caption>Pumps <b>now</b></caption><tr><td>x</td></tr></table>"},
      {"dropped", false, "<table><caption>Pumps</caption><tr><td>x</td></tr></table>",
       "<table><tr><td>x</td></tr></table>"},
      {"text after a kept caption's end", true, "<table><caption>a</caption>loose<tr><td>x</td></tr></table>",
       "<table><caption>a</caption><tr><td>x</td></tr></table>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    TpsHtmlImporter importer;
    importer.OnUnknownTag = [&](TObjectPtr, TpsMarkupTag& aTag, bool& aKeep) {
      // The answer is written for each unknown tag, so in the "dropped" row the caption's two tags
      // go and "Pumps" is left directly in the table, where text has no place. In the last row the
      // caption has already ended before "loose", which goes for the same reason.
      aKeep = c.Keep && aTag.GetName() == "caption";
    };
    EXPECT_EQ(ImportHtml(c.Page, false, &importer), c.Imported);
  }
}

// A kept element's closing tag closes the blocks opened inside it that
// were left open (a copy that ends inside a table in a fieldset); an
// inline element around it stays open, and a kept element without a
// closing tag of its own (a field) closes nothing.
TEST(HtmlImporter, AKeptElementsEndClosesWhatWasOpenedInsideIt) {
  // In the first row "</fieldset>" arrives with a cell, a row and a table open inside it. They are
  // closed innermost first, and only then is the fieldset's own end written, so "</form>" finds
  // its element still open. In the "blocks around" row the division was opened before the fieldset
  // and so is left alone.
  struct Case {
    const char* Name;
    const char* Page;
    const char* Imported;
  } cases[] = {
      {"a table left open in a fieldset",
       "<form><fieldset><table><tr><td>Mask</fieldset></form><p>x</p>",
       "<form><fieldset><table><tr><td>Mask</td></tr></table></fieldset></form><p>x</p>"},
      {"a list item in a form", "<form><ul><li>a</form>b", "<form><ul><li>a</li></ul></form>b"},
      {"blocks around it stay open", "<div><fieldset><p>a</fieldset>b</div>",
       "<div><fieldset><p>a</p></fieldset>b</div>"},
      {"an inline around a kept inline stays open", "<p><b><label>a</label> b</b> c</p>",
       "<p><b><label>a</label> b</b> c</p>"},
      {"a field closes nothing", "<form><table><tr><td><input name=\"a\"></td><td>b</td></tr></table></form>",
       "<form><table><tr><td><input name=\"a\"></td><td>b</td></tr></table></form>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    TpsHtmlImporter importer;
    // Keeps each tag it is asked about, including "input", which has no closing tag. Were the
    // field counted as an open element, the "</td>" after it would meet it first.
    importer.OnUnknownTag = [](TObjectPtr, TpsMarkupTag&, bool& aKeep) { aKeep = true; };
    // Without wrap no paragraph is added around words outside a body, so the "b" after "</form>"
    // comes out bare.
    EXPECT_EQ(ImportHtml(c.Page, false, &importer), c.Imported);
  }
}

TEST(HtmlImporter, ReusedImporterStartsAfresh) {
  TpsHtmlImporter importer;
  // Ends on purpose with html, body, ul, li and b all open, so the importer has to close five
  // elements at the end of the input.
  EXPECT_EQ(ImportHtml("<html><body><ul><li><b>a", true, &importer), "<html><body><ul><li><b>a</b></li></ul></body></html>");
  // Anything kept from the first import would show here: a body still counted as open would put
  // "x" in a paragraph, and elements still open would add closing tags.
  EXPECT_EQ(ImportHtml("x", false, &importer), "x");
}

namespace {

// The tags of an imported page as the markup tag reader reads them back,
// each by its name ("/p" for a closing one), pictures and breaks left out;
// a "<" that starts no whole tag fails the test.
std::vector<std::string> TagsReadBack(const std::string& aPage) {
  // Walks the page from tag to tag and skips the words between. On a failure it returns the tags
  // found so far, since ADD_FAILURE records the error without ending the test.
  const size_t n = aPage.size();
  std::vector<std::string> tags;
  for (size_t pos = 0; pos < n;) {
    if (aPage[pos] != '<') {
      ++pos;
      continue;
    }
    // Reads the byte k places after the "<" at pos, or -1 past the end of the page. The cast to
    // unsigned char keeps bytes from 0x80 up positive; as a signed char, 0xff would look like the
    // end. The lambda sees pos by reference, so pos may move only after the last read through it.
    const auto at = [&](size_t k) { return pos + k < n ? static_cast<unsigned char>(aPage[pos + k]) : -1; };
    // at(1) is the byte after the "<", which decides whether a tag starts here at all.
    if (!htmldoc::StartsTag(at(1))) {
      ADD_FAILURE() << "a bare < at " << pos;
      return tags;
    }
    bool stopped = false;
    // The answer is the offset of the closing ">" counted from the "<", not from the start of the
    // page, hence end + 1 bytes for the whole tag.
    const size_t end = htmldoc::FindTagEnd(at, false, stopped);
    if (end == htmldoc::kNoTagEnd) {
      ADD_FAILURE() << "a tag unended at " << pos;
      return tags;
    }
    const htmldoc::TpsMarkupTag tag(aPage.substr(pos, end + 1), false, true, false);
    // Jumps over the whole tag, so a "<" inside one of its values, such as a module tag in a
    // title, is not read as a tag of its own.
    pos += end + 1;
    // These have no closing partner; listed, they would make Balanced fail on a well-formed page.
    if (tag.GetName() == "img" || tag.GetName() == "br" || tag.GetTagType() == htmldoc::ttEmpty) continue;
    tags.push_back((tag.GetTagType() == htmldoc::ttClosing ? "/" : "") + tag.GetName());
  }
  return tags;
}

// Checks the pairing with a stack: a name is pushed, and a "/name" must match the one on top. "p",
// "a", "/a", "/p" passes, while "p", "a", "/p" fails at "/p" because "a" is on top. An empty list
// is balanced, as for the row that holds only words.
bool Balanced(const std::vector<std::string>& aTags) {
  std::vector<std::string> open;
  for (const std::string& tag : aTags) {
    if (tag[0] != '/') {
      open.push_back(tag);
    } else if (open.empty() || "/" + open.back() != tag) {
      return false;
    } else {
      open.pop_back();
    }
  }
  // Whatever is left was opened but never closed.
  return open.empty();
}

}  // namespace

// A module tag inside a start tag (in a value, as a value, glued to the
// next attribute's name) stays whole in what the importer writes: read
// back, that tag ends where the importer ended it, so the page's elements
// still pair up and the words after it stay words. Imported again, the
// page comes out the same.
TEST(HtmlImporter, AModuleTagInsideAStartTagStaysWhole) {
  // This module tag has quotes, blanks and a ">" of its own, each of which could end an unquoted
  // value or the start tag around it if the reader did not skip the module tag as a unit.
  const std::string readIp = "<#_zelbe54f7mdl type=\"12\" KEY=\"IP\" />";
  struct Case {
    const char* name;
    std::string page;
    std::string imported;
    std::vector<std::string> tags;
  };
  // In the last row the value of align is the module tag and ends with its "/>", so the glued
  // "id=x" becomes an attribute of its own. In the first row the lone byte ab is not valid UTF-8
  // and comes out as ef bf bd, the replacement character. In the second the tag never ends, so its
  // "<" is escaped and nothing is read back.
  const Case cases[] = {
      {"module tags in the titles of two paragraphs, nested quotes, a broken input",
       "input valu#u/>x><p title=<#t a=\xab\"0\" /> size=8 <#u/>x><p title=\"<#t a=\"<#v b=\\\"></p1\\\" />\" />\">",
       "input valu#u/>x><p title=\"<#t a=\xef\xbf\xbd\"0\" />\" size=\"8\" <#u/> x></p>"
       "<p title=\"<#t a=\"<#v b=\\\"></p1\\\">\" />\"></p>",
       {"p", "/p", "p", "/p"}},
      {"a start tag that never ends is words, its module tag goes", "x><p e=8<#u/>\"", "x>&lt;p e=8\"", {}},
      {"a name glued to the module tag ending an unquoted value", "<p a=1<#t x>y=z>w\"</p>",
       "<p a=\"1<#t x>\" y=\"z\">w\"</p>", {"p", "/p"}},
      {"the same in a link, a quote in the words after it",
       "<p><a href=pin" + readIp + "title=ip>IP</a> it's set</p>",
       "<p><a href=\"pin" + readIp + "\" title=\"ip\">IP</a> it's set</p>", {"p", "a", "/a", "/p"}},
      {"a module tag as the value, a name glued to it", "<p align=" + readIp + "id=x>a \"b\" c</p>",
       "<p align=\"" + readIp + "\" id=\"x\">a \"b\" c</p>", {"p", "/p"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const AnsiString imported = ImportHtml(c.page, false);
    EXPECT_EQ(imported, c.imported);
    const std::vector<std::string> tags = TagsReadBack(imported);
    EXPECT_EQ(tags, c.tags);
    // Tests the pairing apart from the comparison above, so a row whose own list of tags does not
    // pair up fails as well.
    EXPECT_TRUE(Balanced(tags));
    // The output must be a fixed point. This also shows that the "&lt;" written for a bare "<" is
    // not escaped a second time.
    EXPECT_EQ(ImportHtml(imported, false), imported);
  }
}

TEST(PlaintextImporter, Cases) {
  struct PlainCase {
    const char* name;
    const char* input;
    // True gives each line that is not empty its own paragraph; false joins neighbouring lines
    // into one, and an empty line separates paragraphs.
    bool perLine;
    const char* expected;
  };
  // Lines are joined by CR LF whatever ended them in the input, and an empty line stays empty
  // instead of becoming an empty paragraph. So "\r\n\r\n" is two empty lines with one CR LF
  // between them, the final line end adding no third. The text is taken literally: the "&" of
  // "&lt;" is escaped too, giving "&amp;lt;", unlike in the HTML importer.
  const PlainCase cases[] = {
      {"< escaped inside one paragraph", "a<b", false, "<p>a&lt;b</p>"},
      {"mend: & escaped so &lt; stays text", "a &lt; & b", false, "<p>a &amp;lt; &amp; b</p>"},
      {"runs of lines by empty lines", "one\r\ntwo\r\n\r\nthree", false, "<p>one\r\ntwo</p>\r\n\r\n<p>three</p>"},
      {"one paragraph per line", "one\r\ntwo\r\n\r\nthree", true, "<p>one</p>\r\n<p>two</p>\r\n\r\n<p>three</p>"},
      {"LF and CR end lines as CR LF does", "one\ntwo\n\nthree\rfour", false,
       "<p>one\r\ntwo</p>\r\n\r\n<p>three\r\nfour</p>"},
      {"final line end adds no line", "a\r\n", false, "<p>a</p>"},
      {"empty text", "", false, ""},
      {"empty lines only", "\r\n\r\n", true, "\r\n"},
  };
  for (const auto& c : cases) {
    // Declared inside the loop, so each row starts with an empty output.
    AnsiString out;
    TpsPlaintextImporter::Import(c.input, c.perLine, out);
    EXPECT_EQ(out, c.expected) << c.name;
  }
}
