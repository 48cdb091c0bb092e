// The cursor of TpsDataChunk and the positions around it: cursor moves,
// queries at the cursor, words, numbered markers, the selection flags and
// the smart-tag marks that the background analysis puts on characters.
#include "htmledit/doc/psDataChunk.h"
#include "htmledit/doc/psCustomBlocks.h"
#include "htmledit/doc/psLookupLists.h"

namespace htmldoc {

namespace {

// Gives the neighbour on the side asked for, null past either end. The element itself must not be
// null, so callers test the cursor before they step from it.
TpsChunkElement* Step(const TpsChunkElement* e, bool aForward) { return aForward ? e->Next : e->Prev; }

}  // namespace

// ---------------------------------------------------------------------------
// Cursor moves

void TpsDataChunk::InsertCursor(TpsChunkElement* aElement, bool aAfter) {
  InsertElement(NewCursorElement(), aElement, aAfter);
}

// A chunk's existing cursor element is unlinked and linked again at the target; a new one is made
// only when the chunk has none. A call whose target is the cursor itself must return early,
// because unlinking it would take away the very element the insertion is anchored to.
void TpsDataChunk::MoveCursor(TpsChunkElement* aTarget, bool aAfter) {
  TpsChunkElement* cursor = GetCursor();
  if (cursor == aTarget && cursor) return;
  if (cursor)
    UnlinkElement(cursor);
  else
    cursor = NewCursorElement();
  InsertElement(cursor, aTarget, aAfter);
}

// The marker is the anchor of the move, so it can be removed only once the cursor stands beside
// it.
void TpsDataChunk::MoveCursorToMarker(Integer aMarker, bool aRemoveMarker, bool aAfter) {
  TpsChunkElement* marker = FindMarker(aMarker);
  MoveCursor(marker, aAfter);
  if (aRemoveMarker) RemoveElement(marker, true);
}

// The position is found in stages: before the first non-blank character, failing that before the
// first blank, failing that before the first element. From there the cursor is moved further left
// over what must stay behind it. For an opening custom tag, an opening link and then text, it
// starts before the text, moves before the link and ends before the custom tag.
void TpsDataChunk::MoveCursorToStart() {
  TpsChunkElement* cursor = GetCursor();
  if (cursor)
    UnlinkElement(cursor);
  else
    cursor = NewCursorElement();
  // Tested after the unlinking, so a chunk that held nothing but its cursor also counts as empty
  // here and simply gets it back.
  if (!FFirst) {
    AddElement(cursor);
    return;
  }
  // The cursor is out of the list during these searches, so FFirst is real content and the
  // fallback below cannot pick the cursor as its own target.
  TpsChunkElement* target = nullptr;
  for (TpsChunkElement* e = FFirst; e && !target; e = e->Next)
    if (IsNonBlankCharacter(e)) target = e;
  for (TpsChunkElement* e = FFirst; e && !target; e = e->Next)
    if (IsBlank(e)) target = e;
  if (!target) target = FFirst;
  InsertBefore(cursor, target);
  // Before an embedded node, a link or a custom tag that precedes it.
  for (TpsChunkElement* e = FFirst; e != cursor; e = e->Next) {
    if (e->Kind == ceNode) {
      MoveElementBefore(cursor, e);
      break;
    }
  }
  // A pre, an address, a dd ... is a block of its own: the cursor stays inside it.
  for (Byte code : {TAG_A, TAG_CUST}) {
    // Each search runs back from where the cursor stands by then. The link comes first, so that a
    // custom tag opened before the link is still found from the new position.
    TpsChunkElement* open = FindTag(code, ttOpening, cursor, false);
    if (open && !IsCustomBlockTag(open)) MoveElementBefore(cursor, open);
  }
}

// The end is looked for in order: before a line break, inside the innermost custom block that
// closes at the end, and only then after the last element. An empty chunk just gets a cursor.
void TpsDataChunk::MoveCursorToEnd() {
  if (!FFirst) {
    AppendCursor();
    return;
  }
  if (TpsChunkElement* lineBreak = FindTagOfCode(TAG_BR, nullptr, false)) {
    MoveCursor(lineBreak, false);
    return;
  }
  // A line that ends a pre, an address, a dd ... (its closing tag, with the
  // closing inline tags, blanks and the closing tags of the blocks around it
  // after it) ends before the innermost block's closing tag, inside it.
  TpsChunkElement* innermost = nullptr;
  // Walking back from the end meets the outer closing tags first, and each further one overwrites
  // innermost. When the walk stops at real content, innermost holds the leftmost tag, which closes
  // the deepest block.
  for (TpsChunkElement* e = FLast; e; e = e->Prev) {
    if (IsCustomCloseTag(e) && IsCustomBlockTag(e)) {
      innermost = e;
      continue;
    }
    if (!(e->Kind == ceCursor || IsSpaceOrTab(e) || IsInlineCloseTag(e))) break;
  }
  if (innermost) {
    // A cursor already directly before that tag is left alone, so the list is not changed for
    // nothing.
    if (!(innermost->Prev && innermost->Prev->Kind == ceCursor)) MoveCursor(innermost, false);
    return;
  }
  if (FLast->Kind != ceCursor) MoveCursor(FLast, true);
}

// Without a single character in the chunk the cursor is not touched, and false tells the caller
// so.
bool TpsDataChunk::TryMoveCursorToEnd() {
  if (!FindElementOfKind(ceChar, true, nullptr)) return false;
  MoveCursorToEnd();
  return true;
}

void TpsDataChunk::MoveCursorBeforeEmbeddedNode() {
  MoveCursor(FindElementOfKind(ceNode, true, nullptr), false);
}

// Tags, markers and other elements between the cursor and the next character are passed over in
// the same step, and the cursor lands directly after that character. False means that there is no
// character ahead or no cursor at all.
bool TpsDataChunk::MoveCursorRight() {
  TpsChunkElement* next = GetCharacterNextToCursor(false, false);
  if (!next) return false;
  MoveCursor(next, true);
  return true;
}

bool TpsDataChunk::MoveCursorLeft() {
  TpsChunkElement* previous = GetCharacterNextToCursor(true, false);
  if (!previous) return false;
  // Custom tags and embedded nodes directly in front of the character are taken along, so the
  // cursor ends before the wrapper and not between it and its character.
  TpsChunkElement* target = previous;
  while (target->Prev && (IsCustomTag(target->Prev) || target->Prev->Kind == ceNode)) target = target->Prev;
  MoveCursor(target, false);
  return true;
}

// Characters of class 0 are skipped first, then one run of a single other class. With the classes
// 1 1 0 2 2 0 before the cursor, it passes the 0 and both 2s and stops before the first 2. False
// means no character of another class was found, though the cursor may have moved over class 0 by
// then.
bool TpsDataChunk::MoveCursorWordLeft() {
  // Evaluated afresh on each call because the cursor moves between calls; -1 stands for no
  // character on that side, which also ends the loops.
  const auto classBefore = [this]() -> Integer {
    TpsChunkElement* c = GetCharacterNextToCursor(true, false);
    return c ? GetCharClass(c->Char) : -1;
  };
  if (classBefore() < 0) return false;
  while (classBefore() == 0)
    if (!MoveCursorLeft()) return false;
  if (classBefore() < 0) return false;
  const Integer wordClass = classBefore();
  while (classBefore() == wordClass) MoveCursorLeft();
  return true;
}

// Passes the run of the class that follows the cursor, then the class 0 characters after it. With
// 1 1 0 2 ahead it stops before the 2 and returns true. With 1 1 0 it moves to the end and returns
// false, so aMoved is what tells a caller that the cursor left its place.
bool TpsDataChunk::MoveCursorWordRight(bool& aMoved) {
  aMoved = false;
  const auto classAfter = [this]() -> Integer {
    TpsChunkElement* c = GetCharacterNextToCursor(false, false);
    return c ? GetCharClass(c->Char) : -1;
  };
  const Integer first = classAfter();
  if (first < 0) return false;
  while (classAfter() == first && MoveCursorRight()) aMoved = true;
  while (classAfter() == 0) MoveCursorRight();
  return classAfter() >= 0;
}

namespace {

// The tags of a pre, an address, a dd and the other blocks kept as custom
// pairs are a block's edges: the cursor is never moved out over them.
bool IsWrapperStep(const TpsChunkElement* e) {
  return e && ((TpsDataChunk::IsCustomTag(e) && !IsCustomBlockTag(e)) || e->Kind == ceNode);
}

}  // namespace

// The walk goes on over wrapper tags and embedded nodes, and inside a link it passes whatever
// comes, text included, so that the cursor is not left in the middle of the link. If no step is
// possible the cursor is not relinked.
void TpsDataChunk::MoveCursorBackOverCustomTags() {
  TpsChunkElement* cursor = GetCursor();
  if (!cursor) return;
  TpsChunkElement* e = cursor;
  while (e->Prev && (IsWrapperStep(e->Prev) || GetEnclosingLink(e))) e = e->Prev;
  if (e != cursor) MoveCursor(e, false);
}

// The mirror of MoveCursorBackOverCustomTags: the same tests towards the end, with the cursor put
// after the last element passed.
void TpsDataChunk::MoveCursorForwardOverCustomTags() {
  TpsChunkElement* cursor = GetCursor();
  if (!cursor) return;
  TpsChunkElement* e = cursor;
  while (e->Next && (IsWrapperStep(e->Next) || GetEnclosingLink(e))) e = e->Next;
  if (e != cursor) MoveCursor(e, true);
}

void TpsDataChunk::InsertElementAtCursor(TpsChunkElement* aElement, bool aBefore) {
  TpsChunkElement* cursor = GetCursor();
  // InsertElement takes an "after" flag, hence the inverted aBefore.
  if (cursor) InsertElement(aElement, cursor, !aBefore);
}

// Takes the direct neighbour whatever its kind, so a tag or a marker beside the cursor goes before
// the character behind it. Nothing happens at the edge of the chunk or without a cursor.
void TpsDataChunk::DeleteElementNextToCursor(bool aForward) {
  TpsChunkElement* cursor = GetCursor();
  TpsChunkElement* neighbour = cursor ? Step(cursor, aForward) : nullptr;
  if (neighbour) RemoveElement(neighbour, true);
}

// ---------------------------------------------------------------------------
// Queries at the cursor

TpsChunkElement* TpsDataChunk::GetAdjacentCharacter(TpsChunkElement* aElement, bool aBackward,
                                                    bool aSkipBlanks) const {
  // Null is accepted on purpose: callers pass the result of GetCursor or of an earlier search
  // straight in and get null back.
  if (!aElement) return nullptr;
  // The walk begins at the neighbour, so aElement itself is never the result. Elements that are
  // not characters are passed over, which is why a word split by inline tags still reads as one
  // word to the callers.
  for (TpsChunkElement* e = Step(aElement, !aBackward); e; e = Step(e, !aBackward))
    if (e->Kind == ceChar && !(aSkipBlanks && IsSpaceOrTab(e))) return e;
  return nullptr;
}

TpsChunkElement* TpsDataChunk::GetCharacterNextToCursor(bool aBackward, bool aSkipBlanks) const {
  return GetAdjacentCharacter(GetCursor(), aBackward, aSkipBlanks);
}

TpsChunkElement* TpsDataChunk::FindContentNextToCursor(bool aForward) const {
  TpsChunkElement* cursor = GetCursor();
  TpsChunkElement* from = cursor ? Step(cursor, aForward) : nullptr;
  return from ? FindContentElement(from, aForward) : nullptr;
}

TpsChunkElement* TpsDataChunk::GetImageNextToCursor(bool aForward) const {
  TpsChunkElement* cursor = GetCursor();
  TpsChunkElement* e = cursor ? Step(cursor, aForward) : nullptr;
  // One custom tag at most is stepped over, so an image behind two of them is not reported.
  if (IsCustomTag(e)) e = Step(e, aForward);
  return IsImageTag(e) ? e : nullptr;
}

bool TpsDataChunk::HasEmbeddedNodeBeforeCursor() const {
  TpsChunkElement* cursor = GetCursor();
  for (TpsChunkElement* e = cursor ? cursor->Prev : nullptr; e; e = e->Prev)
    if (e->Kind == ceNode) return true;
  return false;
}

// Looks past tags, markers and nodes for the nearest thing that settles the question. With a blank
// and then a break ahead, the answer is true if aIgnoreBlanks is set and false otherwise. Reaching
// the end of the chunk gives false.
bool TpsDataChunk::IsCursorAtLineBreak(bool aForward, bool aIgnoreBlanks) const {
  TpsChunkElement* cursor = GetCursor();
  if (!cursor) return false;
  for (TpsChunkElement* e = Step(cursor, aForward); e; e = Step(e, aForward)) {
    if (IsTag(e, TAG_BR, ttEmpty)) return true;
    // A picture between stands where a character would: the break is
    // not the cursor's neighbour.
    if (IsImageTag(e)) return false;
    if (e->Kind == ceChar && !(aIgnoreBlanks && IsSpaceOrTab(e))) return false;
  }
  return false;
}

// Unlike GetAdjacentCharacter this stops at a line break and returns anything that
// ShowsAsCharacter accepts, so the result need not be a character element.
TpsChunkElement* TpsDataChunk::GetShownNextToCursor(bool aBackward) const {
  TpsChunkElement* cursor = GetCursor();
  for (TpsChunkElement* e = cursor ? Step(cursor, !aBackward) : nullptr; e; e = Step(e, !aBackward)) {
    // A line break ends the line: what the next line shows is no
    // neighbour of the caret (a blank that starts it shows nothing).
    if (IsTag(e, TAG_BR, ttEmpty)) return nullptr;
    if (ShowsAsCharacter(e)) return e;
  }
  return nullptr;
}

bool TpsDataChunk::IsBlankBeforeCursor() const { return IsSpaceOrTab(GetShownNextToCursor(true)); }

bool TpsDataChunk::IsBlankAfterCursor() const { return IsSpaceOrTab(GetShownNextToCursor(false)); }

// Both neighbours are handed out even when the result is false, and either can be null at the edge
// of a line or of the chunk.
bool TpsDataChunk::GetBlanksAroundCursor(TpsChunkElement*& aBefore, TpsChunkElement*& aAfter) const {
  aBefore = GetShownNextToCursor(true);
  aAfter = GetShownNextToCursor(false);
  return IsSpaceOrTab(aBefore) && IsSpaceOrTab(aAfter);
}

// Only the direct neighbours count, so a marker between the cursor and a tag already makes the
// pair not empty. The two references are set to whatever stands there, and they are the wanted
// pair only when the result is true.
bool TpsDataChunk::FindEmptyTagPairAtCursor(Byte aTagCode, TpsChunkElement*& aOpen,
                                            TpsChunkElement*& aClose) const {
  TpsChunkElement* cursor = GetCursor();
  aOpen = cursor ? cursor->Prev : nullptr;
  aClose = cursor ? cursor->Next : nullptr;
  return IsTag(aOpen, aTagCode, ttOpening) && IsTag(aClose, aTagCode, ttClosing);
}

TpsChunkElement* TpsDataChunk::FindCustomTagBeforeCursor() const {
  TpsChunkElement* cursor = GetCursor();
  return cursor ? FindTag(TAG_CUST, ttOpening, cursor, false) : nullptr;
}

bool TpsDataChunk::IsCursorInEmptyInlineTag() const {
  TpsChunkElement* cursor = GetCursor();
  return cursor && IsInlineOpenTag(cursor->Prev) && IsInlineCloseTag(cursor->Next);
}

// ---------------------------------------------------------------------------
// Words and characters

bool TpsDataChunk::GetWordAtCursor(TpsChunkElement*& aFirst, TpsChunkElement*& aLast) const {
  aFirst = aLast = nullptr;
  TpsChunkElement* cursor = GetCursor();
  if (!cursor) return false;
  // Follows word characters away from the cursor and returns the last one reached, or null if the
  // nearest character on that side does not belong to a word.
  const auto furthest = [this, cursor](bool aBackward) {
    TpsChunkElement* reached = nullptr;
    for (TpsChunkElement* c = GetAdjacentCharacter(cursor, aBackward, false); IsWordCharacterElement(c);
         c = GetAdjacentCharacter(c, aBackward, false))
      reached = c;
    return reached;
  };
  // With the cursor inside "word" after the o, this gives w and d. With the cursor after the d,
  // the backward walk gives w and the forward one null, and the fallback below takes the d as the
  // end. If neither side has a word character, both stay null and the result is false.
  aFirst = furthest(true);
  aLast = furthest(false);
  // A word on one side only: it ends (or starts) next to the cursor.
  if (!aLast && aFirst) aLast = GetAdjacentCharacter(cursor, true, false);
  if (!aFirst && aLast) aFirst = GetAdjacentCharacter(cursor, false, false);
  return aFirst && aLast;
}

TpsChunkElement* TpsDataChunk::FindFirstWordCharacter() const {
  for (TpsChunkElement* e = FFirst; e; e = e->Next)
    if (IsWordCharacterElement(e)) return e;
  return nullptr;
}

// Goes back to the last word character, then on to the start of its run: for "one two." it passes
// the full stop, meets the o of "two" and ends at its t. Without a word character, start stays
// null and so does the result.
TpsChunkElement* TpsDataChunk::FindLastWordStart() const {
  TpsChunkElement* start = nullptr;
  for (TpsChunkElement* e = FLast; e && !start; e = e->Prev)
    if (IsWordCharacterElement(e)) start = e;
  for (TpsChunkElement* c = GetAdjacentCharacter(start, true, false); IsWordCharacterElement(c);
       c = GetAdjacentCharacter(c, true, false))
    start = c;
  return start;
}

// The given element is not tested itself; it is returned unchanged when the next character does
// not continue a word.
TpsChunkElement* TpsDataChunk::FindWordEnd(TpsChunkElement* aElement) const {
  TpsChunkElement* end = aElement;
  for (TpsChunkElement* c = GetAdjacentCharacter(aElement, false, false); IsWordCharacterElement(c);
       c = GetAdjacentCharacter(c, false, false))
    end = c;
  return end;
}

bool TpsDataChunk::EndsWithWordCharacter() const {
  return IsWordCharacterElement(FindElementOfKind(ceChar, false, nullptr));
}

// Only characters can separate here: tags, line breaks included, are not looked at.
bool TpsDataChunk::ContainsWordSeparator() const {
  for (TpsChunkElement* e = FFirst; e; e = e->Next)
    if (e->Kind == ceChar && !IsWordCharacterElement(e)) return true;
  return false;
}

// aElement is both input and output: it enters as the start and leaves as the last character read,
// or null if no character could be read. From the a of "abc def" the word is "abc" and aElement
// ends on the c, so a caller goes on from the element after it.
void TpsDataChunk::ReadWord(TpsChunkElement*& aElement, WideString& aWord) const {
  aWord.clear();
  if (!aElement) return;
  const bool selected = aElement->Selected;
  TpsChunkElement* last = nullptr;
  for (TpsChunkElement* e = aElement; e; e = e->Next) {
    // The cursor is stepped over before the other tests, so a caret in the middle of a word does
    // not cut it in two.
    if (e->Kind == ceCursor) continue;
    // A change of the selection flag ends the word as a blank does, so each word returned is
    // wholly selected or wholly unselected.
    if (!IsNonBlankCharacter(e) || e->Selected != selected) break;
    aWord += e->Char;
    last = e;
  }
  aElement = last;
}

bool TpsDataChunk::HasNonBlankCharacter() const { return HasNonBlankCharacterBetween(FFirst, FLast); }

bool TpsDataChunk::HasNonBlankCharacterBetween(TpsChunkElement* aFirst, TpsChunkElement* aLast) const {
  return FindNonBlankCharacter(aFirst, aLast) != nullptr;
}

// A null aStart means the start of the chunk and a null aStop its end. aStop is tested before the
// loop ends, so it belongs to the range; it has to lie at or after aStart, or the search runs on
// to the end.
TpsChunkElement* TpsDataChunk::FindNonBlankCharacter(TpsChunkElement* aStart, TpsChunkElement* aStop) const {
  for (TpsChunkElement* e = aStart ? aStart : FFirst; e; e = e->Next) {
    if (IsNonBlankCharacter(e)) return e;
    if (e == aStop) break;
  }
  return nullptr;
}

TpsChunkElement* TpsDataChunk::FindBlankCharacter(TpsChunkElement* aStart, TpsChunkElement* aStop) const {
  for (TpsChunkElement* e = aStart ? aStart : FFirst; e; e = e->Next) {
    if (IsBlank(e)) return e;
    if (e == aStop) break;
  }
  return nullptr;
}

bool TpsDataChunk::IsBlankRange(TpsChunkElement* aFirst, TpsChunkElement* aLast, bool aAllowCursor,
                                bool aAllowMarkers, bool aAllowBlanks, bool aExclusive) const {
  if (!aFirst || !aLast) return false;
  // Nothing lies between the two, which counts as blank. The case of equal ends has to be caught
  // here: the walk starts after aFirst and would never meet aLast again.
  if (aExclusive && (aFirst == aLast || aFirst->Next == aLast)) return true;
  TpsChunkElement* first = aExclusive ? aFirst->Next : aFirst;
  for (TpsChunkElement* e = first; e; e = e->Next) {
    if (aExclusive && e == aLast) break;
    // Elements of kind ceIgnore pass whatever the flags say; the cursor, markers and blanks pass
    // only if the caller allows them.
    const bool allowed = e->Kind == ceIgnore || (aAllowCursor && e->Kind == ceCursor) ||
                         (aAllowMarkers && e->Kind == ceMarker) || (aAllowBlanks && IsBlank(e));
    if (!allowed) return false;
    if (e == aLast) break;
  }
  return true;
}

// Only characters and other tags spoil the range; the cursor, markers and embedded nodes in it are
// accepted, and so is an empty range.
bool TpsDataChunk::ContainsOnlyImagesAndCustomTags(TpsChunkElement* aFirst, TpsChunkElement* aLast) const {
  for (TpsChunkElement* e = aFirst; e; e = e->Next) {
    if (e->Kind == ceChar) return false;
    if (e->Kind == ceTag && !IsImageTag(e) && !IsCustomTag(e)) return false;
    if (e == aLast) break;
  }
  return true;
}

// ---------------------------------------------------------------------------
// Markers

TpsChunkElement* TpsDataChunk::InsertMarker(Integer aMarker, TpsChunkElement* aElement, bool aAfter) {
  TpsChunkElement* marker = NewMarkerElement(aMarker);
  InsertElement(marker, aElement, aAfter);
  return marker;
}

// A negative number leaves out the marker at that end. The markers go outside the range, before
// aFirst and after aLast, so a range of one element is enclosed correctly too.
void TpsDataChunk::MarkRange(TpsChunkElement* aFirst, TpsChunkElement* aLast, Integer aStartMarker,
                             Integer aEndMarker) {
  if (aStartMarker >= 0) InsertMarker(aStartMarker, aFirst, false);
  if (aEndMarker >= 0) InsertMarker(aEndMarker, aLast, true);
}

// Widens the range step by step: first by a custom pair that directly encloses the element, then
// by the link around that. For an image in a custom pair in a link, the markers end up outside the
// link's two tags.
void TpsDataChunk::MarkElementWithWrappers(TpsChunkElement* aElement, Integer aStartMarker, Integer aEndMarker) {
  TpsChunkElement* first = aElement;
  TpsChunkElement* last = aElement;
  if (IsCustomOpenTag(first->Prev) && IsCustomCloseTag(last->Next)) {
    first = first->Prev;
    last = last->Next;
  }
  // The nearest link tag before the range decides: an opening one means that the link is still
  // open here, a closing one that the link ended earlier and does not hold the element.
  TpsChunkElement* link = FindTagOfCode(TAG_A, first, false);
  if (IsTag(link, TAG_A, ttOpening)) {
    first = link;
    if (TpsChunkElement* end = FindTag(TAG_A, ttClosing, last, true)) last = end;
  }
  MarkRange(first, last, aStartMarker, aEndMarker);
}

bool TpsDataChunk::MarkSelection(Integer aStartMarker, Integer aEndMarker) {
  TpsChunkElement* first = GetFirstSelected(true);
  if (!first) return false;
  MarkRange(first, GetLastSelected(true), aStartMarker, aEndMarker);
  return true;
}

void TpsDataChunk::InsertMarkerAtCursor(Integer aMarker, bool aAfter) {
  if (TpsChunkElement* cursor = GetCursor()) InsertMarker(aMarker, cursor, aAfter);
}

void TpsDataChunk::RemoveMarker(Integer aMarker) {
  if (TpsChunkElement* marker = FindMarker(aMarker)) RemoveElement(marker, true);
}

// Both bounds are included. RemoveAndNext supplies the following element, since e cannot be used
// to go on once it has been removed.
void TpsDataChunk::RemoveMarkers(Integer aLow, Integer aHigh) {
  for (TpsChunkElement* e = FFirst; e;) {
    if (e->Kind == ceMarker && e->MarkerNo >= aLow && e->MarkerNo <= aHigh)
      e = RemoveAndNext(e, true);
    else
      e = e->Next;
  }
}

void TpsDataChunk::InsertElementAtMarker(Integer aMarker, TpsChunkElement* aElement, bool aAfter,
                                         bool aRemoveMarker) {
  TpsChunkElement* marker = FindMarker(aMarker);
  InsertElement(aElement, marker, aAfter);
  // Removed last, because the insertion above needs the marker as its anchor.
  if (aRemoveMarker) RemoveElement(marker, true);
}

void TpsDataChunk::InsertCopyAtMarker(Integer aMarker, const TpsChunkElement* aElement, bool aAfter,
                                      bool aRemoveMarker) {
  InsertElementAtMarker(aMarker, CloneElement(aElement, true), aAfter, aRemoveMarker);
}

void TpsDataChunk::InsertTagAtMarker(std::unique_ptr<TpsHtmlTag> aTag, Integer aMarker, bool aAfter,
                                     bool aRemoveMarker) {
  InsertElementAtMarker(aMarker, NewTagElement(std::move(aTag)), aAfter, aRemoveMarker);
}

// ---------------------------------------------------------------------------
// Selection

TpsChunkElement* TpsDataChunk::GetCursor() const {
  if (FVersion == 0 || FCursorVersion != FVersion) {
    FCursor = FindElementOfKind(ceCursor, true, nullptr);
    FCursorVersion = Version();
  }
  return FCursor;
}

TpsChunkElement* TpsDataChunk::FindSelected(bool aFromStart, bool aSkipBlockTags) const {
  // An earlier full walk over this same version met no selected element, so there is nothing to
  // look for.
  if (FVersion != 0 && FUnselectedVersion == FVersion) return nullptr;
  bool any = false;
  for (TpsChunkElement* e = aFromStart ? FFirst : FLast; e; e = Step(e, aFromStart)) {
    if (!e->Selected) continue;
    // Set before the block tags are filtered out: a chunk where only block tags are selected must
    // not be recorded as unselected, or a later call that accepts block tags would miss them.
    any = true;
    if (!(aSkipBlockTags && IsBlockTag(e))) return e;
  }
  if (!any) FUnselectedVersion = Version();
  return nullptr;
}


TpsChunkElement* TpsDataChunk::FindSelectedFrom(TpsChunkElement* aElement) const {
  for (TpsChunkElement* e = aElement; e; e = e->Next)
    if (e->Selected) return e;
  return nullptr;
}

TpsChunkElement* TpsDataChunk::FindFirstSelectedCharacter() const {
  for (TpsChunkElement* e = FFirst; e; e = e->Next)
    if (e->Kind == ceChar && e->Selected) return e;
  return nullptr;
}

TpsChunkElement* TpsDataChunk::FindLastSelectedCharacter() const {
  for (TpsChunkElement* e = FLast; e; e = e->Prev)
    if (e->Kind == ceChar && e->Selected) return e;
  return nullptr;
}

// An id of 0 stands for the first or the last element. With the ids 1 to 5, a range from 2 to 4
// and aClearOthers, 2 to 4 get aSelected while 1 and 5 are deselected. The result tells whether
// any flag really changed.
bool TpsDataChunk::SetSelection(bool aSelected, uint32_t aFirstId, uint32_t aLastId, bool aClearOthers,
                                const TpsSelectionChangeEvent& aOnChange) {
  if (!FFirst) return false;
  const uint32_t firstId = aFirstId ? aFirstId : FFirst->Id;
  const uint32_t lastId = aLastId ? aLastId : FLast->Id;
  bool changed = false;
  bool inside = false;
  // The cursor never takes a selection flag, and an element that already has the value is left
  // alone, so a call that changes nothing neither touches the chunk nor fires the event. Touch
  // also makes the cached "nothing selected" answer of FindSelected out of date.
  const auto set = [&](TpsChunkElement* e, bool aValue) {
    if (e->Kind == ceCursor || e->Selected == aValue) return;
    Touch();
    e->SetSelected(aValue);
    changed = true;
    // Called after the flag is set, so the handler sees the new state of the embedded node.
    if (e->Kind == ceNode && aOnChange) aOnChange(this, e);
  };
  for (TpsChunkElement* e = FFirst; e; e = e->Next) {
    if (e->Id == firstId) inside = true;
    if (inside)
      set(e, aSelected);
    else if (aClearOthers)
      set(e, false);
    if (inside && e->Id == lastId) {
      inside = false;
      // With aClearOthers the walk has to go on, since the elements behind the range must be
      // deselected too.
      if (!aClearOthers) break;
    }
  }
  return changed;
}

// Handles one block per call: it marks the selection between the block tags around the next
// selected element and returns the tag where the following call should start, or null when there
// is none. From 10, the markers are 10 and 11 and aMarker becomes 12; it stays as it was if
// nothing was marked.
TpsChunkElement* TpsDataChunk::MarkNextSelectedRun(TpsChunkElement* aStart, Integer& aMarker) {
  TpsChunkElement* selected = FindSelectedFrom(aStart);
  if (!selected) return nullptr;
  TpsChunkElement* from = selected;
  if (!IsBlockTag(selected)) from = selected->Prev ? FindBlockTag(selected->Prev, false) : nullptr;
  TpsChunkElement* to = selected->Next ? FindBlockTag(selected->Next, true) : nullptr;
  // The focus confines MarkSelection to this block, so a selection over several blocks gets a pair
  // of markers in each. It must be undone before returning.
  if (Focus(from, to)) {
    if (MarkSelection(aMarker, aMarker + 1)) aMarker += 2;
    Unfocus();
  }
  return to;
}

// ---------------------------------------------------------------------------
// Smart-tag marks

void TpsDataChunk::SetSmartTag(TpsChunkElement* aFirst, TpsChunkElement* aLast, bool aMarked, Integer aId,
                               IpsSmartTagHandler* aHandler) {
  // A null aFirst or aLast stands for that end of the chunk. Each character in the range has its
  // previous mark replaced, while tags and other elements carry none.
  Touch();
  TpsChunkElement* last = aLast ? aLast : FLast;
  for (TpsChunkElement* e = aFirst ? aFirst : FFirst; e; e = e->Next) {
    if (e->Kind == ceChar) {
      TpsSmartTagMark mark;
      mark.Marked = aMarked;
      mark.MarkId = aId;
      mark.Handler = aHandler;
      e->SetSmartTag(mark);
    }
    if (e == last) break;
  }
}

bool TpsDataChunk::ClearSmartTagsExcept(Integer aId) {
  bool cleared = false;
  for (TpsChunkElement* e = FFirst; e; e = e->Next)
    if (e->Kind == ceChar && e->SmartTagMarked && e->SmartTagMarkId != aId) {
      // Done only when a mark is really removed, so a call that finds nothing to clear leaves the
      // version and what is cached for it intact.
      Touch();
      e->ClearSmartTag();
      cleared = true;
    }
  return cleared;
}

bool TpsDataChunk::HasSmartTagBetween(TpsChunkElement* aFirst, TpsChunkElement* aLast) const {
  TpsChunkElement* last = aLast ? aLast : FLast;
  for (TpsChunkElement* e = aFirst ? aFirst : FFirst; e; e = e->Next) {
    if (e->Kind == ceChar && e->SmartTagMarked) return true;
    if (e == last) break;
  }
  return false;
}

bool TpsDataChunk::HasSmartTagBeforeCursor() const {
  TpsChunkElement* before = GetCharacterNextToCursor(true, false);
  return before && HasSmartTagMark(before->SmartTag());
}

// An id of 0 means no marked character on that side, so the result is true if at least one side
// carries a nonzero id.
bool TpsDataChunk::GetSmartTagIdsAtCursor(Integer& aBeforeId, Integer& aAfterId) const {
  const auto idOf = [](const TpsChunkElement* c) { return c && c->Kind == ceChar && c->SmartTagMarked ? c->SmartTagMarkId : 0; };
  aBeforeId = idOf(GetCharacterNextToCursor(true, false));
  aAfterId = idOf(GetCharacterNextToCursor(false, false));
  return aBeforeId != 0 || aAfterId != 0;
}

AnsiString TpsDataChunk::GetSmartTagText(Integer aId) const {
  WideString text;
  for (const TpsChunkElement* e = FFirst; e; e = e->Next)
    if (e->Kind == ceChar && HasSmartTagMark(e->SmartTag()) && e->SmartTagMarkId == aId) text += e->Char;
  return ToSystemCharacters(std::move(text));
}

// Unmarked characters do not end the range, but a mark with another id does. For the ids 5, 5,
// unmarked, 5, 7, 5 and aId 5, it runs from the first 5 to the one before the 7, and the last 5 is
// left out.
bool TpsDataChunk::FindSmartTagRange(Integer aId, TpsChunkElement*& aFirst, TpsChunkElement*& aLast) const {
  aFirst = aLast = nullptr;
  for (TpsChunkElement* e = FFirst; e; e = e->Next) {
    if (e->Kind != ceChar || !e->SmartTagMarked) continue;
    if (e->SmartTagMarkId == aId) {
      if (!aFirst) aFirst = e;
      aLast = e;
    } else if (aFirst) {
      break;
    }
  }
  return aFirst != nullptr;
}

}  // namespace htmldoc

