/*
 * Stores a memo's lines as a string list, with a character length per line and optional records in
 * the object slots. A load into an attached store keeps long lines as views into one shared
 * buffer: LineView reads them there, and Line turns one into a string of its own. The Raw methods
 * change text, lengths, token states and journal together; public operations add TAB expansion and
 * calls to the attached memo around them. Recorded changes can be replayed forwards or backwards.
 * List, lengths and the count of buffered lines must stay in step, which Check asserts.
 */
#include "memo/text/LumMemoStrings.h"

#include <algorithm>
#include <bit>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include <cstdint>
#include <cstring>
#include <string_view>
#include <unordered_set>

#include "memo/text/MemoChars.h"
#include "rtl/Exceptions.h"
#include "rtl/Files.h"
#include "rtl/ListErrors.h"
#include "rtl/Streams.h"
#include "rtl/UpdateScope.h"

namespace memo {

// ------------------------------------------------------------ TIntList

Integer TIntList::Max() const { return items_.empty() ? 0 : *std::max_element(items_.begin(), items_.end()); }

void TIntList::IndexError(Integer index) { throw rtl::EListError(rtl::ListIndexMessage(index)); }

void TIntList::Insert(Integer index, Integer value) {
  if (index < 0 || index > Count()) IndexError(index);
  items_.insert(items_.begin() + index, value);
}

void TIntList::Delete(Integer index) {
  if (index < 0 || index >= Count()) IndexError(index);
  items_.erase(items_.begin() + index);
}

// newIndex is the place after the removal: moving 0 to 2 in {5, 6, 7} gives {6, 7, 5}. Equal
// indexes return before the range tests and so never raise.
void TIntList::Move(Integer curIndex, Integer newIndex) {
  if (curIndex == newIndex) return;
  if (curIndex < 0 || curIndex >= Count()) IndexError(curIndex);
  if (newIndex < 0 || newIndex >= Count()) IndexError(newIndex);
  const Integer value = items_[static_cast<size_t>(curIndex)];
  items_.erase(items_.begin() + curIndex);
  items_.insert(items_.begin() + newIndex, value);
}

void TIntList::SetCapacity(Integer capacity) {
  // A capacity below the count is refused, so no item is lost and a negative value cannot reach
  // the casts below.
  if (capacity < Count()) throw rtl::EListError("List capacity out of bounds (" + std::to_string(capacity) + ")");
  if (static_cast<size_t>(capacity) > items_.capacity())
    items_.reserve(static_cast<size_t>(capacity));
  else
    items_.shrink_to_fit();
}

// --------------------------------------------------------- TLineJournal

void TLineJournal::BeginScope() {
  // Nested scopes share one list of changes; only the outermost starts it afresh.
  if (scopes_++ == 0) pending_.clear();
}

bool TLineJournal::EndScope() {
  if (scopes_ <= 0) return false;
  if (--scopes_ > 0) return false;
  // Whatever was not fetched with Take is lost here, so the changes have to be taken before the
  // outermost scope is closed.
  pending_.clear();
  return true;
}

void TLineJournal::Record(TLineChange change) {
  if (Recording()) pending_.push_back(std::move(change));
}

TLineChanges TLineJournal::Take() {
  TLineChanges out;
  out.swap(pending_);
  return out;
}

// -------------------------------------------------------------- splitting

namespace {

// Calls f(line, plain) with every line of text (a string_view into it),
// breaking at CR LF, CR and LF; a final break makes no empty last line.
// plain says the line holds no TAB and no byte of 0x80 and above, so the
// loader can take its byte count as its character count and skip the TAB
// expansion. The text is read once, sixteen bytes at a time where SSE2 is
// there: a block without a break, a TAB or a high byte costs a few
// instructions, and only its breaks are visited one by one.
template <class F>
void ForEachLine(std::string_view text, F&& f) {
  const char* const base = text.data();
  const size_t n = text.size();
  size_t start = 0;  // first byte of the line being read
  bool plain = true;
  // Hands out the line ending at the break and moves start past it. For "a\r\nb" the CR at 1 puts
  // start at 3, so the loops skip the LF at 2 because it lies before start.
  const auto lineEnd = [&](size_t at) {
    f(std::string_view(base + start, at - start), plain);
    start = base[at] == '\r' && at + 1 < n && base[at + 1] == '\n' ? at + 2 : at + 1;
    plain = true;
  };
  size_t i = 0;
#if defined(__SSE2__)
  const __m128i lf = _mm_set1_epi8('\n');
  const __m128i cr = _mm_set1_epi8('\r');
  const __m128i tab = _mm_set1_epi8('\t');
  for (; i + 16 <= n; i += 16) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(base + i));
    auto breaks = static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(v, lf), _mm_cmpeq_epi8(v, cr))));
    // A byte's own top bit is its mark of 0x80 and above.
    const auto marks = static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(v, tab), v)));
    if ((breaks | marks) == 0) continue;
    while (breaks) {
      const auto bit = static_cast<unsigned>(std::countr_zero(breaks));
      breaks &= breaks - 1;
      const size_t at = i + bit;
      if (at < start) continue;  // the LF of a CR LF pair
      // Only marks inside the current line count: with the line starting at bit 3 and the break at
      // bit 7, the two masks leave bits 3 to 6.
      const unsigned from = start > i ? static_cast<unsigned>(start - i) : 0;
      if (marks & ((1u << bit) - 1) & (~0u << from)) plain = false;
      lineEnd(at);
    }
    // What follows the last break belongs to a line that runs on into the next block. from is 16
    // or 17 when that line starts beyond this block, the latter when a CR LF pair straddles the
    // boundary.
    const unsigned from = start > i ? static_cast<unsigned>(start - i) : 0;
    if (from < 16 && (marks & (~0u << from))) plain = false;
  }
