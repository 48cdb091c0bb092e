/*
 * Builds the spelling dialog and turns its events into calls on the dialog control, which carries
 * them to the check run. The control first reports its configuration, which sets captions and
 * visible buttons, and then prompts word by word. Two flags steer the buttons: repeated_ says
 * whether the current word is a doubled one, and deactivated_ says that the form lost the focus
 * and its controls were switched off. What a button allows is worked out from the enabled
 * commands, the kind of word, the active custom dictionary and the replacement text.
 */
#include "spell/lx3SpellDialog.h"

#include "spell/engine/lx3SpellLanguages.h"

namespace spell {

using namespace vcl;

namespace {
// The form owns the button and is its parent, so nothing here has to free it. All the buttons
// share one size, and the caption is set by the caller.
TButton* SpellDialogButton(TSpellDialog* form, const char* name, Integer left, Integer top, Integer tabOrder) {
  auto* b = new TButton(form);
  b->SetName(name);
  b->SetBounds(left, top, 85, 23);
  b->SetParent(form);
  b->SetTabOrder(tabOrder);
  return b;
}

// The control to focus must already exist, so the constructor makes the labels after the edits and
// the list.
TLabel* SpellDialogLabel(TSpellDialog* form, const char* name, Integer top, const char* caption, TWinControl* focus) {
  auto* l = new TLabel(form);
  l->SetName(name);
  l->SetLeft(8);
  l->SetTop(top);
  l->SetCaption(caption);
  l->SetFocusControl(focus);
  l->SetParent(form);
  return l;
}

// The nearest form among the owners of a component, the component itself
// excluded.
TCustomForm* OwnerForm(TComponent* c) {
  for (TComponent* o = c ? c->Owner() : nullptr; o; o = o->Owner())
    if (auto* f = dynamic_cast<TCustomForm*>(o)) return f;
  return nullptr;
}
}  // namespace

TSpellDialog::TSpellDialog(TComponent* owner) : TForm(owner, 0) {
  SetBorderStyle(TFormBorderStyle::bsDialog);
  SetBorderIcons({biSystemMenu});
  SetColor(clBtnFace);
  Font()->SetName("MS Sans Serif");
  Font()->SetHeight(-11);
  SetCaption("xxSpelling");
  SetClientWidth(432);
  SetClientHeight(167);

  NotFoundEdit = new TEdit(this);
  NotFoundEdit->SetName("NotFoundEdit");
  NotFoundEdit->SetBounds(104, 8, 140, 21);
  NotFoundEdit->SetReadOnly(true);
  NotFoundEdit->SetParent(this);
  // The word is shown for reading and copying, so the Tab key passes over it and goes on to the
  // replacement.
  NotFoundEdit->SetTabStop(false);
  NotFoundEdit->SetTabOrder(0);
  NotFoundEdit->SetText("");

  ReplaceWithEdit = new TEdit(this);
  ReplaceWithEdit->SetName("ReplaceWithEdit");
  ReplaceWithEdit->SetBounds(104, 35, 140, 21);
  ReplaceWithEdit->SetParent(this);
  ReplaceWithEdit->SetTabOrder(1);
  ReplaceWithEdit->SetText("");

  SuggestionsListbox = new TListBox(this);
  SuggestionsListbox->SetName("SuggestionsListbox");
  SuggestionsListbox->SetBounds(104, 62, 140, 99);
  SuggestionsListbox->SetItemHeight(13);
  SuggestionsListbox->SetParent(this);
  SuggestionsListbox->SetTabStop(true);
  SuggestionsListbox->SetTabOrder(2);

  NotFoundText = SpellDialogLabel(this, "NotFoundText", 8, "xxNot Found:", NotFoundEdit);
  ReplaceWithText = SpellDialogLabel(this, "ReplaceWithText", 36, "xxReplace With:", ReplaceWithEdit);
  SuggestionsText = SpellDialogLabel(this, "SuggestionsText", 64, "xxSuggestions:", SuggestionsListbox);

  // The tab order continues from the list's 2 and runs from 3 to 12. Undo sits directly above
  // Options in the left column, which lets it take that place when Options is hidden.
  IgnoreButton = SpellDialogButton(this, "IgnoreButton", 252, 8, 3);
  IgnoreAllButton = SpellDialogButton(this, "IgnoreAllButton", 340, 8, 4);
  ChangeButton = SpellDialogButton(this, "ChangeButton", 252, 35, 5);
  ChangeAllButton = SpellDialogButton(this, "ChangeAllButton", 340, 35, 6);
  AddButton = SpellDialogButton(this, "AddButton", 252, 62, 7);
  AutoCorrectButton = SpellDialogButton(this, "AutoCorrectButton", 340, 62, 8);
  HelpButton = SpellDialogButton(this, "HelpButton", 252, 138, 9);
  UndoButton = SpellDialogButton(this, "UndoButton", 8, 111, 10);
  CancelButton = SpellDialogButton(this, "CancelButton", 340, 138, 11);
  OptionsButton = SpellDialogButton(this, "OptionsButton", 8, 138, 12);
  IgnoreButton->SetCaption("xxIgnore");
  IgnoreAllButton->SetCaption("xxIgnore All");
  ChangeButton->SetCaption("xxChange");
  ChangeAllButton->SetCaption("xxChange All");
  AddButton->SetCaption("xxAdd");
  AutoCorrectButton->SetCaption("xxAutoCorrect");
  HelpButton->SetCaption("xxHelp");
  UndoButton->SetCaption("xxUndo");
  CancelButton->SetCaption("xxCancel");
  CancelButton->SetCancel(true);
  OptionsButton->SetCaption("xxOptions...");

  DialogControl = new TConfigurationDialogCtrl(this);
  DialogControl->SetName("DialogControl");

  // The handlers are bound after every control exists, so the texts set above cannot run a handler
  // that reaches for a control not yet made.
  DialogControl->OnConfigurationAvailable = [this](TObject* s) { DialogControlConfigurationAvailable(s); };
  DialogControl->OnPromptWord = [this](void* s, const AnsiString& w, bool r) { DialogControlPromptWord(s, w, r); };
  IgnoreButton->OnClick = [this](TObject* s) { IgnoreButtonClick(s); };
  IgnoreAllButton->OnClick = [this](TObject* s) { IgnoreAllButtonClick(s); };
  ChangeButton->OnClick = [this](TObject* s) { ChangeButtonClick(s); };
  ChangeAllButton->OnClick = [this](TObject* s) { ChangeAllButtonClick(s); };
  AddButton->OnClick = [this](TObject* s) { AddButtonClick(s); };
  AutoCorrectButton->OnClick = [this](TObject* s) { AutoCorrectButtonClick(s); };
  UndoButton->OnClick = [this](TObject* s) { UndoButtonClick(s); };
  OptionsButton->OnClick = [this](TObject* s) { OptionsButtonClick(s); };
  CancelButton->OnClick = [this](TObject* s) { CancelButtonClick(s); };
  HelpButton->OnClick = [this](TObject* s) { HelpButtonClick(s); };
  SuggestionsListbox->OnClick = [this](TObject* s) { SuggestionsListboxClick(s); };
  SuggestionsListbox->OnDblClick = [this](TObject* s) { SuggestionsListboxDblClick(s); };
  ReplaceWithEdit->OnChange = [this](TObject* s) { ReplaceWithEditChange(s); };
  NotFoundEdit->OnDblClick = [this](TObject* s) { NotFoundEditDblClick(s); };
  OnActivate = [this](TObject* s) { FormActivate(s); };
  OnDeactivate = [this](TObject* s) { FormDeactivate(s); };
  OnCloseQuery = [this](TObject* s, bool& c) { FormCloseQuery(s, c); };
}

// Runs each time the form's window is made, so the owner window is set again for a new one. An
// owner form without a window is left alone instead of being made to create one.
void TSpellDialog::InitWidget() {
  TForm::InitWidget();
  // A window made again while the form goes has no owner.
  if (Destroying()) return;
  if (TCustomForm* owner = OwnerForm(this); owner && owner->HandleAllocated()) SetOwnerWindow(owner->Handle());
}

bool TSpellDialog::Usable(TSpellDialogCommand c) { return HasCommand(DialogControl->GetCommandsEnabled(), c); }
bool TSpellDialog::Shown(TSpellDialogCommand c) { return HasCommand(DialogControl->GetCommandsVisible(), c); }

// Both flags start from a plain misspelt word, matching the "not found" caption set here. The
// prompt compares against repeated_, so a doubled word that comes first still counts as a change
// of kind and gets its own caption and buttons.
void TSpellDialog::DialogControlConfigurationAvailable(TObject*) {
  repeated_ = false;
  deactivated_ = false;
  auto* dc = DialogControl;
  SetCaption(dc->GetString(lsSpelling));
  NotFoundText->SetCaption(dc->GetString(lsDlgNotFound));
  ReplaceWithText->SetCaption(dc->GetString(lsDlgReplaceWith));
  SuggestionsText->SetCaption(dc->GetString(lsDlgSuggestions));
  IgnoreButton->SetCaption(dc->GetString(lsDlgIgnore));
  IgnoreAllButton->SetCaption(dc->GetString(lsDlgIgnoreAll));
  ChangeButton->SetCaption(dc->GetString(lsDlgChange));
  ChangeAllButton->SetCaption(dc->GetString(lsDlgChangeAll));
  AddButton->SetCaption(dc->GetString(lsDlgAdd));
  AutoCorrectButton->SetCaption(dc->GetString(lsDlgAutoCorrect));
  HelpButton->SetCaption(dc->GetString(lsDlgHelp));
  UndoButton->SetCaption(dc->GetString(lsDlgUndo));
  CancelButton->SetCaption(dc->GetString(lsDlgCancel));
  OptionsButton->SetCaption(dc->GetString(lsDlgOptions));

  UndoButton->SetVisible(Shown(sdcUndo));
  OptionsButton->SetVisible(Shown(sdcOptions));
  IgnoreAllButton->SetVisible(Shown(sdcIgnoreAll));
  IgnoreButton->SetVisible(Shown(sdcIgnore));
  ChangeButton->SetVisible(Shown(sdcChange));
  ChangeAllButton->SetVisible(Shown(sdcChangeAll));
  AddButton->SetVisible(Shown(sdcAdd));
  AutoCorrectButton->SetVisible(Shown(sdcAutoCorrect));
  // Help also needs a help context for this dialog; with a context of 0 the button stays hidden
  // even if the command is visible.
  HelpButton->SetVisible(Shown(sdcHelp) && dc->GetHelpContext(shdSpell) != 0);
  CancelButton->SetVisible(Shown(sdcCancel));
  HelpButton->SetEnabled(Usable(sdcHelp));
  CancelButton->SetEnabled(Usable(sdcCancel));
  // With Options hidden, Undo moves down from 111 to 138 so that no gap is left at the bottom of
  // the column.
  if (!OptionsButton->Visible()) UndoButton->SetTop(OptionsButton->Top());
}

void TSpellDialog::EnableControls(bool enabled) {
  ReplaceWithEdit->SetEnabled(enabled);
  SuggestionsListbox->SetEnabled(enabled);
  // Add and AutoCorrect write to the active custom dictionary, so without one they stay off even
  // when their commands are usable.
  const bool custom = DialogControl->GetActiveCustomDictionary() != nullptr;
  IgnoreButton->SetEnabled(enabled && Usable(sdcIgnore));
  IgnoreAllButton->SetEnabled(enabled && Usable(sdcIgnoreAll));
  ChangeButton->SetEnabled(enabled && Usable(sdcChange));
  ChangeAllButton->SetEnabled(enabled && Usable(sdcChangeAll));
  AddButton->SetEnabled(enabled && Usable(sdcAdd) && custom);
  AutoCorrectButton->SetEnabled(enabled && Usable(sdcAutoCorrect) && custom);
  HelpButton->SetEnabled(enabled && Usable(sdcHelp));
  UndoButton->SetEnabled(enabled && Usable(sdcUndo) && DialogControl->CanUndo());
  CancelButton->SetEnabled(enabled && Usable(sdcCancel));
  OptionsButton->SetEnabled(enabled && Usable(sdcOptions));
}

void TSpellDialog::EnableForWordKind() {
  // For a repeated word everything is switched off first and the few commands that apply are then
  // switched on again, so a button added to EnableControls is off for repeated words unless it is
  // named below.
  EnableControls(!repeated_);
  if (!repeated_) return;
  OptionsButton->SetEnabled(Usable(sdcOptions));
  IgnoreButton->SetEnabled(true);
  ChangeButton->SetEnabled(true);
  // A repeated word can still end the run.
  CancelButton->SetEnabled(Usable(sdcCancel));
}

// Shows one word. The order matters: the kind of word is settled first, because
// ReplaceWithEditChange, which runs when the replacement text changes, looks at repeated_.
void TSpellDialog::DialogControlPromptWord(void*, const AnsiString& word, bool repeated) {
  auto* dc = DialogControl;
  NotFoundEdit->SetText(word);
  SuggestionsListbox->Clear();
  // The broad switching is done when the kind changes. Between two words of the same kind the
  // buttons that depend on the word itself are set further down.
  if (repeated != repeated_) {
    repeated_ = repeated;
    EnableForWordKind();
    NotFoundText->SetCaption(dc->GetString(repeated ? lsDlgRepeatedWord : lsDlgNotFound));
  }
  // Whether there is something to undo can change with any word, so this is set outside the test
  // for a new kind.
  UndoButton->SetEnabled(dc->CanUndo() && Usable(sdcUndo));
  // For "the the" the size is 7 and 7 / 2 is 3, so the field shows "the". The halves are equal,
  // which makes the rounding drop the blank.
  if (repeated) {
    // The prompt is the word, a blank and the word again.
    ReplaceWithEdit->SetText(word.substr(0, word.size() / 2));
    return;
  }
  const bool custom = dc->GetActiveCustomDictionary() != nullptr;
  AddButton->SetEnabled(custom && Usable(sdcAdd));
  AutoCorrectButton->SetEnabled(custom && Usable(sdcAutoCorrect));
  rtl::TStringList suggestions;
  dc->Suggest(word, suggestions);
  SuggestionsListbox->Items()->Assign(suggestions);
  // Taken from the real suggestions, before the line saying there are none is added. That line
  // therefore stands in a disabled list, and the click handlers ignore it.
  SuggestionsListbox->SetEnabled(SuggestionsListbox->Count() > 0);
  if (SuggestionsListbox->Count() > 0) {
    // Setting the text brings the change handler into play, which switches Change and Change All
    // on for a text that is not empty.
    ReplaceWithEdit->SetText(SuggestionsListbox->Items()->Strings(0));
    SuggestionsListbox->SetItemIndex(0);
  } else {
    ReplaceWithEdit->SetText("");
    // Called directly because the field may have been empty already, in which case setting it to
    // empty reports no change and the Change buttons could stay on from before.
    ReplaceWithEditChange(ReplaceWithEdit);
    SuggestionsListbox->Items()->Add(dc->GetString(lsMnNoSuggestions));
  }
}

void TSpellDialog::IgnoreButtonClick(TObject*) {
  if (repeated_)
    DialogControl->IgnoreRepeated();
  else
    DialogControl->Ignore();
}
void TSpellDialog::IgnoreAllButtonClick(TObject*) { DialogControl->IgnoreAll(); }
void TSpellDialog::ChangeButtonClick(TObject*) {
  // For a doubled word, Change removes the second copy and the replacement field is not used.
  if (repeated_)
    DialogControl->DeleteRepeated();
  else
    DialogControl->Change(ReplaceWithEdit->Text());
}
void TSpellDialog::ChangeAllButtonClick(TObject*) { DialogControl->ChangeAll(ReplaceWithEdit->Text()); }
void TSpellDialog::AddButtonClick(TObject*) { DialogControl->Add(); }
void TSpellDialog::AutoCorrectButtonClick(TObject*) { DialogControl->AutoCorrect(ReplaceWithEdit->Text()); }
void TSpellDialog::UndoButtonClick(TObject*) { DialogControl->Undo(); }
void TSpellDialog::CancelButtonClick(TObject*) { DialogControl->Cancel(); }
void TSpellDialog::HelpButtonClick(TObject*) { DialogControl->ShowHelp(shdSpell); }

void TSpellDialog::OptionsButtonClick(TObject*) {
  // NotFoundEdit still holds the prompted word, so it can be prompted again from there. Passing
  // repeated_ itself means the kind does not change and the caption stays as it is.
  DialogControl->ShowConfigDialog();
  // Shown again so that changed options and dictionaries reach the
  // suggestions.
  DialogControlPromptWord(DialogControl->Spell(), NotFoundEdit->Text(), repeated_);
}

void TSpellDialog::SuggestionsListboxClick(TObject*) {
  const Integer i = SuggestionsListbox->ItemIndex();
  // The index is -1 with nothing selected, and a disabled list may hold the "no suggestions" line,
  // which must not become a replacement.
  if (i >= 0 && SuggestionsListbox->Enabled()) ReplaceWithEdit->SetText(SuggestionsListbox->Items()->Strings(i));
}

void TSpellDialog::SuggestionsListboxDblClick(TObject*) {
  const Integer i = SuggestionsListbox->ItemIndex();
  // The suggestion goes straight to the run, whatever the replacement field holds at the moment.
  if (i >= 0 && SuggestionsListbox->Enabled()) DialogControl->Change(SuggestionsListbox->Items()->Strings(i));
}

void TSpellDialog::ReplaceWithEditChange(TObject*) {
  // The prompt fills this field for a repeated word too. Going on would switch on Change All and
  // AutoCorrect, which do not apply to it.
  if (repeated_) return;
  const bool text = !ReplaceWithEdit->Text().empty();
  const bool custom = DialogControl->GetActiveCustomDictionary() != nullptr;
  ChangeButton->SetEnabled(text && Usable(sdcChange));
  ChangeAllButton->SetEnabled(text && Usable(sdcChangeAll));
  AutoCorrectButton->SetEnabled(text && custom && Usable(sdcAutoCorrect));
}

// Copies the word into the replacement field, so that a small slip can be corrected without typing
// the word anew.
void TSpellDialog::NotFoundEditDblClick(TObject*) { ReplaceWithEdit->SetText(NotFoundEdit->Text()); }

void TSpellDialog::FormActivate(TObject*) {
  // Without a deactivation before it, as when the form is first shown, there is nothing to
  // restore.
  if (!deactivated_) return;
  deactivated_ = false;
  // A repeated word shown again keeps its few commands: the run resumes
  // with the same word, and the prompt changes controls only for a new
  // kind of word.
  EnableForWordKind();
}

void TSpellDialog::FormDeactivate(TObject*) {
  // Remembered so that the next activation restores the controls. They are off meanwhile because
  // the user may be changing the very text being checked.
  deactivated_ = true;
  EnableControls(false);
}

// Closing the window ends the run the same way as the Cancel button does. The flag that permits
// closing is left as it came.
void TSpellDialog::FormCloseQuery(TObject*, bool&) { DialogControl->Cancel(); }

TSpellDialog::~TSpellDialog() {
  ReplaceWithEdit->OnChange = nullptr;
  SuggestionsListbox->OnClick = SuggestionsListbox->OnDblClick = nullptr;
}

}  // namespace spell
