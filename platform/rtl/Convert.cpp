/*
 * Converts numbers and booleans to text and back, and formats floats by picture strings. Parsing
 * rests on two scanners, ValInteger and ScanFloat; the Val, Try, raising and default-value forms
 * are layers over them. Float output first turns the value into FloatDigits, a string of decimal
 * digits with a decimal exponent, rounds that string, and then lays it out. FormatFloat adds a
 * step before the layout: it splits the picture into sections and counts the placeholders of the
 * one it uses, and Render puts the digits among the literals.
 */
#include "rtl/Convert.h"

#include <charconv>
#include <cstdint>
#include <cmath>
#include <limits>
#include <vector>

#include "rtl/Exceptions.h"
#include "rtl/FloatDigits.h"
#include "rtl/Locale.h"
#include "rtl/Strings.h"

namespace rtl {
namespace {

// The Val scanner shared by the 32- and 64-bit forms. A decimal must fit the
// signed range; a hex value may use the full unsigned width.
template <typename T>
void ValInteger(std::string_view s, T& value, Integer& code) {
  using U = std::make_unsigned_t<T>;
  // Stays 0 on each failing return. code is the 1-based position of the character that stopped the
  // scan, so "12a" gives 3.
  value = 0;
  size_t i = 0;
  while (i < s.size() && s[i] == ' ') ++i;
  bool negative = false;
  // The sign comes before the hex prefix: "-$10" reads as -16.
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
  bool hex = false;
  if (i < s.size() && (s[i] == '$' || s[i] == 'x' || s[i] == 'X')) {
    hex = true;
    ++i;
  } else if (i + 1 < s.size() && s[i] == '0' && (s[i + 1] == 'x' || s[i + 1] == 'X')) {
    hex = true;
    i += 2;
  }
  // No digits follow the spaces, sign or prefix. The position is one past the end: 1 for an empty
  // string, 2 for "$".
  if (i >= s.size()) {
    code = static_cast<Integer>(i + 1);
    return;
  }
  // The negative range reaches one further, so "-2147483648" fits 32 bits while "2147483648" does
  // not.
  const U limit = negative ? U(std::numeric_limits<T>::max()) + 1 : U(std::numeric_limits<T>::max());
  U acc = 0;
  for (; i < s.size(); ++i) {
    int d = hex ? HexDigitValue(s[i]) : (s[i] >= '0' && s[i] <= '9' ? s[i] - '0' : -1);
    if (d < 0) {
      code = static_cast<Integer>(i + 1);
      return;
    }
    if (hex) {
      // A set bit in the top four would be shifted out. Leading zeros cost nothing, so the limit
      // is on significant hex digits: eight for 32 bits.
      if (acc > (std::numeric_limits<U>::max() >> 4)) {
        code = static_cast<Integer>(i + 1);
        return;
      }
      acc = (acc << 4) | static_cast<U>(d);
    } else {
      // Tested before multiplying, so acc cannot wrap. For "2147483648" acc is 214748364 and the
      // last digit 8; (2147483647 - 8) / 10 is 214748363, so the scan stops there with code 10.
      if (acc > (limit - static_cast<U>(d)) / 10) {
        code = static_cast<Integer>(i + 1);
        return;
      }
      acc = acc * 10 + static_cast<U>(d);
    }
  }
  // Hex values wrap into the signed range, as the run-time library does.
  value = static_cast<T>(negative ? U(0) - acc : acc);
  code = 0;
}

[[noreturn]] void NotInteger(std::string_view s) {
  throw EConvertError("'" + AnsiString(s) + "' is not a valid integer value");
}

[[noreturn]] void NotFloat(std::string_view s) {
  throw EConvertError("'" + AnsiString(s) + "' is not a valid floating point value");
}

// Scans a decimal float from s starting at i: sign, digits, ".", digits,
// exponent. Returns the index after it; ok tells whether it was well-formed.
size_t ScanFloat(std::string_view s, size_t i, double& value, bool& ok) {
  ok = false;
  bool negative = false;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
  // The sign stays outside the range given to from_chars, which does not accept a leading "+".
  size_t mantissaStart = i;
  size_t digits = 0;
  while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i, ++digits;
  // True when neither a point nor an exponent follows the digits, so the number is already
  // complete.
  const bool whole = !(i < s.size() && (s[i] == '.' || s[i] == 'e' || s[i] == 'E'));
  if (whole && digits > 0 && digits <= 15) {
    // Up to 15 digits are exact in a double: no rounding to decide.
    std::uint64_t n = 0;
    for (size_t k = mantissaStart; k < i; ++k) n = n * 10 + static_cast<unsigned>(s[k] - '0');
    value = negative ? -static_cast<double>(n) : static_cast<double>(n);
    ok = true;
    return i;
  }
  if (i < s.size() && s[i] == '.') {
    ++i;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i, ++digits;
  }
  // Digits may stand on either side of the point: "5." and ".5" pass, "." alone does not.
  if (digits == 0) return i;
  bool negativeExponent = false;
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    size_t e = i + 1;
    if (e < s.size() && (s[e] == '+' || s[e] == '-')) negativeExponent = s[e++] == '-';
    size_t expDigits = 0;
    while (e < s.size() && s[e] >= '0' && s[e] <= '9') ++e, ++expDigits;
    // An exponent mark needs at least one digit, so "1e+" fails as a whole instead of reading as
    // 1.
    if (expDigits == 0) return e;
    i = e;
  }
  double v = 0;
  auto [ptr, ec] = std::from_chars(s.data() + mantissaStart, s.data() + i, v);
  if (ec == std::errc::result_out_of_range) {
    if (!negativeExponent) return i;  // overflow
    v = 0;  // underflow reads as zero
  } else if (ec != std::errc() || ptr != s.data() + i) {
    return i;
  }
  value = negative ? -v : v;
  ok = true;
  return i;
}

// Counts from the right: a separator goes in where the number of digits left is a multiple of
// three, so 1234567 becomes 1,234,567 and no separator leads.
void AppendGrouped(AnsiString& out, std::string_view intDigits, char separator) {
  for (size_t k = 0; k < intDigits.size(); ++k) {
    if (k > 0 && (intDigits.size() - k) % 3 == 0) out += separator;
    out += intDigits[k];
  }
}

// minDigits only pads, it does not cut: 5 with two digits and a forced sign gives "+05", and 123
// stays "+123".
AnsiString ExponentText(int e, bool alwaysSign, int minDigits) {
  AnsiString r;
  if (e < 0)
    r += '-';
  else if (alwaysSign)
    r += '+';
  AnsiString digits = std::to_string(e < 0 ? -e : e);
  if (static_cast<int>(digits.size()) < minDigits) r.append(minDigits - digits.size(), '0');
  return r + digits;
}

AnsiString SpecialText(double v) {
  // Tested first, because a comparison with NaN is false and would end in "INF".
  if (std::isnan(v)) return "NAN";
  return v < 0 ? "-INF" : "INF";
}

AnsiString GeneralText(double value, int precision, int expDigits) {
  if (precision < 1 || precision > 15) precision = 15;
  detail::FloatDigits f = detail::GetFloatDigits(value, precision);
  if (f.digits.empty()) return "0";
  AnsiString r = f.negative ? "-" : "";
  // Plain notation is kept while the integer part fits the precision and at most three zeros
  // follow the point: 0.0001 has exponent -3 and stays plain, 0.00001 has -4 and becomes "1E-5".
  if (f.exponent > precision || f.exponent < -3) {
    r += f.digits[0];
    if (f.digits.size() > 1) r += '.' + f.digits.substr(1);
    r += 'E' + ExponentText(f.exponent - 1, false, expDigits);
    return r;
  }
  return r + detail::FixedDigitsText(f, -1, '\0');
}

}  // namespace

