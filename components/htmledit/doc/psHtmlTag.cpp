/*
 * Gives a markup tag the values the editor works with: a tag code looked up from the name, three
 * style ids asked through the shared events, and sizes, alignment and cell spacing kept as
 * attribute text. Name and attributes are the source; the code and the ids are caches filled by
 * the first getter that needs them. The change hooks of the base class empty the caches that
 * depend on the changed name or attribute, so after a setter the next getter asks again.
 */
#include "htmledit/doc/psHtmlTag.h"

#include "htmledit/doc/psLentTags.h"
#include "htmledit/doc/psLookupLists.h"
#include "rtl/Convert.h"
#include "rtl/Strings.h"

namespace htmldoc {

namespace {

AnsiString TagTextFor(Byte aTagCode, Byte aTagType) {
  const AnsiString name = TagCodeToName(aTagCode);
  if (aTagType == ttClosing) return "</" + name + ">";
  if (aTagType == ttEmpty) return "<" + name + " />";
  return "<" + name + ">";
}

}  // namespace

// The given code only serves to build the text; FTagCode starts unknown, and the first GetTagCode
// finds it again from the name.
TpsHtmlTag::TpsHtmlTag(const TpsHtmlTagEventsRef& aEvents, Byte aTagCode, Byte aTagType)
    : TpsMarkupTag(TagTextFor(aTagCode, aTagType)), FTagCode(TAG_UNKNOWN), FEvents(aEvents) {}

TpsHtmlTag::TpsHtmlTag(FromText, const TpsHtmlTagEventsRef& aEvents, const AnsiString& aText)
    : TpsMarkupTag(aText), FTagCode(TAG_UNKNOWN), FEvents(aEvents) {}

TpsHtmlTag::TpsHtmlTag(FromText, const TpsHtmlTagEventsRef& aEvents, const AnsiString& aText,
                       const TpsTagNameRead& aRead)
    : TpsMarkupTag(aText, aRead), FTagCode(TAG_UNKNOWN), FEvents(aEvents) {}

std::unique_ptr<TpsHtmlTag> TpsHtmlTag::CreateFromText(const TpsHtmlTagEventsRef& aEvents, const AnsiString& aText) {
  return std::unique_ptr<TpsHtmlTag>(new TpsHtmlTag(FromText{}, aEvents, aText));
}

std::unique_ptr<TpsHtmlTag> TpsHtmlTag::CreateFromText(const TpsHtmlTagEventsRef& aEvents, const AnsiString& aText,
                                                       const TpsTagNameRead& aRead) {
  return std::unique_ptr<TpsHtmlTag>(new TpsHtmlTag(FromText{}, aEvents, aText, aRead));
}

// The cached ids come along, so a copy answers without asking the events again and its ids match
// the source's under SameAs.
TpsHtmlTag::TpsHtmlTag(const TpsHtmlTag& aSource)
    : TpsMarkupTag(aSource),
      CustomSource(aSource.CustomSource),
      CustomContent(aSource.CustomContent),
      CustomAsWritten(aSource.CustomAsWritten),
      KeptEmpty(aSource.KeptEmpty),
      FTagCode(aSource.FTagCode),
      FTagStyleId(aSource.FTagStyleId),
      FClassStyleId(aSource.FClassStyleId),
      FStyleAttributeId(aSource.FStyleAttributeId),
      FEvents(aSource.FEvents) {}

// The code and the tag-name rule hang on the name, so both are dropped; the class and style ids
// come from attributes and stay valid.
void TpsHtmlTag::NameChanged(const AnsiString& aName) {
  TpsMarkupTag::NameChanged(aName);
  FTagCode = TAG_UNKNOWN;
  FTagStyleId = psStyleIdNotAsked;
}

// The markup tag's own operations change "class" and "style" too; the
// cached ids must follow, or the view would write a stale id back.
void TpsHtmlTag::ResetFor(const AnsiString& aAttributeName) {
  if (rtl::SameText(aAttributeName, "class")) FClassStyleId = psStyleIdNotAsked;
  if (rtl::SameText(aAttributeName, "style")) FStyleAttributeId = psStyleIdNotAsked;
}

void TpsHtmlTag::AttributeChanged(const AnsiString& aName, const AnsiString& aValue) {
  TpsMarkupTag::AttributeChanged(aName, aValue);
  ResetFor(aName);
}

void TpsHtmlTag::AttributeRemoved(const AnsiString& aName) {
  TpsMarkupTag::AttributeRemoved(aName);
  ResetFor(aName);
}

Byte TpsHtmlTag::GetTagCode() {
  // TAG_UNKNOWN also stands for "not looked up yet", so a tag whose name has no code repeats the
  // lookup at each call.
  if (FTagCode == TAG_UNKNOWN) FTagCode = TagNameToCode(GetName());
  return FTagCode;
}

void TpsHtmlTag::SetTagCode(Byte aTagCode) { SetName(TagCodeToName(aTagCode)); }

Integer TpsHtmlTag::GetTagStyleId() {
  // -2 (not asked) differs from -1 (asked, no rule): the -1 is cached as well, so a missing rule
  // is not asked for again until the cache is emptied.
  if (FTagStyleId == psStyleIdNotAsked) {
    Integer id = -1;
    if (FEvents && FEvents->OnSelectorToId) FEvents->OnSelectorToId(this, GetName(), id);
    FTagStyleId = id;
  }
  return FTagStyleId;
}

Integer TpsHtmlTag::GetClassStyleId() {
  if (FClassStyleId == psStyleIdNotAsked) {
    Integer id = -1;
    // Several classes ("a b") have no one rule: each has its own, which
    // the cascade asks for by itself; ".a b" would name a descendant.
    const AnsiString classes = GetAttribute("class");
    if (FEvents && FEvents->OnSelectorToId && classes.find_first_of(" \t\r\n\f") == AnsiString::npos)
      FEvents->OnSelectorToId(this, "." + classes, id);
    FClassStyleId = id;
  }
  return FClassStyleId;
}

Integer TpsHtmlTag::GetStyleAttributeId() {
  if (FStyleAttributeId == psStyleIdNotAsked) {
    Integer id = -1;
    const AnsiString style = GetAttribute("style");
    // An empty style is not asked about, since the event registers declarations that are new to
    // it; the id stays -1.
    if (!style.empty() && FEvents && FEvents->OnStyleAttributeToId) FEvents->OnStyleAttributeToId(this, style, id);
    FStyleAttributeId = id;
  }
  return FStyleAttributeId;
}

// The cached ids go only with a change of the attribute they were read
// from: a block writes its ids back into its tag before each copy of the
// page, mostly the ids the tag already gives, and a tag whose cache that
// emptied would stand otherwise than the copy promised of it before.
void TpsHtmlTag::SetClassStyleId(Integer aStyleId) {
  if (aStyleId == -1) return;
  AnsiString name;
  if (FEvents && FEvents->OnStyleIdToClassName) FEvents->OnStyleIdToClassName(this, aStyleId, name);
  if (HasAttribute("class") && GetAttribute("class") == name) return;
  FClassStyleId = psStyleIdNotAsked;
  SetAttribute("class", name);
}

void TpsHtmlTag::RemoveClass() {
  RemoveAttribute("class");
  FClassStyleId = psStyleIdNotAsked;
}

void TpsHtmlTag::SetStyleAttributeId(Integer aStyleId) {
  if (aStyleId == -1) {
    // With no attribute there is nothing to remove, and leaving here keeps an id already cached.
    if (!HasAttribute("style")) return;
    FStyleAttributeId = psStyleIdNotAsked;
    RemoveAttribute("style");
    return;
  }
  AnsiString text;
  if (FEvents && FEvents->OnStyleIdToText) FEvents->OnStyleIdToText(this, aStyleId, text);
  if (HasAttribute("style") && GetAttribute("style") == text) return;
  FStyleAttributeId = psStyleIdNotAsked;
  SetAttribute("style", text);
}

void TpsHtmlTag::InvalidateStyles() {
  // The cached ids count in SameAs, so a copy reading this tag must take its own before they are
  // reset. When all three are still not asked the reset changes nothing and no notice is due.
  if (FTagStyleId != psStyleIdNotAsked || FClassStyleId != psStyleIdNotAsked || FStyleAttributeId != psStyleIdNotAsked)
    NoteTagEdited(*this);
  FTagStyleId = FClassStyleId = FStyleAttributeId = psStyleIdNotAsked;
}

// A percentage comes back negative, for a table or cell only: "50%" gives -50, "120" gives 120.
// For an img, "50%" goes to the plain number parse, which refuses it; other tags are refused
// before parsing. aValue counts only when the result is True.
bool TpsHtmlTag::ReadSize(const char* aName, Integer& aValue) {
  aValue = 0;
  if (!HasAttribute(aName)) return false;
  const AnsiString text = GetAttribute(aName);
  const Byte code = GetTagCode();
  if (code == TAG_TABLE || code == TAG_TD || code == TAG_TH) {
    if (text.size() > 1 && text.back() == '%') {
      Integer value = 0;
      if (!rtl::TryStrToInt(text.substr(0, text.size() - 1), value)) return false;
      aValue = -value;
      return true;
    }
  } else if (code != TAG_IMG) {
    return false;
  }
  return rtl::TryStrToInt(text, aValue);
}

void TpsHtmlTag::WriteSize(const char* aName, Integer aValue) {
  const Byte code = GetTagCode();
  // The sign carries the unit, the reverse of ReadSize: -50 on a td writes "50%", on an img "-50".
  // Widening to Int64 first keeps the negation of the lowest Integer from overflowing.
  if (aValue < 0 && (code == TAG_TABLE || code == TAG_TD || code == TAG_TH))
    SetAttribute(aName, rtl::IntToStr(-static_cast<rtl::Int64>(aValue)) + "%");
  else
    SetAttribute(aName, rtl::IntToStr(aValue));
}

Integer TpsHtmlTag::GetWidth() {
  Integer value;
  // A missing or unreadable width and a width of 0 both give 0 here; HasWidth tells them apart.
  return ReadSize("width", value) ? value : 0;
}
Integer TpsHtmlTag::GetHeight() {
  Integer value;
  return ReadSize("height", value) ? value : 0;
}
bool TpsHtmlTag::HasWidth() {
  Integer value;
  return ReadSize("width", value);
}
bool TpsHtmlTag::HasHeight() {
  Integer value;
  return ReadSize("height", value);
}
void TpsHtmlTag::SetWidth(Integer aValue) { WriteSize("width", aValue); }
void TpsHtmlTag::SetHeight(Integer aValue) { WriteSize("height", aValue); }

Byte TpsHtmlTag::GetAlign() const {
  const AnsiString align = rtl::LowerCase(GetAttribute("align"));
  if (align == "left") return 0;
  if (align == "right") return 1;
  if (align == "top") return 3;
  if (align == "bottom") return 4;
  return 2;
}

void TpsHtmlTag::SetAlign(Byte aAlign) {
  // The index of a name is the number GetAlign returns for it, so a change of order has to be made
  // in both.
  static const char* const kNames[] = {"left", "right", "middle", "top", "bottom"};
  if (aAlign < 5)
    SetAttribute("align", kNames[aAlign]);
  else if (aAlign == 5 && HasAttribute("align"))
    RemoveAttribute("align");
}

Integer TpsHtmlTag::GetCellSpacing() const {
  Integer value = -1;
  return GetAttributeAsInteger("cellspacing", value) ? value : -1;
}
Integer TpsHtmlTag::GetCellPadding() const {
  Integer value = -1;
  return GetAttributeAsInteger("cellpadding", value) ? value : -1;
}
void TpsHtmlTag::SetCellSpacing(Integer aValue) { SetAttribute("cellspacing", rtl::IntToStr(aValue)); }
void TpsHtmlTag::SetCellPadding(Integer aValue) { SetAttribute("cellpadding", rtl::IntToStr(aValue)); }

}  // namespace htmldoc
