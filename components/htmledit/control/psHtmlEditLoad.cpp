// Pages in and out: HTML text (normalised by the importer on request)
// through the parser into a new document and view tree, and the document
// back into HTML text in the output charset.
#include <algorithm>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "htmledit/control/psHtmlBeautifier.h"
#include "htmledit/control/psHtmlEdit.h"
#include "htmledit/control/psHtmlImporter.h"
#include "htmledit/control/psTextSelection.h"
#include "htmledit/doc/psDeferredCopies.h"
#include "htmledit/doc/psLookupLists.h"
#include "htmledit/view/psBodyNode.h"
#include "htmledit/view/psCanvas.h"
#include "htmledit/view/psImageCache.h"
#include "htmledit/view/psWindows.h"
#include "rtl/CodePages.h"
#include "rtl/Files.h"
#include "rtl/Strings.h"
#include "vcl/Pictures.h"

namespace htmledit {

using htmldoc::TpsChunkElement;
using htmlview::TpsMessage;

// --- Parsing ---

namespace {

// Marks the custom pairs whose elements are the element's own content (no
// handler put something else in its place) with that content as the
// elements show it, white space left out (the model does not keep a pre's
// line breaks). A save writes the content the page had while the
// elements still show it, and what stands there now once the user typed
// into it.
constexpr const char* kContentShown = "content-shown";

// aWritten: the content's own HTML text in UTF-8, when the caller has it
// already (a save writes it just before asking).
bool IsHtmlBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Inline pairs that enclose nothing ("<span></span>" before highlighted
// code) are what the lines tidy away as they are laid out: that is no
// change of the content, so they count neither way. Only a content that
// holds one needs a copy to take them out of; as a save asks this of
// every such pair, the rest is read where it stands.
bool HoldsEmptyInlinePair(TpsChunkElement* aOpen, TpsChunkElement* aClose) {
  for (TpsChunkElement* e = aOpen->Next; e && e != aClose; e = e->Next)
    if (TpsDataChunk::IsInlineOpenTag(e) && e->Next != aClose &&
        TpsDataChunk::IsTag(e->Next, TpsDataChunk::TagCodeOf(e), htmldoc::ttClosing))
      return true;
  return false;
}

AnsiString ShownContent(const TpsDataChunk& aChunk, TpsChunkElement* aOpen, TpsChunkElement* aClose,
                        const AnsiString* aWritten = nullptr) {
  if (!aClose || aOpen->Next == aClose) return AnsiString();
  static const TpsCharacterEncoding utf8 = TpsCharacterEncoding::CreateFromCodePage(rtl::CP_UTF8);
  const bool holdsEmptyPair = HoldsEmptyInlinePair(aOpen, aClose);
  AnsiString html;
  if (!holdsEmptyPair && aWritten) {
    html = *aWritten;
  } else if (!holdsEmptyPair) {
    aChunk.AppendHtmlBytes(html, aOpen->Next, aClose->Prev, AnsiString(), false, utf8);
  } else {
    // The copy is only read and thinned here: it may share the tags.
    TpsDataChunk copy;
    {
      htmldoc::TpsTagSharingCopies sharing;
      for (TpsChunkElement* e = aOpen->Next; e && e != aClose; e = e->Next)
        copy.AddElement(htmldoc::CloneElement(e, false));
    }
    copy.RemoveEmptyInlineTagPairs([](TpsDataChunk*, TpsChunkElement* aPair, bool& aRemove, TpsChunkElement*) {
      if (TpsDataChunk::IsLinkTarget(aPair)) aRemove = false;
    });
    copy.AppendHtmlBytes(html, nullptr, nullptr, AnsiString(), false, utf8);
  }
  html.erase(std::remove_if(html.begin(), html.end(), IsHtmlBlank), html.end());
  return html;
}

// Whether ShownContent gives aShown, asked of every pair a save writes:
// with the content's text at hand, compared where it stands.
bool IsShownContent(const AnsiString& aShown, const TpsDataChunk& aChunk, TpsChunkElement* aOpen,
                    TpsChunkElement* aClose, const AnsiString* aWritten) {
  if (!aWritten || !aClose || aOpen->Next == aClose || HoldsEmptyInlinePair(aOpen, aClose))
    return aShown == ShownContent(aChunk, aOpen, aClose, aWritten);
  size_t at = 0;
  for (char c : *aWritten) {
    if (IsHtmlBlank(c)) continue;
    if (at == aShown.size() || aShown[at] != c) return false;
    ++at;
  }
  return at == aShown.size();
}

// A pre's content as the page writes it: the non-breaking spaces its
// spaces became and the breaks its line feeds became go back to spaces and
// line feeds (within a pre a browser shows them alike), in the line ends
// and with the leading line feed the page had. A leading line feed is
// written before a first line that is empty, which a browser would drop.
AnsiString PreformattedContent(const AnsiString& aHtml, const AnsiString& aStored) {
  const AnsiString feed = aStored.find("\r\n") != AnsiString::npos ? "\r\n" : "\n";
  AnsiString text;
  text.reserve(aHtml.size());
  for (size_t i = 0; i < aHtml.size();) {
    if (aHtml.compare(i, 6, "&nbsp;") == 0) {
      text += ' ';
      i += 6;
    } else if (aHtml.compare(i, 2, "\xC2\xA0") == 0) {
      text += ' ';
      i += 2;
    } else if (aHtml[i] == '<' && i + 3 < aHtml.size() && rtl::CompareText(aHtml.substr(i + 1, 2), "br") == 0 &&
               (aHtml[i + 3] == '>' || aHtml[i + 3] == ' ' || aHtml[i + 3] == '/')) {
      const size_t end = aHtml.find('>', i);
      if (end == AnsiString::npos) break;
      text += feed;
      i = end + 1;
    } else {
      text += aHtml[i++];
    }
  }
  AnsiString lead;
  if (aStored.starts_with("\r\n") || aStored.starts_with("\n"))
    lead = aStored.substr(0, aStored[0] == '\r' ? 2 : 1);
  else if (text.starts_with(feed))
    lead = feed;
  return lead + text;
}

// ASCII case ignored. A save asks this of every custom pair, and nearly
// none holds the comment: the content is searched where it stands.
AnsiString WithoutEditingPosition(const AnsiString& aContent, const AnsiString& aComment) {
  if (aComment.empty()) return aContent;
  const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + ('a' - 'A')) : c; };
  const auto sameLetter = [&](char a, char b) { return lower(a) == lower(b); };
  const auto find = [&](size_t aFrom) {
    const auto at = std::search(aContent.begin() + static_cast<std::ptrdiff_t>(aFrom), aContent.end(),
                                aComment.begin(), aComment.end(), sameLetter);
    return at == aContent.end() ? AnsiString::npos : static_cast<size_t>(at - aContent.begin());
  };
  size_t at = find(0);
  if (at == AnsiString::npos) return aContent;
  AnsiString out;
  size_t from = 0;
  for (; at != AnsiString::npos; at = find(from)) {
    out.append(aContent, from, at - from);
    from = at + aComment.size();
  }
  return out + aContent.substr(from);
}

bool IsStyleSheetLink(const TpsMarkupTag& aLink) { return rtl::LowerCase(aLink.GetAttribute("rel")) == "stylesheet"; }

// How many of the page's links to style sheets stand before its style
// element; all of them when it has none.
Integer SheetLinksBeforeStyle(const TpsDataChunk& aChunk) {
  Integer links = 0;
  for (const TpsChunkElement* e = aChunk.First(); e; e = e->Next) {
    const Byte code = TpsDataChunk::TagCodeOf(e);
    if (code == htmldoc::TAG_STYLE) return links;
    if (code == htmldoc::TAG_LINK && IsStyleSheetLink(*e->Tag)) ++links;
  }
  return links;
}

void MarkShownContent(TpsDataChunk* aChunk, const std::vector<bool>& aShown) {
  if (!aChunk) return;
  size_t index = 0;
  for (TpsChunkElement* e = aChunk->First(); e; e = e->Next) {
    if (!TpsDataChunk::IsCustomOpenTag(e)) continue;
    if (index >= aShown.size()) return;
    if (aShown[index++]) e->Tag->SetAttribute(kContentShown, ShownContent(*aChunk, e, aChunk->FindPartnerTag(e, nullptr)));
  }
}

}  // namespace