namespace detail {

// Splits a finite value into digits and exponent so that it equals 0.DIGITS times ten to the
// exponent: 1234.5 gives "12345" and 4, 0.05 gives "5" and -1. Trailing zeros are dropped, and an
// empty digit string stands for zero, which the other functions here test for.
FloatDigits GetFloatDigits(double value, int precision) {
  FloatDigits f;
  f.negative = std::signbit(value);
  double a = std::fabs(value);
  if (a == 0) {
    // Negative zero loses its sign and prints like zero.
    f.negative = false;
    return f;
  }
  if (precision < 1) precision = 1;
  if (precision > 17) precision = 17;
  char buf[64];
  // Scientific form has one digit before the point, so precision - 1 decimals give precision
  // digits in all.
  auto res = std::to_chars(buf, buf + sizeof(buf), a, std::chars_format::scientific, precision - 1);
  std::string_view t(buf, static_cast<size_t>(res.ptr - buf));
  size_t e = t.find('e');
  for (size_t k = 0; k < e; ++k)
    if (t[k] != '.') f.digits += t[k];
  int exp10 = 0;
  // from_chars accepts "-" but not "+", so only a plus sign is skipped.
  std::from_chars(t.data() + e + (t[e + 1] == '+' ? 2 : 1), t.data() + t.size(), exp10);
  // The text has its point after the first digit, FloatDigits has it before, hence one more.
  f.exponent = exp10 + 1;
  while (!f.digits.empty() && f.digits.back() == '0') f.digits.pop_back();
  return f;
}

// Rounds half up on the decimal digits, keeping the first keep of them; the sign plays no part.
// Callers pass f.exponent plus the decimals wanted, which can be zero or negative for small
// values.
void RoundFloatDigits(FloatDigits& f, int keep) {
  if (f.digits.empty() || keep >= static_cast<int>(f.digits.size())) return;
  // The first digit lies at least one place below the last one kept, so the value rounds to zero.
  if (keep < 0) {
    f.digits.clear();
  } else {
    bool up = f.digits[static_cast<size_t>(keep)] >= '5';
    f.digits.resize(static_cast<size_t>(keep));
    if (up) {
      int k = keep - 1;
      while (k >= 0 && f.digits[static_cast<size_t>(k)] == '9') f.digits[static_cast<size_t>(k--)] = '0';
      // All kept digits were nines: 999.96 to one decimal turns "9999" into "0000", then "10000"
      // with exponent 4, which is 1000. With keep 0 the same path makes 0.6 into 1.
      if (k < 0) {
        f.digits.insert(f.digits.begin(), '1');
        ++f.exponent;
      } else {
        ++f.digits[static_cast<size_t>(k)];
      }
    }
  }
  while (!f.digits.empty() && f.digits.back() == '0') f.digits.pop_back();
  // A value rounded away has no sign, so -0.004 to two decimals prints as 0.00.
  if (f.digits.empty()) f.negative = false;
}

// Trailing zeros were dropped from the digits, so they are put back up to the point: "12" with
// exponent 4 is 1200. A value below 1 gives "0".
std::string IntegerDigits(const FloatDigits& f) {
  if (f.digits.empty() || f.exponent <= 0) return "0";
  std::string r = f.digits.substr(0, std::min<size_t>(f.digits.size(), static_cast<size_t>(f.exponent)));
  if (static_cast<int>(r.size()) < f.exponent) r.append(static_cast<size_t>(f.exponent) - r.size(), '0');
  return r;
}

// A negative decimals asks for as many digits as the value has. Places before the first digit and
// after the last read as zero: "5" with exponent -1 and three decimals gives "050".
std::string FractionDigits(const FloatDigits& f, int decimals) {
  std::string r;
  const int count = decimals < 0 ? std::max<int>(0, static_cast<int>(f.digits.size()) - f.exponent) : decimals;
  for (int k = 0; k < count; ++k) {
    int idx = f.exponent + k;
    r += (idx >= 0 && idx < static_cast<int>(f.digits.size())) ? f.digits[static_cast<size_t>(idx)] : '0';
  }
  return r;
}

// Leaves the sign to the caller. A zero thousands character means no grouping.
std::string FixedDigitsText(const FloatDigits& f, int decimals, char thousands) {
  std::string r;
  std::string intDigits = IntegerDigits(f);
  if (thousands)
    AppendGrouped(r, intDigits, thousands);
  else
    r += intDigits;
  std::string frac = FractionDigits(f, decimals);
  if (!frac.empty()) r += FormatSettings().DecimalSeparator + frac;
  return r;
}

}  // namespace detail

