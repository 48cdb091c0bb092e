#pragma once
// The condition language of filters and wildcard searches: terms joined by
// "&" (and) and "|", "^" or ";" (or), evaluated strictly left to right,
// groups in parentheses first; a term compares the value with an operand
// (">", ">=", "<", "<=": as numbers, as date-times or as text) or matches it
// against a wildcard pattern ("*" any run, "?" one character, "!" negates,
// double quotes keep blanks and operators as text).
#include <string_view>
#include <vector>

#include "grid/model/GridEnvironment.h"
#include "grid/model/GridTypes.h"

namespace grid {

// Operands are compared on at most this many characters.
inline constexpr Integer MaxFilterOperandLength = 255;

bool MatchFilterExpression(std::string_view condition, std::string_view value, bool caseSensitive,
                           const LocaleSettings& locale = CurrentLocale());

// The parts of a condition read by TFilterExpression.
namespace filtering {

// A comparison operand after ">" or "<", read as a number, a date-time or
// text.
struct Bound {
  bool present = false;
  bool inclusive = false;
  AnsiString text;
  bool isNumber = false;
  double number = 0;
  bool isDate = false;
  TDateTime date = 0;
};

// One term: its comparisons, its negation, the operators it keeps inside
// quotes, and its wildcard pattern (quotes and "!" dropped).
struct Term {
  Bound greater, less;
  bool negation = false;
  bool caret = false;
  bool ampersand = false;
  AnsiString pattern;
};

}  // namespace filtering

// A condition read once and matched against many values (a filter's pass
// over the rows), with the answers of MatchFilterExpression: its split
// into terms and groups, its operands and the locale's separators are
// taken when it is made, so a value costs only its own reading.
class TFilterExpression {
 public:
  TFilterExpression(std::string_view condition, bool caseSensitive, const LocaleSettings& locale = CurrentLocale());
  bool Match(std::string_view value) const;

 private:
  // A term or a group, joined to the result so far by the operator before
  // it (0 for the first).
  struct Step {
    char pending = 0;
    bool group = false;
    size_t index = 0;
  };
  struct Value;
  bool Evaluate(Value& value) const;

  bool caseSensitive_ = true;
  FixedLocaleSettings locale_;
  std::vector<filtering::Term> terms_;
  std::vector<TFilterExpression> groups_;
  std::vector<Step> steps_;
};

// One term; case-insensitive terms compare upper-cased texts.
bool MatchFilterTerm(std::string_view term, std::string_view value, bool caseSensitive,
                     const LocaleSettings& locale = CurrentLocale());
bool MatchFilterPattern(std::string_view term, std::string_view value, const LocaleSettings& locale = CurrentLocale());
// The text without the blanks that stand outside double quotes.
AnsiString RemoveBlanksOutsideQuotes(std::string_view text);
// Position of the ")" that closes the "(" the text starts with; 0 when none.
Integer ClosingParenPos(std::string_view text);
// The decimal separator as ".", thousand separators removed.
AnsiString NormalizeNumberText(std::string_view text, const LocaleSettings& locale = CurrentLocale());

}  // namespace grid
