#include "htmledit/doc/psHtmlParser.h"

#include <algorithm>
#include <string_view>
#include <unordered_map>

#include "htmledit/doc/psDataChunk.h"
#include "htmledit/doc/psHtmlEditHtmlSyntaxChecker.h"
#include "htmledit/doc/psHtmlScanner.h"
#include "htmledit/doc/psLookupLists.h"
#include "htmledit/doc/psStrings.h"
#include "htmledit/doc/psTableAccess.h"
#include "htmledit/doc/psTagText.h"
#include "rtl/CodePages.h"
#include "rtl/Streams.h"

namespace htmldoc {

namespace {

constexpr char kIncompleteTag[] =
    "Tag could not be parsed completely because the parser reached the end of the input stream";
constexpr char kInvalidTag[] = "Tag is not valid in current context";

// A table's caption holds what a cell holds (text, inline tags, line
// breaks, pictures): the check takes it for a cell.
Byte CheckedCode(Byte aCode, TpsHtmlTag& aTag) {
  return aCode == TAG_CUST && TablePartOf(aTag) == TpsTablePart::Caption ? TAG_TD : aCode;
}
constexpr char kUnopenedPart[] = "Closing tag without its opening tag";

// The pair that stands for a tag the editor has no code for in the list.
constexpr std::string_view kCustomName = "@cust";
constexpr std::string_view kCustomOpening = "<@cust>";
constexpr std::string_view kCustomClosing = "</@cust>";

AnsiString ReadWholeStream(rtl::TStream& aSource) {
  aSource.SetPosition(0);
  AnsiString bytes;
  // Grown a read at a time, a page of megabytes went whole into a new
  // buffer at every doubling, fresh memory each time.
  if (const rtl::Int64 size = aSource.Size(); size > 0) bytes.reserve(static_cast<size_t>(size));
  char buffer[65536];
  for (Integer read; (read = aSource.Read(buffer, sizeof buffer)) > 0;) bytes.append(buffer, read);
  return bytes;
}

// Names are compared once or more per tag: lengths first.
bool Is(const AnsiString& aName, std::string_view aWanted) { return std::string_view(aName) == aWanted; }

bool StartsWithNoCase(const AnsiString& aText, std::string_view aPrefix) {
  if (aText.size() < aPrefix.size()) return false;
  for (size_t i = 0; i < aPrefix.size(); ++i) {
    char c = aText[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != aPrefix[i]) return false;
  }
  return true;
}

bool EqualsNoCase(const AnsiString& a, const AnsiString& b) {
  return a.size() == b.size() && StartsWithNoCase(a, TpsStrings::LowerCase(b));
}

// The charsets the run-time layer converts though the code-page table
// lacks them.
Integer ExtraCharsetCodePage(const AnsiString& aName) {
  const AnsiString name = TpsStrings::LowerCase(aName);
  if (name == "euc-kr") return 949;
  if (name == "shift_jis") return 932;
  if (name == "gb2312" || name == "gbk") return 936;
  if (name == "big5") return 950;
  return 0;
}

// The charset a page names in a meta tag before its body, empty when none.
AnsiString ScanCharset(const AnsiString& aBytes) {
  for (size_t at = aBytes.find('<'); at != AnsiString::npos; at = aBytes.find('<', at + 1)) {
    bool stoppedAtLt = false;
    const size_t length = FindTagEnd(
        [&aBytes, at](size_t k) { return at + k < aBytes.size() ? static_cast<unsigned char>(aBytes[at + k]) : -1; },
        true, stoppedAtLt);
    if (length == kNoTagEnd) return {};
    if (stoppedAtLt) continue;
    // Only a meta tag's attributes are of use here: the others are read as
    // far as their names (a page without a body is read to its end).
    const std::string_view text = std::string_view(aBytes).substr(at, length + 1);
    const TpsTagNameRead read = TpsMarkupTagParser::ReadTagName(text);
    const bool closing = !read.Written.empty() && read.Written[0] == '/';
    if (!closing && read.Name == "meta") {
      const TpsMarkupTag tag(AnsiString(text), read, false, true, false);
      if (EqualsNoCase(tag.GetAttribute("http-equiv"), "content-type"))
        return TpsCharacterEncoding::ExtractCharset(tag.GetAttribute("content"));
      if (tag.HasAttribute("charset")) return TpsStrings::Trim(tag.GetAttribute("charset"));
    }
    if (read.Name == "body") return {};
    at += length;
  }
  return {};
}

// The page's bytes as the program's 8-bit text, in the charset the page
// names, a byte-order mark says, or aEncoding gives; with none of them,
// UTF-8 when the bytes are UTF-8 and windows-1252 otherwise. aEncoding
// ends as the charset used.
AnsiString DecodePage(AnsiString aBytes, TpsCharacterEncoding& aEncoding) {
  // Whether the bytes are UTF-8, asked once of a page that may be megabytes.
  int validUtf8 = -1;
  const auto isValidUtf8 = [&]() {
    if (validUtf8 < 0) validUtf8 = rtl::IsValidUtf8(aBytes) ? 1 : 0;
    return validUtf8 == 1;
  };
  if (aBytes.compare(0, 3, "\xEF\xBB\xBF") == 0) {
    aBytes.erase(0, 3);
    aEncoding.SetCodePage(rtl::CP_UTF8);
  } else {
    const AnsiString charset = ScanCharset(aBytes);
    const Integer extra = charset.empty() ? 0 : ExtraCharsetCodePage(charset);
    if (!charset.empty() && TpsCharacterEncoding::IsKnownCharset(charset))
      aEncoding.SetCharsetName(charset);
    else if (extra && rtl::IsCodePageSupported(extra))
      aEncoding.SetCodePage(extra);
    else if (!aEncoding.IsKnown())
      aEncoding.SetCodePage(isValidUtf8() ? rtl::CP_UTF8 : 1252);
  }
  const Integer codePage = aEncoding.GetCodePage();
  if (codePage == rtl::CP_UTF8 && isValidUtf8()) return aBytes;
  if (!rtl::IsCodePageSupported(codePage)) return rtl::ReadStoredText(aBytes);
  return rtl::WideToUtf8(aEncoding.Decode(aBytes));
}

AnsiString Message(const char* aReason, const AnsiString& aContext) {
  return AnsiString("Parsing error: \"") + aReason + "\" near \"" + aContext + "\".";
}

// Tabs as the given number of non-breaking spaces.
AnsiString ExpandTabs(AnsiString aRun, Integer aTabStops) {
  if (aRun.find('\t') == AnsiString::npos) return aRun;
  AnsiString tab;
  for (Integer i = 0; i < std::max<Integer>(aTabStops, 1); ++i) tab += "&nbsp;";
  AnsiString result;
  for (char c : aRun) {
    if (c == '\t')
      result += tab;
    else
      result += c;
  }
  return result;
}

// The name a closing tag's text gives, as the tag parser reads it, or
// empty when it cannot be told from the bytes alone.
void ClosingTagNameAt(const AnsiString& aText, size_t aAt, AnsiString& aName) {
  size_t end = aAt + 2;
  const auto endsName = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '/' || c == '>'; };
  while (end < aText.size() && !endsName(aText[end])) ++end;
  aName.assign(aText, aAt + 2, end - aAt - 2);
  for (char& c : aName)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
}

}  // namespace

