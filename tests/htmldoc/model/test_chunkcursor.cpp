// The cursor, the queries around it, words, markers, the selection and the
// smart-tag marks: each case one fixture in, an operation with its answer,
// and the fixture out, with Check() after every operation.
//
// The row marked "mended" reads the marked text through the system code
// page instead of keeping each character's low byte.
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
using htmldoc::testing::Shown;

namespace {

// One row of a table. In the fixture text "|" is the cursor, "[" and "]" enclose selected
// elements, "@M3@" is marker 3 and "#" an embedded node. The operation is a plain function
// pointer, so its lambda can capture nothing and has to find its elements in the chunk it is
// given.
struct Case {
  const char* name;
  const char* before;
  // Runs the operation and gives its answer as text.
  std::string (*operation)(TpsDataChunk&);
  const char* answer;
  const char* after;
};

std::string Bool(bool aValue) { return aValue ? "true" : "false"; }

// Runs each row on a list of its own, so no row depends on another. The checks are EXPECTs that
// name the row, so a failing row does not keep the later ones from running.
void RunCases(const std::vector<Case>& aCases) {
  for (const auto& c : aCases) {
    auto chunk = ReadFixture(c.before);
    // The answer is turned into text before Check and DumpFixture run, while the elements it
    // describes are still as the operation left them.
    const std::string answer = c.operation(*chunk);
    EXPECT_NO_THROW(chunk->Check()) << c.name;
    EXPECT_EQ(answer, c.answer) << c.name;
    EXPECT_EQ(DumpFixture(*chunk), c.after) << c.name;
  }
}

// Adds nothing to the interface: the tests only store its address and compare it.
struct Handler final : IpsSmartTagHandler {};

}  // namespace

