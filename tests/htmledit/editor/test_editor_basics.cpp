// The component's construction, properties and style sheet.
#include <gtest/gtest.h>

#include <functional>

#include "EditorFixture.h"
#include "htmledit/doc/psStyleSheets.h"
#include "vcl/Pictures.h"

using namespace htmledittest;

namespace {

// These tests pin down what a TpsHTMLEdit holds straight after construction, what Loaded adds to
// it, and how its style sheet hands out rules for style texts. Editors come from the EditorOnForm
// fixture, bare with a null owner, or on a hand-made form when a handler must be attached before
// Loaded runs. The style tests pass rules around by index: GetInternalStyleID turns a text into an
// index and GetStyle turns the index into the rule. Such an index belongs to one sheet, so a test
// that resets the sheet asks for both anew.
TEST(EditorComponent, ANewEditorHasItsConstructorValues) {
  EditorOnForm f;
  TpsHTMLEdit* e = f.Editor;
  EXPECT_EQ(e->Width(), 400);  // the fixture's bounds
  TpsHTMLEdit fresh(nullptr);
  EXPECT_EQ(fresh.Width(), 360);
  EXPECT_EQ(fresh.Height(), 230);
  EXPECT_EQ(fresh.GetDocumentWidth(), 500);
  EXPECT_EQ(fresh.GetMaxWordWidth(), 300);
  EXPECT_TRUE(fresh.WantReturns);
  EXPECT_TRUE(fresh.GetMemoStyle());
  EXPECT_TRUE(fresh.GetShowDocumentFrame());
  EXPECT_TRUE(fresh.GetDownsizingEnabled());
  EXPECT_FALSE(fresh.GetReadOnly());
  EXPECT_EQ(fresh.GetVersion(), "3.0.0.94");
  fresh.SetVersion("3.0.0.67");
  EXPECT_EQ(fresh.GetVersion(), "3.0.0.94");
  EXPECT_FALSE(fresh.CanUndo());
  EXPECT_FALSE(fresh.CanRedo());
  // The downsize mark is the built-in 24 x 24 picture.
  ASSERT_NE(fresh.ImageDownsizeOverlay(), nullptr);
  EXPECT_EQ(fresh.ImageDownsizeOverlay()->Width(), 24);
  EXPECT_EQ(fresh.ImageDownsizeOverlay()->Height(), 24);
}

// The rest of what a new editor starts with: cursors, colours, the print
// values, the downsize marks, its minimum width and its place in the tab
// order; no caret and no page before it is loaded.
TEST(EditorComponent, ANewEditorsCursorsColoursAndPrintValues) {
  TpsHTMLEdit fresh(nullptr);
  // The qualified call reads the cursor kept by the base class, whatever the editor itself
  // declares under that name.
  EXPECT_EQ(fresh.vcl::TControl::Cursor(), vcl::crIBeam);
  EXPECT_EQ(fresh.GetLinkHoverCursor(), vcl::crIBeam);
  EXPECT_EQ(fresh.GetAppWorkspaceColor(), vcl::clAppWorkSpace);
  EXPECT_EQ(fresh.GetHighlightColor(), vcl::clHighlight);
  EXPECT_EQ(fresh.GetBorderStyle(), vcl::bsSingle);
  EXPECT_EQ(fresh.Charset, "");
  EXPECT_EQ(fresh.GetLinkPopupMenu(), nullptr);
  EXPECT_EQ(fresh.GetTablePopupMenu(), nullptr);
  EXPECT_EQ(fresh.GetImagePopupMenu(), nullptr);
  EXPECT_EQ(fresh.PopupMenu(), nullptr);
  EXPECT_TRUE(fresh.TabStop());
  EXPECT_EQ(fresh.Constraints()->MinWidth, 100);
  EXPECT_TRUE(fresh.ShowDownsizeMarks());
  EXPECT_DOUBLE_EQ(fresh.PrintScale(), 1.0);
  const htmledit::TpsRect margins = fresh.GetPrintMargins();
  EXPECT_EQ(std::vector<Integer>({margins.Left, margins.Top, margins.Right, margins.Bottom}),
            std::vector<Integer>({200, 100, 200, 100}));
  EXPECT_EQ(fresh.PageSize().cx, -1);
  EXPECT_EQ(fresh.PageSize().cy, -1);
  EXPECT_FALSE(fresh.GetRevealTags());
  EXPECT_FALSE(fresh.HasCaret());
  EXPECT_EQ(fresh.GetCaret(), nullptr);
  EXPECT_EQ(fresh.RootWindow(), nullptr);
}

TEST(EditorComponent, OnCreateSeesTheDefaultSheetAndDocumentInPlace) {
  // The editor is built by hand because OnCreate, the default sheet and the default document must
  // all be set before Loaded is called. The form is its owner, and the test frees only the form at
  // the end.
  vcl::TForm* form = new vcl::TForm(vcl::Application, 0);
  auto* e = new TpsHTMLEdit(form);
  e->SetParent(form);
  // Beautifying is switched off so that the saved body can be compared with the page text
  // character by character.
  e->CodeGenerator.BeautifyCode = false;
  e->SetDefaultStyleSheet(".note{color:#00ff00}");
  e->SetDefaultDocument("<p class=\"note\">hello</p>");
  std::string seenPage;
  bool seenRule = false, caret = false;
  // The handler only records what it sees, and the checks run after Loaded returns. If it were not
  // called, seenPage would stay empty and both flags false, so the test would fail rather than
  // pass unnoticed.
  e->OnCreate = [&](htmldoc::TObjectPtr) {
    seenPage = e->SaveToString(false, true);
    seenRule = e->StyleSheet()->IndexOfStyle(".note") >= 0;
    caret = e->HasCaret();
  };
  e->Loaded();
  EXPECT_EQ(seenPage, "<p class=\"note\">hello</p>");
  EXPECT_TRUE(seenRule);
  EXPECT_TRUE(caret);
  // A default document given later replaces the page at once.
  e->SetDefaultDocument("<p>again</p>");
  EXPECT_EQ(e->SaveToString(false, true), "<p>again</p>");
  vcl::Free(form);
}

TEST(EditorComponent, DocumentWidthBelowOneHundredIsIgnored) {
  EditorOnForm f;
  // 99 leaves the constructor's 500 in place, while 100 is taken: the limit itself is allowed, and
  // a smaller value is dropped, not raised to 100.
  f.Editor->SetDocumentWidth(99);
  EXPECT_EQ(f.Editor->GetDocumentWidth(), 500);
  f.Editor->SetDocumentWidth(100);
  EXPECT_EQ(f.Editor->GetDocumentWidth(), 100);
}

TEST(EditorComponent, LoadedGivesAnEmptyParagraphAndFiresOnCreate) {
  vcl::TForm* form = new vcl::TForm(vcl::Application, 0);
  auto* e = new TpsHTMLEdit(form);
  e->SetParent(form);
  int created = 0;
  e->OnCreate = [&](htmldoc::TObjectPtr) { ++created; };
  e->Loaded();
  // The second call must not fire OnCreate again, which is why the counter is expected to stay at
  // 1.
  e->Loaded();
  EXPECT_EQ(created, 1);
  EXPECT_TRUE(e->HasCaret());
  e->CodeGenerator.BeautifyCode = false;
  EXPECT_EQ(e->SaveToString(false, true), "<p>&nbsp;</p>");
  e->SetDefaultDocument("<p>one</p><p>two</p>");
  EXPECT_EQ(e->SaveToString(false, true), "<p>one</p><p>two</p>");
  // An empty default document does not leave an empty page: the editor falls back to the same
  // single blank paragraph it had after Loaded.
  e->SetDefaultDocument("");
  EXPECT_EQ(e->SaveToString(false, true), "<p>&nbsp;</p>");
  vcl::Free(form);
}

// --- The style sheet ---

TEST(EditorStyleSheet, HoldsTheBuiltInRulesAndResetsToThem) {
  EditorOnForm f;
  htmldoc::TpsStyleSheet* sheet = f.Editor->StyleSheet();
  // The count is taken before anything is loaded, so the later checks are relative to it and hold
  // when built-in rules are added or removed.
  const Integer builtIn = sheet->GetCount();
  for (const char* selector : {"body", "p", "div", "blockquote", "b", "i", "u", "a", "sup", "sub", "strong", "cite",
                               "em", "strike", "s", "h1", ".h1", "h6", ".h6", "ul", "ol", "li", "table", "tr", "td",
                               "th", "img", "span"})
    EXPECT_GE(sheet->IndexOfStyle(selector), 0) << selector;
  EXPECT_EQ(sheet->FindStyle("body")->GetFontFamily(), "Times New Roman");
  EXPECT_EQ(sheet->FindStyle("h3")->GetAttributesAsString().find("font-size: 18px") != AnsiString::npos ||
                sheet->FindStyle("h3")->GetAttributesAsString().find("font-size:18px") != AnsiString::npos,
            true)
      << sheet->FindStyle("h3")->GetAttributesAsString();
  // With false as the second argument the rules join those already there, so the count grows by
  // one. The call further down passes true with an empty text, which leaves just the built-in
  // rules.
  f.Editor->LoadStyleSheetFromString(".note { color: red }", false);
  EXPECT_EQ(sheet->GetCount(), builtIn + 1);
  ASSERT_NE(sheet->FindStyle(".note"), nullptr);
  EXPECT_TRUE(sheet->FindStyle(".note")->IsClass());
  EXPECT_EQ(sheet->FindStyle(".note")->Name(), "note");
  f.Editor->LoadStyleSheetFromString("", true);
  // The sheet is fetched again instead of using the pointer taken at the start, since a reset may
  // put another sheet object in place.
  EXPECT_EQ(f.Editor->StyleSheet()->GetCount(), builtIn);
  EXPECT_EQ(f.Editor->StyleSheet()->FindStyle(".note"), nullptr);
}

TEST(EditorStyleSheet, AnEmptySelectorNameRaises) {
  EditorOnForm f;
  try {
    // A lone dot is a class selector with nothing after it, so the style name is empty once the
    // dot is taken off.
    f.Editor->SetStyleAttribute(".", "color", "red");
    FAIL() << "no exception";
  } catch (const htmldoc::EpsHtmlEditException& e) {
    EXPECT_EQ(e.Message(), "TpsHTMLEditBase.SetStyleAttribute: empty style name!");
  }
}

TEST(EditorStyleSheet, InlineStyleTextsShareInternalRules) {
  EditorOnForm f;
  htmldoc::TpsStyleSheet* sheet = f.Editor->StyleSheet();
  // An empty text gets -1 and no rule, so callers must check for it before using the result as an
  // index.
  EXPECT_EQ(f.Editor->GetInternalStyleID(""), -1);
  const Integer count = sheet->GetCount();
  const Integer red = f.Editor->GetInternalStyleID("color: red; margin-left: 3px");
  // The name carries the sheet's count from before the rule was added: with 40 rules, the first
  // new one is internal-40 and the next internal-41.
  EXPECT_EQ(sheet->GetStyle(red)->Name(), "internal-" + std::to_string(count));
  EXPECT_FALSE(sheet->GetStyle(red)->Output());
  // The same declarations in another order and spacing find the existing rule, so three texts add
  // only two rules to the count.
  EXPECT_EQ(f.Editor->GetInternalStyleID("margin-left:3px;color:red"), red);
  const Integer blue = f.Editor->GetInternalStyleID("color: blue");
  EXPECT_NE(blue, red);
  EXPECT_EQ(sheet->GetStyle(blue)->Name(), "internal-" + std::to_string(count + 1));
  EXPECT_EQ(sheet->GetCount(), count + 2);
}

// A style text asked for again gives the rule it gave, as long as that
// rule still reads as the text: an edit of the rule, a rule of the same
// declarations added after it or another sheet put in its place is seen by
// the next question.
TEST(EditorStyleSheet, AStyleTextsRuleFollowsTheChangesOfTheSheet) {
  struct Case {
    const char* Name;
    std::function<void(TpsHTMLEdit&, const AnsiString& aRuleName)> Change;
    bool SameRule;  // the text keeps the rule it had
  };
  const Case cases[] = {
      {"nothing changed", [](TpsHTMLEdit&, const AnsiString&) {}, true},
      {"another text's rule added", [](TpsHTMLEdit& e, const AnsiString&) { e.GetInternalStyleID("color:blue"); },
       true},
      {"a declaration of another rule set", [](TpsHTMLEdit& e, const AnsiString&) { e.SetStyleAttribute("p", "color", "red"); },
       true},
      {"the rule's colour set to green",
       [](TpsHTMLEdit& e, const AnsiString& aRuleName) { e.SetStyleAttribute(aRuleName, "color", "green"); }, false},
      {"a declaration added to the rule",
       [](TpsHTMLEdit& e, const AnsiString& aRuleName) { e.SetStyleAttribute(aRuleName, "margin-left", "3px"); },
       false},
      {"the sheet read again from its text", [](TpsHTMLEdit& e, const AnsiString&) { e.ResetStyleSheet(); }, false},
  };
  const AnsiString red = "color:red";
  // The expected text goes through a TpsStyle of its own, so the comparison does not depend on how
  // declarations are spaced or ended when written out.
  const AnsiString redText = htmldoc::TpsStyle(-1, red).GetAttributesAsString();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    EditorOnForm f;
    const Integer before = f.Editor->GetInternalStyleID(red);
    ASSERT_EQ(f.Editor->GetInternalStyleID(red), before);
    // The serial tells whether the editor still has the same sheet, so it must be read before the
    // change is run.
    const uint64_t serial = f.Editor->StyleSheet()->Serial();
    c.Change(*f.Editor, f.Editor->StyleSheet()->GetStyle(before)->Name());
    const Integer after = f.Editor->GetInternalStyleID(red);
    if (c.SameRule) {
      EXPECT_EQ(after, before);
      EXPECT_EQ(f.Editor->StyleSheet()->Serial(), serial);
    } else if (f.Editor->StyleSheet()->Serial() == serial) {
      // A different index is demanded only while the sheet is the same one. In a replaced sheet
      // the new rule may land on the old number, and comparing the two would say nothing.
      EXPECT_NE(after, before);
    }
    // Whatever rule it is, it reads as the text.
    AnsiString text;
    f.Editor->DocumentEvents()->OnStyleIdToText(nullptr, after, text);
    EXPECT_EQ(text, redText);
    EXPECT_EQ(f.Editor->GetInternalStyleID(red), after);
  }
}