std::unique_ptr<htmldoc::TpsHtmlParser> TpsHTMLEditBase::MakeParser(bool aForStream) {
  auto parser = std::make_unique<htmldoc::TpsHtmlParser>(CodeGenerator.EditingPositionComment);
  parser->TagEvents = FDocumentEvents;
  FCustomContentShown.clear();
  parser->OnParseCustomTag = [this](TObjectPtr, TpsMarkupTag& aTag, AnsiString& aReplace) {
    const AnsiString offered = aReplace;
    DoParseCustomTag(aTag, aReplace);
    FCustomContentShown.push_back(!aReplace.empty() && aReplace == offered && aReplace == aTag.GetContent());
  };
  if (aForStream && OnParseTag) parser->OnParseTag = [this](TObjectPtr, TpsMarkupTag& aTag) { DoParseTag(aTag); };
  parser->OnParseImageTag = [this](TObjectPtr, TpsMarkupTag& aTag) { DoParseImageTag(aTag); };
  parser->OnMetaTag = [this](TObjectPtr, TpsMarkupTag& aTag) {
    auto copy = TpsMarkupTag::CreateCopy(aTag);
    copy->SetTagType(htmldoc::ttEmpty);
    FMetaTags->Add(copy.release());
  };
  parser->OnLinkTag = [this](TObjectPtr, TpsMarkupTag& aTag) {
    auto copy = TpsMarkupTag::CreateCopy(aTag);
    copy->SetTagType(htmldoc::ttEmpty);
    FLinkTags->Add(copy.release());
  };
  parser->OnParseDocumentRuntimeVariable = [this](TObjectPtr, const AnsiString& aName, AnsiString& aReplace) {
    DoParseDocumentRuntimeVariable(aName, aReplace);
  };
  parser->OnTitle = [this](TObjectPtr, const AnsiString& aTitle) { FTitle = aTitle; };
  parser->OnDocType = [this](TObjectPtr, const AnsiString& aDocType) { FDocType = aDocType; };
  parser->OnAbortPoll = [this, reader = parser.get()](TObjectPtr) {
    size_t read = 0, total = 0;
    reader->GetProgress(read, total);
    if (total > 0) DoLoadProgress(static_cast<Integer>(kLoadReadShare * double(read) / double(total)));
    return false;
  };
  parser->OnImageTagAdded = [this](TObjectPtr, htmldoc::TpsHtmlTag& aTag) {
    FImageCache->AddImage(aTag.GetAttribute("src"), nullptr, &aTag);
  };
  parser->TabStops = EditingOptions.TabStops < 1 ? 1 : EditingOptions.TabStops;
  return parser;
}

void TpsHTMLEditBase::DoLoadProgress(Integer aPercent) {
  if (!FLoadingDocument || !OnLoadProgress) return;
  aPercent = std::clamp<Integer>(aPercent, 0, 100);
  if (aPercent <= FLoadPercent) return;
  FLoadPercent = aPercent;
  OnLoadProgress(this, aPercent);
}

std::unique_ptr<TpsDataChunk> TpsHTMLEditBase::ParseStream(rtl::TStream& aStream, TpsCharacterEncoding& aEncoding) {
  std::unique_ptr<TpsDataChunk> chunk = MakeParser(true)->Parse(aStream, aEncoding, true);
  MarkShownContent(chunk.get(), FCustomContentShown);
  return chunk;
}

std::unique_ptr<TpsDataChunk> TpsHTMLEditBase::ParseString(const AnsiString& aHtml, TpsCharacterEncoding& aEncoding) {
  rtl::TStringStream stream(aHtml);
  std::unique_ptr<TpsDataChunk> chunk = MakeParser(false)->Parse(stream, aEncoding, false);
  MarkShownContent(chunk.get(), FCustomContentShown);
  return chunk;
}

// --- Loading ---

