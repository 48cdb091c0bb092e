// Elements, link primitives, typed appends, finders, element tests and the
// invariant check of TpsDataChunk; the tag-pair and image-alignment
// routines.
#include "htmledit/doc/psDataChunk.h"
#include "htmledit/doc/psElementPool.h"

#include <sys/mman.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <new>
#include <type_traits>
#include <cstddef>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "htmledit/doc/psElementRules.h"
#include "htmledit/doc/psLentTags.h"
#include "htmledit/doc/psLookupLists.h"
#include "htmledit/doc/psStyleSheets.h"
#include "rtl/Format.h"
#include "rtl/Strings.h"

namespace htmldoc {

namespace {

std::atomic<uint32_t> gNextElementId{1};
std::atomic<uint64_t> gSelectionMarks{1};

// Slot 0 means no handler. The table is zero pages until handlers use it;
// readers on any thread see a slot filled before any character names it.
constexpr size_t kSmartTagSlots = 65536;
std::atomic<IpsSmartTagHandler*> gSmartTagHandlers[kSmartTagSlots];
std::mutex gSmartTagSlotsLock;
std::vector<uint16_t> gFreeSmartTagSlots;
size_t gSmartTagSlotsUsed = 1;

#if PS_ELEMENT_POOL
// Elements come from blocks of their own: a page holds one per character,
// and the allocator's header and rounding would add half again to each.
// The blocks live as long as the process. (Under AddressSanitizer each
// element is its own allocation, so a use after free is still found.)
//
// Free slots are handed out in address order, going on from the last one
// handed out and wrapping round the blocks (next fit), so that a list made
// in one go (a page read, an undo copy) lies in ascending addresses and a
// walk along it reads memory in order, however long the process has been
// editing. Handing back the last freed slot first instead spreads each
// new copy over the holes earlier edits left: after a few dozen edits of
// a long paragraph nearly every step of a walk missed the cache.
class TpsElementPool {
 public:
  TpsElementPool() { ReserveArea(); }

  void* Take() {
    std::lock_guard<std::mutex> lock(FLock);
    return TakeLocked();
  }
  // aCount slots in the order aCount calls of Take would give them, for
  // one taking of the lock (a page's text is read a run at a time).
  void TakeMany(size_t aCount, void** aSlots) {
    std::lock_guard<std::mutex> lock(FLock);
    for (size_t i = 0; i < aCount;) {
      aSlots[i++] = TakeLocked();
      // The free slots right after it in the same word of the map go
      // with it, as Take would give them next.
      Block& b = FBlocks[FCursorBlock];
      const size_t slot = FCursorSlot;
      if (slot >= kSlots || slot % 64 == 0) continue;
      const size_t word = slot / 64;
      const size_t run = std::min<size_t>(std::countr_one(b.Free[word] >> (slot % 64)), aCount - i);
      if (run == 0) continue;
      for (size_t k = 0; k < run; ++k) aSlots[i++] = &b.Slots[slot + k];
      const uint64_t bits = (run == 64 ? ~uint64_t{0} : (uint64_t{1} << run) - 1) << (slot % 64);
      b.Free[word] &= ~bits;
      b.FreeCount -= run;
      FLiving += run;
      if (b.FreeCount == 0) FHasFree[FCursorBlock / 64] &= ~(uint64_t{1} << (FCursorBlock % 64));
      FCursorSlot = slot + run;
    }
  }
  void Give(TpsChunkElement* aElement) {
    std::lock_guard<std::mutex> lock(FLock);
    GiveLocked(aElement);
  }
  void GiveMany(TpsChunkElement* const* aElements, size_t aCount) {
    std::lock_guard<std::mutex> lock(FLock);
    for (size_t i = 0; i < aCount;) {
      // A page's text was taken a run of slots at a time and is freed in
      // its order: elements lying one after the other in the same word of
      // a block's map go back with one write.
      const auto address = reinterpret_cast<uintptr_t>(aElements[i]);
      const uintptr_t base = address & ~(kBlockBytes - 1);
      const size_t slot = (address - base) / sizeof(Slot);
      const size_t room = 64 - slot % 64;
      size_t run = 1;
      while (run < room && i + run < aCount &&
             reinterpret_cast<uintptr_t>(aElements[i + run]) == address + run * sizeof(Slot))
        ++run;
      const size_t block = (base - reinterpret_cast<uintptr_t>(gElementArea)) / kBlockBytes;
      Block& b = FBlocks[block];
      b.Free[slot / 64] |= (run == 64 ? ~uint64_t{0} : (uint64_t{1} << run) - 1) << (slot % 64);
      if (b.FreeCount == 0) FHasFree[block / 64] |= uint64_t{1} << (block % 64);
      b.FreeCount += run;
      FLiving -= run;
      i += run;
    }
  }
  TpsElementPoolUse Use() {
    std::lock_guard<std::mutex> lock(FLock);
    const size_t regions = (FBlocks.size() + kBlocksPerRegion - 1) / kBlocksPerRegion;
    return {FLiving, FLiving * sizeof(Slot), regions * kRegionBytes};
  }

 private:
  void* TakeLocked() {
    if (FCursorBlock < FBlocks.size()) {
      const size_t slot = FBlocks[FCursorBlock].NextFree(FCursorSlot);
      if (slot != kNone) return TakeSlot(FCursorBlock, slot);
    }
    const size_t block = NextBlockWithFreeSlots();
    return TakeSlot(block, FBlocks[block].NextFree(0));
  }
  void GiveLocked(TpsChunkElement* aElement) {
    const auto address = reinterpret_cast<uintptr_t>(aElement);
    const uintptr_t base = address & ~(kBlockBytes - 1);
    const size_t slot = (address - base) / sizeof(Slot);
    const size_t block = (base - reinterpret_cast<uintptr_t>(gElementArea)) / kBlockBytes;
    Block& b = FBlocks[block];
    b.Free[slot / 64] |= uint64_t{1} << (slot % 64);
    if (b.FreeCount++ == 0) FHasFree[block / 64] |= uint64_t{1} << (block % 64);
    --FLiving;
  }

  struct alignas(TpsChunkElement) Slot {
    std::byte Bytes[sizeof(TpsChunkElement)];
  };
  static constexpr uintptr_t kBlockBytes = TpsElementLink::kBlockBytes;
  static constexpr size_t kSlots = kBlockBytes / sizeof(Slot);
  // A block's first slot is never handed out: in block 0 it is where a
  // link of 0 would point, and 0 means no element. Every block leaves it
  // out alike so that a block's map needs no case of its own.
  static constexpr size_t kHeaderSlots = 1;
  static constexpr size_t kWords = (kSlots + 63) / 64;
  static constexpr size_t kNone = SIZE_MAX;

  struct Block {
    Slot* Slots = nullptr;
    size_t FreeCount = 0;
    uint64_t Free[kWords] = {};  // a set bit is a free slot

    // The first free slot at or after aFrom; kNone when there is none.
    size_t NextFree(size_t aFrom) const {
      if (aFrom >= kSlots) return kNone;
      size_t word = aFrom / 64;
      uint64_t bits = Free[word] & (~uint64_t{0} << (aFrom % 64));
      while (!bits) {
        if (++word == kWords) return kNone;
        bits = Free[word];
      }
      return word * 64 + static_cast<size_t>(std::countr_zero(bits));
    }
  };

  void* TakeSlot(size_t aBlock, size_t aSlot) {
    Block& b = FBlocks[aBlock];
    b.Free[aSlot / 64] &= ~(uint64_t{1} << (aSlot % 64));
    if (--b.FreeCount == 0) FHasFree[aBlock / 64] &= ~(uint64_t{1} << (aBlock % 64));
    ++FLiving;
    FCursorBlock = aBlock;
    FCursorSlot = aSlot + 1;
    return &b.Slots[aSlot];
  }

  // The first block after the cursor's with a free slot, wrapping round to
  // the cursor's own; a new block when every one is full.
  size_t NextBlockWithFreeSlots() {
    const size_t count = FBlocks.size();
    const size_t from = FCursorBlock + 1 < count ? FCursorBlock + 1 : 0;
    size_t found = FirstBlockWithFreeSlots(from, count);
    if (found == kNone) found = FirstBlockWithFreeSlots(0, from);
    return found != kNone ? found : AddBlock();
  }

  // The first block in [aFrom, aTo) with a free slot; kNone when none.
  size_t FirstBlockWithFreeSlots(size_t aFrom, size_t aTo) const {
    for (size_t block = aFrom; block < aTo; block += 64 - block % 64) {
      const uint64_t bits = FHasFree[block / 64] >> (block % 64);
      if (bits) {
        const size_t found = block + static_cast<size_t>(std::countr_zero(bits));
        return found < aTo ? found : kNone;
      }
    }
    return kNone;
  }

  // Blocks are cut from regions of one huge page each: a big page read
  // fills tens of megabytes of fresh blocks, and taking them a 4 KB page at
  // a time made the first read of a page in the process several times
  // slower than the next (one fault per 128 elements).
  static constexpr uintptr_t kRegionBytes = 2 * 1024 * 1024;
  static constexpr size_t kBlocksPerRegion = kRegionBytes / kBlockBytes;

