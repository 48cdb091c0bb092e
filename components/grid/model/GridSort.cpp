/*
 * Sorts grid rows in place by swapping them: by one column, by a list of index columns or within
 * node groups, and puts them back in their former order on request. RunSort frames each sort: it
 * adds spare rows, lets a quicksort copy each pivot into one of them and compare and swap rows,
 * then restores what must not move. Comparisons end in CompareCells, which tries cached cell keys
 * first and otherwise reads the texts afresh. During a sort, SwapRows keeps the former order, the
 * keys, the marks and the followed row in step with the rows.
 */
#include "grid/model/GridSort.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <stdexcept>
#include <string>

#include "grid/model/GridUtils.h"
#include "grid/model/HtmlText.h"
#include "rtl/CodePages.h"
#include "rtl/DateTime.h"
#include "rtl/Locale.h"

namespace grid {

namespace {

Integer Sign(int value) { return value > 0 ? 1 : (value < 0 ? -1 : 0); }

// Unsigned characters, a proper prefix first.
Integer ByteCompare(std::string_view a, std::string_view b) { return Sign(a.compare(b)); }

// Changes only a to z and leaves other bytes alone, so the result depends neither on the C locale
// nor on the text's code page.
AnsiString UpperAsciiLetters(std::string_view text) {
  AnsiString result(text);
  for (char& c : result)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return result;
}

bool IsCheckBoxType(TCellType type) {
  return type == ctCheckBox || type == ctDataCheckBox || type == ctVirtCheckBox || type == ctRowCheckBox;
}

// The index is 0-based, and an index outside the text is simply no digit, so callers may probe
// beyond either end.
bool IsDigitAt(std::string_view text, Integer index) {
  return index >= 0 && index < static_cast<Integer>(text.size()) && text[index] >= '0' && text[index] <= '9';
}

// The separator at the 1-based position 2 or 3 between two digits.
bool SeparatorBetweenDigits(std::string_view text, char separator) {
  const auto found = text.find(separator);
  if (found == std::string_view::npos) return false;
  const Integer p = static_cast<Integer>(found) + 1;
  // p is 1-based, so p - 2 and p are the 0-based neighbours of the separator. In "12/05" the slash
  // gives p = 3 and the digits at 1 and 3 fit. In "2024-01-05" the first dash gives p = 5, so a
  // text that starts with a four-digit year does not count.
  return (p == 2 || p == 3) && p < static_cast<Integer>(text.size()) && IsDigitAt(text, p - 2) && IsDigitAt(text, p);
}

// Removes the first occurrence of part, wherever it stands.
void RemoveOnce(AnsiString& text, const AnsiString& part) {
  // An empty part would be found at position 0; leaving here spares the search when a column has
  // no prefix or suffix.
  if (part.empty()) return;
  const auto at = text.find(part);
  if (at != AnsiString::npos) text.erase(at, part.size());
}

// Reads blanks, a sign, digits, a point and digits, an exponent; stops at
// the first character that does not fit. valid: the whole non-empty text
// was read.
double ReadNumber(std::string_view text, bool& valid) {
  size_t i = 0;
  const size_t n = text.size();
  while (i < n && text[i] == ' ') ++i;
  const size_t start = i;
  if (i < n && (text[i] == '+' || text[i] == '-')) ++i;
  size_t digits = 0;
  while (i < n && text[i] >= '0' && text[i] <= '9') ++i, ++digits;
  // The point is taken only with a digit on at least one side: "5." and ".5" are numbers, a lone
  // "." is not and leaves i before the point.
  if (i < n && text[i] == '.') {
    size_t j = i + 1;
    size_t fraction = 0;
    while (j < n && text[j] >= '0' && text[j] <= '9') ++j, ++fraction;
    if (digits + fraction > 0) {
      i = j;
      digits += fraction;
    }
  }
  // end marks how far a number was really read. The exponent below moves it only when digits
  // follow the e, so "1e" still gives the value 1 but is not valid, because end stops before the
  // e.
  size_t end = digits > 0 ? i : start;
  if (digits > 0 && i < n && (text[i] == 'e' || text[i] == 'E')) {
    size_t j = i + 1;
    if (j < n && (text[j] == '+' || text[j] == '-')) ++j;
    size_t exponent = 0;
    while (j < n && text[j] >= '0' && text[j] <= '9') ++j, ++exponent;
    if (exponent > 0) end = j;
  }
  // A trailing blank or unit makes the text invalid, yet the leading part is still returned:
  // "12abc" gives 12 with valid false. CompareNumbers relies on that partial value when only one
  // side is valid.
  valid = !text.empty() && end == n && digits > 0;
  if (digits == 0) return 0;
  try {
    return std::stod(std::string(text.substr(start, end - start)));
  } catch (const std::out_of_range&) {
    return text[start] == '-' ? -HUGE_VAL : HUGE_VAL;
  }
}

Integer CompareValues(double a, double b) { return a > b ? 1 : (a < b ? -1 : 0); }

// ByteCompare of the texts with their ASCII letters upper-cased.
Integer UpperAsciiCompare(std::string_view a, std::string_view b) {
  const size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    // The bytes are compared unsigned, as ByteCompare does; with a signed char, bytes from 128 up
    // would sort before the ASCII letters.
    unsigned char x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
    if (x >= 'a' && x <= 'z') x = static_cast<unsigned char>(x - 'a' + 'A');
    if (y >= 'a' && y <= 'z') y = static_cast<unsigned char>(y - 'a' + 'A');
    if (x != y) return x < y ? -1 : 1;
  }
  return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

bool IsNumberKind(TNumberKind kind) {
  return kind == TNumberKind::nkInteger || kind == TNumberKind::nkFloat || kind == TNumberKind::nkExponent;
}

// A point is no decimal point under another decimal separator: the number
// ends before it.
void DecimalToPoint(AnsiString& text, char decimal) {
  // With a comma as the separator, "3,14" becomes "3.14", while "1.234" becomes "1", the byte 1
  // and "234", so ReadNumber stops after the 1 and calls the text invalid. The points must be
  // masked before the separator is turned into one.
  if (decimal == '.') return;
  std::replace(text.begin(), text.end(), '.', '\x01');
  const auto at = text.find(decimal);
  if (at != AnsiString::npos) text[at] = '.';
}

// Starts from the global format settings and replaces just the three separators, so a time is read
// with the same separators that the style detection looked for.
rtl::TFormatSettings TimeSettings(const LocaleSettings& locale) {
  rtl::TFormatSettings settings = rtl::FormatSettings();
  settings.TimeSeparator = locale.TimeSeparator();
  settings.DecimalSeparator = locale.DecimalSeparator();
  settings.DateSeparator = locale.DateSeparator();
  return settings;
}

}  // namespace

TGridSorter::TGridSorter(TGridModel& model) : model_(model) {}

// unsorted_[i] is the former place of the row now shown at i. Starting from the identity, it
// records each swap until UnSort uses it or a changed row count resets it.
void TGridSorter::ResetUnsortedOrder() {
  unsorted_.resize(model_.RowCount());
  for (Integer i = 0; i < model_.RowCount(); ++i) unsorted_[i] = i;
}

// The pivot's spare row holds copied texts but no properties, so those are read from the row the
// pivot was taken from. Without this, check boxes and images of the pivot would look absent.
TCellProperties* TGridSorter::PropsOf(Integer col, Integer row) const {
  if (row == pivot_ && pivotRow_ != nullptr) return pivotRow_->Props(col);
  return model_.GetRawObject(col, row);
}

AnsiString TGridSorter::SortText(Integer col, Integer row) {
  return Options.SortOnVirtualCells ? model_.GetDisplayCell(col, row) : model_.GetRawCell(col, row);
}

// A data check box keeps its state in the cell text, where exactly "Y" means checked; the other
// kinds keep it in the graphic. A cell without a graphic counts as unchecked.
bool TGridSorter::CheckBoxChecked(Integer col, Integer row) {
  const TCellProperties* props = PropsOf(col, row);
  const TCellGraphic* graphic = props != nullptr ? props->Graphic() : nullptr;
  if (graphic == nullptr) return false;
  if (graphic->CellType == ctDataCheckBox) return model_.GetRawCell(col, row) == "Y";
  return graphic->CellBoolean;
}

bool TGridSorter::HasDisplayTextEvent() const {
  return static_cast<bool>(model_.OnGetDisplText) || model_.HasDisplWideText();
}

// Image list cells sort by their index. Bitmaps and icons are keyed by object address, which
// brings cells sharing one picture together but gives the pictures no meaningful order. Cells
// without such a graphic get -1.
Integer TGridSorter::ImageKey(Integer col, Integer row) const {
  const TCellProperties* props = PropsOf(col, row);
  const TCellGraphic* graphic = props != nullptr ? props->Graphic() : nullptr;
  if (graphic == nullptr) return -1;
  switch (graphic->CellType) {
    case ctImageList:
      return graphic->CellIndex;
    case ctBitmap:
      return static_cast<Integer>(reinterpret_cast<std::uintptr_t>(graphic->CellBitmap()));
    case ctIcon:
      return static_cast<Integer>(reinterpret_cast<std::uintptr_t>(graphic->CellIcon()));
    default:
      return -1;
  }
}

// Works on text1 and text2 themselves, so the caller sees them with prefix and suffix removed, and
// CompareCells later judges blanks on what is left.
Integer TGridSorter::CompareNumbers(Integer col, Integer row1, Integer row2, AnsiString& text1, AnsiString& text2,
                                    const AnsiString& prefix, const AnsiString& suffix, bool financial) {
  const LocaleSettings& locale = Locale != nullptr ? *Locale : CurrentLocale();
  const char thousand = locale.ThousandSeparator();
  const char decimal = locale.DecimalSeparator();
  // The order of steps matters. With "." for thousands and "," for decimals, "1.234,5" first loses
  // its point and then becomes "1234.5"; converting the decimal first would mask the point, and
  // the thousands step would no longer find it.
  auto prepare = [&](AnsiString& text) {
    RemoveOnce(text, prefix);
    RemoveOnce(text, suffix);
    if (financial) text.erase(std::remove(text.begin(), text.end(), thousand), text.end());
    DecimalToPoint(text, decimal);
  };
  prepare(text1);
  prepare(text2);
  bool valid1 = false, valid2 = false;
  double value1 = ReadNumber(text1, valid1);
  double value2 = ReadNumber(text2, valid2);
  // A cell that shows nothing counts as 0.
  if (!valid1 && (row1 == pivot_ ? text1.empty() : model_.GetDisplayCell(col, row1).empty())) valid1 = true, value1 = 0;
  // The pivot's own text decides whether it is empty, because its spare row is beyond the reach of
  // display-text events; an ordinary row is asked for what it shows.
  if (!valid2 && (row2 == pivot_ ? text2.empty() : model_.GetDisplayCell(col, row2).empty())) valid2 = true, value2 = 0;
  // Two unreadable texts tie. If just one is unreadable, its leading number takes part: "12abc"
  // against "7" compares 12 with 7 and gives 1, and a text without leading digits counts as 0.
  if (!valid1 && !valid2) return 0;
  return CompareValues(value1, value2);
}

// Returns 1, 0 or -1 in ascending terms whatever the direction; descending serves only to place
// blanks. Callers turn the result round themselves, so it must not be negated here.
Integer TGridSorter::CompareCells(Integer col, Integer row1, Integer row2, bool descending) {
  const TSortStyle textStyle = Options.IgnoreCase ? ssAlphaNoCase : ssAlphabetic;
  TSortStyle style = Options.AutoFormat ? ssAutomatic : textStyle;
  AnsiString prefix, suffix;
  // The starting style is only a proposal: GetFormat receives it together with the prefix and
  // suffix and may settle another one for the column.
  GetFormat(col, style, prefix, suffix);
  // Keys hold values read from the whole text, so they can serve only when there is no prefix or
  // suffix to remove. When CompareKeys declines, the full comparison below must give the same
  // order the keys would.
  if (keysOn_ && prefix.empty() && suffix.empty()) {
    Integer result = 0;
    if (CompareKeys(col, row1, row2, style, descending, result)) return result;
  }
  const LocaleSettings& locale = Locale != nullptr ? *Locale : CurrentLocale();
  const Collator& collator = CellCollator != nullptr ? *CellCollator : LocaleCollator();

  AnsiString text1 = SortText(col, row1);
  AnsiString text2 = SortText(col, row2);
  Integer result = 1;

  // The first row's cell alone decides between check box, number and text; the second is consulted
  // only for a date or time separator. The same column may therefore be compared in different
  // styles for different pairs of rows.
  if (style == ssAutomatic) {
    const TCellProperties* props = PropsOf(col, row1);
    const TCellGraphic* graphic = props != nullptr ? props->Graphic() : nullptr;
    if (graphic != nullptr && IsCheckBoxType(graphic->CellType)) {
      style = ssCheckBox;
    } else if (const TNumberKind kind = GetNumberKind(text1, locale);
               kind == TNumberKind::nkInteger || kind == TNumberKind::nkFloat || kind == TNumberKind::nkExponent) {
      style = ssNumeric;
    } else {
      style = textStyle;
      const char dateSep = locale.DateSeparator();
      const char timeSep = locale.TimeSeparator();
      // With "/" as date separator, "12/05/2020" against "1/6/2021" compares as dates, but against
      // "none" it stays a text comparison, since the second text has no separator.
      if (SeparatorBetweenDigits(text1, dateSep)) {
        if (text2.find(dateSep) != AnsiString::npos)
          style = text1.find(timeSep) != AnsiString::npos ? ssDateTime : ssDate;
      } else if (SeparatorBetweenDigits(text1, timeSep) && text2.find(timeSep) != AnsiString::npos) {
        style = ssTime;
      }
    }
  }
  if (style == ssAlphaNumeric || style == ssAlphaNumericNoCase) {
    auto isNumber = [&](const AnsiString& text) {
      const TNumberKind kind = GetNumberKind(text, locale);
      return kind == TNumberKind::nkInteger || kind == TNumberKind::nkFloat || kind == TNumberKind::nkExponent;
    };
    // Both texts must be numbers, unlike in the automatic style: "10" and "9" compare as numbers,
    // but "10" and "9a" compare as texts, where "10" comes first.
    if (isNumber(text1) && isNumber(text2))
      style = ssNumeric;
    else
      style = style == ssAlphaNumeric ? ssAlphabetic : ssAlphaNoCase;
  }

  // Empty and unreadable dates both become 0, so they tie with each other and sort before later
  // dates unless PlaceBlanks moves the empty ones.
  auto readDate = [&](const AnsiString& text) {
    TDateTime value = 0;
    if (text.empty() || !TryParseDateTime(text, value, locale)) return TDateTime(0);
    return value;
  };
  // The parsers report bad input by an exception; it is turned into 0 here so that one unreadable
  // cell does not end the whole sort.
  auto readShortDate = [](const AnsiString& text, bool european) {
    try {
      return european ? ParseEUDate(text) : ParseUSDate(text);
    } catch (const rtl::Exception&) {
      return TDateTime(0);
    }
  };

  switch (style) {
    case ssAutomatic:  // resolved above
    case ssAlphabetic:
    case ssAlphaCase:
    case ssAlphaNumeric:
    case ssAlphaNumericNoCase:
      result = ByteCompare(text1, text2);
      break;
    case ssAlphaNoCase:
      result = ByteCompare(UpperAsciiLetters(text1), UpperAsciiLetters(text2));
      // The exact bytes break the tie, so only identical texts compare as equal: "abc" and "ABC"
      // match in upper case, then "a" (97) beats "A" (65) and the result is 1.
      if (result == 0) result = ByteCompare(text1, text2);
      break;
    case ssNumeric:
    case ssFinancial:
      result = CompareNumbers(col, row1, row2, text1, text2, prefix, suffix, style == ssFinancial);
      break;
    case ssDate:
    case ssDateTime:
      result = CompareValues(readDate(text1), readDate(text2));
      break;
    case ssTime: {
      const rtl::TFormatSettings settings = TimeSettings(locale);
      TDateTime time1 = 0, time2 = 0;
      if (!rtl::TryStrToTime(text1, time1, settings)) time1 = 0;
      if (!rtl::TryStrToTime(text2, time2, settings)) time2 = 0;
      result = CompareValues(time1, time2);
      break;
    }
    case ssShortDateEU:
    case ssShortDateUS:
      result = CompareValues(readShortDate(text1, style == ssShortDateEU), readShortDate(text2, style == ssShortDateEU));
      break;
    case ssAnsiAlphaCase:
    case ssAnsiAlphaNoCase:
      result = Sign(collator.Compare(text1, text2, style == ssAnsiAlphaNoCase));
      break;
    case ssUnicode:
      result = Sign(collator.Compare(rtl::WideToUtf8(DecodeWideText(text1)), rtl::WideToUtf8(DecodeWideText(text2)),
                                     true));
      break;
    case ssCustom:
      result = Sign(CustomCompare(text1, text2));
      break;
    case ssRaw:
      result = Sign(RawCompare(col, row1, row2));
      break;
    case ssHTML:
      // The stripped texts replace the originals, so a cell holding nothing but markup counts as
      // blank in PlaceBlanks.
      text1 = StripHTML(text1);
      text2 = StripHTML(text2);
      result = ByteCompare(text1, text2);
      break;
    case ssImages: {
      const Integer key1 = ImageKey(col, row1);
      const Integer key2 = ImageKey(col, row2);
      result = key1 > key2 ? 1 : (key1 == key2 ? 0 : -1);
      break;
    }
    case ssCheckBox: {
      const bool checked1 = CheckBoxChecked(col, row1);
      const bool checked2 = CheckBoxChecked(col, row2);
      result = checked1 == checked2 ? 0 : (checked1 ? 1 : -1);
      break;
    }
  }

  // Emptiness is judged on the texts as the chosen style left them: a cell holding only its prefix
  // is empty after CompareNumbers and is placed as a blank.
  return PlaceBlanks(text1.empty(), text2.empty(), descending, result);
}

Integer TGridSorter::PlaceBlanks(bool empty1, bool empty2, bool descending, Integer result) const {
  if (Options.IgnoreBlanks) {
    // Blanks go where BlankPos says, whichever way the rows run.
    const Integer blankFirstAscending = Options.BlankPos == blLast ? 1 : -1;
    // The sign is flipped for a descending run because the callers reverse the result. With
    // blLast, a blank against a text gives 1 ascending and -1 descending, and both put the blank
    // at the end. Two blanks, or two filled cells, keep the result they came with.
    const Integer blank = descending ? -blankFirstAscending : blankFirstAscending;
    if (empty1 && !empty2) result = blank;
    else if (empty2 && !empty1) result = -blank;
  }
  return result;
}

// Inline, as the three below: a sort asks them twice at every comparison,
// and once read they answer from the key.
[[gnu::always_inline]] inline TGridSorter::CellKey* TGridSorter::KeyOf(Integer col, Integer row) {
  // A column's keys are allocated at its first comparison, when the spare rows already exist, so
  // the pivot gets a slot too. A row beyond that size has no key and takes the full comparison.
  std::vector<CellKey>& column = keys_[col];
  if (column.empty()) [[unlikely]]
    column.resize(model_.RowCount());
  if (row >= static_cast<Integer>(column.size())) return nullptr;
  CellKey& key = column[row];
  const TGridRow* owner = &model_.RowAt(row);
  // A key is valid only for the row object it was read from. A mismatch means that the slot is
  // unread or belongs to another row, and everything in it is dropped and read again.
  if (key.row != owner) [[unlikely]] {
    key = CellKey{};
    key.row = owner;
    key.plain = PropsOf(col, row) == nullptr;
    key.empty = owner->Cell(col).empty();
  }
  // Cells with properties may carry graphics that change how they sort, so they get no key and
  // CompareCells handles them.
  return key.plain ? &key : nullptr;
}

[[gnu::always_inline]] inline bool TGridSorter::IsNumberKey(CellKey& key, std::string_view text) {
  // The separator flags are filled together with the number kind, so callers must ask IsNumberKey
  // once before they look at those flags, even if they do not need its answer.
  if (!key.kindRead) [[unlikely]] {
    key.number = IsNumberKind(GetNumberKind(text, keyLocale_));
    key.dateSepBetweenDigits = SeparatorBetweenDigits(text, keyLocale_.DateSep);
    key.timeSepBetweenDigits = SeparatorBetweenDigits(text, keyLocale_.TimeSep);
    key.hasDateSep = text.find(keyLocale_.DateSep) != std::string_view::npos;
    key.hasTimeSep = text.find(keyLocale_.TimeSep) != std::string_view::npos;
    key.kindRead = true;
  }
  return key.number;
}

[[gnu::always_inline]] inline void TGridSorter::ReadKeyValue(CellKey& key, std::string_view text, bool& valid,
                                                             double& value) {
  if (!key.valueRead) [[unlikely]] {
    // Only the decimal separator needs preparing: prefix, suffix and thousand separators belong to
    // columns or styles that do not get this far.
    AnsiString prepared(text);
    DecimalToPoint(prepared, keyLocale_.Decimal);
    key.value = ReadNumber(prepared, key.valid);
    key.valueRead = true;
  }
  valid = key.valid;
  value = key.value;
}

// Must follow the same rules as CompareNumbers, or rows would sort differently depending on
// whether their keys could be used. Both values must have been read before.
[[gnu::always_inline]] inline Integer TGridSorter::CompareKeyValues(const CellKey& key1, const CellKey& key2) {
  bool valid1 = key1.valid, valid2 = key2.valid;
  double value1 = key1.value, value2 = key2.value;
  // A cell that shows nothing counts as 0.
  if (!valid1 && key1.empty) valid1 = true, value1 = 0;
  if (!valid2 && key2.empty) valid2 = true, value2 = 0;
  return !valid1 && !valid2 ? 0 : CompareValues(value1, value2);
}

// Returns false when the keys cannot settle the pair, with result then without meaning, and the
// caller runs the full comparison. A true return includes the placing of blanks, so result is
// final.
bool TGridSorter::CompareKeys(Integer col, Integer row1, Integer row2, TSortStyle style, bool descending,
                              Integer& result) {
  // The pointers stay usable side by side because both rows lie in the same column vector, which
  // is sized by the first call and not resized by the second.
  CellKey* key1 = KeyOf(col, row1);
  if (key1 == nullptr) return false;
  CellKey* key2 = KeyOf(col, row2);
  if (key2 == nullptr) return false;
  // Two numbers read before compare on their values alone, as below (equal
  // texts read as equal values); most comparisons of a number column end
  // here.
  if (key1->valueRead && key2->valueRead &&
      (style == ssNumeric || (style == ssAutomatic && key1->kindRead && key1->number))) {
    result = PlaceBlanks(key1->empty, key2->empty, descending, CompareKeyValues(*key1, *key2));
    return true;
  }
  // Views into the rows' own cells avoid copying texts at each comparison; they hold as long as no
  // cell is written, which is the case within one comparison.
  const std::string_view text1 = key1->row->Cell(col);
  const std::string_view text2 = key2->row->Cell(col);
  // Only styles that depend on the raw text alone are answered here; financial, date, custom,
  // image and other styles go to the full comparison.
  switch (style) {
    case ssAutomatic:
    case ssAlphabetic:
    case ssAlphaCase:
    case ssAlphaNoCase:
    case ssAlphaNumeric:
    case ssAlphaNumericNoCase:
    case ssNumeric:
      // Equal texts of plain cells read alike in each of these styles (the
      // pivot meets the row it was copied from in every column).
      if (text1 == text2) {
        result = 0;
        return true;
      }
      break;
    default:
      return false;
  }
  const TSortStyle textStyle = Options.IgnoreCase ? ssAlphaNoCase : ssAlphabetic;
  if (style == ssAutomatic) {
    if (IsNumberKey(*key1, text1)) {
      style = ssNumeric;
    } else {
      // From here the choice mirrors CompareCells: the first text's separator counts only if the
      // second has one as well, and otherwise both are compared as text.
      style = textStyle;
      // Dates and times take the full comparison.
      if (key1->dateSepBetweenDigits) {
        IsNumberKey(*key2, text2);
        if (key2->hasDateSep) return false;
      } else if (key1->timeSepBetweenDigits) {
        IsNumberKey(*key2, text2);
        if (key2->hasTimeSep) return false;
      }
    }
  }
  if (style == ssAlphaNumeric || style == ssAlphaNumericNoCase)
    style = IsNumberKey(*key1, text1) && IsNumberKey(*key2, text2) ? ssNumeric
                                                     : (style == ssAlphaNumeric ? ssAlphabetic : ssAlphaNoCase);
  switch (style) {
    case ssAlphabetic:
    case ssAlphaCase:
      result = ByteCompare(text1, text2);
      break;
    case ssAlphaNoCase:
      result = UpperAsciiCompare(text1, text2);
      if (result == 0) result = ByteCompare(text1, text2);
      break;
    case ssNumeric: {
      bool valid = false;
      double value = 0;
      ReadKeyValue(*key1, text1, valid, value);
      // valid and value are only scratch here: the calls are made so that both keys hold their
      // values, which CompareKeyValues then reads.
      ReadKeyValue(*key2, text2, valid, value);
      result = CompareKeyValues(*key1, *key2);
      break;
    }
    default:
      return false;
  }
  result = PlaceBlanks(text1.empty(), text2.empty(), descending, result);
  return true;
}

void TGridSorter::TakePivotKeys(Integer row) {
  // The pivot's texts are its row's, and its properties are read from that
  // row: the keys read there hold for it (a comparison with its own row
  // ties and reads every column).
  const TGridRow* spare = &model_.RowAt(pivot_);
  const TGridRow* source = &model_.RowAt(row);
  for (std::vector<CellKey>& column : keys_) {
    // A column not yet compared has no slots, and one sized before further spare rows were added
    // has none for the present pivot; KeyOf then deals with either case.
    if (pivot_ >= static_cast<Integer>(column.size()) || row >= static_cast<Integer>(column.size())) continue;
    CellKey& key = column[pivot_];
    // A source key that was never read, or belongs to another row, must not be copied; an empty
    // key makes KeyOf read the pivot afresh. A copied key is relabelled with the spare row, as
    // KeyOf would otherwise reject it.
    key = column[row].row == source ? column[row] : CellKey{};
    if (key.row != nullptr) key.row = spare;
  }
}

// With Options.Full a tie moves on to the next column, up to and including the last; without it
// the first column alone decides. An ignored column counts as a tie. The result is not reversed
// for descending order, which QuickSortRows allows for.
Integer TGridSorter::CompareRows(Integer col, Integer row1, Integer row2) {
  for (;;) {
    const Integer result =
        ignored_.HasValue(col) ? 0 : CompareCells(col, row1, row2, Options.Direction == sdDescending);
    if (result != 0 || !Options.Full || col > model_.ColCount() - 2) return result;
    ++col;
  }
}

// Walks the index columns in their order of priority and reverses descending ones here, each
// having its own direction. A result of 1 thus means that row1 belongs after row2, which is what
// QuickSortRowsIndexed tests for.
Integer TGridSorter::CompareRowsIndexed(Integer index, Integer row1, Integer row2) {
  for (;;) {
    if (index >= indexes_.Count()) return 0;
    const Integer col = indexes_.SortColumnAt(index);
    const bool descending = !indexes_.SortAscendingAt(index);
    const Integer result = ignored_.HasValue(col) ? 0 : CompareCells(col, row1, row2, descending);
    if (result != 0 || !Options.Full || index >= indexes_.Count() - 1) return descending ? -result : result;
    ++index;
  }
}

void TGridSorter::SwapRows(Integer row1, Integer row2) {
  // unsorted_ is sized before the spare rows are added, so the bounds keep a row outside it from
  // being recorded.
  if (row1 < static_cast<Integer>(unsorted_.size()) && row2 < static_cast<Integer>(unsorted_.size()))
    std::swap(unsorted_[row1], unsorted_[row2]);
  if (Options.SingleColumn) {
    const Integer col = Options.Column;
    if (col < 0 || col >= model_.ColCount()) return;
    const AnsiString text1 = model_.GetDisplayCell(col, row1);
    const AnsiString text2 = model_.GetDisplayCell(col, row2);
    model_.SetRawCell(col, row1, text2);
    model_.SetRawCell(col, row2, text1);
    // Each set of properties has one owner at a time: row1's are taken out, handed to row2, and
    // what row2 gives back goes to row1.
    std::unique_ptr<TCellProperties> props1 = model_.SetRawObject(col, row1, nullptr);
    std::unique_ptr<TCellProperties> props2 = model_.SetRawObject(col, row2, std::move(props1));
    model_.SetRawObject(col, row1, std::move(props2));
    return;
  }
  if (keysOn_)
    for (std::vector<CellKey>& column : keys_)
      if (row1 < static_cast<Integer>(column.size()) && row2 < static_cast<Integer>(column.size()))
        std::swap(column[row1], column[row2]);
  model_.SwapRows(row1, row2);
  if ((Options.DisjunctRowSelect && Options.MoveRowOnSort) || Options.ShowModified) SwapRowMarks(row1, row2);
  // followed_ tracks where the current row has gone, so RunSort can select the same row again
  // after the sort.
  if (followed_ == row1)
    followed_ = row2;
  else if (followed_ == row2)
    followed_ = row1;
}

void TGridSorter::TakePivot(Integer row) {
  // Display-text events do not reach the spare row, so the event's answer is taken now and stored
  // there as plain text. The pivot's text then stays fixed during the partition even if the event
  // answers differently later.
  const bool perCell = HasDisplayTextEvent();
  for (Integer col = 0; col < model_.ColCount(); ++col) {
    AnsiString text = perCell && Options.SortOnVirtualCells ? model_.GetDisplayCell(col, row) : model_.GetRawCell(col, row);
    model_.SetRawCell(col, pivot_, std::move(text));
  }
  // Kept as a pointer to the row, not as a number, because the swaps of the partition may move
  // that row elsewhere.
  pivotRow_ = &model_.RowAt(row);
  if (keysOn_) TakePivotKeys(row);
}

void TGridSorter::QuickSortRows(Integer col, Integer lo, Integer hi) {
  // CompareRows answers in ascending terms, so the scans test for 1 or -1: ascending, i moves on
  // while the pivot is greater than row i; descending, while it is smaller.
  const Integer s = Options.Direction == sdAscending ? 1 : -1;
  // The smaller part recursively, the larger in the loop: the same swaps as
  // two recursive calls (the parts are disjoint), with a shallow stack.
  while (lo < hi) {
    // The pivot is a copy, so swapping its source row does not change what the others are measured
    // against. All levels of the recursion share that one spare row, which works because a level
    // recurses only after its partition is done.
    TakePivot((lo + hi) / 2);
    Integer i = lo, j = hi;
    do {
      while (CompareRows(col, pivot_, i) == s && i < hi) ++i;
      while (CompareRows(col, j, pivot_) == s && j > lo) --j;
      if (i <= j) {
        // Tied rows are left alone, but the sort is still not stable: values 2a, 2b, 1 take 2b as
        // pivot, swap the outer two and end as 1, 2b, 2a.
        if (i != j && CompareRows(col, i, j) != 0) SwapRows(i, j);
        ++i;
        --j;
      }
    } while (i <= j);
    if (j - lo < hi - i) {
      QuickSortRows(col, lo, j);
      lo = i;
    } else {
      QuickSortRows(col, i, hi);
      hi = j;
    }
  }
}

// The same partition as QuickSortRows, but always testing for 1, since CompareRowsIndexed has
// already applied the direction of each index column.
void TGridSorter::QuickSortRowsIndexed(Integer lo, Integer hi) {
  while (lo < hi) {
    TakePivot((lo + hi) / 2);
    Integer i = lo, j = hi;
    do {
      while (CompareRowsIndexed(0, pivot_, i) == 1 && i < hi) ++i;
      while (CompareRowsIndexed(0, j, pivot_) == 1 && j > lo) --j;
      if (i <= j) {
        if (i != j) SwapRows(i, j);
        ++i;
        --j;
      }
    } while (i <= j);
    if (j - lo < hi - i) {
      QuickSortRowsIndexed(lo, j);
      lo = i;
    } else {
      QuickSortRowsIndexed(i, hi);
      hi = j;
    }
  }
}

// Sorts the rows by their former places and swaps work together with them. work has to be a copy
// of unsorted_, because SwapRows changes unsorted_ at the same time.
void TGridSorter::QuickSortUnsortedOrder(std::vector<Integer>& work, Integer lo, Integer hi) {
  while (lo < hi) {
    const Integer pivot = work[(lo + hi) / 2];
    Integer i = lo, j = hi;
    do {
      while (work[i] < pivot && i < hi) ++i;
      while (pivot < work[j] && j > lo) --j;
      if (i <= j) {
        if (i != j && work[i] != work[j]) {
          SwapRows(i, j);
          std::swap(work[i], work[j]);
        }
        ++i;
        --j;
      }
    } while (i <= j);
    if (j - lo < hi - i) {
      QuickSortUnsortedOrder(work, lo, j);
      lo = i;
    } else {
      QuickSortUnsortedOrder(work, i, hi);
      hi = j;
    }
  }
}

// Three empty rows under the grid while a sort runs: the pivot's copy goes
// into the second, and no display-text event reaches them.
struct TGridSorter::SpareRows {
  // Saves the state it replaces so that instances can nest. With 10 rows the grid grows to 13,
  // rows 10 to 12 are spare, the display limit is 10 and the pivot is row 11.
  SpareRows(TGridSorter& sorter) : sorter_(sorter), model_(sorter.model_) {
    savedLimit_ = model_.DisplayRowLimit();
    savedPivot_ = sorter_.pivot_;
    savedPivotRow_ = sorter_.pivotRow_;
    const Integer first = model_.RowCount();
    model_.SetGridRowCount(first + 3);
    model_.SetDisplayRowLimit(first);
    sorter_.pivot_ = model_.RowCount() - 2;
  }
  ~SpareRows() {
    // The spare rows own nothing: the pivot's properties stayed with its row.
    model_.SetGridRowCount(model_.RowCount() - 3);
    // Runs also when a comparison throws, so the grid gets back its row count and the outer pivot,
    // if there is one, before the exception reaches RunSort.
    model_.SetDisplayRowLimit(savedLimit_);
    sorter_.pivot_ = savedPivot_;
    sorter_.pivotRow_ = savedPivotRow_;
  }
  SpareRows(const SpareRows&) = delete;
  SpareRows& operator=(const SpareRows&) = delete;

