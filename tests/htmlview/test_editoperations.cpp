// The root's edit operations, end to end: a node list laid out under a
// small root, taken out (550), changed by one message, checked and written
// out, then laid out again (560). Rows are the operations of the root's
// table, the insert-text blank and tab rules, Backspace and Delete, list
// indent and outdent, alignment and the edit protocol's own checks.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>

#include "ViewFixture.h"
#include "htmledit/doc/psHtmlParser.h"
#include "htmledit/doc/psLookupLists.h"
#include "htmledit/doc/psStrings.h"
#include "htmledit/doc/psTagParser.h"
#include "htmldoc/support/ChunkFixture.h"
#include "rtl/CodePages.h"
#include "rtl/Streams.h"

namespace {

using namespace htmlview;
using htmlview::testing::FakeHost;
using htmldoc::TpsChunkElement;
using htmldoc::TpsDataChunk;
using htmldoc::testing::DumpFixture;
using htmldoc::testing::ReadFixture;

// A leaf that keeps the whole list it is laid out from.
class HoldingLeaf : public TpsDocumentNode {
 public:
  using TpsDocumentNode::TpsDocumentNode;
  // A copy leaves Content alone. A hand-over moves the list out and puts a new empty one in its
  // place, so a later call still finds a list to clone or give away.
  std::unique_ptr<TpsDataChunk> GetChunk(bool aAsCopy) override {
    if (aAsCopy) return Content->Clone(false);
    auto out = std::move(Content);
    Content = std::make_unique<TpsDataChunk>();
    return out;
  }
  // Keeps the list whole instead of cutting it into lines, so what an operation did to it can be
  // read back unchanged. The flag is cleared last, when the content is in place.
  void LayoutChunk(TpsDataChunk& aChunk) override {
    TpsDocumentNode::LayoutChunk(aChunk);
    Content->InsertChunk(aChunk, nullptr, true);
    WindowFlags.SetFlag(wfBeingLaidOut, false);
  }
  std::unique_ptr<TpsDataChunk> Content = std::make_unique<TpsDataChunk>();
};

// A root that lays its content out as one leaf.
class SmallRoot : public TpsDocumentNode {
 public:
  using TpsDocumentNode::TpsDocumentNode;
  // The leaf is laid out before AddChild passes its ownership to the root. After an extraction the
  // root has no children, so one leaf holds the whole document again after a relayout.
  void LayoutChunk(TpsDataChunk& aChunk) override {
    TpsDocumentNode::LayoutChunk(aChunk);
    auto leaf = NewWindow<HoldingLeaf>(this);
    leaf->LayoutChunk(aChunk);
    AddChild(std::move(leaf));
    ++Layouts;
    WindowFlags.SetFlag(wfBeingLaidOut, false);
  }
  // Counts layouts, so a test can tell a real relayout from a message that was merely marked
  // handled.
  Integer Layouts = 0;
};

struct Editing {
  Editing() {
    // The body's left alignment is the inherited value that the alignment rows are measured
    // against; .note gives the style tests a class to find.
    htmldoc::testing::LoadCss(Host.Sheet, "body { text-align: left } .note { color: red } .wide { margin: 2px }");
  }
  // Lays the fixture out under the root.
  void Load(const std::string& aFixture) {
    auto chunk = ReadFixture(aFixture, Host.Events);
    Root->LayoutChunk(*chunk);
  }
  TpsMessagePtr Message(Integer aId) { return TpsMessage::Create(mrCommand, aId); }
  // Goes straight to the root without a queue, so an assertion failure inside an operation reaches
  // the caller. A message nobody handled is a test failure, which catches an operation missing
  // from the root's table.
  void Send(TpsMessage& m) {
    Root->HandleMessage(m);
    EXPECT_TRUE(m.IsHandled()) << m.Id;
  }
  // For operations that need no parameters beyond their id.
  void Send(Integer aId) {
    auto m = Message(aId);
    Send(*m);
  }
  // Valid between psmExtractChunk and psmRelayout, while the root holds EditChunk; outside that
  // span there is no list to dump.
  std::string Out() { return DumpFixture(*Root->EditChunk); }
  // Gives the first element with this character, or null. The rows read its Id at once, so their
  // fixtures have to contain the character.
  TpsChunkElement* Find(WideChar aChar) {
    for (TpsChunkElement* e = Root->EditChunk->First(); e; e = e->Next)
      if (e->Kind == htmldoc::ceChar && e->Char == aChar) return e;
    return nullptr;
  }

