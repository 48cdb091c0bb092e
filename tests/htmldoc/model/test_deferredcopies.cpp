// Copies promised to an undo step (a big page's first key promises those
// of every line it leaves alone) are made only when they must be, and then
// read as the lists were when promised, whatever happens to the lists: a
// change through the list, a tag edited or replaced in place, marks set
// by hand, the list emptied, cleared or gone.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "../support/ChunkFixture.h"
#include "htmledit/doc/psDataChunk.h"
#include "htmledit/doc/psDeferredCopies.h"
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

}  // namespace
