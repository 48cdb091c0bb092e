/*
 * Takes cell texts apart and puts them together: dates, numbers, links, line breaks, quoting, wide
 * characters and capitals. The functions keep no state between calls; where separators, field
 * order or a code page matter, the caller passes the locale. Positions count from 1, with 0 for
 * nothing found in the searches built on Pos, while direct indexing counts from 0, hence the many
 * i - 1. Some functions are counterparts that must change together: encoding and decoding line
 * breaks, packing and unpacking them, and the two directions of wide text.
 */
#include "grid/model/GridUtils.h"

#include <algorithm>
#include <array>

#include "rtl/CodePages.h"
#include "rtl/Convert.h"
#include "rtl/DateTime.h"
#include "rtl/Exceptions.h"
#include "rtl/Strings.h"

namespace grid {

using rtl::Copy;
using rtl::Length;
using rtl::Pos;
using rtl::PosEx;

namespace {

constexpr char CR = '\r';
constexpr char LF = '\n';

bool IsAsciiLetterOrDigit(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// An integer field of a date or reference: the run-time's Val rules (blanks
// before, sign, digits, nothing after).
bool ReadInt(std::string_view s, Integer& value) {
  Integer code = 0;
  rtl::Val(s, value, code);
  return code == 0;
}

AnsiString ReplaceChar(std::string_view s, char from, std::string_view to) {
  AnsiString out;
  out.reserve(s.size());
  for (char c : s) {
    if (c == from)
      out += to;
    else
      out += c;
  }
  return out;
}

// Shared reader of ParseUSDate and ParseEUDate: the first field, the second,
// the year; the caller decides which of the first two is the month.
bool ReadShortDate(std::string_view s, Integer& first, Integer& second, Integer& year) {
  // The separator is the first kind present in the order slash, dot, hyphen, not the one furthest
  // left. The same character must also part the second field from the year, so "3/4/99" reads as
  // 3, 4 and 99 while "3/4-99" is refused.
  Integer p = Pos('/', s);
  if (p == 0) p = Pos('.', s);
  if (p == 0) p = Pos('-', s);
  if (p == 0) return false;
  const char sep = s[p - 1];
  if (!ReadInt(Copy(s, 1, p - 1), first)) return false;
  const AnsiString rest = Copy(s, p + 1);
  const Integer q = Pos(sep, rest);
  if (q == 0) return false;
  if (!ReadInt(Copy(rest, 1, q - 1), second)) return false;
  return ReadInt(Copy(rest, q + 1), year);
}

// Two-digit years pivot at 25: 25 becomes 2025, 26 becomes 1926 and 99 becomes 1999. From 100 on
// the year is taken as written.
Word ShortYear(Integer value) {
  const Word y = static_cast<Word>(value);
  if (y <= 25) return static_cast<Word>(y + 2000);
  if (y <= 99) return static_cast<Word>(y + 1900);
  return y;
}

}  // namespace

Integer LimitToRange(Integer value, Integer minimum, Integer maximum) {
  // Equal bounds mean no limit at all. Below, a bound acts only when it is above 0, so with 0 to
  // 10 a value of 12 becomes 10 but -5 stays -5.
  if (maximum == minimum) return value;
  Integer result = value;
  if (minimum > value && minimum > 0) result = minimum;
  if (maximum < value && maximum > 0) result = maximum;
  return result;
}

bool CellInGridRect(const TGridRect& r, Integer col, Integer row) {
  return r.Left <= col && col <= r.Right && r.Top <= row && row <= r.Bottom;
}

// Only the text is upper-cased, so sub must already be in upper case for its letters to match.
Integer UpperPos(std::string_view sub, std::string_view text) { return Pos(sub, rtl::UpperCase(text)); }

Integer CharIndex(char ch, std::string_view text) { return Pos(ch, text); }

// Leaves position as it was when the character is missing; FindPos sets it to 0 in that case.
Integer FindCharPos(char ch, std::string_view text, Integer& position) {
  const Integer p = CharIndex(ch, text);
  if (p > 0) position = p;
  return p;
}

Integer FindPos(std::string_view sub, std::string_view text, Integer& position) {
  position = Pos(sub, text);
  return position;
}

void SplitAtDelimiter(AnsiString& source, std::string_view delimiter, AnsiString& token) {
  token.clear();
  const Integer p = Pos(delimiter, source);
  // Without a delimiter the source keeps its text and the token is empty, so a caller's loop has
  // to pick up the last piece from source itself.
  if (p == 0) return;
  token = Copy(source, 1, p - 1);
  rtl::Delete(source, 1, p);
}

TCharSet CharSet(std::string_view chars) {
  TCharSet set;
  for (char c : chars) set.set(static_cast<unsigned char>(c));
  return set;
}

char FirstSetCharOutsideQuotes(const TCharSet& set, std::string_view text, Integer& position) {
  position = -1;
  Integer quotes = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '"') ++quotes;
    // An even count of quotes so far means the character stands outside quotes. In "a,b",c the
    // first comma follows one quote and is passed over; the second follows two and is reported at
    // position 6. When nothing is found the result is the null character and position stays -1.
    if (set.test(static_cast<unsigned char>(text[i])) && quotes % 2 == 0) {
      position = static_cast<Integer>(i) + 1;
      return text[i];
    }
  }
  return 0;
}

