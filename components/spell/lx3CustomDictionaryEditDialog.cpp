/*
 * Builds a dialog of three pages that edit one custom dictionary: words to accept, auto-correct
 * pairs and excluded words. Once the dialog control reports a dictionary, the visible tabs are
 * chosen and the first one fills its list; the others fill when they are first shown. From then on
 * the edit boxes drive everything: each change of text looks the word up in the dictionary and
 * sets the list selection and the Add and Delete buttons to match. Picking a row only copies its
 * text into the edits, which leads back through the same check. Changes go into the dictionary at
 * once, and a list is touched only after the dictionary has accepted the change.
 */
#include "spell/lx3CustomDictionaryEditDialog.h"

#include "rtl/Files.h"
#include "rtl/Strings.h"
#include "spell/engine/lx3CustomDictionary.h"
#include "spell/engine/lx3SpellLanguages.h"
#include "spell/engine/lx3Text.h"
#include "vcl/Messages.h"
#include "vcl/WinApi.h"

namespace spell {

using namespace vcl;

namespace {

// The owner frees the control and the parent displays it, so callers keep the plain pointer and
// must not delete it.
template <typename T>
T* Make(TComponent* owner, TWinControl* parent, const char* name, Integer l, Integer t, Integer w, Integer h) {
  auto* c = new T(owner);
  c->SetName(name);
  c->SetBounds(l, t, w, h);
  c->SetParent(parent);
  return c;
}

// Only the position is given, so the label's size is left to the label itself, unlike the fixed
// box of MakeExplanation.
TLabel* EditDialogLabel(TComponent* owner, TWinControl* parent, const char* name, Integer l, Integer t, const char* caption) {
  auto* c = new TLabel(owner);
  c->SetName(name);
  c->SetLeft(l);
  c->SetTop(t);
  c->SetCaption(caption);
  c->SetParent(parent);
  return c;
}

// AutoSize goes off before the bounds are set, so the text wraps inside a fixed box 289 wide and h
// high instead of resizing the label.
TLabel* MakeExplanation(TComponent* owner, TWinControl* parent, const char* name, Integer h, const char* caption) {
  auto* c = new TLabel(owner);
  c->SetName(name);
  c->SetAutoSize(false);
  c->SetWordWrap(true);
  c->SetBounds(8, 8, 289, h);
  c->SetCaption(caption);
  c->SetParent(parent);
  return c;
}

// The engine's form of a text typed in the dialog; false when 1252 cannot
// hold it (such a word is in no dictionary and is never added).
bool Engine(const AnsiString& text, std::string& out) { return ToEngineText(text, out); }

// The hourglass while a page fills, back also on an error.
class BusyCursor {
 public:
  // The earlier cursor is saved before the hourglass replaces it, so the destructor puts back
  // whatever was showing, even another hourglass.
  BusyCursor() : saved_(Screen->Cursor()) { Screen->SetCursor(crHourGlass); }
  ~BusyCursor() { Screen->SetCursor(saved_); }

