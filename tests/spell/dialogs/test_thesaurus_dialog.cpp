// The thesaurus component and its dialog over Velun.adt from the build:
// the layout made in code, look-ups, the history, replacing, and the
// component's guard against a second dialog.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "DialogTestSupport.h"
#include "rtl/Exceptions.h"
#include "spell/engine/lx3StringParser.h"
#include "spell/lx3Thesaurus.h"
#include "spell/lx3ThesaurusDialog.h"

using namespace spell;
using namespace spell_dialog_test;
using vcl::TListItem;

namespace {

using ThesPtr = std::unique_ptr<TThesDialog, FreeForm>;
using Strings = std::vector<std::string>;

Strings Captions(vcl::TListView* v) {
  Strings out;
  for (Integer i = 0; i < v->Items()->Count(); ++i) out.push_back(v->Items()->Item(i)->Caption());
  return out;
}

// The match is exact, case included. A caption that is not listed gives -1, which callers must
// test before ClickRow, since that uses the index as it comes.
Integer RowOf(vcl::TListView* v, const std::string& caption) {
  for (Integer i = 0; i < v->Items()->Count(); ++i)
    if (v->Items()->Item(i)->Caption() == caption) return i;
  return -1;
}

// The row is scrolled into view first, so that its rectangle lies where the mouse can reach it.
// With twice, a second click goes to the same point before the events are pumped, so the list gets
// the pair as a double click.
void ClickRow(vcl::TListView* v, Integer index, bool twice = false) {
  v->Items()->Item(index)->MakeVisible(false);
  const vcl::TRect r = v->ItemRect(index);
  const QPoint p(r.Left + 30, (r.Top + r.Bottom) / 2);
  QTest::mouseClick(v->Widget(), Qt::LeftButton, {}, p);
  if (twice) QTest::mouseClick(v->Widget(), Qt::LeftButton, {}, p);
  Pump();
}

bool Has(const Strings& list, const std::string& s) { return std::find(list.begin(), list.end(), s) != list.end(); }

}  // namespace

TEST(ThesaurusDialogForm, LayoutAndPlaceholders) {
  ThesPtr d(new TThesDialog(vcl::Application));
  EXPECT_EQ(d->ClientWidth(), 361);
  EXPECT_EQ(d->ClientHeight(), 211);
  struct B {
    const char* name;
    Integer l, t, w, h, tab;
  };
  // Each row gives name, left, top, width, height and tab order. The controls are looked up by
  // component name, so renaming one in the dialog fails here too.
  const B table[] = {{"LookupCombo", 8, 24, 161, 21, 0},   {"ContextLV", 8, 72, 161, 105, 1},
                     {"ReplaceEdit", 184, 24, 169, 21, 2}, {"WordList", 192, 48, 162, 129, 3},
                     {"PreviousButton", 8, 184, 75, 23, 4}, {"ReplaceButton", 192, 184, 75, 23, 5},
                     {"CloseButton", 278, 184, 75, 23, 6}, {"LookupButton", 94, 184, 75, 23, 7}};
  for (const B& b : table) {
    SCOPED_TRACE(b.name);
    // The cast gives null both for an unknown name and for a component that is not a windowed
    // control; the assertion stops the test before either is used.
    auto* c = dynamic_cast<vcl::TWinControl*>(d->FindComponent(b.name));
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->BoundsRect(), vcl::Bounds(b.l, b.t, b.w, b.h));
    EXPECT_EQ(c->TabOrder(), b.tab);
  }
  EXPECT_EQ(d->LookedUpLabel->Top(), 8);
  EXPECT_EQ(d->ContextsLabel->Top(), 56);
  EXPECT_EQ(d->ReplaceWithLabel->Left(), 184);
  EXPECT_FALSE(d->PreviousButton->Enabled());
  EXPECT_FALSE(d->ReplaceButton->Enabled());
  EXPECT_FALSE(d->LookupButton->Enabled());
  EXPECT_TRUE(d->CloseButton->Enabled());
  EXPECT_TRUE(d->CloseButton->Cancel());
  EXPECT_EQ(d->ActiveControl(), d->WordList);
  // No thesaurus is attached yet, so the caption is still the placeholder; the attached dialog
  // further down has a real one.
  EXPECT_EQ(d->Caption().substr(0, 2), "xx");
  EXPECT_TRUE(d->ContextLV->Anchors().Contains(vcl::akBottom));
  EXPECT_EQ(d->Timer->Interval(), 10u);

  // Without the looked-up command shown the contexts move up and grow.
  TThesaurus3 thes(vcl::Application);
  // Clears the one bit for this command and leaves the others. It is done before attaching, and
  // the results are read with no Show or Pump between, so attaching itself has to apply the
  // layout.
  thes.CommandsVisible &= ~(1u << tdcLookedUp);
  ThesPtr hidden(new TThesDialog(vcl::Application));
  hidden->DialogControl->AttachThesaurus(&thes);
  EXPECT_FALSE(hidden->LookupCombo->Visible());
  EXPECT_FALSE(hidden->LookedUpLabel->Visible());
  EXPECT_EQ(hidden->ContextsLabel->Top(), 8);
  EXPECT_EQ(hidden->ContextLV->Top(), 24);
  // The list's top goes from 72 to 24, and the 48 gained is added to its height, so its bottom
  // edge stays at 177 (72 + 105 = 24 + 153).
  EXPECT_EQ(hidden->ContextLV->Height(), 105 + 48);
  EXPECT_EQ(hidden->Caption(), "Thesaurus: ");  // the file's name comes with its loading
}

