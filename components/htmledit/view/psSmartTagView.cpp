#include "htmledit/view/psSmartTagView.h"

#include <algorithm>
#include <vector>

#include "htmledit/view/psTextNode.h"

namespace htmlview {

namespace {

// A message of the caller's (never freed by a router), delivered straight
// to the window's handler.
struct TDirect : TpsMessage {
  TDirect(Integer aId, TpsWindow* aTarget) : TpsMessage(mrCommand, aId, aTarget) { AutoFree = false; }
};

// What a line's text and marks stand on: its list's version; 0 when the
// line cannot say (no list, or one holding an embedded node).
uint64_t LineReadStamp(TpsTextNode* aLine) {
  const htmldoc::TpsDataChunk* chunk = aLine->PlainLineChunk();
  return chunk ? chunk->Version() : 0;
}

// Message 980, delivered straight to the node.
bool AnswersAsBlock(TpsWindow* aNode) {
  TDirect query(psmIsBlockNode, aNode);
  aNode->HandleMessage(query);
  return query.Result;
}

}  // namespace

bool TpsSmartTagViewNode::IsSmartTagBlock() { return AnswersAsBlock(FWindow); }

Integer TpsSmartTagViewNode::SmartTagChildCount() { return FWindow->ChildCount(); }

htmledit::IpsSmartTagNode* TpsSmartTagViewNode::SmartTagChild(Integer aIndex) {
  return FView->NodeFor(FWindow->Child(aIndex));
}

void TpsSmartTagViewNode::CollectSmartTagText(htmledit::TpsSmartTagAnalysisBlock& aBlock) {
  TDirect collect(psmCollectSmartTagText, FWindow);
  collect.Data = &aBlock;
  FWindow->HandleMessage(collect);
  if (collect.Result) aBlock.AddText(this, collect.WideText, collect.ElementId);
}

namespace {

// A child that is no text line, in a block's record: it has no text to
// read, and only its place counts.
constexpr uint64_t kNoLine = ~uint64_t{0};

// What the record keeps for a child now: its line's stamp, kNoLine for
// another window.
uint64_t ChildStamp(TpsWindow* aChild) {
  auto* line = dynamic_cast<TpsTextNode*>(aChild);
  return line ? LineReadStamp(line) : kNoLine;
}

// Whether the child stands as recorded; a line that cannot say (stamp 0)
// never does.
bool Unchanged(uint64_t aRecorded, uint64_t aNow) { return aNow != 0 && aNow == aRecorded; }

}  // namespace

bool TpsSmartTagViewNode::SmartTagReadAsIs(uint64_t aEpoch) {
  if (!FRead || FRead[0] != aEpoch) return false;
  const Integer n = FWindow->ChildCount();
  if (FRead[1] != static_cast<uint64_t>(n)) return false;
  for (Integer i = 0; i < n; ++i)
    if (!Unchanged(FRead[2 + i], ChildStamp(FWindow->Child(i)))) return false;
  return true;
}

bool TpsSmartTagViewNode::SmartTagLinesToRead(uint64_t aEpoch, Integer& aFrom, Integer& aTo) {
  if (!FRead || FRead[0] != aEpoch) return false;
  const Integer n = FWindow->ChildCount();
  const Integer m = static_cast<Integer>(FRead[1]);
  // The lines kept at the block's start and at its end, each found by its
  // stamp in the same place from that end: lines put in or taken out
  // between them shift the end's lines, not their stamps.
  Integer head = 0;
  while (head < n && head < m && Unchanged(FRead[2 + head], ChildStamp(FWindow->Child(head)))) ++head;
  Integer tail = 0;
  while (tail < n - head && tail < m - head &&
         Unchanged(FRead[2 + (m - 1 - tail)], ChildStamp(FWindow->Child(n - 1 - tail))))
    ++tail;
  aFrom = head;
  aTo = n - tail;
  // Lines only taken out: their neighbours are read, for what a word or
  // an address across the gap may have become.
  if (aFrom >= aTo && n != m) {
    aFrom = std::max<Integer>(head - 1, 0);
    aTo = std::min<Integer>(head + 1, n);
  }
  return true;
}

void TpsSmartTagViewNode::NoteSmartTagRead(uint64_t aEpoch) {
  FRead.reset();
  if (aEpoch == 0) return;
  const Integer n = FWindow->ChildCount();
  auto read = std::make_unique<uint64_t[]>(2 + static_cast<size_t>(n));
  read[0] = aEpoch;
  read[1] = static_cast<uint64_t>(n);
  for (Integer i = 0; i < n; ++i) {
    read[2 + i] = ChildStamp(FWindow->Child(i));
    // A line that cannot say whether it changed has the block read whole
    // each time, and passed over by its hash.
    if (read[2 + i] == 0) return;
  }
  FRead = std::move(read);
}

void TpsSmartTagViewNode::NoteSmartTagLinesRead(uint64_t aEpoch, Integer aFrom, Integer aTo) {
  if (!FRead || FRead[0] != aEpoch) {
    FRead.reset();
    return;
  }
  const Integer n = FWindow->ChildCount();
  const Integer m = static_cast<Integer>(FRead[1]);
  auto read = std::make_unique<uint64_t[]>(2 + static_cast<size_t>(n));
  read[0] = aEpoch;
  read[1] = static_cast<uint64_t>(n);
  // The lines before and after the ones read keep what the record said of
  // them, counted from their own end: one the user changed while the
  // others were read still differs from it, and is read at the next scan.
  for (Integer i = 0; i < n; ++i) {
    if (i >= aFrom && i < aTo) {
      read[2 + i] = ChildStamp(FWindow->Child(i));
      if (read[2 + i] == 0) {
        FRead.reset();
        return;
      }
      continue;
    }
    const Integer old = i < aFrom ? i : m - (n - i);
    read[2 + i] = old >= 0 && old < m ? FRead[2 + old] : 0;
  }
  FRead = std::move(read);
}

bool TpsSmartTagViewNode::ForgetSmartTagLine(htmledit::IpsSmartTagNode* aLine) {
  if (!FRead || !aLine) return false;
  TpsWindow* line = static_cast<TpsSmartTagViewNode*>(aLine)->Window();
  // A line past the record's end is new since: nothing of it to forget,
  // and it is read anyway.
  const Integer n = std::min<Integer>(FWindow->ChildCount(), static_cast<Integer>(FRead[1]));
  for (Integer i = 0; i < n; ++i)
    if (FWindow->Child(i) == line) {
      FRead[2 + i] = 0;
      break;
    }
  return true;
}

void TpsSmartTagViewNode::ClearSmartTags(Integer aKeepId) {
  TDirect clear(psmClearSmartTags, FWindow);
  clear.Value = aKeepId;
  FWindow->HandleMessage(clear);
}

void TpsSmartTagViewNode::SetSmartTag(const htmledit::TpsSmartTagMarkRequest& aMark) {
  TDirect mark(psmSetSmartTag, FWindow);
  mark.SetParam(1, aMark.First);
  mark.SetParam(2, aMark.Last);
  mark.Value = aMark.MarkId;
  mark.Value2 = aMark.HandlerId;
  mark.SmartTagOption = 1;
  mark.SmartTagHandler = aMark.Handler;
  htmledit::TpsSmartTagDataRef data = aMark.Data;
  mark.Data = &data;
  FWindow->HandleMessage(mark);
}

htmledit::IpsSmartTagNode* TpsSmartTagView::Root() {
  // Looked over only when windows were freed since: the pass over a big
  // page's tens of thousands of stand-ins would otherwise be most of what
  // each slice of a paced scan costs.
  if (FManager.FreedWindowCount() != FFreedSeen) {
    FFreedSeen = FManager.FreedWindowCount();
    for (auto it = FNodes.begin(); it != FNodes.end();)
      it = FManager.IsLiveWindowId(it->first) ? std::next(it) : FNodes.erase(it);
  }
  return NodeFor(FManager.Root());
}

htmledit::IpsSmartTagNode* TpsSmartTagView::NodeFor(TpsWindow* aWindow) {
  if (!aWindow) return nullptr;
  auto [at, made] = FNodes.try_emplace(aWindow->WindowId, *this, aWindow);
  if (!made && at->second.Window() != aWindow) {
    FNodes.erase(at);
    at = FNodes.try_emplace(aWindow->WindowId, *this, aWindow).first;
  }
  return &at->second;
}

AnsiString GetSmartTagText(TpsWindow* aBlock, Integer aMarkId) {
  TDirect get(psmGetSmartTagText, nullptr);
  get.Value = aMarkId;
  for (Integer i = 0; i < aBlock->ChildCount(); ++i) {
    get.Target = aBlock->Child(i);
    aBlock->Child(i)->HandleMessage(get);
  }
  return get.Text;
}

bool FindSmartTag(TpsWindow* aBlock, Integer aMarkId, TpsSelectionRange& aRange) {
  ClearSelectionRange(aRange);
  TDirect find(psmFindSmartTag, nullptr);
  find.Value = aMarkId;
  find.Data = &aRange;
  bool found = false;
  for (Integer i = 0; i < aBlock->ChildCount() && !find.Option; ++i) {
    find.Target = aBlock->Child(i);
    find.Result = false;
    aBlock->Child(i)->HandleMessage(find);
    found = found || find.Result;
  }
  return found;
}

}  // namespace htmlview
