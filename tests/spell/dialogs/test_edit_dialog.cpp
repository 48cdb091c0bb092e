// The custom dictionary edit dialog on real dictionary files, driven by
// synthetic clicks and keys, and the report-style list view it uses.
#include <gtest/gtest.h>

#include <initializer_list>
#include <map>
#include <memory>
#include <string>

#include "DialogTestSupport.h"
#include "spell/engine/lx3CustomDictionary.h"
#include "spell/lx3CustomDictionaryEditDialog.h"
#include "vcl/ListView.h"

using namespace spell;
using namespace spell_dialog_test;
using vcl::TListItem;

namespace {

using EditPtr = std::unique_ptr<TCustomDictionaryEditDialog, FreeForm>;

// The caller owns the dictionary, which is made apart from the component. The file name is set
// before SetLoaded, so the dictionary already has its file when it is marked loaded.
std::unique_ptr<TCustomDictionary> OpenDictionary(const std::string& file) {
  auto d = std::make_unique<TCustomDictionary>();
  d->SetFilename(file);
  d->SetLoaded(true);
  return d;
}

// A dialog on a dictionary of the scratch folder, attached and shown.
struct EditRun {
  // The dictionary gets its words before the form is attached, because the added-words page fills
  // its list once and later shows keep it. The seeds cover all three pages and are entered out of
  // order, so the tests can see the sorting.
  explicit EditRun(const char* name = "work.adu") : s("spell-edit") {
    dictionary = OpenDictionary((s.dir.Path() / name).string());
    dictionary->AddIgnore("apple");
    dictionary->AddIgnore("Zebra");
    dictionary->AddIgnore("mango");
    dictionary->AddAutoCorrect("teh", "the");
    dictionary->AddAutoCorrect("adn", "and");
    dictionary->AddAutoCorrect("recieve", "receive");
    dictionary->AddExclude("irregardless");
    form.reset(new TCustomDictionaryEditDialog(vcl::Application));
    s.spell.AttachDialogControl(form.get(), dictionary.get());
    form->Show();
    Pump();
  }
  // OnShow is called by hand after the page switch, so the page's show handler runs whether or not
  // the switch has already raised it. Handlers therefore have to bear being run more than once.
  void ShowPage(vcl::TTabSheet* sheet) {
    form->PageControl->SetActivePage(sheet);
    if (sheet->OnShow) sheet->OnShow(sheet);
    Pump();
  }
  // Each row is written as caption, "=", first subitem, in display order, for example "teh=the",
  // so a single comparison covers both columns and the sorting.
  std::vector<std::string> Rows() {
    std::vector<std::string> rows;
    for (Integer i = 0; i < form->AutoCorrectList->Items()->Count(); ++i) {
      TListItem* r = form->AutoCorrectList->Items()->Item(i);
      rows.push_back(r->Caption() + "=" + r->SubItems()->Strings(0));
    }
    return rows;
  }
  // An x of 60 pixels falls inside the first column, which is 88 wide; y is the middle of the row.
  void ClickRow(Integer index) {
    const vcl::TRect r = form->AutoCorrectList->ItemRect(index);
    QTest::mouseClick(form->AutoCorrectList->Widget(), Qt::LeftButton, {},
                      QPoint(r.Left + 60, (r.Top + r.Bottom) / 2));
    Pump();
  }
  // The order of these members matters: form is destroyed first, then the dictionary it edits,
  // then the component and its scratch folder.
  ScratchSpell s;
  std::unique_ptr<TCustomDictionary> dictionary;
  EditPtr form;
};

using Strings = std::vector<std::string>;

Strings ListItems(vcl::TListBox* box) {
  Strings out;
  for (Integer i = 0; i < box->Count(); ++i) out.push_back(box->Items()->Strings(i));
  return out;
}

}  // namespace

