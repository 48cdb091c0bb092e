// The block-level edits a block carries out on its gathered list, and
// those only the body carries out as they need the whole document, run as
// the editor runs them: a transaction posted to the body (begin, gather,
// the edits, relayout, end) through the window manager, the document read
// back in the fixture notation.
#include <gtest/gtest.h>

#include <functional>

#include "LayoutFixture.h"
#include "htmldoc/support/ChunkFixture.h"

namespace {

using namespace htmlview;
using namespace htmlview::testing;
using htmldoc::testing::DumpFixture;
using htmldoc::testing::ReadFixture;

using Setup = std::function<void(TpsMessage&, htmldoc::TpsDataChunk&)>;

// One row of the tables below. Prepare fills in the message for Id before it runs and may be null
// when the edit needs no arguments. After is compared as text, so blanks and the way a tag is
// written count. AllowBreaks stands last with a default, so that rows which do not care can leave
// it out.
struct BlockEditCase {
  const char* Name;
  const char* Before;
  Integer Id;
  Setup Prepare;
  const char* After;
  bool AllowBreaks = true;
};

// The option is set before the page is loaded, and nothing runs until ProcessMessages: the five
// messages are first queued in the order begin, gather, edit, relayout, end. The result is read
// back after the last one, so it shows the document and not the gathered list.
std::string RunBlockEdit(const BlockEditCase& c) {
  LayoutPage page;
  page.Host.Options["AllowMultipleLineBreaks"] = c.AllowBreaks ? 1 : 0;
  page.LoadChunk(ReadFixture(c.Before, page.Host.Events));
  // Taken before any edit runs, so that Prepare can look elements up by their text. The copies
  // carry the same element Ids as the page's own document, which lets an Id found here name an
  // element there.
  std::unique_ptr<htmldoc::TpsDataChunk> copy = page.Body->GetChunk(true);
  // The reference is taken before the move, since m no longer holds the message afterwards. The
  // manager owns it from then on, so the reference may be used while the message still waits in
  // the queue: all fields have to be set before ProcessMessages.
  const auto post = [&](Integer aId) -> TpsMessage& {
    TpsMessagePtr m = TpsMessage::Create(mrCommand, aId, page.Body);
    TpsMessage& ref = *m;
    page.Manager.PostMessage(std::move(m));
    return ref;
  };
  post(psmBeginEdit);
  post(psmExtractChunk);
  TpsMessage& edit = post(c.Id);
  edit.Flags.SetFlag(mfChangesDocument, true);
  // An empty Prepare has to be passed over, as calling an empty std::function throws.
  if (c.Prepare) c.Prepare(edit, *copy);
  post(psmRelayout);
  post(psmEndEdit);
  page.Manager.ProcessMessages();
  return DumpFixture(*page.Body->GetChunk(true));
}

// Fills parameter 1, which the marker edits read as the number of their marker: Param1(1) points
// the edit at @M1@.
Setup Param1(Integer aValue) {
  return [aValue](TpsMessage& m, htmldoc::TpsDataChunk&) { m.SetParam(1, aValue); };
}

// The case name goes into the failure message because all rows share this one line. EXPECT rather
// than ASSERT lets the remaining rows run after a failed one.
void RunTable(const std::vector<BlockEditCase>& aCases) {
  for (const BlockEditCase& c : aCases) EXPECT_EQ(RunBlockEdit(c), c.After) << c.Name;
}

}  // namespace

// An inserted break is dumped as <br /> while one read from the fixture stays <br>, which shows
// whether the edit added a break or just moved the caret. With multiple breaks refused, "ab|<br>
// cd" gains no tag: the caret passes the existing break and the blank behind it and stops before
// "cd".
TEST(BlockEdits, LineBreaks) {
  RunTable({
      {"inserted before the cursor", "<body><p>ab|c</p></body>", psmInsertLineBreak, nullptr,
       "<body><p>ab<br />|c</p></body>"},
      {"a second one allowed by default", "<body><p>ab<br>|c</p></body>", psmInsertLineBreak, nullptr,
       "<body><p>ab<br><br />|c</p></body>"},
      {"refused right after a break, blanks passed over", "<body><p>ab<br> |c</p></body>", psmInsertLineBreak,
       nullptr, "<body><p>ab<br> |c</p></body>", false},
      {"before a break the caret moves behind it", "<body><p>ab|<br> cd</p></body>", psmInsertLineBreak, nullptr,
       "<body><p>ab<br> |cd</p></body>", false},
      {"behind a last break when no character follows", "<body><p>ab|<br></p></body>", psmInsertLineBreak,
       nullptr, "<body><p>ab<br>|</p></body>", false},
      {"away from any break still inserted", "<body><p>a|b</p></body>", psmInsertLineBreak, nullptr,
       "<body><p>a<br />|b</p></body>", false},
  });
}

