/*
 * Keeps the pieces of one laid-out text line, text items and embedded nodes, in a single array
 * with their positions and sizes, and answers geometry questions about them. FItems is room that
 * may be larger than the line: only its first FCount entries count, and every scan stops there. An
 * object item holds a slot number into FObjects, where its node pointer lives. Layout appends and
 * removes items, then Trim cuts the room to size. From the finished items, the last class builds
 * the rectangles of smart-tag runs.
 */
#include "htmledit/view/psLineObjects.h"

#include <algorithm>
#include <climits>
#include <cstdint>

#include "htmledit/view/psDocumentNode.h"

namespace htmlview {

// Starts with 32 default items as room while FCount is still zero.
TpsLineObjects::TpsLineObjects(bool aOwnsObjects) : FItems(32), FOwnsObjects(aOwnsObjects) {}

TpsLineObjects::~TpsLineObjects() { Clear(); }

namespace {

// The room a line was laid out in, handed from line to line: a line grows
// its items in it and keeps only an exact copy (Trim), so a page laid out
// line by line does not allocate and first touch each line's room as it
// grows, once more than the items it keeps. The room of a line longer
// than any a window shows is let go rather than kept for good.
constexpr size_t kSpareItems = 4096;

// One buffer per thread, so no lock is needed. It is left empty after each use; only its capacity
// matters.
std::vector<TpsLineItem>& SpareRoom() {
  thread_local std::vector<TpsLineItem> spare;
  return spare;
}

}  // namespace

// Makes room for aAdding more items, at least 8 at a time: with 32 entries full, adding 1 gives 40
// and adding 20 gives 52. References to items do not survive a growth.
void TpsLineObjects::Grow(Integer aAdding) {
  if (static_cast<size_t>(FCount + aAdding) <= FItems.size()) return;
  const size_t capacity = FItems.size() + static_cast<size_t>(aAdding < 9 ? 8 : aAdding);
  std::vector<TpsLineItem>& spare = SpareRoom();
  // The spare is taken only when it can hold the whole new capacity, so the resize below does not
  // allocate. The swap leaves the old, smaller buffer as the spare.
  if (capacity > FItems.capacity() && spare.capacity() >= capacity) {
    spare.assign(FItems.begin(), FItems.begin() + FCount);
    FItems.swap(spare);
    spare.clear();
  }
  FItems.resize(capacity);
}

TpsLineItem& TpsLineObjects::Append(Byte aKind, Integer aX, Integer aY, Integer aHeight, Integer aWidth) {
  TpsLineItem item;
  item.Kind = aKind;
  item.X = aX;
  item.Y = aY;
  item.Height = Fit(aHeight, TpsLineItem::kHeightBits);
  item.Width = Fit(aWidth, TpsLineItem::kWidthBits);
  Place(item);
  ++(aKind == loText ? FTextCount : FObjectCount);
  return FItems[static_cast<size_t>(FCount - 1)];
}

void TpsLineObjects::AddObjectItem(Integer aX, Integer aY, TpsSkinNode* aNode, Integer aHeight, Integer aWidth) {
  if (!FObjects) FObjects = std::make_unique<std::vector<TpsSkinNode*>>();
  // The slot is the list's size before the push, so it is the index the node is about to get.
  Append(loObject, aX, aY, aHeight, aWidth).ObjectSlot = static_cast<uint32_t>(FObjects->size());
  FObjects->push_back(aNode);
}

// Turns the aN-th item of a kind, counted from 0, into an index among all items: in text, object,
// text, text item 1 is at index 2. Gives -1 when there are too few.
Integer TpsLineObjects::IndexOfKind(Byte aKind, Integer aN) const {
  Integer seen = 0;
  for (Integer i = 0; i < FCount; ++i) {
    if (FItems[static_cast<size_t>(i)].Kind != aKind) continue;
    if (seen++ == aN) return i;
  }
  return -1;
}

Integer TpsLineObjects::NextOfKind(Byte aKind, Integer aFrom) const {
  for (Integer i = std::max(aFrom, 0); i < FCount; ++i)
    if (FItems[static_cast<size_t>(i)].Kind == aKind) return i;
  return -1;
}

TpsLineItem* TpsLineObjects::GetTextItem(Integer aN) {
  const Integer i = IndexOfKind(loText, aN);
  return i < 0 ? nullptr : &FItems[static_cast<size_t>(i)];
}

TpsLineItem* TpsLineObjects::GetObjectItem(Integer aN) {
  const Integer i = IndexOfKind(loObject, aN);
  return i < 0 ? nullptr : &FItems[static_cast<size_t>(i)];
}

TpsLineItem* TpsLineObjects::LastTextItem() {
  for (Integer i = FCount - 1; i >= 0; --i)
    if (FItems[static_cast<size_t>(i)].Kind == loText) return &FItems[static_cast<size_t>(i)];
  return nullptr;
}

// Empties the node's slot but never removes it, since erasing it would shift the slots that later
// object items refer to. The node itself is destroyed only when the line owns its objects.
void TpsLineObjects::FreeNode(TpsLineItem& aItem) {
  if (aItem.Kind != loObject) return;
  TpsSkinNode*& node = (*FObjects)[aItem.ObjectSlot];
  if (FOwnsObjects && node) TpsWindowDeleter()(node);
  node = nullptr;
}

void TpsLineObjects::RemoveItem(Integer aIndex) {
  if (aIndex < 0 || aIndex >= FCount) return;
  TpsLineItem& item = FItems[static_cast<size_t>(aIndex)];
  if (item.Kind == loObject) {
    FreeNode(item);
    --FObjectCount;
  } else {
    --FTextCount;
  }
  for (Integer i = aIndex; i + 1 < FCount; ++i) FItems[static_cast<size_t>(i)] = FItems[static_cast<size_t>(i + 1)];
  --FCount;
  // The vacated last entry is reset so that it keeps no stale data from the item moved down.
  FItems[static_cast<size_t>(FCount)] = TpsLineItem{};
}

void TpsLineObjects::RemoveLastTextItem() {
  for (Integer i = FCount - 1; i >= 0; --i) {
    if (FItems[static_cast<size_t>(i)].Kind == loText) {
      RemoveItem(i);
      return;
    }
  }
}

void TpsLineObjects::RemoveLastWord() {
  while (FTextCount > 0 && !LastTextItem()->WordStart) RemoveLastTextItem();
  // The loop above stops at the item that starts the word, which goes here: of "ab cd", d goes in
  // the loop and c now. Objects in between stay.
  RemoveLastTextItem();
}

void TpsLineObjects::Clear() {
  // Nodes are freed first, because FreeNode reads both the items and FObjects.
  for (Integer i = 0; i < FCount; ++i) FreeNode(FItems[static_cast<size_t>(i)]);
  FItems.clear();
  FObjects.reset();
  FCount = 0;
  FTextCount = 0;
  FObjectCount = 0;
}

void TpsLineObjects::Trim() {
  // A laid-out line keeps no room to grow: a page holds one item per
  // character.
  std::vector<TpsLineItem> exact(FItems.begin(), FItems.begin() + FCount);
  std::vector<TpsLineItem>& spare = SpareRoom();
  // The room becomes the spare only if it is bigger than the present one and within the limit;
  // otherwise the assignment below frees it.
  if (FItems.capacity() > spare.capacity() && FItems.capacity() <= kSpareItems) {
    spare.swap(FItems);
    spare.clear();
  }
  FItems = std::move(exact);
  if (FObjects && FObjects->capacity() > FObjects->size()) FObjects->shrink_to_fit();
}

Integer TpsLineObjects::MaxTextHeight() const {
  Integer m = 0;
  for (Integer i = 0; i < FCount; ++i) {
    const TpsLineItem& it = FItems[static_cast<size_t>(i)];
    if (it.Kind == loText) m = std::max(m, it.Height);
  }
  return m;
}

Integer TpsLineObjects::MaxDescent() const {
  Integer m = 0;
  for (Integer i = 0; i < FCount; ++i) {
    const TpsLineItem& it = FItems[static_cast<size_t>(i)];
    if (it.Kind == loText) m = std::max<Integer>(m, it.Descent);
  }
  return m;
}

// Bottom is inclusive: Y 10 with height 16 ends at 25. A line without text gives INT_MAX and -1, a
// top below its bottom.
void TpsLineObjects::GetVerticalExtent(Integer& aTop, Integer& aBottom) const {
  aTop = INT_MAX;
  aBottom = -1;
  for (Integer i = 0; i < FCount; ++i) {
    const TpsLineItem& it = FItems[static_cast<size_t>(i)];
    if (it.Kind != loText) continue;
    aTop = std::min(aTop, it.Y);
    aBottom = std::max(aBottom, it.Y + it.Height - 1);
  }
}

// An object ends a word just as the next word's start does.
Integer TpsLineObjects::LastItemOfWord(Integer aIndex) const {
  Integer i = aIndex;
  while (i + 1 < FCount) {
    const TpsLineItem& next = FItems[static_cast<size_t>(i + 1)];
    if (next.Kind == loObject || next.WordStart) break;
    ++i;
  }
  return i;
}

// Takes indexes among all items, not text ordinals, and includes any gaps between the two.
Integer TpsLineObjects::SpanWidth(Integer aA, Integer aB) const {
  const TpsLineItem& a = FItems[static_cast<size_t>(aA)];
  const TpsLineItem& b = FItems[static_cast<size_t>(aB)];
  return b.X + b.Width - a.X;
}

// The text item aN must exist, as in the other getters below that take a text ordinal. The right
// edge is inclusive.
void TpsLineObjects::GetTextItemHorizontalRange(Integer aN, Integer& aLeft, Integer& aRight) {
  const TpsLineItem* it = GetTextItem(aN);
  aLeft = it->X;
  aRight = it->X + it->Width - 1;
}

void TpsLineObjects::GetTextRange(Integer aA, Integer aB, Integer& aLeft, Integer& aRight) {
  Integer l, r;
  GetTextItemHorizontalRange(aA, aLeft, r);
  GetTextItemHorizontalRange(aB, l, aRight);
}

TpsRect TpsLineObjects::GetTextItemRect(Integer aN) {
  const TpsLineItem* it = GetTextItem(aN);
  return {it->X, it->Y, it->X + it->Width - 1, it->Y + it->Height - 1};
}

// Needs a text item after aN too. Touching items give 0.
Integer TpsLineObjects::GapAfterTextItem(Integer aN) {
  const TpsLineItem* it = GetTextItem(aN);
  const TpsLineItem* next = GetTextItem(aN + 1);
  return next->X - (it->X + it->Width);
}

// Halfway down the part above the descent: Y 10, height 16 and descent 4 give 17, where the
// baseline is 25.
Integer TpsLineObjects::GetStrikeY(Integer aN) {
  const TpsLineItem* it = GetTextItem(aN);
  return it->Y + (it->Height - it->Descent) / 2 + 1;
}

Integer TpsLineObjects::GetBaselineY(Integer aN) {
  const TpsLineItem* it = GetTextItem(aN);
  return it->Y + it->Height - it->Descent - 1;
}

// Both ends are inclusive indexes among all items; objects inside the range keep their X.
void TpsLineObjects::ShiftX(Integer aFrom, Integer aTo, Integer aDelta) {
  if (aDelta == 0 || aTo < aFrom) return;
  for (Integer i = std::max(aFrom, 0); i <= aTo && i < FCount; ++i) {
    TpsLineItem& it = FItems[static_cast<size_t>(i)];
    if (it.Kind == loText) it.X += aDelta;
  }
}

// Merges consecutive text items with the same mark id into one bounding rectangle: ids 3, 3, 5
// give two fragments. Unmarked text ends a fragment, while an object is skipped and does not.
TpsSmartTagFragments::TpsSmartTagFragments(TpsLineObjects& aLines) {
  TpsSmartTagFragment current{INT_MAX, INT_MAX, -1, -1, {}};
  auto close = [&]() {
    FFragments.push_back(current);
    current = {INT_MAX, INT_MAX, -1, -1, {}};
  };
  for (Integer i = 0; i < aLines.Count(); ++i) {
    const TpsLineItem& it = aLines.GetItem(i);
    if (it.Kind != loText) continue;
    const htmldoc::TpsSmartTagMark mark = it.Element ? it.Element->SmartTag() : htmldoc::TpsSmartTagMark{};
    const bool marked = htmldoc::HasSmartTagMark(mark);
    if (marked) {
      if (!current.Mark.Marked) {
        current.Mark = mark;
      } else if (current.Mark.MarkId != mark.MarkId) {
        close();
        current.Mark = mark;
      }
      current.Left = std::min(current.Left, it.X);
      current.Top = std::min(current.Top, it.Y);
      current.Right = std::max(current.Right, it.X + it.Width - 1);
      current.Bottom = std::max(current.Bottom, it.Y + it.Height - 1);
    } else if (current.Mark.Marked) {
      close();
    }
  }
  // A run reaching the end of the line has no later item to close it.
  if (current.Mark.Marked) close();
}

const TpsSmartTagFragment* TpsSmartTagFragments::GetFragment(Integer aIndex) const {
  if (aIndex < 0 || aIndex >= Count()) return nullptr;
  return &FFragments[static_cast<size_t>(aIndex)];
}

}  // namespace htmlview