  // The blocks' address space is reserved whole and up front (it costs no
  // memory until a region is made usable), so that block n always stands
  // n blocks after the first and a link converts by arithmetic alone. Where
  // the process may not reserve all that links can address, it takes the
  // largest stretch it can; a page needing more then fails as a failed
  // allocation would.
  void ReserveArea() {
    for (size_t bytes = TpsElementLink::kMaxBlocks * kBlockBytes; bytes >= 16 * kRegionBytes; bytes /= 2) {
      void* area = mmap(nullptr, bytes + kRegionBytes, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
      if (area == MAP_FAILED) continue;
      const auto start = reinterpret_cast<uintptr_t>(area);
      const uintptr_t aligned = (start + kRegionBytes - 1) & ~(kRegionBytes - 1);
      gElementArea = reinterpret_cast<std::byte*>(aligned);
      FAreaBlocks = bytes / kBlockBytes;
      return;
    }
    throw std::bad_alloc();
  }

  Slot* NewBlockMemory(size_t aIndex) {
    std::byte* block = gElementArea + aIndex * kBlockBytes;
    if (aIndex % kBlocksPerRegion == 0) {
      if (mprotect(block, kRegionBytes, PROT_READ | PROT_WRITE) != 0) throw std::bad_alloc();
      // Only advice: without huge pages the region is taken 4 KB at a time.
      madvise(block, kRegionBytes, MADV_HUGEPAGE);
    }
    return reinterpret_cast<Slot*>(block);
  }

  size_t AddBlock() {
    const size_t index = FBlocks.size();
    if (index >= FAreaBlocks) throw std::bad_alloc();
    Slot* slots = NewBlockMemory(index);
    Block& b = FBlocks.emplace_back();
    b.Slots = slots;
    for (size_t slot = kHeaderSlots; slot < kSlots; ++slot) b.Free[slot / 64] |= uint64_t{1} << (slot % 64);
    b.FreeCount = kSlots - kHeaderSlots;
    if (FHasFree.size() * 64 <= index) FHasFree.push_back(0);
    FHasFree[index / 64] |= uint64_t{1} << (index % 64);
    return index;
  }

  std::mutex FLock;
  std::vector<Block> FBlocks;
  std::vector<uint64_t> FHasFree;  // a set bit is a block with a free slot
  size_t FCursorBlock = SIZE_MAX;
  size_t FCursorSlot = 0;
  size_t FAreaBlocks = 0;  // how many blocks the reserved area holds
  size_t FLiving = 0;      // slots handed out and not given back
};

TpsElementPool& ElementPool() {
  static TpsElementPool* pool = new TpsElementPool;  // never freed: elements may outlive static teardown
  return *pool;
}
#endif

}  // namespace

#if PS_ELEMENT_POOL
std::byte* gElementArea = nullptr;
#endif

TpsElementPoolUse ElementPoolUse() {
#if PS_ELEMENT_POOL
  return ElementPool().Use();
#else
  return {};
#endif
}

uint64_t SelectionMarkSerial() { return gSelectionMarks.load(std::memory_order_relaxed); }

void NoteElementMarked() { gSelectionMarks.fetch_add(1, std::memory_order_relaxed); }

IpsSmartTagHandler::IpsSmartTagHandler() {
  std::lock_guard<std::mutex> lock(gSmartTagSlotsLock);
  if (!gFreeSmartTagSlots.empty()) {
    FSmartTagSlot = gFreeSmartTagSlots.back();
    gFreeSmartTagSlots.pop_back();
  } else {
    if (gSmartTagSlotsUsed >= kSmartTagSlots) throw EpsHtmlEditException("Too many smart-tag handlers");
    FSmartTagSlot = static_cast<uint16_t>(gSmartTagSlotsUsed++);
  }
  gSmartTagHandlers[FSmartTagSlot].store(this, std::memory_order_release);
}

IpsSmartTagHandler::~IpsSmartTagHandler() {
  std::lock_guard<std::mutex> lock(gSmartTagSlotsLock);
  gSmartTagHandlers[FSmartTagSlot].store(nullptr, std::memory_order_release);
  gFreeSmartTagSlots.push_back(FSmartTagSlot);
}

IpsSmartTagHandler* SmartTagHandlerInSlot(uint16_t aSlot) {
  return gSmartTagHandlers[aSlot].load(std::memory_order_acquire);
}

TpsSmartTagMark TpsChunkElement::SmartTag() const {
  TpsSmartTagMark mark;
  if (Kind != ceChar) return mark;
  mark.Marked = SmartTagMarked;
  mark.MarkId = SmartTagMarkId;
  mark.Handler = SmartTagSlot ? SmartTagHandlerInSlot(SmartTagSlot) : nullptr;
  return mark;
}

void TpsChunkElement::SetSmartTag(const TpsSmartTagMark& aMark) {
  if (Kind != ceChar) return;
  SmartTagMarked = aMark.Marked;
  SmartTagMarkId = aMark.MarkId;
  SmartTagSlot = aMark.Handler ? aMark.Handler->SmartTagSlot() : 0;
}

uint32_t NextElementId() { return gNextElementId.fetch_add(1, std::memory_order_relaxed); }

void InitSmartTagMark(TpsSmartTagMark& aMark) {
  aMark.Marked = false;
  aMark.MarkId = 0;
  aMark.Handler = nullptr;
}

bool HasSmartTagMark(const TpsSmartTagMark& aMark) { return aMark.Marked && aMark.MarkId > 0; }

TpsChunkElement* NewElement(uint32_t aId) {
#if PS_ELEMENT_POOL
  auto* element = new (ElementPool().Take()) TpsChunkElement;
#else
  auto* element = new TpsChunkElement;
#endif
  element->Id = aId == 0 ? NextElementId() : aId;
  element->Char = 0;
  return element;
}

namespace {

// Characters come and go by the run: a page is read a run of text at a
// time and freed whole, so the pool's lock and the id counter are taken
// once per batch of this many elements.
constexpr size_t kElementBatch = 256;

// Fresh records for aCount elements (their ids left to the caller), the
// pool's lock taken once.
void NewElementRecords(size_t aCount, TpsChunkElement** aElements) {
#if PS_ELEMENT_POOL
  ElementPool().TakeMany(aCount, reinterpret_cast<void**>(aElements));
  for (size_t i = 0; i < aCount; ++i) aElements[i] = new (aElements[i]) TpsChunkElement;
#else
  for (size_t i = 0; i < aCount; ++i) aElements[i] = new TpsChunkElement;
#endif
  for (size_t i = 0; i < aCount; ++i) aElements[i]->Char = 0;
}

// aCount elements for aChars, with consecutive ids in order.
void NewCharacterElements(const WideChar* aChars, size_t aCount, TpsChunkElement** aElements) {
  NewElementRecords(aCount, aElements);
  const uint32_t first = gNextElementId.fetch_add(static_cast<uint32_t>(aCount), std::memory_order_relaxed);
  for (size_t i = 0; i < aCount; ++i) {
    aElements[i]->Id = first + static_cast<uint32_t>(i);
    aElements[i]->Char = aChars[i];
  }
}

// The element's payload freed and its record given back; its slot is the
// caller's to return to the pool.
// A copy's element that reads its source's tag as a loan does (made
// under TpsTagLendingCopies): entered in the table of lent tags, and out
// of it again when it goes. False when another copy reads the tag already.
bool EnterLentTagCopy(TpsChunkElement* aCopy);
void LeaveLentTagCopy(const TpsChunkElement* aCopy);

void DestroyElement(TpsChunkElement* aElement) {
  if (aElement->Kind == ceTag) {
    if (!aElement->SharesTag && aElement->Tag) {
      // A copy still reading the tag keeps it as it was, not a freed one.
      KeepLentTagAsItIs(*aElement->Tag);
      delete aElement->Tag;
    } else if (aElement->SharesTag) {
      LeaveLentTagCopy(aElement);
    }
  }
  else if (aElement->Kind == ceIgnore)
    delete aElement->Content;
#if PS_ELEMENT_POOL
  aElement->~TpsChunkElement();
#else
  delete aElement;
#endif
}

}  // namespace

TpsChunkElement* NewCharacterElement(WideChar aChar) {
  TpsChunkElement* element = NewElement();
  element->Char = aChar;
  return element;
}

TpsChunkElement* NewTagElement(std::unique_ptr<TpsHtmlTag> aTag) {
  TpsChunkElement* element = NewElement();
  element->Kind = ceTag;
  element->Tag = aTag.release();
  return element;
}

TpsChunkElement* NewCursorElement() {
  TpsChunkElement* element = NewElement();
  element->Kind = ceCursor;
  element->Tag = nullptr;
  return element;
}

TpsChunkElement* NewMarkerElement(Integer aMarker) {
  TpsChunkElement* element = NewElement();
  element->Kind = ceMarker;
  element->MarkerNo = aMarker;
  return element;
}

TpsChunkElement* NewIgnoreElement(std::unique_ptr<TpsIgnoreElement> aContent) {
  TpsChunkElement* element = NewElement();
  element->Kind = ceIgnore;
  element->Content = aContent.release();
  return element;
}

TpsChunkElement* NewNodeElement(TpsEmbeddedNode* aNode) {
  TpsChunkElement* element = NewElement();
  element->Kind = ceNode;
  element->Node = aNode;
  return element;
}

namespace {

// aElement's content into the fresh record aCopy: tags and contents
// copied, an embedded node shared, a character with its mark and flags.
void CopyElementContent(TpsChunkElement* aCopy, const TpsChunkElement* aElement);

// Whether a TpsTagSharingCopies lives on this thread.
thread_local bool tSharingTags = false;
// Whether a TpsTagLendingCopies does.
thread_local bool tLendingTags = false;

}  // namespace

TpsTagSharingCopies::TpsTagSharingCopies() : FWasSharing(tSharingTags) { tSharingTags = true; }
TpsTagSharingCopies::~TpsTagSharingCopies() { tSharingTags = FWasSharing; }

TpsTagLendingCopies::TpsTagLendingCopies() : FWasLending(tLendingTags) { tLendingTags = true; }
TpsTagLendingCopies::~TpsTagLendingCopies() { tLendingTags = FWasLending; }

TpsChunkElement* CloneElement(const TpsChunkElement* aElement, bool aNewId) {
  TpsChunkElement* copy = NewElement(aNewId ? 0 : aElement->Id);
  CopyElementContent(copy, aElement);
  return copy;
}

namespace {

void CopyElementContent(TpsChunkElement* aCopy, const TpsChunkElement* aElement) {
  TpsChunkElement* copy = aCopy;
  copy->SetSelected(aElement->Selected);
  copy->Kind = aElement->Kind;
  switch (aElement->Kind) {
    case ceTag:
      copy->Tag = aElement->Tag;
      copy->SharesTag = tSharingTags && aElement->Tag;
      if (tLendingTags && !tSharingTags && aElement->Tag) {
        // Read from the source until the tag is about to change or go.
        copy->SharesTag = EnterLentTagCopy(copy);
        if (!copy->SharesTag) copy->Tag = new TpsHtmlTag(*aElement->Tag);
      } else if (aElement->Tag && !tSharingTags) {
        copy->Tag = new TpsHtmlTag(*aElement->Tag);
      }
      break;
    case ceChar:
      copy->Char = aElement->Char;
      copy->SmartTagMarkId = aElement->SmartTagMarkId;
      copy->SmartTagMarked = aElement->SmartTagMarked;
      copy->SmartTagSlot = aElement->SmartTagSlot;
      copy->Placeholder = aElement->Placeholder;
      copy->FromEntity = aElement->FromEntity;
      break;
    case ceIgnore:
      copy->Content = aElement->Content ? aElement->Content->Clone().release() : nullptr;
      break;
    case ceNode:
      copy->Node = aElement->Node;
      break;
    case ceMarker:
      copy->MarkerNo = aElement->MarkerNo;
      break;
    case ceCursor:
      break;
  }
}

}  // namespace

void FreeElement(TpsChunkElement* aElement) {
  if (!aElement) return;
  DestroyElement(aElement);
#if PS_ELEMENT_POOL
  ElementPool().Give(aElement);
#endif
}

bool IsInlineCode(Byte aTagCode) { return aTagCode < 12; }
bool IsBlockCode(Byte aTagCode) { return (aTagCode >= 12 && aTagCode <= 27) || aTagCode == TAG_BODY; }
bool IsTextBlockCode(Byte aTagCode) {
  return (aTagCode >= 12 && aTagCode <= 20) || aTagCode == TAG_LI || aTagCode == TAG_TD || aTagCode == TAG_TH;
}
bool IsListCode(Byte aTagCode) { return aTagCode == TAG_UL || aTagCode == TAG_OL; }
bool IsTableCode(Byte aTagCode) { return aTagCode >= TAG_TABLE && aTagCode <= TAG_TH; }

bool IsChunkEmpty(const TpsDataChunk* aChunk) { return !aChunk || aChunk->IsEmpty(); }

// ---------------------------------------------------------------------------
// Life cycle and the invariant check

std::unique_ptr<TpsDataChunk> TpsDataChunk::CreateFromChain(TpsChunkElement* aFirst, TpsChunkElement* aLast) {
  auto chunk = std::make_unique<TpsDataChunk>();
  if (aFirst && aLast) {
    aFirst->Prev = nullptr;
    aLast->Next = nullptr;
    chunk->Touch();
    chunk->FFirst = aFirst;
    chunk->FLast = aLast;
  }
  return chunk;
}

namespace {

// Copies made here own their tags whatever the thread is doing: a loan's
// tags outlive any copy that would share them.
class TpsOwnTagCopies {
 public:
  TpsOwnTagCopies() : FWasSharing(tSharingTags), FWasLending(tLendingTags) { tSharingTags = tLendingTags = false; }
  ~TpsOwnTagCopies() {
    tSharingTags = FWasSharing;
    tLendingTags = FWasLending;
  }
  TpsOwnTagCopies(const TpsOwnTagCopies&) = delete;
  TpsOwnTagCopies& operator=(const TpsOwnTagCopies&) = delete;

