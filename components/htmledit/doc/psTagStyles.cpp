/*
 * Settles which font family, font size and presentational declarations one tag carries, and turns
 * CSS text into calls on a style sheet sink. The two font lookups ask the tag's own style, then
 * selector rules, then the rule of its name, and stop at the first answer. A CSS file is decoded,
 * brought to CR line ends and handed on as text, so both ways in share one parse, which closes
 * with EndRules. The docked node list stands apart from all this.
 */
#include "htmledit/doc/psTagStyles.h"

#include <algorithm>
#include <cctype>

#include "htmledit/doc/psContainers.h"
#include "htmledit/doc/psCssParser.h"
#include "htmledit/doc/psElementRules.h"
#include "htmledit/doc/psTagParser.h"
#include "rtl/CodePages.h"
#include "rtl/Strings.h"
#include "rtl/Files.h"
#include "rtl/Format.h"

namespace htmldoc {

namespace {

// A colour attribute as a browser reads it: any colour of a sheet, or six
// hexadecimal digits without their "#" as older pages write them.
AnsiString AttributeColour(const AnsiString& aValue) {
  const AnsiString value = rtl::Trim(aValue);
  if (value.empty() || rtl::SameText(value, "transparent")) return {};
  if (IsCssColor(value)) return value;
  // Reached once IsCssColor has refused the value, so a bare FF8800 becomes #FF8800. The cast
  // matters because isxdigit is undefined for a negative char.
  if (value.size() == 6 &&
      std::all_of(value.begin(), value.end(), [](char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; }))
    return "#" + value;
  return {};
}

// A font's "size": 1 to 7, or a step up or down from 3 ("+2", "-1"), as
// the browser's keywords x-small .. xxx-large in pixels; empty when it
// names no number.
AnsiString FontSizeOfAttribute(const AnsiString& aValue) {
  static const char* const kPixels[] = {"10px", "13px", "16px", "18px", "24px", "32px", "48px"};
  const AnsiString value = rtl::Trim(aValue);
  size_t i = 0;
  // Steps past the sign only when there is one, so the digits start at 1 for "+2" and at 0 for
  // "5".
  const char sign = !value.empty() && (value[0] == '+' || value[0] == '-') ? value[i++] : 0;
  long number = 0;
  const size_t digits = i;
  // The cap at each digit keeps a long run of digits from overflowing. Reading stops at the first
  // other character, so "4px" counts as 4.
  for (; i < value.size() && value[i] >= '0' && value[i] <= '9'; ++i) number = std::min(number * 10 + (value[i] - '0'), 100L);
  if (i == digits) return {};
  const long size = sign == '+' ? 3 + number : sign == '-' ? 3 - number : number;
  // "+2" gives 5 and so 24px, while "-5" gives -2, which the clamp raises to 1, or 10px.
  return kPixels[std::clamp(size, 1L, 7L) - 1];
}

}  // namespace

AnsiString PresentationalDeclarations(const TpsMarkupTag& aTag) {
  const AnsiString name = rtl::LowerCase(aTag.GetName());
  AnsiString text;
  // An empty value means the attribute gave nothing usable, so its property is left out and no
  // stray separator is written.
  const auto add = [&text](const char* aProperty, const AnsiString& aValue) {
    if (aValue.empty()) return;
    if (!text.empty()) text += ';';
    text += AnsiString(aProperty) + ':' + aValue;
  };
  if (name == "font") {
    add("color", AttributeColour(aTag.GetAttribute("color")));
    add("font-size", FontSizeOfAttribute(aTag.GetAttribute("size")));
    // A face that would end the declaration or the rule is no face.
    const AnsiString face = rtl::Trim(aTag.GetAttribute("face"));
    // A face with one of these characters is dropped whole, not cut short.
    if (face.find_first_of(";{}") == AnsiString::npos) add("font-family", face);
  } else if (name == "body" || name == "table" || name == "thead" || name == "tbody" || name == "tfoot" ||
             name == "tr" || name == "td" || name == "th") {
    add("background-color", AttributeColour(aTag.GetAttribute("bgcolor")));
    if (name == "body") add("color", AttributeColour(aTag.GetAttribute("text")));
  }
  return text;
}

AnsiString GetTagFontFamily(const TpsMarkupTag& aTag, const TpsStyleSheet& aStyleSheet,
                            const TpsSelectorAncestors* aAncestors) {
  AnsiString family;
  const AnsiString style = aTag.GetAttribute("style");
  if (!style.empty()) family = DeclarationsFontFamily(style);
  if (family.empty()) {
    StrongestSelectorRule(aTag, aStyleSheet, [&](Integer aId) {
      if (const TpsStyle* rule = aStyleSheet.GetStyle(aId)) family = rule->GetFontFamily();
      // Accepts a rule only if it names a family, so a stronger rule without one does not hide a
      // weaker rule that has it.
      return !family.empty();
    }, aAncestors);
  }
  if (family.empty()) family = aStyleSheet.GetFontFamily(aTag.GetName());
  return family;
}

TpsFontSizeValue GetTagFontSize(const TpsMarkupTag& aTag, const TpsStyleSheet& aStyleSheet,
                                const TpsSelectorAncestors* aAncestors) {
  TpsFontSizeValue size;
  const AnsiString style = aTag.GetAttribute("style");
  if (!style.empty()) size = DeclarationsFontSize(style);
  // Zero stands for "not set", so a size that reads as 0 also falls through to the next source.
  if (size.Value == 0) {
    StrongestSelectorRule(aTag, aStyleSheet, [&](Integer aId) {
      if (const TpsStyle* rule = aStyleSheet.GetStyle(aId)) size = rule->GetFontSize();
      return size.Value != 0;
    }, aAncestors);
  }
  if (size.Value == 0) size = aStyleSheet.GetFontSize(aTag.GetName());
  return size;
}

void ApplyStyleSheetText(const AnsiString& aCss, TpsStyleSheetSink& aEditor, Integer aErrorMode) {
  // Ended however the reading ends: a failure of one declaration leaves
  // what was read before in the sheet.
  struct Ending {
    TpsStyleSheetSink& Sink;
    // EndRules must not throw here, since an exception leaving a destructor ends the process.
    ~Ending() { Sink.EndRules(); }
  } ending{aEditor};
  ParseCss(
      aCss,
      [&aEditor](const AnsiString& aSelector, const AnsiString& aProperty, const AnsiString& aValue,
                 TObjectPtr) { aEditor.SetStyleAttribute(aSelector, aProperty, aValue); },
      &aEditor, static_cast<Byte>(aErrorMode),
      [&aEditor](const AnsiString& aAtRule, TObjectPtr) { aEditor.AddAtRule(aAtRule); },
      [&aEditor](const AnsiString& aSelector, const AnsiString& aComment, bool aInside, TObjectPtr) {
        aEditor.AddRuleComment(aSelector, aComment, aInside);
      },
      [&aEditor](TObjectPtr) { aEditor.BeginRule(); });
}

void ApplyStyleSheetFile(const AnsiString& aFileName, TpsStyleSheetSink& aEditor, Integer aErrorMode) {
  if (!rtl::FileExists(aFileName))
    throw rtl::EInOutError(rtl::Format("Stylesheet file not found %s", {aFileName}));
  AnsiString bytes;
  try {
    bytes = rtl::ReadFileBytes(aFileName);
  } catch (const rtl::Exception& e) {
    // A file that disappears or fails after the check above thus reaches the caller as the same
    // exception type.
    throw rtl::EInOutError(e.Message());
  }
  const AnsiString text = rtl::ReadStoredText(bytes);
  // Line by line, each line followed by a CR: CR LF, LF and CR end a line,
  // and a last line without an end still counts.
  AnsiString css;
  // One more than the text is enough: line ends never grow, and only an unended last line gains a
  // CR.
  css.reserve(text.size() + 1);
  size_t i = 0;
  while (i < text.size()) {
    const size_t end = text.find_first_of("\r\n", i);
    if (end == AnsiString::npos) {
      css.append(text, i, AnsiString::npos);
      css += '\r';
      break;
    }
    css.append(text, i, end - i);
    css += '\r';
    // For "a\r\nb" the break at 1 moves i to 3, giving "a\rb\r". Taking the pair as two breaks
    // would add an empty line.
    i = end + (text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n' ? 2 : 1);
  }
  ApplyStyleSheetText(css, aEditor, aErrorMode);
}

// Answers the new node's index; null and repeated pointers are stored as they come.
Integer TpsDockedAdultNodeList::Add(TpsDockedNode* aNode) {
  FNodes.push_back(aNode);
  return Count() - 1;
}

TpsDockedNode* TpsDockedAdultNodeList::GetNode(Integer aIndex) const {
  // Checked first because the vector's own indexing is not, and a negative index would turn into a
  // huge offset.
  if (aIndex < 0 || aIndex >= Count()) RaiseListIndexError(aIndex);
  return FNodes[aIndex];
}

}  // namespace htmldoc