// ---------------------------------------------------------------------------
// TpsParsingStateStack

TpsParsingState TpsParsingStateStack::Pop() {
  if (FStates.empty()) return psNone;
  const TpsParsingState top = FStates.back();
  FStates.pop_back();
  return top;
}

bool TpsParsingStateStack::Holds(TpsParsingState aState) const {
  return std::find(FStates.begin(), FStates.end(), aState) != FStates.end();
}

void TpsParsingStateStack::PopThrough(TpsParsingState aState) {
  while (!FStates.empty() && Pop() != aState) {
  }
}

// ---------------------------------------------------------------------------
// TpsHtmlParser

TpsHtmlParser::TpsHtmlParser(const AnsiString& aEditingPositionComment)
    : FScanner(std::make_unique<TpsHtmlScanner>()), FEditingPositionComment(aEditingPositionComment) {}

TpsHtmlParser::~TpsHtmlParser() = default;

void TpsHtmlParser::Fail(const char* aReason, bool aSyntax) const {
  TpsParsePlace place{FScanner->SourcePosition(), FScanner->Context()};
  AnsiString message = Message(aReason, place.Context);
  if (aSyntax) throw EpsHtmlEditParserSyntaxError(std::move(message), std::move(place));
  throw EpsHtmlEditParserError(std::move(message), std::move(place));
}

void TpsHtmlParser::GetProgress(size_t& aRead, size_t& aTotal) const {
  aRead = aTotal = 0;
  if (!FScanner) return;
  aTotal = FScanner->Source().size();
  aRead = std::min(FScanner->SourcePosition(), aTotal);
}

