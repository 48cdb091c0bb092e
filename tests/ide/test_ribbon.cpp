// The window's ribbon over its real action list: every command with its
// caption, shortcut and help context; every ribbon control bound to that
// list; a command nobody carries out yet cannot be run; the "&Edit" page
// that matches the editing mode.
#include <gtest/gtest.h>

#include "MainWindowRig.h"
#include "controls/LumGlowButton.h"
#include "controls/ToolPanels.h"
#include "ide/MainRibbon.h"
#include "ribbon/RorIvezEviPager.h"
#include "ribbon/RorIvezEviToolBar.h"
#include "vcl/StdCtrls.h"

using namespace idetest;

namespace {

// One expected action. Captions and shortcuts repeat between rows, as with EditCopy1 and ac_Copy,
// both "Copy" on Ctrl+C, so a row is identified by its Name alone.
struct CommandRow {
  // The component name under which the form finds the action.
  const char* Name;
  // Compared exactly, including a trailing space such as the one in ImportTextAct's caption.
  const char* Caption;
  // The shortcut as text, with modifiers in the order ShortCutToText writes them, so
  // "Shift+Ctrl+S" and not "Ctrl+Shift+S". An empty string demands that the action has no
  // shortcut.
  const char* ShortCut;
  // Checked for every row, so a 0 is an expectation too: giving such an action a help context
  // means changing its row.
  int HelpContext;
};

// The window's commands as the user meets them.
const CommandRow kCommands[] = {
    {"NewAct", "New", "Ctrl+N", 89},
    {"OpenAct", "Open", "Ctrl+O", 91},
    {"SaveAct", "Save", "Ctrl+S", 104},
    {"SaveAsACt", "Save As", "Shift+Ctrl+S", 105},
    {"CloseAct", "Close", "", 66},
    {"NewPrjAct", "New Project", "Ctrl+P", 90},
    {"OpenPrjAct", "Open Project", "", 92},
    {"SavePrjAct", "Save Project", "Ctrl+Alt+S", 106},
    {"SaveProjectAs", "Save Project As", "", 107},
    {"AddPrjAct", "Add", "", 0},
    {"RemoveAct", "Remove", "", 0},
    {"PrintAct", "Print", "", 96},
    {"printpreviewAct", "Print Preview", "", 97},
    {"PrintSetupAct", "Print Setup", "", 98},
    {"ExitAct", "Exit", "", 74},
    {"FontColorAct", "Font Color", "", 0},
    {"BkgColorAct", "Background Color", "", 0},
    {"RemoveSpanAct", "RemoveSpanAct", "", 0},
    {"RestoreSizeAct", "Restore original size", "", 0},
    {"DeleteImageAct", "Delete", "", 0},
    {"AlignImgLeft", "AlignImgLeft", "", 0},
    {"AlignImgMiddleAct", "Align Image Middle", "", 0},
    {"AlignImageRightAct", "Align Image Right", "", 0},
    {"MakeImageLinkAct", "Make link", "", 0},
    {"SpellCheckAct", "Spell Check", "", 113},
    {"SpellCheckOptsAct", "Spell Check Options", "", 114},
    {"ThesaurusAct", "Thesaurus", "", 0},
    {"WordCntAct", "Word Count", "", 125},
    {"GraphicsAct", "Graphics list", "", 76},
    {"btnHyperlinkAct", "Anchor", "", 0},
    {"ImageAct", "Insert Image", "", 0},
    {"TableAct", "Insert Table", "", 0},
    {"DeleteTableAct", "Table", "", 0},
    {"ImportTextAct", "Import text with linebreaks ", "", 0},
    {"ImportWOlinebreaks", "Import text without linebreaks", "", 0},
    {"UploadAct", "Upload Project", "", 119},
    {"CDFSAct", "Create Image", "", 68},
    {"ChangeDevice", "Select Device", "", 108},
    {"SettingsAct", "Change Settings", "", 65},
    {"EdtZelExt", "Edit Vormek CMD", "", 0},
    {"btnHyperlink", "Make Hyperlink", "", 0},
    {"RemoveLinkAct", "Remove Hyperlink", "", 0},
    {"RevealTagsAct", "Show Tags", "", 109},
    {"EditCut1", "Cut", "", 69},
    {"EditCopy1", "Copy", "Ctrl+C", 67},
    {"EditPaste1", "Paste", "", 94},
    {"UndoAction", "Undo", "Ctrl+Z", 117},
    {"RedoAct", "Redo", "Shift+Ctrl+Z", 100},
    {"NextTab", "NextTab", "Esc", 0},
    {"SearchFind", "Find", "Ctrl+F", 0},
    {"ProjectManagerAct", "Project Manager", "", 99},
    {"InsertAction", "Insert", "", 82},
    {"SimulateAct", "Simulate Settings", "", 123},
    {"SimErrors", "Simulate Errors", "", 122},
    {"ShowHelp", "Help", "", 0},
    {"KeywordHelp", "Help for keyword", "", 0},
    {"AboutAct", "&About", "", 0},
    // The editor's commands on the form.
    {"ac_Undo", "Undo", "", 117},
    {"ac_Redo", "Redo", "", 100},
    {"ac_Cut", "Cut", "", 69},
    {"ac_Copy", "Copy", "Ctrl+C", 67},
    {"ac_Paste", "Paste", "Ctrl+V", 94},
    {"ac_Bold", "Bold", "", 0},
    {"ac_Italic", "Italic", "", 0},
    {"ac_Underline", "Underline", "", 0},
    {"ac_StrikeOut", "Strike Out", "", 0},
    {"ac_AlignLeft", "Align Left", "", 0},
    {"ac_AlignCenter", "Center", "", 1},
    {"ac_AlignRight", "Align Right", "", 0},
    {"ac_UnorderedList", "Unordered List", "", 0},
    {"ac_OrderedList", "Ordered List", "", 0},
    {"ac_IncreaseListIndent", "Increase List Indent", "", 80},
    {"ac_DecreaseListIndent", "Decrease List Indent", "", 70},
    {"ac_TableInsertColumnToTheLeft", "Insert Column to the Left", "", 0},
    {"ac_TableInsertColumnToTheRight", "Insert Column to the Right", "", 0},
    {"ac_TableInsertRowAbove", "Insert Row Above", "", 0},
    {"ac_TableInsertRowBelow", "Insert Row Below", "", 0},
    {"ac_TableDeleteCurrentColumn", "Delete Current Column", "", 0},
    {"ac_TableDeleteCurrentRow", "Delete Current Row", "", 0},
};

// Captions in page index order with their "&" marks kept. Disabled pages are listed as well: the
// test below finds "&Edit" at index 1 while that page is disabled.
std::vector<std::string> TabCaptions(ribbon::TRorIvezEviPager* pager) {
  std::vector<std::string> out;
  for (int i = 0; i < pager->PageCount(); ++i) out.push_back(pager->GetPageByIndex(i)->Caption());
  return out;
}

}  // namespace