// Rows for operations that move, insert or delete at the cursor. Where the answer is empty, the
// fixture afterwards is the whole result. Moves that can fail answer false when there is nothing
// to move over, and the cursor then stays or, as with blanks only, stops at the start.
TEST(ChunkCursor, Moves) {
  RunCases({
      {"move onto the cursor itself", "a|b",
       [](TpsDataChunk& c) {
         // The anchor is the very element being moved, so a move that unlinked it first and then
         // linked it next to itself would lose the place.
         c.MoveCursor(c.GetCursor(), true);
         return std::string();
       },
       "", "a|b"},
      {"move without a cursor makes one", "ab",
       [](TpsDataChunk& c) {
         // True puts the cursor behind the anchor. The list has no cursor yet, so the move has to
         // create one.
         c.MoveCursor(At(c, "a"), true);
         return std::string();
       },
       "", "a|b"},
      {"move before", "a|bc",
       [](TpsDataChunk& c) {
         // False puts the cursor in front of the anchor, here between b and c.
         c.PlaceCursor(At(c, "c"), false);
         return std::string();
       },
       "", "ab|c"},
      {"insert a second cursor", "ab",
       [](TpsDataChunk& c) {
         c.InsertCursor(At(c, "b"), true);
         return Bool(c.HasCursor());
       },
       "true", "ab|"},
      {"to a marker, removing it", "a@M3@b|",
       [](TpsDataChunk& c) {
         // The marker goes away once the cursor has taken its place, so the text around it closes
         // up to "a|b".
         c.MoveCursorToMarker(3, true, false);
         return std::string();
       },
       "", "a|b"},
      {"to a marker, keeping it", "|a@M3@b",
       [](TpsDataChunk& c) {
         // Here the marker stays and the cursor lands behind it, although it started in front of
         // the marker.
         c.MoveCursorToMarker(3, false, true);
         return std::string();
       },
       "", "a@M3@|b"},
      {"to the start of blanks only", "  |",
       [](TpsDataChunk& c) {
         c.MoveCursorToStart();
         return std::string();
       },
       "", "|  "},
      {"to the start before a link", "<a href=\"x\">x</a>",
       [](TpsDataChunk& c) {
         // This list has no cursor either, so moving to the start also creates one; it lands
         // outside the link, not in front of its first character.
         c.MoveCursorToStart();
         return std::string();
       },
       "", "|<a href=\"x\">x</a>"},
      {"to the end before the line break", "|x<br />",
       [](TpsDataChunk& c) {
         // A line break at the end stays behind the cursor, so that text typed there still belongs
         // to the line before the break.
         c.MoveCursorToEnd();
         return std::string();
       },
       "", "x|<br />"},
      {"to the end without a line break", "|x<b>y</b>",
       [](TpsDataChunk& c) {
         // With no line break last, the cursor goes behind the closing tag too and so ends up
         // outside the bold text.
         c.MoveCursorToEnd();
         return std::string();
       },
       "", "x<b>y</b>|"},
      {"to the end when the cursor is last", "xy|",
       [](TpsDataChunk& c) {
         c.MoveCursorToEnd();
         return std::string();
       },
       "", "xy|"},
      {"to the end of an empty list", "",
       [](TpsDataChunk& c) {
         // An empty list has no element to serve as an anchor, yet the cursor must still be
         // created.
         c.MoveCursorToEnd();
         return std::string();
       },
       "", "|"},
      {"try to the end without characters", "|<img src=\"a\" />",
       [](TpsDataChunk& c) { return Bool(c.TryMoveCursorToEnd()); }, "false", "|<img src=\"a\" />"},
      {"try to the end", "|ab",
       [](TpsDataChunk& c) { return Bool(c.TryMoveCursorToEnd()); }, "true", "ab|"},
      {"before the embedded node", "a|b#c",
       [](TpsDataChunk& c) {
         // The cursor passes b and stops directly in front of the node, not beside its old
         // neighbour.
         c.MoveCursorBeforeEmbeddedNode();
         return std::string();
       },
       "", "ab|#c"},
      {"right over a tag", "a|<b>b</b>",
       [](TpsDataChunk& c) { return Bool(c.MoveCursorRight()); }, "true", "a<b>b|</b>"},
      {"right at the end", "ab|<br />",
       [](TpsDataChunk& c) { return Bool(c.MoveCursorRight()); }, "false", "ab|<br />"},
      {"left back over custom tags and nodes", "a<@cust>#b|</@cust>",
       [](TpsDataChunk& c) { return Bool(c.MoveCursorLeft()); }, "true", "a|<@cust>#b</@cust>"},
      {"left at the start", "<p>|a",
       [](TpsDataChunk& c) { return Bool(c.MoveCursorLeft()); }, "false", "<p>|a"},
      {"word left over two blanks", "one word  |",
       [](TpsDataChunk& c) { return Bool(c.MoveCursorWordLeft()); }, "true", "one |word  "},
      {"word left stops at a delimiter", "a.b|",
       [](TpsDataChunk& c) { return Bool(c.MoveCursorWordLeft()); }, "true", "a.|b"},
      {"word left over delimiters", "a..|",
       [](TpsDataChunk& c) { return Bool(c.MoveCursorWordLeft()); }, "true", "a|.."},
      {"word left over blanks only", "  |",
       [](TpsDataChunk& c) { return Bool(c.MoveCursorWordLeft()); }, "false", "|  "},
      {"word left at the start", "|ab",
       [](TpsDataChunk& c) { return Bool(c.MoveCursorWordLeft()); }, "false", "|ab"},
      {"word right to the next word", "|word  next",
       [](TpsDataChunk& c) {
         // The method gives two answers: the result tells whether another word was reached, and
         // the reference whether the cursor moved at all. Each row starts the reference at the
         // opposite of what it expects, so the method has to write it.
         bool moved = false;
         const bool more = c.MoveCursorWordRight(moved);
         return Bool(more) + " " + Bool(moved);
       },
       "true true", "word  |next"},
      {"word right to the end", "|word  ",
       [](TpsDataChunk& c) {
         // The cursor moves to the end over the word and its blanks, but no further word follows,
         // hence false for the result and true for the move.
         bool moved = false;
         const bool more = c.MoveCursorWordRight(moved);
         return Bool(more) + " " + Bool(moved);
       },
       "false true", "word  |"},
      {"word right at the end", "ab|",
       [](TpsDataChunk& c) {
         // Starting from true shows that the method clears the flag itself when the cursor is
         // already at the end.
         bool moved = true;
         const bool more = c.MoveCursorWordRight(moved);
         return Bool(more) + " " + Bool(moved);
       },
       "false false", "ab|"},
      {"back out of a link", "x<a href=\"u\">ab|</a>",
       [](TpsDataChunk& c) {
         // The cursor leaves the whole link, passing the two characters in it as well as the
         // opening tag, and does not stop at the start of the link's text.
         c.MoveCursorBackOverCustomTags();
         return std::string();
       },
       "", "x|<a href=\"u\">ab</a>"},
      {"back over a custom tag and a node", "x<@cust>#|y",
       [](TpsDataChunk& c) {
         // The custom tag has no closing partner in this fixture; the node and the opening tag are
         // both passed all the same.
         c.MoveCursorBackOverCustomTags();
         return std::string();
       },
       "", "x|<@cust>#y"},
      {"forward out of a link", "<a href=\"u\">a|b</a>y",
       [](TpsDataChunk& c) {
         // The rest of the link's text, here b, is passed together with the closing tag.
         c.MoveCursorForwardOverCustomTags();
         return std::string();
       },
       "", "<a href=\"u\">ab</a>|y"},
      {"forward over nothing", "a|b",
       [](TpsDataChunk& c) {
         // With plain characters on both sides neither direction may move the cursor, so calling
         // both in turn must give the fixture back.
         c.MoveCursorForwardOverCustomTags();
         c.MoveCursorBackOverCustomTags();
         return std::string();
       },
       "", "a|b"},
      {"insert at the cursor", "a|b",
       [](TpsDataChunk& c) {
         // Mind the flag: true inserts in front of the cursor and false behind it, while in
         // MoveCursor true means behind the anchor. Hence x lands before the cursor and y after
         // it.
         c.InsertElementAtCursor(NewCharacterElement(u'x'), true);
         c.InsertElementAtCursor(NewCharacterElement(u'y'), false);
         return std::string();
       },
       "", "ax|yb"},
      {"delete next to the cursor", "a<b>|#b",
       [](TpsDataChunk& c) {
         // One call for each side of the cursor. What is deleted need not be a character: here it
         // is a tag on one side and an embedded node on the other.
         c.DeleteElementNextToCursor(false);
         c.DeleteElementNextToCursor(true);
         return std::string();
       },
       "", "a|b"},
      {"delete at an end", "|",
       [](TpsDataChunk& c) {
         // The cursor is the only element, so there is no neighbour on either side and both calls
         // must leave it in place.
         c.DeleteElementNextToCursor(false);
         c.DeleteElementNextToCursor(true);
         return std::string();
       },
       "", "|"},
  });
}