const WideChar* WideStrPos(const WideChar* str, const WideChar* sub) {
  // An empty search text counts as not found, although the find below would report a match at the
  // start.
  if (str == nullptr || sub == nullptr || *sub == 0) return nullptr;
  const std::u16string_view s(str);
  const std::u16string_view t(sub);
  if (t.size() > s.size()) return nullptr;
  const size_t p = s.find(t);
  return p == std::u16string_view::npos ? nullptr : str + p;
}

Integer WidePos(std::u16string_view sub, std::u16string_view text) {
  // The copies supply the closing null that WideStrPos needs, since a view need not have one. A
  // null inside either text therefore ends it for the search.
  const WideString s(text), t(sub);
  const WideChar* p = WideStrPos(s.c_str(), t.c_str());
  return p == nullptr ? 0 : static_cast<Integer>(p - s.c_str()) + 1;
}

bool IsDigitChar(char c) { return c >= '0' && c <= '9'; }
bool IsSignOrDigit(char c) { return c == '-' || IsDigitChar(c); }
// Signs are left out on purpose: ExtractNumberText skips leading characters that fail this test
// and notes a minus on the way. IsSignedNumberChar adds them.
bool IsNumberChar(char c, const LocaleSettings& locale) {
  return IsDigitChar(c) || c == 'E' || c == 'e' || c == locale.ThousandSeparator() ||
         c == locale.DecimalSeparator();
}
bool IsFloatChar(char c) { return c == '+' || c == '-' || c == '.' || IsDigitChar(c) || c == 'E' || c == 'e'; }
bool IsSignedNumberChar(char c, const LocaleSettings& locale) {
  return IsNumberChar(c, locale) || c == '+' || c == '-';
}
bool IsWordBreakChar(char c) { return c == ' ' || c == '\'' || c == ',' || c == '-' || c == '.'; }
char LowerChar(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; }

TTextKind GetTextKind(std::string_view text, bool htmlEnabled) {
  if (text.empty()) return TTextKind::tkPlain;
  // The added blank makes s[1] readable for a text of one character.
  const AnsiString s = AnsiString(text) + ' ';
  if (s[0] == '=') return TTextKind::tkFormula;
  if (s[0] == '|' && s[1] == '\\') {
    // In wide text s[3] is the low byte of the first character and s[4] the high byte of the
    // second, as EncodeWideText writes them. An equals sign followed by a character below 256 is
    // thus a formula.
    if (s.size() > 4 && s[3] == '=' && s[4] == 0) return TTextKind::tkFormula;
    return TTextKind::tkWide;
  }
  if (s[0] == '{' && s[1] == '\\') return TTextKind::tkRTF;
  // The opening tags are matched in upper case only, but any closing tag counts: "<b>x</b>" is
  // HTML through its "</", while "<b>x" is plain.
  if (htmlEnabled && (Pos("</", s) > 0 || Pos("<B", s) > 0 || Pos("<I", s) > 0 || Pos("<C", s) > 0))
    return TTextKind::tkHTML;
  return TTextKind::tkPlain;
}

