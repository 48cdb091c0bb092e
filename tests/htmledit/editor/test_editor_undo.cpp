// Undo as a property of the editor: commands and keys as the key table
// sends them, then undo all and redo all; the bounded list; read-only; and
// edits that fail half-way leaving the page as it was.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <fstream>
#include <random>
#include <set>
#include <sstream>

#include "../../testkit/ApacheManual.h"
#include "EditorFixture.h"
#include "QtInput.h"
#include "htmledit/control/psUndo.h"
#include "htmledit/doc/psLentTags.h"
#include "htmledit/view/psBodyNode.h"
#include "htmledit/view/psImageNode.h"
#include "htmledit/view/psMessages.h"
#include "htmledit/view/psTextNode.h"
#include "htmledit/view/psWindows.h"

using namespace htmledittest;

namespace {

// The page each snapshot on the list stands for.
std::set<std::string> SnapshotPages(EditorOnForm& f) {
  std::set<std::string> pages;
  htmledit::TpsUndoList& list = f.Editor->UndoList();
  for (Integer i = 0; i < list.Count(); ++i) {
    auto copy = list.Item(i)->Clone(false);
    Integer start = -1, end = -1;
    const bool beautify = f.Editor->CodeGenerator.BeautifyCode;
    f.Editor->CodeGenerator.BeautifyCode = false;
    pages.insert(f.Editor->GenerateCodeToString(*copy, "", false, start, end, false, true));
    f.Editor->CodeGenerator.BeautifyCode = beautify;
  }
  return pages;
}

TEST(EditorUndo, SixtyCommandsKeepTheFiftyNewestSnapshots) {
  EditorOnForm f;
  f.Editor->LoadFromString("<p>s<!-- EDITING POSITION --></p>", true, false);
  std::vector<std::string> after;
  for (int i = 1; i <= 60; ++i) {
    f.Editor->InsertHTML("<i>" + std::to_string(i) + "</i>", false);
    after.push_back(f.Body());
  }
  EXPECT_EQ(f.Editor->UndoList().Count(), 50);
  // The first undo saves the present state (the oldest snapshot goes);
  // 49 undos reach the state after the eleventh command.
  for (int i = 0; i < 49; ++i) f.Editor->Undo();
  EXPECT_EQ(f.Body(), after[10]);
  EXPECT_FALSE(f.Editor->CanUndo());
  f.Editor->Undo();
  EXPECT_EQ(f.Body(), after[10]);
  for (int i = 0; i < 49; ++i) f.Editor->Redo();
  EXPECT_EQ(f.Body(), after[59]);
  EXPECT_FALSE(f.Editor->CanRedo());
  // Undo, then a new command: nothing to redo any more.
  f.Editor->Undo();
  f.Editor->InsertHTML("<b>new</b>", false);
  EXPECT_FALSE(f.Editor->CanRedo());
}

TEST(EditorUndo, ReadOnlyBlocksEditsUndoAndRedo) {
  EditorOnForm f;
  f.Editor->LoadFromString("<p>ab<!-- EDITING POSITION -->cd</p><p>ef</p>", true, false);
  f.Editor->InsertHTML("<b>x</b>", false);
  const std::string edited = f.Body();
  f.Editor->SetReadOnly(true);
  const Integer snapshots = f.Editor->UndoList().Count();
  f.Editor->InsertHTML("<b>y</b>", false);
  f.Editor->InsertText("typed", false);
  for (Integer key : {htmlview::psmKeyEnter, htmlview::psmShiftEnter, htmlview::psmKeyBackspace, htmlview::psmKeyDelete})
    ViewKey(f.Editor, key);
  f.Editor->Undo();
  EXPECT_EQ(f.Body(), edited);
  EXPECT_EQ(f.Editor->UndoList().Count(), snapshots);
  f.Editor->SetReadOnly(false);
  f.Editor->Undo();
  EXPECT_EQ(f.Body(), "<p>abcd</p><p>ef</p>");
  f.Editor->SetReadOnly(true);
  f.Editor->Redo();
  EXPECT_EQ(f.Body(), "<p>abcd</p><p>ef</p>");
}

// An OnMergeBlocks handler that raises while Delete at the end of the
// first paragraph joins the two: the page is as before, nothing queued,
// and the next edit and its undo work.
TEST(EditorUndo, ARaisingMergeHandlerLeavesThePageAsItWas) {
  EditorOnForm f;
  f.Editor->LoadFromString("<p>one<!-- EDITING POSITION --></p><p>two</p>", true, false);
  const std::string before = f.Body();
  int asked = 0;
  f.Editor->OnMergeBlocks = [&](htmldoc::TObjectPtr, const AnsiString&, const AnsiString&, bool, bool, AnsiString&) {
    ++asked;
    throw htmldoc::EpsHtmlEditException("no merging");
  };
  EXPECT_THROW(ViewKey(f.Editor, htmlview::psmKeyDelete), htmldoc::EpsHtmlEditException);
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(f.Body(), before);
  EXPECT_EQ(f.Editor->WindowManager()->QueuedCount(), 0);
  f.Editor->OnMergeBlocks = nullptr;
  f.Editor->InsertHTML("<i>z</i>", false);
  EXPECT_NE(f.Body(), before);
  f.Editor->Undo();
  EXPECT_EQ(f.Body(), before);
}

std::string ReadPageBytes(const std::filesystem::path& aPath) {
  std::ifstream in(aPath, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Seeded random edits on real pages: undo all gives the page as loaded,
// redo all the page after the last edit, and every undo step lands on a
// page one of the snapshots stands for. Delete (1140) is left out of the
// sequences: at the end of a paragraph before a list the text line's join
// removes the whole paragraph with the cursor, and the next edit then
// finds no caret.
TEST(EditorUndo, RandomEditsUndoAndRedoAsAWhole) {
  std::vector<std::string> pages = {
      "<h1>Title</h1><p>First paragraph with <b>bold</b> text.<!-- EDITING POSITION --></p><ul><li>one</li>"
      "<li>two</li></ul><p>Last one.</p>"};
  const std::filesystem::path sample = std::filesystem::path(TOLVANE_SOURCE_DIR) / "resources/sample/index.htm";
  const std::filesystem::path manual = testkit::kCarriedApacheManual / "en" / "bind.html";
  for (const auto& path : {sample, manual}) {
    ASSERT_TRUE(std::filesystem::exists(path)) << path;
    pages.push_back(ReadPageBytes(path));
  }
  for (size_t p = 0; p < pages.size(); ++p) {
    for (unsigned seed = 1; seed <= 3; ++seed) {
      EditorOnForm f(500, 400);
      f.Editor->OnSupportedCustomTag = [](htmldoc::TObjectPtr, const htmldoc::TpsMarkupTag&, bool& aKeep) {
        aKeep = true;
      };
      f.Editor->LoadHTML(pages[p]);
      const std::string loaded = f.Body();
      std::mt19937 random(seed * 7919 + static_cast<unsigned>(p));
      const int edits = 5 + static_cast<int>(random() % 45);
      std::string last = loaded;
      for (int i = 0; i < edits; ++i) {
        SCOPED_TRACE("page " + std::to_string(p) + " seed " + std::to_string(seed) + " edit " + std::to_string(i));
        switch (random() % 7) {
          case 0: f.Editor->InsertText("w" + std::to_string(i), false); break;
          case 1: f.Editor->InsertHTML("<b>h" + std::to_string(i) + "</b>", false); break;
          case 2: f.Editor->InsertHTML("<p>p" + std::to_string(i) + "</p><p>q</p>", false); break;
          case 3: f.Editor->InsertHTML("<i>whole</i>", true); break;
          case 4: ViewKey(f.Editor, htmlview::psmKeyEnter); break;
          case 5: ViewKey(f.Editor, htmlview::psmShiftEnter); break;
          default: ViewKey(f.Editor, htmlview::psmKeyBackspace); break;
        }
        last = f.Body();
      }
      const std::set<std::string> snapshots = SnapshotPages(f);
      int steps = 0;
      while (f.Editor->CanUndo()) {
        f.Editor->Undo();
        const std::string now = f.Body();
        EXPECT_TRUE(snapshots.count(now) || now == last) << "page " << p << " seed " << seed << " step " << steps;
        ++steps;
      }
      EXPECT_EQ(f.Body(), loaded) << "page " << p << " seed " << seed;
      while (f.Editor->CanRedo()) f.Editor->Redo();
      EXPECT_EQ(f.Body(), last) << "page " << p << " seed " << seed;
    }
  }
}

}  // namespace

namespace {

TEST(EditorUndo, ImportedTextReplacesTheBodyAsOneStepAndKeepsTheHead) {
  EditorOnForm f;
  f.Editor->LoadFromString(
      "<html><head><title>Kept title</title><meta name=\"author\" content=\"me\"></head>"
      "<body><p>old <b>words</b><!-- EDITING POSITION --></p><p>second</p></body></html>",
      true, false);
  f.Editor->InsertText("x", false);
  const std::string typed = f.Body();
  Integer changes = 0;
  f.Editor->OnDocumentChanged = [&changes](htmldoc::TObjectPtr) { ++changes; };
  struct Row {
    bool onePerLine;
    const char* body;
  };
  for (const Row& row : {Row{true, "<p>first &lt;line&gt;</p><p>next &amp; last</p><p>after blank</p>"},
                         Row{false, "<p>first &lt;line&gt; next &amp; last</p><p>after blank</p>"}}) {
    SCOPED_TRACE(row.onePerLine);
    changes = 0;
    f.Editor->ImportText("first <line>\r\nnext & last\n\nafter blank\n", row.onePerLine);
    EXPECT_EQ(f.Body(), row.body);
    EXPECT_EQ(changes, 1) << "the page changed, once";
    EXPECT_EQ(f.Editor->Title(), "Kept title");
    EXPECT_EQ(f.Editor->MetaTags().GetContentByName("author"), "me");
    // One step takes the whole import back, the typing before it stays.
    f.Editor->Undo();
    EXPECT_EQ(f.Body(), typed);
    f.Editor->Redo();
    EXPECT_EQ(f.Body(), row.body);
    f.Editor->Undo();
    EXPECT_EQ(f.Body(), typed);
  }
  // The caret stands at the start of the new text.
  f.Editor->ImportText("first\nsecond", true);
  f.Editor->InsertText("^", false);
  EXPECT_EQ(f.Body(), "<p>^first</p><p>second</p>");
  f.Editor->Undo();
  EXPECT_EQ(f.Body(), typed);
  // Read-only: nothing is imported.
  f.Editor->SetReadOnly(true);
  f.Editor->ImportText("refused", true);
  EXPECT_EQ(f.Body(), typed);
  // Blank text leaves an empty paragraph, still one step.
  f.Editor->SetReadOnly(false);
  f.Editor->ImportText("  \n", true);
  EXPECT_EQ(f.Body(), "<p>&nbsp;</p>") << "as the editor writes an empty paragraph";
  f.Editor->Undo();
  EXPECT_EQ(f.Body(), typed);
}

}  // namespace

namespace {

// No element of the page is marked selected.
bool NothingMarked(TpsHTMLEdit* aEditor) {
  std::unique_ptr<htmldoc::TpsDataChunk> page = aEditor->RootWindow()->GetChunk(true);
  return !page->HasSelection();
}

// A word selected, then replaced by typing (the spelling's change does the
// same), then undone and redone: the page the step brings back shows no
// selection, for the editor holds none, and looks as the same page freshly
// loaded. The undo step was taken while the word was selected.
TEST(EditorUndo, AnUndoneReplacementIsNotLeftDrawnAsSelected) {
  struct Row {
    const char* Name;
    std::function<void(TpsHTMLEdit*)> Select;
  } rows[] = {
      {"found", [](TpsHTMLEdit* e) { ASSERT_TRUE(e->FindText("brwn", false, true, true)); }},
      {"word at the caret",
       [](TpsHTMLEdit* e) {
         ASSERT_TRUE(e->FindText("brwn", false, true, true));
         e->MoveCursorToSelectionStart();
         e->ClearSelection();
         e->SelectWordAtCursor();
       }},
      {"everything", [](TpsHTMLEdit* e) { e->SelectAll(); }},
  };
  const std::string page = "<p>The quick brwn fox</p><p>jumps over</p>";
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Name);
    EditorOnForm f(400, 200);
    f.Editor->LoadFromString(page, true, false);
    const QImage loaded = Grab(f.Editor);
    const std::string before = f.Body();
    row.Select(f.Editor);
    ASSERT_TRUE(f.Editor->HasTextSelection());
    f.Editor->InsertText("brown", false);
    const std::string after = f.Body();
    ASSERT_NE(after, before);
    ASSERT_TRUE(f.Editor->UndoList().Item(0)->HasSelection()) << "the step was taken with the word marked";
    f.Editor->Undo();
    EXPECT_EQ(f.Body(), before);
    EXPECT_FALSE(f.Editor->HasTextSelection());
    EXPECT_TRUE(NothingMarked(f.Editor));
    EXPECT_TRUE(Grab(f.Editor) == loaded) << "the undone page is drawn otherwise than the page loaded";
    f.Editor->Redo();
    EXPECT_EQ(f.Body(), after);
    EXPECT_FALSE(f.Editor->HasTextSelection());
    EXPECT_TRUE(NothingMarked(f.Editor));
  }
}

}  // namespace

