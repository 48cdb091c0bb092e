// Inline formatting of TpsDataChunk: the inline tags open at a position,
// splitting pairs at a position or at the edges of a marked range, and
// adding, extending and removing pairs on a marked range.
//
// Formatting is held as pairs of inline tags around characters that cross
// neither a block boundary nor each other; every operation here keeps that
// so.
#include <algorithm>
#include <cstdint>
#include <set>
#include <utility>
#include <vector>

#include "htmledit/doc/psDataChunk.h"
#include "htmledit/doc/psLookupLists.h"
#include "htmledit/doc/psStyleSheets.h"
#include "rtl/StringList.h"

namespace htmldoc {

namespace {

// Inline tag codes are those below this.
constexpr size_t kInlineCodeCount = TAG_STRIKE + 1;

// The opening tags aOpens accepts that are open at aStart (aStart itself
// counting), innermost first: a block tag ends the walk, a closing tag
// aCloses accepts closes one pair, an opening tag cancels one closed pair
// or is open.
template <typename Opens, typename Closes>
std::vector<TpsChunkElement*> OpenTagsAt(TpsChunkElement* aStart, Opens aOpens, Closes aCloses) {
  std::vector<TpsChunkElement*> open;
  Integer closed = 0;
  for (TpsChunkElement* e = aStart; e; e = e->Prev) {
    if (TpsDataChunk::IsBlockTag(e)) break;
    if (aCloses(e)) {
      ++closed;
    } else if (aOpens(e)) {
      if (closed > 0)
        --closed;
      else
        open.push_back(e);
    }
  }
  return open;
}

// The inline opening tags open at aStart, innermost first.
std::vector<TpsChunkElement*> OpenInlineTags(TpsChunkElement* aStart) {
  return OpenTagsAt(aStart, TpsDataChunk::IsInlineOpenTag, TpsDataChunk::IsInlineCloseTag);
}

// A copy of aTag with a fresh id turned into the other half of its pair:
// a tag of its name, without attributes, as CreateTagPair makes a closing
// tag. For a tag whose partner is missing.
TpsChunkElement* OtherHalfFromName(const TpsChunkElement* aTag, Byte aType) {
  std::unique_ptr<TpsHtmlTag> tag = TpsDataChunk::CopyTag(aTag);
  tag->SetTagType(aType);
  tag->ClearAttributes();
  return NewTagElement(std::move(tag));
}

// The "style" declarations of a tag as the sheet keeps them, else as the
// attribute holds them.
AnsiString DeclarationsOf(TpsHtmlTag& aTag, const TpsStyleSheet* aStyleSheet) {
  const Integer id = aTag.GetStyleAttributeId();
  if (aStyleSheet && id >= 0)
    if (const TpsStyle* style = aStyleSheet->GetStyle(id)) return style->GetAttributesAsString();
  return aTag.GetAttribute("style");
}

bool SameDeclarations(const AnsiString& aA, const AnsiString& aB) {
  const TpsStyle a(-1, aA), b(-1, aB);
  return a.HasSameAttributes(b) && a.UnknownDeclarations() == b.UnknownDeclarations();
}

// Every attribute of aTag is present in aModel with the same value; "style"
// compares its declarations, not its text.
bool AttributesWithin(TpsHtmlTag& aTag, const TpsMarkupTag& aModel, const TpsStyleSheet* aStyleSheet) {
  for (Integer i = 0; i < aTag.GetAttributeCount(); ++i) {
    const AnsiString name = aTag.GetAttributeName(i);
    if (!aModel.HasAttribute(name)) return false;
    if (name == "style") {
      if (!SameDeclarations(DeclarationsOf(aTag, aStyleSheet), aModel.GetAttribute(name))) return false;
    } else if (aTag.GetAttributeValue(i) != aModel.GetAttribute(name)) {
      return false;
    }
  }
  return true;
}

// Same name, type and attributes with the same values as aModel.
bool EqualsModel(TpsHtmlTag& aTag, const TpsMarkupTag& aModel, const TpsStyleSheet* aStyleSheet) {
  return aTag.GetName() == aModel.GetName() && aTag.GetTagType() == aModel.GetTagType() &&
         aTag.GetAttributeCount() == aModel.GetAttributeCount() && AttributesWithin(aTag, aModel, aStyleSheet);
}

bool PassedByNeighbourSearch(const TpsChunkElement* e) {
  return e->Kind == ceCursor || e->Kind == ceMarker || e->Kind == ceIgnore;
}

bool IsBlankOrCursor(const TpsChunkElement* e) { return TpsDataChunk::IsBlank(e) || e->Kind == ceCursor; }

}  // namespace

// ---------------------------------------------------------------------------
// Tags open at a position

Integer TpsDataChunk::ForEachInlineTagAround(TpsChunkElement* aStart, const TpsInlineTagCallback& aCallback) const {
  const std::vector<TpsChunkElement*> open = OpenInlineTags(aStart);
  for (size_t i = 0; i < open.size(); ++i)
    if (aCallback) aCallback(static_cast<Integer>(i), open[i]);
  return static_cast<Integer>(open.size());
}

Integer TpsDataChunk::ForEachInlineTagAroundCursor(const TpsInlineTagCallback& aCallback) const {
  return ForEachInlineTagAround(GetCursor(), aCallback);
}

Integer TpsDataChunk::ForEachInlineTagAroundMarker(Integer aMarker, const TpsInlineTagCallback& aCallback) const {
  return ForEachInlineTagAround(FindMarker(aMarker), aCallback);
}

TpsChunkElement* TpsDataChunk::GetInlineTagAroundCursor(Integer aIndex) const {
  const std::vector<TpsChunkElement*> open = OpenInlineTags(GetCursor());
  return aIndex >= 0 && aIndex < static_cast<Integer>(open.size()) ? open[aIndex] : nullptr;
}

Integer TpsDataChunk::IndexOfInlineTagAroundCursor(Byte aTagCode) const {
  const std::vector<TpsChunkElement*> open = OpenInlineTags(GetCursor());
  for (Integer i = static_cast<Integer>(open.size()) - 1; i >= 0; --i)
    if (TagCodeOf(open[i]) == aTagCode) return i;
  return -1;
}

// ---------------------------------------------------------------------------
// Splitting pairs

namespace {

// Closes the pair right before aAt and opens it again right after, with
// copies of its two tags; a half that is missing (a tag without partner)
// is made from the other's name. Returns the closing and the opening copy.
std::pair<TpsChunkElement*, TpsChunkElement*> SplitPairAt(TpsDataChunk& aChunk, const TpsChunkElement* aOpen,
                                                          const TpsChunkElement* aClose, TpsChunkElement* aAt) {
  TpsChunkElement* close = aClose ? CloneElement(aClose, true) : OtherHalfFromName(aOpen, ttClosing);
  aChunk.InsertBefore(close, aAt);
  TpsChunkElement* open = aOpen ? CloneElement(aOpen, true) : OtherHalfFromName(aClose, ttOpening);
  aChunk.InsertAfter(open, aAt);
  return {close, open};
}

Integer SplitOpenPairsAt(TpsDataChunk& aChunk, TpsChunkElement* aElement) {
  const std::vector<TpsChunkElement*> open = OpenInlineTags(aElement);
  for (TpsChunkElement* tag : open) SplitPairAt(aChunk, tag, aChunk.FindPartnerTag(tag, nullptr), aElement);
  return static_cast<Integer>(open.size());
}

// A custom pair stands for one element of the page (a module tag and what
// shows it, or an element kept as written): an inline pair goes round it
// whole or lies inside it, never closes or opens between its tags, or the
// page would be written with its tags out of order.

// The opening tags of the custom pairs of aAt's block that hold aAt,
// outermost first.
std::vector<TpsChunkElement*> CustomPairsAround(const TpsChunkElement* aAt) {
  std::vector<TpsChunkElement*> around =
      OpenTagsAt(aAt->Prev, TpsDataChunk::IsCustomOpenTag, TpsDataChunk::IsCustomCloseTag);
  std::reverse(around.begin(), around.end());
  return around;
}

// Before a split at aAt: a pair open at aAt that goes round a custom pair
// holding aAt is split at that custom pair's two tags, so that its part
// over the custom element lies inside it. Outermost first, so that the
// parts moved into one go on into the next.
void MovePairsIntoCustomPairsAround(TpsDataChunk& aChunk, TpsChunkElement* aAt) {
  for (TpsChunkElement* open : CustomPairsAround(aAt)) {
    TpsChunkElement* close = aChunk.FindPartnerTag(open, nullptr);
    if (!close) return;
    SplitOpenPairsAt(aChunk, open);
    SplitOpenPairsAt(aChunk, close);
  }
}

}  // namespace

Integer TpsDataChunk::SplitInlineTagsAt(TpsChunkElement* aElement) {
  MovePairsIntoCustomPairsAround(*this, aElement);
  return SplitOpenPairsAt(*this, aElement);
}

void TpsDataChunk::SplitBlockAtLineBreaks(TpsChunkElement* aOpenTag) {
  TpsChunkElement* close = FindPartnerTag(aOpenTag, nullptr);
  if (!close) return;
  std::vector<TpsChunkElement*> breaks;
  Integer depth = 0;
  for (TpsChunkElement* e = aOpenTag->Next; e && e != close; e = e->Next) {
    if (IsBlockOpenTag(e))
      ++depth;
    else if (IsBlockCloseTag(e))
      --depth;
    // A break a module tag pair holds stays: cut there, the pair would
    // open in one block and close in the next.
    else if (depth == 0 && IsTag(e, TAG_BR, ttEmpty) && CustomPairsAround(e).empty())
      breaks.push_back(e);
  }
  for (TpsChunkElement* lineBreak : breaks) {
    // The inline tags open at the break close in the block before it and
    // open again in the block after it.
    SplitInlineTagsAt(lineBreak);
    InsertBefore(CloneElement(close, true), lineBreak);
    TpsChunkElement* copy = CloneElement(aOpenTag, true);
    InsertAfter(copy, lineBreak);
    RemoveElement(lineBreak, true);
    KeepIdOnce(aOpenTag, copy);
  }
}

namespace {

// A marked range that cuts a custom pair (one edge inside it, the other
// outside) takes it whole: the start moves before its opening tag, the end
// after its closing tag. The pairs that hold both edges stay around them.
// aAtStart and aAtEnd are the custom pairs around each edge, outermost first.
void TakeCutCustomPairsWhole(TpsDataChunk& aChunk, TpsChunkElement* aStart, TpsChunkElement* aEnd,
                             const std::vector<TpsChunkElement*>& aAtStart,
                             const std::vector<TpsChunkElement*>& aAtEnd) {
  size_t shared = 0;
  while (shared < aAtStart.size() && shared < aAtEnd.size() && aAtStart[shared] == aAtEnd[shared]) ++shared;
  if (shared < aAtStart.size()) aChunk.MoveElementBefore(aStart, aAtStart[shared]);
  if (shared < aAtEnd.size())
    if (TpsChunkElement* close = aChunk.FindPartnerTag(aAtEnd[shared], nullptr))
      aChunk.MoveElementAfter(aEnd, close);
}

// Readies the edges of a marked range for splitting the pairs that cross
// them: no custom pair is cut, and no pair open at an edge goes round a
// custom pair holding it. One walk finds both markers and the custom pairs
// open at each (a stack that a block tag empties, as CustomPairsAround
// reads them backwards): a range over a long block outside any custom
// pair, the usual case, is walked no further. Returns the start marker
// (nullptr without both markers).
TpsChunkElement* PrepareEdges(TpsDataChunk& aChunk, Integer aStartMarker, Integer aEndMarker) {
  TpsChunkElement* start = nullptr;
  TpsChunkElement* end = nullptr;
  std::vector<TpsChunkElement*> open, atStart, atEnd;
  for (TpsChunkElement* e = aChunk.First(); e && !(start && end); e = e->Next) {
    if (e->Kind == ceMarker) {
      if (!start && e->MarkerNo == aStartMarker) {
        start = e;
        atStart = open;
      }
      if (!end && e->MarkerNo == aEndMarker) {
        end = e;
        atEnd = open;
      }
    } else if (e->Kind == ceTag) {
      if (TpsDataChunk::IsBlockTag(e))
        open.clear();
      else if (TpsDataChunk::IsCustomCloseTag(e)) {
        if (!open.empty()) open.pop_back();
      } else if (TpsDataChunk::IsCustomOpenTag(e))
        open.push_back(e);
    }
  }
  if (!start || !end) return nullptr;
  if (atStart.empty() && atEnd.empty()) return start;
  TakeCutCustomPairsWhole(aChunk, start, end, atStart, atEnd);
  MovePairsIntoCustomPairsAround(aChunk, start);
  MovePairsIntoCustomPairsAround(aChunk, end);
  return start;
}

// The inline pairs of a marked range, read in one walk from its start
// marker to its end marker (a list may be long, and every further walk
// over it costs as much as the edit): the closing tags whose pair opens before the range,
// innermost first, and each opening tag inside it in order with the
// closing tag it pairs with, nullptr while the pair crosses the end. Tags
// pair as FindPartnerTag pairs them, each code on its own.
struct TpsRangePairs {
  TpsChunkElement* Start = nullptr;
  TpsChunkElement* End = nullptr;
  std::vector<TpsChunkElement*> CrossesStart;
  std::vector<std::pair<TpsChunkElement*, TpsChunkElement*>> Pairs;
};

TpsRangePairs ReadRange(TpsChunkElement* aStart, Integer aEndMarker) {
  TpsRangePairs range;
  range.Start = aStart;
  std::vector<std::vector<size_t>> open(kInlineCodeCount);
  for (TpsChunkElement* e = aStart ? aStart->Next : nullptr; e; e = e->Next) {
    if (e->Kind == ceMarker) {
      if (e->MarkerNo == aEndMarker) {
        range.End = e;
        break;
      }
    } else if (e->Kind == ceTag) {
      if (TpsDataChunk::IsInlineOpenTag(e)) {
        open[TpsDataChunk::TagCodeOf(e)].push_back(range.Pairs.size());
        range.Pairs.emplace_back(e, nullptr);
      } else if (TpsDataChunk::IsInlineCloseTag(e)) {
        auto& sameCode = open[TpsDataChunk::TagCodeOf(e)];
        if (sameCode.empty()) {
          range.CrossesStart.push_back(e);
        } else {
          range.Pairs[sameCode.back()].second = e;
          sameCode.pop_back();
        }
      }
    }
  }
  if (!range.Start || !range.End) throw EpsHtmlEditException("TpsDataChunk: could not find the range's markers!");
  return range;
}

// Splits the pairs that cross an edge of the range, innermost first at
// each edge, so that the split pairs stay nested; splitting one pair
// creates no other crossing. Afterwards every pair of aRange lies inside
// the range, the opening tags the split put at its start first.
void SplitCrossingPairs(TpsDataChunk& aChunk, TpsRangePairs& aRange) {
  std::vector<std::pair<TpsChunkElement*, TpsChunkElement*>> startCopies;
  // The first closing tag is the innermost pair open at the start.
  for (TpsChunkElement* close : aRange.CrossesStart)
    startCopies.emplace_back(SplitPairAt(aChunk, aChunk.FindPartnerTag(close, nullptr), close, aRange.Start).second,
                             close);
  // The last opening tag still open is the innermost pair open at the end.
  for (size_t i = aRange.Pairs.size(); i-- > 0;) {
    auto& pair = aRange.Pairs[i];
    if (!pair.second) pair.second = SplitPairAt(aChunk, pair.first, aChunk.FindPartnerTag(pair.first, nullptr), aRange.End).first;
  }
  // Each copy went right after the start marker: the last made is outermost.
  aRange.Pairs.insert(aRange.Pairs.begin(), startCopies.rbegin(), startCopies.rend());
}

TpsRangePairs PrepareRange(TpsDataChunk& aChunk, Integer aStartMarker, Integer aEndMarker) {
  TpsRangePairs range = ReadRange(PrepareEdges(aChunk, aStartMarker, aEndMarker), aEndMarker);
  SplitCrossingPairs(aChunk, range);
  return range;
}

}  // namespace

void TpsDataChunk::SplitCrossingTags(Integer aStartMarker, Integer aEndMarker) {
  PrepareRange(*this, aStartMarker, aEndMarker);
}

// ---------------------------------------------------------------------------
// Formatting a marked range

namespace {

void InsertPairAround(TpsDataChunk& aChunk, std::unique_ptr<TpsHtmlTag> aOpen, std::unique_ptr<TpsHtmlTag> aClose,
                      TpsChunkElement* aStart, TpsChunkElement* aEnd) {
  aChunk.InsertTag(std::move(aOpen), aStart, false);
  aChunk.InsertTag(std::move(aClose), aEnd, true);
}

}  // namespace

void TpsDataChunk::WrapMarkedRange(const TpsHtmlTagEventsRef& aEvents, Integer aStartMarker, Integer aEndMarker,
                                   const AnsiString& aTagText, const TpsStyleSheet*, const TpsStyleIdEvent&) {
  const TpsRangePairs range = PrepareRange(*this, aStartMarker, aEndMarker);
  std::unique_ptr<TpsHtmlTag> open, close;
  CreateTagPair(aEvents, aTagText, open, close);
  InsertPairAround(*this, std::move(open), std::move(close), range.Start, range.End);
}

void TpsDataChunk::WrapMarkedRangeInCustomTag(Integer aStartMarker, Integer aEndMarker,
                                              const AnsiString& aSourceText, const TpsHtmlTagEventsRef& aEvents) {
  const TpsRangePairs range = PrepareRange(*this, aStartMarker, aEndMarker);
  std::unique_ptr<TpsHtmlTag> open, close;
  CreateCustomTagPair(aSourceText, aEvents, open, close);
  InsertPairAround(*this, std::move(open), std::move(close), range.Start, range.End);
}

void TpsDataChunk::ApplyTagToMarkedRange(const TpsHtmlTagEventsRef& aEvents, Integer aStartMarker,
                                         Integer aEndMarker, const AnsiString& aTagText,
                                         const TpsStyleSheet* aStyleSheet, const TpsStyleIdEvent& aOnStyleId) {
  TpsRangePairs range = PrepareRange(*this, aStartMarker, aEndMarker);
  TpsChunkElement* start = range.Start;
  TpsChunkElement* end = range.End;
  const TpsMarkupTag model(aTagText, false, true, true);
  const Byte modelCode = TagNameToCode(model.GetName());
  const AnsiString modelStyle = model.GetAttribute("style");

  // A pair that holds exactly the range, give or take blanks and the
  // cursor, is part of the range. The range holds whole pairs now, so such
  // a pair's closing tag is the first tag after it.
  TpsChunkElement* before = start->Prev;
  while (before && IsBlankOrCursor(before)) before = before->Prev;
  if (IsInlineOpenTag(before)) {
    TpsChunkElement* after = end->Next;
    while (after && IsBlankOrCursor(after)) after = after->Next;
    if (IsTag(after, TagCodeOf(before), ttClosing)) range.Pairs.insert(range.Pairs.begin(), {before, after});
  }

  // Inside the range: declarations the new tag makes go from inner inline
  // styles, and an inner pair equal to the new tag goes.
  for (const auto& [openTag, closeTag] : range.Pairs) {
    TpsHtmlTag& tag = *openTag->Tag;
    if (!modelStyle.empty() && !tag.GetAttribute("style").empty()) {
      const AnsiString own = DeclarationsOf(tag, aStyleSheet);
      const AnsiString rest = DeclarationsDifference(modelStyle, own);
      if (!SameDeclarations(rest, own)) {
        Integer id = -1;
        if (!rest.empty() && aOnStyleId) aOnStyleId(&tag, rest, id);
        if (id != -1)
          tag.SetStyleAttributeId(id);
        else if (!rest.empty())
          tag.SetAttribute("style", rest);
        else
          tag.SetStyleAttributeId(-1);
      }
    }
    if (tag.GetTagCode() == modelCode && AttributesWithin(tag, model, aStyleSheet)) {
      RemoveElement(closeTag, true);
      RemoveElement(openTag, true);
    }
  }

  // A neighbouring pair equal to the new tag is extended over the range.
  TpsChunkElement* behind = start->Prev;
  while (behind && PassedByNeighbourSearch(behind)) behind = behind->Prev;
  TpsChunkElement* behindPartner = IsInlineCloseTag(behind) ? FindPartnerTag(behind, nullptr) : nullptr;
  if (behindPartner) {
    if (EqualsModel(*behindPartner->Tag, model, aStyleSheet)) {
      MoveElementAfter(behind, end);
      return;
    }
  } else {
    TpsChunkElement* ahead = end->Next;
    while (ahead && PassedByNeighbourSearch(ahead)) ahead = ahead->Next;
    if (IsInlineOpenTag(ahead) && FindPartnerTag(ahead, nullptr) && EqualsModel(*ahead->Tag, model, aStyleSheet)) {
      MoveElementBefore(ahead, start);
      return;
    }
  }

  std::unique_ptr<TpsHtmlTag> open, close;
  CreateTagPair(aEvents, model.GetText(), open, close);
  InsertPairAround(*this, std::move(open), std::move(close), start, end);
}

void TpsDataChunk::RemoveTagFromMarkedRange(Integer aStartMarker, Integer aEndMarker, const AnsiString& aTagText,
                                            const TpsStyleSheet*) {
  // Texts compared as the tag writer writes them.
  const AnsiString wanted = TpsMarkupTag(aTagText).GetText();
  const auto isWanted = [&wanted](const TpsChunkElement* e) { return GetElementText(e, {}, false) == wanted; };
  PrepareEdges(*this, aStartMarker, aEndMarker);

  // One walk from the list's start (a list may be long). Inline pairs nest
  // and stay within their block, so the tags open at an element are a
  // stack that a block tag empties. At each marker the tags open there are
  // split, innermost first up to a wanted one; a wanted pair inside the
  // range goes. A split pair's closing copy is made once the walk has
  // reached the closing tag it copies, and is put before its marker then,
  // in the order the splits were made.
  struct TpsSplit {
    TpsChunkElement* Open;
    TpsChunkElement* Marker;
    TpsChunkElement* Close = nullptr;
    bool Dropped = false;  // its pair goes
  };
  struct TpsOpenTag {
    TpsChunkElement* Tag;
    bool InRange;
    bool Wanted;
    size_t StartSplit = SIZE_MAX;
    size_t EndSplit = SIZE_MAX;
  };
  std::vector<TpsSplit> splits;
  std::vector<TpsOpenTag> open;
  std::vector<std::pair<TpsChunkElement*, TpsChunkElement*>> removed;
  size_t waiting = 0;  // splits whose closing tag the walk has not reached
  TpsChunkElement *start = nullptr, *end = nullptr;

  const auto splitAt = [&](TpsChunkElement* aMarker) {
    const bool atStart = !end;
    for (size_t i = open.size(); i-- > 0;) {
      TpsOpenTag& tag = open[i];
      const bool tagWanted = tag.InRange ? tag.Wanted : isWanted(tag.Tag);
      TpsChunkElement* copy = CloneElement(tag.Tag, true);
      InsertAfter(copy, aMarker);
      splits.push_back(TpsSplit{tag.Tag, aMarker});
      if (atStart) {
        // The copy opens the pair inside the range from now on.
        tag.StartSplit = splits.size() - 1;
        tag.Tag = copy;
        tag.InRange = true;
        tag.Wanted = tagWanted;
        ++waiting;
      } else if (tag.InRange && tag.Wanted) {
        // The pair inside the range, closed by the copy, goes whole.
        splits.back().Dropped = true;
        removed.emplace_back(tag.Tag, nullptr);
      } else {
        tag.EndSplit = splits.size() - 1;
        ++waiting;
      }
      if (tagWanted) break;
    }
  };

  for (TpsChunkElement* e = FFirst; e;) {
    // Copies a split puts after a marker are not walked: the tag they copy
    // stands for them.
    TpsChunkElement* next = e->Next;
    if (e->Kind == ceMarker) {
      if (!start && e->MarkerNo == aStartMarker) {
        start = e;
        splitAt(e);
      } else if (start && !end && e->MarkerNo == aEndMarker) {
        end = e;
        splitAt(e);
      }
    } else if (e->Kind == ceTag) {
      if (IsBlockTag(e)) {
        // A pair still waiting for its closing tag has none in its block:
        // its copy is made from its name.
        if (end) break;
        open.clear();
      } else if (IsInlineOpenTag(e)) {
        const bool inRange = start && !end;
        open.push_back(TpsOpenTag{e, inRange, inRange && isWanted(e)});
      } else if (IsInlineCloseTag(e) && !open.empty()) {
        const TpsOpenTag tag = open.back();
        open.pop_back();
        for (size_t split : {tag.StartSplit, tag.EndSplit})
          if (split != SIZE_MAX) {
            splits[split].Close = e;
            --waiting;
          }
        if (start && !end && tag.Wanted) removed.emplace_back(tag.Tag, e);
      }
    }
    if (end && waiting == 0) break;
    e = next;
  }

  for (const TpsSplit& split : splits)
    if (!split.Dropped)
      InsertBefore(split.Close ? CloneElement(split.Close, true) : OtherHalfFromName(split.Open, ttClosing),
                   split.Marker);
  for (const auto& [openTag, closeTag] : removed) {
    RemoveElement(openTag, true);
    if (closeTag) RemoveElement(closeTag, true);
  }
}

std::unique_ptr<rtl::TStringList> TpsDataChunk::GetTagsCoveringSelection(const TpsStyleSheet*) const {
  auto result = std::make_unique<rtl::TStringList>();
  TpsChunkElement* first = FindSelected(true, false);
  if (!first) return result;
  TpsChunkElement* last = FindSelected(false, false);
  std::vector<AnsiString> candidates;
  for (TpsChunkElement* e = FFirst; e; e = e->Next) {
    if (!IsInlineOpenTag(e)) continue;
    const AnsiString text = GetElementText(e, {}, false);
    if (std::find(candidates.begin(), candidates.end(), text) == candidates.end()) candidates.push_back(text);
  }
  // The tags open at the first character of each text run, read in the
  // whole list (a tag opened before the selection covers it too) and kept
  // up to date on the way: an opening tag is pushed, a closing tag closes
  // the last one still open, a block tag ends them all, as the walk back
  // from a position counts them.
  std::vector<TpsChunkElement*> open = OpenInlineTags(first);
  std::reverse(open.begin(), open.end());
  std::vector<bool> covers(candidates.size(), true);
  std::set<AnsiString> atRunStart;
  bool inRun = false, runHasText = false;
  const auto endRun = [&]() {
    if (inRun && runHasText)
      for (size_t i = 0; i < candidates.size(); ++i)
        if (!atRunStart.count(candidates[i])) covers[i] = false;
    inRun = runHasText = false;
  };
  for (TpsChunkElement* e = first;; e = e->Next) {
    if (e->Kind == ceChar) {
      if (!inRun) {
        inRun = true;
        atRunStart.clear();
        for (TpsChunkElement* tag : open) atRunStart.insert(GetElementText(tag, {}, false));
      }
      runHasText = runHasText || IsNonBlankCharacter(e);
    } else {
      endRun();
      if (IsBlockTag(e))
        open.clear();
      else if (IsInlineOpenTag(e))
        open.push_back(e);
      else if (IsInlineCloseTag(e) && !open.empty())
        open.pop_back();
    }
    if (e == last) break;
  }
  endRun();
  for (size_t i = 0; i < candidates.size(); ++i)
    if (covers[i]) result->Add(candidates[i]);
  return result;
}

}  // namespace htmldoc