std::unique_ptr<TpsDataChunk> TpsHtmlParser::Parse(rtl::TStream& aSource, TpsCharacterEncoding& aEncoding,
                                                   bool aCheckSyntax) {
  FCursorPlaced = false;
  FPercentFailed = false;
  FDocTypeSeen = false;
  FDocumentMode = dmQuirks;
  FStates.Clear();
  FPendingCustom = {};
  FOpenCustom.clear();
  FCustomOpening = TpsHtmlTag::CreateFromText(TagEvents, AnsiString(kCustomOpening));
  FCustomClosing = TpsHtmlTag::CreateFromText(TagEvents, AnsiString(kCustomClosing));
  // Looked up here, the code goes with every copy.
  FCustomOpening->GetTagCode();
  FCustomClosing->GetTagCode();
  FScanner->Reset(DecodePage(ReadWholeStream(aSource), aEncoding));
  IndexClosingTags();
  struct Cleanup {
    TpsHtmlParser& Parser;
    ~Cleanup() {
      Parser.FChecker.reset();
      Parser.FChunk.reset();
      Parser.FScanner->Reset({});
    }
  } cleanup{*this};
  if (aCheckSyntax) FChecker = std::make_unique<TpsHtmlSyntaxChecker>();
  FOpenElements.clear();
  FChunk = std::make_unique<TpsDataChunk>();
  for (unsigned passes = 1; !FScanner->AtEnd(); ++passes) {
    if (FScanner->At(0) == '%') {
      if (FPercentFailed) {
        FPercentFailed = false;
        ParseText();
      } else {
        FPercentFailed = !FScanner->ReadRuntimeVariable(OnParseDocumentRuntimeVariable, this);
      }
    } else if (FScanner->AtTagStart()) {
      ParseTag();
    } else {
      ParseText();
    }
    if (passes % 101 == 0 && OnAbortPoll && OnAbortPoll(this)) return nullptr;
  }
  // What the page left open ends with it (the body's own end is the
  // skeleton's to add).
  if (FChecker) {
    size_t keep = 0;
    for (size_t i = 0; i < FOpenElements.size(); ++i)
      if (FOpenElements[i].Code == TAG_BODY) keep = i + 1;
    CloseOpenElements(keep);
  }
  return std::move(FChunk);
}

void TpsHtmlParser::IndexClosingTags() {
  FLastClosingTag.clear();
  const AnsiString& text = FScanner->Source();
  // The last one of each name; a page names few.
  std::unordered_map<AnsiString, size_t> last;
  AnsiString name;
  for (size_t at = text.find("</"); at != AnsiString::npos; at = text.find("</", at + 1)) {
    ClosingTagNameAt(text, at, name);
    const auto [entry, added] = last.try_emplace(name, at);
    if (!added) entry->second = at;
  }
  FLastClosingTag.assign(last.begin(), last.end());
  std::sort(FLastClosingTag.begin(), FLastClosingTag.end(),
            [](const auto& a, const auto& b) { return a.first < b.first; });
}

void TpsHtmlParser::ParseText() {
  const TpsParsingState state = FStates.Top();
  const bool inBody = state == psNone || state == psBody;
  AnsiString run = FScanner->ReadTextRun(inBody, true);
  if (state == psTitle) {
    if (OnTitle) OnTitle(this, rtl::WideToUtf8(DecodeEntitiesW(rtl::Utf8ToWide(run))));
    return;
  }
  // Tabs stand for spaces only in body text; elsewhere they are white space.
  if (inBody) run = ExpandTabs(std::move(run), TabStops);
  if (inBody && InPre()) {
    AddPreformattedRun(std::move(run));
    return;
  }
  // White space collapses across what left nothing in the list between two
  // runs (a title, a doctype), so that a page written back reads the same.
  const TpsChunkElement* last = FChunk->Last();
  if (last && last->Kind == ceChar && last->Char == u' ' && !last->FromEntity) {
    const size_t text = run.find_first_not_of(" \t\r\n");
    run.erase(0, text == AnsiString::npos ? run.size() : text);
    if (run.empty()) return;
  }
  FChunk->AddTextWithEntities(rtl::Utf8ToWide(run));
}

bool TpsHtmlParser::InPre() const {
  return std::any_of(FOpenCustom.begin(), FOpenCustom.end(),
                     [](const CustomData& aOpen) { return TpsDataChunk::IsPreSource(aOpen.Source); });
}

