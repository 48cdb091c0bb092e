/*
 * Keeps one element per current image source and counts the nodes that show it, so that a graphic
 * is shared and its slot can be reused. Used slots sit packed at the front of the array, FCount of
 * them, and deletion closes the gap, so indexes shift while ids stay. A node pairs AddUse with
 * RemoveUse, and GetResizedGraphic with ReleaseResizedGraphic. After Retire, elements still shown
 * live on beside new ones of the same source, and releases go to the retired one first.
 */
#include "htmledit/view/psImageCache.h"

#include "htmledit/doc/psTagParser.h"
#include "vcl/Pictures.h"

namespace htmlview {

TpsVclGraphic::TpsVclGraphic(std::unique_ptr<vcl::TGraphic> aGraphic) : FGraphic(std::move(aGraphic)) {}
TpsVclGraphic::~TpsVclGraphic() = default;

TpsImageCache::TpsImageCache() { Reset(40); }

TpsImageCache::~TpsImageCache() { Clear(); }

// Ids start again too, so an id kept from before may afterwards name another image.
void TpsImageCache::Reset(Integer aLength) {
  FSlots.clear();
  FSlots.resize(static_cast<size_t>(aLength));
  FCount = 0;
  FNextId = 0;
}

// Frees what the slot holds but leaves its id, counts and flags; callers overwrite or discard the
// slot afterwards.
void TpsImageCache::Release(Slot& s) {
  s.Source.clear();
  // A picture frees the graphic it owns; a graphic of its own goes by itself.
  s.Graphic = nullptr;
  s.Picture.reset();
  s.OwnedGraphic.reset();
  s.ResizedGraphics.reset();
}

void TpsImageCache::Clear() {
  for (Integer i = 0; i < FCount; ++i) Release(FSlots[static_cast<size_t>(i)]);
  Reset(40);
}

// The pointers are borrowed and go stale once the element's contents are replaced or the element
// is deleted.
void TpsImageCache::CopyOut(const Slot& s, TpsImageCacheElement& e) {
  e.Id = s.Id;
  e.Source = s.Source;
  e.Graphic = s.Graphic;
  e.Picture = s.Picture.get();
  e.Tag = s.Tag.get();
  e.ReloadPending = s.ReloadPending;
  e.UseCount = s.UseCount;
  e.MaxUseCount = s.MaxUseCount;
  e.ResizedGraphics = s.ResizedGraphics.get();
}

Integer TpsImageCache::AddImage(const AnsiString& aSource, std::unique_ptr<vcl::TGraphic> aGraphic,
                                const htmldoc::TpsMarkupTag* aTag) {
  // A retired element does not count as cached, so its source can be added afresh.
  if (Contains(aSource)) return -1;
  const Integer id = FNextId++;
  if (FCount >= Capacity()) {
    // An image that was shown and no longer is makes room; one that was
    // never shown is kept, and the array grows instead.
    Integer victim = -1;
    // With 40 slots full and slot 3 at use count 0 after a peak of 2, slot 3 is deleted, slots 4
    // to 39 move down and the new image takes slot 39. With no such slot the array grows to 41.
    for (Integer i = 0; i < FCount; ++i) {
      const Slot& s = FSlots[static_cast<size_t>(i)];
      if (s.UseCount == 0 && s.MaxUseCount > 0) {
        victim = i;
        break;
      }
    }
    if (victim >= 0) {
      DeleteElement(victim);
    } else {
      FSlots.emplace_back();
    }
  }
  // Either branch above leaves a free slot at FCount. Growing or shifting the array makes Slot
  // pointers obtained earlier unusable.
  Slot& s = FSlots[static_cast<size_t>(FCount)];
  s = Slot{};
  s.Id = id;
  s.Source = aSource;
  s.OwnedGraphic = std::move(aGraphic);
  s.Graphic = s.OwnedGraphic.get();
  if (aTag) s.Tag = std::make_unique<htmldoc::TpsMarkupTag>(*aTag);
  s.ResizedGraphics = std::make_unique<htmldoc::TpsGraphicList>();
  ++FCount;
  return id;
}

Integer TpsImageCache::IndexOfSource(const AnsiString& aSource) const {
  for (Integer i = 0; i < FCount; ++i) {
    const Slot& s = FSlots[static_cast<size_t>(i)];
    if (!s.Retired && s.Source == aSource) return i;
  }
  return -1;
}

// After several Retire calls a source may have more than one such element; the oldest is found
// first, as new ones are appended and deletion keeps the order.
Integer TpsImageCache::IndexOfRetired(const AnsiString& aSource) const {
  for (Integer i = 0; i < FCount; ++i) {
    const Slot& s = FSlots[static_cast<size_t>(i)];
    if (s.Retired && s.UseCount > 0 && s.Source == aSource) return i;
  }
  return -1;
}

void TpsImageCache::Retire() {
  // Runs backwards because DeleteElement moves the later elements down; those have been dealt with
  // by then.
  for (Integer i = FCount; i-- > 0;) {
    Slot& s = FSlots[static_cast<size_t>(i)];
    if (s.UseCount > 0) {
      s.Retired = true;
      s.Tag.reset();
    } else {
      DeleteElement(i);
    }
  }
}

// Ids are not reused until Reset, so one slot at most matches, retired or not.
Integer TpsImageCache::IndexOfId(Integer aId) const {
  for (Integer i = 0; i < FCount; ++i)
    if (FSlots[static_cast<size_t>(i)].Id == aId) return i;
  return -1;
}

Integer TpsImageCache::GetImageID(const AnsiString& aSource) const {
  const Integer i = IndexOfSource(aSource);
  return i < 0 ? -1 : FSlots[static_cast<size_t>(i)].Id;
}

// The pointer holds only until an element is added or deleted.
TpsImageCache::Slot* TpsImageCache::SlotOfSource(const AnsiString& aSource) {
  const Integer i = IndexOfSource(aSource);
  return i < 0 ? nullptr : &FSlots[static_cast<size_t>(i)];
}

TpsImageCache::Slot* TpsImageCache::SlotOfId(Integer aId) {
  const Integer i = IndexOfId(aId);
  return i < 0 ? nullptr : &FSlots[static_cast<size_t>(i)];
}

bool TpsImageCache::FindBySource(const AnsiString& aSource, TpsImageCacheElement& e) const {
  const Integer i = IndexOfSource(aSource);
  if (i < 0) return false;
  CopyOut(FSlots[static_cast<size_t>(i)], e);
  return true;
}

bool TpsImageCache::GetImageByID(Integer aId, TpsImageCacheElement& e) const {
  const Integer i = IndexOfId(aId);
  if (i < 0) return false;
  CopyOut(FSlots[static_cast<size_t>(i)], e);
  return true;
}

void TpsImageCache::GetImage(Integer aIndex, TpsImageCacheElement& e) const {
  if (aIndex < 0 || aIndex >= FCount) throw rtl::EListError("TpsImageCache.GetImage: List index out of bounds!");
  CopyOut(FSlots[static_cast<size_t>(aIndex)], e);
}

vcl::TGraphic* TpsImageCache::GetGraphicBySource(const AnsiString& aSource) const {
  const Integer i = IndexOfSource(aSource);
  return i < 0 ? nullptr : FSlots[static_cast<size_t>(i)].Graphic;
}

vcl::TGraphic* TpsImageCache::GetGraphicByID(Integer aId) const {
  const Integer i = IndexOfId(aId);
  return i < 0 ? nullptr : FSlots[static_cast<size_t>(i)].Graphic;
}

// Resized variants and the reload flag stay as they are; ReplaceGraphic is the call that resets
// them.
void TpsImageCache::SetGraphicByID(Integer aId, std::unique_ptr<vcl::TGraphic> aGraphic) {
  Slot* s = SlotOfId(aId);
  if (!s) return;
  s->Picture.reset();
  s->OwnedGraphic = std::move(aGraphic);
  s->Graphic = s->OwnedGraphic.get();
  s->Tag.reset();
}

void TpsImageCache::SetPictureByID(Integer aId, std::unique_ptr<vcl::TPicture> aPicture) {
  Slot* s = SlotOfId(aId);
  if (!s) return;
  s->OwnedGraphic.reset();
  s->Picture = std::move(aPicture);
  s->Graphic = s->Picture ? s->Picture->Graphic() : nullptr;
  // A picture without a graphic leaves the element missing, so the tag that asked for it is kept.
  if (s->Graphic) s->Tag.reset();
}

void TpsImageCache::SetTag(const AnsiString& aSource, const htmldoc::TpsMarkupTag* aTag) {
  if (Slot* s = SlotOfSource(aSource))
    s->Tag = aTag ? std::make_unique<htmldoc::TpsMarkupTag>(*aTag) : nullptr;
}

std::vector<Integer> TpsImageCache::GetMissingImageIDs() const {
  std::vector<Integer> ids;
  for (Integer i = 0; i < FCount; ++i)
    if (!FSlots[static_cast<size_t>(i)].Graphic) ids.push_back(FSlots[static_cast<size_t>(i)].Id);
  return ids;
}

bool TpsImageCache::ReplaceGraphic(const AnsiString& aSource, std::unique_ptr<vcl::TGraphic> aGraphic) {
  Slot* s = SlotOfSource(aSource);
  if (!s) return false;
  // The borrowed pointer is cleared before its owner is freed, whether that is the picture or the
  // slot itself.
  s->Graphic = nullptr;
  s->Picture.reset();
  s->OwnedGraphic = std::move(aGraphic);
  s->Graphic = s->OwnedGraphic.get();
  s->ReloadPending = false;
  // The variants were made from the old image, so a fresh list replaces them.
  s->ResizedGraphics = std::make_unique<htmldoc::TpsGraphicList>();
  return true;
}

void TpsImageCache::SetReloadFlag(const AnsiString& aSource, bool aValue) {
  if (Slot* s = SlotOfSource(aSource)) s->ReloadPending = aValue;
}

// The index is not checked here, unlike in GetImage: the caller keeps it within 0 to Count() - 1.
bool TpsImageCache::GetReloadFlag(Integer aIndex) const { return FSlots[static_cast<size_t>(aIndex)].ReloadPending; }

AnsiString TpsImageCache::GetSource(Integer aIndex) const { return FSlots[static_cast<size_t>(aIndex)].Source; }

void TpsImageCache::AddUse(const AnsiString& aSource) {
  if (Slot* s = SlotOfSource(aSource)) {
    ++s->UseCount;
    // The peak tells an image that was shown and dropped from one never shown, which AddImage must
    // not evict.
    if (s->UseCount > s->MaxUseCount) s->MaxUseCount = s->UseCount;
  }
}

void TpsImageCache::RemoveUse(const AnsiString& aSource) {
  // While a retired element of this source is in use, the release counts against it, whichever
  // node asks. Its last use deletes it, which shifts the indexes after it.
  if (const Integer retired = IndexOfRetired(aSource); retired >= 0) {
    if (--FSlots[static_cast<size_t>(retired)].UseCount == 0) DeleteElement(retired);
    return;
  }
  // A current element stays cached at zero uses, ready to be shown again or evicted by AddImage.
  if (Slot* s = SlotOfSource(aSource)) --s->UseCount;
}

vcl::TGraphic* TpsImageCache::GetResizedGraphic(const AnsiString& aSource, Integer aWidth, Integer aHeight) {
  Slot* s = SlotOfSource(aSource);
  if (!s) return nullptr;
  htmldoc::TpsGraphicList& list = *s->ResizedGraphics;
  if (htmldoc::TpsGraphicListItem* item = list.Find(aWidth, aHeight)) {
    item->AddRef();
    return static_cast<TpsVclGraphic*>(item->Graphic)->Graphic();
  }
  // Keeps variants from outnumbering the image's uses where an unused one can go: with 2 uses and
  // 2 variants, an unused variant is dropped before a third is requested.
  if (list.GetCount() >= s->UseCount) list.DeleteFirstUnused();
  if (!OnRequestResizedGraphic) return nullptr;
  std::unique_ptr<vcl::TGraphic> graphic = OnRequestResizedGraphic(this, aSource, aWidth, aHeight);
  if (!graphic) return nullptr;
  // Taken before the move, since the list item then owns the graphic.
  vcl::TGraphic* result = graphic.get();
  list.Add(new TpsVclGraphic(std::move(graphic)), aWidth, aHeight, true);
  return result;
}

void TpsImageCache::ReleaseResizedGraphic(const AnsiString& aSource, Integer aWidth, Integer aHeight) {
  const Integer retired = IndexOfRetired(aSource);
  // Same order as RemoveUse. A node should release its variant before its use, because the last
  // use of a retired element deletes its variants and the look-up would then reach the newer
  // element.
  Slot* s = retired >= 0 ? &FSlots[static_cast<size_t>(retired)] : SlotOfSource(aSource);
  if (!s) return;
  if (htmldoc::TpsGraphicListItem* item = s->ResizedGraphics->Find(aWidth, aHeight)) item->Release();
}

void TpsImageCache::DeleteElement(Integer aIndex) {
  if (aIndex < 0 || aIndex >= FCount) return;
  Release(FSlots[static_cast<size_t>(aIndex)]);
  // Shifting rather than swapping keeps the order of insertion. Deleting index 1 of 4 moves 2 to 1
  // and 3 to 2, then blanks slot 3; the capacity is unchanged.
  for (Integer i = aIndex; i + 1 < FCount; ++i)
    FSlots[static_cast<size_t>(i)] = std::move(FSlots[static_cast<size_t>(i + 1)]);
  FSlots[static_cast<size_t>(FCount - 1)] = Slot{};
  --FCount;
}

// Counted anew on each call, retired elements still in use included.
Integer TpsDocumentGraphics::GetCount() const {
  Integer n = 0;
  TpsImageCacheElement e;
  for (Integer i = 0; i < Cache->Count(); ++i) {
    Cache->GetImage(i, e);
    if (e.UseCount > 0) ++n;
  }
  return n;
}

void TpsDocumentGraphics::GetGraphic(Integer aIndex, TpsDocumentGraphic& aGraphic) const {
  aGraphic = {};
  Integer n = 0;
  TpsImageCacheElement e;
  for (Integer i = 0; i < Cache->Count(); ++i) {
    Cache->GetImage(i, e);
    if (e.UseCount <= 0) continue;
    // The index counts used elements only: with use counts 1, 0, 2, index 1 gives the third
    // element.
    if (n++ == aIndex) {
      aGraphic.Source = e.Source;
      aGraphic.Graphic = e.Graphic;
      return;
    }
  }
}

}  // namespace htmlview