// LookupWord does not return while its modal dialog is open, so the user's part runs in the armed
// callback. That part records what it sees in locals, and most of the checks follow once the call
// is back. A later failure text overwrites an earlier one.
TEST(ThesaurusDialog, LookUpGoBackAndReplace) {
  TThesaurus3 thes(vcl::Application);
  ASSERT_EQ(thes.File().FileName().substr(thes.File().FileName().size() - 9), "Velun.adt");
  std::string failure;
  Strings firstWords, contextsShown;
  bool previousAfterTwo = false, busyInside = false;
  // Starts as a text the look-up cannot give, so the empty result checked at the end shows that
  // the nested call ran and was turned away by the busy component.
  AnsiString nested = "unchanged";
  ModalAnswer answer;
  answer.Arm(vcl::mrNone, [&](vcl::TCustomForm* form) {
    auto* d = dynamic_cast<TThesDialog*>(form);
    if (!d) {
      failure = "not the thesaurus dialog";
      return;
    }
    if (d->Caption() != "Thesaurus: English") failure = "caption " + d->Caption();
    contextsShown = Captions(d->ContextLV);
    firstWords = Captions(d->WordList);
    busyInside = thes.Busy();
    nested = thes.LookupWord("sad");  // returns at once
    // A double click on a word looks it up.
    const Integer glad = RowOf(d->WordList, "glad");
    // Without the row there is nothing to click, and the dialog must still be closed here, or the
    // outer LookupWord would keep waiting.
    if (glad < 0) {
      failure = "no glad";
      d->CloseButton->Click();
      return;
    }
    ClickRow(d->WordList, glad, true);
    // The combo holds the history: "happy" and "glad" make two entries. Going back drops "glad"
    // instead of keeping it to go forward to, which leaves one.
    if (d->LookupCombo->Items()->Count() != 2 || d->LookupCombo->Text() != "glad") failure = "glad not looked up";
    previousAfterTwo = d->PreviousButton->Enabled();
    Click(d->PreviousButton);
    if (d->LookupCombo->Text() != "happy" || d->LookupCombo->Items()->Count() != 1) failure = "previous failed";
    const Integer cheerful = RowOf(d->WordList, "cheerful");
    if (cheerful < 0) {
      failure = "no cheerful";
      d->CloseButton->Click();
      return;
    }
    // A single click only offers the word in the replacement field and enables the button; it
    // starts no new look-up.
    ClickRow(d->WordList, cheerful);
    if (d->ReplaceEdit->Text() != "cheerful" || !d->ReplaceButton->Enabled()) failure = "cheerful not offered";
    d->SaveWindowImage(std::string(TOLVANE_BUILD_DIR) + "/thesaurus_dialog.png");
    // Ends the modal dialog, and the text in the replacement field becomes the result of
    // LookupWord.
    Click(d->ReplaceButton);
  });
  const AnsiString chosen = thes.LookupWord("happy");
  answer.Disarm();
  EXPECT_EQ(failure, "");
  EXPECT_EQ(chosen, "cheerful");
  ASSERT_FALSE(contextsShown.empty());
  EXPECT_EQ(contextsShown[0], "happy");
  EXPECT_TRUE(Has(firstWords, "glad"));
  EXPECT_TRUE(Has(firstWords, "joyful"));
  EXPECT_TRUE(busyInside);
  EXPECT_EQ(nested, "");
  EXPECT_TRUE(previousAfterTwo);
  EXPECT_FALSE(thes.Busy());
  EXPECT_FALSE(thes.File().Loaded());  // unloaded again
  EXPECT_EQ(thes.DialogForm(), nullptr);
}