namespace {

// Two lists alike element for element: ids, kinds, flags, smart-tag
// marks, characters, markers, tags as written and as their style ids
// were read, verbatim items, embedded nodes.
::testing::AssertionResult SameElements(const htmldoc::TpsDataChunk& aA, const htmldoc::TpsDataChunk& aB) {
  const htmldoc::TpsChunkElement* a = aA.First();
  const htmldoc::TpsChunkElement* b = aB.First();
  for (int i = 0; a || b; ++i, a = a->Next, b = b->Next) {
    if (!a || !b) return ::testing::AssertionFailure() << "one list ends at element " << i;
    auto differ = [&](const std::string& aWhat) {
      return ::testing::AssertionFailure() << aWhat << " differs at element " << i << " (id " << a->Id << ")";
    };
    if (a->Id != b->Id || a->Kind != b->Kind) return differ("id or kind");
    if (a->Selected != b->Selected || a->Placeholder != b->Placeholder || a->FromEntity != b->FromEntity)
      return differ("a flag");
    switch (a->Kind) {
      case htmldoc::ceChar:
        if (a->Char != b->Char || a->SmartTagMarked != b->SmartTagMarked || a->SmartTagSlot != b->SmartTagSlot ||
            (a->SmartTagMarked && a->SmartTagMarkId != b->SmartTagMarkId))
          return differ("the character or its mark");
        break;
      case htmldoc::ceTag:
        if (!a->Tag->SameAs(*b->Tag)) return differ("the tag " + a->Tag->GetText());
        break;
      case htmldoc::ceMarker:
        if (a->MarkerNo != b->MarkerNo) return differ("the marker");
        break;
      case htmldoc::ceIgnore:
        if (a->Content->GetText() != b->Content->GetText()) return differ("the verbatim item");
        break;
      case htmldoc::ceNode:
        if (a->Node != b->Node) return differ("the node");
        break;
      default:
        break;
    }
  }
  return ::testing::AssertionSuccess();
}

// The newest step on the list, taken now, beside a whole copy of the page.
::testing::AssertionResult NewStepHoldsThePage(TpsHTMLEdit* aEditor) {
  aEditor->SaveUndoState();
  htmledit::TpsUndoList& list = aEditor->UndoList();
  const std::unique_ptr<htmldoc::TpsDataChunk> step = list.Item(list.Count() - 1)->Clone(false);
  const std::unique_ptr<htmldoc::TpsDataChunk> page = aEditor->RootWindow()->GetChunk(true);
  return SameElements(*step, *page);
}

// How many pieces of the newest step the step before it does not share.
size_t PiecesCopiedForNewestStep(TpsHTMLEdit* aEditor) {
  htmledit::TpsUndoList& list = aEditor->UndoList();
  const htmldoc::TpsChunkPieces& before = list.Item(list.Count() - 2)->Pieces();
  const std::set<const htmldoc::TpsDataChunk*> shared = [&] {
    std::set<const htmldoc::TpsDataChunk*> s;
    for (const auto& piece : before) s.insert(piece.get());
    return s;
  }();
  size_t copied = 0;
  for (const auto& piece : list.Item(list.Count() - 1)->Pieces()) copied += shared.count(piece.get()) ? 0 : 1;
  return copied;
}

// Keys, commands, selections and formatting, one after another on one
// page: after each, a step taken then holds exactly what a whole copy of
// the page holds, though it shares the pieces the action left alone.
TEST(EditorUndo, EachStepHoldsThePageAsAWholeCopyDoes) {
  EditorOnForm f(500, 400);
  f.Editor->OnSupportedCustomTag = [](htmldoc::TObjectPtr, const htmldoc::TpsMarkupTag&, bool& aKeep) { aKeep = true; };
  f.Editor->LoadHTML(
      "<h1 class=\"top\">Title</h1><p>First <b>bold</b> and <a href=\"x.htm\">a link</a> in a line that wraps "
      "across the page width more than once, so the paragraph has several lines to copy.</p>"
      "<p style=\"color: red\">Re<!-- EDITING POSITION -->ading: <!--(READ TEMPC1)--> degrees</p>"
      "<ul><li>one</li><li>two</li></ul><table border=\"1\"><tr><td>cell a</td><td>cell b</td></tr></table>"
      "<p>Last paragraph.</p>");
  FocusEditor(f);
  ASSERT_TRUE(NewStepHoldsThePage(f.Editor));
  struct Row {
    const char* Name;
    std::function<void()> Act;
  } rows[] = {
      {"a character typed", [&] { QtTyped(f, "x"); }},
      {"characters typed", [&] { QtTypedEach(f, "yz "); }},
      {"Backspace", [&] { QtKey(f, Qt::Key_Backspace); }},
      {"Left twice", [&] { QtKey(f, Qt::Key_Left); QtKey(f, Qt::Key_Left); }},
      {"Delete", [&] { QtKey(f, Qt::Key_Delete); }},
      {"Enter", [&] { QtKey(f, Qt::Key_Return); }},
      {"Backspace at a paragraph's start", [&] { QtKey(f, Qt::Key_Home); QtKey(f, Qt::Key_Backspace); }},
      {"Down and End", [&] { QtKey(f, Qt::Key_Down); QtKey(f, Qt::Key_End); }},
      {"Shift+Left twice", [&] { QtKey(f, Qt::Key_Left, Qt::ShiftModifier); QtKey(f, Qt::Key_Left, Qt::ShiftModifier); }},
      {"bold on the selection", [&] { f.Editor->ToggleInlineTag("b"); }},
      {"the selection typed over", [&] { QtTyped(f, "w"); }},
      {"a word found and replaced", [&] {
         ASSERT_TRUE(f.Editor->FindText("link", false, true, true));
         f.Editor->InsertText("LINK", false);
       }},
      {"HTML inserted", [&] { f.Editor->InsertHTML("<i>in</i>", false); }},
      {"Up twice and a character", [&] { QtKey(f, Qt::Key_Up); QtKey(f, Qt::Key_Up); QtTyped(f, "u"); }},
      {"select all and clear", [&] { f.Editor->SelectAll(); f.Editor->ClearSelection(); }},
      {"Ctrl+End, Enter, a character", [&] {
         QtKey(f, Qt::Key_End, Qt::ControlModifier);
         QtKey(f, Qt::Key_Return);
         QtTyped(f, "n");
       }},
      {"undo and redo", [&] { f.Editor->Undo(); f.Editor->Undo(); f.Editor->Redo(); }},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Name);
    row.Act();
    EXPECT_TRUE(NewStepHoldsThePage(f.Editor));
  }
}