  TGridSorter& sorter_;
  TGridModel& model_;
  Integer savedLimit_;
  Integer savedPivot_;
  const TGridRow* savedPivotRow_;
};

void TGridSorter::RunSort(TSortKind kind) {
  const bool columnSort = kind == TSortKind::ColumnSort;
  // Column 0 stays where it is with NormalCellsOnly.
  const bool keepColumn0 = Options.NormalCellsOnly && model_.FixedCols() > 0;
  // Only the raw texts of column 0 are kept: the rows are swapped whole, and the texts are then
  // written back by position.
  std::vector<AnsiString> column0;
  if (keepColumn0)
    for (Integer row = 0; row < model_.RowCount(); ++row) column0.push_back(model_.GetRawCell(0, row));
  const Integer topRow = TopRow();
  // Display-text events may answer anything at each call, and a single
  // column sort moves texts rather than rows: both read every cell afresh.
  keysOn_ = !HasDisplayTextEvent() && !Options.SingleColumn;
  keys_.assign(keysOn_ ? model_.ColCount() : 0, {});
  // The separators are read once, so all keys of a run are made under the same locale.
  const LocaleSettings& locale = Locale != nullptr ? *Locale : CurrentLocale();
  keyLocale_.Decimal = locale.DecimalSeparator();
  keyLocale_.Thousand = locale.ThousandSeparator();
  keyLocale_.DateSep = locale.DateSeparator();
  keyLocale_.TimeSep = locale.TimeSeparator();
  BeginUpdate();
  // Shared by the normal and the failing path, so that EndUpdate always answers BeginUpdate. By
  // then the spare rows are gone and RowCount is the grid's own again.
  auto restore = [&] {
    keysOn_ = false;
    keys_.clear();
    if (keepColumn0)
      for (Integer row = 0; row < model_.RowCount() && row < static_cast<Integer>(column0.size()); ++row)
        model_.SetRawCell(0, row, column0[row]);
    if (Options.KeepScrollOnSort) SetTopRow(topRow);
    EndUpdate();
  };
  try {
    Integer savedRow = CurrentRow();
    {
      // Taken before the spare rows raise RowCount: 10 rows with one fixed footer give 8, which
      // leaves row 9 in place.
      const Integer lastRow = model_.RowCount() - model_.FixedFooters() - 1;
      SpareRows spares(*this);
      followed_ = savedRow;
      // The current row waits on the first spare row while the others move, and is set again below
      // before that row disappears.
      if (Options.MoveRowOnSort) SetCurrentRow(model_.RowCount() - 3);
      const Integer first = model_.FixedRows();
      if (kind == TSortKind::ColumnSort)
        QuickSortRows(Options.Column, first, lastRow);
      else if (kind == TSortKind::Indexed)
        QuickSortRowsIndexed(first, lastRow);
      else
        SortGroups(kind == TSortKind::GroupIndexed);
      if (!columnSort) {
        SetCurrentRow(savedRow);
      } else if (!Options.DisjunctRowSelect) {
        if (Options.MoveRowOnSort) {
          SetCurrentRow(followed_);
          ForgetRowUpdate();
        } else {
          SetCurrentRow(savedRow);
        }
      } else if (Options.MoveRowOnSort) {
        // The current row must not stay on a spare row that goes away.
        SetCurrentRow(followed_);
      }
    }
    if (columnSort && !Options.MoveRowOnSort) RowUpdate(savedRow, CurrentRow());
  } catch (...) {
    restore();
    throw;
  }
  restore();
  // Reported only after a column sort that ran to its end, when updates are open again.
  if (columnSort) SortDone();
}

void TGridSorter::SortByColumn() {
  if (Options.Column < 0) return;
  // Must precede RunSort, whose spare rows would make the row count look changed. A different size
  // means rows were added or removed, so the old order no longer applies and the present one
  // becomes the order UnSort returns to.
  if (static_cast<Integer>(unsorted_.size()) != model_.RowCount()) ResetUnsortedOrder();
  indexes_.Clear();
  RunSort(TSortKind::ColumnSort);
}

void TGridSorter::IndexedSort() {
  if (static_cast<Integer>(unsorted_.size()) != model_.RowCount()) ResetUnsortedOrder();
  if (indexes_.Count() == 0) throw ELumGridError("No indexes specified for indexed sort");
  RunSort(TSortKind::Indexed);
}

// span counts the node row itself. If the graphic gives none, it is counted up to the next node
// row of whatever level: a node at row 3 followed by one at row 7 has a span of 4 and covers rows
// 4 to 6.
bool TGridSorter::NodeRow(Integer row, Integer& level, bool& collapsed, Integer& span) const {
  const TCellProperties* props = model_.GetRawObject(0, row);
  const TCellGraphic* graphic = props != nullptr ? props->Graphic() : nullptr;
  if (graphic == nullptr || graphic->CellType != ctNode) return false;
  level = props->NodeLevel;
  collapsed = graphic->CellBoolean;
  span = graphic->CellIndex;
  if (span <= 0) {
    // Up to the next node row.
    const Integer last = model_.LastNormalRow();
    span = 1;
    for (Integer r = row + 1; r <= last; ++r, ++span) {
      const TCellProperties* p = model_.GetRawObject(0, r);
      if (p != nullptr && p->Graphic() != nullptr && p->Graphic()->CellType == ctNode) break;
    }
  }
  return true;
}

void TGridSorter::SortGroups(bool indexed) {
  // The rows as they stood before the spare rows came.
  const Integer last = model_.RowCount() - 3 - model_.FixedFooters() - 1;
  Integer deepest = -1;
  for (Integer row = model_.FixedRows(); row <= last; ++row) {
    Integer level = 0, span = 0;
    bool collapsed = false;
    if (NodeRow(row, level, collapsed, span)) deepest = std::max(deepest, level);
  }
  if (deepest < 0) return;
  for (Integer row = model_.FixedRows(); row <= last; ++row) {
    Integer level = 0, span = 0;
    bool collapsed = false;
    // Only expanded groups of the deepest level are sorted, and those with fewer than two rows are
    // skipped. Rows move only between their node and the group's end, so the node rows keep their
    // places and the loop can go on by number.
    if (!NodeRow(row, level, collapsed, span) || level != deepest || collapsed || span - 1 <= 1) continue;
    // A stored span may reach beyond the normal rows; the cap keeps footers and spare rows out of
    // the sort.
    const Integer to = std::min(row + span - 1, last);
    if (!indexed) {
      QuickSortRows(Options.Column, row + 1, to);
    } else {
      SpareRows nested(*this);
      QuickSortRowsIndexed(row + 1, to);
    }
  }
}

void TGridSorter::GroupSortRows(bool indexed) {
  if (static_cast<Integer>(unsorted_.size()) != model_.RowCount()) ResetUnsortedOrder();
  // An empty index would still swap rows it has no order for.
  if (indexed && indexes_.Count() == 0) throw ELumGridError("No indexes specified for indexed sort");
  if (!indexed && Options.Column < 0) return;
  RunSort(indexed ? TSortKind::GroupIndexed : TSortKind::Group);
}

void TGridSorter::UnSort() {
  if (static_cast<Integer>(unsorted_.size()) != model_.RowCount()) ResetUnsortedOrder();
  // A copy, since SwapRows rewrites unsorted_ while the loops below still need the order to undo.
  std::vector<Integer> work = unsorted_;
  const bool keepColumn0 = Options.NormalCellsOnly && model_.FixedCols() > 0;
  std::vector<AnsiString> column0;
  if (keepColumn0)
    for (Integer row = 0; row < model_.RowCount(); ++row) column0.push_back(model_.GetRawCell(0, row));
  BeginUpdate();
  auto restore = [&] {
    if (keepColumn0)
      for (Integer row = 0; row < model_.RowCount(); ++row) model_.SetRawCell(0, row, column0[row]);
    EndUpdate();
  };
  try {
    followed_ = CurrentRow();
    // Each row goes straight to its place when the order is a permutation
    // of the rows: the same swaps in effect, at most one per row.
    std::vector<bool> seen(work.size());
    // Each place must lie in range and occur once; the range is tested first because it guards the
    // access to seen. Without this check the swap loop below might not come to an end.
    const bool permutation = std::all_of(work.begin(), work.end(), [&](Integer i) {
      if (i < 0 || i >= static_cast<Integer>(work.size()) || seen[i]) return false;
      seen[i] = true;
      return true;
    });
    const bool marksFollow = (Options.DisjunctRowSelect && Options.MoveRowOnSort) || Options.ShowModified;
    if (permutation && !Options.SingleColumn && !marksFollow) {
      // Nothing beside the rows follows a swap: they move in one pass.
      model_.PermuteRows(work);
      if (followed_ >= 0 && followed_ < static_cast<Integer>(work.size())) followed_ = work[followed_];
      // PermuteRows does not go through SwapRows, so the recorded order is set back to the
      // identity by hand.
      for (Integer i = 0; i < static_cast<Integer>(unsorted_.size()); ++i) unsorted_[i] = i;
    } else if (permutation) {
      for (Integer i = 0; i < static_cast<Integer>(work.size()); ++i)
        while (work[i] != i) {
          // Each swap brings the row at i to its final place j. For work 2, 0, 1 the first swap,
          // of rows 0 and 2, gives 1, 0, 2 and the second, of rows 0 and 1, gives 0, 1, 2.
          const Integer j = work[i];
          SwapRows(i, j);
          std::swap(work[i], work[j]);
        }
    } else {
      QuickSortUnsortedOrder(work, 0, model_.RowCount() - 1);
    }
  } catch (...) {
    restore();
    throw;
  }
  restore();
}

TClickSortRun TGridSorter::ClickSort(Integer col, bool indexKeyDown, bool grouped) {
  if (static_cast<Integer>(unsorted_.size()) != model_.RowCount()) ResetUnsortedOrder();
  const bool initAscending = Options.InitSortDirection == sdAscending;
  if (Options.IndexShow) {
    // With the index key down a column joins the list or reverses its direction while the others
    // stay. Without it the list shrinks to the clicked column, which is reversed only if it was
    // already the sole entry.
    if (indexKeyDown) {
      if (indexes_.FindSortColumn(col) < 0)
        indexes_.AddSortColumn(col, initAscending);
      else
        indexes_.ToggleSortDirection(col);
    } else if (indexes_.Count() == 1 && indexes_.SortColumnAt(0) == col) {
      indexes_.ToggleSortDirection(col);
    } else {
      indexes_.Clear();
      indexes_.AddSortColumn(col, initAscending);
    }
    if (grouped)
      GroupIndexedSort();
    else
      IndexedSort();
    Options.Column = indexes_.Count() > 0 ? indexes_.SortColumnAt(0) : -1;
    return TClickSortRun::csIndexedSort;
  }
  bool undo = false;
  if (col == Options.Column) {
    const TSortDirection before = Options.Direction;
    Options.Direction = before == sdAscending ? sdDescending : sdAscending;
    // With UndoSort and an ascending start, the first click on a column sorts ascending, the
    // second descending, and the third finds a direction other than the initial one and undoes the
    // sort. The column is then forgotten, so the next click starts again.
    undo = before != Options.InitSortDirection && Options.UndoSort;
  } else {
    Options.Direction = Options.InitSortDirection;
    Options.Column = col;
  }
  // Tested before undo, so a grouped grid just goes on alternating between the two directions.
  if (grouped) {
    GroupSort();
    return TClickSortRun::csSort;
  }
  if (undo) {
    UnSort();
    Options.Column = -1;
    return TClickSortRun::csUnSort;
  }
  SortByColumn();
  return TClickSortRun::csSort;
}

}  // namespace grid
