// The span lists around the caret and the selection on real pages: their
// tags innermost first, a tag object edited changing the document as one
// command, removals through the editor's commands, and the font-style
// flags read from them.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "CaretNotation.h"
#include "EditorFixture.h"
#include "htmledit/control/psBlockContext.h"
#include "htmledit/control/psSpanLists.h"
#include "htmledit/view/psMessages.h"
#include "htmledit/view/psWindows.h"

using namespace htmledittest;

namespace {

void LoadWithCaret(EditorOnForm& f, const std::string& aPage) {
  f.Editor->CodeGenerator.SaveLastEditingPosition = true;
  f.Editor->LoadFromString(WithCaret(aPage), true, false);
}

void ShiftRight(TpsHTMLEdit* aEditor, int aTimes) {
  for (int i = 0; i < aTimes; ++i) {
    ViewKey(aEditor, htmlview::psmKeyRight, htmlview::ssShiftBit);
  }
}

TEST(EditorSpans, ACaretInBoldInsideALinkListsTheBoldFirst) {
  EditorOnForm f;
  LoadWithCaret(f, "<p><a href=\"u.html\">x<b>a|b</b></a>y</p>");
  htmledit::TpsSpanList* spans = f.Editor->GetSpansAroundCursor();
  ASSERT_EQ(spans->GetCount(), 2);
  EXPECT_EQ(spans->GetSpanText(0), "<b>");
  EXPECT_EQ(spans->GetSpanText(1), "<a href=\"u.html\">");
  EXPECT_EQ(spans->FindSpan("a"), spans->GetSpan(1));
  EXPECT_EQ(spans->IndexOfTagCode(htmldoc::TAG_B), 0);
  EXPECT_EQ(spans->IndexOfText("<a href=\"u.html\">"), 1);
  EXPECT_EQ(spans->FindSpan("i"), nullptr);
  EXPECT_EQ(spans->IndexOfName("A"), -1);
  EXPECT_EQ(f.Editor->GetFontStyleFlags(), vcl::TFontStyles{vcl::fsBold});
  EXPECT_THROW(spans->GetSpan(2), rtl::Exception);
}

// The tags open at the caret wherever they were opened in its block: lines
// before it in a div, past a picture, with pairs closed and stray closing
// tags on the way; a block ends what was open before it. The list's
// element ids name the document's own tags (a removal finds them).
TEST(EditorSpans, TheTagsAroundTheCaretAreThoseStillOpenInItsBlock) {
  struct Case {
    const char* Page;
    std::vector<std::string> Spans;  // innermost first
  };
  const Case cases[] = {
      {"<div>one<br><b>two<br>three<br>fo|ur</b></div>", {"<b>"}},
      {"<div><a href=\"u.html\">one<br><i>two</i><br>th|ree</a></div>", {"<a href=\"u.html\">"}},
      {"<div><b>one</b><br>two<br>th|ree</div>", {}},
      {"<div><u>one<br><img src=\"p.bmp\" width=\"4\" height=\"4\"> <b>t|wo</b></u></div>", {"<b>", "<u>"}},
      {"<div>one</i><br><b>t|wo</b></div>", {"<b>"}},
      {"<p><b>one</b></p><p><i>t|wo</i></p>", {"<i>"}},
      {"<div>|one<br>two</div>", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Page);
    EditorOnForm f;
    LoadWithCaret(f, c.Page);
    htmledit::TpsSpanList* spans = f.Editor->GetSpansAroundCursor();
    std::vector<std::string> got;
    for (Integer i = 0; i < spans->GetCount(); ++i) got.push_back(spans->GetSpanText(i));
    EXPECT_EQ(got, c.Spans);
    if (!got.empty()) {
      const std::string before = f.Body();
      EXPECT_TRUE(spans->RemoveInnermostSpan(true));
      EXPECT_NE(f.Body(), before);
    }
  }
}

TEST(EditorSpans, AnHrefChangedOnTheTagObjectChangesTheLinkInOneStep) {
  EditorOnForm f;
  LoadWithCaret(f, "<p><a href=\"u.html\">x<b>a|b</b></a>y</p>");
  const std::string before = f.Body();
  htmledit::TpsSpanList* spans = f.Editor->GetSpansAroundCursor();
  spans->FindSpan("a")->SetAttribute("href", "v.html");
  EXPECT_EQ(ShowCaret(f.Body()), "<p><a href=\"v.html\">x<b>a|b</b></a>y</p>");
  EXPECT_EQ(f.Editor->UndoList().Count(), 1);
  f.Editor->Undo();
  EXPECT_EQ(f.Body(), before);
}

// The block's own list, as the host reads it for the link under the caret:
// each attribute set on the tag object it hands out changes the document's
// link as one step, also when the host keeps the object for a second edit
// (the edit refreshed the caret's context, which freed the list and the tag
// being edited). A read-only editor leaves the link alone.
TEST(EditorSpans, EditsOfALinkTagHeldFromTheBlocksListEachChangeTheLink) {
  EditorOnForm f;
  LoadWithCaret(f, "<p><a href=\"u.html\">x<b>a|b</b></a>y</p>");
  const std::string before = f.Body();
  htmledit::TpsSpanList* spans = f.Editor->GetCurrentBlock()->GetSpans();
  ASSERT_EQ(spans->GetCount(), 2);
  EXPECT_EQ(spans->GetSpanText(0), "<b>");
  htmldoc::TpsMarkupTag* link = spans->FindSpan("a");
  ASSERT_EQ(link, spans->GetSpan(1));
  link->SetAttribute("href", "v.html");
  EXPECT_EQ(ShowCaret(f.Body()), "<p><a href=\"v.html\">x<b>a|b</b></a>y</p>");
  EXPECT_EQ(f.Editor->UndoList().Count(), 1);
  link->SetAttribute("target", "_blank");
  EXPECT_EQ(ShowCaret(f.Body()), "<p><a href=\"v.html\" target=\"_blank\">x<b>a|b</b></a>y</p>");
  EXPECT_EQ(f.Editor->UndoList().Count(), 2);
  // Read again, the list shows the link as it now is.
  htmldoc::TpsMarkupTag* again = f.Editor->GetCurrentBlock()->GetSpans()->FindSpan("a");
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->GetText(), "<a href=\"v.html\" target=\"_blank\">");
  f.Editor->SetReadOnly(true);
  again->SetAttribute("href", "z.html");
  EXPECT_EQ(ShowCaret(f.Body()), "<p><a href=\"v.html\" target=\"_blank\">x<b>a|b</b></a>y</p>");
  f.Editor->SetReadOnly(false);
  f.Editor->Undo();
  f.Editor->Undo();
  EXPECT_EQ(f.Body(), before);
}