// How a big page's blocks stand: in the body, or wrapped in divs as the
// program wraps every page it opens in its marker div.
struct PageShape {
  const char* Name;
  const char* Open;
  const char* Close;
  size_t Divs;
};
const PageShape kPageShapes[] = {
    {"in the body", "", "", 0},
    {"three divs deep", "<div id=\"0331BA3E-5EDC-4571-8323-9C5B5A3FA76E\"><blockquote><div class=\"level2\">",
     "</div></blockquote></div>", 3},
};

// A page of 2,000 paragraphs, the caret in the middle one.
std::string BigPage(const PageShape& aShape = kPageShapes[0]) {
  std::string page = std::string(aShape.Open) + "<h1>Readings</h1>";
  for (int i = 1; i <= 2000; ++i) {
    page += "<p>";
    if (i == 1000) page += "<!-- EDITING POSITION -->";
    page += "Reading " + std::to_string(i) + " of the module sensor shows the temperature and the network value</p>";
  }
  return page + aShape.Close;
}

// Undo passes through each of aPages (the edits' pages, in order) back to
// the first, and redo forwards again to the last; the steps taken between
// the edits change no page.
void ExpectUndoAndRedoPassThrough(EditorOnForm& f, const std::vector<std::string>& aPages) {
  const auto walk = [&](bool aUndo) {
    std::vector<std::string> seen = {f.Body()};
    while (aUndo ? f.Editor->CanUndo() : f.Editor->CanRedo()) {
      aUndo ? f.Editor->Undo() : f.Editor->Redo();
      if (f.Body() != seen.back()) seen.push_back(f.Body());
    }
    return seen;
  };
  const std::vector<std::string> back = walk(true);
  EXPECT_TRUE(std::equal(back.begin(), back.end(), aPages.rbegin(), aPages.rend())) << back.size() << " pages";
  const std::vector<std::string> forth = walk(false);
  EXPECT_TRUE(std::equal(forth.begin(), forth.end(), aPages.begin(), aPages.end())) << forth.size() << " pages";
}

// A key and the most pieces its step may copy: the rest it shares with the
// step before.
struct KeyStep {
  const char* Name;
  std::function<void()> Key;
  size_t MostPiecesCopied;
};

// Presses each key in turn: each changes the page (appended to aPages),
// its step holds the page as a whole copy does and copies no more pieces
// than the row allows.
void PressKeysCopyingLittle(EditorOnForm& f, const std::vector<KeyStep>& aKeys, std::vector<std::string>& aPages) {
  for (const KeyStep& row : aKeys) {
    SCOPED_TRACE(row.Name);
    row.Key();
    aPages.push_back(f.Body());
    ASSERT_NE(aPages.back(), aPages[aPages.size() - 2]);
    ASSERT_TRUE(NewStepHoldsThePage(f.Editor));
    EXPECT_LE(PiecesCopiedForNewestStep(f.Editor), row.MostPiecesCopied);
  }
}

// Each key in a big page: its step shares every piece but the few the key
// changed with the step before, holds the page as a whole copy does, and
// undo and redo walk back and forth over every key's page.
TEST(EditorUndo, KeysInABigPageCopyOnlyWhatTheyChangeAndUndoAndRedoExactly) {
  for (const PageShape& shape : kPageShapes) {
    SCOPED_TRACE(shape.Name);
    EditorOnForm f(600, 400);
    f.Editor->LoadHTML(BigPage(shape));
    FocusEditor(f);
    std::vector<std::string> pages = {f.Body()};
    f.Editor->SaveUndoState();
    // A split or a join makes new nodes of its two blocks alone: their tags
    // and lines, a few pieces of the page's thousands.
    const std::vector<KeyStep> keys = {
        {"a character", [&] { QtTyped(f, "x"); }, 3},
        {"Backspace", [&] { QtKey(f, Qt::Key_Backspace); }, 3},
        {"Delete", [&] { QtKey(f, Qt::Key_Delete); }, 3},
        {"Right and a character", [&] { QtKey(f, Qt::Key_Right); QtTyped(f, "y"); }, 3},
        {"Enter", [&] { QtKey(f, Qt::Key_Return); }, 8},
        {"a character after Enter", [&] { QtTyped(f, "z"); }, 3},
        {"Backspace joining the two", [&] { QtKey(f, Qt::Key_Home); QtKey(f, Qt::Key_Backspace); }, 8},
        {"Delete after the join", [&] { QtKey(f, Qt::Key_Delete); }, 3},
        {"Delete joining the next paragraph", [&] { QtKey(f, Qt::Key_End); QtKey(f, Qt::Key_Delete); }, 8},
        {"Enter at a paragraph's end", [&] { QtKey(f, Qt::Key_End); QtKey(f, Qt::Key_Return); }, 8},
    };
    PressKeysCopyingLittle(f, keys, pages);
    if (HasFatalFailure()) return;
    // The checks took steps of their own between the keys' steps: undo
    // passes through each key's page back to the loaded one, in order, and
    // redo forwards again to the last.
    ExpectUndoAndRedoPassThrough(f, pages);
  }
}

// A key its block takes alone that changes the block's height (a line
// break, Backspace taking it out): the blocks after it move, but its step
// still shares every piece the key left alone with the step before, holds
// the page as a whole copy does, and undo and redo pass through each page.
TEST(EditorUndo, AKeyThatChangesItsBlocksHeightInABigPageCopiesOnlyThatBlock) {
  for (const PageShape& shape : kPageShapes) {
    SCOPED_TRACE(shape.Name);
    EditorOnForm f(600, 400);
    f.Editor->LoadHTML(BigPage(shape));
    FocusEditor(f);
    std::vector<std::string> pages = {f.Body()};
    f.Editor->SaveUndoState();
    struct Row {
      const char* Name;
      std::function<void()> Key;
      bool MovesWhatFollows;
    } rows[] = {
        {"a line break", [&] { QtKey(f, Qt::Key_Return, Qt::ShiftModifier); }, true},
        {"a character after it", [&] { QtTyped(f, "z"); }, false},
        {"a second line break", [&] { QtKey(f, Qt::Key_Return, Qt::ShiftModifier); }, true},
        {"Backspace taking it out", [&] { QtKey(f, Qt::Key_Backspace); }, true},
        {"a line break at the paragraph's end",
         [&] {
           QtKey(f, Qt::Key_End);
           QtKey(f, Qt::Key_Return, Qt::ShiftModifier);
         },
         true},
    };
    for (const Row& row : rows) {
      SCOPED_TRACE(row.Name);
      const Integer height = f.Editor->RootWindow()->Height;
      row.Key();
      pages.push_back(f.Body());
      ASSERT_NE(pages.back(), pages[pages.size() - 2]);
      ASSERT_EQ(f.Editor->RootWindow()->Height != height, row.MovesWhatFollows);
      ASSERT_TRUE(NewStepHoldsThePage(f.Editor));
      // A few pieces of the page's thousands, as for a split.
      EXPECT_LE(PiecesCopiedForNewestStep(f.Editor), 8u);
    }
    ExpectUndoAndRedoPassThrough(f, pages);
  }
}

// The first block of the page (under the root) whose opening tag is a
// tag, and the first line of the page holding an inline tag.
htmlview::TpsBlockNode* FirstTaggedBlock(htmlview::TpsWindow* aWindow) {
  for (Integer i = 0; i < aWindow->ChildCount(); ++i) {
    htmlview::TpsWindow* child = aWindow->Child(i);
    if (auto* block = dynamic_cast<htmlview::TpsBlockNode*>(child))
      if (block->OpeningTag && block->OpeningTag->Kind == htmldoc::ceTag) return block;
    if (htmlview::TpsBlockNode* inside = FirstTaggedBlock(child)) return inside;
  }
  return nullptr;
}
htmldoc::TpsChunkElement* FirstInlineTag(htmlview::TpsWindow* aWindow, htmlview::TpsTextNode** aLine = nullptr) {
  for (Integer i = 0; i < aWindow->ChildCount(); ++i) {
    htmlview::TpsWindow* child = aWindow->Child(i);
    if (auto* line = dynamic_cast<htmlview::TpsTextNode*>(child); line && line->GetLineChunk())
      for (htmldoc::TpsChunkElement* e = line->GetLineChunk()->First(); e; e = e->Next)
        if (e->Kind == htmldoc::ceTag) {
          if (aLine) *aLine = line;
          return e;
        }
    if (htmldoc::TpsChunkElement* inside = FirstInlineTag(child, aLine)) return inside;
  }
  return nullptr;
}

