// Smart tags in the real editor: the scheduling and analysis threads the
// component runs over its own view, with the link handler registered as
// the main window registers it, while the user-interface thread types and
// edits; handler registration and its ids; a click on a marked address;
// and the editor destroyed while a scan is under way.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <set>

#include "CaretNotation.h"
#include "EditorFixture.h"
#include "EditorSmartTags.h"
#include "QtInput.h"
#include "htmledit/control/psClipboard.h"
#include "htmledit/control/psSmartTagLink.h"
#include "htmledit/view/psMessages.h"

using namespace htmledittest;
using htmledit::TpsSmartTagCreateLinkHandler;
using htmledit::TpsSmartTagHandler;

namespace {

const char* const kAddressPage =
    "<p>See www.example.org for more.<!-- EDITING POSITION --></p>"
    "<p>Mail mailto:a@example.org today, or http://example.org/x.</p>"
    "<p>Plain text without addresses.</p>"
    "<ul><li>ftp://example.org/pub and more</li><li>news://example.org</li></ul>"
    "<table><tr><td>cell https://example.net/a?b=c</td></tr></table>"
    "<p>Line one www.a.example<br>line two WWW.B.EXAMPLE.</p>";

// The positions the link handler marks in a block's text, found by its own
// address finder run over that text.
std::vector<bool> AddressPositions(const rtl::WideString& aText) {
  std::vector<bool> marked(aText.size(), false);
  Integer position = 1, first = 0, last = 0;
  while (TpsSmartTagCreateLinkHandler::FindUrl(aText, position, first, last)) {
    for (Integer i = first; i <= last; ++i) marked[static_cast<size_t>(i - 1)] = true;
    position = last + 1;
  }
  return marked;
}

// Every block's marks are exactly the addresses in its text, all of the
// handler; with no handler (0) no block has a mark. aMarkedBlocks: the
// blocks with an address.
void ExpectAddressMarks(TpsHTMLEdit* aEditor, Integer aHandlerId, int& aMarkedBlocks) {
  aMarkedBlocks = 0;
  for (const BlockMarks& b : ReadBlockMarks(aEditor)) {
    std::vector<bool> expected = AddressPositions(b.Text);
    if (aHandlerId == 0) expected.assign(expected.size(), false);
    std::vector<bool> actual;
    for (Integer h : b.Handler) actual.push_back(aHandlerId == 0 ? h != 0 : h == aHandlerId);
    EXPECT_EQ(actual, expected) << rtl::WideToUtf8(b.Text);
    for (size_t i = 0; i < b.Handler.size(); ++i)
      EXPECT_TRUE(b.Handler[i] == 0 || b.Handler[i] == aHandlerId) << rtl::WideToUtf8(b.Text);
    // One mark per address, as the handler marks a range.
    for (size_t i = 1; i < b.MarkId.size(); ++i) {
      if (b.MarkId[i] && b.MarkId[i - 1] && b.Line[i] == b.Line[i - 1]) {
        EXPECT_EQ(b.MarkId[i], b.MarkId[i - 1]);
      }
    }
    if (std::find(expected.begin(), expected.end(), true) != expected.end()) ++aMarkedBlocks;
  }
}

// A handler that does a little work on every block and says when it has
// begun one.
class BusyHandler : public TpsSmartTagHandler {
 public:
  BusyHandler(std::atomic<int>& aBlocks, std::atomic<bool>& aFreed)
      : TpsSmartTagHandler(true), FBlocks(aBlocks), FFreed(aFreed) {}
  ~BusyHandler() override { FFreed = true; }
  void AnalyzeBlock(htmledit::TpsSmartTagAnalysisBlock& aBlock) override {
    ++FBlocks;
    uint32_t h = 0;
    for (int round = 0; round < 200; ++round)
      for (char16_t c : aBlock.BlockText()) h = h * 31 + c;
    if (h == 1) MarkWord(aBlock, 0, nullptr);
  }