bool HasURLScheme(std::string_view text) { return Pos("://", text) > 0 || Pos("mailto:", text) > 0; }

void StripURLScheme(AnsiString& text) {
  Integer p = Pos("://", text);
  if (p > 0) {
    rtl::Delete(text, 1, p + 2);
    return;
  }
  p = Pos("mailto:", text);
  if (p > 0) rtl::Delete(text, 1, p + 6);
}

bool LinkifyURL(std::string_view text, std::string_view scheme, AnsiString& result) {
  // The scheme must be given in upper case, as it is looked up in upper-cased text. On false the
  // result is left untouched.
  if (Pos(scheme, rtl::UpperCase(text)) == 0) return false;
  const AnsiString escaped = ReplaceChar(ReplaceChar(text, '<', "&lt;"), '>', "&gt;");
  result = escaped;
  // Searched again because escaping a bracket before the address moves it to the right.
  const Integer p = Pos(scheme, rtl::UpperCase(escaped));
  auto isUrlChar = [](char c) {
    return IsAsciiLetterOrDigit(c) || std::string_view("%()-./:@\\_{}").find(c) != std::string_view::npos;
  };
  // Ends one past the address. The ampersand is no address character, so an escaped bracket stops
  // the scan.
  Integer end = p;
  while (end <= Length(escaped) && isUrlChar(escaped[end - 1])) ++end;
  const AnsiString url = Copy(escaped, p, end - p);
  rtl::Insert("<a href=\"" + url + "\">", result, p);
  // The opening tag is 11 characters plus the address, and the address follows once more as the
  // link text. With p = 1 and an address of 10 characters, the tag fills 1 to 21, the text 22 to
  // 31, and the closing tag goes in at 32.
  rtl::Insert("</a>", result, p + 11 + 2 * Length(url));
  return true;
}

bool ParseCellReference(std::string_view text, TCellCoord& cell) {
  AnsiString s = rtl::UpperCase(text);
  if (s.size() < 4 || s[0] != 'R') return false;
  rtl::Delete(s, 1, 1);
  // The R is already gone: "R2C3" is now "2C3", giving row 2 and column 3. The cell is written
  // only after both numbers have been read, so a refused text leaves it unchanged.
  const Integer c = Pos('C', s);
  Integer row = 0, col = 0;
  if (!ReadInt(Copy(s, 1, c - 1), row)) return false;
  if (!ReadInt(Copy(s, c + 1), col)) return false;
  cell.X = col;
  cell.Y = row;
  return true;
}

AnsiString ExtractNumberText(std::string_view text, const LocaleSettings& locale) {
  AnsiString res;
  if (text.empty()) return res;
  bool negative = false;
  const AnsiString trimmed = rtl::Trim(text);
  // Brackets around the whole text are the accounting form of a negative number: with a comma for
  // thousands, "(1,234.50)" gives "-1234.50".
  if (!trimmed.empty() && trimmed.front() == '(' && trimmed.back() == ')') negative = true;
  AnsiString s(text);
  // Drops a leading currency sign or similar up to the first number character, keeping at least
  // one character so that s[0] stays valid. A minus dropped here is put back in front at the end.
  while (s.size() >= 2 && !IsNumberChar(s[0], locale)) {
    if (s[0] == '-') negative = true;
    s.erase(0, 1);
  }
  const char thousand = locale.ThousandSeparator();
  const char decimal = locale.DecimalSeparator();
  for (char c : s) {
    // Thousands are skipped before the decimal separator is turned into a dot, so where the dot
    // groups thousands, "1.234,5" gives "1234.5". The first character that fits no number ends the
    // reading.
    if (c == thousand) continue;
    if (c == decimal)
      res += '.';
    else if (IsFloatChar(c))
      res += c;
    else
      break;
  }
  if (negative) res.insert(0, 1, '-');
  return res;
}