// The caret's list is kept between readings (the commands' states read it
// at every wake-up of an idle window): read once, then the caret moved or
// the page changed, it lists what is open at the caret now.
TEST(EditorSpans, TheCaretsListReadAgainFollowsTheCaretAndThePage) {
  struct Row {
    const char* name;
    const char* page;
    std::function<void(EditorOnForm&)> change;
    const char* spans;  // innermost first, joined
  };
  const auto keys = [](Integer aKey, int aTimes) {
    return [aKey, aTimes](EditorOnForm& f) {
      for (int i = 0; i < aTimes; ++i) ViewKey(f.Editor, aKey);
    };
  };
  const Row rows[] = {
      {"arrows into a bold", "<p>a|bcd <b>efgh</b></p>", keys(htmlview::psmKeyRight, 6), "<b>"},
      {"arrows out of a bold", "<p><b>ab|cd</b> efgh</p>", keys(htmlview::psmKeyRight, 5), ""},
      {"down past the italic's end in one div", "<div><i>one<br>t|wo</i><br>three</div>", keys(htmlview::psmKeyDown, 1),
       ""},
      {"up into the italic in one div", "<div><i>one<br>two</i><br>th|ree</div>", keys(htmlview::psmKeyUp, 1), "<i>"},
      {"italic turned on at the caret", "<p>x<b>a|b</b>y</p>", [](EditorOnForm& f) { f.Editor->ToggleInlineTag("i"); },
       "<i><b>"},
      {"italic turned on, then undone", "<p>x<b>a|b</b>y</p>",
       [](EditorOnForm& f) {
         f.Editor->ToggleInlineTag("i");
         ASSERT_TRUE(f.Editor->GetSpansAroundCursor()->ContainsSpan("i"));
         f.Editor->Undo();
       },
       "<b>"},
      {"bold turned off at the caret", "<p>x<b>ab|</b>y</p>", [](EditorOnForm& f) { f.Editor->ToggleInlineTag("b"); },
       ""},
      {"typing", "<p>x<b>a|b</b>y</p>", [](EditorOnForm& f) { f.Editor->InsertText("Z", false); }, "<b>"},
      {"another page", "<p>x<b>a|b</b>y</p>", [](EditorOnForm& f) { LoadWithCaret(f, "<p><u>a|b</u></p>"); }, "<u>"},
      {"the same page again, caret elsewhere", "<p>x<b>a|b</b>y</p>",
       [](EditorOnForm& f) { LoadWithCaret(f, "<p>x|<b>ab</b>y</p>"); }, ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EditorOnForm f;
    LoadWithCaret(f, row.page);
    ASSERT_NE(f.Editor->GetSpansAroundCursor(), nullptr);
    row.change(f);
    htmledit::TpsSpanList* spans = f.Editor->GetSpansAroundCursor();
    std::string joined;
    for (Integer i = 0; i < spans->GetCount(); ++i) joined += spans->GetSpanText(i);
    EXPECT_EQ(joined, row.spans) << ShowCaret(f.Body());
    EXPECT_EQ(f.Editor->GetFontStyleFlags().Contains(vcl::fsBold), joined.find("<b>") != std::string::npos);
  }
}

// The host reads the caret's list whenever the caret moves (the ribbon's
// link box), and an edit of a link tag taken from that list moves the
// caret: the tag being edited, and the list it came from, outlive the
// edit, so a second edit of the same object changes the link again. A
// refused edit leaves the page's link, and the list read again shows it.
TEST(EditorSpans, ALinkTagOfTheCaretsListEditedTwiceWhileTheHostReadsTheListAtEachMove) {
  EditorOnForm f;
  LoadWithCaret(f, "<p><a href=\"u.html\">x<b>a|b</b></a>y</p>");
  std::vector<std::string> seen;
  f.Editor->OnCursorMoved = [&](htmldoc::TObjectPtr) {
    if (htmldoc::TpsMarkupTag* link = f.Editor->GetSpansAroundCursor()->FindSpan("a"))
      seen.push_back(link->GetAttribute("href"));
  };
  htmldoc::TpsMarkupTag* link = f.Editor->GetSpansAroundCursor()->FindSpan("a");
  ASSERT_NE(link, nullptr);
  link->SetAttribute("href", "v.html");
  EXPECT_EQ(ShowCaret(f.Body()), "<p><a href=\"v.html\">x<b>a|b</b></a>y</p>");
  link->SetAttribute("target", "_blank");
  EXPECT_EQ(ShowCaret(f.Body()), "<p><a href=\"v.html\" target=\"_blank\">x<b>a|b</b></a>y</p>");
  EXPECT_EQ(f.Editor->UndoList().Count(), 2);
  ASSERT_FALSE(seen.empty());
  EXPECT_EQ(seen.back(), "v.html");

  f.Editor->SetReadOnly(true);
  htmldoc::TpsMarkupTag* held = f.Editor->GetSpansAroundCursor()->FindSpan("a");
  ASSERT_NE(held, nullptr);
  held->SetAttribute("href", "z.html");
  EXPECT_EQ(ShowCaret(f.Body()), "<p><a href=\"v.html\" target=\"_blank\">x<b>a|b</b></a>y</p>");
  htmldoc::TpsMarkupTag* again = f.Editor->GetSpansAroundCursor()->FindSpan("a");
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->GetText(), "<a href=\"v.html\" target=\"_blank\">");
}

