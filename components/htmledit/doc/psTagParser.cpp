#include "htmledit/doc/psTagParser.h"

#include <atomic>
#include <string_view>
#include <type_traits>

#include "htmledit/doc/psDeferredCopies.h"
#include "htmledit/doc/psLentTags.h"
#include "htmledit/doc/psStrings.h"
#include "htmledit/doc/psTagText.h"
#include "rtl/CodePages.h"
#include "rtl/Convert.h"

namespace htmldoc {

namespace {

template <class Char>
using View = std::basic_string_view<Char>;

template <class Char>
bool IsTagBlank(Char c) {
  return c == '\t' || c == '\n' || c == '\r' || c == ' ';
}
template <class Char>
bool IsQuote(Char c) {
  return c == '"' || c == '\'';
}

template <class Char>
size_t SkipBlanks(View<Char> aText, size_t aAt) {
  while (aAt < aText.size() && IsTagBlank(aText[aAt])) ++aAt;
  return aAt;
}

// Names are ASCII in practice; each 16-bit character is taken as its low
// eight bits.
AnsiString LowBytes(std::u16string_view aText) {
  AnsiString result(aText.size(), '\0');
  for (size_t i = 0; i < aText.size(); ++i) result[i] = static_cast<char>(aText[i] & 0xFF);
  return result;
}

bool IsAscii(std::string_view aText) {
  for (char c : aText)
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  return true;
}

// A tag's text is read in the program's 8-bit text as it stands: every
// character the reading stops at is ASCII, which UTF-8 never uses inside
// another character, so each name and value starts and ends where the
// same reading of the 16-bit text would put it. Taken from the 16-bit
// text, a name is its low bytes and a value its UTF-8 (bytes that are no
// UTF-8 became U+FFFD); from the 8-bit text the same comes out of the
// piece alone.
AnsiString NameText(std::u16string_view aText) { return LowBytes(aText); }
AnsiString NameText(std::string_view aText) {
  return IsAscii(aText) ? AnsiString(aText) : LowBytes(rtl::Utf8ToWide(aText));
}
AnsiString ValueText(std::u16string_view aText) { return rtl::WideToUtf8(aText); }
AnsiString ValueText(std::string_view aText) {
  return rtl::IsValidUtf8(aText) ? AnsiString(aText) : rtl::WideToUtf8(rtl::Utf8ToWide(aText));
}

void LowerAsciiInPlace(AnsiString& aText) {
  for (char& c : aText)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
}

bool HasAsciiUpper(std::string_view aText) {
  for (char c : aText)
    if (c >= 'A' && c <= 'Z') return true;
  return false;
}

template <class Char>
View<Char> TrimTrailing(View<Char> aText) {
  while (!aText.empty() && IsTagBlank(aText.back())) aText.remove_suffix(1);
  return aText;
}

template <class Char>
bool IsSlashAlone(View<Char> aText) {
  return aText.size() == 1 && aText[0] == '/';
}

// The character at offset k of the body, -1 past its end.
template <class Char>
auto BodyAt(View<Char> aBody) {
  return [aBody](size_t k) {
    return k < aBody.size() ? static_cast<int>(static_cast<std::make_unsigned_t<Char>>(aBody[k])) : -1;
  };
}

// The offset of the ">" of a page-producer tag that opens at aAt and ends
// inside the body; kNoTagEnd when none opens there, or it runs past the
// body (it is then read as plain text).
template <class Char>
size_t ProducerEndIn(View<Char> aBody, size_t aAt) {
  const auto at = BodyAt(aBody);
  return OpensProducerTag(at, aAt) ? ProducerTagEnd(at, aAt) : kNoTagEnd;
}

// The quote that closes the value whose opening quote stands at aOpen.
template <class Char>
size_t ValueClose(View<Char> aBody, size_t aOpen) {
  return FindValueClose(BodyAt(aBody), aOpen + 1, static_cast<int>(aBody[aOpen]));
}

// Reads the value after an attribute's "=" at aAt. False when the attribute
// fails; else the value and the index where the next attribute starts.
template <class Char>
bool ReadValue(View<Char> aBody, size_t aAt, bool aQuotedOnly, View<Char>& aValue, size_t& aNext) {
  const size_t v = SkipBlanks(aBody, aAt);
  const size_t end = aBody.size();
  if (aQuotedOnly) {
    if (v >= end || !IsQuote(aBody[v])) return false;
    const size_t close = ValueClose(aBody, v);
    if (close == kNoTagEnd) return false;
    aValue = aBody.substr(v + 1, close - v - 1);
    aNext = close + 1;
    return true;
  }
  if (v >= end || IsSlashAlone(TrimTrailing(aBody.substr(v)))) {
    // A "/" alone stays for the next step, where it marks an empty tag; a
    // value may begin with "/" all the same ("/index.html").
    aValue = {};
    aNext = v;
    return true;
  }
  if (IsQuote(aBody[v])) {
    const size_t close = ValueClose(aBody, v);
    if (close != kNoTagEnd) {
      aValue = aBody.substr(v + 1, close - v - 1);
      aNext = close + 1;
      return true;
    }
    // Never closed: up to the last "/" (kept as the empty-tag mark), else
    // to the end.
    const size_t slash = aBody.rfind(Char('/'));
    const size_t stop = (slash != View<Char>::npos && slash > v) ? slash : end;
    aValue = aBody.substr(v + 1, stop - v - 1);
    aNext = stop;
    return true;
  }
  // Unquoted: it ends at a blank, as a browser ends it, so that a bare
  // attribute after it ("<td width=5 nowrap>") stays an attribute of its
  // own. A producer tag in it is part of it, with the "=", quotes and
  // blanks of its own attributes; one after a blank stands between the
  // attributes.
  size_t k = v;
  // Past the last producer tag in the value: the next attribute's name,
  // found by walking back from its "=", starts no earlier, or it would
  // take the tag's tail and leave its head in the value.
  size_t afterProducer = v;
  while (k < end && aBody[k] != '=' && !IsQuote(aBody[k]) && !IsTagBlank(aBody[k])) {
    const size_t producer = ProducerEndIn(aBody, k);
    if (producer == kNoTagEnd) {
      ++k;
      continue;
    }
    k = producer + 1;
    afterProducer = k;
  }
  if (k < end && IsTagBlank(aBody[k])) {
    aValue = aBody.substr(v, k - v);
    aNext = k;
    return true;
  }
  if (k == end) {
    size_t last = end;
    while (last > v && (aBody[last - 1] == '\t' || aBody[last - 1] == ' ' || aBody[last - 1] == '/')) --last;
    aValue = TrimTrailing(aBody.substr(v, last - v));
    aNext = last;
    return true;
  }
  if (IsQuote(aBody[k])) {
    aValue = TrimTrailing(aBody.substr(v, k - v));
    aNext = k;
    return true;
  }
  // Another attribute follows: its name is the word before the "=".
  size_t j = k;
  while (j > afterProducer && IsTagBlank(aBody[j - 1])) --j;
  while (j > afterProducer && !IsTagBlank(aBody[j - 1])) --j;
  aValue = TrimTrailing(aBody.substr(v, j - v));
  if (aValue.empty()) return false;
  aNext = j;
  return true;
}

// The text between a tag's "<" and the ">" that ends it; false when there
// is no "<" or no end.
template <class Char>
bool TagBody(View<Char> aText, View<Char>& aBody) {
  const size_t open = aText.find(Char('<'));
  if (open == View<Char>::npos) return false;
  bool stoppedAtLt = false;
  const size_t length = FindTagEnd(
      [aText, open](size_t k) {
        return open + k < aText.size() ? static_cast<int>(static_cast<std::make_unsigned_t<Char>>(aText[open + k]))
                                       : -1;
      },
      false, stoppedAtLt);
  if (length == kNoTagEnd) return false;
  aBody = aText.substr(open + 1, length - 1);
  return true;
}

// The name as written (a closing tag's with its "/") and where it ends.
template <class Char>
AnsiString NameAt(View<Char> aBody, size_t& aEnd) {
  const size_t end = aBody.size();
  size_t p = SkipBlanks(aBody, 0);
  const size_t nameStart = p;
  while (p < end && !IsTagBlank(aBody[p]) && !(aBody[p] == '/' && p > nameStart)) ++p;
  aEnd = p;
  return NameText(aBody.substr(nameStart, p - nameStart));
}

}  // namespace

// ---------------------------------------------------------------------------
// TpsMarkupTagParser

TpsMarkupTagParser::TpsMarkupTagParser(bool aCaseSensitive, bool aRemoveEmptyAttributes,
                                       bool aQuotedValuesOnly)
    : FRemoveEmpty(aRemoveEmptyAttributes),
      FLowerCase(!aCaseSensitive),
      FQuotedValuesOnly(aQuotedValuesOnly) {}

AnsiString TpsMarkupTagParser::NormalName(const AnsiString& aName) const {
  return FLowerCase ? TpsStrings::LowerCase(aName) : aName;
}

namespace {
std::atomic<uint64_t> gTagEdits{1};
// A tag being built reads its text: no list holds it yet.
thread_local int tTagsBeingBuilt = 0;
struct TagBeingBuilt {
  TagBeingBuilt() { ++tTagsBeingBuilt; }
  ~TagBeingBuilt() { --tTagsBeingBuilt; }
  TagBeingBuilt(const TagBeingBuilt&) = delete;
  TagBeingBuilt& operator=(const TagBeingBuilt&) = delete;
};
}  // namespace

uint64_t TagEditSerial() { return gTagEdits.load(std::memory_order_relaxed); }

void NoteTagEdited() {
  if (tTagsBeingBuilt != 0) return;
  // Told before the change: the copies promised of lists that may hold the
  // tag are made while it is as it was.
  TpsDeferredCopies::MakeAllOutdated();
  gTagEdits.fetch_add(1, std::memory_order_relaxed);
}

void NoteTagEdited(const TpsMarkupTagParser& aTag) {
  if (tTagsBeingBuilt != 0 || !aTag.MayBeListed()) return;
  // The promises first: the copies they make read the tag from its list
  // too, and take it as it is along with the loans before them.
  TpsDeferredCopies::MakeAllOutdated();
  KeepLentTagAsItIs(aTag);
  gTagEdits.fetch_add(1, std::memory_order_relaxed);
}

void TpsMarkupTagParser::SetName(const AnsiString& aName) {
  NoteTagEdited(*this);
  FName = NormalName(aName);
  NameChanged(FName);
  DoChange();
}

void TpsMarkupTagParser::SetTagType(Byte aType) {
  NoteTagEdited(*this);
  FTagType = aType;
  TypeChanged(aType);
  DoChange();
}

void TpsMarkupTagParser::DoChange() {
  if (OnChange) OnChange(this);
}

void TpsMarkupTagParser::Parse(const WideString& aText) { ParseText(std::u16string_view(aText)); }

template <class Char>
void TpsMarkupTagParser::ParseText(std::basic_string_view<Char> aText) {
  NoteTagEdited(*this);
  FTagType = ttOpening;
  FName.clear();
  View<Char> body;
  if (!TagBody(aText, body)) return;
  size_t p = 0;
  const AnsiString name = NameAt(body, p);
  ParseAfterName(body, p, name);
}

void TpsMarkupTagParser::ParseRead(std::string_view aText, const TpsTagNameRead& aRead) {
  NoteTagEdited(*this);
  FTagType = ttOpening;
  FName.clear();
  if (!aRead.Found) return;
  ParseAfterName(aText.substr(aRead.BodyStart, aRead.BodyLength), aRead.NameEnd, aRead.Written);
}

template <class Char>
void TpsMarkupTagParser::ParseAfterName(std::basic_string_view<Char> aBody, size_t aNameEnd,
                                        const AnsiString& aWritten) {
  const View<Char> body = aBody;
  const size_t end = body.size();
  size_t p = aNameEnd;
  if (!aWritten.empty() && aWritten[0] == '/') {
    SetTagType(ttClosing);
    SetName(aWritten.substr(1));
  } else {
    SetName(aWritten);
  }

  for (;;) {
    p = SkipBlanks(body, p);
    if (p >= end) break;
    // A module tag between the attributes (one that makes the next ones
    // conditional, or gives one whole) keeps its place among them as it
    // was written.
    if (const size_t producer = ProducerEndIn(body, p); producer != kNoTagEnd) {
      AddProducerTag(ValueText(body.substr(p, producer + 1 - p)));
      p = producer + 1;
      continue;
    }
    const size_t start = p;
    // A name ends where a producer tag follows it without a blank
    // ("checked<!--(ENDIF)-->"). An "=" standing first (glued to a quoted
    // value before it, title="a"="b") begins the name, as a browser reads
    // it, rather than leave an attribute without a name.
    while (p < end && !IsTagBlank(body[p]) && (body[p] != '=' || p == start) &&
           (p == start || ProducerEndIn(body, p) == kNoTagEnd))
      ++p;
    View<Char> attribute = body.substr(start, p - start);
    if (IsSlashAlone(attribute)) {
      SetTagType(ttEmpty);
      break;
    }
    const size_t afterName = SkipBlanks(body, p);
    if (afterName < end && body[afterName] == '=') {
      View<Char> value;
      size_t next = 0;
      if (!ReadValue(body, afterName + 1, FQuotedValuesOnly, value, next)) break;
      ReadAttribute(AttributeName(attribute), ValueText(value), false);
      p = next;
      continue;
    }
    // A bare attribute ("nowrap", "checked") stands for itself. A token that
    // starts with "/" is no name: the attribute list ends there.
    if (attribute.empty() || attribute[0] == '/') break;
    const size_t slash = attribute.find(Char('/'));
    if (slash != View<Char>::npos) {
      // "<input checked/>": the "/" is the empty-tag mark, not part of the name.
      attribute = attribute.substr(0, slash);
      p = start + slash;
    }
    ReadAttribute(AttributeName(attribute), ValueText(attribute), true);
  }
}

template <class Char>
AnsiString TpsMarkupTagParser::AttributeName(std::basic_string_view<Char> aText) const {
  AnsiString name = NameText(aText);
  if (FLowerCase) LowerAsciiInPlace(name);
  return name;
}

AnsiString TpsMarkupTagParser::ReadName(std::string_view aText) { return ReadTagName(aText).Name; }

TpsTagNameRead TpsMarkupTagParser::ReadTagName(std::string_view aText) {
  std::string_view body;
  if (!TagBody(aText, body)) return {};
  return ReadNameFromBody(aText, body);
}

TpsTagNameRead TpsMarkupTagParser::ReadScannedTagName(std::string_view aTag) {
  if (aTag.size() < 2 || aTag.front() != '<' || aTag.back() != '>') return ReadTagName(aTag);
  return ReadNameFromBody(aTag, aTag.substr(1, aTag.size() - 2));
}

TpsTagNameRead TpsMarkupTagParser::ReadNameFromBody(std::string_view aText, std::string_view aBody) {
  TpsTagNameRead read;
  read.Found = true;
  read.BodyStart = static_cast<size_t>(aBody.data() - aText.data());
  read.BodyLength = aBody.size();
  read.Written = NameAt(aBody, read.NameEnd);
  read.Name = std::string_view(read.Written).substr(!read.Written.empty() && read.Written[0] == '/' ? 1 : 0);
  LowerAsciiInPlace(read.Name);
  return read;
}

// ---------------------------------------------------------------------------
// TpsMarkupTag

TpsMarkupTag::TpsMarkupTag(const AnsiString& aText, bool aCaseSensitive,
                           bool aRemoveEmptyAttributes, bool aQuotedValuesOnly)
    : TpsMarkupTagParser(aCaseSensitive, aRemoveEmptyAttributes, aQuotedValuesOnly) {
  if (aText.empty()) return;
  const TagBeingBuilt building;
  SetText(aText);
}

TpsMarkupTag::TpsMarkupTag(const AnsiString& aText, const TpsTagNameRead& aRead, bool aCaseSensitive,
                           bool aRemoveEmptyAttributes, bool aQuotedValuesOnly)
    : TpsMarkupTagParser(aCaseSensitive, aRemoveEmptyAttributes, aQuotedValuesOnly) {
  if (aText.empty()) return;
  const TagBeingBuilt building;
  // As SetText, from the reading.
  ParseRead(aText, aRead);
  DoChange();
}

TpsMarkupTag::TpsMarkupTag(const TpsMarkupTag& aSource)
    : TpsMarkupTagParser(aSource),
      OnGetText(aSource.OnGetText),
      FAttributes(aSource.FAttributes),
      FContent(aSource.FContent) {}

void TpsMarkupTag::SetText(const AnsiString& aText) {
  // Told before the attributes go, not only once the text is read.
  NoteTagEdited(*this);
  FAttributes.clear();
  ParseText(std::string_view(aText));
  DoChange();
}

void TpsMarkupTag::SetContent(const AnsiString& aText) {
  if (FContent != aText) NoteTagEdited(*this);
  FContent = aText;
  DoChange();
}

Integer TpsMarkupTag::IndexOfName(const AnsiString& aStoredName) const {
  for (size_t i = 0; i < FAttributes.size(); ++i)
    if (FAttributes[i].Name == aStoredName) return static_cast<Integer>(i);
  return -1;
}

void TpsMarkupTag::SetAttribute(const AnsiString& aName, const AnsiString& aValue) {
  // A name already in its normal form (as Parse gives every one) is taken
  // as it stands.
  AnsiString lowered;
  if (FLowerCase && HasAsciiUpper(aName)) lowered = TpsStrings::LowerCase(aName);
  const AnsiString& name = lowered.empty() ? aName : lowered;
  const Integer index = IndexOfName(name);
  const bool kept = !aValue.empty() || !FRemoveEmpty;
  if (index < 0 ? kept : (!kept || FAttributes[index].Value != aValue || FAttributes[index].Bare))
    NoteTagEdited(*this);
  if (index >= 0) {
    FAttributes[index].Value = aValue;
    FAttributes[index].Bare = false;
  }
  if (kept) {
    if (index < 0) FAttributes.push_back({name, aValue});
    AttributeChanged(name, aValue);
  } else if (index >= 0) {
    const AnsiString removed = name;
    EraseNamed(removed);
    AttributeRemoved(removed);
  }
  DoChange();
}

void TpsMarkupTag::EraseNamed(const AnsiString& aStoredName) {
  std::erase_if(FAttributes, [&aStoredName](const Attribute& a) { return a.Name == aStoredName; });
}

void TpsMarkupTag::ReadAttribute(const AnsiString& aName, const AnsiString& aValue, bool aBare) {
  AnsiString lowered;
  if (FLowerCase && HasAsciiUpper(aName)) lowered = TpsStrings::LowerCase(aName);
  const AnsiString& name = lowered.empty() ? aName : lowered;
  if (IndexOfName(name) < 0) {
    SetAttribute(name, aValue);
    if (aBare && !FAttributes.empty() && FAttributes.back().Name == name) FAttributes.back().Bare = true;
    return;
  }
  // An empty repeat the remove-empty flag would not keep is left out; it
  // never counted for a browser.
  if (aValue.empty() && FRemoveEmpty) return;
  NoteTagEdited(*this);
  FAttributes.push_back({name, aValue, aBare});
  DoChange();
}

void TpsMarkupTag::AddProducerTag(const AnsiString& aText) {
  NoteTagEdited(*this);
  FAttributes.push_back({aText, AnsiString()});
  DoChange();
}

bool TpsMarkupTag::IsBareAttribute(Integer aIndex) const {
  return aIndex >= 0 && aIndex < GetAttributeCount() && FAttributes[aIndex].Bare;
}

bool TpsMarkupTag::IsProducerTag(Integer aIndex) const {
  return aIndex >= 0 && aIndex < GetAttributeCount() &&
         IsProducerTagEntry(FAttributes[aIndex].Name, FAttributes[aIndex].Value);
}

void TpsMarkupTag::SetAttributeAsInteger(const AnsiString& aName, Integer aValue) {
  SetAttribute(aName, rtl::IntToStr(aValue));
}

AnsiString TpsMarkupTag::GetAttribute(const AnsiString& aName) const {
  const AnsiString name = NormalName(aName);
  AttributeRead(name);
  const Integer index = IndexOfName(name);
  return index >= 0 ? FAttributes[index].Value : AnsiString();
}

bool TpsMarkupTag::GetAttributeAsInteger(const AnsiString& aName, Integer& aValue) const {
  aValue = -1;
  if (!HasAttribute(aName)) return false;
  Integer value = 0;
  if (!TryParseInt(GetAttribute(aName), value)) return false;
  aValue = value;
  return true;
}

bool TpsMarkupTag::HasAttribute(const AnsiString& aName) const {
  return !FAttributes.empty() && IndexOfName(NormalName(aName)) >= 0;
}

AnsiString TpsMarkupTag::GetAttributeName(Integer aIndex) const {
  if (aIndex < 0 || aIndex >= GetAttributeCount()) return {};
  return FAttributes[aIndex].Name;
}

AnsiString TpsMarkupTag::GetAttributeValue(Integer aIndex) const {
  if (aIndex < 0 || aIndex >= GetAttributeCount()) return {};
  AttributeRead(FAttributes[aIndex].Name);
  return FAttributes[aIndex].Value;
}

void TpsMarkupTag::SetAttributeValue(Integer aIndex, const AnsiString& aValue) {
  if (aIndex < 0 || aIndex >= GetAttributeCount()) return;
  if (FAttributes[aIndex].Value != aValue || FAttributes[aIndex].Bare) NoteTagEdited(*this);
  FAttributes[aIndex].Value = aValue;
  FAttributes[aIndex].Bare = false;
  AttributeChanged(FAttributes[aIndex].Name, aValue);
}

void TpsMarkupTag::RemoveAttribute(const AnsiString& aName) {
  // Most tags have no attribute: the name is not made normal for none.
  if (FAttributes.empty()) return;
  const AnsiString name = NormalName(aName);
  if (IndexOfName(name) < 0) return;
  NoteTagEdited(*this);
  EraseNamed(name);
  AttributeRemoved(aName);
}

void TpsMarkupTag::ClearAttributes() {
  if (!FAttributes.empty()) NoteTagEdited(*this);
  for (const auto& attribute : FAttributes) AttributeRemoved(attribute.Name);
  FAttributes.clear();
}

bool TpsMarkupTag::Equals(const TpsMarkupTag& aOther) const {
  if (FName != aOther.FName || FTagType != aOther.FTagType) return false;
  if (FAttributes.size() != aOther.FAttributes.size()) return false;
  for (const auto& attribute : FAttributes) {
    const Integer other = aOther.IndexOfName(attribute.Name);
    if (other < 0 || aOther.FAttributes[other].Value != attribute.Value) return false;
  }
  return true;
}

AnsiString TpsMarkupTag::GetText() const { return GetTextAs(FTagType); }

AnsiString TpsMarkupTag::GetTextAs(Byte aTagType) const {
  AnsiString text;
  if (!FName.empty()) {
    text = (aTagType == ttClosing ? "</" : "<") + FName;
    for (const auto& attribute : FAttributes)
      AppendAttributeText(text, attribute.Name, attribute.Value, attribute.Bare);
    text += aTagType == ttEmpty ? " />" : ">";
  }
  if (OnGetText) OnGetText(const_cast<TpsMarkupTag*>(this), text);
  return text;
}

AnsiString QuoteAttributeValue(const AnsiString& aValue) {
  // A double quote inside double quotes would end the value early: such a
  // value goes between single quotes, or, holding both, gets "&quot;".
  if (aValue.find('"') == AnsiString::npos) return '"' + aValue + '"';
  // Quotes that stand only inside page-producer tags read back between
  // double quotes, as the page had them.
  const auto closedAtTheEnd = [&aValue](size_t k) {
    return k < aValue.size() ? static_cast<int>(static_cast<unsigned char>(aValue[k])) : k == aValue.size() ? '"' : -1;
  };
  if (FindValueClose(closedAtTheEnd, 0, '"') == aValue.size()) return '"' + aValue + '"';
  if (aValue.find('\'') == AnsiString::npos) return '\'' + aValue + '\'';
  AnsiString value = aValue;
  ReplaceAll(value, "\"", "&quot;");
  return '"' + value + '"';
}

bool IsProducerTagEntry(const AnsiString& aName, const AnsiString& aValue) {
  if (!aValue.empty() || aName.size() < 4 || aName.back() != '>') return false;
  const auto at = BodyAt(std::string_view(aName));
  return OpensProducerTag(at, 0) && ProducerTagEnd(at, 0) == aName.size() - 1;
}

void AppendAttributeText(AnsiString& aOut, const AnsiString& aName, const AnsiString& aValue, bool aBare) {
  aOut += ' ';
  aOut += aName;
  if (aBare || IsProducerTagEntry(aName, aValue)) return;
  aOut += '=';
  aOut += QuoteAttributeValue(aValue);
}

// ---------------------------------------------------------------------------
// TpsMarkupTagList

void TpsMarkupTagList::AddText(const AnsiString& aText) {
  auto tag = std::make_unique<TpsMarkupTag>(aText, false, false, false);
  Add(tag.get());
  tag.release();  // the list holds it now
}

AnsiString TpsMarkupTagList::GetText() const {
  AnsiString text;
  for (Integer i = 0; i < Count(); ++i) {
    text += GetTag(i)->GetText();
    text += "\r\n";
  }
  return text;
}

bool IsInlineOpeningTag(Byte aTagCode, Byte aTagType) {
  return aTagType == ttOpening && aTagCode < 12;
}

bool IsInlineClosingTag(Byte aTagCode, Byte aTagType) {
  return aTagType == ttClosing && aTagCode < 12;
}

}  // namespace htmldoc
