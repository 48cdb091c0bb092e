/*
 * Implements an integer stack, sorted lists and a word list over plain vectors. The stack packs
 * its saved slots and live values into one vector and works out where the live values start from
 * the vector's size and FCount, so the two must be back in step before that start is read again.
 * The sorted lists treat the vector's size as capacity and FCount as the number in use; entries
 * past FCount are leftovers. Their searches rely on the order that Add keeps.
 */
#include "htmledit/doc/psContainers.h"

#include <algorithm>
#include <functional>
#include <string>

#include "rtl/Exceptions.h"
#include "rtl/ListErrors.h"

namespace htmldoc {

void RaiseListIndexError(Integer aIndex) {
  throw rtl::EListError(rtl::ListIndexMessage(aIndex));
}

// ---------------------------------------------------------------------------
// TpsIntStack

TpsIntStack::TpsIntStack(Integer aCapacity, Integer aGrowBy, Integer aSlotCount)
    : FGrowBy(static_cast<int16_t>(std::clamp<Integer>(aGrowBy, 1, INT16_MAX))),
      FSlotCount(static_cast<int16_t>(std::clamp<Integer>(aSlotCount, 1, INT16_MAX))) {
  FValues.reserve(static_cast<size_t>(std::max<Integer>(aCapacity, 0) + FSlotCount - 1));
  // At first only the counts of slots 1 and up exist, all 0: three slots start as two zeros and no
  // live values.
  FValues.assign(static_cast<size_t>(FSlotCount - 1), 0);
}

void TpsIntStack::CheckSlot(Integer aSlot) const {
  if (aSlot < 0 || aSlot >= FSlotCount) RaiseListIndexError(aSlot);
}

// Each earlier slot is stepped over by its count plus one. With slot 1 holding 5 and 6 the vector
// begins 2, 5, 6, so slot 2's count stands at 3.
size_t TpsIntStack::SlotAt(Integer aSlot) const {
  size_t at = 0;
  for (Integer slot = 1; slot < aSlot; ++slot) at += 1 + static_cast<size_t>(FValues[at]);
  return at;
}

void TpsIntStack::Resize(size_t aAt, size_t aOld, size_t aCount) {
  // Grown by the stack's own step, not doubled: a page keeps thousands.
  const size_t size = FValues.size() - aOld + aCount;
  if (size > FValues.capacity()) FValues.reserve(size + static_cast<size_t>(FGrowBy));
  if (aCount > aOld) {
    FValues.insert(FValues.begin() + static_cast<std::ptrdiff_t>(aAt + aOld), aCount - aOld, 0);
  } else if (aCount < aOld) {
    FValues.erase(FValues.begin() + static_cast<std::ptrdiff_t>(aAt + aCount),
                  FValues.begin() + static_cast<std::ptrdiff_t>(aAt + aOld));
  }
}

void TpsIntStack::Push(Integer aValue) {
  if (FValues.size() == FValues.capacity()) FValues.reserve(FValues.size() + 1 + static_cast<size_t>(FGrowBy));
  FValues.push_back(aValue);
  ++FCount;
}

bool TpsIntStack::Pop(Integer& aValue) {
  if (FCount == 0) {
    aValue = 0;
    return false;
  }
  aValue = FValues.back();
  FValues.pop_back();
  --FCount;
  return true;
}

void TpsIntStack::Clear() {
  // The live start depends on the old count, so the values are erased before FCount is zeroed.
  // Saved slots stay.
  Resize(LiveAt(), static_cast<size_t>(FCount), 0);
  FCount = 0;
}

// The slots lie before the live values, so neither copy below overlaps
// what it copies from.
void TpsIntStack::SaveState(Integer aSlot) {
  CheckSlot(aSlot);
  if (aSlot == 0) return;
  const size_t at = SlotAt(aSlot);
  const size_t count = static_cast<size_t>(FCount);
  // With one saved slot, still empty, and live values 7 and 8, the vector goes from 0, 7, 8 to 0,
  // 0, 0, 7, 8 here and to 2, 7, 8, 7, 8 after the copy. LiveAt is read afresh below because the
  // live values have moved.
  Resize(at + 1, static_cast<size_t>(FValues[at]), count);
  FValues[at] = FCount;
  const auto live = FValues.begin() + static_cast<std::ptrdiff_t>(LiveAt());
  std::copy(live, live + static_cast<std::ptrdiff_t>(count), FValues.begin() + static_cast<std::ptrdiff_t>(at + 1));
}

void TpsIntStack::RestoreState(Integer aSlot) {
  CheckSlot(aSlot);
  if (aSlot == 0) return;
  const size_t at = SlotAt(aSlot);
  // A slot never saved, or dropped since, has count 0, so restoring it empties the stack.
  const size_t count = static_cast<size_t>(FValues[at]);
  Resize(LiveAt(), static_cast<size_t>(FCount), count);
  // FCount has to match the resized tail before LiveAt gives the target of the copy. The slot
  // keeps its values and can be restored again.
  FCount = static_cast<Integer>(count);
  std::copy(FValues.begin() + static_cast<std::ptrdiff_t>(at + 1),
            FValues.begin() + static_cast<std::ptrdiff_t>(at + 1 + count),
            FValues.begin() + static_cast<std::ptrdiff_t>(LiveAt()));
}

void TpsIntStack::DropState(Integer aSlot) {
  CheckSlot(aSlot);
  if (aSlot == 0) return;
  const size_t at = SlotAt(aSlot);
  // The old count is the length to erase, so it is zeroed only afterwards.
  Resize(at + 1, static_cast<size_t>(FValues[at]), 0);
  FValues[at] = 0;
}

void TpsIntStack::Assign(const TpsIntStack& aSource) {
  if (&aSource == this) return;
  // Only live values are taken over; this stack keeps its own saved slots and growth step.
  Resize(LiveAt(), static_cast<size_t>(FCount), static_cast<size_t>(aSource.FCount));
  FCount = aSource.FCount;
  const auto from = aSource.FValues.begin() + static_cast<std::ptrdiff_t>(aSource.LiveAt());
  std::copy(from, from + aSource.FCount, FValues.begin() + static_cast<std::ptrdiff_t>(LiveAt()));
}

// ---------------------------------------------------------------------------
// TpsSortedIntList

TpsSortedIntList::TpsSortedIntList(bool aAscending, bool aUnique, Integer aCapacity,
                                   Integer aGrowBy)
    : FGrowBy(std::max<Integer>(aGrowBy, 1)),
      Items(std::max<Integer>(aCapacity, 0)),
      FAscending(aAscending),
      FUnique(aUnique) {}

// The caller must have made room: the shift writes one entry past the last used one.
void TpsSortedIntList::InsertAt(Integer aIndex, Integer aValue) {
  std::move_backward(Items.begin() + aIndex, Items.begin() + FCount, Items.begin() + FCount + 1);
  Items[aIndex] = aValue;
  ++FCount;
}

void TpsSortedIntList::Add(Integer aValue) {
  // Room is made before the duplicate tests, so a refused duplicate can still enlarge the storage.
  // The step is at least 1, enough for the one value.
  if (FCount == Capacity()) Items.resize(Items.size() + FGrowBy);
  if (FCount == 0) {
    Items[0] = aValue;
    FCount = 1;
    return;
  }
  // The common cases, a value at either end, without a search.
  const Integer last = Items[FCount - 1];
  if (!Before(aValue, last)) {
    if (FUnique && aValue == last) return;
    Items[FCount++] = aValue;
    return;
  }
  const Integer first = Items[0];
  if (!Before(first, aValue)) {
    if (FUnique && aValue == first) return;
    InsertAt(0, aValue);
    return;
  }
  // Here the list has at least two items and the value lies strictly between first and last.
  // Adding 25 to 10, 20, 30 tries index 1, then 2, and ends with lo at 2, the place before 30.
  Integer lo = 0;
  Integer hi = FCount - 1;
  while (lo <= hi) {
    const Integer mid = lo + (hi - lo) / 2;
    const Integer item = Items[mid];
    if (item == aValue) {
      if (!FUnique) InsertAt(mid, aValue);
      return;
    }
    if (Before(item, aValue))
      lo = mid + 1;
    else
      hi = mid - 1;
  }
  InsertAt(lo, aValue);
}

// Among equal items the first one met by halving is returned, not the lowest index: in 5, 5, 5
// that is 1.
Integer TpsSortedIntList::IndexOf(Integer aValue) const {
  Integer lo = 0;
  Integer hi = FCount - 1;
  while (lo <= hi) {
    const Integer mid = lo + (hi - lo) / 2;
    const Integer item = Items[mid];
    if (item == aValue) return mid;
    if (Before(item, aValue))
      lo = mid + 1;
    else
      hi = mid - 1;
  }
  return -1;
}

void TpsSortedIntList::Remove(Integer aValue) {
  for (Integer index = IndexOf(aValue); index != -1; index = IndexOf(aValue)) {
    Delete(index);
    if (FUnique) break;
  }
}

void TpsSortedIntList::Delete(Integer aIndex) {
  if (aIndex < 0 || aIndex >= FCount) RaiseListIndexError(aIndex);
  std::move(Items.begin() + aIndex + 1, Items.begin() + FCount, Items.begin() + aIndex);
  --FCount;
}

// ---------------------------------------------------------------------------
// TpsSortedLongWordList

TpsSortedLongWordList::TpsSortedLongWordList(bool aAscending, bool aUnique, Integer aCapacity,
                                             Integer aGrowBy)
    : FGrowBy(std::max<Integer>(aGrowBy, 1)),
      Items(std::max<Integer>(aCapacity, 0)),
      FAscending(aAscending),
      FUnique(aUnique),
      InitialCapacity(aCapacity) {}

// The items stay in order, so a place is found by halving: a list of the
// blocks a page's spell pass has read holds tens of thousands.
void TpsSortedLongWordList::Add(uint32_t aValue) {
  const auto begin = Items.begin(), end = Items.begin() + FCount;
  // After the equal items already there.
  const auto place = FAscending ? std::upper_bound(begin, end, aValue)
                                : std::upper_bound(begin, end, aValue, std::greater<uint32_t>());
  if (FUnique && place != begin && *(place - 1) == aValue) return;
  // Kept as an index because the resize below may move the storage and invalidate the iterators.
  const Integer at = static_cast<Integer>(place - begin);
  if (FCount == Capacity()) Items.resize(Items.size() + FGrowBy);
  std::move_backward(Items.begin() + at, Items.begin() + FCount, Items.begin() + FCount + 1);
  Items[at] = aValue;
  ++FCount;
}

void TpsSortedLongWordList::Remove(uint32_t aValue) {
  const auto begin = Items.begin(), end = Items.begin() + FCount;
  const auto range = FAscending ? std::equal_range(begin, end, aValue)
                                : std::equal_range(begin, end, aValue, std::greater<uint32_t>());
  // Closes the gap over the whole run of equals at once: removing 5 from 2, 5, 5, 9 moves 9 to
  // index 1 and lowers the count from 4 to 2.
  std::move(range.second, end, range.first);
  FCount -= static_cast<Integer>(range.second - range.first);
}

bool TpsSortedLongWordList::Contains(uint32_t aValue) const {
  const auto begin = Items.begin(), end = Items.begin() + FCount;
  return FAscending ? std::binary_search(begin, end, aValue)
                    : std::binary_search(begin, end, aValue, std::greater<uint32_t>());
}

uint32_t TpsSortedLongWordList::GetItem(Integer aIndex) const {
  // Checked against FCount, not the vector's size, since leftovers past the count are still in
  // storage.
  if (aIndex < 0 || aIndex >= FCount) RaiseListIndexError(aIndex);
  return Items[aIndex];
}

void TpsSortedLongWordList::Delete(Integer aIndex) {
  if (aIndex < 0 || aIndex >= FCount) RaiseListIndexError(aIndex);
  std::move(Items.begin() + aIndex + 1, Items.begin() + FCount, Items.begin() + aIndex);
  --FCount;
}

void TpsSortedLongWordList::Clear(bool aResetCapacity) {
  FCount = 0;
  if (aResetCapacity) {
    Items.assign(std::max<Integer>(InitialCapacity, 0), 0);
    Items.shrink_to_fit();
  }
}

// ---------------------------------------------------------------------------
// TpsSortedIntPairList

TpsSortedIntPairList::TpsSortedIntPairList(Integer aCapacity, Integer aGrowBy)
    : Items(std::max<Integer>(aCapacity, 0)), FGrowBy(std::max<Integer>(aGrowBy, 1)) {}

void TpsSortedIntPairList::Add(Integer aKey, Integer aValue) {
  if (static_cast<size_t>(FCount) == Items.size()) Items.resize(Items.size() + FGrowBy);
  auto end = Items.begin() + FCount;
  // The first key not below aKey marks the place, so a new 4 among keys 1, 4, 4 goes to index 1.
  auto at = std::lower_bound(Items.begin(), end, aKey,
                             [](const TpsIntPair& p, Integer key) { return p.Key < key; });
  std::move_backward(at, end, end + 1);
  *at = {aKey, aValue};
  ++FCount;
}

// With repeated keys the pair met first by halving answers, which need not be the newest. A stored
// value may itself be -1, so only the result tells whether the key was found.
bool TpsSortedIntPairList::Find(Integer aKey, Integer& aValue) const {
  Integer lo = 0;
  Integer hi = FCount - 1;
  while (lo <= hi) {
    const Integer mid = lo + (hi - lo) / 2;
    if (Items[mid].Key == aKey) {
      aValue = Items[mid].Value;
      return true;
    }
    if (Items[mid].Key < aKey)
      lo = mid + 1;
    else
      hi = mid - 1;
  }
  aValue = -1;
  return false;
}

// ---------------------------------------------------------------------------
// TpsWordList

Integer TpsWordList::Add(Integer aStringIndex, Integer aFirstChar, Integer aLastChar) {
  // Positions are stored as given, unchecked; the result is the index the getters take.
  Words.push_back({aStringIndex, aFirstChar, aLastChar});
  return static_cast<Integer>(Words.size()) - 1;
}

}  // namespace htmldoc
