// The caret's formatting context: the block, custom tag, table and nested
// blocks around it, and the editor's queries that read them.
#include "htmledit/control/psBlockContext.h"
#include "htmledit/control/psHtmlEdit.h"
#include "htmledit/control/psSpanLists.h"
#include "htmledit/doc/psLookupLists.h"
#include "htmledit/doc/psTableAccess.h"
#include "htmledit/view/psBodyNode.h"
#include "htmledit/view/psDocumentNode.h"
#include "htmledit/view/psWindows.h"
#include "rtl/Exceptions.h"
#include "rtl/Strings.h"

namespace htmledit {

using htmldoc::TpsChunkElement;
using htmldoc::TpsDataChunk;
using htmlview::TpsMessage;
using htmlview::TpsWindow;

namespace {

// The elements an inline tag around the caret stands in, for the rules
// naming them: the spans outside it (the caret's list is innermost
// first), then the caret's block and the blocks around it, as the view
// matches them when it lays the line out.
class TpsCaretSpanAncestors final : public htmldoc::TpsSelectorAncestors {
 public:
  TpsCaretSpanAncestors(TpsSpanList& aSpans, Integer aIndex, TpsWindow* aBlock)
      : FSpans(aSpans), FIndex(aIndex), FBlock(aBlock) {}

 protected:
  void Read(std::vector<htmldoc::TpsSelectorSubject>& aList) const override {
    for (Integer i = FIndex + 1; i < FSpans.GetCount(); ++i) {
      const TpsMarkupTag& tag = *FSpans.GetSpan(i);
      const AnsiString name = rtl::LowerCase(tag.GetName());
      aList.push_back({name, tag.GetAttribute("class"), tag.GetAttribute("id"),
                       htmldoc::IsLinkElement(name, tag.HasAttribute("href"))});
    }
    const htmlview::TpsNodeAncestors blocks(FBlock);
    aList.insert(aList.end(), blocks.Get().begin(), blocks.Get().end());
  }