// Marker 1 starts out directly in the body. An empty paragraph next to it, on either side, takes
// it in; between two paragraphs, one of them holding text and neither of them empty, a new one is
// put around it.
TEST(BlockEdits, MarkerIntoParagraph) {
  RunTable({
      {"a new paragraph around it", "<body><p>a</p>@M1@<p>b</p></body>", psmEnsureMarkerInParagraph, Param1(1),
       "<body><p>a</p><p>@M1@</p><p>b</p></body>"},
      {"into the empty paragraph before it", "<body><p>a</p><p></p>@M1@</body>", psmEnsureMarkerInParagraph,
       Param1(1), "<body><p>a</p><p>@M1@</p></body>"},
      {"into the empty paragraph after it", "<body>@M1@<p></p><p>a</p></body>", psmEnsureMarkerInParagraph,
       Param1(1), "<body><p>@M1@</p><p>a</p></body>"},
  });
}

// The blocks around the marker are closed before it and opened again after it, and a half left
// without content is dropped. So the middle item gives two lists, the last item one list with the
// marker behind it, and the sole item none. In the last item the blank before the marker goes too.
// The climb ends at a table cell, which keeps the marker inside.
TEST(BlockEdits, MarkerLiftedOutOfBlocks) {
  RunTable({
      {"a middle item splits its list", "<body><ul><li>a</li><li>@M1@</li><li>c</li></ul></body>",
       psmLiftMarkerOutOfBlocks, Param1(1), "<body><ul><li>a</li></ul>@M1@<ul><li>c</li></ul></body>"},
      {"the last item leaves after its list", "<body><ul><li>a</li><li> @M1@</li></ul></body>",
       psmLiftMarkerOutOfBlocks, Param1(1), "<body><ul><li>a</li></ul>@M1@</body>"},
      {"the only item takes its list along", "<body><ol><li>@M1@</li></ol><p>x</p></body>",
       psmLiftMarkerOutOfBlocks, Param1(1), "<body>@M1@<p>x</p></body>"},
      {"text before and after: split with the inline tags",
       "<body><p><b>ab@M1@cd</b></p></body>", psmLiftMarkerOutOfBlocks, Param1(1),
       "<body><p><b>ab</b></p>@M1@<p><b>cd</b></p></body>"},
      {"never out of a table cell",
       "<body><table><tr><td><ul><li>@M1@</li></ul></td></tr></table></body>", psmLiftMarkerOutOfBlocks,
       Param1(1), "<body><table><tr><td>@M1@</td></tr></table></body>"},
  });
}

TEST(BlockEdits, InlineTagsRemoved) {
  // Value counts the spans around the cursor from the inside, starting at 0: in <b><i>a|b</i></b>
  // index 0 is the i and index 1 the b, while index 3 in a single b matches nothing and leaves the
  // text as it was. Result serves as an input here. When it is true and just blanks follow the
  // caret within the span, the span stays and caret and blanks move out behind it.
  const auto span = [](Integer aIndex, bool aKeepTyping) {
    return [aIndex, aKeepTyping](TpsMessage& m, htmldoc::TpsDataChunk&) {
      m.Value = aIndex;
      m.Result = aKeepTyping;
    };
  };
  // Parameter 1 names marker 1. Result chooses how the tag is found: true looks for the one with
  // TagCode, so TAG_A takes the link although the b lies further in; false takes the innermost tag
  // still open at the marker, and the code passed is 0.
  const auto atMarker = [](bool aByCode, Byte aCode) {
    return [aByCode, aCode](TpsMessage& m, htmldoc::TpsDataChunk&) {
      m.SetParam(1, 1);
      m.Result = aByCode;
      m.TagCode = aCode;
    };
  };
  // In the rows that work at a marker the marker itself is gone from the result, even where no tag
  // was removed. In the two rows that set Option, the custom pair goes along just when it encloses
  // nothing but the span: the "x" between <@cust> and <b> is enough to keep it.
  RunTable({
      {"the innermost span at the cursor", "<body><p><b><i>a|b</i></b></p></body>", psmRemoveSpanByIndex,
       span(0, false), "<body><p><b>a|b</b></p></body>"},
      {"the next one out", "<body><p><b><i>a|b</i></b></p></body>", psmRemoveSpanByIndex, span(1, false),
       "<body><p><i>a|b</i></p></body>"},
      {"no span of that index", "<body><p><b>a|b</b></p></body>", psmRemoveSpanByIndex, span(3, false),
       "<body><p><b>a|b</b></p></body>"},
      {"at the span's end the caret and blanks step out", "<body><p><b>ab| </b>c</p></body>",
       psmRemoveSpanByIndex, span(0, true), "<body><p><b>ab</b> |c</p></body>"},
      {"text after the caret: the span goes", "<body><p><b>a|b</b>c</p></body>", psmRemoveSpanByIndex,
       span(0, true), "<body><p>a|bc</p></body>"},
      {"with its custom wrapper", "<body><p>x<@cust><b>a|b</b></@cust>y</p></body>", psmRemoveSpanByIndex,
       [](TpsMessage& m, htmldoc::TpsDataChunk&) { m.Option = true; }, "<body><p>xa|by</p></body>"},
      {"a custom pair that is no wrapper stays", "<body><p><@cust>x<b>a|b</b></@cust></p></body>",
       psmRemoveSpanByIndex, [](TpsMessage& m, htmldoc::TpsDataChunk&) { m.Option = true; },
       "<body><p><@cust>xa|b</@cust></p></body>"},
      {"the innermost open tag before the marker", "<body><p><a href=\"x\"><b>a@M1@b</b></a></p></body>",
       psmRemoveInlineTagsAtMarker, atMarker(false, 0), "<body><p><a href=\"x\">ab</a></p></body>"},
      {"only a link", "<body><p><a href=\"x\"><b>a@M1@b</b></a></p></body>", psmRemoveInlineTagsAtMarker,
       atMarker(true, htmldoc::TAG_A), "<body><p><b>ab</b></p></body>"},
      {"a closed tag before the marker stays", "<body><p><i>a</i>b@M1@</p></body>", psmRemoveInlineTagsAtMarker,
       atMarker(false, 0), "<body><p><i>a</i>b</p></body>"},
      {"every formatting tag but links", "<body><p><b>a</b><a href=\"x\"><i>b</i></a>c</p></body>",
       psmRemoveInlineTags, nullptr, "<body><p>a<a href=\"x\">b</a>c</p></body>"},
  });
}

