// The spelling dialog: its layout made in code, the texts and commands it
// takes from the component, and whole check runs with American.adm driven
// by synthetic clicks and keys on the real dialog.
#include <gtest/gtest.h>

#include <QApplication>
#include <QWidget>

#include <memory>
#include <string>

#include "DialogTestSupport.h"
#include "spell/engine/lx3StringParser.h"
#include "spell/lx3ConfigurationDialogCtrl.h"
#include "spell/lx3SpellDialog.h"

using namespace spell;
using namespace spell_dialog_test;
using vcl::TControl;

namespace {

// The expected place and tab order of one control, looked up by its component name.
struct Bounds {
  const char* name;
  Integer left, top, width, height, tabOrder;  // tab order -1: not windowed
};

// Button rows are 27 pixels apart. Undo at 111 stands one row above Options at 138 in the left
// column, which is why it can drop into that place when Options is hidden.
const Bounds kLayout[] = {
    {"NotFoundEdit", 104, 8, 140, 21, 0},      {"ReplaceWithEdit", 104, 35, 140, 21, 1},
    {"SuggestionsListbox", 104, 62, 140, 99, 2}, {"IgnoreButton", 252, 8, 85, 23, 3},
    {"IgnoreAllButton", 340, 8, 85, 23, 4},     {"ChangeButton", 252, 35, 85, 23, 5},
    {"ChangeAllButton", 340, 35, 85, 23, 6},    {"AddButton", 252, 62, 85, 23, 7},
    {"AutoCorrectButton", 340, 62, 85, 23, 8},  {"HelpButton", 252, 138, 85, 23, 9},
    {"UndoButton", 8, 111, 85, 23, 10},         {"CancelButton", 340, 138, 85, 23, 11},
    {"OptionsButton", 8, 138, 85, 23, 12},
};

using FormPtr = std::unique_ptr<TSpellDialog, FreeForm>;

// A run over a text through TStringParser with the dialog shown by the
// component; the test answers the end message.
class SpellRun {
 public:
  // With activeCustom false the component has no active custom dictionary, which leaves Add and
  // Auto-Correct disabled.
  explicit SpellRun(bool activeCustom = true) : s("spell-dlg", activeCustom) {}
  TLexaSpell3& spell() { return s.spell; }
  // The parser gets a pointer to text, so replacements show up in that member directly and a test
  // may edit it during a run. The dialog stays open after this returns. Start may be called again
  // once the run before it has ended.
  void Start(const std::string& initial) {
    text = initial;
    parser.Initialize(&text);
    s.spell.CheckParser(&parser, 2);
    Pump();
  }
  // Null once a run has ended, because the component then gives up its form. Fetch the pointer
  // again after each Start.
  TSpellDialog* Dialog() { return dynamic_cast<TSpellDialog*>(s.spell.SpellDialogForm()); }
  // Clicks a button of the dialog; when it ends the run, the end message
  // is answered and its text kept.
  void Press(vcl::TButton* b) {
    // Armed before the click, since a click that ends the run brings up the end message before it
    // returns, and nothing else would answer it. If the run goes on, no caption or text is kept.
    answer.Arm(vcl::mrOk);
    Click(b);
    Pump();
    answer.Disarm();
  }
  ScratchSpell s;
  std::string text;
  TStringParser parser;
  ModalAnswer answer;
};

}  // namespace

