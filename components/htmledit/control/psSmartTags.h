#pragma once
// Smart tags: fragments of the document's text a handler has recognised and
// marked (a misspelt word, text that looks like an address). A scheduling
// thread walks the laid-out blocks while it holds the document mutex, takes
// a snapshot of each block whose text it has not analysed yet and hands it
// to an analysis thread, which runs the enabled handlers over it; their
// marks come back queued in the snapshot and are applied by the scheduling
// thread. The user-interface thread takes the document back at any moment.
//
// No window code: view nodes and the editor are reached through the two
// interfaces below, so the threads run under ThreadSanitizer as they are.
#include <atomic>
#include <chrono>
#include <mutex>
#include <functional>
#include <memory>
#include <vector>

#include "htmledit/doc/psContainers.h"
#include "htmledit/doc/psDataChunk.h"
#include "htmledit/doc/psDocumentAccess.h"
#include "rtl/Threads.h"

namespace htmledit {

using rtl::AnsiString;
using rtl::Integer;
using rtl::WideString;
using TColor = uint32_t;

class TpsSmartTagAnalysisBlock;
class TpsSmartTagHandler;
class TpsSmartTagThread;

// What a handler attaches to a mark; its meaning is the handler's.
class IpsSmartTagData {
 public:
  virtual ~IpsSmartTagData() = default;
};
using TpsSmartTagDataRef = std::shared_ptr<IpsSmartTagData>;

struct TpsSmartTagInfo {
  AnsiString Text;
  TpsSmartTagDataRef Data;
};

struct TpsPoint2 {
  Integer X = 0, Y = 0;
};
struct TpsRect2 {
  Integer Left = 0, Top = 0, Right = 0, Bottom = 0;
};

// One queued mark: characters First..Last (1-based, in the node's collected
// text) of one text node.
class IpsSmartTagNode;
struct TpsSmartTagMarkRequest {
  IpsSmartTagNode* Node = nullptr;
  Integer First = 0;
  Integer Last = 0;
  Integer MarkId = 0;
  Integer HandlerId = 0;
  TpsSmartTagHandler* Handler = nullptr;
  TpsSmartTagDataRef Data;
};

// A view node as the framework sees it. The view answers through its
// messages: 980 (a block?), 480 (collect text), 500 (clear marks but one
// id), 490 (apply a mark).
class IpsSmartTagNode {
 public:
  virtual bool IsSmartTagBlock() = 0;
  virtual Integer SmartTagChildCount() = 0;
  virtual IpsSmartTagNode* SmartTagChild(Integer aIndex) = 0;
  // A text line adds its text and hash to the block; other nodes nothing.
  virtual void CollectSmartTagText(TpsSmartTagAnalysisBlock& aBlock) = 0;
  virtual void ClearSmartTags(Integer aKeepId) = 0;
  // Applies the mark unless a character of the range is marked already.
  virtual void SetSmartTag(const TpsSmartTagMarkRequest& aMark) = 0;
  // Whether the block's lines are as they stood, text and marks alike,
  // when NoteSmartTagRead(aEpoch) last ran for it: a scan then has nothing
  // to read there. A node that cannot tell answers false and is collected.
  virtual bool SmartTagReadAsIs(uint64_t aEpoch) { return false; }
  // The block has just been read (or found read) and its marks delivered;
  // aEpoch 0: its reading failed, and the next scan reads it again.
  virtual void NoteSmartTagRead(uint64_t aEpoch) {}
  // When the block was read whole under aEpoch and its lines are known
  // apart since: the children [aFrom, aTo) that stand between the lines
  // kept as read at its start and at its end (a line forgotten counts as
  // changed). False when it cannot tell; the block is then read whole.
  virtual bool SmartTagLinesToRead(uint64_t aEpoch, Integer& aFrom, Integer& aTo) { return false; }
  // Children [aFrom, aTo) have just been read and their marks delivered;
  // the others keep what the block's record said of them.
  virtual void NoteSmartTagLinesRead(uint64_t aEpoch, Integer aFrom, Integer aTo) { NoteSmartTagRead(0); }
  // The line (a child) is read again at the next scan, changed or not;
  // false when the block keeps no record of its lines to forget it in.
  virtual bool ForgetSmartTagLine(IpsSmartTagNode* aLine) { return false; }

