// The edits only the body carries out, as they need the whole document:
// Enter's split of a block at a marker, deleting an image with its
// custom-tag wrappers, and the class or alignment of the caret's block.
#include <algorithm>

#include "htmledit/doc/psLookupLists.h"
#include "htmledit/view/psBodyNode.h"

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
  {
    BodyFocusScope focus(chunk, chunk.FocusMarkedBlock(aMarker));
    TpsChunkElement* open = chunk.First();
    TpsChunkElement* close = chunk.Last();
    chunk.SplitInlineTagsAtMarker(aMarker);
    TpsChunkElement* marker = chunk.FindMarker(aMarker);
    chunk.InsertElement(htmldoc::NewTagElement(TpsDataChunk::CopyTag(close)), marker, false);
    chunk.InsertElement(htmldoc::NewTagElement(TpsDataChunk::CopyTag(open)), marker, true);
  }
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
    const bool classes = m.Result;
    if (classes && !m.FirstBlockClass.empty()) SetCursorBlockClass(m.FirstBlockClass);
    SplitBlockAtMarker(markerId, false);
    if (classes && !m.SecondBlockClass.empty()) SetCursorBlockClass(m.SecondBlockClass);
  }
  if (!m.Option) chunk.RemoveMarker(markerId);
}

bool TpsBodyNode::ExtractBlocks(TpsWindow* aFirst, TpsWindow* aLast) {
  // Floats and print pages place what follows by what comes before; a
  // block whose style comes from its predecessor, likewise.
  if (!Editor || Editor->IsPrintPreview() || !FloatingWindows().empty()) return false;
  PS_ASSERT(!WindowFlags.GetFlag(wfContentTakenOut));
  TpsWindowManager* manager = GetWindowManager();
  TpsWindow* focused = ChildOfRootHolding(manager ? manager->FocusedNode() : nullptr);
  // A window named by the edit is only compared: it may have gone since.
  Integer from = IndexOfChild(aFirst ? aFirst : focused), to = IndexOfChild(aLast ? aLast : focused);
  if (from < 0 || to < 0) return false;
  if (from > to) std::swap(from, to);
  for (Integer i = from; i <= std::min(to + 1, ChildCount() - 1); ++i) {
    TpsWindow* c = Child(i);
    if (!c->WindowFlags.GetFlag(wfStyleFromParent)) return false;
    if (i <= to && !dynamic_cast<TpsBlockNode*>(c)) return false;
  }
  HeightBeforeEdit = Height;
  FEditedChildBottom = Child(to)->Top + Child(to)->Height;
  auto chunk = std::make_unique<TpsDataChunk>();
  for (Integer i = from; i <= to; ++i)
    if (std::unique_ptr<TpsDataChunk> part = static_cast<TpsDocumentNode*>(Child(i))->GetChunk(false))
      chunk->InsertChunk(*part, nullptr, true);
  std::vector<TpsWindowPtr> following = TakeChildrenFrom(to + 1);
  TakeChildrenFrom(from);
  AppendChildren(std::move(following));
  EditChunk = std::move(chunk);
  EditedChildIndex = from;
  WindowFlags.SetFlag(wfContentTakenOut, true);
  // The clean-up before the layout works on the cursor's block: without
  // the cursor, the whole page is needed.
  if (!EditChunk->HasCursor()) WidenExtraction();
  return true;
}

bool TpsBodyNode::ExtractNeighbours(bool aBefore, bool aAfter) {
  if (EditedChildIndex < 0 || !EditChunk) return true;
  // The nodes that followed those taken out now start at EditedChildIndex.
  const Integer previous = EditedChildIndex - 1, next = EditedChildIndex;
  const auto apart = [this](Integer i) {
    return i >= 0 && i < ChildCount() && Child(i)->WindowFlags.GetFlag(wfStyleFromParent) &&
           dynamic_cast<TpsBlockNode*>(Child(i)) != nullptr;
  };
  if (aBefore && !apart(previous)) return false;
  if (aAfter && (!apart(next) || (next + 1 < ChildCount() && !Child(next + 1)->WindowFlags.GetFlag(wfStyleFromParent))))
    return false;
  if (aAfter) {
    TpsWindow* c = Child(next);
    FEditedChildBottom = c->Top + c->Height;
    if (std::unique_ptr<TpsDataChunk> part = static_cast<TpsDocumentNode*>(c)->GetChunk(false))
      EditChunk->InsertChunk(*part, nullptr, true);
    FreeChild(c);
  }
  if (aBefore) {
    TpsWindow* c = Child(previous);
    if (std::unique_ptr<TpsDataChunk> part = static_cast<TpsDocumentNode*>(c)->GetChunk(false))
      EditChunk->PrependChunk(*part);
    FreeChild(c);
    EditedChildIndex = previous;
  }
  return true;
}

void TpsBodyNode::WidenExtraction() {
  if (EditedChildIndex < 0) return;
  // The block taken out and the nodes after it, then the body with those
  // before it around them: the whole content, in order.
  std::unique_ptr<TpsDataChunk> rest = std::move(EditChunk);
  for (Integer i = EditedChildIndex; i < ChildCount(); ++i)
    if (auto* node = dynamic_cast<TpsDocumentNode*>(Child(i)))
      if (std::unique_ptr<TpsDataChunk> part = node->GetChunk(false)) rest->InsertChunk(*part, nullptr, true);
  TakeChildrenFrom(EditedChildIndex);
  EditedChildIndex = -1;
  TpsChunkElement* trailing = TrailingPart ? TrailingPart->First() : nullptr;
  WindowFlags.SetFlag(wfContentTakenOut, false);
  std::unique_ptr<TpsDataChunk> whole = GetChunk(false);
  whole->InsertChunk(*rest, trailing, false);
  while (ChildCount() > 0) FreeChild(Child(ChildCount() - 1));
  EditChunk = std::move(whole);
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