TEST(EditorSpans, RemovalsGoThroughTheCommands) {
  EditorOnForm f;
  LoadWithCaret(f, "<p><b><i>a|b</i></b></p>");
  EXPECT_EQ(f.Editor->GetFontStyleFlags(), (vcl::TFontStyles{vcl::fsBold, vcl::fsItalic}));
  EXPECT_TRUE(f.Editor->GetSpansAroundCursor()->RemoveSpanByName("b", false, false));
  EXPECT_EQ(ShowCaret(f.Body()), "<p><i>a|b</i></p>");
  EXPECT_FALSE(f.Editor->GetSpansAroundCursor()->RemoveSpanByName("u", false, false));
  EXPECT_TRUE(f.Editor->GetSpansAroundCursor()->RemoveInnermostSpan(false));
  EXPECT_EQ(ShowCaret(f.Body()), "<p>a|b</p>");
  EXPECT_FALSE(f.Editor->GetSpansAroundCursor()->RemoveInnermostSpan(false));
  EXPECT_EQ(f.Editor->GetFontStyleFlags(), vcl::TFontStyles{});
}

// Removing a span through the block's list with its two options. Ending
// at the caret applies where only blanks lie between the caret and the
// span's end: the closing tag moves before them and typing goes on
// unformatted; with a character after the caret the span goes whole. With
// the pair option a custom tag pair directly around the span goes too.
TEST(EditorSpans, RemovingASpanEndsItAtTheCaretOrTakesItsPairAlong) {
  struct Row {
    const char* page;
    bool endAtCursor, withPair;
    const char* removed;
    const char* typed;  // "Z" typed after the removal
  };
  const Row rows[] = {
      {"<p>x<b>ab|</b>c</p>", true, false, "<p>x<b>ab</b>|c</p>", "<p>x<b>ab</b>Z|c</p>"},
      {"<p>x<b>ab|  </b>c</p>", true, false, "<p>x<b>ab</b> |c</p>", "<p>x<b>ab</b> Z|c</p>"},
      {"<p>x<i><b>ab|</b></i>c</p>", true, false, "<p>x<i><b>ab</b>|</i>c</p>", "<p>x<i><b>ab</b>Z|</i>c</p>"},
      {"<p>x<b>a|b</b>c</p>", true, false, "<p>xa|bc</p>", "<p>xaZ|bc</p>"},
      {"<p>x<b>ab|</b>c</p>", false, false, "<p>xab|c</p>", "<p>xabZ|c</p>"},
      {"<p>x<mod:var name=\"t\"><b>a|b</b></mod:var>y</p>", false, true, "<p>xa|by</p>", "<p>xaZ|by</p>"},
      {"<p>x<mod:var name=\"t\"><b>a|b</b></mod:var>y</p>", false, false,
       "<p>x<mod:var name=\"t\">a|b</mod:var>y</p>", "<p>x<mod:var name=\"t\">aZ|b</mod:var>y</p>"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.page) + (row.endAtCursor ? " end" : "") + (row.withPair ? " pair" : ""));
    EditorOnForm f;
    f.Editor->OnSupportedCustomTag = [](htmldoc::TObjectPtr, const htmldoc::TpsMarkupTag&, bool& aKeep) { aKeep = true; };
    LoadWithCaret(f, row.page);
    const std::string before = f.Body();
    EXPECT_TRUE(f.Editor->GetCurrentBlock()->GetSpans()->RemoveSpanByName("b", row.endAtCursor, row.withPair));
    EXPECT_EQ(ShowCaret(f.Body()), row.removed);
    EXPECT_EQ(f.Editor->UndoList().Count(), 1);
    f.Editor->InsertText("Z", false);
    EXPECT_EQ(ShowCaret(f.Body()), row.typed);
    f.Editor->Undo();
    f.Editor->Undo();
    EXPECT_EQ(f.Body(), before);
  }
}

