#include "htmledit/control/psSmartTags.h"

#include <algorithm>
#include <chrono>
#include <limits>
#include <string_view>
#include <utility>
#include <vector>

#include "rtl/CodePages.h"
#include "rtl/Exceptions.h"
#include "rtl/SyncObjs.h"

namespace htmledit {

using htmldoc::TpsDocumentLockGuard;
using htmldoc::TpsHandle;

namespace {

// Raised by the scheduling thread when the end comes while the user has
// the document: the scan ends without the mutex, and touches nothing more.
struct TStoppedWithoutDocument {};

// The node at aPath (child indices from aRoot) now; nullptr when the tree
// has none there.
IpsSmartTagNode* NodeAt(IpsSmartTagNode* aRoot, const std::vector<Integer>& aPath) {
  IpsSmartTagNode* node = aRoot;
  for (const Integer index : aPath) {
    if (!node || index < 0 || index >= node->SmartTagChildCount()) return nullptr;
    node = node->SmartTagChild(index);
  }
  return node;
}

// Whether aNode's lines are the very ones aBlock read, text for text: only
// then do its queued marks still fit them. aNode must be live. A block
// read in part is looked at in that part only: its marks go nowhere else.
bool StandsAsRead(TpsSmartTagThread* aThread, IpsSmartTagNode* aNode, const TpsSmartTagAnalysisBlock& aBlock) {
  TpsSmartTagAnalysisBlock now(aThread, aNode);
  if (aBlock.Partial()) {
    if (aNode->SmartTagChildCount() != aBlock.CollectedChildCount()) return false;
    for (Integer i = 0; i < aBlock.NodeTextCount(); ++i)
      if (aNode->SmartTagChild(aBlock.ChildOfText(i)) != aBlock.NodeOfText(i)) return false;
    now.CollectLines(aBlock.FirstChild(), aBlock.EndChild());
    if (now.FirstChild() != aBlock.FirstChild() || now.EndChild() != aBlock.EndChild()) return false;
  } else {
    now.Collect();
  }
  if (now.Hash() != aBlock.Hash() || now.NodeTextCount() != aBlock.NodeTextCount()) return false;
  for (Integer i = 0; i < now.NodeTextCount(); ++i)
    if (now.NodeOfText(i) != aBlock.NodeOfText(i) || now.NodeText(i) != aBlock.NodeText(i)) return false;
  return true;
}

// Whether a line's text ends where no fragment runs on into the next
// line's: in a blank, or an object standing in the text. An empty text
// ends nothing.
bool EndsFragments(const WideString& aText) {
  return !aText.empty() && (aText.back() == u' ' || aText.back() == u'\t' || aText.back() == htmldoc::kWordBreakChar);
}

}  // namespace

// --- Handlers ---------------------------------------------------------------------

TpsSmartTagHandler::TpsSmartTagHandler(bool aEnabled) : FEnabled(aEnabled) {}

void TpsSmartTagHandler::SetEnabled(bool aEnabled) {
  if (FEnabled.exchange(aEnabled, std::memory_order_acq_rel) == aEnabled) return;
  if (aEnabled)
    DoEnabled();
  else
    DoDisabled();
}

void TpsSmartTagHandler::DoEnabled() { RestartAnalysis(); }
void TpsSmartTagHandler::DoDisabled() { RestartAnalysis(); }

void TpsSmartTagHandler::RestartAnalysis() {
  if (!FEditor) return;
  if (TpsSmartTagThread* thread = FEditor->SmartTagThread()) thread->RestartAll();
}

void TpsSmartTagHandler::MarkWord(TpsSmartTagAnalysisBlock& aBlock, Integer aWordIndex, TpsSmartTagDataRef aData) {
  const htmldoc::TpsWordList& words = aBlock.Words();
  if (aWordIndex < 0 || aWordIndex >= words.GetCount()) return;
  TpsSmartTagMarkRequest mark;
  mark.Node = aBlock.NodeOfText(words.GetStringIndex(aWordIndex));
  mark.First = words.GetFirstChar(aWordIndex);
  mark.Last = words.GetLastChar(aWordIndex);
  mark.MarkId = aBlock.NextMarkId();
  mark.HandlerId = FId;
  mark.Handler = this;
  mark.Data = std::move(aData);
  aBlock.QueueMark(std::move(mark));
}

void TpsSmartTagHandler::MarkRange(TpsSmartTagAnalysisBlock& aBlock, Integer aFirst, Integer aLast,
                                   TpsSmartTagDataRef aData) {
  Integer firstEntry, firstOffset, lastEntry, lastOffset;
  if (!aBlock.LocateChar(aFirst, firstEntry, firstOffset) || !aBlock.LocateChar(aLast, lastEntry, lastOffset)) return;
  if (lastEntry < firstEntry || (lastEntry == firstEntry && lastOffset < firstOffset)) return;
  const Integer id = aBlock.NextMarkId();
  for (Integer entry = firstEntry; entry <= lastEntry; ++entry) {
    // An empty line inside the range has no character to mark.
    if (aBlock.NodeText(entry).empty()) continue;
    TpsSmartTagMarkRequest mark;
    mark.Node = aBlock.NodeOfText(entry);
    mark.First = entry == firstEntry ? firstOffset : 1;
    mark.Last = entry == lastEntry ? lastOffset : static_cast<Integer>(aBlock.NodeText(entry).size());
    mark.MarkId = id;
    mark.HandlerId = FId;
    mark.Handler = this;
    mark.Data = aData;
    aBlock.QueueMark(std::move(mark));
  }
}

TpsSmartTagHandlerList::~TpsSmartTagHandlerList() {
  if (FOwns)
    for (TpsSmartTagHandler* handler : FItems) delete handler;
}

Integer TpsSmartTagHandlerList::Add(TpsSmartTagHandler* aHandler, bool aAssignId) {
  FItems.push_back(aHandler);
  if (aAssignId) aHandler->SetId(Count());
  return Count() - 1;
}

Integer TpsSmartTagHandlerList::IndexOfId(Integer aId) const {
  for (size_t i = 0; i < FItems.size(); ++i)
    if (FItems[i]->Id() == aId) return static_cast<Integer>(i);
  return -1;
}

TpsSmartTagHandler* TpsSmartTagHandlerList::FindById(Integer aId) const {
  const Integer index = IndexOfId(aId);
  return index < 0 ? nullptr : FItems[static_cast<size_t>(index)];
}

void TpsSmartTagHandlerList::MoveHandler(Integer aId, Integer aNewIndex) {
  const Integer index = IndexOfId(aId);
  if (index < 0) return;
  if (aNewIndex < 0 || aNewIndex >= Count()) htmldoc::RaiseListIndexError(aNewIndex);
  TpsSmartTagHandler* handler = FItems[static_cast<size_t>(index)];
  FItems.erase(FItems.begin() + index);
  FItems.insert(FItems.begin() + aNewIndex, handler);
}

// --- Analysis block -------------------------------------------------------------------

namespace {

// The separators below 256, one flag per code, made once.
struct TSeparatorTable {
  bool Flags[256] = {};
  TSeparatorTable() {
    for (char c : std::string_view("<>()[]{}\"',;.:-_!?#/\\ \t")) Flags[static_cast<unsigned char>(c)] = true;
    // The signs the spelling dialog never reads as part of a word: "50%"
    // is the number 50 and a sign there, not a word to check, and "a+b"
    // two words, in the live marks as in the dialog.
    for (char c : std::string_view("%$*+=@^`|~")) Flags[static_cast<unsigned char>(c)] = true;
    // The Latin-1 signs the spell checker's own reading also takes for no
    // letters (degree, section, copyright, registered, guillemets, middle
    // dot, acute, soft hyphen, currency, halves and three quarters): "25\u00B0C"
    // is no word in either.
    for (unsigned char c : std::string_view("\xA4\xA7\xA9\xAB\xAD\xAE\xB0\xB4\xB7\xBB\xBD\xBE")) Flags[c] = true;
  }
};
const TSeparatorTable kSeparatorTable;

}  // namespace

bool IsSmartTagSeparator(char16_t c) {
  if (c > 255)
    return c == 0x2018 || c == 0x2019 || c == 0x201A || c == 0x201C || c == 0x201D || c == 0x201E ||
           c == 0x2039 || c == 0x203A || c == htmldoc::kWordBreakChar;
  return kSeparatorTable.Flags[c];
}

namespace {

// A letter as far as the apostrophe rule asks: the ASCII letters, and from
// U+00C0 on whatever is no separator (the signs for times and division
// aside).
bool IsApostropheNeighbour(char16_t c) {
  if (c < 128) return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
  if (c < 0xC0 || c == 0xD7 || c == 0xF7) return false;
  return !IsSmartTagSeparator(c) && !(c >= 0xD800 && c <= 0xDFFF);
}

}  // namespace

bool IsSmartTagWordChar(const std::u16string& aText, size_t aIndex) {
  if (aIndex >= aText.size()) return false;
  const char16_t c = aText[aIndex];
  if (!IsSmartTagSeparator(c)) return true;
  return (c == u'\'' || c == 0x2019) && aIndex > 0 && aIndex + 1 < aText.size() &&
         IsApostropheNeighbour(aText[aIndex - 1]) && IsApostropheNeighbour(aText[aIndex + 1]);
}

TpsSmartTagAnalysisBlock::TpsSmartTagAnalysisBlock(TpsSmartTagThread* aThread, IpsSmartTagNode* aNode)
    : FThread(aThread), FNode(aNode) {}

void TpsSmartTagAnalysisBlock::CollectChild(Integer aIndex) {
  FCollecting = aIndex;
  FNode->SmartTagChild(aIndex)->CollectSmartTagText(*this);
  FCollecting = -1;
  if (FThread) FThread->LinesCollected.fetch_add(1, std::memory_order_relaxed);
}

void TpsSmartTagAnalysisBlock::Collect() {
  FText.clear();
  FNodeTexts.clear();
  FStarts.clear();
  FHash = 0;
  FPartial = false;
  const Integer count = FNode->SmartTagChildCount();
  FChildCount = count;
  FFrom = 0;
  FTo = count;
  for (Integer i = 0; i < count; ++i) CollectChild(i);
}

void TpsSmartTagAnalysisBlock::CollectLines(Integer aFrom, Integer aTo) {
  FText.clear();
  FNodeTexts.clear();
  FStarts.clear();
  FHash = 0;
  FPartial = true;
  const Integer count = FNode->SmartTagChildCount();
  FChildCount = count;
  aFrom = std::clamp<Integer>(aFrom, 0, count);
  aTo = std::clamp<Integer>(aTo, aFrom, count);
  // Back over the lines whose text runs on into the first one asked: each
  // is asked alone, and joins when it ends in no blank.
  std::vector<TNodeText> before;
  uint32_t beforeHash = 0;
  while (aFrom > 0) {
    TpsSmartTagAnalysisBlock one(FThread, FNode);
    one.FChildCount = count;
    one.CollectChild(aFrom - 1);
    if (one.FNodeTexts.size() == 1 && EndsFragments(one.FNodeTexts[0].Text)) break;
    --aFrom;
    for (TNodeText& entry : one.FNodeTexts) before.push_back(std::move(entry));
    beforeHash += one.FHash;
  }
  for (auto it = before.rbegin(); it != before.rend(); ++it) {
    FCollecting = it->Child;
    AddText(it->Node, it->Text, 0);
  }
  FCollecting = -1;
  FHash += beforeHash;
  for (Integer i = aFrom; i < aTo; ++i) CollectChild(i);
  // On over the lines the last one asked runs on into.
  while (aTo < count && !FNodeTexts.empty() && !EndsFragments(FNodeTexts.back().Text)) CollectChild(aTo++);
  FFrom = aFrom;
  FTo = aTo;
}

bool TpsSmartTagAnalysisBlock::LocateChar(Integer aPosition, Integer& aEntry, Integer& aOffset) const {
  if (aPosition < 1 || aPosition > static_cast<Integer>(FText.size())) return false;
  // The last entry starting at or before the position; empty entries share
  // their start with the next one, which upper_bound passes over.
  const auto after = std::upper_bound(FStarts.begin(), FStarts.end(), aPosition);
  aEntry = static_cast<Integer>(after - FStarts.begin()) - 1;
  aOffset = aPosition - FStarts[static_cast<size_t>(aEntry)] + 1;
  return true;
}

void TpsSmartTagAnalysisBlock::AddText(IpsSmartTagNode* aNode, const WideString& aText, uint32_t aHash) {
  FStarts.push_back(static_cast<Integer>(FText.size()) + 1);
  FText += aText;
  FNodeTexts.push_back({aText, aNode, FCollecting});
  FHash += aHash;  // wraps
}

void TpsSmartTagAnalysisBlock::ClearMarks() {
  const Integer count = FNode->SmartTagChildCount();
  const Integer from = FPartial ? std::min(FFrom, count) : 0;
  const Integer to = FPartial ? std::min(FTo, count) : count;
  for (Integer i = from; i < to; ++i) FNode->SmartTagChild(i)->ClearSmartTags(FKeepMarkId);
}

void TpsSmartTagAnalysisBlock::Prepare() {
  FWords = htmldoc::TpsWordList();
  for (size_t entry = 0; entry < FNodeTexts.size(); ++entry) {
    const WideString& text = FNodeTexts[entry].Text;
    // Asked of every character of every block read: a Latin-1 character
    // other than the apostrophe is answered by the table alone.
    const auto wordChar = [&text](size_t aIndex) {
      const char16_t c = text[aIndex];
      if (c < 256 && c != u'\'') return !kSeparatorTable.Flags[c];
      return IsSmartTagWordChar(text, aIndex);
    };
    size_t i = 0;
    while (i < text.size()) {
      if (!wordChar(i)) {
        ++i;
        continue;
      }
      const size_t first = i;
      while (i < text.size() && wordChar(i)) ++i;
      FWords.Add(static_cast<Integer>(entry), static_cast<Integer>(first + 1), static_cast<Integer>(i));
    }
  }
  FPrepared = true;
}

Integer TpsSmartTagAnalysisBlock::GetWordCount() const {
  RTL_ASSERT(FPrepared);
  return FWords.GetCount();
}

WideString TpsSmartTagAnalysisBlock::GetWideWord(Integer aIndex) const {
  if (aIndex < 0 || aIndex >= FWords.GetCount()) return {};
  const WideString& text = NodeText(FWords.GetStringIndex(aIndex));
  const Integer first = FWords.GetFirstChar(aIndex);
  return text.substr(static_cast<size_t>(first - 1), static_cast<size_t>(FWords.GetLastChar(aIndex) - first + 1));
}

AnsiString TpsSmartTagAnalysisBlock::GetWord(Integer aIndex) const {
  AnsiString word;
  GetWord(aIndex, word);
  return word;
}

void TpsSmartTagAnalysisBlock::GetWord(Integer aIndex, AnsiString& aWord) const {
  // Asked for every word of every block read: converted where it stands,
  // with no wide copy of its own first.
  aWord.clear();
  if (aIndex < 0 || aIndex >= FWords.GetCount()) return;
  const WideString& text = NodeText(FWords.GetStringIndex(aIndex));
  const Integer first = FWords.GetFirstChar(aIndex);
  const std::u16string_view word = std::u16string_view(text).substr(
      static_cast<size_t>(first - 1), static_cast<size_t>(FWords.GetLastChar(aIndex) - first + 1));
  // Most words are ASCII, their UTF-8 the same bytes.
  for (char16_t c : word) {
    if (c >= 0x80) {
      aWord = rtl::WideToUtf8(word);
      return;
    }
    aWord.push_back(static_cast<char>(c));
  }
}

Integer TpsSmartTagAnalysisBlock::NextMarkId() { return FThread ? FThread->NextMarkId() : 1; }

void TpsSmartTagAnalysisBlock::DeliverMarks() {
  std::vector<TpsSmartTagMarkRequest> queue = std::move(FQueue);
  FQueue.clear();
  // Cleared and marked again in one hold of the document: the user never
  // finds the block without its marks (a right click on a misspelt word
  // would get the editor's menu).
  ClearMarks();
  for (const TpsSmartTagMarkRequest& mark : queue)
    if (mark.Node) mark.Node->SetSmartTag(mark);
  if (FThread) FThread->MarksDelivered.fetch_add(static_cast<int64_t>(queue.size()), std::memory_order_relaxed);
}

// --- Analysis thread ---------------------------------------------------------------------

TpsSmartTagBlockAnalysisThread::TpsSmartTagBlockAnalysisThread() : rtl::TThread(false) {}

TpsSmartTagBlockAnalysisThread::~TpsSmartTagBlockAnalysisThread() {
  if (Started() && !Finished()) {
    Stop();
    WaitFor();
  }
}

void TpsSmartTagBlockAnalysisThread::StartAnalysis(std::vector<std::unique_ptr<TpsSmartTagAnalysisBlock>> aBlocks,
                                                   std::vector<TpsSmartTagHandler*> aHandlers,
                                                   htmldoc::TpsDocumentAccess& aDocument,
                                                   TClock::time_point aDeadline) {
  std::lock_guard<std::mutex> guard(FSlot);
  if (!FReady.IsSet()) throw rtl::EAssertionFailed("TpsSmartTagBlockAnalysisThread.StartAnalysis: Not ready for analysis");
  RTL_ASSERT(FBlocks.empty() && !FFinished);
  FDone.ResetEvent();
  FAbort.ResetEvent();
  FBlocks = std::move(aBlocks);
  FFailed.assign(FBlocks.size(), false);
  FReadCount = 0;
  FHandlers = std::move(aHandlers);
  FDocument = &aDocument;
  FDeadline = aDeadline;
  FReady.ResetEvent();
  FStart.SetEvent();
}

TpsSmartTagBlockAnalysisThread::TRead TpsSmartTagBlockAnalysisThread::TakeRead(size_t aCount) {
  TRead read;
  for (size_t i = 0; i < aCount; ++i) {
    read.Blocks.push_back(std::move(FBlocks[i]));
    read.Failed.push_back(FFailed[i]);
  }
  return read;
}

TpsSmartTagBlockAnalysisThread::TRead TpsSmartTagBlockAnalysisThread::TakeResult() {
  std::lock_guard<std::mutex> guard(FSlot);
  RTL_ASSERT(FFinished);
  FFinished = false;
  FDone.ResetEvent();
  TRead read = TakeRead(FReadCount);
  FBlocks.clear();
  FFailed.clear();
  return read;
}

TpsSmartTagBlockAnalysisThread::TRead TpsSmartTagBlockAnalysisThread::Abort() {
  std::lock_guard<std::mutex> guard(FSlot);
  if (FFinished) {
    // The pass ended before the abort: the whole result is ours.
    FFinished = false;
    FDone.ResetEvent();
    TRead read = TakeRead(FReadCount);
    FBlocks.clear();
    FFailed.clear();
    return read;
  }
  // The blocks read so far are not touched again by the pass: they come
  // back now; the rest stays with the pass, which drops it.
  TRead read = TakeRead(FReadCount);
  FAbort.SetEvent();
  FStart.ResetEvent();
  return read;
}

void TpsSmartTagBlockAnalysisThread::Stop() {
  Terminate();
  FStop.SetEvent();
  FAbort.SetEvent();
}

void TpsSmartTagBlockAnalysisThread::Execute() {
  while (!Terminated()) {
    {
      std::lock_guard<std::mutex> guard(FSlot);
      if (!Terminated()) FAbort.ResetEvent();
      RTL_ASSERT(FBlocks.empty() || FFinished);
    }
    FReady.SetEvent();
    const TpsHandle signalled = htmldoc::WaitForAnyOfThree(FStart.Handle(), FAbort.Handle(), FStop.Handle());
    if (Terminated()) break;
    if (signalled == FStart.Handle()) {
      std::vector<TpsSmartTagAnalysisBlock*> blocks;
      std::vector<TpsSmartTagHandler*> handlers;
      htmldoc::TpsDocumentAccess* document = nullptr;
      TClock::time_point deadline;
      {
        std::lock_guard<std::mutex> guard(FSlot);
        FStart.ResetEvent();
        for (const auto& block : FBlocks) blocks.push_back(block.get());
        handlers = FHandlers;
        document = FDocument;
        deadline = FDeadline;
      }
      if (blocks.empty()) continue;
      for (size_t i = 0; i < blocks.size(); ++i) {
        // The user at work on the document (a key, its repaint) waits for
        // a processor while this thread reads on: the pass keeps still
        // until the document is let go. The time kept still counts
        // against the deadline like any other.
        if (document) document->WaitWhileHeld(FAbort.Handle(), FStop.Handle());
        if (FAbort.IsSet() || (i > 0 && TClock::now() >= deadline)) break;
        bool failed = false;
        try {
          for (TpsSmartTagHandler* handler : handlers) {
            if (FAbort.IsSet()) break;
            if (handler->Enabled()) handler->AnalyzeBlock(*blocks[i]);
          }
        } catch (...) {
          // A raising handler fails the block's whole reading: nothing of
          // it is applied.
          failed = true;
        }
        std::lock_guard<std::mutex> guard(FSlot);
        if (FAbort.IsSet()) break;
        if (failed) blocks[i]->DropMarks();
        FFailed[i] = failed;
        FReadCount = i + 1;
      }
      std::lock_guard<std::mutex> guard(FSlot);
      if (FAbort.IsSet()) {
        FBlocks.clear();
        FFailed.clear();
      } else {
        FFinished = true;
        FDone.SetEvent();
      }
    } else {
      std::lock_guard<std::mutex> guard(FSlot);
      if (!FFinished) {
        FBlocks.clear();
        FFailed.clear();
      }
    }
  }
  std::lock_guard<std::mutex> guard(FSlot);
  FBlocks.clear();
  FFailed.clear();
}

// --- Scheduling thread ---------------------------------------------------------------------

TpsSmartTagThread::TpsSmartTagThread(IpsSmartTagEditor* aEditor)
    : rtl::TThread(true), FEditor(aEditor), FAnalysis(rtl::MakeThread<TpsSmartTagBlockAnalysisThread>()) {}

TpsSmartTagThread::~TpsSmartTagThread() {
  if (Started() && !Finished()) {
    Stop();
    WaitFor();
  }
  FAnalysis->Stop();
  FAnalysis->WaitFor();
  FAnalysis.reset();
}

Integer TpsSmartTagThread::AddHandler(TpsSmartTagHandler* aHandler) {
  TpsDocumentLockGuard lock(FEditor->DocumentLock());
  FHandlers.Add(aHandler, true);
  return aHandler->Id();
}

void TpsSmartTagThread::MoveHandler(Integer aId, Integer aNewIndex, bool aRestart) {
  TpsDocumentLockGuard lock(FEditor->DocumentLock());
  FHandlers.MoveHandler(aId, aNewIndex);
  if (aRestart) RestartAll();
}

void TpsSmartTagThread::RestartAll() {
  TpsDocumentLockGuard lock(FEditor->DocumentLock());
  FAnalysed.Clear(true);
  ++FReadEpoch;
  FResumePath.clear();
  FFullSpeedLeft = FFullSpeed;
  FWake.SetEvent();
}

void TpsSmartTagThread::RestartCaretBlock() {
  TpsDocumentLockGuard lock(FEditor->DocumentLock());
  // A block that keeps a record of its lines has the caret's line read
  // again, whatever else of it the next scan finds changed; only one that
  // keeps none is read whole, its hash forgotten: the user waits for this,
  // and a block of thousands of lines would be read for each key.
  if (IpsSmartTagNode* block = FEditor->CaretBlock(); block && !block->ForgetSmartTagLine(FEditor->CaretLine())) {
    block->NoteSmartTagRead(0);
    TpsSmartTagAnalysisBlock snapshot(this, block);
    snapshot.Collect();
    FAnalysed.Remove(snapshot.Hash());
  }
  // An edit may lie before where the last scan stopped: the next scan
  // starts from the top, after the caret's block.
  FResumePath.clear();
  FCaretBlockFirst = true;
  FEdits.fetch_add(1, std::memory_order_relaxed);
  NoteUser();
  FWake.SetEvent();
}

void TpsSmartTagThread::NoteUser() {
  FUserAt.store(std::chrono::steady_clock::now().time_since_epoch().count(), std::memory_order_relaxed);
}

bool TpsSmartTagThread::WaitForQuiet() {
  using std::chrono::steady_clock;
  for (;;) {
    // A later edit moves the end on: the loop waits again for the rest.
    const steady_clock::time_point userAt{steady_clock::duration(FUserAt.load(std::memory_order_relaxed))};
    const steady_clock::time_point now = steady_clock::now();
    if (userAt == steady_clock::time_point::min() || now - userAt >= FQuiet) return !FStop.IsSet();
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(FQuiet - (now - userAt));
    if (FStop.WaitFor(static_cast<rtl::Cardinal>(left.count()))) return false;
  }
}

void TpsSmartTagThread::Stop() {
  Terminate();
  FStop.SetEvent();
}

TColor TpsSmartTagThread::GetHandlerColor(Integer aHandlerId) const {
  const TpsSmartTagHandler* handler = FHandlers.FindById(aHandlerId);
  return handler ? handler->MarkColor() : 0x8000;
}

Integer TpsSmartTagThread::NextMarkId() {
  FMarkTaken.store(true, std::memory_order_relaxed);
  Integer id = FNextMarkId.load();
  Integer next;
  do next = id == std::numeric_limits<Integer>::max() ? 1 : id + 1;
  while (!FNextMarkId.compare_exchange_weak(id, next));
  return id;
}

void TpsSmartTagThread::SmartTagClicked(Integer aHandlerId, Integer aMarkId, TpsSmartTagDataRef aData,
                                        const AnsiString& aText, const TpsRect2& aFragmentRect,
                                        const TpsPoint2& aClickPoint) {
  FLastClickedMarkId = aMarkId;
  TpsSmartTagHandler* handler = FHandlers.FindById(aHandlerId);
  if (!handler) return;
  TpsSmartTagInfo info{aText, std::move(aData)};
  rtl::Synchronize([&] { handler->SmartTagClicked(info, aClickPoint, aFragmentRect); });
}

void TpsSmartTagThread::SetPacing(int aFullSpeedMs, int aSliceMs, rtl::Cardinal aRestMs) {
  FFullSpeed = FFullSpeedLeft = std::chrono::milliseconds(aFullSpeedMs);
  FSlice = std::chrono::milliseconds(aSliceMs);
  FRestMs = aRestMs;
}

bool TpsSmartTagThread::SliceUsed() const {
  const auto used = std::chrono::steady_clock::now() - FSliceStart;
  return FFullSpeedLeft > std::chrono::steady_clock::duration::zero() ? used >= FFullSpeedLeft : used >= FSlice;
}

bool TpsSmartTagThread::ForUser() { return FEditor->DocumentLock().YieldEvent().IsSet() || FStop.IsSet(); }

bool TpsSmartTagThread::Interrupted() { return ForUser() || SliceUsed(); }

std::unique_ptr<TpsSmartTagAnalysisBlock> TpsSmartTagThread::CollectBlock(IpsSmartTagNode* aNode) {
  if (aNode->SmartTagReadAsIs(FReadEpoch)) return nullptr;
  auto block = std::make_unique<TpsSmartTagAnalysisBlock>(this, aNode);
  Integer from, to;
  // A block read before tells which of its lines changed since: those are
  // read, the rest keeps its marks.
  if (aNode->SmartTagLinesToRead(FReadEpoch, from, to)) {
    block->CollectLines(from, to);
    return block;
  }
  block->Collect();
  if (FAnalysed.Contains(block->Hash())) {
    aNode->NoteSmartTagRead(FReadEpoch);
    return nullptr;
  }
  return block;
}

bool TpsSmartTagThread::QueueBlock(IpsSmartTagNode* aNode, const std::vector<Integer>& aPath, bool& aDelivered) {
  // A block whose lines have not changed since it was last read is passed
  // over unread: a scan after a pause in typing collects the few blocks
  // the user touched, not the text of the whole page.
  std::unique_ptr<TpsSmartTagAnalysisBlock> block = CollectBlock(aNode);
  if (!block) return true;
  FBatch.push_back({std::move(block), aPath});
  if (FBatch.size() < FBatchLimit) return true;
  return ReadBatch(aDelivered, FSliceStart + (FFullSpeedLeft > std::chrono::steady_clock::duration::zero()
                                                  ? FFullSpeedLeft
                                                  : FSlice));
}

std::vector<Integer> TpsSmartTagThread::Deliver(TpsSmartTagBlockAnalysisThread::TRead aRead, bool& aDelivered,
                                                bool& aAll) {
  size_t read = aRead.Blocks.size();
  // Marking a block's lines costs far more than reading them: a key that
  // comes while a batch read whole is being marked waits for one block,
  // not for the batch, and the blocks left are read again (their reading
  // is not recorded). A batch the user cut short is marked as far as it
  // was read before the document goes to the user.
  const bool yield = read == FBatch.size();
  for (size_t i = 0; i < read; ++i) {
    if (yield && i > 0 && ForUser()) {
      read = i;
      break;
    }
    TpsSmartTagAnalysisBlock& block = *aRead.Blocks[i];
    // A failed reading leaves the block unmarked until it is read again.
    if (aRead.Failed[i]) {
      block.ClearMarks();
      block.Node()->NoteSmartTagRead(0);
      continue;
    }
    block.DeliverMarks();
    // After the marks: setting them is a change of the lines too. A part
    // has no hash of the whole block to note.
    if (block.Partial()) {
      block.Node()->NoteSmartTagLinesRead(FReadEpoch, block.FirstChild(), block.EndChild());
    } else {
      block.Node()->NoteSmartTagRead(FReadEpoch);
      FAnalysed.Add(block.Hash());
    }
    BlocksDelivered.fetch_add(1);
    aDelivered = true;
  }
  aAll = read >= FBatch.size();
  // All read: the last block again, which its hash now passes over, and
  // on into its children.
  std::vector<Integer> rest = std::move(FBatch[aAll ? FBatch.size() - 1 : read].Path);
  FBatch.clear();
  return rest;
}

bool TpsSmartTagThread::ReadBatch(bool& aDelivered, std::chrono::steady_clock::time_point aDeadline) {
  if (FBatch.empty()) return true;
  htmldoc::TpsEvent& yield = FEditor->DocumentLock().YieldEvent();
  if (htmldoc::WaitForAnyOfThree(FAnalysis->ReadyEvent().Handle(), yield.Handle(), FStop.Handle()) !=
      FAnalysis->ReadyEvent().Handle())
    return PutBy();
  for (TQueued& queued : FBatch) {
    // Splitting a batch's words is a step per block too: a key that comes
    // meanwhile gets the document before the batch is handed over, and
    // the scan that goes on reads the batch as gathered.
    if (queued.Block->Prepared()) continue;
    if (ForUser()) {
      FBatchLimit = 1;
      return PutBy();
    }
    queued.Block->Prepare();
  }
  std::vector<std::unique_ptr<TpsSmartTagAnalysisBlock>> blocks;
  blocks.reserve(FBatch.size());
  for (TQueued& queued : FBatch) {
    WordsRead.fetch_add(queued.Block->GetWordCount(), std::memory_order_relaxed);
    blocks.push_back(std::move(queued.Block));
  }
  // The analysis runs over a copy of the list taken now, under the mutex.
  FAnalysis->StartAnalysis(std::move(blocks), FHandlers.Items(), FEditor->DocumentLock(), aDeadline);
  Handovers.fetch_add(1);
  // The analysis reads its copies only: the document is the user's while
  // it runs. Held meanwhile, a key that came while this thread waited for
  // a processor waited a time slice for the document. An edit (the wake)
  // cuts the reading short, as the user asking for the document did.
  const uint64_t epoch = FReadEpoch;
  const auto userAt = FUserAt.load(std::memory_order_relaxed);
  htmldoc::TpsMutex& mutex = FEditor->DocumentLock().Mutex();
  FEditor->SetPainting(true);
  mutex.Release();
  const TpsHandle ended = htmldoc::WaitForAnyOfThree(FAnalysis->DoneEvent().Handle(), FWake.Handle(), FStop.Handle());
  TpsSmartTagBlockAnalysisThread::TRead read;
  if (ended == FAnalysis->DoneEvent().Handle())
    read = FAnalysis->TakeResult();
  else
    read = FAnalysis->Abort();
  if (ended == FStop.Handle() || htmldoc::WaitForAnyOfTwo(mutex.Handle(), FStop.Handle()) != mutex.Handle())
    throw TStoppedWithoutDocument();
  FEditor->SetPainting(false);
  // A restart meanwhile (other handlers, another page) wants everything
  // read again; otherwise a block counts while it stands as it was read.
  // The user may have freed any of the batch's nodes: each is found
  // anew from the root (or the caret), its old address only compared.
  // The first block that changed ends the batch there, and the scan goes
  // on from it.
  size_t kept = 0;
  if (FReadEpoch == epoch) {
    IpsSmartTagNode* root = nullptr;
    // Each block looked at is a block step too: a key that asks meanwhile
    // gets the document once the blocks found so far are marked.
    for (; kept < read.Blocks.size() && (kept == 0 || !ForUser()); ++kept) {
      const std::vector<Integer>& path = FBatch[kept].Path;
      if (!path.empty() && !root) root = FEditor->SmartTagRoot();
      IpsSmartTagNode* now = path.empty() ? FEditor->CaretBlock() : NodeAt(root, path);
      if (!now || now != read.Blocks[kept]->Node() || !StandsAsRead(this, now, *read.Blocks[kept])) break;
    }
  }
  read.Blocks.resize(kept);
  read.Failed.resize(kept);
  // The blocks read so far count, cut short or not: their marks are
  // delivered before the document goes to the user.
  bool all = false;
  std::vector<Integer> rest = Deliver(std::move(read), aDelivered, all);
  FBatchLimit = all ? std::min(FBatchLimit * 2, kBatchBlocks) : 1;
  // An edit meanwhile may lie before the batch: as for any edit, the next
  // scan starts from the top.
  if (FReadEpoch != epoch || FUserAt.load(std::memory_order_relaxed) != userAt)
    FResumePath.clear();
  else
    FResumePath = std::move(rest);
  // The scan's own way down the tree may be gone: it goes on from
  // FResumePath.
  return false;
}

bool TpsSmartTagThread::PutBy() {
  FResumePath = FBatch.front().Path;
  FPutBy = std::move(FBatch);
  FBatch.clear();
  FPutByEpoch = FReadEpoch;
  FPutByEdits = FEdits.load(std::memory_order_relaxed);
  return false;
}

bool TpsSmartTagThread::ReadPutBy(bool& aDelivered, bool& aLetGo) {
  std::vector<TQueued> putBy = std::exchange(FPutBy, {});
  // An edit may have changed any of its blocks: the scan gathers what
  // stands now (the caret's block first).
  if (putBy.empty() || FPutByEpoch != FReadEpoch || FPutByEdits != FEdits.load(std::memory_order_relaxed))
    return true;
  // The caret's block, read first whatever the slice: where the pass
  // stood before it stays where a scan goes on.
  const bool caret = putBy.front().Path.empty();
  std::vector<Integer> resume = FResumePath;
  const uint64_t epoch = FReadEpoch;
  const uint64_t edits = FEdits.load(std::memory_order_relaxed);
  FBatch = std::move(putBy);
  aLetGo = true;
  ReadBatch(aDelivered, caret ? std::chrono::steady_clock::time_point::max()
                              : FSliceStart + (FFullSpeedLeft > std::chrono::steady_clock::duration::zero()
                                                   ? FFullSpeedLeft
                                                   : FSlice));
  if (caret && FReadEpoch == epoch && FEdits.load(std::memory_order_relaxed) == edits) FResumePath = std::move(resume);
  return FPutBy.empty();
}

std::vector<Integer> TpsSmartTagThread::StopAt(const std::vector<Integer>& aPath, bool& aDelivered) {
  if (FBatch.empty()) return aPath;
  if (ForUser()) {
    FBatchLimit = 1;
    PutBy();
    return std::exchange(FResumePath, {});
  }
  // The slice is used up: what was gathered in it is read (at least its
  // first block, so every slice moves the pass on).
  if (ReadBatch(aDelivered, std::chrono::steady_clock::time_point::min())) return aPath;
  return std::exchange(FResumePath, {});
}

bool TpsSmartTagThread::ScanNode(IpsSmartTagNode* aNode, IpsSmartTagNode* aRoot, bool& aDelivered,
                                 std::vector<Integer>& aPath, const std::vector<Integer>* aResume) {
  if (!aNode->IsSmartTagBlock()) return false;
  const size_t depth = aPath.size();
  // On the way to the resume point a node is an ancestor of it (read
  // before it, so passed over) or the point itself (read again: its
  // analysis may have been the one cut short).
  const bool onTheWay = aResume && depth < aResume->size();
  if (aNode != aRoot && !onTheWay) {
    if (Interrupted()) {
      FResumePath = StopAt(aPath, aDelivered);
      return true;
    }
    if (!QueueBlock(aNode, aPath, aDelivered)) return true;
  }
  if (Interrupted()) {
    std::vector<Integer> at = onTheWay ? *aResume : aPath;
    // A block just passed over as read is not gathered again by the scan
    // that goes on, which starts at its first child: a block that cannot
    // tell it stands as read (an embedded node in a line) is collected to
    // learn so, and a user asking during each such collect (the caret's
    // blink on a busy machine) held the scan at it for good.
    if (!onTheWay && FBatch.empty()) at.push_back(0);
    FResumePath = StopAt(at, aDelivered);
    return true;
  }
  const Integer count = aNode->SmartTagChildCount();
  const Integer first = onTheWay ? (*aResume)[depth] : 0;
  for (Integer i = std::max<Integer>(first, 0); i < count; ++i) {
    aPath.push_back(i);
    const bool stop = ScanNode(aNode->SmartTagChild(i), aRoot, aDelivered, aPath, onTheWay && i == first ? aResume : nullptr);
    aPath.pop_back();
    if (stop) return true;
  }
  return false;
}

bool TpsSmartTagThread::ScanDocument() {
  IpsSmartTagNode* root = FEditor->SmartTagRoot();
  if (!root) return false;
  if (!FMarkTaken.load(std::memory_order_relaxed)) {
    // Marks come from handlers only, each taking an id before it is made:
    // while none has been taken and no handler is enabled, no page of this
    // editor holds a mark, and a pass would collect the text of the whole
    // page (seconds of it for a big one, beside the user's first keys) to
    // clear nothing.
    bool anyEnabled = false;
    for (TpsSmartTagHandler* handler : FHandlers.Items()) anyEnabled = anyEnabled || handler->Enabled();
    if (!anyEnabled) {
      FResumePath.clear();
      FCaretBlockFirst = false;
      return false;
    }
  }
  bool delivered = false;
  FSliceStart = std::chrono::steady_clock::now();
  FBatch.clear();
  FBatchLimit = 1;
  // The user edits only while a batch is read (the document is let go
  // then): an edit noted since is the user at work.
  const auto userAt = FUserAt.load(std::memory_order_relaxed);
  const uint64_t epoch = FReadEpoch;
  const auto edited = [&] { return FUserAt.load(std::memory_order_relaxed) != userAt; };
  // A batch put by for the user is read before anything is gathered: the
  // user may well ask again while that is done.
  bool letGo = false;
  const bool putByRead = ReadPutBy(delivered, letGo);
  // The user may have had the document meanwhile, and the tree with it.
  if (letGo) root = nullptr;
  if (FCaretBlockFirst && putByRead) {
    FCaretBlockFirst = false;
    IpsSmartTagNode* caret = FEditor->CaretBlock();
    if (caret && caret->IsSmartTagBlock()) {
      if (std::unique_ptr<TpsSmartTagAnalysisBlock> block = CollectBlock(caret)) {
        // Read whatever the slice: the user waits for it.
        std::vector<Integer> resume = std::move(FResumePath);
        FBatch.push_back({std::move(block), {}});
        ReadBatch(delivered, std::chrono::steady_clock::time_point::max());
        root = nullptr;
        // An edit or a restart while it was read sent the scan to the top.
        if (!edited() && FReadEpoch == epoch) FResumePath = std::move(resume);
        FBatchLimit = 1;
      }
    }
    // Read, or put by for the next scan. An edit while it was read asked
    // for its own block again (RestartCaretBlock).
  }
  bool interrupted = !putByRead;
  for (; putByRead;) {
    // Asked again after each batch read: the user may have had the
    // document meanwhile, and the scan's way down the tree with it.
    if (!root) root = FEditor->SmartTagRoot();
    if (!root) break;
    std::vector<Integer> path;
    // A scan cut short goes on from the block it stopped at, unless an
    // edit came meanwhile (RestartCaretBlock and RestartAll, under the lock
    // the edit holds, start the next scan from the top).
    const std::vector<Integer> resume = std::exchange(FResumePath, {});
    interrupted = ScanNode(root, root, delivered, path, resume.empty() ? nullptr : &resume);
    if (!interrupted && !FBatch.empty()) {
      // The page's last blocks, fewer than a batch.
      interrupted = !ReadBatch(delivered, FSliceStart + (FFullSpeedLeft > std::chrono::steady_clock::duration::zero()
                                                             ? FFullSpeedLeft
                                                             : FSlice));
    }
    if (!interrupted || ForUser() || edited() || SliceUsed()) break;
    root = nullptr;
  }
  const auto used = std::chrono::steady_clock::now() - FSliceStart;
  FFullSpeedLeft = std::max(FFullSpeedLeft - used, std::chrono::steady_clock::duration::zero());
  FResting = interrupted && !ForUser() && !edited();
  // Marks delivered by a scan the user cut short count when the scan that
  // goes on from it ends; a pass that rests shows what it has found so far.
  if (delivered) FMarksPending = true;
  if (FMarksPending && (!interrupted || FResting)) {
    FMarksPending = false;
    FEditor->MarksChanged();
  }
  return interrupted;
}

void TpsSmartTagThread::Execute() {
  FStartedFlag.store(true);
  htmldoc::TpsDocumentAccess& access = FEditor->DocumentLock();
  access.SetWorkerThreadId(rtl::CurrentThreadId());
  htmldoc::TpsMutex& mutex = access.Mutex();
  try {
    while (!Terminated()) {
      if (!WaitForQuiet()) break;
      // The scan about to start reads every edit made so far, however
      // many woke the thread meanwhile.
      FWake.ResetEvent();
      const TpsHandle signalled = htmldoc::WaitForAnyOfTwo(mutex.Handle(), FStop.Handle());
      if (signalled != mutex.Handle()) break;
      if (Terminated()) {
        mutex.Release();
        break;
      }
      bool interrupted;
      FEditor->SetPainting(false);
      try {
        interrupted = ScanDocument();
      } catch (const TStoppedWithoutDocument&) {
        // The painting is on again and the document the user's.
        break;
      } catch (...) {
        // Never end with the document held or the view unpainted.
        FEditor->SetPainting(true);
        mutex.Release();
        throw;
      }
      FEditor->SetPainting(true);
      mutex.Release();
      if (interrupted) {
        if (FResting) {
          // An edit (the wake) or the end cuts the rest short.
          Rests.fetch_add(1);
          if (OnRest) OnRest();
          rtl::THandleObject* handles[] = {FWake.Handle(), FStop.Handle()};
          rtl::WaitForMultiple(handles, false, FRestMs);
        } else {
          // The user took the document: the scan goes on once the user
          // has let it be (the loop's wait for quiet).
          NoteUser();
        }
        continue;
      }
      if (OnIdle) OnIdle();
      htmldoc::WaitForAnyOfTwo(FWake.Handle(), FStop.Handle());
    }
  } catch (...) {
    // The thread ends quietly.
  }
  if (OnIdle) OnIdle();
}

}  // namespace htmledit