// Builds the form without a component. This fixes the design layout that the later tests measure
// changes against, and shows that the commands do no harm when there is nothing to carry them out.
TEST(SpellDialogForm, MadeByItselfItHasItsLayoutAndPlaceholdersAndDoesNothing) {
  FormPtr form(new TSpellDialog(vcl::Application));
  EXPECT_EQ(form->ClientWidth(), 432);
  EXPECT_EQ(form->ClientHeight(), 167);
  EXPECT_EQ(form->BorderStyle(), vcl::TFormBorderStyle::bsDialog);
  // A negative height is the VCL's way of giving the character height rather than the height of
  // the whole cell. The font test below relies on this -11 as the unchanged value.
  EXPECT_EQ(form->Font()->Height(), -11);
  EXPECT_EQ(form->Font()->Name(), "MS Sans Serif");
  for (const Bounds& b : kLayout) {
    SCOPED_TRACE(b.name);
    auto* c = dynamic_cast<vcl::TWinControl*>(form->FindComponent(b.name));
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->Left(), b.left);
    EXPECT_EQ(c->Top(), b.top);
    EXPECT_EQ(c->Width(), b.width);
    EXPECT_EQ(c->Height(), b.height);
    EXPECT_EQ(c->TabOrder(), b.tabOrder);
  }
  // The edit has tab order 0 but is no tab stop, so the Tab key passes over the read-only word.
  EXPECT_FALSE(form->NotFoundEdit->TabStop());
  EXPECT_TRUE(form->NotFoundEdit->ReadOnly());
  EXPECT_EQ(form->SuggestionsListbox->ItemHeight(), 13);
  EXPECT_TRUE(form->CancelButton->Cancel());
  // FocusControl is where a label's access key leads: the R in "&Replace With:" puts the caret in
  // the edit beside it.
  EXPECT_EQ(form->NotFoundText->FocusControl(), form->NotFoundEdit);
  EXPECT_EQ(form->ReplaceWithText->FocusControl(), form->ReplaceWithEdit);
  EXPECT_EQ(form->SuggestionsText->FocusControl(), form->SuggestionsListbox);
  for (const vcl::TControl* c : {static_cast<TControl*>(form->NotFoundText), static_cast<TControl*>(form->IgnoreButton),
                                 static_cast<TControl*>(form->OptionsButton)})
    EXPECT_EQ(c->Caption().substr(0, 2), "xx") << c->Name();
  EXPECT_EQ(form->Caption().substr(0, 2), "xx");
  // The lookup by form has to find the same control object that the form holds as its member.
  EXPECT_EQ(FindConfigurationDialogCtrl(form.get()), form->DialogControl);

  // Unattached, the commands and the prompt reach nothing.
  form->Show();
  Pump();
  // No result is checked for these clicks; the test passes this point if the handlers return
  // without a component to call.
  for (vcl::TButton* b : {form->IgnoreButton, form->ChangeButton, form->AddButton, form->UndoButton,
                          form->OptionsButton, form->CancelButton})
    Click(b);
  form->DialogControlPromptWord(nullptr, "wrold", false);
  EXPECT_EQ(form->NotFoundEdit->Text(), "wrold");
  EXPECT_FALSE(form->ChangeButton->Enabled());  // no command is usable unattached
  // The single row is the place for the "(no suggestions)" text. Without a component the string
  // lookup gives an empty text, so the row is there but blank.
  EXPECT_EQ(form->SuggestionsListbox->Count(), 1);
  EXPECT_EQ(form->SuggestionsListbox->Items()->Strings(0), "");
  EXPECT_EQ(form->DialogControl->GetString(lsSpelling), "");
  EXPECT_TRUE(form->DialogControl->UseExcludeWords());
  EXPECT_EQ(form->DialogControl->GetAvailableMainDictionaries(), nullptr);
}

