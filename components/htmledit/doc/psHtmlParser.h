#pragma once
// HTML text into the editor's document: a node list of tags, characters,
// the cursor and verbatim items, with the page's charset, the module's
// custom tags and run-time variables expanded through the editor's hooks,
// and an optional syntax check. Beside it a lighter scanner with the same
// tokenising rules, and the rewriting of img tags in pasted HTML.
#include <cstddef>
#include <functional>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

#include "htmledit/doc/psDocumentMode.h"
#include "htmledit/doc/psGlobals.h"
#include "htmledit/doc/psHtmlTag.h"

namespace rtl {
class TStream;
}

namespace htmldoc {

class TpsCharacterEncoding;
class TpsDataChunk;
class TpsHtmlSyntaxChecker;
class TpsHtmlScanner;

enum TpsParsingState : Byte { psNone, psHtml, psHead, psStyle, psTitle, psBody };

class TpsParsingStateStack {
 public:
  void Push(TpsParsingState aState) { FStates.push_back(aState); }
  // psNone when empty.
  TpsParsingState Pop();
  TpsParsingState Top() const { return FStates.empty() ? psNone : FStates.back(); }
  bool IsEmpty() const { return FStates.empty(); }
  bool Holds(TpsParsingState aState) const;
  // Pops down through the innermost aState.
  void PopThrough(TpsParsingState aState);
  void Clear() { FStates.clear(); }

 private:
  std::vector<TpsParsingState> FStates;
};

// Where a parse stopped: the text its message quotes (the last characters
// read) ends at Position in the parsed text, after its decoding into the
// program's text. A caller that built the text from pieces of its own can
// tell whose text the place lies in.
struct TpsParsePlace {
  static constexpr size_t npos = static_cast<size_t>(-1);
  size_t Position = npos;
  AnsiString Context;
};

// What both parse errors carry besides their message.
class TpsParseFailure {
 public:
  explicit TpsParseFailure(TpsParsePlace aPlace) : FPlace(std::move(aPlace)) {}
  virtual ~TpsParseFailure() = default;
  const TpsParsePlace& Place() const { return FPlace; }

 private:
  TpsParsePlace FPlace;
};

class EpsHtmlEditParserError : public rtl::Exception, public TpsParseFailure {
 public:
  explicit EpsHtmlEditParserError(AnsiString aMessage, TpsParsePlace aPlace = {})
      : rtl::Exception(std::move(aMessage)), TpsParseFailure(std::move(aPlace)) {}
  const char* ClassName() const noexcept override { return "EpsHtmlEditParserError"; }
};

class EpsHtmlEditParserSyntaxError : public rtl::Exception, public TpsParseFailure {
 public:
  explicit EpsHtmlEditParserSyntaxError(AnsiString aMessage, TpsParsePlace aPlace = {})
      : rtl::Exception(std::move(aMessage)), TpsParseFailure(std::move(aPlace)) {}
  const char* ClassName() const noexcept override { return "EpsHtmlEditParserSyntaxError"; }
};

using TParseCustomTagEvent =
    std::function<void(TObjectPtr aSender, TpsMarkupTag& aCustomTag, AnsiString& aReplaceString)>;
using TpsParseTagEvent = std::function<void(TObjectPtr aSender, TpsMarkupTag& aTag)>;
using TParseImageTagEvent = std::function<void(TObjectPtr aSender, TpsMarkupTag& aImageTag)>;
using TpsMarkupTagEvent = std::function<void(TObjectPtr aSender, TpsMarkupTag& aTag)>;
using TParseDocumentRuntimeVariableEvent =
    std::function<void(TObjectPtr aSender, const AnsiString& aVariableName, AnsiString& aReplaceString)>;
using TpsTitleEvent = std::function<void(TObjectPtr aSender, const AnsiString& aTitle)>;
using TpsAbortPollEvent = std::function<bool(TObjectPtr aSender)>;
using TpsImageTagAddedEvent = std::function<void(TObjectPtr aSender, TpsHtmlTag& aTag)>;

class TpsHtmlParser {
 public:
  explicit TpsHtmlParser(const AnsiString& aEditingPositionComment);
  ~TpsHtmlParser();
  TpsHtmlParser(const TpsHtmlParser&) = delete;
  TpsHtmlParser& operator=(const TpsHtmlParser&) = delete;

  // The page in aSource, read from its start as bytes, as a new node list;
  // nullptr when OnAbortPoll asked to stop. aEncoding becomes the charset
  // the page was read in. Raises EpsHtmlEditParserError or
  // EpsHtmlEditParserSyntaxError (with aCheckSyntax) for a page it cannot
  // read.
  std::unique_ptr<TpsDataChunk> Parse(rtl::TStream& aSource, TpsCharacterEncoding& aEncoding, bool aCheckSyntax);
  // While Parse runs (from OnAbortPoll): how much of the page's text has
  // been read, aRead of aTotal; both 0 before the text is known.
  void GetProgress(size_t& aRead, size_t& aTotal) const;

  // Copied into every tag the parser makes.
  TpsHtmlTagEventsRef TagEvents;
  TParseCustomTagEvent OnParseCustomTag;
  TpsParseTagEvent OnParseTag;
  TParseImageTagEvent OnParseImageTag;
  TpsMarkupTagEvent OnMetaTag;
  TpsMarkupTagEvent OnLinkTag;
  TParseDocumentRuntimeVariableEvent OnParseDocumentRuntimeVariable;
  TpsTitleEvent OnTitle;
  // The page's document type declaration as written, the first one only.
  TpsTitleEvent OnDocType;
  TpsAbortPollEvent OnAbortPoll;
  TpsImageTagAddedEvent OnImageTagAdded;

