// A new user's first road through the window: a project made from
// nothing, the program closed and started again, the project opened once
// more, and a first page typed line by line and made a list.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFileDialog>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <filesystem>
#include <fstream>
#include <string>

#include "DialogScript.h"
#include "RealWindowRig.h"
#include "SavedBody.h"
#include "controls/LumMenus.h"
#include "controls/ToolPanels.h"
#include "htmledit/control/psHtmlEdit.h"
#include "ide/RecentItems.h"
#include "memo/LumMemo.h"
#include "memo/LumMemoSource.h"
#include "support/WexCheckTree.h"
#include "vcl/ComCtrls.h"
#include "vcl/ListBox.h"
#include "vcl/Menus.h"
#include "vcl/StdCtrls.h"
#include "../testkit/SourceViewShots.h"

using namespace idetest;
namespace fs = std::filesystem;

namespace {

// A command that asks for a file, answered by typing its name.
void RunWithFile(RealWindow& w, vcl::TBasicAction* command, const std::string& name) {
  const bool seen = OpenAndAnswerItsFileDialog(w.Input(), [&] { w.ClickCommand(command); },
                                               [&](QFileDialog* d) { TypeIntoFileDialog(w, d, name); });
  EXPECT_TRUE(seen) << "no file dialog came up";
  w.Input().Settle();
}

// The program closed by its window's close button, as the window manager
// asks it, and started again; a prompt it should not ask is answered No.
std::vector<std::string> CloseAndStartAgain(RealWindow& w, std::vector<std::string> answers = {"No", "No"}) {
  DialogScript script(std::move(answers));
  RequestClose(w.Form());
  w.Restart();
  return script.Asked();
}

// A point of a class-library control's client area on the screen.
QPoint OnScreen(vcl::TControl* control, int x, int y) {
  const vcl::TPoint p = control->ClientToScreen({x, y});
  return QPoint(p.X, p.Y);
}

// Answers the next message box that comes up with one key, once the
// window manager has made it active; keeps what the box said and which of
// its buttons had the focus.
class KeyForNextBox {
 public:
  KeyForNextBox(RealWindow& w, Qt::Key key) {
    poll_.setInterval(20);
    QObject::connect(&poll_, &QTimer::timeout, [this, &w, key] {
      vcl::TCustomForm* box = TopModalForm();
      if (answered_ || box == nullptr) return;
      answered_ = true;
      poll_.stop();
      EXPECT_TRUE(w.Input().WaitActive(box->Widget()->window()));
      if (auto* label = dynamic_cast<vcl::TLabel*>(box->FindComponent("Message"))) asked_ = label->Caption();
      focused_ = box->ActiveControl() ? box->ActiveControl()->Name() : "none";
      w.Shot("asked");
      w.Input().Key(key);
      // The box closes once this returns; one the key left open goes all
      // the same, so the test goes on.
      if (!w.Input().WaitFor([&] { return box->ModalResult() != vcl::mrNone; }, 3000))
        box->SetModalResult(vcl::mrCancel);
    });
    poll_.start();
  }
  bool Answered() const { return answered_; }
  const std::string& Asked() const { return asked_; }
  const std::string& Focused() const { return focused_; }

 private:
  QTimer poll_;
  bool answered_ = false;
  std::string asked_, focused_;
};

// The ribbon's check box bound to the action.
vcl::TCheckBox* ToggleBoxFor(ide::Tfrm_Main* form, vcl::TBasicAction* action) {
  for (rtl::Integer i = 0; i < form->ComponentCount(); ++i)
    if (auto* box = dynamic_cast<vcl::TCheckBox*>(form->Components(i)); box && box->Action() == action) return box;
  return nullptr;
}

}  // namespace

// Fault: New Project wrote the project file before its first page was
// opened, so the file named no page as open; started again and opened,
// the project showed an empty window. The first page comes back.
TEST(NewUser, AReopenedNewProjectShowsItsFirstPage) {
  RealWindow w;
  ASSERT_EQ(w.Problem(), "");
  const std::string folder = w.Folders().Root() + "mine/";
  fs::create_directories(folder);
  RunWithFile(w, w.Form()->NewPrjAct, folder + "mine.PJT");
  ASSERT_EQ(w.Form()->PageFileName(), folder + "index.htm");
  w.Shot("new-project");
  EXPECT_EQ(CloseAndStartAgain(w), std::vector<std::string>{}) << "closing an untouched new project asked";

  RunWithFile(w, w.Form()->OpenPrjAct, folder + "mine.PJT");
  w.Shot("reopened");
  EXPECT_EQ(w.Form()->PageFileName(), folder + "index.htm");
  EXPECT_NE(w.TextInEditor("Pin 1"), QPoint(-1, -1)) << "the page's text is not shown";
}