 protected:
  ~IpsSmartTagNode() = default;
};

// The editor as the framework sees it.
class IpsSmartTagEditor {
 public:
  virtual htmldoc::TpsDocumentAccess& DocumentLock() = 0;
  // The root view node, nullptr without a document.
  virtual IpsSmartTagNode* SmartTagRoot() = 0;
  // The block that holds the caret, nullptr when none does (query 440).
  virtual IpsSmartTagNode* CaretBlock() = 0;
  // The line that holds the caret, nullptr when none does.
  virtual IpsSmartTagNode* CaretLine() { return nullptr; }
  // Signals the marks-changed event the editor's timer polls.
  virtual void MarksChanged() = 0;
  virtual void SetPainting(bool aOn) = 0;
  virtual TpsSmartTagThread* SmartTagThread() = 0;
  // For a handler's click: select the smart-tag fragment at the caret (false
  // when none), put a tag pair around the selection, replace the fragment's
  // text.
  virtual bool SelectSmartTagFragment() = 0;
  virtual void InsertTagAroundSelection(const AnsiString& aOpeningTag, std::unique_ptr<htmldoc::TpsMarkupTag> aOuter) = 0;
  virtual void ReplaceSmartTagText(const AnsiString& aText) = 0;

 protected:
  ~IpsSmartTagEditor() = default;
};

class TpsSmartTagHandler : public htmldoc::IpsSmartTagHandler {
 public:
  explicit TpsSmartTagHandler(bool aEnabled);
  virtual ~TpsSmartTagHandler() = default;

  virtual void SetEditor(IpsSmartTagEditor* aEditor) { FEditor = aEditor; }
  IpsSmartTagEditor* Editor() const { return FEditor; }
  Integer Id() const { return FId; }
  void SetId(Integer aId) { FId = aId; }
  bool Enabled() const { return FEnabled.load(std::memory_order_acquire); }
  // DoEnabled or DoDisabled only on a change.
  void SetEnabled(bool aEnabled);
  TColor MarkColor() const { return FMarkColor; }
  void SetMarkColor(TColor aColor) { FMarkColor = aColor; }
  const AnsiString& Name() const { return FName; }
  const AnsiString& Description() const { return FDescription; }
  bool HasSetup() const { return FHasSetup; }

  // Marks the block's word aWordIndex; an index outside the list does nothing.
  void MarkWord(TpsSmartTagAnalysisBlock& aBlock, Integer aWordIndex, TpsSmartTagDataRef aData);
  // Marks characters aFirst..aLast (1-based) of the block text, across text
  // nodes, under one mark id.
  void MarkRange(TpsSmartTagAnalysisBlock& aBlock, Integer aFirst, Integer aLast, TpsSmartTagDataRef aData);
  void RestartAnalysis();

  // Runs on the analysis thread over the snapshot only.
  virtual void AnalyzeBlock(TpsSmartTagAnalysisBlock& aBlock) {}
  // Runs on the user-interface thread.
  virtual void SmartTagClicked(const TpsSmartTagInfo& aInfo, const TpsPoint2& aClickPoint,
                               const TpsRect2& aFragmentRect) {}
  virtual void Setup() {}

 protected:
  virtual void DoEnabled();
  virtual void DoDisabled();

  AnsiString FName = "<unnamed>";
  AnsiString FDescription = "<no description available>";
  bool FHasSetup = false;
  TColor FMarkColor = 0x8000;

 private:
  Integer FId = 0;
  IpsSmartTagEditor* FEditor = nullptr;
  std::atomic<bool> FEnabled;
};

class TpsSmartTagHandlerList {
 public:
  explicit TpsSmartTagHandlerList(bool aOwnsHandlers) : FOwns(aOwnsHandlers) {}
  ~TpsSmartTagHandlerList();
  TpsSmartTagHandlerList(const TpsSmartTagHandlerList&) = delete;
  TpsSmartTagHandlerList& operator=(const TpsSmartTagHandlerList&) = delete;