  // Non-breaking spaces that stand for one tab in body text (at least one).
  Integer TabStops = 2;

 private:
  struct CustomData {
    TpsRareText Source;
    TpsRareText Content;
    bool AsWritten = true;
  };

  void Run();
  void ParseTag();
  void ParseText();
  // aRead is aText read up to the end of its name (the name routes the
  // tag); the tag made of it reads on from there.
  void BodyTag(AnsiString aText, TpsTagNameRead aRead);
  // What a body tag goes through once it is made: a custom pair's data,
  // the repairs and the check of a checked parse, the list.
  void AddBodyTag(std::unique_ptr<TpsHtmlTag> aTag);
  void HeadTag(const AnsiString& aText, const TpsTagNameRead& aRead);
  void CustomTag(AnsiString aText, const TpsTagNameRead& aRead);
  // One tag of the pair that stands for a custom tag; aRead is aText as
  // read for this page.
  void CustomPairTag(std::string_view aText, const TpsHtmlTag& aRead);
  bool ReadCustomContent(const AnsiString& aName, AnsiString& aContent);
  void AddComment(const AnsiString& aText, bool aInBody);
  // Whether the text being read stands inside a pre.
  bool InPre() const;
  void AddPreformattedRun(AnsiString aRun);
  void AddRawContent(const AnsiString& aName);
  void AddTag(std::unique_ptr<TpsHtmlTag> aTag);
  // A checked parse builds the body's tags as a browser does, so that
  // every page a browser loads passes the check: false when the tag is to
  // be dropped (a closing tag of nothing open).
  bool RepairBodyTag(TpsHtmlTag& aTag);
  // A list open where an item would go (up to the cell, table, replaced
  // element or body the item stands in).
  bool ListOpenInScope() const;
  void CloseOpenElements(size_t aKeep);
  [[noreturn]] void Fail(const char* aReason, bool aSyntax) const;
  void IndexClosingTags();

  std::unique_ptr<TpsHtmlScanner> FScanner;
  std::unique_ptr<TpsDataChunk> FChunk;
  std::unique_ptr<TpsHtmlSyntaxChecker> FChecker;
  TpsParsingStateStack FStates;
  AnsiString FEditingPositionComment;
  bool FCursorPlaced = false;
  bool FPercentFailed = false;
  bool FDocTypeSeen = false;
  // What the page's first doctype (or its lack) has a browser lay out by.
  TpsDocumentMode FDocumentMode = dmQuirks;
  // The custom tag whose "@cust" pair is still to come, and those whose
  // pair is open, innermost last: each pair gets its own tag's data, also
  // when custom tags nest through their replacements.
  CustomData FPendingCustom;
  std::vector<CustomData> FOpenCustom;
  // The pair's two tags, read once a page with its tag events: every
  // unknown void element of a page adds one such pair.
  std::unique_ptr<TpsHtmlTag> FCustomOpening;
  std::unique_ptr<TpsHtmlTag> FCustomClosing;
  // For each closing-tag name of the page, where its last closing tag
  // starts; a custom tag with none after it has no content to look for.
  std::vector<std::pair<AnsiString, size_t>> FLastClosingTag;
  // The body's elements open in a checked parse, innermost last.
  struct OpenElement {
    Byte Code;
    AnsiString Name;
    // A custom pair standing for a table's row group: rows inside it are
    // still the table's.
    bool RowGroup = false;
  };
  std::vector<OpenElement> FOpenElements;
};

class TpsMarkupParser {
 public:
  TpsMarkupParser();
  virtual ~TpsMarkupParser();
  TpsMarkupParser(const TpsMarkupParser&) = delete;
  TpsMarkupParser& operator=(const TpsMarkupParser&) = delete;

  // Scans the whole text (the program's 8-bit text) or stream.
  void ParseText(const AnsiString& aText);
  void ParseStream(rtl::TStream& aSource);
  // A text run from the current position: up to a "<" that starts a tag
  // (aStopAtTag), a "%" that is not its first character (aStopAtPercent),
  // or the end.
  void ReadText(bool aStopAtPercent, bool aStopAtTag, bool aDecodeEntities, AnsiString& aText);

  TParseDocumentRuntimeVariableEvent OnParseDocumentRuntimeVariable;
  TpsAbortPollEvent OnAbortPoll;

 protected:
  virtual void ProcessText() {}
  virtual void EndOfInput() {}
  virtual void ProcessTag(const AnsiString& aTagText) {}

 private:
  void Scan(AnsiString aText);

  std::unique_ptr<TpsHtmlScanner> FScanner;
};

class TpsDocumentImageTagProcessor : public TpsMarkupParser {
 public:
  void Process(const AnsiString& aHtml, AnsiString& aResult);

  // aText starts as the tag's text; a changed text replaces the tag.
  std::function<void(TObjectPtr aSender, TpsMarkupTag& aTag, AnsiString& aText)> OnImageTag;

 protected:
  void ProcessText() override;
  void ProcessTag(const AnsiString& aTagText) override;

 private:
  AnsiString FResult;
};

}  // namespace htmldoc