 private:
  TCursor saved_;
};

}  // namespace

// Creates the controls page by page, then connects the events, then picks the starting page. The
// captions beginning with xx are placeholders until the dialog control supplies the real texts.
TCustomDictionaryEditDialog::TCustomDictionaryEditDialog(TComponent* owner) : TForm(owner, 0) {
  SetBorderStyle(TFormBorderStyle::bsDialog);
  SetBorderIcons({biSystemMenu});
  SetColor(clBtnFace);
  Font()->SetName("MS Sans Serif");
  Font()->SetHeight(-11);
  SetCaption("xxEdit Custom Dictionary");
  SetPosition(poOwnerFormCenter);
  SetClientWidth(314);
  SetClientHeight(333);

  // The pages end at 297, which leaves the strip below for Help and OK: they start at 304 and end
  // at 327 in a client height of 333.
  PageControl = Make<TPageControl>(this, this, "PageControl", 0, 0, 313, 297);
  PageControl->SetTabOrder(0);
  // Attaching a sheet to the page control appends its tab, so the order of the three calls below
  // is the order of the tabs.
  auto sheet = [this](const char* name, const char* caption) {
    auto* s = new TTabSheet(this);
    s->SetName(name);
    s->SetPageControl(PageControl);
    s->SetCaption(caption);
    return s;
  };
  AddedWordsSheet = sheet("AddedWordsSheet", "xxAdded Words");
  AutoCorrectWordsSheet = sheet("AutoCorrectWordsSheet", "xxAuto-Correct Pairs");
  ExcludedWordsSheet = sheet("ExcludedWordsSheet", "xxExcluded Words");

  AddedWordsExplain = MakeExplanation(this, AddedWordsSheet, "AddedWordsExplain", 41, "xxAdded words explanation");
  IgnoreEdit = Make<TEdit>(this, AddedWordsSheet, "IgnoreEdit", 8, 64, 209, 21);
  // The VCL gives a newly named edit its component name as text, so each edit is emptied after
  // Make.
  IgnoreEdit->SetText("");
  IgnoreList = Make<TListBox>(this, AddedWordsSheet, "IgnoreList", 8, 91, 209, 170);
  // A sorted list chooses the position of an added word itself, so rows have to be found by their
  // text and not by the order of adding.
  IgnoreList->SetSorted(true);
  AddIgnoreButton = Make<TButton>(this, AddedWordsSheet, "AddIgnoreButton", 224, 64, 75, 23);
  DeleteIgnoreButton = Make<TButton>(this, AddedWordsSheet, "DeleteIgnoreButton", 224, 91, 75, 23);
  IgnoreEditLabel = EditDialogLabel(this, AddedWordsSheet, "IgnoreEditLabel", 8, 48, "xxIgnore this word:");
  IgnoreEditLabel->SetFocusControl(IgnoreEdit);

  AutoCorrectWordsExplain =
      MakeExplanation(this, AutoCorrectWordsSheet, "AutoCorrectWordsExplain", 41, "xxAuto-correct explanation");
  ReplaceEdit = Make<TEdit>(this, AutoCorrectWordsSheet, "ReplaceEdit", 8, 64, 81, 21);
  ReplaceEdit->SetText("");
  WithEdit = Make<TEdit>(this, AutoCorrectWordsSheet, "WithEdit", 96, 64, 121, 21);
  WithEdit->SetText("");
  AutoCorrectList = Make<TListView>(this, AutoCorrectWordsSheet, "AutoCorrectList", 8, 91, 209, 170);
  AutoCorrectList->SetViewStyle(vsReport);
  AutoCorrectList->AddColumn();
  AutoCorrectList->AddColumn();
  AutoCorrectList->SetShowColumnHeaders(false);
  // Rows cannot be renamed in place; a pair is changed through the two edits above the list, which
  // also update the dictionary.
  AutoCorrectList->SetReadOnly(true);
  AutoCorrectList->SetRowSelect(true);
  // Keeps the selected pair marked while the focus is in one of the edits, where the user is
  // changing it.
  AutoCorrectList->SetHideSelection(false);
  AutoCorrectList->SetSortType(stText);
  AddAutoCorrectButton = Make<TButton>(this, AutoCorrectWordsSheet, "AddAutoCorrectButton", 224, 64, 75, 23);
  DeleteAutoCorrectButton = Make<TButton>(this, AutoCorrectWordsSheet, "DeleteAutoCorrectButton", 224, 91, 75, 23);
  ReplaceEditLabel = EditDialogLabel(this, AutoCorrectWordsSheet, "ReplaceEditLabel", 8, 48, "xxReplace:");
  ReplaceEditLabel->SetFocusControl(ReplaceEdit);
  WithEditLabel = EditDialogLabel(this, AutoCorrectWordsSheet, "WithEditLabel", 96, 48, "xxWith:");
  WithEditLabel->SetFocusControl(WithEdit);

  ExcludeWordsExplanation =
      MakeExplanation(this, ExcludedWordsSheet, "ExcludeWordsExplanation", 39, "xxExcluded words explanation");
  ExcludeEdit = Make<TEdit>(this, ExcludedWordsSheet, "ExcludeEdit", 8, 64, 209, 21);
  ExcludeEdit->SetText("");
  ExcludeList = Make<TListBox>(this, ExcludedWordsSheet, "ExcludeList", 8, 91, 209, 170);
  ExcludeList->SetSorted(true);
  AddExcludeButton = Make<TButton>(this, ExcludedWordsSheet, "AddExcludeButton", 224, 64, 75, 23);
  DeleteExcludeButton = Make<TButton>(this, ExcludedWordsSheet, "DeleteExcludeButton", 224, 91, 75, 23);
  ExcludeEditLabel = EditDialogLabel(this, ExcludedWordsSheet, "ExcludeEditLabel", 8, 48, "xxExclude this word:");
  ExcludeEditLabel->SetFocusControl(ExcludeEdit);

  for (TButton* b : {AddIgnoreButton, AddAutoCorrectButton, AddExcludeButton}) b->SetCaption("xxAdd");
  for (TButton* b : {DeleteIgnoreButton, DeleteAutoCorrectButton, DeleteExcludeButton}) b->SetCaption("xxDelete");

  HelpButton = Make<TButton>(this, this, "HelpButton", 150, 304, 75, 23);
  HelpButton->SetCaption("xxHelp");
  OK = Make<TButton>(this, this, "OK", 231, 304, 75, 23);
  OK->SetCaption("xxOK");
  // The modal result alone closes the dialog. There is nothing to save here, because each change
  // has already been made in the dictionary.
  OK->SetModalResult(mrOk);
  OK->SetAnchors({akLeft, akBottom});

  DialogControl = new TConfigurationDialogCtrl(this);
  DialogControl->SetName("DialogControl");
  Timer = new TTimer(this);
  Timer->SetName("Timer");
  // Stays off until a row of the pair list loses its selection; TimerTimer then runs once, about 5
  // ms later.
  Timer->SetEnabled(false);
  Timer->SetInterval(5);

  // The handlers are connected after the controls have their first texts, so none of the settings
  // above can run them on a half-built form.
  DialogControl->OnConfigurationAvailable = [this](TObject* s) { DialogControlConfigurationAvailable(s); };
  DialogControl->OnCustomDictionaryAvailable = [this](TObject* s) { DialogControlCustomDictionaryAvailable(s); };
  HelpButton->OnClick = [this](TObject* s) { HelpButtonClick(s); };
  AddedWordsSheet->OnShow = [this](TObject* s) { AddedWordsSheetShow(s); };
  IgnoreEdit->OnChange = [this](TObject* s) { IgnoreEditChange(s); };
  IgnoreEdit->OnKeyDown = [this](TObject* s, Word& k, TShiftState sh) { IgnoreEditKeyDown(s, k, sh); };
  IgnoreList->OnClick = [this](TObject* s) { IgnoreListClick(s); };
  AddIgnoreButton->OnClick = [this](TObject* s) { AddIgnoreButtonClick(s); };
  DeleteIgnoreButton->OnClick = [this](TObject* s) { DeleteIgnoreButtonClick(s); };
  AutoCorrectWordsSheet->OnShow = [this](TObject* s) { AutoCorrectWordsSheetShow(s); };
  ReplaceEdit->OnChange = [this](TObject* s) { ReplaceEditChange(s); };
  ReplaceEdit->OnKeyDown = [this](TObject* s, Word& k, TShiftState sh) { ReplaceEditKeyDown(s, k, sh); };
  WithEdit->OnChange = [this](TObject* s) { WithEditChange(s); };
  WithEdit->OnKeyDown = [this](TObject* s, Word& k, TShiftState sh) { WithEditKeyDown(s, k, sh); };
  AutoCorrectList->OnSelectItem = [this](TObject* s, TListItem* i, bool sel) { AutoCorrectListSelectItem(s, i, sel); };
  AddAutoCorrectButton->OnClick = [this](TObject* s) { AddAutoCorrectButtonClick(s); };
  DeleteAutoCorrectButton->OnClick = [this](TObject* s) { DeleteAutoCorrectButtonClick(s); };
  Timer->OnTimer = [this](TObject* s) { TimerTimer(s); };
  ExcludedWordsSheet->OnShow = [this](TObject* s) { ExcludedWordsSheetShow(s); };
  ExcludeEdit->OnChange = [this](TObject* s) { ExcludeEditChange(s); };
  ExcludeEdit->OnKeyDown = [this](TObject* s, Word& k, TShiftState sh) { ExcludeEditKeyDown(s, k, sh); };
  ExcludeList->OnClick = [this](TObject* s) { ExcludeListClick(s); };
  AddExcludeButton->OnClick = [this](TObject* s) { AddExcludeButtonClick(s); };
  DeleteExcludeButton->OnClick = [this](TObject* s) { DeleteExcludeButtonClick(s); };
  FormCreate(this);
}

// Only a starting point: DialogControlCustomDictionaryAvailable moves to another page if this
// one's tab is hidden.
void TCustomDictionaryEditDialog::FormCreate(TObject*) { PageControl->SetActivePage(AddedWordsSheet); }

// Asked of the dialog control each time and not cached here. The result can be null, so callers
// test it before use.
TCustomDictionary* TCustomDictionaryEditDialog::Dictionary() const { return DialogControl->CustomDictionary(); }

// Has to run before DialogControlCustomDictionaryAvailable: that method gives two tabs other
// captions for the internal dictionary, and running this one later would overwrite them.
void TCustomDictionaryEditDialog::DialogControlConfigurationAvailable(TObject*) {
  auto* dc = DialogControl;
  AddedWordsSheet->SetCaption(dc->GetString(lsDlgAddedWords));
  AddedWordsExplain->SetCaption(dc->GetString(lsDlgAddedWordsExplanation));
  IgnoreEditLabel->SetCaption(dc->GetString(lsDlgIgnoreThisWord));
  AutoCorrectWordsSheet->SetCaption(dc->GetString(lsDlgAutoCorrectPairs));
  AutoCorrectWordsExplain->SetCaption(dc->GetString(lsDlgAutoCorrectPairsExplanation));
  ReplaceEditLabel->SetCaption(dc->GetString(lsDlgReplace));
  WithEditLabel->SetCaption(dc->GetString(lsDlgWith));
  ExcludedWordsSheet->SetCaption(dc->GetString(lsDlgExcludedWords));
  ExcludeWordsExplanation->SetCaption(dc->GetString(lsDlgExcludedWordsExplanation));
  ExcludeEditLabel->SetCaption(dc->GetString(lsDlgExcludeThisWord));
  for (TButton* b : {AddIgnoreButton, AddAutoCorrectButton, AddExcludeButton}) b->SetCaption(dc->GetString(lsDlgAdd));
  for (TButton* b : {DeleteIgnoreButton, DeleteAutoCorrectButton, DeleteExcludeButton})
    b->SetCaption(dc->GetString(lsDlgDelete));
  HelpButton->SetCaption(dc->GetString(lsDlgHelp));
  OK->SetCaption(dc->GetString(lsDlgOK));
}

void TCustomDictionaryEditDialog::DialogControlCustomDictionaryAvailable(TObject*) {
  auto* dc = DialogControl;
  TCustomDictionary* d = Dictionary();
  // The internal dictionary is recognised by being the same object. The test of d keeps two null
  // pointers from counting as a match.
  const bool internal = d && d == dc->GetInternalDictionary();
  const TSpellDialogCommands visible = dc->GetCommandsVisible();
  AddedWordsSheet->SetTabVisible(HasCommand(visible, sdcAddedEdit));
  AutoCorrectWordsSheet->SetTabVisible(HasCommand(visible, sdcAutoCorrectEdit));
  // All three conditions must hold, so the internal dictionary has no excluded page even when the
  // command is visible.
  ExcludedWordsSheet->SetTabVisible(dc->UseExcludeWords() && !internal && HasCommand(visible, sdcExcludedEdit));
  // The internal dictionary gets a title and tab names of its own; another one shows its file name
  // without the folder. With no dictionary the title stays as it was.
  if (internal) {
    SetCaption(dc->GetString(lsIgnoreAllChangeAllTitle));
    AddedWordsSheet->SetCaption(dc->GetString(lsDlgIgnoreAll));
    AutoCorrectWordsSheet->SetCaption(dc->GetString(lsDlgChangeAll));
  } else if (d) {
    SetCaption(rtl::ExtractFileName(d->Filename()));
  }
  // Visibility needs both the command and a non-zero help context, while the enabled state depends
  // on the command alone.
  HelpButton->SetVisible(HasCommand(visible, sdcHelp) && dc->GetHelpContext(shdEdit) != 0);
  HelpButton->SetEnabled(HasCommand(dc->GetCommandsEnabled(), sdcHelp));
  // The first page left shows, and fills.
  TTabSheet* first = nullptr;
  // Takes the first visible sheet in tab order. If added words are hidden and the pairs are not,
  // the pairs page is chosen.
  for (TTabSheet* s : {AddedWordsSheet, AutoCorrectWordsSheet, ExcludedWordsSheet})
    if (!first && s->TabVisible()) first = s;
  // Activating the page that is already active would not show it again, so its OnShow is called
  // directly. A page already filled is not filled twice, because the fill methods return when
  // their list has rows.
  if (first && PageControl->ActivePage() == first) {
    if (first->OnShow) first->OnShow(first);
  } else if (first) {
    PageControl->SetActivePage(first);  // which shows it
  }
}

void TCustomDictionaryEditDialog::HelpButtonClick(TObject*) { DialogControl->ShowHelp(shdEdit); }

// ---- the added and excluded words ----

void TCustomDictionaryEditDialog::FillWords(const WordPage& page) {
  // The page control shows its other pages while the form goes.
  if (Destroying() || page.list->Count() > 0) return;
  TCustomDictionary* d = Dictionary();
  // The added page is of no use without a dictionary, so it ends the modal dialog as cancelled.
  if (!page.excluded && !d) {
    SetModalResult(mrCancel);
    return;
  }
  // Without a dictionary the excluded page has nothing to fill, as the
  // auto-correct page.
  if (!d) return;
  // Both buttons start disabled; WordEditChanged enables one when there is a word to act on.
  page.add->SetEnabled(false);
  page.remove->SetEnabled(false);
  BusyCursor busy;
  // Counts only fills that really run, past the early returns. The conditional yields the member
  // itself, so the increment reaches the chosen counter.
  ++(page.excluded ? excludedFills_ : addedFills_);
  rtl::TStrings* items = page.list->Items();
  // Holds back repainting while the words go in. The local guard calls EndUpdate on every way out,
  // and being declared after busy it does so before the cursor is restored.
  items->BeginUpdate();
  struct End {
    rtl::TStrings* s;
    ~End() { s->EndUpdate(); }
  } end{items};
  const Integer n = page.excluded ? d->GetExcludeCount() : d->GetIgnoreCount();
  for (Integer i = 0; i < n; ++i)
    items->Add(FromEngineText(page.excluded ? d->GetExcludeWord(i) : d->GetIgnoreWord(i)));
}

// Brings the page in line with the typed text. A word already in this page's list gets its row
// selected, Add off and Delete on. Otherwise the selection is cleared, Delete goes off, and Add is
// on only for a non-empty word that the engine form can hold and that is not in use elsewhere in
// the dictionary.
void TCustomDictionaryEditDialog::WordEditChanged(const WordPage& page) {
  TCustomDictionary* d = Dictionary();
  const AnsiString text = page.edit->Text();
  std::string w;
  const bool engine = Engine(text, w);
  if (d && engine && !text.empty() && (page.excluded ? d->IsExcluded(w) : d->IsIgnored(w))) {
    page.add->SetEnabled(false);
    // The row is matched without regard to case, and the loop stops at the first hit: with the
    // word in row 1, found becomes 1 and row 2 is not read. Without a hit it stays -1, which
    // clears the selection and leaves Delete off.
    Integer found = -1;
    for (Integer i = 0; i < page.list->Count() && found < 0; ++i)
      if (rtl::SameText(page.list->Items()->Strings(i), text)) found = i;
    page.list->SetItemIndex(found);
    page.remove->SetEnabled(page.list->ItemIndex() >= 0);
    return;
  }
  page.list->SetItemIndex(-1);
  page.remove->SetEnabled(false);
  std::string replacement;
  // A word may be of one kind only. One that already has an auto-correct pair, or is in the
  // opposite word list, cannot be added here; ReplaceEditChange applies the same rule from its
  // side.
  const bool otherKind = d && engine && (d->GetAutoCorrect(w, replacement) ||
                                         (page.excluded ? d->IsIgnored(w) : d->IsExcluded(w)));
  page.add->SetEnabled(d && engine && !text.empty() && !otherKind);
}

// Setting the edit raises its change event, which runs WordEditChanged. With no row selected no
// text is set, so the check is called directly.
void TCustomDictionaryEditDialog::WordListClicked(const WordPage& page) {
  const Integer i = page.list->ItemIndex();
  if (i >= 0)
    page.edit->SetText(page.list->Items()->Strings(i));
  else
    WordEditChanged(page);
}

void TCustomDictionaryEditDialog::AddWord(const WordPage& page) {
  TCustomDictionary* d = Dictionary();
  std::string w;
  const AnsiString text = page.edit->Text();
  if (!d || !Engine(text, w)) return;
  // When the dictionary refuses the word, the list and the typed text stay as they are, so the
  // list does not show a word that was not stored.
  if (page.excluded ? d->AddExclude(w) : d->AddIgnore(w)) {
    page.list->Items()->Add(text);
    // Emptied for the next word (its change evaluates the page again):
    // one typed after an Add would else be appended to the word added.
    page.edit->SetText("");
    // With the edit empty this clears the selection and turns off both buttons. Repeating it after
    // the change event gives the same result.
    WordEditChanged(page);
  }
}

// The word removed is the one in the edit, while the row removed is the selected one.
// WordEditChanged keeps the two matched by enabling Delete only when the word's row is selected.
void TCustomDictionaryEditDialog::DeleteWord(const WordPage& page) {
  TCustomDictionary* d = Dictionary();
  std::string w;
  if (!d || !Engine(page.edit->Text(), w)) return;
  if (!(page.excluded ? d->RemoveExclude(w) : d->RemoveIgnore(w))) return;
  const Integer at = page.list->ItemIndex();
  if (at >= 0) page.list->Items()->Delete(at);
  const Integer n = page.list->Count();
  // Selects the row that moved into the gap, or the new last one. Deleting row 3 of four leaves n
  // = 3 and selects min(3, 2) = 2; deleting row 1 selects 1 again. An emptied list gets -1.
  page.list->SetItemIndex(n == 0 ? -1 : std::min(at, n - 1));
  // Loads the neighbour's word into the edit, so Delete can be pressed repeatedly. If the list is
  // now empty, the deleted word stays in the edit and is checked as a new one.
  WordListClicked(page);
}

// These handlers and the excluded ones below share the same methods; the page passed in selects
// the controls and, by its excluded flag, the dictionary's word list.
void TCustomDictionaryEditDialog::AddedWordsSheetShow(TObject*) { FillWords(Added()); }
void TCustomDictionaryEditDialog::IgnoreEditChange(TObject*) { WordEditChanged(Added()); }
void TCustomDictionaryEditDialog::IgnoreListClick(TObject*) { WordListClicked(Added()); }
void TCustomDictionaryEditDialog::AddIgnoreButtonClick(TObject*) { AddWord(Added()); }
void TCustomDictionaryEditDialog::DeleteIgnoreButtonClick(TObject*) { DeleteWord(Added()); }
// Enter stands for the Add button while that is enabled. Zeroing the key marks it as handled;
// otherwise it passes on unchanged.
void TCustomDictionaryEditDialog::IgnoreEditKeyDown(TObject*, Word& key, TShiftState) {
  if (key == VK_RETURN && AddIgnoreButton->Enabled()) {
    key = 0;
    AddIgnoreButton->Click();
  }
}
void TCustomDictionaryEditDialog::ExcludedWordsSheetShow(TObject*) { FillWords(Excluded()); }
void TCustomDictionaryEditDialog::ExcludeEditChange(TObject*) { WordEditChanged(Excluded()); }
void TCustomDictionaryEditDialog::ExcludeListClick(TObject*) { WordListClicked(Excluded()); }
void TCustomDictionaryEditDialog::AddExcludeButtonClick(TObject*) { AddWord(Excluded()); }
void TCustomDictionaryEditDialog::DeleteExcludeButtonClick(TObject*) { DeleteWord(Excluded()); }
void TCustomDictionaryEditDialog::ExcludeEditKeyDown(TObject*, Word& key, TShiftState) {
  if (key == VK_RETURN && AddExcludeButton->Enabled()) {
    key = 0;
    AddExcludeButton->Click();
  }
}

// ---- the auto-correct pairs ----

void TCustomDictionaryEditDialog::SizeSecondColumn() {
  // Gives the second column what the first leaves, but never a negative width: a client width of
  // 200 with a first column of 88 leaves 112. It is called after rows are added or deleted, since
  // a scroll bar that comes or goes changes the client width.
  AutoCorrectList->SetColumnWidth(
      1, std::max<Integer>(0, AutoCorrectList->ClientWidth() - AutoCorrectList->Column(0)->Width));
}

void TCustomDictionaryEditDialog::FillAutoCorrect() {
  TCustomDictionary* d = Dictionary();
  // Unlike the added page, a missing dictionary leaves this page empty and does not cancel the
  // dialog.
  if (Destroying() || !d || AutoCorrectList->Items()->Count() > 0) return;
  AddAutoCorrectButton->SetEnabled(false);
  DeleteAutoCorrectButton->SetEnabled(false);
  BusyCursor busy;
  ++autoCorrectFills_;
  TListItems* items = AutoCorrectList->Items();
  items->BeginUpdate();
  struct End {
    TListItems* s;
    ~End() { s->EndUpdate(); }
  } end{items};
  items->Clear();
  // 96 - 8 = 88 with the positions set in the constructor, so the replacements start beneath
  // WithEdit.
  AutoCorrectList->SetColumnWidth(0, WithEdit->Left() - ReplaceEdit->Left());
  const Integer n = d->GetAutoCorrectCount();
  for (Integer i = 0; i < n; ++i) {
    std::string word, replacement;
    d->GetAutoCorrectPair(i, word, replacement);
    // The word is the row's caption and the replacement its first subitem; the selection and edit
    // handlers below rely on this layout.
    TListItem* item = items->Add();
    item->SetCaption(FromEngineText(word));
    item->SubItems()->Add(FromEngineText(replacement));
  }
  SizeSecondColumn();
}

void TCustomDictionaryEditDialog::AutoCorrectWordsSheetShow(TObject*) { FillAutoCorrect(); }

// Brings the page in line with the word to replace. WithEditChange, the timer and the Add handler
// also call it directly, so it must work from the current state and not from an event.
void TCustomDictionaryEditDialog::ReplaceEditChange(TObject*) {
  TCustomDictionary* d = Dictionary();
  const AnsiString text = ReplaceEdit->Text();
  std::string w, replacement;
  const bool engine = Engine(text, w);
  if (d && engine && !text.empty() && d->GetAutoCorrect(w, replacement)) {
    AddAutoCorrectButton->SetEnabled(false);
    // Searches from the first row, including it, for a whole caption and without wrapping round.
    TListItem* row = AutoCorrectList->FindCaption(0, text, false, true, false);
    if (row) {
      // Selecting the row runs AutoCorrectListSelectItem, which brings the stored replacement into
      // WithEdit.
      AutoCorrectList->SetSelected(row);
      row->SetFocused(true);
      row->MakeVisible(false);
    }
    DeleteAutoCorrectButton->SetEnabled(AutoCorrectList->Selected() != nullptr);
    return;
  }
  // Dropping a selection starts the timer, which calls this method once more. By then no row is
  // selected, so it goes no further.
  AutoCorrectList->SetSelected(nullptr);
  DeleteAutoCorrectButton->SetEnabled(false);
  // A pair needs both texts, and its word must not already be an added or excluded word.
  AddAutoCorrectButton->SetEnabled(d && engine && !text.empty() && !d->IsIgnored(w) && !d->IsExcluded(w) &&
                                    !WithEdit->Text().empty());
}

// With no row selected, the text belongs to a new pair and only the Add button is reconsidered.
// With a row selected, typing changes that stored pair directly, with no button to press.
void TCustomDictionaryEditDialog::WithEditChange(TObject*) {
  TCustomDictionary* d = Dictionary();
  TListItem* row = AutoCorrectList->Selected();
  if (!row) {
    ReplaceEditChange(ReplaceEdit);
    return;
  }
  std::string w, with, replacement;
  if (!d || !Engine(ReplaceEdit->Text(), w) || !Engine(WithEdit->Text(), with)) return;
  // Selecting a row also sets WithEdit and so arrives here; the comparison then finds the text
  // equal to the stored replacement and writes nothing. If "the" is stored and the user types
  // "then", they differ and the pair is removed and added again with the new text.
  if (d->GetAutoCorrect(w, replacement) && replacement != with) {
    d->RemoveAutoCorrect(w);
    d->AddAutoCorrect(w, with);
    // Put can only overwrite an existing subitem, so a row that has none gets its first one.
    if (row->SubItems()->Count() == 0)
      row->SubItems()->Add(WithEdit->Text());
    else
      row->SubItems()->Put(0, WithEdit->Text());
    AutoCorrectList->Invalidate();
  }
}

// Enter goes on to the replacement and does not add, as the pair still needs its second half.
void TCustomDictionaryEditDialog::ReplaceEditKeyDown(TObject*, Word& key, TShiftState) {
  if (key == VK_RETURN && !ReplaceEdit->Text().empty()) {
    key = 0;
    WithEdit->SetFocus();
  }
}

// While an existing pair is being changed Add is disabled, so Enter is left alone; the change is
// already stored.
void TCustomDictionaryEditDialog::WithEditKeyDown(TObject*, Word& key, TShiftState) {
  if (key == VK_RETURN && AddAutoCorrectButton->Enabled()) {
    key = 0;
    AddAutoCorrectButton->Click();
  }
}

void TCustomDictionaryEditDialog::AutoCorrectListSelectItem(TObject*, TListItem* item, bool selected) {
  if (selected && item) {
    // The word has to be set before the replacement. WithEditChange stores its text under the word
    // in ReplaceEdit, so in the other order the new row's replacement would be written to the
    // previous row's word.
    ReplaceEdit->SetText(item->Caption());
    WithEdit->SetText(item->SubItems()->Count() > 0 ? item->SubItems()->Strings(0) : AnsiString());
  } else if (!selected) {
    // Looked at once the selection has settled, so a row losing it to
    // another does not count as none selected.
    Timer->SetEnabled(true);
  }
}

void TCustomDictionaryEditDialog::TimerTimer(TObject*) {
  // Switched off first, so each loss of selection leads to one check and not one every 5 ms. If
  // the word in ReplaceEdit still has a pair, the check selects its row again.
  Timer->SetEnabled(false);
  ReplaceEditChange(ReplaceEdit);
}

void TCustomDictionaryEditDialog::AddAutoCorrectButtonClick(TObject*) {
  TCustomDictionary* d = Dictionary();
  std::string w, with;
  if (!d || !Engine(ReplaceEdit->Text(), w) || !Engine(WithEdit->Text(), with)) return;
  if (!d->AddAutoCorrect(w, with)) return;
  const AnsiString text = ReplaceEdit->Text(), replacement = WithEdit->Text();
  TListItem* row = AutoCorrectList->Items()->Add();
  // The replacement goes in before the caption, so the row is complete when the caption makes the
  // list sort it into place.
  row->SubItems()->Add(replacement);
  row->SetCaption(text);
  // Selected through the pointer, because sorting may have moved the row from the position it was
  // added at. The edits are not emptied as in AddWord: the new pair stays selected and can be
  // changed further.
  AutoCorrectList->SetSelected(row);
  row->MakeVisible(false);
  // The pair now exists, so this turns Add off and Delete on.
  ReplaceEditChange(ReplaceEdit);
  SizeSecondColumn();
}

void TCustomDictionaryEditDialog::DeleteAutoCorrectButtonClick(TObject*) {
  TCustomDictionary* d = Dictionary();
  TListItem* row = AutoCorrectList->Selected();
  std::string w;
  if (!d || !row || !Engine(ReplaceEdit->Text(), w)) return;
  if (!d->RemoveAutoCorrect(w)) return;
  // Read before the deletion, after which row must not be used.
  const Integer at = row->Index();
  AutoCorrectList->Items()->Delete(at);
  const Integer n = AutoCorrectList->Items()->Count();
  // The row that moved up is selected, or the new last one: deleting row 2 of three leaves n = 2
  // and selects min(2, 1) = 1. This loads its pair into the edits.
  if (n > 0) AutoCorrectList->SetSelected(AutoCorrectList->Items()->Item(std::min(at, n - 1)));
  SizeSecondColumn();
}

// The controls outlive this body, as the base class frees them, and they can still raise events
// while they go. The handlers capture this form, so they are detached first and cannot run on a
// partly destroyed one.
TCustomDictionaryEditDialog::~TCustomDictionaryEditDialog() {
  for (vcl::TTabSheet* s : {AddedWordsSheet, AutoCorrectWordsSheet, ExcludedWordsSheet}) s->OnShow = nullptr;
  for (vcl::TEdit* e : {IgnoreEdit, ReplaceEdit, WithEdit, ExcludeEdit}) e->OnChange = nullptr;
  AutoCorrectList->OnSelectItem = nullptr;
  IgnoreList->OnClick = ExcludeList->OnClick = nullptr;
  Timer->OnTimer = nullptr;
}

}  // namespace spell
