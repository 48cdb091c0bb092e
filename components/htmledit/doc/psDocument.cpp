// The document skeleton, its meta tags, and the node list's operations on
// the first tag pair of a code.
#include "htmledit/doc/psDocument.h"

#include "htmledit/doc/psLookupLists.h"
#include "rtl/CodePages.h"

namespace htmldoc {

namespace {

// Whether aFirst comes before aSecond in the list.
bool Precedes(const TpsChunkElement* aFirst, const TpsChunkElement* aSecond) {
  for (const TpsChunkElement* e = aFirst ? aFirst->Next : nullptr; e; e = e->Next)
    if (e == aSecond) return true;
  return false;
}

// The last element after aBodyEnd that a browser shows in the body: text
// and the body's own elements, not blanks, comments and the like, the
// page's parts (html, head, body) nor what a head holds. nullptr when
// there is none.
TpsChunkElement* LastShownAfterBody(TpsChunkElement* aBodyEnd) {
  TpsChunkElement* last = nullptr;
  bool inHead = false;
  for (TpsChunkElement* e = aBodyEnd->Next; e; e = e->Next) {
    const Byte code = TpsDataChunk::TagCodeOf(e);
    if (code == TAG_HEAD) {
      inHead = e->Tag->GetTagType() == ttOpening;
      continue;
    }
    if (inHead) continue;
    bool shown = false;
    switch (e->Kind) {
      case ceChar: shown = e->Char != u' ' && e->Char != u'\t' && e->Char != u'\r' && e->Char != u'\n'; break;
      case ceTag:
        shown = code != TAG_HTML && code != TAG_BODY && code != TAG_TITLE && code != TAG_STYLE && code != TAG_META &&
                code != TAG_LINK;
        break;
      case ceNode: shown = true; break;
      default: break;
    }
    if (shown) last = e;
  }
  return last;
}

const TpsCharacterEncoding& Utf8Encoding() {
  static const TpsCharacterEncoding encoding = TpsCharacterEncoding::CreateFromCodePage(rtl::CP_UTF8);
  return encoding;
}

}  // namespace

// ---------------------------------------------------------------------------
// The first tag pair of a code

bool TpsDataChunk::FindTagPair(Byte aTagCode, TpsChunkElement*& aOpen, TpsChunkElement*& aClose) const {
  aOpen = FindTag(aTagCode, ttOpening, nullptr, true);
  aClose = aOpen ? FindTag(aTagCode, ttClosing, aOpen, true) : nullptr;
  return aOpen && aClose;
}

bool TpsDataChunk::HasTagPair(Byte aTagCode) const {
  TpsChunkElement *open, *close;
  return FindTagPair(aTagCode, open, close);
}

AnsiString TpsDataChunk::GetTagPairText(Byte aTagCode) const {
  TpsChunkElement *open, *close;
  if (!FindTagPair(aTagCode, open, close) || open->Next == close) return {};
  return rtl::WideToUtf8(GetHtmlText(open->Next, close->Prev, {}, false, Utf8Encoding()));
}

bool TpsDataChunk::SetTagPairElement(Byte aTagCode, TpsChunkElement* aElement) {
  TpsChunkElement *open, *close;
  if (!FindTagPair(aTagCode, open, close)) return false;
  if (open->Next != close) DeleteRange(open->Next, close->Prev);
  if (aElement) InsertAfter(aElement, open);
  return true;
}

bool TpsDataChunk::SetTagPairText(Byte aTagCode, const AnsiString& aText) {
  if (!SetTagPairElement(aTagCode, nullptr)) return false;
  TpsChunkElement *open, *close;
  FindTagPair(aTagCode, open, close);
  InsertTextAt(rtl::Utf8ToWide(aText), open, true);
  return true;
}

void TpsDataChunk::InsertTagPair(std::unique_ptr<TpsHtmlTag> aOpenTag, std::unique_ptr<TpsHtmlTag> aCloseTag,
                                 bool aAfter, TpsChunkElement* aTarget, const AnsiString& aText) {
  TpsChunkElement* open = NewTagElement(std::move(aOpenTag));
  TpsChunkElement* close = NewTagElement(std::move(aCloseTag));
  if (aTarget)
    InsertElement(open, aTarget, aAfter);
  else
    AddElement(open);
  InsertAfter(close, open);
  InsertTextAt(rtl::Utf8ToWide(aText), open, true);
}

void TpsDataChunk::InsertTagPairWithText(const TpsHtmlTagEventsRef& aEvents, Byte aTagCode, bool aAfter,
                                         TpsChunkElement* aTarget, const AnsiString& aText) {
  InsertTagPair(std::make_unique<TpsHtmlTag>(aEvents, aTagCode, ttOpening),
                std::make_unique<TpsHtmlTag>(aEvents, aTagCode, ttClosing), aAfter, aTarget, aText);
}

bool TpsDataChunk::RemoveTagPair(Byte aTagCode) {
  TpsChunkElement *open, *close;
  if (!FindTagPair(aTagCode, open, close)) return false;
  DeleteRange(open, close);
  return true;
}

// ---------------------------------------------------------------------------
// Meta tags

Integer TpsMetaTagList::IndexOfAttribute(const char* aAttribute, const AnsiString& aValue) const {
  for (Integer i = 0; i < Count(); ++i) {
    const TpsMarkupTag* tag = GetTag(i);
    if (tag->HasAttribute(aAttribute) && TpsStrings::CompareText(tag->GetAttribute(aAttribute), aValue) == 0)
      return i;
  }
  return -1;
}

Integer TpsMetaTagList::IndexOfHttpEquiv(const AnsiString& aValue) const { return IndexOfAttribute("http-equiv", aValue); }
Integer TpsMetaTagList::IndexOfName(const AnsiString& aName) const { return IndexOfAttribute("name", aName); }

AnsiString TpsMetaTagList::GetContentByHttpEquiv(const AnsiString& aHttpEquiv) const {
  const Integer index = IndexOfHttpEquiv(aHttpEquiv);
  return index < 0 ? AnsiString() : GetTag(index)->GetAttribute("content");
}

AnsiString TpsMetaTagList::GetContentByName(const AnsiString& aName) const {
  const Integer index = IndexOfName(aName);
  return index < 0 ? AnsiString() : GetTag(index)->GetAttribute("content");
}

void TpsMetaTagList::SetContentByHttpEquiv(const AnsiString& aHttpEquiv, const AnsiString& aContent) {
  const Integer index = IndexOfHttpEquiv(aHttpEquiv);
  if (index >= 0) {
    GetTag(index)->SetAttribute("content", aContent);
    return;
  }
  AddText("<meta http-equiv=\"" + aHttpEquiv + "\" content=\"" + aContent + "\" />");
}

void TpsMetaTagList::SetShortCharset(const AnsiString& aCharset) {
  for (Integer i = 0; i < Count(); ++i) {
    TpsMarkupTag* tag = GetTag(i);
    if (tag->HasAttribute("charset") && TpsStrings::CompareText(tag->GetAttribute("charset"), aCharset) != 0)
      tag->SetAttribute("charset", aCharset);
  }
}

// ---------------------------------------------------------------------------
// TpsDocument

TpsDocument::TpsDocument(std::unique_ptr<TpsDataChunk> aChunk, TpsStyleSheet* aStyleSheet,
                         const TpsHtmlTagEventsRef& aEvents, const TpsCharacterEncoding& aEncoding)
    : FChunk(std::move(aChunk)), FEvents(aEvents), FEncoding(aEncoding) {
  BuildSkeleton();
  FStyleContextTree = std::make_unique<TpsStyleContextTree>(aStyleSheet);
}

void TpsDocument::BuildSkeleton() {
  if (!FChunk) {
    FChunk = std::make_unique<TpsDataChunk>();
    for (const char* text : {"<html>", "<head>", "</head>", "<body>", "</body>", "</html>"})
      FChunk->AddTag(MakeTag(text));
  } else {
    TpsDataChunk& c = *FChunk;
    // "<head/>" opens a head to a browser, as it does any element that is
    // not void: the skeleton's tags are paired below, never left empty.
    for (TpsChunkElement* e = c.First(); e; e = e->Next)
      for (const Byte code : {TAG_HTML, TAG_HEAD, TAG_BODY})
        if (TpsDataChunk::IsTag(e, code, ttEmpty)) e->Tag->SetTagType(ttOpening);
    TpsChunkElement* bodyOpen = c.FindTag(TAG_BODY, ttOpening, nullptr, true);
    TpsChunkElement* bodyClose = c.FindTag(TAG_BODY, ttClosing, nullptr, false);
    if (!bodyOpen && !bodyClose) {
      // The whole content becomes the body.
      c.PrependTag(MakeTag("<body>"));
      c.AddTag(MakeTag("</body>"));
    } else {
      if (!bodyOpen) {
        // The start after the head when there is one.
        if (TpsChunkElement* headClose = c.FindTag(TAG_HEAD, ttClosing, nullptr, true)) {
          bodyOpen = c.InsertTag(MakeTag("<body>"), headClose, true);
        } else {
          c.PrependTag(MakeTag("<body>"));
          bodyOpen = c.First();
        }
      }
      // A "</body>" before the body's start ends nothing: a browser reads
      // the body on to the page's end. Taken as the end, it made the body a
      // range running backwards, whose extraction lost the elements past it.
      if (!bodyClose || !Precedes(bodyOpen, bodyClose)) {
        // The end before a trailing "</html>".
        TpsChunkElement* last = c.Last();
        if (TpsDataChunk::IsTag(last, TAG_HTML, ttClosing))
          c.InsertTag(MakeTag("</body>"), last, false);
        else
          c.AddTag(MakeTag("</body>"));
      }
    }
    if (!c.FindTagOfCode(TAG_HEAD, nullptr, true)) {
      TpsChunkElement* body = c.FindTag(TAG_BODY, ttOpening, nullptr, true);
      c.InsertTag(MakeTag("</head>"), c.InsertTag(MakeTag("<head>"), body, false), true);
    } else {
      // A head is legal without either of its tags; the head's parts are
      // written between the two, so both must be there.
      TpsChunkElement* headOpen = c.FindTag(TAG_HEAD, ttOpening, nullptr, true);
      TpsChunkElement* headClose = c.FindTag(TAG_HEAD, ttClosing, nullptr, true);
      TpsChunkElement* body = c.FindTag(TAG_BODY, ttOpening, nullptr, true);
      if (!headClose) {
        if (Precedes(headOpen, body))
          c.InsertTag(MakeTag("</head>"), body, false);
        else
          c.InsertTag(MakeTag("</head>"), headOpen, true);
      } else if (!headOpen) {
        c.InsertTag(MakeTag("<head>"), headClose, false);
      }
    }
    const bool htmlOpen = c.FindTag(TAG_HTML, ttOpening, nullptr, true) != nullptr;
    const bool htmlClose = c.FindTag(TAG_HTML, ttClosing, nullptr, true) != nullptr;
    if (!htmlOpen) c.PrependTag(MakeTag("<html>"));
    if (!htmlClose) c.AddTag(MakeTag("</html>"));
    // A paragraph written after "</body>" or "</html>" is shown by a
    // browser at the body's end, and so served: the body ends after the
    // last such piece, and the page's end after the body's, so the view
    // shows it too and the page is saved as a browser reads it.
    if (TpsChunkElement* close = c.FindTag(TAG_BODY, ttClosing, nullptr, false)) {
      if (TpsChunkElement* lastShown = LastShownAfterBody(close)) {
        bool pageEndMoved = false;
        for (TpsChunkElement* e = close->Next; e && e != lastShown;) {
          TpsChunkElement* next = e->Next;
          if (TpsDataChunk::IsTag(e, TAG_HTML, ttClosing)) {
            c.RemoveElement(e, true);
            pageEndMoved = true;
          }
          e = next;
        }
        c.RemoveElement(close, true);
        TpsChunkElement* bodyEnd = c.InsertTag(MakeTag("</body>"), lastShown, true);
        if (pageEndMoved) c.InsertTag(MakeTag("</html>"), bodyEnd, true);
      }
    }
  }
  TpsChunkElement* bodyOpen = FChunk->FindTag(TAG_BODY, ttOpening, nullptr, true);
  TpsChunkElement* bodyClose = FChunk->FindTag(TAG_BODY, ttClosing, nullptr, false);
  FBeforeBody = bodyOpen ? bodyOpen->Prev : nullptr;
  FAfterBody = bodyClose ? bodyClose->Next : nullptr;
}

void TpsDocument::ReplaceTags(Byte aTagCode, const TpsMarkupTagList& aList) {
  TpsDataChunk& c = *FChunk;
  // Links take the places the head's links stand at, in
  // their order: a style element written before a linked sheet stays
  // before it, as a browser reads the two in the head's order and lets
  // the later win. A tag outside the head goes; tags the list has more of
  // follow the last kept, or open the head as every meta tag does.
  TpsChunkElement* headOpen = c.FindTag(TAG_HEAD, ttOpening, nullptr, true);
  TpsChunkElement* headClose = c.FindTag(TAG_HEAD, ttClosing, nullptr, true);
  if (headClose && headOpen && !Precedes(headOpen, headClose)) headClose = nullptr;
  const bool keepPlaces = aTagCode == TAG_LINK;
  TpsChunkElement* target = headOpen;
  Integer placed = 0;
  bool inHead = false;
  for (TpsChunkElement* e = c.First(); e;) {
    TpsChunkElement* next = e->Next;
    if (e == headOpen) inHead = true;
    if (e == headClose) inHead = false;
    if (TpsDataChunk::TagCodeOf(e) == aTagCode && e->Tag->GetTagType() != ttClosing) {
      if (keepPlaces && inHead && placed < aList.Count())
        target = c.InsertTag(MakeTag(aList.GetTag(placed++)->GetText()), e, true);
      DeleteElements(e, e);
    }
    e = next;
  }
  for (; placed < aList.Count(); ++placed) {
    std::unique_ptr<TpsHtmlTag> tag = MakeTag(aList.GetTag(placed)->GetText());
    if (target)
      target = c.InsertTag(std::move(tag), target, true);
    else
      c.AddTag(std::move(tag));
  }
}

void TpsDocument::SetMetaTags(const TpsMarkupTagList& aList) { ReplaceTags(TAG_META, aList); }
void TpsDocument::SetLinkTags(const TpsMarkupTagList& aList) { ReplaceTags(TAG_LINK, aList); }

void TpsDocument::DeleteElements(TpsChunkElement* aFirst, TpsChunkElement* aLast) {
  // The ends of the body's place are found once and written from at every
  // save: an end that goes moves to the element outside the range.
  for (TpsChunkElement* e = aFirst; e; e = e->Next) {
    if (e == FBeforeBody) FBeforeBody = aFirst->Prev;
    if (e == FAfterBody) FAfterBody = aLast->Next;
    if (e == aLast) break;
  }
  FChunk->DeleteRange(aFirst, aLast);
}

bool TpsDocument::RemoveTagPair(Byte aTagCode) {
  TpsChunkElement *open, *close;
  if (!FChunk->FindTagPair(aTagCode, open, close)) return false;
  DeleteElements(open, close);
  return true;
}

bool TpsDocument::ClearTagPair(Byte aTagCode) {
  TpsChunkElement *open, *close;
  if (!FChunk->FindTagPair(aTagCode, open, close)) return false;
  if (open->Next != close) DeleteElements(open->Next, close->Prev);
  return true;
}

void TpsDocument::SetTitle(const AnsiString& aTitle) {
  if (aTitle.empty() && !KeepEmptyTitle) {
    RemoveTagPair(TAG_TITLE);
  } else if (ClearTagPair(TAG_TITLE)) {
    FChunk->SetTagPairText(TAG_TITLE, aTitle);
  } else {
    FChunk->InsertTagPairWithText(FEvents, TAG_TITLE, true, FChunk->FindTag(TAG_HEAD, ttOpening, nullptr, true),
                                  aTitle);
  }
}

void TpsDocument::SetStyleSheetText(const AnsiString& aText) {
  if (aText.empty()) {
    RemoveTagPair(TAG_STYLE);
    return;
  }
  if (ClearTagPair(TAG_STYLE)) {
    FChunk->SetTagPairElement(TAG_STYLE, NewIgnoreElement(std::make_unique<TpsStringIgnoreElement>(aText)));
    return;
  }
  TpsChunkElement* headClose = FChunk->FindTag(TAG_HEAD, ttClosing, nullptr, true);
  TpsChunkElement* open = FChunk->InsertTag(MakeTag("<style type=\"text/css\">"), headClose, false);
  TpsChunkElement* content = NewIgnoreElement(std::make_unique<TpsStringIgnoreElement>(aText));
  FChunk->InsertAfter(content, open);
  FChunk->InsertTag(MakeTag("</style>"), content, true);
}

WideString TpsDocument::GetHtmlBeforeBody(const TpsCharacterEncoding& aEncoding) const {
  if (!FBeforeBody) return {};
  return FChunk->GetHtmlText(FChunk->First(), FBeforeBody, {}, false, aEncoding);
}

WideString TpsDocument::GetHtmlAfterBody(const TpsCharacterEncoding& aEncoding) const {
  if (!FAfterBody) return {};
  return FChunk->GetHtmlText(FAfterBody, FChunk->Last(), {}, false, aEncoding);
}

std::unique_ptr<TpsDataChunk> TpsDocument::ExtractBody() {
  TpsChunkElement* open = FChunk->FindTag(TAG_BODY, ttOpening, nullptr, true);
  TpsChunkElement* close = FChunk->FindTag(TAG_BODY, ttClosing, nullptr, false);
  if (!open || !close) return std::make_unique<TpsDataChunk>();
  return FChunk->Extract(open, close);
}

}  // namespace htmldoc