#endif
  for (; i < n; ++i) {
    if (i < start) continue;
    const auto c = static_cast<unsigned char>(base[i]);
    if (c == '\n' || c == '\r')
      lineEnd(i);
    else if (c == '\t' || c >= 0x80)
      plain = false;
  }
  // A text ending in a break has start == n here, and so has an empty text, which yields no line
  // at all.
  if (start < n) f(std::string_view(base + start, n - start), plain);
}

}  // namespace

std::vector<AnsiString> SplitLines(const AnsiString& text) {
  std::vector<AnsiString> lines;
  ForEachLine(text, [&lines](std::string_view line, bool) { lines.emplace_back(line); });
  return lines;
}

namespace {

// Pieces of a text at every CR LF, CR or LF; a break at the end gives an
// empty last piece (as appending a text that ends in a break should).
std::vector<AnsiString> SplitPieces(const AnsiString& text) {
  std::vector<AnsiString> pieces = SplitLines(text);
  // An empty text has no lines in SplitLines but one piece here, so adding "" still adds a line;
  // "a\n" gives "a" and "".
  if (text.empty() || text.back() == '\r' || text.back() == '\n') pieces.emplace_back();
  return pieces;
}

}  // namespace

// ------------------------------------------------------- TLumMemoStrings

TLumMemoStrings::TLumMemoStrings() = default;

TLumMemoStrings::~TLumMemoStrings() {
  // Neither handler can be reached from the teardown of the members and the base class that
  // follows.
  OnChange = nullptr;
  OnChanging = nullptr;
}

// The reference is to the list's own string; a line still in the loaded buffer gets that string on
// this first read.
const AnsiString& TLumMemoStrings::Line(Integer index) const {
  if (index < 0 || index >= Count()) IndexError(index);
  auto* prop = static_cast<TLineProp*>(ItemObject(index));
  if (prop && prop->loadedBytes_) return LoadedLine(index, prop);
  return ItemText(index);
}

// Makes no string. The view is good only until the store changes or Line is called, since either
// may release the bytes it points to.
std::string_view TLumMemoStrings::LineView(Integer index) const {
  if (index < 0 || index >= Count()) IndexError(index);
  auto* prop = static_cast<const TLineProp*>(ItemObject(index));
  if (prop && prop->loadedBytes_) return {prop->loadedBytes_, static_cast<size_t>(prop->loadedSize_)};
  return ItemText(index);
}

// Giving a loaded line its own string changes nothing a reader can see, so
// a const read may do it; stores are never made const objects.
const AnsiString& TLumMemoStrings::LoadedLine(Integer index, TLineProp* prop) const {
  auto* self = const_cast<TLumMemoStrings*>(this);
  // The string is copied out before the bytes are forgotten, since forgetting the last loaded line
  // frees the buffer.
  self->SetItemText(index, AnsiString(prop->loadedBytes_, static_cast<size_t>(prop->loadedSize_)));
  self->ForgetLoadedBytes(prop);
  return ItemText(index);
}

