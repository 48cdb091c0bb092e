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

void TpsSmartTagAnalysisBlock::Collect() {
  FText.clear();
  FNodeTexts.clear();
  FStarts.clear();
  FHash = 0;
  const Integer count = FNode->SmartTagChildCount();
  for (Integer i = 0; i < count; ++i) FNode->SmartTagChild(i)->CollectSmartTagText(*this);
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
  FNodeTexts.push_back({aText, aNode});
  FHash += aHash;  // wraps
}

void TpsSmartTagAnalysisBlock::ClearMarks() {
  const Integer count = FNode->SmartTagChildCount();
  for (Integer i = 0; i < count; ++i) FNode->SmartTagChild(i)->ClearSmartTags(FKeepMarkId);
}

void TpsSmartTagAnalysisBlock::Prepare() {
  FWords = htmldoc::TpsWordList();
  for (size_t entry = 0; entry < FNodeTexts.size(); ++entry) {
    const WideString& text = FNodeTexts[entry].Text;
    size_t i = 0;
    while (i < text.size()) {
      if (!IsSmartTagWordChar(text, i)) {
        ++i;
        continue;
      }
      const size_t first = i;
      while (i < text.size() && IsSmartTagWordChar(text, i)) ++i;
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
  // Asked for every word of every block read: converted where it stands,
  // with no wide copy of its own first.
  if (aIndex < 0 || aIndex >= FWords.GetCount()) return {};
  const WideString& text = NodeText(FWords.GetStringIndex(aIndex));
  const Integer first = FWords.GetFirstChar(aIndex);
  return rtl::WideToUtf8(std::u16string_view(text).substr(static_cast<size_t>(first - 1),
                                                          static_cast<size_t>(FWords.GetLastChar(aIndex) - first + 1)));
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
}

// --- Analysis thread ---------------------------------------------------------------------

TpsSmartTagBlockAnalysisThread::TpsSmartTagBlockAnalysisThread() : rtl::TThread(false) {}

TpsSmartTagBlockAnalysisThread::~TpsSmartTagBlockAnalysisThread() {
  if (Started() && !Finished()) {
    Stop();
    WaitFor();
  }
}

void TpsSmartTagBlockAnalysisThread::StartAnalysis(std::unique_ptr<TpsSmartTagAnalysisBlock> aBlock,
                                                   std::vector<TpsSmartTagHandler*> aHandlers) {
  std::lock_guard<std::mutex> guard(FSlot);
  if (!FReady.IsSet()) throw rtl::EAssertionFailed("TpsSmartTagBlockAnalysisThread.StartAnalysis: Not ready for analysis");
  RTL_ASSERT(!FBlock && !FFinished);
  FDone.ResetEvent();
  FAbort.ResetEvent();
  FBlock = std::move(aBlock);
  FHandlers = std::move(aHandlers);
  FFailed = false;
  FReady.ResetEvent();
  FStart.SetEvent();
}

std::unique_ptr<TpsSmartTagAnalysisBlock> TpsSmartTagBlockAnalysisThread::TakeResult(bool& aFailed) {
  std::lock_guard<std::mutex> guard(FSlot);
  RTL_ASSERT(FFinished);
  FFinished = false;
  FDone.ResetEvent();
  aFailed = FFailed;
  return std::move(FBlock);
}

void TpsSmartTagBlockAnalysisThread::Abort() {
  std::lock_guard<std::mutex> guard(FSlot);
  if (FFinished) {
    // The pass ended before the abort: the result is ours to drop.
    FFinished = false;
    FDone.ResetEvent();
    FBlock.reset();
    return;
  }
  FAbort.SetEvent();
  FStart.ResetEvent();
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
      RTL_ASSERT(!FBlock || FFinished);
    }
    FReady.SetEvent();
    const TpsHandle signalled = htmldoc::WaitForAnyOfThree(FStart.Handle(), FAbort.Handle(), FStop.Handle());
    if (Terminated()) break;
    if (signalled == FStart.Handle()) {
      TpsSmartTagAnalysisBlock* block;
      std::vector<TpsSmartTagHandler*> handlers;
      {
        std::lock_guard<std::mutex> guard(FSlot);
        FStart.ResetEvent();
        block = FBlock.get();
        handlers = FHandlers;
      }
      if (!block) continue;
      bool failed = false;
      try {
        for (TpsSmartTagHandler* handler : handlers) {
          if (FAbort.IsSet()) break;
          if (handler->Enabled()) handler->AnalyzeBlock(*block);
        }
      } catch (...) {
        // A raising handler fails the whole pass: nothing of it is applied.
        failed = true;
      }
      std::lock_guard<std::mutex> guard(FSlot);
      if (FAbort.IsSet()) {
        FBlock.reset();
      } else {
        if (failed) block->DropMarks();
        FFailed = failed;
        FFinished = true;
        FDone.SetEvent();
      }
    } else {
      std::lock_guard<std::mutex> guard(FSlot);
      if (!FFinished) FBlock.reset();
    }
  }
  std::lock_guard<std::mutex> guard(FSlot);
  FBlock.reset();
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
  FResumePath.clear();
  FFullSpeedLeft = FFullSpeed;
  FWake.SetEvent();
}

