#pragma once
// The editor's undo: whole-document states on a bounded stack with a
// cursor. A state is the page's copy in pieces, held in runs; a piece the
// page left as it was is the one copy every state taken since shares, and
// so is a run of them, so a key in a big page copies what it changed and
// makes one new run, not a new list of the page. Undo and redo hand back
// a whole copy, so a state stays on the list however often the user
// steps over it.
#include <cstddef>
#include <deque>
#include <memory>
#include <vector>

#include "htmledit/doc/psDataChunk.h"
#include "htmledit/doc/psDeferredCopies.h"

namespace htmledit {

using htmldoc::Integer;
using htmldoc::TpsDataChunk;

// One state of the page: its pieces, joined in order, in runs. A run may
// hold copies only promised (TpsDeferredCopies): every reader below makes
// them first.
class TpsUndoState {
 public:
  explicit TpsUndoState(htmldoc::TpsPieceGroups aGroups) : FGroups(std::move(aGroups)) {}
  // The whole page as one new list.
  std::unique_ptr<TpsDataChunk> Clone(bool aClearSelection) const;
  bool HasSelection() const;
  // Every piece, in order.
  htmldoc::TpsChunkPieces Pieces() const;
  // Runs whose copies were only promised are made first.
  const htmldoc::TpsPieceGroups& Groups() const {
    htmldoc::TpsDeferredCopies::MakeAll();
    return FGroups;
  }
  // The state is dropped: its runs go, and the pieces no other state
  // shares are handed to the caller to free. No promise is made for it.
  void GiveUpPieces(std::deque<htmldoc::TpsSharedChunk>& aToFree);

 private:
  htmldoc::TpsPieceGroups FGroups;
};

class TpsUndoList {
 public:
  explicit TpsUndoList(Integer aCapacity);
  TpsUndoList(const TpsUndoList&) = delete;
  TpsUndoList& operator=(const TpsUndoList&) = delete;

  // Takes the state over; the redo states after the cursor are dropped
  // first, then the oldest when the list is full. A dropped state's runs
  // go at once; the pieces only it held wait for FreeDropped.
  void Push(htmldoc::TpsPieceGroups aGroups);
  void Push(htmldoc::TpsChunkPieces aPieces);
  void Push(std::unique_ptr<TpsDataChunk> aChunk);
  // A copy of the state at the cursor, which then steps back; nullptr
  // when there is none.
  std::unique_ptr<TpsDataChunk> Undo();
  // A copy of the state two places after the cursor (the state the last
  // undo left), the cursor stepping forward once; nullptr when none.
  std::unique_ptr<TpsDataChunk> Redo();
  bool CanUndo() const { return FCurrent >= 0; }
  bool CanRedo() const { return FCurrent + 2 < Count(); }
  void Clear();
  // Drops the newest state (an operation that took it failed and its
  // state was restored from it), as one list; the cursor stays within the
  // list.
  std::unique_ptr<TpsDataChunk> PopNewest();

  // Frees at most aPieces of the pieces dropped states left; answers
  // whether some still wait. The state kept before a big page's first key
  // holds a copy of every line: freed at once, it would stall the key
  // that drops it.
  bool FreeDropped(size_t aPieces);
  bool HasDropped() const { return !FDropped.empty(); }

  Integer Count() const { return static_cast<Integer>(FItems.size()); }
  Integer Capacity() const { return FCapacity; }
  Integer Current() const { return FCurrent; }
  const TpsUndoState* Item(Integer aIndex) const { return FItems[static_cast<size_t>(aIndex)].get(); }

 private:
  Integer FCapacity;
  std::vector<std::unique_ptr<TpsUndoState>> FItems;
  Integer FCurrent = -1;
  std::deque<htmldoc::TpsSharedChunk> FDropped;
  void Drop(std::unique_ptr<TpsUndoState> aState);
};

}  // namespace htmledit