namespace htmldoc {

namespace {

// Blocks whose content is text only: a block inside one is read by a
// browser as closing it.
bool HoldsTextOnly(const TpsChunkElement* aOpen) {
  if (!TpsDataChunk::IsBlockOpenTag(aOpen)) return false;
  const Byte code = aOpen->Tag->GetTagCode();
  return code == TAG_P || (code >= TAG_H1 && code <= TAG_H6) || TpsDataChunk::IsPreTag(aOpen);
}

// Whether the elements from aFirst to aLast hold nothing but blanks.
bool OnlyBlanks(const TpsChunkElement* aFirst, const TpsChunkElement* aLast) {
  for (const TpsChunkElement* e = aFirst; e; e = e == aLast ? nullptr : e->Next)
    if (!TpsDataChunk::IsBlank(e)) return false;
  return true;
}

}  // namespace

// If the source starts with a block and the marker stands in a text-only block, that block is
// split around the marker. With the marker between "ab" and "cd" of a paragraph, the result is a
// paragraph "ab", the source's blocks and a paragraph "cd". In all other cases the source goes in
// directly after the marker.
void TpsDataChunk::InsertChunkAtMarker(TpsDataChunk& aSource, Integer aMarker) {
  TpsChunkElement* marker = FindMarker(aMarker);
  if (!marker) throw EpsHtmlEditException("TpsDataChunk.InsertChunkAtMarker: could not find marker!");
  TpsChunkElement* open = nullptr;
  TpsChunkElement* close = nullptr;
  if (IsBlockOpenTag(aSource.First()) && TryFocusBlock(marker)) {
    // While the focus is on, the chunk's first and last elements are the block's own tags; they
    // must be read before Unfocus.
    open = FFirst;
    close = FLast;
    if (HoldsTextOnly(open) && close != open) {
      // Inline tags open at the marker are split first, so that neither half is left with an
      // inline tag whose partner is in the other. The marker is then looked up again instead of
      // trusting the earlier pointer.
      SplitInlineTagsAtMarker(aMarker);
      marker = FindMarker(aMarker);
    } else {
      open = close = nullptr;
    }
    Unfocus();
  }
  if (!open) {
    InsertChunk(aSource, marker, true);
    return;
  }
  // The source's text after its last block goes to the second half.
  TpsChunkElement* lastBlock = nullptr;
  for (TpsChunkElement* e = aSource.First(); e; e = e->Next)
    if (IsBlockTag(e)) lastBlock = e;
  // Taken out before the source is inserted, as that text would otherwise stand bare between the
  // last block and the second half. lastBlock is set here, because a split happens only when the
  // source begins with a block tag.
  std::unique_ptr<TpsDataChunk> tail =
      lastBlock->Next ? aSource.Extract(lastBlock->Next, aSource.Last()) : std::make_unique<TpsDataChunk>();
  // The old closing tag now ends the second half, so the first half needs a copy of it, and the
  // second half a copy of the opening tag. One goes before the marker and one after it, which
  // leaves the marker between the halves as the anchor for the source.
  TpsChunkElement* firstClose = NewTagElement(CopyTag(close));
  TpsChunkElement* secondOpen = NewTagElement(CopyTag(open));
  InsertElement(firstClose, marker, false);
  InsertElement(secondOpen, marker, true);
  InsertChunk(aSource, marker, true);
  // A blank tail only marks a place to type: the second half, kept for it,
  // gets the layout's own placeholder.
  const bool tailKept = !tail->IsEmpty();
  if (tailKept && !OnlyBlanks(tail->First(), tail->Last())) InsertChunk(*tail, secondOpen, true);
  // An empty half goes, with what it holds but the cursor and markers,
  // which stay where it stood; the second stays when the source ends in
  // text, the place to type after the blocks.
  const auto dropIfEmpty = [this](TpsChunkElement* aOpen, TpsChunkElement* aClose) {
    if (BlockHasContent(aOpen)) return;
    for (TpsChunkElement* e = aOpen; e;) {
      // The successor is read before the element can be removed, and the walk ends at aClose, so
      // nothing behind the half is touched.
      TpsChunkElement* next = e == aClose ? nullptr : e->Next;
      if (!IsCursorElement(e) && !IsMarkerElement(e)) RemoveElement(e, true);
      e = next;
    }
  };
  // The copied opening tag repeats the attributes of the first. This runs before the halves are
  // dropped, while both tags still exist.
  KeepIdOnce(open, secondOpen);
  if (!tailKept) dropIfEmpty(secondOpen, close);
  dropIfEmpty(open, firstClose);
}

}  // namespace htmldoc
