// Deletion, block moves and splits, and the clean-up passes: each case one
// fixture in and one out, with Check() and the inline-pair check after
// every operation.
//
// The row marked "mended" puts a cursor before the closing tag of the
// nearest text block, so that it stands inside that block.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../support/ChunkFixture.h"
#include "htmledit/doc/psDataChunk.h"

using namespace htmldoc;
using htmldoc::testing::At;
using htmldoc::testing::DumpFixture;
using htmldoc::testing::GiveCustomSources;
using htmldoc::testing::ReadFixture;

namespace {

// One table row. The operation is a plain function pointer, so the lambda in a row cannot capture
// anything: marker numbers and flags have to be written out inside its body. The texts are string
// literals, which outlive the table, so bare pointers are enough.
struct EditCase {
  const char* name;
  const char* before;
  // Runs the operation; its answer as text, empty when it has none.
  std::string (*operation)(TpsDataChunk&);
  // Compared with what the operation returned, by content. Operations run through Done() give an
  // empty text and those run through EditBool() give "true" or "false", so a row has to match the
  // wrapper it uses.
  const char* answer;
  // The dump shows cursor, selection brackets and markers along with the text, so a row fixes
  // where these end up as well as what is deleted or moved.
  const char* after;
};

// Spells the result as the rows do; changing a word here means changing the answer column of the
// tables.
std::string EditBool(bool aValue) { return aValue ? "true" : "false"; }

// A fresh chunk is read for each row, so rows do not influence one another and can be reordered.
// The EXPECT macros let the loop go on after a mismatch, with the row's name in the message. An
// exception out of the operation itself is not caught here: it leaves the loop, and the rows after
// it do not run.
void RunEditCases(const std::vector<EditCase>& aCases) {
  for (const auto& c : aCases) {
    auto chunk = ReadFixture(c.before);
    // The operation edits the chunk in place, so it has to run before the check and the dump
    // below, which look at its result.
    const std::string answer = c.operation(*chunk);
    // Check() reports a damaged list by throwing, so it is wrapped to turn that into a failure of
    // this row and still get the dump compared.
    EXPECT_NO_THROW(chunk->Check(0, true)) << c.name;
    EXPECT_EQ(answer, c.answer) << c.name;
    EXPECT_EQ(DumpFixture(*chunk), c.after) << c.name;
  }
}

// Adapts an operation without a result to the signature in EditCase, which wants a string. The
// chunk is handed on by reference, so the inner lambda's l is the same object as the row's c and
// the edits land in the list that is dumped later.
template <typename Operation>
std::string Done(TpsDataChunk& aChunk, Operation aOperation) {
  aOperation(aChunk);
  return {};
}

}  // namespace