// No component is attached here, so this covers just what the constructor sets up: sizes,
// positions, placeholder texts and list settings.
TEST(EditDialogForm, LayoutAndPlaceholdersWhenMadeByItself) {
  EditPtr form(new TCustomDictionaryEditDialog(vcl::Application));
  EXPECT_EQ(form->ClientWidth(), 314);
  EXPECT_EQ(form->ClientHeight(), 333);
  EXPECT_EQ(form->Position(), vcl::poOwnerFormCenter);
  struct B {
    const char* name;
    Integer l, t, w, h;
  };
  // Controls are looked up by their component names, so a renamed control fails at run time, not
  // when compiling. IgnoreEdit and ExcludeEdit can share 8, 64 because they belong to different
  // pages. On the pair page, WithEdit ends at 96 + 121 = 217, the same right edge as IgnoreEdit's
  // 8 + 209.
  const B table[] = {{"PageControl", 0, 0, 313, 297},     {"AddedWordsExplain", 8, 8, 289, 41},
                     {"IgnoreEdit", 8, 64, 209, 21},      {"IgnoreList", 8, 91, 209, 170},
                     {"AddIgnoreButton", 224, 64, 75, 23}, {"DeleteIgnoreButton", 224, 91, 75, 23},
                     {"AutoCorrectWordsExplain", 8, 8, 289, 41}, {"ReplaceEdit", 8, 64, 81, 21},
                     {"WithEdit", 96, 64, 121, 21},       {"AutoCorrectList", 8, 91, 209, 170},
                     {"AddAutoCorrectButton", 224, 64, 75, 23}, {"DeleteAutoCorrectButton", 224, 91, 75, 23},
                     {"ExcludeWordsExplanation", 8, 8, 289, 39}, {"ExcludeEdit", 8, 64, 209, 21},
                     {"ExcludeList", 8, 91, 209, 170},    {"AddExcludeButton", 224, 64, 75, 23},
                     {"DeleteExcludeButton", 224, 91, 75, 23}, {"HelpButton", 150, 304, 75, 23},
                     {"OK", 231, 304, 75, 23}};
  for (const B& b : table) {
    SCOPED_TRACE(b.name);
    auto* c = dynamic_cast<vcl::TControl*>(form->FindComponent(b.name));
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->BoundsRect(), vcl::Bounds(b.l, b.t, b.w, b.h));
  }
  // For the labels only the top is pinned, plus one left edge below; their widths and heights are
  // left free.
  for (const char* label : {"IgnoreEditLabel", "ReplaceEditLabel", "WithEditLabel", "ExcludeEditLabel"})
    EXPECT_EQ(dynamic_cast<vcl::TControl*>(form->FindComponent(label))->Top(), 48) << label;
  EXPECT_EQ(form->WithEditLabel->Left(), 96);
  EXPECT_EQ(form->OK->ModalResult(), vcl::mrOk);
  EXPECT_EQ(form->Caption().substr(0, 2), "xx");
  EXPECT_EQ(form->AddedWordsSheet->Caption().substr(0, 2), "xx");
  EXPECT_TRUE(form->IgnoreList->Sorted());
  EXPECT_FALSE(form->AutoCorrectList->ShowColumnHeaders());
  EXPECT_TRUE(form->AutoCorrectList->RowSelect());
  EXPECT_EQ(form->AutoCorrectList->ColumnCount(), 2);
}