// An unknown word still opens the dialog, with one disabled "(not found)" row and no words. The
// locals start with values that differ from the expected ones, so a callback that never ran would
// fail the checks.
TEST(ThesaurusDialog, NotFoundCloseAndAMissingFile) {
  TThesaurus3 thes(vcl::Application);
  Strings contexts;
  bool enabled = true;
  Integer words = -1;
  ModalAnswer answer;
  answer.Arm(vcl::mrNone, [&](vcl::TCustomForm* form) {
    auto* d = dynamic_cast<TThesDialog*>(form);
    contexts = Captions(d->ContextLV);
    enabled = d->ContextLV->Enabled();
    words = d->WordList->Items()->Count();
    Click(d->CloseButton);
  });
  EXPECT_EQ(thes.LookupWord("qzxqzvqk"), "");
  answer.Disarm();
  EXPECT_EQ(contexts, Strings{"(not found)"});
  EXPECT_FALSE(enabled);
  EXPECT_EQ(words, 0);
  // A file that cannot be read: no dialog, nothing replaced.
  core_test::ScratchFolder dir("thes-bad");
  const std::string bad = (dir.Path() / "bad.adt").string();
  core_test::WriteFile(bad, std::string(40, 'x'));
  thes.SetFilename(bad);
  ASSERT_EQ(thes.File().FileName(), bad);
  int lookups = 0;
  // A count of zero shows that the look-up gave up before prompting. The modal answer is already
  // disarmed, so a dialog opened here would have nobody to close it.
  thes.OnPromptLookup = [&](void*, const AnsiString&, const TThesaurusContexts&) { ++lookups; };
  EXPECT_EQ(thes.LookupWord("happy"), "");
  EXPECT_EQ(lookups, 0);
  EXPECT_FALSE(thes.Busy());
}