// A tag pair goes when both its tags are selected; with one tag outside, the pair stays. In
// "a[<b>b]c</b>" the closing tag lies outside, so the b pair survives around c. In "a[b</p><p>c]d"
// the selected </p> and <p> belong to two different pairs, each half outside, so the letters go
// and both paragraphs remain.
TEST(ChunkEdit, DeleteSelection) {
  // Selected characters and empty tags such as br and img go, while the cursor, markers, "#" and
  // "{c:k}" stay though they stand in the stretch. Afterwards the cursor must stand in a text
  // block: the next one if there is one, else the one before, else a new paragraph, as in
  // "x[<ul>...</ul>]", which ends as "x<p>|</p>".
  RunEditCases({
      {"a whole b pair with its text", "<p>a[<b>bc</b>]d|</p>",
       [](TpsDataChunk& c) { return Done(c, [](TpsDataChunk& l) { l.DeleteSelection(nullptr); }); }, "",
       "<p>ad|</p>"},
      {"only the opening b and some text", "<p>a[<b>b]c</b>|</p>",
       [](TpsDataChunk& c) { return Done(c, [](TpsDataChunk& l) { l.DeleteSelection(nullptr); }); }, "",
       "<p>a<b>c</b>|</p>"},
      {"the end of one paragraph into the next", "<p>a[b</p><p>c]d|</p>",
       [](TpsDataChunk& c) { return Done(c, [](TpsDataChunk& l) { l.DeleteSelection(nullptr); }); }, "",
       "<p>a</p><p>d|</p>"},
      {"other kinds inside a pair stay", "<p>[x<i>a|@M5@#{c:k}<br />b</i>]</p>",
       [](TpsDataChunk& c) { return Done(c, [](TpsDataChunk& l) { l.DeleteSelection(nullptr); }); }, "",
       "<p>|@M5@#{c:k}</p>"},
      {"empty tags go, closing tags stay", "<p><b>a[b</b><img src=\"i\" />c]|</p>",
       [](TpsDataChunk& c) { return Done(c, [](TpsDataChunk& l) { l.DeleteSelection(nullptr); }); }, "",
       "<p><b>a</b>|</p>"},
      {"whole paragraphs; the cursor goes into the next", "[<p>a</p><p>b</p>]|<p>c</p>",
       [](TpsDataChunk& c) { return Done(c, [](TpsDataChunk& l) { l.DeleteSelection(nullptr); }); }, "",
       "<p>|c</p>"},
      {"a list without text blocks gets a paragraph", "x[<ul><li>a|</li></ul>]",
       [](TpsDataChunk& c) { return Done(c, [](TpsDataChunk& l) { l.DeleteSelection(nullptr); }); }, "",
       "x<p>|</p>"},
      {"the cursor goes back into the block before", "<p>a</p>[<div>b</div>]|",
       [](TpsDataChunk& c) { return Done(c, [](TpsDataChunk& l) { l.DeleteSelection(nullptr); }); }, "",
       "<p>a|</p>"},
      // All selected, the caret in a block that goes whole: it goes to where
      // the selection began, not between the blocks inside the outer div.
      {"a cursor inside the stretch goes to its start", "<div><h1>[a</h1><p>|b</p><ul><li>c</li></ul><p>d]</p></div>",
       [](TpsDataChunk& c) { return Done(c, [](TpsDataChunk& l) { l.DeleteSelection(nullptr); }); }, "",
       "<div><h1>|</h1><p></p></div>"},
      {"also from inside the last block, whose tags stay", "<div><h1>[a</h1><p>b|c]</p></div>",
       [](TpsDataChunk& c) { return Done(c, [](TpsDataChunk& l) { l.DeleteSelection(nullptr); }); }, "",
       "<div><h1>|</h1><p></p></div>"},
      // Whole blocks of a div, the cursor in one: not left between the
      // blocks that stay.
      {"whole blocks of a div", "<div><p>a</p>[<p>b|</p><ul><li>c</li></ul>]<p>d</p></div>",
       [](TpsDataChunk& c) { return Done(c, [](TpsDataChunk& l) { l.DeleteSelection(nullptr); }); }, "",
       "<div><p>a</p><p>|d</p></div>"},
      {"a selection from the list's start", "[<p>a|</p>b]<p>c</p>",
       [](TpsDataChunk& c) { return Done(c, [](TpsDataChunk& l) { l.DeleteSelection(nullptr); }); }, "",
       "<p>|c</p>"},
  });
  // A tag of no known type.
  auto broken = ReadFixture("<p>[<b>a</b>]|</p>");
  // First() is the <p> and its Next the <b>, as the selection bracket adds no element of its own.
  // The altered tag has to be a selected one, so that the deletion comes upon it and must choose a
  // case for its type.
  broken->First()->Next->Tag->SetTagType(7);
  try {
    broken->DeleteSelection(nullptr);
    // Reached when the deletion returns normally. Without this line a missing exception would let
    // the test pass in silence.
    ADD_FAILURE();
  } catch (const EpsHtmlEditException& e) {
    // The text is compared whole, class and method name included, so renaming either in the
    // message means changing it here. Nothing is expected of the list's contents after the throw.
    EXPECT_EQ(e.Message(), "TpsDataChunk.DeleteSelection: unhandled case!");
  }
}