// One dialog is driven through adding, selecting and deleting, so the list indexes used further
// down depend on the words added above.
TEST(EditDialog, AddedWordsFillOnceAndFollowTheEdit) {
  EditRun run;
  auto* f = run.form.get();
  EXPECT_EQ(f->Caption(), "work.adu");
  EXPECT_EQ(f->AddedWordsSheet->Caption(), "Add&ed Words");
  EXPECT_TRUE(f->ExcludedWordsSheet->TabVisible());
  EXPECT_FALSE(f->HelpButton->Visible());
  // The order ignores case: by character code "Zebra" would come first, since 'Z' is 90 and 'a' is
  // 97.
  EXPECT_EQ(ListItems(f->IgnoreList), (Strings{"apple", "mango", "Zebra"}));
  EXPECT_FALSE(f->AddIgnoreButton->Enabled());
  f->SaveWindowImage(std::string(TOLVANE_BUILD_DIR) + "/spell_edit_dialog.png");

  // An auto-correct word cannot be added; an added word selects its row.
  f->IgnoreEdit->SetFocus();
  Type(f->IgnoreEdit, "teh");
  EXPECT_FALSE(f->AddIgnoreButton->Enabled());
  f->IgnoreEdit->SetText("");
  // The field is emptied before each new word because Type sends key strokes to the existing text
  // and does not replace it.
  Type(f->IgnoreEdit, "mango");
  // Typing a word that is already listed selects its row, here 1 of apple, mango, Zebra. That
  // enables Delete and keeps Add off, so no duplicate can be entered.
  EXPECT_EQ(f->IgnoreList->ItemIndex(), 1);
  EXPECT_TRUE(f->DeleteIgnoreButton->Enabled());
  EXPECT_FALSE(f->AddIgnoreButton->Enabled());
  f->IgnoreEdit->SetText("");
  Type(f->IgnoreEdit, "kiwi");
  EXPECT_TRUE(f->AddIgnoreButton->Enabled());
  QTest::keyClick(f->IgnoreEdit->Widget(), Qt::Key_Return);  // Enter presses Add
  Pump();
  EXPECT_TRUE(run.dictionary->IsIgnored("kiwi"));
  EXPECT_EQ(ListItems(f->IgnoreList), (Strings{"apple", "kiwi", "mango", "Zebra"}));
  // The field is empty for the next word, which is not appended to this one.
  EXPECT_EQ(f->IgnoreEdit->Text(), "");
  EXPECT_FALSE(f->AddIgnoreButton->Enabled());
  // After an Add no row is selected, unlike on the pair page, where the new pair stays selected.
  EXPECT_EQ(f->IgnoreList->ItemIndex(), -1);
  Type(f->IgnoreEdit, "fig");
  EXPECT_EQ(f->IgnoreEdit->Text(), "fig");
  EXPECT_TRUE(f->AddIgnoreButton->Enabled());
  f->IgnoreEdit->SetText("");

  // Deleting the last row selects the new last row.
  ClickListItem(f->IgnoreList, 3);
  // Clicking a row copies its word into the field. Zebra is row 3 now that kiwi has been added.
  EXPECT_EQ(f->IgnoreEdit->Text(), "Zebra");
  Click(f->DeleteIgnoreButton);
  EXPECT_FALSE(run.dictionary->IsIgnored("Zebra"));
  EXPECT_EQ(ListItems(f->IgnoreList), (Strings{"apple", "kiwi", "mango"}));
  // Row 3 is gone and three rows are left, so the selection falls back to row 2 and the field
  // follows it to "mango".
  EXPECT_EQ(f->IgnoreList->ItemIndex(), 2);
  EXPECT_EQ(f->IgnoreEdit->Text(), "mango");

  // Shown again, the page keeps its list.
  run.ShowPage(f->AutoCorrectWordsSheet);
  run.ShowPage(f->AddedWordsSheet);
  // The show in the EditRun constructor made the one fill; leaving the page and coming back must
  // not add another.
  EXPECT_EQ(f->AddedFills(), 1);
}