// "<@cust>" pairs stand for the sources given in order (opening tags;
// a closing tag takes its partner's): a "pre" is a block the cursor keeps
// inside, any other kept element is still stepped over.
TEST(ChunkCursor, APreKeepsTheCursorInside) {
  // Like Case, but the sources of the custom tags come separately, because "<@cust>" in a fixture
  // does not say which element it stands for. The operations answer nothing; the cursor's place
  // afterwards is the result.
  struct PreCase {
    const char* Name;
    const char* Before;
    std::vector<const char*> Sources;
    void (*Operation)(TpsDataChunk&);
    const char* After;
  };
  // These four lambdas capture nothing, so they convert to the function pointer in PreCase.
  const auto start = [](TpsDataChunk& c) { c.MoveCursorToStart(); };
  const auto end = [](TpsDataChunk& c) { c.MoveCursorToEnd(); };
  const auto back = [](TpsDataChunk& c) { c.MoveCursorBackOverCustomTags(); };
  const auto forward = [](TpsDataChunk& c) { c.MoveCursorForwardOverCustomTags(); };
  // The same fixture is run with different sources, so only the element's name can explain the
  // different cursor place. The name is compared without regard to case and as a whole: "<PRE
  // class=\"x\">" keeps the cursor inside, "<prefix>" does not. At the end, closing tags and
  // blanks after the pre do not draw the cursor out, but a character does: "b" after the pre puts
  // it at the end of the line.
  const PreCase cases[] = {
      {"start of a pre's line", "<@cust>ab|</@cust>", {"<pre>"}, start, "<@cust>|ab</@cust>"},
      {"start of a pre with attributes", "<@cust>ab|</@cust>", {"<PRE class=\"x\">"}, start, "<@cust>|ab</@cust>"},
      {"start of another kept element's line", "<@cust>ab|</@cust>", {"<code>"}, start, "|<@cust>ab</@cust>"},
      {"a name that only starts with pre", "<@cust>ab|</@cust>", {"<prefix>"}, start, "|<@cust>ab</@cust>"},
      {"end of a pre's line", "<@cust>|ab</@cust>", {"<pre>"}, end, "<@cust>ab|</@cust>"},
      {"end over closing inline tags and blanks after the pre", "<b><@cust>|ab</@cust></b> ", {"<pre>"}, end,
       "<b><@cust>ab|</@cust></b> "},
      {"end of a pre's line that ends in a break", "<@cust>|a<br />", {"<pre>"}, end, "<@cust>a|<br />"},
      {"end of another kept element's line", "<@cust>|ab</@cust>", {"<code>"}, end, "<@cust>ab</@cust>|"},
      {"end with text after the pre", "<@cust>|a</@cust>b", {"<pre>"}, end, "<@cust>a</@cust>b|"},
      {"back stops at a pre", "x<@cust>|y</@cust>", {"<pre>"}, back, "x<@cust>|y</@cust>"},
      {"back over a kept element inside a pre", "<@cust><@cust>|y</@cust></@cust>", {"<pre>", "<font>"}, back,
       "<@cust>|<@cust>y</@cust></@cust>"},
      {"forward stops at a pre", "<@cust>y|</@cust>z", {"<pre>"}, forward, "<@cust>y|</@cust>z"},
      {"forward over a kept element", "<@cust>y|</@cust>z", {"<code>"}, forward, "<@cust>y</@cust>|z"},
  };
  for (const PreCase& c : cases) {
    SCOPED_TRACE(c.Name);
    auto chunk = ReadFixture(c.Before);
    // The sources must be in place before the operation runs, as it decides by them whether to
    // stop. The dump still writes "<@cust>", so they do not show in the expected text.
    GiveCustomSources(*chunk, c.Sources);
    c.Operation(*chunk);
    EXPECT_NO_THROW(chunk->Check());
    EXPECT_EQ(DumpFixture(*chunk), c.After);
  }
}