TEST(EditorSpans, ASelectionOverABoldItalicAndABoldParagraphHoldsOnlyTheBold) {
  EditorOnForm f;
  LoadWithCaret(f, "<p><b><i>a|b</i></b></p><p><b>cd</b></p>");
  ShiftRight(f.Editor, 3);
  ASSERT_TRUE(f.Editor->HasTextSelection());
  htmledit::TpsSpanList* spans = f.Editor->GetSpansAroundSelection();
  ASSERT_EQ(spans->GetCount(), 1);
  EXPECT_EQ(spans->GetSpanText(0), "<b>");
  EXPECT_EQ(spans->GetElementId(0), 0u);
  EXPECT_EQ(f.Editor->GetFontStyleFlags(), vcl::TFontStyles{vcl::fsBold});
  // Removing it frees the selection of the bold; the blocks keep theirs
  // outside it.
  spans->RemoveSpan(0, false, false);
  EXPECT_EQ(ShowCaret(f.Body()), "<p><b><i>a</i></b><i>b</i></p><p>c<b>|d</b></p>");
}

// The selection's spans are the tags over every selected character: a tag
// elsewhere in the page or the paragraph is none of them. With every tag
// of the selected nodes, a second Bold on another word found the first
// word's bold, took the word for bold already and did nothing.
TEST(EditorSpans, TheSelectionsSpansAreTheTagsOverEverySelectedCharacter) {
  struct Row {
    const char* page;  // the caret where the selection starts
    int length;        // characters selected to the right
    const char* spans; // innermost first, joined
  };
  const Row rows[] = {
      {"<p><b>one</b></p><p>|two</p>", 3, ""},
      {"<p><b>one</b> |two</p>", 3, ""},
      {"<p>|one <b>two</b></p>", 3, ""},
      {"<div><p><b>one</b></p><p>|two</p></div>", 3, ""},
      {"<p><b>o|ne</b> two</p>", 2, "<b>"},
      {"<p><i><b>|one</b> two</i></p>", 7, "<i>"},
      {"<p><b>o|ne</b>two</p>", 4, ""},
      {"<p><b><i>o|ne</i></b></p><p><b>two</b></p>", 5, "<b>"},
      {"<p><span class=\"x\"><u>|one</u></span></p>", 3, "<u><span class=\"x\">"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.page);
    EditorOnForm f;
    LoadWithCaret(f, row.page);
    ShiftRight(f.Editor, row.length);
    ASSERT_TRUE(f.Editor->HasTextSelection());
    htmledit::TpsSpanList* spans = f.Editor->GetSpansAroundSelection();
    std::string joined;
    for (rtl::Integer i = 0; i < spans->GetCount(); ++i) joined += spans->GetSpanText(i);
    EXPECT_EQ(joined, row.spans);
    EXPECT_EQ(f.Editor->GetFontStyleFlags().Contains(vcl::fsBold), joined.find("<b>") != std::string::npos);
  }
}

}  // namespace
