// Text in and out of TpsDataChunk: plain text and text with entities in;
// HTML, plain text, the characters, the selected text and the debug dump
// out; the character-id fingerprint; positions and the text search.
#include <algorithm>
#include <array>
#include <iterator>
#include <typeinfo>
#include <vector>

#include "htmledit/doc/psCrc32.h"
#include "htmledit/doc/psDataChunk.h"
#include "htmledit/doc/psHtmlEntities.h"
#include "htmledit/doc/psLookupLists.h"
#include "rtl/CodePages.h"
#include "rtl/Convert.h"

namespace htmldoc {

namespace {

// The walk of AddText: CR dropped, tab and LF are spaces, no two spaces
// in a row (the previous character starts as a tab, so a leading space
// stays). The characters are linked a run at a time (Flush ends the
// walk), an entity's among the others: a page's text holds an entity every
// few words, and ending the run at each one took the pool's lock and the id
// counter for a single character.
class TextAppender {
  static constexpr size_t kPiece = 4096;

 public:
  explicit TextAppender(TpsDataChunk& aChunk) : FChunk(aChunk) {}
  void Add(char32_t aChar, bool aFromEntity) {
    if (!aFromEntity) {
      if (aChar == u'\r') return;
      if (aChar == u'\t' || aChar == u'\n') aChar = u' ';
      if (aChar == u' ' && FPrevious == u' ') return;
    } else {
      // Entities are few in a page's text: their places are listed.
      FFromEntity.push_back(FRun.size());
      if (aChar > 0xFFFF) FFromEntity.push_back(FRun.size() + 1);
    }
    if (aChar > 0xFFFF)
      rtl::AppendUtf16(FRun, aChar);
    else
      FRun += static_cast<WideChar>(aChar);
    FPrevious = aChar;
    // A long text goes in pieces: a run buffer the size of a page's text,
    // freed after each read, went back to the system and was faulted in
    // afresh by the next read.
    if (FRun.size() >= kPiece) Flush();
  }
  void Flush() {
    if (FRun.empty()) return;
    FChunk.AddCharacters(FRun, FFromEntity);
    FRun.clear();
    FFromEntity.clear();
  }

