#include "htmledit/doc/psStyleSheets.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <climits>
#include <cstdint>
#include <cstring>
#include <cmath>
#include <limits>
#include <span>
#include <string_view>
#include <typeinfo>

#include "htmledit/doc/psCssParser.h"
#include "htmledit/doc/psLookupLists.h"
#include "htmledit/doc/psStrings.h"
#include "rtl/Convert.h"
#include "rtl/Format.h"
#include "rtl/Strings.h"

namespace htmldoc {

namespace {

const char* const kPropertyNames[CSS_ATTRIBUTE_COUNT] = {
    "background-color", "margin", "margin-top", "margin-bottom", "margin-left", "margin-right",
    "border", "border-left", "border-top", "border-right", "border-bottom", "border-width",
    "border-top-width", "border-bottom-width", "border-left-width", "border-right-width",
    "border-color", "border-style", "border-collapse", "padding", "padding-top",
    "padding-bottom", "padding-left", "padding-right", "font-family", "font-size", "font-style",
    "font-weight", "text-decoration", "text-align", "text-transform", "letter-spacing",
    "word-spacing", "line-height", "width", "height", "color", "list-style-type", "float",
    "clear", "valign", "background-image", "text-transform", "position", "top", "bottom", "left",
    "right", "border-top-style", "border-right-style", "border-bottom-style", "border-left-style",
    "border-top-color", "border-right-color", "border-bottom-color", "border-left-color"};

// The attribute as one of its kinds, or none. Whether it is one depends on
// its class alone: the answer is kept for each class met, where a cast
// walks the class tree, comparing class names on its way, for every style
// that a layout, a paint or a print asks of every block and line.
template <typename T>
const T* AttributeAs(const TpsCSSAttribute& aAttribute) {
  struct Known {
    const std::type_info* Type;
    bool Is;
  };
  static thread_local std::array<Known, 48> known{};
  const std::type_info* type = &typeid(aAttribute);
  for (Known& k : known) {
    if (!k.Type) k = {type, dynamic_cast<const T*>(&aAttribute) != nullptr};
    if (k.Type == type) return k.Is ? static_cast<const T*>(&aAttribute) : nullptr;
  }
  return dynamic_cast<const T*>(&aAttribute);
}

// Rounds halves to even; a value that is not finite, or beyond the range of
// an Integer, never reaches the conversion.
Integer SafeRound(double aValue) {
  if (!std::isfinite(aValue)) return 0;
  if (aValue >= static_cast<double>(INT_MAX)) return INT_MAX;
  if (aValue <= static_cast<double>(INT_MIN)) return INT_MIN;
  return static_cast<Integer>(rtl::Round(aValue));
}

AnsiString Keyword(const AnsiString& aText) { return rtl::LowerCase(TrimCssWhitespace(aText)); }

// The text split as a length reads it: spaces removed, upper-cased, the
// trailing run of letters A to Z is the unit, the rest the number.
void SplitLengthText(const AnsiString& aText, AnsiString& aNumber, AnsiString& aUnit) {
  // Copied whole, then spaces dropped and letters raised in place: every
  // length of a sheet comes here.
  AnsiString& text = aNumber;
  text = aText;
  char* data = text.data();
  size_t kept = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = data[i];
    if (c != ' ') data[kept++] = c >= 'a' && c <= 'z' ? static_cast<char>(c - ('a' - 'A')) : c;
  }
  text.resize(kept);
  size_t unitStart = text.size();
  while (unitStart > 0 && text[unitStart - 1] >= 'A' && text[unitStart - 1] <= 'Z') --unitStart;
  aUnit.assign(text, unitStart);
  text.resize(unitStart);
}

const std::string_view kLengthUnits[] = {"EM", "EX", "PX", "IN", "CM", "MM", "PT", "PC"};

}  // namespace

// A page's pixel is the 96th of an inch, as a browser reads it: the
// screen's own pixel, three and a bit of a printer's at 300 to the inch.
double LengthToPixels(const TpsCSSLength& aLength, double aEmBase, double aPixelsPerInch) {
  const double v = aLength.Value;
  switch (aLength.Unit) {
    case cuEm: return v * aEmBase;
    case cuEx: return v * aEmBase / 2;
    case cuPx: return v * aPixelsPerInch / 96;
    case cuIn: return v * aPixelsPerInch;
    case cuCm: return aPixelsPerInch * v / 2.54;
    case cuMm: return aPixelsPerInch * v / 25.4;
    case cuPt: return v * aPixelsPerInch / 72;
    case cuPc: return v * 12 * aPixelsPerInch / 72;
  }
  return 0;
}

namespace {

Integer PixelsPerInch(const TpsStyleCanvas* aCanvas) {
  return aCanvas ? aCanvas->GetFontPixelsPerInch() : 96;
}

bool SameAttributeKind(const TpsCSSAttribute& a, const TpsCSSAttribute& b) {
  return a.Id() == b.Id() && a.Important == b.Important && typeid(a) == typeid(b);
}

bool IsCssWhiteChar(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }

// What TrimCssWhitespace leaves, as a view into aText: a value is mostly
// trimmed already, and a copy only to look at it is waste.
std::string_view TrimmedCssView(std::string_view aText) {
  while (!aText.empty() && IsCssWhiteChar(aText.front())) aText.remove_prefix(1);
  while (!aText.empty() && IsCssWhiteChar(aText.back())) aText.remove_suffix(1);
  return aText;
}

// A value's trailing "!important", which the typed readings leave out and
// the writer puts back: true with the value without it in aStripped.
bool StripImportant(const AnsiString& aValue, AnsiString& aStripped) {
  std::string_view text = aValue;
  const size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return false;
  text = text.substr(first, text.find_last_not_of(' ') - first + 1);
  static constexpr std::string_view kWord = "important";
  if (text.size() <= kWord.size() || !rtl::SameText(text.substr(text.size() - kWord.size()), kWord)) return false;
  size_t bang = text.size() - kWord.size();
  while (bang > 0 && (text[bang - 1] == ' ' || text[bang - 1] == '\t')) --bang;
  if (bang == 0 || text[bang - 1] != '!') return false;
  // "!important" alone is no value with a priority.
  const std::string_view value = TrimmedCssView(text.substr(0, bang - 1));
  if (value.empty()) return false;
  aStripped = AnsiString(value);
  return true;
}

// A declaration's value that gives no value: nothing but white space, or
// a priority with nothing to give it to ("!important" alone).
bool IsValueless(const AnsiString& aValue) {
  const std::string_view text = TrimmedCssView(aValue);
  if (text.empty()) return true;
  if (text[0] != '!') return false;
  return rtl::SameText(TrimmedCssView(text.substr(1)), "important");
}

// A name or value as it may stand in a declaration that is read again:
// balanced, braces escaped, and without what a reader trims.
AnsiString WritableText(const AnsiString& aText) {
  // Trimming can leave a lone backslash that balancing drops, which can
  // leave white space to trim: repeat until nothing changes.
  AnsiString text = TrimCssWhitespace(aText);
  for (;;) {
    AnsiString next = TrimCssWhitespace(BalanceCss(text, false));
    if (next == text) return text;
    text = std::move(next);
  }
}

bool IsCssWideKeyword(const AnsiString& aKeyword) {
  return aKeyword == "inherit" || aKeyword == "initial" || aKeyword == "unset" ||
         aKeyword == "revert";
}

}  // namespace

// ---------------------------------------------------------------------------
// Property ids

namespace {

// Open addressing over a few characters of a name: a probe or two for a
// known name and for an unknown one alike.
class TpsPropertyTable {
 public:
  TpsPropertyTable() {
    for (Integer i = 0; i < CSS_ATTRIBUTE_COUNT; ++i) FNames[i] = kPropertyNames[i];
    FIds.fill(-1);
    for (Integer i = 0; i < CSS_ATTRIBUTE_COUNT; ++i)
      if (Find(kPropertyNames[i]) < 0) FIds[FreeSlot(kPropertyNames[i])] = static_cast<int8_t>(i);  // the first name stays
  }

  Integer Find(std::string_view aName) const {
    for (size_t slot = Slot(aName);; slot = (slot + 1) % kSize) {
      const Integer id = FIds[slot];
      if (id < 0) return -1;
      if (aName == FNames[id]) return id;
    }
  }

 private:
  static constexpr size_t kSize = 128;

  static size_t Slot(std::string_view aName) {
    uint32_t hash = static_cast<uint32_t>(aName.size()) * 0x9E3779B1u;
    if (!aName.empty())
      hash ^= static_cast<unsigned char>(aName[0]) * 0x85EBCA6Bu ^ static_cast<unsigned char>(aName.back()) * 0xC2B2AE35u ^
              static_cast<unsigned char>(aName[aName.size() / 2]) * 0x27D4EB2Fu;
    return (hash ^ (hash >> 15)) % kSize;
  }

  size_t FreeSlot(std::string_view aName) const {
    size_t slot = Slot(aName);
    while (FIds[slot] >= 0) slot = (slot + 1) % kSize;
    return slot;
  }

  std::array<int8_t, kSize> FIds;
  std::array<std::string_view, CSS_ATTRIBUTE_COUNT> FNames;
};

}  // namespace

Integer TpsCSSAttributeIdList::IndexOf(const AnsiString& aName) {
  // Every declaration of a sheet asks.
  static const TpsPropertyTable table;
  // The table's names are lower-case, and so are nearly all a sheet
  // writes: a name found as it stands needs no look at its case.
  const Integer id = table.Find(aName);
  if (id >= 0) return id;
  const bool lower = std::none_of(aName.begin(), aName.end(), [](char c) { return c >= 'A' && c <= 'Z'; });
  return lower ? -1 : table.Find(rtl::LowerCase(aName));
}

AnsiString TpsCSSAttributeIdList::GetName(Integer aId) {
  if (aId < 0 || aId >= CSS_ATTRIBUTE_COUNT) return {};
  return kPropertyNames[aId];
}

// ---------------------------------------------------------------------------
// Value helpers

namespace {

// Two characters read as HexToInt reads them: leading spaces passed over,
// then the digits up to the first character that is none.
Integer LenientHexPair(char aFirst, char aSecond) {
  if (aFirst == ' ') {
    aFirst = aSecond;
    aSecond = 'x';
  }
  const int high = rtl::HexDigitValue(aFirst);
  if (high < 0) return 0;
  const int low = rtl::HexDigitValue(aSecond);
  return low < 0 ? high : high * 16 + low;
}

}  // namespace

TColor ParseCssColor(const AnsiString& aText) {
  // Every colour of a sheet is read here; most are "#rrggbb" or "#rgb".
  if (aText.size() == 7 && aText[0] == '#') {
    const Integer r = LenientHexPair(aText[1], aText[2]);
    const Integer g = LenientHexPair(aText[3], aText[4]);
    const Integer b = LenientHexPair(aText[5], aText[6]);
    return static_cast<TColor>(r + g * 256 + b * 65536);
  }
  if (aText.size() == 4 && aText[0] == '#' &&
      std::all_of(aText.begin() + 1, aText.end(), [](char c) { return std::isxdigit(static_cast<unsigned char>(c)); })) {
    const auto digit = [&](size_t i) { return rtl::HexDigitValue(aText[i]) * 17; };
    return static_cast<TColor>(digit(1) + digit(2) * 256 + digit(3) * 65536);
  }
  if (aText.size() >= 10 && rtl::SameText(aText.substr(0, 3), "rgb")) {
    AnsiString list = TextBetweenChars(aText, '(', ')');
    Integer parts[3];
    for (Integer& part : parts)
      if (!PopListInteger(list, part) || part < 0 || part > 255) return clNone;
    if (!TrimSpaces(list).empty()) return clNone;
    return static_cast<TColor>(parts[0] + parts[1] * 256 + parts[2] * 65536);
  }
  return ColorNameToColor(aText);
}

bool IsCssColor(const AnsiString& aText) { return ParseCssColor(aText) != clNone; }

AnsiString ColorToCssString(TColor aColor) {
  if (aColor == clNone) return {};
  AnsiString name = ColorToColorName(aColor);
  if (!name.empty()) return name;
  return "#" + ByteToHex(aColor & 0xFF) + ByteToHex((aColor >> 8) & 0xFF) +
         ByteToHex((aColor >> 16) & 0xFF);
}

bool TextToLength(const AnsiString& aText, TpsCSSLength& aLength) {
  AnsiString number, unit;
  SplitLengthText(aText, number, unit);
  for (Byte u = 0; u < 8; ++u) {
    if (unit != kLengthUnits[u]) continue;
    double value = 0;
    if (number.empty() || !TryParseFloat(number, value)) return false;
    aLength.Unit = u;
    aLength.Value = value;
    return true;
  }
  return false;
}

AnsiString LengthToText(const TpsCSSLength& aLength) {
  const Byte unit = aLength.Unit < 8 ? aLength.Unit : cuPx;
  return rtl::Format("%g", {aLength.Value}) + rtl::LowerCase(kLengthUnits[unit]);
}

bool LengthEquals(const TpsCSSLength& a, const TpsCSSLength& b) {
  return a.Unit == b.Unit && a.Value == b.Value;
}

AnsiString MakeClassSelector(const AnsiString& aName) {
  if (aName.empty() || aName[0] == '.') return aName;
  return "." + aName;
}

bool ParseBorderWidthPx(const AnsiString& aText, Integer& aWidth) {
  AnsiString number, unit;
  SplitLengthText(aText, number, unit);
  return unit == "PX" && rtl::TryStrToInt(number, aWidth);
}

bool IsBorderStyleKeyword(const AnsiString& aText) {
  static const char* const kStyles[] = {"dotted", "dashed", "solid", "double",
                                        "groove", "ridge",  "inset", "outset"};
  for (const char* style : kStyles)
    if (aText.find(style) != AnsiString::npos) return true;
  return false;
}

bool TpsCSSAttribute::SameValue(const TpsCSSAttribute& aOther) const {
  std::unique_ptr<TpsCSSAttribute> probe = aOther.Clone();
  probe->FId = FId;
  return probe->Equals(*this);
}

// ---------------------------------------------------------------------------
// String attributes

std::unique_ptr<TpsCSSAttribute> TpsCSSStringAttribute::Clone() const {
  return std::make_unique<TpsCSSStringAttribute>(*this);
}

void TpsCSSStringAttribute::Assign(const TpsCSSAttribute& aSource) {
  TpsCSSAttribute::Assign(aSource);
  if (auto* source = dynamic_cast<const TpsCSSStringAttribute*>(&aSource)) FText = source->FText;
}

bool TpsCSSStringAttribute::Equals(const TpsCSSAttribute& aOther) const {
  return SameAttributeKind(*this, aOther) &&
         static_cast<const TpsCSSStringAttribute&>(aOther).FText == FText;
}

std::unique_ptr<TpsCSSAttribute> TpsCSSFontFamilyAttribute::Clone() const {
  return std::make_unique<TpsCSSFontFamilyAttribute>(*this);
}

void TpsCSSFontFamilyAttribute::ApplyToCanvas(TpsStyleCanvas* aCanvas, TpsStyleStack*) const {
  if (aCanvas) aCanvas->SetFontName(FText);
}

// ---------------------------------------------------------------------------
// Keyword attributes

struct TpsCSSKeyword {
  const char* Name;
  Byte Value;
};

struct TpsCSSKeywordTable {
  std::vector<TpsCSSKeyword> Read;   // lower-cased text to value
  Byte Default;
  std::vector<TpsCSSKeyword> Write;  // value to text
  // Text for a value Write lacks: nullptr writes the decimal value.
  const char* Otherwise;

  AnsiString NameOf(Byte aValue) const {
    for (const auto& k : Write)
      if (k.Value == aValue) return k.Name;
    return Otherwise ? AnsiString(Otherwise) : rtl::IntToStr(static_cast<Integer>(aValue));
  }
};

namespace {

const TpsCSSKeywordTable kTextDecoration{
    {{"underline", 2}, {"line-through", 1}}, 0, {{"none", 0}, {"line-through", 1}, {"underline", 2}}, nullptr};
const TpsCSSKeywordTable kTextAlign{{{"left", 1}, {"center", 2}, {"right", 3}, {"justify", 4}},
                                   1,
                                   {{"left", 1}, {"center", 2}, {"right", 3}, {"justify", 4}},
                                   ""};
const TpsCSSKeywordTable kTextTransform{
    {{"uppercase", 1}, {"lowercase", 2}, {"capitalize", 3}},
    0,
    {{"none", 0}, {"uppercase", 1}, {"lowercase", 2}, {"capitalize", 3}},
    nullptr};
const std::vector<TpsCSSKeyword> kBorderStyles{{"none", 1},   {"dotted", 2}, {"dashed", 3},
                                               {"solid", 4},  {"double", 5}, {"groove", 6},
                                               {"ridge", 7},  {"inset", 8},  {"outset", 9}};
const TpsCSSKeywordTable kBorderStyle{kBorderStyles, 4, kBorderStyles, nullptr};
const TpsCSSKeywordTable kBorderCollapse{{{"collapse", 1}}, 2, {{"collapse", 1}, {"separate", 2}}, nullptr};
const std::vector<TpsCSSKeyword> kListStyles{
    {"disc", 1},        {"circle", 2},      {"square", 3},      {"decimal", 4},
    {"lower-roman", 5}, {"upper-roman", 6}, {"lower-alpha", 7}, {"upper-alpha", 8}};
const TpsCSSKeywordTable kListStyleType{kListStyles, 0, kListStyles, "unknown"};
const TpsCSSKeywordTable kFloat{{{"left", 1}, {"right", 2}}, 3, {{"left", 1}, {"right", 2}, {"none", 3}}, nullptr};
const TpsCSSKeywordTable kClear{{{"left", 1}, {"right", 2}, {"both", 3}},
                                0,
                                {{"none", 0}, {"left", 1}, {"right", 2}, {"both", 3}},
                                nullptr};

}  // namespace