// Square brackets mark the selection. Tags put in by an edit lie outside it while the paragraph
// tags between two runs remain inside, so the selection over "b" and "c" in two paragraphs is
// dumped as three bracketed stretches: [b], the paragraph tags, and [c].
TEST(BlockEdits, SelectionWrappedAndFreed) {
  // Text carries the opening tag as it would be written, and the edit adds the matching end tag
  // itself. The lambda keeps the pointer and not a copy of the characters, which is fine for the
  // string literals passed here.
  const auto text = [](const char* aText) {
    return [aText](TpsMessage& m, htmldoc::TpsDataChunk&) { m.Text = aText; };
  };
  // Next to an equal tag no second pair appears: the end tag of <b>a</b> moves behind "bc".
  // Removing works the other way round, closing the tag before the selected run and opening it
  // again after it, so "a" and "d" stay bold.
  RunTable({
      {"one run wrapped", "<body><p>a[bc]d</p></body>", psmWrapSelectionInCustomTag, text("<b>"),
       "<body><p>a<b>[bc]</b>d</p></body>"},
      {"each block's run wrapped apart", "<body><p>a[b</p><p>c]d</p></body>", psmWrapSelectionInCustomTag,
       text("<i>"), "<body><p>a<i>[b]</i>[</p><p>]<i>[c]</i>d</p></body>"},
      {"the caret before the run ends inside", "<body><p>a|[bc]d</p></body>", psmWrapSelectionInCustomTag,
       text("<b>"), "<body><p>a<b>|[bc]</b>d</p></body>"},
      {"applied next to an equal tag widens it", "<body><p><b>a</b>[bc]d</p></body>", psmApplyTagToSelection,
       text("<b>"), "<body><p><b>a[bc]</b>d</p></body>"},
      {"removed from the selection", "<body><p><b>a[bc]d</b></p></body>", psmRemoveTagFromSelection, text("<b>"),
       "<body><p><b>a</b>[bc]<b>d</b></p></body>"},
      {"removed in every block", "<body><p><b>a[b</b></p><p><b>c]d</b></p></body>", psmRemoveTagFromSelection,
       text("<b>"), "<body><p><b>a[</b>b</p><p>c<b>]d</b></p></body>"},
  });
}

TEST(BlockEdits, ElementMarked) {
  // Each character is an element of its own, so the text "b" finds a single one in "abc".
  // Parameters 1 and 2 are the numbers of the markers to set before and after that element.
  const auto mark = [](const char* aText) {
    return [aText](TpsMessage& m, htmldoc::TpsDataChunk& aCopy) {
      m.ElementId = htmldoc::testing::At(aCopy, aText)->Id;
      m.SetParam(1, 1);
      m.SetParam(2, 2);
    };
  };
  RunTable({
      {"a character", "<body><p>abc</p></body>", psmMarkElementWithWrappers, mark("b"),
       "<body><p>a@M1@b@M2@c</p></body>"},
  });
}

// The messages go straight to the body's HandleMessage instead of through the manager, so that an
// exception reaches the test at the call that raised it.
TEST(BlockEdits, EditsNeedTheGatheredListAndTheirMarkers) {
  LayoutPage page;
  page.LoadChunk(ReadFixture("<body><p>a|b</p></body>", page.Host.Events));
  // Nothing has been gathered yet, so there is no list to edit. The type of the exception is left
  // open here, unlike for the missing markers below.
  TpsMessage lineBreak(mrCommand, psmInsertLineBreak, page.Body);
  EXPECT_ANY_THROW(page.Body->HandleMessage(lineBreak));

  TpsMessage extract(mrCommand, psmExtractChunk, page.Body);
  page.Body->HandleMessage(extract);
  TpsMessage lift(mrCommand, psmLiftMarkerOutOfBlocks, page.Body);
  // The document holds no marker 5. The list has been gathered by now, so the missing marker alone
  // is what makes the two edits throw.
  lift.SetParam(1, 5);
  EXPECT_THROW(page.Body->HandleMessage(lift), htmldoc::EpsHtmlEditException);
  TpsMessage paragraph(mrCommand, psmEnsureMarkerInParagraph, page.Body);
  paragraph.SetParam(1, 5);
  EXPECT_THROW(page.Body->HandleMessage(paragraph), htmldoc::EpsHtmlEditException);
  // Puts the gathered list back into the document. The text must come back unchanged, which shows
  // that the two refused edits gave up before altering the list.
  TpsMessage relayout(mrCommand, psmRelayout, page.Body);
  page.Body->HandleMessage(relayout);
  EXPECT_EQ(DumpFixture(*page.Body->GetChunk(true)), "<body><p>a|b</p></body>");
}

