#pragma once
// A compiled main dictionary (".adm"): a letter trie of a language's words,
// mapped read-only into memory and searched in place. The format is the
// one tools/admc writes: a 1024-byte header block, title, language and
// counts, nine arrays of nodes (class k carries k extra letters), a pool of
// child references and a first-letter table; a file may go on with the use
// level of each word (two bits per node), which suggestions rank by.
//
// Everything read from the mapping is checked before it is followed: node
// indices against the node count, pool positions against the pool, so a
// damaged file ends a look-up with False or cuts a branch of a walk, and a
// walk visits at most as many nodes as the file holds.
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "spell/engine/lx3Types.h"

namespace rtl {
class TStrings;
}

namespace spell {

class TPhoneticsMap;

class TMainDictionary {
 public:
  // The first 123 characters of the header block.
  static const std::string_view Banner;
  static constexpr size_t HeaderSize = 1024;
  static constexpr size_t WalkBufferSize = 512;

  TMainDictionary() = default;
  TMainDictionary(const TMainDictionary&) = delete;
  TMainDictionary& operator=(const TMainDictionary&) = delete;
  ~TMainDictionary();

  // Reads the header; on success takes the name and restores the previous
  // active state. A failure keeps the previous name (callers compare it).
  void Open(const AnsiString& fileName);
  void SetActive(bool value);
  bool Active() const { return active_; }

  bool WordExists(std::string_view word);
  bool Lookup(std::string_view word, Integer& matched);
  // How widely the word is used, 0 to 3, when the file says (its compiler
  // was given lists of words in wider use); 0 for a word the file does not
  // hold or does not rate. Suggestions in wider use rank first.
  Integer WordUse(std::string_view word);
  bool HasWordUse() const { return usage_ != nullptr; }
  // Appends the words whose phonetic key equals word's (see the walk).
  void FindPhoneticCandidates(std::string_view word, const TPhoneticsMap& map, rtl::TStrings& list);
  // Appends the words at most maxEdits edits from word (a letter inserted,
  // deleted or replaced, two neighbours swapped; letters compared without
  // regard to case) that list does not hold yet, in trie order, until list
  // holds limit entries. The walk leaves a branch as soon as no word below
  // it can come that close, and visits at most as many nodes as the file
  // holds.
  void FindNearWords(std::string_view word, Integer maxEdits, rtl::TStrings& list, Integer limit);
  void CountHit() { ++hitCount_; }

  const AnsiString& FileName() const { return fileName_; }
  // The title as the program shows it (UTF-8).
  const AnsiString& Title() const { return title_; }
  Cardinal Language() const { return language_; }
  Cardinal WordCount() const { return wordCount_; }
  Cardinal NodeCount() const { return nodeCount_; }
  Cardinal HitCount() const { return hitCount_; }

  // Every word of the trie in trie order (children in stored order), from
  // the root; for checks and tools. Activates first; False when it cannot.
  bool EnumerateAll(const std::function<void(std::string_view word)>& visit);
  // Nodes the last walk (phonetic or enumeration) visited: never more than
  // the node count, whatever the file holds.
  uint64_t LastWalkVisits() const { return lastWalkVisits_; }

 private:
  struct Node {
    uint32_t value = 0;
    const unsigned char* extra = nullptr;
    uint32_t extraCount = 0;
    unsigned char Letter() const { return static_cast<unsigned char>(value & 0xFF); }
    uint32_t ChildField() const { return (value >> 8) & 0xFFFFF; }
    uint32_t ChildCount() const { return (value >> 28) & 7; }
    bool WordEnd() const { return (value >> 31) != 0; }
  };
  // A node's children: either one node index, or refs at a pool position.
  struct Children {
    uint32_t count = 0;
    bool direct = false;  // `at` is the node index of the only child
    uint64_t at = 0;
  };
  enum class Visit { Continue, Stop };