// The rows expect the cursor alone to move: apart from its place, the list comes out as it went
// in. The exception is "<ul>|</ul>", where there is no text block to go to and a paragraph is
// added. A chunk without a cursor gets neither a cursor nor a paragraph.
TEST(ChunkEdit, CursorIntoATextBlock) {
  // Whether a tag counts as a place for text depends on its content too. The cell in "<td>a</td>"
  // takes the cursor, but one holding just "<p>b</p>" is passed over for the paragraph within.
  // Likewise a div keeps the cursor when it is empty or has text next to it, but not when the
  // cursor stands between its blocks. The search stays inside the enclosing block: in
  // "<li><p>a</p></li><li><ul></ul>|</li>" the paragraph of the first item is not used.
  RunEditCases({
      {"already in one", "<p>a|</p>",
       [](TpsDataChunk& c) { return Done(c, [](TpsDataChunk& l) { l.EnsureCursorInBlock(nullptr); }); }, "",
       "<p>a|</p>"},
      {"after the next opening tag", "<table><tr>|<td>a</td></tr></table>",
       [](TpsDataChunk& c) { return Done(c, [](TpsDataChunk& l) { l.EnsureCursorInBlock(nullptr); }); }, "",
       "<table><tr><td>|a</td></tr></table>"},
      {"before the next closing tag (mended)", "<li><ul>|</ul></li>",
       [](TpsDataChunk& c) { return Done(c, [](TpsDataChunk& l) { l.EnsureCursorInBlock(nullptr); }); }, "",
       "<li><ul></ul>|</li>"},
      {"before the closing tag behind", "<ul><li>a</li>|</ul>",
       [](TpsDataChunk& c) { return Done(c, [](TpsDataChunk& l) { l.EnsureCursorInBlock(nullptr); }); }, "",
       "<ul><li>a|</li></ul>"},
      {"no text block at all", "<ul>|</ul>",
       [](TpsDataChunk& c) { return Done(c, [](TpsDataChunk& l) { l.EnsureCursorInBlock(nullptr); }); }, "",
       "<ul><p>|</p></ul>"},
      {"no cursor", "<ul></ul>",
       [](TpsDataChunk& c) { return Done(c, [](TpsDataChunk& l) { l.EnsureCursorInBlock(nullptr); }); }, "",
       "<ul></ul>"},
      // A div holds text, but a cursor where one of its blocks went (a
      // table deleted) stands between blocks: into the next text block,
      // else back into the one before.
      {"between two blocks of a div, into the next", "<div><p>a</p>|<p>b</p></div>",
       [](TpsDataChunk& c) { return Done(c, [](TpsDataChunk& l) { l.EnsureCursorInBlock(nullptr); }); }, "",
       "<div><p>a</p><p>|b</p></div>"},
      {"after a div's last block, back into it", "<div><h1>a</h1> @M1@|</div>",
       [](TpsDataChunk& c) { return Done(c, [](TpsDataChunk& l) { l.EnsureCursorInBlock(nullptr); }); }, "",
       "<div><h1>a|</h1> @M1@</div>"},
      {"before a div's first block, past a table into its cell", "<div>|<table><tr><td>a</td></tr></table></div>",
       [](TpsDataChunk& c) { return Done(c, [](TpsDataChunk& l) { l.EnsureCursorInBlock(nullptr); }); }, "",
       "<div><table><tr><td>|a</td></tr></table></div>"},
      {"past a cell that holds only blocks", "<div><p>a</p>|<table><tr><td><p>b</p></td></tr></table></div>",
       [](TpsDataChunk& c) { return Done(c, [](TpsDataChunk& l) { l.EnsureCursorInBlock(nullptr); }); }, "",
       "<div><p>a</p><table><tr><td><p>|b</p></td></tr></table></div>"},
      {"an empty div keeps it", "<div>|</div>",
       [](TpsDataChunk& c) { return Done(c, [](TpsDataChunk& l) { l.EnsureCursorInBlock(nullptr); }); }, "",
       "<div>|</div>"},
      {"text of the div beside it keeps it", "<div><p>a</p>x|<p>b</p></div>",
       [](TpsDataChunk& c) { return Done(c, [](TpsDataChunk& l) { l.EnsureCursorInBlock(nullptr); }); }, "",
       "<div><p>a</p>x|<p>b</p></div>"},
      {"no better place inside its block keeps it", "<li><p>a</p></li><li><ul></ul>|</li>",
       [](TpsDataChunk& c) { return Done(c, [](TpsDataChunk& l) { l.EnsureCursorInBlock(nullptr); }); }, "",
       "<li><p>a</p></li><li><ul></ul>|</li>"},
  });
}

// These deletions go by marker or cursor; no row here has a selection. The numbers passed are
// those written in the fixture, 1 for "@M1@". The last argument of DeleteBetweenMarkers says
// whether the two markers go as well. DeleteMarkedBlock takes the block around the marker with its
// content, leaves the div outside it, and changes nothing when the marker is absent.
TEST(ChunkEdit, DeletionAtMarkersAndTheCursor) {
  RunEditCases({
      {"between markers, keeping them", "a@M1@b<b>c</b>@M2@d",
       [](TpsDataChunk& c) { return Done(c, [](TpsDataChunk& l) { l.DeleteBetweenMarkers(1, 2, false); }); }, "",
       "a@M1@@M2@d"},
      {"between markers, removing them", "a@M1@bc@M2@d",
       [](TpsDataChunk& c) { return Done(c, [](TpsDataChunk& l) { l.DeleteBetweenMarkers(1, 2, true); }); }, "",
       "ad"},
      {"nothing between", "a@M1@@M2@d",
       [](TpsDataChunk& c) { return Done(c, [](TpsDataChunk& l) { l.DeleteBetweenMarkers(1, 2, true); }); }, "",
       "ad"},
      {"the marked block", "<div><p>a</p><p>b@M3@</p></div>",
       [](TpsDataChunk& c) { return Done(c, [](TpsDataChunk& l) { l.DeleteMarkedBlock(3); }); }, "",
       "<div><p>a</p></div>"},
      {"no such marker", "<p>a</p>",
       [](TpsDataChunk& c) { return Done(c, [](TpsDataChunk& l) { l.DeleteMarkedBlock(3); }); }, "", "<p>a</p>"},
      {"characters around the cursor", "ab<b>|</b>cd",
       [](TpsDataChunk& c) {
         // Both calls look past tags for a character: the first steps over <b> to take "b", the
         // second over </b> to take "c". The b pair is left in place with the cursor in it,
         // although nothing else remains there.
         return Done(c, [](TpsDataChunk& l) {
           l.DeleteCharacterBeforeCursor();
           l.DeleteCharacterAfterCursor();
         });
       },
       "", "a<b>|</b>d"},
      {"line breaks however far", "<br />a<br />b|c<br />",
       [](TpsDataChunk& c) {
         // One call for each side of the cursor, and each takes a single break. Of the two breaks
         // before the cursor the nearer one goes, past the "b" in between, and the one at the
         // start of the list stays.
         return Done(c, [](TpsDataChunk& l) {
           l.DeleteLineBreakNearCursor(false);
           l.DeleteLineBreakNearCursor(true);
         });
       },
       "", "<br />ab|c"},
  });
}