  // Declared ahead of RootOwner, so it outlives the root that was given its address.
  FakeHost Host;
  std::unique_ptr<SmallRoot, TpsWindowDeleter> RootOwner{NewWindow<SmallRoot>(nullptr, &Host)};
  SmallRoot* Root = RootOwner.get();
};

// One operation: in is the document before it and out the one after it, both in the fixture
// notation.
struct Row {
  const char* name;
  const char* in;
  // Runs after the content has been taken out, because element ids are looked up in EditChunk. It
  // may be null when the message needs no parameters.
  std::function<void(Editing&, TpsMessage&)> setup;
  Integer id;
  const char* out;
  // Host options set before the document is loaded; a row without them runs on the host's
  // defaults.
  std::map<std::string, Integer> options = {};
};

// Fills the three numbered parameters, mostly marker numbers. Those not given are set to 0.
void P(TpsMessage& m, Integer a, Integer b = 0, Integer c = 0) {
  m.SetParam(1, a);
  m.SetParam(2, b);
  m.SetParam(3, c);
}

// What the document model's HTML writer gives for a list written in the
// fixture notation: the cursor as "|", markers and the selection unwritten,
// a no-break space as its entity.
std::string WriterHtml(const std::string& aFixture) {
  // Turns an expected fixture into the expected HTML, so a row states its result once.
  // "<p>ab|@M1@cd</p>" becomes "<p>ab|cd</p>", and the two bytes of a no-break space become
  // "&nbsp;".
  std::string out;
  for (size_t i = 0; i < aFixture.size();) {
    // Tested on two characters, so that the "@" of a custom tag such as "<@cust>" is copied and
    // not taken for a marker.
    if (aFixture.compare(i, 2, "@M") == 0) {
      // The search starts behind "@M" to find the closing "@". That one has to be there: a failed
      // search plus 1 is 0 and would start the text over.
      i = aFixture.find('@', i + 2) + 1;
    } else if (aFixture[i] == '[' || aFixture[i] == ']') {
      ++i;
    } else if (aFixture.compare(i, 2, "\xc2\xa0") == 0) {
      out += "&nbsp;";
      i += 2;
    } else {
      out += aFixture[i++];
    }
  }
  return out;
}

// Takes each row through the whole edit protocol with a fresh host and root, so no row depends on
// the one before it. The result is checked three ways: the list's own consistency check, the dump,
// which shows markers and selection, and the HTML writer's text, which leaves them out.
void RunRows(const std::vector<Row>& aRows) {
  for (const Row& r : aRows) {
    SCOPED_TRACE(r.name);
    Editing e;
    for (const auto& [k, v] : r.options) e.Host.Options[k] = v;
    e.Load(r.in);
    e.Send(psmExtractChunk);
    // The lines below read through EditChunk, so a missing list ends the run here.
    ASSERT_TRUE(e.Root->EditChunk);
    auto m = e.Message(r.id);
    // The message is made first and filled now, with the list at hand for lookups by character or
    // position.
    if (r.setup) r.setup(e, *m);
    e.Send(*m);
    e.Root->EditChunk->Check();
    EXPECT_EQ(e.Out(), r.out);
    const htmldoc::TpsCharacterEncoding utf8("utf-8");
    EXPECT_EQ(rtl::WideToUtf8(e.Root->EditChunk->GetHtmlText(nullptr, nullptr, "|", false, utf8)),
              WriterHtml(r.out));
    const Integer layouts = e.Root->Layouts;
    e.Send(psmRelayout);
    // The relayout has to lay out exactly once, clear the taken-out flag and give up the list;
    // after that the root is ready for another extraction.
    EXPECT_EQ(e.Root->Layouts, layouts + 1);
    EXPECT_FALSE(e.Root->WindowFlags.GetFlag(wfContentTakenOut));
    EXPECT_EQ(e.Root->EditChunk, nullptr);
  }
}

// Written as a character name; WriterHtml finds it by the bytes C2 A0, so it depends on literals
// being encoded as UTF-8.
const char* const kNbsp = "\u00a0";

TEST(EditOperations, MarkersCursorAndInsertions) {
  // A message carries its tag as a plain pointer, so the test has to own the tag until the
  // operation is done. The unique_ptr sits inside a shared_ptr because the setup functions are
  // stored in std::function, which needs a copyable capture.
  auto tag = std::make_shared<std::unique_ptr<htmldoc::TpsHtmlTag>>();
  // Result serves as an input here and its meaning changes with the operation: behind the marker
  // or element for psmCursorToMarker and psmInsertMarkerAtElement, keep the marker for the
  // insertions at a marker, and before the element for psmInsertElementAfter. psmMarkBlockRange
  // takes the start marker, the end marker and the marker that finds the block: 1 and 2 end up
  // around the content that holds 3.
  RunRows({
      {"cursor before marker", "<p>ab@M1@cd|</p>", [](Editing&, TpsMessage& m) { P(m, 1); }, psmCursorToMarker,
       "<p>ab|@M1@cd</p>"},
      {"cursor after marker", "<p>ab@M1@cd|</p>",
       [](Editing&, TpsMessage& m) {
         P(m, 1);
         m.Result = true;
       },
       psmCursorToMarker, "<p>ab@M1@|cd</p>"},
      {"marker before an element", "<p>ab|</p>",
       [](Editing& e, TpsMessage& m) {
         P(m, 4);
         // Without Result the marker goes in front of "b". The next row reaches the same place
         // from the other side, behind "a".
         m.ElementId = e.Find(u'b')->Id;
       },
       psmInsertMarkerAtElement, "<p>a@M4@b|</p>"},
      {"marker after an element", "<p>ab|</p>",
       [](Editing& e, TpsMessage& m) {
         P(m, 4);
         m.ElementId = e.Find(u'a')->Id;
         m.Result = true;
       },
       psmInsertMarkerAtElement, "<p>a@M4@b|</p>"},
      // Inside the list, so that the block around the marker is the list.
      {"marker at the list around the cursor", "<p>x</p><ul><li>a|</li></ul>",
       [](Editing&, TpsMessage& m) { P(m, 7); }, psmMarkListAtCursor, "<p>x</p><ul>@M7@<li>a|</li></ul>"},
      {"block range marked", "<p>ab@M3@c</p>", [](Editing&, TpsMessage& m) { P(m, 1, 2, 3); }, psmMarkBlockRange,
       "<p>@M1@ab@M3@c@M2@</p>"},
      {"markers before and after the cursor", "<p>a|b</p>", [](Editing&, TpsMessage& m) { P(m, 5); },
       psmInsertMarkerBeforeCursor, "<p>a@M5@|b</p>"},
      {"marker after the cursor", "<p>a|b</p>", [](Editing&, TpsMessage& m) { P(m, 5); },
       psmInsertMarkerAfterCursor, "<p>a|@M5@b</p>"},
      {"marker removed", "<p>a@M5@|b@M6@</p>", [](Editing&, TpsMessage& m) { P(m, 5); }, psmRemoveMarker,
       "<p>a|b@M6@</p>"},
      {"cursor element removed", "<p>a|b</p>", nullptr, psmRemoveCursorElement, "<p>ab</p>"},
      {"tag at the cursor", "<p>a|b</p>",
       [tag](Editing& e, TpsMessage& m) {
         *tag = htmldoc::TpsHtmlTag::CreateFromText(e.Host.Events, "<br>");
         // The tag stays owned by the test. Assigning a tag in a later row frees this one, by
         // which time this row's message is gone.
         m.Tag = tag->get();
       },
       psmInsertTagAtCursor, "<p>a<br>|b</p>"},
      {"tag after a marker, marker removed", "<p>a@M2@b|</p>",
       [tag](Editing& e, TpsMessage& m) {
         *tag = htmldoc::TpsHtmlTag::CreateFromText(e.Host.Events, "<b>");
         m.Tag = tag->get();
         m.InsertAfter = true;
         // Result is left false, so marker 2 is used up by the insertion.
         P(m, 2);
       },
       psmInsertTagAtMarker, "<p>a<b>b|</p>"},
      {"tag before a marker, marker kept", "<p>a@M2@b|</p>",
       [tag](Editing& e, TpsMessage& m) {
         *tag = htmldoc::TpsHtmlTag::CreateFromText(e.Host.Events, "<b>");
         m.Tag = tag->get();
         m.Result = true;
         P(m, 2);
       },
       psmInsertTagAtMarker, "<p>a<b>@M2@b|</p>"},
      {"list after a marker", "<p>a@M2@b|</p>",
       [](Editing& e, TpsMessage& m) {
         // The list is handed to the message, which owns it from here on.
         m.Chunk = ReadFixture("<i>x</i>", e.Host.Events);
         P(m, 2);
       },
       psmInsertChunkAtMarker, "<p>a<i>x</i>b|</p>"},
      {"list after a marker, marker kept", "<p>a@M2@b|</p>",
       [](Editing& e, TpsMessage& m) {
         m.Chunk = ReadFixture("xy", e.Host.Events);
         // Keeps the marker, and the new content lands behind it: "a@M2@xyb".
         m.Result = true;
         P(m, 2);
       },
       psmInsertChunkAtMarker, "<p>a@M2@xyb|</p>"},
      {"list before the cursor", "<p>a|b</p>",
       [](Editing& e, TpsMessage& m) { m.Chunk = ReadFixture("<i>x</i>", e.Host.Events); }, psmInsertChunkAtCursor,
       "<p>a<i>x</i>|b</p>"},
      {"element after another", "<p>ab|</p>",
       [](Editing& e, TpsMessage& m) {
         // The new element is made outside a list and joins EditChunk through the operation.
         m.Data = htmldoc::NewCharacterElement(u'z');
         m.ElementId = e.Find(u'a')->Id;
       },
       psmInsertElementAfter, "<p>azb|</p>"},
      {"element before another", "<p>ab|</p>",
       [](Editing& e, TpsMessage& m) {
         m.Data = htmldoc::NewCharacterElement(u'z');
         m.ElementId = e.Find(u'a')->Id;
         // Turns the operation round: "z" goes in front of "a" although the message is named for
         // inserting after.
         m.Result = true;
       },
       psmInsertElementAfter, "<p>zab|</p>"},
      {"tag replaced from text", "<p><b>a|</b></p>",
       [](Editing& e, TpsMessage& m) {
         // The element behind the opening "<p>" is the "<b>". Just that one tag is replaced; its
         // closing "</b>" is left as it was, as the expected text shows.
         m.ElementId = e.Root->EditChunk->First()->Next->Id;
         m.Text = "<i class=\"q\">";
       },
       psmReplaceElementTag, "<p><i class=\"q\">a|</b></p>"},
  });
}

TEST(EditOperations, InsertTextBlanksAndTabs) {
  const auto text = [](const char16_t* t) {
    // Captures the pointer and not the characters, which is enough for string literals because
    // they last for the whole program.
    return [t](Editing&, TpsMessage& m) { m.WideText = t; };
  };
  // Lets a blank next to a blank stay, as a no-break space.
  const std::map<std::string, Integer> on{{"AllowMultipleSpaces", 1}};
  // What surrounds the cursor decides what becomes of a blank. A run such as "  \t " shrinks to
  // one blank even with a tab in it, while a tab standing alone turns into no-break spaces, four
  // by default. Several expected texts are temporary strings passed by c_str(); they live until
  // the end of this statement, and so through the whole RunRows call, but a row list kept in a
  // variable would point at freed text.
  RunRows({
      {"plain text", "<p>a|b</p>", text(u"xy"), psmInsertText, "<p>axy|b</p>"},
      {"runs of blanks collapsed", "<p>|</p>", text(u"a  \t b"), psmInsertText, "<p>a b|</p>"},
      {"space after a space: nothing", "<p>a |</p>", text(u" "), psmInsertText, "<p>a |</p>"},
      {"space after a space, multiple spaces: no-break space", "<p>a |</p>", text(u" "), psmInsertText,
       (std::string("<p>a ") + kNbsp + "|</p>").c_str(), on},
      {"leading blank dropped after a blank", "<p>a |</p>", text(u" x"), psmInsertText, "<p>a x|</p>"},
      {"single space before a space: the cursor passes it", "<p>a| b</p>", text(u" "), psmInsertText,
       "<p>a |b</p>"},
      {"single space before a space, multiple spaces", "<p>a| b</p>", text(u" "), psmInsertText,
       (std::string("<p>a") + kNbsp + "| b</p>").c_str(), on},
      {"trailing blank dropped before a blank", "<p>a| b</p>", text(u"x "), psmInsertText, "<p>ax| b</p>"},
      {"non-blank text before a blank", "<p>a| b</p>", text(u"x"), psmInsertText, "<p>ax| b</p>"},
      {"leading blank at the block start, multiple spaces", "<p>|a</p>", text(u" x"), psmInsertText,
       (std::string("<p>") + kNbsp + "x|a</p>").c_str(), on},
      {"leading blank at the block start", "<p>|a</p>", text(u" x"), psmInsertText, "<p> x|a</p>"},
      {"tab to four no-break spaces", "<p>a|</p>", text(u"\tb"), psmInsertText,
       (std::string("<p>a") + kNbsp + kNbsp + kNbsp + kNbsp + "b|</p>").c_str()},
      {"tab stops of 0 count as 1", "<p>a|</p>", text(u"\tb"), psmInsertText,
       (std::string("<p>a") + kNbsp + "b|</p>").c_str(), {{"TabStops", 0}}},
      {"selected text", "<p>a|</p>",
       [](Editing&, TpsMessage& m) {
         m.WideText = u"xy";
         // Asks for the inserted text to be selected, which gives the brackets around "xy" with
         // the cursor behind them.
         m.Result = true;
       },
       psmInsertText, "<p>a[xy]|</p>"},
  });
}

// Deleting must not leave two blanks side by side: Backspace in "a x| b" takes the "x", then one
// of the blanks that now meet, and leaves "a |b". When "b" goes from "<@cust>b|</@cust>", the
// custom pair is empty and goes with it. An image is deleted like one character.
TEST(EditOperations, DeletionAndBlocks) {
  // A word backward from "abc def, |ghi" takes the comma and blank first and then "def", leaving
  // "abc |ghi"; at the start of a block it does nothing. psmMoveMarkedRange takes the range as
  // markers 1 and 2 and the target as marker 3: "ab" moves behind "c", marker 3 is used up, and 1
  // and 2 stay behind as an empty pair.
  RunRows({
      {"selection deleted", "<p>a[bc]d|</p>", nullptr, psmDeleteSelection, "<p>ad|</p>"},
      {"between markers", "<p>a@M1@bc@M2@d|</p>", [](Editing&, TpsMessage& m) { P(m, 1, 2); },
       psmDeleteBetweenMarkers, "<p>ad|</p>"},
      {"backspace after a line break removes only it", "<p>a<br />|b</p>", nullptr, psmDeleteCharBefore,
       "<p>a|b</p>"},
      {"delete before a line break", "<p>a|<br />b</p>", nullptr, psmDeleteCharAfter, "<p>a|b</p>"},
      {"backspace", "<p>ab|c</p>", nullptr, psmDeleteCharBefore, "<p>a|c</p>"},
      {"delete", "<p>a|bc</p>", nullptr, psmDeleteCharAfter, "<p>a|c</p>"},
      {"backspace between blanks leaves one", "<p>a x| b</p>", nullptr, psmDeleteCharBefore, "<p>a |b</p>"},
      {"delete between blanks leaves one", "<p>a |x b</p>", nullptr, psmDeleteCharAfter, "<p>a |b</p>"},
      {"backspace over an image", "<p>a<img src=\"x.png\">|b</p>", nullptr, psmDeleteCharBefore, "<p>a|b</p>"},
      {"delete an image", "<p>a|<img src=\"x.png\">b</p>", nullptr, psmDeleteCharAfter, "<p>a|b</p>"},
      {"empty custom pair around the cursor goes", "<p>a<@cust>b|</@cust>c</p>", nullptr, psmDeleteCharBefore,
       "<p>a|c</p>"},
      {"word backward: separators, then the word", "<p>abc def, |ghi</p>",
       [](Editing&, TpsMessage& m) { m.Result = true; }, psmDeleteWord, "<p>abc |ghi</p>"},
      {"word forward", "<p>abc| def ghi</p>", nullptr, psmDeleteWord, "<p>abc| ghi</p>"},
      {"word backward stays in its block", "<p>ab</p><p>|cd</p>", [](Editing&, TpsMessage& m) { m.Result = true; },
       psmDeleteWord, "<p>ab</p><p>|cd</p>"},
      {"blank marked block with the cursor goes, the cursor where the other marker was",
       "<p>a</p>@M2@<p> @M1@|</p><p>b</p>", [](Editing&, TpsMessage& m) { P(m, 1, 2); }, psmDeleteMarkedBlock,
       "<p>a</p>|<p>b</p>"},
      {"marked block with text stays", "<p>a</p>@M2@<p>x@M1@|</p>", [](Editing&, TpsMessage& m) { P(m, 1, 2); },
       psmDeleteMarkedBlock, "<p>a</p><p>x@M1@|</p>"},
      {"marked block with an image stays", "<p>a|</p>@M2@<p><img src=\"i\">@M1@</p>",
       [](Editing&, TpsMessage& m) { P(m, 1, 2); }, psmDeleteMarkedBlock, "<p>a|</p><p><img src=\"i\">@M1@</p>"},
      {"split around markers", "<p>a@M1@b@M2@c|</p>", [](Editing&, TpsMessage& m) { P(m, 1, 2); },
       psmSplitBlockAtMarkers, "<p>a</p>b<p>c|</p>"},
      {"marked range moved after the target, its markers kept", "<p>@M1@ab@M2@c@M3@|</p>",
       [](Editing&, TpsMessage& m) { P(m, 1, 2, 3); }, psmMoveMarkedRange, "<p>@M1@@M2@cab|</p>"},
      {"block content joined at a marker", "<p>a@M2@</p><p>@M1@b|</p>", [](Editing&, TpsMessage& m) { P(m, 1, 2); },
       psmMoveBlockContentToMarker, "<p>ab|</p>"},
  });
}

// Depth changes keep the list well nested. An indented item moves into a list inside the item
// before it, so a first item stays where it is. When "x" is moved out from before "y", "y" goes
// into a list under "x" and so keeps its depth; items ahead of "x" stay in the old list. An item
// turned into a paragraph splits its list in two.
TEST(EditOperations, ListsAndBlockTags) {
  // Marker 1 names the item or block to work on. The code is the tag to create; operations that
  // create no list, such as the outdent, are given 0.
  const auto marker = [](Byte code) {
    return [code](Editing&, TpsMessage& m) {
      P(m, 1);
      m.TagCode = code;
    };
  };
  // psmSetListTag retags the block and joins it with neighbours of the same tag: with h2 on both
  // sides, "a", "b" and "c" become one heading. A table cell is not retagged, since the row needs
  // it; the heading goes inside it.
  RunRows({
      {"indent into a new list", "<ul><li>a</li><li>b@M1@|</li></ul>", marker(htmldoc::TAG_UL), psmIndentListItem,
       "<ul><li>a<ul><li>b@M1@|</li></ul></li></ul>"},
      {"indent joins the list before", "<ul><li>a<ul><li>x</li></ul></li><li>b@M1@|</li></ul>",
       marker(htmldoc::TAG_UL), psmIndentListItem, "<ul><li>a<ul><li>x</li><li>b@M1@|</li></ul></li></ul>"},
      {"indent as an ordered list", "<ul><li>a</li><li>b@M1@|</li></ul>", marker(htmldoc::TAG_OL),
       psmIndentListItem, "<ul><li>a<ol><li>b@M1@|</li></ol></li></ul>"},
      {"first item: no indent", "<ul><li>a@M1@|</li></ul>", marker(htmldoc::TAG_UL), psmIndentListItem,
       "<ul><li>a@M1@|</li></ul>"},
      {"outdent the only item", "<ul><li>a<ul><li>b@M1@|</li></ul></li></ul>", marker(0), psmOutdentListItem,
       "<ul><li>a</li><li>b@M1@|</li></ul>"},
      {"outdent takes the following siblings along",
       "<ul><li>a<ul><li>x@M1@|</li><li>y</li></ul></li></ul>", marker(0), psmOutdentListItem,
       "<ul><li>a</li><li>x@M1@|<ul><li>y</li></ul></li></ul>"},
      {"outdent keeps the siblings before", "<ul><li>a<ol><li>w</li><li>x@M1@|</li></ol></li></ul>", marker(0),
       psmOutdentListItem, "<ul><li>a<ol><li>w</li></ol></li><li>x@M1@|</li></ul>"},
      {"top-level item: no outdent", "<ul><li>a@M1@|</li></ul>", marker(0), psmOutdentListItem,
       "<ul><li>a@M1@|</li></ul>"},
      {"list item to paragraph", "<ul><li>a</li><li>b@M1@|</li><li>c</li></ul>", marker(0),
       psmListItemToParagraph, "<ul><li>a</li></ul><p>b@M1@|</p><ul><li>c</li></ul>"},
      {"block tag changed, class and style dropped", "<p class=\"note\" style=\"color: red\">a@M1@|</p>",
       marker(htmldoc::TAG_H2), psmSetListTag, "<h2>a@M1@|</h2>"},
      {"block tag joined with its neighbours", "<h2>a</h2><p>b@M1@|</p><h2>c</h2>", marker(htmldoc::TAG_H2),
       psmSetListTag, "<h2>ab@M1@|c</h2>"},
      {"same code: only joined", "<h2>a</h2><h2 class=\"note\">b@M1@|</h2>", marker(htmldoc::TAG_H2), psmSetListTag,
       "<h2>ab@M1@|</h2>"},
      {"table cell gets an inner block", "<table><tr><td>a@M1@|</td></tr></table>", marker(htmldoc::TAG_H1),
       psmSetListTag, "<table><tr><td><h1>a@M1@|</h1></td></tr></table>"},
      {"list block retagged", "<ul><li>a@M1@|</li></ul>",
       [](Editing&, TpsMessage& m) {
         // The tag changed is that of the block directly around the marker, here the "li" and not
         // the "ul", hence "<ul><ol>".
         P(m, 1);
         m.TagCode = htmldoc::TAG_OL;
       },
       psmSetListBlockTag, "<ul><ol>a@M1@|</ol></ul>"},
      {"selected items' lists retagged", "<ul>[<li>a</li>]</ul><ol><li>b|</li></ol><ul><li>c</li></ul>",
       marker(htmldoc::TAG_OL), psmSetSelectedListTag, "<ol>[<li>a</li>]</ol><ol><li>b|</li></ol><ul><li>c</li></ul>"},
      {"class set on the marked block", "<p>a@M1@|</p>",
       [](Editing&, TpsMessage& m) {
         // The marker finds the block and Text is the class to write. The row after it leaves Text
         // unset, and the class attribute goes.
         P(m, 1);
         m.Text = "note";
       },
       psmSetMarkedBlockClass, "<p class=\"note\">a@M1@|</p>"},
      {"class removed", "<p class=\"note\">a@M1@|</p>", [](Editing&, TpsMessage& m) { P(m, 1); },
       psmSetMarkedBlockClass, "<p>a@M1@|</p>"},
  });
}

TEST(EditOperations, AlignmentOfSelectedBlocks) {
  // text-align: 1 left, 2 center, 3 right, 4 justify; the body is left.
  const auto align = [](Byte a) { return [a](Editing&, TpsMessage& m) { m.Alignment = a; }; };
  // A block gets an inline alignment where the request differs from what it has without one.
  // Asking for right on a block whose inline style says right therefore takes that style away, and
  // asking for left, which comes from the body, writes nothing. Other inline declarations survive
  // behind the new one, as "color:red;" does. Blocks outside the selection, like the third
  // paragraph, keep their tags.
  RunRows({
      {"two selected blocks centred", "<p>[a</p><p>b]|</p><p>c</p>", align(2), psmSetAlignment,
       "<p style=\"text-align:center;\">[a</p><p style=\"text-align:center;\">b]|</p><p>c</p>"},
      {"the inherited alignment adds nothing", "<p>[a]|</p>", align(1), psmSetAlignment, "<p>[a]|</p>"},
      {"0 adds nothing", "<p>[a]|</p>", align(0), psmSetAlignment, "<p>[a]|</p>"},
      {"an inline alignment equal to the request is removed", "<p style=\"text-align: right\">[a]|</p>", align(3),
       psmSetAlignment, "<p>[a]|</p>"},
      {"an inline alignment is replaced", "<p style=\"color: red; text-align: right\">[a]|</p>", align(4),
       psmSetAlignment, "<p style=\"text-align:justify;color:red;\">[a]|</p>"},
      {"added to an inline style", "<p style=\"color: red\">[a]|</p>", align(3), psmSetAlignment,
       "<p style=\"text-align:right;color:red;\">[a]|</p>"},
  });
}

TEST(EditOperations, Tables) {
  // Shared by the rows that work from the cursor, which stands in the first of two cells.
  const char* table = "<table><tr><td>a|</td><td>b</td></tr></table>";
  // A new row gets as many empty cells as the one it is placed beside, here two. Deleting the
  // cursor's cell moves the cursor to the start of the cell that takes over, and deleting the
  // table moves it into the paragraph behind. A table's last column is left alone.
  RunRows({
      {"row below", table, nullptr, psmTableInsertRowBelow,
       "<table><tr><td>a|</td><td>b</td></tr><tr><td></td><td></td></tr></table>"},
      {"row above", table, nullptr, psmTableInsertRowAbove,
       "<table><tr><td></td><td></td></tr><tr><td>a|</td><td>b</td></tr></table>"},
      {"column right", table, nullptr, psmTableInsertColumnRight,
       "<table><tr><td>a|</td><td></td><td>b</td></tr></table>"},
      {"column left", table, nullptr, psmTableInsertColumnLeft,
       "<table><tr><td></td><td>a|</td><td>b</td></tr></table>"},
      {"row deleted", "<table><tr><td>a|</td></tr><tr><td>b</td></tr></table>", nullptr, psmTableDeleteRow,
       "<table><tr><td>|b</td></tr></table>"},
      {"column deleted, the cursor into the next cell", table, nullptr, psmTableDeleteColumn,
       "<table><tr><td>|b</td></tr></table>"},
      {"the only column stays", "<table><tr><td>a|</td></tr></table>", nullptr, psmTableDeleteColumn,
       "<table><tr><td>a|</td></tr></table>"},
      {"pixel column resized: the next one gives the room",
       "<table><tr><td width=\"100\">a@M1@|</td><td width=\"50\">b</td></tr></table>",
       [](Editing&, TpsMessage& m) {
         // The first column grows to 100 + 20 = 120 and its neighbour shrinks to 50 - 20 = 30, so
         // the table stays 150 wide.
         P(m, 1);
         m.Value = 0;    // column
         m.Value2 = 20;  // delta
         m.Value3 = 150;  // table width
       },
       psmTableResizeColumn,
       "<table><tr><td width=\"120\">a@M1@|</td><td width=\"30\">b</td></tr></table>"},
      {"percent column resized by the delta's share of the table",
       "<table><tr><td width=\"50%\">a@M1@|</td><td width=\"50%\">b</td></tr></table>",
       [](Editing&, TpsMessage& m) {
         // 40 pixels of a 400 pixel table are 10 percent, so the columns go from 50 and 50 to 60
         // and 40.
         P(m, 1);
         m.Value = 0;
         m.Value2 = 40;
         m.Value3 = 400;
       },
       psmTableResizeColumn,
       "<table><tr><td width=\"60%\">a@M1@|</td><td width=\"40%\">b</td></tr></table>"},
      {"table of a percent width resized: (current + delta - fixed) of the available width",
       "<table width=\"20%\"><tr><td>a@M1@|</td></tr></table>",
       [](Editing&, TpsMessage& m) {
         // (300 + 100 - 40) / 720 = 0.5, which is written as 50%. The old figure of 20% does not
         // enter into it.
         P(m, 1);
         m.Value = 100;   // delta
         m.Value2 = 300;  // current width
         m.Value3 = 40;   // fixed width
         m.Value4 = 720;  // available width
       },
       psmTableResize, "<table width=\"50%\"><tr><td>a@M1@|</td></tr></table>"},
      {"table of a pixel width grows by the delta", "<table width=\"300\"><tr><td>a@M1@|</td></tr></table>",
       [](Editing&, TpsMessage& m) {
         P(m, 1);
         // A pixel width needs no share of the available width: 300 + 50 = 350.
         m.Value = 50;
         m.Value2 = 300;
         m.Value3 = 0;
         m.Value4 = 800;
       },
       psmTableResize, "<table width=\"350\"><tr><td>a@M1@|</td></tr></table>"},
      {"cursor to a cell", table,
       [](Editing&, TpsMessage& m) {
         // Counted from 0, X along the row and Y down the rows, so (1, 0) is the cell with "b".
         m.X = 1;
         m.Y = 0;
       },
       psmTableMoveToCell, "<table><tr><td>a</td><td>|b</td></tr></table>"},
      {"table deleted", "<p>x</p><table><tr><td>a|</td></tr></table><p>y</p>", nullptr, psmTableDelete,
       "<p>x</p><p>|y</p>"},
  });
}

TEST(EditOperations, ProtocolChecks) {
  // An edit operation without the content taken out fails its check.
  Editing e;
  e.Load("<p>a|</p>");
  // Kept for the whole test: it fails here and is sent again once the content has been taken out.
  auto text = e.Message(psmInsertText);
  text->WideText = u"x";
  EXPECT_THROW(e.Root->HandleMessage(*text), rtl::EAssertionFailed);
  EXPECT_THROW(e.Send(psmDeleteCharBefore), rtl::EAssertionFailed);
  // Taken out twice without a relayout.
  e.Send(psmExtractChunk);
  // The leaf went when its content was taken; until a relayout the document exists in EditChunk
  // alone.
  EXPECT_EQ(e.Root->ChildCount(), 0);
  // The taken-out flag is still set. Extracting again would have no leaf to read and could lose
  // the list already held, so the protocol refuses it.
  EXPECT_THROW(e.Send(psmExtractChunk), rtl::EAssertionFailed);
  // No list around the cursor for 420, no table for the table rows.
  {
    auto m = e.Message(psmMarkListAtCursor);
    P(*m, 1);
    // HandleMessage is called directly, so the assertion failure comes from the operation itself
    // and not from Send's check.
    EXPECT_THROW(e.Root->HandleMessage(*m), rtl::EAssertionFailed);
  }
  EXPECT_THROW(e.Send(psmTableInsertRowBelow), rtl::EAssertionFailed);
  EXPECT_THROW(e.Send(psmTableDelete), rtl::EAssertionFailed);

  // Messages for another node, and of another kind, are not handled.
  auto other = TpsMessage::Create(mrCommand, psmInsertText, e.Root->GetRoot() == e.Root ? nullptr : e.Root);
  // Same operation id, but not a command. The root must tell them apart by the message's kind as
  // well as its id.
  auto focused = TpsMessage::Create(mrFocused, psmRemoveMarker);
  e.Root->HandleMessage(*focused);
  EXPECT_FALSE(focused->IsHandled());

  // 560 lays out again after a clean-up of the cursor block, repaints and
  // places the caret; in image mode it leaves the caret.
  // Inserting text reads the blank and tab options.
  text->WideText = u"x";
  // Clears the recorded calls and option reads, so the lists compared next belong to this one
  // operation.
  e.Host.Forget();
  e.Send(*text);
  EXPECT_EQ(e.Host.Reads, (std::vector<std::string>{"AllowMultipleSpaces", "TabStops"}));
  e.Host.Forget();
  e.Send(psmRelayout);
  // The repaint is asked for while the device context is held, and the caret is placed after its
  // release.
  EXPECT_EQ(e.Host.Calls,
            (std::vector<std::string>{"GetDC", "RequestRepaint", "ReleaseDC", "UpdateCaretPosition"}));
  // The new leaf takes the editor's cursor; the edit mode decides the caret.
  EXPECT_EQ(e.Host.Reads, (std::vector<std::string>{"Cursor", "EditMode"}));
  e.Send(psmExtractChunk);
  // In image mode the relayout still repaints, but the caret call is missing from the list below.
  e.Host.Options["EditMode"] = emImage;
  e.Host.Forget();
  e.Send(psmRelayout);
  EXPECT_EQ(e.Host.Calls, (std::vector<std::string>{"GetDC", "RequestRepaint", "ReleaseDC"}));
  auto copy = e.Root->GetChunk(true);
  // The "x" was inserted once and has come through two extractions and relayouts, along with the
  // cursor.
  EXPECT_EQ(DumpFixture(*copy), "<p>ax|</p>");
}

TEST(EditOperations, CleanUpBeforeRelayout) {
  // Leading blanks, blank runs and empty inline pairs go from the cursor's
  // block only; an anchor stays.
  Editing e;
  // Four things at once for the clean-up: blanks at the block's start, a run of three, an empty
  // pair, and a pair around a single blank, which loses its tags but keeps the blank. The second
  // paragraph has blanks of its own and no cursor, so it must come back as it was.
  e.Load("<p>  a   <b></b>b|<i> </i><a name=\"n\"></a></p><p>  c  </p>");
  e.Send(psmExtractChunk);
  e.Send(psmRelayout);
  auto copy = e.Root->GetChunk(true);
  EXPECT_EQ(DumpFixture(*copy), "<p>a b| <a name=\"n\"></a></p><p>  c  </p>");
}

// A div's first key asks whether the clean-up would change its content,
// reading the content where its lines hold it: the answer is the passes'
// own on the joined list, wherever the lines break it.
TEST(EditOperations, WhetherTheCleanUpChangesAListIsAnsweredInPlaceAsThePassesAnswer) {
  // opensContent says whether the list begins its block's content, where leading blanks count as
  // surplus; changes is the answer expected from both the passes and the question asked in place.
  struct Case {
    const char* in;
    bool opensContent;
    bool changes;
  };
  const Case cases[] = {
      {"a b|c", true, false},
      {" a|", true, true},                     // a blank before anything shown
      {" a|", false, false},                   // ... kept where the content goes on before
      {"| a", true, false},                    // the cursor comes first
      {"a  b|", true, true},                   // a run of blanks
      {"a | b", true, false},                  // the cursor keeps two blanks apart
      {"a {c:x} b|", true, false},             // so does a comment
      {"a <br> b|", true, true},               // a line break does not
      {"a<br>b<br>c|", true, false},
      {"a<b></b>b|", true, true},              // an empty pair
      {"a<i> </i>b|", true, true},             // a pair around a blank
      {"a<i>|</i>b", true, false},             // the cursor is content
      {"a<a name=\"n\"></a>b|", true, false},  // a link's target stays
      {"a<a href=\"x\"></a>b|", true, true},
      {"a<b><img src=\"p.bmp\"></b>b|", true, true},     // a pair around a picture only
      {"a<a href=\"x\"><img src=\"p.bmp\"></a>b|", true, false},  // unless it is a link
      {"a<b>x</b> <i>y</i>|", true, false},
      {"<b> </b>", false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.in);
    FakeHost host;
    std::unique_ptr<TpsDataChunk> list = ReadFixture(c.in, host.Events);
    // The passes work on the clone. The original stays whole, because the runs built below point
    // at its elements.
    std::unique_ptr<TpsDataChunk> copy = list->Clone(false);
    // Settles the expected answer with the passes themselves, so the in-place question is held to
    // what they do and not just to the table.
    EXPECT_EQ(TpsDocumentNode::CollapseBlanksAndEmptyPairs(*copy, c.opensContent), c.changes);
    std::vector<TpsChunkElement*> elements;
    for (TpsChunkElement* e = list->First(); e; e = e->Next) elements.push_back(e);
    // The list cut into stretches of one element, two, three, and whole.
    for (size_t length : {size_t{1}, size_t{2}, size_t{3}, elements.size()}) {
      SCOPED_TRACE(length);
      TpsListRuns runs;
      // Each run is a first and a last element, both included. Five elements cut by two give 0-1,
      // 2-3 and 4-4, the last end being min(4 + 2, 5) - 1 = 4. With length 1 each pair and each
      // run of blanks is split across runs, the hardest case for a reader that has to carry its
      // state over.
      for (size_t i = 0; i < elements.size(); i += length)
        runs.Runs.push_back({elements[i], elements[std::min(i + length, elements.size()) - 1]});
      EXPECT_EQ(TpsDocumentNode::CollapsesBlanksOrEmptyPairs(runs, c.opensContent), c.changes);
    }
    EXPECT_EQ(DumpFixture(*list), c.in) << "the list was read, not changed";
  }
}

TEST(EditOperations, DeleteSelectionClearsTheSelectionObject) {
  Editing e;
  e.Load("<p>a[b]|</p>");
  e.Send(psmExtractChunk);
  // The extraction's own calls are dropped, leaving those of the deletion to compare.
  e.Host.Forget();
  e.Send(psmDeleteSelection);
  EXPECT_EQ(e.Host.Calls, std::vector<std::string>{"TextSelection.Clear"});
}

TEST(EditOperations, InvalidatedStylesAreAskedAgain) {
  Editing e;
  e.Load("<p class=\"note\">a|</p>");
  e.Send(psmExtractChunk);
  htmldoc::TpsHtmlTag* tag = e.Root->EditChunk->First()->Tag;
  // The first question looks the class up in the sheet and stores the id in the tag, so the next
  // line no longer finds the "not asked" value.
  EXPECT_EQ(tag->GetClassStyleId(), e.Host.Sheet.IndexOfStyle(".note"));
  EXPECT_NE(tag->CachedClassStyleId(), htmldoc::psStyleIdNotAsked);
  e.Send(psmInvalidateStyles);
  // The tag stays and just its stored id is reset, so the next question goes to the sheet again,
  // whose contents may have changed meanwhile.
  EXPECT_EQ(tag->CachedClassStyleId(), htmldoc::psStyleIdNotAsked);
}

}  // namespace