// A pre keeps its text as written: its spaces do not collapse and each
// line feed is a break of its own. The line feed right after the opening
// tag is the markup's, as a browser reads it, and no line of the text.
void TpsHtmlParser::AddPreformattedRun(AnsiString aRun) {
  const TpsChunkElement* last = FChunk->Last();
  if (TpsDataChunk::IsCustomOpenTag(last) && TpsDataChunk::IsPreTag(last)) {
    if (aRun.starts_with("\r\n"))
      aRun.erase(0, 2);
    else if (aRun.starts_with("\n"))
      aRun.erase(0, 1);
  }
  for (size_t from = 0;;) {
    const size_t feed = aRun.find('\n', from);
    const AnsiString line = aRun.substr(from, feed == AnsiString::npos ? AnsiString::npos : feed - from);
    if (!line.empty()) FChunk->AddPreformattedTextWithEntities(rtl::Utf8ToWide(line));
    if (feed == AnsiString::npos) break;
    // The break is void, as every line break of the list is: the keys and
    // the writer know a break by that, and an opening one they pass by.
    std::unique_ptr<TpsHtmlTag> lineBreak = TpsHtmlTag::CreateFromText(TagEvents, "<br>");
    lineBreak->SetTagType(ttEmpty);
    FChunk->AddTag(std::move(lineBreak));
    from = feed + 1;
  }
}

void TpsHtmlParser::AddComment(const AnsiString& aText, bool aInBody) {
  if (aInBody && !FCursorPlaced && EqualsNoCase(aText, FEditingPositionComment)) {
    FChunk->AppendCursor();
    FCursorPlaced = true;
    return;
  }
  FChunk->AddIgnoreElement(std::make_unique<TpsCommentIgnoreElement>(aText));
}

void TpsHtmlParser::AddRawContent(const AnsiString& aName) {
  const AnsiString content = FScanner->ReadRawContent(aName);
  if (!content.empty()) FChunk->AddIgnoreElement(std::make_unique<TpsStringIgnoreElement>(content));
}

void TpsHtmlParser::AddTag(std::unique_ptr<TpsHtmlTag> aTag) {
  const bool raw = aTag->GetTagType() == ttOpening &&
                   (Is(aTag->GetName(), "style") || Is(aTag->GetName(), "script"));
  const AnsiString name = raw ? aTag->GetName() : AnsiString();
  FChunk->AddTag(std::move(aTag));
  if (raw) AddRawContent(name);
}

void TpsHtmlParser::ParseTag() {
  AnsiString text;
  if (!FScanner->ReadTagText(text)) Fail(kIncompleteTag, false);
  const TpsParsingState current = FStates.Top();
  const bool inBody = current == psNone || current == psBody;

  // Comments and the verbatim items keep their text as written.
  if (std::string_view(text).starts_with("<!--")) {
    if (current != psTitle) AddComment(text, inBody);
    return;
  }
  if (std::string_view(text).starts_with("<!") || std::string_view(text).starts_with("<?")) {
    if (StartsWithNoCase(text, "<!doctype")) {
      // Not part of the node list; the page's own is written back in front
      // of it, so a browser shows the page in the mode it was made for.
      if (!FDocTypeSeen) {
        FDocumentMode = DocumentModeOf(text);
        if (OnDocType) OnDocType(this, text);
      }
      FDocTypeSeen = true;
      return;
    }
    if (current != psTitle) FChunk->AddIgnoreElement(std::make_unique<TpsTagIgnoreElement>(text));
    return;
  }

  // The name routes the tag; the tag made of it reads on from its name's
  // end, so that the text is read once.
  TpsTagNameRead read = TpsMarkupTagParser::ReadScannedTagName(text);
  const AnsiString& name = read.Name;
  TpsParsingState state = current;
  static constexpr std::pair<std::string_view, TpsParsingState> kParts[] = {
      {"html", psHtml}, {"head", psHead}, {"title", psTitle}, {"body", psBody}};
  for (const auto& [partName, partState] : kParts) {
    if (!Is(name, partName)) continue;
    // Whether it opens or closes takes the attributes too ("<body/>" does neither).
    const TpsMarkupTag tag(text, read, false, true, false);
    if (tag.GetTagType() == ttOpening) {
      FStates.Push(partState);
      state = partState;
    } else if (tag.GetTagType() == ttClosing) {
      if (FStates.IsEmpty()) Fail(kUnopenedPart, false);
      // A closing tag ends its own part, and what is still open inside it;
      // every part lies inside the html. One whose part is not open ends
      // nothing and is dropped, as a browser drops it: a stray body end
      // before the body would otherwise end the html, and the real html
      // end would then find nothing open and refuse the page.
      if (partState == psHtml) {
        FStates.Clear();
      } else if (FStates.Holds(partState)) {
        FStates.PopThrough(partState);
      } else {
        return;
      }
    }
    break;
  }

  switch (state) {
    case psNone:
    case psBody:
      BodyTag(std::move(text), std::move(read));
      break;
    case psHtml:
      // A meta or link tag between the head and the body belongs to the
      // head, as a browser reads it.
      if (Is(name, "meta") || Is(name, "link"))
        HeadTag(text, read);
      else
        AddTag(TpsHtmlTag::CreateFromText(nullptr, text, read));
      break;
    case psHead:
      HeadTag(text, read);
      break;
    case psTitle:
    case psStyle:
      break;
  }
}

