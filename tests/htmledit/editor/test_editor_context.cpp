// The caret's formatting context on real pages, the caret placed by keys:
// the block (its tag, class, id, alignment, font, style), the custom tag,
// the table and the blocks around the caret, each change through them one
// undo step with the saved HTML checked, and the queries that read them.
#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <vector>

#include "CaretNotation.h"
#include "EditorFixture.h"
#include "htmledit/control/psBlockContext.h"
#include "htmledit/control/psObjectSelection.h"
#include "htmledit/control/psSpanLists.h"
#include "htmledit/doc/psDataChunk.h"
#include "htmledit/doc/psLookupLists.h"
#include "htmledit/doc/psTagStyles.h"
#include "htmledit/doc/psStyleSheets.h"
#include "htmledit/view/psMessages.h"
#include "htmledit/view/psBodyNode.h"
#include "htmledit/view/psImageNode.h"
#include "htmledit/view/psWindows.h"

using namespace htmledittest;

namespace {

// Every caret test starts here, and the order counts. The sheet goes in first, so that intro, note
// and grid are known when the page is parsed. SaveLastEditingPosition makes the saved body carry
// the caret, so ShowCaret can print it as a bar, and comparing two Body strings compares the
// caret's place as well.
void LoadContextPage(EditorOnForm& f, const std::string& aPage) {
  // Classes stay on a page only when the sheet knows them.
  f.Editor->LoadStyleSheetFromString(".intro{color:red} .note{color:blue} .grid{color:green}", false);
  f.Editor->CodeGenerator.SaveLastEditingPosition = true;
  f.Editor->LoadFromString(WithCaret(aPage), true, false);
}

// Sends the key aTimes times and brings the editor fully up to date after each one, so the context
// objects follow every single move and not just the last. With aShift the moves extend the
// selection.
void PressKey(TpsHTMLEdit* aEditor, Integer aKey, int aTimes = 1, bool aShift = false) {
  for (int i = 0; i < aTimes; ++i) {
    auto m = htmlview::TpsMessage::Create(htmlview::mrFocused, aKey);
    if (aShift) m->Shift = htmlview::ssShiftBit;
    // The queue takes over the message here, which is why each turn of the loop creates its own.
    aEditor->WindowManager()->PostMessage(std::move(m));
    aEditor->ProcessMessages();
    // As the control's key handling does after each key.
    aEditor->NotifyCursorMoved();
    aEditor->ProcessPendingUpdates();
  }
}

TEST(EditorContext, TheBlockFollowsTheCaretMovedByKeys) {
  EditorOnForm f;
  LoadContextPage(f, "<p class=\"intro\" id=\"p1\">a|b</p><h1 id=\"h\">cd</h1>");
  htmledit::TpsBlock* block = f.Editor->GetCurrentBlock();
  ASSERT_NE(block, nullptr);
  EXPECT_TRUE(f.Editor->IsCursorInBlock());
  EXPECT_EQ(block->GetClass(), "intro");
  EXPECT_EQ(block->GetId(), "p1");
  EXPECT_EQ(block->GetTagCode(), htmldoc::TagNameToCode("p"));
  // The first Right passes "b" to the end of the paragraph, the second crosses into the heading,
  // before "c".
  PressKey(f.Editor, htmlview::psmKeyRight, 2);
  ASSERT_EQ(ShowCaret(f.Body()), "<p class=\"intro\" id=\"p1\">ab</p><h1 id=\"h\">|cd</h1>");
  // The editor keeps one block object and refills it as the caret moves, so a pointer taken
  // earlier reads the new block's values.
  ASSERT_EQ(f.Editor->GetCurrentBlock(), block);
  // The heading has no class; an empty answer shows that "intro" was not left over from the
  // paragraph.
  EXPECT_EQ(block->GetClass(), "");
  EXPECT_EQ(block->GetId(), "h");
  EXPECT_EQ(block->GetTagCode(), htmldoc::TagNameToCode("h1"));
  ASSERT_EQ(f.Editor->GetBlocksAroundCursor()->GetCount(), 1);
  // The heading has an id, but the listed text is the bare tag: the entries name the block without
  // its attributes.
  EXPECT_EQ(f.Editor->GetBlocksAroundCursor()->GetTag(0)->GetText(), "<h1>");
}

// The blocks around the caret, innermost first, each by its opening tag:
// nested blocks, a block that starts with text before its inner blocks,
// and blocks that hold the rest of a long page after the caret.
TEST(EditorContext, BlocksAroundTheCaretNameTheirOpeningTags) {
  // Close to 3,900 characters of markup, put between the caret and the outer block's closing tag,
  // so the outer block must be found although its end lies far behind the caret.
  std::string longTail;
  for (int i = 0; i < 200; ++i) longTail += "<p>more text " + std::to_string(i) + "</p>";
  const struct {
    std::string page;
    std::vector<std::string> tags;
  } cases[] = {
      {"<div><blockquote><ul><li><p>a|b</p></li></ul></blockquote></div>",
       {"<p>", "<li>", "<ul>", "<blockquote>", "<div>"}},
      {"<div>lead text<p>a|b</p></div>", {"<p>", "<div>"}},
      {"<div id=\"all\"><h2>x|y</h2>" + longTail + "</div>", {"<h2>", "<div>"}},
      {"<blockquote><div>c|d</div>" + longTail + "</blockquote>", {"<div>", "<blockquote>"}},
  };
  for (const auto& c : cases) {
    // The long pages are cut to 80 characters, enough to tell the cases apart in a failure
    // message.
    SCOPED_TRACE(c.page.substr(0, 80));
    EditorOnForm f;
    LoadContextPage(f, c.page);
    const htmledit::TpsBlocksAroundCursorList* blocks = f.Editor->GetBlocksAroundCursor();
    std::vector<std::string> tags;
    for (Integer i = 0; i < blocks->GetCount(); ++i) tags.push_back(blocks->GetTag(i)->GetText());
    EXPECT_EQ(tags, c.tags);
  }
}

TEST(EditorContext, SetClassChangesTheCaretBlockInOneStep) {
  EditorOnForm f;
  LoadContextPage(f, "<p class=\"intro\">a|b</p><p>cd</p>");
  // Taken from the editor and not from the literal, as it holds the caret in its saved form; undo
  // must bring back both the class and the caret.
  const std::string before = f.Body();
  f.Editor->GetCurrentBlock()->SetClass("note");
  EXPECT_EQ(ShowCaret(f.Body()), "<p class=\"note\">a|b</p><p>cd</p>");
  EXPECT_EQ(f.Editor->GetCurrentBlock()->GetClass(), "note");
  EXPECT_EQ(f.Editor->UndoList().Count(), 1);
  f.Editor->Undo();
  EXPECT_EQ(f.Body(), before);

  f.Editor->SetReadOnly(true);
  // The count is read here because the undo above may have changed it; all that matters is that
  // the refused change adds no step.
  const Integer steps = f.Editor->UndoList().Count();
  f.Editor->GetCurrentBlock()->SetClass("other");
  EXPECT_EQ(f.Body(), before);
  EXPECT_EQ(f.Editor->UndoList().Count(), steps);
}

TEST(EditorContext, AlignmentOnlyAChangeIsAStep) {
  EditorOnForm f;
  LoadContextPage(f, "<p>a|b</p>");
  htmledit::TpsBlock* block = f.Editor->GetCurrentBlock();
  const rtl::Byte current = block->GetAlignment();
  // Writing back the value just read is no change, so the undo list must still be empty.
  block->SetAlignment(current);
  EXPECT_EQ(f.Editor->UndoList().Count(), 0);
  block->SetAlignment(2);
  EXPECT_EQ(f.Editor->UndoList().Count(), 1);
  EXPECT_EQ(f.Editor->GetCurrentBlock()->GetAlignment(), 2);
  // Alignment 2 is centred. Only the word is looked for, so the test does not depend on how the
  // page expresses it.
  EXPECT_NE(f.Body().find("center"), std::string::npos) << f.Body();
}

TEST(EditorContext, FontsFromTheSpansTheBlockAndTheSheetsBody) {
  struct Case {
    const char* Page;
    const char* Family;  // nullptr: the sheet's body
    double Size;         // 0: the sheet's body
  };
  // The search goes from the innermost span outwards, then to the block, then to the sheet's body,
  // separately for family and size. In the last case the size is 20, as the inner span hides the 9
  // of the outer one, while neither span names a family, so Courier comes from the paragraph.
  const std::vector<Case> cases = {
      {"<p>a|b</p>", nullptr, 0},
      {"<p style=\"font-family:Courier;font-size:14pt\">a|b</p>", "Courier", 14},
      {"<p style=\"font-size:14pt\"><span style=\"font-family:Arial\">a|b</span></p>", "Arial", 14},
      {"<p style=\"font-family:Courier\"><span style=\"font-size:9pt\"><span style=\"font-size:20pt\">a|b</span></span></p>",
       "Courier", 20},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Page);
    EditorOnForm f;
    LoadContextPage(f, c.Page);
    const htmldoc::TpsStyleSheet& sheet = *f.Editor->StyleSheet();
    AnsiString family;
    f.Editor->GetCursorFontFamily(family);
    EXPECT_EQ(family, c.Family ? AnsiString(c.Family) : sheet.GetFontFamily("body"));
    htmldoc::TpsFontSizeValue size;
    f.Editor->GetCursorFontSize(size);
    EXPECT_DOUBLE_EQ(size.Value, c.Size > 0 ? c.Size : sheet.GetFontSize("body").Value);
    // Where the page sets no font at all, the block's own getters must fall back to the sheet's
    // body just as the caret queries do.
    if (!c.Family) {
      EXPECT_EQ(f.Editor->GetCurrentBlock()->GetFontFamily(), sheet.GetFontFamily("body"));
      EXPECT_DOUBLE_EQ(f.Editor->GetCurrentBlock()->GetFontSize().Value, sheet.GetFontSize("body").Value);
    }
  }
  // A selection answers nothing.
  EditorOnForm f;
  LoadContextPage(f, "<p style=\"font-family:Courier;font-size:14pt\">a|bc</p>");
  // Shift and Right select "b", and the font queries then have no single caret to answer for.
  PressKey(f.Editor, htmlview::psmKeyRight, 1, true);
  ASSERT_TRUE(f.Editor->HasTextSelection());
  // Filled beforehand, like the size of 3 below, so that the test can tell a result that was
  // cleared from one that was left untouched.
  AnsiString family = "x";
  f.Editor->GetCursorFontFamily(family);
  EXPECT_EQ(family, "");
  htmldoc::TpsFontSizeValue size;
  size.Value = 3;
  f.Editor->GetCursorFontSize(size);
  EXPECT_EQ(size.Value, 0);
}