// In MoveMarkedRange the first two numbers bound the range and the third is the target.
// MoveBlockContentToMarker takes the block around its first marker, moves the content with its
// inline tags to the second, and drops both markers. The emptied block goes along with parents
// that hold nothing else: joining "<ul><li>@M1@b</li></ul>" to "<p>a@M2@</p>" leaves neither li
// nor ul. The target may stand before or after the source.
TEST(ChunkEdit, MovesAndSplits) {
  // A split closes the block before marker 1 and opens a copy, attributes included, after marker
  // 2, so the middle part stands outside. A half without visible content is dropped:
  // "<p>@M1@abc@M2@</p>" gives plain "abc". Blanks, a non-breaking space, the cursor and "{c:k}"
  // do not count as content, and they vanish with their half. With true as last argument the p
  // tags around the middle part go too.
  RunEditCases({
      {"a marked range after a target", "@M3@x@M1@ab@M2@y",
       [](TpsDataChunk& c) { return Done(c, [](TpsDataChunk& l) { l.MoveMarkedRange(1, 2, 3, true, true, true); }); },
       "", "abxy"},
      {"before a target, markers kept", "x@M1@ab@M2@y@M3@",
       [](TpsDataChunk& c) {
         // With the three flags false the range lands in front of marker 3 and all three markers
         // survive. Markers 1 and 2 stay where the range was, now side by side, while "ab" moves
         // between "y" and "@M3@".
         return Done(c, [](TpsDataChunk& l) { l.MoveMarkedRange(1, 2, 3, false, false, false); });
       },
       "", "x@M1@@M2@yab@M3@"},
      {"join a paragraph to the one before", "<p>a@M2@</p><p>@M1@b<b>c</b></p><p>d</p>",
       [](TpsDataChunk& c) { return Done(c, [](TpsDataChunk& l) { l.MoveBlockContentToMarker(1, 2); }); }, "",
       "<p>ab<b>c</b></p><p>d</p>"},
      {"join the next paragraph, nested in a list", "<p>a@M2@</p><ul><li>@M1@b</li></ul>",
       [](TpsDataChunk& c) { return Done(c, [](TpsDataChunk& l) { l.MoveBlockContentToMarker(1, 2); }); }, "",
       "<p>ab</p>"},
      {"an empty block with its parents", "<div><p>@M1@</p></div><p>x@M2@</p>",
       [](TpsDataChunk& c) { return Done(c, [](TpsDataChunk& l) { l.MoveBlockContentToMarker(1, 2); }); }, "",
       "<p>x</p>"},
      {"empty block pairs around", "<div><ul><li></li></ul>x</div>",
       [](TpsDataChunk& c) {
         // The pair is named by its two elements, both looked up before the call starts. Once the
         // li pair is gone the ul pair around it is empty and goes as well; the div stops the
         // climb because it still holds "x".
         return Done(c, [](TpsDataChunk& l) { l.RemoveEmptyBlockPairsAround(At(l, "<li>"), At(l, "</li>")); });
       },
       "", "<div>x</div>"},
      {"not a pair of block tags", "<b></b>",
       [](TpsDataChunk& c) { return Done(c, [](TpsDataChunk& l) { l.RemoveEmptyBlockPairsAround(l.First(), l.Last()); }); },
       "", "<b></b>"},
      {"split around the whole content", "<p>@M1@abc@M2@</p>",
       [](TpsDataChunk& c) { return Done(c, [](TpsDataChunk& l) { l.SplitBlockAroundMarkers(1, 2, false); }); }, "",
       "abc"},
      {"split in the middle", "<p class=\"k\">a@M1@b@M2@c</p>",
       [](TpsDataChunk& c) { return Done(c, [](TpsDataChunk& l) { l.SplitBlockAroundMarkers(1, 2, false); }); }, "",
       "<p class=\"k\">a</p>b<p class=\"k\">c</p>"},
      {"split with blanks and the cursor at the edges", "<p> |{c:k}@M1@<ul><li>b</li></ul>@M2@\u00a0</p>",
       [](TpsDataChunk& c) { return Done(c, [](TpsDataChunk& l) { l.SplitBlockAroundMarkers(1, 2, false); }); }, "",
       "<ul><li>b</li></ul>"},
      {"split removing the inner ends", "<li>a@M1@<p>b</p>@M2@</li>",
       [](TpsDataChunk& c) { return Done(c, [](TpsDataChunk& l) { l.SplitBlockAroundMarkers(1, 2, true); }); }, "",
       "<li>a</li>b"},
  });
}