TEST(EditDialog, AutoCorrectPairsChangeInPlace) {
  EditRun run;
  auto* f = run.form.get();
  run.ShowPage(f->AutoCorrectWordsSheet);
  EXPECT_EQ(run.Rows(), (Strings{"adn=and", "recieve=receive", "teh=the"}));
  // The list starts at x = 8, so a first column of 88 ends at 96, where WithEdit begins, and each
  // column lines up with its field.
  EXPECT_EQ(f->AutoCorrectList->Column(0)->Width, 88);
  EXPECT_EQ(f->AutoCorrectList->Column(0)->Width + f->AutoCorrectList->Column(1)->Width,
            f->AutoCorrectList->ClientWidth());
  // The rows are sorted by the word to replace: adn is 0, recieve 1 and teh 2.
  run.ClickRow(2);
  EXPECT_EQ(f->ReplaceEdit->Text(), "teh");
  EXPECT_EQ(f->WithEdit->Text(), "the");
  EXPECT_TRUE(f->DeleteAutoCorrectButton->Enabled());
  f->SaveWindowImage(std::string(TOLVANE_BUILD_DIR) + "/spell_edit_dialog_pairs.png");
  // Editing With changes the stored replacement at once.
  f->WithEdit->SetFocus();
  // End puts the caret behind the text and drops any selection, so the typed "e" turns "the" into
  // "thee" instead of replacing it.
  QTest::keyClick(f->WithEdit->Widget(), Qt::Key_End);
  Type(f->WithEdit, "e");
  std::string replacement;
  ASSERT_TRUE(run.dictionary->GetAutoCorrect("teh", replacement));
  EXPECT_EQ(replacement, "thee");
  EXPECT_EQ(run.Rows().back(), "teh=thee");
  // Selecting another row and coming back shows that the change is kept with the pair, not just in
  // the field.
  run.ClickRow(0);
  run.ClickRow(2);
  EXPECT_EQ(f->WithEdit->Text(), "thee");

  // A new pair: Add follows the With text; an added word cannot be one.
  f->AutoCorrectList->SetSelected(nullptr);
  // The selection has been cleared first, so these texts describe a new pair and do not edit the
  // stored "teh".
  f->ReplaceEdit->SetText("apple");
  f->WithEdit->SetText("pear");
  // "apple" is among the added words, so it cannot become an auto-correct word as well, whatever
  // its replacement is.
  EXPECT_FALSE(f->AddAutoCorrectButton->Enabled());
  f->ReplaceEdit->SetText("wierd");
  f->WithEdit->SetText("");
  // An empty replacement keeps Add disabled even for a free word; typing "weird" below enables it.
  EXPECT_FALSE(f->AddAutoCorrectButton->Enabled());
  f->WithEdit->SetFocus();
  Type(f->WithEdit, "weird");
  EXPECT_TRUE(f->AddAutoCorrectButton->Enabled());
  QTest::keyClick(f->WithEdit->Widget(), Qt::Key_Return);
  Pump();
  EXPECT_TRUE(run.dictionary->GetAutoCorrect("wierd", replacement));
  EXPECT_EQ(run.Rows(), (Strings{"adn=and", "recieve=receive", "teh=thee", "wierd=weird"}));
  ASSERT_NE(f->AutoCorrectList->Selected(), nullptr);
  EXPECT_EQ(f->AutoCorrectList->Selected()->Caption(), "wierd");

  // Deleting the last row selects the new last row; the only row leaves
  // the list empty.
  Click(f->DeleteAutoCorrectButton);
  EXPECT_FALSE(run.dictionary->GetAutoCorrect("wierd", replacement));
  ASSERT_NE(f->AutoCorrectList->Selected(), nullptr);
  EXPECT_EQ(f->AutoCorrectList->Selected()->Caption(), "teh");
  // Three pairs are left with the last one selected, so the deletions go upwards: teh, recieve,
  // adn. No row is clicked in between, which shows that each deletion selects the next candidate
  // by itself; the assertion stops the loop if it does not.
  for (int i = 0; i < 3; ++i) {
    ASSERT_NE(f->AutoCorrectList->Selected(), nullptr);
    Click(f->DeleteAutoCorrectButton);
  }
  EXPECT_EQ(f->AutoCorrectList->Items()->Count(), 0);
  EXPECT_EQ(run.dictionary->GetAutoCorrectCount(), 0);
}