  // With aAssignId the handler's id becomes the new count. Returns its index.
  Integer Add(TpsSmartTagHandler* aHandler, bool aAssignId);
  // Moves the first handler with that id; nothing when none has it.
  void MoveHandler(Integer aId, Integer aNewIndex);
  TpsSmartTagHandler* FindById(Integer aId) const;
  Integer IndexOfId(Integer aId) const;
  Integer Count() const { return static_cast<Integer>(FItems.size()); }
  TpsSmartTagHandler* Get(Integer aIndex) const { return FItems.at(static_cast<size_t>(aIndex)); }
  const std::vector<TpsSmartTagHandler*>& Items() const { return FItems; }

 private:
  std::vector<TpsSmartTagHandler*> FItems;
  bool FOwns;
};

// Whether a 16-bit character separates words. An object standing in a
// line's text (htmldoc::kWordBreakChar) does.
bool IsSmartTagSeparator(char16_t aChar);
// Whether position aIndex of aText belongs to a word: a character other
// than a separator, or an apostrophe (' or U+2019) between two letters,
// so that "isn't" and "Ann's" are one word each.
bool IsSmartTagWordChar(const std::u16string& aText, size_t aIndex);

class TpsSmartTagAnalysisBlock {
 public:
  TpsSmartTagAnalysisBlock(TpsSmartTagThread* aThread, IpsSmartTagNode* aNode);

  // Asks each direct child of the node for its text.
  void Collect();
  // Asks children aFrom..aTo-1 only, and the lines beside them whose text
  // runs on into them (no blank or object between), so that a fragment
  // across lines is read whole: a key in a block of thousands of lines
  // reads its own line, not the block. Its marks are cleared and set on
  // those children alone.
  void CollectLines(Integer aFrom, Integer aTo);
  bool Partial() const { return FPartial; }
  // The children asked by CollectLines: [FirstChild, EndChild).
  Integer FirstChild() const { return FFrom; }
  Integer EndChild() const { return FTo; }
  // The node's count of children when it was collected.
  Integer CollectedChildCount() const { return FChildCount; }
  // Splits the words. The block's old marks stay until its new ones are
  // delivered: an analysis the user cuts short leaves the block as it was.
  void Prepare();
  // Replaces the block's old marks by the ones the analysis queued.
  void DeliverMarks();
  // Clears the block's old marks without new ones (a failed analysis).
  void ClearMarks();
  void DropMarks() { FQueue.clear(); }
  bool Prepared() const { return FPrepared; }

  // Called by text lines while collecting: one 16-bit unit per character.
  void AddText(IpsSmartTagNode* aNode, const WideString& aText, uint32_t aHash);

  Integer GetWordCount() const;
  // The word's text in UTF-8; empty outside the list.
  AnsiString GetWord(Integer aIndex) const;
  // The same into aWord, whose storage is reused: a handler that asks for
  // every word of every block converts them without a new string each.
  void GetWord(Integer aIndex, AnsiString& aWord) const;
  WideString GetWideWord(Integer aIndex) const;
  const htmldoc::TpsWordList& Words() const { return FWords; }
  const WideString& BlockText() const { return FText; }
  Integer NodeTextCount() const { return static_cast<Integer>(FNodeTexts.size()); }
  const WideString& NodeText(Integer aIndex) const { return FNodeTexts[static_cast<size_t>(aIndex)].Text; }
  IpsSmartTagNode* NodeOfText(Integer aIndex) const { return FNodeTexts[static_cast<size_t>(aIndex)].Node; }
  // The child index of the entry's node in the block.
  Integer ChildOfText(Integer aIndex) const { return FNodeTexts[static_cast<size_t>(aIndex)].Child; }
  // The entry whose text holds position aPosition (1-based) of the block
  // text, and the 1-based offset in it; false outside the text.
  bool LocateChar(Integer aPosition, Integer& aEntry, Integer& aOffset) const;
  uint32_t Hash() const { return FHash; }
  IpsSmartTagNode* Node() const { return FNode; }
  const std::vector<TpsSmartTagMarkRequest>& Queue() const { return FQueue; }
  void QueueMark(TpsSmartTagMarkRequest aMark) { FQueue.push_back(std::move(aMark)); }
  Integer NextMarkId();