  // Where node index's record starts in the mapping, and its class k (the
  // extra letters it carries); index must be below the node count.
  uint64_t NodeAt(uint64_t index, size_t& k) const {
    // The class is the last one whose first index is at most index; the
    // firsts never decrease, so it is the number of them (past the first)
    // that are, counted without a branch per class.
    k = size_t{index >= classFirst_[1]} + size_t{index >= classFirst_[2]} + size_t{index >= classFirst_[3]} +
        size_t{index >= classFirst_[4]} + size_t{index >= classFirst_[5]} + size_t{index >= classFirst_[6]} +
        size_t{index >= classFirst_[7]} + size_t{index >= classFirst_[8]};
    return classOffsets_[k] + (index - classFirst_[k]) * (4 + k);
  }
  bool GetNode(uint64_t index, Node& node) const;
  bool ReadChildRef(uint64_t& position, uint64_t& index) const;
  bool ChildrenOf(const Node& node, Children& children) const {
    children = Children{};
    const uint32_t c = node.ChildCount();
    const uint32_t field = node.ChildField();
    if (c == 1) {
      children = {1, true, field};
    } else if (c >= 2) {
      children = {c, false, field};
    } else if (field != kLeaf) {
      if (field >= poolLength_) return false;
      children = {pool_[field], false, static_cast<uint64_t>(field) + 1};
    }
    return true;
  }
  // The i-th child (0-based) of a child set, reading refs in order.
  bool NthChild(const Children& children, uint64_t& position, uint32_t i, uint64_t& index) const;
  // Lookup's walk; node is the index of the node the word ends at, or
  // kNoNode for a word of one letter (it ends in the first-letter table).
  bool FindWord(std::string_view word, Integer& matched, uint64_t& node);
  // FindWord's walk through the trie, without the word memo.
  bool WalkWord(std::string_view word, Integer& matched, uint64_t& node);
  // Makes first's row of the second-letter table from the mapping (see
  // secondRows_) and answers its number; first has children.
  uint16_t MakeSecondRow(unsigned char first);
  static constexpr uint64_t kNoNode = ~uint64_t{0};
  // A node's child field when it has no children.
  static constexpr uint32_t kLeaf = 0xFFFFF;
  bool WalkPrefix(std::string_view prefix, uint64_t& last, size_t& letterAt);
  void EnumerateWords(uint64_t index, size_t position, const std::function<Visit(std::string_view)>& visit);
  Visit VisitCandidate(std::string_view word);
  struct NearWalk;
  void WalkNear(NearWalk& walk, uint64_t index, size_t depth);

  // Phonetic-walk state, valid during FindPhoneticCandidates.
  std::string walkBuffer_;
  uint64_t visitBudget_ = 0;
  uint64_t lastWalkVisits_ = 0;
  rtl::TStrings* candidates_ = nullptr;
  const TPhoneticsMap* map_ = nullptr;
  std::string targetKey_;

  AnsiString fileName_;
  bool active_ = false;
  AnsiString title_;
  Cardinal language_ = 0;
  Cardinal wordCount_ = 0;
  Cardinal nodeCount_ = 0;
  int fd_ = -1;
  const unsigned char* base_ = nullptr;
  uint64_t mappedSize_ = 0;
  uint64_t poolLength_ = 0;
  const unsigned char* pool_ = nullptr;
  const unsigned char* usage_ = nullptr;  // the use levels, when the file has them
  std::array<unsigned char, 2048> firstLetters_{};
  // The children of each first letter's node by their letter, so a look-up
  // does not scan the widest level of the trie. A first letter's row is
  // made on its first look-up after activation: secondRows_[first] is
  // kRowUnmade until then, kRowScan when a child cannot be read from the
  // file (the letter keeps its scan), else kRowFirst + r for row r of
  // secondLetters_ (256 entries a row), which holds, for each letter, the
  // node index of the first child carrying it plus 1, or 0.
  static constexpr uint16_t kRowUnmade = 0, kRowScan = 1, kRowFirst = 2;
  std::array<uint16_t, 256> secondRows_{};
  std::vector<uint32_t> secondLetters_;
  // Below the second letter, the child a set of many children gave for a
  // letter, remembered: a look-up otherwise reads every child before the
  // one it wants, each node from its own place in the file, and the same
  // words come again and again. Direct-mapped entries, made on the first
  // look-up after activation: the low 32 bits hold the set's pool position
  // and the letter, plus one (0 for an empty entry), the high 32 the
  // child's node index plus one (0 for no child with that letter).
  static constexpr size_t kChildMemoBits = 16;
  static constexpr uint32_t kChildMemoFrom = 4;  // smaller sets are read as they stand
  static constexpr uint64_t kChildMemoSetsBelow = uint64_t{1} << 23;  // the position and letter fit the key
  uint64_t* ChildMemo(uint64_t aSetAt, unsigned char aLetter, uint32_t& aKey);
  std::vector<uint64_t> childMemo_;
  // Whole words looked up lately and what the walk answered for each: the
  // words of a page come again and again (each check of a line asks its
  // words anew, and a text's common words make most of it), and a walk
  // reads a node from its own place in the mapping at every letter, where
  // one entry answers at once. Direct-mapped by the word's hash, made on
  // the first look-up after activation, emptied whenever the mapping goes;
  // words longer than an entry holds are walked each time.
  static constexpr size_t kWordMemoBits = 15;
  static constexpr size_t kWordMemoLetters = 23;
  struct WordMemo {
    char text[kWordMemoLetters];
    uint8_t length = 0;  // 0 for an empty entry
    uint8_t matched = 0;
    uint8_t found = 0;
    uint32_t node = 0;  // the walk's node index plus one, 0 for kNoNode
  };
  static_assert(sizeof(WordMemo) == 32, "two entries a cache line");
  std::vector<WordMemo> wordMemo_;
  std::array<uint64_t, 10> classOffsets_{};
  std::array<uint64_t, 10> classFirst_{};
  std::array<uint32_t, 9> classCounts_{};
  Cardinal hitCount_ = 0;
};

}  // namespace spell