void TpsHtmlParser::HeadTag(const AnsiString& aText, const TpsTagNameRead& aRead) {
  const AnsiString& name = aRead.Name;
  if (Is(name, "meta") || Is(name, "link")) {
    const auto& event = Is(name, "meta") ? OnMetaTag : OnLinkTag;
    if (event) {
      TpsMarkupTag tag(aText, aRead, false, true, false);
      event(this, tag);
    }
  }
  AddTag(TpsHtmlTag::CreateFromText(TagEvents, aText, aRead));
}

void TpsHtmlParser::BodyTag(AnsiString aText, TpsTagNameRead aRead) {
  // The hooks see the tag with every value the page gave, empty ones too
  // (alt="" marks a picture that says nothing, which no alt does not).
  if (OnParseTag) {
    TpsMarkupTag tag(aText, aRead, false, false, false);
    OnParseTag(this, tag);
    aText = tag.GetText();
    aRead = TpsMarkupTagParser::ReadTagName(aText);
  }
  if (OnParseImageTag && Is(aRead.Name, "img") && TpsStrings::LowerCase(aText).find("img") != AnsiString::npos) {
    TpsMarkupTag tag(aText, aRead, false, false, false);
    OnParseImageTag(this, tag);
    aText = tag.GetText();
    aRead = TpsMarkupTagParser::ReadTagName(aText);
  }
  // A tag the editor has no code for is no tag of the node list.
  if (TagNameToCode(aRead.Name) == TAG_UNKNOWN) {
    CustomTag(std::move(aText), aRead);
    return;
  }
  auto tag = TpsHtmlTag::CreateFromText(TagEvents, aText, aRead);
  const Byte code = tag->GetTagCode();
  if (code == TAG_IMG && tag->GetTagType() != ttEmpty) tag->SetTagType(ttEmpty);
  // An item outside any list is an element of its own to a browser, shown
  // where it stands. The editor's lists hold their items; a stray one is
  // kept as the page wrote it, its content shown and editable.
  if (FChecker && code == TAG_LI && tag->GetTagType() == ttOpening && !ListOpenInScope()) {
    tag.reset();
    CustomTag(std::move(aText), aRead);
    return;
  }
  AddBodyTag(std::move(tag));
}

void TpsHtmlParser::AddBodyTag(std::unique_ptr<TpsHtmlTag> aTag) {
  auto tag = std::move(aTag);
  const Byte code = tag->GetTagCode();
  if (code == TAG_CUST) {
    CustomData data;
    if (tag->GetTagType() == ttClosing) {
      if (!FOpenCustom.empty()) {
        data = std::move(FOpenCustom.back());
        FOpenCustom.pop_back();
      }
    } else {
      data = std::exchange(FPendingCustom, CustomData{});
      // The closing tag's texts are the opening one's, shared.
      if (tag->GetTagType() == ttOpening) FOpenCustom.push_back(data);
    }
    // A tag just made, in no list yet: no copy of a list can hold it.
    tag->CustomSource = std::move(data.Source);
    tag->CustomContent = std::move(data.Content);
    tag->CustomAsWritten = data.AsWritten;
  }
  if (FChecker && !RepairBodyTag(*tag)) return;
  // The page's end closes all that is open; it is the skeleton's, as in
  // the page's html part.
  if (FChecker && code != TAG_HTML && !FChecker->CheckTag(tag->GetTagType(), CheckedCode(code, *tag)))
    Fail(kInvalidTag, true);
  TpsHtmlTag* added = tag.get();
  AddTag(std::move(tag));
  if (code == TAG_IMG && OnImageTagAdded) OnImageTagAdded(this, *added);
}

namespace {

bool IsHeadingCode(Byte aCode) { return aCode >= TAG_H1 && aCode <= TAG_H6; }

// Where a search for an open element ends: the cell, table or replaced
// element it stands in, and the body.
bool IsScopeCode(Byte aCode) {
  return aCode == TAG_TABLE || aCode == TAG_TD || aCode == TAG_TH || aCode == TAG_CUST || aCode == TAG_DRV ||
         aCode == TAG_BODY;
}

}  // namespace

bool TpsHtmlParser::ListOpenInScope() const {
  for (size_t i = FOpenElements.size(); i-- > 0;) {
    const Byte open = FOpenElements[i].Code;
    if (open == TAG_UL || open == TAG_OL) return true;
    if (IsScopeCode(open)) return false;
  }
  return false;
}