// Fault: started again, Open Project's dialog showed the folder the
// program was started in, far from the user's projects. It starts in the
// folder of the project used last, and in the open project's while one is
// open.
TEST(NewUser, OpenProjectStartsWhereTheLastProjectWas) {
  RealWindow w;
  ASSERT_EQ(w.Problem(), "");
  const std::string sample = fs::path(w.OpenSample()).parent_path().string();
  struct Row {
    const char* when;
    bool restart;
  };
  for (const Row row : {Row{"a project open", false}, Row{"started again", true}}) {
    SCOPED_TRACE(row.when);
    if (row.restart) {
      CloseAndStartAgain(w);
      ASSERT_FALSE(w.Form()->Project()->HasFileName());
    }
    std::string shown;
    const bool seen = OpenAndAnswerItsFileDialog(w.Input(), [&] { w.ClickCommand(w.Form()->OpenPrjAct); },
                                                 [&](QFileDialog* d) {
                                                   shown = d->directory().absolutePath().toStdString();
                                                   w.Shot(std::string("open-project-") + (row.restart ? "again" : "open"));
                                                   w.Input().Key(Qt::Key_Escape);
                                                 });
    ASSERT_TRUE(seen) << "Open Project showed no file dialog";
    EXPECT_EQ(shown, fs::canonical(sample).string());
  }
  // The last project's folder gone: the dialog starts where it did before.
  CloseAndStartAgain(w);
  fs::remove_all(sample);
  std::string shown;
  ASSERT_TRUE(OpenAndAnswerItsFileDialog(w.Input(), [&] { w.ClickCommand(w.Form()->OpenPrjAct); },
                                         [&](QFileDialog* d) {
                                           shown = d->directory().absolutePath().toStdString();
                                           w.Input().Key(Qt::Key_Escape);
                                         }));
  EXPECT_NE(shown, "");
  EXPECT_EQ(fs::exists(shown), true) << shown;
}

// Fault: in a new page Enter gives a line break, and Unordered List then
// made one item of all the lines typed. Each line becomes an item, the
// formatting running over a break kept on both sides of it.
TEST(NewUser, EachTypedLineBecomesAListItem) {
  struct Row {
    const char* what;
    bool bold;
    bool endWithEnter;
    const char* saved;
  };
  const Row rows[] = {
      {"three lines", false, false, "<ul> <li> one </li> <li> two </li> <li> three </li> </ul>"},
      {"bold over the breaks", true, false, "<ul> <li> <b>one</b> </li> <li> <b>two</b> </li> <li> <b>three</b> </li> </ul>"},
      {"an Enter after the last line, then more typed",
       false, true, "<ul> <li> one </li> <li> two </li> <li> three </li> <li> four </li> </ul>"},
  };
  // The saved body, its white space folded (the page is written indented).
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    RealWindow w;
    ASSERT_EQ(w.Problem(), "");
    const std::string folder = w.Folders().Root() + "lists/";
    fs::create_directories(folder);
    RunWithFile(w, w.Form()->NewPrjAct, folder + "lists.PJT");
    RunWithFile(w, w.Form()->NewAct, folder + "list.htm");
    ASSERT_EQ(w.Form()->PageFileName(), folder + "list.htm");
    testkit::RealInput& input = w.Input();
    input.Click(w.Form()->HTMLEdit->Widget(), QPoint(40, 20));
    if (row.bold) input.Key(Qt::Key_B, Qt::ControlModifier);
    for (const char* line : {"one", "two"}) {
      input.Type(line);
      input.Key(Qt::Key_Return);
    }
    input.Type("three");
    if (row.endWithEnter) input.Key(Qt::Key_Return);
    w.Shot("typed");
    w.ClickCommand(w.Form()->ac_UnorderedList);
    if (row.endWithEnter) input.Type("four");
    w.Shot("listed");
    input.Key(Qt::Key_S, Qt::ControlModifier);
    input.Settle();
    ASSERT_TRUE(Exists(folder + "list.htm")) << "Ctrl+S wrote no page";
    EXPECT_EQ(FlatBody(Slurp(folder + "list.htm")), row.saved);
  }
}