 private:
  TpsDataChunk& FChunk;
  char32_t FPrevious = u'\t';
  WideString FRun;
  std::vector<size_t> FFromEntity;  // the places in FRun of characters an entity gave, ascending
};

// The characters "&" through ";" stand for, by the entity table (names
// the editor defined included) or the standard's names; numeric references
// of any size, out-of-range ones as U+FFFD. False for anything else.
bool ReadReference(const WideString& aText, size_t aAmp, size_t aSemi, char32_t& aFirst, char32_t& aSecond) {
  aSecond = 0;
  const size_t length = aSemi - aAmp + 1;
  if (length < 3) return false;
  std::string entity;
  entity.reserve(length);
  for (size_t i = aAmp; i <= aSemi; ++i) {
    const WideChar c = aText[i];
    if (c >= 0x80) return false;  // names and numbers are ASCII
    entity += static_cast<char>(c);
  }
  if (entity[1] == '#') {
    Integer value = 0;
    if (!TryParseCharacterReference(entity, value)) return false;
    aFirst = static_cast<char32_t>(SanitizeCodePoint(value));
    return true;
  }
  Integer code = -1;
  if (HtmlCodeTable().TryGetEntityChar(entity, code)) {
    aFirst = static_cast<char32_t>(code);
    return true;
  }
  const THtmlNamedReference* named = FindHtmlNamedReference(std::string_view(entity).substr(1, length - 2));
  if (!named) return false;
  aFirst = named->First;
  aSecond = named->Second;
  return true;
}

// The longest reference worth reading: names are short; numbers may carry
// leading zeros, which are read as far as the digits go.
bool PlausibleReference(const WideString& aText, size_t aAmp, size_t aSemi) {
  if (aSemi - aAmp <= 40) return true;
  if (aAmp + 1 >= aText.size() || aText[aAmp + 1] != u'#') return false;
  size_t i = aAmp + 2;
  if (i < aSemi && (aText[i] == u'x' || aText[i] == u'X')) ++i;
  while (i < aSemi && std::isxdigit(aText[i] < 0x80 ? static_cast<int>(aText[i]) : 0)) ++i;
  return i == aSemi;
}

}  // namespace

void TpsDataChunk::AddText(const WideString& aText) {
  TextAppender appender(*this);
  for (WideChar c : aText) appender.Add(c, false);
  appender.Flush();
}

void TpsDataChunk::AddTextWithEntities(const WideString& aText) {
  TextAppender appender(*this);
  size_t semi = WideString::npos;  // the next ";" at or after the current "&"
  for (size_t i = 0; i < aText.size(); ++i) {
    const WideChar c = aText[i];
    if (c == u'&') {
      if (semi == WideString::npos || semi < i) semi = aText.find(u';', i);
      char32_t first, second;
      if (semi != WideString::npos && PlausibleReference(aText, i, semi) &&
          ReadReference(aText, i, semi, first, second)) {
        appender.Add(first, true);
        if (second) appender.Add(second, true);
        i = semi;
        continue;
      }
    }
    appender.Add(c, false);
  }
  appender.Flush();
}

void TpsDataChunk::AddPreformattedTextWithEntities(const WideString& aText) {
  const WideChar nbsp = static_cast<WideChar>(HtmlCodeTable().GetNbspChar());
  WideString text;
  text.reserve(aText.size());
  for (WideChar c : aText) {
    if (c == u'\r') continue;
    text += c == u' ' ? nbsp : c;
  }
  // What stays is no white space the appender collapses: the spaces are
  // non-breaking now and a pre's line feeds are its breaks.
  AddTextWithEntities(text);
}

void TpsDataChunk::InsertTextAt(const WideString& aText, TpsChunkElement* aElement, bool aAfter) {
  TpsChunkElement* target = aElement;
  bool after = aAfter;
  for (WideChar c : aText) {
    TpsChunkElement* element = NewCharacterElement(c);
    if (!target) {
      AddElement(element);
    } else {
      InsertElement(element, target, after);
    }
    // Each next character follows the one just linked.
    target = element;
    after = true;
  }
}

void TpsDataChunk::InsertTextAtCursor(const WideString& aText, bool aSelected) {
  TpsChunkElement* cursor = GetCursor();
  if (!cursor) return;
  for (size_t i = 0; i < aText.size(); ++i) {
    const WideChar c = aText[i];
    TpsChunkElement* element;
    if (c == u'\r') {
      // A line break tag without the document's events: its style ids are
      // never asked of it.
      element = NewTagElement(TpsHtmlTag::CreateFromText(nullptr, "<br />"));
      if (i + 1 < aText.size() && aText[i + 1] == u'\n') ++i;
    } else {
      element = NewCharacterElement(c);
      element->SetSelected(aSelected);
    }
    InsertBefore(element, cursor);
  }
}

// ---------------------------------------------------------------------------
// HTML out

namespace {

void AppendReference(WideString& aOut, char32_t aCode) {
  aOut += u"&#";
  for (char c : rtl::IntToStr(static_cast<rtl::Int64>(aCode))) aOut += static_cast<WideChar>(c);
  aOut += u';';
}

void AppendAscii(WideString& aOut, const AnsiString& aText) {
  for (char c : aText) aOut += static_cast<WideChar>(static_cast<unsigned char>(c));
}

// A character (or a surrogate pair as one code point) as the writer puts
// it: itself when it needs no escape, did not come from an entity and the
// output encoding holds it; else its entity, or its number.
void AppendCharacterHtml(WideString& aOut, char32_t aCode, bool aFromEntity, bool aNumeric,
                         const TpsCharacterEncoding& aEncoding) {
  const TpsHtmlCodeTable& table = HtmlCodeTable();
  const bool escaped = aCode <= 0xFFFF && table.IsAlwaysEscaped(static_cast<Integer>(aCode));
  if (!escaped && !aFromEntity && aEncoding.CanEncode(aCode)) {
    rtl::AppendUtf16(aOut, aCode);
    return;
  }
  AnsiString entity;
  if (aCode > 0xFFFF || !table.GetEntity(static_cast<Integer>(aCode), entity) || aNumeric) {
    AppendReference(aOut, aCode);
    return;
  }
  AppendAscii(aOut, entity);
}

bool IsHighSurrogate(WideChar c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLowSurrogate(WideChar c) { return c >= 0xDC00 && c <= 0xDFFF; }

// The non-character parts of an element's HTML.
void AppendOtherHtml(WideString& aOut, const TpsChunkElement* aElement, const AnsiString& aCursorText) {
  switch (aElement->Kind) {
    case ceTag:
      aOut += rtl::Utf8ToWide(TpsDataChunk::IsCustomTag(aElement) ? aElement->Tag->CustomSource
                                                                 : aElement->Tag->GetText());
      break;
    case ceCursor:
      aOut += rtl::Utf8ToWide(aCursorText);
      break;
    case ceIgnore:
      aOut += rtl::Utf8ToWide(aElement->Content->GetText());
      break;
    default:
      break;
  }
}

// A space or tab with another right after it (only the caret, markers or
// a placeholder between): an edit left them so (text deleted between two
// blanks keeps both, for what is typed there next), since a page read in
// never holds two in a row. The view shows the two as one blank, as a
// browser does; written as they stand, the page would read back with one
// and write itself otherwise. Only the last of such a run is written.
// Blanks with a tag between are the page's own spacing ("word <b> bold"),
// written as they stand; so are a title's and a style sheet's, whose text
// is read as it stands.
bool FoldsIntoNextBlank(const TpsChunkElement* e) {
  for (const TpsChunkElement* n = e->Next; n; n = n->Next) {
    if (n->Kind == ceCursor || n->Kind == ceMarker || (n->Kind == ceChar && n->Placeholder)) continue;
    return n->Kind == ceChar && !n->FromEntity && (n->Char == ' ' || n->Char == '\t');
  }
  return false;
}

// The writers' one walk from aFirst to aLast: a plain ASCII character that
// goes out as itself, any other character (a surrogate pair joined into
// one, written whole or as one reference), anything else. The UTF-16 and
// the UTF-8 writer share it, so their texts cannot come apart.
template <class Plain, class Character, class Other>
void WalkHtml(const TpsChunkElement* aFirst, const TpsChunkElement* aLast, const TpsCharacterEncoding& aEncoding,
              Plain&& aPlain, Character&& aCharacter, Other&& aOther) {
  // Plain ASCII is most of a page: whether a character of it goes out as
  // itself is asked once a call, when it first comes (-1 not asked yet).
  // The characters always escaped are the table's from its start, read
  // once: a save calls this for every run between custom pairs, and the
  // table's look-up for each first character was a part of every call.
  static const std::array<bool, 0x80> kAlwaysEscaped = [] {
    std::array<bool, 0x80> escaped{};
    for (Integer c = 0; c < 0x80; ++c) escaped[static_cast<size_t>(c)] = HtmlCodeTable().IsAlwaysEscaped(c);
    return escaped;
  }();
  signed char asItself[0x80];
  std::fill(std::begin(asItself), std::end(asItself), static_cast<signed char>(-1));
  // Inside a title or a style sheet every blank is the page's own.
  bool blanksAsTheyStand = false;
  for (const TpsChunkElement* e = aFirst; e; e = e->Next) {
    if (e->Kind == ceTag) {
      const Byte code = e->Tag->GetTagCode();
      if (code == TAG_TITLE || code == TAG_STYLE) blanksAsTheyStand = e->Tag->GetTagType() == ttOpening;
    }
    // The editor's filler that holds a place for the caret (beside a
    // table) is none of the page's text.
    if (e->Kind == ceChar && e->Placeholder) {
      if (e == aLast) break;
      continue;
    }
    if (e->Kind == ceChar && e->Char < 0x80 && !e->FromEntity) {
      if ((e->Char == ' ' || e->Char == '\t') && !blanksAsTheyStand && FoldsIntoNextBlank(e)) {
        if (e == aLast) break;
        continue;
      }
      signed char& plain = asItself[e->Char];
      if (plain < 0) plain = !kAlwaysEscaped[e->Char] && aEncoding.CanEncode(e->Char);
      if (plain) {
        aPlain(static_cast<char>(e->Char));
        if (e == aLast) break;
        continue;
      }
    }
    if (e->Kind == ceChar) {
      char32_t code = e->Char;
      bool fromEntity = e->FromEntity;
      if (IsHighSurrogate(e->Char) && e != aLast && e->Next && e->Next->Kind == ceChar &&
          IsLowSurrogate(e->Next->Char)) {
        code = 0x10000 + ((e->Char - 0xD800) << 10) + (e->Next->Char - 0xDC00);
        fromEntity = fromEntity || e->Next->FromEntity;
        e = e->Next;
      }
      aCharacter(code, fromEntity);
    } else {
      aOther(e);
    }
    if (e == aLast) break;
  }
}

}  // namespace

WideString TpsDataChunk::GetElementHtml(const TpsChunkElement* aElement, const AnsiString& aCursorText,
                                        bool aNumericCharRefs, const TpsCharacterEncoding& aEncoding) {
  WideString text;
  if (aElement->Kind == ceChar && aElement->Placeholder) return text;
  if (aElement->Kind == ceChar)
    AppendCharacterHtml(text, aElement->Char, aElement->FromEntity, aNumericCharRefs, aEncoding);
  else
    AppendOtherHtml(text, aElement, aCursorText);
  return text;
}

WideString TpsDataChunk::GetHtmlText(TpsChunkElement* aFirst, TpsChunkElement* aLast, const AnsiString& aCursorText,
                                     bool aNumericCharRefs, const TpsCharacterEncoding& aEncoding) const {
  TpsChunkElement* first = aFirst ? aFirst : FFirst;
  TpsChunkElement* last = aLast ? aLast : FLast;
  // Room for one unit an element and some, taken at once: a long text
  // grown by doubling copies itself again and again.
  size_t elements = 0;
  for (const TpsChunkElement* e = first; e; e = e->Next) {
    ++elements;
    if (e == last) break;
  }
  WideString html;
  html.reserve(std::max<size_t>(128, elements + elements / 8));
  WalkHtml(
      first, last, aEncoding, [&](char c) { html += static_cast<WideChar>(c); },
      [&](char32_t aCode, bool aFromEntity) { AppendCharacterHtml(html, aCode, aFromEntity, aNumericCharRefs, aEncoding); },
      [&](const TpsChunkElement* e) { AppendOtherHtml(html, e, aCursorText); });
  return html;
}

namespace {

// Text the writer takes as UTF-8 (a tag's, a comment's): valid bytes as
// they stand; anything else as the UTF-16 text made of it encodes.
void AppendUtf8Text(std::string& aOut, std::string_view aText) {
  if (rtl::IsValidUtf8(aText))
    aOut.append(aText);
  else
    aOut += rtl::WideToUtf8(rtl::Utf8ToWide(aText));
}

// A tag's text as it gives it, written in place: a save writes every tag
// of the page, and the text made apart first, its pieces joined in
// strings of their own, cost more than the writing.
void AppendTagTextUtf8(std::string& aOut, const TpsHtmlTag& aTag) {
  // A kind of tag that writes itself otherwise, or a hook on its text,
  // keeps its own road.
  if (typeid(aTag) != typeid(TpsHtmlTag) || aTag.OnGetText || aTag.GetName().empty()) {
    AppendUtf8Text(aOut, aTag.GetText());
    return;
  }
  const size_t start = aOut.size();
  aOut += aTag.GetTagType() == ttClosing ? "</" : "<";
  aOut += aTag.GetName();
  for (Integer i = 0, n = aTag.GetAttributeCount(); i < n; ++i)
    AppendAttributeText(aOut, aTag.GetAttributeName(i), aTag.GetAttributeValue(i), aTag.IsBareAttribute(i));
  aOut += aTag.GetTagType() == ttEmpty ? " />" : ">";
  if (rtl::IsValidUtf8(std::string_view(aOut).substr(start))) return;
  const std::string text = aOut.substr(start);
  aOut.resize(start);
  aOut += rtl::WideToUtf8(rtl::Utf8ToWide(text));
}

void AppendOtherHtmlUtf8(std::string& aOut, const TpsChunkElement* aElement, const AnsiString& aCursorText) {
  switch (aElement->Kind) {
    case ceTag:
      if (TpsDataChunk::IsCustomTag(aElement))
        AppendUtf8Text(aOut, aElement->Tag->CustomSource.Get());
      else
        AppendTagTextUtf8(aOut, *aElement->Tag);
      break;
    case ceCursor:
      AppendUtf8Text(aOut, aCursorText);
      break;
    case ceIgnore:
      AppendUtf8Text(aOut, aElement->Content->GetText());
      break;
    default:
      break;
  }
}

// AppendCharacterHtml's choice, in UTF-8.
void AppendCharacterHtmlUtf8(std::string& aOut, char32_t aCode, bool aFromEntity, bool aNumeric,
                             const TpsCharacterEncoding& aEncoding) {
  const TpsHtmlCodeTable& table = HtmlCodeTable();
  const bool escaped = aCode <= 0xFFFF && table.IsAlwaysEscaped(static_cast<Integer>(aCode));
  if (!escaped && !aFromEntity && aEncoding.CanEncode(aCode)) {
    rtl::AppendUtf8(aOut, aCode);
    return;
  }
  AnsiString entity;
  if (aCode > 0xFFFF || !table.GetEntity(static_cast<Integer>(aCode), entity) || aNumeric) {
    aOut += "&#";
    aOut += rtl::IntToStr(static_cast<rtl::Int64>(aCode));
    aOut += ';';
    return;
  }
  // Each byte of the name is one unit of the UTF-16 text.
  for (char c : entity) rtl::AppendUtf8(aOut, static_cast<unsigned char>(c));
}

}  // namespace

void TpsDataChunk::AppendHtmlBytes(std::string& aOut, TpsChunkElement* aFirst, TpsChunkElement* aLast,
                                   const AnsiString& aCursorText, bool aNumericCharRefs,
                                   const TpsCharacterEncoding& aEncoding) const {
  if (aEncoding.GetCodePage() != rtl::CP_UTF8) {
    aOut += aEncoding.Encode(GetHtmlText(aFirst, aLast, aCursorText, aNumericCharRefs, aEncoding)).bytes;
    return;
  }
  TpsChunkElement* first = aFirst ? aFirst : FFirst;
  TpsChunkElement* last = aLast ? aLast : FLast;
  // Plain characters are most of a page: they go out a run at a time, a
  // string's growth by one character being a call of its own each.
  char run[256];
  size_t held = 0;
  const auto flush = [&] {
    aOut.append(run, held);
    held = 0;
  };
  WalkHtml(
      first, last, aEncoding,
      [&](char c) {
        run[held++] = c;
        if (held == sizeof run) flush();
      },
      [&](char32_t aCode, bool aFromEntity) {
        flush();
        AppendCharacterHtmlUtf8(aOut, aCode, aFromEntity, aNumericCharRefs, aEncoding);
      },
      [&](const TpsChunkElement* e) {
        flush();
        AppendOtherHtmlUtf8(aOut, e, aCursorText);
      });
  flush();
}

AnsiString TpsDataChunk::GetElementText(const TpsChunkElement* aElement, const AnsiString& aCursorText,
                                        bool aNumericCharRefs) {
  switch (aElement->Kind) {
    case ceTag:
      return IsCustomTag(aElement) ? aElement->Tag->CustomSource : aElement->Tag->GetText();
    case ceChar:
      return EncodeEntities(WideString(1, aElement->Char), aNumericCharRefs);
    case ceCursor:
      return aCursorText;
    case ceIgnore:
      return aElement->Content->GetText();
    default:
      return {};
  }
}

// ---------------------------------------------------------------------------
// Plain text, characters, debug dump, fingerprint

WideString TpsDataChunk::GetPlainText() const {
  WideString text;
  Integer level = 0;
  bool hadText = false, started = false;
  // Counted as at a line start before anything is written, so a leading
  // block or line break writes no empty first line.
  bool atLineStart = true;
  const auto lineEnd = [&]() {
    if (!atLineStart) text += u"\r\n";
    atLineStart = true;
  };
  for (const TpsChunkElement* e = FFirst; e; e = e->Next) {
    if (IsBlockOpenTag(e)) {
      if (started)
        lineEnd();
      else
        started = true;
      const bool wasAtStart = atLineStart;
      text.append(static_cast<size_t>(2 * level), u' ');
      atLineStart = wasAtStart;
      ++level;
      hadText = false;
    } else if (IsBlockCloseTag(e)) {
      if (level > 0) --level;
      if (!hadText) atLineStart = false;
      lineEnd();
    } else if (IsTagElement(e) && e->Tag->GetTagCode() == TAG_BR) {
      lineEnd();
      atLineStart = false;
    } else if (e->Kind == ceChar) {
      text += e->Char;
      atLineStart = false;
      hadText = true;
    }
  }
  if (text.size() >= 2 && text[text.size() - 2] == u'\r') text.resize(text.size() - 2);
  return text;
}

AnsiString TpsDataChunk::ToSystemCharacters(WideString aText) {
  const WideChar nbsp = static_cast<WideChar>(HtmlCodeTable().GetNbspChar());
  std::replace(aText.begin(), aText.end(), nbsp, u' ');
  return rtl::WideToUtf8(aText);
}

AnsiString TpsDataChunk::GetCharacters() const {
  WideString text;
  for (const TpsChunkElement* e = FFirst; e; e = e->Next)
    if (e->Kind == ceChar) text += e->Char;
  return ToSystemCharacters(std::move(text));
}

AnsiString TpsDataChunk::GetSelectedText() const {
  WideString text;
  for (const TpsChunkElement* e = FFirst; e; e = e->Next)
    if (e->Kind == ceChar && e->Selected) text += e->Char;
  return rtl::WideToUtf8(text);
}

WideString TpsDataChunk::GetDebugText() const {
  WideString text;
  const WideChar nbsp = static_cast<WideChar>(HtmlCodeTable().GetNbspChar());
  for (const TpsChunkElement* e = FFirst; e; e = e->Next) {
    switch (e->Kind) {
      case ceTag: text += rtl::Utf8ToWide(e->Tag->GetText()); break;
      case ceChar: text += e->Char == nbsp ? u' ' : e->Char; break;
      case ceCursor: text += u'|'; break;
      case ceMarker:
        text += u"@M";
        AppendAscii(text, rtl::IntToStr(e->MarkerNo));
        text += u'@';
        break;
      case ceIgnore: text += rtl::Utf8ToWide(e->Content->GetText()); break;
      case ceNode: break;
    }
  }
  return text;
}

uint32_t TpsDataChunk::GetCharacterIdsCrc() const {
  // Taken for every line each time live spelling reads a block: each id's
  // four bytes (lowest first) go into the CRC in one step.
  TpsCrc32 crc;
  for (const TpsChunkElement* e = FFirst; e; e = e->Next)
    if (e->Kind == ceChar) crc.AddLittleEndian32(static_cast<uint32_t>(e->Id));
  return crc.Value();
}

// ---------------------------------------------------------------------------
// Positions

namespace {

// Visits the characters counted under the leading-blanks rule (with
// aWordBreaks also the elements that end a word).
template <typename Visit>
void ForCountedCharacters(TpsChunkElement* aFirst, bool aSkipLeadingBlanks, bool aStopAtCursor, Visit aVisit,
                          bool aWordBreaks = false) {
  bool leading = aSkipLeadingBlanks;
  for (TpsChunkElement* e = aFirst; e; e = e->Next) {
    if (aStopAtCursor && e->Kind == ceCursor) return;
    if (e->Kind != ceChar && !(aWordBreaks && TpsDataChunk::EndsWord(e))) continue;
    if (leading && TpsDataChunk::IsSpaceOrTab(e)) continue;
    leading = false;
    if (!aVisit(e)) return;
  }
}

}  // namespace

Integer TpsDataChunk::CountCharacters(bool aSkipLeadingBlanks, bool aStopAtCursor) const {
  Integer count = 0;
  ForCountedCharacters(FFirst, aSkipLeadingBlanks, aStopAtCursor, [&](TpsChunkElement*) {
    ++count;
    return true;
  });
  return count;
}

TpsChunkElement* TpsDataChunk::GetCharacterByIndex(Integer aIndex, bool aSkipLeadingBlanks) const {
  TpsChunkElement* found = nullptr;
  Integer index = 0;
  if (aIndex < 0) return nullptr;
  ForCountedCharacters(FFirst, aSkipLeadingBlanks, false, [&](TpsChunkElement* e) {
    if (index++ == aIndex) found = e;
    return found == nullptr;
  });
  return found;
}

Integer TpsDataChunk::CountTextPositions(bool aSkipLeadingBlanks, bool aStopAtCursor) const {
  Integer count = 0;
  ForCountedCharacters(
      FFirst, aSkipLeadingBlanks, aStopAtCursor,
      [&](TpsChunkElement*) {
        ++count;
        return true;
      },
      true);
  return count;
}

TpsChunkElement* TpsDataChunk::GetTextPositionByIndex(Integer aIndex, bool aSkipLeadingBlanks) const {
  TpsChunkElement* found = nullptr;
  Integer index = 0;
  if (aIndex < 0) return nullptr;
  ForCountedCharacters(
      FFirst, aSkipLeadingBlanks, false,
      [&](TpsChunkElement* e) {
        if (index++ == aIndex) found = e;
        return found == nullptr;
      },
      true);
  return found;
}

Integer TpsDataChunk::GetCursorOffset() const {
  if (!HasCursor()) return -1;
  return CountCharacters(false, true);
}

Integer TpsDataChunk::GetCharacterCountAfterCursor(bool aCountBlanks) const {
  TpsChunkElement* cursor = GetCursor();
  if (!cursor) return -1;
  Integer count = 0;
  for (const TpsChunkElement* e = cursor->Next; e; e = e->Next)
    if (e->Kind == ceChar && (aCountBlanks || !IsSpaceOrTab(e))) ++count;
  return count;
}

bool TpsDataChunk::FindText(const WideString& aText, bool aMatchCase, bool aForward, uint32_t& aStartId,
                            uint32_t& aEndId) const {
  aStartId = aEndId = 0;
  const TpsChunkElement* cursor = GetCursor();
  if (!cursor) return false;
  return FindTextFrom(cursor, aText, aMatchCase, aForward, aStartId, aEndId);
}

bool TpsDataChunk::FindTextFrom(const TpsChunkElement* aFrom, const WideString& aText, bool aMatchCase, bool aForward,
                                uint32_t& aStartId, uint32_t& aEndId) const {
  aStartId = aEndId = 0;
  if (!FFirst) return false;
  const std::vector<TpsListStretch> whole{{FFirst, FLast}};
  return FindTextAmong(whole, {0, const_cast<TpsChunkElement*>(aFrom)}, aText, aMatchCase, aForward, aStartId, aEndId);
}

bool TpsDataChunk::FindTextAmong(const std::vector<TpsListStretch>& aStretches, TpsStretchPlace aFrom,
                                 const WideString& aText, bool aMatchCase, bool aForward, uint32_t& aStartId,
                                 uint32_t& aEndId) {
  aStartId = aEndId = 0;
  if (aText.empty()) return false;
  const WideString pattern = aMatchCase ? aText : TpsStrings::WideLowerCase(aText);
  const size_t length = pattern.size();
  // The characters of the current match in walking order; after a
  // mismatch the search starts again at the character after the failed
  // match's first one, so no occurrence is missed ("aab" in "aaab").
  std::vector<TpsStretchPlace> matched;
  TpsStretchPlace p = aFrom.At ? StepInStretches(aStretches, aFrom, aForward) : StretchesEnd(aStretches, aForward);
  while (p.At) {
    const TpsChunkElement* e = p.At;
    if (IsBlockTag(e) || TagCodeOf(e) == TAG_BR) {
      matched.clear();
    } else if (e->Kind == ceChar) {
      const size_t count = matched.size();
      const WideChar expected = pattern[aForward ? count : length - count - 1];
      const WideChar actual =
          aMatchCase ? e->Char : TpsStrings::WideLowerCase(WideString(1, e->Char))[0];
      if (actual == expected) {
        matched.push_back(p);
        if (matched.size() == length) {
          aStartId = (aForward ? matched.front() : matched.back()).At->Id;
          aEndId = (aForward ? matched.back() : matched.front()).At->Id;
          return true;
        }
      } else if (count > 0) {
        const TpsStretchPlace restart = matched.front();
        matched.clear();
        p = StepInStretches(aStretches, restart, aForward);
        continue;
      }
    }
    p = StepInStretches(aStretches, p, aForward);
  }
  return false;
}

TpsStretchPlace StretchesEnd(const std::vector<TpsListStretch>& aStretches, bool aFirst) {
  if (aFirst) {
    for (size_t i = 0; i < aStretches.size(); ++i)
      if (aStretches[i].First) return {i, aStretches[i].First};
  } else {
    for (size_t i = aStretches.size(); i-- > 0;)
      if (aStretches[i].Last) return {i, aStretches[i].Last};
  }
  return {aStretches.size(), nullptr};
}

TpsStretchPlace StepInStretches(const std::vector<TpsListStretch>& aStretches, TpsStretchPlace aPlace, bool aForward) {
  const TpsListStretch& here = aStretches[aPlace.Stretch];
  if (aForward) {
    if (aPlace.At != here.Last) return {aPlace.Stretch, aPlace.At->Next};
    for (size_t i = aPlace.Stretch + 1; i < aStretches.size(); ++i)
      if (aStretches[i].First) return {i, aStretches[i].First};
    return {aStretches.size(), nullptr};
  }
  if (aPlace.At != here.First) return {aPlace.Stretch, aPlace.At->Prev};
  for (size_t i = aPlace.Stretch; i-- > 0;)
    if (aStretches[i].Last) return {i, aStretches[i].Last};
  return {aStretches.size(), nullptr};
}

TpsStretchPlace FindInStretches(const std::vector<TpsListStretch>& aStretches,
                                const std::function<bool(const TpsChunkElement*)>& aTest) {
  for (size_t i = 0; i < aStretches.size(); ++i)
    for (TpsChunkElement* e = aStretches[i].First; e; e = e == aStretches[i].Last ? nullptr : e->Next)
      if (aTest(e)) return {i, e};
  return {aStretches.size(), nullptr};
}

}  // namespace htmldoc
