// A lent copy (what an undo step holds of a list no key has changed yet)
// reads its elements from the list itself, so it must read as the list was
// lent whatever happens to the list afterwards: each kind of change, a tag
// edited in place without the list's knowing, marks set by hand, the list
// cleared, emptied into another or gone.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "../support/ChunkFixture.h"
#include "htmledit/doc/psDataChunk.h"
#include "htmledit/doc/psDeferredCopies.h"
#include "htmledit/doc/psHtmlTag.h"
#include "htmledit/doc/psLentTags.h"
#include "htmledit/doc/psLookupLists.h"

using namespace htmldoc;
using htmldoc::testing::At;
using htmldoc::testing::DumpFixture;
using htmldoc::testing::ReadFixture;

namespace {

const char* const kLentPage = "<p class=\"a\">a[b]<b>c</b>{c: note }|d<i>e</i>f</p>";

// The dump, each element's id (with aIds) and each character's smart-tag
// mark: what an undo step must give back.
std::string Describe(const TpsDataChunk& aChunk, bool aIds = true) {
  std::string text = DumpFixture(aChunk) + " /";
  for (const TpsChunkElement* e = aChunk.First(); e; e = e->Next) {
    if (aIds) text += " " + std::to_string(e->Id);
    if (e->Kind == ceChar && e->SmartTagMarked) text += "m" + std::to_string(e->SmartTagMarkId);
  }
  return text;
}

struct LoanRow {
  const char* Name;
  std::function<void(TpsDataChunk&)> Change;
  // The change goes through the list, which then gives the copy its own
  // elements; otherwise the copy goes on borrowing.
  bool EndsTheLoan;
};

const LoanRow kLoanRows[] = {
    {"a character added", [](TpsDataChunk& c) { c.AddCharacter(u'z'); }, true},
    {"a character removed", [](TpsDataChunk& c) { c.RemoveElement(At(c, "d"), true); }, true},
    {"a tag pair removed", [](TpsDataChunk& c) {
       c.RemoveElement(At(c, "<b>"), true);
       c.RemoveElement(At(c, "</b>"), true);
     }, true},
    {"a run taken out", [](TpsDataChunk& c) { c.Extract(c.First()->Next, At(c, "c")); }, true},
    {"emptied into another list", [](TpsDataChunk& c) {
       TpsDataChunk other;
       other.AddCharacter(u'o');
       other.InsertChunk(c, nullptr, true);
     }, true},
    {"a selection set", [](TpsDataChunk& c) { c.SetSelection(true, c.First()->Id, c.Last()->Id, true, {}); }, true},
    {"a mark set by hand, then touched", [](TpsDataChunk& c) {
       At(c, "a")->Selected = true;
       At(c, "b")->Selected = false;
       c.Touch();
     }, true},
    {"a mark set by hand and never told", [](TpsDataChunk& c) { At(c, "f")->Selected = true; }, false},
    {"smart-tag marks set", [](TpsDataChunk& c) { c.SetSmartTag(At(c, "a"), At(c, "d"), true, 7, nullptr); }, true},
    {"a tag's attribute changed in place", [](TpsDataChunk& c) { At(c, "<i>")->Tag->SetAttribute("title", "t"); },
     false},
    // Told first, as the editor's replacements are: the copy may still be
    // reading the old tag.
    {"a tag replaced in place, told first", [](TpsDataChunk& c) {
       TpsChunkElement* e = At(c, "<b>");
       c.Touch();
       delete e->Tag;
       e->Tag = TpsHtmlTag::CreateFromText(nullptr, "<b class=\"new\">").release();
     }, true},
    {"focused on a part and back", [](TpsDataChunk& c) {
       ASSERT_TRUE(c.Focus(At(c, "c"), At(c, "d")));
       c.AddCharacter(u'x');
       c.Unfocus();
     }, true},
    {"cleared", [](TpsDataChunk& c) { c.Clear(); }, true},
};

TEST(ChunkLoan, ALentCopyReadsAsTheListWasLentWhateverTheListDoesAfter) {
  for (const LoanRow& row : kLoanRows) {
    SCOPED_TRACE(row.Name);
    std::unique_ptr<TpsDataChunk> chunk = ReadFixture(kLentPage);
    // The same change on a copy nobody borrows: what the list must become.
    std::unique_ptr<TpsDataChunk> expectedList = chunk->Clone(false);
    row.Change(*expectedList);
    const std::string lent = Describe(*chunk);
    std::shared_ptr<const TpsDataChunk> copy = chunk->Lend();
    ASSERT_TRUE(copy->Borrows());
    EXPECT_EQ(copy->First(), chunk->First()) << "lending copies no element";
    row.Change(*chunk);
    EXPECT_EQ(copy->Borrows(), !row.EndsTheLoan);
    EXPECT_EQ(Describe(*copy->Clone(false)), lent);
    EXPECT_TRUE(copy->HasSelection());
    EXPECT_EQ(Describe(*chunk, false), Describe(*expectedList, false)) << "the list changes as one that was never lent";
    if (!copy->Borrows()) {
      EXPECT_EQ(Describe(*copy), lent);
      EXPECT_NO_THROW(copy->Check());
    }
    chunk.reset();
    EXPECT_FALSE(copy->Borrows());
    EXPECT_EQ(Describe(*copy), lent) << "the list gone, the copy holds the elements as lent";
    EXPECT_NO_THROW(copy->Check());
  }
}

TEST(ChunkLoan, AListThatGoesHandsItsElementsToTheCopy) {
  std::unique_ptr<TpsDataChunk> chunk = ReadFixture(kLentPage);
  const std::string lent = Describe(*chunk);
  std::shared_ptr<const TpsDataChunk> copy = chunk->Lend();
  const TpsChunkElement* character = At(*chunk, "d");
  // A tag edited in place and a mark set by hand, neither told: the copy
  // takes the tag and the mark as they were lent.
  At(*chunk, "<b>")->Tag->SetAttribute("title", "t");
  At(*chunk, "a")->Selected = true;
  chunk.reset();
  EXPECT_EQ(Describe(*copy), lent);
  EXPECT_EQ(At(*copy, "d"), character) << "the characters are taken over, not copied";
  EXPECT_NO_THROW(copy->Check());

  // A verbatim item lent marked: its copy takes its place marked, and the
  // marks after it stay as lent.
  std::unique_ptr<TpsDataChunk> marked = ReadFixture("<p>[{c: note }]a[b]</p>");
  const std::string markedLent = Describe(*marked);
  std::shared_ptr<const TpsDataChunk> markedCopy = marked->Lend();
  marked.reset();
  EXPECT_EQ(Describe(*markedCopy), markedLent);
}

TEST(ChunkLoan, ASecondLoanGivesTheFirstCopyItsOwnElements) {
  std::unique_ptr<TpsDataChunk> chunk = ReadFixture(kLentPage);
  const std::string first = Describe(*chunk);
  std::shared_ptr<const TpsDataChunk> older = chunk->Lend();
  At(*chunk, "<b>")->Tag->SetAttribute("title", "t");
  const std::string second = Describe(*chunk);
  std::shared_ptr<const TpsDataChunk> newer = chunk->Lend();
  EXPECT_FALSE(older->Borrows());
  EXPECT_TRUE(newer->Borrows());
  EXPECT_EQ(Describe(*older), first);
  chunk->AddCharacter(u'z');
  EXPECT_EQ(Describe(*newer), second);
  EXPECT_EQ(Describe(*older), first);
}

TEST(ChunkLoan, ACopyDroppedFirstLeavesTheListFreeToChange) {
  std::unique_ptr<TpsDataChunk> chunk = ReadFixture(kLentPage);
  chunk->Lend().reset();
  chunk->AddCharacter(u'z');
  chunk->Clear();
  EXPECT_TRUE(chunk->IsEmpty());
  // Lent again and gone again: nothing of the first loan is left.
  std::shared_ptr<const TpsDataChunk> copy = chunk->Lend();
  chunk.reset();
  EXPECT_TRUE(copy->IsEmpty());
  EXPECT_FALSE(copy->Borrows());
}

TEST(ChunkLoan, AFocusedListIsCopiedAtOnce) {
  std::unique_ptr<TpsDataChunk> chunk = ReadFixture(kLentPage);
  ASSERT_TRUE(chunk->Focus(At(*chunk, "c"), At(*chunk, "d")));
  const std::string lent = Describe(*chunk);
  std::shared_ptr<const TpsDataChunk> copy = chunk->Lend();
  EXPECT_FALSE(copy->Borrows());
  chunk->AddCharacter(u'x');
  chunk->Unfocus();
  EXPECT_EQ(Describe(*copy), lent);
}

// The copy a view node keeps for its line: lent, found again while the
// list and its tags stay as they were, and a new loan after either
// changes, the old copy keeping what it was lent.
TEST(ChunkLoan, TheKeptCopyOfALineIsLentAndFoundUntilTheLineChanges) {
  std::unique_ptr<TpsDataChunk> chunk = ReadFixture(kLentPage);
  TpsChunkCopyCache cache;
  const TpsSharedChunk first = cache.Keep(*chunk);
  EXPECT_TRUE(first->Borrows());
  ASSERT_NE(cache.Find(*chunk), nullptr);
  EXPECT_EQ(cache.Find(*chunk)->get(), first.get());
  const std::string lent = Describe(*chunk);

  At(*chunk, "<i>")->Tag->SetAttribute("title", "t");
  EXPECT_EQ(cache.Find(*chunk), nullptr) << "a tag changed in place";
  const TpsSharedChunk second = cache.Copy(*chunk);
  EXPECT_NE(second.get(), first.get());
  EXPECT_FALSE(first->Borrows());
  EXPECT_EQ(Describe(*first), lent);
  EXPECT_EQ(cache.Find(*chunk)->get(), second.get());

  chunk->AddCharacter(u'z');
  EXPECT_EQ(cache.Find(*chunk), nullptr) << "the list changed";
  EXPECT_FALSE(second->Borrows());
}

// A line's copy for an undo step is taken in the same walk that looks for
// an embedded node, whose elements the line does not hold: a list with one
// is refused, nothing kept, and a copy already borrowing it goes on
// reading it as it was lent.
TEST(ChunkLoan, AListHoldingAnEmbeddedNodeIsRefusedInTheWalkThatLends) {
  struct Row {
    const char* Name;
    const char* Page;
    bool Focused;
    bool Refused;
  };
  const Row rows[] = {
      {"no node", kLentPage, false, false},
      {"a node first", "#<p>ab</p>", false, true},
      {"a node between tags and marks", "<p class=\"a\">a[b#]<b>c</b>{c: note }</p>", false, true},
      {"a node last", "<p>a[b]</p>#", false, true},
      {"focused, no node", kLentPage, true, false},
      {"focused, a node inside", "<p>a#b|c</p>", true, true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Name);
    std::unique_ptr<TpsDataChunk> chunk = ReadFixture(row.Page);
    if (row.Focused) {
      ASSERT_TRUE(chunk->Focus(chunk->First()->Next, chunk->Last()->Prev));
    }
    const std::string lent = Describe(*chunk);
    TpsChunkCopyCache cache;
    const TpsSharedChunk held = cache.Keep(*chunk);
    const TpsSharedChunk* kept = cache.KeepUnlessNodes(*chunk);
    if (row.Refused) {
      EXPECT_EQ(kept, nullptr);
      EXPECT_EQ(cache.Find(*chunk), nullptr) << "nothing is kept for a refused list";
      EXPECT_EQ(held->Borrows(), !row.Focused) << "a refused list stays lent to the copy before";
    } else {
      ASSERT_NE(kept, nullptr);
      EXPECT_EQ((*kept)->Borrows(), !row.Focused);
      EXPECT_FALSE(held->Borrows()) << "a second loan gives the first copy its own elements";
      EXPECT_EQ(Describe(**kept), lent);
      ASSERT_NE(cache.Find(*chunk), nullptr);
      EXPECT_EQ(cache.Find(*chunk)->get(), kept->get());
    }
    // Both copies keep what they were lent whatever the list does next.
    chunk->AddCharacter(u'z');
    if (row.Focused) chunk->Unfocus();
    EXPECT_EQ(Describe(*held), lent);
    if (kept) {
      EXPECT_EQ(Describe(**kept), lent);
    }
    chunk.reset();
    EXPECT_EQ(Describe(*held), lent);
    EXPECT_NO_THROW(held->Check());
  }
}

// The dump and every tag as a whole (what the dump leaves out: a custom
// tag's source, an empty block's mark, the style ids as read) alike.
::testing::AssertionResult SameTags(const TpsDataChunk& aA, const TpsDataChunk& aB) {
  if (Describe(aA) != Describe(aB)) return ::testing::AssertionFailure() << Describe(aA) << " / " << Describe(aB);
  for (const TpsChunkElement *a = aA.First(), *b = aB.First(); a; a = a->Next, b = b->Next)
    if (a->Kind == ceTag && !a->Tag->SameAs(*b->Tag))
      return ::testing::AssertionFailure() << "the tag " << a->Tag->GetText() << " differs";
  return ::testing::AssertionSuccess();
}

size_t TagsIn(const TpsDataChunk& aChunk) {
  size_t tags = 0;
  for (const TpsChunkElement* e = aChunk.First(); e; e = e->Next) tags += e->Kind == ceTag ? 1 : 0;
  return tags;
}

// A loan reads the list's own tags: lending copies none (a big page's
// first undo step lends every line). A tag is copied for the loan just
// before it changes in place, whichever way it changes; the copy then
// reads as the list was lent, the list as edited, the other tags stay
// shared, and the kept copy of the line is found no more.
TEST(ChunkLoan, ALoanSharesTheListsTagsUntilOneIsAboutToChange) {
  struct Row {
    const char* Name;
    std::function<void(TpsHtmlTag&)> Edit;
  };
  const Row rows[] = {
      {"an attribute added", [](TpsHtmlTag& t) { t.SetAttribute("title", "t"); }},
      {"an attribute's value changed", [](TpsHtmlTag& t) { t.SetAttribute("class", "b"); }},
      {"an attribute removed", [](TpsHtmlTag& t) { t.RemoveAttribute("class"); }},
      {"a value changed by its place", [](TpsHtmlTag& t) { t.SetAttributeValue(0, "z"); }},
      {"the attributes cleared", [](TpsHtmlTag& t) { t.ClearAttributes(); }},
      {"its text read anew", [](TpsHtmlTag& t) { t.SetText("<p id=\"n\">"); }},
      {"renamed", [](TpsHtmlTag& t) { t.SetTagCode(TAG_DIV); }},
      {"made empty", [](TpsHtmlTag& t) { t.SetTagType(ttEmpty); }},
      {"its content set", [](TpsHtmlTag& t) { t.SetContent("inner"); }},
      {"its style ids read, then forgotten", [](TpsHtmlTag& t) { t.InvalidateStyles(); }},
      {"a custom source written, told first", [](TpsHtmlTag& t) {
         NoteTagEdited(t);
         t.CustomSource = "(READ X)";
       }},
      {"kept empty, told first", [](TpsHtmlTag& t) {
         NoteTagEdited(t);
         t.KeptEmpty = true;
       }},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Name);
    std::unique_ptr<TpsDataChunk> chunk = ReadFixture(kLentPage);
    TpsHtmlTag& edited = *chunk->First()->Tag;
    // A style id read before the loan, so that forgetting it is a change.
    edited.GetClassStyleId();
    const size_t before = LentTagCount();
    const std::unique_ptr<TpsDataChunk> lent = chunk->Clone(false);
    TpsChunkCopyCache cache;
    const TpsSharedChunk copy = cache.Keep(*chunk);
    ASSERT_TRUE(copy->Borrows());
    EXPECT_EQ(LentTagCount(), before + TagsIn(*chunk)) << "no tag is copied for the loan";
    ASSERT_NE(cache.Find(*chunk), nullptr);

    row.Edit(edited);
    EXPECT_FALSE(edited.SameAs(*lent->First()->Tag)) << "the list's tag changed";
    EXPECT_TRUE(copy->Borrows()) << "the list itself did not change";
    EXPECT_EQ(LentTagCount(), before + TagsIn(*chunk) - 1) << "the edited tag alone was copied";
    EXPECT_TRUE(SameTags(*copy->Clone(false), *lent));
    EXPECT_EQ(cache.Find(*chunk), nullptr) << "a tag of the line changed";
    // A second change reads no further into the copy.
    edited.SetAttribute("lang", "en");
    EXPECT_TRUE(SameTags(*copy->Clone(false), *lent));

    chunk.reset();
    EXPECT_EQ(LentTagCount(), before) << "the list gone, the copy owns what it read";
    EXPECT_FALSE(copy->Borrows());
    EXPECT_TRUE(SameTags(*copy, *lent));
    EXPECT_NO_THROW(copy->Check());
  }
}