namespace {

// A whole editing command as the editor posts it: begin, take the content
// out, the command's own message (its parameters filled in after posting),
// relayout, the change and cursor notices, end; the queue runs once.
TEST(EditOperations, AWholeCommandThroughTheQueue) {
  FakeHost host;
  TpsWindowManager manager(&host.Canvas);
  manager.SetRootWindow(NewWindow<SmallRoot>(nullptr, &host));
  auto* root = static_cast<SmallRoot*>(manager.Root());
  // Called directly and not through the queue. It counts as the first layout, which is why the
  // command's relayout brings the count to 2.
  root->LayoutChunk(*ReadFixture("<p>ab|</p>", host.Events));

  manager.PostMessage(TpsMessage::Create(mrCommand, psmBeginEdit));
  manager.PostMessage(TpsMessage::Create(mrCommand, psmExtractChunk));
  manager.PostMessage(TpsMessage::Create(mrCommand, psmInsertText));
  // Reaches the newest message in the queue, so it has to come before the next post; after that it
  // would fill in the wrong one.
  manager.GetLastPostedMessage()->WideText = u"cd";
  manager.PostMessage(TpsMessage::Create(mrCommand, psmRelayout));
  manager.PostMessage(std::make_unique<TpsNotifyDocumentChangeMsg>(htmldoc::dcSplitCurrentBlock, nullptr));
  manager.PostMessage(TpsMessage::Create(mrCommand, psmDocumentChanged));
  manager.PostMessage(TpsMessage::Create(mrCommand, psmCursorMoved));
  manager.PostMessage(TpsMessage::Create(mrCommand, psmEndEdit));
  // Posting runs nothing by itself: all eight messages wait for ProcessMessages.
  EXPECT_EQ(manager.QueuedCount(), 8);
  host.Forget();
  manager.ProcessMessages();
  EXPECT_EQ(manager.QueuedCount(), 0);
  // The first four calls come from the relayout and the rest from the three notices, in the order
  // they were posted. psmDocumentChanged names no kind of change and arrives as dcUnknown.
  // Beginning and ending the edit, extracting and inserting leave no trace on the host.
  EXPECT_EQ(host.Calls, (std::vector<std::string>{"GetDC", "RequestRepaint", "ReleaseDC", "UpdateCaretPosition",
                                                  "NotifyDocumentChange " + std::to_string(htmldoc::dcSplitCurrentBlock),
                                                  "NotifyDocumentChange " + std::to_string(htmldoc::dcUnknown),
                                                  "NotifyCursorMoved"}));
  EXPECT_FALSE(root->WindowFlags.GetFlag(wfContentTakenOut));
  EXPECT_EQ(root->Layouts, 2);
  EXPECT_EQ(DumpFixture(*root->GetChunk(true)), "<p>abcd|</p>");

  // A query the sender keeps is answered and left to it; the begin and end
  // of an edit are marked handled by the root.
  TpsMessage begin(mrCommand, psmBeginEdit, nullptr);
  // This message lives on the stack, so the queue must not free it; that is also why it can still
  // be asked afterwards.
  begin.AutoFree = false;
  manager.PostAndProcess(begin);
  EXPECT_TRUE(begin.IsHandled());
}

}  // namespace