// Queries must not change the list, so in each row the fixture afterwards equals the one before.
// Answers are joined without separators and have to be read in the order of the calls.
TEST(ChunkCursor, QueriesAtTheCursor) {
  RunCases({
      {"adjacent characters", "a \t<b>|</b> b",
       [](TpsDataChunk& c) {
         // For GetCharacterNextToCursor the first flag true looks backward, and the second passes
         // over blanks: backward gives the tab without it and a with it, forward gives b. For
         // GetImageNextToCursor, further down, true looks forward. A null element has no adjacent
         // character and gives nil.
         return Shown(c.GetCharacterNextToCursor(true, false)) + Shown(c.GetCharacterNextToCursor(true, true)) +
                Shown(c.GetCharacterNextToCursor(false, true)) + Shown(c.GetAdjacentCharacter(nullptr, true, true));
       },
       "\tabnil", "a \t<b>|</b> b"},
      {"content next to the cursor", "a@M1@|{c:x}#<b>",
       [](TpsDataChunk& c) { return Shown(c.FindContentNextToCursor(true)) + Shown(c.FindContentNextToCursor(false)); },
       "#a", "a@M1@|{c:x}#<b>"},
      {"image next to the cursor", "<img src=\"a\" />|<@cust><img src=\"b\" />",
       [](TpsDataChunk& c) { return Shown(c.GetImageNextToCursor(true)) + Shown(c.GetImageNextToCursor(false)); },
       "<img src=\"b\" /><img src=\"a\" />", "<img src=\"a\" />|<@cust><img src=\"b\" />"},
      {"no image next to the cursor", "|x<img src=\"b\" />",
       [](TpsDataChunk& c) { return Shown(c.GetImageNextToCursor(true)); }, "nil", "|x<img src=\"b\" />"},
      {"embedded node before", "#a|",
       [](TpsDataChunk& c) { return Bool(c.HasEmbeddedNodeBeforeCursor()); }, "true", "#a|"},
      {"line break ahead past blanks", "a| \t<b><br />",
       [](TpsDataChunk& c) { return Bool(c.IsCursorAtLineBreak(true, true)) + Bool(c.IsCursorAtLineBreak(true, false)); },
       "truefalse", "a| \t<b><br />"},
      {"line break behind", "<br /><b>|a",
       [](TpsDataChunk& c) { return Bool(c.IsCursorAtLineBreak(false, false)) + Bool(c.IsCursorAtLineBreak(true, false)); },
       "truefalse", "<br /><b>|a"},
      {"blanks around", "a <b>|</b>\tb",
       [](TpsDataChunk& c) {
         // The bold tags beside the cursor are passed over, so the space before them and the tab
         // after them count as its neighbours. The last two characters of the answer are those two
         // elements.
         TpsChunkElement *before, *after;
         const bool both = c.GetBlanksAroundCursor(before, after);
         return Bool(c.IsBlankBeforeCursor()) + Bool(c.IsBlankAfterCursor()) + Bool(both) + Shown(before) + Shown(after);
       },
       "truetruetrue \t", "a <b>|</b>\tb"},
      {"a non-breaking space is no blank here", "a\u00a0|b",
       [](TpsDataChunk& c) { return Bool(c.IsBlankBeforeCursor()); }, "false", "a\u00a0|b"},
      {"empty tag pair", "<b>|</b>",
       [](TpsDataChunk& c) {
         // The search is for one given tag: the pair around the cursor is found as bold but not as
         // italic, while IsCursorInEmptyInlineTag needs no tag named.
         TpsChunkElement *open, *close;
         return Bool(c.FindEmptyTagPairAtCursor(TAG_B, open, close)) + Bool(c.FindEmptyTagPairAtCursor(TAG_I, open, close)) +
                Bool(c.IsCursorInEmptyInlineTag());
       },
       "truefalsetrue", "<b>|</b>"},
      {"not an empty pair", "<b>x|</b>",
       [](TpsDataChunk& c) {
         // A single character between the opening tag and the cursor is enough for the pair not to
         // count as empty.
         TpsChunkElement *open, *close;
         return Bool(c.FindEmptyTagPairAtCursor(TAG_B, open, close)) + Bool(c.IsCursorInEmptyInlineTag());
       },
       "falsefalse", "<b>x|</b>"},
      {"custom tag before", "<@cust>a</@cust>b|",
       [](TpsDataChunk& c) { return Shown(c.FindCustomTagBeforeCursor()); }, "<@cust>", "<@cust>a</@cust>b|"},
      {"no cursor", "ab",
       [](TpsDataChunk& c) {
         // Without a cursor the queries answer nil or false and do not throw. The two element
         // pointers are not shown, as a false answer gives nothing to read there.
         TpsChunkElement *before, *after;
         return Shown(c.FindCustomTagBeforeCursor()) + Bool(c.IsCursorAtLineBreak(true, true)) +
                Bool(c.GetBlanksAroundCursor(before, after)) + Shown(c.FindContentNextToCursor(true));
       },
       "nilfalsefalsenil", "ab"},
  });
}

