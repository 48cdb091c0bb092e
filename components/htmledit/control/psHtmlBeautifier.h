#pragma once
// Re-indents generated HTML text: block elements on lines of their own,
// indented by nesting depth, a blank line after every top-level block, and
// long text lines broken at blanks. Text only; nothing is parsed into a
// document.
#include <cstddef>
#include <string_view>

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

  Integer FIndentationSize;
  Integer FLineLength;
  // Working state of one run.
  AnsiString FOutput;
  Integer FLevel = 0;
  size_t FLineLengthNow = 0;  // characters of the current line
  bool FLineBlank = true;     // the current line is empty or only blanks
};

void BeautifyHtml(const AnsiString& aHtml, Integer aIndentationSize, Integer aLineLength,
                  AnsiString& aResult);

}  // namespace htmledit