AnsiString IntToStr(Integer value) { return std::to_string(value); }
AnsiString IntToStr(Int64 value) { return std::to_string(value); }

AnsiString IntToHex(Integer value, Integer digits) {
  // Going through uint32_t stops sign extension, so -1 gives eight F digits and not sixteen.
  return IntToHex(static_cast<Int64>(static_cast<uint32_t>(value)), digits);
}
AnsiString IntToHex(Int64 value, Integer digits) {
  static const char kHex[] = "0123456789ABCDEF";
  uint64_t u = static_cast<uint64_t>(value);
  AnsiString r;
  // The test comes last so that zero still yields one digit.
  do {
    r.insert(r.begin(), kHex[u & 0xF]);
    u >>= 4;
  } while (u != 0);
  // digits is a minimum width: 255 with 4 gives 00FF, and longer numbers are not cut.
  if (static_cast<Integer>(r.size()) < digits) r.insert(0, static_cast<size_t>(digits) - r.size(), '0');
  return r;
}

void Val(std::string_view s, Integer& value, Integer& code) { ValInteger(s, value, code); }
void Val(std::string_view s, Int64& value, Integer& code) { ValInteger(s, value, code); }

void Val(std::string_view s, double& value, Integer& code) {
  value = 0;
  size_t i = 0;
  while (i < s.size() && s[i] == ' ') ++i;
  bool ok;
  double v = 0;
  size_t end = ScanFloat(s, i, v, ok);
  if (!ok) {
    code = static_cast<Integer>(std::min(end, s.size()) + 1);
    return;
  }
  // Trailing spaces count as an error here, unlike in TryStrToFloat: "1.5 " sets code to 4 and
  // leaves value at 0.
  if (end < s.size()) {
    code = static_cast<Integer>(end + 1);
    return;
  }
  value = v;
  code = 0;
}

