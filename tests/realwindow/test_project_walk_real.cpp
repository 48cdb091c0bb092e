// A new user's walk through the project's own roads: a project made from
// nothing in a folder with a blank and accented letters in its name, one
// saved under another name, pages added and removed, and the simulator's
// error list reached by the pointer and by the keys.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <filesystem>
#include <string>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "DialogScript.h"
#include "ProjectRig.h"
#include "RealWindowRig.h"
#include "../testkit/SourceViewShots.h"
#include "controls/ToolPanels.h"
#include "ide/RecentItems.h"
#include "memo/LumMemo.h"
#include "rtl/Files.h"
#include "support/WexCheckTree.h"
#include "vcl/ComCtrls.h"
#include "vcl/ListBox.h"
#include "vcl/Menus.h"
#include "vcl/StdCtrls.h"

using namespace idetest;
namespace fs = std::filesystem;

namespace {

void ShowByItsTab(RealWindow& w, vcl::TTabSheet* sheet) {
  ide::Tfrm_Main* form = w.Form();
  const vcl::TRect tab = form->PageControl->TabRect(sheet->TabIndex());
  w.Input().Click(form->PageControl->Widget(), QPoint((tab.Left + tab.Right) / 2, (tab.Top + tab.Bottom) / 2));
  ASSERT_TRUE(w.Input().WaitFor([&] { return form->PageControl->ActivePage() == sheet; }));
}


// A command that asks for a file, answered by typing its name and Return;
// a question the file dialog asks of its own (a file that exists) is
// answered by the key given, and its text kept in asked.
void AnswerFileCommand(RealWindow& w, vcl::TBasicAction* command, const std::string& name, std::string* asked = nullptr,
                 int answer = Qt::Key_Escape) {
  bool questioned = false;
  QTimer watch;
  QObject::connect(&watch, &QTimer::timeout, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box || questioned) return;
    questioned = true;
    EXPECT_TRUE(w.Input().WaitActive(box));
    if (asked) *asked = box->text().toStdString();
    w.Shot("file-dialog-asks");
    w.Input().Key(answer);
    // The file dialog goes on once the question is answered; Escape there
    // leaves it open for a name of its own.
    if (answer == Qt::Key_Escape) {
      auto* d = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
      if (w.Input().WaitFor([&] { return qobject_cast<QFileDialog*>(QApplication::activeModalWidget()) != nullptr; }))
        d = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
      if (d) {
        EXPECT_TRUE(w.Input().WaitActive(d));
        w.Input().Key(Qt::Key_Escape);
      }
    }
  });
  watch.start(20);
  const bool seen = OpenAndAnswerItsFileDialog(w.Input(), [&] { w.ClickCommand(command); },
                                               [&](QFileDialog* d) { TypeIntoFileDialog(w, d, name); });
  EXPECT_TRUE(seen) << "no file dialog came up";
  w.Input().Settle();
}

std::string TreeRoot(ide::Tfrm_Main* form) {
  vcl::TTreeNodes* nodes = form->ProjectDisplay->Items();
  return nodes->Count() > 0 ? nodes->Item(0)->Text() : std::string("(empty)");
}

std::vector<std::string> TreeFiles(ide::Tfrm_Main* form) {
  std::vector<std::string> files;
  vcl::TTreeNodes* nodes = form->ProjectDisplay->Items();
  for (rtl::Integer i = 1; i < nodes->Count(); ++i) files.push_back(nodes->Item(i)->Text());
  return files;
}

std::vector<std::string> ErrorRows(ide::Tfrm_Main* form) {
  std::vector<std::string> listed;
  for (rtl::Integer i = 0; i < form->SimErrorListBox->Items()->Count(); ++i)
    listed.push_back(form->SimErrorListBox->Items()->Strings(i));
  return listed;
}

// A two-page project of the test's own, written and opened at its first
// page.
struct TwoPages {
  std::string folder, project, alarms, plain;
};