// Rows on where a word starts and ends. Tags inside a word do not split it, while punctuation, a
// hyphen included, does. In the last row a closing tag comes before the opening one, which is no
// pair.
TEST(ChunkWords, WordsAndCharacters) {
  RunCases({
      {"word with the cursor before a space", "ab| c",
       [](TpsDataChunk& c) {
         // The cursor stands just behind the word, and the next row has it just in front; both
         // find the whole word a to b.
         TpsChunkElement *first, *last;
         const bool found = c.GetWordAtCursor(first, last);
         return Bool(found) + Shown(first) + Shown(last);
       },
       "trueab", "ab| c"},
      {"word with the cursor after a space", "x |ab",
       [](TpsDataChunk& c) {
         TpsChunkElement *first, *last;
         const bool found = c.GetWordAtCursor(first, last);
         return Bool(found) + Shown(first) + Shown(last);
       },
       "trueab", "x |ab"},
      {"word around the cursor, over a tag", "x a<b>b|c</b>d.",
       [](TpsDataChunk& c) {
         // The word grows in both directions from the cursor and over the bold tags, from a to d,
         // and stops at the space on the left and the full stop on the right.
         TpsChunkElement *first, *last;
         const bool found = c.GetWordAtCursor(first, last);
         return Bool(found) + Shown(first) + Shown(last);
       },
       "truead", "x a<b>b|c</b>d."},
      {"no word at the cursor", "a .|. b",
       [](TpsDataChunk& c) {
         // Delimiters on both sides mean there is no word, though words stand further off. The
         // first element is then set to nil, so a caller may test it.
         TpsChunkElement *first, *last;
         const bool found = c.GetWordAtCursor(first, last);
         return Bool(found) + Shown(first);
       },
       "falsenil", "a .|. b"},
      {"first and last words", " .ab cd-ef. ",
       [](TpsDataChunk& c) {
         // The hyphen splits "cd-ef": the last word starts at e, and the word that starts at c
         // ends at d. The text ends with a full stop and a blank, so it does not end with a word
         // character.
         return Shown(c.FindFirstWordCharacter()) + Shown(c.FindLastWordStart()) +
                Shown(c.FindWordEnd(At(c, "c"))) + Bool(c.EndsWithWordCharacter()) + Bool(c.ContainsWordSeparator());
       },
       "aedfalsetrue", " .ab cd-ef. "},
      {"one word", "ab<b>c</b>",
       [](TpsDataChunk& c) {
         return Bool(c.EndsWithWordCharacter()) + Bool(c.ContainsWordSeparator()) + Shown(c.FindWordEnd(c.First()));
       },
       "truefalsec", "ab<b>c</b>"},
      {"read a selected word", "x[a|b]c d",
       [](TpsDataChunk& c) {
         // ReadWord takes the element by reference and leaves it on the last character read, not
         // behind it. Starting inside the selection it passes the cursor but stops where the
         // selection ends, so the word is "ab" and c is not taken, though no blank comes between.
         TpsChunkElement* e = At(c, "a");
         WideString word;
         c.ReadWord(e, word);
         return rtl::WideToUtf8(word) + Shown(e);
       },
       "abb", "x[a|b]c d"},
      {"read a word up to a blank", "ab\u00a0c d",
       [](TpsDataChunk& c) {
         // A non-breaking space does not end this kind of word: four characters are read, up to
         // the ordinary blank, and the element is left on c.
         TpsChunkElement* e = c.First();
         WideString word;
         c.ReadWord(e, word);
         return rtl::WideToUtf8(word) + Shown(e);
       },
       "ab\u00a0cc", "ab\u00a0c d"},
      {"read from a blank", " a",
       [](TpsDataChunk& c) {
         // Starting on a blank reads nothing: the word stays empty and the element becomes nil, so
         // a caller that goes on from it must test for that.
         TpsChunkElement* e = c.First();
         WideString word;
         c.ReadWord(e, word);
         return rtl::WideToUtf8(word) + Shown(e);
       },
       "nil", " a"},
      {"blanks and non-blanks", " \t<b>\u00a0x",
       [](TpsDataChunk& c) {
         // A null bound leaves that end of the range open. The non-breaking space is found by both
         // searches, as a non-blank from the start of the list and as a blank from the bold tag,
         // so the two are not opposites of each other.
         return Bool(c.HasNonBlankCharacter()) + Bool(c.HasNonBlankCharacterBetween(c.First(), At(c, "<b>"))) +
                Shown(c.FindNonBlankCharacter(nullptr, nullptr)) + Shown(c.FindBlankCharacter(At(c, "<b>"), nullptr)) +
                Shown(c.FindNonBlankCharacter(c.First(), At(c, "<b>")));
       },
       "truefalse\u00a0\u00a0nil", " \t<b>\u00a0x"},
      {"blank ranges", "<p> |@M1@{c:x}\u00a0</p>",
       [](TpsDataChunk& c) {
         // The first call allows all four kinds of content and answers true. Each of the next four
         // turns off one flag, and one is enough for false. The last range reaches no further than
         // the first blank, so it is blank even with three flags off.
         TpsChunkElement* open = c.First();
         TpsChunkElement* close = c.Last();
         return Bool(c.IsBlankRange(open, close, true, true, true, true)) +
                Bool(c.IsBlankRange(open, close, false, true, true, true)) +
                Bool(c.IsBlankRange(open, close, true, false, true, true)) +
                Bool(c.IsBlankRange(open, close, true, true, false, true)) +
                Bool(c.IsBlankRange(open, close, true, true, true, false)) +
                Bool(c.IsBlankRange(open, open->Next, false, false, false, true));
       },
       "truefalsefalsefalsefalsetrue", "<p> |@M1@{c:x}\u00a0</p>"},
      {"images and custom tags only", "<@cust><img src=\"a\" /></@cust><br />x",
       [](TpsDataChunk& c) {
         // The end element belongs to the range: up to the closing custom tag there are only
         // images and custom tags, while naming the line break as the end makes the answer false.
         return Bool(c.ContainsOnlyImagesAndCustomTags(c.First(), At(c, "</@cust>"))) +
                Bool(c.ContainsOnlyImagesAndCustomTags(c.First(), At(c, "<br />")));
       },
       "truefalse", "<@cust><img src=\"a\" /></@cust><br />x"},
      {"tag pair", "</b><b>x",
       [](TpsDataChunk& c) { return Bool(c.HasTagPair(TAG_B)); }, "false", "</b><b>x"},
  });
}