namespace {

// A page end to end: read by the document model's page parser (the
// editing-position comment places the cursor), edited by the editor's
// messages through the queue, written by the model's HTML writer with the
// cursor as that comment again.
TEST(EditOperations, APageReadEditedAndWrittenBack) {
  // Given to the parser and later to the writer, so the cursor leaves as the same comment it came
  // in as.
  const char kEditingPosition[] = "<!-- editing position -->";
  FakeHost host;
  TpsWindowManager manager(&host.Canvas);
  manager.SetRootWindow(NewWindow<SmallRoot>(nullptr, &host));
  auto* root = static_cast<SmallRoot*>(manager.Root());
  {
    // The parser, the stream and the parsed list end with this block; the edit works on what the
    // root laid out.
    htmldoc::TpsHtmlParser parser(kEditingPosition);
    parser.TagEvents = host.Events;
    rtl::TStringStream page(
        "<html><head></head><body><p>one<!-- editing position --></p>"
        "<ul><li>a</li><li>b</li></ul></body></html>");
    htmldoc::TpsCharacterEncoding encoding = htmldoc::TpsCharacterEncoding::CreateFromCodePage(0);
    std::unique_ptr<TpsDataChunk> chunk = parser.Parse(page, encoding, false);
    ASSERT_TRUE(chunk);
    root->LayoutChunk(*chunk);
  }
  manager.PostMessage(TpsMessage::Create(mrCommand, psmBeginEdit));
  manager.PostMessage(TpsMessage::Create(mrCommand, psmExtractChunk));
  // The queue runs now because the id of "b" can be looked up only after EditChunk exists.
  manager.ProcessMessages();
  // Good until the relayout, which gives up the list; it is not used past the lookup below.
  TpsDataChunk& content = *root->EditChunk;
  // 0 stands for not found. The loop runs to the end and would keep the last match, but the page's
  // text has a single "b".
  uint32_t b = 0;
  for (TpsChunkElement* e = content.First(); e; e = e->Next)
    if (e->Kind == htmldoc::ceChar && e->Char == u'b') b = e->Id;
  ASSERT_NE(b, 0u);

  // Typed text with a tab and a trailing blank at the cursor, then the
  // second list item indented under the first through a marker.
  manager.PostMessage(TpsMessage::Create(mrCommand, psmInsertText));
  // The blank follows "one" directly and stays as it is, while the tab becomes the four no-break
  // spaces of the expected page.
  manager.GetLastPostedMessage()->WideText = u" two\tthree";
  manager.PostMessage(TpsMessage::Create(mrCommand, psmInsertMarkerAtElement));
  // Marker 7 links the next three messages: it is set in front of "b", names the item to indent,
  // and is then removed so that it does not stay in the document.
  manager.GetLastPostedMessage()->SetParam(1, 7);
  manager.GetLastPostedMessage()->ElementId = b;
  manager.PostMessage(TpsMessage::Create(mrCommand, psmIndentListItem));
  manager.GetLastPostedMessage()->SetParam(1, 7);
  // The new inner list is ordered although the outer one is not.
  manager.GetLastPostedMessage()->TagCode = htmldoc::TAG_OL;
  manager.PostMessage(TpsMessage::Create(mrCommand, psmRemoveMarker));
  manager.GetLastPostedMessage()->SetParam(1, 7);
  manager.PostMessage(TpsMessage::Create(mrCommand, psmRelayout));
  manager.PostMessage(TpsMessage::Create(mrCommand, psmEndEdit));
  manager.ProcessMessages();

  auto out = root->GetChunk(true);
  out->Check();
  const htmldoc::TpsCharacterEncoding utf8("utf-8");
  EXPECT_EQ(rtl::WideToUtf8(out->GetHtmlText(nullptr, nullptr, kEditingPosition, false, utf8)),
            "<html><head></head><body><p>one two&nbsp;&nbsp;&nbsp;&nbsp;three"
            "<!-- editing position --></p><ul><li>a<ol><li>b</li></ol></li></ul></body></html>");
}

}  // namespace

