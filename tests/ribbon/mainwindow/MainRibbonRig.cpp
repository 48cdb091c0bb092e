#include "MainRibbonRig.h"

#include <QCoreApplication>
#include <QCursor>
#include <QImage>
#include <QPixmap>
#include <QTest>
#include <QWheelEvent>
#include <QWidget>

#include "MainRibbon.h"
#include "controls/LumGlowButton.h"
#include "ribbon/RorIvezEviPager.h"
#include "ribbon/RorIvezEviToolBar.h"
#include "rtl/Strings.h"
#include "vcl/Menus.h"

#ifndef TOLVANE_BUILD_DIR
// Without a build folder from the build system, grabs go to the current directory.
#define TOLVANE_BUILD_DIR "."
#endif

namespace ide::testing {

namespace {

// The window's actions the ribbon binds: name, caption, shortcut, and
// whether the action needs a project with a file name.
struct StandIn {
  // Must match the name the ribbon asks for, letter for letter, odd capitals as in SaveAsACt
  // included, or the build throws.
  const char* Name;
  const char* Caption;
  const char* ShortCut;
  // Read by SetProjectOpen alone; the constructor does not disable anything by it.
  bool NeedsProject;
};

// The rows cover the ribbon's whole demand: the builder refuses to run when an action it names is
// missing. An action new to the ribbon therefore needs a row here before any test using the rig
// can start.
const StandIn kActions[] = {
    {"NewAct", "New", "Ctrl+N", true},
    {"OpenAct", "Open", "Ctrl+O", true},
    {"SaveAct", "Save", "Ctrl+S", true},
    {"SaveAsACt", "Save As", "Ctrl+Shift+S", true},
    {"CloseAct", "Close", "", true},
    {"NewPrjAct", "New Project", "Ctrl+P", false},
    {"OpenPrjAct", "Open Project", "", false},
    {"SavePrjAct", "Save Project", "Ctrl+Alt+S", false},
    {"SaveProjectAs", "Save Project As", "", true},
    {"PrintAct", "Print", "", true},
    {"printpreviewAct", "Print Preview", "", true},
    {"PrintSetupAct", "Print Setup", "", true},
    {"ExitAct", "Exit", "", false},
    {"FontColorAct", "Font Color", "", false},
    {"BkgColorAct", "Background Color", "", false},
    {"RemoveSpanAct", "RemoveSpanAct", "", false},
    {"RestoreSizeAct", "Restore original size", "", false},
    {"DeleteImageAct", "Delete", "", false},
    {"AlignImgLeft", "AlignImgLeft", "", false},
    {"AlignImgMiddleAct", "Align Image Middle", "", false},
    {"AlignImageRightAct", "Align Image Right", "", false},
    {"MakeImageLinkAct", "Make link", "", false},
    {"SpellCheckAct", "Spell Check", "", false},
    {"SpellCheckOptsAct", "Spell Check Options", "", false},
    {"ThesaurusAct", "Thesaurus", "", false},
    {"WordCntAct", "Word Count", "", false},
    {"GraphicsAct", "Graphics list", "", false},
    {"btnHyperlinkAct", "Anchor", "", false},
    {"ImageAct", "Insert Image", "", false},
    {"TableAct", "Insert Table", "", false},
    {"DeleteTableAct", "Table", "", false},
    {"ImportTextAct", "Import text with linebreaks ", "", false},
    {"ImportWOlinebreaks", "Import text without linebreaks", "", false},
    {"UploadAct", "Upload", "", false},
    {"CDFSAct", "Build Image", "", false},
    {"ChangeDevice", "Change Device", "", false},
    {"SettingsAct", "Settings", "", false},
    {"EdtZelExt", "Edit Vormek CMD", "", false},
    {"btnHyperlink", "Make Hyperlink", "", false},
    {"RemoveLinkAct", "Remove Hyperlink", "", false},
    {"RevealTagsAct", "Show Tags", "", false},
    {"EditCut1", "Cut", "", false},
    {"EditCopy1", "Copy", "Ctrl+C", false},
    {"EditPaste1", "Paste", "", false},
    {"UndoAction", "Undo", "Ctrl+Z", false},
    {"RedoAct", "Redo", "Ctrl+Shift+Z", false},
    {"SearchFind", "Find", "Ctrl+F", false},
    {"ProjectManagerAct", "Project Manager", "", false},
    {"InsertAction", "Insert", "", false},
    {"SimulateAct", "Simulate Settings", "", false},
    {"SimErrors", "Simulate Errors", "", false},
    {"ShowHelp", "Help", "", false},
    {"KeywordHelp", "Help for keyword", "", false},
    {"AboutAct", "&About", "", false},
    // The editor's own actions placed on the form.
    {"ac_Undo", "Undo", "", false},
    {"ac_Redo", "Redo", "", false},
    {"ac_Cut", "Cut", "", false},
    {"ac_Copy", "Copy", "", false},
    {"ac_Paste", "Paste", "", false},
    {"ac_Bold", "Bold", "", false},
    {"ac_Italic", "Italic", "", false},
    {"ac_Underline", "Underline", "", false},
    {"ac_StrikeOut", "Strike Out", "", false},
    {"ac_AlignLeft", "Align Left", "", false},
    {"ac_AlignCenter", "Center", "", false},
    {"ac_AlignRight", "Align Right", "", false},
    {"ac_UnorderedList", "Unordered List", "", false},
    {"ac_OrderedList", "Ordered List", "", false},
    {"ac_IncreaseListIndent", "Increase List Indent", "", false},
    {"ac_DecreaseListIndent", "Decrease List Indent", "", false},
    {"ac_TableInsertColumnToTheLeft", "Insert Column to the Left", "", false},
    {"ac_TableInsertColumnToTheRight", "Insert Column to the Right", "", false},
    {"ac_TableInsertRowAbove", "Insert Row Above", "", false},
    {"ac_TableInsertRowBelow", "Insert Row Below", "", false},
    {"ac_TableDeleteCurrentColumn", "Delete Current Column", "", false},
    {"ac_TableDeleteCurrentRow", "Delete Current Row", "", false},
};

}  // namespace

// The clock goes in before anything is built, so timers started during the build already run on
// it. The pointer is moved to a known place, whatever an earlier test left behind.
MainRibbonRig::MainRibbonRig() {
  rtl::InstallClock(clock);
  QCursor::setPos(0, 0);
  form = new vcl::TForm(vcl::Application, 0);
  form->SetName("frm_Main");
  form->SetBounds(0, 0, 1000, 400);
  // Set after the bounds because the outer width of 1000 includes the frame, while the tests'
  // figures rest on a client width of 978.
  form->SetClientWidth(978);
  actions = new vcl::TActionList(form);
  actions->SetName("psHtmlEditActionList1");
  for (const StandIn& s : kActions) {
    // The form owns each action, which is what lets FindComponent reach it by name later.
    auto* a = new vcl::TAction(form);
    a->SetName(s.Name);
    a->SetCaption(s.Caption);
    a->SetShortCut(vcl::TextToShortCut(s.ShortCut));
    a->SetActionList(actions);
    const std::string name = s.Name;
    // The lambda keeps its own copy of the name. The map makes a zero entry on the first run and
    // then counts it up, so runs holds just the actions that ran.
    a->OnExecute = [this, name](vcl::TObject*) { ++runs[name]; };
  }
  pager = MainRibbonFixture(form, actions);
  // Allows a change to an index outside the pages, and otherwise asks whether the target page is
  // enabled. Each request is logged with its answer, refused ones too: with visual editing off, a
  // move from 0 to the "&HTML " page is logged as {0, 2, false}.
  pager->OnChanging = [this](vcl::TObject*, int from, int to, bool& allow) {
    allow = to < 0 || to >= pager->PageCount() || pager->GetPageByIndex(to)->Enabled();
    changing.push_back({from, to, allow});
  };
  pager->OnHelpClick = [this](vcl::TObject*) {
    // The menu opens at a fixed client point turned into screen coordinates. The point is logged
    // before Popup, so it is on record while the menu is up.
    const vcl::TPoint at = form->ClientToScreen({917, 32});
    helpPopups.push_back(at);
    Menu("HelpPopup")->Popup(at.X, at.Y);
  };
  // Needs the pager and its pages, and comes before Show so that the window first appears with the
  // source page already off the ribbon.
  SetVisualEditing(true);
  form->Show();
  Pump();
}

// The handlers hold a pointer to the rig and are cleared before the form goes, so nothing in the
// teardown calls into them. A test that frees the pager itself must set pager to null, or this
// would touch freed memory. The clock is taken out last, since the free and the final pump may
// still ask for the time.
MainRibbonRig::~MainRibbonRig() {
  if (pager) {
    pager->OnChanging = nullptr;
    pager->OnHelpClick = nullptr;
  }
  vcl::Free(form);
  Pump();
  rtl::InstallClock(nullptr);
}

// Handling an event can post further ones to either queue, so both are drained in turn. Three
// rounds let such follow-ups settle and still keep the loop bounded.
void MainRibbonRig::Pump() {
  for (int i = 0; i < 3; ++i) {
    QCoreApplication::processEvents();
    vcl::Application->ProcessMessages();
  }
}

// Moves the clock in one jump and then lets due timers fire. To see each frame of a fade, call it
// once per tick, as the paint test does with 30 ms.
void MainRibbonRig::Advance(uint64_t ms) {
  clock->Advance(ms);
  Pump();
}

// Gives null when the name is unknown or belongs to another kind of component. Pages off the
// ribbon are found too.
ribbon::TLumPage* MainRibbonRig::Page(const char* name) const {
  return dynamic_cast<ribbon::TLumPage*>(form->FindComponent(name));
}

// The page has to be given because captions repeat: both "&Edit" pages have a group called "Edit".
// An unknown page ends the loop at once and gives null.
ribbon::TLumCustomToolBar* MainRibbonRig::Bar(const char* caption, const char* page) const {
  ribbon::TLumPage* p = Page(page);
  for (int i = 0; p && i < p->ToolBarCount(); ++i)
    if (p->ToolBars(i)->Caption() == caption) return p->ToolBars(i);
  return nullptr;
}

// Tries the text as a button's own name first, then as an action's. "OpenPrjAct" names an action,
// so the first cast fails and the form's components are searched for a glow button bound to it. If
// several share the action, the first in component order is returned.
controls::TLumGlowButton* MainRibbonRig::Button(const char* actionOrName) const {
  if (auto* g = dynamic_cast<controls::TLumGlowButton*>(form->FindComponent(actionOrName))) return g;
  vcl::TCustomAction* a = Action(actionOrName);
  for (int i = 0; i < form->ComponentCount(); ++i)
    if (auto* g = dynamic_cast<controls::TLumGlowButton*>(form->Components(i)); g && a && g->Action() == a)
      return g;
  return nullptr;
}

vcl::TCustomAction* MainRibbonRig::Action(const char* name) const {
  return dynamic_cast<vcl::TCustomAction*>(form->FindComponent(name));
}

vcl::TPopupMenu* MainRibbonRig::Menu(const char* name) const {
  return dynamic_cast<vcl::TPopupMenu*>(form->FindComponent(name));
}

// Looks up without inserting. A misspelt name also reads as 0, so a check for zero runs does not
// prove the name right.
int MainRibbonRig::Runs(const char* action) const {
  auto it = runs.find(action);
  return it == runs.end() ? 0 : it->second;
}

// Swaps the two "&Edit" pages the way the window does when it changes editing mode, and enables
// the "&HTML " page in visual mode only. The enabled flags are set first because OnChanging
// consults them when the active page is restored.
void MainRibbonRig::SetVisualEditing(bool value) {
  visual = value;
  ribbon::TLumPage* editHtml = Page("EditHTMLPage");
  ribbon::TLumPage* editSource = Page("EditSource");
  editHtml->SetEnabled(value);
  Page("HTMLPage")->SetEnabled(value);
  editSource->SetEnabled(!value);
  // The index is noted before the pages go: noted after, it would name
  // the page one place further on whenever the active page stands past
  // the "&Edit" page, and a disabled page there would refuse it.
  const int noted = pager->GetActivePageIndex();
  // Both pages are removed, whichever was showing, so the call can be repeated with the same value
  // without adding a page twice.
  pager->RemovePage(editSource);
  pager->RemovePage(editHtml);
  ribbon::TLumPage* shown = value ? editHtml : editSource;
  pager->AddPage(shown);
  // The added page is moved to index 1, behind "&File", so the pages after it keep their indexes
  // and the noted one still fits.
  shown->SetPageIndex(1);
  // The File page is not disabled by the swap, so it is a sound place to stand if the noted page
  // is refused. Noted 3 returns to "&Tools"; noted 2 with value false asks for the disabled "&HTML
  // " page, which OnChanging denies.
  pager->SetActivePage(Page("FilePage"));
  pager->SetActivePageIndex(noted);
  pager->Invalidate();
}

// Touches the flagged rows alone; the other actions keep whatever state they have.
void MainRibbonRig::SetProjectOpen(bool open) {
  for (const StandIn& s : kActions)
    if (s.NeedsProject) Action(s.Name)->SetEnabled(open);
}

std::vector<std::string> MainRibbonRig::TabCaptions() const {
  std::vector<std::string> out;
  for (int i = 0; i < pager->PageCount(); ++i) out.push_back(pager->GetPageByIndex(i)->Caption());
  return out;
}

// The point is in the control's own coordinates. The move comes before the press so that the
// control has seen the pointer over it, as with a real mouse.
void MainRibbonRig::Click(vcl::TWinControl* c, QPoint at, Qt::MouseButton button) {
  QWidget* w = c->Widget();
  QTest::mouseMove(w, at);
  QTest::mousePress(w, button, {}, at);
  QTest::mouseRelease(w, button, {}, at);
  Pump();
}

// The result is in the pager's coordinates, so it suits Click on the pager and no other control.
QPoint MainRibbonRig::TabCentre(int index) const {
  const vcl::TRect r = pager->GetTabRect(index);
  return {(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2};
}

void MainRibbonRig::ClickTab(int index) { Click(pager, TabCentre(index)); }

// Keys go to the widget that has the focus, as they would on screen, and to the form when none has
// it.
void MainRibbonRig::Key(int qtKey, Qt::KeyboardModifiers mods) {
  QWidget* target = QApplication::focusWidget();
  if (!target) target = form->Widget();
  QTest::keyClick(target, static_cast<Qt::Key>(qtKey), mods);
  Pump();
}

// The real cursor is moved along with the event, so code that asks for the cursor position and
// code that reads the event see the same place. A delta of 120 is one notch away from the user,
// -120 one towards.
void MainRibbonRig::Wheel(QPoint at, int delta) {
  QWidget* w = pager->Widget();
  const QPoint global = w->mapToGlobal(at);
  QCursor::setPos(global);
  QWheelEvent e(QPointF(at), QPointF(global), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                Qt::NoScrollPhase, false);
  QCoreApplication::sendEvent(w, &e);
  Pump();
}

// Returns the path whether or not the image could be written; the result of save is not looked at.
std::string SaveGrab(vcl::TWinControl* c, const std::string& name) {
  const std::string path = std::string(TOLVANE_BUILD_DIR) + "/" + name;
  c->Widget()->grab().toImage().save(QString::fromStdString(path));
  return path;
}

}  // namespace ide::testing