// A block keeps the pieces of its last step while nothing it was copied
// from changes: each change made straight to the page's nodes, past the
// editor's commands, shows in the next step as in a whole copy.
TEST(EditorUndo, AChangeToAnyPartOfABlockThatKeptItsPiecesShowsInTheNextStep) {
  struct Row {
    const char* Name;
    std::function<void(htmlview::TpsWindow*)> Change;
  } rows[] = {
      {"the block's opening tag given an attribute",
       [](htmlview::TpsWindow* r) { FirstTaggedBlock(r)->OpeningTag->Tag->SetAttribute("title", "t"); }},
      {"the block's closing tag renamed",
       [](htmlview::TpsWindow* r) { FirstTaggedBlock(r)->ClosingTag->Tag->SetName("div"); }},
      {"an inline tag's attribute changed",
       [](htmlview::TpsWindow* r) { FirstInlineTag(r)->Tag->SetAttribute("href", "y.htm"); }},
      {"an inline tag replaced from text through its line", [](htmlview::TpsWindow* r) {
         htmlview::TpsTextNode* line = nullptr;
         htmldoc::TpsChunkElement* e = FirstInlineTag(r, &line);
         auto m = htmlview::TpsMessage::Create(htmlview::mrCommand, htmlview::psmReplaceTagFromText);
         m->ElementId = e->Id;
         m->Text = "<a href=\"z.htm\" title=\"new\">";
         line->HandleMessage(*m);
       }},
      {"a line's characters marked selected by hand", [](htmlview::TpsWindow* r) {
         htmlview::TpsTextNode* line = nullptr;
         FirstInlineTag(r, &line);
         line->GetLineChunk()->Last()->Selected = true;
         line->GetLineChunk()->Touch();
       }},
      {"a character added to a line", [](htmlview::TpsWindow* r) {
         htmlview::TpsTextNode* line = nullptr;
         FirstInlineTag(r, &line);
         line->GetLineChunk()->AddCharacter(u'q');
       }},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Name);
    EditorOnForm f(500, 400);
    f.Editor->LoadHTML("<p class=\"a\">First <a href=\"x.htm\">a link</a> here</p><p>Second</p><p>Third</p>");
    FocusEditor(f);
    // Two steps: the second is taken from the pieces the blocks kept.
    ASSERT_TRUE(NewStepHoldsThePage(f.Editor));
    ASSERT_TRUE(NewStepHoldsThePage(f.Editor));
    ASSERT_EQ(PiecesCopiedForNewestStep(f.Editor), 0u);
    const std::unique_ptr<htmldoc::TpsDataChunk> before = f.Editor->RootWindow()->GetChunk(true);
    row.Change(f.Editor->RootWindow());
    EXPECT_TRUE(NewStepHoldsThePage(f.Editor));
    EXPECT_GT(PiecesCopiedForNewestStep(f.Editor), 0u);
    // The step taken before the change, which read its pieces from the
    // page's own lists, still holds the page as it was.
    htmledit::TpsUndoList& list = f.Editor->UndoList();
    EXPECT_TRUE(SameElements(*list.Item(list.Count() - 2)->Clone(false), *before));
  }
}

// The picture's element of the first line holding one, found where the
// line's copy reads it.
htmldoc::TpsChunkElement* FirstPictureElement(htmlview::TpsWindow* aWindow) {
  for (Integer i = 0; i < aWindow->ChildCount(); ++i) {
    htmlview::TpsWindow* child = aWindow->Child(i);
    if (auto* line = dynamic_cast<htmlview::TpsTextNode*>(child)) {
      htmlview::TpsListRuns runs;
      if (line->AppendListRuns(runs))
        for (const htmlview::TpsListRun& run : runs.Runs)
          for (htmldoc::TpsChunkElement* e = run.First;; e = e->Next) {
            if (e->Kind == htmldoc::ceTag && e->Tag && e->Tag->GetName() == "img") return e;
            if (e == run.Last) break;
          }
    }
    if (htmldoc::TpsChunkElement* inside = FirstPictureElement(child)) return inside;
  }
  return nullptr;
}

// The first picture of the page.
htmlview::TpsImageNode* FirstPicture(htmlview::TpsWindow* aWindow) {
  for (Integer i = 0; i < aWindow->ChildCount(); ++i) {
    htmlview::TpsWindow* child = aWindow->Child(i);
    if (auto* picture = dynamic_cast<htmlview::TpsImageNode*>(child)) return picture;
    if (htmlview::TpsImageNode* inside = FirstPicture(child)) return inside;
  }
  return nullptr;
}

// How many pieces of a step hold elements of their own rather than
// reading a list of the page that no edit has changed since.
size_t OwnPieces(const htmledit::TpsUndoState& aStep) {
  size_t own = 0;
  for (const auto& piece : aStep.Pieces()) own += piece->Borrows() ? 0 : 1;
  return own;
}

// A line holding a picture lends its list to a step as a line of text
// does, the copy reading the picture's own element in its placeholder's
// place: a big page of module tags' pictures copies none of its lines for
// a step. The steps after share that copy while the line reads as it did,
// whatever changed elsewhere (a split adds a paragraph's tag); a change to
// what the line copies (its picture's tag, a mark on the picture) shows
// in the next step, which lends the line again.
TEST(EditorUndo, ALineHoldingAPictureIsCopiedOnlyWhenWhatItCopiesChanges) {
  std::string page = "<h1>Readings</h1>";
  for (int i = 1; i <= 600; ++i) {
    page += "<p>";
    if (i == 300) page += "<!-- EDITING POSITION -->";
    page += "Reading " + std::to_string(i) +
            " <img src=\"pic.bmp\" width=\"16\" height=\"16\" alt=\"pic\"> shows the value</p>";
  }
  EditorOnForm f(600, 400);
  f.Editor->LoadHTML(page);
  FocusEditor(f);
  std::vector<std::string> pages = {f.Body()};
  f.Editor->SaveUndoState();
  ASSERT_GT(f.Editor->UndoList().Item(0)->Pieces().size(), 600u);
  EXPECT_LE(OwnPieces(*f.Editor->UndoList().Item(0)), 8u) << "the lines holding a picture were copied whole";
  const std::vector<KeyStep> keys = {
      {"a character", [&] { QtTyped(f, "x"); }, 3},
      {"Enter", [&] { QtKey(f, Qt::Key_Return); }, 8},
      {"a character after Enter", [&] { QtTyped(f, "z"); }, 3},
      {"Enter at a paragraph's end", [&] { QtKey(f, Qt::Key_End); QtKey(f, Qt::Key_Return); }, 8},
  };
  PressKeysCopyingLittle(f, keys, pages);
  if (HasFatalFailure()) return;
  ExpectUndoAndRedoPassThrough(f, pages);

  // Changes made straight to the first picture, past the editor's
  // commands; the mark as a selection sets it.
  struct Change {
    const char* Name;
    std::function<void(htmlview::TpsImageNode*)> Make;
  } changes[] = {
      {"its tag given another alt",
       [](htmlview::TpsImageNode* p) { p->ImageElement->Tag->SetAttribute("alt", "other"); }},
      {"its tag given a width", [](htmlview::TpsImageNode* p) { p->ImageElement->Tag->SetWidth(40); }},
      {"marked selected", [](htmlview::TpsImageNode* p) { p->SetElementSelected(true); }},
  };
  for (const Change& change : changes) {
    SCOPED_TRACE(change.Name);
    ASSERT_TRUE(NewStepHoldsThePage(f.Editor));
    ASSERT_TRUE(NewStepHoldsThePage(f.Editor));
    ASSERT_EQ(PiecesCopiedForNewestStep(f.Editor), 0u);
    const std::unique_ptr<htmldoc::TpsDataChunk> before = f.Editor->RootWindow()->GetChunk(true);
    htmlview::TpsImageNode* picture = FirstPicture(f.Editor->RootWindow());
    ASSERT_NE(picture, nullptr);
    ASSERT_EQ(picture->ImageElement, FirstPictureElement(f.Editor->RootWindow()));
    change.Make(picture);
    EXPECT_TRUE(NewStepHoldsThePage(f.Editor));
    EXPECT_GT(PiecesCopiedForNewestStep(f.Editor), 0u);
    htmledit::TpsUndoList& list = f.Editor->UndoList();
    EXPECT_TRUE(SameElements(*list.Item(list.Count() - 2)->Clone(false), *before));
  }
}

// The first key after the page opened, and the first after an undo or a
// redo (which lay the whole page out anew), copy only the lines they
// change: the step before the key reads every other piece from the page's
// own lists. Every step still holds its page, and undo and redo pass
// through them all.
TEST(EditorUndo, TheFirstKeyAfterOpeningOrAnUndoCopiesOnlyWhatItChanges) {
  for (const PageShape& shape : kPageShapes) {
    SCOPED_TRACE(shape.Name);
    EditorOnForm f(600, 400);
    f.Editor->LoadHTML(BigPage(shape));
    FocusEditor(f);
    std::vector<std::string> pages = {f.Body()};
    htmledit::TpsUndoList& list = f.Editor->UndoList();
    const auto expectFewCopied = [&](const char* aWhat) {
      SCOPED_TRACE(aWhat);
      const htmledit::TpsUndoState& step = *list.Item(list.Current());
      EXPECT_GT(step.Pieces().size(), 2000u);
      // The divs' own tags are copied, a piece each.
      EXPECT_LE(OwnPieces(step), 8u + 2 * shape.Divs) << "a split or a join copies its two blocks, their tags and lines";
    };
    // Undo or redo until the page changes (a step taken with nothing
    // changed since gives the same page).
    const auto stepOver = [&](bool aUndo) {
      const std::string from = f.Body();
      while (f.Body() == from && (aUndo ? f.Editor->CanUndo() : f.Editor->CanRedo()))
        aUndo ? f.Editor->Undo() : f.Editor->Redo();
    };
    QtTyped(f, "x");
    pages.push_back(f.Body());
    ASSERT_EQ(list.Count(), 1);
    expectFewCopied("the first key");
    QtKey(f, Qt::Key_Return);

    stepOver(true);
    ASSERT_TRUE(f.Body() == pages[1]) << "the undo gave back the page before Enter";
    QtKey(f, Qt::Key_Return);
    pages.push_back(f.Body());
    expectFewCopied("Enter after an undo");

    stepOver(true);
    stepOver(false);
    ASSERT_TRUE(f.Body() == pages[2]) << "the redo gave back the page after Enter";
    QtKey(f, Qt::Key_Backspace);
    pages.push_back(f.Body());
    ASSERT_TRUE(pages.back() == pages[1]) << "the two paragraphs joined again";
    expectFewCopied("Backspace after a redo");
    ASSERT_TRUE(NewStepHoldsThePage(f.Editor));
    ExpectUndoAndRedoPassThrough(f, pages);
  }
}