// An "id" names one element: of the two a split makes, the one that keeps
// the text keeps the id. A marker pair (its closing tag carries attributes
// too) is copied whole, so that both copies are taken off with it.
TEST(ChunkEdit, AnIdNamesOneHalfOfASplit) {
  // The first part that has text keeps the id. With "a" before marker 1 that is the first half;
  // with marker 1 at the very start the first half is dropped, so the copy around "c" must carry
  // the id or it would be lost. Other attributes, such as the class, stay on both halves.
  RunEditCases({
      {"split around markers in the middle", "<p id=\"f\" class=\"k\">a@M1@b@M2@c</p>",
       [](TpsDataChunk& c) { return Done(c, [](TpsDataChunk& l) { l.SplitBlockAroundMarkers(1, 2, false); }); }, "",
       "<p id=\"f\" class=\"k\">a</p>b<p class=\"k\">c</p>"},
      {"split around markers at the start", "<p id=\"f\">@M1@b@M2@c</p>",
       [](TpsDataChunk& c) { return Done(c, [](TpsDataChunk& l) { l.SplitBlockAroundMarkers(1, 2, false); }); }, "",
       "b<p id=\"f\">c</p>"},
      {"split at line breaks", "<p id=\"f\">a<br />b<br />c</p>",
       [](TpsDataChunk& c) { return Done(c, [](TpsDataChunk& l) { l.SplitBlockAtLineBreaks(l.First()); }); }, "",
       "<p id=\"f\">a</p><p>b</p><p>c</p>"},
      {"the copy holds the text", "<p id=\"f\"></p><p id=\"f\">b</p>",
       [](TpsDataChunk& c) {
         // At() gives the first </p>, whose Next is the second <p>, so the call gets the two
         // opening tags. The first paragraph is empty, so its id is the one to go.
         return Done(c, [](TpsDataChunk& l) { l.KeepIdOnce(l.First(), At(l, "</p>")->Next); });
       },
       "", "<p></p><p id=\"f\">b</p>"},
      {"both halves hold text", "<p id=\"f\">a</p><p id=\"f\">b</p>",
       [](TpsDataChunk& c) {
         // With text on both sides the earlier element wins and the second loses its id.
         return Done(c, [](TpsDataChunk& l) { l.KeepIdOnce(l.First(), At(l, "</p>")->Next); });
       },
       "", "<p id=\"f\">a</p><p>b</p>"},
      {"a marker pair", "<div id=\"s\">a@M1@b@M2@c</div id=\"e\">",
       [](TpsDataChunk& c) { return Done(c, [](TpsDataChunk& l) { l.SplitBlockAroundMarkers(1, 2, false); }); }, "",
       "<div id=\"s\">a</div id=\"e\">b<div id=\"s\">c</div id=\"e\">"},
  });
}

