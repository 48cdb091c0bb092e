// The structural edits of TpsDataChunk besides formatting: deleting the
// selection and marked stretches, moving and splitting blocks, keeping the
// cursor in a text block, and the clean-up passes that normalise a list.
#include <vector>

#include "htmledit/doc/psDataChunk.h"
#include "htmledit/doc/psCustomBlocks.h"
#include "htmledit/doc/psLentTags.h"
#include "htmledit/doc/psLookupLists.h"

namespace htmldoc {

namespace {

WideChar NbspChar() { return static_cast<WideChar>(HtmlCodeTable().GetNbspChar()); }

// What a page shows nothing of between two blocks: spaces and tabs (the
// source's line breaks and indents), markers, items kept as written, and
// the cursor itself.
bool ShowsNothingBetweenBlocks(const TpsChunkElement* e) {
  return TpsDataChunk::IsSpaceOrTab(e) || TpsDataChunk::IsMarkerElement(e) || TpsDataChunk::IsIgnoreElement(e) ||
         TpsDataChunk::IsCursorElement(e);
}

const TpsChunkElement* ShownNeighbour(const TpsChunkElement* e, bool aForward) {
  while (e && ShowsNothingBetweenBlocks(e)) e = aForward ? e->Next : e->Prev;
  return e;
}

// The place between aBefore and aAfter, inside the block whose tags are
// aOpen and aClose, has a block tag on both sides and is not the whole of
// an empty block: a block of its own ends or begins right there, so text
// put there would make a line that belongs to no block the user made (in
// the body's wrapper, bare text in the body when saved).
bool StandsBetweenBlocks(const TpsChunkElement* aBefore, const TpsChunkElement* aAfter, const TpsChunkElement* aOpen,
                         const TpsChunkElement* aClose) {
  const TpsChunkElement* before = ShownNeighbour(aBefore, false);
  const TpsChunkElement* after = ShownNeighbour(aAfter, true);
  return TpsDataChunk::IsBlockTag(before) && TpsDataChunk::IsBlockTag(after) && !(before == aOpen && after == aClose);
}

}  // namespace

// ---------------------------------------------------------------------------
// Deletion

void TpsDataChunk::DeleteSelection(const TpsHtmlTagEventsRef& aEvents) {
  TpsChunkElement* first = FindSelected(true, false);
  if (!first) return;
  Touch();
  TpsChunkElement* stop = FindSelected(false, false)->Next;
  // A caret that stood inside the deleted stretch (Select All leaves it
  // where the user last clicked) goes to where the stretch began, as the
  // text after it closes up there; left where it was, it could end up
  // between two blocks, and what is typed next would belong to neither.
  TpsChunkElement* before = first->Prev;
  bool cursorInside = false;
  for (TpsChunkElement* e = first; e != stop && !cursorInside; e = e->Next) cursorInside = e->Kind == ceCursor;
  std::vector<TpsChunkElement*> kept;
  // Only what is marked goes: between the first and the last marked
  // element the page can hold what stood elsewhere on the screen and was
  // not selected (a table's foot typed before its body stands below it).
  for (TpsChunkElement* e = first; e != stop;) {
    const bool selected = e->Selected;
    e->Selected = false;
    if (e->Kind == ceChar) {
      e = selected ? RemoveAndNext(e, true) : e->Next;
      continue;
    }
    if (e->Kind != ceTag) {
      e = e->Next;
      continue;
    }
    switch (e->Tag->GetTagType()) {
      case ttEmpty:
        e = selected ? RemoveAndNext(e, true) : e->Next;
        break;
      case ttClosing:
        e = e->Next;
        break;
      case ttOpening: {
        TpsChunkElement* partner = FindPartnerTag(e, nullptr);
        if (!partner || !partner->Selected) {
          e = e->Next;
          break;
        }
        // The pair and every tag and character inside go; the cursor,
        // markers, embedded nodes and verbatim items stay where they are.
        for (TpsChunkElement* inner = e; inner != partner;) {
          inner->Selected = false;
          if (inner->Kind == ceNode || inner->Kind == ceIgnore) kept.push_back(inner);
          inner = inner->Kind == ceTag || inner->Kind == ceChar ? RemoveAndNext(inner, true) : inner->Next;
        }
        e = RemoveAndNext(partner, true);
        break;
      }
      default:
        throw EpsHtmlEditException("TpsDataChunk.DeleteSelection: unhandled case!");
    }
  }
  if (cursorInside) {
    if (before)
      MoveCursor(before, true);
    else
      MoveCursorToStart();
  }
  EnsureCursorInBlock(aEvents);
  MoveStrandedToCursor(kept);
}

void TpsDataChunk::MoveStrandedToCursor(const std::vector<TpsChunkElement*>& aKept) {
  // What stayed of a block that went whole (a comment, a module tag, an
  // embedded node) would stand between the blocks left (outside every
  // block, or between two blocks of the page's wrapper), on a line that
  // takes no typing, and the next edit there would find no block of text
  // around it: it joins the text where the caret ends up.
  TpsChunkElement* cursor = GetCursor();
  if (!cursor || !IsInTextBlock(cursor)) return;
  for (TpsChunkElement* k : aKept) {
    TpsChunkElement* open = IsInTextBlock(k) ? GetBlockStart(k) : nullptr;
    TpsChunkElement* close = open ? FindPartnerTag(open, nullptr) : nullptr;
    if (!close || StandsBetweenBlocks(k->Prev, k->Next, open, close)) MoveElementBefore(k, cursor);
  }
}

void TpsDataChunk::DeleteBetweenMarkers(Integer aStartMarker, Integer aEndMarker, bool aRemoveMarkers) {
  TpsChunkElement* start = FindMarker(aStartMarker);
  TpsChunkElement* end = FindMarker(aEndMarker);
  if (start->Next != end) DeleteRange(start->Next, end->Prev);
  if (!aRemoveMarkers) return;
  RemoveElement(start, true);
  RemoveElement(end, true);
}

std::vector<TpsChunkElement*> TpsDataChunk::DeleteMarkedBlock(Integer aMarker) {
  TpsChunkElement* marker = FindMarker(aMarker);
  TpsChunkElement* start = marker ? GetBlockStart(marker) : nullptr;
  TpsChunkElement* end = start ? FindPartnerTag(start, nullptr) : nullptr;
  std::vector<TpsChunkElement*> kept;
  if (!end) return kept;
  // A block that shows no text can still hold what the author wrote in it
  // (a comment, an embedded node): that is no blank, and it outlives the
  // block, where the block stood.
  for (TpsChunkElement* e = start->Next; e != end; e = e->Next)
    if (e->Kind == ceIgnore || e->Kind == ceNode) kept.push_back(e);
  for (TpsChunkElement* k : kept) MoveElementBefore(k, start);
  DeleteRange(start, end);
  return kept;
}

void TpsDataChunk::DeleteCharacterBeforeCursor() {
  if (TpsChunkElement* c = GetCharacterNextToCursor(true, false)) RemoveElement(c, true);
}

void TpsDataChunk::DeleteCharacterAfterCursor() {
  if (TpsChunkElement* c = GetCharacterNextToCursor(false, false)) RemoveElement(c, true);
}

void TpsDataChunk::DeleteLineBreakNearCursor(bool aForward) {
  TpsChunkElement* cursor = GetCursor();
  TpsChunkElement* from = cursor ? (aForward ? cursor->Next : cursor->Prev) : nullptr;
  TpsChunkElement* lineBreak = from ? FindTag(TAG_BR, ttEmpty, from, aForward) : nullptr;
  if (lineBreak) RemoveElement(lineBreak, true);
}

void TpsDataChunk::EnsureCursorInBlock(const TpsHtmlTagEventsRef& aEvents) {
  TpsChunkElement* cursor = GetCursor();
  if (!cursor) return;
  if (IsInTextBlock(cursor)) {
    // A div (the body's wrapper among them) holds text of its own, but a
    // cursor left where one of its blocks ended or began (a table or list
    // taken away) stands between blocks: it goes to the nearest place of
    // this block where text belongs to a block, after it first.
    TpsChunkElement* open = GetBlockStart(cursor);
    TpsChunkElement* close = FindPartnerTag(open, nullptr);
    if (!StandsBetweenBlocks(cursor->Prev, cursor->Next, open, close)) return;
    const auto takes = [&](TpsChunkElement* tag) {
      if (!IsBlockTag(tag) || !IsTextBlockCode(tag->Tag->GetTagCode())) return false;
      const bool opening = tag->Tag->GetTagType() == ttOpening;
      TpsChunkElement* partner = FindPartnerTag(tag, nullptr);
      if (opening) return !StandsBetweenBlocks(tag, tag->Next, tag, partner);
      return !StandsBetweenBlocks(tag->Prev, tag, partner, tag);
    };
    for (TpsChunkElement* e = cursor->Next; e && e != close; e = e->Next)
      if (takes(e)) {
        MoveCursor(e, e->Tag->GetTagType() == ttOpening);
        return;
      }
    for (TpsChunkElement* e = cursor->Prev; e && e != open; e = e->Prev)
      if (takes(e)) {
        MoveCursor(e, e->Tag->GetTagType() == ttOpening);
        return;
      }
    return;
  }
  // Into the block of the nearest text-block tag, after it or else before
  // it: after an opening tag, before a closing tag, so that the cursor
  // stands inside that block.
  TpsChunkElement* tag = FindTextBlockTag(cursor, true);
  if (!tag) tag = FindTextBlockTag(cursor, false);
  if (tag) {
    MoveCursor(tag, tag->Tag->GetTagType() == ttOpening);
    return;
  }
  InsertTag(std::make_unique<TpsHtmlTag>(aEvents, TAG_P, ttOpening), cursor, false);
  InsertTag(std::make_unique<TpsHtmlTag>(aEvents, TAG_P, ttClosing), cursor, true);
}

// ---------------------------------------------------------------------------
// Moves and splits

void TpsDataChunk::MoveMarkedRange(Integer aStartMarker, Integer aEndMarker, Integer aTargetMarker, bool aAfter,
                                   bool aRemoveTargetMarker, bool aRemoveMarkers) {
  TpsChunkElement* start = FindMarker(aStartMarker);
  TpsChunkElement* end = FindMarker(aEndMarker);
  TpsChunkElement* target = FindMarker(aTargetMarker);
  if (start->Next != end) MoveRange(start->Next, end->Prev, target, aAfter);
  if (aRemoveMarkers) {
    RemoveElement(start, true);
    RemoveElement(end, true);
  }
  if (aRemoveTargetMarker) RemoveElement(target, true);
}

namespace {

// What stands at a kept block's edge without being part of a line or of
// the block's edge: blanks, markers, the cursor, comments and other items
// kept verbatim (a rule is a block of its own).
bool PassedAtKeptEdge(const TpsChunkElement* e) {
  return TpsDataChunk::IsBlank(e) || TpsDataChunk::IsMarkerElement(e) || TpsDataChunk::IsCursorElement(e) ||
         (TpsDataChunk::IsIgnoreElement(e) && !TpsDataChunk::IsRuleElement(e));
}

bool IsKeptOpen(const TpsChunkElement* e) { return TpsDataChunk::IsCustomOpenTag(e) && IsCustomBlockTag(e); }
bool IsKeptClose(const TpsChunkElement* e) { return TpsDataChunk::IsCustomCloseTag(e) && IsCustomBlockTag(e); }

bool IsLineBreak(const TpsChunkElement* e) {
  return e && e->Kind == ceTag && TpsDataChunk::TagCodeOf(e) == TAG_BR && e->Tag->GetTagType() != ttClosing;
}

// Where a line inside a kept block ends: a break, a kept block's tag, a
// block tag or a rule.
bool EndsKeptLine(const TpsChunkElement* e) {
  return IsLineBreak(e) || (TpsDataChunk::IsCustomTag(e) && IsCustomBlockTag(e)) || TpsDataChunk::IsBlockTag(e) ||
         TpsDataChunk::IsRuleElement(e);
}

// The innermost kept block (a pre, an address) that aElement stands in
// within its block.
TpsChunkElement* KeptBlockAround(TpsChunkElement* aElement) {
  Integer depth = 0;
  for (TpsChunkElement* e = aElement->Prev; e && !TpsDataChunk::IsBlockTag(e); e = e->Prev) {
    if (IsKeptClose(e)) {
      ++depth;
    } else if (IsKeptOpen(e)) {
      if (depth == 0) return e;
      --depth;
    }
  }
  return nullptr;
}

}  // namespace

void TpsDataChunk::MoveBlockContentToMarker(Integer aSourceMarker, Integer aTargetMarker) {
  TpsChunkElement* source = FindMarker(aSourceMarker);
  TpsChunkElement* target = FindMarker(aTargetMarker);
  // A block kept as the page wrote it (a pre, an address) is no block of
  // the list's: what lies between block tags around it is more than the
  // line the user sees joined. The line joins instead: the target's side
  // is the kept block's last line, inside it, and the source's side the
  // kept block's first line, which leaves the block with its other lines.
  // A rule between the two lines holds no line: the join takes the rule.
  TpsChunkElement* beyond = source->Next;
  while (beyond && PassedAtKeptEdge(beyond)) beyond = beyond->Next;
  TpsChunkElement* rule = IsRuleElement(beyond) ? beyond : nullptr;
  if (!rule) {
    TpsChunkElement* before = target->Prev;
    while (before && PassedAtKeptEdge(before)) before = before->Prev;
    if (IsRuleElement(before)) rule = before;
  }
  if (rule) {
    RemoveElement(rule, true);
    RemoveElement(source, true);
    RemoveElement(target, true);
    return;
  }
  for (TpsChunkElement* e = target->Prev;; e = target->Prev) {
    while (e && PassedAtKeptEdge(e)) e = e->Prev;
    if (!IsKeptClose(e)) break;
    MoveElementBefore(target, e);
  }
  for (TpsChunkElement* e = source->Next;; e = source->Next) {
    while (e && PassedAtKeptEdge(e)) e = e->Next;
    if (!IsKeptOpen(e)) break;
    MoveElementAfter(source, e);
  }
  // The source's line is the kept block's, or the line right after one
  // in the same block (text after a pre in a div): that line alone joins.
  TpsChunkElement* kept = KeptBlockAround(source);
  TpsChunkElement* lineStart = source->Prev;
  while (lineStart && !EndsKeptLine(lineStart)) lineStart = lineStart->Prev;
  if (kept || IsKeptClose(lineStart)) {
    TpsChunkElement* lineEnd = source->Next;
    while (lineEnd && !EndsKeptLine(lineEnd)) lineEnd = lineEnd->Next;
    RemoveElement(source, true);
    TpsChunkElement* from = lineStart->Next;
    TpsChunkElement* to = lineEnd ? lineEnd->Prev : FLast;
    bool targetInLine = false;
    for (TpsChunkElement* e = from; e && e != lineEnd; e = e->Next) targetInLine = targetInLine || e == target;
    if (from != lineEnd && !targetInLine) MoveRange(from, to, target, true);
    RemoveElement(target, true);
    // The break that parted the line from the block's others goes with it.
    if (IsLineBreak(lineStart))
      RemoveElement(lineStart, true);
    else if (IsLineBreak(lineEnd))
      RemoveElement(lineEnd, true);
    // A kept block left empty goes, and the blocks it alone filled.
    for (TpsChunkElement* open = kept; open;) {
      TpsChunkElement* close = open->Next;
      const bool keptPair = IsKeptOpen(open) && IsKeptClose(close) && FindPartnerTag(open, nullptr) == close;
      const bool blockPair = IsBlockOpenTag(open) && IsBlockCloseTag(close) && FindPartnerTag(open, nullptr) == close;
      if (!keptPair && !blockPair) break;
      TpsChunkElement* outer = open->Prev;
      RemoveElement(open, true);
      RemoveElement(close, true);
      open = outer;
    }
    return;
  }
  TpsChunkElement* open = FindBlockTag(source, false);
  TpsChunkElement* close = FindBlockTag(source, true);
  RemoveElement(source, true);
  TpsChunkElement* from = open ? open->Next : FFirst;
  TpsChunkElement* to = close ? close->Prev : FLast;
  if (from && to && from != close && to != open) MoveRange(from, to, target, true);
  RemoveElement(target, true);
  if (open && close && open->Next == close && FindPartnerTag(open, close) == close)
    RemoveEmptyBlockPairsAround(open, close);
}

void TpsDataChunk::RemoveEmptyBlockPairsAround(TpsChunkElement* aOpenTag, TpsChunkElement* aCloseTag) {
  while (IsBlockOpenTag(aOpenTag) && IsBlockCloseTag(aCloseTag) && aOpenTag->Next == aCloseTag) {
    TpsChunkElement* before = aOpenTag->Prev;
    TpsChunkElement* after = aCloseTag->Next;
    RemoveElement(aOpenTag, true);
    RemoveElement(aCloseTag, true);
    aOpenTag = before;
    aCloseTag = after;
  }
}

bool TpsDataChunk::IsHostMarkerPair(TpsChunkElement* aOpen) const {
  if (!IsBlockOpenTag(aOpen)) return false;
  // A closing tag of the page's own holds nothing but its name.
  const TpsChunkElement* close = FindPartnerTag(aOpen, nullptr);
  return close && close->Tag->GetAttributeCount() > 0;
}

void TpsDataChunk::KeepIdOnce(TpsChunkElement* aOriginal, TpsChunkElement* aCopy) {
  if (!aOriginal || !aCopy || aOriginal->Kind != ceTag || aCopy->Kind != ceTag || !aCopy->Tag->HasAttribute("id"))
    return;
  // A pair whose closing tag carries attributes as well is no element of
  // the page but a marker the program puts round a part of it and takes off
  // before the page is written; a copy of it is that marker too.
  const TpsChunkElement* close = FindPartnerTag(aOriginal, nullptr);
  if (close && close->Tag->GetAttributeCount() > 0) return;
  const bool textMoved =
      IsBlockOpenTag(aOriginal) && IsBlockOpenTag(aCopy) && !BlockHasContent(aOriginal) && BlockHasContent(aCopy);
  (textMoved ? aOriginal : aCopy)->Tag->RemoveAttribute("id");
}

bool TpsDataChunk::WrapTextInHostMarker(TpsChunkElement* aElement, const TpsHtmlTagEventsRef& aEvents) {
  if (!aElement || !IsHostMarkerPair(GetBlockStart(aElement))) return false;
  // A block of its own (a pre's tags, a rule) ends the run as a block tag
  // does: it is no part of the line's text.
  const auto endsRun = [](const TpsChunkElement* e) { return IsBlockTag(e) || IsPreTag(e) || IsRuleElement(e); };
  TpsChunkElement* first = aElement;
  while (first->Prev && !endsRun(first->Prev)) first = first->Prev;
  TpsChunkElement* last = aElement;
  while (last->Next && !endsRun(last->Next)) last = last->Next;
  InsertTag(std::make_unique<TpsHtmlTag>(aEvents, TAG_DIV, ttOpening), first, false);
  InsertTag(std::make_unique<TpsHtmlTag>(aEvents, TAG_DIV, ttClosing), last, true);
  return true;
}

void TpsDataChunk::SplitBlockAroundMarkers(Integer aStartMarker, Integer aEndMarker, bool aRemoveInner) {
  TpsChunkElement* start = FindMarker(aStartMarker);
  TpsChunkElement* end = FindMarker(aEndMarker);
  if (aRemoveInner) {
    if (start->Next != end) RemoveElement(start->Next, true);
    if (start->Next != end) RemoveElement(end->Prev, true);
  }
  TpsChunkElement* open = GetBlockStart(start);
  TpsChunkElement* close = open ? FindPartnerTag(open, nullptr) : nullptr;
  if (!close) {
    // In no block: nothing to close or reopen.
    RemoveElement(start, true);
    RemoveElement(end, true);
    return;
  }
  // The copies first: the block's own tags may go on the way.
  TpsChunkElement* closeCopy = CloneElement(close, true);
  TpsChunkElement* openCopy = CloneElement(open, true);
  // Only blanks, markers, the cursor and verbatim items count as nothing.
  const bool firstGoes = IsBlankRange(open, start, true, true, true, true);
  if (firstGoes) {
    DeleteRange(open, start);
    FreeElement(closeCopy);
  } else {
    InsertElement(closeCopy, start, false);
    RemoveElement(start, true);
  }
  if (IsBlankRange(end, close, true, true, true, true)) {
    DeleteRange(end, close);
    FreeElement(openCopy);
  } else {
    InsertElement(openCopy, end, true);
    RemoveElement(end, true);
    if (!firstGoes) KeepIdOnce(open, openCopy);
  }
}

// ---------------------------------------------------------------------------
// Clean-up passes

namespace {

// Removes every element of aChunk that aGoes names.
template <typename Goes>
bool RemoveWhere(TpsDataChunk& aChunk, Goes aGoes) {
  bool removed = false;
  for (TpsChunkElement* e = aChunk.First(); e;) {
    if (aGoes(e)) {
      e = aChunk.RemoveAndNext(e, true);
      removed = true;
    } else {
      e = e->Next;
    }
  }
  return removed;
}

}  // namespace

void TpsDataChunk::RemoveUnselectedCharacters() {
  RemoveWhere(*this, [](const TpsChunkElement* e) { return e->Kind == ceChar && !e->Selected; });
}

void TpsDataChunk::RemoveUnselectedEmptyTags() {
  RemoveWhere(*this, [](const TpsChunkElement* e) { return IsEmptyTag(e) && !e->Selected; });
}

void TpsDataChunk::RemoveUnselectedBlockTags() {
  RemoveWhere(*this, [](const TpsChunkElement* e) { return IsBlockTag(e) && !e->Selected; });
}

void TpsDataChunk::RemoveUnselectedCustomTags() {
  RemoveWhere(*this, [](const TpsChunkElement* e) { return IsCustomTag(e) && !e->Selected; });
}

void TpsDataChunk::RemoveTagPairsWithoutSelection() {
  // One pass removes what repeated passes would: removing a pair changes
  // neither the selection nor the partners of the others.
  for (TpsChunkElement* e = FFirst; e;) {
    TpsChunkElement* next = e->Next;
    TpsChunkElement* partner = IsInlineOpenTag(e) ? FindPartnerTag(e, nullptr) : nullptr;
    if (partner && !(e->Selected && partner->Selected)) {
      bool selectedBetween = false;
      for (TpsChunkElement* inner = e->Next; inner != partner && !selectedBetween; inner = inner->Next)
        selectedBetween = inner->Selected;
      if (!selectedBetween) {
        if (next == partner) next = partner->Next;
        RemoveElement(partner, true);
        RemoveElement(e, true);
      }
    }
    e = next;
  }
}

void TpsDataChunk::WrapTopLevelText(const TpsHtmlTagEventsRef& aEvents) {
  for (TpsChunkElement* e = FFirst; e;) {
    if (e->Kind == ceTag) {
      // An opening tag's pair is passed whole, so a closing tag is met only
      // when its opening tag is missing; the walk goes on after it.
      TpsChunkElement* partner = e->Tag->GetTagType() == ttOpening ? FindPartnerTag(e, nullptr) : nullptr;
      e = partner ? partner->Next : e->Next;
      continue;
    }
    // A run of what is no tag: text, and the caret, markers and comments
    // among it.
    TpsChunkElement* last = e;
    bool shows = false;
    for (TpsChunkElement* n = e; n && n->Kind != ceTag; n = n->Next) {
      // A placeholder beside a table holds the caret's place, no text.
      shows = shows || (n->Kind == ceChar && !n->Placeholder && !IsSpaceOrTab(n));
      last = n;
    }
    TpsChunkElement* next = last->Next;
    if (shows) {
      // Text written straight into the body is the page's own: a browser
      // shows it as a block of its own, and so it is kept, in a div that
      // looks the same, where the caret can reach and edit it.
      InsertTag(std::make_unique<TpsHtmlTag>(aEvents, TAG_DIV, ttOpening), e, false);
      InsertTag(std::make_unique<TpsHtmlTag>(aEvents, TAG_DIV, ttClosing), last, true);
    } else {
      // Blanks between blocks show nothing.
      for (TpsChunkElement* n = e; n != next;) n = n->Kind == ceChar ? RemoveAndNext(n, true) : n->Next;
    }
    e = next;
  }
}

void TpsDataChunk::TrimBlanks(bool aIncludeNbsp) {
  const auto blank = [aIncludeNbsp](const TpsChunkElement* e) {
    return aIncludeNbsp ? IsBlank(e) : IsSpaceOrTab(e);
  };
  while (FFirst && blank(FFirst)) RemoveElement(FFirst, true);
  while (FLast && blank(FLast)) RemoveElement(FLast, true);
}

bool TpsDataChunk::ShowsAsCharacter(const TpsChunkElement* e) {
  return e && (e->Kind == ceChar || e->Kind == ceNode || IsImageTag(e) || IsCustomTag(e));
}

// The cursor ends a run of blanks for the clean-up: text taken out
// between two blanks (a picture deleted, a selection cut) leaves the
// cursor where it stood, and what is typed next goes between the blanks
// the user wrote, not beside the one a collapse would leave.
bool TpsDataChunk::RemoveLeadingBlanks() {
  bool removed = false;
  for (TpsChunkElement* e = FFirst; e;) {
    if (IsSpaceOrTab(e)) {
      e = RemoveAndNext(e, true);
      removed = true;
    } else if (ShowsAsCharacter(e) || e->Kind == ceCursor) {
      break;
    } else {
      e = e->Next;
    }
  }
  return removed;
}

namespace {

// A comment stays with the blanks the page gives it on each side: the
// module sends its value where its tag's comment stands, so a blank taken
// from either side would join the value to the word beside it. The view
// shows the two blanks as one all the same.
bool IsComment(const TpsChunkElement* e) {
  return TpsDataChunk::IsIgnoreElement(e) && dynamic_cast<const TpsCommentIgnoreElement*>(e->Content);
}

}  // namespace

bool TpsDataChunk::CollapseBlanks() {
  bool removed = false;
  TpsChunkElement* pending = nullptr;  // the last blank of the current run
  for (TpsChunkElement* e = FFirst; e; e = e->Next) {
    if (IsSpaceOrTab(e)) {
      if (pending) {
        RemoveElement(pending, true);
        removed = true;
      }
      pending = e;
    } else if (EndsBlankRun(e)) {
      pending = nullptr;
    }
  }
  return removed;
}

bool TpsDataChunk::EndsBlankRun(const TpsChunkElement* e) {
  return ShowsAsCharacter(e) || (e && e->Kind == ceCursor) || IsComment(e);
}

void TpsDataChunk::RemoveInlineTags(bool aIncludeLinks) {
  RemoveWhere(*this, [aIncludeLinks](const TpsChunkElement* e) {
    return IsInlineTag(e) && (aIncludeLinks || TagCodeOf(e) != TAG_A);
  });
}

bool TpsDataChunk::RemovePlaceholders() {
  return RemoveWhere(*this, [](const TpsChunkElement* e) { return e->Kind == ceChar && e->Placeholder; });
}

void TpsDataChunk::RemoveCustomTags() { RemoveWhere(*this, [](const TpsChunkElement* e) { return IsCustomTag(e); }); }

void TpsDataChunk::RemoveTags(Byte aTagCode, Byte aTagType) {
  RemoveWhere(*this, [aTagCode, aTagType](const TpsChunkElement* e) { return IsTag(e, aTagCode, aTagType); });
}

void TpsDataChunk::RemoveElementOfKind(TpsChunkElementKind aKind) {
  if (TpsChunkElement* e = FindElementOfKind(aKind, true, nullptr)) RemoveElement(e, true);
}

namespace {

bool IsNothing(const TpsChunkElement*) { return false; }
bool IsBlankElement(const TpsChunkElement* e) { return TpsDataChunk::IsBlank(e); }
bool IsBlankOrImage(const TpsChunkElement* e) { return TpsDataChunk::IsBlank(e) || TpsDataChunk::IsImageTag(e); }

// Removes every inline pair whose partner follows its opening tag with
// only elements aBetween accepts between them (and what aGoesWith names
// among those with it), when aOnCanRemove lets it. A pair that is kept is
// passed over. After a removal the walk goes back to the nearest element
// before the pair that aBetween does not accept: only there can a pair
// have become removable, so the result is that of passes that each start
// again at the beginning.
bool RemoveInlinePairs(TpsDataChunk& aChunk, bool (*aBetween)(const TpsChunkElement*),
                       bool (*aGoesWith)(const TpsChunkElement*), bool aKeepLinks,
                       const TpsDataChunk::TpsCanRemoveEvent& aOnCanRemove) {
  bool removed = false;
  for (TpsChunkElement* e = aChunk.First(); e;) {
    TpsChunkElement* partner = nullptr;
    if (TpsDataChunk::IsInlineOpenTag(e) && !(aKeepLinks && TpsDataChunk::TagCodeOf(e) == TAG_A)) {
      TpsChunkElement* after = e->Next;
      while (after && aBetween(after)) after = after->Next;
      if (TpsDataChunk::IsTag(after, TpsDataChunk::TagCodeOf(e), ttClosing)) partner = after;
    }
    bool remove = partner != nullptr;
    if (remove && aOnCanRemove) aOnCanRemove(&aChunk, e, remove, partner);
    if (!remove) {
      e = e->Next;
      continue;
    }
    TpsChunkElement* resume = e->Prev;
    while (resume && aBetween(resume)) resume = resume->Prev;
    for (TpsChunkElement* inner = e->Next; inner != partner;)
      inner = aGoesWith(inner) ? aChunk.RemoveAndNext(inner, true) : inner->Next;
    aChunk.RemoveElement(partner, true);
    aChunk.RemoveElement(e, true);
    removed = true;
    e = resume ? resume : aChunk.First();
  }
  return removed;
}

}  // namespace

bool TpsDataChunk::RemoveEmptyInlineTagPairs(const TpsCanRemoveEvent& aOnCanRemove) {
  return RemoveInlinePairs(*this, IsNothing, IsNothing, false, aOnCanRemove);
}

bool TpsDataChunk::RemoveBlankInlineTagPairs(const TpsCanRemoveEvent& aOnCanRemove) {
  return RemoveInlinePairs(*this, IsBlankElement, IsNothing, false, aOnCanRemove);
}

bool TpsDataChunk::RemoveInlineTagPairsWithoutText() {
  return RemoveInlinePairs(*this, IsBlankOrImage, IsImageTag, true,
                           [](TpsDataChunk*, TpsChunkElement* aOpen, bool& aRemove, TpsChunkElement*) {
                             if (IsLinkTarget(aOpen)) aRemove = false;
                           });
}

void TpsDataChunk::PutNbspIntoEmptyBlocks() {
  for (TpsChunkElement* e = FFirst; e; e = e->Next) {
    if (!IsBlockOpenTag(e) || e->Tag->KeptEmpty) continue;
    TpsChunkElement* after = e->Next;
    while (after && (IsBlank(after) || after->Kind == ceCursor)) after = after->Next;
    if (IsBlockCloseTag(after)) InsertCharacter(NbspChar(), after, false);
  }
}

void TpsDataChunk::KeepEmptyBlocks() {
  // A non-breaking space is content here: the page wrote it.
  const auto passed = [](const TpsChunkElement* e) {
    return e->Kind == ceCursor || (IsBlank(e) && !(IsCharacterElement(e) && e->Char == NbspChar()));
  };
  for (TpsChunkElement* e = FFirst; e; e = e->Next) {
    if (!IsBlockOpenTag(e)) continue;
    TpsChunkElement* after = e->Next;
    while (after && passed(after)) after = after->Next;
    if (IsBlockCloseTag(after) && !e->Tag->KeptEmpty) {
      NoteTagEdited(*e->Tag);
      e->Tag->KeptEmpty = true;
    }
  }
}

void TpsDataChunk::RemoveNbspFromEmptyBlocks() {
  const auto passed = [](const TpsChunkElement* e) { return IsBlank(e) || e->Kind == ceCursor; };
  for (TpsChunkElement* e = FFirst; e;) {
    if (!IsCharacterElement(e) || e->Char != NbspChar()) {
      e = e->Next;
      continue;
    }
    TpsChunkElement* before = e->Prev;
    while (before && passed(before)) before = before->Prev;
    TpsChunkElement* after = e->Next;
    while (after && passed(after)) after = after->Next;
    if (IsBlockOpenTag(before) && IsBlockCloseTag(after)) {
      RemoveElement(e, true);
      e = after->Next;
    } else {
      e = e->Next;
    }
  }
}

}  // namespace htmldoc
