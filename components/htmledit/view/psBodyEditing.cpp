// The edits only the body carries out, as they need the whole document:
// Enter's split of a block at a marker, deleting an image with its
// custom-tag wrappers, and the class or alignment of the caret's block.
#include <algorithm>

#include "htmledit/doc/psLookupLists.h"
#include "htmledit/view/psBodyNode.h"
#include "htmledit/view/psDivNodes.h"

namespace htmlview {

using htmldoc::TpsChunkElement;
using htmldoc::TpsDataChunk;

namespace {

// Releases a focus when the scope ends, also on failure.
class BodyFocusScope {
 public:
  BodyFocusScope(TpsDataChunk& aChunk, bool aFocused) : FChunk(aChunk), FFocused(aFocused) {}
  ~BodyFocusScope() {
    if (FFocused) FChunk.Unfocus();
  }
  BodyFocusScope(const BodyFocusScope&) = delete;
  BodyFocusScope& operator=(const BodyFocusScope&) = delete;

 private:
  TpsDataChunk& FChunk;
  bool FFocused;
};

}  // namespace

bool TpsBodyNode::HandleBodyEdit(TpsMessage& m) {
  switch (m.Id) {
    case psmSplitBlockAtMarker:
    case psmDeleteImage:
    case psmSetBlockClass:
    case psmSetBlockAlignment:
    case psmSetMarkedBlockAlignment:
      break;
    default:
      return false;
  }
  // Enter's split needs no more than the cursor's block; it takes the
  // rest itself where it must look beyond.
  RequireContentOut(m.Id != psmSplitBlockAtMarker);
  TpsDataChunk& chunk = *EditChunk;
  switch (m.Id) {
    case psmSplitBlockAtMarker:
      SplitForEnter(m);
      break;
    case psmDeleteImage:
      DeleteImageElement(m.ElementId);
      break;
    case psmSetBlockClass:
      SetCursorBlockClass(m.Text);
      break;
    case psmSetBlockAlignment: {
      BodyFocusScope focus(chunk, chunk.FocusCursorBlock());
      SetBlockAlignment(m.Alignment);
      break;
    }
    case psmSetMarkedBlockAlignment: {
      BodyFocusScope focus(chunk, chunk.FocusMarkedBlock(m.GetParam(1)));
      SetBlockAlignment(m.Alignment);
      break;
    }
    default:
      break;
  }
  m.MarkHandled(this);
  return true;
}

void TpsBodyNode::SplitBlockAtMarker(Integer aMarker, bool aRemoveMarker) {
  TpsDataChunk& chunk = *EditChunk;
  // Two copies of the host's mark round the body would both be taken off
  // when the page is written, and the two halves would be one line again:
  // text standing in it directly gets a block of its own, which splits.
  chunk.WrapTextInHostMarker(chunk.FindMarker(aMarker), Editor ? Editor->DocumentEvents() : nullptr);
  TpsChunkElement* open = nullptr;
  TpsChunkElement* copy = nullptr;
  {
    BodyFocusScope focus(chunk, chunk.FocusMarkedBlock(aMarker));
    open = chunk.First();
    TpsChunkElement* close = chunk.Last();
    chunk.SplitInlineTagsAtMarker(aMarker);
    TpsChunkElement* marker = chunk.FindMarker(aMarker);
    chunk.InsertElement(htmldoc::NewTagElement(TpsDataChunk::CopyTag(close)), marker, false);
    copy = htmldoc::NewTagElement(TpsDataChunk::CopyTag(open));
    chunk.InsertElement(copy, marker, true);
  }
  chunk.KeepIdOnce(open, copy);
  if (aRemoveMarker) chunk.RemoveMarker(aMarker);
}

void TpsBodyNode::SetCursorBlockClass(const AnsiString& aClass) {
  TpsDataChunk& chunk = *EditChunk;
  BodyFocusScope focus(chunk, chunk.FocusCursorBlock());
  TpsChunkElement* open = chunk.First();
  PS_ASSERT(TpsDataChunk::IsBlockOpenTag(open));
  AnsiString name = aClass;
  if (name.size() >= 2 && name[0] == '.') name.erase(0, 1);
  if (name.empty()) {
    open->Tag->RemoveClass();
  } else {
    htmldoc::TpsStyleSheet* sheet = Editor ? Editor->StyleSheet() : nullptr;
    open->Tag->SetClassStyleId(sheet ? sheet->IndexOfStyle("." + name) : -1);
  }
}

void TpsBodyNode::SplitForEnter(const TpsMessage& m) {
  const Integer markerId = m.GetParam(1);
  TpsChunkElement* marker = EditChunk->FindMarker(markerId);
  if (!marker) throw htmldoc::EpsHtmlEditException("TpsBodyNode: split marker not found");
  // The block the split reads and makes two is the line's own, not the
  // host's mark round the whole body (see SplitBlockAtMarker).
  EditChunk->WrapTextInHostMarker(marker, Editor ? Editor->DocumentEvents() : nullptr);
  bool textBefore = false, textAfter = false;
  {
    BodyFocusScope focus(*EditChunk, EditChunk->FocusMarkedBlock(markerId));
    textBefore = EditChunk->GetAdjacentCharacter(marker, true, true) != nullptr;
    textAfter = EditChunk->GetAdjacentCharacter(marker, false, true) != nullptr;
  }
  const bool allowEmpty = !Editor || Editor->AllowMultipleEmptyBlocks();
  // Whether an empty half may be made depends on the blocks around.
  if (!allowEmpty && !(textBefore && textAfter) && !ExtractNeighbours(!textBefore, !textAfter)) RequireContentOut();
  TpsDataChunk& chunk = *EditChunk;
  bool split;
  if (textBefore) {
    bool sameLevel = true;
    TpsChunkElement* next = chunk.FindNextBlock(marker, sameLevel);
    split = textAfter || allowEmpty || !next || !sameLevel || chunk.BlockHasContent(next);
    if (!split) chunk.MoveCursor(next, true);
  } else {
    TpsChunkElement* previous = chunk.FindPreviousBlock(marker);
    split = allowEmpty || !previous || chunk.BlockHasContent(previous);
  }
  if (split) {
    // The two classes are the ones Enter's split event left: each starts as
    // the block's own, so an empty one is a class taken off (the paragraph
    // begun at a heading's end is no heading), not one left alone.
    const bool classes = m.Result;
    if (classes) SetCursorBlockClass(m.FirstBlockClass);
    SplitBlockAtMarker(markerId, false);
    if (classes) SetCursorBlockClass(m.SecondBlockClass);
  }
  if (!m.Option) chunk.RemoveMarker(markerId);
}

namespace {

// The child of aParent that holds aWindow (itself when it is one).
TpsWindow* ChildHolding(const TpsWindow* aParent, TpsWindow* aWindow) {
  for (TpsWindow* w = aWindow; w; w = w->GetParent())
    if (w->GetParent() == aParent) return w;
  return nullptr;
}

}  // namespace

bool TpsBodyNode::LaysOutChildrenApart(const TpsWindow* aNode) {
  return dynamic_cast<const TpsExplicitDivNode*>(aNode) != nullptr ||
         dynamic_cast<const TpsBlockQuoteNode*>(aNode) != nullptr;
}

std::vector<Integer> TpsBodyNode::StyleEndOf(TpsWindow* aNode) {
  auto* node = dynamic_cast<TpsDocumentNode*>(aNode);
  if (!node || !node->StyleStack) return {};
  // What the next node's PrepareStyleStack takes over.
  node->StyleStack->RestoreState(2);
  std::vector<Integer> ids(static_cast<size_t>(node->StyleStack->Count()));
  for (Integer i = 0; i < node->StyleStack->Count(); ++i) ids[static_cast<size_t>(i)] = node->StyleStack->Item(i);
  return ids;
}

TpsBlockNode* TpsBodyNode::EditedParentBlock() {
  auto* parent = static_cast<TpsBlockNode*>(Edited().Parent);
  return parent ? parent : this;
}

bool TpsBodyNode::ExtractBlocks(TpsWindow* aFirst, TpsWindow* aLast, bool aSiblings) {
  // Floats (a table floated beside the flow too) and print pages place
  // what follows by what comes before; a block whose style comes from its
  // predecessor, likewise.
  if (!Editor || Editor->IsPrintPreview() || !FloatingWindows().empty() || (Manager && Manager->HasSideFloats()))
    return false;
  PS_ASSERT(!WindowFlags.GetFlag(wfContentTakenOut));
  TpsWindowManager* manager = GetWindowManager();
  TpsWindow* focused = manager ? manager->FocusedNode() : nullptr;
  // Two blocks of a join side by side in a div: taken out of it where
  // every div up to the body lays out its children apart.
  if (aSiblings && aFirst && aLast && aFirst->GetParent() == aLast->GetParent() && !Editor->RevealTags()) {
    TpsWindow* parent = aFirst->GetParent();
    bool apart = parent != nullptr;
    for (TpsWindow* w = parent; apart && w != this; w = w->GetParent()) apart = w && LaysOutChildrenApart(w);
    if (apart && ExtractChildren(static_cast<TpsBlockNode*>(parent), parent->IndexOfChild(aFirst),
                                 parent->IndexOfChild(aLast)))
      return true;
  }
  if (aSiblings) {
    // The blocks stand: the body's children that hold them.
    aFirst = ChildOfRootHolding(aFirst);
    aLast = ChildOfRootHolding(aLast);
  }
  // A page wrapped in divs (the editor's own markers wrap every page):
  // the blocks around the cursor are taken out of the innermost div, and
  // only the divs' heights change. Not with Show Tags' labels, sized to
  // each div.
  if (!aFirst && !aLast && focused && !Editor->RevealTags()) {
    std::vector<TpsBlockNode*> divs;
    for (TpsWindow* div = ChildOfRootHolding(focused); div && div != focused && LaysOutChildrenApart(div);
         div = ChildHolding(div, focused))
      divs.push_back(static_cast<TpsBlockNode*>(div));
    for (auto it = divs.rbegin(); it != divs.rend(); ++it) {
      const Integer at = (*it)->IndexOfChild(ChildHolding(*it, focused));
      if (ExtractChildren(*it, at, at)) return true;
    }
  }
  TpsWindow* held = ChildOfRootHolding(focused);
  // A window named by the edit is only compared: it may have gone since.
  return ExtractChildren(this, IndexOfChild(aFirst ? aFirst : held), IndexOfChild(aLast ? aLast : held));
}

bool TpsBodyNode::ExtractChildren(TpsBlockNode* aParent, Integer aFrom, Integer aTo) {
  Integer from = aFrom, to = aTo;
  if (from < 0 || to < 0) return false;
  if (from > to) std::swap(from, to);
  if (to >= aParent->ChildCount()) return false;
  for (Integer i = from; i <= to; ++i) {
    TpsWindow* c = aParent->Child(i);
    if (!c->WindowFlags.GetFlag(wfStyleFromParent) || !dynamic_cast<TpsBlockNode*>(c)) return false;
  }
  HeightBeforeEdit = Height;
  TpsWindow* last = aParent->Child(to);
  FEditedChildBottom = last->Top + last->Height;
  FEditedStyleEnd = StyleEndOf(last);
  FEditedTrailingMargins.clear();
  for (TpsWindow* w = last; w && w != this; w = w->GetParent())
    if (auto* node = dynamic_cast<TpsDocumentNode*>(w)) FEditedTrailingMargins.push_back(node->TrailingMargin());
  auto chunk = std::make_unique<TpsDataChunk>();
  for (Integer i = from; i <= to; ++i)
    if (std::unique_ptr<TpsDataChunk> part = static_cast<TpsDocumentNode*>(aParent->Child(i))->GetChunk(false))
      chunk->InsertChunk(*part, nullptr, true);
  aParent->TakeChildren(from, to - from + 1);
  EditChunk = std::move(chunk);
  Edited().ChildIndex = from;
  Edited().Parent = aParent == this ? nullptr : aParent;
  WindowFlags.SetFlag(wfContentTakenOut, true);
  // The clean-up before the layout works on the cursor's block: without
  // the cursor, the whole page is needed.
  if (!EditChunk->HasCursor()) WidenExtraction();
  return true;
}

bool TpsBodyNode::ExtractNeighbours(bool aBefore, bool aAfter) {
  if (Edited().ChildIndex < 0 || !EditChunk) return true;
  TpsBlockNode* parent = EditedParentBlock();
  // The nodes that followed those taken out now start at Edited().ChildIndex.
  const Integer previous = Edited().ChildIndex - 1, next = Edited().ChildIndex;
  const auto apart = [parent](Integer i) {
    return i >= 0 && i < parent->ChildCount() && parent->Child(i)->WindowFlags.GetFlag(wfStyleFromParent) &&
           dynamic_cast<TpsBlockNode*>(parent->Child(i)) != nullptr;
  };
  if (aBefore && !apart(previous)) return false;
  if (aAfter && !apart(next)) return false;
  if (aAfter) {
    TpsWindow* c = parent->Child(next);
    FEditedChildBottom = c->Top + c->Height;
    FEditedStyleEnd = StyleEndOf(c);
    if (!FEditedTrailingMargins.empty()) FEditedTrailingMargins.front() = static_cast<TpsDocumentNode*>(c)->TrailingMargin();
    if (std::unique_ptr<TpsDataChunk> part = static_cast<TpsDocumentNode*>(c)->GetChunk(false))
      EditChunk->InsertChunk(*part, nullptr, true);
    parent->FreeChild(c);
  }
  if (aBefore) {
    TpsWindow* c = parent->Child(previous);
    if (std::unique_ptr<TpsDataChunk> part = static_cast<TpsDocumentNode*>(c)->GetChunk(false))
      EditChunk->PrependChunk(*part);
    parent->FreeChild(c);
    Edited().ChildIndex = previous;
  }
  return true;
}

void TpsBodyNode::WidenExtraction() {
  if (Edited().ChildIndex < 0) return;
  // The blocks taken out and the nodes after them, then their parent with
  // those before them around them, and so on up to the body: the whole
  // content, in order.
  std::unique_ptr<TpsDataChunk> rest = std::move(EditChunk);
  TpsBlockNode* parent = EditedParentBlock();
  Integer from = Edited().ChildIndex;
  Edited().ChildIndex = -1;
  Edited().Parent = nullptr;
  WindowFlags.SetFlag(wfContentTakenOut, false);
  for (;;) {
    for (Integer i = from; i < parent->ChildCount(); ++i)
      if (auto* node = dynamic_cast<TpsDocumentNode*>(parent->Child(i)))
        if (std::unique_ptr<TpsDataChunk> part = node->GetChunk(false)) rest->InsertChunk(*part, nullptr, true);
    parent->TakeChildrenFrom(from);
    TpsChunkElement* trailing = parent->TrailingPart ? parent->TrailingPart->First() : nullptr;
    std::unique_ptr<TpsDataChunk> whole = parent->GetChunk(false);
    whole->InsertChunk(*rest, trailing, false);
    rest = std::move(whole);
    if (parent == this) break;
    // The div, now empty, goes with the nodes after it.
    auto* up = static_cast<TpsBlockNode*>(parent->GetParent());
    from = up->IndexOfChild(parent);
    up->FreeChild(parent);
    parent = up;
  }
  while (ChildCount() > 0) FreeChild(Child(ChildCount() - 1));
  EditChunk = std::move(rest);
  WindowFlags.SetFlag(wfContentTakenOut, true);
}

void TpsBodyNode::DeleteImageElement(uint32_t aElementId) {
  TpsDataChunk& chunk = *EditChunk;
  TpsChunkElement* image = chunk.FindElementById(aElementId);
  if (!image) return;
  TpsChunkElement* before = image->Prev;
  TpsChunkElement* after = image->Next;
  if (TpsDataChunk::IsCustomOpenTag(before)) chunk.RemoveElement(before, true);
  if (TpsDataChunk::IsCustomCloseTag(after)) chunk.RemoveElement(after, true);
  // While the picture was selected the page held no text cursor (or one
  // left where the text was last worked): the user types on where the
  // picture stood.
  chunk.MoveCursor(image, false);
  chunk.RemoveElement(image, true);
}

}  // namespace htmlview