 private:
  std::atomic<int>& FBlocks;
  std::atomic<bool>& FFreed;
};

// A speller over a few known words: every other word with a letter is
// marked, as live spelling marks a misspelt one. Counts the words it is
// given.
class KnownWordsHandler : public TpsSmartTagHandler {
 public:
  explicit KnownWordsHandler(std::atomic<int64_t>& aWords) : TpsSmartTagHandler(true), FWords(aWords) {}
  static bool Misspelt(const std::string& aWord) {
    static const std::set<std::string> known = {"Pasted", "log", "Line", "module", "reads", "sensor", "value"};
    return std::any_of(aWord.begin(), aWord.end(), [](char c) { return std::isalpha(static_cast<unsigned char>(c)); }) &&
           !known.count(aWord);
  }
  void AnalyzeBlock(htmledit::TpsSmartTagAnalysisBlock& aBlock) override {
    FWords += aBlock.GetWordCount();
    for (Integer i = 0; i < aBlock.GetWordCount(); ++i)
      if (Misspelt(aBlock.GetWord(i))) MarkWord(aBlock, i, nullptr);
  }

 private:
  std::atomic<int64_t>& FWords;
};

// The words each block shows marked, in order; and those its text holds
// that the speller marks.
struct SpeltMarks {
  std::vector<std::string> Marked, Expected;
};

SpeltMarks ReadSpeltMarks(TpsHTMLEdit* aEditor) {
  SpeltMarks out;
  for (const BlockMarks& b : ReadBlockMarks(aEditor)) {
    size_t i = 0;
    while (i < b.Text.size()) {
      if (!htmledit::IsSmartTagWordChar(b.Text, i)) {
        ++i;
        continue;
      }
      size_t end = i;
      while (end < b.Text.size() && htmledit::IsSmartTagWordChar(b.Text, end) && b.Line[end] == b.Line[i]) ++end;
      const std::string word = rtl::WideToUtf8(b.Text.substr(i, end - i));
      if (KnownWordsHandler::Misspelt(word)) out.Expected.push_back(word);
      if (std::all_of(b.MarkId.begin() + static_cast<long>(i), b.MarkId.begin() + static_cast<long>(end),
                      [](Integer m) { return m != 0; }))
        out.Marked.push_back(word);
      i = end;
    }
  }
  return out;
}

}  // namespace

TEST(EditorSmartTags, RegistrationGivesIdsAndTheEditorOwnsItsHandlers) {
  std::atomic<int> blocks{0};
  std::atomic<bool> freedOff{false}, freedOn{false};
  {
    EditorOnForm f;
    EXPECT_TRUE(f.Editor->SmartTagsActive());
    EXPECT_TRUE(f.Editor->SmartTagThread()->Started());
    auto* link = new TpsSmartTagCreateLinkHandler(true, 0xFF0000, nullptr);
    EXPECT_EQ(f.Editor->AddSmartTagHandler(link), 1);
    EXPECT_EQ(link->Editor(), &f.Editor->SmartTagEditor());
    EXPECT_EQ(f.Editor->AddSmartTagHandler(new BusyHandler(blocks, freedOn)), 2);
    EXPECT_EQ(f.Editor->SmartTags.GetCount(), 2);
    EXPECT_EQ(f.Editor->SmartTags.GetHandlerByID(1), link);
    // With smart tags switched off a handler is refused and freed.
    f.Editor->SmartTags.Enabled = false;
    EXPECT_FALSE(f.Editor->SmartTagsActive());
    EXPECT_EQ(f.Editor->AddSmartTagHandler(new BusyHandler(blocks, freedOff)), -1);
    EXPECT_TRUE(freedOff);
    EXPECT_EQ(f.Editor->SmartTags.GetCount(), 0);
    f.Editor->SmartTags.Enabled = true;
    EXPECT_FALSE(freedOn);
  }
  EXPECT_TRUE(freedOn);
}

