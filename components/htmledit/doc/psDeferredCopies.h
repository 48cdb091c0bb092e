#pragma once

#include <memory>
#include <vector>

#include "htmledit/doc/psDataChunk.h"

namespace htmldoc {

// Copies of lists promised to an undo step and made only when they must
// be: before one of the lists changes or goes, before a step is read, and
// before any tag changes in place (no list hears of that). A big page's
// first key promises the copies of tens of thousands of lines and makes
// those of the few runs it changes.
// The lists hold no mark when promised, and no embedded node but those
// an element stands in for; nothing else watches them while the promise
// stands.
// A list given away whole (a block's lines taken out for an edit) is
// followed where its elements go rather than copied: what an edit takes
// out of it and frees is kept instead, and only a stretch changed in any
// other way is copied before the change.
class TpsDeferredCopies final : private TpsChunkWatcher, private TpsFollowedStretch::Owner {
 public:
  // Watches each of aChunks (empty ones too: they give no copy, but may
  // fill). With aStandIn, a node's element is copied as the element it
  // names (Lend): whoever changes that element, its mark aside, tells
  // the list holding the node's element first.
  explicit TpsDeferredCopies(std::vector<TpsDataChunk*> aChunks, TpsNodeStandIn aStandIn = nullptr);
  ~TpsDeferredCopies();
  TpsDeferredCopies(const TpsDeferredCopies&) = delete;
  TpsDeferredCopies& operator=(const TpsDeferredCopies&) = delete;

  // The copies of the non-empty lists, in order, as a step holds them;
  // empty until made, so a reader makes them first (MakeAll).
  static TpsSharedPieces Pieces(const std::shared_ptr<TpsDeferredCopies>& aCopies);
  // One of the lists changed or went since the promise: the copies stand
  // for the lists as they were, no longer as they are.
  bool Outdated() const { return FOutdated; }
  bool Made() const { return FMade; }
  // Makes the copies of every promise of this thread not made yet.
  static void MakeAll();
  // The same before a tag changes in place: the runs holding the promises
  // are not taken again after it, so each is outdated as well.
  static void MakeAllOutdated();

 private:
  void Make();
  void ChunkChanged(const TpsDataChunk* aChunk) override;
  bool FollowsChain(TpsDataChunk& aChunk) override;
  void CopyStretchNow(TpsFollowedStretch& aStretch) override;
  void Outdate();
  void StopWatching();

  // Each list as promised, in order: watched (FChunks), followed where
  // its chain went (FStretches), or copied already (FCopies); the other
  // two empty.
  std::vector<TpsDataChunk*> FChunks;
  std::vector<std::unique_ptr<TpsFollowedStretch>> FStretches;
  std::vector<TpsSharedChunk> FCopies;
  // Where the last list followed stood: lists are given away in order.
  size_t FFollowedAt = 0;
  TpsNodeStandIn FStandIn;
  TpsChunkPieces FPieces;
  bool FMade = false;
  bool FOutdated = false;
  // The promises of the thread that made this one that still watch their
  // lists, linked both ways.
  TpsDeferredCopies** FOpenList = nullptr;
  TpsDeferredCopies* FPrevOpen = nullptr;
  TpsDeferredCopies* FNextOpen = nullptr;
};

}  // namespace htmldoc