// Shift+Enter's transaction on a paragraph: the break makes the block
// taller, so the root lays the page out again, and the editor still hears
// of one change.
TEST(BlockEdits, AnEscalatedLineBreakNotifiesOnce) {
  LayoutPage page;
  page.LoadChunk(ReadFixture("<body><p>ab|c</p><p>d</p></body>", page.Host.Events));
  // The transaction is addressed to the paragraph and not to the body as in the tables above, so
  // the growth has to be passed up from there.
  TpsWindow* paragraph = page.Body->Child(0);
  // Kept as a number, and the child is fetched again after the edit, so the check does not depend
  // on this window living through the new layout.
  const Integer before = paragraph->Height;
  // Loading the page records calls too; without clearing them the two counts at the end would
  // include them.
  page.Host.Calls.clear();
  for (Integer id : {psmBeginEdit, psmExtractChunk, psmInsertLineBreak, psmRelayout, psmDocumentChanged,
                     psmEndEdit}) {
    TpsMessagePtr m = TpsMessage::Create(mrCommand, id, paragraph);
    if (id == psmInsertLineBreak) m->Flags.SetFlag(mfChangesDocument, true);
    page.Manager.PostMessage(std::move(m));
  }
  page.Manager.ProcessMessages();
  EXPECT_EQ(DumpFixture(*page.Body->GetChunk(true)), "<body><p>ab<br />|c</p><p>d</p></body>");
  EXPECT_GT(page.Body->Child(0)->Height, before);
  // Both counts must be exactly one: a second layout run fails the test just as a missing one
  // does. The same holds for the notification, although the transaction carries both a flagged
  // edit and psmDocumentChanged.
  EXPECT_EQ(std::count(page.Host.Calls.begin(), page.Host.Calls.end(), "LayoutRunning 1"), 1);
  EXPECT_EQ(std::count(page.Host.Calls.begin(), page.Host.Calls.end(), "NotifyDocumentChange 0"), 1);
}

// Backspace at a block's start (270 to the block): its content joins the
// previous block, which keeps its tag and takes the class the merge event
// returns; the first block of the page has nothing to join.
TEST(BlockEdits, MergeWithThePreviousBlock) {
  // Block is the index among the body's children of the block that gets the message. A null Event
  // means that no merge event is expected.
  struct MergeCase {
    const char* Name;
    const char* Before;
    int Block;
    const char* MergedClass;  // nullptr: the event leaves it
    const char* After;
    const char* Event;
  };
  // Event must match the recorded call to the letter: the classes of the previous and the merged
  // block, each after a blank. With two blocks without a class three blanks in a row are left
  // before "empty". In the first row the h1's content ends up in a p, as the previous block's tag
  // wins.
  const MergeCase cases[] = {
      {"into the previous paragraph", "<body><p class=\"a\">ab</p><h1 class=\"b\">|cd</h1></body>", 1, nullptr,
       "<body><p class=\"a\">ab|cd</p></body>", "OnMergeBlocks a b"},
      {"the class the event returns", "<body><p class=\"a\">ab</p><p class=\"b\">|cd</p></body>", 1, "c",
       "<body><p class=\"c\">ab|cd</p></body>", "OnMergeBlocks a b"},
      {"an empty block merged", "<body><p>ab</p><p>|</p></body>", 1, nullptr, "<body><p>ab|</p></body>",
       "OnMergeBlocks   empty"},
      {"the first block has no previous one", "<body><p>|ab</p><p>cd</p></body>", 0, nullptr,
       "<body><p>|ab</p><p>cd</p></body>", nullptr},
  };
  for (const MergeCase& c : cases) {
    SCOPED_TRACE(c.Name);
    LayoutPage page;
    // The rules set colours and no sizes. The page used for comparison at the end is laid out
    // without this sheet, so a rule here that changed sizes could make the two layouts differ.
    htmldoc::testing::LoadCss(page.Host.Sheet, ".a { color: red } .b { color: blue } .c { color: green }");
    page.LoadChunk(ReadFixture(c.Before, page.Host.Events));
    // The relayout measures on the device context the editor hands out.
    page.Host.DC = &page.Fake;
    // Without a handler the class stays that of the previous block. The handler refers to the case
    // by reference, which holds because the page is gone before the loop moves on to the next
    // case.
    if (c.MergedClass) page.Host.OnMergeBlocks = [&c](AnsiString& aClass) { aClass = c.MergedClass; };
    page.Host.Calls.clear();
    TpsWindow* block = page.Body->Child(c.Block);
    // This one message is all the test posts. No begin, gather or relayout goes with it, so
    // handling it has to bring about the whole edit.
    page.Manager.PostMessage(TpsMessage::Create(mrCommand, psmMergeBlocks, block));
    page.Manager.ProcessMessages();
    EXPECT_EQ(DumpFixture(*page.Body->GetChunk(true)), c.After);
    // An event raised twice counts as not fired, since exactly one call is asked for. The empty
    // string stands in for a null Event because the recorded strings cannot be compared with a
    // null pointer.
    const bool fired = std::count(page.Host.Calls.begin(), page.Host.Calls.end(), c.Event ? c.Event : "") == 1;
    EXPECT_EQ(fired, c.Event != nullptr) << ::testing::PrintToString(page.Host.Calls);
    // The edited page has to look like a page freshly loaded with the resulting document. This
    // catches positions or heights that an update of the existing layout left behind, which the
    // text comparison above cannot see.
    EXPECT_EQ(DumpLayout(page.Body), [&] {
      LayoutPage fresh;
      fresh.LoadChunk(page.Body->GetChunk(true));
      return DumpLayout(fresh.Body);
    }());
  }
}

