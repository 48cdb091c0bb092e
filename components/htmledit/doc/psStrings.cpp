/*
 * Gathers the editor's text work: entity decoding and encoding, searching, trimming and splitting,
 * number parsing, a ring buffer, a tokenizer and charset handling. Positions passed in and out are
 * 1-based, while the code inside works on 0-based containers, hence the many shifts by one. "Not
 * found" is 0 in some functions and -1 in others, so check which before swapping one for another.
 * Both decoders share one template that asks the process-wide entity table, and charset names go
 * through the process-wide code-page table.
 */
#include "htmledit/doc/psStrings.h"

#include <algorithm>
#include <map>
#include <mutex>
#include <string_view>

#include "htmledit/doc/psLookupLists.h"
#include "rtl/Convert.h"
#include "rtl/Strings.h"

namespace htmldoc {

// ---------------------------------------------------------------------------
// TpsStrings

AnsiString TpsStrings::LowerCase(const AnsiString& aText) { return rtl::LowerCase(aText); }

// Goes through UTF-8 so that wide text follows the same case rules as LowerCase.
WideString TpsStrings::WideLowerCase(const WideString& aText) {
  return rtl::Utf8ToWide(rtl::LowerCase(rtl::WideToUtf8(aText)));
}

AnsiString TpsStrings::UpperCase(const AnsiString& aText) { return rtl::UpperCase(aText); }

WideString TpsStrings::WideUpperCase(const WideString& aText) {
  return rtl::Utf8ToWide(rtl::UpperCase(rtl::WideToUtf8(aText)));
}

AnsiString TpsStrings::Trim(const AnsiString& aText) { return rtl::Trim(aText); }

Integer TpsStrings::CompareText(const AnsiString& aText1, const AnsiString& aText2) {
  return rtl::CompareText(aText1, aText2);
}

Integer TpsStrings::Pos(const AnsiString& aSubText, const AnsiString& aText) {
  return rtl::Pos(aSubText, aText);
}

AnsiString TpsStrings::IntToStr(Integer aValue) { return rtl::IntToStr(aValue); }

AnsiString TpsStrings::Format(const AnsiString& aFormat, const std::vector<rtl::FormatArg>& aArgs) {
  return rtl::Format(aFormat, aArgs);
}

// Returns the 1-based position of the first character of aText that is in aChars, or 0 when there
// is none or aStart lies past the end. Searching "a,b" for ";," from 1 gives 2.
Integer TpsStrings::FindFirstOf(const AnsiString& aChars, const AnsiString& aText, Integer aStart) {
  if (aStart < 1) aStart = 1;
  const auto at = aText.find_first_of(aChars, static_cast<size_t>(aStart - 1));
  return at == AnsiString::npos ? 0 : static_cast<Integer>(at) + 1;
}

// ---------------------------------------------------------------------------
// Entities

namespace {

constexpr Integer kReplacementChar = 0xFFFD;

bool IsNumericReferenceChar(char32_t c) {
  // What may stand between "&#" and ";" of a reference under the number
  // rules: digits, hexadecimal letters, the prefixes, a sign, leading blanks.
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F') ||
         c == 'x' || c == 'X' || c == '$' || c == '+' || c == '-' || c == ' ' || c == '\t';
}

// Both ends are included, hence the + 1. The two overloads let the scanner template turn a span of
// either text type into the 8-bit key the entity table expects.
AnsiString SpanToAnsi(const AnsiString& aText, size_t aFrom, size_t aTo) {
  return aText.substr(aFrom, aTo - aFrom + 1);
}
AnsiString SpanToAnsi(const WideString& aText, size_t aFrom, size_t aTo) {
  return rtl::WideToUtf8(std::u16string_view(aText).substr(aFrom, aTo - aFrom + 1));
}

// Scans text for entities the way both decoders do. The search for ";" is
// remembered between "&"s, and only spans that can be an entity are looked
// up, so that a text full of "&" without a ";" near stays linear.
template <typename Text>
class EntityScanner {
 public:
  explicit EntityScanner(const Text& aText)
      : FText(aText), FTable(HtmlCodeTable()), FMaxNamed(FTable.MaxEntityLength()) {}