TpsCSSIntegerAttribute::TpsCSSIntegerAttribute(Integer aId, const AnsiString& aText,
                                               const TpsCSSKeywordTable& aTable)
    : TpsCSSAttribute(aId), FValue(aTable.Default), FTable(&aTable) {
  const AnsiString keyword = Keyword(aText);
  for (const auto& k : aTable.Read) {
    if (keyword == k.Name) {
      FValue = k.Value;
      break;
    }
  }
  // A keyword the class lacks ("overline", "inherit") is written back as
  // it came.
  if (keyword != aTable.NameOf(FValue)) FText = TrimCssWhitespace(aText);
}

AnsiString TpsCSSIntegerAttribute::GetAsString() const {
  return FText.empty() ? FTable->NameOf(FValue) : FText;
}

std::unique_ptr<TpsCSSAttribute> TpsCSSIntegerAttribute::Clone() const {
  return std::unique_ptr<TpsCSSAttribute>(new TpsCSSIntegerAttribute(*this));
}

void TpsCSSIntegerAttribute::Assign(const TpsCSSAttribute& aSource) {
  TpsCSSAttribute::Assign(aSource);
  if (auto* source = dynamic_cast<const TpsCSSIntegerAttribute*>(&aSource)) {
    FValue = source->FValue;
    FText = source->FText;
    FTable = source->FTable;
  }
}

bool TpsCSSIntegerAttribute::Equals(const TpsCSSAttribute& aOther) const {
  if (!SameAttributeKind(*this, aOther)) return false;
  const auto& other = static_cast<const TpsCSSIntegerAttribute&>(aOther);
  return other.FValue == FValue && rtl::SameText(other.FText, FText);
}

TpsCSSTextDecorationAttribute::TpsCSSTextDecorationAttribute(const AnsiString& aText)
    : TpsCSSIntegerAttribute(CSS_TEXT_DECORATION, aText, kTextDecoration) {}
TpsCSSTextTransformAttribute::TpsCSSTextTransformAttribute(const AnsiString& aText)
    : TpsCSSIntegerAttribute(CSS_TEXT_TRANSFORM, aText, kTextTransform) {}
TpsCSSBorderStyleAttribute::TpsCSSBorderStyleAttribute(const AnsiString& aText, Integer aId)
    : TpsCSSIntegerAttribute(aId, aText, kBorderStyle) {}
TpsCSSBorderCollapseAttribute::TpsCSSBorderCollapseAttribute(const AnsiString& aText)
    : TpsCSSIntegerAttribute(CSS_BORDER_COLLAPSE, aText, kBorderCollapse) {}
TpsCSSListStyleTypeAttribute::TpsCSSListStyleTypeAttribute(const AnsiString& aText)
    : TpsCSSIntegerAttribute(CSS_LIST_STYLE_TYPE, aText, kListStyleType) {}
TpsCSSFloatAttribute::TpsCSSFloatAttribute(const AnsiString& aText)
    : TpsCSSIntegerAttribute(CSS_FLOAT, aText, kFloat) {}
TpsCSSClearAttribute::TpsCSSClearAttribute(const AnsiString& aText)
    : TpsCSSIntegerAttribute(CSS_CLEAR, aText, kClear) {}
TpsCSSTextAlignAttribute::TpsCSSTextAlignAttribute(const AnsiString& aText)
    : TpsCSSIntegerAttribute(CSS_TEXT_ALIGN, aText, kTextAlign) {}
TpsCSSTextAlignAttribute::TpsCSSTextAlignAttribute(Byte aValue)
    : TpsCSSIntegerAttribute(CSS_TEXT_ALIGN, static_cast<Byte>(aValue & 0x7F), kTextAlign) {}

// ---------------------------------------------------------------------------
// Boolean attributes

TpsCSSBooleanAttribute::TpsCSSBooleanAttribute(Integer aId, bool aValue, const AnsiString& aText,
                                               const char* aTrueName, const char* aFalseName)
    : TpsCSSAttribute(aId), FValue(aValue) {
  if (Keyword(aText) != (aValue ? aTrueName : aFalseName)) FText = TrimCssWhitespace(aText);
}

AnsiString TpsCSSBooleanAttribute::ValueName() const { return FValue ? "true" : "false"; }

AnsiString TpsCSSBooleanAttribute::GetAsString() const { return FText.empty() ? ValueName() : FText; }

void TpsCSSBooleanAttribute::Assign(const TpsCSSAttribute& aSource) {
  TpsCSSAttribute::Assign(aSource);
  if (auto* source = dynamic_cast<const TpsCSSBooleanAttribute*>(&aSource)) {
    FValue = source->FValue;
    FText = source->FText;
  }
}

bool TpsCSSBooleanAttribute::Equals(const TpsCSSAttribute& aOther) const {
  if (!SameAttributeKind(*this, aOther)) return false;
  const auto& other = static_cast<const TpsCSSBooleanAttribute&>(aOther);
  return other.FValue == FValue && rtl::SameText(other.FText, FText);
}

TpsCSSFontStyleAttribute::TpsCSSFontStyleAttribute(const AnsiString& aText)
    : TpsCSSBooleanAttribute(CSS_FONT_STYLE, Keyword(aText) == "italic", aText, "italic", "normal") {}

AnsiString TpsCSSFontStyleAttribute::ValueName() const { return FValue ? "italic" : "normal"; }

void TpsCSSFontStyleAttribute::ApplyToCanvas(TpsStyleCanvas* aCanvas, TpsStyleStack*) const {
  if (aCanvas) aCanvas->SetFontItalic(FValue);
}

namespace {

bool IsBoldWeight(const AnsiString& aText) {
  const AnsiString keyword = Keyword(aText);
  if (keyword == "bold" || keyword == "bolder") return true;
  Integer weight = 0;
  return rtl::TryStrToInt(keyword, weight) && weight >= 600 && weight <= 900;
}

}  // namespace

TpsCSSFontWeightAttribute::TpsCSSFontWeightAttribute(const AnsiString& aText)
    : TpsCSSBooleanAttribute(CSS_FONT_WEIGHT, IsBoldWeight(aText), aText, "bold", "normal") {}

AnsiString TpsCSSFontWeightAttribute::ValueName() const { return FValue ? "bold" : "normal"; }

void TpsCSSFontWeightAttribute::ApplyToCanvas(TpsStyleCanvas* aCanvas, TpsStyleStack*) const {
  if (aCanvas) aCanvas->SetFontBold(FValue);
}

// ---------------------------------------------------------------------------
// Colours

TpsCSSAbstractColorAttribute::TpsCSSAbstractColorAttribute(Integer aId, const AnsiString& aText)
    : TpsCSSAttributeCopy(aId) {
  const std::string_view trimmed = TrimmedCssView(aText);
  AnsiString copy;
  if (trimmed.size() != aText.size()) copy = AnsiString(trimmed);
  const AnsiString& text = trimmed.size() == aText.size() ? aText : copy;
  if (text.empty()) {
    FColor = 0x00FFFFFF;
    return;
  }
  FColor = ParseCssColor(text);
  if (FColor == clNone) FText = text;
}

AnsiString TpsCSSAbstractColorAttribute::GetAsString() const {
  return FText.empty() ? ColorToCssString(FColor) : FText;
}

bool TpsCSSAbstractColorAttribute::Equals(const TpsCSSAttribute& aOther) const {
  if (!SameAttributeKind(*this, aOther)) return false;
  const auto& other = static_cast<const TpsCSSAbstractColorAttribute&>(aOther);
  return other.FColor == FColor && rtl::SameText(other.FText, FText);
}

void TpsCSSColorAttribute::ApplyToCanvas(TpsStyleCanvas* aCanvas, TpsStyleStack*) const {
  // Text the reader does not know ("currentColor") gives no colour to set.
  if (aCanvas && FColor != clNone) aCanvas->SetFontColor(FColor);
}

// ---------------------------------------------------------------------------
// Lengths

TpsCSSLengthAttribute::TpsCSSLengthAttribute(Integer aId, const AnsiString& aText)
    : TpsCSSAttributeCopy(aId), FText(TrimCssWhitespace(aText)) {
  AnsiString number, unit;
  SplitLengthText(aText, number, unit);
  double value = 0;
  if (!number.empty() && TryParseFloat(number, value)) {
    FValue = value;
    FUnit = unit == "IN" ? luIn : luPx;
  } else if (aId == CSS_BORDER_TOP_WIDTH || aId == CSS_BORDER_RIGHT_WIDTH || aId == CSS_BORDER_BOTTOM_WIDTH ||
             aId == CSS_BORDER_LEFT_WIDTH) {
    // The border width keywords, at the sizes every browser draws them.
    const AnsiString keyword = rtl::LowerCase(FText);
    FValue = keyword == "thin" ? 1 : keyword == "medium" ? 3 : keyword == "thick" ? 5 : 0;
  }
}

Integer TpsCSSLengthAttribute::GetPixels() const {
  return SafeRound(FUnit == luIn ? FValue * 96 : FValue);
}

AnsiString TpsCSSLengthAttribute::GetAsString() const {
  if (!FText.empty()) return FText;
  if (FUnit == luIn) return rtl::Format("%.2f", {FValue}) + "in";
  return rtl::IntToStr(SafeRound(FValue)) + "px";
}

bool TpsCSSLengthAttribute::Equals(const TpsCSSAttribute& aOther) const {
  if (!SameAttributeKind(*this, aOther)) return false;
  const auto& other = static_cast<const TpsCSSLengthAttribute&>(aOther);
  if (other.FValue != FValue || other.FUnit != FUnit) return false;
  // The cascade asks this of each length against its parent's: texts as
  // written are compared where they stand, not copied.
  if (!FText.empty() && !other.FText.empty()) return rtl::SameText(other.FText, FText);
  return rtl::SameText(other.GetAsString(), GetAsString());
}

// ---------------------------------------------------------------------------
// Font size

TpsCSSFontSizeAttribute::TpsCSSFontSizeAttribute(const AnsiString& aText)
    : TpsCSSAttributeCopy(CSS_FONT_SIZE) {
  if (TextToLength(aText, FLength))
    FKind = fskLength;
  else if (ParsePercentage(aText, FPercentage))
    FKind = fskPercentage;
  else
    FText = aText;
}

double TpsCSSFontSizeAttribute::GetExactPixelSizeFor(double aParentSize, Integer aPixelsPerInch) const {
  switch (FKind) {
    case fskLength: return LengthToPixels(FLength, aParentSize, aPixelsPerInch);
    case fskPercentage: return aParentSize * FPercentage / 100;
    default: return -1;
  }
}

Integer TpsCSSFontSizeAttribute::GetPixelSizeFor(Integer aParentSize, Integer aPixelsPerInch) const {
  return FKind == fskText ? -1 : SafeRound(GetExactPixelSizeFor(aParentSize, aPixelsPerInch));
}

Integer TpsCSSFontSizeAttribute::GetPixelSize(TpsStyleCanvas* aCanvas, TpsStyleStack* aStyleStack) const {
  if (FKind == fskText) return -1;
  const Integer ppi = PixelsPerInch(aCanvas);
  // A size in pixels, points or the like stands whatever the parent's:
  // the levels below are not read for it (every inline element a layout
  // opens applies its font-size again).
  const bool relative = FKind == fskPercentage || FLength.Unit == cuEm || FLength.Unit == cuEx;
  if (!relative) return GetPixelSizeFor(12, ppi);
  // This attribute is the top of the stack's font-size sequence; the
  // levels below it give the parent size.
  const Integer parent = aStyleStack ? aStyleStack->FontPixelSizeOfLevels(ppi, true) : 12;
  return GetPixelSizeFor(parent, ppi);
}

AnsiString TpsCSSFontSizeAttribute::GetAsString() const {
  switch (FKind) {
    case fskLength: return LengthToText(FLength);
    case fskPercentage: return rtl::Format("%g%%", {FPercentage});
    default: return FText;
  }
}

bool TpsCSSFontSizeAttribute::Equals(const TpsCSSAttribute& aOther) const {
  if (!SameAttributeKind(*this, aOther)) return false;
  const auto& other = static_cast<const TpsCSSFontSizeAttribute&>(aOther);
  if (other.FKind != FKind) return false;
  switch (FKind) {
    case fskLength: return LengthEquals(FLength, other.FLength);
    case fskPercentage: return FPercentage == other.FPercentage;
    default: return rtl::SameText(FText, other.FText);
  }
}

void TpsCSSFontSizeAttribute::ApplyToCanvas(TpsStyleCanvas* aCanvas, TpsStyleStack* aStyleStack) const {
  if (!aCanvas) return;
  const Integer size = GetPixelSize(aCanvas, aStyleStack);
  if (size != -1 && size != aCanvas->GetFontHeight()) aCanvas->SetFontHeight(-size);
}

// ---------------------------------------------------------------------------
// Line height

TpsCSSLineHeightAttribute::TpsCSSLineHeightAttribute(const AnsiString& aText)
    : TpsCSSAttributeCopy(CSS_LINE_HEIGHT) {
  if (TextToLength(aText, FLength))
    FKind = lhkLength;
  else if (ParsePercentage(aText, FPercentage))
    FKind = lhkPercentage;
  else if (TryParseFloat(aText, FNumber))
    FKind = lhkNumber;
  else if (Keyword(aText) == "normal")
    FKind = lhkNormal;
  else
    FText = aText;
}

Integer TpsCSSLineHeightAttribute::GetLineHeight(Integer aDefault, TpsStyleCanvas* aCanvas) const {
  const double fontHeight = aCanvas ? std::abs(static_cast<double>(aCanvas->GetFontHeight())) : 0;
  switch (FKind) {
    case lhkNormal: return SafeRound(fontHeight);
    case lhkNumber: return SafeRound(fontHeight * FNumber);
    case lhkPercentage: return SafeRound(fontHeight * FPercentage / 100);
    case lhkLength:
      if (FLength.Unit == cuEx) return SafeRound((aCanvas ? aCanvas->GetXHeight() : 0) * FLength.Value);
      return SafeRound(LengthToPixels(FLength, fontHeight, PixelsPerInch(aCanvas)));
    default: return aDefault;
  }
}

AnsiString TpsCSSLineHeightAttribute::GetAsString() const {
  switch (FKind) {
    case lhkNormal: return "normal";
    case lhkNumber: return rtl::Format("%g", {FNumber});
    case lhkLength: return LengthToText(FLength);
    case lhkPercentage: return rtl::Format("%g%%", {FPercentage});
    default: return FText;
  }
}

bool TpsCSSLineHeightAttribute::Equals(const TpsCSSAttribute& aOther) const {
  if (!SameAttributeKind(*this, aOther)) return false;
  const auto& other = static_cast<const TpsCSSLineHeightAttribute&>(aOther);
  if (other.FKind != FKind) return false;
  switch (FKind) {
    case lhkNormal: return true;
    case lhkNumber: return FNumber == other.FNumber;
    case lhkLength: return LengthEquals(FLength, other.FLength);
    case lhkPercentage: return FPercentage == other.FPercentage;
    default: return rtl::SameText(FText, other.FText);
  }
}

// ---------------------------------------------------------------------------
// Position and box offsets

TpsCSSPositionAttribute::TpsCSSPositionAttribute(const AnsiString& aText)
    : TpsCSSAttributeCopy(CSS_POSITION) {
  static const char* const kPositions[] = {"static", "relative", "absolute", "fixed"};
  const AnsiString keyword = Keyword(aText);
  for (Byte i = 0; i < 4; ++i) {
    if (keyword == kPositions[i]) {
      FKnown = true;
      FValue = i;
      return;
    }
  }
  FText = aText;
}

AnsiString TpsCSSPositionAttribute::GetAsString() const {
  static const char* const kPositions[] = {"static", "relative", "absolute", "fixed"};
  return FKnown ? AnsiString(kPositions[FValue & 3]) : FText;
}

bool TpsCSSPositionAttribute::Equals(const TpsCSSAttribute& aOther) const {
  if (!SameAttributeKind(*this, aOther)) return false;
  const auto& other = static_cast<const TpsCSSPositionAttribute&>(aOther);
  if (other.FKnown != FKnown) return false;
  return FKnown ? FValue == other.FValue : rtl::SameText(TrimSpaces(FText), TrimSpaces(other.FText));
}