bool TryStrToInt(std::string_view s, Integer& value) {
  Integer code;
  Integer v;
  Val(s, v, code);
  // The caller's variable is written only on success.
  if (code != 0) return false;
  value = v;
  return true;
}
bool TryStrToInt64(std::string_view s, Int64& value) {
  Integer code;
  Int64 v;
  Val(s, v, code);
  if (code != 0) return false;
  value = v;
  return true;
}
Integer StrToInt(std::string_view s) {
  Integer v;
  if (!TryStrToInt(s, v)) NotInteger(s);
  return v;
}
Int64 StrToInt64(std::string_view s) {
  Int64 v;
  if (!TryStrToInt64(s, v)) NotInteger(s);
  return v;
}
Integer StrToIntDef(std::string_view s, Integer def) {
  Integer v;
  return TryStrToInt(s, v) ? v : def;
}
Int64 StrToInt64Def(std::string_view s, Int64 def) {
  Int64 v;
  return TryStrToInt64(s, v) ? v : def;
}

bool TryStrToFloat(std::string_view s, double& value) {
  size_t i = 0, n = s.size();
  while (i < n && s[i] == ' ') ++i;
  while (n > i && s[n - 1] == ' ') --n;
  bool ok;
  double v;
  size_t end = ScanFloat(s.substr(0, n), i, v, ok);
  // The scan must end exactly where the trimmed text does, so "1.5x" fails.
  if (!ok || end != n) return false;
  value = v;
  return true;
}
bool TryStrToFloat(std::string_view s, double& value, const TFormatSettings& settings) {
  if (settings.DecimalSeparator == '.') return TryStrToFloat(s, value);
  // With another separator a point is not taken as a decimal mark, so "1.5" fails and "1,5" is
  // read after its comma is swapped for a point.
  if (s.find('.') != std::string_view::npos) return false;
  std::string text(s);
  for (char& c : text)
    if (c == settings.DecimalSeparator) c = '.';
  return TryStrToFloat(text, value);
}

double StrToFloat(std::string_view s) {
  double v;
  if (!TryStrToFloat(s, v)) NotFloat(s);
  return v;
}
double StrToFloatDef(std::string_view s, double def) {
  double v;
  return TryStrToFloat(s, v) ? v : def;
}

