// The editing transactions of a text line: which transaction each key
// makes from the facts of the cursor's place, and the transactions run end
// to end on a root's edit operations (fixture in, HTML and cursor out)
// where the root carries them out alone; word selection across line
// breaks and the triple-click rule.
#include <gtest/gtest.h>

#include "EditRoot.h"
#include "htmledit/doc/psTableAccess.h"
#include "htmledit/view/psTextEditing.h"

namespace {

using namespace htmlview;
using htmlview::testing::EditRoot;

// Takes the ids in queue order, so one comparison with an expected vector checks which messages
// there are, how many, and their order.
std::vector<Integer> Ids(const TpsMessageQueueList& q) {
  std::vector<Integer> ids;
  for (const auto& m : q) ids.push_back(m->Id);
  return ids;
}

// These two take indexes 0 and 1 of a framed queue, which is why the tests below look for a
// transaction's own messages from q[2] on.
const std::vector<Integer> kOpen{psmBeginEdit, psmExtractChunk};

// Puts a transaction's own ids between the two opening and the three closing ones:
// Framed({psmInsertLineBreak}) gives six ids, with the line break at index 2 and
// psmDocumentChanged at index 4. The argument is taken by value and the constant is copied, so no
// call affects the next.
std::vector<Integer> Framed(std::vector<Integer> aMiddle) {
  std::vector<Integer> ids = kOpen;
  ids.insert(ids.end(), aMiddle.begin(), aMiddle.end());
  ids.insert(ids.end(), {psmRelayout, psmDocumentChanged, psmEndEdit});
  return ids;
}

TEST(TextEditing, TypingRunsOnTheRoot) {
  struct Case {
    const char* name;
    const char* in;
    const char* text;
    bool selection;
    const char* out;
  };
  // In the fixtures "|" is the cursor and "[" and "]" enclose the selection. The expected output
  // is in the same notation, so one string comparison checks both the HTML and the cursor's place.
  for (const Case& c : std::vector<Case>{
           {"a character at the cursor", "<p>ab|</p>", "x", false, "<p>abx|</p>"},
           {"the selection goes first", "<p>a[bc]|d</p>", "x", true, "<p>ax|d</p>"},
           {"no text: only the selection goes", "<p>a[bc]|d</p>", "", true, "<p>a|d</p>"},
       }) {
    SCOPED_TRACE(c.name);
    EditRoot doc(c.in);
    auto q = BuildTypingTransaction(rtl::Utf8ToWide(c.text), c.selection, true);
    // The expected ids follow from the row: deletion comes before insertion, so that the new text
    // lands where the selection was, and an empty text adds no insert message. The third row is
    // thus left with psmDeleteSelection alone.
    std::vector<Integer> middle;
    if (c.selection) middle.push_back(psmDeleteSelection);
    if (*c.text) middle.push_back(psmInsertText);
    EXPECT_EQ(Ids(q), Framed(middle));
    for (auto& m : q) EXPECT_TRUE(m->ToRoot);
    doc.Run(q);
    EXPECT_EQ(doc.Out(), c.out);
  }
  // Of these three combinations only (true, false) sends typing to the root; a true second
  // argument outweighs the first.
  EXPECT_FALSE(TypingGoesToRoot(false, false));
  EXPECT_FALSE(TypingGoesToRoot(true, true));
  EXPECT_TRUE(TypingGoesToRoot(true, false));
  // To the block, the queue is not marked for the root.
  for (auto& m : BuildTypingTransaction(u"x", false, false)) EXPECT_FALSE(m->ToRoot);
}

TEST(TextEditing, ShiftEnterTakesNoLineBreakWhileReadOnly) {
  // The argument is the read-only state. When it is true there is not even a frame: the queue is
  // empty, so nothing is begun that would have to be ended.
  EXPECT_TRUE(BuildLineBreakTransaction(true).empty());
  auto q = BuildLineBreakTransaction(false);
  EXPECT_EQ(Ids(q), Framed({psmInsertLineBreak}));
  for (auto& m : q) EXPECT_FALSE(m->ToRoot);  // to the line's block
}

TEST(TextEditing, WhatEnterDoes) {
  using enum TpsEnterAction;
  // A row's function changes only the facts in which the row differs from a default TpsEnterFacts.
  // The first row changes nothing, so it also pins the defaults: with them, Enter splits the
  // block.
  struct Case {
    const char* name;
    std::function<void(TpsEnterFacts&)> set;
    TpsEnterAction action;
  };
  // Rows that set two facts show which one wins. InTableCell alone gives LineBreak and
  // InEmptyListItem alone gives ListItemEnter, but InCustomTag turns both into Nothing.
  // InCustomTag alone gives Nothing too, until a selection or a split element id such as 7 turns
  // it into Split. A new rule in DecideEnter has to keep this precedence.
  const std::vector<Case> cases{
      {"a paragraph with text splits", [](TpsEnterFacts&) {}, Split},
      {"read-only", [](TpsEnterFacts& f) { f.ReadOnly = true; }, Nothing},
      {"a table cell takes a line break", [](TpsEnterFacts& f) { f.InTableCell = true; }, LineBreak},
      {"a table cell inside a custom tag", [](TpsEnterFacts& f) { f.InTableCell = f.InCustomTag = true; }, Nothing},
      {"an empty list item leaves its list", [](TpsEnterFacts& f) { f.InEmptyListItem = true; }, ListItemEnter},
      {"an empty item inside a custom tag", [](TpsEnterFacts& f) { f.InEmptyListItem = f.InCustomTag = true; },
       Nothing},
      {"inside a link", [](TpsEnterFacts& f) { f.CursorInLink = true; f.BlockHasText = true; }, Nothing},
      {"an empty block without multiple empty blocks",
       [](TpsEnterFacts& f) { f.AllowMultipleEmptyBlocks = false; f.BlockHasText = false; }, Nothing},
      {"a block with text without multiple empty blocks",
       [](TpsEnterFacts& f) { f.AllowMultipleEmptyBlocks = false; f.BlockHasText = true; }, Split},
      {"inside a custom tag away from its edge", [](TpsEnterFacts& f) { f.InCustomTag = true; }, Nothing},
      {"at a custom tag's edge", [](TpsEnterFacts& f) { f.InCustomTag = true; f.CustomSplitElementId = 7; }, Split},
      {"inside a custom tag with a selection", [](TpsEnterFacts& f) { f.InCustomTag = f.HasSelection = true; },
       Split},
      {"the split event forbids it", [](TpsEnterFacts& f) { f.SplitAllowed = false; }, Nothing},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // New facts for each row, so that a flag set by one row cannot reach the next.
    TpsEnterFacts f;
    c.set(f);
    EXPECT_EQ(DecideEnter(f), c.action);
  }
}

TEST(TextEditing, TheSplitTransaction) {
  // The dot is added only where it is missing, so a class may be given with or without it. An
  // empty class stays empty and does not become a lone ".".
  EXPECT_EQ(ClassSelector(""), "");
  EXPECT_EQ(ClassSelector("note"), ".note");
  EXPECT_EQ(ClassSelector(".note"), ".note");

  TpsEnterFacts plain;
  plain.FirstBlockClass = "intro";
  plain.SecondBlockClass = "";
  auto q = BuildSplitTransaction(plain);
  EXPECT_EQ(Ids(q), Framed({psmInsertMarkerBeforeCursor, psmSplitBlockAtMarker}));
  // The marker message and the split message below both carry the number 1: the split has to name
  // the marker that was put just before it, so the two numbers must change together.
  EXPECT_EQ(q[2]->GetParam(1), 1);
  const TpsMessage& split = *q[3];
  EXPECT_EQ(split.GetParam(1), 1);
  EXPECT_TRUE(split.Result);
  EXPECT_EQ(split.FirstBlockClass, ".intro");
  EXPECT_EQ(split.SecondBlockClass, "");
  // Index 5 is two opening messages, two of the split's own and psmRelayout before it. The kind of
  // change is a member of the derived message class, hence the cast; the assertion after it ends
  // the test before a null pointer could be read.
  const auto* change = dynamic_cast<const TpsNotifyDocumentChangeMsg*>(q[5].get());
  ASSERT_TRUE(change);
  EXPECT_EQ(change->Change, htmldoc::dcSplitCurrentBlock);
  for (auto& m : q) EXPECT_TRUE(m->ToRoot) << m->Id;

  // With a selection it goes first; at a custom tag's edge the marker is
  // put at the split element and the cursor moved to it.
  TpsEnterFacts custom;
  custom.InCustomTag = true;
  custom.CustomSplitElementId = 42;
  custom.CustomSplitAfter = true;
  // Assigning to q destroys the messages of the first transaction, so split and change must not be
  // used from here on.
  q = BuildSplitTransaction(custom);
  EXPECT_EQ(Ids(q), Framed({psmInsertMarkerAtElement, psmCursorToMarker, psmSplitBlockAtMarker}));
  EXPECT_EQ(q[2]->ElementId, 42u);
  EXPECT_TRUE(q[2]->Result);
  TpsEnterFacts selected;
  selected.HasSelection = true;
  q = BuildSplitTransaction(selected);
  // The deletion takes index 2 here and moves the marker and the split on by one, so the indexes
  // used for the plain split do not hold for this queue.
  EXPECT_EQ(Ids(q), Framed({psmDeleteSelection, psmInsertMarkerBeforeCursor, psmSplitBlockAtMarker}));
}

TEST(TextEditing, WhatBackspaceAndDeleteDo) {
  using enum TpsDeleteAction;
  // Both keys are decided from the same facts, so a row also shows where one key acts and the
  // other does not: at the start of a top-level list item Backspace makes a paragraph of it while
  // Delete does nothing.
  struct Case {
    const char* name;
    std::function<void(TpsDeleteFacts&)> set;
    TpsDeleteAction backspace, del;
  };
  // The combined rows fix the order of the tests. ReadOnly wins over a selection and a character,
  // and a selection over a character. OnlyTheLineJoins with a previous line gives JoinFirstLine,
  // but with AfterKeptBlock as well it gives JoinNestedBlock, and InTableCell turns either into
  // Nothing. ContentBeforeInBlock needs HasPreviousLine to join anything. For Delete, HasNextLine
  // gives JoinNextBlock unless the cursor is in a table cell or the next line lies in a table.
  const std::vector<Case> cases{
      {"read-only", [](TpsDeleteFacts& f) { f.ReadOnly = f.HasSelection = f.CharacterToDelete = true; }, Nothing,
       Nothing},
      {"a selection", [](TpsDeleteFacts& f) { f.HasSelection = f.CharacterToDelete = true; }, DeleteSelection,
       DeleteSelection},
      {"a character", [](TpsDeleteFacts& f) { f.CharacterToDelete = true; }, DeleteCharacter, DeleteCharacter},
      {"start of a nested list item", [](TpsDeleteFacts& f) { f.InListItem = f.ListInAnotherList = true; },
       DecreaseListIndent, Nothing},
      {"start of a top-level list item", [](TpsDeleteFacts& f) { f.InListItem = true; }, ListItemToParagraph,
       Nothing},
      {"a block inside a list", [](TpsDeleteFacts& f) { f.AncestorIsList = true; }, LeaveList, Nothing},
      {"start of the first block of a table cell", [](TpsDeleteFacts& f) { f.InTableCell = true; }, Nothing,
       Nothing},
      {"start of a block", [](TpsDeleteFacts& f) { f.HasNextLine = true; }, MergeWithPrevious, JoinNextBlock},
      {"after a nested block", [](TpsDeleteFacts& f) { f.ContentBeforeInBlock = f.HasPreviousLine = true; },
       JoinNestedBlock, Nothing},
      {"start of a block holding a block, after a paragraph",
       [](TpsDeleteFacts& f) { f.OnlyTheLineJoins = f.HasPreviousLine = true; }, JoinFirstLine, Nothing},
      {"start of a block holding a block, after a paragraph in a cell",
       [](TpsDeleteFacts& f) { f.OnlyTheLineJoins = f.HasPreviousLine = f.InTableCell = true; }, Nothing, Nothing},
      {"start of a block after a pre, an address or a rule",
       [](TpsDeleteFacts& f) { f.AfterKeptBlock = f.HasPreviousLine = f.OnlyTheLineJoins = true; }, JoinNestedBlock,
       Nothing},
      {"start of a cell's first block after a pre in it",
       [](TpsDeleteFacts& f) { f.AfterKeptBlock = f.HasPreviousLine = f.InTableCell = true; }, Nothing, Nothing},
      {"after a nested block, first line of the document",
       [](TpsDeleteFacts& f) { f.ContentBeforeInBlock = true; }, Nothing, Nothing},
      {"an empty paragraph before a list",
       [](TpsDeleteFacts& f) { f.InEmptyParagraph = f.NextLineInList = f.HasNextLine = true; }, MergeWithPrevious,
       DeleteEmptyParagraph},
      {"the next line lies in a table", [](TpsDeleteFacts& f) { f.HasNextLine = f.NextLineInTable = true; },
       MergeWithPrevious, Nothing},
      {"the end of a cell's text", [](TpsDeleteFacts& f) { f.InTableCell = f.HasNextLine = true; }, Nothing,
       Nothing},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TpsDeleteFacts f;
    c.set(f);
    EXPECT_EQ(DecideBackspace(f), c.backspace);
    EXPECT_EQ(DecideDelete(f), c.del);
  }
}

// The same action has two receivers: with Ctrl its messages are marked for the root, without it
// they are not, whichever the direction.
TEST(TextEditing, ACharacterIsDeletedByItsBlockAWordByTheRoot) {
  TpsDeleteFacts f;
  for (bool backward : {true, false}) {
    for (auto& m : BuildDeleteTransaction(TpsDeleteAction::DeleteCharacter, f, backward)) EXPECT_FALSE(m->ToRoot);
    f.Ctrl = true;
    for (auto& m : BuildDeleteTransaction(TpsDeleteAction::DeleteCharacter, f, backward)) EXPECT_TRUE(m->ToRoot);
    // The facts are shared by both directions, so Ctrl is cleared again before the second one
    // checks the deletion of a single character.
    f.Ctrl = false;
  }
}

TEST(TextEditing, DeletionRunsOnTheRoot) {
  using enum TpsDeleteAction;
  // "@M1@" and "@M2@" are markers that the joining transactions expect to find already in the
  // document. For JoinNextBlock M2 stands at the cursor and M1 at the start of the next block; for
  // JoinFirstLine and JoinNestedBlock M1 ends the text before and M2 stands at the cursor.
  // DeleteEmptyParagraph has M1 in the paragraph that goes and M2 where the cursor ends up. None
  // of them is left in the expected output.
  struct Case {
    const char* name;
    const char* in;
    TpsDeleteAction action;
    bool backward;
    std::function<void(TpsDeleteFacts&)> set;
    const char* out;
  };
  // The character rows without Ctrl hand the root messages that are not marked for it, and expect
  // them to be carried out all the same. The Ctrl rows show where a word ends: Backspace after
  // "one two" leaves the blank before "two", and Delete before "one, two" stops at the comma.
  const std::vector<Case> cases{
      {"Backspace deletes the character before", "<p>ab|</p>", DeleteCharacter, true, nullptr, "<p>a|</p>"},
      {"Ctrl+Backspace deletes the word", "<p>one two|</p>", DeleteCharacter, true,
       [](TpsDeleteFacts& f) { f.Ctrl = true; }, "<p>one |</p>"},
      {"Delete deletes the character after", "<p>a|bc</p>", DeleteCharacter, false, nullptr, "<p>a|c</p>"},
      {"Ctrl+Delete deletes the word", "<p>x|one, two</p>", DeleteCharacter, false,
       [](TpsDeleteFacts& f) { f.Ctrl = true; }, "<p>x|, two</p>"},
      {"a selection", "<p>a[bc]|d</p>", DeleteSelection, true, nullptr, "<p>a|d</p>"},
      {"Delete at a block's end joins the next block", "<p>ab|@M2@</p><p>@M1@cd</p>", JoinNextBlock, false,
       nullptr, "<p>ab|cd</p>"},
      {"the merge event's class", "<p>ab|@M2@</p><p class=\"note\">@M1@cd</p>", JoinNextBlock, false,
       [](TpsDeleteFacts& f) {
         // The first paragraph has no class, so the class on the joined one can come only from
         // MergedClass or from the second paragraph. In the JoinFirstLine row with a class, the
         // paragraph takes it and the div keeps its own.
         f.NextLineInOtherBlock = true;
         f.MergedClass = "note";
       },
       "<p class=\"note\">ab|cd</p>"},
      {"an empty paragraph before a list", "<p>|@M1@</p><ul><li>@M2@x</li></ul>", DeleteEmptyParagraph, false,
       nullptr, "<ul><li>|x</li></ul>"},
      {"Backspace at the start of a div holding a paragraph joins its first line to the paragraph before",
       "<p>ab@M1@</p><div>@M2@|cd<p>ef</p></div>", JoinFirstLine, true, nullptr,
       "<p>ab|cd</p><div><p>ef</p></div>"},
      {"the merge event's class for the paragraph", "<p>ab@M1@</p><div class=\"note\">@M2@|cd<p>ef</p></div>",
       JoinFirstLine, true,
       [](TpsDeleteFacts& f) { f.MergedClass = "note"; },
       "<p class=\"note\">ab|cd</p><div class=\"note\"><p>ef</p></div>"},
      {"Backspace after a nested block joins this block's content behind it",
       "<div><p>ab@M1@</p>@M2@|cd</div>", JoinNestedBlock, true, nullptr, "<div><p>ab|cd</p></div>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EditRoot doc(c.in);
    TpsDeleteFacts f;
    // Rows that need no facts pass nullptr, and calling an empty std::function throws.
    if (c.set) c.set(f);
    auto q = BuildDeleteTransaction(c.action, f, c.backward);
    // An empty queue would leave the fixture as it was and show up only as a difference in the
    // HTML; here it is reported as what it is. The assertion ends the whole test, so the rows
    // after it do not run.
    ASSERT_FALSE(q.empty());
    doc.Run(q);
    EXPECT_EQ(doc.Out(), c.out);
  }
}

TEST(TextEditing, ListAndMergeTransactions) {
  using enum TpsDeleteAction;
  TpsDeleteFacts f;
  f.NestedListItemCount = 2;
  auto q = BuildDeleteTransaction(ListItemToParagraph, f, true);
  // With two nested items the pair of outdent and marker removal comes twice, at indexes 3 to 6,
  // and only then is the item itself turned into a paragraph. The cursor is marked before all this
  // and put back at the end.
  EXPECT_EQ(Ids(q), Framed({psmMarkerAtCursor, psmOutdentListItem, psmRemoveMarker, psmOutdentListItem,
                            psmRemoveMarker, psmListItemToParagraph, psmCursorAtMarker}));
  // Sub-item i is outdented at marker i + 2.
  EXPECT_EQ(q[3]->GetParam(1), 2);
  EXPECT_EQ(q[6]->GetParam(1), 3);
  q = BuildDeleteTransaction(LeaveList, f, true);
  EXPECT_EQ(Ids(q), Framed({psmMarkerAtCursor, psmMarkBlockRange, psmSplitBlockAtMarkers, psmCursorAtMarker}));
  // The cursor's marker is number 3 here, and the message that marks the block range must carry
  // the same number as its third parameter.
  EXPECT_EQ(q[2]->GetParam(1), 3);
  EXPECT_EQ(q[3]->GetParam(3), 3);
  EXPECT_FALSE(q[4]->Result);
  // Merging with the previous block is the block's own: no extraction.
  q = BuildDeleteTransaction(MergeWithPrevious, f, true);
  // These two ids are the whole queue, with the change notice before the merge, so the expected
  // vector is written out and not made by Framed.
  EXPECT_EQ(Ids(q), (std::vector<Integer>{psmDocumentChanged, psmMergeBlocks}));
  EXPECT_FALSE(q[1]->ToRoot);
  // DecideBackspace can return DecreaseListIndent, yet no messages are built for it, so an empty
  // queue does not show that the decision was Nothing.
  EXPECT_TRUE(BuildDeleteTransaction(DecreaseListIndent, f, true).empty());
  EXPECT_TRUE(BuildDeleteTransaction(Nothing, f, true).empty());
}

TEST(TextEditing, TabAndShiftTabInTables) {
  struct Case {
    const char* name;
    const char* in;
    bool backward;
    const char* out;
  };
  // The appended row has as many cells as the last one and takes over their classes, but not their
  // text. Going back from "d", the only cell of its row, leads to "c", the third cell of the row
  // before: the column comes from the previous row's own length, not from the current one's.
  const std::vector<Case> cases{
      {"Tab to the next cell", "<table><tr><td>a|</td><td>b</td></tr></table>", false,
       "<table><tr><td>a</td><td>|b</td></tr></table>"},
      {"Tab from a row's last cell to the next row",
       "<table><tr><td>a</td><td>b|</td></tr><tr><td>c</td></tr></table>", false,
       "<table><tr><td>a</td><td>b</td></tr><tr><td>|c</td></tr></table>"},
      {"Tab in the last cell appends a row", "<table><tr><td class=\"note\">a</td><td>b|</td></tr></table>", false,
       "<table><tr><td class=\"note\">a</td><td>b</td></tr><tr><td class=\"note\">|</td><td></td></tr></table>"},
      {"Shift+Tab to the previous cell", "<table><tr><td>a</td><td>b|</td></tr></table>", true,
       "<table><tr><td>|a</td><td>b</td></tr></table>"},
      {"Shift+Tab to the previous row's last cell (rows of different lengths)",
       "<table><tr><td>a</td><td>b</td><td>c</td></tr><tr><td>d|</td></tr></table>", true,
       "<table><tr><td>a</td><td>b</td><td>|c</td></tr><tr><td>d</td></tr></table>"},
      {"Shift+Tab in the first cell changes nothing", "<table><tr><td>a|</td><td>b</td></tr></table>", true,
       "<table><tr><td>a|</td><td>b</td></tr></table>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EditRoot doc(c.in);
    TpsTablePlace place;
    {
      // The place is read from a copy of the chunk, so reading cannot alter the document that the
      // transaction then runs on. The table access works on that copy and is declared after it, so
      // it is destroyed first; only place outlives the block.
      auto copy = doc.Root->GetChunk(true);
      htmldoc::TpsChunkElement* start = copy->First();
      htmldoc::TpsTableDataAccess table(copy.get(), start, copy->Last(), nullptr, false);
      place = ReadTablePlace(table);
    }
    auto q = BuildTableTabTransaction(place, c.backward);
    doc.Run(q);
    EXPECT_EQ(doc.Out(), c.out);
  }
  // Going back from the first cell still gives the full frame of five messages with nothing
  // between them, unlike the read-only line break, whose queue is empty.
  TpsTablePlace first{0, 0, 2, 2, -1, 0};
  EXPECT_EQ(Ids(BuildTableTabTransaction(first, true)), Framed({}));
}

TEST(TextEditing, UpAndDownMakeAPlaceNextToATable) {
  struct Case {
    const char* name;
    bool down;
    const char* out;
  };
  for (const Case& c : std::vector<Case>{
           {"Down: after the closing tag", true,
            "<div><table><tr><td>a</td></tr></table>|~\xc2\xa0</div>"},
           {"Up: before the opening tag", false,
            "<div>|~\xc2\xa0<table><tr><td>a</td></tr></table></div>"},
       }) {
    SCOPED_TRACE(c.name);
    EditRoot doc("<div><table><tr><td>a|</td></tr></table></div>");
    // The table is edited from outside, at one of its own tags: the closing one for Down, the
    // opening one for Up. The transaction gets the tag's id, not the pointer, so the element need
    // not stay where it is while the queue runs.
    htmldoc::TpsChunkElement* tag = doc.Element(c.down ? "</table>" : "<table>");
    ASSERT_TRUE(tag);
    auto q = BuildTableEdgeTransaction(tag->Id, c.down);
    // The list is written out because this transaction closes differently from Framed: it reports
    // psmCursorMoved and not psmDocumentChanged. The old cursor is removed before the two inserts;
    // otherwise the one in the cell would remain beside the new one.
    EXPECT_EQ(Ids(q), (std::vector<Integer>{psmBeginEdit, psmExtractChunk, psmRemoveCursorElement,
                                            psmInsertElementAfter, psmInsertElementAfter, psmRelayout,
                                            psmCursorMoved, psmEndEdit}));
    doc.Run(q);
    EXPECT_EQ(doc.Out(), c.out);
    // The blank ("~" in the notation) is the one placeholder.
    auto chunk = doc.Root->GetChunk(true);
    // The chunk is fetched again after the run, and its elements are counted by flag: the HTML
    // comparison shows where the blank stands, the count that no other element was flagged along
    // with it.
    Integer placeholders = 0;
    for (auto* e = chunk->First(); e; e = e->Next) placeholders += e->Placeholder ? 1 : 0;
    EXPECT_EQ(placeholders, 1);
    chunk->Check();
  }
}

// A clean-up after an edit drops the places made beside a table that the
// caret has left, wherever they stand, and keeps the one on the caret's
// line (the run of words between block tags), whichever comes first.
TEST(TextEditing, AnEditDropsThePlacesOffTheCaretsLineOnly) {
  const std::string table = "<table><tr><td>x</td></tr></table>";
  // The blank is a string of its own, joined at run time. A hexadecimal escape takes in all hex
  // digits that follow, so with "c|d" in the same literal the "c" would be read as part of "\xa0".
  const std::string place = "~\xc2\xa0";
  struct Case {
    const char* name;
    std::string in, out;
  };
  for (const Case& c : std::vector<Case>{
           {"none anywhere", "<div>" + table + "c|d</div>", "<div>" + table + "c|d</div>"},
           {"one before the caret's line goes", "<div>" + place + table + "c|d</div>", "<div>" + table + "c|d</div>"},
           {"one after the caret's line goes", "<div>c|d" + table + place + "</div>", "<div>c|d" + table + "</div>"},
           {"one on the caret's line stays, one after it goes", "<div>c|d" + place + table + place + "</div>",
            "<div>c|d" + place + table + "</div>"},
           {"one before the caret's line goes, one on it stays", "<div>" + place + table + place + "c|d</div>",
            "<div>" + table + place + "c|d</div>"},
           {"on both sides of the caret's line both go", "<div>" + place + table + "c|d" + table + place + "</div>",
            "<div>" + table + "c|d" + table + "</div>"},
       }) {
    SCOPED_TRACE(c.name);
    EditRoot doc(c.in);
    std::vector<TpsMessagePtr> q;
    // The queue holds only framing messages, with no edit between them and no psmDocumentChanged,
    // so the places are dropped by the frame itself and not by a particular edit.
    for (const Integer id : {psmBeginEdit, psmExtractChunk, psmRelayout, psmEndEdit})
      q.push_back(std::make_unique<TpsMessage>(mrCommand, id, nullptr));
    doc.Run(q);
    EXPECT_EQ(doc.Out(), c.out);
  }
}

TEST(TextEditing, WordSelectionAcrossLineBreaks) {
  struct Case {
    const char* name;
    std::vector<const char*> lines;
    Integer line, index;
    bool found;
    TpsWordPosition start, end;
  };
  // Lines and indexes count from 0 and the end is the last character of the word, not the one
  // after it: in "one two three" index 5 gives 4 to 6. The index is a place between characters, so
  // 3 in "one two" still finds "one", while 2 in "a  b" has a blank on either side and finds
  // nothing. A word goes on into a neighbouring line only if no blank or delimiter stands at the
  // break; "bbb" fills its line and so grows both ways.
  const std::vector<Case> cases{
      {"a word inside its line", {"one two three"}, 0, 5, true, {0, 4}, {0, 6}},
      {"the cursor right after a word", {"one two"}, 0, 3, true, {0, 0}, {0, 2}},
      {"no word at the cursor", {"a  b"}, 0, 2, false, {}, {}},
      {"a word broken over two lines", {"one lon", "gword end"}, 1, 2, true, {0, 4}, {1, 4}},
      {"from the first half", {"one lon", "gword end"}, 0, 5, true, {0, 4}, {1, 4}},
      {"over a whole middle line", {"x aaa", "bbb", "ccc y"}, 1, 1, true, {0, 2}, {2, 2}},
      {"a line that ends with a blank stops", {"one ", "two"}, 1, 1, true, {1, 0}, {1, 2}},
      {"a line that starts with a delimiter stops", {"one", ".two"}, 0, 1, true, {0, 0}, {0, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<TpsWordLine> lines;
    for (const char* l : c.lines) lines.push_back({rtl::Utf8ToWide(l)});
    TpsWordPosition start, end;
    EXPECT_EQ(SelectWordAcrossLines(lines, c.line, c.index, start, end), c.found);
    // The positions are compared only when a word was found; what they hold otherwise is left
    // open.
    if (c.found) {
      EXPECT_EQ(start, c.start);
      EXPECT_EQ(end, c.end);
    }
  }
}

TEST(TextEditing, TripleClick) {
  TpsClickTracker clicks;
  // Before the first double click no click counts as a triple one, however small the time.
  EXPECT_FALSE(clicks.IsTripleClick(100, 5, 5, 500));
  clicks.DoubleClicked(1000, 40, 12);
  struct Case {
    uint32_t time;
    Integer x, y;
    bool triple;
  };
  // The limit of 500 is inclusive: 1500 is 500 after the double click and counts, 1501 does not. A
  // move by one in x or y is enough to refuse. Several rows ask about the same double click, so
  // asking must not use it up.
  for (const Case& c : std::vector<Case>{{1000, 40, 12, true},
                                         {1500, 40, 12, true},
                                         {1501, 40, 12, false},
                                         {1200, 41, 12, false},
                                         {1200, 40, 13, false}}) {
    SCOPED_TRACE(c.time);
    EXPECT_EQ(clicks.IsTripleClick(c.time, c.x, c.y, 500), c.triple);
  }
  // Across a wrap of the tick count.
  clicks.DoubleClicked(0xFFFFFF00u, 1, 1);
  // In unsigned 32-bit arithmetic 0x10 minus 0xFFFFFF00 is 0x110, that is 272, which is within
  // 500. A signed or wider subtraction would give a large negative number instead.
  EXPECT_TRUE(clicks.IsTripleClick(0x00000010u, 1, 1, 500));
}

}  // namespace