TEST(EditorContext, StyleTextAndClearStyles) {
  EditorOnForm f;
  LoadContextPage(f, "<p style=\"color:red\"><b><a href=\"u.html\"><i>a|b</i></a></b></p>");
  // The style text comes back with a closing semicolon that the page did not have.
  EXPECT_EQ(f.Editor->GetCurrentBlock()->GetStyleText(), "color:red;");
  f.Editor->GetCurrentBlock()->ClearStyles();
  // Bold and italic go, while the link and the paragraph's own colour stay. Two spans are removed,
  // yet together they make one undo step.
  EXPECT_EQ(ShowCaret(f.Body()), "<p style=\"color:red;\"><a href=\"u.html\">a|b</a></p>");
  EXPECT_EQ(f.Editor->UndoList().Count(), 1);
}

// Three rows of two cells with the caret in the second cell of the first row. The paragraph after
// the table gives the caret somewhere to go when it leaves.
const char* const kTablePage =
    "<table id=\"t\" class=\"grid\" style=\"width:50%\"><tr><td>a</td><td>b|c</td></tr>"
    "<tr><td>d</td><td>e</td></tr><tr><td>f</td><td>g</td></tr></table><p>x</p>";

TEST(EditorContext, TheTableAtTheCaretAndAfterIt) {
  EditorOnForm f;
  LoadContextPage(f, kTablePage);
  htmledit::TpsTable* table = f.Editor->GetCurrentTable();
  ASSERT_NE(table, nullptr);
  EXPECT_TRUE(f.Editor->IsCursorInTable());
  // Rows and columns count from 0, so the caret's cell is row 0, column 1, and the last row of
  // three has index 2.
  EXPECT_EQ(table->GetCurrentRow(), 0);
  EXPECT_EQ(table->GetCurrentColumn(), 1);
  EXPECT_EQ(table->GetRowCount(), 3);
  EXPECT_EQ(table->GetColumnCount(), 2);
  EXPECT_EQ(table->GetLastRowIndex(), 2);
  EXPECT_EQ(table->GetLastColumnIndex(), 1);
  EXPECT_EQ(table->GetClassName(), ".grid");  // as the table access reads it
  EXPECT_EQ(table->GetStyleText(), "width:50%;");
  EXPECT_EQ(table->GetId(), "t");
  // One Right passes "c", the next enters the following row's first cell, before "d".
  PressKey(f.Editor, htmlview::psmKeyRight, 2);
  EXPECT_EQ(f.Editor->GetCurrentTable()->GetCurrentRow(), 1);
  EXPECT_EQ(f.Editor->GetCurrentTable()->GetCurrentColumn(), 0);
  const htmledit::TpsBlocksAroundCursorList* blocks = f.Editor->GetBlocksAroundCursor();
  std::vector<std::string> names;
  for (Integer i = 0; i < blocks->GetCount(); ++i) names.push_back(blocks->GetTag(i)->GetText());
  ASSERT_FALSE(names.empty());
  // The list runs from the innermost block outwards, so the table, which holds all the others
  // here, comes last.
  EXPECT_EQ(names.back(), "<table>");

  // Out of the table: no current table, the last one's values stay.
  PressKey(f.Editor, htmlview::psmKeyRight, 10);
  EXPECT_FALSE(f.Editor->IsCursorInTable());
  EXPECT_EQ(f.Editor->GetCurrentTable(), nullptr);
  // Read through the pointer taken at the start, as the editor now returns null. Row 2, column 1
  // is the cell of "g", the last one the caret passed on its way out.
  EXPECT_EQ(table->GetCurrentRow(), 2);
  EXPECT_EQ(table->GetCurrentColumn(), 1);
  EXPECT_EQ(table->GetRowCount(), 3);
  EXPECT_EQ(table->GetId(), "t");
}