namespace {

// One section of a FormatFloat picture, split into the parts that place
// digits and the literal text around them.
struct Picture {
  // A view into the caller's picture string, which must outlive this object.
  std::string_view text;
  int intPlaceholders = 0;   // "0" and "#" before the point
  int minInt = 0;            // placeholders from the first "0" to the point
  // maxDec counts all placeholders after the point, minDec those up to the last "0": "0.0#" gives
  // 2 and 1.
  int minDec = 0, maxDec = 0;
  bool thousands = false;
  bool hasPoint = false;
  bool scientific = false;
  bool expSign = false;      // "E+": sign always shown
  int expDigits = 0;
  char expLetter = 'E';
};

// Splits the picture at ";" outside quotes.
std::vector<std::string_view> Sections(std::string_view picture) {
  // The result has at least one section, and empty ones are kept, so the second and third stay in
  // place: "0;;z" gives three.
  std::vector<std::string_view> r;
  size_t start = 0;
  char quote = 0;
  for (size_t i = 0; i < picture.size(); ++i) {
    char c = picture[i];
    if (quote) {
      if (c == quote) quote = 0;
    } else if (c == '"' || c == '\'') {
      quote = c;
    } else if (c == ';') {
      r.push_back(picture.substr(start, i - start));
      start = i + 1;
    }
  }
  r.push_back(picture.substr(start));
  return r;
}

// Counts placeholders and flags and skips quoted text. "#,##0.00" gives four integer placeholders,
// minInt 1, two decimals at least and at most, and grouping. Render walks the same text again and
// must recognise the same marks.
Picture ParsePicture(std::string_view text) {
  Picture p;
  p.text = text;
  char quote = 0;
  bool afterPoint = false;
  int firstZero = -1, intCount = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (quote) {
      if (c == quote) quote = 0;
      continue;
    }
    if (c == '"' || c == '\'') {
      quote = c;
    } else if ((c == 'E' || c == 'e') && i + 1 < text.size() && (text[i + 1] == '+' || text[i + 1] == '-') &&
               !p.scientific) {
      p.scientific = true;
      p.expLetter = c;
      p.expSign = text[i + 1] == '+';
      size_t k = i + 2;
      while (k < text.size() && text[k] == '0') ++k, ++p.expDigits;
      // The loop's own increment then lands on the first character after the exponent's zeros.
      i = k - 1;
    } else if (p.scientific) {
      continue;
    } else if (c == '.' && !afterPoint) {
      afterPoint = true;
      p.hasPoint = true;
    } else if (c == ',' && !afterPoint) {
      p.thousands = true;
    } else if (c == '0' || c == '#') {
      if (afterPoint) {
        ++p.maxDec;
        if (c == '0') p.minDec = p.maxDec;
      } else {
        if (c == '0' && firstZero < 0) firstZero = intCount;
        ++intCount;
      }
    }
  }
  p.intPlaceholders = intCount;
  // A "#" to the right of a "0" counts as well: "#0#" needs two digits.
  p.minInt = firstZero < 0 ? 0 : intCount - firstZero;
  return p;
}

// Lays the digits into the picture: literals stay where they are, the first
// integer placeholder takes every integer digit the picture has no room for.
AnsiString Render(const Picture& p, std::string intDigits, std::string frac, const AnsiString& exponent) {
  const auto& fs = FormatSettings();
  // Restores the zeros the picture demands, including the single "0" that FormatSection cleared.
  if (static_cast<int>(intDigits.size()) < p.minInt)
    intDigits.insert(0, static_cast<size_t>(p.minInt) - intDigits.size(), '0');
  AnsiString out;
  char quote = 0;
  bool afterPoint = false;
  int intSeen = 0;
  size_t fracUsed = 0;
  const int totalInt = static_cast<int>(intDigits.size());
  // Separators follow the number of digits still to come, not the place of the comma in the
  // picture.
  auto emitInt = [&](int from, int to) {
    for (int k = from; k < to; ++k) {
      out += intDigits[static_cast<size_t>(k)];
      int remaining = totalInt - k - 1;
      if (p.thousands && remaining > 0 && remaining % 3 == 0) out += fs.ThousandSeparator;
    }
  };
  // Integer digits are right-aligned on the placeholders.
  const int lead = totalInt - p.intPlaceholders;  // > 0: extra digits at the first placeholder
  // 1234567 in "#,##0" has seven digits for four placeholders, so lead is 3: the first placeholder
  // writes "1,234," and the other three write 5, 6 and 7.
  for (size_t i = 0; i < p.text.size(); ++i) {
    char c = p.text[i];
    if (quote) {
      if (c == quote)
        quote = 0;
      else
        out += c;
      continue;
    }
    if (c == '"' || c == '\'') {
      quote = c;
    } else if ((c == 'E' || c == 'e') && p.scientific && i + 1 < p.text.size() &&
               (p.text[i + 1] == '+' || p.text[i + 1] == '-')) {
      out += exponent;
      size_t k = i + 2;
      while (k < p.text.size() && p.text[k] == '0') ++k;
      i = k - 1;
    } else if (c == '.' && !afterPoint) {
      afterPoint = true;
      // Without decimals the point goes too: 5 in "0.##" shows as "5".
      if (!frac.empty()) out += fs.DecimalSeparator;
    } else if (c == ',' && !afterPoint) {
      // a flag, not a literal
    } else if ((c == '0' || c == '#') && !afterPoint) {
      int slot = intSeen++;
      if (slot == 0 && lead > 0) emitInt(0, lead + 1);
      else {
        int k = slot + lead;
        // With fewer digits than placeholders k starts negative and the leading ones write
        // nothing: 5 in "##0" appears only at the last.
        if (k >= 0 && k < totalInt) emitInt(k, k + 1);
      }
    } else if ((c == '0' || c == '#') && afterPoint) {
      if (fracUsed < frac.size()) out += frac[fracUsed++];
    } else {
      out += c;
    }
  }
  // A picture without integer placeholders still shows the integer digits.
  if (p.intPlaceholders == 0 && !intDigits.empty()) {
    AnsiString digits;
    if (p.thousands)
      AppendGrouped(digits, intDigits, fs.ThousandSeparator);
    else
      digits = intDigits;
    out.insert(0, digits);
  }
  return out;
}

