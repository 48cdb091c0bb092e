#pragma once
// The word split a peer spell checker is given, so that it does the work
// the component's own split does: a word is a run of letters and digits
// (any byte of a UTF-8 sequence counts as a letter), an apostrophe between
// two of them included; everything else separates.
#include <cctype>
#include <string_view>

namespace spell_bench {

inline bool IsWordByte(unsigned char c) { return std::isalnum(c) != 0 || c >= 0x80; }

// Calls each(word) for every word of the text, in order.
template <typename Each>
void ForEachWord(std::string_view text, Each each) {
  for (size_t i = 0; i < text.size();) {
    if (!IsWordByte(static_cast<unsigned char>(text[i]))) {
      ++i;
      continue;
    }
    size_t end = i;
    while (end < text.size() &&
           (IsWordByte(static_cast<unsigned char>(text[end])) ||
            (text[end] == '\'' && end + 1 < text.size() && IsWordByte(static_cast<unsigned char>(text[end + 1])))))
      ++end;
    each(text.substr(i, end - i));
    i = end;
  }
}

}  // namespace spell_bench