// A page of paragraphs and lists, 400 of each: a list's items hold a
// line of their own, a paragraph, a list inside and a div. The caret
// stands where aCaret says (the marker's place in the 200th group).
std::string ListPage(const PageShape& aShape, const std::string& aCaret) {
  std::string page = std::string(aShape.Open) + "<h1>Readings</h1>";
  const auto mark = [&](int aGroup, const char* aPlace) {
    return aGroup == 200 && aCaret == aPlace ? "<!-- EDITING POSITION -->" : "";
  };
  for (int i = 1; i <= 400; ++i) {
    const std::string n = std::to_string(i);
    page += "<p>Reading " + n + mark(i, "before") + " of the module sensor</p><ul><li>" + mark(i, "item") +
            "first value " + n + "</li><li><p>second value " + n + "</p><ol><li>inner " + n +
            "</li></ol></li><li><div>third value " + n + "</div></li></ul><p>" + mark(i, "after") + "Closing " + n +
            "</p>";
  }
  return page + aShape.Close;
}

// The lists of a page are promised at the opening as its paragraphs are:
// the first key, beside a list or in one of its items, copies for its step
// none of the lists' lists but those of the blocks it changes. Each step
// still holds its page, and undo and redo pass through them.
TEST(EditorUndo, TheFirstKeyBesideAListCopiesNoneOfItsLists) {
  const struct Row {
    const char* Name;
    const char* Caret;
  } rows[] = {
      {"in the paragraph before a list", "before"},
      {"in the paragraph after a list", "after"},
      {"in a list's first item", "item"},
  };
  for (const PageShape& shape : kPageShapes)
    for (const Row& row : rows) {
      SCOPED_TRACE(std::string(row.Name) + ", " + shape.Name);
      EditorOnForm f(600, 400);
      f.Editor->LoadHTML(ListPage(shape, row.Caret));
      FocusEditor(f);
      std::vector<std::string> pages = {f.Body()};
      // A run copied for the step reads its lists' tags (a loan); a run
      // still promised reads nothing yet. Counted before the step is read,
      // which makes every promise.
      const auto lentBefore = static_cast<std::ptrdiff_t>(htmldoc::LentTagCount());
      QtTyped(f, "x");
      const std::ptrdiff_t lentForKey = static_cast<std::ptrdiff_t>(htmldoc::LentTagCount()) - lentBefore;
      // The run of 16 blocks the key falls in, about 200 tags; the lists
      // hold 6,400.
      EXPECT_LE(lentForKey, 400) << "the key's step copied the lists of blocks it left alone";
      pages.push_back(f.Body());
      ASSERT_NE(pages[1], pages[0]);
      htmledit::TpsUndoList& list = f.Editor->UndoList();
      ASSERT_EQ(list.Count(), 1);
      const htmledit::TpsUndoState& step = *list.Item(0);
      // Each group gives ten lists or more (the item lines, the inner
      // list's, the tags before and after each).
      EXPECT_GT(step.Pieces().size(), 4000u);
      // The divs' own tags are copied, a piece each.
      EXPECT_LE(OwnPieces(step), 8u + 2 * shape.Divs) << "the step copied the lists of blocks the key left alone";
      ASSERT_TRUE(NewStepHoldsThePage(f.Editor));
      ExpectUndoAndRedoPassThrough(f, pages);
    }
}

// A page of 2,000 paragraphs, each with a bold word and a link, the caret
// in the middle one; every tenth holds a picture instead, so that no run
// of the page is promised at the opening and the first key lends them all.
std::string InlineTaggedPage(const PageShape& aShape) {
  std::string page = std::string(aShape.Open) + "<h1>Readings</h1>";
  for (int i = 1; i <= 2000; ++i) {
    page += "<p>";
    if (i == 1001) page += "<!-- EDITING POSITION -->";
    if (i % 10 == 0)
      page += "<img src=\"pic.bmp\" width=\"16\" height=\"16\" alt=\"pic\"> picture " + std::to_string(i) + "</p>";
    else
      page += "Reading " + std::to_string(i) + " of the <b>module</b> sensor shows <a href=\"t.htm\">the value</a></p>";
  }
  return page + aShape.Close;
}

// The first key after a big page opened lends its step every line, and
// the step reads each line's tags from the page rather than copying them;
// the steps of the keys after it read them too. A tag about to change in
// place is copied for the step first: the step taken before the change
// still holds the page as it was, the next one holds the change, and undo
// and redo pass through every page.
TEST(EditorUndo, StepsReadThePagesTagsUntilOneChangesInPlace) {
  for (const PageShape& shape : kPageShapes) {
    SCOPED_TRACE(shape.Name);
    EditorOnForm f(600, 400);
    f.Editor->LoadHTML(InlineTaggedPage(shape));
    FocusEditor(f);
    std::vector<std::string> pages = {f.Body()};
    const size_t before = htmldoc::LentTagCount();
    // The inline tags alone, four a paragraph, less those of the few
    // lines the keys change.
    const size_t mostlyShared = 4 * 1800 - 40;
    const struct Row {
      const char* Name;
      std::function<void()> Key;
    } rows[] = {
        {"the first character", [&] { QtTyped(f, "x"); }},
        {"Enter", [&] { QtKey(f, Qt::Key_Return); }},
        {"a character after Enter", [&] { QtTyped(f, "z"); }},
        {"Backspace joining the two", [&] { QtKey(f, Qt::Key_Home); QtKey(f, Qt::Key_Backspace); }},
        {"Delete", [&] { QtKey(f, Qt::Key_Delete); }},
        {"a line break", [&] { QtKey(f, Qt::Key_Return, Qt::ShiftModifier); }},
        {"Delete joining the next paragraph", [&] { QtKey(f, Qt::Key_End); QtKey(f, Qt::Key_Delete); }},
    };
    for (const Row& row : rows) {
      SCOPED_TRACE(row.Name);
      row.Key();
      pages.push_back(f.Body());
      ASSERT_NE(pages.back(), pages[pages.size() - 2]);
      EXPECT_GE(htmldoc::LentTagCount() - before, mostlyShared) << "the steps copied tags of lines the key left alone";
      ASSERT_TRUE(NewStepHoldsThePage(f.Editor));
    }
    // Tags far from the caret changed in place, past the editor's
    // commands: an inline tag and a picture's, each read by a lent line.
    const struct Change {
      const char* Name;
      std::function<htmldoc::TpsChunkElement*(htmlview::TpsWindow*)> Find;
    } changes[] = {
        {"an inline tag", [](htmlview::TpsWindow* r) { return FirstInlineTag(r); }},
        {"a picture's tag", [](htmlview::TpsWindow* r) { return FirstPictureElement(r); }},
    };
    htmledit::TpsUndoList& list = f.Editor->UndoList();
    for (const Change& change : changes) {
      SCOPED_TRACE(change.Name);
      const std::unique_ptr<htmldoc::TpsDataChunk> was = f.Editor->RootWindow()->GetChunk(true);
      const size_t shared = htmldoc::LentTagCount();
      htmldoc::TpsChunkElement* far = change.Find(f.Editor->RootWindow());
      ASSERT_NE(far, nullptr);
      far->Tag->SetAttribute("class", "far");
      EXPECT_EQ(htmldoc::LentTagCount(), shared - 1) << "that tag alone was copied for the steps";
      EXPECT_TRUE(SameElements(*list.Item(list.Count() - 1)->Clone(false), *was));
      pages.push_back(f.Body());
      ASSERT_NE(pages.back(), pages[pages.size() - 2]);
      ASSERT_TRUE(NewStepHoldsThePage(f.Editor));
      EXPECT_TRUE(SameElements(*list.Item(list.Count() - 2)->Clone(false), *was));
    }
    ExpectUndoAndRedoPassThrough(f, pages);
  }
}

// A page of the module's kind: paragraphs with a module tag, a bold word
// and a link, enough of them for many runs of an undo step.
std::string TaggedPage(const PageShape& aShape = kPageShapes[0]) {
  std::string page = std::string(aShape.Open) + "<h1>Readings</h1>";
  for (int i = 1; i <= 400; ++i) {
    page += "<p>";
    if (i == 200) page += "<!-- EDITING POSITION -->";
    page += "Reading " + std::to_string(i) + ": <!--(READ TEMPC" + std::to_string(i % 4) +
            ")--> the <b>sensor</b> shows <a href=\"t.htm\">the value</a> every minute</p>";
  }
  return page + aShape.Close;
}