TwoPages OpenTwoPages(RealWindow& w) {
  TwoPages p;
  p.folder = w.Folders().Project() + "plant/";
  fs::create_directories(p.folder);
  p.alarms = w.Folders().Write("plant/alarms.htm",
                               "<html><head><title>Alarms</title></head><body>\n<h1>Tank alarms</h1>\n"
                               "<p>Level <!--(READ TANKLEVEL)--></p>\n<p>pump one</p>\n<p>pump two</p>\n"
                               "<p>Valve <!--(READ VALVEPOS)--></p>\n</body></html>");
  p.plain = w.Folders().Write("plant/plain.htm",
                              "<html><head><title>Plain</title></head><body>\n<p>one</p>\n<p>two</p>\n<p>three</p>\n"
                              "<p>four</p>\n<p>five</p>\n<p>six</p>\n<p>seven</p>\n</body></html>");
  p.project = p.folder + "plant.PJT";
  WritePrj(p.project, {{"alarms.htm", true, true}, {"plain.htm", true, false}});
  w.Form()->OpenProject(p.project);
  w.Input().Settle();
  return p;
}

}  // namespace

// The simulator's error list leads to its line from the keys as from the
// pointer: the row reached by the arrows and Return shows its line in the
// HTML view, in the middle, with the caret on it.
TEST(ProjectWalk, AnErrorRowTakenByReturnShowsItsLine) {
  RealWindow w;
  ASSERT_EQ(w.Problem(), "");
  ide::Tfrm_Main* form = w.Form();
  OpenTwoPages(w);
  ASSERT_EQ(form->PageFileName(), w.Folders().Project() + "plant/alarms.htm");
  ShowByItsTab(w, form->ts_HTML);
  const int level = testkit::FindInView(form->re_HTML, "READ TANKLEVEL").Line;
  const int valve = testkit::FindInView(form->re_HTML, "READ VALVEPOS").Line;
  ASSERT_GE(level, 0);
  ASSERT_GT(valve, level);
  ShowByItsTab(w, form->ts_InternetExplorer);
  w.PinToolPanel(form->simErrorsTab);
  w.Shot("errors");
  vcl::TListBox* list = form->SimErrorListBox;
  ASSERT_EQ(ErrorRows(form), (std::vector<std::string>{"Line " + std::to_string(level + 1) + ": Unknown key: TANKLEVEL",
                                                     "Line " + std::to_string(valve + 1) + ": Unknown key: VALVEPOS"}));

  struct Row {
    const char* step;
    std::vector<int> keys;  // after a click on the first row
    int row;
    int line;
  };
  for (const Row& r : {Row{"down-return", {Qt::Key_Down}, 1, valve}, Row{"return", {}, 0, level}}) {
    SCOPED_TRACE(r.step);
    if (form->PageControl->ActivePage() != form->ts_InternetExplorer) ShowByItsTab(w, form->ts_InternetExplorer);
    const vcl::TRect first = list->ItemRect(0);
    w.Input().Click(list->Widget(), QPoint((first.Left + first.Right) / 2, (first.Top + first.Bottom) / 2));
    ASSERT_TRUE(w.Input().WaitFor([&] { return list->ItemIndex() == 0 && list->Focused(); }));
    for (int key : r.keys) w.Input().Key(key);
    ASSERT_TRUE(w.Input().WaitFor([&] { return list->ItemIndex() == r.row; }));
    w.Shot(std::string(r.step) + "-chosen");
    w.Input().Key(Qt::Key_Return);
    w.Input().WaitFor([&] { return form->PageControl->ActivePage() == form->ts_HTML; });
    w.Shot(r.step);
    ASSERT_EQ(form->PageControl->ActivePage(), form->ts_HTML) << "Return on an error row left the HTML view unshown";
    EXPECT_EQ(form->re_HTML->CaretY(), r.line);
    EXPECT_TRUE(w.Input().WaitFor([&] { return form->re_HTML->Focused(); })) << "the HTML view has not the keyboard";
  }
}