TpsCSSBoxOffsetAttribute::TpsCSSBoxOffsetAttribute(Integer aId, const AnsiString& aText,
                                                   Integer aDirectionX, Integer aDirectionY)
    : TpsCSSAttribute(aId), FDirectionX(aDirectionX), FDirectionY(aDirectionY) {
  const AnsiString keyword = Keyword(aText);
  if (TextToLength(aText, FLength)) {
    FKind = bokLength;
  } else if (ParsePercentage(aText, FPercentage)) {
    FKind = bokPercentage;
  } else if (keyword == "auto") {
    FKind = bokAuto;
  } else if (keyword == "inherit") {
    FKind = bokInherit;
  } else {
    FKnown = false;
    FKind = bokAuto;
    FText = aText;
  }
}

Integer TpsCSSBoxOffsetAttribute::GetOffsetInPixels(TpsStyleCanvas* aCanvas, TpsStyleStack* aStyleStack) const {
  if (!FKnown) return 0;
  double pixels = 0;
  const double base = aStyleStack ? aStyleStack->GetFontPixelSize() : 12;
  if (FKind == bokLength)
    pixels = LengthToPixels(FLength, base, PixelsPerInch(aCanvas));
  else if (FKind == bokPercentage)
    pixels = base * FPercentage / 100;
  Integer result = SafeRound(pixels);
  if (result < 0) result = 0;
  return result * (FDirectionX != 0 ? FDirectionX : FDirectionY);
}

AnsiString TpsCSSBoxOffsetAttribute::GetAsString() const {
  if (!FKnown) return FText;
  switch (FKind) {
    case bokLength: return LengthToText(FLength);
    case bokPercentage: return rtl::Format("%g%%", {FPercentage});
    case bokAuto: return "auto";
    default: return "inherit";
  }
}

void TpsCSSBoxOffsetAttribute::Assign(const TpsCSSAttribute& aSource) {
  if (auto* source = dynamic_cast<const TpsCSSBoxOffsetAttribute*>(&aSource))
    *this = *source;
  else
    TpsCSSAttribute::Assign(aSource);
}

bool TpsCSSBoxOffsetAttribute::Equals(const TpsCSSAttribute& aOther) const {
  if (!SameAttributeKind(*this, aOther)) return false;
  const auto& other = static_cast<const TpsCSSBoxOffsetAttribute&>(aOther);
  if (other.FKnown != FKnown) return false;
  if (!FKnown) return rtl::SameText(TrimSpaces(FText), TrimSpaces(other.FText));
  if (other.FKind != FKind) return false;
  if (FKind == bokLength) return LengthEquals(FLength, other.FLength);
  if (FKind == bokPercentage) return FPercentage == other.FPercentage;
  return true;
}

TpsCSSTopAttribute::TpsCSSTopAttribute(const AnsiString& aText)
    : TpsCSSBoxOffsetAttribute(CSS_TOP, aText, 0, 1) {}
TpsCSSBottomAttribute::TpsCSSBottomAttribute(const AnsiString& aText)
    : TpsCSSBoxOffsetAttribute(CSS_BOTTOM, aText, 0, -1) {}
TpsCSSLeftAttribute::TpsCSSLeftAttribute(const AnsiString& aText)
    : TpsCSSBoxOffsetAttribute(CSS_LEFT, aText, 1, 0) {}
TpsCSSRightAttribute::TpsCSSRightAttribute(const AnsiString& aText)
    : TpsCSSBoxOffsetAttribute(CSS_RIGHT, aText, -1, 0) {}

std::unique_ptr<TpsCSSAttribute> CreateCssAttribute(Integer aId, const AnsiString& aValue) {
  switch (aId) {
    case CSS_BACKGROUND_COLOR:
    case CSS_BORDER_TOP_COLOR: case CSS_BORDER_RIGHT_COLOR: case CSS_BORDER_BOTTOM_COLOR:
    case CSS_BORDER_LEFT_COLOR:
      return std::make_unique<TpsCSSAbstractColorAttribute>(aId, aValue);
    case CSS_COLOR: return std::make_unique<TpsCSSColorAttribute>(aValue);
    case CSS_MARGIN_TOP: case CSS_MARGIN_BOTTOM: case CSS_MARGIN_LEFT: case CSS_MARGIN_RIGHT:
    case CSS_BORDER_TOP_WIDTH: case CSS_BORDER_BOTTOM_WIDTH: case CSS_BORDER_LEFT_WIDTH:
    case CSS_BORDER_RIGHT_WIDTH: case CSS_PADDING_TOP: case CSS_PADDING_BOTTOM:
    case CSS_PADDING_LEFT: case CSS_PADDING_RIGHT: case CSS_LETTER_SPACING:
    case CSS_WORD_SPACING: case CSS_WIDTH: case CSS_HEIGHT: case CSS_VALIGN:
      return std::make_unique<TpsCSSLengthAttribute>(aId, aValue);
    case CSS_BORDER_TOP_STYLE: case CSS_BORDER_RIGHT_STYLE: case CSS_BORDER_BOTTOM_STYLE:
    case CSS_BORDER_LEFT_STYLE:
      return std::make_unique<TpsCSSBorderStyleAttribute>(aValue, aId);
    case CSS_BORDER_COLLAPSE: return std::make_unique<TpsCSSBorderCollapseAttribute>(aValue);
    case CSS_FONT_FAMILY: return std::make_unique<TpsCSSFontFamilyAttribute>(aValue);
    case CSS_FONT_SIZE: return std::make_unique<TpsCSSFontSizeAttribute>(aValue);
    case CSS_FONT_STYLE: return std::make_unique<TpsCSSFontStyleAttribute>(aValue);
    case CSS_FONT_WEIGHT: return std::make_unique<TpsCSSFontWeightAttribute>(aValue);
    case CSS_TEXT_DECORATION: return std::make_unique<TpsCSSTextDecorationAttribute>(aValue);
    case CSS_TEXT_ALIGN: return std::make_unique<TpsCSSTextAlignAttribute>(aValue);
    case CSS_TEXT_TRANSFORM: return std::make_unique<TpsCSSTextTransformAttribute>(aValue);
    case CSS_LINE_HEIGHT: return std::make_unique<TpsCSSLineHeightAttribute>(aValue);
    case CSS_LIST_STYLE_TYPE: return std::make_unique<TpsCSSListStyleTypeAttribute>(aValue);
    case CSS_FLOAT: return std::make_unique<TpsCSSFloatAttribute>(aValue);
    case CSS_CLEAR: return std::make_unique<TpsCSSClearAttribute>(aValue);
    case CSS_BACKGROUND_IMAGE: return std::make_unique<TpsCSSStringAttribute>(aId, aValue);
    case CSS_POSITION: return std::make_unique<TpsCSSPositionAttribute>(aValue);
    case CSS_TOP: return std::make_unique<TpsCSSTopAttribute>(aValue);
    case CSS_BOTTOM: return std::make_unique<TpsCSSBottomAttribute>(aValue);
    case CSS_LEFT: return std::make_unique<TpsCSSLeftAttribute>(aValue);
    case CSS_RIGHT: return std::make_unique<TpsCSSRightAttribute>(aValue);
    default: return nullptr;
  }
}

// ---------------------------------------------------------------------------
// TpsCSSAttributeList

std::unique_ptr<TpsCSSAttributeList> TpsCSSAttributeList::CreateCopy(const TpsCSSAttributeList& aSource) {
  auto copy = std::make_unique<TpsCSSAttributeList>(aSource.FOwnsAttributes);
  copy->FSlots.resize(aSource.FSlots.size());
  copy->FSlotCount = aSource.FSlotCount;
  for (size_t i = 0; i < aSource.FSlots.size(); ++i)
    if (aSource.FSlots[i]) copy->FSlots[i] = aSource.FSlots[i]->Clone();
  copy->LineBreaks = aSource.LineBreaks;
  copy->Indent = aSource.Indent;
  return copy;
}

TpsCSSAttribute* TpsCSSAttributeList::GetAttribute(Integer aId) const {
  if (aId < 0 || static_cast<size_t>(aId) >= FSlots.size()) return nullptr;
  return FSlots[aId].get();
}

void TpsCSSAttributeList::SetAttribute(const TpsCSSAttribute& aAttribute) {
  const Integer id = aAttribute.Id();
  if (id < 0) return;
  if (static_cast<size_t>(id) >= FSlots.size()) FSlots.resize(id + 1);
  FSlotCount = std::max(FSlotCount, id + 1);
  TpsCSSAttribute* slot = FSlots[id].get();
  if (slot && typeid(*slot) == typeid(aAttribute))
    slot->Assign(aAttribute);
  else
    FSlots[id] = aAttribute.Clone();
}

void TpsCSSAttributeList::SetAttribute(std::unique_ptr<TpsCSSAttribute> aAttribute) {
  const Integer id = aAttribute->Id();
  if (id < 0) return;
  // Room for every property at once: a rule's declarations come in any
  // order, and growing slot by slot allocated a list several times.
  if (static_cast<size_t>(id) >= FSlots.size()) {
    if (FSlots.capacity() < static_cast<size_t>(CSS_ATTRIBUTE_COUNT)) FSlots.reserve(CSS_ATTRIBUTE_COUNT);
    FSlots.resize(id + 1);
  }
  if (id >= FSlotCount) FSlotCount = std::max(id + 1, CSS_ATTRIBUTE_COUNT);
  TpsCSSAttribute* slot = FSlots[id].get();
  const TpsCSSAttribute& incoming = *aAttribute;
  // An attribute of the same class takes the value in place, as above.
  if (slot && typeid(*slot) == typeid(incoming))
    slot->Assign(incoming);
  else
    FSlots[id] = std::move(aAttribute);
}

void TpsCSSAttributeList::DeleteAttribute(Integer aId) {
  if (aId >= 0 && static_cast<size_t>(aId) < FSlots.size()) FSlots[aId].reset();
}

void TpsCSSAttributeList::MergeFrom(const TpsCSSAttributeList& aOther, bool aCascade) {
  for (const auto& attribute : aOther.FSlots) {
    if (!attribute) continue;
    const TpsCSSAttribute* mine = aCascade ? GetAttribute(attribute->Id()) : nullptr;
    if (mine && mine->Important && !attribute->Important) continue;
    SetAttribute(*attribute);
  }
}

void TpsCSSAttributeList::ClearImportant() {
  for (const auto& attribute : FSlots)
    if (attribute) attribute->Important = false;
}

void TpsCSSAttributeList::RemoveEqual(const TpsCSSAttributeList& aOther) {
  for (size_t i = 0; i < FSlots.size(); ++i) {
    const TpsCSSAttribute* other = aOther.GetAttribute(static_cast<Integer>(i));
    if (FSlots[i] && other && FSlots[i]->Equals(*other)) FSlots[i].reset();
  }
}

bool TpsCSSAttributeList::SameAs(const TpsCSSAttributeList& aOther) const {
  const size_t slots = std::max(FSlots.size(), aOther.FSlots.size());
  for (size_t i = 0; i < slots; ++i) {
    const TpsCSSAttribute* mine = GetAttribute(static_cast<Integer>(i));
    const TpsCSSAttribute* other = aOther.GetAttribute(static_cast<Integer>(i));
    if (!mine && !other) continue;
    if (!mine || !other || !mine->Equals(*other)) return false;
  }
  return true;
}

void TpsCSSAttributeList::ApplyAll(TpsStyleCanvas* aCanvas, TpsStyleStack* aStyleStack) const {
  for (const auto& attribute : FSlots)
    if (attribute) attribute->ApplyToCanvas(aCanvas, aStyleStack);
}

void TpsCSSAttributeList::ApplyChanges(const TpsCSSAttributeList* aOld, TpsStyleCanvas* aCanvas,
                                       const TpsCSSAttributeList& aNew, TpsStyleStack* aStyleStack) {
  for (const auto& attribute : aNew.FSlots) {
    if (!attribute) continue;
    const TpsCSSAttribute* old = aOld ? aOld->GetAttribute(attribute->Id()) : nullptr;
    if (!old || !old->Equals(*attribute)) attribute->ApplyToCanvas(aCanvas, aStyleStack);
  }
}

Integer TpsCSSAttributeList::Count() const {
  Integer count = 0;
  for (const auto& attribute : FSlots) count += attribute != nullptr;
  return count;
}

AnsiString TpsCSSAttributeList::GetAsString(Integer aDeclarationCount) const {
  AnsiString text;
  bool first = true;
  const bool indent = Indent && (aDeclarationCount < 0 ? Count() : aDeclarationCount) > 1;
  const auto writeValue = [&](const char* aName, const AnsiString& aValue, bool aImportant) {
    // A value that writes as nothing would read back as another value.
    const AnsiString value = WritableText(aValue);
    if (value.empty()) return;
    if (!first && LineBreaks) text += "\r\n";
    if (indent) text += "  ";
    first = false;
    text += aName;
    text += ':';
    text += value;
    if (aImportant) text += " !important";
    text += ';';
  };
  const auto write = [&](const char* aName, const TpsCSSAttribute& aAttribute) {
    writeValue(aName, aAttribute.GetAsString(), aAttribute.Important);
  };
  // Every id a shorthand below names, whether its slot was made or not.
  std::vector<bool> written(std::max<size_t>(FSlots.size(), CSS_ATTRIBUTE_COUNT), false);
  // A part a border shorthand left out (its width, style or colour) goes
  // back into that shorthand: written as "medium", "none" or "currentcolor"
  // it would be text the page never had, and left out of longhands it
  // would let another rule's value through.
  struct BorderSide {
    const char* Name;
    Integer Width, Style, Color;
  };
  static const BorderSide kBorderSides[] = {
      {"border-top", CSS_BORDER_TOP_WIDTH, CSS_BORDER_TOP_STYLE, CSS_BORDER_TOP_COLOR},
      {"border-right", CSS_BORDER_RIGHT_WIDTH, CSS_BORDER_RIGHT_STYLE, CSS_BORDER_RIGHT_COLOR},
      {"border-bottom", CSS_BORDER_BOTTOM_WIDTH, CSS_BORDER_BOTTOM_STYLE, CSS_BORDER_BOTTOM_COLOR},
      {"border-left", CSS_BORDER_LEFT_WIDTH, CSS_BORDER_LEFT_STYLE, CSS_BORDER_LEFT_COLOR}};
  // The shorthand's words for one side (its width, style and colour that
  // were not implied), when a part of it was implied and the three share
  // one priority.
  const auto impliedSide = [&](const BorderSide& aSide, AnsiString& aWords, bool& aImportant) {
    const TpsCSSAttribute* parts[3] = {GetAttribute(aSide.Width), GetAttribute(aSide.Style),
                                       GetAttribute(aSide.Color)};
    bool implied = false;
    for (const TpsCSSAttribute* part : parts) {
      if (!part || part->Important != parts[0]->Important) return false;
      implied = implied || part->Implied;
    }
    if (!implied) return false;
    aWords.clear();
    aImportant = parts[0]->Important;
    for (const TpsCSSAttribute* part : parts) {
      if (part->Implied) continue;
      const AnsiString value = WritableText(part->GetAsString());
      if (value.empty()) return false;
      aWords += (aWords.empty() ? "" : " ") + value;
    }
    // "border:" with no words would not be read at all.
    return !aWords.empty();
  };
  {
    AnsiString words[4];
    bool important[4] = {};
    bool ok[4] = {};
    bool same = true;
    for (int i = 0; i < 4; ++i) {
      ok[i] = impliedSide(kBorderSides[i], words[i], important[i]);
      same = same && ok[i] && words[i] == words[0] && important[i] == important[0];
    }
    // Four equal sides: one "border" (each side holds all three parts, so
    // equal words are equal borders).
    for (int i = 0; i < 4; ++i) {
      if (!ok[i] || (same && i > 0)) continue;
      writeValue(same ? "border" : kBorderSides[i].Name, words[i], important[i]);
      for (int j = same ? 0 : i; j <= (same ? 3 : i); ++j)
        for (Integer id : {kBorderSides[j].Width, kBorderSides[j].Style, kBorderSides[j].Color})
          if (GetAttribute(id)) written[id] = true;
    }
  }
  // Four equal sides are written as one shorthand; the border's widths,
  // styles and colours each as their own ("border-width", "border-style",
  // "border-color"), since a "border" declaration would reset the other
  // two in a browser.
  struct Shorthand {
    const char* Name;
    Integer Top, Right, Bottom, Left;
  };
  static const Shorthand kShorthands[] = {
      {"margin", CSS_MARGIN_TOP, CSS_MARGIN_RIGHT, CSS_MARGIN_BOTTOM, CSS_MARGIN_LEFT},
      {"padding", CSS_PADDING_TOP, CSS_PADDING_RIGHT, CSS_PADDING_BOTTOM, CSS_PADDING_LEFT},
      {"border-width", CSS_BORDER_TOP_WIDTH, CSS_BORDER_RIGHT_WIDTH, CSS_BORDER_BOTTOM_WIDTH,
       CSS_BORDER_LEFT_WIDTH},
      {"border-style", CSS_BORDER_TOP_STYLE, CSS_BORDER_RIGHT_STYLE, CSS_BORDER_BOTTOM_STYLE,
       CSS_BORDER_LEFT_STYLE},
      {"border-color", CSS_BORDER_TOP_COLOR, CSS_BORDER_RIGHT_COLOR, CSS_BORDER_BOTTOM_COLOR,
       CSS_BORDER_LEFT_COLOR}};
  for (const auto& s : kShorthands) {
    const TpsCSSAttribute* top = GetAttribute(s.Top);
    bool same = top != nullptr;
    for (Integer side : {s.Top, s.Right, s.Bottom, s.Left}) same = same && !written[side];
    for (Integer side : {s.Right, s.Bottom, s.Left}) {
      const TpsCSSAttribute* other = GetAttribute(side);
      same = same && other && top->SameValue(*other);
    }
    if (!same) continue;
    write(s.Name, *top);
    for (Integer side : {s.Top, s.Right, s.Bottom, s.Left}) written[side] = true;
  }
  for (size_t i = 0; i < FSlots.size(); ++i)
    if (FSlots[i] && !written[i]) write(kPropertyNames[i], *FSlots[i]);
  return text;
}