// Formats the magnitude only; FormatFloat decides about the minus sign. isZero reports whether the
// value is zero after rounding to this picture, which the caller cannot tell from value itself.
AnsiString FormatSection(const Picture& p, double value, bool& isZero) {
  double a = std::fabs(value);
  if (p.scientific) {
    int intSlots = std::max(1, p.intPlaceholders);
    detail::FloatDigits f = detail::GetFloatDigits(a, std::min(15, intSlots + p.maxDec));
    isZero = f.digits.empty();
    // Moves the point behind the picture's integer placeholders: 1234.5 in "00.0E+0" has digits
    // 123 and exponent 4, so the exponent shown is 2 and the result 12.3E+2.
    int exp10 = isZero ? 0 : f.exponent - intSlots;
    f.exponent = isZero ? 0 : intSlots;
    std::string intDigits = detail::IntegerDigits(f);
    std::string frac = detail::FractionDigits(f, p.maxDec);
    while (static_cast<int>(frac.size()) > p.minDec && frac.back() == '0') frac.pop_back();
    AnsiString exponent(1, p.expLetter);
    exponent += ExponentText(exp10, p.expSign, p.expDigits);
    if (intDigits == "0" && p.minInt == 0) intDigits.clear();
    return Render(p, intDigits, frac, exponent);
  }
  detail::FloatDigits f = detail::GetFloatDigits(a, 15);
  // Rounding works on the 15-digit decimal form, not on the binary value: 1.005 is stored slightly
  // low, but its digits are 1005, and two decimals give 1.01.
  detail::RoundFloatDigits(f, f.exponent + p.maxDec);
  isZero = f.digits.empty();
  std::string intDigits = detail::IntegerDigits(f);
  // Lets a picture without "0" before the point omit it: 0.5 shows as ".5" in "#.##", while Render
  // pads it to "0.5" in "0.##".
  if (intDigits == "0") intDigits.clear();
  std::string frac = detail::FractionDigits(f, p.maxDec);
  while (static_cast<int>(frac.size()) > p.minDec && frac.back() == '0') frac.pop_back();
  return Render(p, intDigits, frac, AnsiString());
}

}  // namespace

AnsiString FormatFloat(std::string_view picture, double value) {
  if (!std::isfinite(value)) return SpecialText(value);
  std::vector<std::string_view> sections = Sections(picture);
  if (picture.empty()) return FloatToStr(value);
  bool isZero = false;
  // A negative section brings its own notation, so no minus is added: -5 with "0;(0)" gives "(5)".
  if (value < 0 && sections.size() >= 2 && !sections[1].empty()) {
    AnsiString r = FormatSection(ParsePicture(sections[1]), value, isZero);
    // A negative value that rounds to zero goes on to the zero section when there is one: -0.3
    // with "0;(0);none" ends there.
    if (!isZero || sections.size() < 3 || sections[2].empty()) return r;
    return FormatSection(ParsePicture(sections[2]), 0.0, isZero);
  }
  AnsiString r = FormatSection(ParsePicture(sections[0]), value, isZero);
  if (isZero && sections.size() >= 3 && !sections[2].empty())
    return FormatSection(ParsePicture(sections[2]), 0.0, isZero);
  // A value that rounds to zero shows no minus sign.
  if (value < 0 && !isZero) r.insert(0, "-");
  return r;
}