// Markers are numbered elements in the list itself, so inserting one next to an element does not
// disturb what is selected. MarkSelection leaves block tags at the edge outside: with "[<p>b]" the
// first marker goes behind the paragraph tag, directly in front of b.
TEST(ChunkMarkers, InsertFindAndRemove) {
  RunCases({
      {"range with both markers", "abc",
       [](TpsDataChunk& c) {
         // Both ends belong to the range: the first marker goes in front of b and the second
         // behind c.
         c.MarkRange(At(c, "b"), At(c, "c"), 1, 2);
         return std::string();
       },
       "", "a@M1@bc@M2@"},
      {"range with -1 as the end marker", "abc",
       [](TpsDataChunk& c) {
         // An end marker of -1 means none is inserted; only the start of the range is marked.
         c.MarkRange(At(c, "b"), At(c, "b"), 1, -1);
         return std::string();
       },
       "", "a@M1@bc"},
      {"one element", "abc",
       [](TpsDataChunk& c) {
         c.MarkElement(At(c, "b"), 4, 5);
         return std::string();
       },
       "", "a@M4@b@M5@c"},
      {"an image in a custom pair inside a link", "x<a href=\"u\">y<@cust><img src=\"i\" /></@cust>z</a>",
       [](TpsDataChunk& c) {
         // The link is the outermost wrapper, so the markers go around all of it, with the text y
         // and z beside the image inside them.
         c.MarkElementWithWrappers(At(c, "<img src=\"i\" />"), 1, 2);
         return std::string();
       },
       "", "x@M1@<a href=\"u\">y<@cust><img src=\"i\" /></@cust>z</a>@M2@"},
      {"an image in a custom pair", "<a href=\"u\">y</a><@cust><img src=\"i\" /></@cust>",
       [](TpsDataChunk& c) {
         // No link encloses the image here, so the custom pair is the outermost wrapper. The link
         // before it is only a neighbour and stays outside the markers.
         c.MarkElementWithWrappers(At(c, "<img src=\"i\" />"), 1, 2);
         return std::string();
       },
       "", "<a href=\"u\">y</a>@M1@<@cust><img src=\"i\" /></@cust>@M2@"},
      {"the selection without block tags", "<p>a</p>[<p>b]c</p>",
       [](TpsDataChunk& c) { return Bool(c.MarkSelection(7, 8)); }, "true", "<p>a</p>[<p>]@M7@[b]@M8@c</p>"},
      {"the selection with the start marker", "a[bc]d",
       [](TpsDataChunk& c) { return Bool(c.MarkSelection(7, 8)); }, "true", "a@M7@[bc]@M8@d"},
      {"no selection", "abc", [](TpsDataChunk& c) { return Bool(c.MarkSelection(7, 8)); }, "false", "abc"},
      {"at the cursor, at the ends", "a|b",
       [](TpsDataChunk& c) {
         // For InsertMarkerAtCursor true means behind the cursor, so the element before marker 2
         // is the cursor itself. Asking for marker 9, which is not there, gives nil.
         c.InsertMarkerAtCursor(1, false);
         c.InsertMarkerAtCursor(2, true);
         c.PrependMarker(3);
         c.AppendMarker(4);
         return Shown(c.FindMarker(2)->Prev) + Shown(c.FindMarker(9));
       },
       "|nil", "@M3@a@M1@|@M2@b@M4@"},
      {"remove one and a range", "@M1@a@M99@b@M100@c@M2147483647@@M100@",
       [](TpsDataChunk& c) {
         // Removing the absent marker 5 does nothing. The range includes both its ends and each
         // repeated number: both markers 100 and the one at 2147483647 go, while 99 stays. The
         // upper end is the largest signed 32-bit value, so a loop that counted up past it would
         // overflow.
         c.RemoveMarker(1);
         c.RemoveMarker(5);
         c.RemoveMarkers(100, 2147483647);
         return std::string();
       },
       "", "a@M99@bc"},
      {"elements, copies and tags at markers", "a@M1@b@M2@",
       [](TpsDataChunk& c) {
         // The last flag removes the marker after use. The first call keeps marker 1 because the
         // second still needs it; the list goes from "ax@M1@b@M2@" to "axab@M2@", and the last
         // call puts the line break in place of marker 2.
         c.InsertElementAtMarker(1, NewCharacterElement(u'x'), false, false);
         c.InsertCopyAtMarker(1, At(c, "a"), true, true);
         c.InsertTagAtMarker(TpsHtmlTag::CreateFromText(nullptr, "<br />"), 2, false, true);
         return std::string();
       },
       "", "axab<br />"},
  });
  // A copy at a marker has a fresh id.
  auto chunk = ReadFixture("<p>a</p>@M1@");
  // Only the one element is copied, not what its tag encloses, so a lone opening tag is added. The
  // fresh id matters because SetSelection names the ends of its range by id.
  chunk->InsertCopyAtMarker(1, chunk->First(), false, true);
  EXPECT_NE(chunk->Last()->Id, chunk->First()->Id);
  EXPECT_EQ(DumpFixture(*chunk), "<p>a</p><p>");
}