namespace {

// Finds a list item by its number in document order, an outer item before those nested in it. aN
// is shared by all levels of the recursion and counted down at each item: for number 1 in a nested
// list the outer item takes it from 1 to 0, and the inner one meets 0 and is returned. The
// caller's variable is used up by this. Null when there are fewer items.
TpsWindow* NthListItem(TpsWindow* aNode, int& aN) {
  // The type test has to come first: aN must go down at list items alone, not at the other nodes
  // passed on the way.
  if (dynamic_cast<TpsListItemNode*>(aNode) && aN-- == 0) return aNode;
  for (TpsWindow* c : aNode->ChildList())
    if (TpsWindow* found = NthListItem(c, aN)) return found;
  return nullptr;
}

}  // namespace

// Enter in an empty list item (1030 to the item): the item goes, the
// caret leaves the list (split when the item stood in the middle), in a
// paragraph of its own unless a cell holds it.
TEST(BlockEdits, EnterInAnEmptyListItem) {
  // Item counts from 0 over all lists of the page in document order, nested ones included.
  struct EnterCase {
    const char* Name;
    const char* Before;
    int Item;
    const char* After;
  };
  // In the nested case the inner list holds nothing but the empty item, so it goes as well, and
  // the caret leaves the outer list too, whose "a" stays. In a cell the caret may stand directly
  // behind the list; it still gets a paragraph there when the list is split, as it then stands
  // between two lists.
  const EnterCase cases[] = {
      {"a middle item splits the list", "<body><ul><li>a</li><li>|</li><li>c</li></ul></body>", 1,
       "<body><ul><li>a</li></ul><p>|</p><ul><li>c</li></ul></body>"},
      {"the last item", "<body><ol><li>a</li><li>|</li></ol><p>z</p></body>", 1,
       "<body><ol><li>a</li></ol><p>|</p><p>z</p></body>"},
      {"a nested list's last item goes up to the body", "<body><ul><li>a<ul><li>|</li></ul></li></ul></body>", 1,
       "<body><ul><li>a</li></ul><p>|</p></body>"},
      {"the last item in a cell stays in the cell",
       "<body><table><tr><td><ul><li>a</li><li>|</li></ul></td></tr></table></body>", 1,
       "<body><table><tr><td><ul><li>a</li></ul>|</td></tr></table></body>"},
      {"a middle item in a cell gets a paragraph",
       "<body><table><tr><td><ul><li>a</li><li>|</li><li>c</li></ul></td></tr></table></body>", 1,
       "<body><table><tr><td><ul><li>a</li></ul><p>|</p><ul><li>c</li></ul></td></tr></table></body>"},
  };
  for (const EnterCase& c : cases) {
    SCOPED_TRACE(c.Name);
    LayoutPage page;
    page.LoadChunk(ReadFixture(c.Before, page.Host.Events));
    page.Host.DC = &page.Fake;
    // A copy, because the search counts its argument down and the case is const.
    int n = c.Item;
    TpsWindow* item = NthListItem(page.Body, n);
    // A failure here ends the whole test and not just this case, since the message below needs a
    // block to go to.
    ASSERT_TRUE(item);
    page.Manager.PostMessage(TpsMessage::Create(mrCommand, psmKeyEnter, item));
    page.Manager.ProcessMessages();
    EXPECT_EQ(DumpFixture(*page.Body->GetChunk(true)), c.After);
  }
}

// --- The body's own edits ---

