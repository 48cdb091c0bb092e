// Pages in and out of the editor: loading with and without the importer,
// the failure path, the parts of a saved page, the application's hooks on
// saving, and HTML inserted at the caret with its undo.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <unistd.h>

#include <vector>

#include "EditorFixture.h"
#include "htmledit/doc/psDataChunk.h"
#include "htmledit/doc/psElementPool.h"
#include "htmledit/doc/psStyleSheets.h"
#include "htmledit/doc/psTagParser.h"
#include "htmledit/view/psWindows.h"

using namespace htmledittest;

namespace {

struct LoadingErrors {
  explicit LoadingErrors(TpsHTMLEdit* aEditor) {
    aEditor->OnDocumentLoadingError = [this](htmldoc::TObjectPtr, const AnsiString& aClass, const AnsiString& aText) {
      Reports.push_back(aClass + ": " + aText);
    };
  }
  std::vector<std::string> Reports;
};

TEST(EditorLoading, BlankTextGivesOneEmptyParagraphWithoutError) {
  EditorOnForm f;
  LoadingErrors errors(f.Editor);
  for (const char* text : {"", "   ", " \t \t"}) {
    f.Editor->LoadFromString(text, false, true);
    EXPECT_EQ(f.Body(), "<p>&nbsp;</p>") << "[" << text << "]";
  }
  f.Editor->LoadFromString("<p>x</p>", false, false);
  EXPECT_EQ(f.Body(), "<p>x</p>");
  EXPECT_TRUE(errors.Reports.empty());
}

// HTML the host hands in without a page round it (LoadHTML imports it):
// the words before its first tag are the page's first line, where they
// were dropped; and the caret stands in that line.
TEST(EditorLoading, AFragmentKeepsTheWordsBeforeItsFirstTag) {
  const struct {
    const char* Html;
    const char* Body;
  } cases[] = {
      {"Hello <b>world</b>", "<p>Hello <b>world</b></p>"},
      {"word sea<br>x", "<p>word sea<br />x</p>"},
      {"Tank<p>Valve</p>", "<p>Tank</p><p>Valve</p>"},
      {"<html>Tank<p>Valve</p></html>", "<p>Tank</p><p>Valve</p>"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Html);
    EditorOnForm f;
    LoadingErrors errors(f.Editor);
    f.Editor->LoadHTML(c.Html);
    EXPECT_EQ(f.Body(), c.Body);
    EXPECT_TRUE(f.Editor->IsCursorInBlock());
    EXPECT_TRUE(errors.Reports.empty());
  }
}

// A page whose body holds nothing, read as a page (not imported): the
// empty paragraph takes the cursor, so the page takes typing.
TEST(EditorLoading, AnEmptyBodyGetsAParagraphThatTakesTheCursor) {
  EditorOnForm f;
  for (const char* text : {"", "\xEF\xBB\xBF", "<html><body></body></html>",
                           "<html><head><title>t</title></head><body>\r\n  \r\n</body></html>"}) {
    f.Editor->LoadFromString(text, false, false);
    EXPECT_EQ(f.Body(), "<p>&nbsp;</p>") << "[" << text << "]";
    EXPECT_TRUE(f.Editor->IsCursorInBlock()) << "[" << text << "]";
  }
  // A body of a non-breaking space holds that.
  f.Editor->LoadFromString("<html><body>&nbsp;</body></html>", false, false);
  EXPECT_NE(f.Body().find("&nbsp;"), std::string::npos);
}

TEST(EditorLoading, SavesTheBodyAloneOrTheWholePage) {
  EditorOnForm f;
  f.Editor->LoadFromString(
      "<html><head><title>Pins</title></head><body><p>a <b>bold</b> word</p><p>second</p></body></html>", true,
      false);
  EXPECT_EQ(f.Body(), "<p>a <b>bold</b> word</p><p>second</p>");
  f.Editor->CodeGenerator.BeautifyCode = true;
  EXPECT_EQ(f.Editor->SaveToString(false, true),
            "<p>\r\n  a <b>bold</b> word\r\n</p>\r\n\r\n<p>\r\n  second\r\n</p>\r\n\r\n");
  f.Editor->CodeGenerator.BeautifyCode = false;
  f.Editor->CodeGenerator.GenerateStylesheet = false;
  const std::string whole = f.Editor->SaveToString(true, true);
  EXPECT_EQ(whole.rfind("<html>", 0), 0u) << whole;
  EXPECT_NE(whole.find("<title>Pins</title>"), std::string::npos) << whole;
  EXPECT_NE(whole.find("text/html; charset=utf-8"), std::string::npos) << whole;
  EXPECT_NE(whole.find("<body><p>a <b>bold</b> word</p><p>second</p></body>"), std::string::npos) << whole;
  EXPECT_EQ(whole.find("<style"), std::string::npos) << whole;
  f.Editor->CodeGenerator.DocType = "html";
  const std::string typed = f.Editor->SaveToString(true, true);
  EXPECT_EQ(typed.rfind("<!DOCTYPE html>\r\n<html>", 0), 0u) << typed;
  // The saved page loads back to the same page.
  f.Editor->LoadFromString(typed, true, false);
  EXPECT_EQ(f.Editor->SaveToString(true, true), typed);
}

// A page that names its charset in the short form ("<meta charset>") is
// written in the charset the window saves it in, so that declaration names
// that charset too: a browser takes the first declaration it meets, and
// one left naming the charset the page was read in showed every letter
// outside ASCII garbled. One naming that charset already stays as written.
TEST(EditorLoading, TheShortCharsetDeclarationNamesTheCharsetThePageIsWrittenIn) {
  struct Row {
    const char* what;
    const char* head;
    const char* word;      // "Gr\xF6\xDF" "e" in the page's charset
    const char* declared;  // the short declaration as written
  } rows[] = {
      {"another charset", "<meta charset=\"iso-8859-1\">", "Gr\xF6\xDF" "e", "<meta charset=\"utf-8\" />"},
      {"both forms naming another",
       "<meta charset=\"iso-8859-1\"><meta http-equiv=\"Content-Type\" content=\"text/html; charset=iso-8859-1\">",
       "Gr\xF6\xDF" "e", "<meta charset=\"utf-8\" />"},
      {"the same in capitals", "<meta charset=\"UTF-8\">", "Gr\xC3\xB6\xC3\x9F" "e", "<meta charset=\"UTF-8\" />"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    EditorOnForm f;
    f.Editor->CodeGenerator.BeautifyCode = false;
    f.Editor->LoadFromString(std::string("<html><head>") + row.head + "<title>t</title></head><body><p>" + row.word +
                                 "</p></body></html>",
                             false, false);
    // The charset the window writes pages in, as it sets it.
    htmldoc::TpsDataChunk none;
    Integer bodyStart = -1, bodyEnd = -1;
    f.Editor->GenerateCodeToString(none, "utf-8", true, bodyStart, bodyEnd, false, false);
    const std::string whole = f.Editor->SaveToString(true, true);
    EXPECT_NE(whole.find(row.declared), std::string::npos) << whole;
    EXPECT_EQ(whole.find("iso-8859-1"), std::string::npos) << whole;
    EXPECT_NE(whole.find("content=\"text/html; charset=utf-8\""), std::string::npos) << whole;
    EXPECT_NE(whole.find("<p>Gr\xC3\xB6\xC3\x9F" "e</p>"), std::string::npos) << whole;
  }
}

// Every link to a style sheet is offered once, in the head's order, as a
// browser reads each of them; other links are not.
TEST(EditorLoading, EachStyleSheetLinkIsOfferedOnceInTheHeadsOrder) {
  EditorOnForm f;
  std::vector<std::string> offered;
  f.Editor->OnLoadExternalStylesheet = [&](htmldoc::TObjectPtr, const htmldoc::TpsMarkupTag& aLink) {
    offered.push_back(aLink.GetAttribute("href"));
  };
  f.Editor->LoadFromString(
      "<html><head><link rel=\"icon\" href=\"i.png\"><link rel=\"StyleSheet\" href=\"a.css\">"
      "<link rel=\"stylesheet\" href=\"b.css\"></head><body><p>x</p></body></html>",
      true, false);
  EXPECT_EQ(offered, (std::vector<std::string>{"a.css", "b.css"}));
  EXPECT_EQ(f.Editor->LinkTags().Count(), 3);
}

// The page's own style element starts the sheet afresh; the sheet it links
// to must not go with that reset, and the page's rules win over it where
// both speak, as the style element written after the link does in a browser.
TEST(EditorLoading, TheLinkedSheetSurvivesThePagesStyleElementWhichWinsOverIt) {
  EditorOnForm f;
  f.Editor->OnLoadExternalStylesheet = [&](htmldoc::TObjectPtr, const htmldoc::TpsMarkupTag& aLink) {
    EXPECT_EQ(aLink.GetAttribute("href"), "site.css");
    f.Editor->LoadStyleSheetFromString(".linked { color: red } h2 { margin-left: 7px; padding-left: 3px }", false,
                                       htmldoc::soLinked);
  };
  const struct {
    const char* Head;
    bool Page;
  } cases[] = {{"<link rel=\"stylesheet\" href=\"site.css\">", false},
               {"<link rel=\"stylesheet\" href=\"site.css\"><style>h2 { margin-left: 9px }</style>", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Head);
    f.Editor->LoadStyleSheetFromString(".earlier { color: blue }", true);
    f.Editor->LoadFromString(std::string("<html><head>") + c.Head + "</head><body><h2>x</h2></body></html>", false,
                             false);
    htmldoc::TpsStyleSheet* sheet = f.Editor->StyleSheet();
    ASSERT_NE(sheet->FindStyle(".linked"), nullptr);
    // What an h2 takes: the page's margin over the linked one, the linked
    // padding beside it.
    htmldoc::TpsStyleContextTree tree(sheet);
    const htmldoc::TpsCSSAttributeList* h2 = tree.GetAttributes({sheet->IndexOfStyle("h2")});
    ASSERT_NE(h2, nullptr);
    const htmldoc::TpsCSSAttribute* margin = h2->GetAttribute(htmldoc::CSS_MARGIN_LEFT);
    const htmldoc::TpsCSSAttribute* padding = h2->GetAttribute(htmldoc::CSS_PADDING_LEFT);
    ASSERT_TRUE(margin && padding);
    EXPECT_EQ(margin->GetAsString(), c.Page ? "9px" : "7px");
    EXPECT_EQ(padding->GetAsString(), "3px");
    // Only the page's own rules are written back into it.
    const std::string saved = f.Editor->SaveToString(true, true);
    EXPECT_EQ(saved.find(".linked"), std::string::npos) << saved;
    EXPECT_EQ(saved.find("h2") != std::string::npos && saved.find("<style") != std::string::npos, c.Page) << saved;
  }
}

// A page loaded again with its sheet kept (a source view written back)
// offers its link again: the sheet already holds the linked rules, and
// reading them again neither doubles the file's at-rules nor takes back
// what the user changed in the sheet.
TEST(EditorLoading, TheLinkedSheetReadAgainOverAKeptSheetDoublesNothingAndKeepsTheUsersChange) {
  EditorOnForm f;
  f.Editor->OnLoadExternalStylesheet = [&](htmldoc::TObjectPtr, const htmldoc::TpsMarkupTag&) {
    f.Editor->LoadStyleSheetFromString("@media print { .note { color: black } } .note { color: red }", false,
                                       htmldoc::soLinked);
  };
  const std::string page =
      "<html><head><link rel=\"stylesheet\" href=\"site.css\"></head><body><p class=\"note\">x</p></body></html>";
  f.Editor->LoadStyleSheetFromString("", true);
  f.Editor->LoadFromString(page, false, false);
  htmldoc::TpsStyleSheet* sheet = f.Editor->StyleSheet();
  ASSERT_EQ(sheet->AtRules().size(), 1u);
  // The whole sheet typed over by the user, the colour changed.
  std::string text = sheet->GetAsString();
  text.replace(text.find("color:red"), 9, "color:blue");
  f.Editor->LoadStyleSheetFromString(text, true, htmldoc::soUser);
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    f.Editor->LoadFromString(page, true, false);
    sheet = f.Editor->StyleSheet();
    EXPECT_EQ(sheet->AtRules().size(), 1u);
    EXPECT_EQ(sheet->FindStyle(".note")->GetAttributesAsString(), "color:blue;");
    const std::string saved = f.Editor->SaveToString(true, true);
    EXPECT_NE(saved.find("color:blue"), std::string::npos) << saved;
    EXPECT_EQ(saved.find("@media"), std::string::npos) << saved;
  }
}

// A page's style element starts the sheet again from the built-in rules
// and the application's sheets (its default sheet file, as the program's
// Stylesheet.css): the rules of the page before go, the application's stay
// beneath the page's, which win where both say something.
TEST(EditorLoading, ThePagesStyleElementResetsTheSheetToTheApplicationsUnlessKept) {
  EditorOnForm f;
  const std::string file =
      (std::filesystem::temp_directory_path() / ("tolvane-application-" + std::to_string(getpid()) + ".css")).string();
  std::ofstream(file) << ".fromfile { color: green } p { margin-left: 11px; padding-left: 2px }";
  f.Editor->LoadStyleSheetFromFile(file, true);
  f.Editor->LoadStyleSheetFromString(".mine { color: blue }", false);
  const auto page = [](const char* aRules) {
    return std::string("<html><head><style>") + aRules + "</style></head><body><p>x</p></body></html>";
  };
  htmldoc::TpsStyleSheet* sheet = nullptr;
  f.Editor->LoadFromString(page(".pagerule { color: red }"), true, false);
  sheet = f.Editor->StyleSheet();
  EXPECT_NE(sheet->FindStyle(".mine"), nullptr);
  EXPECT_EQ(sheet->FindStyle(".pagerule"), nullptr) << "a kept sheet took the page's rules";

  struct Case {
    const char* Name;
    const char* PageRules;
    const char* Margin;  // p's margin-left after the load
  } cases[] = {
      {"the page's rules beside the application's", ".pagerule { color: red }", "11px"},
      {"the page's rule wins over the application's", "p { margin-left: 4px }", "4px"},
      {"a second page drops the first one's rules", ".other { color: red }", "11px"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    f.Editor->LoadFromString(page(c.PageRules), false, false);
    sheet = f.Editor->StyleSheet();
    EXPECT_NE(sheet->FindStyle(".mine"), nullptr) << "the application's text is lost";
    EXPECT_NE(sheet->FindStyle(".fromfile"), nullptr) << "the application's file is lost";
    EXPECT_NE(sheet->FindStyle("h1"), nullptr) << "the built-in rules are lost";
    EXPECT_EQ(sheet->FindStyle(".pagerule") != nullptr, std::string(c.PageRules).find(".pagerule") == 0);
    const std::string p = sheet->FindStyle("p")->GetAttributesAsString();
    EXPECT_NE(p.find(c.Margin), std::string::npos) << p;
    EXPECT_NE(p.find("2px"), std::string::npos) << p;
    // The application's rules are never written into the page.
    const std::string saved = f.Editor->SaveToString(true, true);
    EXPECT_EQ(saved.find("fromfile"), std::string::npos) << saved;
    EXPECT_EQ(saved.find("mine"), std::string::npos) << saved;
  }

  // The user's edit of the whole sheet keeps the application's beneath the
  // next page; an application's reset puts its own sheets in their place.
  f.Editor->LoadStyleSheetFromString(sheet->GetAsString() + "\n.typed { color: red }", true, htmldoc::soUser);
  f.Editor->LoadFromString(page(".other { color: red }"), false, false);
  EXPECT_NE(f.Editor->StyleSheet()->FindStyle(".mine"), nullptr);
  f.Editor->LoadStyleSheetFromString(".fresh { color: red }", true);
  f.Editor->LoadFromString(page(".other { color: red }"), false, false);
  EXPECT_EQ(f.Editor->StyleSheet()->FindStyle(".mine"), nullptr);
  EXPECT_EQ(f.Editor->StyleSheet()->FindStyle(".fromfile"), nullptr);
  EXPECT_NE(f.Editor->StyleSheet()->FindStyle(".fresh"), nullptr);
  std::filesystem::remove(file);
}

TEST(EditorLoading, AFailedLoadLeavesAnEmptyParagraphAndIsReported) {
  EditorOnForm f;
  LoadingErrors errors(f.Editor);
  f.Editor->OnParseTag = [](htmldoc::TObjectPtr, htmldoc::TpsMarkupTag& aTag) {
    if (aTag.GetName() == "b") throw htmldoc::EpsHtmlEditException("no bold here");
  };
  f.Editor->LoadFromString("<p>a <b>b</b></p>", true, false);
  EXPECT_EQ(f.Body(), "<p>&nbsp;</p>");
  ASSERT_EQ(errors.Reports.size(), 1u);
  EXPECT_EQ(errors.Reports[0], "EpsHtmlEditException: no bold here");
  // The editor stays usable.
  f.Editor->OnParseTag = nullptr;
  f.Editor->LoadFromString("<p>c</p>", true, false);
  EXPECT_EQ(f.Body(), "<p>c</p>");
}

// A handler that fails the empty paragraph as well: the first failure is
// reported once and the second propagates, no recursion.
TEST(EditorLoading, ARecoveryThatFailsTooReportsTheFirstFailureAndRaises) {
  EditorOnForm f;
  LoadingErrors errors(f.Editor);
  int calls = 0;
  f.Editor->OnParseTag = [&](htmldoc::TObjectPtr, htmldoc::TpsMarkupTag& aTag) {
    ++calls;
    throw htmldoc::EpsHtmlEditException("refused " + aTag.GetName());
  };
  EXPECT_THROW(f.Editor->LoadFromString("<div>a</div>", true, false), htmldoc::EpsHtmlEditException);
  ASSERT_EQ(errors.Reports.size(), 1u);
  EXPECT_EQ(errors.Reports[0], "EpsHtmlEditException: refused div");
  EXPECT_EQ(calls, 2);
}

// A page opened over another: the page shown and its undo steps are gone
// before the new page is read, so an open never holds two pages. Counted in
// the element records living while the new page is read (at each of its
// tags) and once its document stands (when its style sheet link is
// offered): an edit made first leaves undo steps whose copies of the old
// page were only promised, and they must not be made as it goes. Where each
// element is an allocation of its own (under AddressSanitizer) the pool
// keeps no count: there the opens still run, for the sanitizer to watch
// the old page go before the new one is read.
TEST(EditorLoading, APageOpenedOverAnotherHoldsNothingOfTheOldOneWhileItIsRead) {
  constexpr bool kCounted = PS_ELEMENT_POOL;
  std::string old = "<html><body>";
  for (int i = 0; i < 3000; ++i) old += "<p>reading " + std::to_string(i) + " of the tank</p>";
  old += "</body></html>";
  const std::string next =
      "<html><head><link rel=\"stylesheet\" href=\"a.css\"></head><body><p>new <i>page</i></p></body></html>";
  const struct {
    const char* Name;
    bool Typed;
  } cases[] = {{"opened as it was loaded", false}, {"opened after a key", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    EditorOnForm f;
    const size_t before = htmldoc::ElementPoolUse().Living;
    f.Editor->LoadFromString(old, true, false);
    if (c.Typed) {
      f.Editor->InsertText("x", false);
      ASSERT_TRUE(f.Editor->CanUndo());
    }
    const size_t oldPage = htmldoc::ElementPoolUse().Living - before;
    if (kCounted) {
      ASSERT_GT(oldPage, 50000u);
    }
    // Signed: the page the editor held before the old one goes too.
    long long most = 0;
    const auto count = [&] {
      most = std::max(most, static_cast<long long>(htmldoc::ElementPoolUse().Living) - static_cast<long long>(before));
    };
    f.Editor->OnParseTag = [&](htmldoc::TObjectPtr, htmldoc::TpsMarkupTag&) { count(); };
    int offered = 0;
    f.Editor->OnLoadExternalStylesheet = [&](htmldoc::TObjectPtr, const htmldoc::TpsMarkupTag&) {
      ++offered;
      count();
    };
    f.Editor->LoadFromString(next, true, false);
    EXPECT_EQ(offered, 1);
    if (kCounted) {
      EXPECT_LT(most, static_cast<long long>(oldPage / 50)) << "of " << oldPage;
    }
    EXPECT_EQ(f.Body(), "<p>new <i>page</i></p>");
    EXPECT_FALSE(f.Editor->CanUndo());
  }
}

TEST(EditorSaving, ASaveTagHandlerRewritesOrDropsTagsOfTheOutputOnly) {
  EditorOnForm f;
  f.Editor->LoadFromString("<p>a <span class=\"x\">b</span> <i>c</i></p>", true, false);
  f.Editor->OnSaveTag = [](htmldoc::TObjectPtr, htmldoc::TpsMarkupTag& aTag, bool& aDelete) {
    if (aTag.GetName() == "span") aDelete = true;
    if (aTag.GetName() == "i" && aTag.GetTagType() == htmldoc::ttOpening) aTag.SetAttribute("title", "t");
  };
  EXPECT_EQ(f.Body(), "<p>a b <i title=\"t\">c</i></p>");
  f.Editor->OnSaveTag = nullptr;
  EXPECT_EQ(f.Body(), "<p>a <span class=\"x\">b</span> <i>c</i></p>");
}

TEST(EditorSaving, TheEditingPositionComesBackWhereItWasSaved) {
  EditorOnForm f;
  f.Editor->CodeGenerator.SaveLastEditingPosition = true;
  f.Editor->LoadFromString("<p>ab<!-- EDITING POSITION -->cd</p>", true, false);
  EXPECT_EQ(f.Body(), "<p>ab<!-- EDITING POSITION -->cd</p>");
  f.Editor->CodeGenerator.SaveLastEditingPosition = false;
  EXPECT_EQ(f.Body(), "<p>abcd</p>");
}

// Inline pairs left with nothing in them (a colour set at the caret that
// was then left) are not written: the next load would tidy them away, and
// the page would not save to the same bytes. A named anchor stays, and so
// does a pair around the caret while the caret is written.
TEST(EditorSaving, InlinePairsWithNothingInThemAreNotWritten) {
  struct Case {
    const char* Name;
    bool WriteCaret;
    const char* Saved;
  } cases[] = {
      {"the caret written", true, "<p>ab<span style=\"color:red\"><!-- EDITING POSITION --></span>cd<a name=\"n\"></a></p>"},
      {"the caret not written", false, "<p>abcd<a name=\"n\"></a></p>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    EditorOnForm f;
    f.Editor->CodeGenerator.SaveLastEditingPosition = c.WriteCaret;
    f.Editor->LoadFromString("<p>ab<!-- EDITING POSITION -->cd<a name=\"n\"></a></p>", true, false);
    f.Editor->SetCursorColors(0x0000FF, htmldoc::clNone);
    const std::string saved = f.Body();
    EXPECT_EQ(saved, c.Saved);
    EditorOnForm other;
    other.Editor->CodeGenerator.SaveLastEditingPosition = c.WriteCaret;
    other.Editor->LoadFromString(saved, true, false);
    EXPECT_EQ(other.Body(), saved);
  }
}

// What a save tidies before it writes, as one table: an empty paragraph
// read from a page or imported stays empty, and so does one holding a
// written caret; an inline pair that held nothing goes, and the paragraph
// it leaves empty gets a non-breaking space when the option asks for one;
// a pair holding blanks stays, and a space the page wrote as a reference
// stays one.
TEST(EditorSaving, AParagraphLeftEmptyIsFilledOnlyWhenAsked) {
  struct Case {
    const char* Name;
    const char* Html;
    bool Import;
    bool Fill;
    bool WriteCaret;
    const char* Saved;
  } cases[] = {
      {"an imported empty paragraph", "<p></p><p>x</p>", true, true, false, "<p></p><p>x</p>"},
      {"an empty paragraph without the option", "<p></p><p>x</p>", true, false, false, "<p></p><p>x</p>"},
      {"a paragraph the page wrote empty", "<p></p><p>x</p>", false, true, false, "<p></p><p>x</p>"},
      {"empty blocks inside blocks", "<div><p></p></div><ul><li></li></ul>", true, true, false,
       "<div><p></p></div><ul><li></li></ul>"},
      {"a written caret in an empty paragraph", "<p><!-- EDITING POSITION --></p><p>y</p>", true, true, true,
       "<p><!-- EDITING POSITION --></p><p>y</p>"},
      {"a caret not written", "<p><!-- EDITING POSITION --></p><p>y</p>", true, true, false, "<p></p><p>y</p>"},
      {"an inline pair that held nothing, filled", "<p><b></b></p><p>z</p>", true, true, false,
       "<p>&nbsp;</p><p>z</p>"},
      {"an inline pair that held nothing, not filled", "<p><b></b></p><p>z</p>", true, false, false,
       "<p></p><p>z</p>"},
      {"a pair holding blanks stays", "<p><i> \t </i></p><p>z</p>", true, true, false,
       "<p><i> &nbsp; </i></p><p>z</p>"},
      {"references the page wrote", "<p>&nbsp;</p><p>&#32;w </p>", false, true, false, "<p>&nbsp;</p><p>&#32;w</p>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    EditorOnForm f;
    f.Editor->CodeGenerator.PutNBSPIntoEmptyBlocks = c.Fill;
    f.Editor->CodeGenerator.SaveLastEditingPosition = c.WriteCaret;
    f.Editor->LoadFromString(c.Html, true, c.Import);
    EXPECT_EQ(f.Body(), c.Saved);
  }
}

// Custom tags: the parser asks for the HTML shown in their place; the
// saved page has the tag again, rebuilt by the application on request.
TEST(EditorSaving, CustomTagsAreShownAsTheirReplacementAndWrittenBack) {
  EditorOnForm f;
  f.Editor->OnParseCustomTag = [](htmldoc::TObjectPtr, htmldoc::TpsMarkupTag& aTag, AnsiString& aReplace) {
    aReplace = "<img src=\"tag-" + aTag.GetAttribute("type") + ".bmp\">";
  };
  std::vector<std::string> rebuilt;
  f.Editor->OnRecreateCustomTag = [&](htmldoc::TObjectPtr, htmldoc::TpsMarkupTag& aTag, const AnsiString& aInner) {
    rebuilt.push_back(aTag.GetName() + "|" + aInner);
  };
  f.Editor->LoadFromString("<p>pin <#_zelbe54f7mdl type=\"3\" pin=\"A1\" /> on</p>", true, false);
  EXPECT_EQ(f.Body(), "<p>pin <#_zelbe54f7mdl type=\"3\" pin=\"A1\" /> on</p>");
  ASSERT_EQ(rebuilt.size(), 1u);
  EXPECT_EQ(rebuilt[0], "#_zelbe54f7mdl|<img src=\"tag-3.bmp\" />");
  const std::string without = f.Editor->SaveToString(false, false);
  EXPECT_EQ(without.find("zelbe"), std::string::npos) << without;
  EXPECT_NE(without.find("tag-3.bmp"), std::string::npos) << without;
}

// --- HTML at the caret and its undo ---

TEST(EditorInsertHtml, InsertsAtTheCaretAndUndoRedoWalkTheSnapshots) {
  EditorOnForm f;
  f.Editor->LoadFromString("<p>ab<!-- EDITING POSITION -->cd</p>", true, false);
  EXPECT_FALSE(f.Editor->CanUndo());
  int changed = 0;
  f.Editor->OnDocumentChanged = [&](htmldoc::TObjectPtr) { ++changed; };
  f.Editor->InsertHTML("<b>x</b>", false);
  EXPECT_EQ(f.Body(), "<p>ab<b>x</b>cd</p>");
  EXPECT_EQ(changed, 1);
  f.Editor->InsertHTML("<p>new</p>", false);
  const std::string afterTwo = f.Body();
  EXPECT_NE(afterTwo.find("new"), std::string::npos) << afterTwo;
  EXPECT_TRUE(f.Editor->CanUndo());
  f.Editor->Undo();
  EXPECT_EQ(f.Body(), "<p>ab<b>x</b>cd</p>");
  f.Editor->Undo();
  EXPECT_EQ(f.Body(), "<p>abcd</p>");
  EXPECT_FALSE(f.Editor->CanUndo());
  f.Editor->Redo();
  EXPECT_EQ(f.Body(), "<p>ab<b>x</b>cd</p>");
  f.Editor->Redo();
  EXPECT_EQ(f.Body(), afterTwo);
  EXPECT_FALSE(f.Editor->CanRedo());
  // Read-only: neither edits nor undo.
  f.Editor->SetReadOnly(true);
  f.Editor->Undo();
  EXPECT_EQ(f.Body(), afterTwo);
  f.Editor->SetReadOnly(false);
  f.Editor->InsertHTML("", false);
  EXPECT_EQ(f.Body(), afterTwo);
}

// A command whose messages fail between 550 and 560 leaves the page as it
// was and nothing queued; the next command and its undo work.
TEST(EditorInsertHtml, AFailingEditPutsThePageBack) {
  EditorOnForm f;
  f.Editor->LoadFromString("<p>ab<!-- EDITING POSITION -->cd</p><p>ef</p>", true, false);
  const std::string before = f.Body();
  f.Editor->SaveUndoState();
  const Integer snapshots = f.Editor->UndoList().Count();
  EXPECT_THROW(f.Editor->RunCommand(nullptr,
                                    [&] {
                                      // The marker was never put in: a failed consistency check.
                                      htmlview::TpsMessage& insert =
                                          f.Editor->PostCommand(htmlview::psmInsertChunkAtMarker);
                                      insert.SetParam(1, 77);
                                      insert.Chunk = std::make_unique<htmldoc::TpsDataChunk>();
                                    }),
               rtl::Exception);
  EXPECT_EQ(f.Body(), before);
  EXPECT_EQ(f.Editor->WindowManager()->QueuedCount(), 0);
  EXPECT_EQ(f.Editor->UndoList().Count(), snapshots);
  f.Editor->InsertHTML("<i>y</i>", false);
  EXPECT_EQ(f.Body(), "<p>ab<i>y</i>cd</p><p>ef</p>");
  f.Editor->Undo();
  EXPECT_EQ(f.Body(), before);
}

}  // namespace

namespace {

// Text typed into elements the model keeps without a tag code of its own
// is saved inside them.
TEST(EditorTyping, TextTypedInsideKeptElementsIsSaved) {
  struct Case {
    const char* Page;
    const char* Want;
    const char* Undone;
  };
  const Case cases[] = {
      {"<pre>li<!-- EDITING POSITION -->ne</pre>", "<pre>liTYPEDne</pre>", "<pre>line</pre>"},
      {"<p>a <code>co<!-- EDITING POSITION -->de</code> b</p>", "<p>a <code>coTYPEDde</code> b</p>",
       "<p>a <code>code</code> b</p>"},
      {"<p>a <font color=\"red\">re<!-- EDITING POSITION -->d</font> b</p>", "<p>a <font color=\"red\">reTYPEDd</font> b</p>",
       "<p>a <font color=\"red\">red</font> b</p>"},
      {"<p>plain te<!-- EDITING POSITION -->xt</p>", "<p>plain teTYPEDxt</p>", "<p>plain text</p>"},
  };
  for (const Case& c : cases) {
    EditorOnForm f;
    f.Editor->LoadFromString(c.Page, true, false);
    f.Editor->InsertText("TYPED", false);
    EXPECT_EQ(f.Body(), c.Want) << c.Page;
    // Undo takes the typing back out of the element too: an element as it
    // was loaded is written as the page had it, less the editing position
    // it was loaded with (positions are not saved here).
    f.Editor->Undo();
    EXPECT_EQ(f.Body(), c.Undone) << c.Page;
  }
}

}  // namespace
