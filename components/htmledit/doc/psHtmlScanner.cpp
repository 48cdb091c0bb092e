/*
 * Cuts page text into tags, text runs and raw element content. Characters come first from
 * pushed-back text, then from the input. Lookahead through At consumes nothing: a method measures
 * a length from the current position, then Advance takes that much. Text put back by PushBack is
 * read again like the page's own, which is how a run-time variable's replacement gets into the
 * stream. Only input characters enter FRing, which Context quotes.
 */
#include "htmledit/doc/psHtmlScanner.h"

#include <algorithm>

#include "htmledit/doc/psTagParser.h"
#include "htmledit/doc/psTagText.h"

namespace htmldoc {

namespace {

int AsciiLower(int c) { return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c; }

}  // namespace

void TpsHtmlScanner::Reset(AnsiString aText) {
  FSource = std::move(aText);
  FPos = 0;
  FPush.clear();
  FPushPos = 0;
}

bool TpsHtmlScanner::AtTagStart() const { return At(0) == '<' && StartsTag(At(1)); }

// Has no end check, so a character must be left: past the end, FPos would exceed the size and the
// subtraction in Advance would wrap.
char TpsHtmlScanner::Read() {
  if (FPushPos < FPush.size()) {
    const char c = FPush[FPushPos++];
    ++FReadCount;
    if (FPushPos == FPush.size()) {
      FPush.clear();
      FPushPos = 0;
    }
    return c;
  }
  const char c = FSource[FPos++];
  ++FReadCount;
  FRing.Add(c);
  return c;
}

// Takes at most what is left. With "abc" pushed back and aCount 5, three characters come from
// FPush and two from FSource, and only those two reach FRing.
void TpsHtmlScanner::Advance(size_t aCount, AnsiString* aOut) {
  const size_t pushed = FPush.size() - FPushPos;
  if (pushed > 0) {
    const size_t n = std::min(aCount, pushed);
    if (aOut) aOut->append(FPush, FPushPos, n);
    FPushPos += n;
    FReadCount += n;
    aCount -= n;
    if (FPushPos == FPush.size()) {
      FPush.clear();
      FPushPos = 0;
    }
  }
  const size_t n = std::min(aCount, FSource.size() - FPos);
  if (n == 0) return;
  const std::string_view taken(FSource.data() + FPos, n);
  if (aOut) aOut->append(taken);
  FRing.AddText(taken);
  FPos += n;
  FReadCount += n;
}

void TpsHtmlScanner::Consume(size_t aCount) { Advance(aCount, nullptr); }

AnsiString TpsHtmlScanner::Take(size_t aCount) {
  AnsiString text;
  Advance(aCount, &text);
  return text;
}

// Goes before pushed-back text still unread: "ab" put back ahead of "cd" reads "abcd". FReadCount
// is not lowered, so these characters count again.
void TpsHtmlScanner::PushBack(std::string_view aText) {
  if (aText.empty()) return;
  AnsiString rest(aText);
  rest.append(FPush, FPushPos, AnsiString::npos);
  FPush = std::move(rest);
  FPushPos = 0;
}

AnsiString TpsHtmlScanner::Context() const {
  AnsiString text = FRing.GetText();
  // The buffer may begin inside a character of several bytes.
  size_t start = 0;
  while (start < text.size() && start < 3 && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80) ++start;
  // A UTF-8 character has at most three continuation bytes, hence the limit of three.
  return text.substr(start);
}

size_t TpsHtmlScanner::Find(std::string_view aPattern, size_t aFrom) const {
  for (size_t k = aFrom; At(k) >= 0; ++k) {
    size_t i = 0;
    while (i < aPattern.size() && At(k + i) == static_cast<unsigned char>(aPattern[i])) ++i;
    if (i == aPattern.size()) return k;
  }
  return kNoTagEnd;
}

bool TpsHtmlScanner::ReadTagText(AnsiString& aText) {
  const auto startsWith = [this](std::string_view aPrefix) {
    for (size_t i = 0; i < aPrefix.size(); ++i)
      if (At(i) != static_cast<unsigned char>(aPrefix[i])) return false;
    return true;
  };
  size_t length;
  if (startsWith("<!--")) {
    // Searching from offset 2 lets the opening dashes also close the comment, so "<!-->" is
    // complete at five characters.
    const size_t at = Find("-->", 2);
    length = at == kNoTagEnd ? kNoTagEnd : at + 3;
  } else if (startsWith("<![CDATA[")) {
    // Tested before the plain "<!" case, which would end the section at its first ">".
    const size_t at = Find("]]>", 9);
    length = at == kNoTagEnd ? kNoTagEnd : at + 3;
  } else if (startsWith("<!") || startsWith("<?")) {
    const size_t at = Find(">", 2);
    length = at == kNoTagEnd ? kNoTagEnd : at + 1;
  } else {
    bool stoppedAtLt = false;
    const size_t at = FindTagEnd([this](size_t k) { return At(k); }, false, stoppedAtLt);
    length = at == kNoTagEnd ? kNoTagEnd : at + 1;
  }
  aText.clear();
  if (length == kNoTagEnd) {
    // No end was found: the count exceeds any text, so all the rest is taken.
    Advance(kNoTagEnd, &aText);
    return false;
  }
  Advance(length, &aText);
  return true;
}

// A "%" at offset 0 does not stop the run, so one that ReadRuntimeVariable put back is read as
// text. "50% off" stops at 2.
size_t TpsHtmlScanner::TextRunLength(bool aStopAtPercent, bool aStopAtTag) const {
  const auto stopsAt = [&](size_t k, int c) {
    return (aStopAtTag && c == '<' && StartsTag(At(k + 1))) || (aStopAtPercent && c == '%' && k > 0);
  };
  // The pushed-back text, then the input itself read in place.
  const size_t pushed = FPush.size() - FPushPos;
  for (size_t k = 0; k < pushed; ++k)
    if (stopsAt(k, static_cast<unsigned char>(FPush[FPushPos + k]))) return k;
  const char* const text = FSource.data() + FPos;
  const size_t rest = FSource.size() - FPos;
  for (size_t i = 0; i < rest; ++i) {
    const char c = text[i];
    if (c != '<' && c != '%') continue;
    if (stopsAt(pushed + i, static_cast<unsigned char>(c))) return pushed + i;
  }
  return pushed + rest;
}

AnsiString TpsHtmlScanner::ReadTextRun(bool aStopAtPercent, bool aStopAtTag) {
  AnsiString run;
  Advance(TextRunLength(aStopAtPercent, aStopAtTag), &run);
  return run;
}

void TpsHtmlScanner::AppendTextRun(bool aStopAtPercent, bool aStopAtTag, AnsiString& aText) {
  Advance(TextRunLength(aStopAtPercent, aStopAtTag), &aText);
}

// aName must be lower case, since only the page's letters are folded. The closing tag stays
// unread; without one, everything left is content.
AnsiString TpsHtmlScanner::ReadRawContent(const AnsiString& aName) {
  size_t k = 0;
  for (int c; (c = At(k)) >= 0; ++k) {
    if (c == '<' && At(k + 1) == '/') {
      size_t i = 0;
      while (i < aName.size() && AsciiLower(At(k + 2 + i)) == static_cast<unsigned char>(aName[i])) ++i;
      if (i == aName.size()) {
        const int after = At(k + 2 + i);
        // For "style", "</STYLE >" ends the content but "</styles>" does not.
        if (after < 0 || after == '>' || after == '/' || IsTagTextBlank(after)) break;
      }
    }
  }
  AnsiString content;
  Advance(k, &content);
  return content;
}

// The next character must be the opening "%", as it is read unchecked. On false, everything read
// has been put back.
bool TpsHtmlScanner::ReadRuntimeVariable(
    const std::function<void(TObjectPtr, const AnsiString&, AnsiString&)>& aEvent, TObjectPtr aSender) {
  AnsiString raw(1, Read());
  AnsiString name;
  int c;
  while ((c = At(0)) >= 0 && c != '%' && c != '<') name += Read();
  raw += name;
  if (c != '%') {
    PushBack(raw);
    return false;
  }
  raw += Read();
  AnsiString replacement;
  if (aEvent) aEvent(aSender, name, replacement);
  if (replacement.empty()) {
    PushBack(raw);
    return false;
  }
  PushBack("<@drv name=" + QuoteAttributeValue(name) + ">" + replacement + "</@drv>");
  return true;
}

}  // namespace htmldoc