namespace {

// Ids are posted in the order given, between gathering and relayout. An edit that takes two steps,
// such as Enter, can so be run as one transaction.
struct BodyEditCase {
  const char* Name;
  const char* Before;
  std::vector<Integer> Ids;
  std::function<void(TpsMessage&, htmldoc::TpsDataChunk&)> Prepare;  // for the last id
  const char* After;
  bool AllowEmptyBlocks = true;
};

// Runs each case on a page of its own with the same message bracket as RunBlockEdit, then also
// compares the layout with that of a fresh page loaded with the result. The text alone would not
// show a block left at its old position.
void RunBodyEdits(const std::vector<BodyEditCase>& aCases) {
  for (const BodyEditCase& c : aCases) {
    SCOPED_TRACE(c.Name);
    LayoutPage page;
    htmldoc::testing::LoadCss(page.Host.Sheet, ".a { color: red } .b { color: blue }");
    page.Host.Options["AllowMultipleEmptyBlocks"] = c.AllowEmptyBlocks ? 1 : 0;
    page.LoadChunk(ReadFixture(c.Before, page.Host.Events));
    page.Host.DC = &page.Fake;
    std::unique_ptr<htmldoc::TpsDataChunk> copy = page.Body->GetChunk(true);
    const auto post = [&](Integer aId) -> TpsMessage& {
      TpsMessagePtr m = TpsMessage::Create(mrCommand, aId, page.Body);
      TpsMessage& ref = *m;
      page.Manager.PostMessage(std::move(m));
      return ref;
    };
    post(psmBeginEdit);
    post(psmExtractChunk);
    for (size_t i = 0; i < c.Ids.size(); ++i) {
      TpsMessage& m = post(c.Ids[i]);
      // Each edit gets marker number 1, which ties the steps together: the marker set by the first
      // step of Enter is the one at which the second step splits. It is set before Prepare runs,
      // so a case could still change it for its last edit.
      m.SetParam(1, 1);
      if (i + 1 == c.Ids.size() && c.Prepare) c.Prepare(m, *copy);
    }
    post(psmRelayout);
    post(psmEndEdit);
    page.Manager.ProcessMessages();
    EXPECT_EQ(DumpFixture(*page.Body->GetChunk(true)), c.After);
    LayoutPage fresh;
    fresh.LoadChunk(page.Body->GetChunk(true));
    EXPECT_EQ(DumpLayout(page.Body), DumpLayout(fresh.Body));
  }
}

// Enter as the text line posts it: marker 1 before the cursor, then 300.
const std::vector<Integer> kEnter{psmInsertMarkerBeforeCursor, psmSplitBlockAtMarker};

// Stands in for the editor's answer to the split event: the classes for the two halves, with
// Result set to say that there is an answer. A leading dot is dropped, so ".a" and "b" end up as
// class="a" and class="b". Rows without it keep the block's own class on both halves.
std::function<void(TpsMessage&, htmldoc::TpsDataChunk&)> Classes(const char* aFirst, const char* aSecond) {
  return [aFirst, aSecond](TpsMessage& m, htmldoc::TpsDataChunk&) {
    m.Result = true;
    m.FirstBlockClass = aFirst;
    m.SecondBlockClass = aSecond;
  };
}

}  // namespace

// For "ab|cd" marker 1 goes in between "ab" and the caret and the block is split there, so the
// caret opens the second half; the marker is gone from the result. With empty blocks refused,
// Enter at the end steps into an empty paragraph that follows on the same level, and Enter at the
// start does nothing after an empty block. After "x" it still splits and leaves one empty
// paragraph.
TEST(BodyEdits, EnterSplitsTheBlockAtTheMarker) {
  RunBodyEdits({
      {"in the middle", "<body><p>ab|cd</p></body>", kEnter, nullptr, "<body><p>ab</p><p>|cd</p></body>"},
      {"inside bold text", "<body><p><b>ab|cd</b></p></body>", kEnter, nullptr,
       "<body><p><b>ab</b></p><p><b>|cd</b></p></body>"},
      {"both halves keep tag, class and style", "<body><h2 class=\"a\">ab|cd</h2></body>", kEnter, nullptr,
       "<body><h2 class=\"a\">ab</h2><h2 class=\"a\">|cd</h2></body>"},
      {"the classes the split event chose", "<body><p>ab|cd</p></body>", kEnter, Classes(".a", "b"),
       "<body><p class=\"a\">ab</p><p class=\"b\">|cd</p></body>"},
      {"a class the split event took off the second half", "<body><h2 class=\"a\">ab|cd</h2></body>", kEnter,
       Classes(".a", ""), "<body><h2 class=\"a\">ab</h2><h2>|cd</h2></body>"},
      {"a class the split event took off both halves", "<body><p class=\"a\">ab|cd</p></body>", kEnter,
       Classes("", ""), "<body><p>ab</p><p>|cd</p></body>"},
      {"an item of a list", "<body><ul><li>ab|</li></ul></body>", kEnter, nullptr,
       "<body><ul><li>ab</li><li>|</li></ul></body>"},
      {"at the start", "<body><p>|ab</p></body>", kEnter, nullptr, "<body><p></p><p>|ab</p></body>"},
      {"at the end before an empty paragraph, empty blocks refused: the caret goes there",
       "<body><p>ab|</p><p></p></body>", kEnter, nullptr, "<body><p>ab</p><p>|</p></body>", false},
      {"at the end before an empty paragraph one level out: split",
       "<body><ul><li>ab|</li></ul><p></p></body>", kEnter, nullptr,
       "<body><ul><li>ab</li><li>|</li></ul><p></p></body>", false},
      {"after an empty block, empty blocks refused: nothing", "<body><p></p><p>|ab</p></body>", kEnter, nullptr,
       "<body><p></p><p>|ab</p></body>", false},
      {"after a block with text, empty blocks refused: split", "<body><p>x</p><p>|ab</p></body>", kEnter,
       nullptr, "<body><p>x</p><p></p><p>|ab</p></body>", false},
  });
}