// The first edit after a page opened finds the runs of its step promised
// at the opening and made only as the edit changes them: the step holds
// the page element for element as a whole copy taken the slow way just
// before the edit, whatever the edit (a key, a split, a join, a tag
// changed in place, marks set first, blocks pasted), and undo and redo
// pass between the two pages.
TEST(EditorUndo, TheFirstEditAfterOpeningHoldsThePageAsAWholeCopyDoes) {
  std::string many;
  for (int i = 0; i < 150; ++i) many += "<p>pasted " + std::to_string(i) + "</p>";
  const auto nothing = [](EditorOnForm&) {};
  struct Row {
    const char* Name;
    // What comes before the edit and changes no page (the caret moved,
    // marks set).
    std::function<void(EditorOnForm&)> Before;
    std::function<void(EditorOnForm&)> Edit;
  } rows[] = {
      {"a character", nothing, [](EditorOnForm& f) { QtTyped(f, "x"); }},
      {"Enter", nothing, [](EditorOnForm& f) { QtKey(f, Qt::Key_Return); }},
      {"Backspace joining two paragraphs", nothing, [](EditorOnForm& f) { QtKey(f, Qt::Key_Backspace); }},
      {"Delete joining the next paragraph", [](EditorOnForm& f) { QtKey(f, Qt::Key_End); },
       [](EditorOnForm& f) { QtKey(f, Qt::Key_Delete); }},
      {"the paragraph centred", nothing, [](EditorOnForm& f) { f.Editor->SetAlignment(2); }},
      {"a word selected and typed over",
       [](EditorOnForm& f) {
         for (int i = 0; i < 7; ++i) QtKey(f, Qt::Key_Right, Qt::ShiftModifier);
       },
       [](EditorOnForm& f) { QtTyped(f, "y"); }},
      {"paragraphs pasted", nothing, [&many](EditorOnForm& f) { f.Editor->InsertHTML(many, false); }},
      // The view laid out anew after the promise, with no step taken.
      {"Enter after the editor was made narrower",
       [](EditorOnForm& f) {
         f.Editor->SetBounds(10, 10, 300, 400);
         vcl::Application->ProcessMessages();
       },
       [](EditorOnForm& f) { QtKey(f, Qt::Key_Return); }},
  };
  for (const PageShape& shape : kPageShapes)
    for (const Row& row : rows) {
      SCOPED_TRACE(std::string(row.Name) + ", " + shape.Name);
      EditorOnForm f(600, 400);
      f.Editor->LoadHTML(TaggedPage(shape));
      FocusEditor(f);
      const std::string opened = f.Body();
      row.Before(f);
      // The page as a whole copy has it, marks left out (undo forgets them).
      const std::unique_ptr<htmldoc::TpsDataChunk> slow = f.Editor->RootWindow()->GetChunk(true)->Clone(true);
      row.Edit(f);
      const std::string edited = f.Body();
      ASSERT_NE(edited, opened);
      htmledit::TpsUndoList& list = f.Editor->UndoList();
      ASSERT_GE(list.Count(), 1);
      EXPECT_TRUE(SameElements(*list.Item(0)->Clone(true), *slow));
      ASSERT_TRUE(NewStepHoldsThePage(f.Editor));
      ExpectUndoAndRedoPassThrough(f, {opened, edited});
    }
}

// How many runs of the newest step the step before it does not share,
// and how many pieces they hold: what the step walked.
struct RunsMade {
  size_t Runs = 0;
  size_t Pieces = 0;
};
RunsMade RunsMadeForNewestStep(TpsHTMLEdit* aEditor) {
  htmledit::TpsUndoList& list = aEditor->UndoList();
  const htmldoc::TpsPieceGroups& before = list.Item(list.Count() - 2)->Groups();
  RunsMade made;
  for (const auto& run : list.Item(list.Count() - 1)->Groups())
    if (std::find(before.begin(), before.end(), run) == before.end()) {
      ++made.Runs;
      made.Pieces += run->size();
    }
  return made;
}

// An edit of a big page and the most runs its step may make anew; kAnyRuns
// for an edit that lays the whole page out anew.
constexpr size_t kAnyRuns = static_cast<size_t>(-1);
struct SharingRow {
  const char* Name;
  std::function<void()> Edit;
  size_t MostRunsMade;
};

// Makes each row's edit in turn: it must change the page, its step must
// hold the page, and unless the row says any, make at most its runs anew
// with at most aMostPieces pieces in them (a run about the edit, not the
// whole page). Each page is added to aPages.
void ExpectEachStepSharesWhatTheEditLeftAlone(EditorOnForm& f, const std::vector<SharingRow>& rows,
                                              std::vector<std::string>& aPages, size_t aMostPieces) {
  for (const SharingRow& row : rows) {
    SCOPED_TRACE(row.Name);
    row.Edit();
    aPages.push_back(f.Body());
    ASSERT_NE(aPages.back(), aPages[aPages.size() - 2]);
    ASSERT_TRUE(NewStepHoldsThePage(f.Editor));
    const RunsMade made = RunsMadeForNewestStep(f.Editor);
    EXPECT_LE(made.Runs, row.MostRunsMade) << made.Pieces << " pieces";
    if (row.MostRunsMade != kAnyRuns) {
      const htmledit::TpsUndoState* step = f.Editor->UndoList().Item(f.Editor->UndoList().Count() - 1);
      EXPECT_GT(step->Pieces().size(), 10 * step->Groups().size());
      EXPECT_LE(made.Pieces, aMostPieces);
    }
  }
}

// A big page's step holds its pieces in runs: a key makes the run of the
// blocks it changed anew and shares every other run with the step before
// (at the page's start and end too, and whether it split a block or
// joined two); an edit that lays the whole page out anew (many blocks
// taken out or put in) still gives a step that holds the page, and the
// keys after it share runs again. Undo and redo pass through every page
// in order.
TEST(EditorUndo, AStepSharesEveryRunOfABigPageThatTheEditLeftAlone) {
  for (const PageShape& shape : kPageShapes) {
    SCOPED_TRACE(shape.Name);
    EditorOnForm f(600, 400);
    f.Editor->LoadHTML(BigPage(shape));
    FocusEditor(f);
    std::vector<std::string> pages = {f.Body()};
    ASSERT_TRUE(NewStepHoldsThePage(f.Editor));
    std::string many;
    for (int i = 0; i < 150; ++i) many += "<p>pasted " + std::to_string(i) + "</p>";
    const std::vector<SharingRow> rows = {
        {"a character", [&] { QtTyped(f, "x"); }, 1},
        {"Enter", [&] { QtKey(f, Qt::Key_Return); }, 1},
        {"Backspace joining the two", [&] { QtKey(f, Qt::Key_Backspace); }, 1},
        {"Delete joining the next paragraph", [&] { QtKey(f, Qt::Key_End); QtKey(f, Qt::Key_Delete); }, 1},
        {"Enter on the page's first line", [&] {
           QtKey(f, Qt::Key_Home, Qt::ControlModifier);
           QtKey(f, Qt::Key_Return);
         }, 1},
        {"Enter at the page's end", [&] { QtKey(f, Qt::Key_End, Qt::ControlModifier); QtKey(f, Qt::Key_Return); }, 1},
        {"two hundred paragraphs selected and taken out", [&] {
           QtKey(f, Qt::Key_Home, Qt::ControlModifier);
           for (int i = 0; i < 40; ++i) QtKey(f, Qt::Key_Down);
           for (int i = 0; i < 200; ++i) QtKey(f, Qt::Key_Down, Qt::ShiftModifier);
           QtKey(f, Qt::Key_Backspace);
         }, kAnyRuns},
        {"a character after them", [&] { QtTyped(f, "y"); }, 1},
        {"a hundred and fifty paragraphs put in", [&] { f.Editor->InsertHTML(many, false); }, kAnyRuns},
        {"a character after those", [&] { QtTyped(f, "z"); }, 1},
        {"all typed over", [&] { f.Editor->SelectAll(); QtTyped(f, "w"); }, kAnyRuns},
    };
    // A run of the blocks about the key holds three pieces a paragraph; the
    // page holds six thousand.
    ExpectEachStepSharesWhatTheEditLeftAlone(f, rows, pages, 400);
    ExpectUndoAndRedoPassThrough(f, pages);
  }
}

// Keys in blocks far apart, each step sharing all the other blocks'
// pieces: undo and redo pass through every page in order.
TEST(EditorUndo, EditsInBlocksFarApartUndoAndRedoExactly) {
  EditorOnForm f(600, 400);
  f.Editor->LoadHTML(BigPage());
  FocusEditor(f);
  std::vector<std::string> pages = {f.Body()};
  f.Editor->SaveUndoState();
  struct Row {
    const char* Name;
    std::function<void()> Edit;
  } rows[] = {
      {"a character in the middle", [&] { QtTyped(f, "m"); }},
      {"a character at the top", [&] { QtKey(f, Qt::Key_Home, Qt::ControlModifier); QtTyped(f, "t"); }},
      {"Enter at the end", [&] { QtKey(f, Qt::Key_End, Qt::ControlModifier); QtKey(f, Qt::Key_Return); }},
      {"a character on the new line", [&] { QtTyped(f, "e"); }},
      {"Backspace three lines up", [&] {
         for (int i = 0; i < 3; ++i) QtKey(f, Qt::Key_Up);
         QtKey(f, Qt::Key_Backspace);
       }},
      {"Delete at the top", [&] { QtKey(f, Qt::Key_Home, Qt::ControlModifier); QtKey(f, Qt::Key_Delete); }},
      {"a character two lines down", [&] {
         QtKey(f, Qt::Key_Down);
         QtKey(f, Qt::Key_Down);
         QtTyped(f, "n");
       }},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Name);
    row.Edit();
    pages.push_back(f.Body());
    ASSERT_NE(pages.back(), pages[pages.size() - 2]);
    ASSERT_TRUE(NewStepHoldsThePage(f.Editor));
    EXPECT_LE(PiecesCopiedForNewestStep(f.Editor), 8u);
  }
  ExpectUndoAndRedoPassThrough(f, pages);
}

// A page of bare text as a hand-written page has it: the program's wrapper
// div holding 1,500 lines, each ended by a blank and a line break, no
// paragraphs; the caret in line 750.
std::string BareTextPage() {
  std::string page = "<div id=\"0331BA3E-5EDC-4571-8323-9C5B5A3FA76E\">\n";
  for (int i = 1; i <= 1500; ++i) {
    page += "Line " + std::to_string(i) + ": ";
    if (i == 750) page += "<!-- EDITING POSITION -->";
    page += "value of the sensor every minute <br>\n";
  }
  return page + "</div>";
}