 private:
  TpsSpanList& FSpans;
  Integer FIndex;
  TpsWindow* FBlock;
};

// A copy of the caret block's node list, or nullptr outside a block.
std::unique_ptr<TpsDataChunk> CaretBlockCopy(TpsHTMLEditBase& aEditor) {
  auto* block = dynamic_cast<htmlview::TpsDocumentNode*>(aEditor.GetCursorBlockNode(false));
  if (!block) return nullptr;
  return block->GetChunk(true);
}

// The tag a document node stands for ("<name ...>"), or empty.
AnsiString NodeOpeningTagText(TpsWindow* aNode) {
  auto* doc = dynamic_cast<htmlview::TpsDocumentNode*>(aNode);
  if (!doc) return AnsiString();
  std::unique_ptr<TpsDataChunk> keep;
  const TpsChunkElement* first = doc->FirstChunkElement(keep);
  return first && first->Kind == htmldoc::ceTag ? first->Tag->GetText() : AnsiString();
}

}  // namespace

// --- TpsCustomTagsAroundCursorList ---

TpsCustomTagsAroundCursorList::TpsCustomTagsAroundCursorList(TpsHTMLEditBase* aEditor) : FEditor(aEditor) {
  htmldoc::TpsDocumentLockGuard lock(FEditor->DocumentLock());
  std::unique_ptr<TpsDataChunk> copy = CaretBlockCopy(*FEditor);
  if (!copy) return;
  TpsChunkElement* cursor = copy->GetCursor();
  if (!cursor) return;
  // The pairs still open at the caret; the last one encloses it innermost.
  std::vector<TpsChunkElement*> open;
  for (TpsChunkElement* e = copy->First(); e && e != cursor; e = e->Next) {
    if (TpsDataChunk::IsCustomOpenTag(e))
      open.push_back(e);
    else if (TpsDataChunk::IsCustomCloseTag(e) && !open.empty())
      open.pop_back();
  }
  if (!open.empty()) FTag = std::make_unique<TpsMarkupTag>(open.back()->Tag->CustomSource);
}

// --- TpsBlock ---

TpsBlock::TpsBlock(TpsHTMLEditBase* aEditor) : FEditor(aEditor) {}
TpsBlock::~TpsBlock() = default;

std::unique_ptr<TpsMarkupTag> TpsBlock::BlockTag() {
  if (!FEditor->RootWindow() || !FEditor->FWindowManager->FocusedNode()) return nullptr;
  TpsMessage m(htmlview::mrCommand, htmlview::psmGetBlockTag, nullptr);
  m.AutoFree = false;
  FEditor->FWindowManager->SendToFocusedNode(m);
  if (m.Text.empty()) return nullptr;
  return std::make_unique<TpsMarkupTag>(m.Text);
}

void TpsBlock::Refresh() {
  htmldoc::TpsDocumentLockGuard lock(FEditor->DocumentLock());
  // An edit of a span's tag refreshes the context before it returns: the
  // list, and the tag under edit, outlive it.
  if (FEditor->FTagEditsRunning > 0) {
    if (FSpans) FRetiredSpans.push_back(std::move(FSpans));
  } else {
    FSpans.reset();
    FRetiredSpans.clear();
  }
  FCustomTags.reset();
  FClass.clear();
  FTagCode = 0;
  FId.clear();
  std::unique_ptr<TpsMarkupTag> tag = BlockTag();
  if (!tag) return;
  FClass = tag->GetAttribute("class");
  FTagCode = htmldoc::TagNameToCode(tag->GetName());
  FId = tag->GetAttribute("id");
}

TpsSpanList* TpsBlock::GetSpans() {
  if (!FSpans) FSpans = std::make_unique<TpsSpansAroundCursorList>(FEditor);
  return FSpans.get();
}

TpsCustomTagsAroundCursorList* TpsBlock::GetCustomTags() {
  if (!FCustomTags) FCustomTags = std::make_unique<TpsCustomTagsAroundCursorList>(FEditor);
  return FCustomTags.get();
}

void TpsBlock::SetClass(const AnsiString& aName) {
  TpsHTMLEditBase& e = *FEditor;
  htmldoc::TpsDocumentLockGuard lock(e.DocumentLock());
  if (e.FReadOnly || !e.RootWindow() || e.IsImageSelected()) return;
  e.SaveUndoState();
  e.FCommandSnapshotCount = e.FUndoList.Count();
  try {
    e.RunCommand(nullptr, [&] { e.PostCommand(htmlview::psmSetBlockClass).Text = aName; });
  } catch (...) {
    e.FCommandSnapshotCount = -1;
    throw;
  }
  e.FCommandSnapshotCount = -1;
  e.ProcessPendingUpdates();
}

Byte TpsBlock::GetAlignment() {
  htmldoc::TpsDocumentLockGuard lock(FEditor->DocumentLock());
  if (!FEditor->RootWindow()) return 0;
  TpsMessage m(htmlview::mrCommand, htmlview::psmQueryAlignment, nullptr);
  m.AutoFree = false;
  FEditor->FWindowManager->SendToFocusedNode(m);
  return m.IsHandled() && m.Result ? m.Alignment : 0;
}

void TpsBlock::SetAlignment(Byte aAlignment) { FEditor->SetAlignment(aAlignment); }

AnsiString TpsBlock::GetFontFamily() {
  htmldoc::TpsDocumentLockGuard lock(FEditor->DocumentLock());
  htmldoc::TpsStyleSheet& sheet = *FEditor->FStyleSheet;
  AnsiString family;
  TpsWindow* block = FEditor->GetCursorBlockNode(false);
  const htmlview::TpsNodeAncestors around(block ? block->GetParent() : nullptr);
  if (std::unique_ptr<TpsMarkupTag> tag = BlockTag())
    family = htmldoc::GetTagFontFamily(*tag, sheet, block ? &around : nullptr);
  return family.empty() ? sheet.GetFontFamily("body") : family;
}

htmldoc::TpsFontSizeValue TpsBlock::GetFontSize() {
  htmldoc::TpsDocumentLockGuard lock(FEditor->DocumentLock());
  htmldoc::TpsStyleSheet& sheet = *FEditor->FStyleSheet;
  htmldoc::TpsFontSizeValue size;
  TpsWindow* block = FEditor->GetCursorBlockNode(false);
  const htmlview::TpsNodeAncestors around(block ? block->GetParent() : nullptr);
  if (std::unique_ptr<TpsMarkupTag> tag = BlockTag())
    size = htmldoc::GetTagFontSize(*tag, sheet, block ? &around : nullptr);
  return size.Value > 0 ? size : sheet.GetFontSize("body");
}

// The block node keeps the colour in its own style and writes it into its
// tag when its content is taken out, so the message goes first and the
// light relayout that reports the change follows.
void TpsBlock::SetBackgroundColor(htmldoc::TColor aColor) {
  TpsHTMLEditBase& e = *FEditor;
  htmldoc::TpsDocumentLockGuard lock(e.DocumentLock());
  if (e.FReadOnly || !e.RootWindow() || !e.GetCursorBlockNode(false)) return;
  e.SaveUndoState();
  e.FCommandSnapshotCount = e.FUndoList.Count();
  try {
    TpsMessage m(htmlview::mrCommand, htmlview::psmSetBackgroundColor, nullptr);
    m.AutoFree = false;
    m.Text = htmldoc::ColorToCssString(aColor);
    e.SendToCursorParent(m);
    e.Relayout(false, true);
  } catch (...) {
    e.FCommandSnapshotCount = -1;
    throw;
  }
  e.FCommandSnapshotCount = -1;
  e.NotifyCursorMoved();
  e.ProcessPendingUpdates();
}

AnsiString TpsBlock::GetStyleText() {
  htmldoc::TpsDocumentLockGuard lock(FEditor->DocumentLock());
  std::unique_ptr<TpsMarkupTag> tag = BlockTag();
  return tag ? tag->GetAttribute("style") : AnsiString();
}

void TpsBlock::ClearStyles() { FEditor->RemoveInlineTags(); }

// --- TpsTable ---

TpsTable::TpsTable(TpsHTMLEditBase* aEditor) : FEditor(aEditor) {}

void TpsTable::Refresh() {
  htmldoc::TpsDocumentLockGuard lock(FEditor->DocumentLock());
  auto* node = dynamic_cast<htmlview::TpsDocumentNode*>(FEditor->GetCursorTableNode(false));
  if (!node) return;
  std::unique_ptr<TpsDataChunk> copy = node->GetChunk(true);
  TpsChunkElement* start = copy->First();
  while (start && TpsDataChunk::TagCodeOf(start) != htmldoc::TAG_TABLE) start = start->Next;
  if (!start) return;
  TpsChunkElement* end = copy->FindPartnerTag(start, nullptr);
  if (!end) return;
  if (!FTag) {
    FTag = std::make_unique<TpsMarkupTag>(start->Tag->GetText());
    FTag->OnChange = [this](htmldoc::TObjectPtr) { ApplyTableTag(); };
  } else {
    // The host may hold the copy, and an edit of it refreshes the table
    // while the edit still runs: the copy takes the text in place.
    FTakingTagText = true;
    struct Done {
      bool& Flag;
      ~Done() { Flag = false; }
    } done{FTakingTagText};
    FTag->SetText(start->Tag->GetText());
  }
  FTagElementId = start->Id;
  FId = FTag->GetAttribute("id");
  htmldoc::TpsTableDataAccess table(copy.get(), start, end, FEditor->FStyleSheet.get(), false);
  FCurrentRow = table.GetCurrentRow();
  FCurrentColumn = table.GetCurrentColumn();
  FRowCount = table.GetRowCount();
  FColumnCount = FRowCount > 0 ? table.GetRow(0).GetCellCount() : 0;
  // Matched as the view matches the table: among the blocks around it.
  const htmlview::TpsNodeAncestors around(node->GetParent());
  FClassName = table.GetTableClass(&around);
  FStyleText = table.GetTableStyle();
}

// Only while the caret is in a table: the copy's text becomes the table's
// tag as one command, and the values are read again.
void TpsTable::ApplyTableTag() {
  if (!FTag || FTakingTagText || !FEditor->IsCursorInTable()) return;
  FEditor->ReplaceElementTag(FTagElementId, FTag->GetText());
}

// --- TpsBlocksAroundCursorList ---

void TpsBlocksAroundCursorList::Refresh() {
  htmldoc::TpsDocumentLockGuard lock(FEditor->DocumentLock());
  FTags.Clear();
  TpsWindow* root = FEditor->RootWindow();
  for (TpsWindow* node = FEditor->GetCursorBlockNode(false); node && node != root; node = node->GetParent()) {
    const AnsiString text = NodeOpeningTagText(node);
    if (text.empty()) continue;
    TpsMarkupTag tag(text);
    FTags.AddText("<" + tag.GetName() + ">");
  }
}

// --- The editor's side ---

void TpsHTMLEditBase::RefreshCursorContext() {
  htmldoc::TpsDocumentLockGuard lock(FDocumentLock);
  if (!FCurrentBlock) FCurrentBlock = std::make_shared<TpsBlock>(this);
  if (!FCurrentTable) FCurrentTable = std::make_shared<TpsTable>(this);
  if (!FBlocksAroundCursor) FBlocksAroundCursor = std::make_shared<TpsBlocksAroundCursorList>(this);
  FCursorInBlock = GetCursorBlockNode(false) != nullptr;
  FCursorInTable = GetCursorTableNode(false) != nullptr;
  // Outside a block or a table the last values stay, as the host last saw
  // them.
  if (FCursorInBlock) FCurrentBlock->Refresh();
  if (FCursorInTable) FCurrentTable->Refresh();
  FBlocksAroundCursor->Refresh();
}

bool TpsHTMLEditBase::IsCursorInBlock() { return GetCurrentBlock() != nullptr; }

TpsBlock* TpsHTMLEditBase::GetCurrentBlock() {
  htmldoc::TpsDocumentLockGuard lock(FDocumentLock);
  if (!FCurrentBlock) RefreshCursorContext();
  return FCursorInBlock ? FCurrentBlock.get() : nullptr;
}

bool TpsHTMLEditBase::IsCursorInTable() { return GetCurrentTable() != nullptr; }

TpsTable* TpsHTMLEditBase::GetCurrentTable() {
  htmldoc::TpsDocumentLockGuard lock(FDocumentLock);
  if (!FCurrentTable) RefreshCursorContext();
  return FCursorInTable ? FCurrentTable.get() : nullptr;
}

TpsBlocksAroundCursorList* TpsHTMLEditBase::GetBlocksAroundCursor() {
  htmldoc::TpsDocumentLockGuard lock(FDocumentLock);
  if (!FBlocksAroundCursor) RefreshCursorContext();
  return FBlocksAroundCursor.get();
}

bool TpsHTMLEditBase::SendToCursorParent(TpsMessage& aMessage) {
  htmldoc::TpsDocumentLockGuard lock(FDocumentLock);
  TpsWindow* focused = FWindowManager->FocusedNode();
  if (!focused) return false;
  TpsWindow* parent = focused->GetParent();
  if (parent) parent->Broadcast(aMessage, false);
  return true;
}

void TpsHTMLEditBase::GetCursorFontFamily(AnsiString& aName) {
  htmldoc::TpsDocumentLockGuard lock(FDocumentLock);
  aName.clear();
  if (HasTextSelection()) return;
  TpsBlock* block = GetCurrentBlock();
  if (!block) return;
  TpsSpanList* spans = block->GetSpans();
  for (Integer i = 0; i < spans->GetCount() && aName.empty(); ++i) {
    const TpsCaretSpanAncestors around(*spans, i, GetCursorBlockNode(false));
    aName = htmldoc::GetTagFontFamily(*spans->GetSpan(i), *FStyleSheet, &around);
  }
  if (aName.empty()) aName = block->GetFontFamily();
}

void TpsHTMLEditBase::GetCursorFontSize(htmldoc::TpsFontSizeValue& aSize) {
  htmldoc::TpsDocumentLockGuard lock(FDocumentLock);
  aSize = htmldoc::TpsFontSizeValue();
  if (HasTextSelection()) return;
  TpsBlock* block = GetCurrentBlock();
  if (!block) return;
  TpsSpanList* spans = block->GetSpans();
  for (Integer i = 0; i < spans->GetCount() && aSize.Value <= 0; ++i) {
    const TpsCaretSpanAncestors around(*spans, i, GetCursorBlockNode(false));
    aSize = htmldoc::GetTagFontSize(*spans->GetSpan(i), *FStyleSheet, &around);
  }
  if (aSize.Value <= 0) aSize = block->GetFontSize();
}

void TpsHTMLEditBase::ForEachCommonAttribute(const TpsCommonAttributeCallback& aCallback, TObjectPtr aList) {
  htmldoc::TpsDocumentLockGuard lock(FDocumentLock);
  if (!aCallback || !HasTextSelection() || !RootWindow()) return;
  const TpsSpansAroundSelectionList spans(this);
  for (Integer i = 0; i < spans.GetCount(); ++i) aCallback(aList, i, spans.GetSpanText(i));
}

}  // namespace htmledit
