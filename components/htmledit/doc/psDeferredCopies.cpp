#include "htmledit/doc/psDeferredCopies.h"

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
  // No list changed since the promise (each would have told): lent now,
  // each copy is the list as it was then.
  for (const TpsDataChunk* chunk : FChunks)
    if (!chunk->IsEmpty()) FPieces.push_back(chunk->LendUnmarked(FStandIn));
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
    if (chunk->Watcher() == this) chunk->Watch(nullptr);
  FChunks.clear();
  FChunks.shrink_to_fit();
  if (!FOpenList) return;
  if (FPrevOpen) FPrevOpen->FNextOpen = FNextOpen;
  else *FOpenList = FNextOpen;
  if (FNextOpen) FNextOpen->FPrevOpen = FPrevOpen;
  FOpenList = nullptr;
  FPrevOpen = FNextOpen = nullptr;
}

}  // namespace htmldoc
