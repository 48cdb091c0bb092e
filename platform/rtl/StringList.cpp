/*
 * Keeps lists of text lines, each with an object pointer beside it, and converts them to and from
 * plain, delimited and name-value text. TStrings does its work through virtual primitives such as
 * Get, Put, Insert and Delete, so its algorithms hold for other storage too. TStringList stores
 * its items in blocks and orders them through a vector of pointers, so sorting and moving never
 * copy text. Its edits run between Changing and Changed, which stay silent while BeginUpdate and
 * EndUpdate hold the update count above zero. A sorted list is searched by bisection, which
 * depends on the items being in CompareStrings order.
 */
#include "rtl/StringList.h"

#include <algorithm>
#include <numeric>

#include "rtl/CodePages.h"
#include "rtl/Exceptions.h"
#include "rtl/Files.h"
#include "rtl/ListErrors.h"
#include "rtl/Streams.h"
#include "rtl/Strings.h"
#include "rtl/UpdateScope.h"

namespace rtl {

// ---------------------------------------------------------------- TStrings

void TStrings::IndexError(Integer index) {
  throw EStringListError(ListIndexMessage(index));
}

int TStrings::CompareStrings(const AnsiString& a, const AnsiString& b) const {
  return CompareText(a, b);
}

Integer TStrings::Add(const AnsiString& s) {
  Integer index = Count();
  Insert(index, s);
  return index;
}

Integer TStrings::AddObject(const AnsiString& s, void* object) {
  Integer index = Add(s);
  // Uses the index Add answers rather than the old count, because an override of Add may place the
  // line elsewhere.
  PutObject(index, object);
  return index;
}

void TStrings::InsertObject(Integer index, const AnsiString& s, void* object) {
  Insert(index, s);
  PutObject(index, object);
}

void TStrings::AddStrings(const TStrings& source) {
  TUpdateScope<TStrings> update(*this);
  for (Integer i = 0; i < source.Count(); ++i) AddObject(source.Get(i), source.GetObject(i));
}

void TStrings::Assign(const TStrings& source) {
  // Without this, Clear would empty the source before it is copied.
  if (&source == this) return;
  TUpdateScope<TStrings> update(*this);
  Clear();
  delimiter_ = source.delimiter_;
  quoteChar_ = source.quoteChar_;
  nameValueSeparator_ = source.nameValueSeparator_;
  strictDelimiter_ = source.strictDelimiter_;
  AddStrings(source);
}

void TStrings::Exchange(Integer index1, Integer index2) {
  // Both lines and objects are copied out first, since each Put overwrites what the other side
  // still needs.
  AnsiString s1 = Get(index1), s2 = Get(index2);
  void* o1 = GetObject(index1);
  void* o2 = GetObject(index2);
  Put(index1, s2);
  PutObject(index1, o2);
  Put(index2, s1);
  PutObject(index2, o1);
}

void TStrings::Move(Integer curIndex, Integer newIndex) {
  if (curIndex == newIndex) return;
  AnsiString s = Get(curIndex);
  void* o = GetObject(curIndex);
  // Checked before Delete, so a bad target raises while the line is still in the list. newIndex is
  // the line's index after the move, not a gap in the old order.
  if (newIndex < 0 || newIndex >= Count()) IndexError(newIndex);
  TUpdateScope<TStrings> update(*this);
  Delete(curIndex);
  InsertObject(newIndex, s, o);
}

Integer TStrings::IndexOf(const AnsiString& s) const {
  for (Integer i = 0; i < Count(); ++i)
    if (CompareStrings(Get(i), s) == 0) return i;
  return -1;
}

Integer TStrings::IndexOfName(const AnsiString& name) const {
  for (Integer i = 0; i < Count(); ++i) {
    AnsiString line = Get(i);
    auto p = line.find(nameValueSeparator_);
    // Names are matched by CompareStrings, so a subclass's case rule applies. A line without a
    // separator has no name and never matches.
    if (p != AnsiString::npos && CompareStrings(line.substr(0, p), name) == 0) return i;
  }
  return -1;
}

Integer TStrings::IndexOfObject(const void* object) const {
  for (Integer i = 0; i < Count(); ++i)
    if (GetObject(i) == object) return i;
  return -1;
}

bool TStrings::Equals(const TStrings& other) const {
  if (Count() != other.Count()) return false;
  for (Integer i = 0; i < Count(); ++i)
    if (Get(i) != other.Get(i)) return false;
  return true;
}

AnsiString TStrings::Names(Integer index) const {
  AnsiString line = Get(index);
  auto p = line.find(nameValueSeparator_);
  return p == AnsiString::npos ? AnsiString() : line.substr(0, p);
}

AnsiString TStrings::Values(const AnsiString& name) const {
  Integer i = IndexOfName(name);
  return i < 0 ? AnsiString() : ValueFromIndex(i);
}

void TStrings::SetValue(const AnsiString& name, const AnsiString& value) {
  Integer i = IndexOfName(name);
  // An empty value removes the line instead of storing "name=" with nothing after it; when the
  // name is absent nothing happens.
  if (value.empty()) {
    if (i >= 0) Delete(i);
    return;
  }
  AnsiString line = name + nameValueSeparator_ + value;
  if (i < 0)
    Add(line);
  else
    Put(i, line);
}

AnsiString TStrings::ValueFromIndex(Integer index) const {
  AnsiString line = Get(index);
  auto p = line.find(nameValueSeparator_);
  // Splits at the first separator only: with '=' the line "a=b=c" has the value "b=c".
  return p == AnsiString::npos ? AnsiString() : line.substr(p + 1);
}

void TStrings::SetValueFromIndex(Integer index, const AnsiString& value) {
  if (value.empty()) {
    // As in SetValue, an empty value means removal, so the indexes of the lines after it drop by
    // one.
    Delete(index);
    return;
  }
  AnsiString line = Get(index);
  auto p = line.find(nameValueSeparator_);
  AnsiString name = p == AnsiString::npos ? AnsiString() : line.substr(0, p);
  Put(index, name + nameValueSeparator_ + value);
}

AnsiString TStrings::Text() const {
  AnsiString out;
  for (Integer i = 0; i < Count(); ++i) {
    out += Get(i);
    // The last line gets its line end too. SetText adds no line for a final line end, so an empty
    // last line survives the round trip.
    out += "\r\n";
  }
  return out;
}

void TStrings::SetText(const AnsiString& text) {
  TUpdateScope<TStrings> update(*this);
  Clear();
  size_t start = 0;
  const size_t n = text.size();
  while (start < n) {
    size_t p = start;
    while (p < n && text[p] != '\r' && text[p] != '\n') ++p;
    Add(text.substr(start, p - start));
    // Takes CR LF as one line end, and a lone CR or a lone LF as one each: "a\r\nb\n\nc" gives
    // "a", "b", "" and "c".
    if (p < n && text[p] == '\r') ++p;
    if (p < n && text[p] == '\n') ++p;
    start = p;
  }
}

AnsiString TStrings::DelimitedWith(char delimiter, char quote, bool strict) const {
  const Integer n = Count();
  // A single empty line is written as two quotes, in strict mode too; otherwise it would look the
  // same as an empty list.
  if (n == 1 && Get(0).empty()) return AnsiString(2, quote);
  AnsiString out;
  for (Integer i = 0; i < n; ++i) {
    if (i > 0) out += delimiter;
    AnsiString s = Get(i);
    // Outside strict mode blanks separate items as well, so empty lines and lines with blanks or
    // control characters need quotes to be read back whole.
    bool needsQuotes = s.empty() && !strict;
    for (unsigned char c : s) {
      if (c == static_cast<unsigned char>(quote) || c == static_cast<unsigned char>(delimiter) ||
          (!strict && c <= ' ')) {
        needsQuotes = true;
        break;
      }
    }
    if (needsQuotes)
      out += AnsiQuotedStr(s, quote);
    else
      out += s;
  }
  return out;
}

void TStrings::SetDelimitedWith(const AnsiString& text, char delimiter, char quote, bool strict) {
  TUpdateScope<TStrings> update(*this);
  Clear();
  const size_t n = text.size();
  // In strict mode nothing counts as blank, so spaces stay part of the items and only the
  // delimiter separates.
  auto isBlank = [&](size_t i) {
    return !strict && static_cast<unsigned char>(text[i]) <= ' ';
  };
  size_t p = 0;
  while (p < n && isBlank(p)) ++p;
  while (p < n) {
    AnsiString item;
    if (text[p] == quote) {
      ++p;
      while (p < n) {
        if (text[p] == quote) {
          // A doubled quote stands for one quote character; a single one closes the quoted part.
          // With '"' as the quote, the text "a""b"c reads as the one item a"bc. A missing closing
          // quote runs to the end of the text.
          if (p + 1 < n && text[p + 1] == quote) {
            item += quote;
            p += 2;
            continue;
          }
          ++p;
          break;
        }
        item += text[p++];
      }
      // Text glued to a closing quote belongs to the same item.
      while (p < n && text[p] != delimiter && !isBlank(p)) item += text[p++];
    } else {
      while (p < n && text[p] != delimiter && !isBlank(p)) item += text[p++];
    }
    Add(item);
    while (p < n && isBlank(p)) ++p;
    // Blanks around a delimiter are swallowed with it, so "a , b" gives two items. Without a
    // delimiter the blanks alone have separated them.
    if (p < n && text[p] == delimiter) {
      ++p;
      while (p < n && isBlank(p)) ++p;
      // A delimiter at the very end stands before one more, empty item.
      if (p >= n) Add(AnsiString());
    }
  }
}

AnsiString TStrings::DelimitedText() const {
  return DelimitedWith(delimiter_, quoteChar_, strictDelimiter_);
}

void TStrings::SetDelimitedText(const AnsiString& text) {
  SetDelimitedWith(text, delimiter_, quoteChar_, strictDelimiter_);
}

// The comma form always quotes blanks, whatever StrictDelimiter says.
AnsiString TStrings::CommaText() const { return DelimitedWith(',', '"', false); }

void TStrings::SetCommaText(const AnsiString& text) { SetDelimitedWith(text, ',', '"', false); }

void TStrings::LoadFromFile(const AnsiString& fileName) {
  SetText(ReadStoredText(ReadFileBytes(fileName)));
}

void TStrings::LoadFromStream(TStream& stream) {
  // Reads from the current position to the end. The difference is negative when the position
  // stands past the end, and that counts as empty.
  Int64 size = stream.Size() - stream.Position();
  AnsiString bytes(static_cast<size_t>(std::max<Int64>(size, 0)), '\0');
  if (!bytes.empty()) stream.ReadBuffer(bytes.data(), static_cast<Integer>(bytes.size()));
  SetText(ReadStoredText(bytes));
}

void TStrings::SaveToFile(const AnsiString& fileName) const { WriteFileAtomically(fileName, Text()); }

void TStrings::SaveToStream(TStream& stream) const {
  AnsiString text = Text();
  if (!text.empty()) stream.WriteBuffer(text.data(), static_cast<Integer>(text.size()));
}

void TStrings::BeginUpdate() {
  // Only the outermost bracket reports; nested ones just count. The count is raised before the
  // call, so SetUpdateState already sees it above zero.
  if (updateCount_++ == 0) SetUpdateState(true);
}

void TStrings::EndUpdate() {
  // An EndUpdate without its BeginUpdate is ignored, which keeps the count from going negative.
  if (updateCount_ <= 0) return;
  if (--updateCount_ == 0) SetUpdateState(false);
}

// ------------------------------------------------------------- TStringList

TStringList::~TStringList() {
  // Handlers go first, so nothing that happens while objects are freed can call back with a
  // half-destroyed list.
  OnChange = nullptr;
  OnChanging = nullptr;
  if (ownsObjects_)
    for (Item* item : items_) FreeObject(item->object);
}

void TStringList::FreeObject(void* object) {
  // Does nothing unless the list owns its objects and has a deleter, so callers need not check.
  if (ownsObjects_ && object && deleter_) deleter_(object);
}

void TStringList::AddBlock(size_t size) {
  // Each block is its own array and never resized, so Item pointers stay valid while blocks_
  // grows.
  Block block{std::make_unique<Item[]>(size), size};
  blocks_.push_back(std::move(block));
  if (blocks_.size() > 1) {
    Block& previous = blocks_[blocks_.size() - 2];
    // lastBlockUsed_ describes only the newest block, so the previous block's unused places go to
    // the free list or they would be lost to the list.
    for (size_t i = lastBlockUsed_; i < previous.size; ++i) ReleaseItem(&previous.items[i]);
  }
  lastBlockUsed_ = 0;
}

TStringList::Item* TStringList::NewItem(AnsiString&& s, void* object) {
  Item* item = freeItems_;
  if (item) {
    // In a free item the object field holds the next free item, not a user's object.
    freeItems_ = static_cast<Item*>(item->object);
  } else {
    if (blocks_.empty() || lastBlockUsed_ == blocks_.back().size) {
      // Blocks double with the list, up to a size that stays off the
      // allocator's page-mapping path.
      const size_t held = blocks_.empty() ? 0 : items_.size();
      // The first block has 8 places; at 8 items another 8 are added, at 16 another 16, and so on
      // until blocks stay at 1024.
      AddBlock(std::clamp<size_t>(held, 8, 1024));
    }
    item = &blocks_.back().items[lastBlockUsed_++];
  }
  item->text = std::move(s);
  item->object = object;
  return item;
}

void TStringList::ReleaseItem(Item* item) noexcept {
  // Swapped out rather than cleared, so the place gives its memory back.
  AnsiString().swap(item->text);
  // Overwrites the object pointer with the free-list link, so a caller that still needs the object
  // must take it out first.
  item->object = freeItems_;
  freeItems_ = item;
}

void TStringList::ReserveItems(Integer count) {
  const auto n = static_cast<size_t>(std::max<Integer>(count, 0));
  if (n <= items_.size()) return;
  items_.reserve(n);
  const size_t room = blocks_.empty() ? 0 : blocks_.back().size - lastBlockUsed_;
  // Adds just the missing number of places: growing from 10 items to 100 asks for 90. With free
  // items at hand no block is added here, and NewItem allocates later as needed.
  if (!freeItems_ && room < n - items_.size()) AddBlock(n - items_.size());
}

void TStringList::Changing() {
  if (UpdateCount() == 0 && OnChanging) OnChanging(this);
}

void TStringList::Changed() {
  if (UpdateCount() == 0 && OnChange) OnChange(this);
}

void TStringList::SetUpdateState(bool updating) {
  // Runs with the bracket count already raised (or just back at zero).
  if (updating) {
    // Calls the handler directly, because the count is already 1 here and Changing would stay
    // silent. At the closing end the count is back at 0, so Changed gets through.
    if (OnChanging) OnChanging(this);
  } else {
    Changed();
  }
}

int TStringList::CompareStrings(const AnsiString& a, const AnsiString& b) const {
  return caseSensitive_ ? CompareStr(a, b) : CompareText(a, b);
}

AnsiString TStringList::Get(Integer index) const {
  if (index < 0 || index >= Count()) IndexError(index);
  return items_[index]->text;
}

void TStringList::Put(Integer index, const AnsiString& s) {
  // A changed text could break the order Find relies on, so sorted lists refuse it.
  if (sorted_) throw EStringListError("Operation not allowed on sorted list");
  if (index < 0 || index >= Count()) IndexError(index);
  Changing();
  items_[index]->text = s;
  Changed();
}

void* TStringList::GetObject(Integer index) const {
  if (index < 0 || index >= Count()) IndexError(index);
  return items_[index]->object;
}

void TStringList::PutObject(Integer index, void* object) {
  if (index < 0 || index >= Count()) IndexError(index);
  Changing();
  Item* item = items_[index];
  // Storing the same pointer again must not free it, or the list would keep a dangling object.
  if (item->object != object) FreeObject(item->object);
  item->object = object;
  Changed();
}

void TStringList::InsertItem(Integer index, const AnsiString& s, void* object) {
  InsertItem(index, AnsiString(s), object);
}

void TStringList::InsertItem(Integer index, AnsiString&& s, void* object) {
  // The index is not checked here; callers have either validated it or obtained it from Find or
  // Count.
  Changing();
  Item* item = NewItem(std::move(s), object);
  try {
    items_.insert(items_.begin() + index, item);
  } catch (...) {
    // If the pointer vector cannot grow, the item goes back to the free list and the list keeps
    // its old contents.
    ReleaseItem(item);
    throw;
  }
  Changed();
}

void TStringList::Insert(Integer index, const AnsiString& s) {
  if (sorted_) throw EStringListError("Operation not allowed on sorted list");
  if (index < 0 || index > Count()) IndexError(index);
  InsertItem(index, s, nullptr);
}

Integer TStringList::Add(const AnsiString& s) { return AddObject(s, nullptr); }

Integer TStringList::AddObject(const AnsiString& s, void* object) {
  Integer index;
  if (!sorted_) {
    index = Count();
  } else if (Find(s, index)) {
    switch (duplicates_) {
      case dupIgnore:
        // Answers the first equal line's index; the new text and its object are not stored.
        return index;
      case dupError:
        throw EStringListError("String list does not allow duplicates");
      case dupAccept:
        // After the equal run, so equal lines keep their order of arrival.
        while (index < Count() && CompareStrings(items_[index]->text, s) == 0) ++index;
        break;
    }
  }
  InsertItem(index, s, object);
  return index;
}

void TStringList::Delete(Integer index) {
  if (index < 0 || index >= Count()) IndexError(index);
  Changing();
  Item* item = items_[index];
  // Taken out before ReleaseItem, which reuses the field. The object is freed only once the item
  // has left the list, so a deleter that looks at the list no longer finds it.
  void* object = item->object;
  items_.erase(items_.begin() + index);
  ReleaseItem(item);
  FreeObject(object);
  Changed();
}

void TStringList::Clear() {
  if (items_.empty()) return;
  Changing();
  std::vector<Item*> oldItems;
  std::vector<Block> oldBlocks;
  // Contents move to locals first, so the list is already empty and usable while the deleter runs.
  // The old blocks must live until the objects have been read from their items; they go when the
  // method returns.
  oldItems.swap(items_);
  oldBlocks.swap(blocks_);
  lastBlockUsed_ = 0;
  freeItems_ = nullptr;
  for (Item* item : oldItems) FreeObject(item->object);
  Changed();
}

void TStringList::Exchange(Integer index1, Integer index2) {
  if (index1 < 0 || index1 >= Count()) IndexError(index1);
  if (index2 < 0 || index2 >= Count()) IndexError(index2);
  Changing();
  // Swapping pointers carries text and object together and avoids PutObject, which would free an
  // owned object as it is replaced.
  std::swap(items_[index1], items_[index2]);
  Changed();
}

void TStringList::Move(Integer curIndex, Integer newIndex) {
  if (curIndex == newIndex) return;
  if (curIndex < 0 || curIndex >= Count()) IndexError(curIndex);
  if (newIndex < 0 || newIndex >= Count()) IndexError(newIndex);
  if (sorted_) throw EStringListError("Operation not allowed on sorted list");
  Changing();
  // Rotating the range between both indexes shifts the lines in between by one. In A B C D, moving
  // 0 to 2 gives B C A D, and moving 3 to 1 gives A D B C.
  auto at = [&](Integer i) { return items_.begin() + i; };
  if (curIndex < newIndex)
    std::rotate(at(curIndex), at(curIndex + 1), at(newIndex + 1));
  else
    std::rotate(at(newIndex), at(curIndex), at(curIndex + 1));
  Changed();
}

Integer TStringList::IndexOf(const AnsiString& s) const {
  if (!sorted_) return TStrings::IndexOf(s);
  Integer index;
  return Find(s, index) ? index : -1;
}

bool TStringList::Find(const AnsiString& s, Integer& index) const {
  // Finds the first line not less than s. In a, b, b, c a search for b hits index 1, goes left,
  // rejects index 0 and ends with index 1 and true. For a missing text, index is where it would be
  // inserted, which may equal Count.
  Integer lo = 0, hi = Count() - 1;
  bool found = false;
  while (lo <= hi) {
    Integer mid = lo + (hi - lo) / 2;
    int c = CompareStrings(items_[mid]->text, s);
    if (c < 0) {
      lo = mid + 1;
    } else {
      hi = mid - 1;
      if (c == 0) found = true;  // keep going left to the first equal line
    }
  }
  index = lo;
  return found;
}

void TStringList::Sort() {
  CustomSort([](TStringList& list, Integer i, Integer j) {
    return list.CompareStrings(list.items_[i]->text, list.items_[j]->text);
  });
}

void TStringList::CustomSort(const std::function<int(TStringList&, Integer, Integer)>& compare) {
  if (Count() < 2) return;
  Changing();
  // Sort a permutation so the comparer sees the list as it was, by index.
  std::vector<Integer> order(items_.size());
  std::iota(order.begin(), order.end(), 0);
  // A stable sort keeps lines that compare equal in their earlier order. The items stay in place
  // until the swap below, so an exception from the comparer leaves the order unchanged.
  std::stable_sort(order.begin(), order.end(),
                   [&](Integer a, Integer b) { return compare(*this, a, b) < 0; });
  std::vector<Item*> sorted;
  sorted.reserve(items_.size());
  for (Integer i : order) sorted.push_back(items_[i]);
  items_.swap(sorted);
  Changed();
}

void TStringList::SetSorted(bool v) {
  if (v == sorted_) return;
  // Sorts before the flag is set, so the list is never marked sorted while out of order. Turning
  // the flag off keeps the present order.
  if (v) Sort();
  sorted_ = v;
}

void TStringList::SetCaseSensitive(bool v) {
  if (v == caseSensitive_) return;
  caseSensitive_ = v;
  // The case rule decides the order, so a sorted list has to be sorted again before Find can be
  // used.
  if (sorted_) Sort();
}

}  // namespace rtl