namespace {

// Every pass of the clean-up run again and again until a whole round of
// them changes nothing: what the clean-up must leave, read slowly.
bool CleanedUpByEveryPassUntilNoneChanges(TpsDataChunk& aChunk, bool aOpensContent) {
  // Vetoes the removal of a pair that is a link's target, which matters to the page even with
  // nothing in it.
  const TpsDataChunk::TpsCanRemoveEvent keepAnchors = [](TpsDataChunk*, TpsChunkElement* aOpen, bool& aRemove,
                                                         TpsChunkElement*) {
    if (TpsDataChunk::IsLinkTarget(aOpen)) aRemove = false;
  };
  bool any = false;
  for (;;) {
    // Leading blanks are surplus just where the list opens its block's content; elsewhere text may
    // stand before them.
    bool changed = aOpensContent && aChunk.RemoveLeadingBlanks();
    // "|=" evaluates its right side whatever changed holds, so each pass runs in each round; with
    // "||" the first change would skip the rest.
    changed |= aChunk.CollapseBlanks();
    changed |= aChunk.RemoveEmptyInlineTagPairs(keepAnchors);
    changed |= aChunk.RemoveBlankInlineTagPairs(keepAnchors);
    // Can make new work for the passes ahead of it: taking away a pair between two blanks lets
    // them meet. That is why a round with a change is followed by another.
    changed |= aChunk.RemoveInlineTagPairsWithoutText();
    // The loop ends because a round with a change leaves less in the list. A list with nothing to
    // clean returns false after one round.
    if (!changed) return any;
    any = true;
  }
}

// Random inline content: words, runs of blanks, comments, pictures, the
// cursor and nested pairs (a link's target among them), often around
// nothing but blanks or pictures.
std::string RandomInlineFixture(std::mt19937& aRandom) {
  // The closing tag is stored beside its opening one, so it can be put on the stack of open pairs.
  const char* const pairs[][2] = {{"<b>", "</b>"}, {"<i>", "</i>"}, {"<span>", "</span>"},
                                  {"<a href=\"x.htm\">", "</a>"}, {"<a name=\"top\">", "</a>"}};
  const char* const leaves[] = {"a", "word", " ", "  ", "\t", " \t ", "{c:<!-- x -->}", "<img src=\"p.png\">"};
  std::string fixture;
  std::vector<const char*> open;
  bool cursor = false;
  const int length = std::uniform_int_distribution<int>(1, 24)(aRandom);
  for (int i = 0; i < length; ++i) {
    // 0 and 1 open a pair, 2 and 3 close one, 4 sets the cursor and the rest add a leaf. A pick
    // that cannot be followed falls through: with four pairs open, 0 or 1 closes one instead; with
    // none open, 2 or 3 adds a leaf, as does 4 once the cursor is set.
    const int pick = std::uniform_int_distribution<int>(0, 9)(aRandom);
    if (pick < 2 && open.size() < 4) {
      const auto& pair = pairs[std::uniform_int_distribution<size_t>(0, std::size(pairs) - 1)(aRandom)];
      fixture += pair[0];
      open.push_back(pair[1]);
    } else if (pick < 4 && !open.empty()) {
      // The pair opened last is closed first, which keeps the pairs properly nested.
      fixture += open.back();
      open.pop_back();
    } else if (pick == 4 && !cursor) {
      fixture += "|";
      cursor = true;
    } else {
      fixture += leaves[std::uniform_int_distribution<size_t>(0, std::size(leaves) - 1)(aRandom)];
    }
  }
  // Closes what is still open, so each fixture is complete wherever the random steps stopped.
  while (!open.empty()) {
    fixture += open.back();
    open.pop_back();
  }
  return fixture;
}

}  // namespace