// Covers what attaching does to the form: texts, visible buttons and the place of Undo. The first
// form uses the default commands, the second has Options and Add taken away and a help context
// set.
TEST(SpellDialogForm, AttachingSetsTextsAndShowsButtonsByTheirCommands) {
  ScratchSpell s("spell-dlg");
  int available = 0;
  {
    FormPtr form(new TSpellDialog(vcl::Application));
    // Set before attaching, because the event fires during it. The wrapper counts the call and
    // passes it on to the form's own handler, so the form is still set up as usual.
    form->DialogControl->OnConfigurationAvailable = [&](vcl::TObject* o) {
      ++available;
      form->DialogControlConfigurationAvailable(o);
    };
    s.spell.AttachDialogControl(form.get(), nullptr);
    EXPECT_EQ(available, 1);
    EXPECT_EQ(form->Caption(), "Spelling");
    EXPECT_EQ(form->NotFoundText->Caption(), "Not Found:");
    EXPECT_EQ(form->ReplaceWithText->Caption(), "&Replace With:");
    EXPECT_EQ(form->AutoCorrectButton->Caption(), "Au&to-Correct");
    EXPECT_EQ(form->OptionsButton->Caption(), "&Options...");
    EXPECT_FALSE(form->HelpButton->Visible());  // no help context
    EXPECT_TRUE(form->OptionsButton->Visible());
    EXPECT_EQ(form->UndoButton->Top(), 111);
    // A second component changes nothing and fires nothing.
    ScratchSpell other("spell-dlg2");
    other.spell.AttachDialogControl(form.get(), nullptr);
    EXPECT_EQ(available, 1);
    // The first component keeps the form: attaching another neither replaces it nor raises the
    // event again.
    EXPECT_EQ(form->DialogControl->Spell(), &s.spell);
    form->DialogControl->SetCustomDictionary(nullptr);
    EXPECT_EQ(form->DialogControl->CustomDictionary(), nullptr);
  }
  // Options hidden: Undo stands at its top; a help context shows Help.
  s.spell.CommandsVisible &= ~(1u << sdcOptions) & ~(1u << sdcAdd);
  // Like the command bits above, this is set before the new form is attached, since the buttons to
  // show are chosen then. The checks below run before the form is shown.
  s.spell.HelpCtxSpellDialog = 12;
  FormPtr form(new TSpellDialog(vcl::Application));
  s.spell.AttachDialogControl(form.get(), nullptr);
  EXPECT_FALSE(form->OptionsButton->Visible());
  EXPECT_FALSE(form->AddButton->Visible());
  // Undo moves down from 111 to 138, the row the hidden Options button leaves free.
  EXPECT_EQ(form->UndoButton->Top(), 138);
  EXPECT_TRUE(form->HelpButton->Visible());
  AnsiString helpFile;
  Integer helpContext = 0;
  // The hook receives the file and the context in place of a help viewer.
  SetSpellHelpHook([&](const AnsiString& f, Integer c) {
    helpFile = f;
    helpContext = c;
  });
  // Set after attaching and still reported below, so the file name is taken from the component
  // when Help is clicked.
  s.spell.HelpFile = "spell.hlp";
  form->Show();
  Pump();
  Click(form->HelpButton);
  // The hook refers to local variables, so it is taken out as soon as the click is done.
  SetSpellHelpHook(nullptr);
  EXPECT_EQ(helpFile, "spell.hlp");
  EXPECT_EQ(helpContext, 12);
  form->SaveWindowImage(std::string(TOLVANE_BUILD_DIR) + "/spell_dialog_no_options.png");
}

// One misspelling from prompt to end message. The replacement can come from the first suggestion,
// a clicked one or the word itself; what Change writes is the text in the edit at that moment.
TEST(SpellDialogRun, SuggestionsFillTheListAndChangeWritesTheChosenOne) {
  SpellRun run;
  run.Start("I saw a tabel here.");
  TSpellDialog* d = run.Dialog();
  ASSERT_NE(d, nullptr);
  ASSERT_TRUE(run.spell().Checking());
  EXPECT_TRUE(d->Visible());
  EXPECT_EQ(d->NotFoundText->Caption(), "Not Found:");
  EXPECT_EQ(d->NotFoundEdit->Text(), "tabel");
  // Two suggestions are needed because the test clicks one that isn't "label" before it clicks
  // "label".
  ASSERT_GE(d->SuggestionsListbox->Count(), 2);
  EXPECT_TRUE(d->SuggestionsListbox->Enabled());
  EXPECT_NE(d->SuggestionsListbox->Items()->IndexOf("label"), -1) << d->SuggestionsListbox->Items()->Text();
  EXPECT_EQ(d->SuggestionsListbox->ItemIndex(), 0);
  EXPECT_EQ(d->ReplaceWithEdit->Text(), d->SuggestionsListbox->Items()->Strings(0));
  EXPECT_TRUE(d->AddButton->Enabled());  // the default active custom dictionary
  EXPECT_TRUE(d->AutoCorrectButton->Enabled());
  EXPECT_FALSE(d->UndoButton->Enabled());
  d->SaveWindowImage(std::string(TOLVANE_BUILD_DIR) + "/spell_dialog.png");

  // A click on a suggestion copies it; a double click on the word copies
  // the word back.
  const Integer label = d->SuggestionsListbox->Items()->IndexOf("label");
  // Picks a row that is sure to differ from label's: row 1 if "label" is first, otherwise row 0.
  const Integer other = label == 0 ? 1 : 0;
  ClickListItem(d->SuggestionsListbox, other);
  EXPECT_EQ(d->ReplaceWithEdit->Text(), d->SuggestionsListbox->Items()->Strings(other));
  DoubleClick(d->NotFoundEdit);
  EXPECT_EQ(d->ReplaceWithEdit->Text(), "tabel");
  ClickListItem(d->SuggestionsListbox, label);
  EXPECT_EQ(d->ReplaceWithEdit->Text(), "label");
  run.Press(d->ChangeButton);
  EXPECT_EQ(run.text, "I saw a label here.");
  // "tabel" was the only unknown word, so Change ends the run: checking stops, the component lets
  // go of its form and one end message appears.
  EXPECT_FALSE(run.spell().Checking());
  EXPECT_EQ(run.spell().SpellDialogForm(), nullptr);
  ASSERT_EQ(run.answer.captions.size(), 1u);
  EXPECT_EQ(run.answer.captions[0], "Spelling");
  EXPECT_NE(run.answer.texts[0].find("The spelling check is complete."), std::string::npos);
}

