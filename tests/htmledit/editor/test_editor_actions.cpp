// The editor actions on a form, as the main window places them: an action
// list holding every editor action, updated in the application's idle
// time, executed through the list and through a shortcut the form gave
// one of them, judged by the saved page ("|" the caret).
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <map>
#include <string>
#include <vector>

#include "CaretNotation.h"
#include "EditorFixture.h"
#include "../../testkit/KeyChord.h"
#include "htmledit/control/psClipboard.h"
#include "htmledit/control/psHtmlEditActions.h"
#include "htmledit/view/psMessages.h"

using namespace htmledittest;
using namespace htmledit;

namespace {

// Every editor action, by its class name, on one list.
struct EditorActions {
  // The list is made first because Add hands it to each action. The actions start without an
  // editor; a later SetEditor on the list gives them one. The names here are the keys the tests
  // look up, so renaming one means changing the case tables below too.
  explicit EditorActions(vcl::TComponent* aOwner) {
    List = new TpsHtmlEditActionList(aOwner);
    Add("Undo", new TpsUndoAction(aOwner));
    Add("Redo", new TpsRedoAction(aOwner));
    Add("Cut", new TpsClipboardCutAction(aOwner));
    Add("Copy", new TpsClipboardCopyAction(aOwner));
    Add("Paste", new TpsClipboardPasteAction(aOwner));
    Add("Bold", new TpsBoldAction(aOwner));
    Add("Italic", new TpsItalicAction(aOwner));
    Add("Underline", new TpsUnderlineAction(aOwner));
    Add("StrikeOut", new TpsStrikeOutAction(aOwner));
    Add("RowAbove", new TpsTableInsertRowAbove(aOwner));
    Add("RowBelow", new TpsTableInsertRowBelow(aOwner));
    Add("ColumnLeft", new TpsTableInsertColumnToTheLeft(aOwner));
    Add("ColumnRight", new TpsTableInsertColumnToTheRight(aOwner));
    Add("DeleteRow", new TpsTableDeleteCurrentRow(aOwner));
    Add("DeleteColumn", new TpsTableDeleteCurrentColumn(aOwner));
    Add("AlignLeft", new TpsAlignLeft(aOwner));
    Add("AlignCenter", new TpsAlignCenter(aOwner));
    Add("AlignRight", new TpsAlignRight(aOwner));
    Add("AlignJustify", new TpsAlignJustify(aOwner));
    Add("OrderedList", new TpsOrderedList(aOwner));
    Add("UnorderedList", new TpsUnorderedList(aOwner));
    Add("DecreaseIndent", new TpsDecreaseListIndent(aOwner));
    Add("IncreaseIndent", new TpsIncreaseListIndent(aOwner));
  }
  // Joins the action to the list and records it twice: the map serves lookup by name, the vector
  // keeps the order of adding and lets a test walk all actions. Names must be unique, since a
  // repeated one would replace the map entry yet stand twice in Names.
  void Add(const std::string& aName, TpsHtmlEditAction* aAction) {
    aAction->SetActionList(List);
    ByName[aName] = aAction;
    Names.push_back(aName);
  }
  // The lookup uses at(), so a misspelt name throws std::out_of_range instead of adding a null
  // action the way the map's own operator[] would.
  TpsHtmlEditAction* operator[](const std::string& aName) { return ByName.at(aName); }

  TpsHtmlEditActionList* List;
  std::map<std::string, TpsHtmlEditAction*> ByName;  // owned by the form
  std::vector<std::string> Names;
};

// An editor on a shown form with all actions bound to it and a clipboard held in memory, so no
// test touches the desktop's clipboard. Tests change page or selection, call Idle to refresh the
// actions, then read Enabled, Checked or Body.
struct ActionsScope {
  ActionsScope() : Actions(f.Form) {
    // The backend is set for the whole process, not for this editor, so the destructor has to take
    // it back; otherwise the next test would reach a clipboard that is gone.
    htmledit::SetClipboardBackend(&Memory);
    Actions.List->SetEditor(f.Editor);
    // Makes the saved page carry the editing-position comment, which Body turns into "|". Without
    // it the expected pages with a caret in them could not match.
    f.Editor->CodeGenerator.SaveLastEditingPosition = true;
  }
  // The destructor's body runs before any member is destroyed, so Memory still exists when the
  // backend is reset.
  ~ActionsScope() { htmledit::SetClipboardBackend(nullptr); }