// Tests all three kinds in one pass, each flag starting true and cleared by the first character
// that breaks its rule. Integer wins over float, and an exponent number needs its letter inside
// the text, neither first nor last.
TNumberKind GetNumberKind(std::string_view text, const LocaleSettings& locale) {
  if (text.empty()) return TNumberKind::nkNone;
  const char thousand = locale.ThousandSeparator();
  const char decimal = locale.DecimalSeparator();
  bool isInteger = true, isFloat = true, exponentValid = true, hasExponent = false;
  Integer minus = 0, decimals = 0, lastThousand = 0;
  const Integer n = Length(text);
  for (Integer i = 1; i <= n; ++i) {
    const char c = text[i - 1];
    const bool digit = IsDigitChar(c);
    const bool exponentLetter = c == 'e' || c == 'E';
    if (c != '-' && !digit) isInteger = false;
    if (exponentLetter) {
      if (hasExponent) exponentValid = false;
      hasExponent = true;
    }
    if (i > 1 && c == '-') isInteger = isFloat = false;
    if (i == 1 && exponentLetter) exponentValid = false;
    if (i == n && (exponentLetter || c == '+' || c == '-')) exponentValid = false;
    if (!digit && c != '-' && c != thousand && c != decimal) isFloat = false;
    if (!IsSignedNumberChar(c, locale) || c == thousand) exponentValid = false;
    // Two thousand separators need at least three characters between them: "1,234,567" has them at
    // 2 and 6 and passes, "1,23,456" at 2 and 5 and is no float.
    if (c == thousand && lastThousand > 0 && i - lastThousand < 4) isFloat = false;
    if (c == thousand) lastThousand = i;
    if (c == decimal) ++decimals;
    if (c == '-') ++minus;
  }
  if (isInteger) return TNumberKind::nkInteger;
  TNumberKind result = TNumberKind::nkNone;
  if (isFloat && !hasExponent) result = TNumberKind::nkFloat;
  if (exponentValid && hasExponent) {
    result = TNumberKind::nkExponent;
    if (minus == 2) minus = 1;  // a signed mantissa and a signed exponent
  }
  if (minus > 1 || decimals > 1) return TNumberKind::nkNone;
  return result;
}

