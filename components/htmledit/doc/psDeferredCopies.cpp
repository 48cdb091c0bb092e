#include "htmledit/doc/psDeferredCopies.h"

#include <algorithm>

namespace htmldoc {

namespace {
// Each thread's watching promises: another thread's tag edit (a tag it is
// building) makes none of them.
thread_local TpsDeferredCopies* tWatching = nullptr;
// Making copies may copy tags, which must not start another round.
thread_local bool tMakingAll = false;
}  // namespace

TpsDeferredCopies::TpsDeferredCopies(std::vector<TpsDataChunk*> aChunks, TpsNodeStandIn aStandIn)
    : FChunks(std::move(aChunks)), FStandIn(aStandIn) {
  FStretches.resize(FChunks.size());
  FCopies.resize(FChunks.size());
  for (TpsDataChunk* chunk : FChunks) chunk->Watch(this);
  FOpenList = &tWatching;
  FNextOpen = tWatching;
  if (FNextOpen) FNextOpen->FPrevOpen = this;
  tWatching = this;
}

// Nobody can read the copies any more: none is made.
TpsDeferredCopies::~TpsDeferredCopies() { StopWatching(); }

TpsSharedPieces TpsDeferredCopies::Pieces(const std::shared_ptr<TpsDeferredCopies>& aCopies) {
  return TpsSharedPieces(aCopies, &aCopies->FPieces);
}

void TpsDeferredCopies::MakeAll() {
  if (tMakingAll) return;
  tMakingAll = true;
  for (TpsDeferredCopies* p = tWatching; p; p = p->FNextOpen) p->Make();
  tMakingAll = false;
}

void TpsDeferredCopies::MakeAllOutdated() {
  if (tMakingAll) return;
  tMakingAll = true;
  while (TpsDeferredCopies* p = tWatching) p->Outdate();
  tMakingAll = false;
}

void TpsDeferredCopies::Make() {
  if (FMade) return;
  FMade = true;
  // No list watched changed since the promise (each would have told):
  // lent now, each copy is the list as it was then. A list followed is
  // copied as it was, or was already.
  for (size_t i = 0; i < FChunks.size(); ++i) {
    if (FStretches[i]) {
      FCopies[i] = FStretches[i]->TakeCopy();
      FStretches[i].reset();
    }
    if (FCopies[i]) {
      if (!FCopies[i]->IsEmpty()) FPieces.push_back(std::move(FCopies[i]));
      FCopies[i].reset();
    } else if (FChunks[i] && !FChunks[i]->IsEmpty()) {
      FPieces.push_back(FChunks[i]->LendUnmarked(FStandIn));
    }
  }
}

bool TpsDeferredCopies::FollowsChain(TpsDataChunk& aChunk) {
  if (FMade) return false;
  size_t i = FFollowedAt < FChunks.size() && FChunks[FFollowedAt] == &aChunk ? FFollowedAt : FChunks.size();
  if (i == FChunks.size() && FFollowedAt + 1 < FChunks.size() && FChunks[FFollowedAt + 1] == &aChunk)
    i = FFollowedAt + 1;
  if (i == FChunks.size()) i = static_cast<size_t>(std::find(FChunks.begin(), FChunks.end(), &aChunk) - FChunks.begin());
  if (i == FChunks.size()) return false;
  // A node's element stands for what the copy reads in its place, read
  // when the copy is made: such a list is not followed (Follow), but
  // copied as before.
  auto stretch = std::make_unique<TpsFollowedStretch>(static_cast<TpsFollowedStretch::Owner&>(*this));
  aChunk.Follow(*stretch);
  if (stretch->Host() != &aChunk) return false;
  FStretches[i] = std::move(stretch);
  FChunks[i] = nullptr;
  FFollowedAt = i + 1;
  aChunk.Watch(nullptr);
  // The lists no longer stand as promised: the runs holding the promise
  // are not taken again.
  FOutdated = true;
  return true;
}

void TpsDeferredCopies::CopyStretchNow(TpsFollowedStretch& aStretch) {
  for (size_t i = 0; i < FStretches.size(); ++i)
    if (FStretches[i].get() == &aStretch) {
      FCopies[i] = aStretch.TakeCopy();
      FStretches[i].reset();
      return;
    }
}

void TpsDeferredCopies::ChunkChanged(const TpsDataChunk*) {
  // The list that tells is about to change or go, still as it was.
  Outdate();
}

void TpsDeferredCopies::Outdate() {
  Make();
  FOutdated = true;
  StopWatching();
}

void TpsDeferredCopies::StopWatching() {
  for (TpsDataChunk* chunk : FChunks)
    if (chunk && chunk->Watcher() == this) chunk->Watch(nullptr);
  FChunks.clear();
  FChunks.shrink_to_fit();
  // Not made (the promise goes unread): the stretches leave their lists.
  FStretches.clear();
  FStretches.shrink_to_fit();
  FCopies.clear();
  FCopies.shrink_to_fit();
  if (!FOpenList) return;
  if (FPrevOpen) FPrevOpen->FNextOpen = FNextOpen;
  else *FOpenList = FNextOpen;
  if (FNextOpen) FNextOpen->FPrevOpen = FPrevOpen;
  FOpenList = nullptr;
  FPrevOpen = FNextOpen = nullptr;
}

}  // namespace htmldoc