// However a loan ends, the tags it still read from the list leave with
// it, and whatever copy ends up with the elements reads them as lent.
TEST(ChunkLoan, TheTagsALoanReadsLeaveWithTheLoan) {
  struct Row {
    const char* Name;
    // Ends the loan of the copy (which it may drop) or lends the list to
    // the newer copy.
    std::function<void(std::unique_ptr<TpsDataChunk>&, TpsSharedChunk& aCopy, TpsSharedChunk& aNewer)> End;
    // The newer copy reads the list's tags afterwards.
    bool StillLent;
  };
  const Row rows[] = {
      {"the list changed",
       [](std::unique_ptr<TpsDataChunk>& c, TpsSharedChunk&, TpsSharedChunk&) { c->AddCharacter(u'z'); }, false},
      {"the list gone", [](std::unique_ptr<TpsDataChunk>& c, TpsSharedChunk&, TpsSharedChunk&) { c.reset(); },
       false},
      {"the copy dropped",
       [](std::unique_ptr<TpsDataChunk>&, TpsSharedChunk& copy, TpsSharedChunk&) { copy.reset(); }, false},
      {"lent again",
       [](std::unique_ptr<TpsDataChunk>& c, TpsSharedChunk&, TpsSharedChunk& newer) { newer = c->Lend(); }, true},
      {"a tag swapped in, the list told", [](std::unique_ptr<TpsDataChunk>& c, TpsSharedChunk&, TpsSharedChunk&) {
         TpsChunkElement* e = At(*c, "<b>");
         c->Touch();
         delete e->Tag;
         e->Tag = TpsHtmlTag::CreateFromText(nullptr, "<b class=\"new\">").release();
       }, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Name);
    std::unique_ptr<TpsDataChunk> chunk = ReadFixture(kLentPage);
    const size_t tags = TagsIn(*chunk);
    const size_t before = LentTagCount();
    const std::unique_ptr<TpsDataChunk> lent = chunk->Clone(false);
    TpsSharedChunk copy = chunk->Lend();
    TpsSharedChunk newer;
    ASSERT_EQ(LentTagCount(), before + tags);
    row.End(chunk, copy, newer);
    EXPECT_EQ(LentTagCount(), before + (row.StillLent ? tags : 0));
    if (copy) {
      EXPECT_FALSE(copy->Borrows());
      EXPECT_TRUE(SameTags(*copy, *lent));
      // The copy's tags are its own now: the list's next change leaves them.
      if (chunk) chunk->First()->Tag->SetAttribute("class", "later");
      EXPECT_TRUE(SameTags(*copy, *lent));
    }
    if (newer) {
      EXPECT_TRUE(newer->Borrows());
      EXPECT_TRUE(SameTags(*newer->Clone(false), *lent));
    }
    chunk.reset();
    EXPECT_EQ(LentTagCount(), before);
    if (newer) {
      EXPECT_TRUE(SameTags(*newer, *lent));
    }
  }
}