TpsCSSAttribute& TpsCSSAttributeList::Required(Integer aId) const {
  TpsCSSAttribute* attribute = GetAttribute(aId);
  if (!attribute)
    throw EpsHtmlEditException(rtl::Format("TpsCSSAttributeList: no attribute \"%s\"",
                                           {TpsCSSAttributeIdList::GetName(aId)}));
  return *attribute;
}

Integer TpsCSSAttributeList::GetLengthInPixels(Integer aId) const {
  auto* length = AttributeAs<TpsCSSLengthAttribute>(Required(aId));
  return length ? length->GetPixels() : 0;
}

TColor TpsCSSAttributeList::GetColor(Integer aId) const {
  auto* color = AttributeAs<TpsCSSAbstractColorAttribute>(Required(aId));
  return color ? color->Color() : clNone;
}

Integer TpsCSSAttributeList::GetEnumValue(Integer aId) const {
  const TpsCSSAttribute& attribute = Required(aId);
  if (auto* keyword = AttributeAs<TpsCSSIntegerAttribute>(attribute)) return keyword->Value();
  if (auto* flag = AttributeAs<TpsCSSBooleanAttribute>(attribute)) return flag->Value();
  if (auto* position = AttributeAs<TpsCSSPositionAttribute>(attribute)) return position->Value();
  return 0;
}

Integer TpsCSSAttributeList::GetTextAlign() const {
  const TpsCSSAttribute* attribute = GetAttribute(CSS_TEXT_ALIGN);
  auto* align = attribute ? AttributeAs<TpsCSSIntegerAttribute>(*attribute) : nullptr;
  return align ? align->Value() : 0;
}

void TpsCSSAttributeList::SetTextAlign(Integer aValue) {
  if (auto* align = dynamic_cast<TpsCSSTextAlignAttribute*>(GetAttribute(CSS_TEXT_ALIGN)))
    align->SetValue(static_cast<Byte>(aValue));
  else
    SetAttribute(TpsCSSTextAlignAttribute(static_cast<Byte>(aValue)));
}

// ---------------------------------------------------------------------------
// TpsStyle

TpsStyle::TpsStyle(Integer aId, const AnsiString& aDeclarations)
    : FId(aId) {
  // A reader makes its rules empty, thousands to a sheet.
  if (!aDeclarations.empty()) SetDeclarations(aDeclarations);
}

std::unique_ptr<TpsStyle> TpsStyle::Clone() const {
  auto copy = std::make_unique<TpsStyle>(FId, AnsiString());
  copy->FName = FName;
  copy->FIsClass = FIsClass;
  copy->FOutput = FOutput;
  copy->FLinkedSheet = FLinkedSheet;
  copy->FAttributes = std::move(*TpsCSSAttributeList::CreateCopy(FAttributes));
  copy->FUnknown = FUnknown;
  copy->FUnknownOrigins = FUnknownOrigins;
  copy->LineBreaks = LineBreaks;
  copy->MultiLine = MultiLine;
  copy->BraceOnOwnLine = BraceOnOwnLine;
  copy->Indent = Indent;
  if (HasComments()) copy->FComments = std::make_unique<std::vector<Comment>>(*FComments);
  return copy;
}

void TpsStyle::AddComment(const AnsiString& aText, bool aInside, Byte aOrigin, const AnsiString& aAfter) {
  if (!FComments) FComments = std::make_unique<std::vector<Comment>>();
  for (const Comment& c : *FComments)
    if (c.Text == aText && c.Inside == aInside && c.Origin == aOrigin) return;
  FComments->push_back({aText, aOrigin, aInside, aInside ? aAfter : AnsiString()});
}

const std::vector<TpsStyle::Comment>& TpsStyle::Comments() const {
  static const std::vector<Comment> kNone;
  return FComments ? *FComments : kNone;
}

AnsiString TpsStyle::CommentsBeforeText() const {
  AnsiString text;
  for (const Comment& c : Comments())
    if (!c.Inside) text += c.Text + "\r\n";
  return text;
}

void TpsStyle::SetDeclarations(const AnsiString& aText, Byte aOrigin) {
  for (const AnsiString& piece : SplitCssTopLevel(aText, ';')) {
    const size_t colon = FindCssTopLevel(piece, ':');
    if (colon == AnsiString::npos) continue;
    // Inline styles may run over several lines.
    const AnsiString name = TrimCssWhitespace(piece.substr(0, colon));
    const AnsiString value = TrimCssWhitespace(piece.substr(colon + 1));
    try {
      SetAttributeAsString(name, value, aOrigin);
    } catch (const EpsHtmlEditCssParserUnknownAttributeException&) {
      AddUnknownDeclaration(name, value, aOrigin);
    }
  }
}

namespace {

// CSS's one to four values as top, right, bottom, left: for each side the
// word it takes (-1: none, an empty value).
constexpr int kBoxSideWords[5][4] = {{-1, -1, -1, -1}, {0, 0, 0, 0}, {0, 1, 0, 1}, {0, 1, 2, 1}, {0, 1, 2, 3}};

// The words of a shorthand's value, in a list of the thread's that keeps
// its buffers from one value to the next (a sheet has thousands of
// margins, paddings and borders): valid until the next call.
std::span<const AnsiString> SplitCssWords(const AnsiString& aText) {
  thread_local std::vector<AnsiString> words;
  size_t count = SplitCssTopLevelInto(CollapseCssWhitespace(aText), ' ', words);
  // Empty words dropped, the others kept in order.
  size_t kept = 0;
  for (size_t i = 0; i < count; ++i)
    if (!words[i].empty()) {
      if (kept != i) words[kept].swap(words[i]);
      ++kept;
    }
  return std::span<const AnsiString>(words.data(), kept);
}

bool IsBorderWidthWord(const AnsiString& aWord) {
  TpsCSSLength length;
  if (TextToLength(aWord, length)) return true;
  if (aWord == "thin" || aWord == "medium" || aWord == "thick") return true;
  double number = 0;
  return TryParseFloat(aWord, number) && number == 0;
}

bool IsBorderColorWord(const AnsiString& aWord) {
  if (IsCssColor(aWord) || aWord == "currentcolor") return true;
  for (const char* function : {"rgb(", "rgba(", "hsl(", "hsla("})
    if (aWord.rfind(function, 0) == 0) return true;
  return false;
}

}  // namespace

void TpsStyle::SetAttributeAsString(const AnsiString& aName, const AnsiString& aValue, Byte aOrigin) {
  const Integer id = TpsCSSAttributeIdList::IndexOf(aName);
  if (id < 0)
    throw EpsHtmlEditCssParserUnknownAttributeException(
        rtl::Format("TpsStyle.SetAttributeAsString: Unknown CSS attribute name \"%s\"", {aName}));
  SetAttributeById(id, aName, aValue, aOrigin);
}

void TpsStyle::SetAttributeById(Integer id, const AnsiString& aName, const AnsiString& aValue, Byte aOrigin) {
  const auto invalid = [&]() {
    return EpsHtmlEditCssParserInvalidAttributeValueException(
        rtl::Format("TpsStyle.SetAttributeAsString: Invalid CSS attribute value \"%s\"", {aValue}));
  };
  try {
    AnsiString stripped;
    const bool important = StripImportant(aValue, stripped);
    const AnsiString& value = important ? stripped : aValue;
    // A declaration without a value ("color: ;", typed half-way) says
    // nothing: a browser drops it and keeps what the rule said before, so
    // no value of its own (white for a colour, zero for a length) may
    // stand in for it.
    if (IsValueless(value)) return;
    const auto set = [&](Integer aId, const AnsiString& aText, bool aImplied = false) {
      std::unique_ptr<TpsCSSAttribute> attribute = CreateCssAttribute(aId, aText);
      if (!attribute) throw invalid();
      // A later declaration of the rule does not replace an earlier
      // "!important" one unless it is important too.
      const TpsCSSAttribute* earlier = FAttributes.GetAttribute(aId);
      if (earlier && earlier->Important && !important) return;
      // A linked sheet stands ahead of the page's own rules, which a
      // browser lets win; read again (a view's text written back keeps the
      // sheet), it must not take back what the page or the user set.
      if (earlier && aOrigin == soLinked && IsPageOrigin(earlier->Origin) && !(important && !earlier->Important))
        return;
      attribute->Important = important;
      attribute->Origin = aOrigin;
      attribute->Implied = aImplied;
      FAttributes.SetAttribute(std::move(attribute));
    };
    switch (id) {
      case CSS_MARGIN:
      case CSS_PADDING:
      case CSS_BORDER_WIDTH:
      case CSS_BORDER_STYLE:
      case CSS_BORDER_COLOR: {
        static const Integer kSides[5][4] = {
            {CSS_MARGIN_TOP, CSS_MARGIN_RIGHT, CSS_MARGIN_BOTTOM, CSS_MARGIN_LEFT},
            {CSS_PADDING_TOP, CSS_PADDING_RIGHT, CSS_PADDING_BOTTOM, CSS_PADDING_LEFT},
            {CSS_BORDER_TOP_WIDTH, CSS_BORDER_RIGHT_WIDTH, CSS_BORDER_BOTTOM_WIDTH, CSS_BORDER_LEFT_WIDTH},
            {CSS_BORDER_TOP_STYLE, CSS_BORDER_RIGHT_STYLE, CSS_BORDER_BOTTOM_STYLE, CSS_BORDER_LEFT_STYLE},
            {CSS_BORDER_TOP_COLOR, CSS_BORDER_RIGHT_COLOR, CSS_BORDER_BOTTOM_COLOR, CSS_BORDER_LEFT_COLOR}};
        const Integer* sides = kSides[id == CSS_MARGIN        ? 0
                                      : id == CSS_PADDING     ? 1
                                      : id == CSS_BORDER_WIDTH ? 2
                                      : id == CSS_BORDER_STYLE ? 3
                                                               : 4];
        const std::span<const AnsiString> words = SplitCssWords(value);
        if (words.size() > 4) throw invalid();
        for (int i = 0; i < 4; ++i) {
          const int word = kBoxSideWords[words.size()][i];
          set(sides[i], word < 0 ? AnsiString() : words[static_cast<size_t>(word)]);
        }
        return;
      }
      case CSS_BORDER:
      case CSS_BORDER_LEFT:
      case CSS_BORDER_TOP:
      case CSS_BORDER_RIGHT:
      case CSS_BORDER_BOTTOM: {
        AnsiString width, style, color;
        const std::span<const AnsiString> words = SplitCssWords(rtl::LowerCase(value));
        if (words.size() == 1 && IsCssWideKeyword(words[0])) {
          width = style = color = words[0];
        } else {
          for (const AnsiString& word : words) {
            if (word == "none" || word == "hidden" || IsBorderStyleKeyword(word)) {
              style = word;
            } else if (IsBorderWidthWord(word)) {
              width = word;
            } else if (IsBorderColorWord(word)) {
              color = word;
            } else {
              // A word the model cannot place ("var(--width)"): the
              // declaration is kept whole, as one it does not know.
              AddUnknownDeclaration(aName, aValue, aOrigin);
              return;
            }
          }
        }
        // Width, style and colour of the sides the shorthand names: all
        // four for "border", one for "border-left" and its kind.
        struct Side {
          Integer Width, Style, Color;
        };
        static const Side kTop{CSS_BORDER_TOP_WIDTH, CSS_BORDER_TOP_STYLE, CSS_BORDER_TOP_COLOR},
            kRight{CSS_BORDER_RIGHT_WIDTH, CSS_BORDER_RIGHT_STYLE, CSS_BORDER_RIGHT_COLOR},
            kBottom{CSS_BORDER_BOTTOM_WIDTH, CSS_BORDER_BOTTOM_STYLE, CSS_BORDER_BOTTOM_COLOR},
            kLeft{CSS_BORDER_LEFT_WIDTH, CSS_BORDER_LEFT_STYLE, CSS_BORDER_LEFT_COLOR};
        static const Side kAll[] = {kTop, kRight, kBottom, kLeft};
        std::span<const Side> sides;
        switch (id) {
          case CSS_BORDER: sides = kAll; break;
          case CSS_BORDER_LEFT: sides = {&kLeft, 1}; break;
          case CSS_BORDER_TOP: sides = {&kTop, 1}; break;
          case CSS_BORDER_RIGHT: sides = {&kRight, 1}; break;
          default: sides = {&kBottom, 1}; break;
        }
        if (words.empty()) throw invalid();
        // What the shorthand leaves out goes back to its initial value
        // ("border: solid red" is a medium width, whatever an earlier
        // declaration gave; a border without a colour of its own takes the
        // element's text colour), marked as implied so that it is written
        // back as the page had it: within the shorthand.
        for (const Side& side : sides) {
          set(side.Width, width.empty() ? AnsiString("medium") : width, width.empty());
          set(side.Style, style.empty() ? AnsiString("none") : style, style.empty());
          set(side.Color, color.empty() ? AnsiString("currentcolor") : color, color.empty());
        }
        return;
      }
      case CSS_FONT_SIZE:
        set(id, rtl::LowerCase(TrimSpaces(value)));
        return;
      default:
        set(id, value);
        return;
    }
  } catch (const EpsHtmlEditCssParserInvalidAttributeValueException&) {
    throw;
  } catch (const std::exception&) {
    throw invalid();
  }
}

void TpsStyle::AddUnknownDeclaration(const AnsiString& aName, const AnsiString& aValue, Byte aOrigin) {
  // Names mostly come lower-cased already.
  const bool lower = std::none_of(aName.begin(), aName.end(), [](char c) { return c >= 'A' && c <= 'Z'; });
  AnsiString lowered;
  if (!lower) lowered = rtl::LowerCase(aName);
  const AnsiString& name = lower ? aName : lowered;
  auto it = std::find_if(FUnknown.begin(), FUnknown.end(), [&](const auto& d) { return d.first == name; });
  const size_t at = static_cast<size_t>(it - FUnknown.begin());
  if (aValue.empty()) {
    if (it != FUnknown.end()) {
      FUnknown.erase(it);
      FUnknownOrigins.erase(FUnknownOrigins.begin() + static_cast<std::ptrdiff_t>(at));
    }
  } else if (it != FUnknown.end()) {
    // As a known declaration: a linked sheet does not win over the page's.
    if (aOrigin == soLinked && IsPageOrigin(FUnknownOrigins[at])) return;
    it->second = aValue;
    FUnknownOrigins[at] = aOrigin;
  } else {
    // A rule with one unknown declaration mostly has a few: room for
    // them at once rather than a new array at each.
    if (FUnknown.empty()) {
      FUnknown.reserve(4);
      FUnknownOrigins.reserve(4);
    }
    FUnknown.emplace_back(name, aValue);
    FUnknownOrigins.push_back(aOrigin);
  }
}

void TpsStyle::KeepPageDeclarations(bool aEditorSheetsToo) {
  const auto kept = [aEditorSheetsToo](Byte aOrigin) {
    return IsPageOrigin(aOrigin) || (aEditorSheetsToo && (aOrigin == soBuiltIn || aOrigin == soApplication));
  };
  for (Integer id = 0; id < FAttributes.SlotCount(); ++id)
    if (const TpsCSSAttribute* attribute = FAttributes.GetAttribute(id); attribute && !kept(attribute->Origin))
      FAttributes.DeleteAttribute(id);
  for (size_t i = FUnknown.size(); i-- > 0;) {
    if (kept(FUnknownOrigins[i])) continue;
    FUnknown.erase(FUnknown.begin() + static_cast<std::ptrdiff_t>(i));
    FUnknownOrigins.erase(FUnknownOrigins.begin() + static_cast<std::ptrdiff_t>(i));
  }
  // A comment goes where the text it came with goes.
  if (FComments)
    std::erase_if(*FComments, [](const Comment& c) { return !IsPageOrigin(c.Origin); });
}