 private:
  struct TNodeText {
    WideString Text;
    IpsSmartTagNode* Node;
    Integer Child;
  };
  // Asks child aIndex for its text (an entry, when it answers).
  void CollectChild(Integer aIndex);
  TpsSmartTagThread* FThread;
  IpsSmartTagNode* FNode;
  uint32_t FHash = 0;
  WideString FText;
  std::vector<TNodeText> FNodeTexts;
  std::vector<Integer> FStarts;  // each entry's first position in the block text
  htmldoc::TpsWordList FWords;
  bool FPrepared = false;
  bool FPartial = false;
  Integer FFrom = 0, FTo = 0, FChildCount = 0;
  Integer FCollecting = -1;  // the child asked now
  std::vector<TpsSmartTagMarkRequest> FQueue;
  Integer FKeepMarkId = 0;
};

class TpsSmartTagBlockAnalysisThread : public rtl::TThread {
 public:
  using TClock = std::chrono::steady_clock;

  TpsSmartTagBlockAnalysisThread();
  ~TpsSmartTagBlockAnalysisThread() override;

  // Ready must be set and no block present. The blocks are read one after
  // the other in one pass (a hand-over between the two threads for each
  // block costs more than reading most blocks, and far more on a busy
  // machine, where each wait for the other thread can last a time slice);
  // the pass reads no further block once aDeadline has passed, but always
  // reads the first. While the user-interface thread holds aDocument the
  // pass begins no block: the user's key would share the processors with
  // it. It goes on with the next block once the document is let go.
  void StartAnalysis(std::vector<std::unique_ptr<TpsSmartTagAnalysisBlock>> aBlocks,
                     std::vector<TpsSmartTagHandler*> aHandlers, htmldoc::TpsDocumentAccess& aDocument,
                     TClock::time_point aDeadline = TClock::time_point::max());
  // A finished pass's outcome: the blocks read, in order, each with whether
  // a handler raised over it (its marks dropped).
  struct TRead {
    std::vector<std::unique_ptr<TpsSmartTagAnalysisBlock>> Blocks;
    std::vector<bool> Failed;
  };
  // After done: the blocks read (the ones the deadline left unread are
  // dropped).
  TRead TakeResult();
  // Stops the pass. The blocks already read are handed back at once; the
  // one in progress and those after it are dropped (by whichever thread
  // holds them).
  TRead Abort();
  void Stop();

  htmldoc::TpsEvent& ReadyEvent() { return FReady; }
  htmldoc::TpsEvent& DoneEvent() { return FDone; }

 protected:
  void Execute() override;

 private:
  TRead TakeRead(size_t aCount);

  htmldoc::TpsEvent FStop{true}, FReady{true}, FStart{true}, FAbort{true}, FDone{true};
  std::mutex FSlot;  // the blocks, the handlers, the count read and the finished state
  std::vector<std::unique_ptr<TpsSmartTagAnalysisBlock>> FBlocks;
  std::vector<bool> FFailed;
  size_t FReadCount = 0;  // the blocks at the front whose reading is over
  std::vector<TpsSmartTagHandler*> FHandlers;
  htmldoc::TpsDocumentAccess* FDocument = nullptr;
  TClock::time_point FDeadline = TClock::time_point::max();
  bool FFinished = false;
};

class TpsSmartTagThread : public rtl::TThread {
 public:
  explicit TpsSmartTagThread(IpsSmartTagEditor* aEditor);
  ~TpsSmartTagThread() override;

  // The list's own order is the order the handlers run in. Under the
  // document lock. Returns the new id.
  Integer AddHandler(TpsSmartTagHandler* aHandler);
  void MoveHandler(Integer aId, Integer aNewIndex, bool aRestart);
  // Count and handlers: call under the document lock.
  const TpsSmartTagHandlerList& Handlers() const { return FHandlers; }
  void RestartAll();
  void RestartCaretBlock();
  void Stop();
  TColor GetHandlerColor(Integer aHandlerId) const;
  // On the user-interface thread: the handler that marked the fragment is
  // told through Synchronize.
  void SmartTagClicked(Integer aHandlerId, Integer aMarkId, TpsSmartTagDataRef aData, const AnsiString& aText,
                       const TpsRect2& aFragmentRect, const TpsPoint2& aClickPoint);
  Integer NextMarkId();
  Integer LastClickedMarkId() const { return FLastClickedMarkId; }
  bool HasStarted() const { return FStartedFlag.load(); }

