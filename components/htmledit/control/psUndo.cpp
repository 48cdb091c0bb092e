/*
 * Stores, copies out and discards page states for undo and redo. The other two forms of Push end
 * in the one taking groups, which trims the list and leaves the cursor on the newest state. Undo
 * and Redo move the cursor and answer with clones, leaving the list as it is. States trimmed by
 * Push pass through Drop into a queue that FreeDropped empties a few pieces at a time, while Clear
 * and PopNewest let theirs go directly.
 */
#include "htmledit/control/psUndo.h"

namespace htmledit {

std::unique_ptr<TpsDataChunk> TpsUndoState::Clone(bool aClearSelection) const {
  htmldoc::TpsDeferredCopies::MakeAll();
  auto chunk = std::make_unique<TpsDataChunk>();
  for (const htmldoc::TpsSharedPieces& group : FGroups)
    for (const htmldoc::TpsSharedChunk& piece : *group) chunk->AppendCopyOf(*piece);
  // The flags are cleared in the new copy only, so the shared pieces keep their selection.
  if (aClearSelection)
    for (htmldoc::TpsChunkElement* e = chunk->First(); e; e = e->Next) e->Selected = false;
  return chunk;
}

bool TpsUndoState::HasSelection() const {
  htmldoc::TpsDeferredCopies::MakeAll();
  for (const htmldoc::TpsSharedPieces& group : FGroups)
    for (const htmldoc::TpsSharedChunk& piece : *group)
      if (piece->HasSelection()) return true;
  return false;
}

htmldoc::TpsChunkPieces TpsUndoState::Pieces() const {
  htmldoc::TpsDeferredCopies::MakeAll();
  htmldoc::TpsChunkPieces pieces;
  for (const htmldoc::TpsSharedPieces& group : FGroups) pieces.insert(pieces.end(), group->begin(), group->end());
  return pieces;
}

void TpsUndoState::GiveUpPieces(std::deque<htmldoc::TpsSharedChunk>& aToFree) {
  // A run other states share costs nothing to let go. One held here alone
  // lends its pieces to the caller first, so letting it go frees none of
  // them; a promise never made holds none.
  for (htmldoc::TpsSharedPieces& group : FGroups) {
    if (group.use_count() == 1)
      for (const htmldoc::TpsSharedChunk& piece : *group)
        if (piece.use_count() == 1) aToFree.push_back(piece);
    group.reset();
  }
  FGroups.clear();
}

TpsUndoList::TpsUndoList(Integer aCapacity) : FCapacity(aCapacity < 1 ? 1 : aCapacity) {}

void TpsUndoList::Drop(std::unique_ptr<TpsUndoState> aState) { aState->GiveUpPieces(FDropped); }

bool TpsUndoList::FreeDropped(size_t aPieces) {
  for (size_t i = 0; i < aPieces && !FDropped.empty(); ++i) FDropped.pop_front();
  return !FDropped.empty();
}

void TpsUndoList::Push(htmldoc::TpsPieceGroups aGroups) {
  // With three states and the cursor at 1 after one undo, 1 + 1 < 3 drops the last, so the new
  // state lands right after the cursor.
  while (FCurrent + 1 < Count()) {
    Drop(std::move(FItems.back()));
    FItems.pop_back();
  }
  if (Count() >= FCapacity) {
    Drop(std::move(FItems.front()));
    FItems.erase(FItems.begin());
  }
  FItems.push_back(std::make_unique<TpsUndoState>(std::move(aGroups)));
  FCurrent = Count() - 1;
}

void TpsUndoList::Push(htmldoc::TpsChunkPieces aPieces) {
  htmldoc::TpsPieceGroups groups;
  if (!aPieces.empty()) groups.push_back(std::make_shared<const htmldoc::TpsChunkPieces>(std::move(aPieces)));
  Push(std::move(groups));
}

void TpsUndoList::Push(std::unique_ptr<TpsDataChunk> aChunk) {
  htmldoc::TpsChunkPieces pieces;
  // A null chunk still pushes a state, one without pieces.
  if (aChunk) pieces.push_back(std::move(aChunk));
  Push(std::move(pieces));
}

std::unique_ptr<TpsDataChunk> TpsUndoList::Undo() {
  if (FItems.empty() || FCurrent < 0) return nullptr;
  auto copy = FItems[static_cast<size_t>(FCurrent)]->Clone(false);
  --FCurrent;
  return copy;
}

std::unique_ptr<TpsDataChunk> TpsUndoList::Redo() {
  if (FCurrent + 2 >= Count()) return nullptr;
  // After three pushes and two undos the cursor is 0; redo moves it to 1 and copies state 2, as
  // state 1 is what the last undo gave back.
  ++FCurrent;
  return FItems[static_cast<size_t>(FCurrent + 1)]->Clone(false);
}

void TpsUndoList::Clear() {
  FItems.clear();
  FDropped.clear();
  FCurrent = -1;
}

std::unique_ptr<TpsDataChunk> TpsUndoList::PopNewest() {
  if (FItems.empty()) return nullptr;
  auto last = FItems.back()->Clone(false);
  FItems.pop_back();
  // The cursor may have stood on the removed state; popping the only one brings it to -1.
  if (FCurrent > Count() - 1) FCurrent = Count() - 1;
  return last;
}

}  // namespace htmledit