AnsiString TpsStyle::UnknownDeclarationsText(bool aLayout) const {
  AnsiString text;
  for (const auto& [name, value] : FUnknown) {
    const AnsiString writtenName = WritableText(name);
    const AnsiString writtenValue = WritableText(value);
    // Read again, an empty value would remove the declaration.
    if (writtenName.empty() || writtenValue.empty()) continue;
    if (aLayout && LineBreaks) text += "\r\n";
    if (aLayout && Indent) text += "  ";
    text += writtenName + ":" + writtenValue + ";";
  }
  return text;
}

Integer TpsStyle::DeclarationCount() const {
  Integer count = FAttributes.Count();
  for (const auto& [name, value] : FUnknown)
    if (!WritableText(name).empty() && !WritableText(value).empty()) ++count;
  return count;
}

namespace {

// The declarations of a rule's written text ("a:1;\r\n  b:2;"), each
// "name:value;" without what separates them.
std::vector<AnsiString> SplitDeclarations(const AnsiString& aText) {
  std::vector<AnsiString> list;
  size_t i = 0;
  while (i < aText.size()) {
    while (i < aText.size() && IsCssWhiteChar(aText[i])) ++i;
    if (i >= aText.size()) break;
    const size_t from = i;
    char quote = 0;
    Integer depth = 0;
    for (; i < aText.size(); ++i) {
      const char c = aText[i];
      if (quote) {
        if (c == '\\') ++i;
        else if (c == quote) quote = 0;
      } else if (c == '"' || c == '\'') {
        quote = c;
      } else if (c == '(') {
        ++depth;
      } else if (c == ')' && depth > 0) {
        --depth;
      } else if (c == ';' && depth == 0) {
        ++i;
        break;
      }
    }
    list.push_back(aText.substr(from, i - from));
  }
  return list;
}

// Whether the written declaration aDeclaration is the one a comment
// followed, written as aProperty: the same property, a part of it (a
// shorthand read, its parts written) or the whole it is part of.
bool DeclarationOf(const AnsiString& aDeclaration, const AnsiString& aProperty) {
  const AnsiString name = rtl::LowerCase(rtl::Trim(aDeclaration.substr(0, aDeclaration.find(':'))));
  const AnsiString property = rtl::LowerCase(aProperty);
  const auto partOf = [](const AnsiString& aPart, const AnsiString& aWhole) {
    return aPart.size() > aWhole.size() && aPart.compare(0, aWhole.size(), aWhole) == 0 && aPart[aWhole.size()] == '-';
  };
  return name == property || partOf(name, property) || partOf(property, name);
}

}  // namespace

AnsiString TpsStyle::GetAsString() {
  const Integer n = DeclarationCount();
  Integer inside = 0;
  bool placed = false;  // a comment stands among the declarations
  for (const Comment& c : Comments()) {
    inside += c.Inside ? 1 : 0;
    placed = placed || (c.Inside && !c.After.empty());
  }
  if (n + inside == 0 || WritableText(GetSelector()).empty()) return {};
  if (placed && n > 0) {
    const bool multiLine = n + inside != 1 && MultiLine;
    FAttributes.Indent = false;
    FAttributes.LineBreaks = false;
    const std::vector<AnsiString> declarations =
        SplitDeclarations(FAttributes.GetAsString() + UnknownDeclarationsText(false));
    // Each comment after the last declaration of its property ("{": before
    // them all; a property no longer written: after them all).
    std::vector<std::vector<const AnsiString*>> after(declarations.size() + 1);
    for (const Comment& c : Comments()) {
      if (!c.Inside) continue;
      size_t at = declarations.size();
      if (c.After == "{") {
        at = 0;
      } else if (!c.After.empty()) {
        for (size_t d = declarations.size(); d-- > 0;)
          if (DeclarationOf(declarations[d], c.After)) {
            at = d + 1;
            break;
          }
      }
      after[at].push_back(&c.Text);
    }
    AnsiString body;
    bool lastWasComment = false;
    const auto add = [&](const AnsiString& aItem, bool aComment) {
      if (!body.empty()) {
        if (multiLine || LineBreaks)
          body += "\r\n";
        else if (aComment || lastWasComment)
          body += " ";
      }
      if (multiLine || (LineBreaks && Indent)) body += "  ";
      body += aItem;
      lastWasComment = aComment;
    };
    for (size_t d = 0; d <= declarations.size(); ++d) {
      for (const AnsiString* text : after[d]) add(*text, true);
      if (d < declarations.size()) add(declarations[d], false);
    }
    if (multiLine)
      return WritableText(GetSelector()) + (BraceOnOwnLine ? "\r\n{" : " {") + "\r\n" + body + "\r\n}";
    return WritableText(GetSelector()) + " { " + body + " }";
  }
  // The comments inside the block, each as a declaration would stand.
  const auto comments = [&](bool aMultiLine) {
    AnsiString text;
    for (const Comment& c : Comments()) {
      if (!c.Inside) continue;
      if (aMultiLine) {
        text += "\r\n  ";
      } else {
        if (LineBreaks) text += "\r\n";
        if (Indent) text += "  ";
      }
      text += c.Text;
    }
    return text;
  };
  if (n + inside != 1 && MultiLine) {
    FAttributes.Indent = true;
    FAttributes.LineBreaks = LineBreaks;
    AnsiString attributes = FAttributes.GetAsString(n);
    AnsiString unknown = UnknownDeclarationsText(true);
    AnsiString notes = comments(true);
    // The first declaration starts its own line already.
    if (attributes.empty() && unknown.rfind("\r\n", 0) == 0) unknown.erase(0, 2);
    if (attributes.empty() && unknown.empty()) notes.erase(0, 2);
    return WritableText(GetSelector()) + (BraceOnOwnLine ? "\r\n{" : " {") + "\r\n" + attributes + unknown + notes +
           "\r\n}";
  }
  FAttributes.Indent = false;
  FAttributes.LineBreaks = LineBreaks;
  AnsiString attributes = FAttributes.GetAsString();
  AnsiString unknown = UnknownDeclarationsText(true);
  if (attributes.empty() && unknown.rfind("\r\n", 0) == 0) unknown.erase(0, 2);
  AnsiString notes = comments(false);
  if (attributes.empty() && unknown.empty()) {
    if (notes.rfind("\r\n", 0) == 0) notes.erase(0, 2);
  } else if (!notes.empty() && notes.rfind("\r\n", 0) != 0) {
    notes.insert(0, " ");
  }
  return WritableText(GetSelector()) + " { " + attributes + unknown + notes + " }";
}

AnsiString TpsStyle::GetAttributesAsString() const {
  return FAttributes.GetAsString() + UnknownDeclarationsText(false);
}

AnsiString TpsStyle::GetFontFamily() const {
  auto* family = dynamic_cast<const TpsCSSStringAttribute*>(FAttributes.GetAttribute(CSS_FONT_FAMILY));
  return family ? family->Text() : AnsiString();
}

TpsFontSizeValue TpsStyle::GetFontSize() const {
  TpsFontSizeValue size;
  auto* attribute = dynamic_cast<const TpsCSSFontSizeAttribute*>(FAttributes.GetAttribute(CSS_FONT_SIZE));
  if (!attribute) return size;  // 0 px
  switch (attribute->Kind()) {
    case fskLength: {
      static const Byte kCodes[8] = {7, 8, 6, 3, 5, 4, 1, 2};  // em ex px in cm mm pt pc
      size.Value = attribute->Length().Value;
      size.Unit = kCodes[attribute->Length().Unit & 7];
      break;
    }
    case fskPercentage:
      size.Value = attribute->Percentage();
      size.Unit = 9;
      break;
    default:
      size.Value = 0;
      size.Unit = 0;
      break;
  }
  return size;
}

void TpsStyle::SetAttributeValue(Integer aId, Byte aValue) {
  if (auto* keyword = dynamic_cast<TpsCSSIntegerAttribute*>(FAttributes.GetAttribute(aId)))
    keyword->SetValue(aValue);
}

AnsiString DeclarationsFontFamily(const AnsiString& aDeclarations) {
  return TpsStyle(-1, aDeclarations).GetFontFamily();
}

TpsFontSizeValue DeclarationsFontSize(const AnsiString& aDeclarations) {
  return TpsStyle(-1, aDeclarations).GetFontSize();
}

AnsiString DeclarationsDifference(const AnsiString& aBase, const AnsiString& aText) {
  TpsStyle base(-1, aBase);
  TpsStyle text(-1, aText);
  text.RemoveEqualAttributes(base);
  for (const auto& declaration : base.UnknownDeclarations()) {
    const auto& unknown = text.UnknownDeclarations();
    auto it = std::find(unknown.begin(), unknown.end(), declaration);
    if (it != unknown.end()) text.AddUnknownDeclaration(declaration.first, {});
  }
  return text.GetAttributesAsString();
}

// ---------------------------------------------------------------------------
// TpsStyleSheet

TpsStyleSheet::TpsStyleSheet() {
  static std::atomic<uint64_t> serials{0};
  FSerial = ++serials;
  FInternalEmptyId = AddStyle("internal-empty", false, {}, false);
}

TpsStyleSheet::~TpsStyleSheet() {
  // The handler may clear OnDestroy itself (the tree detaches), so it runs
  // from a copy.
  TNotifyEvent handler = std::move(OnDestroy);
  OnDestroy = nullptr;
  if (handler) handler(this);
}

namespace {

char FoldAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + ('a' - 'A')) : c; }

}  // namespace

Integer TpsStyleSheet::AddStyle(const AnsiString& aName, bool aIsClass, const AnsiString& aDeclarations,
                                bool aOutput) {
  const Integer existing = IndexOfKey({aIsClass ? "." : "", aName});
  if (existing >= 0) return existing;
  auto style = std::make_unique<TpsStyle>(GetCount(), aDeclarations);
  style->SetName(aName);
  style->SetIsClass(aIsClass);
  style->SetOutput(aOutput);
  return AddStyleObject(std::move(style));
}

namespace {

// Eight characters at a time with "A" to "Z" lower-cased (FoldAscii on
// each byte).
uint64_t FoldAscii8(uint64_t aBytes) {
  constexpr uint64_t kLow7 = 0x7F7F7F7F7F7F7F7Full, kHigh = 0x8080808080808080ull;
  const uint64_t low = aBytes & kLow7;
  const uint64_t atLeastA = low + 0x3F3F3F3F3F3F3F3Full;  // high bit where >= 'A'
  const uint64_t aboveZ = low + 0x2525252525252525ull;    // high bit where > 'Z'
  const uint64_t upper = atLeastA & ~aboveZ & ~aBytes & kHigh;
  return aBytes | (upper >> 2);
}

uint64_t HashFolded(std::string_view aText) {
  uint64_t hash = aText.size() * 0x9E3779B97F4A7C15ull;
  const auto mix = [&](uint64_t aWord) {
    hash = (hash ^ FoldAscii8(aWord)) * 0xFF51AFD7ED558CCDull;
    hash ^= hash >> 32;
  };
  const size_t size = aText.size();
  size_t i = 0;
  uint64_t word;
  for (; i + 8 <= size; i += 8) {
    std::memcpy(&word, aText.data() + i, 8);
    mix(word);
  }
  if (i == size) return hash;
  if (size >= 8) {
    // The last eight characters, some of them mixed in already.
    std::memcpy(&word, aText.data() + size - 8, 8);
  } else {
    word = 0;
    for (size_t k = 0; k < size; ++k) word |= uint64_t{static_cast<unsigned char>(aText[k])} << (8 * k);
  }
  mix(word);
  return hash;
}

}  // namespace

namespace {

// A class selector hashes its name apart from the ".", so that a key given
// as "." and a name and one given as a whole selector meet.
uint32_t HashSelector(std::string_view aPrefix, std::string_view aName) {
  bool isClass = !aPrefix.empty();
  if (!isClass && !aName.empty() && aName[0] == '.') {
    isClass = true;
    aName.remove_prefix(1);
  }
  const uint64_t hash = HashFolded(aName) ^ (isClass ? 0x5555555555555555ull : 0);
  return static_cast<uint32_t>(hash ^ (hash >> 32));
}

// aPrefix and aName, ASCII case ignored, against a lower-cased selector.
bool SameSelector(std::string_view aPrefix, std::string_view aName, std::string_view aSelector) {
  if (aSelector.size() != aPrefix.size() + aName.size()) return false;
  if (!aPrefix.empty() && aSelector[0] != aPrefix[0]) return false;
  const char* stored = aSelector.data() + aPrefix.size();
  size_t i = 0;
  for (; i + 8 <= aName.size(); i += 8) {
    uint64_t mine, theirs;
    std::memcpy(&mine, aName.data() + i, 8);
    std::memcpy(&theirs, stored + i, 8);
    if (FoldAscii8(mine) != theirs) return false;
  }
  for (; i < aName.size(); ++i)
    if (FoldAscii(aName[i]) != stored[i]) return false;
  return true;
}

}  // namespace

Integer TpsStyleSheet::AddEmptyStyle(std::string_view aName, bool aIsClass) {
  const SelectorKey key{aIsClass ? "." : "", aName};
  const uint32_t hash = HashSelector(key.Prefix, key.Name);
  const Integer existing = IndexOfKey(key, hash);
  if (existing >= 0) return existing;
  auto style = std::make_unique<TpsStyle>(GetCount(), AnsiString());
  style->SetName(AnsiString(aName));
  style->SetIsClass(aIsClass);
  return AddIndexedStyle(std::move(style), hash, true);
}

Integer TpsStyleSheet::AddStyleObject(std::unique_ptr<TpsStyle> aStyle) {
  const uint32_t hash = HashSelector(aStyle->IsClass() ? "." : "", aStyle->Name());
  return AddIndexedStyle(std::move(aStyle), hash);
}

Integer TpsStyleSheet::AddIndexedStyle(std::unique_ptr<TpsStyle> aStyle, uint32_t aHash, bool aNewSelector) {
  NoteChanged();
  const Integer id = GetCount();
  aStyle->SetId(id);
  const SelectorKey key{aStyle->IsClass() ? "." : "", aStyle->Name()};
  if (aNewSelector || IndexOfKey(key, aHash) < 0) {  // the first style of a selector stays
    if (static_cast<size_t>(FIndexCount + 1) * 2 > FIndexTable.size()) {
      std::vector<IndexEntry> old(std::max<size_t>(64, FIndexTable.size() * 2), IndexEntry{0, 0, 0, -1});
      old.swap(FIndexTable);
      const size_t mask = FIndexTable.size() - 1;
      for (const IndexEntry& entry : old) {
        if (entry.Id < 0) continue;
        size_t slot = entry.Hash & mask;
        while (FIndexTable[slot].Id >= 0) slot = (slot + 1) & mask;
        FIndexTable[slot] = entry;
      }
    }
    const size_t mask = FIndexTable.size() - 1;
    size_t slot = aHash & mask;
    while (FIndexTable[slot].Id >= 0) slot = (slot + 1) & mask;
    const size_t offset = FIndexKeys.size();
    FIndexKeys += key.Prefix;
    FIndexKeys += key.Name;
    char* folded = FIndexKeys.data();
    size_t i = offset;
    for (; i + 8 <= FIndexKeys.size(); i += 8) {
      uint64_t word;
      std::memcpy(&word, folded + i, 8);
      word = FoldAscii8(word);
      std::memcpy(folded + i, &word, 8);
    }
    for (; i < FIndexKeys.size(); ++i) folded[i] = FoldAscii(folded[i]);
    FIndexTable[slot] = {aHash, static_cast<uint32_t>(offset), static_cast<uint32_t>(FIndexKeys.size() - offset), id};
    ++FIndexCount;
    NoteCompoundSelector(*aStyle);
  }
  FStyles.push_back(std::move(aStyle));
  return id;
}