// Checks the binding from three sides: the table's rows against the form's components, the
// ribbon's own list of action names, and the actions actually set on the form's glow buttons. An
// action added to the form but missing from the table is not noticed by the first loop.
TEST(Ribbon, EveryCommandSitsInTheWindowsListWithItsCaptionShortcutAndHelp) {
  Scratch scratch;
  WindowGuard window;
  ide::Tfrm_Main* form = window.form;
  vcl::TActionList* list = form->psHtmlEditActionList1;
  for (const CommandRow& row : kCommands) {
    SCOPED_TRACE(row.Name);
    // The cast gives null both for a missing component and for one that is not an action. The
    // assertion then ends the whole test, so later rows go unchecked until this one is mended.
    auto* action = dynamic_cast<vcl::TCustomAction*>(form->FindComponent(row.Name));
    ASSERT_NE(action, nullptr);
    // Sharing this one list matters because a single UpdateActions call on it is what the tests
    // use to refresh the commands' enabled state.
    EXPECT_EQ(action->ActionList(), list);
    EXPECT_EQ(action->Caption(), row.Caption);
    EXPECT_EQ(vcl::ShortCutToText(action->ShortCut()), row.ShortCut);
    EXPECT_EQ(action->HelpContext(), row.HelpContext);
  }
  // Whatever the ribbon binds is the window's command.
  for (const std::string& name : ide::MainRibbonActionNames()) {
    // Asks for less than the table does: a contained action is enough to belong to a list, while
    // caption, shortcut and help context need a custom action.
    auto* action = dynamic_cast<vcl::TContainedAction*>(form->FindComponent(name));
    ASSERT_NE(action, nullptr) << name;
    EXPECT_EQ(action->ActionList(), list) << name;
  }
  // Goes through the components the form owns, so the buttons need not be named here. A button
  // without an action is passed over.
  for (Integer i = 0; i < form->ComponentCount(); ++i)
    if (auto* button = dynamic_cast<controls::TLumGlowButton*>(form->Components(i)); button && button->Action()) {
      // Catches a button bound to an action of some other list, even one with the same caption as
      // the window's command.
      EXPECT_EQ(dynamic_cast<vcl::TContainedAction*>(button->Action())->ActionList(), list) << button->Name();
    }
}