void TLumMemoStrings::ForgetLoadedBytes(TLineProp* prop) {
  if (!prop || !prop->loadedBytes_) return;
  prop->loadedBytes_ = nullptr;
  prop->loadedSize_ = 0;
  // Swapping with a fresh string gives the memory back, which clear() need not do. The count must
  // match the records that still point into loaded_, or the buffer goes too early or not at all.
  if (--loadedLines_ == 0) AnsiString().swap(loaded_);
}

TLineProp* TLumMemoStrings::NewLineProp(void* data) {
  if (linePropBlocks_.empty() || linePropBlocks_.back().Used == linePropBlocks_.back().Size) {
    // Blocks grow with the records made so far: 16, 16, 32, 64 and so on up to 4096. A block's
    // array never moves, so a record's address holds until ClearRaw drops the blocks.
    const Integer size = std::clamp<Integer>(linePropCount_, 16, 4096);
    linePropBlocks_.push_back({std::make_unique<TLineProp[]>(static_cast<size_t>(size)), size, 0});
  }
  TLinePropBlock& block = linePropBlocks_.back();
  TLineProp* prop = &block.Items[static_cast<size_t>(block.Used++)];
  ++linePropCount_;
  prop->Data = data;
  return prop;
}

void TLumMemoStrings::RebuildLengths() {
  lineLengths_.Clear();
  for (Integer i = 0; i < Count(); ++i) lineLengths_.Add(CharLength(LineView(i)));
}

// --- raw changes

void TLumMemoStrings::PutRaw(Integer index, AnsiString s) {
  if (index < 0 || index >= Count()) IndexError(index);
  Integer len = CharLength(s);
  if (journal_.Recording()) journal_.Record({TLineChange::TKind::lcPut, index, AnsiString(LineView(index)), s});
  Changing();
  TokenStatesStale(index + 1);
  SetItemText(index, std::move(s));
  // Without this, Line and LineView would go on returning the loaded bytes rather than the new
  // text.
  ForgetLoadedBytes(static_cast<TLineProp*>(ItemObject(index)));
  lineLengths_.SetItems(index, len);
  Changed();
}

void TLumMemoStrings::InsertRaw(Integer index, AnsiString s) {
  if (index < 0 || index > Count()) IndexError(index);
  Integer len = CharLength(s);
  if (journal_.Recording()) journal_.Record({TLineChange::TKind::lcInsert, index, {}, s});
  lineLengths_.Insert(index, len);
  TokenStatesStale(index);
  InsertItem(index, s, nullptr);
}

void TLumMemoStrings::DeleteRaw(Integer index) {
  if (index < 0 || index >= Count()) IndexError(index);
  if (journal_.Recording()) journal_.Record({TLineChange::TKind::lcDelete, index, AnsiString(LineView(index)), {}});
  // Has to come while the slot still leads to the record; afterwards the loaded-line count could
  // not be corrected.
  ForgetLoadedBytes(static_cast<TLineProp*>(ItemObject(index)));
  lineLengths_.Delete(index);
  TokenStatesStale(index);
  TStringList::Delete(index);
}

namespace {

// Replays are never journalled, even when one raises half-way.
class TJournalSuspended {
 public:
  explicit TJournalSuspended(TLineJournal& journal) : journal_(journal) { journal_.Suspend(); }
  ~TJournalSuspended() { journal_.Resume(); }
  TJournalSuspended(const TJournalSuspended&) = delete;
  TJournalSuspended& operator=(const TJournalSuspended&) = delete;

 private:
  TLineJournal& journal_;
};

}  // namespace

// Each change is applied forwards or backwards; an index the text no longer
// has is skipped (a put, or a line to remove) or clamped (a line to put
// back).
void TLumMemoStrings::ReplayChange(const TLineChange& c, bool backwards) {
  using TKind = TLineChange::TKind;
  // A change puts a line in when it is an insertion played forwards or a deletion played
  // backwards.
  bool insert = (c.Kind == TKind::lcInsert) != backwards;
  if (c.Kind == TKind::lcPut) {
    if (c.Index >= 0 && c.Index < Count()) PutRaw(c.Index, backwards ? c.Before : c.After);
  } else if (insert) {
    if (c.Index >= 0) InsertRaw(std::min(c.Index, Count()), backwards ? c.Before : c.After);
  } else if (c.Index >= 0 && c.Index < Count()) {
    DeleteRaw(c.Index);
  }
}