 private:
  bool FWasSharing;
  bool FWasLending;
};

}  // namespace

// What a loan holds of its list's tags and verbatim items, apart from the
// rest of the loan so that the table of lent tags can name it. Outside the
// file's unnamed namespace: the chunk's own loan is built on it.
struct TpsLoanPayloads {
  // Each tag and verbatim item of the source, in order, beside its copy as
  // lent (the copy's own): nullptr while the tag is read from the list,
  // unchanged since the loan. A node's element lent as the element that
  // stands in for it is beside that one's copy.
  std::vector<std::pair<TpsChunkElement*, TpsChunkElement*>> Payloads;
  // Tags that took a copy of their own since the loan, each before it
  // changed in place.
  uint32_t TagsCopied = 0;
  // The tags read from the list stand in the table of lent tags.
  bool Entered = false;

  // The tag as it stands becomes the loan's own.
  bool CopyTag(const TpsMarkupTagParser* aTag) {
    for (auto& [live, lent] : Payloads)
      if (!lent && live->Kind == ceTag && static_cast<const TpsMarkupTagParser*>(live->Tag) == aTag) {
        TpsOwnTagCopies own;
        lent = CloneElement(live, false);
        ++TagsCopied;
        return true;
      }
    return false;
  }
};

namespace {

// Each tag a loan or a copy's element reads from its list, with that
// reader. A list is lent to one copy at a time and a tag stands in one
// list, so one loan reads a tag at most; a second reader copies it at
// once. Tags change on the thread that holds the document, but a list may
// be lent or let go on another (a page read in the background).
class TpsLentTagTable {
 public:
  bool Empty() const { return FCount.load(std::memory_order_relaxed) == 0; }
  size_t Count() const { return FCount.load(std::memory_order_relaxed); }

  // The loan's tags still read from its list, entered in one go; a tag
  // another loan reads already (a list copied under tag sharing, lent
  // again) is copied at once instead.
  void Enter(TpsLoanPayloads& aLoan) {
    std::lock_guard<std::mutex> lock(FLock);
    aLoan.Entered = true;
    for (auto& [live, lent] : aLoan.Payloads) {
      if (lent || live->Kind != ceTag) continue;
      if (!FLoans.emplace(live->Tag, Reader::OfLoan(&aLoan)).second) {
        TpsOwnTagCopies own;
        lent = CloneElement(live, false);
      }
    }
    FCount.store(FLoans.size(), std::memory_order_relaxed);
  }

  // The loan's tags it still reads from its list are its no longer. Once,
  // while the list's elements are there to be read.
  void Leave(TpsLoanPayloads& aLoan) {
    if (!aLoan.Entered) return;
    std::lock_guard<std::mutex> lock(FLock);
    aLoan.Entered = false;
    for (const auto& [live, lent] : aLoan.Payloads) {
      if (lent || live->Kind != ceTag) continue;
      const auto it = FLoans.find(live->Tag);
      if (it != FLoans.end() && it->second.Loan() == &aLoan) FLoans.erase(it);
    }
    FCount.store(FLoans.size(), std::memory_order_relaxed);
  }

  bool EnterCopy(TpsChunkElement* aCopy) {
    std::lock_guard<std::mutex> lock(FLock);
    const bool entered = FLoans.emplace(aCopy->Tag, Reader::OfCopy(aCopy)).second;
    FCount.store(FLoans.size(), std::memory_order_relaxed);
    return entered;
  }

  void LeaveCopy(const TpsChunkElement* aCopy) {
    std::lock_guard<std::mutex> lock(FLock);
    const auto it = FLoans.find(aCopy->Tag);
    if (it != FLoans.end() && it->second.Copy() == aCopy) FLoans.erase(it);
    FCount.store(FLoans.size(), std::memory_order_relaxed);
  }

  void CopyForItsReader(const TpsMarkupTagParser* aTag) {
    std::lock_guard<std::mutex> lock(FLock);
    const auto it = FLoans.find(aTag);
    if (it == FLoans.end()) return;
    const Reader reader = it->second;
    FLoans.erase(it);
    FCount.store(FLoans.size(), std::memory_order_relaxed);
    if (TpsLoanPayloads* loan = reader.Loan()) {
      loan->CopyTag(aTag);
    } else {
      TpsChunkElement* copy = reader.Copy();
      copy->Tag = new TpsHtmlTag(*copy->Tag);
      copy->SharesTag = false;
    }
  }

 private:
  // One of the two.
  // One of the two in one word, a copy's element with the low bit set:
  // a big page's first undo step enters a tag here for every tag of the
  // page's lines and blocks.
  class Reader {
   public:
    static Reader OfLoan(TpsLoanPayloads* aLoan) { return Reader(reinterpret_cast<uintptr_t>(aLoan)); }
    static Reader OfCopy(TpsChunkElement* aCopy) { return Reader(reinterpret_cast<uintptr_t>(aCopy) | 1); }
    TpsLoanPayloads* Loan() const { return FBits & 1 ? nullptr : reinterpret_cast<TpsLoanPayloads*>(FBits); }
    TpsChunkElement* Copy() const {
      return FBits & 1 ? reinterpret_cast<TpsChunkElement*>(FBits & ~uintptr_t{1}) : nullptr;
    }

   private:
    explicit Reader(uintptr_t aBits) : FBits(aBits) {}
    uintptr_t FBits;
  };
  static_assert(alignof(TpsLoanPayloads) > 1 && alignof(TpsChunkElement) > 1, "no low bit is free");
  std::mutex FLock;
  std::unordered_map<const TpsMarkupTagParser*, Reader> FLoans;
  std::atomic<size_t> FCount{0};
};

// Never freed: a list may go after the program's statics.
TpsLentTagTable& LentTags() {
  static TpsLentTagTable* const table = new TpsLentTagTable;
  return *table;
}

bool EnterLentTagCopy(TpsChunkElement* aCopy) { return LentTags().EnterCopy(aCopy); }

void LeaveLentTagCopy(const TpsChunkElement* aCopy) {
  TpsLentTagTable& table = LentTags();
  if (!table.Empty()) table.LeaveCopy(aCopy);
}

}  // namespace

void KeepLentTagAsItIs(const TpsMarkupTagParser& aTag) {
  TpsLentTagTable& table = LentTags();
  if (!table.Empty()) table.CopyForItsReader(&aTag);
}

size_t LentTagCount() { return LentTags().Count(); }

struct TpsDataChunk::Loan : TpsLoanPayloads {
  const TpsDataChunk* Source = nullptr;
  // The source's elements that were selected, in order.
  std::vector<const TpsChunkElement*> Selected;
  // A loan promised to an undo step (LendUnmarked): the copy itself, and
  // the tag edits' serial when it was lent. While the loan stands and no
  // tag changed since, a new loan finding no mark is this one, shared.
  std::weak_ptr<const TpsDataChunk> Self;
  uint64_t TagSerial = 0;