namespace {

AnsiString ReadWholeStream(rtl::TStream& aStream) {
  aStream.SetPosition(0);
  const rtl::Int64 size = aStream.Size();
  AnsiString text(static_cast<size_t>(size > 0 ? size : 0), '\0');
  if (!text.empty()) text.resize(static_cast<size_t>(aStream.Read(text.data(), static_cast<Integer>(text.size()))));
  return text;
}

bool OnlySpacesAndTabs(const AnsiString& aText) {
  return aText.find_first_not_of(" \t") == AnsiString::npos;
}

// A blank as the list preparation sees it: space, tab or non-breaking space.
bool IsBlankElement(const TpsChunkElement* e) {
  return e && e->Kind == htmldoc::ceChar && (e->Char == ' ' || e->Char == '\t' || e->Char == 0xA0);
}

bool IsEmptyTag(const TpsChunkElement* e) {
  return TpsDataChunk::IsTagElement(e) && e->Tag->GetTagType() == htmldoc::ttEmpty;
}

// White space as written, not a non-breaking space or a reference.
bool IsLooseBlank(const TpsChunkElement* e) {
  return e && e->Kind == htmldoc::ceChar && !e->FromEntity &&
         (e->Char == ' ' || e->Char == '\t' || e->Char == '\r' || e->Char == '\n');
}

// A block boundary: a block's tag, or a custom pair that stands for a list
// item outside any list (a block to a browser and to the beautifier, which
// breaks the line before it).
bool IsBlockBoundary(const TpsChunkElement* e) {
  if (TpsDataChunk::IsBlockTag(e)) return true;
  if (!TpsDataChunk::IsTagElement(e) || TpsDataChunk::TagCodeOf(e) != htmldoc::TAG_CUST) return false;
  // A source without the two letters anywhere names no item; a page's
  // module tags are custom tags beside every blank, and reading each one
  // whole cost more than the rest of the pass.
  const AnsiString& source = e->Tag->CustomSource;
  const auto letters = [](char a, char b) { return (a | 0x20) == 'l' && (b | 0x20) == 'i'; };
  if (std::adjacent_find(source.begin(), source.end(), letters) == source.end()) return false;
  return TpsMarkupTag(source).GetName() == "li";
}

// White space next to a block boundary shows nothing; they are what the
// beautifier's line breaks and indentation read back as, so dropping them
// when a page is read and before it is written keeps a saved page the same
// through the next load and save.
// A save tidies more in the same walk, each pass over a big page costing
// about as much as the writing of a part of it: with aFillEmptyBlocks a
// block that holds nothing but blanks and the caret gets a non-breaking
// space (unless the page wrote it empty), looked for from the closing
// tag, where the blanks before it are gone already; with aClasses the
// class names the opening tags carry are gathered, each once.
void DropBlanksAtBlockBoundaries(TpsDataChunk& aChunk, bool aFillEmptyBlocks = false,
                                 std::vector<AnsiString>* aClasses = nullptr) {
  for (TpsChunkElement* e = aChunk.First(); e;) {
    if (!IsLooseBlank(e)) {
      // Most tags carry no attribute at all; the look-up by name costs
      // more than that test.
      if (aClasses && TpsDataChunk::IsTagElement(e) && e->Tag->GetTagType() == htmldoc::ttOpening &&
          e->Tag->GetAttributeCount() > 0) {
        const AnsiString name = e->Tag->GetAttribute("class");
        if (!name.empty() && std::find(aClasses->begin(), aClasses->end(), name) == aClasses->end())
          aClasses->push_back(name);
      }
      if (aFillEmptyBlocks && e->Kind == htmldoc::ceTag && TpsDataChunk::IsBlockCloseTag(e)) {
        TpsChunkElement* before = e->Prev;
        while (before && (TpsDataChunk::IsBlank(before) || before->Kind == htmldoc::ceCursor)) before = before->Prev;
        if (TpsDataChunk::IsBlockOpenTag(before) && !before->Tag->KeptEmpty)
          aChunk.InsertCharacter(static_cast<rtl::WideChar>(htmldoc::HtmlCodeTable().GetNbspChar()), e, false);
      }
      e = e->Next;
      continue;
    }
    TpsChunkElement* last = e;
    while (IsLooseBlank(last->Next)) last = last->Next;
    TpsChunkElement* after = last->Next;
    const bool blockBefore = !e->Prev || IsBlockBoundary(e->Prev);
    const bool blockAfter = !after || IsBlockBoundary(after);
    if (blockBefore || blockAfter) {
      for (TpsChunkElement* x = e; x != after;) {
        TpsChunkElement* next = x->Next;
        aChunk.RemoveElement(x, true);
        x = next;
      }
    }
    e = after;
  }
}

// Whether the tidying a save does (the caret already out when it is not
// written) would leave aChunk as it is: no inline pair with nothing in it
// but a link's target, no loose blank at a block's edge, and with
// aFillEmptyBlocks no empty block to fill. Each is what
// RemoveEmptyInlineTagPairs and DropBlanksAtBlockBoundaries would find
// first; the classes are gathered as the latter gathers them.
bool TidiedAlready(const TpsDataChunk& aChunk, bool aFillEmptyBlocks, std::vector<AnsiString>* aClasses) {
  for (TpsChunkElement* e = aChunk.First(); e; e = e->Next) {
    if (IsLooseBlank(e)) {
      if (!e->Prev || IsBlockBoundary(e->Prev) || !e->Next || IsBlockBoundary(e->Next)) return false;
      continue;
    }
    if (e->Kind != htmldoc::ceTag) continue;
    if (TpsDataChunk::IsInlineOpenTag(e) && TpsDataChunk::IsTag(e->Next, TpsDataChunk::TagCodeOf(e), htmldoc::ttClosing) &&
        !TpsDataChunk::IsLinkTarget(e))
      return false;
    if (aClasses && TpsDataChunk::IsTagElement(e) && e->Tag->GetTagType() == htmldoc::ttOpening &&
        e->Tag->GetAttributeCount() > 0) {
      const AnsiString name = e->Tag->GetAttribute("class");
      if (!name.empty() && std::find(aClasses->begin(), aClasses->end(), name) == aClasses->end())
        aClasses->push_back(name);
    }
    if (aFillEmptyBlocks && TpsDataChunk::IsBlockCloseTag(e)) {
      TpsChunkElement* before = e->Prev;
      while (before && (TpsDataChunk::IsBlank(before) || before->Kind == htmldoc::ceCursor)) before = before->Prev;
      if (TpsDataChunk::IsBlockOpenTag(before) && !before->Tag->KeptEmpty) return false;
    }
  }
  return true;
}

// Whether a body holds no element but its own tags and white space.
bool HoldsNothing(const TpsDataChunk& aBody) {
  for (TpsChunkElement* e = aBody.First(); e; e = e->Next) {
    const bool white = e->Kind == htmldoc::ceChar &&
                       (e->Char == ' ' || e->Char == '\t' || e->Char == '\r' || e->Char == '\n');
    if (!white && TpsDataChunk::TagCodeOf(e) != htmldoc::TAG_BODY) return false;
  }
  return true;
}

// The loaded list made ready for layout: a blank between a blank and an
// empty tag goes, a blank before a table goes when one follows the table,
// and a non-breaking space that is a block's only content goes. With
// aFromPage, a block that holds nothing is marked to be written back so.
void PrepareLoadedList(TpsDataChunk& aChunk, bool aFromPage) {
  Integer inPre = 0;
  for (TpsChunkElement* e = aChunk.First(); e;) {
    TpsChunkElement* next = e->Next;
    if (TpsDataChunk::IsPreTag(e)) inPre += TpsDataChunk::IsCustomOpenTag(e) ? 1 : (inPre > 0 ? -1 : 0);
    // A non-breaking space the page wrote as a reference is its own (before
    // a line break or a picture, after the beautifier's indentation); in a
    // pre every space is the page's.
    if (inPre == 0 && IsBlankElement(e) && !e->FromEntity && IsBlankElement(e->Prev) && IsEmptyTag(next))
      aChunk.RemoveElement(e, true);
    e = next;
  }
  TpsChunkElement* from = aChunk.First();
  while (from) {
    TpsChunkElement* table = aChunk.FindTag(htmldoc::TAG_TABLE, htmldoc::ttOpening, from, true);
    if (!table) break;
    TpsChunkElement* close = aChunk.FindPartnerTag(table, nullptr);
    if (!close) break;
    if (IsBlankElement(table->Prev) && IsBlankElement(close->Next)) aChunk.RemoveElement(table->Prev, true);
    from = close->Next;
  }
  if (aFromPage) aChunk.KeepEmptyBlocks();
  aChunk.RemoveNbspFromEmptyBlocks();
  DropBlanksAtBlockBoundaries(aChunk);
}

}  // namespace

// One load: parse, make the document and the view, lay the body out and
// place the caret. A failure of the class library's kind leaves an empty
// paragraph and is reported; the recovery itself runs once, so a handler
// that fails the empty paragraph too cannot make it recurse.
class TpsDocumentLoader {
 public:
  TpsDocumentLoader(TpsHTMLEditBase& aEditor, AnsiString aText, bool aKeepStyleSheet, bool aFromPage)
      : Editor(aEditor), Text(std::move(aText)), KeepStyleSheet(aKeepStyleSheet), FromPage(aFromPage) {}

  void Execute();

 private:
  void Run();

  TpsHTMLEditBase& Editor;
  AnsiString Text;
  bool KeepStyleSheet;
  bool FromPage;  // False for the editor's own text
};

void TpsDocumentLoader::Execute() {
  try {
    Run();
  } catch (const rtl::Exception& e) {
    const AnsiString className = e.ClassName();
    const AnsiString message = e.Message();
    const auto* failure = dynamic_cast<const htmldoc::TpsParseFailure*>(&e);
    const htmldoc::TpsParsePlace place = failure ? failure->Place() : htmldoc::TpsParsePlace{};
    // The empty paragraph is loaded once: when it fails as well, the first
    // failure is still reported and the second propagates.
    TpsDocumentLoader empty(Editor, "<p></p>", true, false);
    try {
      empty.Run();
    } catch (const rtl::Exception&) {
      Editor.FLoadingErrorPlace = place;
      Editor.DoDocumentLoadingError(className, message);
      throw;
    }
    Editor.FLoadingErrorPlace = place;
    Editor.DoDocumentLoadingError(className, message);
  }
}