// SetSelection takes ids for both ends, with 0 for an open end, and includes the elements they
// name. The fourth argument clears what is selected outside the range. It answers whether anything
// changed, and the cursor is never selected: "a|#b" becomes "[a]|[#b]".
TEST(ChunkSelection, FindSetAndMark) {
  RunCases({
      {"found from both ends", "<p>a[</p><p>b]</p>",
       [](TpsDataChunk& c) {
         // Two tags are selected before b. FindSelected gives the first of them, while
         // GetFirstSelected(true) passes over both and gives the character.
         return Shown(c.FindSelected(true, false)) + Shown(c.GetFirstSelected(true)) + Shown(c.GetLastSelected(false)) +
                Shown(c.FindSelectedFrom(At(c, "b"))) + Bool(c.HasSelection());
       },
       "</p>bbbtrue", "<p>a[</p><p>b]</p>"},
      {"selected characters", "[<b>ab</b>]",
       [](TpsDataChunk& c) { return Shown(c.FindFirstSelectedCharacter()) + Shown(c.FindLastSelectedCharacter()); },
       "ab", "[<b>ab</b>]"},
      {"nothing selected", "<b>ab</b>",
       [](TpsDataChunk& c) {
         return Shown(c.FindFirstSelectedCharacter()) + Shown(c.GetFirstSelected(false)) + Bool(c.HasSelection());
       },
       "nilnilfalse", "<b>ab</b>"},
      {"select everything but the cursor", "a|#b",
       [](TpsDataChunk& c) { return Bool(c.SetSelection(true, 0, 0, false, nullptr)); }, "true", "[a]|[#b]"},
      {"a range without clearing", "[a]bcd",
       [](TpsDataChunk& c) { return Bool(c.SetSelection(true, At(c, "b")->Id, At(c, "c")->Id, false)); }, "true",
       "[abc]d"},
      {"a range, clearing the others", "[ab]c[d]",
       [](TpsDataChunk& c) { return Bool(c.SetSelection(true, At(c, "b")->Id, At(c, "c")->Id, true)); }, "true",
       "a[bc]d"},
      {"nothing changes", "a[b]c",
       [](TpsDataChunk& c) { return Bool(c.SetSelection(true, At(c, "b")->Id, At(c, "b")->Id, true)); }, "false",
       "a[b]c"},
      {"unselect a range", "[abc]",
       [](TpsDataChunk& c) { return Bool(c.SetSelection(false, 0, At(c, "b")->Id, false)); }, "true", "ab[c]"},
      {"an empty list", "", [](TpsDataChunk& c) { return Bool(c.SetSelection(true, 0, 0, true)); }, "false", ""},
  });
  // The embedded nodes that changed are told, each once.
  auto chunk = ReadFixture("#a[#]b#");
  // The range runs from the first node to a. That node becomes selected and the one after a loses
  // its selection, so both are told. The last node was and stays unselected, and a is a character,
  // so neither is.
  std::vector<TpsChunkElement*> told;
  EXPECT_TRUE(chunk->SetSelection(true, chunk->First()->Id, At(*chunk, "a")->Id, true,
                                  [&](TpsDataChunk* aChunk, TpsChunkElement* aElement) {
                                    EXPECT_EQ(aChunk, chunk.get());
                                    told.push_back(aElement);
                                  }));
  EXPECT_EQ(DumpFixture(*chunk), "[#a]#b#");
  ASSERT_EQ(told.size(), 2u);
  EXPECT_EQ(told[0], chunk->First());
  EXPECT_EQ(told[1], At(*chunk, "a")->Next);
}

// Walks a selection that spans three paragraphs and puts a pair of markers around the selected
// content of each, so that no pair encloses a block tag.
TEST(ChunkSelection, MarksOneBlockAtATime) {
  auto chunk = ReadFixture("<div><p>a[b</p><p>cd</p><p>e]f</p></div>");
  Integer marker = 100;
  std::vector<std::string> ends;
  // Each call starts from the element the last one gave and the loop ends at nil. The assignment
  // in the condition is meant.
  for (TpsChunkElement* e = chunk->First(); (e = chunk->MarkNextSelectedRun(e, marker));) {
    ends.push_back(Shown(e));
    chunk->Check();
  }
  // The number is passed by reference and left at the next free one: three runs of two markers
  // take 100 to 105. Five elements were given for three runs, so not every step marks one.
  EXPECT_EQ(marker, 106);
  // The markers are not selected themselves and so split the selection as shown, while the block
  // tags between the runs remain selected.
  EXPECT_EQ(DumpFixture(*chunk),
            "<div><p>a@M100@[b]@M101@[</p><p>]@M102@[cd]@M103@[</p><p>]@M104@[e]@M105@f</p></div>");
  EXPECT_EQ(ends, (std::vector<std::string>{"</p>", "<p>", "</p>", "<p>", "</p>"}));
  // Marking left the selection of the elements alone, so removing the markers is enough to get the
  // first fixture back.
  chunk->RemoveMarkers(100, 2147483647);
  EXPECT_EQ(DumpFixture(*chunk), "<div><p>a[b</p><p>cd</p><p>e]f</p></div>");

  // A selected block tag starts its own run; nothing past the last one.
  auto last = ReadFixture("<p>a</p>[<p>b]</p>");
  Integer next = 1;
  // One call passes the unselected first paragraph and the selected paragraph tag and marks b,
  // using numbers 1 and 2.
  EXPECT_EQ(Shown(last->MarkNextSelectedRun(last->First(), next)), "</p>");
  EXPECT_EQ(next, 3);
  EXPECT_EQ(DumpFixture(*last), "<p>a</p>[<p>]@M1@[b]@M2@</p>");
  EXPECT_EQ(last->MarkNextSelectedRun(last->Last(), next), nullptr);
}

