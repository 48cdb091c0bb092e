#include "htmledit/doc/psCustomBlocks.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace htmldoc {

AnsiString CustomSourceName(const AnsiString& aSource) {
  size_t at = 0;
  if (at < aSource.size() && aSource[at] == '<') ++at;
  if (at < aSource.size() && aSource[at] == '/') ++at;
  AnsiString name;
  for (; at < aSource.size(); ++at) {
    const char c = aSource[at];
    const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    const bool digit = c >= '0' && c <= '9';
    if (!letter && !(digit && !name.empty())) break;
    name += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  }
  return name;
}

bool IsBlockElementName(const AnsiString& aName) {
  // The block-level elements of HTML that the editor's tag table lacks,
  // and a list item the parser keeps as written because no list holds it
  // (an item of a menu or a dir): a browser still gives it a line of its own.
  static constexpr std::array<std::string_view, 25> kBlocks = {
      "address", "article", "aside",  "center", "dd",  "details", "dialog",  "dir",
      "dl",      "dt",      "fieldset", "figcaption", "figure", "footer", "form", "header",
      "hgroup",  "legend",  "li",     "main",   "menu",   "nav", "pre",     "section", "summary"};
  return std::find(kBlocks.begin(), kBlocks.end(), std::string_view(aName)) != kBlocks.end();
}

bool IsCustomBlockTag(const TpsChunkElement* e) {
  return TpsDataChunk::IsCustomTag(e) && IsBlockElementName(CustomSourceName(e->Tag->CustomSource.Get()));
}

}  // namespace htmldoc

namespace htmldoc {

bool IsFormControlName(const AnsiString& aName) {
  return aName == "input" || aName == "select" || aName == "textarea" || aName == "button";
}

bool IsFormControlOpenTag(const TpsChunkElement* e) {
  return TpsDataChunk::IsCustomOpenTag(e) && IsFormControlName(CustomSourceName(e->Tag->CustomSource.Get()));
}

TpsChunkElement* FormControlEnd(TpsChunkElement* aOpen) {
  if (!IsFormControlOpenTag(aOpen)) return nullptr;
  Integer depth = 0;
  for (TpsChunkElement* e = aOpen->Next; e; e = e->Next) {
    if (TpsDataChunk::IsCustomOpenTag(e)) {
      ++depth;
    } else if (TpsDataChunk::IsCustomCloseTag(e)) {
      // The pair's closing tag carries its opening tag's source; another's
      // closes a pair the control lies in (its own went with another block).
      if (depth == 0) return e->Tag->CustomSource.Get() == aOpen->Tag->CustomSource.Get() ? e : nullptr;
      --depth;
    }
  }
  return nullptr;
}

TpsChunkElement* FormControlStart(TpsChunkElement* aClose) {
  if (!TpsDataChunk::IsCustomCloseTag(aClose)) return nullptr;
  Integer depth = 0;
  for (TpsChunkElement* e = aClose->Prev; e; e = e->Prev) {
    if (TpsDataChunk::IsCustomCloseTag(e)) {
      ++depth;
    } else if (TpsDataChunk::IsCustomOpenTag(e)) {
      if (depth == 0)
        return IsFormControlOpenTag(e) && e->Tag->CustomSource.Get() == aClose->Tag->CustomSource.Get() ? e : nullptr;
      --depth;
    }
  }
  return nullptr;
}

}  // namespace htmldoc