TEST(ChunkEdit, CleanUpPasses) {
  // CollapseBlanks keeps the last blank of a run, not the first: "a \t  b\t\tc" has a run of four
  // ending in a space and a run of two tabs, and becomes "a b\tc". Tags like b do not end a run,
  // so in " <b> </b>x" the blank before the tag goes and the one inside stays. RemoveLeadingBlanks
  // likewise passes such tags, until it meets something that shows or the cursor.
  RunEditCases({
      {"unselected characters, empty, block and custom tags",
       "<p>a[b<br />]<br />[<@cust>]</@cust>[</p>]",
       [](TpsDataChunk& c) {
         // Each pass has one thing to take: the letter "a", the second break, the opening <p>, and
         // the closing custom tag. They look at single elements, not pairs, so the selected
         // <@cust> and </p> are left without partners, and Check() is still expected to accept the
         // list.
         return Done(c, [](TpsDataChunk& l) {
           l.RemoveUnselectedCharacters();
           l.RemoveUnselectedEmptyTags();
           l.RemoveUnselectedBlockTags();
           l.RemoveUnselectedCustomTags();
         });
       },
       "", "[b<br /><@cust></p>]"},
      {"pairs without selection", "<b>a</b><i>[x]</i>[<u>]y<u>z</u>[</u>]",
       [](TpsDataChunk& c) { return Done(c, [](TpsDataChunk& l) { l.RemoveTagPairsWithoutSelection(); }); }, "",
       "a<i>[x]</i>[<u>]yz[</u>]"},
      {"top-level text", "ab<b>c<i>d</i></b>e<br />f</p>g",
       [](TpsDataChunk& c) { return Done(c, [](TpsDataChunk& l) { l.WrapTopLevelText(nullptr); }); }, "",
       "<div>ab</div><b>c<i>d</i></b><div>e</div><br /><div>f</div></p><div>g</div>"},
      {"top-level blanks", " <p>a</p> \t<p>b</p> ",
       [](TpsDataChunk& c) { return Done(c, [](TpsDataChunk& l) { l.WrapTopLevelText(nullptr); }); }, "",
       "<p>a</p><p>b</p>"},
      {"top-level text takes the caret among it", "<p>a</p> x| y ",
       [](TpsDataChunk& c) { return Done(c, [](TpsDataChunk& l) { l.WrapTopLevelText(nullptr); }); }, "",
       "<p>a</p><div> x| y </div>"},
      {"trim spaces and tabs", " \t\u00a0a \u00a0\t ",
       [](TpsDataChunk& c) { return Done(c, [](TpsDataChunk& l) { l.TrimBlanks(false); }); }, "",
       "\u00a0a \u00a0"},
      {"trim with non-breaking spaces", " \u00a0a\u00a0 <br />",
       [](TpsDataChunk& c) { return Done(c, [](TpsDataChunk& l) { l.TrimBlanks(true); }); }, "", "a\u00a0 <br />"},
      {"leading blanks", "<p> <b>\t a</b> b",
       [](TpsDataChunk& c) { return EditBool(c.RemoveLeadingBlanks()); }, "true", "<p><b>a</b> b"},
      {"no leading blanks", "\u00a0 a", [](TpsDataChunk& c) { return EditBool(c.RemoveLeadingBlanks()); }, "false",
       "\u00a0 a"},
      {"collapse across a tag", " <b> </b>x",
       [](TpsDataChunk& c) { return EditBool(c.CollapseBlanks()); }, "true", "<b> </b>x"},
      {"a non-breaking space breaks the run", " \u00a0",
       [](TpsDataChunk& c) { return EditBool(c.CollapseBlanks()); }, "false", " \u00a0"},
      {"long runs", "a \t  b\t\tc",
       [](TpsDataChunk& c) { return EditBool(c.CollapseBlanks()); }, "true", "a b\tc"},
      // mended: a picture or a module tag between blanks shows as a character
      {"a picture ends a run", "a <img src=\"x\" /> b <@cust></@cust> c",
       [](TpsDataChunk& c) { return EditBool(c.CollapseBlanks()); }, "false",
       "a <img src=\"x\" /> b <@cust></@cust> c"},
      // mended: a comment keeps its blanks (the module puts a value there)
      {"a comment ends a run", "a {c:<!--(READ ID)-->} b\t{c:<!-- x -->}\t c",
       [](TpsDataChunk& c) { return EditBool(c.CollapseBlanks()); }, "true", "a {c:<!--(READ ID)-->} b\t{c:<!-- x -->} c"},
      {"a picture ends the leading blanks", "<p><img src=\"x\" /> a",
       [](TpsDataChunk& c) { return EditBool(c.RemoveLeadingBlanks()); }, "false", "<p><img src=\"x\" /> a"},
      {"so does a module tag", "<p><@cust></@cust> a",
       [](TpsDataChunk& c) { return EditBool(c.RemoveLeadingBlanks()); }, "false", "<p><@cust></@cust> a"},
      // A picture deleted between two blanks leaves the cursor between
      // them: both stay, for the text typed there.
      {"the cursor ends a run", "a | b", [](TpsDataChunk& c) { return EditBool(c.CollapseBlanks()); }, "false",
       "a | b"},
      {"each side of the cursor collapses on its own", "a \t| \tb",
       [](TpsDataChunk& c) { return EditBool(c.CollapseBlanks()); }, "true", "a\t|\tb"},
      {"the cursor ends the leading blanks", "<p> | a",
       [](TpsDataChunk& c) { return EditBool(c.RemoveLeadingBlanks()); }, "true", "<p>| a"},
      {"inline tags without links", "<p><a href=\"u\"><b>a</b><br /></a><span>b</span></p>",
       [](TpsDataChunk& c) { return Done(c, [](TpsDataChunk& l) { l.RemoveInlineTags(false); }); }, "",
       "<p><a href=\"u\">a<br /></a>b</p>"},
      {"inline tags with links", "<p><a href=\"u\"><b>a</b></a></p>",
       [](TpsDataChunk& c) { return Done(c, [](TpsDataChunk& l) { l.RemoveInlineTags(true); }); }, "", "<p>a</p>"},
      {"placeholders", "~a~bc", [](TpsDataChunk& c) { return EditBool(c.RemovePlaceholders()); }, "true", "c"},
      {"no placeholders", "c", [](TpsDataChunk& c) { return EditBool(c.RemovePlaceholders()); }, "false", "c"},
      {"custom tags, tags of a code and type, the cursor",
       "<@cust>a</@cust><@cust />b<br /><br>|c|",
       [](TpsDataChunk& c) {
         return Done(c, [](TpsDataChunk& l) {
           // Takes the tags, paired or empty, and leaves the "a" between them.
           l.RemoveCustomTags();
           // Code and type must both match: "<br />" is an empty tag and goes, while "<br>" has
           // the same code but another type and stays.
           l.RemoveTags(TAG_BR, ttEmpty);
           // Removes the first element of that kind, not all of them, so of the two cursors the
           // one after "c" remains.
           l.RemoveElementOfKind(ceCursor);
         });
       },
       "", "ab<br>c|"},
  });
}