namespace {

// A selector with a class or an id in it: another selector may weigh as
// much for one element (".a" and ".b"), so where its declarations were
// written decides between them, and the element's rules are ranked with
// its later rules among them. A name's rule and "*" have no such rival:
// their later rules count right after their first (the cascade tree
// takes them together).
bool RankedByPlace(const TpsStyle& aStyle) {
  return aStyle.IsClass() || aStyle.Name().find_first_of(".#") != AnsiString::npos;
}

// Which author's text a declaration came from: 1 a sheet the page links
// to, 2 the page itself (the user's changes are the page's); 0 the
// editor's own sheets, which the cascade ranks below any author's rule
// wherever they stand.
int AuthorOf(Byte aOrigin) { return aOrigin < soLinked ? 0 : aOrigin == soLinked ? 1 : 2; }

// Whether another author than aOrigin's (of the linked sheet aLinkedSheet,
// 0 when unknown) wrote the rule: it holds declarations of the other
// author, none of aOrigin's. Another of the page's linked sheets than the
// one read is another author.
bool WrittenByAnotherAuthor(const TpsStyle& aStyle, Byte aOrigin, Integer aLinkedSheet) {
  const int author = AuthorOf(aOrigin);
  if (author == 0) return false;
  const bool otherSheet = author == 1 && aLinkedSheet != 0 && aStyle.LinkedSheet() != 0 &&
                          aStyle.LinkedSheet() != aLinkedSheet;
  bool other = false;
  const auto weigh = [&](Byte aOf) {
    const int of = AuthorOf(aOf);
    if (of == author && !otherSheet) return false;
    other = other || of != 0;
    return true;
  };
  const TpsCSSAttributeList& attributes = aStyle.Attributes();
  for (Integer id = 0; id < attributes.SlotCount(); ++id)
    if (const TpsCSSAttribute* attribute = attributes.GetAttribute(id); attribute && !weigh(attribute->Origin))
      return false;
  for (size_t i = 0; i < aStyle.UnknownDeclarations().size(); ++i)
    if (!weigh(aStyle.UnknownOrigin(i))) return false;
  return other;
}

// Before a text of aOrigin places what it reads for the selector of aId
// (aMarks: the sheet's marks; aFirstRuleOfText: the text's first rule):
// met for the first time in this text, a selector that the other author
// (the sheet the page links to, the page's own style) wrote already is
// placed as if met again, in a later rule of its own at this place.
// Merged into the other's rule, a class would stand at the other's place
// and lose to the rules written between the two, and a name's rule would
// keep one author's value of a property: the later author's, which the
// page written back would then lack, or the page's, where the later
// linked sheet wins in a browser. Read again, the text takes back the
// later rules its author wrote.
template <typename Mark>
void PlaceAfterTheOtherAuthor(std::vector<Mark>& aMarks, uint32_t aFirstRuleOfText, Integer aId,
                              const std::vector<std::unique_ptr<TpsStyle>>& aStyles,
                              const std::vector<Integer>* aLater, Byte aOrigin, Integer aLinkedSheet) {
  // Grown as RuleTarget grows them.
  if (static_cast<size_t>(aId) >= aMarks.size()) aMarks.resize(std::max(aStyles.size(), aMarks.size() * 2));
  Mark& mark = aMarks[aId];
  if (mark.Rule >= aFirstRuleOfText || !WrittenByAnotherAuthor(*aStyles[aId], aOrigin, aLinkedSheet))
    return;
  // Met in this text, in none of its rules yet.
  mark = Mark{std::numeric_limits<uint32_t>::max(), aId, 0};
  if (aLater)
    while (mark.Later < aLater->size() &&
           WrittenByAnotherAuthor(*aStyles[(*aLater)[mark.Later]], aOrigin, aLinkedSheet))
      ++mark.Later;
}

}  // namespace

void TpsStyleSheet::AddRuleComment(std::string_view aSelector, const AnsiString& aComment, bool aInside,
                                   Byte aOrigin) {
  const bool isClass = !aSelector.empty() && aSelector[0] == '.';
  if (isClass) aSelector.remove_prefix(1);
  if (aSelector.empty()) {
    AddAtRule(aComment, aOrigin);
    return;
  }
  NoteChanged();
  const Integer first = AddEmptyStyle(aSelector, isClass);
  if (FRule != 0)
    PlaceAfterTheOtherAuthor(FRuleMarks, FFirstRuleOfText, first, FStyles, LaterRules(first), aOrigin, FLinkedSheet);
  const Integer id = RuleTarget(first);
  // Inside a rule being read: after the declaration read last.
  AnsiString after;
  if (aInside && FRule != 0) after = FLastProperty.empty() ? AnsiString("{") : FLastProperty;
  GetItem(id)->AddComment(aComment, aInside, aOrigin, after);
}

void TpsStyleSheet::BeginRule() {
  if (FRule == 0) FFirstRuleOfText = FRulesRead + 1;  // a new text
  FRule = ++FRulesRead;
  FLastProperty.clear();
}

void TpsStyleSheet::EndRules() {
  FRule = 0;
  FLastProperty.clear();
}

Integer TpsStyleSheet::RuleTarget(Integer aId) {
  if (FRule == 0) return aId;
  // Grown for many styles at once: a sheet's text adds most of its
  // selectors one after the other.
  if (static_cast<size_t>(aId) >= FRuleMarks.size())
    FRuleMarks.resize(std::max(FStyles.size(), FRuleMarks.size() * 2));
  RuleMark& mark = FRuleMarks[aId];
  if (mark.Rule == FRule) return mark.Target;
  // A mark of an earlier text is none: marks are not cleared for each text.
  if (mark.Rule < FFirstRuleOfText) mark = RuleMark{0, aId, 0};
  // The selector's first rule in the text: the style it has. A rule of
  // the selector again, even right after the last, is a rule of its own:
  // merged, the sheet written and read again would not be the sheet
  // written (a group's later rule comes to stand right after its first
  // only in the written text), and a name's rule of the page and of the
  // sheet it links to, both in one text (the whole sheet as the
  // Stylesheet view shows it), would keep one value of the two.
  if (mark.Rule == 0) {
    mark.Rule = FRule;
    return mark.Target;
  }
  Integer id;
  if (const std::vector<Integer>* later = LaterRules(aId); later && mark.Later < later->size()) {
    id = (*later)[mark.Later];
  } else {
    auto rule = std::make_unique<TpsStyle>(-1, AnsiString());
    rule->SetName(FStyles[aId]->Name());
    rule->SetIsClass(FStyles[aId]->IsClass());
    // Not indexed: the selector's first rule is.
    id = GetCount();
    rule->SetId(id);
    FStyles.push_back(std::move(rule));
    FLaterRules[aId].push_back(id);
    FFirstRules[id] = aId;
  }
  ++mark.Later;
  mark.Rule = FRule;
  mark.Target = id;
  return id;
}

namespace {

// Every new selector of a sheet is walked character by character: one
// look-up a character.
constexpr std::array<bool, 256> kSelectorNameChars = [] {
  std::array<bool, 256> set{};
  for (int u = 0; u < 256; ++u)
    set[static_cast<size_t>(u)] = static_cast<unsigned char>((u | 0x20) - 'a') < 26 ||
                                  static_cast<unsigned char>(u - '0') < 10 || u == '-' || u == '_' || u >= 0x80;
  return set;
}();

bool IsSelectorNameChar(char c) { return kSelectorNameChars[static_cast<unsigned char>(c)]; }

// The parts ReadCompoundSelector would read from the selector (a class's
// name with its "." before it), 0 where it reads none; nothing is copied.
// A sheet's selectors are mostly of one part or of several elements, and
// only a selector of several parts of one element is read into its parts.
Integer CompoundParts(bool aIsClass, std::string_view aName) {
  size_t i = 0;
  Integer parts = 0;
  if (!aIsClass) {
    if (i < aName.size() && aName[i] == '*') {
      ++i;
      ++parts;
    } else {
      while (i < aName.size() && IsSelectorNameChar(aName[i])) ++i;
      if (i > 0) ++parts;
    }
  }
  for (bool dot = aIsClass; dot || i < aName.size(); dot = false) {
    if (!dot) {
      if (aName[i] != '.' && aName[i] != '#') return 0;
      ++i;
    }
    const size_t from = i;
    while (i < aName.size() && IsSelectorNameChar(aName[i])) ++i;
    if (i == from) return 0;
    ++parts;
  }
  return parts;
}

// A selector of one element, a name (or "*") and classes and ids, read
// into its parts lower-cased, with ":link" or ":any-link" as aLink; False
// for anything else (a descendant, a child, an attribute, another
// pseudo-class, an escape), which no element is matched against: a link
// is never taken as visited, and nothing is hovered or active in a page
// as it is edited.
bool ReadCompoundSelector(std::string_view aText, AnsiString& aName, std::vector<AnsiString>& aClasses,
                          AnsiString& aElementId, bool& aLink, Integer& aParts) {
  size_t i = 0;
  aParts = 0;
  if (i < aText.size() && aText[i] == '*') {
    ++i;
    ++aParts;
  } else {
    while (i < aText.size() && IsSelectorNameChar(aText[i])) ++i;
    if (i > 0) {
      aName = rtl::LowerCase(AnsiString(aText.substr(0, i)));
      ++aParts;
    }
  }
  while (i < aText.size()) {
    const char kind = aText[i];
    if (kind != '.' && kind != '#' && kind != ':') return false;
    const size_t from = ++i;
    while (i < aText.size() && IsSelectorNameChar(aText[i])) ++i;
    if (i == from) return false;
    AnsiString part = rtl::LowerCase(AnsiString(aText.substr(from, i - from)));
    if (kind == ':') {
      if (part != "link" && part != "any-link") return false;
      aLink = true;
    } else if (kind == '.') {
      aClasses.push_back(std::move(part));
    } else {
      // "#a#b" matches no element: an element has one id.
      if (!aElementId.empty() && aElementId != part) return false;
      aElementId = std::move(part);
    }
    ++aParts;
  }
  return aParts > 0;
}

bool IsCombinatorBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }

bool SameFolded(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (FoldAscii(a[i]) != FoldAscii(b[i])) return false;
  return true;
}

// Whether aClass is one of the words of a "class" attribute.
bool HasClassWord(std::string_view aClasses, std::string_view aClass) {
  size_t i = 0;
  while (i < aClasses.size()) {
    while (i < aClasses.size() && IsCssWhiteChar(aClasses[i])) ++i;
    const size_t from = i;
    while (i < aClasses.size() && !IsCssWhiteChar(aClasses[i])) ++i;
    if (i > from && SameFolded(aClasses.substr(from, i - from), aClass)) return true;
  }
  return false;
}

// The weight the cascade gives one element's part of a selector: a
// pseudo-class weighs as a class.
uint32_t SelectorPartWeight(const auto& aPart) {
  return (aPart.ElementId.empty() ? 0 : kWeightOfId) +
         static_cast<uint32_t>(aPart.Classes.size() + (aPart.Link ? 1 : 0)) * kWeightOfClass +
         (aPart.Name.empty() ? 0 : kWeightOfName);
}

}  // namespace

void TpsStyleSheet::NoteCompoundSelector(const TpsStyle& aStyle) {
  // One part alone is found by its text; "*" alone is asked for by every
  // element, and kept at hand. A selector of several parts is read into
  // them only when an element is first matched against the sheet: a sheet
  // is read whole far more often than its rules of several parts are
  // asked for (bootstrap's load spent a tenth of its time reading them).
  const Integer count = CompoundParts(aStyle.IsClass(), aStyle.Name());
  if (count == 1 && !aStyle.IsClass() && aStyle.Name() == "*") FUniversalId = aStyle.Id();
  if (count != 1) FUnreadSelectors.push_back(aStyle.Id());
}

void TpsStyleSheet::ReadSelectors() const {
  if (FUnreadSelectors.empty()) return;
  for (const Integer id : FUnreadSelectors) ReadSelectorParts(*FStyles[static_cast<size_t>(id)]);
  FUnreadSelectors.clear();
}

void TpsStyleSheet::ReadSelectorParts(const TpsStyle& aStyle) const {
  const Integer count = CompoundParts(aStyle.IsClass(), aStyle.Name());
  const std::string_view name = aStyle.Name();
  const bool combined = count == 0 && std::find_if(name.begin(), name.end(), [](char c) {
                                        return IsCombinatorBlank(c) || c == '>';
                                      }) != name.end();
  if (combined) NoteDescendantSelector(aStyle);
  // A pseudo-class makes a part no look-up by text finds ("a:link").
  const bool pseudo = count == 0 && !combined && name.find(':') != std::string_view::npos;
  if (count < 2 && !pseudo) return;
  CompoundSelector entry{aStyle.Id(), 0, {}, {}, {}};
  Integer parts = 0;
  if (!ReadCompoundSelector(aStyle.GetSelector(), entry.Name, entry.Classes, entry.ElementId, entry.Link, parts))
    return;
  entry.Weight = SelectorPartWeight(entry);
  FCompounds.push_back(std::move(entry));
}

void TpsStyleSheet::MatchCompoundRules(std::string_view aName, std::string_view aClasses,
                                       std::string_view aElementId, bool aLink,
                                       std::vector<TpsMatchedRule>& aRules) const {
  ReadSelectors();
  for (const CompoundSelector& c : FCompounds) {
    if (c.Link && !aLink) continue;
    if (!c.Name.empty() && !SameFolded(c.Name, aName)) continue;
    if (!c.ElementId.empty() && !SameFolded(c.ElementId, aElementId)) continue;
    bool all = true;
    for (const AnsiString& cls : c.Classes) all = all && HasClassWord(aClasses, cls);
    if (all) aRules.push_back({c.Weight, c.Id});
  }
}

namespace {

// Whether the element is one the part names.
bool MatchesPart(const auto& aPart, std::string_view aName, std::string_view aClasses, std::string_view aElementId,
                 bool aLink) {
  if (aPart.Link && !aLink) return false;
  if (!aPart.Name.empty() && !SameFolded(aPart.Name, aName)) return false;
  if (!aPart.ElementId.empty() && !SameFolded(aPart.ElementId, aElementId)) return false;
  for (const AnsiString& cls : aPart.Classes)
    if (!HasClassWord(aClasses, cls)) return false;
  return true;
}

// Whether the parts from aPart on stand, each inside the one after it,
// among the ancestors from aFrom on; the part before aPart stands at
// aFrom - 1 (or is the element itself). A part joined by ">" must be the
// very next ancestor. Only where the part after this one must be its
// parent is another place further up tried for this one when the parts
// after it fail: joined by a blank, they failed among all the ancestors
// above the nearest place, and a place further up leaves them fewer.
bool MatchOutwards(const auto& aParts, size_t aPart, const std::vector<TpsSelectorSubject>& aAncestors,
                   size_t aFrom) {
  if (aPart == aParts.size()) return true;
  const bool child = aParts[aPart - 1].ChildOfNext;
  for (size_t i = aFrom; i < aAncestors.size(); ++i) {
    const TpsSelectorSubject& a = aAncestors[i];
    if (MatchesPart(aParts[aPart], a.Name, a.Classes, a.Id, a.Link)) {
      if (MatchOutwards(aParts, aPart + 1, aAncestors, i + 1)) return true;
      if (!aParts[aPart].ChildOfNext) return false;
    }
    if (child) break;
  }
  return false;
}

// The ancestors as a browser reads them: a row straight in a table (the
// element itself, when aName is a row's) stands in a "tbody" the page
// left out. The list itself when none does; aSpare holds the copy
// otherwise.
const std::vector<TpsSelectorSubject>& WithImpliedRowGroups(std::string_view aName,
                                                            const std::vector<TpsSelectorSubject>& aAncestors,
                                                            std::vector<TpsSelectorSubject>& aSpare) {
  const auto rowInTable = [&](size_t aAt, std::string_view aBelow) {
    return SameFolded(aBelow, "tr") && SameFolded(aAncestors[aAt].Name, "table");
  };
  bool any = false;
  for (size_t i = 0; i < aAncestors.size() && !any; ++i)
    any = rowInTable(i, i == 0 ? aName : std::string_view(aAncestors[i - 1].Name));
  if (!any) return aAncestors;
  aSpare.clear();
  for (size_t i = 0; i < aAncestors.size(); ++i) {
    if (rowInTable(i, i == 0 ? aName : std::string_view(aAncestors[i - 1].Name))) aSpare.push_back({"tbody", {}, {}});
    aSpare.push_back(aAncestors[i]);
  }
  return aSpare;
}

}  // namespace

bool IsLinkElement(std::string_view aName, bool aHasHref) {
  return aHasHref && (SameFolded(aName, "a") || SameFolded(aName, "area"));
}

void TpsStyleSheet::NoteDescendantSelector(const TpsStyle& aStyle) const {
  const AnsiString selector = aStyle.GetSelector();
  const std::string_view text = selector;
  DescendantSelector entry{aStyle.Id(), 0, {}};
  // Read from the end: the element's own part first.
  size_t end = text.size();
  bool childOfNext = false;
  for (;;) {
    while (end > 0 && IsCombinatorBlank(text[end - 1])) --end;
    if (end == 0) return;
    size_t from = end;
    while (from > 0 && !IsCombinatorBlank(text[from - 1]) && text[from - 1] != '>') --from;
    CompoundSelector part{aStyle.Id(), 0, {}, {}, {}};
    Integer parts = 0;
    if (from == end || !ReadCompoundSelector(text.substr(from, end - from), part.Name, part.Classes, part.ElementId,
                                             part.Link, parts))
      return;
    if (!entry.Parts.empty()) entry.Parts.back().ChildOfNext = childOfNext;
    entry.Weight += SelectorPartWeight(part);
    entry.Parts.push_back(std::move(part));
    end = from;
    while (end > 0 && IsCombinatorBlank(text[end - 1])) --end;
    if (end == 0) break;
    childOfNext = text[end - 1] == '>';
    if (childOfNext) --end;
  }
  // One part alone is no selector of this kind (a pseudo-class, an
  // attribute, an escape): it matches no element, as before.
  if (entry.Parts.size() < 2) return;
  FDescendants.push_back(std::move(entry));
}