void TpsDocumentLoader::Run() {
  struct Loading {
    TpsHTMLEditBase& E;
    bool Old;
    explicit Loading(TpsHTMLEditBase& aE) : E(aE), Old(aE.FLoadingDocument) {
      aE.FLoadingDocument = true;
      aE.FLoadPercent = -1;
    }
    ~Loading() { E.FLoadingDocument = Old; }
  } loading(Editor);
  Editor.FTitle.clear();
  Editor.FDocType.clear();
  Editor.FMetaTags->Clear();
  Editor.FLinkTags->Clear();
  TpsCharacterEncoding encoding(Editor.Charset);
  // A page read anew holds no mark but those set since (setting one moves
  // the serial): the selection need not look for any after the layout.
  const uint64_t marksAt = htmldoc::SelectionMarkSerial();
  // The page shown goes before the new one is read: nothing reads it from
  // here on, and standing while the new page's elements are made it would
  // have an open hold two pages at once. Its undo steps go first: they
  // hold copies of it only promised, which its going would have made.
  Editor.FUndoList.Clear();
  Editor.FreeDocument();
  std::unique_ptr<TpsDataChunk> parsed;
  {
    // The text goes with the stream once parsed: the layout that follows
    // is the load's high point of memory, and the elements hold the page.
    rtl::TStringStream stream(std::move(Text));
    parsed = Editor.ParseStream(stream, encoding);
  }
  if (!parsed) parsed = std::make_unique<TpsDataChunk>();
  std::unique_ptr<TpsDataChunk> body;
  Editor.CreateDocument(std::move(parsed), encoding, body);
  {
    // No restyle in between: the page is laid out once, with every sheet.
    struct LoadingSheets {
      bool& Flag;
      bool Old;
      ~LoadingSheets() { Flag = Old; }
    } loadingSheets{Editor.FLoadingStyleSheet, std::exchange(Editor.FLoadingStyleSheet, true)};
    const AnsiString css = KeepStyleSheet ? AnsiString() : Editor.FDocument->GetStyleSheetText();
    // The page's own sheet starts from the built-in rules and the
    // application's sheets; the sheets it links to come after that reset,
    // or the page's style element would throw them away.
    if (!css.empty()) Editor.ResetPageStyleSheet();
    Editor.ReadPageStyleSheets(css);
  }
  const bool hasCursor = body->HasCursor();
  Editor.RequestImages();
  {
    vcl::TCanvas* dc = Editor.GetDC();
    Editor.ScreenCanvas()->BeginPaint(dc);
    struct EndPaint {
      TpsHTMLEditBase& E;
      vcl::TCanvas* DC;
      ~EndPaint() {
        E.ScreenCanvas()->EndPaint();
        E.ReleaseDC(DC);
      }
    } endPaint{Editor, dc};
    PrepareLoadedList(*body, FromPage);
    // A page whose body holds nothing (a file of no bytes, a body of blanks)
    // is still a page: an empty paragraph takes the caret and the typing.
    if (HoldsNothing(*body)) {
      std::unique_ptr<TpsDataChunk> paragraph = Editor.ParseString("<p></p>", encoding);
      TpsChunkElement* open = body->First();
      if (open && TpsDataChunk::TagCodeOf(open) == htmldoc::TAG_BODY) {
        while (open->Next && open->Next != body->Last()) body->RemoveElement(open->Next, true);
        body->InsertChunk(*paragraph, open, true);
      } else {
        body = std::move(paragraph);
      }
    }
    Editor.RootWindow()->LayoutChunk(*body);
    if (Editor.FSelection) Editor.FSelection->NoteUnmarkedLayout(marksAt);
    // The page was just walked whole: the runs of its first undo step are
    // promised now, so that the first key does not walk it again.
    Editor.RootWindow()->PromiseSnapshot();
    // A new page starts at its top: the surface's origin and the caret
    // follow the bar, or the page would be drawn where the last page was
    // scrolled to.
    Editor.VertScrollBar().SetPosition(0);
    Editor.SyncScrollPosition();
    if (body->First()) rtl::AssertionFailed("TpsHTMLEditBase.LoadFromStream: Loading error!", __FILE__, __LINE__);
    Editor.ProcessMessages();
    if (hasCursor) {
      Editor.UpdateCaretPosition();
    } else {
      // The first text line in document order takes the cursor (the walk
      // ends at the line that consumed the message).
      TpsMessage place(htmlview::mrCommand, htmlview::psmPlaceInitialCursor, nullptr);
      place.AutoFree = false;
      Editor.FWindowManager->BroadcastMessage(place);
      Editor.ProcessMessages();
    }
  }
}

namespace {

// Blanks between the head's elements carry nothing, but the head is
// rebuilt at every save (meta and link tags written anew), which regroups
// them: the runs a save writes collapse at the next load, so a page would
// change at every save. They go when the page is read.
void DropHeadBlanks(TpsDataChunk& aChunk) {
  TpsChunkElement* head = aChunk.FindTag(htmldoc::TAG_HEAD, htmldoc::ttOpening, nullptr, true);
  if (!head) return;
  bool inTitle = false;
  for (TpsChunkElement* e = head->Next; e;) {
    TpsChunkElement* next = e->Next;
    const Byte code = TpsDataChunk::TagCodeOf(e);
    if (code == htmldoc::TAG_BODY || code == htmldoc::TAG_HEAD) break;
    if (code == htmldoc::TAG_TITLE) inTitle = e->Tag->GetTagType() == htmldoc::ttOpening;
    if (!inTitle && e->Kind == htmldoc::ceChar && (e->Char == ' ' || e->Char == '\t' || e->Char == '\r' || e->Char == '\n'))
      aChunk.RemoveElement(e, true);
    e = next;
  }
}

}  // namespace

void TpsHTMLEditBase::CreateDocument(std::unique_ptr<TpsDataChunk> aChunk, const TpsCharacterEncoding& aEncoding,
                                     std::unique_ptr<TpsDataChunk>& oBody) {
  FreeDocument();
  FSelection = std::make_unique<TpsTextSelection>(this);
  if (aChunk) DropHeadBlanks(*aChunk);
  FDocument = std::make_unique<htmldoc::TpsDocument>(std::move(aChunk), FStyleSheet.get(), FDocumentEvents, aEncoding);
  InstallRoot();
  oBody = FDocument->ExtractBody();
  if (!oBody) oBody = std::make_unique<TpsDataChunk>();
}

void TpsHTMLEditBase::LoadFromStream(rtl::TStream& aStream, bool aKeepStyleSheet, bool aImport) {
  LoadText(ReadWholeStream(aStream), aKeepStyleSheet, aImport);
}

void TpsHTMLEditBase::LoadText(AnsiString aText, bool aKeepStyleSheet, bool aImport) {
  htmldoc::TpsDocumentLockGuard lock(FDocumentLock);
  // Blank text is an empty page before the importer could make loose
  // non-breaking spaces of it.
  if (OnlySpacesAndTabs(aText)) aText.clear();
  if (aImport && !aText.empty()) {
    TpsHtmlImporter importer;
    importer.OnUnknownTag = [this](TObjectPtr, TpsMarkupTag& aTag, bool& aKeep) {
      bool supported = false;
      DoSupportedCustomTag(aTag, supported);
      aKeep = supported;
    };
    AnsiString imported;
    importer.Import(aText, true, imported);
    aText = std::move(imported);
  }
  bool fromPage = !FLoadingOwnText;
  if (OnlySpacesAndTabs(aText)) {
    aText = "<p></p>";
    fromPage = false;
  }
  FWindowManager->ClearQueue();
  TpsDocumentLoader(*this, std::move(aText), aKeepStyleSheet, fromPage).Execute();
  // A bar that came with the page's height left the page a bar's width too
  // wide: it is laid out again before anything shows it.
  FollowClientSizeWhenFree();
  // A load is no edit and fires no caret event, but the caret now stands
  // in another page: a context made for the old one would answer for it.
  if (FCurrentBlock) RefreshCursorContext();
  Invalidate();
  FUndoList.Clear();
  FStateSaved = false;
  ProcessPendingUpdates();
  FDocumentLoaded = true;
}