// The error list tells of the page it was made from: once another page is
// opened, no row of it leads into that page at a line that holds no such
// tag; the preview of the new page lists its own.
TEST(ProjectWalk, TheErrorListGoesWithItsPage) {
  RealWindow w;
  ASSERT_EQ(w.Problem(), "");
  ide::Tfrm_Main* form = w.Form();
  OpenTwoPages(w);
  ShowByItsTab(w, form->ts_InternetExplorer);
  w.PinToolPanel(form->simErrorsTab);
  ASSERT_EQ(ErrorRows(form).size(), 2u);
  w.Shot("alarms-errors");

  // plain.htm opened from the project tree by a double click.
  w.PinToolPanel(form->ProjectManagerTab);
  vcl::TTreeNode* plainNode = form->ProjectDisplay->Items()->Item(2);
  ASSERT_EQ(plainNode->Text(), "plain.htm");
  const vcl::TRect r = plainNode->DisplayRect(true);
  w.Input().DoubleClick(form->ProjectDisplay->Widget(), QPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2));
  ASSERT_TRUE(w.Input().WaitFor([&] { return form->PageFileName() == w.Folders().Project() + "plant/plain.htm"; }));
  w.Shot("plain-open");
  EXPECT_EQ(ErrorRows(form), std::vector<std::string>{}) << "the list still tells of alarms.htm while plain.htm is open";

  // Whatever the list still holds, a double click on it must not lead into
  // plain.htm as if its line held the tag.
  vcl::TListBox* list = form->SimErrorListBox;
  if (list->Items()->Count() > 0) {
    const vcl::TRect row = list->ItemRect(0);
    w.Input().DoubleClick(list->Widget(), QPoint((row.Left + row.Right) / 2, (row.Top + row.Bottom) / 2));
    w.Input().Settle();
    w.Shot("stale-row");
    if (form->PageControl->ActivePage() == form->ts_HTML) {
      const int caret = form->re_HTML->CaretY();
      ADD_FAILURE() << "a row of alarms.htm led into plain.htm at line " << caret + 1 << ": \""
                    << form->re_HTML->TextStore()->Line(caret) << "\"";
    }
  }
  ShowByItsTab(w, form->ts_InternetExplorer);
  w.Shot("plain-preview");
  EXPECT_EQ(ErrorRows(form), std::vector<std::string>{});
}