  // A pass over a new tree (a page just loaded) reads at full speed for
  // kFullSpeedMs, which covers the whole of a page of a few megabytes (about
  // a second for 3 MB), so the pass is over soon and the window then idles;
  // spread thinner, the same work would keep waking the window for minutes.
  // Past that a bigger page's pass reads in slices of kSliceMs with kRestMs
  // between them. A block the user edits is read first, whatever the pass
  // is doing.
  static constexpr int kFullSpeedMs = 3000;
  static constexpr int kSliceMs = 5;
  static constexpr rtl::Cardinal kRestMs = 750;
  // After an edit, or once the user took the document from a scan, the
  // thread leaves the document alone until the user has let it be for
  // kQuietMs: a key and its repaint never wait for a scan to give the
  // document up, nor share the processors with one, and a burst of keys
  // (a key held down repeats every 30 ms or so) is read once it ends.
  static constexpr int kQuietMs = 60;

  // Tests: other pacing than the above; before Start.
  void SetPacing(int aFullSpeedMs, int aSliceMs, rtl::Cardinal aRestMs);
  // Tests: another quiet time than kQuietMs; before Start.
  void SetQuiet(int aQuietMs) { FQuiet = std::chrono::milliseconds(aQuietMs); }
  // Tests: the id the next mark takes, as when the ids have wrapped after
  // the largest.
  void SetNextMarkId(Integer aId) { FNextMarkId.store(aId); }
  // Tests: called by the scheduling thread each time a pass begins a rest
  // (the mutex released); counts them.
  std::function<void()> OnRest;
  std::atomic<Integer> Rests{0};

  // Tests: called by the scheduling thread each time it has nothing more
  // to do and is about to sleep (the mutex released).
  std::function<void()> OnIdle;
  // Tests: the scan that found a failure left; counts blocks delivered.
  std::atomic<Integer> BlocksDelivered{0};
  // Tests: counts the batches handed to the analysis thread.
  std::atomic<Integer> Handovers{0};
  // Tests: the lines asked for their text, the words handed to the
  // analysis thread, the marks delivered.
  std::atomic<int64_t> LinesCollected{0};
  std::atomic<int64_t> WordsRead{0};
  std::atomic<int64_t> MarksDelivered{0};

 protected:
  void Execute() override;

 private:
  bool ScanDocument();
  // aPath: the child indices from the root to aNode. aResume, when given,
  // is the path to start at: nodes before it in document order are passed
  // over without being read.
  bool ScanNode(IpsSmartTagNode* aNode, IpsSmartTagNode* aRoot, bool& aDelivered, std::vector<Integer>& aPath,
                const std::vector<Integer>* aResume);
  // The block's text to read: the lines changed since its last reading,
  // else all of it; nullptr when its text was read already (its hash).
  std::unique_ptr<TpsSmartTagAnalysisBlock> CollectBlock(IpsSmartTagNode* aNode);
  // A block not read since it last changed joins the batch (aPath: where
  // it stands, for a scan to go on from); a full batch is read.
  bool QueueBlock(IpsSmartTagNode* aNode, const std::vector<Integer>& aPath, bool& aDelivered);
  // The batch read by the analysis thread (none read past aDeadline but
  // the first) and the marks delivered. False when the user or the end cut
  // the reading short or the deadline left blocks unread: the scan then
  // stops and goes on later from the first block not read (FResumePath).
  bool ReadBatch(bool& aDelivered, std::chrono::steady_clock::time_point aDeadline);
  // Delivers the marks of the blocks read (aAll: the whole batch was);
  // where a scan goes on: the first block of the batch not read, or the
  // batch's last block.
  std::vector<Integer> Deliver(TpsSmartTagBlockAnalysisThread::TRead aRead, bool& aDelivered, bool& aAll);
  // Where a scan that stops here goes on: the first block gathered and not
  // read (the batch is then put by, unread), else aPath. A batch gathered
  // when the slice runs out is read first.
  std::vector<Integer> StopAt(const std::vector<Integer>& aPath, bool& aDelivered);
  // The batch gathered is put by for the next scan, which reads it
  // without gathering it again; false, as for a reading cut short.
  bool PutBy();
  // The next scan's first work: the batch put by, unless an edit or a
  // restart came since. False when it was put by once more; aLetGo: the
  // document may have been let go meanwhile.
  bool ReadPutBy(bool& aDelivered, bool& aLetGo);
  // The user (the yield event) or the end asks for the document.
  bool ForUser();
  bool Interrupted();
  // The slice this scan may take is used up.
  bool SliceUsed() const;
  // The user is at work now: the thread keeps off the document a while.
  void NoteUser();
  // Sleeps until the user has let the document be for the quiet time;
  // false when the thread is stopped meanwhile.
  bool WaitForQuiet();