TEST(EditDialog, ExcludedWordsAndTheInternalDictionary) {
  EditRun run;
  auto* f = run.form.get();
  run.ShowPage(f->ExcludedWordsSheet);
  EXPECT_EQ(ListItems(f->ExcludeList), (Strings{"irregardless"}));
  f->ExcludeEdit->SetFocus();
  Type(f->ExcludeEdit, "apple");  // an added word
  EXPECT_FALSE(f->AddExcludeButton->Enabled());
  f->ExcludeEdit->SetText("");
  Type(f->ExcludeEdit, "alot");
  // "alot" sorts before "irregardless", so it becomes row 0 and the list has two rows.
  Click(f->AddExcludeButton);
  EXPECT_TRUE(run.dictionary->IsExcluded("alot"));
  EXPECT_EQ(f->ExcludeEdit->Text(), "");
  ClickListItem(f->ExcludeList, 0);
  Click(f->DeleteExcludeButton);
  // The first deletion moved "irregardless" up to row 0, so clicking the same row again removes
  // the other word.
  ClickListItem(f->ExcludeList, 0);
  Click(f->DeleteExcludeButton);
  EXPECT_EQ(f->ExcludeList->Count(), 0);
  EXPECT_EQ(run.dictionary->GetExcludeCount(), 0);

  // The internal dictionary: two pages under the Ignore All / Change All
  // titles.
  EditPtr internal(new TCustomDictionaryEditDialog(vcl::Application));
  // EditRun edits a dictionary of its own and loads none into the component, so this call is
  // needed before the internal one is asked for.
  run.s.spell.LoadDictionaries();
  TCustomDictionary* words = run.s.spell.InternalDictionary();
  ASSERT_NE(words, nullptr);
  // The form works on a dictionary obtained from the component. It is declared after run and is
  // therefore freed first.
  run.s.spell.AttachDialogControl(internal.get(), words);
  EXPECT_EQ(internal->Caption(), "Words added with Ignore All / Change All");
  EXPECT_EQ(internal->AddedWordsSheet->Caption(), "&Ignore All");
  EXPECT_EQ(internal->AutoCorrectWordsSheet->Caption(), "&Change All");
  EXPECT_FALSE(internal->ExcludedWordsSheet->TabVisible());
  EXPECT_TRUE(internal->AddedWordsSheet->TabVisible());
}

TEST(EditDialog, FiveThousandWordsFillTheListOnce) {
  ScratchSpell s("spell-edit-big");
  auto d = OpenDictionary((s.dir.Path() / "big.adu").string());
  // Adding to 100000 keeps all the numbers at six digits, so alphabetical and numerical order
  // agree: the first row is word100000 and the last word104999.
  for (int i = 0; i < 5000; ++i) d->AddIgnore("word" + std::to_string(100000 + i));
  EditPtr f(new TCustomDictionaryEditDialog(vcl::Application));
  s.spell.AttachDialogControl(f.get(), d.get());
  f->Show();
  Pump();
  EXPECT_EQ(f->IgnoreList->Count(), 5000);
  EXPECT_EQ(f->IgnoreList->Items()->Strings(0), "word100000");
  for (int i = 0; i < 3; ++i) {
    f->PageControl->SetActivePage(f->AddedWordsSheet);
    // The show handler is also called directly, so each round reaches it even if the page, already
    // active, raises no event.
    f->AddedWordsSheetShow(f->AddedWordsSheet);
  }
  // Refilling thousands of rows on each page change would be costly, so the count has to stay at
  // one.
  EXPECT_EQ(f->AddedFills(), 1);
  EXPECT_EQ(f->IgnoreList->Count(), 5000);
}

TEST(EditDialog, ShownByTheComponentItReloadsTheDictionariesAfterwards) {
  ScratchSpell s("spell-edit-modal");
  auto d = OpenDictionary((s.dir.Path() / "work.adu").string());
  d->AddIgnore("apple");
  int reloads = 0;
  s.spell.OnDictionariesChanged = [&](void*) { ++reloads; };
  ModalAnswer answer;
  std::string caption;
  Strings shown;
  // The call that opens the dialog returns only after it has closed, so the checks on its content
  // are made in this callback's copies. With mrNone, the click on OK is what closes it.
  answer.Arm(vcl::mrNone, [&](vcl::TCustomForm* form) {
    auto* f = dynamic_cast<TCustomDictionaryEditDialog*>(form);
    ASSERT_NE(f, nullptr);
    caption = f->Caption();
    shown = ListItems(f->IgnoreList);
    Click(f->OK);  // closes with OK, nothing changed
  });
  s.spell.ShowEditCustomDictionaryDialog(d.get());
  EXPECT_EQ(caption, "work.adu");
  EXPECT_EQ(shown, Strings{"apple"});
  // A reload is expected although nothing was edited. How many there are is left open; one is
  // enough.
  EXPECT_GE(reloads, 1);
  // An assigned event replaces the dialog.
  int events = 0;
  s.spell.OnShowEditCustomDictionaryDialog = [&](void*, void*, TCustomDictionary* dict) {
    ++events;
    EXPECT_EQ(dict, d.get());
  };
  // No answer is armed for this call: with the event assigned no dialog opens, so nothing needs
  // closing.
  s.spell.ShowEditCustomDictionaryDialog(d.get());
  EXPECT_EQ(events, 1);
}