void TpsHtmlParser::CloseOpenElements(size_t aKeep) {
  while (FOpenElements.size() > aKeep) {
    const OpenElement open = FOpenElements.back();
    FOpenElements.pop_back();
    auto closing = TpsHtmlTag::CreateFromText(TagEvents, "</" + open.Name + ">");
    Byte checked = open.Code;
    // The innermost custom pair still open: its opening tag says what the
    // check took it for.
    Integer closed = 0;
    for (TpsChunkElement* e = open.Code == TAG_CUST ? FChunk->Last() : nullptr; e; e = e->Prev) {
      if (TpsDataChunk::IsTag(e, TAG_CUST, ttClosing)) ++closed;
      if (TpsDataChunk::IsTag(e, TAG_CUST, ttOpening) && closed-- == 0) {
        checked = CheckedCode(TAG_CUST, *e->Tag);
        break;
      }
    }
    if (!FChecker->CheckTag(ttClosing, checked)) Fail(kInvalidTag, true);
    FChunk->AddTag(std::move(closing));
  }
}

bool TpsHtmlParser::RepairBodyTag(TpsHtmlTag& aTag) {
  const Byte code = aTag.GetTagCode();
  // The index of the innermost open element of a code in scope, or -1.
  // A table's rows and cells are looked for up to their table only.
  const auto openInScope = [this](auto aMatches, bool aTableScope) -> long {
    for (size_t i = FOpenElements.size(); i-- > 0;) {
      const Byte open = FOpenElements[i].Code;
      if (aMatches(open)) return static_cast<long>(i);
      const bool tableBoundary = open == TAG_TABLE || (open == TAG_CUST && !FOpenElements[i].RowGroup) ||
                                 open == TAG_DRV || open == TAG_BODY;
      if (aTableScope ? tableBoundary : IsScopeCode(open)) return -1;
    }
    return -1;
  };
  const auto closeThrough = [this](long aIndex) {
    if (aIndex >= 0) CloseOpenElements(static_cast<size_t>(aIndex));
  };
  // A line break is void: "<br>" and even "</br>" are one.
  if (code == TAG_BR) {
    aTag.SetTagType(ttEmpty);
    return true;
  }
  if (code == TAG_HTML) {
    CloseOpenElements(0);
    return true;
  }
  if (aTag.GetTagType() == ttOpening) {
    // A paragraph ends where the next one, a heading, a list, a division
    // or a quote starts, as in a browser; a table ends it only in a page
    // its doctype lets a browser lay out by the standards (quirks mode
    // keeps the table inside, and so do the editor's own pages, which have
    // no doctype).
    const bool endsParagraph = code == TAG_P || IsHeadingCode(code) || code == TAG_DIV || code == TAG_BLOCKQUOTE ||
                               code == TAG_UL || code == TAG_OL || (code == TAG_TABLE && FDocumentMode != dmQuirks);
    if (endsParagraph) {
      for (size_t i = FOpenElements.size(); i-- > 0;) {
        if (FOpenElements[i].Code == TAG_P) {
          CloseOpenElements(i);
          break;
        }
        if (!IsInlineCode(FOpenElements[i].Code)) break;
      }
    }
    if (IsHeadingCode(code) && !FOpenElements.empty() && IsHeadingCode(FOpenElements.back().Code))
      CloseOpenElements(FOpenElements.size() - 1);
    if (code == TAG_LI) {
      // The previous item ends, unless a list or a block of its own stands
      // between.
      for (size_t i = FOpenElements.size(); i-- > 0;) {
        const Byte open = FOpenElements[i].Code;
        if (open == TAG_LI) {
          CloseOpenElements(i);
          break;
        }
        if (IsScopeCode(open) || open == TAG_UL || open == TAG_OL || open == TAG_BLOCKQUOTE || IsHeadingCode(open))
          break;
      }
    }
    // A row or a cell outside any table is no tag to a browser: its
    // content stays where it stands.
    if ((code == TAG_TD || code == TAG_TH || code == TAG_TR) &&
        openInScope([](Byte c) { return c == TAG_TABLE; }, true) < 0)
      return false;
    if (code == TAG_TD || code == TAG_TH)
      closeThrough(openInScope([](Byte c) { return c == TAG_TD || c == TAG_TH; }, true));
    if (code == TAG_TR) closeThrough(openInScope([](Byte c) { return c == TAG_TR; }, true));
    if (code == TAG_A) closeThrough(openInScope([](Byte c) { return c == TAG_A; }, false));
    // A "thead", "tbody" or "tfoot" stands as a custom pair: its rows are
    // its table's, as a browser reads them.
    const TpsTablePart part = code == TAG_CUST ? TablePartOf(aTag) : TpsTablePart::None;
    FOpenElements.push_back({code, aTag.GetName(),
                             part == TpsTablePart::Head || part == TpsTablePart::Body || part == TpsTablePart::Foot});
    return true;
  }
  if (aTag.GetTagType() != ttClosing) return true;
  long open = -1;
  if (code == TAG_CUST || code == TAG_DRV || code == TAG_BODY) {
    for (size_t i = FOpenElements.size(); i-- > 0 && open < 0;)
      if (FOpenElements[i].Code == code) open = static_cast<long>(i);
  } else {
    const bool row = code == TAG_TR || code == TAG_TABLE;
    open = openInScope([code](Byte c) { return c == code; }, row);
  }
  // A closing tag of nothing open is dropped, as a browser drops it.
  if (open < 0) return false;
  CloseOpenElements(static_cast<size_t>(open) + 1);
  FOpenElements.pop_back();
  return true;
}