  IpsSmartTagEditor* FEditor;
  TpsSmartTagHandlerList FHandlers{true};
  htmldoc::TpsSortedLongWordList FAnalysed{true, true, 50, 8};
  // Moved on whenever FAnalysed is emptied: a block read before then is
  // read again, whatever it says of its lines.
  uint64_t FReadEpoch = 1;
  // A scan's first batch is one block, and each batch read whole doubles
  // the next up to kBatchBlocks: a scan the user cuts short at once gives
  // up little, and a long pass soon hands over few times.
  static constexpr size_t kBatchBlocks = 64;
  struct TQueued {
    std::unique_ptr<TpsSmartTagAnalysisBlock> Block;
    std::vector<Integer> Path;
  };
  std::vector<TQueued> FBatch;
  size_t FBatchLimit = 1;
  // A batch gathered and not yet handed over when the user asked for the
  // document (a key, the caret's blink, a repaint). Gathering a block of
  // thousands of lines can outlast the blink on a busy machine: given up
  // and gathered again at each scan, it was never read. It is read by the
  // next scan when nothing was edited meanwhile (the snapshot's copies are
  // its own; its nodes are only compared with the ones found then, as
  // for any batch read while the user had the document).
  std::vector<TQueued> FPutBy;
  uint64_t FPutByEpoch = 0;
  uint64_t FPutByEdits = 0;
  // Moved on by every edit (RestartCaretBlock), under the document lock.
  std::atomic<uint64_t> FEdits{0};
  // Where the last scan was interrupted (the path of the block it was at),
  // empty when it ran to the end: the user-interface thread takes the
  // document between any two blocks, and a scan started again from the top
  // each time would read the page's first blocks once per block read.
  std::vector<Integer> FResumePath;
  bool FMarksPending = false;
  std::chrono::steady_clock::time_point FSliceStart;
  std::chrono::steady_clock::duration FFullSpeed = std::chrono::milliseconds(kFullSpeedMs);
  std::chrono::steady_clock::duration FSlice = std::chrono::milliseconds(kSliceMs);
  rtl::Cardinal FRestMs = kRestMs;
  std::chrono::steady_clock::duration FQuiet = std::chrono::milliseconds(kQuietMs);
  // When the user last edited or took the document (steady clock ticks);
  // written by both threads.
  std::atomic<std::chrono::steady_clock::rep> FUserAt{std::chrono::steady_clock::time_point::min().time_since_epoch().count()};
  std::chrono::steady_clock::duration FFullSpeedLeft = FFullSpeed;
  // The last scan stopped because its slice was used, not for the user.
  bool FResting = false;
  bool FCaretBlockFirst = false;
  std::atomic<Integer> FNextMarkId{1};
  // Set by the first id ever taken: the counter itself comes back to 1
  // after it wraps, and a page may still hold marks then.
  std::atomic<bool> FMarkTaken{false};
  std::atomic<bool> FStartedFlag{false};
  htmldoc::TpsEvent FWake{false}, FStop{true};
  std::unique_ptr<TpsSmartTagBlockAnalysisThread> FAnalysis;
  Integer FLastClickedMarkId = 0;
};

}  // namespace htmledit