// These passes judge a pair by what is left in it, so an inner pair has to go before the one
// around it can qualify: in "<u><i></i></u>" first i, then u. A cursor counts as content and saves
// its pair. The blank pass drops the tags and keeps the blanks. The pass for pairs without text
// also takes images along, but it leaves an empty a pair alone.
TEST(ChunkEdit, EmptyAndBlankPairs) {
  RunEditCases({
      {"empty pairs, nested ones too", "<b></b>x<u><i></i></u><i>|</i>",
       [](TpsDataChunk& c) { return EditBool(c.RemoveEmptyInlineTagPairs(nullptr)); }, "true", "x<i>|</i>"},
      {"no empty pair", "<b>x</b>", [](TpsDataChunk& c) { return EditBool(c.RemoveEmptyInlineTagPairs(nullptr)); },
       "false", "<b>x</b>"},
      {"blank pairs keep their blanks", "<b> \u00a0</b><u><i>\t</i> </u><i>x</i>",
       [](TpsDataChunk& c) { return EditBool(c.RemoveBlankInlineTagPairs(nullptr)); }, "true",
       " \u00a0\t <i>x</i>"},
      {"pairs without text take their images", "<b><img src=\"i\" /> <i></i></b><a href=\"u\"></a><u>x</u>",
       [](TpsDataChunk& c) { return EditBool(c.RemoveInlineTagPairsWithoutText()); }, "true",
       " <a href=\"u\"></a><u>x</u>"},
      {"an a pair around nothing stays", "<a href=\"u\"></a>",
       [](TpsDataChunk& c) { return EditBool(c.RemoveInlineTagPairsWithoutText()); }, "false", "<a href=\"u\"></a>"},
  });
  // A pair the handler keeps is passed over, and the passes end.
  auto chunk = ReadFixture("<b></b><i></i><u><s></s></u>");
  // Records the pairs in the order in which the handler is asked, which shows both the order of
  // the work and that a refused pair is not offered again.
  std::vector<std::string> asked;
  EXPECT_TRUE(chunk->RemoveEmptyInlineTagPairs(
      [&](TpsDataChunk* aChunk, TpsChunkElement* aOpen, bool& aRemove, TpsChunkElement* aClose) {
        EXPECT_EQ(aChunk, chunk.get());
        // The flag arrives as true, so a handler that does nothing agrees to the removal; it has
        // to clear the flag to keep a pair.
        EXPECT_TRUE(aRemove);
        // Holds for the u pair too, because it is offered after its s pair has been unlinked and
        // its two tags have become neighbours.
        EXPECT_EQ(aOpen->Next, aClose);
        asked.push_back(aOpen->Tag->GetText());
        // Refuses i and u, so b and s go. The refused u is the case to watch: it becomes empty
        // during the work and must still end it.
        aRemove = aOpen->Tag->GetName() != "i" && aOpen->Tag->GetName() != "u";
      }));
  EXPECT_EQ(DumpFixture(*chunk), "<i></i><u></u>");
  // Four questions for four pairs. The s comes before the u around it, and i appears once although
  // a later pair was removed after it had been refused.
  EXPECT_EQ(asked, (std::vector<std::string>{"<b>", "<i>", "<s>", "<u>"}));
  auto kept = ReadFixture("<b></b>");
  // The answer tells whether a pair was removed. The handler refuses the one pair there is, so the
  // result is false and the list is unchanged.
  EXPECT_FALSE(kept->RemoveBlankInlineTagPairs(
      [](TpsDataChunk*, TpsChunkElement*, bool& aRemove, TpsChunkElement*) { aRemove = false; }));
  EXPECT_EQ(DumpFixture(*kept), "<b></b>");
}

TEST(ChunkEdit, NbspInEmptyBlocks) {
  RunEditCases({
      {"an empty paragraph gets one", "<p></p><p> |</p><div><p>x</p></div>",
       [](TpsDataChunk& c) { return Done(c, [](TpsDataChunk& l) { l.PutNbspIntoEmptyBlocks(); }); }, "",
       "<p>\u00a0</p><p> |\u00a0</p><div><p>x</p></div>"},
      {"a paragraph holding one gets a second", "<p>\u00a0</p>",
       [](TpsDataChunk& c) { return Done(c, [](TpsDataChunk& l) { l.PutNbspIntoEmptyBlocks(); }); }, "",
       "<p>\u00a0\u00a0</p>"},
      {"one goes per empty block", "<p>\u00a0\u00a0</p><p> \u00a0|</p><p>x\u00a0</p>",
       [](TpsDataChunk& c) { return Done(c, [](TpsDataChunk& l) { l.RemoveNbspFromEmptyBlocks(); }); }, "",
       "<p>\u00a0</p><p> |</p><p>x\u00a0</p>"},
  });
  // Put in and taken out again: the list as it was.
  const char* const fixture = "<div><p></p><table><tr><td> </td></tr></table></div>";
  auto chunk = ReadFixture(fixture);
  // The order matters: taken out first, there would be nothing to remove, and the spaces put in
  // afterwards would stay. Because exactly one is added and one removed per block, the blank
  // already in the cell survives the round trip.
  chunk->PutNbspIntoEmptyBlocks();
  chunk->RemoveNbspFromEmptyBlocks();
  EXPECT_EQ(DumpFixture(*chunk), fixture);
}