// The alignment values seen here are 2 for centred and 3 for right. psmSetBlockAlignment works on
// the block with the caret, while psmSetMarkedBlockAlignment takes the block holding marker 1, the
// number RunBodyEdits fills in, and leaves both marker and caret where they are.
TEST(BodyEdits, ClassAlignmentAndImageDeletion) {
  const auto text = [](const char* aText) {
    return [aText](TpsMessage& m, htmldoc::TpsDataChunk&) { m.Text = aText; };
  };
  const auto align = [](Byte aAlignment) {
    return [aAlignment](TpsMessage& m, htmldoc::TpsDataChunk&) { m.Alignment = aAlignment; };
  };
  // Finds the picture by its tag text in the copy; its Id names the same picture in the page's
  // document.
  const auto element = [](const char* aText) {
    return [aText](TpsMessage& m, htmldoc::TpsDataChunk& aCopy) { m.ElementId = htmldoc::testing::At(aCopy, aText)->Id; };
  };
  RunBodyEdits({
      {"a class with a dot", "<body><p>x</p><p>a|b</p></body>", {psmSetBlockClass}, text(".a"),
       "<body><p>x</p><p class=\"a\">a|b</p></body>"},
      {"a class without one", "<body><p>a|b</p></body>", {psmSetBlockClass}, text("b"),
       "<body><p class=\"b\">a|b</p></body>"},
      {"no class", "<body><p class=\"a\">a|b</p></body>", {psmSetBlockClass}, text(""), "<body><p>a|b</p></body>"},
      {"the caret's block centred", "<body><p>x</p><p>a|b</p></body>", {psmSetBlockAlignment}, align(2),
       "<body><p>x</p><p style=\"text-align:center;\">a|b</p></body>"},
      {"the marked block right-aligned", "<body><p>@M1@x</p><p>a|b</p></body>", {psmSetMarkedBlockAlignment},
       align(3), "<body><p style=\"text-align:right;\">@M1@x</p><p>a|b</p></body>"},
      // The text cursor goes where the picture stood, so typing goes on there.
      {"an image deleted", "<body><p>a<img src=\"x.png\">b|</p></body>", {psmDeleteImage},
       element("<img src=\"x.png\">"), "<body><p>a|b</p></body>"},
  });
}

// 20 after loading: the body offers it down the tree until the first text
// line takes the cursor.
TEST(BodyEdits, OffersPlaceInitialCursorToTheNodesBelow) {
  LayoutPage page;
  page.LoadChunk(ReadFixture("<body><p>ab</p><p>cd</p></body>", page.Host.Events));
  TpsMessage place(mrCommand, psmPlaceInitialCursor, page.Body);
  // The message is a local and is read again after the call, so it must not be freed by whoever
  // handles it.
  place.AutoFree = false;
  page.Body->HandleMessage(place);
  EXPECT_TRUE(place.IsHandled());
  // That the message was handled is not enough: the body could have consumed it itself. Another
  // consumer, together with the caret before "ab", shows that it was passed down.
  EXPECT_NE(place.ConsumedBy, page.Body);
  EXPECT_EQ(DumpFixture(*page.Body->GetChunk(true)), "<body><p>|ab</p><p>cd</p></body>");
}

namespace {

// Depth first, so the first td in document order is returned, or null when there is none. The
// opening tag is checked before its code is read, as a block may be without one.
TpsWindow* FirstCell(TpsWindow* aNode) {
  if (auto* block = dynamic_cast<TpsBlockNode*>(aNode))
    if (block->OpeningTag && htmldoc::TpsDataChunk::TagCodeOf(block->OpeningTag) == htmldoc::TAG_TD) return aNode;
  for (TpsWindow* c : aNode->ChildList())
    if (TpsWindow* found = FirstCell(c)) return found;
  return nullptr;
}

}  // namespace

