// Copies promised to an undo step (a big page's first key promises those
// of every line it leaves alone) are made only when they must be, and then
// read as the lists were when promised, whatever happens to the lists: a
// change through the list, a tag edited or replaced in place, marks set
// by hand, the list emptied, cleared or gone.
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "../support/ChunkFixture.h"
#include "htmledit/doc/psDataChunk.h"
#include "htmledit/doc/psDeferredCopies.h"
#include "htmledit/doc/psElementPool.h"
#include "htmledit/doc/psHtmlTag.h"

using namespace htmldoc;
using htmldoc::testing::At;
using htmldoc::testing::DumpFixture;
using htmldoc::testing::ReadFixture;

namespace {

// Three lists as a block of lines holds them: one with tags, a verbatim
// item and the cursor, one plain, one empty (an empty list gives no copy,
// but may fill).
struct Lists {
  std::vector<std::unique_ptr<TpsDataChunk>> Own;
  Lists() {
    Own.push_back(ReadFixture("<p class=\"a\">ab<b>c</b>{c: note }|d<i>e</i>f</p>"));
    Own.push_back(ReadFixture("<p>ghi</p>"));
    Own.push_back(std::make_unique<TpsDataChunk>());
  }
  std::vector<TpsDataChunk*> Pointers() const {
    std::vector<TpsDataChunk*> p;
    for (const auto& c : Own) p.push_back(c.get());
    return p;
  }
  TpsDataChunk& First() { return *Own[0]; }
};

std::vector<std::string> Describe(const Lists& aLists) {
  std::vector<std::string> d;
  for (const auto& c : aLists.Own)
    if (c && !c->IsEmpty()) d.push_back(DumpFixture(*c));
  return d;
}

std::vector<std::string> Describe(const TpsChunkPieces& aPieces) {
  std::vector<std::string> d;
  for (const auto& piece : aPieces) d.push_back(DumpFixture(*piece->Clone(false)));
  return d;
}

bool AnyMark(const TpsChunkPieces& aPieces) {
  for (const auto& piece : aPieces)
    if (piece->HasSelection()) return true;
  return false;
}

struct PromiseRow {
  const char* Name;
  std::function<void(Lists&)> Change;
  // The change reaches the promise (through a list, or as a tag edit):
  // its copies no longer stand for the lists as they are.
  bool Outdates;
};

const PromiseRow kPromiseRows[] = {
    {"nothing changed, the step read", [](Lists&) { TpsDeferredCopies::MakeAll(); }, false},
    {"a character added", [](Lists& l) { l.First().AddCharacter(u'z'); }, true},
    {"a character removed", [](Lists& l) { l.First().RemoveElement(At(l.First(), "d"), true); }, true},
    {"a run taken out", [](Lists& l) { l.First().Extract(l.First().First()->Next, At(l.First(), "c")); }, true},
    {"emptied into another list", [](Lists& l) {
       TpsDataChunk other;
       other.InsertChunk(*l.Own[1], nullptr, true);
     }, true},
    {"the empty list filled", [](Lists& l) { l.Own[2]->AddCharacter(u'x'); }, true},
    {"a selection set", [](Lists& l) {
       l.First().SetSelection(true, l.First().First()->Id, l.First().Last()->Id, true, {});
     }, true},
    {"a mark set by hand and never told", [](Lists& l) { At(l.First(), "f")->SetSelected(true); }, false},
    {"a tag's attribute changed in place", [](Lists& l) { At(l.First(), "<i>")->Tag->SetAttribute("title", "t"); },
     true},
    {"a tag replaced in place, told first", [](Lists& l) {
       TpsChunkElement* e = At(l.First(), "<b>");
       l.First().Touch();
       delete e->Tag;
       e->Tag = TpsHtmlTag::CreateFromText(nullptr, "<b class=\"new\">").release();
     }, true},
    {"focused on a part and back", [](Lists& l) {
       ASSERT_TRUE(l.First().Focus(At(l.First(), "c"), At(l.First(), "d")));
       l.First().AddCharacter(u'x');
       l.First().Unfocus();
     }, true},
    {"cleared", [](Lists& l) { l.Own[1]->Clear(); }, true},
    {"a list gone", [](Lists& l) { l.Own[0].reset(); }, true},
};

TEST(DeferredCopies, APromisedCopyReadsAsTheListWasPromisedWhateverTheListDoesAfter) {
  for (const PromiseRow& row : kPromiseRows) {
    SCOPED_TRACE(row.Name);
    Lists lists;
    const std::vector<std::string> promised = Describe(lists);
    auto promise = std::make_shared<TpsDeferredCopies>(lists.Pointers());
    const TpsSharedPieces pieces = TpsDeferredCopies::Pieces(promise);
    EXPECT_TRUE(pieces->empty()) << "a promise copies nothing";
    EXPECT_FALSE(promise->Made());
    row.Change(lists);
    EXPECT_EQ(promise->Outdated(), row.Outdates);
    TpsDeferredCopies::MakeAll();
    EXPECT_TRUE(promise->Made());
    EXPECT_EQ(Describe(*pieces), promised);
    EXPECT_FALSE(AnyMark(*pieces)) << "the lists held no mark when promised";
    // Neither the lists going nor the promise changes the copies.
    lists.Own.clear();
    promise.reset();
    EXPECT_EQ(Describe(*pieces), promised);
    for (const auto& piece : *pieces) EXPECT_NO_THROW(piece->Check());
  }
}

// Outdated or not, a promise made watches its lists no longer once one
// told; one dropped unmade leaves them unwatched and free.
TEST(DeferredCopies, APromiseStopsWatchingWhenAListTellsOrItGoes) {
  {
    Lists lists;
    auto promise = std::make_shared<TpsDeferredCopies>(lists.Pointers());
    for (TpsDataChunk* c : lists.Pointers()) EXPECT_NE(c->Watcher(), nullptr);
    lists.Own[1]->AddCharacter(u'z');
    EXPECT_TRUE(promise->Outdated());
    for (TpsDataChunk* c : lists.Pointers()) EXPECT_EQ(c->Watcher(), nullptr);
  }
  {
    Lists lists;
    auto promise = std::make_shared<TpsDeferredCopies>(lists.Pointers());
    promise.reset();
    for (TpsDataChunk* c : lists.Pointers()) EXPECT_EQ(c->Watcher(), nullptr);
    lists.First().AddCharacter(u'z');
    EXPECT_NO_THROW(lists.First().Check());
  }
}

// A tag edited in place anywhere (no list hears of it) makes every open
// promise first and outdates it: the copies keep the tag as it was.
TEST(DeferredCopies, ATagEditMakesEveryOpenPromiseFirst) {
  Lists a;
  Lists b;
  const std::vector<std::string> promisedA = Describe(a);
  const std::vector<std::string> promisedB = Describe(b);
  auto first = std::make_shared<TpsDeferredCopies>(a.Pointers());
  auto second = std::make_shared<TpsDeferredCopies>(b.Pointers());
  At(b.First(), "<i>")->Tag->SetAttribute("class", "changed");
  EXPECT_TRUE(first->Made() && first->Outdated());
  EXPECT_TRUE(second->Made() && second->Outdated());
  EXPECT_EQ(Describe(*TpsDeferredCopies::Pieces(first)), promisedA);
  EXPECT_EQ(Describe(*TpsDeferredCopies::Pieces(second)), promisedB);
  EXPECT_NE(Describe(b), promisedB);
}

// A tag read on its own and changed (as the importer and the parser change
// theirs while a page is read) is in no list: the promises stay unmade, so
// reading a page over one whose step is promised copies nothing of it.
TEST(DeferredCopies, AChangeToATagNoListHoldsMakesNoPromise) {
  Lists lists;
  const std::vector<std::string> promised = Describe(lists);
  auto promise = std::make_shared<TpsDeferredCopies>(lists.Pointers());
  TpsMarkupTag alone("<input name=\"n\">");
  alone.SetTagType(ttEmpty);
  alone.SetAttribute("value", "v");
  alone.SetName("select");
  alone.SetText("<p class=\"x\">");
  EXPECT_FALSE(promise->Made());
  EXPECT_FALSE(promise->Outdated());
  const TpsSharedPieces pieces = TpsDeferredCopies::Pieces(promise);
  EXPECT_TRUE(pieces->empty()) << "copied by the change";
  TpsDeferredCopies::MakeAll();
  EXPECT_EQ(Describe(*pieces), promised);
}

// Lines of a block as the editor holds them, each its own list, every one
// ended by a blank and a line break as a hand-written page has them; the
// cursor in the second.
struct BlockOfLines {
  std::vector<std::unique_ptr<TpsDataChunk>> Lines;
  BlockOfLines() {
    Lines.push_back(ReadFixture("one <b>bold</b> word <br>"));
    Lines.push_back(ReadFixture(" two|  blanks <br>"));
    Lines.push_back(ReadFixture(" <i>three</i> {c: note } end <br>"));
    Lines.push_back(ReadFixture(" four <br>"));
  }
  std::vector<TpsDataChunk*> Pointers() const {
    std::vector<TpsDataChunk*> p;
    for (const auto& c : Lines) p.push_back(c.get());
    return p;
  }
  std::vector<std::string> Describe() const {
    std::vector<std::string> d;
    for (const auto& c : Lines) d.push_back(DumpFixture(*c) + IdsOf(*c));
    return d;
  }
  static std::string IdsOf(const TpsDataChunk& aChunk) {
    std::string ids = " /";
    for (const TpsChunkElement* e = aChunk.First(); e; e = e->Next) ids += " " + std::to_string(e->Id);
    return ids;
  }
};

std::vector<std::string> DescribeWithIds(const TpsChunkPieces& aPieces) {
  std::vector<std::string> d;
  for (const auto& piece : aPieces) d.push_back(DumpFixture(*piece) + BlockOfLines::IdsOf(*piece));
  return d;
}

// The n-th element of aChunk whose dump is aText.
TpsChunkElement* Nth(TpsDataChunk& aChunk, const std::string& aText, int aN) {
  for (TpsChunkElement* e = aChunk.First(); e; e = e->Next)
    if (TpsChunkElement* copy = CloneElement(e, false);
        DumpFixture(*TpsDataChunk::CreateFromChain(copy, copy)) == aText && aN-- == 0)
      return e;
  return nullptr;
}

struct StretchRow {
  const char* Name;
  std::function<void(TpsDataChunk& aBlock)> Edit;
  // The most element records the edit may make: the elements it takes out
  // are kept, not copied, and a line is copied only where the edit falls
  // inside it otherwise.
  size_t MostNewRecords;
};

constexpr size_t kAny = std::numeric_limits<size_t>::max();

const StretchRow kStretchRows[] = {
    {"the blanks collapsed across the lines", [](TpsDataChunk& b) { EXPECT_TRUE(b.CollapseBlanks()); }, 0},
    {"a line's leading blank taken", [](TpsDataChunk& b) { b.RemoveElement(Nth(b, " ", 3), true); }, 0},
    {"a line's first and last elements taken", [](TpsDataChunk& b) {
       b.RemoveElement(At(b, "o"), true);
       b.RemoveElement(Nth(b, "<br>", 0), true);
     }, 0},
    {"a whole line taken, then the one before it ends", [](TpsDataChunk& b) {
       TpsChunkElement* first = Nth(b, " ", 3);
       b.DeleteRange(first, Nth(b, "<br>", 1));
       b.RemoveElement(Nth(b, "<br>", 0), true);
       b.RemoveElement(Nth(b, " ", 2), true);
     }, 0},
    {"a pair and its text taken", [](TpsDataChunk& b) { b.DeleteRange(At(b, "<i>"), At(b, "</i>")); }, 0},
    {"the cursor taken", [](TpsDataChunk& b) { b.RemoveElementOfKind(ceCursor); }, 0},
    // The cursor's line (15 elements) copied, and the character.
    {"a character typed inside a line", [](TpsDataChunk& b) { b.InsertTextAtCursor(u"x", false); }, 16},
    {"a character put between two lines", [](TpsDataChunk& b) { b.InsertCharacter(u'x', Nth(b, "<br>", 0), true); },
     1},
    {"a run taken across two lines", [](TpsDataChunk& b) { b.DeleteRange(At(b, "d"), At(b, "t")); }, kAny},
    {"a run moved inside a line", [](TpsDataChunk& b) { b.MoveRange(At(b, "b"), At(b, "d"), At(b, "f"), true); },
     kAny},
    {"focused on a line, a blank taken inside, back", [](TpsDataChunk& b) {
       ASSERT_TRUE(b.Focus(Nth(b, " ", 3), Nth(b, "<br>", 1)));
       b.RemoveElement(Nth(b, " ", 1), true);
       b.Unfocus();
     }, 0},
    // The first line (17 elements) copied.
    {"focused inside a line and back", [](TpsDataChunk& b) {
       ASSERT_TRUE(b.Focus(At(b, "w"), At(b, "d")));
       b.Unfocus();
     }, 17},
    {"a character changed in place, told", [](TpsDataChunk& b) {
       b.Touch();
       At(b, "f")->Char = u'F';
     }, kAny},
    {"laid back out as lines and blanks collapsed in each", [](TpsDataChunk& b) {
       std::vector<std::unique_ptr<TpsDataChunk>> lines;
       while (TpsChunkElement* br = b.IsEmpty() ? nullptr : Nth(b, "<br>", 0)) lines.push_back(b.ExtractFromStart(br));
       for (auto& line : lines) line->CollapseBlanks();
       for (auto& line : lines) b.InsertChunk(*line, nullptr, true);
       b.RemoveLeadingBlanks();
     }, 0},
    {"cut in two lists inside a line", [](TpsDataChunk& b) {
       std::unique_ptr<TpsDataChunk> front = b.ExtractFromStart(At(b, "w"));
       b.InsertChunk(*front, b.First(), false);
     }, kAny},
    {"cleared", [](TpsDataChunk& b) { b.Clear(); }, kAny},
};

// A block's lines given whole to one list, as a key takes out a block of
// thousands of lines: the promise follows them there, keeps what the edit
// takes out and frees instead of copying the lines, copies a line only
// where the edit changes it otherwise, and its copies read as the lines
// were promised, elements and ids, whatever the edit did after.
TEST(DeferredCopies, LinesGivenToAnotherListAreFollowedAndReadAsTheyWerePromised) {
  for (const StretchRow& row : kStretchRows) {
    SCOPED_TRACE(row.Name);
    BlockOfLines lines;
    const std::vector<std::string> promised = lines.Describe();
    auto promise = std::make_shared<TpsDeferredCopies>(lines.Pointers());
    const TpsSharedPieces pieces = TpsDeferredCopies::Pieces(promise);
    auto block = std::make_unique<TpsDataChunk>();
    for (auto& line : lines.Lines) block->InsertChunk(*line, nullptr, true);
    EXPECT_TRUE(block->HoldsFollowedStretch());
    EXPECT_TRUE(promise->Outdated());
    const size_t before = ElementPoolUse().Living;
    row.Edit(*block);
    const size_t made = ElementPoolUse().Living - before;
    if (row.MostNewRecords != kAny) {
      EXPECT_LE(made, row.MostNewRecords) << "the edit copied lines";
    }
    EXPECT_NO_THROW(block->Check());
    EXPECT_TRUE(pieces->empty());
    TpsDeferredCopies::MakeAll();
    EXPECT_EQ(DescribeWithIds(*pieces), promised);
    EXPECT_FALSE(AnyMark(*pieces));
    EXPECT_FALSE(block->HoldsFollowedStretch());
    // The block and the promise going change the copies no more.
    block.reset();
    promise.reset();
    EXPECT_EQ(DescribeWithIds(*pieces), promised);
    for (const auto& piece : *pieces) EXPECT_NO_THROW(piece->Check());
  }
}

// A line of one element (a blank line's lone break) is followed as that
// element alone: what an edit puts right after it stands between two
// lines, in neither, and what is taken out of there is freed as in any
// list. Each row ends with the cursor or the typed elements gone again,
// so the lines read as promised and every element made is freed with the
// block, the promise and its copies.
struct LoneRow {
  const char* Name;
  std::function<void(TpsDataChunk& aBlock, TpsChunkElement* aLone)> Edit;
  size_t MostNewRecords;
};

const LoneRow kLoneRows[] = {
    {"a character typed after it and taken out again", [](TpsDataChunk& b, TpsChunkElement* lone) {
       b.RemoveElement(b.InsertCharacter(u'x', lone, true), true);
     }, 0},
    {"two typed after it, the second before the first, the first taken out", [](TpsDataChunk& b,
                                                                               TpsChunkElement* lone) {
       TpsChunkElement* x = b.InsertCharacter(u'x', lone, true);
       b.InsertCharacter(u'y', x, false);
       b.RemoveElement(x, true);
     }, 1},
    {"two typed after it in turn, both taken out", [](TpsDataChunk& b, TpsChunkElement* lone) {
       TpsChunkElement* x = b.InsertCharacter(u'x', lone, true);
       b.DeleteRange(x, b.InsertCharacter(u'y', x, true));
     }, 0},
    // The cursor's line (5 elements) copied as the cursor leaves it.
    {"the cursor moved after it and taken out", [](TpsDataChunk& b, TpsChunkElement* lone) {
       b.MoveElementAfter(b.FindElementOfKind(ceCursor, true, nullptr), lone);
       b.RemoveElementOfKind(ceCursor);
     }, 5},
};

TEST(DeferredCopies, ALineOfOneElementIsFollowedWithoutWhatAnEditPutsAfterIt) {
  for (const LoneRow& row : kLoneRows) {
    SCOPED_TRACE(row.Name);
    const size_t living = ElementPoolUse().Living;
    BlockOfLines lines;
    lines.Lines.clear();
    for (const char* text : {"a <br>", "<br>", " b| <br>"}) lines.Lines.push_back(ReadFixture(text));
    const std::vector<std::string> promised = lines.Describe();
    auto promise = std::make_shared<TpsDeferredCopies>(lines.Pointers());
    TpsSharedPieces pieces = TpsDeferredCopies::Pieces(promise);
    auto block = std::make_unique<TpsDataChunk>();
    for (auto& line : lines.Lines) block->InsertChunk(*line, nullptr, true);
    const size_t before = ElementPoolUse().Living;
    row.Edit(*block, Nth(*block, "<br>", 1));
    EXPECT_LE(ElementPoolUse().Living - before, row.MostNewRecords) << "the edit copied lines";
    EXPECT_NO_THROW(block->Check());
    TpsDeferredCopies::MakeAll();
    EXPECT_EQ(DescribeWithIds(*pieces), promised);
    EXPECT_FALSE(block->HoldsFollowedStretch());
    block.reset();
    promise.reset();
    pieces.reset();
    lines.Lines.clear();
    EXPECT_EQ(ElementPoolUse().Living, living) << "an element taken out was neither copied nor freed";
  }
}

// A promise dropped unmade while its lines are followed in another list
// leaves that list free of them: the list edits and goes as any other, and
// what the edits took out is freed.
TEST(DeferredCopies, APromiseDroppedWhileFollowingLeavesTheListItFollowedIn) {
  BlockOfLines lines;
  auto promise = std::make_shared<TpsDeferredCopies>(lines.Pointers());
  TpsDataChunk block;
  for (auto& line : lines.Lines) block.InsertChunk(*line, nullptr, true);
  EXPECT_TRUE(block.CollapseBlanks());
  const size_t before = ElementPoolUse().Living;
  promise.reset();
  EXPECT_FALSE(block.HoldsFollowedStretch());
  if (before) {
    EXPECT_LT(ElementPoolUse().Living, before) << "the blanks taken out were kept";
  }
  block.InsertTextAtCursor(u"x", false);
  block.RemoveLeadingBlanks();
  EXPECT_NO_THROW(block.Check());
  for (const TpsChunkElement* e = block.First(); e; e = e->Next)
    EXPECT_FALSE(e->StretchFirst || e->StretchLast);
}

// Seeded random edits of lines followed in one list, the list cut into
// lists and joined again on the way: taking elements and runs out, typing
// between and inside lines, moving elements, focusing: the promise's copies
// read as the lines were promised, and the list stays sound.
TEST(DeferredCopies, RandomEditsOfFollowedLinesLeaveTheCopiesAsPromised) {
  // Blank lines among them: a line of one element.
  const char* const kLineTexts[] = {"ab <b>c d</b> e <br>", "<br>", " f|g  h <br>", " <i> </i>i {c: x } j <br>",
                                    "<br>", "<br>", " k <u>l</u>m <br>", " n   o <br>", " @M3@p <b></b>q <br>"};
  for (unsigned seed = 1; seed <= 40; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    const size_t living = ElementPoolUse().Living;
    std::mt19937 random(seed);
    BlockOfLines lines;
    lines.Lines.clear();
    for (const char* text : kLineTexts) lines.Lines.push_back(ReadFixture(text));
    const std::vector<std::string> promised = lines.Describe();
    auto promise = std::make_shared<TpsDeferredCopies>(lines.Pointers());
    TpsSharedPieces pieces = TpsDeferredCopies::Pieces(promise);
    auto block = std::make_unique<TpsDataChunk>();
    for (auto& line : lines.Lines) block->InsertChunk(*line, nullptr, true);
    const auto any = [&](TpsDataChunk& aChunk) -> TpsChunkElement* {
      size_t n = 0;
      for (const TpsChunkElement* e = aChunk.First(); e; e = e->Next) ++n;
      if (n == 0) return nullptr;
      TpsChunkElement* e = aChunk.First();
      for (size_t i = random() % n; i > 0; --i) e = e->Next;
      return e;
    };
    std::string trace;
    for (int step = 0; step < 30 && !block->IsEmpty(); ++step) {
      TpsChunkElement* a = any(*block);
      TpsChunkElement* b = a;
      for (unsigned i = random() % 4; i > 0 && b->Next; --i) b = b->Next;
      switch (random() % 8) {
        case 0:
          trace += "take; ";
          block->RemoveElement(a, true);
          break;
        case 1:
          trace += "take run; ";
          block->DeleteRange(a, b);
          break;
        case 2:
          trace += "type; ";
          block->InsertCharacter(u'x', a, random() % 2 == 0);
          break;
        case 3: {
          trace += "move; ";
          TpsChunkElement* to = any(*block);
          if (to != a) block->MoveElementAfter(a, to);
          break;
        }
        case 4: {
          // Cut into two lists at a random place and joined again.
          trace += "cut; ";
          std::unique_ptr<TpsDataChunk> front = block->ExtractFromStart(a);
          front->RemoveLeadingBlanks();
          if (random() % 2)
            block->InsertChunk(*front, block->First(), false);
          else
            block->InsertChunk(*front, nullptr, true);
          break;
        }
        case 5:
          trace += "collapse; ";
          block->CollapseBlanks();
          break;
        case 6:
          trace += "focus; ";
          if (block->Focus(a, b)) {
            block->CollapseBlanks();
            block->RemoveEmptyInlineTagPairs(nullptr);
            block->Unfocus();
          }
          break;
        default:
          trace += "pairs; ";
          block->RemoveEmptyInlineTagPairs(nullptr);
          break;
      }
      ASSERT_NO_THROW(block->Check()) << trace;
    }
    TpsDeferredCopies::MakeAll();
    EXPECT_EQ(DescribeWithIds(*pieces), promised) << trace;
    EXPECT_FALSE(block->HoldsFollowedStretch()) << trace;
    block.reset();
    for (const auto& piece : *pieces) EXPECT_NO_THROW(piece->Check()) << trace;
    promise.reset();
    pieces.reset();
    lines.Lines.clear();
    EXPECT_EQ(ElementPoolUse().Living, living) << "an element taken out was neither copied nor freed; " << trace;
  }
}

}  // namespace