// A pre or an address is kept as the page wrote it ("<@cust>" pairs of the
// sources given in order, a closing tag taking its partner's), no block of
// the list's: a join fills or takes one line of it, never moves it whole
// into a paragraph, and a rule between the two lines goes.
TEST(ChunkEdit, AJoinKeepsToTheLinesOfAKeptBlock) {
  // A row type of its own, since sources and marker numbers vary as data here and the function
  // pointer in EditCase could not carry them.
  struct KeptCase {
    const char* Name;
    const char* Before;
    // One opening tag for each <@cust> pair, in the order in which the pairs open, so the outer
    // "<dl>" comes before the inner "<dd>". It is empty for rows without such a pair.
    std::vector<const char*> Sources;
    // Marker numbers, not positions: Source marks the block or line that moves, Target where it
    // goes. Some rows pass 2 and 1 because their markers are numbered the other way round.
    Integer Source, Target;
    const char* After;
  };
  // A line ends at a br, which goes with the line that moves. Joining "a<br />b" to "<p>x|" gives
  // "<p>x|a</p>" and leaves "b" in the kept block. A kept block whose single line moves away is
  // removed, with a div that held nothing else. Where "{t:<hr>}" stands between the two places, it
  // alone goes and the paragraphs stay separate.
  const KeptCase cases[] = {
      {"a paragraph joins a pre's last line", "<@cust>a<br />b</@cust>@M2@<p>@M1@c|</p>", {"<pre>"}, 1, 2,
       "<@cust>a<br />bc|</@cust>"},
      {"into the innermost kept block", "<@cust><@cust>a</@cust></@cust>@M1@<p>@M2@|c</p>", {"<dl>", "<dd>"}, 2, 1,
       "<@cust><@cust>a|c</@cust></@cust>"},
      {"a pre's first line joins a paragraph", "<p>x|@M2@</p>@M1@<@cust>a<br />b</@cust><p>d</p>", {"<pre>"}, 1, 2,
       "<p>x|a</p><@cust>b</@cust><p>d</p>"},
      {"from a pre's start", "<p>x@M1@</p><@cust>|@M2@a b<br />c</@cust>", {"<pre>"}, 2, 1,
       "<p>x|a b</p><@cust>c</@cust>"},
      {"an address of one line goes, and its empty div", "<p>x|@M2@</p><div>@M1@<@cust>a</@cust></div>",
       {"<address>"}, 1, 2, "<p>x|a</p>"},
      {"a comment stays in the block", "<p>x|@M2@</p>@M1@<@cust>a<br />{c:<!-- n -->}b</@cust>", {"<pre>"}, 1, 2,
       "<p>x|a</p><@cust>{c:<!-- n -->}b</@cust>"},
      {"a rule after the target goes", "<p>x</p>{t:<hr>}@M1@<p>@M2@|d</p>", {}, 2, 1, "<p>x</p><p>|d</p>"},
      {"a rule before the source goes", "<p>x|@M2@</p>@M1@{t:<hr>}<p>d</p>", {}, 1, 2, "<p>x|</p><p>d</p>"},
      {"a block's line after its pre joins the pre's last line",
       "<div><@cust>a<br />b@M2@</@cust>@M1@|c<br />d</div>", {"<pre>"}, 1, 2, "<div><@cust>a<br />b|c</@cust>d</div>"},
      {"a block's last line after its pre", "<div><@cust>a<br />b@M2@</@cust>@M1@|c</div><p>e</p>", {"<pre>"}, 1, 2,
       "<div><@cust>a<br />b|c</@cust></div><p>e</p>"},
  };
  for (const KeptCase& c : cases) {
    // Adds the row's name to the failures below, as the expectations do not stream it themselves.
    SCOPED_TRACE(c.Name);
    auto chunk = ReadFixture(c.Before);
    // Has to come between reading and moving: the fixture says just "<@cust>", and the sources
    // tell the move which tag each pair stands for.
    GiveCustomSources(*chunk, c.Sources);
    chunk->MoveBlockContentToMarker(c.Source, c.Target);
    EXPECT_NO_THROW(chunk->Check(0, true));
    EXPECT_EQ(DumpFixture(*chunk), c.After);
  }
}