// Fault: on a 1024x768 screen the window opened at its designed place and
// size (60, 40, 1000 wide) and ran past the screen's right edge, and a size
// saved on a larger screen came back whole. The window, its frame
// included, opens inside the screen's work area.
TEST(NewUser, TheWindowOpensInsideTheScreen) {
  struct Row {
    const char* what;
    // The saved place and size, as offsets from the work area's size; none
    // saved when all are 0.
    int left, top, widthOver, heightOver;
  };
  const Row rows[] = {
      {"as designed", 0, 0, 0, 0},
      {"saved larger than the screen", 300, 200, 200, 150},
      {"saved past the right and bottom edges", 500, 400, -300, -300},
  };
  testkit::Screens screens(std::string(TOLVANE_BUILD_DIR) + "/screens", {}, ProgramPump);
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    Scratch scratch;
    testkit::RealInput input(ProgramPump);
    ASSERT_EQ(input.Problem(), "");
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    if (row.widthOver != 0) {
      fs::create_directories(fs::path(scratch.SettingsFile()).parent_path());
      std::ofstream(scratch.SettingsFile())
          << "[window]\nmain.left=" << area.left() + row.left << "\nmain.top=" << area.top() + row.top
          << "\nmain.width=" << area.width() + row.widthOver << "\nmain.height=" << area.height() + row.heightOver
          << "\n";
    }
    WindowGuard window;
    QWidget* top = window.form->Widget()->window();
    EXPECT_TRUE(input.WaitActive(top));
    input.Settle();
    screens.Shot(row.what);
    const QRect frame = input.FrameOnScreen(top);
    EXPECT_TRUE(area.contains(frame)) << "frame " << frame.x() << "," << frame.y() << " " << frame.width() << "x"
                                      << frame.height() << " on a work area of " << area.width() << "x"
                                      << area.height();
  }
}

// Fault: the project file kept the page that was open when the project was
// last saved, and opening another page changes nothing else a save would
// write, so a project closed untouched reopened at index.htm, not at the
// page last worked on; a new page was never marked as the page open.
TEST(NewUser, AReopenedProjectShowsThePageLastWorkedOn) {
  {
    SCOPED_TRACE("a page opened from the project tree");
    RealWindow w;
    ASSERT_EQ(w.Problem(), "");
    const std::string sample = fs::path(w.OpenSample()).parent_path().string() + "/";
    ide::Tfrm_Main* form = w.Form();
    w.PinToolPanel(form->ProjectManagerTab);
    vcl::TTreeNode* draft = nullptr;
    for (vcl::TTreeNode* n = form->ProjectDisplay->Items()->GetFirstNode(); n; n = n->GetNext())
      if (n->Text() == "draft.htm") draft = n;
    ASSERT_NE(draft, nullptr);
    const vcl::TRect r = draft->DisplayRect(true);
    w.Input().DoubleClickAt(OnScreen(form->ProjectDisplay, r.Left + 6, (r.Top + r.Bottom) / 2));
    ASSERT_TRUE(w.Input().WaitFor([&] { return form->PageFileName() == sample + "draft.htm"; }));
    w.Shot("draft-opened");
    EXPECT_EQ(CloseAndStartAgain(w), std::vector<std::string>{}) << "closing an untouched project asked";

    RunWithFile(w, w.Form()->OpenPrjAct, sample + "sample.PJT");
    w.Shot("sample-reopened");
    EXPECT_EQ(w.Form()->PageFileName(), sample + "draft.htm");
  }
  // A new page becomes the page reopened once it is written; one never
  // written leaves the project at the page before it, with nothing to
  // complain about.
  struct Row {
    const char* what;
    bool saved;
    const char* reopened;
  };
  for (const Row row : {Row{"a new page saved", true, "second.htm"}, Row{"a new page never saved", false, "index.htm"}}) {
    SCOPED_TRACE(row.what);
    RealWindow w;
    ASSERT_EQ(w.Problem(), "");
    const std::string folder = w.Folders().Root() + "pages/";
    fs::create_directories(folder);
    RunWithFile(w, w.Form()->NewPrjAct, folder + "pages.PJT");
    RunWithFile(w, w.Form()->NewAct, folder + "second.htm");
    ASSERT_EQ(w.Form()->PageFileName(), folder + "second.htm");
    if (row.saved) {
      w.Input().Click(w.Form()->HTMLEdit->Widget(), QPoint(40, 20));
      w.Input().Type("Second page");
      w.Input().Key(Qt::Key_S, Qt::ControlModifier);
      w.Input().Settle();
      w.Shot("second-typed");
    }
    // Asked to save the project that holds the new page: Yes.
    const std::vector<std::string> asked = CloseAndStartAgain(w, {"Yes", "No"});
    ASSERT_EQ(asked.size(), 1u) << "the changed project was not offered for saving";

    DialogScript none({"OK"});
    RunWithFile(w, w.Form()->OpenPrjAct, folder + "pages.PJT");
    w.Shot("pages-reopened");
    EXPECT_EQ(none.Asked(), std::vector<std::string>{});
    EXPECT_EQ(w.Form()->PageFileName(), folder + row.reopened);
    if (row.saved) {
      EXPECT_NE(w.TextInEditor("Second page"), QPoint(-1, -1)) << "the page's text is not shown";
    }
  }
}

