// What a view node that keeps its undo copies relies on: a watched list
// tells its watcher once of its next change or of its end, and the tag
// serial moves with every change to a tag that a list may hold, and not
// for a tag being built or a change to nothing.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "../support/ChunkFixture.h"
#include "htmledit/doc/psDataChunk.h"
#include "htmledit/doc/psHtmlTag.h"

using namespace htmldoc;
using htmldoc::testing::ReadFixture;

namespace {

// It keeps only the addresses of the lists that report, in call order, and does not look inside
// them, so an entry stays usable for comparison after its list is gone.
struct Recorder : TpsChunkWatcher {
  std::vector<const TpsDataChunk*> Told;
  void ChunkChanged(const TpsDataChunk* aChunk) override { Told.push_back(aChunk); }
};

TEST(ChunkWatch, EachKindOfChangeTellsTheWatcherOnceAndThenNoMore) {
  struct Row {
    const char* Name;
    std::function<void(TpsDataChunk&)> Change;
  } rows[] = {
      {"an element added", [](TpsDataChunk& c) { c.AddCharacter(u'z'); }},
      {"an element removed", [](TpsDataChunk& c) { c.RemoveElement(c.Last(), true); }},
      {"a run taken out", [](TpsDataChunk& c) { c.Extract(c.First(), c.First()->Next); }},
      {"a selection set", [](TpsDataChunk& c) { c.SetSelection(true, c.First()->Id, c.Last()->Id, true, {}); }},
      {"a flag set by hand, then touched", [](TpsDataChunk& c) {
         // Writing the field goes round the list's own methods, so Touch is what makes the change
         // known. The two steps together must count as one telling.
         c.First()->Selected = true;
         c.Touch();
       }},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Name);
    // A new list for each row, because a watch is used up by the first change and the change
    // itself alters the elements.
    std::unique_ptr<TpsDataChunk> chunk = ReadFixture("<p>ab<b>c</b>d</p>");
    Recorder watcher;
    chunk->Watch(&watcher);
    row.Change(*chunk);
    // This must stop the test on failure, since the next line would read past the end of an empty
    // vector.
    ASSERT_EQ(watcher.Told.size(), 1u);
    EXPECT_EQ(watcher.Told[0], chunk.get());
    // The list has let go of its watcher by now, so one that wants to hear of a further change has
    // to call Watch again.
    EXPECT_EQ(chunk->Watcher(), nullptr);
    // Told once: the next change and the list's end pass unseen.
    chunk->AddCharacter(u'y');
    chunk.reset();
    EXPECT_EQ(watcher.Told.size(), 1u);
  }
}

TEST(ChunkWatch, AListThatGoesTellsItsWatcherAndOneNoLongerWatchedTellsNobody) {
  // Both recorders are declared outside the block below, so they outlive the lists that call them
  // while being destroyed.
  Recorder gone, stopped;
  const TpsDataChunk* address = nullptr;
  {
    std::unique_ptr<TpsDataChunk> chunk = ReadFixture("<p>ab</p>");
    // Taken while the list lives; after the block it is only compared, not followed.
    address = chunk.get();
    chunk->Watch(&gone);
  }
  ASSERT_EQ(gone.Told.size(), 1u);
  EXPECT_EQ(gone.Told[0], address);

  std::unique_ptr<TpsDataChunk> chunk = ReadFixture("<p>ab</p>");
  chunk->Watch(&stopped);
  // Passing null withdraws the watcher without telling it, so neither the added character nor the
  // list's end may reach it.
  chunk->Watch(nullptr);
  chunk->AddCharacter(u'c');
  chunk.reset();
  EXPECT_TRUE(stopped.Told.empty());
}

