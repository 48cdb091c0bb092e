/*
 * Marks a text selection by passing one request through the view's nodes in document order. Each
 * node shows its elements to Visit, which tracks by element id whether the walk is inside the
 * covering range and the selected range, and sets or clears the mark. That state lives in the
 * request, so one request serves one walk, and the nodes test StopReached to end it early.
 */
#include "htmledit/view/psSelectionMarks.h"

#include "htmledit/view/psDocumentNode.h"

namespace htmlview {

// Without a valid cover the walk is inside it from the first element and never stops itself.
// Without a valid range no element counts as selected, so the walk clears the marks in the cover.
TpsSelectionMarkRequest::TpsSelectionMarkRequest(const TpsSelectionRange& aCover, const TpsSelectionRange& aRange)
    : FCover(aCover),
      FRange(aRange),
      FWholeDocument(!IsSelectionRangeValid(aCover)),
      FHasRange(IsSelectionRangeValid(aRange)),
      FInCover(FWholeDocument) {}

bool TpsSelectionMarkRequest::Names(TpsDocumentNode* aHalfNode, uint32_t aHalfId, TpsDocumentNode* aNode,
                                    uint32_t aId) {
  return aHalfNode && aHalfNode == aNode && aHalfId == aId;
}

bool TpsSelectionMarkRequest::Visit(TpsDocumentNode* aNode, htmldoc::TpsChunkElement* aElement, bool aMarkable) {
  if (FStopped || !aElement) return false;
  const uint32_t id = aElement->Id;
  // Starts are tested before marking and ends after it, so both end elements belong to their
  // range. With a cover of ids 3 to 8 and a range of 5 to 6 in one line, 3, 4, 7 and 8 are
  // cleared, 5 and 6 set, and 9 onwards is left alone.
  if (!FWholeDocument && Names(RangeStartNode(FCover), FCover.StartElementID, aNode, id)) FInCover = true;
  if (FHasRange && Names(RangeStartNode(FRange), FRange.StartElementID, aNode, id)) {
    FInRange = true;
    FStartMet = true;
  }
  bool changed = false;
  // The cursor is never part of a selection.
  if (FInCover && aMarkable && aElement->Kind != htmldoc::ceCursor && aElement->Selected != FInRange) {
    aElement->SetSelected(FInRange);
    changed = true;
  }
  // An end met before the start is ignored, so RangeFound then stays false.
  if (FHasRange && FInRange && Names(RangeEndNode(FRange), FRange.EndElementID, aNode, id)) {
    FInRange = false;
    FEndMet = true;
  }
  if (!FWholeDocument && Names(RangeEndNode(FCover), FCover.EndElementID, aNode, id)) FStopped = true;
  return changed;
}

}  // namespace htmlview

// --- The nodes' part of the walk ---

#include "htmledit/view/psBodyNode.h"
#include "htmledit/view/psDivNodes.h"
#include "htmledit/view/psTextNode.h"

namespace htmlview {

namespace {

// The flowing children of aParent from aFrom (nil: the first) through aTo
// (nil: the last), each asked to mark its part, until the walk ends; in the
// order they are read (a table's rows as they stand).
void MarkFlowChildren(TpsWindow* aParent, TpsSelectionMarkRequest& aRange, TpsWindow* aFrom, TpsWindow* aTo) {
  bool started = aFrom == nullptr;
  for (TpsWindow* child : aParent->ReadingOrder()) {
    if (!started && child != aFrom) continue;
    started = true;
    // A floating child is passed over but can still be the first or last child of the span.
    if (!child->WindowFlags.GetFlag(wfFloating))
      if (auto* node = dynamic_cast<TpsDocumentNode*>(child)) node->MarkSelection(aRange, nullptr, nullptr);
    if (aRange.StopReached() || child == aTo) return;
  }
}

}  // namespace

void TpsBodyNode::MarkSelection(TpsSelectionMarkRequest& aRange, TpsWindow* aFromChild, TpsWindow* aToChild) {
  // A walk that begins at a given child leaves out the opening tag.
  if (!aFromChild && OpeningTag && aRange.Visit(this, OpeningTag, false) && LeadingPart) LeadingPart->Touch();
  MarkFlowChildren(this, aRange, aFromChild, aToChild);
  if (!aToChild && ClosingTag && !aRange.StopReached() && aRange.Visit(this, ClosingTag, false) && TrailingPart)
    TrailingPart->Touch();
}

void TpsBodyNode::GetBlockRange(TpsSelectionRange& aRange) {
  PS_ASSERT(OpeningTag && ClosingTag);
  aRange = TpsSelectionRange{};
  aRange.StartBlock = this;
  aRange.StartElementID = OpeningTag->Id;
  aRange.EndBlock = this;
  aRange.EndElementID = ClosingTag->Id;
}

void TpsDivNode::MarkSelection(TpsSelectionMarkRequest& aRange, TpsWindow* aFromChild, TpsWindow* aToChild) {
  if (aRange.StopReached()) return;
  if (OpeningTag && aRange.Visit(this, OpeningTag) && LeadingPart) LeadingPart->Touch();
  if (aRange.StopReached()) return;
  MarkFlowChildren(this, aRange, aFromChild, aToChild);
  if (ClosingTag && !aRange.StopReached() && aRange.Visit(this, ClosingTag) && TrailingPart) TrailingPart->Touch();
}

void TpsDivNode::GetBlockRange(TpsSelectionRange& aRange) {
  PS_ASSERT(OpeningTag && ClosingTag);
  aRange = TpsSelectionRange{};
  aRange.StartBlock = this;
  aRange.StartElementID = OpeningTag->Id;
  aRange.EndBlock = this;
  aRange.EndElementID = ClosingTag->Id;
}

void TpsTextNode::MarkSelection(TpsSelectionMarkRequest& aRange, TpsWindow*, TpsWindow*) {
  htmldoc::TpsDataChunk* chunk = GetLineChunk();
  if (!chunk) return;
  bool changed = false;
  // Visit stands first in the expression so that it still runs once a change is known.
  for (htmldoc::TpsChunkElement* e = chunk->First(); e && !aRange.StopReached(); e = e->Next)
    changed = aRange.Visit(this, e) || changed;
  if (!changed) return;
  chunk->Touch();
  if (TpsWindowManager* manager = GetWindowManager()) manager->InvalidateWindow(this, false);
}

}  // namespace htmlview
