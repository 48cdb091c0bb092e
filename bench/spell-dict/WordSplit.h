#pragma once
// The word splits a peer spell checker is given, so that it does the work
// the component's own split does and checks the same words.
//
// ForEachWord, for the check run's reading of plain words: a word is a run
// of letters and digits (any byte of a UTF-8 sequence counts as a letter),
// an apostrophe between two of them included; everything else separates.
//
// ForEachEditorWord, for live spelling: the editor's split of a block's
// text. A word is a run of characters other than its separators: the signs
// <>()[]{}"',;.:-_!?#/\ and %$*+=@^`|~, blank and tab, the Latin-1 signs
// that are no letters, the typographic quotes and the object stand-in
// character. An apostrophe (straight or typographic) between two letters
// stays inside the word.
#include <cctype>
#include <cstdint>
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

// Whether the text is one character: the component takes any such word,
// listed or not, and the peer is given the same rule.
inline bool IsOneCharacter(std::string_view aWord) {
  if (aWord.empty()) return false;
  const auto lead = static_cast<unsigned char>(aWord[0]);
  const size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
  return aWord.size() == length;
}

namespace editor_split {

inline bool IsSeparator(char32_t c) {
  if (c < 256) {
    static constexpr std::string_view kSigns = "<>()[]{}\"',;.:-_!?#/\\ \t%$*+=@^`|~";
    static constexpr char32_t kLatin1[] = {0xA4, 0xA7, 0xA9, 0xAB, 0xAD, 0xAE, 0xB0, 0xB4, 0xB7, 0xBB, 0xBD, 0xBE};
    if (c < 128) return kSigns.find(static_cast<char>(c)) != std::string_view::npos;
    for (char32_t s : kLatin1)
      if (c == s) return true;
    return false;
  }
  return c == 0x2018 || c == 0x2019 || c == 0x201A || c == 0x201C || c == 0x201D || c == 0x201E || c == 0x2039 ||
         c == 0x203A || c == 0xFFFC;
}

inline bool IsLetter(char32_t c) {
  if (c < 128) return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
  return c >= 0xC0 && c != 0xD7 && c != 0xF7 && !IsSeparator(c);
}

// The code point at aText[aAt] and its length in bytes.
inline char32_t Decode(std::string_view aText, size_t aAt, size_t& aLength) {
  const auto b = [&](size_t i) { return static_cast<unsigned char>(aText[aAt + i]); };
  const unsigned char lead = b(0);
  aLength = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
  if (aAt + aLength > aText.size()) aLength = 1;
  switch (aLength) {
    case 2: return (lead & 0x1Fu) << 6 | (b(1) & 0x3Fu);
    case 3: return (lead & 0x0Fu) << 12 | (b(1) & 0x3Fu) << 6 | (b(2) & 0x3Fu);
    case 4: return (lead & 0x07u) << 18 | (b(1) & 0x3Fu) << 12 | (b(2) & 0x3Fu) << 6 | (b(3) & 0x3Fu);
    default: return lead;
  }
}

}  // namespace editor_split

// Calls each(word) for every word of the text as the editor splits it, in
// order.
template <typename Each>
void ForEachEditorWord(std::string_view text, Each each) {
  using namespace editor_split;
  size_t start = std::string_view::npos;
  char32_t before = 0;  // the character before the one read
  for (size_t i = 0; i < text.size();) {
    size_t length = 0;
    const char32_t c = Decode(text, i, length);
    bool inWord = !IsSeparator(c);
    if (!inWord && (c == '\'' || c == 0x2019) && start != std::string_view::npos && IsLetter(before) &&
        i + length < text.size()) {
      size_t nextLength = 0;
      inWord = IsLetter(Decode(text, i + length, nextLength));
    }
    if (inWord && start == std::string_view::npos) start = i;
    if (!inWord && start != std::string_view::npos) {
      each(text.substr(start, i - start));
      start = std::string_view::npos;
    }
    before = c;
    i += length;
  }
  if (start != std::string_view::npos) each(text.substr(start));
}

}  // namespace spell_bench