TEST(EditorSmartTags, MarksFollowTypingAndEditsAndEqualTheHandlerOverEachBlock) {
  EditorOnForm f;
  SmartTagIdle idle(f.Editor);
  auto* link = new TpsSmartTagCreateLinkHandler(true, 0xFF0000, nullptr);
  const Integer id = f.Editor->AddSmartTagHandler(link);
  f.Editor->LoadFromString(kAddressPage, true, true);
  ASSERT_TRUE(idle.Settle());
  int marked = 0;
  ExpectAddressMarks(f.Editor, id, marked);
  EXPECT_EQ(marked, 6);

  // Typing (1150) and commands while the threads work: addresses typed in
  // pieces, one broken up again, paragraphs inserted as HTML, Enter.
  const std::vector<std::string> typed = {"Type ", "www.", "typed", ".example", " and ", "http", "://x.example ",
                                          "end"};
  for (size_t i = 0; i < typed.size(); ++i) {
    f.Editor->InsertText(typed[i], false);
    vcl::Application->ProcessMessages();
    if (i == 3) f.Editor->InsertHTML("<p>inserted ftp://inserted.example here</p>", true);
  }
  f.Editor->WindowManager()->PostMessage(htmlview::TpsMessage::Create(htmlview::mrFocused, htmlview::psmKeyEnter));
  f.Editor->ProcessMessages();
  f.Editor->ProcessPendingUpdates();
  f.Editor->InsertText("after enter mailto:x@example.org", false);
  ASSERT_TRUE(idle.Settle());
  ExpectAddressMarks(f.Editor, id, marked);
  // The page's six, the typed pair and the inserted and the Enter paragraphs.
  EXPECT_GE(marked, 7);

  // The marks were delivered as a change the editor's timer paints.
  f.Editor->TimerTick();

  // Undo brings the earlier page back; its marks come back with it.
  while (f.Editor->CanUndo()) f.Editor->Undo();
  ASSERT_TRUE(idle.Settle());
  ExpectAddressMarks(f.Editor, id, marked);
  EXPECT_EQ(marked, 6);

  // Disabled, the handler's marks go; enabled again, they return.
  link->SetEnabled(false);
  ASSERT_TRUE(idle.Settle());
  ExpectAddressMarks(f.Editor, 0, marked);
  link->SetEnabled(true);
  ASSERT_TRUE(idle.Settle());
  ExpectAddressMarks(f.Editor, id, marked);
  EXPECT_EQ(marked, 6);
  idle.Detach();
}

TEST(EditorSmartTags, ARightClickOnAnAddressReachesItsHandlerWithTheFragment) {
  EditorOnForm f;
  SmartTagIdle idle(f.Editor);
  AnsiString url;
  htmledit::TpsRect2 fragment;
  auto* link = new TpsSmartTagCreateLinkHandler(
      true, 0xFF0000,
      [&](TpsSmartTagCreateLinkHandler*, const htmledit::TpsPoint2&, const htmledit::TpsRect2& aRect,
          const AnsiString& aUrl, AnsiString&, AnsiString&, std::unique_ptr<htmldoc::TpsMarkupTag>&) {
        url = aUrl;
        fragment = aRect;
      });
  f.Editor->AddSmartTagHandler(link);
  f.Editor->LoadFromString("<p>Go to www.example.org today</p>", true, false);
  ASSERT_TRUE(idle.Settle());
  std::vector<BlockMarks> blocks = ReadBlockMarks(f.Editor);
  ASSERT_EQ(blocks.size(), 1u);
  const BlockMarks& b = blocks[0];
  const size_t at = b.Text.find(u"example");
  ASSERT_NE(at, rtl::WideString::npos);
  ASSERT_EQ(b.Handler[at], link->Id());
  // A right press on the "e" of "example", at its document point.
  htmlview::TpsTextNode* line = b.Line[at];
  const htmlview::TpsLineObjects& items = line->Items();
  Integer item = -1;
  for (Integer i = 0; i < items.Count(); ++i)
    if (items.GetItem(i).Element == b.Element[at]) item = i;
  ASSERT_GE(item, 0);
  auto press = htmlview::TpsMessage::Create(htmlview::mrPositional, htmlview::psmMouseDown);
  press->X = line->GetAbsoluteLeft() + items.GetItem(item).X + 2;
  press->Y = line->GetAbsoluteTop() + 5;
  press->Buttons.SetMouseButton(1);
  press->Shift = htmlview::ssRightBit;
  f.Editor->WindowManager()->PostMessage(std::move(press));
  f.Editor->ProcessMessages();
  EXPECT_EQ(url, "www.example.org");
  // The fragment's rectangle in the client: from the address's first
  // character to its last, on the line.
  EXPECT_GT(fragment.Right - fragment.Left, 60);
  EXPECT_LT(fragment.Right - fragment.Left, 200);
  // The fragment at the caret is the clicked one.
  Integer before = 0, after = 0;
  EXPECT_TRUE(f.Editor->GetSmartTagIdsAtCursor(before, after));
  EXPECT_EQ(f.Editor->SmartTagThread()->LastClickedMarkId(), b.MarkId[at]);
  EXPECT_TRUE(before == b.MarkId[at] || after == b.MarkId[at]);
  idle.Detach();
}