// With no suggestion the edit starts empty, and the commands that need a replacement stay off
// until something is typed. Ignore needs none and works at once.
TEST(SpellDialogRun, AWordWithoutSuggestionsWaitsForTyping) {
  SpellRun run;
  run.Start("Say qzxqzvqk now.");
  TSpellDialog* d = run.Dialog();
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->NotFoundEdit->Text(), "qzxqzvqk");
  // The count is 1 and not 0 because the notice fills a row of its own. The list is disabled so
  // that the notice can't be picked as a replacement.
  ASSERT_EQ(d->SuggestionsListbox->Count(), 1);
  EXPECT_EQ(d->SuggestionsListbox->Items()->Strings(0), "(no suggestions)");
  EXPECT_FALSE(d->SuggestionsListbox->Enabled());
  EXPECT_EQ(d->ReplaceWithEdit->Text(), "");
  EXPECT_FALSE(d->ChangeButton->Enabled());
  EXPECT_FALSE(d->ChangeAllButton->Enabled());
  EXPECT_FALSE(d->AutoCorrectButton->Enabled());
  EXPECT_TRUE(d->IgnoreButton->Enabled());
  d->SaveWindowImage(std::string(TOLVANE_BUILD_DIR) + "/spell_dialog_no_suggestions.png");
  d->ReplaceWithEdit->SetFocus();
  Type(d->ReplaceWithEdit, "quiz");
  EXPECT_EQ(d->ReplaceWithEdit->Text(), "quiz");
  EXPECT_TRUE(d->ChangeButton->Enabled());
  EXPECT_TRUE(d->ChangeAllButton->Enabled());
  // Auto-Correct needs both a replacement and an active custom dictionary; this run has the
  // default one, so typing is enough.
  EXPECT_TRUE(d->AutoCorrectButton->Enabled());
  run.Press(d->ChangeButton);
  EXPECT_EQ(run.text, "Say quiz now.");
  EXPECT_FALSE(run.spell().Checking());
}

// A repeated word is prompted as the pair "the the" with "the" as its replacement. Change writes
// that over the pair, which leaves a single word.
TEST(SpellDialogRun, ARepeatedWordOffersItsSingleWordAndChangeLeavesOne) {
  SpellRun run;
  run.Start("I saw the the cat.");
  TSpellDialog* d = run.Dialog();
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->NotFoundText->Caption(), "Repeated Word:");
  EXPECT_EQ(d->NotFoundEdit->Text(), "the the");
  EXPECT_EQ(d->ReplaceWithEdit->Text(), "the");
  struct Expect {
    vcl::TControl* c;
    bool enabled;
  };
  // Only Ignore, Change, Cancel and Options make sense for a repetition. The edit shows "the" but
  // is disabled, so the replacement can't be altered.
  for (const Expect& e : {Expect{d->IgnoreButton, true}, Expect{d->ChangeButton, true},
                          Expect{d->CancelButton, true}, Expect{d->OptionsButton, true},
                          Expect{d->IgnoreAllButton, false}, Expect{d->ChangeAllButton, false},
                          Expect{d->AddButton, false}, Expect{d->AutoCorrectButton, false},
                          Expect{d->UndoButton, false}, Expect{d->ReplaceWithEdit, false},
                          Expect{d->SuggestionsListbox, false}})
    EXPECT_EQ(e.c->Enabled(), e.enabled) << e.c->Name();
  d->SaveWindowImage(std::string(TOLVANE_BUILD_DIR) + "/spell_dialog_repeated.png");
  run.Press(d->ChangeButton);
  EXPECT_EQ(run.text, "I saw the cat.");
  EXPECT_FALSE(run.spell().Checking());
}