void TpsHTMLEditBase::LoadFromString(AnsiString aHtml, bool aKeepStyleSheet, bool aImport) {
  LoadText(std::move(aHtml), aKeepStyleSheet, aImport);
  ProcessPendingUpdates();
}

void TpsHTMLEditBase::ImportText(const AnsiString& aText, bool aOnePerLine) {
  AnsiString html;
  TpsPlaintextImporter::Import(aText, aOnePerLine, html);
  htmldoc::TpsDocumentLockGuard lock(FDocumentLock);
  if (!FDocument || !RootWindow()) {
    // No page yet: the text is the first one.
    FLoadingOwnText = true;
    struct Reset {
      bool& Flag;
      ~Reset() { Flag = false; }
    } reset{FLoadingOwnText};
    LoadFromString(html, true, true);
    ProcessPendingUpdates();
    return;
  }
  if (FReadOnly) return;
  // The text replaces the page's body as one edit the user can take back:
  // a load would have emptied the undo list (and the head with the title
  // and meta tags, which no undo step holds) and counted as no change.
  // Text of blanks and line ends alone shows nothing: an empty paragraph,
  // not one of non-breaking spaces.
  AnsiString imported = "<p></p>";
  if (aText.find_first_not_of(" \t\r\n") != AnsiString::npos) TpsHtmlImporter().Import(html, true, imported);
  TpsCharacterEncoding encoding(Charset);
  std::unique_ptr<TpsDataChunk> parsed = ParseString(imported, encoding);
  // The body as a load finds it, from a page of the text alone.
  std::unique_ptr<TpsDataChunk> body =
      htmldoc::TpsDocument(std::move(parsed), FStyleSheet.get(), FDocumentEvents, encoding).ExtractBody();
  PrepareLoadedList(*body, false);
  if (!body->First()) body = ParseString("<p></p>", encoding);
  FCommandSnapshotCount = -1;
  SaveUndoState();
  FCommandSnapshotCount = FUndoList.Count();
  RequestImages();
  Relayout(true, true, std::move(body));
  FCommandSnapshotCount = -1;
  // The caret to the first text line, as after a load.
  TpsMessage place(htmlview::mrCommand, htmlview::psmPlaceInitialCursor, nullptr);
  place.AutoFree = false;
  FWindowManager->BroadcastMessage(place);
  ProcessMessages();
  UpdateCaretPosition();
  NotifyCursorMoved();
  ProcessPendingUpdates();
}

void TpsHTMLEditBase::ImportTextFile(const AnsiString& aFileName, bool aOnePerLine) {
  rtl::TFileStream file(aFileName, rtl::fmOpenRead | rtl::fmShareDenyWrite);
  ImportText(ReadWholeStream(file), aOnePerLine);
}

// --- Code generation ---

namespace {

// The view's own lists joined in place into one list the writer reads:
// each stretch's ends are linked to its neighbours', and set back as they
// were when this goes. Nothing may change the lists in between, which the
// document's lock, held over both, sees to.
class TpsJoinedLists {
 public:
  explicit TpsJoinedLists(const std::vector<htmlview::TpsListRun>& aRuns) {
    FKept.reserve(aRuns.size());
    for (const htmlview::TpsListRun& run : aRuns) FKept.push_back({run.First, run.First->Prev, run.Last, run.Last->Next});
    for (size_t i = 0; i < aRuns.size(); ++i) {
      aRuns[i].First->Prev = i > 0 ? aRuns[i - 1].Last : nullptr;
      aRuns[i].Last->Next = i + 1 < aRuns.size() ? aRuns[i + 1].First : nullptr;
    }
    FList = aRuns.empty() ? std::make_unique<TpsDataChunk>()
                          : TpsDataChunk::CreateFromChain(aRuns.front().First, aRuns.back().Last);
  }
  ~TpsJoinedLists() {
    // The list lets go of the elements, which are the view's.
    if (!FList->IsEmpty()) FList->DetachRange(FList->First(), FList->Last());
    for (const Kept& k : FKept) {
      k.First->Prev = k.Prev;
      k.Last->Next = k.Next;
    }
  }
  TpsJoinedLists(const TpsJoinedLists&) = delete;
  TpsJoinedLists& operator=(const TpsJoinedLists&) = delete;
  TpsDataChunk& List() { return *FList; }

 private:
  struct Kept {
    TpsChunkElement* First;
    TpsChunkElement* Prev;
    TpsChunkElement* Last;
    TpsChunkElement* Next;
  };
  std::vector<Kept> FKept;
  std::unique_ptr<TpsDataChunk> FList;
};

// A save to a string takes the page written as it stands: through a
// string stream it would be copied twice more (into the stream, and out as
// the stream's text), each copy a buffer as large as the page in fresh
// memory, which the system hands out a page at a time.
class TPageStream : public rtl::TStringStream {
 public:
  void Adopt(std::string aPage) { FPage = std::move(aPage); }
  bool Adopted() const { return FPage.has_value(); }
  // Whatever was written after the page follows it.
  AnsiString Take() {
    if (!FPage) return DataString();
    FPage->append(DataString());
    return std::move(*FPage);
  }

 private:
  std::optional<std::string> FPage;
};

}  // namespace

// What the application answered about each tag a save showed it, in the
// page's order: the tag it was shown (the view's own, which the copy's
// road shares) and the tag to write, or none for a tag it dropped.
struct TpsHTMLEditBase::TSaveTagAnswers {
  struct Answer {
    const htmldoc::TpsHtmlTag* Asked;
    std::unique_ptr<htmldoc::TpsHtmlTag> Written;
  };
  std::vector<Answer> Answers;
  size_t Used = 0;

  // The answer given for aTag when it is the next one gathered; else
  // the application is asked now.
  std::unique_ptr<htmldoc::TpsHtmlTag> Take(TpsHTMLEditBase& aEditor, const htmldoc::TpsHtmlTag& aTag) {
    if (Used < Answers.size() && (Answers[Used].Asked == &aTag || Answers[Used].Asked->SameAs(aTag)))
      return std::move(Answers[Used++].Written);
    Used = Answers.size();
    return Ask(aEditor, aTag);
  }

  static std::unique_ptr<htmldoc::TpsHtmlTag> Ask(TpsHTMLEditBase& aEditor, const htmldoc::TpsHtmlTag& aTag) {
    std::unique_ptr<htmldoc::TpsHtmlTag> copy = htmldoc::TpsHtmlTag::CreateCopy(aTag);
    bool remove = false;
    aEditor.FireSaveTag(*copy, remove);
    if (remove) copy.reset();
    return copy;
  }
};

