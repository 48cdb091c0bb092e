#pragma once
// The laid-out content of one text line: an item per non-blank character
// and one per inline object (the wrapper of an inline image), in document
// order, each with its rectangle relative to the text node. Painting, hit
// tests, the caret, selection rectangles, underlines and smart-tag marks
// all read it. TpsSmartTagFragments turns the marked characters into the
// rectangles to underline.
#include <cstdint>
#include <memory>
#include <vector>

#include "htmledit/doc/psDataChunk.h"
#include "htmledit/view/psViewTypes.h"

namespace htmlview {

class TpsSkinNode;

constexpr Byte loText = 0;
constexpr Byte loObject = 1;

// One per character of a laid-out line, so a big page holds millions: the
// glyph's own measures are small numbers (a font's descent) and a text item
// never has a node, nor an object item an element. The measures are kept
// in bit fields wide enough for any glyph and picture (Append clamps), and
// the element in a 32-bit link, so that an item takes 20 bytes; an object
// item's node, one in many hundred items, is kept by its list (Node), the
// item holding its number there. A text item's Y holds its raised or
// lowered offset until the line places it on the baseline.
struct TpsLineItem {
  static constexpr Integer kWidthBits = 24;
  static constexpr Integer kHeightBits = 20;
  static constexpr Integer kDescentBits = 12;

  Integer X = -1;
  Integer Y = -1;
  Integer Width : kWidthBits = 0;
  Byte Kind : 1 = loText;
  bool WordStart : 1 = false;
  // A blank stands between the item before and this one (a word, a
  // picture or a control): the line gives it a space's width.
  bool BlankBefore : 1 = false;
  Integer Height : kHeightBits = 0;
  // Text items.
  Integer Descent : kDescentBits = 0;
  union {
    htmldoc::TpsElementLink Element{};  // text items
    uint32_t ObjectSlot;                // object items: its node's place in the list's
  };
};
static_assert(sizeof(TpsLineItem) <= (PS_ELEMENT_POOL ? 20 : 24), "a line item has grown");

class TpsLineObjects {
 public:
  // With aOwnsObjects the list frees the nodes of its object items.
  explicit TpsLineObjects(bool aOwnsObjects);
  ~TpsLineObjects();
  TpsLineObjects(const TpsLineObjects&) = delete;
  TpsLineObjects& operator=(const TpsLineObjects&) = delete;

  // Called once per character of every line laid out: inline, and the
  // item written whole, its room grown only when the line runs out of it.
  void AddTextItem(Integer aX, Integer aY, htmldoc::TpsChunkElement* aElement, Integer aDescent, bool aWordStart,
                   Integer aHeight, Integer aWidth) {
    TpsLineItem item;
    item.X = aX;
    item.Y = aY;
    item.Width = Fit(aWidth, TpsLineItem::kWidthBits);
    item.WordStart = aWordStart;
    item.Height = Fit(aHeight, TpsLineItem::kHeightBits);
    item.Descent = Fit(aDescent, TpsLineItem::kDescentBits);
    item.Element = aElement;
    Place(item);
    ++FTextCount;
  }
  void AddObjectItem(Integer aX, Integer aY, TpsSkinNode* aNode, Integer aHeight, Integer aWidth);

  TpsLineItem& GetItem(Integer aIndex) { return FItems[static_cast<size_t>(aIndex)]; }
  // An object item's node; nullptr for a text item.
  TpsSkinNode* Node(const TpsLineItem& aItem) const {
    return aItem.Kind == loObject ? (*FObjects)[aItem.ObjectSlot] : nullptr;
  }
  const TpsLineItem& GetItem(Integer aIndex) const { return FItems[static_cast<size_t>(aIndex)]; }
  // The aN-th item of that kind, from 0; nullptr when there is none.
  TpsLineItem* GetTextItem(Integer aN);
  TpsLineItem* GetObjectItem(Integer aN);
  // -1 when there is none.
  Integer IndexOfKind(Byte aKind, Integer aN) const;
  Integer NextOfKind(Byte aKind, Integer aFrom) const;
  TpsLineItem* LastTextItem();

  void RemoveItem(Integer aIndex);
  void RemoveLastTextItem();
  // Removes the text items of the last word.
  void RemoveLastWord();
  void Clear();
  void Trim();

  Integer MaxTextHeight() const;
  Integer MaxDescent() const;
  // MaxInt and -1 without text items.
  void GetVerticalExtent(Integer& aTop, Integer& aBottom) const;
  // From aIndex on, the last index before an object item or a word start
  // (or before the end).
  Integer LastItemOfWord(Integer aIndex) const;
  Integer SpanWidth(Integer aA, Integer aB) const;
  void GetTextItemHorizontalRange(Integer aN, Integer& aLeft, Integer& aRight);
  void GetTextRange(Integer aA, Integer aB, Integer& aLeft, Integer& aRight);
  TpsRect GetTextItemRect(Integer aN);
  Integer GapAfterTextItem(Integer aN);
  Integer GetStrikeY(Integer aN);
  Integer GetBaselineY(Integer aN);
  void ShiftX(Integer aFrom, Integer aTo, Integer aDelta);

  Integer Count() const { return FCount; }
  Integer Capacity() const { return static_cast<Integer>(FItems.size()); }
  Integer TextCount() const { return FTextCount; }
  Integer ObjectCount() const { return FObjectCount; }
  bool OwnsObjects() const { return FOwnsObjects; }

 private:
  void Grow(Integer aAdding);
  TpsLineItem& Append(Byte aKind, Integer aX, Integer aY, Integer aHeight, Integer aWidth);
  void Place(const TpsLineItem& aItem) {
    if (static_cast<size_t>(FCount) >= FItems.size()) Grow(1);
    FItems[static_cast<size_t>(FCount++)] = aItem;
  }
  // A value as a signed bit field of aBits holds it: clamped to its range.
  static Integer Fit(Integer aValue, Integer aBits) {
    const Integer limit = (1 << (aBits - 1)) - 1;
    return aValue < -limit - 1 ? -limit - 1 : aValue > limit ? limit : aValue;
  }
  void FreeNode(TpsLineItem& aItem);

  std::vector<TpsLineItem> FItems;  // its size is the capacity
  // The object items' nodes, by ObjectSlot; made for the first (most lines
  // hold none).
  std::unique_ptr<std::vector<TpsSkinNode*>> FObjects;
  Integer FCount = 0;
  Integer FTextCount = 0;
  Integer FObjectCount = 0;
  bool FOwnsObjects;
};

struct TpsSmartTagFragment {
  Integer Left;
  Integer Top;
  Integer Right;
  Integer Bottom;
  htmldoc::TpsSmartTagMark Mark;
};

class TpsSmartTagFragments {
 public:
  explicit TpsSmartTagFragments(TpsLineObjects& aLines);
  Integer Count() const { return static_cast<Integer>(FFragments.size()); }
  // nullptr out of range.
  const TpsSmartTagFragment* GetFragment(Integer aIndex) const;

 private:
  std::vector<TpsSmartTagFragment> FFragments;
};

}  // namespace htmlview