// The counterpart of the run above with typed text: a replacement is there, yet Auto-Correct stays
// off for want of a dictionary to store the pair in.
TEST(SpellDialogRun, AddAndAutoCorrectNeedAnActiveCustomDictionary) {
  SpellRun run(false);
  run.Start("A wrold.");
  TSpellDialog* d = run.Dialog();
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(run.spell().ActiveCustomDictionary(), nullptr);
  EXPECT_FALSE(d->AddButton->Enabled());
  EXPECT_FALSE(d->AutoCorrectButton->Enabled());
  Type(d->ReplaceWithEdit, "s");
  EXPECT_FALSE(d->AutoCorrectButton->Enabled());
  EXPECT_TRUE(d->ChangeButton->Enabled());
  run.Press(d->CancelButton);
  EXPECT_FALSE(run.spell().Checking());
  EXPECT_EQ(run.text, "A wrold.");
  EXPECT_TRUE(run.answer.captions.empty());  // no end message after Cancel
}

// Steps forward and back between two unknown words, then ends the run from the suggestion list
// instead of the Change button.
TEST(SpellDialogRun, IgnoreMovesOnAndUndoComesBack) {
  SpellRun run;
  run.Start("A wrold and a tabel.");
  TSpellDialog* d = run.Dialog();
  ASSERT_NE(d, nullptr);
  // Plain Click is enough here: another unknown word follows, so no end message can come up.
  Click(d->IgnoreButton);
  EXPECT_EQ(d->NotFoundEdit->Text(), "tabel");
  EXPECT_TRUE(d->UndoButton->Enabled());
  Click(d->UndoButton);
  EXPECT_EQ(d->NotFoundEdit->Text(), "wrold");
  // After one step back the run is at its first word again, with nothing left to undo.
  EXPECT_FALSE(d->UndoButton->Enabled());
  Click(d->IgnoreAllButton);
  EXPECT_EQ(d->NotFoundEdit->Text(), "tabel");
  // The click on the list replaces the last unknown word and so ends the run. The answer must be
  // armed by hand, because Press only takes buttons.
  run.answer.Arm(vcl::mrOk);
  ClickListItem(d->SuggestionsListbox, d->SuggestionsListbox->Items()->IndexOf("table"), true);
  run.answer.Disarm();
  EXPECT_EQ(run.text, "A wrold and a table.");
  EXPECT_EQ(run.answer.captions.size(), 1u);
  EXPECT_FALSE(run.spell().Checking());
}

TEST(SpellDialogRun, LosingTheFocusDisablesTheDialogAndComingBackResumes) {
  SpellRun run;
  // A second window is needed to take the activation away from the dialog. It is made before the
  // run starts and freed by hand at the end.
  auto* other = new vcl::TForm(vcl::Application, 0);
  other->SetBounds(600, 400, 200, 100);
  other->Show();
  Pump();
  run.Start("A wrold and a tabel.");
  TSpellDialog* d = run.Dialog();
  ASSERT_NE(d, nullptr);
  d->WindowWidget()->activateWindow();
  Pump();
  // Makes sure the button was enabled while the dialog was active; otherwise the disabled state
  // checked below would prove nothing.
  ASSERT_TRUE(d->ChangeButton->Enabled());
  other->WindowWidget()->activateWindow();
  Pump();
  EXPECT_TRUE(d->Deactivated());
  // Cancel is among them, so the run can't be ended from the dialog until it is active again.
  for (vcl::TControl* c : {static_cast<TControl*>(d->ChangeButton), static_cast<TControl*>(d->IgnoreButton),
                           static_cast<TControl*>(d->ReplaceWithEdit), static_cast<TControl*>(d->SuggestionsListbox),
                           static_cast<TControl*>(d->CancelButton)})
    EXPECT_FALSE(c->Enabled()) << c->Name();
  // The user mends the word in the text meanwhile; coming back resumes
  // from the edited text.
  run.text.replace(run.text.find("wrold"), 5, "world");
  d->WindowWidget()->activateWindow();
  Pump();
  EXPECT_FALSE(d->Deactivated());
  EXPECT_TRUE(d->ChangeButton->Enabled());
  EXPECT_TRUE(d->ReplaceWithEdit->Enabled());
  // "wrold" has become "world" in the text, which is a known word, so the resumed check passes it
  // and stops at "tabel".
  EXPECT_EQ(d->NotFoundEdit->Text(), "tabel");
  run.Press(d->CancelButton);
  vcl::Free(other);
}