bool TpsHTMLEditBase::SaveFromView(rtl::TStream& aStream, bool aWholeDocument, bool aKeepCustomTags,
                                   TSaveTagAnswers& aAnswers) {
  // What a save without the custom tags tidies next depends on their
  // going: such a save changes the list.
  if (!aKeepCustomTags) return false;
  htmlview::TpsListRuns runs;
  // The caret's element writes nothing unless its place is written; left
  // out, it stands between no two elements the tidying reads together.
  runs.LeaveOutCursor = !CodeGenerator.SaveLastEditingPosition || CodeGenerator.EditingPositionComment.empty();
  if (!RootWindow()->AppendListRuns(runs)) return false;
  // The copies promised to undo steps are made of a list when a tag
  // changes, which writing a custom pair does to one of its own: made from
  // the joined lists, each would run on into the lists after it.
  htmldoc::TpsDeferredCopies::MakeAll();
  TpsJoinedLists joined(runs.Runs);
  Integer bodyStart = -1, bodyEnd = -1;
  return WriteCode(joined.List(), aStream, AnsiString(), true, bodyStart, bodyEnd, aWholeDocument, aKeepCustomTags,
                   true, &aAnswers);
}

void TpsHTMLEditBase::SaveToStream(rtl::TStream& aStream, bool aWholeDocument, bool aKeepCustomTags) {
  htmldoc::TpsDocumentLockGuard lock(FDocumentLock);
  if (!FDocument || !RootWindow()) return;
  TSaveTagAnswers answers;
  if (SaveFromView(aStream, aWholeDocument, aKeepCustomTags, answers)) return;
  // The writing takes elements out of its list and puts characters in,
  // but changes no tag: its list shares the page's tags, and goes before
  // the lock does.
  std::unique_ptr<TpsDataChunk> copy;
  {
    htmldoc::TpsTagSharingCopies sharing;
    copy = RootWindow()->GetChunk(true);
  }
  Integer bodyStart = -1, bodyEnd = -1;
  WriteCode(*copy, aStream, AnsiString(), true, bodyStart, bodyEnd, aWholeDocument, aKeepCustomTags, false, &answers);
}

htmldoc::TpsDocumentMode TpsHTMLEditBase::DocumentMode() { return htmldoc::DocumentModeOf(FDocType); }

bool TpsHTMLEditBase::IsWrapperElement(const htmldoc::TpsSelectorSubject& aSubject) {
  if (aSubject.Id.empty()) return false;
  return std::any_of(FWrapperElementIds.begin(), FWrapperElementIds.end(),
                     [&](const AnsiString& aId) { return aId == aSubject.Id; });
}

AnsiString TpsHTMLEditBase::SaveToString(bool aWholeDocument, bool aKeepCustomTags) {
  TPageStream stream;
  SaveToStream(stream, aWholeDocument, aKeepCustomTags);
  return stream.Take();
}

AnsiString TpsHTMLEditBase::GenerateCodeToString(TpsDataChunk& aChunk, const AnsiString& aCharset,
                                                 bool aWriteCharsetMeta, Integer& aBodyStart, Integer& aBodyEnd,
                                                 bool aWholeDocument, bool aKeepCustomTags) {
  rtl::TStringStream stream;
  GenerateCode(aChunk, stream, aCharset, aWriteCharsetMeta, aBodyStart, aBodyEnd, aWholeDocument, aKeepCustomTags);
  return stream.DataString();
}

namespace {

std::string Encoded(const TpsCharacterEncoding& aEncoding, const WideString& aText) {
  return aEncoding.Encode(aText).bytes;
}

// Program text (UTF-8) in the output's bytes. Valid UTF-8 going out as
// UTF-8 is itself: a save writes a few such pieces for every custom pair,
// and the round through UTF-16 was most of what they cost.
void AppendEncoded(std::string& aOut, const TpsCharacterEncoding& aEncoding, const AnsiString& aText) {
  if (aEncoding.GetCodePage() == rtl::CP_UTF8 && rtl::IsValidUtf8(aText))
    aOut += aText;
  else
    aOut += Encoded(aEncoding, rtl::Utf8ToWide(aText));
}

// The output's bytes as program text (UTF-8); the same shortcut.
AnsiString DecodedToUtf8(const TpsCharacterEncoding& aEncoding, const std::string& aBytes) {
  if (aEncoding.GetCodePage() == rtl::CP_UTF8 && rtl::IsValidUtf8(aBytes)) return aBytes;
  return rtl::WideToUtf8(aEncoding.Decode(aBytes));
}

void AppendWithoutLeadingBlanks(std::string& aOut, const std::string& aText) {
  const size_t start = aText.find_first_not_of(" \t");
  if (start != std::string::npos) aOut.append(aText, start);
}

// The same for text already put at aFrom.
void DropLeadingBlanks(std::string& aText, size_t aFrom) {
  const size_t start = aText.find_first_not_of(" \t", aFrom);
  aText.erase(aFrom, (start == std::string::npos ? aText.size() : start) - aFrom);
}

void WriteBytes(rtl::TStream& aStream, std::string aBytes) {
  auto* const page = dynamic_cast<TPageStream*>(&aStream);
  if (page && !page->Adopted() && page->Size() == 0) {
    page->Adopt(std::move(aBytes));
    return;
  }
  if (!aBytes.empty()) aStream.WriteBuffer(aBytes.data(), static_cast<Integer>(aBytes.size()));
}

// The first custom opening tag from aFrom up to (not including) aStop.
TpsChunkElement* NextCustomOpen(TpsChunkElement* aFrom, TpsChunkElement* aStop) {
  // Characters are most of the walk: only a tag is asked about.
  for (TpsChunkElement* e = aFrom; e && e != aStop; e = e->Next)
    if (e->Kind == htmldoc::ceTag && TpsDataChunk::IsCustomOpenTag(e)) return e;
  return nullptr;
}

}  // namespace