// A copy made while lending (an undo step's whole copy of a line holding
// a node) reads its source's tags as a loan does: none is copied when the
// copy is made, each is copied for it just before it changes or goes,
// and the copy reads as its source was whatever the source does after.
TEST(ChunkLoan, ACopyMadeWhileLendingReadsTheSourcesTagsUntilOneChangesOrGoes) {
  struct Row {
    const char* Name;
    std::function<void(std::unique_ptr<TpsDataChunk>&)> Change;
    // Tags the copy took for its own.
    size_t Copied;
  };
  const Row rows[] = {
      {"nothing changed", [](std::unique_ptr<TpsDataChunk>&) {}, 0},
      {"a tag edited", [](std::unique_ptr<TpsDataChunk>& c) { At(*c, "<i>")->Tag->SetAttribute("title", "t"); }, 1},
      {"a tag edited twice", [](std::unique_ptr<TpsDataChunk>& c) {
         TpsHtmlTag* tag = At(*c, "<i>")->Tag;
         tag->SetAttribute("title", "t");
         tag->SetAttribute("lang", "en");
       }, 1},
      {"a tag freed with its element", [](std::unique_ptr<TpsDataChunk>& c) { c->RemoveElement(At(*c, "</b>"), true); },
       1},
      {"the source cleared", [](std::unique_ptr<TpsDataChunk>& c) { c->Clear(); }, 6},
      {"the source gone", [](std::unique_ptr<TpsDataChunk>& c) { c.reset(); }, 6},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Name);
    std::unique_ptr<TpsDataChunk> chunk = ReadFixture(kLentPage);
    const size_t tags = TagsIn(*chunk);
    ASSERT_EQ(tags, 6u);
    const size_t before = LentTagCount();
    const std::unique_ptr<TpsDataChunk> was = chunk->Clone(false);
    std::unique_ptr<TpsDataChunk> copy;
    {
      TpsTagLendingCopies lending;
      copy = chunk->Clone(false);
      // A second copy while the first reads the tags copies them at once.
      const std::unique_ptr<TpsDataChunk> second = chunk->Clone(false);
      for (const TpsChunkElement* e = second->First(); e; e = e->Next)
        if (e->Kind == ceTag) {
          EXPECT_FALSE(e->SharesTag);
        }
    }
    EXPECT_EQ(LentTagCount(), before + tags) << "no tag is copied for the copy";
    EXPECT_EQ(copy->First()->Tag, chunk->First()->Tag);
    row.Change(chunk);
    EXPECT_EQ(LentTagCount(), before + tags - row.Copied);
    EXPECT_TRUE(SameTags(*copy, *was));
    EXPECT_NO_THROW(copy->Check());
    // Copies of the copy own their tags.
    const std::unique_ptr<TpsDataChunk> again = copy->Clone(false);
    EXPECT_TRUE(SameTags(*again, *was));
    chunk.reset();
    EXPECT_TRUE(SameTags(*copy, *was));
    EXPECT_EQ(LentTagCount(), before);
    copy.reset();
    EXPECT_EQ(LentTagCount(), before);
  }
  // The copy gone first leaves the source's tags as they are.
  std::unique_ptr<TpsDataChunk> chunk = ReadFixture(kLentPage);
  const size_t before = LentTagCount();
  {
    TpsTagLendingCopies lending;
    chunk->Clone(false).reset();
  }
  EXPECT_EQ(LentTagCount(), before);
  At(*chunk, "<i>")->Tag->SetAttribute("title", "t");
  EXPECT_EQ(DumpFixture(*chunk), "<p class=\"a\">a[b]<b>c</b>{c: note }|d<i title=\"t\">e</i>f</p>");
}