TEST(EditorContext, TheTableTagCopyChangesTheTableInOneStep) {
  EditorOnForm f;
  LoadContextPage(f, kTablePage);
  const std::string before = f.Body();
  // Setting an attribute on this tag writes straight through to the page; no separate call applies
  // it.
  htmldoc::TpsMarkupTag* tag = f.Editor->GetCurrentTable()->GetTableTag();
  tag->SetAttribute("id", "u");
  EXPECT_NE(f.Body().find("<table id=\"u\" class=\"grid\""), std::string::npos) << f.Body();
  EXPECT_EQ(f.Editor->GetCurrentTable()->GetId(), "u");
  EXPECT_EQ(f.Editor->UndoList().Count(), 1);
  // The same tag object, kept by the host, edited again: one more step.
  tag->SetAttribute("border", "2");
  EXPECT_NE(f.Body().find("<table id=\"u\" class=\"grid\""), std::string::npos) << f.Body();
  EXPECT_NE(f.Body().find("border=\"2\""), std::string::npos) << f.Body();
  // The change must not replace the tag object, or a host that kept the pointer would be editing a
  // tag the table no longer uses.
  EXPECT_EQ(f.Editor->GetCurrentTable()->GetTableTag(), tag);
  EXPECT_EQ(f.Editor->UndoList().Count(), 2);
  f.Editor->Undo();
  f.Editor->Undo();
  EXPECT_EQ(f.Body(), before);
}

