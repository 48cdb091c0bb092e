/*
 * Looks words up in a letter trie mapped read-only from a file, and walks the same trie to list
 * its words, those with a given phonetic key or those within a few edits. Open checks the header
 * and works out where the node tables lie; SetActive maps the file, and look-ups and walks call it
 * themselves when needed. Nodes are grouped by their number of extra letters and name their
 * children by index, directly or through a byte pool. Look-ups fill memos and walks share a visit
 * budget, all kept in the object without a lock.
 */
#include "spell/engine/lx3MainDictionary.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "rtl/CodePages.h"
#include "rtl/StringList.h"
#include "spell/engine/lx3PhoneticsMap.h"
#include "spell/engine/lx3Text.h"
#include "spell/engine/lx3Util.h"

namespace spell {

namespace {

constexpr char kMainBannerText[] =
    "Tolvane main dictionary\r\n"
    "File format version 1.0\r\n"
    "A letter trie of a language's words\r\n"
    "Compiled by admc, read it mapped\r\n"
    "\r\n";
static_assert(sizeof(kMainBannerText) - 1 == 123, "123 characters");

// Each level of a walk adds at least one letter, so this cap on the path also bounds the recursion
// depth.
constexpr uint64_t kMaxWalkLetters = TMainDictionary::WalkBufferSize - 1;
constexpr Integer kMaxCandidates = 500;
// The optional section after the last table: this tag, the node count and
// two bits per node index, the use level of the word ending there.
constexpr char kUsageTag[8] = {'W', 'o', 'r', 'd', 'U', 's', 'e', '1'};

// Takes the low byte first, whatever the host's byte order, and needs no alignment of p.
uint32_t Read32(const unsigned char* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
         static_cast<uint32_t>(p[3]) << 24;
}

// A read may return fewer bytes than asked, so this loops until n are in; an earlier end of file
// is a failure.
bool ReadExactly(int fd, void* buf, size_t n) {
  auto* p = static_cast<char*>(buf);
  while (n > 0) {
    ssize_t r = ::read(fd, p, n);
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) return false;
    p += r;
    n -= static_cast<size_t>(r);
  }
  return true;
}

class FileCloser {
 public:
  explicit FileCloser(int fd) : fd_(fd) {}
  ~FileCloser() {
    if (fd_ >= 0) ::close(fd_);
  }
  FileCloser(const FileCloser&) = delete;
  FileCloser& operator=(const FileCloser&) = delete;

 private:
  int fd_;
};

}  // namespace

const std::string_view TMainDictionary::Banner(kMainBannerText, sizeof(kMainBannerText) - 1);

TMainDictionary::~TMainDictionary() { SetActive(false); }