// The clean-up stops as soon as another round could change nothing; what
// it leaves, and whether it changed anything, are what running every pass
// until none changes gives, on content at the start of a block and not.
TEST(EditOperations, CleanUpLeavesWhatEveryPassRunUntilNoneChangesLeaves) {
  FakeHost host;
  // Fixed seeds make a failure repeatable, and the trace prints the fixture itself, so a failing
  // case can be copied into a test of its own. The four seeds give 4 * 300 * 2 = 2400 comparisons.
  for (const unsigned seed : {1u, 2u, 3u, 4u}) {
    std::mt19937 random(seed);
    for (int round = 0; round < 300; ++round) {
      const std::string fixture = RandomInlineFixture(random);
      for (const bool opensContent : {false, true}) {
        SCOPED_TRACE(fixture + (opensContent ? " (opening the content)" : ""));
        // Read twice because both ways of cleaning change the list they are given.
        auto cleaned = ReadFixture(fixture, host.Events);
        auto expected = ReadFixture(fixture, host.Events);
        const bool changed = TpsDocumentNode::CollapseBlanksAndEmptyPairs(*cleaned, opensContent);
        const bool expectedChanged = CleanedUpByEveryPassUntilNoneChanges(*expected, opensContent);
        EXPECT_EQ(DumpFixture(*cleaned), DumpFixture(*expected));
        // The return value is compared too: a clean-up that reports no change after making one
        // would mislead its caller even if the text came out right.
        EXPECT_EQ(changed, expectedChanged);
        // Equal dumps do not show a list that is damaged inside, so its links are checked as well.
        EXPECT_NO_THROW(cleaned->Check(0, true));
      }
    }
  }
}