// A custom pair as the page had it: its stored source tag (rebuilt by the
// application from what stands between the pair), its stored content and
// its closing tag. Everything between the pair is written, nested pairs by
// these same steps, so text a user typed beside a nested pair stays. A
// tag the page gave without a closing tag is written alone; so is a
// stored closing tag, which written as "tag, content, closing tag" would
// double at every save. A non-breaking space right before or after the
// pair is offered to the application with the inner text: the blank a
// picture standing for the tag needed in the view is the application's
// to drop when it writes the tag back.
bool TpsHTMLEditBase::WriteCustomPair(TpsDataChunk& aChunk, TpsChunkElement* aOpen, TpsChunkElement* aClose,
                                      const TpsCharacterEncoding& aEncoding, const AnsiString& aCursorText,
                                      bool aSpaceBefore, bool aSpaceAfter, std::string& aOut) {
  std::string inner;
  WriteWithCustomPairs(aChunk, aOpen->Next, aClose, aEncoding, aCursorText, false, inner);
  // Without a custom pair or a written caret inside, what was just written
  // in UTF-8 is the content's own HTML text, as the shown content reads it.
  bool ownText = aEncoding.GetCodePage() == rtl::CP_UTF8, caretInside = false;
  for (TpsChunkElement* e = aOpen->Next; e && e != aClose; e = e->Next) {
    caretInside = caretInside || (e->Kind == htmldoc::ceCursor && !aCursorText.empty());
    ownText = ownText && !TpsDataChunk::IsCustomOpenTag(e) && !caretInside;
  }
  TpsMarkupTag tag(aOpen->Tag->CustomSource);
  tag.SetContent(aOpen->Tag->CustomContent);
  bool alone = false;
  if (tag.GetTagType() == htmldoc::ttEmpty && !aOpen->Tag->CustomAsWritten) {
    tag.SetTagType(htmldoc::ttOpening);
    alone = true;
  }
  // The application sees the inner text in the program's text.
  const AnsiString stored = tag.GetContent();
  const AnsiString nbsp = "&nbsp;";
  const AnsiString innerText = DecodedToUtf8(aEncoding, inner);
  DoRecreateCustomTag(tag, (aSpaceBefore ? nbsp : AnsiString()) + innerText + (aSpaceAfter ? nbsp : AnsiString()));
  const bool tookSpaces = tag.GetContent() != stored;
  // An element shown as its own content (pre, code, font and the like) is
  // written with what stands there now, so a user's typing is saved;
  // content an application shows as something else is its to rebuild.
  // The caret standing in such an element (a dd, a pre) is written where
  // it stands too, or the position saved with the page would be lost.
  if (tag.GetContent() == stored) {
    if (aOpen->Tag->HasAttribute(kContentShown) &&
        (caretInside || !IsShownContent(aOpen->Tag->GetAttribute(kContentShown), aChunk, aOpen, aClose,
                                        ownText ? &inner : nullptr))) {
      tag.SetContent(TpsDataChunk::IsPreTag(aOpen) ? PreformattedContent(innerText, stored) : innerText);
    } else
      // The content as the page had it may hold the editing position the
      // page was saved with; the cursor has its own place now, written
      // where it stands, so the old one must not come back beside it.
      tag.SetContent(WithoutEditingPosition(stored, CodeGenerator.EditingPositionComment));
  }
  const auto out = [&](const AnsiString& aText) { AppendEncoded(aOut, aEncoding, aText); };
  if (tag.GetTagType() != htmldoc::ttOpening || alone) {
    out(tag.GetText());
    return tookSpaces;
  }
  out(tag.GetText());
  out(tag.GetContent());
  if (tag.OnGetText) {
    TpsMarkupTag closing(tag);
    closing.ClearAttributes();
    closing.SetTagType(htmldoc::ttClosing);
    out(closing.GetText());
  } else if (!tag.GetName().empty()) {
    // What a copy of the tag without its attributes, made a closing tag,
    // writes; a save writes one for every pair, and the copy took the
    // content along only to drop it.
    out("</" + tag.GetName() + ">");
  }
  return tookSpaces;
}

namespace {

bool IsNonBreakingSpace(const TpsChunkElement* e) {
  return TpsDataChunk::IsCharacterElement(e) && e->Char == 0x00A0;
}

}  // namespace

void TpsHTMLEditBase::WriteWithCustomPairs(TpsDataChunk& aChunk, TpsChunkElement* aFrom, TpsChunkElement* aStop,
                                           const TpsCharacterEncoding& aEncoding, const AnsiString& aCursorText,
                                           bool aNumericRefs, std::string& aOut) {
  const auto text = [&](TpsChunkElement* aFirst, TpsChunkElement* aLast) {
    aChunk.AppendHtmlBytes(aOut, aFirst, aLast, aCursorText, aNumericRefs, aEncoding);
  };
  for (TpsChunkElement* from = aFrom; from && from != aStop;) {
    TpsChunkElement* custom = NextCustomOpen(from, aStop);
    if (!custom) {
      if (TpsChunkElement* last = aStop ? aStop->Prev : aChunk.Last()) text(from, last);
      return;
    }
    TpsChunkElement* close = aChunk.FindPartnerTag(custom, aStop);
    RTL_ASSERT_MSG(close, "Assertion failure");
    TpsChunkElement* before = custom != from && IsNonBreakingSpace(custom->Prev) ? custom->Prev : nullptr;
    TpsChunkElement* after = close->Next != aStop && IsNonBreakingSpace(close->Next) ? close->Next : nullptr;
    std::string pair;
    const bool tookSpaces = WriteCustomPair(aChunk, custom, close, aEncoding, aCursorText, before != nullptr,
                                            after != nullptr, pair);
    TpsChunkElement* textEnd = tookSpaces && before ? before : custom;
    if (textEnd != from) text(from, textEnd->Prev);
    aOut += pair;
    from = tookSpaces && after ? after->Next : close->Next;
  }
}

void TpsHTMLEditBase::GenerateCode(TpsDataChunk& aChunk, rtl::TStream& aStream, const AnsiString& aCharset,
                                   bool aWriteCharsetMeta, Integer& aBodyStart, Integer& aBodyEnd,
                                   bool aWholeDocument, bool aKeepCustomTags) {
  WriteCode(aChunk, aStream, aCharset, aWriteCharsetMeta, aBodyStart, aBodyEnd, aWholeDocument, aKeepCustomTags,
            false);
}