void TpsHtmlParser::CustomTag(AnsiString aText, const TpsTagNameRead& aRead) {
  const AnsiString& name = aRead.Name;
  if (name == "hr") {
    FChunk->AddIgnoreElement(std::make_unique<TpsTagIgnoreElement>(aText));
    return;
  }
  // Read on from where the routing's reading of the name stopped.
  TpsMarkupTag custom(aText, aRead, false, false, false);
  if (name == "script") {
    // The whole element, kept as it stands: its content is no HTML.
    AnsiString element = std::move(aText);
    if (custom.GetTagType() == ttOpening) {
      element += FScanner->ReadRawContent(name);
      AnsiString closing;
      if (!FScanner->AtEnd()) {
        if (!FScanner->ReadTagText(closing)) Fail(kIncompleteTag, false);
        element += closing;
      }
    }
    FChunk->AddIgnoreElement(std::make_unique<TpsTagIgnoreElement>(element));
    return;
  }

  CustomData data{TpsRareText(std::move(aText)), {}, true};
  AnsiString replacement;
  AnsiString content;
  if (custom.GetTagType() == ttOpening && ReadCustomContent(name, content)) {
    custom.SetContent(content);
    replacement = content;
    data.Content = std::move(content);
    try {
      if (OnParseCustomTag) OnParseCustomTag(this, custom, replacement);
    } catch (const std::exception&) {
      Fail(kIncompleteTag, false);
    }
  } else {
    if (custom.GetTagType() == ttOpening) {
      // No closing tag: it stands as an empty tag (written as one, without
      // turning the tag read into one: nothing else reads it).
      data.Source = custom.GetTextAs(ttEmpty);
      data.AsWritten = false;
      if (OnParseCustomTag) custom.SetTagType(ttEmpty);
    }
    if (OnParseCustomTag) OnParseCustomTag(this, custom, replacement);
  }
  FPendingCustom = std::move(data);
  if (replacement.empty()) {
    // Nothing between the pair to read as HTML: the pair goes to the list
    // at once, as the page's loop would take it, hooks and checks and all
    // (pages hold many unknown void elements, each one such a pair).
    CustomPairTag(kCustomOpening, *FCustomOpening);
    CustomPairTag(kCustomClosing, *FCustomClosing);
    return;
  }
  FScanner->PushBack(AnsiString(kCustomOpening).append(replacement).append(kCustomClosing));
}

void TpsHtmlParser::CustomPairTag(std::string_view aText, const TpsHtmlTag& aRead) {
  // A hook may change any tag's text, the pair's too: it sees each as
  // the page's loop would give it.
  if (OnParseTag) {
    AnsiString text(aText);
    TpsTagNameRead read = TpsMarkupTagParser::ReadTagName(text);
    BodyTag(std::move(text), std::move(read));
    return;
  }
  AddBodyTag(TpsHtmlTag::CreateCopy(aRead));
}

