#pragma once
// Re-indents generated HTML text: block elements on lines of their own,
// indented by nesting depth, a blank line after every top-level block, and
// long text lines broken at blanks. Text only; nothing is parsed into a
// document.
#include <cstddef>
#include <string_view>
#include <utility>
#include <vector>

#include "rtl/Types.h"

namespace htmledit {

using rtl::AnsiString;
using rtl::Integer;

class TpsHtmlBeautifier {
 public:
  TpsHtmlBeautifier(Integer aIndentationSize, Integer aLineLength)
      : FIndentationSize(aIndentationSize), FLineLength(aLineLength) {}

  // Lines end with CR LF. The content of script, style, pre and textarea
  // elements is copied as it stands.
  void Beautify(const AnsiString& aHtml, AnsiString& aResult);
  // The same text put after what aOut holds already, with room kept for
  // aMore bytes more after it: a page's head, body and tail go into one
  // buffer, grown once.
  void BeautifyAppending(const AnsiString& aHtml, AnsiString& aOut, size_t aMore = 0);
  // The ids of elements the host wraps a page's content in for its own use
  // and takes out again before the page is stored: they take no line and no
  // level, so that the page is laid out the same with them and without
  // them. Their end tags are known by the element they close.
  void SetWrapperIds(std::vector<AnsiString> aIds);

 private:
  void Append(const char* aText, size_t aCount);
  void Append(std::string_view aText) { Append(aText.data(), aText.size()); }
  // A line feed after a carriage return ends the line; every other
  // character adds to it.
  void AppendChar(char c) {
    if (c == '\n' && !FOutput.empty() && FOutput.back() == '\r') {
      FOutput += c;
      FLineLengthNow = 0;
      FLineBlank = true;
      return;
    }
    FOutput += c;
    Count(c);
  }
  // Characters, not bytes: continuation bytes of UTF-8 add nothing.
  void Count(char c) {
    if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++FLineLengthNow;
    if (c != ' ') FLineBlank = false;
  }
  void AppendBlanks(size_t aCount);
  void IndentationStep();
  // A wrapper's tag goes in as if it were not there: the line stays as
  // long and as blank as it was.
  void AppendUnseen(std::string_view aText);
  bool IsWrapperTag(std::string_view aText) const;
  // Whether the end tag of a block named aName closes a wrapper; the open
  // blocks from the one it closes on are forgotten.
  bool ClosesWrapper(const AnsiString& aName);

  Integer FIndentationSize;
  Integer FLineLength;
  // Working state of one run.
  AnsiString FOutput;
  Integer FLevel = 0;
  size_t FLineLengthNow = 0;  // characters of the current line
  bool FLineBlank = true;     // the current line is empty or only blanks
  std::vector<AnsiString> FWrapperIds;
  // An id holding other bytes than ASCII could be read out of bytes that
  // do not spell it; such ids are looked for in each tag read whole.
  bool FWrapperIdsAscii = true;
  // While wrapper ids are set: the open blocks, innermost last, and which
  // of them are wrappers.
  std::vector<std::pair<AnsiString, bool>> FOpenBlocks;
};

void BeautifyHtml(const AnsiString& aHtml, Integer aIndentationSize, Integer aLineLength,
                  AnsiString& aResult);

}  // namespace htmledit