// Assigns the new layout only after all checks have passed. A file that cannot be opened leaves
// the dictionary untouched; one rejected later leaves the old name and offsets in place but the
// dictionary inactive. A good file is mapped at once only if the dictionary was active before.
void TMainDictionary::Open(const AnsiString& fileName) {
  const int fd = ::open(NativeFileName(fileName).c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return;
  FileCloser closer(fd);
  hitCount_ = 0;
  const bool wasActive = active_;
  SetActive(false);
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return;
  const auto size = static_cast<uint64_t>(st.st_size);
  if (size <= HeaderSize) return;
  unsigned char header[HeaderSize];
  if (!ReadExactly(fd, header, sizeof header)) return;
  const size_t textLength = strnlen(reinterpret_cast<const char*>(header), sizeof header);
  std::string_view text(reinterpret_cast<const char*>(header), textLength);
  if (text.substr(0, Banner.size()) != Banner) return;

  unsigned char titleLength = 0;
  if (!ReadExactly(fd, &titleLength, 1)) return;
  // The length byte counts UTF-16 units and one more unit follows them, so a title of 5 takes 12
  // bytes.
  std::string titleBytes(2 * (static_cast<size_t>(titleLength) + 1), '\0');
  if (!ReadExactly(fd, titleBytes.data(), titleBytes.size())) return;
  // Language, word count and node count, then nine node counts, one per class.
  unsigned char numbers[4 * 12];
  if (!ReadExactly(fd, numbers, sizeof numbers)) return;
  std::u16string title;
  for (size_t i = 0; i < titleLength; ++i)
    title += static_cast<char16_t>(static_cast<unsigned char>(titleBytes[2 * i]) |
                                   static_cast<unsigned char>(titleBytes[2 * i + 1]) << 8);
  std::array<uint32_t, 9> counts{};
  for (size_t k = 0; k < 9; ++k) counts[k] = Read32(numbers + 12 + 4 * k);
  const uint32_t nodeCount = Read32(numbers + 8);

  std::array<uint64_t, 10> offsets{};
  std::array<uint64_t, 10> first{};
  offsets[0] = HeaderSize + 1 + titleBytes.size() + sizeof numbers;
  // A node of class c takes 4 + c bytes, its value and c extra letters, so one of class k - 1
  // takes k + 3. Ten nodes of class 0 put class 1 40 bytes further on, with first index 10. The
  // 64-bit sums cannot wrap on 32-bit counts.
  for (size_t k = 1; k <= 9; ++k) {
    offsets[k] = offsets[k - 1] + static_cast<uint64_t>(counts[k - 1]) * (k + 3);
    first[k] = first[k - 1] + counts[k - 1];
  }
  // The classes must cover exactly the nodes, and the arrays lie in the file.
  if (first[9] != nodeCount || offsets[9] >= size) return;

  fileName_ = fileName;
  title_ = rtl::WideToUtf8(title);
  language_ = Read32(numbers);
  wordCount_ = Read32(numbers + 4);
  nodeCount_ = nodeCount;
  classCounts_ = counts;
  classOffsets_ = offsets;
  classFirst_ = first;
  SetActive(wasActive);
}

// Maps the file, or releases it with everything read from it. Activation reports nothing: without
// a file name or on a failure active_ ends up false, so callers test it afterwards.
void TMainDictionary::SetActive(bool value) {
  if (value == active_) return;
  if (!value) {
    if (base_) ::munmap(const_cast<unsigned char*>(base_), mappedSize_);
    if (fd_ >= 0) ::close(fd_);
    base_ = nullptr;
    pool_ = nullptr;
    // Rows and memos hold node indexes of this mapping and must not outlive it.
    secondRows_.fill(kRowUnmade);
    secondLetters_.clear();
    childMemo_.clear();
    wordMemo_.clear();
    usage_ = nullptr;
    mappedSize_ = 0;
    poolLength_ = 0;
    fd_ = -1;
    active_ = false;
    return;
  }
  if (fileName_.empty()) return;
  active_ = true;  // from here on any failure goes through SetActive(false)
  fd_ = ::open(NativeFileName(fileName_).c_str(), O_RDONLY | O_CLOEXEC);
  struct stat st {};
  if (fd_ < 0 || ::fstat(fd_, &st) != 0 || st.st_size <= 0) {
    SetActive(false);
    return;
  }
  const auto size = static_cast<uint64_t>(st.st_size);
  // The sizes are checked before anything is mapped.
  const uint64_t e = classOffsets_[9];
  unsigned char poolLength[4];
  if (!(e + 4 < size) || ::pread(fd_, poolLength, 4, static_cast<off_t>(e)) != 4) {
    SetActive(false);
    return;
  }
  const uint64_t n = Read32(poolLength);
  // 3076 is the 4-byte pool length plus the 3072 bytes after the pool, where the first-letter
  // table comes first.
  if (size < e + n + 3076) {
    SetActive(false);
    return;
  }
  void* view = ::mmap(nullptr, size, PROT_READ, MAP_SHARED, fd_, 0);
  if (view == MAP_FAILED) {
    SetActive(false);
    return;
  }
  base_ = static_cast<const unsigned char*>(view);
  mappedSize_ = size;
  // The mapping may show a file that changed since the check: re-read.
  if (Read32(base_ + e) != n) {
    SetActive(false);
    return;
  }
  poolLength_ = n;
  pool_ = base_ + e + 4;
  std::memcpy(firstLetters_.data(), pool_ + n, firstLetters_.size());
  secondRows_.fill(kRowUnmade);
  secondLetters_.clear();
  childMemo_.clear();
  wordMemo_.clear();
  // Use levels after the last table: taken only when they are whole.
  const uint64_t tail = e + 4 + n + 3072;
  // Four nodes share a byte, rounded up: 5 nodes take 2 bytes.
  const uint64_t levelBytes = (static_cast<uint64_t>(nodeCount_) + 3) / 4;
  if (size >= tail + sizeof kUsageTag + 4 + levelBytes &&
      std::memcmp(base_ + tail, kUsageTag, sizeof kUsageTag) == 0 &&
      Read32(base_ + tail + sizeof kUsageTag) == nodeCount_)
    usage_ = base_ + tail + sizeof kUsageTag + 4;
}

// NodeAt gives the node's byte offset and sets k to its class, the number of extra letters.
// node.extra points into the mapping, so it is valid only while the dictionary stays active.
bool TMainDictionary::GetNode(uint64_t index, Node& node) const {
  if (index >= nodeCount_) return false;
  size_t k = 0;
  const uint64_t at = NodeAt(index, k);
  if (at + 4 + k > classOffsets_[9]) return false;
  node.value = Read32(base_ + at);
  node.extra = base_ + at + 4;
  node.extraCount = static_cast<uint32_t>(k);
  return true;
}

// Reads one reference and moves position past it. Below 65535 nodes each takes two bytes, low byte
// first. Otherwise the first byte's high bit picks the width, high byte first: 81 02 is node 258,
// 01 00 00 is node 65536. The caller still has to check the index against the node count.
bool TMainDictionary::ReadChildRef(uint64_t& position, uint64_t& index) const {
  if (position >= poolLength_) return false;
  const unsigned char b0 = pool_[position];
  if (nodeCount_ < 65535) {
    if (position + 2 > poolLength_) return false;
    index = b0 | static_cast<uint64_t>(pool_[position + 1]) << 8;
    position += 2;
  } else if (b0 >= 0x80) {
    if (position + 2 > poolLength_) return false;
    index = static_cast<uint64_t>(b0 - 0x80) << 8 | pool_[position + 1];
    position += 2;
  } else {
    if (position + 3 > poolLength_) return false;
    index = static_cast<uint64_t>(b0) << 16 | static_cast<uint64_t>(pool_[position + 1]) << 8 | pool_[position + 2];
    position += 3;
  }
  return true;
}

// References may differ in width, so child i cannot be reached directly: call with i = 0, 1, 2 and
// so on, passing the same position variable each time.
bool TMainDictionary::NthChild(const Children& children, uint64_t& position, uint32_t i, uint64_t& index) const {
  if (children.direct) {
    index = children.at;
    return true;
  }
  if (i == 0) position = children.at;
  return ReadChildRef(position, index);
}

bool TMainDictionary::WordExists(std::string_view word) {
  Integer matched = 0;
  return Lookup(word, matched);
}

bool TMainDictionary::Lookup(std::string_view word, Integer& matched) {
  uint64_t node = kNoNode;
  return FindWord(word, matched, node);
}

// The lowest pair of bits belongs to the first node of a byte: node 5 is read from byte 1, bits 2
// and 3. An unknown word, or a file without use levels, gives 0.
Integer TMainDictionary::WordUse(std::string_view word) {
  Integer matched = 0;
  uint64_t node = kNoNode;
  if (!FindWord(word, matched, node) || !usage_ || node >= nodeCount_) return 0;
  return (usage_[node / 4] >> (2 * (node % 4))) & 3;
}

// Spreads the first letter's children over a 256-entry row indexed by the second letter; an entry
// is the node index plus 1, and 0 means no such child. Rows are appended to secondLetters_, and
// secondRows_ keeps the row's number plus kRowFirst.
uint16_t TMainDictionary::MakeSecondRow(unsigned char first) {
  const unsigned char* entry = firstLetters_.data() + 8 * size_t{first};
  const Children children{entry[1], entry[1] == 1, Read32(entry + 4)};
  std::array<uint32_t, 256> row{};
  uint64_t position = 0;
  for (uint32_t j = 0; j < children.count; ++j) {
    uint64_t index = 0;
    Node child;
    // A child that cannot be read ends a scan that meets it with False:
    // such a letter keeps its scan.
    if (!NthChild(children, position, j, index) || !GetNode(index, child)) return secondRows_[first] = kRowScan;
    // The first child with a letter is the one a scan would take.
    if (row[child.Letter()] == 0) row[child.Letter()] = static_cast<uint32_t>(index + 1);
  }
  secondRows_[first] = static_cast<uint16_t>(kRowFirst + secondLetters_.size() / 256);
  secondLetters_.insert(secondLetters_.end(), row.begin(), row.end());
  return secondRows_[first];
}

// Gives the one slot for a child set and letter: its low half holds the key, its high half the
// child's index plus 1, or 0 for a known miss. Set 3 with 'a' (97) has the key 3 * 256 + 97 + 1 =
// 866. The key keeps only 32 bits, so the caller must bound aSetAt.
uint64_t* TMainDictionary::ChildMemo(uint64_t aSetAt, unsigned char aLetter, uint32_t& aKey) {
  if (childMemo_.empty()) childMemo_.assign(size_t{1} << kChildMemoBits, 0);
  aKey = static_cast<uint32_t>(aSetAt << 8 | aLetter) + 1;
  const uint64_t slot = (uint64_t{aKey} * 0x9E3779B97F4A7C15ull) >> (64 - kChildMemoBits);
  return &childMemo_[slot];
}

// Puts a memo in front of WalkWord, for misses as well as hits. A slot keeps the whole word and
// compares it, so words that share a slot are not mixed up; the newer replaces the older. An
// inactive dictionary goes straight to WalkWord, because activating it clears the memos.
bool TMainDictionary::FindWord(std::string_view word, Integer& matched, uint64_t& node) {
  if (word.size() < 2 || word.size() > kWordMemoLetters || !active_) return WalkWord(word, matched, node);
  if (wordMemo_.empty()) wordMemo_.resize(size_t{1} << kWordMemoBits);
  const uint64_t hash = std::hash<std::string_view>{}(word);
  WordMemo& entry = wordMemo_[(hash * 0x9E3779B97F4A7C15ull) >> (64 - kWordMemoBits)];
  if (entry.length == word.size() && std::memcmp(entry.text, word.data(), word.size()) == 0) {
    matched = entry.matched;
    node = entry.node == 0 ? kNoNode : uint64_t{entry.node} - 1;
    return entry.found != 0;
  }
  const bool found = WalkWord(word, matched, node);
  std::memcpy(entry.text, word.data(), word.size());
  entry.length = static_cast<uint8_t>(word.size());
  entry.matched = static_cast<uint8_t>(matched);
  entry.found = found;
  entry.node = node == kNoNode ? 0 : static_cast<uint32_t>(node + 1);
  return found;
}

// Follows the word down the trie; matched counts the leading letters found, even when the result
// is false. A one-letter word is answered from the first-letter table and leaves node at kNoNode.
// In a longer one the table gives the first letter, the second-letter row the next, and the child
// memo or a scan those below.
bool TMainDictionary::WalkWord(std::string_view word, Integer& matched, uint64_t& node) {
  matched = 0;
  node = kNoNode;
  if (!active_) SetActive(true);
  if (!active_ || word.empty()) return false;
  const unsigned char* entry = firstLetters_.data() + 8 * static_cast<unsigned char>(word[0]);
  if (word.size() == 1) {
    if (entry[0] == 0) return false;
    matched = 1;
    return true;
  }
  if (entry[1] == 0) return false;
  matched = 1;
  // The look-up every checked word makes. The second letter is found in
  // the first letter's row of the table (made on the letter's first
  // look-up); below it the child scan reads only a child's letter (its
  // node's first byte) until one matches, and child references are read in
  // the file's one width without a call each.
  const bool narrowRefs = nodeCount_ < 65535;
  const uint64_t nodesEnd = classOffsets_[9];
  uint32_t count = entry[1];
  bool direct = count == 1;
  uint64_t at = Read32(entry + 4);  // a node index when direct, else a pool position
  uint16_t secondRow = secondRows_[static_cast<unsigned char>(word[0])];
  if (secondRow == kRowUnmade) secondRow = MakeSecondRow(static_cast<unsigned char>(word[0]));
  size_t i = 1;
  while (i < word.size()) {
    const auto letter = static_cast<unsigned char>(word[i]);
    uint64_t chosenIndex = 0, chosenAt = 0;
    size_t extraCount = 0;
    bool found = false;
    if (i == 1 && secondRow != kRowScan) {
      const uint32_t held = secondLetters_[256 * static_cast<size_t>(secondRow - kRowFirst) + letter];
      if (held == 0) return false;
      found = true;
      chosenIndex = held - 1;
      chosenAt = NodeAt(chosenIndex, extraCount);
    }
    uint64_t* memo = nullptr;
    uint32_t memoKey = 0;
    if (!found && !direct && count >= kChildMemoFrom && at < kChildMemoSetsBelow) {
      memo = ChildMemo(at, letter, memoKey);
      if (static_cast<uint32_t>(*memo) == memoKey) {
        const uint32_t child = static_cast<uint32_t>(*memo >> 32);
        if (child == 0) return false;
        found = true;
        chosenIndex = child - 1;
        chosenAt = NodeAt(chosenIndex, extraCount);
        memo = nullptr;
      }
    }
    uint64_t position = at;
    for (uint32_t j = 0; j < count && !found; ++j) {
      uint64_t index = at;
      if (!direct) {
        if (position >= poolLength_) return false;
        const unsigned char b0 = pool_[position];
        if (narrowRefs || b0 >= 0x80) {
          if (position + 2 > poolLength_) return false;
          index = narrowRefs ? (b0 | static_cast<uint64_t>(pool_[position + 1]) << 8)
                             : (static_cast<uint64_t>(b0 - 0x80) << 8 | pool_[position + 1]);
          position += 2;
        } else {
          if (position + 3 > poolLength_) return false;
          index = static_cast<uint64_t>(b0) << 16 | static_cast<uint64_t>(pool_[position + 1]) << 8 |
                  pool_[position + 2];
          position += 3;
        }
      }
      // Indexes come from the file, so the index and the node's bytes are both bounded before
      // base_ is read.
      if (index >= nodeCount_) return false;
      size_t k = 0;
      const uint64_t nodeAt = NodeAt(index, k);
      if (nodeAt + 4 + k > nodesEnd) return false;
      if (base_[nodeAt] == letter) {
        found = true;
        chosenIndex = index;
        chosenAt = nodeAt;
        extraCount = k;
      }
    }
    if (memo) *memo = memoKey | (found ? (chosenIndex + 1) << 32 : 0);
    if (!found) return false;
    ++matched;
    ++i;
    Node chosen;
    chosen.value = Read32(base_ + chosenAt);
    // A word ends only on a node's own letter; one that runs out within or right after the extra
    // letters gives false.
    if (i == word.size()) {
      node = chosenIndex;
      return chosen.WordEnd();
    }
    const unsigned char* extra = base_ + chosenAt + 4;
    for (size_t e = 0; e < extraCount; ++e) {
      if (i >= word.size() || extra[e] != static_cast<unsigned char>(word[i])) return false;
      ++matched;
      ++i;
    }
    // The chosen node's children, as ChildrenOf reads them.
    count = chosen.ChildCount();
    // Settled before a pooled count is read: a count of 0 in the node means that the field points
    // at a count byte in the pool, and even a pooled count of 1 is followed by a reference, not an
    // index.
    direct = count == 1;
    at = chosen.ChildField();
    if (count == 0) {
      if (at == kLeaf || at >= poolLength_) return false;
      count = pool_[at];
      ++at;
      if (count == 0) return false;
    }
  }
  return false;
}

// Walks down from the root, node 0. last is the last node entered and letterAt the place of its
// own letter in the prefix: "abc" on a node 'a' with extra letters "bc" gives that node and 0.
bool TMainDictionary::WalkPrefix(std::string_view prefix, uint64_t& last, size_t& letterAt) {
  if (!active_) SetActive(true);
  if (!active_ || prefix.empty()) return false;
  Node current;
  if (!GetNode(0, current)) return false;
  size_t i = 0;
  while (i < prefix.size()) {
    Children children;
    if (!ChildrenOf(current, children) || children.count == 0) return false;
    bool found = false;
    uint64_t position = 0, index = 0;
    for (uint32_t j = 0; j < children.count && !found; ++j) {
      if (!NthChild(children, position, j, index) || !GetNode(index, current)) return false;
      found = current.Letter() == static_cast<unsigned char>(prefix[i]);
    }
    if (!found) return false;
    last = index;
    letterAt = i;
    ++i;
    if (i == prefix.size()) return true;
    for (uint32_t k = 0; k < current.extraCount; ++k) {
      if (i >= prefix.size()) return false;  // the prefix ends inside the extra letters
      if (current.extra[k] != static_cast<unsigned char>(prefix[i])) return false;
      ++i;
    }
  }
  return true;
}

// Visits the word at a node before the longer ones below it. walkBuffer_ must already hold the
// position letters above the node. Stop cuts off only what lies below this node; its siblings are
// still visited. The view given to visit lasts only for that call.
void TMainDictionary::EnumerateWords(uint64_t index, size_t position,
                                     const std::function<Visit(std::string_view)>& visit) {
  if (visitBudget_ == 0 || position >= kMaxWalkLetters) return;
  // Each node entered costs one unit, so the walk ends even if a file's references form a loop.
  --visitBudget_;
  Node node;
  if (!GetNode(index, node)) return;
  walkBuffer_.resize(position);
  walkBuffer_ += static_cast<char>(node.Letter());
  if (node.WordEnd() && visit(walkBuffer_) == Visit::Stop) return;
  if (position + 1 + node.extraCount > kMaxWalkLetters) return;
  walkBuffer_.append(reinterpret_cast<const char*>(node.extra), node.extraCount);
  const size_t next = position + 1 + node.extraCount;
  Children children;
  if (!ChildrenOf(node, children)) return;
  uint64_t refPosition = 0;
  for (uint32_t j = 0; j < children.count; ++j) {
    uint64_t child = 0;
    if (!NthChild(children, refPosition, j, child)) return;
    EnumerateWords(child, next, visit);
  }
}

// Keeps words whose key equals the target. A longer key prunes everything below, which relies on
// further letters not shortening a key; a shorter one may still grow into a match. Words equal
// under EngineSameText are listed once, in the form met first.
TMainDictionary::Visit TMainDictionary::VisitCandidate(std::string_view word) {
  const std::string key = map_->GetPhoneticKey(word);
  if (key != targetKey_) return key.size() > targetKey_.size() ? Visit::Stop : Visit::Continue;
  if (candidates_->Count() > kMaxCandidates) return Visit::Stop;
  for (Integer i = 0; i < candidates_->Count(); ++i)
    if (EngineSameText(candidates_->Get(i), word)) return Visit::Continue;
  candidates_->Add(std::string(word));
  return Visit::Continue;
}

// Searches only words that share the first StartDepth letters with word, and nothing when its key
// is shorter than 2. The list and map are borrowed through members for VisitCandidate and released
// after the walk.
void TMainDictionary::FindPhoneticCandidates(std::string_view word, const TPhoneticsMap& map, rtl::TStrings& list) {
  lastWalkVisits_ = 0;
  targetKey_ = map.GetPhoneticKey(word);
  if (targetKey_.size() < 2) return;
  const std::string_view prefix = word.substr(0, std::min(word.size(), static_cast<size_t>(map.StartDepth())));
  uint64_t last = 0;
  size_t letterAt = 0;  // where the last matched node's own letter stands
  if (!WalkPrefix(prefix, last, letterAt)) return;
  // EnumerateWords appends the last node's own letter itself, so only the letters before it are
  // put in.
  walkBuffer_.assign(prefix.substr(0, letterAt));
  candidates_ = &list;
  map_ = &map;
  visitBudget_ = nodeCount_;
  EnumerateWords(last, letterAt, [this](std::string_view w) { return VisitCandidate(w); });
  lastWalkVisits_ = nodeCount_ - visitBudget_;
  candidates_ = nullptr;
  map_ = nullptr;
}

// The walk keeps one row of the edit table per letter of the path: row d
// holds the edits between the path's first d letters and each prefix of
// the word, so a node costs one row per letter it carries.
struct TMainDictionary::NearWalk {
  std::string target;  // the word in lower case
  Integer maxEdits = 0;
  rtl::TStrings* list = nullptr;
  Integer limit = 0;
  std::string path;        // the letters from the first one down, as stored
  std::string lowerPath;   // the same in lower case
  std::vector<std::vector<int>> rows;
  bool full = false;

  // Adds the row for the path's last letter; false when no word below can
  // come within maxEdits.
  bool Extend() {
    // The references below are taken after the resize, which may move the rows.
    const size_t d = lowerPath.size();
    const size_t m = target.size();
    if (rows.size() <= d) rows.resize(d + 1);
    std::vector<int>& row = rows[d];
    const std::vector<int>& up = rows[d - 1];
    row.assign(m + 1, 0);
    row[0] = static_cast<int>(d);
    int best = row[0];
    const char c = lowerPath[d - 1];
    // The least of deletion, insertion and substitution; the next test adds a swap of neighbours
    // as one edit. For target "cat" and path "ac" the swap gives rows[0][0] + 1 = 1, and a
    // following 't' keeps it at 1.
    for (size_t j = 1; j <= m; ++j) {
      int v = std::min({up[j] + 1, row[j - 1] + 1, up[j - 1] + (target[j - 1] == c ? 0 : 1)});
      if (d >= 2 && j >= 2 && c == target[j - 2] && lowerPath[d - 2] == target[j - 1])
        v = std::min(v, rows[d - 2][j - 2] + 1);
      row[j] = v;
      best = std::min(best, v);
    }
    // No later row can hold less than this row's minimum, so once that exceeds maxEdits the branch
    // is finished.
    return best <= maxEdits;
  }
};

// depth is the path's length on entry, and every way out after the first push cuts the path back
// to it, so siblings start from the same letters. Rows are not cut: Extend overwrites a stale row
// before it is used.
void TMainDictionary::WalkNear(NearWalk& walk, uint64_t index, size_t depth) {
  if (walk.full || visitBudget_ == 0 || depth >= kMaxWalkLetters) return;
  --visitBudget_;
  Node node;
  if (!GetNode(index, node)) return;
  auto push = [&walk](char letter) {
    walk.path += letter;
    walk.lowerPath += EngineLowerChar(letter);
    return walk.Extend();
  };
  auto cut = [&walk](size_t length) {
    walk.path.resize(length);
    walk.lowerPath.resize(length);
  };
  if (!push(static_cast<char>(node.Letter()))) return cut(depth);
  if (node.WordEnd() && walk.rows[depth + 1][walk.target.size()] <= walk.maxEdits) {
    bool held = false;
    // Compares the stored spelling exactly, also with entries the caller had put in the list.
    for (Integer i = 0; i < walk.list->Count() && !held; ++i) held = walk.list->Get(i) == walk.path;
    if (!held) walk.list->Add(walk.path);
    if (walk.list->Count() >= walk.limit) {
      walk.full = true;
      return cut(depth);
    }
  }
  for (uint32_t k = 0; k < node.extraCount; ++k)
    if (depth + 2 + k > kMaxWalkLetters || !push(static_cast<char>(node.extra[k]))) return cut(depth);
  const size_t next = depth + 1 + node.extraCount;
  Children children;
  if (ChildrenOf(node, children)) {
    uint64_t refPosition = 0;
    for (uint32_t j = 0; j < children.count && !walk.full; ++j) {
      uint64_t child = 0;
      if (!NthChild(children, refPosition, j, child)) break;
      WalkNear(walk, child, next);
    }
  }
  cut(depth);
}

// limit counts the entries already in the list. The root carries no letter of a word, so the walk
// starts at its children with depth 0.
void TMainDictionary::FindNearWords(std::string_view word, Integer maxEdits, rtl::TStrings& list, Integer limit) {
  lastWalkVisits_ = 0;
  if (word.empty() || maxEdits < 0 || list.Count() >= limit || word.size() > kMaxWalkLetters) return;
  if (!active_) SetActive(true);
  Node root;
  if (!active_ || !GetNode(0, root)) return;
  Children children;
  if (!ChildrenOf(root, children)) return;
  NearWalk walk;
  walk.target = EngineLowerCase(word);
  walk.maxEdits = maxEdits;
  walk.list = &list;
  walk.limit = limit;
  walk.rows.resize(1);
  // Row 0 is the cost of reaching each prefix of the word from nothing: 0, 1, 2, 3 for "cat".
  for (size_t j = 0; j <= walk.target.size(); ++j) walk.rows[0].push_back(static_cast<int>(j));
  visitBudget_ = nodeCount_;
  uint64_t position = 0;
  for (uint32_t j = 0; j < children.count && !walk.full; ++j) {
    uint64_t child = 0;
    if (!NthChild(children, position, j, child)) break;
    WalkNear(walk, child, 0);
  }
  lastWalkVisits_ = nodeCount_ - visitBudget_;
}

// Passes each word to visit as a view that must be copied to be kept. False means that no
// dictionary could be made active or its root could not be read.
bool TMainDictionary::EnumerateAll(const std::function<void(std::string_view word)>& visit) {
  if (!active_) SetActive(true);
  Node root;
  if (!active_ || !GetNode(0, root)) return false;
  Children children;
  if (!ChildrenOf(root, children)) return false;
  visitBudget_ = nodeCount_;
  uint64_t position = 0;
  for (uint32_t j = 0; j < children.count; ++j) {
    uint64_t child = 0;
    if (!NthChild(children, position, j, child)) break;
    EnumerateWords(child, 0, [&visit](std::string_view w) {
      visit(w);
      return Visit::Continue;
    });
  }
  lastWalkVisits_ = nodeCount_ - visitBudget_;
  return true;
}

}  // namespace spell