// The list view is tested alone on a bare form, so its selection, check and sort rules are seen
// without the dialog's handlers.
TEST(ListView, ReportRowsSelectCheckAndSort) {
  auto* form = new vcl::TForm(vcl::Application, 0);
  form->SetClientWidth(240);
  form->SetClientHeight(160);
  auto* view = new vcl::TListView(form);
  view->SetParent(form);
  view->SetBounds(8, 8, 200, 120);
  view->SetViewStyle(vcl::vsReport);
  // The columns take 100 + 96 = 196 of the 200 pixels, which puts the x of 150 used below in the
  // second column.
  view->AddColumn()->Width = 100;
  view->AddColumn()->Width = 96;
  view->SetShowColumnHeaders(false);
  view->SetCheckboxes(true);
  view->SetSortType(vcl::stText);
  Strings events;
  view->OnSelectItem = [&](vcl::TObject*, TListItem* item, bool selected) {
    events.push_back((selected ? "+" : "-") + item->Caption());
  };
  Strings checks;
  std::map<TListItem*, bool> checked;
  view->OnChange = [&](vcl::TObject*, TListItem* item, vcl::TItemChange change) {
    // State changes are raised for selection as well as for check marks. The map keeps the last
    // mark seen for each item, starting as false, so only a real change of the mark is logged.
    if (change == vcl::ctState && checked[item] != item->Checked()) {
      checked[item] = item->Checked();
      checks.push_back(item->Caption() + (item->Checked() ? " on" : " off"));
    }
  };
  int data = 7;
  // The captions come unsorted and in mixed case, to show that stText orders them without regard
  // to case.
  for (const char* caption : {"pear", "Apple", "fig"}) {
    TListItem* item = view->Items()->Add();
    item->SetCaption(caption);
    item->SubItems()->Add(std::string(caption) + "!");
    item->SetData(&data);
  }
  form->Show();
  Pump();
  Strings order;
  for (Integer i = 0; i < view->Items()->Count(); ++i) order.push_back(view->Items()->Item(i)->Caption());
  EXPECT_EQ(order, (Strings{"Apple", "fig", "pear"}));
  EXPECT_EQ(view->Items()->Item(0)->Data(), &data);
  // Anything logged while the rows were added and the form was shown is dropped, so the final
  // comparison holds just the clicks and keys below.
  events.clear();
  // A click on the caption selects the row; whole-row selection is off, so
  // a click in the second column selects nothing.
  auto clickAt = [&](Integer row, Integer x) {
    const vcl::TRect r = view->ItemRect(row);
    QTest::mouseClick(view->Widget(), Qt::LeftButton, {}, QPoint(x, (r.Top + r.Bottom) / 2));
    Pump();
  };
  // CaptionLeft is past the check box, so this click selects fig without touching its mark.
  clickAt(1, view->CaptionLeft() + 4);
  EXPECT_EQ(view->Selected(), view->Items()->Item(1));
  // A click that hits no caption also clears the selection, which logs "-fig".
  clickAt(2, 150);
  EXPECT_EQ(view->Selected(), nullptr);
  view->SetRowSelect(true);
  clickAt(2, 150);
  EXPECT_EQ(view->Selected(), view->Items()->Item(2));
  // The box toggles the check mark, and so does the space key.
  const vcl::TRect box = view->CheckRect(0);
  QTest::mouseClick(view->Widget(), Qt::LeftButton, {}, QPoint(box.Left + 5, box.Top + 5));
  Pump();
  EXPECT_TRUE(view->Items()->Item(0)->Checked());
  // Clicking the box of row 0 left pear, row 2, selected, so Up goes to fig in row 1 and the space
  // key then marks that row.
  QTest::keyClick(view->Widget(), Qt::Key_Up);
  QTest::keyClick(view->Widget(), Qt::Key_Space);
  Pump();
  EXPECT_EQ(view->Selected(), view->Items()->Item(1));
  EXPECT_TRUE(view->Items()->Item(1)->Checked());
  // The old row is reported as deselected before the new one is selected: Up gives "-pear" and
  // then "+fig". No event names Apple, as its box was clicked without selecting it.
  EXPECT_EQ(events, (Strings{"+fig", "-fig", "+pear", "-pear", "+fig"}));
  EXPECT_EQ(checks, (Strings{"Apple on", "fig on"}));
  form->SaveWindowImage(std::string(TOLVANE_BUILD_DIR) + "/list_view.png");
  // Renaming keeps the rows sorted and the selection on its row.
  view->Items()->Item(1)->SetCaption("zucchini");
  // The rows become Apple, pear, zucchini: the renamed item moves from 1 to 2, and indexes taken
  // before a rename may no longer fit.
  EXPECT_EQ(view->Items()->Item(2)->Caption(), "zucchini");
  EXPECT_EQ(view->Selected()->Caption(), "zucchini");
  // The search ignores case but, with partial matching off, needs the whole caption, so "PEAR"
  // finds pear and "pe" finds nothing.
  EXPECT_EQ(view->FindCaption(0, "PEAR", false, true, false), view->Items()->Item(1));
  EXPECT_EQ(view->FindCaption(0, "pe", false, true, false), nullptr);
  view->Items()->Delete(2);
  // The control itself selects no replacement for a deleted row; in the edit dialog, the
  // neighbouring row is selected after Delete.
  EXPECT_EQ(view->Selected(), nullptr);
  // The view belongs to the form and goes with it, while the locals its handlers refer to are
  // still alive.
  vcl::Free(form);
}