  // Loads a page whose "|" gives the caret, then selects: nullptr selects nothing, "*" the whole
  // page, and other text is searched for and must be found. A failed ASSERT leaves only this
  // method, so the calling test still goes on after the failure is recorded.
  void Load(const std::string& aPage, const char* aSelect = nullptr) {
    f.Editor->LoadFromString(WithCaret(aPage), true, false);
    if (aSelect && std::string(aSelect) == "*") {
      f.Editor->SelectAll();
    } else if (aSelect) {
      ASSERT_TRUE(f.Editor->FindText(aSelect, false, true, true)) << aSelect;
    }
    if (aSelect) {
      // Guards the cases that depend on a selection: with nothing selected, Cut and Copy or a
      // style over a range would be judged on the wrong state.
      ASSERT_TRUE(f.Editor->HasTextSelection());
    }
    f.Editor->SetFocus();
    // The idle pass comes last so that Enabled and Checked already describe this page and
    // selection when Load returns; several tests read them straight away.
    Idle();
  }
  // What the application does between events: every action list on a
  // shown form updates its actions.
  void Idle() {
    // Pending events are handled before the idle pass, so the actions are updated from the state
    // those events leave behind.
    vcl::Application->ProcessMessages();
    vcl::Application->Idle();
  }
  std::string Body() { return ShowCaret(f.Body()); }

