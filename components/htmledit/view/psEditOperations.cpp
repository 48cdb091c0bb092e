// The root's edit operations: each message changes the node list taken
// out of the view (EditChunk) between 550 and 560. Every operation but
// the edit protocol itself needs the content out, checked first.
#include <set>
#include <utility>
#include <vector>

#include "htmledit/doc/psCustomBlocks.h"
#include "htmledit/doc/psLookupLists.h"
#include "htmledit/doc/psStrings.h"
#include "htmledit/doc/psTableAccess.h"
#include "htmledit/doc/psTagParser.h"
#include "htmledit/view/psDocumentNode.h"

namespace htmlview {

using htmldoc::TpsChunkElement;
using htmldoc::TpsDataChunk;
using htmldoc::TpsHtmlTag;

namespace {

constexpr WideChar kNbsp = 0x00A0;

// Unfocuses the list when the scope ends, whatever happens inside.
class FocusScope {
 public:
  explicit FocusScope(TpsDataChunk& aChunk, bool aFocused) : FChunk(aChunk), FFocused(aFocused) {}
  ~FocusScope() {
    if (FFocused) FChunk.Unfocus();
  }
  FocusScope(const FocusScope&) = delete;
  FocusScope& operator=(const FocusScope&) = delete;

 private:
  TpsDataChunk& FChunk;
  bool FFocused;
};

bool IsTextBlank(WideChar c) { return c == u' ' || c == u'\t'; }

// The opening tag of the block around a marker, and its closing partner;
// a consistency check fails when the marker or the block is missing.
TpsChunkElement* BlockAroundMarker(TpsDataChunk& aChunk, Integer aMarker, TpsChunkElement*& aClose) {
  TpsChunkElement* marker = aChunk.FindMarker(aMarker);
  PS_ASSERT(marker);
  TpsChunkElement* open = aChunk.GetBlockStart(marker);
  PS_ASSERT(open);
  aClose = aChunk.FindPartnerTag(open, nullptr);
  PS_ASSERT(aClose);
  return open;
}

std::unique_ptr<TpsHtmlTag> NewTag(const htmldoc::TpsHtmlTagEventsRef& aEvents, Byte aCode, Byte aType) {
  return std::make_unique<TpsHtmlTag>(aEvents, aCode, aType);
}

// A paragraph or a heading: a block of text that a paste may split and
// whose text a pasted paragraph's text may join.
bool IsParagraphBlock(const TpsChunkElement* aTag) {
  const Byte code = TpsDataChunk::TagCodeOf(aTag);
  return TpsDataChunk::IsBlockTag(aTag) && code >= htmldoc::TAG_H1 && code <= htmldoc::TAG_P;
}

// Nothing between aOpen and aClose shows on the page: blanks, formatting
// tags around nothing, the cursor and markers only.
bool HoldsNothing(const TpsChunkElement* aOpen, const TpsChunkElement* aClose) {
  for (const TpsChunkElement* e = aOpen->Next; e && e != aClose; e = e->Next) {
    if (e->Kind == htmldoc::ceMarker || e->Kind == htmldoc::ceCursor) continue;
    if (e->Kind == htmldoc::ceChar && TpsDataChunk::IsBlank(e)) continue;
    if (TpsDataChunk::IsInlineTag(e) && !TpsDataChunk::IsEmptyTag(e) && !TpsDataChunk::IsCustomTag(e)) continue;
    return false;
  }
  return true;
}

// Moves what lies between aOpen and aClose to right before aTarget and
// takes the emptied pair away.
void MoveContentAndDrop(TpsDataChunk& aChunk, TpsChunkElement* aOpen, TpsChunkElement* aClose,
                        TpsChunkElement* aTarget) {
  if (aOpen->Next != aClose) aChunk.MoveRange(aOpen->Next, aClose->Prev, aTarget, false);
  aChunk.RemoveElement(aOpen, true);
  aChunk.RemoveElement(aClose, true);
}

// Nothing between aFrom and aTo but blanks, markers and the row groups
// a table's rows stand in: an emptied block's frame.
bool OnlyFrameBetween(const TpsChunkElement* aFrom, const TpsChunkElement* aTo) {
  for (const TpsChunkElement* e = aFrom->Next; e && e != aTo; e = e->Next)
    if (!TpsDataChunk::IsBlank(e) && e->Kind != htmldoc::ceMarker &&
        htmldoc::TablePartOf(e) == htmldoc::TpsTablePart::None)
      return false;
  return true;
}

// The opening tags the pasted blocks begin with, outermost first: those
// of the first block and of the first blocks inside it.
std::vector<TpsChunkElement*> LeadingOpeners(TpsDataChunk& aBlocks) {
  std::vector<TpsChunkElement*> openers;
  for (TpsChunkElement* e = aBlocks.First(); e; e = e->Next) {
    if (TpsDataChunk::IsBlank(e)) continue;
    if (!TpsDataChunk::IsBlockOpenTag(e)) break;
    openers.push_back(e);
  }
  return openers;
}

// The tags of a pre, an address, a dl ...: custom pairs that stand as
// blocks of their own.
bool IsCustomBlockOpen(const TpsChunkElement* e) {
  return TpsDataChunk::IsCustomOpenTag(e) && htmldoc::IsCustomBlockTag(e);
}
bool IsCustomBlockClose(const TpsChunkElement* e) {
  return TpsDataChunk::IsCustomCloseTag(e) && htmldoc::IsCustomBlockTag(e);
}

// The opening tag of a block the paste puts in whole: the editor's own
// blocks and those kept as custom pairs.
bool IsPastedBlockOpen(const TpsChunkElement* e) { return TpsDataChunk::IsBlockOpenTag(e) || IsCustomBlockOpen(e); }

// The caret ends where the pasted text ends: in the innermost of the
// blocks that end right before it and hold text (a list's last item, a
// table's last cell, a heading in an item, a pre).
void CursorToEndOfPastedText(TpsDataChunk& aChunk) {
  TpsChunkElement* at = nullptr;
  for (TpsChunkElement* e = aChunk.GetCursor()->Prev; e; e = e->Prev) {
    if (TpsDataChunk::IsBlockCloseTag(e)) {
      if (htmldoc::IsTextBlockCode(e->Tag->GetTagCode())) at = e;
    } else if (IsCustomBlockClose(e)) {
      at = e;
    } else if (at) {
      break;
    }
  }
  if (at) aChunk.MoveCursor(at, false);
}

// A table the caret's words cannot join is left as one leaves a table
// typed in: what is typed next goes on the line after it, where the text
// of the next block begins (inside its first item when it is a list).
// When no block of text follows the table in its container (it ends the
// page or the cell), the caret stands in the place Down makes next to a
// table: right after it, before a placeholder that is no text of the
// page's. After any other pasted blocks the caret goes to the end of the
// pasted text.
void CursorAfterPastedBlocks(TpsDataChunk& aChunk) {
  TpsChunkElement* cursor = aChunk.GetCursor();
  TpsChunkElement* before = cursor->Prev;
  while (before && (TpsDataChunk::IsBlank(before) || before->Kind == htmldoc::ceMarker)) before = before->Prev;
  if (!before || !TpsDataChunk::IsBlockCloseTag(before) || TpsDataChunk::TagCodeOf(before) != htmldoc::TAG_TABLE) {
    CursorToEndOfPastedText(aChunk);
    return;
  }
  TpsChunkElement* into = nullptr;
  for (TpsChunkElement* e = cursor->Next; e; e = e->Next) {
    if (TpsDataChunk::IsBlank(e) || e->Kind == htmldoc::ceMarker) continue;
    if (!TpsDataChunk::IsBlockOpenTag(e)) break;
    into = e;
  }
  const Byte code = into ? TpsDataChunk::TagCodeOf(into) : Byte(0);
  if (into && htmldoc::IsTextBlockCode(code) && code != htmldoc::TAG_TD && code != htmldoc::TAG_TH) {
    aChunk.MoveCursor(into, true);
    return;
  }
  aChunk.MoveCursor(before, true);
  TpsChunkElement* placeholder = htmldoc::NewCharacterElement(kNbsp);
  placeholder->Placeholder = true;
  aChunk.InsertElement(placeholder, aChunk.GetCursor(), true);
}

// The spaces at the end of a pasted block that another follows are the
// copy's line break before its closing tag, which shows nowhere in a
// block of its own: joined to the page's text (a pre's) it would show.
void TrimTrailingSpaces(TpsDataChunk& aChunk, TpsChunkElement* aOpen, TpsChunkElement* aClose) {
  const auto space = [](const TpsChunkElement* e) {
    return e->Kind == htmldoc::ceChar && !e->FromEntity && (e->Char == u' ' || e->Char == u'\t');
  };
  while (aClose->Prev != aOpen && space(aClose->Prev)) aChunk.RemoveElement(aClose->Prev, true);
}

// A cut leaves the blocks around its ends empty: the caret's block and
// those that hold only it (a list around its one item, a table around its
// one row and cell). When the caret's empty nest has the kinds of the
// blocks the paste begins with, the pasted blocks take its place: the page
// comes back as it was cut. The copy holds those blocks' opening tags when
// the cut took them whole; when it began inside them (aMadeUp: the first
// opening tags of aBlocks were made up by the paste) the made-up ones take
// the nest's tags (class, style, a table's border). True when the blocks
// went in so.
bool PasteIntoEmptyNest(TpsDataChunk& aChunk, TpsDataChunk& aBlocks, Integer aMadeUp) {
  const std::vector<TpsChunkElement*> openers = LeadingOpeners(aBlocks);
  if (openers.empty() || static_cast<Integer>(openers.size()) < aMadeUp) return false;
  TpsChunkElement* cursor = aChunk.GetCursor();
  TpsChunkElement* open = aChunk.GetBlockStart(cursor);
  TpsChunkElement* close = open ? aChunk.FindPartnerTag(open, nullptr) : nullptr;
  if (!close || !HoldsNothing(open, close)) return false;
  if (TpsDataChunk::TagCodeOf(open) != TpsDataChunk::TagCodeOf(openers.back())) return false;
  // Innermost first; openers[level] is the pasted opener of nest.back().
  std::vector<std::pair<TpsChunkElement*, TpsChunkElement*>> nest{{open, close}};
  size_t level = openers.size() - 1;
  for (; level > 0; --level) {
    TpsChunkElement* parent = aChunk.GetParentBlockStart(nest.back().first);
    TpsChunkElement* parentClose = parent ? aChunk.FindPartnerTag(parent, nullptr) : nullptr;
    if (!parentClose || TpsDataChunk::TagCodeOf(parent) != TpsDataChunk::TagCodeOf(openers[level - 1]) ||
        !OnlyFrameBetween(parent, nest.back().first) || !OnlyFrameBetween(nest.back().second, parentClose))
      break;
    nest.emplace_back(parent, parentClose);
  }
  // An opener without a place in the nest: the blocks go in as anywhere.
  if (level > 0) return false;
  for (size_t i = 0; i < nest.size(); ++i) {
    const size_t at = openers.size() - 1 - i;
    if (static_cast<Integer>(at) >= aMadeUp) continue;
    TpsChunkElement* madeUp = openers[at];
    aBlocks.InsertElement(htmldoc::NewTagElement(TpsDataChunk::CopyTag(nest[i].first)), madeUp, false);
    aBlocks.RemoveElement(madeUp, true);
  }
  aChunk.MoveCursor(nest.back().first, false);
  aChunk.DeleteRange(nest.back().first, nest.back().second);
  aChunk.InsertChunk(aBlocks, cursor, false);
  CursorToEndOfPastedText(aChunk);
  return true;
}

// Pasted into a list item, the blocks become items of its list: a pasted
// list gives its items, a paragraph its text, any other block goes whole
// into an item of its own (a heading keeps its kind). The new items are
// made like the caret's item (aItemOpen, aItemClose).
void MakeItems(TpsDataChunk& aBlocks, const TpsChunkElement* aItemOpen, const TpsChunkElement* aItemClose) {
  for (TpsChunkElement* e = aBlocks.First(); e;) {
    if (!IsPastedBlockOpen(e)) {
      e = e->Next;
      continue;
    }
    TpsChunkElement* end = aBlocks.FindPartnerTag(e, nullptr);
    PS_ASSERT(end);
    TpsChunkElement* next = end->Next;
    const Byte code = TpsDataChunk::TagCodeOf(e);
    if (htmldoc::IsListCode(code)) {
      aBlocks.RemoveElement(e, true);
      aBlocks.RemoveElement(end, true);
    } else if (code != htmldoc::TAG_LI) {
      aBlocks.InsertElement(htmldoc::NewTagElement(TpsDataChunk::CopyTag(aItemOpen)), e, false);
      aBlocks.InsertElement(htmldoc::NewTagElement(TpsDataChunk::CopyTag(aItemClose)), end, true);
      if (code == htmldoc::TAG_P) {
        aBlocks.RemoveElement(e, true);
        aBlocks.RemoveElement(end, true);
      }
    }
    e = next;
  }
}

// Holds a block of its own: its text cannot join a line of text.
bool HoldsBlocks(const TpsChunkElement* aOpen, const TpsChunkElement* aClose) {
  for (const TpsChunkElement* e = aOpen->Next; e && e != aClose; e = e->Next)
    if (TpsDataChunk::IsBlockTag(e) || IsCustomBlockOpen(e)) return true;
  return false;
}

// The opening tag of the innermost pair of the page's own tags (a custom
// pair) that aIs accepts and that holds aCursor within its block; nullptr
// when there is none.
template <typename Is>
TpsChunkElement* PairAroundCursor(TpsDataChunk& aChunk, TpsChunkElement* aCursor, Is aIs) {
  for (TpsChunkElement* e = aCursor->Prev; e && !TpsDataChunk::IsBlockTag(e); e = e->Prev) {
    if (!TpsDataChunk::IsCustomOpenTag(e) || !aIs(e)) continue;
    const TpsChunkElement* partner = aChunk.FindPartnerTag(e, nullptr);
    for (const TpsChunkElement* after = aCursor->Next; partner && after; after = after->Next)
      if (after == partner) return e;
  }
  return nullptr;
}

// A caption is a line of its table's: pasted blocks give it their words,
// a space between one block's and the next's.
void PasteWordsOfBlocks(TpsDataChunk& aChunk, TpsDataChunk& aBlocks) {
  bool words = false;
  for (TpsChunkElement* e = aBlocks.First(); e;) {
    if (TpsDataChunk::IsBlockTag(e) || htmldoc::TablePartOf(e) != htmldoc::TpsTablePart::None) {
      if (words && (TpsDataChunk::IsBlockOpenTag(e) || TpsDataChunk::IsCustomOpenTag(e))) {
        aBlocks.InsertElement(htmldoc::NewCharacterElement(u' '), e, false);
        words = false;
      }
      e = aBlocks.RemoveAndNext(e, true);
      continue;
    }
    if (!TpsDataChunk::IsBlank(e)) words = true;
    e = e->Next;
  }
  if (!aBlocks.IsEmpty()) aChunk.InsertChunk(aBlocks, aChunk.GetCursor(), false);
}

// Blanks of the copy between its blocks (an unwrapped list's line breaks)
// would stand in the page's line or list.
void DropBlanksBetweenBlocks(TpsDataChunk& aBlocks) {
  for (TpsChunkElement* e = aBlocks.First(); e;) {
    if (TpsDataChunk::IsBlank(e)) {
      e = aBlocks.RemoveAndNext(e, true);
    } else {
      TpsChunkElement* end = IsPastedBlockOpen(e) ? aBlocks.FindPartnerTag(e, nullptr) : nullptr;
      e = (end ? end : e)->Next;
    }
  }
}

// A module tag pair holds a stretch of a line: blocks cannot go inside it,
// so they go after the outermost pair the caret stands in (its pairs
// counted from aFrom on).
void StepOutOfTagPairs(TpsDataChunk& aChunk, TpsChunkElement* aFrom, TpsChunkElement* aCursor) {
  TpsChunkElement* outerPair = nullptr;
  Integer depth = 0;
  for (TpsChunkElement* e = aFrom->Next; e && e != aCursor; e = e->Next) {
    if (TpsDataChunk::IsCustomOpenTag(e) && aChunk.FindPartnerTag(e, nullptr)) {
      if (depth++ == 0) outerPair = e;
    } else if (TpsDataChunk::IsCustomCloseTag(e) && depth > 0) {
      --depth;
    }
  }
  if (depth > 0 && outerPair) aChunk.MoveCursor(aChunk.FindPartnerTag(outerPair, nullptr), true);
}

// Where a line of words ends inside a block that holds blocks besides
// words (a cell, a div): at a block's tag, its own or a nested one's.
bool EndsLine(const TpsChunkElement* e) {
  return TpsDataChunk::IsBlockTag(e) || IsCustomBlockOpen(e) || IsCustomBlockClose(e);
}

// A cell, a div or a blockquote is no line of its own to split: the
// caret's line is the run of words between the block tags around it. The
// pasted blocks go in at the caret; the first pasted paragraph or heading
// gives its words to the run before the caret when that shows anything,
// the last its to the run after it likewise, and a single one joins the
// line in any case, as a browser's editor joins them; the blocks between
// stand as blocks. The caret stays where the run after it begins, or at
// the end of the pasted text when nothing follows on the line.
void InsertBlocksIntoLine(TpsDataChunk& aChunk, TpsDataChunk& aBlocks, TpsChunkElement* aCursor) {
  DropBlanksBetweenBlocks(aBlocks);
  TpsChunkElement* lineStart = aCursor->Prev;
  while (lineStart && !EndsLine(lineStart)) lineStart = lineStart->Prev;
  PS_ASSERT(lineStart);
  StepOutOfTagPairs(aChunk, lineStart, aCursor);
  aChunk.SplitInlineTagsAt(aCursor);
  TpsChunkElement* firstOpen = aBlocks.First();
  TpsChunkElement* lastClose = aBlocks.Last();
  aChunk.InsertChunk(aBlocks, aCursor, false);
  lineStart = firstOpen->Prev;
  while (lineStart && !EndsLine(lineStart)) lineStart = lineStart->Prev;
  TpsChunkElement* lineEnd = aCursor->Next;
  while (lineEnd && !EndsLine(lineEnd)) lineEnd = lineEnd->Next;
  PS_ASSERT(lineStart && lineEnd);
  const bool wordsBefore = !HoldsNothing(lineStart, firstOpen);
  const bool wordsAfter = !HoldsNothing(aCursor, lineEnd);
  TpsChunkElement* firstClose = aChunk.FindPartnerTag(firstOpen, nullptr);
  TpsChunkElement* lastOpen = aChunk.FindPartnerTag(lastClose, nullptr);
  const bool single = firstClose == lastClose;
  const auto unwrap = [&](TpsChunkElement* aOpen, TpsChunkElement* aClose) {
    aChunk.RemoveElement(aOpen, true);
    aChunk.RemoveElement(aClose, true);
  };
  if (IsParagraphBlock(firstOpen) && (wordsBefore || single)) {
    if (!single) TrimTrailingSpaces(aChunk, firstOpen, firstClose);
    unwrap(firstOpen, firstClose);
    if (single) return;
  }
  if (wordsAfter) {
    if (IsParagraphBlock(lastOpen) && !single) unwrap(lastOpen, lastClose);
    return;
  }
  CursorAfterPastedBlocks(aChunk);
}

// Pasted whole blocks (aBlocks: only complete blocks, the first aMadeUp
// opening tags of them made up by the paste for a copy that lacked them)
// go in at the cursor keeping their kind. Into the empty blocks a cut
// left, they take their place (above). In a paragraph, heading or list
// item the caret's block is split around them; the halves are what the
// page had before and after the caret:
// - the first pasted paragraph's text joins the half before when that
//   holds text; an empty half before goes;
// - the half after joins the last pasted paragraph, or stands on its own
//   after a pasted list or table; empty, it goes.
// In a list item the pasted blocks become items first. In a cell or a div
// they go into the caret's line (above).
void InsertBlocksAtCursor(TpsDataChunk& aChunk, TpsDataChunk& aBlocks, Integer aMadeUp) {
  TpsChunkElement* cursor = aChunk.GetCursor();
  PS_ASSERT(cursor && !aBlocks.IsEmpty());
  if (PasteIntoEmptyNest(aChunk, aBlocks, aMadeUp)) return;
  if (PairAroundCursor(aChunk, cursor, [](const TpsChunkElement* e) {
        return htmldoc::TablePartOf(e) == htmldoc::TpsTablePart::Caption;
      })) {
    PasteWordsOfBlocks(aChunk, aBlocks);
    return;
  }
  // A pre holds lines of text only: it is split around the blocks as a
  // paragraph is.
  TpsChunkElement* open = PairAroundCursor(aChunk, cursor, TpsDataChunk::IsPreTag);
  const bool pre = open != nullptr;
  if (!pre) open = aChunk.GetBlockStart(cursor);
  TpsChunkElement* close = open ? aChunk.FindPartnerTag(open, nullptr) : nullptr;
  const bool item = close && TpsDataChunk::TagCodeOf(open) == htmldoc::TAG_LI;
  if (!close) {
    aChunk.InsertChunk(aBlocks, cursor, false);
    return;
  }
  if (!(IsParagraphBlock(open) || item || pre)) {
    InsertBlocksIntoLine(aChunk, aBlocks, cursor);
    return;
  }
  if (item) MakeItems(aBlocks, open, close);
  DropBlanksBetweenBlocks(aBlocks);
  TpsChunkElement* firstOpen = aBlocks.First();
  TpsChunkElement* lastClose = aBlocks.Last();
  // A joinable pasted block: a paragraph or heading, or in a list an item
  // that holds only text.
  const auto joinable = [&](TpsChunkElement* aOpen, TpsChunkElement* aClose) {
    return item ? TpsDataChunk::TagCodeOf(aOpen) == htmldoc::TAG_LI && !HoldsBlocks(aOpen, aClose)
                : IsParagraphBlock(aOpen);
  };
  StepOutOfTagPairs(aChunk, open, cursor);
  aChunk.SplitInlineTagsAt(cursor);
  TpsChunkElement* firstClose = htmldoc::NewTagElement(TpsDataChunk::CopyTag(close));
  TpsChunkElement* secondOpen = htmldoc::NewTagElement(TpsDataChunk::CopyTag(open));
  aChunk.InsertElement(firstClose, cursor, false);
  aChunk.InsertElement(secondOpen, cursor, true);
  aChunk.InsertChunk(aBlocks, cursor, false);
  // The page now reads: open .. firstClose, the pasted blocks, the cursor,
  // secondOpen .. close.
  const bool firstEmpty = HoldsNothing(open, firstClose);
  TpsChunkElement* firstPastedClose = aChunk.FindPartnerTag(firstOpen, nullptr);
  if (!firstEmpty && joinable(firstOpen, firstPastedClose)) {
    if (lastClose == firstPastedClose)
      lastClose = firstClose;
    else
      TrimTrailingSpaces(aChunk, firstOpen, firstPastedClose);
    MoveContentAndDrop(aChunk, firstOpen, firstPastedClose, firstClose);
  } else if (firstEmpty) {
    aChunk.DeleteRange(open, firstClose);
  }
  TpsChunkElement* lastOpen = aChunk.FindPartnerTag(lastClose, nullptr);
  if (HoldsNothing(secondOpen, close)) {
    aChunk.DeleteRange(secondOpen, close);
    CursorAfterPastedBlocks(aChunk);
  } else if (joinable(lastOpen, lastClose)) {
    aChunk.MoveCursor(lastClose, false);
    MoveContentAndDrop(aChunk, secondOpen, close, lastClose);
  } else {
    aChunk.MoveCursor(secondOpen, true);
  }
}

// A placeholder holds the caret's place beside a table only while the
// caret stands on its line. An edit that takes the caret elsewhere (Tab
// into a cell, a click, a deletion that joins blocks) leaves it behind
// otherwise: a line on screen that the written page does not have.
//
// Most edits find none, so the caret's line is looked for only once one
// is found: in a div of bare text that line is the whole div, every line
// break inside it, and finding its ends is a walk of the whole page.
void RemovePlaceholdersOffTheCaretsLine(TpsDataChunk& aChunk) {
  TpsChunkElement* e = aChunk.First();
  while (e && !(e->Kind == htmldoc::ceChar && e->Placeholder)) e = e->Next;
  if (!e) return;
  TpsChunkElement* cursor = aChunk.GetCursor();
  TpsChunkElement* lineStart = cursor;
  while (lineStart->Prev && !EndsLine(lineStart->Prev)) lineStart = lineStart->Prev;
  TpsChunkElement* lineEnd = cursor;
  while (lineEnd->Next && !EndsLine(lineEnd->Next)) lineEnd = lineEnd->Next;
  // The first placeholder may stand on the caret's line: the sweep goes on
  // after the line then.
  for (TpsChunkElement* l = lineStart; l; l = l == lineEnd ? nullptr : l->Next)
    if (l == e) {
      e = lineEnd->Next;
      break;
    }
  while (e) {
    if (e == lineStart) {
      e = lineEnd->Next;
      continue;
    }
    TpsChunkElement* next = e->Next;
    if (e->Kind == htmldoc::ceChar && e->Placeholder) aChunk.RemoveElement(e, true);
    e = next;
  }
}

}  // namespace

// --- Tables ---

void TpsDocumentNode::GetEnclosingTable(TpsChunkElement*& aStart, TpsChunkElement*& aEnd) {
  PS_ASSERT(EditChunk);
  aStart = EditChunk->FindEnclosingTag(htmldoc::TAG_TABLE, htmldoc::ttOpening, EditChunk->GetCursor(), false);
  PS_ASSERT(aStart);
  aEnd = EditChunk->FindPartnerTag(aStart, nullptr);
  PS_ASSERT(aEnd);
}

std::unique_ptr<htmldoc::TpsTableDataAccess> TpsDocumentNode::GetTableAccess() {
  TpsChunkElement* start = nullptr;
  TpsChunkElement* end = nullptr;
  GetEnclosingTable(start, end);
  return std::make_unique<htmldoc::TpsTableDataAccess>(EditChunk.get(), start, end,
                                                        Editor ? Editor->StyleSheet() : nullptr, false);
}

// --- Clean-up and alignment ---

void TpsDocumentNode::CleanUpChunk() {
  PS_ASSERT(EditChunk);
  TpsDataChunk& chunk = *EditChunk;
  if (!chunk.HasCursor()) return;
  RemovePlaceholdersOffTheCaretsLine(chunk);
  FocusScope focus(chunk, chunk.FocusCursorBlock());
  CollapseBlanksAndEmptyPairs(chunk, EditChunkOpensContent());
}

bool TpsDocumentNode::CollapseBlanksAndEmptyPairs(TpsDataChunk& aChunk, bool aOpensContent) {
  // A link's target (an id, a link with a name) stays even when it
  // encloses nothing.
  const TpsDataChunk::TpsCanRemoveEvent keepAnchors = [](TpsDataChunk*, TpsChunkElement* aOpen, bool& aRemove,
                                                         TpsChunkElement*) {
    if (TpsDataChunk::IsLinkTarget(aOpen)) aRemove = false;
  };
  bool any = false;
  for (;;) {
    bool reshaped = aOpensContent && aChunk.RemoveLeadingBlanks();
    const bool collapsed = aChunk.CollapseBlanks();
    reshaped |= aChunk.RemoveEmptyInlineTagPairs(keepAnchors);
    reshaped |= aChunk.RemoveBlankInlineTagPairs(keepAnchors);
    reshaped |= aChunk.RemoveInlineTagPairsWithoutText();
    any |= reshaped || collapsed;
    // Blanks collapsed once have no run left to collapse, and the pair
    // passes after them already read what the collapse left: only a pair
    // or a leading blank taken out can give another round work. A page of
    // thousands of lines is walked once less for its first key.
    if (!reshaped) return any;
  }
}

namespace {

// Whether the closing tag of aCode follows aOpen with only elements
// aBetween accepts before it.
bool ClosesAfterOnly(const std::vector<TpsListRun>& aRuns, htmldoc::TpsStretchPlace aOpen, Byte aCode,
                     bool (*aBetween)(const TpsChunkElement*)) {
  htmldoc::TpsStretchPlace p = htmldoc::StepInStretches(aRuns, aOpen, true);
  while (p.At && aBetween(p.At)) p = htmldoc::StepInStretches(aRuns, p, true);
  return TpsDataChunk::IsTag(p.At, aCode, htmldoc::ttClosing);
}

bool IsBlankInRuns(const TpsChunkElement* e) { return TpsDataChunk::IsBlank(e); }
bool IsBlankOrPictureInRuns(const TpsChunkElement* e) {
  return TpsDataChunk::IsBlank(e) || TpsDataChunk::IsImageTag(e);
}

}  // namespace

bool TpsDocumentNode::CollapsesBlanksOrEmptyPairs(const TpsListRuns& aRuns, bool aOpensContent, bool aBlanks) {
  const std::vector<TpsListRun>& runs = aRuns.Runs;
  // As the passes read the list each: the blanks before the first thing
  // shown go, all but the last blank of a run go, and so does an inline
  // pair around nothing but blanks (a link's target aside), or, a link's
  // own aside, around nothing but blanks and pictures. A pair around
  // nothing is one around no blank.
  bool leading = aOpensContent;
  bool blankBefore = false;
  for (htmldoc::TpsStretchPlace p = htmldoc::StretchesEnd(runs, true); p.At;
       p = htmldoc::StepInStretches(runs, p, true)) {
    const TpsChunkElement* e = p.At;
    if (TpsDataChunk::IsSpaceOrTab(e)) {
      if (aBlanks && (leading || blankBefore)) return true;
      blankBefore = true;
      continue;
    }
    if (TpsDataChunk::EndsBlankRun(e)) blankBefore = false;
    if (TpsDataChunk::ShowsAsCharacter(e) || e->Kind == htmldoc::ceCursor) leading = false;
    if (!TpsDataChunk::IsInlineOpenTag(e) || TpsDataChunk::IsLinkTarget(e)) continue;
    const Byte code = TpsDataChunk::TagCodeOf(e);
    if (ClosesAfterOnly(runs, p, code, IsBlankInRuns)) return true;
    if (code != htmldoc::TAG_A && ClosesAfterOnly(runs, p, code, IsBlankOrPictureInRuns)) return true;
  }
  return false;
}

void TpsDocumentNode::SetBlockAlignment(Byte aAlignment) {
  PS_ASSERT(EditChunk && Editor);
  TpsChunkElement* open = EditChunk->First();
  PS_ASSERT(TpsDataChunk::IsBlockOpenTag(open));
  htmldoc::TpsStyleSheet* sheet = Editor->StyleSheet();
  TpsHtmlTag* tag = open->Tag;
  const Integer styleId = tag->GetStyleAttributeId();
  const htmldoc::TpsStyle* inlineStyle = styleId >= 0 && sheet ? sheet->GetStyle(styleId) : nullptr;
  Integer inherited = 0;
  if (inlineStyle && inlineStyle->GetTextAlign() != 0) {
    inherited = inlineStyle->GetTextAlign();
  } else if (const htmldoc::TpsStyle* body = sheet ? sheet->FindStyle("body") : nullptr) {
    inherited = body->GetTextAlign();
  }
  const Integer request = aAlignment;
  if (!inlineStyle) {
    if (request == inherited || request == 0) return;
    htmldoc::TpsStyle style(-1, "");
    style.SetTextAlign(request);
    tag->SetStyleAttributeId(Editor->GetInternalStyleID(style.GetAttributesAsString()));
    return;
  }
  std::unique_ptr<htmldoc::TpsStyle> copy = inlineStyle->Clone();
  if (copy->GetTextAlign() == 0) {
    if (request == inherited || request == 0) return;
    copy->SetTextAlign(request);
  } else if (request == inherited) {
    copy->Attributes().DeleteAttribute(htmldoc::CSS_TEXT_ALIGN);
  } else {
    copy->SetTextAlign(request);
  }
  const AnsiString text = copy->GetAttributesAsString();
  tag->SetStyleAttributeId(text.empty() ? -1 : Editor->GetInternalStyleID(text));
}

// --- The operations ---

bool TpsDocumentNode::HandleEditOperation(TpsMessage& m) {
  switch (m.Id) {
    case psmCursorToMarker: case psmSplitBlockAtMarkers: case psmIndentListItem: case psmOutdentListItem:
    case psmListItemToParagraph: case psmInsertMarkerAtElement: case psmMarkListAtCursor: case psmMarkBlockRange:
    case psmInvalidateStyles: case psmInsertText: case psmInsertTagAtCursor: case psmInsertTagAtMarker:
    case psmInsertChunkAtMarker: case psmInsertElementAfter: case psmInsertChunkAtCursor: case psmDeleteSelection:
    case psmDeleteMarkedBlock: case psmDeleteWord: case psmDeleteCharBefore: case psmDeleteCharAfter:
    case psmInsertMarkerAfterCursor: case psmSetListTag: case psmRemoveCursorElement: case psmSetAlignment:
    case psmSetListBlockTag: case psmSetSelectedListTag: case psmReplaceElementTag: case psmTableDelete: case psmTableResizeColumn:
    case psmTableResize:
      RequireContentOut();
      break;
    // These keep to the blocks their markers or the cursor stand in: the
    // blocks taken out for an edit that keeps to them are enough.
    case psmInsertMarkerBeforeCursor: case psmMoveMarkedRange: case psmMoveBlockContentToMarker:
    case psmDeleteBetweenMarkers: case psmRemoveMarker: case psmSetMarkedBlockClass:
      RequireContentOut(false);
      break;
    case psmTableInsertRowBelow: case psmTableInsertRowAbove: case psmTableInsertColumnRight:
    case psmTableInsertColumnLeft: case psmTableDeleteRow: case psmTableDeleteColumn: case psmTableMoveToCell:
      break;
    default:
      return false;
  }
  TpsDataChunk* chunk = EditChunk.get();
  const htmldoc::TpsHtmlTagEventsRef events = Editor ? Editor->DocumentEvents() : nullptr;
  const Integer p1 = m.GetParam(1), p2 = m.GetParam(2), p3 = m.GetParam(3);
  switch (m.Id) {
    case psmCursorToMarker:
      chunk->MoveCursorToMarker(p1, false, m.Result);
      break;
    case psmSplitBlockAtMarkers:
      chunk->SplitBlockAroundMarkers(p1, p2, m.Result);
      break;
    case psmIndentListItem:
      IndentListItem(m);
      break;
    case psmOutdentListItem:
      OutdentListItem(p1);
      break;
    case psmListItemToParagraph: {
      TpsChunkElement* close = nullptr;
      TpsChunkElement* open = BlockAroundMarker(*chunk, p1, close);
      if (TpsDataChunk::TagCodeOf(open) != htmldoc::TAG_LI) break;
      // An item that holds blocks of its own (a paragraph pasted into it)
      // becomes a div: a paragraph cannot hold a paragraph, and a browser
      // would close the outer one where the inner one begins.
      bool holdsBlocks = false;
      for (TpsChunkElement* e = open->Next; e && e != close && !holdsBlocks; e = e->Next)
        holdsBlocks = TpsDataChunk::IsBlockTag(e);
      const Byte code = holdsBlocks ? htmldoc::TAG_DIV : htmldoc::TAG_P;
      open->Tag->SetTagCode(code);
      close->Tag->SetTagCode(code);
      chunk->InsertMarker(100, open, false);
      chunk->InsertMarker(101, close, true);
      chunk->SplitBlockAroundMarkers(100, 101, false);
      break;
    }
    case psmInsertMarkerAtElement: {
      TpsChunkElement* e = chunk->FindElementById(m.ElementId);
      PS_ASSERT(e);
      chunk->InsertMarker(p1, e, m.Result);
      break;
    }
    case psmMarkListAtCursor: {
      TpsChunkElement* list = chunk->FindListAroundCursor();
      PS_ASSERT(list);
      // Inside the list, so that the block around the marker is the list.
      chunk->InsertMarker(p1, list, true);
      break;
    }
    case psmMarkBlockRange: {
      TpsChunkElement* close = nullptr;
      TpsChunkElement* open = BlockAroundMarker(*chunk, p3, close);
      if (open->Next != close) chunk->MarkRange(open->Next, close->Prev, p1, p2);
      break;
    }
    case psmInvalidateStyles:
      chunk->InvalidateTagStyles();
      break;
    case psmInsertText:
      InsertText(m);
      break;
    case psmInsertTagAtCursor:
      PS_ASSERT(m.Tag);
      chunk->InsertElementAtCursor(htmldoc::NewTagElement(TpsHtmlTag::CreateCopy(*m.Tag)), true);
      break;
    case psmInsertTagAtMarker:
      PS_ASSERT(m.Tag);
      chunk->InsertTagAtMarker(TpsHtmlTag::CreateCopy(*m.Tag), p1, m.InsertAfter, !m.Result);
      break;
    case psmInsertChunkAtMarker: {
      PS_ASSERT(m.Chunk);
      TpsChunkElement* marker = chunk->FindMarker(p1);
      PS_ASSERT(marker);
      chunk->InsertChunkAtMarker(*m.Chunk, p1);
      if (!m.Result) chunk->RemoveElement(marker, true);
      m.Chunk.reset();
      break;
    }
    case psmInsertElementAfter: {
      auto* element = static_cast<TpsChunkElement*>(m.Data);
      TpsChunkElement* target = chunk->FindElementById(m.ElementId);
      PS_ASSERT(element && target);
      chunk->InsertElement(element, target, !m.Result);
      m.Data = nullptr;
      break;
    }
    case psmInsertChunkAtCursor: {
      PS_ASSERT(m.Chunk);
      if (p1 == 1) {
        InsertBlocksAtCursor(*chunk, *m.Chunk, p2);
        m.Chunk.reset();
        break;
      }
      TpsChunkElement* cursor = chunk->GetCursor();
      PS_ASSERT(cursor);
      chunk->InsertChunk(*m.Chunk, cursor, false);
      m.Chunk.reset();
      break;
    }
    case psmDeleteSelection:
      if (Editor) Editor->TextSelection()->Clear();
      chunk->DeleteSelection(events);
      break;
    case psmMoveMarkedRange:
      chunk->MoveMarkedRange(p1, p2, p3, !m.Result, true, false);
      break;
    case psmMoveBlockContentToMarker:
      chunk->MoveBlockContentToMarker(p1, p2);
      break;
    case psmDeleteBetweenMarkers:
      chunk->DeleteBetweenMarkers(p1, p2, true);
      break;
    case psmDeleteMarkedBlock:
      DeleteMarkedBlock(p1, p2);
      break;
    case psmDeleteWord:
      DeleteWord(m.Result);
      break;
    case psmDeleteCharBefore:
    case psmDeleteCharAfter:
      DeleteCharacter(m.Id == psmDeleteCharAfter);
      break;
    case psmInsertMarkerBeforeCursor:
    case psmInsertMarkerAfterCursor:
      chunk->InsertMarkerAtCursor(p1, m.Id == psmInsertMarkerAfterCursor);
      break;
    case psmSetListTag:
      SetListTag(p1, m.TagCode);
      break;
    case psmRemoveMarker:
      chunk->RemoveMarker(p1);
      break;
    case psmRemoveCursorElement:
      if (TpsChunkElement* cursor = chunk->GetCursor()) chunk->RemoveElement(cursor, true);
      break;
    case psmSetMarkedBlockClass: {
      TpsChunkElement* close = nullptr;
      TpsChunkElement* open = BlockAroundMarker(*chunk, p1, close);
      if (m.Text.empty()) {
        open->Tag->RemoveClass();
      } else {
        htmldoc::TpsStyleSheet* sheet = Editor ? Editor->StyleSheet() : nullptr;
        open->Tag->SetClassStyleId(sheet ? sheet->IndexOfStyle("." + m.Text) : -1);
      }
      break;
    }
    case psmSetAlignment:
      SetAlignmentOfSelectedBlocks(m.Alignment);
      break;
    case psmSetListBlockTag: {
      TpsChunkElement* marker = chunk->FindMarker(p1);
      PS_ASSERT(marker);
      FocusScope focus(*chunk, chunk->FocusBlock(marker));
      TpsChunkElement* open = chunk->First();
      TpsChunkElement* close = chunk->Last();
      PS_ASSERT(TpsDataChunk::IsBlockOpenTag(open) && TpsDataChunk::IsBlockCloseTag(close));
      open->Tag->SetTagCode(m.TagCode);
      close->Tag->SetTagCode(m.TagCode);
      break;
    }
    case psmSetSelectedListTag:
      SetSelectedListTag(m.TagCode);
      break;
    case psmReplaceElementTag: {
      TpsChunkElement* e = chunk->FindElementById(m.ElementId);
      PS_ASSERT(TpsDataChunk::IsTagElement(e));
      std::unique_ptr<TpsHtmlTag> tag = TpsHtmlTag::CreateFromText(events, m.Text);
      // The list hears of it first: a copy lent or promised keeps the old tag.
      chunk->Touch();
      delete e->Tag;
      e->Tag = tag.release();
      break;
    }
    case psmTableInsertRowBelow:
      GetTableAccess()->InsertRowBelow();
      break;
    case psmTableInsertRowAbove:
      GetTableAccess()->InsertRowAbove();
      break;
    case psmTableInsertColumnRight:
      GetTableAccess()->InsertColumnToTheRight();
      break;
    case psmTableInsertColumnLeft:
      GetTableAccess()->InsertColumnToTheLeft();
      break;
    case psmTableDeleteRow:
      GetTableAccess()->DeleteCurrentRow();
      break;
    case psmTableDeleteColumn:
      GetTableAccess()->DeleteCurrentColumn();
      break;
    case psmTableMoveToCell:
      GetTableAccess()->MoveCursorToCell(m.X, m.Y);
      break;
    case psmTableDelete: {
      TpsChunkElement* start = nullptr;
      TpsChunkElement* end = nullptr;
      GetEnclosingTable(start, end);
      chunk->MoveCursor(end, true);
      chunk->DeleteRange(start, end);
      chunk->EnsureCursorInBlock(events);
      break;
    }
    case psmTableResizeColumn:
    case psmTableResize: {
      TpsChunkElement* marker = chunk->FindMarker(p1);
      PS_ASSERT(marker);
      TpsChunkElement* start = chunk->FindEnclosingTag(htmldoc::TAG_TABLE, htmldoc::ttOpening, marker, false);
      PS_ASSERT(start);
      TpsChunkElement* end = chunk->FindPartnerTag(start, nullptr);
      PS_ASSERT(end);
      htmldoc::TpsTableDataAccess table(chunk, start, end, Editor ? Editor->StyleSheet() : nullptr, false);
      if (m.Id == psmTableResizeColumn)
        table.ResizeColumn(m.Value, m.Value2, m.Value3);
      else
        table.ResizeTable(m.Value, m.Value2, m.Value4, m.Value3);
      break;
    }
    default:
      return false;
  }
  return true;
}

void TpsDocumentNode::InsertText(TpsMessage& m) {
  TpsDataChunk& chunk = *EditChunk;
  FocusScope focus(chunk, chunk.FocusCursorBlock());
  const bool multipleSpaces = Editor && Editor->AllowMultipleSpaces();
  WideString text = htmldoc::CollapseBlanksW(m.WideText);
  if (!text.empty() && IsTextBlank(text.front()) && chunk.IsBlankBeforeCursor()) {
    if (multipleSpaces)
      text.front() = kNbsp;
    else
      text.erase(0, 1);
  }
  if (TpsChunkElement* after = chunk.GetShownNextToCursor(false);
      !text.empty() && TpsDataChunk::IsSpaceOrTab(after)) {
    if (text.size() == 1 && IsTextBlank(text.front())) {
      if (multipleSpaces) {
        text.front() = kNbsp;
      } else {
        chunk.MoveCursor(after, true);
        text.clear();
      }
    } else if (IsTextBlank(text.back())) {
      text.pop_back();
    }
  }
  if (multipleSpaces && !text.empty() && IsTextBlank(text.front()) && !chunk.GetShownNextToCursor(true))
    text.front() = kNbsp;
  const Integer tabWidth = std::max<Integer>(Editor ? Editor->TabStops() : 1, 1);
  WideString expanded;
  for (WideChar c : text) {
    if (c == u'\t')
      expanded.append(static_cast<size_t>(tabWidth), kNbsp);
    else
      expanded.push_back(c);
  }
  if (expanded.empty()) return;
  // A placeholder held the caret's place while it had no text: typed text
  // takes its place, as a line that holds it would show the filler beside
  // the text and the page written without it.
  chunk.RemovePlaceholders();
  chunk.InsertTextAtCursor(expanded, m.Result);
}

void TpsDocumentNode::DeleteWord(bool aBackward) {
  TpsDataChunk& chunk = *EditChunk;
  FocusScope focus(chunk, chunk.FocusCursorBlock());
  const auto next = [&]() { return chunk.GetCharacterNextToCursor(aBackward, false); };
  while (TpsChunkElement* c = next()) {
    if (TpsDataChunk::IsWordCharacterElement(c)) break;
    chunk.RemoveElement(c, true);
  }
  while (TpsChunkElement* c = next()) {
    if (!TpsDataChunk::IsWordCharacterElement(c)) break;
    chunk.RemoveElement(c, true);
  }
}

void TpsDocumentNode::DeleteCharacter(bool aForward) {
  TpsDataChunk& chunk = *EditChunk;
  // Blanks that begin a line show nothing: Backspace there takes the line
  // break before them, which is what the user sees it take.
  if (chunk.IsCursorAtLineBreak(aForward, !aForward)) {
    chunk.DeleteLineBreakNearCursor(aForward);
    return;
  }
  // A form control beside the cursor goes whole, as a picture does: its
  // content (an area's text, a list's options) is none the caret reaches.
  TpsChunkElement* cursor = chunk.GetCursor();
  TpsChunkElement* beside = cursor ? (aForward ? cursor->Next : cursor->Prev) : nullptr;
  TpsChunkElement* controlOpen = aForward ? (htmldoc::IsFormControlOpenTag(beside) ? beside : nullptr)
                                          : htmldoc::FormControlStart(beside);
  TpsChunkElement* controlEnd = controlOpen ? htmldoc::FormControlEnd(controlOpen) : nullptr;
  if (controlOpen && controlEnd) {
    chunk.DeleteRange(controlOpen, controlEnd);
  } else if (TpsChunkElement* image = chunk.GetImageNextToCursor(aForward)) {
    // Anchored on the image's far side, the cursor keeps its place when the
    // image goes.
    chunk.MoveCursor(image, aForward);
    chunk.RemoveElement(image, true);
  } else if (aForward) {
    chunk.DeleteCharacterAfterCursor();
  } else {
    chunk.DeleteCharacterBeforeCursor();
  }
  TpsChunkElement* before = nullptr;
  TpsChunkElement* after = nullptr;
  if (chunk.GetBlanksAroundCursor(before, after)) chunk.RemoveElement(after, true);
  TpsChunkElement* open = nullptr;
  TpsChunkElement* close = nullptr;
  if (chunk.FindEmptyTagPairAtCursor(htmldoc::TAG_CUST, open, close)) {
    chunk.RemoveElement(open, true);
    chunk.RemoveElement(close, true);
  }
}

void TpsDocumentNode::DeleteMarkedBlock(Integer aBlockMarker, Integer aCursorMarker) {
  TpsDataChunk& chunk = *EditChunk;
  bool empty = false;
  bool holdsCursor = false;
  {
    FocusScope focus(chunk, chunk.FocusMarkedBlock(aBlockMarker));
    empty = !chunk.HasNonBlankCharacter();
    for (TpsChunkElement* e = chunk.First(); empty && e; e = e == chunk.Last() ? nullptr : e->Next)
      if (TpsDataChunk::IsImageTag(e)) empty = false;
    holdsCursor = chunk.HasCursor();
  }
  if (empty) {
    // The block is going: the cursor waits right after the other marker.
    // When that marker is not in the list (the next line an empty item),
    // it waits after the block and then goes into the nearest block of
    // text: it never goes with the block.
    bool placed = false;
    if (holdsCursor && chunk.FindMarker(aCursorMarker)) {
      chunk.MoveCursorToMarker(aCursorMarker, false, true);
      placed = true;
    } else if (holdsCursor) {
      TpsChunkElement* marker = chunk.FindMarker(aBlockMarker);
      TpsChunkElement* open = marker ? chunk.GetBlockStart(marker) : nullptr;
      if (TpsChunkElement* close = open ? chunk.FindPartnerTag(open, nullptr) : nullptr) chunk.MoveCursor(close, true);
    }
    const std::vector<TpsChunkElement*> kept = chunk.DeleteMarkedBlock(aBlockMarker);
    if (holdsCursor && !placed) chunk.EnsureCursorInBlock(Editor ? Editor->DocumentEvents() : nullptr);
    // A comment the block held (the author's note) goes with the caret
    // when the caret left the block; else it stays where the block was.
    if (holdsCursor) chunk.MoveStrandedToCursor(kept);
  }
  chunk.RemoveMarker(aCursorMarker);
}

void TpsDocumentNode::IndentListItem(TpsMessage& m) {
  TpsDataChunk& chunk = *EditChunk;
  TpsChunkElement* close = nullptr;
  TpsChunkElement* open = BlockAroundMarker(chunk, m.GetParam(1), close);
  if (TpsDataChunk::TagCodeOf(open) != htmldoc::TAG_LI) return;
  TpsChunkElement* previous = open->Prev ? chunk.FindBlockTag(open->Prev, false) : nullptr;
  if (!previous || !TpsDataChunk::IsTag(previous, htmldoc::TAG_LI, htmldoc::ttClosing)) return;
  const htmldoc::TpsHtmlTagEventsRef events = Editor ? Editor->DocumentEvents() : nullptr;
  // The item becomes part of the one before it.
  chunk.MoveElementAfter(previous, close);
  if (TpsChunkElement* listEnd = chunk.FindAdjacentBlockBefore(open->Prev, m.TagCode))
    chunk.DeleteRange(listEnd, open->Prev);
  else
    chunk.InsertTag(NewTag(events, m.TagCode, htmldoc::ttOpening), open, false);
  chunk.InsertTag(NewTag(events, m.TagCode, htmldoc::ttClosing), close, true);
}

void TpsDocumentNode::OutdentListItem(Integer aMarker) {
  TpsDataChunk& chunk = *EditChunk;
  TpsChunkElement* close = nullptr;
  TpsChunkElement* open = BlockAroundMarker(chunk, aMarker, close);
  if (TpsDataChunk::TagCodeOf(open) != htmldoc::TAG_LI) return;
  TpsChunkElement* list = chunk.GetParentBlockStart(open);
  if (!list || !htmldoc::IsListCode(TpsDataChunk::TagCodeOf(list))) return;
  TpsChunkElement* outer = chunk.GetParentBlockStart(list);
  if (TpsDataChunk::TagCodeOf(outer) != htmldoc::TAG_LI) return;
  TpsChunkElement* listClose = chunk.FindPartnerTag(list, nullptr);
  TpsChunkElement* outerClose = chunk.FindPartnerTag(outer, nullptr);
  PS_ASSERT(listClose && outerClose);
  const htmldoc::TpsHtmlTagEventsRef events = Editor ? Editor->DocumentEvents() : nullptr;
  const Byte listCode = TpsDataChunk::TagCodeOf(list);
  if (close->Next != listClose) {
    // The following siblings go along in a list of their own.
    TpsChunkElement* first = close->Next;
    TpsChunkElement* last = listClose->Prev;
    TpsChunkElement* subOpen = chunk.InsertTag(NewTag(events, listCode, htmldoc::ttOpening), first, false);
    TpsChunkElement* subClose = chunk.InsertTag(NewTag(events, listCode, htmldoc::ttClosing), last, true);
    chunk.MoveRange(subOpen, subClose, close, false);
  }
  if (list->Next == open && close->Next == listClose) {
    chunk.RemoveElement(list, true);
    chunk.RemoveElement(listClose, true);
  }
  chunk.MoveRange(open, close, outerClose, true);
}

void TpsDocumentNode::SetListTag(Integer aMarker, Byte aTagCode) {
  TpsDataChunk& chunk = *EditChunk;
  TpsChunkElement* close = nullptr;
  TpsChunkElement* open = BlockAroundMarker(chunk, aMarker, close);
  const Byte code = TpsDataChunk::TagCodeOf(open);
  if (code == htmldoc::TAG_TD || code == htmldoc::TAG_TH) {
    const htmldoc::TpsHtmlTagEventsRef events = Editor ? Editor->DocumentEvents() : nullptr;
    open = chunk.InsertTag(NewTag(events, aTagCode, htmldoc::ttOpening), open, true);
    close = chunk.InsertTag(NewTag(events, aTagCode, htmldoc::ttClosing), close, false);
  } else if (code != aTagCode) {
    open->Tag->SetTagCode(aTagCode);
    close->Tag->SetTagCode(aTagCode);
    open->Tag->RemoveClass();
    open->Tag->SetStyleAttributeId(-1);
  }
  // The block's lines, each ended by a line break, were its lines as the
  // user typed them: each becomes an item of its own.
  TpsChunkElement* item = open->Next;
  while (item && item != close && !TpsDataChunk::IsTagElement(item)) item = item->Next;
  if (TpsDataChunk::IsTag(item, htmldoc::TAG_LI, htmldoc::ttOpening)) chunk.SplitBlockAtLineBreaks(item);
  // Joined with a block of the same code on either side.
  if (TpsChunkElement* before = chunk.FindAdjacentBlockBefore(open->Prev, aTagCode)) chunk.DeleteRange(before, open);
  if (TpsChunkElement* after = chunk.FindAdjacentBlockAfter(close->Next, aTagCode)) chunk.DeleteRange(close, after);
}

void TpsDocumentNode::SetAlignmentOfSelectedBlocks(Byte aAlignment) {
  TpsDataChunk& chunk = *EditChunk;
  std::vector<TpsChunkElement*> blocks;
  std::set<TpsChunkElement*> seen;
  for (TpsChunkElement* e = chunk.First(); e; e = e->Next) {
    if (!e->Selected) continue;
    TpsChunkElement* start = chunk.GetBlockStart(e);
    if (start && seen.insert(start).second) blocks.push_back(start);
  }
  for (TpsChunkElement* start : blocks) {
    FocusScope focus(chunk, chunk.FocusBlock(start));
    SetBlockAlignment(aAlignment);
  }
}

void TpsDocumentNode::SetSelectedListTag(Byte aTagCode) {
  TpsDataChunk& chunk = *EditChunk;
  // An item is selected when the selection reaches into it: its own tag,
  // or any of its content, such as a word chosen inside it. Closing tags
  // and the other tags say nothing of an item: a selection that starts
  // just after an item's text holds that item's closing tag only.
  std::vector<TpsChunkElement*> lists;
  std::set<TpsChunkElement*> seen;
  for (TpsChunkElement* e = chunk.First(); e; e = e->Next) {
    if (!e->Selected) continue;
    TpsChunkElement* item = nullptr;
    if (TpsDataChunk::IsTag(e, htmldoc::TAG_LI, htmldoc::ttOpening))
      item = e;
    else if (!TpsDataChunk::IsTagElement(e))
      item = chunk.FindEnclosingBlock(e, htmldoc::TAG_LI);
    if (!item) continue;
    TpsChunkElement* list = chunk.GetParentBlockStart(item);
    const Byte code = TpsDataChunk::TagCodeOf(list);
    if ((code != htmldoc::TAG_UL && code != htmldoc::TAG_OL) || code == aTagCode) continue;
    if (seen.insert(list).second) lists.push_back(list);
  }
  for (TpsChunkElement* list : lists) {
    TpsChunkElement* listClose = chunk.FindPartnerTag(list, nullptr);
    PS_ASSERT(listClose);
    list->Tag->SetTagCode(aTagCode);
    listClose->Tag->SetTagCode(aTagCode);
  }
}

}  // namespace htmlview