// An image dragged onto a block (4503 after 4501 showed the bar): at the
// top or bottom edge it gets a centred block of its own, in a centred
// image block it joins the others, in a cell the content is wrapped in a
// div first; the image's old place is left behind.
TEST(BlockEdits, ImageDroppedOnABlock) {
  // Block is the index of the target among the body's children, and -1 stands for the first table
  // cell, which is no direct child of the body. Top chooses the edge the picture is dragged to.
  struct DropCase {
    const char* Name;
    const char* Before;
    int Block;
    bool Top;
    const char* After;
  };
  // Has to be written exactly as in the cases below, because the picture is looked up by this
  // text. The second picture, y.png, differs from it and is not found by mistake.
  const char* kImage = "<img src=\"x.png\" width=\"10\" height=\"10\">";
  // The drop side decides the order: in the centred image block the bottom edge puts x.png behind
  // y.png. In the cell the wrapping div is split at its start, and just the part that receives the
  // picture is centred, so "cd" keeps its alignment.
  const DropCase cases[] = {
      {"on the top edge", "<body><p>a<img src=\"x.png\" width=\"10\" height=\"10\">b|</p><p>cd</p></body>", 1, true,
       "<body><p>ab|</p><p style=\"text-align:center;\"><img src=\"x.png\" width=\"10\" height=\"10\"></p>"
       "<p>cd</p></body>"},
      {"on the bottom edge", "<body><p>a<img src=\"x.png\" width=\"10\" height=\"10\">b|</p><p>cd</p></body>", 1,
       false,
       "<body><p>ab|</p><p>cd</p><p style=\"text-align:center;\"><img src=\"x.png\" width=\"10\" height=\"10\">"
       "</p></body>"},
      {"into a centred image block",
       "<body><p>a<img src=\"x.png\" width=\"10\" height=\"10\">b|</p><p style=\"text-align:center;\">"
       "<img src=\"y.png\" width=\"10\" height=\"10\"></p></body>",
       1, false,
       "<body><p>ab|</p><p style=\"text-align:center;\"><img src=\"y.png\" width=\"10\" height=\"10\">"
       "<img src=\"x.png\" width=\"10\" height=\"10\"></p></body>"},
      {"on a cell's top: its content wrapped in a div, which is split",
       "<body><p>a<img src=\"x.png\" width=\"10\" height=\"10\">b|</p><table><tr><td>cd</td></tr></table>"
       "</body>",
       -1, true,
       "<body><p>ab|</p><table><tr><td>"
       "<div style=\"border:0px;margin:0px;padding:0px;text-align:center;\">"
       "<img src=\"x.png\" width=\"10\" height=\"10\"></div>"
       "<div style=\"border:0px;margin:0px;padding:0px;\">cd</div></td></tr></table></body>"},
  };
  for (const DropCase& c : cases) {
    SCOPED_TRACE(c.Name);
    LayoutPage page;
    page.LoadChunk(ReadFixture(c.Before, page.Host.Events));
    page.Host.DC = &page.Fake;
    // The bar would be painted at once; the fake-metrics surface measures
    // but does not draw.
    page.Manager.PaintingEnabled = false;
    std::unique_ptr<htmldoc::TpsDataChunk> copy = page.Body->GetChunk(true);
    const uint32_t image = htmldoc::testing::At(*copy, kImage)->Id;
    TpsWindow* block = c.Block >= 0 ? page.Body->Child(c.Block) : FirstCell(page.Body);
    ASSERT_TRUE(block);
    // Handled directly and not posted, so that DropBar is already set when it is checked below.
    // The drop relies on it: that message carries the picture's Id but no position, so the side
    // comes from the bar.
    TpsMessage show(mrCommand, psmImageDragShowTarget, block);
    // Message positions are absolute, hence the conversion from the block's own coordinates. One
    // pixel below the top edge gives bar 1, and one pixel above the bottom, at Height - 1, gives
    // bar 2.
    show.SetPos(block->LocalToAbsolute({5, c.Top ? 1 : block->Height - 1}));
    block->HandleMessage(show);
    EXPECT_EQ(static_cast<TpsBlockNode*>(block)->DropBar, c.Top ? 1 : 2);
    TpsMessagePtr drop = TpsMessage::Create(mrCommand, psmImageDrop, block);
    drop->ElementId = image;
    page.Manager.PostMessage(std::move(drop));
    page.Manager.ProcessMessages();
    EXPECT_EQ(DumpFixture(*page.Body->GetChunk(true)), c.After);
  }
}

// A drop with no bar showing (the drag left the block, 4502) moves
// nothing and lays nothing out.
TEST(BlockEdits, ADropWithoutABarChangesNothing) {
  LayoutPage page;
  page.LoadChunk(
      ReadFixture("<body><p>a<img src=\"x.png\" width=\"10\" height=\"10\">b|</p><p>cd</p></body>", page.Host.Events));
  page.Host.DC = &page.Fake;
  page.Manager.PaintingEnabled = false;
  auto* block = static_cast<TpsBlockNode*>(page.Body->Child(1));
  // A bar is shown first so that hiding has something to take away; DropBar would otherwise be 0
  // without the hide message having done anything.
  TpsMessage show(mrCommand, psmImageDragShowTarget, block);
  show.SetPos(block->LocalToAbsolute({5, 1}));
  block->HandleMessage(show);
  TpsMessage hide(mrCommand, psmImageDragHideTarget, block);
  block->HandleMessage(hide);
  EXPECT_EQ(block->DropBar, 0);
  const std::string before = DumpFixture(*page.Body->GetChunk(true));
  // Cleared after loading and dragging, so the count at the end covers the drop alone.
  page.Host.Calls.clear();
  TpsMessagePtr drop = TpsMessage::Create(mrCommand, psmImageDrop, block);
  // The temporary chunk lives until the end of this statement, long enough for the Id to be copied
  // out of it. The picture does exist, so the missing bar is what stops the move.
  drop->ElementId = htmldoc::testing::At(*page.Body->GetChunk(true), "<img src=\"x.png\" width=\"10\" height=\"10\">")->Id;
  page.Manager.PostMessage(std::move(drop));
  page.Manager.ProcessMessages();
  EXPECT_EQ(DumpFixture(*page.Body->GetChunk(true)), before);
  // An unchanged document could also come from a needless relayout, so the absence of a layout run
  // is checked separately.
  EXPECT_EQ(std::count(page.Host.Calls.begin(), page.Host.Calls.end(), "LayoutRunning 1"), 0);
}