// Declarations the sheet does not know take part in the comparison, in
// any order: none of these texts may take another one's rule.
TEST(EditorStyleSheet, UnknownDeclarationsKeepTheirOwnRule) {
  EditorOnForm f;
  htmldoc::TpsStyleSheet* sheet = f.Editor->StyleSheet();
  const Integer cursor = f.Editor->GetInternalStyleID("cursor:pointer");
  const Integer display = f.Editor->GetInternalStyleID("display:none");
  const Integer redHidden = f.Editor->GetInternalStyleID("color:red;display:none");
  // Plain red is asked for after the text that also hides. If the unknown display declaration were
  // ignored in the comparison, this call would be given redHidden's rule.
  const Integer red = f.Editor->GetInternalStyleID("color:red");
  // Both single declarations already have rules here, so a match on just a part of the text would
  // return one of those instead of a new rule.
  const Integer both = f.Editor->GetInternalStyleID("display:none;cursor:pointer");
  for (Integer id : {cursor, display, redHidden, red, both}) {
    EXPECT_TRUE(sheet->GetStyle(id)->Name().rfind("internal-", 0) == 0) << sheet->GetStyle(id)->Name();
  }
  EXPECT_NE(cursor, display);
  EXPECT_NE(redHidden, red);
  EXPECT_NE(both, cursor);
  EXPECT_NE(both, display);
  EXPECT_EQ(f.Editor->GetInternalStyleID("cursor:pointer;display:none"), both);
  EXPECT_EQ(f.Editor->GetInternalStyleID("display:none;color:red"), redHidden);
  AnsiString text;
  f.Editor->DocumentEvents()->OnStyleIdToText(nullptr, redHidden, text);
  // The unknown declaration must also survive the way back from rule to text, or it would be lost
  // when the style is written out.
  EXPECT_NE(text.find("display"), AnsiString::npos) << text;
}

}  // namespace