// The pictures the test's placeholders stand for, by the placeholder's id
// (each shares it, as a view's picture shares its placeholder's).
std::map<uint32_t, TpsChunkElement*>& Pictures() {
  static std::map<uint32_t, TpsChunkElement*> pictures;
  return pictures;
}

const TpsChunkElement* PictureOf(const TpsChunkElement& aPlaceholder) {
  const auto it = Pictures().find(aPlaceholder.Id);
  return it == Pictures().end() ? nullptr : it->second;
}

// A picture of its own for each placeholder of aChunk but the first
// aLeftOut, freed with the object.
struct PicturesFor {
  explicit PicturesFor(const TpsDataChunk& aChunk, size_t aLeftOut = 0) {
    int n = 0;
    for (const TpsChunkElement* e = aChunk.First(); e; e = e->Next) {
      if (e->Kind != ceNode) continue;
      if (aLeftOut > 0) {
        --aLeftOut;
        continue;
      }
      const std::string text = "<img src=\"p" + std::to_string(++n) + ".bmp\" alt=\"pic\">";
      TpsChunkElement* picture = NewTagElement(TpsHtmlTag::CreateFromText(nullptr, text));
      picture->Id = e->Id;
      Pictures()[e->Id] = picture;
      Own.push_back(picture);
    }
  }
  ~PicturesFor() {
    for (TpsChunkElement* picture : Own) {
      Pictures().erase(picture->Id);
      FreeElement(picture);
    }
  }
  // A new element for aPlaceholder's picture, the old one freed.
  void Replace(const TpsChunkElement& aPlaceholder, const char* aText) {
    for (TpsChunkElement*& picture : Own)
      if (picture->Id == aPlaceholder.Id) {
        FreeElement(picture);
        picture = NewTagElement(TpsHtmlTag::CreateFromText(nullptr, aText));
        picture->Id = aPlaceholder.Id;
        Pictures()[aPlaceholder.Id] = picture;
      }
  }
  std::vector<TpsChunkElement*> Own;
};