void TLumMemoStrings::RevertChanges(const TLineChanges& changes) {
  TJournalSuspended quiet(journal_);
  // Each index refers to the text as it stood when that change was made, so the newest is undone
  // first: after an insertion at 0 and a put at 1, the put has to go back while the inserted line
  // is still there.
  for (auto it = changes.rbegin(); it != changes.rend(); ++it) ReplayChange(*it, true);
}

void TLumMemoStrings::ApplyChanges(const TLineChanges& changes) {
  TJournalSuspended quiet(journal_);
  for (const TLineChange& c : changes) ReplayChange(c, false);
}

void TLumMemoStrings::ClearRaw() {
  linePropBlocks_.clear();
  linePropCount_ = 0;
  AnsiString().swap(loaded_);
  loadedLines_ = 0;
  lineLengths_.Clear();
  TokenStatesStale(0);
  TStringList::Clear();
  // Line numbers in pending changes mean nothing in a new text.
  journal_.Drop();
}

// --- loading and saving

void TLumMemoStrings::LoadText(AnsiString bytes) {
  // Without a memo there is no tab size, so TABs stay as they are and every line gets its own
  // string.
  if (!Attached()) {
    rtl::TUpdateScope<rtl::TStrings> update(*this);
    ClearRaw();
    ForEachLine(bytes, [this](std::string_view line, bool) { AddObject(AnsiString(line), nullptr); });
    journal_.Drop();
    return;
  }
  // The editor has switched its notifications off (StoreBeginLoad); the
  // store's own change event stays quiet until the text is whole.
  auto onChange = std::move(OnChange);
  OnChange = nullptr;
  try {
    ClearRaw();
    memo_->StoreAfterClear();
    Integer tab = memo_->StoreTabSize();
    Integer longest = 0;
    // A line longer than a string holds in itself stays in the loaded text
    // until it is read (most lines of a long text never are); a line with
    // a TAB gets its expanded string now. A sorted list compares its
    // strings directly, so it gets every one.
    loaded_ = std::move(bytes);
    // If an empty string's capacity is 15, lines of 16 bytes and more stay in the buffer. For a
    // sorted list the limit exceeds the whole text, so no line reaches it.
    const size_t inPlace = Sorted() ? loaded_.size() + 1 : AnsiString().capacity() + 1;
    // The lines are found first, so the lists are sized once.
    struct TSpan {
      std::string_view Text;
      bool Plain;
    };
    std::vector<TSpan> spans;
    // A guess of one line per 32 bytes, plus 16: 3200 bytes reserve 116 spans. More lines just
    // make the vector grow.
    spans.reserve(loaded_.size() / 32 + 16);
    ForEachLine(loaded_, [&spans](std::string_view line, bool plain) { spans.push_back({line, plain}); });
    const auto count = static_cast<Integer>(spans.size());
    ReserveItems(Count() + count);
    lineLengths_.SetCapacity(lineLengths_.Count() + count);
    for (const TSpan& span : spans) {
      TLineProp* prop = NewLineProp(nullptr);
      const bool tabs = !span.Plain && span.Text.find('\t') != std::string_view::npos;
      if (!tabs && span.Text.size() >= inPlace) {
        const Integer len = span.Plain ? static_cast<Integer>(span.Text.size()) : CharLength(span.Text);
        longest = std::max(longest, len);
        lineLengths_.Add(len);
        prop->loadedBytes_ = span.Text.data();
        prop->loadedSize_ = static_cast<Integer>(span.Text.size());
        ++loadedLines_;
        // The list's own string stays empty while the record points into the buffer; readers have
        // to ask the record first and the list's text second.
        InsertItem(Count(), AnsiString(), prop);
        continue;
      }
      AnsiString line(span.Text);
      if (tabs) ExpandTabs(line, tab);
      const Integer len = span.Plain ? static_cast<Integer>(line.size()) : CharLength(line);
      longest = std::max(longest, len);
      lineLengths_.Add(len);
      InsertItem(Count(), std::move(line), prop);
    }
    // No line stayed in place, so the buffer has no reader left; the spans point into it and must
    // not be used after this.
    if (loadedLines_ == 0) AnsiString().swap(loaded_);
    journal_.Drop();
    OnChange = std::move(onChange);
    memo_->StoreEndLoad(longest);
  } catch (...) {
    // A failure inside StoreEndLoad comes after the handler was restored; onChange is moved-from
    // by then and must not overwrite it.
    if (!OnChange) OnChange = std::move(onChange);
    throw;
  }
}