// The same as the user does it: a right click through Qt on the widget. On
// a marked address the handler answers and the text's menu stays shut; on
// a plain word the menu shows and the handler hears nothing; a left click
// on the address only places the caret.
TEST(EditorSmartTags, ARightClickThroughQtOnAMarkReachesItsHandlerAndOffItThePopupMenu) {
  struct Case {
    const char* Name;
    const char16_t* Word;
    Qt::MouseButton Button;
    const char* Url;  // what the handler heard, "" for nothing
    int MenuShown;
  } cases[] = {
      {"right on the address", u"example", Qt::RightButton, "www.example.org", 0},
      {"right on a plain word", u"today", Qt::RightButton, "", 1},
      {"left on the address", u"example", Qt::LeftButton, "", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    EditorOnForm f;
    SmartTagIdle idle(f.Editor);
    auto* menu = new RecordingPopupMenu(f.Form);
    f.Editor->SetPopupMenu(menu);
    std::vector<std::string> heard;
    auto* link = new TpsSmartTagCreateLinkHandler(
        true, 0xFF0000,
        [&](TpsSmartTagCreateLinkHandler*, const htmledit::TpsPoint2&, const htmledit::TpsRect2&,
            const AnsiString& aUrl, AnsiString&, AnsiString&, std::unique_ptr<htmldoc::TpsMarkupTag>&) {
          heard.push_back(aUrl);
        });
    f.Editor->AddSmartTagHandler(link);
    f.Editor->LoadFromString("<p>Go to www.example.org today</p>", true, false);
    FocusEditor(f);
    ASSERT_TRUE(idle.Settle());
    std::vector<BlockMarks> blocks = ReadBlockMarks(f.Editor);
    ASSERT_EQ(blocks.size(), 1u);
    const BlockMarks& b = blocks[0];
    const size_t at = b.Text.find(c.Word);
    ASSERT_NE(at, rtl::WideString::npos);
    htmlview::TpsTextNode* line = b.Line[at];
    const htmlview::TpsLineObjects& items = line->Items();
    Integer item = -1;
    for (Integer i = 0; i < items.Count() && item < 0; ++i)
      if (items.GetItem(i).Element == b.Element[at]) item = i;
    ASSERT_GE(item, 0);
    const htmldoc::TpsPoint point{line->GetAbsoluteLeft() + items.GetItem(item).X + 2, line->GetAbsoluteTop() + 5};
    QtClick(f, point, c.Button);
    EXPECT_EQ(heard, c.Url[0] ? std::vector<std::string>{c.Url} : std::vector<std::string>{});
    EXPECT_EQ(menu->Shown, c.MenuShown);
    if (c.Url[0]) {
      EXPECT_EQ(f.Editor->SmartTagThread()->LastClickedMarkId(), b.MarkId[at]);
    }
    idle.Detach();
  }
}

// The link made through a real right click: the handler's replacement
// text takes the address's place inside the link it asked for, in one
// undo step; an empty replacement leaves the page and the undo list alone.
TEST(EditorSmartTags, ARightClickThroughQtWithAReplacementMakesTheLinkInOneUndoStep) {
  struct Case {
    const char* Name;
    const char* Replacement;
    const char* Html;  // the tag the handler writes, "" to keep the offered one
    const char* Saved;
  } cases[] = {
      {"the address kept as the text", "www.example.org", "",
       "<p>Go to <a href=\"www.example.org\">www.example.org</a> today</p>"},
      {"a text of its own and a tag of its own", "the example", "<a href=\"http://www.example.org/\">",
       "<p>Go to <a href=\"http://www.example.org/\">the example</a> today</p>"},
      {"an empty replacement", "", "", "<p>Go to www.example.org today</p>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    EditorOnForm f;
    SmartTagIdle idle(f.Editor);
    AnsiString offered;
    auto* link = new TpsSmartTagCreateLinkHandler(
        true, 0xFF0000,
        [&](TpsSmartTagCreateLinkHandler*, const htmledit::TpsPoint2&, const htmledit::TpsRect2&, const AnsiString&,
            AnsiString& aReplacement, AnsiString& aHtml, std::unique_ptr<htmldoc::TpsMarkupTag>&) {
          offered = aHtml;
          aReplacement = c.Replacement;
          if (c.Html[0]) aHtml = c.Html;
        });
    f.Editor->AddSmartTagHandler(link);
    f.Editor->LoadFromString("<p>Go to www.example.org today</p>", true, false);
    FocusEditor(f);
    ASSERT_TRUE(idle.Settle());
    const std::string loaded = f.Body();
    const Integer steps = f.Editor->UndoList().Count();
    std::vector<BlockMarks> blocks = ReadBlockMarks(f.Editor);
    ASSERT_EQ(blocks.size(), 1u);
    const BlockMarks& b = blocks[0];
    const size_t at = b.Text.find(u"example");
    ASSERT_NE(at, rtl::WideString::npos);
    ASSERT_EQ(b.Handler[at], link->Id());
    htmlview::TpsTextNode* line = b.Line[at];
    const htmlview::TpsLineObjects& items = line->Items();
    Integer item = -1;
    for (Integer i = 0; i < items.Count() && item < 0; ++i)
      if (items.GetItem(i).Element == b.Element[at]) item = i;
    ASSERT_GE(item, 0);
    QtClick(f, {line->GetAbsoluteLeft() + items.GetItem(item).X + 2, line->GetAbsoluteTop() + 5}, Qt::RightButton);
    EXPECT_EQ(offered, "<a href=\"www.example.org\">");
    EXPECT_EQ(f.Body(), c.Saved);
    if (c.Replacement[0]) {
      EXPECT_EQ(f.Editor->UndoList().Count(), steps + 1);
      f.Editor->Undo();
      EXPECT_EQ(f.Body(), loaded);
    } else {
      EXPECT_EQ(f.Editor->UndoList().Count(), steps);
    }
    idle.Detach();
  }
}

// A scan after an edit passes over the blocks whose lines are as they were
// when last read. Each edit below changes an address in a block other
// than the one the caret is in when the scan runs (the caret goes to the
// first paragraph first, whose block a scan reads anyway): the scan must
// find that block by its lines alone and mark its new text.
TEST(EditorSmartTags, EachKindOfEditIsSeenByTheNextScanAwayFromTheCaret) {
  struct EditCase {
    const char* Name;
    std::function<void(EditorOnForm&)> Before;  // settled before the edit; may be empty
    std::function<void(EditorOnForm&)> Edit;
    int Marked;  // blocks with an address afterwards
  };
  const std::string page = WithCaret(
      "<p>First plain paragraph|.</p><p>Second paragraph here.</p><p>Third www.third.example here.</p>"
      "<p>Fourth wwwX.four.example and httpY://five.example end.</p>");
  const auto select = [](EditorOnForm& f, const char* aText) {
    ASSERT_TRUE(f.Editor->FindText(aText, false, true, true)) << aText;
  };
  const auto type = [](EditorOnForm& f, const char* aText) {
    f.Editor->InsertText(aText, false);
    vcl::Application->ProcessMessages();
  };
  const auto key = [](EditorOnForm& f, Integer aId) {
    ViewKey(f.Editor, aId);
    f.Editor->ProcessPendingUpdates();
  };
  const auto typeAddress = [&](EditorOnForm& f) {
    select(f, "here");
    type(f, "here www.typed.example");
  };
  const std::vector<EditCase> cases = {
      {"typing", nullptr, typeAddress, 2},
      {"Delete", nullptr, [&](EditorOnForm& f) { select(f, "X"); key(f, htmlview::psmKeyDelete); }, 2},
      {"Backspace", nullptr, [&](EditorOnForm& f) { select(f, "Y"); key(f, htmlview::psmKeyBackspace); }, 2},
      {"Backspace breaking an address", nullptr,
       [&](EditorOnForm& f) { select(f, "www.third"); key(f, htmlview::psmKeyBackspace); }, 0},
      {"Enter inside an address", nullptr,
       [&](EditorOnForm& f) { select(f, "third"); key(f, htmlview::psmKeyEnter); }, 0},
      {"paste", nullptr,
       [&](EditorOnForm& f) {
         htmledit::IpsClipboardBackend& clipboard = htmledit::ClipboardBackend();
         clipboard.Open();
         clipboard.SetData(htmledit::CF_TEXT, std::string("here ftp://pasted.example", 26));
         clipboard.Close();
         select(f, "here");
         f.Editor->PasteFromClipboard();
         vcl::Application->ProcessMessages();
       },
       2},
      {"undo", typeAddress, [](EditorOnForm& f) { f.Editor->Undo(); }, 1},
      {"redo",
       [&](EditorOnForm& f) {
         typeAddress(f);
         f.Editor->Undo();
       },
       [](EditorOnForm& f) { f.Editor->Redo(); }, 2},
      {"style change over an address", nullptr,
       [&](EditorOnForm& f) {
         select(f, "third.example here");
         f.Editor->SetSelectionFont("Arial", 14, 0x0000FF, {vcl::fsBold}, "");
       },
       1},
      {"tag inserted inside an address", nullptr,
       [&](EditorOnForm& f) {
         select(f, "third");
         f.Editor->InsertHTML("<img src=\"tag.png\" alt=\"tag\">", false);
       },
       0},
      {"page loaded from the HTML view", nullptr,
       [&](EditorOnForm& f) {
         f.Editor->LoadFromString(
             WithCaret("<p>First plain paragraph|.</p><p>Now www.loaded.example</p><p>And ftp://also.example</p>"), true,
             true);
       },
       2},
  };
  for (const EditCase& c : cases) {
    SCOPED_TRACE(c.Name);
    htmledit::TpsMemoryClipboard memory;
    htmledit::SetClipboardBackend(&memory);
    {
      EditorOnForm f;
      SmartTagIdle idle(f.Editor);
      const Integer id = f.Editor->AddSmartTagHandler(new TpsSmartTagCreateLinkHandler(true, 0xFF0000, nullptr));
      f.Editor->LoadFromString(page, true, true);
      ASSERT_TRUE(idle.Settle());
      int marked = 0;
      ExpectAddressMarks(f.Editor, id, marked);
      EXPECT_EQ(marked, 1);
      if (c.Before) {
        c.Before(f);
        ASSERT_TRUE(idle.Settle());
      }
      {
        // No scan runs between the edit and the caret's leaving the edited
        // block.
        htmldoc::TpsDocumentLockGuard lock(f.Editor->DocumentLock());
        c.Edit(f);
        select(f, "First");
      }
      ASSERT_TRUE(idle.Settle());
      ExpectAddressMarks(f.Editor, id, marked);
      EXPECT_EQ(marked, c.Marked);
      idle.Detach();
    }
    htmledit::SetClipboardBackend(nullptr);
  }
}

// The pass over a long page keeps nothing of a tree the user replaces or
// empties while it reads: it takes the page up from its root again, and
// the new page's marks are the addresses in it (the address flavour
// reports a window of the old tree read after it went).
TEST(EditorSmartTags, APageReplacedOrEmptiedWhileThePassReadsItIsReadAfresh) {
  struct ReplaceCase {
    const char* Name;
    std::function<void(EditorOnForm&)> Change;  // under the user's lock, mid-pass
    int Marked;  // blocks with an address afterwards
  };
  const auto longPage = [](const char* aWord) {
    std::string page = "<p>Start|</p>";
    for (int i = 0; i < 600; ++i)
      page += "<p>" + std::string(aWord) + " " + std::to_string(i) + " with www." + aWord + std::to_string(i) +
              ".example in it and words enough to keep a handler busy.</p>";
    return WithCaret(page);
  };
  const std::vector<ReplaceCase> cases = {
      {"another page loaded from the HTML view",
       [&](EditorOnForm& f) { f.Editor->LoadFromString(longPage("other"), true, true); }, 600},
      {"the key before undone",
       [](EditorOnForm& f) {
         ASSERT_TRUE(f.Editor->CanUndo());
         f.Editor->Undo();
       },
       600},
      {"every block selected and deleted",
       [](EditorOnForm& f) {
         f.Editor->SelectAll();
         f.Editor->DeleteSelection();
       },
       0},
      {"the page laid out anew", [](EditorOnForm& f) { f.Editor->Relayout(true, false); }, 600},
      {"the document cleared", [](EditorOnForm& f) { f.Editor->ClearDocument(); }, 0},
  };
  for (const ReplaceCase& c : cases) {
    SCOPED_TRACE(c.Name);
    std::atomic<int> blocks{0};
    std::atomic<bool> freed{false};
    EditorOnForm f;
    SmartTagIdle idle(f.Editor);
    const Integer id = f.Editor->AddSmartTagHandler(new TpsSmartTagCreateLinkHandler(true, 0xFF0000, nullptr));
    f.Editor->AddSmartTagHandler(new BusyHandler(blocks, freed));
    f.Editor->LoadFromString(longPage("first"), true, true);
    f.Editor->InsertText("x", false);
    vcl::Application->ProcessMessages();
    // Into the page's blocks, well before their end.
    while (blocks.load() < 20) rtl::CheckSynchronize(1);
    {
      htmldoc::TpsDocumentLockGuard lock(f.Editor->DocumentLock());
      EXPECT_LT(blocks.load(), 600) << "the pass was over before the change";
      c.Change(f);
    }
    ASSERT_TRUE(idle.Settle());
    int marked = 0;
    ExpectAddressMarks(f.Editor, id, marked);
    EXPECT_EQ(marked, c.Marked);
    idle.Detach();
  }
}

TEST(EditorSmartTags, DestroyingTheEditorMidScanEndsBothThreads) {
  std::atomic<int> blocks{0};
  std::atomic<bool> freed{false};
  std::string page;
  for (int i = 0; i < 400; ++i)
    page += "<p>Paragraph " + std::to_string(i) + " of a long page, with www.example" + std::to_string(i) +
            ".org in it and words enough to keep a handler busy for a while.</p>";
  {
    auto* f = new EditorOnForm;
    f->Editor->AddSmartTagHandler(new TpsSmartTagCreateLinkHandler(true, 0xFF0000, nullptr));
    f->Editor->AddSmartTagHandler(new BusyHandler(blocks, freed));
    f->Editor->LoadFromString(page, true, false);
    // Destroyed as soon as the analysis has begun, well before its end.
    while (blocks.load() == 0) rtl::CheckSynchronize(1);
    delete f;
  }
  EXPECT_TRUE(freed);
  EXPECT_LT(blocks.load(), 400);
}

// Fault: a key in a div of thousands of lines had the smart tags read the
// whole div again (its text collected, every word spelt, every line's
// marks cleared and set), once for the key and once for each wake after
// it, so live spelling kept the processor busy long after the key, and a
// word mended kept its old mark meanwhile. A key's reading takes the
// lines it touched: the words read after each key are those of the
// caret's line, the word typed is marked, the word mended is not, and
// every other line keeps its mark.
TEST(EditorSmartTags, AKeyInABlockOfThousandsOfLinesReadsTheCaretsLineAlone) {
  EditorOnForm f;
  SmartTagIdle idle(f.Editor);
  std::atomic<int64_t> words{0};
  f.Editor->AddSmartTagHandler(new KnownWordsHandler(words));
  constexpr int kLines = 3000;
  std::string page = "<div>" + EditingPositionComment() + "Pasted log<br>\n";
  for (int line = 1; line <= kLines; ++line)
    page += "Line " + std::to_string(line) + ": module reads brwn sensor value<br>\n";
  page += "</div>";
  f.Editor->LoadFromString(page, true, true);
  ASSERT_TRUE(idle.Settle());
  const std::vector<std::string> everyLine(kLines, "brwn");
  EXPECT_EQ(ReadSpeltMarks(f.Editor).Marked, everyLine) << "the page was not marked";
  // Each line has seven words.
  EXPECT_GE(words.load(), int64_t{7} * kLines);
  htmledit::TpsSmartTagThread& thread = *f.Editor->SmartTagThread();
  FocusEditor(f);

  struct Step {
    const char* Name;
    int Key;
    std::vector<std::string> Marked;  // before the lines' "brwn"
  };
  const Step steps[] = {
      {"x typed before Pasted", Qt::Key_X, {"xPasted"}},
      {"x taken out again", Qt::Key_Backspace, {}},
      {"x typed again", Qt::Key_X, {"xPasted"}},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.Name);
    const int64_t wordsBefore = words.load(), readBefore = thread.WordsRead.load();
    const int64_t linesBefore = thread.LinesCollected.load(), marksBefore = thread.MarksDelivered.load();
    QtKey(f, step.Key);
    ASSERT_TRUE(idle.Settle());
    std::vector<std::string> expected = step.Marked;
    expected.insert(expected.end(), everyLine.begin(), everyLine.end());
    const SpeltMarks marks = ReadSpeltMarks(f.Editor);
    EXPECT_EQ(marks.Marked, marks.Expected);
    EXPECT_EQ(marks.Marked, expected);
    // The key and the two wakes after it read the caret's line (two
    // words) and the next line (seven), on which the first runs: a few
    // dozen words at most, where the div holds some twenty thousand.
    const int64_t spelt = words.load() - wordsBefore;
    EXPECT_GT(spelt, 0) << "the caret's line was not read";
    EXPECT_LE(spelt, 60) << "words spelt after the key";
    // A reading an edit's wake cut short handed its words over unspelt.
    EXPECT_GE(thread.WordsRead.load() - readBefore, spelt);
    EXPECT_LE(thread.WordsRead.load() - readBefore, 60) << "words handed to the analysis after the key";
    EXPECT_LE(thread.LinesCollected.load() - linesBefore, 30) << "lines asked for their text after the key";
    EXPECT_LE(thread.MarksDelivered.load() - marksBefore, 10) << "marks set after the key";
  }
  idle.Detach();
}