// The editor's word fields and both lists, the pair list too, take the
// text font when the component's fonts are in use; its labels and buttons
// the controls font.
TEST(EditDialogForm, UIFontsReachEveryListAndField) {
  ScratchSpell s("spell-edit-fonts");
  vcl::TFont text;
  text.SetName("DejaVu Sans");
  // The two heights differ, so the height alone tells which of the fonts a control received.
  text.SetHeight(-20);
  vcl::TFont controls;
  controls.SetName("DejaVu Serif");
  controls.SetHeight(-12);
  s.spell.SetUILanguageFontText(&text);
  s.spell.SetUILanguageFontControls(&controls);
  s.spell.UILanguageUseFonts = true;
  EditPtr form(new TCustomDictionaryEditDialog(vcl::Application));
  // The fonts are applied directly, without attaching the form. The second argument decides
  // whether lists and fields get the text font: with false, below, the pair list changes from -20
  // to the controls font's -12.
  s.spell.ApplyUIFonts(form.get(), true);
  for (vcl::TControl* c : std::initializer_list<vcl::TControl*>{form->IgnoreEdit, form->IgnoreList, form->ReplaceEdit,
                                                                form->WithEdit, form->AutoCorrectList,
                                                                form->ExcludeList})
    EXPECT_EQ(c->Font()->Height(), -20) << c->Name();
  for (vcl::TControl* c : std::initializer_list<vcl::TControl*>{form->IgnoreEditLabel, form->AddIgnoreButton, form->OK,
                                                                form->PageControl})
    EXPECT_EQ(c->Font()->Height(), -12) << c->Name();
  s.spell.ApplyUIFonts(form.get(), false);
  EXPECT_EQ(form->AutoCorrectList->Font()->Height(), -12);
}