TEST(EditorContext, CommonAttributesOfTheSelectedBlocks) {
  EditorOnForm f;
  LoadContextPage(f, "<p><b><i>a|b</i></b></p><p><i>c</i><b>d</b></p><p>e</p>");
  std::vector<std::string> seen;
  // Only its address is used: the editor has to hand the same pointer back to the callback as
  // aList.
  int tag = 0;
  const auto collect = [&](htmldoc::TObjectPtr aList, Integer aIndex, const AnsiString& aText) {
    EXPECT_EQ(aList, &tag);
    // The indexes must run from 0 without gaps. This check leans on the size of seen, so seen has
    // to be emptied before each new run.
    EXPECT_EQ(aIndex, static_cast<Integer>(seen.size()));
    seen.push_back(aText);
  };
  f.Editor->ForEachCommonAttribute(collect, &tag);
  EXPECT_TRUE(seen.empty());  // no selection
  // "b" and "c": the italic is over both; the second block's bold is not
  // over "c", so it is not common.
  PressKey(f.Editor, htmlview::psmKeyRight, 3, true);
  ASSERT_TRUE(f.Editor->HasTextSelection());
  f.Editor->ForEachCommonAttribute(collect, &tag);
  EXPECT_EQ(seen, (std::vector<std::string>{"<i>"}));
  seen.clear();
  // The selection grows over "d" and "e". "d" is bold but not italic and "e" is neither, so the
  // italic stops being common.
  PressKey(f.Editor, htmlview::psmKeyRight, 4, true);
  f.Editor->ForEachCommonAttribute(collect, &tag);
  EXPECT_TRUE(seen.empty());
}