namespace {

// A folder the program cannot write into: one without write permission,
// or, for a user the permissions do not hold back, one made immutable; its
// permissions and flags given back when the test ends, so that the
// scratch folder can go.
class UnwritableFolder {
 public:
  explicit UnwritableFolder(const std::string& folder) : folder_(folder) {
    fs::create_directories(folder_);
    chmod(folder_.c_str(), 0555);
    if (access(folder_.c_str(), W_OK) != 0) return;
    const int fd = open(folder_.c_str(), O_RDONLY | O_DIRECTORY);
    int flags = 0;
    if (fd >= 0 && ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0) {
      flags |= FS_IMMUTABLE_FL;
      immutable_ = ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    if (fd >= 0) close(fd);
  }
  ~UnwritableFolder() {
    if (immutable_) {
      const int fd = open(folder_.c_str(), O_RDONLY | O_DIRECTORY);
      int flags = 0;
      if (fd >= 0 && ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0) {
        flags &= ~FS_IMMUTABLE_FL;
        ioctl(fd, FS_IOC_SETFLAGS, &flags);
      }
      if (fd >= 0) close(fd);
    }
    chmod(folder_.c_str(), 0755);
  }
  UnwritableFolder(const UnwritableFolder&) = delete;
  UnwritableFolder& operator=(const UnwritableFolder&) = delete;
  bool Unwritable() const { return access(folder_.c_str(), W_OK) != 0 || immutable_; }

 private:
  std::string folder_;
  bool immutable_ = false;
};

}  // namespace

// Save Project As: to a new folder the project file is written there with
// the pages named from it, and the window goes on in it; over another
// project the dialog asks first, and No leaves that project as it was;
// where nothing can be written the user is told, and the window goes on
// in the project it had. The old project file is never touched.
TEST(ProjectWalk, SaveProjectAsWritesOnlyWhereTheUserMeantIt) {
  RealWindow w;
  ASSERT_EQ(w.Problem(), "");
  ide::Tfrm_Main* form = w.Form();
  const TwoPages p = OpenTwoPages(w);
  const std::string oldProject = Slurp(p.project);
  const std::string other = w.Folders().Write("other/other.PJT", "");
  WritePrj(other, {{"garden.htm", true, true}});
  const std::string otherBefore = Slurp(other);
  const std::string unwritable = w.Folders().Root() + "locked/";
  const UnwritableFolder locked(unwritable);
  ASSERT_TRUE(locked.Unwritable()) << "no folder could be made unwritable here";
  w.PinToolPanel(form->ProjectManagerTab);

  struct Row {
    const char* step;
    std::string file;
    bool written;      // the new file holds the project
    bool asked;        // the file dialog asked whether to replace it
    bool told;         // a message box told of a failure
  };
  const std::string copy = w.Folders().Project() + "copie d'\xC3\xA9t\xC3\xA9/plant copy.PJT";
  fs::create_directories(fs::path(copy).parent_path());
  const Row rows[] = {
      {"over-another", other, false, true, false},
      {"unwritable", unwritable + "plant.PJT", false, false, true},
      {"new-folder", copy, true, false, false},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.step);
    const std::string before = form->Project()->GetFileName();
    std::string asked;
    NextBox box(w, std::string(r.step) + "-told");
    AnswerFileCommand(w, form->SaveProjectAs, r.file, &asked, Qt::Key_Escape);
    w.Input().WaitFor([&] { return !QApplication::activeModalWidget(); });
    w.Shot(r.step);
    EXPECT_EQ(Slurp(p.project), oldProject) << "the old project file changed";
    EXPECT_EQ(Slurp(other), otherBefore) << "the other project was replaced";
    EXPECT_EQ(!asked.empty(), r.asked) << asked;
    EXPECT_EQ(box.Came(), r.told) << box.Said();
    if (r.told) {
      EXPECT_NE(box.Said().find(r.file), std::string::npos) << box.Said();
    }
    const std::string now = r.written ? r.file : before;
    EXPECT_EQ(form->Project()->GetFileName(), now) << "the window's project";
    EXPECT_EQ(TreeRoot(form), fs::path(now).filename().string());
    EXPECT_TRUE(form->SavePrjAct->Enabled()) << "Save Project is not offered";
    if (r.written) {
      const std::vector<PrjEntry> entries = ReadPrj(r.file);
      ASSERT_EQ(entries.size(), 2u);
      EXPECT_EQ(entries[0].name, p.alarms);
      EXPECT_TRUE(entries[0].open);
      EXPECT_EQ(entries[1].name, p.plain);
      EXPECT_NE(Slurp(r.file).find("..\\plant\\alarms.htm"), std::string::npos) << Slurp(r.file);
      EXPECT_EQ(TreeFiles(form), (std::vector<std::string>{"alarms.htm", "plain.htm"}));
    } else {
      EXPECT_FALSE(fs::exists(r.file) && r.file != other) << r.file;
    }
  }
}