bool TryParseDateTime(std::string_view text, TDateTime& value, const LocaleSettings& locale) {
  // Most texts hold no date separator: they are refused before the format
  // is read.
  const char dateSep = locale.DateSeparator();
  const Integer p1 = Pos(dateSep, text);
  if (p1 == 0) return false;
  const AnsiString format = rtl::UpperCase(locale.ShortDateFormat());
  // Which field (0 day, 1 month, 2 year) is read first, second and third.
  std::array<std::pair<Integer, int>, 3> order = {
      std::pair{Pos('D', format), 0}, std::pair{Pos('M', format), 1}, std::pair{Pos('Y', format), 2}};
  // Sorting by position in the format gives the reading order. For "M/D/YYYY" the positions are
  // month 1, day 3 and year 5, so the first number read goes to fields[1], the month.
  std::stable_sort(order.begin(), order.end());
  const char timeSep = locale.TimeSeparator();

  std::array<Integer, 3> fields{};
  if (!ReadInt(Copy(text, 1, p1 - 1), fields[order[0].second])) return false;
  AnsiString rest = Copy(text, p1 + 1);
  const Integer p2 = Pos(dateSep, rest);
  if (p2 == 0) return false;
  if (!ReadInt(Copy(rest, 1, p2 - 1), fields[order[1].second])) return false;
  // Trimmed first, so that a blank right after the separator is not taken for the one before the
  // time.
  rest = rtl::Trim(Copy(rest, p2 + 1));
  AnsiString timeText;
  const Integer blank = Pos(' ', rest);
  if (blank > 0) {
    timeText = Copy(rest, blank);
    rest = Copy(rest, 1, blank - 1);
  }
  if (!ReadInt(rest, fields[order[2].second])) return false;
  const Word day = static_cast<Word>(fields[0]);
  const Word month = static_cast<Word>(fields[1]);
  const Word year = static_cast<Word>(fields[2]);
  // The casts to Word turn negative fields into large numbers, so these upper limits refuse them
  // as well. A day or month of 0 is left to TryEncodeDate. The year is used as written, without
  // the two-digit rule of ShortYear.
  if (day > 31 || month > 12) return false;
  TDateTime date = 0;
  if (!rtl::TryEncodeDate(year, month, day, date)) return false;
  if (timeText.empty()) {
    value = date;
    return true;
  }
  const Integer t1 = Pos(timeSep, timeText);
  if (t1 == 0) {
    // The only refusal that still sets value; every other one leaves it as the caller had it.
    value = date;
    return false;
  }
  Integer hourValue = 0, minuteValue = 0, secondValue = 0;
  if (!ReadInt(Copy(timeText, 1, t1 - 1), hourValue)) return false;
  if (static_cast<Word>(hourValue) > 23) return false;
  const AnsiString afterHour = Copy(timeText, t1 + 1);
  const Integer t2 = Pos(timeSep, afterHour);
  if (t2 > 0) {
    if (!ReadInt(Copy(afterHour, 1, t2 - 1), minuteValue)) return false;
    if (!ReadInt(Copy(afterHour, t2 + 1), secondValue)) return false;
    if (static_cast<Word>(secondValue) > 60) return false;
  } else if (!ReadInt(afterHour, minuteValue)) {
    return false;
  }
  if (static_cast<Word>(minuteValue) > 59) return false;
  TDateTime time = 0;
  if (!rtl::TryEncodeTime(static_cast<Word>(hourValue), static_cast<Word>(minuteValue),
                          static_cast<Word>(secondValue), 0, time))
    return false;
  // A TDateTime holds the day in its whole part and the time in its fraction, so the two add up.
  value = date + time;
  return true;
}

// Month first, day second; ParseEUDate swaps the two. A text that does not split into three
// numbers gives 0, while the range of the fields is left to EncodeDate.
TDateTime ParseUSDate(std::string_view text) {
  Integer month = 0, day = 0, year = 0;
  if (!ReadShortDate(text, month, day, year)) return 0;
  return rtl::EncodeDate(ShortYear(year), static_cast<Word>(month), static_cast<Word>(day));
}

TDateTime ParseEUDate(std::string_view text) {
  Integer month = 0, day = 0, year = 0;
  if (!ReadShortDate(text, day, month, year)) return 0;
  return rtl::EncodeDate(ShortYear(year), static_cast<Word>(month), static_cast<Word>(day));
}

bool HasTwoDateSeparators(std::string_view text, const LocaleSettings& locale) {
  const char sep = locale.DateSeparator();
  const Integer p = Pos(sep, text);
  if (p < 2) return false;
  // Starting two places on demands a character between the separators: "1/2/99" passes, "1//2"
  // does not.
  return PosEx(std::string_view(&sep, 1), text, p + 2) > 0;
}

// Steps by days, years or months when exactly one of them is set; any other combination adds delta
// instead. The parts are Words, so a step back arrives wrapped round: 65535 stands for -1.
TDateTime IncDateParts(Word years, Word months, Word days, TDateTime date, TDateTime delta) {
  Word y = 0, m = 0, d = 0;
  rtl::DecodeDate(date, y, m, d);
  if (days != 0 && years == 0 && months == 0) return date + static_cast<int16_t>(days);
  if (years != 0 && months == 0 && days == 0) return rtl::EncodeDate(static_cast<Word>(y + years), m, d);
  if (months != 0 && years == 0 && days == 0) {
    // Word arithmetic makes January (1) plus 65535 come out as 0, which means December of the year
    // before; December plus 1 gives 13, January of the next. The wrap covers a single year's end,
    // so the sum must lie between 0 and 24.
    Word newMonth = static_cast<Word>(m + months);
    if (newMonth == 0) {
      newMonth = 12;
      y = static_cast<Word>(y - 1);
    } else if (newMonth > 12) {
      newMonth = static_cast<Word>(newMonth - 12);
      y = static_cast<Word>(y + 1);
    }
    return rtl::EncodeDate(y, newMonth, d);
  }
  return date + delta;
}

