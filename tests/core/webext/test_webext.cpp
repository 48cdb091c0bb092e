/*
 * Drives TZelWebExt through its working cycle: LoadPage turns page tags into the editor's form and
 * marks the body, SavePage turns that text back into a page, and Simulate renders it with the
 * values held by the extension's simulator. The messages of a run are read back as pairs of text
 * and line. Later tests cover the pieces underneath: rebuilding a tag from the producer's parts,
 * editing a tag through a replaceable dialog, and adding or removing the body markers.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "../simulator/SimCases.h"
#include "core/VormekCmdU.h"
#include "core/ZelWebExtU.h"
#include "rtl/Exceptions.h"
#include "rtl/StringList.h"
#include "rtl/Strings.h"

using core::kBodyEndMarker;
using core::kBodyStartMarker;
using core::TZelWebExt;

namespace {

// Opens the file in binary mode so that the replacement below sees the line ends as they are on
// disk. A file that cannot be opened fails the expectation with its name, and the test goes on
// with empty text.
std::string Fixture(const std::string& name) {
  std::ifstream in(std::string(TOLVANE_TEST_DATA) + "/core/sim/" + name, std::ios::binary);
  EXPECT_TRUE(in) << name;
  std::stringstream s;
  s << in.rdbuf();
  // Whatever line ends the checkout gave the file: LF here, the test
  // chooses per case.
  return rtl::StringReplace(s.str(), "\r\n", "\n", {rtl::TReplaceFlag::rfReplaceAll});
}

// Expects text with LF only, as Fixture returns it; a CR LF already present would become CR CR LF.
std::string WithCrLf(const std::string& lf) {
  return rtl::StringReplace(lf, "\n", "\r\n", {rtl::TReplaceFlag::rfReplaceAll});
}

using Errors = std::vector<std::pair<std::string, int>>;

// The object slot of each entry holds a number rather than an object. It is the line of the
// message counted from 0: an ENDIF that follows one line break is reported with 1.
Errors ErrorsOf(const TZelWebExt& ext) {
  Errors errors;
  for (int i = 0; i < ext.Errors().Count(); ++i)
    errors.emplace_back(ext.Errors().Get(i), static_cast<int>(rtl::ObjectToInt(ext.Errors().Objects(i))));
  return errors;
}

// The cast is unchecked and relies on the simulator being a TvormekWebSimulator, which
// PartsAndIdentity confirms by class name. The reference points into the extension's own
// simulator, so values set here are the ones Simulate reads.
core::TvormekParams& Values(TZelWebExt& ext) {
  return static_cast<core::TvormekWebSimulator*>(ext.Simulator())->Params();
}

// --- the web extension -------------------------------------------------------

TEST(WebExt, LoadThenSaveGivesThePageBack) {
  const std::string page = Fixture("status.htm");
  for (const std::string& text : {page, WithCrLf(page)}) {
    TZelWebExt ext;
    const std::string editor = ext.LoadPage(text);
    EXPECT_EQ(editor.find("<!--("), std::string::npos);  // every tag in the editor's form
    EXPECT_NE(editor.find("<body>" + std::string(kBodyStartMarker)), std::string::npos);
    EXPECT_NE(editor.find(std::string(kBodyEndMarker) + "</body>"), std::string::npos);
    // An exact round trip needs a fixture whose tags are already in canonical form, because saving
    // rewrites the others, as the next test shows.
    EXPECT_EQ(ext.SavePage(editor), text);
  }
}

TEST(WebExt, SavingWritesTagsInTheirCanonicalForm) {
  struct Case {
    const char* page;
    const char* saved;
  };
  const Case cases[] = {
      {"<body><p><!--(pin 3)--></p></body>", "<body><p><!--(PIN 3)--></p></body>"},
      {"<p><!--(read ssn)--> <!--(if pin 2 < 3.5)-->x<!--(endif)--></p>",
       "<p><!--(READ ssn)--> <!--(IF PIN 2 < 3.5)-->x<!--(ENDIF)--></p>"},
      {"<p><!--(EXEC IP = 1)--></p>", "<p><!--(EXEC IP = 1)--></p>"},
      {"plain text, no tags", "plain text, no tags"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.page);
    TZelWebExt ext;
    EXPECT_EQ(ext.SavePage(ext.LoadPage(c.page)), c.saved);
  }
}

TEST(WebExt, SimulateGivesThePreviewAndItsMessages) {
  const std::string page = Fixture("status.htm");
  const std::string preview = Fixture("status.preview");
  const Errors errors = {{"Can not display the Plug-in command in simulation mode., DATA=weather", 7},
                         {"Unknown key: DNS", 11}};
  // Both passes expect the same line numbers, 7 and 11, so a CR LF pair has to count as one line
  // break.
  for (bool crlf : {false, true}) {
    SCOPED_TRACE(crlf ? "CR LF" : "LF");
    TZelWebExt ext;
    Values(ext).PinRef(3).State = 1;
    Values(ext).PinRef(2).Volts = 2.5f;
    Values(ext).SerialFrame = "HELLO WORLD";
    const std::string result = ext.Simulate(ext.LoadPage(crlf ? WithCrLf(page) : page));
    EXPECT_EQ(result, crlf ? WithCrLf(preview) : preview);
    // These are the beginnings of the ids in the start and end markers. The preview must contain
    // neither, although the text from LoadPage has both.
    EXPECT_EQ(result.find("0331BA3E"), std::string::npos);
    EXPECT_EQ(result.find("11DBC841"), std::string::npos);
    EXPECT_EQ(ErrorsOf(ext), errors);
    // The test itself sets no ID, so this value comes from the run over the page, which writes to
    // the simulator's values as well as reading them.
    EXPECT_EQ(Values(ext).ID, "renamed");
  }
}

// The simulator's table of pages, opened in the editor and previewed.
TEST(WebExt, SimulateGivesTheSimulatorsResults) {
  for (const simtest::Case& c : simtest::Cases()) {
    SCOPED_TRACE(c.name);
    TZelWebExt ext;
    // A case without a setup function runs on the simulator's starting values.
    if (c.setup) c.setup(Values(ext));
    EXPECT_EQ(ext.Simulate(ext.LoadPage(c.page)), c.output);
    EXPECT_EQ(ErrorsOf(ext), c.errors);
  }
}

TEST(WebExt, EachRunStartsWithAnEmptyErrorList) {
  TZelWebExt ext;
  ext.Simulate(ext.LoadPage("<p><!--(ELSE)--></p>"));
  EXPECT_EQ(ErrorsOf(ext), (Errors{{"Else without if", 0}}));
  ext.Simulate(ext.LoadPage("<p>\r\n<!--(ENDIF)--></p>"));
  EXPECT_EQ(ErrorsOf(ext), (Errors{{"Endif without if", 1}}));
  // A run that an error ends keeps what it reported so far.
  EXPECT_THROW(ext.Simulate("<!--(READ DNS)--> <#_zelbe54f7mdl type=\"1\" X=\"one\" />"), rtl::EConvertError);
  // The READ tag was given in page form, not in the editor's form, so the run reported nothing
  // about it before the bad X value raised. The empty list also shows that the earlier Endif
  // message is gone even though this run failed.
  EXPECT_EQ(ErrorsOf(ext), (Errors{}));
  EXPECT_THROW(ext.Simulate(ext.LoadPage("<!--(READ DNS)-->") + "<#_zelbe54f7mdl type=\"1\" X=\"one\" />"),
               rtl::EConvertError);
  // Here LoadPage converted the READ tag first, so its message was recorded before the second tag
  // raised.
  EXPECT_EQ(ErrorsOf(ext), (Errors{{"Unknown key: DNS", 0}}));
}

TEST(WebExt, PartsAndIdentity) {
  TZelWebExt ext;
  ASSERT_NE(ext.Parser(), nullptr);
  ASSERT_NE(ext.Simulator(), nullptr);
  // Compares pointers: the extension hands out the parser's own list, not a copy.
  EXPECT_EQ(ext.TagList(), ext.Parser()->TagList());
  EXPECT_EQ(ext.TagList()->Count(), 13);
  EXPECT_STREQ(ext.Simulator()->ClassName(), "TvormekWebSimulator");
  EXPECT_EQ(ext.Simulator()->Parser(), ext.Parser());
  EXPECT_FALSE(ext.vormekProd().StripParamQuotes());
  EXPECT_TRUE(ext.KnExpression1().AllowEqual());
  // The tag name is matched without regard to case; elsewhere the same name is written in lower
  // case.
  EXPECT_TRUE(ext.IsDeviceTag("<#_ZELBE54F7MDL type=\"0\" />"));
  EXPECT_FALSE(ext.IsDeviceTag("<!--(PIN 3)-->"));
}

TEST(WebExt, VormekTagRebuildsTheTagFromTheProducersParts) {
  TZelWebExt ext;
  struct Case {
    const char* name;
    std::vector<std::string> params;
    const char* replacement;
  };
  const Case cases[] = {
      {"_zelbe54f7mdl", {"type=\"0\"", "X=\"3\""}, "<!--(PIN 3)-->"},
      {"_zelbe54f7mdl", {"type=\"3\"", "X=\"2\"", "LTAG=\"a b\"", "HTAG=\"c\""}, "<!--(PIN 2 a b/c)-->"},
      {"other", {"a=\"1\"", "b"}, "<#other a=\"1\"\r\nb>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.replacement);
    rtl::TStringList params;
    for (const auto& p : c.params) params.Add(p);
    rtl::AnsiString replacement;
    // VormekTag gets the name and the parameters already split, and has to join them again. A
    // device tag becomes its page form, with LTAG and HTAG joined by a slash, as in a b/c. A tag
    // of another name is written back as a hash tag, with CR LF between its parameters.
    ext.VormekTag(&ext.vormekProd(), c.name, params, replacement);
    EXPECT_EQ(replacement, c.replacement);
  }
}

TEST(WebExt, EditTagGoesThroughTheKindsDialog) {
  TZelWebExt ext;
  rtl::TStringList lines;
  lines.Add("type=0");
  lines.Add("X=3");
  rtl::AnsiString tag;
  core::SetShowTagDialog(nullptr);
  EXPECT_FALSE(ext.EditTag(lines, tag));  // no dialog: cancelled

  // Stands in for the user: it changes X from 3 to 5 and returns true to accept. The new tag must
  // therefore read PIN 5 in page form.
  core::SetShowTagDialog([](const rtl::AnsiString&, core::TcustomTagParams& params, const core::TTagCheck&) {
    for (auto& p : params.Params)
      if (p.Name == "X") p.Value = "5";
    return true;
  });
  EXPECT_TRUE(ext.EditTag(lines, tag));
  // The dialog is set through a free function and outlives this extension object, so it is cleared
  // again to keep it out of other tests.
  core::SetShowTagDialog(nullptr);
  EXPECT_TRUE(ext.IsDeviceTag(tag));
  EXPECT_EQ(ext.Parser()->EditorToPage(tag), "<!--(PIN 5)-->");
}

// --- body markers ------------------------------------------------------------

TEST(WebExt, WrapBody) {
  const std::string s = kBodyStartMarker, e = kBodyEndMarker;
  struct Case {
    std::string text;
    std::string wrapped;
  };
  // Without a body tag the first paragraph decides where the start marker goes, and the end marker
  // goes to the end of the text. With a body tag but no end tag after it, only the start marker is
  // added. In the row <p>x</body> both rules for the end apply, so the end marker appears twice.
  const Case cases[] = {
      {"no body, no paragraph", "no body, no paragraph"},
      {"text<p>para", s + "text<p>para" + e},
      {"<P>upper</P>", s + "<P>upper</P>" + e},  // the search ignores case
      {"<html><BODY onload=x>in</BODY></html>", "<html><BODY onload=x>" + s + "in" + e + "</BODY></html>"},
      {"<body>no end", "<body>" + s + "no end"},
      {"<body unfinished", "<body unfinished"},
      {"<p>x</body>", s + "<p>x" + e + "</body>" + e},
      // A stray end tag before the body: the marker ends the body itself.
      {"<html><head><title>Pins</title></head></body><body><p>x</p></body></html>",
       "<html><head><title>Pins</title></head></body><body>" + s + "<p>x</p>" + e + "</body></html>"},
      {"<html><head><title>Pins</title></head></body><body><p>x</p></html>",
       "<html><head><title>Pins</title></head></body><body>" + s + "<p>x</p></html>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(core::WrapBody(c.text), c.wrapped);
  }
}

TEST(WebExt, RemoveMarkersAlsoWhereAWriterReshapedThem) {
  const std::string s = kBodyStartMarker, e = kBodyEndMarker;
  struct Case {
    const char* name;
    std::string text;
    std::string clean;
  };
  // A reshaped end may be a plain div end tag, so nesting matters: in the bare end tag row, the
  // div around "in" keeps its own end and the unmatched one after the paragraph goes. Where an
  // exact end marker exists, that one is removed and a later plain end tag stays.
  const Case cases[] = {
      {"exact", "<body>" + s + "<p>x</p>" + e + "</body>", "<body><p>x</p></body>"},
      {"moved by editing", "<body><p>a" + s + "</p>" + e + "b</body>", "<body><p>a</p>b</body>"},
      {"end written as a bare end tag", "<body>" + s + "<div>in</div><p>x</p></div>\r\n</body>",
       "<body><div>in</div><p>x</p>\r\n</body>"},
      {"other case and quoting",
       "<body><DIV ID=0331BA3E-5EDC-4571-8323-9C5B5A3FA76E><div>x</div></DIV id='11dbc841-5b8f-42ce-a2a0-57264abda3ee'>"
       "</body>",
       "<body><div>x</div></body>"},
      {"start reshaped, exact end", "<body><div id='0331BA3E-5EDC-4571-8323-9C5B5A3FA76E'><p/>" + e + "</div></body>",
       "<body><p/></div></body>"},
      {"no markers", "<body><div>a</div></body>", "<body><div>a</div></body>"},
      {"start without any end tag", "<body>" + s + "<p>x</p></body>", "<body><p>x</p></body>"},
      {"twice", s + s + "x" + e + e, "x"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(core::RemoveMarkers(c.text), c.clean);
  }
}

TEST(WebExt, SaveRemovesMarkersTheEditorReshaped) {
  TZelWebExt ext;
  const std::string editor = ext.LoadPage("<html><body>\r\n<p><!--(PIN 1)--></p>\r\n</body></html>");
  // The editor writes the end marker as the end tag of the start marker's div.
  const std::string reshaped = rtl::StringReplace(editor, kBodyEndMarker, "</div>", {});
  EXPECT_EQ(ext.SavePage(reshaped), "<html><body>\r\n<p><!--(PIN 1)--></p>\r\n</body></html>");
  // No pin state is set in this test, so PIN 1 previews as 0.
  EXPECT_EQ(ext.Simulate(reshaped), "<html><body>\r\n<p>0</p>\r\n</body></html>");
}

}  // namespace