// Follows one list through marking, asking and clearing. The steps build on each other: the
// answers at the cursor change only once f is marked.
TEST(ChunkSmartTags, MarksOnCharacters) {
  Handler handler;
  auto chunk = ReadFixture("ab<b>cd</b>ef|gh");
  // Both ends are included, so b, c and d get number 3; the bold tag between them lies in the
  // range but takes no mark.
  chunk->SetSmartTag(At(*chunk, "b"), At(*chunk, "d"), true, 3, &handler);
  chunk->SetSmartTag(At(*chunk, "e"), At(*chunk, "e"), true, 5, &handler);
  chunk->Check();
  EXPECT_EQ(At(*chunk, "c")->SmartTag().Handler, &handler);
  EXPECT_FALSE(At(*chunk, "<b>")->SmartTag().Marked);  // tags carry no mark
  EXPECT_TRUE(chunk->HasSmartTag());
  // A null start means the beginning of the list. Only b is marked in this range and it is the end
  // element, so the end counts.
  EXPECT_TRUE(chunk->HasSmartTagBetween(nullptr, At(*chunk, "b")));
  EXPECT_FALSE(chunk->HasSmartTagBetween(At(*chunk, "f"), nullptr));
  EXPECT_EQ(chunk->GetSmartTagText(3), "bcd");
  EXPECT_EQ(chunk->GetSmartTagText(9), "");
  // The cursor stands behind f, and the nearest mark is on e, one character too far away to count.
  EXPECT_FALSE(chunk->HasSmartTagBeforeCursor());

  // Marked 3, 3, 5: the range of 3 is the first two.
  TpsChunkElement *first, *last;
  EXPECT_TRUE(chunk->FindSmartTagRange(3, first, last));
  EXPECT_EQ(first, At(*chunk, "b"));
  EXPECT_EQ(last, At(*chunk, "d"));
  // No character has number 4. The elements from the successful search before must not survive, so
  // the first is expected to be null.
  EXPECT_FALSE(chunk->FindSmartTagRange(4, first, last));
  EXPECT_EQ(first, nullptr);

  Integer before, after;
  EXPECT_FALSE(chunk->GetSmartTagIdsAtCursor(before, after));
  // A null end means the end of the list, so f, g and h get number 6, which puts the same number
  // on both sides of the cursor. A null handler still makes a valid mark.
  chunk->SetSmartTag(At(*chunk, "f"), nullptr, true, 6, nullptr);
  EXPECT_TRUE(chunk->HasSmartTagBeforeCursor());
  EXPECT_TRUE(chunk->GetSmartTagIdsAtCursor(before, after));
  EXPECT_EQ(before, 6);
  EXPECT_EQ(after, 6);

  // The characters numbered 5 and 6 lose their marks. On e the flag, the number and the handler
  // are all expected to be reset, so no stale handler is left behind.
  chunk->ClearSmartTagsExcept(3);
  EXPECT_EQ(chunk->GetSmartTagText(3), "bcd");
  EXPECT_FALSE(At(*chunk, "e")->SmartTag().Marked);
  EXPECT_EQ(At(*chunk, "e")->SmartTag().MarkId, 0);
  EXPECT_EQ(At(*chunk, "e")->SmartTag().Handler, nullptr);
  // With both ends null the call covers the whole list, and false removes the marks that were
  // kept.
  chunk->SetSmartTag(nullptr, nullptr, false, 0, nullptr);
  EXPECT_FALSE(chunk->HasSmartTag());

  // A later range of the same id after another id is not part of the range.
  auto split = ReadFixture("abc");
  split->SetSmartTag(At(*split, "a"), At(*split, "a"), true, 3, nullptr);
  split->SetSmartTag(At(*split, "b"), At(*split, "b"), true, 4, nullptr);
  split->SetSmartTag(At(*split, "c"), At(*split, "c"), true, 3, nullptr);
  // The range stops at the first character with another number, so it is a alone, while the text
  // is gathered from every character numbered 3 and gives "ac". The two answers need not cover the
  // same characters.
  EXPECT_TRUE(split->FindSmartTagRange(3, first, last));
  EXPECT_EQ(last, split->First());
  EXPECT_EQ(split->GetSmartTagText(3), "ac");
}

// The marked text is read through the system code page, as GetCharacters
// reads (mended: the low byte of "é" and "€" is not the character).
TEST(ChunkSmartTags, TextThroughTheSystemCodePage) {
  // The text has characters on both sides of U+00FF: "é" is U+00E9, but "€" is U+20AC, whose low
  // byte alone would be 0xAC.
  auto chunk = ReadFixture("café €5 \u00a0x");
  chunk->SetSmartTag(nullptr, nullptr, true, 1, nullptr);
  EXPECT_EQ(chunk->GetSmartTagText(1), "café €5  x");
  // The whole list carries the mark, so reading by mark and reading all characters must agree.
  EXPECT_EQ(chunk->GetSmartTagText(1), chunk->GetCharacters());
  // An id of 0 is no mark.
  chunk->SetSmartTag(nullptr, nullptr, true, 0, nullptr);
  EXPECT_EQ(chunk->GetSmartTagText(0), "");
}