// aChunk as a whole copy of the line gives it: each placeholder that a
// picture stands for replaced with a copy of the picture, mark and all.
std::unique_ptr<TpsDataChunk> WithPictures(const TpsDataChunk& aChunk) {
  std::unique_ptr<TpsDataChunk> copy = aChunk.Clone(false);
  for (TpsChunkElement* e = copy->First(); e;) {
    TpsChunkElement* next = e->Next;
    if (const TpsChunkElement* picture = e->Kind == ceNode ? PictureOf(*e) : nullptr) {
      copy->InsertBefore(CloneElement(picture, false), e);
      copy->RemoveElement(e, true);
    }
    e = next;
  }
  return copy;
}

const char* const kPictureLine = "<p class=\"a\">a[b]<b>c</b>#|d[#]e<i>f</i>#</p>";

TpsChunkElement* NthNode(const TpsDataChunk& aChunk, int aIndex) {
  for (TpsChunkElement* e = aChunk.First(); e; e = e->Next)
    if (e->Kind == ceNode && aIndex-- == 0) return e;
  return nullptr;
}

// A line whose placeholders each stand for a picture's element is lent as
// the other lines are: the copy reads the line's own elements, and in
// each placeholder's place the picture as it stood when lent, its tag
// read from the picture until the tag is about to change. Whatever the
// line or the pictures do after, the copy reads as a whole copy taken at
// the loan; the picture's own mark counts, not the placeholder's.
TEST(ChunkLoan, APlaceholdersPictureIsLentInItsPlace) {
  struct Row {
    const char* Name;
    std::function<void(std::unique_ptr<TpsDataChunk>&, PicturesFor&)> Change;
    bool EndsTheLoan;
  };
  const Row rows[] = {
      {"nothing changed", [](std::unique_ptr<TpsDataChunk>&, PicturesFor&) {}, false},
      {"a character added", [](std::unique_ptr<TpsDataChunk>& c, PicturesFor&) { c->AddCharacter(u'z'); }, true},
      {"a placeholder removed",
       [](std::unique_ptr<TpsDataChunk>& c, PicturesFor&) { c->RemoveElement(NthNode(*c, 0), true); }, true},
      {"a picture's tag changed in place",
       [](std::unique_ptr<TpsDataChunk>& c, PicturesFor&) {
         Pictures()[NthNode(*c, 0)->Id]->Tag->SetAttribute("width", "40");
       },
       false},
      {"a picture marked and another unmarked",
       [](std::unique_ptr<TpsDataChunk>& c, PicturesFor&) {
         Pictures()[NthNode(*c, 0)->Id]->SetSelected(true);
         Pictures()[NthNode(*c, 1)->Id]->SetSelected(false);
       },
       false},
      {"a picture's element replaced",
       [](std::unique_ptr<TpsDataChunk>& c, PicturesFor& p) { p.Replace(*NthNode(*c, 2), "<img src=\"new.bmp\">"); },
       false},
      {"lent again", [](std::unique_ptr<TpsDataChunk>& c, PicturesFor&) { c->Lend(true, &PictureOf); }, true},
      {"the list gone", [](std::unique_ptr<TpsDataChunk>& c, PicturesFor&) { c.reset(); }, true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Name);
    std::unique_ptr<TpsDataChunk> chunk = ReadFixture(kPictureLine);
    PicturesFor pictures(*chunk);
    // The second placeholder is not marked: its picture is.
    NthNode(*chunk, 1)->Selected = false;
    Pictures()[NthNode(*chunk, 1)->Id]->Selected = true;
    const std::unique_ptr<TpsDataChunk> wholeCopy = WithPictures(*chunk);
    const std::string whole = Describe(*wholeCopy);
    ASSERT_EQ(DumpFixture(*wholeCopy),
              "<p class=\"a\">a[b]<b>c</b><img src=\"p1.bmp\" alt=\"pic\">|d[<img src=\"p2.bmp\" alt=\"pic\">]e"
              "<i>f</i><img src=\"p3.bmp\" alt=\"pic\"></p>");
    const size_t before = LentTagCount();
    std::shared_ptr<const TpsDataChunk> copy = chunk->Lend(true, &PictureOf);
    ASSERT_NE(copy, nullptr);
    ASSERT_TRUE(copy->Borrows());
    EXPECT_EQ(copy->First(), chunk->First()) << "lending copies none of the line's elements";
    EXPECT_EQ(LentTagCount(), before + TagsIn(*chunk) + 3) << "nor a tag of the line or of a picture";
    EXPECT_EQ(Describe(*copy->Clone(false)), whole);

    row.Change(chunk, pictures);
    EXPECT_EQ(copy->Borrows(), !row.EndsTheLoan);
    EXPECT_EQ(Describe(*copy->Clone(false)), whole);
    EXPECT_TRUE(copy->HasSelection());
    EXPECT_TRUE(SameTags(*copy->Clone(false), *wholeCopy));
    chunk.reset();
    EXPECT_FALSE(copy->Borrows());
    EXPECT_EQ(Describe(*copy), whole) << "the line gone, the copy holds the pictures in their places";
    EXPECT_NO_THROW(copy->Check());
  }
  EXPECT_TRUE(Pictures().empty());
}