void TpsStyleSheet::MatchDescendantRules(std::string_view aName, std::string_view aClasses,
                                         std::string_view aElementId, bool aLink,
                                         const TpsSelectorAncestors& aAncestors,
                                         std::vector<TpsMatchedRule>& aRules) const {
  ReadSelectors();
  std::vector<TpsSelectorSubject> spare;
  const std::vector<TpsSelectorSubject>* around = nullptr;
  for (const DescendantSelector& d : FDescendants) {
    if (!MatchesPart(d.Parts.front(), aName, aClasses, aElementId, aLink)) continue;
    if (!around) around = &WithImpliedRowGroups(aName, aAncestors.Get(), spare);
    if (MatchOutwards(d.Parts, 1, *around, 0)) aRules.push_back({d.Weight, d.Id});
  }
}

Integer TpsStyleSheet::IndexOfKey(const SelectorKey& aKey) const {
  return IndexOfKey(aKey, HashSelector(aKey.Prefix, aKey.Name));
}

Integer TpsStyleSheet::IndexOfKey(const SelectorKey& aKey, uint32_t aHash) const {
  if (FIndexTable.empty()) return -1;
  const size_t mask = FIndexTable.size() - 1;
  for (size_t slot = aHash & mask;; slot = (slot + 1) & mask) {
    const IndexEntry& entry = FIndexTable[slot];
    if (entry.Id < 0) return -1;
    if (entry.Hash == aHash &&
        SameSelector(aKey.Prefix, aKey.Name, std::string_view(FIndexKeys).substr(entry.Offset, entry.Length)))
      return entry.Id;
  }
}

Integer TpsStyleSheet::IndexOfStyle(const AnsiString& aSelector) const { return IndexOfKey({{}, aSelector}); }

TpsStyle* TpsStyleSheet::FindStyle(const AnsiString& aSelector) const { return GetStyle(IndexOfStyle(aSelector)); }

TpsStyle* TpsStyleSheet::GetStyle(Integer aId) const {
  if (aId < 0 || aId >= GetCount()) return nullptr;
  return FStyles[aId].get();
}

void TpsStyleSheet::SetStyleAttribute(std::string_view aStyleName, const AnsiString& aAttributeName,
                                      const AnsiString& aValue, bool aIsClass,
                                      const TUnknownStyleAttributeEvent& aOnUnknownAttribute, Byte aOrigin) {
  NoteChanged();
  RecentSelector& recent =
      FRecentSelectors[(reinterpret_cast<uintptr_t>(aStyleName.data()) >> 3) % FRecentSelectors.size()];
  TpsStyle* style = recent.Where == aStyleName.data() ? GetStyle(recent.Id) : nullptr;
  if (!style || style->IsClass() != aIsClass || style->Name() != aStyleName) {
    recent = {aStyleName.data(), AddEmptyStyle(aStyleName, aIsClass)};
    style = GetStyle(recent.Id);
  }
  if (FRule != 0) {
    PlaceAfterTheOtherAuthor(FRuleMarks, FFirstRuleOfText, recent.Id, FStyles, LaterRules(recent.Id), aOrigin,
                             FLinkedSheet);
    style = GetStyle(RuleTarget(recent.Id));
    // The rule this sheet's text writes is its own from now on: the same
    // text read again finds it, another linked sheet's text passes it.
    if (aOrigin == soLinked && FLinkedSheet != 0 && style->LinkedSheet() == 0) style->SetLinkedSheet(FLinkedSheet);
    // A group's selectors are handed the same declaration one after the
    // other: the name is kept once.
    if (FLastProperty != aAttributeName) FLastProperty = aAttributeName;
  } else if (const std::vector<Integer>* later = LaterRules(recent.Id)) {
    // A change made outside a text's reading (an editor command on the
    // rule) goes where it is seen: into the selector's last rule, which
    // wins over its earlier ones in the cascade. In the first, a later
    // rule of the page or of the linked sheet would hide it.
    style = GetStyle(later->back());
  }
  const auto unknown = [&]() {
    bool remove = false;
    // The style's own name when it is the name given (a rule's unknown
    // declarations are many; a copy of its name for each is not needed).
    if (style->Name() == aStyleName)
      aOnUnknownAttribute(this, style->Name(), aAttributeName, remove);
    else
      aOnUnknownAttribute(this, AnsiString(aStyleName), aAttributeName, remove);
    if (!remove) style->AddUnknownDeclaration(aAttributeName, aValue, aOrigin);
  };
  // Real sheets are full of names this program does not know (vendor
  // prefixes, newer properties): asked first, they cost no exception.
  const Integer id = TpsCSSAttributeIdList::IndexOf(aAttributeName);
  if (aOnUnknownAttribute && id < 0) {
    unknown();
    return;
  }
  try {
    if (id >= 0)
      style->SetAttributeById(id, aAttributeName, aValue, aOrigin);
    else
      style->SetAttributeAsString(aAttributeName, aValue, aOrigin);
  } catch (const EpsHtmlEditCssParserUnknownAttributeException&) {
    if (!aOnUnknownAttribute) throw;
    unknown();
  }
}

bool TpsStyleSheet::StyleHasAttribute(Integer aId, Integer aAttributeId) const {
  const TpsStyle* style = GetStyle(aId);
  return style && style->Attributes().HasAttribute(aAttributeId);
}

AnsiString TpsStyleSheet::GetFontFamily(const AnsiString& aSelector) const {
  AnsiString family;
  // The selector's last rule that names one: a later rule wins over the
  // earlier ones.
  if (const TpsStyle* style = FindStyle(aSelector)) {
    family = style->GetFontFamily();
    if (const std::vector<Integer>* later = LaterRules(style->Id()))
      for (Integer id : *later)
        if (AnsiString its = GetStyle(id)->GetFontFamily(); !its.empty()) family = std::move(its);
  }
  return family;
}

TpsFontSizeValue TpsStyleSheet::GetFontSize(const AnsiString& aSelector) const {
  TpsFontSizeValue size;
  // As the font's family.
  if (const TpsStyle* style = FindStyle(aSelector)) {
    size = style->GetFontSize();
    if (const std::vector<Integer>* later = LaterRules(style->Id()))
      for (Integer id : *later)
        if (const TpsStyle* rule = GetStyle(id); rule->Attributes().HasAttribute(CSS_FONT_SIZE))
          size = rule->GetFontSize();
  }
  return size;
}

Integer TpsStyleSheet::GetFloat(Integer aId) const {
  const TpsStyle* style = GetStyle(aId);
  auto* attribute = style ? dynamic_cast<const TpsCSSIntegerAttribute*>(style->Attributes().GetAttribute(CSS_FLOAT))
                          : nullptr;
  if (!attribute) return 2;
  if (attribute->Value() == 1) return 0;
  if (attribute->Value() == 2) return 1;
  return 2;
}

namespace {

// A comment the sheet keeps among its at-rules.
bool IsComment(const AnsiString& aText) { return aText.compare(0, 2, "/*") == 0; }

// At-rules that must stand before every rule of a sheet.
bool IsLeadingAtRule(const AnsiString& aText) {
  if (IsComment(aText)) return false;
  size_t end = 1;
  while (end < aText.size() && (std::isalnum(static_cast<unsigned char>(aText[end])) || aText[end] == '-')) ++end;
  const AnsiString keyword = rtl::LowerCase(aText.substr(1, end - 1));
  return keyword == "charset" || keyword == "import" || keyword == "namespace";
}

// An at-rule as it may stand before other text: closed, and ended by ";"
// when it has no block.
AnsiString WritableAtRule(const AnsiString& aText) {
  if (IsComment(aText)) return aText;
  AnsiString text = TrimCssWhitespace(BalanceCss(aText, true));
  if (text.empty() || (text.back() != ';' && text.back() != '}')) text += ';';
  return text;
}

}  // namespace

AnsiString TpsStyleSheet::GetText(bool aPageOnly, const std::vector<AnsiString>& aClassesInPage) {
  const auto inPage = [&](const TpsStyle& aStyle) {
    if (!aStyle.IsClass()) return false;
    for (const AnsiString& name : aClassesInPage)
      if (rtl::SameText(name, aStyle.Name())) return true;
    return false;
  };
  AnsiString text;
  const auto written = [&](size_t aAtRule) { return !aPageOnly || IsPageOrigin(FAtRuleOrigins[aAtRule]); };
  for (size_t i = 0; i < FAtRules.size(); ++i)
    if (IsLeadingAtRule(FAtRules[i]) && written(i)) text += WritableAtRule(FAtRules[i]) + "\r\n";
  // Rules are separated by line ends; one that writes nothing leaves no
  // empty line, so the text read and written again is the same.
  bool first = true;
  for (Integer i = 0; i < GetCount(); ++i) {
    TpsStyle& style = *FStyles[i];
    if (!style.Output()) continue;
    style.LineBreaks = style.MultiLine = style.BraceOnOwnLine = style.Indent = Beautify;
    AnsiString rule;
    if (aPageOnly) {
      std::unique_ptr<TpsStyle> own = style.Clone();
      own->KeepPageDeclarations(inPage(style));
      rule = own->GetAsString();
    } else {
      rule = style.GetAsString();
    }
    // The comments written before the rule stay with it, the rule left
    // empty or not.
    AnsiString before = aPageOnly ? AnsiString() : style.CommentsBeforeText();
    if (aPageOnly)
      for (const TpsStyle::Comment& c : style.Comments())
        if (!c.Inside && IsPageOrigin(c.Origin)) before += c.Text + "\r\n";
    if (rule.empty()) {
      if (before.empty()) continue;
      before.resize(before.size() - 2);
    }
    if (!first) text += "\r\n";
    text += before + rule;
    first = false;
  }
  for (size_t i = 0; i < FAtRules.size(); ++i) {
    const AnsiString& rule = FAtRules[i];
    if (IsLeadingAtRule(rule) || !written(i)) continue;
    if (!text.empty() && text.compare(text.size() - std::min<size_t>(2, text.size()), 2, "\r\n") != 0)
      text += "\r\n";
    text += WritableAtRule(rule);
  }
  return text;
}

std::unique_ptr<TpsStyleSheet> TpsStyleSheet::Clone() const {
  auto copy = std::make_unique<TpsStyleSheet>();
  copy->FStyles.clear();
  copy->FIndexTable = FIndexTable;
  copy->FIndexKeys = FIndexKeys;
  copy->FIndexCount = FIndexCount;
  for (const auto& style : FStyles) copy->FStyles.push_back(style->Clone());
  copy->FAtRules = FAtRules;
  copy->FAtRuleOrigins = FAtRuleOrigins;
  copy->FCompounds = FCompounds;
  copy->FDescendants = FDescendants;
  copy->FUnreadSelectors = FUnreadSelectors;
  copy->FInternalEmptyId = FInternalEmptyId;
  copy->FUniversalId = FUniversalId;
  copy->FLaterRules = FLaterRules;
  copy->FFirstRules = FFirstRules;
  copy->Beautify = Beautify;
  return copy;
}

void TpsStyleSheet::KeepOrigins(const TpsStyleSheet& aBefore, Byte aOrigin) {
  NoteChanged();
  for (const auto& style : FStyles) {
    const TpsStyle* first = aBefore.FindStyle(style->GetSelector());
    if (!first) continue;
    // Any rule of the selector, its first or a later one, may have held it.
    std::vector<const TpsStyle*> rules{first};
    if (const std::vector<Integer>* later = aBefore.LaterRules(first->Id()))
      for (Integer id : *later) rules.push_back(aBefore.GetStyle(id));
    TpsCSSAttributeList& attributes = style->Attributes();
    for (Integer id = 0; id < attributes.SlotCount(); ++id) {
      TpsCSSAttribute* attribute = attributes.GetAttribute(id);
      if (!attribute || attribute->Origin != aOrigin) continue;
      for (const TpsStyle* before : rules)
        if (const TpsCSSAttribute* old = before->Attributes().GetAttribute(id); old && attribute->Equals(*old)) {
          attribute->Origin = old->Origin;
          break;
        }
    }
    for (size_t i = 0; i < style->FUnknown.size(); ++i) {
      if (style->FUnknownOrigins[i] != aOrigin) continue;
      for (const TpsStyle* before : rules) {
        const auto& oldUnknown = before->UnknownDeclarations();
        auto it = std::find(oldUnknown.begin(), oldUnknown.end(), style->FUnknown[i]);
        if (it != oldUnknown.end()) {
          style->FUnknownOrigins[i] = before->UnknownOrigin(static_cast<size_t>(it - oldUnknown.begin()));
          break;
        }
      }
    }
    // A comment too: one of the linked file's taken for the user's would be
    // written into the page beside the file that holds it.
    if (!style->FComments) continue;
    for (TpsStyle::Comment& comment : *style->FComments) {
      if (comment.Origin != aOrigin) continue;
      for (const TpsStyle* before : rules) {
        const auto& old = before->Comments();
        const auto it = std::find_if(old.begin(), old.end(), [&](const TpsStyle::Comment& aOld) {
          return aOld.Text == comment.Text && aOld.Inside == comment.Inside && aOld.After == comment.After;
        });
        if (it != old.end()) {
          comment.Origin = it->Origin;
          break;
        }
      }
    }
  }
  for (size_t i = 0; i < FAtRules.size(); ++i) {
    if (FAtRuleOrigins[i] != aOrigin) continue;
    const AnsiString rule = WritableAtRule(FAtRules[i]);
    auto it = std::find_if(aBefore.FAtRules.begin(), aBefore.FAtRules.end(),
                           [&](const AnsiString& aOld) { return WritableAtRule(aOld) == rule; });
    if (it != aBefore.FAtRules.end()) FAtRuleOrigins[i] = aBefore.FAtRuleOrigins[static_cast<size_t>(it - aBefore.FAtRules.begin())];
  }
}

// ---------------------------------------------------------------------------
// TpsStyleContextTree

TpsStyleContextTree::TpsStyleContextTree(TpsStyleSheet* aStyleSheet) { SetStyleSheet(aStyleSheet); }

TpsStyleContextTree::~TpsStyleContextTree() {
  if (FStyleSheet) FStyleSheet->OnDestroy = nullptr;
}

void TpsStyleContextTree::SetStyleSheet(TpsStyleSheet* aStyleSheet) {
  if (FStyleSheet) FStyleSheet->OnDestroy = nullptr;
  FStyleSheet = aStyleSheet;
  if (FStyleSheet) FStyleSheet->OnDestroy = [this](TObjectPtr) { SetStyleSheet(nullptr); };
  Invalidate();
}

Integer TpsStyleContextTree::SubjectNumber(const TpsSelectorSubject& aSubject) {
  std::string key;
  key.reserve(aSubject.Name.size() + aSubject.Classes.size() + aSubject.Id.size() + 3);
  key.append(aSubject.Name).append(1, '\0').append(aSubject.Classes).append(1, '\0').append(aSubject.Id);
  key.append(1, aSubject.Link ? 'l' : '-');
  const auto [it, added] = FSubjectNumbers.try_emplace(std::move(key), static_cast<Integer>(FSubjects.size()));
  if (added) FSubjects.push_back(aSubject);
  return it->second;
}

void TpsStyleContextTree::Invalidate() {
  ++FGeneration;
  FSubscribers.Notify(this);
  FRoots.clear();
  FNodeCount = 0;
}

namespace {

// Where a declaration stands against another of the same element,
// whatever their selectors weigh: the editor's and the application's own
// rules beneath the page's and those of the sheets it links to, as a
// browser's defaults beneath its author rules; "!important" lifts the
// author's above them and the defaults' above all.
int CascadeRank(const TpsCSSAttribute& aAttribute) {
  const bool editorsOwn = aAttribute.Origin < soLinked;
  if (aAttribute.Important) return editorsOwn ? 3 : 2;
  return editorsOwn ? 0 : 1;
}

// aStyle's declarations into aCascade, which holds what the element
// inherits and what its styles aEarlier (pushed before aStyle, markers
// among them) declared. A value one of them declared stands against
// aStyle's when it outranks it; an inherited one never does.
void MergeIntoElement(TpsCSSAttributeList& aCascade, const TpsStyle& aStyle, const TpsStyleSheet& aSheet,
                      const Integer* aEarlier, size_t aEarlierCount) {
  const TpsCSSAttributeList& own = aStyle.Attributes();
  for (Integer id = 0; id < own.SlotCount(); ++id) {
    const TpsCSSAttribute* attribute = own.GetAttribute(id);
    if (!attribute) continue;
    if (const TpsCSSAttribute* mine = aCascade.GetAttribute(id); mine && CascadeRank(*mine) > CascadeRank(*attribute)) {
      const bool declaredHere = std::any_of(aEarlier, aEarlier + aEarlierCount, [&](Integer aEarlierId) {
        const TpsStyle* earlier = aSheet.GetStyle(aEarlierId);
        return earlier && earlier->Attributes().HasAttribute(id);
      });
      if (declaredHere) continue;
    }
    aCascade.SetAttribute(*attribute);
  }
}

// After a name's rule or "*" (aId, merged already), its later rules: no
// rule of another selector weighs as much for the element, so they count
// right after the first, each with the rules before it as the element's
// earlier ones (aEarlier: those pushed before aId).
void MergeLaterRules(TpsCSSAttributeList& aCascade, Integer aId, const TpsStyleSheet& aSheet,
                     const Integer* aEarlier, size_t aEarlierCount) {
  const std::vector<Integer>* later = aSheet.LaterRules(aId);  // nearly always none
  if (!later || RankedByPlace(*aSheet.GetStyle(aId))) return;
  std::vector<Integer> earlier(aEarlier, aEarlier + aEarlierCount);
  earlier.push_back(aId);
  for (Integer id : *later) {
    if (const TpsStyle* rule = aSheet.GetStyle(id))
      MergeIntoElement(aCascade, *rule, aSheet, earlier.data(), earlier.size());
    earlier.push_back(id);
  }
}

}  // namespace