bool TpsHtmlParser::ReadCustomContent(const AnsiString& aName, AnsiString& aContent) {
  // Without a closing tag of its name further on the search would read the
  // rest of the page for nothing (pages hold many unknown void elements).
  // The index knows names of plain characters only, read as the tag
  // parser reads them.
  const bool plainName = !aName.empty() && std::all_of(aName.begin(), aName.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_' || c == ':' || c == '.' ||
           c == '@';
  });
  if (plainName && !FScanner->PushedBackHolds("</")) {
    const auto last = std::lower_bound(FLastClosingTag.begin(), FLastClosingTag.end(), aName,
                                       [](const auto& entry, const AnsiString& name) { return entry.first < name; });
    const bool hasLater = last != FLastClosingTag.end() && last->first == aName &&
                          last->second >= FScanner->SourcePosition();
    if (!hasLater) return false;
  }
  AnsiString read;
  Integer depth = 0;
  // A tag standing inside another custom tag's content ends with that
  // content, at the closing tag of the pair read back before the rest of
  // the page: read on to its own closing tag, it took the outer pair's
  // end and the words after it into its content, the two pairs crossed,
  // and every save wrote the page differently. Pairs opened inside the
  // content are its own.
  Integer pairs = 0;
  while (!FScanner->AtEnd()) {
    if (!FScanner->AtTagStart()) {
      FScanner->AppendTextRun(false, true, read);
      continue;
    }
    AnsiString text;
    if (!FScanner->ReadTagText(text)) {
      // Read again by the page's loop, which reports the cut-off tag.
      FScanner->PushBack(read + text);
      return false;
    }
    const TpsTagNameRead tagRead = TpsMarkupTagParser::ReadTagName(text);
    if (tagRead.Name == kCustomName) {
      const Byte type = TpsMarkupTag(text, tagRead, false, false, true).GetTagType();
      if (type == ttOpening) ++pairs;
      if (type == ttClosing && pairs-- == 0) {
        FScanner->PushBack(read + text);
        return false;
      }
    } else if (tagRead.Name == aName) {
      const TpsMarkupTag tag(text, tagRead, false, false, true);
      if (tag.GetTagType() == ttOpening) {
        ++depth;
      } else if (tag.GetTagType() == ttClosing) {
        if (depth == 0) {
          aContent = read;
          return true;
        }
        --depth;
      }
    }
    read += text;
  }
  FScanner->PushBack(read);
  return false;
}

// ---------------------------------------------------------------------------
// TpsMarkupParser

TpsMarkupParser::TpsMarkupParser() : FScanner(std::make_unique<TpsHtmlScanner>()) {}

TpsMarkupParser::~TpsMarkupParser() = default;

void TpsMarkupParser::ParseText(const AnsiString& aText) { Scan(aText); }

void TpsMarkupParser::ParseStream(rtl::TStream& aSource) { Scan(ReadWholeStream(aSource)); }

void TpsMarkupParser::ReadText(bool aStopAtPercent, bool aStopAtTag, bool aDecodeEntities, AnsiString& aText) {
  aText = FScanner->ReadTextRun(aStopAtPercent, aStopAtTag);
  if (aDecodeEntities) aText = DecodeEntities(aText);
}

void TpsMarkupParser::Scan(AnsiString aText) {
  FScanner->Reset(std::move(aText));
  bool percentFailed = false;
  for (unsigned passes = 1; !FScanner->AtEnd(); ++passes) {
    if (FScanner->At(0) == '%' && !percentFailed) {
      percentFailed = !FScanner->ReadRuntimeVariable(OnParseDocumentRuntimeVariable, this);
    } else if (FScanner->At(0) != '%' && FScanner->AtTagStart()) {
      AnsiString text;
      if (!FScanner->ReadTagText(text)) {
        TpsParsePlace place{FScanner->SourcePosition(), FScanner->Context()};
        throw EpsHtmlEditParserError(Message(kIncompleteTag, place.Context), place);
      }
      ProcessTag(text);
    } else {
      percentFailed = false;
      const size_t before = FScanner->ReadCount();
      ProcessText();
      // A descendant that reads nothing still moves the scan on.
      if (FScanner->ReadCount() == before) {
        AnsiString skipped;
        ReadText(true, true, false, skipped);
      }
    }
    if (passes % 101 == 0 && OnAbortPoll && OnAbortPoll(this)) {
      EndOfInput();
      return;
    }
  }
}

// ---------------------------------------------------------------------------
// TpsDocumentImageTagProcessor

void TpsDocumentImageTagProcessor::Process(const AnsiString& aHtml, AnsiString& aResult) {
  FResult.clear();
  ParseText(aHtml);
  aResult = std::move(FResult);
  FResult.clear();
}

void TpsDocumentImageTagProcessor::ProcessText() {
  AnsiString text;
  ReadText(true, true, false, text);
  FResult += text;
}

void TpsDocumentImageTagProcessor::ProcessTag(const AnsiString& aTagText) {
  if (TpsStrings::LowerCase(aTagText).find("img") != AnsiString::npos) {
    TpsMarkupTag tag(aTagText, false, false, false);
    if (tag.GetName() == "img") {
      const AnsiString before = tag.GetText();
      AnsiString text = before;
      if (OnImageTag) OnImageTag(this, tag, text);
      FResult += text != before ? text : tag.GetText();
      return;
    }
  }
  FResult += aTagText;
}

}  // namespace htmldoc