// Fault: the box asking "Save changes to file ..." answered Alt+Y and
// Alt+N but not the plain letter its buttons mark, with its button focused.
// A letter typed where no field takes characters presses the button it
// marks: "n" leaves the page unsaved, "y" saves it; either way the page
// asked for opens.
TEST(NewUser, AConfirmBoxTakesTheLetterItsButtonMarksWithoutAlt) {
  RealWindow w;
  ASSERT_EQ(w.Problem(), "");
  const std::string sample = fs::path(w.OpenSample()).parent_path().string() + "/";
  ide::Tfrm_Main* form = w.Form();
  testkit::RealInput& input = w.Input();
  w.PinToolPanel(form->ProjectManagerTab);
  struct Row {
    const char* what;
    const char* word;  // typed after this word of the page shown
    const char* typed;
    const char* next;  // the page then opened from the tree
    Qt::Key letter;
    bool saved;
  };
  const Row rows[] = {
      {"n: not saved", "Address", " Zq", "draft.htm", Qt::Key_N, false},
      {"y: saved", "part", " Wv", "index.htm", Qt::Key_Y, true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    const std::string shown = form->PageFileName();
    w.ClickText(row.word, true);
    input.Type(row.typed);
    ASSERT_TRUE(input.WaitFor([&] { return w.TextInEditor(std::string(row.typed).substr(1)) != QPoint(-1, -1); }));
    vcl::TTreeNode* node = nullptr;
    for (vcl::TTreeNode* n = form->ProjectDisplay->Items()->GetFirstNode(); n; n = n->GetNext())
      if (n->Text() == row.next) node = n;
    ASSERT_NE(node, nullptr);
    KeyForNextBox box(w, row.letter);
    const vcl::TRect r = node->DisplayRect(true);
    input.DoubleClickAt(OnScreen(form->ProjectDisplay, r.Left + 6, (r.Top + r.Bottom) / 2));
    input.WaitFor([&] { return box.Answered() && TopModalForm() == nullptr; });
    input.Settle();
    w.Shot("answered");
    ASSERT_TRUE(box.Answered()) << "no box asked about the changed page";
    EXPECT_EQ(box.Asked(), "Save changes to file " + shown);
    EXPECT_TRUE(box.Focused() == "Yes" || box.Focused() == "No") << box.Focused();
    EXPECT_EQ(form->PageFileName(), sample + row.next) << "the letter did not answer the box";
    EXPECT_EQ(Slurp(shown).find(std::string(row.typed).substr(1)) != std::string::npos, row.saved);
  }
}

// A user's road: a new project, its first page changed, a second page made
// with New (the box about the first answered by its letter), typed and
// saved, then Save Project and Exit. The project file marks the second
// page as the one open, and the project opened again from Open Project's
// list comes back at it with its text.
TEST(NewUser, ASavedProjectComesBackAtTheSecondPageMadeWithNew) {
  RealWindow w;
  ASSERT_EQ(w.Problem(), "");
  const std::string folder = w.Folders().Root() + "garden/";
  fs::create_directories(folder);
  ide::Tfrm_Main* form = w.Form();
  testkit::RealInput& input = w.Input();
  RunWithFile(w, form->NewPrjAct, folder + "garden.PJT");
  ASSERT_EQ(form->PageFileName(), folder + "index.htm");
  w.ClickText("Pin 1", true);
  input.Type(" Garden");
  // New asks about the changed first page: "y" saves it.
  KeyForNextBox box(w, Qt::Key_Y);
  RunWithFile(w, form->NewAct, folder + "pumps.htm");
  EXPECT_TRUE(box.Answered()) << "New did not ask about the changed page";
  ASSERT_EQ(form->PageFileName(), folder + "pumps.htm");
  EXPECT_NE(Slurp(folder + "index.htm").find("Garden"), std::string::npos) << "the first page was not saved";
  input.Click(form->HTMLEdit->Widget(), QPoint(40, 20));
  input.Type("Pumps and valves");
  input.Key(Qt::Key_S, Qt::ControlModifier);
  input.Settle();
  w.ClickCommand(form->SavePrjAct);
  w.Shot("project-saved");
  const std::string file = Slurp(folder + "garden.PJT");
  // The open flag the file gives the entry of that name.
  const auto openFlag = [&](const std::string& name) -> std::string {
    size_t at = file.find(".Name=" + name);
    while (at != std::string::npos && std::string("\r\n").find(file[at + 6 + name.size()]) == std::string::npos)
      at = file.find(".Name=" + name, at + 1);
    const size_t key = file.rfind("FILE.", at);
    if (at == std::string::npos || key == std::string::npos) return "no entry";
    const std::string open = file.substr(key, at - key) + ".OPEN=";
    const size_t flag = file.find(open);
    return flag == std::string::npos ? "no flag" : file.substr(flag + open.size(), 1);
  };
  EXPECT_EQ(openFlag("pumps.htm"), "1") << file;
  EXPECT_EQ(openFlag("index.htm"), "0") << file;

  // Exit asks nothing: page and project are saved.
  EXPECT_EQ(CloseAndStartAgain(w), std::vector<std::string>{});
  const vcl::TMenuItem* recent = w.Form()->RecentPrjMenu->Items();
  ASSERT_GE(recent->Count(), 1);
  EXPECT_EQ(ide::RecentItemFileName(recent->Items(0)), folder + "garden.PJT");
  RunWithFile(w, w.Form()->OpenPrjAct, folder + "garden.PJT");
  w.Shot("reopened");
  EXPECT_EQ(w.Form()->PageFileName(), folder + "pumps.htm");
  EXPECT_NE(w.TextInEditor("Pumps and valves"), QPoint(-1, -1)) << "the page's text is not shown";
}

// Fault: the Project Manager's close button hides the panel, and the check
// box that brings it back sits on "&Tools", which could not be chosen
// until a page was open, while a page is opened from that panel. "&Tools"
// opens without a page; only its document commands wait for one.
TEST(NewUser, AProjectManagerClosedByItsButtonComesBackFromTheToolsPage) {
  RealWindow w;
  ASSERT_EQ(w.Problem(), "");
  ide::Tfrm_Main* form = w.Form();
  controls::TLumToolPanel* panel = form->ProjectManagerTab;
  w.PinToolPanel(panel);
  const vcl::TRect close = panel->CloseRect();
  w.Input().Click(panel->Widget(), QPoint((close.Left + close.Right) / 2, (close.Top + close.Bottom) / 2));
  ASSERT_TRUE(w.Input().WaitFor([&] { return panel->Hidden() && !panel->Visible(); }));
  w.Shot("panel-closed");

  vcl::TCheckBox* box = ToggleBoxFor(form, form->ProjectManagerAct);
  ASSERT_NE(box, nullptr);
  w.ShowRibbonPageOf(box);
  w.Input().Settle();
  w.Shot("tools-page");
  ASSERT_TRUE(box->Showing()) << "the \"&Tools\" page could not be chosen";
  ASSERT_TRUE(box->Enabled());
  EXPECT_FALSE(box->Checked());
  // No page: the commands beside the toggles that work on one wait for it.
  for (vcl::TAction* pageCommand : {form->SpellCheckAct, form->WordCntAct, form->GraphicsAct, form->SearchFind})
    EXPECT_FALSE(pageCommand->Enabled()) << pageCommand->Name();
  EXPECT_TRUE(form->SpellCheckOptsAct->Enabled());
  w.Input().Click(box->Widget(), QPoint(6, box->Height() / 2));
  EXPECT_TRUE(w.Input().WaitFor([&] { return panel->Showing() && !panel->Hidden(); }));
  w.Input().Settle();
  w.Shot("panel-back");
  EXPECT_TRUE(box->Checked());
  EXPECT_TRUE(panel->Locked());
}

// In a new page a line typed, a tag put at its end from the palette, Enter
// (a line break there) and a next line: a click to the right of the first
// line, or of the last, puts the caret after the tag that ends it, and the
// key typed lands there.
TEST(NewUser, AClickPastATypedLineEndingInATagTypesAfterTheTag) {
  struct Row {
    const char* what;
    bool onLast;    // the click goes right of the last line, else the first
    bool tagOnLast; // the tag ends the last line, else the first
    const char* saved;
  };
  const Row rows[] = {
      {"first line", false, false, "<p> first words<!--(ELSE)-->Z<br />next line </p>"},
      {"last line", true, true, "<p> first words<br />next line<!--(ELSE)-->Z </p>"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    RealWindow w;
    ASSERT_EQ(w.Problem(), "");
    const std::string folder = w.Folders().Root() + "typed/";
    fs::create_directories(folder);
    RunWithFile(w, w.Form()->NewPrjAct, folder + "typed.PJT");
    RunWithFile(w, w.Form()->NewAct, folder + "typed.htm");
    testkit::RealInput& input = w.Input();
    vcl::TWinControl* editor = w.Form()->HTMLEdit;
    w.PinToolPanel(w.Form()->insertPanel);
    input.Click(editor->Widget(), QPoint(40, 20));
    input.Type("first words");
    if (!row.tagOnLast) w.ClickPaletteItem("Else");
    input.Click(editor->Widget(), QPoint(editor->ClientWidth() - 40, w.TextRectInEditor("first").center().y()));
    input.Key(Qt::Key_End);
    input.Key(Qt::Key_Return);
    input.Type("next line");
    if (row.tagOnLast) w.ClickPaletteItem("Else");
    w.Shot("typed");
    const QRect line = w.TextRectInEditor(row.onLast ? "next" : "first");
    ASSERT_FALSE(line.isNull());
    input.Click(editor->Widget(), QPoint(editor->ClientWidth() - 40, line.center().y()));
    w.Shot("clicked");
    input.Type("Z");
    w.Shot("typed-after");
    input.Key(Qt::Key_S, Qt::ControlModifier);
    input.Settle();
    EXPECT_EQ(FlatBody(Slurp(folder + "typed.htm")), row.saved);
  }
}

// Fault: a new page not saved yet, previewed, listed "Cannot copy
// .../settings.htm into the preview: No such file or directory" under
// Simulate Errors while the preview showed the page. The page shown comes
// from the editor, saved or not: no error for its file. A file of the
// project that is missing and not in the editor is still reported.
TEST(NewUser, ANewPageNotSavedPreviewsWithoutAnError) {
  struct Row {
    const char* what;
    bool saved;
    bool otherPage;  // a page made with New before it, never saved
  };
  const Row rows[] = {
      {"never saved", false, false},
      {"saved", true, false},
      {"never saved, after another page never saved", false, true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    RealWindow w;
    ASSERT_EQ(w.Problem(), "");
    ide::Tfrm_Main* form = w.Form();
    testkit::RealInput& input = w.Input();
    const std::string folder = w.Folders().Root() + "plant/";
    fs::create_directories(folder);
    RunWithFile(w, form->NewPrjAct, folder + "plant.PJT");
    if (row.otherPage) RunWithFile(w, form->NewAct, folder + "other.htm");
    RunWithFile(w, form->NewAct, folder + "settings.htm");
    ASSERT_EQ(form->PageFileName(), folder + "settings.htm");
    input.Click(form->HTMLEdit->Widget(), QPoint(40, 20));
    input.Type("Pump settings");
    if (row.saved) {
      input.Key(Qt::Key_S, Qt::ControlModifier);
      input.Settle();
    }
    ASSERT_EQ(fs::exists(folder + "settings.htm"), row.saved);
    const vcl::TRect tab = form->PageControl->TabRect(form->ts_InternetExplorer->TabIndex());
    input.Click(form->PageControl->Widget(), QPoint((tab.Left + tab.Right) / 2, (tab.Top + tab.Bottom) / 2));
    ASSERT_TRUE(input.WaitFor([&] { return form->PageControl->ActivePage() == form->ts_InternetExplorer; }));
    w.PinToolPanel(form->simErrorsTab);
    w.Shot("preview");
    std::vector<std::string> listed;
    for (int i = 0; i < form->SimErrorListBox->Items()->Count(); ++i)
      listed.push_back(form->SimErrorListBox->Items()->Strings(i));
    if (row.otherPage) {
      ASSERT_EQ(listed.size(), 1u);
      EXPECT_EQ(listed[0].rfind("Cannot copy ", 0), 0u) << listed[0];
      EXPECT_NE(listed[0].find("other.htm into the preview"), std::string::npos) << listed[0];
    } else {
      EXPECT_EQ(listed, std::vector<std::string>{});
    }
    EXPECT_NE(Slurp(form->GetPreviewFileName()).find("Pump settings"), std::string::npos)
        << "the preview does not show the page";
  }
}

// Fault: New from a source view or the preview left that view in front
// with the last page in it. The name in the status bar was the new page's,
// but the HTML view showed the old page's text, the keys typed next never
// reached the new page, and what was typed into that view made the new
// page a copy of the old one when it was saved. New shows the new page in
// the visual view with the caret in it, whatever view was in front, the
// keys typed next are the new page's only words, and the HTML view shows
// the new page.
TEST(NewUser, ANewPageMadeFromAnyViewIsEmptyAndTakesTheTyping) {
  struct Row {
    const char* what;
    vcl::TTabSheet* ide::Tfrm_Main::*view;
  };
  const Row rows[] = {
      {"from the HTML view", &ide::Tfrm_Main::ts_HTML},
      {"from the BODY view", &ide::Tfrm_Main::ts_Body},
      {"from the preview", &ide::Tfrm_Main::ts_InternetExplorer},
      {"from the Stylesheet view", &ide::Tfrm_Main::ts_Stylesheet},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    RealWindow w;
    ASSERT_EQ(w.Problem(), "");
    ide::Tfrm_Main* form = w.Form();
    testkit::RealInput& input = w.Input();
    const std::string folder = w.Folders().Root() + "plant/";
    fs::create_directories(folder);
    RunWithFile(w, form->NewPrjAct, folder + "plant.PJT");
    vcl::TTabSheet* view = form->*row.view;
    const vcl::TRect tab = form->PageControl->TabRect(view->TabIndex());
    input.Click(form->PageControl->Widget(), QPoint((tab.Left + tab.Right) / 2, (tab.Top + tab.Bottom) / 2));
    ASSERT_TRUE(input.WaitFor([&] { return form->PageControl->ActivePage() == view; }));
    w.Shot("old page in the view");
    const bool seen = OpenAndAnswerItsFileDialog(input, [&] { input.Key(Qt::Key_N, Qt::ControlModifier); },
                                                 [&](QFileDialog* d) { TypeIntoFileDialog(w, d, folder + "fresh.htm"); });
    ASSERT_TRUE(seen) << "no file dialog came up for New";
    input.Settle();
    w.Shot("new page");
    EXPECT_EQ(form->PageControl->ActivePage(), form->ts_HTMLEdit) << "the new page is not in the visual view";
    input.Type("Fresh");
    input.Key(Qt::Key_S, Qt::ControlModifier);
    input.Settle();
    w.Shot("typed and saved");
    EXPECT_EQ(SavedBodyAsRead(folder + "fresh.htm"), "E 1 p\nT 2 Fresh\n") << Slurp(folder + "fresh.htm");
    const vcl::TRect html = form->PageControl->TabRect(form->ts_HTML->TabIndex());
    input.Click(form->PageControl->Widget(), QPoint((html.Left + html.Right) / 2, (html.Top + html.Bottom) / 2));
    ASSERT_TRUE(input.WaitFor([&] { return form->PageControl->ActivePage() == form->ts_HTML; }));
    w.Shot("the HTML view");
    const std::string shown = form->HTMLMemoSrc->Lines()->SaveToString();
    EXPECT_NE(shown.find("Fresh"), std::string::npos) << shown;
    EXPECT_EQ(shown.find("READ ID"), std::string::npos) << "the HTML view shows the first page:\n" << shown;
  }
}

namespace userroad {
void ClickViewTab(RealWindow& w, vcl::TTabSheet* sheet);
}  // namespace userroad

namespace {

// The page saved by Ctrl+S, its file taken away first so that the bytes
// read are the ones this save wrote.
std::string SavedNow(RealWindow& w, const std::string& page, const std::string& step) {
  fs::remove(page);
  w.Input().Key(Qt::Key_S, Qt::ControlModifier);
  EXPECT_TRUE(w.Input().WaitFor([&] { return fs::exists(page); })) << step << ": Ctrl+S wrote no page";
  w.Shot(step);
  return Slurp(page);
}

}  // namespace

// A new page typed in the visual view and saved, then changed by two words
// in the HTML view: the next save differs from the first by those words
// alone, every other line as it was written. A look at the HTML view
// without a change, and the page opened again from its file, save the
// same bytes once more.
TEST(NewUser, TheHtmlViewLeavesThePageLaidOutAsItWasSaved) {
  RealWindow w;
  ASSERT_EQ(w.Problem(), "");
  ide::Tfrm_Main* form = w.Form();
  testkit::RealInput& input = w.Input();
  const std::string folder = w.Folders().Root() + "beds/";
  fs::create_directories(folder);
  RunWithFile(w, form->NewPrjAct, folder + "beds.PJT");
  const std::string page = folder + "beds.htm";
  RunWithFile(w, form->NewAct, page);
  ASSERT_EQ(form->PageFileName(), page);
  input.Click(form->HTMLEdit->Widget(), QPoint(40, 20));
  for (const char* line : {"roses", "tulips"}) {
    input.Type(line);
    input.Key(Qt::Key_Return);
  }
  input.Type("hedges");
  w.ClickCommand(form->ac_UnorderedList);
  w.Shot("typed");
  const std::string first = SavedNow(w, page, "saved");
  ASSERT_NE(FlatBody(first).find("<li> tulips </li>"), std::string::npos) << first;

  userroad::ClickViewTab(w, form->ts_HTML);
  memo::TLumMemo* m = form->re_HTML;
  const testkit::TTextAt at = testkit::FindInView(m, "tulips");
  ASSERT_GE(at.Line, 0) << "the HTML view does not show the list";
  input.Click(m->Widget(), QPoint(m->Width() / 2, m->Height() / 2));
  input.Key(Qt::Key_Home, Qt::ControlModifier);
  for (int k = 0; k < at.Line; ++k) input.Key(Qt::Key_Down);
  input.Key(Qt::Key_Home);
  for (int k = 0; k < at.Column + 6; ++k) input.Key(Qt::Key_Right);
  input.Type(" in pots");
  w.Shot("html-typed");
  userroad::ClickViewTab(w, form->ts_HTMLEdit);
  const std::string second = SavedNow(w, page, "saved-after-html");
  std::string expected = first;
  expected.replace(expected.find("tulips"), 6, "tulips in pots");
  EXPECT_EQ(second, expected);

  userroad::ClickViewTab(w, form->ts_HTML);
  userroad::ClickViewTab(w, form->ts_HTMLEdit);
  EXPECT_EQ(SavedNow(w, page, "saved-after-a-look"), second);

  RunWithFile(w, form->OpenAct, page);
  ASSERT_EQ(form->PageFileName(), page);
  EXPECT_EQ(SavedNow(w, page, "saved-after-opening"), second);
}

// A new page holds one empty paragraph, and the keys work in it as in any
// page: the typed lines go into that paragraph, Enter breaks the line
// there (the window's Enter is the line break), Shift+Enter starts the
// next paragraph. Typed straight after New, with the caret where New left
// it, and after a click into the page.
TEST(NewUser, EnterInANewPageBreaksTheLineOfItsParagraphAsInAnyPage) {
  for (const bool click : {false, true}) {
    SCOPED_TRACE(click ? "after a click into the page" : "straight after New");
    RealWindow w;
    ASSERT_EQ(w.Problem(), "");
    ide::Tfrm_Main* form = w.Form();
    testkit::RealInput& input = w.Input();
    const std::string folder = w.Folders().Root() + "enter/";
    fs::create_directories(folder);
    RunWithFile(w, form->NewPrjAct, folder + "enter.PJT");
    RunWithFile(w, form->NewAct, folder + "new.htm");
    ASSERT_EQ(form->PageFileName(), folder + "new.htm");
    if (click) input.Click(form->HTMLEdit->Widget(), QPoint(40, 20));
    ASSERT_TRUE(input.WaitFor([&] { return form->HTMLEdit->Focused() && form->Active(); }))
        << "the new page does not have the keys";
    input.Type("one");
    input.Key(Qt::Key_Return);
    input.Type("two");
    input.Key(Qt::Key_Return, Qt::ShiftModifier);
    input.Type("three");
    w.Shot("typed");
    input.Key(Qt::Key_S, Qt::ControlModifier);
    input.Settle();
    const std::string page = folder + "new.htm";
    EXPECT_EQ(SavedBodyAsRead(page), "E 1 p\nT 2 one\nE 2 br\nT 2 two\nE 1 p\nT 2 three\n") << Slurp(page);
  }
}
