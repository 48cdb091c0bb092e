#include "htmledit/control/psHtmlBeautifier.h"

#include <algorithm>
#include <string_view>
#include <utility>

#include "htmledit/doc/psTagParser.h"
#include "htmledit/doc/psTagText.h"

namespace htmledit {

namespace {

bool IsBlockName(std::string_view aName) {
  // Asked of every tag written: most names are ruled out by their length.
  switch (aName.size()) {
    case 1:
      return aName[0] == 'p';
    case 2:
      return aName == "ul" || aName == "ol" || aName == "li" || aName == "td" || aName == "th" || aName == "tr" ||
             (aName[0] == 'h' && aName[1] >= '1' && aName[1] <= '6');
    case 3:
      return aName == "div";
    case 5:
      return aName == "table";
    case 10:
      return aName == "blockquote";
    default:
      return false;
  }
}

// Elements whose content means what it says to the letter: re-flowing it
// would change preformatted text or a script's meaning.
bool IsVerbatimName(std::string_view aName) {
  return aName == "script" || aName == "style" || aName == "pre" || aName == "textarea";
}

char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + ('a' - 'A')) : c; }

// Where "</" and aName (ASCII case ignored) stand from aFrom on, or npos.
size_t FindClosing(const AnsiString& aText, size_t aFrom, const AnsiString& aName) {
  for (size_t at = aText.find("</", aFrom); at != AnsiString::npos; at = aText.find("</", at + 1)) {
    size_t i = 0;
    while (i < aName.size() && at + 2 + i < aText.size() && AsciiLower(aText[at + 2 + i]) == aName[i]) ++i;
    if (i == aName.size()) return at;
  }
  return AnsiString::npos;
}

// The name of the tag whose text (from its "<" to the ">" that ends it)
// is aText, lower-cased, when it can be a block's or a verbatim element's:
// the only names the run asks about, all of them ASCII and at most ten
// letters long. The tag parser reads the same name, and allocates for
// each tag to do it; a name it would read out of other bytes than ASCII
// is left to it.
AnsiString SpecialName(std::string_view aText) {
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  // The body between "<" and the ">" that ends the tag, where the parser's
  // end of the tag stands too.
  const std::string_view body = aText.substr(1, aText.size() - 2);
  size_t at = 0;
  while (at < body.size() && blank(body[at])) ++at;
  const size_t start = at;
  while (at < body.size() && !blank(body[at]) && !(body[at] == '/' && at > start)) ++at;
  std::string_view name = body.substr(start, at - start);
  for (char c : name)
    if (static_cast<unsigned char>(c) >= 0x80) return htmldoc::TpsMarkupTagParser::ReadName(aText);
  if (!name.empty() && name[0] == '/') name.remove_prefix(1);
  constexpr size_t kLongest = 10;  // "blockquote"
  if (name.size() > kLongest) return {};
  AnsiString lower(name);
  for (char& c : lower) c = AsciiLower(c);
  return lower;
}

}  // namespace

void TpsHtmlBeautifier::Append(const char* aText, size_t aCount) {
  // One pass over the text, nearly always a tag: its characters counted
  // together, a line feed ending the line; the runs between line feeds go
  // in whole.
  size_t from = 0, characters = 0;
  bool blanks = true;
  for (size_t i = 0; i < aCount; ++i) {
    const char c = aText[i];
    if (c == '\n') {
      FLineLengthNow += characters;
      FLineBlank = FLineBlank && blanks;
      FOutput.append(aText + from, i - from);
      AppendChar('\n');
      from = i + 1;
      characters = 0;
      blanks = true;
      continue;
    }
    characters += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    blanks = blanks && c == ' ';
  }
  FLineLengthNow += characters;
  FLineBlank = FLineBlank && blanks;
  FOutput.append(aText + from, aCount - from);
}

void TpsHtmlBeautifier::AppendBlanks(size_t aCount) {
  // Blanks leave a line as blank as it was.
  FOutput.append(aCount, ' ');
  FLineLengthNow += aCount;
}