void TLumMemoStrings::LoadFromString(const AnsiString& text) {
  if (!Attached()) {
    LoadText(text);
    return;
  }
  memo_->StoreBeginLoad();
  try {
    // LoadText reports success itself through StoreEndLoad, so only the failure is reported here.
    LoadText(text);
  } catch (...) {
    memo_->StoreAbortLoad();
    throw;
  }
}

void TLumMemoStrings::LoadFromStream(rtl::TStream& stream) {
  // The load is announced before reading, so that a stream error also ends in StoreAbortLoad.
  if (Attached()) memo_->StoreBeginLoad();
  try {
    // Reads from the current position to the end; a position past the end counts as nothing to
    // read.
    rtl::Int64 size = std::max<rtl::Int64>(stream.Size() - stream.Position(), 0);
    AnsiString bytes(static_cast<size_t>(size), '\0');
    if (size > 0) stream.ReadBuffer(bytes.data(), static_cast<Integer>(size));
    LoadText(std::move(bytes));
  } catch (...) {
    if (Attached()) memo_->StoreAbortLoad();
    throw;
  }
}

void TLumMemoStrings::LoadFromFile(const AnsiString& fileName) {
  if (Attached()) memo_->StoreBeginLoad();
  try {
    AnsiString bytes;
    {
      rtl::TFileStream file(fileName, rtl::fmOpenRead | rtl::fmShareDenyWrite);
      rtl::Int64 size = file.Size();
      bytes.assign(static_cast<size_t>(std::max<rtl::Int64>(size, 0)), '\0');
      if (size > 0) file.ReadBuffer(bytes.data(), static_cast<Integer>(size));
    }
    LoadText(std::move(bytes));
  } catch (...) {
    if (Attached()) memo_->StoreAbortLoad();
    throw;
  }
}

AnsiString TLumMemoStrings::SaveToString() const {
  size_t total = 0;
  // Two bytes per line for CR LF make this an upper bound, so out is allocated once.
  for (Integer i = 0; i < Count(); ++i) total += LineView(i).size() + 2;
  AnsiString out;
  out.reserve(total);
  for (Integer i = 0; i < Count(); ++i) {
    out += LineView(i);
    // A record marked Continuation carries on the line above, so no break goes between them: "ab"
    // with a continuation "cd" is written as "abcd\r\n".
    TLineProp* next = i + 1 < Count() ? static_cast<TLineProp*>(ItemObject(i + 1)) : nullptr;
    if (!(next && next->Continuation)) out += "\r\n";
  }
  return out;
}

void TLumMemoStrings::SaveToFile(const AnsiString& fileName) const {
  // Saving trims the lines the editor shows: the store itself changes.
  auto* self = const_cast<TLumMemoStrings*>(this);
  bool wrap = Attached() && memo_->StoreWordWrap();
  if (wrap) memo_->StoreUnwrap();
  {
    rtl::TUpdateScope<rtl::TStrings> update(*self);
    for (Integer i = 0; i < Count(); ++i) {
      AnsiString trimmed = TrimRightControls(LineView(i));
      // Trimming only shortens, so comparing sizes is enough. Lines that stay the same are spared
      // a Put and the memo a notice of change.
      if (trimmed.size() != LineView(i).size()) self->Put(i, trimmed);
    }
  }
  rtl::WriteFileAtomically(fileName, SaveToString());
  if (wrap) memo_->StoreWrap();
}

// --- the string list's operations

Integer TLumMemoStrings::Add(const AnsiString& s) {
  if (!Attached()) return AddObject(s, nullptr);
  AnsiString text = s;
  ExpandTabs(text, memo_->StoreTabSize());
  Integer last = -1;
  // Several lines in one text become several items, and the index returned is the last one's.
  // SplitPieces never comes back empty, so last is set.
  for (AnsiString& piece : SplitPieces(text)) last = AddObject(piece, nullptr);
  return last;
}

Integer TLumMemoStrings::AddObject(const AnsiString& s, void* object) {
  Integer index = Count();
  Integer len = CharLength(s);
  if (journal_.Recording()) journal_.Record({TLineChange::TKind::lcInsert, index, {}, s});
  lineLengths_.Add(len);
  TokenStatesStale(index);
  // The caller's pointer goes into the record's Data and not into the slot itself; GetObject
  // unwraps it again.
  InsertItem(index, s, NewLineProp(object));
  return index;
}