// The copy a line keeps for the undo steps, lent with its pictures in
// their places: found again while the line and every picture read as
// lent, and not once a picture changed, was marked or replaced, which the
// line's list never hears of. A placeholder no picture stands for is
// refused as before, and a focused line is copied at once, its pictures
// in their places too.
TEST(ChunkLoan, TheKeptCopyOfALineWithPicturesIsFoundUntilAPictureChanges) {
  struct Row {
    const char* Name;
    std::function<void(TpsDataChunk&, PicturesFor&)> Change;
    bool Found;
  };
  const Row rows[] = {
      {"nothing changed", [](TpsDataChunk&, PicturesFor&) {}, true},
      {"a picture's tag changed",
       [](TpsDataChunk& c, PicturesFor&) { Pictures()[NthNode(c, 1)->Id]->Tag->SetAttribute("alt", "other"); },
       false},
      {"a picture marked", [](TpsDataChunk& c, PicturesFor&) { Pictures()[NthNode(c, 2)->Id]->SetSelected(true); },
       false},
      {"a picture's element replaced by an equal one",
       [](TpsDataChunk& c, PicturesFor& p) { p.Replace(*NthNode(c, 0), "<img src=\"p1.bmp\" alt=\"pic\">"); },
       true},
      {"a picture's element replaced",
       [](TpsDataChunk& c, PicturesFor& p) { p.Replace(*NthNode(c, 0), "<img src=\"other.bmp\">"); }, false},
      {"the line changed", [](TpsDataChunk& c, PicturesFor&) { c.AddCharacter(u'z'); }, false},
  };
  for (const bool focused : {false, true})
    for (const Row& row : rows) {
      SCOPED_TRACE(std::string(row.Name) + (focused ? ", focused" : ""));
      std::unique_ptr<TpsDataChunk> chunk = ReadFixture(kPictureLine);
      PicturesFor pictures(*chunk);
      if (focused) {
        ASSERT_TRUE(chunk->Focus(chunk->First()->Next, chunk->Last()->Prev));
      }
      const std::string whole = Describe(*WithPictures(*chunk));
      TpsChunkCopyCache cache;
      const TpsSharedChunk* kept = cache.KeepUnlessNodes(*chunk, &PictureOf);
      ASSERT_NE(kept, nullptr);
      const TpsSharedChunk copy = *kept;
      EXPECT_EQ(copy->Borrows(), !focused);
      EXPECT_EQ(Describe(*copy->Clone(false)), whole);
      ASSERT_NE(cache.Find(*chunk), nullptr);
      row.Change(*chunk, pictures);
      const TpsSharedChunk* found = cache.Find(*chunk);
      EXPECT_EQ(found != nullptr, row.Found);
      if (found) {
        EXPECT_EQ(found->get(), copy.get());
      }
      EXPECT_EQ(Describe(*copy->Clone(false)), whole);
      if (focused) chunk->Unfocus();
      chunk.reset();
      EXPECT_EQ(Describe(*copy), whole);
      EXPECT_NO_THROW(copy->Check());
    }

  // A placeholder no picture stands for is refused; nothing is kept.
  std::unique_ptr<TpsDataChunk> chunk = ReadFixture(kPictureLine);
  PicturesFor pictures(*chunk, 1);
  TpsChunkCopyCache cache;
  const size_t before = LentTagCount();
  EXPECT_EQ(cache.KeepUnlessNodes(*chunk, &PictureOf), nullptr);
  EXPECT_EQ(cache.Find(*chunk), nullptr);
  EXPECT_EQ(LentTagCount(), before) << "the refused loan left nothing in the table";
  // Not refusing, that placeholder stays itself in the copy; the marks
  // are the pictures' own.
  const TpsSharedChunk copy = chunk->Lend(false, &PictureOf);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(DumpFixture(*copy->Clone(false)),
            "<p class=\"a\">a[b]<b>c</b>#|d<img src=\"p1.bmp\" alt=\"pic\">e<i>f</i>"
            "<img src=\"p2.bmp\" alt=\"pic\"></p>");
}