void TpsSmartTagThread::RestartCaretBlock() {
  TpsDocumentLockGuard lock(FEditor->DocumentLock());
  if (IpsSmartTagNode* block = FEditor->CaretBlock()) {
    TpsSmartTagAnalysisBlock snapshot(this, block);
    snapshot.Collect();
    FAnalysed.Remove(snapshot.Hash());
  }
  // An edit may lie before where the last scan stopped: the next scan
  // starts from the top, after the caret's block.
  FResumePath.clear();
  FCaretBlockFirst = true;
  FWake.SetEvent();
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

bool TpsSmartTagThread::Interrupted() {
  return FEditor->DocumentLock().YieldEvent().IsSet() || FStop.IsSet() || SliceUsed();
}

bool TpsSmartTagThread::AnalyseBlock(IpsSmartTagNode* aNode) {
  auto block = std::make_unique<TpsSmartTagAnalysisBlock>(this, aNode);
  block->Collect();
  const uint32_t hash = block->Hash();
  if (FAnalysed.Contains(hash)) return false;
  htmldoc::TpsEvent& yield = FEditor->DocumentLock().YieldEvent();
  if (htmldoc::WaitForAnyOfThree(FAnalysis->ReadyEvent().Handle(), yield.Handle(), FStop.Handle()) !=
      FAnalysis->ReadyEvent().Handle())
    return false;
  block->Prepare();
  // The analysis runs over a copy of the list taken now, under the mutex.
  FAnalysis->StartAnalysis(std::move(block), FHandlers.Items());
  if (htmldoc::WaitForAnyOfThree(FAnalysis->DoneEvent().Handle(), yield.Handle(), FStop.Handle()) !=
      FAnalysis->DoneEvent().Handle()) {
    FAnalysis->Abort();
    return false;
  }
  bool failed = false;
  block = FAnalysis->TakeResult(failed);
  // A failed pass leaves the block unmarked until it is read again.
  if (failed && block) block->ClearMarks();
  if (failed || !block) return false;
  block->DeliverMarks();
  FAnalysed.Add(hash);
  BlocksDelivered.fetch_add(1);
  return true;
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
      FResumePath = aPath;
      return true;
    }
    if (AnalyseBlock(aNode)) aDelivered = true;
  }
  if (Interrupted()) {
    FResumePath = onTheWay ? *aResume : aPath;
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
  bool delivered = false;
  FSliceStart = std::chrono::steady_clock::now();
  const auto forUser = [this] { return FEditor->DocumentLock().YieldEvent().IsSet() || FStop.IsSet(); };
  if (FCaretBlockFirst) {
    IpsSmartTagNode* caret = FEditor->CaretBlock();
    if (caret && caret->IsSmartTagBlock() && AnalyseBlock(caret)) delivered = true;
    if (!forUser()) FCaretBlockFirst = false;
  }
  std::vector<Integer> path;
  // A scan cut short goes on from the block it stopped at, unless an edit
  // came meanwhile (RestartCaretBlock and RestartAll, under the lock the
  // edit holds, start the next scan from the top).
  const std::vector<Integer> resume = std::exchange(FResumePath, {});
  const bool interrupted = ScanNode(root, root, delivered, path, resume.empty() ? nullptr : &resume);
  const auto used = std::chrono::steady_clock::now() - FSliceStart;
  FFullSpeedLeft = std::max(FFullSpeedLeft - used, std::chrono::steady_clock::duration::zero());
  FResting = interrupted && !forUser();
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
          std::this_thread::yield();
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