TEST(Ribbon, ACommandNobodyCarriesOutCannotRunAndTheRibbonShowsTheVisualEditPage) {
  Scratch scratch;
  WindowGuard window;
  ide::Tfrm_Main* form = window.form;
  // Enabled states are read only after this refresh and the pump; before them they could still be
  // the ones the form was made with.
  form->psHtmlEditActionList1->UpdateActions();
  Pump();
  for (Integer i = 0; i < form->psHtmlEditActionList1->ActionCount(); ++i) {
    auto* action = dynamic_cast<vcl::TAction*>(form->psHtmlEditActionList1->Actions(i));
    // Passes over what the rule does not cover: list members that are not a TAction, the editor's
    // own action class whether or not it has a handler, and commands with an OnExecute. What
    // remains has nothing attached to run.
    if (!action || dynamic_cast<htmledit::TpsHtmlEditAction*>(action) || action->OnExecute) continue;
    EXPECT_FALSE(action->Enabled()) << action->Name();
    // Execute is tried as well as Enabled, because a shortcut or code can reach a command without
    // going through a greyed button; it must report that nothing ran.
    EXPECT_FALSE(action->Execute()) << action->Name();
  }
  // The counterpart to the loop: a command that works without a project stays enabled, so the
  // refresh has not simply switched everything off.
  EXPECT_TRUE(form->ExitAct->Enabled());
  EXPECT_FALSE(form->NewAct->Enabled()) << "no project yet";

  ribbon::TRorIvezEviPager* pager = form->mainpager;
  // The form's member and the component found by name must be the same object, so code using
  // either reaches the same pager.
  ASSERT_EQ(pager, form->FindComponent("mainpager"));
  // Order and spelling both count, down to the space after "&HTML", and the index used for the
  // "&Edit" page below rests on this order.
  EXPECT_EQ(TabCaptions(pager), (std::vector<std::string>{"&File", "&Edit", "&HTML ", "&Tools", "Tar&get"}));
  // No page open: the views are away, so the source "&Edit" page stands
  // on the ribbon, disabled.
  EXPECT_EQ(pager->GetPageByIndex(1)->Name(), "EditSource");
  // The page keeps its place among the tabs though it is disabled, so the pages after it do not
  // shift their index.
  EXPECT_FALSE(pager->GetPageByIndex(1)->Enabled());
  // Index 0 is "&File", which leaves the user on a page that is of use with nothing open.
  EXPECT_EQ(pager->GetActivePageIndex(), 0);
  // The ribbon spans the window above the bars and the views.
  EXPECT_EQ(pager->Top(), 0);
  // Measured against the client width, which leaves out the window's frame.
  EXPECT_EQ(pager->Width(), form->ClientWidth());
  // With the pager's top at 0, its height is also its bottom edge, so a top at or beyond that
  // height means no overlap.
  EXPECT_GE(form->PageControl->Top(), pager->Height());
  EXPECT_GE(form->ct->Top(), pager->Height());
}
