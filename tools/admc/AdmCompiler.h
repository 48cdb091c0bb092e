#pragma once
// Compiles a word list into a main dictionary (".adm"): the letter trie the
// spell checker maps and searches in place. Also linked into the spell
// checker's tests, which compile small lists of their own.
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace admc {

// A word list that cannot be compiled; the message names the line.
class CompileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct Options {
  std::string title = "American English";  // UTF-8, at most 255 UTF-16 units
  uint32_t language = 1033;                 // Windows language identifier
  // The line after the banner's NUL: where the words came from.
  std::string sourceNote;
  // Lists of words in wider use (as PrepareWords gives them), wider lists
  // first: a word's use level is the number of these lists that hold it
  // (at most 3). With any list given, the file carries the levels after
  // its last table, where the spell checker ranks suggestions by them.
  std::vector<std::vector<std::string>> usageLists;
};

// The section the word use levels take after the file's last table: this
// tag, the node count (32-bit), then two bits per node index (node i in
// bits 2 (i mod 4) of byte i div 4), the level of the word ending there.
inline constexpr char kUsageTag[8] = {'W', 'o', 'r', 'd', 'U', 's', 'e', '1'};

struct Statistics {
  uint32_t words = 0;
  uint32_t nodes = 0;
  uint32_t classCounts[9] = {};
  uint32_t poolLength = 0;
  bool threeByteReferences = false;  // 65,535 nodes or more
};

// UTF-8 lines (a trailing CR is a line end) to the dictionary's words in
// Windows-1252, byte-sorted without duplicates. Empty lines are skipped;
// "X's" is dropped when X itself is listed. A word 1252 cannot hold, one
// holding a control character or one longer than 511 bytes raises
// CompileError naming its 1-based line.
std::vector<std::string> PrepareWords(const std::vector<std::string>& lines);

// The file's bytes for words byte-sorted without duplicates (as
// PrepareWords gives them). Raises CompileError when a child field or pool
// offset would reach 0xFFFFF. The same input always gives the same bytes.
std::string Compile(const std::vector<std::string>& words, const Options& options, Statistics* stats = nullptr);

}  // namespace admc
