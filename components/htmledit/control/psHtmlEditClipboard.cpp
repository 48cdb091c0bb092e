// The editor's clipboard: the selection copied as plain text, Unicode text
// and "HTML Format" (its fragment the selected body content), cut, and
// pasted back as HTML through the importer or as text in paragraphs.
#include <algorithm>
#include <cctype>
#include <iterator>
#include <memory>
#include <vector>

#include "htmledit/control/psClipboard.h"
#include "htmledit/control/psHtmlEdit.h"
#include "htmledit/control/psHtmlImporter.h"
#include "htmledit/control/psTextSelection.h"
#include "htmledit/doc/psCustomBlocks.h"
#include "htmledit/view/psBodyNode.h"
#include "htmledit/view/psWindows.h"
#include "rtl/CodePages.h"
#include "rtl/Strings.h"

namespace htmledit {

using htmlview::TpsMessage;

namespace {

// The clipboard open for the bracket's life, closed also when a step
// raises.
class TpsClipboardOpen {
 public:
  TpsClipboardOpen() { ClipboardBackend().Open(); }
  ~TpsClipboardOpen() { ClipboardBackend().Close(); }
  TpsClipboardOpen(const TpsClipboardOpen&) = delete;
  TpsClipboardOpen& operator=(const TpsClipboardOpen&) = delete;
};

// The closing block tags that end what is pasted (the importer closes
// every block it opened) close the last block pasted, whose content goes
// into the caret's block: the rest of that block stays with it, as it
// does after pasted text, instead of being split off into a block of its
// own (or an empty one when the caret stood at its end).
void DropTrailingBlockEnds(AnsiString& aHtml) {
  static const char* const kBlocks[] = {"p",  "div", "blockquote", "ol", "ul", "li", "h1", "h2", "h3",
                                        "h4", "h5",  "h6",         "table", "tr", "td", "th"};
  for (;;) {
    const size_t end = aHtml.find_last_not_of(" \t\r\n");
    if (end == AnsiString::npos || aHtml[end] != '>') return;
    const size_t open = aHtml.rfind("</", end);
    if (open == AnsiString::npos) return;
    const AnsiString name = rtl::LowerCase(aHtml.substr(open + 2, end - open - 2));
    if (std::find_if(std::begin(kBlocks), std::end(kBlocks), [&](const char* b) { return name == b; }) ==
        std::end(kBlocks))
      return;
    aHtml.erase(open);
  }
}

// Whether a block of this kind may stand in the page's flow on its own,
// where a paste puts it: not a list item without its list, nor a row or
// a cell without its table.
bool StandsOnItsOwn(Byte aCode) {
  return (aCode >= htmldoc::TAG_H1 && aCode <= htmldoc::TAG_OL) || aCode == htmldoc::TAG_TABLE;
}

// A copy reaches into the blocks at its two ends: the first comes without
// its opening tags (the selection began inside it) and the last without
// its closing ones. The importer drops a closing tag that closes nothing
// and closes what is left open, so the first block's kind would be lost:
// its opening tags are put before the copy here (without attributes, which
// the copy does not hold). aMadeUp is how many were put back. A copy that
// begins in a table and runs past its end holds the rest of that table,
// which is put back whole; one that begins and ends inside a table (a cell
// or row without the table's tags) is left as it is: its cells are not
// made into a table of their own.
AnsiString WithFirstBlockOpened(const AnsiString& aHtml, Integer& aMadeUp) {
  static const char* const kFlow[] = {"p", "h1", "h2", "h3", "h4", "h5", "h6", "div", "blockquote", "ul", "ol", "li"};
  static const char* const kTable[] = {"table", "tr", "td", "th"};
  const auto among = [](const AnsiString& aName, const auto& aNames) {
    return std::find_if(std::begin(aNames), std::end(aNames), [&](const char* n) { return aName == n; }) !=
           std::end(aNames);
  };
  std::vector<AnsiString> open, missing;
  bool inTable = false;
  const size_t size = aHtml.size();
  for (size_t i = aHtml.find('<'); i != AnsiString::npos && i < size; i = aHtml.find('<', i + 1)) {
    if (aHtml.compare(i, 4, "<!--") == 0) {
      const size_t end = aHtml.find("-->", i + 4);
      if (end == AnsiString::npos) break;
      i = end + 2;
      continue;
    }
    size_t j = i + 1;
    const bool closing = j < size && aHtml[j] == '/';
    if (closing) ++j;
    size_t k = j;
    while (k < size && std::isalnum(static_cast<unsigned char>(aHtml[k]))) ++k;
    const AnsiString name = rtl::LowerCase(aHtml.substr(j, k - j));
    char quote = 0;
    for (i = k; i < size && (quote || aHtml[i] != '>'); ++i)
      if (quote ? aHtml[i] == quote : (aHtml[i] == '"' || aHtml[i] == '\'')) quote = quote ? 0 : aHtml[i];
    if (!among(name, kFlow) && !among(name, kTable)) continue;
    if (!closing) {
      open.push_back(name);
      continue;
    }
    const auto at = std::find(open.rbegin(), open.rend(), name);
    if (at != open.rend()) {
      open.erase(std::next(at).base(), open.end());
    } else if (open.empty()) {
      missing.push_back(name);
      if (among(name, kTable)) inTable = name != "table";
    }
  }
  // Still inside a table whose end the copy does not hold.
  if (inTable) missing.clear();
  aMadeUp = static_cast<Integer>(missing.size());
  AnsiString opened;
  for (auto it = missing.rbegin(); it != missing.rend(); ++it) opened += "<" + *it + ">";
  return opened + aHtml;
}

// True when the imported list holds whole blocks only, each of a kind that
// stands on its own, and a table only with its cells: such a copy goes in
// as the blocks it holds. Blanks between the blocks (the source's line
// breaks) go.
bool HoldsWholeBlocks(TpsDataChunk& aList) {
  bool anyBlock = false;
  for (htmldoc::TpsChunkElement* e = aList.First(); e;) {
    if (TpsDataChunk::IsBlank(e)) {
      e = aList.RemoveAndNext(e, true);
      continue;
    }
    if (TpsDataChunk::IsIgnoreElement(e) && !TpsDataChunk::IsRuleElement(e)) {
      e = e->Next;
      continue;
    }
    // A pre, an address, a dl ... (kept as custom pairs) is a block of its
    // own as well: inside the caret's paragraph a browser would end the
    // paragraph before it.
    const bool customBlock = TpsDataChunk::IsCustomOpenTag(e) && htmldoc::IsCustomBlockTag(e);
    if (!customBlock && (!TpsDataChunk::IsBlockOpenTag(e) || !StandsOnItsOwn(e->Tag->GetTagCode()))) return false;
    htmldoc::TpsChunkElement* close = aList.FindPartnerTag(e, nullptr);
    if (!close) return false;
    if (TpsDataChunk::TagCodeOf(e) == htmldoc::TAG_TABLE && !aList.ContainsBlockTag(e, close, htmldoc::TAG_TD) &&
        !aList.ContainsBlockTag(e, close, htmldoc::TAG_TH))
      return false;
    anyBlock = true;
    e = close->Next;
  }
  return anyBlock;
}

// A copy that holds a block's own tags holds the line breaks the writer
// put after its opening and before its closing tag, read back as spaces at
// the block's edges: in a block of its own they show nowhere, joined to
// the caret's words they would show, and typing after the paste would
// follow them.
void TrimSpacesAtBlockEdges(TpsDataChunk& aList) {
  const auto space = [](const htmldoc::TpsChunkElement* e) {
    return e && e->Kind == htmldoc::ceChar && !e->FromEntity && (e->Char == u' ' || e->Char == u'\t');
  };
  for (htmldoc::TpsChunkElement* e = aList.First(); e; e = e->Next) {
    if (TpsDataChunk::IsBlockCloseTag(e)) {
      while (space(e->Prev)) aList.RemoveElement(e->Prev, true);
    } else if (TpsDataChunk::IsBlockOpenTag(e)) {
      while (space(e->Next)) aList.RemoveElement(e->Next, true);
    }
  }
}

}  // namespace

void TpsHTMLEditBase::CopyToClipboard() {
  htmldoc::TpsDocumentLockGuard lock(FDocumentLock);
  if (!RootWindow() || !HasTextSelection()) return;
  std::unique_ptr<TpsDataChunk> list = RootWindow()->CopyChunk();
  // The caret is no part of what is copied (nor is the comment a save with
  // the editing position would write for it).
  if (htmldoc::TpsChunkElement* cursor = list->GetCursor()) list->RemoveElement(cursor, true);
  TpsClipboardOpen open;
  const WideString text = list->GetPlainText();
  const AnsiString utf8 = rtl::WideToUtf8(text);
  TpsClipboard::SetData(CF_TEXT, utf8.c_str(), utf8.size() + 1);
  TpsClipboard::PutUnicodeText(text);
  list->InsertElement(htmldoc::NewTagElement(CreateHtmlTag(htmldoc::TAG_BODY, false, "", "")), list->First(), false);
  list->AddTag(CreateHtmlTag(htmldoc::TAG_BODY, true, "", ""));
  Integer bodyStart = -1, bodyEnd = -1;
  const AnsiString html = GenerateCodeToString(*list, "utf-8", false, bodyStart, bodyEnd, true, true);
  // The fragment is the body's content, without the two body tags.
  const Integer first = html.find("<body>") != AnsiString::npos ? static_cast<Integer>(html.find("<body>")) + 1 + 6
                                                                 : bodyStart;
  const Integer last = html.rfind("</body>") != AnsiString::npos ? static_cast<Integer>(html.rfind("</body>"))
                                                                  : bodyEnd;
  TpsClipboard::PutHtml(html, first, last);
}

void TpsHTMLEditBase::CutToClipboard() {
  htmldoc::TpsDocumentLockGuard lock(FDocumentLock);
  if (!RootWindow() || !HasTextSelection()) return;
  // The deletion's own snapshot would be a second copy of the same page,
  // an undo that changes nothing.
  TpsUndoStep step(*this);
  SaveUndoState();
  CopyToClipboard();
  if (!FReadOnly) DeleteSelection();
}

bool TpsHTMLEditBase::CanPasteFromClipboard() {
  htmldoc::TpsDocumentLockGuard lock(FDocumentLock);
  IpsClipboardBackend& clipboard = ClipboardBackend();
  bool can = clipboard.HasFormat(CF_TEXT) || clipboard.HasFormat(CF_UNICODETEXT) ||
             clipboard.HasFormat(TpsClipboard::HtmlFormat());
  if (OnCanPasteFromClipboard) OnCanPasteFromClipboard(this, can);
  return can;
}

void TpsHTMLEditBase::PasteFromClipboard() {
  htmldoc::TpsDocumentLockGuard lock(FDocumentLock);
  if (FReadOnly || !FDocument || !RootWindow() || !CanPasteFromClipboard()) return;
  // With a picture selected the page has no caret to paste at: as typed
  // text, the paste goes right after the picture, which stays.
  if (FEditMode == htmlview::emImage && !LeaveImageModeBeside(true)) return;
  if (IsCursorInLink()) return;
  SaveUndoState();
  FCommandSnapshotCount = FUndoList.Count();
  bool handled = false;
  try {
    if (OnPasteFromClipboard) OnPasteFromClipboard(this, handled);
    if (!handled && !PasteHtml()) PasteText();
  } catch (...) {
    FCommandSnapshotCount = -1;
    throw;
  }
  FCommandSnapshotCount = -1;
}

bool TpsHTMLEditBase::PasteHtml() {
  htmldoc::TpsDocumentLockGuard lock(FDocumentLock);
  if (!ClipboardBackend().HasFormat(TpsClipboard::HtmlFormat())) return false;
  const AnsiString fragment = TpsClipboard::GetFragment(TpsClipboard::GetHtml());
  htmldoc::TpsDocumentImageTagProcessor images;
  images.OnImageTag = [this](TObjectPtr, TpsMarkupTag& aTag, AnsiString& aText) {
    if (!OnPasteImageFromClipboard) return;
    AnsiString replacement;
    OnPasteImageFromClipboard(this, aTag, replacement);
    aText = replacement.empty() ? aTag.GetText() : replacement;
  };
  AnsiString withImages;
  images.Process(fragment, withImages);
  TpsHtmlImporter importer;
  // A tag this editor keeps as a custom tag (a copy of its own selection
  // carries them) comes back as it went out, as a page loaded with it
  // would keep it.
  importer.OnUnknownTag = [this](TObjectPtr, TpsMarkupTag& aTag, bool& aKeep) {
    bool supported = false;
    DoSupportedCustomTag(aTag, supported);
    aKeep = supported;
  };
  Integer madeUp = 0;
  const AnsiString opened = WithFirstBlockOpened(withImages, madeUp);
  AnsiString imported;
  importer.Import(opened, false, imported);
  TpsCharacterEncoding utf8 = TpsCharacterEncoding::CreateFromCodePage(rtl::CP_UTF8);
  // Whole blocks (a copy of paragraphs, headings, lists, tables) go in as
  // the blocks they are; a copy within a block, or one that cuts through
  // a table, goes in piece by piece.
  std::unique_ptr<TpsDataChunk> blocks = FReadOnly ? nullptr : ParseString(imported, utf8);
  if (blocks && HoldsWholeBlocks(*blocks)) {
    TrimSpacesAtBlockEdges(*blocks);
    RequestImages();
    const bool selection = FSelection && FSelection->Active();
    RunCommand(nullptr, [&] {
      if (selection) PostCommand(htmlview::psmDeleteSelection);
      TpsMessage& insert = PostCommand(htmlview::psmInsertChunkAtCursor);
      insert.SetParam(1, 1);
      insert.SetParam(2, madeUp);
      insert.Chunk = std::move(blocks);
    });
    if (FSelection) FSelection->Reset();
    ProcessPendingUpdates();
    return true;
  }
  DropTrailingBlockEnds(imported);
  InsertHtmlChunk(imported, &utf8, false, false);
  return true;
}

bool TpsHTMLEditBase::PasteText() {
  htmldoc::TpsDocumentLockGuard lock(FDocumentLock);
  IpsClipboardBackend& clipboard = ClipboardBackend();
  WideString text;
  if (clipboard.HasFormat(CF_UNICODETEXT)) {
    text = TpsClipboard::GetUnicodeText();
  } else if (clipboard.HasFormat(CF_TEXT)) {
    std::string bytes = clipboard.GetData(CF_TEXT);
    const size_t zero = bytes.find('\0');
    if (zero != std::string::npos) bytes.resize(zero);
    text = rtl::Utf8ToWide(bytes);
  } else {
    return false;
  }
  const auto nbsp = static_cast<htmldoc::WideChar>(htmldoc::HtmlCodeTable().GetNbspChar());
  const WideString tab(static_cast<size_t>(std::max<Integer>(EditingOptions.TabStops, 1)), nbsp);
  WideString expanded;
  for (size_t i = 0; i < text.size(); ++i) {
    const char16_t c = text[i];
    if (c == u'\t') {
      expanded += tab;
    } else if (c == u' ' && EditingOptions.AllowMultipleSpaces && i + 1 < text.size() && text[i + 1] == u' ') {
      expanded += nbsp;
    } else {
      expanded += c;
    }
  }
  std::vector<WideString> lines;
  TpsClipboard::TextToLines(expanded, lines);
  if (lines.empty() || !RootWindow()) return true;
  const bool selection = HasTextSelection();
  RunCommand(nullptr, [&] {
    if (selection) PostCommand(htmlview::psmDeleteSelection);
    for (const WideString& line : lines) {
      const bool ended = !line.empty() && line.back() == u'\r';
      PostCommand(htmlview::psmInsertText).WideText = ended ? line.substr(0, line.size() - 1) : line;
      if (ended) {
        PostCommand(htmlview::psmInsertMarkerBeforeCursor).SetParam(1, 1);
        PostCommand(htmlview::psmSplitBlockAtMarker).SetParam(1, 1);
      }
    }
  });
  if (FSelection) FSelection->Reset();
  ProcessPendingUpdates();
  return true;
}

}  // namespace htmledit