// Fault: a name typed through a folder into Save Project As's name box was
// not saved: Return opened the folder and the dialog stayed. Qt can lose
// track of its active window while the window manager keeps the keyboard
// on the dialog (a completion list's keyboard grab crossing quick keys on
// a busy machine); the keys still reach the name box, but the folder the
// list selected while the name passed through it stayed selected, the
// button read "Open" and the dialog took the folder over the name. The
// crossing hangs on the machine's timing, so the program is put into the
// state it leaves (no active window for Qt, the keyboard still on the
// dialog) once the folder is typed, and the rest of the name is typed
// into it.
TEST(ProjectWalk, SaveProjectAsTakesANameTypedThroughAFolderWhileQtLostTheActiveWindow) {
  RealWindow w;
  ASSERT_EQ(w.Problem(), "");
  ide::Tfrm_Main* form = w.Form();
  const TwoPages p = OpenTwoPages(w);
  const std::string oldProject = Slurp(p.project);
  const std::string folder = w.Folders().Project() + "copie d'\xC3\xA9t\xC3\xA9";
  fs::create_directories(folder);
  const std::string copy = folder + "/plant copy.PJT";
  w.PinToolPanel(form->ProjectManagerTab);

  bool closed = false;
  std::string button;
  const auto label = [](QFileDialog* d) {
    auto* box = d->findChild<QDialogButtonBox*>("buttonBox");
    QPushButton* save = box ? box->button(QDialogButtonBox::Save) : nullptr;
    return save ? save->text().remove('&').toStdString() : std::string("no Save button");
  };
  const bool seen = OpenAndAnswerItsFileDialog(w.Input(), [&] { w.ClickCommand(form->SaveProjectAs); },
                                               [&](QFileDialog* d) {
                                                 auto* edit = d->findChild<QLineEdit*>("fileNameEdit");
                                                 ASSERT_NE(edit, nullptr);
                                                 w.Input().Click(edit);
                                                 w.Input().Key(Qt::Key_A, Qt::ControlModifier);
                                                 // Into the folder, whose emptiness closes the
                                                 // completion list.
                                                 w.Input().Type(folder + "/");
                                                 ASSERT_TRUE(w.Input().WaitFor([] { return !QApplication::activePopupWidget(); }));
                                                 EXPECT_EQ(label(d), "Open") << "the typed folder is not the one to open";
                                                 QT_WARNING_PUSH
                                                 QT_WARNING_DISABLE_DEPRECATED
                                                 QApplication::setActiveWindow(nullptr);
                                                 QT_WARNING_POP
                                                 ASSERT_EQ(QApplication::focusWidget(), nullptr);
                                                 w.Input().Type("plant copy.PJT");
                                                 button = label(d);
                                                 w.Shot("typed-while-inactive");
                                                 w.Input().Key(Qt::Key_Return);
                                                 closed = w.Input().WaitFor([&] { return !d->isVisible(); });
                                                 if (!closed) {
                                                   w.Shot("left-open");
                                                   d->reject();
                                                 }
                                               });
  ASSERT_TRUE(seen) << "Save Project As showed no file dialog";
  w.Input().WaitFor([&] { return !QApplication::activeModalWidget(); });
  w.Shot("saved");
  EXPECT_EQ(button, "Save") << "the button would not save the typed name";
  EXPECT_TRUE(closed) << "Return did not take the typed name";
  EXPECT_EQ(form->Project()->GetFileName(), copy);
  EXPECT_EQ(TreeRoot(form), "plant copy.PJT");
  EXPECT_EQ(ReadPrj(copy).size(), 2u);
  EXPECT_EQ(Slurp(p.project), oldProject) << "the old project file changed";
}