AnsiString EncodeLineBreaks(std::string_view text) {
  // A text without a carriage return is returned as it is, even if it holds other control
  // characters.
  if (text.find(CR) == std::string_view::npos) return AnsiString(text);
  AnsiString out(text);
  // Each character is replaced by exactly one other, so the length stays the same and
  // DecodeLineBreaks can reverse it in place.
  for (char& c : out) {
    if (c == CR)
      c = 9;
    else if (c == LF)
      c = 8;
    else if (c == 0)
      c = 1;
  }
  return out;
}

AnsiString DecodeLineBreaks(std::string_view text, bool wholeText) {
  AnsiString out(text);
  // Character 8 is the sign that the text was encoded. Without it nothing is replaced, so tabs in
  // ordinary text stay tabs.
  if (out.find('\x08') != AnsiString::npos) {
    for (char& c : out) {
      if (c == 9)
        c = CR;
      else if (c == 8)
        c = LF;
      else if (c == 1)
        c = 0;
    }
  }
  if (wholeText) return out;
  AnsiString line;
  TakeFirstLine(out, false, line);
  return line;
}

// A line ends at a carriage return, and a line feed right after it is removed with it: "a", CR,
// LF, "b" gives "a" and leaves "b". A line feed alone ends nothing. Text and line must be
// different strings, as line is filled before text is cut.
void TakeFirstLine(AnsiString& text, bool keepRest, AnsiString& line) {
  const Integer p = Pos(CR, text);
  if (p == 0) {
    line = text;
    text.clear();
    return;
  }
  line = Copy(text, 1, p - 1);
  rtl::Delete(text, 1, p);
  if (!text.empty() && text[0] == LF) text.erase(0, 1);
  if (!keepRest) text.clear();
}

Integer LineCount(std::string_view text, bool multiLineCells) {
  if (!multiLineCells) return 1;
  // Counts carriage returns only, in step with TakeFirstLine; an empty text is one line.
  return 1 + CharCount(CR, text);
}

// Wraps the text in quotes and puts one vertical tab for each CR LF pair; a lone CR or LF stays.
// UnpackLineBreaks restores the pairs but leaves the quotes in place.
void PackLineBreaks(AnsiString& text) {
  AnsiString out;
  out.reserve(text.size() + 2);
  out += '"';
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == CR && i + 1 < text.size() && text[i + 1] == LF) {
      out += '\x0B';
      ++i;
    } else {
      out += text[i];
    }
  }
  out += '"';
  text = std::move(out);
}

void UnpackLineBreaks(AnsiString& text) {
  if (text.find('\x0B') == AnsiString::npos) return;
  text = ReplaceChar(text, '\x0B', "\r\n");
}

void ExpandTildeBreaks(AnsiString& text) {
  text = ReplaceChar(text, '~', "\r\n");
  // A caret alone stands for an empty text.
  if (text == "^") text.clear();
}

AnsiString ExpandLineBreakEscapes(std::string_view text) {
  AnsiString out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == 'n') {
      // The escape becomes a bare carriage return, which is enough for LineCount and TakeFirstLine
      // to see a break. A backslash before anything else is kept.
      out += CR;
      ++i;
    } else {
      out += text[i];
    }
  }
  return out;
}

AnsiString CRToLF(std::string_view text) {
  AnsiString out(text);
  std::replace(out.begin(), out.end(), CR, LF);
  return out;
}

void FillWithChar(AnsiString& text, char ch) { std::fill(text.begin(), text.end(), ch); }

