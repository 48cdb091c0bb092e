/*
 * Walks and edits a string by character number, translating to byte offsets only when the text is
 * read or replaced. The offsets are rebuilt on binding and after each replacement, so a change
 * made to the string elsewhere leaves them stale. A correction first steps back over the word with
 * SelectPreviousWord, then calls ReplaceWord or IgnoreWord, which rely on the length stored there.
 */
#include "spell/engine/lx3StringParser.h"

#include <algorithm>

#include "spell/engine/lx3Text.h"

namespace spell {


void TStringParser::Initialize(std::string* text) {
  text_ = text;
  cursor_ = 1;
  endMark_ = false;
  endX_ = 0;
  wordLength_ = 0;
  Index();
}

void TStringParser::Index() {
  starts_.clear();
  const std::string empty;
  const std::string& s = text_ ? *text_ : empty;
  // Plain ASCII is one byte a character: no offsets to keep.
  ascii_ = std::all_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
  if (ascii_) {
    length_ = static_cast<Integer>(s.size());
    return;
  }
  // For "aé b" the offsets are 0, 1, 3, 4 and the end, 5, giving a length of 4. The extra end
  // entry lets Start accept Length() + 1.
  starts_.reserve(s.size() + 1);
  size_t i = 0;
  while (i < s.size()) {
    starts_.push_back(i);
    int32_t cp = 0;
    i += DecodeUtf8Char(s, i, cp);
  }
  starts_.push_back(s.size());
  length_ = static_cast<Integer>(starts_.size()) - 1;
}

size_t TStringParser::Start(Integer x) const {
  return ascii_ ? static_cast<size_t>(x) - 1 : starts_[static_cast<size_t>(x) - 1];
}

char TStringParser::CharAt(Integer x) const {
  if (x < 1 || x > Length()) return 0;
  // Read for every character the checking walks: an ASCII byte is its own
  // engine character.
  if (ascii_) return (*text_)[static_cast<size_t>(x) - 1];
  int32_t cp = 0;
  DecodeUtf8Char(*text_, Start(x), cp);
  return EngineCharOf(cp);
}

char TStringParser::GetChar() { return CharAt(cursor_); }

std::string TStringParser::GetLine() {
  std::string line;
  line.reserve(static_cast<size_t>(Length()));
  for (Integer x = 1; x <= Length(); ++x) line += CharAt(x);
  return line;
}

bool TStringParser::MoveNext() {
  // The result tells whether the cursor stood on a character before the step; the cursor advances
  // even when the answer is false.
  bool ok = cursor_ <= Length();
  ++cursor_;
  if (endMark_ && cursor_ > endX_) ok = false;
  return ok;
}

bool TStringParser::MovePrevious() {
  if (cursor_ <= 1) return false;
  --cursor_;
  return true;
}

void TStringParser::SetPosition(Integer x, Integer, Integer kind) {
  if (kind == 0) {
    cursor_ = std::max(1, x);
  } else if (kind == 1) {
    endX_ = x;
    endMark_ = true;
  }
}

void TStringParser::GetPosition(Integer& x, Integer& y) {
  x = cursor_;
  y = 0;
}

void TStringParser::SelectPreviousWord(Integer length) {
  wordLength_ = length;
  cursor_ -= length;
}

void TStringParser::ReplaceWord(const std::string& word, Integer) {
  const auto newLength = static_cast<Integer>(word.size());
  // The end mark moves with the text behind it: a 3-letter word replaced by 5 letters takes a mark
  // at 10 to 12.
  if (endMark_) endX_ += newLength - wordLength_;
  if (text_) {
    const Integer first = std::clamp(cursor_, 1, Length() + 1);
    // Using first as the lower bound keeps to - from from wrapping below zero.
    const Integer last = std::clamp(cursor_ + wordLength_, first, Length() + 1);
    const size_t from = Start(first);
    const size_t to = Start(last);
    text_->replace(from, to - from, FromEngineText(word));
    Index();
  }
  cursor_ += newLength;
}

void TStringParser::IgnoreWord(Integer) { cursor_ += wordLength_; }

void TStringParser::GetCursorPosition(Integer& x, Integer& y) { GetPosition(x, y); }

void TStringParser::GetSelectionPosition(Integer& startX, Integer& startY, Integer& endX, Integer& endY) {
  startX = endX = cursor_;
  startY = endY = 0;
}

}  // namespace spell