  // At the "&" at aAt: True with the code point and the index after the
  // entity (one or two references) when an entity starts there.
  bool DecodeAt(size_t aAt, Integer& aCode, size_t& aNext) {
    size_t semi = 0;
    Integer raw = 0;
    if (!TryEntity(aAt, aCode, semi, raw)) return false;
    aNext = semi + 1;
    // Older writers wrote a character beyond U+FFFF as the references of its
    // two surrogates.
    if (raw >= 0xD800 && raw <= 0xDBFF && aNext < FText.size() && FText[aNext] == '&') {
      // TryEntity may move the remembered ";" forward here even if the second reference is then
      // rejected. That does no harm, because it is still the first ";" after aNext, where decoding
      // goes on.
      Integer lowCode = 0;
      size_t lowSemi = 0;
      Integer low = 0;
      if (TryEntity(aNext, lowCode, lowSemi, low) && low >= 0xDC00 && low <= 0xDFFF) {
        // For "&#55357;&#56832;" raw is 0xD83D and low is 0xDE00, so the sum is 0x10000 + 0xF400 +
        // 0x200 = 0x1F600. Without a matching low half the first reference stays U+FFFD and the
        // second is decoded on its own.
        aCode = 0x10000 + ((raw - 0xD800) << 10) + (low - 0xDC00);
        aNext = lowSemi + 1;
      }
    }
    // A numeric reference arrives here already checked, but DefineEntity accepts any code from 0
    // to 65535, so a named entity may still carry 0 or a surrogate.
    aCode = SanitizeCodePoint(aCode);
    return true;
  }

 private:
  // aRaw is the unchecked value of a numeric reference, -1 for a named one.
  bool TryEntity(size_t aAt, Integer& aCode, size_t& aSemi, Integer& aRaw) {
    aRaw = -1;
    // The remembered ";" is the first one after an earlier "&". As long as it lies beyond aAt it
    // is also the first one after aAt, so a new search is needed only once it has been passed.
    if (FSemi == Text::npos || FSemi < aAt + 1) {
      FSemi = FText.find(';', aAt + 1);
      if (FSemi == Text::npos) {
        // No ";" anywhere after: no later "&" can find one either.
        FSemi = FText.size() + 1;
      }
    }
    if (FSemi >= FText.size()) return false;
    aSemi = FSemi;
    const size_t length = FSemi - aAt + 1;
    const bool numeric = length >= 4 && FText[aAt + 1] == '#';
    // A span longer than any named entity can only be a number, perhaps with many leading zeros.
    // The check stops at the first character no number may hold, "&" included, so overlapping
    // spans are not copied again and again.
    if (length > FMaxNamed) {
      if (!numeric) return false;
      for (size_t i = aAt + 2; i < FSemi; ++i)
        if (!IsNumericReferenceChar(static_cast<char32_t>(FText[i]))) return false;
    }
    const AnsiString entity = SpanToAnsi(FText, aAt, FSemi);
    if (!FTable.TryGetEntityChar(entity, aCode)) return false;
    Integer raw = 0;
    // The table has already turned a surrogate into U+FFFD, so the raw number is parsed again only
    // for that result. DecodeAt needs it to recognise a surrogate pair.
    if (numeric && aCode == kReplacementChar && TryParseCharacterReference(entity, raw)) aRaw = raw;
    return true;
  }