// Calls the dialog's prompt handlers directly on a form shown without a modal loop, so the word
// list is the test's own and not the dictionary's.
TEST(ThesaurusDialog, TheLookedUpWordIsNoReplacement) {
  TThesaurus3 thes(vcl::Application);
  ThesPtr d(new TThesDialog(vcl::Application));
  d->DialogControl->AttachThesaurus(&thes);
  d->Show();
  Pump();
  TThesaurusContexts none;
  d->DialogControlPromptLookup(&thes, "happy", none);
  rtl::TStringList words;
  // "Happy" differs from the looked-up "happy" only in case and must still count as the same word:
  // its row is selected, but it is not offered as a replacement.
  for (const char* w : {"cheerful", "Happy", "glad"}) words.Add(w);
  d->DialogControlPromptContext(&thes, words);
  ASSERT_NE(d->WordList->Selected(), nullptr);
  EXPECT_EQ(d->WordList->Selected()->Caption(), "Happy");
  EXPECT_EQ(d->ReplaceEdit->Text(), "");
  // "glad" fills the field first, so the next click on "Happy" has to clear it and not merely
  // leave it empty.
  ClickRow(d->WordList, 2);
  EXPECT_EQ(d->ReplaceEdit->Text(), "glad");
  ClickRow(d->WordList, 1);
  EXPECT_EQ(d->ReplaceEdit->Text(), "");
  EXPECT_FALSE(d->ReplaceButton->Enabled());
}

TEST(ThesaurusComponent, LooksUpTheWordAtTheCaretAndReplacesIt) {
  TThesaurus3 thes(vcl::Application);
  // With create set, the handler leaves form as it got it, so no dialog is made and the look-up
  // runs through the events alone.
  thes.OnCreateThesaurusDialog = [](void*, vcl::TCustomForm*& form, bool create) {
    if (!create) form = nullptr;  // no form: the events are the interface
  };
  AnsiString looked;
  Strings lists;
  thes.OnPromptLookup = [&](void* sender, const AnsiString& word, const TThesaurusContexts& contexts) {
    looked = word;
    // Choosing a context from inside the look-up prompt is what brings on OnPromptContext, which
    // fills lists. As sender is a void pointer, the cast must name the type the component passes.
    static_cast<TThesaurus3Base*>(sender)->SelectContext(0);
  };
  thes.OnPromptContext = [&](void*, const rtl::TStrings& words) {
    for (Integer i = 0; i < words.Count(); ++i) lists.push_back(words.Strings(i));
  };
  int before = 0;
  thes.OnBeforeChange = [&](vcl::TObject*) { ++before; };
  std::string text = "I am Happy today";
  TStringParser parser;
  parser.Initialize(&text);
  parser.SetPosition(5, 0, 0);
  // True says that a word was looked up, not that it was replaced: the text is unchanged below. A
  // null parser gives false.
  EXPECT_TRUE(thes.LookupParser(&parser));
  EXPECT_EQ(looked, "Happy");
  EXPECT_TRUE(Has(lists, "Glad"));  // the case of the word looked up
  EXPECT_EQ(before, 0);              // no form, no replacement
  EXPECT_EQ(text, "I am Happy today");
  EXPECT_FALSE(thes.LookupParser(nullptr));
}

TEST(ThesaurusComponent, AnErrorInsideTheDialogLeavesTheComponentUsable) {
  TThesaurus3 thes(vcl::Application);
  thes.OnCreateThesaurusDialog = [](void*, vcl::TCustomForm*& form, bool create) {
    if (!create) form = nullptr;
  };
  bool raise = true;
  int lookups = 0;
  // Throws from the middle of a look-up, when the component is busy and its file loaded. Both
  // states and the screen cursor must be back as they were once the exception has left LookupWord.
  thes.OnPromptLookup = [&](void*, const AnsiString&, const TThesaurusContexts&) {
    ++lookups;
    if (raise) throw rtl::Exception("no luck");
  };
  const vcl::TCursor cursor = vcl::Screen->Cursor();
  EXPECT_THROW(thes.LookupWord("happy"), rtl::Exception);
  EXPECT_FALSE(thes.Busy());
  EXPECT_FALSE(thes.File().Loaded());
  EXPECT_EQ(vcl::Screen->Cursor(), cursor);
  raise = false;
  EXPECT_EQ(thes.LookupWord("happy"), "");
  // The empty result alone would not do, since a component stuck in its busy state returns that
  // too; the second count proves that the look-up reached the prompt again.
  EXPECT_EQ(lookups, 2);
}
