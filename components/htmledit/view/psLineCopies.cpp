#include "htmledit/view/psLineCopies.h"

#include <atomic>
#include <mutex>
#include <typeinfo>
#include <unordered_map>
#include <utility>

#include "htmledit/doc/psHtmlTag.h"
#include "htmledit/view/psTextNode.h"

namespace htmlview {

using htmldoc::TpsChunkElement;

namespace {

// Made once and never destroyed: a copy freed at the program's exit would
// give its elements back to a pool already gone. Each window's entry goes
// with the window.
struct TKeptCopies {
  std::mutex Lock;
  std::unordered_map<const TpsWindow*, htmldoc::TpsSharedChunk> Copies;
  // Read without the lock by every window that goes: most pages never
  // keep a copy.
  std::atomic<size_t> Count{0};
};

TKeptCopies& Kept() {
  static TKeptCopies* kept = new TKeptCopies;
  return *kept;
}

// Whether aCopy is what copying aLive gives now: its kind, id and mark,
// and the payload as the copy takes it.
bool ReadsAsCopied(const TpsChunkElement& aLive, const TpsChunkElement& aCopy) {
  if (aLive.Kind != aCopy.Kind || aLive.Id != aCopy.Id || aLive.Selected != aCopy.Selected) return false;
  switch (aLive.Kind) {
    case htmldoc::ceTag:
      // A tag the copy reads from the page is the page's as it was copied:
      // the copy takes its own before the tag changes.
      if (aCopy.SharesTag) return aCopy.Tag == aLive.Tag;
      if (!aLive.Tag || !aCopy.Tag) return !aLive.Tag && !aCopy.Tag;
      return aLive.Tag->SameAs(*aCopy.Tag);
    case htmldoc::ceChar:
      return aLive.Char == aCopy.Char && aLive.SmartTagMarkId == aCopy.SmartTagMarkId &&
             aLive.SmartTagMarked == aCopy.SmartTagMarked && aLive.SmartTagSlot == aCopy.SmartTagSlot &&
             aLive.Placeholder == aCopy.Placeholder && aLive.FromEntity == aCopy.FromEntity;
    case htmldoc::ceIgnore:
      if (!aLive.Content || !aCopy.Content) return !aLive.Content && !aCopy.Content;
      return typeid(*aLive.Content) == typeid(*aCopy.Content) && aLive.Content->GetText() == aCopy.Content->GetText();
    case htmldoc::ceNode:
      return aLive.Node == aCopy.Node;
    case htmldoc::ceMarker:
      return aLive.MarkerNo == aCopy.MarkerNo;
    default:
      return true;
  }
}

}  // namespace

htmldoc::TpsSharedChunk FindLineCopy(TpsTextNode& aLine) {
  TKeptCopies& kept = Kept();
  if (kept.Count.load(std::memory_order_relaxed) == 0) return nullptr;
  htmldoc::TpsSharedChunk copy;
  {
    std::lock_guard<std::mutex> guard(kept.Lock);
    const auto found = kept.Copies.find(&aLine);
    if (found == kept.Copies.end()) return nullptr;
    copy = found->second;
  }
  // The elements the line would copy, read where they stand.
  TpsListRuns runs;
  if (!aLine.AppendListRuns(runs)) return nullptr;
  const TpsChunkElement* c = copy->First();
  for (const TpsListRun& run : runs.Runs)
    for (const TpsChunkElement* e = run.First;; e = e->Next) {
      if (!c || !ReadsAsCopied(*e, *c)) return nullptr;
      c = c->Next;
      if (e == run.Last) break;
    }
  return c ? nullptr : copy;
}

void KeepLineCopy(const TpsTextNode& aLine, htmldoc::TpsSharedChunk aCopy) {
  TKeptCopies& kept = Kept();
  std::lock_guard<std::mutex> guard(kept.Lock);
  kept.Copies[&aLine] = std::move(aCopy);
  kept.Count.store(kept.Copies.size(), std::memory_order_relaxed);
}

void ForgetLineCopy(const TpsWindow* aWindow) {
  TKeptCopies& kept = Kept();
  if (kept.Count.load(std::memory_order_relaxed) == 0) return;
  htmldoc::TpsSharedChunk going;
  std::lock_guard<std::mutex> guard(kept.Lock);
  const auto found = kept.Copies.find(aWindow);
  if (found == kept.Copies.end()) return;
  going = std::move(found->second);
  kept.Copies.erase(found);
  kept.Count.store(kept.Copies.size(), std::memory_order_relaxed);
}

size_t KeptLineCopyCount() { return Kept().Count.load(std::memory_order_relaxed); }

}  // namespace htmlview
