#include "htmledit/view/psBlockNode.h"

#include <algorithm>
#include <cmath>

#include "htmledit/doc/psElementRules.h"
#include "htmledit/doc/psLookupLists.h"
#include "htmledit/doc/psStrings.h"
#include "htmledit/doc/psStyleSheets.h"
#include "htmledit/doc/psTableAccess.h"
#include "htmledit/view/psCanvas.h"
#include "htmledit/view/psDivNodes.h"
#include "htmledit/view/psImageCache.h"
#include "htmledit/view/psPropertyGroups.h"
#include "htmledit/view/psTableNodes.h"
#include "htmledit/view/psTextNode.h"
#include "rtl/Strings.h"
#include "vcl/Graphics.h"
#include "vcl/Pictures.h"

namespace htmlview {

namespace {

using htmldoc::TpsChunkElement;
using htmldoc::TpsDataChunk;

// A rule is no part of a block's own tags: it is drawn as a line of its own.
// A placeholder holds the caret's line (beside a table at the block's end):
// it is content, not the block's edge.
bool IsBlankOrKept(const TpsChunkElement* e) {
  return (TpsDataChunk::IsBlank(e) && !e->Placeholder) ||
         (TpsDataChunk::IsIgnoreElement(e) && !TpsDataChunk::IsRuleElement(e));
}

}  // namespace

thread_local TpsAbstractCanvas* TpsPaintCanvasScope::FCurrent = nullptr;
thread_local const TpsFreshBackdropScope* TpsFreshBackdropScope::FInnermost = nullptr;

TpsPaintCanvasScope::TpsPaintCanvasScope(TpsAbstractCanvas* aCanvas) : FSaved(FCurrent) { FCurrent = aCanvas; }

TpsPaintCanvasScope::~TpsPaintCanvasScope() { FCurrent = FSaved; }

TpsAbstractCanvas* TpsBlockNode::PaintCanvas() const {
  if (TpsAbstractCanvas* c = TpsPaintCanvasScope::Current()) return c;
  return Editor ? Editor->ScreenCanvas() : nullptr;
}

TpsBlockNode::TpsBlockNode(TpsWindow* aParent, IpsEditorHost* aEditor) : TpsDocumentNode(aParent, aEditor) {
  WindowFlags.SetFlag(wfStyleFromParent, true);
}

htmldoc::TpsHtmlTag* TpsBlockNode::GetBlockTag() {
  PS_ASSERT(OpeningTag && OpeningTag->Kind == htmldoc::ceTag);
  return OpeningTag->Tag;
}

bool TpsBlockNode::GetSelectorSubject(htmldoc::TpsSelectorSubject& aSubject) {
  if (!OpeningTag || !TpsDataChunk::IsTagElement(OpeningTag)) return false;
  const htmldoc::TpsHtmlTag& tag = *OpeningTag->Tag;
  if (TpsDataChunk::IsCustomOpenTag(OpeningTag)) {
    const htmldoc::TpsMarkupTag page(tag.CustomSource.Get());
    aSubject = {page.GetName(), page.GetAttribute("class"), page.GetAttribute("id"),
                htmldoc::IsLinkElement(page.GetName(), page.HasAttribute("href"))};
  } else {
    aSubject = {tag.GetName(), tag.GetAttribute("class"), tag.GetAttribute("id"),
                htmldoc::IsLinkElement(tag.GetName(), tag.HasAttribute("href"))};
  }
  return !aSubject.Name.empty();
}

void TpsBlockNode::FindBlockTags(TpsDataChunk& aChunk, TpsChunkElement*& aOpen, TpsChunkElement*& aClose) {
  aOpen = aChunk.FindBlockOpenTag(aChunk.First(), true);
  aClose = aOpen ? aChunk.FindPartnerTag(aOpen, nullptr) : nullptr;
}

std::unique_ptr<TpsDataChunk> TpsBlockNode::SplitBlockChunk(TpsDataChunk& aChunk) {
  // A list the syntax check never saw may hold a block tag without its
  // partner: that fails the layout as any list it cannot lay out does.
  TpsChunkElement* open = nullptr;
  TpsChunkElement* close = nullptr;
  FindBlockTags(aChunk, open, close);
  if (!open) throw EpsHtmlEditException("TpsBlockNode.SplitBlockChunk: no block tag to lay out!");
  if (!close) throw EpsHtmlEditException("TpsBlockNode.SplitBlockChunk: block tag without its closing tag!");
  TpsChunkElement* leadEnd = open;
  while (leadEnd->Next && leadEnd->Next != close && IsBlankOrKept(leadEnd->Next)) leadEnd = leadEnd->Next;
  TpsChunkElement* trailStart = close;
  while (trailStart->Prev && trailStart->Prev != leadEnd && IsBlankOrKept(trailStart->Prev))
    trailStart = trailStart->Prev;
  TpsChunkElement* trailEnd = close;
  while (trailEnd->Next && IsBlankOrKept(trailEnd->Next)) trailEnd = trailEnd->Next;

  std::unique_ptr<TpsDataChunk> content;
  if (leadEnd->Next != trailStart)
    content = aChunk.Extract(leadEnd->Next, trailStart->Prev);
  else
    content = std::make_unique<TpsDataChunk>();
  LeadingPart = aChunk.Extract(aChunk.First(), leadEnd);
  TrailingPart = aChunk.Extract(trailStart, trailEnd);
  OpeningTag = open;
  ClosingTag = close;
  return content;
}

const htmldoc::TpsChunkElement* TpsBlockNode::FirstChunkElement(std::unique_ptr<TpsDataChunk>& aKeep) {
  if (WindowFlags.GetFlag(wfContentTakenOut) && EditChunk) return EditChunk->First();
  PrepareChunk();
  if (LeadingPart && LeadingPart->First()) return LeadingPart->First();
  return TpsDocumentNode::FirstChunkElement(aKeep);
}

std::unique_ptr<TpsDataChunk> TpsBlockNode::GetChunk(bool aAsCopy) {
  if (WindowFlags.GetFlag(wfContentTakenOut) && EditChunk) return std::move(EditChunk);
  auto chunk = std::make_unique<TpsDataChunk>();
  if (aAsCopy) {
    AppendChunkCopy(*chunk);
    return chunk;
  }
  PrepareChunk();
  if (LeadingPart) {
    chunk->InsertChunk(*LeadingPart, nullptr, true);
    LeadingPart.reset();
    OpeningTag = nullptr;
  }
  std::unique_ptr<TpsDataChunk> children = TpsDocumentNode::GetChunk(false);
  chunk->InsertChunk(*children, nullptr, true);
  if (TrailingPart) {
    chunk->InsertChunk(*TrailingPart, nullptr, true);
    TrailingPart.reset();
    ClosingTag = nullptr;
  }
  return chunk;
}

void TpsBlockNode::AppendChunkCopy(TpsDataChunk& aOut) {
  // Content taken out for an edit is handed over whole, as GetChunk does.
  if (WindowFlags.GetFlag(wfContentTakenOut) && EditChunk) {
    TpsDocumentNode::AppendChunkCopy(aOut);
    return;
  }
  PrepareChunk();
  if (LeadingPart) aOut.AppendCopyOf(*LeadingPart);
  AppendChildCopies(aOut);
  if (TrailingPart) aOut.AppendCopyOf(*TrailingPart);
}

bool TpsBlockNode::AppendListRuns(TpsListRuns& aRuns) {
  if (WindowFlags.GetFlag(wfContentTakenOut) && EditChunk) return false;
  PrepareChunk();
  return AppendRunsOfList(LeadingPart.get(), aRuns) && AppendChildListRuns(aRuns) &&
         AppendRunsOfList(TrailingPart.get(), aRuns);
}

void TpsBlockNode::AddSnapshotPieces(htmldoc::TpsChunkPieces& aPieces) {
  if (WindowFlags.GetFlag(wfContentTakenOut) && EditChunk) {
    DropKeptPieces();
    TpsDocumentNode::AddSnapshotPieces(aPieces);
    return;
  }
  PrepareChunk();
  const uint64_t tagSerial = htmldoc::TagEditSerial();
  if (FPiecesKept && FKeptTagSerial == tagSerial) {
    aPieces.insert(aPieces.end(), FKeptPieces.begin(), FKeptPieces.end());
    return;
  }
  DropKeptPieces();
  const size_t from = aPieces.size();
  if (LeadingPart && !LeadingPart->IsEmpty()) aPieces.push_back(FLeadingCopy.Copy(*LeadingPart));
  AddChildSnapshotPieces(aPieces);
  if (TrailingPart && !TrailingPart->IsEmpty()) aPieces.push_back(FTrailingCopy.Copy(*TrailingPart));
  KeepPieces(aPieces, from, tagSerial);
}

void TpsBlockNode::KeepPieces(const htmldoc::TpsChunkPieces& aPieces, size_t aFrom, uint64_t aTagSerial) {
  // Only a block whose every child is a line copied from its own list:
  // anything else may change without a list of its telling.
  if (IsRoot() || !LeadingPart || !TrailingPart) return;
  std::vector<htmldoc::TpsDataChunk*> watched;
  watched.reserve(static_cast<size_t>(ChildCount()) + 2);
  watched.push_back(LeadingPart.get());
  watched.push_back(TrailingPart.get());
  for (Integer i = 0, n = ChildCount(); i < n; ++i) {
    auto* line = dynamic_cast<TpsTextNode*>(Child(i));
    if (!line || !line->SnapshotFollowsLineChunk() || line->WindowFlags.GetFlag(wfFloating)) return;
    watched.push_back(line->GetLineChunk());
  }
  for (htmldoc::TpsDataChunk* chunk : watched)
    if (chunk->Watcher()) return;
  for (htmldoc::TpsDataChunk* chunk : watched) chunk->Watch(this);
  FWatched = std::move(watched);
  FKeptPieces.assign(aPieces.begin() + static_cast<std::ptrdiff_t>(aFrom), aPieces.end());
  FKeptTagSerial = aTagSerial;
  FPiecesKept = true;
}

namespace {

bool IsTablePart(const TpsBlockNode* aBlock) {
  return dynamic_cast<const TpsTableRowGroupNode*>(aBlock) || dynamic_cast<const TpsTableRowNode*>(aBlock) ||
         dynamic_cast<const TpsTableCellNode*>(aBlock) || dynamic_cast<const TpsTableCaptionNode*>(aBlock);
}

}  // namespace

bool TpsBlockNode::AddPromisableChunks(std::vector<htmldoc::TpsDataChunk*>& aChunks) {
  // As KeepPieces: a block of lines, each copied from its own list alone.
  if (IsRoot() || !LeadingPart || !TrailingPart || FPiecesKept) return false;
  if (WindowFlags.GetFlag(wfContentTakenOut) && EditChunk) return false;
  const size_t from = aChunks.size();
  const auto add = [&aChunks](htmldoc::TpsDataChunk* aChunk) {
    if (!aChunk || aChunk->Watcher()) return false;
    aChunks.push_back(aChunk);
    return true;
  };
  bool all = add(LeadingPart.get());
  for (Integer i = 0, n = ChildCount(); all && i < n; ++i) {
    TpsWindow* child = Child(i);
    if (child->WindowFlags.GetFlag(wfFloating)) {
      all = false;
    } else if (auto* line = dynamic_cast<TpsTextNode*>(child)) {
      all = add(line->PromisableLineChunk());
    } else {
      // A table's parts, a list's items and the blocks inside them give
      // their lists in the order their pieces come in; a change of a
      // part's children reaches the promise through its tag's list, as
      // this block's own do. Other blocks are copied when a step needs
      // them.
      auto* block = dynamic_cast<TpsBlockNode*>(child);
      all = block && (IsTablePart(block) || dynamic_cast<TpsDivNode*>(block)) && block->AddPromisableChunks(aChunks);
    }
  }
  all = all && add(TrailingPart.get());
  if (!all) {
    aChunks.resize(from);
    return false;
  }
  PrepareChunk();
  return true;
}

void TpsBlockNode::ChunkChanged(const htmldoc::TpsDataChunk* aChunk) { DropKeptPieces(aChunk); }

void TpsBlockNode::DropKeptPieces(const htmldoc::TpsDataChunk* aGone) {
  NoteSnapshotChanged();
  if (!FPiecesKept) {
    // A promise of its lists' copies hears of it through the list that
    // holds the tag the change reaches.
    if (LeadingPart && LeadingPart.get() != aGone && LeadingPart->Watcher()) LeadingPart->Touch();
    return;
  }
  for (htmldoc::TpsDataChunk* chunk : FWatched)
    if (chunk != aGone && chunk->Watcher() == this) chunk->Watch(nullptr);
  FWatched.clear();
  FKeptPieces.clear();
  FPiecesKept = false;
}

TpsBlockNode::~TpsBlockNode() { DropKeptPieces(); }

namespace {

bool HoldsSelection(const TpsChunkElement* aOpen, const TpsChunkElement* aClose) {
  for (const TpsChunkElement* e = aOpen; e; e = e->Next) {
    if (e->Selected) return true;
    if (e == aClose) break;
  }
  return false;
}

// The table a table part (a caption or a row group) stands in: the
// nearest table opening tag before it that no closing tag has closed.
const TpsChunkElement* TableAround(const TpsChunkElement* aPart) {
  Integer closed = 0;
  for (const TpsChunkElement* e = aPart->Prev; e; e = e->Prev) {
    if (TpsDataChunk::IsTag(e, htmldoc::TAG_TABLE, htmldoc::ttClosing)) ++closed;
    if (TpsDataChunk::IsTag(e, htmldoc::TAG_TABLE, htmldoc::ttOpening) && closed-- == 0) return e;
  }
  return nullptr;
}

// The copy writes a custom pair whole, so the copy keeps both halves of a
// pair or neither, as a browser closes and opens again an element its
// selection cuts. A pair the selection reaches into (a module tag, an
// element the editor keeps as the page wrote it) comes whole; one that
// shows no text of its own (a module tag's picture) comes with what it
// shows, which stands for the tag. A caption or a row group means nothing
// outside its table: it comes whole when the selection reaches into it
// and the table's opening tag comes too, else its selected content comes
// without it, as the rows and cells of a table a selection cuts do.
void KeepCustomPairsWhole(TpsDataChunk& aChunk) {
  for (TpsChunkElement* open = aChunk.First(); open; open = open->Next) {
    if (!TpsDataChunk::IsCustomOpenTag(open)) continue;
    TpsChunkElement* close = aChunk.FindPartnerTag(open, nullptr);
    if (!close) continue;
    if (htmldoc::TablePartOf(open) != htmldoc::TpsTablePart::None) {
      const TpsChunkElement* table = TableAround(open);
      const bool whole = table && table->Selected && HoldsSelection(open, close);
      open->SetSelected(whole);
      close->SetSelected(whole);
      continue;
    }
    if (!HoldsSelection(open, close)) continue;
    bool text = false;
    for (TpsChunkElement* e = open->Next; e != close && !text; e = e->Next) text = e->Kind == htmldoc::ceChar;
    for (TpsChunkElement* e = open;; e = e->Next) {
      if (e == open || e == close || !text) e->SetSelected(true);
      if (e == close) break;
    }
  }
}

// What stands between a block's opening tag and its first letter without
// showing: further opening tags of blocks and row groups, blanks, markers,
// the caret.
bool IsFrontMatter(const TpsChunkElement* e) {
  return TpsDataChunk::IsBlockOpenTag(e) || TpsDataChunk::IsBlank(e) || e->Kind == htmldoc::ceMarker ||
         e->Kind == htmldoc::ceCursor ||
         (TpsDataChunk::IsCustomOpenTag(e) && htmldoc::TablePartOf(e) != htmldoc::TpsTablePart::None);
}

// The same after a block's last letter: closing tags of blocks and row
// groups, blanks, markers, the caret.
bool IsBackMatter(const TpsChunkElement* e) {
  return TpsDataChunk::IsBlockCloseTag(e) || TpsDataChunk::IsBlank(e) || e->Kind == htmldoc::ceMarker ||
         e->Kind == htmldoc::ceCursor ||
         (TpsDataChunk::IsCustomCloseTag(e) && htmldoc::TablePartOf(e) != htmldoc::TpsTablePart::None);
}

// A list item, a row or a cell means nothing without the block around it;
// a div or a blockquote frames other blocks (the program keeps a page's
// whole body in a div of its own), which are what a selection holds.
bool IsPartOrFrame(const TpsChunkElement* e) {
  const Byte code = TpsDataChunk::TagCodeOf(e);
  return code == htmldoc::TAG_LI || code == htmldoc::TAG_TR || code == htmldoc::TAG_TD || code == htmldoc::TAG_TH ||
         code == htmldoc::TAG_DIV || code == htmldoc::TAG_BLOCKQUOTE;
}

// The selection's marks lie on the lines' elements, so a block's own tags
// around its first and last letter are outside them even when every letter
// of it is selected (Select All on a page that is one list). The copy
// takes such a block whole, its tags with their attributes: a list, a
// heading or a table whose content the selection holds from its first
// letter to its last is copied as that list, heading or table. A selection
// that begins inside a block and runs past its end holds the block's end:
// the block comes around the selected part of it with its own opening tag
// (a heading's or a paragraph's class, id, style and alignment; a list's
// or a table's with those of the item, or the row and cell, the selection
// begins in), which the paste would otherwise make up bare.
// A list item, row or cell is taken only with its list or table; the
// frame of a div or blockquote is left out, as when the selection begins
// inside its first block.
void TakeWholeBlocksAtTheSelectionsEnds(TpsDataChunk& aChunk) {
  TpsChunkElement* first = aChunk.First();
  while (first && !first->Selected) first = first->Next;
  if (!first) return;
  TpsChunkElement* last = aChunk.Last();
  while (!last->Selected) last = last->Prev;
  // The closing tags right after the last selected letter (until the next
  // thing that shows).
  std::vector<TpsChunkElement*> after;
  for (TpsChunkElement* e = last->Next; e && IsBackMatter(e); e = e->Next)
    if (TpsDataChunk::IsBlockCloseTag(e) || TpsDataChunk::IsCustomCloseTag(e)) after.push_back(e);
  const auto closed = [&](TpsChunkElement* aClose) {
    return aClose && (aClose->Selected || std::find(after.begin(), after.end(), aClose) != after.end());
  };
  // The blocks the selection begins in, innermost first, and whether the
  // selection begins at the first letter of each.
  struct Enclosing {
    TpsChunkElement* Open;
    bool AtStart;
  };
  std::vector<Enclosing> enclosing;
  bool front = true;
  Integer depth = 0;
  for (TpsChunkElement* e = first->Prev; e; e = e->Prev) {
    if (TpsDataChunk::IsBlockCloseTag(e)) {
      ++depth;
    } else if (TpsDataChunk::IsBlockOpenTag(e)) {
      if (depth == 0)
        enclosing.push_back({e, front});
      else
        --depth;
    }
    front = front && IsFrontMatter(e);
  }
  // The outermost block taken whole decides: every block inside it that
  // the selection begins in comes with it.
  // A block the selection begins inside comes with its opening tag when
  // the selection runs on past its end; one it only reaches the end of is
  // its words (an item's, a paragraph's tail). Inside an item, row or cell
  // the selection runs out of, such a block is its words too: the paste
  // puts that copy in piece by piece, and the block's tags would stand as
  // a block of their own.
  bool inPartLeft = false;
  for (auto it = enclosing.rbegin(); it != enclosing.rend(); ++it) {
    TpsChunkElement* close = aChunk.FindPartnerTag(it->Open, nullptr);
    const bool ends = closed(close);
    if (IsPartOrFrame(it->Open)) {
      const Byte code = TpsDataChunk::TagCodeOf(it->Open);
      inPartLeft = inPartLeft || (!ends && code != htmldoc::TAG_DIV && code != htmldoc::TAG_BLOCKQUOTE);
      continue;
    }
    const bool table = TpsDataChunk::TagCodeOf(it->Open) == htmldoc::TAG_TABLE;
    const bool runsPast = close && close->Selected && !inPartLeft;
    if (!ends || !(it->AtStart || table || runsPast)) continue;
    for (auto inner = it; inner != enclosing.rend(); ++inner) {
      inner->Open->SetSelected(true);
      if (TpsChunkElement* close = aChunk.FindPartnerTag(inner->Open, nullptr)) close->SetSelected(true);
    }
    break;
  }
  // The blocks that end with the selection and whose opening tags it holds
  // come with their closing tags.
  for (TpsChunkElement* close : after) {
    if (close->Selected || !TpsDataChunk::IsBlockCloseTag(close)) continue;
    const TpsChunkElement* open = aChunk.FindPartnerTag(close, nullptr);
    if (open && open->Selected) close->SetSelected(true);
  }
}

}  // namespace

std::unique_ptr<TpsDataChunk> TpsBlockNode::CopyChunk() {
  if (IsRoot()) return TpsDocumentNode::CopyChunk();
  std::unique_ptr<TpsDataChunk> chunk = GetChunk(true);
  TakeWholeBlocksAtTheSelectionsEnds(*chunk);
  KeepCustomPairsWhole(*chunk);
  chunk->RemoveUnselectedCharacters();
  chunk->RemoveUnselectedEmptyTags();
  chunk->RemoveTagPairsWithoutSelection();
  chunk->RemoveUnselectedBlockTags();
  chunk->RemoveUnselectedCustomTags();
  return chunk;
}

void TpsBlockNode::GetContentMetrics(Integer& aLeft, Integer& aNextTop, Integer& aWidth) {
  aLeft = InsetLeft;
  aNextTop = InsetTop;
  // The last child that is neither floated nor being laid out: a line
  // asking for its place must not see itself. What follows a block
  // floated beside the flow starts at its top.
  for (Integer i = ChildCount() - 1; i >= 0; --i) {
    TpsWindow* c = Child(i);
    if (c->WindowFlags.GetFlag(wfFloating) || c->WindowFlags.GetFlag(wfBeingLaidOut) ||
        c->WindowFlags.GetFlag(wfSideFloat))
      continue;
    aNextTop = c->Top + c->Height;
    break;
  }
  aWidth = Width - InsetLeft - InsetRight;
}

void TpsBlockNode::GetVerticalRange(Integer& aTop, Integer& aLeft, Integer& aRight) {
  Integer left, top, width;
  GetContentMetrics(left, top, width);
  aTop = top;
  aLeft = left;
  aRight = left + width - 1;
}

bool TpsBlockNode::OwnsFloat(const TpsWindow* aFloat) const {
  for (const TpsWindow* o = aFloat->Owner; o; o = o->Parent)
    if (o == this) return true;
  return false;
}

void TpsBlockNode::UpdateHeight() {
  const bool countFloats = IsRoot() || ContainsFloats;
  TpsWindow* candidate = nullptr;
  Integer candidateTop = 0, candidateBottom = 0, candidateHeight = 0;
  for (Integer i = ChildCount() - 1; i >= 0; --i) {
    TpsWindow* c = Child(i);
    if (c->WindowFlags.GetFlag(wfFloating) || c->WindowFlags.GetFlag(wfBeingLaidOut) ||
        c->WindowFlags.GetFlag(wfSideFloat))
      continue;
    candidate = c;
    candidateTop = c->Top;
    candidateHeight = c->Height;
    candidateBottom = c->Top + c->Height - 1;
    break;
  }
  if (countFloats) {
    TpsWindow* root = GetRoot();
    const Integer offset = GetAbsoluteTop() - root->GetAbsoluteTop();
    for (TpsWindow* f : root->FloatingWindows()) {
      if (f->WindowFlags.GetFlag(wfBeingLaidOut) || !OwnsFloat(f)) continue;
      // Floated windows keep root coordinates.
      const Integer top = f->Top - (IsRoot() ? 0 : offset);
      const Integer bottom = top + f->Height - 1;
      if (!candidate || bottom > candidateBottom) {
        candidate = f;
        candidateTop = top;
        candidateHeight = f->Height;
        candidateBottom = bottom;
      }
    }
    // A block floated beside the flow inside this one, as low as it
    // reaches; one out of the flow only in the page, which scrolls to it.
    if (Manager && Manager->HasSideFloats()) {
      const Integer top = GetAbsoluteTop();
      for (TpsWindow* f : Manager->SideFloats()) {
        if (f == this || f->WindowFlags.GetFlag(wfBeingLaidOut) || !f->IsWithin(this) ||
            (f->WindowFlags.GetFlag(wfOutOfFlow) && !IsRoot()))
          continue;
        const Integer fTop = f->GetAbsoluteTop() - top, bottom = fTop + f->Height - 1;
        if (!candidate || bottom > candidateBottom) {
          candidate = f;
          candidateTop = fTop;
          candidateHeight = f->Height;
          candidateBottom = bottom;
        }
      }
    }
  }
  // The last child's trailing margins and the block's own stand once
  // where they adjoin; a float lower than it keeps them all.
  const Integer collapse = candidate && !candidate->WindowFlags.GetFlag(wfFloating) &&
                                  !candidate->WindowFlags.GetFlag(wfSideFloat)
                              ? BottomMarginCollapse(candidate)
                              : 0;
  Height = candidate ? candidateTop + candidateHeight + InsetBottom - collapse : InsetTop + InsetBottom;
}

void TpsBlockNode::GetBlockRange(TpsSelectionRange&) { PS_ASSERT(false); }

Byte TpsBlockNode::GetTextAlign() {
  htmldoc::TpsStyleSheet* sheet = Editor ? Editor->StyleSheet() : nullptr;
  if (!sheet || !OpeningTag) return 0;
  htmldoc::TpsHtmlTag* tag = GetBlockTag();
  for (Integer id : {tag->GetStyleAttributeId(), tag->GetTagStyleId(), sheet->IndexOfStyle("body")}) {
    if (id < 0) continue;
    if (const htmldoc::TpsStyle* style = htmldoc::LastRuleDeclaring(*sheet, id, htmldoc::CSS_TEXT_ALIGN)) {
      const Integer align = style->GetTextAlign();
      if (align != 0) return static_cast<Byte>(align);
    }
  }
  return 0;
}

AnsiString TpsBlockNode::GetStyleValueText(Integer aAttributeId) {
  htmldoc::TpsStyleSheet* sheet = Editor ? Editor->StyleSheet() : nullptr;
  if (!sheet || !OpeningTag || aAttributeId < 0) return {};
  htmldoc::TpsHtmlTag* tag = GetBlockTag();
  const TpsNodeAncestors ancestors(Parent);
  const auto ids = htmldoc::CascadeStyleIds(*tag, sheet, &ancestors);
  for (auto at = ids.rbegin(); at != ids.rend(); ++at) {
    if (htmldoc::TpsStyle* style = sheet->GetStyle(*at))
      if (htmldoc::TpsCSSAttribute* a = style->Attributes().GetAttribute(aAttributeId)) return a->GetAsString();
  }
  return {};
}

AnsiString TpsBlockNode::GetUnknownDeclarationValue(const AnsiString& aName) {
  htmldoc::TpsStyleSheet* sheet = Editor ? Editor->StyleSheet() : nullptr;
  if (!sheet || !OpeningTag || !htmldoc::TpsDataChunk::IsTagElement(OpeningTag)) return {};
  htmldoc::TpsHtmlTag* tag = GetBlockTag();
  const TpsNodeAncestors ancestors(Parent);
  const auto ids = htmldoc::CascadeStyleIds(*tag, sheet, &ancestors);
  for (auto at = ids.rbegin(); at != ids.rend(); ++at) {
    if (htmldoc::TpsStyle* style = sheet->GetStyle(*at))
      for (const auto& [name, value] : style->UnknownDeclarations())
        if (rtl::SameText(name, aName)) return value;
  }
  return {};
}

const htmldoc::TpsCSSAttribute* TpsBlockNode::GetPageAttribute(Integer aAttributeId,
                                                               bool (*aIgnored)(const htmldoc::TpsCSSAttribute&)) {
  htmldoc::TpsStyleSheet* sheet = Editor ? Editor->StyleSheet() : nullptr;
  if (!sheet || !OpeningTag || !htmldoc::TpsDataChunk::IsTagElement(OpeningTag)) return nullptr;
  htmldoc::TpsHtmlTag* tag = GetBlockTag();
  const TpsNodeAncestors ancestors(Parent);
  const auto ids = htmldoc::CascadeStyleIds(*tag, sheet, &ancestors);
  for (auto at = ids.rbegin(); at != ids.rend(); ++at) {
    if (htmldoc::TpsStyle* style = sheet->GetStyle(*at))
      if (const htmldoc::TpsCSSAttribute* a = style->Attributes().GetAttribute(aAttributeId))
        if (a->Origin != htmldoc::soBuiltIn && a->Origin != htmldoc::soApplication && !(aIgnored && aIgnored(*a)))
          return a;
  }
  return nullptr;
}

AnsiString TpsBlockNode::GetInlineStyleText() {
  htmldoc::TpsStyleSheet* sheet = Editor ? Editor->StyleSheet() : nullptr;
  if (!sheet || !OpeningTag) return {};
  const Integer id = GetBlockTag()->GetStyleAttributeId();
  htmldoc::TpsStyle* style = id >= 0 ? sheet->GetStyle(id) : nullptr;
  return style ? style->GetAttributesAsString() : AnsiString();
}

void TpsBlockNode::LoadBackgroundColor() {
  const htmldoc::TpsCSSAttributeList* css = GetStyleAttributes();
  TColor color = css && css->HasAttribute(htmldoc::CSS_BACKGROUND_COLOR)
                     ? css->GetColor(htmldoc::CSS_BACKGROUND_COLOR)
                     : kNoBackground;
  // Colour text the model keeps without knowing it (rgba() and the like)
  // reads as clNone: painted as is it would come out black.
  if (color == vcl::clNone) color = kNoBackground;
  Color = color;
}

void TpsBlockNode::LoadBackgroundImage() {
  const AnsiString url = htmldoc::ExtractCssUrl(GetStyleValueText(htmldoc::CSS_BACKGROUND_IMAGE));
  TpsImageCache* cache = Editor ? Editor->ImageCache() : nullptr;
  BackgroundImageSource = url;
  BackgroundGraphic = nullptr;
  if (!cache) return;
  if (url != FCountedBackgroundSource) {
    if (!FCountedBackgroundSource.empty()) cache->RemoveUse(FCountedBackgroundSource);
    FCountedBackgroundSource.clear();
  }
  if (url.empty()) return;
  if (FCountedBackgroundSource.empty()) {
    htmldoc::TpsMarkupTag tag("img");
    tag.SetAttribute("src", url);
    tag.SetAttribute("align", "left");
    cache->AddImage(url, nullptr, &tag);
    Editor->LoadImageBySource(url);
    cache->AddUse(url);
    FCountedBackgroundSource = url;
  }
  BackgroundGraphic = cache->GetGraphicBySource(url);
  cache->SetTag(url, nullptr);
}

void TpsBlockNode::BeforeDestruction() {
  if (!FCountedBackgroundSource.empty())
    if (TpsImageCache* cache = Editor ? Editor->ImageCache() : nullptr) cache->RemoveUse(FCountedBackgroundSource);
  FCountedBackgroundSource.clear();
  BackgroundGraphic = nullptr;
  TpsDocumentNode::BeforeDestruction();
}

void TpsBlockNode::PaintTiles(TpsAbstractCanvas& aCanvas, vcl::TGraphic* aGraphic, Integer aOriginX, Integer aOriginY,
                              const TpsRect& aClip) {
  // A side of zero would never advance the tiling.
  if (!aGraphic || aGraphic->Width() <= 0 || aGraphic->Height() <= 0) return;
  const Integer gw = aGraphic->Width(), gh = aGraphic->Height();
  const TpsRect& view = aCanvas.GetViewport();
  // Only the tiles that meet both the clip and the viewport.
  const Integer left = std::max(aClip.Left, view.Left), top = std::max(aClip.Top, view.Top);
  const Integer right = std::min(aClip.Right, view.Right), bottom = std::min(aClip.Bottom, view.Bottom);
  if (left > right || top > bottom) return;
  const auto firstTile = [](Integer aFrom, Integer aOrigin, Integer aSize) {
    const Integer d = aFrom - aOrigin;
    return aOrigin + (d >= 0 ? d / aSize : -((-d + aSize - 1) / aSize)) * aSize;
  };
  // The copies that start in the visible part, whole, inside the clip.
  const TpsRect covered{std::max(aClip.Left, firstTile(left, aOriginX, gw)),
                        std::max(aClip.Top, firstTile(top, aOriginY, gh)),
                        std::min(aClip.Right, firstTile(right, aOriginX, gw) + gw - 1),
                        std::min(aClip.Bottom, firstTile(bottom, aOriginY, gh) + gh - 1)};
  aCanvas.PushClipRectWithin(aClip.Left, aClip.Top, aClip.Right, aClip.Bottom);
  try {
    aCanvas.TileDraw(covered, aOriginX, aOriginY, aGraphic);
  } catch (...) {
    aCanvas.PopClipRect();
    throw;
  }
  aCanvas.PopClipRect();
}

void TpsBlockNode::PaintBackground(TpsAbstractCanvas& aCanvas, const TpsRect& aLocal) {
  const Integer ax = GetAbsoluteLeft(), ay = GetAbsoluteTop();
  if (BackgroundGraphic && BackgroundGraphic->Width() > 0 && BackgroundGraphic->Height() > 0) {
    // Laid from the padding box's top-left corner.
    PaintTiles(aCanvas, BackgroundGraphic, ax + MarginLeft + BorderLeft, ay + MarginTop + BorderTop,
               {aLocal.Left + ax, aLocal.Top + ay, aLocal.Right + ax, aLocal.Bottom + ay});
    return;
  }
  if (Color == kNoBackground) {
    if (auto* parent = dynamic_cast<TpsBlockNode*>(Parent)) {
      TpsPaintCanvasScope scope(&aCanvas);
      parent->PaintRect(aLocal.Left + Left, aLocal.Top + Top, aLocal.Right + Left, aLocal.Bottom + Top);
    }
    return;
  }
  aCanvas.GetBrush()->SetColor(Color);
  aCanvas.GetBrush()->SetStyle(vcl::bsSolid);
  aCanvas.FillBounds(aLocal.Left + ax, aLocal.Top + ay, aLocal.Right + ax, aLocal.Bottom + ay);
}

bool TpsBlockNode::ShowsParentBackground() const {
  return Color == kNoBackground && !(BackgroundGraphic && BackgroundGraphic->Width() > 0 && BackgroundGraphic->Height() > 0);
}

TColor TpsBlockNode::ShownBackgroundColor() const {
  for (const TpsBlockNode* b = this; b; b = dynamic_cast<const TpsBlockNode*>(b->Parent)) {
    if (b->BackgroundGraphic && b->BackgroundGraphic->Width() > 0 && b->BackgroundGraphic->Height() > 0)
      return kNoBackground;
    if (b->Color != kNoBackground) return b->Color;
  }
  return kNoBackground;
}

bool TpsBlockNode::LooksAsParentLeftIt() const {
  if (ShowsParentBackground()) return true;
  if (BackgroundGraphic && BackgroundGraphic->Width() > 0 && BackgroundGraphic->Height() > 0) return false;
  const auto* parent = dynamic_cast<const TpsBlockNode*>(Parent);
  return parent && parent->ShownBackgroundColor() == Color;
}

void TpsBlockNode::PaintRect(Integer aLeft, Integer aTop, Integer aRight, Integer aBottom) {
  TpsAbstractCanvas* canvas = PaintCanvas();
  if (!canvas) return;
  // The padding box: margins and borders excluded.
  TpsRect area{std::max(aLeft, MarginLeft + BorderLeft), std::max(aTop, MarginTop + BorderTop),
               std::min(aRight, Width - 1 - MarginRight - BorderRight),
               std::min(aBottom, Height - 1 - MarginBottom - BorderBottom)};
  if (area.Left > area.Right || area.Top > area.Bottom) return;
  PaintBackground(*canvas, area);
}

void TpsBlockNode::PaintBorder(TpsAbstractCanvas& aCanvas) {
  if (BorderStyle == 1) return;
  const TpsRect box = GetAbsoluteRect();
  aCanvas.DrawBoxSides(box, TpsRect{MarginLeft, MarginTop, MarginRight, MarginBottom}, BorderSides, Color,
                       TpsRect{BorderLeft, BorderTop, BorderRight, BorderBottom});
}

void TpsBlockNode::Paint(TpsAbstractCanvas& aCanvas, bool aPaintChildren) {
  TpsPaintCanvasScope scope(&aCanvas);
  const auto repaintRows = [this](Integer aTop) { PaintRect(0, aTop, Width - 1, aTop + 1); };
  const auto drawBar = [this, &aCanvas](Integer aTop) {
    TImageDragging* options = Editor ? Editor->ImageDragging() : nullptr;
    const Integer barPercent = options ? options->ImageDragTargetBarWidth() : 100;
    const Integer f = (Width - static_cast<Integer>(std::nearbyint(Width / 100.0 * barPercent))) / 2;
    aCanvas.GetBrush()->SetColor(options ? options->ImageDragTargetBarColor : TColor(255));
    aCanvas.GetBrush()->SetStyle(vcl::bsSolid);
    const Integer ax = GetAbsoluteLeft(), ay = GetAbsoluteTop();
    aCanvas.FillBounds(ax + f, ay + aTop, ax + Width - f - 1, ay + aTop + 1);
  };
  switch (DropBar) {
    case 1:
    case 2:
      TpsWindow::Paint(aCanvas, aPaintChildren);
      drawBar(DropBar == 1 ? 0 : Height - 2);
      repaintRows(DropBar == 1 ? Height - 2 : 0);
      DropBarPainted = true;
      break;
    default:
      if (DropBarPainted) {
        repaintRows(0);
        repaintRows(Height - 2);
        DropBarPainted = false;
      }
      TpsWindow::Paint(aCanvas, aPaintChildren);
      break;
  }
  PaintBorder(aCanvas);
}

void TpsBlockNode::SetDropBar(Byte aState) {
  if (aState == DropBar) return;
  DropBar = aState;
  if (TpsWindowManager* m = GetWindowManager()) {
    m->InvalidateWindow(this, false);
    m->PaintInvalidatedWindows();
  }
}

std::vector<TpsRect> TpsBlockNode::RecordFloats() {
  std::vector<TpsRect> rects;
  TpsWindow* root = GetRoot();
  for (TpsWindow* f : root->FloatingWindows())
    if (OwnsFloat(f)) rects.push_back(f->GetAbsoluteRect());
  return rects;
}

TpsBlockNode* TpsBlockNode::FindAdjacentBlock(bool aBackward) {
  TpsMessage query(mrCommand, psmQueryBlockNode, nullptr);
  query.AutoFree = false;
  // A block nested in this one is no neighbour of it: joined to one, this
  // block would move into itself, and gathering this block's list for the
  // join frees the nodes of every block inside it.
  if (aBackward)
    SendToPrecedingWindows(query, -1, true);
  else
    SendToFollowingWindows(query, -1, true);
  return dynamic_cast<TpsBlockNode*>(query.Answer);
}

void TpsBlockNode::EndTransaction() {
  bool local = Height == HeightBeforeRelayout;
  if (local) {
    std::vector<TpsRect> after = RecordFloats();
    std::vector<TpsRect> before = FloatsBefore;
    for (const TpsRect& r : after) {
      auto it = std::find_if(before.begin(), before.end(), [&r](const TpsRect& b) {
        return b.Left == r.Left && b.Top == r.Top && b.Right == r.Right && b.Bottom == r.Bottom;
      });
      if (it == before.end()) {
        local = false;
        break;
      }
      before.erase(it);
    }
    if (!before.empty()) local = false;
  }
  if (local) {
    ClearDeferredMessages();
  } else {
    // Queued, not processed here: the root's relayout frees this node.
    // The root takes the block out as the page still places it: the nodes
    // after it stand where its old height put them, and move by the
    // difference the block's new layout makes.
    Height = HeightBeforeRelayout;
    RepostDeferredMessages(GetRoot(), false);
  }
}

bool TpsBlockNode::ContinueTextDragInNearestLine(TpsMessage& m) {
  if (m.Kind != mrPositional || m.IsHandled() || (m.Id != psmMouseMove && m.Id != psmMouseUp)) return false;
  const bool left = m.Buttons.Left;
  IpsTextSelection* selection = Editor ? Editor->TextSelection() : nullptr;
  // Only while a press in the text has set an anchor that moves extend:
  // hover moves and a release after the drag has ended stay here.
  if (!left || !selection || !selection->Selecting() || selection->ExtendSuspended()) return false;
  // The whole page's lines: a block's bottom margin lies nearer the next
  // block's first line than its own last one.
  const TpsPoint absolute = LocalToAbsolute(m.GetPos());
  auto* root = dynamic_cast<TpsDocumentNode*>(GetRoot());
  TpsWindow* line = root ? root->TextNodeClosestTo(absolute.X, absolute.Y) : nullptr;
  TpsWindowManager* manager = GetWindowManager();
  if (!line || !manager) return false;
  // Handled at once, so that the selection has followed the pointer when
  // the editor's move handler returns.
  TpsMessagePtr copy = m.Clone(line);
  copy->SetPos(line->AbsoluteToLocal(absolute));
  copy->AutoFree = false;
  // Taken before the line runs it: following the pointer may lay this
  // block out again.
  m.MarkHandled(this);
  manager->PostAndProcess(*copy);
  return true;
}

void TpsBlockNode::HandleMessage(TpsMessage& m) {
  const bool root = IsRoot();
  // While a transaction runs, what the root would need to redo it is kept;
  // the edits themselves (document-changing) are not. Nor is the change
  // notice: the block has asked for it already, and a root replaying it
  // would fire the editor's change events twice for one edit.
  if (!root && HasDeferredMessages() && m.Kind == mrCommand && (!m.Target || m.Target == this) &&
      m.Id != psmUpdateCaret && m.Id != psmEndEdit && m.Id != psmDocumentChanged &&
      !m.Flags.GetFlag(mfChangesDocument)) {
    if (m.Id == psmExtractChunk && m.GetParam(1) == 0) {
      // Redone by the root, the edit keeps to this block: a key whose
      // block grew or shrank lays out that block, not the whole page, and
      // leaves every other block's nodes (and the undo copies they lend)
      // as they are. The root takes the whole page where it must.
      TpsMessagePtr own = m.Clone(nullptr);
      own->SetParam(1, 2);
      own->Origin = this;
      own->Answer = this;
      DeferMessage(*own, false);
    } else {
      DeferMessage(m, false);
    }
  }
  if (m.Kind == mrCommand && (!m.Target || m.Target == this)) {
    if (HandleBlockEdit(m)) return;
    switch (m.Id) {
      case psmGetBlockRange:
        if (m.Data) GetBlockRange(*static_cast<TpsSelectionRange*>(m.Data));
        m.MarkHandled(this);
        return;
      case psmMergeBlocks:
        m.MarkHandled(this);
        if (!root) MergeIntoPreviousBlock();
        return;
      case psmQueryBlockNode:
        if (!root) {
          m.Answer = this;
          m.Result = true;
          m.MarkHandled(this);
          return;
        }
        break;
      case psmInsertMarkerInBlock: {
        RequireContentOut();
        htmldoc::TpsChunkElement* marker = htmldoc::NewMarkerElement(m.GetParam(1));
        EditChunk->InsertElement(marker, EditChunk->Last(), false);
        m.MarkHandled(this);
        return;
      }
      case psmBeginEdit:
        if (!root) {
          if (!HasDeferredMessages()) DeferMessage(m, true);
          else m.MarkHandled(this);
          return;
        }
        break;
      case psmEndEdit:
        if (!root && HasDeferredMessages()) {
          m.MarkHandled(this);
          EndTransaction();
          return;
        }
        break;
      case psmExtractChunk:
        if (!root) FloatsBefore = RecordFloats();
        break;
      case psmRelayout:
        HeightBeforeRelayout = Height;
        break;
      case psmCursorAtMarker: {
        RequireContentOut();
        htmldoc::TpsChunkElement* marker = EditChunk->FindMarker(m.GetParam(1));
        if (!marker) throw EpsHtmlEditException("TpsBlockNode: marker not found");
        if (htmldoc::TpsChunkElement* cursor = EditChunk->GetCursor()) EditChunk->RemoveElement(cursor, true);
        EditChunk->InsertCursor(marker, true);
        EditChunk->RemoveElement(marker, true);
        m.MarkHandled(this);
        return;
      }
      case psmMarkerAtCursor: {
        RequireContentOut();
        htmldoc::TpsChunkElement* cursor = EditChunk->GetCursor();
        if (!cursor) throw EpsHtmlEditException("TpsBlockNode: no cursor");
        EditChunk->InsertElement(htmldoc::NewMarkerElement(m.GetParam(1)), cursor, true);
        EditChunk->RemoveElement(cursor, true);
        m.MarkHandled(this);
        return;
      }
      case psmIsBlockNode:
        m.Result = true;
        m.MarkHandled(this);
        return;
      case psmImageDragOver:
        if (!root) {
          m.MarkHandled(this);
          return;
        }
        break;
      case psmImageDragShowTarget: {
        const TpsPoint p = AbsoluteToLocal(m.GetPos());
        SetDropBar(p.Y < Height / 2 ? 1 : 2);
        m.MarkHandled(this);
        return;
      }
      case psmImageDrop:
        m.MarkHandled(this);
        DropImage(m.ElementId);
        return;
      case psmImageDragHideTarget:
        SetDropBar(0);
        m.MarkHandled(this);
        return;
      default:
        break;
    }
  }
  TpsDocumentNode::HandleMessage(m);
}

}  // namespace htmlview