  const Text& FText;
  const TpsHtmlCodeTable& FTable;
  size_t FMaxNamed;
  size_t FSemi = Text::npos;
};

// Makes a single pass and never rescans what it has written, so "&amp;lt;" becomes "&lt;" and not
// "<". An "&" that starts no entity is copied as it is, and scanning resumes at the next
// character. aAppend writes the code point in the encoding of the result.
template <typename Text, typename Append>
Text Decode(const Text& aText, Append aAppend) {
  Text result;
  result.reserve(aText.size());
  EntityScanner<Text> scanner(aText);
  size_t i = 0;
  while (i < aText.size()) {
    const auto c = aText[i];
    Integer code = 0;
    size_t next = 0;
    if (c == '&' && scanner.DecodeAt(i, code, next)) {
      aAppend(result, code);
      i = next;
    } else {
      result += c;
      ++i;
    }
  }
  return result;
}

}  // namespace

AnsiString DecodeEntities(const AnsiString& aText) {
  // The 8-bit text is in the system code page, UTF-8: every decoded
  // character is written as its UTF-8 bytes.
  return Decode(aText, rtl::AppendUtf8);
}

WideString DecodeEntitiesW(const WideString& aText) { return Decode(aText, rtl::AppendUtf16); }

AnsiString EncodeEntities(const WideString& aText, bool aNumeric) {
  const TpsHtmlCodeTable& table = HtmlCodeTable();
  AnsiString result;
  result.reserve(aText.size());
  AnsiString entity;
  for (size_t i = 0; i < aText.size(); ++i) {
    Integer code = aText[i];
    // Joins a surrogate pair into one code point, so that it is looked up and written as one
    // reference. The extra ++i skips the low half.
    if (code >= 0xD800 && code <= 0xDBFF && i + 1 < aText.size() && aText[i + 1] >= 0xDC00 &&
        aText[i + 1] <= 0xDFFF) {
      code = 0x10000 + ((code - 0xD800) << 10) + (aText[i + 1] - 0xDC00);
      ++i;
    }
    if (table.GetEntity(code, entity)) {
      // aNumeric changes only how the entity is spelled; the table alone decides which characters
      // get one.
      result += aNumeric ? "&#" + rtl::IntToStr(code) + ";" : entity;
    } else if (code < 256) {
      result += static_cast<char>(code);
    } else {
      result += "&#" + rtl::IntToStr(code) + ";";
    }
  }
  return result;
}

// ---------------------------------------------------------------------------
// Plain helpers

namespace {
bool IsWhite(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
}  // namespace

// A run of white space becomes one space, written only when another character follows. Leading
// runs are dropped because the result is still empty, trailing ones because the pending space is
// never written: " a \n b " gives "a b".
AnsiString CollapseWhitespace(const AnsiString& aText) {
  AnsiString result;
  bool pending = false;
  for (char c : aText) {
    if (IsWhite(c)) {
      pending = !result.empty();
    } else {
      if (pending) result += ' ';
      pending = false;
      result += c;
    }
  }
  return result;
}

// Removes spaces only; tabs and line breaks at the ends stay, unlike with TpsStrings::Trim.
AnsiString TrimSpaces(const AnsiString& aText) {
  const auto first = aText.find_first_not_of(' ');
  if (first == AnsiString::npos) return {};
  const auto last = aText.find_last_not_of(' ');
  return aText.substr(first, last - first + 1);
}

void DeleteFirstChar(AnsiString& aText) { rtl::Delete(aText, 1, 1); }

// Reads hexadecimal digits after leading spaces and stops at the first other character, so "1Fz"
// gives 31 and a text without digits gives 0. There is no overflow check: only the low 32 bits are
// kept, and "FFFFFFFF" gives -1.
Integer HexToInt(const AnsiString& aText) {
  std::string_view text = aText;
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  uint32_t value = 0;
  for (char c : text) {
    int digit;
    if (c >= '0' && c <= '9')
      digit = c - '0';
    else if (c >= 'a' && c <= 'f')
      digit = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F')
      digit = c - 'A' + 10;
    else
      break;
    value = value * 16 + static_cast<uint32_t>(digit);
  }
  return static_cast<Integer>(value);
}

// Always gives two lower-case digits: 10 becomes "0a".
AnsiString ByteToHex(Byte aValue) {
  static const char kDigits[] = "0123456789abcdef";
  return {kDigits[aValue >> 4], kDigits[aValue & 0x0F]};
}

// Scans the original text once, so a match that only forms when the pieces close up stays:
// deleting "ab" from "aabb" leaves "ab". The empty-text guard matters, since an empty search text
// is found everywhere and the loop would not end.
void DeleteAll(AnsiString& aText, const AnsiString& aSubText) {
  if (aSubText.empty()) return;
  AnsiString result;
  size_t from = 0;
  for (size_t at = aText.find(aSubText); at != AnsiString::npos; at = aText.find(aSubText, from)) {
    result.append(aText, from, at - from);
    from = at + aSubText.size();
  }
  result.append(aText, from, AnsiString::npos);
  aText = std::move(result);
}

// Empty parts are kept, so "a; b;" split at ";" gives "a", "b" and "". Only a wholly empty text
// gives no parts; a text of spaces gives one empty part.
TStringArray SplitAndTrim(const AnsiString& aText, char aSeparator) {
  TStringArray parts;
  if (aText.empty()) return parts;
  size_t from = 0;
  for (;;) {
    const size_t at = aText.find(aSeparator, from);
    if (at == AnsiString::npos) {
      parts.push_back(TrimSpaces(aText.substr(from)));
      return parts;
    }
    parts.push_back(TrimSpaces(aText.substr(from, at - from)));
    from = at + 1;
  }
}

// Every line is ended with CR LF, the last one included. TextToStringList relies on that and adds
// no empty item after a final CR LF.
AnsiString StringsToText(const rtl::TStrings& aStrings) {
  AnsiString text;
  for (Integer i = 0; i < aStrings.Count(); ++i) {
    text += aStrings.Get(i);
    text += "\r\n";
  }
  return text;
}

// Only CR LF ends a line; a lone CR or LF stays inside its item. "a\r\n\r\nb" gives "a", "" and
// "b".
std::unique_ptr<rtl::TStringList> TextToStringList(const AnsiString& aText) {
  auto list = std::make_unique<rtl::TStringList>();
  size_t from = 0;
  for (;;) {
    const size_t at = aText.find("\r\n", from);
    if (at == AnsiString::npos) {
      if (from < aText.size()) list->Add(aText.substr(from));
      return list;
    }
    list->Add(aText.substr(from, at - from));
    from = at + 2;
  }
}

// The separator depends on aText being non-empty, so an empty first item leaves no trace.
void AppendSeparated(AnsiString& aText, const AnsiString& aItem) {
  if (!aText.empty()) aText += ';';
  aText += aItem;
}

bool IsWideBlank(WideChar aChar) { return aChar == u' ' || aChar == u'\t'; }
bool IsBlank(char aChar) { return aChar == ' ' || aChar == '\t'; }

// Val reports success with a code of 0. On failure aValue keeps its old value, so callers can
// preset a default.
bool TryParseInt(const AnsiString& aText, Integer& aValue) {
  Integer code = 0;
  Integer value = 0;
  rtl::Val(aText, value, code);
  if (code != 0) return false;
  aValue = value;
  return true;
}

bool IsWideQuote(WideChar aChar) { return aChar == u'\'' || aChar == u'"'; }

AnsiString SpaceString(Integer aCount) { return rtl::StringOfChar(' ', aCount); }

void TrimTrailingBlanksW(WideString& aText) {
  while (!aText.empty() && IsWideBlank(aText.back())) aText.pop_back();
}

// Text already as long as aWidth is returned whole, never cut: "7" with width 3 gives "007".
AnsiString ZeroPad(const AnsiString& aText, Integer aWidth) {
  const Integer missing = aWidth - static_cast<Integer>(aText.size());
  return missing > 0 ? AnsiString(missing, '0') + aText : aText;
}

void TrimLeadingBlanksW(WideString& aText) {
  size_t n = 0;
  while (n < aText.size() && IsWideBlank(aText[n])) ++n;
  aText.erase(0, n);
}

void TrimLeadingBlanks(AnsiString& aText) {
  size_t n = 0;
  while (n < aText.size() && IsBlank(aText[n])) ++n;
  aText.erase(0, n);
}

// Keeps the first blank of each run as it is, so a tab followed by spaces stays a tab. The
// comparison looks at the source, not the result; a run at either end shrinks to one blank but
// does not vanish.
WideString CollapseBlanksW(const WideString& aText) {
  WideString result;
  result.reserve(aText.size());
  for (size_t i = 0; i < aText.size(); ++i)
    if (!(IsWideBlank(aText[i]) && i > 0 && IsWideBlank(aText[i - 1]))) result += aText[i];
  return result;
}

WideString WideCharToWideString(WideChar aChar) { return WideString(1, aChar); }
AnsiString CharToString(char aChar) { return AnsiString(1, aChar); }

// Takes the first number off a comma-separated list: "10, 20" gives 10 and leaves " 20", and the
// next call gives 20 and empties the list. When the number does not parse, both aList and aValue
// stay unchanged.
bool PopListInteger(AnsiString& aList, Integer& aValue) {
  const Integer comma = rtl::Pos(",", aList);
  Integer value = 0;
  if (comma >= 2) {
    if (!TryParseInt(TrimSpaces(rtl::Copy(aList, 1, comma - 1)), value)) return false;
    rtl::Delete(aList, 1, comma);
  } else {
    if (!TryParseInt(TrimSpaces(aList), value)) return false;
    aList.clear();
  }
  aValue = value;
  return true;
}

bool IsDelimiterChar(WideChar aChar) {
  switch (aChar) {
    case u'(': case u')': case u'[': case u']': case u'"': case u',': case u';':
    case u'.': case u':': case u'-': case u'_': case u'!': case u'?': case u'#':
      return true;
    default:
      return false;
  }
}

// Sorts characters into 0 for blanks, 1 for delimiters and 2 for the rest, so that a change of
// class marks a boundary.
Integer GetCharClass(WideChar aChar) {
  if (IsWideBlank(aChar)) return 0;
  if (IsDelimiterChar(aChar)) return 1;
  return 2;
}

// Both positions are included: from 2 to 4 copies three characters.
AnsiString CopyFromTo(const AnsiString& aText, Integer aFrom, Integer aTo) {
  return rtl::Copy(aText, aFrom, aTo - aFrom + 1);
}

AnsiString TextBetweenChars(const AnsiString& aText, char aOpen, char aClose) {
  const Integer open = rtl::Pos(AnsiString(1, aOpen), aText);
  if (open == 0) return {};
  const Integer close = rtl::Pos(AnsiString(1, aClose), aText);
  if (close - open - 1 < 1) return {};
  return rtl::Copy(aText, open + 1, close - open - 1);
}

// aPos is always written, -1 on failure. A start below 1 counts as 1.
bool FindCharW(const WideString& aText, WideChar aChar, Integer aStart, Integer& aPos) {
  const Integer length = static_cast<Integer>(aText.size());
  for (Integer i = std::max(aStart, 1); i <= length; ++i) {
    if (aText[i - 1] == aChar) {
      aPos = i;
      return true;
    }
  }
  aPos = -1;
  return false;
}

// Searches downwards from aStart to aLowest, both included. A start beyond the end is pulled back
// to the last character, so an empty text runs no loop at all.
bool FindCharBackW(const WideString& aText, WideChar aChar, Integer aLowest, Integer aStart,
                   Integer& aPos) {
  const Integer lowest = std::max(aLowest, 1);
  for (Integer i = std::min(aStart, static_cast<Integer>(aText.size())); i >= lowest; --i) {
    if (aText[i - 1] == aChar) {
      aPos = i;
      return true;
    }
  }
  aPos = -1;
  return false;
}

Integer LastPos(const AnsiString& aText, const AnsiString& aSubText) {
  if (aSubText.empty()) return -1;
  const auto at = aText.rfind(aSubText);
  return at == AnsiString::npos ? -1 : static_cast<Integer>(at) + 1;
}

// An empty aSubText counts as not found, and PosEx's 0 is turned into the -1 that the other
// finders here give.
bool FindSubString(const AnsiString& aText, const AnsiString& aSubText, Integer aStart,
                   Integer& aPos) {
  const Integer at = aSubText.empty() ? 0 : rtl::PosEx(aSubText, aText, std::max(aStart, 1));
  aPos = at == 0 ? -1 : at;
  return at != 0;
}

Integer SkipSpaces(const AnsiString& aText, Integer aPos) {
  for (Integer i = std::max(aPos, 1); i <= static_cast<Integer>(aText.size()); ++i)
    if (aText[i - 1] != ' ') return i;
  return -1;
}

Integer FindCharNotInSetW(const WideString& aText, const WideString& aSet, bool aFromStart) {
  const auto at = aFromStart ? aText.find_first_not_of(aSet) : aText.find_last_not_of(aSet);
  return at == WideString::npos ? -1 : static_cast<Integer>(at) + 1;
}

namespace {
template <typename Text>
void ReplaceEvery(Text& aText, const Text& aOld, const Text& aNew) {
  if (aOld.empty()) return;
  // Resumes after the inserted text, so a replacement that contains the search text, such as "a"
  // to "aa", does not loop forever.
  for (size_t at = aText.find(aOld); at != Text::npos; at = aText.find(aOld, at + aNew.size()))
    aText.replace(at, aOld.size(), aNew);
}
}  // namespace

void ReplaceAllW(WideString& aText, const WideString& aOld, const WideString& aNew) {
  ReplaceEvery(aText, aOld, aNew);
}

void ReplaceAll(AnsiString& aText, const AnsiString& aOld, const AnsiString& aNew) {
  ReplaceEvery(aText, aOld, aNew);
}

// Each tab becomes exactly aCount fill characters, whatever its column. With aCount at 0 or below
// the tabs are kept, not removed.
void ExpandTabsW(WideString& aText, WideChar aFill, Integer aCount) {
  if (aCount <= 0) return;
  WideString result;
  result.reserve(aText.size());
  for (WideChar c : aText) {
    if (c == u'\t')
      result.append(static_cast<size_t>(aCount), aFill);
    else
      result += c;
  }
  aText = std::move(result);
}

void SpacesToNbsp(WideString& aText) {
  const WideChar nbsp = static_cast<WideChar>(HtmlCodeTable().GetNbspChar());
  // Turns every space followed by another space into a no-break one, so the last of a run stays
  // ordinary: three spaces become two no-break ones and a space. Writing i + 1 < size instead of
  // size - 1 keeps the unsigned arithmetic right for an empty text.
  for (size_t i = 0; i + 1 < aText.size(); ++i)
    if (aText[i] == u' ' && aText[i + 1] == u' ') aText[i] = nbsp;
}

// Peels the value from outside in: "url( 'a.png' )" loses "url", then the brackets, then the
// quotes, with spaces trimmed at each step, and gives "a.png". Quotes are optional. A value of
// another form gives an empty text, as does an empty address.
AnsiString ExtractCssUrl(const AnsiString& aValue) {
  AnsiString text = TrimSpaces(aValue);
  if (text.size() < 3 || rtl::CompareText(text.substr(0, 3), "url") != 0) return {};
  text = TrimSpaces(text.substr(3));
  if (text.size() <= 2 || text.front() != '(' || text.back() != ')') return {};
  text = TrimSpaces(text.substr(1, text.size() - 2));
  const auto isQuote = [](char c) { return c == '"' || c == '\''; };
  if (text.size() >= 2 && isQuote(text.front()) && isQuote(text.back()))
    text = TrimSpaces(text.substr(1, text.size() - 2));
  return text;
}

namespace {

// As TpsStrings::Trim trims (control characters and spaces), without a copy.
std::string_view TrimView(std::string_view aText) {
  size_t first = 0, last = aText.size();
  while (first < last && static_cast<uint32_t>(aText[first]) <= 32) ++first;
  while (last > first && static_cast<uint32_t>(aText[last - 1]) <= 32) --last;
  return aText.substr(first, last - first);
}

bool TryParseFloatView(std::string_view aText, double& aValue) {
  double value = 0;
  Integer code = 0;
  rtl::Val(TrimView(aText), value, code);
  if (code != 0) return false;
  aValue = value;
  return true;
}

}  // namespace

bool ParsePercentage(const AnsiString& aText, double& aValue) {
  const std::string_view text = TrimView(aText);
  if (text.empty() || text.back() != '%') return false;
  double value = 0;
  // The number is trimmed again after the "%" is cut off, so "50 %" gives 50. Writing !(value >=
  // 0) rejects a NaN as well as negative numbers; aValue is set only on success.
  if (!TryParseFloatView(text.substr(0, text.size() - 1), value) || !(value >= 0)) return false;
  aValue = value;
  return true;
}

bool TryParseFloat(const AnsiString& aText, double& aValue) { return TryParseFloatView(aText, aValue); }

// ---------------------------------------------------------------------------
// TpsStringRingBuffer

TpsStringRingBuffer::TpsStringRingBuffer(Integer aCapacity)
    : FCapacity(std::clamp<Integer>(aCapacity, 1, 256)) {}

// When the buffer is full, the oldest character, at the 1-based FStart, is overwritten and FStart
// moves to the next oldest, going back to 1 after FCapacity. With capacity 3, "abc" followed by
// "d" is stored as "dbc" with FStart 2.
void TpsStringRingBuffer::Add(char aChar) {
  if (FLength >= FCapacity) {
    FBuffer[FStart - 1] = aChar;
    FStart = FStart == FCapacity ? 1 : FStart + 1;
  } else {
    ++FLength;
    FBuffer[FLength - 1] = aChar;
  }
}

void TpsStringRingBuffer::AddText(std::string_view aText) {
  // Only the last FCapacity characters can survive, so the earlier ones are skipped instead of
  // being written and overwritten.
  if (aText.size() > static_cast<size_t>(FCapacity)) aText.remove_prefix(aText.size() - FCapacity);
  for (char c : aText) Add(c);
}

AnsiString TpsStringRingBuffer::GetText() const {
  // The text wraps when its last character would lie past FCapacity. For "dbc" with FStart 2 that
  // is 2 + 3 - 1 = 4 > 3, so "bc" is taken from the end and "d" from the front.
  if (FStart + FLength - 1 > FCapacity) {
    AnsiString text(FBuffer + FStart - 1, FCapacity - FStart + 1);
    text.append(FBuffer, FLength - (FCapacity - FStart + 1));
    return text;
  }
  return AnsiString(FBuffer + FStart - 1, FLength);
}

// ---------------------------------------------------------------------------
// TpsTokenParser

bool TpsTokenParser::NextToken(char aDelimiter, AnsiString& aToken) {
  const Integer length = static_cast<Integer>(FText.size());
  while (FPosition <= length && FText[FPosition - 1] == aDelimiter) ++FPosition;
  const Integer start = FPosition;
  while (FPosition <= length && FText[FPosition - 1] != aDelimiter) ++FPosition;
  // At the end start is length + 1, which makes the substr offset equal to the size; that is still
  // valid and gives an empty token.
  aToken = FText.substr(start - 1, FPosition - start);
  return !aToken.empty();
}

// ---------------------------------------------------------------------------
// TpsCharacterEncoding

TpsCharacterEncoding::TpsCharacterEncoding(const AnsiString& aCharsetName) {
  SetCharsetName(aCharsetName);
}

// The code page is taken as given, without a look in the table. One that has no row there gives an
// empty charset name and 0 bits.
TpsCharacterEncoding TpsCharacterEncoding::CreateFromCodePage(Integer aCodePage) {
  TpsCharacterEncoding encoding;
  encoding.FCodePage = aCodePage;
  return encoding;
}

void TpsCharacterEncoding::SetCharsetName(const AnsiString& aName) {
  // An unknown name gives code page 0, which CanEncode treats as UTF-8.
  FCodePage = CodepageTable().GetCodePage(aName);
}

AnsiString TpsCharacterEncoding::GetCharsetName() const {
  return CodepageTable().GetCharsetName(FCodePage);
}

Integer TpsCharacterEncoding::GetCharBits() const { return CodepageTable().GetCharBits(FCodePage); }

WideString TpsCharacterEncoding::Decode(std::string_view aBytes) const {
  return rtl::DecodeCodePage(FCodePage, aBytes);
}

rtl::EncodeResult TpsCharacterEncoding::Encode(const WideString& aText) const {
  return rtl::EncodeCodePage(FCodePage, aText);
}

namespace {

bool IsUnicodeCodePage(Integer aCodePage) {
  return aCodePage == rtl::CP_UTF8 || aCodePage == rtl::CP_UTF7 || aCodePage == 1200 || aCodePage == 1201 ||
         aCodePage == 12000 || aCodePage == 12001;
}

// Which characters of the basic plane a code page holds, found once per
// code page by encoding them all and reading the refusals.
const std::vector<bool>& HeldCharacters(Integer aCodePage) {
  // The lock covers both the look-up and the building, so two threads cannot build the same table.
  // The returned reference outlives the lock because entries are never removed and a finished
  // table is not changed.
  static std::mutex lock;
  static std::map<Integer, std::unique_ptr<std::vector<bool>>> tables;
  std::lock_guard<std::mutex> guard(lock);
  auto& table = tables[aCodePage];
  if (!table) {
    table = std::make_unique<std::vector<bool>>(0x10000, false);
    WideString all;
    std::vector<char32_t> codes;
    for (char32_t c = 0; c <= 0xFFFF; ++c) {
      // Surrogates are no characters, so they are left out. From there on positions in the text
      // and code points differ: position 0xD800 holds U+E000, which is why codes maps refusals
      // back.
      if (c >= 0xD800 && c <= 0xDFFF) continue;
      all += static_cast<WideChar>(c);
      codes.push_back(c);
    }
    if (rtl::IsCodePageSupported(aCodePage)) {
      const rtl::EncodeResult result = rtl::EncodeCodePage(aCodePage, all);
      for (char32_t c : codes) (*table)[c] = true;
      for (Integer position : result.unmappable) (*table)[codes[position]] = false;
    } else {
      // For a code page the system cannot convert, only ASCII is taken as encodable.
      for (char32_t c = 0; c < 0x80; ++c) (*table)[c] = true;
    }
  }
  return *table;
}

}  // namespace

bool TpsCharacterEncoding::CanEncode(char32_t aCodePoint) const {
  const Integer codePage = FCodePage == 0 ? rtl::CP_UTF8 : FCodePage;
  if (aCodePoint >= 0xD800 && aCodePoint <= 0xDFFF) return false;
  if (IsUnicodeCodePage(codePage)) return aCodePoint <= 0x10FFFF;
  // The table ends at U+FFFF, so this check must come before the index. A code page that is not a
  // Unicode one is taken to hold nothing beyond it.
  if (aCodePoint > 0xFFFF) return false;
  return HeldCharacters(codePage)[aCodePoint];
}

bool TpsCharacterEncoding::IsKnownCharset(const AnsiString& aName) {
  return CodepageTable().GetCodePage(aName) != 0;
}

// Takes everything after the first "=", trimmed: "text/html; charset=utf-8" gives "utf-8". The
// name is not checked here; IsKnownCharset does that.
AnsiString TpsCharacterEncoding::ExtractCharset(const AnsiString& aContentType) {
  const auto at = aContentType.find('=');
  if (at == AnsiString::npos) return {};
  return TpsStrings::Trim(aContentType.substr(at + 1));
}

// ---------------------------------------------------------------------------
// TpsWidestringList

void TpsWidestringList::Add(const WideString& aText) {
  // FCount is the number of items, while FItems.size() includes spare slots and must not be read
  // as the count. The first Add makes 17 slots, and the eighteenth grows them to 34.
  if (static_cast<Integer>(FItems.size()) < FCount + 1) FItems.resize(FCount + 17);
  FItems[FCount] = aText;
  ++FCount;
}

}  // namespace htmldoc