AnsiString FloatToStr(double value) { return FloatToStrF(value, TFloatFormat::ffGeneral, 15, 0); }

// The meaning of digits depends on the format: the least number of exponent digits for ffGeneral
// and ffExponent, the number of decimals for ffFixed and ffNumber.
AnsiString FloatToStrF(double value, TFloatFormat format, Integer precision, Integer digits) {
  if (!std::isfinite(value)) return SpecialText(value);
  if (precision < 1 || precision > 15) precision = 15;
  switch (format) {
    case TFloatFormat::ffGeneral:
      return GeneralText(value, precision, digits);
    case TFloatFormat::ffExponent: {
      if (digits < 0) digits = 0;
      if (digits > 4) digits = 4;
      detail::FloatDigits f = detail::GetFloatDigits(value, precision);
      AnsiString r = f.negative ? "-" : "";
      std::string d = f.digits.empty() ? "0" : f.digits;
      // Puts back the trailing zeros, as this format shows precision digits: 1234.5 with precision
      // 7 and digits 2 gives 1.234500E+03.
      d.resize(static_cast<size_t>(precision), '0');
      r += d[0];
      if (precision > 1) r += FormatSettings().DecimalSeparator + d.substr(1);
      r += 'E' + ExponentText(f.digits.empty() ? 0 : f.exponent - 1, true, digits);
      return r;
    }
    case TFloatFormat::ffFixed:
    case TFloatFormat::ffNumber: {
      if (digits < 0) digits = 0;
      if (digits > 18) digits = 18;
      detail::FloatDigits f = detail::GetFloatDigits(value, precision);
      // The integer part has more digits than the precision covers, and filling it with zeros
      // would pass them off as real digits.
      if (f.exponent > precision) return GeneralText(value, precision, 0);
      detail::RoundFloatDigits(f, f.exponent + digits);
      AnsiString r = f.negative ? "-" : "";
      return r + detail::FixedDigitsText(
                     f, digits, format == TFloatFormat::ffNumber ? FormatSettings().ThousandSeparator : '\0');
    }
  }
  return AnsiString();
}

Int64 Round(double value) {
  // Magnitudes from 2^63 up are refused before the cast, whose result would be undefined for a
  // value Int64 cannot hold.
  if (!std::isfinite(value) || std::fabs(value) >= 9.2233720368547758e18)
    throw EInvalidOp("Invalid floating point operation");
  double lower = std::floor(value);
  double diff = value - lower;
  Int64 r = static_cast<Int64>(lower);
  // Exact halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4. floor works below zero
  // too: -2.5 has lower -3, which is odd, so the result is -2.
  if (diff > 0.5 || (diff == 0.5 && (r & 1) != 0)) ++r;
  return r;
}

Int64 Trunc(double value) {
  if (!std::isfinite(value) || std::fabs(value) >= 9.2233720368547758e18)
    throw EInvalidOp("Invalid floating point operation");
  // The cast drops the fraction towards zero, so -2.7 gives -2.
  return static_cast<Int64>(value);
}

AnsiString BoolToStr(bool value, bool useBoolStrs) {
  if (useBoolStrs) return value ? "True" : "False";
  return value ? "-1" : "0";
}

bool TryStrToBool(std::string_view s, bool& value) {
  if (SameText(s, "True")) {
    value = true;
    return true;
  }
  if (SameText(s, "False")) {
    value = false;
    return true;
  }
  double d;
  // Any number is accepted, with nonzero as true, so the "-1" and "0" that BoolToStr writes read
  // back correctly.
  if (TryStrToFloat(s, d)) {
    value = d != 0;
    return true;
  }
  return false;
}

bool StrToBool(std::string_view s) {
  bool v;
  if (!TryStrToBool(s, v)) throw EConvertError("'" + AnsiString(s) + "' is not a valid boolean value");
  return v;
}

}  // namespace rtl