  // The order of these members matters. Actions is built from f.Form, so f has to come before it,
  // and Memory, declared first, is destroyed last and outlives the editor.
  TpsMemoryClipboard Memory;
  EditorOnForm f;
  EditorActions Actions;
};

// --- Captions and hints ---

TEST(EditorActions, CaptionsAndHints) {
  struct Row {
    const char* Name;
    const char* Caption;
    const char* Hint;
  };
  const Row rows[] = {
      {"Undo", "Undo", "Undo"},
      {"Redo", "Redo", "Redo"},
      {"Cut", "Cut", "Cut to Clipboard"},
      {"Copy", "Copy", "Copy to Clipboard"},
      {"Paste", "Paste", "Paste from Clipboard"},
      {"Bold", "Bold", "Boldface"},
      {"Italic", "Italic", "Italic"},
      {"Underline", "Underline", "Underline"},
      {"StrikeOut", "Strike Out", "Strike Out"},
      {"RowAbove", "Insert Row Above", "Insert Row Above"},
      {"RowBelow", "Insert Row Below", "Insert Row Below"},
      {"ColumnLeft", "Insert Column to the Left", "Insert Column to the Left"},
      {"ColumnRight", "Insert Column to the Right", "Insert Column to the Right"},
      {"DeleteRow", "Delete Current Row", "Delete Current Row"},
      {"DeleteColumn", "Delete Current Column", "Delete Current Column"},
      {"AlignLeft", "Align Left", "Align Left"},
      {"AlignCenter", "Center", "Center"},
      {"AlignRight", "Align Right", "Align Right"},
      {"AlignJustify", "Justify", "Justify"},
      {"OrderedList", "Ordered List", "Ordered List"},
      {"UnorderedList", "Unordered List", "Unordered List"},
      {"DecreaseIndent", "Decrease List Indent", "Decrease List Indent"},
      {"IncreaseIndent", "Increase List Indent", "Increase List Indent"},
  };
  // A bare form without an editor is enough here: captions, hints and shortcuts are read as the
  // constructors leave them.
  vcl::TForm* form = new vcl::TForm(vcl::Application, 0);
  EditorActions actions(form);
  // Ties the table to the constructor's list, 23 entries on each side. An action added there
  // without a row here fails at this line rather than going unchecked.
  ASSERT_EQ(std::size(rows), actions.Names.size());
  for (const Row& r : rows) {
    SCOPED_TRACE(r.Name);
    EXPECT_EQ(actions[r.Name]->Caption(), r.Caption);
    EXPECT_EQ(actions[r.Name]->Hint(), r.Hint);
    // The editor's key table binds the keys; the form may add shortcuts.
    EXPECT_EQ(actions[r.Name]->ShortCut(), vcl::scNone);
  }
  // These casts are not checked at run time. They hold only while the constructor registers a span
  // action as "StrikeOut" and an alignment action as "AlignJustify".
  EXPECT_EQ(static_cast<TpsSpanAction*>(actions["StrikeOut"])->OpenTag(), "<s>");
  EXPECT_EQ(static_cast<TpsTextAlignmentAction*>(actions["AlignJustify"])->Alignment(), 4);
  // The form owns the list and the actions, so freeing it releases them too; the EditorActions
  // object holds plain pointers and frees nothing itself.
  vcl::Free(form);
}

// --- The editor handed on and forgotten ---

TEST(EditorActions, AnEditorSetOnTheListLaterReachesEveryActionAndFreeingItClearsItEverywhere) {
  // Uses the plain fixture instead of ActionsScope, which sets the editor on the list in its
  // constructor: this test needs the state before that.
  EditorOnForm f;
  EditorActions actions(f.Form);
  for (const std::string& n : actions.Names) EXPECT_EQ(actions[n]->GetEditor(), nullptr) << n;
  // Without an editor every action is disabled and executing does nothing.
  actions.List->UpdateActions();
  for (const std::string& n : actions.Names) {
    EXPECT_FALSE(actions[n]->Enabled()) << n;
    EXPECT_FALSE(actions[n]->Execute()) << n;
  }
  // Without an editor of its own the action turns down the form as a target but accepts an editor
  // passed to it directly. Once the list has its editor, the form is accepted as well, as checked
  // further down.
  EXPECT_FALSE(actions["Bold"]->HandlesTarget(f.Form));
  EXPECT_TRUE(actions["Bold"]->HandlesTarget(f.Editor));

  actions.List->SetEditor(f.Editor);
  for (const std::string& n : actions.Names) EXPECT_EQ(actions[n]->GetEditor(), f.Editor) << n;
  EXPECT_TRUE(actions["Bold"]->HandlesTarget(f.Form));

  // An action loaded onto the list without an editor takes the list's.
  auto* late = new TpsItalicAction(f.Form);
  late->SetActionList(actions.List);
  late->BeginLoad();
  late->EndLoad();
  EXPECT_EQ(late->GetEditor(), f.Editor);

  // The editor goes before the form and the actions, so the list and each action must drop their
  // pointers to it. The late action is not in Names and is therefore checked by itself. The update
  // that follows then has to work with no editor at all.
  vcl::Free(f.Editor);
  EXPECT_EQ(actions.List->GetEditor(), nullptr);
  EXPECT_EQ(late->GetEditor(), nullptr);
  for (const std::string& n : actions.Names) EXPECT_EQ(actions[n]->GetEditor(), nullptr) << n;
  actions.List->UpdateActions();
  EXPECT_FALSE(actions["Bold"]->Enabled());
  // The fixture's destructor frees only the form, so clearing this pointer does not disturb it; it
  // just keeps the freed editor from being reached through f.
  f.Editor = nullptr;
  f.Form->Close();
}

// --- Enabled and checked per page, in idle time ---

struct StateCase {
  // One page with the state expected of the actions on it. Name goes into the failure trace, and
  // Page and Select are passed to Load as they stand.
  const char* Name;
  const char* Page;
  const char* Select;  // selected by a search, "*" all, or none
  // The actions enabled and checked; every other one is disabled or
  // unchecked.
  std::vector<std::string> Enabled;
  std::vector<std::string> Checked;
};

// The actions enabled in every case of the state table, whether or not text is selected. The cases
// add to this list what their page or selection enables besides.
const std::vector<std::string> kAlways = {"Bold", "Italic", "Underline", "StrikeOut", "AlignLeft", "AlignCenter",
                                          "AlignRight", "AlignJustify", "OrderedList", "UnorderedList"};
const std::vector<std::string> kTable = {"RowAbove", "RowBelow", "ColumnLeft", "ColumnRight", "DeleteRow",
                                         "DeleteColumn"};

// Takes its first list by value, so the shared constants stay unchanged: Plus(kAlways, kTable)
// gives a new list of 10 + 6 = 16 names. Their order does not matter, since the test only searches
// the list.
std::vector<std::string> Plus(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// No case lists Undo, Redo or Paste as enabled, so each one also checks that a freshly loaded page
// has nothing to undo or redo and that the empty clipboard offers nothing to paste.
TEST(EditorActions, EnabledAndCheckedFollowTheCaretAndTheSelection) {
  const std::vector<StateCase> cases = {
      // A block without an alignment of its own stands on the left.
      {"plain paragraph", "<p>ab|cd</p>", nullptr, kAlways, {"AlignLeft"}},
      {"inside bold and italic", "<p><b><i>ab|cd</i></b></p>", nullptr, kAlways, {"Bold", "Italic", "AlignLeft"}},
      {"selection bold throughout", "<p><b>ab</b></p><p><b>cd|</b></p>", "*", Plus(kAlways, {"Cut", "Copy"}),
       {"Bold", "AlignLeft"}},
      {"selection bold in part", "<p><b>ab</b></p><p>cd|</p>", "*", Plus(kAlways, {"Cut", "Copy"}), {"AlignLeft"}},
      {"centred block", "<p style=\"text-align:center\">ab|</p>", nullptr, kAlways, {"AlignCenter"}},
      {"right block", "<p style=\"text-align:right\">ab|</p>", nullptr, kAlways, {"AlignRight"}},
      {"justified block", "<p style=\"text-align:justify\">ab|</p>", nullptr, kAlways, {"AlignJustify"}},
      {"in a table", "<table><tr><td>a|</td><td>b</td></tr></table>", nullptr, Plus(kAlways, kTable), {"AlignLeft"}},
      {"in an ordered list", "<ol><li>ab|</li></ol>", nullptr, Plus(kAlways, {"IncreaseIndent", "DecreaseIndent"}),
       {"OrderedList", "AlignLeft"}},
      {"in an unordered list", "<ul><li>ab|</li></ul>", nullptr, Plus(kAlways, {"IncreaseIndent", "DecreaseIndent"}),
       {"UnorderedList", "AlignLeft"}},
      // Text selected in a list: neither list button shows pressed and the
      // indents wait.
      {"selection in a list", "<ol><li>abcd|</li></ol>", "bc", Plus(kAlways, {"Cut", "Copy"}), {"AlignLeft"}},
  };
  for (const StateCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // A new editor and clipboard for each case, so that no undo step, selection or copied text
    // carries over from the one before.
    ActionsScope s;
    s.Load(c.Page, c.Select);
    // Walks all registered actions, not just those the case names, so an action enabled by mistake
    // fails too.
    for (const std::string& n : s.Actions.Names) {
      const bool enabled = std::find(c.Enabled.begin(), c.Enabled.end(), n) != c.Enabled.end();
      const bool checked = std::find(c.Checked.begin(), c.Checked.end(), n) != c.Checked.end();
      EXPECT_EQ(s.Actions[n]->Enabled(), enabled) << n;
      // Checked is compared only for enabled actions. On the plain paragraph, for example,
      // RowAbove must be disabled, but its checked state is not looked at.
      if (enabled) {
        EXPECT_EQ(s.Actions[n]->Checked(), checked) << n;
      }
    }
  }
}

TEST(EditorActions, UndoRedoAndPasteFollowTheEditor) {
  ActionsScope s;
  s.Load("<p>ab|cd</p>");
  EXPECT_FALSE(s.Actions["Undo"]->Enabled());
  EXPECT_FALSE(s.Actions["Redo"]->Enabled());
  EXPECT_FALSE(s.Actions["Paste"]->Enabled());  // an empty clipboard
  s.f.Editor->InsertText("x", false);
  // Enabled is refreshed in the idle pass, so one is needed after the edit before the new state
  // can be read.
  s.Idle();
  EXPECT_TRUE(s.Actions["Undo"]->Enabled());
  EXPECT_FALSE(s.Actions["Redo"]->Enabled());
  EXPECT_TRUE(s.Actions["Undo"]->Execute());
  EXPECT_EQ(s.Body(), "<p>ab|cd</p>");
  s.Idle();
  EXPECT_FALSE(s.Actions["Undo"]->Enabled());
  EXPECT_TRUE(s.Actions["Redo"]->Enabled());
  EXPECT_TRUE(s.Actions["Redo"]->Execute());
  EXPECT_EQ(s.Body(), "<p>abx|cd</p>");

  // Copy, then paste at the caret.
  ASSERT_TRUE(s.f.Editor->FindText("bx", false, true, true));
  s.Idle();
  EXPECT_TRUE(s.Actions["Copy"]->Execute());
  s.Idle();
  EXPECT_TRUE(s.Actions["Paste"]->Enabled());
  // Dropping the selection leaves the caret behind the found "bx", so the paste adds to the text
  // there: "abx" becomes "abxbx" with the caret after it.
  s.f.Editor->ClearSelection();
  EXPECT_TRUE(s.Actions["Paste"]->Execute());
  EXPECT_EQ(s.Body(), "<p>abxbx|cd</p>");
  // The only "xb" in "abxbxcd" covers the third and fourth characters. Cutting it leaves "ab" and
  // "xcd" with the caret between them.
  ASSERT_TRUE(s.f.Editor->FindText("xb", false, true, true));
  EXPECT_TRUE(s.Actions["Cut"]->Execute());
  EXPECT_EQ(s.Body(), "<p>ab|xcd</p>");
  // Cut leaves nothing selected: the action disables itself and refuses.
  EXPECT_FALSE(s.Actions["Cut"]->Execute());
  EXPECT_FALSE(s.Actions["Cut"]->Enabled());
}

// --- What executing gives ---

struct ExecuteCase {
  // One action run on one page. Action is a name registered in EditorActions, and After is the
  // saved page including the caret, so a caret left in the wrong place fails the case as well.
  const char* Name;
  const char* Page;
  const char* Select;
  const char* Action;
  const char* After;  // nullptr: nothing changes and no undo step
};

TEST(EditorActions, ExecutingGivesThePage) {
  const std::vector<ExecuteCase> cases = {
      {"bold at the caret", "<p>ab|cd</p>", nullptr, "Bold", "<p>ab<b>|</b>cd</p>"},
      {"bold over a bold selection", "<p><b>ab</b></p><p><b>cd|</b></p>", "*", "Bold", "<p>ab</p><p>cd|</p>"},
      {"bold over a selection bold in part", "<p><b>ab</b></p><p>cd|</p>", "*", "Bold",
       "<p><b>ab</b></p><p><b>cd|</b></p>"},
      {"italic over a selection", "<p>ab cd|</p>", "ab", "Italic", "<p><i>ab|</i> cd</p>"},
      {"underline at the caret", "<p>ab|cd</p>", nullptr, "Underline", "<p>ab<u>|</u>cd</p>"},
      {"strike out over a selection", "<p>ab cd|</p>", "cd", "StrikeOut", "<p>ab <s>cd|</s></p>"},
      {"centre", "<p>ab|</p>", nullptr, "AlignCenter", "<p style=\"text-align:center;\">ab|</p>"},
      {"centre a centred block", "<p style=\"text-align:center\">ab|</p>", nullptr, "AlignCenter", nullptr},
      {"right", "<p>ab|</p>", nullptr, "AlignRight", "<p style=\"text-align:right;\">ab|</p>"},
      {"justify", "<p style=\"text-align:center\">ab|</p>", nullptr, "AlignJustify",
       "<p style=\"text-align:justify;\">ab|</p>"},
      {"ordered list", "<p>ab|</p>", nullptr, "OrderedList", "<ol><li>ab|</li></ol>"},
      {"unordered list", "<p>ab|</p>", nullptr, "UnorderedList", "<ul><li>ab|</li></ul>"},
      {"ordered in an unordered list", "<ul><li>ab|</li></ul>", nullptr, "OrderedList", "<ol><li>ab|</li></ol>"},
      {"ordered in an ordered list", "<ol><li>ab|</li></ol>", nullptr, "OrderedList", "<p>ab|</p>"},
      {"ordered over a word of an unordered item", "<ul><li>ab cd|</li><li>ef</li></ul>", "cd", "OrderedList",
       "<ol><li>ab cd|</li><li>ef</li></ol>"},
      {"unordered over a word of an unordered item", "<ul><li>ab cd|</li><li>ef</li></ul>", "cd", "UnorderedList",
       nullptr},
      {"ordered over a word of a nested item", "<ul><li>ab<ul><li>cd ef|</li></ul></li></ul>", "ef", "OrderedList",
       "<ul><li>ab<ol><li>cd ef|</li></ol></li></ul>"},
      {"increase indent", "<ol><li>ab</li><li>cd|</li></ol>", nullptr, "IncreaseIndent",
       "<ol><li>ab<ol><li>cd|</li></ol></li></ol>"},
      {"decrease indent", "<ul><li>ab<ul><li>cd|</li></ul></li></ul>", nullptr, "DecreaseIndent",
       "<ul><li>ab</li><li>cd|</li></ul>"},
      {"indent with a selection", "<ol><li>ab</li><li>cd|</li></ol>", "cd", "IncreaseIndent", nullptr},
      {"row above", "<table><tr><td>a|</td><td>b</td></tr></table>", nullptr, "RowAbove",
       "<table><tr><td>&nbsp;</td><td>&nbsp;</td></tr><tr><td>a|</td><td>b</td></tr></table>"},
      {"row below", "<table><tr><td>a|</td><td>b</td></tr></table>", nullptr, "RowBelow",
       "<table><tr><td>a|</td><td>b</td></tr><tr><td>&nbsp;</td><td>&nbsp;</td></tr></table>"},
      {"column left", "<table><tr><td>a|</td><td>b</td></tr></table>", nullptr, "ColumnLeft",
       "<table><tr><td>&nbsp;</td><td>a|</td><td>b</td></tr></table>"},
      {"column right", "<table><tr><td>a|</td><td>b</td></tr></table>", nullptr, "ColumnRight",
       "<table><tr><td>a|</td><td>&nbsp;</td><td>b</td></tr></table>"},
      {"delete row", "<table><tr><td>a|</td></tr><tr><td>b</td></tr></table>", nullptr, "DeleteRow",
       "<table><tr><td>|b</td></tr></table>"},
      {"delete column", "<table><tr><td>a|</td><td>b</td></tr></table>", nullptr, "DeleteColumn",
       "<table><tr><td>|b</td></tr></table>"},
      {"table action outside a table", "<p>ab|</p>", nullptr, "RowBelow", nullptr},
  };
  for (const ExecuteCase& c : cases) {
    SCOPED_TRACE(c.Name);
    ActionsScope s;
    s.Load(c.Page, c.Select);
    // Taken after Load has made the selection, since selecting can move the caret and Undo has to
    // bring back exactly this state.
    const std::string before = s.Body();
    const Integer steps = s.f.Editor->UndoList().Count();
    // The result of Execute is not used; the page and the number of undo steps decide the case.
    s.Actions[c.Action]->Execute();
    // Covers two kinds of case: an action disabled on that page, such as RowBelow outside a table,
    // and an enabled one with nothing to change, such as centring a block already centred. Neither
    // may leave an undo step.
    if (!c.After) {
      EXPECT_EQ(s.Body(), before);
      EXPECT_EQ(s.f.Editor->UndoList().Count(), steps);
      continue;
    }
    EXPECT_EQ(s.Body(), c.After);
    // An action must record exactly one step however much it changes, as when a new row brings
    // several cells, so that the single Undo below restores both page and caret.
    EXPECT_EQ(s.f.Editor->UndoList().Count(), steps + 1);
    s.f.Editor->Undo();
    EXPECT_EQ(s.Body(), before);
  }
}

TEST(EditorActions, BoldAtTheCaretStaysCheckedWhileTypingAndPressedAgainEndsIt) {
  ActionsScope s;
  s.Load("<p>ab|cd</p>");
  EXPECT_FALSE(s.Actions["Bold"]->Checked());
  // With nothing selected this opens an empty span around the caret, "ab<b>|</b>cd". The caret
  // then stands in bold, which is why the action shows checked before anything is typed.
  s.Actions["Bold"]->Execute();
  s.Idle();
  EXPECT_TRUE(s.Actions["Bold"]->Checked());
  s.f.Editor->InsertText("x", false);
  s.Idle();
  EXPECT_TRUE(s.Actions["Bold"]->Checked());
  EXPECT_EQ(s.Body(), "<p>ab<b>x|</b>cd</p>");
  // The second press moves typing out of the span without removing it: "x" stays bold and "y"
  // lands behind the closing tag.
  s.Actions["Bold"]->Execute();
  s.f.Editor->InsertText("y", false);
  s.Idle();
  EXPECT_FALSE(s.Actions["Bold"]->Checked());
  EXPECT_EQ(s.Body(), "<p>ab<b>x</b>y|cd</p>");
}

TEST(EditorActions, OrderedListPressedTwiceMakesAndRemovesTheList) {
  ActionsScope s;
  s.Load("<ul><li>ab|</li></ul>");
  EXPECT_FALSE(s.Actions["OrderedList"]->Checked());
  EXPECT_TRUE(s.Actions["UnorderedList"]->Checked());
  // From an unordered list the first press changes the kind of list in place, without nesting a
  // new one. The second press, now in an ordered list, turns the item back into a paragraph.
  s.Actions["OrderedList"]->Execute();
  s.Idle();
  EXPECT_EQ(s.Body(), "<ol><li>ab|</li></ol>");
  EXPECT_TRUE(s.Actions["OrderedList"]->Checked());
  EXPECT_FALSE(s.Actions["UnorderedList"]->Checked());
  s.Actions["OrderedList"]->Execute();
  s.Idle();
  EXPECT_EQ(s.Body(), "<p>ab|</p>");
  EXPECT_FALSE(s.Actions["OrderedList"]->Checked());
}

// --- Through a key: the form's shortcut on an action ---

void SendKey(EditorOnForm& f, int aKey, Qt::KeyboardModifiers aMods, const QString& aText) {
  // The key goes to the editor's own widget, as it does when the editor has the focus, so an
  // action that runs shows its shortcut was tried before the editor's key table. The caller
  // supplies the text the key carries; for Ctrl with a letter that is the letter's place in the
  // alphabet, 15 for O and 2 for B.
  testkit::SendKeyChord(f.Editor->Widget(), aKey, aMods, aText);
  vcl::Application->ProcessMessages();
}

TEST(EditorActions, AShortcutTheFormGivesAnActionRunsItAndADisabledOneLeavesTheKeyToTheEditor) {
  ActionsScope s;
  s.Actions["OrderedList"]->SetShortCut(vcl::TextToShortCut("Ctrl+Shift+O"));
  // Ctrl+B is chosen because the editor's key table binds it as well. The same key can then show
  // both outcomes, depending on whether the row action is enabled.
  s.Actions["RowBelow"]->SetShortCut(vcl::TextToShortCut("Ctrl+B"));
  s.Load("<p>ab|cd</p>");
  SendKey(s.f, Qt::Key_O, Qt::ControlModifier | Qt::ShiftModifier, QString(QChar(15)));
  EXPECT_EQ(s.Body(), "<ol><li>ab|cd</li></ol>");
  // Outside a table the row action is disabled: Ctrl+B reaches the
  // editor's key table, which starts a bold span.
  s.Load("<p>ab|cd</p>");
  SendKey(s.f, Qt::Key_B, Qt::ControlModifier, QString(QChar(2)));
  EXPECT_EQ(s.Body(), "<p>ab<b>|</b>cd</p>");
  // In a table the action takes the key (the page loaded after the last
  // one: the caret's context follows the load).
  s.Load("<table><tr><td>a|</td></tr></table>");
  // The same key as before now adds a row, and the cell's text gains no bold span: the key is
  // handled once, by the action alone.
  SendKey(s.f, Qt::Key_B, Qt::ControlModifier, QString(QChar(2)));
  EXPECT_EQ(s.Body(), "<table><tr><td>a|</td></tr><tr><td>&nbsp;</td></tr></table>");
}

}  // namespace