// In a div of thousands of lines a key's step makes anew only the run of
// the lines it changed and shares every other run of lines with the step
// before, as the body shares its blocks': at the div's first and last
// lines too, and after a line break or a join. An edit that lays the div
// out whole still gives a step that holds the page, and the keys after it
// share runs again. Undo and redo pass through every page in order.
TEST(EditorUndo, AStepSharesEveryRunOfLinesOfABigDivThatTheKeyLeftAlone) {
  EditorOnForm f(600, 400);
  f.Editor->LoadHTML(BareTextPage());
  FocusEditor(f);
  std::vector<std::string> pages = {f.Body()};
  ASSERT_TRUE(NewStepHoldsThePage(f.Editor));
  const std::vector<SharingRow> rows = {
      // The first key may tidy the blanks around the div's line breaks
      // all through it.
      {"the first character", [&] { QtTyped(f, "x"); }, kAnyRuns},
      {"a character", [&] { QtTyped(f, "y"); }, 1},
      {"Backspace", [&] { QtKey(f, Qt::Key_Backspace); }, 1},
      {"a line break", [&] { QtKey(f, Qt::Key_Return, Qt::ShiftModifier); }, 1},
      {"a character on the new line", [&] { QtTyped(f, "z"); }, 1},
      {"Backspace joining the two", [&] { QtKey(f, Qt::Key_Home); QtKey(f, Qt::Key_Backspace); }, 1},
      {"Delete", [&] { QtKey(f, Qt::Key_Delete); }, 1},
      {"Delete joining the next line", [&] { QtKey(f, Qt::Key_End); QtKey(f, Qt::Key_Delete); }, 1},
      // The caret leaves a line whose blank it kept after the join: that
      // line's run is tidied as well.
      {"a character on the div's first line",
       [&] { QtKey(f, Qt::Key_Home, Qt::ControlModifier); QtTyped(f, "t"); }, 2},
      {"a line break at the div's end",
       [&] { QtKey(f, Qt::Key_End, Qt::ControlModifier); QtKey(f, Qt::Key_Return, Qt::ShiftModifier); }, 1},
      {"a character after it", [&] { QtTyped(f, "e"); }, 1},
      {"ten lines selected and taken out", [&] {
         for (int i = 0; i < 400; ++i) QtKey(f, Qt::Key_Up);
         for (int i = 0; i < 10; ++i) QtKey(f, Qt::Key_Down, Qt::ShiftModifier);
         QtKey(f, Qt::Key_Backspace);
       }, kAnyRuns},
      {"a character after them", [&] { QtTyped(f, "w"); }, 1},
      {"a new paragraph", [&] { QtKey(f, Qt::Key_Return); }, kAnyRuns},
      {"a character in it", [&] { QtTyped(f, "p"); }, 1},
  };
  // A run of the lines about the key, not the div's thousands.
  ExpectEachStepSharesWhatTheEditLeftAlone(f, rows, pages, 200);
  ExpectUndoAndRedoPassThrough(f, pages);
}

// Seeded random keys in a div of thousands of lines, the caret moved far
// and near between them, selections typed over: after each key a step
// taken then, sharing the runs of lines the key left alone, holds exactly
// what a whole copy of the page holds; undo all gives the page as loaded
// and redo all the page after the last key.
TEST(EditorUndo, RandomKeysInABigDivOfLinesGiveStepsThatHoldThePage) {
  for (unsigned seed = 1; seed <= 6; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    EditorOnForm f(600, 400);
    f.Editor->LoadHTML(BareTextPage());
    FocusEditor(f);
    const std::string loaded = f.Body();
    std::mt19937 random(seed);
    // Each key and each check take a step: the list keeps the fifty newest.
    for (int i = 0; i < 24; ++i) {
      SCOPED_TRACE("key " + std::to_string(i));
      switch (random() % 12) {
        case 0: QtTyped(f, "a"); break;
        case 1: QtTyped(f, " "); break;
        case 2: QtKey(f, Qt::Key_Return, Qt::ShiftModifier); break;
        case 3: QtKey(f, Qt::Key_Return); break;
        case 4: QtKey(f, Qt::Key_Backspace); break;
        case 5: QtKey(f, Qt::Key_Delete); break;
        case 6: QtKey(f, random() % 2 ? Qt::Key_Home : Qt::Key_End); break;
        case 7: QtKey(f, random() % 2 ? Qt::Key_Left : Qt::Key_Right); break;
        case 8: {
          // Far up or down: into another run of lines.
          const Qt::Key key = random() % 2 ? Qt::Key_Up : Qt::Key_Down;
          for (int n = 1 + static_cast<int>(random() % 150); n > 0; --n) QtKey(f, key);
          break;
        }
        case 9: QtKey(f, random() % 2 ? Qt::Key_Home : Qt::Key_End, Qt::ControlModifier); break;
        case 10:
          for (int n = 1 + static_cast<int>(random() % 3); n > 0; --n) QtKey(f, Qt::Key_Down, Qt::ShiftModifier);
          break;
        default: QtTyped(f, "Q"); break;
      }
      ASSERT_TRUE(NewStepHoldsThePage(f.Editor));
    }
    const std::string last = f.Body();
    while (f.Editor->CanUndo()) f.Editor->Undo();
    EXPECT_EQ(f.Body(), loaded);
    while (f.Editor->CanRedo()) f.Editor->Redo();
    EXPECT_EQ(f.Body(), last);
  }
}

// The step taken before a big div's first key holds a copy of every line.
// When the full list drops it, the key that drops it frees none of those
// copies: the message loop frees them a share at a time after it. The
// steps kept undo and redo through every page in order.
TEST(EditorUndo, TheStepBeforeABigDivsFirstKeyIsFreedAfterTheKeyThatDropsIt) {
  EditorOnForm f(600, 400);
  f.Editor->LoadHTML(BareTextPage());
  FocusEditor(f);
  htmledit::TpsUndoList& list = f.Editor->UndoList();
  std::vector<std::string> pages = {f.Body()};
  QtTyped(f, "x");
  pages.push_back(f.Body());
  ASSERT_EQ(list.Count(), 1);
  std::vector<std::weak_ptr<const htmldoc::TpsDataChunk>> oldest;
  for (const htmldoc::TpsSharedChunk& piece : list.Item(0)->Pieces()) oldest.push_back(piece);
  const auto living = [&] {
    return static_cast<size_t>(
        std::count_if(oldest.begin(), oldest.end(), [](const auto& aPiece) { return !aPiece.expired(); }));
  };
  ASSERT_GE(oldest.size(), 1000u);
  // Each line break takes a step; the fiftieth after the first drops it.
  while (!list.HasDropped() && pages.size() < 60) {
    QtKey(f, Qt::Key_Return, Qt::ShiftModifier);
    pages.push_back(f.Body());
  }
  ASSERT_TRUE(list.HasDropped());
  EXPECT_EQ(list.Count(), 50);
  EXPECT_GT(living(), 0u);
  for (int round = 0; list.HasDropped() && round < 100; ++round) vcl::Application->ProcessMessages();
  EXPECT_FALSE(list.HasDropped());
  // All but the few pieces the steps kept share (the page's head, the
  // div's tags).
  EXPECT_LT(living(), oldest.size() / 100);
  std::vector<std::string> back = {f.Body()};
  while (f.Editor->CanUndo()) {
    f.Editor->Undo();
    if (f.Body() != back.back()) back.push_back(f.Body());
  }
  EXPECT_EQ(back.size(), 50u);
  EXPECT_TRUE(std::equal(back.begin(), back.end(), pages.rbegin()));
  while (f.Editor->CanRedo()) f.Editor->Redo();
  EXPECT_EQ(f.Body(), pages.back());
}

// A div of thousands of lines, every fortieth holding a picture floated
// beside it: each kind of key near a picture, far from one and at the
// div's ends gives a step that holds the page as a whole copy does, and
// undo all gives the page as loaded, redo all the page after the last key,
// byte for byte.
TEST(EditorUndo, KeysInABigDivOfLinesWithFloatedPicturesUndoAndRedoByteForByte) {
  std::string page = "<div id=\"0331BA3E-5EDC-4571-8323-9C5B5A3FA76E\">\n";
  for (int i = 1; i <= 1500; ++i) {
    page += "Line " + std::to_string(i) + ": ";
    if (i == 750) page += "<!-- EDITING POSITION -->";
    if (i % 40 == 0) page += "<img src=\"pic.bmp\" width=\"16\" height=\"16\" alt=\"pic\" align=\"left\">";
    page += "value of the sensor every minute <br>\n";
  }
  page += "</div>";
  EditorOnForm f(600, 400);
  f.Editor->LoadHTML(page);
  FocusEditor(f);
  const std::string loaded = f.Body();
  const auto down = [&](int aLines) {
    for (int i = 0; i < aLines; ++i) QtKey(f, Qt::Key_Down);
  };
  const struct {
    const char* Name;
    std::function<void()> Key;
  } keys[] = {
      {"a character", [&] { QtTyped(f, "x"); }},
      {"Backspace", [&] { QtKey(f, Qt::Key_Backspace); }},
      {"Delete", [&] { QtKey(f, Qt::Key_Delete); }},
      {"a line break", [&] { QtKey(f, Qt::Key_Return, Qt::ShiftModifier); }},
      {"Backspace joining two lines", [&] { QtKey(f, Qt::Key_Home); QtKey(f, Qt::Key_Backspace); }},
      {"Delete joining the next line", [&] { QtKey(f, Qt::Key_End); QtKey(f, Qt::Key_Delete); }},
      {"a character on a picture's line", [&] { down(10); QtKey(f, Qt::Key_End); QtTyped(f, "y"); }},
      {"Backspace at the start of a picture's line", [&] { QtKey(f, Qt::Key_Home); QtKey(f, Qt::Key_Backspace); }},
      {"a line break before a picture's line", [&] { down(39); QtKey(f, Qt::Key_End); QtKey(f, Qt::Key_Return, Qt::ShiftModifier); }},
      {"a new paragraph far down", [&] { down(200); QtKey(f, Qt::Key_Return); }},
      {"a character on the div's first line", [&] { QtKey(f, Qt::Key_Home, Qt::ControlModifier); QtTyped(f, "t"); }},
      {"Backspace on its last line", [&] { QtKey(f, Qt::Key_End, Qt::ControlModifier); QtKey(f, Qt::Key_Backspace); }},
  };
  for (const auto& key : keys) {
    SCOPED_TRACE(key.Name);
    const std::string before = f.Body();
    key.Key();
    EXPECT_NE(f.Body(), before) << "the key changed nothing";
    ASSERT_TRUE(NewStepHoldsThePage(f.Editor));
  }
  const std::string last = f.Body();
  while (f.Editor->CanUndo()) f.Editor->Undo();
  EXPECT_EQ(f.Body(), loaded);
  while (f.Editor->CanRedo()) f.Editor->Redo();
  EXPECT_EQ(f.Body(), last);
}

}  // namespace

