#include "grid/model/FilterCondition.h"

#include <cstdint>
#include <vector>

#include "grid/model/GridUtils.h"
#include "rtl/Convert.h"
#include "rtl/Strings.h"

namespace grid {

namespace filtering {

// What a value or an operand reads as besides its text: a number or a
// date-time.
struct Reading {
  bool isNumber = false;
  double number = 0;
  bool isDate = false;
  TDateTime date = 0;
};

Reading Read(std::string_view text, const LocaleSettings& locale);

// A value is read as a number or date-time once, when a term compares.
struct ValueText {
  std::string_view text;
  const LocaleSettings& locale;
  bool read = false;
  Reading reading;
  const Reading& Get() {
    if (!read) reading = Read(text, locale);
    read = true;
    return reading;
  }
};

}  // namespace filtering

using filtering::Reading;
using filtering::ValueText;
using filtering::Read;

namespace {

// A whole number of up to 15 digits, an optional sign before it: most
// numeric cells. It holds no separator (unless the locale takes a sign for
// one), so it is no date-time and reads exactly as the full scan would.
bool ReadWholeNumber(std::string_view text, const LocaleSettings& locale, double& value) {
  size_t i = 0;
  const bool sign = !text.empty() && (text[0] == '-' || text[0] == '+');
  if (sign) ++i;
  const size_t digits = text.size() - i;
  if (digits == 0 || digits > 15) return false;
  std::uint64_t n = 0;
  for (; i < text.size(); ++i) {
    const unsigned d = static_cast<unsigned char>(text[i]) - unsigned{'0'};
    if (d > 9) return false;
    n = n * 10 + d;
  }
  if (sign && (locale.DateSeparator() == text[0] || locale.ThousandSeparator() == text[0] ||
               locale.DecimalSeparator() == text[0]))
    return false;
  value = text[0] == '-' ? -static_cast<double>(n) : static_cast<double>(n);
  return true;
}

}  // namespace

Reading filtering::Read(std::string_view text, const LocaleSettings& locale) {
  Reading r;
  if (ReadWholeNumber(text, locale, r.number)) {
    r.isNumber = true;
    return r;
  }
  TDateTime dt = 0;
  r.isDate = TryParseDateTime(text, dt, locale);
  r.date = dt;
  double n = 0;
  if (!r.isDate) {
    // Most numbers have no separator to normalise.
    const char decimal = locale.DecimalSeparator();
    const bool plain = text.find(locale.ThousandSeparator()) == std::string_view::npos &&
                       (decimal == '.' || text.find(decimal) == std::string_view::npos);
    r.isNumber = plain ? rtl::TryStrToFloat(text, n) : rtl::TryStrToFloat(NormalizeNumberText(text, locale), n);
  }
  r.number = n;
  return r;
}

namespace {

// The operand after the operator at position op (0-based): an "=" makes the
// comparison inclusive, blanks are skipped, and the operand runs to the end,
// a blank or an "&" or "|" outside quotes. A quoted operand keeps its
// blanks; its quotes are dropped.
AnsiString OperandAfter(std::string_view term, size_t op, bool& inclusive) {
  size_t i = op + 1;
  inclusive = i < term.size() && term[i] == '=';
  if (inclusive) ++i;
  while (i < term.size() && term[i] == ' ') ++i;
  const size_t start = i;
  bool quoted = false;
  while (i < term.size()) {
    const char c = term[i];
    if (c == '"') quoted = !quoted;
    if (!quoted && (c == ' ' || c == '&' || c == '|')) break;
    ++i;
  }
  AnsiString operand(term.substr(start, i - start));
  if (!operand.empty() && operand.front() == '"') operand.erase(0, 1);
  if (!operand.empty() && operand.back() == '"') operand.pop_back();
  return operand.substr(0, MaxFilterOperandLength);
}

// > 0 when the value is above the operand, by number, date-time or text
// (on at most MaxFilterOperandLength characters).
int CompareWithOperand(std::string_view text, const Reading& value, const filtering::Bound& operand) {
  if (value.isNumber && operand.isNumber) return value.number < operand.number ? -1 : value.number > operand.number;
  if (value.isDate && operand.isDate) return value.date < operand.date ? -1 : value.date > operand.date;
  return rtl::CompareStr(text.substr(0, MaxFilterOperandLength), operand.text);
}

// "*" any run (also empty), "?" exactly one character, all else itself.
bool WildcardMatch(std::string_view pattern, std::string_view text) {
  size_t p = 0, t = 0;
  size_t starPattern = std::string_view::npos, starText = 0;
  while (t < text.size()) {
    if (p < pattern.size() && (pattern[p] == '?' || pattern[p] == text[t])) {
      ++p;
      ++t;
    } else if (p < pattern.size() && pattern[p] == '*') {
      starPattern = p++;
      starText = t;
    } else if (starPattern != std::string_view::npos) {
      p = starPattern + 1;
      t = ++starText;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

filtering::Bound ReadBound(std::string_view term, size_t op, const LocaleSettings& locale) {
  filtering::Bound b;
  if (op == std::string_view::npos) return b;
  b.present = true;
  b.text = OperandAfter(term, op, b.inclusive);
  const Reading r = Read(b.text, locale);
  b.isNumber = r.isNumber;
  b.number = r.number;
  b.isDate = r.isDate;
  b.date = r.date;
  return b;
}

filtering::Term ReadTerm(std::string_view term, const LocaleSettings& locale) {
  filtering::Term t;
  t.greater = ReadBound(term, term.find('>'), locale);
  t.less = ReadBound(term, term.find('<'), locale);
  t.negation = term.find('!') != std::string_view::npos;
  t.caret = term.find('^') != std::string_view::npos;
  t.ampersand = term.find('&') != std::string_view::npos;
  t.pattern.reserve(term.size());
  for (char c : term)
    if (c != '"' && c != '!') t.pattern += c;
  return t;
}

bool MatchTerm(const filtering::Term& t, ValueText& value) {
  bool g = true, l = true, hasG = false, hasL = false;
  if (t.greater.present) {
    const int cmp = CompareWithOperand(value.text, value.Get(), t.greater);
    g = t.greater.inclusive ? cmp >= 0 : cmp > 0;
    hasG = true;
  }
  if (t.less.present) {
    const int cmp = CompareWithOperand(value.text, value.Get(), t.less);
    l = t.less.inclusive ? cmp <= 0 : cmp < 0;
    hasL = true;
  }
  if (t.negation) {
    if (!t.greater.present) hasG = true;
    if (!t.less.present) hasL = true;
  }
  if (t.caret && (hasG || hasL)) return l || g;
  if (t.ampersand && hasG && hasL) return l && g;
  if ((t.greater.present && g) || (t.less.present && l)) return true;
  // The wildcard match of the whole term: quotes are only grouping and a
  // "!" anywhere negates the match.
  return WildcardMatch(t.pattern, value.text) != t.negation;
}

}  // namespace

AnsiString RemoveBlanksOutsideQuotes(std::string_view text) {
  AnsiString out;
  out.reserve(text.size());
  bool quoted = false;
  for (char c : text) {
    if (c == '"') quoted = !quoted;
    if (c == ' ' && !quoted) continue;
    out += c;
  }
  return out;
}

Integer ClosingParenPos(std::string_view text) {
  Integer open = 0, close = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '(') ++open;
    if (text[i] == ')') {
      ++close;
      if (open == close) return static_cast<Integer>(i) + 1;
    }
  }
  return 0;
}

AnsiString NormalizeNumberText(std::string_view text, const LocaleSettings& locale) {
  const char decimal = locale.DecimalSeparator();
  const char thousand = locale.ThousandSeparator();
  AnsiString out;
  out.reserve(text.size());
  for (char c : text) {
    if (c == decimal)
      out += '.';
    else if (c != thousand)
      out += c;
  }
  return out;
}

bool MatchFilterPattern(std::string_view term, std::string_view value, const LocaleSettings& locale) {
  ValueText v{value, locale, false, {}};
  return MatchTerm(ReadTerm(term, locale), v);
}

bool MatchFilterTerm(std::string_view term, std::string_view value, bool caseSensitive,
                     const LocaleSettings& locale) {
  if (caseSensitive) return MatchFilterPattern(term, value, locale);
  return MatchFilterPattern(rtl::AnsiUpperCase(term), rtl::AnsiUpperCase(value), locale);
}

bool MatchFilterExpression(std::string_view condition, std::string_view value, bool caseSensitive,
                           const LocaleSettings& locale) {
  return TFilterExpression(condition, caseSensitive, locale).Match(value);
}

namespace {

FixedLocaleSettings Snapshot(const LocaleSettings& locale) {
  FixedLocaleSettings s;
  s.Decimal = locale.DecimalSeparator();
  s.Thousand = locale.ThousandSeparator();
  s.DateSep = locale.DateSeparator();
  s.TimeSep = locale.TimeSeparator();
  s.ShortDate = locale.ShortDateFormat();
  s.LongTime = locale.LongTimeFormat();
  s.OEM = locale.OEMCodePage();
  return s;
}

}  // namespace

struct TFilterExpression::Value {
  ValueText text;
};

TFilterExpression::TFilterExpression(std::string_view condition, bool caseSensitive, const LocaleSettings& locale)
    : caseSensitive_(caseSensitive), locale_(Snapshot(locale)) {
  AnsiString rest = RemoveBlanksOutsideQuotes(rtl::Trim(condition));
  if (!rest.empty() && rest[0] == '=') rest.erase(0, 1);
  auto addTerm = [&](std::string_view term, char pending) {
    terms_.push_back(ReadTerm(caseSensitive_ ? AnsiString(term) : rtl::AnsiUpperCase(term), locale_));
    steps_.push_back({pending, false, terms_.size() - 1});
  };
  char pending = 0;
  static const TCharSet operators = CharSet("&(;^|");
  for (;;) {
    Integer p = 0;
    const char c = FirstSetCharOutsideQuotes(operators, rest, p);
    if (c == 0) break;
    if (rest[0] == '(') {
      // A group without its ")" runs to the end of the condition.
      Integer k = ClosingParenPos(rest);
      const bool closed = k > 0;
      if (!closed) k = rtl::Length(rest);
      groups_.push_back(TFilterExpression(rtl::Copy(rest, 2, closed ? k - 2 : k - 1), caseSensitive_, locale_));
      steps_.push_back({pending, true, groups_.size() - 1});
      rtl::Delete(rest, 1, k);
    } else {
      addTerm(rtl::Copy(rest, 1, p - 1), pending);
      rtl::Delete(rest, 1, p);
    }
    pending = c;
  }
  addTerm(rest, pending);
}

bool TFilterExpression::Match(std::string_view value) const {
  if (caseSensitive_) {
    Value v{{value, locale_, false, {}}};
    return Evaluate(v);
  }
  const AnsiString upper = rtl::AnsiUpperCase(value);
  Value v{{upper, locale_, false, {}}};
  return Evaluate(v);
}

bool TFilterExpression::Evaluate(Value& value) const {
  bool result = true;
  for (const Step& step : steps_) {
    // A term that cannot change the result is not matched (terms have no
    // effects): after a failure an "and", after a success an "or".
    switch (step.pending) {
      case 0: break;
      case '&':
        if (!result) continue;
        break;
      case '(': continue;  // the empty term after a group is dropped
      default:
        if (result) continue;
        break;
    }
    result = step.group ? groups_[step.index].Evaluate(value) : MatchTerm(terms_[step.index], value.text);
  }
  return result;
}

}  // namespace grid