void DropElementsOwnBox(TpsCSSAttributeList& aCascade) {
  // A browser passes on what an element's words take (font, colour,
  // alignment, the collapse of a table's borders); an element's box
  // is its own. An inline element's ground and its shift are kept: the
  // words of an element inside it are painted and moved with them.
  static constexpr Integer kOwn[] = {CSS_WIDTH, CSS_HEIGHT, CSS_FLOAT, CSS_CLEAR};
  for (Integer id = CSS_MARGIN; id <= CSS_BORDER_STYLE; ++id) aCascade.DeleteAttribute(id);
  for (Integer id = CSS_PADDING; id <= CSS_PADDING_RIGHT; ++id) aCascade.DeleteAttribute(id);
  for (Integer id = CSS_BORDER_TOP_STYLE; id <= CSS_BORDER_LEFT_COLOR; ++id) aCascade.DeleteAttribute(id);
  for (Integer id : kOwn) aCascade.DeleteAttribute(id);
}

std::unique_ptr<TpsStyleContextTree::Node> TpsStyleContextTree::MakeNode(const Node* aParent, Integer aStyleId,
                                                                         bool aNewLevel) {
  auto node = std::make_unique<Node>();
  node->StyleId = aStyleId;
  node->Attributes = aParent ? TpsCSSAttributeList::CreateCopy(*aParent->Attributes)
                             : std::make_unique<TpsCSSAttributeList>(true);
  if (aNewLevel) {
    node->Attributes->ClearImportant();
    DropElementsOwnBox(*node->Attributes);
  }
  if (const TpsStyle* style = FStyleSheet ? FStyleSheet->GetStyle(aStyleId) : nullptr) {
    node->Attributes->MergeFrom(style->Attributes(), true);
    MergeLaterRules(*node->Attributes, aStyleId, *FStyleSheet, nullptr, 0);
  }
  ++FNodeCount;
  return node;
}

const TpsCSSAttributeList* TpsStyleContextTree::GetAttributes(const std::vector<Integer>& aIds) {
  size_t first = 0;
  while (first < aIds.size() && aIds[first] < 0) ++first;
  if (first == aIds.size()) return nullptr;
  auto& root = FRoots[aIds[first]];
  if (!root) root = MakeNode(nullptr, aIds[first], false);
  Node* node = root.get();
  bool newLevel = false;
  size_t element = first;  // where the innermost element's styles begin
  for (size_t i = first + 1; i < aIds.size(); ++i) {
    if (aIds[i] < 0) {
      if (aIds[i] == -1) {
        newLevel = true;
        element = i + 1;
      }
      continue;
    }
    // A later rule of a name or of "*" counts with its first (MergeLaterRules).
    if (FStyleSheet && FStyleSheet->FirstRuleOf(aIds[i]) != aIds[i] &&
        !RankedByPlace(*FStyleSheet->GetStyle(aIds[i])))
      continue;
    auto& child = node->Children[{aIds[i], newLevel}];
    if (!child) {
      // The parent's cascade, what it passes on no longer important.
      child = MakeNode(node, -1, newLevel);
      child->StyleId = aIds[i];
      if (const TpsStyle* style = FStyleSheet ? FStyleSheet->GetStyle(aIds[i]) : nullptr) {
        MergeIntoElement(*child->Attributes, *style, *FStyleSheet, aIds.data() + element, i - element);
        MergeLaterRules(*child->Attributes, aIds[i], *FStyleSheet, aIds.data() + element, i - element);
      }
    }
    node = child.get();
    newLevel = false;
  }
  if (newLevel) {
    // An element of no style of its own (a list item no rule names) still
    // starts without the box of the element around it.
    auto& child = node->Children[{-1, true}];
    if (!child) child = MakeNode(node, -1, true);
    node = child.get();
  }
  return node->Attributes.get();
}

// ---------------------------------------------------------------------------
// TpsStyleStack

TpsStyleStack::TpsStyleStack(TpsStyleContextTree* aContextTree)
    // No room taken ahead: a page's view keeps a stack for each node.
    : TpsIntStack(0, 8, 5), FContextTree(aContextTree) {}

TpsStyleStack::~TpsStyleStack() = default;

std::vector<Integer> TpsStyleStack::StyleIds() const {
  // The level markers stay: they tell the cascade where inheritance starts.
  std::vector<Integer> ids;
  ids.reserve(FCount);
  for (Integer i = 0; i < FCount; ++i)
    if (Item(i) >= 0 || Item(i) == -1) ids.push_back(Item(i));
  return ids;
}

const TpsCSSAttributeList* TpsStyleStack::GetAttributes() {
  // The tree's count tells a cascade it dropped, without a subscription
  // per stack (a big page lays out tens of thousands of nodes).
  if (FContextTree && (!FCascade || FCascadeGeneration != FContextTree->Generation())) {
    FCascade = FContextTree->GetAttributes(StyleIds());
    FCascadeGeneration = FContextTree->Generation();
  }
  return FCascade;
}

void TpsStyleStack::ApplyChangeFrom(const TpsCSSAttributeList* aOld) {
  if (!FCanvas) return;
  if (const TpsCSSAttributeList* cascade = GetAttributes())
    TpsCSSAttributeList::ApplyChanges(aOld, FCanvas, *cascade, this);
}

void TpsStyleStack::PushStyle(Integer aId) {
  const TpsCSSAttributeList* old = FCanvas ? GetAttributes() : nullptr;
  Push(aId);
  FCascade = nullptr;
  ApplyChangeFrom(old);
}

void TpsStyleStack::MarkSubject(const TpsSelectorSubject& aSubject) {
  if (FContextTree) Push(kFirstSubjectMark - FContextTree->SubjectNumber(aSubject));
}

void TpsStyleStack::OpenSubjects(std::vector<TpsSelectorSubject>& aList, Integer aFrom, Integer aTo) const {
  if (!FContextTree) return;
  const Integer top = aTo < 0 ? FCount : std::min(aTo, FCount);
  for (Integer i = top - 1; i >= std::max<Integer>(aFrom, 0); --i)
    if (IsSubjectMark(Item(i))) aList.push_back(FContextTree->Subject(kFirstSubjectMark - Item(i)));
}

void TpsStyleStack::EndLevel() {
  const TpsCSSAttributeList* old = FCanvas ? GetAttributes() : nullptr;
  Integer value = 0;
  while (Pop(value) && value != -1) {
  }
  FCascade = nullptr;
  ApplyChangeFrom(old);
}

void TpsStyleStack::EndPreformattedLevel() {
  if (!InPreformattedLevel()) return;
  const TpsCSSAttributeList* old = FCanvas ? GetAttributes() : nullptr;
  Integer value = 0;
  while (Pop(value) && value != -3) {
  }
  while (Pop(value) && value != -1) {
  }
  FCascade = nullptr;
  ApplyChangeFrom(old);
}

bool TpsStyleStack::InPreformattedLevel() const {
  for (Integer i = FCount; i-- > 0;)
    if (Item(i) == -3) return true;
  return false;
}

void TpsStyleStack::RestoreState(Integer aSlot) {
  FCascade = nullptr;
  TpsIntStack::RestoreState(aSlot);
}

const TpsCSSAttributeList* TpsStyleStack::ApplyToCanvas() {
  const TpsCSSAttributeList* cascade = GetAttributes();
  if (FCanvas) {
    FCanvas->ResetFont();
    // The page's root element stands below every level: a page that sizes
    // it sizes the words of every element that names no size of its own.
    if (const TpsStyleSheet* sheet = FContextTree ? FContextTree->StyleSheet() : nullptr)
      if (const Integer root = RootFontPixelSize(*sheet, PixelsPerInch(FCanvas)); root != -1)
        FCanvas->SetFontHeight(-root);
  }
  if (cascade && FCanvas) cascade->ApplyAll(FCanvas, this);
  return cascade;
}

const TpsCSSAttributeList& TpsStyleStack::CascadeWith(Integer aId) {
  const TpsCSSAttributeList* cascade = GetAttributes();
  if (!cascade || !cascade->HasAttribute(aId))
    throw EpsHtmlEditException(rtl::Format("TpsStyleStack: no attribute \"%s\" in the cascade",
                                           {TpsCSSAttributeIdList::GetName(aId)}));
  return *cascade;
}

Integer TpsStyleStack::GetEnumAttribute(Integer aId) { return CascadeWith(aId).GetEnumValue(aId); }
Integer TpsStyleStack::GetLengthInPixels(Integer aId) { return CascadeWith(aId).GetLengthInPixels(aId); }
TColor TpsStyleStack::GetColor(Integer aId) { return CascadeWith(aId).GetColor(aId); }

const TpsCSSLineHeightAttribute* TpsStyleStack::GetLineHeightAttribute() {
  const TpsCSSAttributeList* cascade = GetAttributes();
  return cascade ? dynamic_cast<const TpsCSSLineHeightAttribute*>(cascade->GetAttribute(CSS_LINE_HEIGHT))
                 : nullptr;
}

Integer TpsStyleStack::GetPosition() {
  const TpsCSSAttributeList* cascade = GetAttributes();
  auto* position = cascade ? dynamic_cast<const TpsCSSPositionAttribute*>(cascade->GetAttribute(CSS_POSITION))
                           : nullptr;
  return position && position->Known() ? position->Value() : 0;
}

Integer TpsStyleStack::GetRelativeTopOffset() {
  const TpsCSSAttributeList* cascade = GetAttributes();
  if (!cascade) return 0;
  Integer offset = 0;
  if (auto* top = dynamic_cast<const TpsCSSBoxOffsetAttribute*>(cascade->GetAttribute(CSS_TOP)))
    offset = top->GetOffsetInPixels(FCanvas, this);
  if (offset == 0)
    if (auto* bottom = dynamic_cast<const TpsCSSBoxOffsetAttribute*>(cascade->GetAttribute(CSS_BOTTOM)))
      offset = bottom->GetOffsetInPixels(FCanvas, this);
  return offset;
}

Integer TpsStyleStack::GetFontPixelSize() { return FontPixelSizeOfLevels(PixelsPerInch(FCanvas), false); }

namespace {

// The declaration of aId that wins among the styles of one element, the
// stack's entries from aTop down to its level's -1 (aTop is left there):
// the highest ranked, of equals the one pushed last, as the cascade
// merges them.
const TpsCSSAttribute* ElementsDeclaration(const TpsStyleStack& aStack, const TpsStyleSheet& aSheet, Integer aId,
                                           Integer& aTop) {
  const TpsCSSAttribute* best = nullptr;
  for (; aTop >= 0 && aStack.Item(aTop) != -1; --aTop) {
    if (aStack.Item(aTop) < 0) continue;
    const TpsStyle* style = aSheet.GetStyle(aStack.Item(aTop));
    const TpsCSSAttribute* attribute = style ? style->Attributes().GetAttribute(aId) : nullptr;
    if (attribute && (!best || CascadeRank(*attribute) > CascadeRank(*best))) best = attribute;
  }
  return best;
}

}  // namespace

const TpsCSSAttribute* TpsStyleStack::GetOwnAttribute(Integer aId) const {
  const TpsStyleSheet* sheet = FContextTree ? FContextTree->StyleSheet() : nullptr;
  if (!sheet) return nullptr;
  Integer top = FCount - 1;
  return ElementsDeclaration(*this, *sheet, aId, top);
}

AnsiString TpsStyleStack::GetOwnKeptDeclaration(std::string_view aName) const {
  const TpsStyleSheet* sheet = FContextTree ? FContextTree->StyleSheet() : nullptr;
  if (!sheet) return {};
  AnsiString best;
  int bestRank = -1;
  for (Integer i = FCount - 1; i >= 0 && Item(i) != -1; --i) {
    const TpsStyle* style = Item(i) >= 0 ? sheet->GetStyle(Item(i)) : nullptr;
    if (!style) continue;
    const TpsStyle::UnknownList& kept = style->UnknownDeclarations();
    for (size_t k = 0; k < kept.size(); ++k) {
      if (kept[k].first != aName) continue;
      AnsiString value;
      const bool important = StripImportant(kept[k].second, value);
      if (!important) value = AnsiString(TrimmedCssView(kept[k].second));
      const bool editorsOwn = style->UnknownOrigin(k) < soLinked;
      const int rank = important ? (editorsOwn ? 3 : 2) : (editorsOwn ? 0 : 1);
      // Walked from the one pushed last: of equals, that one stands.
      if (rank > bestRank) {
        best = value;
        bestRank = rank;
      }
    }
  }
  return best;
}

const TpsCSSAttribute* TpsStyleStack::GetInheritedPresentational(Integer aId) const {
  const TpsStyleSheet* sheet = FContextTree ? FContextTree->StyleSheet() : nullptr;
  if (!sheet) return nullptr;
  Integer i = FCount - 1;
  while (i >= 0 && Item(i) != -1) --i;
  for (--i; i >= 0; --i) {
    const Integer levelTop = i;
    const TpsCSSAttribute* winner = ElementsDeclaration(*this, *sheet, aId, i);
    if (!winner) continue;
    // The last pushed style holding the winning declaration is the one
    // that gave it: a style text the attribute and a tag's "style" share
    // is one style, and the later of the two stands.
    for (Integer j = levelTop; j > i; --j) {
      const TpsStyle* style = Item(j) >= 0 ? sheet->GetStyle(Item(j)) : nullptr;
      if (style && style->Attributes().GetAttribute(aId) == winner)
        return j + 1 < FCount && Item(j + 1) == kPresentationalMark ? winner : nullptr;
    }
    return nullptr;
  }
  return nullptr;
}

Integer RootFontPixelSize(const TpsStyleSheet& aSheet, Integer aPixelsPerInch) {
  static const AnsiString kRoot = "html";
  const TpsStyle* rule = aSheet.FindStyle(kRoot);
  const auto* size =
      rule ? dynamic_cast<const TpsCSSFontSizeAttribute*>(rule->Attributes().GetAttribute(CSS_FONT_SIZE)) : nullptr;
  // A share or an em of the root counts a browser's medium size.
  return size ? size->GetPixelSizeFor(16, aPixelsPerInch) : -1;
}

Integer TpsStyleStack::FontPixelSizeOfLevels(Integer aPixelsPerInch, bool aLeaveInnermost) const {
  // Each level's size against the one below; a keyword leaves the size
  // below standing, as it leaves the surface's font alone. Read in place,
  // level by level from the bottom, rather than through a sequence: every
  // font-size a layout applies asks this, once per inline element.
  Integer size = 12;
  const TpsStyleSheet* sheet = FContextTree ? FContextTree->StyleSheet() : nullptr;
  if (!sheet) return size;
  if (const Integer root = RootFontPixelSize(*sheet, aPixelsPerInch); root != -1) size = root;
  const auto apply = [&](const TpsCSSAttribute* aAttribute) {
    const auto* fontSize = dynamic_cast<const TpsCSSFontSizeAttribute*>(aAttribute);
    const Integer pixels = fontSize ? fontSize->GetPixelSizeFor(size, aPixelsPerInch) : -1;
    if (pixels != -1) size = pixels;
  };
  // A level ends below each -1 and at the top; the one found last is held
  // back until another follows it.
  const TpsCSSAttribute* held = nullptr;
  for (Integer end = 0; end <= FCount; ++end) {
    if (end < FCount && Item(end) != -1) continue;
    Integer top = end - 1;
    const TpsCSSAttribute* attribute = ElementsDeclaration(*this, *sheet, CSS_FONT_SIZE, top);
    if (!attribute) continue;
    if (held) apply(held);
    held = attribute;
  }
  if (held && !aLeaveInnermost) apply(held);
  return size;
}

TpsCSSAttributeSequence TpsStyleStack::GetAttributeSequence(Integer aId) const {
  TpsCSSAttributeSequence sequence;
  const TpsStyleSheet* sheet = FContextTree ? FContextTree->StyleSheet() : nullptr;
  if (!sheet) return sequence;
  Integer i = FCount - 1;
  while (i >= 0) {
    if (const TpsCSSAttribute* attribute = ElementsDeclaration(*this, *sheet, aId, i)) sequence.push_back(attribute);
    --i;  // below the level's -1
  }
  std::reverse(sequence.begin(), sequence.end());
  return sequence;
}

}  // namespace htmldoc
