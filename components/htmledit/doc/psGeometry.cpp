/*
 * Does the integer arithmetic of rectangles, scaling and table columns. Rectangles include their
 * right and bottom edges, which explains the + 1 in the sizes and the strict comparisons in the
 * intersection test. Scaling and column sharing work in double and come back through
 * RoundToInteger, which keeps results within an Integer. Column widths are worked out from the
 * whole list at each request, and GetColumnPosition builds on GetColumnWidth to place a column;
 * nothing is cached.
 */
#include "htmledit/doc/psGeometry.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "htmledit/doc/psContainers.h"
#include "rtl/Convert.h"

namespace htmldoc {

namespace {

// Half to even; a value that is not finite or beyond an Integer is never
// converted (0, or the nearest bound).
Integer RoundToInteger(double aValue) {
  if (!std::isfinite(aValue)) return 0;
  // The bounds are compared as doubles before the cast, because casting a double outside the
  // Integer range is undefined.
  if (aValue >= static_cast<double>(INT_MAX)) return INT_MAX;
  if (aValue <= static_cast<double>(INT_MIN)) return INT_MIN;
  return static_cast<Integer>(rtl::Round(aValue));
}

}  // namespace

TpsRect InitRect(Integer aLeft, Integer aTop, Integer aRight, Integer aBottom) {
  return TpsRect{aLeft, aTop, aRight, aBottom};
}

// Left 0 and Right 9 make 10 columns; a width of 0 needs Right to be Left - 1.
Integer RectWidth(const TpsRect& aRect) { return aRect.Right - aRect.Left + 1; }
Integer RectHeight(const TpsRect& aRect) { return aRect.Bottom - aRect.Top + 1; }

bool RectsIntersectBounds(Integer aLeft1, Integer aTop1, Integer aRight1, Integer aBottom1, Integer aLeft2,
                          Integer aTop2, Integer aRight2, Integer aBottom2) {
  // Two rectangles are apart when one lies wholly beyond the other on some axis. A right edge of
  // 10 meets a left edge of 10, but a right edge of 9 does not.
  return !(aRight1 < aLeft2 || aLeft1 > aRight2 || aBottom1 < aTop2 || aTop1 > aBottom2);
}

bool RectsIntersect(const TpsRect& a, const TpsRect& b) {
  return RectsIntersectBounds(a.Left, a.Top, a.Right, a.Bottom, b.Left, b.Top, b.Right, b.Bottom);
}

// Both ends belong to the range, and each pair must come with its smaller end first.
bool RangesOverlap(Integer aA1, Integer aA2, Integer aB1, Integer aB2) { return aA1 <= aB2 && aB1 <= aA2; }

// The smallest rectangle around both, including area that lies in neither. A default TpsRect
// covers the point 0,0, so it is no neutral start for a running union.
TpsRect RectUnion(const TpsRect& a, const TpsRect& b) {
  return TpsRect{std::min(a.Left, b.Left), std::min(a.Top, b.Top), std::max(a.Right, b.Right),
                 std::max(a.Bottom, b.Bottom)};
}

Integer ScaleByRatio(Integer a, Integer b, Integer c) {
  if (b == 0) return 0;
  // The cast makes the division fractional: 1, 3, 100 gives 33, where integer division would give
  // 0.
  return RoundToInteger(static_cast<double>(a) / b * c);
}

Integer ScaleByInverseRatio(Integer a, Integer b, Integer c) {
  if (a == 0) return 0;
  return RoundToInteger(static_cast<double>(b) / a * c);
}

// ---------------------------------------------------------------------------

Integer TpsRectangleList::Add(const TpsRectangleRecord& aRect) {
  FItems.push_back(aRect);
  return Count() - 1;
}

// The reference points into the vector, so a later Add or Delete can invalidate it.
const TpsRectangleRecord& TpsRectangleList::Get(Integer aIndex) const {
  if (aIndex < 0 || aIndex >= Count()) RaiseListIndexError(aIndex);
  return FItems[aIndex];
}

void TpsRectangleList::Delete(Integer aIndex) {
  if (aIndex < 0 || aIndex >= Count()) RaiseListIndexError(aIndex);
  // Later rectangles move down one place, so indexes returned by Add before this may no longer
  // fit.
  FItems.erase(FItems.begin() + aIndex);
}

bool TpsRectangleSetComparison::Match(const TpsRectangleRecord& aRect) {
  for (Integer i = 0; i < Expected.Count(); ++i) {
    if (Expected.Get(i) == aRect) {
      // A match uses up its expected rectangle, so two equal rectangles after the change need two
      // before it. Order does not matter.
      Expected.Delete(i);
      return true;
    }
  }
  // Stays set from here on, so later matches cannot make IsUnchanged true again.
  Mismatch = true;
  return false;
}

// ---------------------------------------------------------------------------

const TpsColumnWidthList::Entry& TpsColumnWidthList::At(Integer aIndex) const {
  if (aIndex < 0 || aIndex >= Count()) RaiseListIndexError(aIndex);
  return FEntries[aIndex];
}

Integer TpsColumnWidthList::GetWidth(Integer aIndex) const { return At(aIndex).Width; }
Byte TpsColumnWidthList::GetWidthType(Integer aIndex) const { return At(aIndex).WidthType; }

void TpsColumnWidthList::SetWidth(Integer aIndex, Integer aWidth) {
  // Called for its index check alone, which raises before anything is written.
  At(aIndex);
  FEntries[aIndex].Width = aWidth;
}

Byte TpsColumnWidthList::GetColumnWidthTypes() const {
  Byte types = 0;
  for (const Entry& e : FEntries) {
    // Checked before the shift, so the result holds no bits but 1, 2 and 4.
    if (e.WidthType > cwtUnspecified)
      throw EpsHtmlEditException("TpsColumnWidthList.GetColumnWidthTypes: Unkown column width type");
    types |= static_cast<Byte>(1 << e.WidthType);
  }
  return types;
}

// Takes a set of bits, not a type: percent columns are asked for with 1 << cwtPercent. Entries of
// an unknown type are passed over here, where GetColumnWidthTypes raises.
Integer TpsColumnWidthList::SumWidths(Byte aTypeSet) const {
  Integer sum = 0;
  for (const Entry& e : FEntries)
    if (e.WidthType <= cwtUnspecified && (aTypeSet & (1 << e.WidthType))) sum += e.Width;
  return sum;
}

// True for an empty list.
bool TpsColumnWidthList::AllOfType(Byte aWidthType) const {
  return std::all_of(FEntries.begin(), FEntries.end(), [&](const Entry& e) { return e.WidthType == aWidthType; });
}

bool TpsColumnWidthList::AllSameType() const { return FEntries.empty() || AllOfType(FEntries.front().WidthType); }

Integer TpsColumnWidthList::GetColumnWidth(Integer aIndex, Integer aTotalWidth) const {
  // Raises for a bad index, and so for any index into an empty list; past this line Count() is at
  // least 1 and can be a divisor.
  At(aIndex);
  const Byte types = GetColumnWidthTypes();
  // Equality with a single bit means that all columns are of that type.
  if (types == (1 << cwtPercent)) {
    const Integer sum = SumWidths(1 << cwtPercent);
    if (sum == 0) return 0;  // no share to distribute
    std::vector<double> exact(FEntries.size());
    std::vector<Integer> rounded(FEntries.size());
    Integer total = 0;
    for (size_t i = 0; i < FEntries.size(); ++i) {
      // Percentages that do not add up to 100 are scaled until they do: 30 and 30 become 50 and
      // 50.
      const double share = sum == 100 ? FEntries[i].Width : FEntries[i].Width * 100.0 / sum;
      exact[i] = aTotalWidth * share / 100;
      rounded[i] = RoundToInteger(exact[i]);
      total += rounded[i];
    }
    // The remainder goes to the column rounded least; among equal errors
    // the one with the highest index.
    double bound = 100.0;
    size_t chosen = FEntries.size() - 1;
    for (size_t i = FEntries.size(); i-- > 0;) {
      const double error = std::fabs(exact[i] - rounded[i]);
      if (error < bound) {
        bound = error;
        chosen = i;
      }
    }
    // Makes the widths add up to aTotalWidth. Two columns of 50 percent in 101 are 50.5 each, both
    // rounded to 50; the errors tie, so the last gets the missing 1 and they end as 50 and 51.
    rounded[chosen] += aTotalWidth - total;
    return rounded[aIndex];
  }
  if (types == (1 << cwtPixels)) {
    // Negative when the columns ask for more than the total, and then each is narrowed by an equal
    // part. Widths 20 and 30 in 100 leave 50 free, giving 45 and 55.
    const Integer free = aTotalWidth - SumWidths(1 << cwtPixels);
    return FEntries[aIndex].Width + RoundToInteger(static_cast<double>(free) / Count());
  }
  return 0;
}

void TpsColumnWidthList::GetColumnPosition(Integer aIndex, Integer aSpacing, Integer aTotalWidth, Integer& aLeft,
                                           Integer& aWidth) const {
  aLeft = aIndex * aSpacing;
  for (Integer i = 0; i < aIndex; ++i) aLeft += GetColumnWidth(i, aTotalWidth);
  aWidth = GetColumnWidth(aIndex, aTotalWidth);
  // The last column takes what is left over but is not narrowed here. Three pixel columns of 10 in
  // 100 without spacing come to 33 each, and the last becomes 34. With mixed types every width is
  // 0, so the last column gets all the room after the gaps.
  if (aIndex == Count() - 1 && aTotalWidth - aLeft - aWidth > 0) aWidth = aTotalWidth - aLeft;
}

}  // namespace htmldoc