// New Project from nothing, by the keys and by the pointer, into a folder
// whose name has a blank and accented letters: the project file, its two
// first pages and the tree are there and the first page is open. A name
// that exists already is asked about, and No keeps that project; Escape in
// the dialog changes nothing.
TEST(ProjectWalk, NewProjectByKeysAndPointerInAFolderOfAccentedWords) {
  RealWindow w;
  ASSERT_EQ(w.Problem(), "");
  ide::Tfrm_Main* form = w.Form();
  const std::string folder = w.Folders().Root() + "Mes pages d'\xC3\xA9t\xC3\xA9/";
  fs::create_directories(folder);
  w.PinToolPanel(form->ProjectManagerTab);

  // By the keys: Ctrl+P, the name typed, Return.
  const std::string first = folder + "Serre \xC3\xA0 tomates.PJT";
  {
    const bool seen = OpenAndAnswerItsFileDialog(w.Input(), [&] { w.Input().Key(Qt::Key_P, Qt::ControlModifier); },
                                                 [&](QFileDialog* d) {
                                                   EXPECT_EQ(d->windowTitle().toStdString(), "New Project");
                                                   TypeIntoFileDialog(w, d, first);
                                                 });
    ASSERT_TRUE(seen) << "Ctrl+P brought no file dialog";
    w.Input().Settle();
  }
  w.Shot("by-keys");
  ASSERT_TRUE(fs::exists(first));
  EXPECT_EQ(form->Project()->GetFileName(), first);
  EXPECT_EQ(TreeRoot(form), "Serre \xC3\xA0 tomates.PJT");
  EXPECT_EQ(TreeFiles(form), (std::vector<std::string>{"index.htm", "error404.htm"}));
  EXPECT_EQ(form->PageFileName(), folder + "index.htm");
  EXPECT_TRUE(fs::exists(folder + "error404.htm"));
  const std::vector<PrjEntry> made = ReadPrj(first);
  ASSERT_EQ(made.size(), 2u);
  EXPECT_TRUE(made[0].open);
  const std::string firstMade = Slurp(first);

  // New Project named as a project that is there already (one of the
  // user's with a page of its own): the dialog asks, No (Escape) keeps
  // that project, and the dialog stays for another name; Escape then ends
  // New Project with nothing changed.
  const std::string garden = folder + "Jardin.PJT";
  WritePrj(garden, {{"potager.htm", true, true}});
  const std::string gardenMade = Slurp(garden);
  {
    std::string asked;
    AnswerFileCommand(w, form->NewPrjAct, garden, &asked, Qt::Key_Escape);
    w.Shot("same-name");
    EXPECT_NE(asked, "") << "New Project over an existing project asked nothing";
    EXPECT_EQ(Slurp(garden), gardenMade) << "the existing project was replaced";
    EXPECT_EQ(form->Project()->GetFileName(), first);
    EXPECT_EQ(form->PageFileName(), folder + "index.htm");
  }
  // By the pointer: the name typed, the dialog's Save button clicked.
  const std::string second = folder + "Cave \xC3\xA0 vin.PJT";
  {
    const bool seen = OpenAndAnswerItsFileDialog(
        w.Input(), [&] { w.ClickCommand(form->NewPrjAct); },
        [&](QFileDialog* d) {
          auto* edit = d->findChild<QLineEdit*>("fileNameEdit");
          ASSERT_NE(edit, nullptr);
          w.Input().Click(edit);
          w.Input().Key(Qt::Key_A, Qt::ControlModifier);
          w.Input().Type(second);
          QPushButton* save = nullptr;
          for (QPushButton* b : d->findChildren<QPushButton*>())
            if (b->isVisible() && b->isDefault()) save = b;
          ASSERT_NE(save, nullptr) << "no Save button";
          w.Shot("pointer-dialog");
          w.Input().Click(save);
        });
    ASSERT_TRUE(seen);
    w.Input().Settle();
  }
  w.Shot("by-pointer");
  EXPECT_EQ(form->Project()->GetFileName(), second);
  EXPECT_EQ(TreeRoot(form), "Cave \xC3\xA0 vin.PJT");
  // The pages already in the folder are kept and taken in.
  EXPECT_EQ(TreeFiles(form), (std::vector<std::string>{"index.htm", "error404.htm"}));
  EXPECT_EQ(Slurp(first), firstMade);

  // Escape in the dialog: nothing changes.
  {
    const bool seen = OpenAndAnswerItsFileDialog(w.Input(), [&] { w.ClickCommand(form->NewPrjAct); },
                                                 [&](QFileDialog*) { w.Input().Key(Qt::Key_Escape); });
    EXPECT_TRUE(seen);
    w.Input().Settle();
  }
  w.Shot("cancelled");
  EXPECT_EQ(form->Project()->GetFileName(), second);
  EXPECT_EQ(form->PageFileName(), folder + "index.htm");
}

namespace {

// The project tree's menu opened by a right click on the node of that
// text, and its entry of that caption clicked; runs inside the menu's
// loop, so a dialog the entry opens is answered by what was set up before.
bool TreeMenuEntry(RealWindow& w, const std::string& node, const std::string& entry) {
  ide::Tfrm_Main* form = w.Form();
  vcl::TTreeNodes* nodes = form->ProjectDisplay->Items();
  vcl::TTreeNode* target = nullptr;
  for (rtl::Integer i = 0; i < nodes->Count(); ++i)
    if (nodes->Item(i)->Text() == node) target = nodes->Item(i);
  if (!target) return false;
  bool clicked = false;
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (!menu || clicked) return;
    w.Input().WaitShown(menu);
    for (QAction* a : menu->actions())
      if (a->text().toStdString() == entry && a->isEnabled()) {
        clicked = true;
        poll.stop();
        w.Shot("menu-" + entry);
        w.Input().Click(menu, menu->actionGeometry(a).center());
        return;
      }
  });
  poll.start(20);
  const vcl::TRect r = target->DisplayRect(true);
  w.Input().Click(form->ProjectDisplay->Widget(), QPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2),
                  Qt::RightButton);
  w.Input().WaitFor([&] { return clicked && !QApplication::activePopupWidget(); });
  w.Input().Settle();
  return clicked;
}

