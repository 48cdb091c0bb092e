// The focus stack of TpsDataChunk and the navigation of its tag structure:
// partners, blocks around and beside an element, enclosing lists, tables
// and links.
#include <algorithm>
#include <iterator>

#include "htmledit/doc/psDataChunk.h"
#include "htmledit/doc/psLookupLists.h"

namespace htmldoc {

// ---------------------------------------------------------------------------
// Focus

bool TpsDataChunk::Focus(TpsChunkElement* aFirst, TpsChunkElement* aLast) {
  // Nothing is pushed when an end is missing, as with an empty list, so the caller must pair
  // Unfocus only with a true answer; a call after false would undo an outer focus instead.
  if (!aFirst || !aLast) return false;
  if (FStretches) {
    // The ends of the range cut a stretch only where they fall inside it.
    if (aFirst->Prev) CopyStretchCutAfter(aFirst->Prev);
    if (FStretches) CopyStretchCutAfter(aLast);
  }
  // The outer neighbours are noted before the links to them are cut below. With A B C D and a
  // focus on B to C, the entry holds the ends A and D and the neighbours A and D, and the list
  // then reads B C.
  FFocusStack.push_back(TpsDataChunkFocus{FFirst, FLast, aFirst->Prev, aLast->Next});
  TouchKeepingStretches();
  FFirst = aFirst;
  FLast = aLast;
  // With both outer links null, walks that follow Prev or Next stop at the range's edges. The tag
  // searches below therefore see only the focused part: a partner or an enclosing block outside it
  // is not found.
  aFirst->Prev = nullptr;
  aLast->Next = nullptr;
  return true;
}

// Undoes the latest Focus only, so nested calls must be undone in reverse order. The range is
// joined back by its present FFirst and FLast, not by the elements given to Focus, so what was
// inserted or removed at its ends meanwhile is kept.
void TpsDataChunk::Unfocus() {
  if (FFocusStack.empty()) return;
  const TpsDataChunkFocus focus = FFocusStack.back();
  FFocusStack.pop_back();
  TouchKeepingStretches();
  if (FFirst) {
    // Without a neighbour before it, the range began the list, so the present FFirst is already
    // the right start; the saved one may have been removed while focused. The same holds for the
    // end.
    if (focus.Before) {
      focus.Before->Next = FFirst;
      FFirst->Prev = focus.Before;
      FFirst = focus.SavedFirst;
    }
    if (focus.After) {
      focus.After->Prev = FLast;
      FLast->Next = focus.After;
      FLast = focus.SavedLast;
    }
    return;
  }
  // The range was emptied. The neighbours that exist close the gap; a side
  // without one (the range began or ended the list) takes the neighbour of
  // the other side as its end, so no freed element is ever named.
  if (focus.Before) focus.Before->Next = focus.After;
  if (focus.After) focus.After->Prev = focus.Before;
  // If B and C were focused in A B C and both removed, A becomes first and last. If the whole list
  // was focused and emptied, both ends become null.
  FFirst = focus.Before ? focus.SavedFirst : focus.After;
  FLast = focus.After ? focus.SavedLast : focus.Before;
}

// Looks only in the focused part, so a marker outside it gives null, and returns the first in list
// order if a number occurs twice.
TpsChunkElement* TpsDataChunk::FindMarker(Integer aMarker) const {
  for (TpsChunkElement* e = FFirst; e; e = e->Next)
    if (e->Kind == ceMarker && e->MarkerNo == aMarker) return e;
  return nullptr;
}

// The focused range includes the block's own tags. An element in no block focuses the whole
// present list instead, so true does not prove that a block was found; TryFocusBlock makes that
// distinction.
bool TpsDataChunk::FocusBlock(TpsChunkElement* aElement) {
  TpsChunkElement* start = GetBlockStart(aElement);
  if (!start) return Focus(FFirst, FLast);
  TpsChunkElement* end = FindPartnerTag(start, nullptr);
  // Thrown before anything is pushed, so the focus stack is as it was and needs no Unfocus.
  if (!end) throw EpsHtmlEditException("TpsDataChunk.FocusBlock: could not find block end tag!");
  return Focus(start, end);
}

// False means that no block surrounds the element and that the focus is unchanged. A block whose
// closing tag is missing still throws, through FocusBlock.
bool TpsDataChunk::TryFocusBlock(TpsChunkElement* aElement) {
  if (!GetBlockStart(aElement)) return false;
  return FocusBlock(aElement);
}

bool TpsDataChunk::FocusMarkedBlock(Integer aMarker) {
  TpsChunkElement* marker = FindMarker(aMarker);
  if (!marker) throw EpsHtmlEditException("TpsDataChunk.FocusMarkedBlock: could not find marker!");
  return FocusBlock(marker);
}

// Only a marker standing in no block gives false; a marker that is not in the list is an error
// here too.
bool TpsDataChunk::TryFocusMarkedBlock(Integer aMarker) {
  TpsChunkElement* marker = FindMarker(aMarker);
  if (!marker) throw EpsHtmlEditException("TpsDataChunk.FocusMarkedBlock: could not find marker!");
  return TryFocusBlock(marker);
}

bool TpsDataChunk::FocusCursorBlock() {
  TpsChunkElement* cursor = GetCursor();
  if (!cursor) return false;
  FocusBlock(cursor);
  return true;
}

bool TpsDataChunk::FocusCursorTable() {
  TpsChunkElement* cursor = GetCursor();
  if (!cursor) return false;
  // If either tag is not found, Focus receives null, answers false and leaves the list as it was.
  return Focus(FindTag(TAG_TABLE, ttOpening, cursor, false), FindTag(TAG_TABLE, ttClosing, cursor, true));
}

bool TpsDataChunk::FocusSmallestBlockContainingAllSelectedElements() {
  TpsChunkElement* first = nullptr;
  TpsChunkElement* last = nullptr;
  for (TpsChunkElement* e = FFirst; e; e = e->Next) {
    if (!e->Selected) continue;
    if (!first) first = e;
    last = e;
  }
  if (!first)
    throw EpsHtmlEditException(
        "TpsDataChunk.FocusSmallestBlockContainingAllSelectedElements: no selected elements found!");
  // The range starts and ends at selected elements and takes in the unselected ones between them.
  // It is not widened to block tags, so it can hold one tag of a pair without the other.
  return Focus(first, last);
}

// ---------------------------------------------------------------------------
// Partners and blocks

TpsChunkElement* TpsDataChunk::FindPartnerTagEx(TpsChunkElement* aTag, TpsChunkElement* aStop,
                                                bool& aPassedCursor) const {
  // Set before the first return, so the caller can read it after a failed search too.
  aPassedCursor = false;
  if (!IsTagElement(aTag) || aTag->Tag->GetTagType() == ttEmpty) return nullptr;
  const Byte code = aTag->Tag->GetTagCode();
  const bool forward = aTag->Tag->GetTagType() == ttOpening;
  const Byte same = forward ? ttOpening : ttClosing;
  Integer level = 0;
  for (TpsChunkElement* e = forward ? aTag->Next : aTag->Prev; e; e = forward ? e->Next : e->Prev) {
    // The walk ends at the partner, so after a success the flag tells whether the cursor stands
    // between the two tags.
    if (e->Kind == ceCursor) aPassedCursor = true;
    if (IsTagElement(e) && e->Tag->GetTagCode() == code) {
      if (e->Tag->GetTagType() == same) {
        // A further tag of the same code and type opens a nested pair. From the outer of two
        // nested divs, the inner opening tag raises the level to 1, the inner closing tag lowers
        // it to 0, and the next closing tag is the partner.
        ++level;
      } else if (e->Tag->GetTagType() != ttEmpty) {
        if (level == 0) return e;
        --level;
      }
    }
    // Tested after the element itself was looked at, so aStop may be the partner. A null aStop
    // never matches and lets the search run to the end of the list.
    if (e == aStop) return nullptr;
  }
  return nullptr;
}

TpsChunkElement* TpsDataChunk::FindPartnerTag(TpsChunkElement* aTag, TpsChunkElement* aStop) const {
  bool passed;
  return FindPartnerTagEx(aTag, aStop, passed);
}

TpsChunkElement* TpsDataChunk::FindEnclosingTag(Byte aTagCode, Byte aTagType, TpsChunkElement* aStart,
                                                bool aForward) const {
  if (!aStart) return nullptr;
  Integer level = 0;
  // The search starts beside aStart, which takes no part itself. Going back for an opening tag, a
  // complete pair cancels out: its closing tag brings the level to -1, its opening tag is refused
  // there and restores 0, and the next opening tag at 0 encloses aStart. Going forward for a
  // closing tag works the same way with the signs reversed.
  for (TpsChunkElement* e = aForward ? aStart->Next : aStart->Prev; e; e = aForward ? e->Next : e->Prev) {
    if (!IsTagElement(e) || e->Tag->GetTagCode() != aTagCode) continue;
    const Byte type = e->Tag->GetTagType();
    if (type == aTagType && level == 0) return e;
    if (type == ttOpening)
      ++level;
    else if (type == ttClosing)
      --level;
  }
  return nullptr;
}

namespace {

// The walk of GetBlockStart from aFrom backwards, counting only block tags
// that aCounts accepts.
template <typename Counts>
TpsChunkElement* WalkToBlockStart(TpsChunkElement* aFrom, Counts aCounts) {
  Integer closed = 0;
  for (TpsChunkElement* e = aFrom; e; e = e->Prev) {
    if (!aCounts(e)) continue;
    if (TpsDataChunk::IsBlockCloseTag(e)) {
      ++closed;
    } else if (TpsDataChunk::IsBlockOpenTag(e)) {
      // Zero means that each block closed on the way has met its opening tag, so this one is still
      // open at aFrom. Only the number of tags counts here, not whether their codes match.
      if (closed == 0) return e;
      --closed;
    }
  }
  return nullptr;
}

}  // namespace

TpsChunkElement* TpsDataChunk::GetBlockStart(TpsChunkElement* aElement) const {
  // A block opening tag is its own start; a closing tag counts its own
  // block as closed, so it answers the block around.
  return WalkToBlockStart(aElement, [](TpsChunkElement*) { return true; });
}

// Null can mean either that no block surrounds the element or that the block has no closing tag.
TpsChunkElement* TpsDataChunk::GetBlockEnd(TpsChunkElement* aElement) const {
  TpsChunkElement* start = GetBlockStart(aElement);
  return start ? FindPartnerTag(start, nullptr) : nullptr;
}

TpsChunkElement* TpsDataChunk::GetParentBlockStart(TpsChunkElement* aBlockStart) const {
  // Starts one element earlier, because an opening tag given to the walk would be its own answer.
  return aBlockStart ? WalkToBlockStart(aBlockStart->Prev, [](TpsChunkElement*) { return true; }) : nullptr;
}

TpsChunkElement* TpsDataChunk::FindEnclosingBlock(TpsChunkElement* aElement, Byte aTagCode) const {
  // Tags of other codes are left out of the count, so unbalanced blocks of another kind cannot
  // shift the result. An opening tag of aTagCode given as aElement is itself the answer.
  return WalkToBlockStart(aElement, [aTagCode](TpsChunkElement* e) { return TagCodeOf(e) == aTagCode; });
}

TpsChunkElement* TpsDataChunk::FindEnclosingBlockWithin(TpsChunkElement* aElement, Byte aTagCode,
                                                        Integer aMaxLevels) const {
  if (!aElement) return nullptr;
  // The level is the rank of the next enclosing block, 1 for the innermost. With aMaxLevels 2 and
  // text in a p in a td in a tr, the p is compared at 1 and the td at 2, and the search ends
  // before the tr. A block closed before the element lowers the level to 0, so its opening tag
  // fails the test above zero and restores 1.
  Integer level = 1;
  for (TpsChunkElement* e = aElement->Prev; e; e = e->Prev) {
    if (IsBlockCloseTag(e)) {
      --level;
    } else if (IsBlockOpenTag(e)) {
      if (e->Tag->GetTagCode() == aTagCode && level > 0) return e;
      if (level == aMaxLevels) return nullptr;
      ++level;
    }
  }
  return nullptr;
}

bool TpsDataChunk::IsInTextBlock(TpsChunkElement* aElement) const {
  TpsChunkElement* start = GetBlockStart(aElement);
  // Only the innermost block decides: an element between two cells of a row is in the row, even if
  // a text block surrounds the table.
  return start && IsTextBlockCode(start->Tag->GetTagCode());
}

TpsChunkElement* TpsDataChunk::FindBlockTag(TpsChunkElement* aStart, bool aForward) const {
  // The starting element is tested as well. A null start means the whole list from the end that
  // fits the direction, whereas FindBlockOpenTag finds nothing from null.
  TpsChunkElement* e = aStart ? aStart : (aForward ? FFirst : FLast);
  for (; e; e = aForward ? e->Next : e->Prev)
    if (IsBlockTag(e)) return e;
  return nullptr;
}

TpsChunkElement* TpsDataChunk::FindBlockOpenTag(TpsChunkElement* aStart, bool aForward) const {
  for (TpsChunkElement* e = aStart; e; e = aForward ? e->Next : e->Prev)
    if (IsBlockOpenTag(e)) return e;
  return nullptr;
}

TpsChunkElement* TpsDataChunk::FindTextBlockTag(TpsChunkElement* aStart, bool aForward) const {
  TpsChunkElement* e = aStart ? aStart : (aForward ? FFirst : FLast);
  for (; e; e = aForward ? e->Next : e->Prev)
    if (IsBlockTag(e) && IsTextBlockCode(e->Tag->GetTagCode())) return e;
  return nullptr;
}

TpsChunkElement* TpsDataChunk::FindPreviousBlock(TpsChunkElement* aElement) const {
  TpsChunkElement* start = GetBlockStart(aElement);
  if (!start) return nullptr;
  // Going back, the first closing tag belongs to the outermost block ending there. From a p that
  // opens the second li of a list, the answer is the whole first li, not the p inside it.
  for (TpsChunkElement* e = start->Prev; e; e = e->Prev)
    if (IsBlockCloseTag(e)) return FindPartnerTag(e, nullptr);
  return nullptr;
}

TpsChunkElement* TpsDataChunk::FindNextBlock(TpsChunkElement* aElement, bool& aSameLevel) const {
  aSameLevel = true;
  TpsChunkElement* end = GetBlockEnd(aElement);
  if (!end) return nullptr;
  for (TpsChunkElement* e = end->Next; e; e = e->Next) {
    // A closing tag on the way means that a surrounding block was left. From the last p in one li,
    // the next block is the following li, with aSameLevel false. The flag means something only
    // when a block is returned.
    if (IsBlockCloseTag(e)) aSameLevel = false;
    if (IsBlockOpenTag(e)) return e;
  }
  return nullptr;
}

namespace {

// What ends the search for an adjacent block: text, an inline or other
// non-block tag, and any table tag.
bool EndsAdjacentSearch(const TpsChunkElement* e) {
  // Blank characters do not end the search, nor do the cursor, markers and other elements that are
  // neither character nor tag.
  if (e->Kind == ceChar) return !TpsDataChunk::IsBlank(e);
  if (e->Kind != ceTag) return false;
  return !TpsDataChunk::IsBlockTag(e) || TpsDataChunk::IsTableTag(e);
}

}  // namespace

TpsChunkElement* TpsDataChunk::FindAdjacentBlockBefore(TpsChunkElement* aElement, Byte aTagCode) const {
  // The search may leave blocks and enter as many others, so that the block found lies at the
  // depth of the start. Looking for a ul from the opening tag of an li, that tag makes left 1, the
  // end of the li before makes closed 1, and a ul ending right there matches.
  Integer closed = 0, left = 0;
  for (TpsChunkElement* e = aElement; e; e = e->Prev) {
    if (EndsAdjacentSearch(e)) return nullptr;
    if (!IsBlockTag(e)) continue;
    if (IsBlockCloseTag(e)) {
      if (e->Tag->GetTagCode() == aTagCode && closed == left) return e;
      if (e->Tag->GetTagCode() != aTagCode) ++closed;
    } else {
      // An opening tag after a block was entered means that the tail of that block held no match.
      if (closed > 0) return nullptr;
      ++left;
    }
  }
  return nullptr;
}

TpsChunkElement* TpsDataChunk::FindAdjacentBlockAfter(TpsChunkElement* aElement, Byte aTagCode) const {
  // Mirror of the search before: closing tags count as left and opening tags as entered. aElement
  // takes part, so an opening tag of aTagCode given as the start is itself the answer, unless it
  // is a table tag.
  Integer opened = 0, left = 0;
  for (TpsChunkElement* e = aElement; e; e = e->Next) {
    if (EndsAdjacentSearch(e)) return nullptr;
    if (!IsBlockTag(e)) continue;
    if (IsBlockOpenTag(e)) {
      if (e->Tag->GetTagCode() == aTagCode && opened == left) return e;
      if (e->Tag->GetTagCode() != aTagCode) ++opened;
    } else {
      if (opened > 0) return nullptr;
      ++left;
    }
  }
  return nullptr;
}

TpsChunkElement* TpsDataChunk::FindListAroundCursor() const {
  // One count serves all kinds of list, so the innermost list is returned whatever its kind.
  Integer closed = 0;
  for (TpsChunkElement* e = GetCursor(); e; e = e->Prev) {
    if (IsListCloseTag(e)) {
      ++closed;
    } else if (IsListOpenTag(e)) {
      if (closed == 0) return e;
      --closed;
    }
  }
  return nullptr;
}

bool TpsDataChunk::IsInsideTag(TpsChunkElement* aElement, Byte aTagCode) const {
  // An opening tag of aTagCode counts as inside its own pair; a closing tag counts its pair as
  // closed and needs another one around it.
  Integer closed = 0;
  for (TpsChunkElement* e = aElement; e; e = e->Prev) {
    if (IsTag(e, aTagCode, ttClosing)) {
      ++closed;
    } else if (IsTag(e, aTagCode, ttOpening)) {
      if (closed == 0) return true;
      --closed;
    }
  }
  return false;
}

bool TpsDataChunk::IsCursorInsideTag(Byte aTagCode) const {
  TpsChunkElement* cursor = GetCursor();
  return cursor && IsInsideTag(cursor, aTagCode);
}

bool TpsDataChunk::ContainsBlockTag(TpsChunkElement* aFirst, TpsChunkElement* aLast, Byte aTagCode) const {
  for (TpsChunkElement* e = aFirst; e; e = e->Next) {
    if (IsBlockTag(e) && e->Tag->GetTagCode() == aTagCode) return true;
    // Tested after the element, so aLast is included. If aLast is null or does not follow aFirst,
    // the search runs to the end of the list.
    if (e == aLast) break;
  }
  return false;
}

bool TpsDataChunk::BlockHasContent(TpsChunkElement* aElement) {
  // The focus is borrowed to bound the loop and is given back by the Unfocus below, so no return
  // may be added between the two. For an element in no block, the answer covers the whole present
  // list.
  if (!FocusBlock(aElement)) return false;
  bool found = false;
  for (TpsChunkElement* e = FFirst; e && !found; e = e->Next)
    found = IsNonBlankCharacter(e) || (IsImageTag(e) && e->Tag->GetTagType() == ttEmpty);
  Unfocus();
  return found;
}

Integer TpsDataChunk::CountBlockTags(const std::vector<Byte>& aTagCodes, Integer aLevel) const {
  // The depth is that of the blocks the layout makes: a closing tag ends
  // the innermost open block of its code (and any left open inside it); one
  // that closes no open block ends nothing. Counted naively, a stray
  // "</li>" in a cell hid the row's next cell, and the row then laid out
  // more cells than it had counted.
  Integer count = 0;
  std::vector<Byte> open;
  for (const TpsChunkElement* e = FFirst; e; e = e->Next) {
    if (IsBlockOpenTag(e)) {
      const Byte code = e->Tag->GetTagCode();
      // The size is taken before this block is added, so level 0 is a block with none around it
      // and -1 takes every depth. With a row focused, the row is at 0 and its cells at 1.
      if ((aLevel == -1 || static_cast<Integer>(open.size()) == aLevel) &&
          std::find(aTagCodes.begin(), aTagCodes.end(), code) != aTagCodes.end())
        ++count;
      open.push_back(code);
    } else if (IsBlockCloseTag(e)) {
      const auto closed = std::find(open.rbegin(), open.rend(), e->Tag->GetTagCode());
      // The base of a reverse iterator points one past its element, hence the step back. With tr,
      // td and p open, a closing td removes td and p, and the next td is again counted at level 1.
      if (closed != open.rend()) open.erase(std::prev(closed.base()), open.end());
    }
  }
  return count;
}

Byte TpsDataChunk::GetLeadingBlockTagCode() const {
  const TpsChunkElement* e = FFirst;
  // A rule is shown where it stands: a block after it does not start here.
  while (e && ((IsBlank(e) && !e->Placeholder) || (e->Kind == ceIgnore && !IsRuleElement(e)))) e = e->Next;
  // Text, a placeholder or a rule met first gives TAG_UNKNOWN, as does a list that runs out.
  return IsBlockOpenTag(e) ? e->Tag->GetTagCode() : TAG_UNKNOWN;
}

bool TpsDataChunk::IsEmptyParagraphTag(TpsChunkElement* aElement) const {
  // The last test matters when the tag ends the list: partner and next element are then both null
  // and would compare equal. Even a blank or the cursor between the tags makes the paragraph not
  // empty.
  if (IsTag(aElement, TAG_P, ttOpening)) return FindPartnerTag(aElement, nullptr) == aElement->Next && aElement->Next;
  if (IsTag(aElement, TAG_P, ttClosing)) {
    TpsChunkElement* partner = FindPartnerTag(aElement, nullptr);
    return partner && partner->Next == aElement;
  }
  return false;
}

bool TpsDataChunk::FindEmptyParagraphAfter(TpsChunkElement* aElement, TpsChunkElement*& aOpenTag) const {
  aOpenTag = nullptr;
  TpsChunkElement* next = aElement ? aElement->Next : nullptr;
  // Only the directly following element is looked at; a blank or marker in between gives false.
  if (!IsTag(next, TAG_P, ttOpening) || !IsEmptyParagraphTag(next)) return false;
  aOpenTag = next;
  return true;
}

bool TpsDataChunk::FindEmptyParagraphBefore(TpsChunkElement* aElement, TpsChunkElement*& aCloseTag) const {
  aCloseTag = nullptr;
  TpsChunkElement* previous = aElement ? aElement->Prev : nullptr;
  if (!IsTag(previous, TAG_P, ttClosing) || !IsEmptyParagraphTag(previous)) return false;
  aCloseTag = previous;
  return true;
}

TpsChunkElement* TpsDataChunk::GetEnclosingLink(TpsChunkElement* aElement) const {
  if (!aElement || TagCodeOf(aElement) == TAG_A) return nullptr;
  // The nearest a tag decides without counting, which relies on links not being nested: an opening
  // tag means its link is still open, a closing one that it ended before the element.
  TpsChunkElement* link = FindTagOfCode(TAG_A, aElement, false);
  return IsTag(link, TAG_A, ttOpening) ? link : nullptr;
}

bool TpsDataChunk::IsInsideLink(uint32_t aElementId) const {
  TpsChunkElement* element = FindElementById(aElementId);
  if (!element) return false;
  TpsChunkElement* link = FindTagOfCode(TAG_A, element, false);
  return IsTag(link, TAG_A, ttOpening);
}

TpsChunkElement* TpsDataChunk::FindFirstNonBlankCharacterOutsideTables() {
  const auto firstIn = [](TpsChunkElement* aFrom, TpsChunkElement* aTo) -> TpsChunkElement* {
    for (TpsChunkElement* e = aFrom; e && e != aTo; e = e->Next)
      if (IsNonBlankCharacter(e)) return e;
    return nullptr;
  };
  TpsChunkElement* from = FFirst;
  while (from) {
    TpsChunkElement* table = FindTag(TAG_TABLE, ttOpening, from, true);
    TpsChunkElement* end = table ? FindPartnerTag(table, nullptr) : nullptr;
    // Without a further complete table, the rest is searched to its end, including the text of a
    // table whose closing tag is missing.
    if (!table || !end) return firstIn(from, nullptr);
    if (TpsChunkElement* found = firstIn(from, table)) return found;
    // The partner search counts nested tables, so this passes the outer table with all it holds. A
    // table at the end of the list leaves null and ends the loop.
    from = end->Next;
  }
  return nullptr;
}

TpsChunkElement* TpsDataChunk::GetNonBlankCharacter(Integer aIndex) const {
  // The index counts from zero over non-blank characters only; one that is negative or too large
  // gives null.
  Integer index = 0;
  for (TpsChunkElement* e = FFirst; e; e = e->Next) {
    if (!IsNonBlankCharacter(e)) continue;
    if (index == aIndex) return e;
    ++index;
  }
  return nullptr;
}

}  // namespace htmldoc