  // The copies no list took over go; the loan holds nothing after.
  void Release() {
    LentTags().Leave(*this);
    for (const auto& [live, copy] : Payloads) FreeElement(copy);
    Payloads = {};
    Selected = {};
    Source = nullptr;
  }
  ~Loan() { Release(); }
};

// The loan outlives the copy within one allocation: the copy, going
// first, still finds it.
struct TpsDataChunk::LentCopy {
  Loan TheLoan;
  TpsDataChunk Copy;
};

// The followed stretches standing in a list, by their first element.
struct TpsDataChunk::Stretches {
  std::unordered_map<const TpsChunkElement*, TpsFollowedStretch*> ByFirst;
};

TpsDataChunk::TpsDataChunk() = default;

TpsDataChunk::~TpsDataChunk() {
  if (FWatcher) TellWatcher();
  if (FStretches) CopyStretches();
  if (FLoan) {
    // The elements are the source's.
    FLoan->Source->FLentTo = nullptr;
    std::exchange(FLoan, nullptr)->Release();
    FFirst = FLast = nullptr;
  }
  // A list left focused still frees what lies outside its range.
  while (!FFocusStack.empty()) Unfocus();
  if (FLentTo) HandOverLoan();
  FreeChain(FFirst);
}

void TpsDataChunk::TellWatcher() {
  TpsChunkWatcher* watcher = FWatcher;
  FWatcher = nullptr;
  watcher->ChunkChanged(this);
}

void TpsDataChunk::Clear() {
  if (FStretches) CopyStretches();
  if (FLentTo && FFocusStack.empty()) HandOverLoan();
  Touch();
  FreeChain(FFirst);
  FFirst = FLast = nullptr;
}

void TpsDataChunk::Check(Integer aFocusDepth, bool aInlinePairs) const {
  const auto fail = [](const AnsiString& aWhat) {
    throw EpsHtmlEditException("TpsDataChunk.Check: " + aWhat);
  };
  if (FocusDepth() != aFocusDepth)
    fail(rtl::Format("%d open focuses, %d expected", {FocusDepth(), aFocusDepth}));
  if ((FFirst == nullptr) != (FLast == nullptr)) fail("one end is nil");
  if (!FFirst) return;
  if (FFirst->Prev) fail("the first element has a predecessor");
  if (FLast->Next) fail("the last element has a successor");
  std::unordered_set<uint32_t> ids;
  std::unordered_set<const TpsChunkElement*> seen;
  Integer cursors = 0;
  const TpsChunkElement* previous = nullptr;
  for (const TpsChunkElement* e = FFirst; e; e = e->Next) {
    if (!seen.insert(e).second) fail("the list runs in a cycle");
    if (e->Prev != previous) fail(rtl::Format("element %u does not link back", {e->Id}));
    if (!ids.insert(e->Id).second) fail(rtl::Format("id %u stands twice", {e->Id}));
    if (e->Id == 0) fail("an element has id 0");
    switch (e->Kind) {
      case ceTag:
        if (!e->Tag) fail(rtl::Format("tag element %u has no tag", {e->Id}));
        break;
      case ceIgnore:
        if (!e->Content) fail(rtl::Format("ignore element %u has no content", {e->Id}));
        break;
      case ceNode:
        if (!e->Node) fail(rtl::Format("node element %u has no node", {e->Id}));
        break;
      case ceCursor:
        if (++cursors > 1) fail("more than one cursor");
        break;
      case ceChar:
      case ceMarker:
        break;
      default:
        fail(rtl::Format("element %u has kind %d", {e->Id, static_cast<Integer>(e->Kind)}));
    }
    previous = e;
  }
  if (previous != FLast) fail("the last element is not the list's end");
  if (!aInlinePairs) return;
  // Inline pairs: each closing tag closes the innermost open tag of its
  // code, nothing crosses, and a block boundary finds no inline tag open.
  // A custom pair stands for one element of the page (a module tag and
  // what shows it), so an inline pair crosses none either: the page would
  // be written with its tags out of order.
  std::vector<Byte> open;
  Integer inlineOpen = 0;
  for (const TpsChunkElement* e = FFirst; e; e = e->Next) {
    if (e->Kind != ceTag) continue;
    const Byte code = e->Tag->GetTagCode();
    const Byte type = e->Tag->GetTagType();
    const bool paired = IsInlineCode(code) || code == TAG_CUST;
    if (paired && type == ttOpening) {
      open.push_back(code);
      if (code != TAG_CUST) ++inlineOpen;
    } else if (paired && type == ttClosing) {
      if (open.empty() || open.back() != code)
        fail(rtl::Format("%s closing tag %u closes nothing open or crosses another pair",
                         {code == TAG_CUST ? "custom" : "inline", e->Id}));
      open.pop_back();
      if (code != TAG_CUST) --inlineOpen;
    } else if (IsBlockCode(code) && inlineOpen > 0) {
      fail(rtl::Format("block tag %u stands inside an inline pair", {e->Id}));
    }
  }
  if (inlineOpen > 0) fail("an inline tag is not closed");
}

// ---------------------------------------------------------------------------
// Link primitives

uint64_t TpsDataChunk::Version() const {
  static std::atomic<uint64_t> counter{0};
  if (FVersion == 0) FVersion = counter.fetch_add(1, std::memory_order_relaxed) + 1;
  return FVersion;
}

void TpsDataChunk::AddElement(TpsChunkElement* aElement) {
  // An end of the list is no stretch's inside.
  TouchKeepingStretches();
  aElement->Next = nullptr;
  aElement->Prev = FLast;
  if (FLast)
    FLast->Next = aElement;
  else
    FFirst = aElement;
  FLast = aElement;
}

void TpsDataChunk::PrependElement(TpsChunkElement* aElement) {
  TouchKeepingStretches();
  aElement->Prev = nullptr;
  aElement->Next = FFirst;
  if (FFirst)
    FFirst->Prev = aElement;
  else
    FLast = aElement;
  FFirst = aElement;
}

void TpsDataChunk::InsertElement(TpsChunkElement* aElement, TpsChunkElement* aTarget, bool aAfter) {
  InsertChain(aElement, aElement, aAfter, aTarget);
}

void TpsDataChunk::RemoveElement(TpsChunkElement* aElement, bool aFree) {
  if (aFree && FStretches && TakeIntoStretch(aElement, aElement)) return;
  DetachRange(aElement, aElement);
  if (aFree) FreeElement(aElement);
}

TpsChunkElement* TpsDataChunk::RemoveAndNext(TpsChunkElement* aElement, bool aFree) {
  TpsChunkElement* next = aElement->Next;
  RemoveElement(aElement, aFree);
  return next;
}

void TpsDataChunk::DetachRange(TpsChunkElement* aFirst, TpsChunkElement* aLast) {
  if (FStretches) {
    // The caller keeps the range: a stretch cut by it, or going with it
    // where the list cannot follow, is copied as it was.
    if (aFirst->Prev) CopyStretchCutAfter(aFirst->Prev);
    if (FStretches) CopyStretchCutAfter(aLast);
    if (FStretches) CopyStretchesWithin(aFirst, aLast);
  }
  TouchKeepingStretches();
  Unlink(aFirst, aLast);
}

void TpsDataChunk::Unlink(TpsChunkElement* aFirst, TpsChunkElement* aLast) {
  TpsChunkElement* before = aFirst->Prev;
  TpsChunkElement* after = aLast->Next;
  if (before)
    before->Next = after;
  else
    FFirst = after;
  if (after)
    after->Prev = before;
  else
    FLast = before;
  aFirst->Prev = nullptr;
  aLast->Next = nullptr;
}

void TpsDataChunk::FreeChain(TpsChunkElement* aElement) {
  TpsChunkElement* batch[kElementBatch];
  while (aElement) {
    size_t count = 0;
    for (; aElement && count < kElementBatch; aElement = aElement->Next) batch[count++] = aElement;
#if PS_ELEMENT_POOL
    // A character in the pool owns nothing: only the other kinds have a
    // payload to free before their slots go back.
    static_assert(std::is_trivially_destructible_v<TpsChunkElement>);
    for (size_t i = 0; i < count; ++i)
      if (batch[i]->Kind != ceChar) DestroyElement(batch[i]);
    ElementPool().GiveMany(batch, count);
#else
    for (size_t i = 0; i < count; ++i) DestroyElement(batch[i]);
#endif
  }
}

void TpsDataChunk::DeleteRange(TpsChunkElement* aFirst, TpsChunkElement* aLast) {
  if (FStretches && TakeIntoStretch(aFirst, aLast)) return;
  DetachRange(aFirst, aLast);
  FreeChain(aFirst);
}

void TpsDataChunk::InsertChain(TpsChunkElement* aFirst, TpsChunkElement* aLast, bool aAfter,
                               TpsChunkElement* aTarget) {
  if (FStretches && FFirst)
    if (const TpsChunkElement* before = aAfter ? aTarget : aTarget->Prev) CopyStretchCutAfter(before);
  TouchKeepingStretches();
  if (!FFirst) {
    aFirst->Prev = nullptr;
    aLast->Next = nullptr;
    FFirst = aFirst;
    FLast = aLast;
    return;
  }
  TpsChunkElement* before = aAfter ? aTarget : aTarget->Prev;
  TpsChunkElement* after = aAfter ? aTarget->Next : aTarget;
  aFirst->Prev = before;
  aLast->Next = after;
  if (before)
    before->Next = aFirst;
  else
    FFirst = aFirst;
  if (after)
    after->Prev = aLast;
  else
    FLast = aLast;
}

std::unique_ptr<TpsDataChunk> TpsDataChunk::Extract(TpsChunkElement* aFirst, TpsChunkElement* aLast) {
  if (!FStretches) {
    DetachRange(aFirst, aLast);
    return CreateFromChain(aFirst, aLast);
  }
  // Stretches the cuts leave whole go with the new list.
  if (aFirst->Prev) CopyStretchCutAfter(aFirst->Prev);
  if (FStretches) CopyStretchCutAfter(aLast);
  TouchKeepingStretches();
  Unlink(aFirst, aLast);
  std::unique_ptr<TpsDataChunk> chunk = CreateFromChain(aFirst, aLast);
  if (FStretches) CopyStretchesWithin(aFirst, aLast, chunk.get());
  return chunk;
}

void TpsDataChunk::InsertChunk(TpsDataChunk& aSource, TpsChunkElement* aElement, bool aAfter) {
  if (aSource.IsEmpty()) return;
  // The chain goes whole: its watcher may follow it here rather than
  // copy it, and so do the stretches followed in it.
  aSource.OfferChainToWatcher();
  aSource.TouchKeepingStretches();
  TpsChunkElement* first = aSource.FFirst;
  TpsChunkElement* last = aSource.FLast;
  aSource.FFirst = aSource.FLast = nullptr;
  const std::unique_ptr<Stretches> moving = std::move(aSource.FStretches);
  if (!aElement)
    InsertChain(first, last, true, FLast);
  else
    InsertChain(first, last, aAfter, aElement);
  if (moving)
    for (const auto& [start, stretch] : moving->ByFirst) Adopt(*stretch);
}

void TpsDataChunk::MoveRange(TpsChunkElement* aFirst, TpsChunkElement* aLast, TpsChunkElement* aTarget,
                             bool aAfter) {
  DetachRange(aFirst, aLast);
  InsertChain(aFirst, aLast, aAfter, aTarget);
}

void TpsDataChunk::MoveElementAfter(TpsChunkElement* aElement, TpsChunkElement* aTarget) {
  if (aElement == aTarget) return;
  UnlinkElement(aElement);
  InsertAfter(aElement, aTarget);
}

void TpsDataChunk::MoveElementBefore(TpsChunkElement* aElement, TpsChunkElement* aTarget) {
  if (aElement == aTarget) return;
  UnlinkElement(aElement);
  InsertBefore(aElement, aTarget);
}

std::unique_ptr<TpsDataChunk> TpsDataChunk::Clone(bool aClearSelection) const {
  auto copy = std::make_unique<TpsDataChunk>();
  copy->AppendCopyOf(*this);
  if (aClearSelection)
    for (TpsChunkElement* e = copy->FFirst; e; e = e->Next) e->Selected = false;
  return copy;
}

void TpsDataChunk::AppendCopyOf(const TpsDataChunk& aSource, std::vector<TpsChunkElement*>* aNodes) {
  // A batch of records at a time, as a page's text is read: a copy of a
  // whole page (a save, an undo step) takes the pool's lock once a batch.
  // A borrowing copy reads its tags, items and marks as they were lent.
  const Loan* loan = aSource.FLoan;
  size_t payload = 0;
  size_t selected = 0;
  TpsChunkElement* batch[kElementBatch];
  for (const TpsChunkElement* e = aSource.FFirst; e;) {
    size_t count = 0;
    for (const TpsChunkElement* f = e; f && count < kElementBatch; f = f->Next) ++count;
    NewElementRecords(count, batch);
    for (size_t i = 0; i < count; ++i, e = e->Next) {
      batch[i]->Id = e->Id;
      if (!loan) {
        CopyElementContent(batch[i], e);
      } else {
        // A tag the loan still reads from the list is as it was lent.
        const TpsChunkElement* lent =
            payload < loan->Payloads.size() && loan->Payloads[payload].first == e ? loan->Payloads[payload++].second
                                                                                   : nullptr;
        CopyElementContent(batch[i], lent ? lent : e);
        const bool lentSelected = selected < loan->Selected.size() && loan->Selected[selected] == e;
        if (lentSelected) ++selected;
        batch[i]->Selected = lentSelected;
      }
      if (aNodes && batch[i]->Kind == ceNode) aNodes->push_back(batch[i]);
      AddElement(batch[i]);
    }
  }
}

std::shared_ptr<const TpsDataChunk> TpsDataChunk::Lend(bool aRefuseNodes, TpsNodeStandIn aStandIn) const {
  return LendWithMarks(aRefuseNodes, true, aStandIn);
}

namespace {

// What a copy holds in the place of aPlaceholder, for which aStandIn
// stands: a copy of it with the placeholder's id, its tag read from it as
// a copy made while lending reads its source's.
TpsChunkElement* StandInCopy(const TpsChunkElement& aPlaceholder, const TpsChunkElement& aStandIn) {
  TpsTagLendingCopies lending;
  TpsChunkElement* copy = CloneElement(&aStandIn, false);
  copy->Id = aPlaceholder.Id;
  return copy;
}

}  // namespace

std::shared_ptr<const TpsDataChunk> TpsDataChunk::LendUnmarked(TpsNodeStandIn aStandIn) const {
  return LendWithMarks(false, false, aStandIn);
}

std::shared_ptr<const TpsDataChunk> TpsDataChunk::LendWithMarks(bool aRefuseNodes, bool aKeepMarks,
                                                                TpsNodeStandIn aStandIn) const {
  if (!FFocusStack.empty()) {
    const auto refuses = [&](const TpsChunkElement* e) { return !aStandIn || !aStandIn(*e); };
    for (const TpsChunkElement* e = FFirst; aRefuseNodes && e; e = e->Next)
      if (e->Kind == ceNode && refuses(e)) return nullptr;
    std::unique_ptr<TpsDataChunk> copy = Clone(!aKeepMarks);
    for (TpsChunkElement* e = copy->FFirst; aStandIn && e;) {
      TpsChunkElement* next = e->Next;
      if (const TpsChunkElement* standIn = e->Kind == ceNode ? aStandIn(*e) : nullptr) {
        TpsOwnTagCopies own;
        TpsChunkElement* in = CloneElement(standIn, false);
        in->Id = e->Id;
        in->Selected = aKeepMarks && standIn->Selected;
        copy->InsertBefore(in, e);
        copy->RemoveElement(e, true);
      }
      e = next;
    }
    return copy;
  }
  if (const Loan* standing = FLentTo ? FLentTo->FLoan : nullptr;
      standing && !standing->Self.expired() && standing->TagSerial == TagEditSerial()) {
    // The list has not changed since the promised loan (it would have
    // ended): that copy is this one unless the nodes refuse or a mark was
    // set. The step a key takes after a big page's first shares the copies
    // the first one made of the lines it left alone. A node's element is
    // marked as the element standing in for it is; the promised loan read
    // that one in its place (its tag still read from it).
    bool marked = false;
    for (const TpsChunkElement* e = FFirst; e; e = e->Next) {
      bool selected = e->Selected;
      if (e->Kind == ceNode) {
        const TpsChunkElement* standIn = aStandIn ? aStandIn(*e) : nullptr;
        if (!standIn && aRefuseNodes) return nullptr;
        if (standIn) selected = standIn->Selected;
      }
      marked = marked || (aKeepMarks && selected);
    }
    if (!marked)
      if (std::shared_ptr<const TpsDataChunk> kept = standing->Self.lock()) return kept;
  }
  TpsOwnTagCopies own;
  auto lent = std::make_shared<LentCopy>();
  Loan* loan = &lent->TheLoan;
  loan->Source = this;

  // One walk reads the payloads, the marks and whether a node stands in
  // the list: a big page's first undo step reads each element once.
  // A tag is read from the list until it is about to change (the table
  // of lent tags copies it then); a verbatim item, rare, is copied now.
  // A node's element that an element stands in for is lent as that one,
  // copied now with its tag read from it.
  // The payloads are gathered apart and kept in a list of their exact
  // size: the first step after a big page opened keeps a loan for each of
  // tens of thousands of lines and blocks.
  thread_local std::vector<std::pair<TpsChunkElement*, TpsChunkElement*>> tPayloads;
  tPayloads.clear();
  const auto refuse = [] {
    for (const auto& [live, copy] : tPayloads) FreeElement(copy);
    tPayloads.clear();
    return nullptr;
  };
  bool tags = false;
  for (TpsChunkElement* e = FFirst; e; e = e->Next) {
    bool selected = e->Selected;
    if (e->Kind == ceTag && e->Tag) {
      tPayloads.emplace_back(e, nullptr);
      tags = true;
    } else if (e->Kind == ceIgnore && e->Content) {
      tPayloads.emplace_back(e, CloneElement(e, false));
    } else if (e->Kind == ceNode) {
      const TpsChunkElement* standIn = aStandIn ? aStandIn(*e) : nullptr;
      if (standIn) {
        tPayloads.emplace_back(e, StandInCopy(*e, *standIn));
        selected = standIn->Selected;
      } else if (aRefuseNodes) {
        return refuse();
      }
    }
    if (aKeepMarks && selected) loan->Selected.push_back(e);
  }
  loan->Payloads.assign(tPayloads.begin(), tPayloads.end());
  tPayloads.clear();
  // The copy borrowing the list so far takes its own elements only now:
  // a list refused above stays lent to it. Its tags leave the table first.
  if (FLentTo) EndLoan();
  if (tags) LentTags().Enter(*loan);
  TpsDataChunk* copy = &lent->Copy;
  copy->FFirst = FFirst;
  copy->FLast = FLast;
  copy->FLoan = loan;
  FLentTo = copy;
  std::shared_ptr<const TpsDataChunk> result(std::move(lent), copy);
  if (!aKeepMarks) {
    loan->Self = result;
    loan->TagSerial = TagEditSerial();
  }
  return result;
}

bool TpsDataChunk::HasSelection() const {
  if (FLoan) return !FLoan->Selected.empty();
  return FindSelected(true, false) != nullptr;
}

void TpsDataChunk::EndLoan() const {
  TpsDataChunk* copy = FLentTo;
  FLentTo = nullptr;
  TpsOwnTagCopies own;
  Loan* loan = std::exchange(copy->FLoan, nullptr);
  LentTags().Leave(*loan);
  const TpsChunkElement* e = copy->FFirst;
  copy->FFirst = copy->FLast = nullptr;
  // The payloads' copies made at the loan are the copy's own elements
  // from now on, so whoever compared them with the list still can.
  size_t payload = 0;
  size_t selected = 0;
  for (; e; e = e->Next) {
    TpsChunkElement* own = nullptr;
    if (payload < loan->Payloads.size() && loan->Payloads[payload].first == e)
      own = std::exchange(loan->Payloads[payload++].second, nullptr);
    if (!own) {
      // A tag read from the list until now is copied as it stands: it
      // has not changed since the loan.
      own = NewElement(e->Id);
      CopyElementContent(own, e);
    }
    const bool lentSelected = selected < loan->Selected.size() && loan->Selected[selected] == e;
    if (lentSelected) ++selected;
    own->Selected = lentSelected;
    copy->AddElement(own);
  }
  loan->Release();
}

void TpsDataChunk::HandOverLoan() {
  TpsDataChunk* copy = FLentTo;
  FLentTo = nullptr;
  Loan* loan = std::exchange(copy->FLoan, nullptr);
  // Each tag and item as lent takes its live element's place, and the
  // marks go back to what they were.
  // A tag still read from the list stays where it is, the copy's now.
  // The marks were lent as the live elements', so each is read before an
  // element as lent takes its live one's place.
  LentTags().Leave(*loan);
  size_t payload = 0;
  size_t selected = 0;
  for (TpsChunkElement* e = FFirst; e;) {
    TpsChunkElement* next = e->Next;
    const bool lentSelected = selected < loan->Selected.size() && loan->Selected[selected] == e;
    if (lentSelected) ++selected;
    TpsChunkElement* own = nullptr;
    if (payload < loan->Payloads.size() && loan->Payloads[payload].first == e)
      own = std::exchange(loan->Payloads[payload++].second, nullptr);
    if (own) {
      own->Prev = e->Prev;
      own->Next = e->Next;
      if (e->Prev) e->Prev->Next = own;
      else FFirst = own;
      if (e->Next) e->Next->Prev = own;
      else FLast = own;
      FreeElement(e);
      e = own;
    }
    e->Selected = lentSelected;
    e = next;
  }
  loan->Release();
  copy->FFirst = FFirst;
  copy->FLast = FLast;
  FFirst = FLast = nullptr;
  FVersion = 0;
}

// ---------------------------------------------------------------------------
// Followed stretches

namespace {
// How far back a change looks for the stretch it falls in before it takes
// it for inside one it cannot name (every stretch of the list is copied).
constexpr size_t kStretchWalkBack = size_t{1} << 16;
}  // namespace

void TpsDataChunk::Follow(TpsFollowedStretch& aStretch) {
  // One stretch over another would share its ends' marks.
  if (!FFirst || !FFocusStack.empty() || FStretches || aStretch.FHost || aStretch.FFirst) return;
  for (const TpsChunkElement* e = FFirst; e; e = e->Next)
    if (e->Kind == ceNode) return;
  TpsOwnTagCopies own;
  for (const TpsChunkElement* e = FFirst; e; e = e->Next)
    if ((e->Kind == ceTag && e->Tag) || (e->Kind == ceIgnore && e->Content))
      aStretch.FPayloads.emplace_back(e, CloneElement(e, false));
  aStretch.FFirst = FFirst;
  aStretch.FLast = FLast;
  Adopt(aStretch);
}

void TpsDataChunk::Adopt(TpsFollowedStretch& aStretch) {
  if (!FStretches) FStretches = std::make_unique<Stretches>();
  FStretches->ByFirst[aStretch.FFirst] = &aStretch;
  aStretch.FFirst->StretchFirst = true;
  aStretch.FLast->StretchLast = true;
  aStretch.FHost = this;
}

void TpsDataChunk::Release(TpsFollowedStretch& aStretch) {
  if (aStretch.FHost != this) return;
  if (FStretches) {
    FStretches->ByFirst.erase(aStretch.FFirst);
    if (FStretches->ByFirst.empty()) FStretches.reset();
  }
  if (aStretch.FFirst) aStretch.FFirst->StretchFirst = false;
  if (aStretch.FLast) aStretch.FLast->StretchLast = false;
  aStretch.FHost = nullptr;
}

void TpsDataChunk::CopyStretch(TpsFollowedStretch& aStretch) {
  const TpsChunkElement* const first = aStretch.FFirst;
  aStretch.FOwner->CopyStretchNow(aStretch);
  // The copy takes the stretch out of the list, and its owner may free it
  // with the copy made: only a stretch still listed (an owner that copied
  // nothing) is let go here, and nothing of a freed one is read.
  if (!FStretches) return;
  const auto it = FStretches->ByFirst.find(first);
  if (it != FStretches->ByFirst.end() && it->second == &aStretch) Release(aStretch);
}

void TpsDataChunk::CopyStretches() {
  while (FStretches) {
    TpsFollowedStretch& stretch = *FStretches->ByFirst.begin()->second;
    CopyStretch(stretch);
  }
}

TpsFollowedStretch* TpsDataChunk::StretchHolding(const TpsChunkElement* aElement, bool& aUnknown) const {
  aUnknown = false;
  if (!FStretches) return nullptr;
  size_t steps = 0;
  for (const TpsChunkElement* e = aElement; e; e = e->Prev) {
    // A stretch's end met before its start: aElement stands after it.
    // The end is read first, as a stretch of one element (a blank line's
    // lone break) is its own start too, and what follows it is no part
    // of it.
    if (e != aElement && e->StretchLast) return nullptr;
    if (e->StretchFirst) {
      const auto it = FStretches->ByFirst.find(e);
      return it != FStretches->ByFirst.end() ? it->second : nullptr;
    }
    if (++steps > kStretchWalkBack) {
      aUnknown = true;
      return nullptr;
    }
  }
  return nullptr;
}

void TpsDataChunk::CopyStretchCutAfter(const TpsChunkElement* aElement) {
  // After a stretch's last element (a line's end as lines are laid out)
  // nothing is cut.
  if (aElement->StretchLast) return;
  bool unknown = false;
  TpsFollowedStretch* stretch = StretchHolding(aElement, unknown);
  if (unknown) {
    CopyStretches();
  } else if (stretch && aElement != stretch->FLast) {
    CopyStretch(*stretch);
  }
}

void TpsDataChunk::CopyStretchesWithin(const TpsChunkElement* aFirst, const TpsChunkElement* aLast,
                                       TpsDataChunk* aTo) {
  for (const TpsChunkElement* e = aFirst; e && FStretches; e = e == aLast ? nullptr : e->Next) {
    if (!e->StretchFirst) continue;
    const auto it = FStretches->ByFirst.find(e);
    if (it == FStretches->ByFirst.end()) continue;
    TpsFollowedStretch& stretch = *it->second;
    if (aTo) {
      FStretches->ByFirst.erase(it);
      if (FStretches->ByFirst.empty()) FStretches.reset();
      aTo->Adopt(stretch);
    } else {
      CopyStretch(stretch);
    }
  }
}

bool TpsDataChunk::TakeIntoStretch(TpsChunkElement* aFirst, TpsChunkElement* aLast) {
  bool unknown = false;
  TpsFollowedStretch* stretch = StretchHolding(aFirst, unknown);
  if (!stretch) return false;
  // All of it inside the one stretch.
  for (const TpsChunkElement* e = aFirst;; e = e->Next) {
    if (e != aFirst && e->StretchFirst) return false;
    if (e == aLast) break;
    if (e == stretch->FLast) return false;
  }
  TouchKeepingStretches();
  const bool atFirst = aFirst == stretch->FFirst;
  const bool atLast = aLast == stretch->FLast;
  TpsChunkElement* const after = atFirst ? nullptr : aFirst->Prev;
  TpsChunkElement* const first = atFirst ? (atLast ? nullptr : aLast->Next) : stretch->FFirst;
  TpsChunkElement* const last = atLast ? (atFirst ? nullptr : aFirst->Prev) : stretch->FLast;
  if (atFirst) {
    FStretches->ByFirst.erase(aFirst);
    aFirst->StretchFirst = false;
  }
  if (atLast) aLast->StretchLast = false;
  Unlink(aFirst, aLast);
  stretch->FTaken.push_back({after, aFirst, aLast});
  stretch->FFirst = first;
  stretch->FLast = last;
  if (!first) {
    // All of it taken out: nothing of it stands in the list any more.
    stretch->FHost = nullptr;
    if (FStretches->ByFirst.empty()) FStretches.reset();
    return true;
  }
  if (atFirst) {
    first->StretchFirst = true;
    FStretches->ByFirst[first] = stretch;
  }
  if (atLast) last->StretchLast = true;
  return true;
}

TpsFollowedStretch::~TpsFollowedStretch() {
  if (FHost) FHost->Release(*this);
  for (const TakenOut& t : FTaken) TpsDataChunk::FreeChain(t.First);
  for (const auto& [live, copy] : FPayloads) FreeElement(copy);
}

std::unique_ptr<TpsDataChunk> TpsFollowedStretch::TakeCopy() {
  auto copy = std::make_unique<TpsDataChunk>();
  TpsOwnTagCopies own;
  // What was taken out after each element (nullptr: at the start), in the
  // order taken: the later a stretch was taken after the same element,
  // the later it stood.
  std::unordered_map<const TpsChunkElement*, std::vector<size_t>> byAfter;
  for (size_t i = 0; i < FTaken.size(); ++i) byAfter[FTaken[i].After].push_back(i);
  struct Frame {
    const std::vector<size_t>* Taken;
    size_t At;
    TpsChunkElement* Next;
  };
  std::vector<Frame> frames;
  // The chain comes out in its order as followed: each tag and item is
  // the copy taken then.
  size_t payload = 0;
  const auto asFollowed = [&](const TpsChunkElement* e) -> TpsChunkElement* {
    if (payload >= FPayloads.size() || FPayloads[payload].first != e) return nullptr;
    return std::exchange(FPayloads[payload++].second, nullptr);
  };
  // The elements taken out after aAfter, and after each of them what was
  // taken out after it, themselves (nothing else reaches them), or their
  // tags' copies as followed.
  const auto putBackAfter = [&](const TpsChunkElement* aAfter) {
    const auto start = byAfter.find(aAfter);
    if (start == byAfter.end()) return;
    frames.push_back({&start->second, 0, FTaken[start->second.front()].First});
    while (!frames.empty()) {
      Frame& f = frames.back();
      if (!f.Next) {
        if (++f.At >= f.Taken->size()) {
          frames.pop_back();
          continue;
        }
        f.Next = FTaken[(*f.Taken)[f.At]].First;
      }
      TpsChunkElement* e = f.Next;
      f.Next = e == FTaken[(*f.Taken)[f.At]].Last ? nullptr : e->Next;
      const auto nested = byAfter.find(e);
      if (TpsChunkElement* followed = asFollowed(e)) {
        followed->Id = e->Id;
        e->Next = nullptr;
        FreeElement(e);
        e = followed;
      }
      e->Selected = false;
      copy->AddElement(e);
      if (nested != byAfter.end()) frames.push_back({&nested->second, 0, FTaken[nested->second.front()].First});
    }
  };
  putBackAfter(nullptr);
  for (const TpsChunkElement* e = FFirst; e; e = e == FLast ? nullptr : e->Next) {
    TpsChunkElement* mine = asFollowed(e);
    if (!mine) {
      mine = NewElement(e->Id);
      CopyElementContent(mine, e);
    }
    mine->Selected = false;
    copy->AddElement(mine);
    if (!byAfter.empty()) putBackAfter(e);
  }
  if (FHost) FHost->Release(*this);
  FFirst = FLast = nullptr;
  FTaken.clear();
  for (const auto& [live, left] : FPayloads) FreeElement(left);
  FPayloads.clear();
  return copy;
}

bool TpsDataChunk::ContainsElement(const TpsChunkElement* aElement) const {
  for (const TpsChunkElement* e = FFirst; e; e = e->Next)
    if (e == aElement) return true;
  return false;
}

// ---------------------------------------------------------------------------
// Typed appends and insertions

void TpsDataChunk::AddTag(std::unique_ptr<TpsHtmlTag> aTag) { AddElement(NewTagElement(std::move(aTag))); }

void TpsDataChunk::AddCharacter(WideChar aChar, bool aSelected, bool aPlaceholder, bool aFromEntity) {
  TpsChunkElement* element = NewCharacterElement(aChar);
  element->SetSelected(aSelected);
  element->Placeholder = aPlaceholder;
  element->FromEntity = aFromEntity;
  AddElement(element);
}

void TpsDataChunk::AddCharacters(std::u16string_view aChars, bool aFromEntity) {
  TpsChunkElement* batch[kElementBatch];
  while (!aChars.empty()) {
    const size_t count = std::min(aChars.size(), kElementBatch);
    NewCharacterElements(aChars.data(), count, batch);
    for (size_t i = 0; i < count; ++i) {
      batch[i]->FromEntity = aFromEntity;
      AddElement(batch[i]);
    }
    aChars.remove_prefix(count);
  }
}

void TpsDataChunk::AddCharacters(std::u16string_view aChars, std::span<const size_t> aFromEntity) {
  TpsChunkElement* batch[kElementBatch];
  size_t at = 0;  // the place of batch[0] in aChars
  auto mark = aFromEntity.begin();
  while (at < aChars.size()) {
    const size_t count = std::min(aChars.size() - at, kElementBatch);
    NewCharacterElements(aChars.data() + at, count, batch);
    for (size_t i = 0; i < count; ++i) AddElement(batch[i]);
    for (; mark != aFromEntity.end() && *mark < at + count; ++mark) batch[*mark - at]->FromEntity = true;
    at += count;
  }
}

void TpsDataChunk::AppendCursor() { AddElement(NewCursorElement()); }

void TpsDataChunk::AddIgnoreElement(std::unique_ptr<TpsIgnoreElement> aContent) {
  AddElement(NewIgnoreElement(std::move(aContent)));
}

void TpsDataChunk::AddMarker(Integer aMarker) { AddElement(NewMarkerElement(aMarker)); }

void TpsDataChunk::PrependTag(std::unique_ptr<TpsHtmlTag> aTag) { PrependElement(NewTagElement(std::move(aTag))); }

TpsChunkElement* TpsDataChunk::InsertTag(std::unique_ptr<TpsHtmlTag> aTag, TpsChunkElement* aTarget, bool aAfter) {
  TpsChunkElement* element = NewTagElement(std::move(aTag));
  InsertElement(element, aTarget, aAfter);
  return element;
}

TpsChunkElement* TpsDataChunk::InsertCharacter(WideChar aChar, TpsChunkElement* aTarget, bool aAfter) {
  TpsChunkElement* element = NewCharacterElement(aChar);
  InsertElement(element, aTarget, aAfter);
  return element;
}

TpsChunkElement* TpsDataChunk::InsertIgnoreElement(std::unique_ptr<TpsIgnoreElement> aContent,
                                                   TpsChunkElement* aTarget, bool aAfter) {
  TpsChunkElement* element = NewIgnoreElement(std::move(aContent));
  InsertElement(element, aTarget, aAfter);
  return element;
}

std::unique_ptr<TpsHtmlTag> TpsDataChunk::CopyTag(const TpsChunkElement* aElement) {
  return TpsHtmlTag::CreateCopy(*aElement->Tag);
}

void TpsDataChunk::InvalidateTagStyles() {
  for (TpsChunkElement* e = FFirst; e; e = e->Next)
    if (e->Kind == ceTag) e->Tag->InvalidateStyles();
}

// ---------------------------------------------------------------------------
// Finders

TpsChunkElement* TpsDataChunk::FindElementOfKinds(TpsChunkElementKinds aKinds, bool aForward,
                                                  TpsChunkElement* aStart) const {
  TpsChunkElement* e = aStart ? aStart : (aForward ? FFirst : FLast);
  for (; e; e = aForward ? e->Next : e->Prev)
    if (aKinds.Contains(e->Kind)) return e;
  return nullptr;
}

TpsChunkElement* TpsDataChunk::FindElementOfKind(TpsChunkElementKind aKind, bool aForward,
                                                 TpsChunkElement* aStart) const {
  return FindElementOfKinds(TpsChunkElementKinds{aKind}, aForward, aStart);
}

TpsChunkElement* TpsDataChunk::FindContentElement(TpsChunkElement* aStart, bool aForward) const {
  return FindElementOfKinds(TpsChunkElementKinds{ceTag, ceChar, ceNode}, aForward, aStart);
}

TpsChunkElement* TpsDataChunk::FindElementById(uint32_t aId) const {
  for (TpsChunkElement* e = FFirst; e; e = e->Next)
    if (e->Id == aId) return e;
  return nullptr;
}

uint32_t TpsDataChunk::FirstOfIds(uint32_t aIdA, uint32_t aIdB) const {
  for (const TpsChunkElement* e = FFirst; e; e = e->Next)
    if (e->Id == aIdA || e->Id == aIdB) return e->Id;
  return 0;
}

TpsChunkElement* TpsDataChunk::FindTag(Byte aTagCode, Byte aTagType, TpsChunkElement* aStart, bool aForward) const {
  TpsChunkElement* e = aStart ? aStart : (aForward ? FFirst : FLast);
  for (; e; e = aForward ? e->Next : e->Prev)
    if (IsTag(e, aTagCode, aTagType)) return e;
  return nullptr;
}

TpsChunkElement* TpsDataChunk::FindTagOfCode(Byte aTagCode, TpsChunkElement* aStart, bool aForward) const {
  TpsChunkElement* e = aStart ? aStart : (aForward ? FFirst : FLast);
  for (; e; e = aForward ? e->Next : e->Prev)
    if (TagCodeOf(e) == aTagCode && e->Kind == ceTag) return e;
  return nullptr;
}

TpsChunkElement* TpsDataChunk::FindTagById(const AnsiString& aId) const {
  for (TpsChunkElement* e = FFirst; e; e = e->Next)
    if (e->Kind == ceTag && e->Tag->HasAttribute("id") && e->Tag->GetAttribute("id") == aId) return e;
  return nullptr;
}

TpsChunkElement* TpsDataChunk::FindAnchorByName(const AnsiString& aName) const {
  for (TpsChunkElement* e = FFirst; e; e = e->Next)
    if (IsTag(e, TAG_A, ttOpening) && e->Tag->HasAttribute("name") && e->Tag->GetAttribute("name") == aName)
      return e;
  return nullptr;
}

// ---------------------------------------------------------------------------
// Element tests

Byte TpsDataChunk::TagCodeOf(const TpsChunkElement* e) {
  return e && e->Kind == ceTag ? e->Tag->GetTagCode() : TAG_UNKNOWN;
}

bool TpsDataChunk::IsBlank(const TpsChunkElement* e) {
  return IsCharacterElement(e) &&
         (e->Char == u' ' || e->Char == u'\t' || e->Char == HtmlCodeTable().GetNbspChar());
}
bool TpsDataChunk::IsSpaceOrTab(const TpsChunkElement* e) {
  return IsCharacterElement(e) && (e->Char == u' ' || e->Char == u'\t');
}
bool TpsDataChunk::IsNonBlankCharacter(const TpsChunkElement* e) {
  return IsCharacterElement(e) && e->Char != u' ' && e->Char != u'\t';
}
bool TpsDataChunk::IsWordCharacterElement(const TpsChunkElement* e) {
  return IsCharacterElement(e) && !IsBlank(e) && GetCharClass(e->Char) == 2;
}
bool TpsDataChunk::IsTag(const TpsChunkElement* e, Byte aTagCode, Byte aTagType) {
  return IsTagElement(e) && e->Tag->GetTagCode() == aTagCode && e->Tag->GetTagType() == aTagType;
}
bool TpsDataChunk::IsEmptyTag(const TpsChunkElement* e) { return IsTagElement(e) && e->Tag->GetTagType() == ttEmpty; }
bool TpsDataChunk::IsImageTag(const TpsChunkElement* e) { return TagCodeOf(e) == TAG_IMG; }
bool TpsDataChunk::IsInlineTag(const TpsChunkElement* e) {
  return IsTagElement(e) && IsInlineCode(e->Tag->GetTagCode()) && e->Tag->GetTagType() != ttEmpty;
}
bool TpsDataChunk::IsInlineOpenTag(const TpsChunkElement* e) {
  return IsTagElement(e) && IsInlineCode(e->Tag->GetTagCode()) && e->Tag->GetTagType() == ttOpening;
}
bool TpsDataChunk::IsInlineCloseTag(const TpsChunkElement* e) {
  return IsTagElement(e) && IsInlineCode(e->Tag->GetTagCode()) && e->Tag->GetTagType() == ttClosing;
}
bool TpsDataChunk::IsBlockTag(const TpsChunkElement* e) {
  return IsTagElement(e) && IsBlockCode(e->Tag->GetTagCode()) && e->Tag->GetTagType() != ttEmpty;
}
bool TpsDataChunk::IsBlockOpenTag(const TpsChunkElement* e) {
  return IsTagElement(e) && IsBlockCode(e->Tag->GetTagCode()) && e->Tag->GetTagType() == ttOpening;
}
bool TpsDataChunk::IsBlockCloseTag(const TpsChunkElement* e) {
  return IsTagElement(e) && IsBlockCode(e->Tag->GetTagCode()) && e->Tag->GetTagType() == ttClosing;
}
bool TpsDataChunk::IsListOpenTag(const TpsChunkElement* e) {
  return IsTagElement(e) && IsListCode(e->Tag->GetTagCode()) && e->Tag->GetTagType() == ttOpening;
}
bool TpsDataChunk::IsListCloseTag(const TpsChunkElement* e) {
  return IsTagElement(e) && IsListCode(e->Tag->GetTagCode()) && e->Tag->GetTagType() == ttClosing;
}
bool TpsDataChunk::IsTableTag(const TpsChunkElement* e) { return IsTagElement(e) && IsTableCode(e->Tag->GetTagCode()); }
bool TpsDataChunk::IsCustomTag(const TpsChunkElement* e) { return TagCodeOf(e) == TAG_CUST; }
bool TpsDataChunk::IsCustomOpenTag(const TpsChunkElement* e) { return IsTag(e, TAG_CUST, ttOpening); }
bool TpsDataChunk::IsCustomCloseTag(const TpsChunkElement* e) { return IsTag(e, TAG_CUST, ttClosing); }

bool TpsDataChunk::EndsWord(const TpsChunkElement* e) {
  if (!e) return false;
  switch (e->Kind) {
    case ceChar:
    case ceCursor:
    case ceMarker:
      return false;
    case ceNode:
    case ceIgnore:
      return true;
    case ceTag:
      return !(IsInlineCode(e->Tag->GetTagCode()) &&
               (e->Tag->GetTagType() == ttOpening || e->Tag->GetTagType() == ttClosing));
  }
  return true;
}

bool TpsDataChunk::IsPreTag(const TpsChunkElement* e) {
  // Both tags of the pair carry the opening tag's source.
  return IsCustomTag(e) && IsPreSource(e->Tag->CustomSource);
}

bool TpsDataChunk::IsPreSource(const AnsiString& source) {
  size_t at = 0;
  if (at < source.size() && source[at] == '<') ++at;
  if (at < source.size() && source[at] == '/') ++at;
  if (source.size() < at + 3 || rtl::CompareText(source.substr(at, 3), "pre") != 0) return false;
  if (source.size() == at + 3) return true;
  const char next = source[at + 3];
  return next == ' ' || next == '\t' || next == '\r' || next == '\n' || next == '>' || next == '/';
}

bool TpsDataChunk::IsRuleElement(const TpsChunkElement* e) {
  if (!e || e->Kind != ceIgnore) return false;
  const auto* kept = dynamic_cast<const TpsTagIgnoreElement*>(e->Content);
  if (!kept) return false;
  // "<hr", then the name ends: a closing "</hr>" or an "<hrx>" is no rule.
  const AnsiString& text = kept->Text;
  if (text.size() < 4 || text[0] != '<' || rtl::CompareText(text.substr(1, 2), "hr") != 0) return false;
  const char next = text[3];
  return next == ' ' || next == '\t' || next == '\r' || next == '\n' || next == '>' || next == '/';
}

bool TpsDataChunk::IsLinkTarget(const TpsChunkElement* e) {
  if (!IsInlineOpenTag(e)) return false;
  return e->Tag->HasAttribute("id") || (TagCodeOf(e) == TAG_A && e->Tag->HasAttribute("name"));
}

bool TpsDataChunk::IsFirstCharacter(const TpsChunkElement* e) {
  if (!e) return false;
  for (const TpsChunkElement* p = e->Prev; p; p = p->Prev)
    if (p->Kind == ceChar) return false;
  return true;
}

bool TpsDataChunk::IsLastCharacter(const TpsChunkElement* e) {
  if (!e) return false;
  for (const TpsChunkElement* n = e->Next; n; n = n->Next)
    if (n->Kind == ceChar) return false;
  return true;
}

// ---------------------------------------------------------------------------
// Tag pairs and image alignment

void CreateTagPair(const TpsHtmlTagEventsRef& aEvents, const AnsiString& aTagText,
                   std::unique_ptr<TpsHtmlTag>& aOpenTag, std::unique_ptr<TpsHtmlTag>& aCloseTag) {
  aOpenTag = TpsHtmlTag::CreateFromText(aEvents, aTagText);
  aCloseTag = TpsHtmlTag::CreateCopy(*aOpenTag);
  aCloseTag->SetTagType(ttClosing);
  aCloseTag->ClearAttributes();
}

void CreateCustomTagPair(const AnsiString& aSourceText, const TpsHtmlTagEventsRef& aEvents,
                         std::unique_ptr<TpsHtmlTag>& aOpenTag, std::unique_ptr<TpsHtmlTag>& aCloseTag) {
  aOpenTag = std::make_unique<TpsHtmlTag>(aEvents, TAG_CUST, ttOpening);
  aCloseTag = std::make_unique<TpsHtmlTag>(aEvents, TAG_CUST, ttClosing);
  aOpenTag->CustomSource = aSourceText;
  aCloseTag->CustomSource = aSourceText;
  NoteTagEdited();
}

bool IsFloatingAlignment(Byte aAlign) { return aAlign == 0 || aAlign == 1; }

namespace {

// 0 left, 1 right, 2 no float (no such style, no float, float none).
Integer FloatOf(const TpsStyleSheet& aStyleSheet, Integer aStyleId) { return aStyleSheet.GetFloat(aStyleId); }

// The float of the strongest of the tag's class, id and several-part rules
// that declares one ("class" may name several classes).
Integer SelectorFloatOf(const TpsStyleSheet& aStyleSheet, TpsHtmlTag& aTag,
                        const TpsSelectorAncestors* aAncestors = nullptr) {
  return FloatOf(aStyleSheet, StrongestSelectorRule(
                                  aTag, &aStyleSheet,
                                  [&](Integer aId) { return aStyleSheet.StyleHasAttribute(aId, CSS_FLOAT); },
                                  aAncestors));
}

}  // namespace

Byte GetTagAlignment(TpsHtmlTag& aTag, const TpsStyleSheet& aStyleSheet, const TpsSelectorAncestors* aAncestors) {
  const Integer inlineFloat = FloatOf(aStyleSheet, aTag.GetStyleAttributeId());
  if (inlineFloat != 2) return static_cast<Byte>(inlineFloat);
  const Integer classFloat = SelectorFloatOf(aStyleSheet, aTag, aAncestors);
  if (classFloat != 2) return static_cast<Byte>(classFloat);
  return aTag.GetAlign();
}

void SetTagAlignment(TpsHtmlTag& aTag, Byte aAlign, const TpsStyleSheet& aStyleSheet,
                     const TpsStyleIdEvent& aOnStyleId) {
  if (IsFloatingAlignment(aAlign)) {
    const Integer classFloat = SelectorFloatOf(aStyleSheet, aTag);
    if (classFloat != 2 && classFloat != aAlign) {
      SetInlineFloat(aTag, aAlign, aStyleSheet, aOnStyleId);
      return;
    }
    if (classFloat == aAlign) {
      SetInlineFloat(aTag, 3, aStyleSheet, aOnStyleId);
      aAlign = 5;
    } else if (FloatOf(aStyleSheet, aTag.GetStyleAttributeId()) != 2) {
      SetInlineFloat(aTag, aAlign, aStyleSheet, aOnStyleId);
      aAlign = 5;
    }
  } else if (FloatOf(aStyleSheet, aTag.GetStyleAttributeId()) != 2) {
    SetInlineFloat(aTag, 3, aStyleSheet, aOnStyleId);
  }
  aTag.SetAlign(aAlign);
}

void SetInlineFloat(TpsHtmlTag& aTag, Byte aFloat, const TpsStyleSheet& aStyleSheet,
                    const TpsStyleIdEvent& aOnStyleId) {
  static const char* const kFloats[] = {"left", "right", "none"};
  const auto idOf = [&](const AnsiString& aText) {
    Integer id = -1;
    if (aOnStyleId) aOnStyleId(&aTag, aText, id);
    return id;
  };
  const Integer styleId = aTag.GetStyleAttributeId();
  const TpsStyle* style = aStyleSheet.GetStyle(styleId);
  if (styleId == -1 || !style) {
    if (aFloat > 3) return;
    aTag.SetStyleAttributeId(aFloat == 3 ? -1 : idOf(AnsiString("float:") + kFloats[aFloat]));
    return;
  }
  std::unique_ptr<TpsStyle> copy = style->Clone();
  if (aFloat == 3) {
    if (!copy->Attributes().HasAttribute(CSS_FLOAT)) return;
    copy->Attributes().DeleteAttribute(CSS_FLOAT);
  } else if (aFloat < 3) {
    copy->SetAttributeAsString("float", kFloats[aFloat]);
  } else {
    return;
  }
  const AnsiString text = copy->GetAttributesAsString();
  aTag.SetStyleAttributeId(text.empty() ? -1 : idOf(text));
}

// ---------------------------------------------------------------------------
// Kept copies

namespace {

// Whether aCopy still reads as aLive, whose tag or item it copied or reads.
bool SamePayload(const TpsChunkElement& aLive, const TpsChunkElement& aCopy) {
  if (aLive.Kind != aCopy.Kind) return false;
  switch (aLive.Kind) {
    case ceTag:
      // A tag still read from where it stands has not changed: it would
      // have been copied for its reader first.
      if (aCopy.SharesTag) return aCopy.Tag == aLive.Tag;
      if (!aLive.Tag || !aCopy.Tag) return !aLive.Tag && !aCopy.Tag;
      return aLive.Tag->SameAs(*aCopy.Tag);
    case ceIgnore:
      if (!aLive.Content || !aCopy.Content) return !aLive.Content && !aCopy.Content;
      return aLive.Content->GetText() == aCopy.Content->GetText();
    case ceChar:
      return aLive.Char == aCopy.Char;
    case ceMarker:
      return aLive.MarkerNo == aCopy.MarkerNo;
    case ceNode:
      return aLive.Node == aCopy.Node;
    case ceCursor:
      break;
  }
  return true;
}

}  // namespace

const TpsSharedChunk* TpsChunkCopyCache::Find(const TpsDataChunk& aChunk) const {
  if (!FCopy || aChunk.Version() != FVersion) return nullptr;
  // The same version: the elements compared are still the list's own.
  const TpsDataChunk::Loan* loan = FCopy->FLoan;
  const auto same = [&](const TpsChunkElement* aLive, const TpsChunkElement* aCopy) {
    // A tag the loan read from the list: the same while no tag of the
    // loan had to take a copy of its own (each does before it changes).
    if (!aCopy) return loan && loan->TagsCopied == 0;
    if (aLive->Kind == ceNode) {
      // The element standing in for a node is no element of the list: it
      // may have been marked, changed or replaced without the list's
      // knowing.
      const TpsChunkElement* standIn = FStandIn ? FStandIn(*aLive) : nullptr;
      return standIn && standIn->Selected == aCopy->Selected && SamePayload(*standIn, *aCopy);
    }
    return SamePayload(*aLive, *aCopy);
  };
  if (FCompared.size() == 1 && !FCompared.front().first) {
    // A loan's own payloads, while it stands: ended, they are no more.
    if (!loan) return nullptr;
    for (const auto& [live, copy] : loan->Payloads)
      if (!same(live, copy)) return nullptr;
    return &FCopy;
  }
  for (const auto& [live, copy] : FCompared)
    if (!same(live, copy)) return nullptr;
  return &FCopy;
}

const TpsSharedChunk& TpsChunkCopyCache::Keep(const TpsDataChunk& aChunk) {
  return Kept(aChunk, aChunk.Lend(), nullptr);
}

const TpsSharedChunk* TpsChunkCopyCache::KeepUnlessNodes(const TpsDataChunk& aChunk, TpsNodeStandIn aStandIn) {
  TpsSharedChunk copy = aChunk.Lend(true, aStandIn);
  if (!copy) {
    Forget();
    return nullptr;
  }
  return &Kept(aChunk, std::move(copy), aStandIn);
}

const TpsSharedChunk& TpsChunkCopyCache::Kept(const TpsDataChunk& aChunk, TpsSharedChunk aCopy,
                                              TpsNodeStandIn aStandIn) {
  FCompared.clear();
  if (aCopy->FLoan) {
    // The loan's payloads are what is compared: one mark here says so.
    if (!aCopy->FLoan->Payloads.empty()) FCompared.emplace_back(nullptr, nullptr);
  } else {
    for (const TpsChunkElement *live = aChunk.First(), *e = aCopy->First(); live; live = live->Next, e = e->Next)
      if ((live->Kind == ceTag && live->Tag) || (live->Kind == ceIgnore && live->Content) ||
          (live->Kind == ceNode && e->Kind != ceNode))
        FCompared.emplace_back(live, e);
  }
  FVersion = aChunk.Version();
  FStandIn = aStandIn;
  FCopy = std::move(aCopy);
  return FCopy;
}

void TpsChunkCopyCache::Forget() {
  FCopy.reset();
  FVersion = 0;
  FStandIn = nullptr;
  FCompared.clear();
}

}  // namespace htmldoc