// Reading a list (its version, its text, its selection) is no change.
TEST(ChunkWatch, ReadingAListTellsNothing) {
  std::unique_ptr<TpsDataChunk> chunk = ReadFixture("<p>a[b]c</p>");
  Recorder watcher;
  chunk->Watch(&watcher);
  chunk->Version();
  chunk->GetFirstSelected(false);
  chunk->GetLastSelected(false);
  std::unique_ptr<TpsDataChunk> copy = chunk->Clone(false);
  EXPECT_TRUE(watcher.Told.empty());
  EXPECT_EQ(chunk->Watcher(), &watcher);
  // The clone starts unwatched. Had it taken over the watcher, changing or destroying the copy
  // would be reported as well.
  EXPECT_EQ(copy->Watcher(), nullptr);
  // Locals are destroyed in reverse order, so the watcher goes before the list. Without this call
  // the list would report its end to a recorder that no longer exists.
  chunk->Watch(nullptr);
}

TEST(TagEditSerial, MovesWithEachChangeToATagAndNotOtherwise) {
  struct Row {
    const char* Name;
    std::function<void(TpsHtmlTag&)> Act;
    // Says only whether the serial must differ afterwards, not by how much.
    bool Moves;
  } rows[] = {
      {"renamed", [](TpsHtmlTag& t) { t.SetName("div"); }, true},
      {"made a closing tag", [](TpsHtmlTag& t) { t.SetTagType(ttClosing); }, true},
      {"an attribute added", [](TpsHtmlTag& t) { t.SetAttribute("title", "t"); }, true},
      {"an attribute's value changed", [](TpsHtmlTag& t) { t.SetAttribute("class", "other"); }, true},
      {"an attribute set to the value it has", [](TpsHtmlTag& t) { t.SetAttribute("class", "note"); }, false},
      {"a value changed by index", [](TpsHtmlTag& t) { t.SetAttributeValue(0, "other"); }, true},
      {"a value set by index to the one it has", [](TpsHtmlTag& t) { t.SetAttributeValue(0, "note"); }, false},
      {"an attribute removed", [](TpsHtmlTag& t) { t.RemoveAttribute("class"); }, true},
      {"an absent attribute removed", [](TpsHtmlTag& t) { t.RemoveAttribute("style"); }, false},
      {"the attributes cleared", [](TpsHtmlTag& t) { t.ClearAttributes(); }, true},
      {"its text set", [](TpsHtmlTag& t) { t.SetText("<p id=\"x\">"); }, true},
      {"its content set", [](TpsHtmlTag& t) { t.SetContent("inside"); }, true},
      {"its styles forgotten", [](TpsHtmlTag& t) {
         // Asking for the style id first gives InvalidateStyles something to forget. The next row
         // leaves this step out and expects the serial to stand still.
         t.GetTagStyleId();
         t.InvalidateStyles();
       }, true},
      {"its styles forgotten while none was asked", [](TpsHtmlTag& t) { t.InvalidateStyles(); }, false},
      {"read", [](TpsHtmlTag& t) {
         t.GetText();
         t.GetAttribute("class");
         t.GetTagCode();
       }, false},
      {"a cached style id filled in", [](TpsHtmlTag& t) { t.GetClassStyleId(); }, false},
      {"copied", [](TpsHtmlTag& t) { TpsHtmlTag copy(t); }, false},
      {"another tag built from text", [](TpsHtmlTag&) { TpsHtmlTag::CreateFromText(nullptr, "<td width=\"4\">"); },
       false},
      {"a tag no list can hold changed", [](TpsHtmlTag&) {
         // This is a plain TpsMarkupTag, not a TpsHtmlTag, so even a new type, a new value and a
         // new name must leave the serial alone.
         TpsMarkupTag alone("<td width=\"4\">");
         alone.SetTagType(ttEmpty);
         alone.SetAttribute("width", "5");
         alone.SetName("th");
       }, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Name);
    // The rows rely on this text: class is the attribute at index 0, and setting it to "note"
    // again changes nothing.
    std::unique_ptr<TpsHtmlTag> tag = TpsHtmlTag::CreateFromText(nullptr, "<p class=\"note\">");
    // Read after the tag is built, so that only the row's action is measured. The serial takes no
    // tag as argument, which is why work on a second tag can be checked here too.
    const uint64_t before = TagEditSerial();
    row.Act(*tag);
    EXPECT_EQ(TagEditSerial() != before, row.Moves);
  }
}

}  // namespace