// Coming back to the dialog gives each control the state the word it
// shows calls for, as the prompt gave it, not every control at once.
TEST(SpellDialogRun, ComingBackAfterLosingTheFocusRestoresTheWordsOwnState) {
  struct Case {
    const char* text;
    const char* word;
    // Expected enabled state after coming back.
    bool ignoreAll, changeAll, change, add, list, edit;
  };
  // For "the the" only Change is on among these six. For "qzxqzvqk" Ignore All, Add and the edit
  // are on, while both Change buttons wait for a replacement and the list holds only its notice.
  const Case cases[] = {
      {"I saw the the cat.", "the the", false, false, true, false, false, false},
      {"Say qzxqzvqk now.", "qzxqzvqk", true, false, false, true, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // Each case gets its own component, text and parser, so nothing ignored or changed in one case
    // carries over to the next.
    SpellRun run;
    auto* other = new vcl::TForm(vcl::Application, 0);
    other->SetBounds(600, 400, 200, 100);
    other->Show();
    Pump();
    run.Start(c.text);
    TSpellDialog* d = run.Dialog();
    ASSERT_NE(d, nullptr);
    d->WindowWidget()->activateWindow();
    Pump();
    other->WindowWidget()->activateWindow();
    Pump();
    // Without a real loss of focus the states below would simply be those of the first prompt, so
    // the test stops here if the dialog didn't notice it.
    ASSERT_TRUE(d->Deactivated());
    d->WindowWidget()->activateWindow();
    Pump();
    ASSERT_FALSE(d->Deactivated());
    EXPECT_EQ(d->NotFoundEdit->Text(), c.word);
    EXPECT_EQ(d->IgnoreAllButton->Enabled(), c.ignoreAll);
    EXPECT_EQ(d->ChangeAllButton->Enabled(), c.changeAll);
    EXPECT_EQ(d->ChangeButton->Enabled(), c.change);
    EXPECT_EQ(d->AddButton->Enabled(), c.add);
    EXPECT_EQ(d->SuggestionsListbox->Enabled(), c.list);
    EXPECT_EQ(d->ReplaceWithEdit->Enabled(), c.edit);
    // Ignore and Cancel have no column in the table because they are enabled in both cases.
    EXPECT_TRUE(d->IgnoreButton->Enabled());
    EXPECT_TRUE(d->CancelButton->Enabled());
    run.Press(d->CancelButton);
    vcl::Free(other);
  }
}

// Runs the same text twice with the same two fonts set, changing only UILanguageUseFonts in
// between. The heights -20, -12 and the form's own -11 all differ, so each check tells which font
// a control got.
TEST(SpellDialogRun, UIFontsGoToTextAndControlsOnlyWhenUsed) {
  SpellRun run;
  vcl::TFont big;
  big.SetName("DejaVu Sans");
  big.SetHeight(-20);
  vcl::TFont controls;
  controls.SetName("DejaVu Serif");
  controls.SetHeight(-12);
  run.spell().SetUILanguageFontText(&big);
  run.spell().SetUILanguageFontControls(&controls);
  run.Start("A wrold.");
  TSpellDialog* d = run.Dialog();
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->SuggestionsListbox->Font()->Height(), -11);  // fonts not in use
  EXPECT_EQ(d->ChangeButton->Font()->Height(), -11);
  run.Press(d->CancelButton);
  // Switched on between runs, so the form made by the next Start picks it up.
  run.spell().UILanguageUseFonts = true;
  run.Start("A wrold.");
  // The first form went with the cancelled run, so the old pointer must not be used again.
  d = run.Dialog();
  ASSERT_NE(d, nullptr);
  // The text font goes to the list and the two edits, which show words of the checked language;
  // buttons and labels take the controls font.
  EXPECT_EQ(d->SuggestionsListbox->Font()->Height(), -20);
  EXPECT_EQ(d->ReplaceWithEdit->Font()->Height(), -20);
  EXPECT_EQ(d->NotFoundEdit->Font()->Name(), "DejaVu Sans");
  EXPECT_EQ(d->ChangeButton->Font()->Height(), -12);
  EXPECT_EQ(d->NotFoundText->Font()->Name(), "DejaVu Serif");
  d->SaveWindowImage(std::string(TOLVANE_BUILD_DIR) + "/spell_dialog_ui_fonts.png");
  run.Press(d->CancelButton);
}