void OemToAnsiText(AnsiString& text, const LocaleSettings& locale) {
  text = rtl::ToAnsi(rtl::DecodeCodePage(locale.OEMCodePage(), text));
}

AnsiString RemoveQuoteChar(char quote, std::string_view text) {
  if (text.empty() || text.find(quote) == std::string_view::npos) return AnsiString(text);
  AnsiString out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != quote) {
      out += text[i];
    } else if (i + 1 < text.size() && text[i + 1] == quote) {
      // A doubled quote stands for one literal quote and is consumed as a pair, while a single one
      // is dropped: "a""b" in quotes becomes a"b.
      out += quote;
      ++i;
    }
  }
  return out;
}

Integer SingleCharPos(char ch, std::string_view text, Integer& position) {
  Integer run = 0;
  const Integer n = Length(text);
  for (Integer i = 1; i <= n; ++i) {
    if (text[i - 1] == ch) {
      ++run;
      if (i == n) {
        position = i;
        return i;
      }
    } else {
      // A run followed by another character counts only when its length is odd, since pairs are
      // escaped characters. In a""b"c the run of two is passed over and the single quote at 5 is
      // found.
      if (run % 2 == 1) {
        position = i - 1;
        return i - 1;
      }
      run = 0;
    }
  }
  position = 0;
  return 0;
}

Integer SingleCharCount(char ch, std::string_view text) {
  AnsiString s(text);
  Integer count = 0;
  Integer p = 0;
  while (SingleCharPos(ch, s, p) > 0) {
    ++count;
    // Cutting through the match shortens the text on every pass, so the loop ends, and the next
    // search starts with a fresh run.
    rtl::Delete(s, 1, p);
  }
  return count;
}

Integer CharCount(char ch, std::string_view text) {
  return static_cast<Integer>(std::count(text.begin(), text.end(), ch));
}

AnsiString EncodeWideText(std::u16string_view text) {
  AnsiString out;
  out.reserve(2 + 2 * text.size());
  // The mark that GetTextKind and DecodeWideText look for; each character follows as two bytes,
  // high byte first. "A" becomes four bytes with a null among them, so the result must be handled
  // by length.
  out += "|\\";
  for (WideChar u : text) {
    out += static_cast<char>(u >> 8);
    out += static_cast<char>(u & 0xFF);
  }
  return out;
}

WideString DecodeWideText(std::string_view text) {
  if (text.size() < 2 || text[0] != '|' || text[1] != '\\') return rtl::ToWide(text);
  WideString out;
  out.reserve((text.size() - 2) / 2);
  for (size_t i = 2; i + 1 < text.size(); i += 2) {
    // The unsigned casts keep a byte above 127 from spreading its sign into the high byte. An odd
    // byte at the end is ignored by the loop's condition.
    out += static_cast<WideChar>((static_cast<unsigned char>(text[i]) << 8) | static_cast<unsigned char>(text[i + 1]));
  }
  return out;
}

AnsiString MixedCase(std::string_view text) {
  AnsiString res(text);
  bool wordStart = true;
  const Integer n = Length(text);
  for (Integer i = 1; i <= n; ++i) {
    char& c = res[i - 1];
    if (IsWordBreakChar(c)) {
      wordStart = true;
    } else if (wordStart) {
      c = rtl::UpCase(text[i - 1]);
      wordStart = false;
    } else {
      c = LowerChar(text[i - 1]);
    }
    // Makes the letter after a leading "Mc" a capital: "MCDONALD" becomes "McDonald". The next
    // line does the same after a blank, where " Mc" starting at i - 2 has just been completed.
    if (i == 2 && res.compare(0, 2, "Mc") == 0) wordStart = true;
    if (i > 2 && Pos(" Mc", res) == i - 2) wordStart = true;
    if (i > n - 3) {
      if (i >= 2 && res.compare(i - 2, 2, " I") == 0) wordStart = true;
      if (i >= 3 && res.compare(i - 3, 3, " II") == 0) wordStart = true;
    }
  }
  return res;
}

}  // namespace grid