void TLumMemoStrings::AddStrings(const rtl::TStrings& source) {
  {
    rtl::TUpdateScope<rtl::TStrings> update(*this);
    for (Integer i = 0; i < source.Count(); ++i) AddObject(source.Get(i), source.GetObject(i));
  }
  // Tested after the scope has closed, so the depth is zero again unless the caller holds an
  // update of its own.
  if (Attached() && updateDepth_ == 0) memo_->StoreLinesAppended();
}

void TLumMemoStrings::Assign(const rtl::TStrings& source) {
  // ClearRaw would empty the source before it was read.
  if (&source == this) return;
  if (!Attached()) {
    rtl::TUpdateScope<rtl::TStrings> update(*this);
    ClearRaw();
    for (Integer i = 0; i < source.Count(); ++i) AddObject(source.Get(i), source.GetObject(i));
    return;
  }
  memo_->StoreAssign(source);
}

void TLumMemoStrings::Insert(Integer index, const AnsiString& s) {
  if (!Attached()) {
    InsertRaw(index, s);
    return;
  }
  if (index < 0 || index > Count()) IndexError(index);
  memo_->StoreBeforeInsert();
  InsertLine(index, s);
  memo_->StoreAfterInsert();
}

void TLumMemoStrings::InsertLine(Integer index, const AnsiString& s) {
  if (index < 0 || index > Count()) IndexError(index);
  AnsiString text = s;
  if (Attached()) ExpandTabs(text, memo_->StoreTabSize());
  InsertRaw(index, std::move(text));
  if (Attached()) {
    memo_->StoreLineChanged(index);
    memo_->StoreLineInserted(index);
  }
}

void TLumMemoStrings::Delete(Integer index) {
  if (index < 0 || index >= Count()) return;
  // deleting_ marks a deletion the memo is already handling: should StoreDeleteLine call Delete
  // again, that inner call removes the line itself instead of going round once more.
  if (!Attached() || deleting_) {
    DeleteRaw(index);
    if (Attached()) memo_->StoreLineChanged(index);
    return;
  }
  deleting_ = true;
  try {
    memo_->StoreDeleteLine(index);
  } catch (...) {
    // Left set, the flag would make later deletions bypass the memo.
    deleting_ = false;
    throw;
  }
  deleting_ = false;
}

void TLumMemoStrings::Put(Integer index, const AnsiString& s) {
  if (index < 0 || index >= Count()) IndexError(index);
  AnsiString text = s;
  if (Attached()) ExpandTabs(text, memo_->StoreTabSize());
  PutRaw(index, std::move(text));
  if (Attached()) memo_->StoreLineChanged(index);
}

AnsiString TLumMemoStrings::Get(Integer index) const { return AnsiString(LineView(index)); }

void* TLumMemoStrings::GetObject(Integer index) const {
  TLineProp* prop = GetLineProp(index);
  return prop ? prop->Data : nullptr;
}

void TLumMemoStrings::PutObject(Integer index, void* object) {
  if (index < 0 || index >= Count()) return;
  // A line without a record gets one, so an object slot never holds
  // anything but a record of this store.
  CreateLineProp(index)->Data = object;
}

void TLumMemoStrings::Clear() {
  if (Attached()) memo_->StoreBeforeClear();
  ClearRaw();
  if (Attached()) memo_->StoreAfterClear();
}

void TLumMemoStrings::Exchange(Integer index1, Integer index2) {
  TStringList::Exchange(index1, index2);
  TokenStatesStale(std::min(index1, index2));
  Integer a = lineLengths_.Items(index1);
  lineLengths_.SetItems(index1, lineLengths_.Items(index2));
  lineLengths_.SetItems(index2, a);
  // Pending changes hold indexes for the old order, so they cannot be replayed after a reorder.
  journal_.Drop();
}

void TLumMemoStrings::Move(Integer curIndex, Integer newIndex) {
  TStringList::Move(curIndex, newIndex);
  TokenStatesStale(std::min(curIndex, newIndex));
  if (curIndex != newIndex) lineLengths_.Move(curIndex, newIndex);
  journal_.Drop();
}