namespace {

// Text typed where an undo or a redo left the page is a step of its own:
// the states there were to redo go, and one undo takes back the typing
// alone, to the state the undo or redo gave. Typed on after that, it joins
// its own step again.
TEST(EditorUndo, TypingAfterAnUndoOrARedoIsAStepOfItsOwn) {
  struct Row {
    const char* Name;
    std::function<void(TpsHTMLEdit*)> StepBack;  // leaves the page after command A
  } rows[] = {
      {"undo", [](TpsHTMLEdit* e) { e->Undo(); }},
      {"redo",
       [](TpsHTMLEdit* e) {
         e->Undo();
         e->Undo();
         e->Redo();
       }},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Name);
    EditorOnForm f;
    f.Editor->LoadFromString("<p>s<!-- EDITING POSITION --></p>", true, false);
    const std::string loaded = f.Body();
    f.Editor->InsertHTML("<i>A</i>", false);
    const std::string a = f.Body();
    f.Editor->InsertHTML("<i>B</i>", false);
    ASSERT_NE(f.Body(), a);
    row.StepBack(f.Editor);
    ASSERT_EQ(f.Body(), a);
    f.Editor->InsertText("q", false);
    f.Editor->InsertText("r", false);
    const std::string typed = f.Body();
    EXPECT_NE(typed.find("qr"), std::string::npos) << typed;
    EXPECT_FALSE(f.Editor->CanRedo()) << "the state with B is still there to redo";
    f.Editor->Redo();
    EXPECT_EQ(f.Body(), typed);
    f.Editor->Undo();
    EXPECT_EQ(f.Body(), a) << "the undo took back more than the typing";
    f.Editor->Undo();
    EXPECT_EQ(f.Body(), loaded);
    EXPECT_FALSE(f.Editor->CanUndo());
    f.Editor->Redo();
    EXPECT_EQ(f.Body(), a);
    f.Editor->Redo();
    EXPECT_EQ(f.Body(), typed);
    EXPECT_FALSE(f.Editor->CanRedo());
  }
}

// A command that changed nothing leaves its step on the list, as every
// command does; the typing after it joins that step and takes no second
// copy of the same page.
TEST(EditorUndo, TypingAfterACommandThatChangedNothingTakesNoSecondStep) {
  EditorOnForm f;
  f.Editor->LoadFromString("<p><!-- EDITING POSITION -->s</p>", true, false);
  f.Editor->InsertText("x", false);
  ViewKey(f.Editor, htmlview::psmKeyHome);
  ViewKey(f.Editor, htmlview::psmKeyBackspace);
  const Integer steps = f.Editor->UndoList().Count();
  f.Editor->InsertText("y", false);
  EXPECT_EQ(f.Editor->UndoList().Count(), steps);
  EXPECT_EQ(f.Body(), "<p>yxs</p>");
  f.Editor->Undo();
  EXPECT_EQ(f.Body(), "<p>xs</p>");
}

}  // namespace

namespace {

// Text put over a selection (a word picked in the thesaurus or the
// spelling, a key typed over selected text) is a step of its own, though
// typing before it joined one step: one undo gives back the word, the next
// the typing, and redo goes forward the same way.
TEST(EditorUndo, TextPutOverASelectionAfterTypingIsAStepOfItsOwn) {
  struct Row {
    const char* Name;
    std::function<void(TpsHTMLEdit*)> Select;
  } rows[] = {
      {"found", [](TpsHTMLEdit* e) { ASSERT_TRUE(e->FindText("happy", false, true, true)); }},
      {"word at the caret",
       [](TpsHTMLEdit* e) {
         ASSERT_TRUE(e->FindText("happy", false, true, true));
         e->MoveCursorToSelectionStart();
         e->ClearSelection();
         e->SelectWordAtCursor();
       }},
      {"everything", [](TpsHTMLEdit* e) { e->SelectAll(); }},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Name);
    EditorOnForm f;
    f.Editor->LoadFromString("<p>s<!-- EDITING POSITION --></p>", true, false);
    const std::string loaded = f.Body();
    for (const char* c : {" ", "I", " ", "a", "m", " ", "h", "a", "p", "p", "y"}) f.Editor->InsertText(c, false);
    const std::string typed = f.Body();
    ASSERT_EQ(typed, "<p>s I am happy</p>");
    row.Select(f.Editor);
    ASSERT_TRUE(f.Editor->HasTextSelection());
    f.Editor->InsertText("glad", false);
    const std::string replaced = f.Body();
    ASSERT_NE(replaced.find("glad"), std::string::npos) << replaced;
    f.Editor->Undo();
    EXPECT_EQ(f.Body(), typed) << "one undo took back more than the word";
    f.Editor->Undo();
    EXPECT_EQ(f.Body(), loaded);
    EXPECT_FALSE(f.Editor->CanUndo());
    f.Editor->Redo();
    EXPECT_EQ(f.Body(), typed);
    f.Editor->Redo();
    EXPECT_EQ(f.Body(), replaced);
    EXPECT_FALSE(f.Editor->CanRedo());
  }
}

// Calls made inside one undo step leave one snapshot, the first: a
// command that took its own keeps it from the text put over the
// selection after it, a step inside a step adds none, and the command
// after the step takes its own again.
TEST(EditorUndo, AnUndoStepKeepsOnlyItsFirstSnapshot) {
  struct Row {
    const char* Name;
    std::function<void(TpsHTMLEdit*)> Edit;
    const char* Edited;
    const char* AfterOneUndo;
  } rows[] = {
      {"a link made around the selection, then its text replaced",
       [](TpsHTMLEdit* e) {
         htmledit::TpsUndoStep step(*e);
         ASSERT_TRUE(e->FindText("example", false, true, true));
         e->InsertTagAroundSelection("<a href=\"x.htm\">", nullptr);
         e->InsertText("sample", false);
       },
       "<p>an <a href=\"x.htm\">sample</a> here</p>", "<p>an example here</p>"},
      {"a step inside a step",
       [](TpsHTMLEdit* e) {
         htmledit::TpsUndoStep outer(*e);
         {
           htmledit::TpsUndoStep inner(*e);
           e->InsertHTML("<i>1</i>", false);
         }
         e->InsertHTML("<i>2</i>", false);
       },
       "<p>an example here<i>1</i><i>2</i></p>", "<p>an example here</p>"},
      {"a command after the step",
       [](TpsHTMLEdit* e) {
         {
           htmledit::TpsUndoStep step(*e);
           e->InsertHTML("<i>1</i>", false);
         }
         e->InsertHTML("<i>2</i>", false);
       },
       "<p>an example here<i>1</i><i>2</i></p>", "<p>an example here<i>1</i></p>"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Name);
    EditorOnForm f;
    f.Editor->LoadFromString("<p>an example here<!-- EDITING POSITION --></p>", true, false);
    row.Edit(f.Editor);
    EXPECT_EQ(f.Body(), row.Edited);
    f.Editor->Undo();
    EXPECT_EQ(f.Body(), row.AfterOneUndo);
    f.Editor->Redo();
    EXPECT_EQ(f.Body(), row.Edited);
  }
}

}  // namespace

namespace {

// A cut is one step: its deletion takes no second copy of the page it
// saved already, so the second undo goes on to the command before it.
TEST(EditorUndo, ACutIsOneStep) {
  EditorOnForm f;
  f.Editor->LoadFromString("<p>an example here<!-- EDITING POSITION --></p>", true, false);
  const std::string loaded = f.Body();
  f.Editor->InsertHTML("<i>A</i>", false);
  const std::string a = f.Body();
  ASSERT_TRUE(f.Editor->FindText("example", false, true, true));
  f.Editor->CutToClipboard();
  const std::string cut = f.Body();
  ASSERT_EQ(cut.find("example"), std::string::npos) << cut;
  f.Editor->Undo();
  EXPECT_EQ(f.Body(), a);
  f.Editor->Undo();
  EXPECT_EQ(f.Body(), loaded) << "the second undo changed nothing";
  f.Editor->Redo();
  f.Editor->Redo();
  EXPECT_EQ(f.Body(), cut);
}

}  // namespace

// Fault: laying the page out again where it stood (as Reveal Tags does)
// took away the blank before each module tag's comment in the caret's
// paragraph: "Reading 200: <!--(READ TEMPC0)-->" came back as "Reading
// 200:<!--(READ TEMPC0)-->", and the module then sent its value joined to
// the colon. The page is kept as it was, in the body and three divs deep,
// and shows as before.
TEST(EditorUndo, ALayoutAnewKeepsTheBlanksAroundModuleTags) {
  for (const PageShape& shape : kPageShapes) {
    SCOPED_TRACE(shape.Name);
    EditorOnForm f(600, 400);
    f.Editor->LoadHTML(TaggedPage(shape));
    FocusEditor(f);
    const std::string opened = f.Body();
    const QImage shown = Grab(f.Editor);
    f.Editor->Relayout(false, false);
    const std::string after = f.Body();
    size_t at = 0;
    while (at < after.size() && at < opened.size() && after[at] == opened[at]) ++at;
    EXPECT_EQ(after, opened) << "first difference: " << after.substr(at > 40 ? at - 40 : 0, 80);
    EXPECT_TRUE(Grab(f.Editor) == shown) << "the page shows otherwise after its layout anew";
  }
}