void AddByTreeMenu(RealWindow& w, const std::string& file) {
  const bool seen = OpenAndAnswerItsFileDialog(
      w.Input(), [&] { EXPECT_TRUE(TreeMenuEntry(w, TreeRoot(w.Form()), "Add")) << "the tree's menu offered no Add"; },
      [&](QFileDialog* d) { TypeIntoFileDialog(w, d, file); });
  // The dialog is done with once the window manager has given the window
  // the keyboard back: until then a click and the keys after it go to the
  // dialog's window on its way out, not to the page.
  QWidget* window = w.Form()->Widget()->window();
  EXPECT_TRUE(w.Input().WaitFor([&] { return !QApplication::activeModalWidget() && window->isActiveWindow(); }))
      << "the window did not get the keyboard back after Add";
  w.Input().Settle();
  EXPECT_TRUE(seen) << "Add showed no file dialog";
}

}  // namespace

// Add and Remove from the tree's menu: a page already in the project is
// not listed twice and leaves the project unchanged; a page from outside
// the project's folder is listed, stored by its way from the project file,
// and saved with it. The open page removed with changes not saved stays
// open with them: closing the project asks for the page, and Yes writes
// it; the project is saved without it.
TEST(ProjectWalk, AddAndRemoveFromTheTreeKeepTheProjectAndThePageRight) {
  RealWindow w;
  ASSERT_EQ(w.Problem(), "");
  ide::Tfrm_Main* form = w.Form();
  const TwoPages p = OpenTwoPages(w);
  w.PinToolPanel(form->ProjectManagerTab);

  AddByTreeMenu(w, p.alarms);
  w.Shot("added-again");
  EXPECT_EQ(TreeFiles(form), (std::vector<std::string>{"alarms.htm", "plain.htm"}));
  EXPECT_FALSE(form->ProjectModified()) << "adding a page already listed changed the project";

  const std::string outside = w.Folders().Write("elsewhere/r\xC3\xA9serve.htm",
                                                "<html><head><title>Reserve</title></head><body><p>Spare</p></body></html>");
  AddByTreeMenu(w, outside);
  w.Shot("added-outside");
  EXPECT_EQ(TreeFiles(form), (std::vector<std::string>{"alarms.htm", "plain.htm", "r\xC3\xA9serve.htm"}));
  EXPECT_TRUE(form->ProjectModified());

  // The open page changed, then removed from the project.
  ASSERT_EQ(form->PageFileName(), p.alarms);
  w.ClickText("pump one", true);
  w.Input().Type(" stopped");
  w.Shot("typed");
  ASSERT_TRUE(w.Input().WaitFor([&] { return form->StatusBar->Panels()->Items(4)->Text() == "Modified"; }))
      << "the typing did not reach the page";
  ASSERT_TRUE(TreeMenuEntry(w, "alarms.htm", "Remove"));
  w.Shot("removed");
  EXPECT_EQ(TreeFiles(form), (std::vector<std::string>{"plain.htm", "r\xC3\xA9serve.htm"}));
  EXPECT_EQ(form->PageFileName(), p.alarms) << "the page went with its entry";
  EXPECT_TRUE(fs::exists(p.alarms));
  EXPECT_EQ(form->StatusBar->Panels()->Items(4)->Text(), "Modified") << "the page's changes went with its entry";

  // Closed: the page is asked about and written, then the project, whose
  // page outside its folder is stored by its way from the project file.
  DialogScript script({"Yes", "Yes"});
  w.ClickCommand(form->CloseAct);
  w.Input().WaitFor([&] { return script.Done(); });
  w.Shot("closed");
  EXPECT_EQ(script.Asked(), (std::vector<std::string>{"Save changes to file " + p.alarms,
                                                      "Save changes to project " + p.project + "?"}));
  EXPECT_NE(Slurp(p.alarms).find("pump one stopped"), std::string::npos) << Slurp(p.alarms);
  const std::vector<PrjEntry> saved = ReadPrj(p.project);
  ASSERT_EQ(saved.size(), 2u);
  EXPECT_EQ(saved[0].name, p.plain);
  EXPECT_EQ(saved[1].name, outside);
  EXPECT_NE(Slurp(p.project).find("..\\elsewhere\\r\xC3\xA9serve.htm"), std::string::npos) << Slurp(p.project);
  EXPECT_FALSE(form->Project()->HasFileName());
}