void TpsHtmlBeautifier::IndentationStep() {
  const size_t want = static_cast<size_t>(std::max(FLevel, 0)) * static_cast<size_t>(std::max(FIndentationSize, 0));
  if (FLineBlank) {
    if (FLineLengthNow < want) AppendBlanks(want - FLineLengthNow);
  } else {
    Append("\r\n", 2);
    AppendBlanks(want);
  }
}

void TpsHtmlBeautifier::AppendUnseen(std::string_view aText) {
  const size_t length = FLineLengthNow;
  const bool blank = FLineBlank;
  FOutput.append(aText.data(), aText.size());
  FLineLengthNow = length;
  FLineBlank = blank;
}

void TpsHtmlBeautifier::SetWrapperIds(std::vector<AnsiString> aIds) {
  FWrapperIds = std::move(aIds);
  FWrapperIdsAscii = std::all_of(FWrapperIds.begin(), FWrapperIds.end(), [](const AnsiString& aId) {
    return std::all_of(aId.begin(), aId.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
  });
}

bool TpsHtmlBeautifier::IsWrapperTag(std::string_view aText) const {
  // Asked of every block's opening tag a save writes, and reading a tag
  // whole allocates for it and for each of its attributes. A value is read
  // as the bytes it is written in (only bytes that are no UTF-8 become
  // U+FFFD), so a tag none of whose bytes spell a wrapper's id cannot carry
  // it: nearly every tag is settled by a search of its text.
  if (FWrapperIdsAscii &&
      std::none_of(FWrapperIds.begin(), FWrapperIds.end(),
                   [aText](const AnsiString& aId) { return !aId.empty() && aText.find(aId) != aText.npos; }))
    return false;
  const AnsiString id = htmldoc::TpsMarkupTag(AnsiString(aText)).GetAttribute("id");
  return !id.empty() && std::find(FWrapperIds.begin(), FWrapperIds.end(), id) != FWrapperIds.end();
}

bool TpsHtmlBeautifier::ClosesWrapper(const AnsiString& aName) {
  for (size_t i = FOpenBlocks.size(); i-- > 0;) {
    if (FOpenBlocks[i].first != aName) continue;
    const bool wrapper = FOpenBlocks[i].second;
    FOpenBlocks.resize(i);
    return wrapper;
  }
  return false;
}

namespace {

// The kind of a tag whose text is its name alone ("<p>", "</LI>") is
// plain from its text; the rest is read whole. Nearly every block tag a
// page writes has no attribute, and reading each whole cost the run more
// than copying it.
rtl::Byte TagTypeOf(std::string_view aText, const AnsiString& aName) {
  const auto nameAt = [&](size_t aFrom) {
    if (aText.size() != aFrom + aName.size() + 1 || aText.back() != '>') return false;
    for (size_t i = 0; i < aName.size(); ++i)
      if (AsciiLower(aText[aFrom + i]) != aName[i]) return false;
    return true;
  };
  if (!aName.empty() && aText.size() > 1 && aText[0] == '<') {
    if (aText[1] == '/' ? nameAt(2) : nameAt(1)) return aText[1] == '/' ? htmldoc::ttClosing : htmldoc::ttOpening;
  }
  return htmldoc::TpsMarkupTag(AnsiString(aText)).GetTagType();
}

}  // namespace

void TpsHtmlBeautifier::Beautify(const AnsiString& aHtml, AnsiString& aResult) {
  AnsiString out;
  BeautifyAppending(aHtml, out);
  aResult = std::move(out);
}

void TpsHtmlBeautifier::BeautifyAppending(const AnsiString& aHtml, AnsiString& aOut, size_t aMore) {
  FOutput = std::move(aOut);
  // Indentation and line ends add about a third to a page of short
  // blocks; a buffer outgrown at the end would be copied whole into a new
  // one, fresh memory the system hands out page by page. Room asked for
  // and never written costs no memory.
  FOutput.reserve(FOutput.size() + aHtml.size() + aHtml.size() / 2 + aMore);
  FLevel = 0;
  FLineLengthNow = 0;
  FLineBlank = true;
  FOpenBlocks.clear();
  const bool wrappers = !FWrapperIds.empty();
  size_t pos = 0;
  const size_t n = aHtml.size();
  while (pos < n) {
    const char c = aHtml[pos];
    if (c == '<') {
      // The tag ends where every reader of tags ends it: a ">" inside a
      // quoted value (a module tag in a title, "a > b") is the value's, and
      // a line break put after it would change the value.
      bool stoppedAtLt = false;
      const size_t tagEnd = htmldoc::FindTagEnd(
          [&](size_t k) { return pos + k < n ? static_cast<int>(static_cast<unsigned char>(aHtml[pos + k])) : -1; },
          false, stoppedAtLt);
      const size_t close = tagEnd == htmldoc::kNoTagEnd ? AnsiString::npos : pos + tagEnd;
      if (close == AnsiString::npos) {
        Append(aHtml.data() + pos, n - pos);
        break;
      }
      const std::string_view text(aHtml.data() + pos, close - pos + 1);
      // Most tags are neither blocks nor verbatim and go out as they
      // stand: only those are read whole, for their kind.
      const AnsiString name = SpecialName(text);
      rtl::Byte kind = htmldoc::ttOpening;
      if (IsBlockName(name) || IsVerbatimName(name)) kind = TagTypeOf(text, name);
      const bool block = IsBlockName(name);
      if (wrappers && block && kind == htmldoc::ttOpening) {
        FOpenBlocks.emplace_back(name, IsWrapperTag(text));
        if (FOpenBlocks.back().second) {
          AppendUnseen(text);
          pos = close + 1;
          continue;
        }
      } else if (wrappers && block && kind == htmldoc::ttClosing && ClosesWrapper(name)) {
        AppendUnseen(text);
        pos = close + 1;
        continue;
      }
      if (kind == htmldoc::ttOpening && block) {
        IndentationStep();
        Append(text);
        Append("\r\n", 2);
        ++FLevel;
      } else if (kind == htmldoc::ttClosing && block) {
        --FLevel;
        IndentationStep();
        Append(text);
        if (FLevel == 0) Append("\r\n\r\n", 4);
      } else {
        if (FLineBlank) IndentationStep();
        Append(text);
      }
      pos = close + 1;
      if (kind == htmldoc::ttOpening && IsVerbatimName(name)) {
        const size_t end = FindClosing(aHtml, pos, name);
        if (end == AnsiString::npos) {
          Append(aHtml.data() + pos, n - pos);
          break;
        }
        Append(aHtml.data() + pos, end - pos);
        // The closing tag follows the content as it stands: indented, it
        // would add blanks (or a line) to the element's text.
        const size_t closeEnd = aHtml.find('>', end);
        if (closeEnd == AnsiString::npos) {
          Append(aHtml.data() + end, n - end);
          break;
        }
        Append(aHtml.data() + end, closeEnd + 1 - end);
        pos = closeEnd + 1;
      }
      continue;
    }
    if ((c == ' ' || c == '\r' || c == '\n') && FLineBlank) {
      // Dropped, line ends too: they would add a blank line every time
      // text that was written indented is indented again (the verbatim
      // content of a kept element goes out to the body view and back).
    } else if (FLineBlank) {
      IndentationStep();
      AppendChar(c);
    } else if (c == ' ' && FLineLengthNow > static_cast<size_t>(std::max(FLineLength, 0))) {
      Append("\r\n", 2);
    } else if (c != ' ' && c != '\n') {
      // A word on a line already begun: up to the next blank, tag or line
      // feed nothing can break the line or end it, so it goes in whole.
      // Text is most of a page, and byte by byte it cost most of the run.
      size_t end = pos;
      size_t characters = 0;
      for (; end < n; ++end) {
        const char d = aHtml[end];
        if (d == '<' || d == ' ' || d == '\n') break;
        if ((static_cast<unsigned char>(d) & 0xC0) != 0x80) ++characters;
      }
      FOutput.append(aHtml.data() + pos, end - pos);
      FLineLengthNow += characters;
      pos = end;
      continue;
    } else {
      AppendChar(c);
    }
    ++pos;
  }
  aOut = std::move(FOutput);
  FOutput.clear();
}

void BeautifyHtml(const AnsiString& aHtml, Integer aIndentationSize, Integer aLineLength,
                  AnsiString& aResult) {
  TpsHtmlBeautifier beautifier(aIndentationSize, aLineLength);
  beautifier.Beautify(aHtml, aResult);
}

}  // namespace htmledit