void TLumMemoStrings::CustomSort(const std::function<int(TStringList& list, Integer i, Integer j)>& compare) {
  // The comparer may read the strings directly.
  for (Integer i = 0; i < Count(); ++i) Line(i);
  TStringList::CustomSort(compare);
  TokenStatesStale(0);
  RebuildLengths();
  journal_.Drop();
}

// --- records

TLineProp* TLumMemoStrings::GetLineProp(Integer index) const {
  if (index < 0 || index >= Count()) return nullptr;
  return static_cast<TLineProp*>(ItemObject(index));
}

TLineProp* TLumMemoStrings::CreateLineProp(Integer index) {
  if (index < 0 || index >= Count()) IndexError(index);
  if (TLineProp* existing = GetLineProp(index)) return existing;
  TLineProp* prop = NewLineProp(nullptr);
  if (Attached() && memo_->StoreFoldingEnabled() && index > 0) {
    TLineProp* prev = GetLineProp(index - 1);
    TLineProp* next = GetLineProp(index + 1);
    // The new record counts as inside a region if the line above is in one that does not end
    // there, if the line above starts an expanded one, or if the line below is in one.
    prop->InRegion = (prev && prev->InRegion && prev->RegionEndCount() == 0) ||
                     (prev && prev->RegionStart && prev->Expanded) || (next && next->InRegion);
  }
  SetItemObject(index, prop);
  return prop;
}

void TLumMemoStrings::ReplaceLines(const rtl::TStrings& list) {
  std::unordered_set<const TLineProp*> mine;
  ForEachLineProp([&mine](const TLineProp* p) { mine.insert(p); });
  {
    rtl::TUpdateScope<rtl::TStrings> update(*this);
    lineLengths_.Clear();
    TokenStatesStale(0);
    // The base class's Clear is used and not ClearRaw, which would free the records that are to be
    // reused.
    TStringList::Clear();
    for (Integer i = 0; i < list.Count(); ++i) {
      auto* prop = static_cast<TLineProp*>(list.GetObject(i));
      // Object pointers from elsewhere are compared by address only and dropped, since slots may
      // hold just this store's records.
      if (!mine.count(prop)) prop = nullptr;
      AnsiString s = list.Get(i);
      lineLengths_.Add(CharLength(s));
      InsertItem(Count(), s, prop);
    }
  }
  // Every line now has the string it was given.
  for (TLinePropBlock& b : linePropBlocks_)
    for (Integer i = 0; i < b.Used; ++i) ForgetLoadedBytes(&b.Items[static_cast<size_t>(i)]);
  journal_.Drop();
  if (Attached()) memo_->StoreLinesReplaced();
}

void TLumMemoStrings::SetUpdateState(bool updating) {
  if (updating)
    ++updateDepth_;
  else if (updateDepth_ > 0)
    --updateDepth_;
}

void TLumMemoStrings::Check() const {
  RTL_ASSERT_MSG(lineLengths_.Count() == Count(), "one length per line");
  RTL_ASSERT_MSG(updateDepth_ >= 0, "update depth not negative");
  std::unordered_set<const TLineProp*> mine;
  ForEachLineProp([&mine](const TLineProp* p) { mine.insert(p); });
  Integer inLoaded = 0;
  ForEachLineProp([&](const TLineProp* p) {
    if (!p->loadedBytes_) return;
    ++inLoaded;
    RTL_ASSERT_MSG(p->loadedBytes_ >= loaded_.data() && p->loadedBytes_ + p->loadedSize_ <= loaded_.data() + loaded_.size(),
                   "a line read in place lies in the loaded text");
  });
  RTL_ASSERT_MSG(inLoaded == loadedLines_, "loaded lines counted");
  std::unordered_set<const void*> used;
  for (Integer i = 0; i < Count(); ++i) {
    RTL_ASSERT_MSG(lineLengths_.Items(i) == CharLength(LineView(i)), "line length in characters");
    const auto* prop = static_cast<const TLineProp*>(ItemObject(i));
    RTL_ASSERT_MSG(!(prop && prop->loadedBytes_) || ItemText(i).empty(), "a line read in place has no string yet");
    const void* obj = ItemObject(i);
    if (!obj) continue;
    RTL_ASSERT_MSG(mine.count(static_cast<const TLineProp*>(obj)) == 1, "object slot holds a record of the store");
    // insert reports false for a pointer seen before, which is how a shared record shows up.
    RTL_ASSERT_MSG(used.insert(obj).second, "no record in two slots");
  }
}

}  // namespace memo
