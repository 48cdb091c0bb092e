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

bool TpsSmartTagViewNode::SmartTagReadAsIs(uint64_t aEpoch) {
  if (!FRead || FRead[0] != aEpoch) return false;
  const uint64_t count = FRead[1];
  uint64_t at = 0;
  for (Integer i = 0, n = FWindow->ChildCount(); i < n; ++i) {
    auto* line = dynamic_cast<TpsTextNode*>(FWindow->Child(i));
    if (!line) continue;
    const uint64_t stamp = LineReadStamp(line);
    if (stamp == 0 || at >= count || FRead[2 + at] != stamp) return false;
    ++at;
  }
  return at == count;
}

void TpsSmartTagViewNode::NoteSmartTagRead(uint64_t aEpoch) {
  FRead.reset();
  if (aEpoch == 0) return;
  std::vector<uint64_t> stamps;
  for (Integer i = 0, n = FWindow->ChildCount(); i < n; ++i) {
    auto* line = dynamic_cast<TpsTextNode*>(FWindow->Child(i));
    if (!line) continue;
    const uint64_t stamp = LineReadStamp(line);
    if (stamp == 0) return;
    stamps.push_back(stamp);
  }
  FRead = std::make_unique<uint64_t[]>(2 + stamps.size());
  FRead[0] = aEpoch;
  FRead[1] = stamps.size();
  std::copy(stamps.begin(), stamps.end(), FRead.get() + 2);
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
