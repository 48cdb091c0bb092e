// The span lists of the caret and of the selection, and the font-style
// query that reads them.
#include "htmledit/control/psCommonAttributes.h"
#include "htmledit/control/psHtmlEdit.h"
#include "htmledit/control/psSpanLists.h"
#include "htmledit/control/psTextSelection.h"
#include "htmledit/doc/psLookupLists.h"
#include "htmledit/view/psBodyNode.h"
#include "htmledit/view/psDocumentNode.h"
#include "htmledit/view/psWindows.h"
#include "rtl/Exceptions.h"

namespace htmledit {

using htmldoc::TpsChunkElement;
using htmlview::TpsMessage;

// --- TpsSpanList ---

TpsMarkupTag* TpsSpanList::GetSpan(Integer aIndex) const {
  RTL_ASSERT_MSG(aIndex >= 0 && aIndex < GetCount(), "Assertion failure");
  return FEntries[static_cast<size_t>(aIndex)].Tag.get();
}

uint32_t TpsSpanList::GetElementId(Integer aIndex) const {
  RTL_ASSERT_MSG(aIndex >= 0 && aIndex < GetCount(), "Assertion failure");
  return FEntries[static_cast<size_t>(aIndex)].ElementId;
}

Integer TpsSpanList::IndexOfName(const AnsiString& aName) const {
  for (Integer i = 0; i < GetCount(); ++i)
    if (FEntries[static_cast<size_t>(i)].Tag->GetName() == aName) return i;
  return -1;
}

TpsMarkupTag* TpsSpanList::FindSpan(const AnsiString& aName) const {
  const Integer i = IndexOfName(aName);
  return i < 0 ? nullptr : GetSpan(i);
}

Integer TpsSpanList::IndexOfTagCode(Byte aTagCode) const { return IndexOfName(htmldoc::TagCodeToName(aTagCode)); }

Integer TpsSpanList::IndexOfText(const AnsiString& aText) const {
  for (Integer i = 0; i < GetCount(); ++i)
    if (FEntries[static_cast<size_t>(i)].Tag->GetText() == aText) return i;
  return -1;
}

bool TpsSpanList::RemoveSpanByName(const AnsiString& aName, bool aEndAtCursor, bool aWithPair) {
  const Integer i = IndexOfName(aName);
  if (i < 0) return false;
  RemoveSpan(i, aEndAtCursor, aWithPair);
  return true;
}

bool TpsSpanList::RemoveSpanByText(const AnsiString& aText, bool aEndAtCursor, bool aWithPair) {
  const Integer i = IndexOfText(aText);
  if (i < 0) return false;
  RemoveSpan(i, aEndAtCursor, aWithPair);
  return true;
}

bool TpsSpanList::RemoveInnermostSpan(bool aWithPair) {
  if (GetCount() == 0) return false;
  RemoveSpan(0, false, aWithPair);
  return true;
}

void TpsSpanList::RemoveSpan(Integer aIndex, bool, bool) {
  RTL_ASSERT_MSG(aIndex >= 0 && aIndex < GetCount(), "Assertion failure");
}

void TpsSpanList::Add(std::unique_ptr<TpsMarkupTag> aTag, uint32_t aElementId) {
  TpsMarkupTag* tag = aTag.get();
  tag->OnChange = [this, tag](htmldoc::TObjectPtr) { ApplyTagChange(tag); };
  FEntries.push_back({std::move(aTag), aElementId});
}

void TpsSpanList::ApplyTagChange(TpsMarkupTag* aTag) {
  Integer index = -1;
  for (Integer i = 0; i < GetCount(); ++i)
    if (FEntries[static_cast<size_t>(i)].Tag.get() == aTag) index = i;
  RTL_ASSERT_MSG(index >= 0, "Assertion failure");
  FEditor->ReplaceElementTag(GetElementId(index), aTag->GetText());
}

// --- The caret's and the selection's lists ---

TpsSpansAroundCursorList::TpsSpansAroundCursorList(TpsHTMLEditBase* aEditor) : TpsSpanList(aEditor) {
  auto* block = dynamic_cast<htmlview::TpsDocumentNode*>(aEditor->GetCursorBlockNode(false));
  if (!block) return;
  // The commands' states read this list each time the idle window wakes
  // (the caret's blink), so the block's elements are read where they stand:
  // a copy of a block of thousands of lines each time would keep an idle
  // program busy. The walk keeps the inline tags open up to the caret, as
  // the copy's walk back from it does; a block tag closes them all.
  htmlview::TpsListRuns runs;
  if (block->AppendListRuns(runs)) {
    std::vector<TpsChunkElement*> open;
    for (const htmlview::TpsListRun& run : runs.Runs)
      for (TpsChunkElement* e = run.First; e; e = e->Next) {
        if (e->Kind == htmldoc::ceCursor) {
          for (auto it = open.rbegin(); it != open.rend(); ++it)
            Add(std::make_unique<TpsMarkupTag>((*it)->Tag->GetText()), (*it)->Id);
          return;
        }
        if (htmldoc::TpsDataChunk::IsBlockTag(e))
          open.clear();
        else if (htmldoc::TpsDataChunk::IsInlineCloseTag(e)) {
          if (!open.empty()) open.pop_back();
        } else if (htmldoc::TpsDataChunk::IsInlineOpenTag(e))
          open.push_back(e);
        if (e == run.Last) break;
      }
    return;
  }
  // Content out for an edit, or a line borrowing another's elements: the
  // copy joins them.
  std::unique_ptr<htmldoc::TpsDataChunk> copy = block->GetChunk(true);
  if (!copy->GetCursor()) return;
  copy->ForEachInlineTagAroundCursor([this](Integer, TpsChunkElement* aTag) {
    Add(std::make_unique<TpsMarkupTag>(aTag->Tag->GetText()), aTag->Id);
  });
}

void TpsSpansAroundCursorList::RemoveSpan(Integer aIndex, bool aEndAtCursor, bool aWithPair) {
  TpsSpanList::RemoveSpan(aIndex, aEndAtCursor, aWithPair);
  FEditor->RemoveSpanAtCursor(aIndex, aEndAtCursor, aWithPair);
}

TpsSpansAroundSelectionList::TpsSpansAroundSelectionList(TpsHTMLEditBase* aEditor) : TpsSpanList(aEditor) {
  TpsTextSelection* selection = aEditor->Selection();
  if (!selection || !selection->Active() || !aEditor->RootWindow()) return;
  htmlview::TpsWindow* first = nullptr;
  htmlview::TpsWindow* last = nullptr;
  selection->GetTopNodes(first, last);
  // The tags that enclose every selected character, not every tag of the
  // selected nodes: a top-level node may be a wrapper of the whole page,
  // and a tag elsewhere in it would make the format look applied to a
  // selection it does not touch (a second Bold would then take it off
  // where there is none, and do nothing). One walk per node keeps the
  // inline tags open at each element; the list of a run of selected
  // characters under the same tags goes to the finder once.
  TpsCommonAttributeFinder finder;
  for (htmlview::TpsWindow* node = first; node; node = node->NextSibling()) {
    if (auto* doc = dynamic_cast<htmlview::TpsDocumentNode*>(node)) {
      std::unique_ptr<htmldoc::TpsDataChunk> copy = doc->GetChunk(true);
      std::vector<TpsChunkElement*> open;
      bool added = false;
      for (TpsChunkElement* e = copy->First(); e; e = e->Next) {
        if (htmldoc::TpsDataChunk::IsBlockTag(e)) {
          open.clear();
          added = false;
        } else if (htmldoc::TpsDataChunk::IsInlineOpenTag(e)) {
          open.push_back(e);
          added = false;
        } else if (htmldoc::TpsDataChunk::IsInlineCloseTag(e)) {
          if (!open.empty()) open.pop_back();
          added = false;
        } else if (e->Selected && (e->Kind == htmldoc::ceChar || e->Kind == htmldoc::ceNode) && !added) {
          std::vector<AnsiString> texts;
          for (auto it = open.rbegin(); it != open.rend(); ++it) texts.push_back((*it)->Tag->GetText());
          finder.AddList(texts);
          added = true;
        }
      }
    }
    if (node == last) break;
  }
  for (const AnsiString& text : finder.Common()) Add(std::make_unique<TpsMarkupTag>(text), 0);
}

void TpsSpansAroundSelectionList::RemoveSpan(Integer aIndex, bool aEndAtCursor, bool aWithPair) {
  TpsSpanList::RemoveSpan(aIndex, aEndAtCursor, aWithPair);
  FEditor->RemoveSpanFromSelection(GetSpanText(aIndex));
}

// --- The editor's side ---

TpsSpanList* TpsHTMLEditBase::GetSpansAroundCursor() {
  htmldoc::TpsDocumentLockGuard lock(FDocumentLock);
  // Reading the list walks the caret's block up to the caret: in a block
  // of thousands of lines, done at every wake-up of an idle window, that
  // walk would be all the program does.
  TCaretSpansKey key{FCaretContextSerial, htmldoc::TagEditSerial(), GetCursorBlockNode(false), 0};
  if (key.Block) key.BlockBirth = key.Block->SnapshotBirth();
  if (FSpansAroundCursor && key == FSpansAroundCursorKey) return FSpansAroundCursor.get();
  // A tag of the old list may be running its edit, which reads the list
  // again: the old list, and the tag, live until the edit is over.
  if (FTagEditsRunning > 0) {
    if (FSpansAroundCursor) FRetiredSpansAroundCursor.push_back(std::move(FSpansAroundCursor));
  } else {
    FRetiredSpansAroundCursor.clear();
  }
  FSpansAroundCursor = std::make_shared<TpsSpansAroundCursorList>(this);
  // Made from the page as it stands now (its own tag objects bumped the tag
  // serial while they were filled in, so the key is taken afterwards).
  key.TagEdits = htmldoc::TagEditSerial();
  FSpansAroundCursorKey = key;
  return FSpansAroundCursor.get();
}

TpsSpanList* TpsHTMLEditBase::GetSpansAroundSelection() {
  htmldoc::TpsDocumentLockGuard lock(FDocumentLock);
  FSpansAroundSelection = std::make_shared<TpsSpansAroundSelectionList>(this);
  return FSpansAroundSelection.get();
}

vcl::TFontStyles TpsHTMLEditBase::GetFontStyleFlags() {
  htmldoc::TpsDocumentLockGuard lock(FDocumentLock);
  // Lists of its own, so the ones handed out stay valid.
  std::unique_ptr<TpsSpanList> spans;
  if (HasTextSelection())
    spans = std::make_unique<TpsSpansAroundSelectionList>(this);
  else
    spans = std::make_unique<TpsSpansAroundCursorList>(this);
  vcl::TFontStyles styles;
  if (spans->ContainsSpan("b")) styles.Include(vcl::fsBold);
  if (spans->ContainsSpan("i")) styles.Include(vcl::fsItalic);
  if (spans->ContainsSpan("u")) styles.Include(vcl::fsUnderline);
  return styles;
}

void TpsHTMLEditBase::ReplaceElementTag(uint32_t aElementId, const AnsiString& aTagText) {
  htmldoc::TpsDocumentLockGuard lock(FDocumentLock);
  // The tag object the host changed no longer says what the page holds
  // until the edit has gone through, and a refused edit leaves it so: the
  // caret's list is read again either way.
  ++FCaretContextSerial;
  if (FReadOnly || !RootWindow() || aElementId == 0) return;
  ++FTagEditsRunning;
  struct Done {
    Integer& Count;
    ~Done() { --Count; }
  } done{FTagEditsRunning};
  SaveUndoState();
  FCommandSnapshotCount = FUndoList.Count();
  try {
    RunCommand(nullptr, [&] {
      TpsMessage& m = PostCommand(htmlview::psmReplaceElementTag);
      m.ElementId = aElementId;
      m.Text = aTagText;
    });
  } catch (...) {
    FCommandSnapshotCount = -1;
    throw;
  }
  FCommandSnapshotCount = -1;
  NotifyCursorMoved();
  ProcessPendingUpdates();
}

}  // namespace htmledit