TEST(EditorContext, SendToCursorParentReachesTheCaretsBlock) {
  EditorOnForm f;
  LoadContextPage(f, "<p style=\"text-align:center\">a|b</p>");
  htmlview::TpsMessage m(htmlview::mrCommand, htmlview::psmQueryAlignment, nullptr);
  // The message lives on the stack, so whoever handles it must not free it.
  m.AutoFree = false;
  EXPECT_TRUE(f.Editor->SendToCursorParent(m));
  EXPECT_TRUE(m.IsHandled());
}

// The image node showing aSrc, found by walking the view.
htmlview::TpsImageNode* ContextImageNode(htmlview::TpsWindow* aWindow, const std::string& aSrc) {
  // The node itself is tested before its children and the first match ends the walk, so a test
  // page should use each src once. The image element can be null and is checked before its tag is
  // read.
  if (auto* image = dynamic_cast<htmlview::TpsImageNode*>(aWindow))
    if (image->ImageElement && image->ImageElement->Tag->GetAttribute("src") == aSrc) return image;
  for (htmlview::TpsWindow* child : aWindow->ChildList())
    if (htmlview::TpsImageNode* found = ContextImageNode(child, aSrc)) return found;
  return nullptr;
}

// A left click in the middle of the picture, as the mouse handlers send it.
void ContextClickImage(TpsHTMLEdit* aEditor, const std::string& aSrc) {
  htmlview::TpsImageNode* node = ContextImageNode(aEditor->RootWindow(), aSrc);
  // A failed ASSERT leaves only this helper, and the calling test runs on. That is why callers
  // check IsImageSelected afterwards where the selection matters.
  ASSERT_NE(node, nullptr) << aSrc;
  const htmldoc::TpsRect r = node->GetAbsoluteRect();
  ViewClick(aEditor, (r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
}

TEST(EditorContext, ImageLinksMadeAndTakenAwayEachOneStep) {
  EditorOnForm f(600, 400);
  const std::string page = "<p>ab<img src=\"a.png\" width=\"40\" height=\"30\" alt=\"x\" />cd</p>";
  // Loaded directly and not through LoadContextPage, so the saved body carries no caret mark and
  // can be compared with plain HTML.
  f.Editor->LoadFromString(page, true, false);
  const std::string plain = f.Body();
  // Nothing without a selected image.
  f.Editor->CreateImageLink("<a href=\"u.html\">");
  EXPECT_EQ(f.Body(), plain);
  EXPECT_EQ(f.Editor->UndoList().Count(), 0);

  ContextClickImage(f.Editor, "a.png");
  ASSERT_TRUE(f.Editor->IsImageSelected());
  f.Editor->DeleteImageLink();  // it has none
  EXPECT_EQ(f.Editor->UndoList().Count(), 0);
  f.Editor->CreateImageLink("<a href=\"u.html\" target=\"_blank\">");
  const std::string linked = f.Body();
  EXPECT_EQ(linked, "<p>ab<a href=\"u.html\" target=\"_blank\"><img src=\"a.png\" width=\"40\" height=\"30\" alt=\"x\" /></a>cd</p>");
  EXPECT_EQ(f.Editor->UndoList().Count(), 1);
  // The image has to stay selected while the link is put around it, as the calls below act on the
  // selection without another click.
  ASSERT_TRUE(f.Editor->IsImageSelected());
  ASSERT_NE(f.Editor->SelectedImage()->LinkTag, nullptr);
  // A linked image takes no second link.
  f.Editor->CreateImageLink("<a href=\"v.html\">");
  EXPECT_EQ(f.Body(), linked);
  EXPECT_EQ(f.Editor->UndoList().Count(), 1);

  f.Editor->DeleteImageLink();
  EXPECT_EQ(f.Body(), plain);
  EXPECT_EQ(f.Editor->UndoList().Count(), 2);
  // Each undo takes back one link change: the first restores the link that was deleted, the second
  // removes the link that was made.
  f.Editor->Undo();
  EXPECT_EQ(f.Body(), linked);
  f.Editor->Undo();
  EXPECT_EQ(f.Body(), plain);

  f.Editor->SetReadOnly(true);
  // Selected again after the undo steps, so that the refusal below is due to the read-only state
  // and not to a missing selection.
  ContextClickImage(f.Editor, "a.png");
  f.Editor->CreateImageLink("<a href=\"u.html\">");
  EXPECT_EQ(f.Body(), plain);
}

// Every change made through the context objects leaves a read-only
// editor's page and undo list as they were; with an image selected the
// block's class stays too.
TEST(EditorContext, AReadOnlyEditorRefusesEveryContextChange) {
  using Change = std::function<void(TpsHTMLEdit*)>;
  // A change gets only the editor and fetches the block, span or table itself, so it can run twice
  // on one page without holding an old pointer.
  struct Row {
    const char* name;
    const char* page;
    Change change;
  };
  const Row rows[] = {
      {"class", "<p class=\"intro\"><b>a|b</b></p>", [](TpsHTMLEdit* e) { e->GetCurrentBlock()->SetClass("note"); }},
      {"alignment", "<p><b>a|b</b></p>", [](TpsHTMLEdit* e) { e->GetCurrentBlock()->SetAlignment(2); }},
      {"background", "<p><b>a|b</b></p>",
       [](TpsHTMLEdit* e) { e->GetCurrentBlock()->SetBackgroundColor(0x0000FF); }},
      {"clear styles", "<p><b>a|b</b></p>", [](TpsHTMLEdit* e) { e->GetCurrentBlock()->ClearStyles(); }},
      {"span removed", "<p><b>a|b</b></p>",
       [](TpsHTMLEdit* e) { e->GetCurrentBlock()->GetSpans()->RemoveInnermostSpan(false); }},
      {"span tag edited", "<p><b>a|b</b></p>",
       [](TpsHTMLEdit* e) { e->GetCurrentBlock()->GetSpans()->GetSpan(0)->SetAttribute("class", "x"); }},
      {"table tag edited", kTablePage,
       [](TpsHTMLEdit* e) { e->GetCurrentTable()->GetTableTag()->SetAttribute("border", "3"); }},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EditorOnForm f;
    LoadContextPage(f, row.page);
    const std::string before = f.Body();
    f.Editor->SetReadOnly(true);
    row.change(f.Editor);
    EXPECT_EQ(f.Body(), before);
    EXPECT_EQ(f.Editor->UndoList().Count(), 0);
    // Writable again, the same change takes: the row tests a real change.
    f.Editor->SetReadOnly(false);
    row.change(f.Editor);
    // Any difference will do here; what each change writes is checked in the tests above and
    // below.
    EXPECT_NE(f.Body(), before);
  }
  EditorOnForm f;
  LoadContextPage(f, "<p class=\"intro\">ab<img src=\"a.png\" width=\"40\" height=\"30\" />|cd</p>");
  ContextClickImage(f.Editor, "a.png");
  ASSERT_TRUE(f.Editor->IsImageSelected());
  const std::string before = f.Body();
  // The editor is writable in this part, so it is the selected image alone that keeps the class
  // from changing.
  f.Editor->GetCurrentBlock()->SetClass("note");
  EXPECT_EQ(f.Body(), before);
}

TEST(EditorContext, TheCustomTagAroundTheCaret) {
  EditorOnForm f;
  // Set before the page is loaded, since the tag must already be kept in the page for the caret to
  // stand inside it.
  f.Editor->OnSupportedCustomTag = [](htmldoc::TObjectPtr, const htmldoc::TpsMarkupTag&, bool& aKeep) { aKeep = true; };
  LoadContextPage(f, "<p>x<mod:var name=\"t\">a|b</mod:var>y</p>");
  htmledit::TpsCustomTagsAroundCursorList* custom = f.Editor->GetCurrentBlock()->GetCustomTags();
  ASSERT_TRUE(custom->HasCustomTag()) << f.Body();
  EXPECT_EQ(custom->GetCustomTag()->GetName(), "mod:var");
  EXPECT_EQ(custom->GetCustomTag()->GetAttribute("name"), "t");
  // Past the pair there is none; the list is made anew after the move.
  PressKey(f.Editor, htmlview::psmKeyRight, 3);
  EXPECT_FALSE(f.Editor->GetCurrentBlock()->GetCustomTags()->HasCustomTag()) << ShowCaret(f.Body());
}

TEST(EditorContext, BackgroundColourOfTheCaretsBlockInOneStep) {
  EditorOnForm f;
  LoadContextPage(f, "<div>a|b</div>");
  const std::string before = f.Body();
  f.Editor->GetCurrentBlock()->SetBackgroundColor(0x0000FF);  // red, as TColor holds it
  EXPECT_EQ(f.Editor->UndoList().Count(), 1);
  // The expected red also pins the byte order: TColor has red in its lowest byte, where an RGB
  // reading of 0x0000FF would give blue.
  EXPECT_EQ(ShowCaret(f.Body()), "<div style=\"background-color:red;\">a|b</div>");
  EXPECT_NE(f.Editor->GetCurrentBlock()->GetStyleText().find("background-color"), std::string::npos);
  f.Editor->Undo();
  EXPECT_EQ(f.Body(), before);
}

// The inline tags open at the caret, innermost first, read from the whole
// body's list: every inline opening tag before the cursor whose closing
// tag comes after it, within the cursor's block.
std::vector<std::string> OpenTagsAtCursor(TpsHTMLEdit* aEditor, std::string& aBlockTag) {
  // An owned copy of the list, so this reading is independent of the editor's own span list and
  // cannot alter the page.
  std::unique_ptr<htmldoc::TpsDataChunk> copy = aEditor->RootWindow()->GetChunk(true);
  std::vector<std::string> stack;
  aBlockTag.clear();
  for (htmldoc::TpsChunkElement* e = copy->First(); e; e = e->Next) {
    if (e->Kind == htmldoc::ceCursor) break;
    // A block border empties the stack, since inline tags are counted within one block only. The
    // block's text changes at opening tags alone, so the result is right for blocks that follow
    // one another, as on the page below, and not for text after a nested block.
    if (htmldoc::TpsDataChunk::IsBlockTag(e)) {
      stack.clear();
      if (e->Tag->GetTagType() == htmldoc::ttOpening) aBlockTag = e->Tag->GetText();
    } else if (htmldoc::TpsDataChunk::IsInlineOpenTag(e)) {
      stack.push_back(e->Tag->GetText());
    } else if (htmldoc::TpsDataChunk::IsInlineCloseTag(e) && !stack.empty()) {
      // The top entry is dropped without comparing names, which relies on the inline tags being
      // properly nested.
      stack.pop_back();
    }
  }
  // The stack has the outermost tag first and the editor lists the innermost first. With the caret
  // after "d" in the page below, the stack holds bold, italic, span and the result is span,
  // italic, bold.
  return std::vector<std::string>(stack.rbegin(), stack.rend());
}

TEST(EditorContext, QueriesAtRandomCaretsEqualAReadingOfTheNodeList) {
  EditorOnForm f(600, 400);
  LoadContextPage(f,
                  "<p style=\"font-family:Courier\">|a<b>b<i>c<span style=\"font-size:20pt\">d</span>e</i>f</b>g</p>"
                  "<h2>h<u>i<span style=\"font-family:Arial\">j<b>k</b>l</span></u>m</h2>"
                  "<p style=\"font-size:9pt\"><a href=\"u.html\">n<i>o</i></a>p<span style=\"font-size:14pt;font-family:Tahoma\">q</span></p>");
  const htmldoc::TpsStyleSheet& sheet = *f.Editor->StyleSheet();
  // A fixed seed, so that a failing walk can be repeated.
  std::mt19937 random(29);
  for (int step = 0; step < 40; ++step) {
    // One to four keys a step, to the right three times in four: the caret drifts through all
    // three blocks but also turns back over the borders.
    PressKey(f.Editor, random() % 4 != 0 ? htmlview::psmKeyRight : htmlview::psmKeyLeft, 1 + static_cast<int>(random() % 4));
    SCOPED_TRACE(ShowCaret(f.Body()));
    std::string blockText;
    const std::vector<std::string> open = OpenTagsAtCursor(f.Editor, blockText);
    htmledit::TpsSpanList* spans = f.Editor->GetCurrentBlock()->GetSpans();
    std::vector<std::string> listed;
    for (Integer i = 0; i < spans->GetCount(); ++i) listed.push_back(spans->GetSpanText(i));
    EXPECT_EQ(listed, open);

    vcl::TFontStyles styles;
    AnsiString family;
    htmldoc::TpsFontSizeValue size;
    for (const std::string& text : open) {
      // Parsed again from its text, which here keeps the attributes, so the font lookups can read
      // the span's style.
      htmldoc::TpsMarkupTag tag(text);
      // Styles add up over all open tags, while for family and size the first tag that has a value
      // wins and the outer ones are not asked.
      if (tag.GetName() == "b") styles.Include(vcl::fsBold);
      if (tag.GetName() == "i") styles.Include(vcl::fsItalic);
      if (tag.GetName() == "u") styles.Include(vcl::fsUnderline);
      if (family.empty()) family = htmldoc::GetTagFontFamily(tag, sheet);
      if (size.Value <= 0) size = htmldoc::GetTagFontSize(tag, sheet);
    }
    const htmldoc::TpsMarkupTag block(blockText);
    // The block is asked only when no span gave a value, and the sheet's body only after that. At
    // "d" the size 20 comes from the span and Courier from the paragraph; at "q" the span gives
    // both, so the paragraph's 9 is never used.
    if (family.empty()) family = htmldoc::GetTagFontFamily(block, sheet);
    if (family.empty()) family = sheet.GetFontFamily("body");
    if (size.Value <= 0) size = htmldoc::GetTagFontSize(block, sheet);
    if (size.Value <= 0) size = sheet.GetFontSize("body");
    EXPECT_EQ(f.Editor->GetFontStyleFlags(), styles);
    AnsiString gotFamily;
    f.Editor->GetCursorFontFamily(gotFamily);
    EXPECT_EQ(gotFamily, family);
    htmldoc::TpsFontSizeValue gotSize;
    f.Editor->GetCursorFontSize(gotSize);
    EXPECT_DOUBLE_EQ(gotSize.Value, size.Value);
    // The unit is compared as well, as equal numbers in different units would be different sizes.
    EXPECT_EQ(gotSize.Unit, size.Unit);
  }
}

}  // namespace