bool TpsHTMLEditBase::WriteCode(TpsDataChunk& aChunk, rtl::TStream& aStream, const AnsiString& aCharset,
                                bool aWriteCharsetMeta, Integer& aBodyStart, Integer& aBodyEnd, bool aWholeDocument,
                                bool aKeepCustomTags, bool aAsItStands, TSaveTagAnswers* aAnswers) {
  htmldoc::TpsDocumentLockGuard lock(FDocumentLock);
  // 1. The output charset.
  AnsiString charset;
  const auto setMeta = [&](const AnsiString& aName) {
    if (!aWriteCharsetMeta) return;
    FMetaTags->SetContentByHttpEquiv("content-type", "text/html; charset=" + aName);
    // The short form too: a browser takes the first declaration it meets,
    // and one naming the charset the page was read in garbles every letter
    // of the page written in this one.
    FMetaTags->SetShortCharset(aName);
  };
  const AnsiString metaCharset =
      TpsCharacterEncoding::ExtractCharset(FMetaTags->GetContentByHttpEquiv("content-type"));
  if (TpsCharacterEncoding::IsKnownCharset(aCharset)) {
    charset = aCharset;
    setMeta(aCharset);
  } else if (TpsCharacterEncoding::IsKnownCharset(metaCharset)) {
    charset = metaCharset;
  } else if (TpsCharacterEncoding::IsKnownCharset(Charset)) {
    charset = Charset;
    setMeta(Charset);
  } else {
    const AnsiString system = htmldoc::CodepageTable().GetCharsetName(rtl::GetACP());
    if (!system.empty()) {
      charset = system;
      setMeta(system);
    } else {
      charset = "UTF-8";
      setMeta("utf-8");
    }
  }
  const TpsCharacterEncoding encoding(charset);
  // 2. Where the caret stands, when asked for.
  const AnsiString cursorText =
      CodeGenerator.SaveLastEditingPosition ? CodeGenerator.EditingPositionComment : AnsiString();
  const bool sheetWritten = aWholeDocument && FDocument && CodeGenerator.GenerateStylesheet;
  std::vector<AnsiString> classes;
  // 3. The application's say on each tag.
  if (aAsItStands) {
    if (!aKeepCustomTags ||
        !TidiedAlready(aChunk, CodeGenerator.PutNBSPIntoEmptyBlocks, sheetWritten ? &classes : nullptr))
      return false;
    // The hook is asked about each tag in order, on a copy, as below; a tag
    // it changes or drops sends the save to the copy's road, which takes
    // the answers given so far instead of asking about those tags again.
    if (OnSaveTag)
      for (TpsChunkElement* e = aChunk.First(); e; e = e->Next) {
        if (!TpsDataChunk::IsTagElement(e) || TpsDataChunk::TagCodeOf(e) == htmldoc::TAG_CUST) continue;
        std::unique_ptr<htmldoc::TpsHtmlTag> answer = TSaveTagAnswers::Ask(*this, *e->Tag);
        const bool same = answer && answer->SameAs(*e->Tag);
        if (aAnswers) aAnswers->Answers.push_back({e->Tag, std::move(answer)});
        if (!same) return false;
      }
  } else if (OnSaveTag) {
    TSaveTagAnswers none;
    TSaveTagAnswers& answers = aAnswers ? *aAnswers : none;
    for (TpsChunkElement* e = aChunk.First(); e;) {
      TpsChunkElement* next = e->Next;
      if (TpsDataChunk::IsTagElement(e) && TpsDataChunk::TagCodeOf(e) != htmldoc::TAG_CUST) {
        std::unique_ptr<htmldoc::TpsHtmlTag> answer = answers.Take(*this, *e->Tag);
        if (answer) aChunk.InsertElement(htmldoc::NewTagElement(std::move(answer)), e, true);
        aChunk.RemoveElement(e, true);
      }
      e = next;
    }
  }
  // An inline pair with nothing in it (a link's target aside: an id or a
  // named link) is what the next load's lines tidy away: written, the page
  // would not load back to the same bytes. The caret, when it is not written, holds nothing.
  if (!aAsItStands) {
    if (cursorText.empty()) aChunk.RemoveElementOfKind(htmldoc::ceCursor);
    aChunk.RemoveEmptyInlineTagPairs([](TpsDataChunk*, TpsChunkElement* aOpen, bool& aRemove, TpsChunkElement*) {
      if (TpsDataChunk::IsLinkTarget(aOpen)) aRemove = false;
    });
    // So are blanks at a block's edge (after a picture that ends a block,
    // say): they show nothing, and the next load drops them. The same walk
    // fills the empty blocks and reads the classes the sheet needs.
    DropBlanksAtBlockBoundaries(aChunk, CodeGenerator.PutNBSPIntoEmptyBlocks, sheetWritten ? &classes : nullptr);
  }
  // 4. and 5. The head.
  aBodyStart = -1;
  aBodyEnd = -1;
  // The page is gathered whole and written once: a big page's buffers,
  // each as large as the page, made and copied again for every piece,
  // cost a save as much as some of its passes.
  const rtl::Int64 streamStart = aStream.Position();
  std::string page;
  const auto writePiece = [&](const WideString& aText) { AppendWithoutLeadingBlanks(page, Encoded(encoding, aText)); };
  if (aWholeDocument && FDocument) {
    FDocument->KeepEmptyTitle = CodeGenerator.EmptyTitles;
    FDocument->SetTitle(FTitle);
    if (CodeGenerator.GenerateStylesheet) {
      FStyleSheet->Beautify = CodeGenerator.BeautifyCode;
      // The page's own rules and the user's changes; what only styles the
      // editor's view (its defaults, the application's and the linked
      // sheets) stays out of the page, except for the classes the page's
      // tags carry: those the page is served with as the view draws them.
      FDocument->SetStyleSheetText(FStyleSheet->GetPageAsString(classes));
    } else {
      FDocument->SetStyleSheetText(AnsiString());
    }
    FDocument->SetMetaTags(*FMetaTags);
    FDocument->SetLinkTags(*FLinkTags);
    // The page's own declaration; the option's for a page without one.
    if (!FDocType.empty())
      writePiece(rtl::Utf8ToWide(FDocType + "\r\n"));
    else if (!CodeGenerator.DocType.empty())
      writePiece(rtl::Utf8ToWide("<!DOCTYPE " + CodeGenerator.DocType + ">\r\n"));
    writePiece(FDocument->GetHtmlBeforeBody(encoding));
  }
  // 7. (6. is done with the blanks above.)
  if (!aKeepCustomTags) aChunk.RemoveCustomTags();
  // 8. Only the body's content, unless the whole page is written.
  TpsChunkElement* from = aChunk.First();
  TpsChunkElement* stop = nullptr;
  if (!aWholeDocument) {
    TpsChunkElement* bodyOpen = aChunk.FindTag(htmldoc::TAG_BODY, htmldoc::ttOpening, nullptr, true);
    TpsChunkElement* bodyClose = aChunk.FindTag(htmldoc::TAG_BODY, htmldoc::ttClosing, nullptr, false);
    if (bodyOpen) from = bodyOpen->Next;
    if (bodyClose) stop = bodyClose;
  }
  // 9. The body text, custom pairs by their own rule: straight after the
  // head, unless the beautifier is to read it first.
  const size_t bodyFrom = page.size();
  aBodyStart = static_cast<Integer>(streamStart + static_cast<rtl::Int64>(bodyFrom)) + 1;
  std::string body;
  WriteWithCustomPairs(aChunk, from, stop, encoding, cursorText, CodeGenerator.NumericCharRefs,
                       CodeGenerator.BeautifyCode ? body : page);
  // 13. The tail, read first so that the page's buffer grows once for the
  // beautified body and the tail together.
  std::string tail;
  if (aWholeDocument && FDocument)
    AppendWithoutLeadingBlanks(tail, Encoded(encoding, FDocument->GetHtmlAfterBody(encoding)));
  // 10. to 12.
  if (CodeGenerator.BeautifyCode) {
    TpsHtmlBeautifier beautifier(CodeGenerator.IndentationSize(), CodeGenerator.LineLength());
    // The host's wrapper goes before the page is stored: the page is laid
    // out as if it had never been there.
    beautifier.SetWrapperIds(FWrapperElementIds);
    beautifier.BeautifyAppending(body, page, tail.size());
  }
  DropLeadingBlanks(page, bodyFrom);
  aBodyEnd = static_cast<Integer>(streamStart + static_cast<rtl::Int64>(page.size()));
  page += tail;
  WriteBytes(aStream, std::move(page));
  return true;
}

void TpsHTMLEditBase::ReadPageStyleSheets(const AnsiString& aCss) {
  // All of them in the head's order, as a browser reads them: a later
  // one's rule wins over an earlier one of the same weight.
  const Integer styleAfter = aCss.empty() || !FDocument ? -1 : SheetLinksBeforeStyle(FDocument->Chunk());
  Integer links = 0;
  for (Integer i = 0; i < FLinkTags->Count(); ++i) {
    TpsMarkupTag* link = FLinkTags->GetTag(i);
    if (!IsStyleSheetLink(*link)) continue;
    if (links++ == styleAfter) LoadStyleSheetFromString(aCss, false, htmldoc::soPage);
    // Each sheet known by its place among the links while it is read.
    struct ReadingSheet {
      std::unique_ptr<htmldoc::TpsStyleSheet>& Sheet;
      ~ReadingSheet() {
        if (Sheet) Sheet->SetLinkedSheet(0);
      }
    } reading{FStyleSheet};
    if (FStyleSheet) FStyleSheet->SetLinkedSheet(links);
    FireLoadExternalStylesheet(*link);
  }
  if (styleAfter >= links) LoadStyleSheetFromString(aCss, false, htmldoc::soPage);
}

void TpsHTMLEditBase::ReloadStyleSheets() {
  htmldoc::TpsDocumentLockGuard lock(FDocumentLock);
  if (!FDocument) return;
  {
    // One restyle, with every sheet read.
    struct LoadingSheets {
      bool& Flag;
      bool Old;
      ~LoadingSheets() { Flag = Old; }
    } loadingSheets{FLoadingStyleSheet, std::exchange(FLoadingStyleSheet, true)};
    // The page's rules as a save writes them: what the page says and what
    // the user changed; what the linked sheets gave goes with the reset.
    const AnsiString css = FStyleSheet->GetPageAsString();
    ResetPageStyleSheet();
    ReadPageStyleSheets(css);
  }
  RestyleDocument();
}

}  // namespace htmledit