// A line of pictures promised to an undo step is copied, when it must be,
// with each placeholder's picture in its place as it stood when promised,
// holding no mark: a picture's tag edited in place, a picture replaced
// (the line told first) or the line changed makes the copy before, and a
// mark set on a picture never counts. Once made, the copy is the one a
// new loan of the unchanged line hands out, unless a picture is marked.
TEST(ChunkLoan, APromisedLineOfPicturesIsCopiedWithThemAsTheyStood) {
  const char* const line = "<p class=\"a\">ab<b>c</b>#|d#e<i>f</i>#</p>";
  struct Row {
    const char* Name;
    std::function<void(std::unique_ptr<TpsDataChunk>&, PicturesFor&)> Change;
    bool Outdates;
  };
  const Row rows[] = {
      {"nothing changed, the step read", [](std::unique_ptr<TpsDataChunk>&, PicturesFor&) {
         TpsDeferredCopies::MakeAll();
       }, false},
      {"a picture's tag changed in place",
       [](std::unique_ptr<TpsDataChunk>& c, PicturesFor&) {
         Pictures()[NthNode(*c, 0)->Id]->Tag->SetAttribute("width", "40");
       },
       true},
      {"a picture marked by hand",
       [](std::unique_ptr<TpsDataChunk>& c, PicturesFor&) { Pictures()[NthNode(*c, 1)->Id]->SetSelected(true); },
       false},
      {"a picture replaced, the line told first",
       [](std::unique_ptr<TpsDataChunk>& c, PicturesFor& p) {
         c->Touch();
         p.Replace(*NthNode(*c, 2), "<img src=\"new.bmp\">");
       },
       true},
      {"a character added", [](std::unique_ptr<TpsDataChunk>& c, PicturesFor&) { c->AddCharacter(u'z'); }, true},
      {"the line gone", [](std::unique_ptr<TpsDataChunk>& c, PicturesFor&) { c.reset(); }, true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Name);
    std::unique_ptr<TpsDataChunk> chunk = ReadFixture(line);
    PicturesFor pictures(*chunk);
    const std::string whole = Describe(*WithPictures(*chunk));
    ASSERT_EQ(DumpFixture(*WithPictures(*chunk)),
              "<p class=\"a\">ab<b>c</b><img src=\"p1.bmp\" alt=\"pic\">|d<img src=\"p2.bmp\" alt=\"pic\">e"
              "<i>f</i><img src=\"p3.bmp\" alt=\"pic\"></p>");
    auto promise = std::make_shared<TpsDeferredCopies>(std::vector<TpsDataChunk*>{chunk.get()}, &PictureOf);
    const TpsSharedPieces pieces = TpsDeferredCopies::Pieces(promise);
    row.Change(chunk, pictures);
    EXPECT_EQ(promise->Outdated(), row.Outdates);
    TpsDeferredCopies::MakeAll();
    ASSERT_EQ(pieces->size(), 1u);
    const TpsSharedChunk copy = pieces->front();
    EXPECT_EQ(Describe(*copy->Clone(false)), whole);
    EXPECT_FALSE(copy->HasSelection()) << "a picture's mark is not the promised line's";
    if (chunk && !row.Outdates) {
      EXPECT_TRUE(copy->Borrows());
      EXPECT_EQ(chunk->LendUnmarked(&PictureOf), copy) << "the line unchanged, the made copy is handed out again";
      const bool marked = PictureOf(*NthNode(*chunk, 1))->Selected;
      const TpsSharedChunk lent = chunk->Lend(true, &PictureOf);
      ASSERT_NE(lent, nullptr) << "a picture stands for each placeholder";
      EXPECT_EQ(lent == copy, !marked) << "a marked picture needs a copy of its own";
      EXPECT_EQ(lent->HasSelection(), marked);
    }
    chunk.reset();
    promise.reset();
    EXPECT_EQ(Describe(*copy->Clone(false)), whole);
    EXPECT_NO_THROW(copy->Check());
  }
  EXPECT_TRUE(Pictures().empty());
}

}  // namespace