namespace {

// A double click on the tree's node of that text.
void DoubleClickNode(RealWindow& w, const std::string& text) {
  vcl::TTreeNodes* nodes = w.Form()->ProjectDisplay->Items();
  vcl::TTreeNode* node = nullptr;
  for (rtl::Integer i = 0; i < nodes->Count(); ++i)
    if (nodes->Item(i)->Text() == text) node = nodes->Item(i);
  ASSERT_NE(node, nullptr) << "no node " << text;
  const vcl::TRect r = node->DisplayRect(true);
  w.Input().DoubleClick(w.Form()->ProjectDisplay->Widget(), QPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2));
}

}  // namespace

// A project's pages may lie outside its folder: Save Project As to a new
// folder copies none, and Add takes a page from anywhere. The project
// saved elsewhere, closed and opened again, opens its first page; a double
// click opens another; a page added from another folder opens by a double
// click, and Save writes the typing into that very file.
TEST(ProjectWalk, PagesOutsideTheProjectFolderOpenAndSaveWhereTheyLie) {
  RealWindow w;
  ASSERT_EQ(w.Problem(), "");
  ide::Tfrm_Main* form = w.Form();
  const TwoPages p = OpenTwoPages(w);
  w.PinToolPanel(form->ProjectManagerTab);
  const std::string copy = w.Folders().Project() + "copy/plant copy.PJT";
  fs::create_directories(fs::path(copy).parent_path());
  AnswerFileCommand(w, form->SaveProjectAs, copy);
  w.Input().WaitFor([&] { return !QApplication::activeModalWidget(); });
  ASSERT_EQ(form->Project()->GetFileName(), copy);

  w.ClickCommand(form->CloseAct);
  ASSERT_TRUE(w.Input().WaitFor([&] { return !form->Project()->HasFileName(); })) << "Close left the project open";
  {
    NextBox box(w, "reopened-told");
    AnswerFileCommand(w, form->OpenPrjAct, copy);
    w.Input().WaitFor([&] { return form->PageFileName() == p.alarms || box.Came(); });
    w.Shot("reopened");
    EXPECT_FALSE(box.Came()) << box.Said();
  }
  EXPECT_EQ(form->Project()->GetFileName(), copy);
  EXPECT_EQ(form->PageFileName(), p.alarms) << "the project's first page did not open";
  EXPECT_NE(form->HTMLEdit->SaveToString(false, true).find("Tank alarms"), std::string::npos);

  const std::string outside = w.Folders().Write("elsewhere/reserve.htm",
                                                "<html><head><title>Reserve</title></head><body><p>Spare</p></body></html>");
  AddByTreeMenu(w, outside);
  ASSERT_EQ(TreeFiles(form), (std::vector<std::string>{"alarms.htm", "plain.htm", "reserve.htm"}));
  struct Step {
    const char* node;
    std::string opens;
  };
  for (const Step& s : {Step{"plain.htm", p.plain}, Step{"reserve.htm", outside}}) {
    SCOPED_TRACE(s.node);
    NextBox box(w, std::string(s.node) + "-told");
    DoubleClickNode(w, s.node);
    w.Input().WaitFor([&] { return form->PageFileName() == s.opens || box.Came(); });
    w.Shot(std::string(s.node) + "-opened");
    EXPECT_FALSE(box.Came()) << box.Said();
    ASSERT_EQ(form->PageFileName(), s.opens) << "a double click did not open the page";
  }
  w.ClickText("Spare", true);
  w.Input().Type(" room");
  ASSERT_TRUE(w.Input().WaitFor([&] { return form->StatusBar->Panels()->Items(4)->Text() == "Modified"; }));
  w.ClickCommand(form->SaveAct);
  ASSERT_TRUE(w.Input().WaitFor([&] { return Slurp(outside).find("Spare room") != std::string::npos; }))
      << Slurp(outside);
  w.Shot("saved");
  EXPECT_EQ(form->StatusBar->Panels()->Items(4)->Text(), "");
  EXPECT_EQ(Slurp(p.plain).find("room"), std::string::npos);
}
